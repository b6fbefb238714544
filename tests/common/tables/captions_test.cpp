// The table editors' captions in the Chinese interface, as the operator reads them: every
// control, column and title of the program order, program information, output program,
// transparent transmission, Modify CA, program multiplex and backup program editors.
#include "ModifyCa/ModifyCaForm.h"
#include "MulHelper/MulHelper.h"
#include "OutputProgramDialog/OutputProgramDialog.h"
#include "ProgramOrderFrame/ProgramInfoDialog.h"
#include "ProgramOrderFrame/program_order_frame.h"
#include "SparePrograms/SparePrgFrame.h"
#include "TransparentTransmit/TransparentTransmitDialogs.h"
#include "TransparentTransmit/TransparentTransmitFrame.h"
#include "support/DialogSeams.h"
#include "z/uitext.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Fixture that puts the interface into Chinese once for the suite, before the first test builds a
// widget. That order matters: some captions are set while a dialog is constructed, as the
// untouched `fresh` dialog shows, so a dialog built earlier could keep the other language.
class ChineseCaptions : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetLanguage(kLangChinese); }
    // The language belongs to no object and outlives the tests here, so it is put back to English
    // for suites that run later in the same process.
    static void TearDownTestSuite() { SetLanguage(kLangEnglish); }
};

// Gives the caption a widget carries: a label's or a button's own text, and the window title for
// whatever is neither. A line edit would therefore give its window title, not its contents. The
// pointer must not be null, because the last return uses it unchecked.
QString Text(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    return w->windowTitle();
}

// Collects the column titles from left to right. Callers join them with '|' so that a missing,
// extra or swapped column changes the compared string.
QStringList Headers(const QTreeWidget* list)
{
    QStringList texts;
    for (int c = 0; c < list->columnCount(); ++c)
        texts << list->headerItem()->text(c);
    return texts;
}

// One row of a caption table. The text is fetched through a function, so a row is read when the
// table is checked and not when it is built.
struct Caption {
    const char* what;
    // The lambdas given here capture by reference, so the widgets they name must still exist when
    // ExpectCaptions runs.
    std::function<QString()> shown;
    const char* expected;  // as it stands in the Chinese interface
};

void ExpectCaptions(const std::vector<Caption>& captions)
{
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports all wrong captions, told
    // apart by `what`. The expected bytes are decoded as UTF-8, the encoding of the Chinese
    // literals.
    for (const Caption& c : captions)
        EXPECT_EQ(c.shown(), QString::fromUtf8(c.expected)) << c.what;
}

// Some expected texts are English although the interface is Chinese, such as "New Index". They pin
// what is displayed, so translating one of them means changing its row here too.
TEST_F(ChineseCaptions, ProgramOrderAndProgramInformation)
{
    TfmProgram_order order;
    LocaliseProgramOrder(&order);
    TAboutBox13 info;
    // The dialog is not opened in this test, so its show handler is called by hand before the
    // captions are read.
    info.FormShow();
    ExpectCaptions({
        { "order btnGet", [&] { return Text(order.btnGet); }, "获取" },
        { "order btnSet", [&] { return Text(order.btnSet); }, "设置" },
        { "order btnParse", [&] { return Text(order.btnParse); }, "解析" },
        { "order columns", [&] { return Headers(order.lvProgram).join('|'); },
          "Program Number|Old Index|New Program Number 0x|New Index" },
        { "order lblNewPrgNum", [&] { return Text(order.lblNewPrgNum); }, "New Program Number 0x" },
        { "order lblNewOrder", [&] { return Text(order.lblNewOrder); }, "New Index" },
        { "info form", [&] { return Text(&info); }, "修改" },
        { "info BitBtn3", [&] { return Text(info.BitBtn3); }, "修改" },
        { "info BitBtn1", [&] { return Text(info.BitBtn1); }, "确定" },
        { "info BitBtn2", [&] { return Text(info.BitBtn2); }, "取消" },
        { "info lblDesc", [&] { return Text(info.lblDesc); }, "描述" },
        { "info lblType", [&] { return Text(info.lblType); }, "类型" },
        { "info lblValue", [&] { return Text(info.lblValue); }, "值(0x)" },
        { "info columns", [&] { return Headers(info.lvPrgInfo).join('|'); }, "描述|类型|值(0x)" },
    });
}

TEST_F(ChineseCaptions, OutputProgramDialog)
{
    TAboutBox3 box;
    // FormCreate is called directly and its captions are read without opening the dialog. The
    // blanks at the end of texts such as "PMT_PID:0x   " are part of the comparison.
    box.FormCreate();
    ExpectCaptions({
        { "form", [&] { return Text(&box); }, "修改节目" },
        { "lblPrgName", [&] { return Text(box.lblPrgName); }, "节目名" },
        { "lblPrgNumber", [&] { return Text(box.lblPrgNumber); }, "节目号" },
        { "lblVideoPID", [&] { return Text(box.lblVideoPID); }, "视频:(0x)" },
        { "btnCancel", [&] { return Text(box.btnCancel); }, "取消" },
        { "btnOK", [&] { return Text(box.btnOK); }, "确定" },
        { "lblAudioPid1", [&] { return Text(box.lblAudioPid1); }, "Audio PID:0x" },
        { "lblAudioPid7", [&] { return Text(box.lblAudioPid7); }, "Audio PID:0x" },
        { "btnDisplayAll", [&] { return Text(box.btnDisplayAll); }, "Display All" },
        { "lblPmt_Pid", [&] { return Text(box.lblPmt_Pid); }, "PMT_PID:0x   " },
        { "lblPcr_Pid", [&] { return Text(box.lblPcr_Pid); }, "PCR_PID:0x   " },
        { "lblEcm1Pid", [&] { return Text(box.lblEcm1Pid); }, "ECM1 PID:0x   " },
        { "lblEcm2Pid", [&] { return Text(box.lblEcm2Pid); }, "ECM2 PID:0x   " },
    });
}

TEST_F(ChineseCaptions, TransparentTransmission)
{
    TfmTransparentTransmit frame;
    // The frame gets its captions from a routine of its own; the entry dialogs below are handled
    // separately.
    LocaliseTransparentTransmitFrame(&frame);
    // The entry dialogs before and after their caption routines.
    TfrmTransparentTransmitTpl fresh;
    // No caption routine is applied to this one, so its title is the one it was constructed with.
    TfrmTransparentTransmit2 second;
    TfrmTransparentTransmitTpl tpl;
    // `tpl` has the same type as `fresh`, which stays as constructed. The pair shows what the
    // routine changes: "输入通道号：" becomes "输入通道".
    LocaliseTransparentTransmitTpl(&tpl);
    TfrmTransparentTransmit older;
    // The title has to be copied now, because the rows are read after the next call has replaced
    // "透明传输" with "PID 透传".
    const QString olderBefore = Text(&older);
    LocaliseTransparentTransmit(&older);
    // Some rows join several texts to save lines. "older outputs" is the items "A", "B" and "A,B"
    // run together, which gives "ABA,B".
    ExpectCaptions({
        { "btnAdd", [&] { return Text(frame.btnAdd); }, "添加" },
        { "btnDel", [&] { return Text(frame.btnDel); }, "删除" },
        { "btnModify", [&] { return Text(frame.btnModify); }, "修改" },
        { "btnClear", [&] { return Text(frame.btnClear); }, "清空" },
        { "btnGet", [&] { return Text(frame.btnGetTransparentTransmitTable); }, "获取" },
        { "btnSet", [&] { return Text(frame.btnSetTransparentTransmitTable); }, "设置" },
        { "columns", [&] { return Headers(frame.lvTransparentTransmit).join('|'); }, "通道号|旧PID(0x)|新PID(0x)" },
        { "fresh form", [&] { return Text(&fresh); }, "透明传输" },
        { "fresh input", [&] { return Text(fresh.lblInput_chunnel); }, "输入通道号：" },
        { "fresh output", [&] { return Text(fresh.lblOutput_chunnel); }, "输出通道号：" },
        { "fresh old", [&] { return Text(fresh.lblOld_pid); }, "旧PID：0x " },
        { "fresh new", [&] { return Text(fresh.lblNew_pid); }, "新PID：0x " },
        { "fresh ranges", [&] { return Text(fresh.lblInChIdRange) + Text(fresh.lblOldPidRange); },
          "(1..8)(0x0000..0x1FFF)" },
        { "second form", [&] { return Text(&second); }, "frmTransparentTransmit2" },
        { "tpl input", [&] { return Text(tpl.lblInput_chunnel); }, "输入通道" },
        { "tpl output", [&] { return Text(tpl.lblOutput_chunnel); }, "输出通道" },
        { "tpl old", [&] { return Text(tpl.lblOld_pid); }, "旧PID(0x)" },
        { "tpl new", [&] { return Text(tpl.lblNew_pid); }, "新PID(0x)" },
        { "older form before", [&] { return olderBefore; }, "透明传输" },
        { "older form", [&] { return Text(&older); }, "PID 透传" },
        { "older input", [&] { return Text(older.lblInput_chunnel); }, "输入通道" },
        { "older ranges", [&] { return Text(older.lblInputChRange) + Text(older.lblNewPidRange); },
          "(1~8)(0x0000~0x1FFF)" },
        { "older outputs", [&] { return older.edtOutChId->itemText(0) + older.edtOutChId->itemText(1)
                                        + older.edtOutChId->itemText(2); },
          "ABA,B" },
    });
}

TEST_F(ChineseCaptions, ModifyCaAndBackupPrograms)
{
    TfrmMoodifyCA ca;
    // The two dialogs of this test are captioned by their FormCreate, while the backup program
    // frame between them goes through a caption routine.
    ca.FormCreate();
    TfmSparePrg spare;
    LocaliseSparePrg(&spare);
    TfmSparePrgItem item;
    item.FormCreate();
    ExpectCaptions({
        { "ca form", [&] { return Text(&ca); }, "修改CA" },
        { "ca btnOk", [&] { return Text(ca.btnOk); }, "确定" },
        { "ca btnCancel", [&] { return Text(ca.btnCancel); }, "取消" },
        { "ca columns", [&] { return Headers(ca.lvCa).join('|'); }, "EMM PID|CA SYSTEM ID" },
        { "ca lblEmmPid", [&] { return Text(ca.lblEmmPid); }, "EMM PID" },
        { "ca lblCaSystemId", [&] { return Text(ca.lblCaSystemId); }, "CA SYSTEM ID" },
        { "spare btnAdd", [&] { return Text(spare.btnAdd); }, "添加" },
        { "spare btnDel", [&] { return Text(spare.btnDel); }, "删除" },
        { "spare btnModify", [&] { return Text(spare.btnModify); }, "修改" },
        { "spare btnClear", [&] { return Text(spare.btnClear); }, "清空" },
        { "spare btnGet", [&] { return Text(spare.btnGetTransparentTransmitTable); }, "获取" },
        { "spare btnSet", [&] { return Text(spare.btnSetTransparentTransmitTable); }, "设置" },
        { "spare columns", [&] { return Headers(spare.lvTransparentTransmit).join('|'); },
          "Src Port|Src Prg Seq|Backup Port|Backup Prg Seq" },
        { "item btnOk", [&] { return Text(item.btnOk); }, "确定" },
        { "item btnCancel", [&] { return Text(item.btnCancel); }, "取消" },
        { "item form", [&] { return Text(&item); }, "Backup Item" },
        { "item labels", [&] { return Text(item.lblSrcPort) + '|' + Text(item.lblSrcPrgSeq) + '|'
                                      + Text(item.lblBackupPort) + '|' + Text(item.lblBackupPrgSeq); },
          "Src Port|Src Prg Seq|Backup Port|Backup Prg Seq" },
    });
}

TEST_F(ChineseCaptions, ProgramMultiplex)
{
    // Declared before the helper is used, so that the warning raised by MulHelperModifyProgram can
    // be read from its messages.
    DialogSeams seams;
    // The trees stand ahead of the helper and stay alive until after MulHelperFree, since the
    // helper works on them.
    QTreeWidget input;
    QTreeWidget output;
    MulHelper helper;
    MulHelperInit(&helper, &input, &output, 2);
    // Children count from 0 and captions from 1, so child(1) is the node titled "通道2".
    QTreeWidgetItem* channel = input.topLevelItem(0)->child(1);
    // Copied before the node is filled, because filling adds the program count to the same text:
    // "通道2" becomes "通道2 节目数0".
    const QString channelText = channel->text(0);
    // An empty table is enough here: it brings no programs, so the count in the caption is 0.
    MulHelperFillProgramNodes(&helper, PrgTable {}, channel, 2, kMulAllPrograms);
    // A channel node is not a program, so asking to modify it brings the request to select a
    // program number. Reading it with value(0) gives an empty string if no message came, which
    // fails the row instead of crashing.
    MulHelperModifyProgram(&helper, channel);
    ExpectCaptions({
        { "input root", [&] { return input.topLevelItem(0)->text(0); }, "输入节目信息" },
        { "output root", [&] { return output.topLevelItem(0)->text(0); }, "输出节目信息" },
        { "channel", [&] { return channelText; }, "通道2" },
        { "channel count", [&] { return channel->text(0); }, "通道2 节目数0" },
        { "modify warning", [&] { return seams.messages.value(0); }, "请选定节目号." },
    });
    // Comes after the check because the rows still read the nodes that the helper put into the
    // trees.
    MulHelperFree(&helper, false);
}

} // namespace

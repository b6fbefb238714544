// Every edit, list and button of the table editors and their dialogs can be reached by the
// text the operator reads beside it, once the captions are set.
#include "OutputProgramDialog/OutputProgramDialog.h"
#include "PidFilterFrame/PidFilterFrame.h"
#include "ProgramOrderFrame/ProgramInfoDialog.h"
#include "ProgramOrderFrame/program_order_frame.h"
#include "SparePrograms/SparePrgFrame.h"
#include "TransparentTransmit/TransparentTransmitDialogs.h"
#include "TransparentTransmit/TransparentTransmitFrame.h"
#include "support/LabelledControls.h"
#include "z/uitext.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Builds the program order, output program, transparent transmission, backup and PID filter
// editors, and pairs captions with the controls they should name. Where a form has a localise
// function, it runs before the form is listed, because the captions compared are those it sets.
// Each form is then moved into one vector, which goes to a shared check as a whole.
TEST(TableLabels, EveryControlIsNamedByWhatTheOperatorReads)
{
    // The expected captions below are English, so the language is chosen before a form is built or
    // localised.
    SetLanguage(kLangEnglish);
    std::vector<LabelledEditor> editors;

    auto* order = new TfmProgram_order;
    LocaliseProgramOrder(order);
    // The unique_ptr in the vector owns the widget from here on. The raw pointers to its controls
    // stay good because the vector lives until the test ends.
    editors.push_back({ "program order", std::unique_ptr<QWidget>(order),
                        { { "New Index", order->edtOrder }, { "Program Order", order->lvProgram } } });

    // No localise call follows for this dialog, so its captions have to be in place once it is
    // constructed.
    auto* info = new TAboutBox13;
    editors.push_back({ "program information", std::unique_ptr<QWidget>(info),
                        { { "Value(0x)", info->edtValue }, { "Program Information", info->lvPrgInfo } } });

    // Every audio PID shown; their labels read alike, their own names tell them apart.
    auto* output = new TAboutBox3;
    output->btnDisplayAllClick();
    editors.push_back({ "output program", std::unique_ptr<QWidget>(output),
                        { { "PCR_PID:0x", output->edtPcr_Pid },
                          { "Audio PID 3:0x", output->edtAudio3Pid },
                          { "Program Num", output->edtPrgNum } } });

    auto* transparent = new TfmTransparentTransmit;
    LocaliseTransparentTransmitFrame(transparent);
    editors.push_back({ "transparent transmission", std::unique_ptr<QWidget>(transparent),
                        { { "PID Transparent Transport", transparent->lvTransparentTransmit },
                          { "Set", transparent->btnSetTransparentTransmitTable } } });

    auto* tpl = new TfrmTransparentTransmitTpl;
    LocaliseTransparentTransmitTpl(tpl);
    editors.push_back({ "transparent entry", std::unique_ptr<QWidget>(tpl),
                        { { "Output Channel", tpl->edtOutChId }, { "Old PID(0x)", tpl->edtOldPid } } });

    auto* without = new TfrmTransparentTransmit2;
    // The same localise call also serves this second form of the dialog, which is checked by its
    // input channel edit.
    LocaliseTransparentTransmitTpl(without);
    editors.push_back(
        { "transparent entry without output", std::unique_ptr<QWidget>(without), { { "Input Channel", without->edtInChId } } });

    auto* pass = new TfrmTransparentTransmit;
    LocaliseTransparentTransmit(pass);
    editors.push_back({ "PID pass entry", std::unique_ptr<QWidget>(pass), { { "New PID(0x)", pass->edtNewPid } } });

    auto* spare = new TfmSparePrg;
    LocaliseSparePrg(spare);
    editors.push_back(
        { "backup programs", std::unique_ptr<QWidget>(spare), { { "Backup Programs", spare->lvTransparentTransmit } } });

    auto* item = new TfmSparePrgItem;
    editors.push_back(
        { "backup item", std::unique_ptr<QWidget>(item), { { "Backup Prg Seq", item->edtBackupPrgSeq } } });

    auto* filter = new TfrPidFilter;
    editors.push_back({ "PID filter", std::unique_ptr<QWidget>(filter),
                        { { "PID Filter Table", filter->cklbPidFilter }, { "Unselect all", filter->btnUnselectall } } });

    // Runs last, while the vector still owns all the forms and their controls exist.
    ExpectEveryControlNamed(editors);
}

} // namespace

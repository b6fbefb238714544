// The table editors' dialogs and lists as the operator uses them: program information rows,
// the output program dialog's checks, the transparent-transmission and backup-program lists
// with their entry dialogs.
#include "OutputProgramDialog/OutputProgramDialog.h"
#include "ProgramOrderFrame/ProgramInfoDialog.h"
#include "SparePrograms/SparePrgFrame.h"
#include "TransparentTransmit/TransparentTransmitDialogs.h"
#include "TransparentTransmit/TransparentTransmitFrame.h"
#include "ctrls/TestKeys.h"
#include "devsim/FakeDevice.h"
#include "support/DialogSeams.h"
#include "z/ctrls/ListHelpers.h"
#include "z/uitext.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using devsim::Bytes;
using devsim::Hex;

// Common base of the suites here. The language is set once for each suite built on it, while
// `seams` is new for each test, since googletest constructs the fixture again. Recorded messages,
// the dialog count and the modal function therefore do not leak from one test into the next.
class Editors : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetLanguage(kLangEnglish); }
    DialogSeams seams;
};

// Reads the first `columns` cells of a row. What a row holds besides its visible text is not
// compared here, so tests that need it fetch the entry itself.
QStringList Texts(const QTreeWidgetItem* row, int columns)
{
    QStringList texts;
    for (int c = 0; c < columns; ++c)
        texts << row->text(c);
    return texts;
}

// A record whose rows are known in advance: six fixed rows (0 to 5), three streams (6 to 8) and
// two ECM rows (9 and 10). Tests address rows by these indexes, so changing StreamCount or
// EcmCount shifts them.
PrgInfo SampleProgram()
{
    PrgInfo p {};
    std::strcpy(p.Name, "News");
    std::strcpy(p.ServiceProvider, "Prov");
    p.ProgramNumber = 0x64;
    p.PmtPid = 0x100;
    p.PcrPid = 0x101;
    p.ServiceType = 1;
    p.StreamCount = 3;
    // The first two types have row names of their own, VideoPid and AudioPid. 0x1B has none, so
    // its row is titled "type:0x1B".
    const uint8_t types[] = { 0x02, 0x04, 0x1B };
    for (int s = 0; s < 3; ++s) {
        p.StreamType[s] = types[s];
        // The streams get PIDs 0x201, 0x202 and 0x203.
        p.StreamPid[s] = uint16_t(0x201 + s);
    }
    p.EcmCount = 2;
    p.EcmPid[0] = 0x501;
    p.EcmPid[1] = 0x502;
    return p;
}

// --- program information rows ----------------------------------------------------------

TEST_F(Editors, ProgramInformationRowsAndReadBack)
{
    PrgInfo record = SampleProgram();
    QList<QStringList> shown;
    // Runs in place of the operator once the dialog is filled, and its return value becomes the
    // dialog's result. The rows are copied first, because the edits further down change them.
    seams.modal = [&](QDialog* d) {
        auto* box = qobject_cast<TAboutBox13*>(d);
        for (int i = 0; i < box->lvPrgInfo->topLevelItemCount(); ++i)
            shown << Texts(box->lvPrgInfo->topLevelItem(i), 3);
        // The operator picks the PMT row, changes its value and the third stream's type.
        box->lvPrgInfo->setCurrentItem(box->lvPrgInfo->topLevelItem(2));
        // Selecting the row in code is not a click, so the click handler is called by hand. It
        // loads the row into the edit fields, which the lblDesc check confirms.
        box->lvPrgInfoClick();
        EXPECT_EQ(box->lblDesc->text(), "PmtPid");
        box->edtValue->setText("1ff");
        // Puts the edited value into the selected row. The record itself changes after the dialog
        // is accepted, when "1ff" is read as hexadecimal 0x1FF.
        box->BitBtn3Click();
        // Row 8 is the third stream: six fixed rows, then streams at 6, 7 and 8. The type is
        // hexadecimal too, so "24" gives 0x24.
        box->lvPrgInfo->topLevelItem(8)->setText(1, "24");
        // Longer than the record takes: of these 40 characters 32 are kept.
        box->lvPrgInfo->topLevelItem(0)->setText(2, QString(40, 'N'));
        return int(QDialog::Accepted);
    };
    ASSERT_EQ(EditProgramInfoEx(record), 1);

    const QList<QStringList> expected = {
        { "Program Name", "", "News" }, { "Program Num", "", "0064" },  { "PmtPid", "", "0100" },
        { "PcrPid", "", "0101" },       { "service type", "", "0001" }, { "service provider", "", "Prov" },
        { "VideoPid", "0002", "0201" }, { "AudioPid", "0004", "0202" }, { "type:0x1B", "001B", "0203" },
        { "ECM PID", "", "0501" },      { "ECM PID", "", "0502" },
    };
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(int(record.PmtPid), 0x1FF);
    EXPECT_EQ(int(record.StreamType[2]), 0x24);
    // std::string stops at the first zero byte, so this checks both the cut at 32 characters and
    // the terminator behind them.
    EXPECT_EQ(std::string(record.Name), std::string(32, 'N'));
    EXPECT_EQ(int(record.StreamCount), 3);
    EXPECT_EQ(int(record.EcmCount), 2);
}

TEST_F(Editors, ProgramInformationBadTextOrCancelKeepsTheRecord)
{
    // An untouched copy to compare with byte by byte, so a change to any field would be noticed.
    const PrgInfo original = SampleProgram();
    PrgInfo record = original;
    seams.modal = [](QDialog* d) {
        auto* box = qobject_cast<TAboutBox13*>(d);
        box->lvPrgInfo->topLevelItem(1)->setText(2, "0200");  // converted before the bad one
        box->lvPrgInfo->topLevelItem(7)->setText(1, "zz");
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(EditProgramInfoEx(record), 0);
    EXPECT_EQ(seams.messages.size(), 1);
    // Row 1 held a good number, 0200, yet ProgramNumber is still 0x64: nothing reaches the record
    // unless all values convert.
    EXPECT_EQ(std::memcmp(&record, &original, sizeof record), 0);

    // A value emptied is no number either: never a PID 0 in its place.
    seams.messages.clear();
    seams.modal = [](QDialog* d) {
        qobject_cast<TAboutBox13*>(d)->lvPrgInfo->topLevelItem(2)->setText(2, "");
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(EditProgramInfoEx(record), 0);
    EXPECT_EQ(seams.messages, QStringList { "'' is not a valid integer value" });
    EXPECT_EQ(std::memcmp(&record, &original, sizeof record), 0);

    seams.modal = [](QDialog* d) {
        qobject_cast<TAboutBox13*>(d)->lvPrgInfo->topLevelItem(2)->setText(2, "0300");
        return int(QDialog::Rejected);
    };
    // The new value 0300 is valid here, so the cancelled dialog alone is what keeps it out of the
    // record.
    EXPECT_EQ(EditProgramInfoEx(record), 0);
    EXPECT_EQ(std::memcmp(&record, &original, sizeof record), 0);
}

// --- output program dialog -------------------------------------------------------------

TEST_F(Editors, OutputProgramDialogChecksPmtThenPcr)
{
    // Each case gives the two typed PIDs, the outcome, the messages in order and the PMT text
    // afterwards. With both fields empty two messages come, so a failed PMT check does not stop
    // the PCR check. "1F" ends as "001F" even when the PCR is refused, while an empty field stays
    // empty.
    const struct {
        const char* pmt;
        const char* pcr;
        bool accepted;
        QStringList messages;
        const char* pmtAfter;
    } cases[] = {
        { "1F", "100", true, {}, "001F" },
        { "0", "100", false, { "PmdPid值不能为0" }, "0000" },
        { "000", "100", false, { "PmdPid值不能为0" }, "0000" },
        { "0000", "100", false, { "PmdPid值不能为0" }, "0000" },
        { "", "", false, { "PmdPid值不能为空", "PcrPid值不能为空" }, "" },
        { "1F", "0", false, { "PcrPid值不能为0" }, "001F" },
    };
    for (const auto& c : cases) {
        // A new dialog for each case, so Confirmed and the result start from their initial values.
        TAboutBox3 box;
        seams.messages.clear();
        box.edtPmt_Pid->setText(c.pmt);
        box.edtPcr_Pid->setText(c.pcr);
        // open() returns at once, unlike exec(), so the test itself can press OK and then read the
        // result.
        box.open();
        box.btnOK->click();
        EXPECT_EQ(box.result() == QDialog::Accepted, c.accepted) << c.pmt << "/" << c.pcr;
        EXPECT_EQ(box.Confirmed, c.accepted ? 1 : 0);
        EXPECT_EQ(seams.messages, c.messages) << c.pmt << "/" << c.pcr;
        EXPECT_EQ(box.edtPmt_Pid->text(), c.pmtAfter);
    }
}

TEST_F(Editors, OutputProgramDialogLayoutAndKeys)
{
    TAboutBox3 box;
    // isHidden() is used because the dialog is not shown in this test: isVisible() would be false
    // for all its children, whether they were hidden on purpose or not.
    EXPECT_TRUE(box.edtAudio2Pid->isHidden());
    EXPECT_FALSE(box.edtAudio5Pid->isHidden());
    EXPECT_EQ(box.height(), 250);
    // The button works as a toggle. The first press shows the further audio fields and grows the
    // dialog from 250 to 380, and the second press restores both.
    box.btnDisplayAll->click();
    EXPECT_FALSE(box.edtAudio3Pid->isHidden());
    EXPECT_FALSE(box.lblAudioPid4->isHidden());
    EXPECT_EQ(box.height(), 380);
    EXPECT_EQ(box.btnOK->y(), 300);
    box.btnDisplayAll->click();
    EXPECT_TRUE(box.edtAudio3Pid->isHidden());
    EXPECT_EQ(box.height(), 250);
    EXPECT_EQ(box.btnDisplayAll->y(), 175);

    // Keys that are not hexadecimal digits are dropped one by one and the rest keep their case: of
    // "1g#aZ" the field keeps "1a".
    testkeys::Type(box.edtPmt_Pid, "1g#aZ");
    EXPECT_EQ(box.edtPmt_Pid->text(), "1a");
    testkeys::Type(box.edtPrgNum, "x9F");
    EXPECT_EQ(box.edtPrgNum->text(), "9F");
    char key = 3; // Ctrl+C
    // The handler takes the key by reference, so its verdict is read from the variable. A control
    // character must come back unchanged, or the copy shortcut would stop working in these fields.
    TAboutBox3::HexKeyPress(nullptr, key);
    EXPECT_EQ(key, 3);
}

// --- transparent transmission ----------------------------------------------------------

class Transparent : public Editors {
protected:
    // Connects the list to the fixture's own dialog. The frame asks for an entry through
    // EditEntry, so a press on Add or Modify ends in the dialog that the tests read and fill.
    void SetUp() override
    {
        // Each text is stored with the number that goes into the entry. Indexes start at 0 and
        // these numbers at 1, so index 1 is "B" and gives output channel 2.
        AddStringItems3(TStringsRef(dialog.edtOutChId), 1, "A", 2, "B", 3, "A,B");
        LocaliseTransparentTransmitTpl(&dialog);
        frame.EditEntry = [this](TransparentTransmitEntry& e) { return EditTransparentTransmitEntry(&dialog, e); };
    }
    // What the dialog shows: input, output, old PID, new PID.
    QStringList Shown() const
    {
        return { dialog.edtInChId->text(), dialog.edtOutChId->currentText(), dialog.edtOldPid->text(),
                 dialog.edtNewPid->text() };
    }
    // Declared before the frame and so destroyed after it, because the frame's EditEntry refers to
    // this dialog.
    TfrmTransparentTransmitTpl dialog;
    TfmTransparentTransmit frame;
};

// A new row opens with nothing in it: the entry the list starts from (input 1, output 1,
// PIDs 0001) is no choice of the operator's. OK takes the row only with every field given;
// the first one missing is named, and the operator is asked for it, not for a read.
TEST_F(Transparent, AddOpensEmptyAndTakesOnlyWhatTheOperatorGave)
{
    const struct {
        const char* what;
        const char* input;
        int output;  // -1: none chosen
        const char* oldPid;
        const char* newPid;
        const char* said;  // empty: the row is taken
    } cases[] = {
        { "nothing given", "", -1, "", "", "Input Channel: nothing is entered. Enter a value." },
        { "no output chosen", "3", -1, "100", "200", "Output Channel: nothing is chosen. Choose a value." },
        { "old PID left empty", "3", 1, "", "200", "Old PID(0x): nothing is entered. Enter a value." },
        { "new PID only blanks", "3", 1, "100", "  ", "New PID(0x): nothing is entered. Enter a value." },
        { "all given", "3", 1, "100", "200", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one list and one dialog. Clearing the list makes the row counts below
        // belong to this case alone, while the dialog still holds the texts of the case before.
        frame.btnClearClick();
        seams.messages.clear();
        QStringList shown;
        seams.modal = [&](QDialog*) {
            // Read before the fields are filled. From the second case on, the empty texts also
            // show that adding a row wipes what was typed last time.
            shown = Shown();
            dialog.edtInChId->setText(c.input);
            dialog.edtOutChId->setCurrentIndex(c.output);
            dialog.edtOldPid->setText(c.oldPid);
            dialog.edtNewPid->setText(c.newPid);
            return int(QDialog::Accepted);
        };
        frame.btnAdd->click();
        // The extra parentheses keep the commas of the brace list from splitting the macro's
        // arguments.
        EXPECT_EQ(shown, (QStringList { "", "", "", "" }));
        if (*c.said) {
            EXPECT_EQ(seams.messages, QStringList { c.said });
            EXPECT_EQ(frame.lvTransparentTransmit->topLevelItemCount(), 0);
            continue;
        }
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        // ASSERT, because the next lines use row 0, which would be a null pointer in an empty
        // list.
        ASSERT_EQ(frame.lvTransparentTransmit->topLevelItemCount(), 1);
        EXPECT_EQ(Texts(frame.lvTransparentTransmit->topLevelItem(0), 3), QStringList({ "0x0003", "0x0100", "0x0200" }));
        // The output is not among the three columns read above, so it is checked in the entry
        // behind the row: index 1 was chosen, which stands for 2.
        EXPECT_EQ(TransparentEntryOf(frame.lvTransparentTransmit->topLevelItem(0))->OutputChannel, 2);
    }

    // Cancelled, the empty dialog adds nothing; the next Modify shows the row's own values.
    seams.modal = nullptr;
    // With no modal function set, the dialog comes back as cancelled. The one row counted below is
    // left from the last case, "all given".
    frame.btnAdd->click();
    EXPECT_EQ(frame.lvTransparentTransmit->topLevelItemCount(), 1);
    QStringList modified;
    seams.modal = [&](QDialog*) {
        modified = Shown();
        return int(QDialog::Rejected);
    };
    frame.lvTransparentTransmit->setCurrentItem(frame.lvTransparentTransmit->topLevelItem(0));
    frame.btnModify->click();
    // The channel comes back as plain decimal and the output as its text. The PIDs are filled up
    // to four digits, so the typed "100" reads "0100".
    EXPECT_EQ(modified, (QStringList { "3", "B", "0100", "0200" }));
}

// A field the host fills and keeps from the operator (the channel of a list without an input
// to choose) shows what the host gave, in a new row too; only the PIDs open empty.
TEST_F(Transparent, ANewRowKeepsWhatTheHostGivesAndTheOperatorCannotEdit)
{
    // This dialog hides its output list and disables its input field, so the two PIDs are all the
    // operator can enter.
    TfrmTransparentTransmit2 fixed;
    LocaliseTransparentTransmitTpl(&fixed);
    TransparentTransmitEntry entry;
    entry.InputChannel = 6;
    entry.OutputChannel = -1;
    QStringList shown;
    seams.modal = [&](QDialog*) {
        shown = { fixed.edtInChId->text(), fixed.edtOldPid->text(), fixed.edtNewPid->text() };
        fixed.edtOldPid->setText("1FFF");
        fixed.edtNewPid->setText("21");
        return int(QDialog::Accepted);
    };
    {
        // While this object lives, the dialog treats the entry as a new row. The inner block ends
        // it before the checks that follow, which expect the state to be back at Listed.
        const TAddingTransparentRow adding;
        ASSERT_TRUE(EditTransparentTransmitEntry(&fixed, entry));
    }
    EXPECT_EQ(shown, (QStringList { "6", "", "" }));
    EXPECT_EQ(int(entry.InputChannel), 6);
    EXPECT_EQ(int(entry.OldPid), 0x1FFF);
    EXPECT_EQ(int(entry.NewPid), 0x21);
    // Once added, the row is listed: the dialog shows it whole.
    EXPECT_EQ(TransparentRowEdited(), TransparentRow::Listed);
    // The same modal function runs again and overwrites `shown`. This time the PIDs appear, with
    // the "21" typed before shown as "0021".
    ASSERT_TRUE(EditTransparentTransmitEntry(&fixed, entry));
    EXPECT_EQ(shown, (QStringList { "6", "1FFF", "0021" }));
}

TEST_F(Transparent, ModifyReadsTheDialogBack)
{
    TransparentTransmitEntry entry;
    entry.InputChannel = 4;
    entry.OutputChannel = 2;
    entry.OldPid = 0x1FFF;
    // Puts the row in directly, without the dialog, so the values the dialog must show are known.
    frame.AddEntryRow(entry);
    seams.modal = [this](QDialog*) {
        EXPECT_EQ(dialog.edtInChId->text(), "4");
        EXPECT_EQ(dialog.edtOutChId->currentText(), "B");
        EXPECT_EQ(dialog.edtOldPid->text(), "1FFF");
        // Channels are read as decimal and PIDs as hexadecimal, with or without 0x. "12" gives 12,
        // listed as 0x000C, while "0x20" gives 0x20.
        dialog.edtInChId->setText("12");
        dialog.edtOutChId->setCurrentIndex(2);
        dialog.edtOldPid->setText("0x20");
        dialog.edtNewPid->setText("abcd");
        return int(QDialog::Accepted);
    };
    // Pressed before a row is selected: the dialog must not open, so the modal function is not
    // run.
    frame.btnModify->click();
    EXPECT_EQ(seams.modalCount, 0) << "nothing selected";
    frame.lvTransparentTransmit->setCurrentItem(frame.lvTransparentTransmit->topLevelItem(0));
    frame.btnModify->click();
    // Fetched after the edit, so that both the entry behind the row and the texts in its columns
    // are seen to follow the dialog.
    const TransparentTransmitEntry* e = TransparentEntryOf(frame.lvTransparentTransmit->topLevelItem(0));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(int(e->InputChannel), 12);
    EXPECT_EQ(int(e->OutputChannel), 3);
    EXPECT_EQ(int(e->OldPid), 0x20);
    EXPECT_EQ(int(e->NewPid), 0xABCD);
    EXPECT_EQ(Texts(frame.lvTransparentTransmit->topLevelItem(0), 3), QStringList({ "0x000C", "0x0020", "0xABCD" }));
}

// A host whose list offers no output (it fills none and disables it) leaves a row's output as
// it was: a row read from the device keeps the outputs it named through a Modify.
TEST_F(Transparent, AnOutputTheListDoesNotOfferIsKept)
{
    TfrmTransparentTransmitTpl bare;
    // The list is empty as well as disabled, so it has no choice to give back. The entry's 0x05
    // must pass through an accepted dialog unchanged.
    bare.edtOutChId->setEnabled(false);
    TransparentTransmitEntry entry;
    entry.OutputChannel = 0x05;
    seams.modal = [&](QDialog*) { return int(QDialog::Accepted); };
    ASSERT_TRUE(EditTransparentTransmitEntry(&bare, entry));
    EXPECT_EQ(int(entry.OutputChannel), 0x05);
}

TEST_F(Transparent, NoOutputChannelAndBadTexts)
{
    TransparentTransmitEntry entry;
    entry.OutputChannel = -1;
    seams.modal = [this](QDialog*) {
        // Choosing "B" has no effect here: an entry that came in with output -1 has no output
        // channel and leaves with -1.
        dialog.edtOutChId->setCurrentIndex(1);
        dialog.edtInChId->setText("-1");
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(EditTransparentTransmitEntry(&dialog, entry));
    EXPECT_EQ(int(entry.OutputChannel), -1);
    EXPECT_EQ(int(entry.InputChannel), 255) << "kept modulo 256";

    // A PID that is no number, or none at all (never PID 0 in its place), changes nothing;
    // one left empty is named.
    const TransparentTransmitEntry before = entry;
    const struct {
        const char* typed;
        QString said;
    } cases[] = {
        { "XYZ", "'XYZ' is not a valid integer value" },
        { "", "New PID(0x): nothing is entered. Enter a value." },
        { "  ", "New PID(0x): nothing is entered. Enter a value." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.typed + "'");
        seams.messages.clear();
        seams.modal = [this, &c](QDialog*) {
            // A valid channel is entered beside the bad PID. It must not get into the entry
            // either, so the fields are taken together or not at all.
            dialog.edtInChId->setText("7");
            dialog.edtNewPid->setText(QString::fromLatin1(c.typed));
            return int(QDialog::Accepted);
        };
        EXPECT_FALSE(EditTransparentTransmitEntry(&dialog, entry));
        EXPECT_EQ(seams.messages, QStringList { c.said });
        EXPECT_EQ(std::memcmp(&entry, &before, sizeof entry), 0);
    }
}

TEST_F(Transparent, DeleteAndClear)
{
    for (int i = 0; i < 3; ++i)
        frame.AddEntryRow(TransparentTransmitEntry {});
    frame.btnDel->click();
    EXPECT_EQ(frame.lvTransparentTransmit->topLevelItemCount(), 3) << "nothing selected";
    // The middle one of three rows is selected and deleted, after a first press without a
    // selection has changed nothing.
    frame.lvTransparentTransmit->setCurrentItem(frame.lvTransparentTransmit->topLevelItem(1));
    frame.btnDel->click();
    EXPECT_EQ(frame.lvTransparentTransmit->topLevelItemCount(), 2);
    frame.btnClear->click();
    EXPECT_EQ(frame.lvTransparentTransmit->topLevelItemCount(), 0);
}

TEST_F(Transparent, OlderDialogOffersOutputsAAndB)
{
    TfrmTransparentTransmit older;
    ASSERT_EQ(older.edtOutChId->count(), 3);
    EXPECT_EQ(older.edtOutChId->itemText(2), "A,B");
    // This dialog fills its output list itself, with the same numbering the fixture gives the
    // other one: index 2, "A,B", stands for 3.
    EXPECT_EQ(TStringsRef(older.edtOutChId).Object(2), 3);
    EXPECT_EQ(older.lblInputChRange->text(), "(1~8)");
    LocaliseTransparentTransmit(&older);
    EXPECT_EQ(older.windowTitle(), "PID Pass");
    EXPECT_EQ(older.lblOld_pid->text(), "Old PID(0x)");
    TfrmTransparentTransmit2 without;
    EXPECT_TRUE(without.edtOutChId->isHidden());
    EXPECT_FALSE(without.edtInChId->isEnabled());
}

// --- backup programs -------------------------------------------------------------------

class SparePrograms : public Editors {
protected:
    // The entry dialog answers with these four texts, or is cancelled when empty.
    void Answer(QStringList texts)
    {
        // The texts are captured by value, because the function runs later, when the caller's list
        // is gone.
        seams.modal = [this, texts](QDialog*) {
            if (texts.isEmpty())
                return int(QDialog::Rejected);
            // The order here fixes the meaning of the four texts: source port, source program
            // sequence, backup port, backup program sequence. A list that is not empty must hold
            // at least four.
            QLineEdit* edits[] = { frame.ItemDialog->edtSrcPort, frame.ItemDialog->edtSrcPrgSeq,
                                   frame.ItemDialog->edtBackupPort, frame.ItemDialog->edtBackupPrgSeq };
            for (int i = 0; i < 4; ++i)
                edits[i]->setText(texts[i]);
            return int(QDialog::Accepted);
        };
    }
    Bytes Table()
    {
        // Filled with 0xEE first, so bytes that the writer leaves alone can be told from zeros it
        // wrote.
        Bytes table(kSparePrgTableSize, 0xEE);
        // The returned size is that of a full table whatever the number of rows: 4 bytes of count
        // and 256 entries of 4 bytes, 4 + 1024 = 1028.
        EXPECT_EQ(SparePrgToBuffer(&frame, table.data(), int(table.size())), 1028);
        return table;
    }
    TfmSparePrg frame;
};

TEST_F(SparePrograms, AddModifyAndWrite)
{
    const Bytes empty = Table();
    // Without rows just the four count bytes are written; the fifth byte still has its filling.
    EXPECT_EQ(devsim::ToHex(Bytes(empty.begin(), empty.begin() + 5)), "00 00 00 00 EE");

    Answer({});
    frame.btnAdd->click();
    EXPECT_EQ(frame.lvTransparentTransmit->topLevelItemCount(), 0);
    // 300 does not fit into a byte and is kept modulo 256: 300 - 256 = 44, which is 2C in the
    // written table.
    Answer({ "300", "2", "3", "4" });
    frame.btnAdd->click();
    Answer({ "5", "6", "7", "8" });
    frame.btnAdd->click();
    ASSERT_EQ(frame.lvTransparentTransmit->topLevelItemCount(), 2);
    EXPECT_EQ(Texts(frame.lvTransparentTransmit->topLevelItem(0), 4), QStringList({ "44", "2", "3", "4" }));

    // The "x" is refused with one message, and the valid 9 before it must not reach the row.
    Answer({ "9", "x", "1", "1" });
    frame.lvTransparentTransmit->setCurrentItem(frame.lvTransparentTransmit->topLevelItem(1));
    frame.btnModify->click();
    EXPECT_EQ(seams.messages.size(), 1);
    EXPECT_EQ(Texts(frame.lvTransparentTransmit->topLevelItem(1), 4), QStringList({ "5", "6", "7", "8" }));

    const Bytes table = Table();
    // The count comes first, low byte first, then four bytes for each row in list order. Two rows
    // end after 4 + 8 = 12 bytes, so the thirteenth is untouched.
    EXPECT_EQ(devsim::ToHex(Bytes(table.begin(), table.begin() + 13)), "02 00 00 00 2C 02 03 04 05 06 07 08 EE");
}

TEST_F(SparePrograms, ReadShowsRowsInSlotOrderAndRefusesBadCounts)
{
    Bytes table(kSparePrgTableSize, 0);
    // A count of 3 and then three entries of four bytes, 16 bytes in all. The rest of the table
    // stays zero and brings no rows.
    const Bytes head = Hex("03 00 00 00 01 01 02 02 03 03 04 04 05 05 06 06");
    std::copy(head.begin(), head.end(), table.begin());
    ASSERT_EQ(SparePrgFromBuffer(&frame, table.data(), int(table.size())), 3);
    ASSERT_EQ(frame.lvTransparentTransmit->topLevelItemCount(), 3);
    EXPECT_EQ(Texts(frame.lvTransparentTransmit->topLevelItem(2), 4), QStringList({ "5", "5", "6", "6" }));

    // With the low byte still 03 the count becomes 0x0103 = 259, above the limit of 256. The read
    // returns -1 and leaves the three listed rows in place, so the count is checked before the
    // list is touched.
    table[1] = 0x01; // 259 entries
    EXPECT_EQ(SparePrgFromBuffer(&frame, table.data(), int(table.size())), -1);
    EXPECT_EQ(frame.lvTransparentTransmit->topLevelItemCount(), 3);
}

TEST_F(SparePrograms, NoTwoHundredFiftySeventhEntry)
{
    // Rows are added directly up to the limit, which leaves the Add button as the one thing under
    // test.
    for (int i = 0; i < kSparePrgMaxEntries; ++i)
        frame.AddEntryRow(SparePrgEntry {});
    // The dialog would be accepted if it opened, so a missing limit would show up as one more row.
    // The modal count of 0 shows that the refusal comes before the operator is asked for anything.
    Answer({ "1", "1", "1", "1" });
    frame.btnAdd->click();
    EXPECT_EQ(seams.modalCount, 0);
    EXPECT_EQ(frame.lvTransparentTransmit->topLevelItemCount(), kSparePrgMaxEntries);
}

} // namespace

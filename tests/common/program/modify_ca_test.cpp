// The Modify CA dialog and the CA list edit around it, against a fake device.
#include "ModifyCa/ModifyCaForm.h"
#include "ModifyCa/ModifyCaList.h"
#include "devsim/FakeDevice.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "support/FindByLabel.h"
#include "z/uitext.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <cstring>

using devsim::Hex;

namespace {

// Joins the two columns of each row with a slash, so a whole list is compared at once: EMM PID
// 0100 with system ID 0B00 becomes "0100/0B00".
QStringList Rows(const QTreeWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << list->topLevelItem(i)->text(0) + "/" + list->topLevelItem(i)->text(1);
    return rows;
}

// Sends key presses instead of calling setText, so the edit goes through its own key handling as
// it would for an operator. The key code is 0 because a line edit inserts the event's text.
void Type(QLineEdit* edit, const QString& text)
{
    edit->clear();
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

// Starts each test with two CA entries, held in m_ca and shown in m_list, and a device that
// confirms channel 1. Tests compare both afterwards, since a change must reach the two together or
// neither.
class ModifyCa : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLanguage(kLangEnglish);
        m_list.setColumnCount(2);
        // Entries past Count start as zero, so a third entry found later can only have come from
        // the dialog.
        std::memset(&m_ca, 0, sizeof m_ca);
        m_ca.Count = 2;
        m_ca.CaSystemId[0] = 0x0B00;
        m_ca.EmmPid[0] = 0x0100;
        m_ca.CaSystemId[1] = 0x0604;
        m_ca.EmmPid[1] = 0x1F0;
        ShowCaEmmList(m_ca, &m_list);
        // Anything starting with 47 85 08 is answered with those bytes and 01, the channel.
        // Modify(1) is therefore confirmed.
        m_device.OnPrefix(Hex("47 85 08"), Hex("47 85 08 01"));
    }

    // Gives 1 when the list was accepted and confirmed, 0 when there was nothing to do, and -1
    // when it failed and a message was shown.
    int Modify(int channel)
    {
        return ModifyCaList(0x47, 0x85, 0x08, Peer { m_device.Ip(), m_device.Port() }, channel, &m_list, m_ca);
    }

    devsim::FakeDevice m_device;
    DialogSeams m_seams;
    QTreeWidget m_list;
    CaEmmList m_ca;
};

} // namespace

TEST_F(ModifyCa, ShowCaEmmListWritesFourHexDigits)
{
    EXPECT_EQ(Rows(&m_list), QStringList({ "0100/0B00", "01F0/0604" }));
    // Showing an empty list must also remove the rows that the earlier showing left behind.
    m_ca.Count = 0;
    ShowCaEmmList(m_ca, &m_list);
    EXPECT_EQ(m_list.topLevelItemCount(), 0);
}

TEST_F(ModifyCa, AThirdRowIsSentAndShownInThePage)
{
    QStringList offered;
    // The seam is called where the dialog would wait for the operator; its return value is taken
    // as the dialog's result.
    m_seams.modal = [&](QDialog* d) {
        auto* dialog = qobject_cast<TfrmMoodifyCA*>(d);
        EXPECT_NE(dialog, nullptr);
        offered = Rows(dialog->lvCa);
        dialog->lvCa->addTopLevelItem(new QTreeWidgetItem(QStringList { "0x1f2", " 1802 " }));
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(Modify(1), 1);
    EXPECT_EQ(offered, QStringList({ "0100/0B00", "01F0/0604" }));
    // Each entry goes out with the system ID before the PID, the reverse of the columns. Three
    // entries of 4 bytes give 0C (12), and with the two bytes A4 0C in front they give 0E (14).
    EXPECT_EQ(devsim::HexTexts(devicemarker::ReceivedBeforeMarker(m_device)),
              std::vector<std::string> { "47 85 08 01 00 0E 00 00 A4 0C 0B 00 01 00 06 04 01 F0 18 02 01 F2" });
    // The unary plus hands gtest a promoted number, so a byte-sized field is not printed as a
    // character.
    EXPECT_EQ(+m_ca.Count, 3);
    EXPECT_EQ(+m_ca.EmmPid[2], 0x1F2);
    EXPECT_EQ(+m_ca.CaSystemId[2], 0x1802);
    // The page takes over the row's text as typed, prefix and spaces included, while m_ca holds
    // the converted numbers 0x1F2 and 0x1802.
    EXPECT_EQ(Rows(&m_list), QStringList({ "0100/0B00", "01F0/0604", "0x1f2/ 1802 " }));
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(ModifyCa, AListTheDeviceDidNotTakeChangesNothingAndIsReported)
{
    // The first case fails after sending, because the echo names channel 2. The second fails
    // before it: 64 entries of 4 bytes are 256, one more than the single length byte after A4 can
    // count.
    const struct {
        const char* name;
        int rows;            // rows the operator leaves in the dialog
        bool reachesDevice;  // the list goes out at all
    } cases[] = {
        { "the device echoes another channel", 3, true },
        { "more rows than a CA list block holds", 64, false },
    };
    // The rule from SetUp confirms channel 1, so it has to go before the one with the wrong
    // channel is added.
    m_device.ClearRules();
    m_device.OnPrefix(Hex("47 85 08"), Hex("47 85 08 02"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_device.ClearReceived();
        m_seams.messages.clear();
        m_seams.modal = [rows = c.rows](QDialog* d) {
            auto* dialog = qobject_cast<TfrmMoodifyCA*>(d);
            // The dialog already holds the page's two rows, so this adds one row in the first case
            // and 62 in the second.
            while (dialog->lvCa->topLevelItemCount() < rows)
                dialog->lvCa->addTopLevelItem(new QTreeWidgetItem(QStringList { "0200", "0B01" }));
            return int(QDialog::Accepted);
        };
        EXPECT_EQ(Modify(1), -1);
        EXPECT_EQ(m_seams.messages, QStringList { UiTextTable[UT_OperationFailed] });
        EXPECT_EQ(+m_ca.Count, 2);
        EXPECT_EQ(Rows(&m_list), QStringList({ "0100/0B00", "01F0/0604" }));
        // One datagram, not several: a list that was not confirmed is not sent again.
        EXPECT_EQ(devicemarker::CountBeforeMarker(m_device), c.reachesDevice ? 1u : 0u);
    }
}

TEST_F(ModifyCa, NothingHappensWithoutOkOrChannel)
{
    m_seams.modal = [](QDialog*) { return int(QDialog::Rejected); };
    // Channel 2 gets as far as the dialog and is cancelled there; channel 0 returns before it.
    // Both count as nothing done, not as a failure, so the result is 0.
    EXPECT_EQ(Modify(2), 0);
    EXPECT_EQ(Modify(0), 0);
    EXPECT_EQ(m_seams.modalCount, 1); // channel 0 shows no dialog
    EXPECT_EQ(+m_ca.Count, 2);
    EXPECT_EQ(Rows(&m_list), QStringList({ "0100/0B00", "01F0/0604" }));
    EXPECT_TRUE(devicemarker::NothingReached(m_device));
}

// A text that is no number, or none at all (never a 0 the operator did not type), is
// shown as the conversion error; the list stays and nothing is sent.
TEST_F(ModifyCa, TextThatIsNoNumberLeavesTheListAndSendsNothing)
{
    for (const char* typed : { "x1", "", " " }) {
        SCOPED_TRACE(std::string("'") + typed + "'");
        m_seams.messages.clear();
        m_seams.modal = [typed](QDialog* d) {
            auto* dialog = qobject_cast<TfrmMoodifyCA*>(d);
            // Row 0 gets a valid new PID and row 1 the bad text. That EmmPid[0] is still 0x100
            // afterwards shows that no entry is taken over until all of them have converted.
            dialog->lvCa->topLevelItem(0)->setText(0, "0200");
            dialog->lvCa->topLevelItem(1)->setText(1, QString::fromLatin1(typed));
            return int(QDialog::Accepted);
        };
        EXPECT_EQ(Modify(1), -1);
        EXPECT_EQ(m_seams.messages, QStringList { QStringLiteral("'%1' is not a valid integer value").arg(typed) });
        EXPECT_EQ(+m_ca.Count, 2);
        EXPECT_EQ(+m_ca.EmmPid[0], 0x100);
        EXPECT_EQ(Rows(&m_list), QStringList({ "0100/0B00", "01F0/0604" }));
        EXPECT_TRUE(devicemarker::NothingReached(m_device));
    }
}

TEST_F(ModifyCa, DialogEditsTheSelectedRow)
{
    TfrmMoodifyCA dialog;
    EXPECT_EQ(dialog.windowTitle(), "Modify CA");
    EXPECT_EQ(dialog.btnOk->text(), "OK");
    EXPECT_EQ(dialog.btnCancel->text(), "Cancel");
    EXPECT_EQ(dialog.lvCa->headerItem()->text(0), "EMM PID");
    EXPECT_EQ(dialog.lvCa->headerItem()->text(1), "CA SYSTEM ID");
    dialog.lvCa->addTopLevelItem(new QTreeWidgetItem(QStringList { "0100", "0B00" }));
    dialog.lvCa->addTopLevelItem(new QTreeWidgetItem(QStringList { "0200", "0604" }));

    // No row selected: leaving the edits changes nothing.
    dialog.edtEmmPid->setText("0777");
    // The exit handlers are called directly, in place of the keyboard focus leaving the edits.
    dialog.edtEmmPidExit();
    dialog.edtCaSystemIdExit();
    EXPECT_EQ(Rows(dialog.lvCa), QStringList({ "0100/0B00", "0200/0604" }));

    dialog.lvCa->topLevelItem(1)->setSelected(true);
    // Selecting a row from code sends no click, so the handler that copies the row into the edits
    // is called by hand.
    dialog.lvCaClick();
    EXPECT_EQ(dialog.edtEmmPid->text(), "0200");
    EXPECT_EQ(dialog.edtCaSystemId->text(), "0604");

    dialog.edtCaSystemId->setText("0605");
    dialog.edtCaSystemIdExit();
    EXPECT_EQ(Rows(dialog.lvCa), QStringList({ "0100/0B00", "0200/0605" }));

    // Typed, then OK at once: the new value is in the row the caller reads.
    Type(dialog.edtEmmPid, "0300");
    EXPECT_EQ(dialog.edtEmmPid->text(), "0300");
    // No exit handler is called here, and click() does not move the focus, so the typed PID has to
    // reach the row without the edit being left first.
    dialog.btnOk->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(Rows(dialog.lvCa), QStringList({ "0100/0B00", "0300/0605" }));
}

TEST_F(ModifyCa, EveryControlIsNamedByWhatTheOperatorReads)
{
    TfrmMoodifyCA dialog;
    // An empty list means that no control of the dialog lacks a name for assistive tools.
    EXPECT_EQ(UnnamedControls(&dialog), QStringList());
    EXPECT_EQ(FindByLabel(&dialog, "EMM PID"), dialog.edtEmmPid);
    EXPECT_EQ(FindByLabel(&dialog, "CA SYSTEM ID"), dialog.edtCaSystemId);
    EXPECT_EQ(FindByLabel(&dialog, "CA List"), dialog.lvCa);
}

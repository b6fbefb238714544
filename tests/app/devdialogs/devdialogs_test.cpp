// The device tree's dialogs: kind lists, address checks and their messages, the
// acceptance convention, and the address change against a fake device.
#include "ctrls/TestKeys.h"
#include "devsim/FakeDevice.h"
#include "dialogs/DeviceDialogs.h"
#include "platform/gui/DeviceCall.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "support/PostInput.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/ListHelpers.h"
#include "z/devtypes.h"
#include "z/uitext.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

using devsim::Hex;

// Fixture for the dialog tests. Prepare and Submit build a dialog, fill it in and, for Submit,
// click OK, while seams collects the message texts the dialog would show. A test then reads the
// outcome from the dialog itself: a disabled Edit1 means the entry was accepted, an enabled one
// means it was refused or cancelled.
class DeviceDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The captions and messages expected below are English, so the language is set before a
        // dialog is built. ModifIp inherits this static function, so it runs for that suite as
        // well.
        SetLanguage(kLangEnglish);
        LoadDevTypeNames();
        InitDevTypes();
    }
    // Chooses the kind entry that carries `type`, as the operator would.
    template <typename Dialog>
    static void ChooseKind(Dialog& d, int type)
    {
        // A fatal assertion leaves this helper but not the calling test, so a missing kind is
        // reported here and the caller still goes on. The entry's own data is compared because the
        // index alone does not prove that the type was found.
        const int index = IndexOfObject(d.ComboBox1, type);
        ASSERT_EQ(d.ComboBox1->itemData(index).toInt(), type) << "kind " << type << " is offered";
        d.ComboBox1->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand to run the dialog's reaction to a new kind.
        emit d.ComboBox1->activated(index);
    }
    // A fresh Add Equipment (or Edit Equipment) dialog, shown and filled in.
    std::unique_ptr<TEquipmentDialog> Prepare(bool editing, int type, const QString& name, const QString& address)
    {
        // Tests call this in loops on one fixture; without the clear, a message from an earlier
        // row would be counted against the next one.
        seams.messages.clear();
        std::unique_ptr<TEquipmentDialog> d;
        if (editing)
            d = std::make_unique<TAboutBox2>();
        else
            d = std::make_unique<TAboutBox1>();
        ChooseKind(*d, type);
        d->Edit1->setText(name);
        d->Edit2->setText(address);
        // open() shows the dialog and returns at once, so the test can go on to click and type. It
        // also resets the result to Rejected, which is what a refused entry still reads
        // afterwards.
        d->open();
        return d;
    }
    // The same, confirmed with OK.
    std::unique_ptr<TEquipmentDialog> Submit(bool editing, int type, const QString& name, const QString& address)
    {
        auto d = Prepare(editing, type, name, address);
        d->btnOk->click();
        return d;
    }
    // GoogleTest builds a new fixture object for each test, so messages and the modal handler do
    // not carry over from one test to another.
    DialogSeams seams;
};

TEST_F(DeviceDialogs, KindListIsTheOfferedTypesInAlphabeticalOrder)
{
    TAboutBox1 add;
    TAboutBox2 edit;
    ASSERT_EQ(add.ComboBox1->count(), GetDevCount());
    // With fewer than two entries the order check below would compare nothing and still pass.
    ASSERT_GT(add.ComboBox1->count(), 1);
    for (int i = 0; i < GetDevCount(); ++i) {
        // The combo box is sorted by name while GetDevType(i) follows the type table, so entries
        // are matched by their type code and not by position.
        const int at = add.ComboBox1->findData(GetDevType(i));
        ASSERT_GE(at, 0);
        EXPECT_EQ(add.ComboBox1->itemText(at), GetDevName(i));
    }
    // Neighbours are compared without regard to case, and equal names are allowed.
    for (int i = 1; i < add.ComboBox1->count(); ++i)
        EXPECT_LE(QString::compare(add.ComboBox1->itemText(i - 1), add.ComboBox1->itemText(i), Qt::CaseInsensitive), 0);
    for (int i = 0; i < add.ComboBox1->count(); ++i)
        EXPECT_EQ(edit.ComboBox1->itemData(i), add.ComboBox1->itemData(i));
    EXPECT_FALSE(add.ComboBox1->isEditable());
    EXPECT_EQ(add.windowTitle(), "Add Equipment");
    EXPECT_EQ(edit.windowTitle(), "Edit Equipment");
    EXPECT_EQ(add.lblType->text(), "Equipment Type");
    EXPECT_EQ(add.lblName->text(), "Equipment Name");
    EXPECT_EQ(add.lblIpAddr->text(), "IP Address");
    EXPECT_EQ(add.lblPort->text(), "Port");
    EXPECT_EQ(add.btnOk->text(), "OK");
    EXPECT_EQ(add.btnCancel->text(), "Cancel");
    EXPECT_EQ(add.Edit1->maxLength(), 20);
    EXPECT_EQ(add.Edit2->maxLength(), 20);
}

TEST_F(DeviceDialogs, AddEquipmentKindSetsLabelPortAndTheMainWindowsRow)
{
    TAboutBox1 add;
    QString rowCaption;
    // The dialog passes its address caption to the owner through this callback; the loop below
    // expects the same text there as on the dialog's own label.
    add.OnAddressCaption = [&](const QString& c) { rowCaption = c; };
    // (type, address label, port enabled, port)
    const std::tuple<int, const char*, bool, const char*> cases[] = {
        { 10, "SMC ADDRESS", false, "2007" }, { 1, "IP Address", true, "1000" },
        { 9, "IP Address", true, "1000" },    { 2, "IP Address", true, "2007" },
        { 17, "IP Address", true, "2007" },
    };
    // One dialog runs through all rows, so the order matters: type 10 disables the port edit and
    // type 1 right after it must enable it again. Likewise the port goes from 2007 to 1000 and
    // back to 2007 at type 2.
    for (const auto& [type, label, enabled, port] : cases) {
        ChooseKind(add, type);
        EXPECT_EQ(add.lblIpAddr->text(), label) << type;
        EXPECT_EQ(rowCaption, label) << type;
        EXPECT_EQ(add.edtPort->isEnabled(), enabled) << type;
        EXPECT_EQ(add.edtPort->text(), port) << type;
    }
}

TEST_F(DeviceDialogs, EditEquipmentKindChangesOnlyTheLabel)
{
    TAboutBox2 edit;
    // 1234 is neither of the ports that Add Equipment fills in (1000 and 2007), so a port
    // overwritten by the choice of kind would be noticed. Type 10 must also leave the edit enabled
    // here, unlike in Add Equipment.
    edit.edtPort->setText("1234");
    ChooseKind(edit, 10);
    EXPECT_EQ(edit.lblIpAddr->text(), "SMC ADDRESS");
    EXPECT_TRUE(edit.edtPort->isEnabled());
    EXPECT_EQ(edit.edtPort->text(), "1234");
    ChooseKind(edit, 1);
    EXPECT_EQ(edit.lblIpAddr->text(), "IP Address");
}

// One row of the address check. Typed and shown differ where the dialog tidies the text: a
// trailing blank or line break is dropped, and "1.2.3.x" is left as "1.2.3." even though it is
// refused.
struct AddressCase {
    const char* typed;
    const char* message; // empty: accepted
    const char* shown;   // the address edit afterwards
};

// Messages are compared exactly, blanks included: 256 in the first field gives "IP  <256" with two
// blanks, in the second "IP <256" with one, and in the third or fourth the general error. "0001"
// is refused for its length although its value is 1.
TEST_F(DeviceDialogs, AddressCheckAcceptsOnlyADottedQuadOfBytes)
{
    const AddressCase cases[] = {
        { "192.168.1.10", "", "192.168.1.10" }, { "192.168.1.10 ", "", "192.168.1.10" },
        { "1.1.1.255", "", "1.1.1.255" }, { "10.0.0.1\r\n", "", "10.0.0.1" },
        { "256.1.1.1", "IP  <256", "256.1.1.1" }, { "1.256.1.1", "IP <256", "1.256.1.1" },
        { "1.1.256.1", "IP Address Error", "1.1.256.1" },
        { "1.1.1.256", "IP Address Error", "1.1.1.256" },
        { "0001.2.3.4", "IP Address Error", "0001.2.3.4" },
        { "1.2.3", "IP Address Error", "1.2.3" }, { "1.2.3.4.5", "IP Address Error", "1.2.3.4.5" },
        { ".1.2.3", "IP Address Error", ".1.2.3" }, { "1.2.3.", "IP Address Error", "1.2.3." },
        { "1..2.3", "IP Address Error", "1..2.3" }, { "1.2.3.x", "IP Address Error", "1.2.3." },
        { "1/2.1.1.1", "'/' is not a valid integer value", "1/2.1.1.1" },
    };
    for (const AddressCase& c : cases)
        for (bool editing : { false, true }) {
            // The unique_ptr must stay in scope, because the reference taken from it is used for
            // the rest of the row.
            const auto dialog = Submit(editing, 2, "Mux 1", QString::fromUtf8(c.typed));
            const TEquipmentDialog& d = *dialog;
            const bool accepted = std::string(c.message).empty();
            EXPECT_EQ(!d.Edit1->isEnabled(), accepted) << c.typed;
            EXPECT_EQ(d.result(), accepted ? QDialog::Accepted : QDialog::Rejected) << c.typed;
            // Expects exactly one message for a refused address and none for an accepted one, so a
            // second message box would fail the row too.
            EXPECT_EQ(seams.messages, accepted ? QStringList() : QStringList { QString::fromUtf8(c.message) }) << c.typed;
            EXPECT_EQ(d.Edit2->text().toStdString(), c.shown) << c.typed;
        }
}

// The first click has an address but no name, the second a name but no address; both must give the
// same text. The dialog need not be shown, since click() works on a hidden button as long as it is
// enabled.
TEST_F(DeviceDialogs, EmptyNameOrAddressAsksForValues)
{
    TAboutBox1 add;
    ChooseKind(add, 2);
    add.Edit2->setText("10.0.0.1");
    add.btnOk->click();
    add.Edit1->setText("x");
    add.Edit2->clear();
    add.btnOk->click();
    EXPECT_EQ(seams.messages, QStringList({ "Please Input Value", "Please Input Value" }));
    EXPECT_TRUE(add.Edit1->isEnabled());
}

// For type 10 the address is a single number: 255 passes, while 0 and 300 are refused as out of
// range and "ab" as not a number. The typed text stays in the edit in all these rows.
TEST_F(DeviceDialogs, AnalogModulatorTakesAnSmcNumber)
{
    // (dialog is Edit Equipment, typed, accepted, message)
    const std::tuple<bool, const char*, bool, const char*> cases[] = {
        { false, "12", true, "" },
        { false, "255", true, "" },
        { false, "0", false, "IP Address Error" },
        { false, "300", false, "IP Address Error" },
        { false, "ab", false, "'ab' is not a valid integer value" },
        { true, "12", true, "" },
        { true, "300", false, "IP Address Error" },
        { true, "ab", false, "'ab' is not a valid integer value" },
    };
    for (const auto& [editing, typed, accepted, message] : cases) {
        const auto dialog = Submit(editing, 10, "Analog", typed);
        const TEquipmentDialog& d = *dialog;
        EXPECT_EQ(!d.Edit1->isEnabled(), accepted) << typed;
        // Joining with a bar lets one string cover both outcomes: no messages give an empty
        // string, and two would give "a\|b" and fail the comparison.
        EXPECT_EQ(seams.messages.join("|").toStdString(), message) << typed;
        EXPECT_EQ(d.Edit2->text(), typed) << typed;
    }
}

// The name goes to the tree command as typed, never cut: the command refuses a name that
// the tree's record cannot hold, and keeps an older file's unchanged name byte for byte.
// An SMC number with many leading zeros is handed on as its plain value.
TEST_F(DeviceDialogs, TheNameIsHandedOnAsTypedTheAddressFitsTheTreeRecord)
{
    const QString longName(300, QChar(0x4E2D));  // 900 bytes of UTF-8
    // The address is 22 characters long, twenty zeros and then 12. setText cuts at an edit's
    // maxLength, so a limit of 20 here would lose the 12 and leave just zeros, and the same limit
    // on the name would shorten it.
    const auto edit = Submit(true, 10, longName, QString(20, '0') + "12");
    ASSERT_FALSE(edit->Edit1->isEnabled());
    EXPECT_EQ(edit->Edit1->text(), longName);
    EXPECT_EQ(edit->Edit2->text(), "12");
}

TEST_F(DeviceDialogs, AddressEditTakesDigitsAndDotsOnly)
{
    TAboutBox1 add;
    // Of these keys 1, 9, 2, the dot, 1 and 6 get through, giving "192.16". The filter acts on key
    // presses; text put in with setText passes it by, which is how the rows above bring in
    // letters.
    testkeys::Type(add.Edit2, "1a9 2.-1x6");
    EXPECT_EQ(add.Edit2->text(), "192.16");
    // Backspace arrives with a control character as its text, so a filter for digits and dots has
    // to let it through or the operator could not correct a typing error.
    testkeys::Press(add.Edit2, Qt::Key_Backspace, "\b");
    EXPECT_EQ(add.Edit2->text(), "192.1");
}

// In Add Equipment, Enter runs the address check from either edit, so a bad address leaves the
// dialog open with a message. In Edit Equipment it closes the dialog unaccepted and without a
// message, whether the address is good or bad.
TEST_F(DeviceDialogs, EnterChecksInAddEquipmentAndCancelsInEditEquipment)
{
    // (Edit Equipment, address, Enter in the address edit, accepted, still shown, messages)
    const std::tuple<bool, const char*, bool, bool, bool, const char*> cases[] = {
        { false, "10.0.0.7", true, true, false, "" },
        { false, "10.0.0", false, false, true, "IP Address Error" },
        { true, "10.0.0.7", false, false, false, "" },
        { true, "10.0.0", true, false, false, "" },
    };
    for (const auto& [editing, address, inAddress, accepted, shown, messages] : cases) {
        const auto d = Prepare(editing, 2, "Mux", address);
        testkeys::Enter(inAddress ? d->Edit2 : d->Edit1);
        EXPECT_EQ(!d->Edit1->isEnabled(), accepted) << editing << address;
        EXPECT_EQ(d->isVisible(), shown) << editing << address;
        EXPECT_EQ(seams.messages.join("|").toStdString(), messages) << editing << address;
    }
}

TEST_F(DeviceDialogs, CallerSeesAcceptanceAsADisabledNameEdit)
{
    TAboutBox1 add;
    // This handler plays the operator while ExecModal runs. ChooseKind is static, so the lambda
    // can call it without capturing the fixture.
    seams.modal = [](QDialog* d) {
        auto* box = static_cast<TAboutBox1*>(d);
        ChooseKind(*box, 2);
        box->Edit1->setText("Encoder 3");
        box->Edit2->setText("192.168.3.30");
        box->btnOk->click();
        return box->result();
    };
    // What the Add Equipment command does around the dialog.
    add.Edit1->setEnabled(true);
    add.ComboBox1->setCurrentIndex(0);
    add.Edit1->clear();
    add.Edit2->clear();
    // Called directly because setCurrentIndex above does not emit activated, so the label and port
    // would not be brought in line with the first kind.
    add.ComboBox1Change();
    ExecModal(&add);
    EXPECT_FALSE(add.Edit1->isEnabled());

    seams.modal = [](QDialog* d) {
        static_cast<TAboutBox1*>(d)->btnCancel->click();
        return int(QDialog::Rejected);
    };
    // The accepted run left the edit disabled. Without enabling it again, the cancelled run would
    // look like another acceptance.
    add.Edit1->setEnabled(true);
    ExecModal(&add);
    EXPECT_TRUE(add.Edit1->isEnabled());
}

TEST_F(DeviceDialogs, FreqPointNeedsANameAndCancelForgetsIt)
{
    TAboutBox dlg;
    EXPECT_EQ(dlg.windowTitle(), "Add Freq Point");
    EXPECT_EQ(dlg.Label1->text(), "Frequency Point Name");
    EXPECT_EQ(dlg.edtFreqPoint->maxLength(), 20);

    dlg.open();
    // The name is still empty, so OK must show the message and keep the dialog open.
    dlg.BitBtn1->click();
    EXPECT_EQ(seams.messages, QStringList { "Please Input Add Frequency Point Name" });
    EXPECT_TRUE(dlg.isVisible());

    dlg.edtFreqPoint->setText("474 MHz");
    testkeys::Enter(dlg.edtFreqPoint);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.edtFreqPoint->text(), "474 MHz") << "the name stays for the caller";

    // The same dialog is opened again with "474 MHz" still in the edit, so the empty text below
    // proves that Cancel cleared it.
    dlg.open();
    dlg.BitBtn2->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(dlg.edtFreqPoint->text().isEmpty());
}

// --- Modif Ip -----------------------------------------------------------------------

class ModifIp : public DeviceDialogs {
protected:
    // Gives both address edits whole values and points the port at the fake device. The highest
    // byte is the first field, so 0xC0A80014 reads C0=192, A8=168, 00=0, 14=20. One test also
    // calls this directly to restore the edits between its rows.
    void SetUp() override
    {
        dlg.edtOldIp->SetIP(0x7F000001u); // the fake device's address
        dlg.edtNewIp->SetIP(0xC0A80014u); // 192.168.0.20
        dlg.edtPort->setText(QString::number(device.Port()));
    }
    // Declared before the dialog, so it is destroyed after it and outlives any use the dialog
    // makes of it.
    devsim::FakeDevice device;
    TfrmModifIp dlg;
};

TEST_F(ModifIp, IsBuiltWithTwoFullRangeAddressEdits)
{
    // A new dialog is needed because SetUp has already replaced the port in dlg.
    TfrmModifIp fresh;
    EXPECT_EQ(fresh.edtPort->text(), "2007");
    EXPECT_EQ(fresh.btnModify->text(), "Modify");
    EXPECT_EQ(fresh.edtOldIp->parentWidget(), fresh.Panel1);
    EXPECT_EQ(fresh.edtNewIp->parentWidget(), fresh.Panel2);
    for (int field = 0; field < 4; ++field)
        EXPECT_EQ(fresh.edtNewIp->GetFieldRange(field), FieldRange(0, 255));
}

TEST_F(ModifIp, AcknowledgedChangeMovesTheNewAddressIntoTheOldEdit)
{
    // Any request that begins with 47 16 is answered with 47 16 00, the reply the dialog takes as
    // success.
    device.OnPrefix(Hex("47 16"), Hex("47 16 00"));
    dlg.btnModify->click();
    const auto got = devicemarker::ReceivedBeforeMarker(device);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(devsim::ToHex(got[0].bytes), devsim::ToHex(Hex("47 16 14 00 A8 C0")));
    EXPECT_EQ(dlg.edtOldIp->GetIP(), 0xC0A80014u);
    EXPECT_TRUE(seams.messages.isEmpty()) << "the dialog shows no success text";
}

TEST_F(ModifIp, ASlowDeviceLeavesTheOtherWindowsRunning)
{
    device.OnPrefix(Hex("47 16"), [](const devsim::Datagram&) {
        return std::vector<devsim::Reply> { devsim::Reply(Hex("47 16 00"), {}, false, 200) };
    });
    // A timer of another window ticks on while the dialog waits for the device.
    OtherWindowTicker ticker(&dlg);
    // The click returns once the device call is over, yet events are handled meanwhile. That is
    // why the results can be checked straight after it and why the ticker could fire at least
    // once.
    dlg.btnModify->click();
    ticker.Stop();

    EXPECT_GE(ticker.TicksWhileWaiting(), 1);
    EXPECT_FALSE(DeviceCallInFlight(&dlg));
    EXPECT_EQ(dlg.edtOldIp->GetIP(), 0xC0A80014u);
    EXPECT_TRUE(seams.messages.isEmpty());
}

// No rule is set, so the device receives the request and stays silent. The count of one also shows
// that the request is not repeated.
TEST_F(ModifIp, SilentDeviceIsAFailureAndChangesNothing)
{
    dlg.btnModify->click();
    EXPECT_EQ(devicemarker::CountBeforeMarker(device), 1u);
    EXPECT_EQ(dlg.edtOldIp->GetIP(), 0x7F000001u);
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
}

TEST_F(ModifIp, OtherAnswersAreFailures)
{
    // Three ways to miss the expected reply: the request echoed back with 14 in place of the final
    // 00, a wrong second byte, and an answer cut off after one byte.
    const char* answers[] = { "47 16 14 00 A8 C0", "47 17 00", "47" };
    for (const char* answer : answers) {
        // Removes the previous row's rule so that its answer cannot be given again. The edits need
        // no reset, since a failed change leaves the old address as it was.
        device.ClearRules();
        seams.messages.clear();
        device.OnPrefix(Hex("47 16"), Hex(answer));
        dlg.btnModify->click();
        EXPECT_EQ(dlg.edtOldIp->GetIP(), 0x7F000001u) << answer;
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" }) << answer;
    }
}

// An address with a field left empty is no address: the new one would otherwise go out as
// zeros and cut the device off its network, the old one name no device.
TEST_F(ModifIp, AnAddressNotWholeSendsNothingAndSaysWhichEdit)
{
    // A row names the edit to damage and how: Clear empties it whole, while clearing field 3
    // leaves 192.168.0 with the last part missing.
    struct Case {
        const char* name;
        std::function<TIPEdit*(TfrmModifIp&)> edit;
        std::function<void(TIPEdit*)> spoil;
    };
    const Case cases[] = {
        { "new empty", [](TfrmModifIp& d) { return d.edtNewIp; }, [](TIPEdit* e) { e->Clear(); } },
        { "new half typed", [](TfrmModifIp& d) { return d.edtNewIp; },
          [](TIPEdit* e) { e->FieldEdit(3)->clear(); } },
        { "old empty", [](TfrmModifIp& d) { return d.edtOldIp; }, [](TIPEdit* e) { e->Clear(); } },
    };
    // The device would acknowledge the change, so if nothing arrives it is the dialog that held
    // the request back.
    device.OnPrefix(Hex("47 16"), Hex("47 16 00"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores both addresses; otherwise the new address spoiled by one row would still be
        // incomplete in the next, and the message could name the wrong edit.
        SetUp();
        seams.messages.clear();
        TIPEdit* edit = c.edit(dlg);
        c.spoil(edit);
        dlg.btnModify->click();
        EXPECT_TRUE(devicemarker::NothingReached(device));
        // The expected text comes from the damaged edit itself, so a message about the other edit
        // fails the row.
        EXPECT_EQ(seams.messages, QStringList { edit->NotWholeText() });
    }
}

TEST_F(ModifIp, PortThatIsNoNumberSendsNothing)
{
    // The third character is the letter o, not a zero, so the text looks like a port but does not
    // convert to a number.
    dlg.edtPort->setText("20o7");
    dlg.btnModify->click();
    EXPECT_TRUE(devicemarker::NothingReached(device));
    EXPECT_EQ(seams.messages, QStringList { "'20o7' is not a valid integer value" });
}

} // namespace

/*
 * Drives a configuration page of fourteen input rows through its own buttons and edits, against a
 * fake device that records each request it receives. InputRecord seeds the device, Get brings
 * those records into the rows, and Set writes the rows back as a table that the cases compare byte
 * for byte or find unsent. The fixture shares one page, device, card and message list among its
 * helpers, so a case clears the received requests and messages between steps to judge only what
 * the last step caused. The rule behind most cases is that Set sends nothing until a Get has read
 * the whole table from the device now addressed, and nothing while any row holds an unusable
 * value.
 */
#include "D86TestHost.h"

#include "DEVFRAME/RecordExchange.h"
#include "common/Partial/D88/PollChecks.h"
#include "platform/gui/EditWidth.h"
#include "support/EditRoom.h"

#include "support/FindByLabel.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/InputValue.h"
#include "z/ctrls/LedColor.h"
#include "z/ctrls/StatusLamp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::FakeDevice;
using devsim::Hex;

// Input i: port 1000 + i, 239.1.1.i, multicast on, mode i % 2; input 3 as 1234, 239.1.1.1,
// multicast, bypass; input 5 unicast 192.168.1.2, pll.
Bytes InputRecord(int i)
{
    if (i == 3)
        return Be32s({ 1234, 0xEF010101, 1, 1 });
    // The address lies outside the 224 to 239 range of the first field, so this row shows whether
    // a value read from the device survives without being forced into that range.
    if (i == 5)
        return Be32s({ 5000, 0xC0A80102, 0, 0 });
    return Be32s({ uint32_t(1000 + i), 0xEF010100u + uint32_t(i), 1, uint32_t(i % 2) });
}

std::string SetOf(int input, const Bytes& record)
{
    // The input number in the request counts from 1, unlike the row index, and the 16-byte record
    // follows the five header bytes directly.
    return devsim::ToHex(Concat({ Bytes { 0x47, 0x86, 0x04, 0x01, uint8_t(input) }, record }));
}

// A Set of the table the case's device held, `record` in the place of `input`: the page
// writes every input, the whole table twice.
std::vector<std::string> TableSetWith(int input, const Bytes& record)
{
    std::vector<std::string> sets;
    // The order is inputs 1 to 14 and then 1 to 14 again, not each input twice in a row. Passing
    // InputRecord(1) for input 1 gives the unchanged table.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 1; i <= 14; ++i)
            sets.push_back(SetOf(i, i == input ? record : InputRecord(i)));
    return sets;
}

void LeaveEdit(QWidget* edit)
{
    // The event is delivered directly and handled before sendEvent returns, so the edit needs no
    // real focus or visible window, and the event may live on the stack.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &out);
}

QString IpText(uint32_t ip)
{
    // The top byte is the first octet: 0xEF010101 becomes 239.1.1.1.
    return QStringLiteral("%1.%2.%3.%4").arg(ip >> 24).arg((ip >> 16) & 0xFF).arg((ip >> 8) & 0xFF).arg(ip & 0xFF);
}

// Starts each case with a device holding the fourteen InputRecord values and a page that has read
// none of them. A case that needs filled rows calls GetAll itself.
class D86Inputs : public D86CardTest<1> {
protected:
    D86Inputs()
    {
        for (int i = 1; i <= 14; ++i)
            m_card.SetInput(i, InputRecord(i));
        // Shortens the wait in the cases where the device stays silent. m_in is already set here,
        // because default member initialisers run before the constructor body.
        m_in->ReplyTimeoutMs = 200;
    }

    // Inputs count from 1 in requests and labels, from 0 in the page's control arrays. Input 0
    // would wrap to a huge index, so callers pass 1 to 14.
    size_t Row(int input) const { return size_t(input - 1); }
    // One status poll, to its end.
    void Poll()
    {
        m_in->RefreshStatus();
        // A failed ASSERT leaves only this helper, not the case that called it, so the checks
        // after a poll still run. The same holds in GetAll.
        ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(m_in); }));
    }

    void GetAll()
    {
        devicemarker::Forget(m_dev);
        m_in->btnGetClick();
        ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
        // Forgotten once answered.
        ASSERT_EQ(Seen(14).size(), 14u);
        // Drops the fourteen Get requests, so that a later Seen or Silent looks only at what the
        // case itself causes.
        m_dev.ClearReceived();
    }

    TfmD86Channel_cfg* m_in = m_host.inputs;
};

TEST_F(D86Inputs, InitialisationMakesFourteenRowsAndSendsNothing)
{
    // The page has controls for sixteen rows, of which fourteen are served. The last two must be
    // hidden, and their contents are not examined.
    for (int row = 1; row <= 16; ++row) {
        SCOPED_TRACE(row);
        const bool served = row <= 14;
        EXPECT_EQ(m_in->lblIp[size_t(row - 1)]->isHidden(), !served);
        EXPECT_EQ(m_in->pnlIp[size_t(row - 1)]->isHidden(), !served);
        EXPECT_EQ(m_in->edtPort[size_t(row - 1)]->isHidden(), !served);
        // Hidden in the served rows too; the multicast state is shown by chkMulticast instead.
        EXPECT_TRUE(m_in->chk_multicast_ena[size_t(row - 1)]->isHidden());
        if (!served)
            continue;
        const size_t r = size_t(row - 1);
        EXPECT_EQ(m_in->lblIp[r]->text(), QStringLiteral("IN%1").arg(row, 2, 10, QLatin1Char('0')));
        EXPECT_TRUE(m_in->edtPort[r]->text().isEmpty());
        TIPEdit* ip = m_in->ipEdits[r];
        EXPECT_EQ(ip->parentWidget(), m_in->pnlIp[r]);
        // The address edit follows the multicast box, which starts unchecked. Its address is 0
        // although the first field accepts only 224 to 239, so a row as made holds no usable
        // address.
        EXPECT_FALSE(ip->isEnabled());
        EXPECT_EQ(ip->GetIP(), 0u);
        EXPECT_EQ(ip->GetFieldRange(0), FieldRange(224, 239));
        EXPECT_EQ(ip->GetFieldRange(1), FieldRange(0, 255));
        EXPECT_FALSE(m_in->chkMulticast[r]->isChecked());
        ASSERT_EQ(m_in->cbMode[r]->count(), 2);
        EXPECT_EQ(m_in->cbMode[r]->itemText(0), "pll");
        EXPECT_EQ(m_in->cbMode[r]->itemData(1).toInt(), 1);
        EXPECT_EQ(m_in->cbMode[r]->currentText(), "pll");
        EXPECT_EQ(m_in->ggeBuffer[r]->maximum(), 16384);
        EXPECT_EQ(m_in->ggeBuffer[r]->value(), 0);
        EXPECT_EQ(m_in->lblTotalRate[r]->text(), "0Mbps");
        EXPECT_EQ(m_in->lblValidRate[r]->text(), "0Mbps");
    }
    EXPECT_TRUE(Silent());
}

// Checks both directions of the record format: what Get shows for a multicast and a unicast row,
// then that Set returns the same bytes without any row being touched.
TEST_F(D86Inputs, GetShowsEveryInputAndAnUnchangedSetSendsEachTwice)
{
    m_in->btnGetClick();
    EXPECT_TRUE(m_seams.messages.isEmpty());
    const std::vector<std::string> gets = Seen(14);
    ASSERT_EQ(gets.size(), 14u);
    EXPECT_EQ(gets.front(), "47 86 03 01 01");
    EXPECT_EQ(gets.back(), "47 86 03 01 0E");

    const size_t r3 = Row(3);
    EXPECT_EQ(m_in->edtPort[r3]->text(), "1234");
    EXPECT_EQ(IpText(m_in->ipEdits[r3]->GetIP()), "239.1.1.1");
    EXPECT_TRUE(m_in->chkMulticast[r3]->isChecked());
    EXPECT_TRUE(m_in->ipEdits[r3]->isEnabled());
    EXPECT_EQ(m_in->cbMode[r3]->currentText(), "bypass");
    // A unicast address read from the device is shown as it is, in a disabled edit.
    const size_t r5 = Row(5);
    EXPECT_EQ(IpText(m_in->ipEdits[r5]->GetIP()), "192.168.1.2");
    EXPECT_FALSE(m_in->chkMulticast[r5]->isChecked());
    EXPECT_FALSE(m_in->ipEdits[r5]->isEnabled());
    EXPECT_EQ(m_in->cbMode[r5]->currentText(), "pll");

    m_dev.ClearReceived();
    m_in->btnSetClick();
    EXPECT_TRUE(m_seams.messages.isEmpty());
    std::vector<std::string> sets;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 1; i <= 14; ++i)
            sets.push_back(SetOf(i, InputRecord(i)));
    EXPECT_EQ(Seen(28), sets);
    EXPECT_EQ(sets[4], "47 86 04 01 05 00 00 13 88 C0 A8 01 02 00 00 00 00 00 00 00 00");
}

TEST_F(D86Inputs, ADeviceSilentAfterInputFiveLeavesTheRestAndSetSendsNothing)
{
    // The complete read here matters twice: rows 6 to 14 have old values to keep, and the later
    // Set shows that an earlier full read no longer counts once a newer one has failed.
    GetAll();
    // What the device now holds differs from what the rows show.
    for (int i = 1; i <= 14; ++i)
        m_card.SetInput(i, Be32s({ 7000, 0xE0000001, 1, 0 }));
    m_card.Silence(kD86CmdGetInput, 6);
    m_in->btnGetClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(Seen(6).back(), "47 86 03 01 06");
    EXPECT_LT(ArrivedBeforeMarker(m_dev), 7u) << "reading goes no further than the silent input";
    for (int i = 1; i <= 14; ++i) {
        SCOPED_TRACE(i);
        const bool read = i <= 5;
        // Rows 1 to 5 show the new 7000, while row 6 still shows 1006 from the first read. The
        // page now mixes two states of the device, which is why Set must refuse.
        EXPECT_EQ(m_in->edtPort[Row(i)]->text(), read ? "7000" : QString::number(i == 3 ? 1234 : 1000 + i));
    }

    m_dev.ClearReceived();
    m_seams.messages.clear();
    m_in->btnSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { ReadTheDeviceFirstText() });
    EXPECT_TRUE(Silent());
}

TEST_F(D86Inputs, CodesTheRowsDoNotKnowAreKeptUntilTheOperatorChanges)
{
    // Multicast 2 and mode 7 have no counterpart in the row: the box has only on and off, the list
    // only modes 0 and 1.
    m_card.SetInput(2, Be32s({ 1002, 0xEF010102, 2, 7 }));
    GetAll();
    const size_t r2 = Row(2);
    EXPECT_FALSE(m_in->chkMulticast[r2]->isChecked());
    EXPECT_FALSE(m_in->ipEdits[r2]->isEnabled());
    EXPECT_EQ(m_in->cbMode[r2]->currentIndex(), -1);

    m_in->btnSetClick();
    // The controls alone cannot supply these values, since the box is unchecked and the list has
    // no selection. The codes read from the device must go back as 2 and 7, not as 0 and -1.
    EXPECT_EQ(Seen(28), TableSetWith(2, Be32s({ 1002, 0xEF010102, 2, 7 })));

    m_dev.ClearReceived();
    m_in->chkMulticast[r2]->setChecked(true);
    EXPECT_TRUE(m_in->ipEdits[r2]->isEnabled());
    m_in->cbMode[r2]->setCurrentIndex(0);
    m_in->edtPort[r2]->setText("4321");
    m_in->btnSetClick();
    // Each changed control replaces only its own word: multicast 2 becomes 1, mode 7 becomes 0 and
    // the port becomes 4321, while the untouched address stays 239.1.1.2.
    EXPECT_EQ(Seen(28), TableSetWith(2, Be32s({ 4321, 0xEF010102, 1, 0 })));
    EXPECT_EQ(m_card.Input(2), Be32s({ 4321, 0xEF010102, 1, 0 }));
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(D86Inputs, EveryPortEditShowsTheWidestPortWhole)
{
    // The smallest size the layout allows is the tightest case for the edits. The events are
    // processed before measuring so that the widths are those of the finished layout.
    m_host.resize(m_host.minimumSizeHint());
    m_host.show();
    QCoreApplication::processEvents();
    for (QLineEdit* edit : m_in->edtPort) {
        if (!edit || edit->isHidden())
            continue;
        SCOPED_TRACE(edit->objectName().toStdString());
        edit->setText("65535");
        EXPECT_GE(TextRoom(edit), edit->fontMetrics().horizontalAdvance(edit->text()));
    }
}

TEST_F(D86Inputs, PortEditsAndAddressesAreHeldToWhatTheDeviceTakes)
{
    struct Case {
        // A number out of range moves to the nearest limit when the edit is left, and a fraction
        // is cut rather than rounded: 80.9 gives 80, not 81. None of this raises a message.
        const char* typed;
        const char* shown;
    } const cases[] = { { "70000", "65535" }, { "-1", "0" }, { "80.9", "80" }, { "1234", "1234" } };
    QLineEdit* port = m_in->edtPort[Row(7)];
    for (const Case& c : cases) {
        port->setText(c.typed);
        LeaveEdit(port);
        EXPECT_EQ(port->text(), c.shown) << c.typed;
    }
    EXPECT_TRUE(m_seams.messages.isEmpty());

    struct Octet {
        const char* typed;
        uint32_t first;
    } const octets[] = { { "192", 224 }, { "250", 239 }, { "230", 230 } };
    TIPEdit* ip = m_in->ipEdits[Row(7)];
    for (const Octet& o : octets) {
        ip->FieldEdit(0)->setText(o.typed);
        // setText does not emit editingFinished, so the signal is sent by hand to trigger the
        // correction of the field. 192 rises to 224 and 250 falls to 239.
        emit ip->FieldEdit(0)->editingFinished();
        EXPECT_EQ(ip->GetIP() >> 24, o.first) << o.typed;
    }
}

TEST_F(D86Inputs, StatusShowsLampsGaugeAndRatesOfTheEntriesTheReplyHolds)
{
    Bytes table;
    // Six words per input: IP lock, TS lock, overflow, buffer fill, valid rate, total rate. For k
    // = 0 they are 0, 1, 1, 8192, 37000, 38500, so the lamps are silver, green and red and the
    // rates 37 and 38.5 Mbps. For k = 13 the first three are 1, 0, 0.
    for (uint32_t k = 0; k < 14; ++k)
        table = Concat({ table, Be32s({ k % 2, (k + 1) % 2, k % 3 == 0 ? 1u : 0u, 8192, 37000 + k, 38500 + k }) });
    m_card.SetStatusReply(kD86CmdInputStatus, Concat({ Hex("47 86 05 01"), table }));
    Poll();
    EXPECT_EQ(Seen(1), std::vector<std::string> { "47 86 05 01" });
    EXPECT_EQ(m_in->lblTotalRate[0]->text(), "38.5Mbps");
    EXPECT_EQ(m_in->lblValidRate[0]->text(), "37Mbps");
    EXPECT_EQ(m_in->ggeBuffer[0]->value(), 8192);
    EXPECT_EQ(m_in->shpIpLocked[0]->BrushColor(), QColor(kLedSilver));
    EXPECT_EQ(m_in->shpTsLocked[0]->BrushColor(), QColor(kLedGreen));
    EXPECT_EQ(m_in->shpOverflow[0]->BrushColor(), QColor(kLedRed));
    EXPECT_EQ(m_in->shpIpLocked[13]->BrushColor(), QColor(kLedGreen));
    EXPECT_EQ(m_in->shpOverflow[13]->BrushColor(), QColor(kLedSilver));
    EXPECT_EQ(m_in->lblTotalRate[13]->text(), "38.513Mbps");

    // Two and a half entries: inputs 1 and 2 change, input 3 stays; a fill beyond the
    // gauge shows it full.
    m_card.SetStatusReply(kD86CmdInputStatus,
                          Concat({ Hex("47 86 05 01"), Be32s({ 0, 0, 0, 20000, 1000, 2000, 0, 0, 0, 0, 1000, 2000,
                                                               0, 0, 0 }) }));
    Poll();
    EXPECT_TRUE(m_dev.WaitForCount(2, 1000));
    EXPECT_EQ(m_in->ggeBuffer[0]->value(), 16384);
    EXPECT_EQ(m_in->lblTotalRate[1]->text(), "2Mbps");
    EXPECT_EQ(m_in->shpTsLocked[1]->BrushColor(), QColor(kLedSilver));
    EXPECT_EQ(m_in->lblTotalRate[2]->text(), "38.502Mbps");
    // The cut-off third entry carries a TS lock of 0, which would turn this lamp silver if a
    // partial entry were applied.
    EXPECT_EQ(m_in->shpTsLocked[2]->BrushColor(), QColor(kLedGreen));

    // A reply for another card is no status.
    m_card.SetStatusReply(kD86CmdInputStatus, Concat({ Hex("47 86 05 02"), table }));
    Poll();
    // The count runs from the start of the case, as nothing is cleared here. It proves that the
    // third poll did go out, so the unchanged label below comes from the reply being ignored;
    // input 2 would otherwise show 38.501Mbps.
    EXPECT_TRUE(m_dev.WaitForCount(3, 1000));
    EXPECT_EQ(m_in->lblTotalRate[1]->text(), "2Mbps");
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(D86Inputs, SetBeforeAnyGetSendsNothing)
{
    // Without a read, the rows as made (no port, no address) are not even looked at.
    m_in->btnSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { ReadTheDeviceFirstText() });
    EXPECT_TRUE(Silent());

    // Nor is what the operator types there.
    m_seams.messages.clear();
    for (QLineEdit* port : m_in->edtPort)
        port->setText("1234");
    for (TIPEdit* address : m_in->ipEdits)
        address->SetIP(0xEF010101);
    m_in->btnSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { ReadTheDeviceFirstText() });
    EXPECT_TRUE(Silent());

    // Read from this card at another address: none of its inputs is shown for the device
    // shown now, and what the operator types there still needs a read of it.
    m_seams.messages.clear();
    GetAll();
    FakeDevice other;
    // The same card number on a second device, so only the address tells the two apart.
    FakeD86Card otherCard(other, 1);
    m_host.SetAddress("127.0.0.1", other.Port());
    for (int i = 1; i <= 14; ++i) {
        EXPECT_EQ(m_in->edtPort[Row(i)]->text(), "") << i;
        const Bytes record = InputRecord(i);
        // Bytes 4 to 7 of the record are the address, highest byte first: C0 A8 01 02 for input 5
        // gives 0xC0A80102.
        const uint32_t address = uint32_t(record[4]) << 24 | uint32_t(record[5]) << 16 | uint32_t(record[6]) << 8 | record[7];
        EXPECT_NE(m_in->ipEdits[Row(i)]->GetIP(), address) << i;
        m_in->edtPort[Row(i)]->setText("1234");
        m_in->ipEdits[Row(i)]->SetIP(0xEF010101);
    }
    m_in->btnSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { ReadTheDeviceFirstText() });
    // Covers the change of address as well as the Set: neither may send anything to the new
    // device.
    EXPECT_TRUE(NothingArrived(other));
}

// An input address left empty or half typed is no address: Set sends no input and the
// operator reads the field's own error.
TEST_F(D86Inputs, AnAddressLeftEmptyOrHalfTypedStopsSetBeforeAnyInputIsSent)
{
    GetAll();
    for (int emptied : { 1, 4 }) {
        SCOPED_TRACE(emptied);
        m_in->ipEdits[Row(4)]->SetIP(0xEF010104);
        // Clears the last fields of the address: with 1 only the fourth, leaving 239.1.1 half
        // typed, with 4 all of them. SetIP restores the whole address before each round.
        for (int f = 4 - emptied; f < 4; ++f)
            m_in->ipEdits[Row(4)]->FieldEdit(f)->clear();
        m_seams.messages.clear();
        m_in->btnSetClick();
        EXPECT_EQ(m_seams.messages, QStringList { m_in->ipEdits[Row(4)]->NotWholeText() });
        // Inputs 1 to 3 come before the bad row and are valid, yet they are not sent either: the
        // whole table is checked before the first request.
        EXPECT_TRUE(Silent());
    }
}

// A port left empty is no port 0: leaving the edit says nothing, and Set names the row's
// port and sends no input; typed again, the table goes byte for byte.
TEST_F(D86Inputs, APortLeftEmptyIsNamedBySetAndNotByItsExit)
{
    GetAll();
    for (const int input : { 1, 9, 14 }) {
        // Spaces count as empty, and leaving the edit neither removes them nor turns them into 0.
        for (const char* empty : { "", "  " }) {
            SCOPED_TRACE(std::to_string(input) + " '" + empty + "'");
            QLineEdit* port = m_in->edtPort[Row(input)];
            port->setText(QString::fromLatin1(empty));
            m_seams.messages.clear();
            LeaveEdit(port);
            EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
            EXPECT_EQ(port->text(), QString::fromLatin1(empty));
            m_in->btnSetClick();
            EXPECT_EQ(m_seams.messages,
                      QStringList { QStringLiteral("IN%1 Port: nothing is entered. Enter a value, or read the device first.")
                                        .arg(input, 2, 10, QLatin1Char('0')) });
            EXPECT_TRUE(Silent());
            // Puts back the port that Get had shown, so each round has one blank row for the
            // message to name, and the final Set finds the table as it was read.
            port->setText(QString::number(input == 3 ? 1234 : 1000 + input));
        }
    }
    m_seams.messages.clear();
    m_in->btnSetClick();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(Seen(28), TableSetWith(1, InputRecord(1)));
}

// The mode each row shows as made ("pll") stands for no mode of the device: only a Get that
// reached the row, or the operator's choice, makes it one. A Get that stopped part-way
// leaves the rows it did not reach standing for none, and the table is not written.
TEST_F(D86Inputs, AModeAsMadeIsNoModeOfTheDevice)
{
    // The list already shows "pll" here, so the displayed text cannot tell a mode that was read
    // from one that was never set; InputIsValue makes that difference.
    for (int i = 1; i <= 14; ++i)
        EXPECT_FALSE(InputIsValue(m_in->cbMode[Row(i)])) << i;
    GetAll();
    for (int i = 1; i <= 14; ++i)
        EXPECT_TRUE(InputIsValue(m_in->cbMode[Row(i)])) << i;
    m_card.Silence(kD86CmdGetInput, 6);
    m_in->btnGetClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    // Rows 6 to 14 held a mode after the first Get and lose it here, so a new Get withdraws the
    // standing of every row at its start or on failure, not only of the rows it reads again.
    for (int i = 1; i <= 14; ++i)
        EXPECT_EQ(InputIsValue(m_in->cbMode[Row(i)]), i <= 5) << i;
    m_seams.messages.clear();
    m_dev.ClearReceived();
    m_in->btnSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { ReadTheDeviceFirstText() });
    EXPECT_TRUE(Silent());
}

TEST_F(D86Inputs, ATypoInALaterRowStopsSetBeforeAnyInputIsSent)
{
    GetAll();
    // A valid change in an earlier row. If rows were sent as they were checked, port 99 would
    // reach the device before the typo in row 9 was found.
    m_in->edtPort[Row(1)]->setText("99");
    m_in->edtPort[Row(9)]->setText("12o4");
    m_in->btnSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { "'12o4' is not a valid integer value" });
    EXPECT_TRUE(Silent());
    EXPECT_EQ(m_card.Input(1), InputRecord(1));
}

TEST_F(D86Inputs, ASetStopsAtTheFirstInputTheDeviceDidNotTake)
{
    GetAll();
    const struct {
        const char* name;
        bool silent;
    } cases[] = { { "another header", false }, { "no answer", true } };
    // The second case runs without another Get, so a Set that failed must not cost the page its
    // completed read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_card.Behave();
        if (c.silent)
            m_card.Silence(kD86CmdSetInput, 7, 1);
        else
            m_card.WrongEcho(kD86CmdSetInput, 7);
        m_dev.ClearReceived();
        m_seams.messages.clear();
        // Row 9 lies beyond the failing input 7, so its new port must stay in the page and the
        // device must keep 1009.
        m_in->edtPort[Row(9)]->setText("4321");
        m_in->btnSetClick();
        EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
        const std::vector<std::string> sent = Seen(7);
        ASSERT_EQ(sent.size(), 7u);
        EXPECT_EQ(sent[6], SetOf(7, InputRecord(7)));
        EXPECT_LT(ArrivedBeforeMarker(m_dev), 8u);
        EXPECT_EQ(m_card.Input(9), InputRecord(9));
    }
}

TEST(D86InputLabels, EveryControlIsReachedByTheTextBesideIt)
{
    // Declared before the page so that it outlives it: locals are destroyed in reverse order.
    EnglishTexts english;
    auto page = std::make_unique<TfmD86Channel_cfg>();
    page->InitFrame();
    page->show();
    EXPECT_EQ(UnnamedControls(page.get()), QStringList());
    EXPECT_EQ(FindByLabel(page.get(), "IN03 Port"), page->edtPort[2]);
    EXPECT_EQ(FindByLabel(page.get(), "IN14 Mode"), page->cbMode[13]);
    EXPECT_EQ(FindByLabel(page.get(), "IN01 Multicast"), page->chkMulticast[0]);
    // The label counts the address fields from 1 and FieldEdit from 0, so "IP address 1" is the
    // first octet.
    EXPECT_EQ(FindByLabel(page.get(), "IN02 IP address 1"), page->ipEdits[1]->FieldEdit(0));
    EXPECT_EQ(FindByLabel(page.get(), "Set"), page->btnSet);
}

} // namespace

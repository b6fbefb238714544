/*
 * Drives the ISDB-T modulator page TfmD83 against a simulated UDP device and checks both what the
 * controls show and which bytes go out. The fixture builds the page, gives it the device's port
 * and serves an 84-byte record; tests then press buttons, start status polls or swap the device's
 * rules and compare the datagrams received. Three kinds of state are read separately: the record,
 * the program list with its layers, and the pass list of each layer. Writing needs a prior read
 * from the device now shown, except for the SI-table layer, which goes out on the operator's
 * choice alone.
 */
#include "Partial/D83/D83Frame.h"
#include "common/Partial/D78/PollWhileClicking.h"

#include "DEVFRAME/DevRegistry.h"
#include "devsim/FakeDevice.h"
#include "devsim/Gate.h"
#include "common/Partial/D66/PageLook.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "support/FindByLabel.h"
#include "support/RecordPageFixture.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/LedColor.h"
#include "z/ctrls/RadioGroup.h"
#include "z/ctrls/SpinButton.h"
#include "z/ctrls/StatusLamp.h"
#include "z/uitext.h"
#include "support/PageInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

#include <atomic>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::FakeDevice;
using devsim::Hex;
using devsim::RecordStore;

// status 0x0000, auto HP, MFN TS, SIP -2, address 12AB, 1 ms, offset -10, power 0x8014,
// manual -1, clock auto, 8k, 1/16, demux, layers A 13 / B 0 / C 0, RF 500 MHz at 16 dB,
// IF 36 MHz at 31 dB, modulation on, NIT; reserved bytes marked.
const Bytes kRecord = Hex("00 00 02 00 FE FF AB 12 10 27 00 00 F6 FF FF FF 14 80 E1 E2 F0 D8 FF FF E3 E4 E5 E6"
                          "02 03 01 E7 E8 E9 EA 01"
                          "01 02 03 04 0D F1 F2 F3 00 01 01 00 00 F4 F5 F6 00 03 02 01 00 F7 F8 F9"
                          "00 65 CD 1D A0 EB EC ED 00 51 25 02 36 01 00 00 01 00 00 00 01 EE EF FF");

// Get is this header alone. A good answer repeats it and adds the 84-byte record, and Set sends
// its own header followed by the same 84 bytes.
const Bytes kGet = Hex("47 83 03");
const Bytes kSetHeader = Hex("47 83 04");

// Builds the 120-byte program record the device sends for one slot. The streams take 4 bytes each
// from offset 8, so at most 10 fit before the stream count at 48; the layer code is at 49 and the
// name starts at 52, with room for 68 bytes. Numbers have their low byte first, so bytes 2 and 3
// give the PMT PID 0x0100.
Bytes Program(uint16_t number, uint8_t streams, uint8_t layer, const std::string& name)
{
    Bytes p(120, 0);
    p[0] = uint8_t(number);
    p[1] = uint8_t(number >> 8);
    p[2] = 0x00;
    p[3] = 0x01;
    p[4] = 0x01;
    p[5] = 0x01;
    for (int s = 0; s < streams; ++s) {
        // Stream s gets PID 0x0210 + s: the low byte is at offset 10 + 4 * s and the high byte
        // follows it.
        p[size_t(8 + 4 * s)] = 0x02;
        p[size_t(10 + 4 * s)] = uint8_t(0x10 + s);
        p[size_t(11 + 4 * s)] = 0x02;
    }
    p[48] = streams;
    p[49] = layer;
    std::copy(name.begin(), name.end(), p.begin() + 52);
    return p;
}

// The page against one fake device at its own port, which reads and takes the record.
class D83Page : public RecordPageFixture<TfmD83> {
protected:
    // As the main window makes a page: its controls, then the device it shows, so the look
    // the page goes back to is the page as made.
    D83Page() : RecordPageFixture({ .get = kGet, .setHeader = kSetHeader, .pageRecord = kRecord })
    {
        m_page.SetAddress("127.0.0.1", 0);
        m_page.InitFrame();
        m_page.SetAddress("127.0.0.1", m_dev.Port());
    }

    std::vector<std::string> Seen(size_t count = 1) const { return RecordPageFixture::Seen(m_dev, count); }
    bool Silent() { return RecordPageFixture::Silent(m_dev); }
    // One tick of the status poll, and the window runs until its result was applied.
    void Poll()
    {
        // A fatal failure in the wait below ends this helper but not the calling test.
        m_page.MonitorTick();
        ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(&m_page); }));
    }

    // A program list of `count` programs, of which the device answers `answered`.
    void ServePrograms(uint8_t siLayer, uint32_t count, std::vector<Bytes> programs)
    {
        // The programs are kept in a member because the rules set below use them after this
        // function has returned.
        m_programs = std::move(programs);
        // The count travels as four bytes, low byte first. It may exceed the number of programs
        // given, which is how a test makes slots that are announced but not answered.
        m_dev.OnPrefix(Hex("47 83 11"), devsim::Concat({ Hex("47 83 11"), Bytes { siLayer, uint8_t(count), 0, 0, 0 } }));
        m_dev.OnPrefix(Hex("47 83 13"), [this](const devsim::Datagram& d) {
            const size_t index = d.bytes[3];
            // A slot without a program gets no reply at all, rather than an error reply.
            if (index >= m_programs.size())
                return std::vector<devsim::Reply> {};
            // The answer repeats the request's seven bytes, header and slot number, then has one
            // zero byte and the 120-byte program.
            return std::vector<devsim::Reply> { devsim::Reply(
                devsim::Concat({ Bytes(d.bytes.begin(), d.bytes.begin() + 7), Bytes { 0 }, m_programs[index] })) };
        });
        m_dev.OnPrefix(Hex("47 83 14"), [this](const devsim::Datagram& d) {
            // The written layer is stored in the served program, so the list the page reads again
            // afterwards shows the new code.
            m_programs[d.bytes[3]][49] = d.bytes[7];
            return std::vector<devsim::Reply> { devsim::Reply(Hex("47 83 14")) };
        });
    }
    QStringList TopNodes() const
    {
        QStringList texts;
        for (int i = 0; i < m_page.TreeView1->topLevelItemCount(); ++i)
            texts << m_page.TreeView1->topLevelItem(i)->text(0);
        return texts;
    }
    std::vector<bool> Boxes() const
    {
        return { m_page.chkbLayerA->isChecked(), m_page.chkbLayerB->isChecked(), m_page.chkbLayerC->isChecked() };
    }
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < m_page.lvTransparentTransmit->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = m_page.lvTransparentTransmit->topLevelItem(i);
            rows << row->text(0) + "->" + row->text(1);
        }
        return rows;
    }

    // These two name the base fixture's own device and record store, so rules set or cleared here
    // also affect what GetRecord and btnGetClick receive.
    FakeDevice& m_dev = m_pageDev;
    RecordStore& m_store = m_pageStore;
    std::vector<Bytes> m_programs;
};

TEST_F(D83Page, InitFrameBuildsTheLayerRowsAndTouchesNoDevice)
{
    EXPECT_EQ(m_page.cbchNetMode->currentText(), "MFN TS");
    EXPECT_EQ(m_page.cbchTransMode->currentText(), "2k(mode 1)");
    EXPECT_EQ(m_page.lblchEXTCLKSel->text(), "REF Clock");
    // The lists do not start alike: layer A has 13 entries from 1, so it cannot be set to zero
    // segments, while layer B's entry 12 reads 12 because its list starts at 0.
    EXPECT_EQ(m_page.cbSegNumber[0]->count(), 13);
    EXPECT_EQ(m_page.cbSegNumber[0]->currentText(), "1");
    EXPECT_EQ(m_page.cbSegNumber[1]->itemText(12), "12");
    EXPECT_EQ(m_page.cbSegNumber[2]->count(), 12);
    EXPECT_EQ(m_page.cbInterLen[0]->itemText(3), "16");
    // Before a read no interleave length is chosen, although the texts of the 2k mode are already
    // in the list.
    EXPECT_EQ(m_page.cbInterLen[0]->currentIndex(), -1);
    EXPECT_TRUE(m_page.chkPartialReception[0]->isEnabled());
    EXPECT_FALSE(m_page.chkPartialReception[1]->isVisibleTo(&m_page));
    EXPECT_EQ(m_page.editSegNumberTotal->text(), "");
    EXPECT_EQ(m_page.rgSiTableLayerSelect->ItemIndex(), 0);
    // Both the radio buttons and the tabs carry the layer number used on the wire, which is the
    // index plus one.
    EXPECT_EQ(m_page.rgSiTableLayerSelect->Object(3), 4);
    ASSERT_EQ(m_page.TabSet1->count(), 3);
    EXPECT_EQ(m_page.TabSet1->tabData(1).toInt(), 2);
    EXPECT_TRUE(Silent());
}

TEST_F(D83Page, UnchangedSetWritesTheRecordReadThenReadsItBack)
{
    GetRecord(kRecord);
    // The record has the frequencies in Hz and the attenuations in tenths of a dB: 0x1DCD6500 is
    // 500000000, shown as 500, and 0xA0 is 160, shown as 16.
    EXPECT_EQ(m_page.edtnRFFreq->text(), "500");
    EXPECT_EQ(m_page.edtchRFATT->text(), "16");
    EXPECT_EQ(m_page.edtnIFFreq->text(), "36");
    EXPECT_EQ(m_page.edtnIFATT->text(), "31");
    EXPECT_EQ(m_page.edtnsSFNSIPInfor->text(), "-2");
    EXPECT_EQ(m_page.edtnsSFNBroadcastAddr->text(), "12AB");
    // The delay and the manual offset are stored in ten-thousandths of the unit shown: 0x2710 is
    // 10000 and shows as 1, and 0xFFFFD8F0 is -10000 and shows as -1.
    EXPECT_EQ(m_page.edtnSFNADelayTime->text(), "1");
    EXPECT_EQ(m_page.edtnSFNFreqOffset->text(), "-10");
    EXPECT_EQ(m_page.edtnSFNManualOffset->text(), "-1");
    // The power word 0x8014 shows its low byte, 0x14 or 20. The word 0x0000, used further down,
    // shows a text instead of a number.
    EXPECT_EQ(m_page.edtnsSFNOuputPower->text(), "20");
    EXPECT_EQ(m_page.cbchTransMode->currentText(), "8k(mode 3)");
    EXPECT_EQ(m_page.cbInterLen[0]->currentText(), "2");
    EXPECT_EQ(m_page.cbCarriMod[0]->currentText(), "64QAM");
    EXPECT_EQ(m_page.cbConCodRate[0]->currentText(), "7/8");
    EXPECT_EQ(m_page.editSegNumberTotal->text(), "13");
    EXPECT_TRUE(m_page.chkchDeMuxEnable->isChecked());

    // The status word, the SIP information and the output power go back as read.
    const Bytes changed = Patched(Patched(kRecord, 0, Hex("05 80")), 4, Hex("34 12"));
    m_store.SetRecord(Patched(changed, 16, Hex("00 00")));
    m_page.btnGetClick();
    m_dev.ClearReceived();
    EXPECT_EQ(m_page.edtnsSFNOuputPower->text(), "Disable PowerControl");
    // The power edit now has words in it, so Set must send the power word it read and not try to
    // convert the text.
    m_page.btnSetClick();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    const Bytes sent = Patched(changed, 16, Hex("00 00"));
    EXPECT_EQ(Seen(2), (std::vector<std::string> { SetOf(sent), HexOf(kGet) }));
}

// An SFN broadcast address left empty is no address 0: the conversion error, nothing sent.
TEST_F(D83Page, AnEmptyBroadcastAddressIsRefusedAndSendsNothing)
{
    GetRecord(kRecord);
    m_dev.ClearReceived();
    m_page.edtnsSFNBroadcastAddr->clear();
    m_page.btnSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { "'' is not a valid integer value" });
    EXPECT_TRUE(Silent());
}

TEST_F(D83Page, StatusPollLightsTheLampsOfTheSetBits)
{
    GetRecord(kRecord);
    // The status has its low byte first: 09 80 is 0x8009, with bits 0, 3 and 15 set. These light
    // the PLL, TS and temperature lamps, and the other six stay green.
    m_dev.OnPrefix(Hex("47 83 15"), Hex("47 83 15 09 80"));
    Poll();
    const std::map<TYesNoShape*, bool> red = {
        { m_page.shaPLL_Unlock, true }, { m_page.shaRF_Unlock, false }, { m_page.shaEncrypt_Error, false },
        { m_page.shaTS_Lose, true }, { m_page.shaSIP_Lose, false }, { m_page.shaPPS_Lose, false },
        { m_page.shaSFN_Error, false }, { m_page.shpTsOverflow, false }, { m_page.shaTemperature_Alarm, true } };
    for (const auto& [lamp, isRed] : red)
        EXPECT_EQ(lamp->BrushColor(), QColor(isRed ? kLedRed : kLedGreen)) << lamp->objectName().toStdString();

    // Set carries the word the poll brought.
    m_dev.ClearReceived();
    m_page.btnSetClick();
    EXPECT_EQ(Seen(2), (std::vector<std::string> { SetOf(Patched(kRecord, 0, Hex("09 80"))), HexOf(kGet) }));

    // A poll that is not answered in kind leaves the lamps and says nothing.
    m_dev.ClearRules();
    // The answer carries 16 where the request had 15, so it belongs to another command and its
    // zero status must not turn the red lamps green.
    m_dev.OnPrefix(Hex("47 83 15"), Hex("47 83 16 00 00"));
    Poll();
    EXPECT_EQ(m_page.shaPLL_Unlock->BrushColor(), QColor(kLedRed));
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

// The status poll of a silent device waits in the background: every Get is taken and
// answered meanwhile, and the page is never disabled by the poll.
TEST_F(D83Page, GetIsTakenWhileTheStatusPollWaitsForASilentDevice)
{
    // 47 83 15 has no rule: the device never answers the poll.
    const ClicksWhilePolling r = ClickWhilePolling(
        &m_page, m_page.btnGet, [this] { m_page.MonitorTick(); return DevicePollInFlight(&m_page); },
        [this] { return devsim::Sent(m_dev, Hex("47 83 15")).size(); },
        [this] { return devsim::Sent(m_dev, kGet).size(); });
    EXPECT_EQ(r.taken, 20);
    EXPECT_EQ(r.disabledByPoll, 0);
    EXPECT_GE(devsim::Sent(m_dev, Hex("47 83 15")).size(), 1u);
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    // The unanswered poll may still be waiting, so it is joined before the fixture takes down the
    // page and the device.
    JoinDevicePolls();
}

// What a poll brings after the page was given another device is not shown.
TEST_F(D83Page, AStatusThatComesAfterTheAddressChangedIsNotShown)
{
    GetRecord(kRecord);
    // Shared between the test and the device's rule, so that it lives as long as either still
    // needs it.
    const auto held = std::make_shared<HeldAnswer>();
    m_dev.OnPrefix(Hex("47 83 15"), [held](const devsim::Datagram&) {
        held->WaitIfFirst();
        return std::vector<devsim::Reply> { devsim::Reply(Hex("47 83 15 FF FF")) };
    });
    // Collects the lamp colours in child order, which stays the same between calls, so two results
    // can be compared as a whole.
    const auto colours = [this] {
        std::vector<QColor> c;
        for (const TYesNoShape* lamp : m_page.findChildren<TYesNoShape*>())
            c.push_back(lamp->BrushColor());
        return c;
    };
    const std::vector<QColor> before = colours();
    // At least one lamp must be green here, or the later check that the address change alters the
    // colours would prove little.
    ASSERT_NE(std::count(before.begin(), before.end(), QColor(kLedGreen)), 0);
    m_page.MonitorTick();
    // The address may change only once the device has the request; otherwise the poll might not
    // yet be under way and the test would miss the case it is for.
    ASSERT_TRUE(RunUntil([held] { return held->asked.load(); }));
    m_page.SetAddress("127.0.0.2", m_dev.Port());
    // The lamps show nothing of the device shown before.
    const std::vector<QColor> notRead = colours();
    EXPECT_NE(notRead, before);
    held->gate.open = true;
    // The held status has left the device once the marker sent after it has arrived; a poll
    // that still stood would take it and light the lamps before it ended.
    devicemarker::WaitUntilAnswered(m_dev);
    ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(&m_page); }));
    EXPECT_EQ(colours(), notRead);
    JoinDevicePolls();
    m_dev.ClearRules();
}

TEST_F(D83Page, FailedGetShowsOneMessageAndChangesNothing)
{
    GetRecord(kRecord);
    // One answer has the full record behind the Set header, the other the right header with 83 of
    // the 84 bytes. Both must be refused whole, so the frequency of the earlier read stays.
    const std::pair<const char*, Bytes> replies[] = {
        { "no echo", devsim::Concat({ Hex("47 83 04"), kRecord }) },
        { "short", devsim::Concat({ kGet, Bytes(83, 0) }) } };
    for (const auto& [what, reply] : replies) {
        m_dev.ClearRules();
        m_dev.OnPrefix(kGet, reply);
        m_seams.messages.clear();
        m_page.btnGetClick();
        EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" }) << what;
        EXPECT_EQ(m_page.edtnRFFreq->text(), "500") << what;
    }
}

// The record carries reserved bytes and values the device reports: it goes only to the
// device it was read from.
TEST(D83Writes, SetCarriesOnlyWhatAReadOfThisDeviceGave)
{
    // Record A is 84 zero bytes, so it differs plainly from record B and a record sent to the
    // wrong device can be told apart.
    recordguard::ExpectOnlyThisDevicesReadTravels({ .name = "ISDB-T modulator",
                                                    .create = CreateD83Frame,
                                                    .type = kD83Type,
                                                    .get = kGet,
                                                    .setHeader = kSetHeader,
                                                    .recordA = Bytes(84, 0x00),
                                                    .recordB = kRecord },
                                                  true);
}

TEST_F(D83Page, AttenuationButtonsBeforeAnyGetSendNothingAndLeaveTheEdits)
{
    m_page.edtchRFATT->setText("5");
    m_page.edtnIFATT->setText("7");
    m_page.spbtn_chRFATT->UpButton()->click();
    // sbtn_nIFFreq steps the IF attenuation and not the frequency, so edtnIFATT is the edit to
    // watch.
    m_page.sbtn_nIFFreq->DownButton()->click();
    EXPECT_EQ(m_page.edtchRFATT->text(), "5");
    EXPECT_EQ(m_page.edtnIFATT->text(), "7");
    // One message for each button. The refusal comes before the step, since the edits still read 5
    // and 7.
    EXPECT_EQ(m_seams.messages, (QStringList { "Read the device first.", "Read the device first." }));
    EXPECT_TRUE(Silent());
}

TEST_F(D83Page, SetTheDeviceDoesNotTakeIsShownAndNotReadBack)
{
    GetRecord(kRecord);
    m_dev.ClearRules();
    // The device answers the Set with the header of a Get, which does not count as taking it.
    m_dev.OnPrefix(kSetHeader, Hex("47 83 03"));
    m_page.btnSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(Seen(1).size(), 1u);
    // Counting up to a marker also catches a Get sent after the Set, which waiting for the first
    // datagram alone would miss.
    EXPECT_EQ(devicemarker::CountBeforeMarker(m_dev), 1u);
}

TEST_F(D83Page, SegmentTotalIsPaintedAndDoesNotHoldSetBack)
{
    GetRecord(kRecord);
    EXPECT_NE(m_page.editSegNumberTotal->palette().color(QPalette::Base), QColor(Qt::red));
    // Three times 5 is 15, more than the 13 segments of the record as read, so the total and the
    // three lists turn red.
    for (QComboBox* list : m_page.cbSegNumber)
        Choose(list, "5");
    EXPECT_EQ(m_page.editSegNumberTotal->text(), "15");
    EXPECT_EQ(m_page.editSegNumberTotal->palette().color(QPalette::Base), QColor(Qt::red));
    for (QComboBox* list : m_page.cbSegNumber)
        EXPECT_EQ(list->palette().color(QPalette::Base), QColor(Qt::red));
    m_page.btnSetClick();
    Bytes sent = kRecord;
    // The layer blocks start at 36 and are 8 bytes apart, with the segment count at offset 4 of
    // each. Set sends the counts although the total is marked red.
    sent[36 + 4] = 5;
    sent[44 + 4] = 5;
    sent[52 + 4] = 5;
    EXPECT_EQ(Seen(2), (std::vector<std::string> { SetOf(sent), HexOf(kGet) }));
}

TEST_F(D83Page, TransmissionModeRenamesTheInterleaveLengthsKeepingTheirCodes)
{
    Choose(m_page.cbInterLen[0], "8");
    // What is sent is the code and not the text: code 2 reads 8 in mode 1 and 2 in mode 3.
    // Changing the mode must therefore change the texts and keep the code, or the operator's
    // choice would silently become another one.
    EXPECT_EQ(m_page.cbInterLen[0]->currentData().toInt(), 2);
    Choose(m_page.cbchTransMode, "8k(mode 3)");
    EXPECT_EQ(m_page.cbInterLen[0]->currentText(), "2");
    EXPECT_EQ(m_page.cbInterLen[0]->currentData().toInt(), 2);
    // A layer without a choice must stay without one when its texts are replaced.
    EXPECT_EQ(m_page.cbInterLen[1]->currentIndex(), -1);
}

TEST_F(D83Page, NetworkModeEnablesTheLayerControlsOnlyOnTheOperatorsChoice)
{
    // Offset 3 is the network mode and 2 means SFN. Showing it from a read leaves the layer
    // controls enabled.
    GetRecord(Patched(kRecord, 3, Hex("02")));
    EXPECT_EQ(m_page.cbchNetMode->currentText(), "SFN");
    EXPECT_TRUE(m_page.cbSegNumber[0]->isEnabled());
    // SFN is already shown, so the index does not change here. The controls must follow the
    // operator's act of choosing, not a change of index.
    Choose(m_page.cbchNetMode, "SFN");
    const std::vector<QWidget*> followers { m_page.cbSegNumber[0], m_page.cbInterLen[2], m_page.chkchDeMuxEnable,
                                            m_page.GroupBox1, m_page.rgSiTableLayerSelect, m_page.btnParse,
                                            m_page.btn_tt_set, m_page.edtNewPid };
    for (QWidget* w : followers)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(m_page.TreeView1->isEnabled());
    Choose(m_page.cbchNetMode, "MFN TS");
    for (QWidget* w : followers)
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(D83Page, UnknownCodesGoBackAsRead)
{
    // Offset 30 is the guard interval and offset 38 the modulation of layer A. Codes 9 and 7 match
    // no list entry, so the lists show nothing and Set has to send the codes kept from the read.
    const Bytes odd = Patched(Patched(kRecord, 30, Hex("09")), 36 + 2, Hex("07"));
    GetRecord(odd);
    EXPECT_EQ(m_page.cbchGuardInter->currentIndex(), -1);
    EXPECT_EQ(m_page.cbCarriMod[0]->currentIndex(), -1);
    m_page.btnSetClick();
    EXPECT_EQ(Seen(2), (std::vector<std::string> { SetOf(odd), HexOf(kGet) }));
}

TEST_F(D83Page, ExitChecksHoldTheEditsToTheirLimits)
{
    // The checks cut digits rather than round them: 12.7 becomes 12 in the IF edit, which takes
    // whole numbers, and 3.27 becomes 3.2 in the RF edit, which keeps one decimal. Values out of
    // range go to the nearest limit, so 100 becomes 110 and 301 becomes 300. They need no earlier
    // read.
    const struct {
        QLineEdit* edit;
        const char* typed;
        const char* shown;
    } cases[] = { { m_page.edtnIFATT, "12.7", "12" }, { m_page.edtnIFATT, "40", "31" },
                  { m_page.edtchRFATT, "3.27", "3.2" }, { m_page.edtchRFATT, "17", "16" },
                  { m_page.edtnRFFreq, "100", "110" }, { m_page.edtnRFFreq, "474.5", "474.5" },
                  { m_page.edtnIFFreq, "301", "300" } };
    for (const auto& c : cases) {
        c.edit->setText(QString::fromLatin1(c.typed));
        LeaveEdit(c.edit);
        EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
}

TEST_F(D83Page, AttenuationButtonsStepCheckWriteAndReadBack)
{
    GetRecord(kRecord);
    // The attenuation is already at its limit of 16, so the step is held there, yet the record is
    // still written.
    m_page.spbtn_chRFATT->UpButton()->click();
    EXPECT_EQ(m_page.edtchRFATT->text(), "16");
    const auto seen = Seen(3);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], SetOf(kRecord));
    EXPECT_EQ(seen[1], HexOf(kGet));
    // Set reads back once by itself; the second Get comes on top of that when a step button is
    // used.
    EXPECT_EQ(seen[2], HexOf(kGet));
    m_dev.ClearReceived();
    m_page.sbtn_nIFFreq->DownButton()->click();
    EXPECT_EQ(m_page.edtnIFATT->text(), "30");
    // 30 dB is 300 tenths, or 0x012C, which goes out as 2C 01 at offset 72.
    EXPECT_EQ(Seen(3), (std::vector<std::string> { SetOf(Patched(kRecord, 72, Hex("2C 01"))), HexOf(kGet), HexOf(kGet) }));
}

TEST_F(D83Page, ProgramLayersAreShownAndWrittenPerProgram)
{
    // Layer codes are a numbered list of combinations and not a bit mask: 1, 2 and 3 are A, B and
    // C alone, 5 is A and C, 6 is B and C, 7 is all three and 0 is none.
    ServePrograms(3, 2, { Program(0x11, 2, 1, "One"), Program(0x22, 1, 5, "Two") });
    m_page.btnGetPrgInfClick();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(TopNodes(), (QStringList { "One->Layer A", "Two->Layer A,C" }));
    // The list answer named SI-table layer 3, which is the third button, index 2.
    EXPECT_EQ(m_page.rgSiTableLayerSelect->ItemIndex(), 2);
    const QTreeWidgetItem* two = m_page.TreeView1->topLevelItem(1);
    ASSERT_EQ(two->childCount(), 4);
    // The program number is shown in decimal, so 0x22 appears as 0034, while the PIDs are shown in
    // hexadecimal.
    EXPECT_EQ(two->child(0)->text(0), "PRGNUM:0034");
    EXPECT_EQ(two->child(1)->text(0), "PMTPID:0x0100");
    EXPECT_EQ(two->child(3)->child(0)->text(0), "Stream Type:VideoPid");
    EXPECT_EQ(two->child(3)->child(0)->child(0)->text(0), "Elem PID:0x0210");
    // With no row chosen yet, the boxes show the first program's layers.
    EXPECT_EQ(Boxes(), (std::vector<bool> { true, false, false }));

    m_page.TreeView1->setCurrentItem(m_page.TreeView1->topLevelItem(1));
    EXPECT_EQ(Boxes(), (std::vector<bool> { true, false, true }));
    m_dev.ClearReceived();
    // The program had A and C, so adding B gives code 7, sent after the slot number 1 in four
    // bytes, low byte first.
    m_page.chkbLayerB->click();
    // The layers are written, then the program list is read again.
    EXPECT_EQ(Seen(4), (std::vector<std::string> { "47 83 14 01 00 00 00 07", "47 83 11", "47 83 13 00 00 00 00",
                                                   "47 83 13 01 00 00 00" }));
    EXPECT_EQ(TopNodes(), (QStringList { "One->Layer A", "Two->Layer A,B,C" }));
    // Reading the list again must keep the second program current; otherwise the next box click
    // would write to a different program.
    EXPECT_EQ(m_page.TreeView1->currentItem(), m_page.TreeView1->topLevelItem(1));
    EXPECT_EQ(Boxes(), (std::vector<bool> { true, true, true }));
    EXPECT_TRUE(m_seams.messages.isEmpty());

    // All three boxes off: code 0.
    m_dev.ClearReceived();
    m_page.chkbLayerA->click();
    m_page.chkbLayerB->click();
    m_page.chkbLayerC->click();
    // Each box's write (B and C, C alone, none), then the program list read again.
    const std::vector<std::string> readBack { "47 83 11", "47 83 13 00 00 00 00", "47 83 13 01 00 00 00" };
    std::vector<std::string> expected;
    for (const char* write : { "47 83 14 01 00 00 00 06", "47 83 14 01 00 00 00 03", "47 83 14 01 00 00 00 00" }) {
        expected.push_back(write);
        expected.insert(expected.end(), readBack.begin(), readBack.end());
    }
    // Three clicks with four datagrams each: one write, one list request and one request for each
    // of the two programs.
    EXPECT_EQ(Seen(12), expected);
    EXPECT_EQ(TopNodes()[1], "Two->Layer NO");
}

TEST_F(D83Page, ProgramsThatDoNotComeAreListedButNeverWritten)
{
    // Five programs are announced and three answered, so slots 3 and 4 stay in the tree with an
    // empty name and no layer.
    ServePrograms(1, 5, { Program(1, 0, 1, "a"), Program(2, 0, 2, "b"), Program(3, 0, 3, "c") });
    m_page.btnGetPrgInfClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(TopNodes(), (QStringList { "a->Layer A", "b->Layer B", "c->Layer C", "->Layer NO", "->Layer NO" }));
    // Row 4 never came from the device. Its slot number is known, but a layer click on it must not
    // send anything.
    m_page.TreeView1->setCurrentItem(m_page.TreeView1->topLevelItem(4));
    m_dev.ClearReceived();
    m_page.chkbLayerA->click();
    EXPECT_TRUE(Silent());

    // A count beyond the 64 slots is refused whole: "Error", the tree as it was.
    m_dev.ClearRules();
    // The count 0x41 is 65, one above the limit.
    m_dev.OnPrefix(Hex("47 83 11"), Hex("47 83 11 01 41 00 00 00"));
    m_seams.messages.clear();
    m_page.btnGetPrgInfClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Error" });
    EXPECT_EQ(TopNodes().size(), 5);
}

TEST_F(D83Page, SiTableLayerGoesOutOnTheOperatorsChoiceOnly)
{
    m_dev.OnPrefix(Hex("47 83 12"), Hex("47 83 12"));
    // No read comes first: the button carries its whole value, so the fourth one sends layer 4.
    m_page.rgSiTableLayerSelect->Button(3)->click();
    EXPECT_EQ(Seen(), std::vector<std::string> { HexOf(Hex("47 83 12 04")) });
    EXPECT_TRUE(m_seams.messages.isEmpty());
    m_dev.ClearRules();
    // An answer with the wrong command byte counts as a failure, even though the device did reply.
    m_dev.OnPrefix(Hex("47 83 12"), Hex("47 83 13"));
    m_page.rgSiTableLayerSelect->Button(1)->click();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
}

// A program list that names an SI-table layer the group does not know shows none: the
// layer's write then has no layer to send, says which field wants one and sends nothing;
// a layer the operator chooses goes out.
TEST_F(D83Page, AnSiTableLayerTheGroupDoesNotShowIsNeverSent)
{
    ServePrograms(9, 1, { Program(0x11, 1, 1, "One") });
    m_dev.OnPrefix(Hex("47 83 12"), Hex("47 83 12"));
    m_page.btnGetPrgInfClick();
    ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    // Layer 9 has no button, so the group must show no choice rather than keep the one it had.
    ASSERT_EQ(m_page.rgSiTableLayerSelect->ItemIndex(), -1);
    m_dev.ClearReceived();
    // The handler is called directly because clicking a button would itself make a choice.
    m_page.rgSiTableLayerSelectClick();
    EXPECT_TRUE(Silent());
    EXPECT_EQ(m_seams.messages, QStringList { NoChoiceText("Si Table Layer Select") });

    m_seams.messages.clear();
    m_dev.ClearReceived();
    m_page.rgSiTableLayerSelect->Button(1)->click();
    EXPECT_EQ(Seen(), std::vector<std::string> { HexOf(Hex("47 83 12 02")) });
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
}

TEST_F(D83Page, PassListsAreReadEditedAndWrittenPerLayer)
{
    // After the layer come a four-byte count and then pairs of two-byte PIDs, low byte first: FF
    // 1F 11 00 is 1fff mapped to 0011.
    m_dev.OnPrefix(Hex("47 83 16 02"), Hex("47 83 16 02 02 00 00 00 00 01 00 02 FF 1F 11 00"));
    // Writes to each of the three layers are acknowledged, so a write to the wrong layer shows up
    // in the datagram compared and not as a missing answer.
    for (const char* write : { "47 83 17 01", "47 83 17 02", "47 83 17 03" })
        m_dev.OnPrefix(Hex(write), Hex(write));
    m_page.TabSet1->setCurrentIndex(1);
    m_page.btn_tt_getClick();
    EXPECT_EQ(Rows(), (QStringList { "0100->0200", "1fff->0011" }));

    // The texts are hexadecimal and stay in the row as typed. The write converts them, so 20 goes
    // out as 20 00, and the count becomes 3.
    m_page.edtOldPid->setText("1ff");
    m_page.edtNewPid->setText("20");
    m_page.btnAdd->click();
    EXPECT_EQ(Rows().back(), "1ff->20");
    m_dev.ClearReceived();
    m_page.btn_tt_set->click();
    EXPECT_EQ(Seen(), std::vector<std::string> {
                           HexOf(Hex("47 83 17 02 03 00 00 00 00 01 00 02 FF 1F 11 00 FF 01 20 00")) });
    EXPECT_TRUE(m_seams.messages.isEmpty());

    // A text that is no number is refused when added, and nothing else changes.
    m_page.edtOldPid->setText("xyz");
    m_page.btnAdd->click();
    EXPECT_EQ(m_seams.messages.size(), 1);
    EXPECT_EQ(Rows().size(), 3);
}

TEST_F(D83Page, AListNotReadFromItsLayerIsNeverWritten)
{
    m_dev.OnPrefix(Hex("47 83 16 01"), Hex("47 83 16 01 01 00 00 00 00 01 00 02"));
    // Layer 2 claims five pairs and sends one, while layer 1 is consistent.
    m_dev.OnPrefix(Hex("47 83 16 02"), Hex("47 83 16 02 05 00 00 00 00 01 00 02"));
    for (const char* write : { "47 83 17 01", "47 83 17 02", "47 83 17 03" })
        m_dev.OnPrefix(Hex(write), Hex(write));
    m_page.btn_tt_getClick();
    ASSERT_EQ(Rows().size(), 1);
    m_dev.ClearReceived();
    // The tab strip moves: the list empties without a read and cannot clear layer B.
    m_page.TabSet1->setCurrentIndex(1);
    EXPECT_TRUE(Rows().isEmpty());
    EXPECT_TRUE(Silent());
    // An empty list would be a valid write that clears the layer, so an empty table alone is not
    // enough: the list must have been read from the layer now selected.
    m_page.btn_tt_set->click();
    EXPECT_EQ(m_seams.messages, QStringList { "Read the device first." });
    // A read whose count claims more pairs than came fails, and leaves nothing to write.
    m_page.btn_tt_getClick();
    EXPECT_EQ(m_seams.messages.size(), 2);
    EXPECT_TRUE(Rows().isEmpty());
    m_dev.ClearReceived();
    // The failed read must not count as a read of this layer, so Set is refused again.
    m_page.btn_tt_set->click();
    EXPECT_EQ(m_seams.messages.size(), 3);
    EXPECT_TRUE(Silent());
}

// A program's slot and a layer's pass list belong to the device whose lists the page read:
// with another device shown, neither goes out (the operator clicks, nothing is read in
// between), and after that device's own read they do.
TEST_F(D83Page, LayersAndPassListsGoOnlyToTheDeviceTheyWereReadFrom)
{
    // Taken before any read, this is the look the page must return to each time it is given
    // another address.
    const std::map<std::string, std::string> notRead = pagelook::ShownValues(&m_page);
    ServePrograms(1, 2, { Program(0x11, 1, 1, "One"), Program(0x22, 1, 2, "Two") });
    m_dev.OnPrefix(Hex("47 83 16 01"), Hex("47 83 16 01 01 00 00 00 00 01 00 02"));
    GetRecord(kRecord);
    m_page.btnGetPrgInfClick();
    m_page.btn_tt_getClick();
    ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    ASSERT_EQ(Rows(), QStringList { "0100->0200" });

    FakeDevice other;
    // The second device would acknowledge both writes, so a write sent there by mistake would
    // succeed without a message and is caught by the silence check below.
    for (const char* write : { "47 83 14", "47 83 17 01" })
        other.OnPrefix(Hex(write), Hex(write));
    m_page.SetAddress("127.0.0.1", other.Port());
    pagelook::ExpectShows(&m_page, notRead);
    m_owner.resize(1200, 900);
    m_page.resize(1200, 900);
    // The clicks below are made in a shown window with the right tab in front, as the operator
    // would reach the controls.
    m_owner.show();
    m_page.PageControl1->setCurrentWidget(m_page.tabLayer);
    // Nothing of the first device's programs or pairs stays to be set on this one.
    EXPECT_EQ(m_page.TreeView1->topLevelItemCount(), 0);
    // With no program in the tree the box has nothing to write and gives no message, so the single
    // message expected below comes from the pass list.
    recordguard::ClickAndWait(m_page.chkbLayerB);
    m_page.PageControl1->setCurrentWidget(m_page.tabTransparentTransmit);
    EXPECT_TRUE(Rows().isEmpty());
    recordguard::ClickAndWait(m_page.btn_tt_set);
    EXPECT_TRUE(RecordPageFixture::Silent(other));
    EXPECT_EQ(m_seams.messages, QStringList { "Read the device first." });

    // Back at the device they came from, the page shows it as not read and writes
    // nothing its earlier showing read: not the record, not the pass list; after its own
    // reads, both go out.
    m_seams.messages.clear();
    m_page.SetAddress("127.0.0.1", m_dev.Port());
    devicemarker::Forget(m_dev);
    pagelook::ExpectShows(&m_page, notRead);
    EXPECT_EQ(m_page.edtnRFFreq->text(), "");
    EXPECT_EQ(m_page.TreeView1->topLevelItemCount(), 0);
    EXPECT_TRUE(Rows().isEmpty());
    // A row and a frequency are put in by hand, so the two refusals can only come from the missing
    // read and not from empty controls.
    m_page.lvTransparentTransmit->addTopLevelItem(new QTreeWidgetItem(QStringList { "0100", "0200" }));
    m_page.edtnRFFreq->setText("500");
    m_page.PageControl1->setCurrentWidget(m_page.tabTransparentTransmit);
    recordguard::ClickAndWait(m_page.btn_tt_set);
    m_page.PageControl1->setCurrentWidget(m_page.tabParams);
    recordguard::ClickAndWait(m_page.btnSet);
    EXPECT_EQ(m_seams.messages, (QStringList { "Read the device first.", "Read the device first." }));
    EXPECT_TRUE(Silent());
    m_seams.messages.clear();
    // The program list and the pass list are read here but the record is not: each write depends
    // on the read of its own data.
    m_page.btnGetPrgInfClick();
    m_page.btn_tt_getClick();
    ASSERT_EQ(Rows(), QStringList { "0100->0200" });
    m_dev.OnPrefix(Hex("47 83 17 01"), Hex("47 83 17 01"));
    m_dev.ClearReceived();
    m_page.PageControl1->setCurrentWidget(m_page.tabTransparentTransmit);
    recordguard::ClickAndWait(m_page.btn_tt_set);
    EXPECT_EQ(Seen(), std::vector<std::string> { HexOf(Hex("47 83 17 01 01 00 00 00 00 01 00 02")) });
    m_page.PageControl1->setCurrentWidget(m_page.tabLayer);
    m_dev.ClearReceived();
    // No row was chosen, so the click applies to the first program, slot 0. It had layer A, and
    // adding C gives code 5.
    recordguard::ClickAndWait(m_page.chkbLayerC);
    EXPECT_EQ(Seen(4), (std::vector<std::string> { "47 83 14 00 00 00 00 05", "47 83 11", "47 83 13 00 00 00 00",
                                                   "47 83 13 01 00 00 00" }));
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
}

TEST(D83Labels, EveryControlIsNamed)
{
    TfmD83 page;
    page.InitFrame();
    // The helper returns the controls that lack a name, so the failure output lists them.
    EXPECT_EQ(UnnamedControls(&page), QStringList());
}

TEST(D83Registration, TheRegistryBuildsThePageForType0x83)
{
    // The type must be registered before the lookup, or no entry would be found for it.
    RegisterD83Frame();
    const DevInfoEntry* entry = FindDevInfo(0x83);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Name, "ISDB");
    QWidget owner;
    TfmDev* page = entry->Factory(&owner);
    // The page is checked for its real class before its type is read; 0x83 is 131 in decimal.
    ASSERT_NE(qobject_cast<TfmD83*>(page), nullptr);
    EXPECT_EQ(page->GetDevType(), 131);
}

} // namespace

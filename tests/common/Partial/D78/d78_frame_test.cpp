#include "Partial/D78/D78Frame.h"

#include "DEVFRAME/DevRegistry.h"
#include "common/Partial/D78/PollWhileClicking.h"
#include "devsim/FakeDevice.h"
#include "devsim/Gate.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "support/FindByLabel.h"
#include "support/PostInput.h"
#include "support/RecordPageFixture.h"
#include "Progress/Progress.h"
#include "z/ctrls/ExtrScrollBar.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/StatusLamp.h"
#include "z/devnode.h"
#include "z/requests.h"
#include "z/uitext.h"
#include "support/PageInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::FakeDevice;
using devsim::Hex;

// As the record test: tuner DVB-S, SD, 5 programs, cards 1B 80 (UnSelect, A, B, none, B),
// counters 7 and 9, signal bytes 0.
const Bytes kRecord = Hex("C0 A8 01 0A EF 01 02 03 88 13 89 13 05 00 02 00 30 2F 00 00 EA D9 FF FF"
                          "6C 6B 00 00 C0 C2 04 00 02 A5 03 01 DB 1A 00 00 10 2E 0B 00 01 00 02 01"
                          "00 02 11 07 09 01 28 03 1B 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                          "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 D1 D2 D3 D4 00 00 E5 E6");

const Bytes kGet = Hex("47 78 11");
const Bytes kSetHeader = Hex("47 78 12");
const Bytes kList = Hex("47 78 13");
const Bytes kSearch = Hex("47 78 17");

Bytes Entry(const std::string& name, uint8_t scrambled)
{
    Bytes e = { 0x00, 0x01 };
    Bytes padded(name.begin(), name.end());
    padded.resize(32, 0);
    e.insert(e.end(), padded.begin(), padded.end());
    e.push_back(scrambled);
    e.insert(e.end(), { 0, 0, 0 });
    return e;
}

// n programs "P1".."Pn", the odd ones scrambled.
Bytes ListData(int n)
{
    Bytes data;
    for (int i = 1; i <= n; ++i) {
        const Bytes e = Entry("P" + std::to_string(i), i % 2);
        data.insert(data.end(), e.begin(), e.end());
    }
    return data;
}

// What the page's own port answers: the record and the status in turn to Get, the program
// list, and the search states one after the other. It outlives the fixture's devices, whose
// rules read it.
struct D78PortAnswers {
    std::mutex m_mutex;
    Bytes m_record = kRecord;
    Bytes m_status;
    Bytes m_listData = ListData(5);
    bool m_listSilent = false;
    int m_reads = 0;
    std::deque<Bytes> m_states;
    int m_stateDelayMs = 0;
};

// The page's own port answers Get, status, list and search state; the tree's selected
// device takes the Set.
class D78Page : public D78PortAnswers, public RecordPageFixture<TfmD78> {
protected:
    D78Page()
        : RecordPageFixture({ .get = kGet, .setHeader = kSetHeader, .selectedType = kD78Type, .selectedRecord = Bytes(96, 0) })
    {
        m_pageDev.OnPrefix(kGet, [this](const devsim::Datagram&) {
            std::lock_guard<std::mutex> lock(m_mutex);
            const Bytes& reply = m_reads++ % 2 == 0 || m_status.empty() ? m_record : m_status;
            return std::vector<devsim::Reply> { devsim::Reply(Concat({ kGet, reply })) };
        });
        m_pageDev.OnPrefix(kList, [this](const devsim::Datagram&) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_listSilent)
                return std::vector<devsim::Reply> {};
            return devsim::SegmentedReplies(kList, m_listData);
        });
        m_pageDev.OnPrefix(kSearch, [this](const devsim::Datagram&) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_states.empty())
                return std::vector<devsim::Reply> {};
            const Bytes state = m_states.front();
            if (m_states.size() > 1)
                m_states.pop_front();
            return std::vector<devsim::Reply> { devsim::Reply(Concat({ kSearch, state }), {}, false, m_stateDelayMs) };
        });
        Activate();
        m_page.SearchPollMs = 1;
        m_page.SearchFoundPauseMs = 1;
    }

    void Answer(const Bytes& record, const Bytes& status, const Bytes& list, bool listSilent = false)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_record = record;
        m_status = status;
        m_listData = list;
        m_listSilent = listSilent;
        m_reads = 0;
    }
    void States(std::initializer_list<const char*> states)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_states.clear();
        for (const char* s : states)
            m_states.push_back(Hex(s));
    }
    void Get()
    {
        m_page.btnGetClick();
        devicemarker::WaitUntilAnswered(m_pageDev);
        m_pageDev.ClearReceived();
    }
    // Everything the page sent the selected device (its Sets) and its own port: what they
    // received before a marker sent now.
    std::vector<std::string> Sets() const
    {
        return devsim::SeenHex(m_selectedDev, 0);
    }
    std::vector<std::string> PageRequests() const
    {
        return devsim::SeenHex(m_pageDev, 0);
    }
    // How many of the requests the page's own port received are `request`.
    size_t PageRequestsOf(const Bytes& request) const
    {
        const std::vector<std::string> all = PageRequests();
        return size_t(std::count(all.begin(), all.end(), devsim::ToHex(request)));
    }
    void Click(int row, int column) { m_page.DrawGrid1->setCurrentCell(row, column); }
    // One tick of the status poll, and the window runs until its result was applied.
    void Poll()
    {
        m_page.MonitorTick();
        ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(&m_page); }));
    }
    void Wheel(bool down)
    {
        QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_page.DrawGrid1->viewport(), &wheel);
    }
};

TEST_F(D78Page, GetShowsTheRecordTheStatusAndTheProgramList)
{
    // The status reply tells a DVB-C tuner, HD hardware, 7 programs and the signal.
    const Bytes status = Patched(Patched(Patched(kRecord, 12, Hex("07 00")), 48, Hex("01 00 61")), 92, Hex("4B 3C"));
    Answer(kRecord, status, ListData(5));
    m_page.btnGetClick();
    EXPECT_TRUE(m_seams.messages.isEmpty());
    EXPECT_EQ(PageRequests(), (std::vector<std::string> { "47 78 11", "47 78 11", "47 78 13" }));
    EXPECT_EQ(devicemarker::CountBeforeMarker(m_selectedDev), 0u);

    const std::pair<QLineEdit*, const char*> edits[] = {
        { m_page.edtsrc_port, "5000" }, { m_page.edtdest_port, "5001" }, { m_page.edtdvbsSatFreq, "12080" },
        { m_page.edtdvbsLNBFreq, "-9750" }, { m_page.edtdvbsSymbolRate, "27500" }, { m_page.edtdvbcFreq, "312000" },
        { m_page.edtdvbcSymbolRate, "6875" }, { m_page.edtdvbtFreq, "732.688" },
        { m_page.edttunerType, "DVB-C" }, { m_page.edthardwareType, "HD" }, { m_page.edtprg_cnt, "7" } };
    for (const auto& [edit, text] : edits)
        EXPECT_EQ(edit->text(), text) << edit->objectName().toStdString();
    const std::pair<QComboBox*, const char*> lists[] = {
        { m_page.cbav_seq, "2" }, { m_page.cbdvbcConstellation, "64 QAM" }, { m_page.cbresolution, "576P" },
        { m_page.cbdvbsVolLNB, "Horizontal(18V)" }, { m_page.cbdvbs22KHz, "OFF" }, { m_page.cbdvbtBandwidth, "8M" },
        { m_page.cbdvbtTransMode, "8K" }, { m_page.cbsrc_interface, "Tuner(ASI)" }, { m_page.cbaudioSelect, "3" } };
    for (const auto& [list, text] : lists)
        EXPECT_EQ(list->currentText(), text) << list->objectName().toStdString();
    EXPECT_EQ(m_page.edtsrc_ip->GetIP(), 0xC0A8010Au);
    EXPECT_EQ(m_page.edtdest_ip->GetIP(), 0xEF010203u);
    EXPECT_TRUE(m_page.chkenableIPOutput->isChecked());
    EXPECT_TRUE(m_page.edtdest_port->isEnabled());
    EXPECT_TRUE(m_page.chksubtitleEnable->isChecked());
    // SD in the record: the volume range is 0..64 before 40 is shown.
    EXPECT_EQ(m_page.scbvolume->GetMax(), 64);
    EXPECT_EQ(m_page.scbvolume->GetPosition(), 40);
    EXPECT_EQ(m_page.ggeSignalStrenth->value(), 75);
    EXPECT_EQ(m_page.ggeSignalQuality->value(), 60);
    // The tuner of the status read decides, not byte 48 of the record.
    EXPECT_TRUE(m_page.edtdvbcFreq->isEnabled());
    EXPECT_FALSE(m_page.edtdvbsSatFreq->isEnabled());
    EXPECT_FALSE(m_page.edtdvbtFreq->isEnabled());

    QTableWidget* grid = m_page.DrawGrid1;
    ASSERT_EQ(grid->rowCount(), 6);
    EXPECT_EQ(grid->item(0, 3)->text(), "UnSelect");
    EXPECT_EQ(grid->item(5, 0)->text(), "5");
    EXPECT_EQ(grid->item(1, 1)->text(), "Yes");
    EXPECT_EQ(grid->item(2, 1)->text(), "No");
    EXPECT_EQ(grid->item(3, 2)->text(), "P3");
    EXPECT_EQ(grid->columnWidth(2), 200);
    const D78CardCode cards[] = { kD78UnSelect, kD78CardA, kD78CardB, kD78NoCard, kD78CardB };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(m_page.CardOf(i), cards[i]) << i;
}

TEST_F(D78Page, AnUnchangedSetWritesTheRecordReadThenReadsAgain)
{
    Get();
    m_page.btnSetClick();
    EXPECT_EQ(Sets(), std::vector<std::string> { SetOf(kRecord) });
    EXPECT_EQ(PageRequests(), (std::vector<std::string> { "47 78 11", "47 78 11", "47 78 13" }));
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

// The record carries bytes no control shows (counters, the card selection): before a Get
// of the decoder shown, Set, Reset and Search send nothing and say so once each; a record
// read from one decoder does not go to another whose own read failed.
TEST_F(D78Page, WritesSendOnlyARecordReadFromTheDecoderShown)
{
    for (QPushButton* button : { m_page.btnSet, m_page.btnreset, m_page.btnsearch }) {
        SCOPED_TRACE(button->objectName().toStdString());
        m_seams.messages.clear();
        button->click();
        EXPECT_EQ(m_seams.messages, QStringList { ReadTheDeviceFirstText() });
        EXPECT_TRUE(Silent(m_selectedDev));
        EXPECT_TRUE(Silent(m_pageDev));
    }

    m_seams.messages.clear();
    Get();
    FakeDevice other("127.0.0.2");
    m_selected.Select(kD78Type, "127.0.0.2", other.Port());
    m_page.SetAddress("127.0.0.2", other.Port());
    m_page.btnGetClick();  // silent: the page keeps the first decoder's record
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    devicemarker::WaitUntilAnswered(other);
    other.ClearReceived();
    m_seams.messages.clear();
    m_page.btnSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { ReadTheDeviceFirstText() });
    EXPECT_TRUE(Silent(other));
    EXPECT_TRUE(Silent(m_selectedDev));
}

// Back on the decoder after another, before its own read comes again, the page shows it
// as never read (no program, no card chosen) and Set, Reset and Search send nothing to it
// and say why.
TEST_F(D78Page, BackOnTheDecoderAfterAnotherItsEarlierReadIsGone)
{
    Get();
    ASSERT_EQ(m_page.ProgramCount(), 5);
    ASSERT_EQ(m_page.CardOf(1), kD78CardA);
    FakeDevice other("127.0.0.2");
    m_page.SetAddress("127.0.0.2", other.Port());
    m_page.SetAddress("127.0.0.1", m_pageDev.Port());
    EXPECT_EQ(m_page.ProgramCount(), 0);
    EXPECT_EQ(m_page.CardOf(1), kD78NoCard);
    EXPECT_EQ(m_page.DrawGrid1->rowCount(), 2);
    for (QPushButton* button : { m_page.btnSet, m_page.btnreset, m_page.btnsearch }) {
        SCOPED_TRACE(button->objectName().toStdString());
        m_seams.messages.clear();
        button->click();
        EXPECT_EQ(m_seams.messages, QStringList { ReadTheDeviceFirstText() });
        EXPECT_TRUE(Silent(m_selectedDev));
        EXPECT_TRUE(Silent(m_pageDev));
        EXPECT_TRUE(Silent(other));
    }
}

// An address left empty or half typed is no address: Set sends nothing and the operator
// reads the field's own error, never 0.0.0.0 in its place.
TEST_F(D78Page, AnEmptyOrHalfTypedAddressSendsNothingAndSaysWhich)
{
    Get();
    const struct {
        const char* what;
        TIPEdit* edit;
        int emptied;   // fields emptied, from the last
    } cases[] = {
        { "input address empty", m_page.edtsrc_ip, 4 },
        { "output address half typed", m_page.edtdest_ip, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t before = c.edit->GetIP();
        for (int f = 4 - c.emptied; f < 4; ++f)
            c.edit->FieldEdit(f)->clear();
        const QString error = c.edit->NotWholeText();
        m_seams.messages.clear();
        m_page.btnSetClick();
        EXPECT_EQ(m_seams.messages, QStringList { error });
        EXPECT_TRUE(Silent(m_selectedDev));
        EXPECT_TRUE(Silent(m_pageDev));
        c.edit->SetIP(0);
        c.edit->SetIP(before);
    }
    m_seams.messages.clear();
    m_page.btnSetClick();
    EXPECT_EQ(Sets(), std::vector<std::string> { SetOf(kRecord) });
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
}

TEST_F(D78Page, CodesAndFlagsTheListsDoNotKnowGoBackUnchanged)
{
    // Constellation 9, resolution 7, output byte 2, subtitles 5, volume 20, audio 40,
    // program 0, interface 1, tuner 3 (DVB-T set), hardware 5 (the volume range stays).
    const Bytes odd = Patched(Patched(Patched(Patched(Patched(kRecord, 32, Hex("09")), 34, Hex("07 02")),
                                              53, Hex("05 14 28")), 14, Hex("00 00")),
                              48, Hex("03 01 05"));
    Answer(odd, {}, ListData(5));
    Get();
    EXPECT_FALSE(m_page.chkenableIPOutput->isChecked());
    EXPECT_FALSE(m_page.edtdest_port->isEnabled());
    EXPECT_EQ(m_page.cbdvbcConstellation->currentIndex(), -1);
    EXPECT_TRUE(m_page.edtdvbtFreq->isEnabled());
    EXPECT_FALSE(m_page.edtdvbcFreq->isEnabled());
    m_page.btnSetClick();
    EXPECT_EQ(Sets(), std::vector<std::string> { SetOf(odd) });

    // The operator's choices replace them.
    m_selectedDev.ClearReceived();
    m_page.chkenableIPOutput->click();
    EXPECT_TRUE(m_page.edtdest_port->isEnabled());
    m_page.chksubtitleEnable->click();
    m_page.btnSetClick();
    EXPECT_EQ(Sets(), std::vector<std::string> { SetOf(Patched(Patched(odd, 35, Hex("01")), 53, Hex("01"))) });
}

TEST_F(D78Page, TheOperatorsCardChoicesTravelInTheBlock)
{
    Get();
    Click(2, 5);  // program 2: CARD A -> CARD B
    Click(3, 3);  // program 3: CARD B -> UnSelect
    EXPECT_EQ(m_page.CardOf(1), kD78CardB);
    EXPECT_EQ(m_page.CardOf(2), kD78UnSelect);
    // Program 4 had no card: it goes back so.
    m_page.btnSetClick();
    EXPECT_EQ(Sets(), std::vector<std::string> { SetOf(Patched(kRecord, 56, Hex("23 80"))) });
}

TEST_F(D78Page, TheWheelMovesThroughTheProgramsWithoutChoosing)
{
    Get();
    Click(4, 4);  // program 4: CARD A
    Wheel(true);
    EXPECT_EQ(m_page.DrawGrid1->currentRow(), 5);
    EXPECT_EQ(m_page.CardOf(4), kD78CardB);
    Wheel(false);
    Wheel(false);
    EXPECT_EQ(m_page.DrawGrid1->currentRow(), 3);
    EXPECT_EQ(m_page.CardOf(2), kD78CardB);
    EXPECT_EQ(m_page.CardOf(3), kD78CardA);

    // On the last row the wheel goes nowhere and the next real click still counts.
    Click(5, 3);
    Wheel(true);
    EXPECT_EQ(m_page.DrawGrid1->currentRow(), 5);
    Click(5, 4);
    EXPECT_EQ(m_page.CardOf(4), kD78CardA);
}

TEST_F(D78Page, TheListLengthGivesWholeProgramsAndAFailedReadKeepsTheBlock)
{
    // 3 + 5 x 38 = 193 bytes, and 195: five programs either way.
    for (const size_t extra : { 0u, 2u }) {
        Bytes data = ListData(5);
        data.resize(data.size() + extra, 0x77);
        Answer(kRecord, {}, data);
        Get();
        EXPECT_EQ(m_page.ProgramCount(), 5) << extra;
        EXPECT_EQ(m_page.DrawGrid1->rowCount(), 6) << extra;
    }

    struct Case {
        const char* name;
        Bytes list;
        bool silent;
    } const cases[] = {
        { "no reply", {}, true },
        { "257 programs", ListData(257), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The next Get brings another block; its list read fails.
        const Bytes record = Patched(kRecord, 56, Hex("E4 01"));
        Answer(record, {}, c.list, c.silent);
        Get();
        EXPECT_EQ(m_page.ProgramCount(), 0);
        EXPECT_EQ(m_page.DrawGrid1->rowCount(), 6);
        EXPECT_EQ(m_page.DrawGrid1->item(5, 2)->text(), "P5");
        // A click on the grid still shown changes nothing that travels.
        Click(1, 5);
        m_selectedDev.ClearReceived();
        m_page.btnSetClick();
        EXPECT_EQ(Sets(), std::vector<std::string> { SetOf(record) });
        EXPECT_TRUE(m_seams.messages.isEmpty());
        Answer(kRecord, {}, ListData(5));
        Get();
    }
}

TEST_F(D78Page, ResetAndSearchRaiseTheirCounterOnlyInWhatIsSent)
{
    Answer(Patched(kRecord, 51, Hex("FF")), {}, ListData(5));
    Get();
    m_page.edtdvbsSatFreq->setText("12,5");
    m_page.btnresetClick();
    EXPECT_EQ(m_seams.messages, QStringList { "'12,5' is not a valid integer value" });
    EXPECT_EQ(devicemarker::CountBeforeMarker(m_selectedDev), 0u);

    // Fixed, the reset sends the counter read plus one, wrapping to 0.
    m_seams.messages.clear();
    m_page.edtdvbsSatFreq->setText("12080");
    Answer(kRecord, {}, ListData(5));
    m_page.btnresetClick();
    EXPECT_EQ(Sets(), std::vector<std::string> { SetOf(Patched(kRecord, 51, Hex("00"))) });
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(D78Page, ASetTheDeviceDoesNotTakeIsOneMessageAndNoRead)
{
    Get();
    m_selectedDev.ClearRules();
    m_page.btnSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(devicemarker::CountBeforeMarker(m_pageDev), 0u);
}

TEST_F(D78Page, SaveAsksTheDeviceToStoreItsSettings)
{
    m_pageDev.OnPrefix(Hex("47 09"), Hex("47 09"));
    m_page.btnSave->click();
    EXPECT_EQ(PageRequests(), std::vector<std::string> { "47 09" });
    EXPECT_TRUE(m_seams.messages.isEmpty());
    EXPECT_EQ(devicemarker::CountBeforeMarker(m_selectedDev), 0u);
}

TEST_F(D78Page, AFailedGetShowsOneMessageAndChangesNothing)
{
    Get();
    m_page.edtdvbcFreq->setText("500000");
    Answer(Bytes(95, 0x11), {}, ListData(2));
    m_page.btnGetClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(m_page.edtdvbcFreq->text(), "500000");
    EXPECT_EQ(m_page.ProgramCount(), 5);
    EXPECT_EQ(PageRequests(), std::vector<std::string> { "47 78 11" });  // neither status nor list is read
}

// A device that falls silent after the record is not asked for its program list: Get
// shows the record and the grid keeps what it showed.
TEST_F(D78Page, GetStopsWhereTheDeviceFallsSilent)
{
    Get();
    const int rows = m_page.DrawGrid1->rowCount();
    auto answered = std::make_shared<std::atomic<int>>(0);
    m_pageDev.ClearRules();
    m_pageDev.OnPrefix(kGet, [answered](const devsim::Datagram&) {
        if (answered->fetch_add(1) > 0)
            return std::vector<devsim::Reply> {};
        return std::vector<devsim::Reply> { devsim::Reply(Concat({ kGet, kRecord })) };
    });
    m_pageDev.OnPrefix(kList, [](const devsim::Datagram&) { return devsim::SegmentedReplies(kList, ListData(2)); });
    m_page.btnGetClick();
    EXPECT_EQ(PageRequests(), (std::vector<std::string> { "47 78 11", "47 78 11" }));
    EXPECT_EQ(m_page.DrawGrid1->rowCount(), rows);
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    m_pageDev.ClearRules();
}

// The hardware type, tuner type and program count travel in the record from their lists.
// A Get whose status read fails (answered short, or not at all) shows them from the record
// it did read, never the first item a list was made with, and Set writes them back as read.
TEST_F(D78Page, ReportedCodesWithoutTheStatusAreTheRecordsOwn)
{
    const struct {
        const char* name;
        bool silent;
    } cases[] = { { "status answered short", false }, { "status not answered", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A page never read, made as the window makes it: its lists filled, then the device.
        TfmD78 page;
        page.SetAddress("127.0.0.1", 0);
        page.InitFrame();
        page.SetAddress("127.0.0.1", m_pageDev.Port());
        ASSERT_EQ(page.cbprg_cnt->currentText(), "0");
        auto asked = std::make_shared<std::atomic<int>>(0);
        m_pageDev.ClearRules();
        m_pageDev.OnPrefix(kGet, [asked, silent = c.silent](const devsim::Datagram&) {
            if (asked->fetch_add(1) == 0)
                return std::vector<devsim::Reply> { devsim::Reply(Concat({ kGet, kRecord })) };
            if (silent)
                return std::vector<devsim::Reply> {};
            return std::vector<devsim::Reply> { devsim::Reply(Concat({ kGet, Hex("01 02") })) };
        });
        m_pageDev.OnPrefix(kList, [](const devsim::Datagram&) { return devsim::SegmentedReplies(kList, ListData(5)); });
        page.btnGetClick();
        EXPECT_EQ(page.edttunerType->text(), "DVB-S/S2");
        EXPECT_EQ(page.edtprg_cnt->text(), "5");
        devicemarker::WaitUntilAnswered(m_pageDev);
        m_selectedDev.ClearReceived();
        page.btnSetClick();
        EXPECT_EQ(Sets(), std::vector<std::string> { SetOf(kRecord) });
        devicemarker::WaitUntilAnswered(m_pageDev);
        m_pageDev.ClearRules();
    }
}

TEST_F(D78Page, TheStatusPollShowsTheSignalButLeavesTheShownTexts)
{
    Get();
    Answer(kRecord, {}, ListData(5));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_record = Patched(Patched(kRecord, 48, Hex("02 00 61")), 92, Hex("11 22"));
    }
    Poll();
    EXPECT_EQ(m_page.ggeSignalStrenth->value(), 0x11);
    EXPECT_EQ(m_page.ggeSignalQuality->value(), 0x22);
    EXPECT_EQ(m_page.cbtunerType->currentText(), "DVB-T");
    EXPECT_EQ(m_page.edttunerType->text(), "DVB-S/S2");
    EXPECT_TRUE(m_page.edtdvbsSatFreq->isEnabled());

    m_pageDev.ClearRules();
    Poll();
    EXPECT_EQ(m_page.ggeSignalStrenth->value(), 0x11);
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

// Tells the device's thread whether the page is busy with an operator call: the page is
// disabled before the call's first request leaves, and a poll never disables it.
class BusyWatch : public QObject {
public:
    std::atomic<bool> busy { false };
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange)
            busy = !static_cast<QWidget*>(watched)->isEnabled();
        return false;
    }
};

// The status poll meets a silent device while every Get the operator clicks is taken and
// answered; the poll never disables the page.
TEST_F(D78Page, GetIsTakenWhileTheStatusPollWaitsForASilentDevice)
{
    // The device may still be asked (by a poll) after the test's end: its rule holds the
    // watch it reads.
    const auto watch = std::make_shared<BusyWatch>();
    m_page.installEventFilter(watch.get());
    m_pageDev.ClearRules();
    m_pageDev.OnPrefix(kGet, [watch](const devsim::Datagram&) {
        if (!watch->busy)
            return std::vector<devsim::Reply> {};
        return std::vector<devsim::Reply> { devsim::Reply(Concat({ kGet, kRecord })) };
    });
    m_pageDev.OnPrefix(kList, [](const devsim::Datagram&) { return devsim::SegmentedReplies(kList, ListData(5)); });
    const ClicksWhilePolling r = ClickWhilePolling(
        &m_page, m_page.btnGet, [this] { m_page.MonitorTick(); return DevicePollInFlight(&m_page); },
        [this] { return devsim::Sent(m_pageDev, kGet).size(); },
        [this] { return devsim::Sent(m_pageDev, kList).size(); });
    EXPECT_EQ(r.taken, 20);
    EXPECT_EQ(r.disabledByPoll, 0);
    EXPECT_EQ(PageRequestsOf(kList), 20u) << "one Get per click";
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    JoinDevicePolls();
    m_page.removeEventFilter(watch.get());
    m_pageDev.ClearRules();
}

// A status that comes after the page was given another device is not shown.
TEST_F(D78Page, AStatusThatComesAfterTheAddressChangedIsNotShown)
{
    Get();
    const auto held = std::make_shared<HeldAnswer>();
    m_pageDev.ClearRules();
    m_pageDev.OnPrefix(kGet, [held](const devsim::Datagram&) {
        held->WaitIfFirst();
        return std::vector<devsim::Reply> { devsim::Reply(Concat({ kGet, Patched(kRecord, 92, Hex("11 22")) })) };
    });
    const int strength = m_page.ggeSignalStrenth->value();
    m_page.MonitorTick();
    ASSERT_TRUE(RunUntil([held] { return held->asked.load(); }));
    m_page.SetAddress("127.0.0.2", m_pageDev.Port());
    held->gate.open = true;
    // The held status has left the device once the marker sent after it has arrived; a poll
    // that still stood would take it, and stands until it is shown.
    devicemarker::WaitUntilAnswered(m_pageDev);
    ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(&m_page); }));
    EXPECT_EQ(m_page.ggeSignalStrenth->value(), strength);
    JoinDevicePolls();
    // The status itself would have shown, and differs from what was shown.
    m_page.SetAddress("127.0.0.1", m_pageDev.Port());
    Poll();
    EXPECT_EQ(m_page.ggeSignalStrenth->value(), 0x11);
    EXPECT_NE(strength, 0x11);
    m_pageDev.ClearRules();
}

// Escape while the search waits for its next state ends the search at once: no box, and
// the state the search waited to ask for is never asked.
TEST_F(D78Page, EscapeEndsTheSearchWithoutABoxAndAsksNothingMore)
{
    Get();
    m_owner.show();
    TfrmProgress dialog;
    frmProgress = &dialog;
    m_page.SearchPollMs = 600000;   // the pause before each state read: only Escape ends it
    m_page.SearchLimitMs = 600000;
    States({ "01 00 00 00 00" });
    bool posted = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!posted && dialog.isVisible() && DeviceCallInFlight(&m_page)) {
            posted = true;
            PostKey(&m_page, Qt::Key_Escape);
        }
    });
    watch.start(1);
    m_page.btnsearchClick();
    watch.stop();
    frmProgress = nullptr;
    QCoreApplication::processEvents();

    EXPECT_TRUE(posted);
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_TRUE(m_page.btnsearch->isEnabled());
    EXPECT_TRUE(m_page.shpLine->isHidden());
    // Whatever the page sent has reached the device before the marker sent now.
    devicemarker::ReceivedBeforeMarker(m_pageDev, [](const auto& arrived) { return RunUntil(arrived); });
    EXPECT_TRUE(devsim::Sent(m_pageDev, kSearch).empty());
}

TEST_F(D78Page, SearchFollowsTheDevicesStatesToItsEnd)
{
    struct Case {
        const char* name;
        std::initializer_list<const char*> states;
        QStringList messages;
        int strength;     // the gauge afterwards
        const char* count;
    } const cases[] = {
        { "found", { "01 00 10 11 00", "02 00 12 13 00", "03 00 30 31 0C" }, { "Total: 12 Program" }, 0x30, "12" },
        { "no program", { "01 00 10 11 00", "FE 00 20 21 00" }, { "no program!" }, 0x20, "0" },
        { "lock failed", { "FF 00 05 06 00" }, { "lock failed!" }, 5, "0" },
        { "done at once", { "04 00 44 45 03" }, {}, 0x44, "3" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Answer(kRecord, {}, ListData(5));
        Get();
        m_selectedDev.ClearReceived();
        m_seams.messages.clear();
        States(c.states);
        m_page.btnsearchClick();
        EXPECT_EQ(m_seams.messages, c.messages);
        EXPECT_EQ(Sets(), std::vector<std::string> { SetOf(Patched(kRecord, 52, Hex("0A"))) });
        // The last state ended the polls: as many as the device gave states.
        EXPECT_EQ(PageRequestsOf(kSearch), c.states.size());
        EXPECT_EQ(m_page.ggeSignalStrenth->value(), c.strength);
        EXPECT_EQ(m_page.cbprg_cnt->currentText(), c.count);
        EXPECT_TRUE(m_page.btnsearch->isEnabled());
        EXPECT_TRUE(m_page.shpLine->isHidden());
        for (TYesNoShape* shape : m_page.shpSearchState)
            EXPECT_TRUE(shape->isHidden());
        m_pageDev.ClearReceived();
    }
}

TEST_F(D78Page, SearchRunsUnderTheProgressDialogWhileTheWindowKeepsRunning)
{
    Get();
    m_owner.show();
    TfrmProgress dialog;
    frmProgress = &dialog;
    m_stateDelayMs = 300;
    States({ "01 00 00 00 00", "03 00 00 00 02" });
    bool dialogShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { dialogShown = dialogShown || dialog.isVisible(); });
    watch.start(10);
    // During a wait the operator clicks Get: the click is refused.
    OtherWindowTicker ticker(&m_page, [this] { PostClick(m_page.btnGet); });
    m_page.btnsearchClick();
    ticker.Stop();
    watch.stop();
    frmProgress = nullptr;
    QCoreApplication::processEvents();

    EXPECT_GE(ticker.TicksWhileWaiting(), 1);
    EXPECT_TRUE(dialogShown);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(m_seams.messages, QStringList { "Total: 2 Program" });
    // Get's own reads (record, status, list) after the Set, then two polls: no more.
    EXPECT_EQ(PageRequests(),
              (std::vector<std::string> { "47 78 11", "47 78 11", "47 78 13", "47 78 17", "47 78 17" }));
}

TEST_F(D78Page, SearchEndsSilentlyOnAFailedReadOrAtItsTimeLimit)
{
    // The Get after the search's Set shows this signal; the failed state read keeps it.
    Answer(kRecord, Patched(kRecord, 92, Hex("2A 2B")), ListData(5));
    Get();
    States({});
    m_page.btnsearchClick();
    EXPECT_TRUE(m_seams.messages.isEmpty());
    EXPECT_EQ(PageRequestsOf(kSearch), 1u);
    EXPECT_EQ(m_page.ggeSignalStrenth->value(), 0x2A);

    // A device that keeps searching: polls until the clock passes the limit.
    m_pageDev.ClearReceived();
    int64_t now = 0;
    m_page.SearchClock = [&now] { return now += 4000; };
    States({ "01 00 00 00 00" });
    m_page.btnsearchClick();
    EXPECT_TRUE(m_seams.messages.isEmpty());
    EXPECT_EQ(PageRequestsOf(kSearch), 4u);
}

TEST_F(D78Page, HardwareTypeSetsTheVolumeRangeAndExitChecksHoldTheEdits)
{
    Answer(Patched(kRecord, 50, Hex("61")), {}, ListData(5));
    Get();
    EXPECT_EQ(m_page.scbvolume->GetMax(), 25);
    EXPECT_EQ(m_page.scbvolume->GetPosition(), 25);

    const std::pair<QLineEdit*, std::pair<const char*, const char*>> cases[] = {
        { m_page.edtdvbsSymbolRate, { "50000", "45000" } }, { m_page.edtdvbsSymbolRate, { "999", "1000" } },
        { m_page.edtdvbcFreq, { "900000", "860000" } }, { m_page.edtdvbcFreq, { "47000.5", "48000" } },
        { m_page.edtdvbcSymbolRate, { "6875.9", "6875" } }, { m_page.edtsrc_port, { "70000", "65535" } },
        { m_page.edtdest_port, { "80.9", "80" } } };
    for (const auto& [edit, typed] : cases) {
        edit->setText(typed.first);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &out);
        EXPECT_EQ(edit->text(), typed.second) << edit->objectName().toStdString();
    }
}

TEST(D78Registration, TheRegistryBuildsThePageForType0x78)
{
    SetLanguage(kLangEnglish);
    RegisterD78Frame();
    const DevInfoEntry* entry = FindDevInfo(0x78);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Name, QString::fromUtf8("高清H264解码器"));
    QWidget owner;
    TfmDev* page = entry->Factory(&owner);
    ASSERT_NE(qobject_cast<TfmD78*>(page), nullptr);
    EXPECT_EQ(page->GetDevType(), 120);
    page->InitFrame();
    EXPECT_EQ(UnnamedControls(page), QStringList());
    EXPECT_EQ(static_cast<TfmD78*>(page)->DrawGrid1->item(1, 0)->text(), "Prg1");
}

} // namespace

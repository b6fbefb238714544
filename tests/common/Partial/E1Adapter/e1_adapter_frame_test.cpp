#include "Partial/E1Adapter/E1AdapterFrame.h"

#include "common/Partial/D78/PollWhileClicking.h"
#include "devsim/FakeDevice.h"
#include "devsim/Gate.h"
#include "support/BadAnswers.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "support/FindByLabel.h"
#include "support/GivenUpWrites.h"
#include "z/ctrls/StatusLamp.h"
#include "z/devnode.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <atomic>

#include <memory>
#include <string>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::FakeDevice;
using devsim::Hex;

// What a box shows: checked, enabled.
struct Box {
    bool checked;
    bool enabled;
    friend bool operator==(const Box&, const Box&) = default;
};
using Group = std::vector<Box>;

Group StatesOf(const std::array<QCheckBox*, kE1Channels>& group)
{
    Group states;
    for (const QCheckBox* box : group)
        states.push_back({ box->isChecked(), box->isEnabled() });
    return states;
}

std::string GroupText(const Group& g)
{
    std::string s;
    for (const Box& b : g)
        s += std::string(b.checked ? "x" : "-") + (b.enabled ? "e " : "d ");
    return s;
}

// The page's own address points at one fake device, the tree's selected device at
// another: every exchange of this page goes to the selected port.
class E1Page : public ::testing::Test {
protected:
    E1Page()
    {
        SetLanguage(kLangEnglish);
        m_oldProvider = SetSelectedDeviceProvider(&m_selected);
        m_selected.Select(17, "127.0.0.1", m_selectedDev.Port());
        m_page.reset(static_cast<TfmE1Adapter*>(CreateE1AdapterFrame(&m_owner)));
        m_page->SetAddress("127.0.0.1", m_pageDev.Port());
        m_page->InitFrame();
    }
    ~E1Page() override
    {
        m_page.reset();
        SetSelectedDeviceProvider(m_oldProvider);
    }

    // Everything the selected device received before now, as hexadecimal texts.
    std::vector<std::string> Seen() { return devsim::HexTexts(devicemarker::ReceivedBeforeMarker(m_selectedDev)); }
    // Echoes every write header, so Set succeeds unless a test says otherwise.
    void AcceptWrites()
    {
        for (const char* header : { "47 50 00", "47 50 01" })
            m_selectedDev.OnPrefix(Hex(header), Hex(header));
    }
    // A Get the device answers: every channel on in one direction, the first two in the
    // other. What was received is forgotten.
    void ReadSwitches()
    {
        m_selectedDev.OnPrefix(Hex("47 50 02"), Hex("47 50 02 01 01 01 01"));
        m_selectedDev.OnPrefix(Hex("47 50 03"), Hex("47 50 03 01 01 00 00"));
        m_seams.messages.clear();
        m_page->btnGetClick();
        ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
        m_selectedDev.ClearReceived();
    }

    FakeDevice m_pageDev;
    FakeDevice m_selectedDev;
    FixedSelectedDevice m_selected;
    ISelectedDevice* m_oldProvider = nullptr;
    DialogSeams m_seams;
    QWidget m_owner;
    std::unique_ptr<TfmE1Adapter> m_page;
};

TEST_F(E1Page, CreatedWithClearChainedBoxesRedLampsAndNoTypeCode)
{
    EXPECT_EQ(m_page->GetDevType(), 0);
    const Group fresh { { false, true }, { false, false }, { false, false }, { false, false } };
    EXPECT_EQ(StatesOf(m_page->cbAsiToE1), fresh);
    EXPECT_EQ(StatesOf(m_page->cbE1ToAsi), fresh);
    EXPECT_EQ(m_page->cbAsiToE1[2]->text(), "Channel 3");
    EXPECT_EQ(m_page->cbE1ToAsi[0]->objectName(), "cbE1ToAsiCh1");
    EXPECT_EQ(m_page->gbE1ToAsi->title(), "E1 -> Asi  ");
    EXPECT_EQ(m_page->btnGet->text(), "Get");
    EXPECT_EQ(m_page->btnSet->text(), "Set");
    EXPECT_EQ(m_page->shpAsiLock->BrushColor(), QColor(Qt::red));
    for (TYesNoShape* lamp : m_page->shpE1Lock)
        EXPECT_EQ(lamp->BrushColor(), QColor(Qt::red));
    EXPECT_EQ(UnnamedControls(m_page.get()), QStringList());
}

TEST_F(E1Page, GetSetsTheBoxesInOrderRunningTheChain)
{
    struct Case {
        const char* name;
        const char* asiToE1Reply;
        const char* e1ToAsiReply;
        Group asiToE1;
        Group e1ToAsi;
    } const cases[] = {
        { "both directions", "47 50 02 01 01 00 00", "47 50 03 01 00 00 00",
          { { true, true }, { true, true }, { false, true }, { false, false } },
          { { true, true }, { false, true }, { false, false }, { false, false } } },
        // Channel 2 on behind a clear channel 1: checked but not enabled, channel 3 open.
        { "gap", "47 50 02 00 01 00 00", "47 50 03 00 00 00 00",
          { { false, true }, { true, false }, { false, true }, { false, false } },
          { { false, true }, { false, false }, { false, false }, { false, false } } },
        // Any byte that is not 0 is on; bytes behind the four switches are not read.
        { "all on", "47 50 02 01 FF 02 80 77", "47 50 03 05 01 01 01",
          { { true, true }, { true, true }, { true, true }, { true, true } },
          { { true, true }, { true, true }, { true, true }, { true, true } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_page.reset(static_cast<TfmE1Adapter*>(CreateE1AdapterFrame(&m_owner)));
        m_page->SetAddress("127.0.0.1", m_pageDev.Port());
        m_page->InitFrame();
        m_selectedDev.ClearRules();
        m_selectedDev.ClearReceived();
        m_selectedDev.OnPrefix(Hex("47 50 02"), Hex(c.asiToE1Reply));
        m_selectedDev.OnPrefix(Hex("47 50 03"), Hex(c.e1ToAsiReply));
        m_page->btnGetClick();
        EXPECT_TRUE(m_seams.messages.isEmpty());
        EXPECT_EQ(Seen(), (std::vector<std::string> { "47 50 02", "47 50 03" }));
        EXPECT_EQ(GroupText(StatesOf(m_page->cbAsiToE1)), GroupText(c.asiToE1));
        EXPECT_EQ(GroupText(StatesOf(m_page->cbE1ToAsi)), GroupText(c.e1ToAsi));
    }
    EXPECT_TRUE(devicemarker::NothingReached(m_pageDev));
}

TEST_F(E1Page, SetRightAfterGetSendsWhatTheBoxesShow)
{
    m_selectedDev.OnPrefix(Hex("47 50 02"), Hex("47 50 02 01 01 00 00"));
    m_selectedDev.OnPrefix(Hex("47 50 03"), Hex("47 50 03 01 00 00 00"));
    AcceptWrites();
    m_page->btnGetClick();
    ASSERT_EQ(Seen(), (std::vector<std::string> { "47 50 02", "47 50 03" }));
    m_selectedDev.ClearReceived();
    m_page->btnSetClick();
    EXPECT_EQ(Seen(), (std::vector<std::string> { "47 50 00 01 01 00 00", "47 50 01 01 00 00 00" }));
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(E1Page, TheOperatorsChannelsGoOutAndClearingOneClearsTheRest)
{
    AcceptWrites();
    for (int i = 0; i < 4; ++i)
        m_page->cbAsiToE1[size_t(i)]->click();
    // The other direction's first channel given as off: on and off again.
    m_page->cbE1ToAsi[0]->click();
    m_page->cbE1ToAsi[0]->click();
    EXPECT_EQ(GroupText(StatesOf(m_page->cbAsiToE1)), "xe xe xe xe ");
    m_page->cbAsiToE1[3]->click();  // channel 4 off again: no rule behind it
    m_page->btnSetClick();
    EXPECT_EQ(Seen(), (std::vector<std::string> { "47 50 00 01 01 01 00", "47 50 01 00 00 00 00" }));

    // Channel 1 off clears and closes every later channel of its group only.
    m_page->cbE1ToAsi[0]->click();
    m_page->cbE1ToAsi[1]->click();
    m_page->cbAsiToE1[0]->click();
    EXPECT_EQ(GroupText(StatesOf(m_page->cbAsiToE1)), "-e -d -d -d ");
    EXPECT_EQ(GroupText(StatesOf(m_page->cbE1ToAsi)), "xe xe -e -d ");
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(E1Page, AFailedReadShowsOneMessageAndChangesNeitherGroup)
{
    struct Case {
        const char* name;
        const char* asiToE1Reply;  // nullptr: silent
        const char* e1ToAsiReply;
    } const cases[] = {
        { "silent", nullptr, nullptr },
        { "first reply short", "47 50 02 01 01 01", "47 50 03 01 01 01 01" },
        { "first reply another command", "47 50 03 01 01 01 01", "47 50 03 01 01 01 01" },
        { "second reply short", "47 50 02 01 01 01 01", "47 50 03" },
        { "second silent", "47 50 02 01 01 01 01", nullptr },
    };
    m_page->cbE1ToAsi[0]->click();
    const Group asiToE1 = StatesOf(m_page->cbAsiToE1);
    const Group e1ToAsi = StatesOf(m_page->cbE1ToAsi);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_selectedDev.ClearRules();
        if (c.asiToE1Reply)
            m_selectedDev.OnPrefix(Hex("47 50 02"), Hex(c.asiToE1Reply));
        if (c.e1ToAsiReply)
            m_selectedDev.OnPrefix(Hex("47 50 03"), Hex(c.e1ToAsiReply));
        m_seams.messages.clear();
        m_page->btnGetClick();
        EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
        EXPECT_EQ(StatesOf(m_page->cbAsiToE1), asiToE1);
        EXPECT_EQ(StatesOf(m_page->cbE1ToAsi), e1ToAsi);
    }
}

// A switch is a value once a read of this adapter showed it or the operator clicked it.
// Before, what a box shows (unticked as made, what a failed read left, what a read of another
// adapter showed) is none: Set sends nothing and says to read the adapter first. A later
// channel the chain holds off needs nothing: it is off by the one before it.
TEST_F(E1Page, SetSendsOnlySwitchesThisAdaptersReadOrTheOperatorGave)
{
    AcceptWrites();
    const QStringList refused { "Read the device first." };
    const auto set = [this] {
        m_seams.messages.clear();
        m_selectedDev.ClearReceived();
        m_page->btnSetClick();
        return Seen();
    };
    const auto showAdapter = [this](const FakeDevice& dev) {
        m_selected.Select(17, dev.Ip(), dev.Port());
        m_page->SetAddress(dev.Ip().c_str(), m_pageDev.Port());
    };

    // Never read.
    EXPECT_TRUE(set().empty());
    EXPECT_EQ(m_seams.messages, refused);

    // One direction given, the other not.
    m_page->cbAsiToE1[0]->click();
    EXPECT_TRUE(set().empty());
    EXPECT_EQ(m_seams.messages, refused);
    // The channel the first one opened is not given yet either.
    m_page->cbE1ToAsi[0]->click();
    m_page->cbE1ToAsi[0]->click();
    EXPECT_TRUE(set().empty());
    EXPECT_EQ(m_seams.messages, refused);
    // Each box the operator can tick given.
    m_page->cbAsiToE1[1]->click();
    m_page->cbAsiToE1[2]->click();
    m_page->cbAsiToE1[2]->click();
    EXPECT_EQ(set(), (std::vector<std::string> { "47 50 00 01 01 00 00", "47 50 01 00 00 00 00" }));
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();

    // Another adapter shown, then this one met again: nothing given stays given.
    FakeDevice other("127.0.0.2");
    showAdapter(other);
    showAdapter(m_selectedDev);
    EXPECT_TRUE(set().empty());
    EXPECT_EQ(m_seams.messages, refused);

    // Read: sent as read.
    ASSERT_NO_FATAL_FAILURE(ReadSwitches());
    EXPECT_EQ(set(), (std::vector<std::string> { "47 50 00 01 01 01 01", "47 50 01 01 01 00 00" }));
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();

    // A Get that failed after it: the boxes keep what they show, as no value.
    m_selectedDev.ClearRules();
    AcceptWrites();
    m_page->btnGetClick();
    EXPECT_TRUE(set().empty());
    EXPECT_EQ(m_seams.messages, refused);
}

TEST_F(E1Page, AWriteTheDeviceDoesNotEchoShowsOneMessage)
{
    ASSERT_NO_FATAL_FAILURE(ReadSwitches());
    struct Case {
        const char* name;
        const char* firstReply;  // nullptr: silent
        const char* secondReply;
        size_t sent;
    } const cases[] = {
        { "first silent: the second is not sent", nullptr, "47 50 01", 1 },
        { "first echoes another command", "47 50 01", "47 50 01", 1 },
        { "second silent", "47 50 00", nullptr, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_selectedDev.ClearRules();
        if (c.firstReply)
            m_selectedDev.OnPrefix(Hex("47 50 00"), Hex(c.firstReply));
        if (c.secondReply)
            m_selectedDev.OnPrefix(Hex("47 50 01"), Hex(c.secondReply));
        m_selectedDev.ClearReceived();
        m_seams.messages.clear();
        m_page->btnSetClick();
        EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
        EXPECT_EQ(devicemarker::CountBeforeMarker(m_selectedDev), c.sent);
    }
}

// Escape while the device waits to take the second direction: no box, nothing more, and
// the report list, which the window hands the page as it selects the adapter, says the Set
// stopped after its first write, naming the adapter by its address and tree type.
TEST_F(E1Page, ASetGivenUpAfterTheFirstDirectionLeavesALineAndNoBox)
{
    givenup::ReportLines report;
    m_page->SetAddress("127.0.0.1", m_pageDev.Port());
    m_page->SetMainInterface(&report);
    m_page->SetActive(true);
    m_owner.show();
    ASSERT_NO_FATAL_FAILURE(ReadSwitches());
    m_selectedDev.OnPrefix(Hex("47 50 00"), Hex("47 50 00"));  // 47 50 01 is not answered
    givenup::EscapeAtStep(m_page->btnSet, m_selectedDev, Hex("47 50 01"), [this] { m_page->btnSetClick(); });
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(report.messages, QStringList { "Set given up after step 1 of 2" });
    EXPECT_EQ(report.ips, QStringList { "127.0.0.1" });
    EXPECT_EQ(report.types, std::vector<int> { 17 });
    EXPECT_EQ(devicemarker::CountBeforeMarker(m_selectedDev), 2u);
    m_page->SetActive(false);
    m_page->SetMainInterface(nullptr);
}

std::vector<QColor> Lamps(const TfmE1Adapter& page)
{
    std::vector<QColor> colours { page.shpAsiLock->BrushColor() };
    for (const TYesNoShape* lamp : page.shpE1Lock)
        colours.push_back(lamp->BrushColor());
    return colours;
}

TEST_F(E1Page, LampsFollowTheLockReplyWhileTheStatusThreadReportsTheAdapterOnline)
{
    const QColor red(Qt::red);
    const QColor black(Qt::black);
    m_selectedDev.OnPrefix(Hex("47 50 04"), Hex("47 50 04 00 01 00 00 01"));
    m_page->SetActive(true);

    const auto polled = [this] { return RunUntil([this] { return !DevicePollInFlight(m_page.get()); }); };
    // Not reported online: the tick starts no poll.
    m_page->Timer1Timer();
    EXPECT_FALSE(DevicePollInFlight(m_page.get()));
    EXPECT_EQ(Lamps(*m_page), std::vector<QColor>(5, red));

    // The status thread's report (given here on the page's own thread).
    m_page->SetOnline(true);
    m_page->Timer1Timer();
    ASSERT_TRUE(polled());
    EXPECT_EQ(Seen(), std::vector<std::string> { "47 50 04" });
    EXPECT_EQ(Lamps(*m_page), (std::vector<QColor> { black, red, black, black, red }));

    // A reply without all five lock bytes, or of another command, leaves the lamps.
    for (const char* reply : { "47 50 04 01 00 01 01", "47 50 03 01 01 01 01 01" }) {
        SCOPED_TRACE(reply);
        m_selectedDev.ClearRules();
        m_selectedDev.OnPrefix(Hex("47 50 04"), Hex(reply));
        m_page->MonitorTick();
        ASSERT_TRUE(polled());
        EXPECT_EQ(Lamps(*m_page), (std::vector<QColor> { black, red, black, black, red }));
    }
    m_page->SetActive(false);
}

// The lock poll of a silent adapter waits in the background: every Get is taken and
// answered meanwhile, and the page is never disabled by the poll.
TEST_F(E1Page, GetIsTakenWhileTheLockPollWaitsForASilentAdapter)
{
    m_selectedDev.OnPrefix(Hex("47 50 02"), Hex("47 50 02 01 01 00 00"));
    m_selectedDev.OnPrefix(Hex("47 50 03"), Hex("47 50 03 01 00 00 00"));
    // 47 50 04 has no rule: the lock query is never answered.
    m_page->SetOnline(true);
    const ClicksWhilePolling r = ClickWhilePolling(
        m_page.get(), m_page->btnGet, [this] { m_page->Timer1Timer(); return DevicePollInFlight(m_page.get()); },
        [this] { return devsim::Sent(m_selectedDev, Hex("47 50 04")).size(); },
        [this] { return devsim::Sent(m_selectedDev, Hex("47 50 03")).size(); });
    EXPECT_EQ(r.taken, 20);
    EXPECT_EQ(r.disabledByPoll, 0);
    EXPECT_GE(devsim::Sent(m_selectedDev, Hex("47 50 04")).size(), 1u);
    EXPECT_TRUE(m_seams.messages.isEmpty());
    JoinDevicePolls();
}

// Lock bytes that come after the page was given another device are not shown.
TEST_F(E1Page, LocksThatComeAfterTheAddressChangedAreNotShown)
{
    const auto held = std::make_shared<HeldAnswer>();
    m_selectedDev.OnPrefix(Hex("47 50 04"), [held](const devsim::Datagram&) {
        held->WaitIfFirst();
        return std::vector<devsim::Reply> { devsim::Reply(Hex("47 50 04 00 00 00 00 00")) };
    });
    m_page->SetOnline(true);
    m_page->MonitorTick();
    ASSERT_TRUE(RunUntil([held] { return held->asked.load(); }));
    m_page->SetAddress("127.0.0.2", 1);
    held->gate.open = true;
    // The held lock bytes have left the adapter once the marker sent after them has arrived;
    // a poll that still stood would take them, and stands until they are shown.
    devicemarker::WaitUntilAnswered(m_selectedDev);
    ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(m_page.get()); }));
    EXPECT_EQ(Lamps(*m_page), std::vector<QColor>(5, QColor(Qt::red)));
    JoinDevicePolls();
    // The lock bytes themselves would have shown, and differ from what was shown.
    m_page->SetAddress("127.0.0.1", m_pageDev.Port());
    m_page->MonitorTick();
    ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(m_page.get()); }));
    EXPECT_EQ(Lamps(*m_page), std::vector<QColor>(5, QColor(Qt::black)));
    m_selectedDev.ClearRules();
}

// A's boxes and lamps read, then adapter B shown (silent, answering short, or answering
// another command, to Get and to the lock query alike), then A again: each time every box
// is back as the page is made (unchecked, channels 2 to 4 waiting for the one before them)
// and every lamp red, whatever A's reads had checked, opened and lit; nothing B failed to
// give changes that, and A shows its own only once read again.
TEST_F(E1Page, NothingOfTheAdapterShownBeforeStaysOnTheNextNorOnItselfMetAgain)
{
    const auto serveA = [this] {
        m_selectedDev.OnPrefix(Hex("47 50 02"), Hex("47 50 02 01 01 01 01"));
        m_selectedDev.OnPrefix(Hex("47 50 03"), Hex("47 50 03 01 01 01 00"));
        m_selectedDev.OnPrefix(Hex("47 50 04"), Hex("47 50 04 00 00 01 00 00"));
    };
    const QColor red(Qt::red);
    const QColor black(Qt::black);
    const std::vector<QColor> litByA { black, black, red, black, black };
    const Group fresh { { false, true }, { false, false }, { false, false }, { false, false } };
    const auto readA = [&] {
        m_selected.Select(17, "127.0.0.1", m_selectedDev.Port());
        m_page->SetAddress("127.0.0.1", m_pageDev.Port());
        m_page->btnGetClick();
        m_page->MonitorTick();
        ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(m_page.get()); }));
        ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
        ASSERT_EQ(StatesOf(m_page->cbAsiToE1), Group(4, Box { true, true }));
        ASSERT_EQ(Lamps(*m_page), litByA);
    };
    const auto expectNothingOfA = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(StatesOf(m_page->cbAsiToE1), fresh) << GroupText(StatesOf(m_page->cbAsiToE1));
        EXPECT_EQ(StatesOf(m_page->cbE1ToAsi), fresh) << GroupText(StatesOf(m_page->cbE1ToAsi));
        EXPECT_EQ(Lamps(*m_page), std::vector<QColor>(5, red));
    };
    const struct {
        const char* name;
        std::vector<std::pair<const char*, const char*>> answers;  // B's, by request
    } others[] = {
        { "B silent", {} },
        { "B answering short",
          { { "47 50 02", "47 50 02 01 01 01" }, { "47 50 03", "47 50 03 01 01 01" }, { "47 50 04", "47 50 04" } } },
        { "B answering another command",
          { { "47 50 02", "47 50 03 01 01 01 01" },
            { "47 50 03", "47 50 02 01 01 01 01" },
            { "47 50 04", "47 50 03 00 00 00 00 00" } } },
    };
    serveA();
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        ASSERT_NO_FATAL_FAILURE(readA());

        FakeDevice b("127.0.0.2");
        for (const auto& [request, reply] : other.answers)
            b.OnPrefix(Hex(request), Hex(reply));
        m_selected.Select(17, b.Ip(), b.Port());
        m_page->SetAddress(b.Ip().c_str(), b.Port());
        expectNothingOfA("B shown");
        m_seams.messages.clear();
        m_page->btnGetClick();
        EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
        m_page->MonitorTick();
        ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(m_page.get()); }));
        expectNothingOfA("after B's reads");

        m_selected.Select(17, "127.0.0.1", m_selectedDev.Port());
        m_page->SetAddress("127.0.0.1", m_pageDev.Port());
        expectNothingOfA("A again");
        m_seams.messages.clear();
    }
    JoinDevicePolls();
}

TEST(E1Probe, AnAnswerNeedsSomethingBehindTheEchoedLockQuery)
{
    const std::pair<const char*, bool> cases[] = {
        { "47 50 04 00", true }, { "47 50 04 01 00 00 00 00", true }, { "47 50 04", false },
        { "47 50 03 00", false }, { "", false } };
    for (const auto& [reply, answered] : cases) {
        const Bytes bytes = Hex(reply);
        EXPECT_EQ(CheckAnswer(bytes, kE1LockRequest, kE1ProbeAnswerLength) == ExchangeStatus::Sent, answered) << reply;
    }
}

TEST(E1Answers, OnlyTheRightAnswerIsTaken)
{
    FakeDevice dev;
    FixedSelectedDevice selected { 17, "127.0.0.1", dev.Port() };
    ISelectedDevice* old = SetSelectedDeviceProvider(&selected);
    const std::vector<badanswers::Exchange> exchanges {
        { "ASI to E1 read", true, Hex("47 50 02"), Hex("47 50 02 01 01 00 00"), 3, {},
          [](const Peer&, bool* taken) {
              E1Switches switches {};
              const ExchangeResult r = E1ReadSwitches(SelectedPeer("127.0.0.1"), kE1CmdReadAsiToE1, &switches);
              *taken = switches[0];
              return r;
          } },
        { "ASI to E1 write", false, Hex("47 50 00"), Hex("47 50 00"), 3, Hex("47 50 02 01 01 00 00"),
          [](const Peer&, bool*) { return E1WriteSwitches(SelectedPeer("127.0.0.1"), kE1CmdWriteAsiToE1, E1Switches {}); } },
        { "lock status", true, Hex("47 50 04"), Hex("47 50 04 00 01 00 00 01"), 3, {},
          [](const Peer&, bool* taken) {
              E1LockStatus status;
              status.Asi = true;
              const ExchangeResult r = E1ReadLockStatus(SelectedPeer("127.0.0.1"), &status);
              *taken = !status.Asi;
              return r;
          } },
    };
    badanswers::ExpectOnlyTheRightAnswerTaken(dev, Peer { dev.Ip(), dev.Port() }, exchanges);
    SetSelectedDeviceProvider(old);
}

} // namespace

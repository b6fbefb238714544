/*
 * Checks the DS3 adaptor tab against fake devices that answer scripted datagrams, after two plain
 * tests of the status decoder and its texts. The fixture installs the tab's factory before it
 * starts the window, then takes the tab from the window. A test scripts a device, selects its
 * node, drives Refresh (BitBtn25), Confirm (BitBtn26) or a timer tick, and compares the widgets,
 * the recorded messages and the bytes the device received. Clicks posted as input need the window
 * shown and the events processed before anything is checked; direct calls of the handlers do not.
 */
#include "pages/Ds3/Ds3Tab.h"

#include "Partial/Q2q/Ds3Record.h"
#include "app/mainwindow/MainWindowFixture.h"
#include "app/pages/Qam/PollChecks.h"
#include "support/DeviceMarker.h"
#include "support/OperatorClick.h"
#include "support/PageInput.h"
#include "support/PostInput.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <atomic>

namespace {

using namespace mwtest;

// Used both as the type of the tree nodes made here and as the key under which the window hands
// out this tab, so the two must agree.
constexpr int kDs3Type = 5;

// Builds the 11-byte status reply: three head bytes, two modes, two locks, then two signed counts,
// low byte first. A count of 1000 (0x03E8) travels as E8 03, and -1000 (0xFC18) as 18 FC.
Bytes Status(uint8_t modeA, uint8_t modeB, uint8_t lockA, uint8_t lockB, int16_t countA, int16_t countB)
{
    // The high byte is taken from the unsigned form of the count, so a negative count is split by
    // its bit pattern.
    return Bytes { 0x47, 0x41, 0x01, modeA, modeB, lockA, lockB, uint8_t(countA), uint8_t(uint16_t(countA) >> 8),
                   uint8_t(countB), uint8_t(uint16_t(countB) >> 8) };
}

// The mode writes the adaptor received up to now.
std::vector<Bytes> ModeSets(const FakeDevice& dev, const Bytes& head) { return devicemarker::SentBeforeMarker(dev, head); }

// Every test gets a fresh window with the tab already made, and its own fake devices, so no
// reading or mode carries over from another test.
class Ds3Tab : public MainWindow {
protected:
    // The base set-up comes first, since it prepares the window's surroundings. If the tab is
    // missing, the fatal assertion here keeps the test body from running with a null pointer.
    void SetUp() override
    {
        MainWindow::SetUp();
        // Has to stand before Start and the first BuiltInTab call, so that the tab is made by the
        // factory under test.
        BuiltInTabFactories().Ds3Adaptor = CreateDs3Tab;
        Start();
        tab = dynamic_cast<TDs3Tab*>(form->BuiltInTab(kDs3Type));
        ASSERT_TRUE(tab);
        // Short waits keep the cases with a silent adaptor quick; tests that need a long wait set
        // their own afterwards.
        tab->Timeouts.Status = 100;
        tab->Timeouts.ModeSet = 100;
    }
    // Selects the adaptor at dev, online or not, with the poll left as the selection left it.
    TDevTreeItem* Select(FakeDevice& dev, bool online)
    {
        // Marking comes before the click because the selection itself decides whether to poll, by
        // the node's state at that moment.
        TDevTreeItem* node = AddDevice(nullptr, kDs3Type, dev.Ip(), dev.Port());
        if (online)
            MarkOnline(node);
        Click(node);
        return node;
    }
    // The sheet as made: both lists at their first mode, no lock state and no rate.
    void ExpectNothingOfAnAdaptorShown() const
    {
        EXPECT_EQ(tab->ComboBox11->currentIndex(), 0);
        EXPECT_EQ(tab->ComboBox12->currentIndex(), 0);
        for (const QLineEdit* edit : { tab->Edit79, tab->Edit80, tab->Edit81, tab->Edit82 })
            EXPECT_EQ(edit->text(), QString()) << edit->objectName().toStdString();
    }
    // Set anew in SetUp and only borrowed from the window; the fixture does not delete it.
    TDs3Tab* tab = nullptr;
};

// Pins the number and its text together. The text drops a leading zero (429 gives ".429") and
// trailing zeros (1000 gives "1"), yet zero is "0.0". Negative rates are no mirror of positive
// ones: 1000 gives 1433 but -1000 gives -1434.
TEST(Ds3Record, RatesAndLocksShowAsTheAdaptorReportsThem)
{
    const struct {
        int16_t count;
        int kbps;
        const char* text;
    } cases[] = {
        { 0, 0, "0.0" },          { 1000, 1433, "1.433" },  { 300, 429, ".429" },
        { -1000, -1434, "-1.434" }, { 2, 1, ".001" },      { 698, 1000, "1" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Ds3RateKbps(c.count), c.kbps) << c.count;
        EXPECT_EQ(Ds3RateText(c.count), QString::fromLatin1(c.text)) << c.count;
    }
    EXPECT_EQ(Ds3LockText(1), "Lock");
    EXPECT_EQ(Ds3LockText(0), "Un Lock");
    // Only the value 1 means locked; a value other than 0 and 1 reads as unlocked too.
    EXPECT_EQ(Ds3LockText(2), "Un Lock");
}

TEST(Ds3Record, StatusDecodesFieldByFieldAndOneByteShortIsRefused)
{
    // Each field has a value different from its neighbours and the counts differ in sign, so
    // swapped fields or a lost sign would show.
    const Bytes reply = Status(3, 9, 1, 2, 1000, -1000);
    Ds3Status status;
    ASSERT_TRUE(DecodeDs3Status(reply, &status));
    EXPECT_EQ(status.Ds3ToAsiMode, 3);
    EXPECT_EQ(status.AsiToDs3Mode, 9);
    EXPECT_EQ(status.Ds3ToAsiLock, 1);
    EXPECT_EQ(status.AsiToDs3Lock, 2);
    EXPECT_EQ(status.Ds3ToAsiCount, 1000);
    EXPECT_EQ(status.AsiToDs3Count, -1000);
    // The preset 7 would be overwritten by the reply's 3 if a refused reply were decoded in part.
    // The first 10 of the 11 bytes lack just the high byte of the last count.
    Ds3Status kept;
    kept.Ds3ToAsiMode = 7;
    EXPECT_FALSE(DecodeDs3Status(std::span<const uint8_t>(reply).first(10), &kept));
    EXPECT_EQ(kept.Ds3ToAsiMode, 7);
}

// The sheet is shown whatever the node's state; only the polling depends on the node being online.
TEST_F(Ds3Tab, SelectingAnOfflineAdaptorShowsTheTabWithoutPolling)
{
    FakeDevice dev;
    Select(dev, false);
    EXPECT_EQ(CurrentSheet()->objectName(), "tabDs3");
    EXPECT_FALSE(tab->Timer1->isActive());
    EXPECT_EQ(polltest::SentSoFar(dev, Hex("47 41")).size(), 0u);
}

// Checks only that the timer is armed, with its period; no reply is scripted, so nothing here
// depends on a reading.
TEST_F(Ds3Tab, SelectingAnOnlineAdaptorStartsThePoll)
{
    FakeDevice dev;
    Select(dev, true);
    EXPECT_TRUE(tab->Timer1->isActive());
    EXPECT_EQ(tab->Timer1->interval(), 2000);
}

TEST_F(Ds3Tab, RefreshShowsModesLocksAndRatesAndStartsThePoll)
{
    FakeDevice dev;
    // Mode 4 is an item of the first list, while 12 lies past the end of the second, whose items
    // start at 0. Lock 2 checks that a value other than 1 shows as unlocked.
    dev.OnPrefix(Hex("47 41 01"), Status(4, 12, 1, 2, 300, -1000));
    Select(dev, false);
    tab->BitBtn25Click();
    EXPECT_EQ(tab->ComboBox11->currentIndex(), 4);
    EXPECT_EQ(tab->ComboBox12->currentIndex(), -1);  // no mode 13
    EXPECT_EQ(tab->Edit79->text(), "Lock");
    EXPECT_EQ(tab->Edit80->text(), "Un Lock");
    EXPECT_EQ(tab->Edit81->text(), ".429");
    EXPECT_EQ(tab->Edit82->text(), "-1.434");
    // The node is offline, so its selection did not start the timer: the Refresh that succeeded
    // did.
    EXPECT_TRUE(tab->Timer1->isActive());
    EXPECT_EQ(devsim::ToHex(dev.Received().at(0).bytes), "47 41 01");
}

// The operator's Refresh of an adaptor that gives no status - silent, the request back,
// the answer of another command, one byte short - asks once, says once that it failed, and
// asks nothing after: the poll stays stopped. The modes and rates shown stay; no lock state
// is shown that the adaptor did not report.
TEST_F(Ds3Tab, ARefreshWithoutTheStatusSaysSoOnceAndAsksNothingMore)
{
    // The third reply has the full 11 bytes and differs in its command byte alone; the fourth has
    // the right head and 10 bytes. Length and head are thus each tested by themselves.
    const struct {
        const char* what;
        const char* reply;  // empty: silence
    } cases[] = {
        { "silent", "" },
        { "the request back", "47 41 01" },
        { "another command", "47 41 00 02 02 00 00 00 00 00 00" },
        { "one byte short", "47 41 01 02 02 00 00 00 00 00" },
    };
    // No tick of the poll mixes in with what the Refresh asks.
    tab->Timeouts.PollPeriod = 600000;
    form->show();
    FakeDevice dev;
    Select(dev, false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dev.ClearRules();
        // A good Refresh comes first in every case, so that there are modes, rates, locks and a
        // running poll for the failed one to keep, clear or stop.
        dev.OnPrefix(Hex("47 41 01"), Status(4, 6, 1, 1, 1000, 300));
        OperatorClick(tab->BitBtn25);
        ASSERT_EQ(tab->Edit81->text(), "1.433");
        ASSERT_TRUE(tab->Timer1->isActive());
        dev.ClearRules();
        if (*c.reply)
            dev.OnPrefix(Hex("47 41 01"), Hex(c.reply));
        // Drops the request of the good Refresh; the count of exactly one request below would
        // otherwise include it.
        devicemarker::Forget(dev);
        seams.messages.clear();
        OperatorClick(tab->BitBtn25);
        EXPECT_EQ(devicemarker::SentBeforeMarker(dev), std::vector<Bytes> { Hex("47 41 01") });
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
        EXPECT_FALSE(tab->Timer1->isActive());
        // 4 and 6 are the modes of the good Refresh. The failed replies that carry modes carry 2
        // and 2, so a reply wrongly accepted would show here.
        EXPECT_EQ(tab->ComboBox11->currentIndex(), 4);
        EXPECT_EQ(tab->ComboBox12->currentIndex(), 6);
        EXPECT_EQ(tab->Edit81->text(), "1.433");
        EXPECT_EQ(tab->Edit82->text(), ".429");
        EXPECT_EQ(tab->Edit79->text(), "");
        EXPECT_EQ(tab->Edit80->text(), "");
    }
}

// The tick updates locks and rates only. Writing the modes as well would undo a choice the
// operator has made but not yet confirmed.
TEST_F(Ds3Tab, TheTickPollsItsOwnAdaptorAndLeavesTheModesAlone)
{
    FakeDevice dev;
    dev.OnPrefix(Hex("47 41 01"), Status(5, 6, 1, 1, 1000, 0));
    Select(dev, true);
    // The adaptor reports mode 5, so a list still at 0 after the tick was not touched by it.
    tab->ComboBox11->setCurrentIndex(0);
    const auto tick = [this] { polltest::PollOnce(tab->tabDs3, [this] { tab->Timer1Timer(); }); };
    tick();
    EXPECT_EQ(tab->Edit79->text(), "Lock");
    EXPECT_EQ(tab->Edit81->text(), "1.433");
    EXPECT_EQ(tab->Edit82->text(), "0.0");
    EXPECT_EQ(tab->ComboBox11->currentIndex(), 0);
    EXPECT_TRUE(tab->Timer1->isActive());

    // With its rules gone the adaptor is silent. The lock text is cleared, since the last known
    // state may no longer hold, but the timer goes on so that a later tick can show it again.
    dev.ClearRules();
    tick();
    EXPECT_EQ(tab->Edit79->text(), "");
    EXPECT_TRUE(tab->Timer1->isActive());  // a tick does not stop the poll
}

TEST_F(Ds3Tab, APollTheAdaptorNeverAnswersHoldsUpNeitherRefreshNorTheTab)
{
    // The poll asks first and again after each Refresh: the adaptor answers every Refresh
    // and never the poll, which waits long.
    std::atomic<int> asked { 0 };
    // The counter is declared before the device, so it outlives the rule that refers to it.
    FakeDevice dev;
    dev.OnPrefix(Hex("47 41 01"), [&asked](const devsim::Datagram&) {
        // Requests 1, 3, 5 and so on are the poll's and get silence; the even ones are the
        // operator's Refreshes and get the status.
        if (++asked % 2 == 1)
            return std::vector<devsim::Reply> {};
        return std::vector<devsim::Reply> { devsim::Reply(Status(1, 2, 1, 1, 1000, 0)) };
    });
    // The poll's wait is far longer than the test, so a poll cannot end by its timeout and let a
    // blocked Refresh through. The period of 1 makes the next poll follow each Refresh at once.
    tab->Timeouts.Status = 600000;
    tab->Timeouts.PollPeriod = 1;
    form->show();
    Select(dev, true);
    for (int click = 1; click <= 20; ++click) {
        // Before click 3, for example, five requests must have arrived (three polls, two
        // Refreshes), and six after it. Waiting for the odd count first keeps the alternation the
        // rule depends on.
        ASSERT_TRUE(polltest::WaitForSent(dev, Hex("47 41 01"), size_t(2 * click - 1))) << click;
        EXPECT_TRUE(DevicePollInFlight(tab->tabDs3)) << click;
        EXPECT_TRUE(tab->tabDs3->isEnabled()) << click;
        EXPECT_TRUE(tab->BitBtn25->isEnabled()) << click;
        PostClick(tab->BitBtn25);
        ASSERT_TRUE(polltest::WaitForSent(dev, Hex("47 41 01"), size_t(2 * click))) << click;
    }
    EXPECT_EQ(tab->Edit81->text(), "1.433");
    EXPECT_TRUE(seams.messages.isEmpty());
    // A poll may still be under way here; it is joined before the device it asks goes out of
    // scope.
    JoinDevicePolls();
}

TEST_F(Ds3Tab, AReadingOnItsWayWhenAnotherAdaptorIsChosenIsNotShown)
{
    FakeDevice first;
    first.OnPrefix(Hex("47 41 01"), Status(1, 2, 1, 1, 1000, 0));
    // An address of its own tells the second adaptor from the first. It has no rule, so any
    // reading shown at the end could only be the first one's.
    FakeDevice second("127.0.0.2");
    Select(first, true);
    tab->Timer1Timer();
    // The choice must change while the reading is still under way; were it already finished, the
    // test would prove nothing.
    ASSERT_TRUE(DevicePollInFlight(tab->tabDs3));
    Select(second, true);
    ASSERT_TRUE(tab->Timer1->isActive());
    // The order matters: the poll ends, its work is joined, and then the queued events run, so a
    // late result has had its chance to reach the widgets before they are checked.
    polltest::WaitForPollEnd(tab->tabDs3);
    JoinDevicePolls();
    QCoreApplication::processEvents();
    EXPECT_EQ(tab->Edit79->text(), "");
    EXPECT_EQ(tab->Edit81->text(), "");
}

TEST_F(Ds3Tab, SelectingAnotherNodeStopsThePoll)
{
    FakeDevice dev;
    FakeDevice other;
    Select(dev, true);
    ASSERT_TRUE(tab->Timer1->isActive());
    // A node of another type, so the tab itself is left, not just given another adaptor.
    TDevTreeItem* node = AddDevice(nullptr, kTypeA, other.Ip(), other.Port());
    Click(node);
    EXPECT_FALSE(tab->Timer1->isActive());
}

TEST_F(Ds3Tab, ConfirmSendsBothModesAndNeedsTheEcho)
{
    // Only a reply with the write's own command counts as success; another command and silence
    // both end in the same message.
    const struct {
        const char* reply;  // empty: silence
        bool error;
    } cases[] = { { "47 41 02", false }, { "47 41 09", true }, { "", true } };
    for (const auto& c : cases) {
        FakeDevice dev;
        dev.OnPrefix(Hex("47 41 01"), Status(1, 1, 1, 1, 0, 0));
        if (*c.reply)
            dev.OnPrefix(Hex("47 41 02"), Hex(c.reply));
        Select(dev, false);
        // Confirm needs modes read from this adaptor, so a Refresh comes first. Its request is
        // then cleared, which makes the write the first datagram received.
        tab->BitBtn25Click();
        dev.ClearReceived();
        seams.messages.clear();
        tab->ComboBox11->setCurrentIndex(2);
        tab->ComboBox12->setCurrentIndex(9);
        tab->BitBtn26Click();
        ASSERT_TRUE(dev.WaitForCount(1));
        // The list positions travel as the mode bytes: items 2 and 9 become 02 09.
        EXPECT_EQ(devsim::ToHex(dev.Received().at(0).bytes), "47 41 02 02 09") << c.reply;
        EXPECT_EQ(seams.messages, c.error ? QStringList { "Setting Error" } : QStringList {}) << c.reply;
        // A failed write does not stop the poll, unlike a failed Refresh.
        EXPECT_TRUE(tab->Timer1->isActive()) << c.reply;
    }
}

TEST_F(Ds3Tab, AModeTheListDoesNotKnowGoesBackAsReadUnlessTheOperatorChoseOne)
{
    const struct {
        const char* what;
        int chosen;          // the item chosen in ComboBox11 after the Refresh, or -1
        const char* sent;
    } cases[] = {
        { "unchanged", -1, "47 41 02 0C 0F" },
        { "one chosen", 2, "47 41 02 02 0F" },
    };
    form->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDevice dev;
        // 12 and 15 are beyond both lists, so each shows no item (-1). The tab has to keep the
        // bytes read, 0C and 0F, as the lists cannot give them back.
        dev.OnPrefix(Hex("47 41 01"), Status(12, 15, 1, 1, 0, 0));
        dev.OnPrefix(Hex("47 41 02"), Hex("47 41 02"));
        Select(dev, false);
        PostClick(tab->BitBtn25);
        QCoreApplication::processEvents();
        ASSERT_EQ(tab->ComboBox11->currentIndex(), -1);
        ASSERT_EQ(tab->ComboBox12->currentIndex(), -1);
        // A choice replaces the byte of its own list only: item 2 turns 0C 0F into 02 0F.
        if (c.chosen >= 0)
            tab->ComboBox11->setCurrentIndex(c.chosen);
        seams.messages.clear();
        PostClick(tab->BitBtn26);
        QCoreApplication::processEvents();
        const std::vector<Bytes> sets = polltest::SentSoFar(dev, Hex("47 41 02"));
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_EQ(devsim::ToHex(sets[0]), c.sent);
        EXPECT_TRUE(seams.messages.isEmpty());
    }
}

// Adaptor A read, adaptor B chosen: Confirm sends nothing to B, whatever B answered to its
// own Refresh, until a Refresh of B got its modes; then it carries B's modes alone. And
// chosen anew, A too needs its read again: its lists went back to their first item.
TEST_F(Ds3Tab, ConfirmCarriesOnlyModesThisAdaptorsRefreshGave)
{
    // The short and the foreign answers both carry modes 1 and 2, so a tab that took them
    // regardless would send 01 02 to B.
    const struct {
        const char* what;
        const char* answer;  // B's answer to the status read; empty: silence
    } cases[] = {
        { "B silent", "" },
        { "B answering one byte short", "47 41 01 01 02 01 01 00 00 00" },
        { "B answering another command", "47 41 09 01 02 01 01 00 00 00 00" },
    };
    form->show();
    FakeDevice a;
    a.OnPrefix(Hex("47 41 01"), Status(3, 7, 1, 1, 1000, 300));
    a.OnPrefix(Hex("47 41 02"), Hex("47 41 02"));
    TDevTreeItem* nodeA = AddDevice(nullptr, kDs3Type, a.Ip(), a.Port());
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDevice b("127.0.0." + std::to_string(40 + n++));
        if (*c.answer)
            b.OnPrefix(Hex("47 41 01"), Hex(c.answer));
        b.OnPrefix(Hex("47 41 02"), Hex("47 41 02"));
        // A is read again in every round, so that each B follows a tab holding A's modes 3 and 7.
        Click(nodeA);
        PostClick(tab->BitBtn25);
        QCoreApplication::processEvents();
        ASSERT_EQ(tab->ComboBox11->currentIndex(), 3);
        ASSERT_EQ(tab->ComboBox12->currentIndex(), 7);

        Click(AddDevice(nullptr, kDs3Type, b.Ip(), b.Port()));
        ExpectNothingOfAnAdaptorShown();
        seams.messages.clear();
        // Confirm, Refresh, Confirm: the first is refused because B was never read, the last
        // because the Refresh between them failed. The three messages below follow that order.
        PostClick(tab->BitBtn26);
        QCoreApplication::processEvents();
        PostClick(tab->BitBtn25);
        QCoreApplication::processEvents();
        PostClick(tab->BitBtn26);
        QCoreApplication::processEvents();
        EXPECT_TRUE(ModeSets(b, Hex("47 41 02")).empty());
        EXPECT_EQ(seams.messages,
                  (QStringList { "Read the device first.", "Operation failed", "Read the device first." }));
        // A would have acknowledged a write, so this also shows that B's Confirm did not go to the
        // adaptor selected before.
        EXPECT_TRUE(ModeSets(a, Hex("47 41 02")).empty());
        EXPECT_NE(tab->Edit81->text(), "1.433");
    }

    // B read whole: its own modes go.
    FakeDevice b("127.0.0.49");
    b.OnPrefix(Hex("47 41 01"), Status(1, 2, 1, 1, 0, 0));
    b.OnPrefix(Hex("47 41 02"), Hex("47 41 02"));
    Click(AddDevice(nullptr, kDs3Type, b.Ip(), b.Port()));
    PostClick(tab->BitBtn25);
    QCoreApplication::processEvents();
    seams.messages.clear();
    PostClick(tab->BitBtn26);
    QCoreApplication::processEvents();
    EXPECT_EQ(ModeSets(b, Hex("47 41 02")), std::vector<Bytes> { Hex("47 41 02 01 02") });
    EXPECT_TRUE(seams.messages.isEmpty());

    // A chosen anew shows its lists as made; what its earlier Refresh gave is not behind them.
    Click(nodeA);
    // The lists must go back to their first items along with the modes behind them; modes of the
    // earlier read left on show would look like a current reading.
    ExpectNothingOfAnAdaptorShown();
    seams.messages.clear();
    PostClick(tab->BitBtn26);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ModeSets(a, Hex("47 41 02")).empty());
    EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
}

// The lists as the sheet made them show the first mode, which no adaptor gave: Confirm
// carries a mode only where this adaptor's Refresh showed it or the operator chose it since
// the adaptor was chosen. Nothing else travels in the write, so with both chosen it goes to
// an adaptor never read; a Refresh that failed leaves both lists standing for nothing.
TEST_F(Ds3Tab, ConfirmCarriesNoModeTheListsShowAsMade)
{
    // The steps run in the order listed, and that order counts: two choices made before a failed
    // Refresh are lost, the same two made after it are sent.
    enum Step { Refresh, RefreshFails, Choose11, Choose12 };
    const struct {
        const char* what;
        std::vector<Step> steps;
        const char* sent;  // empty: nothing sent, and "Read the device first." said
    } cases[] = {
        { "never read, nothing chosen", {}, "" },
        { "never read, the first list chosen", { Choose11 }, "" },
        { "never read, the second list chosen", { Choose12 }, "" },
        { "never read, both chosen", { Choose11, Choose12 }, "47 41 02 02 09" },
        { "read", { Refresh }, "47 41 02 03 07" },
        { "read, then one chosen", { Refresh, Choose12 }, "47 41 02 03 09" },
        { "both chosen, then a Refresh that failed", { Choose11, Choose12, RefreshFails }, "" },
        { "read, then a Refresh that failed", { Refresh, RefreshFails }, "" },
        { "a Refresh that failed, then both chosen", { RefreshFails, Choose11, Choose12 }, "47 41 02 02 09" },
    };
    form->show();
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDevice dev("127.0.0." + std::to_string(60 + n++));
        dev.OnPrefix(Hex("47 41 02"), Hex("47 41 02"));
        Select(dev, false);
        ExpectNothingOfAnAdaptorShown();
        for (const Step step : c.steps) {
            switch (step) {
            case Refresh:
            case RefreshFails:
                // Clearing removes the rule for the write too, so it is put back; otherwise a
                // later Confirm would fail for want of its echo. Without a status rule the Refresh
                // meets silence.
                dev.ClearRules();
                dev.OnPrefix(Hex("47 41 02"), Hex("47 41 02"));
                if (step == Refresh)
                    dev.OnPrefix(Hex("47 41 01"), Status(3, 7, 1, 1, 0, 0));
                PostClick(tab->BitBtn25);
                QCoreApplication::processEvents();
                break;
            case Choose11:
                // The captions count from 1 and the modes from 0, so "DS3--->3" is sent as 02 and
                // "DS3--->10" below as 09.
                Choose(tab->ComboBox11, QStringLiteral("DS3--->3"));
                break;
            case Choose12:
                Choose(tab->ComboBox12, QStringLiteral("DS3--->10"));
                break;
            }
        }
        // A failed Refresh among the steps has left its own message; only what Confirm says is
        // wanted.
        seams.messages.clear();
        PostClick(tab->BitBtn26);
        QCoreApplication::processEvents();
        const std::vector<Bytes> sets = ModeSets(dev, Hex("47 41 02"));
        if (*c.sent) {
            EXPECT_EQ(sets, std::vector<Bytes> { Hex(c.sent) });
            EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        } else {
            // The streamed text is evaluated only when the check fails, so front() is not called
            // on an empty list.
            EXPECT_TRUE(sets.empty()) << devsim::ToHex(sets.front());
            EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
        }
    }
}

TEST_F(Ds3Tab, RemoteLoadStopsThePollAndRefreshesAfterTheDeviceSettled)
{
    FakeDevice dev;
    dev.OnPrefix(Hex("47 41 01"), Status(7, 8, 1, 1, 0, 0));
    Select(dev, true);
    tab->BeforeRemoteLoad();
    EXPECT_FALSE(tab->Timer1->isActive());
    tab->AfterRemoteLoad();
    // The pause is recorded by the fixture. The Refresh follows it, as mode 7 in the list and the
    // restarted timer show.
    EXPECT_EQ(pauses, std::vector<int> { 500 });
    EXPECT_EQ(tab->ComboBox11->currentIndex(), 7);
    EXPECT_TRUE(tab->Timer1->isActive());
    // Hiding the sheet is another way to stop the poll, checked here while the timer is running.
    tab->SheetHidden(tab->tabDs3);
    EXPECT_FALSE(tab->Timer1->isActive());
}

} // namespace

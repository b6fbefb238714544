/*
 * Tests the base class of the device pages together with the registry that creates them, the list
 * of devices online and the commands that the pages share. A recording page logs the framework's
 * calls, and the fixtures put it on a bare tab widget, on a plain owner widget or in front of a
 * fake device whose received datagrams and replies are then compared. The registry, the set of
 * enabled types and the list behind GetDevMange outlive a single test, so tests count from the
 * registry's current size and fixtures undo their changes to the other two. Exchanges with a
 * device run on a worker while the page's thread goes on handling events, which the timer and
 * slow-device tests rely on.
 */
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/DevMange.h"
#include "DEVFRAME/DevRegistry.h"
#include "platform/gui/DeviceCall.h"

#include "devsim/FakeDevice.h"
#include "devsim/Gate.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "support/PostInput.h"
#include "z/devtypes.h"
#include "z/uitext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QValidator>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// RegisterAll.cpp: the types of the lines enabled there, in their order.

namespace {

using devsim::Bytes;
using devsim::FakeDevice;
using devsim::Gate;
using devsim::Hex;

// A page that writes down every call the framework makes on it.
class TfmTestPage : public TfmDev {
public:
    // The default type has to match the 0x3A that the Page tests put on the online list and that
    // the probe test's device reports; with another type the page would count as offline and the
    // probe would fail.
    explicit TfmTestPage(QWidget* owner, int type = 0x3A)
        : TfmDev(owner)
    {
        DevType = type;
    }

    // Calls are kept in order of arrival, so a test can check the sequence as well as the content.
    // Monitor ticks are counted apart in ticks and leave no entry here.
    std::vector<std::string> calls;
    const TImageList* images = nullptr;
    int ticks = 0;
    bool IsActive() const { return Active; }
    bool IsOnline() const { return Online; }

    // The entry is written before the base runs, so the AddressChanged that the base triggers
    // lands after it in the log.
    void SetAddress(const char* ip, int port) override
    {
        calls.push_back("SetAddress " + std::string(ip) + ":" + std::to_string(port));
        TfmDev::SetAddress(ip, port);
    }
    // Logs the page's stored address instead of an argument, which proves that the new address is
    // already in place when this hook runs.
    void AddressChanged(int reason) override
    {
        calls.push_back("AddressChanged " + std::to_string(reason) + " " + GetIp() + ":" + std::to_string(GetPort()));
    }
    void InitFrame() override { calls.push_back("InitFrame"); }
    void SetActive(bool active) override
    {
        calls.push_back(active ? "SetActive 1" : "SetActive 0");
        TfmDev::SetActive(active);
    }
    void SetImages(const TImageList* list) override
    {
        calls.push_back("SetImages");
        images = list;
    }
    // Counts polls that the page's timer handler let through, not timer timeouts: an offline
    // device or an exchange in progress leaves it unchanged.
    void MonitorTick() override { ++ticks; }
    // A silent device costs next to nothing; a slow one is waited for.
    void ShortenGenericTimeout() { GenericTimeoutMs = 50; }
    // Has to outlast the slow device of the last test, which may hold a reply for about 2000
    // sleeps of 1 ms and then a further 100 ms.
    void SetLongGenericTimeout() { GenericTimeoutMs = 3000; }
};

TfmDev* CreateTestPage(QWidget* owner) { return new TfmTestPage(owner); }
// Stands for a factory that fails, so that the cleanup of a sheet without a page can be tested.
TfmDev* CreateNoPage(QWidget*) { return nullptr; }

// The parts of the main window that page creation uses.
class FrameHost : public ::testing::Test {
protected:
    // The enabled types are set afresh before each test, so a narrowed set cannot carry over and
    // make CreateDevFrame refuse a type.
    void SetUp() override
    {
        LoadDevTypeNames();
        InitDevTypes();
        m_host.PageControl1 = &m_tabs;
        m_host.ImageList2 = &m_images;
        m_host.FrameTable = &m_table;
    }
    // DisabledTypeGetsNothing cuts the enabled types down to three values; this brings the full
    // set back for tests outside the fixture too.
    void TearDown() override { InitDevTypes(); }

    QWidget* Sheet(const QString& name) const { return m_tabs.findChild<QWidget*>(name); }

    QTabWidget m_tabs;
    TImageList m_images { QIcon(), QIcon() };
    TFrameTable m_table;
    // Holds plain pointers to the members above. Being declared last it is destroyed first, so its
    // pointers do not outlast what they point to.
    TFrameHost m_host;
};

// --- creation, registry and frame table -------------------------------------------------

TEST_F(FrameHost, RegisteredPageIsCreatedOnAHiddenSheetAndFoundByType)
{
    // Other tests in the same process may have registered pages already, so the new index is
    // compared with the count before and not with 0.
    const int before = GetDevInfos().GetCount();
    const int index = RegisterDevFrame(0x05, "Test Page", CreateTestPage);
    EXPECT_EQ(index, before);
    DevInfoEntry* info = FindDevInfo(0x05);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info, GetDevInfos().GetItem(index));
    EXPECT_EQ(info->Name, "Test Page");
    // Registering only records the factory; no page exists until CreateDevFrame is called.
    EXPECT_EQ(info->Created, 0);
    EXPECT_EQ(FindDevInfo(0xEE), nullptr);

    // Taken before the page is created, because creation is what adds the type to the offered
    // list. The new entry then sits at exactly this index.
    const int offered = GetDevCount();
    TfmDev* page = CreateDevFrame(m_host, info->Type, info->Name, info->Factory);
    ASSERT_NE(page, nullptr);
    QWidget* sheet = Sheet("TabDev05");
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isAncestorOf(page));
    const int tab = m_tabs.indexOf(sheet);
    EXPECT_EQ(m_tabs.tabText(tab), "Test Page");
    EXPECT_FALSE(m_tabs.isTabVisible(tab));
    EXPECT_EQ(m_table.FindDevFrame(0x05), page);

    auto* test = static_cast<TfmTestPage*>(page);
    // The order matters to real pages: the address is known before InitFrame runs, and the page is
    // set inactive before it gets its images. The AddressChanged entry comes from inside the
    // base's SetAddress.
    EXPECT_EQ(test->calls, (std::vector<std::string> { "SetAddress 127.0.0.1:0", "AddressChanged 1 127.0.0.1:0",
                                                      "InitFrame", "SetActive 0", "SetImages" }));
    EXPECT_EQ(test->images, &m_images);
    EXPECT_FALSE(test->IsActive());
    EXPECT_FALSE(page->Timer1->isActive());
    // Add Equipment lists the type under its resource name, not the page's display name.
    ASSERT_EQ(GetDevCount(), offered + 1);
    EXPECT_EQ(GetDevType(offered), 0x05);
    EXPECT_EQ(GetDevName(offered), "DS3 Bidirectional Adapter");
}

TEST_F(FrameHost, SheetNameCarriesTheTypeInTwoUpperCaseHexDigits)
{
    // 0x05 shows the padding to two digits and 0x3A the upper case: an unpadded or lower-case
    // format would give TabDev5 or TabDev3a, and the lookup by name would fail.
    for (const auto& [type, name] : std::vector<std::pair<int, QString>> {
             { 0x05, "TabDev05" }, { 0x88, "TabDev88" }, { 0x3A, "TabDev3A" } }) {
        ASSERT_NE(CreateDevFrame(m_host, type, "x", CreateTestPage), nullptr) << type;
        EXPECT_NE(Sheet(name), nullptr) << name.toStdString();
    }
}

TEST_F(FrameHost, FirstPageCreatedForATypeIsTheOneFound)
{
    TfmDev* first = CreateDevFrame(m_host, 0x70, "first", CreateTestPage);
    TfmDev* second = CreateDevFrame(m_host, 0x70, "second", CreateTestPage);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Creating a second page for a type succeeds, but the lookup goes on returning the earlier
    // one, so pointers already obtained through the table stay the current ones.
    EXPECT_EQ(m_table.FindDevFrame(0x70), first);
    EXPECT_EQ(m_table.FindDevFrame(0x71), nullptr);
}

TEST_F(FrameHost, DisabledTypeGetsNothing)
{
    // 0x70 is not in this set and 0x02 is, so the same call is refused for the first and succeeds
    // for the second. The refusal must leave no tab, no table entry and no offered type.
    const uint8_t softSet[] = { 0x01, 0x02, 0xFF };
    InitDevTypesFrom(softSet, 3);
    const int offered = GetDevCount();
    EXPECT_EQ(CreateDevFrame(m_host, 0x70, "ScramblerV2", CreateTestPage), nullptr);
    EXPECT_EQ(m_tabs.count(), 0);
    EXPECT_EQ(m_table.GetCount(), 0);
    EXPECT_EQ(GetDevCount(), offered);
    EXPECT_NE(CreateDevFrame(m_host, 0x02, "enabled", CreateTestPage), nullptr);
}

TEST_F(FrameHost, FailedOrRefusedCreationLeavesNoSheet)
{
    TfmDev* page = nullptr;
    QWidget* sheet = nullptr;
    // The factory's null result has to be noticed after the call, and a sheet made for the page
    // must not stay behind as an empty tab.
    EXPECT_FALSE(CreateFrameTab("none", &page, &sheet, m_host, CreateNoPage));
    EXPECT_EQ(m_tabs.count(), 0);
    EXPECT_EQ(CreateDevFrame(m_host, 0x70, "none", CreateNoPage), nullptr);
    EXPECT_EQ(m_tabs.count(), 0);

    QWidget owner;
    TfmTestPage filler(&owner);
    // The table accepts the same page again and again, so one filler is enough to reach its
    // capacity. The pages need not be distinct for the full-table case.
    while (!m_table.IsFull())
        ASSERT_TRUE(m_table.AddDevFrame(&filler, 1));
    EXPECT_EQ(m_table.GetCount(), kFrameTableCapacity);
    EXPECT_FALSE(m_table.AddDevFrame(&filler, 2));
    // The factory itself would succeed here; the full table alone makes the creation fail. A page
    // that could not be filed could not be found by type, so no sheet may remain either.
    EXPECT_EQ(CreateDevFrame(m_host, 0x70, "full", CreateTestPage), nullptr);
    EXPECT_EQ(m_tabs.count(), 0);
}

TEST_F(FrameHost, PlainFrameTabCreationDoesNotFileThePage)
{
    TfmDev* page = nullptr;
    QWidget* sheet = nullptr;
    // CreateFrameTab does the shared setup up to SetImages and leaves the tab visible. Hiding the
    // sheet and filing the page are added by CreateDevFrame, as the first test of this fixture
    // shows.
    ASSERT_TRUE(CreateFrameTab("Ip Gateway", &page, &sheet, m_host, CreateTestPage));
    EXPECT_EQ(m_tabs.tabText(m_tabs.indexOf(sheet)), "Ip Gateway");
    EXPECT_TRUE(m_tabs.isTabVisible(m_tabs.indexOf(sheet)));
    EXPECT_EQ(m_table.GetCount(), 0);
    EXPECT_EQ(static_cast<TfmTestPage*>(page)->calls.back(), "SetImages");
}

// The self-registering pages join in one fixed order. Every line enabled in
// RegisterAllDeviceFrames registers exactly its page, in that order, under its name, and
// the registered factory builds a page that serves that type.
TEST(RegisterAll, PagesRegisterInTheFixedOrder)
{
    // A row with a null name is only checked for a non-empty name; the other rows must match
    // exactly, as UTF-8.
    const struct {
        int type;
        const char* name;  // null: a model designation chosen by the page
    } order[] = {
        { 0x63, "ATSC-T Modulator" }, { 0x62, "Transcoder" }, { 0x66, "H.264 Encoder 4In1" },
        { 0x67, "IP GateWay Rx" }, { 0x68, "DTMB_T" }, { 0x69, "IP GateWay Mux" }, { 0x70, "ScramblerV2" },
        { 0x71, "H.264 Encoder 4In1 (SPTS)" }, { 0x72, "IP GateWay Tx" }, { 0x51, "COFDM Modulator" },
        { 0x73, "New 4in1 Encoder(SPTS)" }, { 0x75, "Communications Machine" }, { 0x76, "DVB S2 Modulator" },
        { 0x77, nullptr }, { 0x79, nullptr }, { 0x85, "Dev English Name" }, { 0x86, "IPQAM" },
        { 0x83, "ISDB" }, { 0x78, "高清H264解码器" }, { 0x87, nullptr }, { 0x88, "4IN1 QAM Modulator" },
    };
    const std::vector<int> enabled = EnabledDeviceFrameTypes();
    // Every page of the table exists: no line is left disabled.
    ASSERT_EQ(enabled.size(), std::size(order));
    // The enabled lines keep the fixed order.
    size_t next = 0;
    // One cursor moves through the fixed order and never goes back, so a type listed earlier than
    // its predecessor runs the cursor off the end and fails. As both lists have the same length,
    // passing means they are identical, row by row.
    for (int type : enabled) {
        while (next < std::size(order) && order[next].type != type)
            ++next;
        ASSERT_LT(next, std::size(order)) << "type " << type << " out of order or unknown";
        ++next;
    }

    // Drops any names loaded by an earlier test, so the name lookup after registration shows that
    // RegisterAllDeviceFrames loads them itself.
    FreeDevTypeNames();
    const int before = GetDevInfos().GetCount();
    RegisterAllDeviceFrames();
    EXPECT_EQ(DevTypeName(0x74), "Unname");  // the names are loaded first

    // One entry per enabled line, nothing more, nothing less.
    ASSERT_EQ(GetDevInfos().GetCount() - before, int(enabled.size()));
    // Entries are appended, so the page of enabled[i] is found at before + i, behind whatever was
    // registered earlier.
    for (size_t i = 0; i < enabled.size(); ++i) {
        const DevInfoEntry* e = GetDevInfos().GetItem(before + int(i));
        ASSERT_NE(e, nullptr);
        SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << enabled[i]);
        EXPECT_EQ(e->Type, enabled[i]);
        const auto* row = std::find_if(std::begin(order), std::end(order), [&](const auto& r) { return r.type == e->Type; });
        ASSERT_NE(row, std::end(order));
        if (row->name)
            EXPECT_EQ(e->Name, QString::fromUtf8(row->name));
        else
            EXPECT_FALSE(e->Name.isEmpty());
        EXPECT_EQ(e->Created, 0);
        ASSERT_NE(e->Factory, nullptr);
        // The sheet is the page's Qt parent and deletes it at the end of each pass, so the page
        // needs no delete of its own.
        QWidget sheet;
        TfmDev* page = e->Factory(&sheet);
        ASSERT_NE(page, nullptr);
        // The SDI encoder's page keeps type code 0, as the IP encoder's does; it knows its
        // device by probing for 0x62.
        EXPECT_EQ(page->GetDevType(), enabled[i] == 0x62 ? 0 : enabled[i]);
        EXPECT_EQ(page->parentWidget(), &sheet);
    }
}

// --- page base ----------------------------------------------------------------------------

class Page : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The online list is shared by the whole process; an entry left here would make the device
        // look online to the next test. Removing a pair that is not listed merely returns false.
        GetDevMange().Remove("10.0.0.7", 0x3A);
    }
    // Must stay declared before the page. Members are destroyed in reverse order, so the page
    // leaves its parent first; the other way round, the owner would delete a child that is not on
    // the heap.
    QWidget m_owner;
    TfmTestPage m_page { &m_owner };
};

TEST_F(Page, AddressChangedSeesTheNewAddress)
{
    m_page.SetAddress("10.0.0.7", 5000);
    EXPECT_EQ(m_page.calls.back(), "AddressChanged 1 10.0.0.7:5000");
    // The text has 17 characters and 15 are kept, the length of the longest dotted quad, so the
    // trailing ".1" is lost.
    m_page.SetAddress("192.168.100.200.1", 1);  // longer than a dotted quad: cut, not overrun
    EXPECT_EQ(std::string(m_page.GetIp()), "192.168.100.200");
}

TEST_F(Page, TimerRunsExactlyWhileThePageIsActive)
{
    EXPECT_EQ(m_page.Timer1->objectName(), "Timer1");
    EXPECT_EQ(m_page.Timer1->interval(), 1000);
    EXPECT_FALSE(m_page.Timer1->isActive());
    m_page.SetActive(true);
    EXPECT_TRUE(m_page.Timer1->isActive());
    // A repeated activation must not act as a toggle and stop the timer.
    m_page.SetActive(true);
    EXPECT_TRUE(m_page.Timer1->isActive());
    m_page.SetOnline(false);
    m_page.SetOnline(true);  // the Online flag plays no part in the timer
    EXPECT_TRUE(m_page.Timer1->isActive());
    m_page.SetActive(false);
    EXPECT_FALSE(m_page.Timer1->isActive());
    m_page.SetOnline(false);
    EXPECT_FALSE(m_page.Timer1->isActive());
}

TEST_F(Page, TimerPollsOnlyWhenActiveAndListedOnline)
{
    const struct {
        bool active;
        bool listed;
        bool polled;
    } cases[] = {
        { true, true, true },
        { true, false, false },
        { false, true, false },
        { false, false, false },
    };
    m_page.SetAddress("10.0.0.7", 5000);
    // Shortens the one-second interval so that the two active cases do not each wait a second for
    // their tick.
    m_page.Timer1->setInterval(10);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "active " << c.active << " listed " << c.listed);
        if (c.listed)
            GetDevMange().Add("10.0.0.7", 0x3A);
        else
            GetDevMange().Remove("10.0.0.7", 0x3A);
        m_page.SetActive(c.active);
        // Cleared after the activation, so that only polls during the wait below are counted.
        m_page.ticks = 0;
        EXPECT_EQ(m_page.Timer1->isActive(), c.active);
        if (m_page.Timer1->isActive()) {
            // One tick of the page's own timer, however long it takes to come.
            int fired = 0;
            // Qt runs slots in the order they were connected, so a handler that the page connected
            // earlier has finished by the time fired becomes 1, and ticks can be read right after
            // the loop.
            const auto counter = QObject::connect(m_page.Timer1, &QTimer::timeout, [&fired] { ++fired; });
            while (fired == 0)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            QObject::disconnect(counter);
        }
        EXPECT_EQ(m_page.ticks > 0, c.polled);
        // Being online follows the list alone: an inactive page with a listed device still reports
        // it as online.
        EXPECT_EQ(m_page.IsDeviceOnline(), c.listed);
        m_page.SetActive(false);
    }
}

TEST_F(Page, OnlineFromAnotherThreadIsAppliedOnThePagesThread)
{
    std::thread status([this] { m_page.SetOnline(true); });
    // The thread has ended before the flag is checked, so a flag that is still false shows that
    // the change waits for this thread's event loop and is not merely late.
    status.join();
    EXPECT_FALSE(m_page.IsOnline());
    // The change was queued before the thread ended.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_page.IsOnline());
}

TEST_F(Page, TicksWhileAnExchangeOfThePageWaitsAreSkipped)
{
    m_page.SetAddress("10.0.0.7", 5000);
    GetDevMange().Add("10.0.0.7", 0x3A);
    m_page.Timer1->setInterval(1);
    m_page.SetActive(true);

    // A handler of the page waits for its device (as Get does) through five ticks.
    Gate gate;
    int ticksWhileWaiting = 0;
    // Starts at -1, so the 0 expected below can only come from the watch having run during the
    // exchange.
    int pollsWhileWaiting = -1;
    // Runs on the page's thread while DeviceCall waits. The fifth tick opens the gate and thereby
    // lets the worker finish; without these ticks the exchange would never end. A few more may
    // arrive before the worker returns, hence the check for at least 5.
    QMetaObject::Connection watch = QObject::connect(m_page.Timer1, &QTimer::timeout, [&] {
        if (!DeviceCallInFlight(&m_page))
            return;
        if (++ticksWhileWaiting == 5)
            gate.open = true;
        pollsWhileWaiting = m_page.ticks;
    });
    m_page.ticks = 0;
    DeviceCall(&m_page, [&gate] { gate.Wait(); });
    QObject::disconnect(watch);
    EXPECT_GE(ticksWhileWaiting, 5);
    EXPECT_EQ(pollsWhileWaiting, 0) << "a poll started on top of the page's own exchange";

    // Once the exchange is over the ticks poll again.
    while (m_page.ticks == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

    // Another page's exchange does not hold this page's poll.
    m_page.SetActive(false);
    // Exchanges are tracked by the object they are made for, so this one must not count as the
    // page's own.
    QObject other;
    Gate otherGate;
    m_page.ticks = 0;
    // Fires once DeviceCall handles events, that is, during the other object's exchange. The page
    // is inactive and its timer stopped, so the handler is called directly and the one tick
    // expected is this call. The device is still on the online list from above, which the handler
    // requires.
    QTimer::singleShot(0, [&] {
        m_page.Timer1Timer();
        otherGate.open = true;
    });
    DeviceCall(&other, [&otherGate] { otherGate.Wait(); });
    EXPECT_EQ(m_page.ticks, 1);
}

TEST_F(Page, NumberOnlyEditsTakeDigitsOnly)
{
    QLineEdit edit;
    SetNumberOnly(&edit);
    ASSERT_NE(edit.validator(), nullptr);
    // An Invalid result makes a line edit refuse the keystroke, so a sign, a point or a letter
    // cannot be typed. Empty text is acceptable, so code reading such a field has to expect an
    // empty string.
    for (const auto& [text, state] : std::vector<std::pair<QString, QValidator::State>> {
             { "0123", QValidator::Acceptable }, { "", QValidator::Acceptable },
             { "12a", QValidator::Invalid }, { "-1", QValidator::Invalid }, { "1.5", QValidator::Invalid } }) {
        QString t = text;
        int pos = 0;
        EXPECT_EQ(edit.validator()->validate(t, pos), state) << text.toStdString();
    }
}

// --- online list ----------------------------------------------------------------------------

TEST(DevMange, PairsAreListedOnce)
{
    TDevMange list;
    EXPECT_TRUE(list.Add("10.1.2.3", 0x70));
    EXPECT_FALSE(list.Add("10.1.2.3", 0x70));
    EXPECT_EQ(list.GetCount(), 1);
    // The key is the address together with the type, so one address may appear once per type.
    EXPECT_TRUE(list.Add("10.1.2.3", 0x71));  // same address, other type: its own entry
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_TRUE(list.IsOnline("10.1.2.3", 0x71));
    EXPECT_FALSE(list.IsOnline("10.1.2.4", 0x70));
    // The address bytes 0A 01 02 03 lie in memory in that order, which a little-endian machine
    // reads as 0x0302010A. The index is 1 because the pair with 0x70 was added first.
    EXPECT_EQ(list.IndexOf(0x0302010A, 0x71), 1);  // network order of 10.1.2.3
    EXPECT_FALSE(list.Remove("10.1.2.4", 0x70));
    EXPECT_TRUE(list.Remove("10.1.2.3", 0x70));
    EXPECT_FALSE(list.IsOnline("10.1.2.3", 0x70));
    EXPECT_TRUE(list.IsOnline("10.1.2.3", 0x71));
    // Text that does not parse as an address is refused and not stored under some substitute
    // value, so the lookup that follows finds nothing either.
    EXPECT_FALSE(list.Add("not an address", 0x70));
    EXPECT_FALSE(list.IsOnline("not an address", 0x70));
    EXPECT_EQ(&GetDevMange(), &GetDevMange());
}

TEST(DevMange, StatusThreadChangesWhilePagesLookUp)
{
    TDevMange list;
    std::atomic<bool> stop { false };
    std::thread status([&] {
        for (int i = 0; i < 2000; ++i) {
            // The types run from 0 to 6 and the removal is three ahead of the addition: pass 0
            // adds 0 and removes 3, pass 4 adds 4 and removes 0. Entries thus come and go while
            // the other thread searches, and unique pairs can never exceed 7.
            list.Add("10.0.0.1", i % 7);
            list.Remove("10.0.0.1", (i + 3) % 7);
        }
        stop = true;
    });
    int looked = 0;
    while (!stop) {
        list.IsOnline("10.0.0.1", looked % 7);
        ++looked;
    }
    status.join();
    EXPECT_LE(list.GetCount(), 7);
}

// --- generic commands against a device --------------------------------------------------------

class PageOnDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_page.SetAddress(m_dev.Ip().c_str(), m_dev.Port());
        // Commands without an answer wait out this timeout in full, so the silent cases stay
        // short.
        m_page.ShortenGenericTimeout();
    }
    QStringList Failures() const
    {
        QStringList failed;
        for (const QString& m : m_seams.messages)
            if (m == UiTextTable[UT_OperationFailed])
                failed << m;
        return failed;
    }

    // The device and the message collector come before the page and therefore outlive it, so the
    // page can still use both while it is being destroyed.
    FakeDevice m_dev;
    DialogSeams m_seams;
    QWidget m_owner;
    TfmTestPage m_page { &m_owner };
};

TEST_F(PageOnDevice, GenericCommandsSendTheirTwoBytes)
{
    // The factory reset is not answered: the device restarts.
    m_dev.OnPrefix(Hex("47 15"), Hex("47 15 00"));
    m_dev.OnPrefix(Hex("47 09"), Hex("47 09 00 00"));
    m_page.FactorySetting();
    // The result is the length of the reply, here the three bytes 47 15 00; the save below gets
    // four. The factory reset has no reply rule, yet no failure may be shown for it.
    EXPECT_EQ(m_page.Restart(), 3);
    EXPECT_EQ(m_page.RemoteSave(), 4);
    ASSERT_TRUE(m_dev.WaitForCount(3));
    const auto received = m_dev.Received();
    EXPECT_EQ(received[0].bytes, Hex("47 0B"));
    EXPECT_EQ(received[1].bytes, Hex("47 15"));
    EXPECT_EQ(received[2].bytes, Hex("47 09"));
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(PageOnDevice, AWriteTheDeviceDoesNotTakeShowsTheFailureOnce)
{
    const struct {
        const char* name;
        std::optional<Bytes> reply;  // nullopt: the device stays silent
    } cases[] = {
        { "silence", std::nullopt },
        { "another command echoed", Hex("47 16") },
        { "echo cut short", Hex("47") },
    };
    for (const auto& c : cases) {
        for (const bool restart : { true, false }) {
            SCOPED_TRACE(testing::Message() << c.name << (restart ? " restart" : " remote save"));
            // Each pass starts without the previous pass's reply, and with no datagrams or
            // messages that would spoil the counts of one.
            m_dev.ClearRules();
            m_dev.ClearReceived();
            m_seams.messages.clear();
            if (c.reply)
                m_dev.SetFallback([reply = *c.reply](const devsim::Datagram&) {
                    return std::vector<devsim::Reply> { devsim::Reply(reply) };
                });
            // A reply counts only if it repeats both command bytes. 47 16 fails on the second byte
            // and a lone 47 is too short, and both end like silence: -1 and a single message.
            EXPECT_EQ(restart ? m_page.Restart() : m_page.RemoteSave(), -1);
            EXPECT_EQ(m_seams.messages, QStringList { UiTextTable[UT_OperationFailed] });
            ASSERT_TRUE(m_dev.WaitForCount(1));
            EXPECT_EQ(m_dev.Received()[0].bytes, restart ? Hex("47 15") : Hex("47 09"));
        }
    }
}

TEST_F(PageOnDevice, AFactoryResetThatCannotLeaveShowsTheFailureOnce)
{
    // A reset does not wait for an answer, so a datagram that cannot be sent is the failure it can
    // report.
    m_page.SetAddress(m_dev.Ip().c_str(), 0);  // no port: nothing can be sent
    m_page.FactorySetting();
    EXPECT_EQ(m_seams.messages, QStringList { UiTextTable[UT_OperationFailed] });
    EXPECT_TRUE(devicemarker::NothingReached(m_dev));
}

TEST_F(PageOnDevice, VersionComesFromReplyBytesTwoAndThree)
{
    // Only a reply that repeats 47 97 is the version; any other leaves both at 0, as none.
    const struct {
        const char* reply;
        bool answered;
        int hardware;
        int software;
    } cases[] = {
        { "47 97 02 05", true, 2, 5 },
        { "47 97 03", true, 3, 0 },
        { "47 97", true, 0, 0 },
        { "47", false, 0, 0 },
        { "47 98 02 05", false, 0, 0 },
        { "48 97 02 05", false, 0, 0 },
    };
    for (const auto& c : cases) {
        m_dev.ClearRules();
        m_dev.OnPrefix(Hex("47 97"), Hex(c.reply));
        // Starting from -1 shows that GetVersion writes both values even when it fails; a 0 is
        // then its own doing.
        int hardware = -1;
        int software = -1;
        const int length = m_page.GetVersion(hardware, software);
        // The returned length tells a version 0.0 from no version: 47 97 alone gives 0 and 0 with
        // a positive length, while a lone 47 gives 0 and 0 with -1.
        if (c.answered)
            EXPECT_GT(length, 0) << c.reply;
        else
            EXPECT_EQ(length, -1) << c.reply;
        EXPECT_EQ(hardware, c.hardware) << c.reply;
        EXPECT_EQ(software, c.software) << c.reply;
    }
    // Nothing came: both stay 0, and the caller decides what to say.
    m_dev.ClearRules();
    int hardware = -1;
    int software = -1;
    EXPECT_EQ(m_page.GetVersion(hardware, software), -1);
    EXPECT_EQ(hardware, 0);
    EXPECT_EQ(software, 0);
    // Unlike Restart and RemoteSave, a version query without an answer shows no message of its
    // own.
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(PageOnDevice, ProbeComparesTheReportedTypeWithThePages)
{
    Bytes answer(24, 0);
    // Counted from behind the two echoed bytes, so the type begins at byte 6 of the datagram. The
    // bytes after it are 0, which leaves the value at 0x3A.
    answer[4] = 0x3A;  // type, little-endian
    m_dev.OnPrefix(Hex("47 0F"), devsim::Concat({ Hex("47 0F"), answer }));
    EXPECT_TRUE(m_page.ProbeDevice(m_dev.Ip().c_str(), m_dev.Port()));
    TfmTestPage other(&m_owner, 0x3B);
    EXPECT_FALSE(other.ProbeDevice(m_dev.Ip().c_str(), m_dev.Port()));
}

// The device side of one configuration transfer of `block` under `token`: the download
// (47 B0) hands the block out in one data reply, the upload (47 B1) asks for segment 0,
// then segment `next` (1 completes a one-chunk block; 2 skips one and ends the upload).
devsim::Handler ConfigDevice(const Bytes& token, const Bytes& block, uint8_t next = 1)
{
    // Keeps no state between datagrams: the answer follows from the bytes received alone, so one
    // handler serves a download, an upload or several in a row. Token and block are copied into
    // it, so the caller's may go away.
    return [=](const devsim::Datagram& d) -> std::vector<devsim::Reply> {
        // The length goes out with the high byte first, so five bytes become 00 00 00 05. Only the
        // low two bytes are filled, which limits a block to 65535 bytes.
        const uint8_t size[4] = { 0, 0, uint8_t(block.size() >> 8), uint8_t(block.size()) };
        if (d.bytes == Hex("47 B0 00 00"))
            return { { devsim::Concat({ Hex("01"), token, Bytes(size, size + 4) }) } };
        // The page asks for segment 0 under the token it was just given and gets the whole block;
        // its request for segment 1 is then answered with 02, the end of the download.
        if (d.bytes == devsim::Concat({ Hex("00 00"), token }))
            return { { devsim::Concat({ Hex("01"), token, block }) } };
        if (d.bytes == devsim::Concat({ Hex("00 01"), token }))
            return { { Hex("02") } };
        if (d.bytes.size() > 2 && d.bytes[0] == 0x47 && d.bytes[1] == 0xB1)
            return { { devsim::Concat({ Hex("00 00"), token }) } };
        // Data from the page is acknowledged by naming the segment wanted next. The page's closing
        // datagram starts with 02, matches none of the branches and gets no answer.
        if (!d.bytes.empty() && d.bytes[0] == 0x01)
            return { { devsim::Concat({ Hex("00"), { next }, token }) } };
        return {};
    };
}

TEST_F(PageOnDevice, LocalSaveAndLoadMoveTheConfigurationBlock)
{
    const Bytes token = Hex("00 00 00 2A");
    const Bytes block = Hex("10 20 30 40 50");
    m_dev.SetFallback(ConfigDevice(token, block));
    const QString file = QDir::currentPath() + "/page-config.bin";
    m_page.ExportConfig(file);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\x10\x20\x30\x40\x50"));
    f.close();

    // Leaves out the download's datagrams, so that the indexes below start with the upload's
    // request.
    m_dev.ClearReceived();
    m_page.ImportConfig(file);
    ASSERT_TRUE(m_dev.WaitForCount(3));
    const auto received = m_dev.Received();
    // The last four bytes are the block's length, 5, with the high byte first.
    EXPECT_EQ(received[0].bytes, Hex("47 B1 02 58 00 00 00 05"));
    EXPECT_EQ(received[1].bytes, devsim::Concat({ Hex("01"), token, block }));
    // After this data the device asks for segment 1. The block fits in one chunk, so nothing is
    // left to send and the page closes the transfer with 02 and the token.
    EXPECT_EQ(received[2].bytes, devsim::Concat({ Hex("02"), token }));
    EXPECT_TRUE(m_seams.messages.isEmpty());
}

TEST_F(PageOnDevice, ATransferThatFailsShowsTheFailureOnceAndWritesNoFile)
{
    const Bytes token = Hex("00 00 00 2A");
    // The download's data reply carries another token; the upload's device skips a segment.
    m_dev.SetFallback([token, device = ConfigDevice(token, Hex("10 20 30"), 2)](const devsim::Datagram& d) {
        // Only this reply differs from a good transfer: its token ends in 2B instead of 2A. The
        // data behind it must be rejected although it is well formed.
        if (d.bytes == devsim::Concat({ Hex("00 00"), token }))
            return std::vector<devsim::Reply> { { devsim::Concat({ Hex("01 00 00 00 2B"), Hex("10 20 30") }) } };
        return device(d);
    });
    const QString saved = QDir::currentPath() + "/failed-save.bin";
    m_page.ExportConfig(saved);
    EXPECT_EQ(m_seams.messages, QStringList { UiTextTable[UT_OperationFailed] });
    // The file may be created only after the transfer has succeeded; otherwise a failed save would
    // leave a partial or empty configuration behind.
    EXPECT_FALSE(QFile::exists(saved));

    m_seams.messages.clear();
    const QString source = QDir::currentPath() + "/config-to-load.bin";
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(700, 0x11));  // two chunks: the device asks for the third segment next
    f.close();
    // The device answers the first chunk by asking for segment 2, while segment 1 is still unsent.
    // The upload has to fail there, since continuing would leave a gap in the configuration.
    m_page.ImportConfig(source);
    EXPECT_EQ(m_seams.messages, QStringList { UiTextTable[UT_OperationFailed] });
}

TEST_F(PageOnDevice, LocalLoadOfAMissingFileShowsTheFileError)
{
    m_page.ImportConfig(QDir::currentPath() + "/no-such-config.bin");
    ASSERT_EQ(m_seams.messages.size(), 1);
    // The message names the file, and the file is opened before the device is contacted, so
    // nothing is sent.
    EXPECT_TRUE(m_seams.messages[0].contains("no-such-config.bin"));
    EXPECT_TRUE(devicemarker::NothingReached(m_dev));
}

// Every operation of the base waits for its device on a worker, in the page's name: a slow
// device answers only once a timer of another object has ticked during the wait, and then
// late, and the operation still gets its whole result.
TEST_F(PageOnDevice, ASlowDeviceKeepsTheWindowRunning)
{
    const Bytes token = Hex("00 00 00 2A");
    Bytes answer(24, 0);
    answer[4] = 0x3A;
    // Set by a timer on this thread and read on the device's side while it holds back its reply,
    // hence atomic.
    std::atomic<bool> ticked { false };
    // The first datagram of each operation is the slow one.
    const auto slowFirst = [&ticked](devsim::Handler device) {
        return [&ticked, device](const devsim::Datagram& d) {
            std::vector<devsim::Reply> replies = device(d);
            // Picks the opening request of an operation, which starts with 47. The later datagrams
            // of a transfer start with 00, 01 or 02 and are answered at once.
            if (d.bytes.size() >= 2 && d.bytes[0] == 0x47) {
                // Bounded, so that a window that stopped running fails the test instead of
                // hanging it.
                for (int i = 0; i < 2000 && !ticked; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                for (devsim::Reply& r : replies)
                    r.delayMs = 100;
            }
            return replies;
        };
    };
    const auto echo = [](const devsim::Datagram& d) { return std::vector<devsim::Reply> { devsim::Reply(d.bytes) }; };
    // The local save case writes this file and the local load case after it reads it, so the order
    // of those two cases has to stay.
    const QString file = QDir::currentPath() + "/slow-config.bin";
    int hardware = 0;
    int software = 0;
    const struct {
        const char* name;
        devsim::Handler device;
        std::function<bool()> operation;
    } cases[] = {
        { "restart", echo, [&] { return m_page.Restart() == 2; } },
        { "remote save", echo, [&] { return m_page.RemoteSave() == 2; } },
        { "version",
          [](const devsim::Datagram&) { return std::vector<devsim::Reply> { devsim::Reply(Hex("47 97 21 05")) }; },
          [&] { return m_page.GetVersion(hardware, software) == 4 && hardware == 0x21 && software == 5; } },
        { "probe",
          [&](const devsim::Datagram&) {
              return std::vector<devsim::Reply> { devsim::Reply(devsim::Concat({ Hex("47 0F"), answer })) };
          },
          [&] { return m_page.ProbeDevice(m_dev.Ip().c_str(), m_dev.Port()); } },
        { "local save", ConfigDevice(token, Hex("01 02 03")),
          [&] {
              m_page.ExportConfig(file);
              return QFile::exists(file);
          } },
        { "local load", ConfigDevice(token, Hex("01 02 03")),
          [&] {
              m_page.ImportConfig(file);
              // The three datagrams are the request, the data and the closing one, so an upload
              // that stopped half way does not pass.
              return m_dev.WaitForCount(3);
          } },
    };
    // The 50 ms set for this fixture would run out before the delayed reply, which comes at least
    // 100 ms late.
    m_page.SetLongGenericTimeout();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case; a tick left over from the previous one would let the device
        // answer without waiting for this case's window to run.
        ticked = false;
        m_dev.ClearReceived();
        m_dev.SetFallback(slowFirst(c.device));
        OtherWindowTicker ticker(&m_page, [&ticked] { ticked = true; });
        EXPECT_TRUE(c.operation());
        ticker.Stop();
        // The wait in the device gives up after its bound and replies anyway, so the operation's
        // result alone does not prove that events were handled; this count does.
        EXPECT_GE(ticker.TicksWhileWaiting(), 1);
        EXPECT_TRUE(m_seams.messages.isEmpty());
    }
    // The installed handler refers to local variables of this test, and the device, a member of
    // the fixture, outlives them.
    m_dev.ClearRules();
}

} // namespace

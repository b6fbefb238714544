// A device exchange on a worker: only the calling page is busy, the rest of the window
// takes the operator's input; Escape, Cancel or a cancel from the window gives the wait up
// at once and the handler ends without sending more or showing a box; polls run in the
// background and never take input.
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"

#include "devsim/FakeDevice.h"
#include "devsim/Gate.h"
#include "support/DialogSeams.h"
#include "support/PostInput.h"
#include "z/requests.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <thread>

namespace {

using devsim::FakeDevice;
using devsim::Gate;
using devsim::Hex;

// A device time-out no test waits out: a wait that ends was given up.
constexpr int kNeverMs = 60000;

// A window with a device page (Get and Set) and another part (the tree's stand-in).
struct Window {
    Window()
    {
        auto* layout = new QVBoxLayout(&top);
        page = new QWidget(&top);
        page->setProperty(kBusyScopeProperty, true);
        auto* pageLayout = new QVBoxLayout(page);
        get = new QPushButton(QStringLiteral("Get"), page);
        set = new QPushButton(QStringLiteral("Set"), page);
        pageLayout->addWidget(get);
        pageLayout->addWidget(set);
        other = new QPushButton(QStringLiteral("Other"), &top);
        layout->addWidget(page);
        layout->addWidget(other);
        top.resize(300, 200);
        top.show();
    }
    QWidget top;
    QWidget* page = nullptr;
    QPushButton* get = nullptr;
    QPushButton* set = nullptr;
    QPushButton* other = nullptr;
};

// A Get as pages write it: two reads in one call, then the failure box when one failed.
struct SilentGet {
    explicit SilentGet(Window& w, const FakeDevice& dev)
        : peer { dev.Ip(), dev.Port() }
    {
        QObject::connect(w.get, &QPushButton::clicked, w.page, [this, &w] {
            ++started;
            const bool read = DeviceCall(w.page, [this] {
                const uint8_t first[] = { 0x47, 0x01 };
                const uint8_t second[] = { 0x47, 0x02 };
                std::array<uint8_t, 64> reply {};
                const bool one = bool(Ask(peer, first, first, reply, kNeverMs));
                return bool(Ask(peer, second, second, reply, kNeverMs)) && one;
            });
            if (!read)
                ShowMessage(w.page, QStringLiteral("Operation failed"));
            ++finished;
        });
    }
    Peer peer;
    int started = 0;
    int finished = 0;
};

TEST(DeviceCall, TimersTickAndTheResultComesBackAfterTheWork)
{
    QObject page;
    QObject otherPage;
    Gate gate;
    int ticks = 0;
    bool inFlightSeen = false;
    bool otherFree = true;
    QTimer timer;
    timer.setInterval(1);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++ticks;
        inFlightSeen = DeviceCallInFlight(&page);
        otherFree = otherFree && !DeviceCallInFlight(&otherPage);
        if (ticks == 5)
            gate.open = true;
    });
    timer.start();

    const int result = DeviceCall(&page, [&gate] {
        gate.Wait();
        return 42;
    });
    EXPECT_EQ(result, 42);
    EXPECT_GE(ticks, 5);
    EXPECT_TRUE(inFlightSeen);
    EXPECT_TRUE(otherFree);
    EXPECT_FALSE(DeviceCallInFlight(&page));
    EXPECT_FALSE(AnyDeviceCallInFlight());
}

// The operator's clicks during a wait: on the rest of the window they are taken at once;
// on the busy page they are refused (the page is disabled, under the wait cursor), and not
// replayed after the call.
TEST(DeviceCall, OnlyTheCallingPageIsBusy)
{
    Window w;
    int setClicks = 0;
    int otherClicks = 0;
    QObject::connect(w.set, &QPushButton::clicked, [&] { ++setClicks; });
    Gate gate;
    bool pageDisabled = false;
    bool otherEnabled = false;
    bool waitCursor = false;
    QObject::connect(w.other, &QPushButton::clicked, [&] {
        ++otherClicks;
        pageDisabled = !w.page->isEnabled() && !w.set->isEnabled();
        otherEnabled = w.other->isEnabled();
        waitCursor = w.page->cursor().shape() == Qt::WaitCursor;
        gate.open = true;
    });
    QTimer::singleShot(0, [&] {
        PostClick(w.set);
        PostKey(w.set, Qt::Key_Space, QStringLiteral(" "));
        PostClick(w.other);
    });
    DeviceCall(w.get, [&gate] { gate.Wait(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(otherClicks, 1);
    EXPECT_TRUE(pageDisabled);
    EXPECT_TRUE(otherEnabled);
    EXPECT_TRUE(waitCursor);
    EXPECT_EQ(setClicks, 0);
    EXPECT_TRUE(w.page->isEnabled());
    EXPECT_NE(w.page->cursor().shape(), Qt::WaitCursor);

    // After the call the same input works again: the test can see a click at all.
    PostClick(w.set);
    QCoreApplication::processEvents();
    EXPECT_EQ(setClicks, 1);
}

// A command of the window (its toolbar takes no focus) while the operator's focus is in an
// edit of the page: disabling the page is not the operator leaving the edit, so its exit
// check does not run inside the call; the focus is back in the edit afterwards.
TEST(DeviceCall, DisablingThePageRunsNoExitCheckOfItsEdits)
{
    Window w;
    auto* edit = new QLineEdit(w.page);
    w.page->layout()->addWidget(edit);
    w.top.activateWindow();
    QApplication::setActiveWindow(&w.top);
    QCoreApplication::processEvents();
    edit->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    struct ExitCheck : QObject {
        int runs = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::FocusOut)
                ++runs;
            return false;
        }
    } exitCheck;
    edit->installEventFilter(&exitCheck);
    DeviceCall(w.page, [] {});
    EXPECT_EQ(exitCheck.runs, 0);
    EXPECT_EQ(QApplication::focusWidget(), edit);
}

TEST(DeviceCall, AWidgetDisabledBeforeTheCallStaysDisabled)
{
    Window w;
    w.page->setEnabled(false);
    DeviceCall(w.get, [] {});
    EXPECT_FALSE(w.page->isEnabled());
}

// Escape during a silent read: the wait ends at once, the second read is never sent, and
// the handler's failure box does not show.
TEST(DeviceCall, EscapeGivesUpASilentReadWithoutABox)
{
    DialogSeams seams;
    FakeDevice dev;
    Window w;
    SilentGet handler(w, dev);
    PostClick(w.get);
    bool escaped = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!escaped && dev.ReceivedCount() == 1 && DeviceCallInFlight(w.page)) {
            PostKey(w.get, Qt::Key_Escape);
            escaped = true;
        }
    });
    watch.start(2);
    ASSERT_TRUE(RunUntil([&] { return handler.finished == 1; }));
    EXPECT_TRUE(escaped);
    EXPECT_EQ(devsim::Sent(dev), std::vector<devsim::Bytes> { Hex("47 01") });
    EXPECT_TRUE(seams.messages.isEmpty());
    EXPECT_TRUE(w.page->isEnabled());
    // Once the handler is back in the loop, boxes show again.
    ASSERT_TRUE(RunUntil([] { return !DeviceCallsCancelled(); }));
    ShowMessage(nullptr, QStringLiteral("later"));
    EXPECT_EQ(seams.messages, QStringList { "later" });
}

// The bar over a page that waits says what it waits for; its Cancel gives the wait up.
TEST(DeviceCall, TheBusyBarNamesTheDeviceAndItsCancelGivesUp)
{
    DialogSeams seams;
    FakeDevice dev;
    Window w;
    SetBusyText(w.page, QStringLiteral("Waiting for %1").arg(QString::fromStdString(dev.Ip())));
    SilentGet handler(w, dev);
    PostClick(w.get);
    QString barText;
    bool clicked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* cancel = w.top.findChild<QPushButton*>(QStringLiteral("btnCancelWait"));
        if (!clicked && cancel && cancel->isVisible() && cancel->isEnabled()) {
            barText = w.top.findChild<QLabel*>(QStringLiteral("lblBusy"))->text();
            PostClick(cancel);
            clicked = true;
        }
    });
    watch.start(5);
    ASSERT_TRUE(RunUntil([&] { return handler.finished == 1; }));
    EXPECT_TRUE(barText.contains(QString::fromStdString(dev.Ip()))) << barText.toStdString();
    EXPECT_EQ(dev.ReceivedCount(), 1u);
    EXPECT_TRUE(seams.messages.isEmpty());
    EXPECT_EQ(w.top.findChild<QPushButton*>(QStringLiteral("btnCancelWait")), nullptr);
}

// The window cancels (another device chosen): the handler that waited returns first, then
// what the window deferred runs; a call made meanwhile by the unwinding handler sends nothing.
TEST(DeviceCall, WorkDeferredUntilIdleRunsAfterTheGivenUpHandler)
{
    DialogSeams seams;
    FakeDevice dev;
    Window w;
    std::vector<std::string> order;
    QObject::connect(w.get, &QPushButton::clicked, w.page, [&] {
        const Peer peer { dev.Ip(), dev.Port() };
        const auto read = [peer](uint8_t cmd) {
            const uint8_t request[] = { 0x47, cmd };
            std::array<uint8_t, 16> reply {};
            return bool(Ask(peer, request, request, reply, kNeverMs));
        };
        const bool first = DeviceCall(w.page, [&] { return read(1); });
        order.push_back(first ? "first read" : "first failed");
        const bool second = DeviceCall(w.page, [&] { return read(2); });
        order.push_back(second ? "second read" : "second failed");
    });
    QObject::connect(w.other, &QPushButton::clicked, [&] {
        CancelDeviceCalls();
        RunWhenDeviceCallsIdle(&w.top, [&] { order.push_back("selection"); });
    });
    PostClick(w.get);
    bool chosen = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!chosen && dev.ReceivedCount() == 1) {
            PostClick(w.other);
            chosen = true;
        }
    });
    watch.start(2);
    ASSERT_TRUE(RunUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (std::vector<std::string> { "first failed", "second failed", "selection" }));
    EXPECT_EQ(dev.ReceivedCount(), 1u);
    // With nothing in flight, the deferred work runs at once.
    bool now = false;
    RunWhenDeviceCallsIdle(&w.top, [&] { now = true; });
    EXPECT_TRUE(now);
}

// The program quits while a call waits (the window closed): the wait ends, the exchange
// is given up with it, and the program's loop returns.
TEST(DeviceCall, AQuitDuringTheWaitEndsTheExchange)
{
    DialogSeams seams;
    FakeDevice dev;
    Window w;
    SilentGet handler(w, dev);
    QTimer::singleShot(0, [&] { PostClick(w.get); });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (dev.ReceivedCount() == 1 && DeviceCallInFlight(w.page))
            QCoreApplication::exit(0);
    });
    watch.start(2);
    // As the program runs: its own loop, which the quit ends.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(handler.finished, 1);
    EXPECT_EQ(dev.ReceivedCount(), 1u);
    EXPECT_TRUE(seams.messages.isEmpty());
    ASSERT_TRUE(RunUntil([] { return !DeviceCallsCancelled(); }));
}

TEST(DeviceCall, AnEmbeddedEditorsCallKeepsItsPageBusy)
{
    QObject page;
    QObject* editor = new QObject(&page);
    QObject* list = new QObject(editor);
    QObject sibling;
    bool pageBusy = false;
    bool siblingBusy = true;
    Gate gate;
    // Asked on the window's thread while the call waits, as a page's timer asks.
    QTimer::singleShot(0, [&] {
        pageBusy = DeviceCallInFlight(&page);
        siblingBusy = DeviceCallInFlight(&sibling);
        gate.open = true;
    });
    DeviceCall(list, [&gate] { gate.Wait(); });
    EXPECT_TRUE(pageBusy);
    EXPECT_FALSE(siblingBusy);
    EXPECT_FALSE(DeviceCallInFlight(&page));
}

TEST(DeviceCall, AnExceptionOfTheWorkReachesTheCaller)
{
    QObject page;
    EXPECT_THROW(DeviceCall(&page, []() -> int { throw std::runtime_error("socket"); }), std::runtime_error);
    EXPECT_FALSE(DeviceCallInFlight(&page));
}

TEST(DeviceCall, ACallOffTheWindowThreadRunsInPlace)
{
    QObject page;
    std::thread::id ran;
    std::thread other([&] { DeviceCall(&page, [&ran] { ran = std::this_thread::get_id(); }); });
    const auto otherId = other.get_id();
    other.join();
    EXPECT_EQ(ran, otherId);
}

// --- polls ---------------------------------------------------------------------------

// A poll of a silent device: nothing waits for it, every click of the operator is taken
// meanwhile, and a second tick while it is out is skipped.
TEST(DevicePoll, ASilentPollTakesNoInputAndTicksDoNotStack)
{
    FakeDevice dev;
    Window w;
    int clicks = 0;
    QObject::connect(w.set, &QPushButton::clicked, [&] { ++clicks; });
    const Peer peer { dev.Ip(), dev.Port() };
    const auto poll = [&] {
        return StartDevicePoll(
            w.page,
            [peer] {
                const uint8_t request[] = { 0x47, 0x20 };
                std::array<uint8_t, 16> reply {};
                return bool(Ask(peer, request, request, reply, kNeverMs));
            },
            [](bool) { ADD_FAILURE() << "a called-off poll was applied"; });
    };
    ASSERT_TRUE(poll());
    EXPECT_TRUE(DevicePollInFlight(w.page));
    // The poll's request is out before anything calls it off.
    ASSERT_TRUE(RunUntil([&] { return dev.ReceivedCount() == 1; }));
    EXPECT_FALSE(poll());
    for (int i = 0; i < 20; ++i)
        PostClick(w.set);
    ASSERT_TRUE(RunUntil([&] { return clicks == 20; }));
    EXPECT_TRUE(w.page->isEnabled());
    EXPECT_FALSE(AnyDeviceCallInFlight());
    CancelDevicePolls(w.page);
    EXPECT_FALSE(DevicePollInFlight(w.page));
    JoinDevicePolls();
    EXPECT_EQ(dev.ReceivedCount(), 1u);
}

TEST(DevicePoll, TheResultIsAppliedOnTheWindowsThread)
{
    FakeDevice dev;
    dev.OnPrefix(Hex("47 20"), Hex("47 20 07"));
    QObject page;
    const Peer peer { dev.Ip(), dev.Port() };
    int value = -1;
    std::thread::id appliedOn;
    ASSERT_TRUE(StartDevicePoll(
        &page,
        [peer] {
            const uint8_t request[] = { 0x47, 0x20 };
            std::array<uint8_t, 16> reply {};
            const ExchangeResult r = Ask(peer, request, request, reply, kNeverMs);
            return r && r.length == 3 ? int(reply[2]) : -1;
        },
        [&](int v) {
            value = v;
            appliedOn = std::this_thread::get_id();
        }));
    ASSERT_TRUE(RunUntil([&] { return !DevicePollInFlight(&page); }));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(appliedOn, std::this_thread::get_id());
}

// What a poll brings after the page was given another device, or while an operator call
// of the page is out, is dropped; an operator call also skips the ticks meanwhile.
TEST(DevicePoll, AResultThatNoLongerBelongsIsDropped)
{
    QObject page;
    int applied = 0;
    Gate gate;
    const auto poll = [&] {
        return StartDevicePoll(
            &page,
            [&gate] {
                gate.Wait();
                return 1;
            },
            [&](int) { ++applied; });
    };

    ASSERT_TRUE(poll());
    CancelDevicePolls(&page);
    gate.open = true;
    JoinDevicePolls();
    EXPECT_EQ(applied, 0);

    // An operator call of the page calls off the poll that is out, and skips the ticks
    // that come while it waits.
    gate.open = false;
    ASSERT_TRUE(poll());
    bool skipped = false;
    Gate operatorDone;
    QTimer::singleShot(0, [&] {
        skipped = !poll();
        operatorDone.open = true;
    });
    DeviceCall(&page, [&operatorDone] { operatorDone.Wait(); });
    gate.open = true;
    JoinDevicePolls();
    EXPECT_TRUE(skipped);
    EXPECT_EQ(applied, 0);

    gate.open = true;
    ASSERT_TRUE(poll());
    ASSERT_TRUE(RunUntil([&] { return applied == 1; }));
}

} // namespace

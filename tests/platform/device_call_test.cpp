// A device exchange on a worker: only the calling page is busy, the rest of the window
// takes the operator's input; Escape, Cancel or a cancel from the window gives the wait up
// at once and the handler ends without sending more or showing a box; one call waits at a
// time (another asked for meanwhile is refused, never run inside the wait); Escape belongs
// to what takes it first; polls run in the background and never take input.
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"

#include "devsim/FakeDevice.h"
#include "devsim/Gate.h"
#include "platform/core/Cancel.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "support/PostInput.h"
#include "z/requests.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <numeric>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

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

// An edit on the page, holding the operator's focus in the active window.
QLineEdit* FocusedEdit(Window& w)
{
    auto* edit = new QLineEdit(w.page);
    w.page->layout()->addWidget(edit);
    w.top.activateWindow();
    QApplication::setActiveWindow(&w.top);
    QCoreApplication::processEvents();
    edit->setFocus();
    QCoreApplication::processEvents();
    return edit;
}

// A command of the window (its toolbar takes no focus) while the operator's focus is in an
// edit of the page: disabling the page is not the operator leaving the edit, so its exit
// check does not run inside the call; the focus is back in the edit afterwards.
TEST(DeviceCall, DisablingThePageRunsNoExitCheckOfItsEdits)
{
    Window w;
    QLineEdit* edit = FocusedEdit(w);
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

// Counts the times a widget was disabled and enabled again.
struct EnabledChanges : QObject {
    explicit EnabledChanges(QWidget* w)
        : watched(w)
    {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == watched && e->type() == QEvent::EnabledChange)
            ++(watched->isEnabled() ? enabled : disabled);
        return false;
    }
    QWidget* watched;
    int disabled = 0;
    int enabled = 0;
};

// Three reads of a page one after another in a sequence: the page is disabled once, stays
// so between the reads, and is enabled with the focus back in its edit when the sequence
// ends. A widget outside the sequence's area is disabled for each of its calls as before.
TEST(DeviceCall, ASequenceKeepsItsPageBusyFromTheFirstCallToItsEnd)
{
    Window w;
    QLineEdit* edit = FocusedEdit(w);
    ASSERT_EQ(QApplication::focusWidget(), edit);
    EnabledChanges page(w.page);
    EnabledChanges other(w.other);

    std::vector<bool> enabledBetween;
    {
        const DeviceCallSequence reads(w.page);
        for (int i = 0; i < 3; ++i) {
            DeviceCall(w.get, [] {});
            enabledBetween.push_back(w.page->isEnabled());
            DeviceCall(w.other, [] {});
        }
        EXPECT_FALSE(w.page->isEnabled());
        EXPECT_TRUE(w.other->isEnabled());
    }
    EXPECT_EQ(enabledBetween, std::vector<bool>(3, false));
    EXPECT_TRUE(w.page->isEnabled());
    EXPECT_NE(w.page->cursor().shape(), Qt::WaitCursor);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(page.disabled, 1);
    EXPECT_EQ(page.enabled, 1);
    EXPECT_EQ(other.disabled, 3);
    EXPECT_EQ(other.enabled, 3);

    // Without a sequence, each call of the page disables and enables it.
    DeviceCall(w.get, [] {});
    DeviceCall(w.get, [] {});
    EXPECT_EQ(page.disabled, 3);
    EXPECT_EQ(page.enabled, 3);
}

// Between two calls of a sequence nothing waits: no bar over the page says so, though the
// page stays disabled; the next call that waits long enough has its bar again.
TEST(DeviceCall, ASequenceShowsTheBusyBarOnlyWhileACallWaits)
{
    Window w;
    const auto barShown = [&w] {
        auto* cancel = w.top.findChild<QPushButton*>(QStringLiteral("btnCancelWait"));
        return cancel && cancel->isVisible();
    };
    // A call that ends once its bar has shown (so its return says the bar came).
    const auto waitForTheBar = [&] {
        Gate gate;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] { gate.open = gate.open || barShown(); });
        watch.start(5);
        DeviceCall(w.get, [&gate] { gate.Wait(); });
    };
    const DeviceCallSequence reads(w.page);
    waitForTheBar();
    QCoreApplication::processEvents();
    EXPECT_FALSE(barShown());
    EXPECT_FALSE(w.page->isEnabled());
    waitForTheBar();
    QCoreApplication::processEvents();
    EXPECT_FALSE(barShown());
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

// The work of the calls runs on a thread kept for them. Call after call, each work runs
// off the window's thread, each caller gets its own work's result or failure (never one of
// the call before), and a call given up part-way leaves the thread free for the next.
TEST(DeviceCall, CallsInARowEachGetTheirOwnWorksOutcome)
{
    QObject page;
    const std::thread::id window = std::this_thread::get_id();
    for (int i = 0; i < 60; ++i) {
        std::thread::id ranOn;
        if (i % 7 == 3) {
            EXPECT_THROW(DeviceCall(&page, [&ranOn, i]() -> int {
                             ranOn = std::this_thread::get_id();
                             throw std::runtime_error("call " + std::to_string(i));
                         }),
                         std::runtime_error);
        } else {
            std::vector<int> frame(size_t(i % 5 + 1), i);  // state of this caller's frame
            const int got = DeviceCall(&page, [&ranOn, &frame] {
                ranOn = std::this_thread::get_id();
                return std::accumulate(frame.begin(), frame.end(), 0);
            });
            EXPECT_EQ(got, i * (i % 5 + 1)) << "call " << i;
        }
        EXPECT_NE(ranOn, window) << "call " << i;
    }

    // Given up while its work still waits for the device: the work ends as from a time-out.
    bool workSawTheCancel = false;
    QTimer::singleShot(0, [] { CancelDeviceCalls(); });
    DeviceCall(&page, [&workSawTheCancel] { workSawTheCancel = !SleepCancellable(60000); });
    EXPECT_TRUE(workSawTheCancel);
    ASSERT_TRUE(RunUntil([] { return !DeviceCallsCancelled(); }));
    EXPECT_EQ(DeviceCall(&page, [] { return 7; }), 7);
    EXPECT_FALSE(AnyDeviceCallInFlight());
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

// --- one call at a time ---------------------------------------------------------------

// A main window with two device pages, each reading its own device with a Get: a read of
// one step, then the failure box when it got nothing.
struct TwoPages {
    TwoPages()
    {
        auto* central = new QWidget(&top);
        auto* layout = new QHBoxLayout(central);
        for (Side* side : { &a, &b }) {
            side->page = new QWidget(central);
            side->page->setProperty(kBusyScopeProperty, true);
            auto* pageLayout = new QVBoxLayout(side->page);
            side->get = new QPushButton(QStringLiteral("Get"), side->page);
            pageLayout->addWidget(side->get);
            layout->addWidget(side->page);
        }
        top.setCentralWidget(central);
        top.resize(400, 200);
        top.show();
    }
    struct Side {
        QWidget* page = nullptr;
        QPushButton* get = nullptr;
    };
    QMainWindow top;
    Side a;
    Side b;
};

// A read of one step of the device, as the pages write it, from the user-interface thread.
bool ReadStep(const QObject* owner, const FakeDevice& dev, uint8_t step)
{
    return DeviceCall(owner, [peer = Peer { dev.Ip(), dev.Port() }, step] {
        const uint8_t request[] = { 0x47, step };
        std::array<uint8_t, 16> reply {};
        return bool(Ask(peer, request, request, reply, kNeverMs));
    });
}

// While one page waits, the other page's Get is refused: nothing reaches its device, its
// handler ends as for a silent device without its box, the status bar says why, and the
// waiting handler goes on as if nothing had happened (its box shows, its next read is sent).
TEST(OneCallAtATime, AGetDuringAnotherPagesWaitIsRefused)
{
    DialogSeams seams;
    FakeDevice devA, devB;
    devA.OnPrefix(Hex("47 02"), Hex("47 02"));
    devB.OnPrefix(Hex("47 01"), Hex("47 01"));
    TwoPages w;
    Gate firstRead;
    std::vector<std::string> order;
    QObject::connect(w.a.get, &QPushButton::clicked, w.a.page, [&] {
        DeviceCall(w.a.page, [&firstRead] { firstRead.Wait(); });
        ShowMessage(w.a.page, QStringLiteral("A read"));
        order.push_back(ReadStep(w.a.page, devA, 2) ? "A second read" : "A second read failed");
    });
    QObject::connect(w.b.get, &QPushButton::clicked, w.b.page, [&] {
        if (!ReadStep(w.b.page, devB, 1))
            ShowMessage(w.b.page, QStringLiteral("B failed"));
        order.push_back("B ended");
    });
    QString word;
    OperatorScript op;
    op.When([] { return true; }, [&] { PostClick(w.a.get); })
        .When([&] { return DeviceCallInFlight(w.a.page); }, [&] { PostClick(w.b.get); })
        .When([&] { return !order.empty() || devB.ReceivedCount() > 0; },
              [&] {
                  word = w.top.statusBar()->currentMessage();
                  firstRead.open = true;
              });
    ASSERT_TRUE(RunUntil([&] { return order.size() == 2 || devB.ReceivedCount() > 0; }));
    EXPECT_TRUE(devicemarker::NothingReached(devB)) << "the refused Get reached its device";
    EXPECT_EQ(order, (std::vector<std::string> { "B ended", "A second read" }));
    EXPECT_EQ(seams.messages, QStringList { "A read" });
    EXPECT_TRUE(word.contains("busy")) << word.toStdString();
    EXPECT_EQ(devsim::Sent(devA), std::vector<devsim::Bytes> { Hex("47 02") });
    EXPECT_TRUE(w.b.page->isEnabled());
    CancelDeviceCalls();
    ASSERT_TRUE(RunUntil([] { return !AnyDeviceCallInFlight() && !DeviceCallsCancelled(); }));

    // Nothing waits now: the same click reads.
    PostClick(w.b.get);
    ASSERT_TRUE(RunUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order.back(), "B ended");
    EXPECT_EQ(devsim::Sent(devB), std::vector<devsim::Bytes> { Hex("47 01") });
    EXPECT_EQ(seams.messages, QStringList { "A read" });
}

// The window's wait in a loop of its own refuses a call the same way, ends as soon as its
// own work is done, and what was deferred until then runs afterwards.
TEST(OneCallAtATime, AGetDuringTheWindowsOwnWaitIsRefused)
{
    DialogSeams seams;
    FakeDevice devB;
    TwoPages w;
    int ended = 0;
    QObject::connect(w.b.get, &QPushButton::clicked, w.b.page, [&] {
        if (!ReadStep(w.b.page, devB, 1))
            ShowMessage(w.b.page, QStringLiteral("B failed"));
        ++ended;
    });
    bool deferredRan = false;
    bool deferredRanInside = false;
    QEventLoop loop;
    OperatorScript op;
    op.When([] { return true; },
            [&] {
                RunWhenDeviceCallsIdle(&w.top, [&] { deferredRan = true; });
                PostClick(w.b.get);
            })
        .When([&] { return ended == 1 || devB.ReceivedCount() > 0; },
              [&] {
                  deferredRanInside = deferredRan;
                  CancelDeviceCalls();  // a call that ran inside the wait would hold it
                  loop.quit();
              });
    {
        const WindowWait waiting;
        loop.exec();
    }
    EXPECT_TRUE(devicemarker::NothingReached(devB));
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    EXPECT_TRUE(w.top.statusBar()->currentMessage().contains("busy"));
    EXPECT_FALSE(deferredRanInside);
    ASSERT_TRUE(RunUntil([&] { return deferredRan; }));
    // Boxes show again once the refused handler is back in the loop.
    ShowMessage(nullptr, QStringLiteral("later"));
    EXPECT_EQ(seams.messages, QStringList { "later" });
}

// A selection under way leaves the page shown: a call of that page is refused with a word
// and no box, while one of another page still runs; once the selection has shown its page
// the left page's calls run again.
TEST(OneCallAtATime, ACallOfAPageASelectionLeavesIsRefused)
{
    DialogSeams seams;
    FakeDevice devA;
    FakeDevice devB;
    devB.SetFallback([](const devsim::Datagram& d) { return std::vector<devsim::Reply> { devsim::Reply(d.bytes) }; });
    TwoPages w;
    {
        const CallsRefusedInside leaving(w.a.page);
        EXPECT_FALSE(ReadStep(w.a.page, devA, 1));
        EXPECT_TRUE(RefuseWhileWaiting(w.a.page));
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        EXPECT_TRUE(w.top.statusBar()->currentMessage().contains("busy"));
        ASSERT_TRUE(RunUntil([] { return !DeviceCallsCancelled(); }));
        EXPECT_TRUE(ReadStep(w.b.page, devB, 1)) << "a page the selection does not leave";
    }
    EXPECT_TRUE(devicemarker::NothingReached(devA));
    EXPECT_FALSE(RefuseWhileWaiting(w.a.page));
    devA.SetFallback([](const devsim::Datagram& d) { return std::vector<devsim::Reply> { devsim::Reply(d.bytes) }; });
    EXPECT_TRUE(ReadStep(w.a.page, devA, 1));
}

// A call whose worker cannot start throws, and leaves nothing behind: the page is given
// back and the next call runs on its worker as usual, not refused.
TEST(OneCallAtATime, AWorkerThatCannotStartLeavesNothingBehind)
{
    Window w;
    const WorkerStarter old = SetWorkerStarter([](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "thread");
    });
    EXPECT_THROW(DeviceCall(w.page, [] { return 1; }), std::system_error);
    SetWorkerStarter(old);
    EXPECT_FALSE(AnyDeviceCallInFlight());
    EXPECT_FALSE(DeviceCallInFlight(w.page));
    EXPECT_TRUE(w.page->isEnabled());
    EXPECT_NE(w.page->cursor().shape(), Qt::WaitCursor);

    std::thread::id ranOn;
    bool givenUp = true;
    const int result = DeviceCall(w.page, [&] {
        ranOn = std::this_thread::get_id();
        givenUp = WaitCancelled();
        return 7;
    });
    EXPECT_EQ(result, 7);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_FALSE(givenUp);
}

// --- Escape ----------------------------------------------------------------------------

// A window with a page on the first sheet of a tab control, a list and a tree beside it.
struct PageWithNeighbours {
    PageWithNeighbours()
    {
        auto* layout = new QHBoxLayout(&top);
        sheets = new QTabWidget(&top);
        page = new QWidget;
        page->setProperty(kBusyScopeProperty, true);
        auto* pageLayout = new QVBoxLayout(page);
        get = new QPushButton(QStringLiteral("Get"), page);
        value = new QLabel(QStringLiteral("before"), page);
        pageLayout->addWidget(get);
        pageLayout->addWidget(value);
        sheets->addTab(page, QStringLiteral("Page"));
        sheets->addTab(new QWidget, QStringLiteral("Other"));
        list = new QComboBox(&top);
        list->addItems({ QStringLiteral("one"), QStringLiteral("two") });
        tree = new QTreeWidget(&top);
        item = new QTreeWidgetItem(tree, { QStringLiteral("node") });
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        tree->setCurrentItem(item);
        layout->addWidget(sheets);
        layout->addWidget(list);
        layout->addWidget(tree);
        top.resize(500, 200);
        top.show();
        QApplication::setActiveWindow(&top);
    }
    QLineEdit* Editor() const
    {
        for (QLineEdit* e : tree->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }

    QWidget top;
    QTabWidget* sheets = nullptr;
    QWidget* page = nullptr;
    QPushButton* get = nullptr;
    QLabel* value = nullptr;
    QComboBox* list = nullptr;
    QTreeWidget* tree = nullptr;
    QTreeWidgetItem* item = nullptr;
};

// Escape while the page waits for a silent device: an open list, an item editor or another
// sheet shown takes it, the wait goes on and its answer is shown when it comes; with the
// focus on a plain control, Escape gives the wait up.
TEST(Escape, IsTakenByWhatHasItAndCancelsOnlyTheCallShown)
{
    struct Case {
        const char* what;
        std::function<void(PageWithNeighbours&)> open;          // the operator's input before Escape
        std::function<bool(PageWithNeighbours&)> opened;
        std::function<QWidget*(PageWithNeighbours&)> escapeTo;  // where the key press goes
        std::function<bool(PageWithNeighbours&)> closed;
        bool cancels;
    };
    const Case cases[] = {
        { "a list open",
          [](PageWithNeighbours& w) { PostClick(w.list); },
          [](PageWithNeighbours&) { return QApplication::activePopupWidget() != nullptr; },
          [](PageWithNeighbours&) { return QApplication::activePopupWidget(); },
          [](PageWithNeighbours& w) { return !QApplication::activePopupWidget() && !w.list->view()->isVisible(); }, false },
        { "an item editor open",
          [](PageWithNeighbours& w) { PostKey(w.tree, Qt::Key_F2); },
          [](PageWithNeighbours& w) { return w.Editor() != nullptr; },
          [](PageWithNeighbours& w) { return static_cast<QWidget*>(w.Editor()); },
          [](PageWithNeighbours& w) { return w.Editor() == nullptr && w.item->text(0) == "node"; }, false },
        { "the page's sheet hidden",
          [](PageWithNeighbours& w) { PostTabClick(w.sheets, 1); },
          [](PageWithNeighbours& w) { return !w.page->isVisible(); },
          [](PageWithNeighbours& w) { return static_cast<QWidget*>(w.tree); },
          [](PageWithNeighbours&) { return true; }, false },
        { "the focus on the tree",
          [](PageWithNeighbours&) {},
          [](PageWithNeighbours&) { return true; },
          [](PageWithNeighbours& w) { return static_cast<QWidget*>(w.tree); },
          [](PageWithNeighbours&) { return true; }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogSeams seams;
        FakeDevice dev;
        PageWithNeighbours w;
        int ended = 0;
        QObject::connect(w.get, &QPushButton::clicked, w.page, [&] {
            const auto read = DeviceCall(w.page, [peer = Peer { dev.Ip(), dev.Port() }] {
                const uint8_t request[] = { 0x47, 0x01 };
                std::array<uint8_t, 16> reply {};
                const ExchangeResult r = Ask(peer, request, request, reply, kNeverMs);
                return r && r.length == 3 ? int(reply[2]) : -1;
            });
            w.value->setText(read < 0 ? QStringLiteral("failed") : QString::number(read));
            ++ended;
        });
        QObject context;
        bool escaped = false;
        bool closedWhileWaiting = false;
        OperatorScript op;
        op.When([] { return true; }, [&] { PostClick(w.get); })
            .When([&] { return dev.ReceivedCount() == 1 && DeviceCallInFlight(w.page); }, [&] { c.open(w); })
            .When([&] { return c.opened(w); },
                  [&] {
                      PostKey(c.escapeTo(w), Qt::Key_Escape);
                      // Posted behind the key press: once it runs, the key press was handled.
                      QTimer::singleShot(0, &context, [&] { escaped = true; });
                  })
            .When([&] { return escaped && (ended == 1 || c.closed(w)); },
                  [&] {
                      closedWhileWaiting = ended == 0 && c.closed(w);
                      // The device answers now.
                      if (closedWhileWaiting && !c.cancels) {
                          const devsim::Datagram asked = dev.Received().front();
                          dev.SendTo(asked.fromIp, asked.fromPort, Hex("47 01 05"));
                      }
                  });
        ASSERT_TRUE(RunUntil([&] { return ended == 1; }));
        EXPECT_TRUE(escaped);
        EXPECT_EQ(w.value->text(), c.cancels ? "failed" : "5");
        if (!c.cancels) {
            EXPECT_TRUE(closedWhileWaiting) << "the call ended before what had the Escape closed";
        }
        EXPECT_TRUE(seams.messages.isEmpty());
        ASSERT_TRUE(RunUntil([] { return !DeviceCallsCancelled(); }));
    }
}

// --- the bar ---------------------------------------------------------------------------

// The bar over a page larger than the area that scrolls it stays in sight.
TEST(DeviceCall, TheBarOfAPageLargerThanItsAreaShowsInTheArea)
{
    QWidget top;
    auto* layout = new QVBoxLayout(&top);
    auto* area = new QScrollArea(&top);
    area->setWidgetResizable(true);
    auto* page = new QWidget;
    page->setProperty(kBusyScopeProperty, true);
    page->setMinimumSize(400, 900);
    area->setWidget(page);
    layout->addWidget(area);
    top.resize(300, 200);
    top.show();
    Gate gate;
    QRect bar;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* label = top.findChild<QLabel*>(QStringLiteral("lblBusy"));
        if (!gate.open && label && label->isVisible()) {
            QWidget* frame = label->parentWidget();
            bar = QRect(frame->mapTo(&top, QPoint(0, 0)), frame->size());
            gate.open = true;
        }
    });
    watch.start(5);
    DeviceCall(page, [&gate] { gate.Wait(); });
    const QRect shown(area->viewport()->mapTo(&top, QPoint(0, 0)), area->viewport()->size());
    EXPECT_TRUE(shown.contains(bar)) << bar.y() << "+" << bar.height() << " outside " << shown.y() << "+"
                                     << shown.height();
}

// The answer comes as the operator clicks the bar's Cancel: the bar is gone when the click
// lands, on the page's Set that lay under it. Such a click presses nothing for a moment
// after the bar went (a moment no test waits out here); a click on Set away from where the
// bar lay is taken as ever. Without that moment, the same click presses Set.
TEST(DeviceCall, AClickMeantForCancelLandingAfterTheWaitPressesNothingUnderIt)
{
    const struct {
        int guardMs;
        int setsAtCancel;
    } cases[] = { { kNeverMs, 0 }, { 0, 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guardMs);
        const int oldGuard = SetCancelGuardMs(c.guardMs);
        // A page that is all Set, so the bar at its foot lies over it.
        QWidget top;
        auto* layout = new QVBoxLayout(&top);
        auto* page = new QWidget(&top);
        page->setProperty(kBusyScopeProperty, true);
        auto* pageLayout = new QVBoxLayout(page);
        auto* set = new QPushButton(QStringLiteral("Set"), page);
        set->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        pageLayout->addWidget(set);
        layout->addWidget(page);
        top.resize(300, 200);
        top.show();
        int sets = 0;
        QObject::connect(set, &QPushButton::clicked, [&] { ++sets; });

        Gate gate;
        QPoint cancelAt;
        QRect barAt;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* cancel = top.findChild<QPushButton*>(QStringLiteral("btnCancelWait"));
            if (!gate.open && cancel && cancel->isVisible()) {
                cancelAt = cancel->mapToGlobal(cancel->rect().center());
                QWidget* bar = cancel->parentWidget();
                barAt = QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size());
                gate.open = true;  // the answer comes
            }
        });
        watch.start(5);
        DeviceCall(page, [&gate] { gate.Wait(); });
        watch.stop();
        ASSERT_EQ(top.findChild<QPushButton*>(QStringLiteral("btnCancelWait")), nullptr);
        ASSERT_TRUE(set->isEnabled());

        const auto clickAt = [&](const QPoint& global) {
            ASSERT_EQ(PostClickAt(&top, global), set);
            QCoreApplication::processEvents();
        };
        clickAt(cancelAt);
        EXPECT_EQ(sets, c.setsAtCancel);
        const QPoint away = set->mapToGlobal(QPoint(set->width() / 2, 2));
        ASSERT_FALSE(barAt.contains(away)) << "the bar covers all of Set";
        clickAt(away);
        EXPECT_EQ(sets, c.setsAtCancel + 1);
        SetCancelGuardMs(oldGuard);
    }
}

// The bar names the device as the window's tree names it, the address beside it.
TEST(DeviceCall, TheWaitTextNamesTheDeviceByTheTree)
{
    EXPECT_EQ(DeviceWaitText("10.0.0.5"), "Waiting for 10.0.0.5");
    const DeviceNameLookup old = SetDeviceNameLookup(
        [](const QString& ip) { return ip == "10.0.0.5" ? QStringLiteral("Hall 3 encoder") : QString(); });
    EXPECT_EQ(DeviceWaitText("10.0.0.5"), "Waiting for Hall 3 encoder (10.0.0.5)");
    EXPECT_EQ(DeviceWaitText("10.0.0.6"), "Waiting for 10.0.0.6");
    SetDeviceNameLookup(old);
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

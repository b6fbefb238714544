// A device exchange on a worker: the window keeps running its timers, the operator's
// input during the wait is dropped, and the caller gets the result back in order.
#include "platform/gui/DeviceCall.h"

#include "devsim/Gate.h"

#include <QApplication>
#include <QPushButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

using devsim::Gate;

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

TEST(DeviceCall, AClickDuringTheWaitIsDroppedNotReplayed)
{
    QPushButton set(QStringLiteral("Set"));
    set.show();
    int clicks = 0;
    QObject::connect(&set, &QPushButton::clicked, [&clicks] { ++clicks; });
    const QPointF centre(set.width() / 2.0, set.height() / 2.0);
    auto click = [&set, centre] {
        QCoreApplication::postEvent(&set, new QMouseEvent(QEvent::MouseButtonPress, centre, set.mapToGlobal(centre),
                                                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(&set, new QMouseEvent(QEvent::MouseButtonRelease, centre, set.mapToGlobal(centre),
                                                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    };
    Gate gate;
    QTimer::singleShot(0, [&] {
        click();
        QCoreApplication::postEvent(&set, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
        QCoreApplication::postEvent(&set, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
        // Let the posted input reach the filter before the work ends.
        QTimer::singleShot(0, [&gate] { gate.open = true; });
    });
    DeviceCall(&set, [&gate] { gate.Wait(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 0);

    // After the call the same input works again: the test can see a click at all.
    click();
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks, 1);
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

} // namespace

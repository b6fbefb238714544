// The scrambler tab's polling thread: once a period until it is told to stop, and a stop
// during the pause ends it at once without another call.
#include "status/CAThread.h"

#include <QElapsedTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {
struct Calls {
    std::atomic<int> count { 0 };
    std::atomic<bool> onWorker { true };
    std::thread::id caller = std::this_thread::get_id();
};

void Count(void* data, CAThread* thread)
{
    auto* calls = static_cast<Calls*>(data);
    if (std::this_thread::get_id() == calls->caller || !thread)
        calls->onWorker = false;
    ++calls->count;
}

bool WaitFor(const std::atomic<int>& value, int atLeast, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (value < atLeast && clock.elapsed() < ms)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return value >= atLeast;
}
}

TEST(CAThread, CallsItsRoutineOncePerPeriodOnTheWorkerUntilStopped)
{
    Calls calls;
    CAThread worker(true, Count, &calls, 40);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(calls.count, 0);  // suspended until resumed
    worker.Resume();
    ASSERT_TRUE(WaitFor(calls.count, 3, 2000));
    EXPECT_TRUE(calls.onWorker);

    // A stop in the pause ends the worker at once, with no further call.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const int before = calls.count;
    QElapsedTimer clock;
    clock.start();
    worker.Terminate();
    worker.WaitFor();
    EXPECT_LT(clock.elapsed(), 30);
    EXPECT_EQ(calls.count, before);
}

TEST(CAThread, WithoutARoutineItOnlySleepsAndStopsWithinThePeriod)
{
    QElapsedTimer clock;
    {
        CAThread worker(false, nullptr, nullptr);  // one second, as the tab polls
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(worker.Terminated());
        clock.start();
    }  // destroying it stops it and waits for it
    EXPECT_LT(clock.elapsed(), 200);
}

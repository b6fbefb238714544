// The scrambler tab's polling thread: once a period until it is told to stop, and a stop
// during the pause ends it at once without another call.
#include "status/CAThread.h"

#include "platform/core/Cancel.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {
struct Calls {
    std::atomic<int> count { 0 };
    std::atomic<bool> resumed { true };
    std::atomic<bool> calledWhileSuspended { false };
    std::atomic<bool> onWorker { true };
    std::thread::id caller = std::this_thread::get_id();
};

void Count(void* data, CAThread* thread)
{
    auto* calls = static_cast<Calls*>(data);
    if (std::this_thread::get_id() == calls->caller || !thread)
        calls->onWorker = false;
    if (!calls->resumed)
        calls->calledWhileSuspended = true;
    ++calls->count;
}

void WaitFor(const std::atomic<int>& value, int atLeast)
{
    while (value < atLeast)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A period no test waits out: a stop that did not end the pause would hold the test that
// long.
constexpr int kHourMs = 3600 * 1000;
}

TEST(CAThread, CallsItsRoutineOncePerPeriodOnTheWorkerUntilStopped)
{
    Calls calls;
    calls.resumed = false;
    CAThread worker(true, Count, &calls, 5);
    calls.resumed = true;
    worker.Resume();
    WaitFor(calls.count, 3);
    EXPECT_TRUE(calls.onWorker);
    EXPECT_FALSE(calls.calledWhileSuspended);
    worker.Terminate();
    worker.WaitFor();
    EXPECT_TRUE(worker.Terminated());
}

// A stop also ends the routine's wait for a device at once.
TEST(CAThread, AStopEndsTheRoutinesWaitInFlight)
{
    static std::atomic<int> started { 0 };
    static std::atomic<bool> sleptWhole { true };
    started = 0;
    CAThread worker(
        false,
        [](void*, CAThread*) {
            ++started;
            sleptWhole = SleepCancellable(kHourMs);
        },
        nullptr, kHourMs);
    WaitFor(started, 1);
    worker.Terminate();
    worker.WaitFor();
    EXPECT_FALSE(sleptWhole);
}

TEST(CAThread, ASuspendedThreadStoppedBeforeItWasResumedNeverCalls)
{
    Calls calls;
    CAThread worker(true, Count, &calls, 5);
    worker.Terminate();
    worker.Resume();
    worker.WaitFor();
    EXPECT_EQ(calls.count, 0);
}

TEST(CAThread, AStopInThePauseEndsItAtOnceWithoutAnotherCall)
{
    Calls calls;
    CAThread worker(false, Count, &calls, kHourMs);
    // The first call comes at once; the worker then pauses for the period.
    WaitFor(calls.count, 1);
    worker.Terminate();
    worker.WaitFor();
    EXPECT_EQ(calls.count, 1);
    EXPECT_TRUE(calls.onWorker);
}

TEST(CAThread, WithoutARoutineItOnlySleepsAndDestroyingItStopsIt)
{
    {
        CAThread worker(false, nullptr, nullptr, kHourMs);
        EXPECT_FALSE(worker.Terminated());
    }  // destroying it stops it and waits for it
}

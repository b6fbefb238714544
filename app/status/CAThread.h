#pragma once
// A small worker that calls one routine once a second until it is told to stop: the
// stand-alone scrambler tab polls its device's status with it while the tab shows an
// online scrambler.
//
// The routine runs on the worker, never on the user-interface thread: whatever it shows
// it hands to the user-interface thread by queued calls and never waits for that thread
// (the window joins the worker when it closes). The owner keeps the object; destroying it
// stops the worker and waits for it, so nothing of it outlives the window.
#include "status/StopSignal.h"
#include "platform/core/Cancel.h"

#include <functional>
#include <thread>

class CAThread {
public:
    using Routine = std::function<void(void* data, CAThread* thread)>;

    // A suspended thread starts with Resume.
    CAThread(bool createSuspended, Routine routine, void* data, int periodMs = 1000);
    ~CAThread();
    CAThread(const CAThread&) = delete;
    CAThread& operator=(const CAThread&) = delete;

    void Resume();
    // Asks the loop to end: a call in progress finishes, a sleep ends at once, and no
    // further call begins.
    void Terminate();
    bool Terminated() const { return m_stop.Stopped(); }
    // Waits until the loop has ended (after Terminate).
    void WaitFor();

private:
    void Execute();

    Routine m_routine;
    void* m_data;
    int m_periodMs;
    TStopSignal m_stop;
    // The routine's exchange in flight ends at once on Terminate.
    CancelToken m_cancel;
    std::thread m_thread;
};

/*
 * Runs the routine in a loop on one std::thread; destruction first signals the stop, which ends
 * both the pause and a running exchange, and then joins.
 */
#include "status/CAThread.h"

CAThread::CAThread(bool createSuspended, Routine routine, void* data, int periodMs)
    : m_routine(std::move(routine))
    , m_data(data)
    , m_periodMs(periodMs)
{
    if (!createSuspended)
        Resume();
}

CAThread::~CAThread()
{
    Terminate();
    WaitFor();
}

void CAThread::Resume()
{
    if (!m_thread.joinable() && !Terminated())
        m_thread = std::thread(&CAThread::Execute, this);
}

void CAThread::Terminate()
{
    m_stop.Stop();
    m_cancel.Cancel();
}

void CAThread::WaitFor()
{
    // A thread cannot join itself, so a call from within the routine returns at once.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void CAThread::Execute()
{
    CancelScope exchangesEndOnTerminate(&m_cancel);
    while (!Terminated()) {
        if (m_routine)
            m_routine(m_data, this);
        if (!m_stop.Sleep(m_periodMs))
            break;
    }
}

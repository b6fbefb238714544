#include "status/UiQueue.h"

void TUiQueue::Post(std::function<void()> work)
{
    // The wake-up is posted under the lock: the work it runs, and the event that carries
    // it, come after everything the poster did. Work queued while a wake-up waits to be
    // run goes with it, so a thread that queues several pieces in a row wakes the queue's
    // thread once.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closed)
        return;
    m_work.push_back(std::move(work));
    if (m_wakePending)
        return;
    m_wakePending = true;
    QMetaObject::invokeMethod(this, "RunQueued", Qt::QueuedConnection);
}

void TUiQueue::Close()
{
    std::deque<std::function<void()>> dropped;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_closed = true;
    dropped.swap(m_work);
}

void TUiQueue::RunQueued()
{
    {
        // Work queued from now on gets a wake-up of its own, so that it also runs when a
        // piece of work below waits in an event loop of its own.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wakePending = false;
    }
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_closed || m_work.empty())
                return;
            work = std::move(m_work.front());
            m_work.pop_front();
        }
        work();
    }
}

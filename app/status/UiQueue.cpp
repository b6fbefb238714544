#include "status/UiQueue.h"

void TUiQueue::Post(std::function<void()> work)
{
    // The wake-up is posted under the lock: the work it runs, and the event that carries
    // it, come after everything the poster did.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_closed)
        return;
    m_work.push_back(std::move(work));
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

#pragma once
// Work that a background thread hands to the user-interface thread: posted from any
// thread, run in order on the thread the queue lives in (made there), dropped once the
// queue is closed. The queue's own lock orders each piece of work after everything its
// poster did before, so what the work reads was fully written.
#include <QObject>
#include <deque>
#include <functional>
#include <mutex>

class TUiQueue : public QObject {
    Q_OBJECT
public:
    TUiQueue() = default;

    // Any thread.
    void Post(std::function<void()> work);
    // The queue's thread: nothing posted before or after runs any more.
    void Close();

    Q_INVOKABLE void RunQueued();

private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_work;
    bool m_closed = false;
    // A wake-up (RunQueued) is posted and has not started yet.
    bool m_wakePending = false;
};

/*
 * Runs a callback on the user-interface thread by way of a helper thread, which queues the call
 * and sleeps until it has run or been called off. Both sides share the flags in SyncState under
 * its mutex. The user-interface thread must run an event loop after construction, or the queued
 * call is not delivered.
 */
#include "Progress/ExecuteThread.h"

#include "Progress/Progress.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <condition_variable>
#include <mutex>

// The hand-over between the auxiliary thread and the user-interface thread. It outlives
// the TWrapThread when a queued call arrives after the run was called off.
struct TWrapThread::SyncState {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool finished = false;
    bool cancelled = false;
};

TWrapThread::TWrapThread(TThreadCallback callback, void* data, TfrmProgress* progress)
    : m_callback(callback), m_data(data), m_progress(progress), m_sync(std::make_shared<SyncState>())
{
}

TWrapThread::~TWrapThread()
{
    {
        // A call still queued will not run; the waiting thread is let go either way.
        std::lock_guard<std::mutex> lock(m_sync->mutex);
        m_sync->cancelled = true;
    }
    m_sync->changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void TWrapThread::Start()
{
    m_thread = std::thread([this] { Execute(); });
}

void TWrapThread::Execute()
{
    QCoreApplication* ui = QCoreApplication::instance();
    if (!m_callback || !ui)
        return;
    // The queued call holds its own reference to the state, so it can check cancelled before using
    // this object, which may be gone.
    std::shared_ptr<SyncState> sync = m_sync;
    QMetaObject::invokeMethod(
        ui,
        [this, sync] {
            {
                std::lock_guard<std::mutex> lock(sync->mutex);
                if (sync->cancelled)
                    return;
                sync->started = true;
            }
            CallCallback();
            {
                std::lock_guard<std::mutex> lock(sync->mutex);
                sync->finished = true;
            }
            sync->changed.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(sync->mutex);
    // The condition is tested before sleeping, so a call that finished earlier is not missed.
    sync->changed.wait(lock, [&] { return sync->finished || sync->cancelled; });
}

void TWrapThread::CallCallback()
{
    try {
        m_callback(m_data);
    } catch (...) {
        // Kept for Failure(), so that the exception does not escape into Qt's event loop.
        m_failure = std::current_exception();
    }
    if (m_progress)
        m_progress->OperationEnded();
}

bool TWrapThread::Finished() const
{
    std::lock_guard<std::mutex> lock(m_sync->mutex);
    return m_sync->finished;
}

TExecuteThread::TExecuteThread(TThreadCallback callback, void* data, TfrmProgress* progress)
    : m_thread(std::make_unique<TWrapThread>(callback, data, progress))
{
    // Must precede Start, so that the dialog hears of the beginning before the end.
    if (progress)
        progress->OperationBegun();
    m_thread->Start();
}

TExecuteThread::~TExecuteThread() = default;

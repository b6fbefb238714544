#pragma once
// A stop request that wakes every wait of a worker thread, so that a thread that sleeps
// for seconds between its polls still ends at once when the window closes.
#include <chrono>
#include <condition_variable>
#include <mutex>

class TStopSignal {
public:
    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
    }
    bool Stopped() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_stop;
    }
    // Sleeps `ms`; false when the stop came before or during the sleep.
    bool Sleep(int ms)
    {
        return SleepUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(ms > 0 ? ms : 0));
    }
    // Sleeps until `deadline` (at once when it has passed); false when the stop came
    // before or during the sleep.
    bool SleepUntil(std::chrono::steady_clock::time_point deadline)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return !m_changed.wait_until(lock, deadline, [this] { return m_stop; });
    }
    // Waits until `done()` holds (checked under the lock); false when the stop came first.
    template <class Pred>
    bool WaitUntil(Pred done)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_stop || done(); });
        return !m_stop;
    }
    // Runs `change` under the lock and wakes the waits.
    template <class Change>
    void Notify(Change change)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            change();
        }
        m_changed.notify_all();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stop = false;
};

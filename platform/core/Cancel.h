#pragma once
// Abandoning a wait for a device. An exchange runs on a worker thread; when the operator
// presses Escape, selects another device or closes the window, the exchange in flight is
// given up at once and nothing after it is sent. Every wait of the communication
// library (a reply on a socket, bytes on the serial line, a pause between steps) watches
// the token of the thread it runs on; once the token is cancelled a wait ends at once as a
// time-out would, and a send refuses to leave.
//
//     CancelToken token;
//     std::thread worker([&] {
//         CancelScope scope(&token);   // this thread's waits now watch the token
//         ReadEverything();
//     });
//     ...
//     token.Cancel();                  // from any thread
#include <atomic>
#include <poll.h>

class CancelToken {
public:
    CancelToken();
    ~CancelToken();
    CancelToken(const CancelToken&) = delete;
    CancelToken& operator=(const CancelToken&) = delete;

    // From any thread; wakes every wait that watches the token. Stays cancelled.
    void Cancel();
    bool Cancelled() const { return m_cancelled.load(std::memory_order_acquire); }
    // Readable once cancelled (an eventfd), for a poll beside other descriptors.
    int Fd() const { return m_fd; }

private:
    std::atomic<bool> m_cancelled { false };
    int m_fd = -1;
};

// Makes the token the one the current thread's waits watch, for the scope's life.
class CancelScope {
public:
    explicit CancelScope(CancelToken* token);
    ~CancelScope();
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

private:
    CancelToken* m_previous;
};

// The token the current thread's waits watch, or null.
CancelToken* CurrentCancelToken();
// True when the current thread's token has been cancelled: a send must not leave.
bool WaitCancelled();

// poll() over the descriptors that also ends when the current thread's token is cancelled.
// Returns what poll returns (ready count, 0 on time-out, -1 on failure; EINTR is waited
// through) or -2 when cancelled. A negative timeout waits without end.
int PollCancellable(pollfd* fds, int count, int timeoutMs);

// Sleeps `ms` milliseconds, or less when the current thread's token is cancelled; false then.
bool SleepCancellable(int ms);

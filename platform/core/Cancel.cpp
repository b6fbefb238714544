/*
 * Lets one thread end the waits of another by making an eventfd readable. CancelScope hangs a
 * token on its thread and puts the earlier one back, so scopes nest; PollCancellable polls that
 * token's descriptor beside the caller's. Nothing here reads the eventfd, so it stays readable for
 * every later wait.
 */
#include "platform/core/Cancel.h"

#include "platform/core/Clock.h"

#include <cerrno>
#include <cstdint>
#include <system_error>
#include <vector>

#include <sys/eventfd.h>
#include <unistd.h>

namespace {
thread_local CancelToken* t_token = nullptr;
}

CancelToken::CancelToken()
    : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (m_fd < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
}

CancelToken::~CancelToken()
{
    ::close(m_fd);
}

void CancelToken::Cancel()
{
    if (m_cancelled.exchange(true, std::memory_order_acq_rel))
        return;
    // Written after the flag is set, so a waiter woken by it already finds Cancelled() true.
    const uint64_t one = 1;
    (void)!::write(m_fd, &one, sizeof one);
}

CancelScope::CancelScope(CancelToken* token)
    : m_previous(t_token)
{
    t_token = token;
}

CancelScope::~CancelScope()
{
    t_token = m_previous;
}

CancelToken* CurrentCancelToken()
{
    return t_token;
}

bool WaitCancelled()
{
    return t_token && t_token->Cancelled();
}

int PollCancellable(pollfd* fds, int count, int timeoutMs)
{
    CancelToken* token = t_token;
    if (token && token->Cancelled())
        return -2;
    const int64_t deadline = timeoutMs < 0 ? -1 : ClockMs() + timeoutMs;
    std::vector<pollfd> all(fds, fds + count);
    if (token)
        all.push_back(pollfd { token->Fd(), POLLIN, 0 });
    for (;;) {
        int wait = -1;
        if (deadline >= 0) {
            // A retry after EINTR waits only for the rest: 1000 ms interrupted after 300 polls
            // again for 700.
            const int64_t left = deadline - ClockMs();
            wait = left > 0 ? int(left) : 0;
        }
        const int r = ::poll(all.data(), nfds_t(all.size()), wait);
        if (r < 0 && errno == EINTR)
            continue;
        // Tested before r, so cancellation wins over data that arrived with it.
        if (token && token->Cancelled())
            return -2;
        if (r <= 0)
            return r;
        for (int i = 0; i < count; ++i)
            fds[i].revents = all[std::size_t(i)].revents;
        return r;
    }
}

bool SleepCancellable(int ms)
{
    if (ms <= 0)
        return !WaitCancelled();
    return PollCancellable(nullptr, 0, ms) != -2;
}

/*
 * Plays the device end of a serial line over a pseudo-terminal. A thread started by the
 * constructor polls the master side, collects what it reads, cuts requests off the front and
 * answers each before cutting the next. The handler and the received list are shared with the
 * test's thread under m_mutex, while the pending bytes belong to the device thread alone. A
 * request joins the list only after its reply has been dealt with, so a wait on the count also
 * covers the reply.
 */
#include "devsim/FakeSerialDevice.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace devsim {

FakeSerialDevice::FakeSerialDevice(SerialFraming framing)
    : m_framing(std::move(framing))
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
        throw std::runtime_error("no pseudo-terminal");
    char name[128] = {};
    if (ptsname_r(m_master, name, sizeof name) != 0)
        throw std::runtime_error("no pseudo-terminal name");
    m_path = name;
    // While this descriptor is open the master sees no hang-up, which would make the poll in Run
    // return at once, over and over.
    m_hold = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_hold < 0)
        throw std::runtime_error("pseudo-terminal cannot be opened");
    // A plain wire from the start: bytes the device writes before the program's first
    // opening wait in the queue as they are.
    termios t {};
    tcgetattr(m_hold, &t);
    cfmakeraw(&t);
    tcsetattr(m_hold, TCSANOW, &t);
    if (pipe(m_wake) != 0)
        throw std::runtime_error("pipe failed");
    m_thread = std::thread([this] { Run(); });
}

FakeSerialDevice::~FakeSerialDevice()
{
    // The poll in Run has no timeout, so the flag alone would not end it; the byte in the pipe
    // does. The descriptors are closed after the join because the thread uses them until then.
    m_stop = true;
    (void)!write(m_wake[1], "x", 1);
    if (m_thread.joinable())
        m_thread.join();
    close(m_wake[0]);
    close(m_wake[1]);
    close(m_hold);
    close(m_master);
}

void FakeSerialDevice::SetHandler(SerialHandler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handler = std::move(handler);
}

void FakeSerialDevice::Inject(const Bytes& bytes)
{
    (void)!write(m_master, bytes.data(), bytes.size());
    // The line discipline moves the bytes to the program's end on its own schedule; the
    // test goes on once they are there.
    for (int i = 0; i < 200; ++i) {
        int waiting = 0;
        if (ioctl(m_hold, FIONREAD, &waiting) == 0 && waiting >= int(bytes.size()))
            return;
        // 200 tries of 5 ms: after about a second the wait ends without telling the caller.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::vector<Bytes> FakeSerialDevice::Received() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

bool FakeSerialDevice::WaitForCount(std::size_t n, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_received.size() >= n; });
}

void FakeSerialDevice::ClearReceived()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_received.clear();
}

void FakeSerialDevice::Run()
{
    while (!m_stop) {
        pollfd p[2] = { { m_master, POLLIN, 0 }, { m_wake[0], POLLIN, 0 } };
        if (poll(p, 2, -1) < 0)
            continue;
        if (p[1].revents)
            return;
        if (!(p[0].revents & POLLIN))
            continue;
        uint8_t buffer[512];
        const ssize_t n = read(m_master, buffer, sizeof buffer);
        if (n > 0)
            Take(buffer, std::size_t(n));
    }
}

void FakeSerialDevice::Take(const uint8_t* data, std::size_t n)
{
    m_pending.insert(m_pending.end(), data, data + n);
    for (;;) {
        // Zero, or more than is pending, means an unfinished frame: with 5 bytes here and a size
        // of 8, all 5 stay for the next read.
        std::size_t size = m_framing ? m_framing(m_pending) : m_pending.size();
        if (size == 0 || size > m_pending.size())
            return;
        const Bytes request(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(size));
        m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(size));
        Answer(request);
    }
}

void FakeSerialDevice::Answer(const Bytes& request)
{
    // The handler runs from a copy, outside the lock, so it may itself call SetHandler or Received
    // without a deadlock.
    SerialHandler handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        handler = m_handler;
    }
    const SerialReply reply = handler ? handler(request) : SerialReply {};
    // The delay holds up the device's one thread, so later requests wait behind it.
    if (reply.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
    if (!reply.bytes.empty())
        (void)!write(m_master, reply.bytes.data(), reply.bytes.size());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.push_back(request);
    }
    m_cv.notify_all();
}

} // namespace devsim

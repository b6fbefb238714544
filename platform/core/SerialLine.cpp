#include "platform/core/SerialLine.h"

#include "platform/core/Cancel.h"
#include "platform/core/Clock.h"
#include "platform/core/Registry.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct DefaultPort {
    const char* name;
    const char* path;
};
constexpr DefaultPort kDefaultPorts[] = { { "COM1", "/dev/ttyS0" }, { "COM2", "/dev/ttyS1" } };

// Waits for the descriptor to become ready; false when the time ran out, it failed or the
// operator gave up the exchange.
bool WaitReady(int fd, short events, int64_t ms)
{
    pollfd p { fd, events, 0 };
    const int r = PollCancellable(&p, 1, int(std::max<int64_t>(ms, 0)));
    return r > 0 && (p.revents & events) != 0;
}

bool IsRaw9600Line(const termios& t)
{
    return cfgetispeed(&t) == B9600 && cfgetospeed(&t) == B9600 && (t.c_cflag & CSIZE) == CS8
        && !(t.c_cflag & (PARENB | CSTOPB)) && !(t.c_lflag & (ICANON | ECHO | ISIG));
}

} // namespace

std::string SerialDevicePath(const QString& portName)
{
    Registry settings(QString::fromLatin1(kSerialPortsKey));
    if (settings.ValueExists(portName)) {
        // A setting that is no text names no device: the port does not open.
        try {
            return settings.ReadString(portName).toStdString();
        } catch (const RegistryError&) {
            return {};
        }
    }
    for (const DefaultPort& port : kDefaultPorts)
        if (portName == QLatin1String(port.name))
            return port.path;
    return {};
}

SerialLine::~SerialLine()
{
    Close();
}

SerialOpenResult SerialLine::Open(const std::string& path, SerialTimeouts readTimeouts)
{
    Close();
    if (path.empty())
        return SerialOpenResult::NotOpened;
    // Not the controlling terminal, and no wait for a carrier while opening.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return SerialOpenResult::NotOpened;
    // Exclusive: the lock keeps out every program that asks for it (another console among
    // them), the terminal's own flag every later opening by a program that does not.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return SerialOpenResult::NotOpened;
    }
    termios t {};
    if (!::isatty(fd) || ::tcgetattr(fd, &t) != 0) {
        ::close(fd);
        return SerialOpenResult::SettingsRefused;
    }
    ::ioctl(fd, TIOCEXCL);
    // Raw bytes both ways: frames carry every byte value, so no echo, no line editing, no
    // character translation and no XON/XOFF; the modem lines do not hold up the reads.
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    t.c_cflag &= ~CSTOPB;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, B9600);
    ::cfsetospeed(&t, B9600);
    termios set {};
    if (::tcsetattr(fd, TCSANOW, &t) != 0 || ::tcgetattr(fd, &set) != 0 || !IsRaw9600Line(set)) {
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
        return SerialOpenResult::SettingsRefused;
    }
    m_fd = fd;
    m_timeouts = readTimeouts;
    return SerialOpenResult::Opened;
}

void SerialLine::Close()
{
    if (m_fd < 0)
        return;
    // The flag stays with the terminal, not with this descriptor.
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
}

std::size_t SerialLine::Write(std::span<const uint8_t> bytes)
{
    // Nothing goes out after the operator gave up the exchange.
    if (m_fd < 0 || WaitCancelled())
        return 0;
    const int64_t deadline = ClockMs() + m_writeLimitMs;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + sent, bytes.size() - sent);
        if (n > 0) {
            sent += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            break;
        if (!WaitReady(m_fd, POLLOUT, deadline - ClockMs()))
            break;
    }
    return sent;
}

std::size_t SerialLine::QueueCount() const
{
    int waiting = 0;
    if (m_fd < 0 || ::ioctl(m_fd, FIONREAD, &waiting) != 0 || waiting < 0)
        return 0;
    return std::size_t(waiting);
}

void SerialLine::PurgeReceive()
{
    if (m_fd >= 0)
        ::tcflush(m_fd, TCIFLUSH);
}

std::size_t SerialLine::Read(std::span<uint8_t> out)
{
    if (m_fd < 0 || out.empty())
        return 0;
    const int64_t deadline =
        ClockMs() + int64_t(m_timeouts.perByteMs) * int64_t(out.size()) + int64_t(m_timeouts.constantMs);
    std::size_t got = 0;
    while (got < out.size()) {
        int64_t wait = deadline - ClockMs();
        // Once bytes came, a gap of the interval ends the read.
        if (got > 0)
            wait = std::min<int64_t>(wait, m_timeouts.intervalMs);
        if (wait <= 0 || !WaitReady(m_fd, POLLIN, wait))
            break;
        const ssize_t n = ::read(m_fd, out.data() + got, out.size() - got);
        if (n > 0)
            got += std::size_t(n);
        else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            break;
    }
    return got;
}

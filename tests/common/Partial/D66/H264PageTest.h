#pragma once
// What the page tests of the H.264 and SPTS 4-in-1 encoders share: commands of a twin's
// type and the datagrams a fake device saw. The encoder pages of the other folders use
// the waits below too.
#include "devsim/FakeDevice.h"
#include "support/PostInput.h"
#include "platform/gui/DevicePoll.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <algorithm>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace h264test {

inline std::string HexOf(const devsim::Bytes& bytes) { return devsim::ToHex(bytes); }
// 47, the type, then the rest ("01", "08 40").
inline devsim::Bytes Cmd(uint8_t type, const char* rest)
{
    return devsim::Concat({ devsim::Bytes { 0x47, type }, devsim::Hex(rest) });
}

inline devsim::Bytes Patched(devsim::Bytes bytes, size_t offset, const devsim::Bytes& patch)
{
    std::copy(patch.begin(), patch.end(), bytes.begin() + long(offset));
    return bytes;
}

// Waits for count datagrams (or a second), then all the device saw, in hex.
inline std::vector<std::string> Seen(const devsim::FakeDevice& dev, size_t count = 1) { return devsim::SeenHex(dev, count); }

// The datagram a test sends after the page's own: everything the page sent before it is
// in the device's list once it has come (one receiving socket, loopback delivery in order).
inline const devsim::Bytes& Marker()
{
    static const devsim::Bytes marker = devsim::Hex("FE ED FA CE");
    return marker;
}

// The number of datagrams the device has had from the page so far; the marker that
// settles it stays last in the device's list.
inline size_t Settled(const devsim::FakeDevice& dev)
{
    const size_t before = dev.ReceivedCount();
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(dev.Port());
    inet_pton(AF_INET, dev.Ip().c_str(), &to.sin_addr);
    (void)!sendto(fd, Marker().data(), Marker().size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    close(fd);
    // Only a machine that has stopped ends this wait.
    for (size_t n = before + 1; dev.WaitForCount(n, 60000); ++n)
        if (dev.Received()[n - 1].bytes == Marker())
            return n - 1;
    return dev.ReceivedCount();
}

// True when the device has had nothing since its list was last cleared; the list is left
// empty then.
inline bool Silent(devsim::FakeDevice& dev)
{
    if (Settled(dev) != 0)
        return false;
    dev.ClearReceived();
    return true;
}

// Runs the window's events until the page's poll has ended and what it read is shown.
inline bool PollShown(const QObject* page)
{
    return RunUntil([page] { return !DevicePollInFlight(page); });
}

} // namespace h264test

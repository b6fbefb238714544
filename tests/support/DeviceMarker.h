#pragma once
// "Nothing (more) reached the device" without waiting a while and hoping: a marker datagram
// sent to the fake device now lands behind everything a page sent before it, so once the
// device has the marker, what it received before the marker is all there is.
#include "devsim/FakeDevice.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace devicemarker {

// No request of any page starts with these bytes.
inline const devsim::Bytes& Marker()
{
    static const devsim::Bytes marker { 0xFE, 0xED, 0xFA, 0xCE, 0x4D, 0x4B };
    return marker;
}

inline void SendMarker(const devsim::FakeDevice& dev)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0)
        throw std::runtime_error("marker socket");
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(dev.Port());
    inet_pton(AF_INET, dev.Ip().c_str(), &to.sin_addr);
    const devsim::Bytes& m = Marker();
    (void)!sendto(fd, m.data(), m.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    close(fd);
}

// What the device received before a marker sent now (the marker stays in its record).
inline std::vector<devsim::Datagram> ReceivedBeforeMarker(const devsim::FakeDevice& dev)
{
    SendMarker(dev);
    const auto isMarker = [](const devsim::Datagram& d) { return d.bytes == Marker(); };
    std::vector<devsim::Datagram> got;
    // The cap only turns a lost marker into a failure.
    for (size_t n = dev.ReceivedCount() + 1; n < 100000; n = dev.ReceivedCount() + 1) {
        got = dev.Received();
        const auto marker = std::find_if(got.begin(), got.end(), isMarker);
        if (marker != got.end()) {
            got.erase(marker, got.end());
            return got;
        }
        if (!dev.WaitForCount(n, 60000))
            break;
    }
    throw std::runtime_error("the marker never reached the device");
}

// True when nothing reached the device; its record is then emptied (of the marker alone).
inline bool NothingReached(devsim::FakeDevice& dev)
{
    if (!ReceivedBeforeMarker(dev).empty())
        return false;
    dev.ClearReceived();
    return true;
}

} // namespace devicemarker

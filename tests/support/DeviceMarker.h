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
#include <utility>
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

inline bool IsMarker(const devsim::Datagram& d) { return d.bytes == Marker(); }

inline size_t MarkersIn(const std::vector<devsim::Datagram>& datagrams)
{
    return size_t(std::count_if(datagrams.begin(), datagrams.end(), IsMarker));
}

// What the device received before a marker sent now, without the markers of earlier calls
// (each marker stays in the device's record, behind what came before it). `waitFor(arrived)`
// returns once arrived() holds, or false when it gives up; a window test passes a wait that
// keeps its event loop running.
template <class WaitFor>
std::vector<devsim::Datagram> ReceivedBeforeMarker(const devsim::FakeDevice& dev, WaitFor waitFor)
{
    const size_t earlier = MarkersIn(dev.Received());
    SendMarker(dev);
    std::vector<devsim::Datagram> got;
    const auto arrived = [&] {
        got = dev.Received();
        return MarkersIn(got) > earlier;
    };
    if (!waitFor(arrived))
        throw std::runtime_error("the marker never reached the device");
    std::vector<devsim::Datagram> before;
    size_t markers = 0;
    for (const devsim::Datagram& d : got) {
        if (!IsMarker(d))
            before.push_back(d);
        else if (markers++ == earlier)
            break;
    }
    return before;
}

inline std::vector<devsim::Datagram> ReceivedBeforeMarker(const devsim::FakeDevice& dev)
{
    return ReceivedBeforeMarker(dev, [&dev](const auto& arrived) {
        // The cap only turns a lost marker into a failure.
        for (int datagrams = 0; datagrams < 100000; ++datagrams) {
            const size_t count = dev.ReceivedCount();
            if (arrived())
                return true;
            if (!dev.WaitForCount(count + 1, 60000))
                return arrived();
        }
        return false;
    });
}

// The same, the bytes of each datagram alone.
inline std::vector<devsim::Bytes> SentBeforeMarker(const devsim::FakeDevice& dev)
{
    std::vector<devsim::Bytes> sent;
    for (devsim::Datagram& d : ReceivedBeforeMarker(dev))
        sent.push_back(std::move(d.bytes));
    return sent;
}

// How many datagrams of the page reached the device before now.
inline size_t CountBeforeMarker(const devsim::FakeDevice& dev) { return ReceivedBeforeMarker(dev).size(); }

// Returns once the device has answered everything that reached it before now. The device
// answers one datagram before it takes the next, so when the marker has arrived the answers
// to what came before it have left too: an answer a handler held back is on its way once
// the hold was let go before this call.
inline void WaitUntilAnswered(const devsim::FakeDevice& dev) { (void)ReceivedBeforeMarker(dev); }

// True when nothing reached the device; its record is then emptied (of the marker alone).
inline bool NothingReached(devsim::FakeDevice& dev)
{
    if (CountBeforeMarker(dev) != 0)
        return false;
    dev.ClearReceived();
    return true;
}

} // namespace devicemarker

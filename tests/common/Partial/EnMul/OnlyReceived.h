#pragma once
// "Nothing more was sent" without waiting for a while: a marker datagram sent to the fake
// device now arrives behind everything the page sent before (loopback keeps the order), so
// its arrival ends the wait.
#include "devsim/FakeDevice.h"
#include "z/requests.h"

#include <iterator>

// True when the device holds exactly `count` datagrams before the marker.
inline bool OnlyReceived(const devsim::FakeDevice& dev, size_t count)
{
    static const devsim::Bytes marker { 0x4D, 0x41, 0x52, 0x4B };
    SendOnly(Peer { dev.Ip(), dev.Port() }, marker, TraceMode::Off);
    for (int n = 0; n < 500; ++n) {
        const auto got = dev.Received();
        if (!got.empty() && got.back().bytes == marker)
            return got.size() == count + 1;
        dev.WaitForCount(got.size() + 1, 20);
    }
    return false;
}

#pragma once
// "Nothing more was sent", without waiting a while for it: once a handler has returned,
// everything it sent is on its way, and a marker datagram sent to the same device after
// it arrives after it.
#include "devsim/FakeDevice.h"
#include "z/requests.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstddef>

inline const devsim::Bytes& SettleMarker()
{
    static const devsim::Bytes marker { 0x4D, 0x41, 0x52, 0x4B };   // no device's command
    return marker;
}

// The datagrams the device received, markers left out, once everything sent before this
// call has arrived.
inline std::size_t ReceivedSettled(const devsim::FakeDevice& dev)
{
    const devsim::Bytes& marker = SettleMarker();
    const auto markers = [&] {
        const auto seen = devsim::Sent(dev, marker);
        return std::size_t(std::count(seen.begin(), seen.end(), marker));
    };
    const std::size_t before = markers();
    SendOnly(Peer { dev.Ip(), dev.Port() }, marker);
    QElapsedTimer clock;
    clock.start();
    // The cap only turns a lost marker into a failure.
    while (markers() <= before && clock.elapsed() < 60000)
        dev.WaitForCount(dev.ReceivedCount() + 1, 100);
    return dev.ReceivedCount() - markers();
}

#pragma once
// What the suites of the two-tuner remultiplexer, DS3 QAM modulator and QPSK-to-TS
// multiplexer pages read off their fake devices.
#include "common/Partial/D85/DeviceMarker.h"
#include "devsim/FakeDevice.h"

#include <string>
#include <vector>

namespace remuxpage {

inline std::vector<std::string> HexTexts(const std::vector<devsim::Datagram>& datagrams)
{
    std::vector<std::string> out;
    for (const auto& d : datagrams)
        out.push_back(devsim::ToHex(d.bytes));
    return out;
}

// Nothing came (what the device received before a marker sent now).
inline bool Silent(devsim::FakeDevice& dev) { return devicemarker::NothingReached(dev); }

// What the device received once `count` datagrams came (or the wait ended).
inline std::vector<std::string> Seen(const devsim::FakeDevice& dev, size_t count)
{
    dev.WaitForCount(count, 2000);
    return HexTexts(dev.Received());
}

// A record write as the device sees it.
inline std::string Write(const devsim::Bytes& header, const devsim::Bytes& record)
{
    return devsim::ToHex(devsim::Concat({ header, record }));
}

} // namespace remuxpage

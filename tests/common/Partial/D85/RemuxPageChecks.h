#pragma once
// What the suites of the two-tuner remultiplexer, DS3 QAM modulator and QPSK-to-TS
// multiplexer pages read off their fake devices.
#include "support/DeviceMarker.h"
#include "devsim/FakeDevice.h"

#include <string>
#include <vector>

namespace remuxpage {

using devsim::HexTexts;

// Nothing came (what the device received before a marker sent now).
inline bool Silent(devsim::FakeDevice& dev) { return devicemarker::NothingReached(dev); }

// Once `count` datagrams came, exactly what the device received before now.
inline std::vector<std::string> Seen(const devsim::FakeDevice& dev, size_t count) { return devsim::SeenHex(dev, count); }

// A record write as the device sees it.
inline std::string Write(const devsim::Bytes& header, const devsim::Bytes& record)
{
    return devsim::ToHex(devsim::Concat({ header, record }));
}

} // namespace remuxpage

#pragma once
// What the page tests of the H.264 and SPTS 4-in-1 encoders share: commands of a twin's
// type and the datagrams a fake device saw.
#include "devsim/FakeDevice.h"

#include <algorithm>
#include <string>
#include <vector>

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
inline std::vector<std::string> Seen(const devsim::FakeDevice& dev, size_t count = 1)
{
    dev.WaitForCount(count, 1000);
    std::vector<std::string> seen;
    for (const auto& d : dev.Received())
        seen.push_back(HexOf(d.bytes));
    return seen;
}
inline bool Silent(const devsim::FakeDevice& dev) { return !dev.WaitForCount(1, 100); }

} // namespace h264test

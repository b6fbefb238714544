#pragma once
// What the tests of the single-program encoder pages share: records patched byte by byte,
// names in fixed fields, and what a fake device saw.
#include "devsim/FakeDevice.h"
#include "support/PageInput.h"

#include <QComboBox>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace encodertest {

using devsim::Bytes;

// A text in a field of `size` bytes, zero-padded.
inline Bytes Name(const std::string& text, size_t size)
{
    Bytes field(text.begin(), text.end());
    field.resize(size, 0);
    return field;
}

inline std::string HexOf(const Bytes& bytes) { return devsim::ToHex(bytes); }

// The datagrams a device saw, as hexadecimal texts, once `count` of them arrived (a device
// writes a request down after it answered it).
inline std::vector<std::string> Seen(const devsim::FakeDevice& dev, size_t count = 1)
{
    dev.WaitForCount(count, 1000);
    std::vector<std::string> seen;
    for (const auto& d : dev.Received())
        seen.push_back(devsim::ToHex(d.bytes));
    return seen;
}

inline bool Silent(const devsim::FakeDevice& dev) { return !dev.WaitForCount(1, 100); }

} // namespace encodertest

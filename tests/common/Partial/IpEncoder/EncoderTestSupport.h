#pragma once
// What the tests of the single-program encoder pages share: records patched byte by byte,
// names in fixed fields, and what a fake device saw.
#include "devsim/FakeDevice.h"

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

inline Bytes Patched(Bytes bytes, size_t offset, const Bytes& patch)
{
    std::copy(patch.begin(), patch.end(), bytes.begin() + long(offset));
    return bytes;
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

// The operator picks an entry of a list.
inline void Choose(QComboBox* list, const QString& text)
{
    const int index = list->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    list->setCurrentIndex(index);
    emit list->activated(index);
}

} // namespace encodertest

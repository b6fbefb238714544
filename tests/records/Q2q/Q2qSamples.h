#pragma once
// Program entries as the QPSK-to-QAM adaptor sends them, written out field by field.
#include "devsim/FakeDevice.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Program `number` with PCR PID 0x21, PMT PID 0x20, the stream types given (the rest 0),
// stream PIDs 0x40 + slot with the three top bits set, and the name NUL-padded.
inline devsim::Bytes Q2qEntrySample(uint16_t number, const char* name, devsim::Bytes types, uint8_t spare = 0)
{
    devsim::Bytes e = { uint8_t(number), uint8_t(number >> 8), 0x21, 0x00, 0x20, 0x00 };
    types.resize(8);
    e.insert(e.end(), types.begin(), types.end());
    for (int i = 0; i < 8; ++i) {
        e.push_back(uint8_t(0x40 + i));
        e.push_back(0xE1);  // the top bits are not part of the PID
    }
    devsim::Bytes n(15, 0);
    std::copy(name, name + std::min<std::size_t>(std::strlen(name), 15), n.begin());
    e.insert(e.end(), n.begin(), n.end());
    e.push_back(spare);
    return e;
}

#pragma once
// A 4-in-1 encoder block as the device sends it, shared by the record and page tests.
#include "devsim/FakeDevice.h"

#include <string>

namespace new4in1test {

using devsim::Bytes;
using devsim::Concat;
using devsim::Hex;

// A name field: the text's bytes, zero-padded to 21.
inline Bytes NameField(const std::string& text)
{
    Bytes field(text.begin(), text.end());
    field.resize(21, 0);
    return field;
}

// Channel record: 4000 kbit/s, video 100, audio 101, PMT 20, PCR 1FFF, audio 192 kbit/s,
// 44.1 kHz, PAL, broadcast, 3/4D1, layer 2, single channel, muxed, VBR, brightness 0x80,
// contrast 0xC8, saturation 0x10, hue 0x85 (-5), provider, program, gain 0xF5 (-11).
inline Bytes Channel(uint8_t hue = 0x85, uint8_t gain = 0xF5)
{
    return Concat({ Hex("A0 0F 00 00  00 01 00 00  01 01 00 00  20 00 00 00  FF 1F 00 00"
                        "C0 00 00 00  44 AC 00 00  02 00 00 00  01 00 00 00  06 00 00 00"
                        "02 00 00 00  03 00 00 00  01 00 00 00  01 80 C8 10"),
                    Bytes { hue }, NameField("Kvetra Networks"), NameField("News"), Bytes { gain } });
}

// The common part: 192.168.1.10, port 1234, 19393 kbit/s, network 1234, stream ABCD,
// output on, SDT off, reserved 5A C3.
inline Bytes Common()
{
    return Hex("C0 A8 01 0A  D2 04 00 00  C1 4B 00 00  34 12  CD AB  01 00  5A C3");
}

// Channel 1 as above, channel 2 with hue +5, channel 3 all zero, channel 4 with gain +11.
inline Bytes Block()
{
    return Concat({ Channel(), Channel(0x05), Bytes(100, 0), Channel(0x85, 0x0B), Common() });
}

} // namespace new4in1test

#pragma once
// Channel records of the H.264 and SPTS 4-in-1 encoders as the devices send them, shared
// by the record and page tests of both families.
#include "devsim/FakeDevice.h"

#include <string>

namespace h264test {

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

// Bytes 0-15: input SDI (3), audio input 0, resolution 2, field mode 1.
inline Bytes Head()
{
    return Hex("03 00 00 00  00 00 00 00  02 00 00 00  01 00 00 00");
}

// Bytes 20-97: VBR, 5000 kbit/s, audio bit rate 2, sampling 0, layer 1, ES mode 2,
// brightness 0x80, contrast 0xC8, saturation 0x10, hue (0xF6 = -10), provider, program,
// PMT 20, video 100, audio 101, PCR 1FFF.
inline Bytes Body(uint8_t hue = 0xF6)
{
    return Concat({ Hex("01 00 00 00  88 13 00 00  02 00 00 00  00 00 00 00  01 00 00 00  02 00 00 00"
                        "80 C8 10"),
                    Bytes { hue }, NameField("Kvetra Networks"), NameField("News"),
                    Hex("20 00  00 01  01 01  FF 1F") });
}

// An H.264 channel: spare A5 5A, program number 1001, spare C3 3C, multiplexed.
inline Bytes D66Channel(uint8_t hue = 0xF6)
{
    return Concat({ Head(), Hex("A5 5A  E9 03"), Body(hue), Hex("C3 3C  01 00 00 00") });
}

// The common part: 19393 kbit/s, output on, 192.168.1.10, port 50000, network 1234,
// stream ABCD, SDT off (1).
inline Bytes D66Common()
{
    return Hex("C1 4B 00 00  00 00 00 00  C0 A8 01 0A  50 C3  34 12  CD AB  01");
}

// Channel 1 as above, channel 2 with hue 0x80, channel 3 all zero, channel 4 as channel 1.
inline Bytes D66Block()
{
    return Concat({ D66Channel(), D66Channel(0x80), Bytes(104, 0), D66Channel(), D66Common() });
}

} // namespace h264test

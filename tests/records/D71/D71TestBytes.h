#pragma once
// SPTS 4-in-1 encoder blocks as the devices send them, shared by the record and page tests.
#include "records/D66/H264TestBytes.h"

namespace h264test {

// An SPTS channel: spare A5 5A 96 69, network 1234, stream ABCD, port 50000,
// 192.168.1.11, output flag.
inline Bytes D71Channel(uint8_t hue = 0xF6, uint8_t flag = 1)
{
    return Concat({ Head(), Hex("A5 5A 96 69"), Body(hue), Hex("34 12  CD AB  50 C3  C0 A8 01 0B"),
                    Bytes { flag, 0, 0, 0 } });
}

// Channel 1 as above, channel 2 with hue 0x80 and flag 0, channel 3 all zero, channel 4
// with flag 2.
inline Bytes D71Block()
{
    return Concat({ D71Channel(), D71Channel(0x80, 0), Bytes(112, 0), D71Channel(0xF6, 2) });
}

} // namespace h264test

/*
 * Supplies the byte-level steps of building MPEG-2 sections and sending them: packed lengths, PIDs
 * and bit fields, the closing CRC and the cut into transport packets. A builder fills in the
 * fields first, adds the CRC once nothing before it will change, and then packetizes the result.
 * Apart from the constant CRC table no state is kept here; the continuity counter belongs to the
 * caller.
 */
#include "z/psi.h"

#include "z/bytes.h"
#include "z/trace.h"

#include <array>
#include <cassert>
#include <cstring>

namespace {
constexpr uint32_t kCrcPoly = 0x04C11DB7u;

// Entry i is what eight single-bit steps make of byte i in the top bits, so the CRC loop can take
// a whole byte per lookup. For entry 1, seven shifts reach the top bit and the eighth leaves the
// polynomial itself.
std::array<uint32_t, 256> MakeCrcTable()
{
    std::array<uint32_t, 256> t {};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i << 24;
        for (int b = 0; b < 8; ++b)
            c = (c & 0x80000000u) ? (c << 1) ^ kCrcPoly : c << 1;
        t[i] = c;
    }
    return t;
}

const std::array<uint32_t, 256> kCrcTable = MakeCrcTable();
}

uint32_t Crc32Mpeg2(const uint8_t* data, int length, uint32_t* result)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (int i = 0; i < length; ++i)
        crc = (crc << 8) ^ kCrcTable[((crc >> 24) ^ data[i]) & 0xFF];
    if (result)
        *result = crc;
    return crc;
}

void AppendSectionCrc(uint8_t* section, int length)
{
    PutBe32(section + length, Crc32Mpeg2(section, length, nullptr));
}

int GetLength12(const uint8_t* p)
{
    return (p[0] & 0x0F) << 8 | p[1];
}

void PutLength12(uint8_t* p, int length)
{
    p[0] = uint8_t(0xF0 | ((length >> 8) & 0x0F));
    p[1] = uint8_t(length);
}

int GetPid13(const uint8_t* p)
{
    return (p[0] & 0x1F) << 8 | p[1];
}

void PutPid13(uint8_t* p, int pid)
{
    p[0] = uint8_t(0xE0 | ((pid >> 8) & 0x1F));
    p[1] = uint8_t(pid);
}

uint16_t Swap16(uint16_t v)
{
    return uint16_t((v >> 8) | (v << 8));
}

uint32_t Swap32(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0x0000FF00u) | ((v << 8) & 0x00FF0000u) | (v << 24);
}

void SetBitField(uint8_t* byte, uint8_t mask, uint8_t value)
{
    assert(mask > 0 && "mask>0");
    // With asserts compiled out, a zero mask would otherwise keep the search below from finding
    // its set bit.
    if (mask == 0)
        return;
    // Mask 0x3E has its lowest set bit at 1, so value 5 is stored as 0x0A.
    int shift = 0;
    while (!(mask & (1u << shift)))
        ++shift;
    *byte = uint8_t((*byte & ~mask) | ((unsigned(value) << shift) & mask));
}

void SetFlagBits(uint8_t* byte, uint8_t bits, bool on)
{
    *byte = on ? uint8_t(*byte | bits) : uint8_t(*byte & ~bits);
}

int RoundToInt(double x)
{
    return int(x + 0.5);
}

char* HexDump(const uint8_t* data, int length, char* text)
{
    BytesToHexSpaced(text, data, length);
    return text + 3 * (length > 0 ? length : 0);
}

char HexKeyFilter(char key)
{
    if (key == '\b' || HexDigitValue(key) >= 0)
        return ToUpperAscii(key);
    return 0;
}

int PacketizeSection(uint8_t* out, int capacity, const uint8_t* section, int length, uint16_t pid,
                     uint8_t* cc)
{
    if (length < 0 || length > kMaxSectionBytes)
        return -1;
    // 183 payload bytes in the first packet (after the pointer field), 184 in the others.
    const int packets = length <= 183 ? 1 : 1 + (length - 183 + 183) / 184; // 1 + ceil((length-183)/184)
    // Checked before the first write, so a -1 leaves out and *cc untouched. For 400 bytes, 3
    // packets carry 183, 184 and 33, and 564 bytes of room are needed.
    if (capacity < packets * kTsPacketBytes)
        return -1;

    uint8_t* p = out;
    std::memset(p, 0xFF, kTsPacketBytes);
    p[0] = 0x47;
    p[1] = uint8_t(0x40 | ((pid >> 8) & 0x1F));
    p[2] = uint8_t(pid);
    p[3] = uint8_t(0x10 | (*cc & 0x0F));
    p[4] = 0x00;
    const int copy_len = length < 183 ? length : 183;
    assert(copy_len <= 183 && "copy_len<=183");
    if (copy_len > 0)
        std::memcpy(p + 5, section, size_t(copy_len));
    int done = copy_len;
    p += kTsPacketBytes;

    while (done < length) {
        *cc = uint8_t((*cc + 1) & 0x0F);
        std::memset(p, 0xFF, kTsPacketBytes);
        p[0] = 0x47;
        p[1] = uint8_t((pid >> 8) & 0x1F);
        p[2] = uint8_t(pid);
        p[3] = uint8_t(0x10 | (*cc & 0x0F));
        const int n = length - done < 184 ? length - done : 184;
        std::memcpy(p + 4, section + done, size_t(n));
        done += n;
        p += kTsPacketBytes;
    }
    return int(p - out);
}

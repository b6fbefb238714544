#pragma once
// Byte-order readers and writers for device records and files. Big-endian is the wire's
// order unless a record says otherwise.
#include <cstddef>
#include <cstdint>

inline uint16_t GetBe16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t GetBe32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline uint16_t GetLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t GetLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline void PutBe16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v >> 8); p[1] = uint8_t(v); }
inline void PutBe32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24); p[1] = uint8_t(v >> 16); p[2] = uint8_t(v >> 8); p[3] = uint8_t(v);
}
inline void PutLe16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
inline void PutLe32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); p[2] = uint8_t(v >> 16); p[3] = uint8_t(v >> 24);
}

// The same orders appended to a growing buffer (std::vector<uint8_t>, QByteArray), as
// files are written.
namespace bytes_detail {
template <typename Buffer, std::size_t N>
void AppendBytes(Buffer& out, const uint8_t (&bytes)[N])
{
    for (uint8_t b : bytes)
        out.push_back(typename Buffer::value_type(b));
}
}
template <typename Buffer>
void AppendLe16(Buffer& out, uint16_t v)
{
    uint8_t bytes[2];
    PutLe16(bytes, v);
    bytes_detail::AppendBytes(out, bytes);
}
template <typename Buffer>
void AppendLe32(Buffer& out, uint32_t v)
{
    uint8_t bytes[4];
    PutLe32(bytes, v);
    bytes_detail::AppendBytes(out, bytes);
}

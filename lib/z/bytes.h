#pragma once
// Byte-order readers and writers for device records and files. Big-endian is the wire's
// order unless a record says otherwise.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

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

// --- bounded cursors ------------------------------------------------------------------
//
// Records and files are read and written field after field through a cursor over a span.
// The error is sticky: a read or write that would pass the end fails the cursor, yields 0,
// copies nothing, and every later call does the same, so a codec checks Ok() once at the
// end (and usually that the position is exactly the record's size).

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const uint8_t> data) : m_data(data) {}
    ByteReader(const uint8_t* data, std::size_t length) : m_data(data, data ? length : 0) {}

    uint8_t U8()
    {
        const uint8_t* p = Take(1);
        return p ? p[0] : 0;
    }
    uint16_t Be16()
    {
        const uint8_t* p = Take(2);
        return p ? GetBe16(p) : 0;
    }
    uint32_t Be32()
    {
        const uint8_t* p = Take(4);
        return p ? GetBe32(p) : 0;
    }
    uint16_t Le16()
    {
        const uint8_t* p = Take(2);
        return p ? GetLe16(p) : 0;
    }
    uint32_t Le32()
    {
        const uint8_t* p = Take(4);
        return p ? GetLe32(p) : 0;
    }
    // Copies out.size() bytes; out is left alone when they are not all there.
    void Bytes(std::span<uint8_t> out)
    {
        if (const uint8_t* p = Take(out.size()))
            std::copy(p, p + out.size(), out.begin());
    }
    template <std::size_t N>
    void Bytes(uint8_t (&out)[N]) { Bytes(std::span<uint8_t>(out, N)); }
    template <std::size_t N>
    void Bytes(char (&out)[N]) { Bytes(std::span<uint8_t>(reinterpret_cast<uint8_t*>(out), N)); }
    // The next n bytes as a view (empty and failed when they are not all there).
    std::span<const uint8_t> View(std::size_t n)
    {
        const uint8_t* p = Take(n);
        return p ? std::span<const uint8_t>(p, n) : std::span<const uint8_t>();
    }
    // Copies min(n, out.size()) bytes and skips the rest of the n.
    void BytesCut(std::span<uint8_t> out, std::size_t n)
    {
        const uint8_t* p = Take(n);
        if (p)
            std::copy(p, p + std::min(n, out.size()), out.begin());
    }
    void Skip(std::size_t n) { Take(n); }
    // Marks the cursor failed (a field the caller found out of bounds).
    void Fail() { m_ok = false; }

    bool Ok() const { return m_ok; }
    std::size_t Position() const { return m_pos; }
    std::size_t Remaining() const { return m_ok ? m_data.size() - m_pos : 0; }
    bool AtEnd() const { return m_ok && m_pos == m_data.size(); }

private:
    const uint8_t* Take(std::size_t n)
    {
        if (!m_ok || n > m_data.size() - m_pos) {
            m_ok = false;
            return nullptr;
        }
        const uint8_t* p = m_data.data() + m_pos;
        m_pos += n;
        return p;
    }
    std::span<const uint8_t> m_data;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

class ByteWriter {
public:
    explicit ByteWriter(std::span<uint8_t> out) : m_out(out) {}
    ByteWriter(uint8_t* out, std::size_t length) : m_out(out, out ? length : 0) {}

    void U8(uint8_t v)
    {
        if (uint8_t* p = Take(1))
            p[0] = v;
    }
    void Be16(uint16_t v)
    {
        if (uint8_t* p = Take(2))
            PutBe16(p, v);
    }
    void Be32(uint32_t v)
    {
        if (uint8_t* p = Take(4))
            PutBe32(p, v);
    }
    void Le16(uint16_t v)
    {
        if (uint8_t* p = Take(2))
            PutLe16(p, v);
    }
    void Le32(uint32_t v)
    {
        if (uint8_t* p = Take(4))
            PutLe32(p, v);
    }
    void Bytes(std::span<const uint8_t> in)
    {
        if (uint8_t* p = Take(in.size()))
            std::copy(in.begin(), in.end(), p);
    }
    template <std::size_t N>
    void Bytes(const uint8_t (&in)[N]) { Bytes(std::span<const uint8_t>(in, N)); }
    template <std::size_t N>
    void Bytes(const char (&in)[N]) { Bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(in), N)); }
    // n copies of one byte (padding, cleared slots).
    void Fill(uint8_t v, std::size_t n)
    {
        if (uint8_t* p = Take(n))
            std::fill(p, p + n, v);
    }
    void Fail() { m_ok = false; }

    bool Ok() const { return m_ok; }
    std::size_t Position() const { return m_pos; }
    bool AtEnd() const { return m_ok && m_pos == m_out.size(); }

private:
    uint8_t* Take(std::size_t n)
    {
        if (!m_ok || n > m_out.size() - m_pos) {
            m_ok = false;
            return nullptr;
        }
        uint8_t* p = m_out.data() + m_pos;
        m_pos += n;
        return p;
    }
    std::span<uint8_t> m_out;
    std::size_t m_pos = 0;
    bool m_ok = true;
};

// --- one field list for both directions ----------------------------------------------
//
// A record's codec names its fields once, in wire order, in a template over the cursor:
//
//     template <typename Cursor, typename Record>
//     void Fields(Cursor& c, Record& r) { FieldU8(c, r.Mode); FieldLe32(c, r.Rate); ... }
//
// Called with a ByteWriter and a const record it encodes, with a ByteReader and a record it
// decodes, so encoder and decoder cannot disagree on the order or the width of a field.

inline void FieldU8(ByteWriter& w, uint8_t field) { w.U8(field); }
inline void FieldU8(ByteReader& r, uint8_t& field) { field = r.U8(); }
inline void FieldBe16(ByteWriter& w, uint16_t field) { w.Be16(field); }
inline void FieldBe16(ByteReader& r, uint16_t& field) { field = r.Be16(); }
inline void FieldLe16(ByteWriter& w, uint16_t field) { w.Le16(field); }
inline void FieldLe16(ByteReader& r, uint16_t& field) { field = r.Le16(); }
inline void FieldBe32(ByteWriter& w, uint32_t field) { w.Be32(field); }
inline void FieldBe32(ByteReader& r, uint32_t& field) { field = r.Be32(); }
inline void FieldLe32(ByteWriter& w, uint32_t field) { w.Le32(field); }
inline void FieldLe32(ByteReader& r, uint32_t& field) { field = r.Le32(); }
inline void FieldLeS32(ByteWriter& w, int32_t field) { w.Le32(uint32_t(field)); }
inline void FieldLeS32(ByteReader& r, int32_t& field) { field = int32_t(r.Le32()); }
// A run of 16-bit fields (an array member), one after the other.
template <typename Cursor, typename Range>
void FieldsLe16(Cursor& c, Range& fields)
{
    for (auto& f : fields)
        FieldLe16(c, f);
}
template <std::size_t N>
void FieldBytes(ByteWriter& w, const uint8_t (&field)[N]) { w.Bytes(field); }
template <std::size_t N>
void FieldBytes(ByteReader& r, uint8_t (&field)[N]) { r.Bytes(field); }
template <std::size_t N>
void FieldBytes(ByteWriter& w, const char (&field)[N]) { w.Bytes(field); }
template <std::size_t N>
void FieldBytes(ByteReader& r, char (&field)[N]) { r.Bytes(field); }

// A cursor over the first `size` bytes of in (all of it when fewer are there), so that a
// record's decoder ends exactly at its size or fails.
inline ByteReader RecordReader(std::span<const uint8_t> in, std::size_t size)
{
    return ByteReader(in.first(std::min(in.size(), size)));
}

// A record of N bytes through its field list (a generic callable fields(cursor, record)).
template <std::size_t N, typename Record, typename Fields>
std::array<uint8_t, N> EncodeRecord(const Record& record, Fields fields)
{
    std::array<uint8_t, N> out {};
    ByteWriter w(out);
    fields(w, record);
    return out;
}

// The record from the first `size` bytes of in; false, and *record untouched, when fewer
// are there.
template <typename Record, typename Fields>
bool DecodeRecord(std::span<const uint8_t> in, std::size_t size, Record* record, Fields fields)
{
    ByteReader r = RecordReader(in, size);
    Record decoded {};
    fields(r, decoded);
    if (!r.AtEnd())
        return false;
    *record = decoded;
    return true;
}

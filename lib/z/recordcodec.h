#pragma once
// The Encode and Decode of a fixed-size record, made from its field list (see "one field
// list for both directions" in bytes.h), so that no record writes them out again. The
// record's header declares the two under the names its callers use,
//
//     extern const TRecordEncode<D66ChRecord, kD66ChRecordSize> EncodeD66ChRecord;
//     extern const TRecordDecode<D66ChRecord, kD66ChRecordSize> DecodeD66ChRecord;
//
// and its source, which keeps the field list to itself, makes them from that list:
//
//     constexpr TRecordEncode<D66ChRecord, kD66ChRecordSize> EncodeD66ChRecord { D66ChFields };
//     constexpr TRecordDecode<D66ChRecord, kD66ChRecordSize> DecodeD66ChRecord { D66ChFields };
//
// They are called as functions are: EncodeD66ChRecord(record), DecodeD66ChRecord(in, &record).
// Made at compile time, they may be called from anything that runs before main.
#include "z/bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

template <typename Record, std::size_t Size>
class TRecordEncode {
public:
    // fields: the record's field list, a generic callable without captures.
    template <typename Fields>
    constexpr explicit TRecordEncode(Fields fields)
        : m_fields(fields)
    {
    }

    // The record's Size bytes.
    std::array<uint8_t, Size> operator()(const Record& record) const { return EncodeRecord<Size>(record, m_fields); }

private:
    void (*m_fields)(ByteWriter&, const Record&);
};

template <typename Record, std::size_t Size>
class TRecordDecode {
public:
    // fields: the record's field list, a generic callable without captures.
    template <typename Fields>
    constexpr explicit TRecordDecode(Fields fields)
        : m_fields(fields)
    {
    }

    // The record from the first Size bytes of in; false, and *record untouched, when fewer
    // came or the field list refused them.
    bool operator()(std::span<const uint8_t> in, Record* record) const
    {
        return DecodeRecord(in, Size, record, m_fields);
    }

private:
    void (*m_fields)(ByteReader&, Record&);
};

#pragma once
// The modulators' parameter records travel with their command head in front: 0x47, the
// group, the command (read reply or write), then the fields.
#include "z/bytes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

constexpr std::size_t kModulatorHead = 3;

template <std::size_t N, typename Record, typename Fields>
std::array<uint8_t, N> EncodeHeadedRecord(uint8_t group, const Record& record, Fields fields)
{
    std::array<uint8_t, N> out {};
    ByteWriter w(out);
    w.U8(0x47);
    w.U8(group);
    w.U8(record.Command);
    fields(w, record);
    return out;
}

// The record from the first `size` bytes of in, which must begin 47 group command; false,
// and *record untouched, otherwise.
template <typename Record, typename Fields>
bool DecodeHeadedRecord(std::span<const uint8_t> in, std::size_t size, uint8_t group, uint8_t command, Record* record,
                        Fields fields)
{
    if (in.size() < size || in[0] != 0x47 || in[1] != group || in[2] != command)
        return false;
    Record decoded;
    if (!DecodeRecord(in.subspan(kModulatorHead), size - kModulatorHead, &decoded, fields))
        return false;
    decoded.Command = command;
    *record = decoded;
    return true;
}

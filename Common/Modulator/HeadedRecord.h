#pragma once
// The modulators' parameter records travel with their command head in front: 0x47, the
// group, the command (read reply or write), then the fields.
#include "Modulator/EchoRead.h"
#include "z/bytes.h"
#include "z/requests.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

constexpr uint8_t kModulatorLead = 0x47;
constexpr std::size_t kModulatorHead = 3;

template <std::size_t N, typename Record, typename Fields>
std::array<uint8_t, N> EncodeHeadedRecord(uint8_t group, const Record& record, Fields fields)
{
    std::array<uint8_t, N> out {};
    ByteWriter w(out);
    w.U8(kModulatorLead);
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
    if (in.size() < size || in[0] != kModulatorLead || in[1] != group || in[2] != command)
        return false;
    Record decoded;
    if (!DecodeRecord(in.subspan(kModulatorHead), size - kModulatorHead, &decoded, fields))
        return false;
    decoded.Command = command;
    *record = decoded;
    return true;
}

// One modulator's parameter record on the wire: its group, the command of the read (and of
// its reply) and of the write, its `Size` bytes with the head, and its fields in wire order.
// The read asks with 47 group read and takes the first Size bytes of a reply that repeats
// the request; the write sends the record with the write command and wants its head back.
template <typename Record, std::size_t Size, typename Fields>
struct THeadedRecordWire {
    uint8_t Group;
    uint8_t ReadCmd;
    uint8_t WriteCmd;
    Fields RecordFields;

    std::array<uint8_t, Size> Encode(const Record& record) const
    {
        return EncodeHeadedRecord<Size>(Group, record, RecordFields);
    }

    bool DecodeReadReply(std::span<const uint8_t> reply, Record* record) const
    {
        return DecodeHeadedRecord(reply, Size, Group, ReadCmd, record, RecordFields);
    }

    ExchangeResult Read(const Peer& peer, Record* record, int timeoutMs) const
    {
        const uint8_t request[] = { kModulatorLead, Group, ReadCmd };
        return ReadEchoed(peer, request, kModulatorReplyRoom, timeoutMs,
                          [this, record](std::span<const uint8_t> reply) { return DecodeReadReply(reply, record); });
    }

    ExchangeResult Write(const Peer& peer, Record record, int timeoutMs) const
    {
        record.Command = WriteCmd;
        return WriteHeadEchoed(peer, Encode(record), kModulatorHead, timeoutMs);
    }
};

/*
 * Turns the gateway multiplexer's parameters, PID mapping choice, transparent tables and NIT
 * packets into datagrams, and its replies back into values. A read sends a short command, collects
 * the reply in a local buffer and decodes it only after the exchange succeeded. A write puts a
 * command header before the payload and hands both to WriteWithEcho, which gets the header as the
 * expected echo. Nothing is kept between calls, and input that fails a size check ends as NotSent
 * before any exchange.
 */
#include "Partial/D69/D69Record.h"

#include "z/bytes.h"
#include "z/cmdheader.h"

#include <vector>

namespace {

constexpr uint8_t kLead = 0x47;
constexpr uint8_t kCmdReadPidMapping = 0x07;
constexpr uint8_t kCmdWritePidMapping = 0x08;
constexpr uint8_t kCmdWritePidPass = 0x09;
constexpr uint8_t kCmdReadRemote = 0x0C;
constexpr uint8_t kCmdWriteRemote = 0x0D;
constexpr uint8_t kCmdNit = 0x0E;
constexpr uint8_t kCmdReadPidPass = 0x10;
constexpr int kShortTimeoutMs = 200;
constexpr int kPidPassReadTimeoutMs = 1000;
constexpr int kNitTimeoutMs = 500;
constexpr std::size_t kReplyRoom = 1024;
constexpr std::size_t kPidPassEntrySize = 5;
constexpr std::size_t kPacketSize = 188;
constexpr std::size_t kMaxNitPackets = 255;
// Where the fields stand in the replies.
constexpr std::size_t kRemoteOffset = 3;
constexpr std::size_t kMappingByte = 3;
constexpr std::size_t kPidPassCountByte = 4;

// One field list serves both encoding and decoding, so the order here is the wire order in both
// directions. The four 4-byte fields must add up to kD69RemoteParamsSize; a BitRate of 38000
// (0x9470) travels as 70 94 00 00.
constexpr auto RemoteFields = [](auto& c, auto& p) {
    FieldLe32(c, p.BitRate);
    FieldLe32(c, p.TsId);
    FieldLe32(c, p.Sdt);
    FieldLe32(c, p.Nit);
};

} // namespace

D69RemoteBytes EncodeD69RemoteParams(const D69RemoteParams& params)
{
    return EncodeRecord<kD69RemoteParamsSize>(params, RemoteFields);
}

bool DecodeD69RemoteParams(std::span<const uint8_t> in, D69RemoteParams* params)
{
    return DecodeRecord(in, kD69RemoteParamsSize, params, RemoteFields);
}

bool DecodeD69PidPassReply(std::span<const uint8_t> reply, uint8_t channel, PidPassTable* table)
{
    // The channel is part of the echo, so a reply about another channel is not stored under this
    // one.
    const uint8_t echo[] = { kLead, kD69Type, kCmdReadPidPass, channel };
    if (CheckAnswer(reply, echo, kPidPassCountByte + 1) != ExchangeStatus::Sent)
        return false;
    // The list handed on starts at the count byte, not at the first entry: two entries make 1 + 10
    // bytes here, 15 in the whole reply.
    const std::span<const uint8_t> list = reply.subspan(kPidPassCountByte);
    return ParsePidPassListCh(list.data(), int(list.size()), *table);
}

std::vector<uint8_t> D69PidPassRequest(uint8_t channel, const PidPassTable& table)
{
    // Checked before the size is computed, because a negative count would turn into a huge
    // std::size_t.
    if (table.Count < 0 || table.Count > kMaxPidPassEntries)
        return {};
    // Four header bytes and the count, then the entries: 3 entries give 20 bytes. A table without
    // entries still gives 5 bytes, so an empty vector can only mean a refusal.
    std::vector<uint8_t> request(5 + kPidPassEntrySize * std::size_t(table.Count));
    const int header = FillCmdHeader4(request, kLead, kD69Type, kCmdWritePidPass, channel);
    request[std::size_t(header)] = uint8_t(table.Count);
    const int built = BuildPidPassListCh(request.data() + header + 1, int(request.size()) - header - 1, table);
    if (built != int(kPidPassEntrySize) * table.Count)
        return {};
    return request;
}

// The answers to the remote-parameter and PID-mapping reads have no command bytes known
// to hold them to, so only their length is checked: a reply too short for what is read
// from it is refused whole.
ExchangeResult D69ReadRemoteParams(const Peer& peer, D69RemoteParams* params)
{
    const uint8_t request[] = { kLead, kD69Type, kCmdReadRemote };
    std::vector<uint8_t> room(kReplyRoom);
    // At least 3 + 16 = 19 bytes must arrive; on a failed exchange *params keeps its old values.
    const ExchangeResult result =
        Ask(peer, request, {}, room, kShortTimeoutMs, kRemoteOffset + std::size_t(kD69RemoteParamsSize));
    if (result)
        DecodeD69RemoteParams(std::span<const uint8_t>(room).subspan(kRemoteOffset), params);
    return result;
}

ExchangeResult D69WriteRemoteParams(const Peer& peer, const D69RemoteParams& params)
{
    const uint8_t header[] = { kLead, kD69Type, kCmdWriteRemote };
    return WriteWithEcho(peer, header, EncodeD69RemoteParams(params), kShortTimeoutMs);
}

ExchangeResult D69ReadPidMapping(const Peer& peer, bool* remap)
{
    const uint8_t request[] = { kLead, kD69Type, kCmdReadPidMapping };
    std::vector<uint8_t> room(kReplyRoom);
    const ExchangeResult result = Ask(peer, request, {}, room, kShortTimeoutMs, kMappingByte + 1);
    // Only the value 1 means re-map; every other value reads as false.
    if (result)
        *remap = room[kMappingByte] == 1;
    return result;
}

ExchangeResult D69WritePidMapping(const Peer& peer, bool remap)
{
    const uint8_t header[] = { kLead, kD69Type, kCmdWritePidMapping };
    const uint8_t value[] = { uint8_t(remap ? 1 : 0) };
    return WriteWithEcho(peer, header, value, kShortTimeoutMs);
}

ExchangeResult D69ReadPidPass(const Peer& peer, uint8_t channel, PidPassTable* table)
{
    const uint8_t request[] = { kLead, kD69Type, kCmdReadPidPass, channel };
    std::vector<uint8_t> room(kReplyRoom);
    const ExchangeResult result = UdpTransactEcho(peer, request, room, kPidPassReadTimeoutMs);
    if (!result)
        return result;
    // Decoding sees only the bytes received, so the unused rest of the buffer cannot pass for
    // entries. A reply that does not decode is reported as ShortReply, whatever the reason.
    if (!DecodeD69PidPassReply(std::span<const uint8_t>(room).first(std::size_t(result.length)), channel, table))
        return { ExchangeStatus::ShortReply, result.length };
    return result;
}

ExchangeResult D69WritePidPass(const Peer& peer, uint8_t channel, const PidPassTable& table)
{
    const std::vector<uint8_t> request = D69PidPassRequest(channel, table);
    if (request.empty())
        return { ExchangeStatus::NotSent, 0 };
    const auto bytes = std::span<const uint8_t>(request);
    // The expected echo includes the channel and the count but not the entries.
    return WriteWithEcho(peer, bytes.first(5), bytes.subspan(5));
}

ExchangeResult D69SendNit(const Peer& peer, std::span<const uint8_t> packets)
{
    const std::size_t count = packets.size() / kPacketSize;
    // The count travels in one byte, hence the limit of 255. 376 bytes are two packets; 400 leave
    // a rest of 24 and are refused.
    if (packets.size() % kPacketSize != 0 || count > kMaxNitPackets)
        return { ExchangeStatus::NotSent, 0 };
    const uint8_t header[] = { kLead, kD69Type, kCmdNit, uint8_t(count) };
    std::vector<uint8_t> datagram(header, header + sizeof header);
    datagram.insert(datagram.end(), packets.begin(), packets.end());
    // The device answers the command; its reply must name it.
    const auto bytes = std::span<const uint8_t>(datagram);
    // The count goes with the payload here, so the reply is held only to the three command bytes.
    return WriteWithEcho(peer, bytes.first(3), bytes.subspan(3), kNitTimeoutMs);
}

/*
 * Builds the multiplex requests byte by byte, sends them through Ask and accepts a reply that
 * begins with the expected part of the request. The command bytes come from the caller's
 * TMulCommands, so the same functions serve both command sets. Nothing is kept between calls:
 * requests and replies live in buffers that last for the one exchange. A table too long or a
 * program text that cannot be built is refused before sending.
 */
#include "MulHelper/MulExchange.h"

#include "z/bytes.h"

#include <array>

namespace {

// The modify datagram is built in 1024 bytes: 8 header bytes, the text, 4 closing bytes.
constexpr int kModifyRoom = 1024;
// 0x47, type, command, channel, two length bytes, a zero and the program number.
constexpr int kModifyHeaderSize = 8;
constexpr int kModifyTrailerSize = 4;

// One exchange whose reply must begin with `echo` (a prefix of the request, or the whole
// of it); the reply goes to `reply`.
ExchangeResult TransactEchoing(const Peer& peer, std::span<const uint8_t> request, std::span<const uint8_t> echo,
                               std::span<uint8_t> reply, int timeoutMs)
{
    return Ask(peer, request, echo, reply, timeoutMs);
}

} // namespace

TMulCommands MulCommandsOf(uint8_t type)
{
    if (type == 0x57)
        return { type, 0x06, 0x08, 0x01, 0x02, 0x07 };
    // The values follow the order of TMulCommands' fields. Each command here is the first set's
    // plus 0x50, as 0x06 and 0x56; the 0x57 at the end is the modify command, not the type.
    return { type, 0x56, 0x58, 0x51, 0x52, 0x57 };
}

ExchangeResult MulReadProgramList(const Peer& peer, const TMulCommands& commands, bool input, uint8_t channel,
                                  std::span<uint8_t> reply, int timeoutMs)
{
    const uint8_t inputRequest[] = { 0x47, commands.Type, commands.InputList, channel };
    const uint8_t outputRequest[] = { 0x47, commands.Type, commands.OutputList, channel, 0x00 };
    // For type 0x57 and channel 2 the requests are 47 57 06 02 and 47 57 08 02 00.
    const std::span<const uint8_t> request = input ? std::span<const uint8_t>(inputRequest)
                                                   : std::span<const uint8_t>(outputRequest);
    // The list's byte 4 is its length, so only type, command and channel come back.
    return TransactEchoing(peer, request, request.first(4), reply, timeoutMs);
}

ExchangeResult MulApplyOutput(const Peer& peer, const TMulCommands& commands, uint8_t channel)
{
    const uint8_t request[] = { 0x47, commands.Type, commands.OutputList, channel, 0x01 };
    std::vector<uint8_t> reply(kMulApplyReplyRoom);
    // All five bytes must come back, because a program list of the same channel begins with the
    // same first four.
    return TransactEchoing(peer, request, request, reply, kMulApplyTimeoutMs);
}

ExchangeResult MulReadSelection(const Peer& peer, const TMulCommands& commands, std::span<uint8_t> table)
{
    const uint8_t request[] = { 0x47, commands.Type, commands.SelectionGet, uint8_t(kMulSelectionId),
                                uint8_t(kMulSelectionId >> 8) };
    std::vector<uint8_t> reply(kMulReplyRoom);
    // At least 10 bytes are required, so tableLength below is 1 or more and its cast to size_t
    // cannot wrap.
    const ExchangeResult result =
        Ask(peer, request, request, reply, kMulSelectionReadTimeoutMs, kMulSelectionHeaderSize + 1, TraceMode::Datagrams);
    if (!result)
        return result;
    const int tableLength = result.length - kMulSelectionHeaderSize;
    // A table too long for the caller is refused whole, not cut. A reply of 169 bytes holds a
    // table of 160.
    if (size_t(tableLength) > table.size())
        return { ExchangeStatus::ShortReply, result.length };
    std::copy_n(reply.begin() + kMulSelectionHeaderSize, tableLength, table.begin());
    return { ExchangeStatus::Sent, tableLength };
}

ExchangeResult MulWriteSelection(const Peer& peer, const TMulCommands& commands, std::span<const uint8_t> table)
{
    // 1024 - 9 leaves 1015 bytes for the table.
    if (table.size() > size_t(kMulSelectionMaxTable))
        return {};
    std::vector<uint8_t> datagram(kMulSelectionHeaderSize + table.size());
    ByteWriter w(datagram);
    w.U8(0x47);
    w.U8(commands.Type);
    w.U8(commands.SelectionSet);
    w.Le16(kMulSelectionId);
    w.Le16(kMulSelectionFormat);
    w.Le16(kMulSelectionAnnounced);
    w.Bytes(table);
    std::vector<uint8_t> reply(kMulReplyRoom);
    return TransactEchoing(peer, datagram, std::span<const uint8_t>(datagram).first(5), reply,
                           kMulSelectionWriteTimeoutMs);
}

std::vector<uint8_t> MulModifyDatagram(const TMulCommands& commands, const PrgInfo& record)
{
    std::array<uint8_t, kModifyRoom> text {};
    // The text may take 1024 - 8 - 4 = 1012 bytes; a negative result means it could not be built.
    const int n = BuildPrgTlv(record, text.data(), kModifyRoom - kModifyHeaderSize - kModifyTrailerSize);
    if (n < 0)
        return {};
    std::vector<uint8_t> datagram(size_t(kModifyHeaderSize + n + kModifyTrailerSize));
    ByteWriter w(datagram);
    w.U8(0x47);
    w.U8(commands.Type);
    w.U8(commands.Modify);
    w.U8(uint8_t(record.Channel));
    // The bytes behind the length field: the two below and the text.
    w.Be16(uint16_t(n + 2));
    w.U8(0);
    // The record counts programs from 0, the datagram from 1. With a text of 30 bytes the length
    // field holds 32 and the datagram is 42 bytes long.
    w.U8(uint8_t(record.Index + 1));
    w.Bytes(std::span<const uint8_t>(text.data(), size_t(n)));
    w.Fill(0xFF, kModifyTrailerSize);
    return datagram;
}

ExchangeResult MulModifyProgram(const Peer& peer, const TMulCommands& commands, const PrgInfo& record)
{
    const std::vector<uint8_t> datagram = MulModifyDatagram(commands, record);
    if (datagram.empty())
        return {};
    std::vector<uint8_t> reply(kMulReplyRoom);
    return TransactEchoing(peer, datagram, std::span<const uint8_t>(datagram).first(4), reply,
                           kMulModifyTimeoutMs);
}

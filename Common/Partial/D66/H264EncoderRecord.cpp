/*
 * Sends the requests the H.264 encoder pages share and judges the replies. Each datagram starts
 * with 0x47, the device type and a command, and the reply is matched against those three bytes.
 * Blocks and single bytes go through the common echo helpers, while the monitor reply, whose
 * length may vary, is checked here and handed to the caller's decoder.
 */
#include "Partial/D66/H264EncoderRecord.h"

ExchangeResult H264ReadBlock(const SelectedPeer& peer, uint8_t type, std::span<uint8_t> block)
{
    const uint8_t request[] = { 0x47, type, kH264CmdGetParams };
    return ReadAfterEcho(peer, request, block, kH264GetTimeoutMs);
}

ExchangeResult H264WriteBlock(const SelectedPeer& peer, uint8_t type, std::span<const uint8_t> block)
{
    const uint8_t header[] = { 0x47, type, kH264CmdSetParams };
    return WriteWithEcho(peer, header, block);
}

// The byte lands in a local first, so the caller's value changes only on success.
ExchangeResult H264ReadByte(const Peer& peer, uint8_t type, uint8_t command, int timeoutMs, uint8_t* value)
{
    const uint8_t request[] = { 0x47, type, command };
    std::array<uint8_t, 1> byte {};
    const ExchangeResult result = ReadAfterEcho(peer, request, byte, timeoutMs);
    if (result)
        *value = byte[0];
    return result;
}

ExchangeResult H264WriteByte(const Peer& peer, uint8_t type, uint8_t command, uint8_t value, int timeoutMs)
{
    const uint8_t header[] = { 0x47, type, command };
    const uint8_t payload[] = { value };
    return WriteWithEcho(peer, header, payload, timeoutMs);
}

bool H264MonitorEcho(std::span<const uint8_t> reply, uint8_t type)
{
    const uint8_t echo[] = { 0x47, type, kH264CmdMonitor };
    return StartsWith(reply, echo);
}

ExchangeResult H264ReadMonitor(const Peer& peer, uint8_t type, std::span<uint8_t> room, int timeoutMs,
                               const std::function<bool(std::span<const uint8_t>)>& decode)
{
    const uint8_t request[] = { 0x47, type, kH264CmdMonitor };
    ExchangeResult result = UdpTransact(peer, request, room, timeoutMs);
    if (!result)
        return result;
    // Only the bytes that arrived are passed on; the rest of room is not part of the reply.
    const auto received = std::span<const uint8_t>(room).first(size_t(result.length));
    // Testing the echo before decoding keeps the two failures apart: a foreign reply is WrongEcho,
    // so a decoder's refusal can be reported as ShortReply.
    if (!H264MonitorEcho(received, type))
        return { ExchangeStatus::WrongEcho, result.length };
    if (!decode(received))
        return { ExchangeStatus::ShortReply, result.length };
    return result;
}

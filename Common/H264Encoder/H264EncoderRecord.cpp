/*
 * Builds the requests of the encoders, each opening with 0x47, the device type and a command, and
 * leaves sending and echo checking to the shared request functions.
 */
#include "H264Encoder/H264EncoderRecord.h"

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

ExchangeResult H264ReadByte(const Peer& peer, uint8_t type, uint8_t command, int timeoutMs, uint8_t* value)
{
    const uint8_t request[] = { 0x47, type, command };
    // A local byte takes the reply, so a failed exchange can't alter the caller's value.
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

std::array<uint8_t, kH264EchoSize> H264MonitorRequest(uint8_t type)
{
    return { 0x47, type, kH264CmdMonitor };
}

ExchangeResult H264ReadMonitor(const Peer& peer, uint8_t type, std::span<uint8_t> room, int timeoutMs,
                               std::size_t length, const std::function<bool(std::span<const uint8_t>)>& decode)
{
    const std::array<uint8_t, kH264EchoSize> request = H264MonitorRequest(type);
    // The request is passed twice: as the bytes to send and as the head expected in the reply.
    ExchangeResult result = Ask(peer, request, request, room, timeoutMs, length);
    // decode runs only after a good exchange, so an earlier error keeps its own status. It sees
    // just the bytes received: with a length of 40 in a room of 100, the first 40.
    if (result && !decode(std::span<const uint8_t>(room).first(size_t(result.length))))
        result.status = ExchangeStatus::ShortReply;
    return result;
}

/*
 * Turns the encoders' parameter block, gains, side bytes and rates into datagrams and back. One
 * field list per record drives both encoding and decoding, so the two directions cannot drift
 * apart. The block and the monitor go through the shared H.264 exchanges with the caller's type
 * code, while the gain and side-value calls fix theirs to one twin. The exchange result goes back
 * to the caller, who must test it before using a value.
 */
#include "Partial/D71/D71Record.h"

namespace {

constexpr auto D71ChFields = [](auto& c, auto& ch) {
    H264ChHeadFields(c, ch);
    FieldBytes(c, ch.Spare16);
    H264ChBodyFields(c, ch);
    FieldLe16(c, ch.OrgNetworkId);
    FieldLe16(c, ch.TransStreamId);
    FieldLe16(c, ch.OutPort);
    FieldBe32(c, ch.OutIp);
    FieldLe32(c, ch.IpOutFlag);
};

constexpr auto D71ParamsFields = [](auto& c, auto& p) {
    for (auto& ch : p.Ch)
        D71ChFields(c, ch);
};

// Gains are signed: F5 FF FF FF assembles to 0xFFFFFFF5, which the cast makes -11. *value is left
// alone when the exchange fails.
ExchangeResult ReadLe32After(const Peer& peer, std::span<const uint8_t> request, int timeoutMs, int32_t* value)
{
    std::array<uint8_t, 4> bytes {};
    const ExchangeResult result = ReadAfterEcho(peer, request, bytes, timeoutMs);
    if (result)
        *value = int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16
                         | uint32_t(bytes[3]) << 24);
    return result;
}

std::array<uint8_t, 4> Le32Bytes(int32_t value)
{
    const auto v = uint32_t(value);
    return { uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24) };
}

} // namespace

// The header's extern declarations must come before these four: without them a constexpr object at
// namespace scope has internal linkage, and other units could not link to it.
constexpr TRecordEncode<D71ChRecord, kD71ChRecordSize> EncodeD71ChRecord { D71ChFields };
constexpr TRecordDecode<D71ChRecord, kD71ChRecordSize> DecodeD71ChRecord { D71ChFields };
constexpr TRecordEncode<D71Params, kD71ParamsSize> EncodeD71Params { D71ParamsFields };
constexpr TRecordDecode<D71Params, kD71ParamsSize> DecodeD71Params { D71ParamsFields };

ExchangeResult D71ReadParams(const SelectedPeer& peer, uint8_t type, D71Params* params)
{
    return H264ReadParams<kD71ParamsSize>(peer, type, params, D71ParamsFields);
}

ExchangeResult D71WriteParams(const SelectedPeer& peer, uint8_t type, const D71Params& params)
{
    return H264WriteParams<kD71ParamsSize>(peer, type, params, D71ParamsFields);
}

ExchangeResult D71ReadChannelGain(const SelectedPeer& peer, uint8_t channel, int32_t* gain)
{
    const uint8_t request[] = { 0x47, uint8_t(kD71Type), kD71CmdGetGain, channel };
    return ReadLe32After(peer, request, kD71GainTimeoutMs, gain);
}

ExchangeResult D71WriteChannelGain(const SelectedPeer& peer, uint8_t channel, int32_t gain)
{
    const uint8_t header[] = { 0x47, uint8_t(kD71Type), kD71CmdSetGain, channel };
    return WriteWithEcho(peer, header, Le32Bytes(gain), kD71GainTimeoutMs);
}

ExchangeResult D73ReadByte(const Peer& peer, uint8_t command, int32_t* value)
{
    uint8_t byte = 0;
    const ExchangeResult result = H264ReadByte(peer, uint8_t(kD73Type), command, kD73SideTimeoutMs, &byte);
    // The byte is taken as signed: 0x7F gives 127, 0xFF gives -1.
    if (result)
        *value = int8_t(byte);
    return result;
}

ExchangeResult D73WriteByte(const Peer& peer, uint8_t command, uint8_t value)
{
    return H264WriteByte(peer, uint8_t(kD73Type), command, value, kD73SideTimeoutMs);
}

ExchangeResult D73ReadGain(const Peer& peer, int32_t* gain)
{
    const uint8_t request[] = { 0x47, uint8_t(kD73Type), kD73CmdGetGain };
    return ReadLe32After(peer, request, kD73SideTimeoutMs, gain);
}

ExchangeResult D73WriteGain(const Peer& peer, int32_t gain)
{
    const uint8_t header[] = { 0x47, uint8_t(kD73Type), kD73CmdSetGain };
    return WriteWithEcho(peer, header, Le32Bytes(gain), kD73SideTimeoutMs);
}

bool DecodeD71Monitor(std::span<const uint8_t> reply, uint8_t type, D71Rates* rates)
{
    if (CheckAnswer(reply, H264MonitorRequest(type), kD71MonitorReplySize) != ExchangeStatus::Sent)
        return false;
    ByteReader r(reply);
    r.Skip(kH264EchoSize);
    // Filled first and copied out last, so a reply that runs short leaves *rates as it was.
    D71Rates read {};
    for (uint32_t& rate : read)
        rate = r.Le32();
    if (!r.Ok())
        return false;
    *rates = read;
    return true;
}

ExchangeResult D71ReadMonitor(const Peer& peer, uint8_t type, D71Rates* rates)
{
    std::array<uint8_t, kD71MonitorReplyRoom> reply {};
    return H264ReadMonitor(peer, type, reply, kD71MonitorTimeoutMs, kD71MonitorReplySize,
                           [type, rates](std::span<const uint8_t> received) {
        return DecodeD71Monitor(received, type, rates);
    });
}

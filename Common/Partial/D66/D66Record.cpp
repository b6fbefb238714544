#include "Partial/D66/D66Record.h"

namespace {

constexpr auto D66ChFields = [](auto& c, auto& ch) {
    H264ChHeadFields(c, ch);
    FieldBytes(c, ch.Reserved16);
    FieldLe16(c, ch.ProgramNumber);
    H264ChBodyFields(c, ch);
    FieldBytes(c, ch.Reserved98);
    FieldLe32(c, ch.MuxFlag);
};

constexpr auto D66ParamsFields = [](auto& c, auto& p) {
    for (auto& ch : p.Ch)
        D66ChFields(c, ch);
    FieldLe32(c, p.OutputBitRate);
    FieldLe32(c, p.IpOutDisabled);
    FieldBe32(c, p.OutIp);
    FieldLe16(c, p.OutPort);
    FieldLe16(c, p.OrgNetworkId);
    FieldLe16(c, p.TransStreamId);
    FieldU8(c, p.SdtDisabled);
};

} // namespace

D66ChBytes EncodeD66ChRecord(const D66ChRecord& record)
{
    return EncodeRecord<kD66ChRecordSize>(record, D66ChFields);
}

bool DecodeD66ChRecord(std::span<const uint8_t> in, D66ChRecord* record)
{
    return DecodeRecord(in, kD66ChRecordSize, record, D66ChFields);
}

D66Bytes EncodeD66Params(const D66Params& params)
{
    return EncodeRecord<kD66ParamsSize>(params, D66ParamsFields);
}

bool DecodeD66Params(std::span<const uint8_t> in, D66Params* params)
{
    return DecodeRecord(in, kD66ParamsSize, params, D66ParamsFields);
}

ExchangeResult D66ReadParams(const SelectedPeer& peer, uint8_t type, D66Params* params)
{
    const uint8_t request[] = { 0x47, type, kH264CmdGetParams };
    D66Bytes block;
    const ExchangeResult result = ReadAfterEcho(peer, request, block, kH264GetTimeoutMs);
    if (result)
        DecodeD66Params(block, params);
    return result;
}

ExchangeResult D66WriteParams(const SelectedPeer& peer, uint8_t type, const D66Params& params)
{
    const uint8_t header[] = { 0x47, type, kH264CmdSetParams };
    return WriteWithEcho(peer, header, EncodeD66Params(params));
}

ExchangeResult D66ReadTtl(const SelectedPeer& peer, uint8_t type, uint8_t* ttl)
{
    const uint8_t request[] = { 0x47, type, kD66CmdGetTtl };
    std::array<uint8_t, 1> value {};
    const ExchangeResult result = ReadAfterEcho(peer, request, value, kD66TtlTimeoutMs);
    if (result)
        *ttl = value[0];
    return result;
}

ExchangeResult D66WriteTtl(const SelectedPeer& peer, uint8_t type, uint8_t ttl)
{
    const uint8_t header[] = { 0x47, type, kD66CmdSetTtl };
    const uint8_t value[] = { ttl };
    return WriteWithEcho(peer, header, value, kD66TtlTimeoutMs);
}

bool DecodeD66Monitor(std::span<const uint8_t> reply, uint8_t type, D66Monitor* monitor)
{
    const uint8_t echo[] = { 0x47, type, kH264CmdMonitor };
    if (reply.size() <= sizeof echo || !StartsWith(reply, echo))
        return false;
    // The device may stop after the count: the rate it left out is 0.
    uint8_t tail[3] = {};
    const auto behind = reply.subspan(sizeof echo);
    for (size_t i = 0; i < std::size(tail) && i < behind.size(); ++i)
        tail[i] = behind[i];
    monitor->ProgramCount = tail[0];
    monitor->RateKbps = (int(tail[1]) * 256 + int(tail[2])) * 188 / 125;
    return true;
}

ExchangeResult D66ReadMonitor(const Peer& peer, uint8_t type, D66Monitor* monitor)
{
    const uint8_t request[] = { 0x47, type, kH264CmdMonitor };
    std::array<uint8_t, kD66MonitorReplyRoom> reply {};
    ExchangeResult result = UdpTransact(peer, request, reply, kD66MonitorTimeoutMs);
    if (!result)
        return result;
    const auto received = std::span<const uint8_t>(reply).first(size_t(result.length));
    if (!StartsWith(received, std::span<const uint8_t>(request)))
        return { ExchangeStatus::WrongEcho, result.length };
    if (!DecodeD66Monitor(received, type, monitor))
        return { ExchangeStatus::ShortReply, result.length };
    return result;
}

/*
 * Turns the parameter block of the 0x66 and 0x87 encoders into bytes and back, and runs their
 * exchanges. One field list per record drives both its encoder and its decoder, and the block's
 * Get and Set pass the same list to the shared H264 templates. The type byte alone tells the two
 * devices apart here.
 */
#include "Partial/D66/D66Record.h"

namespace {

// The order of these calls is the wire order. The fields named here take 10 bytes, so the two
// shared parts must fill the other 94 of the 104.
constexpr auto D66ChFields = [](auto& c, auto& ch) {
    H264ChHeadFields(c, ch);
    FieldBytes(c, ch.Reserved16);
    FieldLe16(c, ch.ProgramNumber);
    H264ChBodyFields(c, ch);
    FieldBytes(c, ch.Reserved98);
    FieldLe32(c, ch.MuxFlag);
};

// Four channels of 104 bytes and 19 bytes of output fields make up the 435.
constexpr auto D66ParamsFields = [](auto& c, auto& p) {
    for (auto& ch : p.Ch)
        D66ChFields(c, ch);
    FieldLe32(c, p.OutputBitRate);
    FieldLe32(c, p.IpOutDisabled);
    // Big-endian, unlike its neighbours: 0x01020304 travels as 01 02 03 04.
    FieldBe32(c, p.OutIp);
    FieldLe16(c, p.OutPort);
    FieldLe16(c, p.OrgNetworkId);
    FieldLe16(c, p.TransStreamId);
    FieldU8(c, p.SdtDisabled);
};

} // namespace

// The header's extern declarations give these constants external linkage; without them constexpr
// would keep each one local to this source file.
constexpr TRecordEncode<D66ChRecord, kD66ChRecordSize> EncodeD66ChRecord { D66ChFields };
constexpr TRecordDecode<D66ChRecord, kD66ChRecordSize> DecodeD66ChRecord { D66ChFields };
constexpr TRecordEncode<D66Params, kD66ParamsSize> EncodeD66Params { D66ParamsFields };
constexpr TRecordDecode<D66Params, kD66ParamsSize> DecodeD66Params { D66ParamsFields };

ExchangeResult D66ReadParams(const SelectedPeer& peer, uint8_t type, D66Params* params)
{
    return H264ReadParams<kD66ParamsSize>(peer, type, params, D66ParamsFields);
}

ExchangeResult D66WriteParams(const SelectedPeer& peer, uint8_t type, const D66Params& params)
{
    return H264WriteParams<kD66ParamsSize>(peer, type, params, D66ParamsFields);
}

ExchangeResult D66ReadTtl(const SelectedPeer& peer, uint8_t type, uint8_t* ttl)
{
    return H264ReadByte(peer, type, kD66CmdGetTtl, kD66TtlTimeoutMs, ttl);
}

ExchangeResult D66WriteTtl(const SelectedPeer& peer, uint8_t type, uint8_t ttl)
{
    return H264WriteByte(peer, type, kD66CmdSetTtl, ttl, kD66TtlTimeoutMs);
}

bool DecodeD66Monitor(std::span<const uint8_t> reply, uint8_t type, D66Monitor* monitor)
{
    if (CheckAnswer(reply, H264MonitorRequest(type), kD66MonitorReplyMin) != ExchangeStatus::Sent)
        return false;
    ByteReader r(reply);
    r.Skip(kH264EchoSize);
    monitor->ProgramCount = r.U8();
    // 188 x 8 / 1000 reduced to 188 / 125 and multiplied before dividing: 1000 packets/s give 1504
    // kbit/s, and the largest count, 65535, does not overflow an int.
    monitor->RateKbps = int(r.Be16()) * 188 / 125;
    return true;
}

ExchangeResult D66ReadMonitor(const Peer& peer, uint8_t type, D66Monitor* monitor)
{
    std::array<uint8_t, kD66MonitorReplyRoom> reply {};
    return H264ReadMonitor(peer, type, reply, kD66MonitorTimeoutMs, kD66MonitorReplyMin,
                           [type, monitor](std::span<const uint8_t> received) {
        return DecodeD66Monitor(received, type, monitor);
    });
}

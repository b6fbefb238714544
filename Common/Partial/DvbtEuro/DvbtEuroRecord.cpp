/*
 * Turns the parameter record into its 32 wire bytes and back, and sends NIT packets in segments.
 * One field list serves both directions, so encoding and decoding cannot disagree on order.
 */
#include "Partial/DvbtEuro/DvbtEuroRecord.h"

#include "z/segmented.h"
#include "z/udp.h"

namespace {

// The order is the wire layout: three 32-bit fields fill bytes 0 to 11, twelve single bytes 12 to
// 23, and the reserved runs start at 24 and 29.
constexpr auto DvbtFields = [](auto& c, auto& p) {
    FieldLe32(c, p.IfFreq);
    FieldLe32(c, p.Freq);
    FieldLe32(c, p.IfLevel);
    FieldU8(c, p.ModuOn);
    FieldU8(c, p.SpecInv);
    FieldU8(c, p.GuardInterval);
    FieldU8(c, p.Constellation);
    FieldU8(c, p.Bandwidth);
    FieldU8(c, p.TransMode);
    FieldU8(c, p.HpRate);
    FieldU8(c, p.LpRate);
    FieldU8(c, p.Alpha);
    FieldU8(c, p.RfLevel);
    FieldU8(c, p.RunningState);
    FieldU8(c, p.InsertNit);
    FieldBytes(c, p.Reserved24);
    FieldU8(c, p.DpdEnable);
    FieldU8(c, p.DpdNonLinear);
    FieldBytes(c, p.Reserved29);
};

} // namespace

DvbtBytes EncodeDvbtParams(const DvbtParams& params)
{
    return EncodeRecord<kDvbtParamsSize>(params, DvbtFields);
}

bool DecodeDvbtParams(std::span<const uint8_t> in, DvbtParams* params)
{
    return DecodeRecord(in, kDvbtParamsSize, params, DvbtFields);
}

ExchangeResult DvbtSendNit(const SelectedPeer& peer, std::span<const uint8_t> packets)
{
    const uint8_t header[] = { 0x47, uint8_t(kDvbtType), kDvbtCmdNit };
    const int total = int(packets.size());
    const int count = SegmentCount(int(sizeof header), total, kSegmentSize);
    // No socket is opened when there is nothing to segment; 1880 bytes would go as 1000 and 880.
    if (count <= 0)
        return {};
    CUdpSocket socket;
    socket.Open(peer.ip.c_str(), peer.port);
    if (!socket.PeerValid() || socket.Handle() < 0)
        return {};
    if (!SendSegmentedTo(socket.Handle(), socket.Peer(), header, int(sizeof header), packets.data(), total,
                         kSegmentSize))
        return {};
    // Reports that the segments left, not that the device took them; the length excludes the
    // headers.
    return { ExchangeStatus::Sent, total };
}

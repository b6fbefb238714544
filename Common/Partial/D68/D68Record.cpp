/*
 * Turns D68Params into its 36 wire bytes and back, and sends the command that applies a
 * recommended set. One field list drives both directions, so encoder and decoder cannot drift
 * apart.
 */
#include "Partial/D68/D68Record.h"

namespace {

// The order here is the wire layout: MaxDelayOffset starts at byte 16 and Freq at byte 24. A Freq
// of 474000000 travels as 80 AA 40 1C.
constexpr auto D68Fields = [](auto& c, auto& p) {
    FieldU8(c, p.RunningState);
    FieldU8(c, p.ModState);
    FieldU8(c, p.TimeInterDepth);
    FieldU8(c, p.FrameHeader);
    FieldU8(c, p.CarrierMode);
    FieldU8(c, p.RfLevel);
    FieldU8(c, p.SpecInv);
    FieldU8(c, p.ModuOn);
    FieldU8(c, p.TsInputPort);
    FieldU8(c, p.InsertNit);
    FieldBytes(c, p.Reserved10);
    FieldU8(c, p.DpdEnable);
    FieldU8(c, p.DpdNonLinear);
    FieldU8(c, p.ExtClkSel);
    FieldU8(c, p.Reserved15);
    FieldLeS32(c, p.MaxDelayOffset);
    FieldLe16(c, p.BdReceiveAddr);
    FieldBytes(c, p.Reserved22);
    FieldLe32(c, p.Freq);
    FieldLe32(c, p.IfFreq);
    FieldLe32(c, p.IfLevel);
};

} // namespace

D68Bytes EncodeD68Params(const D68Params& params)
{
    return EncodeRecord<kD68ParamsSize>(params, D68Fields);
}

bool DecodeD68Params(std::span<const uint8_t> in, D68Params* params)
{
    return DecodeRecord(in, kD68ParamsSize, params, D68Fields);
}

ExchangeResult D68ApplySet(const Peer& peer, uint8_t code)
{
    const uint8_t request[] = { 0x47, uint8_t(kD68Type), kD68CmdApplySet, code };
    // The code is left out of the echo, so a reply does not tell which set was taken.
    const uint8_t echo[] = { 0x47, uint8_t(kD68Type), kD68CmdApplySet };
    // The device answers with whatever it likes behind the echo: room for one datagram.
    uint8_t reply[1024];
    return Ask(peer, request, echo, reply, kD68ApplyTimeoutMs);
}

/*
 * Turns the COFDM parameter record into its 40 bytes and back, with one field list driving both
 * directions so that the encoder and the decoder agree on order and width.
 */
#include "Partial/D51/D51Record.h"

namespace {

constexpr auto D51Fields = [](auto& c, auto& p) {
    FieldU8(c, p.RunningState);
    FieldU8(c, p.Constellation);
    FieldU8(c, p.GuardInterval);
    FieldU8(c, p.Alpha);
    FieldU8(c, p.Bandwidth);
    FieldU8(c, p.HpRate);
    FieldU8(c, p.LpRate);
    FieldU8(c, p.TransMode);
    FieldU8(c, p.RfLevel);
    FieldU8(c, p.SpecInv);
    FieldU8(c, p.ModuOn);
    FieldU8(c, p.TsInputPort);
    FieldU8(c, p.InsertNit);
    FieldBytes(c, p.Reserved13);
    FieldU8(c, p.DpdEnable);
    FieldU8(c, p.DpdNonLinear);
    FieldU8(c, p.ExtClkSel);
    FieldBytes(c, p.Reserved18);
    // The fields above fill bytes 0 to 19, so this one lies at 20 to 23; a changed width above
    // would shift it and the fields after it.
    FieldLeS32(c, p.MaxDelayOffset);
    FieldLe16(c, p.BdReceiveAddr);
    FieldBytes(c, p.Reserved26);
    FieldLeS32(c, p.Freq);
    FieldLeS32(c, p.IfFreq);
    FieldLe32(c, p.IfLevel);
};

} // namespace

D51Bytes EncodeD51Params(const D51Params& params)
{
    return EncodeRecord<kD51ParamsSize>(params, D51Fields);
}

bool DecodeD51Params(std::span<const uint8_t> in, D51Params* params)
{
    return DecodeRecord(in, kD51ParamsSize, params, D51Fields);
}

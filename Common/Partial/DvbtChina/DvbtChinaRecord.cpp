/*
 * Turns the DMB-TH parameter record into its bytes and back, with one field list serving both
 * directions.
 */
#include "Partial/DvbtChina/DvbtChinaRecord.h"

namespace {

constexpr auto DmbthFields = [](auto& c, auto& p) {
    FieldU8(c, p.Reserved0);
    FieldU8(c, p.RunningState);
    FieldU8(c, p.ModState);
    FieldU8(c, p.TimeInterDepth);
    FieldU8(c, p.GuardInterval);
    FieldU8(c, p.TransMode);
    FieldLe32(c, p.Freq);
    FieldLe32(c, p.IfFreq);
    FieldU8(c, p.RfLevel);
    // Offset 15 follows from 6 single bytes, two 32-bit values and RfLevel; four single bytes
    // after it complete the 23.
    FieldLe32(c, p.IfLevel);
    FieldU8(c, p.SpecInv);
    FieldU8(c, p.ModuOn);
    FieldU8(c, p.InputSel);
    FieldU8(c, p.InsertNit);
};

} // namespace

DmbthBytes EncodeDmbthParams(const DmbthParams& params)
{
    return EncodeRecord<kDmbthParamsSize>(params, DmbthFields);
}

bool DecodeDmbthParams(std::span<const uint8_t> in, DmbthParams* params)
{
    return DecodeRecord(in, kDmbthParamsSize, params, DmbthFields);
}

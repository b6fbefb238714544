/*
 * One field list both encodes and decodes the 32-byte record, so the order of its calls is the
 * wire layout.
 */
#include "Remux/QpskToTransMuxRecord.h"

#include "z/bytes.h"

namespace {

constexpr auto QpskToTransMuxFields = [](auto& c, auto& p) {
    FieldLe32(c, p.Input0);
    FieldLe32(c, p.Input1);
    FieldLe32(c, p.Input2);
    // Fills bytes 12 to 25: 32 less the 12 before and the 6 after.
    RemuxQamOutputFields(c, p);
    FieldU8(c, p.LnbPolarisation);
    FieldU8(c, p.Tone22k);
    FieldU8(c, p.LockFlags);
    FieldU8(c, p.PassThrough);
    // Carried too, so a decoded record encodes back with these bytes unchanged.
    FieldU8(c, p.Reserved30[0]);
    FieldU8(c, p.Reserved30[1]);
};

} // namespace

QpskToTransMuxBytes EncodeQpskToTransMuxParams(const QpskToTransMuxParams& params)
{
    return EncodeRecord<kQpskToTransMuxParamsSize>(params, QpskToTransMuxFields);
}

bool DecodeQpskToTransMuxParams(std::span<const uint8_t> in, QpskToTransMuxParams* params)
{
    return DecodeRecord(in, kQpskToTransMuxParamsSize, params, QpskToTransMuxFields);
}

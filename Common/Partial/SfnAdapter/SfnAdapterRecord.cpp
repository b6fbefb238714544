/*
 * Encodes and decodes the SFN adapter's 16-byte parameter record through one shared field list,
 * whose order is the wire order. Its sizes, 4 + 4 + 2 + 2 + 4 * 1, must keep matching
 * kSfnParamsSize.
 */
#include "Partial/SfnAdapter/SfnAdapterRecord.h"

namespace {

constexpr auto SfnFields = [](auto& c, auto& p) {
    FieldLe32(c, p.LongestDelayTime);
    FieldLe32(c, p.IndependentDlte);
    FieldLe16(c, p.MingleDepth);
    FieldLe16(c, p.BrdcastSeekAddr);
    FieldU8(c, p.InsertNit);
    FieldU8(c, p.ModulationMode);
    FieldU8(c, p.FirstFrameMode);
    FieldU8(c, p.WaveData);
};

} // namespace

SfnBytes EncodeSfnParams(const SfnParams& params)
{
    return EncodeRecord<kSfnParamsSize>(params, SfnFields);
}

bool DecodeSfnParams(std::span<const uint8_t> in, SfnParams* params)
{
    return DecodeRecord(in, kSfnParamsSize, params, SfnFields);
}

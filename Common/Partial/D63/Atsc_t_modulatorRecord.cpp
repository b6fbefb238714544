/*
 * Packs the ATSC record into nine bytes for the device and, behind a four-byte tag, into the
 * 13-byte local file, sharing one field list.
 */
#include "Partial/D63/Atsc_t_modulatorRecord.h"

#include <algorithm>

namespace {

constexpr uint8_t kAtscFileTag[] = { 'E', 'N', 'C', '5' };

constexpr auto AtscFields = [](auto& c, auto& p) {
    FieldU8(c, p.TsInputPort);
    FieldU8(c, p.ExtClk);
    FieldLe32(c, p.RfFrequency);
    FieldU8(c, p.RfAtt);
    FieldU8(c, p.RfSpecInv);
    FieldU8(c, p.RfModulation);
};

} // namespace

AtscBytes EncodeAtscParams(const AtscParams& params)
{
    return EncodeRecord<kAtscParamsSize>(params, AtscFields);
}

bool DecodeAtscParams(std::span<const uint8_t> in, AtscParams* params)
{
    return DecodeRecord(in, kAtscParamsSize, params, AtscFields);
}

AtscFileBytes EncodeAtscFile(const AtscParams& params)
{
    AtscFileBytes file {};
    ByteWriter w(file);
    w.Bytes(kAtscFileTag);
    w.Bytes(EncodeAtscParams(params));
    return file;
}

bool DecodeAtscFile(std::span<const uint8_t> file, AtscParams* params)
{
    // The size is tested first because std::equal takes four bytes from the file without knowing
    // its end; a shorter file would be read out of bounds.
    if (file.size() != size_t(kAtscFileSize) || !std::equal(std::begin(kAtscFileTag), std::end(kAtscFileTag), file.begin()))
        return false;
    return DecodeAtscParams(file.subspan(sizeof kAtscFileTag), params);
}

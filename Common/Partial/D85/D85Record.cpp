/*
 * Turns the 48-byte record into a D85Params and back; one field list serves both directions, so
 * the two cannot drift apart.
 */
#include "Partial/D85/D85Record.h"

#include "z/bytes.h"

namespace {

constexpr auto D85Fields = [](auto& c, auto& p) {
    // Each pass covers 16 bytes, so the output fields start at byte 32.
    for (auto& t : p.Tuner) {
        FieldLe32(c, t.Satellite);
        FieldLe32(c, t.Lnb);
        FieldLe32(c, t.SymbolRate);
        FieldU8(c, t.LnbPolarisation);
        FieldU8(c, t.Tone22k);
        FieldU8(c, t.Reserved[0]);
        FieldU8(c, t.Reserved[1]);
    }
    RemuxQamOutputFields(c, p);
    FieldU8(c, p.LockFlags);
    FieldU8(c, p.Reserved47);
};

} // namespace

D85Bytes EncodeD85Params(const D85Params& params)
{
    return EncodeRecord<kD85ParamsSize>(params, D85Fields);
}

bool DecodeD85Params(std::span<const uint8_t> in, D85Params* params)
{
    return DecodeRecord(in, kD85ParamsSize, params, D85Fields);
}

/*
 * Packs a pass-list entry into 13 bytes and back, with one field list driving both directions.
 */
#include "z/transparent.h"

#include "z/bytes.h"

namespace {

// The order here is the byte layout, 1 + 4 + 4 + 2 + 2 = 13; dropping Unused would shift every
// later field.
constexpr auto EntryFields = [](auto& c, auto& e) {
    FieldU8(c, e.InputChannel);
    FieldBytes(c, e.Unused);
    FieldLeS32(c, e.OutputChannel);
    FieldLe16(c, e.OldPid);
    FieldLe16(c, e.NewPid);
};

} // namespace

std::array<uint8_t, kTransparentTransmitEntrySize> EncodeTransparentTransmitEntry(const TransparentTransmitEntry& entry)
{
    return EncodeRecord<kTransparentTransmitEntrySize>(entry, EntryFields);
}

bool DecodeTransparentTransmitEntry(std::span<const uint8_t> in, TransparentTransmitEntry* entry)
{
    return DecodeRecord(in, kTransparentTransmitEntrySize, entry, EntryFields);
}

/*
 * Converts the parameter record and the MODX configuration file between structs and bytes. One
 * field list drives both directions of the record, and the file functions reuse that record codec
 * for the file's parameter section. Encoding builds the variable-length PID pass sections first,
 * because the file is allocated at its exact size. Decoding fills a separate ModxConfig and hands
 * it over only after the last check has passed.
 */
#include "Partial/Ds3QamModulator/Ds3QamRecord.h"

#include "z/bytes.h"

#include <cstring>

namespace {

// The call order is the byte layout: two 32-bit values at offsets 0 and 4, then eight single bytes
// at 8 to 15. Moving a line changes the device record and the MODX file together.
constexpr auto Ds3QamFields = [](auto& c, auto& p) {
    FieldLe32(c, p.OutFreq);
    FieldLe32(c, p.OutSymbolRate);
    FieldU8(c, p.FreqReverse);
    FieldU8(c, p.RfAtt);
    FieldU8(c, p.QamMode);
    FieldU8(c, p.EncodeMode);
    FieldU8(c, p.CenterFreqMode);
    FieldU8(c, p.LockFlags);
    FieldU8(c, p.Ds3Protocol);
    FieldU8(c, p.Reserved15);
};

// A program of the file can be sent back: it sits under its own channel and index and its
// counts fit the record.
bool ProgramSendable(const PrgInfo& p, int ch, int index)
{
    return p.Channel == ch && p.Index == index && p.StreamCount <= kMaxStreams && p.EcmCount <= kMaxEcmPids;
}

} // namespace

Ds3QamBytes EncodeDs3QamParams(const Ds3QamParams& params)
{
    return EncodeRecord<kDs3QamParamsSize>(params, Ds3QamFields);
}

bool DecodeDs3QamParams(std::span<const uint8_t> in, Ds3QamParams* params)
{
    return DecodeRecord(in, kDs3QamParamsSize, params, Ds3QamFields);
}

QByteArray EncodeModxFile(const ModxConfig& config)
{
    std::array<std::array<uint8_t, 4 * kMaxPidPassEntries>, kModxChannels> entries {};
    std::array<int, kModxChannels> lengths {};
    for (int i = 0; i < kModxChannels; ++i) {
        const int count = config.Tables[size_t(i)].Count;
        if (count < 0 || count > kMaxPrograms)
            return {};
        lengths[size_t(i)] = BuildPidPassList(entries[size_t(i)].data(), int(entries[size_t(i)].size()),
                                              config.PidPass[size_t(i)]);
        // Must be tested before the sum below: a negative length would shrink the allocation and
        // turn huge when cast to size_t.
        if (lengths[size_t(i)] < 0)
            return {};
    }
    // The 8 is the two 32-bit length words: section lengths of 12 and 0 give 121888 + 8 + 12 =
    // 121908 bytes.
    QByteArray file(kModxPidPassOffset + 8 + lengths[0] + lengths[1], '\0');
    ByteWriter w(reinterpret_cast<uint8_t*>(file.data()), size_t(file.size()));
    w.Bytes(kModxSignature);
    w.Le32(0);
    w.Bytes(EncodeDs3QamParams(config.Params));
    for (const PrgTable& table : config.Tables)
        PutPrgTable(w, table);
    for (int i = 0; i < kModxChannels; ++i) {
        w.Le32(uint32_t(lengths[size_t(i)]));
        w.Bytes(std::span<const uint8_t>(entries[size_t(i)].data(), size_t(lengths[size_t(i)])));
    }
    if (!w.AtEnd())
        return {};
    return file;
}

ModxStatus DecodeModxFile(std::span<const uint8_t> file, ModxConfig* config)
{
    ByteReader r(file);
    uint8_t signature[4] = {};
    r.Bytes(signature);
    if (!r.Ok() || std::memcmp(signature, kModxSignature, sizeof signature) != 0)
        return ModxStatus::WrongSignature;
    r.Skip(4);
    // The two program tables alone take 121864 bytes, so the working copy lives on the heap; an
    // early return frees it.
    auto read = std::make_unique<ModxConfig>();
    if (!DecodeDs3QamParams(r.View(kDs3QamParamsSize), &read->Params))
        return ModxStatus::Damaged;
    for (PrgTable& table : read->Tables)
        GetPrgTable(r, &table);
    for (PidPassTable& pidPass : read->PidPass) {
        const uint32_t length = r.Le32();
        // The upper limit keeps the copy below inside list, and the multiple of 4 leaves no
        // partial entry. A length of 12 becomes count byte 3 and a 13-byte list.
        if (!r.Ok() || length > uint32_t(4 * kMaxPidPassEntries) || length % 4 != 0)
            return ModxStatus::Damaged;
        const auto entries = r.View(length);
        if (!r.Ok())
            return ModxStatus::Damaged;
        // The section is the device's list without its count byte.
        std::array<uint8_t, 1 + 4 * kMaxPidPassEntries> list {};
        list[0] = uint8_t(length / 4);
        std::memcpy(list.data() + 1, entries.data(), entries.size());
        pidPass = PidPassTable {};
        if (!ParsePidPassList(list.data(), int(1 + length), pidPass))
            return ModxStatus::Damaged;
    }
    if (!r.AtEnd())
        return ModxStatus::Damaged;
    for (int ch = 1; ch <= kModxChannels; ++ch) {
        const PrgTable& table = read->Tables[size_t(ch - 1)];
        // Count comes from the file, so it is bounded before it drives the loop over Items.
        if (table.Count < 0 || table.Count > kMaxPrograms)
            return ModxStatus::Damaged;
        for (int i = 0; i < table.Count; ++i)
            if (!ProgramSendable(table.Items[i], ch, i))
                return ModxStatus::Damaged;
    }
    *config = std::move(*read);
    return ModxStatus::Ok;
}

std::array<uint8_t, kModxChannels * kRemuxSelectionRowSize> ModxSelection(const ModxConfig& config)
{
    std::array<uint8_t, kModxChannels * kRemuxSelectionRowSize> table {};
    // Whole rows are copied whatever Count says, so entries past it contribute the Selected byte
    // they hold.
    for (int ch = 0; ch < kModxChannels; ++ch)
        for (int j = 0; j < kRemuxSelectionRowSize; ++j)
            table[size_t(ch * kRemuxSelectionRowSize + j)] = config.Tables[size_t(ch)].Items[j].Selected;
    return table;
}

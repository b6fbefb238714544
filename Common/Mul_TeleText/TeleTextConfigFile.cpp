/*
 * Turns a TeleTextMuxConfig into its fixed-size file image and back. Both directions take the
 * fields in the same order, borrowing the steps for tables, settings and store from the
 * multiplexer's file code. Loading fills a scratch record, builds the commands a load would send
 * merely to learn whether they can be built, and only then moves the record into the caller's
 * config.
 */
#include "Mul_TeleText/TeleTextConfigFile.h"

#include "z/bytes.h"


namespace {

// The pair limit comes out as (512 - 1) / 4 = 127: a count byte and 127 pairs of 4 bytes take 509
// of the 512.
constexpr MuxConfigLimits kTeleLimits { kTeleConfigPidSlotMax, kTeleConfigBlockMax, (kTeleConfigPidSlotMax - 1) / 4 };
static_assert(8 + kTeleChannels * kPrgTableSize == 487464);

} // namespace

bool EncodeTeleTextMuxConfigFile(const TeleTextMuxConfig& config, QByteArray* file)
{
    // A block of 40000 bytes would fit its 65536-byte room and pass the end check below, yet the
    // decoder refuses it, so the limits are tested first.
    if (!MuxConfigStoreFits(config, kTeleLimits)) {
        file->clear();
        return false;
    }
    // Every byte is written below (the writer must end at the file's end), so what the
    // buffer held before never shows through.
    file->resize(kTeleTextMuxConfigFileSize);
    ByteWriter w(reinterpret_cast<uint8_t*>(file->data()), size_t(file->size()));
    w.Bytes(kTeleTextMuxConfigSignature);
    w.Le32(uint32_t(config.ListFormat));
    PutMuxConfigTables(w, config);
    PutMuxConfigSettings(w, config);
    w.U8(config.PidMap);
    w.U8(config.Reserved);
    PutMuxConfigStore(w, config);
    if (!w.AtEnd()) {
        file->clear();
        return false;
    }
    return true;
}

QByteArray EncodeTeleTextMuxConfigFile(const TeleTextMuxConfig& config)
{
    QByteArray file;
    EncodeTeleTextMuxConfigFile(config, &file);
    return file;
}

MuxConfigStatus DecodeTeleTextMuxConfigFile(const QByteArray& file, TeleTextMuxConfig* config,
                                            TeleTextMuxConfig* scratch)
{
    ByteReader r;
    if (const MuxConfigStatus opened
        = OpenMuxConfigFile(file, kTeleTextMuxConfigFileSize, kTeleTextMuxConfigSignature, &r);
        opened != MuxConfigStatus::Ok)
        return opened;
    // A reader that gets to the file's end has written every field of `scratch`, so nothing
    // of what it held before is taken.
    scratch->ListFormat = int32_t(r.Le32());
    GetMuxConfigTables(r, scratch);
    GetMuxConfigSettings(r, scratch);
    scratch->PidMap = r.U8();
    scratch->Reserved = r.U8();
    GetMuxConfigStore(r, scratch, kTeleLimits);
    // The end check comes first, as a failed read may leave old values in scratch. The built
    // commands are thrown away: the first call turns down a list format above 2, the second a
    // record whose text cannot be built.
    if (!r.AtEnd() || !MuxConfigSendable(*scratch, kTeleLimits) || !TeleConfigSelectionCmd(*scratch)
        || !TeleConfigProgramModifies(*scratch))
        return MuxConfigStatus::Damaged;
    *config = std::move(*scratch);
    return MuxConfigStatus::Ok;
}

MuxConfigStatus DecodeTeleTextMuxConfigFile(const QByteArray& file, TeleTextMuxConfig* config)
{
    auto scratch = std::make_unique<TeleTextMuxConfig>();
    return DecodeTeleTextMuxConfigFile(file, config, scratch.get());
}

std::optional<std::vector<uint8_t>> TeleConfigSelectionCmd(const TeleTextMuxConfig& config)
{
    if (config.ListFormat < 0)
        return std::nullopt;
    std::array<const PrgTable*, kTeleChannels> tables;
    for (int i = 0; i < kTeleChannels; ++i)
        tables[size_t(i)] = &config.Tables[size_t(i)];
    return TeleSelectionWriteCmd(uint32_t(config.ListFormat), tables);
}

std::optional<std::vector<std::vector<uint8_t>>> TeleConfigProgramModifies(const TeleTextMuxConfig& config)
{
    std::vector<std::vector<uint8_t>> modifies;
    for (const PrgTable& t : config.Tables) {
        // Tested before Items is indexed, since a caller may pass a config that never went through
        // the decoder.
        if (t.Count < 0 || t.Count > kMaxPrograms)
            return std::nullopt;
        for (int i = 0; i < t.Count; ++i) {
            auto m = TeleProgramModifyCmd(kPrgListSegmented, t.Items[i]);
            if (!m)
                return std::nullopt;
            modifies.push_back(std::move(*m));
        }
    }
    return modifies;
}

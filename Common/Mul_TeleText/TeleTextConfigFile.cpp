#include "Mul_TeleText/TeleTextConfigFile.h"

#include "z/bytes.h"


namespace {

constexpr MuxConfigLimits kTeleLimits { kTeleConfigPidSlotMax, kTeleConfigBlockMax, (kTeleConfigPidSlotMax - 1) / 4 };
static_assert(8 + kTeleChannels * kPrgTableSize == 487464);

} // namespace

QByteArray EncodeTeleTextMuxConfigFile(const TeleTextMuxConfig& config)
{
    if (!MuxConfigStoreFits(config, kTeleLimits))
        return {};
    QByteArray file(kTeleTextMuxConfigFileSize, '\0');
    ByteWriter w(reinterpret_cast<uint8_t*>(file.data()), size_t(file.size()));
    w.Bytes(kTeleTextMuxConfigSignature);
    w.Le32(uint32_t(config.ListFormat));
    PutMuxConfigTables(w, config);
    PutMuxConfigSettings(w, config);
    w.U8(config.PidMap);
    w.U8(config.Reserved);
    PutMuxConfigStore(w, config);
    if (!w.AtEnd())
        return {};
    return file;
}

MuxConfigStatus DecodeTeleTextMuxConfigFile(const QByteArray& file, TeleTextMuxConfig* config)
{
    ByteReader r;
    if (const MuxConfigStatus opened
        = OpenMuxConfigFile(file, kTeleTextMuxConfigFileSize, kTeleTextMuxConfigSignature, &r);
        opened != MuxConfigStatus::Ok)
        return opened;
    auto read = std::make_unique<TeleTextMuxConfig>();
    read->ListFormat = int32_t(r.Le32());
    GetMuxConfigTables(r, read.get());
    GetMuxConfigSettings(r, read.get());
    read->PidMap = r.U8();
    read->Reserved = r.U8();
    GetMuxConfigStore(r, read.get(), kTeleLimits);
    if (!r.AtEnd() || !MuxConfigSendable(*read, kTeleLimits) || !TeleConfigSelectionCmd(*read)
        || !TeleConfigProgramModifies(*read))
        return MuxConfigStatus::Damaged;
    *config = std::move(*read);
    return MuxConfigStatus::Ok;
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

#include "Multiplexer/MuxConfigFile.h"

#include "z/bytes.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int kRateOffset = 487722;

template <class T>
void PutRaw(ByteWriter& w, const T& value)
{
    w.Bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(&value), sizeof value));
}

template <class T>
void GetRaw(ByteReader& r, T& value)
{
    r.Bytes(std::span<uint8_t>(reinterpret_cast<uint8_t*>(&value), sizeof value));
}

bool RecordSendable(const PrgInfo& p, int channel, int index)
{
    return p.Channel == channel && p.Index == index && p.StreamCount <= kMaxStreams && p.EcmCount <= kMaxEcmPids;
}

bool PidSlotSendable(const std::vector<uint8_t>& slot)
{
    if (slot.empty())
        return true;
    if (slot.size() > size_t(kMuxConfigPidSlotMax))
        return false;
    const int pairs = slot[0];
    return pairs <= kMuxPidPairsMax && size_t(1 + 4 * pairs) <= slot.size();
}

bool RateSendable(double mbps)
{
    // The load shows the rate and sends it as a whole number of kbit/s within 24 bits.
    if (!std::isfinite(mbps) || mbps < 0 || mbps * 1000 > 0xFFFFFF)
        return false;
    const double kbps = mbps * 1000;
    return std::fabs(kbps - std::round(kbps)) < 1e-6;
}

bool TsIdSendable(int32_t tsId)
{
    if (tsId < 0)
        return false;
    for (QChar c : MuxConfigTsIdText(tsId))
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace

QString MuxConfigTsIdText(int32_t tsId)
{
    return QStringLiteral("%1").arg(uint32_t(tsId), 4, 16, QLatin1Char('0')).toUpper();
}

QByteArray EncodeMuxConfigFile(const MuxConfig& config)
{
    for (const auto& slot : config.PidSlots)
        if (slot.size() > size_t(kMuxConfigPidSlotRoom))
            return {};
    if (config.Block.size() > size_t(kMuxConfigBlockMax))
        return {};
    QByteArray file(kMuxConfigFileSize, '\0');
    ByteWriter w(reinterpret_cast<uint8_t*>(file.data()), size_t(file.size()));
    w.Bytes(kMuxConfigSignature);
    w.Le32(0);
    for (const PrgTable& t : config.Tables)
        PutRaw(w, t);
    PutRaw(w, config.OutCa);
    PutRaw(w, config.RateMbps);
    w.Le32(uint32_t(config.TsId));
    w.U8(config.Sdt);
    w.Bytes(config.Reserved);
    for (const auto& slot : config.PidSlots) {
        w.Le32(uint32_t(slot.size()));
        w.Bytes(slot);
        w.Fill(0, size_t(kMuxConfigPidSlotRoom) - slot.size());
    }
    w.Le32(uint32_t(config.Block.size()));
    w.Bytes(config.Block);
    w.Fill(0, size_t(kMuxConfigBlockRoom) - config.Block.size());
    if (!w.AtEnd())
        return {};
    return file;
}

MuxConfigStatus DecodeMuxConfigFile(const QByteArray& file, MuxConfig* config)
{
    if (file.size() != kMuxConfigFileSize)
        return MuxConfigStatus::WrongSize;
    ByteReader r(reinterpret_cast<const uint8_t*>(file.constData()), size_t(file.size()));
    uint8_t signature[4];
    r.Bytes(signature);
    if (std::memcmp(signature, kMuxConfigSignature, sizeof signature) != 0)
        return MuxConfigStatus::WrongSignature;
    r.Skip(4);
    auto read = std::make_unique<MuxConfig>();
    for (PrgTable& t : read->Tables)
        GetRaw(r, t);
    GetRaw(r, read->OutCa);
    static_assert(8 + kMuxChannels * sizeof(PrgTable) + sizeof(CaEmmList) == kRateOffset);
    GetRaw(r, read->RateMbps);
    read->TsId = int32_t(r.Le32());
    read->Sdt = r.U8();
    r.Bytes(read->Reserved);
    for (auto& slot : read->PidSlots) {
        const uint32_t length = r.Le32();
        const auto room = r.View(kMuxConfigPidSlotRoom);
        if (!r.Ok() || length > uint32_t(kMuxConfigPidSlotMax))
            return MuxConfigStatus::Damaged;
        slot.assign(room.begin(), room.begin() + length);
    }
    const uint32_t blockLength = r.Le32();
    const auto block = r.View(kMuxConfigBlockRoom);
    if (!r.AtEnd() || blockLength > uint32_t(kMuxConfigBlockMax))
        return MuxConfigStatus::Damaged;
    read->Block.assign(block.begin(), block.begin() + blockLength);

    for (int ch = 1; ch <= kMuxChannels; ++ch) {
        const PrgTable& t = read->Tables[size_t(ch - 1)];
        if (t.Count < 0 || t.Count > kMaxPrograms)
            return MuxConfigStatus::Damaged;
        for (int i = 0; i < t.Count; ++i)
            if (!RecordSendable(t.Items[i], ch, i))
                return MuxConfigStatus::Damaged;
    }
    if (read->OutCa.Count > kMuxModifyMaxCaEntries)
        return MuxConfigStatus::Damaged;
    for (const auto& slot : read->PidSlots)
        if (!PidSlotSendable(slot))
            return MuxConfigStatus::Damaged;
    if (!RateSendable(read->RateMbps) || !TsIdSendable(read->TsId))
        return MuxConfigStatus::Damaged;
    *config = std::move(*read);
    return MuxConfigStatus::Ok;
}

/*
 * Writes and reads the multiplexer's configuration file and supplies the pieces its teletext
 * sibling shares. An encoder tests the stored lengths, sizes the image and puts the fields one
 * after another. A decoder gets the same fields in the same order into a scratch record, checks
 * that the reader came to the end and that the values can be sent, then moves the record out. The
 * Get pieces return nothing: a failure stays in the reader, so their results count only after its
 * end check.
 */
#include "Multiplexer/MuxConfigFile.h"

#include "z/bytes.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

constexpr int kRateOffset = 487722;
constexpr MuxConfigLimits kMuxLimits { kMuxConfigPidSlotMax, kMuxConfigBlockMax, kMuxPidPairsMax };

// The rate is kept as the 8 bytes of an IEEE double, little-endian.
void PutRate(ByteWriter& w, double rate)
{
    // The low half goes first: 38.0 has the bits 0x4043000000000000, so the file holds 00 00 00 00
    // 00 00 43 40.
    const auto bits = std::bit_cast<uint64_t>(rate);
    w.Le32(uint32_t(bits));
    w.Le32(uint32_t(bits >> 32));
}

double GetRate(ByteReader& r)
{
    // Two statements, since the low half must be read first and a single expression would not fix
    // the order. The 64-bit variables keep the shift by 32 defined.
    const uint64_t low = r.Le32();
    const uint64_t high = r.Le32();
    return std::bit_cast<double>(high << 32 | low);
}

bool RecordSendable(const PrgInfo& p, int channel, int index)
{
    // A record must name the place it is stored in: the third record of channel 2's table needs
    // Channel 2 and Index 2.
    return p.Channel == channel && p.Index == index && p.StreamCount <= kMaxStreams && p.EcmCount <= kMaxEcmPids;
}

bool PidSlotSendable(const std::vector<uint8_t>& slot, const MuxConfigLimits& limits)
{
    if (slot.empty())
        return true;
    if (slot.size() > size_t(limits.PidSlotMax))
        return false;
    const int pairs = slot[0];
    // A count of 2 needs 1 + 4 * 2 = 9 bytes: a slot of 8 fails, a longer one passes.
    return pairs <= limits.PidPairsMax && size_t(1 + 4 * pairs) <= slot.size();
}

bool RateSendable(double mbps)
{
    // The load shows the rate and sends it as a whole number of kbit/s within 24 bits.
    if (!std::isfinite(mbps) || mbps < 0 || mbps * 1000 > 0xFFFFFF)
        return false;
    const double kbps = mbps * 1000;
    // The tolerance absorbs the rounding of binary fractions: 38.014 counts as 38014, whereas
    // 38.0145 is half a unit off and fails.
    return std::fabs(kbps - std::round(kbps)) < 1e-6;
}

bool TsIdSendable(int32_t tsId)
{
    if (tsId < 0)
        return false;
    // The id is kept as decimal digits read as hexadecimal: 0x1234 shows as 1234 and passes,
    // 0x12AB shows letters and fails.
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

// --- the pieces both files share ------------------------------------------------------------

MuxConfigStatus OpenMuxConfigFile(const QByteArray& file, int size, const uint8_t (&signature)[4], ByteReader* r)
{
    // A longer file is read from its start: the record is all of it that counts, and what
    // lies behind it is never sent.
    if (file.size() < size)
        return MuxConfigStatus::WrongSize;
    *r = ByteReader(reinterpret_cast<const uint8_t*>(file.constData()), size_t(size));
    // Reading the signature through the reader leaves it on byte 4 for the caller. The reader
    // points into the file's own bytes, so the file must stay alive and unchanged while it is in
    // use.
    uint8_t read[4];
    r->Bytes(read);
    return std::memcmp(read, signature, sizeof read) == 0 ? MuxConfigStatus::Ok : MuxConfigStatus::WrongSignature;
}

void PutMuxConfigTables(ByteWriter& w, const MuxConfigCommon& config)
{
    for (const PrgTable& t : config.Tables)
        PutPrgTable(w, t);
}

void GetMuxConfigTables(ByteReader& r, MuxConfigCommon* config)
{
    for (PrgTable& t : config->Tables)
        GetPrgTable(r, &t);
}

void PutMuxConfigSettings(ByteWriter& w, const MuxConfigCommon& config)
{
    PutRate(w, config.RateMbps);
    w.Le32(uint32_t(config.TsId));
    w.U8(config.Sdt);
}

void GetMuxConfigSettings(ByteReader& r, MuxConfigCommon* config)
{
    const double rate = GetRate(r);
    if (r.Ok())
        config->RateMbps = rate;
    config->TsId = int32_t(r.Le32());
    config->Sdt = r.U8();
}

void PutMuxConfigStore(ByteWriter& w, const MuxConfigCommon& config)
{
    for (const auto& slot : config.PidSlots) {
        w.Le32(uint32_t(slot.size()));
        w.Bytes(slot);
        // The minimum keeps the unsigned subtraction from wrapping for an overlong slot. Zeros
        // fill the rest of the room, so a 9-byte slot still takes 4 + 512 bytes.
        w.Fill(0, size_t(kMuxConfigPidSlotRoom) - std::min(slot.size(), size_t(kMuxConfigPidSlotRoom)));
    }
    w.Le32(uint32_t(config.Block.size()));
    w.Bytes(config.Block);
    w.Fill(0, size_t(kMuxConfigBlockRoom) - std::min(config.Block.size(), size_t(kMuxConfigBlockRoom)));
}

void GetMuxConfigStore(ByteReader& r, MuxConfigCommon* config, const MuxConfigLimits& limits)
{
    for (auto& slot : config->PidSlots) {
        const uint32_t length = r.Le32();
        // The whole room is taken whatever the length says, which keeps the next slot at its fixed
        // place. The length must pass the test below before it cuts the room.
        const auto room = r.View(kMuxConfigPidSlotRoom);
        if (!r.Ok() || length > uint32_t(limits.PidSlotMax)) {
            r.Fail();
            return;
        }
        slot.assign(room.begin(), room.begin() + length);
    }
    const uint32_t blockLength = r.Le32();
    const auto block = r.View(kMuxConfigBlockRoom);
    if (!r.Ok() || blockLength > uint32_t(limits.BlockMax)) {
        r.Fail();
        return;
    }
    config->Block.assign(block.begin(), block.begin() + blockLength);
}

bool MuxConfigStoreFits(const MuxConfigCommon& config, const MuxConfigLimits& limits)
{
    for (const auto& slot : config.PidSlots)
        if (slot.size() > size_t(limits.PidSlotMax))
            return false;
    return config.Block.size() <= size_t(limits.BlockMax);
}

bool MuxConfigSendable(const MuxConfigCommon& config, const MuxConfigLimits& limits)
{
    for (int ch = 1; ch <= kMuxChannels; ++ch) {
        const PrgTable& t = config.Tables[size_t(ch - 1)];
        if (t.Count < 0 || t.Count > kMaxPrograms)
            return false;
        for (int i = 0; i < t.Count; ++i)
            if (!RecordSendable(t.Items[i], ch, i))
                return false;
    }
    for (const auto& slot : config.PidSlots)
        if (!PidSlotSendable(slot, limits))
            return false;
    return RateSendable(config.RateMbps) && TsIdSendable(config.TsId);
}

// --- the multiplexer's file -----------------------------------------------------------------

bool EncodeMuxConfigFile(const MuxConfig& config, QByteArray* file)
{
    if (!MuxConfigStoreFits(config, kMuxLimits)) {
        file->clear();
        return false;
    }
    // Every byte is written below (the writer must end at the file's end), so what the
    // buffer held before never shows through.
    file->resize(kMuxConfigFileSize);
    ByteWriter w(reinterpret_cast<uint8_t*>(file->data()), size_t(file->size()));
    w.Bytes(kMuxConfigSignature);
    // The teletext file keeps its list format in these four bytes; here they are zero, and the
    // decoder skips them whatever they hold.
    w.Le32(0);
    PutMuxConfigTables(w, config);
    PutCaEmmList(w, config.OutCa);
    PutMuxConfigSettings(w, config);
    w.Bytes(config.Reserved);
    PutMuxConfigStore(w, config);
    if (!w.AtEnd()) {
        file->clear();
        return false;
    }
    return true;
}

QByteArray EncodeMuxConfigFile(const MuxConfig& config)
{
    QByteArray file;
    EncodeMuxConfigFile(config, &file);
    return file;
}

MuxConfigStatus DecodeMuxConfigFile(const QByteArray& file, MuxConfig* config, MuxConfig* scratch)
{
    ByteReader r;
    if (const MuxConfigStatus opened = OpenMuxConfigFile(file, kMuxConfigFileSize, kMuxConfigSignature, &r);
        opened != MuxConfigStatus::Ok)
        return opened;
    r.Skip(4);
    // A reader that gets to the file's end has written every field of `scratch`, so nothing
    // of what it held before is taken.
    GetMuxConfigTables(r, scratch);
    GetCaEmmList(r, &scratch->OutCa);
    // Ties the rate's place to the sizes of what precedes it: a changed table or list size stops
    // the build instead of silently shifting the file.
    static_assert(8 + kMuxChannels * kPrgTableSize + kCaEmmListSize == kRateOffset);
    GetMuxConfigSettings(r, scratch);
    r.Bytes(scratch->Reserved);
    GetMuxConfigStore(r, scratch, kMuxLimits);
    // Tested first and apart: after a failed read scratch may still hold values of an earlier
    // file, which the checks below must not judge.
    if (!r.AtEnd())
        return MuxConfigStatus::Damaged;
    if (scratch->OutCa.Count > kMuxModifyMaxCaEntries || !MuxConfigSendable(*scratch, kMuxLimits))
        return MuxConfigStatus::Damaged;
    *config = std::move(*scratch);
    return MuxConfigStatus::Ok;
}

MuxConfigStatus DecodeMuxConfigFile(const QByteArray& file, MuxConfig* config)
{
    auto scratch = std::make_unique<MuxConfig>();
    return DecodeMuxConfigFile(file, config, scratch.get());
}

/*
 * Builds the byte sequences the multiplexer tab sends and reads the answers, without doing any
 * exchange itself. The rate, TS id and PID table readers write the caller's output only once the
 * bytes have proved to be there, so a failed read leaves it as it was. Multi-byte fields travel
 * high byte first, except the PIDs and stream words of a program change, which go low byte first.
 * MuxSelectionOf makes the matrix that MuxSelectionWriteCmd sends, and MuxEntryOfRecord gives a
 * record the entry form that MuxProgramModifyCmd takes.
 */
#include "Multiplexer/MuxWire.h"

#include "z/bytes.h"
#include "z/requests.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstring>
#include <limits>

bool DecodeMuxRate(std::span<const uint8_t> reply, uint32_t* kbps)
{
    if (CheckAnswer(reply, kMuxSettingsCmd, kMuxRateReplyLength) != ExchangeStatus::Sent)
        return false;
    ByteReader r(reply);
    r.Skip(sizeof kMuxSettingsCmd);
    // The 24-bit rate is read as one byte and a 16-bit word: 01 A5 E0 gives 0x01A5E0, which is
    // 108000 kbit/s.
    const uint32_t high = r.U8();
    const uint32_t low = r.Be16();
    if (!r.Ok())
        return false;
    *kbps = high << 16 | low;
    return true;
}

bool DecodeMuxTsId(std::span<const uint8_t> reply, uint16_t* tsId)
{
    if (CheckAnswer(reply, kMuxSettingsCmd, kMuxSettingsReplyLength) != ExchangeStatus::Sent)
        return false;
    ByteReader r(reply);
    // The three extra bytes are the rate, which lies between the echo and the TS id.
    r.Skip(sizeof kMuxSettingsCmd + 3);
    const uint16_t value = r.Be16();
    if (!r.Ok())
        return false;
    *tsId = value;
    return true;
}

std::array<uint8_t, 5> MuxRateSetCmd(uint32_t kbps)
{
    // Bits above the 24th are dropped without notice, so a caller has to keep kbps below 16777216.
    return { 0x47, kMuxRateSet, uint8_t(kbps >> 16), uint8_t(kbps >> 8), uint8_t(kbps) };
}

std::array<uint8_t, 4> MuxTsIdSetCmd(uint16_t tsId)
{
    return { 0x47, kMuxTsIdSet, uint8_t(tsId >> 8), uint8_t(tsId) };
}

// Joins the whole digits and the fraction padded to three places, then converts the result as one
// integer: "12.345" becomes "12345", ".5" becomes "500" and "7" becomes "7000".
int MuxRateTextToKbps(const QString& text)
{
    // Decimal arithmetic on the digits: a binary product (12.345 x 1000) is not always whole.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d*)(?:\\.(\\d*))?\\s*$"));
    const QRegularExpressionMatch m = form.match(text);
    // Both digit groups may be empty in the pattern, so a blank text or a lone "." matches it and
    // has to be turned away here.
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty()))
        throw EConvertError(text.toStdString(), TConvertKind::Float);
    QString fraction = m.captured(2);
    // Trailing zeros add nothing, so "1.2500" passes as 1250 while "1.2345" still has too many
    // decimals.
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (fraction.size() > 3)
        throw EConvertError(text.toStdString(), TConvertKind::Integer);
    const QString whole = m.captured(1) + fraction.leftJustified(3, QLatin1Char('0'));
    bool ok = false;
    const qlonglong value = whole.toLongLong(&ok);
    // The conversion fails on digits beyond 64 bits; the second test catches what fits there but
    // not in the int returned.
    if (!ok || value > std::numeric_limits<int>::max())
        throw EConvertError(whole.toStdString(), TConvertKind::Integer);
    return int(value);
}

std::array<uint8_t, 5> MuxSdtSetCmd(bool enabled)
{
    return { 0x47, 0x43, 0x10, 0x01, uint8_t(enabled ? 1 : 0) };
}

std::array<uint8_t, 3> MuxPidTableCmd(int channel)
{
    return { 0x47, 0x13, uint8_t(channel) };
}

bool DecodeMuxPidTable(std::span<const uint8_t> reply, std::vector<MuxPidPair>* pairs)
{
    ByteReader r(reply);
    r.Skip(3);
    const int n = r.U8();
    // The count is checked before it sizes the vector. The pairs are then read without a test
    // each, and the one Ok() after the loop tells whether the reply was too short.
    if (!r.Ok() || n > kMuxPidPairsMax)
        return false;
    std::vector<MuxPidPair> read(static_cast<size_t>(n));
    for (MuxPidPair& p : read) {
        p.OldPid = r.Be16();
        p.NewPid = r.Be16();
    }
    if (!r.Ok())
        return false;
    *pairs = std::move(read);
    return true;
}

std::optional<std::array<uint8_t, kMuxPidTableSize>> MuxPidPassDatagram(int channel,
                                                                         std::span<const MuxPidPair> pairs)
{
    if (pairs.size() > size_t(kMuxPidPairsMax))
        return std::nullopt;
    // Starting from zeros leaves the unused tail at 0: one pair fills 8 bytes and leaves 132,
    // while 34 pairs fill all 140.
    std::array<uint8_t, kMuxPidTableSize> d {};
    ByteWriter w(d);
    w.U8(0x47);
    w.U8(0x12);
    w.U8(uint8_t(channel));
    w.U8(uint8_t(pairs.size()));
    for (const MuxPidPair& p : pairs) {
        w.Be16(p.OldPid);
        w.Be16(p.NewPid);
    }
    return d;
}

std::array<uint8_t, 3> MuxInputListCmd(int channel)
{
    return { 0x47, 0x03, uint8_t(channel) };
}

std::array<uint8_t, 4> MuxOutputListCmd(int channel, bool apply)
{
    return { 0x47, 0x08, uint8_t(channel), uint8_t(apply ? 1 : 0) };
}

bool DecodeMuxProgramList(std::span<const uint8_t> reply, int channel, PrgTable* table, CaEmmList* ca)
{
    if (reply.size() <= 3)
        return false;
    return ParsePrgListFixed(reply.data() + 3, int(reply.size() - 3), *table, channel, *ca);
}

MuxSelection MuxSelectionOf(std::span<const PrgTable* const, kMuxChannels> tables)
{
    // Starts with nothing selected, so places past a table's count stay 0. Rows lie one after
    // another: record 5 of channel 2 is at 1 * 32 + 5 = 37, and at byte 39 of the write command.
    MuxSelection s {};
    for (int row = 0; row < kMuxChannels; ++row) {
        const int count = std::clamp<int>(tables[size_t(row)]->Count, 0, kMuxSelectionRecords);
        for (int i = 0; i < count; ++i)
            s[size_t(row * kMuxSelectionRecords + i)] = tables[size_t(row)]->Items[i].Selected;
    }
    return s;
}

std::array<uint8_t, 2 + kMuxChannels * kMuxSelectionRecords> MuxSelectionWriteCmd(const MuxSelection& selection)
{
    std::array<uint8_t, 2 + kMuxChannels * kMuxSelectionRecords> d {};
    d[0] = 0x47;
    d[1] = 0x06;
    std::copy(selection.begin(), selection.end(), d.begin() + 2);
    return d;
}

MuxProgramEntry MuxEntryOfRecord(const PrgInfo& record)
{
    MuxProgramEntry e;
    e.PmtPid = record.PmtPid;
    e.PcrPid = record.PcrPid;
    const int streams = std::min<int>(record.StreamCount, int(e.StreamWords.size()));
    // Only three bits of the kind and thirteen of the PID fit the word: kind 2 with PID 0x0101
    // gives 0x4101.
    for (int s = 0; s < streams; ++s)
        e.StreamWords[size_t(s)] = uint16_t((record.StreamType[s] & 0x07) << 13 | (record.StreamPid[s] & 0x1FFF));
    // strnlen stops at the field's 15 bytes, so a longer name is cut and then has no terminating
    // zero; a shorter one keeps the zeros behind it.
    std::memcpy(e.Name.data(), record.Name, strnlen(record.Name, e.Name.size()));
    e.Selected = record.Selected;
    return e;
}

std::optional<std::vector<uint8_t>> MuxProgramModifyCmd(int channel, const PrgInfo& record,
                                                         const MuxProgramEntry& entry, const CaEmmList& ca)
{
    // The index travels plus one in a single byte, so 254 is the last that fits, sent as 255.
    if (channel < 1 || channel > kMuxChannels || record.Index < 0 || record.Index > 254)
        return std::nullopt;
    const int caEntries = channel == 1 ? ca.Count : 0;
    if (caEntries > kMuxModifyMaxCaEntries)
        return std::nullopt;
    // The size is the 4-byte head, the 36-byte entry and 4 bytes for the program number, thus 44;
    // channel 1 adds 2 bytes and 7 per CA entry, so two entries make 60.
    std::vector<uint8_t> d(size_t(4 + 36 + 4 + (channel == 1 ? 2 + 7 * caEntries : 0)));
    ByteWriter w(d);
    w.U8(0x47);
    w.U8(0x07);
    w.U8(uint8_t(channel));
    w.U8(uint8_t(record.Index + 1));
    w.Le16(entry.PmtPid);
    w.Le16(entry.PcrPid);
    for (uint16_t word : entry.StreamWords)
        w.Le16(word);
    w.Bytes(entry.Name);
    w.U8(entry.Selected);
    w.U8(0xAB);
    w.U8(0x02);
    w.Be16(uint16_t(record.ProgramNumber));
    if (channel == 1) {
        w.U8(0xCA);
        w.U8(uint8_t(7 * caEntries));
        for (int i = 0; i < caEntries; ++i) {
            w.Be16(ca.CaSystemId[i]);
            w.Be16(ca.EmmPid[i]);
            w.U8(record.Scrambled);
            // ECM PIDs pair with CA entries by position. The bound keeps i inside both the
            // record's count and its array, and the 0 keeps the group at seven bytes.
            w.Be16(i < std::min<int>(record.EcmCount, kMaxEcmPids) ? record.EcmPid[i] : 0);
        }
    }
    // The bytes written have to fill the computed size exactly. A field added above without
    // changing the size calculation makes this return nothing.
    if (!w.AtEnd())
        return std::nullopt;
    return d;
}

MonitorSample DecodeMonitorReply(std::span<const uint8_t> reply, bool teletext)
{
    // Copying into a zeroed buffer of fixed room lets the fixed offsets below be read whatever the
    // reply's length; bytes beyond the room are ignored.
    std::array<uint8_t, kMonitorReplyRoom> b {};
    std::copy_n(reply.begin(), std::min(reply.size(), b.size()), b.begin());
    const int at = teletext ? 3 : 2;
    // The high byte comes last: 86 A0 01 after the count means 0x0186A0, or 100000 packets, which
    // gives 146875 kbit/s.
    const int64_t packets = int64_t(b[size_t(at + 3)]) << 16 | int64_t(b[size_t(at + 1)]) << 8 | b[size_t(at + 2)];
    MonitorSample s;
    s.ProgramCount = b[size_t(at)];
    // 24 bits of packets times 188 do not fit 32 bits.
    s.RateKbps = int(packets * 188 / 128);
    return s;
}

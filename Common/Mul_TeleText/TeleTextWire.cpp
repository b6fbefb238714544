/*
 * Builds the byte strings sent to the teletext multiplexer, reads its replies, and codes the tab's
 * NIT list file. No state is kept between calls: builders return a fresh array or vector, and
 * those that can refuse an input return nothing. Decoders report failure when the bytes do not
 * suffice. TeleEcho tells which leading bytes of a request its reply must repeat. The selection is
 * built whole from eight tables, and one overload patches a single byte of the other's result.
 */
#include "Mul_TeleText/TeleTextWire.h"

#include "z/bytes.h"
#include "z/requests.h"

#include <algorithm>
#include <cstring>

namespace {

uint8_t ChannelByte(int channel)
{
    return uint8_t(channel);
}

} // namespace

// --- Remote Setting ------------------------------------------------------------------------

bool DecodeTeleTextRate(std::span<const uint8_t> reply, uint32_t* kbps)
{
    if (CheckAnswer(reply, kTeleTextSettingsCmd, 6) != ExchangeStatus::Sent)
        return false;
    ByteReader r(reply);
    r.Skip(sizeof kTeleTextSettingsCmd);
    // The 24-bit rate is read as a byte and a 16-bit word: 01 86 A0 gives 65536 + 34464 = 100000
    // kbit/s.
    const uint32_t high = r.U8();
    const uint32_t low = r.Be16();
    if (!r.Ok())
        return false;
    *kbps = high << 16 | low;
    return true;
}

bool DecodeTeleTextTsId(std::span<const uint8_t> reply, uint16_t* tsId)
{
    if (CheckAnswer(reply, kTeleTextSettingsCmd, 8) != ExchangeStatus::Sent)
        return false;
    ByteReader r(reply);
    // The three echo bytes and the three rate bytes go by, which puts the reader on byte 6.
    r.Skip(sizeof kTeleTextSettingsCmd + 3);
    const uint16_t value = r.Be16();
    if (!r.Ok())
        return false;
    *tsId = value;
    return true;
}

std::array<uint8_t, 6> TeleTextRateSetCmd(uint32_t kbps)
{
    return { 0x47, kTeleGroup, 0x02, uint8_t(kbps >> 16), uint8_t(kbps >> 8), uint8_t(kbps) };
}

std::array<uint8_t, 5> TeleTextTsIdSetCmd(uint16_t tsId)
{
    return { 0x47, kTeleGroup, 0x05, uint8_t(tsId >> 8), uint8_t(tsId) };
}

std::array<uint8_t, 6> TeleTextSdtSetCmd(bool enabled)
{
    return { 0x47, kTeleGroup, 0x09, 0x01, uint8_t(enabled ? 1 : 0), 0x00 };
}

std::array<uint8_t, 4> TeleReadCmd(uint8_t command)
{
    return { 0x47, kTeleGroup, command, 0x00 };
}

std::array<uint8_t, 4> TeleWriteHeader(uint8_t command)
{
    return { 0x47, kTeleGroup, command, 0x01 };
}

std::array<uint8_t, 5> TeleSwitchWriteCmd(uint8_t command, uint8_t value)
{
    return { 0x47, kTeleGroup, command, 0x01, value };
}

size_t TeleCommandSize(std::span<const uint8_t> request)
{
    if (request.size() < 3)
        return request.size();
    switch (request[2]) {
    case 0x06:  // the selection: formats 1 and 2 say how the table is laid out
        // A format 0 selection has no layout bytes: bytes 3 and 4 are then the selected bytes of
        // the first two programs, so 47 43 06 alone names the command.
        return request.size() >= 5 && request[3] == 0x08 && request[4] == 0x80 ? 5 : 3;
    case 0x07:  // a program change: its channel, then the record
        return std::min<size_t>(request.size(), 4);
    case 0x08:  // a channel's output list or its apply: 47 43 08 ch flag
        return std::min<size_t>(request.size(), 5);
    default:    // 47 43 cmd and its read (00) or write (01)
        // The minimum keeps the echo within the request: a three-byte one such as the NIT send 47
        // 43 04 is echoed with three bytes.
        return std::min<size_t>(request.size(), 4);
    }
}

std::span<const uint8_t> TeleEcho(std::span<const uint8_t> request)
{
    return request.first(TeleCommandSize(request));
}

// --- program lists -------------------------------------------------------------------------

std::array<uint8_t, 4> TeleInputListCmd(int channel)
{
    return { 0x47, kTeleGroup, kTeleInputList, ChannelByte(channel) };
}

std::array<uint8_t, 5> TeleOutputListCmd(int channel, bool apply)
{
    return { 0x47, kTeleGroup, kTeleOutputList, ChannelByte(channel), uint8_t(apply ? 1 : 0) };
}

bool DecodeTeleProgramList(uint32_t format, std::span<const uint8_t> reply, PrgTable* table, CaEmmList* ca)
{
    if (format > kPrgListService || reply.empty())
        return false;
    return ParsePrgList(format, reply.data(), int(reply.size()), *table, *ca);
}

// --- selection and program changes ---------------------------------------------------------

int TeleSelectionRecords(uint32_t format)
{
    switch (format) {
    case kPrgListOneDatagram:
        return 32;
    case kPrgListSegmented:
    case kPrgListService:
        return 128;
    default:
        return 0;
    }
}

std::optional<std::vector<uint8_t>> TeleSelectionWriteCmd(uint32_t format,
                                                          std::span<const PrgTable* const, kTeleChannels> tables,
                                                          int channel, int index, bool selected)
{
    const int records = TeleSelectionRecords(format);
    // An unknown format yields 0 records, and then every index is refused by the same test.
    if (channel < 1 || channel > kTeleChannels || index < 0 || index >= records)
        return std::nullopt;
    auto cmd = TeleSelectionWriteCmd(format, tables);
    // Counted back from the end, so the 3- or 5-byte header does not matter. Format 0, channel 2,
    // index 5: 259 - 7 * 32 + 5 = 40, the same as 3 + 32 + 5 from the front.
    if (cmd)
        (*cmd)[cmd->size() - size_t((kTeleChannels - channel + 1) * records) + size_t(index)] = selected ? 1 : 0;
    return cmd;
}

std::optional<std::vector<uint8_t>> TeleSelectionWriteCmd(uint32_t format,
                                                          std::span<const PrgTable* const, kTeleChannels> tables)
{
    const int records = TeleSelectionRecords(format);
    if (records == 0)
        return std::nullopt;
    std::vector<uint8_t> cmd { 0x47, kTeleGroup, 0x06 };
    if (format != kPrgListOneDatagram) {
        cmd.push_back(uint8_t(kTeleChannels));
        cmd.push_back(uint8_t(records));
    }
    const size_t tableAt = cmd.size();
    cmd.resize(tableAt + size_t(kTeleChannels * records), 0);
    for (int r = 0; r < kTeleChannels; ++r) {
        const PrgTable& t = *tables[size_t(r)];
        // The count is held to the row and to Items alike: of 40 programs in format 0 the first 32
        // go out, and a negative count leaves the row zero.
        const int count = std::clamp<int>(t.Count, 0, std::min(records, kMaxPrograms));
        for (int c = 0; c < count; ++c)
            cmd[tableAt + size_t(r * records + c)] = t.Items[c].Selected;
    }
    return cmd;
}

std::array<uint8_t, 5> TelePrgSelectNotice(bool selected, int channel, int index)
{
    // Unlike the commands, the notice starts with the group byte. Selecting index 300 on channel 2
    // gives 43 1A 02 01 2C.
    return { kTeleGroup, uint8_t(selected ? 0x1A : 0x1B), ChannelByte(channel), uint8_t(index >> 8),
             uint8_t(index) };
}

std::optional<std::vector<uint8_t>> TeleProgramModifyCmd(uint32_t format, const PrgInfo& record)
{
    constexpr int kRoom = 1024;
    constexpr int kTextAt = 8;
    // Index + 1 must fit one byte: 254 goes out as FF, while 255 would wrap to 0.
    if (format > kPrgListService || record.Index < 0 || record.Index >= 255)
        return std::nullopt;
    std::array<uint8_t, kRoom - kTextAt> text;
    text.fill(0xFF);
    // The text goes into a side buffer because the length field stands ahead of it and is known
    // only afterwards. The 8 bytes before the text leave it 1024 - 8 = 1016; a negative result
    // means that no text was made.
    const int n = format == kPrgListService ? BuildPrgTlvService(record, text.data(), int(text.size()))
                                            : BuildPrgTlvEcm(record, text.data(), int(text.size()));
    if (n < 0)
        return std::nullopt;
    // The length counts the two bytes behind it and the text.
    const int length = n + 2;
    // Six bytes lie ahead of what the length counts: a 20-byte text gives length 22 and a command
    // of 28 bytes.
    std::vector<uint8_t> cmd(size_t(length + 6));
    ByteWriter w(cmd);
    w.U8(0x47);
    w.U8(kTeleGroup);
    w.U8(0x07);
    w.U8(uint8_t(record.Channel));
    w.Be16(uint16_t(length));
    w.U8(0);
    w.U8(uint8_t(record.Index + 1));
    w.Bytes(std::span<const uint8_t>(text).first(size_t(n)));
    if (!w.AtEnd())
        return std::nullopt;
    return cmd;
}

// --- PID pass ------------------------------------------------------------------------------

std::array<uint8_t, 4> TelePidPassReadCmd(int channel)
{
    return { 0x47, kTeleGroup, 0x13, ChannelByte(channel) };
}

bool DecodeTelePidPass(std::span<const uint8_t> reply, std::vector<TelePidPair>* pairs)
{
    ByteReader r(reply);
    r.Skip(4);
    const int n = r.U8();
    std::vector<TelePidPair> read;
    // The loop ends at the first pair that runs short. A 141-byte reply has room for (141 - 5) / 4
    // = 34 pairs, so a count of 35 fails.
    for (int k = 0; k < n && r.Ok(); ++k) {
        TelePidPair p;
        p.OldPid = r.Be16();
        p.NewPid = r.Be16();
        read.push_back(p);
    }
    // Testing before the move leaves the caller's pairs as they were on a short reply. Bytes
    // behind the last pair are ignored.
    if (!r.Ok())
        return false;
    *pairs = std::move(read);
    return true;
}

std::optional<std::vector<uint8_t>> TelePidPassDatagram(int channel, std::span<const TelePidPair> pairs)
{
    // The count travels in one byte, hence 255; even then 5 + 255 * 4 = 1025 bytes stay inside the
    // datagram.
    if (pairs.size() > size_t(kTelePidPassMaxPairs))
        return std::nullopt;
    std::vector<uint8_t> d(kTelePidPassDatagramSize, 0);
    ByteWriter w(d);
    w.U8(0x47);
    w.U8(kTeleGroup);
    w.U8(0x12);
    w.U8(ChannelByte(channel));
    w.U8(uint8_t(pairs.size()));
    for (const TelePidPair& p : pairs) {
        w.Be16(p.OldPid);
        w.Be16(p.NewPid);
    }
    return d;
}

// --- NIT list file -------------------------------------------------------------------------

namespace {

constexpr int kTextField = 64;
// The tail adds up to the file's end: 4107 + 4 * 64 + 1 = 4364.
constexpr int kNetIdAt = 4107;
// Then, one after another: the name, the private flag byte, the private data and tag.

// A text of at most 64 bytes in its 64-byte field, zero-padded.
void PutText(ByteWriter& w, const QByteArray& text)
{
    // A text of exactly 64 bytes fills its field and gets no closing zero, which is why GetText
    // also stops at the field's end.
    const size_t n = std::min<size_t>(size_t(text.size()), kTextField);
    w.Bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.constData()), n));
    w.Fill(0, kTextField - n);
}

// At most 64 bytes, up to the first zero; the field may end at the file's end.
QByteArray GetText(ByteReader& r)
{
    const std::span<const uint8_t> field = r.View(std::min<size_t>(r.Remaining(), kTextField));
    const auto end = std::find(field.begin(), field.end(), uint8_t(0));
    return QByteArray(reinterpret_cast<const char*>(field.data()), qsizetype(end - field.begin()));
}

} // namespace

std::optional<QByteArray> EncodeTeleNitListFile(const TeleNitList& list)
{
    std::optional<QByteArray> file = EncodeMuxNitListFile(list.Rows, kTeleNitListFileSize);
    if (!file)
        return std::nullopt;
    // The parameters follow the multiplexer's records, in a tail that starts zeroed.
    ByteWriter w(std::span<uint8_t>(reinterpret_cast<uint8_t*>(file->data()), size_t(file->size())).subspan(kNetIdAt));
    PutText(w, list.NetId);
    PutText(w, list.Name);
    w.U8(list.Private ? 1 : 0);
    PutText(w, list.PrivateData);
    PutText(w, list.PrivateTag);
    if (!w.Ok())
        return std::nullopt;
    return file;
}

MuxNitListStatus DecodeTeleNitListFile(std::span<const uint8_t> file, TeleNitList* list)
{
    if (file.size() < size_t(kTeleNitListFileSize))
        return MuxNitListStatus::TooShort;
    // Bytes beyond the record are cut off here, so they reach neither the rows' decoder nor the
    // text fields.
    file = file.first(size_t(kTeleNitListFileSize));
    TeleNitList read;
    const MuxNitListStatus status = DecodeMuxNitListFile(file, &read.Rows);
    ByteReader r(file);
    r.Skip(kNetIdAt);
    // These fields are found by position alone, so the reads must keep the order in which
    // EncodeTeleNitListFile writes them.
    read.NetId = GetText(r);
    read.Name = GetText(r);
    read.Private = r.U8() != 0;
    read.PrivateData = GetText(r);
    read.PrivateTag = GetText(r);
    *list = std::move(read);
    return status;
}

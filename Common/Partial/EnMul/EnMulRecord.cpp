/*
 * Turns the encoder-multiplexer's settings, program lists, program selection and PID pass tables
 * into datagrams and back, and packs the same data into a configuration file. An exchange puts a
 * fixed head starting 47 48 and a command before its data, passes it to a shared helper with the
 * echo expected back, and decodes a reply only when the status is good. The encoders and decoders
 * stand apart from the exchanges, so the file code can reuse them. No state is kept between calls.
 * The selection travels as one whole table, so changing a program means read, set one byte, write.
 */
#include "Partial/EnMul/EnMulRecord.h"

#include "z/bytes.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr uint8_t kLead = 0x47;
constexpr uint8_t kCmdGetParams = 0x04;
constexpr uint8_t kCmdSetParams = 0x05;
constexpr uint8_t kCmdRealtime = 0x10;
constexpr uint8_t kCmdSetAuto = 0x14;
constexpr uint8_t kCmdGetAuto = 0x15;
constexpr uint8_t kCmdInputList = 0x03;
constexpr uint8_t kCmdOutputList = 0x08;
constexpr uint8_t kCmdModifyProgram = 0x07;
constexpr uint8_t kCmdPidPassWrite = 0x12;
constexpr uint8_t kCmdPidPassRead = 0x13;
constexpr uint8_t kDevParamGet = 0x01;
constexpr uint8_t kDevParamSet = 0x02;
constexpr uint8_t kSelectionId = 0x02;
// 47 48, the get or set command and a 16-bit id, low byte first: 2 + 1 + 2 = 5 bytes. A selection
// write is acknowledged by exactly these bytes.
constexpr std::size_t kDevParamHead = 5;
// The head of 5 is followed by a 16-bit format and a 16-bit length, which puts the value at offset
// 9.
constexpr std::size_t kDevParamValueAt = 9;
constexpr uint16_t kSelectionFormat = 1;
constexpr int kSelectionRoom = 1024;
constexpr int kPidPassRoom = 4096;
constexpr int kReplyRoom = 2048;
constexpr std::size_t kRealtimeReplySize = 6;   // 47 48 10, the count, the raw rate
constexpr std::size_t kListEcho = 4;

constexpr ExchangeResult Result(ExchangeStatus status, int length = 0) { return { status, length }; }

// One field list serves both directions: c is the reader or the writer, p the record. The order of
// the lines is the byte layout, so moving one changes the datagram and the configuration file
// alike.
constexpr auto PictureFields = [](auto& c, auto& p) {
    FieldU8(c, p.Brightness);
    FieldU8(c, p.Contrast);
    FieldU8(c, p.Saturation);
    FieldU8(c, p.Hue);
    FieldBytes(c, p.Provider);
};

constexpr auto CodingFields = [](auto& c, auto& p) {
    FieldLe32(c, p.VideoBitrate);
    FieldLe32(c, p.Width);
    FieldLe32(c, p.Height);
    FieldLe32(c, p.MaxVideoBitrate);
    FieldLe16(c, p.AudioPid);
    FieldLe16(c, p.VideoPid);
    FieldLe16(c, p.PcrPid);
    FieldU8(c, p.Sharpness);
    FieldU8(c, p.AudioBitrate);
    FieldU8(c, p.GopB);
    FieldU8(c, p.EncStandard);
    FieldU8(c, p.Aspect);
    FieldU8(c, p.Mp4Profile);
    FieldU8(c, p.TvStandard);
    FieldU8(c, p.BitrateMode);
    FieldU8(c, p.FrameRate);
    FieldU8(c, p.SampleRate);
    FieldU8(c, p.AudioFormat);
    FieldBytes(c, p.Reserved);
};

// The picture blocks come first and then the coding blocks, not one picture and coding pair per
// channel.
constexpr auto ParamsFields = [](auto& c, auto& p) {
    for (auto& picture : p.Picture)
        PictureFields(c, picture);
    for (auto& coding : p.Coding)
        CodingFields(c, coding);
    FieldLe32(c, p.OutputRate);
    FieldLe16(c, p.OrgNetworkId);
    FieldLe16(c, p.TsId);
    FieldU8(c, p.NitInsert);
    FieldBytes(c, p.Reserved);
};

// A write the device acknowledges by repeating the first `echo` bytes of the request.
ExchangeResult WriteEchoed(const Peer& peer, std::span<const uint8_t> request, std::size_t echo, int timeoutMs)
{
    std::vector<uint8_t> reply(kReplyRoom);
    return Ask(peer, request, request.first(echo), reply, timeoutMs);
}

} // namespace

EnMulParamsBytes EncodeEnMulParams(const EnMulParams& params)
{
    return EncodeRecord<kEnMulParamsSize>(params, ParamsFields);
}

bool DecodeEnMulParams(std::span<const uint8_t> in, EnMulParams* params)
{
    return DecodeRecord(in, kEnMulParamsSize, params, ParamsFields);
}

std::string EnMulBitrateText(int item)
{
    // Items count from zero in steps of 125 kbit/s: item 0 is 125 Kbps, item 7 is 1000 and already
    // shown in Mbps.
    const int kbit = (item + 1) * kEnMulBitrateStep;
    if (kbit < 1000)
        return std::to_string(kbit) + "\tKbps";
    // Multiples of 125 kbit/s need at most three decimals; the trailing zeros go.
    char text[32];
    std::snprintf(text, sizeof text, "%d.%03d", kbit / 1000, kbit % 1000);
    std::string s(text);
    // Item 11 is 1500 kbit/s: "1.500" becomes "1.5". Item 79 is 10000: "10.000" loses its zeros
    // only up to the point, which then goes too, leaving "10". The point is what protects the
    // zeros of the whole part.
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    return s + "\tMbps";
}

// The choices depend on both the line standard and the codec. The span looks into a constant
// table, so nothing is copied and the caller owns nothing.
std::span<const TNameValue> EnMulFrameRates(bool is525, bool mpeg4)
{
    if (is525)
        return mpeg4 ? std::span<const TNameValue>(kEnMulFrameRates525Mpeg4) : std::span<const TNameValue>(kEnMulFrameRates525Mpeg2);
    return mpeg4 ? std::span<const TNameValue>(kEnMulFrameRates625Mpeg4) : std::span<const TNameValue>(kEnMulFrameRates625Mpeg2);
}

std::span<const TNameValue> EnMulSizes(bool is525)
{
    return is525 ? std::span<const TNameValue>(kEnMulSizes525) : std::span<const TNameValue>(kEnMulSizes625);
}

std::span<const TNameValue> EnMulAspects(bool mpeg4)
{
    return mpeg4 ? std::span<const TNameValue>(kEnMulAspectMpeg4) : std::span<const TNameValue>(kEnMulAspectMpeg2);
}

// --- exchanges ------------------------------------------------------------------------------

ExchangeResult EnMulReadParams(const SelectedPeer& peer, EnMulParams* params)
{
    const uint8_t request[] = { kLead, kEnMulGroup, kCmdGetParams };
    EnMulParamsBytes bytes {};
    const ExchangeResult r = ReadAfterEcho(peer, request, bytes, kEnMulParamsTimeoutMs);
    if (!r)
        return r;
    // Bytes that arrived but do not decode are reported as ShortReply, so a caller testing the
    // result never takes an undecoded record for a good one. The received length is kept.
    if (!DecodeEnMulParams(bytes, params))
        return Result(ExchangeStatus::ShortReply, r.length);
    return r;
}

ExchangeResult EnMulWriteParams(const SelectedPeer& peer, const EnMulParams& params)
{
    const uint8_t head[] = { kLead, kEnMulGroup, kCmdSetParams };
    const EnMulParamsBytes bytes = EncodeEnMulParams(params);
    return WriteWithEcho(peer, head, bytes, kEnMulParamsTimeoutMs);
}

ExchangeResult EnMulReadAutoFlags(const SelectedPeer& peer, EnMulAutoFlags* flags)
{
    const uint8_t request[] = { kLead, kEnMulGroup, kCmdGetAuto };
    std::array<uint8_t, kEnMulEncoderChannels> bytes {};
    const ExchangeResult r = ReadAfterEcho(peer, request, bytes, kEnMulAutoTimeoutMs);
    if (!r)
        return r;
    // Only the value 1 means on; any other byte reads as off. The writer below sends just 1 or 0.
    for (int n = 0; n < kEnMulEncoderChannels; ++n)
        (*flags)[std::size_t(n)] = bytes[std::size_t(n)] == 1;
    return r;
}

ExchangeResult EnMulWriteAutoFlags(const SelectedPeer& peer, const EnMulAutoFlags& flags)
{
    const uint8_t head[] = { kLead, kEnMulGroup, kCmdSetAuto };
    std::array<uint8_t, kEnMulEncoderChannels> bytes {};
    for (int n = 0; n < kEnMulEncoderChannels; ++n)
        bytes[std::size_t(n)] = flags[std::size_t(n)] ? 1 : 0;
    return WriteWithEcho(peer, head, bytes, kEnMulAutoTimeoutMs);
}

bool DecodeEnMulRealtime(std::span<const uint8_t> reply, EnMulRealtime* status)
{
    // The count stands where the request's fourth byte was: only 47 48 10 comes back.
    const uint8_t echo[] = { kLead, kEnMulGroup, kCmdRealtime };
    if (CheckAnswer(reply, echo, kRealtimeReplySize) != ExchangeStatus::Sent)
        return false;
    // The reply is 3 echo bytes, the count and a 16-bit rate, 6 bytes together. The AtEnd test
    // below ties these reads to kRealtimeReplySize.
    ByteReader r = RecordReader(reply, kRealtimeReplySize);
    r.Skip(sizeof echo);
    EnMulRealtime s;
    s.Count = r.U8();
    // The raw rate comes high byte first and is scaled by 188/128, multiplying before dividing to
    // keep precision: 1280 gives 1880 kbit/s. The largest raw value, 65535, gives a product of
    // 12320580, well inside 32 bits.
    s.RateKbit = int(uint32_t(r.Be16()) * 188u / 128u);
    if (!r.AtEnd())
        return false;
    *status = s;
    return true;
}

ExchangeResult EnMulReadRealtime(const SelectedPeer& peer, EnMulRealtime* status, int timeoutMs)
{
    const uint8_t request[] = { kLead, kEnMulGroup, kCmdRealtime, 0x00 };
    const uint8_t echo[] = { kLead, kEnMulGroup, kCmdRealtime };
    std::vector<uint8_t> reply(1024);
    const ExchangeResult r = Ask(peer, request, echo, reply, timeoutMs, kRealtimeReplySize);
    if (r)
        DecodeEnMulRealtime(std::span<const uint8_t>(reply).first(std::size_t(r.length)), status);
    return r;
}

// --- program multiplex ----------------------------------------------------------------------

namespace {

// Channels are counted from 1. The test comes before the cast to a byte, which would otherwise
// turn 257 into channel 1.
bool ValidInput(int channel) { return channel >= 1 && channel <= kEnMulInputChannels; }

// Shared by the input and output lists. The list is parsed into a table of its own and copied out
// only when complete, so on failure the caller's table is untouched.
ExchangeResult ReadList(const SelectedPeer& peer, std::span<const uint8_t> request, PrgTable* table, int timeoutMs)
{
    // The list repeats 47 48, the command and the channel; what follows is its own.
    std::vector<uint8_t> reply(kEnMulListRoom);
    // Only the first four request bytes are expected back. The output request has a fifth, the
    // flag, and its place in the reply already belongs to the list.
    const ExchangeResult r = Ask(peer, request, request.first(kListEcho), reply, timeoutMs);
    if (!r)
        return r;
    const auto got = std::span<const uint8_t>(reply).first(std::size_t(r.length));
    auto parsed = std::make_unique<PrgTable>();
    if (!ParsePrgListBasic(got.data(), int(got.size()), *parsed))
        return Result(ExchangeStatus::ShortReply, r.length);
    *table = *parsed;
    return r;
}

} // namespace

ExchangeResult EnMulReadInputList(const SelectedPeer& peer, int channel, PrgTable* table, int timeoutMs)
{
    // A channel out of range is answered with NotSent and no datagram leaves.
    if (!ValidInput(channel))
        return Result(ExchangeStatus::NotSent);
    const uint8_t request[] = { kLead, kEnMulGroup, kCmdInputList, uint8_t(channel) };
    return ReadList(peer, request, table, timeoutMs);
}

ExchangeResult EnMulReadOutputList(const SelectedPeer& peer, int channel, int flag, PrgTable* table, int timeoutMs)
{
    if (!ValidInput(channel))
        return Result(ExchangeStatus::NotSent);
    const uint8_t request[] = { kLead, kEnMulGroup, kCmdOutputList, uint8_t(channel), uint8_t(flag) };
    return ReadList(peer, request, table, timeoutMs);
}

bool DecodeEnMulSelectionReply(std::span<const uint8_t> reply, EnMulSelection* selection)
{
    const uint8_t head[] = { kLead, kEnMulGroup, kDevParamGet, kSelectionId, 0x00 };
    if (CheckAnswer(reply, head, kDevParamValueAt + kEnMulSelectionSize) != ExchangeStatus::Sent)
        return false;
    ByteReader r = RecordReader(reply, kDevParamValueAt + kEnMulSelectionSize);
    // Skips the 5 head bytes and the 2 format bytes, which are not checked, to reach the length at
    // offset 7. The table then starts at offset 9.
    r.Skip(kDevParamHead + 2);
    EnMulSelection s;
    s.Length = r.Le16();
    r.Bytes(std::span<uint8_t>(s.Table));
    // A length greater than the table is refused here, so a selection that is later written back
    // never claims more bytes than it carries.
    if (!r.AtEnd() || s.Length > kEnMulSelectionSize)
        return false;
    *selection = s;
    return true;
}

std::vector<uint8_t> EncodeEnMulSelectionWrite(const EnMulSelection& selection)
{
    // The datagram has a fixed size: the whole table is sent even when Length is smaller, and
    // Length goes out as it was read.
    std::vector<uint8_t> out(kDevParamValueAt + kEnMulSelectionSize);
    ByteWriter w(out);
    w.U8(kLead);
    w.U8(kEnMulGroup);
    w.U8(kDevParamSet);
    w.Le16(kSelectionId);
    w.Le16(kSelectionFormat);
    w.Le16(selection.Length);
    w.Bytes(std::span<const uint8_t>(selection.Table));
    return out;
}

ExchangeResult EnMulReadSelection(const SelectedPeer& peer, EnMulSelection* selection)
{
    const uint8_t request[] = { kLead, kEnMulGroup, kDevParamGet, kSelectionId, 0x00 };
    std::vector<uint8_t> reply(kSelectionRoom);
    const ExchangeResult r =
        Ask(peer, request, request, reply, kEnMulSelectionReadTimeoutMs, kDevParamValueAt + kEnMulSelectionSize);
    if (!r)
        return r;
    const auto got = std::span<const uint8_t>(reply).first(std::size_t(r.length));
    if (!DecodeEnMulSelectionReply(got, selection))
        return Result(ExchangeStatus::ShortReply, r.length);
    return r;
}

ExchangeResult EnMulWriteSelection(const SelectedPeer& peer, const EnMulSelection& selection)
{
    // The device repeats only the 5-byte head, not the table, so only that much is compared.
    return WriteEchoed(peer, EncodeEnMulSelectionWrite(selection), kDevParamHead, kEnMulSelectionWriteTimeoutMs);
}

bool EnMulSetSelected(EnMulSelection* selection, int channel, int index, uint8_t value)
{
    if (!ValidInput(channel) || index < 0 || index >= kEnMulRowSize)
        return false;
    // The table is one row of kEnMulRowSize bytes per channel: channel 2, index 3 is byte
    // kEnMulRowSize + 3. Only this copy changes; EnMulWriteSelection has to send it.
    selection->Table[std::size_t((channel - 1) * kEnMulRowSize + index)] = value;
    return true;
}

// Gives an empty vector when the program cannot be encoded or its index is out of range.
// EnMulSendModifiedProgram takes that as nothing to send, and DecodeEnMulConfig uses it as a
// validity test.
std::vector<uint8_t> EncodeEnMulModifiedProgram(const PrgInfo& record)
{
    std::vector<uint8_t> text(kMaxPrgTlvSize);
    const int n = BuildPrgTlv(record, text.data(), int(text.size()));
    if (n < 0 || record.Index < 0 || record.Index >= kMaxPrograms)
        return {};
    // Eight bytes of head, n of program text and four closing 0xFF bytes. With n = 40 that makes
    // 52.
    std::vector<uint8_t> out(std::size_t(8 + n + 4));
    ByteWriter w(out);
    w.U8(kLead);
    w.U8(kEnMulGroup);
    w.U8(kCmdModifyProgram);
    w.U8(uint8_t(record.Channel));
    // The length, high byte first, counts the two bytes after it and the text but not the closing
    // four: n = 40 gives 42.
    w.Be16(uint16_t(n + 2));
    w.U8(0);
    // The record counts programs from 0 and the datagram from 1, so index 0 is sent as 1.
    w.U8(uint8_t(record.Index + 1));
    w.Bytes(std::span<const uint8_t>(text).first(std::size_t(n)));
    w.Fill(0xFF, 4);
    return out;
}

ExchangeResult EnMulSendModifiedProgram(const SelectedPeer& peer, const PrgInfo& record)
{
    const std::vector<uint8_t> datagram = EncodeEnMulModifiedProgram(record);
    if (datagram.empty())
        return Result(ExchangeStatus::NotSent);
    // No reply is awaited, so success means no more than that the datagram was sent. The caller
    // has to read the list again to see the effect.
    return SendOnly(peer, datagram);
}

bool DecodeEnMulPidPassReply(std::span<const uint8_t> reply, int channel, PidPassTable* table)
{
    const uint8_t echo[] = { kLead, kEnMulGroup, kCmdPidPassRead, uint8_t(channel) };
    // At least one byte must follow the four of the echo, so the parser below is never handed an
    // empty range.
    if (CheckAnswer(reply, echo, sizeof echo + 1) != ExchangeStatus::Sent)
        return false;
    PidPassTable t {};
    if (!ParsePidPassList(reply.data() + 4, int(reply.size() - 4), t))
        return false;
    // Whatever mask the parser leaves is replaced by 0xFF, so entries from the device carry the
    // same mask throughout.
    for (int i = 0; i < t.Count; ++i)
        t.Entries[i].OutputMask = 0xFF;
    *table = t;
    return true;
}

std::vector<uint8_t> EncodeEnMulPidPassWrite(int channel, const PidPassTable& table)
{
    if (table.Count < 0 || table.Count > kMaxPidPassEntries)
        return {};
    // Five bytes of head, the count included, and 4 per entry: three entries make 17 bytes, an
    // empty table makes 5. An empty table is a valid write.
    std::vector<uint8_t> out(std::size_t(5 + 4 * table.Count));
    ByteWriter w(out);
    w.U8(kLead);
    w.U8(kEnMulGroup);
    w.U8(kCmdPidPassWrite);
    w.U8(uint8_t(channel));
    w.U8(uint8_t(table.Count));
    // The list builder must fill exactly the room its count announces; otherwise nothing is
    // returned and EnMulWritePidPass answers NotSent.
    if (BuildPidPassList(out.data() + 5, int(out.size() - 5), table) != 4 * table.Count)
        return {};
    return out;
}

ExchangeResult EnMulReadPidPass(const SelectedPeer& peer, int channel, PidPassTable* table)
{
    const uint8_t request[] = { kLead, kEnMulGroup, kCmdPidPassRead, uint8_t(channel) };
    std::vector<uint8_t> reply(kPidPassRoom);
    const ExchangeResult r = Ask(peer, request, request, reply, kEnMulPidPassTimeoutMs, sizeof request + 1);
    if (!r)
        return r;
    const auto got = std::span<const uint8_t>(reply).first(std::size_t(r.length));
    if (!DecodeEnMulPidPassReply(got, channel, table))
        return Result(ExchangeStatus::ShortReply, r.length);
    return r;
}

ExchangeResult EnMulWritePidPass(const SelectedPeer& peer, int channel, const PidPassTable& table)
{
    const std::vector<uint8_t> datagram = EncodeEnMulPidPassWrite(channel, table);
    if (datagram.empty())
        return Result(ExchangeStatus::NotSent);
    // The acknowledgement covers the head up to the channel; the count and the entries are not
    // compared.
    return WriteEchoed(peer, datagram, 4, kEnMulPidPassTimeoutMs);
}

// --- the configuration file --------------------------------------------------------------------

namespace {

// EnMulFirstChannelHolding looks at only this many bytes from the start of each channel's row.
constexpr int kScannedRowBytes = 32;

} // namespace

// Writes the parts in the order DecodeEnMulConfig reads them; the two functions have to change
// together.
std::vector<uint8_t> EncodeEnMulConfig(const EnMulConfig& config)
{
    std::vector<uint8_t> out(kEnMulConfigFileSize, 0);
    ByteWriter w(out);
    w.Bytes(kEnMulConfigMagic);
    for (const PrgTable& table : config.Out)
        PutPrgTable(w, table);
    w.Bytes(EncodeEnMulParams(config.Params));
    w.Le16(config.Selection.Length);
    w.Bytes(std::span<const uint8_t>(config.Selection.Table));
    for (const PidPassTable& table : config.Pass)
        PutPidPassTable(w, table);
    w.Bytes(config.Reserved);
    // The fields must fill the file size exactly. If a part grows or shrinks without
    // kEnMulConfigFileSize following, the result is empty and not a shifted file.
    if (!w.AtEnd())
        return {};
    return out;
}

// Returns a configuration only if the whole file holds up, and null otherwise, so the caller never
// gets a half-filled one. The size and the mark at the start are tested before anything is
// allocated.
std::unique_ptr<EnMulConfig> DecodeEnMulConfig(std::span<const uint8_t> file)
{
    if (file.size() != std::size_t(kEnMulConfigFileSize))
        return nullptr;
    ByteReader r(file);
    uint8_t magic[sizeof kEnMulConfigMagic] = {};
    r.Bytes(magic);
    if (!std::equal(std::begin(magic), std::end(magic), std::begin(kEnMulConfigMagic)))
        return nullptr;
    auto config = std::make_unique<EnMulConfig>();
    for (PrgTable& table : config->Out)
        GetPrgTable(r, &table);
    if (!DecodeEnMulParams(r.View(kEnMulParamsSize), &config->Params))
        return nullptr;
    config->Selection.Length = r.Le16();
    r.Bytes(std::span<uint8_t>(config->Selection.Table));
    for (PidPassTable& table : config->Pass)
        GetPidPassTable(r, &table);
    r.Bytes(config->Reserved);
    // The reader must end exactly at the end of the file, and the selection length obeys the same
    // limit as in a reply from the device.
    if (!r.AtEnd() || config->Selection.Length > kEnMulSelectionSize)
        return nullptr;
    // The counts are tested before the next loop uses them as bounds into Items.
    for (const PrgTable& table : config->Out)
        if (table.Count < 0 || table.Count > kMaxPrograms)
            return nullptr;
    for (int ch = 1; ch <= kEnMulInputChannels; ++ch) {
        const PrgTable& table = config->Out[ch - 1];
        for (int i = 0; i < table.Count; ++i) {
            const PrgInfo& p = table.Items[i];
            // Encoding the program as if to send it proves that its index and text fit a datagram.
            // A file with a program that could never be sent is thus refused on loading.
            if (p.Channel < 1 || p.Channel > kEnMulInputChannels || EncodeEnMulModifiedProgram(p).empty())
                return nullptr;
        }
    }
    for (const PidPassTable& table : config->Pass)
        if (table.Count < 0 || table.Count > kMaxPidPassEntries)
            return nullptr;
    return config;
}

// Gives the lowest channel, counted from 1, whose scanned bytes contain the value, or 0 if none
// does. With matches in channels 2 and 4 the answer is 2.
int EnMulFirstChannelHolding(const EnMulSelection& selection, uint8_t value)
{
    for (int ch = 1; ch <= kEnMulInputChannels; ++ch) {
        const auto row = selection.Table.begin() + (ch - 1) * kEnMulRowSize;
        // find returns the end of the scanned part when nothing matches, so the comparison uses
        // that point and not the end of the row.
        if (std::find(row, row + kScannedRowBytes, value) != row + kScannedRowBytes)
            return ch;
    }
    return 0;
}

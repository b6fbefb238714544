/*
 * Converts the two encoders' parameter records between structs and packed bytes and exchanges them
 * with the selected device. A field list per layout drives EncodeRecord and DecodeRecord, so the
 * order of the calls in a list is the wire format. Reads send a one-byte command through
 * ReadRecord and decode the reply; writes encode a copy of the record with its command byte set
 * and await no answer. A single-channel reply still has to pass through EncoderToParams to reach
 * the record, while the 4-in-1 reply decodes straight into it.
 */
#include "Encoder/EncoderWire.h"

#include "z/bytes.h"
#include "z/storedtext.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Record bytes 1 to 110, which are also the reply's bytes 0 to 109.
template <typename Cursor, typename Params>
void BodyFields(Cursor& c, Params& p)
{
    // Fourteen 32-bit fields fill 56 bytes, so Reserved57 lands at record byte 57 behind the
    // command byte. Swapping or dropping a line shifts what follows in the record and in the reply
    // alike.
    FieldLe32(c, p.PmtPid);
    FieldLe32(c, p.VideoPid);
    FieldLe32(c, p.AudioPid);
    FieldLe32(c, p.PcrPid);
    FieldLe32(c, p.VideoFormat);
    FieldLe32(c, p.AudioMode);
    FieldLe32(c, p.Gop);
    FieldLe32(c, p.Reserved29);
    FieldLe32(c, p.Broadcast);
    FieldLe32(c, p.SamplingFreq);
    FieldLe32(c, p.AudioBitRate);
    FieldLe32(c, p.AudioLayer);
    FieldLe32(c, p.Resolution);
    FieldLe32(c, p.BitRate);
    FieldU8(c, p.Reserved57);
    FieldU8(c, p.VideoInput);
    FieldBytes(c, p.Picture);
    FieldU8(c, p.Sdt);
    FieldBytes(c, p.Provider);
    FieldBytes(c, p.Program);
    FieldU8(c, p.AudioInterface);
}

// The parameter types are left open so that one list serves encoding and decoding. 1 + 110 + 2
// bytes make the 113 of kEncoderParamsSize.
constexpr auto ParamsFields = [](auto& c, auto& p) {
    FieldU8(c, p.Command);
    BodyFields(c, p);
    FieldU8(c, p.RateControl);
    FieldU8(c, p.Reserved112);
};

constexpr auto ReplyFields = [](auto& c, auto& r) {
    BodyFields(c, r.Values);
    // This byte has no place in the record, but it must be consumed here to keep RateControl at
    // reply byte 111 and Reserved112 at 112.
    FieldU8(c, r.Unused110);
    FieldU8(c, r.Values.RateControl);
    FieldU8(c, r.Values.Reserved112);
};

// Twelve 32-bit fields, four picture bytes, two single bytes and two 21-byte blocks make 48 + 4 +
// 2 + 42 = 96 bytes, so channel i starts at record byte 1 + 96 * i.
template <typename Cursor, typename Channel>
void ChannelFields(Cursor& c, Channel& ch)
{
    FieldLe32(c, ch.PmtPid);
    FieldLe32(c, ch.VideoPid);
    FieldLe32(c, ch.AudioPid);
    FieldLe32(c, ch.PcrPid);
    FieldLe32(c, ch.VideoFormat);
    FieldLe32(c, ch.AudioMode);
    FieldLe32(c, ch.Broadcast);
    FieldLe32(c, ch.SamplingFreq);
    FieldLe32(c, ch.AudioBitRate);
    FieldLe32(c, ch.AudioLayer);
    FieldLe32(c, ch.Resolution);
    FieldLe32(c, ch.BitRate);
    FieldBytes(c, ch.Picture);
    FieldU8(c, ch.Multiplexed);
    FieldU8(c, ch.Sdt);
    FieldBytes(c, ch.Provider);
    FieldBytes(c, ch.Program);
}

// The command and four channels take 385 bytes, and the 28 after them complete the 413. Each
// channel's rate control and GOP stand in arrays here, outside its 96-byte block.
constexpr auto Params4in1Fields = [](auto& c, auto& p) {
    FieldU8(c, p.Command);
    for (auto& ch : p.Ch)
        ChannelFields(c, ch);
    FieldU8(c, p.Reserved385);
    FieldU8(c, p.InsertSdt);
    FieldU8(c, p.RateMbps);
    FieldU8(c, p.Reserved388);
    FieldLe16(c, p.OriginalNetworkId);
    FieldLe16(c, p.TsId);
    FieldsLe16(c, p.ProgramNumber);
    FieldBytes(c, p.RateControl);
    FieldBytes(c, p.Gop);
    FieldLe16(c, p.RateThousandths);
    FieldBytes(c, p.Reserved411);
};

// A zero-ended text of at most the block's size, zeros after it.
void CopyZeroEnded(const EncoderTextBlock& from, EncoderTextBlock& to)
{
    const auto end = std::find(std::begin(from), std::end(from), uint8_t(0));
    // std::copy returns the place where the text stopped and the fill zeros from there. A block
    // without a zero byte is copied whole and nothing is left to fill.
    std::fill(std::copy(std::begin(from), end, std::begin(to)), std::end(to), uint8_t(0));
}

// Skips the length byte and caps the count, so a length byte of 200 yields 20 characters instead
// of reading past the block.
QByteArray BlockChars(const EncoderTextBlock& block, int count)
{
    return QByteArray(reinterpret_cast<const char*>(block + 1), std::clamp(count, 0, kEncoderTextMax));
}

// One datagram of at most `room` bytes answers the one-byte read; only a whole record
// counts. These encoders answer with the record alone, no command byte before it, so the
// reply is held to its length only.
template <typename Record, typename Decode>
ExchangeResult ReadRecord(const SelectedPeer& peer, uint8_t command, int room, size_t length, Record* out,
                          Decode decode, int timeoutMs)
{
    const uint8_t request[] = { command };
    std::vector<uint8_t> reply(size_t(room), 0);
    const ExchangeResult result = Ask(peer, request, {}, reply, timeoutMs, length);
    if (!result)
        return result;
    // The decoder sees result.length bytes and not the whole buffer, so the zeros it was filled
    // with do not count as received data.
    if (!decode(std::span<const uint8_t>(reply).first(size_t(result.length)), out))
        return { ExchangeStatus::ShortReply, result.length };
    return result;
}

} // namespace

EncoderBytes EncodeEncoderParams(const EncoderParams& params)
{
    return EncodeRecord<kEncoderParamsSize>(params, ParamsFields);
}

bool DecodeEncoderParams(std::span<const uint8_t> in, EncoderParams* params)
{
    return DecodeRecord(in, kEncoderParamsSize, params, ParamsFields);
}

bool DecodeEncoderReadReply(std::span<const uint8_t> in, EncoderReadReply* reply)
{
    return DecodeRecord(in, kEncoderReadReplySize, reply, ReplyFields);
}

Encoder4in1Bytes EncodeEncoder4in1Params(const Encoder4in1Params& params)
{
    return EncodeRecord<kEncoder4in1ParamsSize>(params, Params4in1Fields);
}

bool DecodeEncoder4in1Params(std::span<const uint8_t> in, Encoder4in1Params* params)
{
    return DecodeRecord(in, kEncoder4in1ParamsSize, params, Params4in1Fields);
}

void EncoderToParams(const EncoderReadReply& reply, EncoderParams* params)
{
    // The reply carries no command byte, so the record's own is saved before the assignment
    // overwrites it.
    const uint8_t command = params->Command;
    *params = reply.Values;
    params->Command = command;
    // The assignment has copied both blocks raw; these calls replace them with the text cut at its
    // first zero byte.
    CopyZeroEnded(reply.Values.Provider, params->Provider);
    CopyZeroEnded(reply.Values.Program, params->Program);
}

EncoderBytes EncoderWriteDatagram(const EncoderParams& params)
{
    // Working on a copy leaves the caller's command byte as it was, such as the 1 that a file save
    // puts there.
    EncoderParams sent = params;
    sent.Command = kEncoderWriteCmd;
    sent.Reserved57 = 0;
    return EncodeEncoderParams(sent);
}

Encoder4in1Bytes Encoder4in1WriteDatagram(const Encoder4in1Params& params)
{
    Encoder4in1Params sent = params;
    sent.Command = kEncoder4in1WriteCmd;
    sent.Reserved385 = 0;
    return EncodeEncoder4in1Params(sent);
}

QString EncoderBlockText(const EncoderTextBlock& block)
{
    return StoredText(BlockChars(block, block[0]));
}

EncoderTextFit StoreEncoderBlockText(EncoderTextBlock& block, const QString& text)
{
    // After this the block counts no characters, so the next text stored takes its codec from an
    // empty text.
    if (text.isEmpty()) {
        block[0] = 0;
        return EncoderTextFit::Fits;
    }
    // A text written in the codec of what the block holds, so an untouched name goes back
    // byte for byte.
    QByteArray bytes;
    // A zero character is refused because CopyZeroEnded would end the block there when the name is
    // read back.
    if (text.contains(QChar(u'\0')) || !EncodeText(text, CodecOf(BlockChars(block, block[0])), &bytes))
        return EncoderTextFit::NotRepresentable;
    // The limit counts encoded bytes, not characters: eleven characters of two bytes each make 22
    // and are refused.
    if (bytes.size() > kEncoderTextMax)
        return EncoderTextFit::TooLong;
    block[0] = uint8_t(bytes.size());
    // The blanks go in first, so a 5-byte text is followed by 15 blanks and not by the tail of a
    // longer old name.
    std::memset(block + 1, ' ', kEncoderTextMax);
    std::memcpy(block + 1, bytes.constData(), size_t(bytes.size()));
    return EncoderTextFit::Fits;
}

void ClearEncoderBlock(EncoderTextBlock& block)
{
    block[0] = 0;
    std::memset(block + 1, ' ', kEncoderTextMax);
}

ExchangeResult EncoderRead(const SelectedPeer& peer, EncoderReadReply* reply, int timeoutMs)
{
    return ReadRecord(peer, kEncoderReadCmd, kEncoderReadReplySize, kEncoderReadReplySize, reply,
                      DecodeEncoderReadReply, timeoutMs);
}

ExchangeResult EncoderWrite(const SelectedPeer& peer, const EncoderParams& params)
{
    return SendOnly(peer, EncoderWriteDatagram(params));
}

ExchangeResult Encoder4in1Read(const SelectedPeer& peer, Encoder4in1Params* params, int timeoutMs)
{
    return ReadRecord(peer, kEncoder4in1ReadCmd, kEncoder4in1ReplyRoom, kEncoder4in1ParamsSize, params,
                      DecodeEncoder4in1Params, timeoutMs);
}

ExchangeResult Encoder4in1Write(const SelectedPeer& peer, const Encoder4in1Params& params)
{
    return SendOnly(peer, Encoder4in1WriteDatagram(params));
}

EncoderPidOutcome CheckEncoderPid(uint32_t typed, uint32_t fallback, uint32_t max, bool keep, bool labelAlways)
{
    // Tested before the range, so even a valid PID is not stored when keep is set.
    if (keep)
        return { false, 0, labelAlways };
    // With max 0x1FFD, a typed 0x100 is stored and labelled; 0x10 or 0x1FFF stores the fallback,
    // and the label then follows labelAlways.
    if (typed >= kEncoderPidMin && typed <= max)
        return { true, typed, true };
    return { true, fallback, labelAlways };
}

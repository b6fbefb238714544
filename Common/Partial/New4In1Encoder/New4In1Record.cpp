/*
 * Turns the parameter block into its wire bytes and back, stores and shows the names in it, and
 * runs the page's exchanges. One field list per record serves both encoding and decoding, so the
 * two directions cannot drift apart. The read and write functions put the command bytes in front
 * and leave the echo check to the shared request helpers. A result is decoded only after its
 * exchange succeeded.
 */
#include "Partial/New4In1Encoder/New4In1Record.h"

#include "z/bytes.h"
#include "z/storedtext.h"

#include <algorithm>
#include <cstring>

namespace {

// One channel in wire order, for both directions (see FieldU8 in z/bytes.h).
constexpr auto ChFields = [](auto& c, auto& ch) {
    // The order of these calls is the wire layout. Thirteen 32-bit fields, five single bytes, two
    // 21-byte names and the gain make 52 + 5 + 42 + 1 = 100 bytes, which must stay equal to
    // kNew4In1ChRecordSize.
    FieldLe32(c, ch.SystemBitRate);
    FieldLe32(c, ch.VideoPid);
    FieldLe32(c, ch.AudioPid);
    FieldLe32(c, ch.PmtPid);
    FieldLe32(c, ch.PcrPid);
    FieldLe32(c, ch.AudioBitRate);
    FieldLe32(c, ch.AudioSamplingFreq);
    FieldLe32(c, ch.VideoFieldMode);
    FieldLe32(c, ch.Broadcast);
    FieldLe32(c, ch.Resolution);
    FieldLe32(c, ch.AudioLayer);
    FieldLe32(c, ch.AudioEsMode);
    FieldLe32(c, ch.Muxer);
    FieldU8(c, ch.Vbr);
    FieldU8(c, ch.Brightness);
    FieldU8(c, ch.Contrast);
    FieldU8(c, ch.Saturation);
    FieldU8(c, ch.Hue);
    FieldBytes(c, ch.ProviderName);
    FieldBytes(c, ch.ProgramName);
    FieldU8(c, ch.AudioGain);
};

constexpr auto ParamsFields = [](auto& c, auto& p) {
    for (auto& ch : p.Ch)
        ChFields(c, ch);
    // The address alone is big-endian, so 0x01020304 travels as 01 02 03 04.
    FieldBe32(c, p.OutIp);
    FieldLe32(c, p.OutPort);
    FieldLe32(c, p.SystemCountRate);
    FieldLe16(c, p.OrgNetworkId);
    FieldLe16(c, p.TransStreamId);
    FieldU8(c, p.OutEnable);
    FieldU8(c, p.SdtInsert);
    // Four channels take 400 bytes and the common fields 18, so these two bytes start at offset
    // 418 and complete the 420.
    FieldBytes(c, p.Reserved418);
};

QByteArray NameBytes(const uint8_t (&field)[kNew4In1NameSize])
{
    const auto* end = std::find(std::begin(field), std::end(field), uint8_t(0));
    return QByteArray(reinterpret_cast<const char*>(field), qsizetype(end - field));
}

} // namespace

constexpr TRecordEncode<New4In1ChRecord, kNew4In1ChRecordSize> EncodeNew4In1ChRecord { ChFields };
constexpr TRecordDecode<New4In1ChRecord, kNew4In1ChRecordSize> DecodeNew4In1ChRecord { ChFields };
constexpr TRecordEncode<New4In1Params, kNew4In1ParamsSize> EncodeNew4In1Params { ParamsFields };
constexpr TRecordDecode<New4In1Params, kNew4In1ParamsSize> DecodeNew4In1Params { ParamsFields };

QString New4In1NameText(const uint8_t (&field)[kNew4In1NameSize])
{
    return StoredText(NameBytes(field));
}

New4In1NameFit StoreNew4In1Name(uint8_t (&field)[kNew4In1NameSize], const QString& text)
{
    const QByteArray stored = NameBytes(field);
    // Returning before the field is cleared also keeps any bytes the device left behind the first
    // zero.
    if (SameStoredText(stored, text))
        return New4In1NameFit::Fits;
    QByteArray bytes;
    // A NUL would end the name early on the device.
    if (text.contains(QChar(u'\0')) || !EncodeText(text, CodecOf(stored), &bytes))
        return New4In1NameFit::NotRepresentable;
    // Counts encoded bytes, not characters: eleven two-byte characters make 22 and are refused,
    // while exactly 21 fit without a terminator.
    if (bytes.size() > kNew4In1NameSize)
        return New4In1NameFit::TooLong;
    // Cleared first, so a shorter name leaves no tail of the old one.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
    return New4In1NameFit::Fits;
}

ExchangeResult New4In1ReadParams(const Peer& peer, New4In1Params* params)
{
    const uint8_t request[] = { 0x47, uint8_t(kNew4In1Type), kNew4In1CmdGetParams };
    New4In1Bytes block;
    const ExchangeResult result = ReadAfterEcho(peer, request, block, kNew4In1GetTimeoutMs);
    if (result)
        DecodeNew4In1Params(block, params);
    return result;
}

ExchangeResult New4In1WriteParams(const SelectedPeer& peer, const New4In1Params& params)
{
    const uint8_t header[] = { 0x47, uint8_t(kNew4In1Type), kNew4In1CmdSetParams };
    return WriteWithEcho(peer, header, EncodeNew4In1Params(params));
}

bool DecodeNew4In1Monitor(std::span<const uint8_t> reply, New4In1Monitor* monitor)
{
    const uint8_t echo[] = { 0x47, uint8_t(kNew4In1Type), kNew4In1CmdMonitor };
    if (CheckAnswer(reply, echo, kNew4In1MonitorReplySize) != ExchangeStatus::Sent)
        return false;
    ByteReader r(reply);
    r.Skip(sizeof echo);
    const uint8_t count = r.U8();
    const uint16_t packetsPerSecond = r.Be16();
    if (!r.Ok())
        return false;
    monitor->ProgramCount = count;
    // 188 bytes x 8 / 1000 shortens to 188 / 125, so 1000 packets give 1504 kbit/s. Multiplying
    // first keeps the precision, and even 65535 x 188 fits an int.
    monitor->RateKbps = int(packetsPerSecond) * 188 / 125;
    return true;
}

ExchangeResult New4In1ReadMonitor(const Peer& peer, New4In1Monitor* monitor)
{
    const uint8_t request[] = { 0x47, uint8_t(kNew4In1Type), kNew4In1CmdMonitor };
    std::array<uint8_t, kNew4In1MonitorReplyRoom> reply {};
    const ExchangeResult result =
        Ask(peer, request, request, reply, kNew4In1MonitorTimeoutMs, kNew4In1MonitorReplySize);
    // Only the bytes received are passed on, so the zeros filling the rest of the buffer never
    // count as part of a reply.
    if (result)
        DecodeNew4In1Monitor(std::span<const uint8_t>(reply).first(size_t(result.length)), monitor);
    return result;
}

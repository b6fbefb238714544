/*
 * Turns the parameter record of two encoder types into bytes and back, and runs the exchanges that
 * carry that record and the IP encoder's audio gain. One field list per layout drives both
 * directions: encoding and decoding walk the same lambda, so the order of its lines is the wire
 * layout. A TSpEncoderLayout packs type, size, encoder and decoder together, which lets
 * SpEncoderReadParams and SpEncoderWriteParams serve both devices without asking which one they
 * have. The gain bypasses the layouts and is built and read here field by field.
 */
#include "Partial/IpEncoder/IpEncoderRecord.h"

#include "z/bytes.h"
#include "z/requests.h"

#include <algorithm>

namespace {

// Bytes 0 to 179 are the same in both records.
constexpr auto SpEncoderCommonFields = [](auto& c, auto& p) {
    // Thirteen 32-bit numbers take bytes 0 to 51; the two 64-byte names follow at 52 and 116 and
    // end at 179. A line moved or added here shifts whatever follows it in both records.
    FieldLe32(c, p.PmtPid);
    FieldLe32(c, p.VideoPid);
    FieldLe32(c, p.AudioPid);
    FieldLe32(c, p.PcrPid);
    FieldLe32(c, p.VideoFieldMode);
    FieldLe32(c, p.AudioESMode);
    FieldLe32(c, p.Broadcast);
    FieldLe32(c, p.AudioSamplingFreq);
    FieldLe32(c, p.AudioBitRate);
    FieldLe32(c, p.AudioLayer);
    FieldLe32(c, p.Resolution);
    FieldLe32(c, p.SystemBitRate);
    FieldLe32(c, p.Port);
    FieldBytes(c, p.ProviderName);
    FieldBytes(c, p.ProgramName);
};

// The video input, the picture and the output switches: from byte 181 on the IP encoder,
// from byte 180 on the SDI encoder.
constexpr auto SpEncoderPictureFields = [](auto& c, auto& p) {
    FieldU8(c, p.VideoInputMode);
    FieldU8(c, p.Brightness);
    FieldU8(c, p.Contrast);
    FieldU8(c, p.Saturation);
    FieldU8(c, p.Hue);
    FieldU8(c, p.OutEnable);
    FieldU8(c, p.BitrateCtrl);
};

constexpr auto SpEncoderIdFields = [](auto& c, auto& p) {
    FieldLe16(c, p.OrgNetworkId);
    FieldLe16(c, p.PrgNumber);
    FieldLe16(c, p.TsId);
};

// The audio input byte at 180 pushes the seven picture bytes to 181-187, so the address starts at
// 188. The ids then take 200-205, InsertNit 206 and the tail 207-209: 210 bytes.
constexpr auto IpEncoderFields = [](auto& c, auto& p) {
    SpEncoderCommonFields(c, p);
    FieldU8(c, p.AudioInputPort);
    SpEncoderPictureFields(c, p);
    FieldBe32(c, p.IpAddress);
    FieldLe32(c, p.OutputBitRate);
    FieldLe32(c, p.E1Out);
    SpEncoderIdFields(c, p);
    FieldU8(c, p.InsertNit);
    FieldBytes(c, p.ReservedTail);
};

constexpr auto SdiEncoderFields = [](auto& c, auto& p) {
    SpEncoderCommonFields(c, p);
    SpEncoderPictureFields(c, p);
    // With no audio input byte the picture ends at 186; this byte fills 187 and puts the address
    // at 188, as in the IP record.
    FieldU8(c, p.Reserved187);
    FieldBe32(c, p.IpAddress);
    FieldLe32(c, p.OutputBitRate);
    SpEncoderIdFields(c, p);
    // The array has three bytes but this record ends after two, at offset 203, so they go singly:
    // the whole array would make 205 bytes instead of 204.
    FieldU8(c, p.ReservedTail[0]);
    FieldU8(c, p.ReservedTail[1]);
};

// The two encoders return arrays of different lengths; a vector gives the Encode pointers of both
// layouts one type.
template <std::size_t N>
std::vector<uint8_t> AsVector(const std::array<uint8_t, N>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

} // namespace

IpEncoderBytes EncodeIpEncoderParams(const IpEncoderParams& params)
{
    return EncodeRecord<kIpEncoderParamsSize>(params, IpEncoderFields);
}

SdiEncoderBytes EncodeSdiEncoderParams(const SdiEncoderParams& params)
{
    return EncodeRecord<kSdiEncoderParamsSize>(params, SdiEncoderFields);
}

bool DecodeIpEncoderParams(std::span<const uint8_t> in, IpEncoderParams* params)
{
    return DecodeRecord(in, kIpEncoderParamsSize, params, IpEncoderFields);
}

bool DecodeSdiEncoderParams(std::span<const uint8_t> in, SdiEncoderParams* params)
{
    return DecodeRecord(in, kSdiEncoderParamsSize, params, SdiEncoderFields);
}

int IpEncoderHuePosition(uint8_t hue)
{
    // 0x05 gives 5 and 0x85 gives -5.
    return hue < 0x80 ? int(hue) : -int(hue - 0x80);
}

uint8_t IpEncoderHueByte(int position)
{
    // Holding the magnitude at 127 keeps bit 7 free for the sign: 200 becomes 0x7F, -5 becomes
    // 0x85 and -200 becomes 0xFF.
    if (position >= 0)
        return uint8_t(std::min(position, 127));
    return uint8_t(0x80 + std::min(-position, 127));
}

const TSpEncoderLayout kIpEncoderLayout = {
    kIpEncoderType, kIpEncoderParamsSize,
    [](const IpEncoderParams& p) { return AsVector(EncodeIpEncoderParams(p)); },
    DecodeIpEncoderParams,
};

const TSpEncoderLayout kSdiEncoderLayout = {
    kSdiEncoderType, kSdiEncoderParamsSize,
    [](const IpEncoderParams& p) { return AsVector(EncodeSdiEncoderParams(p)); },
    DecodeSdiEncoderParams,
};

ExchangeResult SpEncoderReadParams(const SelectedPeer& peer, const TSpEncoderLayout& layout, IpEncoderParams* params)
{
    const uint8_t request[] = { 0x47, uint8_t(layout.Type), kSpEncoderCmdGetParams };
    // Room for the record without the three echoed bytes, so offset 0 here is PmtPid.
    std::vector<uint8_t> record(layout.Size);
    ExchangeResult result = ReadAfterEcho(peer, request, record, kSpEncoderGetTimeoutMs);
    // A record the decoder refuses turns a good exchange into ShortReply, so the caller has one
    // result to test.
    if (result && !layout.Decode(record, params))
        result.status = ExchangeStatus::ShortReply;
    return result;
}

ExchangeResult SpEncoderWriteParams(const SelectedPeer& peer, const TSpEncoderLayout& layout,
                                    const IpEncoderParams& params)
{
    const uint8_t header[] = { 0x47, uint8_t(layout.Type), kSpEncoderCmdSetParams };
    return WriteWithEcho(peer, header, layout.Encode(params));
}

namespace {

// The gain travels as a DevParam-like message of its own: get 47 56 05 id, set 47 56 06 id
// format length value (little-endian). The reply repeats the command and its id.
constexpr uint8_t kGainGet[] = { 0x47, uint8_t(kIpEncoderType), 0x05, 0x01, 0x00 };
constexpr uint8_t kGainSet[] = { 0x47, uint8_t(kIpEncoderType), 0x06, 0x01, 0x00 };
constexpr uint16_t kGainFormat = 1;
constexpr uint16_t kGainLength = 4;
// Behind the get's echo: format and length, then the value.
constexpr std::size_t kGainValueSkip = 4;
constexpr std::size_t kGainReplyRoom = 2048;

} // namespace

ExchangeResult IpEncoderReadGain(const Peer& peer, int32_t* gain)
{
    std::vector<uint8_t> reply(kGainReplyRoom);
    // The least length is 5 + 4 + 4 = 13 bytes, so the value at bytes 9 to 12 is there before it
    // is read.
    const ExchangeResult result = Ask(peer, kGainGet, kGainGet, reply, kIpEncoderGainTimeoutMs,
                                      sizeof kGainGet + kGainValueSkip + 4, TraceMode::Datagrams);
    if (result) {
        ByteReader r(std::span<const uint8_t>(reply).first(std::size_t(result.length)));
        r.Skip(sizeof kGainGet + kGainValueSkip);
        *gain = int32_t(r.Le32());
    }
    return result;
}

ExchangeResult IpEncoderWriteGain(const Peer& peer, int32_t gain)
{
    // Five command bytes, two of format, two of length and four of value make 13. A negative gain
    // travels as two's complement: -3 as FD FF FF FF.
    std::array<uint8_t, sizeof kGainSet + 8> request {};
    ByteWriter w(request);
    w.Bytes(kGainSet);
    w.Le16(kGainFormat);
    w.Le16(kGainLength);
    w.Le32(uint32_t(gain));
    std::vector<uint8_t> reply(kGainReplyRoom);
    return Ask(peer, request, kGainSet, reply, kIpEncoderGainTimeoutMs);
}

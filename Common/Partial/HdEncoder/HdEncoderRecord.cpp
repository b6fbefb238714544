/*
 * Turns the two encoders' parameter records, and the two-output encoder's IP outputs, into bytes
 * and back, and runs the request and reply for each of them and for the gain, time-to-live and
 * byte parameter. One list of fields per record is handed to both EncodeRecord and DecodeRecord,
 * so the order of calls in a list is the wire layout and the two directions cannot drift apart. A
 * THdEncoderLayout bundles type, size, encoder and decoder, which lets HdReadParams and
 * HdWriteParams serve either device without branching. Nothing is kept between calls; results go
 * out through the caller's pointer only after a successful exchange.
 */
#include "Partial/HdEncoder/HdEncoderRecord.h"

#include "z/bytes.h"
#include "z/requests.h"

#include <algorithm>
#include <iterator>

namespace {

// Bytes 0 to 15 and 20 to 101 are the same in both records.
constexpr auto HdVideoFields = [](auto& c, auto& p) {
    FieldLe32(c, p.VideoInput);
    FieldLe32(c, p.AudioInputPort);
    FieldLe32(c, p.Resolution);
    FieldLe32(c, p.VideoFieldMode);
};

// Bytes 20 to 103: six 32-bit codes to 43, four picture bytes to 47, Broadcast to 51, the two
// 21-byte names to 93, four PIDs to 101, then the reserved pair. Adding or resizing a field here
// shifts the tail of both records.
constexpr auto HdMiddleFields = [](auto& c, auto& p) {
    FieldLe32(c, p.BitrateCtrl);
    FieldLe32(c, p.VideoBitRate);
    FieldLe32(c, p.AudioBitRate);
    FieldLe32(c, p.AudioSamplingFreq);
    FieldLe32(c, p.AudioLayer);
    FieldLe32(c, p.AudioESMode);
    FieldU8(c, p.Brightness);
    FieldU8(c, p.Contrast);
    FieldU8(c, p.Saturation);
    FieldU8(c, p.Hue);
    FieldLe32(c, p.Broadcast);
    FieldBytes(c, p.ProviderName);
    FieldBytes(c, p.ProgramName);
    FieldLe16(c, p.PmtPid);
    FieldLe16(c, p.VideoPid);
    FieldLe16(c, p.AudioPid);
    FieldLe16(c, p.PcrPid);
    FieldBytes(c, p.Reserved102);
};

// The tail after byte 103 is 4 + 2 + 2 + 4 + 16 + 4 + 4 = 36 bytes, giving 104 + 36 = 140, which
// must stay equal to kHdEncoderParamsSize.
constexpr auto HdEncoderFields = [](auto& c, auto& p) {
    HdVideoFields(c, p);
    FieldU8(c, p.Reserved16[0]);
    FieldU8(c, p.Reserved16[1]);
    FieldLe16(c, p.PrgNumber);
    HdMiddleFields(c, p);
    FieldBe32(c, p.IpAddress);
    FieldLe16(c, p.Port);
    FieldLe16(c, p.TsId);
    FieldLe32(c, p.OutEnable);
    for (auto& e1 : p.E1Out)
        FieldLe32(c, e1);
    FieldLe32(c, p.OutputBitRate);
    FieldLe32(c, p.OrgNetworkId);
};

// All four bytes 16 to 19 travel as reserved, so PrgNumber is left out. The tail is 2 + 4 bytes:
// 104 + 6 = 110, kD77ParamsSize.
constexpr auto D77Fields = [](auto& c, auto& p) {
    HdVideoFields(c, p);
    FieldBytes(c, p.Reserved16);
    HdMiddleFields(c, p);
    FieldLe16(c, p.TsId);
    FieldLe32(c, p.OutputBitRate);
};

// Mixed byte order: an Address of 0x01020304 travels as 01 02 03 04, while a Port of 5000 (0x1388)
// travels as 88 13 00 00. The port takes 32 bits here, against 16 in the HD encoder's record.
constexpr auto D77IpOutputFields = [](auto& c, auto& p) {
    FieldBe32(c, p.Address);
    FieldLe32(c, p.Port);
    FieldLe32(c, p.Off);
};

// The two records encode to arrays of different lengths, hence different types; a vector gives
// both the one return type that THdEncoderLayout::Encode needs.
template <std::size_t N>
std::vector<uint8_t> AsVector(const std::array<uint8_t, N>& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

} // namespace

HdEncoderBytes EncodeHdEncoderParams(const HdEncoderParams& params)
{
    return EncodeRecord<kHdEncoderParamsSize>(params, HdEncoderFields);
}

D77Bytes EncodeD77Params(const D77Params& params)
{
    return EncodeRecord<kD77ParamsSize>(params, D77Fields);
}

D77IpOutputBytes EncodeD77IpOutput(const D77IpOutput& output)
{
    return EncodeRecord<kD77IpOutputSize>(output, D77IpOutputFields);
}

bool DecodeHdEncoderParams(std::span<const uint8_t> in, HdEncoderParams* params)
{
    return DecodeRecord(in, kHdEncoderParamsSize, params, HdEncoderFields);
}

bool DecodeD77Params(std::span<const uint8_t> in, D77Params* params)
{
    return DecodeRecord(in, kD77ParamsSize, params, D77Fields);
}

bool DecodeD77IpOutput(std::span<const uint8_t> in, D77IpOutput* output)
{
    return DecodeRecord(in, kD77IpOutputSize, output, D77IpOutputFields);
}

// The spans point at constants of static storage, so a caller may keep them.
std::span<const TNameValue> HdAudioPortsFor(int videoInput)
{
    switch (videoInput) {
    case kHdInputCvbs:
    case kHdInputSVideo:
    case kHdInputYPbPr: return kHdAnalogAudioPorts;
    case kHdInputSdiHd:
    case kHdInputSdiSd: return kHdSdiAudioPorts;
    case kHdInputHdmi: return kHdHdmiAudioPorts;
    default: return {};
    }
}

const THdEncoderLayout kHdEncoderLayout = {
    kHdEncoderType, kHdEncoderParamsSize,
    [](const HdEncoderParams& p) { return AsVector(EncodeHdEncoderParams(p)); },
    DecodeHdEncoderParams,
};

// DecodeD77Params fits the Decode pointer only because D77Params is an alias of HdEncoderParams; a
// separate struct would need a converting wrapper.
const THdEncoderLayout kD77Layout = {
    kD77Type, kD77ParamsSize,
    [](const HdEncoderParams& p) { return AsVector(EncodeD77Params(p)); },
    DecodeD77Params,
};

ExchangeResult HdReadParams(const SelectedPeer& peer, const THdEncoderLayout& layout, HdEncoderParams* params)
{
    const uint8_t request[] = { 0x47, uint8_t(layout.Type), kHdCmdGetParams };
    std::vector<uint8_t> record(layout.Size);
    // The buffer has exactly the record's size, so layout.Decode has its full length to work on
    // once the read succeeds.
    ExchangeResult result = ReadAfterEcho(peer, request, record, kHdGetTimeoutMs);
    if (result && !layout.Decode(record, params))
        result.status = ExchangeStatus::ShortReply;
    return result;
}

ExchangeResult HdWriteParams(const SelectedPeer& peer, const THdEncoderLayout& layout, const HdEncoderParams& params)
{
    const uint8_t header[] = { 0x47, uint8_t(layout.Type), kHdCmdSetParams };
    // Passes no timeout, so WriteWithEcho's default applies, unlike the side values' writes.
    return WriteWithEcho(peer, header, layout.Encode(params));
}

ExchangeResult HdReadGain(const SelectedPeer& peer, int type, int32_t* gain)
{
    const uint8_t request[] = { 0x47, uint8_t(type), 0x03 };
    uint8_t value[4];
    const ExchangeResult result = ReadAfterEcho(peer, request, value, kHdSideTimeoutMs);
    if (result)
        *gain = int32_t(GetLe32(value));
    return result;
}

ExchangeResult HdWriteGain(const SelectedPeer& peer, int type, int32_t gain)
{
    uint8_t request[7] = { 0x47, uint8_t(type), 0x04 };
    // The cast keeps the two's complement bits: a gain of -11 becomes 0xFFFFFFF5 and travels as F5
    // FF FF FF.
    PutLe32(request + 3, uint32_t(gain));
    uint8_t reply[1024];
    // Just the three header bytes are given as the expected start of the reply, not the gain after
    // them.
    return Ask(peer, request, std::span<const uint8_t>(request).first(3), reply, kHdSideTimeoutMs);
}

ExchangeResult HdReadTtl(const SelectedPeer& peer, int type, uint8_t* ttl)
{
    uint8_t value = 0;
    const ExchangeResult result = ReadByteParam(peer, 0x47, uint8_t(type), 0x08, value);
    if (result)
        *ttl = value;
    return result;
}

ExchangeResult HdWriteTtl(const SelectedPeer& peer, int type, uint8_t ttl)
{
    const uint8_t header[] = { 0x47, uint8_t(type), 0x09 };
    const uint8_t value[] = { ttl };
    return WriteWithEcho(peer, header, value, kHdSideTimeoutMs);
}

ExchangeResult D77ReadByteParam(const SelectedPeer& peer, uint8_t* value)
{
    uint8_t read = 0;
    const ExchangeResult result = ReadByteParam(peer, 0x47, uint8_t(kD77Type), 0x05, read);
    if (result)
        *value = read;
    return result;
}

ExchangeResult D77WriteByteParam(const SelectedPeer& peer, uint8_t value)
{
    const uint8_t header[] = { 0x47, uint8_t(kD77Type), 0x06 };
    const uint8_t payload[] = { value };
    return WriteWithEcho(peer, header, payload, kHdSideTimeoutMs);
}

ExchangeResult D77ReadIpOutput(const SelectedPeer& peer, int n, D77IpOutput* output)
{
    const uint8_t request[] = { 0x47, uint8_t(kD77Type), 0x0A, uint8_t(n) };
    D77IpOutputBytes bytes;
    const ExchangeResult result = ReadAfterEcho(peer, request, bytes, kHdSideTimeoutMs);
    // The result can be ignored: bytes holds exactly the 12 that the decoder takes.
    if (result)
        DecodeD77IpOutput(bytes, output);
    return result;
}

ExchangeResult D77WriteIpOutput(const SelectedPeer& peer, int n, const D77IpOutput& output)
{
    // The output number is part of the header, so the expected reply start covers it too.
    const uint8_t header[] = { 0x47, uint8_t(kD77Type), 0x0B, uint8_t(n) };
    const D77IpOutputBytes bytes = EncodeD77IpOutput(output);
    uint8_t request[sizeof header + kD77IpOutputSize];
    std::copy(std::begin(header), std::end(header), request);
    std::copy(bytes.begin(), bytes.end(), request + sizeof header);
    uint8_t reply[1024];
    return Ask(peer, request, header, reply, kHdSideTimeoutMs);
}

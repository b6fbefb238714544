#pragma once
// The high-definition single-program encoders: the HD encoder (type 0x61) and the later
// two-output HD encoder (type 0x77). Both have the same video and audio settings with the
// same codes; the HD encoder's record also carries its IP destination, E1 outputs,
// original network ID and program number, while the two-output encoder keeps its two IP
// outputs in records of their own and has one further byte parameter. The page
// (HdEncoderFrame) shows either through one code; this file says what travels.
// Every request goes to the selected device's port.
//
//   Get   47 tt 01                -> 47 tt 01 + record                      1000 ms
//   Set   47 tt 02 + record       -> a datagram beginning 47 tt 02          3000 ms
//   gain  47 tt 03                -> 47 tt 03 + gain (signed 32-bit LE)     500 ms
//         47 tt 04 + gain         -> a datagram beginning 47 tt 04          500 ms
//   TTL   47 tt 08 -> 47 tt 08 ttl;  47 tt 09 ttl -> beginning 47 tt 09     500 ms
// Two-output encoder only:
//   byte  47 77 05 -> 47 77 05 b;    47 77 06 b -> beginning 47 77 06       500 ms
//   out n 47 77 0A n              -> 47 77 0A n + D77IpOutput (12 bytes)    500 ms
//         47 77 0B n + D77IpOutput -> a datagram beginning 47 77 0B n       500 ms
#include "z/namevalue.h"
#include "z/requests.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

constexpr int kHdEncoderType = 0x61;
constexpr int kD77Type = 0x77;
constexpr int kHdEncoderParamsSize = 140;
constexpr int kD77ParamsSize = 110;
constexpr int kD77IpOutputSize = 12;
constexpr int kD77IpOutputCount = 2;
constexpr uint8_t kHdCmdGetParams = 0x01;
constexpr uint8_t kHdCmdSetParams = 0x02;
constexpr int kHdGetTimeoutMs = 1000;
constexpr int kHdSideTimeoutMs = 500;
// The provider and program names: bytes up to the first zero, the whole field when none.
constexpr std::size_t kHdNameSize = 21;

// The fields of both records, as numbers. A field the record does not carry stays as the
// page made it and never travels (HD encoder only: PrgNumber, IpAddress, Port, OutEnable,
// E1Out, OrgNetworkId; the two-output encoder keeps all four bytes 16-19 reserved).
// Multi-byte fields are little-endian, except the destination address, which travels
// first octet first and is kept here with the first octet in the high byte.
struct HdEncoderParams {
    uint32_t VideoInput = 0;         // kHdVideoInputs
    uint32_t AudioInputPort = 0;     // kHdAudioInputPorts
    uint32_t Resolution = 0;         // kHdResolutions
    uint32_t VideoFieldMode = 0;     // kHdFieldModes
    uint8_t Reserved16[4] = {};      // HD: bytes 16-17 only
    uint16_t PrgNumber = 0;          // HD: bytes 18-19
    uint32_t BitrateCtrl = 0;        // 0 CBR, 1 VBR
    uint32_t VideoBitRate = 0;       // kbit/s
    uint32_t AudioBitRate = 0;       // kHdAudioBitRates
    uint32_t AudioSamplingFreq = 0;  // kHdSamplingFreqs
    uint32_t AudioLayer = 0;         // kHdAudioLayers
    uint32_t AudioESMode = 0;        // kHdAudioESModes
    uint8_t Brightness = 0;          // 0..254
    uint8_t Contrast = 0;
    uint8_t Saturation = 0;
    uint8_t Hue = 0;                 // -128..127, two's complement
    uint32_t Broadcast = 0;          // 1 ticked
    uint8_t ProviderName[kHdNameSize] = {};
    uint8_t ProgramName[kHdNameSize] = {};
    uint16_t PmtPid = 0;
    uint16_t VideoPid = 0;
    uint16_t AudioPid = 0;
    uint16_t PcrPid = 0;
    uint8_t Reserved102[2] = {};
    uint32_t IpAddress = 0;          // HD: first octet in the high byte
    uint16_t Port = 0;               // HD
    uint16_t TsId = 0;
    uint32_t OutEnable = 0;          // HD: 1 on
    uint32_t E1Out[4] = {};          // HD: 1 on, one field per E1 output
    uint32_t OutputBitRate = 0;      // kbit/s
    uint32_t OrgNetworkId = 0;       // HD
};
using D77Params = HdEncoderParams;

// One IP output of the two-output encoder.
struct D77IpOutput {
    uint32_t Address = 0;  // first octet in the high byte; travels first octet first
    uint32_t Port = 0;
    uint32_t Off = 0;      // 0 when the output sends
    friend bool operator==(const D77IpOutput&, const D77IpOutput&) = default;
};

using HdEncoderBytes = std::array<uint8_t, kHdEncoderParamsSize>;
using D77Bytes = std::array<uint8_t, kD77ParamsSize>;
using D77IpOutputBytes = std::array<uint8_t, kD77IpOutputSize>;
HdEncoderBytes EncodeHdEncoderParams(const HdEncoderParams& params);
D77Bytes EncodeD77Params(const D77Params& params);
D77IpOutputBytes EncodeD77IpOutput(const D77IpOutput& output);
// From the first bytes of in that the record takes; false, and the record untouched, when
// fewer came.
bool DecodeHdEncoderParams(std::span<const uint8_t> in, HdEncoderParams* params);
bool DecodeD77Params(std::span<const uint8_t> in, D77Params* params);
bool DecodeD77IpOutput(std::span<const uint8_t> in, D77IpOutput* output);

// --- lists: text shown, code on the wire; each code of the three radio groups is its
// item's position --------------------------------------------------------------------------

constexpr int kHdInputCvbs = 0;
constexpr int kHdInputSVideo = 1;
constexpr int kHdInputYPbPr = 2;
constexpr int kHdInputSdiHd = 3;
constexpr int kHdInputHdmi = 4;
constexpr int kHdInputSdiSd = 5;
inline constexpr TNameValue kHdVideoInputs[] = { { "CVBS", 0 }, { "SVideo", 1 }, { "YPbPr", 2 },
                                                 { "SDI HD", 3 }, { "HDMI", 4 }, { "SDI SD", 5 } };
inline constexpr TNameValue kHdFieldModes[] = { { "PAL", 1 }, { "NTSC", 2 } };
// The same two codes under the captions of inputs that run at a field frequency.
inline constexpr TNameValue kHdFieldFrequencies[] = { { "50Hz", 1 }, { "60Hz", 2 } };
constexpr int kHdRes1080I = 0;
constexpr int kHdRes720P = 1;
constexpr int kHdRes576I = 2;
constexpr int kHdRes480I = 3;
inline constexpr TNameValue kHdResolutions[] = { { "1080I", 0 }, { "720P", 1 }, { "576I", 2 }, { "480I", 3 } };
inline constexpr TNameValue kHdBitrateModes[] = { { "CBR", 0 }, { "VBR", 1 } };
inline constexpr TNameValue kHdAudioInputPorts[] = { { "RCA", 0 },    { "XLR", 1 },    { "AES/EBC", 2 },
                                                     { "HDMI", 3 },   { "SDICH0", 4 }, { "SDICH1", 5 } };
// The ports each kind of video input offers.
inline constexpr TNameValue kHdAnalogAudioPorts[] = { { "RCA", 0 }, { "XLR", 1 }, { "AES/EBC", 2 } };
inline constexpr TNameValue kHdSdiAudioPorts[] = { { "RCA", 0 }, { "XLR", 1 }, { "AES/EBC", 2 },
                                                   { "SDICH0", 4 }, { "SDICH1", 5 } };
inline constexpr TNameValue kHdHdmiAudioPorts[] = { { "RCA", 0 }, { "XLR", 1 }, { "AES/EBC", 2 }, { "HDMI", 3 } };
inline constexpr TNameValue kHdAudioBitRates[] = { { "64", 0 },  { "96", 1 },  { "128", 2 },
                                                   { "192", 3 }, { "256", 4 }, { "384", 5 } };
inline constexpr TNameValue kHdSamplingFreqs[] = { { "48 KHz", 0 } };
inline constexpr TNameValue kHdAudioLayers[] = { { "layer1", 0 }, { "layer2", 1 } };
inline constexpr TNameValue kHdAudioESModes[] = {
    { "Stereo", 0 }, { "Joint Stereo", 1 }, { "Dual Channel", 2 }, { "Single Channel", 3 } };

// The audio ports a video input offers (a code of kHdVideoInputs); empty for any other
// code.
std::span<const TNameValue> HdAudioPortsFor(int videoInput);

// --- limits -------------------------------------------------------------------------------

constexpr int kHdPictureMax = 254;          // brightness, contrast, saturation
constexpr int kHdGainMin = -11;
constexpr int kHdGainMax = 11;
constexpr int kHdVideoBitRateMax = 20000;   // kbit/s
constexpr int kHdOutputBitRateMax = 99999;  // kbit/s

// --- exchanges ----------------------------------------------------------------------------

// What tells the two parameter records apart on the wire.
struct THdEncoderLayout {
    int Type;
    std::size_t Size;
    std::vector<uint8_t> (*Encode)(const HdEncoderParams&);
    bool (*Decode)(std::span<const uint8_t>, HdEncoderParams*);
};
extern const THdEncoderLayout kHdEncoderLayout;
extern const THdEncoderLayout kD77Layout;

// 47 tt 01; the reply must echo it and carry the whole record; *params untouched otherwise.
ExchangeResult HdReadParams(const SelectedPeer& peer, const THdEncoderLayout& layout, HdEncoderParams* params);
// 47 tt 02 + the record; the reply must echo the header.
ExchangeResult HdWriteParams(const SelectedPeer& peer, const THdEncoderLayout& layout, const HdEncoderParams& params);
// 47 tt 03; the reply must echo it and carry the gain; *gain untouched otherwise.
ExchangeResult HdReadGain(const SelectedPeer& peer, int type, int32_t* gain);
// 47 tt 04 + the gain; the reply must begin with 47 tt 04.
ExchangeResult HdWriteGain(const SelectedPeer& peer, int type, int32_t gain);
// 47 tt 08 (ReadByteParam) and 47 tt 09 ttl, whose reply must begin with 47 tt 09.
ExchangeResult HdReadTtl(const SelectedPeer& peer, int type, uint8_t* ttl);
ExchangeResult HdWriteTtl(const SelectedPeer& peer, int type, uint8_t ttl);
// The two-output encoder's byte parameter: 47 77 05 (ReadByteParam) and 47 77 06 b,
// whose reply must begin with 47 77 06.
ExchangeResult D77ReadByteParam(const SelectedPeer& peer, uint8_t* value);
ExchangeResult D77WriteByteParam(const SelectedPeer& peer, uint8_t value);
// IP output n (1 or 2): 47 77 0A n; the reply must echo it and carry the 12 bytes;
// *output untouched otherwise.
ExchangeResult D77ReadIpOutput(const SelectedPeer& peer, int n, D77IpOutput* output);
// 47 77 0B n + the 12 bytes; the reply must begin with 47 77 0B n.
ExchangeResult D77WriteIpOutput(const SelectedPeer& peer, int n, const D77IpOutput& output);

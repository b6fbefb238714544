#pragma once
// The parameter block of the 4-in-1 encoder (type 0x57): four encoding channels and the
// common output parameters, its wire codec, the code tables of the channel lists, the
// channel slider codings, and the page's own exchanges. No widgets here: the page
// (New4In1EncoderFrame) and its channel frame (New4In1ChParamFrame) show the block.
//
//   Get      47 57 03             -> 47 57 03 + block (420 bytes)        page's port, 1000 ms
//   Set      47 57 04 + block     -> a datagram beginning 47 57 04       selected port, 3000 ms
//   Monitor  47 57 10             -> 47 57 10, count, packets/s (BE16)   page's port, 9000 ms
// The program multiplex commands (06, 07, 08, 01, 02) are the multiplex tab's
// (MulHelper/MulExchange.h).
#include "Encoder/HueRecord.h"
#include "z/namevalue.h"
#include "z/recordcodec.h"
#include "z/requests.h"
#include "z/scale.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

constexpr int kNew4In1Type = 0x57;
constexpr int kNew4In1Channels = 4;
constexpr int kNew4In1ChRecordSize = 100;
constexpr int kNew4In1ParamsSize = 420;
constexpr int kNew4In1NameSize = 21;
constexpr uint8_t kNew4In1CmdGetParams = 0x03;
constexpr uint8_t kNew4In1CmdSetParams = 0x04;
constexpr uint8_t kNew4In1CmdMonitor = 0x10;
constexpr int kNew4In1GetTimeoutMs = 1000;
constexpr int kNew4In1MonitorTimeoutMs = 9000;
constexpr int kNew4In1MonitorReplyRoom = 1024;
constexpr std::size_t kNew4In1MonitorReplySize = 6;  // the echo, the count and the rate

// One encoding channel; little-endian on the wire, in this order.
struct New4In1ChRecord {
    uint32_t SystemBitRate = 0;      // kbit/s
    uint32_t VideoPid = 0;
    uint32_t AudioPid = 0;
    uint32_t PmtPid = 0;
    uint32_t PcrPid = 0;
    uint32_t AudioBitRate = 0;       // kbit/s, kNew4In1AudioBitRates
    uint32_t AudioSamplingFreq = 0;  // Hz, kNew4In1AudioSamplingFreqs
    uint32_t VideoFieldMode = 0;     // kNew4In1VideoFieldModes
    uint32_t Broadcast = 0;          // video multiplexing availability, non-zero on
    uint32_t Resolution = 0;         // kNew4In1Resolutions
    uint32_t AudioLayer = 0;         // kNew4In1AudioLayers
    uint32_t AudioEsMode = 0;        // kNew4In1AudioEsModes
    uint32_t Muxer = 0;              // channel multiplexed, non-zero on
    uint8_t Vbr = 0;                 // 0 CBR, non-zero VBR
    uint8_t Brightness = 0;
    uint8_t Contrast = 0;
    uint8_t Saturation = 0;
    uint8_t Hue = 0;                 // sign and magnitude (EncoderHueOf / EncoderHueByte)
    uint8_t ProviderName[kNew4In1NameSize] = {};  // zero-padded, no terminator when full
    uint8_t ProgramName[kNew4In1NameSize] = {};
    uint8_t AudioGain = 0;           // two's complement, -11..11
};

// The whole block, channel 1 first. The two reserved bytes are the device's: they go back
// exactly as the last Get brought them.
struct New4In1Params {
    New4In1ChRecord Ch[kNew4In1Channels] {};
    uint32_t OutIp = 0;              // first octet most significant; travels first
    uint32_t OutPort = 0;            // the device's signed field, shown unsigned
    uint32_t SystemCountRate = 0;    // kbit/s
    uint16_t OrgNetworkId = 0;
    uint16_t TransStreamId = 0;
    uint8_t OutEnable = 0;           // non-zero on
    uint8_t SdtInsert = 0;           // non-zero on
    uint8_t Reserved418[2] = {};
};

using New4In1ChBytes = std::array<uint8_t, kNew4In1ChRecordSize>;
using New4In1Bytes = std::array<uint8_t, kNew4In1ParamsSize>;
// Each decoder reads the first bytes of its size; false, and the record untouched, when
// fewer came.
extern const TRecordEncode<New4In1ChRecord, kNew4In1ChRecordSize> EncodeNew4In1ChRecord;
extern const TRecordDecode<New4In1ChRecord, kNew4In1ChRecordSize> DecodeNew4In1ChRecord;
extern const TRecordEncode<New4In1Params, kNew4In1ParamsSize> EncodeNew4In1Params;
extern const TRecordDecode<New4In1Params, kNew4In1ParamsSize> DecodeNew4In1Params;

// --- the channel's lists: text shown, code on the wire ---------------------------------

inline constexpr TNameValue kNew4In1VideoFieldModes[] = { { "Auto", 0 }, { "NTSC", 1 }, { "PAL", 2 } };
inline constexpr TNameValue kNew4In1Resolutions[] = {
    { "D1", 0 }, { "HD1", 1 }, { "SIF", 2 }, { "2/3D1", 5 }, { "3/4D1", 6 } };
inline constexpr TNameValue kNew4In1AudioBitRates[] = {
    { "32", 32 },   { "64", 64 },   { "96", 96 },   { "128", 128 }, { "160", 160 },
    { "192", 192 }, { "224", 224 }, { "256", 256 }, { "320", 320 }, { "384", 384 } };
inline constexpr TNameValue kNew4In1AudioSamplingFreqs[] = { { "48K", 48000 }, { "44.1K", 44100 }, { "32K", 32000 } };
inline constexpr TNameValue kNew4In1AudioLayers[] = { { "Layer1", 3 }, { "Layer2", 2 } };
inline constexpr TNameValue kNew4In1AudioEsModes[] = {
    { "Stereo", 0 }, { "Joint Stereo", 1 }, { "Dual Channel", 2 }, { "Single Channel", 3 } };

// --- sliders and limits ------------------------------------------------------------------

constexpr int kNew4In1VideoLevelMax = 255;  // brightness, contrast, saturation: 0..255
// The hue byte holds a sign and a seven-bit magnitude, so -128 has no byte of its own:
// the slider stops at -127.
constexpr int kNew4In1HueMin = -127;
constexpr int kNew4In1HueMax = 127;
constexpr int kNew4In1AudioGainMin = -11;
constexpr int kNew4In1AudioGainMax = 11;

constexpr double kNew4In1SystemBitRateMin = 1000;  // kbit/s
constexpr double kNew4In1SystemBitRateMax = 10000;
constexpr int kNew4In1PidMin = 0;
constexpr int kNew4In1PidMax = 0x1FFF;
constexpr double kNew4In1PortMin = 0;
constexpr double kNew4In1PortMax = 65535;
constexpr TUnitScale kNew4In1CountRateScale { 1000 };  // kbit/s in the block, Mbit/s in the edit

// --- names: 21 bytes, the device's own bytes kept -------------------------------------

// The bytes up to the first zero (all 21 when there is none), shown as stored text.
QString New4In1NameText(const uint8_t (&field)[kNew4In1NameSize]);
enum class New4In1NameFit { Fits, TooLong, NotRepresentable };
// Stores a typed name. The name the field already shows keeps its bytes; any other is
// written in the field's encoding (UTF-8 for a field that is not Latin-1 text) and
// zero-padded. A name the field cannot hold (more than 21 bytes, a NUL, characters the
// encoding lacks) leaves the field alone.
New4In1NameFit StoreNew4In1Name(uint8_t (&field)[kNew4In1NameSize], const QString& text);

// --- exchanges ---------------------------------------------------------------------------

// Get: 47 57 03 to the page's own address and port; the reply must echo the request and
// carry the whole block. *params is untouched unless it did.
ExchangeResult New4In1ReadParams(const Peer& peer, New4In1Params* params);
// Set: 47 57 04 + the block to the selected device's port; the reply must echo the header.
ExchangeResult New4In1WriteParams(const SelectedPeer& peer, const New4In1Params& params);

struct New4In1Monitor {
    int ProgramCount = 0;
    int RateKbps = 0;  // TS packets per second x 188 x 8 / 1000, remainder dropped
};
// The monitor reply: 47 57 10, the program count, the packets per second big-endian.
// False for a reply that does not echo the request or lacks one of those bytes.
bool DecodeNew4In1Monitor(std::span<const uint8_t> reply, New4In1Monitor* monitor);
ExchangeResult New4In1ReadMonitor(const Peer& peer, New4In1Monitor* monitor);

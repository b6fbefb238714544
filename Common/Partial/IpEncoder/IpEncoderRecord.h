#pragma once
// The single-program encoders with an IP output: the IP encoder (type 0x56) and its twin,
// the SDI encoder (type 0x62). Both keep one parameter record of the same kind; from
// offset 180 on the two layouts part ways, and the SDI record is 6 bytes shorter. The
// page (IpEncoderFrame) shows either through one code; this file says what travels.
//
//   Get   47 tt 03            -> 47 tt 03 + record            selected device's port, 1000 ms
//   Set   47 tt 04 + record   -> a datagram beginning 47 tt 04 selected device's port, 3000 ms
// IP encoder only, at the page's own port, 200 ms each:
//   gain  47 56 05 01 00      -> 47 56 05 01 00 .. .. .. .. + gain (signed 32-bit LE at 9)
//         47 56 06 01 00 01 00 04 00 + gain (signed 32-bit LE) -> 47 56 06 01 00 ...
#include "z/namevalue.h"
#include "z/requests.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

constexpr int kIpEncoderType = 0x56;
constexpr int kSdiEncoderType = 0x62;
constexpr int kIpEncoderParamsSize = 210;
constexpr int kSdiEncoderParamsSize = 204;
constexpr uint8_t kSpEncoderCmdGetParams = 0x03;
constexpr uint8_t kSpEncoderCmdSetParams = 0x04;
constexpr int kSpEncoderGetTimeoutMs = 1000;
constexpr int kIpEncoderGainTimeoutMs = 200;
// The provider and program names: bytes up to the first zero, the whole field when none.
constexpr std::size_t kSpEncoderNameSize = 64;

// The fields of both layouts, as numbers. A field the layout does not carry stays as the
// page made it and never travels (IP only: AudioInputPort, E1Out, InsertNit; SDI only:
// Reserved187). Multi-byte fields are little-endian, except the destination address,
// which travels first octet first and is kept here with the first octet in the high byte
// (as the address edit shows it).
struct IpEncoderParams {
    uint32_t PmtPid = 0;
    uint32_t VideoPid = 0;
    uint32_t AudioPid = 0;
    uint32_t PcrPid = 0;
    uint32_t VideoFieldMode = 0;     // kSpEncoderFieldModes
    uint32_t AudioESMode = 0;        // kSpEncoderAudioESModes
    uint32_t Broadcast = 0;          // 1 ticked
    uint32_t AudioSamplingFreq = 0;  // Hz
    uint32_t AudioBitRate = 0;       // kbit/s
    uint32_t AudioLayer = 0;         // the MPEG audio header's layer field: 3 Layer I, 2 Layer II
    uint32_t Resolution = 0;         // kSpEncoderResolutions
    uint32_t SystemBitRate = 0;      // kbit/s
    uint32_t Port = 0;               // UDP port of the IP output
    uint8_t ProviderName[kSpEncoderNameSize] = {};
    uint8_t ProgramName[kSpEncoderNameSize] = {};
    uint8_t AudioInputPort = 0;      // IP: kIpEncoderAudioInputPorts
    uint8_t VideoInputMode = 0;      // IP: kIpEncoderVideoInputs, SDI: kSdiEncoderVideoInputs
    uint8_t Brightness = 0;          // SDI: Y brightness
    uint8_t Contrast = 0;            // SDI: Y contrast
    uint8_t Saturation = 0;          // SDI: Pb saturation
    uint8_t Hue = 0;                 // IP: sign (bit 7) and magnitude; SDI: Pr saturation 0..255
    uint8_t OutEnable = 0;           // 1 on
    uint8_t BitrateCtrl = 0;         // 0 CBR, 1 VBR
    uint8_t Reserved187 = 0;         // SDI
    uint32_t IpAddress = 0;          // first octet in the high byte
    uint32_t OutputBitRate = 0;      // kbit/s
    uint32_t E1Out = 0;              // IP: bit 0 Out1 .. bit 3 Out4
    uint16_t OrgNetworkId = 0;
    uint16_t PrgNumber = 0;
    uint16_t TsId = 0;
    uint8_t InsertNit = 0;           // IP: 1 on
    uint8_t ReservedTail[3] = {};    // IP: bytes 207-209; SDI: bytes 202-203 in the first two
};
using SdiEncoderParams = IpEncoderParams;

using IpEncoderBytes = std::array<uint8_t, kIpEncoderParamsSize>;
using SdiEncoderBytes = std::array<uint8_t, kSdiEncoderParamsSize>;
IpEncoderBytes EncodeIpEncoderParams(const IpEncoderParams& params);
SdiEncoderBytes EncodeSdiEncoderParams(const SdiEncoderParams& params);
// From the first 210 (204) bytes of in; false, and *params untouched, when fewer came.
bool DecodeIpEncoderParams(std::span<const uint8_t> in, IpEncoderParams* params);
bool DecodeSdiEncoderParams(std::span<const uint8_t> in, SdiEncoderParams* params);

// The hue byte of the IP encoder holds -127..127 as sign and magnitude. 0x80 (a negative
// zero) shows as 0.
int IpEncoderHuePosition(uint8_t hue);
// Positions below -127 have no byte: they are held at -127.
uint8_t IpEncoderHueByte(int position);

// --- lists: text shown, code on the wire ------------------------------------------------

inline constexpr TNameValue kSpEncoderFieldModes[] = { { "Auto", 0 }, { "NTSC60Hz", 1 }, { "PAL50Hz", 2 } };
inline constexpr TNameValue kSpEncoderAudioESModes[] = {
    { "Stereo", 0 }, { "Joint Stereo", 1 }, { "Dual Channel", 2 }, { "Single Channel", 3 } };
inline constexpr TNameValue kSpEncoderSamplingFreqs[] = { { "48K", 48000 }, { "44.1K", 44100 }, { "32K", 32000 } };
inline constexpr TNameValue kIpEncoderAudioBitRates[] = { { "64", 64 }, { "128", 128 }, { "256", 256 }, { "384", 384 } };
inline constexpr TNameValue kSdiEncoderAudioBitRates[] = { { "128", 128 }, { "256", 256 }, { "384", 384 } };
inline constexpr TNameValue kSpEncoderAudioLayers[] = { { "Layer1", 3 }, { "Layer2", 2 } };
// The encoder has no modes 3 and 4.
inline constexpr TNameValue kSpEncoderResolutions[] = {
    { "720*576", 0 }, { "352*576", 1 }, { "352*288", 2 }, { "480*576", 5 }, { "544*576", 6 } };
inline constexpr TNameValue kIpEncoderAudioInputPorts[] = { { "SDI", 0 }, { "AES/EBU", 1 }, { "RCA", 2 }, { "XLR", 3 } };
inline constexpr TNameValue kIpEncoderVideoInputs[] = { { "CVBS", 0x0C }, { "SVideo", 0x44 }, { "SDI", 0x88 } };
inline constexpr TNameValue kSdiEncoderVideoInputs[] = { { "CVBS", 0x0C }, { "YPbPr", 0x96 } };

// --- limits -------------------------------------------------------------------------------

constexpr int kSpEncoderOutputBitRateMax = 20000;  // kbit/s
constexpr int kSpEncoderGainMin = -11;
constexpr int kSpEncoderGainMax = 11;
constexpr int kIpEncoderHueMin = -127;             // sign and magnitude reach no further

// --- exchanges ----------------------------------------------------------------------------

// What tells the two records apart on the wire.
struct TSpEncoderLayout {
    int Type;
    std::size_t Size;
    std::vector<uint8_t> (*Encode)(const IpEncoderParams&);
    bool (*Decode)(std::span<const uint8_t>, IpEncoderParams*);
};
extern const TSpEncoderLayout kIpEncoderLayout;
extern const TSpEncoderLayout kSdiEncoderLayout;

// Get: 47 tt 03; the reply must echo it and carry the whole record. *params is untouched
// unless it did.
ExchangeResult SpEncoderReadParams(const SelectedPeer& peer, const TSpEncoderLayout& layout, IpEncoderParams* params);
// Set: 47 tt 04 + the record; the reply must echo the header.
ExchangeResult SpEncoderWriteParams(const SelectedPeer& peer, const TSpEncoderLayout& layout,
                                    const IpEncoderParams& params);
// The IP encoder's audio gain. The reply must echo the 5 request bytes and reach byte 12;
// *gain is untouched otherwise.
ExchangeResult IpEncoderReadGain(const Peer& peer, int32_t* gain);
// 47 56 06 01 00 01 00 04 00 + gain; the reply must echo 47 56 06 01 00.
ExchangeResult IpEncoderWriteGain(const Peer& peer, int32_t gain);

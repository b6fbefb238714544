#pragma once
// Wire records and exchanges of the encoder-multiplexer (tree type 13, command group 0x48):
// four encoder channels whose parameters travel in one 252-byte record, and a multiplexer
// of five input channels into one output. No widgets here: the channel sub-page
// (EnParamsFrame) and the page (EnMulFrame) show what travels.
//
// Every exchange goes to the device's address on the port of the device selected in the
// tree. A write counts as done only when the device repeats the command's head.
//
//   47 48 04                     -> 47 48 04 + EnMulParams            500 ms
//   47 48 05 + EnMulParams       -> 47 48 05 ...                      500 ms
//   47 48 15                     -> 47 48 15 + four Auto flags        3000 ms
//   47 48 14 a1 a2 a3 a4         -> 47 48 14 ...                      3000 ms
//   47 48 10 00                  -> 47 48 10, count, raw rate (BE)    100 ms
//   47 48 11 00                  -> 47 48 11 00 + PID filter block    1000 ms
//   47 48 11 01 + block, zeros   -> 47 48 11 01 ...  (1024 bytes)     1000 ms
//   47 04 + NIT packets + 7 zero -> 47 04 ...                         500 ms
//   47 48 03 ch                  -> PrgListReply of input ch          30000 ms
//   47 48 08 ch f                -> PrgListReply of output ch         1000 ms
//   47 48 01 02 00 (DevParam)    -> head, format, length, 640 bytes   500 ms
//   47 48 02 02 00 01 00 L L + 640 -> 47 48 02 02 00 ...              9000 ms
//   47 48 07 ch ... (a program)  -> not awaited
//   47 48 13 ch                  -> 47 48 13 ch, k, k x {old, new}    1000 ms
//   47 48 12 ch k + k x {old, new} -> 47 48 12 ch ...                 1000 ms
#include "z/namevalue.h"
#include "z/nit.h"
#include "z/pidfilter.h"
#include "z/pidpass.h"
#include "z/program.h"
#include "z/requests.h"

#include <array>
#include <memory>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr uint8_t kEnMulGroup = 0x48;
constexpr int kEnMulEncoderChannels = 4;
constexpr int kEnMulPictureSize = 24;
constexpr int kEnMulCodingSize = 36;
constexpr int kEnMulParamsSize = 252;
constexpr int kEnMulProviderSize = 20;

// The picture part of one channel.
struct EnMulChPicture {
    uint8_t Brightness = 0;   // 0..255
    uint8_t Contrast = 0;     // 0..255
    uint8_t Saturation = 0;   // 0..255
    uint8_t Hue = 0;          // a signed byte
    uint8_t Provider[kEnMulProviderSize] = {};  // zero-padded, unterminated when full
};

// The coding part of one channel; the codes are those of the tables below.
struct EnMulChCoding {
    uint32_t VideoBitrate = 0;     // kbit/s
    uint32_t Width = 0;            // pixels
    uint32_t Height = 0;           // lines
    uint32_t MaxVideoBitrate = 0;  // kbit/s, used with VBR
    uint16_t AudioPid = 0;
    uint16_t VideoPid = 0;
    uint16_t PcrPid = 0;
    uint8_t Sharpness = 0;
    uint8_t AudioBitrate = 0;
    uint8_t GopB = 0;              // B pictures per GOP + 1
    uint8_t EncStandard = 0;       // 0 MPEG-2, 1 MPEG-4
    uint8_t Aspect = 0;
    uint8_t Mp4Profile = 0;
    uint8_t TvStandard = 0;
    uint8_t BitrateMode = 0;       // 1 CBR, 0 VBR
    uint8_t FrameRate = 0;         // frames per second
    uint8_t SampleRate = 0;
    uint8_t AudioFormat = 0;
    uint8_t Reserved[3] = {};      // the device's: back as read
};

struct EnMulParams {
    EnMulChPicture Picture[kEnMulEncoderChannels];
    EnMulChCoding Coding[kEnMulEncoderChannels];
    uint32_t OutputRate = 0;       // kbit/s
    uint16_t OrgNetworkId = 0;
    uint16_t TsId = 0;
    uint8_t NitInsert = 0;         // 1 enabled, 0 disabled
    uint8_t Reserved[3] = {};      // the device's: back as read
};

using EnMulParamsBytes = std::array<uint8_t, kEnMulParamsSize>;
EnMulParamsBytes EncodeEnMulParams(const EnMulParams& params);
// From the first kEnMulParamsSize bytes; false, and *params untouched, when fewer came.
bool DecodeEnMulParams(std::span<const uint8_t> in, EnMulParams* params);

// --- lists: text shown, code on the wire ----------------------------------------------------

inline constexpr TNameValue kEnMulTvStandards[] = {
    { "NTSC_M", 1 }, { "NTSC_M_J", 2 }, { "NTSC_4_43", 3 }, { "PAL_M", 4 }, { "PAL_B", 5 }, { "PAL_D", 6 },
    { "PAL_G", 7 },  { "PAL_H", 8 },    { "PAL_I", 9 },     { "PAL_N", 10 }, { "PAL_60", 11 }, { "PAL_NC", 12 },
};
inline constexpr TNameValue kEnMulEncStandards[] = { { "MPEG2", 0 }, { "MPEG4", 1 } };
inline constexpr TNameValue kEnMulBitrateModes[] = { { "CBR", 1 }, { "VBR", 0 } };
inline constexpr TNameValue kEnMulMp4Profiles[] = { { "SP1", 0 }, { "SP2", 1 }, { "ASP", 2 } };
// Texts of the interface table ("Close", "Smoothness", "General", "Sharpness").
constexpr int kEnMulSharpnessCodes = 4;
inline constexpr TNameValue kEnMulGopB[] = { { "GOP_0_B", 1 }, { "GOP_1_B", 2 }, { "GOP_2_B", 3 }, { "GOP_3_B", 4 } };
inline constexpr TNameValue kEnMulAudioFormats[] = { { "MP2", 2 }, { "AC3", 4 }, { "AAC MPEG2", 8 }, { "AAC MPEG4", 16 } };
inline constexpr TNameValue kEnMulSampleRates[] = { { "32KHz", 7 }, { "44.1KHz", 8 }, { "48KHz", 9 } };
inline constexpr TNameValue kEnMulAudioBitrates[] = {
    { "32kps", 0 },  { "48kps", 1 },   { "56kps", 2 },   { "64kps", 3 },   { "80kps", 4 },
    { "96kps", 5 },  { "112kps", 6 },  { "128kps", 7 },  { "160kps", 8 },  { "192kps", 9 },
    { "224kps", 10 }, { "256kps", 11 }, { "320kps", 12 }, { "384kps", 13 },
};
inline constexpr TNameValue kEnMulAspectMpeg2[] = { { "1:1", 1 }, { "4:3", 2 }, { "16:9", 3 }, { "2.21:1", 4 } };
inline constexpr TNameValue kEnMulAspectMpeg4[] = {
    { "1:1", 1 }, { "12:11", 2 }, { "10:11", 3 }, { "16:11", 4 }, { "40:33", 5 },
};
inline constexpr TNameValue kEnMulFrameRates625Mpeg2[] = { { "25fps", 25 }, { "50fps", 50 } };
inline constexpr TNameValue kEnMulFrameRates625Mpeg4[] = { { "25fps", 25 }, { " 8fps", 8 }, { "12fps", 12 } };
inline constexpr TNameValue kEnMulFrameRates525Mpeg2[] = { { "30fps", 30 } };
inline constexpr TNameValue kEnMulFrameRates525Mpeg4[] = { { "30fps", 30 }, { "10fps", 10 }, { "15fps", 15 }, { "60fps", 60 } };

// Picture sizes: code = height x 65536 + width.
constexpr int EnMulSizeCode(int width, int height) { return height * 65536 + width; }
inline constexpr TNameValue kEnMulSizes625[] = {
    { "176*144", EnMulSizeCode(176, 144) }, { "176*288", EnMulSizeCode(176, 288) },
    { "320*288", EnMulSizeCode(320, 288) }, { "352*288", EnMulSizeCode(352, 288) },
    { "640*576", EnMulSizeCode(640, 576) }, { "704*576", EnMulSizeCode(704, 576) },
    { "720*576", EnMulSizeCode(720, 576) },
};
inline constexpr TNameValue kEnMulSizes525[] = {
    { "176*120", EnMulSizeCode(176, 120) }, { "176*240", EnMulSizeCode(176, 240) },
    { "320*240", EnMulSizeCode(320, 240) }, { "352*240", EnMulSizeCode(352, 240) },
    { "352*480", EnMulSizeCode(352, 480) }, { "544*480", EnMulSizeCode(544, 480) },
    { "720*480", EnMulSizeCode(720, 480) },
};

// Video bit rates: item i has code (i + 1) x 125 kbit/s.
constexpr int kEnMulBitrateItems = 152;
constexpr int kEnMulBitrateStep = 125;
// "125\tKbps" below 1 Mbit/s, then the rate in Mbit/s with the fewest decimals that show
// it exactly ("1.125\tMbps", "19\tMbps").
std::string EnMulBitrateText(int item);

// A video standard of code 1..3 has 525 lines; every other code 625.
constexpr bool EnMulIs525Line(int tvStandard) { return tvStandard >= 1 && tvStandard <= 3; }
std::span<const TNameValue> EnMulFrameRates(bool is525, bool mpeg4);
std::span<const TNameValue> EnMulSizes(bool is525);
std::span<const TNameValue> EnMulAspects(bool mpeg4);

// --- exchanges ------------------------------------------------------------------------------

constexpr int kEnMulParamsTimeoutMs = 500;
constexpr int kEnMulAutoTimeoutMs = 3000;
constexpr int kEnMulRealtimeTimeoutMs = 100;

ExchangeResult EnMulReadParams(const SelectedPeer& peer, EnMulParams* params);
ExchangeResult EnMulWriteParams(const SelectedPeer& peer, const EnMulParams& params);
using EnMulAutoFlags = std::array<bool, kEnMulEncoderChannels>;
// Flag n is set when reply byte 3 + n is 1.
ExchangeResult EnMulReadAutoFlags(const SelectedPeer& peer, EnMulAutoFlags* flags);
ExchangeResult EnMulWriteAutoFlags(const SelectedPeer& peer, const EnMulAutoFlags& flags);

struct EnMulRealtime {
    int Count = 0;   // programs in the output
    int RateKbit = 0;
};
// Count and rate ((raw x 188) / 128 kbit/s) of a reply that repeats 47 48 10 and holds both.
bool DecodeEnMulRealtime(std::span<const uint8_t> reply, EnMulRealtime* status);
ExchangeResult EnMulReadRealtime(const SelectedPeer& peer, EnMulRealtime* status,
                                 int timeoutMs = kEnMulRealtimeTimeoutMs);


// --- program multiplex ----------------------------------------------------------------------

constexpr int kEnMulInputChannels = 5;
constexpr int kEnMulPassChannels = 6;   // tables of input channels 1..6; 1..5 travel
constexpr int kEnMulRowSize = 128;
constexpr int kEnMulSelectionSize = kEnMulInputChannels * kEnMulRowSize;
constexpr int kEnMulListRoom = 32768;
constexpr int kEnMulInputListTimeoutMs = 30000;
constexpr int kEnMulOutputListTimeoutMs = 1000;
constexpr int kEnMulSelectionReadTimeoutMs = 500;
constexpr int kEnMulSelectionWriteTimeoutMs = 9000;
constexpr int kEnMulPidPassTimeoutMs = 1000;

// A list reply must repeat 47 48 command ch and parse whole; the table is filled afresh.
ExchangeResult EnMulReadInputList(const SelectedPeer& peer, int channel, PrgTable* table,
                                  int timeoutMs = kEnMulInputListTimeoutMs);
ExchangeResult EnMulReadOutputList(const SelectedPeer& peer, int channel, int flag, PrgTable* table,
                                   int timeoutMs = kEnMulOutputListTimeoutMs);

// The program selection table: row ch - 1 for input channel ch, byte i for the program at
// position i of its input list (0 not multiplexed, 1 multiplexed).
struct EnMulSelection {
    uint16_t Length = 0;   // the length field as the device gave it
    std::array<uint8_t, kEnMulSelectionSize> Table {};
};
// A reply that repeats the 5-byte head, names at most 640 bytes and carries all 640.
bool DecodeEnMulSelectionReply(std::span<const uint8_t> reply, EnMulSelection* selection);
// 47 48 02 02 00 01 00, the length (little-endian), the 640 bytes: 649 bytes.
std::vector<uint8_t> EncodeEnMulSelectionWrite(const EnMulSelection& selection);
ExchangeResult EnMulReadSelection(const SelectedPeer& peer, EnMulSelection* selection);
ExchangeResult EnMulWriteSelection(const SelectedPeer& peer, const EnMulSelection& selection);
// Sets byte [channel - 1][index]; false, and nothing changed, outside the table.
bool EnMulSetSelected(EnMulSelection* selection, int channel, int index, uint8_t value);

// 47 48 07, the record's channel (low byte), n + 2 (big-endian), 0, index + 1, the
// program text (A0, A1, A2; n bytes), FF FF FF FF. Empty when the record builds no text or
// its index is outside its table.
std::vector<uint8_t> EncodeEnMulModifiedProgram(const PrgInfo& record);
// Sent without waiting for an answer; NotSent when there is nothing to send.
ExchangeResult EnMulSendModifiedProgram(const SelectedPeer& peer, const PrgInfo& record);

// A read reply of channel ch: 47 48 13 ch, count (at most 64), count x {old, new}. The
// entries get output mask 0xFF. False, and *table untouched, otherwise.
bool DecodeEnMulPidPassReply(std::span<const uint8_t> reply, int channel, PidPassTable* table);
// 47 48 12 ch, count, the entries {old, new} big-endian; empty for a count outside 0..64.
std::vector<uint8_t> EncodeEnMulPidPassWrite(int channel, const PidPassTable& table);
ExchangeResult EnMulReadPidPass(const SelectedPeer& peer, int channel, PidPassTable* table);
ExchangeResult EnMulWritePidPass(const SelectedPeer& peer, int channel, const PidPassTable& table);

// --- the configuration file --------------------------------------------------------------------

constexpr int kEnMulConfigFileSize = 491068;
constexpr int kEnMulConfigOutTables = 8;   // output channels 1..8; 6..8 unused, zero
inline constexpr uint8_t kEnMulConfigMagic[] = { 0x45, 0x4E, 0x4D, 0x04 };

struct EnMulConfig {
    PrgTable Out[kEnMulConfigOutTables] {};
    EnMulParams Params {};
    EnMulSelection Selection {};
    PidPassTable Pass[kEnMulPassChannels] {};   // input channels 1..6; 6 unused
    uint8_t Reserved[2] = {};
};

// The whole file: magic, the eight program tables and the six PID pass tables as the
// program holds them in memory (the file's layout, little-endian), the parameter record,
// the selection table's length and bytes, two reserved bytes.
std::vector<uint8_t> EncodeEnMulConfig(const EnMulConfig& config);
// Exactly kEnMulConfigFileSize bytes with the magic, a selection length within 640,
// program counts within 128 whose records (channels 1..5, positions within the table)
// build their program text, and PID pass counts within 64; nullptr for anything else, so
// such a file never reaches a device.
std::unique_ptr<EnMulConfig> DecodeEnMulConfig(std::span<const uint8_t> file);
// The first input channel (1..5) whose row holds `value` among its first 32 bytes; 0 for
// none.
int EnMulFirstChannelHolding(const EnMulSelection& selection, uint8_t value);

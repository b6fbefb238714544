#pragma once
// The CI receiver-decoder (type 0x78): its 96-byte parameter record, the program list it
// found with the card that descrambles each program, the search state, and the exchanges.
// No widgets here: the page (D78Frame) shows them.
//
//   Get     47 78 11           -> 47 78 11 + record (96 bytes)    page's own port, 1000 ms
//   Status  47 78 11           as Get, into a buffer of its own   page's own port, 1000 ms
//   Set     47 78 12 + record  -> a datagram beginning 47 78 12   selected device's port, 3000 ms
//   List    47 78 13           -> segmented reply, 3-byte header,  page's own port, 1000 ms
//                                 1000-byte segments, 38-byte entries   per datagram
//   Search  47 78 17           -> 47 78 17 + 5 bytes               page's own port, 1000 ms
#include "z/namevalue.h"
#include "z/requests.h"
#include "z/scale.h"

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

constexpr int kD78Type = 0x78;
constexpr int kD78ParamsSize = 96;
constexpr uint8_t kD78CmdGetParams = 0x11;
constexpr uint8_t kD78CmdSetParams = 0x12;
constexpr uint8_t kD78CmdProgramList = 0x13;
constexpr uint8_t kD78CmdSearchState = 0x17;
constexpr int kD78ReadTimeoutMs = 1000;

// Byte-packed, little-endian; the two addresses travel in network byte order and are held
// here as the address edit reads them (first octet in the most significant byte). Bytes no
// control owns, and the device's counters, go back as the last Get brought them.
struct D78Params {
    uint32_t SrcIp = 0;             // input address
    uint32_t DestIp = 0;            // output address
    uint16_t SrcPort = 0;
    uint16_t DestPort = 0;
    uint16_t PrgCnt = 0;            // programs found, 0..256
    uint16_t AvSeq = 0;             // program to decode, 1..256
    uint32_t DvbsSatFreq = 0;       // MHz, signed
    uint32_t DvbsLnbFreq = 0;       // MHz, signed
    uint32_t DvbsSymbolRate = 0;    // ksym/s, signed
    uint32_t DvbcFreq = 0;          // kHz, signed
    uint8_t DvbcConstellation = 0;  // kD78Constellations
    uint8_t Reserved33 = 0;
    uint8_t Resolution = 0;         // kD78Resolutions
    uint8_t EnableIpOutput = 0;     // 1 on, anything else off
    uint32_t DvbcSymbolRate = 0;    // ksym/s, signed
    uint32_t DvbtFreq = 0;          // kHz
    uint8_t DvbsVolLnb = 0;         // kD78LnbVoltages
    uint8_t Dvbs22KHz = 0;          // kD78Tone22KHz
    uint8_t DvbtBandwidth = 0;      // kD78Bandwidths
    uint8_t DvbtTransMode = 0;      // kD78TransModes
    uint8_t TunerType = 0;          // kD78TunerTypes
    uint8_t SrcInterface = 0;       // kD78Interfaces
    uint8_t HardwareType = 0;       // kD78HardwareTypes
    uint8_t ResetCount = 0;         // one more per reset request
    uint8_t SearchCount = 0;        // one more per search request
    uint8_t SubtitleEnable = 0;     // 1 on, anything else off
    uint8_t Volume = 0;             // 0..64 (SD) or 0..25 (HD)
    uint8_t AudioSelect = 0;        // 0..31
    uint8_t CardSelection[32] = {}; // two bits per program 1..128 (D78CardCode)
    uint8_t Reserved88[4] = {};
    uint8_t SignalStrength = 0;     // 0..100
    uint8_t SignalQuality = 0;      // 0..100
    uint8_t Reserved94[2] = {};
};

using D78Bytes = std::array<uint8_t, kD78ParamsSize>;
D78Bytes EncodeD78Params(const D78Params& params);
// From the first kD78ParamsSize bytes; false, and *params untouched, when fewer came.
bool DecodeD78Params(std::span<const uint8_t> in, D78Params* params);

// --- lists: text shown, code on the wire ------------------------------------------------

inline constexpr TNameValue kD78Constellations[] = {
    { "16 QAM", 0 }, { "32 QAM", 1 }, { "64 QAM", 2 }, { "128 QAM", 3 }, { "256 QAM", 4 } };
inline constexpr TNameValue kD78Resolutions[] = {
    { "1080I@50", 0 }, { "1080I@60", 1 }, { "720P", 2 }, { "576P", 3 }, { "576I", 4 }, { "PAL", 5 }, { "NTSC", 6 } };
inline constexpr TNameValue kD78LnbVoltages[] = { { "Vertical(13V)", 0 }, { "Horizontal(18V)", 1 } };
inline constexpr TNameValue kD78Tone22KHz[] = { { "OFF", 0 }, { "ON", 1 } };
inline constexpr TNameValue kD78Bandwidths[] = { { "6M", 0 }, { "7M", 1 }, { "8M", 2 } };
inline constexpr TNameValue kD78TransModes[] = { { "2K", 0 }, { "8K", 1 } };
inline constexpr TNameValue kD78TunerTypes[] = { { "DVB-S/S2", 0 }, { "DVB-C", 1 }, { "DVB-T", 2 } };
inline constexpr TNameValue kD78Interfaces[] = { { "IP", 0 }, { "Tuner(ASI)", 2 } };
inline constexpr TNameValue kD78HardwareTypes[] = { { "SD", 17 }, { "HD", 97 } };

constexpr int kD78TunerDvbS = 0;
constexpr int kD78TunerDvbC = 1;
constexpr int kD78HardwareSd = 17;
constexpr int kD78HardwareHd = 97;
constexpr int kD78VolumeMaxSd = 64;
constexpr int kD78VolumeMaxHd = 25;

// The highest volume the hardware type allows; 0 for a type that sets no range (the
// slider keeps the range it has).
int D78VolumeMax(int hardwareType);

// --- limits of the edits ----------------------------------------------------------------

constexpr double kD78DvbsSymbolRateMin = 1000;
constexpr double kD78DvbsSymbolRateMax = 45000;
constexpr double kD78DvbcFreqMin = 48000;
constexpr double kD78DvbcFreqMax = 860000;
constexpr double kD78DvbcSymbolRateMin = 1000;
constexpr double kD78DvbcSymbolRateMax = 7000;
constexpr TUnitScale kD78DvbtFreqScale { 1000 };  // kHz in the record, MHz in the edit

// --- program list and card selection --------------------------------------------------

constexpr int kD78ListHeaderSize = 3;
constexpr int kD78ProgramEntrySize = 38;
constexpr int kD78ProgramNameSize = 32;
constexpr int kD78MaxPrograms = 256;
// Programs 1 to 128 have two bits each in the card-selection block.
constexpr int kD78SelectablePrograms = 128;

struct D78Program {
    QByteArray Name;         // as the device wrote it: up to the first zero, all 32 bytes without one
    bool Scrambled = false;  // entry byte 34 is 1
};

// The data behind the 3-byte header of a list reply, in whole 38-byte entries (a partial
// entry at the end is ignored). False, and *programs untouched, when it holds more than
// kD78MaxPrograms entries.
bool DecodeD78ProgramList(std::span<const uint8_t> data, std::vector<D78Program>* programs);

// Two bits per program in the card-selection block.
enum D78CardCode : uint8_t {
    kD78UnSelect = 0,
    kD78CardA = 1,
    kD78CardB = 2,
    kD78NoCard = 3,
};
// The code of program index i (0-based, below kD78SelectablePrograms) in the block.
D78CardCode D78CardOf(std::span<const uint8_t, 32> block, int program);
// Writes the code of program index i (below kD78SelectablePrograms) into the block; the
// other programs' bits stay.
void SetD78CardOf(std::span<uint8_t, 32> block, int program, D78CardCode code);

// --- search state ---------------------------------------------------------------------

constexpr int kD78SearchStateSize = 5;
struct D78SearchState {
    uint8_t State = 0;          // 1, 2, 3 steps; 4 done; 254 no program; 255 lock failed
    uint8_t Unused = 0;
    uint8_t SignalStrength = 0;
    uint8_t SignalQuality = 0;
    uint8_t Programs = 0;       // programs found
};
constexpr uint8_t kD78SearchStep1 = 1;
constexpr uint8_t kD78SearchStep2 = 2;
constexpr uint8_t kD78SearchFound = 3;
constexpr uint8_t kD78SearchDone = 4;
constexpr uint8_t kD78SearchNoProgram = 254;
constexpr uint8_t kD78SearchLockFailed = 255;

// --- exchanges ------------------------------------------------------------------------

// Get and the status read: 47 78 11 to the page's own port; the reply must echo the
// request and carry the whole record. *params is untouched unless it did.
ExchangeResult D78ReadParams(const Peer& peer, D78Params* params);
// Set: 47 78 12 + the record to the selected device's port, 3000 ms; the reply must begin
// 47 78 12.
ExchangeResult D78WriteParams(const SelectedPeer& peer, const D78Params& params);
// The program list: every datagram must begin 47 78 13; a segment out of its bounds, a
// missing segment or a list of more than 256 entries is a failed read (ShortReply for the
// last). *programs is untouched unless the read succeeded.
ExchangeResult D78ReadProgramList(const Peer& peer, std::vector<D78Program>* programs);
// 47 78 17; the reply must echo it and carry the 5 state bytes.
ExchangeResult D78ReadSearchState(const Peer& peer, D78SearchState* state);

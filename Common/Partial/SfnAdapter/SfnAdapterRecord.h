#pragma once
// The parameter record of the SFN adapter (type 0x55, held by the main window under tree
// type 20): delay and addressing of a single-frequency network and its DMB-TH modes. No
// widgets here.
//
//   Get  47 55 03            -> 47 55 03 + record (16 bytes)  selected device's port
//   Set  47 55 04 + record   -> a datagram beginning 47 55 04 selected device's port
#include "Terrestrial/TerrestrialRecord.h"
#include "z/namevalue.h"

#include <array>
#include <cstdint>
#include <span>

constexpr int kSfnType = 0x55;
constexpr int kSfnParamsSize = 16;

// Little-endian.
struct SfnParams {
    uint32_t LongestDelayTime = 0;  // 0..9999999
    uint32_t IndependentDlte = 0;   // 0..16777215
    uint16_t MingleDepth = 0;       // the depth itself: 240 or 720
    uint16_t BrdcastSeekAddr = 0;
    uint8_t InsertNit = 0;          // 1 on
    uint8_t ModulationMode = 0;
    uint8_t FirstFrameMode = 0;
    uint8_t WaveData = 0;
};

using SfnBytes = std::array<uint8_t, kSfnParamsSize>;
SfnBytes EncodeSfnParams(const SfnParams& params);
// From the first kSfnParamsSize bytes; false, and *params untouched, when fewer came.
bool DecodeSfnParams(std::span<const uint8_t> in, SfnParams* params);

inline constexpr TParamCodec<SfnParams, kSfnParamsSize> kSfnCodec { { kSfnType, 0x03, 0x04 }, EncodeSfnParams,
                                                                    DecodeSfnParams };

// --- lists: text shown, code on the wire ------------------------------------------------

inline constexpr TNameValue kSfnMingleDepths[] = { { "240", 240 }, { "720", 720 } };
// The 4QAM texts begin with a blank so that the list lines up.
inline constexpr TNameValue kSfnModulationModes[] = {
    { " 4QAM NR LDPC 08", 0 }, { " 4QAM LDPC 04", 1 }, { " 4QAM LDPC 06", 2 }, { " 4QAM LDPC 08", 3 },
    { "16QAM LDPC 04", 4 },    { "16QAM LDPC 06", 5 }, { "16QAM LDPC 08", 6 }, { "32QAM LDPC 08", 7 },
    { "64QAM LDPC 04", 8 },    { "64QAM LDPC 06", 9 }, { "64QAM LDPC 08", 10 } };
inline constexpr TNameValue kSfnFirstFrameModes[] = {
    { "1/9 (420) Fixed Phase", 0 }, { "1/9 (420) Vary Phase", 1 }, { "1/7 (595) Fixed Phase", 2 },
    { "1/4 (945) Fixed Phase", 3 }, { "1/4 (945) Vary Phase", 4 } };
inline constexpr TNameValue kSfnWaveData[] = {
    { "Single Wave Phase", 0 }, { "SSingle Wave Phase No Freq", 1 }, { "SMany Wave Phase", 2 } };

// --- limits of the edits ------------------------------------------------------------------

constexpr double kSfnLongestDelayTimeMax = 9999999;
constexpr double kSfnIndependentDlteMax = 16777215;
constexpr double kSfnBrdcastSeekAddrMax = 65535;

#pragma once
// The parameter record of the DMB-TH modulator (type 0x54, held by the main window under
// tree type 19), its codec, its option tables and its seven mode presets. No widgets here.
//
//   Get  47 54 03            -> 47 54 03 + record (23 bytes)  selected device's port
//   Set  47 54 04 + record   -> a datagram beginning 47 54 04 selected device's port
#include "Terrestrial/TerrestrialRecord.h"
#include "z/namevalue.h"
#include "z/scale.h"

#include <array>
#include <cstdint>
#include <span>

constexpr int kDmbthType = 0x54;
constexpr int kDmbthParamsSize = 23;

// Little-endian; the IF level's 32 bits begin at the odd offset 15.
struct DmbthParams {
    uint8_t Reserved0 = 0;      // the device's; goes back as read
    uint8_t RunningState = 0;
    uint8_t ModState = 0;
    uint8_t TimeInterDepth = 0;
    uint8_t GuardInterval = 0;
    uint8_t TransMode = 0;
    uint32_t Freq = 0;          // as typed
    uint32_t IfFreq = 0;        // as typed
    uint8_t RfLevel = 0;        // 0.1 dB, 0..160
    uint32_t IfLevel = 0;       // 0.1 dB, 0..310
    uint8_t SpecInv = 0;        // 1 on
    uint8_t ModuOn = 0;         // 1 on
    uint8_t InputSel = 0;
    uint8_t InsertNit = 0;      // 1 on
};

using DmbthBytes = std::array<uint8_t, kDmbthParamsSize>;
DmbthBytes EncodeDmbthParams(const DmbthParams& params);
// From the first kDmbthParamsSize bytes; false, and *params untouched, when fewer came.
bool DecodeDmbthParams(std::span<const uint8_t> in, DmbthParams* params);

inline constexpr TParamCodec<DmbthParams, kDmbthParamsSize> kDmbthCodec { { kDmbthType, 0x03, 0x04 },
                                                                          EncodeDmbthParams, DecodeDmbthParams };

// --- lists: text shown, code on the wire ------------------------------------------------

inline constexpr TNameValue kDmbthRunningStates[] = { { "SFN", 0 }, { "MFN", 1 } };
inline constexpr TNameValue kDmbthModStates[] = {
    { "0", 0 }, { "1", 1 }, { "2", 2 }, { "3", 3 }, { "4", 4 }, { "5", 5 },
    { "6", 6 }, { "7", 7 }, { "8", 8 }, { "9", 9 }, { "10", 10 } };
inline constexpr TNameValue kDmbthTimeInterDepths[] = { { "240", 0 }, { "720", 1 } };
inline constexpr TNameValue kDmbthGuardIntervals[] = { { "0", 0 }, { "1", 1 }, { "2", 2 }, { "3", 3 }, { "4", 4 } };
inline constexpr TNameValue kDmbthTransModes[] = { { "1", 0 }, { "3780", 1 } };
inline constexpr TNameValue kDmbthInputSels[] = { { "SPI", 1 } };

// A ready-made mode: the codes of bytes 2 to 5.
struct TDmbthPreset {
    const char* Name;
    uint8_t ModState;
    uint8_t TimeInterDepth;
    uint8_t GuardInterval;
    uint8_t TransMode;
};

// The "M-" presets ask for transmission mode 2, which the mode list does not offer; the
// list then shows its first entry and the next Set sends that entry's code.
inline constexpr TDmbthPreset kDmbthPresets[] = {
    { "S-4QAM-0.8-595", 3, 1, 2, 1 },
    { "S-16QAM-0.8-595", 6, 1, 2, 1 },
    { "S-32QAM-0.8-595", 7, 1, 2, 1 },
    { "M-16QAM-0.4-945", 4, 1, 4, 2 },
    { "M-16QAM-0.6-945", 5, 1, 4, 2 },
    { "M-16QAM-0.8-420", 6, 1, 1, 2 },
    { "M-64QAM-0.6-420", 9, 1, 1, 2 },
};

// --- units and limits, in the units the operator reads --------------------------------

constexpr TUnitScale kDmbthLevelScale { 10 };  // 0.1 dB in the record, dB in the edit
constexpr double kDmbthRfMin = 0;
constexpr double kDmbthRfMax = 16;
constexpr double kDmbthRfStep = 0.5;
constexpr double kDmbthIfLevelMin = 0;
constexpr double kDmbthIfLevelMax = 31;
constexpr double kDmbthIfLevelStep = 1;

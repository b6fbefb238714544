#pragma once
// The parameter record of the COFDM (DVB-T) modulator (type 0x51), its codec and the
// option tables of its lists. No widgets here.
//
//   Get  47 51 03            -> 47 51 03 + record (40 bytes)  page's own port
//   Set  47 51 04 + record   -> a datagram beginning 47 51 04 selected device's port
#include "Terrestrial/TerrestrialRecord.h"
#include "z/namevalue.h"
#include "z/scale.h"

#include <array>
#include <cstdint>
#include <span>

constexpr int kD51Type = 0x51;
constexpr int kD51ParamsSize = 40;

// Little-endian. The reserved bytes are the device's: they go back as the last Get
// brought them.
struct D51Params {
    uint8_t RunningState = 0;   // 0 MFN, 1 SFN
    uint8_t Constellation = 0;
    uint8_t GuardInterval = 0;
    uint8_t Alpha = 0;
    uint8_t Bandwidth = 0;
    uint8_t HpRate = 0;
    uint8_t LpRate = 0;
    uint8_t TransMode = 0;
    uint8_t RfLevel = 0;        // 0.1 dB
    uint8_t SpecInv = 0;        // 1 on
    uint8_t ModuOn = 0;         // 1 on
    uint8_t TsInputPort = 0;
    uint8_t InsertNit = 0;      // 1 on
    uint8_t Reserved13[2] = {};
    uint8_t DpdEnable = 0;      // 1 on
    uint8_t DpdNonLinear = 0;   // 1 on
    uint8_t ExtClkSel = 0;
    uint8_t Reserved18[2] = {};
    int32_t MaxDelayOffset = 0; // 0.0001 ms
    uint16_t BdReceiveAddr = 0;
    uint8_t Reserved26[2] = {};
    int32_t Freq = 0;           // as typed
    int32_t IfFreq = 0;         // as typed
    uint32_t IfLevel = 0;       // 0.1 dB
};

using D51Bytes = std::array<uint8_t, kD51ParamsSize>;
D51Bytes EncodeD51Params(const D51Params& params);
// From the first kD51ParamsSize bytes; false, and *params untouched, when fewer came.
bool DecodeD51Params(std::span<const uint8_t> in, D51Params* params);

inline constexpr TParamCodec<D51Params, kD51ParamsSize> kD51Codec { { kD51Type, 0x03, 0x04 }, EncodeD51Params,
                                                                    DecodeD51Params };

// --- lists: text shown, code on the wire ------------------------------------------------

inline constexpr TNameValue kD51RunningStates[] = { { "MFN", 0 }, { "SFN", 1 } };
// Constellation, guard interval, alpha, bandwidth and code rates are the DVB-T lists of
// TerrestrialRecord.h.
inline constexpr TNameValue kD51TransModes[] = { { "2k", 0 }, { "8k", 1 } };
inline constexpr TNameValue kD51TsInputPorts[] = { { "HP", 0 }, { "LP", 1 }, { "AUTO", 2 } };
// The reference clock: kSfnModulatorExtClkSels of TerrestrialRecord.h.

constexpr int kD51Sfn = 1;

// --- units and limits, in the units the operator reads --------------------------------

constexpr TUnitScale kD51LevelScale { 10 };      // 0.1 dB in the record, dB in the edit
// The delay offset: kSfnModulatorDelayScale of TerrestrialRecord.h.
constexpr double kD51RfMin = 0;
constexpr double kD51RfMax = 16;
constexpr double kD51IfLevelMin = 0;
constexpr double kD51IfLevelMax = 31;
constexpr double kD51LevelStep = 0.1;

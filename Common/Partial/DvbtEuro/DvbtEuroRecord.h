#pragma once
// The parameter record of the DVB-T modulator (type 0x53, held by the main window under
// tree type 18), its codec, its option tables and its NIT send. No widgets here.
//
//   Get  47 53 03            -> 47 53 03 + record (32 bytes)  selected device's port
//   Set  47 53 04 + record   -> a datagram beginning 47 53 04 selected device's port
//   NIT  47 53 0C 01 n count + at most 1000 packet bytes, per segment, unanswered
#include "Terrestrial/TerrestrialRecord.h"
#include "z/namevalue.h"
#include "z/scale.h"

#include <array>
#include <cstdint>
#include <span>

constexpr int kDvbtType = 0x53;
constexpr int kDvbtParamsSize = 32;
constexpr uint8_t kDvbtCmdNit = 0x0C;

// Little-endian. The reserved bytes are the device's: they go back as the last Get
// brought them.
struct DvbtParams {
    uint32_t IfFreq = 0;        // as typed
    uint32_t Freq = 0;          // as typed
    uint32_t IfLevel = 0;       // 0.1 dB, 0..310
    uint8_t ModuOn = 0;         // 1 on
    uint8_t SpecInv = 0;        // 1 on
    uint8_t GuardInterval = 0;
    uint8_t Constellation = 0;
    uint8_t Bandwidth = 0;
    uint8_t TransMode = 0;
    uint8_t HpRate = 0;
    uint8_t LpRate = 0;
    uint8_t Alpha = 0;
    uint8_t RfLevel = 0;        // 0.1 dB, 0..160
    uint8_t RunningState = 0;
    uint8_t InsertNit = 0;      // 1 on
    uint8_t Reserved24[3] = {};
    uint8_t DpdEnable = 0;      // 1 on
    uint8_t DpdNonLinear = 0;   // 1 on
    uint8_t Reserved29[3] = {};
};

using DvbtBytes = std::array<uint8_t, kDvbtParamsSize>;
DvbtBytes EncodeDvbtParams(const DvbtParams& params);
// From the first kDvbtParamsSize bytes; false, and *params untouched, when fewer came.
bool DecodeDvbtParams(std::span<const uint8_t> in, DvbtParams* params);

inline constexpr TParamCodec<DvbtParams, kDvbtParamsSize> kDvbtCodec { { kDvbtType, 0x03, 0x04 },
                                                                        EncodeDvbtParams, DecodeDvbtParams };

// --- lists: text shown, code on the wire ------------------------------------------------

// Guard interval, constellation, bandwidth, code rates and alpha: TerrestrialRecord.h.
// Not in list order: the device counts 8k before 4k.
inline constexpr TNameValue kDvbtTransModes[] = { { "2k", 0 }, { "4k", 2 }, { "8k", 1 } };
inline constexpr TNameValue kDvbtRunningStates[] = { { "SFN", 0 }, { "MFN", 1 } };
// The one input there is; the record has no field for it.
inline constexpr TNameValue kDvbtInputSelects[] = { { "SPI", 1 } };

// --- units and limits, in the units the operator reads --------------------------------

constexpr TUnitScale kDvbtLevelScale { 10 };  // 0.1 dB in the record, dB in the edit
constexpr double kDvbtRfMin = 0;
constexpr double kDvbtRfMax = 16;
constexpr double kDvbtRfStep = 0.5;
constexpr double kDvbtIfLevelMin = 0;
constexpr double kDvbtIfLevelMax = 31;
constexpr double kDvbtIfLevelStep = 1;

// --- the NIT ---------------------------------------------------------------------------

// The NIT's transport-stream packets as 47 53 0C segments of at most 1000 bytes to the
// selected device's port; the device does not answer. NotSent when nothing could leave
// (no address, no packets, more than 255 segments).
ExchangeResult DvbtSendNit(const SelectedPeer& peer, std::span<const uint8_t> packets);

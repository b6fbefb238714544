#pragma once
// The parameter record of the ATSC terrestrial modulator (type 0x63), its codec, its
// option tables and its local configuration file. No widgets here.
//
//   Get  47 63 01            -> 47 63 01 + record (9 bytes)   page's own port
//   Set  47 63 02 + record   -> a datagram beginning 47 63 02 selected device's port
//   file "ENC5" + record, 13 bytes exactly
#include "Terrestrial/TerrestrialRecord.h"
#include "z/namevalue.h"
#include "z/scale.h"

#include <array>
#include <cstdint>
#include <span>

constexpr int kAtscType = 0x63;
constexpr int kAtscParamsSize = 9;
constexpr int kAtscFileSize = 13;

// The 32-bit field is little-endian.
struct AtscParams {
    uint8_t TsInputPort = 0;
    uint8_t ExtClk = 0;
    uint32_t RfFrequency = 0;   // Hz
    uint8_t RfAtt = 0;          // 0.1 dB
    uint8_t RfSpecInv = 0;      // 1 on
    uint8_t RfModulation = 0;   // 1 on
};

using AtscBytes = std::array<uint8_t, kAtscParamsSize>;
AtscBytes EncodeAtscParams(const AtscParams& params);
// From the first kAtscParamsSize bytes; false, and *params untouched, when fewer came.
bool DecodeAtscParams(std::span<const uint8_t> in, AtscParams* params);

inline constexpr TParamCodec<AtscParams, kAtscParamsSize> kAtscCodec { { kAtscType, 0x01, 0x02 },
                                                                       EncodeAtscParams, DecodeAtscParams };

// The configuration file: the tag "ENC5", then the record.
using AtscFileBytes = std::array<uint8_t, kAtscFileSize>;
AtscFileBytes EncodeAtscFile(const AtscParams& params);
// Only a file of exactly 13 bytes that begins with the tag is one; *params is untouched
// otherwise.
bool DecodeAtscFile(std::span<const uint8_t> file, AtscParams* params);

// --- lists: text shown, code on the wire ------------------------------------------------

inline constexpr TNameValue kAtscTsInputPorts[] = { { "ASI", 0 }, { "SMPTE", 1 }, { "Auto", 2 } };
inline constexpr TNameValue kAtscExtClks[] = { { "Internal", 0 }, { "External", 1 }, { "Auto", 2 } };

// --- units and limits, in the units the operator reads --------------------------------

constexpr TUnitScale kAtscFreqScale { 1000000 };  // Hz in the record, MHz in the edit
constexpr TUnitScale kAtscAttScale { 10 };        // 0.1 dB in the record, dB in the edit
constexpr int kAtscFreqDecimals = 6;
constexpr int kAtscAttDecimals = 1;
constexpr double kAtscFreqMin = 110;
constexpr double kAtscFreqMax = 870;
constexpr double kAtscFreqStep = 0.000001;
constexpr double kAtscAttMin = 0;
constexpr double kAtscAttMax = 16;
constexpr double kAtscAttStep = 0.1;

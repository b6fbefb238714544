#pragma once
// The parameter record of the DTMB modulator (type 0x68), its codec, the option tables of
// its lists and the command that applies a recommended parameter set. No widgets here.
//
//   Get    47 68 03            -> 47 68 03 + record (36 bytes)  selected device's port
//   Set    47 68 04 + record   -> a datagram beginning 47 68 04 selected device's port
//   Apply  47 68 0E code       -> a datagram beginning 47 68 0E page's own port, 100 ms
#include "Terrestrial/TerrestrialRecord.h"
#include "z/namevalue.h"
#include "z/scale.h"

#include <array>
#include <cstdint>
#include <span>

constexpr int kD68Type = 0x68;
constexpr int kD68ParamsSize = 36;
constexpr uint8_t kD68CmdApplySet = 0x0E;
constexpr int kD68ApplyTimeoutMs = 100;

// Little-endian. The reserved bytes are the device's: they go back as the last Get
// brought them.
struct D68Params {
    uint8_t RunningState = 0;   // 0 MFN, 1 SFN
    uint8_t ModState = 0;
    uint8_t TimeInterDepth = 0;
    uint8_t FrameHeader = 0;
    uint8_t CarrierMode = 0;
    uint8_t RfLevel = 0;        // 0.1 dB
    uint8_t SpecInv = 0;        // 1 on
    uint8_t ModuOn = 0;         // 1 on
    uint8_t TsInputPort = 0;
    uint8_t InsertNit = 0;      // 1 on
    uint8_t Reserved10[2] = {};
    uint8_t DpdEnable = 0;      // 1 on
    uint8_t DpdNonLinear = 0;   // 1 on
    uint8_t ExtClkSel = 0;
    uint8_t Reserved15 = 0;
    int32_t MaxDelayOffset = 0; // 0.0001 ms
    uint16_t BdReceiveAddr = 0;
    uint8_t Reserved22[2] = {};
    uint32_t Freq = 0;          // Hz
    uint32_t IfFreq = 0;        // Hz
    uint32_t IfLevel = 0;       // 0.1 dB
};

using D68Bytes = std::array<uint8_t, kD68ParamsSize>;
D68Bytes EncodeD68Params(const D68Params& params);
// From the first kD68ParamsSize bytes; false, and *params untouched, when fewer came.
bool DecodeD68Params(std::span<const uint8_t> in, D68Params* params);

inline constexpr TParamCodec<D68Params, kD68ParamsSize> kD68Codec { { kD68Type, 0x03, 0x04 }, EncodeD68Params,
                                                                    DecodeD68Params };

// Apply: the device sets the recommended parameters itself; its reply must echo
// 47 68 0E.
ExchangeResult D68ApplySet(const Peer& peer, uint8_t code);

// --- lists: text shown, code on the wire ------------------------------------------------

inline constexpr TNameValue kD68RunningStates[] = { { "MFN", 0 }, { "SFN", 1 } };
inline constexpr TNameValue kD68ModStates[] = {
    { "4QAM-NR 0.8", 0 }, { "4QAM 0.4", 1 },  { "4QAM 0.6", 2 },  { "4QAM 0.8", 3 },
    { "16QAM 0.4", 4 },   { "16QAM 0.6", 5 }, { "16QAM 0.8", 6 }, { "32QAM 0.8", 7 },
    { "64QAM 0.4", 8 },   { "64QAM 0.6", 9 }, { "64QAM 0.8", 10 } };
inline constexpr TNameValue kD68TimeInterDepths[] = { { "240", 0 }, { "720", 1 } };
inline constexpr TNameValue kD68FrameHeaders[] = {
    { "420", 0 }, { "420 Var", 1 }, { "595", 2 }, { "945", 3 }, { "945 Var", 4 } };
inline constexpr TNameValue kD68CarrierModes[] = { { "1+ Pilot", 0 }, { "1", 1 }, { "3780", 2 } };
inline constexpr TNameValue kD68TsInputPorts[] = { { "ASI1", 0 }, { "ASI2", 1 }, { "AUTO", 2 } };
// The reference clock: kSfnModulatorExtClkSels of TerrestrialRecord.h.
inline constexpr TNameValue kD68Recommends[] = {
    { "S-4QAM-0.8-595", 0 },  { "S-16QAM-0.8-595", 1 }, { "S-32QAM-0.8-595", 2 }, { "M-16QAM-0.4-945", 3 },
    { "M-16QAM-0.6-945", 4 }, { "M-16QAM-0.8-420", 5 }, { "M-64QAM-0.6-420", 6 } };

constexpr int kD68Sfn = 1;

// --- units ------------------------------------------------------------------------------

constexpr TUnitScale kD68FreqScale { 1000000 };  // Hz in the record, MHz in the edit
constexpr TUnitScale kD68LevelScale { 10 };      // 0.1 dB in the record, dB in the edit
// The delay offset: kSfnModulatorDelayScale of TerrestrialRecord.h.

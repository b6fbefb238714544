#pragma once
// The parameter record of the DVB-S/DVB-S2 modulator (type 0x76), its wire codec, the
// code tables of its lists and its two exchanges. No widgets here: the page (D76Frame)
// shows the record, this file says what travels.
//
//   Get  47 76 03            -> 47 76 03 + record (44 bytes)   page's own port, 1000 ms
//   Set  47 76 04 + record   -> a datagram beginning 47 76 04  selected device's port, 3000 ms
#include "z/namevalue.h"
#include "z/requests.h"
#include "z/scale.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

constexpr int kD76Type = 0x76;
constexpr int kD76ParamsSize = 44;
constexpr uint8_t kD76CmdGetParams = 0x03;
constexpr uint8_t kD76CmdSetParams = 0x04;
constexpr int kD76GetTimeoutMs = 1000;

// Field values as numbers; on the wire every field is unsigned and the 32-bit ones are
// little-endian, in this order. The reserved bytes are the device's: they go back exactly
// as the last Get brought them.
struct D76Params {
    uint8_t ModulateState = 0;   // 0 DVB-S, 1 DVB-S2 QPSK, 2 DVB-S2 8PSK
    uint8_t RefenceClock = 0;    // 0 internal, 1 external, 2 auto
    uint8_t InputSelect = 0;     // 0 ASI1, 1 ASI2, 2 auto(ASI1), 3 auto(ASI2)
    uint8_t RollOff = 0;         // 0 0.35, 1 0.25, 2 0.20
    uint8_t ConvRate = 0;        // DVB-S code rate, 0 1/2 .. 4 7/8
    uint8_t PilotInsert = 0;     // 1 on
    uint8_t ModuCodeSel = 0;     // DVB-S2 MODCOD number (1..11 QPSK, 12..17 8PSK)
    uint8_t Reserved7 = 0;
    uint32_t SymbolRate = 0;     // ksym/s
    uint32_t RF = 0;             // Hz
    uint32_t RF_ATT = 0;         // 0.1 dB
    uint32_t I_FineAdj = 0;      // 0..255
    uint32_t Q_FineAdj = 0;      // 0..255
    uint8_t I_CoarseAdj = 0;     // 0..15
    uint8_t Q_CoarseAdj = 0;     // 0..15
    uint8_t I_SelAB = 0;         // 0 A, 1 B
    uint8_t Q_SelAB = 0;         // 0 A, 1 B
    uint32_t I_DACOffset = 0;    // 0..1023
    uint32_t Q_DACOffset = 0;    // 0..1023
    uint8_t ModulateOn = 0;      // 0 single tone, 1 modulation, 2 off
    uint8_t SpecInvert = 0;      // 1 on
    uint8_t Reserved42[2] = {};
};

using D76Bytes = std::array<uint8_t, kD76ParamsSize>;
D76Bytes EncodeD76Params(const D76Params& params);
// From the first kD76ParamsSize bytes of in; false, and *params untouched, when fewer
// are given.
bool DecodeD76Params(std::span<const uint8_t> in, D76Params* params);

// --- lists: text shown, code on the wire ------------------------------------------------

using D76Options = std::span<const TNameValue>;

inline constexpr TNameValue kD76ModulateStates[] = { { "DVB_S", 0 }, { "DVB_S2 QPSK", 1 }, { "DVB_S2 8PSK", 2 } };
inline constexpr TNameValue kD76RefenceClocks[] = { { "internal", 0 }, { "external", 1 }, { "auto", 2 } };
inline constexpr TNameValue kD76InputSelects[] = {
    { "ASI1", 0 }, { "ASI2", 1 }, { "auto(ASI1)", 2 }, { "auto(ASI2)", 3 } };
inline constexpr TNameValue kD76RollOffs[] = { { "0.35", 0 }, { "0.25", 1 }, { "0.20", 2 } };
inline constexpr TNameValue kD76ConvRates[] = {
    { "1/2", 0 }, { "2/3", 1 }, { "3/4", 2 }, { "5/6", 3 }, { "7/8", 4 } };
// The I and the Q path choose their offset the same way.
inline constexpr TNameValue kD76SelAB[] = { { "A", 0 }, { "B", 1 } };
inline constexpr TNameValue kD76ModulateOn[] = { { "single tone", 0 }, { "modulation", 1 }, { "off", 2 } };
// MODCOD numbers of DVB-S2 (ETSI EN 302 307) that the modulator offers per constellation.
inline constexpr TNameValue kD76ModCodQpsk[] = {
    { "1/4", 1 }, { "1/3", 2 }, { "2/5", 3 }, { "1/2", 4 }, { "3/5", 5 }, { "2/3", 6 },
    { "3/4", 7 }, { "4/5", 8 }, { "5/6", 9 }, { "8/9", 10 }, { "9/10", 11 } };
inline constexpr TNameValue kD76ModCod8Psk[] = {
    { "3/5", 12 }, { "2/3", 13 }, { "3/4", 14 }, { "5/6", 15 }, { "8/9", 16 }, { "9/10", 17 } };

constexpr int kD76ModeDvbS = 0;
constexpr int kD76ModeDvbS2Qpsk = 1;
constexpr int kD76ModeDvbS28Psk = 2;

// The MODCOD rows of a DVB-S2 mode; empty for DVB-S and for codes the device does not
// define.
D76Options D76ModCodOptions(int modeCode);

// --- units: the record counts finer than the operator reads ----------------------------

constexpr TUnitScale kD76SymbolRateScale { 1000 };  // ksym/s in the record, Msym/s in the edit
constexpr TUnitScale kD76RfScale { 1000000 };       // Hz in the record, MHz in the edit
constexpr TUnitScale kD76AttScale { 10 };           // 0.1 dB in the record, dB in the edit

// --- limits, in the units the operator reads --------------------------------------------

constexpr double kD76SymbolRateMin = 1;       // Msym/s
constexpr double kD76SymbolRateStep = 0.001;
constexpr double kD76RfMin = 950.1;           // MHz
constexpr double kD76RfMax = 2150;
constexpr double kD76RfStep = 0.01;
constexpr double kD76AttMin = 0;              // dB
constexpr double kD76AttMax = 31.5;
constexpr double kD76AttStep = 0.5;
// The highest symbol rate in Msym/s for a mode: 45 for DVB-S and DVB-S2 QPSK, 30 for
// DVB-S2 8PSK. False for any other code: no limit is known, nothing is checked.
bool D76SymbolRateMax(int modeCode, double* maxMsym);

// --- exchanges --------------------------------------------------------------------------

// Get: 47 76 03 to the page's own address and port, 1000 ms; the reply must echo the
// request and carry the whole record. *params is untouched unless it did.
ExchangeResult D76ReadParams(const Peer& peer, D76Params* params);
// Set: 47 76 04 + the record to the selected device's port, 3000 ms; the reply must echo
// the header.
ExchangeResult D76WriteParams(const SelectedPeer& peer, const D76Params& params);

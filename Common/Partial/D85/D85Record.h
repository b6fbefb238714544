#pragma once
// The parameter record of the two-tuner QAM remultiplexer (type 0x85): two DVB-S/S2 tuners,
// two ASI inputs, one QAM output. Its exchanges and program data are the remultiplexer's
// (RemuxRecord.h, kD85Kind); the lists and limits are those of the QPSK-to-TS multiplexer.
#include "Remux/RemuxRecord.h"

#include <array>
#include <cstdint>
#include <span>

constexpr int kD85Type = 0x85;
constexpr int kD85ParamsSize = 48;
inline constexpr RemuxKind kD85Kind { 0x85, 8, 4, 4, kD85ParamsSize };

// One tuner's block of the record (16 bytes).
struct D85Tuner {
    uint32_t Satellite = 0;       // MHz
    uint32_t Lnb = 0;             // MHz
    uint32_t SymbolRate = 0;      // ksymbol/s
    uint8_t LnbPolarisation = 0;  // 0 13 V, 1 18 V
    uint8_t Tone22k = 0;          // 0 off, 1 on
    uint8_t Reserved[2] = {};
};

// Little-endian 32-bit fields, in wire order.
struct D85Params {
    D85Tuner Tuner[2];
    uint32_t OutFreq = 0;         // 10 kHz
    uint32_t OutSymbolRate = 0;   // ksymbol/s
    uint8_t NitInsert = 0;        // 1 enable, 0 disable
    uint8_t FreqReverse = 0;      // spectrum inversion, 1 yes
    uint8_t RfAtt = 0;            // 0.1 dB
    uint8_t QamMode = 0;          // 0 16 QAM .. 4 256 QAM
    uint8_t EncodeMode = 0;       // 0 Annex A, 1 Annex B
    uint8_t CenterFreqMode = 0;   // IF: 0 36 MHz, 1 36.15 MHz
    uint8_t LockFlags = 0;        // read only: bit 0 QPSK IN 1, 1 ASI IN 1, 2 QPSK IN 2, 3 ASI IN 2
    uint8_t Reserved47 = 0;
};

using D85Bytes = std::array<uint8_t, kD85ParamsSize>;
D85Bytes EncodeD85Params(const D85Params& params);
// From the first 48 bytes of in; false, and *params untouched, when fewer are given.
bool DecodeD85Params(std::span<const uint8_t> in, D85Params* params);

#pragma once
// The parameter record of the QPSK-to-TS multiplexer (type 0x52) and the code tables of
// its lists. Its exchanges are the remultiplexer's (RemuxRecord.h, kQpskToTransMuxKind).
//
// Bytes 0 to 11 mean one thing for a device with a DVB-S/S2 tuner input and another for a
// device whose input is a QAM demodulator (sub-type 0x66 in its device information).
#include "Remux/RemuxRecord.h"
#include "z/namevalue.h"
#include "z/scale.h"

#include <array>
#include <cstdint>
#include <span>

constexpr int kQpskToTransMuxType = 0x52;
constexpr int kQpskToTransMuxParamsSize = 32;
// Word 3 of the device information of a device with a QAM demodulator input.
constexpr int kQpskToTransMuxInQamSubType = 0x66;

// Little-endian 32-bit fields, in wire order.
struct QpskToTransMuxParams {
    uint32_t Input0 = 0;        // tuner: satellite frequency, MHz;   In Qam: input QAM mode
    uint32_t Input1 = 0;        // tuner: LNB frequency, MHz;         In Qam: input frequency, 10 kHz
    uint32_t Input2 = 0;        // tuner and In Qam: input symbol rate, ksymbol/s
    uint32_t OutFreq = 0;       // 10 kHz
    uint32_t OutSymbolRate = 0; // ksymbol/s
    uint8_t NitInsert = 0;      // 1 enable, 0 disable
    uint8_t FreqReverse = 0;    // spectrum inversion, 1 yes
    uint8_t RfAtt = 0;          // 0.1 dB
    uint8_t QamMode = 0;        // 0 16 QAM .. 4 256 QAM
    uint8_t EncodeMode = 0;     // 0 Annex A, 1 Annex B
    uint8_t CenterFreqMode = 0; // IF: 0 36 MHz, 1 36.15 MHz
    uint8_t LnbPolarisation = 0;// 0 13 V, 1 18 V
    uint8_t Tone22k = 0;        // 0 off, 1 on
    uint8_t LockFlags = 0;      // read only: bit 0 ASI 1, bit 1 ASI 2, bit 2 tuner, bit 3 ASI 3
    uint8_t PassThrough = 0;    // In Qam only: pass-through source; the tuner variant keeps it
    uint8_t Reserved30[2] = {};
};

using QpskToTransMuxBytes = std::array<uint8_t, kQpskToTransMuxParamsSize>;
QpskToTransMuxBytes EncodeQpskToTransMuxParams(const QpskToTransMuxParams& params);
// From the first 32 bytes of in; false, and *params untouched, when fewer are given.
bool DecodeQpskToTransMuxParams(std::span<const uint8_t> in, QpskToTransMuxParams* params);

// Lamp of input i (0..3: ASI 1, ASI 2, tuner, ASI 3) from the lock flags.
inline bool QpskToTransMuxInputLocked(const QpskToTransMuxParams& params, int input)
{
    return (params.LockFlags >> input) & 1;
}

// --- lists -------------------------------------------------------------------------------

inline constexpr TNameValue kRemuxQamModes[] = {
    { "16 QAM", 0 }, { "32 QAM", 1 }, { "64 QAM", 2 }, { "128 QAM", 3 }, { "256 QAM", 4 } };
inline constexpr TNameValue kQpskToTransMuxPassThrough[] = {
    { "mux", 0 }, { "ASI1", 1 }, { "ASI2", 2 }, { "Tuner", 3 }, { "ASI3", 4 } };
inline constexpr TNameValue kRemuxCenterFreqModes[] = { { "36 MHz", 0 }, { "36.15 MHz", 1 } };
inline constexpr TNameValue kRemuxEncodeModes[] = { { "Annex A", 0 }, { "Annex B", 1 } };
inline constexpr TNameValue kRemuxFreqReverse[] = { { "Yes", 1 }, { "No", 0 } };
inline constexpr TNameValue kRemux22KHz[] = { { "OFF", 0 }, { "ON", 1 } };
inline constexpr TNameValue kRemuxNitInsert[] = { { "Enable", 1 }, { "Disable", 0 } };
inline constexpr TNameValue kRemuxLnbPolarisation[] = { { "Vertical (13V)", 0 }, { "Horizontal (18V)", 1 } };

// --- units and limits, in what the operator reads ----------------------------------------

constexpr TUnitScale kRemuxFreqScale { 100 };        // 10 kHz in the record, MHz shown
constexpr TUnitScale kRemuxSymbolRateScale { 1000 }; // ksymbol/s, Msymbol/s shown
constexpr TUnitScale kRemuxRfAttScale { 10 };        // 0.1 dB, dB shown

constexpr double kRemuxTunerSymbolRateMin = 1;
constexpr double kRemuxTunerSymbolRateMax = 45;
constexpr double kRemuxTunerSymbolRateStep = 0.001;
constexpr double kRemuxFreqMin = 48;
constexpr double kRemuxFreqMax = 870;
constexpr double kRemuxFreqStep = 0.25;
constexpr double kRemuxSymbolRateMin = 0;
constexpr double kRemuxSymbolRateMax = 6.952;
constexpr double kRemuxSymbolRateStep = 0.001;
constexpr double kRemuxRfMin = 0;
constexpr double kRemuxRfMax = 16;
constexpr double kRemuxRfStep = 0.5;
// |satellite - LNB| in MHz that the tuner can take.
constexpr int kRemuxLnbDifferenceMin = 950;
constexpr int kRemuxLnbDifferenceMax = 2150;

#pragma once
// The DS3 QAM modulator (requests with type byte 0x58, tree type code 23): a QAM output fed
// by a DS3 input and an ASI input through a program multiplexer. Its exchanges and program
// data are the remultiplexer's (RemuxRecord.h, kDs3QamKind); the QAM lists and limits are
// those of the QPSK-to-TS multiplexer (QpskToTransMuxRecord.h).
//
// Its configuration file, "MODX" (little-endian):
//   0        4          "MODX"
//   4        4          0 (not read back)
//   8        16         the parameter record
//   24       2 x 60932  the output program tables of channels 1 and 2, as held in memory
//   121888   4 + L1     PID pass of input channel 1: L1, then L1 / 4 entries {old, new}
//                       (big-endian PIDs, at most 64 entries)
//   then     4 + L2     the same for input channel 2
#include "Remux/RemuxRecord.h"
#include "z/namevalue.h"
#include "z/pidpass.h"
#include "z/program.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <memory>
#include <span>

constexpr int kDs3QamType = 0x58;
// The tree's type code of the device; the page's requests carry kDs3QamType.
constexpr int kDs3QamTypeCode = 23;
constexpr int kDs3QamParamsSize = 16;
inline constexpr RemuxKind kDs3QamKind { 0x58, 2, 2, 2, kDs3QamParamsSize };

struct Ds3QamParams {
    uint32_t OutFreq = 0;        // 10 kHz
    uint32_t OutSymbolRate = 0;  // ksymbol/s
    uint8_t FreqReverse = 0;     // spectrum inversion, 1 yes
    uint8_t RfAtt = 0;           // 0.1 dB
    uint8_t QamMode = 0;         // 0 16 QAM .. 4 256 QAM
    uint8_t EncodeMode = 0;      // 0 Annex A, 1 Annex B
    uint8_t CenterFreqMode = 0;  // IF: 0 36 MHz, 1 36.15 MHz
    uint8_t LockFlags = 0;       // read only: bits 0 to 3 for the four lamps
    uint8_t Ds3Protocol = 0;     // 0 DS3-1 .. 9 DS3-10
    uint8_t Reserved15 = 0;
};

using Ds3QamBytes = std::array<uint8_t, kDs3QamParamsSize>;
Ds3QamBytes EncodeDs3QamParams(const Ds3QamParams& params);
// From the first 16 bytes of in; false, and *params untouched, when fewer are given.
bool DecodeDs3QamParams(std::span<const uint8_t> in, Ds3QamParams* params);

inline constexpr TNameValue kDs3Protocols[] = { { "DS3-1", 0 }, { "DS3-2", 1 }, { "DS3-3", 2 }, { "DS3-4", 3 },
                                                { "DS3-5", 4 }, { "DS3-6", 5 }, { "DS3-7", 6 }, { "DS3-8", 7 },
                                                { "DS3-9", 8 }, { "DS3-10", 9 } };
// Input channels as the PID pass list names them.
inline constexpr TNameValue kDs3PidPassInputs[] = { { "ASI", 1 }, { "DS3", 2 } };
constexpr uint16_t kDs3MaxPid = 0x1FFF;

// --- the MODX file ------------------------------------------------------------------------

inline constexpr uint8_t kModxSignature[4] = { 'M', 'O', 'D', 'X' };
constexpr int kModxChannels = 2;
constexpr int kModxRecordOffset = 8;
constexpr int kModxTablesOffset = 24;
constexpr int kModxPidPassOffset = kModxTablesOffset + kModxChannels * int(kPrgTableSize);
static_assert(kModxPidPassOffset == 121888);
// The longest file: both PID pass sections full.
constexpr int kModxMaxFileSize = kModxPidPassOffset + kModxChannels * (4 + 4 * kMaxPidPassEntries);

struct ModxConfig {
    Ds3QamParams Params;
    // The output lists of channels 1 and 2, each program with its selected byte.
    std::array<PrgTable, kModxChannels> Tables {};
    std::array<PidPassTable, kModxChannels> PidPass {};
};

enum class ModxStatus { Ok, WrongSignature, Damaged };

// The whole file; empty when a table or PID pass count is out of range.
QByteArray EncodeModxFile(const ModxConfig& config);
// The file checked whole before anything is taken: signature, every size, every count,
// each program filed under its own channel and index, both PID pass sections present and
// whole, nothing after them. *config changes only for Ok.
ModxStatus DecodeModxFile(std::span<const uint8_t> file, ModxConfig* config);
// The selection table the load writes: row ch - 1, byte j := the selected byte of program
// j of channel ch's table.
std::array<uint8_t, kModxChannels * kRemuxSelectionRowSize> ModxSelection(const ModxConfig& config);

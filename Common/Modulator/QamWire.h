#pragma once
// The QAM modulator of tree type 3 (command group 0x44): its 22-byte parameter record, the
// local parameter file, the output rate, the PID list and filter and the cable NIT. Plain
// bytes and exchanges only; the QAM tab shows what travels.
//
// Every exchange goes to the device's address on the port of the device selected in the
// tree. A reply counts only when it repeats the command's head:
//
//   47 44 03                     -> 47 44 03 + the rest of QamParams     300 ms
//   QamParams (47 44 04 ...)     -> 47 44 04 (3 bytes)                   100 ms (file: 500)
//   47 96                        -> 47 96, w (16 bits little-endian)     200 ms
//   47 44 01                     -> 47 44 01 ...  (original SI)          500 ms
//   47 44 05                     -> 47 44 05, one byte per PID 0..8191   3000 ms
//   47 44 06 + 8192-byte map     -> 47 44 ...                            5000 ms
//   47 04 + NIT packets + 7 zero -> 47 04 ...                            9000 ms
#include "z/namevalue.h"
#include "z/requests.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

constexpr uint8_t kQamGroup = 0x44;
constexpr uint8_t kQamReadCmd = 0x03;
constexpr uint8_t kQamWriteCmd = 0x04;

constexpr int kQamReadTimeoutMs = 300;
constexpr int kQamWriteTimeoutMs = 100;
constexpr int kQamLoadTimeoutMs = 500;
constexpr int kQamStatusTimeoutMs = 200;
constexpr int kQamOriginalSiTimeoutMs = 500;
constexpr int kQamPidListTimeoutMs = 3000;
constexpr int kQamPidFilterTimeoutMs = 5000;
constexpr int kQamNitTimeoutMs = 9000;

// --- parameters ---------------------------------------------------------------------------

// The record as it travels, little-endian; bytes 0 and 1 are always 47 44.
struct QamParams {
    uint8_t Command = kQamWriteCmd;  // 03 in a read reply, 04 in a write
    uint32_t Frequency = 0;          // MHz x 100
    uint32_t SymbolRate = 0;         // Msym/s x 1000
    uint8_t LoopOut = 0;             // item index: 0 "DS3--->ASI", 1 "ASI--->ASI"
    uint8_t NitInsert = 0;           // 1 on
    uint8_t Inversion = 0;           // spectrum inversion, 1 inverted
    uint8_t Input = 0;               // item index: 0 "ASI", 1..10 "DS3-1".."DS3-10"
    uint8_t RfAttenuation = 0;       // dB x 10
    uint8_t QamMode = 0;             // item index: 0 16QAM .. 4 256QAM
    uint8_t EncodeMode = 0;          // item index: 0 Annex A, 1 Annex B
    uint8_t Spare = 0;               // no control owns it: goes back as read
    uint8_t PatInsert = 0;
    uint8_t PmtInsert = 0;
    uint8_t SdtInsert = 0;
    friend bool operator==(const QamParams&, const QamParams&) = default;
};
constexpr std::size_t kQamParamsSize = 22;
using QamParamsBytes = std::array<uint8_t, kQamParamsSize>;

constexpr double kQamFrequencyScale = 100;    // units per MHz
constexpr double kQamSymbolRateScale = 1000;  // units per Msym/s
constexpr double kQamRfScale = 10;            // units per dB

// The lists carry their item index on the wire.
inline constexpr TNameValue kQamModeItems[] = {
    { "16QAM", 0 }, { "32QAM", 1 }, { "64QAM", 2 }, { "128QAM", 3 }, { "256QAM", 4 },
};
inline constexpr TNameValue kQamInputItems[] = {
    { "ASI", 0 },   { "DS3-1", 1 }, { "DS3-2", 2 }, { "DS3-3", 3 }, { "DS3-4", 4 },   { "DS3-5", 5 },
    { "DS3-6", 6 }, { "DS3-7", 7 }, { "DS3-8", 8 }, { "DS3-9", 9 }, { "DS3-10", 10 },
};
inline constexpr TNameValue kQamLoopOutItems[] = { { "DS3--->ASI", 0 }, { "ASI--->ASI", 1 } };
inline constexpr TNameValue kQamEncodeModeItems[] = { { "Annex A", 0 }, { "Annex B", 1 } };

QamParamsBytes EncodeQamParams(const QamParams& params);
// The first 22 bytes of a reply that begins 47 44 03; false, and *params untouched, when
// the reply is shorter or begins otherwise.
bool DecodeQamReadReply(std::span<const uint8_t> reply, QamParams* params);

ExchangeResult QamReadParams(const SelectedPeer& peer, QamParams* params, int timeoutMs = kQamReadTimeoutMs);
// The record with the write command; the device must answer 47 44 04.
ExchangeResult QamWriteParams(const SelectedPeer& peer, QamParams params, int timeoutMs = kQamWriteTimeoutMs);

// --- the local parameter file ---------------------------------------------------------------

// Tag 0x51414D03 little-endian (03 4D 41 51), then the write command as sent.
constexpr uint32_t kQamConfigTag = 0x51414D03;
constexpr std::size_t kQamConfigFileSize = 4 + kQamParamsSize;
std::array<uint8_t, kQamConfigFileSize> EncodeQamConfigFile(const QamParams& params);
// Exactly 26 bytes: the tag, then a record that begins 47 44 04. False, and *params
// untouched, for anything else: such a file sends nothing.
bool DecodeQamConfigFile(std::span<const uint8_t> file, QamParams* params);

// --- output rate ------------------------------------------------------------------------------

constexpr uint8_t kQamStatusCmd[] = { 0x47, 0x96 };
// The rate in Mbit/s of a reply that repeats 47 96 and holds w (bytes 2-3, little-endian):
// t = (w x 1504) >> 10, r = (t x 125) >> 7, rate = r / 1000. False for any other reply.
bool DecodeQamStatus(std::span<const uint8_t> reply, double* mbps);
ExchangeResult QamReadStatus(const SelectedPeer& peer, double* mbps, int timeoutMs = kQamStatusTimeoutMs);

// --- commands without data --------------------------------------------------------------------

// The device reads the SI of its input again (47 44 01); it must answer with the command.
ExchangeResult QamGetOriginalSi(const SelectedPeer& peer, int timeoutMs = kQamOriginalSiTimeoutMs);

// --- PID list and filter ---------------------------------------------------------------------

constexpr int kQamPidCount = 8192;
constexpr uint16_t kQamNullPid = 0x1FFF;
// The device's filter takes at most this many PIDs.
constexpr int kQamPidFilterMax = 200;
// The PIDs marked 1 in a reply that repeats 47 44 05, ascending; the map is read as far
// as the reply goes (PIDs past its end do not pass). False for any other reply.
bool DecodeQamPidList(std::span<const uint8_t> reply, std::vector<uint16_t>* pids);
ExchangeResult QamReadPidList(const SelectedPeer& peer, std::vector<uint16_t>* pids,
                              int timeoutMs = kQamPidListTimeoutMs);
// 47 44 06 and the map in which exactly the given PIDs are 1 (8195 bytes). Nothing (an
// empty vector) for more than 200 PIDs or a PID above 8191.
std::vector<uint8_t> EncodeQamPidFilter(std::span<const uint16_t> pids);
// The device must answer 47 44. NotSent when the command cannot be built.
ExchangeResult QamWritePidFilter(const SelectedPeer& peer, std::span<const uint16_t> pids,
                                 int timeoutMs = kQamPidFilterTimeoutMs);

// --- cable NIT ------------------------------------------------------------------------------

// 47 04, the packets, seven zero bytes; the device must answer 47 04. NotSent when the
// packets are not whole 188-byte packets or more than ten of them.
ExchangeResult QamSendNit(const SelectedPeer& peer, std::span<const uint8_t> packets, int timeoutMs = kQamNitTimeoutMs);

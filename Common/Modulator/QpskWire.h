#pragma once
// The QPSK modulator of tree type 4 (command group 0x49): its 17-byte parameter record,
// the RF attenuation codes, the output rate, and the NIT and PID filter, which travel in
// the encoder-multiplexer's commands. Plain bytes and exchanges only; the QPSK tab shows
// what travels.
//
// Every exchange goes to the device's address on the port of the device selected in the
// tree. A reply counts only when it repeats the command's head:
//
//   47 49 03                     -> 47 49 03 + the rest of QpskParams    500 ms
//   QpskParams (47 49 04 ...)    -> 47 49 04 ...                         500 ms
//   47 96                        -> 47 96, count (24 bits big-endian)    1000 ms
//   47 04 + NIT packets + 7 zero -> 47 04 ...                            500 ms
//   47 48 11 00                  -> 47 48 11 00 + PID filter block       1000 ms
//   47 48 11 01 + block, zeros   -> 47 48 11 01 ...  (1024 bytes)        1000 ms
#include "z/namevalue.h"
#include "z/requests.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

constexpr uint8_t kQpskGroup = 0x49;
constexpr uint8_t kQpskReadCmd = 0x03;
constexpr uint8_t kQpskWriteCmd = 0x04;

constexpr int kQpskParamsTimeoutMs = 500;
constexpr int kQpskStatusTimeoutMs = 1000;

// The record as it travels, little-endian; bytes 0 and 1 are always 47 49.
struct QpskParams {
    uint8_t Command = kQpskWriteCmd;  // 03 in a read reply, 04 in a write
    uint32_t Frequency = 0;           // MHz x 100
    uint32_t SymbolRate = 0;          // Msym/s x 1000
    uint8_t Reserved11 = 0;           // 0 in a write
    uint8_t NitInsert = 0;            // 1 on
    uint8_t Fec = 0;                  // item index of kQpskFecItems
    uint8_t Reserved14 = 0;           // 0 in a write
    uint8_t RfAttenuation = 0;        // code of kQpskRfAttenuation: dB x 10
    uint8_t RollOff = 0;              // item index of kQpskRollOffItems
    friend bool operator==(const QpskParams&, const QpskParams&) = default;
};
constexpr std::size_t kQpskParamsSize = 17;
using QpskParamsBytes = std::array<uint8_t, kQpskParamsSize>;

constexpr double kQpskFrequencyScale = 100;    // units per MHz
constexpr double kQpskSymbolRateScale = 1000;  // units per Msym/s

// The lists carry their item index on the wire.
inline constexpr TNameValue kQpskFecItems[] = {
    { "1/2", 0 }, { "2/3", 1 }, { "3/4", 2 }, { "5/6", 3 }, { "7/8", 4 },
};
inline constexpr TNameValue kQpskRollOffItems[] = {
    { "0.20", 0 }, { "0.25", 1 }, { "0.35", 2 }, { "", 3 },
};
inline constexpr TNameValue kQpskRfAttenuation[] = {
    { "0.0", 0 },    { "1.0", 10 },   { "2.0", 20 },   { "3.0", 30 },   { "4.0", 40 },   { "5.0", 50 },
    { "6.0", 60 },   { "7.0", 70 },   { "8.0", 80 },   { "9.0", 90 },   { "10.0", 100 }, { "11.0", 110 },
    { "12.0", 120 }, { "13.0", 130 }, { "14.0", 140 }, { "15.0", 150 }, { "16.0", 160 }, { "17.0", 170 },
    { "18.0", 180 }, { "19.0", 190 }, { "20.0", 200 },
};

QpskParamsBytes EncodeQpskParams(const QpskParams& params);
// The first 17 bytes of a reply that begins 47 49 03; false, and *params untouched, when
// the reply is shorter or begins otherwise.
bool DecodeQpskReadReply(std::span<const uint8_t> reply, QpskParams* params);

ExchangeResult QpskReadParams(const SelectedPeer& peer, QpskParams* params, int timeoutMs = kQpskParamsTimeoutMs);
// The record with the write command; the device must answer 47 49 04.
ExchangeResult QpskWriteParams(const SelectedPeer& peer, QpskParams params, int timeoutMs = kQpskParamsTimeoutMs);

// --- output rate ------------------------------------------------------------------------------

constexpr uint8_t kQpskStatusCmd[] = { 0x47, 0x96 };
// The rate in Mbit/s of a reply that repeats 47 96 and holds the count c (bytes 2-4,
// big-endian): v = (c x 8) >> 10 in 32 bits, rate = v / 1000. False for any other reply.
bool DecodeQpskStatus(std::span<const uint8_t> reply, double* mbps);
ExchangeResult QpskReadStatus(const SelectedPeer& peer, double* mbps, int timeoutMs = kQpskStatusTimeoutMs);

// --- NIT and PID filter ------------------------------------------------------------------------

// 47 04, the packets, seven zero bytes; the device must answer 47 04.
ExchangeResult QpskSendNit(const SelectedPeer& peer, std::span<const uint8_t> packets);
// The PID filter block behind the 4-byte echo of 47 48 11 00.
ExchangeResult QpskReadPidFilter(const SelectedPeer& peer, std::vector<uint8_t>* block);
// 47 48 11 01 and the block in a 1024-byte datagram; the device must answer with that head.
ExchangeResult QpskWritePidFilter(const SelectedPeer& peer, std::span<const uint8_t> block);

#pragma once
// The DS3 network adaptor's status and mode datagrams, and the texts its tab shows for them.
#include "z/requests.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr uint8_t kDs3StatusCmd[] = { 0x47, 0x41, 0x01 };
inline constexpr uint8_t kDs3ModeSetCmd[] = { 0x47, 0x41, 0x02 };
constexpr std::size_t kDs3StatusSize = 11;
constexpr int kDs3ModeCount = 10;  // "DS3--->1" .. "DS3--->10"
constexpr int kDs3StatusTimeoutMs = 300;
constexpr int kDs3ModeSetTimeoutMs = 500;

// The status reply: the status command repeated, then the two mode indices, the two lock bytes (1 locked) and two packet counts.
struct Ds3Status {
    uint8_t Header[3] {};
    uint8_t Ds3ToAsiMode = 0;
    uint8_t AsiToDs3Mode = 0;
    uint8_t Ds3ToAsiLock = 0;
    uint8_t AsiToDs3Lock = 0;
    int16_t Ds3ToAsiCount = 0;  // packets, little-endian, signed
    int16_t AsiToDs3Count = 0;
};

// The two mode indices as the status reports them and the mode command writes them.
struct Ds3Modes {
    uint8_t Ds3ToAsi = 0;
    uint8_t AsiToDs3 = 0;
};

// From the first kDs3StatusSize bytes; false, and *status untouched, when fewer came.
bool DecodeDs3Status(std::span<const uint8_t> in, Ds3Status* status);

// "Lock" for 1, "Un Lock" otherwise.
QString Ds3LockText(uint8_t lock);
// The rate of a packet count in kbit/s: (count * 1504) >> 10, then * 125 / 128 rounded
// toward zero.
int Ds3RateKbps(int16_t count);
// The rate in Mbit/s with at most three decimals and no digit before the point when there
// is none ("1.433", ".429", "-1.434"), "0.0" for no rate.
QString Ds3RateText(int16_t count);

// The status read: the reply must repeat the status command and carry the whole record.
ExchangeResult Ds3ReadStatus(const Peer& peer, Ds3Status* status, int timeoutMs = kDs3StatusTimeoutMs);
// Sets both modes; the reply must repeat the mode command (47 41 02).
ExchangeResult Ds3SetModes(const Peer& peer, uint8_t ds3ToAsi, uint8_t asiToDs3,
                           int timeoutMs = kDs3ModeSetTimeoutMs);

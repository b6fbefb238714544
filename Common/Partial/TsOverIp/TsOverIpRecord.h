#pragma once
// Records and exchanges of the TS-over-IP gateway (device group 0x49): the stream
// parameters, the bit rates, the encryption switch and the gateway's access password.
// Every request goes to the selected device's port; replies repeat the 3-byte head.
#include "z/requests.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

constexpr int kTsOverIpType = 14;          // the page's type code
constexpr uint8_t kTsOverIpGroup = 0x49;
constexpr int kTsOverIpParamsSize = 8;
constexpr int kTsOverIpPasswordField = 255;
constexpr int kTsOverIpHead = 3;

// The stream parameters, from byte 3 of the read reply and of the write request.
struct TsOverIpParams {
    uint8_t DestIp[4] {};     // first octet first
    uint16_t DestPort = 0;    // little-endian on the wire
    uint8_t Direction = 0;    // 1 ASI2IP, 2 IP2ASI, 3 both
    uint8_t Protocol = 0;     // 1 RTP, 2 UDP
};
using TsOverIpBytes = std::array<uint8_t, kTsOverIpParamsSize>;
TsOverIpBytes EncodeTsOverIpParams(const TsOverIpParams& params);
bool DecodeTsOverIpParams(std::span<const uint8_t> in, TsOverIpParams* params);

// The two rates of the rate reply (32-bit big-endian from byte 3 and byte 7), in Mbit/s
// (the reply's value / 1000, truncated).
struct TsOverIpRates {
    uint32_t Ip2Asi = 0;
    uint32_t Asi2Ip = 0;
};
// The whole reply: the echoed head and both rates. False, *rates untouched, otherwise.
bool DecodeTsOverIpRates(std::span<const uint8_t> reply, TsOverIpRates* rates);

// 47 49 03: the reply must echo it and hold the whole record.
ExchangeResult ReadTsOverIpParams(const SelectedPeer& peer, TsOverIpParams* params);
// 47 49 04 + record; the reply must echo 47 49 04.
ExchangeResult WriteTsOverIpParams(const SelectedPeer& peer, const TsOverIpParams& params);
// 47 49 05, 500 ms; the reply must echo it and hold both rates.
ExchangeResult ReadTsOverIpRates(const SelectedPeer& peer, TsOverIpRates* rates);
// 47 49 13, 300 ms; the reply must echo it, its byte 3 not 0: on.
ExchangeResult ReadTsOverIpEncrypt(const SelectedPeer& peer, bool* on);
// 47 49 14 f, 300 ms; the reply must echo 47 49 14.
ExchangeResult WriteTsOverIpEncrypt(const SelectedPeer& peer, bool on);
// 47 49 15, 300 ms; the reply must echo it. The text from byte 3 up to its first zero
// (or the reply's end, at most the field's 255 bytes), as its bytes.
ExchangeResult ReadTsOverIpPassword(const SelectedPeer& peer, std::string* password);
// 47 49 16 + the 255-byte field (the password's bytes, the rest zero): 258 bytes, 300 ms;
// the reply must echo 47 49 16. NotSent for a password longer than the field.
ExchangeResult WriteTsOverIpPassword(const SelectedPeer& peer, const std::string& password);
// 47 0F, 500 ms: true when the reply echoes 47 0F and its byte 2 is 0x49.
bool ProbeTsOverIp(const Peer& peer);

#pragma once
// The IP gateway multiplexer (type 0x69): what its page sends besides the gateway
// exchanges of IpGateway/ (IP inputs, service address, program lists, select flags,
// rates). Every exchange goes to the page's own device.
//
//   remote parameters  47 69 0C          -> bytes 3..18: D69RemoteParams    200 ms
//                      47 69 0D + 16     -> must begin 47 69 0D             200 ms
//   PID mapping        47 69 07          -> byte 3: 1 re-map                200 ms
//                      47 69 08 v        -> must begin 47 69 08             200 ms
//   transparent table  47 69 10 ch       -> echo, count, count x 5 bytes    1000 ms
//                      47 69 09 ch k + 5k -> must begin 47 69 09 ch k       3000 ms
//   NIT                47 69 0E n + 188n -> must begin 47 69 0E             500 ms
#include "z/pidpass.h"
#include "z/requests.h"
#include "z/scale.h"

#include <array>
#include <cstdint>
#include <span>

constexpr uint8_t kD69Type = 0x69;
constexpr int kD69TypeCode = 105;
// Input channels with a transparent table: IP 1 to 12 and ASI 1.
constexpr int kD69PidPassChannels = 13;

struct D69RemoteParams {
    uint32_t BitRate = 0;  // kbit/s; shown in Mbit/s (kD69BitRateScale)
    uint32_t TsId = 0;
    uint32_t Sdt = 0;      // 0 off, otherwise on (the page writes 1)
    uint32_t Nit = 0;      // 0 off, otherwise on (the page writes 1)
};
constexpr int kD69RemoteParamsSize = 16;
using D69RemoteBytes = std::array<uint8_t, kD69RemoteParamsSize>;
inline constexpr TUnitScale kD69BitRateScale { 1000 };

D69RemoteBytes EncodeD69RemoteParams(const D69RemoteParams& params);
// From the first 16 bytes; false, and *params untouched, when fewer are given.
bool DecodeD69RemoteParams(std::span<const uint8_t> in, D69RemoteParams* params);

// The reply to 47 69 10 ch: it must echo the request; then the count (at most 64) and the
// 5-byte entries it counts. False, and *table untouched, otherwise.
bool DecodeD69PidPassReply(std::span<const uint8_t> reply, uint8_t channel, PidPassTable* table);
// 47 69 09 ch k and the k 5-byte entries; empty when the table's count is out of range.
std::vector<uint8_t> D69PidPassRequest(uint8_t channel, const PidPassTable& table);

ExchangeResult D69ReadRemoteParams(const Peer& peer, D69RemoteParams* params);
ExchangeResult D69WriteRemoteParams(const Peer& peer, const D69RemoteParams& params);
ExchangeResult D69ReadPidMapping(const Peer& peer, bool* remap);
ExchangeResult D69WritePidMapping(const Peer& peer, bool remap);
ExchangeResult D69ReadPidPass(const Peer& peer, uint8_t channel, PidPassTable* table);
ExchangeResult D69WritePidPass(const Peer& peer, uint8_t channel, const PidPassTable& table);
// packets: whole 188-byte transport packets, at most 255 of them; anything else is NotSent.
ExchangeResult D69SendNit(const Peer& peer, std::span<const uint8_t> packets);

#pragma once
// The IP gateway transmitter (type 0x72): twelve IP outputs (destination, UDP port,
// enable), its own service address and the rates of its outputs. Every exchange goes to
// the page's own device and waits 1000 ms. Addresses travel as little-endian 32 bits with
// the first octet in the most significant byte (192.168.1.2 is 02 01 A8 C0).
//
//   service address  47 72 0A           -> bytes 3..6 address, 7..10 mask
//                    47 72 0B + 8       -> must begin 47 72 0B
//   output ch        47 72 01 ch        -> echo, address (LE32), port (LE16)
//                    47 72 02 ch + 8    -> must begin 47 72 02 ch
//   enables          47 72 0C           -> echo, 12 bytes (1 on)
//                    47 72 0D + 12      -> must begin 47 72 0D
//   rates            47 72 10           -> echo + 13 x LE32 (outputs 1..12, total)
#include "z/requests.h"

#include <array>
#include <cstdint>
#include <span>

constexpr uint8_t kD72Type = 0x72;
constexpr int kD72TypeCode = 114;
constexpr int kD72Outputs = 12;
constexpr int kD72TimeoutMs = 1000;

struct D72OutputRecord {
    uint32_t Address = 0; // first octet in the most significant byte
    uint16_t Port = 0;
    uint8_t Enable = 0;   // 1 on, 0 off
    uint8_t Pad = 0;
    friend bool operator==(const D72OutputRecord&, const D72OutputRecord&) = default;
};
using D72Outputs = std::array<D72OutputRecord, kD72Outputs>;

// The destination of output ch: address and port as they travel (6 bytes).
constexpr int kD72DestinationSize = 6;
using D72DestinationBytes = std::array<uint8_t, kD72DestinationSize>;
D72DestinationBytes EncodeD72Destination(const D72OutputRecord& record);
// Address and port from the first 6 bytes; false, and *record untouched, when fewer.
bool DecodeD72Destination(std::span<const uint8_t> in, D72OutputRecord* record);

// The enables of outputs 1 to 12 (1 on, 0 off) as they travel.
using D72EnableBytes = std::array<uint8_t, kD72Outputs>;
D72EnableBytes EncodeD72Enables(const D72Outputs& outputs);
// Output n is on exactly when byte n - 1 is 1; false, and *outputs untouched, when fewer
// than 12 bytes.
bool DecodeD72Enables(std::span<const uint8_t> in, D72Outputs* outputs);

// A reply that does not carry the whole field leaves the record as it was.
ExchangeResult D72ReadOutput(const Peer& peer, int output, D72OutputRecord* record);
ExchangeResult D72WriteOutput(const Peer& peer, int output, const D72OutputRecord& record);
ExchangeResult D72ReadEnables(const Peer& peer, D72Outputs* outputs);
ExchangeResult D72WriteEnables(const Peer& peer, const D72Outputs& outputs);

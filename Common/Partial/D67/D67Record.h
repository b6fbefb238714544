#pragma once
// The IP gateway receiver (type 0x67): besides the gateway exchanges of IpGateway/ (IP
// inputs with their IGMP versions, service address, input program lists, rates) the page
// reads one block whose meaning the page does not know and shows nothing of:
//
//   47 67 07  -> echo + 60 bytes   1000 ms
#include "Gateway/IpGatewayRecord.h"

#include <array>
#include <cstdint>

constexpr uint8_t kD67Type = 0x67;
constexpr int kD67TypeCode = 103;
constexpr int kD67BlockSize = 60;
using D67Block = std::array<uint8_t, kD67BlockSize>;

// The block changes only when all 60 bytes came behind the echo.
ExchangeResult D67ReadBlock(const Peer& peer, D67Block* block);

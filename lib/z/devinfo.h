#pragma once
// Device-information query (47 0F) and the type probes. Every exchange goes to the peer
// it is given; none reads the tree, so each may run on a worker or the status thread.
#include "z/bytes.h"
#include "z/requests.h"

#include <cstdint>
#include <optional>
#include <span>

constexpr int kDevInfoAnswerSize = 24;

// The 24 bytes behind the echoed 47 0F, little-endian fields.
struct DevInfoAnswer {
    uint8_t raw[kDevInfoAnswerSize] {};
    uint16_t Type() const { return GetLe16(raw + 4); }
    uint16_t SubType() const { return GetLe16(raw + 6); }
    uint32_t PrgListFormat() const { return GetLe32(raw + 8); }
};

// Decoders of the replies, apart from the exchanges below.
// The answer of a reply that begins with 47 0F and holds the whole answer; false (out left
// as it is) otherwise.
bool DecodeDevInfoReply(std::span<const uint8_t> reply, DevInfoAnswer& out);
// The type field of a reply that echoes 47 0F and reaches it; false (type left as it is)
// otherwise.
bool DecodeDevTypeReply(std::span<const uint8_t> reply, uint16_t& type);
// The variant of a device of storedType that the reply to the probe of ProbeDevVariant
// names (nullopt: nothing came).
int DevVariantOfReply(int storedType, std::optional<std::span<const uint8_t>> reply);

// 47 0F, 200 ms; out is zeroed first. Sent (the reply's length) when the reply begins with
// 47 0F and holds the whole answer, which goes to out; WrongEcho or ShortReply (out stays
// zero) when it does not; NoReply.
ExchangeResult QueryDevInfo(const Peer& peer, DevInfoAnswer& out);
// The type and the board word of the answer; 0 when no whole answer came.
int QueryDevType(const Peer& peer);
int QueryDevInfoWord3(const Peer& peer);
// 47 0F outside the datagram trace (the status thread's probe), 300 ms. type = 0xFFFF
// first; Sent when the reply echoes 47 0F and reaches the type field, which goes to type.
ExchangeResult QueryDevTypeOf(const Peer& peer, uint16_t& type);

// Refines the stored type of the device kinds that share a tree code (2/12, 18/81/83);
// any other type is returned as it is and nothing is sent.
int ProbeDevVariant(const Peer& peer, int storedType);
// Whether ProbeDevVariant asks a device of storedType anything.
bool ProbesDevVariant(int storedType);

#pragma once
// Runs of datagrams: one request (47 group command) answered by a counted run of datagrams
// on a socket of the request's own, their data joined in arrival order. The scramblers read
// their program lists, parse results and access-criteria tables this way.
//
// Each datagram of a run: a 5-byte header whose last byte is the datagram's index, the
// run's datagram count (byte 5), data from byte 6 on.
#include "z/requests.h"

#include <cstdint>
#include <vector>

constexpr int kPacketRunDatagramSize = 1006;
constexpr int kPacketRunHeaderSize = 6;
constexpr int kPacketRunTimeoutMs = 500;   // per datagram, unless the rule says otherwise

enum class PacketRunResult {
    Failed,    // nothing sent or nothing came, a datagram is missing (when missing ones
               // fail the read), or a later datagram carries no data (when missing ones
               // are skipped)
    Refused,   // a reply that does not hold together: a first datagram too short for its
               // count, a table whose count is 0 in front of data, a count or size
               // out of bounds
    Empty,     // the device has nothing: count 0, or a header-only first datagram
    Partial,   // some later datagrams did not come (only when they are skipped)
    Complete,  // every datagram of the count came
};
struct PacketRunRule {
    int TimeoutMs = kPacketRunTimeoutMs;   // per datagram
    int Capacity = 0;             // data bytes the reply may hold; more is refused
    // false: a missing datagram fails the read. true: it is skipped (and counted), and a
    // header-only datagram ends the read.
    bool SkipMissing = false;
    // true: a datagram whose index (byte 4) is not its place in the run, counting the
    // missing ones, or whose count (byte 5) is not the first one's, refuses the reply.
    bool CheckIndex = false;
};
struct PacketRunRead {
    PacketRunResult Result = PacketRunResult::Failed;
    std::vector<uint8_t> Data;    // empty unless Complete or Partial
    // Nothing came at all (or the request did not leave): the device is silent, so a
    // sequence of reads ends here.
    bool NoReply = false;
};
// Sends 47 group command on a socket of its own (no trace) and collects the reply's data.
PacketRunRead ReadPacketRun(const SelectedPeer& peer, uint8_t group, uint8_t command, const PacketRunRule& rule);

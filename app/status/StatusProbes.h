#pragma once
// The status thread's exchanges: the older device types' own status commands, the E1
// adapter's probe and the alarm poll, with what their replies mean. Each exchange uses a
// socket of its own and takes a reply only from the device asked.
#include "z/requests.h"

#include <cstdint>
#include <span>
#include <vector>

// The status command of an older device type ("direct" probe); null for the types that
// are probed with the device-information command.
struct StatusProbe {
    uint8_t Bytes[3];
    int Length;
};
const StatusProbe* DirectProbeOf(int type);

// Online for a direct probe's reply (empty: nothing came): something came, it does not
// begin FF FF, and a teletext multiplexer (type 12) sent at least 6 bytes.
bool DirectReplyMeansOnline(int type, std::span<const uint8_t> reply);

// The direct probe outside the trace, at most 512 bytes back (a larger datagram counts as
// none). These devices do not repeat their status command: the reply, whatever it begins
// with, empty when nothing (or an empty datagram) came.
std::vector<uint8_t> SendDirectProbe(const Peer& peer, const StatusProbe& probe, int timeoutMs);

// 47 50 04 through the traced request routine; true when at least 4 bytes came back and
// they begin 47 50 04. Sent to the probed adapter's own port.
bool ProbeE1Adapter(const Peer& peer, int timeoutMs = 3000);

// The alarm list of a device: 47 95, at most 20 bytes back. Empty unless the reply begins
// with 47 95 and carries the kind and the count.
constexpr int kAlarmReplyMax = 20;
std::vector<uint8_t> QueryDeviceAlarms(const Peer& peer, int timeoutMs);

// An alarm reply: the reporting kind and its codes, read up to the count it gives, up to
// a code 0 and up to the bytes that came.
struct AlarmReply {
    int Kind = -1;  // -1: the reply is too short to name a kind
    std::vector<int> Codes;
};
AlarmReply DecodeAlarmReply(const uint8_t* reply, int length);

// The report list's image for an alarm of a kind.
int AlarmImageOfKind(int kind);

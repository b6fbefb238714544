#pragma once
// The reads of a Local Save that a configuration file keeps for a later load, shared by
// the multiplexer and the teletext multiplexer: each channel's PID table and the device
// block. They run on a worker, with real waits (a device never answers within the 1 ms
// such reads were once given).
#include "Multiplexer/MuxWire.h"
#include "z/requests.h"

#include <array>
#include <functional>
#include <optional>
#include <vector>

struct MuxStoredReads {
    std::array<std::vector<uint8_t>, kMuxChannels> PidSlots;  // count and pairs
    std::vector<uint8_t> Block;                                 // behind the block reply's 4-byte echo
};

// One channel's PID table as the file stores it (the count and its pairs), or nothing when
// the device did not answer or its answer does not hold together.
using MuxPidSlotRead =
    std::function<std::optional<std::vector<uint8_t>>(const Peer& device, int channel, int timeoutMs)>;

// Every channel's PID table through `readSlot`, then the device block (47 43 11 00; at most
// `blockMax` bytes behind its echo). Nothing unless every read came: an empty table stored
// for a device that did not answer would clear the device's table when the file is loaded.
std::optional<MuxStoredReads> ReadMuxStoredTables(const Peer& device, int timeoutMs, int blockMax,
                                                  const MuxPidSlotRead& readSlot);

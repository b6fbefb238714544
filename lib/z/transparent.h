#pragma once
// One entry of a transparent-transmission ("PID pass") list as the editors hold it: pass
// `OldPid` of input channel `InputChannel` to the output, as `NewPid`, on `OutputChannel`.
// Held in host order; the hosts build their own wire tables from it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

struct TransparentTransmitEntry {
    uint8_t InputChannel = 1;
    uint8_t Unused[4] = {};     // nothing reads these
    int32_t OutputChannel = 1;  // below 0: this list offers no output channel
    uint16_t OldPid = 1;
    uint16_t NewPid = 1;
};

// The entry's 13-byte form, the fields in order with nothing between them, numbers
// little-endian; decoding gives false (the entry untouched) when fewer bytes are given.
constexpr std::size_t kTransparentTransmitEntrySize = 13;
std::array<uint8_t, kTransparentTransmitEntrySize> EncodeTransparentTransmitEntry(const TransparentTransmitEntry& entry);
bool DecodeTransparentTransmitEntry(std::span<const uint8_t> in, TransparentTransmitEntry* entry);

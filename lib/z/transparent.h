#pragma once
// One entry of a transparent-transmission ("PID pass") list as the editors hold it: pass
// `OldPid` of input channel `InputChannel` to the output, as `NewPid`, on `OutputChannel`.
// Held in host order; the hosts build their own wire tables from it.
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct TransparentTransmitEntry {
    uint8_t InputChannel = 1;
    uint8_t Unused[4] = {};     // nothing reads these
    int32_t OutputChannel = 1;  // below 0: this list offers no output channel
    uint16_t OldPid = 1;
    uint16_t NewPid = 1;
};
#pragma pack(pop)

static_assert(sizeof(TransparentTransmitEntry) == 13, "TransparentTransmitEntry is 13 bytes");
static_assert(offsetof(TransparentTransmitEntry, OutputChannel) == 5 && offsetof(TransparentTransmitEntry, OldPid) == 9,
              "TransparentTransmitEntry field offsets");

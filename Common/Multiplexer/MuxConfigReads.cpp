/*
 * Runs one blocking exchange after another, channels 1 to 8 first and the device block last, and
 * gives up at the first that fails.
 */
#include "Multiplexer/MuxConfigReads.h"

#include "Multiplexer/MuxConfigFile.h"

std::optional<MuxStoredReads> ReadMuxStoredTables(const Peer& device, int timeoutMs, int blockMax,
                                                  const MuxPidSlotRead& readSlot)
{
    MuxStoredReads out;
    for (int ch = 1; ch <= kMuxChannels; ++ch) {
        auto slot = readSlot(device, ch, timeoutMs);
        if (!slot)
            return std::nullopt;
        out.PidSlots[size_t(ch - 1)] = std::move(*slot);
    }
    std::vector<uint8_t> reply(size_t(blockMax) + sizeof kMuxDeviceBlockRead);
    const ExchangeResult r = Ask(device, kMuxDeviceBlockRead, kMuxDeviceBlockRead, reply, timeoutMs, 0, TraceMode::Off);
    if (!r)
        return std::nullopt;
    // A reply that is only the 4-byte echo is still a success and leaves Block empty.
    if (r.length > int(sizeof kMuxDeviceBlockRead))
        out.Block.assign(reply.begin() + sizeof kMuxDeviceBlockRead, reply.begin() + r.length);
    return out;
}

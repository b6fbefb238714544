/*
 * Builds the three-byte headers of both commands; ReadParams and WriteParams pass their bytes
 * through here.
 */
#include "Terrestrial/TerrestrialRecord.h"

ExchangeResult ReadParamBytes(const Peer& peer, const TParamCommands& commands, std::span<uint8_t> out)
{
    const uint8_t request[] = { 0x47, commands.Type, commands.Get };
    return ReadAfterEcho(peer, request, out, kParamGetTimeoutMs);
}

ExchangeResult WriteParamBytes(const SelectedPeer& peer, const TParamCommands& commands,
                               std::span<const uint8_t> record)
{
    const uint8_t header[] = { 0x47, commands.Type, commands.Set };
    // The record's length is not checked here; WriteParams fixes it through the codec's N.
    return WriteWithEcho(peer, header, record);
}

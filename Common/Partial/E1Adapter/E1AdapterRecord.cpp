/*
 * Converts channel switches and lock states to and from wire bytes and wraps them in echo-checked
 * exchanges. Reads fill a fixed-size buffer and decode it once the exchange has succeeded; writes
 * encode first and send the bytes behind a three-byte header.
 */
#include "Partial/E1Adapter/E1AdapterRecord.h"

#include "z/bytes.h"
#include "z/requests.h"

namespace {
constexpr int kLockBytes = 1 + kE1Channels;
}

bool DecodeE1Switches(std::span<const uint8_t> in, E1Switches* switches)
{
    ByteReader r(in);
    // Decoding into a local and checking the reader once after the loop keeps a short input from
    // half-updating the caller's switches.
    E1Switches read {};
    for (bool& on : read)
        on = r.U8() != 0;
    if (!r.Ok())
        return false;
    *switches = read;
    return true;
}

std::array<uint8_t, kE1Channels> EncodeE1Switches(const E1Switches& switches)
{
    std::array<uint8_t, kE1Channels> bytes {};
    for (std::size_t ch = 0; ch < bytes.size(); ++ch)
        bytes[ch] = switches[ch] ? 1 : 0;
    return bytes;
}

bool DecodeE1LockStatus(std::span<const uint8_t> in, E1LockStatus* status)
{
    ByteReader r(in);
    E1LockStatus read;
    read.Asi = r.U8() != 0;
    for (bool& locked : read.Lines)
        locked = r.U8() != 0;
    if (!r.Ok())
        return false;
    *status = read;
    return true;
}

ExchangeResult E1ReadSwitches(const SelectedPeer& peer, uint8_t readCommand, E1Switches* switches)
{
    const uint8_t request[] = { 0x47, kE1Group, readCommand };
    std::array<uint8_t, kE1Channels> bytes;
    const ExchangeResult result = ReadAfterEcho(peer, request, bytes, kE1TimeoutMs);
    // The buffer is exactly the four bytes the decoder needs, so its return value is not checked.
    if (result)
        DecodeE1Switches(bytes, switches);
    return result;
}

ExchangeResult E1WriteSwitches(const SelectedPeer& peer, uint8_t writeCommand, const E1Switches& switches)
{
    const uint8_t header[] = { 0x47, kE1Group, writeCommand };
    return WriteWithEcho(peer, header, EncodeE1Switches(switches), kE1TimeoutMs);
}

ExchangeResult E1ReadLockStatus(const SelectedPeer& peer, E1LockStatus* status)
{
    std::array<uint8_t, kLockBytes> bytes;
    const ExchangeResult result = ReadAfterEcho(peer, kE1LockRequest, bytes, kE1TimeoutMs);
    if (result)
        DecodeE1LockStatus(bytes, status);
    return result;
}

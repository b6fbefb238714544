/*
 * Turns the modulator's parameter record into its 120 wire bytes and back, and carries out the
 * device exchanges for parameters, PID filters, PSI parse and NIT. One field list drives both
 * encoding and decoding, so the two directions cannot drift apart. The exchanges keep no state
 * between calls; the only shared state is the filter port, which callers look up and put into the
 * peer themselves.
 */
#include "Partial/D88/D88Record.h"

#include "z/bytes.h"

#include <atomic>
#include <vector>

namespace {

constexpr uint8_t kCmdParsePsi = 0x01;
constexpr uint8_t kCmdReadFilter = 0x05;
constexpr uint8_t kCmdWriteFilter = 0x06;
constexpr uint8_t kCmdNit = 0x04;  // behind 47 alone, without the type code
constexpr int kFilterTimeoutMs = 1000;
constexpr int kParseTimeoutMs = 500;
constexpr int kStatusBlockSize = 16;
constexpr int kPacketSize = 188;

std::atomic<int> g_filterPort { kD88FilterPortDefault };

// The record in wire order, for both directions (see FieldU8 in z/bytes.h).
constexpr auto D88Fields = [](auto& c, auto& p) {
    // The order here is the wire layout: the sizes add up to 120 bytes, with Overflow at offset 52
    // and Status at 64. Moving or resizing a field shifts everything after it in both directions.
    FieldLe32(c, p.StartFreq);
    FieldLe32(c, p.Bandwidth);
    FieldLe32(c, p.SymbolRate);
    FieldLe16(c, p.OutAttenuation);
    FieldBytes(c, p.Gain);
    FieldU8(c, p.Constellation);
    FieldU8(c, p.Reserved19);
    FieldU8(c, p.FreqMode);
    FieldBytes(c, p.Reserved21);
    FieldBytes(c, p.Pat);
    FieldBytes(c, p.Pmt);
    FieldBytes(c, p.Sdt);
    FieldBytes(c, p.Nit);
    FieldBytes(c, p.Reserved40);
    FieldBytes(c, p.OutputSwitch);
    FieldBytes(c, p.Reserved48);
    FieldBytes(c, p.Overflow);
    FieldBytes(c, p.Reserved56);
    FieldBytes(c, p.Status);
};

} // namespace

D88Bytes EncodeD88Params(const D88Params& params)
{
    return EncodeRecord<kD88ParamsSize>(params, D88Fields);
}

bool DecodeD88Params(std::span<const uint8_t> in, D88Params* params)
{
    return DecodeRecord(in, kD88ParamsSize, params, D88Fields);
}

uint64_t D88ChannelBitRate(const D88Params& params, int channel)
{
    if (channel < 1 || channel > kD88Channels)
        return 0;
    // Channel 4 starts at byte 48 of the 56, so its cut block still holds the four bytes read
    // here.
    ByteReader r(std::span<const uint8_t>(params.Status).subspan(std::size_t(kStatusBlockSize * (channel - 1))));
    // Widened before the multiplication, since a byte rate from 2^29 up would overflow 32 bits.
    return uint64_t(r.Be32()) * 8;
}

int D88SlotChannel(int freqMode, int slot)
{
    const int empty = (freqMode >= 0 && freqMode < kD88PlanSlots) ? freqMode + 1 : kD88PlanSlots;
    if (slot < 1 || slot > kD88PlanSlots || slot == empty)
        return 0;
    // Slots past the gap hold the channel one lower: mode 1 empties slot 2, so slots 1 to 5 give
    // 1, 0, 2, 3, 4.
    return slot < empty ? slot : slot - 1;
}

int D88FilterPort() { return g_filterPort.load(); }
void SetD88FilterPort(int port) { g_filterPort.store(port); }

ExchangeResult D88ReadParams(const Peer& peer, D88Params* params) { return ReadParams(peer, kD88Codec, params); }

ExchangeResult D88WriteParams(const SelectedPeer& peer, const D88Params& params)
{
    return WriteParams(peer, kD88Codec, params);
}

ExchangeResult D88ReadPidFilter(const Peer& peer, int channel, D88PidBitmap* bitmap)
{
    const uint8_t request[] = { 0x47, uint8_t(kD88Type), kCmdReadFilter, uint8_t(channel) };
    D88PidBitmap read;
    const ExchangeResult result = ReadAfterEcho(peer, request, read, kFilterTimeoutMs);
    if (result)
        *bitmap = read;
    return result;
}

ExchangeResult D88WritePidFilter(const Peer& peer, int channel, const D88PidBitmap& bitmap)
{
    const uint8_t header[] = { 0x47, uint8_t(kD88Type), kCmdWriteFilter, uint8_t(channel) };
    return WriteWithEcho(peer, header, bitmap, kFilterTimeoutMs);
}

ExchangeResult D88ParsePsi(const Peer& peer, int channel)
{
    const uint8_t request[] = { 0x47, uint8_t(kD88Type), kCmdParsePsi, uint8_t(channel - 1) };
    return WriteWithEcho(peer, request, {}, kParseTimeoutMs);
}

ExchangeResult D88SendNit(const Peer& peer, int channel, std::span<const uint8_t> packets, int timeoutMs)
{
    // An empty span passes, and then only the channel and the trailer follow the header.
    if (packets.size() % kPacketSize != 0 || packets.size() > std::size_t(kD88NitMaxPackets * kPacketSize))
        return {};
    const uint8_t header[] = { 0x47, kCmdNit };
    // The channel travels in the payload, not the header, because the reply echoes only 47 04.
    std::vector<uint8_t> payload { uint8_t(channel) };
    payload.insert(payload.end(), packets.begin(), packets.end());
    payload.insert(payload.end(), kD88NitTrailer, 0);
    return WriteWithEcho(peer, header, payload, timeoutMs);
}

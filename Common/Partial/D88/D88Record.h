#pragma once
// The 4-in-1 QAM modulator (type 0x88): its parameter record, the per-channel PID filter
// bitmap and every exchange of its page. No widgets here: the page (D88Frame) shows the
// record, this file says what travels.
//
//   Get     47 88 03                -> 47 88 03 + record (120 bytes)   page's port, 1000 ms
//   Set     47 88 04 + record       -> a datagram beginning 47 88 04   selected port, 3000 ms
//   filter  47 88 05 ch             -> 47 88 05 ch + bitmap (1024)     filter port, 1000 ms
//           47 88 06 ch + bitmap    -> a datagram beginning 47 88 06 ch filter port, 1000 ms
//   parse   47 88 01 ch-1           -> a datagram beginning 47 88 01 ch-1 500 ms
//   NIT     47 04 ch + packets + 7 zero bytes -> a datagram beginning 47 04   selected, 9 s
#include "Terrestrial/TerrestrialRecord.h"
#include "z/namevalue.h"
#include "z/requests.h"
#include "z/scale.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

constexpr int kD88Type = 0x88;
constexpr int kD88ParamsSize = 120;
constexpr int kD88Channels = 4;
constexpr int kD88GetTimeoutMs = 1000;

// Little-endian except the rate words of the status blocks. The status part (overflow
// flags, status blocks) is the device's: Set sends it back as the last Get brought it.
struct D88Params {
    uint32_t StartFreq = 0;     // 0.01 MHz
    uint32_t Bandwidth = 0;     // 1 6 MHz, 0 8 MHz
    uint32_t SymbolRate = 0;    // ksym/s
    uint16_t OutAttenuation = 0;  // 0.1 dB
    uint8_t Gain[kD88Channels] = {};  // attenuation of CH1..CH4 in 0.1 dB
    uint8_t Constellation = 0;  // 0 16QAM .. 4 256QAM
    uint8_t Reserved19 = 0;
    uint8_t FreqMode = 0;       // which of the five plan slots stays empty (0..4)
    uint8_t Reserved21[3] = {};
    uint8_t Pat[kD88Channels] = {};  // table insertion per input port, 1 on
    uint8_t Pmt[kD88Channels] = {};
    uint8_t Sdt[kD88Channels] = {};
    uint8_t Nit[kD88Channels] = {};
    uint8_t Reserved40[4] = {};
    uint8_t OutputSwitch[kD88Channels] = {};  // 1 on
    uint8_t Reserved48[4] = {};
    uint8_t Overflow[kD88Channels] = {};      // status: not 0 = overflow
    uint8_t Reserved56[8] = {};
    uint8_t Status[56] = {};    // four 16-byte status blocks (the last cut to 8 bytes)
};

using D88Bytes = std::array<uint8_t, kD88ParamsSize>;
D88Bytes EncodeD88Params(const D88Params& params);
// From the first kD88ParamsSize bytes; false, and *params untouched, when fewer came.
bool DecodeD88Params(std::span<const uint8_t> in, D88Params* params);
// The effective rate of channel 1..4 in bits per second: the big-endian byte rate at the
// head of its status block, times 8.
uint64_t D88ChannelBitRate(const D88Params& params, int channel);

// Get 47 88 03 and Set 47 88 04 of the shared parameter exchanges (ReadParams/WriteParams).
inline constexpr TParamCodec<D88Params, kD88ParamsSize> kD88Codec { { kD88Type, 0x03, 0x04 }, EncodeD88Params,
                                                                   DecodeD88Params };

// --- lists: text shown, code on the wire ------------------------------------------------

inline constexpr TNameValue kD88Constellations[] = {
    { "16QAM", 0 }, { "32QAM", 1 }, { "64QAM", 2 }, { "128QAM", 3 }, { "256QAM", 4 } };
inline constexpr TNameValue kD88Bandwidths[] = { { "6MHz", 1 }, { "8MHz", 0 } };
inline constexpr TNameValue kD88FreqModes[] = {
    { "MODE 1", 0 }, { "MODE 2", 1 }, { "MODE 3", 2 }, { "MODE 4", 3 }, { "MODE 5", 4 } };
constexpr int kD88Bandwidth8M = 0;
constexpr int kD88Bandwidth6M = 1;
// The gain lists show the attenuation as a negative gain: item k shows -0.5 x k dB and
// carries the code 5 x k (0.1 dB).
constexpr int kD88GainCodeStep = 5;
constexpr int kD88ChannelGainItems = 33;  // 0 .. -16 dB
constexpr int kD88OutAttItems = 64;       // 0 .. -31.5 dB

// --- the channel plan -------------------------------------------------------------------

constexpr int kD88PlanSlots = 5;
// The channel 1..4 in plan slot 1..5 under a frequency mode, 0 for the empty slot (the
// mode's number); a mode the device does not know leaves slot 5 empty.
int D88SlotChannel(int freqMode, int slot);

// --- units ------------------------------------------------------------------------------

constexpr TUnitScale kD88FreqScale { 100 };         // 0.01 MHz in the record, MHz in the edit
constexpr TUnitScale kD88SymbolRateScale { 1000 };  // ksym/s in the record, Msym/s in the edit

// --- PID filter -------------------------------------------------------------------------

constexpr int kD88Pids = 8192;
constexpr int kD88BitmapSize = kD88Pids / 8;
// One bit per PID: bit k of byte j is PID 8 x j + k; a set bit blocks the PID.
using D88PidBitmap = std::array<uint8_t, kD88BitmapSize>;
inline bool D88PidBlocked(const D88PidBitmap& bitmap, int pid)
{
    return (bitmap[std::size_t(pid / 8)] >> (pid % 8)) & 1;
}
inline void D88SetPidBlocked(D88PidBitmap& bitmap, int pid, bool blocked)
{
    const auto bit = uint8_t(1u << (pid % 8));
    uint8_t& byte = bitmap[std::size_t(pid / 8)];
    byte = blocked ? uint8_t(byte | bit) : uint8_t(byte & ~bit);
}

// The device serves its PID filters (and the first channel's PSI parse) at a fixed port,
// whatever port the tree holds. Tests move it to a port of their own.
constexpr int kD88FilterPortDefault = 2007;
int D88FilterPort();
void SetD88FilterPort(int port);

// --- exchanges --------------------------------------------------------------------------

// Get (also the status poll): the reply must echo 47 88 03 and carry the whole record;
// *params is untouched unless it did.
ExchangeResult D88ReadParams(const Peer& peer, D88Params* params);
// Set to the selected device's port; the reply must begin with 47 88 04.
ExchangeResult D88WriteParams(const SelectedPeer& peer, const D88Params& params);
// The filter of channel 1..4 at peer (the filter port). The reply must echo 47 88 05 and
// the channel and carry the whole bitmap; *bitmap is untouched unless it did.
ExchangeResult D88ReadPidFilter(const Peer& peer, int channel, D88PidBitmap* bitmap);
// The reply must begin with 47 88 06 and the channel.
ExchangeResult D88WritePidFilter(const Peer& peer, int channel, const D88PidBitmap& bitmap);
// Asks the device to parse the PSI of channel 1..4 (the request carries channel - 1);
// the reply must repeat the whole request, 47 88 01 and that byte.
ExchangeResult D88ParsePsi(const Peer& peer, int channel);

constexpr int kD88NitTimeoutMs = 9000;
// The device takes at most ten packets of NIT in one datagram.
constexpr int kD88NitMaxPackets = 10;
constexpr int kD88NitTrailer = 7;
// 47 04 channel, the packets, 7 zero bytes; the reply must begin with 47 04. NotSent when
// the packets are not whole 188-byte packets or more than ten of them.
ExchangeResult D88SendNit(const Peer& peer, int channel, std::span<const uint8_t> packets,
                          int timeoutMs = kD88NitTimeoutMs);

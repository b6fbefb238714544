#pragma once
// What the IP gateways (types 0x59, 0x67, 0x69) share on the wire: the 8-byte IP input
// entry, the service address, the rate reply, the program lists of their inputs and
// outputs, and the two ways an output's program is chosen (the 0x59/0x67 selection table,
// the 0x69 select flags). No widgets here: the models and pages in this folder show it.
//
// g is the gateway's type byte; ch a channel from 1. Every exchange goes to the page's own
// device (address and port of its frame).
//
//   IP inputs       47 g 01          -> echo + 12 x 8 bytes                 1000 ms
//                   47 g 02 n + 8    -> must begin 47 g 02 n                3000 ms
//   service address 47 g 0A          -> bytes 3..6 address, 7..10 mask      200 ms
//                   47 g 0B + 8      -> must begin 47 g 0B                  200 ms
//   rates           47 g 10          -> echo + 13 x LE32 (ch 1..12, total)  1000 ms
//   input list      47 g 03|04 ch    -> segmented program list              "DecoderFrame59"
//   output list     47 g 09 ch       -> segmented program list              1000 ms (0x59, 0x67)
//                   47 69 06 ch 00|01 -> segmented program list             "DecoderFrame59"
//   selection       47 g 05          -> echo + 36 bytes                     1000 ms
//                   47 g 06 + 3      -> must begin 47 g 06                  3000 ms
//   select flags    47 69 13 ch      -> echo, n, n flags                    1000 ms
//                   47 69 14 ch n +n -> must begin 47 69 14                 1000 ms
//   source          47 69 15 och p   -> echo, input channel, position       200 ms
//   modify          47 69 05 ch L+2 (BE16) 00 p + program text              not awaited
#include "z/namevalue.h"
#include "z/program.h"
#include "z/requests.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// --- the gateways and what sets them apart ------------------------------------------------

// How an output's program is chosen.
enum class GatewaySelectStyle {
    Table, // one {input, position, output} entry per output channel (0x59, 0x67)
    Flags, // one flag per program of an input channel (0x69)
};

struct TGatewayKind {
    uint8_t Type;             // request byte 2
    int Channels;             // input channels, and output channels where the device has them
    GatewaySelectStyle Select;
    bool IgmpColumn;          // byte 7 of an IP input is its IGMP version, chosen on the page
    int IpInputsRead;         // IP input entries the device sends (the page shows 12)
    uint8_t RateCommand;      // the rate read
    int RateNumbers;          // LE32 numbers behind its echo
    int FirstChannelRate;     // index of channel 1's rate; channels 1..12, then the total
};

inline constexpr TGatewayKind kIpDecoderGateway { 0x59, 12, GatewaySelectStyle::Table, false, 12, 0x10, 13, 0 };
inline constexpr TGatewayKind kD67Gateway { 0x67, 12, GatewaySelectStyle::Table, true, 12, 0x10, 13, 0 };
inline constexpr TGatewayKind kD69Gateway { 0x69, 13, GatewaySelectStyle::Flags, false, 13, 0x12, 27, 14 };

// IGMP versions of the 0x67 inputs: text shown, byte 7 on the wire.
inline constexpr TNameValue kGatewayIgmpVersions[] = { { "Ver2", 2 }, { "Ver3", 3 } };

constexpr int kGatewayIpInputs = 12;
constexpr int kGatewayMaxChannels = 13;
constexpr int kGatewayReadTimeoutMs = 1000;
constexpr int kGatewayServiceTimeoutMs = 200;
constexpr int kGatewaySourceTimeoutMs = 200;
constexpr int kGatewayOutputListTimeoutMs = 1000; // the 0x59/0x67 output lists
// A reassembled program list is received into this much room; a longer one is refused.
constexpr int kGatewayListRoom = 65536;
// The list time-out of the three gateways' program lists, in the settings (milliseconds).
inline constexpr char kDecoderListTimeoutSetting[] = "DecoderFrame59";
constexpr int kDecoderListTimeoutDefaultMs = 10000;

// --- IP inputs -----------------------------------------------------------------------------

constexpr int kIpInputEntrySize = 8;
struct IpInputEntry {
    // The address as the address edit holds it: first octet in the most significant byte;
    // it travels little-endian, so 224.1.2.3 is 03 02 01 E0.
    uint32_t Address = 0;
    uint16_t Port = 0;      // little-endian
    uint8_t Multicast = 0;  // 0 unicast, otherwise multicast (the page writes 1)
    uint8_t Extra = 0;      // 0x67: IGMP version; the others: the device's, sent back as read
};
using IpInputBytes = std::array<uint8_t, kIpInputEntrySize>;
using IpInputTable = std::array<IpInputEntry, kGatewayIpInputs>;
constexpr int kIpInputTableSize = kIpInputEntrySize * kGatewayIpInputs;

IpInputBytes EncodeIpInputEntry(const IpInputEntry& entry);
// From the first 8 bytes; false, and *entry untouched, when fewer are given.
bool DecodeIpInputEntry(std::span<const uint8_t> in, IpInputEntry* entry);
// From the first 96 bytes; false, and *table untouched, when fewer are given.
bool DecodeIpInputTable(std::span<const uint8_t> in, IpInputTable* table);

// --- service address -----------------------------------------------------------------------

struct GatewayServiceAddress {
    uint32_t Address = 0;   // as IpInputEntry::Address
    uint32_t Mask = 0;
};
constexpr int kServiceAddressSize = 8;
// The reply to 47 g 0A: the address from byte 3, the mask from byte 7. False, and *service
// untouched, for a reply that does not hold both (11 bytes).
bool DecodeServiceReply(std::span<const uint8_t> reply, GatewayServiceAddress* service);

// --- rates ---------------------------------------------------------------------------------

constexpr int kGatewayRateCount = 13;
// kbit/s of channels 1 to 12, then the total.
using GatewayRates = std::array<uint32_t, kGatewayRateCount>;
constexpr int kGatewayRatesSize = 4 * kGatewayRateCount;
constexpr int kGatewayTotalRate = 12; // index of the total in GatewayRates
bool DecodeGatewayRates(std::span<const uint8_t> in, GatewayRates* rates);
// The rate reply of a gateway whose reply carries more numbers (0x69: 27, channels from
// number 15): the kind's RateNumbers x 4 bytes behind the echo, taken apart into channels
// 1 to 12 and the total. False, and *rates untouched, when fewer came.
bool DecodeGatewayRateNumbers(std::span<const uint8_t> in, const TGatewayKind& kind, GatewayRates* rates);

// --- selection table (0x59, 0x67) ----------------------------------------------------------

struct GatewaySelectionEntry {
    uint8_t InputChannel = 0;  // 1 to 12
    uint8_t Position = 0;      // the program's position in that input's list, from 1
    uint8_t OutputChannel = 0; // the entry's own output; 0: the output carries nothing
    friend bool operator==(const GatewaySelectionEntry&, const GatewaySelectionEntry&) = default;
};
constexpr int kGatewaySelectionEntrySize = 3;
constexpr int kGatewaySelectionEntries = 12;
constexpr int kGatewaySelectionSize = kGatewaySelectionEntrySize * kGatewaySelectionEntries;
// Entry och - 1 belongs to output channel och.
using GatewaySelectionTable = std::array<GatewaySelectionEntry, kGatewaySelectionEntries>;
using GatewaySelectionBytes = std::array<uint8_t, kGatewaySelectionEntrySize>;

GatewaySelectionBytes EncodeGatewaySelectionEntry(const GatewaySelectionEntry& entry);
bool DecodeGatewaySelectionTable(std::span<const uint8_t> in, GatewaySelectionTable* table);

// --- select flags (0x69) -------------------------------------------------------------------

// The flags of one input channel: one byte per program in list order, 1 = it goes to the
// output. The reply's count byte, bounded by the flags that came. False, and *flags
// untouched, when the reply does not echo 47 69 13 ch or lacks flags it counts.
bool DecodeSelectFlagsReply(std::span<const uint8_t> reply, uint8_t channel, std::vector<uint8_t>* flags);

// --- program lists -------------------------------------------------------------------------

// One channel's programs and the CA list that came with them.
struct GatewayList {
    PrgTable Table;
    CaEmmList Ca;
};
using GatewayListPtr = std::unique_ptr<GatewayList>;

// 47 g 03 ch (first) or 47 g 04 ch.
std::vector<uint8_t> GatewayInputListRequest(const TGatewayKind& kind, int channel, bool first);
// 47 g 09 ch; 0x69: 47 69 06 ch 00, or 01 right after a change.
std::vector<uint8_t> GatewayOutputListRequest(const TGatewayKind& kind, int channel, bool afterChange);
// The whole reassembled reply (header included) of one of those requests: it must name the
// request's channel and parse as a program list. False, and *list untouched, otherwise.
bool ParseGatewayList(std::span<const uint8_t> reply, int channel, GatewayList* list);

// --- exchanges -----------------------------------------------------------------------------

// 47 type command, answered by its echo and a fixed record of N bytes, which decode(bytes,
// record) takes apart; the record changes only when the whole record came.
template <std::size_t N, typename Record, typename Decode>
ExchangeResult GatewayReadRecord(const Peer& peer, uint8_t type, uint8_t command, Record* record, Decode decode)
{
    const uint8_t request[] = { 0x47, type, command };
    std::array<uint8_t, N> bytes;
    const ExchangeResult result = ReadAfterEcho(peer, request, bytes, kGatewayReadTimeoutMs);
    if (result)
        decode(std::span<const uint8_t>(bytes), record);
    return result;
}

// The reply must carry `entries` entries (0x69 sends 13); the first 12 go to *table.
ExchangeResult GatewayReadIpInputs(const Peer& peer, uint8_t type, IpInputTable* table,
                                   int entries = kGatewayIpInputs);
ExchangeResult GatewayWriteIpInput(const Peer& peer, uint8_t type, int input, const IpInputEntry& entry);
// 47 g 0A; the reply must echo it and hold both values.
ExchangeResult GatewayReadServiceAddress(const Peer& peer, uint8_t type, GatewayServiceAddress* service,
                                         int timeoutMs = kGatewayServiceTimeoutMs);
ExchangeResult GatewayWriteServiceAddress(const Peer& peer, uint8_t type, const GatewayServiceAddress& service,
                                          int timeoutMs = kGatewayServiceTimeoutMs);
ExchangeResult GatewayReadRates(const Peer& peer, uint8_t type, GatewayRates* rates);
// The kind's rate read (47 g RateCommand) and its numbers.
ExchangeResult GatewayReadKindRates(const Peer& peer, const TGatewayKind& kind, GatewayRates* rates);
// A list request (above) and its segmented reply, waiting timeoutMs per datagram. A reply
// that does not hold together as the channel's list is ShortReply; *list is filled only on
// Sent.
ExchangeResult GatewayReadList(const Peer& peer, std::span<const uint8_t> request, int timeoutMs, GatewayList* list);
ExchangeResult GatewayReadSelection(const Peer& peer, uint8_t type, GatewaySelectionTable* table);
ExchangeResult GatewayWriteSelectionEntry(const Peer& peer, uint8_t type, const GatewaySelectionEntry& entry);
// 47 69 13 ch; the reply must echo it and carry its count and flags.
ExchangeResult D69ReadSelectFlags(const Peer& peer, uint8_t channel, std::vector<uint8_t>* flags);
// 47 69 14 ch n flags; the reply must echo 47 69 14 ch. At most 255 flags (the count is
// one byte); more are not sent (NotSent).
ExchangeResult D69WriteSelectFlags(const Peer& peer, uint8_t channel, std::span<const uint8_t> flags);
// The input channel and the position (from 1) of the program that output program
// `position` (from 1) of output channel och comes from.
ExchangeResult D69QuerySource(const Peer& peer, uint8_t outputChannel, uint8_t position, uint8_t* inputChannel,
                              uint8_t* inputPosition);
// The edited record's program text (BuildPrgTlvService) for program `position` (from 1) of
// output channel ch. The device does not answer; a record whose text cannot be built is
// not sent (NotSent).
ExchangeResult D69SendModifiedProgram(const Peer& peer, uint8_t channel, uint8_t position, const PrgInfo& record);

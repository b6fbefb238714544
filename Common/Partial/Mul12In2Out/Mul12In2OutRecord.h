#pragma once
// Wire formats and exchanges of the twelve-input IP multiplexers (outputs A and B built from
// twelve input channels, each output also sent as an IP stream). The devices of type 0x60 and
// 0x79 speak the same commands under their own type byte; what differs between them is held
// in one Mul12Kind per type, so every routine here takes the kind (or its type byte).
// The pieces the two-output multiplexer of type 0x47 already has (packeted program lists,
// 7-byte PID pass entries, the real-time status, the modified-program text) come from
// Mux4OutRecord. No widgets here.
//
// Every command goes to the device selected in the tree (SelectedPeer). Requests (47 t ...):
//   01/02 DevParam ids 1-4 rates/TS ids, 9-12 NIT/SDT insertion, 13-18 IP outputs,
//         0x79 only: 19/20 original network ids, 21 EIT per input channel, 22 PMT flag
//   02 ids 7/8 NIT packets of output A/B
//   03 ch / 08 ch flag  input / output program lists
//   04 / 05             selection table read (two datagrams) / write (two datagrams)
//   07                  one program's information replaced
//   0A                  PID remapping
//   12 / 13             PID pass table write / read
#include "TwoOutputMux/Mux4OutRecord.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// What sets the two types apart.
struct Mul12Kind {
    uint8_t Type;        // byte 1 of every request
    int TypeCode;        // the page's device type code
    bool TableCrc;       // the selection-table write ends in the table's CRC-32/MPEG-2
    int RateDivisor;     // real-time rate = raw x 188 / RateDivisor (kbit/s as the device counts)
    double ShownPerRate; // the monitor shows rate x ShownPerRate Mbit/s
    bool DecimalChannels; // the PID pass list writes input channels in decimal (else hexadecimal)
};
inline constexpr Mul12Kind kMul12Kind60 { 0x60, 96, false, 128, 8 * 0.001, false };
inline constexpr Mul12Kind kMul12Kind79 { 0x79, 121, true, 1, 0.001, true };

constexpr int kMul12Channels = 12;
constexpr int kMul12RowLength = 128;
constexpr int kMul12TableSize = kMul12Channels * kMul12RowLength;  // 1536
constexpr int kMul12TableRoom = 2048;
constexpr int kMul12TableFirstPart = 1000;   // table bytes the first write datagram carries
constexpr int kMul12TableHead = 9;           // 47 t 05 L(BE16) 00 64 01 02
constexpr int kMul12TableReadTimeoutMs = 10000;
constexpr int kMul12ParamTimeoutMs = 500;
constexpr int kMul12IpOutTimeoutMs = 100;
constexpr int kMul12RemapTimeoutMs = 200;
constexpr int kMul12PidPassTimeoutMs = 500;   // each channel's PID pass table
constexpr int kMul12IpTextSize = 16;         // "%3.3d.%3.3d.%3.3d.%3.3d" and its zero byte

enum Mul12ParamId : uint16_t {
    kMul12RateA = 1, kMul12RateB = 2,        // kbit/s, 32 bits
    kMul12TsIdA = 3, kMul12TsIdB = 4,        // 32 bits
    kMul12NitSendA = 7, kMul12NitSendB = 8,  // NIT packets
    kMul12NitA = 9, kMul12NitB = 10,         // insertion, one byte 0/1
    kMul12SdtA = 11, kMul12SdtB = 12,
    kMul12IpOnA = 13, kMul12IpAddrA = 14, kMul12IpPortA = 15,
    kMul12IpOnB = 16, kMul12IpAddrB = 17, kMul12IpPortB = 18,
    kMul12NetIdA = 19, kMul12NetIdB = 20,    // 0x79: original network id, 16 bits
    kMul12Eit = 21,                          // 0x79: one byte per input channel 1..12
    kMul12PmtFlag = 22,                      // 0x79: PMT descriptor flag, one byte
};
// Output 1 (A) or 2 (B) to the id of A plus the distance to B's id.
constexpr uint16_t Mul12IdOf(uint16_t idA, uint16_t idB, int output) { return output == 2 ? idB : idA; }

// --- DevParam get and set -------------------------------------------------------------------

// 47 t 02 id 00 01 00, the value's length (little-endian), the value, and one byte 0 when
// `trailingZero` (the 32-bit parameters and the insertion flags carry it; the IP-output and
// 0x79 values do not).
std::vector<uint8_t> EncodeMul12Set(uint8_t type, uint16_t id, std::span<const uint8_t> value, bool trailingZero);
// The 14-byte set of a 32-bit parameter (ids 1..4).
std::vector<uint8_t> EncodeMul12ParamSet(uint8_t type, uint16_t id, uint32_t value);
// The 11-byte set of an insertion flag (ids 9..12).
std::vector<uint8_t> EncodeMul12FlagSet(uint8_t type, uint16_t id, bool on);

// 47 t 01 id 00; the reply must echo those five bytes and carry `value.size()` bytes from
// byte 9, which go to value.
ExchangeResult ReadMul12Value(const SelectedPeer& peer, uint8_t type, uint16_t id, std::span<uint8_t> value,
                              int timeoutMs = kMul12ParamTimeoutMs);
// Sends a set and waits for the device to repeat its first five bytes (47 t 02 id 00).
ExchangeResult WriteMul12Value(const SelectedPeer& peer, std::span<const uint8_t> request,
                               int timeoutMs = kMul12ParamTimeoutMs);

ExchangeResult ReadMul12Param(const SelectedPeer& peer, uint8_t type, uint16_t id, uint32_t* value);
// The device does not answer a 32-bit set: the datagram is only sent.
ExchangeResult WriteMul12Param(const SelectedPeer& peer, uint8_t type, uint16_t id, uint32_t value);
ExchangeResult ReadMul12Flag(const SelectedPeer& peer, uint8_t type, uint16_t id, bool* on);
ExchangeResult WriteMul12Flag(const SelectedPeer& peer, uint8_t type, uint16_t id, bool on);

// Rates: kbit/s on the device, Mbit/s shown: the value read is rounded to single precision
// first; the value typed is taken as the decimal the operator typed (38.015 is 38015).
constexpr double kMul12KbitPerMbit = 1000.0;
double Mul12RateMbps(uint32_t kbit);
uint32_t Mul12RateKbit(double mbps);

// --- IP outputs -----------------------------------------------------------------------------

// The address (host order) as the device keeps it: "192.168.001.010" and a zero byte.
std::array<uint8_t, kMul12IpTextSize> Mul12IpText(uint32_t address);
// The text back to an address; false for bytes that are no dotted quad.
bool ParseMul12IpText(std::span<const uint8_t> text, uint32_t* address);

struct Mul12IpOut {
    bool Enabled = false;
    uint32_t Address = 0;   // host order
    uint32_t Port = 0;
};
// Enable flag (1 on), address text and port of output 1 or 2, 100 ms each. Output B's flag
// is asked twice in a row and its second answer stands. *out changes only when all came.
ExchangeResult ReadMul12IpOut(const SelectedPeer& peer, uint8_t type, int output, Mul12IpOut* out);
// The enable flag of A, that of B, the address of A, of B, the port of A, of B, in this
// order: the 10-, 25- and 13-byte sets. Each goes with WriteMul12Value (kMul12IpOutTimeoutMs)
// and is confirmed by its echo; the first set the device does not take ends the command.
std::array<std::vector<uint8_t>, 6> EncodeMul12IpOutSets(uint8_t type, const Mul12IpOut& a, const Mul12IpOut& b);
std::vector<uint8_t> EncodeMul12IpEnableSet(uint8_t type, int output, bool on);
std::vector<uint8_t> EncodeMul12IpAddressSet(uint8_t type, int output, uint32_t address);
std::vector<uint8_t> EncodeMul12IpPortSet(uint8_t type, int output, uint32_t port);

// --- the selection table --------------------------------------------------------------------

// The write's two datagrams: both begin 47 t 05 L(BE16) 00 64 01 02; the first carries table
// bytes 0..999, the second the rest, followed on the kind with TableCrc by the CRC-32/MPEG-2
// of the whole table, most significant byte first. Empty for a length outside 1001..2048.
std::array<std::vector<uint8_t>, 2> EncodeMul12RoutingWrite(const Mul12Kind& kind, std::span<const uint8_t> table);
// The two datagrams answering 47 t 04 00 00: each at least 10 bytes and beginning 47 t 04;
// the table is the bytes from 9 of the first followed by those of the second. False, and
// *table untouched, otherwise or for a table longer than kMul12TableRoom.
bool JoinMul12RoutingReplies(uint8_t type, std::span<const uint8_t> first, std::span<const uint8_t> second,
                             std::vector<uint8_t>* table);
ExchangeResult ReadMul12RoutingTable(const SelectedPeer& peer, uint8_t type, std::vector<uint8_t>* table,
                                     int timeoutMs = kMul12TableReadTimeoutMs);
// Both datagrams on one socket; the device does not answer.
ExchangeResult WriteMul12RoutingTable(const SelectedPeer& peer, const Mul12Kind& kind, std::span<const uint8_t> table);
// Program `index` (0..127) of input channel `channel` (1..12) to output 0, 1 or 2. False, and
// nothing changed, outside the table (which must hold all twelve rows).
bool SetMul12Route(std::vector<uint8_t>* table, int channel, int index, int output);
// The route of one program changed on the device: the table is read, the program's byte
// set and the table written back (0x60: the length read; the kind with TableCrc: exactly
// the twelve rows). A read that fails or brings fewer than twelve rows sends nothing
// (ShortReply for the latter); NotSent for a program outside the table.
ExchangeResult RouteMul12Program(const SelectedPeer& peer, const Mul12Kind& kind, int channel, int index, int output,
                                 int readTimeoutMs = kMul12TableReadTimeoutMs);

// --- program lists ----------------------------------------------------------------------------

ExchangeResult ReadMul12InputList(const SelectedPeer& peer, uint8_t type, int channel, int timeoutMs,
                                  std::vector<uint8_t>* list);
// flag 1 right after the selection table changed, 0 for a plain read.
ExchangeResult ReadMul12OutputList(const SelectedPeer& peer, uint8_t type, int channel, int flag, int timeoutMs,
                                   std::vector<uint8_t>* list);
// The list's programs (ParsePrgListV2) into table; false, and the table unchanged, otherwise.
bool ParseMul12PrgList(std::span<const uint8_t> list, PrgTable& table);
// 47 t 07 with the program text with its ECM blocks; the device does not answer.
ExchangeResult SendMul12ModifiedProgram(const SelectedPeer& peer, uint8_t type, const PrgInfo& record);

// --- PID pass, PID remapping, NIT -----------------------------------------------------------

// Tables of input channels 1..12; element 0 is not used.
using Mul12PidPassTables = std::array<PidPassTable, kMul12Channels + 1>;
// Channels 1..12 in turn, 500 ms each; the first failure ends it and *tables stays as it was.
ExchangeResult ReadMul12PidPassTables(const SelectedPeer& peer, uint8_t type, Mul12PidPassTables* tables);
// Twelve datagrams, empty tables too; the device does not answer.
ExchangeResult WriteMul12PidPassTables(const SelectedPeer& peer, uint8_t type, const Mul12PidPassTables& tables);

// 47 t 02 07|08 00 01 00, the packets' byte count (little-endian), the packets. Empty when
// the packets do not fit the 16-bit count.
std::vector<uint8_t> EncodeMul12NitSend(uint8_t type, int output, std::span<const uint8_t> packets);
// The reply must repeat the first five bytes.
ExchangeResult WriteMul12Nit(const SelectedPeer& peer, uint8_t type, int output, std::span<const uint8_t> packets);

// --- type 0x79's own values ---------------------------------------------------------------------

ExchangeResult ReadMul12NetworkId(const SelectedPeer& peer, uint8_t type, int output, uint16_t* id);
ExchangeResult WriteMul12NetworkId(const SelectedPeer& peer, uint8_t type, int output, uint16_t id);
// Byte ch - 1 of eit: 1 when channel ch's EIT goes into the outputs.
using Mul12Eit = std::array<uint8_t, kMul12Channels>;
ExchangeResult ReadMul12Eit(const SelectedPeer& peer, uint8_t type, Mul12Eit* eit);
ExchangeResult WriteMul12Eit(const SelectedPeer& peer, uint8_t type, const Mul12Eit& eit);
ExchangeResult ReadMul12PmtFlag(const SelectedPeer& peer, uint8_t type, bool* on);
ExchangeResult WriteMul12PmtFlag(const SelectedPeer& peer, uint8_t type, bool on);

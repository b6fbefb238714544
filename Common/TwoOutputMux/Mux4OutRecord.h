#pragma once
// Wire formats and exchanges of the two-output multiplexer of type 0x47 (outputs A and B
// built from eight input channels), and the pieces the twelve-input multiplexers share
// with it under their own type byte: the program list that arrives in one datagram or in
// several (PacketedListReply), the 7-byte PID pass entry, the real-time status request.
// No widgets here: the page and its model (Mux4OutModel, Mux4OutFrame) show what travels.
//
// Requests (47 type ...), and the port each goes to:
//   DevParam 01/02 ids 1-4 (rates, TS ids), 9-12 (NIT/SDT insertion)      model's port
//   DevParam 01 id 6 selection table read                                 model's port
//   DevParam 02 id 6 selection table write                                selected
//   03 ch input list / 07 ch program replaced / 12, 13 ch PID pass        model's port
//   08 ch flag output list, 0A PID remapping, 47 10 real-time status      selected
// Every write here waits for the device to repeat its command; a write that is not
// repeated failed.
#include "z/pidpass.h"
#include "z/program.h"
#include "z/requests.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

constexpr uint8_t kMux47Type = 0x47;
constexpr int kMux47Channels = 8;

// --- program lists in one or several datagrams --------------------------------------------

constexpr uint8_t kMuxCmdInputList = 0x03;
constexpr uint8_t kMuxCmdOutputList = 0x08;
constexpr int kPacketedListHeadSize = 11;     // of every datagram of the multi form
constexpr int kPacketedListListHead = 8;      // list head kept from the first datagram
constexpr int kPacketedListDataSize = 1000;   // list bytes a datagram carries
constexpr int kPacketedListCapacity = 65536;  // a whole list, as the device may send it
constexpr int kPacketedListMaxDatagrams = (kPacketedListCapacity - kPacketedListListHead) / kPacketedListDataSize;
constexpr int kPacketedListEchoSize = 4;      // 47 type command channel

// One list put together from its datagrams. Every datagram must begin with the request's
// four bytes (47 type command channel). The first one decides the form: byte 6 not 1, it
// is the list itself; byte 6 = 1, it announces in byte 10 how many datagrams (1 to 65)
// carry the list, 1000 bytes each behind an 11-byte head. The others must repeat the
// multi form and the count, and every one but the last must be full.
class TPacketedListAssembler {
public:
    enum class Step { More, Complete, Failed };
    explicit TPacketedListAssembler(std::span<const uint8_t> echo);
    Step Add(std::span<const uint8_t> datagram);
    Step State() const { return m_step; }
    // The list (a PrgListReply) once Complete.
    const std::vector<uint8_t>& List() const { return m_list; }

private:
    std::array<uint8_t, kPacketedListEchoSize> m_echo {};
    Step m_step = Step::More;
    int m_count = 0;
    int m_received = 0;
    bool m_lastShort = false;
    std::vector<uint8_t> m_list;
};

// Sends the request (47 type command channel [flag]) and receives its list, timeoutMs
// for each datagram. Sent with the list in *list; NoReply when a datagram did not come;
// WrongEcho when one does not belong to the request; ShortReply when one breaks the form.
// *list changes only on Sent.
ExchangeResult ReadPacketedList(const Peer& peer, std::span<const uint8_t> request, int timeoutMs,
                                std::vector<uint8_t>* list);
// 47 47 03 ch to the peer.
ExchangeResult ReadMux47InputList(const Peer& peer, int channel, int timeoutMs, std::vector<uint8_t>* list);
// 47 47 08 ch flag to the selected device.
ExchangeResult ReadMux47OutputList(const SelectedPeer& peer, int channel, int flag, int timeoutMs,
                                   std::vector<uint8_t>* list);

// The list parsed with the parser of the device's list format into table: 0 the oldest
// format (program fields only, ECM and CA blocks passed over), 2 the format with service
// blocks. False, and the table unchanged, for any other format or a list that does not hold
// together.
bool ParseMux47PrgList(uint32_t format, std::span<const uint8_t> list, PrgTable& table);

// --- the program selection table (parameter id 6) -------------------------------------------

constexpr uint16_t kMux47RoutingId = 6;
constexpr int kMux47MaxTableSize = 1024;
constexpr int kMux47TableWriteTimeoutMs = 9000;

// Eight rows, one per input channel; byte i of row ch is program i of that channel's input
// list: 0 not multiplexed, 1 output A, 2 output B. The device chooses the size.
struct Mux47RoutingTable {
    int Size = 0;   // 256, 512 or 1024
    std::array<uint8_t, kMux47MaxTableSize> Bytes {};
};
// Format word 1, 2, 3 and its table size 256, 512, 1024; 0 for anything else.
int Mux47TableSizeOfFormat(int format);
int Mux47FormatOfSize(int size);
// 32, 64 or 128; 0 for a size that is none of the three.
int Mux47RowLength(int size);

// A DevParam reply that echoes 47 47 01 06 00, names format 1, 2 or 3 in byte 5 and carries
// that table from byte 9. False, and *table untouched, otherwise.
bool DecodeMux47RoutingReply(std::span<const uint8_t> reply, Mux47RoutingTable* table);
// 47 47 02 06 00, format, length (little-endian 16 bits), the table: 265, 521 or 1033 bytes;
// empty for a table of another size.
std::vector<uint8_t> EncodeMux47RoutingWrite(const Mux47RoutingTable& table);
// Routes program `index` of input channel `channel` (1..8) to output 0, 1 or 2. False,
// and nothing changed, for a channel, index or output outside the table.
bool SetMux47Route(Mux47RoutingTable* table, int channel, int index, int output);

ExchangeResult ReadMux47RoutingTable(const Peer& peer, Mux47RoutingTable* table);
ExchangeResult WriteMux47RoutingTable(const SelectedPeer& peer, const Mux47RoutingTable& table,
                                      int timeoutMs = kMux47TableWriteTimeoutMs);

// --- parameters and flags ----------------------------------------------------------------

enum Mux47ParamId : uint16_t {
    kMux47RateA = 1, kMux47RateB = 2,      // kbit/s
    kMux47TsIdA = 3, kMux47TsIdB = 4,
    kMux47NitA = 9, kMux47NitB = 10,       // table insertion, 0 off, 1 on
    kMux47SdtA = 11, kMux47SdtB = 12,
};
constexpr int kMux47ParamTimeoutMs = 200;
constexpr int kMux47WriteTimeoutMs = 1000;
// kbit/s on the device, Mbit/s to the operator.
constexpr double kMux47KbitPerMbit = 1000.0;

// 47 47 01 id 00; the reply must echo it and carry the 32-bit little-endian value at byte 9.
ExchangeResult ReadMux47Param(const Peer& peer, uint16_t id, uint32_t* value);
// 47 47 02 id 00 01 00 04 00, value little-endian, 00 (14 bytes); the reply must echo the
// first five.
ExchangeResult WriteMux47Param(const Peer& peer, uint16_t id, uint32_t value);
// 47 47 01 id 00; the reply must echo it and carry byte 9 (not 0: on).
ExchangeResult ReadMux47Flag(const Peer& peer, uint16_t id, bool* on);
// 47 47 02 id 00 01 00 01 00 v 00 (11 bytes); the reply must echo the first five.
ExchangeResult WriteMux47Flag(const Peer& peer, uint16_t id, bool on);

// 47 47 0A 00, 200 ms; the reply must echo it, *remap = its byte 4 (1 remap, 0 keep, other
// codes as they come).
ExchangeResult ReadMux47PidRemap(const SelectedPeer& peer, int* remap, uint8_t type = kMux47Type);
// 47 47 0A 01 v; the reply must repeat 47 47 0A 01.
ExchangeResult WriteMux47PidRemap(const SelectedPeer& peer, bool remap, uint8_t type = kMux47Type);
// The same with the code v as given (a code read that has no meaning goes back as read).
ExchangeResult WriteMux47PidRemapCode(const SelectedPeer& peer, uint8_t code, uint8_t type = kMux47Type);

// --- one program's information replaced ------------------------------------------------------

// 47 47 07 ch, the program text's length + 2 (big-endian), 00, index + 1, the program text
// of the list format (0 and 1 with ECM PIDs, 2 with the service block). Empty when the
// format has no program text or the record does not build one.
std::vector<uint8_t> EncodeMux47ModifiedProgram(const PrgInfo& record, uint32_t format, uint8_t type = kMux47Type);
// The reply must repeat 47 47 07 ch. NotSent when there is nothing to send.
ExchangeResult SendMux47ModifiedProgram(const Peer& peer, const PrgInfo& record, uint32_t format);

// --- PID pass-through tables ---------------------------------------------------------------

constexpr uint8_t kPidPassCmdWrite = 0x12;
constexpr uint8_t kPidPassCmdRead = 0x13;
constexpr int kPidPassWireEntrySize = 7;
constexpr int kPidPassTimeoutMs = 1200;
// Tables of input channels 1..8; element 0 is not used.
using Mux47PidPassTables = std::array<PidPassTable, kMux47Channels + 1>;

// A read reply of channel `channel`: 47 type 13 ch, count (0..64), count entries {mask,
// two reserved bytes, old PID, new PID (big-endian)}. False, and *table untouched, for a reply
// of another channel, a count above 64 or fewer entries than it says.
bool DecodePidPassReply(std::span<const uint8_t> reply, uint8_t type, int channel, PidPassTable* table);
// 47 type 12 ch n and the n entries (n x 7 + 5 bytes); empty for a count outside 0..64.
std::vector<uint8_t> EncodePidPassWrite(uint8_t type, int channel, const PidPassTable& table);
ExchangeResult ReadPidPassChannel(const Peer& peer, uint8_t type, int channel, PidPassTable* table,
                                  int timeoutMs = kPidPassTimeoutMs);
// The reply must repeat 47 type 12 ch.
ExchangeResult WritePidPassChannel(const Peer& peer, uint8_t type, int channel, const PidPassTable& table);
// Channels 1..8 in turn; the first failure ends it. *tables changes only when all came.
ExchangeResult ReadMux47PidPassTables(const Peer& peer, Mux47PidPassTables* tables);
ExchangeResult WriteMux47PidPassTables(const Peer& peer, const Mux47PidPassTables& tables);

// One row of the transparent-transmit list.
struct PidPassItem {
    uint8_t Channel = 0;     // input channel 1..8 (1..12 on the twelve-input multiplexers)
    uint8_t OutputMask = 0;  // 1 A, 2 B, 3 A and B
    uint16_t OldPid = 0;
    uint16_t NewPid = 0;
};
// Every entry of channels 1..8 in order.
std::vector<PidPassItem> PidPassItemsOfTables(const Mux47PidPassTables& tables);
// The same over tables of any number of channels (element 0 not used).
std::vector<PidPassItem> PidPassItemsOfTables(std::span<const PidPassTable> tables);
// The rows appended to their channel's table, in list order. False, and *tables
// untouched, when a row's channel is outside 1..8 or a channel would hold more than 64.
bool PidPassTablesOfItems(const std::vector<PidPassItem>& items, Mux47PidPassTables* tables);
// The same into tables.size() - 1 channels (element 0 not used).
bool PidPassTablesOfItems(const std::vector<PidPassItem>& items, std::span<PidPassTable> tables);

// --- real-time status ----------------------------------------------------------------------

constexpr int kRealtimeStatusTimeoutMs = 200;
struct RealtimeStatus {
    int CountA = 0, CountB = 0;   // programs in outputs A and B
    int RateA = 0, RateB = 0;     // kbit/s
};
// The raw 16-bit rate x 188 / divisor, truncated (128 on this device and the type 0x60;
// the type 0x79 counts in units of 188, divisor 1).
constexpr int kRealtimeRateDivisor = 128;
int RealtimeRateKbit(uint16_t raw, int divisor = kRealtimeRateDivisor);
// At least 8 bytes: counts at bytes 2, 3, raw rates (big-endian) at 4 and 6.
bool DecodeRealtimeStatus(std::span<const uint8_t> reply, RealtimeStatus* status,
                          int divisor = kRealtimeRateDivisor);
// 47 10 00 00 (no type byte). The reply's first two bytes are the device's own: only its
// length (8 bytes) is held to.
ExchangeResult ReadRealtimeRates(const SelectedPeer& peer, RealtimeStatus* status,
                                 int divisor = kRealtimeRateDivisor, int timeoutMs = kRealtimeStatusTimeoutMs);

// --- the configuration file ------------------------------------------------------------------

constexpr int kMux4OutConfigFileSize = 492592;

struct Mux4OutConfig {
    uint16_t Marker = 1;            // 1: a valid record
    PrgTable Out[kMux47Channels] {}; // output program lists of input channels 1..8
    int32_t TableSize = kMux47MaxTableSize;
    std::array<uint8_t, kMux47MaxTableSize> Table {};
    Mux47PidPassTables Pass {};
    double RateA = 0;               // Mbit/s
    int32_t TsIdA = 0;
    uint8_t NitA = 0, SdtA = 0;
    double RateB = 0;
    int32_t TsIdB = 0;
    uint8_t NitB = 0, SdtB = 0;
    // Reserved bytes of the layout (0 in the files the console writes), kept as read.
    std::array<uint8_t, 2> ReservedHead {};
    std::array<uint8_t, 4> ReservedPass {};
    std::array<uint8_t, 2> ReservedA {};
    std::array<uint8_t, 2> ReservedB {};
};

std::vector<uint8_t> EncodeMux4OutConfig(const Mux4OutConfig& config);
// The whole file (exactly kMux4OutConfigFileSize bytes) with marker 1, a table size of
// 256, 512 or 1024, program counts within 128 and records that build their program text in
// `format` (channel 1..8, streams and ECM PIDs within their room), PID pass counts within
// 64, insertion flags 0 or 1, finite rates. nullptr for anything else: such a file is
// never replayed.
std::unique_ptr<Mux4OutConfig> DecodeMux4OutConfig(std::span<const uint8_t> file, uint32_t format);

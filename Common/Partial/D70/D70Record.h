#pragma once
// Records and exchanges of the scrambler of type 0x70 (four scrambling channels on one ASI
// input). Multi-byte numbers in its records are little-endian unless a field says otherwise.
// No widgets here: the page (D70Frame) shows the records, this file says what travels.
//
// Commands of group 0x70 (47 70 cmd), and the port each goes to:
//   01 parse input / 02 program list / 05 AC table   runs of datagrams, own socket  selected
//   03 configuration: segmented reply, header 47 70 03                              page's own
//   04 configuration write: segmented, no reply                                     selected
//   06 AC table write in 1000-byte fragments, no reply                              selected
//   07 status, own socket                                                           selected
//   0B 00 / 0B 01 protocol versions                                     page's own / selected
//   0C 00 / 0C 01 ECM IDs of one channel                                            page's own
// The routines that go to the selected device's port take a SelectedPeer, so the type
// says where a command goes; make the peers on the user-interface thread.
#include "Partial/D70/AcTableRecord.h"
#include "z/requests.h"
#include "z/bytes.h"
#include "z/scale.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr int kD70Type = 0x70;
constexpr int kD70Channels = 4;
constexpr int kD70Programs = 256;
constexpr int kD70ChannelRecordSize = 792;
constexpr int kD70ConfigSize = 3432;
constexpr int kD70EcmIdChannelSize = 2 * kD70Programs;
constexpr int kD70ProgramRecordSize = 46;
constexpr int kD70MaxStreams = 8;
constexpr int kD70NameChars = 15;
constexpr int kD70StatusReplySize = 6;
constexpr uint8_t kD70NoAcIndex = 255;
// The data a device may send in one list reply: the program list and the AC table.
constexpr int kD70ProgramListCapacity = 65536;
constexpr int kD70AcReadCapacity = 8008;
constexpr int kD70PacketDatagramSize = 1006;
constexpr int kD70PacketHeaderSize = 6;
constexpr int kD70ConfigSegmentSize = 1000;
// kbit/s in the record, Mbit/s in the edit: whole kbit/s, not below what the text says
// (50.123 Mbps is 50123).
constexpr TUnitScale kD70OutputRateScale { 1000 };

constexpr uint8_t kD70CmdParse = 0x01;
constexpr uint8_t kD70CmdProgramList = 0x02;
constexpr uint8_t kD70CmdReadAcTable = 0x05;
constexpr int kD70ProgramListTimeoutMs = 500;   // per datagram
constexpr int kD70AcReadTimeoutMs = 100;        // per datagram

// The channel record of the scramblers (type 0x70 with 256 programs, the stand-alone one
// with 32), in wire order; Tail is the last two bytes, not ours to change: written back
// as read.
template <int Programs>
struct ScramblerChannelRecord {
    uint8_t EcmgIp[4] {};          // first octet first
    uint32_t SuperCasId = 0;
    uint16_t EcmgPort = 0;
    uint16_t EcmChId = 0;
    uint16_t EmmPid = 0;
    uint16_t EmmgPort = 0;         // TCP or UDP, by EmmgMode
    uint8_t Kept16[4] {};          // not ours to change: written back as read
    uint8_t EmmgMode = 0;          // 0 TCP, 1 UDP
    uint8_t Enabled = 0;
    uint16_t EcmPid[Programs] {};
    uint8_t AcIndex[Programs] {};  // position in the AC table, 0xFF = none
    uint8_t Tail[2] {};
};
using D70ChannelRecord = ScramblerChannelRecord<kD70Programs>;

// The channel record for both directions (z/bytes.h).
template <class Cursor, class Channel>
void ScramblerChannelFields(Cursor& c, Channel& ch)
{
    FieldBytes(c, ch.EcmgIp);
    FieldLe32(c, ch.SuperCasId);
    FieldLe16(c, ch.EcmgPort);
    FieldLe16(c, ch.EcmChId);
    FieldLe16(c, ch.EmmPid);
    FieldLe16(c, ch.EmmgPort);
    FieldBytes(c, ch.Kept16);
    FieldU8(c, ch.EmmgMode);
    FieldU8(c, ch.Enabled);
    FieldsLe16(c, ch.EcmPid);
    FieldBytes(c, ch.AcIndex);
    FieldBytes(c, ch.Tail);
}

struct D70Config {
    D70ChannelRecord Channel[kD70Channels];
    // Bit k: the k-th elementary stream of the program is scrambled.
    uint8_t ScrambleMask[kD70Programs] {};
    uint32_t OutputRate = 0;       // kbit/s
    uint32_t CryptoPeriod = 0;     // seconds
};

// ECM ID of every program, per channel; travels apart from D70Config (command 0C).
struct D70EcmIdTable {
    uint16_t Id[kD70Channels][kD70Programs] {};
};

using D70ConfigBytes = std::array<uint8_t, kD70ConfigSize>;
D70ConfigBytes EncodeD70Config(const D70Config& config);
// From the first kD70ConfigSize bytes of in; false, and *config untouched, when fewer are
// given.
bool DecodeD70Config(std::span<const uint8_t> in, D70Config* config);

// One channel's part of the ECM ID table (channel 0..3). Another channel encodes as zeros
// and decodes nothing.
using D70EcmIdBytes = std::array<uint8_t, kD70EcmIdChannelSize>;
D70EcmIdBytes EncodeD70EcmIds(const D70EcmIdTable& table, int channel);
// From the first kD70EcmIdChannelSize bytes of in; false, and *table untouched, when fewer
// are given or the channel is none of the four.
bool DecodeD70EcmIds(std::span<const uint8_t> in, int channel, D70EcmIdTable* table);

// One program of the program list (46 bytes on the wire).
struct D70ProgramRecord {
    uint16_t ProgramNumber = 0;
    uint16_t PmtPid = 0;
    uint16_t PcrPid = 0;
    int StreamCount = 0;                     // streams before the first type 0
    uint8_t StreamType[kD70MaxStreams] {};
    uint16_t StreamPid[kD70MaxStreams] {};   // low 13 bits
    std::string Name;                        // at most 15 characters
};
// From the first kD70ProgramRecordSize bytes of in; false, and *record untouched, when
// fewer are given.
bool DecodeD70ProgramRecord(std::span<const uint8_t> in, D70ProgramRecord* record);
// Every complete record of the list data, in order; a shorter remainder is ignored. The
// per-program tables hold 256 programs, so a longer list is cut there.
std::vector<D70ProgramRecord> ParseD70ProgramList(std::span<const uint8_t> data);

// Status reply: the input rate word and the link fault bits.
struct D70Status {
    uint16_t RateWord = 0;
    uint8_t Faults = 0;
};
// From the first 6 bytes of the reply; false, and *status untouched, when fewer came.
bool DecodeD70Status(std::span<const uint8_t> reply, D70Status* status);
// The input rate in kbit/s as the device's counter gives it (integer steps of its clock).
int D70RateKbit(uint16_t rateWord);
// "50.201", "0.716", "0": Mbit/s with at most three decimals.
std::string D70RateText(uint16_t rateWord);
// Link fault of a channel (1..4), a set bit meaning the connection is down.
bool D70EmmgFault(uint8_t faults, int channel);
bool D70EcmgFault(uint8_t faults, int channel);

// Protocol version of channels 1..4.
using D70Versions = std::array<uint8_t, kD70Channels>;

// --- exchanges -------------------------------------------------------------------------
//
// The writes the device acknowledges (0B 01, 0C 01) succeed only when the reply begins
// with the command, 47 70 0B 01 / 47 70 0C 01. The configuration and AC table writes are
// not answered by the device: they succeed when every datagram went out.

// Configuration read (47 70 03, segmented reply with header 47 70 03, 1000 ms a datagram).
// Every datagram must begin with all of 47 70 03 (WrongEcho otherwise); NoReply when a
// segment did not come; ShortReply when the segments break their bounds or do not hold
// the whole record. *config changes only on Sent.
ExchangeResult ReadD70ConfigRecord(const Peer& peer, D70Config* config);
// 47 70 04 01 n count + up to 1000 bytes: four datagrams, no reply awaited.
ExchangeResult WriteD70ConfigRecord(const SelectedPeer& peer, const D70Config& config);

// 47 70 0C 00 ch: channel ch's 512 bytes behind the echo (1000 ms). *table changes only on
// Sent.
ExchangeResult ReadD70EcmIdChannel(const Peer& peer, int channel, D70EcmIdTable* table);
// 47 70 0C 01 ch + 512 bytes (1000 ms); the reply must begin with 47 70 0C 01 ch.
ExchangeResult WriteD70EcmIdChannel(const Peer& peer, int channel, const D70EcmIdTable& table);
// ReadD70EcmIds: every channel's part, one exchange each; the table starts at zeros and a
// channel whose exchange fails keeps them. read[ch] says which channels came. A channel
// that gets no reply at all ends the reads there (the later channels are not asked, and
// not read); false then.
bool ReadD70EcmIds(const Peer& peer, D70EcmIdTable* table, std::array<bool, kD70Channels>* read);

// What ReadD70Config asks of the device: the configuration, then, only when it came, the
// ECM IDs of the four channels.
struct D70ConfigRead {
    ExchangeResult Result;    // of the configuration read; Config is the device's on Sent
    D70Config Config;
    D70EcmIdTable EcmIds;
    std::array<bool, kD70Channels> EcmIdsRead {};
    // One of its exchanges got no reply at all: the device fell silent.
    bool NoReply = false;
};
D70ConfigRead ReadD70ConfigAndEcmIds(const Peer& peer);

// 47 70 0B 00 (1000 ms); the reply's bytes 0..3 are not compared, but it must carry all
// four versions. Unlike the other reads it always fills *versions, as the page shows
// them: reply bytes 4..7 on Sent, all 0 otherwise (nothing of a short reply is taken).
ExchangeResult ReadD70Versions(const Peer& peer, D70Versions* versions);
// 47 70 0B 01 v1 v2 v3 v4 (1000 ms); the reply must begin with 47 70 0B 01.
ExchangeResult WriteD70Versions(const SelectedPeer& peer, const D70Versions& versions);

// The runs of datagrams of commands 01, 02 and 05: each datagram has a 5-byte header, the
// datagram count in byte 5 (first datagram only) and data from byte 6 on, joined in
// arrival order.
enum class D70PacketResult {
    Failed,    // nothing sent or nothing came, a datagram is missing (when missing ones
               // fail the read), or a later datagram carries no data (when missing ones
               // are skipped)
    Refused,   // a reply that does not hold together: a first datagram too short for its
               // count, a table whose count is 0 in front of data, a count or size
               // out of bounds
    Empty,     // the device has nothing: count 0, or a header-only first datagram
    Partial,   // some later datagrams did not come (only when they are skipped)
    Complete,  // every datagram of the count came
};
struct D70PacketRule {
    int TimeoutMs = kD70ProgramListTimeoutMs;   // per datagram
    int Capacity = 0;             // data bytes the reply may hold; more is refused
    // false: a missing datagram fails the read. true: it is skipped (and counted), and a
    // header-only datagram ends the read.
    bool SkipMissing = false;
    // true: a datagram whose index (byte 4) is not its place in the run, counting the
    // missing ones, or whose count (byte 5) is not the first one's, refuses the reply.
    bool CheckIndex = false;
};
struct D70PacketRead {
    D70PacketResult Result = D70PacketResult::Failed;
    std::vector<uint8_t> Data;    // empty unless Complete or Partial
    // Nothing came at all (or the request did not leave): the device is silent, so a
    // sequence of reads ends here.
    bool NoReply = false;
};
// Sends 47 70 command on a socket of its own (no trace) and collects the reply's data.
D70PacketRead ReadD70Packets(const SelectedPeer& peer, uint8_t command, const D70PacketRule& rule);
// The same runs of another scrambler's group: 47 group command.
D70PacketRead ReadScramblerPackets(const SelectedPeer& peer, uint8_t group, uint8_t command, const D70PacketRule& rule);
// The rules of the program list (02), the parse (01, its time-out given) and the AC table
// (05) reads.
D70PacketRule D70ProgramListRule(int timeoutMs = kD70ProgramListTimeoutMs);
D70PacketRule D70AcTableRule();

// 47 70 07 on a socket of its own, 500 ms. *status changes only on Sent.
ExchangeResult ReadD70StatusReply(const SelectedPeer& peer, D70Status* status);
// The same status of another scrambler's group (47 group 07), the time-out given.
ExchangeResult ReadScramblerStatusReply(const SelectedPeer& peer, uint8_t group, D70Status* status, int timeoutMs);

// The AC table written as a block (AcTableRecord.h) in 1000-byte fragments, each behind
// 47 70 06 00 index count; no reply awaited. NotSent, and nothing sent, when the entries
// do not fit the block.
ExchangeResult WriteD70AcTable(const SelectedPeer& peer, const std::vector<AcBlockEntry>& entries);

// The ECMG address of a channel from its dotted text, FF FF FF FF when it is none.
void SetD70EcmgIp(D70ChannelRecord* channel, const char* text);
// The same for any scrambler's four address bytes.
void SetEcmgIpBytes(uint8_t (&ip)[4], const char* text);

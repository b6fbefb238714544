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
#include "AccessCriteria/AcTableRecord.h"
#include "Scrambler/ScramblerRecord.h"
#include "z/requests.h"
#include "z/bytes.h"
#include "z/scale.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

constexpr int kD70Type = 0x70;
constexpr int kD70ChannelRecordSize = 792;
constexpr int kD70ConfigSize = 3432;
constexpr int kD70EcmIdChannelSize = 2 * kD70Programs;
constexpr uint8_t kD70NoAcIndex = 255;
constexpr int kD70ConfigSegmentSize = 1000;
// kbit/s in the record, Mbit/s in the edit: whole kbit/s, not below what the text says
// (50.123 Mbps is 50123).
constexpr TUnitScale kD70OutputRateScale { 1000 };


using D70ChannelRecord = ScramblerChannelRecord<kD70Programs>;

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

// Sends 47 70 command on a socket of its own (no trace) and collects the reply's data.
PacketRunRead ReadD70Packets(const SelectedPeer& peer, uint8_t command, const PacketRunRule& rule);

// 47 70 07 on a socket of its own, 500 ms. *status changes only on Sent.
ExchangeResult ReadD70StatusReply(const SelectedPeer& peer, D70Status* status);

// The AC table written as a block (AcTableRecord.h) in 1000-byte fragments, each behind
// 47 70 06 00 index count; no reply awaited. NotSent, and nothing sent, when the entries
// do not fit the block.
ExchangeResult WriteD70AcTable(const SelectedPeer& peer, const std::vector<AcBlockEntry>& entries);

// The ECMG address of a channel from its dotted text, FF FF FF FF when it is none.
void SetD70EcmgIp(D70ChannelRecord* channel, const char* text);

#pragma once
// Records and exchanges of the scrambler of type 0x70 (four scrambling channels on one ASI
// input). Multi-byte numbers in its records are little-endian unless a field says otherwise.
//
// Commands of group 0x70 (47 70 cmd):
//   01 parse input / 02 program list / 05 AC table: runs of datagrams, own socket
//   03 configuration: segmented reply, header 47 70 03   04: segmented write
//   06 AC table write in 1000-byte fragments             07 status
//   0B 00/01 protocol versions                           0C 00/01 ECM IDs of one channel
#include <cstdint>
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

struct D70ChannelRecord {
    uint8_t EcmgIp[4] {};          // first octet first
    uint32_t SuperCasId = 0;
    uint16_t EcmgPort = 0;
    uint16_t EcmChId = 0;
    uint16_t EmmPid = 0;
    uint16_t EmmgPort = 0;         // TCP or UDP, by EmmgMode
    uint8_t Kept16[4] {};          // not ours to change: written back as read
    uint8_t EmmgMode = 0;          // 0 TCP, 1 UDP
    uint8_t Enabled = 0;
    uint16_t EcmPid[kD70Programs] {};
    uint8_t AcIndex[kD70Programs] {}; // position in the AC table, 255 = none
    uint8_t Kept790[2] {};
};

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

// out holds kD70ConfigSize bytes.
void EncodeD70Config(const D70Config& config, uint8_t* out);
// False (config unchanged) when fewer than kD70ConfigSize bytes are given.
bool DecodeD70Config(const uint8_t* data, int length, D70Config* config);
// Channel 0..3; out / data hold kD70EcmIdChannelSize bytes.
void EncodeD70EcmIds(const D70EcmIdTable& table, int channel, uint8_t* out);
void DecodeD70EcmIds(const uint8_t* data, int channel, D70EcmIdTable* table);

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
// Every complete record of the list data, in order; a shorter remainder is ignored. The
// per-program tables hold 256 programs, so a longer list is cut there.
std::vector<D70ProgramRecord> ParseD70ProgramList(const uint8_t* data, int length);

// Status reply: the input rate word and the link fault bits.
struct D70Status {
    uint16_t RateWord = 0;
    uint8_t Faults = 0;
};
// False unless the whole 6-byte reply is there.
bool DecodeD70Status(const uint8_t* reply, int length, D70Status* status);
// The input rate in kbit/s as the device's counter gives it (integer steps of its clock).
int D70RateKbit(uint16_t rateWord);
// "50.201", "0.716", "0": Mbit/s with at most three decimals.
std::string D70RateText(uint16_t rateWord);
// Link fault of a channel (1..4), a set bit meaning the connection is down.
bool D70EmmgFault(uint8_t faults, int channel);
bool D70EcmgFault(uint8_t faults, int channel);

// --- exchanges -------------------------------------------------------------------------

// Configuration read (47 70 03, segmented reply with header 47 70 03, 1000 ms a datagram).
// False, and config unchanged, unless every segment came and they hold the whole record.
bool ReadD70ConfigRecord(const char* ip, int port, D70Config* config);
// 47 70 04 01 n count + up to 1000 bytes, four datagrams, no reply awaited.
void WriteD70ConfigRecord(const char* ip, int port, const D70Config& config);

// 47 70 0C 00 ch: channel ch's 512 bytes behind the echo (1000 ms). False: table unchanged.
bool ReadD70EcmIdChannel(const char* ip, int port, int channel, D70EcmIdTable* table);
// 47 70 0C 01 ch + 512 bytes (1000 ms); the reply is not looked at.
void WriteD70EcmIdChannel(const char* ip, int port, int channel, const D70EcmIdTable& table);

// 47 70 0B 00 (1000 ms): versions of channels 1..4 from reply bytes 4..7, 0 where nothing
// came. True only when a reply carried all four.
bool ReadD70Versions(const char* ip, int port, uint8_t versions[kD70Channels]);
// 47 70 0B 01 v1 v2 v3 v4 (1000 ms); the reply is not looked at.
void WriteD70Versions(const char* ip, int port, const uint8_t versions[kD70Channels]);

// The runs of datagrams of commands 01, 02 and 05: each datagram has a 5-byte header, the
// datagram count in byte 5 (first datagram only) and data from byte 6 on, joined in
// arrival order.
enum class D70PacketResult {
    Failed,    // nothing usable: no first datagram, a count or size out of bounds, ...
    Empty,     // the device has nothing: count 0, or a header-only first datagram
    Partial,   // some later datagrams did not come (only when they are skipped)
    Complete,  // every datagram of the count came
};
struct D70PacketRule {
    int TimeoutMs = 500;          // per datagram
    int Capacity = 0;             // data bytes the reply may hold; more is refused
    // false: a missing datagram fails the read. true: it is skipped (and counted), and a
    // header-only datagram ends the read.
    bool SkipMissing = false;
};
// Sends 47 70 command on a socket of its own (no trace) and collects the reply's data.
D70PacketResult ReadD70Packets(const char* ip, int port, uint8_t command, const D70PacketRule& rule,
                               std::vector<uint8_t>* data);

// 47 70 07 on a socket of its own, 500 ms; false when no complete reply came.
bool ReadD70StatusReply(const char* ip, int port, D70Status* status);

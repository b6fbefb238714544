#pragma once
// Records and exchanges of the stand-alone scrambler (group 0x40: every command begins
// 47 40). Numbers in its channel block are little-endian. No widgets here: the main
// window's scrambler tab shows the records, this file says what travels.
//
//   01 parse input / 02 program list / 05 AC table   runs of datagrams, own socket
//   03 00 channel block read (523 or 283 bytes)   04 + block: Confirm, echoed
//   05 AC table read, 06 00 j N AC table write (no reply)
//   07 status (6 bytes)   0B 00 / 0B 01 protocol versions
// Every command goes to the selected device's address and port: the routines take a
// SelectedPeer made on the user-interface thread.
#include "AccessCriteria/AcTableRecord.h"
#include "Scrambler/ScramblerRecord.h"
#include "z/requests.h"
#include "z/scale.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

constexpr uint8_t kScramblerGroup = 0x40;
constexpr int kScramblerChannelsMax = 4;
constexpr int kScramblerPrograms = 32;      // programs with marks, ECM PIDs and AC indexes
constexpr int kScramblerMaskBits = 8;       // streams with a mark bit
constexpr int kScramblerChParamsSize = 120;
constexpr int kScramblerBlockSize = 520;
constexpr int kScramblerHeaderSize = 3;
// The two lengths of a good channel reply: four channels, or two (block bytes 0..279).
constexpr int kScramblerReplyFour = kScramblerHeaderSize + kScramblerBlockSize;   // 523
constexpr int kScramblerReplyTwo = kScramblerHeaderSize + 280;                    // 283
constexpr int kScramblerProgramListCapacity = 3000;   // 65 programs
constexpr int kScramblerAcReadCapacity = 8000;        // eight full datagrams
constexpr uint8_t kScramblerNoAcIndex = 0xFF;

constexpr int kScramblerChannelTimeoutMs = 10000;
constexpr int kScramblerConfirmTimeoutMs = 500;
constexpr int kScramblerVersionsTimeoutMs = 1000;
constexpr int kScramblerListTimeoutMs = 500;          // per datagram of 47 40 02
constexpr int kScramblerAcTimeoutMs = 100;            // per datagram of 47 40 05
constexpr int kScramblerStatusTimeoutMs = 500;

constexpr uint8_t kScramblerCmdParse = 0x01;
constexpr uint8_t kScramblerCmdProgramList = 0x02;
constexpr uint8_t kScramblerCmdReadBlock = 0x03;
constexpr uint8_t kScramblerCmdWriteBlock = 0x04;
// The channel block comes back behind 47 40 03 (the request's 00 is not repeated).
constexpr uint8_t kScramblerReadBlockEcho[] = { 0x47, kScramblerGroup, kScramblerCmdReadBlock };
constexpr uint8_t kScramblerCmdReadAcTable = 0x05;
constexpr uint8_t kScramblerCmdWriteAcTable = 0x06;

// kbit/s in the block, Mbit/s in the edit; digits beyond the third decimal are dropped.
constexpr TUnitScale kScramblerOutputRateScale { 1000 };

using ScramblerChParams = ScramblerChannelRecord<kScramblerPrograms>;

// The 520-byte block of 47 40 03 and 47 40 04 (channels 3 and 4 behind the masks, rate
// and period: a two-channel scrambler uses bytes 0..279).
struct ScramblerChannelBlock {
    ScramblerChParams Channel[kScramblerChannelsMax];
    uint8_t ScrambleMask[kScramblerPrograms] {};   // bit j: stream j of program i scrambled
    uint32_t OutputRate = 0;                       // kbit/s
    uint32_t CryptoPeriod = 0;                     // seconds
};

using ScramblerBlockBytes = std::array<uint8_t, kScramblerBlockSize>;
ScramblerBlockBytes EncodeScramblerBlock(const ScramblerChannelBlock& block);
// From the first 520 bytes; false, and *block untouched, when fewer are given.
bool DecodeScramblerBlock(std::span<const uint8_t> in, ScramblerChannelBlock* block);

// A channel reply (47 40 03 and the block): the channels it carries, 4 for 523 bytes and
// 2 for 283, else 0 (any other length, or another header). A two-channel reply fills
// block bytes 0..279; the rest reads as zeros.
int DecodeScramblerChannelReply(std::span<const uint8_t> reply, ScramblerChannelBlock* block);
// The Confirm datagram: 47 40 04 and the block, 523 bytes for four channels, 283 else.
std::vector<uint8_t> ScramblerConfirmDatagram(const ScramblerChannelBlock& block, int channels);

using ScramblerVersions = std::array<uint8_t, kScramblerChannelsMax>;

// --- exchanges -------------------------------------------------------------------------

struct ScramblerChannelRead {
    ExchangeResult Result;    // Sent only for a 523- or 283-byte reply behind 47 40 03
    int Channels = 0;
    ScramblerChannelBlock Block;
};
ScramblerChannelRead ReadScramblerChannels(const SelectedPeer& peer, int timeoutMs = kScramblerChannelTimeoutMs);
// The reply must begin with 47 40 04.
ExchangeResult WriteScramblerChannels(const SelectedPeer& peer, const ScramblerChannelBlock& block, int channels,
                                      int timeoutMs = kScramblerConfirmTimeoutMs);
// 47 40 0B 00: the reply must echo the request and carry the four versions.
ExchangeResult ReadScramblerVersions(const SelectedPeer& peer, ScramblerVersions* versions,
                                     int timeoutMs = kScramblerVersionsTimeoutMs);
// 47 40 0B 01 v1 v2 v3 v4: the reply must begin with 47 40 0B 01.
ExchangeResult WriteScramblerVersions(const SelectedPeer& peer, const ScramblerVersions& versions,
                                      int timeoutMs = kScramblerVersionsTimeoutMs);

// The runs of 47 40 01 / 02 (program list, per-datagram time-out given) and 05 (AC table).
PacketRunRule ScramblerProgramListRule(int timeoutMs);
PacketRunRule ScramblerAcTableRule(int timeoutMs = kScramblerAcTimeoutMs);
PacketRunRead ReadScramblerProgramList(const SelectedPeer& peer, uint8_t command, int timeoutMs);
PacketRunRead ReadScramblerAcTable(const SelectedPeer& peer, int timeoutMs = kScramblerAcTimeoutMs);
// 47 40 07 on a socket of its own; *status changes only on Sent.
ExchangeResult ReadScramblerStatus(const SelectedPeer& peer, D70Status* status,
                                   int timeoutMs = kScramblerStatusTimeoutMs);
// The AC table in 1006-byte datagrams 47 40 06 00 j N, 0xFF behind the last entry.
ExchangeResult WriteScramblerAcTable(const SelectedPeer& peer, const std::vector<AcBlockEntry>& entries);

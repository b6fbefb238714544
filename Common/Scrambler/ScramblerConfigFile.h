#pragma once
// The stand-alone scrambler's configuration file (Local Save / Local Load of tree type 8):
// a list of ready-made datagrams, numbers little-endian.
//
//   0   4   magic 02 86 84 68
//   4   4   length L1, then the channel block as a Confirm: 47 40 04 and the block
//           (523 or 283 bytes in all)
//   ... 4+Lk further blocks: the access-criteria table as its writes, 47 40 06 segments
//           (a 6-byte header without data may end them)
//
// The file is replayed to a device, so a load takes it only when every datagram in it is
// one the format holds: DecodeScramblerConfigFile checks it whole before anything is sent.
#include "Scrambler/ScramblerWire.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>
#include <vector>

constexpr uint8_t kScramblerConfigMagic[4] = { 0x02, 0x86, 0x84, 0x68 };
// A segment of the access-criteria table: a 6-byte header and up to 1000 data bytes.
constexpr int kScramblerSegmentHeaderSize = 6;
constexpr int kScramblerSegmentMax = 1006;
constexpr int kScramblerConfigTimeoutMs = 10000;   // a reply, during a save and a load

using ScramblerDatagram = std::vector<uint8_t>;

// The file image of the datagrams.
QByteArray EncodeScramblerConfigFile(const std::vector<ScramblerDatagram>& datagrams);
// The datagrams of a whole, sendable file: the magic, a first block of 523 or 283 bytes
// beginning 47 40 04, then only 47 40 06 segments of 6 to 1006 bytes, every block whole.
// False, and *datagrams untouched, otherwise.
bool DecodeScramblerConfigFile(std::span<const uint8_t> file, std::vector<ScramblerDatagram>* datagrams);

// What a save writes from the device's replies: the reply to 47 40 03 (523 or 283 bytes
// beginning 47 40 03) with byte 2 made 04, then each reply to 47 40 05 (6 to 1006 bytes
// beginning 47 40 05) with byte 2 made 06, for as many as the first one's count, until one
// carries no data. NoReply or ShortReply, and *datagrams untouched, when a reply did not
// come or is none of these.
ExchangeResult ReadScramblerConfig(const SelectedPeer& peer, std::vector<ScramblerDatagram>* datagrams,
                                   int timeoutMs = kScramblerConfigTimeoutMs);
// A load: every datagram in order on one socket, each followed by a wait for a reply that
// is not looked at (the device answers the table's segments not at all).
ExchangeResult SendScramblerConfig(const SelectedPeer& peer, const std::vector<ScramblerDatagram>& datagrams,
                                   int timeoutMs = kScramblerConfigTimeoutMs);

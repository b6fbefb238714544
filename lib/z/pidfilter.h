#pragma once
// PID filter table of the multiplexing devices: one entry per PID the device reports, whose
// flag bit 7 blocks that PID. The device's other flag bits mean nothing to the console but
// must go back to it unchanged.
//
// PidFilterBlock, as the devices exchange it:
//   byte 0      entry count n (0..255)
//   byte 1      0 (the count's high byte)
//   2 + 3 x i   flags, PID (big-endian) of entry i
#include "z/requests.h"

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

constexpr int kPidFilterMaxEntries = 255;
constexpr int kPidFilterEntrySize = 3;
constexpr int kPidFilterBlockHead = 2;
// The hosts send the block behind a 4-byte header in a 1024-byte datagram.
constexpr int kPidFilterBlockRoom = 1020;
constexpr uint8_t kPidFilterBlocked = 0x80;

struct tagPidFilterDescriptor {
    uint8_t Flags = 0;
    uint16_t Pid = 0;
};

class CPidFilterTable {
public:
    int Count() const { return int(m_entries.size()); }
    const tagPidFilterDescriptor& Entry(int index) const { return m_entries.at(size_t(index)); }
    tagPidFilterDescriptor& Entry(int index) { return m_entries.at(size_t(index)); }
    void Clear() { m_entries.clear(); }

    // Reads a block of `length` received bytes. A block shorter than its count says is
    // refused: false, and the table stays as it was.
    bool FromBlock(const uint8_t* block, int length);
    // Writes the block; *length = 2 + 3 x count. The count, or -1 (nothing written) when
    // the block does not fit `capacity`.
    int ToBlock(uint8_t* block, int capacity, int* length) const;

private:
    std::vector<tagPidFilterDescriptor> m_entries;
};

// The check list's text for a PID: the well-known tables by name, any other PID as
// "PMT:0x" and four upper-case digits.
QString PidFilterItemText(uint16_t pid);

// The block's exchanges in command 11 of group 0x48: the encoder-multiplexer's, which the
// QPSK modulator speaks too. 47 48 11 00 is answered by the echo and the block as it
// stands (1000 ms); 47 48 11 01 carries the block in a 1024-byte datagram and is answered
// by its four bytes of head.
constexpr int kPidFilterTimeoutMs = 1000;
constexpr int kPidFilterDatagram = 1024;
constexpr int kPidFilterBlockAt = 4;
static_assert(kPidFilterDatagram - kPidFilterBlockAt == kPidFilterBlockRoom);

// The PID filter block as it came (the bytes after the 4-byte echo); ShortReply, and
// *block untouched, when the reply does not carry the count and every entry it counts.
ExchangeResult ReadPidFilterBlock(const SelectedPeer& peer, std::vector<uint8_t>* block);
// The block at byte 4 of a 1024-byte datagram; a block over 1020 bytes is not sent.
ExchangeResult WritePidFilterBlock(const SelectedPeer& peer, std::span<const uint8_t> block);

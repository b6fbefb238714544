#pragma once
// PID filter table of the multiplexing devices: one entry per PID the device reports, whose
// flag bit 7 blocks that PID. The device's other flag bits mean nothing to the console but
// must go back to it unchanged.
//
// PidFilterBlock, as the devices exchange it:
//   byte 0      entry count n (0..255)
//   byte 1      0 (the count's high byte)
//   2 + 3 x i   flags, PID (big-endian) of entry i
#include <QString>

#include <cstdint>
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

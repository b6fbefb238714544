#pragma once
// Backup programs of the multiplexers: each entry names a source (input port, program
// sequence number) and the program that replaces it when it fails.
//
// SparePrgTable (1028 bytes): entry count (signed 32-bit, little-endian), then 256 slots
// of 4 bytes {source port, source program sequence, backup port, backup program sequence};
// the first count slots are used.
#include <cstdint>
#include <vector>

constexpr int kSparePrgMaxEntries = 256;
constexpr int kSparePrgEntrySize = 4;
constexpr int kSparePrgCountSize = 4;
constexpr int kSparePrgTableSize = kSparePrgCountSize + kSparePrgEntrySize * kSparePrgMaxEntries;
static_assert(kSparePrgTableSize == 1028, "SparePrgTable is 1028 bytes");

struct SparePrgEntry {
    uint8_t SrcPort = 1;
    uint8_t SrcPrgSeq = 1;
    uint8_t BackupPort = 1;
    uint8_t BackupPrgSeq = 1;
};

// Reads a table of `length` received bytes. False (out unchanged) when the count is
// negative or above 256, or the bytes end before its entries.
bool ReadSparePrgTable(const uint8_t* table, int length, std::vector<SparePrgEntry>& out);

// Writes the count and the entries; slots beyond the count keep what `table` holds. The
// table's size (1028), or -1 (nothing written) when there are more than 256 entries or
// `capacity` is below 1028.
int WriteSparePrgTable(const std::vector<SparePrgEntry>& entries, uint8_t* table, int capacity);

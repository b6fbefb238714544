#pragma once
// Program order table of the modulators and multiplexers (command 0x0A): for every output
// program its old index and program number, and the new index and program number the
// operator assigns.
//
// ProgramOrderBlock (numbers little-endian):
//   byte 0        mode: 0 get, 1 set, 2 parse
//   byte 1        entry count n (at most 32)
//   2 + 6 x i     old index, new index (one byte each)
//   4 + 6 x i     program number
//   6 + 6 x i     new program number
// The block is kProgramOrderBlockSize (194) bytes long: room for 32 entries.
#include "z/requests.h"

#include <cstdint>

constexpr int kProgramOrderMaxEntries = 32;
constexpr int kProgramOrderEntrySize = 6;
constexpr int kProgramOrderHead = 2;
static_assert(kProgramOrderHead + kProgramOrderEntrySize * kProgramOrderMaxEntries == kProgramOrderBlockSize,
              "a program order block holds 32 entries");

enum ProgramOrderMode : uint8_t { kPrgOrderGet = 0, kPrgOrderSet = 1, kPrgOrderParse = 2 };

// The device group whose program order the frame's own buttons exchange.
constexpr uint8_t kPrgOrderGroup = 0x44;
constexpr uint8_t kPrgOrderCommand = 0x0A;

struct ProgramOrderEntry {
    uint8_t OldIndex = 0;
    uint8_t NewIndex = 0;
    uint16_t ProgramNumber = 0;
    uint16_t NewProgramNumber = 0;
};

// What the operator assigns to one entry.
struct ProgramOrderChange {
    uint16_t NewProgramNumber = 0;
    uint8_t NewIndex = 0;
};

// Reads the entries of a block of `length` received bytes into out (room for 32). The
// count, or -1 when the count is above 32 or the bytes end before its entries.
int ReadProgramOrderBlock(const uint8_t* block, int length, ProgramOrderEntry* out);

// Writes the count and, for entry i, changes[i]; mode, old indexes and program numbers stay
// as the block holds them. False (nothing written) when count is out of 0..32 or the
// entries do not fit `capacity`.
bool WriteProgramOrderChanges(uint8_t* block, int capacity, const ProgramOrderChange* changes, int count);

// The set request of the frame's own exchange: 47 44 0A, then the whole block with its
// mode set to 1, in a zeroed buffer of `capacity` (at least 3 + 194) bytes. The number of
// bytes to send (count x 6 + 5), or -1 when the block's count is above 32 or the buffer is
// too small.
int BuildProgramOrderSet(const uint8_t* block, uint8_t* out, int capacity);

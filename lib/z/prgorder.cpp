/*
 * Reads a program order block into entries, writes the operator's changes into a block, and wraps
 * a block in a set request. WriteProgramOrderChanges fills in just the count and the new values,
 * so the block must already hold the old ones before BuildProgramOrderSet copies it.
 */
#include "z/prgorder.h"

#include "z/bytes.h"

#include <cstring>

int ReadProgramOrderBlock(const uint8_t* block, int length, ProgramOrderEntry* out)
{
    if (!block || length < kProgramOrderHead)
        return -1;
    const int count = block[1];
    if (count > kProgramOrderMaxEntries || kProgramOrderHead + kProgramOrderEntrySize * count > length)
        return -1;
    for (int i = 0; i < count; ++i) {
        const uint8_t* p = block + kProgramOrderHead + kProgramOrderEntrySize * i;
        out[i].OldIndex = p[0];
        out[i].NewIndex = p[1];
        out[i].ProgramNumber = GetLe16(p + 2);
        out[i].NewProgramNumber = GetLe16(p + 4);
    }
    return count;
}

bool WriteProgramOrderChanges(uint8_t* block, int capacity, const ProgramOrderChange* changes, int count)
{
    if (!block || count < 0 || count > kProgramOrderMaxEntries
        || kProgramOrderHead + kProgramOrderEntrySize * count > capacity)
        return false;
    block[1] = uint8_t(count);
    for (int i = 0; i < count; ++i) {
        uint8_t* p = block + kProgramOrderHead + kProgramOrderEntrySize * i;
        p[1] = changes[i].NewIndex;
        PutLe16(p + 4, changes[i].NewProgramNumber);
    }
    return true;
}

int BuildProgramOrderSet(const uint8_t* block, uint8_t* out, int capacity)
{
    constexpr int kHeader = 3;
    if (!block || !out || capacity < kHeader + kProgramOrderBlockSize || block[1] > kProgramOrderMaxEntries)
        return -1;
    std::memset(out, 0, size_t(capacity));
    out[0] = 0x47;
    out[1] = kPrgOrderGroup;
    out[2] = kPrgOrderCommand;
    // All 194 bytes are copied whatever the count, so block must be a full-size one.
    std::memcpy(out + kHeader, block, kProgramOrderBlockSize);
    // The mode is set in the copy; the caller's block keeps its own.
    out[kHeader] = kPrgOrderSet;
    // Only the used entries count: two give 3 + 2 + 12 = 17 bytes.
    return kHeader + kProgramOrderHead + kProgramOrderEntrySize * block[1];
}

/*
 * Converts the backup-program table between its bytes and a vector of entries. Both directions
 * check count and size before touching their destination.
 */
#include "z/spareprg.h"

#include "z/bytes.h"

#include <cstddef>

bool ReadSparePrgTable(const uint8_t* table, int length, std::vector<SparePrgEntry>& out)
{
    if (!table || length < kSparePrgCountSize)
        return false;
    const int32_t count = int32_t(GetLe32(table));
    // The count is bounded before the multiplication, which therefore stays within 1028. A count
    // of 3 needs 16 bytes; bytes after the entries are ignored.
    if (count < 0 || count > kSparePrgMaxEntries || kSparePrgCountSize + kSparePrgEntrySize * count > length)
        return false;
    std::vector<SparePrgEntry> entries(static_cast<size_t>(count));
    const uint8_t* p = table + kSparePrgCountSize;
    for (auto& e : entries) {
        e = SparePrgEntry { p[0], p[1], p[2], p[3] };
        p += kSparePrgEntrySize;
    }
    out.swap(entries);
    return true;
}

int WriteSparePrgTable(const std::vector<SparePrgEntry>& entries, uint8_t* table, int capacity)
{
    if (!table || capacity < kSparePrgTableSize || entries.size() > size_t(kSparePrgMaxEntries))
        return -1;
    PutLe32(table, uint32_t(entries.size()));
    uint8_t* p = table + kSparePrgCountSize;
    for (const auto& e : entries) {
        p[0] = e.SrcPort;
        p[1] = e.SrcPrgSeq;
        p[2] = e.BackupPort;
        p[3] = e.BackupPrgSeq;
        p += kSparePrgEntrySize;
    }
    // The full size even for two entries, when only the first 12 bytes were written.
    return kSparePrgTableSize;
}

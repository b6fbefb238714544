#include "z/pidfilter.h"

#include "z/bytes.h"

#include <cstddef>

bool CPidFilterTable::FromBlock(const uint8_t* block, int length)
{
    if (!block || length < kPidFilterBlockHead)
        return false;
    const int count = block[0];
    if (kPidFilterBlockHead + kPidFilterEntrySize * count > length)
        return false;
    std::vector<tagPidFilterDescriptor> entries(static_cast<size_t>(count));
    const uint8_t* p = block + kPidFilterBlockHead;
    for (auto& e : entries) {
        e.Flags = p[0];
        e.Pid = GetBe16(p + 1);
        p += kPidFilterEntrySize;
    }
    m_entries.swap(entries);
    return true;
}

int CPidFilterTable::ToBlock(uint8_t* block, int capacity, int* length) const
{
    const int count = Count();
    const int needed = kPidFilterBlockHead + kPidFilterEntrySize * count;
    if (!block || count > kPidFilterMaxEntries || needed > capacity)
        return -1;
    block[0] = uint8_t(count);
    block[1] = 0;
    uint8_t* p = block + kPidFilterBlockHead;
    for (const auto& e : m_entries) {
        p[0] = e.Flags;
        PutBe16(p + 1, e.Pid);
        p += kPidFilterEntrySize;
    }
    if (length)
        *length = needed;
    return count;
}

QString PidFilterItemText(uint16_t pid)
{
    switch (pid) {
    case 0x0000: return QStringLiteral("PAT");
    case 0x0001: return QStringLiteral("CAT");
    case 0x0010: return QStringLiteral("NIT");
    case 0x0011: return QStringLiteral("SDT");
    case 0x0012: return QStringLiteral("EIT");
    case 0x0014: return QStringLiteral("TDT_TOT");
    default: return QString::asprintf("PMT:0x%.4X", unsigned(pid));
    }
}

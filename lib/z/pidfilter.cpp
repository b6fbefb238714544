/*
 * Converts a table of PID filter entries to and from the block the device exchanges, names PIDs
 * for display, and reads or writes that block with one request and one reply. A block starts with
 * its entry count; each entry is a flags byte and a big-endian PID. What ReadPidFilterBlock
 * returns goes through FromBlock, and ToBlock produces what WritePidFilterBlock sends.
 */
#include "z/pidfilter.h"

#include "z/bytes.h"

#include <cstddef>

bool CPidFilterTable::FromBlock(const uint8_t* block, int length)
{
    if (!block || length < kPidFilterBlockHead)
        return false;
    const int count = block[0];
    // Only too few bytes are refused; bytes behind the last entry are ignored.
    if (kPidFilterBlockHead + kPidFilterEntrySize * count > length)
        return false;
    std::vector<tagPidFilterDescriptor> entries(static_cast<size_t>(count));
    const uint8_t* p = block + kPidFilterBlockHead;
    for (auto& e : entries) {
        e.Flags = p[0];
        e.Pid = GetBe16(p + 1);
        p += kPidFilterEntrySize;
    }
    // Swapped in once everything is read, so a refused block leaves the old table. A count of 0
    // empties it.
    m_entries.swap(entries);
    return true;
}

// Returns the entry count, or -1 with neither block nor length written. length may be null.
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
    // Every PID not listed above is labelled as a PMT: 0x0100 becomes "PMT:0x0100", and so does
    // 0x0013 in its turn.
    default: return QString::asprintf("PMT:0x%.4X", unsigned(pid));
    }
}

namespace {

constexpr uint8_t kPidFilterCommand[] = { 0x47, 0x48, 0x11 };

} // namespace

ExchangeResult ReadPidFilterBlock(const SelectedPeer& peer, std::vector<uint8_t>* block)
{
    const uint8_t request[] = { kPidFilterCommand[0], kPidFilterCommand[1], kPidFilterCommand[2], 0x00 };
    std::vector<uint8_t> reply(kPidFilterDatagram);
    const ExchangeResult r =
        Ask(peer, request, request, reply, kPidFilterTimeoutMs, kPidFilterBlockAt + kPidFilterBlockHead);
    if (!r)
        return r;
    // The block counts its 3-byte entries: a reply must carry them all.
    const std::size_t count = reply[kPidFilterBlockAt];
    // A count of 10 needs 30 bytes behind the head. On any failure the caller's block is
    // untouched.
    if (std::size_t(r.length) < kPidFilterBlockAt + kPidFilterBlockHead + kPidFilterEntrySize * count)
        return { ExchangeStatus::ShortReply, r.length };
    block->assign(reply.begin() + kPidFilterBlockAt, reply.begin() + r.length);
    return r;
}

ExchangeResult WritePidFilterBlock(const SelectedPeer& peer, std::span<const uint8_t> block)
{
    if (block.size() > std::size_t(kPidFilterBlockRoom))
        return { ExchangeStatus::NotSent, 0 };
    // The datagram has its full size whatever the block's length; the rest stays zero.
    std::vector<uint8_t> datagram(kPidFilterDatagram, 0);
    ByteWriter w(datagram);
    w.Bytes(kPidFilterCommand);
    // The byte after the command selects the direction: 1 writes, 0 in ReadPidFilterBlock reads.
    w.U8(0x01);
    w.Bytes(block);
    std::vector<uint8_t> reply(2048);
    return Ask(peer, datagram, std::span<const uint8_t>(datagram).first(kPidFilterBlockAt), reply, kPidFilterTimeoutMs);
}

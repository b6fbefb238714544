// The PID filter block, the program order block and the spare program table. A refused
// block leaves the table as it was; an accepted one, written again, reads the same.
#include "fuzz/FuzzSupport.h"
#include "z/pidfilter.h"
#include "z/prgorder.h"
#include "z/spareprg.h"

#include <cstring>

namespace {

// Feeds arbitrary bytes to three block readers and checks what comes out. The selector picks one
// of three handlers, and each follows the same path: read the input, and if it is taken, write it
// out, read that back and compare field by field. The filter and spare handlers start from known
// contents, so a refused read that changed them shows. The handlers share no state, so each input
// stands alone. The seeds carry the enum's values, which therefore have to follow the order of the
// handler list.
enum Selector { kPidFilter, kProgramOrder, kSparePrograms };

bool SameFilter(const CPidFilterTable& a, const CPidFilterTable& b)
{
    // Equal counts come first because the loop indexes both tables by the count of a alone.
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i)
        if (a.Entry(i).Flags != b.Entry(i).Flags || a.Entry(i).Pid != b.Entry(i).Pid)
            return false;
    return true;
}

void PidFilter(const Bytes& block)
{
    CPidFilterTable table;
    // Both tables load the same non-empty block, so a refused read that cleared or partly
    // overwrote this one differs from its twin.
    table.FromBlock(Hex("01 00 80 01 FF").data(), 5);
    CPidFilterTable before;
    before.FromBlock(Hex("01 00 80 01 FF").data(), 5);
    if (!table.FromBlock(block.data(), int(block.size()))) {
        FUZZ_REQUIRE(SameFilter(table, before));
        return;
    }
    // Room for the largest table, so no accepted count can make the write fail for lack of space.
    uint8_t out[kPidFilterBlockHead + kPidFilterEntrySize * kPidFilterMaxEntries];
    int length = 0;
    // The return value counts entries while length counts bytes: three entries must give 3 and the
    // head plus three entry sizes.
    FUZZ_REQUIRE(table.ToBlock(out, sizeof out, &length) == table.Count());
    FUZZ_REQUIRE(length == kPidFilterBlockHead + kPidFilterEntrySize * table.Count());
    CPidFilterTable again;
    FUZZ_REQUIRE(again.FromBlock(out, length));
    FUZZ_REQUIRE(SameFilter(table, again));
}

// Takes one count for both arrays, so the caller must first make sure that both hold that many
// entries.
bool SameEntries(const ProgramOrderEntry* a, const ProgramOrderEntry* b, int count)
{
    for (int i = 0; i < count; ++i)
        if (a[i].OldIndex != b[i].OldIndex || a[i].NewIndex != b[i].NewIndex || a[i].ProgramNumber != b[i].ProgramNumber
            || a[i].NewProgramNumber != b[i].NewProgramNumber)
            return false;
    return true;
}

void ProgramOrder(const Bytes& received)
{
    ProgramOrderEntry entries[kProgramOrderMaxEntries];
    const int count = ReadProgramOrderBlock(received.data(), int(received.size()), entries);
    if (count < 0)
        return;
    FUZZ_REQUIRE(count <= kProgramOrderMaxEntries);
    // The operator's changes written back into the block as it came give the same bytes.
    ProgramOrderChange changes[kProgramOrderMaxEntries];
    for (int i = 0; i < count; ++i)
        changes[i] = ProgramOrderChange { entries[i].NewProgramNumber, entries[i].NewIndex };
    Bytes block = received;
    FUZZ_REQUIRE(WriteProgramOrderChanges(block.data(), int(block.size()), changes, count));
    // Compares the whole block, so a write that strayed outside the changed fields shows too.
    FUZZ_REQUIRE(block == received);
    // The set request carries the block with mode 1.
    block.resize(std::max<size_t>(block.size(), kProgramOrderBlockSize), 0);
    uint8_t request[3 + kProgramOrderBlockSize];
    // No length is passed for the block, hence the zero padding of a short one beforehand.
    const int n = BuildProgramOrderSet(block.data(), request, sizeof request);
    FUZZ_REQUIRE(n == 3 + kProgramOrderHead + kProgramOrderEntrySize * count);
    FUZZ_REQUIRE(request[3] == kPrgOrderSet);
    ProgramOrderEntry again[kProgramOrderMaxEntries];
    // Skips the three bytes ahead of the block; the count must match before SameEntries may use it
    // for both arrays.
    FUZZ_REQUIRE(ReadProgramOrderBlock(request + 3, n - 3, again) == count);
    FUZZ_REQUIRE(SameEntries(entries, again, count));
}

bool SameSpare(const std::vector<SparePrgEntry>& a, const std::vector<SparePrgEntry>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].SrcPort != b[i].SrcPort || a[i].SrcPrgSeq != b[i].SrcPrgSeq || a[i].BackupPort != b[i].BackupPort
            || a[i].BackupPrgSeq != b[i].BackupPrgSeq)
            return false;
    return true;
}

void SparePrograms(const Bytes& table)
{
    const std::vector<SparePrgEntry> before(3);
    std::vector<SparePrgEntry> entries = before;
    if (!ReadSparePrgTable(table.data(), int(table.size()), entries)) {
        FUZZ_REQUIRE(SameSpare(entries, before));
        return;
    }
    FUZZ_REQUIRE(entries.size() <= size_t(kSparePrgMaxEntries));
    uint8_t out[kSparePrgTableSize];
    // The written size is the full table however few entries there are, so the read below gets the
    // whole buffer.
    FUZZ_REQUIRE(WriteSparePrgTable(entries, out, sizeof out) == kSparePrgTableSize);
    std::vector<SparePrgEntry> again;
    FUZZ_REQUIRE(ReadSparePrgTable(out, sizeof out, again));
    FUZZ_REQUIRE(SameSpare(entries, again));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DispatchBySelector(data, size, { PidFilter, ProgramOrder, SparePrograms });
    return 0;
}

std::vector<Bytes> FuzzSeeds()
{
    Bytes order = Hex("00 02  00 01 65 00 66 00  01 00 C8 00 C9 00");
    // Zeros bring the seed up to the full block size.
    order.resize(kProgramOrderBlockSize, 0);
    return {
        WithSelector(kPidFilter, Hex("03 00  80 00 00  00 00 11  7F 1F FF")),
        WithSelector(kProgramOrder, order),
        WithSelector(kSparePrograms, Hex("02 00 00 00  01 02 03 04  05 06 07 08")),
    };
}

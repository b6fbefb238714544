// The editors' tables as the devices exchange them: PID filter block, program order block,
// backup-program table. Each is read from bytes written out by hand and written back to the
// same bytes; a count that promises more than the bytes hold is refused without reading
// past them (the inputs are exact-size buffers, so the sanitizer sees any overrun).
#include "devsim/FakeDevice.h"
#include "z/pidfilter.h"
#include "z/prgorder.h"
#include "z/spareprg.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using devsim::Bytes;
using devsim::Hex;

// --- PID filter block ------------------------------------------------------------------

TEST(PidFilterBlock, ReadsAndWritesTheSameBytes)
{
    // Three entries: blocked PAT, an open PID with other flag bits set, blocked 0x1FFF.
    const Bytes block = Hex("03 00  80 00 00  7F 00 13  C1 1F FF");
    // Two bytes lead the block, the count first. Each entry then takes three: flags, PID high
    // byte, PID low byte. So 7F 00 13 is flags 0x7F with PID 0x0013.
    CPidFilterTable table;
    ASSERT_TRUE(table.FromBlock(block.data(), int(block.size())));
    ASSERT_EQ(table.Count(), 3);
    EXPECT_EQ(table.Entry(1).Flags, 0x7F);
    EXPECT_EQ(table.Entry(1).Pid, 0x0013);
    EXPECT_EQ(table.Entry(2).Pid, 0x1FFF);

    // The 0xEE fill makes a byte that ToBlock failed to write show up in the comparison below. The
    // length must be 2 + 3 * 3 = 11, and the buffer is cut to it before comparing.
    Bytes out(kPidFilterBlockRoom, 0xEE);
    int length = 0;
    EXPECT_EQ(table.ToBlock(out.data(), int(out.size()), &length), 3);
    EXPECT_EQ(length, 11);
    out.resize(size_t(length));
    EXPECT_EQ(devsim::ToHex(out), devsim::ToHex(block));
}

TEST(PidFilterBlock, FullTableFitsTheDatagram)
{
    // 0xFF is the largest count that one byte holds. With 255 entries the block is 2 + 255 * 3 =
    // 767 bytes, which kPidFilterBlockRoom has to cover. Odd entries carry flag 0x80 and even ones
    // none, so neighbours differ in more than their PID.
    Bytes block = { 0xFF, 0x00 };
    for (int i = 0; i < kPidFilterMaxEntries; ++i)
        block.insert(block.end(), { uint8_t(i & 1 ? 0x80 : 0x00), uint8_t(i >> 8), uint8_t(i) });
    CPidFilterTable table;
    ASSERT_TRUE(table.FromBlock(block.data(), int(block.size())));
    Bytes out(kPidFilterBlockRoom);
    int length = 0;
    EXPECT_EQ(table.ToBlock(out.data(), int(out.size()), &length), 255);
    EXPECT_EQ(length, 767);
    EXPECT_TRUE(std::equal(block.begin(), block.end(), out.begin()));
}

TEST(PidFilterBlock, CountBeyondTheBytesIsRefused)
{
    CPidFilterTable table;
    const Bytes good = Hex("01 00 80 01 00");
    // Loads one valid entry first, so that a refused block can be seen to leave the earlier
    // contents alone.
    ASSERT_TRUE(table.FromBlock(good.data(), int(good.size())));
    // The first text promises three entries (9 bytes) but brings 6, the second lacks the last byte
    // of its only entry, and the last two are too short for the two leading bytes.
    for (const char* text : { "03 00 80 00 00 00 00 01", "01 00 80 00", "01", "" }) {
        const Bytes bad = Hex(text);
        EXPECT_FALSE(table.FromBlock(bad.data(), int(bad.size()))) << text;
        // Stops the test if the entry is gone, because the next line reads entry 0.
        ASSERT_EQ(table.Count(), 1) << "the table stays as it was after " << text;
        EXPECT_EQ(table.Entry(0).Pid, 0x0100);
    }
}

TEST(PidFilterBlock, TooSmallOutputWritesNothing)
{
    CPidFilterTable table;
    const Bytes block = Hex("02 00 80 00 00 00 00 01");
    ASSERT_TRUE(table.FromBlock(block.data(), int(block.size())));
    // Two entries need 2 + 2 * 3 = 8 bytes, so 7 is one short. The size has to be checked before
    // the first byte is stored, or part of the 0xEE fill would be lost. The length pointer is null
    // here, so the return value alone reports the refusal.
    Bytes out(7, 0xEE);
    EXPECT_EQ(table.ToBlock(out.data(), int(out.size()), nullptr), -1);
    EXPECT_EQ(out, Bytes(7, 0xEE));
}

TEST(PidFilterBlock, ItemTexts)
{
    // A PID without a name of its own becomes "PMT:" and four hex digits. 0x0013 lies between
    // named neighbours, so the names cannot be given out by range.
    const struct {
        uint16_t pid;
        const char* text;
    } cases[] = { { 0x0000, "PAT" }, { 0x0001, "CAT" }, { 0x0010, "NIT" },         { 0x0011, "SDT" },
                  { 0x0012, "EIT" }, { 0x0014, "TDT_TOT" }, { 0x0013, "PMT:0x0013" }, { 0x1FFF, "PMT:0x1FFF" },
                  { 0x00AB, "PMT:0x00AB" } };
    for (const auto& c : cases)
        EXPECT_EQ(PidFilterItemText(c.pid).toStdString(), c.text);
}

// --- program order block ---------------------------------------------------------------

TEST(ProgramOrderBlock, ReadsEntriesAndWritesOnlyTheNewValues)
{
    // mode 0, two entries: {old 0, new 5, program 0x0001, new 0x1234}, {old 1, new 7, 0xFFFF, 0x0002}
    Bytes block = Hex("00 02  00 05 01 00 34 12  01 07 FF FF 02 00");
    // Room for the largest count the reader accepts, since the call is not told the array's size.
    // Unlike the PIDs above, the 16-bit fields have their low byte first: 34 12 is 0x1234.
    ProgramOrderEntry entries[kProgramOrderMaxEntries];
    ASSERT_EQ(ReadProgramOrderBlock(block.data(), int(block.size()), entries), 2);
    EXPECT_EQ(entries[0].NewIndex, 5);
    EXPECT_EQ(entries[0].ProgramNumber, 0x0001);
    EXPECT_EQ(entries[0].NewProgramNumber, 0x1234);
    EXPECT_EQ(entries[1].OldIndex, 1);
    EXPECT_EQ(entries[1].ProgramNumber, 0xFFFF);

    // Each change gives the new program number first and the new index second, the reverse of
    // their order in the block. { 0x00A0, 9 } turns 00 05 01 00 34 12 into 00 09 01 00 A0 00,
    // leaving the old index and old program number as they were.
    const ProgramOrderChange changes[] = { { 0x00A0, 9 }, { 0xBEEF, 0 } };
    ASSERT_TRUE(WriteProgramOrderChanges(block.data(), int(block.size()), changes, 2));
    EXPECT_EQ(devsim::ToHex(block), devsim::ToHex(Hex("00 02  00 09 01 00 A0 00  01 00 FF FF EF BE")));
}

TEST(ProgramOrderBlock, CountBeyondTheBytesOrThirtyTwoIsRefused)
{
    ProgramOrderEntry entries[kProgramOrderMaxEntries];
    // Two entries need 2 + 2 * 6 = 14 bytes and only 11 are there.
    const Bytes shortBlock = Hex("00 02 00 05 01 00 34 12 01 07 FF");
    EXPECT_EQ(ReadProgramOrderBlock(shortBlock.data(), int(shortBlock.size()), entries), -1);
    // A block of full size rules out a lack of bytes as the cause, so 33 is refused for the limit
    // itself, while 32 still passes.
    Bytes full(kProgramOrderBlockSize, 0);
    full[1] = 33;
    EXPECT_EQ(ReadProgramOrderBlock(full.data(), int(full.size()), entries), -1);
    full[1] = 32;
    EXPECT_EQ(ReadProgramOrderBlock(full.data(), int(full.size()), entries), 32);
    const Bytes one = Hex("00");
    EXPECT_EQ(ReadProgramOrderBlock(one.data(), int(one.size()), entries), -1);

    // Two changes need 14 bytes, so these 7 must come back untouched.
    Bytes small = Hex("00 00 00 00 00 00 00");
    const ProgramOrderChange changes[2] = {};
    EXPECT_FALSE(WriteProgramOrderChanges(small.data(), int(small.size()), changes, 2));
    EXPECT_EQ(small, Hex("00 00 00 00 00 00 00"));
}

TEST(ProgramOrderBlock, SetRequestCarriesCountEntries)
{
    Bytes block(kProgramOrderBlockSize, 0xAA);
    const Bytes head = Hex("00 03  00 01 01 00 10 00  01 00 02 00 20 00  02 02 03 00 30 00");
    std::copy(head.begin(), head.end(), block.begin());
    Bytes out(1024, 0xEE);
    const int length = BuildProgramOrderSet(block.data(), out.data(), int(out.size()));
    // Three prefix bytes, the two leading bytes of the block and 3 * 6 bytes of entries make 23.
    // The byte after the prefix goes out as 01 although the block holds 00 there.
    ASSERT_EQ(length, 23);
    EXPECT_EQ(devsim::ToHex(Bytes(out.begin(), out.begin() + length)),
              devsim::ToHex(Hex("47 44 0A 01 03  00 01 01 00 10 00  01 00 02 00 20 00  02 02 03 00 30 00")));
    // The rest of the block goes along in the buffer; the datagram is zero after it.
    EXPECT_EQ(out[3 + kProgramOrderBlockSize - 1], 0xAA);
    // The buffer came in filled with 0xEE, so this zero was written by the call. It stores more
    // than the returned length, and a caller must not keep other data behind the request.
    EXPECT_EQ(out[3 + kProgramOrderBlockSize], 0x00);

    block[1] = 33;
    EXPECT_EQ(BuildProgramOrderSet(block.data(), out.data(), int(out.size())), -1);
}

// --- backup-program table --------------------------------------------------------------

TEST(SparePrgTable, ReadsAndWritesTheSameBytes)
{
    // The table is a four-byte count, low byte first, and 256 slots of four bytes: 4 + 256 * 4 =
    // 1028.
    Bytes table(kSparePrgTableSize, 0x00);
    const Bytes head = Hex("02 00 00 00  01 02 03 04  05 06 07 08");
    std::copy(head.begin(), head.end(), table.begin());
    std::vector<SparePrgEntry> entries;
    ASSERT_TRUE(ReadSparePrgTable(table.data(), int(table.size()), entries));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].SrcPort, 5);
    EXPECT_EQ(entries[1].BackupPrgSeq, 8);

    // Slots beyond the count keep what the caller's buffer holds.
    Bytes out(kSparePrgTableSize, 0xEE);
    // The result is the size of the whole table, not of the 4 + 2 * 4 = 12 bytes that were filled
    // in. A caller that sends all 1028 bytes has to prepare the unused slots itself.
    ASSERT_EQ(WriteSparePrgTable(entries, out.data(), int(out.size())), 1028);
    EXPECT_EQ(devsim::ToHex(Bytes(out.begin(), out.begin() + 12)), devsim::ToHex(head));
    EXPECT_EQ(Bytes(out.begin() + 12, out.end()), Bytes(kSparePrgTableSize - 12, 0xEE));

    Bytes empty(kSparePrgTableSize, 0xEE);
    ASSERT_EQ(WriteSparePrgTable({}, empty.data(), int(empty.size())), 1028);
    EXPECT_EQ(devsim::ToHex(Bytes(empty.begin(), empty.begin() + 5)), "00 00 00 00 EE");
}

TEST(SparePrgTable, CountsBeyondTheTableAreRefused)
{
    // 01 01 00 00 is 257, one more than the table has slots, in a buffer of the full size.
    Bytes count257(kSparePrgTableSize, 0);
    count257[0] = 0x01;
    count257[1] = 0x01;
    // FF FF FF FF would be -1 as a signed number and pass a check of the upper limit alone. The
    // next case promises three entries and holds two, and the last ends inside the count.
    const Bytes cases[] = { count257, Hex("FF FF FF FF"), Hex("03 00 00 00 01 01 01 01 02 02 02 02"), Hex("02 00 00") };
    // Starts with one entry so that a refused read which cleared or resized the vector would be
    // noticed.
    std::vector<SparePrgEntry> entries(1);
    for (const Bytes& bad : cases) {
        EXPECT_FALSE(ReadSparePrgTable(bad.data(), int(bad.size()), entries)) << devsim::ToHex(bad).substr(0, 40);
        EXPECT_EQ(entries.size(), 1u);
    }
    Bytes out(kSparePrgTableSize, 0xEE);
    EXPECT_EQ(WriteSparePrgTable(std::vector<SparePrgEntry>(257), out.data(), int(out.size())), -1);
    // One entry would fit easily, but the writer asks for room for the whole table.
    EXPECT_EQ(WriteSparePrgTable(entries, out.data(), kSparePrgTableSize - 1), -1);
    EXPECT_EQ(out, Bytes(kSparePrgTableSize, 0xEE));
}

} // namespace

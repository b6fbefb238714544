// Program records and the program-list codecs: hand-written lists decoded, records encoded
// and compared with hand-written bytes, hostile lists refused without touching the table,
// and a list read from a fake device in segments.
#include "devsim/FakeDevice.h"
#include "z/bytes.h"
#include "z/devnode.h"
#include "z/program.h"
#include "z/segmented.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

using devsim::Bytes;
using devsim::Hex;

namespace {

// Zeroes each byte of the table, so that SameTable can compare two tables as raw memory. A table
// holds 128 records and is kept on the heap rather than on a test's stack.
std::unique_ptr<PrgTable> NewTable()
{
    auto t = std::make_unique<PrgTable>();
    std::memset(t.get(), 0, sizeof(PrgTable));
    return t;
}

// Starts from a zeroed list. Tests then often put a marker such as 9, 5 or 4 into Count, to tell a
// parser that replaced the list from one that left it alone.
CaEmmList NewCa()
{
    CaEmmList ca;
    std::memset(&ca, 0, sizeof ca);
    return ca;
}

PrgInfo NewRecord()
{
    PrgInfo p;
    std::memset(&p, 0, sizeof p);
    return p;
}

// Two streams, three-character name, no ECM PIDs, empty provider.
PrgInfo SampleRecord()
{
    // The plain block for this record takes 11 bytes of A0 header and fixed fields, 2 + 2 * 3
    // bytes of streams and 2 + 3 bytes of name: 24 in all. The expected bytes of the builder tests
    // rest on these sizes, so a change here shifts their length fields too.
    PrgInfo p = NewRecord();
    p.Selected = 1;
    p.PmtPid = 0x0020;
    p.ProgramNumber = 0x10001; // only the low 16 bits travel
    p.PcrPid = 0x0100;
    p.StreamCount = 2;
    p.StreamType[0] = 2;
    p.StreamPid[0] = 0x0100;
    p.StreamType[1] = 4;
    p.StreamPid[1] = 0x0101;
    std::strcpy(p.Name, "ABC");
    p.ServiceType = 1;
    return p;
}

// Takes the builder as a pointer, so one helper serves the three block formats. A negative result
// becomes an empty vector: a refused record then shows up as a mismatch with the expected bytes
// instead of as garbage from the unset buffer.
Bytes Built(int (*build)(const PrgInfo&, uint8_t*, int), const PrgInfo& p)
{
    uint8_t out[kMaxPrgTlvSize];
    const int n = build(p, out, sizeof out);
    if (n < 0)
        return {};
    return Bytes(out, out + n);
}

// Compares the raw bytes, including records behind Count and fields the tests do not name. A
// parser that leaves a trace anywhere in the table is therefore noticed. Both tables must come
// from NewTable or be copies of such a table.
bool SameTable(const PrgTable& a, const PrgTable& b)
{
    return std::memcmp(&a, &b, sizeof(PrgTable)) == 0;
}

} // namespace

// The configuration files' layout, written field by field: hand-written bytes at the
// fields' offsets, and the same file as the memory images older files were written from.
TEST(PrgRecords, TablesAndCaListsInTheFileLayout)
{
    CaEmmList ca = NewCa();
    ca.Count = 2;
    ca.CaSystemId[0] = 0x0B00;
    ca.EmmPid[0] = 0x01F0;
    // The first and last array elements pin the layout. Count takes 2 bytes, so CaSystemId[63]
    // lies at 2 + 63 * 2 = 128, EmmPid[0] directly behind it at 130 and EmmPid[63] at 130 + 126 =
    // 256.
    ca.CaSystemId[63] = 0x1234;
    ca.EmmPid[63] = 0xABCD;
    // One byte more than the list needs: the writer gets a span without it, and the 0xEE must
    // still be there afterwards.
    Bytes caFile(kCaEmmListSize + 1, 0xEE);
    ByteWriter caOut { std::span(caFile).first(kCaEmmListSize) };
    PutCaEmmList(caOut, ca);
    ASSERT_TRUE(caOut.AtEnd());
    EXPECT_EQ(Bytes(caFile.begin(), caFile.begin() + 4), Hex("02 00 00 0B"));
    EXPECT_EQ(Bytes(caFile.begin() + 128, caFile.begin() + 132), Hex("34 12 F0 01"));
    EXPECT_EQ(Bytes(caFile.begin() + 256, caFile.end()), Hex("CD AB EE"));
    // The fields are written low byte first and without gaps, so on a little-endian machine the
    // file equals the structure in memory.
    EXPECT_EQ(std::memcmp(caFile.data(), &ca, kCaEmmListSize), 0);

    auto table = NewTable();
    table->Count = 3;
    // The last record lies far behind Count, which is 3. Finding it at the end of the file shows
    // that the 128 records are written whatever Count says, which keeps the file size fixed.
    PrgInfo& p = table->Items[127];
    p.Channel = -2;
    p.Index = 127;
    p.PmtPid = 0x1FFE;
    p.StreamCount = 32;
    p.StreamType[32] = 0x77;
    p.StreamPid[0] = 0x0102;
    std::strcpy(p.Name, "Name");
    p.Selected = 3;
    p.ProgramNumber = 0x01020304;
    p.EcmPid[31] = 0x0607;
    // Two bytes are copied, the letter and its terminator.
    std::memcpy(p.ServiceProvider, "Z", 2);
    p.Unused3[1] = 0x99;
    Bytes file(kPrgTableSize);
    ByteWriter out(file);
    PutPrgTable(out, *table);
    ASSERT_TRUE(out.AtEnd());
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), Hex("03 00 00 00"));
    const auto record = Bytes(file.end() - kPrgInfoSize, file.end());
    const auto encoded = EncodePrgInfo(p);
    EXPECT_EQ(record, Bytes(encoded.begin(), encoded.end()));
    // Offsets inside one record, which follow from the field order. StreamCount is at 12 and
    // StreamType starts at 13, so StreamType[32] is at 45. The PIDs start at 46 and take 32 * 2
    // bytes, which puts Name at 110; its 33 bytes lead to Selected at 143. Numbers are stored low
    // byte first: Channel -2 is FE FF FF FF.
    const struct {
        size_t offset;
        const char* bytes;
    } fields[] = {
        { 0, "FE FF FF FF 7F 00 00 00 FE 1F 00 00 20" }, { 45, "77 02 01" }, { 110, "4E 61 6D 65 00" },
        { 143, "03" },  { 148, "04 03 02 01" },  { 216, "07 06 00 5A 00" },  { 474, "00 99" },
    };
    for (const auto& f : fields) {
        const Bytes want = Hex(f.bytes);
        EXPECT_EQ(Bytes(record.begin() + long(f.offset), record.begin() + long(f.offset + want.size())), want)
            << "offset " << f.offset;
    }
    EXPECT_EQ(std::memcmp(file.data(), table.get(), kPrgTableSize), 0);

    // Read back: the same records; a file cut short fails the cursor and changes nothing.
    auto back = NewTable();
    ByteReader in(file);
    GetPrgTable(in, back.get());
    EXPECT_TRUE(in.AtEnd());
    EXPECT_TRUE(SameTable(*back, *table));
    CaEmmList caBack = NewCa();
    ByteReader caIn { std::span(caFile).first(kCaEmmListSize) };
    GetCaEmmList(caIn, &caBack);
    EXPECT_TRUE(caIn.AtEnd());
    EXPECT_EQ(std::memcmp(&caBack, &ca, sizeof ca), 0);
    PrgInfo one = NewRecord();
    ASSERT_TRUE(DecodePrgInfo(record, &one));
    EXPECT_EQ(std::memcmp(&one, &p, sizeof p), 0);

    auto untouched = NewTable();
    // With one byte missing, the count and the first 127 records are still complete in the input,
    // yet not even they may reach the table. The reader has to find out about the short file
    // before it stores anything.
    ByteReader shortIn { std::span(file).first(kPrgTableSize - 1) };
    GetPrgTable(shortIn, untouched.get());
    EXPECT_FALSE(shortIn.Ok());
    EXPECT_TRUE(SameTable(*untouched, *NewTable()));
    CaEmmList caUntouched = NewCa();
    ByteReader caShort { std::span(caFile).first(kCaEmmListSize - 1) };
    GetCaEmmList(caShort, &caUntouched);
    EXPECT_FALSE(caShort.Ok());
    EXPECT_EQ(caUntouched.Count, 0);
    PrgInfo kept = NewRecord();
    EXPECT_FALSE(DecodePrgInfo(std::span(record).first(kPrgInfoSize - 1), &kept));
    EXPECT_EQ(kept.ProgramNumber, 0u);
}

// --- builders ----------------------------------------------------------------------

struct BuildCase {
    const char* name;
    int (*build)(const PrgInfo&, uint8_t*, int);
    // Applied to a fresh SampleRecord for each case, so the order of the cases does not matter.
    std::function<void(PrgInfo&)> change;
    const char* expected;
};

TEST(PrgTlvBuild, BlocksMatchHandWrittenBytes)
{
    // The eight bytes behind the A0 length are Selected, Scrambled, PmtPid, the low half of
    // ProgramNumber and PcrPid, high byte first. The A0 length counts everything behind itself,
    // nested blocks included: 8 + 8 + 5 = 21 = 0x15 for the plain block, and 6 more, 0x1B, with
    // two ECM PIDs.
    const BuildCase cases[] = {
        { "plain", BuildPrgTlv, [](PrgInfo&) {},
          "A0 00 15 01 00 00 20 00 01 01 00  A1 06 02 01 00 04 01 01  A2 03 41 42 43" },
        { "plain ignores ECM", BuildPrgTlv,
          [](PrgInfo& p) {
              p.EcmCount = 1;
              p.EcmPid[0] = 0x500;
          },
          "A0 00 15 01 00 00 20 00 01 01 00  A1 06 02 01 00 04 01 01  A2 03 41 42 43" },
        { "ECM", BuildPrgTlvEcm,
          [](PrgInfo& p) {
              p.Scrambled = 1;
              p.EcmCount = 2;
              p.EcmPid[0] = 0x0500;
              p.EcmPid[1] = 0x0501;
          },
          "A0 00 1B 01 01 00 20 00 01 01 00  A1 06 02 01 00 04 01 01  A2 03 41 42 43  A3 04 05 00 05 01" },
        { "ECM without PIDs", BuildPrgTlvEcm, [](PrgInfo& p) { p.Scrambled = 1; },
          "A0 00 15 01 01 00 20 00 01 01 00  A1 06 02 01 00 04 01 01  A2 03 41 42 43" },
        // 11 + 8 + 5 + 4 = 28 bytes, A0 length 25.
        { "service, empty provider", BuildPrgTlvService, [](PrgInfo&) {},
          "A0 00 19 01 00 00 20 00 01 01 00  A1 06 02 01 00 04 01 01  A2 03 41 42 43  A5 02 01 00" },
        { "service with ECM and provider", BuildPrgTlvService,
          [](PrgInfo& p) {
              // Scrambled stays 0 here and A3 is still written, so the block depends on EcmCount
              // and not on the flag. Without streams or a name, A1 and A2 remain as empty blocks,
              // whereas A3 disappears when there are no PIDs. The A5 length, 4, covers the service
              // type, the text length and two characters.
              p.EcmCount = 1;
              p.EcmPid[0] = 0x1FFF;
              p.ServiceType = 0x19;
              std::strcpy(p.ServiceProvider, "XY");
              p.StreamCount = 0;
              p.Name[0] = 0;
          },
          "A0 00 16 01 00 00 20 00 01 01 00  A1 00  A2 00  A3 02 1F FF  A5 04 19 02 58 59" },
    };
    for (const BuildCase& c : cases) {
        PrgInfo p = SampleRecord();
        c.change(p);
        // Compared as hex text, so that a failure prints two readable byte strings.
        EXPECT_EQ(devsim::ToHex(Built(c.build, p)), devsim::ToHex(Hex(c.expected))) << c.name;
    }
}

TEST(PrgTlvBuild, RefusesCountsBeyondTheRecordAndShortOutput)
{
    PrgInfo p = SampleRecord();
    uint8_t out[kMaxPrgTlvSize];
    // The sample's service block needs exactly 28 bytes, so 27 is the largest output size that has
    // to be refused.
    EXPECT_EQ(BuildPrgTlvService(p, out, 27), -1);
    EXPECT_EQ(BuildPrgTlvService(p, out, 28), 28);
    // One more than the 32 stream PIDs a record holds; a builder that believed the count would
    // read past the PID array.
    p.StreamCount = 33;
    EXPECT_EQ(BuildPrgTlv(p, out, sizeof out), -1);
    p = SampleRecord();
    p.EcmCount = 200;
    EXPECT_EQ(BuildPrgTlvEcm(p, out, sizeof out), -1);
}

TEST(PrgTlvBuild, LongestTextsFitTheirLengthBytes)
{
    PrgInfo p = SampleRecord();
    // Fills the 33 bytes of the field, terminator included. The builder therefore has to stop by
    // its own limit and cannot rely on finding a zero.
    std::memset(p.Name, 'n', sizeof p.Name);             // no terminator: 32 characters go
    std::memset(p.ServiceProvider, 'p', sizeof p.ServiceProvider); // likewise
    p.StreamCount = 32;
    p.EcmCount = 32;
    uint8_t out[kMaxPrgTlvSize];
    const int n = BuildPrgTlvService(p, out, sizeof out);
    ASSERT_EQ(n, kMaxPrgTlvSize);
    // The name block starts behind 11 bytes of header, the two-byte head of A1 and 32 streams of 3
    // bytes: byte 109.
    const int nameAt = 11 + 2 + 96;
    EXPECT_EQ(out[nameAt], 0xA2);
    EXPECT_EQ(out[nameAt + 1], 32);
    // The name block takes 2 + 32 bytes and the ECM block 2 + 32 * 2, so A5 starts at byte 209.
    // With its own 2 + 255 bytes the record ends at 466, which has to be kMaxPrgTlvSize.
    const int a5 = nameAt + 2 + 32 + 2 + 64;
    EXPECT_EQ(out[a5], 0xA5);
    EXPECT_EQ(out[a5 + 1], 255); // 253 characters + 2: the block's length stays a true length
    EXPECT_EQ(out[a5 + 3], 253);
    // 466 - 3 = 463 = 0x01CF, so this record also needs the high byte of the A0 length.
    EXPECT_EQ((out[1] << 8 | out[2]), n - 3);
}

// --- tagged list parsers ----------------------------------------------------------------

namespace {

// Channel 2: a plain program, an empty one (A0 length 0) and a scrambled one; CA list.
const char* const kV2List =
    "47 43 23 02 00 00 00 03"
    " A0 00 19 01 00 00 20 00 01 01 00  A1 06 02 01 00 04 01 01  A2 03 41 42 43  A5 02 01 00"
    " A0 00 00"
    " A0 00 1A 01 01 00 30 00 02 01 10  A1 03 02 01 10  A2 01 5A  A3 02 06 00  A5 04 19 02 58 59"
    " A4 04 0B 00 01 F0";

// Channel 3, no A5; the scrambled program carries A3 though the channel is not 1.
const char* const kV1List =
    "47 43 23 03 00 00 00 02"
    " A0 00 17 00 01 00 40 00 05 01 40  A1 03 1B 01 41  A2 02 51 52  A3 04 07 00 07 01"
    " A0 00 0C 01 00 00 50 00 06 01 50  A1 00  A2 00"
    " A4 08 0B 00 01 F0 06 04 01 F1";

// Channel 1, scrambled, A0 length 0 (the older formats do not look at it).
const char* const kV0Channel1 =
    "47 43 23 01 00 00 00 01"
    " A0 00 00 01 01 00 40 00 05 01 40  A1 03 02 01 41  A2 02 51 52  A3 04 07 00 07 01"
    " A4 08 0B 00 01 F0 06 04 01 F1";

// Channel 2, scrambled, but no A3 and no CA list on other channels than 1.
const char* const kV0Channel2 =
    "47 43 23 02 00 00 00 01"
    " A0 00 13 01 01 00 40 00 05 01 40  A1 03 02 01 41  A2 02 51 52";

} // namespace

TEST(PrgListParse, V2ReadsEmptyProgramsAndServiceBlocks)
{
    auto table = NewTable();
    table->Items[1].PmtPid = 0x777; // cleared: the list replaces the whole table
    CaEmmList ca = NewCa();
    const Bytes list = Hex(kV2List);
    // Byte 3 of the list gives the channel of every record and byte 7 the number of programs; the
    // programs follow from byte 8 and the CA list comes last.
    ASSERT_TRUE(ParsePrgListV2(list.data(), int(list.size()), *table, ca));

    // The unary plus makes a promoted copy. Byte-sized fields then print as numbers, and the test
    // macro binds its reference to the copy instead of to the field inside the record.
    EXPECT_EQ(+table->Count, 3);
    const PrgInfo& a = table->Items[0];
    EXPECT_EQ(+a.Channel, 2);
    EXPECT_EQ(+a.Index, 0);
    EXPECT_EQ(+a.Selected, 1);
    EXPECT_EQ(+a.Scrambled, 0);
    EXPECT_EQ(+a.PmtPid, 0x20);
    EXPECT_EQ(+a.ProgramNumber, 1u);
    EXPECT_EQ(+a.PcrPid, 0x100);
    ASSERT_EQ(+a.StreamCount, 2);
    EXPECT_EQ(+a.StreamType[1], 4);
    EXPECT_EQ(+a.StreamPid[1], 0x101);
    EXPECT_STREQ(a.Name, "ABC");
    EXPECT_EQ(+a.ServiceType, 1);
    EXPECT_STREQ(a.ServiceProvider, "");

    // A program with an A0 length of 0 keeps its place in the table: channel and index are set and
    // everything else is zero. Comparing the whole record also proves that the old PmtPid 0x777 is
    // gone.
    PrgInfo empty = NewRecord();
    empty.Channel = 2;
    empty.Index = 1;
    EXPECT_EQ(std::memcmp(&table->Items[1], &empty, sizeof empty), 0);

    // Reached only if the empty program took exactly its three bytes; one byte more or less and
    // this record would not start at its A0 tag.
    const PrgInfo& c = table->Items[2];
    EXPECT_EQ(+c.Index, 2);
    EXPECT_EQ(+c.Scrambled, 1);
    EXPECT_STREQ(c.Name, "Z");
    ASSERT_EQ(+c.EcmCount, 1);
    EXPECT_EQ(+c.EcmPid[0], 0x600);
    EXPECT_EQ(+c.ServiceType, 0x19);
    EXPECT_STREQ(c.ServiceProvider, "XY");

    EXPECT_EQ(+ca.Count, 1);
    EXPECT_EQ(+ca.CaSystemId[0], 0x0B00);
    EXPECT_EQ(+ca.EmmPid[0], 0x01F0);
}

TEST(PrgListParse, V1ReadsEcmBlocksOnAnyChannel)
{
    auto table = NewTable();
    CaEmmList ca = NewCa();
    // A leftover count, which has to be replaced by the 2 entries of the list and not added to.
    ca.Count = 9;
    const Bytes list = Hex(kV1List);
    ASSERT_TRUE(ParsePrgListV1(list.data(), int(list.size()), *table, ca));
    EXPECT_EQ(+table->Count, 2);
    const PrgInfo& a = table->Items[0];
    EXPECT_EQ(+a.Channel, 3);
    EXPECT_EQ(+a.Selected, 0);
    EXPECT_EQ(+a.StreamType[0], 0x1B);
    // A3 has length 4 and each PID takes 2 bytes, so there are two.
    ASSERT_EQ(+a.EcmCount, 2);
    EXPECT_EQ(+a.EcmPid[1], 0x701);
    EXPECT_EQ(+table->Items[1].PmtPid, 0x50);
    // A1 and A2 with length 0 are valid: the program has no streams and an empty name, but its
    // fixed fields count.
    EXPECT_EQ(+table->Items[1].StreamCount, 0);
    EXPECT_STREQ(table->Items[1].Name, "");
    // Each CA entry is four bytes, the system ID and then the EMM PID, both high byte first. A4
    // length 8 therefore means two entries, the second being 06 04 01 F1.
    ASSERT_EQ(+ca.Count, 2);
    EXPECT_EQ(+ca.CaSystemId[1], 0x0604);
    EXPECT_EQ(+ca.EmmPid[1], 0x01F1);
    // The same list through the format selector.
    auto again = NewTable();
    CaEmmList ca2 = NewCa();
    ASSERT_TRUE(ParsePrgList(kPrgListSegmented, list.data(), int(list.size()), *again, ca2));
    EXPECT_TRUE(SameTable(*table, *again));
    // An unknown format number is refused although the list itself is well formed.
    EXPECT_FALSE(ParsePrgList(3, list.data(), int(list.size()), *again, ca2));
}

TEST(PrgListParse, OlderFormatsReadEcmOnlyOnChannelOne)
{
    struct Case {
        const char* name;
        const char* list;
        // Chooses ParsePrgListBasic, which is not handed a CA list at all, so Count has to stay 9
        // for those cases.
        bool basic;
        int ecmCount;   // of program 0
        int caCount;    // the CA list after the read (9 = untouched)
        int staleEcm;   // ECM count of record 1 after the read (was 5)
    };
    const Case cases[] = {
        { "V0 channel 1", kV0Channel1, false, 2, 2, 0 },
        { "basic channel 1", kV0Channel1, true, 0, 9, 5 },
        { "V0 channel 2", kV0Channel2, false, 0, 9, 0 },
        { "basic channel 2", kV0Channel2, true, 0, 9, 5 },
    };
    for (const Case& c : cases) {
        auto table = NewTable();
        // The lists hold one program, so record 1 lies behind the new Count. It tells the two
        // parsers apart: V0 clears its ECM count, even on channel 2 where it reads no ECM block,
        // and the basic parser leaves the 5 standing.
        table->Items[1].EcmCount = 5;
        table->Items[0].EcmCount = 0;
        CaEmmList ca = NewCa();
        ca.Count = 9;
        const Bytes list = Hex(c.list);
        const bool ok = c.basic ? ParsePrgListBasic(list.data(), int(list.size()), *table)
                                : ParsePrgListV0(list.data(), int(list.size()), *table, ca);
        ASSERT_TRUE(ok) << c.name;
        EXPECT_EQ(+table->Count, 1) << c.name;
        EXPECT_EQ(+table->Items[0].Scrambled, 1) << c.name;
        EXPECT_STREQ(table->Items[0].Name, "QR") << c.name;
        EXPECT_EQ(+table->Items[0].EcmCount, c.ecmCount) << c.name;
        EXPECT_EQ(+ca.Count, c.caCount) << c.name;
        EXPECT_EQ(+table->Items[1].EcmCount, c.staleEcm) << c.name;
    }
}

TEST(PrgListParse, LongestProviderIsCutAndTheNextProgramStillFound)
{
    // The A5 length should count 2 + 255 = 257 bytes, which wraps to 01 in one byte. The parser
    // has to go by the text's own length byte, FF; a parser that trusted the 01 would look for the
    // second program in the middle of the text.
    Bytes list = Hex("47 43 23 01 00 00 00 02  A0 01 0F 00 00 00 20 00 01 00 21  A1 00  A2 01 50"
                     "  A5 01 07 FF");
    list.insert(list.end(), 255, 'p');
    const Bytes second = Hex("A0 00 0D 00 00 00 30 00 02 00 31  A1 00  A2 01 4E  A5 02 01 00");
    list.insert(list.end(), second.begin(), second.end());

    auto table = NewTable();
    CaEmmList ca = NewCa();
    ASSERT_TRUE(ParsePrgListV2(list.data(), int(list.size()), *table, ca));
    // The field has 255 bytes and keeps one for the terminator, so the last of the 255 characters
    // is dropped.
    EXPECT_EQ(std::string(table->Items[0].ServiceProvider), std::string(254, 'p'));
    EXPECT_EQ(+table->Items[0].ServiceType, 7);
    EXPECT_STREQ(table->Items[1].Name, "N");
    EXPECT_EQ(+table->Items[1].PmtPid, 0x30);
}

TEST(PrgListParse, OversizedBlocksAreCutToTheRecord)
{
    // 85 streams, a 40-character name and 100 ECM PIDs in one V1 program.
    Bytes list = Hex("47 43 23 05 00 00 00 02  A0 01 00 01 01 00 20 00 01 00 21  A1 FF");
    // 85 streams of 3 bytes give 255, the largest length A1 can state. Type and PID both follow
    // the index, so stream 31 must come out as type 32 on PID 0x11F, the last one a record can
    // keep.
    for (int s = 0; s < 85; ++s) {
        list.push_back(uint8_t(s + 1));
        list.push_back(0x01);
        list.push_back(uint8_t(s));
    }
    list.push_back(0xA2);
    list.push_back(40);
    list.insert(list.end(), 40, 'n');
    list.push_back(0xA3);
    list.push_back(200);
    for (int e = 0; e < 100; ++e) {
        list.push_back(0x07);
        list.push_back(uint8_t(e));
    }
    const Bytes tail = Hex("A0 00 00  A4 00");
    list.insert(list.end(), tail.begin(), tail.end());

    auto table = NewTable();
    CaEmmList ca = NewCa();
    ASSERT_TRUE(ParsePrgListV1(list.data(), int(list.size()), *table, ca));
    const PrgInfo& p = table->Items[0];
    EXPECT_EQ(+p.StreamCount, 32);
    EXPECT_EQ(+p.StreamType[31], 32);
    EXPECT_EQ(+p.StreamPid[31], 0x11F);
    EXPECT_EQ(std::string(p.Name), std::string(32, 'n'));
    EXPECT_EQ(+p.EcmCount, 32);
    EXPECT_EQ(+p.EcmPid[31], 0x71F);
    // The surplus streams, characters and PIDs have to be skipped in the input and not just left
    // out of the record; otherwise the empty program behind them would not be found.
    EXPECT_EQ(+table->Items[1].Index, 1);
    EXPECT_EQ(+table->Count, 2);
    EXPECT_EQ(+ca.Count, 0);
}

// --- the oldest multiplexer's fixed entries -----------------------------------------------

namespace {
// A count byte, then one entry of 36 bytes per program: PMT PID, PCR PID, eight stream words, 15
// name bytes and Selected. These words are stored low byte first, with the type in the top 3 bits
// and the PID in the lower 13: 01 81 is 0x8101, type 4 on PID 0x0101. The C0 and C1 parts behind
// the entries are stored high byte first. C1 holds 4 bytes per CA entry and 3 per program, here 4
// + 2 * 3 = 10.
const char* const kFixedChannel1 =
    "02"
    // PMT 0020, PCR 0100, video 0100 (type 2), audio 0101 (type 4), an end word, then a word
    // behind the end that is not a stream
    " 20 00 00 01  00 41 01 81 00 00 00 62 00 00 00 00 00 00 00 00"
    " 43 43 54 56 2D 31 00 00 00 00 00 00 00 00 00  01"
    // eight streams of type 1, a 15-character name without terminator
    " 30 00 31 00  01 22 02 22 03 22 04 22 05 22 06 22 07 22 08 22"
    " 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F  00"
    // program numbers
    " C0 04 00 65 00 66"
    // one CA entry: CA system 0B00, EMM 01F0; program 0 scrambled under ECM 0700
    " C1 0A 0B 00 01 F0 01 07 00 00 00 00";
}

TEST(PrgListParse, FixedEntries)
{
    auto table = NewTable();
    table->Items[0].EcmCount = 3; // cleared before the ECM PIDs are appended
    CaEmmList ca = NewCa();
    const Bytes list = Hex(kFixedChannel1);
    // These lists do not name their channel, so the caller passes it. It ends up in the records
    // and also decides whether the CA part is expected.
    ASSERT_TRUE(ParsePrgListFixed(list.data(), int(list.size()), *table, 1, ca));
    EXPECT_EQ(+table->Count, 2);
    const PrgInfo& a = table->Items[0];
    EXPECT_EQ(+a.Channel, 1);
    EXPECT_EQ(+a.PmtPid, 0x20);
    EXPECT_EQ(+a.PcrPid, 0x100);
    ASSERT_EQ(+a.StreamCount, 2);
    EXPECT_EQ(+a.StreamType[0], 2);
    EXPECT_EQ(+a.StreamPid[0], 0x100);
    EXPECT_EQ(+a.StreamType[1], 4);
    EXPECT_EQ(+a.StreamPid[1], 0x101);
    EXPECT_STREQ(a.Name, "CCTV-1");
    EXPECT_EQ(+a.Selected, 1);
    EXPECT_EQ(+a.ProgramNumber, 0x65u);
    EXPECT_EQ(+a.Scrambled, 1);
    ASSERT_EQ(+a.EcmCount, 1);
    EXPECT_EQ(+a.EcmPid[0], 0x700);

    const PrgInfo& b = table->Items[1];
    EXPECT_EQ(+b.Index, 1);
    EXPECT_EQ(+b.StreamCount, 8);
    EXPECT_EQ(+b.StreamPid[7], 0x208);
    EXPECT_EQ(+b.StreamType[7], 1);
    // The 15 bytes fill the name field of the entry completely, so the parser has to add the
    // terminator itself.
    EXPECT_STREQ(b.Name, "ABCDEFGHIJKLMNO");
    EXPECT_EQ(+b.ProgramNumber, 0x66u);
    EXPECT_EQ(+b.Scrambled, 0);
    // The three bytes for program 1 in the CA part are 00 00 00: not scrambled, and a PID of 0 is
    // not appended.
    EXPECT_EQ(+b.EcmCount, 0);

    ASSERT_EQ(+ca.Count, 1);
    EXPECT_EQ(+ca.CaSystemId[0], 0x0B00);
    EXPECT_EQ(+ca.EmmPid[0], 0x01F0);

    // On another channel the CA part is not there and not read.
    const Bytes noCa(list.begin(), list.end() - 12);
    CaEmmList untouched = NewCa();
    untouched.Count = 4;
    ASSERT_TRUE(ParsePrgListFixed(noCa.data(), int(noCa.size()), *table, 2, untouched));
    EXPECT_EQ(+untouched.Count, 4);
    EXPECT_EQ(+table->Items[0].Channel, 2);
}

// --- hostile lists ------------------------------------------------------------------------

namespace {

using Parser = std::function<bool(const uint8_t*, int, PrgTable&, CaEmmList&)>;

// Gives the five parsers one signature, so that each hostile list can be run through all of them.
struct NamedParser {
    const char* name;
    Parser parse;
    const char* validList;
};

// Each parser comes with a list it accepts in full. The fixed parser is bound to channel 1,
// because on another channel the CA part would not be read and cuts inside it would go unnoticed.
// The basic parser is given a list with ECM and CA blocks that it does not store.
std::vector<NamedParser> Parsers()
{
    return {
        { "basic", [](const uint8_t* d, int n, PrgTable& t, CaEmmList&) { return ParsePrgListBasic(d, n, t); },
          kV0Channel1 },
        { "V0", ParsePrgListV0, kV0Channel1 },
        { "V1", ParsePrgListV1, kV1List },
        { "V2", ParsePrgListV2, kV2List },
        { "fixed", [](const uint8_t* d, int n, PrgTable& t, CaEmmList& c) { return ParsePrgListFixed(d, n, t, 1, c); },
          kFixedChannel1 },
    };
}

} // namespace

TEST(PrgListHostile, EveryTruncationIsRefusedAndChangesNothing)
{
    for (const NamedParser& p : Parsers()) {
        const Bytes list = Hex(p.validList);
        // Starts with no bytes at all, where data() may be null. The basic parser, too, has to
        // refuse a cut inside the blocks it skips.
        for (size_t cut = 0; cut < list.size(); ++cut) {
            auto table = NewTable();
            // Marks in fields that parsers overwrite or clear. The cut may fall into the very last
            // block, after every program was read correctly, so a parser may store nothing until
            // the whole list has been checked.
            table->Count = 7;
            table->Items[0].EcmCount = 9;
            table->Items[3].PmtPid = 0x333;
            auto before = std::make_unique<PrgTable>(*table);
            CaEmmList ca = NewCa();
            ca.Count = 5;
            // A copy of exactly `cut` bytes, so that ASan sees any read past its end.
            std::vector<uint8_t> shortList(list.begin(), list.begin() + long(cut));
            EXPECT_FALSE(p.parse(shortList.data(), int(cut), *table, ca)) << p.name << " cut at " << cut;
            EXPECT_TRUE(SameTable(*table, *before)) << p.name << " cut at " << cut;
            EXPECT_EQ(+ca.Count, 5) << p.name << " cut at " << cut;
        }
        // The counter-check: the uncut list is accepted, so the refusals above come from the cuts.
        auto table = NewTable();
        CaEmmList ca = NewCa();
        EXPECT_TRUE(p.parse(list.data(), int(list.size()), *table, ca)) << p.name;
    }
}

TEST(PrgListHostile, MoreProgramsThanATableHoldsAreRefused)
{
    // 129 empty V1 programs: every one of them is well formed, but the table holds 128.
    Bytes list = Hex("47 43 23 01 00 00 00 81");
    for (int i = 0; i < 129; ++i) {
        const Bytes empty = Hex("A0 00 00");
        list.insert(list.end(), empty.begin(), empty.end());
    }
    auto table = NewTable();
    CaEmmList ca = NewCa();
    EXPECT_FALSE(ParsePrgListV1(list.data(), int(list.size()), *table, ca));
    EXPECT_EQ(+table->Count, 0);
    // Byte 7 is the program count. The three bytes of the 129th program remain in the list, now
    // surplus behind the last counted one, and do not make it fail.
    list[7] = 0x80; // 128 fit
    EXPECT_TRUE(ParsePrgListV1(list.data(), int(list.size()), *table, ca));
    EXPECT_EQ(+table->Count, 128);
    EXPECT_EQ(+table->Items[127].Index, 127);

    Bytes fixed = { 0x81 };
    // The 129 entries of 36 bytes are really there behind the count byte, so the input does not
    // simply end inside an entry.
    fixed.resize(1 + 129 * 36 + 4, 0);
    EXPECT_FALSE(ParsePrgListFixed(fixed.data(), int(fixed.size()), *table, 2, ca));
    EXPECT_FALSE(ParsePrgListV2(nullptr, 100, *table, ca));
}

TEST(PrgListHostile, RandomDamageNeverBreaksTheRecords)
{
    // A fixed seed, and a generator whose sequence the standard defines: a failing round comes
    // back on every run.
    std::mt19937 rng(20240611);
    for (const NamedParser& p : Parsers()) {
        const Bytes valid = Hex(p.validList);
        for (int round = 0; round < 3000; ++round) {
            std::vector<uint8_t> list = valid;
            const int flips = 1 + int(rng() % 6);
            for (int f = 0; f < flips; ++f)
                list[rng() % list.size()] = uint8_t(rng());
            // One list in three is also cut, to any length from 0 to its full size.
            if (rng() % 3 == 0)
                list.resize(rng() % (list.size() + 1));
            auto table = NewTable();
            CaEmmList ca = NewCa();
            // Refusing a damaged list is a correct outcome. What an accepted one has to meet is
            // checked below.
            if (!p.parse(list.data(), int(list.size()), *table, ca))
                continue;
            // Has to come before the loop, which uses Count to index the records.
            ASSERT_LE(+table->Count, kMaxPrograms) << p.name;
            for (int i = 0; i < table->Count; ++i) {
                const PrgInfo& r = table->Items[i];
                ASSERT_LE(+r.StreamCount, kMaxStreams) << p.name;
                ASSERT_LE(+r.EcmCount, kMaxEcmPids) << p.name;
                // strnlen returns the size of the field when it finds no zero, so a smaller result
                // means the text is terminated.
                ASSERT_LT(strnlen(r.Name, sizeof r.Name), sizeof r.Name) << p.name;
                ASSERT_LT(strnlen(r.ServiceProvider, sizeof r.ServiceProvider), sizeof r.ServiceProvider);
            }
            ASSERT_LE(+ca.Count, kMaxCaEntries) << p.name;
        }
    }
}

TEST(PrgListParse, BuiltProgramsReadBackThroughTheServiceFormat)
{
    std::vector<PrgInfo> records;
    for (int i = 0; i < 4; ++i) {
        PrgInfo p = SampleRecord();
        // Index and Channel are not part of a block. The parser has to restore the index from the
        // program's position and the channel from byte 3 of the list.
        p.Index = i;
        p.Channel = 4;
        p.ProgramNumber = uint32_t(0x100 + i);
        // Runs through 0, 1, 2 and 0 again: Selected is carried as a number and not reduced to a
        // flag.
        p.Selected = uint8_t(i % 3);
        p.Scrambled = uint8_t(i % 2);
        if (p.Scrambled) {
            p.EcmCount = 2;
            p.EcmPid[0] = uint16_t(0x700 + i);
            p.EcmPid[1] = uint16_t(0x800 + i);
        }
        std::snprintf(p.Name, sizeof p.Name, "Program %d", i);
        std::snprintf(p.ServiceProvider, sizeof p.ServiceProvider, "Provider %d", i);
        records.push_back(p);
    }
    Bytes list = Hex("47 43 23 04 00 00 00 04");
    for (const PrgInfo& p : records) {
        const Bytes one = Built(BuildPrgTlvService, p);
        list.insert(list.end(), one.begin(), one.end());
    }
    const Bytes ca = Hex("A4 04 0B 00 01 F0");
    list.insert(list.end(), ca.begin(), ca.end());

    auto table = NewTable();
    CaEmmList caList = NewCa();
    ASSERT_TRUE(ParsePrgListV2(list.data(), int(list.size()), *table, caList));
    ASSERT_EQ(+table->Count, 4);
    for (int i = 0; i < 4; ++i) {
        PrgInfo expected = records[size_t(i)];
        // A block carries 16 bits of the program number. The values here, 0x100 to 0x103, pass
        // unchanged; the mask keeps the comparison valid for larger ones.
        expected.ProgramNumber &= 0xFFFF;
        EXPECT_EQ(std::memcmp(&table->Items[i], &expected, sizeof expected), 0) << "program " << i;
    }
}

// --- a list read from a device ---------------------------------------------------------------

class PrgListFromDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Makes the fake device the selected one, so that a SelectedPeer built from its address
        // leads to its port.
        m_selected.Select(0x43, m_device.Ip(), m_device.Port());
        // The provider is global and now points into this fixture. TearDown has to put the old one
        // back before m_selected is destroyed, or later tests would use a dangling pointer.
        m_old = SetSelectedDeviceProvider(&m_selected);
    }
    void TearDown() override { SetSelectedDeviceProvider(m_old); }

    devsim::FakeDevice m_device;
    FixedSelectedDevice m_selected;
    ISelectedDevice* m_old = nullptr;
};

TEST_F(PrgListFromDevice, SegmentedReplyOutOfOrderDecodes)
{
    // Five programs with long providers: the list needs two segments.
    Bytes data;
    for (int i = 0; i < 5; ++i) {
        PrgInfo p = SampleRecord();
        p.ProgramNumber = uint32_t(i + 1);
        // Each block becomes 11 + 8 + 5 + 4 + 250 = 278 bytes, so five make 1390: one segment of
        // 1000 and one of 390. The letter differs per program, which exposes segments joined in
        // the wrong order.
        std::memset(p.ServiceProvider, 'a' + i, 250);
        p.ServiceProvider[250] = 0;
        const Bytes one = Built(BuildPrgTlvService, p);
        data.insert(data.end(), one.begin(), one.end());
    }
    // With 1000 bytes or fewer one segment would do, and the test would no longer cover the
    // joining.
    ASSERT_GT(data.size(), 1000u);
    const Bytes header = Hex("47 43 23 01 05 7E 00 05");
    // Answers with segment 2 before segment 1. The handler refers to header and data, so both have
    // to outlive the exchange.
    m_device.OnPrefix(Hex("47 43 23 01"), [&](const devsim::Datagram&) {
        return devsim::SegmentedReplies(header, data, 1000, { 2, 1 });
    });

    // Room for the 8 header bytes and two full segments.
    std::vector<uint8_t> reply(8 + 2 * 1000);
    const ExchangeResult r = ReadSegmentedCmd(SelectedPeer(m_device.Ip()), 0x43, 0x23, 1, reply, 300);
    ASSERT_TRUE(r);
    const int n = r.length;
    // The joined reply has one header followed by the data without gaps, 8 + 1390 bytes, which is
    // the form the list parsers expect.
    ASSERT_EQ(n, int(8 + data.size()));
    ASSERT_TRUE(m_device.WaitForCount(1));
    EXPECT_EQ(m_device.Received()[0].bytes, Hex("47 43 23 01 00"));

    auto table = NewTable();
    CaEmmList ca = NewCa();
    ASSERT_TRUE(ParsePrgListV2(reply.data(), n, *table, ca));
    ASSERT_EQ(+table->Count, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(+table->Items[i].Channel, 1);
        EXPECT_EQ(+table->Items[i].ProgramNumber, uint32_t(i + 1));
        EXPECT_EQ(std::string(table->Items[i].ServiceProvider), std::string(250, char('a' + i)));
    }
}

TEST_F(PrgListFromDevice, ReplyClaimingMoreProgramsThanItCarriesFails)
{
    const Bytes data = Built(BuildPrgTlvService, SampleRecord());
    // The header claims 100 programs; one came.
    m_device.OnPrefix(Hex("47 43 23 02"), [&](const devsim::Datagram&) {
        return devsim::SegmentedReplies(Hex("47 43 23 02 00 1C 00 64"), data, 1000);
    });
    std::vector<uint8_t> reply(8 + 1000);
    const ExchangeResult r = ReadSegmentedCmd(SelectedPeer(m_device.Ip()), 0x43, 0x23, 2, reply, 300);
    // The exchange itself succeeds, since the data arrived completely. That the count of 0x64 does
    // not match a single block is noticed later, by the parser.
    ASSERT_TRUE(r);
    const int n = r.length;
    ASSERT_EQ(n, int(8 + data.size()));
    auto table = NewTable();
    CaEmmList ca = NewCa();
    EXPECT_FALSE(ParsePrgListV2(reply.data(), n, *table, ca));
    EXPECT_EQ(+table->Count, 0);
}

// --- number entry and texts -------------------------------------------------------------------

TEST(HexStrToInt, AcceptsHexWithOrWithoutPrefix)
{
    // White space around the number is ignored, and a text with nothing else in it gives 0. All 32
    // bits may be used, so FFFFFFFF comes out as -1. Leading zeros do not count against the range:
    // the nine digits of 000000010 are 16.
    const struct {
        const char* text;
        int value;
    } good[] = {
        { "1F", 31 }, { "0x1F", 31 }, { " 1f ", 31 }, { "\t0X1f\n", 31 }, { "", 0 }, { "   ", 0 },
        { "5", 5 },   { "0", 0 },     { "0x0", 0 },   { "FFFFFFFF", -1 }, { "000000010", 16 },
    };
    for (const auto& c : good)
        EXPECT_EQ(HexStrToInt(std::string_view(c.text)), c.value) << '"' << c.text << '"';
    EXPECT_EQ(HexStrToInt(QString(" 0x1fff ")), 0x1FFF);
}

TEST(HexStrToInt, RaisesTheConversionErrorOnAnyOtherText)
{
    // No signs, no blanks inside, no prefix without digits and no other prefix. 100000000 consists
    // of valid digits but needs 33 bits.
    for (const char* text : { "x1", "0x", "x", "1G", "5x12", "-1", "+1", "1 F", "100000000", "0x-1", "$1F", "0xx1" }) {
        EXPECT_THROW(HexStrToInt(std::string_view(text)), EConvertError) << '"' << text << '"';
    }
    try {
        HexStrToInt(QString("x1"));
        // Reached only when no exception came; without it a missing throw would let the test pass.
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "'x1' is not a valid integer value");
    }
}

TEST(StreamTypeText, NamesTheCommonTypes)
{
    // A type without a name is shown as two upper-case hex digits, padded with a zero: 0 gives
    // type:0x00.
    const struct {
        int type;
        const char* text;
    } cases[] = {
        { 1, "VideoPid" },  { 2, "VideoPid" },         { 3, "AudioPid" },    { 4, "AudioPid" },
        { 5, "private sections" }, { 6, "pes private" }, { 0, "type:0x00" }, { 0x1B, "type:0x1B" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(StreamTypeText(c.type), c.text) << c.type;
}

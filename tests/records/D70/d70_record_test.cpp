// Records, codecs and files of the scrambler of type 0x70, byte for byte.
#include "AccessCriteria/AcTableRecord.h"
#include "Partial/D70/D70Record.h"

#include "devsim/FakeDevice.h"
#include "support/BadAnswers.h"
#include "support/DeviceMarker.h"
#include "z/devnode.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::Hex;

// Copies the encoder's fixed-size array into Bytes, so that it can be sliced and compared with
// Hex() values.
Bytes Encoded(const D70Config& config)
{
    const D70ConfigBytes out = EncodeD70Config(config);
    return Bytes(out.begin(), out.end());
}

// The n bytes of `b` from offset `from`. Nothing is checked here, so the caller must keep from + n
// within b.size().
Bytes Slice(const Bytes& b, size_t from, size_t n)
{
    return Bytes(b.begin() + long(from), b.begin() + long(from + n));
}

// Gives neighbouring fields different values and then looks for each at its absolute offset. A
// field that is moved, resized or byte-swapped changes one of the slices.
TEST(D70Config, FieldsLieWhereTheDeviceExpectsThemLittleEndian)
{
    D70Config c;
    D70ChannelRecord& ch1 = c.Channel[0];
    const uint8_t ip[4] = { 10, 1, 2, 200 };
    // The address and the Kept16 bytes are copied in as raw bytes and must come out in the same
    // order; the integer fields around them are stored low byte first.
    std::memcpy(ch1.EcmgIp, ip, 4);
    ch1.SuperCasId = 0x12345678;
    ch1.EcmgPort = 0x1F90;
    ch1.EcmChId = 0x0102;
    ch1.EmmPid = 0x1ABC;
    ch1.EmmgPort = 0x2345;
    const uint8_t kept[4] = { 0xDE, 0xAD, 0xBE, 0xEF };
    std::memcpy(ch1.Kept16, kept, 4);
    ch1.EmmgMode = 1;
    ch1.Enabled = 1;
    ch1.EcmPid[1] = 0x0765;
    ch1.AcIndex[2] = 7;
    ch1.Tail[0] = 0x55;
    ch1.Tail[1] = 0xAA;
    c.Channel[1].EcmgPort = 0xBEEF;
    c.Channel[3].AcIndex[255] = 0x42;
    c.ScrambleMask[0] = 0x81;
    c.ScrambleMask[255] = 0x03;
    c.OutputRate = 50000;
    c.CryptoPeriod = 10;

    const Bytes b = Encoded(c);
    // Address at 0, SuperCasId at 4, then four 16-bit fields from 8 to 15, the kept bytes at 16,
    // mode and enable flag at 20 and 21, and the first ECM PID at 22.
    EXPECT_EQ(Slice(b, 0, 24), Hex("0A 01 02 C8 78 56 34 12 90 1F 02 01 BC 1A 45 23 DE AD BE EF 01 01 00 00"));
    EXPECT_EQ(Slice(b, 22, 4), Hex("00 00 65 07"));            // ECM PIDs of programs 0 and 1
    EXPECT_EQ(Slice(b, 534, 3), Hex("00 00 07"));              // AC indexes of programs 0..2
    EXPECT_EQ(Slice(b, 790, 2), Hex("55 AA"));
    EXPECT_EQ(Slice(b, 792 + 8, 2), Hex("EF BE"));             // channel 2's ECMG port
    // The last AC index of the last channel: 3 * 792 + 534 + 255 = 3165. Only its two Tail bytes
    // follow before the mask starts at 4 * 792 = 3168.
    EXPECT_EQ(b[3 * 792 + 534 + 255], 0x42);
    EXPECT_EQ(Slice(b, 3168, 1), Hex("81"));
    EXPECT_EQ(Slice(b, 3423, 1), Hex("03"));
    // The rate and the crypto period are 32-bit words: 50 C3 00 00 is 0xC350 = 50000, and 0A 00 00
    // 00 is 10.
    EXPECT_EQ(Slice(b, 3424, 8), Hex("50 C3 00 00 0A 00 00 00"));

    // Comparing the encoded bytes instead of the structs also covers Kept16 and Tail, which must
    // survive a read followed by a write.
    D70Config back;
    ASSERT_TRUE(DecodeD70Config(b, &back));
    EXPECT_EQ(Encoded(back), b);
}

// Every record of the page, given one byte fewer than its size, is refused and the record
// it would have filled stays as it was; given its size (or more) it is read.
TEST(D70Records, OneByteShortIsRefusedAndLeavesTheRecordAlone)
{
    const struct {
        const char* what;
        // The smallest input the decoder may accept; the loop below tries one byte less, none,
        // exactly this many and one more.
        int size;
        // Decodes `in` into a record marked beforehand; true when it decoded, and
        // *untouched tells whether the mark survived.
        std::function<bool(std::span<const uint8_t> in, bool* untouched)> decode;
    } records[] = {
        { "configuration", kD70ConfigSize,
          [](std::span<const uint8_t> in, bool* untouched) {
              D70Config c;
              c.CryptoPeriod = 0xC0FFEE;
              const bool ok = DecodeD70Config(in, &c);
              *untouched = c.CryptoPeriod == 0xC0FFEE;
              return ok;
          } },
        { "ECM IDs of a channel", kD70EcmIdChannelSize,
          [](std::span<const uint8_t> in, bool* untouched) {
              D70EcmIdTable t;
              // The mark sits in row 1 because the decoder is called for channel 1; a mark in
              // another row would survive a successful read too.
              t.Id[1][0] = 0xBEEF;
              const bool ok = DecodeD70EcmIds(in, 1, &t);
              *untouched = t.Id[1][0] == 0xBEEF;
              return ok;
          } },
        { "program record", kD70ProgramRecordSize,
          [](std::span<const uint8_t> in, bool* untouched) {
              D70ProgramRecord p;
              p.Name = "kept";
              const bool ok = DecodeD70ProgramRecord(in, &p);
              *untouched = p.Name == "kept";
              return ok;
          } },
        { "status reply", kD70StatusReplySize,
          [](std::span<const uint8_t> in, bool* untouched) {
              // This decoder goes by length alone: six bytes of 0x41 decode below, although a
              // reply from the device starts with 47 70 07.
              D70Status s;
              s.Faults = 0x99;
              const bool ok = DecodeD70Status(in, &s);
              *untouched = s.Faults == 0x99;
              return ok;
          } },
    };
    for (const auto& r : records) {
        // 0x41 everywhere: every field of every record reads as something other than its mark.
        const Bytes bytes(size_t(r.size) + 1, 0x41);
        // Starts false, so the first EXPECT_TRUE on it can pass only if the lambda has set it.
        bool untouched = false;
        EXPECT_FALSE(r.decode(std::span<const uint8_t>(bytes).first(size_t(r.size) - 1), &untouched)) << r.what;
        EXPECT_TRUE(untouched) << r.what;
        EXPECT_FALSE(r.decode({}, &untouched)) << r.what;
        EXPECT_TRUE(untouched) << r.what;
        // The mark has to be gone now. This proves that the earlier checks watched a field the
        // decoder really writes.
        EXPECT_TRUE(r.decode(std::span<const uint8_t>(bytes).first(size_t(r.size)), &untouched)) << r.what;
        EXPECT_FALSE(untouched) << r.what;
        EXPECT_TRUE(r.decode(bytes, &untouched)) << r.what;
    }
}

// 256 words of two bytes make 512 bytes, so the last ID lies at offset 510.
TEST(D70EcmIds, OneChannelIs256LittleEndianWords)
{
    D70EcmIdTable t;
    t.Id[2][0] = 0x1234;
    t.Id[2][255] = 0xABCD;
    const D70EcmIdBytes encoded = EncodeD70EcmIds(t, 2);
    const Bytes b(encoded.begin(), encoded.end());
    EXPECT_EQ(Slice(b, 0, 2), Hex("34 12"));
    EXPECT_EQ(Slice(b, 510, 2), Hex("CD AB"));
    D70EcmIdTable back;
    // Row 2 was encoded but is read into row 1: the bytes name no channel, and the caller's index
    // alone decides where they go.
    ASSERT_TRUE(DecodeD70EcmIds(b, 1, &back));
    EXPECT_EQ(back.Id[1][255], 0xABCD);
    // The other rows stay as they were; in a new table they are zero.
    EXPECT_EQ(back.Id[2][255], 0);
    // No fifth channel: nothing is read or written for it.
    EXPECT_FALSE(DecodeD70EcmIds(b, 4, &back));
    // Valid rows are 0 to 3. For an index outside them the decoder returns false, while the
    // encoder, which has no result to report with, gives a block of zeros.
    EXPECT_FALSE(DecodeD70EcmIds(b, -1, &back));
    EXPECT_EQ(EncodeD70EcmIds(t, 4), D70EcmIdBytes {});
}

// Builds one program record: number, PMT and PCR PIDs in bytes 0-5, up to eight stream types from
// 6, their PIDs from 14 and the name from 30. The copies are not bounded, so pass at most 8 types,
// 16 PID bytes and 15 characters of name; more would run into the next field.
Bytes ProgramRecord(uint16_t number, const Bytes& types, const Bytes& pids, const std::string& name)
{
    Bytes r(kD70ProgramRecordSize, 0);
    r[0] = uint8_t(number);
    r[1] = uint8_t(number >> 8);
    r[2] = 0x00; r[3] = 0x01;   // PMT PID 0x0100
    r[4] = 0x01; r[5] = 0x01;   // PCR PID 0x0101
    std::copy(types.begin(), types.end(), r.begin() + 6);
    std::copy(pids.begin(), pids.end(), r.begin() + 14);
    std::copy(name.begin(), name.end(), r.begin() + 30);
    // A non-zero byte directly behind the 15 name bytes. A reader that looked for a terminator
    // beyond the field would take it into the name.
    r[45] = 0xEE;
    return r;
}

// The first record tests a list that ends early and a short name, the second one fills all eight
// streams and all 15 name characters. The remainder behind them must not become a third program.
TEST(D70ProgramList, RecordsStreamsAndNamesAreReadWithinTheirFields)
{
    const Bytes list = devsim::Concat({
        ProgramRecord(0x0102, Hex("02 04 00 03"), Hex("FF E1 22 00 33 00"), "News"),
        ProgramRecord(7, Hex("01 02 03 04 05 06 1B 81"), Hex("11 00 12 00 13 00 14 00 15 00 16 00 17 00 18 00"),
                      "ABCDEFGHIJKLMNO"),
        Bytes(45, 0x01),   // a remainder shorter than a record
    });
    const std::vector<D70ProgramRecord> p = ParseD70ProgramList(list);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].ProgramNumber, 0x0102);
    EXPECT_EQ(p[0].PmtPid, 0x0100);
    EXPECT_EQ(p[0].PcrPid, 0x0101);
    ASSERT_EQ(p[0].StreamCount, 2);   // the list ends at the first type 0
    // A PID is 13 bits wide, so the upper three are masked off: FF E1 is 0xE1FF, and 0xE1FF &
    // 0x1FFF = 0x01FF.
    EXPECT_EQ(p[0].StreamPid[0], 0x01FF);
    EXPECT_EQ(p[0].Name, "News");
    EXPECT_EQ(p[1].StreamCount, 8);
    EXPECT_EQ(p[1].StreamType[7], 0x81);
    EXPECT_EQ(p[1].Name, "ABCDEFGHIJKLMNO");   // 15 characters, no terminator in the record
}

// All 300 records are zero and still count, so a program number of 0 does not end the list; the
// limit is what cuts it.
TEST(D70ProgramList, TheTablesHold256ProgramsSoALongerListIsCut)
{
    const Bytes list(300 * kD70ProgramRecordSize, 0);
    EXPECT_EQ(ParseD70ProgramList(list).size(), size_t(kD70Programs));
    EXPECT_TRUE(ParseD70ProgramList(std::span<const uint8_t>(list).first(kD70ProgramRecordSize - 1)).empty());
}

// The texts agree with the word times 188 * 8, divided by 1024 twice, with the fraction dropped
// after the first division and the result cut to three decimals. For 1000 that is 1504000, then
// 1468, then 1.433. A rate that comes to nothing reads "0", without decimals.
TEST(D70Status, RateWordToMbps)
{
    const struct {
        uint16_t word;
        const char* text;
    } cases[] = {
        { 1000, "1.433" }, { 500, "0.716" }, { 35000, "50.201" }, { 0, "0" }, { 1, "0" }, { 65535, "93.998" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(D70RateText(c.word), c.text) << c.word;
}

// The rate word lies in bytes 3 and 4, high byte first, unlike the configuration's fields: 03 E8
// is 1000. The fault bits are in byte 5.
TEST(D70Status, ReplyNeedsAllSixBytesAndFaultBitsPerChannel)
{
    D70Status s;
    const Bytes r = Hex("47 70 07 03 E8 04");
    ASSERT_TRUE(DecodeD70Status(r, &s));
    EXPECT_EQ(s.RateWord, 1000);
    EXPECT_EQ(s.Faults, 0x04);

    // Channels count from 1 here, not from 0 as in the ECM ID functions. The bits do not follow
    // the channel order: channel 2 has the lowest pair, channel 1 the next one.
    const struct {
        int channel;
        uint8_t emmg, ecmg;
    } bits[] = { { 1, 0x04, 0x08 }, { 2, 0x01, 0x02 }, { 3, 0x10, 0x20 }, { 4, 0x40, 0x80 } };
    for (const auto& b : bits) {
        EXPECT_TRUE(D70EmmgFault(b.emmg, b.channel));
        EXPECT_FALSE(D70EcmgFault(b.emmg, b.channel));
        EXPECT_TRUE(D70EcmgFault(b.ecmg, b.channel));
        // With all the other bits set and its own clear, the channel must show no fault, so the
        // test cannot pass on a mask that is too wide.
        EXPECT_FALSE(D70EmmgFault(uint8_t(~b.emmg), b.channel));
    }
}

// --- AC table block -------------------------------------------------------------------

AcBlockEntry Entry(uint8_t number, const std::string& index, const Bytes& data)
{
    AcBlockEntry e;
    e.Number = number;
    e.Index = index;
    e.Data = data;
    return e;
}

// An entry is its number, the index length, the index, the data length and the data: 1 + 1 + 4 + 1
// + 2 = 9 bytes. The zero behind it is the end mark, which the returned count leaves out.
TEST(AcTableBlock, OneEntryIsPackedBehindItsLengthsAndEndsWithAZero)
{
    std::vector<uint8_t> area(kAcTableAreaSize, 0x11);
    const int used = BuildAcTableBlock({ Entry(0, "1111", Hex("0A 0B")) }, area);
    EXPECT_EQ(used, 9);
    EXPECT_EQ(Bytes(area.begin(), area.begin() + 10), Hex("00 04 31 31 31 31 02 0A 0B 00"));
    // The area was filled with 0x11, so 0xFF here shows that the builder overwrites the unused
    // part as well.
    EXPECT_EQ(area[10], 0xFF);
    EXPECT_EQ(area.back(), 0xFF);

    // An empty table uses no bytes and gets no end mark: the area starts with 0xFF at once.
    EXPECT_EQ(BuildAcTableBlock({}, area), 0);
    EXPECT_EQ(area[0], 0xFF);
}

// Both lengths are single bytes, so 255 is the longest index or data. The builder reports a
// refusal with -1, since 0 is the valid result for an empty table.
TEST(AcTableBlock, WhatDoesNotFitALengthByteOrTheAreaIsRefused)
{
    std::vector<uint8_t> area(kAcTableAreaSize);
    EXPECT_EQ(BuildAcTableBlock({ Entry(0, "x", Bytes(256, 1)) }, area), -1);
    EXPECT_EQ(BuildAcTableBlock({ Entry(0, std::string(256, 'i'), {}) }, area), -1);
    // 31 entries of 3 + 1 + 255 bytes: 8029 bytes and the end mark fit, a 32nd does not.
    std::vector<AcBlockEntry> many(31, Entry(0, "i", Bytes(255, 2)));
    // 31 * 259 = 8029, and the end mark makes 8030 of the area's 8048 bytes. A 32nd entry would
    // need 8288.
    EXPECT_EQ(BuildAcTableBlock(many, area), 31 * 259);
    many.push_back(Entry(0, "i", Bytes(255, 2)));
    EXPECT_EQ(BuildAcTableBlock(many, area), -1);
    // The end mark needs its byte too: an entry that fills a small area exactly is refused.
    std::vector<uint8_t> small(7);
    EXPECT_EQ(BuildAcTableBlock({ Entry(0, "ab", Hex("01 02")) }, small), -1);
    small.resize(8);
    // 3 + 2 + 2 = 7 bytes of entry and one for the end mark fill the eight bytes completely.
    EXPECT_EQ(BuildAcTableBlock({ Entry(0, "ab", Hex("01 02")) }, small), 7);
    EXPECT_EQ(small, Hex("00 02 61 62 02 01 02 00"));
}

// The first number may be any value; each later one must be one higher than the one before. A
// break in that order is a normal end and keeps what was read. A length that reaches past the data
// is an error and leaves no entries, not even those already read.
TEST(AcTableBlock, ReadingStopsWhereTheNumberingBreaksAndFailsWhereTheDataIsCut)
{
    // In the 254 case, FF would be the next number in order, but FF FF, a number with index length
    // 255, is taken as the unused area and ends the list.
    const struct {
        const char* what;
        Bytes data;
        bool ok;
        std::vector<uint8_t> numbers;
    } cases[] = {
        { "numbers 3 4 6 keep the first two", Hex("03 01 41 00 04 01 42 01 FF 06 01 43 00"), true, { 3, 4 } },
        { "an index length of 0 ends the list", Hex("00 01 41 00 01 00 00"), true, { 0 } },
        { "the end mark and the unused area", Hex("00 01 41 00 00 FF FF FF"), true, { 0 } },
        { "after 255 nothing follows", Hex("FF 01 41 00 00 01 42 00"), true, { 0xFF } },
        { "254, then the unused area", Hex("FE 01 41 00 FF FF"), true, { 0xFE } },
        { "only the unused area", Bytes(1000, 0xFF), true, {} },
        { "nothing", {}, true, {} },
        { "an index length past the data", devsim::Concat({ Hex("00 C8"), Bytes(10, 0x41) }), false, {} },
        { "the next entry running past the data", Hex("00 01 41 00 01 05 41 42"), false, {} },
        { "a data length past the end", Hex("00 01 41 09 0A"), false, {} },
        { "the end after the index", Hex("00 02 41 42"), false, {} },
        { "a number without its index length", Hex("00 01 41 00 01"), false, {} },
        { "one byte", Hex("00"), false, {} },
    };
    for (const auto& c : cases) {
        // A stale entry goes in first, so the comparison of numbers also shows that the vector is
        // replaced, on failure too.
        std::vector<AcBlockEntry> entries { Entry(9, "stale", {}) };
        EXPECT_EQ(ParseAcTableBlock(c.data, &entries), c.ok) << c.what;
        std::vector<uint8_t> numbers;
        for (const AcBlockEntry& e : entries)
            numbers.push_back(e.Number);
        EXPECT_EQ(numbers, c.numbers) << c.what;
    }
    // The data ends exactly with the entry. No end mark is needed then, which a block that fills
    // its space relies on.
    const Bytes one = Hex("05 04 31 31 31 31 02 0A 0B");
    std::vector<AcBlockEntry> e;
    ASSERT_TRUE(ParseAcTableBlock(one, &e));
    ASSERT_EQ(e.size(), 1u);
    // For the table row the number becomes decimal text and the data upper-case hex digits.
    const AcTableEntry row = AcRowFromBlockEntry(e[0]);
    EXPECT_EQ(row, (AcTableEntry { "5", "1111", "0A0B" }));
}

// Builds each table, cuts it into fragments as for sending, and parses the joined fragments. The
// padding thus goes through the reader along with the entries.
TEST(AcTableBlock, WhatTheConsoleWritesItsReaderGivesBack)
{
    // The last table goes to the limits: number 255, which nothing can follow, with 254 characters
    // of index, one fewer than would make it look like the unused area.
    const std::vector<std::vector<AcBlockEntry>> tables = {
        {},
        { Entry(0, "1111", Hex("0A 0B")), Entry(1, "B", {}) },
        { Entry(0xFE, "x", Hex("01")), Entry(0xFF, std::string(254, 'y'), Bytes(255, 0xFF)) },
    };
    for (const std::vector<AcBlockEntry>& table : tables) {
        std::vector<uint8_t> area(kAcTableAreaSize);
        const int used = BuildAcTableBlock(table, area);
        ASSERT_GE(used, 0);
        // What the device is sent: whole fragments.
        Bytes sent(size_t(AcTableFragmentCount(used)) * kAcTableFragmentSize);
        // For the empty table this still copies one fragment, all 0xFF, which must read back as no
        // entries.
        for (int j = 0; j < AcTableFragmentCount(used); ++j)
            CopyAcTableFragment(area, j,
                                std::span<uint8_t, kAcTableFragmentSize>(sent.data() + j * kAcTableFragmentSize,
                                                                         kAcTableFragmentSize));
        std::vector<AcBlockEntry> back;
        ASSERT_TRUE(ParseAcTableBlock(sent, &back)) << table.size();
        ASSERT_EQ(back.size(), table.size());
        for (size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(back[i].Number, table[i].Number);
            EXPECT_EQ(back[i].Index, table[i].Index);
            EXPECT_EQ(back[i].Data, table[i].Data);
        }
    }
    // Number 255 with an index of 255 characters would read back as the unused area.
    std::vector<uint8_t> area(kAcTableAreaSize);
    // The builder refuses this pair although each value fits its byte.
    EXPECT_EQ(BuildAcTableBlock({ Entry(0xFF, std::string(255, 'i'), {}) }, area), -1);
}

// The count is used / 1000 + 1, which leaves room for the end mark: 999 used bytes and the mark
// fill one fragment, while with 1000 the mark is the first byte of a second.
TEST(AcTableBlock, FragmentsCoverTheUsedBytesAndPadWith0xFF)
{
    EXPECT_EQ(AcTableFragmentCount(0), 1);
    EXPECT_EQ(AcTableFragmentCount(999), 1);
    EXPECT_EQ(AcTableFragmentCount(1000), 2);
    EXPECT_EQ(AcTableFragmentCount(2500), 3);
    EXPECT_EQ(AcTableFragmentCount(8047), 9);
    std::vector<uint8_t> area(kAcTableAreaSize);
    // Each byte holds the number of the fragment it belongs to, so a copy from a wrong offset
    // shows in the first or last byte.
    for (size_t i = 0; i < area.size(); ++i)
        area[i] = uint8_t(i / 1000);
    std::array<uint8_t, kAcTableFragmentSize> out;
    CopyAcTableFragment(area, 2, out);
    EXPECT_EQ(out.front(), 2);
    EXPECT_EQ(out.back(), 2);
    // The ninth fragment carries the area's last 48 bytes, then 0xFF.
    CopyAcTableFragment(area, 8, out);
    EXPECT_EQ(out[47], 8);
    EXPECT_EQ(out[48], 0xFF);
    EXPECT_EQ(out.back(), 0xFF);
    // Past the area, and before it: all 0xFF.
    for (int index : { 9, -1 }) {
        // Cleared first, so that each 0xFF counted below was written by this call and not left by
        // the one before.
        out.fill(0);
        CopyAcTableFragment(area, index, out);
        EXPECT_EQ(std::count(out.begin(), out.end(), 0xFF), kAcTableFragmentSize) << index;
    }
}

// The device selected in the tree, for the commands that go to its port.
class Selected {
public:
    // Registers its own device and keeps the provider that was there before. The fake device is
    // read only here, for its address and port.
    explicit Selected(const devsim::FakeDevice& dev)
        : m_device(0x70, dev.Ip(), dev.Port()), m_old(SetSelectedDeviceProvider(&m_device)) {}
    // Puts the earlier provider back before m_device goes away, so the registered pointer does not
    // outlive its object. Nested selections must end in reverse order.
    ~Selected() { SetSelectedDeviceProvider(m_old); }

private:
    // Declared before m_old because members are initialised in this order: the device is complete
    // when m_old's initialiser registers it.
    FixedSelectedDevice m_device;
    // The provider that was replaced, to be put back at the end; it is not owned.
    ISelectedDevice* m_old;
};

// A datagram is a six-byte header and 1000 bytes of table. The header ends with the fragment's
// index, counted from 0, and the number of fragments.
TEST(AcTableBlock, TheWriteSendsEveryFragmentBehindItsHeaderOrNothing)
{
    devsim::FakeDevice dev;
    const Selected selected(dev);
    const SelectedPeer peer(dev.Ip());
    ASSERT_TRUE(WriteD70AcTable(peer, { Entry(0, "1111", Hex("0A 0B")) }));
    EXPECT_EQ(devicemarker::SentBeforeMarker(dev),
              std::vector<Bytes> { devsim::Concat({ Hex("47 70 06 00 00 01 00 04 31 31 31 31 02 0A 0B 00"), Bytes(990, 0xFF) }) });

    // 31 entries of 259 bytes: 8029 bytes in nine fragments, the last one padded.
    dev.ClearReceived();
    const std::vector<AcBlockEntry> full(31, Entry(0, "i", Bytes(255, 2)));
    ASSERT_TRUE(WriteD70AcTable(peer, full));
    const std::vector<Bytes> sent = devicemarker::SentBeforeMarker(dev);
    ASSERT_EQ(sent.size(), 9u);
    for (size_t j = 0; j < sent.size(); ++j) {
        // Also the last datagram is sent at full length, 6 + 1000 bytes, whatever part of it is
        // padding.
        ASSERT_EQ(sent[j].size(), 1006u);
        EXPECT_EQ(Slice(sent[j], 0, 6), (Bytes { 0x47, 0x70, 0x06, 0x00, uint8_t(j), 9 }));
    }
    // Fragment 8 starts at area byte 8000, so index 29 behind the header is byte 8029, directly
    // after the 31 entries.
    EXPECT_EQ(sent[8][6 + 29], 0x00);   // area byte 8029: the end mark
    EXPECT_EQ(sent[8][6 + 48], 0xFF);   // past the area's 8048 bytes

    dev.ClearReceived();
    std::vector<AcBlockEntry> tooMany = full;
    tooMany.push_back(Entry(0, "i", Bytes(255, 2)));
    // The table must be refused before its first fragment leaves; a device that got only some of
    // the fragments would hold a broken table.
    EXPECT_EQ(WriteD70AcTable(peer, tooMany).status, ExchangeStatus::NotSent);
    EXPECT_TRUE(devicemarker::NothingReached(dev));
}

// --- exchanges -------------------------------------------------------------------------

TEST(D70Exchanges, AWriteTheDeviceAcknowledgesMustRepeatItsCommand)
{
    devsim::FakeDevice dev;
    const Selected selected(dev);
    const D70Versions versions { 2, 3, 2, 3 };
    D70EcmIdTable ids;
    ids.Id[1][0] = 0x1234;
    const struct {
        const char* what;
        Bytes reply;
        ExchangeStatus status;
    } cases[] = {
        { "the command", Hex("47 70 0B 01"), ExchangeStatus::Sent },
        { "the whole request", Hex("47 70 0B 01 02 03 02 03"), ExchangeStatus::Sent },
        { "another sub-command", Hex("47 70 0B 00"), ExchangeStatus::WrongEcho },
        { "only the group", Hex("47 70"), ExchangeStatus::WrongEcho },
    };
    for (const auto& c : cases) {
        dev.ClearRules();
        dev.OnPrefix(Hex("47 70 0B 01"), c.reply);
        // The same answer to the ECM ID write, which also repeats its channel.
        Bytes ecmReply = c.reply;
        // Turns the reply into one for command 0C. The two-byte case has no command byte to change
        // and stays short.
        if (ecmReply.size() > 2)
            ecmReply[2] = 0x0C;
        // A four-byte reply lacks the channel and gets it appended; in a longer one byte 4 already
        // exists and is overwritten.
        if (ecmReply.size() == 4)
            ecmReply.push_back(0x01);
        else if (ecmReply.size() > 4)
            ecmReply[4] = 0x01;
        dev.OnPrefix(Hex("47 70 0C 01"), ecmReply);
        dev.ClearReceived();
        EXPECT_EQ(WriteD70Versions(SelectedPeer(dev.Ip()), versions).status, c.status) << c.what;
        EXPECT_EQ(WriteD70EcmIdChannel(Peer { dev.Ip(), dev.Port() }, 1, ids).status, c.status) << c.what;
        const std::vector<Bytes> sent = devicemarker::SentBeforeMarker(dev);
        // Both requests reach the device whatever it answers, as the echo can be judged only
        // afterwards.
        ASSERT_EQ(sent.size(), 2u) << c.what;
        EXPECT_EQ(sent[0], Hex("47 70 0B 01 02 03 02 03")) << c.what;
        const Bytes& ecm = sent[1];
        // Five command bytes and 256 IDs of two bytes: 5 + 512 = 517.
        ASSERT_EQ(ecm.size(), 517u) << c.what;
        EXPECT_EQ(Slice(ecm, 0, 7), Hex("47 70 0C 01 01 34 12")) << c.what;
    }
    // No fifth channel: nothing goes out.
    dev.ClearReceived();
    // Index 4 would be a fifth row; the call stops before it sends.
    EXPECT_EQ(WriteD70EcmIdChannel(Peer { dev.Ip(), dev.Port() }, 4, ids).status, ExchangeStatus::NotSent);
    EXPECT_TRUE(devicemarker::NothingReached(dev));
}

// A whole reply is four command bytes and one version byte for each of the four channels; bytes
// after these are ignored.
TEST(D70Exchanges, VersionsShowOnlyWhatAWholeReplyCarries)
{
    devsim::FakeDevice dev;
    const struct {
        Bytes reply;
        D70Versions versions;
        bool whole;
    } cases[] = {
        { Hex("47 70 0B 00 02 03 02 03"), { 2, 3, 2, 3 }, true },
        { Hex("47 70 0B 00 02 03 02 03 09"), { 2, 3, 2, 3 }, true },
        // Nothing of a reply that stops short is shown: every channel reads 0.
        { Hex("47 70 0B 00 02 03 02"), { 0, 0, 0, 0 }, false },
        { Hex("47 70 0B 00 03"), { 0, 0, 0, 0 }, false },
        { Hex("47 70"), { 0, 0, 0, 0 }, false },
    };
    for (const auto& c : cases) {
        dev.ClearRules();
        dev.OnPrefix(Hex("47 70 0B 00"), c.reply);
        // Set to 9 to show that a failed read does not keep the old values, as the configuration
        // read does, but resets all four to 0.
        D70Versions versions { 9, 9, 9, 9 };
        EXPECT_EQ(bool(ReadD70Versions(Peer { dev.Ip(), dev.Port() }, &versions)), c.whole) << devsim::ToHex(c.reply);
        EXPECT_EQ(versions, c.versions) << devsim::ToHex(c.reply);
    }
}

// Each entry holds a request, its right answer, how many leading bytes of the answer are compared
// with the command, and a call that performs the exchange. For reads, the call also reports
// through `taken` whether the answer got into the caller's record.
TEST(D70Exchanges, OnlyTheRightAnswerIsTaken)
{
    devsim::FakeDevice dev;
    const Selected selected(dev);
    D70EcmIdTable ids;
    ids.Id[2][0] = 0x1234;
    const std::vector<badanswers::Exchange> exchanges {
        // The versions and the status have no command bytes to hold their answers to.
        { "versions read", true, Hex("47 70 0B 00"), Hex("47 70 0B 00 02 03 02 03"), 0, {},
          [](const Peer& p, bool* taken) {
              // A failed read writes zeros, so a difference from the 9s alone would not prove that
              // an answer was taken; the values must differ from zeros as well.
              D70Versions versions { 9, 9, 9, 9 };
              const ExchangeResult r = ReadD70Versions(p, &versions);
              *taken = versions != D70Versions { 9, 9, 9, 9 } && versions != D70Versions {};
              return r;
          } },
        { "versions write", false, Hex("47 70 0B 01"), Hex("47 70 0B 01"), 4, Hex("47 70 0B 00 02 03 02 03"),
          [](const Peer&, bool*) { return WriteD70Versions(SelectedPeer("127.0.0.1"), { 2, 3, 2, 3 }); } },
        { "ECM IDs read", true, Hex("47 70 0C 00 02"), Concat({ Hex("47 70 0C 00 02"), Bytes(512, 0x11) }), 5, {},
          [](const Peer& p, bool* taken) {
              // A new table is zero and the right answer is 0x11 throughout, so a non-zero ID in
              // row 2 can only come from the reply.
              D70EcmIdTable table;
              const ExchangeResult r = ReadD70EcmIdChannel(p, 2, &table);
              *taken = table.Id[2][0] != 0;
              return r;
          } },
        { "ECM IDs write", false, Hex("47 70 0C 01 02"), Hex("47 70 0C 01 02"), 5,
          Concat({ Hex("47 70 0C 00 02"), Bytes(512, 0x11) }),
          [&ids](const Peer& p, bool*) { return WriteD70EcmIdChannel(p, 2, ids); } },
        { "status", true, Hex("47 70 07"), Hex("47 70 07 03 E8 04"), 0, {},
          [](const Peer&, bool* taken) {
              // The right answer carries rate word 03 E8 = 1000, so a word other than 7 means the
              // reply was decoded.
              D70Status status { 7, 7 };
              const ExchangeResult r = ReadD70StatusReply(SelectedPeer("127.0.0.1"), &status);
              *taken = status.RateWord != 7;
              return r;
          } },
    };
    badanswers::ExpectOnlyTheRightAnswerTaken(dev, Peer { dev.Ip(), dev.Port() }, exchanges);
}

// The fake device cuts one and the same record into segments of 1000 bytes and puts the case's
// header before each. The cases differ in nothing else, so the header alone decides the result.
TEST(D70Exchanges, EveryConfigurationSegmentMustRepeatTheWholeCommand)
{
    devsim::FakeDevice dev;
    // With 0x21 in all bytes a decoded OutputRate reads 0x21212121, clearly apart from the mark 7
    // set below.
    const Bytes record = Bytes(size_t(kD70ConfigSize), 0x21);
    const struct {
        const char* what;
        Bytes header;
        ExchangeStatus status;
    } cases[] = {
        { "the read's command", Hex("47 70 03"), ExchangeStatus::Sent },
        { "the write's command", Hex("47 70 04"), ExchangeStatus::WrongEcho },
        { "another group", Hex("47 71 03"), ExchangeStatus::WrongEcho },
    };
    for (const auto& c : cases) {
        dev.ClearRules();
        // The handler keeps references to `c` and `record`. `c` belongs to this pass of the loop,
        // which is why the rules are cleared at the start of each pass.
        dev.OnPrefix(Hex("47 70 03"), [&c, &record](const devsim::Datagram&) {
            return devsim::SegmentedReplies(c.header, record, 1000);
        });
        D70Config config;
        config.OutputRate = 7;
        EXPECT_EQ(ReadD70ConfigRecord(Peer { dev.Ip(), dev.Port() }, &config).status, c.status) << c.what;
        EXPECT_EQ(config.OutputRate, c.status == ExchangeStatus::Sent ? 0x21212121u : 7u) << c.what;
    }
}

// The record's last field ends at byte 3432, so segments of 1000 bytes make four. The test follows
// the record out, back in, through a reply that is too short and through a write with no device
// selected.
TEST(D70Exchanges, TheConfigurationTravelsInFourSegmentsAndComesBackWhole)
{
    devsim::FakeDevice dev;
    const Selected selected(dev);
    D70Config config;
    config.OutputRate = 50000;
    // Channel 4's Tail[1] lies at 3 * 792 + 791 = 3167 and OutputRate at 3424, both in the fourth
    // segment. They come back right only if the segments before them have their full length.
    config.Channel[3].Tail[1] = 0x5A;
    const D70ConfigBytes bytes = EncodeD70Config(config);
    const Bytes record(bytes.begin(), bytes.end());
    ASSERT_TRUE(WriteD70ConfigRecord(SelectedPeer(dev.Ip()), config));
    const std::vector<Bytes> segments = devicemarker::SentBeforeMarker(dev);
    ASSERT_EQ(segments.size(), 4u);
    Bytes written;
    for (size_t s = 0; s < 4; ++s) {
        const Bytes& d = segments[s];
        // Segments are numbered from 1, unlike the AC table's fragments, which start at 0; the
        // last header byte is the total.
        EXPECT_EQ(Slice(d, 0, 6), (Bytes { 0x47, 0x70, 0x04, 0x01, uint8_t(s + 1), 0x04 }));
        written.insert(written.end(), d.begin() + 6, d.end());
    }
    // Joined without their headers, the segments must give the encoded record with no gap, overlap
    // or padding.
    EXPECT_EQ(written, record);

    // The device's reply: segments behind 47 70 03.
    dev.OnPrefix(Hex("47 70 03"), [&record](const devsim::Datagram&) {
        return devsim::SegmentedReplies(Hex("47 70 03"), record, 1000);
    });
    D70Config back;
    ASSERT_TRUE(ReadD70ConfigRecord(Peer { dev.Ip(), dev.Port() }, &back));
    EXPECT_EQ(back.OutputRate, 50000u);
    EXPECT_EQ(back.Channel[3].Tail[1], 0x5A);

    // A reply one byte short of the record leaves the copy alone.
    const Bytes shortRecord(record.begin(), record.end() - 1);
    dev.ClearRules();
    dev.OnPrefix(Hex("47 70 03"), [&shortRecord](const devsim::Datagram&) {
        return devsim::SegmentedReplies(Hex("47 70 03"), shortRecord, 1000);
    });
    // Replaces the 50000 read before, so an untouched copy can be told from one that was filled
    // again.
    back.OutputRate = 7;
    EXPECT_EQ(ReadD70ConfigRecord(Peer { dev.Ip(), dev.Port() }, &back).status, ExchangeStatus::ShortReply);
    EXPECT_EQ(back.OutputRate, 7u);

    // Nothing selected in the tree: nothing goes out.
    dev.ClearReceived();
    // A default-constructed device stands for an empty selection. It replaces the one `selected`
    // registered, whose pointer is kept in `old`.
    FixedSelectedDevice none;
    ISelectedDevice* old = SetSelectedDeviceProvider(&none);
    EXPECT_EQ(WriteD70ConfigRecord(SelectedPeer(dev.Ip()), config).status, ExchangeStatus::NotSent);
    // Without this the provider would still point at `none`, a local that ends before `selected`
    // does.
    SetSelectedDeviceProvider(old);
    EXPECT_TRUE(devicemarker::NothingReached(dev));
}

// Turns rows of text into block entries. A refused row fails the whole call, and `bad` tells the
// reasons apart: it holds the number's text if that was the fault, and stays empty for a faulty
// index or data.
TEST(AcTableRows, NumbersAreDecimalAndDataHexPairs)
{
    std::vector<AcBlockEntry> e;
    QString bad;
    ASSERT_TRUE(AcRowsToBlockEntries({ { "258", "idx", "0a0B1" } }, &e, &bad));
    ASSERT_EQ(e.size(), 1u);
    // 258 is 0x102, and only the byte 0x02 fits an entry's number.
    EXPECT_EQ(e[0].Number, 2);                  // the low byte of 258
    EXPECT_EQ(e[0].Data, Hex("0A 0B"));         // an odd digit is dropped
    EXPECT_FALSE(AcRowsToBlockEntries({ { "1", "a", "00" }, { "x1", "b", "00" } }, &e, &bad));
    EXPECT_EQ(bad, "x1");
    // The first row was valid, but it is not kept: after a failure the vector is empty.
    EXPECT_TRUE(e.empty());
    bad.clear();
    // 512 digits are 256 bytes, one more than a length byte can express.
    EXPECT_FALSE(AcRowsToBlockEntries({ { "1", "a", QString(512, '0') } }, &e, &bad));
    EXPECT_TRUE(bad.isEmpty());
    // An index is one byte a character: Latin-1 goes as it is, anything else is refused.
    ASSERT_TRUE(AcRowsToBlockEntries({ { "1", QStringLiteral("\u00E9"), "00" } }, &e, &bad));
    // U+00E9 becomes the single byte E9, not its two-byte UTF-8 form.
    EXPECT_EQ(e[0].Index, "\xE9");
    EXPECT_FALSE(AcRowsToBlockEntries({ { "1", QStringLiteral("\u4E2D"), "00" } }, &e, &bad));
    EXPECT_TRUE(bad.isEmpty());
}

// --- table files -----------------------------------------------------------------------

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs that, and a failure leaves only this helper, not the
// calling test. The file is closed when `f` goes out of scope, so the caller can read it straight
// away.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Passes the length explicitly, so zero bytes within the data are kept.
QByteArray Raw(const Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

// After the signature and its zero come the row count and the length of the number text, then the
// number, the length of the remaining text, and index and data with a line end each. The sizes add
// up to 37 + 4 + 4 + 1 + 4 + 12 = 62.
TEST(AcTableFile, OneRowIsWrittenAsTheSixtyTwoBytesOfTheFormat)
{
    const QString path = QDir::current().filePath("ac1.bin");
    ASSERT_TRUE(SaveAcTableFile(path, { { "0", "1111", "0A0B" } }));
    QByteArray expected("0229ADD6-266C-4D4B-A1EC-8FCC586CE2BE");
    expected.append('\0');
    expected.append(Raw(Hex("01 00 00 00  01 00 00 00")));
    expected.append('0');
    // 0x0C = 12 is the length of the text that follows: 4 characters and CR LF, twice.
    expected.append(Raw(Hex("0C 00 00 00")));
    expected.append("1111\r\n0A0B\r\n");
    ASSERT_EQ(expected.size(), 62);
    EXPECT_EQ(FileBytes(path), expected);

    AcTableRows rows;
    // The null pointer stands where a caller would receive the image of the older format.
    ASSERT_EQ(LoadAcTableFile(path, &rows, nullptr), AcFileResult::Ok);
    EXPECT_EQ(rows, (AcTableRows { { "0", "1111", "0A0B" } }));
    // Saved again, the same bytes.
    ASSERT_TRUE(SaveAcTableFile(path, rows));
    EXPECT_EQ(FileBytes(path), expected);
}

// Counts and lengths in a file are claims to be held against the bytes left. Where they reach too
// far, reading stops and the result is still Ok, with the rows completed so far.
TEST(AcTableFile, CountsAndLengthsAreBoundedByTheBytesThatAreThere)
{
    const QByteArray good = EncodeAcTableFile({ { "0", "A", "00" }, { "1", "B", "11" } });
    AcTableRows rows;
    // Cut inside the second row: the first stays.
    ASSERT_EQ(DecodeAcTableFile(good.left(good.size() - 3), &rows, nullptr), AcFileResult::Ok);
    EXPECT_EQ(rows, (AcTableRows { { "0", "A", "00" } }));

    // A huge row count and a huge length read nothing past the file.
    QByteArray hostile = good.left(kAcTableSignatureSize);
    // The count claims 0xFFFFFFFF rows and the first length 0x7FFFFFFF bytes, with a single
    // character behind them.
    hostile.append(Raw(Hex("FF FF FF FF  FF FF FF 7F 30")));
    rows.clear();
    EXPECT_EQ(DecodeAcTableFile(hostile, &rows, nullptr), AcFileResult::Ok);
    EXPECT_TRUE(rows.empty());
    rows.clear();
    // The file ends in the middle of the four-byte row count, which reads as no rows.
    EXPECT_EQ(DecodeAcTableFile(good.left(kAcTableSignatureSize + 2), &rows, nullptr), AcFileResult::Ok);
    EXPECT_TRUE(rows.empty());
}

// Index and data are separated by line ends in the file, so a line break within either one moves
// the boundary. CheckAcRowForFile names such rows before they are saved.
TEST(AcTableFile, RowsTheFileWouldChangeAreFound)
{
    // An index read from a device may hold a line break; the file would split it.
    const Bytes block = Hex("00 03 61 0A 62 01 AB");
    std::vector<AcBlockEntry> e;
    ASSERT_TRUE(ParseAcTableBlock(block, &e));
    ASSERT_EQ(e.size(), 1u);
    const AcTableEntry fromDevice = AcRowFromBlockEntry(e[0]);
    EXPECT_EQ(fromDevice, (AcTableEntry { "0", "a\nb", "AB" }));
    AcTableRows back;
    ASSERT_EQ(DecodeAcTableFile(EncodeAcTableFile({ fromDevice }), &back, nullptr), AcFileResult::Ok);
    // Decoding reports Ok even so, and the changed row is the only sign; the check before saving
    // is therefore needed.
    EXPECT_NE(back, AcTableRows { fromDevice });

    const struct {
        AcTableEntry row;
        AcRowFileProblem problem;
    } cases[] = {
        { fromDevice, AcRowFileProblem::IndexLineBreak },
        { { "0", "a\rb", "AB" }, AcRowFileProblem::IndexLineBreak },
        { { "0", "ab", "A\r\nB" }, AcRowFileProblem::DataLineBreak },
        { { "0", QStringLiteral("\u4E2D"), "AB" }, AcRowFileProblem::NotOneByte },
        { { "0", QStringLiteral("\u00E9\xFF"), "AB" }, AcRowFileProblem::None },
        { { "12", "1111", "0A0B" }, AcRowFileProblem::None },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckAcRowForFile(c.row), c.problem) << c.row.AcIndex.toStdString();
        // A row reported without a problem must come back unchanged; this ties the check to what
        // the encoder and decoder really do.
        if (c.problem == AcRowFileProblem::None) {
            AcTableRows rows;
            ASSERT_EQ(DecodeAcTableFile(EncodeAcTableFile({ c.row }), &rows, nullptr), AcFileResult::Ok);
            EXPECT_EQ(rows, AcTableRows { c.row });
        }
    }
}

// Builds an image of the older format: zeros throughout, the type as four little-endian bytes at 0
// and the entries from offset 5. The entries must fit behind offset 5, otherwise the replacement
// would lengthen the image.
QByteArray LegacyImage(int32_t type, const QByteArray& entries)
{
    QByteArray image(kAcLegacyImageSize, '\0');
    const Bytes t = { uint8_t(type), uint8_t(type >> 8), uint8_t(type >> 16), uint8_t(type >> 24) };
    image.replace(0, 4, Raw(t));
    image.replace(5, entries.size(), entries);
    return image;
}

// An entry is a number, 'd', the index, CR LF, the data, CR LF and another 'd'. An 'r' in the
// place of the next number is the end mark. Without it, an entry that is not complete, such as 5
// in the third case, is dropped and the ones before it stay.
TEST(AcTableFile, TheOlderImageIsReadUpToItsMark)
{
    // Refusals come in two kinds: a wrong type or a wrong byte at offset 5 or 6 is a
    // FileTypeError, while too few bytes for an image is a FileError.
    const struct {
        const char* what;
        QByteArray bytes;
        AcFileResult result;
        AcTableRows rows;
    } cases[] = {
        { "one entry", LegacyImage(6, "0d1111\r\n0A0B\r\ndr"), AcFileResult::Ok, { { "0", "1111", "0A0B" } } },
        { "two entries", LegacyImage(6, "0dA\r\n01\r\nd12dB\r\n02\r\ndr"), AcFileResult::Ok,
          { { "0", "A", "01" }, { "12", "B", "02" } } },
        { "no mark: the image's end ends it", LegacyImage(6, "0dA\r\n01\r\nd5dB"), AcFileResult::Ok,
          { { "0", "A", "01" } } },
        { "type 5", LegacyImage(5, "0dA\r\n01\r\ndr"), AcFileResult::FileTypeError, {} },
        { "no 'd' at offset 6", LegacyImage(6, "00dA\r\ndr"), AcFileResult::FileTypeError, {} },
        { "zero at offset 5", LegacyImage(6, QByteArray("\0dA\r\ndr", 7)), AcFileResult::FileTypeError, {} },
        { "shorter than an image", LegacyImage(6, "0dA\r\n01\r\ndr").left(kAcLegacyImageSize - 1),
          AcFileResult::FileError, {} },
    };
    for (const auto& c : cases) {
        AcTableRows rows;
        QByteArray image;
        EXPECT_EQ(DecodeAcTableFile(c.bytes, &rows, &image), c.result) << c.what;
        // The refused cases expect no rows at all.
        EXPECT_EQ(rows, c.rows) << c.what;
    }
    const QString path = QDir::current().filePath("legacy.bin");
    // The extra bytes make the file longer than an image; it must still load, and the image handed
    // back must end at the fixed size.
    WriteFile(path, LegacyImage(6, "0dA\r\n01\r\ndr") + "trailing bytes");
    AcTableRows rows;
    QByteArray image;
    ASSERT_EQ(LoadAcTableFile(path, &rows, &image), AcFileResult::Ok);
    EXPECT_EQ(image.size(), kAcLegacyImageSize);
    EXPECT_EQ(LoadAcTableFile(QDir::current().filePath("missing.bin"), &rows, &image), AcFileResult::OpenError);
}

} // namespace

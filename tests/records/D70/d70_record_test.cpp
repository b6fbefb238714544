// Records, codecs and files of the scrambler of type 0x70, byte for byte.
#include "Partial/D70/AcTableRecord.h"
#include "Partial/D70/D70Record.h"

#include "devsim/FakeDevice.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::Hex;

Bytes Encoded(const D70Config& config)
{
    Bytes out(kD70ConfigSize);
    EncodeD70Config(config, out.data());
    return out;
}

Bytes Slice(const Bytes& b, size_t from, size_t n)
{
    return Bytes(b.begin() + long(from), b.begin() + long(from + n));
}

TEST(D70Config, FieldsLieWhereTheDeviceExpectsThemLittleEndian)
{
    D70Config c;
    D70ChannelRecord& ch1 = c.Channel[0];
    const uint8_t ip[4] = { 10, 1, 2, 200 };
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
    ch1.Kept790[0] = 0x55;
    ch1.Kept790[1] = 0xAA;
    c.Channel[1].EcmgPort = 0xBEEF;
    c.Channel[3].AcIndex[255] = 0x42;
    c.ScrambleMask[0] = 0x81;
    c.ScrambleMask[255] = 0x03;
    c.OutputRate = 50000;
    c.CryptoPeriod = 10;

    const Bytes b = Encoded(c);
    EXPECT_EQ(Slice(b, 0, 24), Hex("0A 01 02 C8 78 56 34 12 90 1F 02 01 BC 1A 45 23 DE AD BE EF 01 01 00 00"));
    EXPECT_EQ(Slice(b, 22, 4), Hex("00 00 65 07"));            // ECM PIDs of programs 0 and 1
    EXPECT_EQ(Slice(b, 534, 3), Hex("00 00 07"));              // AC indexes of programs 0..2
    EXPECT_EQ(Slice(b, 790, 2), Hex("55 AA"));
    EXPECT_EQ(Slice(b, 792 + 8, 2), Hex("EF BE"));             // channel 2's ECMG port
    EXPECT_EQ(b[3 * 792 + 534 + 255], 0x42);
    EXPECT_EQ(Slice(b, 3168, 1), Hex("81"));
    EXPECT_EQ(Slice(b, 3423, 1), Hex("03"));
    EXPECT_EQ(Slice(b, 3424, 8), Hex("50 C3 00 00 0A 00 00 00"));

    D70Config back;
    ASSERT_TRUE(DecodeD70Config(b.data(), int(b.size()), &back));
    EXPECT_EQ(Encoded(back), b);
}

TEST(D70Config, AShortRecordLeavesTheCopyAlone)
{
    D70Config c;
    c.OutputRate = 1234;
    const Bytes b(kD70ConfigSize - 1, 0xFF);
    EXPECT_FALSE(DecodeD70Config(b.data(), int(b.size()), &c));
    EXPECT_EQ(c.OutputRate, 1234u);
}

TEST(D70EcmIds, OneChannelIs256LittleEndianWords)
{
    D70EcmIdTable t;
    t.Id[2][0] = 0x1234;
    t.Id[2][255] = 0xABCD;
    Bytes b(kD70EcmIdChannelSize);
    EncodeD70EcmIds(t, 2, b.data());
    EXPECT_EQ(Slice(b, 0, 2), Hex("34 12"));
    EXPECT_EQ(Slice(b, 510, 2), Hex("CD AB"));
    D70EcmIdTable back;
    DecodeD70EcmIds(b.data(), 1, &back);
    EXPECT_EQ(back.Id[1][255], 0xABCD);
    EXPECT_EQ(back.Id[2][255], 0);
}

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
    r[45] = 0xEE;
    return r;
}

TEST(D70ProgramList, RecordsStreamsAndNamesAreReadWithinTheirFields)
{
    const Bytes list = devsim::Concat({
        ProgramRecord(0x0102, Hex("02 04 00 03"), Hex("FF E1 22 00 33 00"), "News"),
        ProgramRecord(7, Hex("01 02 03 04 05 06 1B 81"), Hex("11 00 12 00 13 00 14 00 15 00 16 00 17 00 18 00"),
                      "ABCDEFGHIJKLMNO"),
        Bytes(45, 0x01),   // a remainder shorter than a record
    });
    const std::vector<D70ProgramRecord> p = ParseD70ProgramList(list.data(), int(list.size()));
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].ProgramNumber, 0x0102);
    EXPECT_EQ(p[0].PmtPid, 0x0100);
    EXPECT_EQ(p[0].PcrPid, 0x0101);
    ASSERT_EQ(p[0].StreamCount, 2);   // the list ends at the first type 0
    EXPECT_EQ(p[0].StreamPid[0], 0x01FF);
    EXPECT_EQ(p[0].Name, "News");
    EXPECT_EQ(p[1].StreamCount, 8);
    EXPECT_EQ(p[1].StreamType[7], 0x81);
    EXPECT_EQ(p[1].Name, "ABCDEFGHIJKLMNO");   // 15 characters, no terminator in the record
}

TEST(D70ProgramList, TheTablesHold256ProgramsSoALongerListIsCut)
{
    const Bytes list(300 * kD70ProgramRecordSize, 0);
    EXPECT_EQ(ParseD70ProgramList(list.data(), int(list.size())).size(), size_t(kD70Programs));
    EXPECT_TRUE(ParseD70ProgramList(list.data(), kD70ProgramRecordSize - 1).empty());
}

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

TEST(D70Status, ReplyNeedsAllSixBytesAndFaultBitsPerChannel)
{
    D70Status s;
    const Bytes r = Hex("47 70 07 03 E8 04");
    ASSERT_TRUE(DecodeD70Status(r.data(), 6, &s));
    EXPECT_EQ(s.RateWord, 1000);
    EXPECT_FALSE(DecodeD70Status(r.data(), 5, &s));

    const struct {
        int channel;
        uint8_t emmg, ecmg;
    } bits[] = { { 1, 0x04, 0x08 }, { 2, 0x01, 0x02 }, { 3, 0x10, 0x20 }, { 4, 0x40, 0x80 } };
    for (const auto& b : bits) {
        EXPECT_TRUE(D70EmmgFault(b.emmg, b.channel));
        EXPECT_FALSE(D70EcmgFault(b.emmg, b.channel));
        EXPECT_TRUE(D70EcmgFault(b.ecmg, b.channel));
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

TEST(AcTableBlock, OneEntryIsPackedBehindItsLengthsAndEndsWithAZero)
{
    std::vector<uint8_t> area(kAcTableAreaSize, 0x11);
    const int used = BuildAcTableBlock({ Entry(0, "1111", Hex("0A 0B")) }, area.data(), kAcTableAreaSize);
    EXPECT_EQ(used, 9);
    EXPECT_EQ(Bytes(area.begin(), area.begin() + 10), Hex("00 04 31 31 31 31 02 0A 0B 00"));
    EXPECT_EQ(area[10], 0xFF);
    EXPECT_EQ(area.back(), 0xFF);

    EXPECT_EQ(BuildAcTableBlock({}, area.data(), kAcTableAreaSize), 0);
    EXPECT_EQ(area[0], 0xFF);
}

TEST(AcTableBlock, WhatDoesNotFitALengthByteOrTheAreaIsRefused)
{
    std::vector<uint8_t> area(kAcTableAreaSize);
    EXPECT_EQ(BuildAcTableBlock({ Entry(0, "x", Bytes(256, 1)) }, area.data(), kAcTableAreaSize), -1);
    EXPECT_EQ(BuildAcTableBlock({ Entry(0, std::string(256, 'i'), {}) }, area.data(), kAcTableAreaSize), -1);
    // 31 entries of 3 + 1 + 255 bytes: 8029 bytes and the end mark fit, a 32nd does not.
    std::vector<AcBlockEntry> many(31, Entry(0, "i", Bytes(255, 2)));
    EXPECT_EQ(BuildAcTableBlock(many, area.data(), kAcTableAreaSize), 31 * 259);
    many.push_back(Entry(0, "i", Bytes(255, 2)));
    EXPECT_EQ(BuildAcTableBlock(many, area.data(), kAcTableAreaSize), -1);
}

TEST(AcTableBlock, ReadingStopsWhereTheNumberingOrTheDataBreaks)
{
    const struct {
        const char* what;
        Bytes data;
        std::vector<uint8_t> numbers;
    } cases[] = {
        { "numbers 3 4 6 keep the first two", Hex("03 01 41 00 04 01 42 01 FF 06 01 43 00"), { 3, 4 } },
        { "an index length of 0 ends the list", Hex("00 01 41 00 01 00 00"), { 0 } },
        { "an entry running past the data is not read", Hex("00 01 41 00 01 05 41 42"), { 0 } },
        { "a data length past the end", Hex("00 01 41 09 0A"), {} },
        { "the end after the index", Hex("00 02 41 42"), {} },
        { "one byte", Hex("00"), {} },
        { "after 255 nothing follows", Hex("FF 01 41 00 00 01 42 00"), { 0xFF } },
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> numbers;
        for (const AcBlockEntry& e : ParseAcTableBlock(c.data.data(), int(c.data.size())))
            numbers.push_back(e.Number);
        EXPECT_EQ(numbers, c.numbers) << c.what;
    }
    const Bytes one = Hex("05 04 31 31 31 31 02 0A 0B");
    const std::vector<AcBlockEntry> e = ParseAcTableBlock(one.data(), int(one.size()));
    ASSERT_EQ(e.size(), 1u);
    const AcTableEntry row = AcRowFromBlockEntry(e[0]);
    EXPECT_EQ(row, (AcTableEntry { "5", "1111", "0A0B" }));
}

TEST(AcTableBlock, FragmentsCoverTheUsedBytesAndPadWith0xFF)
{
    EXPECT_EQ(AcTableFragmentCount(0), 1);
    EXPECT_EQ(AcTableFragmentCount(999), 1);
    EXPECT_EQ(AcTableFragmentCount(1000), 2);
    EXPECT_EQ(AcTableFragmentCount(2500), 3);
    EXPECT_EQ(AcTableFragmentCount(8047), 9);
    std::vector<uint8_t> area(kAcTableAreaSize);
    for (size_t i = 0; i < area.size(); ++i)
        area[i] = uint8_t(i / 1000);
    Bytes out(kAcTableFragmentSize);
    CopyAcTableFragment(area.data(), kAcTableAreaSize, 2, out.data());
    EXPECT_EQ(out.front(), 2);
    EXPECT_EQ(out.back(), 2);
    // The ninth fragment carries the area's last 48 bytes, then 0xFF.
    CopyAcTableFragment(area.data(), kAcTableAreaSize, 8, out.data());
    EXPECT_EQ(out[47], 8);
    EXPECT_EQ(out[48], 0xFF);
    EXPECT_EQ(out.back(), 0xFF);
}

TEST(AcTableRows, NumbersAreDecimalAndDataHexPairs)
{
    std::vector<AcBlockEntry> e;
    QString bad;
    ASSERT_TRUE(AcRowsToBlockEntries({ { "258", "idx", "0a0B1" } }, &e, &bad));
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].Number, 2);                  // the low byte of 258
    EXPECT_EQ(e[0].Data, Hex("0A 0B"));         // an odd digit is dropped
    EXPECT_FALSE(AcRowsToBlockEntries({ { "1", "a", "00" }, { "x1", "b", "00" } }, &e, &bad));
    EXPECT_EQ(bad, "x1");
    EXPECT_TRUE(e.empty());
    bad.clear();
    EXPECT_FALSE(AcRowsToBlockEntries({ { "1", "a", QString(512, '0') } }, &e, &bad));
    EXPECT_TRUE(bad.isEmpty());
}

// --- table files -----------------------------------------------------------------------

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray Raw(const Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

TEST(AcTableFile, OneRowIsWrittenAsTheSixtyTwoBytesOfTheFormat)
{
    const QString path = QDir::current().filePath("ac1.bin");
    ASSERT_TRUE(SaveAcTableFile(path, { { "0", "1111", "0A0B" } }));
    QByteArray expected("0229ADD6-266C-4D4B-A1EC-8FCC586CE2BE");
    expected.append('\0');
    expected.append(Raw(Hex("01 00 00 00  01 00 00 00")));
    expected.append('0');
    expected.append(Raw(Hex("0C 00 00 00")));
    expected.append("1111\r\n0A0B\r\n");
    ASSERT_EQ(expected.size(), 62);
    EXPECT_EQ(FileBytes(path), expected);

    AcTableRows rows;
    ASSERT_EQ(LoadAcTableFile(path, &rows, nullptr), AcFileResult::Ok);
    EXPECT_EQ(rows, (AcTableRows { { "0", "1111", "0A0B" } }));
    // Saved again, the same bytes.
    ASSERT_TRUE(SaveAcTableFile(path, rows));
    EXPECT_EQ(FileBytes(path), expected);
}

TEST(AcTableFile, CountsAndLengthsAreBoundedByTheBytesThatAreThere)
{
    const QByteArray good = EncodeAcTableFile({ { "0", "A", "00" }, { "1", "B", "11" } });
    AcTableRows rows;
    // Cut inside the second row: the first stays.
    ASSERT_EQ(DecodeAcTableFile(good.left(good.size() - 3), &rows, nullptr), AcFileResult::Ok);
    EXPECT_EQ(rows, (AcTableRows { { "0", "A", "00" } }));

    // A huge row count and a huge length read nothing past the file.
    QByteArray hostile = good.left(kAcTableSignatureSize);
    hostile.append(Raw(Hex("FF FF FF FF  FF FF FF 7F 30")));
    rows.clear();
    EXPECT_EQ(DecodeAcTableFile(hostile, &rows, nullptr), AcFileResult::Ok);
    EXPECT_TRUE(rows.empty());
    rows.clear();
    EXPECT_EQ(DecodeAcTableFile(good.left(kAcTableSignatureSize + 2), &rows, nullptr), AcFileResult::Ok);
    EXPECT_TRUE(rows.empty());
}

QByteArray LegacyImage(int32_t type, const QByteArray& entries)
{
    QByteArray image(kAcLegacyImageSize, '\0');
    const Bytes t = { uint8_t(type), uint8_t(type >> 8), uint8_t(type >> 16), uint8_t(type >> 24) };
    image.replace(0, 4, Raw(t));
    image.replace(5, entries.size(), entries);
    return image;
}

TEST(AcTableFile, TheOlderImageIsReadUpToItsMark)
{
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
        EXPECT_EQ(rows, c.rows) << c.what;
    }
    const QString path = QDir::current().filePath("legacy.bin");
    WriteFile(path, LegacyImage(6, "0dA\r\n01\r\ndr") + "trailing bytes");
    AcTableRows rows;
    QByteArray image;
    ASSERT_EQ(LoadAcTableFile(path, &rows, &image), AcFileResult::Ok);
    EXPECT_EQ(image.size(), kAcLegacyImageSize);
    EXPECT_EQ(LoadAcTableFile(QDir::current().filePath("missing.bin"), &rows, &image), AcFileResult::OpenError);
}

} // namespace

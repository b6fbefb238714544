// The multiplexer tabs' bytes: requests built and replies read byte for byte, the NIT
// section and its datagram checked against the bytes written out by hand and decoded by
// libdvbpsi, the NIT list file and the configuration file round trips and their damage.
#include "Multiplexer/MuxConfigFile.h"
#include "Multiplexer/MuxNit.h"
#include "Multiplexer/MuxTree.h"
#include "Multiplexer/MuxWire.h"
#include "devsim/FakeDevice.h"
#include "support/dvbpsi_nit.h"
#include "z/psi.h"
#include "z/uitext.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using devsim::Bytes;
using devsim::Hex;

// std::span has no comparison operator, so commands are copied into a vector before they are
// compared.
Bytes Of(std::span<const uint8_t> s)
{
    return Bytes(s.begin(), s.end());
}

// --- Remote Setting -----------------------------------------------------------------------

TEST(MuxWire, RateTextsBecomeWholeKilobitsOrAConversionError)
{
    // Three decimals are whole kilobits, so 12.5000 passes for its trailing zero while 12.5005
    // would be 12500.5 and is refused, not rounded. One side of the point may be empty, as in
    // ".5", but not both.
    const struct {
        const char* text;
        int kbps;  // -1: conversion error
    } cases[] = {
        { "12.5", 12500 }, { "54.000", 54000 }, { "54", 54000 }, { ".5", 500 }, { "12.5000", 12500 },
        { "12.345", 12345 }, { "12.5005", -1 }, { "", -1 }, { ".", -1 }, { "1.2.3", -1 }, { "12a", -1 },
        { "99999999999", -1 },
    };
    for (const auto& c : cases) {
        if (c.kbps < 0)
            EXPECT_THROW(MuxRateTextToKbps(QString::fromLatin1(c.text)), EConvertError) << c.text;
        else
            EXPECT_EQ(MuxRateTextToKbps(QString::fromLatin1(c.text)), c.kbps) << c.text;
    }
    // The rate takes three bytes, high byte first: 12500 is 0x0030D4. The cast in the next line
    // cuts 70000 to 4464, or 0x1170, before the command is built.
    EXPECT_EQ(Of(MuxRateSetCmd(12500)), Hex("47 02 00 30 D4"));
    EXPECT_EQ(Of(MuxTsIdSetCmd(uint16_t(70000))), Hex("47 05 11 70"));
    EXPECT_EQ(Of(MuxSdtSetCmd(true)), Hex("47 43 10 01 01"));
}

TEST(MuxWire, SettingsRepliesAreReadOnlyWithinTheirBytesAndHeader)
{
    uint32_t kbps = 7;
    uint16_t tsId = 7;
    // Three rate bytes come first, 00 D2 F0 for 54000, then two for the TS id. The header is two
    // bytes, without the 43 of the teletext multiplexer.
    EXPECT_TRUE(DecodeMuxRate(Hex("47 01 00 D2 F0 00 2A"), &kbps));
    EXPECT_EQ(kbps, 54000u);
    EXPECT_TRUE(DecodeMuxTsId(Hex("47 01 00 D2 F0 00 2A"), &tsId));
    EXPECT_EQ(tsId, 42);
    // Marks both outputs again, so the checks at the end can tell a refused reply from one that
    // was partly stored.
    kbps = tsId = 7;
    EXPECT_FALSE(DecodeMuxRate(Hex("47 01 00 D2"), &kbps));
    // The rate in this reply is complete, but the TS id lacks its second byte.
    EXPECT_FALSE(DecodeMuxTsId(Hex("47 01 00 D2 F0 00"), &tsId));
    EXPECT_FALSE(DecodeMuxRate(Hex("47 02 00 D2 F0 00 2A"), &kbps));
    EXPECT_EQ(kbps, 7u);
    EXPECT_EQ(tsId, 7);
}

// --- PID tables ---------------------------------------------------------------------------

TEST(MuxWire, PidTableRepliesAreBoundedByTheirCountAndBytes)
{
    // A reply is a four-byte header ending in the count, then four bytes for each pair. The old
    // pair must vanish on a valid reply and survive a refused one.
    std::vector<MuxPidPair> pairs { { 9, 9 } };
    EXPECT_TRUE(DecodeMuxPidTable(Hex("47 13 03 01 01 00 02 00"), &pairs));
    EXPECT_EQ(pairs, (std::vector<MuxPidPair> { { 0x0100, 0x0200 } }));
    EXPECT_TRUE(DecodeMuxPidTable(Hex("47 13 03 00"), &pairs));
    EXPECT_TRUE(pairs.empty());

    pairs = { { 9, 9 } };
    // 0x23 is 35, one pair above the limit. The resize supplies all the bytes the count promises,
    // so the limit itself is tested and not the length.
    Bytes tooMany = Hex("47 13 01 23");
    tooMany.resize(4 + 4 * 35);
    for (const Bytes& bad : { Hex("47 13 03 02 01 00 02 00"), Hex("47 13 03"), tooMany })
        EXPECT_FALSE(DecodeMuxPidTable(bad, &pairs));
    EXPECT_EQ(pairs, (std::vector<MuxPidPair> { { 9, 9 } }));

    const std::vector<MuxPidPair> send { { 0x0100, 0x0200 }, { 0x1FFF, 0x0020 } };
    const auto d = MuxPidPassDatagram(3, send);
    ASSERT_TRUE(d);
    Bytes expected = Hex("47 12 03 02 01 00 02 00 1F FF 00 20");
    // The datagram is sent at full size, 4 + 34 * 4 = 140 bytes, with zeros behind the pairs in
    // use.
    expected.resize(140);
    EXPECT_EQ(Of(*d), expected);
    EXPECT_FALSE(MuxPidPassDatagram(1, std::vector<MuxPidPair>(35)));
    EXPECT_TRUE(MuxPidPassDatagram(1, std::vector<MuxPidPair>(34)));
}

// --- program change -----------------------------------------------------------------------

PrgInfo Record(int channel, int index)
{
    // Fields not set here are 0 from the initialiser. Several tests share this record, and the
    // expected bytes and node texts further down depend on its values.
    PrgInfo p {};
    p.Channel = channel;
    p.Index = index;
    p.PmtPid = 0x0100;
    p.PcrPid = 0x0101;
    p.StreamCount = 3;
    p.StreamType[0] = 2;
    p.StreamPid[0] = 0x0101;
    p.StreamType[1] = 4;
    p.StreamPid[1] = 0x0102;
    p.StreamType[2] = 6;
    p.StreamPid[2] = 0x0103;
    std::strcpy(p.Name, "CCTV-1");
    p.Selected = 1;
    p.Scrambled = 1;
    p.ProgramNumber = 0x0011;
    p.EcmCount = 1;
    p.EcmPid[0] = 0x0301;
    return p;
}

TEST(MuxWire, AProgramChangeCarriesTheEntryAndForChannelOneItsCaEntries)
{
    // The list is passed for both channels; the command for channel 2 must leave it out.
    CaEmmList ca {};
    ca.Count = 2;
    ca.CaSystemId[0] = 0x4A02;
    ca.EmmPid[0] = 0x0200;
    ca.CaSystemId[1] = 0x0B00;
    ca.EmmPid[1] = 0x0201;

    const PrgInfo second = Record(2, 4);
    // Behind the header, where 05 is index 4 counted from one, come PMT and PCR PID, low byte
    // first, then eight stream words with the type in the top three bits and the PID below: type 2
    // with PID 0x0101 gives 0x4101, sent as 01 41. The program number closes the entry high byte
    // first, as 00 11.
    const auto m2 = MuxProgramModifyCmd(2, second, MuxEntryOfRecord(second), ca);
    ASSERT_TRUE(m2);
    // Stream words 3 to 7 of a record with three streams are 0.
    EXPECT_EQ(*m2, Hex("47 07 02 05 00 01 01 01 01 41 02 81 03 C1 00 00 00 00 00 00 00 00 00 00"
                       "43 43 54 56 2D 31 00 00 00 00 00 00 00 00 00 01 AB 02 00 11"));
    EXPECT_EQ(m2->size(), 44u);

    const PrgInfo first = Record(1, 0);
    const auto m1 = MuxProgramModifyCmd(1, first, MuxEntryOfRecord(first), ca);
    ASSERT_TRUE(m1);
    EXPECT_EQ(m1->size(), 60u);
    // The block is CA, its length and seven bytes per entry, so 0E is 14 for two. An entry holds
    // the CA system id and EMM PID, a 01 and the ECM PID at the same position in the record. The
    // record has one ECM PID, 0x0301, so the second entry ends in 00 00.
    EXPECT_EQ(Bytes(m1->begin() + 44, m1->end()), Hex("CA 0E 4A 02 02 00 01 03 01 0B 00 02 01 01 00 00"));

    ca.Count = 1;
    // 44 bytes of entry, two of block header and seven for the one CA entry make 53.
    EXPECT_EQ(MuxProgramModifyCmd(1, first, MuxEntryOfRecord(first), ca)->size(), 53u);
    ca.Count = 13;
    EXPECT_FALSE(MuxProgramModifyCmd(1, first, MuxEntryOfRecord(first), ca));
    // Index 255 counted from one is 256, which does not fit the single byte of the record number.
    PrgInfo far = Record(2, 255);
    EXPECT_FALSE(MuxProgramModifyCmd(2, far, MuxEntryOfRecord(far), ca));
}

TEST(MuxWire, TheSelectionLeavesRecordsPastATablesCountOut)
{
    auto tables = std::make_unique<std::array<PrgTable, kMuxChannels>>();
    (*tables)[0].Count = 2;
    (*tables)[0].Items[1].Selected = 1;
    (*tables)[0].Items[2].Selected = 1;  // left over from a longer list
    (*tables)[7].Count = 32;
    (*tables)[7].Items[31].Selected = 1;
    // MuxSelectionOf takes pointers to the tables, which have to outlive the call.
    std::array<const PrgTable*, kMuxChannels> rows;
    for (int i = 0; i < kMuxChannels; ++i)
        rows[size_t(i)] = &(*tables)[size_t(i)];
    const auto cmd = MuxSelectionWriteCmd(MuxSelectionOf(rows));
    // Two command bytes and eight rows of 32 make 258. The second mark falls on 2 + 7 * 32 + 31 =
    // 257, the last byte, so a row or column off by one would be noticed.
    Bytes expected(258, 0);
    expected[0] = 0x47;
    expected[1] = 0x06;
    expected[2 + 1] = 1;
    expected[2 + 7 * 32 + 31] = 1;
    EXPECT_EQ(Of(cmd), expected);
}

// --- monitor ------------------------------------------------------------------------------

TEST(MuxWire, MonitorRepliesGiveCountAndRateWithoutOverflow)
{
    // The three rate bytes are a packet count in the order middle, low, high: 10 00 00 is 4096,
    // and 00 00 01 is 65536. The rate is packets * 188 * 8 / 1024 with the fraction dropped, so
    // 4096 gives 6016. The largest count gives 25232931360 bits before the division, more than 32
    // bits hold.
    const struct {
        const char* reply;
        bool teletext;
        int count;
        int kbps;
    } cases[] = {
        { "47 10 05 10 00 00", false, 5, 6016 },
        { "47 10 05", false, 5, 0 },                          // bytes not there count as 0
        { "47 10 01 FF FF FF", false, 1, 24641534 },          // 2^24 - 1 packets: above 32 bits x 188
        { "47 43 10 07 10 00 00", true, 7, 6016 },
        { "47 43 10 02 00 00 01", true, 2, 96256 },           // byte 6 is the high byte
    };
    for (const auto& c : cases) {
        // The teletext reply has an extra 43 in its header, so the flag moves count and rate back
        // by one byte.
        const MonitorSample s = DecodeMonitorReply(Hex(c.reply), c.teletext);
        EXPECT_EQ(s.ProgramCount, c.count) << c.reply;
        EXPECT_EQ(s.RateKbps, c.kbps) << c.reply;
    }
}

// --- NIT ----------------------------------------------------------------------------------

const MuxNitRow kRow { "1", { "1", "474", "6.875", "64QAM" } };
// The section without its CRC. Length 0x025 is 37, which counts the four CRC bytes still to come:
// 3 + 37 = 40. C3 holds version 1. F0 13 is the stream loop of 19 bytes, six of stream header and
// 13 of cable descriptor. In that descriptor 04 74 00 00 is 474 MHz in decimal digits, 03 is 64QAM
// and 00 68 75 0 is the symbol rate 6.875.
const Bytes kOneRowSection = Hex("40 F0 25 00 01 C3 00 00 F0 05 40 03 44 54 56 F0 13 00 01 00 01 F0 0D 44 0B"
                                 "04 74 00 00 FF F1 03 00 68 75 00");

TEST(MuxNit, TheOneRowSectionIsTheBytesWrittenOutAndDecodesAsAnyReceiverSeesIt)
{
    const NitContent content = MuxNitContentOfRows(1, QStringLiteral("DTV"), { kRow });
    const auto d = BuildMuxNitDatagram(Hex("47 04"), content, 1);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->size(), 2048u);
    EXPECT_EQ(Bytes(d->begin(), d->begin() + 7), Hex("47 04 47 40 10 10 00"));
    Bytes section(kOneRowSection);
    // The section must grow first, because the CRC over the first 36 bytes is written into the
    // four behind them.
    section.resize(40);
    AppendSectionCrc(section.data(), 36);
    EXPECT_EQ(Bytes(d->begin() + 7, d->begin() + 47), section);
    // The rest of the first packet and everything behind the packets is stuffing.
    EXPECT_TRUE(std::all_of(d->begin() + 47, d->end(), [](uint8_t b) { return b == 0xFF; }));

    // Skips the two command bytes, so the decoder starts at the packet's sync byte.
    const std::vector<DecodedNit> nits = DecodeNitPackets(d->data() + 2, 188);
    ASSERT_EQ(nits.size(), 1u);
    EXPECT_EQ(nits[0].networkId, 1);
    EXPECT_EQ(nits[0].version, 1);
    ASSERT_EQ(nits[0].streams.size(), 1u);
    EXPECT_EQ(nits[0].streams[0].tsId, 1);
    ASSERT_EQ(nits[0].streams[0].descriptors.size(), 1u);
    EXPECT_EQ(nits[0].streams[0].descriptors[0].cable.i_frequency, 0x04740000u);
    EXPECT_EQ(nits[0].streams[0].descriptors[0].cable.i_modulation, 3);
    // The symbol rate is 28 bits wide, so the last half byte of 00 68 75 00 belongs to the next
    // field and is not part of this value.
    EXPECT_EQ(nits[0].streams[0].descriptors[0].cable.i_symbol_rate, 0x0068750u);
}

TEST(MuxNit, AnEmptyListStillSendsASectionAndALongOneIsRefused)
{
    const auto empty = BuildMuxNitDatagram(Hex("47 43 04"), MuxNitContentOfRows(1, "DTV", {}), 2);
    ASSERT_TRUE(empty);
    // Without the 19 bytes of a row the length falls from 37 to 18, which is 0x12. The command
    // here is three bytes long, so the packet begins one byte later than in the test above.
    EXPECT_EQ(Bytes(empty->begin(), empty->begin() + 11), Hex("47 43 04 47 40 10 10 00 40 F0 12"));
    // 51 rows of 19 bytes with a three-letter name make a section of 990 bytes, which the
    // datagram's 1024 packet bytes still carry whole; one row more is too many.
    QList<MuxNitRow> rows;
    for (int i = 0; i < 51; ++i)
        rows.append(kRow);
    const auto full = BuildMuxNitDatagram(Hex("47 04"), MuxNitContentOfRows(1, "DTV", rows), 1);
    ASSERT_TRUE(full);
    // 990 section bytes, the pointer byte and six packet headers of four bytes come to 1015,
    // within the 1024. A 52nd row makes it 1034. The six packets read here reach past those 1024
    // bytes into the stuffing.
    const std::vector<DecodedNit> nits = DecodeNitPackets(full->data() + 2, 6 * 188);
    ASSERT_EQ(nits.size(), 1u);
    EXPECT_EQ(nits[0].streams.size(), 51u);
    rows.append(kRow);
    EXPECT_FALSE(BuildMuxNitDatagram(Hex("47 04"), MuxNitContentOfRows(1, "DTV", rows), 1));
}

TEST(MuxNit, RowTextsConvertAsTheClassLibraryDoes)
{
    EXPECT_THROW(MuxNitContentOfRows(1, "DTV", { { "1", { "1", "47x", "6.875", "64QAM" } } }), EConvertError);
    // A row with texts missing is reported like one with a bad number, by the same exception.
    EXPECT_THROW(MuxNitContentOfRows(1, "DTV", { { "1", { "1", "474" } } }), EConvertError);
    const struct {
        const char* name;
        int code;
    } modulations[] = { { "16QAM", 1 }, { "32QAM", 2 }, { "64QAM", 3 }, { "128QAM", 4 }, { "256QAM", 5 } };
    for (const auto& m : modulations)
        EXPECT_EQ(MuxNitCableModulation(QLatin1String(m.name)), m.code) << m.name;
    // The modulation text decides the delivery system: QPSK puts the row into the satellite list,
    // with the frequency divided by 1000. The original network id comes from the first argument,
    // not from the row.
    const NitContent qpsk = MuxNitContentOfRows(7, "DTV", { { "2", { "9", "11700", "27.5", "QPSK" } } });
    ASSERT_EQ(qpsk.satellite.size(), 1u);
    EXPECT_DOUBLE_EQ(qpsk.satellite[0].frequency, 11.7);
    EXPECT_EQ(qpsk.satellite[0].original_network_id, 7);
}

TEST(MuxNit, VersionsRunFromOneAndWrapAfterThirtyTwo)
{
    // The counter is shared by the whole program, so the test sets its own starting point instead
    // of relying on what ran before.
    MuxNitVersionCounter = 0;
    EXPECT_EQ(NextMuxNitVersion(), 1);
    EXPECT_EQ(NextMuxNitVersion(), 2);
    // Two versions were taken above, so these thirty calls complete the round of 32 and bring the
    // counter back to 0.
    for (int i = 3; i <= 32; ++i)
        NextMuxNitVersion();
    EXPECT_EQ(MuxNitVersionCounter, 0);
    EXPECT_EQ(NextMuxNitVersion(), 1);
}

TEST(MuxNit, TheListFileKeepsCaptionsAndLines)
{
    const QList<MuxNitRow> rows { kRow, { "12", { "1", "482.5", "6.875", "256QAM" } } };
    const auto file = EncodeMuxNitListFile(rows);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->size(), kMuxNitListFileSize);
    // A record is the caption, a d, each text with its line break and a closing d; an r ends the
    // list. The letters are separators without any escape, which is why the encoder refuses texts
    // that contain them.
    const QByteArray records("1d1\r\n474\r\n6.875\r\n64QAM\r\nd12d1\r\n482.5\r\n6.875\r\n256QAM\r\ndr");
    EXPECT_EQ(file->mid(12, records.size()), records);
    // The byte before the records holds their length with the final r, 55 here. The cast compares
    // just the low eight bits.
    EXPECT_EQ(uint8_t(file->at(11)), uint8_t(1 + records.size() - 1));
    QList<MuxNitRow> back;
    const auto bytes = std::span(reinterpret_cast<const uint8_t*>(file->constData()), size_t(file->size()));
    ASSERT_EQ(DecodeMuxNitListFile(bytes, &back), MuxNitListStatus::Ok);
    EXPECT_EQ(back, rows);
}

TEST(MuxNit, BadListFilesChangeNothing)
{
    QList<MuxNitRow> rows { kRow };
    const QByteArray good = *EncodeMuxNitListFile(rows);
    // Every call decodes into the same rows, so the check after the refused files covers all three
    // of them at once.
    const auto decode = [&](const QByteArray& f) {
        return DecodeMuxNitListFile(std::span(reinterpret_cast<const uint8_t*>(f.constData()), size_t(f.size())),
                                    &rows);
    };
    EXPECT_EQ(decode(good.left(4106)), MuxNitListStatus::TooShort);
    QByteArray noRecords = good;
    // A zero in place of the first record byte makes the list empty, which is reported as NotList
    // and not as a list of no rows.
    noRecords[12] = 0;
    EXPECT_EQ(decode(noRecords), MuxNitListStatus::NotList);
    EXPECT_EQ(decode(QByteArray(4107, 'x')), MuxNitListStatus::NotList);
    EXPECT_EQ(rows, QList<MuxNitRow> { kRow });
    // No terminator within the file: the whole records before its end are kept.
    QByteArray unterminated(4107, 'x');
    // The x bytes behind the closing d begin a record that is not finished; it is dropped and the
    // one before it kept.
    unterminated.replace(12, 8, "5d1\r\n2\r\nd");
    ASSERT_EQ(decode(unterminated), MuxNitListStatus::Ok);
    EXPECT_EQ(rows, (QList<MuxNitRow> { { "5", { "1", "2" } } }));
    // Texts that would break the file's structure are not written.
    EXPECT_FALSE(EncodeMuxNitListFile({ { "1d", { "1" } } }));
    EXPECT_FALSE(EncodeMuxNitListFile({ { "1", { "r" } } }));
    QList<MuxNitRow> many;
    // Each of these rows takes 25 bytes, so 200 of them need 5000, more than the whole file has.
    for (int i = 0; i < 200; ++i)
        many.append(kRow);
    EXPECT_FALSE(EncodeMuxNitListFile(many));
}

// --- configuration file -------------------------------------------------------------------

std::unique_ptr<MuxConfig> SampleConfig()
{
    // The records must name the channel of the table they stand in and pass the decoder's other
    // checks, since the tests below damage one field at a time and expect that field to be the
    // reason for the refusal.
    auto c = std::make_unique<MuxConfig>();
    c->Tables[0].Count = 1;
    c->Tables[0].Items[0] = Record(1, 0);
    c->Tables[1].Count = 2;
    c->Tables[1].Items[0] = Record(2, 0);
    c->Tables[1].Items[1] = Record(2, 1);
    c->OutCa.Count = 1;
    c->OutCa.CaSystemId[0] = 0x4A02;
    c->RateMbps = 38.5;
    c->TsId = 0x1234;
    c->Sdt = 1;
    // A slot holds a PID table reply from its count byte on: here one pair, so 1 + 4 = 5 bytes.
    c->PidSlots[2] = Hex("01 01 00 02 00");
    c->Block = Hex("03 00 80 00 00 00 00 11");
    return c;
}

TEST(MuxConfigFile, ASavedConfigurationReadsBackAsItWasWithItsFieldsInPlace)
{
    const auto c = SampleConfig();
    const QByteArray file = EncodeMuxConfigFile(*c);
    ASSERT_EQ(file.size(), kMuxConfigFileSize);
    // The eight tables start at 8 and take 60932 bytes each, so the CA list begins at 8 + 8 *
    // 60932 = 487464. The eight PID slots start at 487737 with 516 bytes each, a four-byte length
    // and 512 of data, and end where the block begins, at 491865. Integers are stored low byte
    // first.
    const auto at = [&](int offset, int n) { return Bytes(file.begin() + offset, file.begin() + offset + n); };
    EXPECT_EQ(at(0, 8), Hex("4D 55 4C 0A 00 00 00 00"));
    EXPECT_EQ(at(8, 4), Hex("01 00 00 00"));                 // channel 1's count
    EXPECT_EQ(at(8 + 60932, 4), Hex("02 00 00 00"));         // channel 2's count
    EXPECT_EQ(at(487464, 1), Hex("01"));                     // CA count
    EXPECT_EQ(at(487730, 5), Hex("34 12 00 00 01"));         // TS id, SDT
    EXPECT_EQ(at(487737 + 2 * 516, 9), Hex("05 00 00 00 01 01 00 02 00"));
    EXPECT_EQ(at(491865, 12), Hex("08 00 00 00 03 00 80 00 00 00 00 11"));
    double rate = 0;
    // Copied, not read through a pointer, since 487722 is not a multiple of 8 and a double there
    // is not aligned.
    std::memcpy(&rate, file.constData() + 487722, 8);
    EXPECT_EQ(rate, 38.5);

    auto back = std::make_unique<MuxConfig>();
    ASSERT_EQ(DecodeMuxConfigFile(file, back.get()), MuxConfigStatus::Ok);
    // Encoding the result again compares every stored field at once, without a comparison operator
    // for the structure.
    EXPECT_EQ(EncodeMuxConfigFile(*back), file);
    // The id is shown in hex digits. The next test refuses 0x0A, so a stored id also has to have a
    // text the edit accepts.
    EXPECT_EQ(MuxConfigTsIdText(back->TsId), QStringLiteral("1234"));
}

TEST(MuxConfigFile, AFileThatCannotBeSentAsStoredIsRefusedWhole)
{
    const QByteArray good = EncodeMuxConfigFile(*SampleConfig());
    // Works on a copy of the good file, so each case carries exactly one damage and the file keeps
    // its size.
    const auto patched = [&](int offset, const Bytes& bytes) {
        QByteArray f = good;
        std::memcpy(f.data() + offset, bytes.data(), bytes.size());
        return f;
    };
    // 12.3456 Mbit/s is 12345.6 kbit/s, no whole number, so the rate command could not carry it.
    double badRate = 12.3456;
    Bytes rateBytes(8);
    std::memcpy(rateBytes.data(), &badRate, 8);
    // Most values lie just past a limit: 0x81 is 129 programs with 128 allowed, 0x21 is 33
    // streams, and 01 80 00 00 is 32769. A full PID reply holds 1 + 34 * 4 = 137 bytes, so a slot
    // length of 0x8A, 138, is too long. The count patched to 2 would need nine bytes where the
    // slot has five.
    const struct {
        const char* what;
        QByteArray file;
        MuxConfigStatus status;
    } cases[] = {
        { "one byte short", good.left(kMuxConfigFileSize - 1), MuxConfigStatus::WrongSize },
        { "the teletext multiplexer's file", patched(0, Hex("4D 55 4C 09")), MuxConfigStatus::WrongSignature },
        { "129 programs", patched(8, Hex("81 00 00 00")), MuxConfigStatus::Damaged },
        { "a negative count", patched(8, Hex("FF FF FF FF")), MuxConfigStatus::Damaged },
        { "a record of another channel", patched(8 + 4, Hex("03 00 00 00")), MuxConfigStatus::Damaged },
        { "33 streams", patched(8 + 4 + 12, Hex("21")), MuxConfigStatus::Damaged },
        { "13 CA entries", patched(487464, Hex("0D")), MuxConfigStatus::Damaged },
        { "a rate of more than three decimals", patched(487722, rateBytes), MuxConfigStatus::Damaged },
        { "a TS id the edit cannot show", patched(487730, Hex("0A 00 00 00")), MuxConfigStatus::Damaged },
        { "a PID slot longer than a reply", patched(487737, Hex("8A 00 00 00")), MuxConfigStatus::Damaged },
        { "a PID slot whose count runs past it", patched(487737 + 2 * 516 + 4, Hex("02")), MuxConfigStatus::Damaged },
        { "a device block above 32768", patched(491865, Hex("01 80 00 00")), MuxConfigStatus::Damaged },
    };
    for (const auto& c : cases) {
        auto config = SampleConfig();
        // A value the file does not contain, so a refused file that had already changed the
        // configuration would be found out.
        config->TsId = 77;
        EXPECT_EQ(DecodeMuxConfigFile(c.file, config.get()), c.status) << c.what;
        EXPECT_EQ(config->TsId, 77) << c.what;
    }

    // A longer file is taken: its record is read from the start and the rest is left alone,
    // even where a damaged record there would be refused.
    auto fromGood = SampleConfig();
    // Serves as the reference: whatever follows the record, the result must equal the one read
    // from the file of exact size.
    ASSERT_EQ(DecodeMuxConfigFile(good, fromGood.get()), MuxConfigStatus::Ok);
    // The last tail is a complete file with the wrong signature, which would be refused if it were
    // read.
    for (const QByteArray& tail : { QByteArray(1, '\0'), QByteArray(4096, '\xFF'), patched(0, Hex("4D 55 4C 09")) }) {
        auto config = SampleConfig();
        config->TsId = 77;
        EXPECT_EQ(DecodeMuxConfigFile(good + tail, config.get()), MuxConfigStatus::Ok) << tail.size();
        EXPECT_EQ(config->TsId, fromGood->TsId);
        EXPECT_EQ(config->PidSlots, fromGood->PidSlots);
        EXPECT_EQ(config->Block, fromGood->Block);
    }
    // The record's own checks still hold in a longer file.
    auto config = SampleConfig();
    EXPECT_EQ(DecodeMuxConfigFile(patched(8, Hex("81 00 00 00")) + QByteArray(10, '\0'), config.get()),
              MuxConfigStatus::Damaged);
    EXPECT_EQ(DecodeMuxConfigFile(patched(0, Hex("4D 55 4C 09")) + QByteArray(10, '\0'), config.get()),
              MuxConfigStatus::WrongSignature);
}

// --- program nodes ------------------------------------------------------------------------

TEST(MuxTree, OutputNodesKeepTheirTablePositionsAndTheChannelCountsThem)
{
    // The node captions compared below are the English ones, so the language is set before any are
    // made.
    SetLanguage(kLangEnglish);
    QTreeWidget tree;
    QTreeWidgetItem* root = AddChildNode("Outpu Information", &tree, nullptr, 0, QVariant());
    for (int ch = 1; ch <= 8; ++ch)
        AddChildNode(QStringLiteral("CH%1").arg(ch), nullptr, root, 3, QVariant());
    auto table = std::make_unique<PrgTable>();
    table->Count = 3;
    for (int i = 0; i < 3; ++i) {
        table->Items[i] = Record(3, i);
        table->Items[i].Selected = i != 1;
    }
    // Type 0 has no name of its own, so this stream is listed as "type:0x00" beside the video and
    // audio lines of types 2 and 4.
    table->Items[2].StreamType[2] = 0;
    QTreeWidgetItem* ch3 = FindChNode(&tree, 3);
    // The last argument filters by the Selected value: 1 takes the programs in the output, and
    // kAllPrograms takes them all. The count in the caption is that of the nodes made, 2 of 3
    // here.
    mux::FillChannelProgramNodes(*table, ch3, 3, 1);
    EXPECT_EQ(ch3->text(0), QStringLiteral("CH3 Program Count2"));
    ASSERT_EQ(ch3->childCount(), 2);
    EXPECT_EQ(ch3->child(0)->text(0), QStringLiteral("Program 1 CCTV-1"));
    // The number is the table position plus one. The skipped second program leaves a gap, so the
    // node still leads to the right record through GetPrgIndex.
    EXPECT_EQ(ch3->child(1)->text(0), QStringLiteral("Program 3 CCTV-1"));
    EXPECT_EQ(GetPrgIndex(ch3->child(1)), 2);
    QStringList lines;
    for (int i = 0; i < ch3->child(1)->childCount(); ++i)
        lines << ch3->child(1)->child(i)->text(0);
    EXPECT_EQ(lines, (QStringList { "Prg Num: 0x0011", "Prg Name: CCTV-1", "PmtPid: 0x0100", "Pcr_Pid: 0x0101",
                                    "VideoPid 0x0101", "AudioPid 0x0102", "type:0x00 0x0103", "EcmPid 0x0301" }));
    EXPECT_EQ(FindChNode(&tree, 9), nullptr);

    QTreeWidgetItem* ch4 = FindChNode(&tree, 4);
    table->Items[0].Selected = table->Items[2].Selected = 0;
    // The records still name channel 3. The caption shows 4, so it follows the channel argument
    // and not the record.
    mux::FillChannelProgramNodes(*table, ch4, 4, 1);
    EXPECT_EQ(ch4->text(0), QStringLiteral("CH4 Program Count0"));
    // Fills the same node again, now with unselected programs too, so a child at position 1
    // exists.
    mux::FillChannelProgramNodes(*table, ch4, 4, kAllPrograms);
    EXPECT_EQ(GetNodeImage(ch4->child(1)), 6);
}

} // namespace

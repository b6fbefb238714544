/*
 * Checks the messages and the saved file of a multiplexer with two outputs, A and B: program lists
 * that may arrive in several datagrams, routing and PID tables, rates, and the configuration as
 * one fixed-size file. Messages are first encoded and decoded in memory; the Mux47Device fixture
 * then runs exchanges against a fake device that gives wrong replies, followed by some right ones.
 * The file is built twice, as raw bytes at fixed offsets and as a filled structure, and the two
 * must agree. Values set before a refused call show whether it stored anything.
 */
#include "TwoOutputMux/Mux4OutRecord.h"

#include "devsim/FakeDevice.h"
#include "support/BadAnswers.h"
#include "z/bytes.h"
#include "z/devnode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using devsim::Bytes;
using devsim::Hex;
using Step = TPacketedListAssembler::Step;

// A multi-form datagram of channel 1's input list: the head, then `data` (at most 1000).
Bytes MultiDatagram(int count, const Bytes& data, uint8_t channel = 1)
{
    // Eleven head bytes: bytes 6 and 7 are 01 02 here and 00 00 in the single form, and byte 10 is
    // the number of datagrams, which has to be the same in each of them. The data starts at byte
    // 11.
    Bytes d = { 0x47, 0x47, 0x03, channel, 0x00, 0x00, 0x01, 0x02, 0x00, 0x00, uint8_t(count) };
    d.insert(d.end(), data.begin(), data.end());
    return d;
}

const Bytes kEcho = Hex("47 47 03 01");

TEST(PacketedList, SingleFormIsTheListAsItCame)
{
    TPacketedListAssembler a(kEcho);
    Bytes single = Hex("47 47 03 01 00 00 00 00");
    single.resize(1500, 0xAB);  // longer than one multi datagram, still the list itself
    EXPECT_EQ(a.Add(single), Step::Complete);
    EXPECT_EQ(a.List(), single);
}

TEST(PacketedList, MultiFormJoinsListHeadAndEveryDatagramsData)
{
    TPacketedListAssembler a(kEcho);
    const Bytes first(1000, 0x11), second(300, 0x22);
    EXPECT_EQ(a.Add(MultiDatagram(2, first)), Step::More);
    EXPECT_EQ(a.Add(MultiDatagram(2, second)), Step::Complete);
    // The joined list keeps the first eight head bytes once, drops bytes 8 to 10 and appends the
    // data: 8 + 1000 + 300 = 1308 bytes.
    Bytes expected = Hex("47 47 03 01 00 00 01 02");
    expected.insert(expected.end(), first.begin(), first.end());
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(a.List(), expected);

    TPacketedListAssembler one(kEcho);
    EXPECT_EQ(one.Add(MultiDatagram(1, first)), Step::Complete);
    EXPECT_EQ(one.List().size(), 1008u);
}

TEST(PacketedList, DatagramsThatDoNotBelongOrBreakTheFormFail)
{
    // Sizes are chosen around the rules: before the last datagram the data must be exactly 1000
    // bytes, so 999 and 1001 both fail, and 66 fails on the count with the first datagram. The
    // last one may be shorter, like the 300 bytes above.
    const struct {
        const char* what;
        std::vector<Bytes> datagrams;
    } cases[] = {
        { "another channel's datagram", { MultiDatagram(2, Bytes(1000)), MultiDatagram(2, Bytes(10), 2) } },
        { "another command", { Hex("47 47 08 01 00 00 00 00") } },
        { "count changes", { MultiDatagram(2, Bytes(1000)), MultiDatagram(3, Bytes(10)) } },
        { "count 0", { MultiDatagram(0, Bytes(10)) } },
        { "count beyond the list's room", { MultiDatagram(66, Bytes(1000)) } },
        { "short datagram before the last", { MultiDatagram(3, Bytes(999)), MultiDatagram(3, Bytes(1000)) } },
        { "datagram carries more than 1000", { MultiDatagram(2, Bytes(1001)) } },
        { "later datagram in single form", { MultiDatagram(2, Bytes(1000)), Hex("47 47 03 01 00 00 00 00 00 00 02 01") } },
        { "head too short", { Hex("47 47 03 01 00 00 01") } },
    };
    for (const auto& c : cases) {
        TPacketedListAssembler a(kEcho);
        // Only the result of the last Add is kept, so when an earlier datagram has failed the
        // assembler must go on failing; data already taken must be gone from List as well.
        Step last = Step::More;
        for (const Bytes& d : c.datagrams)
            last = a.Add(d);
        EXPECT_EQ(last, Step::Failed) << c.what;
        EXPECT_TRUE(a.List().empty()) << c.what;
    }
}

TEST(RoutingTable, ReplyNeedsItsFormatsWholeTable)
{
    // Nine head bytes with the format in byte 5, then the table. Entry i holds the low byte of i,
    // so a table read from the wrong offset shows at once.
    auto reply = [](int format, int bytes) {
        Bytes r = Hex("47 47 01 06 00");
        r.push_back(uint8_t(format));
        r.insert(r.end(), { 0x00, 0x00, 0x02 });
        for (int i = 0; i < bytes; ++i)
            r.push_back(uint8_t(i));
        return r;
    };
    Mux47RoutingTable t;
    t.Size = 7;
    EXPECT_FALSE(DecodeMux47RoutingReply(reply(2, 500), &t));
    // 1100 bytes follow, so it is the format code 4 itself that is refused and not the length.
    EXPECT_FALSE(DecodeMux47RoutingReply(reply(4, 1100), &t));
    EXPECT_FALSE(DecodeMux47RoutingReply(reply(1, 255), &t));
    Bytes foreign = reply(1, 256);
    foreign[3] = 0x05;
    EXPECT_FALSE(DecodeMux47RoutingReply(foreign, &t));
    EXPECT_EQ(t.Size, 7);
    // Format 2 means 512 entries; the 88 bytes behind them are ignored. Entry 511 is 511 mod 256 =
    // 255.
    ASSERT_TRUE(DecodeMux47RoutingReply(reply(2, 600), &t));
    EXPECT_EQ(t.Size, 512);
    EXPECT_EQ(t.Bytes[0], 0);
    EXPECT_EQ(t.Bytes[511], uint8_t(511));
}

TEST(RoutingTable, RouteChangesOneByteAndTheWriteCarriesTheWholeTable)
{
    Mux47RoutingTable t;
    t.Size = 512;
    // The entry is (channel - 1) * 64 + program: 2 * 64 + 5 = 133, which the write carries at 9 +
    // 133 = 142, behind its nine head bytes.
    ASSERT_TRUE(SetMux47Route(&t, 3, 5, 2));
    EXPECT_EQ(t.Bytes[133], 2);
    const Bytes write = EncodeMux47RoutingWrite(t);
    ASSERT_EQ(write.size(), 521u);
    EXPECT_EQ(Bytes(write.begin(), write.begin() + 9), Hex("47 47 02 06 00 02 00 00 02"));
    EXPECT_EQ(write[142], 2);
    EXPECT_EQ(std::count(write.begin() + 9, write.end(), 0), 511);

    // A program beyond the row has no entry; nothing changes.
    EXPECT_FALSE(SetMux47Route(&t, 3, 64, 1));
    EXPECT_FALSE(SetMux47Route(&t, 9, 0, 1));
    EXPECT_FALSE(SetMux47Route(&t, 1, 0, 3));
    EXPECT_EQ(std::count(t.Bytes.begin(), t.Bytes.end(), 0), 1023);

    t.Size = 256;
    EXPECT_EQ(EncodeMux47RoutingWrite(t).size(), 265u);
    t.Size = 1024;
    EXPECT_EQ(EncodeMux47RoutingWrite(t).size(), 1033u);
    t.Size = 300;
    EXPECT_TRUE(EncodeMux47RoutingWrite(t).empty());
}

TEST(PidPass, WriteOfThreeEntriesIsTwentySixBytes)
{
    PidPassTable t {};
    t.Count = 3;
    // The 9, 9 sit in the reserved bytes and go out as 00 00. An entry is seven bytes here: mask,
    // two reserved, old PID, new PID, so three make 5 + 3 * 7 = 26.
    t.Entries[0] = { 1, { 9, 9 }, 0x0100, 0x0200 };
    t.Entries[1] = { 2, {}, 0x1FFF, 0x0011 };
    t.Entries[2] = { 3, {}, 0x0020, 0x0021 };
    EXPECT_EQ(EncodePidPassWrite(0x47, 2, t),
              Hex("47 47 12 02 03  01 00 00 01 00 02 00  02 00 00 1F FF 00 11  03 00 00 00 20 00 21"));
    t.Count = 65;
    EXPECT_TRUE(EncodePidPassWrite(0x47, 2, t).empty());
}

TEST(PidPass, ReplyOfItsChannelWithinItsCount)
{
    PidPassTable t {};
    t.Count = 5;
    ASSERT_TRUE(DecodePidPassReply(Hex("47 47 13 01 00"), 0x47, 1, &t));
    EXPECT_EQ(t.Count, 0);

    const Bytes two = Hex("47 47 13 02 02  03 AA BB 01 00 02 00  01 00 00 00 30 00 31");
    ASSERT_TRUE(DecodePidPassReply(two, 0x47, 2, &t));
    EXPECT_EQ(t.Count, 2);
    EXPECT_EQ(int(t.Entries[0].OutputMask), 3);
    EXPECT_EQ(int(t.Entries[0].OldPid), 0x0100);
    EXPECT_EQ(int(t.Entries[0].NewPid), 0x0200);
    EXPECT_EQ(t.Entries[0].Unused[0], 0);  // reserved bytes are not kept
    EXPECT_EQ(int(t.Entries[1].NewPid), 0x0031);

    PidPassTable kept = t;
    const Bytes shortOne(two.begin(), two.end() - 1);
    Bytes tooMany = Hex("47 47 13 02 41");
    tooMany.resize(5 + 65 * 7);
    for (const Bytes& bad : { shortOne, tooMany, Hex("47 47 13 03 00"), Hex("47 60 13 02 00"), Hex("47 47 13 02") }) {
        EXPECT_FALSE(DecodePidPassReply(bad, 0x47, 2, &t)) << devsim::ToHex(bad);
        EXPECT_EQ(std::memcmp(&t, &kept, sizeof t), 0);
    }
}

TEST(PidPass, ListRowsAndTablesConvertBothWays)
{
    // The rows of channel 8 are split by one of channel 1. Going back, rows come out by channel
    // and, within a channel, in their old order, so 0x301 is last.
    const std::vector<PidPassItem> items = { { 8, 3, 0x100, 0x200 }, { 1, 1, 0x10, 0x11 }, { 8, 2, 0x300, 0x301 } };
    Mux47PidPassTables tables {};
    ASSERT_TRUE(PidPassTablesOfItems(items, &tables));
    EXPECT_EQ(tables[8].Count, 2);
    EXPECT_EQ(int(tables[8].Entries[1].OldPid), 0x300);
    const std::vector<PidPassItem> back = PidPassItemsOfTables(tables);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].Channel, 1);
    EXPECT_EQ(back[2].NewPid, 0x301);

    EXPECT_FALSE(PidPassTablesOfItems({ { 9, 1, 1, 1 } }, &tables));
    // 65 rows for one channel overflow its table; the list is refused as a whole and tables keeps
    // what the earlier call stored.
    EXPECT_FALSE(PidPassTablesOfItems(std::vector<PidPassItem>(65, { 3, 1, 1, 1 }), &tables));
    EXPECT_EQ(tables[8].Count, 2);
}

TEST(RealtimeStatus, CountsAndRates)
{
    // The results fit raw * 1504 / 1024 with the fraction cut: 4096 gives exactly 6016, and 1
    // gives 1.47 and so 1.
    EXPECT_EQ(RealtimeRateKbit(0x1000), 6016);
    EXPECT_EQ(RealtimeRateKbit(0x0001), 1);
    RealtimeStatus s;
    ASSERT_TRUE(DecodeRealtimeStatus(Hex("47 10 05 07 10 00 00 01"), &s));
    EXPECT_EQ(s.CountA, 5);
    EXPECT_EQ(s.CountB, 7);
    EXPECT_EQ(s.RateA, 6016);
    EXPECT_EQ(s.RateB, 1);
    RealtimeStatus kept = s;
    EXPECT_FALSE(DecodeRealtimeStatus(Hex("47 10 01 01 00 00 00"), &s));
    EXPECT_EQ(s.CountA, kept.CountA);
}

TEST(ModifiedProgram, HeaderCarriesTheProgramTextLength)
{
    PrgInfo p {};
    p.Channel = 2;
    p.Index = 0;
    p.StreamCount = 3;
    std::memcpy(p.Name, "0123456789abcdef", 16);   // 11 + 2 + 9 + 2 + 16 = 40 bytes of text
    const Bytes out = EncodeMux47ModifiedProgram(p, kPrgListOneDatagram);
    // 40 bytes of text behind an eight-byte head. The length 0x2A = 42 counts from byte 6, so it
    // is the 40 plus the two bytes 00 01, the last being the index plus one.
    ASSERT_EQ(out.size(), 48u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 8), Hex("47 47 07 02 00 2A 00 01"));
    EXPECT_EQ(out[8], 0xA0);
    EXPECT_TRUE(EncodeMux47ModifiedProgram(p, 7).empty());
    p.StreamCount = 40;
    EXPECT_TRUE(EncodeMux47ModifiedProgram(p, kPrgListOneDatagram).empty());
}

// --- answers against a device -------------------------------------------------------------

// The multiplexer behind the tree's selection, answering one request with a fixed reply.
class Mux47Device : public ::testing::Test {
protected:
    // The initialisers rely on the order of the members: m_dev must exist before m_selected is
    // built from its address and port, and m_selected before it is registered as the provider.
    Mux47Device() : m_selected(11, m_dev.Ip(), m_dev.Port()), m_old(SetSelectedDeviceProvider(&m_selected)) {}
    ~Mux47Device() override { SetSelectedDeviceProvider(m_old); }

    Peer Model() const { return Peer { m_dev.Ip(), m_dev.Port() }; }
    SelectedPeer Selected() const { return SelectedPeer(m_dev.Ip()); }
    void Answer(const Bytes& request, const Bytes& reply)
    {
        m_dev.ClearRules();
        m_dev.OnPrefix(request, reply);
    }

    devsim::FakeDevice m_dev;

private:
    FixedSelectedDevice m_selected;
    ISelectedDevice* m_old;
};

// Every answered exchange against the answer of another command, id or channel (its last
// command byte changed), the read form answering a write, and a reply short of what is
// read: each a failure, and the values it would have given stay as they were.
TEST_F(Mux47Device, AnswersNotOfTheCommandAskedAreFailures)
{
    uint32_t value = 5;
    bool on = false;
    Mux47RoutingTable table;
    table.Size = 7;
    PidPassTable pass {};
    pass.Count = 9;
    RealtimeStatus status;
    status.CountA = -1;
    std::vector<uint8_t> list = { 1 };
    // 256 is a size the encoder accepts; with an empty encoding the write could fail without the
    // reply being tested.
    Mux47RoutingTable written;
    written.Size = 256;
    PrgInfo program {};
    program.Channel = 3;
    program.StreamCount = 1;

    const auto routing = [](uint8_t command) {
        return devsim::Concat({ Bytes { 0x47, 0x47, command, 0x06, 0x00, 0x01, 0x00, 0x00, 0x01 }, Bytes(256, 1) });
    };
    // Each row is the request to match, the wrong reply and the call made. The lambdas capture the
    // locals above by reference, so one set of starting values serves the rows that share it and
    // is checked after the last of them.
    const std::vector<badanswers::WrongAnswer> cases = {
        { "param: id changed", Hex("47 47 01 01 00"), Hex("47 47 01 01 01 01 00 04 00 70 94 00 00"),
          [&] { return ReadMux47Param(Model(), kMux47RateA, &value); } },
        { "param: write form", Hex("47 47 01 01 00"), Hex("47 47 02 01 00 01 00 04 00 70 94 00 00"),
          [&] { return ReadMux47Param(Model(), kMux47RateA, &value); } },
        { "param: short", Hex("47 47 01 01 00"), Hex("47 47 01 01 00 01 00 04 00 70 94 00"),
          [&] { return ReadMux47Param(Model(), kMux47RateA, &value); } },
        { "flag: no value", Hex("47 47 01 09 00"), Hex("47 47 01 09 00 01 00 01 00"),
          [&] { return ReadMux47Flag(Model(), kMux47NitA, &on); } },
        { "param set: read form", Hex("47 47 02 01 00"), Hex("47 47 01 01 00 01 00 04 00 70 94 00 00"),
          [&] { return WriteMux47Param(Model(), kMux47RateA, 38000); } },
        { "param set: id changed", Hex("47 47 02 01 00"), Hex("47 47 02 02 00"),
          [&] { return WriteMux47Param(Model(), kMux47RateA, 38000); } },
        { "flag set: short", Hex("47 47 02 09 00"), Hex("47 47 02 09"),
          [&] { return WriteMux47Flag(Model(), kMux47NitA, true); } },
        { "table: write form", Hex("47 47 01 06 00"), routing(0x02),
          [&] { return ReadMux47RoutingTable(Model(), &table); } },
        { "table: short", Hex("47 47 01 06 00"), Hex("47 47 01 06 00 01 00 00 01"),
          [&] { return ReadMux47RoutingTable(Model(), &table); } },
        { "table set: read form", Hex("47 47 02 06 00"), routing(0x01),
          [&] { return WriteMux47RoutingTable(Selected(), written, 1000); } },
        { "pass: channel changed", Hex("47 47 13 01"), Hex("47 47 13 02 00"),
          [&] { return ReadPidPassChannel(Model(), 0x47, 1, &pass); } },
        { "pass: write form", Hex("47 47 13 01"), Hex("47 47 12 01 00"),
          [&] { return ReadPidPassChannel(Model(), 0x47, 1, &pass); } },
        { "pass: no count", Hex("47 47 13 01"), Hex("47 47 13 01"),
          [&] { return ReadPidPassChannel(Model(), 0x47, 1, &pass); } },
        { "pass set: read form", Hex("47 47 12 01"), Hex("47 47 13 01 00"),
          [&] { return WritePidPassChannel(Model(), 0x47, 1, PidPassTable {}); } },
        { "pass set: channel changed", Hex("47 47 12 01"), Hex("47 47 12 02"),
          [&] { return WritePidPassChannel(Model(), 0x47, 1, PidPassTable {}); } },
        { "program: channel changed", Hex("47 47 07 03"), Hex("47 47 07 04"),
          [&] { return SendMux47ModifiedProgram(Model(), program, kPrgListOneDatagram); } },
        { "list: channel changed", Hex("47 47 03 02"), Hex("47 47 03 03 00 00 00 00"),
          [&] { return ReadMux47InputList(Model(), 2, 1000, &list); } },
        { "list: output form", Hex("47 47 03 02"), Hex("47 47 08 02 00 00 00 00"),
          [&] { return ReadMux47InputList(Model(), 2, 1000, &list); } },
        { "status: short", Hex("47 10 00 00"), Hex("47 10 05 07 10 00 00"),
          [&] { return ReadRealtimeRates(Selected(), &status); } },
    };
    badanswers::ExpectWrongAnswersRefused(m_dev, cases);
    EXPECT_EQ(value, 5u);
    EXPECT_FALSE(on);
    EXPECT_EQ(table.Size, 7);
    EXPECT_EQ(pass.Count, 9);
    EXPECT_EQ(status.CountA, -1);
    EXPECT_EQ(list, std::vector<uint8_t> { 1 });

    // What each of them takes.
    Answer(Hex("47 47 01 01 00"), Hex("47 47 01 01 00 01 00 04 00 70 94 00 00"));
    ASSERT_TRUE(ReadMux47Param(Model(), kMux47RateA, &value));
    EXPECT_EQ(value, 38000u);
    Answer(Hex("47 47 02 06 00"), Hex("47 47 02 06 00"));
    EXPECT_TRUE(WriteMux47RoutingTable(Selected(), written, 1000));
    Answer(Hex("47 47 07 03"), Hex("47 47 07 03"));
    EXPECT_TRUE(SendMux47ModifiedProgram(Model(), program, kPrgListOneDatagram));
    Answer(Hex("47 10 00 00"), Hex("47 10 05 07 10 00 00 01"));
    ASSERT_TRUE(ReadRealtimeRates(Selected(), &status));
    EXPECT_EQ(status.CountA, 5);
}

// The file written out by hand at the offsets of its layout.
Bytes HandBuiltFile()
{
    // Sections in order: marker at 0, eight lists of 60932 bytes from 4, table size at 487460 and
    // 1024 table bytes, nine PID blocks of 452 from 488488, then reserved bytes, rates, ids and
    // flags from 492556. The offsets follow from one another: 4 + 8 * 60932 = 487460 and 488488 +
    // 9 * 452 = 492556.
    Bytes f(kMux4OutConfigFileSize, 0);
    f[0] = 1;
    const size_t table2 = 4 + 60932;                  // output list of channel 2
    PutLe32(&f[table2], 1);
    PutLe32(&f[table2 + 4], 2);                       // record 0: channel 2, index 0
    PutLe16(&f[table2 + 12], 0x0100);                 // PMT PID
    std::memcpy(&f[table2 + 4 + 110], "News", 4);     // name
    f[table2 + 4 + 143] = 1;                          // routed to A
    PutLe32(&f[487460], 256);
    f[487464 + 64] = 1;                               // channel 2 program 0 to A
    // A block is a count and 64 entries of seven bytes, 4 + 448 = 452. Blocks go by channel
    // number, so block 0 stands before that of channel 1. PIDs are little-endian in the file,
    // while on the wire they go high byte first.
    const size_t pass3 = 488488 + 3 * 452;
    PutLe32(&f[pass3], 1);
    f[pass3 + 4] = 3;
    PutLe16(&f[pass3 + 7], 0x0030);
    PutLe16(&f[pass3 + 9], 0x0031);
    const double rateA = 38.5, rateB = 0.25;
    std::memcpy(&f[492560], &rateA, 8);
    PutLe32(&f[492568], 0x1234);
    f[492572] = 1;
    f[492573] = 0;
    std::memcpy(&f[492576], &rateB, 8);
    PutLe32(&f[492584], uint32_t(-1));
    f[492588] = 0;
    f[492589] = 1;
    return f;
}

std::unique_ptr<Mux4OutConfig> HandBuiltConfig()
{
    auto c = std::make_unique<Mux4OutConfig>();
    PrgInfo& p = c->Out[1].Items[0];
    // Out counts channels from 0 and Pass goes by channel number: Out[1] is channel 2 but Pass[3]
    // is channel 3.
    c->Out[1].Count = 1;
    p.Channel = 2;
    p.PmtPid = 0x0100;
    std::memcpy(p.Name, "News", 4);
    p.Selected = 1;
    c->TableSize = 256;
    c->Table[64] = 1;
    c->Pass[3].Count = 1;
    c->Pass[3].Entries[0] = { 3, {}, 0x0030, 0x0031 };
    c->RateA = 38.5;
    c->TsIdA = 0x1234;
    c->NitA = 1;
    c->RateB = 0.25;
    c->TsIdB = -1;
    c->SdtB = 1;
    return c;
}

TEST(ConfigFile, EncodesTheLayoutByteForByteAndDecodesItBack)
{
    const Bytes file = HandBuiltFile();
    EXPECT_EQ(EncodeMux4OutConfig(*HandBuiltConfig()), file);
    const auto back = DecodeMux4OutConfig(file, kPrgListOneDatagram);
    ASSERT_TRUE(back);
    EXPECT_EQ(EncodeMux4OutConfig(*back), file);
    EXPECT_EQ(back->RateA, 38.5);
    EXPECT_EQ(back->TsIdB, -1);

    // Reserved bytes go back as the file held them.
    Bytes reserved = file;
    // Bytes around the fields: after the marker, before rate A, and after each pair of flags.
    // Decoding has to keep them for the encoder to write back.
    for (size_t at : { 2, 3, 492556, 492559, 492574, 492591 })
        reserved[at] = 0xA5;
    const auto kept = DecodeMux4OutConfig(reserved, kPrgListOneDatagram);
    ASSERT_TRUE(kept);
    EXPECT_EQ(EncodeMux4OutConfig(*kept), reserved);
}

TEST(ConfigFile, RefusesFilesThatWouldReplayAnythingUnchecked)
{
    const Bytes good = HandBuiltFile();
    auto patched = [&](size_t at, const Bytes& bytes) {
        Bytes f = good;
        std::copy(bytes.begin(), bytes.end(), f.begin() + long(at));
        return f;
    };
    // Numbers are patched in low byte first: 2C 01 is 300, 81 is 129, 41 is 65. FF FF FF FF is -1,
    // which a signed test against the upper limit alone would let through. The last row is a NaN:
    // ordered comparisons with it are false, so a test that only looks for values too small or too
    // large would accept it.
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        { "one byte short", Bytes(good.begin(), good.end() - 1) },
        { "one byte long", [&] { Bytes f = good; f.push_back(0); return f; }() },
        { "no marker", patched(0, Hex("00")) },
        { "table size 300", patched(487460, Hex("2C 01 00 00")) },
        { "129 programs", patched(4 + 60932, Hex("81 00 00 00")) },
        { "record of channel 9", patched(4 + 60932 + 4, Hex("09")) },
        { "record with 33 streams", patched(4 + 60932 + 4 + 12, Hex("21")) },
        { "65 PID pass entries", patched(488488 + 3 * 452, Hex("41 00 00 00")) },
        { "negative PID pass count", patched(488488 + 3 * 452, Hex("FF FF FF FF")) },
        { "flag 2", patched(492572, Hex("02")) },
        { "rate not a number", patched(492560, Hex("00 00 00 00 00 00 F8 7F")) },
    };
    for (const auto& c : cases)
        EXPECT_FALSE(DecodeMux4OutConfig(c.file, kPrgListOneDatagram)) << c.what;
}

} // namespace

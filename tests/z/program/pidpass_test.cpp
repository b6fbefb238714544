// PID pass lists, the CA list block and its command, and the name/value lookups.
#include "devsim/FakeDevice.h"
#include "support/DeviceMarker.h"
#include "z/bytes.h"
#include "z/pidpass.h"
#include "z/transparent.h"

#include <gtest/gtest.h>

#include <cstring>

using devsim::Bytes;
using devsim::Hex;

namespace {

// Zeroing the whole struct gives fields that a parser doesn't write a known value, so a check for
// 0 or for a preset mask means something.
PidPassTable NewTable()
{
    PidPassTable t;
    std::memset(&t, 0, sizeof t);
    return t;
}

// Tests raise Count on this list without filling in more systems, so they depend on the zeroing
// for the contents of the extra entries.
CaEmmList TwoSystems()
{
    CaEmmList ca;
    std::memset(&ca, 0, sizeof ca);
    ca.Count = 2;
    ca.CaSystemId[0] = 0x0B00;
    ca.EmmPid[0] = 0x0100;
    ca.CaSystemId[1] = 0x0604;
    ca.EmmPid[1] = 0x0200;
    return ca;
}

} // namespace

// This form carries no mask, so the parser must leave the masks already in the table alone; they
// are preset to 3 and 2 to show it.
TEST(PidPassList, PlainEntriesKeepTheMasks)
{
    PidPassTable t = NewTable();
    t.Entries[0].OutputMask = 3;
    t.Entries[1].OutputMask = 2;
    // A count byte, then four bytes per entry, old PID before new and high byte first: 00 64 00 C8
    // is 0x64 to 0xC8.
    const Bytes data = Hex("02 00 64 00 C8 01 00 01 01");
    ASSERT_TRUE(ParsePidPassList(data.data(), int(data.size()), t));
    EXPECT_EQ(+t.Count, 2);
    EXPECT_EQ(+t.Entries[0].OldPid, 0x64);
    EXPECT_EQ(+t.Entries[0].NewPid, 0xC8);
    EXPECT_EQ(+t.Entries[1].OldPid, 0x100);
    EXPECT_EQ(+t.Entries[1].NewPid, 0x101);
    EXPECT_EQ(+t.Entries[0].OutputMask, 3);
    EXPECT_EQ(+t.Entries[1].OutputMask, 2);

    uint8_t out[8];
    // The builder leaves out the count byte that the parser expects, so two entries give 2 * 4 = 8
    // bytes.
    ASSERT_EQ(BuildPidPassList(out, sizeof out, t), 8);
    EXPECT_EQ(Bytes(out, out + 8), Hex("00 64 00 C8 01 00 01 01"));
}

TEST(PidPassList, EntriesWithMaskBothWays)
{
    PidPassTable t = NewTable();
    // With a mask each entry takes five bytes, mask first: 01, 1F FE, 00 20.
    const Bytes data = Hex("02 01 1F FE 00 20 03 00 21 00 22");
    ASSERT_TRUE(ParsePidPassListCh(data.data(), int(data.size()), t));
    EXPECT_EQ(+t.Count, 2);
    EXPECT_EQ(+t.Entries[0].OutputMask, 1);
    EXPECT_EQ(+t.Entries[0].OldPid, 0x1FFE);
    EXPECT_EQ(+t.Entries[1].OutputMask, 3);
    EXPECT_EQ(+t.Entries[1].NewPid, 0x22);

    uint8_t out[10];
    ASSERT_EQ(BuildPidPassListCh(out, sizeof out, t), 10);
    EXPECT_EQ(Bytes(out, out + 10), Bytes(data.begin() + 1, data.end()));

    // An empty table is a success of length 0 even with no room at all, distinct from the -1 of a
    // refusal.
    const PidPassTable empty = NewTable();
    uint8_t untouched[1] = { 0xEE };
    EXPECT_EQ(BuildPidPassListCh(untouched, 0, empty), 0);
    EXPECT_EQ(untouched[0], 0xEE);
}

TEST(PidPassList, HostileCountsAndShortListsAreRefused)
{
    // The count cases carry enough bytes for their entries (65 * 4 and 255 * 5), so only the limit
    // of 64 entries can refuse them. The short cases have a legal count but lack one byte.
    const struct {
        const char* name;
        Bytes data;
        bool withMask;
    } cases[] = {
        { "count 65", Bytes(1 + 65 * 4, 0x41), false },
        { "count 255 with mask", Bytes(1 + 255 * 5, 0xFF), true },
        { "short by one byte", Hex("02 00 64 00 C8 01 00 01"), false },
        { "short with mask", Hex("01 01 00 20 00"), true },
        { "nothing", Bytes(), false },
    };
    for (const auto& c : cases) {
        // The table starts with recognisable contents because a refused list must leave it as it
        // was.
        PidPassTable t = NewTable();
        t.Count = 1;
        t.Entries[0].OldPid = 0x55;
        Bytes data = c.data;
        // The first letter of the name selects the cases whose count byte is set here; a short
        // case renamed to begin with "c" would lose its own count.
        if (!data.empty() && c.name[0] == 'c')
            data[0] = c.withMask ? 0xFF : 65;
        const bool ok = c.withMask ? ParsePidPassListCh(data.data(), int(data.size()), t)
                                   : ParsePidPassList(data.data(), int(data.size()), t);
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(+t.Count, 1) << c.name;
        EXPECT_EQ(+t.Entries[0].OldPid, 0x55) << c.name;
    }

    PidPassTable full = NewTable();
    full.Count = 64;
    uint8_t out[64 * 5];
    EXPECT_EQ(BuildPidPassListCh(out, sizeof out, full), 320);
    EXPECT_EQ(BuildPidPassListCh(out, sizeof out - 1, full), -1);
    // Without masks, 65 entries would need 260 bytes and fit in the 320-byte buffer, so the count
    // itself causes the -1.
    full.Count = 65;
    EXPECT_EQ(BuildPidPassList(out, sizeof out, full), -1);
    full.Count = -1;
    EXPECT_EQ(BuildPidPassList(out, sizeof out, full), -1);
}

// A configuration file's PID pass table: count, then 64 entries of 7 bytes, numbers
// little-endian.
TEST(PidPassTableFile, WrittenFieldByFieldAndReadBack)
{
    PidPassTable t = NewTable();
    t.Count = 2;
    t.Entries[0] = { 3, { 0, 0 }, 0x0100, 0x1FFF };
    // The last slot lies beyond Count, yet it must reach the file: all 64 slots are written,
    // whatever Count says, and the two spare bytes are kept.
    t.Entries[63] = { 1, { 0xAA, 0xBB }, 0x0ABC, 0x0DEF };
    Bytes file(kPidPassTableSize);
    ByteWriter out(file);
    PutPidPassTable(out, t);
    ASSERT_TRUE(out.AtEnd());
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 11), Hex("02 00 00 00 03 00 00 00 01 FF 1F"));
    EXPECT_EQ(Bytes(file.end() - 7, file.end()), Hex("01 AA BB BC 0A EF 0D"));

    PidPassTable back = NewTable();
    ByteReader in(file);
    GetPidPassTable(in, &back);
    EXPECT_TRUE(in.AtEnd());
    // Writing the table again and comparing bytes covers every slot and the spare bytes without a
    // check for each field.
    Bytes again(kPidPassTableSize);
    ByteWriter rewrite(again);
    PutPidPassTable(rewrite, back);
    EXPECT_EQ(again, file);

    // With one byte missing, the reader reports failure and the table must not take even the count
    // of 2 that was readable.
    PidPassTable untouched = NewTable();
    ByteReader shortIn { std::span(file).first(kPidPassTableSize - 1) };
    GetPidPassTable(shortIn, &untouched);
    EXPECT_FALSE(shortIn.Ok());
    EXPECT_EQ(untouched.Count, 0);
    EXPECT_EQ(untouched.Entries[0].OldPid, 0);
}

// The layout is one byte of input channel, four unused bytes, a four-byte signed output channel,
// then two PIDs. Numbers are little-endian, unlike in the pass lists, so 0x1234 becomes 34 12.
TEST(TransparentEntry, ThirteenBytesBothWays)
{
    TransparentTransmitEntry e;
    e.InputChannel = 7;
    e.Unused[3] = 0x55;
    e.OutputChannel = -1;
    e.OldPid = 0x1234;
    e.NewPid = 0x1FFF;
    const auto bytes = EncodeTransparentTransmitEntry(e);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), Hex("07 00 00 00 55 FF FF FF FF 34 12 FF 1F"));
    TransparentTransmitEntry back;
    ASSERT_TRUE(DecodeTransparentTransmitEntry(bytes, &back));
    EXPECT_EQ(back.InputChannel, 7);
    EXPECT_EQ(back.Unused[3], 0x55);
    EXPECT_EQ(back.OutputChannel, -1);
    EXPECT_EQ(back.OldPid, 0x1234);
    EXPECT_EQ(back.NewPid, 0x1FFF);
    // The values of 1 expected below are the entry's own defaults, which a refused 12-byte input
    // must leave in place.
    TransparentTransmitEntry kept;
    EXPECT_FALSE(DecodeTransparentTransmitEntry(std::span(bytes).first(12), &kept));
    EXPECT_EQ(kept.OldPid, 1);
    EXPECT_EQ(kept.OutputChannel, 1);
}

TEST(CaListTlv, BuildsTheBlockAndRefusesWhatItsLengthCannotSay)
{
    uint8_t buffer[300] = {};
    uint8_t* pos = buffer;
    // The result counts the two leading bytes as well: 2 + 2 * 4 = 10, while the length byte holds
    // only 8. On success pos moves past the block.
    ASSERT_EQ(BuildCaListTlv(TwoSystems(), pos, buffer + sizeof buffer), 10);
    EXPECT_EQ(pos, buffer + 10);
    EXPECT_EQ(Bytes(buffer, buffer + 10), Hex("A4 08 0B 00 01 00 06 04 02 00"));

    CaEmmList ca = TwoSystems();
    // The length is a single byte, so 63 systems (252) are the most it can express; 64 would need
    // 256. The buffer has room for either, and a refusal leaves pos where it was.
    ca.Count = 63;
    pos = buffer;
    EXPECT_EQ(BuildCaListTlv(ca, pos, buffer + sizeof buffer), 254);
    EXPECT_EQ(buffer[1], 252);
    ca.Count = 64;
    pos = buffer;
    EXPECT_EQ(BuildCaListTlv(ca, pos, buffer + sizeof buffer), -1);
    EXPECT_EQ(pos, buffer);
    ca.Count = 2;
    EXPECT_EQ(BuildCaListTlv(ca, pos, buffer + 9), -1);
}

TEST(CaListTlv, SendCaListSendsTheRequestAndWantsTheCommandBack)
{
    using S = ExchangeStatus;
    const struct {
        const char* name;
        Bytes reply;
        ExchangeResult result;
    } cases[] = {
        { "command echoed", Hex("47 52 08 02 00"), { S::Sent, 5 } },
        { "another channel echoed", Hex("47 52 08 03"), { S::WrongEcho, 4 } },
        { "command cut short", Hex("47 52 08"), { S::WrongEcho, 3 } },
    };
    devsim::FakeDevice device;
    const Peer peer { device.Ip(), device.Port() };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One device serves all cases, so the previous reply rule and request are cleared before
        // each.
        device.ClearRules();
        device.ClearReceived();
        // The rule matches only three bytes, leaving the channel out, so the device answers even
        // when the reply names another channel. The reply must repeat the first four request bytes
        // to count as sent; the number in the result is the reply's length.
        device.OnPrefix(Hex("47 52 08"), c.reply);
        EXPECT_EQ(SendCaList(peer, 0x47, 0x52, 0x08, 2, TwoSystems()), c.result);
        EXPECT_EQ(devsim::HexTexts(devicemarker::ReceivedBeforeMarker(device)),
                  std::vector<std::string> { "47 52 08 02 00 0A 00 00 A4 08 0B 00 01 00 06 04 02 00" });
    }

    // The last case's request would otherwise still be recorded. A list that can't be built must
    // stop the command before anything is sent.
    device.ClearReceived();
    CaEmmList tooMany = TwoSystems();
    tooMany.Count = 64;
    EXPECT_EQ(SendCaList(peer, 0x47, 0x52, 0x08, 2, tooMany), (ExchangeResult { S::NotSent, 0 }));
    EXPECT_TRUE(devicemarker::NothingReached(device));
}

TEST(NameValue, LooksUpExactNamesAndValues)
{
    // The duplicate name and duplicate value show that the first match wins in both directions.
    // The last argument bounds the search: with 1, only "QAM16" is examined.
    const NameValue table[] = { { "QAM16", 1 }, { "QAM64", 3 }, { "QAM64", 9 }, { "ALT", 3 } };
    EXPECT_EQ(ValueOfName("QAM64", table, 4), 3);
    EXPECT_EQ(ValueOfName("qam64", table, 4), -1);
    EXPECT_EQ(ValueOfName("QAM64", table, 1), -1);
    EXPECT_STREQ(NameOfValue(3, table, 4), "QAM64");
    EXPECT_EQ(NameOfValue(7, table, 4), nullptr);
}

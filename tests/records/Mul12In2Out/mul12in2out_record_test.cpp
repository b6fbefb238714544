/*
 * Checks the messages of device types 0x60 and 0x79 in two ways: as bytes encoded and decoded in
 * memory, and as exchanges with a fake device. An exchange test builds the FakeDevice, then a
 * Selected that makes it the selected device, then rules that map the start of a request to its
 * reply datagrams. What was sent is read back afterwards through devicemarker. Outputs are filled
 * beforehand with values the replies do not hold, so a refused reply that still stored something
 * shows up.
 */
#include "Partial/Mul12In2Out/Mul12In2OutRecord.h"

#include "devsim/FakeDevice.h"
#include "support/DeviceMarker.h"
#include "z/devnode.h"
#include "z/psi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

using devsim::Bytes;
using devsim::Hex;
using devsim::Concat;

// The fake device is the device selected in the tree.
class Selected {
public:
    // SetSelectedDeviceProvider hands back the provider it replaces, which m_old keeps for the
    // destructor. m_device is declared before m_old and so is built before its address is given
    // out; swapping the two members would hand out an object not yet constructed.
    explicit Selected(const devsim::FakeDevice& dev, uint8_t type = 0x60)
        : m_device(type, dev.Ip(), dev.Port()), m_old(SetSelectedDeviceProvider(&m_device)) {}
    ~Selected() { SetSelectedDeviceProvider(m_old); }

private:
    FixedSelectedDevice m_device;
    ISelectedDevice* m_old;
};

Bytes Table1536()
{
    // The pattern 0, 1, 2 has a period of three and 1000 is not a multiple of it, so the part
    // after byte 1000 starts with 1, and swapped or shifted-by-one parts would not compare equal.
    Bytes t(kMul12TableSize);
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = uint8_t(i % 3);
    return t;
}

TEST(Mul12Set, WidthsOfEverySet)
{
    // A set is 47, type, 02, id, 00 01 00, then the width of the value in byte 7, 00, and the
    // value from byte 9, little-endian for numbers: 257 goes out as 01 01 00 00 and 1234 as D2 04
    // 00 00. The flag set carries one zero more than its width of 1, while the IP enable ends
    // right after its value. Address text has width 0x10, fifteen characters and a zero.
    const struct {
        const char* what;
        Bytes got;
        const char* expected;
    } cases[] = {
        { "TS id A = 257", EncodeMul12ParamSet(0x60, kMul12TsIdA, 257), "47 60 02 03 00 01 00 04 00 01 01 00 00 00" },
        { "NIT B on", EncodeMul12FlagSet(0x60, kMul12NitB, true), "47 60 02 0A 00 01 00 01 00 01 00" },
        { "IP A on", EncodeMul12IpEnableSet(0x60, 1, true), "47 60 02 0D 00 01 00 01 00 01" },
        { "IP B port 1234", EncodeMul12IpPortSet(0x79, 2, 1234), "47 79 02 12 00 01 00 04 00 D2 04 00 00" },
        { "IP A address", EncodeMul12IpAddressSet(0x60, 1, 0xC0A8010A),
          "47 60 02 0E 00 01 00 10 00 31 39 32 2E 31 36 38 2E 30 30 31 2E 30 31 30 00" },
        { "NIT of B", EncodeMul12NitSend(0x79, 2, Hex("AA BB")), "47 79 02 08 00 01 00 02 00 AA BB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(devsim::ToHex(c.got), devsim::ToHex(Hex(c.expected))) << c.what;
}

TEST(Mul12IpText, ThreeDigitFieldsBothWays)
{
    // Each field is padded to three digits, so the text is 15 characters and a closing zero
    // whatever the address, which keeps the width in the set at 16.
    const auto text = Mul12IpText(0xC0A8010A);
    EXPECT_EQ(std::string(text.begin(), text.end() - 1), "192.168.001.010");
    EXPECT_EQ(text.back(), 0);
    uint32_t address = 0;
    ASSERT_TRUE(ParseMul12IpText(text, &address));
    EXPECT_EQ(address, 0xC0A8010Au);

    uint32_t kept = 7;
    const Bytes noZero(16, '1');
    EXPECT_FALSE(ParseMul12IpText(noZero, &kept));
    const Bytes garbage = Hex("41 42 00");
    EXPECT_FALSE(ParseMul12IpText(garbage, &kept));
    EXPECT_EQ(kept, 7u);
}

TEST(Mul12Rate, ReadRoundsThroughSinglePrecisionTypedIsTheDecimal)
{
    EXPECT_DOUBLE_EQ(Mul12RateMbps(38000), 38.0);
    EXPECT_EQ(Mul12RateKbit(38.015), 38015u);
    EXPECT_EQ(Mul12RateKbit(54.0), 54000u);
}

TEST(Mul12RoutingTable, WriteIsTwoDatagramsAndTheCrcOnlyOn0x79)
{
    const Bytes table = Table1536();
    const auto d60 = EncodeMul12RoutingWrite(kMul12Kind60, table);
    ASSERT_EQ(d60[0].size(), 1009u);
    ASSERT_EQ(d60[1].size(), 545u);
    for (const auto& d : d60)
        EXPECT_EQ(devsim::ToHex(Bytes(d.begin(), d.begin() + 9)), devsim::ToHex(Hex("47 60 05 06 00 00 64 01 02")));
    EXPECT_TRUE(std::equal(table.begin(), table.begin() + 1000, d60[0].begin() + 9));
    EXPECT_TRUE(std::equal(table.begin() + 1000, table.end(), d60[1].begin() + 9));

    const auto d79 = EncodeMul12RoutingWrite(kMul12Kind79, table);
    ASSERT_EQ(d79[0].size(), 1009u);
    ASSERT_EQ(d79[1].size(), 549u);
    EXPECT_EQ(d79[0][1], 0x79);
    // The checksum runs over the table alone, without the two heads, and is appended high byte
    // first after the last table byte, which is why only the second datagram grows by four.
    const uint32_t crc = Crc32Mpeg2(table.data(), int(table.size()), nullptr);
    const Bytes tail(d79[1].end() - 4, d79[1].end());
    EXPECT_EQ(tail, (Bytes { uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc) }));

    // 1000 bytes would leave the second datagram with nothing but its head, and 2049 is one over
    // the 2048 that joining the replies also stops at. Either is refused with an empty datagram.
    EXPECT_TRUE(EncodeMul12RoutingWrite(kMul12Kind60, Bytes(1000))[0].empty());
    EXPECT_TRUE(EncodeMul12RoutingWrite(kMul12Kind60, Bytes(2049))[0].empty());
}

TEST(Mul12RoutingTable, RepliesJoinFromByteNine)
{
    const Bytes head = Hex("47 60 04 06 00 00 64 01 02");
    Bytes first = head, second = head;
    first.resize(1009, 0x11);
    second.resize(545, 0x22);
    Bytes table;
    ASSERT_TRUE(JoinMul12RoutingReplies(0x60, first, second, &table));
    ASSERT_EQ(table.size(), 1536u);
    EXPECT_EQ(table[999], 0x11);
    EXPECT_EQ(table[1000], 0x22);

    const Bytes kept = Hex("05");
    const struct {
        const char* what;
        Bytes a, b;
    } bad[] = {
        { "second of nine bytes", first, head },
        { "another command", first, Concat({ Hex("47 60 05"), Bytes(20) }) },
        { "another type", Concat({ Hex("47 79 04"), Bytes(20) }), second },
        { "more than 2048 table bytes", Concat({ head, Bytes(1500) }), Concat({ head, Bytes(600) }) },
    };
    for (const auto& c : bad) {
        Bytes t = kept;
        EXPECT_FALSE(JoinMul12RoutingReplies(0x60, c.a, c.b, &t)) << c.what;
        EXPECT_EQ(t, kept) << c.what;
    }
}

TEST(Mul12RoutingTable, RouteSetsOneByteWithinTheTable)
{
    Bytes table(kMul12TableSize);
    // The byte is (channel - 1) * 128 + program: channel 3, program 0 is 2 * 128 + 0 = 256.
    // Channels count from 1, programs from 0.
    ASSERT_TRUE(SetMul12Route(&table, 3, 0, 2));
    EXPECT_EQ(table[256], 2);
    EXPECT_EQ(std::count(table.begin(), table.end(), 0), kMul12TableSize - 1);
    const Bytes before = table;
    // Channel 13 would land on 1536, one past the table, and channel 0 before its start. Program
    // 128 of channel 1 would land on 128, which is inside the table but belongs to channel 2, so a
    // check on the final index alone is not enough.
    EXPECT_FALSE(SetMul12Route(&table, 13, 0, 1));
    EXPECT_FALSE(SetMul12Route(&table, 0, 0, 1));
    EXPECT_FALSE(SetMul12Route(&table, 1, 128, 1));
    EXPECT_FALSE(SetMul12Route(&table, 1, 0, 3));
    EXPECT_EQ(table, before);
    // Byte 0 exists in this table, yet the change is refused because the table is not whole.
    Bytes shortTable(kMul12TableSize - 1);
    EXPECT_FALSE(SetMul12Route(&shortTable, 1, 0, 1));
}

TEST(Mul12Exchange, RoutingTableReadAndWriteAgainstTheDevice)
{
    devsim::FakeDevice dev;
    Selected selected(dev, 0x79);
    const Bytes table = Table1536();
    const Bytes head = Hex("47 79 04 06 00 00 64 01 02");
    dev.OnPrefix(Hex("47 79 04 00 00"), [&](const devsim::Datagram&) {
        return std::vector<devsim::Reply> { Concat({ head, Bytes(table.begin(), table.begin() + 1000) }),
                                            Concat({ head, Bytes(table.begin() + 1000, table.end()) }) };
    });
    Bytes read;
    ASSERT_TRUE(ReadMul12RoutingTable(SelectedPeer(dev.Ip()), 0x79, &read, 2000));
    EXPECT_EQ(read, table);

    // No rule is set for command 05, so the write must succeed without an answer from the device.
    ASSERT_TRUE(WriteMul12RoutingTable(SelectedPeer(dev.Ip()), kMul12Kind79, table));
    const auto got = devicemarker::SentBeforeMarker(dev);   // the read, then the two writes
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1].size(), 1009u);
    EXPECT_EQ(got[2].size(), 549u);
}

TEST(Mul12Exchange, ParameterReadNeedsTheEchoAndTheValue)
{
    devsim::FakeDevice dev;
    Selected selected(dev);
    // The value starts at byte 9, after the echoed 47 60 01 id 00 and the width: 70 94 00 00 is
    // 38000. The reply for id 02 carries a whole value under id 01, so only the echo gives it
    // away; the one for 03 has two of its four value bytes.
    dev.OnPrefix(Hex("47 60 01 01 00"), Hex("47 60 01 01 00 01 00 04 00 70 94 00 00"));  // 38000
    dev.OnPrefix(Hex("47 60 01 02 00"), Hex("47 60 01 01 00 01 00 04 00 70 94 00 00"));  // another id
    dev.OnPrefix(Hex("47 60 01 03 00"), Hex("47 60 01 03 00 01 00 04 00 70 94"));        // short
    uint32_t value = 5;
    ASSERT_TRUE(ReadMul12Param(SelectedPeer(dev.Ip()), 0x60, kMul12RateA, &value));
    EXPECT_EQ(value, 38000u);
    value = 5;
    EXPECT_EQ(ReadMul12Param(SelectedPeer(dev.Ip()), 0x60, kMul12RateB, &value).status, ExchangeStatus::WrongEcho);
    EXPECT_EQ(ReadMul12Param(SelectedPeer(dev.Ip()), 0x60, kMul12TsIdA, &value).status, ExchangeStatus::ShortReply);
    EXPECT_EQ(value, 5u);
}

TEST(Mul12Exchange, SetsTheDeviceAnswersAreConfirmed)
{
    devsim::FakeDevice dev;
    Selected selected(dev, 0x79);
    // The bare five-byte echo is enough to confirm a set; no value has to come back.
    dev.OnPrefix(Hex("47 79 02 13 00"), Hex("47 79 02 13 00"));
    dev.OnPrefix(Hex("47 79 02 15 00"), Hex("47 79 02 16 00"));  // echoes another id
    ASSERT_TRUE(WriteMul12NetworkId(SelectedPeer(dev.Ip()), 0x79, 1, 0x1FF));
    EXPECT_EQ(devicemarker::SentBeforeMarker(dev), std::vector<Bytes> { Hex("47 79 02 13 00 01 00 02 00 FF 01") });

    Mul12Eit eit {};
    eit[2] = 1;
    EXPECT_EQ(WriteMul12Eit(SelectedPeer(dev.Ip()), 0x79, eit).status, ExchangeStatus::WrongEcho);
    // The first write is listed again because reading what was sent does not clear it. The second
    // appears once: a wrong echo is not retried. eit[2] is the third of the twelve value bytes.
    EXPECT_EQ(devicemarker::SentBeforeMarker(dev),
              (std::vector<Bytes> { Hex("47 79 02 13 00 01 00 02 00 FF 01"),
                                    Hex("47 79 02 15 00 01 00 0C 00 00 00 01 00 00 00 00 00 00 00 00 00") }));
}

// Every answered exchange against the answer of another command or id (its last command
// byte changed), the read form answering a write, and a reply short of what is read: each
// a failure, and nothing of it is taken.
TEST(Mul12Exchange, AnswersNotOfTheCommandAskedAreFailures)
{
    devsim::FakeDevice dev;
    Selected selected(dev);
    const SelectedPeer peer(dev.Ip());
    // Rules are dropped first so that the one set last is the only one that can match; several
    // cases share the same request prefix.
    const auto answer = [&dev](const Bytes& request, const Bytes& reply) {
        dev.ClearRules();
        dev.OnPrefix(request, reply);
    };
    const struct {
        const char* name;
        Bytes request;
        Bytes reply;
    } flags[] = {
        { "flag: id changed", Hex("47 60 01 09 00"), Hex("47 60 01 0A 00 01 00 01 00 01") },
        { "flag: write form", Hex("47 60 01 09 00"), Hex("47 60 02 09 00 01 00 01 00 01") },
        { "flag: no value", Hex("47 60 01 09 00"), Hex("47 60 01 09 00 01 00 01 00") },
    };
    for (const auto& c : flags) {
        answer(c.request, c.reply);
        bool on = false;
        EXPECT_FALSE(ReadMul12Flag(peer, 0x60, kMul12NitA, &on)) << c.name;
        EXPECT_FALSE(on) << c.name;
    }
    const struct {
        const char* name;
        Bytes reply;
    } sets[] = {
        { "read form", Hex("47 60 01 09 00 01 00 01 00 01") },
        { "id changed", Hex("47 60 02 0A 00") },
        { "short", Hex("47 60 02 09") },
    };
    for (const auto& c : sets) {
        answer(Hex("47 60 02 09 00"), c.reply);
        EXPECT_FALSE(WriteMul12Flag(peer, 0x60, kMul12NitA, true)) << c.name;
    }
    answer(Hex("47 60 02 09 00"), Hex("47 60 02 09 00"));
    EXPECT_TRUE(WriteMul12Flag(peer, 0x60, kMul12NitA, true));

    // The PID remapping: read 47 60 0A 00, write 47 60 0A 01 v.
    const struct {
        const char* name;
        Bytes request;
        Bytes reply;
    } remaps[] = {
        { "read: write form", Hex("47 60 0A 00"), Hex("47 60 0A 01 01") },
        { "read: no value", Hex("47 60 0A 00"), Hex("47 60 0A 00") },
        { "write: read form", Hex("47 60 0A 01"), Hex("47 60 0A 00 01") },
        { "write: short", Hex("47 60 0A 01"), Hex("47 60 0A") },
    };
    for (const auto& c : remaps) {
        answer(c.request, c.reply);
        int remap = 7;
        // Byte 3 of the request tells the two forms apart, 00 for a read and 01 for a write, so
        // one table drives both calls.
        const ExchangeResult r = c.request[3] == 0x00 ? ReadMux47PidRemap(peer, &remap, 0x60)
                                                       : WriteMux47PidRemap(peer, true, 0x60);
        EXPECT_FALSE(r) << c.name;
        EXPECT_EQ(remap, 7) << c.name;
    }
    answer(Hex("47 60 0A 00"), Hex("47 60 0A 00 01"));
    int remap = 7;
    ASSERT_TRUE(ReadMux47PidRemap(peer, &remap, 0x60));
    EXPECT_EQ(remap, 1);

    // The selection table's two datagrams must both be answers to its read.
    const Bytes head = Hex("47 60 04 06 00 00 64 01 02");
    for (const Bytes& wrongHead : { Hex("47 60 05 06 00 00 64 01 02"), Hex("47 60 01 06 00 00 64 01 02") }) {
        dev.ClearRules();
        // Both vectors are captured by value since the rule outlives this pass of the loop.
        // Together the datagrams hold 1000 + 536 = 1536 table bytes, so the second head is the
        // only thing wrong.
        dev.OnPrefix(Hex("47 60 04 00 00"), [head, wrongHead](const devsim::Datagram&) {
            return std::vector<devsim::Reply> { devsim::Reply(Concat({ head, Bytes(1000, 1) })),
                                                devsim::Reply(Concat({ wrongHead, Bytes(536, 1) })) };
        });
        std::vector<uint8_t> table = { 9 };
        EXPECT_EQ(ReadMul12RoutingTable(peer, 0x60, &table, 1000).status, ExchangeStatus::WrongEcho);
        EXPECT_EQ(table, std::vector<uint8_t> { 9 });
    }
}

TEST(Mul12Exchange, IpOutputReadNeedsAllThree)
{
    devsim::FakeDevice dev;
    Selected selected(dev);
    const auto text = Mul12IpText(0xC0A8010A);
    // Output B's flag is asked twice and the second answer stands.
    auto flagAnswers = std::make_shared<std::atomic<int>>(0);
    dev.OnPrefix(Hex("47 60 01 10 00"), [flagAnswers](const devsim::Datagram&) {
        const uint8_t on = (*flagAnswers)++ == 0 ? 0 : 1;
        return std::vector<devsim::Reply> { Concat({ Hex("47 60 01 10 00 01 00 01 00"), Bytes { on } }) };
    });
    dev.OnPrefix(Hex("47 60 01 11 00"), Concat({ Hex("47 60 01 11 00 01 00 10 00"), Bytes(text.begin(), text.end()) }));
    dev.OnPrefix(Hex("47 60 01 12 00"), Hex("47 60 01 12 00 01 00 04 00 D2 04 00 00"));
    Mul12IpOut out;
    ASSERT_TRUE(ReadMul12IpOut(SelectedPeer(dev.Ip()), 0x60, 2, &out));
    EXPECT_TRUE(out.Enabled);
    EXPECT_EQ(out.Address, 0xC0A8010Au);
    EXPECT_EQ(out.Port, 1234u);
    EXPECT_EQ(devicemarker::SentBeforeMarker(dev), (std::vector<Bytes> { Hex("47 60 01 10 00"), Hex("47 60 01 10 00"), Hex("47 60 01 11 00"),
                                           Hex("47 60 01 12 00") }));

    dev.ClearRules();
    dev.OnPrefix(Hex("47 60 01 0D 00"), Hex("47 60 01 0D 00 01 00 01 00 02"));  // 2 is not "on"
    Mul12IpOut kept;
    kept.Port = 9;
    EXPECT_FALSE(ReadMul12IpOut(SelectedPeer(dev.Ip()), 0x60, 1, &kept));  // address never answered
    EXPECT_EQ(kept.Port, 9u);
}

TEST(Mul12Exchange, PidPassTablesOfTwelveChannels)
{
    devsim::FakeDevice dev;
    Selected selected(dev);
    dev.SetFallback([](const devsim::Datagram& d) {
        if (d.bytes.size() == 4 && d.bytes[2] == 0x13) {
            Bytes reply = d.bytes;
            if (d.bytes[3] == 12)
                reply = Concat({ reply, Hex("01 03 00 00 01 00 02 00") });
            else
                reply.push_back(0);
            return std::vector<devsim::Reply> { reply };
        }
        return std::vector<devsim::Reply> {};
    });
    Mul12PidPassTables tables {};
    ASSERT_TRUE(ReadMul12PidPassTables(SelectedPeer(dev.Ip()), 0x60, &tables));
    EXPECT_EQ(int(tables[12].Count), 1);
    EXPECT_EQ(uint16_t(tables[12].Entries[0].OldPid), 0x100);
    EXPECT_EQ(uint16_t(tables[12].Entries[0].NewPid), 0x200);
    const auto items = PidPassItemsOfTables(std::span<const PidPassTable>(tables));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(int(items[0].Channel), 12);

    dev.ClearReceived();
    ASSERT_TRUE(WriteMul12PidPassTables(SelectedPeer(dev.Ip()), 0x60, tables));
    const auto got = devicemarker::SentBeforeMarker(dev);
    ASSERT_EQ(got.size(), 12u);
    // got[6] is channel 7: the writes go in channel order, and a channel without entries is still
    // written, with count 0.
    EXPECT_EQ(got[6], Hex("47 60 12 07 00"));
    EXPECT_EQ(got[11], Hex("47 60 12 0C 01 03 00 00 01 00 02 00"));

    // A table that comes a second late is no answer.
    dev.ClearReceived();
    dev.SetFallback([](const devsim::Datagram& d) {
        return std::vector<devsim::Reply> { devsim::Reply(Concat({ d.bytes, Hex("00") }), {}, false, 1000) };
    });
    Mul12PidPassTables late = tables;
    EXPECT_EQ(ReadMul12PidPassTables(SelectedPeer(dev.Ip()), 0x60, &late).status, ExchangeStatus::NoReply);
    // One request only: the read gives up at the first silent channel instead of asking the other
    // eleven, and the table already held for channel 12 stays.
    EXPECT_EQ(devicemarker::CountBeforeMarker(dev), 1u);
    EXPECT_EQ(int(late[12].Count), 1);

    Mul12PidPassTables back {};
    EXPECT_FALSE(PidPassTablesOfItems({ { 13, 1, 1, 1 } }, std::span<PidPassTable>(back)));
    ASSERT_TRUE(PidPassTablesOfItems(items, std::span<PidPassTable>(back)));
    EXPECT_EQ(int(back[12].Count), 1);
}

TEST(Mul12Realtime, RatesOfBothTypes)
{
    // The expected values fit raw * 1504 / 1024 for type 0x60, with the fraction cut: 1000 gives
    // 1468.75, so 1468, and 2000 gives 2937.5, so 2937. For type 0x79 the same raw 1000 gives
    // 188000, so a rate has meaning only with the divisor and ShownPerRate of the same kind.
    const Bytes reply = Hex("47 10 03 04 03 E8 07 D0");  // raw 1000 and 2000
    RealtimeStatus s;
    ASSERT_TRUE(DecodeRealtimeStatus(reply, &s, kMul12Kind60.RateDivisor));
    EXPECT_EQ(s.RateA, 1468);
    EXPECT_EQ(s.RateB, 2937);
    EXPECT_NEAR(s.RateA * kMul12Kind60.ShownPerRate, 11.744, 1e-9);
    EXPECT_NEAR(s.RateB * kMul12Kind60.ShownPerRate, 23.496, 1e-9);
    ASSERT_TRUE(DecodeRealtimeStatus(reply, &s, kMul12Kind79.RateDivisor));
    EXPECT_EQ(s.RateA, 188000);
    EXPECT_NEAR(s.RateA * kMul12Kind79.ShownPerRate, 188.0, 1e-9);
}

TEST(Mul12ModifiedProgram, CarriesTheTypeByte)
{
    PrgInfo record {};
    record.Channel = 3;
    record.Index = 4;
    const auto request = EncodeMux47ModifiedProgram(record, kPrgListSegmented, 0x60);
    ASSERT_GE(request.size(), 8u);
    EXPECT_EQ(Bytes(request.begin(), request.begin() + 4), Hex("47 60 07 03"));
    // The index counts from 0 in the record and from 1 on the wire, so 4 becomes 5. Bytes 4 and 5
    // hold, high byte first, the length of what follows them: the whole size less 6.
    EXPECT_EQ(request[7], 5);
    EXPECT_EQ(std::size_t(request[4] << 8 | request[5]) + 6, request.size());
}

} // namespace

namespace {

// A device holding a selection table of `size` bytes, answered as two datagrams.
void ServeTable(devsim::FakeDevice& dev, uint8_t type, const Bytes& table)
{
    const Bytes head = Concat({ Bytes { 0x47, type, 0x04 }, Hex("06 00 00 64 01 02") });
    dev.OnPrefix(Bytes { 0x47, type, 0x04, 0x00, 0x00 }, [head, table](const devsim::Datagram&) {
        // A table under 1000 bytes must not be cut past its end; the second datagram is then the
        // head alone.
        const std::size_t cut = std::min<std::size_t>(1000, table.size());
        return std::vector<devsim::Reply> { Concat({ head, Bytes(table.begin(), table.begin() + cut) }),
                                            Concat({ head, Bytes(table.begin() + cut, table.end()) }) };
    });
}

TEST(Mul12Route, ProgramOneOfChannelThreeToBWritesByte256)
{
    for (const Mul12Kind* kind : { &kMul12Kind60, &kMul12Kind79 }) {
        devsim::FakeDevice dev;
        Selected selected(dev, kind->Type);
        const Bytes table(kMul12TableSize, 0);
        ServeTable(dev, kind->Type, table);
        // Read, change, write back: the whole table goes out again with byte (3 - 1) * 128 + 0 =
        // 256 changed, so what the device held in the other 1535 bytes has to survive.
        ASSERT_TRUE(RouteMul12Program(SelectedPeer(dev.Ip()), *kind, 3, 0, 2, 2000));
        const auto got = devicemarker::SentBeforeMarker(dev);   // the read, then the two writes
        ASSERT_EQ(got.size(), 3u);
        // The sizes are asserted before the slices below, which step over nine head bytes and, for
        // the kind with a checksum, back over its last four.
        ASSERT_GE(got[1].size(), 9u);
        ASSERT_GE(got[2].size(), 13u);
        Bytes written(got[1].begin() + 9, got[1].end());
        written.insert(written.end(), got[2].begin() + 9, got[2].end() - (kind->TableCrc ? 4 : 0));
        Bytes expected = table;
        expected[256] = 2;
        EXPECT_EQ(written, expected);
        EXPECT_EQ(got[2].size(), kind->TableCrc ? 549u : 545u);
    }
}

TEST(Mul12Route, ShortOrFailedReadSendsNothing)
{
    devsim::FakeDevice dev;
    Selected selected(dev);
    // One byte short, although byte 256 did arrive: the write carries the whole table, so without
    // a whole one there is nothing to send back.
    ServeTable(dev, 0x60, Bytes(kMul12TableSize - 1, 0));
    EXPECT_EQ(RouteMul12Program(SelectedPeer(dev.Ip()), kMul12Kind60, 3, 0, 2, 2000).status, ExchangeStatus::ShortReply);
    dev.ClearRules();
    dev.OnPrefix(Hex("47 60 04"), Hex("47 60 04 06 00 00 64 01 02 00"));  // one datagram only
    EXPECT_EQ(RouteMul12Program(SelectedPeer(dev.Ip()), kMul12Kind60, 3, 0, 2, 100).status, ExchangeStatus::NoReply);
    EXPECT_EQ(devicemarker::CountBeforeMarker(dev), 2u);  // the two reads, no write
}

} // namespace

#include "Partial/D86/D86MulRecord.h"
#include "common/Partial/D88/PollChecks.h"

#include "devsim/FakeDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::FakeDevice;
using devsim::Hex;

Bytes Be32(uint32_t v) { return { uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v) }; }
Bytes Cut(const Bytes& bytes, size_t n) { return Bytes(bytes.begin(), bytes.begin() + long(n)); }

// Program 0x0102, PMT 0x0100, PCR 0x0101, "News" / 32 bytes of 'S' (no zero), two streams
// (0x0101 type 2, 0x0102 type 4); stream entry 3 holds leftovers that must go back.
Bytes ProgramBytes(uint32_t streams = 2)
{
    Bytes name(32, 0);
    std::memcpy(name.data(), "News", 4);
    const Bytes service(32, 'S');
    Bytes table;
    for (int s = 0; s < kD86MaxStreams; ++s) {
        const uint32_t pid = s == 0 ? 0x101 : s == 1 ? 0x102 : s == 2 ? 0xDEAD : 0;
        const uint32_t type = s == 0 ? 2 : s == 1 ? 4 : s == 2 ? 0xBEEF : 0;
        table = Concat({ table, Be32(pid), Be32(type) });
    }
    return Concat({ Be32(0x0102), Be32(0x100), Be32(0x101), name, service, Be32(streams), table });
}

TEST(D86MulRecord, ProgramRecordIsBigEndianAndGoesBackByteForByte)
{
    const Bytes bytes = ProgramBytes();
    ASSERT_EQ(bytes.size(), size_t(kD86ProgramRecordSize));
    D86ProgramRecord r;
    ASSERT_TRUE(DecodeD86ProgramRecord(bytes, &r));
    EXPECT_EQ(r.ProgramNumber, 0x0102u);
    EXPECT_EQ(r.PmtPid, 0x100u);
    EXPECT_EQ(r.PcrPid, 0x101u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.Name), 4), "News");
    EXPECT_EQ(r.ServiceName[31], 'S');
    EXPECT_EQ(r.StreamCount, 2u);
    EXPECT_EQ(r.Streams[1].Pid, 0x102u);
    EXPECT_EQ(r.Streams[1].Type, 4u);
    const D86ProgramBytes again = EncodeD86ProgramRecord(r);
    EXPECT_EQ(Bytes(again.begin(), again.end()), bytes);
}

TEST(D86MulRecord, RecordsRefuseWhatIsShortOrOutOfBoundsAndStayAsTheyWere)
{
    D86ProgramRecord r;
    r.ProgramNumber = 77;
    EXPECT_FALSE(DecodeD86ProgramRecord(Cut(ProgramBytes(), kD86ProgramRecordSize - 1), &r));
    EXPECT_FALSE(DecodeD86ProgramRecord(ProgramBytes(31), &r));   // more streams than the table has
    EXPECT_EQ(r.ProgramNumber, 77u);
    EXPECT_TRUE(DecodeD86ProgramRecord(ProgramBytes(30), &r));

    D86OutTsParams ts;
    ts.StreamId = 9;
    EXPECT_FALSE(DecodeD86OutTsParams(Hex("00 00 1A 2B 00 00 00 01 00 00 00 02 00 00 00"), &ts));
    EXPECT_EQ(ts.StreamId, 9u);
    D86DeviceIp ip;
    ip.Mask = 5;
    EXPECT_FALSE(DecodeD86DeviceIp(Hex("01 02 03 04 05 06 07"), &ip));
    EXPECT_EQ(ip.Mask, 5u);
}

TEST(D86MulRecord, TransportParametersAndDeviceAddress)
{
    D86OutTsParams ts;
    ASSERT_TRUE(DecodeD86OutTsParams(Hex("00 00 1A 2B 00 00 00 01 00 00 00 02 00 00 00 01"), &ts));
    EXPECT_EQ(ts.StreamId, 0x1A2Bu);
    EXPECT_EQ(ts.OriginalNetworkId, 1u);
    EXPECT_EQ(ts.Sdt, 2u);
    EXPECT_EQ(ts.NitInsert, 1u);
    const D86OutTsBytes tsBytes = EncodeD86OutTsParams(ts);
    EXPECT_EQ(devsim::ToHex(Bytes(tsBytes.begin(), tsBytes.end())), "00 00 1A 2B 00 00 00 01 00 00 00 02 00 00 00 01");

    // 192.168.1.10 / 255.255.255.0 travel fourth octet first.
    const D86DeviceIp ip { 0xC0A8010A, 0xFFFFFF00 };
    const auto ipBytes = EncodeD86DeviceIp(ip);
    EXPECT_EQ(devsim::ToHex(Bytes(ipBytes.begin(), ipBytes.end())), "0A 01 A8 C0 00 FF FF FF");
    D86DeviceIp back;
    ASSERT_TRUE(DecodeD86DeviceIp(ipBytes, &back));
    EXPECT_EQ(back.Address, ip.Address);
    EXPECT_EQ(back.Mask, ip.Mask);
}

TEST(D86MulRecord, TransparentListIsBoundedByTheReply)
{
    std::vector<D86TransparentPid> entries { { 9, 9 } };
    ASSERT_TRUE(DecodeD86TransparentList(Hex("02 01 00 02 00 01 01 01 01"), &entries));
    EXPECT_EQ(entries, (std::vector<D86TransparentPid> { { 0x100, 0x200 }, { 0x101, 0x101 } }));
    ASSERT_TRUE(DecodeD86TransparentList(Hex("00"), &entries));
    EXPECT_TRUE(entries.empty());

    entries = { { 9, 9 } };
    for (const char* bad : { "", "03 01 00 02 00 01 01 01 01", "01 01 00 02" })
        EXPECT_FALSE(DecodeD86TransparentList(Hex(bad), &entries)) << bad;
    EXPECT_EQ(entries, (std::vector<D86TransparentPid> { { 9, 9 } }));
}

TEST(D86MulRecord, LayoutIsChosenByTheLeadingValues)
{
    auto reply = [](std::initializer_list<uint32_t> values) {
        Bytes b;
        for (uint32_t v : values)
            b = Concat({ b, Be32(v) });
        b.resize(kD86LayoutReplySize, 0);
        return b;
    };
    EXPECT_EQ(DecodeD86Layout(reply({ 3, 2, 1, 1, 2, 1, 1, 2, 1, 1 })), D86Layout::ThreeCardsOf8);
    EXPECT_EQ(DecodeD86Layout(reply({ 1, 2, 1, 1, 7 })), D86Layout::OneCardOf8);
    EXPECT_EQ(DecodeD86Layout(reply({ 3, 2, 1, 1, 2, 1, 1, 2, 1, 2 })), D86Layout::ThreeCardsOf12);
    EXPECT_EQ(DecodeD86Layout(reply({ 2, 2, 1, 1 })), D86Layout::ThreeCardsOf12);
    EXPECT_EQ(DecodeD86Layout(Hex("00 00 00 01 00 00 00 02")), D86Layout::ThreeCardsOf12);
}

class D86MulExchange : public ::testing::Test {
protected:
    std::string Last()
    {
        m_dev.WaitForCount(1, 1000);
        const auto seen = m_dev.Received();
        return seen.empty() ? std::string() : devsim::ToHex(seen.back().bytes);
    }
    FakeDevice m_dev;
    Peer m_peer { "127.0.0.1", m_dev.Port() };
};

TEST_F(D86MulExchange, RequestsCarryTheirNumbersAndRepliesMustEcho)
{
    m_dev.OnPrefix(Hex("47 86 09 02 05"), Hex("47 86 09 02 05 03 0F 00"));
    m_dev.OnPrefix(Hex("47 86 14 02 05 01"), Concat({ Hex("47 86 14 02 05 01"), ProgramBytes() }));
    m_dev.OnPrefix(Hex("47 86 14 02 05 02"), Concat({ Hex("47 86 14 02 05 02"), ProgramBytes(31) }));
    m_dev.OnPrefix(Hex("47 86 10 02 05 02"), Hex("47 86 10 02 05 02 02 01 00 02 00 01 01 01 01"));
    m_dev.OnPrefix(Hex("47 86 10 02 05 03"), Hex("47 86 10 02 05 03 05 01 00 02 00"));
    m_dev.OnPrefix(Hex("47 86 07 02 05"), Hex("47 86 17 02 05 01"));

    std::array<uint8_t, 3> inputs {};
    ASSERT_TRUE(D86ReadSources(m_peer, 2, 5, &inputs, 500));
    EXPECT_EQ(inputs, (std::array<uint8_t, 3> { 3, 15, 0 }));

    D86ProgramRecord r;
    ASSERT_TRUE(D86ReadOutputProgram(m_peer, 2, 5, 1, &r, 500));
    EXPECT_EQ(r.ProgramNumber, 0x102u);
    r.ProgramNumber = 1;
    EXPECT_EQ(D86ReadOutputProgram(m_peer, 2, 5, 2, &r, 500).status, ExchangeStatus::ShortReply);
    EXPECT_EQ(r.ProgramNumber, 1u);

    std::vector<D86TransparentPid> entries;
    ASSERT_TRUE(D86ReadTransparent(m_peer, 2, 5, 2, &entries, 500));
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_EQ(D86ReadTransparent(m_peer, 2, 5, 3, &entries, 500).status, ExchangeStatus::ShortReply);
    EXPECT_EQ(entries.size(), 2u);

    uint8_t mode = 7;
    EXPECT_EQ(D86ReadOutputMode(m_peer, 2, 5, &mode, 500).status, ExchangeStatus::WrongEcho);
    EXPECT_EQ(mode, 7);
}

TEST_F(D86MulExchange, WritesSendTheirBytes)
{
    // Each request echoed with one byte behind it, as the device answers commands.
    m_dev.SetFallback([](const devsim::Datagram& d) { return std::vector<devsim::Reply> { Concat({ d.bytes, Hex("00") }) }; });
    struct Case {
        std::function<ExchangeResult()> send;
        const char* bytes;
    };
    D86ProgramRecord program;
    ASSERT_TRUE(DecodeD86ProgramRecord(ProgramBytes(), &program));
    const Case cases[] = {
        { [&] { return D86WriteSources(m_peer, 1, 12, { 1, 15, 14 }, 500); }, "47 86 0A 01 0C 01 0F 0E" },
        { [&] { return D86AddTransparent(m_peer, 3, 4, 3, { 0x100, 0x200 }, 500); }, "47 86 11 03 04 03 01 00 02 00" },
        { [&] { return D86DeleteTransparent(m_peer, 3, 4, 1, { 0x1FFF, 0x20 }, 500); }, "47 86 12 03 04 01 1F FF 00 20" },
        { [&] { return D86WriteDeviceIp(m_peer, { 0x0A000102, 0xFFFF0000 }, 500); }, "47 86 19 02 01 00 0A 00 00 FF FF" },
        { [&] { return D86WriteOutputMode(m_peer, 1, 1, 1, 500); }, "47 86 08 01 01 01" },
        { [&] { return D86SelectProgram(m_peer, 1, 2, 3, 2, 500); }, "47 86 0C 01 02 03 02" },
        { [&] { return D86RemoveProgram(m_peer, 1, 2, 4, 500); }, "47 86 0D 01 02 04" },
        { [&] { return D86WriteOutTs(m_peer, 2, 3, { 0x1A2B, 1, 1, 0 }, 500); },
          "47 86 0F 02 03 00 00 1A 2B 00 00 00 01 00 00 00 01 00 00 00 00" },
        { [&] { return D86ModifyProgram(m_peer, 1, 2, 1, program, 500); },
          nullptr },
    };
    for (const Case& c : cases) {
        m_dev.ClearReceived();
        const ExchangeResult result = c.send();
        ASSERT_TRUE(result) << (c.bytes ? c.bytes : "modify");
        const std::string expected = c.bytes ? c.bytes : devsim::ToHex(Concat({ Hex("47 86 0E 01 02 01"), ProgramBytes() }));
        EXPECT_EQ(Last(), expected);
    }
}

TEST_F(D86MulExchange, NumbersOutsideTheirRangesAreNotSent)
{
    std::array<uint8_t, 3> inputs {};
    int count = 0;
    EXPECT_EQ(D86ReadSources(m_peer, 4, 1, &inputs, 100).status, ExchangeStatus::NotSent);
    EXPECT_EQ(D86ReadSources(m_peer, 1, 13, &inputs, 100).status, ExchangeStatus::NotSent);
    EXPECT_EQ(D86ReadInputPrgCount(m_peer, 1, 15, &count, 100).status, ExchangeStatus::NotSent);
    EXPECT_EQ(D86SelectProgram(m_peer, 1, 1, 4, 1, 100).status, ExchangeStatus::NotSent);
    EXPECT_EQ(D86RemoveProgram(m_peer, 1, 1, 0, 100).status, ExchangeStatus::NotSent);
    EXPECT_TRUE(NothingArrived(m_dev));
}

} // namespace

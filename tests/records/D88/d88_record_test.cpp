#include "Partial/D88/D88Record.h"
#include "common/Partial/D88/PollChecks.h"

#include "devsim/FakeDevice.h"
#include "support/BadAnswers.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using devsim::Bytes;
using devsim::FakeDevice;
using devsim::Hex;

// A record as the modulator sends it, field by field.
const Bytes kRecord = Hex("A4 B9 00 00"   // 47524 (475.24 MHz)
                          "01 00 00 00"   // 6 MHz
                          "B8 1A 00 00"   // 6840 ksym/s
                          "3B 01"         // 315 (-31.5 dB)
                          "00 23 07 A0"   // gains 0, 35, 7, 160
                          "04 5A 02"      // 256QAM, reserved, MODE 3
                          "11 22 33"      // reserved
                          "01 00 01 00"   // PAT
                          "00 01 00 01"   // PMT
                          "01 01 00 00"   // SDT
                          "00 00 01 01"   // NIT
                          "41 42 43 44"   // reserved
                          "01 00 01 01"   // output switches
                          "51 52 53 54"   // reserved
                          "00 01 00 00"   // overflow
                          "61 62 63 64 65 66 67 68"
                          "00 12 34 56 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC"  // CH1 status
                          "00 4A F5 80 B1 B2 B3 B4 B5 B6 B7 B8 B9 BA BB BC"  // CH2
                          "00 00 00 01 C1 C2 C3 C4 C5 C6 C7 C8 C9 CA CB CC"  // CH3
                          "FF FF FF FF D1 D2 D3 D4");                       // CH4, cut short

TEST(D88Record, DecodesEveryFieldAtItsOffsetAndEncodesBackByteForByte)
{
    ASSERT_EQ(kRecord.size(), 120u);
    D88Params p {};
    ASSERT_TRUE(DecodeD88Params(kRecord, &p));
    EXPECT_EQ(p.StartFreq, 47524u);
    EXPECT_EQ(p.Bandwidth, 1u);
    EXPECT_EQ(p.SymbolRate, 6840u);
    EXPECT_EQ(p.OutAttenuation, 315);
    EXPECT_EQ(p.Gain[1], 35);
    EXPECT_EQ(p.Gain[2], 7);
    EXPECT_EQ(p.Gain[3], 160);
    EXPECT_EQ(p.Constellation, 4);
    EXPECT_EQ(p.Reserved19, 0x5A);
    EXPECT_EQ(p.FreqMode, 2);
    EXPECT_EQ(p.Pat[2], 1);
    EXPECT_EQ(p.Pmt[3], 1);
    EXPECT_EQ(p.Sdt[1], 1);
    EXPECT_EQ(p.Nit[2], 1);
    EXPECT_EQ(p.Nit[1], 0);
    EXPECT_EQ(p.OutputSwitch[1], 0);
    EXPECT_EQ(p.Overflow[1], 1);
    EXPECT_EQ(p.Reserved56[7], 0x68);
    EXPECT_EQ(D88ChannelBitRate(p, 1), uint64_t(0x00123456) * 8);
    EXPECT_EQ(D88ChannelBitRate(p, 2), 39300096u);
    EXPECT_EQ(D88ChannelBitRate(p, 3), 8u);
    EXPECT_EQ(D88ChannelBitRate(p, 4), uint64_t(0xFFFFFFFF) * 8);
    const D88Bytes again = EncodeD88Params(p);
    EXPECT_EQ(devsim::ToHex(Bytes(again.begin(), again.end())), devsim::ToHex(kRecord));
}

TEST(D88Record, OneByteShortIsRefusedAndLeavesTheRecord)
{
    D88Params p {};
    p.SymbolRate = 1234;
    EXPECT_FALSE(DecodeD88Params(std::span<const uint8_t>(kRecord).first(kRecord.size() - 1), &p));
    EXPECT_EQ(p.SymbolRate, 1234u);
    EXPECT_EQ(p.StartFreq, 0u);
}

TEST(D88Record, PlanSlotsLeaveTheModesSlotEmpty)
{
    // mode -> channels of slots 1..5
    const std::pair<int, std::array<int, 5>> cases[] = {
        { 0, { 0, 1, 2, 3, 4 } }, { 1, { 1, 0, 2, 3, 4 } }, { 2, { 1, 2, 0, 3, 4 } },
        { 3, { 1, 2, 3, 0, 4 } }, { 4, { 1, 2, 3, 4, 0 } }, { 9, { 1, 2, 3, 4, 0 } } };
    for (const auto& [mode, plan] : cases)
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(D88SlotChannel(mode, k), plan[std::size_t(k - 1)]) << "mode " << mode << " slot " << k;
}

TEST(D88Record, BitmapBitsArePidsLeastSignificantFirst)
{
    D88PidBitmap bitmap {};
    bitmap[0] = 0x05;
    bitmap[1023] = 0x80;
    std::vector<int> blocked;
    for (int pid = 0; pid < kD88Pids; ++pid)
        if (D88PidBlocked(bitmap, pid))
            blocked.push_back(pid);
    EXPECT_EQ(blocked, (std::vector<int> { 0x0000, 0x0002, 0x1FFF }));
    D88PidBitmap written {};
    D88SetPidBlocked(written, 0x10, true);
    D88SetPidBlocked(written, 0x11, true);
    D88SetPidBlocked(written, 0x12, true);
    D88SetPidBlocked(written, 0x12, false);
    EXPECT_EQ(written[2], 0x03);
}

// The exchanges against a fake device: what goes out and what a reply must carry.
class D88Exchange : public ::testing::Test {
protected:
    Peer DevPeer() const { return Peer { "127.0.0.1", m_dev.Port() }; }
    FakeDevice m_dev;
};

TEST_F(D88Exchange, PidFilterReadTakesTheBitmapBehindTheEchoOnly)
{
    Bytes bitmap(1024, 0);
    bitmap[0] = 0x05;
    m_dev.OnPrefix(Hex("47 88 05 03"), devsim::Concat({ Hex("47 88 05 03"), bitmap }));
    D88PidBitmap read {};
    ASSERT_TRUE(D88ReadPidFilter(DevPeer(), 3, &read));
    EXPECT_EQ(read[0], 0x05);

    // Silence, a wrong echo and a short bitmap all fail and leave the bitmap.
    m_dev.ClearRules();
    m_dev.OnPrefix(Hex("47 88 05 01"), devsim::Concat({ Hex("47 88 05 01"), Bytes(1023, 0xFF) }));
    m_dev.OnPrefix(Hex("47 88 05 02"), devsim::Concat({ Hex("47 88 06 02"), Bytes(1024, 0xFF) }));
    EXPECT_EQ(D88ReadPidFilter(DevPeer(), 1, &read).status, ExchangeStatus::ShortReply);
    EXPECT_EQ(D88ReadPidFilter(DevPeer(), 2, &read).status, ExchangeStatus::WrongEcho);
    EXPECT_EQ(read[0], 0x05);
    EXPECT_EQ(read[1], 0x00);
}

TEST_F(D88Exchange, WritesCarryTheirHeadersAndNeedTheEcho)
{
    m_dev.OnPrefix(Hex("47 88 06"), Hex("47 88 06 04"));
    m_dev.OnPrefix(Hex("47 88 01"), Hex("47 88 01 02 00"));
    m_dev.OnPrefix(Hex("47 04"), Hex("47 88 04"));
    D88PidBitmap bitmap {};
    bitmap[2] = 0x03;
    EXPECT_TRUE(D88WritePidFilter(DevPeer(), 4, bitmap));
    EXPECT_TRUE(D88ParsePsi(DevPeer(), 3));
    const Bytes packets(2 * 188, 0x47);
    EXPECT_EQ(D88SendNit(DevPeer(), 2, packets, 1000).status, ExchangeStatus::WrongEcho);
    const auto seen = devsim::ReceivedBeforeMarker(m_dev);
    ASSERT_EQ(seen.size(), 3u);
    ASSERT_EQ(seen[0].bytes.size(), 1028u);
    EXPECT_EQ(devsim::ToHex(Bytes(seen[0].bytes.begin(), seen[0].bytes.begin() + 7)), devsim::ToHex(Hex("47 88 06 04 00 00 03")));
    EXPECT_EQ(devsim::ToHex(seen[1].bytes), devsim::ToHex(Hex("47 88 01 02")));
    // 3 + 376 + 7 bytes: the packets, then seven zero bytes.
    ASSERT_EQ(seen[2].bytes.size(), 386u);
    EXPECT_EQ(devsim::ToHex(seen[2].bytes), devsim::ToHex(devsim::Concat({ Hex("47 04 02"), packets, Bytes(7, 0) })));
}

TEST_F(D88Exchange, OnlyTheRightAnswerIsTaken)
{
    Bytes bitmap(1024, 0);
    bitmap[0] = 0x05;
    const Bytes read = devsim::Concat({ Hex("47 88 05 03"), bitmap });
    const std::vector<badanswers::Exchange> exchanges {
        { "PID filter read", true, Hex("47 88 05 03"), read, 4, {},
          [](const Peer& p, bool* taken) {
              D88PidBitmap bits {};
              const ExchangeResult r = D88ReadPidFilter(p, 3, &bits);
              *taken = bits[0] != 0;
              return r;
          } },
        { "PID filter write", false, Hex("47 88 06 03"), Hex("47 88 06 03"), 4, read,
          [](const Peer& p, bool*) { return D88WritePidFilter(p, 3, D88PidBitmap {}); } },
        { "PSI parse", false, Hex("47 88 01 02"), Hex("47 88 01 02"), 4, {},
          [](const Peer& p, bool*) { return D88ParsePsi(p, 3); } },
        // The NIT's answer is known by its first two bytes only.
        { "NIT", false, Hex("47 04 02"), Hex("47 04"), 2, {},
          [](const Peer& p, bool*) { return D88SendNit(p, 2, Bytes(188, 0x47), 1000); } },
    };
    badanswers::ExpectOnlyTheRightAnswerTaken(m_dev, DevPeer(), exchanges);
}

TEST_F(D88Exchange, NitOfMoreThanTenPacketsOrBrokenPacketsIsNotSent)
{
    m_dev.OnPrefix(Hex("47 04"), Hex("47 04 00"));
    EXPECT_TRUE(D88SendNit(DevPeer(), 1, Bytes(10 * 188, 0x47), 1000));
    EXPECT_EQ(D88SendNit(DevPeer(), 1, Bytes(11 * 188, 0x47), 1000).status, ExchangeStatus::NotSent);
    EXPECT_EQ(D88SendNit(DevPeer(), 1, Bytes(187, 0x47), 1000).status, ExchangeStatus::NotSent);
    ASSERT_TRUE(m_dev.WaitForCount(1, 1000));
    EXPECT_LT(ArrivedBeforeMarker(m_dev), 2u);
}

} // namespace

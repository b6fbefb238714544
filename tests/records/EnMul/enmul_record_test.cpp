#include "Partial/EnMul/EnMulRecord.h"

#include "devsim/FakeDevice.h"
#include "support/BadAnswers.h"
#include "z/devnode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using devsim::Bytes;
using devsim::FakeDevice;
using devsim::Hex;

// Channel 1's picture and coding part as the device sends them, field by field.
const Bytes kPicture1 = Hex("10 20 30 F6"                         // brightness 16, contrast 32, saturation 48, hue -10
                            "41 42 43 00 00 00 00 00 00 00"       // provider "ABC"
                            "00 00 00 00 00 00 00 00 00 00");
const Bytes kCoding1 = Hex("88 13 00 00"   // 5000 kbit/s
                           "D0 02 00 00"   // 720 pixels
                           "40 02 00 00"   // 576 lines
                           "10 27 00 00"   // max 10000 kbit/s
                           "22 01 21 01 23 01"  // audio 0x122, video 0x121, PCR 0x123
                           "02 07 04 01 03 02 05 00 19 09 08"  // sharpness .. audio format
                           "AA BB CC");    // reserved
const Bytes kTail = Hex("F0 D2 00 00"      // 54000 kbit/s
                        "34 12 78 56"      // network 0x1234, TS 0x5678
                        "01 DE AD BE");    // NIT on, reserved

Bytes Params()
{
    Bytes b = kPicture1;
    for (int n = 1; n < 4; ++n)
        b.insert(b.end(), 24, uint8_t(n));
    b.insert(b.end(), kCoding1.begin(), kCoding1.end());
    for (int n = 1; n < 4; ++n)
        b.insert(b.end(), 36, uint8_t(0x10 + n));
    b.insert(b.end(), kTail.begin(), kTail.end());
    return b;
}

TEST(EnMulRecord, DecodesEveryFieldAtItsOffset)
{
    const Bytes bytes = Params();
    ASSERT_EQ(bytes.size(), 252u);
    EnMulParams p;
    ASSERT_TRUE(DecodeEnMulParams(bytes, &p));
    EXPECT_EQ(p.Picture[0].Brightness, 0x10);
    EXPECT_EQ(p.Picture[0].Contrast, 0x20);
    EXPECT_EQ(p.Picture[0].Saturation, 0x30);
    EXPECT_EQ(int8_t(p.Picture[0].Hue), -10);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.Picture[0].Provider)), "ABC");
    EXPECT_EQ(p.Picture[3].Brightness, 3);
    const EnMulChCoding& c = p.Coding[0];
    EXPECT_EQ(c.VideoBitrate, 5000u);
    EXPECT_EQ(c.Width, 720u);
    EXPECT_EQ(c.Height, 576u);
    EXPECT_EQ(c.MaxVideoBitrate, 10000u);
    EXPECT_EQ(c.AudioPid, 0x122);
    EXPECT_EQ(c.VideoPid, 0x121);
    EXPECT_EQ(c.PcrPid, 0x123);
    EXPECT_EQ(c.Sharpness, 2);
    EXPECT_EQ(c.AudioBitrate, 7);
    EXPECT_EQ(c.GopB, 4);
    EXPECT_EQ(c.EncStandard, 1);
    EXPECT_EQ(c.Aspect, 3);
    EXPECT_EQ(c.Mp4Profile, 2);
    EXPECT_EQ(c.TvStandard, 5);
    EXPECT_EQ(c.BitrateMode, 0);
    EXPECT_EQ(c.FrameRate, 25);
    EXPECT_EQ(c.SampleRate, 9);
    EXPECT_EQ(c.AudioFormat, 8);
    EXPECT_EQ(c.Reserved[0], 0xAA);
    EXPECT_EQ(c.Reserved[2], 0xCC);
    EXPECT_EQ(p.Coding[3].Reserved[2], 0x13);
    EXPECT_EQ(p.OutputRate, 54000u);
    EXPECT_EQ(p.OrgNetworkId, 0x1234);
    EXPECT_EQ(p.TsId, 0x5678);
    EXPECT_EQ(p.NitInsert, 1);
    EXPECT_EQ(p.Reserved[0], 0xDE);
    EXPECT_EQ(p.Reserved[2], 0xBE);
}

TEST(EnMulRecord, EncodesBackTheBytesItDecodedAndRefusesOneByteShort)
{
    const Bytes bytes = Params();
    EnMulParams p;
    ASSERT_TRUE(DecodeEnMulParams(bytes, &p));
    const EnMulParamsBytes encoded = EncodeEnMulParams(p);
    EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), bytes);

    EnMulParams untouched;
    untouched.OutputRate = 777;
    EXPECT_FALSE(DecodeEnMulParams(std::span<const uint8_t>(bytes).first(251), &untouched));
    EXPECT_EQ(untouched.OutputRate, 777u);
}

TEST(EnMulRecord, BitrateItemsAreStepsOf125WithTheirShortestText)
{
    const std::pair<int, const char*> cases[] = {
        { 0, "125\tKbps" }, { 6, "875\tKbps" }, { 7, "1\tMbps" }, { 8, "1.125\tMbps" },
        { 9, "1.25\tMbps" }, { 10, "1.375\tMbps" }, { 11, "1.5\tMbps" }, { 151, "19\tMbps" },
    };
    for (const auto& [item, text] : cases)
        EXPECT_EQ(EnMulBitrateText(item), text) << item;
    EXPECT_EQ(kEnMulBitrateItems * kEnMulBitrateStep, 19000);
}

TEST(EnMulRecord, VideoListsFollowLinesAndCodingStandard)
{
    EXPECT_TRUE(EnMulIs525Line(1));
    EXPECT_TRUE(EnMulIs525Line(3));
    EXPECT_FALSE(EnMulIs525Line(4));
    EXPECT_FALSE(EnMulIs525Line(0));
    EXPECT_EQ(EnMulFrameRates(false, true).size(), 3u);
    EXPECT_EQ(EnMulFrameRates(false, false)[1].Value, 50);
    EXPECT_EQ(EnMulFrameRates(true, false).size(), 1u);
    EXPECT_EQ(EnMulFrameRates(true, true)[3].Value, 60);
    EXPECT_EQ(EnMulSizes(false)[6].Value, 576 * 65536 + 720);
    EXPECT_EQ(EnMulSizes(true)[0].Value, 120 * 65536 + 176);
    EXPECT_EQ(EnMulAspects(true).size(), 5u);
    EXPECT_EQ(EnMulAspects(false)[3].Value, 4);
}

TEST(EnMulRecord, RealtimeReplyNeedsItsEchoAndBothValues)
{
    EnMulRealtime s;
    ASSERT_TRUE(DecodeEnMulRealtime(Hex("47 48 10 07 01 00"), &s));
    EXPECT_EQ(s.Count, 7);
    EXPECT_EQ(s.RateKbit, 256 * 188 / 128);
    s = {};
    EXPECT_FALSE(DecodeEnMulRealtime(Hex("47 48 10 07 01"), &s));
    EXPECT_FALSE(DecodeEnMulRealtime(Hex("47 48 11 07 01 00"), &s));
    EXPECT_EQ(s.Count, 0);
}

TEST(EnMulRecord, NitDatagramCarriesWholePacketsAndSevenZeros)
{
    const Bytes packets(2 * 188, 0x5A);
    const std::vector<uint8_t> d = EncodeNitDatagram(packets);
    ASSERT_EQ(d.size(), 2 * 188 + 9u);
    EXPECT_EQ(d[0], 0x47);
    EXPECT_EQ(d[1], 0x04);
    EXPECT_EQ(d[2], 0x5A);
    EXPECT_EQ(Bytes(d.end() - 7, d.end()), Bytes(7, 0));
    EXPECT_TRUE(EncodeNitDatagram(Bytes(187, 0)).empty());
    EXPECT_TRUE(EncodeNitDatagram(Bytes(11 * 188, 0)).empty());
    EXPECT_FALSE(EncodeNitDatagram(Bytes(10 * 188, 0)).empty());
}

Bytes SelectionReply(uint16_t length, size_t tableBytes)
{
    Bytes b = Hex("47 48 01 02 00 01 00");
    b.push_back(uint8_t(length));
    b.push_back(uint8_t(length >> 8));
    for (size_t i = 0; i < tableBytes; ++i)
        b.push_back(uint8_t(i % 3));
    return b;
}

TEST(EnMulRecord, SelectionReplyMustCarryTheWholeTable)
{
    EnMulSelection s;
    ASSERT_TRUE(DecodeEnMulSelectionReply(SelectionReply(600, 640), &s));
    EXPECT_EQ(s.Length, 600);
    EXPECT_EQ(s.Table[1], 1);
    EXPECT_EQ(s.Table[639], 639 % 3);

    EnMulSelection untouched;
    untouched.Length = 9;
    EXPECT_FALSE(DecodeEnMulSelectionReply(SelectionReply(640, 639), &untouched));
    EXPECT_FALSE(DecodeEnMulSelectionReply(SelectionReply(641, 640), &untouched));
    Bytes wrongHead = SelectionReply(640, 640);
    wrongHead[3] = 0x06;
    EXPECT_FALSE(DecodeEnMulSelectionReply(wrongHead, &untouched));
    EXPECT_EQ(untouched.Length, 9);

    ASSERT_TRUE(EnMulSetSelected(&s, 5, 127, 1));
    EXPECT_EQ(s.Table[4 * 128 + 127], 1);
    EXPECT_FALSE(EnMulSetSelected(&s, 6, 0, 1));
    EXPECT_FALSE(EnMulSetSelected(&s, 1, 128, 1));
    const std::vector<uint8_t> write = EncodeEnMulSelectionWrite(s);
    ASSERT_EQ(write.size(), 649u);
    EXPECT_EQ(Bytes(write.begin(), write.begin() + 9), Hex("47 48 02 02 00 01 00 58 02"));
    EXPECT_EQ(write[9 + 4 * 128 + 127], 1);
}

TEST(EnMulRecord, ModifiedProgramHasItsHeadTextAndFourFF)
{
    PrgInfo p {};
    p.Channel = 3;
    p.Index = 4;
    p.PmtPid = 0x100;
    p.PcrPid = 0x101;
    p.ProgramNumber = 0x10;
    p.StreamCount = 1;
    p.StreamType[0] = 2;
    p.StreamPid[0] = 0x101;
    std::memcpy(p.Name, "TV", 2);
    const std::vector<uint8_t> d = EncodeEnMulModifiedProgram(p);
    uint8_t text[kMaxPrgTlvSize];
    const int n = BuildPrgTlv(p, text, int(sizeof text));
    ASSERT_GT(n, 0);
    ASSERT_EQ(d.size(), size_t(n + 12));
    EXPECT_EQ(Bytes(d.begin(), d.begin() + 8), Bytes({ 0x47, 0x48, 0x07, 0x03, uint8_t((n + 2) >> 8), uint8_t(n + 2), 0x00, 0x05 }));
    EXPECT_EQ(Bytes(d.begin() + 8, d.end() - 4), Bytes(text, text + n));
    EXPECT_EQ(Bytes(d.end() - 4, d.end()), Hex("FF FF FF FF"));
    p.StreamCount = 40;
    EXPECT_TRUE(EncodeEnMulModifiedProgram(p).empty());
}

TEST(EnMulRecord, PidPassTablesOfTheDevice)
{
    PidPassTable t {};
    ASSERT_TRUE(DecodeEnMulPidPassReply(Hex("47 48 13 02 02 01 00 02 00 1F FF 00 20"), 2, &t));
    ASSERT_EQ(int(t.Count), 2);
    EXPECT_EQ(int(t.Entries[0].OutputMask), 0xFF);
    EXPECT_EQ(int(t.Entries[0].OldPid), 0x100);
    EXPECT_EQ(int(t.Entries[0].NewPid), 0x200);
    EXPECT_EQ(int(t.Entries[1].OldPid), 0x1FFF);
    EXPECT_EQ(int(t.Entries[1].NewPid), 0x20);

    PidPassTable untouched {};
    untouched.Count = 7;
    EXPECT_FALSE(DecodeEnMulPidPassReply(Hex("47 48 13 02 02 01 00 02 00 1F FF 00"), 2, &untouched));
    EXPECT_FALSE(DecodeEnMulPidPassReply(Hex("47 48 13 03 00"), 2, &untouched));
    Bytes tooMany = Hex("47 48 13 02 41");
    tooMany.resize(5 + 65 * 4, 0);
    EXPECT_FALSE(DecodeEnMulPidPassReply(tooMany, 2, &untouched));
    EXPECT_EQ(int(untouched.Count), 7);

    EXPECT_EQ(EncodeEnMulPidPassWrite(2, t), Hex("47 48 12 02 02 01 00 02 00 1F FF 00 20"));
    t.Count = 0;
    EXPECT_EQ(EncodeEnMulPidPassWrite(4, t), Hex("47 48 12 04 00"));
    t.Count = 65;
    EXPECT_TRUE(EncodeEnMulPidPassWrite(4, t).empty());
}

// Every exchange goes to the selected device's port; writes need their echo.
class EnMulExchange : public ::testing::Test {
protected:
    EnMulExchange()
    {
        m_old = SetSelectedDeviceProvider(&m_selected);
        m_selected.Select(13, "127.0.0.1", m_dev.Port());
    }
    ~EnMulExchange() override { SetSelectedDeviceProvider(m_old); }
    SelectedPeer Peer() const { return SelectedPeer("127.0.0.1"); }

    FakeDevice m_dev;
    FixedSelectedDevice m_selected;
    ISelectedDevice* m_old = nullptr;
};

TEST_F(EnMulExchange, ParamsReadTakesOnlyAWholeRecord)
{
    m_dev.OnPrefix(Hex("47 48 04"), devsim::Concat({ Hex("47 48 04"), Params() }));
    EnMulParams p;
    ASSERT_TRUE(EnMulReadParams(Peer(), &p));
    EXPECT_EQ(p.TsId, 0x5678);

    m_dev.ClearRules();
    Bytes shortReply = devsim::Concat({ Hex("47 48 04"), Params() });
    shortReply.pop_back();
    m_dev.OnPrefix(Hex("47 48 04"), shortReply);
    EnMulParams untouched;
    EXPECT_FALSE(EnMulReadParams(Peer(), &untouched));
    EXPECT_EQ(untouched.TsId, 0);
}

TEST_F(EnMulExchange, WritesFailWithoutTheirEcho)
{
    EnMulParams p;
    EXPECT_EQ(EnMulWriteParams(Peer(), p).status, ExchangeStatus::NoReply);
    m_dev.OnPrefix(Hex("47 48 05"), Hex("47 48 05"));
    m_dev.OnPrefix(Hex("47 48 14"), Hex("47 48 99"));
    EXPECT_TRUE(EnMulWriteParams(Peer(), p));
    EXPECT_EQ(EnMulWriteAutoFlags(Peer(), { true, false, true, false }).status, ExchangeStatus::WrongEcho);
    ASSERT_TRUE(m_dev.WaitForCount(3));
    EXPECT_EQ(m_dev.Received()[1].bytes.size(), 255u);
    EXPECT_EQ(devsim::ToHex(m_dev.Received()[2].bytes), devsim::ToHex(Hex("47 48 14 01 00 01 00")));
}

TEST_F(EnMulExchange, PidFilterWriteIsOneKilobyteWithTheBlockAtByteFour)
{
    m_dev.OnPrefix(Hex("47 48 11 01"), Hex("47 48 11 01"));
    ASSERT_TRUE(WritePidFilterBlock(Peer(), Hex("01 00 10 00 01")));
    ASSERT_TRUE(m_dev.WaitForCount(1));
    const Bytes sent = m_dev.Received()[0].bytes;
    ASSERT_EQ(sent.size(), 1024u);
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 9), Hex("47 48 11 01 01 00 10 00 01"));
    EXPECT_EQ(Bytes(sent.begin() + 9, sent.end()), Bytes(1015, 0));
    EXPECT_EQ(WritePidFilterBlock(Peer(), Bytes(1021, 0)).status, ExchangeStatus::NotSent);
}

TEST_F(EnMulExchange, OnlyTheRightAnswerIsTaken)
{
    const Bytes params = devsim::Concat({ Hex("47 48 04"), Params() });
    const Bytes selection = devsim::Concat({ Hex("47 48 01 02 00 01 00 80 02"), Bytes(640, 1) });
    // A program list of none, and the table it lands in not cleared first.
    const auto list = [](auto read) {
        return [read](const ::Peer&, bool* taken) {
            PrgTable table {};
            table.Count = 5;
            const ExchangeResult r = read(&table);
            *taken = table.Count != 5;
            return r;
        };
    };
    const std::vector<badanswers::Exchange> exchanges {
        { "parameters write", false, Hex("47 48 05"), Hex("47 48 05"), 3, params,
          [](const ::Peer&, bool*) { return EnMulWriteParams(SelectedPeer("127.0.0.1"), EnMulParams {}); } },
        { "auto flags read", true, Hex("47 48 15"), Hex("47 48 15 01 00 01 00"), 3, {},
          [](const ::Peer&, bool* taken) {
              EnMulAutoFlags flags { false, true, false, true };
              const ExchangeResult r = EnMulReadAutoFlags(SelectedPeer("127.0.0.1"), &flags);
              *taken = flags[0];
              return r;
          } },
        { "auto flags write", false, Hex("47 48 14"), Hex("47 48 14"), 3, Hex("47 48 15 01 00 01 00"),
          [](const ::Peer&, bool*) { return EnMulWriteAutoFlags(SelectedPeer("127.0.0.1"), { true, false, true, false }); } },
        // The count stands where the request's fourth byte was.
        { "realtime", true, Hex("47 48 10 00"), Hex("47 48 10 03 00 80"), 3, {},
          [](const ::Peer&, bool* taken) {
              EnMulRealtime status { -1, -1 };
              const ExchangeResult r = EnMulReadRealtime(SelectedPeer("127.0.0.1"), &status, 1000);
              *taken = status.Count != -1;
              return r;
          } },
        { "PID filter read", true, Hex("47 48 11 00"), Hex("47 48 11 00 01 00 10 00 01"), 4, {},
          [](const ::Peer&, bool* taken) {
              std::vector<uint8_t> block;
              const ExchangeResult r = ReadPidFilterBlock(SelectedPeer("127.0.0.1"), &block);
              *taken = !block.empty();
              return r;
          } },
        { "PID filter write", false, Hex("47 48 11 01"), Hex("47 48 11 01"), 4, Hex("47 48 11 00 01 00 10 00 01"),
          [](const ::Peer&, bool*) { return WritePidFilterBlock(SelectedPeer("127.0.0.1"), Hex("01 00 10 00 01")); } },
        { "NIT", false, Hex("47 04"), Hex("47 04"), 2, {},
          [](const ::Peer&, bool*) { return SendNitDatagram(SelectedPeer("127.0.0.1"), Bytes(188, 0x47)); } },
        { "input list", true, Hex("47 48 03 02"), Hex("47 48 03 02 00 00 00 00"), 4, {},
          list([](PrgTable* t) { return EnMulReadInputList(SelectedPeer("127.0.0.1"), 2, t, 1000); }) },
        { "output list", true, Hex("47 48 08 02 01"), Hex("47 48 08 02 00 00 00 00"), 4, {},
          list([](PrgTable* t) { return EnMulReadOutputList(SelectedPeer("127.0.0.1"), 2, 1, t, 1000); }) },
        { "selection read", true, Hex("47 48 01 02 00"), selection, 5, {},
          [](const ::Peer&, bool* taken) {
              EnMulSelection read {};
              const ExchangeResult r = EnMulReadSelection(SelectedPeer("127.0.0.1"), &read);
              *taken = read.Length != 0;
              return r;
          } },
        { "selection write", false, Hex("47 48 02 02 00"), Hex("47 48 02 02 00"), 5, selection,
          [](const ::Peer&, bool*) { return EnMulWriteSelection(SelectedPeer("127.0.0.1"), EnMulSelection {}); } },
        { "PID pass read", true, Hex("47 48 13 04"), Hex("47 48 13 04 01 01 00 02 00"), 4, {},
          [](const ::Peer&, bool* taken) {
              PidPassTable table {};
              table.Count = 7;
              const ExchangeResult r = EnMulReadPidPass(SelectedPeer("127.0.0.1"), 4, &table);
              *taken = table.Count != 7;
              return r;
          } },
        { "PID pass write", false, Hex("47 48 12 04"), Hex("47 48 12 04"), 4, Hex("47 48 13 04 00"),
          [](const ::Peer&, bool*) { return EnMulWritePidPass(SelectedPeer("127.0.0.1"), 4, PidPassTable {}); } },
    };
    badanswers::ExpectOnlyTheRightAnswerTaken(m_dev, ::Peer { "127.0.0.1", m_dev.Port() }, exchanges);
}

} // namespace

#include "Partial/HdEncoder/HdEncoderRecord.h"

#include "devsim/FakeDevice.h"
#include "support/BadAnswers.h"
#include "z/devnode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::FakeDevice;
using devsim::Hex;

Bytes Name(const std::string& text, size_t size = kHdNameSize)
{
    Bytes field(text.begin(), text.end());
    field.resize(size, 0);
    return field;
}

// Bytes 20 to 103, the same in both records.
const Bytes kMiddle = Concat({ Hex("01 00 00 00"     // VBR
                                   "10 27 00 00"     // video 10000 kbit/s
                                   "05 00 00 00"     // 384
                                   "00 00 00 00"     // 48 KHz
                                   "01 00 00 00"     // layer2
                                   "02 00 00 00"     // dual channel
                                   "80 7F FE FB"     // brightness 128, contrast 127, saturation 254, hue -5
                                   "01 00 00 00"),   // broadcast
                               Name("ZM"), Name(std::string(21, 'P')),
                               Hex("00 01 01 01 02 01 FF 1F"     // PMT 0x100, video 0x101, audio 0x102, PCR 0x1FFF
                                   "A5 5A") });                  // reserved

const Bytes kHdRecord = Concat({ Hex("04 00 00 00 03 00 00 00 01 00 00 00 02 00 00 00" // HDMI, port HDMI, 720P, NTSC
                                     "C1 C2 02 01"),                                    // reserved, program 258
                                 kMiddle,
                                 Hex("C0 A8 01 0A 88 13 CD AB"  // 192.168.1.10, port 5000, TSID 0xABCD
                                     "01 00 00 00"              // IP out
                                     "01 00 00 00 00 00 00 00 01 00 00 00 00 00 00 00"  // E1 1 and 3
                                     "9F 86 01 00"              // output 99999 kbit/s
                                     "34 12 00 00") });         // ONID 0x1234

const Bytes kD77Record = Concat({ Hex("03 00 00 00 05 00 00 00 00 00 00 00 01 00 00 00" // SDI HD, SDICH1, 1080I, PAL
                                      "D1 D2 D3 D4"),                                   // reserved
                                  kMiddle,
                                  Hex("02 00"             // TSID 2
                                      "20 4E 00 00") });  // output 20000 kbit/s

void ExpectMiddle(const HdEncoderParams& p)
{
    EXPECT_EQ(p.BitrateCtrl, 1u);
    EXPECT_EQ(p.VideoBitRate, 10000u);
    EXPECT_EQ(p.AudioBitRate, 5u);
    EXPECT_EQ(p.AudioSamplingFreq, 0u);
    EXPECT_EQ(p.AudioLayer, 1u);
    EXPECT_EQ(p.AudioESMode, 2u);
    EXPECT_EQ(p.Brightness, 128);
    EXPECT_EQ(p.Contrast, 127);
    EXPECT_EQ(p.Saturation, 254);
    EXPECT_EQ(int8_t(p.Hue), -5);
    EXPECT_EQ(p.Broadcast, 1u);
    EXPECT_EQ(std::memcmp(p.ProviderName, Name("ZM").data(), kHdNameSize), 0);
    EXPECT_EQ(std::memcmp(p.ProgramName, std::string(21, 'P').data(), kHdNameSize), 0);
    EXPECT_EQ(p.PmtPid, 0x100);
    EXPECT_EQ(p.VideoPid, 0x101);
    EXPECT_EQ(p.AudioPid, 0x102);
    EXPECT_EQ(p.PcrPid, 0x1FFF);
    EXPECT_EQ(p.Reserved102[0], 0xA5);
    EXPECT_EQ(p.Reserved102[1], 0x5A);
}

TEST(HdEncoderRecord, DecodesEveryFieldAtItsOffset)
{
    ASSERT_EQ(kHdRecord.size(), 140u);
    HdEncoderParams p {};
    ASSERT_TRUE(DecodeHdEncoderParams(kHdRecord, &p));
    EXPECT_EQ(p.VideoInput, 4u);
    EXPECT_EQ(p.AudioInputPort, 3u);
    EXPECT_EQ(p.Resolution, 1u);
    EXPECT_EQ(p.VideoFieldMode, 2u);
    EXPECT_EQ(p.Reserved16[0], 0xC1);
    EXPECT_EQ(p.Reserved16[1], 0xC2);
    EXPECT_EQ(p.PrgNumber, 258);
    ExpectMiddle(p);
    EXPECT_EQ(p.IpAddress, 0xC0A8010Au);
    EXPECT_EQ(p.Port, 5000);
    EXPECT_EQ(p.TsId, 0xABCD);
    EXPECT_EQ(p.OutEnable, 1u);
    EXPECT_EQ(p.E1Out[0], 1u);
    EXPECT_EQ(p.E1Out[1], 0u);
    EXPECT_EQ(p.E1Out[2], 1u);
    EXPECT_EQ(p.E1Out[3], 0u);
    EXPECT_EQ(p.OutputBitRate, 99999u);
    EXPECT_EQ(p.OrgNetworkId, 0x1234u);
}

TEST(D77Record, DecodesEveryFieldAtItsOffset)
{
    ASSERT_EQ(kD77Record.size(), 110u);
    D77Params p {};
    ASSERT_TRUE(DecodeD77Params(kD77Record, &p));
    EXPECT_EQ(p.VideoInput, 3u);
    EXPECT_EQ(p.AudioInputPort, 5u);
    EXPECT_EQ(p.Resolution, 0u);
    EXPECT_EQ(p.VideoFieldMode, 1u);
    EXPECT_EQ(std::memcmp(p.Reserved16, Hex("D1 D2 D3 D4").data(), 4), 0);
    EXPECT_EQ(p.PrgNumber, 0);
    ExpectMiddle(p);
    EXPECT_EQ(p.TsId, 2);
    EXPECT_EQ(p.OutputBitRate, 20000u);
    EXPECT_EQ(p.IpAddress, 0u);
}

TEST(HdEncoderRecords, EncodeToTheDeviceBytesAndBack)
{
    HdEncoderParams p {};
    p.VideoInput = 5;
    p.Reserved16[0] = 0x11;
    p.Reserved16[3] = 0x44;
    p.PrgNumber = 0xFFFF;
    p.Hue = 0x80;
    p.ProgramName[20] = 'Z';
    p.TsId = 0x0102;
    p.IpAddress = 0x0A000001;
    p.Port = 1234;
    p.E1Out[3] = 1;
    p.OrgNetworkId = 0xFFFFFFFF;
    p.OutputBitRate = 7;
    const Bytes middle = Concat({ Bytes(27, 0), Hex("80"), Bytes(4 + 21 + 20, 0), Hex("5A"), Bytes(10, 0) });
    ASSERT_EQ(middle.size(), 84u);

    const HdEncoderBytes hd = EncodeHdEncoderParams(p);
    EXPECT_EQ(devsim::ToHex(Bytes(hd.begin(), hd.end())),
              devsim::ToHex(Concat({ Hex("05 00 00 00"), Bytes(12, 0), Hex("11 00 FF FF"), middle,
                                     Hex("0A 00 00 01 D2 04 02 01 00 00 00 00"), Bytes(12, 0),
                                     Hex("01 00 00 00 07 00 00 00 FF FF FF FF") })));
    const D77Bytes d77 = EncodeD77Params(p);
    EXPECT_EQ(devsim::ToHex(Bytes(d77.begin(), d77.end())),
              devsim::ToHex(Concat({ Hex("05 00 00 00"), Bytes(12, 0), Hex("11 00 00 44"), middle,
                                     Hex("02 01 07 00 00 00") })));

    HdEncoderParams back {};
    ASSERT_TRUE(DecodeHdEncoderParams(kHdRecord, &back));
    const HdEncoderBytes hdAgain = EncodeHdEncoderParams(back);
    EXPECT_EQ(Bytes(hdAgain.begin(), hdAgain.end()), kHdRecord);
    ASSERT_TRUE(DecodeD77Params(kD77Record, &back));
    const D77Bytes d77Again = EncodeD77Params(back);
    EXPECT_EQ(Bytes(d77Again.begin(), d77Again.end()), kD77Record);
}

TEST(D77Record, IpOutputTravelsAddressFirstOctetFirst)
{
    D77IpOutput out {};
    ASSERT_TRUE(DecodeD77IpOutput(Hex("C0 A8 01 0A 88 13 00 00 00 00 00 00"), &out));
    EXPECT_EQ(out.Address, 0xC0A8010Au);
    EXPECT_EQ(out.Port, 5000u);
    EXPECT_EQ(out.Off, 0u);
    out.Off = 1;
    const D77IpOutputBytes bytes = EncodeD77IpOutput(out);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), Hex("C0 A8 01 0A 88 13 00 00 01 00 00 00"));
}

TEST(HdEncoderRecords, ShortInputIsRefusedAndLeavesTheRecord)
{
    HdEncoderParams p {};
    p.Port = 123;
    EXPECT_FALSE(DecodeHdEncoderParams(std::span<const uint8_t>(kHdRecord.data(), 139), &p));
    EXPECT_FALSE(DecodeD77Params(std::span<const uint8_t>(kD77Record.data(), 109), &p));
    EXPECT_EQ(p.Port, 123);
    D77IpOutput out { 1, 2, 3 };
    EXPECT_FALSE(DecodeD77IpOutput(Hex("C0 A8 01 0A 88 13 00 00 00 00 00"), &out));
    EXPECT_EQ(out, (D77IpOutput { 1, 2, 3 }));
}

TEST(HdEncoderRecords, AudioPortsFollowTheVideoInput)
{
    EXPECT_EQ(HdAudioPortsFor(kHdInputCvbs).size(), 3u);
    EXPECT_EQ(HdAudioPortsFor(kHdInputYPbPr).size(), 3u);
    EXPECT_EQ(HdAudioPortsFor(kHdInputSdiSd).back().Value, 5);
    EXPECT_EQ(HdAudioPortsFor(kHdInputHdmi).back().Value, 3);
    EXPECT_TRUE(HdAudioPortsFor(6).empty());
    EXPECT_TRUE(HdAudioPortsFor(-1).empty());
}

// The side messages at the selected port: only an echoed reply long enough is taken.
class HdSideMessages : public ::testing::Test {
protected:
    HdSideMessages() { m_old = SetSelectedDeviceProvider(&m_selected); }
    ~HdSideMessages() override { SetSelectedDeviceProvider(m_old); }
    FakeDevice m_dev;
    FixedSelectedDevice m_selected { kD77Type, "127.0.0.1", m_dev.Port() };
    ISelectedDevice* m_old = nullptr;
};

TEST_F(HdSideMessages, RepliesMustEchoAndCarryTheValue)
{
    struct Case {
        const char* name;
        Bytes reply;
        bool taken;
    } const cases[] = {
        { "gain", Hex("47 77 03 F5 FF FF FF"), true },
        { "gain one byte short", Hex("47 77 03 F5 FF FF"), false },
        { "gain of another command", Hex("47 77 04 F5 FF FF FF"), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dev.ClearRules();
        m_dev.OnPrefix(Hex("47 77 03"), c.reply);
        int32_t gain = 1;
        EXPECT_EQ(bool(HdReadGain(SelectedPeer("127.0.0.1"), kD77Type, &gain)), c.taken);
        EXPECT_EQ(gain, c.taken ? -11 : 1);
    }

    const std::pair<Bytes, bool> outputs[] = {
        { Hex("47 77 0A 02 C0 A8 01 0A 88 13 00 00 01 00 00 00"), true },
        { Hex("47 77 0A 02 C0 A8 01 0A 88 13 00 00 01 00 00"), false },
        { Hex("47 77 0A 01 C0 A8 01 0A 88 13 00 00 01 00 00 00"), false },  // output 1's
    };
    for (const auto& [reply, taken] : outputs) {
        SCOPED_TRACE(devsim::ToHex(reply));
        m_dev.ClearRules();
        m_dev.OnPrefix(Hex("47 77 0A"), reply);
        D77IpOutput out { 9, 9, 9 };
        EXPECT_EQ(bool(D77ReadIpOutput(SelectedPeer("127.0.0.1"), 2, &out)), taken);
        EXPECT_EQ(out, taken ? (D77IpOutput { 0xC0A8010A, 5000, 1 }) : (D77IpOutput { 9, 9, 9 }));
    }

    m_dev.ClearRules();
    m_dev.OnPrefix(Hex("47 77 08"), Hex("47 77 08 40"));
    uint8_t ttl = 0;
    EXPECT_TRUE(HdReadTtl(SelectedPeer("127.0.0.1"), kD77Type, &ttl));
    EXPECT_EQ(ttl, 64);
    m_dev.OnPrefix(Hex("47 77 05"), Hex("47 77 05"));
    uint8_t byte = 7;
    EXPECT_FALSE(D77ReadByteParam(SelectedPeer("127.0.0.1"), &byte));
    EXPECT_EQ(byte, 7);
}

TEST_F(HdSideMessages, WritesCarryTheirValues)
{
    m_dev.SetFallback([](const devsim::Datagram& d) { return std::vector<devsim::Reply> { devsim::Reply(d.bytes) }; });
    const SelectedPeer peer("127.0.0.1");
    EXPECT_TRUE(HdWriteGain(peer, kHdEncoderType, -11));
    EXPECT_TRUE(HdWriteTtl(peer, kHdEncoderType, 64));
    EXPECT_TRUE(D77WriteByteParam(peer, 1));
    EXPECT_TRUE(D77WriteIpOutput(peer, 2, D77IpOutput { 0xC0A8010A, 5000, 1 }));
    const auto seen = devsim::ReceivedBeforeMarker(m_dev);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].bytes, Hex("47 61 04 F5 FF FF FF"));
    EXPECT_EQ(seen[1].bytes, Hex("47 61 09 40"));
    EXPECT_EQ(seen[2].bytes, Hex("47 77 06 01"));
    EXPECT_EQ(seen[3].bytes, Hex("47 77 0B 02 C0 A8 01 0A 88 13 00 00 01 00 00 00"));
}

TEST_F(HdSideMessages, OnlyTheRightAnswerIsTaken)
{
    const Bytes output = Hex("47 77 0A 02 C0 A8 01 0A 88 13 00 00 01 00 00 00");
    const std::vector<badanswers::Exchange> exchanges {
        { "gain read", true, Hex("47 77 03"), Hex("47 77 03 F5 FF FF FF"), 3, {},
          [](const ::Peer&, bool* taken) {
              int32_t gain = 1;
              const ExchangeResult r = HdReadGain(SelectedPeer("127.0.0.1"), kD77Type, &gain);
              *taken = gain != 1;
              return r;
          } },
        { "gain write", false, Hex("47 77 04"), Hex("47 77 04"), 3, Hex("47 77 03 F5 FF FF FF"),
          [](const ::Peer&, bool*) { return HdWriteGain(SelectedPeer("127.0.0.1"), kD77Type, -11); } },
        { "time-to-live write", false, Hex("47 77 09"), Hex("47 77 09"), 3, Hex("47 77 08 40"),
          [](const ::Peer&, bool*) { return HdWriteTtl(SelectedPeer("127.0.0.1"), kD77Type, 64); } },
        { "byte parameter write", false, Hex("47 77 06"), Hex("47 77 06"), 3, Hex("47 77 05 01"),
          [](const ::Peer&, bool*) { return D77WriteByteParam(SelectedPeer("127.0.0.1"), 1); } },
        { "IP output read", true, Hex("47 77 0A 02"), output, 4, {},
          [](const ::Peer&, bool* taken) {
              D77IpOutput out { 9, 9, 9 };
              const ExchangeResult r = D77ReadIpOutput(SelectedPeer("127.0.0.1"), 2, &out);
              *taken = !(out == D77IpOutput { 9, 9, 9 });
              return r;
          } },
        { "IP output write", false, Hex("47 77 0B 02"), Hex("47 77 0B 02"), 4, output,
          [](const ::Peer&, bool*) { return D77WriteIpOutput(SelectedPeer("127.0.0.1"), 2, D77IpOutput {}); } },
    };
    badanswers::ExpectOnlyTheRightAnswerTaken(m_dev, ::Peer { "127.0.0.1", m_dev.Port() }, exchanges);
}

} // namespace

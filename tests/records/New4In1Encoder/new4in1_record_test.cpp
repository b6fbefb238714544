/*
 * Checks that the 4-in-1 encoder's records decode, encode back and pass over the wire, first on
 * plain byte arrays and then against a simulated device. The expected bytes come from Channel,
 * Common and Block, and a round trip has to give the same bytes again, reserved ones included.
 * Refusals are tested by putting marker values into a record beforehand and finding them there
 * afterwards. The exchange test installs a device provider before its writes and puts the earlier
 * one back as its last step.
 */
#include "Partial/New4In1Encoder/New4In1Record.h"

#include "records/New4In1Encoder/New4In1TestBytes.h"
#include "z/devnode.h"

#include <QString>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace new4in1test;

// Taking the array by reference keeps its length in the type instead of letting it decay to a
// pointer.
std::string Text(const uint8_t (&field)[kNew4In1NameSize])
{
    return New4In1NameText(field).toStdString();
}

TEST(New4In1Record, ChannelDecodesEveryFieldAtItsOffset)
{
    const Bytes bytes = Channel();
    ASSERT_EQ(bytes.size(), 100u);
    New4In1ChRecord ch {};
    ASSERT_TRUE(DecodeNew4In1ChRecord(bytes, &ch));
    // Numbers are stored low byte first: A0 0F 00 00 is 0x0FA0, so 4000, and 44 AC 00 00 is
    // 0xAC44, so 44100.
    EXPECT_EQ(ch.SystemBitRate, 4000u);
    EXPECT_EQ(ch.VideoPid, 0x100u);
    EXPECT_EQ(ch.AudioPid, 0x101u);
    EXPECT_EQ(ch.PmtPid, 0x20u);
    EXPECT_EQ(ch.PcrPid, 0x1FFFu);
    EXPECT_EQ(ch.AudioBitRate, 192u);
    EXPECT_EQ(ch.AudioSamplingFreq, 44100u);
    EXPECT_EQ(ch.VideoFieldMode, 2u);
    EXPECT_EQ(ch.Broadcast, 1u);
    EXPECT_EQ(ch.Resolution, 6u);
    EXPECT_EQ(ch.AudioLayer, 2u);
    EXPECT_EQ(ch.AudioEsMode, 3u);
    EXPECT_EQ(ch.Muxer, 1u);
    EXPECT_EQ(ch.Vbr, 1);
    EXPECT_EQ(ch.Brightness, 0x80);
    EXPECT_EQ(ch.Contrast, 0xC8);
    EXPECT_EQ(ch.Saturation, 0x10);
    EXPECT_EQ(ch.Hue, 0x85);
    EXPECT_EQ(Text(ch.ProviderName), "Kvetra Networks");
    EXPECT_EQ(Text(ch.ProgramName), "News");
    EXPECT_EQ(ch.AudioGain, 0xF5);

    // Comparing all 100 bytes also covers the zero padding behind both names, which the text
    // comparisons above cannot see.
    const New4In1ChBytes again = EncodeNew4In1ChRecord(ch);
    EXPECT_EQ(Bytes(again.begin(), again.end()), bytes);
}

TEST(New4In1Record, BlockDecodesChannelsThenCommonPartAndEncodesBack)
{
    const Bytes bytes = Block();
    ASSERT_EQ(bytes.size(), 420u);
    New4In1Params p {};
    ASSERT_TRUE(DecodeNew4In1Params(bytes, &p));
    // The four channels differ from one another, so a record read from the wrong 100-byte slot
    // shows up here.
    EXPECT_EQ(p.Ch[0].Hue, 0x85);
    EXPECT_EQ(p.Ch[1].Hue, 0x05);
    EXPECT_EQ(p.Ch[2].SystemBitRate, 0u);
    EXPECT_EQ(p.Ch[3].AudioGain, 0x0B);
    EXPECT_EQ(p.Ch[3].PcrPid, 0x1FFFu);
    EXPECT_EQ(p.OutIp, 0xC0A8010Au);  // 192.168.1.10, first octet first on the wire
    EXPECT_EQ(p.OutPort, 1234u);
    EXPECT_EQ(p.SystemCountRate, 19393u);
    EXPECT_EQ(p.OrgNetworkId, 0x1234);
    EXPECT_EQ(p.TransStreamId, 0xABCD);
    EXPECT_EQ(p.OutEnable, 1);
    EXPECT_EQ(p.SdtInsert, 0);
    // Nonzero values here make the round trip below prove that the reserved bytes at 418 and 419
    // are carried along.
    EXPECT_EQ(p.Reserved418[0], 0x5A);
    EXPECT_EQ(p.Reserved418[1], 0xC3);

    const New4In1Bytes again = EncodeNew4In1Params(p);
    EXPECT_EQ(Bytes(again.begin(), again.end()), bytes);
}

TEST(New4In1Record, OneByteShortIsRefusedAndLeavesTheRecord)
{
    New4In1Params p {};
    p.OutPort = 77;
    const Bytes block = Block();
    // 419 bytes still hold all four channels in full. A decoder that filled the record as it went
    // would have put 4000 into Ch[0] before noticing the missing byte.
    EXPECT_FALSE(DecodeNew4In1Params(std::span<const uint8_t>(block).first(419), &p));
    EXPECT_EQ(p.OutPort, 77u);
    EXPECT_EQ(p.Ch[0].SystemBitRate, 0u);

    New4In1ChRecord ch {};
    ch.Hue = 9;
    const Bytes channel = Channel();
    EXPECT_FALSE(DecodeNew4In1ChRecord(std::span<const uint8_t>(channel).first(99), &ch));
    EXPECT_EQ(ch.Hue, 9);
}

TEST(New4In1Record, HueTravelsAsSignAndMagnitude)
{
    const struct {
        uint8_t byte;
        int position;
    } both[] = { { 0x00, 0 }, { 0x05, 5 }, { 0x7F, 127 }, { 0x81, -1 }, { 0x85, -5 }, { 0xFF, -127 } };
    // Bit 7 is the sign and the low seven bits are the magnitude: 0x85 is a set sign and 5, so -5,
    // where two's complement would read -123.
    for (const auto& c : both) {
        EXPECT_EQ(EncoderHueOf(c.byte), c.position) << int(c.byte);
        EXPECT_EQ(EncoderHueByte(c.position), c.byte) << c.position;
    }
    // 0x80 is "minus zero" by its bits and comes out as 128, beyond the slider's end.
    EXPECT_EQ(EncoderHueOf(0x80), 128);
    // The slider stops at -127 because -128 has no byte of its own.
    EXPECT_EQ(kNew4In1HueMin, -127);
    EXPECT_EQ(EncoderHueOf(EncoderHueByte(kNew4In1HueMin)), kNew4In1HueMin);
}

TEST(New4In1Record, NamesAreReadUpToTheirFirstZeroAndWrittenOnlyWhenTheyFit)
{
    uint8_t field[kNew4In1NameSize];
    std::memset(field, 'A', sizeof field);
    // 21 bytes and no terminator: all of them.
    EXPECT_EQ(Text(field), std::string(21, 'A'));

    // A text of exactly 21 bytes takes the whole field and leaves no terminator, which the reading
    // side accepts.
    EXPECT_EQ(StoreNew4In1Name(field, QStringLiteral("Twenty-one characters")), New4In1NameFit::Fits);
    const std::string full = "Twenty-one characters";
    EXPECT_EQ(Bytes(field, field + 21), Bytes(full.begin(), full.end()));

    const Bytes before(field, field + 21);
    EXPECT_EQ(StoreNew4In1Name(field, QStringLiteral("Twenty-two characters!")), New4In1NameFit::TooLong);
    // The explicit length of 3 keeps the zero inside the string. Stored as it is, the name would
    // read back as just "a", so it is refused.
    EXPECT_EQ(StoreNew4In1Name(field, QString::fromUtf8("a\0b", 3)), New4In1NameFit::NotRepresentable);
    EXPECT_EQ(Bytes(field, field + 21), before);

    // An empty name is valid and clears all 21 bytes, not just the first.
    EXPECT_EQ(StoreNew4In1Name(field, QString()), New4In1NameFit::Fits);
    EXPECT_EQ(Bytes(field, field + 21), Bytes(21, 0));

    // Bytes that are no UTF-8 (an older code page) go back as they came when unchanged,
    // and a typed text is written in the same encoding.
    uint8_t latin[kNew4In1NameSize] = { 'C', 0xE9, 'l', 'i', 'n', 'e' };
    const QString shown = New4In1NameText(latin);
    EXPECT_EQ(shown, QString::fromLatin1("C\xE9line"));
    EXPECT_EQ(StoreNew4In1Name(latin, shown), New4In1NameFit::Fits);
    EXPECT_EQ(latin[1], 0xE9);
    EXPECT_EQ(StoreNew4In1Name(latin, QString::fromLatin1("R\xE9mi")), New4In1NameFit::Fits);
    // The fifth byte shows that the rest is cleared: without that zero, the last two letters of
    // the longer former name would still follow.
    EXPECT_EQ(Bytes(latin, latin + 5), (Bytes { 'R', 0xE9, 'm', 'i', 0 }));
    // 0xE9 followed by 'm' is still no UTF-8, so the field stays with its one-byte encoding, which
    // has no byte for this character.
    EXPECT_EQ(StoreNew4In1Name(latin, QStringLiteral("\u4E2D")), New4In1NameFit::NotRepresentable);
}

TEST(New4In1Record, MonitorReplyNeedsEchoCountAndRate)
{
    // The count is byte 3 and the packet rate the two bytes after it, high byte first, unlike the
    // numbers in the block: 27 10 is 10000. A transport packet of 188 bytes has 1504 bits, which
    // makes 15040 kbit/s; 65535 packets make 98564.64, cut to 98564.
    const struct {
        const char* reply;
        bool ok;
        int count;
        int rate;
    } cases[] = {
        { "47 57 10 05 27 10", true, 5, 15040 },     // 10000 packets/s
        { "47 57 10 00 FF FF 99", true, 0, 98564 },  // 65535 packets/s, extra byte ignored
        { "47 57 10 05", false, 0, 0 },              // no rate
        { "47 57 10 05 27", false, 0, 0 },
        { "47 57 11 05 27 10", false, 0, 0 },        // another command
        { "47 66 10 05 27 10", false, 0, 0 },        // another type
        { "", false, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        New4In1Monitor m { 7, 7 };
        EXPECT_EQ(DecodeNew4In1Monitor(Hex(c.reply), &m), c.ok);
        EXPECT_EQ(m.ProgramCount, c.ok ? c.count : 7);
        EXPECT_EQ(m.RateKbps, c.ok ? c.rate : 7);
    }
}

// The block, the Set and the monitor against an encoder that answers another command (the
// last command byte changed), the read form for the Set, or too little: each a failure, and
// nothing of the answer is taken.
TEST(New4In1Record, ExchangesTakeOnlyTheirOwnAnswer)
{
    devsim::FakeDevice dev;
    FixedSelectedDevice selected(uint8_t(kNew4In1Type), dev.Ip(), dev.Port());
    // The provider is set by pointer to a local object, so the earlier one is kept in old for the
    // end of the test.
    ISelectedDevice* old = SetSelectedDeviceProvider(&selected);
    const Peer peer { dev.Ip(), dev.Port() };
    const Bytes block = Block();
    // Clearing first leaves the device with one rule per step, so an earlier good answer cannot
    // serve a later case.
    const auto answer = [&dev](const Bytes& request, const Bytes& reply) {
        dev.ClearRules();
        dev.OnPrefix(request, reply);
    };

    answer(Hex("47 57 03"), Concat({ Hex("47 57 03"), block }));
    New4In1Params params {};
    ASSERT_TRUE(New4In1ReadParams(peer, &params));
    // The good read is kept as the payload for the writes below.
    const New4In1Params read = params;
    for (const Bytes& reply : { Concat({ Hex("47 57 04"), block }), Concat({ Hex("47 57 02"), block }),
                                Concat({ Hex("47 57 03"), Bytes(block.begin(), block.end() - 1) }) }) {
        answer(Hex("47 57 03"), reply);
        New4In1Params kept {};
        EXPECT_FALSE(New4In1ReadParams(peer, &kept)) << devsim::ToHex(Bytes(reply.begin(), reply.begin() + 3));
        // Comparing the encoded forms checks the whole 420-byte record at once.
        EXPECT_EQ(EncodeNew4In1Params(kept), EncodeNew4In1Params(New4In1Params {}));
    }

    // For a Set the bare three-byte echo is enough to succeed.
    answer(Hex("47 57 04"), Hex("47 57 04"));
    EXPECT_TRUE(New4In1WriteParams(SelectedPeer(dev.Ip()), read));
    for (const Bytes& reply : { Concat({ Hex("47 57 03"), block }), Hex("47 57 05"), Hex("47 57") }) {
        answer(Hex("47 57 04"), reply);
        EXPECT_FALSE(New4In1WriteParams(SelectedPeer(dev.Ip()), read)) << devsim::ToHex(reply);
    }

    for (const Bytes& reply : { Hex("47 57 11 05 27 10"), Hex("47 57 10 05 27") }) {
        answer(Hex("47 57 10"), reply);
        New4In1Monitor m { 7, 7 };
        EXPECT_FALSE(New4In1ReadMonitor(peer, &m)) << devsim::ToHex(reply);
        EXPECT_EQ(m.ProgramCount, 7);
        EXPECT_EQ(m.RateKbps, 7);
    }
    answer(Hex("47 57 10"), Hex("47 57 10 05 27 10"));
    New4In1Monitor m { 7, 7 };
    EXPECT_TRUE(New4In1ReadMonitor(peer, &m));
    EXPECT_EQ(m.ProgramCount, 5);
    SetSelectedDeviceProvider(old);
}

} // namespace

/*
 * Checks the D71 channel, block and monitor decoders on hand-written bytes, then runs the D71 and
 * D73 exchanges against a fake device. The channel and block tests decode and encode back, so a
 * field moved on one side alone shows as a byte difference. Refusals are checked by presetting the
 * output and expecting the preset to survive. The last two tests hold a SelectedFakeDevice, whose
 * port serves the calls that take a plain Peer, while calls that take SelectedPeer name only the
 * address.
 */
#include "Partial/D71/D71Record.h"

#include "support/BadAnswers.h"
#include "records/D66/H264RecordChecks.h"
#include "records/D71/D71TestBytes.h"

#include <gtest/gtest.h>

namespace {

using namespace h264test;

// Port, network and stream numbers travel low byte first: 50 C3 is 0xC350, or 50000. The address
// is the exception, with C0 A8 01 0B read high byte first as 0xC0A8010B. The spare bytes are
// non-zero so that an encoder dropping them fails the comparison.
TEST(D71Record, ChannelDecodesEveryFieldAtItsOffsetAndEncodesBack)
{
    const Bytes bytes = D71Channel();
    ASSERT_EQ(bytes.size(), 112u);
    D71ChRecord ch {};
    ASSERT_TRUE(DecodeD71ChRecord(bytes, &ch));
    ExpectSharedChannelFields(ch);
    EXPECT_EQ(ch.Spare16[0], 0xA5);
    EXPECT_EQ(ch.Spare16[3], 0x69);
    EXPECT_EQ(ch.OrgNetworkId, 0x1234);
    EXPECT_EQ(ch.TransStreamId, 0xABCD);
    EXPECT_EQ(ch.OutPort, 50000);
    EXPECT_EQ(ch.OutIp, 0xC0A8010Bu);
    EXPECT_EQ(ch.IpOutFlag, 1u);

    ExpectEncodedBack(EncodeD71ChRecord(ch), bytes);
}

// Channels lie back to back, 4 x 112 = 448 bytes, so Ch[1] starts at byte 112 and Ch[3] at 336.
// The differing channels expose a wrong stride, and flag 2 shows that the flag is kept as a
// number, not reduced to 0 or 1.
TEST(D71Record, BlockIsFourChannelsAndOneByteShortIsRefused)
{
    const Bytes bytes = D71Block();
    ASSERT_EQ(bytes.size(), 448u);
    D71Params p {};
    ASSERT_TRUE(DecodeD71Params(bytes, &p));
    EXPECT_EQ(p.Ch[1].Hue, 0x80);
    EXPECT_EQ(p.Ch[1].IpOutFlag, 0u);
    EXPECT_EQ(p.Ch[2].OutPort, 0);
    EXPECT_EQ(p.Ch[3].IpOutFlag, 2u);
    ExpectEncodedBack(EncodeD71Params(p), bytes);

    // The presets 9 and 8 prove that a refused decode writes nothing, so a caller keeps its
    // earlier record.
    D71Params kept {};
    kept.Ch[0].OutPort = 9;
    EXPECT_FALSE(DecodeD71Params(std::span(bytes).first(447), &kept));
    EXPECT_EQ(kept.Ch[0].OutPort, 9);
    D71ChRecord ch {};
    ch.OutPort = 8;
    EXPECT_FALSE(DecodeD71ChRecord(std::span(bytes).first(111), &ch));
    EXPECT_EQ(ch.OutPort, 8);
}

// The reply is 3 echo bytes plus five 4-byte rates, 23 in all, low byte first: DC 05 00 00 is
// 0x05DC = 1500.
TEST(D71Record, MonitorReplyCarriesFiveRatesBehindTheEcho)
{
    D71Rates rates {};
    const Bytes reply = Hex("47 71 03  DC 05 00 00  01 00 00 00  02 00 00 00  03 00 00 00  10 27 00 00");
    ASSERT_TRUE(DecodeD71Monitor(reply, kD71Type, &rates));
    EXPECT_EQ(rates, (D71Rates { 1500, 1, 2, 3, 10000 }));

    // Each case breaks one condition. The first keeps the right echo but has 22 bytes; the other
    // two have all 23 and can only be refused for their type or command byte.
    const struct {
        const char* name;
        Bytes reply;
    } refused[] = {
        { "one byte short", Bytes(reply.begin(), reply.end() - 1) },
        { "the twin's reply", Concat({ Hex("47 73 03"), Bytes(20, 1) }) },
        { "another command", Concat({ Hex("47 71 01"), Bytes(20, 1) }) },
    };
    for (const auto& c : refused) {
        D71Rates kept { 7, 7, 7, 7, 7 };
        EXPECT_FALSE(DecodeD71Monitor(c.reply, kD71Type, &kept)) << c.name;
        EXPECT_EQ(kept, (D71Rates { 7, 7, 7, 7, 7 })) << c.name;
    }
}

// Side values are taken only from a reply that echoes the request and carries the value.
TEST(D71Record, SideValueReadsTakeOnlyAnEchoingReplyWithTheWholeValue)
{
    SelectedFakeDevice selected(kD71Type);
    devsim::FakeDevice& dev = selected.dev;
    const Peer peer { "127.0.0.1", dev.Port() };
    const struct {
        const char* name;
        const char* prefix;
        const char* reply;
        int which;  // 0 channel gain, 1 ASI byte, 2 device gain
        bool read;
        int32_t value;
    } cases[] = {
        { "channel gain", "47 71 08 02", "47 71 08 02 FB FF FF FF", 0, true, -5 },
        { "channel gain of another channel", "47 71 08 02", "47 71 08 03 FB FF FF FF", 0, false, 0 },
        { "channel gain cut short", "47 71 08 02", "47 71 08 02 FB", 0, false, 0 },
        { "ASI number", "47 73 04", "47 73 04 03", 1, true, 3 },
        { "ASI number missing", "47 73 04", "47 73 04", 1, false, 0 },
        { "ASI reply of another command", "47 73 04", "47 73 06 03", 1, false, 0 },
        { "device gain", "47 73 08", "47 73 08 0B 00 00 00", 2, true, 11 },
        { "device gain of 5 bytes", "47 73 08", "47 73 08 0B 00", 2, false, 0 },
    };
    // Several cases share a prefix, so the rules are cleared to leave just the answer of this
    // case. A gain needs four value bytes after its echo, and the channel gain echo includes the
    // channel number, which is why an answer for channel 3 is refused when 2 was asked.
    for (const auto& c : cases) {
        dev.ClearRules();
        dev.OnPrefix(Hex(c.prefix), Hex(c.reply));
        // 77 matches no expected value, so a failed read that still wrote something is caught.
        int32_t value = 77;
        ExchangeResult r;
        if (c.which == 0)
            r = D71ReadChannelGain(SelectedPeer("127.0.0.1"), 2, &value);
        else if (c.which == 1)
            r = D73ReadByte(peer, kD73CmdGetAsi, &value);
        else
            r = D73ReadGain(peer, &value);
        EXPECT_EQ(bool(r), c.read) << c.name;
        EXPECT_EQ(value, c.read ? c.value : 77) << c.name;
    }
}

// Each write row also carries a reply with another command byte, such as 47 71 01 for the write 47
// 71 02, which must not pass as its acknowledgement.
TEST(D71Record, OnlyTheRightAnswerIsTaken)
{
    SelectedFakeDevice selected(kD71Type);
    const Bytes rates = Hex("DC 05 00 00  01 00 00 00  02 00 00 00  03 00 00 00  10 27 00 00");
    const std::vector<badanswers::Exchange> exchanges {
        { "parameters write", false, Hex("47 71 02"), Hex("47 71 02"), 3, Concat({ Hex("47 71 01"), Bytes(448, 0) }),
          [](const Peer&, bool*) { return D71WriteParams(SelectedPeer("127.0.0.1"), kD71Type, D71Params {}); } },
        { "channel gain write", false, Hex("47 71 09 02"), Hex("47 71 09 02"), 4, Hex("47 71 08 02 FB FF FF FF"),
          [](const Peer&, bool*) { return D71WriteChannelGain(SelectedPeer("127.0.0.1"), 2, -5); } },
        { "ASI number write", false, Hex("47 73 05"), Hex("47 73 05"), 3, Hex("47 73 04 03"),
          [](const Peer& p, bool*) { return D73WriteByte(p, kD73CmdSetAsi, 3); } },
        { "device gain write", false, Hex("47 73 09"), Hex("47 73 09"), 3, Hex("47 73 08 0B 00 00 00"),
          [](const Peer& p, bool*) { return D73WriteGain(p, 11); } },
        { "monitor", true, Hex("47 71 03"), Concat({ Hex("47 71 03"), rates }), 3, {},
          [](const Peer& p, bool* taken) {
              // The result alone could hide a record filled from a refused reply, so the lambda
              // reports separately whether the sevens changed.
              D71Rates read { 7, 7, 7, 7, 7 };
              const ExchangeResult r = D71ReadMonitor(p, kD71Type, &read);
              *taken = read != D71Rates { 7, 7, 7, 7, 7 };
              return r;
          } },
    };
    badanswers::ExpectOnlyTheRightAnswerTaken(selected.dev, Peer { "127.0.0.1", selected.dev.Port() }, exchanges);
}

} // namespace

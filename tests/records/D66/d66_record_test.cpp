/*
 * Compares decoded channel, block and monitor bytes with known values, and encodes channel and
 * block back to the same bytes. The exchange tests then run reads and writes against a fake device
 * that answers with right and wrong replies. Most refusal checks work by a mark: a field is set
 * beforehand to a value the reply does not carry, so a changed mark shows that a refused answer
 * was taken. SelectedFakeDevice has to live for as long as the SelectedPeer calls that depend on
 * its selection.
 */
#include "Partial/D66/D66Record.h"

#include "support/BadAnswers.h"
#include "records/D66/H264RecordChecks.h"

#include <gtest/gtest.h>

namespace {

using namespace h264test;

TEST(D66Record, ChannelDecodesEveryFieldAtItsOffsetAndEncodesBack)
{
    const Bytes bytes = D66Channel();
    // 16 bytes of Head(), 4 with the program number, 78 of Body() and 6 behind it make 104.
    ASSERT_EQ(bytes.size(), 104u);
    D66ChRecord ch {};
    ASSERT_TRUE(DecodeD66ChRecord(bytes, &ch));
    ExpectSharedChannelFields(ch);
    EXPECT_EQ(ch.Reserved16[0], 0xA5);
    EXPECT_EQ(ch.Reserved16[1], 0x5A);
    EXPECT_EQ(ch.ProgramNumber, 1001);
    EXPECT_EQ(ch.Reserved98[0], 0xC3);
    EXPECT_EQ(ch.Reserved98[1], 0x3C);
    EXPECT_EQ(ch.MuxFlag, 1u);

    ExpectEncodedBack(EncodeD66ChRecord(ch), bytes);
}

TEST(D66Record, BlockDecodesChannelsThenCommonPartAndEncodesBack)
{
    const Bytes bytes = D66Block();
    ASSERT_EQ(bytes.size(), 435u);
    D66Params p {};
    ASSERT_TRUE(DecodeD66Params(bytes, &p));
    // Three channels differ on purpose, so a wrong stride between the 104-byte records shows up
    // here. The 19-byte common part starts at 4 * 104 = 416.
    EXPECT_EQ(p.Ch[1].Hue, 0x80);
    EXPECT_EQ(p.Ch[2].ProgramNumber, 0);
    EXPECT_EQ(p.Ch[3].ProgramNumber, 1001);
    EXPECT_EQ(p.OutputBitRate, 19393u);
    EXPECT_EQ(p.IpOutDisabled, 0u);
    // The address keeps the order C0 A8 01 0A, first byte highest, while the port beside it is
    // little-endian: 50 C3 is 0xC350 = 50000.
    EXPECT_EQ(p.OutIp, 0xC0A8010Au);
    EXPECT_EQ(p.OutPort, 50000);
    EXPECT_EQ(p.OrgNetworkId, 0x1234);
    EXPECT_EQ(p.TransStreamId, 0xABCD);
    EXPECT_EQ(p.SdtDisabled, 1);

    ExpectEncodedBack(EncodeD66Params(p), bytes);
}

TEST(D66Record, OneByteShortIsRefusedAndLeavesTheRecord)
{
    D66ChRecord ch {};
    // 7 is not the 1001 in the bytes, so a decoder that wrote before it checked the length would
    // be caught.
    ch.ProgramNumber = 7;
    const Bytes channel = D66Channel();
    EXPECT_FALSE(DecodeD66ChRecord(std::span(channel).first(103), &ch));
    EXPECT_EQ(ch.ProgramNumber, 7);

    D66Params p {};
    p.OutPort = 9;
    const Bytes block = D66Block();
    EXPECT_FALSE(DecodeD66Params(std::span(block).first(434), &p));
    EXPECT_EQ(p.OutPort, 9);
}

TEST(D66Record, MonitorReplyGivesCountAndRateOnlyWhenItCarriesBoth)
{
    // Behind the three echo bytes come the count and a rate word, high byte first. 01 00 is 256
    // packets of 188 bytes: 256 * 188 * 8 / 1000 = 385.024, given as 385.
    const struct {
        const char* reply;
        bool decoded;
        int count;
        int rate;
    } cases[] = {
        { "47 66 03 02 00 7D", true, 2, 188 },   // 125 packets/s
        { "47 66 03 05 01 00 FF", true, 5, 385 },
        { "47 66 03 05 01", false, 0, 0 },       // the low byte of the rate missing
        { "47 66 03 03", false, 0, 0 },
        { "47 66 03", false, 0, 0 },             // nothing behind the echo
        { "47 87 03 02 00 7D", false, 0, 0 },    // the twin's reply
        { "47 66 04 02 00 7D", false, 0, 0 },
    };
    for (const auto& c : cases) {
        D66Monitor m { -1, -1 };
        const Bytes reply = Hex(c.reply);
        EXPECT_EQ(DecodeD66Monitor(reply, kD66Type, &m), c.decoded) << c.reply;
        EXPECT_EQ(m.ProgramCount, c.decoded ? c.count : -1) << c.reply;
        EXPECT_EQ(m.RateKbps, c.decoded ? c.rate : -1) << c.reply;
    }
}

TEST(D66Record, OnlyTheRightAnswerIsTaken)
{
    SelectedFakeDevice selected(kD66Type);
    const Bytes block = D66Block();
    const std::vector<badanswers::Exchange> exchanges {
        { "parameters read", true, Hex("47 66 01"), Concat({ Hex("47 66 01"), block }), 3, {},
          [](const Peer&, bool* taken) {
              D66Params params {};
              // The mark for `taken`: the block carries port 50000, so a port other than 9 means
              // the reply was decoded.
              params.OutPort = 9;
              const ExchangeResult r = D66ReadParams(SelectedPeer("127.0.0.1"), kD66Type, &params);
              *taken = params.OutPort != 9;
              return r;
          } },
        { "parameters write", false, Hex("47 66 02"), Hex("47 66 02"), 3, Concat({ Hex("47 66 01"), block }),
          [](const Peer&, bool*) { return D66WriteParams(SelectedPeer("127.0.0.1"), kD66Type, D66Params {}); } },
        { "time-to-live read", true, Hex("47 66 08"), Hex("47 66 08 40"), 3, {},
          [](const Peer&, bool* taken) {
              uint8_t ttl = 7;
              const ExchangeResult r = D66ReadTtl(SelectedPeer("127.0.0.1"), kD66Type, &ttl);
              *taken = ttl != 7;
              return r;
          } },
        { "time-to-live write", false, Hex("47 66 09"), Hex("47 66 09"), 3, Hex("47 66 08 40"),
          [](const Peer&, bool*) { return D66WriteTtl(SelectedPeer("127.0.0.1"), kD66Type, 0x40); } },
        { "monitor", true, Hex("47 66 03"), Hex("47 66 03 02 00 7D"), 3, {},
          [](const Peer& p, bool* taken) {
              D66Monitor m { -1, -1 };
              const ExchangeResult r = D66ReadMonitor(p, kD66Type, &m);
              *taken = m.ProgramCount != -1;
              return r;
          } },
    };
    badanswers::ExpectOnlyTheRightAnswerTaken(selected.dev, Peer { "127.0.0.1", selected.dev.Port() }, exchanges);
}

// The side value exchanges take only a reply that echoes the request.
TEST(D66Record, TimeToLiveTakesOnlyAnEchoingReply)
{
    SelectedFakeDevice selected(kD66Type);
    devsim::FakeDevice& dev = selected.dev;
    const struct {
        const char* reply;
        bool read;
    } cases[] = { { "47 66 08 40", true }, { "47 66 09 40", false }, { "47 66 08", false }, { "", false } };
    for (const auto& c : cases) {
        dev.ClearRules();
        // An empty reply sets no rule at all, so this case runs with no answer scripted for the
        // request.
        if (*c.reply)
            dev.OnPrefix(Hex("47 66 08"), Hex(c.reply));
        uint8_t ttl = 7;
        const ExchangeResult r = D66ReadTtl(SelectedPeer("127.0.0.1"), kD66Type, &ttl);
        EXPECT_EQ(bool(r), c.read) << c.reply;
        // A refused reply must leave the caller's 7 in place.
        EXPECT_EQ(ttl, c.read ? 0x40 : 7) << c.reply;
    }
}

} // namespace

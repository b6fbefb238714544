/*
 * Runs the device information queries and the variant probe against a fake device that answers
 * with chosen bytes. The queries send 47 0F and expect it repeated before a 24-byte answer; the
 * cases vary length, echo, sender and silence, and check what is left in the out parameters. The
 * probe cases check how a stored type is kept or changed by the answer. The expected values are
 * written out in tables, so a change of a rule shows up as a change of a row.
 */
#include "devsim/FakeDevice.h"
#include "support/DeviceMarker.h"
#include "z/devinfo.h"

#include <gtest/gtest.h>

#include <optional>

using namespace devsim;

namespace {

// 47 0F then an answer whose type field (bytes 4-5) is 70 00 and board word 66 00.
const Bytes kAnswer = Hex("01 02 03 04 70 00 66 00 05 00 00 00 AA AA AA AA AA AA AA AA AA AA AA AA");

// The two echo bytes shift the answer, so byte n of the answer is byte n + 2 of the datagram.
Bytes Answered(const Bytes& answer)
{
    return Concat({ Hex("47 0F"), answer });
}

} // namespace

TEST(DevInfoAnswer, FieldsAreLittleEndian)
{
    DevInfoAnswer a;
    // Bytes 4-5 are 86 01 and give 0x0186, bytes 6-7 are 66 12 and give 0x1266, and 04 03 02 01
    // from byte 8 gives 0x01020304.
    const Bytes raw = Hex("00 00 00 00 86 01 66 12 04 03 02 01");
    std::copy(raw.begin(), raw.end(), a.raw);
    EXPECT_EQ(a.Type(), 0x0186);
    EXPECT_EQ(a.SubType(), 0x1266);
    EXPECT_EQ(a.PrgListFormat(), 0x01020304u);
}

TEST(DevInfoQuery, Replies)
{
    using S = ExchangeStatus;
    struct Case {
        const char* name;
        Bytes reply;
        // The count is the length of the whole datagram, echo included, on failure as well: 2 + 24
        // = 26 for a full answer, 2 + 23 = 25 for one cut by a byte.
        ExchangeResult info;  // QueryDevInfo's result
        Bytes answer;         // what QueryDevInfo leaves in out
        bool typed;           // QueryDevTypeOf's result
        uint16_t type;        // and its type out
    };
    const Bytes zero(24, 0);
    const Case cases[] = {
        { "full answer", Answered(kAnswer), { S::Sent, 26 }, kAnswer, true, 0x70 },
        { "longer reply", Concat({ Answered(kAnswer), Hex("FF FF") }), { S::Sent, 28 }, kAnswer, true, 0x70 },
        { "other command echoed", Concat({ Hex("47 0E"), kAnswer }), { S::WrongEcho, 26 }, zero, false, 0xFFFF },
        // The answer is taken whole or not at all; the type alone needs only its own bytes.
        { "answer cut short", Answered(Bytes(kAnswer.begin(), kAnswer.begin() + 23)), { S::ShortReply, 25 }, zero,
          true, 0x70 },
        { "cut before the type", Answered(Bytes(kAnswer.begin(), kAnswer.begin() + 5)), { S::ShortReply, 7 }, zero,
          false, 0xFFFF },
        { "echo only", Hex("47 0F"), { S::ShortReply, 2 }, zero, false, 0xFFFF },
    };
    FakeDevice dev;
    const Peer device { dev.Ip(), dev.Port() };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dev.ClearRules();
        dev.OnPrefix(Hex("47 0F"), c.reply);
        DevInfoAnswer a;
        // Filled with a value no answer holds, so a failed query has to be seen clearing it to
        // zero.
        std::fill(std::begin(a.raw), std::end(a.raw), 0xEE);
        EXPECT_EQ(QueryDevInfo(device, a), c.info);
        EXPECT_EQ(Bytes(std::begin(a.raw), std::end(a.raw)), c.answer);
        // The next two helpers need the whole answer and give 0 without it. QueryDevTypeOf differs
        // twice: it accepts the 25-byte reply, and it marks failure with 0xFFFF.
        const bool whole = c.answer != zero;
        EXPECT_EQ(QueryDevType(device), whole ? 0x70 : 0);
        EXPECT_EQ(QueryDevInfoWord3(device), whole ? 0x66 : 0);
        uint16_t type = 0;
        EXPECT_EQ(bool(QueryDevTypeOf(device, type)), c.typed);
        EXPECT_EQ(type, c.type);
    }
}

TEST(DevInfoQuery, SilenceAndBadAddress)
{
    FakeDevice dev;
    DevInfoAnswer a;
    std::fill(std::begin(a.raw), std::end(a.raw), 0xEE);
    EXPECT_EQ(QueryDevInfo(Peer { dev.Ip(), dev.Port() }, a), (ExchangeResult { ExchangeStatus::NoReply, 0 }));
    EXPECT_EQ(Bytes(std::begin(a.raw), std::end(a.raw)), Bytes(24, 0));
    // Waiting comes first, because the datagram may be recorded by the fake device later than the
    // query returns.
    ASSERT_TRUE(dev.WaitForCount(1));
    EXPECT_EQ(ToHex(dev.Received()[0].bytes), "47 0F");

    uint16_t type = 0;
    EXPECT_FALSE(QueryDevTypeOf(Peer { dev.Ip(), dev.Port() }, type));
    EXPECT_EQ(type, 0xFFFF);
    type = 0;
    // Three numbers are no complete address, so this fails before sending, and the type is still
    // overwritten with 0xFFFF.
    EXPECT_EQ(QueryDevTypeOf(Peer { "10.0.0", dev.Port() }, type), (ExchangeResult { ExchangeStatus::NotSent, 0 }));
    EXPECT_EQ(type, 0xFFFF);
}

TEST(DevInfoQuery, TypeQueryTakesOnlyTheAskedAddress)
{
    FakeDevice dev;
    dev.SetFallback([](const Datagram&) {
        Bytes foreign = Answered(kAnswer);
        // Byte 6 is the low byte of the type behind the echo. The foreign answer would give 0x99,
        // so the 0x70 below shows which of the two was used.
        foreign[6] = 0x99;
        return std::vector<Reply> { Reply { foreign, "127.0.0.2" }, Reply { Answered(kAnswer), "", true } };
    });
    const Peer device { dev.Ip(), dev.Port() };
    uint16_t type = 0;
    EXPECT_TRUE(QueryDevTypeOf(device, type));
    EXPECT_EQ(type, 0x70);
    ASSERT_TRUE(dev.WaitForCount(1));
    EXPECT_EQ(ToHex(dev.Received()[0].bytes), "47 0F");

    // Only another host answers: the query times out.
    dev.SetFallback([](const Datagram&) { return std::vector<Reply> { Reply { Answered(kAnswer), "127.0.0.2" } }; });
    EXPECT_EQ(QueryDevTypeOf(device, type), (ExchangeResult { ExchangeStatus::NoReply, 0 }));
    EXPECT_EQ(type, 0xFFFF);
}

// Silence keeps the stored type in each of its rows. A full echo turns 2 into 12 and 81 into 83;
// an answer that is no echo turns 12 into 2, and 18 or 83 into 81.
TEST(DevInfoProbe, VariantTable)
{
    enum class Answer { Echo, Other, Silence, EchoCutShort, LastByte, Empty };
    struct Case {
        int stored;
        Answer answer;
        int expected;
    };
    const Case cases[] = {
        { 2, Answer::Echo, 12 },   { 2, Answer::Other, 2 },   { 2, Answer::Silence, 2 },
        { 12, Answer::Echo, 12 },  { 12, Answer::Other, 2 },  { 12, Answer::Silence, 12 },
        { 18, Answer::Echo, 18 },  { 18, Answer::Other, 81 }, { 18, Answer::Silence, 18 },
        { 81, Answer::Echo, 83 },  { 81, Answer::Other, 81 }, { 81, Answer::Silence, 81 },
        { 83, Answer::Echo, 83 },  { 83, Answer::Other, 81 }, { 83, Answer::Silence, 83 },
        { 0x70, Answer::Echo, 0x70 },
        // Only the bytes that came are compared.
        { 2, Answer::EchoCutShort, 2 }, { 18, Answer::EchoCutShort, 81 },
        // The whole probe is compared, its last byte too.
        { 12, Answer::LastByte, 2 }, { 18, Answer::LastByte, 81 }, { 83, Answer::LastByte, 81 },
        // An empty datagram is an answer that does not repeat the probe.
        { 12, Answer::Empty, 12 }, { 2, Answer::Empty, 2 }, { 18, Answer::Empty, 81 },
    };
    FakeDevice dev;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << " answer " << int(c.answer));
        const bool teletext = c.stored == 2 || c.stored == 12;
        const Bytes cmd = teletext ? Hex("47 43 01") : Hex("47 53 03");
        // No value means no datagram at all, while an empty value is a datagram of zero bytes; the
        // table expects different results for 18.
        std::optional<Bytes> reply;
        switch (c.answer) {
        case Answer::Echo: reply = Concat({ cmd, Hex("00 01") }); break;
        case Answer::Other: reply = Hex("47 44 01 00"); break;
        case Answer::EchoCutShort: reply = Bytes(cmd.begin(), cmd.begin() + 1); break;
        // Changes only the third command byte, 01 to 02 or 03 to 04, so a comparison of just the
        // first two would wrongly pass.
        case Answer::LastByte: reply = Concat({ cmd, Hex("00 01") }); ++reply->at(2); break;
        case Answer::Empty: reply = Bytes {}; break;
        case Answer::Silence: break;
        }
        dev.ClearReceived();
        // The reply is captured by value, as the fake device keeps the function beyond this
        // statement.
        dev.SetFallback([reply](const Datagram&) {
            return reply ? std::vector<Reply> { Reply { *reply, {} } } : std::vector<Reply> {};
        });
        EXPECT_EQ(ProbeDevVariant(Peer { dev.Ip(), dev.Port() }, c.stored), c.expected);
        // The remaining type, 0x70, must come back unchanged without a datagram being sent.
        const bool probes = teletext || c.stored == 18 || c.stored == 81 || c.stored == 83;
        EXPECT_EQ(HexTexts(devicemarker::ReceivedBeforeMarker(dev)),
                  probes ? std::vector<std::string> { ToHex(cmd) } : std::vector<std::string> {})
            << "only a probed type sends, and only its probe";
    }
}

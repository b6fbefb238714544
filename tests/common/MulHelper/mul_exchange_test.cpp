// The program multiplex conversation of the 4-in-1 encoders, against a fake encoder.
#include "MulHelper/MulExchange.h"

#include "common/Partial/D66/H264PageTest.h"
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

// Puts expected bytes into the spaced hex text in which Seen reports datagrams, so both sides
// compare as strings.
std::string HexOf(const Bytes& bytes) { return devsim::ToHex(bytes); }

using h264test::Seen;

// gtest builds the fixture anew for each test, so no reply rule carries over from one test to the
// next. Within a test, rules and received datagrams stay until cleared, which is why the
// table-driven tests clear both before a case.
class MulExchange : public ::testing::Test {
protected:
    Peer DevicePeer() const { return Peer { "127.0.0.1", m_dev.Port() }; }
    FakeDevice m_dev;
};

TEST(MulCommands, EachEncoderTypeHasItsCommandBytes)
{
    const struct {
        uint8_t type;
        Bytes commands;  // input list, output list, selection get, selection set, modify
    } cases[] = {
        { 0x57, Hex("06 08 01 02 07") },
        { 0x66, Hex("56 58 51 52 57") },
        { 0x87, Hex("56 58 51 52 57") },
    };
    // Types 0x66 and 0x87 share one set of command bytes, each 0x50 above its counterpart for 0x57
    // (06 becomes 56), so their datagrams differ just in the type byte.
    for (const auto& c : cases) {
        const TMulCommands m = MulCommandsOf(c.type);
        EXPECT_EQ(m.Type, c.type);
        // The extra parentheses keep the commas of the braced list from being taken as further
        // macro arguments.
        EXPECT_EQ((Bytes { m.InputList, m.OutputList, m.SelectionGet, m.SelectionSet, m.Modify }), c.commands)
            << int(c.type);
    }
}

TEST_F(MulExchange, ProgramListsAskTheChannelAndNeedTheirEcho)
{
    // An output list request ends in a 00 that an input list request lacks; in that place a 01
    // means apply, as the next test shows. The echo must match in command and channel. The
    // oversized reply has the right echo but 4 + 2045 = 2049 bytes, one too many, so its size
    // alone decides.
    const struct {
        const char* name;
        uint8_t type;
        bool input;
        const char* request;
        Bytes reply;
        ExchangeStatus status;
    } cases[] = {
        { "input list", 0x57, true, "47 57 06 02", Hex("47 57 06 02 00 00 00 00"), ExchangeStatus::Sent },
        { "output list", 0x57, false, "47 57 08 02 00", Hex("47 57 08 02 00 00 00 00"), ExchangeStatus::Sent },
        { "H.264 input list", 0x66, true, "47 66 56 02", Hex("47 66 56 02 00 00 00 00"), ExchangeStatus::Sent },
        { "H.264 output list", 0x87, false, "47 87 58 02 00", Hex("47 87 58 02 00 00 00 00"),
          ExchangeStatus::Sent },
        { "another channel's list", 0x57, true, "47 57 06 02", Hex("47 57 06 03 00 00 00 00"),
          ExchangeStatus::WrongEcho },
        { "another command's reply", 0x57, false, "47 57 08 02 00", Hex("47 57 06 02 00 00 00 00"),
          ExchangeStatus::WrongEcho },
        // A list that does not fit the 2048 bytes the helper holds counts as none.
        { "list over 2048 bytes", 0x57, true, "47 57 06 02", Concat({ Hex("47 57 06 02"), Bytes(2045, 0) }),
          ExchangeStatus::NoReply },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_dev.ClearRules();
        m_dev.ClearReceived();
        m_dev.SetFallback([reply = c.reply](const devsim::Datagram&) {
            return std::vector<devsim::Reply> { devsim::Reply(reply) };
        });
        // 0xEE occurs in none of the replies, so a byte the read failed to write shows up in the
        // comparison below.
        std::vector<uint8_t> room(kMulReplyRoom, 0xEE);
        const ExchangeResult r = MulReadProgramList(DevicePeer(), MulCommandsOf(c.type), c.input, 2, room);
        // Checked for failing cases too: a wrong echo or an oversized list must not lead to a
        // second request.
        EXPECT_EQ(Seen(m_dev), std::vector<std::string> { HexOf(Hex(c.request)) });
        EXPECT_EQ(r.status, c.status);
        if (r) {
            // The length counts the whole reply with its header, unlike MulReadSelection, which
            // counts the table alone.
            EXPECT_EQ(r.length, int(c.reply.size()));
            EXPECT_EQ(Bytes(room.begin(), room.begin() + r.length), c.reply);
        }
    }
}

TEST_F(MulExchange, ApplyOutputWaitsForTheChannelsEcho)
{
    // The first reply carries one byte more than the five-byte command and still passes: the echo
    // is compared as a prefix. The second names channel 2 where 3 was asked.
    m_dev.OnPrefix(Hex("47 57 08 02 01"), Hex("47 57 08 02 01 00"));
    m_dev.OnPrefix(Hex("47 57 08 03 01"), Hex("47 57 08 02 01"));
    m_dev.OnPrefix(Hex("47 57 08 04 01"), Hex("47 57 08 04 00 00"));
    EXPECT_TRUE(MulApplyOutput(DevicePeer(), MulCommandsOf(0x57), 2));
    EXPECT_EQ(MulApplyOutput(DevicePeer(), MulCommandsOf(0x57), 3).status, ExchangeStatus::WrongEcho);
    // The read form of the list answers another command than the apply.
    EXPECT_EQ(MulApplyOutput(DevicePeer(), MulCommandsOf(0x57), 4).status, ExchangeStatus::WrongEcho);
    EXPECT_EQ(Seen(m_dev, 3), (std::vector<std::string> { "47 57 08 02 01", "47 57 08 03 01", "47 57 08 04 01" }));
}

TEST_F(MulExchange, SelectionReadTakesTheTableBehindTheNineByteHeader)
{
    // A single set byte away from the start shows a table copied from the wrong offset, which an
    // all-zero one would hide.
    Bytes table(160, 0);
    table[35] = 1;
    // The last two header bytes are the table's length, low byte first: A0 00 is 160 and fills the
    // room exactly, while A1 00 is 161 and is refused as ShortReply rather than cut. The id is the
    // fourth byte, 02 in the request and 03 in the refused echo.
    const struct {
        const char* name;
        Bytes reply;
        ExchangeStatus status;
    } cases[] = {
        { "169 bytes", Concat({ Hex("47 57 01 02 00 01 00 A0 00"), table }), ExchangeStatus::Sent },
        { "header only", Hex("47 57 01 02 00 01 00 A0 00"), ExchangeStatus::ShortReply },
        { "another id", Concat({ Hex("47 57 01 03 00 01 00 A0 00"), table }), ExchangeStatus::WrongEcho },
        { "table beyond the room", Concat({ Hex("47 57 01 02 00 01 00 A1 00"), Bytes(161, 1) }),
          ExchangeStatus::ShortReply },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_dev.ClearRules();
        m_dev.ClearReceived();
        m_dev.OnPrefix(Hex("47 57 01"), c.reply);
        std::vector<uint8_t> out(160, 0xEE);
        const ExchangeResult r = MulReadSelection(DevicePeer(), MulCommandsOf(0x57), out);
        EXPECT_EQ(Seen(m_dev), std::vector<std::string> { "47 57 01 02 00" });
        EXPECT_EQ(r.status, c.status);
        if (r) {
            EXPECT_EQ(r.length, 160);
            EXPECT_EQ(Bytes(out.begin(), out.end()), table);
        } else {
            // A failed read leaves the caller's buffer as it was, so no half-copied table can pass
            // for a selection.
            EXPECT_EQ(Bytes(out.begin(), out.end()), Bytes(160, 0xEE));
        }
    }
}

TEST_F(MulExchange, SelectionWriteSendsTheLittleEndianHeaderAndWaitsForItsEcho)
{
    Bytes table(160, 0);
    table[35] = 1;
    m_dev.OnPrefix(Hex("47 57 02 02 00"), Hex("47 57 02 02 00"));
    EXPECT_TRUE(MulWriteSelection(DevicePeer(), MulCommandsOf(0x57), table));
    EXPECT_EQ(Seen(m_dev), std::vector<std::string> { HexOf(Concat({ Hex("47 57 02 02 00 01 00 A0 00"), table })) });

    m_dev.ClearRules();
    m_dev.ClearReceived();
    // The reply carries the read command 51 where the write sent 52, so it does not confirm the
    // write, though the datagram did go out.
    m_dev.OnPrefix(Hex("47 87 52"), Hex("47 87 51 02 00"));
    EXPECT_EQ(MulWriteSelection(DevicePeer(), MulCommandsOf(0x87), table).status, ExchangeStatus::WrongEcho);
    EXPECT_EQ(Seen(m_dev), std::vector<std::string> { HexOf(Concat({ Hex("47 87 52 02 00 01 00 A0 00"), table })) });

    // More than the 1024-byte datagram holds is not sent.
    m_dev.ClearReceived();
    // The nine-byte header and 1016 table bytes make 1025, one above the limit. The table is
    // refused whole, not shortened.
    EXPECT_EQ(MulWriteSelection(DevicePeer(), MulCommandsOf(0x57), Bytes(1016, 0)).status, ExchangeStatus::NotSent);
    EXPECT_EQ(h264test::Settled(m_dev), 0u);
}

// Two streams and a 19-character name: a program text of 40 bytes.
PrgInfo FortyBytePrgram()
{
    PrgInfo p {};
    p.Channel = 2;
    p.Index = 4;
    p.PmtPid = 0x100;
    p.PcrPid = 0x101;
    p.ProgramNumber = 7;
    p.Selected = 1;
    p.StreamCount = 2;
    p.StreamType[0] = 2;
    p.StreamPid[0] = 0x101;
    p.StreamType[1] = 4;
    p.StreamPid[1] = 0x102;
    std::strcpy(p.Name, "Nineteen characters");
    return p;
}

TEST_F(MulExchange, ModifyProgramFramesTheProgramTextAndWaitsForTheEcho)
{
    const PrgInfo program = FortyBytePrgram();
    uint8_t text[256];
    // An ASSERT, because the expected datagram below copies exactly 40 bytes out of this buffer.
    ASSERT_EQ(BuildPrgTlv(program, text, sizeof text), 40);
    // The length 00 2A is 42: the 40 bytes of text and the two bytes 00 05 before it, which are
    // the zero-based index 4 counted from one. The four closing FF bytes are not counted, so the
    // datagram has 8 + 40 + 4 = 52 bytes.
    const Bytes expected = Concat({ Hex("47 57 07 02 00 2A 00 05"), Bytes(text, text + 40), Hex("FF FF FF FF") });
    EXPECT_EQ(MulModifyDatagram(MulCommandsOf(0x57), program), expected);
    ASSERT_EQ(expected.size(), 52u);

    m_dev.OnPrefix(Hex("47 57 07 02"), Hex("47 57 07 02 00"));
    EXPECT_TRUE(MulModifyProgram(DevicePeer(), MulCommandsOf(0x57), program));
    EXPECT_EQ(Seen(m_dev), std::vector<std::string> { HexOf(expected) });

    m_dev.ClearReceived();
    // The earlier rule can stay, as its prefix has type 57 and does not match a datagram of type
    // 66.
    m_dev.OnPrefix(Hex("47 66 57 02"), Hex("47 66 58 02"));
    EXPECT_EQ(MulModifyProgram(DevicePeer(), MulCommandsOf(0x66), program).status, ExchangeStatus::WrongEcho);
    const std::vector<std::string> seen = Seen(m_dev);
    ASSERT_EQ(seen.size(), 1u);
    // Eleven characters are the first four bytes in spaced hex: start byte, type, command and
    // channel.
    EXPECT_EQ(seen[0].substr(0, 11), "47 66 57 02");

    // A record whose counts the program text cannot carry sends nothing.
    m_dev.ClearReceived();
    PrgInfo broken = program;
    // MulModifyDatagram reports the record it cannot encode as an empty datagram, and
    // MulModifyProgram turns that into NotSent.
    broken.StreamCount = 200;
    EXPECT_TRUE(MulModifyDatagram(MulCommandsOf(0x57), broken).empty());
    EXPECT_EQ(MulModifyProgram(DevicePeer(), MulCommandsOf(0x57), broken).status, ExchangeStatus::NotSent);
    EXPECT_EQ(h264test::Settled(m_dev), 0u);
}

} // namespace

/*
 * Runs the multiplex records through their byte form and back, then sends the matching requests to
 * a fake device and compares the bytes on the wire. The small builders at the top make the
 * big-endian fixtures that the decode tests, the exchange tests and the answer table share. Decode
 * tests work on plain byte strings, while the fixture tests install replies in the fake device
 * before a call and inspect the status, the output value and the received requests after it.
 * Output variables are loaded with a marker value before a refusal is expected, so a partial write
 * shows up as a changed marker.
 */
#include "Partial/D86/D86MulRecord.h"
#include "common/Partial/D88/PollChecks.h"

#include "devsim/FakeDevice.h"
#include "Partial/D86/D86Record.h"
#include "support/BadAnswers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::FakeDevice;
using devsim::Hex;

// Splits by shifting, so the result has the most significant byte first whatever the host's byte
// order: 0x0102 gives 00 00 01 02.
Bytes Be32(uint32_t v) { return { uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v) }; }
// Returns the first n bytes as a copy. n must not exceed bytes.size(), because the end iterator is
// formed without a check.
Bytes Cut(const Bytes& bytes, size_t n) { return Bytes(bytes.begin(), bytes.begin() + long(n)); }

// Program 0x0102, PMT 0x0100, PCR 0x0101, "News" / 32 bytes of 'S' (no zero), two streams
// (0x0101 type 2, 0x0102 type 4); stream entry 3 holds leftovers that must go back.
Bytes ProgramBytes(uint32_t streams = 2)
{
    // The name is padded with zeros to its fixed 32 bytes; the service name fills its field
    // completely, so a decoder that relied on a terminator would fail here.
    Bytes name(32, 0);
    std::memcpy(name.data(), "News", 4);
    const Bytes service(32, 'S');
    Bytes table;
    // All kD86MaxStreams entries are written whatever the streams argument says, so the record
    // keeps its full size and only the count word changes. That lets ProgramBytes(31) test the
    // count check without also being a length error.
    for (int s = 0; s < kD86MaxStreams; ++s) {
        // Index 2 lies beyond the default count of 2 and is filled with 0xDEAD and 0xBEEF. A codec
        // that copied only the counted entries would lose these values in the round trip.
        const uint32_t pid = s == 0 ? 0x101 : s == 1 ? 0x102 : s == 2 ? 0xDEAD : 0;
        const uint32_t type = s == 0 ? 2 : s == 1 ? 4 : s == 2 ? 0xBEEF : 0;
        table = Concat({ table, Be32(pid), Be32(type) });
    }
    // Field offsets are 0, 4 and 8 for the three leading words, 12 for the name, 44 for the
    // service name, 76 for the count and 80 for the stream table. Thirty entries of 8 bytes bring
    // the total to 320.
    return Concat({ Be32(0x0102), Be32(0x100), Be32(0x101), name, service, Be32(streams), table });
}

TEST(D86MulRecord, ProgramRecordIsBigEndianAndGoesBackByteForByte)
{
    const Bytes bytes = ProgramBytes();
    // An assertion that stops the test: if the builder and the record size disagreed, the field
    // checks below would say nothing useful.
    ASSERT_EQ(bytes.size(), size_t(kD86ProgramRecordSize));
    D86ProgramRecord r;
    ASSERT_TRUE(DecodeD86ProgramRecord(bytes, &r));
    EXPECT_EQ(r.ProgramNumber, 0x0102u);
    EXPECT_EQ(r.PmtPid, 0x100u);
    EXPECT_EQ(r.PcrPid, 0x101u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.Name), 4), "News");
    // The last byte of the field is still a letter, so ServiceName has to be read with its length
    // of 32 and not as a C string.
    EXPECT_EQ(r.ServiceName[31], 'S');
    EXPECT_EQ(r.StreamCount, 2u);
    EXPECT_EQ(r.Streams[1].Pid, 0x102u);
    EXPECT_EQ(r.Streams[1].Type, 4u);
    const D86ProgramBytes again = EncodeD86ProgramRecord(r);
    // Comparing the whole record also covers the name padding and the stream entries beyond
    // StreamCount, which the field checks above leave out.
    EXPECT_EQ(Bytes(again.begin(), again.end()), bytes);
}

// Each record is given one marker field first. A decoder must check length and bounds before it
// stores anything, otherwise the marker would be overwritten although the call returns false.
TEST(D86MulRecord, RecordsRefuseWhatIsShortOrOutOfBoundsAndStayAsTheyWere)
{
    D86ProgramRecord r;
    r.ProgramNumber = 77;
    EXPECT_FALSE(DecodeD86ProgramRecord(Cut(ProgramBytes(), kD86ProgramRecordSize - 1), &r));
    EXPECT_FALSE(DecodeD86ProgramRecord(ProgramBytes(31), &r));   // more streams than the table has
    EXPECT_EQ(r.ProgramNumber, 77u);
    // The limit itself is accepted: a count of 30 uses the whole table, 31 would reach past it.
    // The decoder goes by the count word and does not care that most of these entries are zero.
    EXPECT_TRUE(DecodeD86ProgramRecord(ProgramBytes(30), &r));

    D86OutTsParams ts;
    ts.StreamId = 9;
    // Fifteen bytes where the record needs four words of four, so the last word is incomplete.
    EXPECT_FALSE(DecodeD86OutTsParams(Hex("00 00 1A 2B 00 00 00 01 00 00 00 02 00 00 00"), &ts));
    EXPECT_EQ(ts.StreamId, 9u);
    D86DeviceIp ip;
    ip.Mask = 5;
    // Seven bytes where address and mask need eight.
    EXPECT_FALSE(DecodeD86DeviceIp(Hex("01 02 03 04 05 06 07"), &ip));
    EXPECT_EQ(ip.Mask, 5u);
}

// The two records use opposite byte orders. Transport words go most significant byte first,
// address and mask least significant byte first, so their codecs cannot share one word helper.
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
    // 0xC0A8010A holds 192 in its top byte, and the encoder starts from the low byte, giving 0A 01
    // A8 C0. The mask 0xFFFFFF00 becomes 00 FF FF FF in the same way.
    const auto ipBytes = EncodeD86DeviceIp(ip);
    EXPECT_EQ(devsim::ToHex(Bytes(ipBytes.begin(), ipBytes.end())), "0A 01 A8 C0 00 FF FF FF");
    D86DeviceIp back;
    ASSERT_TRUE(DecodeD86DeviceIp(ipBytes, &back));
    EXPECT_EQ(back.Address, ip.Address);
    EXPECT_EQ(back.Mask, ip.Mask);
}

// The reply starts with a count byte, followed by four bytes per entry: two 16-bit PIDs, high byte
// first. The count has to be checked against the bytes that really follow before entries are read.
TEST(D86MulRecord, TransparentListIsBoundedByTheReply)
{
    std::vector<D86TransparentPid> entries { { 9, 9 } };
    // Count 2 with eight bytes behind it. 01 00 02 00 becomes the pair 0x100, 0x200, and the old
    // entry 9, 9 is replaced, not extended.
    ASSERT_TRUE(DecodeD86TransparentList(Hex("02 01 00 02 00 01 01 01 01"), &entries));
    EXPECT_EQ(entries, (std::vector<D86TransparentPid> { { 0x100, 0x200 }, { 0x101, 0x101 } }));
    // A count of zero is a valid answer and empties the list, unlike a reply with no count byte,
    // which is refused below.
    ASSERT_TRUE(DecodeD86TransparentList(Hex("00"), &entries));
    EXPECT_TRUE(entries.empty());

    entries = { { 9, 9 } };
    // The empty reply has no count, the second promises 3 entries (12 bytes) but brings 8, and the
    // third promises 4 bytes but brings 3. The list must keep its old content in each case.
    for (const char* bad : { "", "03 01 00 02 00 01 01 01 01", "01 01 00 02" })
        EXPECT_FALSE(DecodeD86TransparentList(Hex(bad), &entries)) << bad;
    EXPECT_EQ(entries, (std::vector<D86TransparentPid> { { 9, 9 } }));
}

TEST(D86MulRecord, LayoutIsChosenByTheLeadingValues)
{
    // Builds a reply from its leading words and fills it with zeros to the full size, so a case
    // lists only the values that matter to it.
    auto reply = [](std::initializer_list<uint32_t> values) {
        Bytes b;
        for (uint32_t v : values)
            b = Concat({ b, Be32(v) });
        b.resize(kD86LayoutReplySize, 0);
        return b;
    };
    // Ten leading values decide here: a 3 followed by the group 2, 1, 1 three times. With a
    // leading 1 a single such group is enough, and the 7 behind it in the next case is ignored.
    EXPECT_EQ(DecodeD86Layout(reply({ 3, 2, 1, 1, 2, 1, 1, 2, 1, 1 })), D86Layout::ThreeCardsOf8);
    EXPECT_EQ(DecodeD86Layout(reply({ 1, 2, 1, 1, 7 })), D86Layout::OneCardOf8);
    // One differing value at the end of the third group is enough to miss the pattern.
    // ThreeCardsOf12 is the fallback for unmatched values and for a reply that is too short, so
    // callers get no separate failure from this decoder.
    EXPECT_EQ(DecodeD86Layout(reply({ 3, 2, 1, 1, 2, 1, 1, 2, 1, 2 })), D86Layout::ThreeCardsOf12);
    EXPECT_EQ(DecodeD86Layout(reply({ 2, 2, 1, 1 })), D86Layout::ThreeCardsOf12);
    EXPECT_EQ(DecodeD86Layout(Hex("00 00 00 01 00 00 00 02")), D86Layout::ThreeCardsOf12);
}

// m_dev has to stay declared before m_peer: members are initialised in declaration order, and the
// peer's initialiser asks the device for its port.
class D86MulExchange : public ::testing::Test {
protected:
    FakeDevice m_dev;
    Peer m_peer { "127.0.0.1", m_dev.Port() };
};

// A reply has to repeat the request's leading bytes before its content is decoded. A wrong echo
// gives WrongEcho, while a right echo with content that cannot be decoded gives ShortReply, even
// when the cause is a bad count and not the length.
TEST_F(D86MulExchange, RequestsCarryTheirNumbersAndRepliesMustEcho)
{
    m_dev.OnPrefix(Hex("47 86 09 02 05"), Hex("47 86 09 02 05 03 0F 00"));
    m_dev.OnPrefix(Hex("47 86 14 02 05 01"), Concat({ Hex("47 86 14 02 05 01"), ProgramBytes() }));
    // The echo is right and the record has its full length, but 31 streams exceed the table, so
    // the read reports ShortReply.
    m_dev.OnPrefix(Hex("47 86 14 02 05 02"), Concat({ Hex("47 86 14 02 05 02"), ProgramBytes(31) }));
    m_dev.OnPrefix(Hex("47 86 10 02 05 02"), Hex("47 86 10 02 05 02 02 01 00 02 00 01 01 01 01"));
    // The count byte says 5 entries, yet only one follows the echo.
    m_dev.OnPrefix(Hex("47 86 10 02 05 03"), Hex("47 86 10 02 05 03 05 01 00 02 00"));
    // The third byte comes back as 17 instead of 07, so the mode byte behind it must not be used.
    m_dev.OnPrefix(Hex("47 86 07 02 05"), Hex("47 86 17 02 05 01"));

    std::array<uint8_t, 3> inputs {};
    ASSERT_TRUE(D86ReadSources(m_peer, 2, 5, &inputs, 500));
    EXPECT_EQ(inputs, (std::array<uint8_t, 3> { 3, 15, 0 }));

    D86ProgramRecord r;
    ASSERT_TRUE(D86ReadOutputProgram(m_peer, 2, 5, 1, &r, 500));
    EXPECT_EQ(r.ProgramNumber, 0x102u);
    // Overwrites the value from the successful read, so that the failed read cannot pass by
    // leaving an equal number behind.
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
    // A null bytes pointer marks the program change. Its request carries a 320-byte record, so the
    // expected text is built in the loop instead of being written out.
    struct Case {
        std::function<ExchangeResult()> send;
        const char* bytes;
    };
    // Decoding the fixture gives a record that still has its leftover stream entry, so the request
    // is also checked for sending uncounted entries unchanged.
    D86ProgramRecord program;
    ASSERT_TRUE(DecodeD86ProgramRecord(ProgramBytes(), &program));
    // PIDs are sent as two bytes, high byte first, so 0x1FFF and 0x20 become 1F FF 00 20. The
    // device address 0x0A000102 goes out reversed as 02 01 00 0A, and transport values take four
    // bytes each.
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
        // Drops the requests of earlier cases, since the comparison below expects a list holding
        // just the current one.
        m_dev.ClearReceived();
        const ExchangeResult result = c.send();
        ASSERT_TRUE(result) << (c.bytes ? c.bytes : "modify");
        const std::string expected = c.bytes ? c.bytes : devsim::ToHex(Concat({ Hex("47 86 0E 01 02 01"), ProgramBytes() }));
        EXPECT_EQ(devsim::HexTexts(devicemarker::ReceivedBeforeMarker(m_dev)), std::vector<std::string> { expected });
    }
}

// Just outside the accepted ranges: 4 for the first number, 13 for an output, 15 for an input, 4
// for a source slot and 0 for a program. Outputs up to 12 and inputs up to 14 are used
// successfully elsewhere in these tests.
TEST_F(D86MulExchange, NumbersOutsideTheirRangesAreNotSent)
{
    std::array<uint8_t, 3> inputs {};
    int count = 0;
    EXPECT_EQ(D86ReadSources(m_peer, 4, 1, &inputs, 100).status, ExchangeStatus::NotSent);
    EXPECT_EQ(D86ReadSources(m_peer, 1, 13, &inputs, 100).status, ExchangeStatus::NotSent);
    EXPECT_EQ(D86ReadInputPrgCount(m_peer, 1, 15, &count, 100).status, ExchangeStatus::NotSent);
    EXPECT_EQ(D86SelectProgram(m_peer, 1, 1, 4, 1, 100).status, ExchangeStatus::NotSent);
    EXPECT_EQ(D86RemoveProgram(m_peer, 1, 1, 0, 100).status, ExchangeStatus::NotSent);
    // The status alone would not reveal a request that was sent before the range check, so the
    // device itself is asked too.
    EXPECT_TRUE(NothingArrived(m_dev));
}

// Each row holds a label, a flag for exchanges that deliver a value, the request prefix, the right
// answer, the number of answer bytes that repeat the request, the matching read's answer for some
// writes, and the call. The calls leave out the timeout and so use its default.
TEST(D86Answers, OnlyTheRightAnswerIsTaken)
{
    FakeDevice dev;
    Bytes program(320, 0);
    program[3] = 7;   // program number 7
    const Bytes outTs = Hex("00 00 00 05 00 00 00 06 00 00 00 01 00 00 00 00");
    const Bytes deviceIp = Hex("0A 01 A8 C0 00 FF FF FF");
    // Every word decodes to 0x01010101, so the non-zero tests on Constellation and on Port in the
    // rows below can detect that a record was stored.
    const Bytes qam(52, 1);
    const Bytes input(16, 1);
    using Run = std::function<ExchangeResult(const Peer&, bool*)>;
    // A read of one byte behind the echo that lands in an int.
    const auto count = [](auto read) -> Run {
        return [read](const Peer& p, bool* taken) {
            // A count arrives as one byte, 0 to 255, so -1 cannot be confused with an answer, not
            // even with a count of zero.
            int n = -1;
            const ExchangeResult r = read(p, &n);
            *taken = n != -1;
            return r;
        };
    };
    const auto programRead = [](auto read) -> Run {
        return [read](const Peer& p, bool* taken) {
            // Starts with program number 0, and the prepared answer carries 7; any non-zero number
            // therefore means the record was stored.
            D86ProgramRecord record {};
            const ExchangeResult r = read(p, &record);
            *taken = record.ProgramNumber != 0;
            return r;
        };
    };
    const std::vector<badanswers::Exchange> exchanges {
        { "QAM group read", true, Hex("47 86 01 02 03"), Concat({ Hex("47 86 01 02 03"), qam }), 5, {},
          [](const Peer& p, bool* taken) {
              D86QamOutParams params {};
              const ExchangeResult r = D86ReadQamOut(p, 2, 3, &params);
              *taken = params.Constellation != 0;
              return r;
          } },
        { "QAM group write", false, Hex("47 86 02 02 03"), Hex("47 86 02 02 03"), 5, Concat({ Hex("47 86 01 02 03"), qam }),
          [](const Peer& p, bool*) { return D86WriteQamOut(p, 2, 3, D86QamOutParams {}); } },
        { "input read", true, Hex("47 86 03 02 0E"), Concat({ Hex("47 86 03 02 0E"), input }), 5, {},
          [](const Peer& p, bool* taken) {
              D86InputParams params {};
              const ExchangeResult r = D86ReadInput(p, 2, 14, &params);
              *taken = params.Port != 0;
              return r;
          } },
        { "input write", false, Hex("47 86 04 02 0E"), Hex("47 86 04 02 0E"), 5, Concat({ Hex("47 86 03 02 0E"), input }),
          [](const Peer& p, bool*) { return D86WriteInput(p, 2, 14, D86InputParams {}); } },
        { "output mode read", true, Hex("47 86 07 01 0C"), Hex("47 86 07 01 0C 01"), 5, {},
          [](const Peer& p, bool* taken) {
              uint8_t mode = 9;
              const ExchangeResult r = D86ReadOutputMode(p, 1, 12, &mode);
              *taken = mode != 9;
              return r;
          } },
        { "output mode write", false, Hex("47 86 08 01 0C 01"), Hex("47 86 08 01 0C 01 00"), 6, Hex("47 86 07 01 0C 01"),
          [](const Peer& p, bool*) { return D86WriteOutputMode(p, 1, 12, 1); } },
        { "sources read", true, Hex("47 86 09 01 02"), Hex("47 86 09 01 02 01 0F 0E"), 5, {},
          [](const Peer& p, bool* taken) {
              std::array<uint8_t, kD86Slots> inputs {};
              const ExchangeResult r = D86ReadSources(p, 1, 2, &inputs);
              *taken = inputs[0] != 0;
              return r;
          } },
        { "sources write", false, Hex("47 86 0A 01 02"), Hex("47 86 0A 01 02 01 0F 0E 00"), 8, Hex("47 86 09 01 02 01 0F 0E"),
          [](const Peer& p, bool*) { return D86WriteSources(p, 1, 2, { 1, 15, 14 }); } },
        { "program select", false, Hex("47 86 0C 01 02 03 04"), Hex("47 86 0C 01 02 03 04 00"), 7, {},
          [](const Peer& p, bool*) { return D86SelectProgram(p, 1, 2, 3, 4); } },
        { "program removal", false, Hex("47 86 0D 01 02 04"), Hex("47 86 0D 01 02 04 00"), 6, {},
          [](const Peer& p, bool*) { return D86RemoveProgram(p, 1, 2, 4); } },
        { "program change", false, Hex("47 86 0E 01 02 04"), Hex("47 86 0E 01 02 04"), 6,
          Concat({ Hex("47 86 14 01 02 04"), program }),
          [](const Peer& p, bool*) { return D86ModifyProgram(p, 1, 2, 4, D86ProgramRecord {}); } },
        { "output program count", true, Hex("47 86 13 01 02"), Hex("47 86 13 01 02 05"), 5, {},
          count([](const Peer& p, int* n) { return D86ReadOutputPrgCount(p, 1, 2, n); }) },
        { "output program", true, Hex("47 86 14 01 02 04"), Concat({ Hex("47 86 14 01 02 04"), program }), 6, {},
          programRead([](const Peer& p, D86ProgramRecord* r) { return D86ReadOutputProgram(p, 1, 2, 4, r); }) },
        { "input parse", false, Hex("47 86 15 01 0E"), Hex("47 86 15 01 0E 00"), 5, {},
          [](const Peer& p, bool*) { return D86ParseInput(p, 1, 14); } },
        { "input program count", true, Hex("47 86 16 01 0E"), Hex("47 86 16 01 0E 05"), 5, {},
          count([](const Peer& p, int* n) { return D86ReadInputPrgCount(p, 1, 14, n); }) },
        { "input program", true, Hex("47 86 17 01 0E 04"), Concat({ Hex("47 86 17 01 0E 04"), program }), 6, {},
          programRead([](const Peer& p, D86ProgramRecord* r) { return D86ReadInputProgram(p, 1, 14, 4, r); }) },
        { "program selected", true, Hex("47 86 1A 01 02 03 04"), Hex("47 86 1A 01 02 03 04 00"), 7, {},
          [](const Peer& p, bool* taken) {
              // The direction is reversed here: the right answer ends in 00, which reads as not
              // selected, so the variable has to start as true for a change to be visible.
              bool selected = true;
              const ExchangeResult r = D86ReadProgramSelected(p, 1, 2, 3, 4, &selected);
              *taken = !selected;
              return r;
          } },
        { "transparent read", true, Hex("47 86 10 01 02 03"), Hex("47 86 10 01 02 03 01 01 00 02 00"), 6, {},
          [](const Peer& p, bool* taken) {
              // Starts with four blank entries because the right answer holds one. An empty
              // starting list would also notice that answer, but not a wrongly accepted empty
              // list.
              std::vector<D86TransparentPid> entries(4);
              const ExchangeResult r = D86ReadTransparent(p, 1, 2, 3, &entries);
              *taken = entries.size() != 4;
              return r;
          } },
        { "transparent add", false, Hex("47 86 11 01 02 03"), Hex("47 86 11 01 02 03"), 6, Hex("47 86 10 01 02 03 00"),
          [](const Peer& p, bool*) { return D86AddTransparent(p, 1, 2, 3, { 0x100, 0x200 }); } },
        { "transparent delete", false, Hex("47 86 12 01 02 03"), Hex("47 86 12 01 02 03"), 6, Hex("47 86 10 01 02 03 00"),
          [](const Peer& p, bool*) { return D86DeleteTransparent(p, 1, 2, 3, { 0x100, 0x200 }); } },
        { "transport read", true, Hex("47 86 0B 01 02"), Concat({ Hex("47 86 0B 01 02"), outTs }), 5, {},
          [](const Peer& p, bool* taken) {
              D86OutTsParams params {};
              const ExchangeResult r = D86ReadOutTs(p, 1, 2, &params);
              *taken = params.StreamId != 0;
              return r;
          } },
        { "transport write", false, Hex("47 86 0F 01 02"), Hex("47 86 0F 01 02"), 5, Concat({ Hex("47 86 0B 01 02"), outTs }),
          [](const Peer& p, bool*) { return D86WriteOutTs(p, 1, 2, D86OutTsParams {}); } },
        { "device address read", true, Hex("47 86 18"), Concat({ Hex("47 86 18"), deviceIp }), 3, {},
          [](const Peer& p, bool* taken) {
              D86DeviceIp ip {};
              const ExchangeResult r = D86ReadDeviceIp(p, &ip);
              *taken = ip.Address != 0;
              return r;
          } },
        { "device address write", false, Hex("47 86 19"), Hex("47 86 19"), 3, Concat({ Hex("47 86 18"), deviceIp }),
          [](const Peer& p, bool*) { return D86WriteDeviceIp(p, D86DeviceIp {}); } },
        { "hardware layout", true, Hex("47 86 1B"), Concat({ Hex("47 86 1B 00 00 00 01 00 00 00 02 00 00 00 01 00 00 00 01"),
                                                               Bytes(240, 0) }), 3, {},
          [](const Peer& p, bool* taken) {
              // Starts from the decoder's fallback value. The right answer begins 1, 2, 1, 1 and
              // yields OneCardOf8, so a taken answer differs from the start.
              D86Layout layout = D86Layout::ThreeCardsOf12;
              const ExchangeResult r = D86ReadLayout(p, &layout);
              *taken = layout != D86Layout::ThreeCardsOf12;
              return r;
          } },
    };
    badanswers::ExpectOnlyTheRightAnswerTaken(dev, Peer { dev.Ip(), dev.Port() }, exchanges);
}

} // namespace

/*
 * Checks the group, input and status records of a card, first as byte conversions and then as
 * exchanges with a fake device. Fixed-size records are all or nothing, whereas status tables are
 * cut to the whole entries present and report how many there were. The exchange tests set a reply
 * rule, make the call and then compare status, output and the requests the device saw. The
 * constant records at the top serve both halves, so a layout change affects the conversion and the
 * exchange tests together.
 */
#include "Partial/D86/D86Record.h"
#include "common/Partial/D88/PollChecks.h"

#include "devsim/FakeDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::FakeDevice;
using devsim::Hex;

// 64QAM, 6875 ksym/s, 860000 kHz, 8000 kHz, roll-off 0.15, switches 1 0 1 0, gains 0 1 2 32.
const Bytes kGroupRecord = Hex("00 00 00 02  00 00 1A DB  00 0D 1F 60  00 00 1F 40  00 00 00 02"
                               "00 00 00 01  00 00 00 00  00 00 00 01  00 00 00 00"
                               "00 00 00 00  00 00 00 01  00 00 00 02  00 00 00 20");
// Port 1234, 192.168.1.2, multicast 1, bypass.
const Bytes kInputRecord = Hex("00 00 04 D2  C0 A8 01 02  00 00 00 01  00 00 00 01");

// Copies the first n bytes; n may equal the size but must not be larger, as nothing checks it.
Bytes Cut(const Bytes& bytes, size_t n) { return Bytes(bytes.begin(), bytes.begin() + long(n)); }
std::string HexOf(const Bytes& bytes) { return devsim::ToHex(bytes); }

// Thirteen words of four bytes make 52: five single values, then four switches, then four gains.
// For example 00 0D 1F 60 is 860000.
TEST(D86Record, GroupRecordIsThirteenBigEndianValues)
{
    ASSERT_EQ(kGroupRecord.size(), size_t(kD86QamOutParamsSize));
    D86QamOutParams p;
    ASSERT_TRUE(DecodeD86QamOutParams(kGroupRecord, &p));
    EXPECT_EQ(p.Constellation, 2u);
    EXPECT_EQ(p.SymbolRate, 6875u);
    EXPECT_EQ(p.Frequency, 860000u);
    EXPECT_EQ(p.Bandwidth, 8000u);
    EXPECT_EQ(p.RollOff, 2u);
    EXPECT_EQ(std::vector<uint32_t>(std::begin(p.Switch), std::end(p.Switch)), (std::vector<uint32_t> { 1, 0, 1, 0 }));
    EXPECT_EQ(std::vector<uint32_t>(std::begin(p.Gain), std::end(p.Gain)), (std::vector<uint32_t> { 0, 1, 2, 32 }));

    const D86QamOutBytes again = EncodeD86QamOutParams(p);
    EXPECT_EQ(HexOf(Bytes(again.begin(), again.end())), HexOf(kGroupRecord));

    D86QamOutParams one {};
    one.Constellation = 1;
    // Four different bytes in the last gain reveal a swapped byte order, which small values in a
    // symmetric pattern could hide. It has to land at offset 48, behind the first word and 44 zero
    // bytes.
    one.Gain[3] = 0xA1B2C3D4;
    const D86QamOutBytes encoded = EncodeD86QamOutParams(one);
    EXPECT_EQ(HexOf(Bytes(encoded.begin(), encoded.end())),
              HexOf(Concat({ Hex("00 00 00 01"), Bytes(44, 0), Hex("A1 B2 C3 D4") })));
}

// C0 A8 01 02 is read as 0xC0A80102, in the same order as the other words. The device address
// record uses the reverse order, so the two address codecs are not interchangeable.
TEST(D86Record, InputRecordCarriesTheAddressFirstOctetFirst)
{
    D86InputParams p;
    ASSERT_TRUE(DecodeD86InputParams(kInputRecord, &p));
    EXPECT_EQ(p.Port, 1234u);
    EXPECT_EQ(p.Address, 0xC0A80102u);
    EXPECT_EQ(p.Multicast, 1u);
    EXPECT_EQ(p.Mode, 1u);
    const D86InputBytes again = EncodeD86InputParams(p);
    EXPECT_EQ(HexOf(Bytes(again.begin(), again.end())), HexOf(kInputRecord));
}

// One missing byte refuses the whole record, and so does an empty input. The marker values 77 and
// 9 show that no field was stored before the length check.
TEST(D86Record, OneByteShortIsRefusedAndLeavesTheRecord)
{
    D86QamOutParams group;
    group.Frequency = 77;
    EXPECT_FALSE(DecodeD86QamOutParams(Cut(kGroupRecord, kD86QamOutParamsSize - 1), &group));
    EXPECT_FALSE(DecodeD86QamOutParams({}, &group));
    EXPECT_EQ(group.Frequency, 77u);

    D86InputParams input;
    input.Port = 9;
    EXPECT_FALSE(DecodeD86InputParams(Cut(kInputRecord, kD86InputParamsSize - 1), &input));
    EXPECT_EQ(input.Port, 9u);
}

// Status entry k of a table, with recognisable values: frequency k, overflow on odd
// entries, rate 0x9664 + k, the unused word DEADBEEF.
Bytes OutputEntry(uint32_t k)
{
    // One entry is 16 bytes. The low rate byte is 0x64 + k, which stays within a byte for the
    // twelve entries used here; entry 6 gets the rate 0x966A.
    return Bytes { 0, 0, uint8_t(k >> 8), uint8_t(k), 0, 0, 0, uint8_t(k & 1),
                   0, 0, 0x96, uint8_t(0x64 + k), 0xDE, 0xAD, 0xBE, 0xEF };
}

// Output entries take 16 bytes and input entries 24, so full tables are 192 and 336 bytes. The
// count is the length divided by the entry size, rounded down and limited to 12 or 14.
TEST(D86Record, StatusTablesTakeOnlyTheWholeEntriesTheyHold)
{
    Bytes outputs;
    for (uint32_t k = 0; k < 12; ++k)
        outputs = Concat({ outputs, OutputEntry(k) });
    Bytes inputs;
    for (uint8_t k = 0; k < 14; ++k)
        inputs = Concat({ inputs, Bytes { 0, 0, 0, k, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0x20, k,
                                          0, 0, 0x90, 0x88, 0, 0, 0x96, 0x64 } });
    // Each row pairs two independent lengths. 191 bytes hold 11 whole output entries and 335 hold
    // 13 input entries; 33 and 48 bytes give 2 each, and 15 or 23 bytes give none.
    struct Case {
        size_t outputBytes;
        int outputCount;
        size_t inputBytes;
        int inputCount;
    } const cases[] = {
        { 192, 12, 336, 14 },
        { 192 + 20, 12, 336 + 30, 14 },   // more than the card has: the card's entries
        { 191, 11, 335, 13 },
        { 33, 2, 48, 2 },
        { 15, 0, 23, 0 },
        { 0, 0, 0, 0 },
    };
    // The filler after the last entry makes the oversized rows possible. It is longer than one
    // entry, so without the limit it would be counted as one more.
    const Bytes outputsLong = Concat({ outputs, Bytes(20, 0xEE) });
    const Bytes inputsLong = Concat({ inputs, Bytes(30, 0xEE) });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outputBytes);
        const D86OutputStatus out = DecodeD86OutputStatus(Cut(outputsLong, c.outputBytes));
        EXPECT_EQ(out.Count, c.outputCount);
        const D86InputStatus in = DecodeD86InputStatus(Cut(inputsLong, c.inputBytes));
        EXPECT_EQ(in.Count, c.inputCount);
    }

    const D86OutputStatus out = DecodeD86OutputStatus(outputs);
    EXPECT_EQ(out.Entry[6].Frequency, 6u);
    EXPECT_EQ(out.Entry[7].Overflow, 1u);
    EXPECT_EQ(out.Entry[6].Overflow, 0u);
    EXPECT_EQ(out.Entry[6].BitRate, 0x966Au);
    EXPECT_EQ(out.Entry[6].Unused, 0xDEADBEEFu);
    // Entry of group g, output i.
    EXPECT_EQ(D86OutputStatusIndex(1, 1), 0);
    // Both numbers start at 1 and each group has four outputs: (2 - 1) * 4 + (3 - 1) = 6.
    EXPECT_EQ(D86OutputStatusIndex(2, 3), 6);
    EXPECT_EQ(D86OutputStatusIndex(3, 4), 11);

    const D86InputStatus in = DecodeD86InputStatus(inputs);
    EXPECT_EQ(in.Entry[13].IpLocked, 13u);
    EXPECT_EQ(in.Entry[13].TsLocked, 1u);
    EXPECT_EQ(in.Entry[13].Overflow, 0u);
    EXPECT_EQ(in.Entry[13].BufferFill, 0x200Du);
    EXPECT_EQ(in.Entry[13].EffectiveRate, 37000u);
    EXPECT_EQ(in.Entry[13].TotalRate, 38500u);
}

// Group n covers channels 4n - 3 to 4n, so group 3 is CH9-CH12. Numbers outside 1 to 9 must give
// an empty string and not a null pointer, which EXPECT_STREQ would treat as different.
TEST(D86Record, GroupCaptionsNameFourOutputsEachAcrossTheDevice)
{
    const char* const expected[] = { "", "CH1-CH4", "CH5-CH8", "CH9-CH12", "CH13-CH16", "CH17-CH20",
                                     "CH21-CH24", "CH25-CH28", "CH29-CH32", "CH33-CH36", "" };
    for (int n = 0; n <= 10; ++n)
        EXPECT_STREQ(D86GroupCaption(n), expected[n]) << n;
    EXPECT_STREQ(D86GroupCaption(-1), "");
}

// --- exchanges against a fake card --------------------------------------------------------

class D86Exchange : public ::testing::Test {
protected:
    // Builds the peer on each call, so it does not depend on m_dev, declared below, being
    // constructed first.
    Peer DevicePeer() const { return Peer { "127.0.0.1", m_dev.Port() }; }
    std::vector<std::string> Seen(size_t count = 1) const { return devsim::SeenHex(m_dev, count); }
    FakeDevice m_dev;
};

TEST_F(D86Exchange, ReadsTakeTheRecordBehindTheEchoedRequest)
{
    // The extra byte 99 behind the record is accepted: a reply may be longer than needed, but not
    // shorter.
    m_dev.OnPrefix(Hex("47 86 01 02 03"), Concat({ Hex("47 86 01 02 03"), kGroupRecord, Hex("99") }));
    m_dev.OnPrefix(Hex("47 86 03 03 0E"), Concat({ Hex("47 86 03 03 0E"), kInputRecord }));
    D86QamOutParams group;
    const ExchangeResult read = D86ReadQamOut(DevicePeer(), 2, 3, &group);
    EXPECT_EQ(read.status, ExchangeStatus::Sent);
    EXPECT_EQ(group.Frequency, 860000u);
    D86InputParams input;
    EXPECT_EQ(D86ReadInput(DevicePeer(), 3, 14, &input).status, ExchangeStatus::Sent);
    EXPECT_EQ(input.Address, 0xC0A80102u);
    EXPECT_EQ(Seen(2), (std::vector<std::string> { "47 86 01 02 03", "47 86 03 03 0E" }));
}

// A complete record behind the wrong header is as useless as a truncated one, since it may
// describe another group or card. The header is judged first, and the length only matters once it
// matches.
TEST_F(D86Exchange, ARecordIsTakenOnlyBehindItsOwnRequest)
{
    struct Case {
        const char* name;
        Bytes reply;
        ExchangeStatus status;
    } const cases[] = {
        { "another group's echo", Concat({ Hex("47 86 01 01 02"), kGroupRecord }), ExchangeStatus::WrongEcho },
        { "another card's echo", Concat({ Hex("47 86 01 02 01"), kGroupRecord }), ExchangeStatus::WrongEcho },
        { "another command", Concat({ Hex("47 86 03 01 01"), kGroupRecord }), ExchangeStatus::WrongEcho },
        { "one byte short", Concat({ Hex("47 86 01 01 01"), Cut(kGroupRecord, 51) }), ExchangeStatus::ShortReply },
        { "echo only", Hex("47 86 01 01 01"), ExchangeStatus::ShortReply },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's rule, which has the same prefix and could otherwise answer
        // in place of the new one.
        m_dev.ClearRules();
        m_dev.OnPrefix(Hex("47 86 01"), c.reply);
        D86QamOutParams group;
        group.SymbolRate = 42;
        EXPECT_EQ(D86ReadQamOut(DevicePeer(), 1, 1, &group).status, c.status);
        EXPECT_EQ(group.SymbolRate, 42u);
    }
}

// A write is confirmed by its five header bytes alone; the device need not return the record, and
// a trailing byte is tolerated. A last header byte of 07 instead of 06 makes the write fail,
// although the request has already gone out.
TEST_F(D86Exchange, WritesSendHeaderAndRecordAndWantTheHeaderBack)
{
    D86InputParams input;
    input.Port = 1;
    input.Address = 0xC0A80102;
    m_dev.OnPrefix(Hex("47 86 04 01 05"), Hex("47 86 04 01 05"));
    m_dev.OnPrefix(Hex("47 86 04 01 06"), Hex("47 86 04 01 07"));
    EXPECT_EQ(D86WriteInput(DevicePeer(), 1, 5, input).status, ExchangeStatus::Sent);
    EXPECT_EQ(D86WriteInput(DevicePeer(), 1, 6, input).status, ExchangeStatus::WrongEcho);
    D86QamOutParams group;
    DecodeD86QamOutParams(kGroupRecord, &group);
    m_dev.OnPrefix(Hex("47 86 02 03 01"), Hex("47 86 02 03 01 00"));
    EXPECT_EQ(D86WriteQamOut(DevicePeer(), 3, 1, group).status, ExchangeStatus::Sent);
    EXPECT_EQ(Seen(3), (std::vector<std::string> {
                           "47 86 04 01 05 00 00 00 01 C0 A8 01 02 00 00 00 00 00 00 00 00",
                           "47 86 04 01 06 00 00 00 01 C0 A8 01 02 00 00 00 00 00 00 00 00",
                           HexOf(Concat({ Hex("47 86 02 03 01"), kGroupRecord })) }));
}

// Cards and groups run from 1 to 3 and inputs from 1 to 14, so 0, 4 and 15 are the nearest refused
// numbers. Status reads take just a card number and are checked in the same way.
TEST_F(D86Exchange, NumbersOutsideTheCardAreNotSent)
{
    D86QamOutParams group;
    D86InputParams input;
    D86OutputStatus outputs;
    D86InputStatus inputs;
    const ExchangeResult results[] = {
        D86ReadQamOut(DevicePeer(), 0, 1, &group), D86ReadQamOut(DevicePeer(), 4, 1, &group),
        D86ReadQamOut(DevicePeer(), 1, 0, &group), D86WriteQamOut(DevicePeer(), 1, 4, group),
        D86ReadInput(DevicePeer(), 1, 0, &input), D86WriteInput(DevicePeer(), 1, 15, input),
        D86ReadOutputStatus(DevicePeer(), 0, &outputs), D86ReadInputStatus(DevicePeer(), 4, &inputs),
    };
    for (const ExchangeResult& r : results)
        EXPECT_EQ(r.status, ExchangeStatus::NotSent);
    EXPECT_TRUE(NothingArrived(m_dev));
}

TEST_F(D86Exchange, StatusReadsWantTheEchoAndKeepWhatTheReplyHeld)
{
    const Bytes entry = Hex("00 0D 1F 60 00 00 00 01 00 00 96 64 00 00 00 00");
    // Two whole entries and nine bytes of a third: the call succeeds with Count 2 and drops the
    // rest.
    m_dev.OnPrefix(Hex("47 86 06 02"), Concat({ Hex("47 86 06 02"), entry, entry, Cut(entry, 9) }));
    m_dev.OnPrefix(Hex("47 86 06 03"), Concat({ Hex("47 86 06 02"), entry }));
    // A bare echo counts as success with no entries, whereas the same answer to a record read is
    // ShortReply. Callers therefore have to look at Count as well as at the status.
    m_dev.OnPrefix(Hex("47 86 05 01"), Hex("47 86 05 01"));
    D86OutputStatus outputs;
    EXPECT_EQ(D86ReadOutputStatus(DevicePeer(), 2, &outputs).status, ExchangeStatus::Sent);
    EXPECT_EQ(outputs.Count, 2);
    EXPECT_EQ(outputs.Entry[1].BitRate, 38500u);

    // A rejected echo must leave the table alone, so Count is set to a value the reply could not
    // produce.
    outputs.Count = 7;
    EXPECT_EQ(D86ReadOutputStatus(DevicePeer(), 3, &outputs).status, ExchangeStatus::WrongEcho);
    EXPECT_EQ(outputs.Count, 7);

    D86InputStatus inputs;
    // Starts at 5 to show that an accepted reply without entries resets the count to 0 and does
    // not leave the old one standing.
    inputs.Count = 5;
    EXPECT_EQ(D86ReadInputStatus(DevicePeer(), 1, &inputs).status, ExchangeStatus::Sent);
    EXPECT_EQ(inputs.Count, 0);
    EXPECT_EQ(Seen(3), (std::vector<std::string> { "47 86 06 02", "47 86 06 03", "47 86 05 01" }));
}

} // namespace

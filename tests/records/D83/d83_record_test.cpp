/*
 * Checks the 84-byte D83 parameter record, the 120-byte program record, the layer code and
 * interleave tables, and the exchanges that carry them. Plain tests work on bytes in memory; the
 * D83Exchange tests give a fake device canned answers by request prefix and look at the result,
 * the output and, in two of them, the requests sent. Counts that come from the device are checked
 * against the room for them, and a refused reply must leave the caller's earlier data as it was.
 */
#include "Partial/D83/D83Record.h"

#include "devsim/FakeDevice.h"
#include "support/BadAnswers.h"
#include "support/DeviceMarker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::FakeDevice;
using devsim::Hex;

// A record as the modulator sends it, field by field.
const Bytes kRecord = Hex("09 80"          // status 0x8009
                          "02 01"          // auto HP, MFN BTS
                          "FE FF"          // SIP information -2
                          "AB 12"          // broadcast address 0x12AB
                          "10 27 00 00"    // delay 10000 (1 ms)
                          "F6 FF FF FF"    // frequency offset -10
                          "14 80"          // output power 0x8014
                          "E1 E2"          // reserved
                          "F0 D8 FF FF"    // manual offset -10000
                          "E3 E4 E5 E6"    // reserved
                          "02 03 01"       // clock auto, mode 3, 1/16
                          "E7 E8 E9 EA"    // reserved
                          "01"             // demux
                          "01 02 03 04 0D F1 F2 F3"   // layer A: partial, 2, 64QAM, 7/8, 13
                          "00 01 01 00 00 F4 F5 F6"   // layer B
                          "00 03 02 01 05 F7 F8 F9"   // layer C
                          "80 C3 C9 01"    // RF 30000000 Hz
                          "A0"             // RF ATT 160
                          "EB EC ED"       // reserved
                          "00 A3 E1 11"    // IF 300000000 Hz
                          "36 01 00 00"    // IF ATT 310
                          "01 00 01 00 01" // modu on, -, linear, -, NIT
                          "EE EF FF");     // reserved

// Values are low byte first, and three of them are signed: FE FF is -2, F6 FF FF FF is -10 and F0
// D8 FF FF is -10000. Read as unsigned, the first would be 65534. RF ATT is one byte while IF ATT
// takes four, so the two cannot share a reader. The reserved bytes all differ from one another, so
// the final comparison catches any that are dropped or swapped.
TEST(D83Record, DecodesEveryFieldAtItsOffsetAndEncodesBackByteForByte)
{
    ASSERT_EQ(kRecord.size(), 84u);
    D83Params p {};
    ASSERT_TRUE(DecodeD83Params(kRecord, &p));
    EXPECT_EQ(p.Status, 0x8009);
    EXPECT_EQ(p.TsInput, 2);
    EXPECT_EQ(p.NetMode, 1);
    EXPECT_EQ(p.SfnSipInfo, -2);
    EXPECT_EQ(p.SfnBroadcastAddr, 0x12AB);
    EXPECT_EQ(p.SfnDelay, 10000u);
    EXPECT_EQ(p.SfnFreqOffset, -10);
    EXPECT_EQ(p.SfnOutputPower, 0x8014);
    EXPECT_EQ(p.Reserved18[1], 0xE2);
    EXPECT_EQ(p.SfnManualOffset, -10000);
    EXPECT_EQ(p.RefClock, 2);
    EXPECT_EQ(p.TransMode, 3);
    EXPECT_EQ(p.GuardInterval, 1);
    EXPECT_EQ(p.DemuxEnable, 1);
    // The layers are three 8-byte groups from byte 36: five values, then three reserved bytes.
    // Layer[2] therefore starts at 52, and its last reserved byte, F9, is at 59, just before RF.
    EXPECT_EQ(p.Layer[0].PartialReception, 1);
    EXPECT_EQ(p.Layer[0].InterleaveLen, 2);
    EXPECT_EQ(p.Layer[0].CarrierMod, 3);
    EXPECT_EQ(p.Layer[0].CodeRate, 4);
    EXPECT_EQ(p.Layer[0].Segments, 13);
    EXPECT_EQ(p.Layer[2].Segments, 5);
    EXPECT_EQ(p.Layer[2].Reserved[2], 0xF9);
    EXPECT_EQ(p.RfFreq, 0x01C9C380u);
    EXPECT_EQ(p.RfAtt, 160);
    EXPECT_EQ(p.IfFreq, 300000000u);
    EXPECT_EQ(p.IfAtt, 310u);
    EXPECT_EQ(p.ModuOn, 1);
    EXPECT_EQ(p.LinearDpd, 1);
    EXPECT_EQ(p.InsertNit, 1);
    EXPECT_EQ(p.Reserved81[2], 0xFF);
    const D83Bytes again = EncodeD83Params(p);
    EXPECT_EQ(devsim::ToHex(Bytes(again.begin(), again.end())), devsim::ToHex(kRecord));

    // With 83 bytes only the last reserved byte is missing, yet the record is refused as a whole
    // and RfAtt keeps its preset.
    D83Params kept {};
    kept.RfAtt = 7;
    EXPECT_FALSE(DecodeD83Params(std::span<const uint8_t>(kRecord).first(83), &kept));
    EXPECT_EQ(kept.RfAtt, 7);
}

// Builds a 120-byte program record. The name starts at byte 52 and has 120 - 52 = 68 bytes, which
// is the default of nameBytes; a larger limit with a longer name would write past the vector. A
// name that fills all 68 bytes has no terminating zero. The stream count is stored unchecked, so a
// test can claim more streams than there are slots.
Bytes Program(uint16_t number, uint8_t streams, uint8_t layer, const std::string& name, size_t nameBytes = 68)
{
    Bytes p(120, 0);
    p[0] = uint8_t(number);
    p[1] = uint8_t(number >> 8);
    p[2] = 0x00;
    p[3] = 0x01;  // PMT 0x0100
    p[4] = 0x01;
    p[5] = 0x01;  // PCR 0x0101
    // All ten 4-byte slots are filled whatever the count says. Slot 9 starts at byte 8 + 36 = 44
    // with type 2 + 9 = 11, and its PID bytes 19 02 at 46 and 47 give 0x0219.
    for (int s = 0; s < 10; ++s) {
        p[size_t(8 + 4 * s)] = uint8_t(2 + s);
        p[size_t(10 + 4 * s)] = uint8_t(0x10 + s);
        p[size_t(11 + 4 * s)] = 0x02;
    }
    p[48] = streams;
    p[49] = layer;
    for (size_t i = 0; i < name.size() && i < nameBytes; ++i)
        p[52 + i] = uint8_t(name[i]);
    return p;
}

// Ten streams are accepted because they just fill the slots. Eleven must be refused, since a loop
// over StreamCount would run past the end of Streams.
TEST(D83Record, ProgramRecordsAreBoundedByTheirSlots)
{
    D83ProgramRecord p {};
    ASSERT_TRUE(DecodeD83Program(Program(0x1234, 10, 5, "News"), &p));
    EXPECT_EQ(p.ProgramNumber, 0x1234);
    EXPECT_EQ(p.PmtPid, 0x0100);
    EXPECT_EQ(p.PcrPid, 0x0101);
    EXPECT_EQ(p.StreamCount, 10);
    EXPECT_EQ(p.Streams[9].Type, 11);
    EXPECT_EQ(p.Streams[9].Pid, 0x0219);
    EXPECT_EQ(p.LayerCode, 5);
    // Compares exactly four bytes, so it does not rely on a zero after the name.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(p.Name), 4), "News");

    D83ProgramRecord kept {};
    kept.ProgramNumber = 9;
    EXPECT_FALSE(DecodeD83Program(Program(1, 11, 0, "x"), &kept)) << "eleven streams in ten slots";
    // The count here is valid, so only the length, 119 instead of 120, can cause the refusal.
    // ProgramNumber still being 9 covers both refused records.
    const Bytes shortOne = Program(1, 1, 0, "x");
    EXPECT_FALSE(DecodeD83Program(std::span<const uint8_t>(shortOne).first(119), &kept));
    EXPECT_EQ(kept.ProgramNumber, 9);
}

// The codes are an enumeration, not a bit mask: 3 is layer C alone and A with B is 4, where adding
// bits would give 3. Code and set must therefore be converted through these functions, and the
// table checks both directions for all eight codes.
TEST(D83Record, LayerCodesSuffixesAndCheckMarks)
{
    struct Case {
        int code;
        const char* suffix;
        D83LayerSet set;
    };
    const Case cases[] = { { 0, "->Layer NO", {} },
                           { 1, "->Layer A", { true, false, false } },
                           { 2, "->Layer B", { false, true, false } },
                           { 3, "->Layer C", { false, false, true } },
                           { 4, "->Layer A,B", { true, true, false } },
                           { 5, "->Layer A,C", { true, false, true } },
                           { 6, "->Layer B,C", { false, true, true } },
                           { 7, "->Layer A,B,C", { true, true, true } } };
    for (const Case& c : cases) {
        EXPECT_STREQ(D83LayerSuffix(c.code), c.suffix);
        const D83LayerSet set = D83LayersOfCode(c.code);
        EXPECT_EQ(set.A, c.set.A) << c.code;
        EXPECT_EQ(set.B, c.set.B) << c.code;
        EXPECT_EQ(set.C, c.set.C) << c.code;
        EXPECT_EQ(D83CodeOfLayers(c.set), c.code);
    }
    // 8 is the first code outside the table. It gives the same empty set as code 0 but an empty
    // suffix instead of "->Layer NO", so the set alone cannot tell an unknown code from no layer.
    const D83LayerSet none = D83LayersOfCode(8);
    EXPECT_FALSE(none.A || none.B || none.C);
    EXPECT_STREQ(D83LayerSuffix(8), "");
}

// GoogleTest builds a new fixture for each test, so every test has its own device and no answers
// left over from another. DevPeer asks the device for its port at each call.
class D83Exchange : public ::testing::Test {
protected:
    Peer DevPeer() const { return Peer { "127.0.0.1", m_dev.Port() }; }
    FakeDevice m_dev;
};

// The wrong answers differ from the request in the command byte. The one for the parameters still
// carries a full 84-byte record, so accepting it by length alone would load data from another
// command.
TEST_F(D83Exchange, RepliesMustEchoTheCommand)
{
    m_dev.OnPrefix(Hex("47 83 15"), Hex("47 83 15 09 80"));
    m_dev.OnPrefix(Hex("47 83 10"), Hex("47 83 11"));
    m_dev.OnPrefix(Hex("47 83 03"), devsim::Concat({ Hex("47 83 04"), Bytes(84, 0) }));
    uint16_t status = 0;
    ASSERT_TRUE(D83ReadStatus(DevPeer(), &status));
    EXPECT_EQ(status, 0x8009);
    EXPECT_EQ(D83Parse(DevPeer()).status, ExchangeStatus::WrongEcho);
    D83Params p {};
    EXPECT_EQ(D83ReadParams(DevPeer(), &p).status, ExchangeStatus::WrongEcho);
}

// In the list header the layer is byte 3 and the count is the 32-bit value at bytes 4 to 7. A
// count of 0x41 = 65 is reported as ShortReply although the reply has its full 8 bytes, and the
// header keeps the 5 from the good read.
TEST_F(D83Exchange, ListHeaderAndProgramsAreBounded)
{
    D83ProgramListHeader header {};
    m_dev.OnPrefix(Hex("47 83 11"), Hex("47 83 11 02 05 00 00 00"));
    ASSERT_TRUE(D83ReadListHeader(DevPeer(), &header));
    EXPECT_EQ(header.SiTableLayer, 2);
    EXPECT_EQ(header.Count, 5u);
    // The same prefix gets a second answer, so the first rule has to go. The program rules below
    // use other prefixes and can simply be added.
    m_dev.ClearRules();
    m_dev.OnPrefix(Hex("47 83 11"), Hex("47 83 11 02 41 00 00 00"));
    EXPECT_EQ(D83ReadListHeader(DevPeer(), &header).status, ExchangeStatus::ShortReply) << "65 programs, 64 slots";
    EXPECT_EQ(header.Count, 5u);

    // The record sits at byte 8: a reply of 127 bytes lacks its end.
    m_dev.OnPrefix(Hex("47 83 13 00"), devsim::Concat({ Hex("47 83 13 00 00 00 00 00"), Program(7, 1, 1, "A") }));
    Bytes cut = Program(8, 1, 1, "B");
    cut.pop_back();
    m_dev.OnPrefix(Hex("47 83 13 01"), devsim::Concat({ Hex("47 83 13 01 00 00 00 00"), cut }));
    // One record serves both reads: program 7 arrives first and must still be there after the cut
    // reply for program 8 is refused.
    D83ProgramRecord p {};
    ASSERT_TRUE(D83ReadProgram(DevPeer(), 0, &p));
    EXPECT_EQ(p.ProgramNumber, 7);
    EXPECT_EQ(D83ReadProgram(DevPeer(), 1, &p).status, ExchangeStatus::ShortReply);
    EXPECT_EQ(p.ProgramNumber, 7);
    const auto sent = devicemarker::SentBeforeMarker(m_dev);   // two headers, two programs
    ASSERT_EQ(sent.size(), 4u);
    // The request is seven bytes, with the program index at byte 3 followed by three zeros.
    EXPECT_EQ(devsim::ToHex(sent[3]), "47 83 13 01 00 00 00");
}

// A pass list has 8 bytes ahead of its pairs, with the count at bytes 4 to 7, and 4 bytes per
// pair, old PID first. Two pairs make 16 bytes; the second answer claims three, which would need
// 20, so it is refused rather than read past its end. The vector then still holds the two pairs of
// the first read.
TEST_F(D83Exchange, PassListsAreBoundedByTheReplyAndTheDatagram)
{
    m_dev.OnPrefix(Hex("47 83 16 02"), Hex("47 83 16 02 02 00 00 00 00 01 00 02 FF 1F 11 00"));
    m_dev.OnPrefix(Hex("47 83 16 01"), Hex("47 83 16 01 03 00 00 00 00 01 00 02 FF 1F 11 00"));
    m_dev.OnPrefix(Hex("47 83 17 03"), Hex("47 83 17 03"));
    std::vector<D83PidPair> pairs;
    ASSERT_TRUE(D83ReadPassList(DevPeer(), 2, &pairs));
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[0].OldPid, 0x0100);
    EXPECT_EQ(pairs[0].NewPid, 0x0200);
    EXPECT_EQ(pairs[1].OldPid, 0x1FFF);
    EXPECT_EQ(pairs[1].NewPid, 0x0011);
    EXPECT_EQ(D83ReadPassList(DevPeer(), 1, &pairs).status, ExchangeStatus::ShortReply) << "three pairs claimed, two came";
    EXPECT_EQ(pairs.size(), 2u);

    const D83PidPair written[] = { { 0x01FF, 0x0020 } };
    ASSERT_TRUE(D83WritePassList(DevPeer(), 3, written));
    // 255 pairs would need 8 + 255 * 4 = 1028 bytes. The write reports NotSent, which a caller can
    // tell apart from a device that gave a bad answer.
    const std::vector<D83PidPair> tooMany(255);
    EXPECT_EQ(D83WritePassList(DevPeer(), 3, tooMany).status, ExchangeStatus::NotSent);
    // The two reads and the one write: the list too long for a datagram is not sent.
    const auto sent = devicemarker::SentBeforeMarker(m_dev);
    ASSERT_EQ(sent.size(), 3u);
    // Byte 3 is the list number, then comes the count 1 in four bytes, then 0x01FF and 0x0020,
    // each low byte first.
    EXPECT_EQ(devsim::ToHex(sent[2]), "47 83 17 03 01 00 00 00 FF 01 20 00");
}

// Rows that read report through taken whether the output changed, so each starts from a value its
// good answer cannot produce: status 7 against 0x8009, count 0 against 5, program number 0 against
// 7. When an answer in this table is changed, the starting value must still differ from it.
TEST_F(D83Exchange, OnlyTheRightAnswerIsTaken)
{
    const std::vector<badanswers::Exchange> exchanges {
        { "status", true, Hex("47 83 15"), Hex("47 83 15 09 80"), 3, {},
          [](const Peer& p, bool* taken) {
              uint16_t status = 7;
              const ExchangeResult r = D83ReadStatus(p, &status);
              *taken = status != 7;
              return r;
          } },
        { "parameters write", false, Hex("47 83 04"), Hex("47 83 04"), 3, devsim::Concat({ Hex("47 83 03"), kRecord }),
          [](const Peer& p, bool*) { return D83WriteParams(p, D83Params {}); } },
        { "parse", false, Hex("47 83 10"), Hex("47 83 10"), 3, {}, [](const Peer& p, bool*) { return D83Parse(p); } },
        { "list header", true, Hex("47 83 11"), Hex("47 83 11 02 05 00 00 00"), 3, {},
          [](const Peer& p, bool* taken) {
              D83ProgramListHeader header {};
              const ExchangeResult r = D83ReadListHeader(p, &header);
              *taken = header.Count != 0;
              return r;
          } },
        { "one program", true, Hex("47 83 13 00"), devsim::Concat({ Hex("47 83 13 00 00 00 00 00"), Program(7, 1, 1, "A") }),
          3, {},
          [](const Peer& p, bool* taken) {
              D83ProgramRecord program {};
              const ExchangeResult r = D83ReadProgram(p, 0, &program);
              *taken = program.ProgramNumber != 0;
              return r;
          } },
        { "SI-table layer", false, Hex("47 83 12"), Hex("47 83 12"), 3, Hex("47 83 11 02 05 00 00 00"),
          [](const Peer& p, bool*) { return D83WriteSiTableLayer(p, 2); } },
        { "program layers", false, Hex("47 83 14"), Hex("47 83 14"), 3, {},
          [](const Peer& p, bool*) { return D83WriteProgramLayers(p, 1, 7); } },
        { "pass list read", true, Hex("47 83 16 02"), Hex("47 83 16 02 01 00 00 00 00 01 00 02"), 4, {},
          [](const Peer& p, bool* taken) {
              // The good answer holds one pair. Starting with three elements shows a refused read
              // that merely cleared the vector as well as one that filled it.
              std::vector<D83PidPair> pairs(3);
              const ExchangeResult r = D83ReadPassList(p, 2, &pairs);
              *taken = pairs.size() != 3;
              return r;
          } },
        { "pass list write", false, Hex("47 83 17 02"), Hex("47 83 17 02"), 4, Hex("47 83 16 02 00 00 00 00"),
          [](const Peer& p, bool*) { return D83WritePassList(p, 2, {}); } },
    };
    badanswers::ExpectOnlyTheRightAnswerTaken(m_dev, DevPeer(), exchanges);
}

// The same position means different lengths in different modes: "2" is at index 1 in mode 2 but at
// index 2 in mode 3. A selected index must therefore be read against the list of the current mode.
// An unknown mode such as 0 gives an empty list, so check for that before indexing.
TEST(D83Record, InterleaveListsFollowTheMode)
{
    EXPECT_STREQ(D83InterleaveOptions(1)[3].Name, "16");
    EXPECT_STREQ(D83InterleaveOptions(2)[1].Name, "2");
    EXPECT_STREQ(D83InterleaveOptions(3)[2].Name, "2");
    EXPECT_EQ(D83InterleaveOptions(3)[2].Value, 2);
    EXPECT_TRUE(D83InterleaveOptions(0).empty());
    // The segment limits depend on the argument: 0 starts at 1 and ends at 13, 1 may go down to 0,
    // and 2 ends at 11.
    EXPECT_EQ(D83FirstSegment(0), 1);
    EXPECT_EQ(D83LastSegment(0), 13);
    EXPECT_EQ(D83FirstSegment(1), 0);
    EXPECT_EQ(D83LastSegment(2), 11);
}

} // namespace

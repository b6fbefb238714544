/*
 * Checks the 96-byte D78 parameter record, the card selection bits, the program list and the
 * request/answer exchanges that carry them. The first three tests work on byte arrays alone: known
 * bytes are decoded, compared value by value and, for the record, encoded again. The last test
 * runs the read and write calls against a simulated device, with a selected-device provider
 * installed for its duration. Refused input must leave the caller's output as it was, which the
 * tests check by filling that output beforehand.
 */
#include "Partial/D78/D78Record.h"

#include "devsim/FakeDevice.h"
#include "support/BadAnswers.h"
#include "z/devnode.h"

#include <gtest/gtest.h>

namespace {

using devsim::Bytes;
using devsim::Hex;

// 192.168.1.10 -> 239.1.2.3, ports 5000/5001, 5 programs, program 2; 12080 and -9750 MHz,
// 27500 ksym/s, 312000 kHz, 64 QAM, reserved A5, 576P, output on, 6875 ksym/s, 732688 kHz,
// 18V, tone off, 8M, 8K, DVB-S, tuner input, SD, counters 7 and 9, subtitles, volume 40,
// audio 3, cards 1B 80, reserved D1..D4, no signal, reserved E5 E6.
const Bytes kRecord = Hex("C0 A8 01 0A EF 01 02 03 88 13 89 13 05 00 02 00 30 2F 00 00 EA D9 FF FF"
                          "6C 6B 00 00 C0 C2 04 00 02 A5 03 01 DB 1A 00 00 10 2E 0B 00 01 00 02 01"
                          "00 02 11 07 09 01 28 03 1B 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                          "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 D1 D2 D3 D4 00 00 E5 E6");

TEST(D78Record, DecodesFieldByFieldAndEncodesTheSameBytes)
{
    ASSERT_EQ(kRecord.size(), 96u);
    D78Params p;
    ASSERT_TRUE(DecodeD78Params(kRecord, &p));
    // The two IP addresses have their most significant byte first, while the ports and the other
    // multi-byte numbers have their least significant byte first: 88 13 is 0x1388, or 5000.
    EXPECT_EQ(p.SrcIp, 0xC0A8010Au);
    EXPECT_EQ(p.DestIp, 0xEF010203u);
    EXPECT_EQ(p.SrcPort, 5000);
    EXPECT_EQ(p.DestPort, 5001);
    EXPECT_EQ(p.PrgCnt, 5);
    EXPECT_EQ(p.AvSeq, 2);
    EXPECT_EQ(int32_t(p.DvbsSatFreq), 12080);
    // The bytes EA D9 FF FF read as 0xFFFFD9EA, which is -9750 only when taken as a signed 32-bit
    // number, hence the cast.
    EXPECT_EQ(int32_t(p.DvbsLnbFreq), -9750);
    EXPECT_EQ(p.DvbsSymbolRate, 27500u);
    EXPECT_EQ(p.DvbcFreq, 312000u);
    EXPECT_EQ(p.DvbcConstellation, 2);
    EXPECT_EQ(p.Reserved33, 0xA5);
    EXPECT_EQ(p.Resolution, 3);
    EXPECT_EQ(p.EnableIpOutput, 1);
    EXPECT_EQ(p.DvbcSymbolRate, 6875u);
    EXPECT_EQ(p.DvbtFreq, 732688u);
    EXPECT_EQ(p.DvbsVolLnb, 1);
    EXPECT_EQ(p.Dvbs22KHz, 0);
    EXPECT_EQ(p.DvbtBandwidth, 2);
    EXPECT_EQ(p.DvbtTransMode, 1);
    EXPECT_EQ(p.TunerType, 0);
    EXPECT_EQ(p.SrcInterface, 2);
    EXPECT_EQ(p.HardwareType, 17);
    EXPECT_EQ(p.ResetCount, 7);
    EXPECT_EQ(p.SearchCount, 9);
    EXPECT_EQ(p.SubtitleEnable, 1);
    EXPECT_EQ(p.Volume, 40);
    EXPECT_EQ(p.AudioSelect, 3);
    EXPECT_EQ(p.CardSelection[0], 0x1B);
    EXPECT_EQ(p.CardSelection[1], 0x80);
    EXPECT_EQ(p.Reserved88[3], 0xD4);
    EXPECT_EQ(p.Reserved94[1], 0xE6);

    // Comparing whole byte strings also covers the reserved bytes, which must survive decoding and
    // encoding unchanged.
    const D78Bytes encoded = EncodeD78Params(p);
    EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), kRecord);

    // One byte short is refused and leaves the record as it was.
    D78Params kept;
    kept.Volume = 9;
    EXPECT_FALSE(DecodeD78Params(std::span<const uint8_t>(kRecord).first(95), &kept));
    EXPECT_EQ(kept.Volume, 9);
}

TEST(D78Record, CardSelectionHoldsTwoBitsPerProgramFirstInTheHighBits)
{
    // Program i sits in byte i / 4, four programs to a byte. 0x1B is 00 01 10 11, so programs 0 to
    // 3 have the codes 0 to 3. 0x02 in byte 31 sets program 127 alone, in the lowest two bits.
    std::array<uint8_t, 32> block {};
    block[0] = 0x1B;
    block[31] = 0x02;
    const D78CardCode first4[] = { kD78UnSelect, kD78CardA, kD78CardB, kD78NoCard };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(D78CardOf(block, i), first4[i]) << i;
    EXPECT_EQ(D78CardOf(block, 127), kD78CardB);
    EXPECT_EQ(D78CardOf(block, 126), kD78UnSelect);

    // Each write must replace two bits and keep its neighbours: 0x1B becomes 0x18 and then 0x98,
    // and byte 31 goes from 0x02 to 0x42.
    SetD78CardOf(block, 3, kD78UnSelect);
    SetD78CardOf(block, 0, kD78CardB);
    SetD78CardOf(block, 124, kD78CardA);
    EXPECT_EQ(block[0], 0x98);
    EXPECT_EQ(block[31], 0x42);
}

// Builds one 38-byte list entry: 2 leading bytes, 32 bytes of zero-padded name, the scrambled flag
// and 3 trailing bytes. A name longer than 32 bytes would be cut by the resize.
Bytes Entry(const Bytes& name, uint8_t scrambled)
{
    Bytes e = { 0x12, 0x34 };
    Bytes padded = name;
    padded.resize(32, 0);
    e.insert(e.end(), padded.begin(), padded.end());
    e.push_back(scrambled);
    e.insert(e.end(), { 0xAA, 0xBB, 0xCC });
    return e;
}

TEST(D78Record, ProgramListInWholeEntriesBoundedBy256)
{
    // The second name must end at its first zero, so the B after it is dropped.
    Bytes data = devsim::Concat({ Entry({ 'N', 'e', 'w', 's' }, 1), Entry({ 'A', 0, 'B' }, 2) });
    // A name that fills its 32 bytes has no zero: all of it is the name.
    data = devsim::Concat({ data, Entry(Bytes(32, 'x'), 0), Bytes(37, 0x55) });
    std::vector<D78Program> programs;
    ASSERT_TRUE(DecodeD78ProgramList(data, &programs));
    ASSERT_EQ(programs.size(), 3u);
    EXPECT_EQ(programs[0].Name, QByteArray("News"));
    EXPECT_TRUE(programs[0].Scrambled);
    EXPECT_EQ(programs[1].Name, QByteArray("A"));
    EXPECT_FALSE(programs[1].Scrambled);  // only 1 means scrambled
    EXPECT_EQ(programs[2].Name, QByteArray(32, 'x'));

    // The extra 37 bytes are one short of an entry and must not count. The list starts with one
    // element, so an accepted empty list gives size 0 and a refused one still has size 1.
    for (const size_t entries : { 0u, 256u, 257u }) {
        std::vector<D78Program> list(1);
        const bool ok = DecodeD78ProgramList(Bytes(entries * 38 + 37, 0x41), &list);
        EXPECT_EQ(ok, entries <= 256) << entries;
        EXPECT_EQ(list.size(), ok ? entries : 1u) << entries;
    }
}

TEST(D78Record, OnlyTheRightAnswerIsTaken)
{
    devsim::FakeDevice dev;
    FixedSelectedDevice selected { kD78Type, "127.0.0.1", dev.Port() };
    ISelectedDevice* old = SetSelectedDeviceProvider(&selected);
    devsim::Bytes record(96, 0);
    // A non-zero first byte makes SrcIp non-zero, which is how the read below reports that the
    // answer was taken.
    record[0] = 0x0A;
    const devsim::Bytes read = devsim::Concat({ devsim::Hex("47 78 11"), record });
    const std::vector<badanswers::Exchange> exchanges {
        { "parameters read", true, devsim::Hex("47 78 11"), read, 3, {},
          [](const Peer& p, bool* taken) {
              D78Params params {};
              const ExchangeResult r = D78ReadParams(p, &params);
              *taken = params.SrcIp != 0;
              return r;
          } },
        { "parameters write", false, devsim::Hex("47 78 12"), devsim::Hex("47 78 12"), 3, read,
          [](const Peer&, bool*) { return D78WriteParams(SelectedPeer("127.0.0.1"), D78Params {}); } },
        { "search state", true, devsim::Hex("47 78 17"), devsim::Hex("47 78 17 04 00 50 60 03"), 3, {},
          [](const Peer& p, bool* taken) {
              D78SearchState state {};
              const ExchangeResult r = D78ReadSearchState(p, &state);
              *taken = state.State != 0;
              return r;
          } },
    };
    badanswers::ExpectOnlyTheRightAnswerTaken(dev, Peer { dev.Ip(), dev.Port() }, exchanges);
    // The provider points at a local object, so the old one must be back before this test returns.
    SetSelectedDeviceProvider(old);
}

} // namespace

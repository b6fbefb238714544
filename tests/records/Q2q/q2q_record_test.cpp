/*
 * Checks how Q2Q and DS3 messages are decoded, encoded and exchanged. Sample byte arrays go
 * straight to the decoders first, then the read and write functions run against a FakeDevice whose
 * answer is swapped between cases. A program list takes two stages: its datagrams are joined into
 * Data, and DecodeQ2qPrograms then cuts Data into entries. Failing cases start from marker values
 * and expect them unchanged, so a reply is taken whole or not at all.
 */
#include "Partial/Q2q/Ds3Record.h"
#include "Partial/Q2q/Q2qRecord.h"

#include "devsim/FakeDevice.h"
#include "records/Q2q/Q2qSamples.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using devsim::Bytes;
using devsim::FakeDevice;
using devsim::Hex;

// The sample includes its three header bytes, and offsets count from the first of them: Reserved13
// is byte 13 and Reserved18 the last of 19. Numbers are low byte first, so 5A B9 00 00 is 0xB95A,
// or 47450 steps of 10 kHz.
const Bytes kParams = Hex("47 42 01"
                          "5A B9 00 00" // 47450: 474.50 MHz
                          "DB 1A"       // 6875 ksym/s
                          "B0 04"       // 1200 MHz tuner
                          "1B 00"       // 27 Msym/s tuner
                          "A7"          // kept
                          "0F"          // 1.5 dB
                          "02 01 00"    // 64QAM, inverted, ASI
                          "5C");        // kept

// An entry is 46 bytes: three 16-bit numbers, eight stream types, eight 16-bit PIDs, 15 name bytes
// and a spare one. The spare is 0x99 here so that its decoding can be told from a default zero.
Bytes Entry(uint16_t number, const char* name, Bytes types)
{
    return Q2qEntrySample(number, name, std::move(types), 0x99);
}

TEST(Q2qRecord, ParamsDecodeFieldByFieldAndEncodeBack)
{
    Q2qParams p;
    ASSERT_TRUE(DecodeQ2qParams(kParams, &p));
    EXPECT_EQ(p.OutputFreq, 47450u);
    EXPECT_EQ(p.SymbolRate, 6875);
    EXPECT_EQ(p.TunerFreq, 1200);
    EXPECT_EQ(p.TunerSymbolRate, 27);
    EXPECT_EQ(p.Reserved13, 0xA7);
    EXPECT_EQ(p.Attenuation, 15);
    EXPECT_EQ(p.QamMode, 2);
    EXPECT_EQ(p.Inversion, 1);
    EXPECT_EQ(p.InputMode, 0);
    EXPECT_EQ(p.Reserved18, 0x5C);
    // The encoder writes the header as well, in the read form 47 42 01, and has to return both
    // reserved bytes as they came.
    const Q2qBytes again = EncodeQ2qParams(p);
    EXPECT_EQ(Bytes(again.begin(), again.end()), kParams);

    Q2qParams kept;
    kept.OutputFreq = 7;
    // The frequency lies complete within these 18 bytes, so a decoder that stored fields before
    // checking the length would overwrite the 7.
    EXPECT_FALSE(DecodeQ2qParams(std::span<const uint8_t>(kParams).first(18), &kept));
    EXPECT_EQ(kept.OutputFreq, 7u);
}

TEST(Q2qRecord, ProgramEntriesDecodeAndAShortRemainderIsIgnored)
{
    Bytes data = Entry(0x1234, "News", { 2, 4 });
    const Bytes second = Entry(7, "FifteenCharName", {});
    data.insert(data.end(), second.begin(), second.end());
    // Two entries and 45 stray bytes make 137, one byte short of a third entry, so the remainder
    // has to be dropped rather than decoded.
    data.resize(data.size() + 45, 0xEE);
    const std::vector<Q2qProgramEntry> programs = DecodeQ2qPrograms(data);
    ASSERT_EQ(programs.size(), 2u);
    EXPECT_EQ(programs[0].ProgramNumber, 0x1234);
    EXPECT_EQ(programs[0].PcrPid, 0x21);
    EXPECT_EQ(programs[0].PmtPid, 0x20);
    EXPECT_EQ(programs[0].StreamTypes[1], 4);
    // The entry keeps the raw 16-bit value. The PID itself is the low 13 bits: 0xE147 & 0x1FFF is
    // 0x147.
    EXPECT_EQ(programs[0].StreamPids[7], 0xE147);
    EXPECT_EQ(programs[0].Spare, 0x99);
    EXPECT_EQ(Q2qProgramName(programs[0]), "News");
    // This name fills its 15 bytes without a NUL, so reading has to stop at the field's end and
    // not run on into the spare byte.
    EXPECT_EQ(Q2qProgramName(programs[1]), "FifteenCharName");

    Q2qProgramEntry kept;
    kept.ProgramNumber = 9;
    EXPECT_FALSE(DecodeQ2qProgramEntry(std::span<const uint8_t>(data).first(45), &kept));
    EXPECT_EQ(kept.ProgramNumber, 9);
}

TEST(Q2qRecord, ListDatagramsJoinAndStopAtTheLimit)
{
    Q2qProgramList list;
    Bytes first = Hex("47 42 06 00 00 03");
    // A full datagram is a six-byte head and 1000 bytes of list data. The last head byte, 03,
    // announces how many datagrams make up the list.
    first.resize(kQ2qListDatagramMax, 0x11);
    EXPECT_TRUE(AddQ2qListDatagram(list, kQ2qProgramListCmd, first));
    EXPECT_EQ(list.Datagrams, 3);
    Bytes next = Hex("47 42 06 00 00 00");  // only the first datagram announces the count
    next.resize(kQ2qListDatagramMax, 0x22);
    EXPECT_TRUE(AddQ2qListDatagram(list, kQ2qProgramListCmd, next));
    // The same bytes again count as one more datagram, since the pieces are joined in the order
    // they arrive.
    EXPECT_TRUE(AddQ2qListDatagram(list, kQ2qProgramListCmd, next));
    EXPECT_EQ(list.Datagrams, 3);
    EXPECT_EQ(list.Received, 3);
    // Three full datagrams carry 3000 bytes, but Data stops at kQ2qListMax. The datagram is still
    // accepted and counted, and the kept bytes hold 43 whole entries of 46.
    ASSERT_EQ(list.Data.size(), kQ2qListMax);
    EXPECT_EQ(list.Data[999], 0x11);
    EXPECT_EQ(list.Data[1000], 0x22);
    EXPECT_EQ(DecodeQ2qPrograms(list.Data).size(), 43u);

    Q2qProgramList other;
    // Refused in turn are a head one byte short, a datagram one byte over the maximum and an
    // answer to the other list command. None of them counts as received.
    EXPECT_FALSE(AddQ2qListDatagram(other, kQ2qProgramListCmd, Hex("47 42 06 00 00")));
    Bytes tooLong = first;
    tooLong.push_back(0);
    EXPECT_FALSE(AddQ2qListDatagram(other, kQ2qProgramListCmd, tooLong));
    EXPECT_FALSE(AddQ2qListDatagram(other, kQ2qProgramListCmd, Hex("47 42 05 00 00 01")));
    EXPECT_EQ(other.Received, 0);
}

TEST(Q2qRecord, ProgramListReadAgainstADevice)
{
    FakeDevice dev;
    const Bytes entry = Entry(1, "A", { 1 });
    // One request brings two datagrams here, so the rule returns a list of replies instead of a
    // single one.
    dev.OnPrefix(Hex("47 42 06"), [&](const devsim::Datagram&) {
        return std::vector<devsim::Reply> { devsim::Reply(devsim::Concat({ Hex("47 42 06 00 00 02"), entry })),
                                            devsim::Reply(devsim::Concat({ Hex("47 42 06 00 00 00"), entry })) };
    });
    dev.OnPrefix(Hex("47 42 05"), Hex("47 42 05 00 00 00"));
    const Peer peer { dev.Ip(), dev.Port() };
    Q2qProgramList list;
    ASSERT_TRUE(Q2qReadProgramList(peer, kQ2qProgramListCmd, &list, 300));
    EXPECT_EQ(DecodeQ2qPrograms(list.Data).size(), 2u);
    // The same list object still holds two entries from the read before. Ending up empty shows
    // that a successful read replaces Data instead of adding to it.
    ASSERT_TRUE(Q2qReadProgramList(peer, kQ2qParseCmd, &list, 300));
    EXPECT_TRUE(list.Data.empty());
    dev.ClearRules();
    dev.OnPrefix(Hex("47 42 06"), devsim::Concat({ Hex("47 42 06 00 00 02"), entry }));  // the second never comes
    // The one datagram that does arrive is valid, yet its entry must not reach the caller's list
    // when the rest is missing.
    list.Data = { 1 };
    EXPECT_EQ(Q2qReadProgramList(peer, kQ2qProgramListCmd, &list, 100).status, ExchangeStatus::NoReply);
    EXPECT_EQ(list.Data, Bytes { 1 });
}

TEST(Q2qRecord, SelectionReadNeedsItsHeaderAndThirtyTwoBytes)
{
    FakeDevice dev;
    const Peer peer { dev.Ip(), dev.Port() };
    Bytes reply = Hex("47 42 07");
    // The values alternate between 0 and 1, so a good read leaves 0 in the first slot and 1 in the
    // last, both different from the marker 5.
    for (int i = 0; i < 32; ++i)
        reply.push_back(uint8_t(i & 1));
    struct {
        Bytes reply;
        ExchangeStatus status;
    } cases[] = {
        { reply, ExchangeStatus::Sent },
        { Bytes(reply.begin(), reply.end() - 1), ExchangeStatus::ShortReply },
        { devsim::Concat({ Hex("47 42 08"), Bytes(reply.begin() + 3, reply.end()) }), ExchangeStatus::WrongEcho },
    };
    for (const auto& c : cases) {
        dev.ClearRules();
        dev.OnPrefix(Hex("47 42 07"), c.reply);
        Q2qSelection selection {};
        selection[0] = 5;
        EXPECT_EQ(Q2qReadSelection(peer, &selection, 300).status, c.status);
        EXPECT_EQ(selection[0], c.status == ExchangeStatus::Sent ? 0 : 5);
        if (c.status == ExchangeStatus::Sent) {
            EXPECT_EQ(selection[31], 1);
        }
    }
}

// Each exchange against the answer of its neighbouring command (the last command byte
// changed), the read form answering a write, and a reply short of a byte: a failure, and
// nothing of it is taken.
TEST(Q2qRecord, AnswersThatAreNotTheCommandsOwnAreNotTaken)
{
    FakeDevice dev;
    const Peer peer { dev.Ip(), dev.Port() };
    const auto answer = [&dev](const Bytes& request, const Bytes& reply) {
        dev.ClearRules();
        dev.OnPrefix(request, reply);
    };
    const Bytes selection = devsim::Concat({ Hex("47 42 07"), Bytes(32, 1) });
    const struct {
        const char* name;
        Bytes request;
        Bytes reply;
    } reads[] = {
        { "params: write form", Hex("47 42 01"), devsim::Concat({ Hex("47 42 02"), Bytes(kParams.begin() + 3, kParams.end()) }) },
        { "params: short", Hex("47 42 01"), Bytes(kParams.begin(), kParams.end() - 1) },
        { "selection: write form", Hex("47 42 07"), devsim::Concat({ Hex("47 42 08"), Bytes(32, 1) }) },
        { "selection: last byte changed", Hex("47 42 07"), devsim::Concat({ Hex("47 42 06"), Bytes(32, 1) }) },
        { "selection: short", Hex("47 42 07"), Bytes(selection.begin(), selection.end() - 1) },
    };
    for (const auto& c : reads) {
        answer(c.request, c.reply);
        Q2qParams params;
        params.OutputFreq = 7;
        Q2qSelection chosen {};
        chosen[0] = 5;
        // The third request byte picks the reader. The record of the reader that does not run
        // keeps its marker anyway, so both are checked without a branch.
        const ExchangeResult r = c.request[2] == 0x01 ? Q2qReadParams(peer, &params) : Q2qReadSelection(peer, &chosen);
        EXPECT_FALSE(r) << c.name;
        EXPECT_EQ(params.OutputFreq, 7u) << c.name;
        EXPECT_EQ(chosen[0], 5) << c.name;
    }

    // A list datagram of the other list command, or one short of its head, ends the read.
    const Bytes entry = Entry(1, "A", { 1 });
    for (const Bytes& first : { devsim::Concat({ Hex("47 42 05 00 00 01"), entry }), Hex("47 42 06 00 00") }) {
        answer(Hex("47 42 06"), first);
        Q2qProgramList list;
        list.Data = { 1 };
        EXPECT_FALSE(Q2qReadProgramList(peer, kQ2qProgramListCmd, &list, 300)) << devsim::ToHex(first);
        // In the first case a well-formed entry follows the wrong head, and it must not replace
        // the old byte.
        EXPECT_EQ(list.Data, Bytes { 1 });
    }
}

TEST(Ds3Record, StatusAndModesTakeOnlyTheirOwnAnswer)
{
    FakeDevice dev;
    const Peer peer { dev.Ip(), dev.Port() };
    const Bytes status = Hex("47 41 01 02 03 01 01 E8 03 00 00");
    const auto answer = [&dev](const Bytes& request, const Bytes& reply) {
        dev.ClearRules();
        dev.OnPrefix(request, reply);
    };
    answer(Hex("47 41 01"), status);
    Ds3Status read;
    ASSERT_TRUE(Ds3ReadStatus(peer, &read));
    // The mode is the fifth byte of the reply, header included, and the count is stored low byte
    // first: E8 03 is 0x03E8, so 1000.
    EXPECT_EQ(read.AsiToDs3Mode, 3);
    EXPECT_EQ(read.Ds3ToAsiCount, 1000);

    // The second reply changes the middle header byte, 41 to 40, and leaves the command byte
    // right, so matching the command alone would not be enough.
    for (const Bytes& reply : { devsim::Concat({ Hex("47 41 02"), Bytes(status.begin() + 3, status.end()) }),
                                devsim::Concat({ Hex("47 40 01"), Bytes(status.begin() + 3, status.end()) }),
                                Bytes(status.begin(), status.end() - 1) }) {
        answer(Hex("47 41 01"), reply);
        Ds3Status kept;
        kept.Ds3ToAsiMode = 9;
        EXPECT_FALSE(Ds3ReadStatus(peer, &kept)) << devsim::ToHex(reply);
        EXPECT_EQ(kept.Ds3ToAsiMode, 9) << devsim::ToHex(reply);
    }

    answer(Hex("47 41 02"), Hex("47 41 02 01 02"));
    EXPECT_TRUE(Ds3SetModes(peer, 1, 2));
    // The status reply is the read form, the second differs from the good answer only in its
    // command byte, and the third ends before that byte.
    for (const Bytes& reply : { status, Hex("47 41 03 01 02"), Hex("47 41") }) {
        answer(Hex("47 41 02"), reply);
        EXPECT_FALSE(Ds3SetModes(peer, 1, 2)) << devsim::ToHex(reply);
    }
}

} // namespace

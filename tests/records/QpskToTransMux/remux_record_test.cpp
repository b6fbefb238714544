// The QAM remultiplexer's wire: the 0x52 parameter record, the exchanges of the program
// model against a fake device, the system values, the page's own NIT variant (checked by
// hand and by libdvbpsi) and the small shared routines.
#include "Remux/QpskToTransMuxRecord.h"
#include "Remux/RemuxRecord.h"
#include "records/QpskToTransMux/RemuxFakes.h"
#include "records/QpskToTransMux/RemuxRecordChecks.h"
#include "support/dvbpsi_nit.h"

#include "support/BadAnswers.h"
#include "support/DeviceMarker.h"
#include "devsim/FakeDevice.h"
#include "z/nit.h"
#include "z/psi.h"

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::FakeDevice;
using devsim::Hex;
using devsim::Reply;
using remuxsim::Selected;

// Pins the wire format of the QAM remultiplexer from both ends: records and NIT sections are
// compared byte for byte, and exchanges run against a FakeDevice scripted with prefix rules. A
// test scripts the answer, calls the exchange, then checks the status, the bytes the device
// received and the caller's buffer. Commands for the tree's device need a Selected alive during
// the call and take a SelectedPeer built from the address alone, while system values go to a Peer
// carrying the fake's own port. Buffers are filled with a marker value first, so a failed read
// that touched them shows.
const RemuxKind& K() { return kQpskToTransMuxKind; }

// --- the 0x52 record ----------------------------------------------------------------------

const Bytes kRecord = Hex("11 2A 00 00  10 27 00 00  C8 6B 00 00  28 B9 00 00  DB 1A 00 00"
                          "01 00 4B 02 01 00 01 01 0D 03 A5 5A");

// The sample is 32 bytes: five little-endian 32-bit words, then single-byte fields from offset 20
// and two reserved bytes at 30. The first word, 11 2A 00 00, is 0x2A11 = 10769. A field inserted
// or widened in the struct shifts the values checked after it.
TEST(QpskToTransMuxParams, DecodesEveryFieldInWireOrder)
{
    QpskToTransMuxParams p;
    ASSERT_TRUE(DecodeQpskToTransMuxParams(kRecord, &p));
    EXPECT_EQ(p.Input0, 10769u);
    EXPECT_EQ(p.Input1, 10000u);
    EXPECT_EQ(p.Input2, 27592u);
    // 474 MHz, 6.875 Msym/s, NIT on, no inversion, 7.5 dB, 64 QAM, Annex B, 36 MHz, lamps 0x0D.
    remuxrecord::ExpectOutputSide(p, { 47400, 6875, 1, 0, 75, 2, 1, 0, 0x0D });
    EXPECT_EQ(p.LnbPolarisation, 1);
    EXPECT_EQ(p.Tone22k, 1);
    EXPECT_EQ(p.PassThrough, 3);
    // Reserved bytes have to be carried through the struct, otherwise the encode at the end of the
    // test could not reproduce A5 5A and a read followed by a write would change them on the
    // device.
    EXPECT_EQ(p.Reserved30[0], 0xA5);
    EXPECT_EQ(p.Reserved30[1], 0x5A);
    // Lamps from byte 28: ASI 1, the tuner and ASI 3 locked, ASI 2 not.
    EXPECT_TRUE(QpskToTransMuxInputLocked(p, 0));
    // Lamp byte 0x0D is binary 1101, so inputs 0, 2 and 3 read as locked and input 1 does not,
    // which matches bit n standing for input n.
    EXPECT_FALSE(QpskToTransMuxInputLocked(p, 1));
    EXPECT_TRUE(QpskToTransMuxInputLocked(p, 2));
    EXPECT_TRUE(QpskToTransMuxInputLocked(p, 3));

    // Encoding the decoded struct has to give the 32 bytes back, so a field that is decoded but
    // dropped or reordered by the encoder fails here even when the checks above pass.
    remuxrecord::ExpectEncodesBackTo(EncodeQpskToTransMuxParams, p, kRecord);
}

TEST(QpskToTransMuxParams, OneByteShortIsRefusedAndLeavesTheRecord)
{
    // The helper passes 31 of the 32 bytes and checks that a preset OutFreq of 1234 survives.
    // QamMode is 2 in the sample, so reading 0 here shows that the later fields were not filled
    // from the truncated input either.
    EXPECT_EQ(remuxrecord::DecodeOneByteShort<QpskToTransMuxParams>(DecodeQpskToTransMuxParams, kRecord).QamMode, 0);
}

// --- exchanges ----------------------------------------------------------------------------

TEST(RemuxExchanges, ParameterReadTakesTheRecordOnlyWhenWholeAndWriteNeedsTheEcho)
{
    FakeDevice dev;
    // Declared after the fake because it copies the fake's address and port. Its destructor puts
    // the previous provider back, so the selection does not leak into the next test.
    Selected selected(dev, 0x52);
    const SelectedPeer peer(dev.Ip());
    QpskToTransMuxBytes record {};

    // A whole answer is 3 echo bytes plus 32 record bytes, 35 in total. With 34 bytes the echo
    // still matches and the result is ShortReply; a different second byte gives WrongEcho even
    // though the length is right.
    struct Case {
        Bytes reply;
        ExchangeStatus status;
    } cases[] = {
        { Concat({ Hex("47 52 03"), kRecord }), ExchangeStatus::Sent },
        // The echo with one byte of the record missing.
        { Concat({ Hex("47 52 03"), Bytes(kRecord.begin(), kRecord.end() - 1) }), ExchangeStatus::ShortReply },
        { Concat({ Hex("47 85 03"), kRecord }), ExchangeStatus::WrongEcho },
    };
    for (const Case& c : cases) {
        // The previous case used the same prefix, so its rule has to go before the next reply is
        // installed.
        dev.ClearRules();
        dev.OnPrefix(Hex("47 52 03"), c.reply);
        // 0xEE differs from the zeros a cleared buffer would hold, so a failed read that wipes the
        // record is told apart from one that leaves it alone.
        record.fill(0xEE);
        const ExchangeResult r = RemuxReadParams(peer, K(), record);
        EXPECT_EQ(r.status, c.status) << devsim::ToHex(c.reply);
        if (c.status == ExchangeStatus::Sent)
            EXPECT_EQ(Bytes(record.begin(), record.end()), kRecord);
        else
            EXPECT_TRUE(std::all_of(record.begin(), record.end(), [](uint8_t b) { return b == 0xEE; }));
    }

    dev.ClearRules();
    // The reads above are still in the log. Without clearing it, Received()[0] would be a read
    // request and not the write checked below.
    dev.ClearReceived();
    dev.OnPrefix(Hex("47 52 04"), Hex("47 52 04"));
    EXPECT_TRUE(RemuxWriteParams(peer, K(), kRecord));
    ASSERT_TRUE(dev.WaitForCount(1));
    EXPECT_EQ(dev.Received()[0].bytes, Concat({ Hex("47 52 04"), kRecord }));
    dev.ClearRules();
    // The last echoed byte is 05 where 04 was sent. One differing command byte is enough for the
    // write to count as unacknowledged.
    dev.OnPrefix(Hex("47 52 04"), Hex("47 52 05"));
    EXPECT_EQ(RemuxWriteParams(peer, K(), kRecord).status, ExchangeStatus::WrongEcho);
}

// The model's answered exchanges against the answer of another command, id or channel (the
// last command byte changed), the read form answering a write, and a reply short of what
// is read: each a failure, and the record or table stays as it was.
TEST(RemuxExchanges, AnswersNotOfTheCommandAskedAreFailures)
{
    FakeDevice dev;
    Selected selected(dev, 0x52);
    const SelectedPeer peer(dev.Ip());
    QpskToTransMuxBytes record {};
    record.fill(0xEE);
    // These start values are what the failed reads must leave behind. The lambdas below capture
    // record, table and pass by reference, so one check after the whole list covers every read in
    // it.
    std::vector<uint8_t> table(512, 0x77);
    PidPassTable pass {};
    pass.Count = 9;
    // Builds a full selection answer, 9 head bytes plus 512 table bytes. With the length right, a
    // refusal has to come from the head. In the head, the last two bytes 00 02 are the table size
    // 512, low byte first.
    const auto selection = [](const Bytes& head) { return Concat({ head, Bytes(512, 1) }); };

    // A case holds a label, the request prefix to answer, the wrong reply and the call to make.
    // Replies have the proper length where the echo is under test and a proper echo where the
    // length is, so that one thing is wrong at a time.
    const std::vector<badanswers::WrongAnswer> cases = {
        { "record: write form", Hex("47 52 03"), Concat({ Hex("47 52 04"), kRecord }),
          [&] { return RemuxReadParams(peer, K(), record); } },
        { "record: last byte changed", Hex("47 52 03"), Concat({ Hex("47 52 02"), kRecord }),
          [&] { return RemuxReadParams(peer, K(), record); } },
        { "record set: read form", Hex("47 52 04"), Concat({ Hex("47 52 03"), kRecord }),
          [&] { return RemuxWriteParams(peer, K(), kRecord); } },
        { "record set: short", Hex("47 52 04"), Hex("47 52"),
          [&] { return RemuxWriteParams(peer, K(), kRecord); } },
        { "selection: write form", Hex("47 52 01 02 00"), selection(Hex("47 52 02 02 00 02 00 00 02")),
          [&] { return RemuxReadPrgOnOff(peer, K(), table); } },
        { "selection: id changed", Hex("47 52 01 02 00"), selection(Hex("47 52 01 02 01 02 00 00 02")),
          [&] { return RemuxReadPrgOnOff(peer, K(), table); } },
        { "selection: short", Hex("47 52 01 02 00"), Concat({ Hex("47 52 01 02 00 02 00 00 02"), Bytes(511, 1) }),
          [&] { return RemuxReadPrgOnOff(peer, K(), table); } },
        { "selection set: read form", Hex("47 52 02 02 00"), selection(Hex("47 52 01 02 00 02 00 00 02")),
          [&] { return RemuxWritePrgOnOff(peer, K(), std::vector<uint8_t>(512, 0)); } },
        { "selection set: id changed", Hex("47 52 02 02 00"), Hex("47 52 02 02 01"),
          [&] { return RemuxWritePrgOnOff(peer, K(), std::vector<uint8_t>(512, 0)); } },
        { "selection set: short", Hex("47 52 02 02 00"), Hex("47 52 02 02"),
          [&] { return RemuxWritePrgOnOff(peer, K(), std::vector<uint8_t>(512, 0)); } },
        { "PID pass: channel changed", Hex("47 52 13 01"), Hex("47 52 13 02 00"),
          [&] { return RemuxReadPidPass(peer, K(), 1, pass); } },
        { "PID pass: write form", Hex("47 52 13 01"), Hex("47 52 12 01 00"),
          [&] { return RemuxReadPidPass(peer, K(), 1, pass); } },
        { "PID pass set: read form", Hex("47 52 12 01"), Hex("47 52 13 01 00"),
          [&] { return RemuxWritePidPass(peer, K(), 1, PidPassTable {}); } },
        { "PID pass set: channel changed", Hex("47 52 12 01"), Hex("47 52 12 02 00"),
          [&] { return RemuxWritePidPass(peer, K(), 1, PidPassTable {}); } },
    };
    badanswers::ExpectWrongAnswersRefused(dev, cases);
    EXPECT_TRUE(std::all_of(record.begin(), record.end(), [](uint8_t b) { return b == 0xEE; }));
    EXPECT_EQ(table, std::vector<uint8_t>(512, 0x77));
    // The unary plus turns the field into a temporary int, so gtest binds no reference to a struct
    // member and prints a number on failure.
    EXPECT_EQ(+pass.Count, 9);

    // The selection table's own answers.
    remuxsim::SelectionTable device(512);
    device.SetByte(3, 1);
    // Rules left from the wrong-answer cases match the same prefixes as the table's handlers, so
    // they are removed before Install.
    dev.ClearRules();
    device.Install(dev, 0x52);
    ASSERT_TRUE(RemuxReadPrgOnOff(peer, K(), table));
    EXPECT_EQ(table[3], 1);
    EXPECT_EQ(table[4], 0);
    EXPECT_TRUE(RemuxWritePrgOnOff(peer, K(), std::vector<uint8_t>(512, 2)));
    // The fake keeps what follows the 9-byte head. Finding exactly 512 bytes of 2 therefore proves
    // both the head's length and the payload's.
    EXPECT_EQ(device.Table(), Bytes(512, 2));
}

// The device takes the selection as one whole table, so changing one program means read, change,
// write. Writing the page's own copy instead would undo whatever the device had changed since that
// copy was made.
TEST(RemuxExchanges, ASelectionChangeWritesTheTableJustReadWithOneByteChanged)
{
    FakeDevice dev;
    Selected selected(dev, 0x52);
    remuxsim::SelectionTable device(512);
    // Two entries are already set, one of them in the very last byte. Both have to come back in
    // the write, which shows that the full table is carried over and not just the channel being
    // changed.
    device.SetByte(5, 1);
    device.SetByte(511, 1);
    device.Install(dev, 0x52);

    // The page's copy is stale: only what the device gave goes back.
    std::vector<uint8_t> table(512, 0x77);
    // Arguments are channel 2, program index 3 and value 1. Channels count from 1 and take 128
    // bytes apiece, so the byte changed is (2 - 1) * 128 + 3 = 131.
    const ExchangeResult r = RemuxSetPrgOnOff(SelectedPeer(dev.Ip()), K(), 2, 3, 1, table);
    ASSERT_TRUE(r);
    // Two datagrams are expected, the read request and then the write, and the order is checked by
    // their index below.
    ASSERT_TRUE(dev.WaitForCount(2));
    const auto got = dev.Received();
    EXPECT_EQ(got[0].bytes, Hex("47 52 01 02 00"));
    Bytes expected(512, 0);
    expected[5] = 1;
    expected[511] = 1;
    expected[128 + 3] = 1;
    EXPECT_EQ(got[1].bytes, Concat({ Hex("47 52 02 02 00 02 00 00 02"), expected }));
    // The caller's table is refreshed as well. It held 0x77 throughout and now equals what was
    // written, so the page shows the device's state.
    EXPECT_EQ(Bytes(table.begin(), table.end()), expected);
}

TEST(RemuxExchanges, ASelectionTableThatCouldNotBeReadIsNotWritten)
{
    FakeDevice dev;
    Selected selected(dev, 0x52);
    // 9 + 511 bytes: not the table.
    dev.OnPrefix(Hex("47 52 01 02 00"), Concat({ Hex("47 52 01 02 00 02 00 00 02"), Bytes(511, 0) }));
    std::vector<uint8_t> table(512, 0x77);
    EXPECT_EQ(RemuxSetPrgOnOff(SelectedPeer(dev.Ip()), K(), 1, 0, 1, table).status, ExchangeStatus::ShortReply);
    // One datagram means that the read request went out and no write followed. Writing after a
    // failed read would put stale or partial data over the device's selection.
    EXPECT_EQ(devicemarker::ReceivedBeforeMarker(dev).size(), 1u);
    EXPECT_EQ(table, std::vector<uint8_t>(512, 0x77));
    // Out of the table: nothing leaves.
    EXPECT_EQ(RemuxSetPrgOnOff(SelectedPeer(dev.Ip()), K(), 5, 0, 1, table).status, ExchangeStatus::NotSent);
    // Index 128 of channel 1 would land on byte 128, which lies inside the 512-byte table but is
    // the first entry of channel 2. The index therefore has to be checked against its channel's
    // 128 entries, not just against the table's end.
    EXPECT_EQ(RemuxSetPrgOnOff(SelectedPeer(dev.Ip()), K(), 1, 128, 1, table).status, ExchangeStatus::NotSent);
}

TEST(RemuxExchanges, ProgramListsAreParsedOnlyWhenTheyCame)
{
    FakeDevice dev;
    Selected selected(dev, 0x52);
    // The prefix contains channel 2 and flag 0, so a request for another channel finds no rule and
    // gets no answer. The silent read of channel 3 below relies on that.
    dev.OnPrefix(Hex("47 52 07 02 00"), [](const devsim::Datagram&) {
        return remuxsim::ListReplies(0x52, 0x07, 2, { remuxsim::Program(1, "News"), remuxsim::Program(2, "Film", 1) });
    });
    auto table = std::make_unique<PrgTable>();
    CaEmmList ca {};
    ASSERT_TRUE(RemuxReadProgramList(SelectedPeer(dev.Ip()), K(), kRemuxCmdInputList, 2, 500, *table, ca));
    ASSERT_EQ(table->Count, 2);
    EXPECT_STREQ(table->Items[1].Name, "Film");
    EXPECT_EQ(table->Items[1].Selected, 1);
    // Index is the zero-based position in the list, so the second program has 1. Channel is taken
    // from the request, since the programs built for the fake leave it unset.
    EXPECT_EQ(table->Items[1].Index, 1);
    EXPECT_EQ(table->Items[0].Channel, 2);
    EXPECT_EQ(table->Items[0].PmtPid, 0x101);

    // Channel 3 stays silent: the table keeps what the last read brought.
    EXPECT_EQ(RemuxReadProgramList(SelectedPeer(dev.Ip()), K(), kRemuxCmdInputList, 3, 100, *table, ca).status,
              ExchangeStatus::NoReply);
    // The table still holds the two programs of channel 2. A read that emptied it before waiting
    // for the answer would fail here.
    EXPECT_EQ(table->Count, 2);
}

TEST(RemuxExchanges, TheApplyOfAChannelAsksForItsOutputListWithFlagOne)
{
    FakeDevice dev;
    Selected selected(dev, 0x52);
    // The flag is part of the prefix: had the request gone out with the 00 of a plain list read,
    // no rule would match and the apply would fail.
    dev.OnPrefix(Hex("47 52 09 03 01"), [](const devsim::Datagram&) {
        return remuxsim::ListReplies(0x52, 0x09, 3, { remuxsim::Program(7, "Out", 1) });
    });
    EXPECT_TRUE(RemuxApplySelection(SelectedPeer(dev.Ip()), K(), 3, 500));
    EXPECT_EQ(dev.Received()[0].bytes, Hex("47 52 09 03 01"));
}

TEST(RemuxExchanges, PidPassTablesTravelAsFourByteEntriesAndLongCountsAreRefused)
{
    FakeDevice dev;
    Selected selected(dev, 0x52);
    // Behind the echo come the count 02 and two entries of two big-endian PIDs each: 01 00 01 10
    // maps 0x100 to 0x110, and 1F FE 00 20 maps 0x1FFE to 0x20.
    dev.OnPrefix(Hex("47 52 13 01"), Hex("47 52 13 01 02 01 00 01 10 1F FE 00 20"));
    // Count 0x41 is 65, and the reply is padded to the full 65 * 4 = 260 entry bytes. No data is
    // missing, so the count itself is what gets it refused, reported as ShortReply.
    Bytes tooMany = Hex("47 52 13 02 41");
    tooMany.resize(tooMany.size() + 65 * 4, 0);
    dev.OnPrefix(Hex("47 52 13 02"), tooMany);
    dev.OnPrefix(Hex("47 52 12"), [](const devsim::Datagram& d) {
        return std::vector<Reply> { Reply(Bytes(d.bytes.begin(), d.bytes.begin() + 5)) };
    });
    const SelectedPeer peer(dev.Ip());

    PidPassTable table {};
    // The mask has no place in the four-byte wire entry. Setting it before the read shows that the
    // read fills the two PIDs of an entry and leaves the rest of it alone.
    table.Entries[0].OutputMask = 3;
    ASSERT_TRUE(RemuxReadPidPass(peer, K(), 1, table));
    ASSERT_EQ(+table.Count, 2);
    EXPECT_EQ(+table.Entries[0].OldPid, 0x100);
    EXPECT_EQ(+table.Entries[0].NewPid, 0x110);
    EXPECT_EQ(+table.Entries[1].OldPid, 0x1FFE);
    EXPECT_EQ(+table.Entries[1].NewPid, 0x20);
    EXPECT_EQ(+table.Entries[0].OutputMask, 3);

    PidPassTable kept = table;
    EXPECT_EQ(RemuxReadPidPass(peer, K(), 2, table).status, ExchangeStatus::ShortReply);
    // Comparing the raw memory covers the count, the PIDs and the masks at once, so a partly
    // parsed table would be noticed.
    EXPECT_EQ(std::memcmp(&kept, &table, sizeof table), 0);

    dev.ClearReceived();
    ASSERT_TRUE(RemuxWritePidPass(peer, K(), 4, table));
    ASSERT_TRUE(dev.WaitForCount(1));
    // The table read from channel 1 is sent to channel 4: a 5-byte head and 2 * 4 entry bytes, 13
    // in total. OutputMask 3 does not appear in them.
    EXPECT_EQ(dev.Received()[0].bytes, Hex("47 52 12 04 02 01 00 01 10 1F FE 00 20"));
    table.Count = 65;
    // The sender applies the same limit before anything leaves, so an oversized count cannot make
    // it read past the entries.
    EXPECT_EQ(RemuxWritePidPass(peer, K(), 4, table).status, ExchangeStatus::NotSent);
}

TEST(RemuxExchanges, ModifyProgramSendsTheTextBehindChannelAndIndex)
{
    FakeDevice dev;
    Selected selected(dev, 0x52);
    dev.OnPrefix(Hex("47 52 08"), Hex("47 52 08 03"));
    PrgInfo p = remuxsim::Program(9, "Nine", 1);
    p.Channel = 3;
    // Index 4 is sent as 0x05: the wire counts programs from one while the struct counts from
    // zero. Code that builds this head by hand has to add the one.
    p.Index = 4;
    ASSERT_TRUE(RemuxModifyProgram(SelectedPeer(dev.Ip()), K(), p));
    uint8_t text[kMaxPrgTlvSize];
    // The expected text comes from the same builder, so what is pinned here is the 8-byte head
    // with its big-endian length n, and that the text follows it directly.
    const int n = BuildPrgTlvService(p, text, int(sizeof text));
    EXPECT_EQ(dev.Received()[0].bytes,
              Concat({ Bytes { 0x47, 0x52, 0x08, 0x03, uint8_t(n >> 8), uint8_t(n), 0x00, 0x05 }, Bytes(text, text + n) }));
}

// --- system values ------------------------------------------------------------------------

TEST(RemuxSystemValues, ReadsTakeTheirBytesOnlyFromRepliesThatHoldThem)
{
    FakeDevice dev;
    const Peer peer { dev.Ip(), dev.Port() };
    // The value follows a 9-byte head whose 04 00 gives its length. 34 12 00 00 is little-endian
    // for 0x1234. The next rule sends one value byte less, 12 bytes in place of 13.
    dev.OnPrefix(Hex("47 52 01 06 00"), Hex("47 52 01 06 00 01 00 04 00 34 12 00 00"));
    dev.OnPrefix(Hex("47 52 01 07 00"), Hex("47 52 01 07 00 01 00 04 00 34 12 00"));
    dev.OnPrefix(Hex("47 52 0A 00"), Hex("47 52 0A 00"));

    uint32_t value = 99;
    EXPECT_TRUE(GetParamU32(peer, RemuxParamGetRequest(K(), kRemuxParamTsId), &value));
    EXPECT_EQ(value, 0x1234u);
    // The successful read left 0x1234 here, so the marker is set again before the read that must
    // fail.
    value = 99;
    EXPECT_EQ(GetParamU32(peer, RemuxParamGetRequest(K(), kRemuxParamOrgNetworkId), &value).status,
              ExchangeStatus::ShortReply);
    EXPECT_EQ(value, 99u);
    // Nothing comes: the value stays (the page then shows the failure).
    EXPECT_EQ(GetParamU32(peer, RemuxParamGetRequest(K(), kRemuxParamSdt), &value).status, ExchangeStatus::NoReply);
    EXPECT_EQ(value, 99u);

    // Only the echo: no byte says re-mapping is on.
    bool remap = true;
    EXPECT_EQ(GetPidMapping(peer, Hex("47 52 0A 00"), &remap).status, ExchangeStatus::ShortReply);
    EXPECT_TRUE(remap);
    dev.ClearRules();
    dev.OnPrefix(Hex("47 52 0A 00"), Hex("47 52 0A 00 01"));
    EXPECT_TRUE(GetPidMapping(peer, Hex("47 52 0A 00"), &remap));
    // The sense is inverted on the wire: byte 01 means re-mapping is off and 00 means it is on.
    // The write test below shows the same, with true going out as 00.
    EXPECT_FALSE(remap);
}

TEST(RemuxSystemValues, WritesCarryTheirValueBehindTheHeader)
{
    FakeDevice dev;
    // Sending the datagram straight back is a valid acknowledgement for all four writes, so no
    // rule per command is needed.
    dev.SetFallback([](const devsim::Datagram& d) { return std::vector<Reply> { Reply(d.bytes) }; });
    const Peer peer { dev.Ip(), dev.Port() };
    EXPECT_TRUE(SetParamU32(peer, RemuxParamSetHeader(K(), kRemuxParamTsId, 4), 0x01020304));
    EXPECT_TRUE(SetPidMapping(peer, Hex("47 52 0A 01"), true));
    EXPECT_TRUE(SetPidMapping(peer, Hex("47 52 0A 01"), false));
    EXPECT_TRUE(SetParamU8(peer, RemuxParamSetHeader(K(), kRemuxParamSdt, 1), 1));
    ASSERT_TRUE(dev.WaitForCount(4));
    const auto got = dev.Received();
    // 0x01020304 leaves as 04 03 02 01 behind the 9-byte head. The one-byte write further down has
    // the same head with 01 00 as its length.
    EXPECT_EQ(got[0].bytes, Hex("47 52 02 06 00 01 00 04 00 04 03 02 01"));
    EXPECT_EQ(got[1].bytes, Hex("47 52 0A 01 00"));
    EXPECT_EQ(got[2].bytes, Hex("47 52 0A 01 01"));
    EXPECT_EQ(got[3].bytes, Hex("47 52 02 05 00 01 00 01 00 01"));

    FakeDevice silent;
    EXPECT_EQ(SetParamU32(Peer { silent.Ip(), silent.Port() }, RemuxParamSetHeader(K(), 7, 4), 1).status,
              ExchangeStatus::NoReply);
}

// Every system exchange takes only a reply that gives its command back, sub-command and
// id included; a write that answers with another command byte is no acknowledgement.
TEST(RemuxSystemValues, AReplyThatDoesNotEchoTheCommandIsAFailureAndItsBytesAreNotUsed)
{
    struct Case {
        const char* what;
        Bytes reply;
        std::function<ExchangeResult(const Peer&)> exchange;
        ExchangeStatus expected;
    };
    // Markers for the reads in the list. The reads that could store into them must all fail, so
    // the three checks after the loop expect the start values.
    uint32_t value = 99;
    uint8_t byte = 7;
    bool remap = true;
    // Echo and length faults are kept apart: an SDT read of 9 bytes without its value is
    // ShortReply, while a write acknowledgement cut inside its id counts as WrongEcho. The last
    // two cases show that repeating the command and id is enough for a write, with no value
    // returned.
    const std::vector<Case> cases = {
        { "TS id read answered as another command", Hex("47 52 41 06 00 01 00 04 00 34 12 00 00"),
          [&](const Peer& p) { return GetParamU32(p, RemuxParamGetRequest(K(), kRemuxParamTsId), &value); },
          ExchangeStatus::WrongEcho },
        { "TS id read answered for another id", Hex("47 52 01 07 00 01 00 04 00 34 12 00 00"),
          [&](const Peer& p) { return GetParamU32(p, RemuxParamGetRequest(K(), kRemuxParamTsId), &value); },
          ExchangeStatus::WrongEcho },
        { "SDT read answered for another id", Hex("47 52 01 06 00 01 00 01 00 01"),
          [&](const Peer& p) { return GetParamU8(p, RemuxParamGetRequest(K(), kRemuxParamSdt), &byte); },
          ExchangeStatus::WrongEcho },
        { "SDT read without its value", Hex("47 52 01 05 00 01 00 01 00"),
          [&](const Peer& p) { return GetParamU8(p, RemuxParamGetRequest(K(), kRemuxParamSdt), &byte); },
          ExchangeStatus::ShortReply },
        { "re-mapping read answered with the write's sub-command", Hex("47 52 0A 01 00"),
          [&](const Peer& p) { return GetPidMapping(p, Hex("47 52 0A 00"), &remap); }, ExchangeStatus::WrongEcho },
        { "TS id write answered as another command", Hex("47 52 42 06 00"),
          [](const Peer& p) { return SetParamU32(p, RemuxParamSetHeader(K(), kRemuxParamTsId, 4), 1); },
          ExchangeStatus::WrongEcho },
        { "TS id write answered without its id's high byte", Hex("47 52 02 06"),
          [](const Peer& p) { return SetParamU32(p, RemuxParamSetHeader(K(), kRemuxParamTsId, 4), 1); },
          ExchangeStatus::WrongEcho },
        { "network id write answered for the TS id", Hex("47 52 02 06 00"),
          [](const Peer& p) { return SetParamU32(p, RemuxParamSetHeader(K(), kRemuxParamOrgNetworkId, 4), 1); },
          ExchangeStatus::WrongEcho },
        { "SDT write answered as a read", Hex("47 52 01 05 00"),
          [](const Peer& p) { return SetParamU8(p, RemuxParamSetHeader(K(), kRemuxParamSdt, 1), 1); },
          ExchangeStatus::WrongEcho },
        { "re-mapping write answered with the read's sub-command", Hex("47 52 0A 00 00"),
          [](const Peer& p) { return SetPidMapping(p, Hex("47 52 0A 01"), true); }, ExchangeStatus::WrongEcho },
        { "TS id write answered with its command and id", Hex("47 52 02 06 00"),
          [](const Peer& p) { return SetParamU32(p, RemuxParamSetHeader(K(), kRemuxParamTsId, 4), 1); },
          ExchangeStatus::Sent },
        { "re-mapping write answered with its header", Hex("47 52 0A 01"),
          [](const Peer& p) { return SetPidMapping(p, Hex("47 52 0A 01"), false); }, ExchangeStatus::Sent },
    };
    for (const Case& c : cases) {
        FakeDevice dev;
        // The fallback gives the scripted reply to any request, so a case can answer one command
        // with the reply of another.
        dev.SetFallback([reply = c.reply](const devsim::Datagram&) { return std::vector<Reply> { Reply(reply) }; });
        EXPECT_EQ(c.exchange(Peer { dev.Ip(), dev.Port() }).status, c.expected) << c.what;
    }
    EXPECT_EQ(value, 99u);
    EXPECT_EQ(byte, 7);
    EXPECT_TRUE(remap);
}

// --- the page's NIT -----------------------------------------------------------------------

NitContent CableExample()
{
    NitContent c;
    c.networkId = 1;
    c.networkName = "DTV";
    NitCableEntry e;
    e.transport_stream_id = 1;
    e.original_network_id = 1;
    // In MHz, with the symbol rate below in Msym/s. The section carries both as BCD digits: 474
    // becomes 04 74 00 00 and 6.875 becomes 00 68 75 followed by a zero digit.
    e.frequency = 474;
    e.modulation = 3; // 64 QAM
    e.symbol_rate = 6.875;
    c.cable.push_back(e);
    return c;
}

TEST(RemuxNit, TheCableExampleByteForByteAndAsLibdvbpsiReadsIt)
{
    uint8_t section[kMaxSectionBytes];
    const int n = BuildRemuxNitBytes(CableExample(), 1, section, int(sizeof section));
    ASSERT_EQ(n, 40);
    // The lengths nest: 0x025 = 37 is the 40-byte section less its first 3 bytes, 0x018 = 24 is
    // the stream loop, and 0x012 = 18 is its descriptors, 13 bytes of cable delivery and 5 of
    // name. C3 is version 1 shifted left by one, with the reserved bits and the current bit set.
    const Bytes expected = Hex("40 F0 25 00 01 C3 00 00 F0 00 F0 18"
                               "00 01 00 01 F0 12"
                               "44 0B 04 74 00 00 FF F0 03 00 68 75 00"
                               "40 03 44 54 56");
    EXPECT_EQ(Bytes(section, section + 36), expected);
    uint32_t crc = 0;
    // An MPEG-2 CRC taken over a section together with its own trailing CRC comes to zero. That
    // checks the four bytes the comparison above leaves out.
    EXPECT_EQ(Crc32Mpeg2(section, n, &crc), 0u) << "the CRC closes the section";

    uint8_t packets[kNitMaxPacketBytes];
    const int p = NitSectionToPackets(section, n, packets, int(sizeof packets));
    const std::vector<DecodedNit> nits = DecodeNitPackets(packets, p);
    ASSERT_EQ(nits.size(), 1u);
    EXPECT_EQ(nits[0].networkId, 1);
    EXPECT_EQ(nits[0].version, 1);
    // The network descriptor loop is empty because the page's variant puts the name into the
    // stream's own descriptors, where it is found below as the second one.
    EXPECT_TRUE(nits[0].descriptors.empty());
    ASSERT_EQ(nits[0].streams.size(), 1u);
    const DecodedStream& s = nits[0].streams[0];
    ASSERT_EQ(s.descriptors.size(), 2u);
    EXPECT_EQ(s.descriptors[0].tag, 0x44);
    EXPECT_EQ(s.descriptors[0].cable.i_modulation, 3);
    EXPECT_EQ(s.descriptors[1].name, "DTV");
}

TEST(RemuxNit, PrivateDescriptorSatelliteEntriesAndRefusals)
{
    NitContent c = CableExample();
    c.privateTag = 0x80;
    c.privateText = "ABC0";
    NitSatelliteEntry sat;
    sat.frequency = 11.75;
    sat.polarization = 1;
    sat.symbol_rate = 27.5;
    c.satellite.push_back(sat);
    uint8_t section[kMaxSectionBytes];
    const int n = BuildRemuxNitBytes(c, 31, section, int(sizeof section));
    ASSERT_GT(n, 0);
    EXPECT_EQ(section[5], 0xFF); // version 31
    // With a private tag set, the network loop is no longer empty: length 4, then tag 80, length 2
    // and the text's hexadecimal digits packed in pairs, "ABC0" giving AB C0.
    EXPECT_EQ(Bytes(section + 8, section + 14), Hex("F0 04 80 02 AB C0"));
    // 14 bytes reach to the end of the private descriptor, 2 hold the stream loop length, and 24
    // are the cable entry of 6 plus 18 bytes. The satellite entry comes after the cable ones.
    const uint8_t* satEntry = section + 14 + 2 + 24;
    // Descriptor length 0x0D = 13 is the satellite descriptor alone, so this entry has no name
    // descriptor. 11.75 is written as BCD 01 17 50 00.
    EXPECT_EQ(Bytes(satEntry + 4, satEntry + 12), Hex("F0 0D 43 0B 01 17 50 00"));
    EXPECT_EQ(satEntry[14], 0x21); // horizontal, QPSK

    // Letters that are no hexadecimal digits never become bytes.
    c.privateText = "ABCX";
    EXPECT_EQ(BuildRemuxNitBytes(c, 1, section, int(sizeof section)), -1);
    c.privateText = "ABC";
    // Three digits leave half a byte over, and the builder refuses the section in place of padding
    // it.
    EXPECT_EQ(BuildRemuxNitBytes(c, 1, section, int(sizeof section)), -1);

    // Every cable entry carries the name: 40 entries of 29 bytes pass 1024.
    NitContent big = CableExample();
    big.networkName = std::string(8, 'N');
    while (big.cable.size() < 34)
        big.cable.push_back(big.cable.front());
    // An entry is 6 + 13 + 10 = 29 bytes with an 8-letter name, and 16 bytes surround the loop. 34
    // entries make 1002 bytes, which fits in 1024; 40 would need 1176.
    EXPECT_GT(BuildRemuxNitBytes(big, 1, section, int(sizeof section)), 0);
    while (big.cable.size() < 40)
        big.cable.push_back(big.cable.front());
    EXPECT_EQ(BuildRemuxNitBytes(big, 1, section, int(sizeof section)), -1);
}

TEST(RemuxNit, PacketsGoAsSegmentsOfAThousandBytesBehind47520C)
{
    FakeDevice dev;
    Selected selected(dev, 0x52);
    Bytes packets(188 * 6);
    for (size_t i = 0; i < packets.size(); ++i)
        packets[i] = uint8_t(i);
    // No rule is installed and the call still succeeds, so sending a NIT does not wait for an
    // answer from the device.
    ASSERT_TRUE(RemuxSendNitPackets(SelectedPeer(dev.Ip()), K(), packets));
    ASSERT_TRUE(dev.WaitForCount(2));
    const auto got = dev.Received();
    // The last two head bytes are the segment's number and the total, 1 of 2. The cut is made at
    // 1000 bytes without regard to the 188-byte packets, leaving 128 of the 1128 bytes for the
    // second segment.
    EXPECT_EQ(got[0].bytes, Concat({ Hex("47 52 0C 01 01 02"), Bytes(packets.begin(), packets.begin() + 1000) }));
    EXPECT_EQ(got[1].bytes, Concat({ Hex("47 52 0C 01 02 02"), Bytes(packets.begin() + 1000, packets.end()) }));
}

// --- shared routines ----------------------------------------------------------------------

TEST(RemuxRoutines, FilterFloatKey)
{
    // The function returns the key to let through or 0 to swallow it. Digits and backspace (8)
    // pass; a point passes when there is text without a point already, so "12" takes one while ""
    // and "1.5" do not.
    struct Case {
        const char* text;
        char key;
        char passed;
    } cases[] = {
        { "12", '.', '.' },   { "", '.', 0 },      { "1.5", '.', 0 },   { "", '7', '7' },
        { "1.5", '0', '0' },  { "", 8, 8 },        { "1.5", 8, 8 },     { "12", 'a', 0 },
        { "12", '-', 0 },     { "12", ',', 0 },    { "12", 3, 0 },      { "12", char(0xB7), 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FilterFloatKey(QString::fromLatin1(c.text), c.key), c.passed) << c.text << " " << int(c.key);
}

TEST(RemuxRoutines, AbsInt)
{
    EXPECT_EQ(AbsInt(-5), 5);
    EXPECT_EQ(AbsInt(5), 5);
    EXPECT_EQ(AbsInt(10000 - 11000), 1000);
}

} // namespace

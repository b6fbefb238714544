// The IP gateways' and the IP decoder's wire records, byte for byte, and the bounds of
// every reply whose length the device decides.
#include "Partial/IpDecoder/IpDecoderRecord.h"
#include "Gateway/IpGatewayRecord.h"

#include "devsim/FakeDevice.h"
#include "support/BadAnswers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <span>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::Hex;

Bytes Of(std::span<const uint8_t> s) { return Bytes(s.begin(), s.end()); }
// Drops the last byte, to make input one byte too short. The buffer must not be empty, as there is
// then no last byte to step back over.
Bytes Short(const Bytes& b) { return Bytes(b.begin(), b.end() - 1); }

TEST(IpInputEntry, AddressTravelsLittleEndianWithTheFirstOctetHighest)
{
    const IpInputEntry entry { 0xE0010203u, 5000, 1, 7 };
    EXPECT_EQ(Of(EncodeIpInputEntry(entry)), Hex("03 02 01 E0 88 13 01 07"));

    IpInputEntry decoded;
    ASSERT_TRUE(DecodeIpInputEntry(Hex("0A 00 A8 C0 39 30 00 02"), &decoded));
    EXPECT_EQ(decoded.Address, 0xC0A8000Au); // 192.168.0.10
    EXPECT_EQ(decoded.Port, 12345);
    EXPECT_EQ(decoded.Multicast, 0);
    EXPECT_EQ(decoded.Extra, 2);

    // Seven bytes are one short of an entry. The fields start at values of their own, so that a
    // decoder writing before it checks the length would show.
    IpInputEntry kept { 1, 2, 3, 4 };
    EXPECT_FALSE(DecodeIpInputEntry(Hex("03 02 01 E0 88 13 01"), &kept));
    EXPECT_EQ(kept.Address, 1u);
}

TEST(IpInputEntry, TheTableIsTwelveEntriesInRowOrder)
{
    Bytes bytes;
    // Entry n gets the address 0xEF000000 + n, the port 0x1000 + n and a multicast flag of 1 for
    // odd n, so a row landing in the wrong place shows: index 11 is n = 12 and has port 0x100C.
    for (int n = 1; n <= kGatewayIpInputs; ++n)
        bytes = Concat({ bytes, Bytes { uint8_t(n), 0, 0, 0xEF, uint8_t(n), 0x10, uint8_t(n & 1), 0x55 } });
    IpInputTable table {};
    ASSERT_TRUE(DecodeIpInputTable(bytes, &table));
    EXPECT_EQ(table[11].Address, 0xEF00000Cu);
    EXPECT_EQ(table[11].Port, 0x100C);
    EXPECT_EQ(table[10].Multicast, 1);
    EXPECT_EQ(table[0].Extra, 0x55);

    IpInputTable kept {};
    EXPECT_FALSE(DecodeIpInputTable(Short(bytes), &kept));
    EXPECT_EQ(kept[0].Address, 0u);
}

TEST(GatewaySelectionTable, EntryPerOutputChannel)
{
    Bytes bytes(kGatewaySelectionSize, 0);
    bytes[0] = 3; bytes[1] = 7; bytes[2] = 1;     // output 1: input 3, program 7
    bytes[33] = 12; bytes[34] = 1; bytes[35] = 0; // output 12: nothing
    GatewaySelectionTable table {};
    ASSERT_TRUE(DecodeGatewaySelectionTable(bytes, &table));
    EXPECT_EQ(table[0], (GatewaySelectionEntry { 3, 7, 1 }));
    EXPECT_EQ(table[11], (GatewaySelectionEntry { 12, 1, 0 }));
    EXPECT_EQ(Of(EncodeGatewaySelectionEntry(table[0])), Hex("03 07 01"));

    GatewaySelectionTable kept {};
    EXPECT_FALSE(DecodeGatewaySelectionTable(Short(bytes), &kept));
    EXPECT_EQ(kept[0], GatewaySelectionEntry {});
}

TEST(GatewayServiceAddress, NeedsTheWholeAddressAndMask)
{
    GatewayServiceAddress service;
    // Three bytes of command come first, then address and mask, four bytes each with the lowest
    // first: 00 FF FF FF becomes 0xFFFFFF00.
    ASSERT_TRUE(DecodeServiceReply(Hex("47 59 0A 0A 00 A8 C0 00 FF FF FF"), &service));
    EXPECT_EQ(service.Address, 0xC0A8000Au);
    EXPECT_EQ(service.Mask, 0xFFFFFF00u);

    // A reply of 4 to 10 bytes carries no mask: nothing of it is taken.
    for (const Bytes& reply : { Hex("47 59 0A 0A"), Hex("47 59 0A 0A 00 A8 C0 00 FF FF") }) {
        // The ten-byte reply holds a whole address and only three bytes of the mask. The address
        // must still stay at 1, because the two are taken together or not at all.
        GatewayServiceAddress kept { 1, 2 };
        EXPECT_FALSE(DecodeServiceReply(reply, &kept));
        EXPECT_EQ(kept.Address, 1u);
        EXPECT_EQ(kept.Mask, 2u);
    }
}

TEST(GatewayRates, ThirteenLittleEndianRatesTotalLast)
{
    Bytes bytes;
    // Rate i is sent as i, 0, 1, 0, which is 0x10000 + i. Both halves of the word are set, so
    // reading only 16 bits would fail; the thirteenth rate is 0x1000D.
    for (int i = 1; i <= kGatewayRateCount; ++i)
        bytes = Concat({ bytes, Bytes { uint8_t(i), 0, 1, 0 } });
    GatewayRates rates {};
    ASSERT_TRUE(DecodeGatewayRates(bytes, &rates));
    EXPECT_EQ(rates[0], 0x10001u);
    EXPECT_EQ(rates[kGatewayTotalRate], 0x1000Du);
    GatewayRates kept {};
    EXPECT_FALSE(DecodeGatewayRates(Short(bytes), &kept));
    EXPECT_EQ(kept[0], 0u);
}

TEST(SelectFlags, CountIsBoundByTheFlagsThatCame)
{
    // The 9 must be gone afterwards: the decoded flags replace what the vector held and are not
    // appended to it.
    std::vector<uint8_t> flags { 9 };
    ASSERT_TRUE(DecodeSelectFlagsReply(Hex("47 69 13 02 03 00 01 00"), 2, &flags));
    EXPECT_EQ(flags, (std::vector<uint8_t> { 0, 1, 0 }));

    const struct {
        const char* reply;
        const char* why;
    } refused[] = {
        { "47 69 13 02 04 00 01 00", "one flag fewer than counted" },
        { "47 69 13 02", "no count" },
        { "47 69 13 03 01 01", "another channel's flags" },
        { "47 59 13 02 01 01", "another device's command" },
    };
    for (const auto& r : refused) {
        std::vector<uint8_t> kept { 7 };
        EXPECT_FALSE(DecodeSelectFlagsReply(Hex(r.reply), 2, &kept)) << r.why;
        EXPECT_EQ(kept, std::vector<uint8_t> { 7 }) << r.why;
    }
}

TEST(GatewayLists, RequestsOfEachKind)
{
    // The flag picks the input list's command, 03 when true and 04 when false, and the channel
    // follows as one byte: 12 is 0C.
    EXPECT_EQ(GatewayInputListRequest(kIpDecoderGateway, 2, true), Hex("47 59 03 02"));
    EXPECT_EQ(GatewayInputListRequest(kD67Gateway, 12, false), Hex("47 67 04 0C"));
    EXPECT_EQ(GatewayInputListRequest(kD69Gateway, 13, true), Hex("47 69 03 0D"));
    EXPECT_EQ(GatewayOutputListRequest(kIpDecoderGateway, 5, false), Hex("47 59 09 05"));
    // For kD69Gateway the output list's command stays 06 and the flag goes out as a fifth byte, 00
    // or 01.
    EXPECT_EQ(GatewayOutputListRequest(kD69Gateway, 5, false), Hex("47 69 06 05 00"));
    EXPECT_EQ(GatewayOutputListRequest(kD69Gateway, 5, true), Hex("47 69 06 05 01"));
}

TEST(GatewayLists, AListMustNameTheChannelAskedFor)
{
    PrgInfo p {};
    std::strcpy(p.Name, "News");
    p.Selected = 3;
    p.ProgramNumber = 0x101;
    Bytes text(kMaxPrgTlvSize);
    text.resize(size_t(BuildPrgTlvService(p, text.data(), int(text.size()))));
    const Bytes reply = Concat({ Hex("47 59 03 02 00 00 00 01"), text });

    auto list = std::make_unique<GatewayList>();
    list->Table.Count = 5;
    // The reply names channel 2 in its fourth byte, so asking for 3 refuses it; the three-byte
    // reply below ends before that byte. The count of 5 gives way to 1 only once the right channel
    // is asked for.
    EXPECT_FALSE(ParseGatewayList(reply, 3, list.get()));
    EXPECT_EQ(list->Table.Count, 5);
    EXPECT_FALSE(ParseGatewayList(Hex("47 59 03"), 3, list.get()));
    ASSERT_TRUE(ParseGatewayList(reply, 2, list.get()));
    ASSERT_EQ(list->Table.Count, 1);
    EXPECT_STREQ(list->Table.Items[0].Name, "News");
    EXPECT_EQ(list->Table.Items[0].Selected, 3);
}

TEST(DecoderChParams, FiveBytesPerChannel)
{
    const DecoderChParams params { 3, 80, 50, 70, 40 };
    EXPECT_EQ(Of(EncodeDecoderChParams(params)), Hex("03 50 32 46 28"));
    DecoderChParams decoded;
    ASSERT_TRUE(DecodeDecoderChParams(Hex("01 02 03 04 05"), &decoded));
    EXPECT_EQ(decoded, (DecoderChParams { 1, 2, 3, 4, 5 }));

    Bytes bytes(kDecoderChTableSize);
    // Each byte holds its own index, so the channel at index k decodes to 5k up to 5k + 4; index 3
    // gives 15 to 19.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i);
    DecoderChTable table {};
    ASSERT_TRUE(DecodeDecoderChTable(bytes, &table));
    EXPECT_EQ(table[3], (DecoderChParams { 15, 16, 17, 18, 19 }));
    DecoderChTable kept {};
    EXPECT_FALSE(DecodeDecoderChTable(Short(bytes), &kept));
    EXPECT_EQ(kept[0], DecoderChParams {});
    EXPECT_FALSE(DecodeDecoderChParams(Hex("01 02 03 04"), &decoded));
}

TEST(AudioPids, CountBoundByTheReplyAndKeptToTheList)
{
    AudioPidList list;
    // PIDs arrive highest byte first, unlike the addresses and rates above: 1F FF is 0x1FFF.
    ASSERT_TRUE(DecodeAudioPidsReply(Hex("47 59 13 04 02 01 01 1F FF"), 4, &list));
    EXPECT_EQ(list.Count, 2);
    EXPECT_EQ(list.Pids[0], 0x101);
    EXPECT_EQ(list.Pids[1], 0x1FFF);

    // 200 PIDs offered: the first 128 are kept.
    Bytes many = Hex("47 59 13 01 C8");
    // Each PID equals its index, so Pids[127] == 127 shows that the front was kept. All 200 are
    // present (C8 is 200), so the cut comes from the list's size, not from a short reply.
    for (int i = 0; i < 200; ++i)
        many = Concat({ many, Bytes { uint8_t(i >> 8), uint8_t(i) } });
    ASSERT_TRUE(DecodeAudioPidsReply(many, 1, &list));
    EXPECT_EQ(list.Count, kMaxAudioPids);
    EXPECT_EQ(list.Pids[127], 127);

    for (const char* reply : { "47 59 13 04 03 01 01 1F FF", "47 59 13 04", "47 59 13 05 01 01 01" }) {
        AudioPidList kept;
        kept.Count = 9;
        EXPECT_FALSE(DecodeAudioPidsReply(Hex(reply), 4, &kept)) << reply;
        EXPECT_EQ(kept.Count, 9) << reply;
    }
}

TEST(D69Modify, ProgramTextBehindItsLengthAndPosition)
{
    devsim::FakeDevice dev;
    PrgInfo p {};
    std::strcpy(p.Name, "Film");
    std::strcpy(p.ServiceProvider, "Kv");
    p.ServiceType = 1;
    p.ProgramNumber = 7;
    Bytes text(kMaxPrgTlvSize);
    text.resize(size_t(BuildPrgTlvService(p, text.data(), int(text.size()))));
    ASSERT_TRUE(D69SendModifiedProgram(Peer { dev.Ip(), dev.Port() }, 3, 2, p));
    ASSERT_TRUE(dev.WaitForCount(1));
    // The length counts the two position bytes as well as the text, so 30 bytes of text would give
    // 32, sent as 00 20. Length and position both go out highest byte first.
    const uint16_t length = uint16_t(text.size() + 2);
    EXPECT_EQ(dev.Received()[0].bytes,
              Concat({ Bytes { 0x47, 0x69, 0x05, 0x03, uint8_t(length >> 8), uint8_t(length), 0x00, 0x02 }, text }));
}

TEST(IpDecoderAnswers, OnlyTheRightAnswerIsTaken)
{
    devsim::FakeDevice dev;
    // The first byte must not be 0: the audio choice below judges by read[0] whether the table was
    // taken.
    const Bytes table = Hex("01 02 03 04 05 06 07 08 09 0A 0B 0C");
    // Each exchange ends in a call that performs it; the reads also report through the flag
    // whether their output changed. The write has no output and leaves the flag alone.
    const std::vector<badanswers::Exchange> exchanges {
        { "channel settings write", false, Hex("47 59 08 04"), Hex("47 59 08 04"), 4,
          Concat({ Hex("47 59 07"), Bytes(60, 0) }),
          [](const Peer& p, bool*) { return IpDecoderWriteChParams(p, 4, DecoderChParams {}); } },
        { "audio choice", true, Hex("47 59 12 03 02"), Concat({ Hex("47 59 12 03 02"), table }), 5, {},
          [](const Peer& p, bool* taken) {
              AudioSelectTable read {};
              const ExchangeResult r = IpDecoderSelectAudio(p, 3, 2, &read);
              *taken = read[0] != 0;
              return r;
          } },
        { "audio PIDs", true, Hex("47 59 13 03"), Hex("47 59 13 03 02 01 00 01 01"), 4, {},
          [](const Peer& p, bool* taken) {
              AudioPidList list;
              list.Count = 7;
              const ExchangeResult r = IpDecoderReadAudioPids(p, 3, &list);
              *taken = list.Count != 7;
              return r;
          } },
    };
    badanswers::ExpectOnlyTheRightAnswerTaken(dev, Peer { dev.Ip(), dev.Port() }, exchanges);
}

} // namespace

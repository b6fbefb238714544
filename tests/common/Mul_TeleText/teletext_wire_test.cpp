// The teletext multiplexer's bytes: requests built and replies read byte for byte, the
// selection in each list format, the program change, the PID pass both ways, the NIT with
// its private descriptor decoded by libdvbpsi, and the NIT list file with its parameters.
#include "Mul_TeleText/TeleTextWire.h"
#include "devsim/FakeDevice.h"
#include "z/requests.h"
#include "support/dvbpsi_nit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using devsim::Bytes;
using devsim::Hex;

// Copies a command into a vector, because std::span has no comparison operator for EXPECT_EQ to
// use.
Bytes Of(std::span<const uint8_t> s)
{
    return Bytes(s.begin(), s.end());
}

TEST(TeleTextWire, SettingsRepliesAreReadOnlyBehindTheirEchoAndWithinTheirBytes)
{
    // The 7s are markers: a decoder that refuses a reply must leave its output alone, which the
    // checks after the failing calls rely on.
    uint32_t kbps = 7;
    uint16_t tsId = 7;
    // Both values come from one reply: three rate bytes, high byte first (00 30 D4 is 12500), then
    // the two bytes of the TS id.
    EXPECT_TRUE(DecodeTeleTextRate(Hex("47 43 01 00 30 D4 01 02"), &kbps));
    EXPECT_EQ(kbps, 12500u);
    EXPECT_TRUE(DecodeTeleTextTsId(Hex("47 43 01 00 30 D4 01 02"), &tsId));
    EXPECT_EQ(tsId, 0x0102);
    kbps = 7;
    tsId = 7;
    // Refused for its command byte, 02 being the write. The next two replies have the right echo,
    // but each lacks the last byte of the value asked for.
    EXPECT_FALSE(DecodeTeleTextRate(Hex("47 43 02 00 30 D4 01 02"), &kbps));
    EXPECT_FALSE(DecodeTeleTextRate(Hex("47 43 01 00 30"), &kbps));
    EXPECT_FALSE(DecodeTeleTextTsId(Hex("47 43 01 00 30 D4 01"), &tsId));
    EXPECT_EQ(kbps, 7u);
    EXPECT_EQ(tsId, 7);

    EXPECT_EQ(Of(TeleTextRateSetCmd(12500)), Hex("47 43 02 00 30 D4"));
    // The cast keeps the low 16 bits: 70000 - 65536 = 4464, which is 0x1170.
    EXPECT_EQ(Of(TeleTextTsIdSetCmd(uint16_t(70000))), Hex("47 43 05 11 70"));
    // The switch is the fifth byte; the 00 behind it is sent in both states.
    EXPECT_EQ(Of(TeleTextSdtSetCmd(true)), Hex("47 43 09 01 01 00"));
    EXPECT_EQ(Of(TeleTextSdtSetCmd(false)), Hex("47 43 09 01 00 00"));
}

class TeleTextSelection : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (size_t i = 0; i < tables.size(); ++i) {
            tables[i] = std::make_unique<PrgTable>();
            std::memset(tables[i].get(), 0, sizeof(PrgTable));
            pointers[i] = tables[i].get();
        }
    }
    std::array<std::unique_ptr<PrgTable>, kTeleChannels> tables;
    // Plain pointers to the tables above, in the form the command builder takes. A test edits
    // through tables and the builder sees the change here, so SetUp must fill both arrays
    // together.
    std::array<const PrgTable*, kTeleChannels> pointers {};
};

TEST_F(TeleTextSelection, EachFormatWritesItsTableWithTheChangedProgram)
{
    // Channel 1 outputs its program 1; channel 2 has three programs, none output yet.
    tables[0]->Count = 2;
    tables[0]->Items[1].Selected = 1;
    tables[1]->Count = 3;
    // A selected byte past the table's count is not taken.
    tables[1]->Items[3].Selected = 1;

    // The arguments after the tables are the channel from 1, the program index from 0 and its new
    // state. The change goes into the command and not into the tables.
    const auto v0 = TeleSelectionWriteCmd(0, pointers, 2, 2, true);
    ASSERT_TRUE(v0);
    ASSERT_EQ(v0->size(), 259u);
    // Format 0 has three command bytes and one byte per program in eight rows of 32, so 3 + 256 =
    // 259. Channel 2, index 2 lands at 3 + 32 + 2 = 37. Byte 38 stays 0 although that item is
    // marked selected, because the table counts three programs.
    Bytes expected(259, 0);
    expected[0] = 0x47, expected[1] = 0x43, expected[2] = 0x06;
    expected[3 + 1] = 1;
    expected[3 + 32 + 2] = 1;
    EXPECT_EQ(*v0, expected);

    // Formats 1 and 2 put the layout into the header, 08 rows of 0x80 = 128, hence 5 + 1024 = 1029
    // bytes.
    for (uint32_t format : { 1u, 2u }) {
        const auto v = TeleSelectionWriteCmd(format, pointers, 1, 1, false);
        ASSERT_TRUE(v);
        ASSERT_EQ(v->size(), 1029u);
        EXPECT_EQ(Bytes(v->begin(), v->begin() + 5), Hex("47 43 06 08 80"));
        // All zero for two reasons: the one program channel 1 had in the output is switched off
        // here, and the program switched on for channel 2 in the format 0 command was not stored
        // in the tables.
        EXPECT_TRUE(std::all_of(v->begin() + 5, v->end(), [](uint8_t b) { return b == 0; }));
    }
}

TEST_F(TeleTextSelection, NoPlaceInTheTableOrNoFormatSendsNothing)
{
    // One step outside each range: index 32 with 32 places per row, index 128 with 128, channels 0
    // and 9 around 1 to 8, and index -1. The last case has a valid place but an unknown format.
    struct Case {
        uint32_t format;
        int channel, index;
    } cases[] = { { 0, 1, 32 }, { 2, 1, 128 }, { 1, 0, 0 }, { 1, 9, 0 }, { 0, 1, -1 }, { 3, 1, 0 } };
    for (const Case& c : cases)
        EXPECT_FALSE(TeleSelectionWriteCmd(c.format, pointers, c.channel, c.index, true))
            << c.format << " " << c.channel << " " << c.index;
}

TEST(TeleTextWire, TheNoticeCarriesChannelAndIndex)
{
    // The notice starts with 43, without the 47 of the other commands. 1A switches on and 1B off,
    // and the index takes two bytes, high byte first.
    EXPECT_EQ(Of(TelePrgSelectNotice(true, 2, 5)), Hex("43 1A 02 00 05"));
    EXPECT_EQ(Of(TelePrgSelectNotice(false, 8, 0x0102)), Hex("43 1B 08 01 02"));
}

TEST(TeleTextWire, TheProgramChangeCountsItsTextAndNumbersTheRecordFromOne)
{
    PrgInfo record {};
    record.Channel = 3;
    record.Index = 0;
    record.PmtPid = 0x100;
    record.ProgramNumber = 1;
    std::strcpy(record.Name, "News");
    for (uint32_t format : { 0u, 1u, 2u }) {
        const auto cmd = TeleProgramModifyCmd(format, record);
        ASSERT_TRUE(cmd);
        std::vector<uint8_t> text(1016);
        // Format 2 carries the service form of the program text, formats 0 and 1 the ECM form. The
        // text is built here with the same function, so the test checks the framing and the choice
        // of form, not the text itself.
        const int length = format == 2 ? BuildPrgTlvService(record, text.data(), int(text.size()))
                                       : BuildPrgTlvEcm(record, text.data(), int(text.size()));
        ASSERT_GT(length, 0);
        ASSERT_EQ(cmd->size(), size_t(length + 8));
        // The count is the text length plus the two bytes of the record number, high byte first.
        // Index 0 is sent as 00 01.
        EXPECT_EQ(Bytes(cmd->begin(), cmd->begin() + 8),
                  (Bytes { 0x47, 0x43, 0x07, 0x03, uint8_t((length + 2) >> 8), uint8_t(length + 2), 0x00, 0x01 }));
        EXPECT_EQ(Bytes(cmd->begin() + 8, cmd->end()), Bytes(text.begin(), text.begin() + length));
    }
    EXPECT_FALSE(TeleProgramModifyCmd(3, record));
    // Index 255 would become record number 256, more than the last header byte can hold, so no
    // command is built.
    record.Index = 255;
    EXPECT_FALSE(TeleProgramModifyCmd(2, record));
}

TEST(TeleTextWire, PidPassRepliesAreBoundedByWhatCame)
{
    // The old pair shows whether a reply replaces the list: a valid one does, even with a count of
    // 0, while a refused one leaves it.
    std::vector<TelePidPair> pairs { { 9, 9 } };
    ASSERT_TRUE(DecodeTelePidPass(Hex("47 43 13 02 02 01 00 02 00 1F FF 00 11"), &pairs));
    EXPECT_EQ(pairs, (std::vector<TelePidPair> { { 0x0100, 0x0200 }, { 0x1FFF, 0x0011 } }));
    ASSERT_TRUE(DecodeTelePidPass(Hex("47 43 13 02 00"), &pairs));
    EXPECT_TRUE(pairs.empty());
    // The empty reply above cleared the list, so the marker is needed again. Two pairs take 5 + 2
    // * 4 = 13 bytes and the first reply below has 12.
    pairs = { { 9, 9 } };
    // A count that runs past the reply, and a reply without a count, are no reply.
    EXPECT_FALSE(DecodeTelePidPass(Hex("47 43 13 02 02 01 00 02 00 1F FF 00"), &pairs));
    EXPECT_FALSE(DecodeTelePidPass(Hex("47 43 13 02"), &pairs));
    EXPECT_EQ(pairs, (std::vector<TelePidPair> { { 9, 9 } }));
}

TEST(TeleTextWire, PidPassDatagramsHoldUpTo255Pairs)
{
    const std::vector<TelePidPair> two { { 0x0100, 0x0200 }, { 0x1FFF, 0x0011 } };
    const auto d = TelePidPassDatagram(3, two);
    ASSERT_TRUE(d);
    // The datagram has a fixed size whatever the number of pairs; the count byte tells how much of
    // it is meant.
    ASSERT_EQ(d->size(), 1500u);
    EXPECT_EQ(Bytes(d->begin(), d->begin() + 13), Hex("47 43 12 03 02 01 00 02 00 1F FF 00 11"));
    EXPECT_TRUE(std::all_of(d->begin() + 13, d->end(), [](uint8_t b) { return b == 0; }));
    // 255 is the most the one-byte count can state, and 5 + 255 * 4 = 1025 bytes still fit. With
    // 256 pairs the count would wrap to 0.
    EXPECT_TRUE(TelePidPassDatagram(1, std::vector<TelePidPair>(255)));
    EXPECT_FALSE(TelePidPassDatagram(1, std::vector<TelePidPair>(256)));
}

TEST(TeleTextWire, TheNitWithItsPrivateDescriptorDecodes)
{
    NitContent content = MuxNitContentOfRows(
        1, QStringLiteral("DTV"), { { "1", { "1", "474", "6.875", "64QAM" } } });
    content.privateTag = 0x80;
    // The text is hex digits, two to a byte, so "0102" becomes a descriptor of two bytes. With its
    // tag and length that makes the 4 added to the 5 of the network name.
    content.privateText = "0102";
    const auto datagram = BuildMuxNitDatagram(kTeleNitSendCmd, content, 2);
    ASSERT_TRUE(datagram);
    ASSERT_EQ(datagram->size(), 2048u);
    EXPECT_EQ(Bytes(datagram->begin(), datagram->begin() + 8), Hex("47 43 04 47 40 10 10 00"));
    // network_descriptors_length 5 + 4.
    EXPECT_EQ(Bytes(datagram->begin() + 16, datagram->begin() + 25), Hex("F0 09 40 03 44 54 56 80 02"));
    // The TS packet starts behind the three command bytes, and the decoder must be given it from
    // its sync byte 47.
    const std::vector<DecodedNit> nits = DecodeNitPackets(datagram->data() + 3, 188);
    ASSERT_EQ(nits.size(), 1u);
    EXPECT_EQ(nits[0].version, 2);
    ASSERT_EQ(nits[0].descriptors.size(), 2u);
    EXPECT_EQ(nits[0].descriptors[1].tag, 0x80);
    EXPECT_EQ(nits[0].descriptors[1].data, Hex("01 02"));
}

TEST(TeleTextWire, TheListFileKeepsRowsAndParameters)
{
    TeleNitList list;
    list.Rows = { { "1", { "1", "474", "6.875", "64QAM" } }, { "2", { "1", "482.5", "6.875", "256QAM" } } };
    list.NetId = "12";
    list.Name = "DTV";
    list.Private = true;
    // 64 characters fill the field to its last byte, leaving no room for a terminator, so the
    // decoder has to stop at the field's end.
    list.PrivateData = QByteArray(64, 'A');
    list.PrivateTag = "80";
    const auto file = EncodeTeleNitListFile(list);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->size(), kTeleNitListFileSize);
    // Comparing three bytes takes in the zero that ends a text shorter than its field.
    EXPECT_EQ(file->mid(4107, 3), QByteArray("12\0", 3));
    EXPECT_EQ(file->at(4235), 1);
    EXPECT_EQ(file->mid(4300, 3), QByteArray("80\0", 3));
    // The span borrows the array's bytes. A temporary array, as passed further down, lives until
    // the end of the full expression, by which time the decoder has returned.
    const auto bytes = [](const QByteArray& b) {
        return std::span(reinterpret_cast<const uint8_t*>(b.constData()), size_t(b.size()));
    };
    TeleNitList back;
    ASSERT_EQ(DecodeTeleNitListFile(bytes(*file), &back), MuxNitListStatus::Ok);
    EXPECT_EQ(back, list);

    // Texts longer than their field come back cut to 64.
    list.PrivateData = QByteArray(70, 'B');
    ASSERT_EQ(DecodeTeleNitListFile(bytes(*EncodeTeleNitListFile(list)), &back), MuxNitListStatus::Ok);
    EXPECT_EQ(back.PrivateData, QByteArray(64, 'B'));

    // The tag field runs to the file's end: a 64-character tag reads whole.
    QByteArray longTag = *file;
    std::memset(longTag.data() + 4300, 'C', 64);
    ASSERT_EQ(DecodeTeleNitListFile(bytes(longTag), &back), MuxNitListStatus::Ok);
    EXPECT_EQ(back.PrivateTag, QByteArray(64, 'C'));

    // The tag field ends at 4300 + 64 = 4364, so this file is one byte short.
    EXPECT_EQ(DecodeTeleNitListFile(bytes(file->left(4363)), &back), MuxNitListStatus::TooShort);
    // A file without records still gives its parameters.
    QByteArray noRows = *file;
    // Byte 12 is where the record text begins. NotList is therefore no total failure: the rows are
    // missing, but the caller may use the parameters.
    noRows[12] = 0;
    TeleNitList params;
    ASSERT_EQ(DecodeTeleNitListFile(bytes(noRows), &params), MuxNitListStatus::NotList);
    EXPECT_TRUE(params.Rows.isEmpty());
    EXPECT_EQ(params.NetId, QByteArray("12"));
}

} // namespace

namespace {

// A write is taken only when the reply echoes all of its command: 47 43, the command and
// its sub-command (or the channel and flag of 08, or the layout of a format 1 or 2
// selection). A reply in the read form, or shorter than the command, is no answer.
TEST(TeleTextWire, AReplyAnswersOnlyWhenItEchoesTheWholeCommand)
{
    // How many bytes must come back depends on the command: three for a format 0 selection, whose
    // program bytes follow at once; four for a program change with its channel; five for an apply
    // or a selection with a layout. Bytes behind the echo are allowed, as in the backup read that
    // ends in 05.
    const struct {
        const char* what;
        const char* request;
        const char* reply;
        bool answers;
    } cases[] = {
        { "org network id write echoed", "47 43 0D 01 01 02", "47 43 0D 01", true },
        { "org network id write answered in the read form", "47 43 0D 01 01 02", "47 43 0D 00 01 02", false },
        { "ports write echoed", "47 43 15 01 01 02 03", "47 43 15 01 01 02 03", true },
        { "ports write answered in the read form", "47 43 15 01 01 02 03", "47 43 15 00", false },
        { "intervals write cut to three bytes", "47 43 18 01 01 02 03 04", "47 43 18", false },
        { "backup write echoed", "47 43 19 01 00 00", "47 43 19 01", true },
        { "backup read echoed", "47 43 19 00", "47 43 19 00 05", true },
        { "backup read answered in the write form", "47 43 19 00", "47 43 19 01 05", false },
        { "SDT write echoed", "47 43 09 01 01 00", "47 43 09 01 01 00", true },
        { "SDT write answered 47 43", "47 43 09 01 01 00", "47 43", false },
        { "SDT write answered by another command", "47 43 09 01 01 00", "47 43 76 01 01 00", false },
        { "format 0 selection", "47 43 06 00 01 00 00", "47 43 06", true },
        { "format 2 selection echoed", "47 43 06 08 80 00 01", "47 43 06 08 80", true },
        { "format 2 selection answered 47 43 06", "47 43 06 08 80 00 01", "47 43 06", false },
        { "apply echoed", "47 43 08 03 01", "47 43 08 03 01", true },
        { "apply answered for another channel", "47 43 08 03 01", "47 43 08 04 01", false },
        { "apply answered as a list read", "47 43 08 03 01", "47 43 08 03 00", false },
        { "program change echoed with its channel", "47 43 07 01 00 10 00 01", "47 43 07 01", true },
        { "program change answered for another channel", "47 43 07 01 00 10 00 01", "47 43 07 02", false },
        { "program change answered without its channel", "47 43 07 01 00 10 00 01", "47 43 07", false },
    };
    for (const auto& c : cases) {
        const Bytes request = Hex(c.request);
        // TeleEcho picks from the request the leading bytes the reply must repeat, and CheckAnswer
        // compares them.
        EXPECT_EQ(CheckAnswer(Hex(c.reply), TeleEcho(request)) == ExchangeStatus::Sent, c.answers) << c.what;
    }
}

} // namespace

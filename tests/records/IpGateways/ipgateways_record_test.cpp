// Wire records of the IP gateway pages 0x67, 0x69 and 0x72, and the request-header
// writers: each decoded from bytes written out here, encoded back, and refused one byte
// short.
#include "Partial/D69/D69Record.h"
#include "Partial/D72/D72Record.h"
#include "Gateway/IpGatewayRecord.h"
#include "z/cmdheader.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The return value is the number of bytes written, or 0 when the span is too small for the whole
// header. The 9s behind the header show that nothing past it is touched.
TEST(CmdHeader, WritesItsBytesAndSaysHowMany)
{
    uint8_t buffer[6] = { 9, 9, 9, 9, 9, 9 };
    EXPECT_EQ(FillCmdHeader3(buffer, 0x47, 0x72, 0x0A), 3);
    EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes { 0x47, 0x72, 0x0A, 9 }));
    EXPECT_EQ(FillCmdHeader4(buffer, 0x47, 0x83, 0x01, 0x05), 4);
    EXPECT_EQ(Bytes(buffer, buffer + 5), (Bytes { 0x47, 0x83, 0x01, 0x05, 9 }));
    // Three bytes cannot hold a four-byte header: the writer returns 0 without storing anything,
    // so 1, 2, 3 stay and no half header is left.
    uint8_t small[3] = { 1, 2, 3 };
    EXPECT_EQ(FillCmdHeader4(small, 0x47, 0x83, 0x01, 0x05), 0);
    EXPECT_EQ(Bytes(small, small + 3), (Bytes { 1, 2, 3 }));
    EXPECT_EQ(FillCmdHeader3(std::span<uint8_t>(small, 2), 0x47, 0x83, 0x01), 0);
}

TEST(D69RemoteParamsRecord, FieldsLittleEndianBothWays)
{
    // Bytes 0 to 3 are the bit rate: 0x70 + 0x94 * 256 = 112 + 37888 = 38000. The id follows at
    // byte 4, and the record is 16 bytes in all.
    const Bytes bytes { 0x70, 0x94, 0x00, 0x00, 0x34, 0x12, 0x00, 0x00, 1, 0, 0, 0, 0, 0, 0, 0 };
    D69RemoteParams p;
    ASSERT_TRUE(DecodeD69RemoteParams(bytes, &p));
    EXPECT_EQ(p.BitRate, 38000u);
    EXPECT_EQ(p.TsId, 0x1234u);
    EXPECT_EQ(p.Sdt, 1u);
    EXPECT_EQ(p.Nit, 0u);
    const D69RemoteBytes encoded = EncodeD69RemoteParams(p);
    EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), bytes);
    D69RemoteParams kept;
    kept.TsId = 5;
    EXPECT_FALSE(DecodeD69RemoteParams(std::span<const uint8_t>(bytes).first(15), &kept));
    EXPECT_EQ(kept.TsId, 5u);
}

TEST(D69PidPassReply, EntriesOfItsOwnChannelWithinTheTable)
{
    // Head 47 69 10, channel 0x0D = 13, count 2, then five bytes an entry: output mask, old PID
    // and new PID, the PIDs high byte first, unlike the little-endian record above.
    const Bytes good { 0x47, 0x69, 0x10, 0x0D, 2, 0x01, 0x00, 0x30, 0x00, 0x31, 0x02, 0x1F, 0xFF, 0x00, 0x41 };
    PidPassTable table {};
    ASSERT_TRUE(DecodeD69PidPassReply(good, 13, &table));
    ASSERT_EQ(table.Count, 2);
    EXPECT_EQ(table.Entries[1].OutputMask, 2);
    EXPECT_EQ(table.Entries[1].OldPid, 0x1FFF);
    EXPECT_EQ(table.Entries[1].NewPid, 0x0041);

    // Long enough for its 65 entries (5 + 65 * 5 = 330 bytes), so the count limit is what refuses
    // it and not the length.
    Bytes over { 0x47, 0x69, 0x10, 0x01, 65 };
    over.resize(5 + 65 * 5);
    const struct {
        const char* what;
        Bytes reply;
        uint8_t channel;
    } refused[] = {
        { "another channel's reply", good, 12 },
        { "one byte short", Bytes(good.begin(), good.end() - 1), 13 },
        { "no count", Bytes(good.begin(), good.begin() + 4), 13 },
        { "65 entries", over, 1 },
    };
    for (const auto& c : refused) {
        PidPassTable kept {};
        kept.Count = 7;
        EXPECT_FALSE(DecodeD69PidPassReply(c.reply, c.channel, &kept)) << c.what;
        EXPECT_EQ(kept.Count, 7) << c.what;
    }
}

TEST(D69PidPassRequest, HeaderCountAndFiveByteEntries)
{
    PidPassTable table {};
    EXPECT_EQ(D69PidPassRequest(4, table), (Bytes { 0x47, 0x69, 0x09, 0x04, 0x00 }));
    table.Count = 1;
    table.Entries[0].OutputMask = 3;
    table.Entries[0].OldPid = 0x0100;
    table.Entries[0].NewPid = 0x0200;
    EXPECT_EQ(D69PidPassRequest(3, table), (Bytes { 0x47, 0x69, 0x09, 0x03, 0x01, 0x03, 0x01, 0x00, 0x02, 0x00 }));
    // A count beyond the table gives no bytes at all, not a cut-off request.
    table.Count = 65;
    EXPECT_TRUE(D69PidPassRequest(3, table).empty());
}

TEST(GatewayRateNumbers, EachKindTakesItsChannelsAndTotal)
{
    Bytes numbers(27 * 4, 0);
    // Number n holds n + 1, so a rate tells which position it came from: 15 is number 14, where
    // the 0x69 channels start, and 27 is number 26, their total. The 0x67 kind starts at number 0
    // and has its total at number 12.
    for (int n = 0; n < 27; ++n)
        numbers[size_t(n * 4)] = uint8_t(n + 1);
    GatewayRates rates {};
    ASSERT_TRUE(DecodeGatewayRateNumbers(numbers, kD69Gateway, &rates));
    EXPECT_EQ(rates[0], 15u);
    EXPECT_EQ(rates[11], 26u);
    EXPECT_EQ(rates[kGatewayTotalRate], 27u);
    ASSERT_TRUE(DecodeGatewayRateNumbers(numbers, kD67Gateway, &rates));
    EXPECT_EQ(rates[0], 1u);
    EXPECT_EQ(rates[kGatewayTotalRate], 13u);
    GatewayRates kept {};
    EXPECT_FALSE(DecodeGatewayRateNumbers(std::span<const uint8_t>(numbers).first(107), kD69Gateway, &kept));
    EXPECT_EQ(kept[0], 0u);
}

TEST(D72Records, DestinationAndEnables)
{
    // Address and port are both little-endian: 50 C3 is 0xC350 = 50000.
    const Bytes destination { 0x02, 0x01, 0xA8, 0xC0, 0x50, 0xC3 };
    D72OutputRecord r;
    // Set beforehand because the destination bytes carry no enable: decoding must leave this field
    // alone.
    r.Enable = 1;
    ASSERT_TRUE(DecodeD72Destination(destination, &r));
    EXPECT_EQ(r.Address, 0xC0A80102u);
    EXPECT_EQ(r.Port, 50000);
    EXPECT_EQ(r.Enable, 1);
    const D72DestinationBytes encoded = EncodeD72Destination(r);
    EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), destination);
    D72OutputRecord kept;
    EXPECT_FALSE(DecodeD72Destination(std::span<const uint8_t>(destination).first(5), &kept));
    EXPECT_EQ(kept, D72OutputRecord {});

    const Bytes enables { 1, 0, 2, 1, 1, 1, 1, 1, 1, 1, 1, 0 };
    D72Outputs outputs {};
    ASSERT_TRUE(DecodeD72Enables(enables, &outputs));
    EXPECT_EQ(outputs[0].Enable, 1);
    EXPECT_EQ(outputs[2].Enable, 0); // only 1 is on
    const D72EnableBytes back = EncodeD72Enables(outputs);
    EXPECT_EQ(back[0], 1);
    // The 2 that came in goes back as 0, so decoding and encoding the enables need not return the
    // same bytes.
    EXPECT_EQ(back[2], 0);
    EXPECT_EQ(back[11], 0);
    D72Outputs keptOutputs {};
    EXPECT_FALSE(DecodeD72Enables(std::span<const uint8_t>(enables).first(11), &keptOutputs));
    EXPECT_EQ(keptOutputs[0].Enable, 0);
}

} // namespace

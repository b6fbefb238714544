// The encoders' records, the read reply's conversion, the hue byte, the PID rule and the
// configuration files, against bytes written out by hand.
#include "Encoder/EncoderConfigFile.h"
#include "Encoder/EncoderWire.h"
#include "devsim/FakeDevice.h"
#include "z/bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using devsim::Bytes;

void Le32(Bytes& b, uint32_t v) { AppendLe32(b, v); }
void Le16(Bytes& b, uint16_t v) { AppendLe16(b, v); }
// The 21 bytes of a text block: the length, the characters, then padding up to 20 characters. The
// text must not exceed 20 characters, because 20 - n is unsigned and would wrap to a huge count.
// "ABC" gives 3, the three letters and 17 pad bytes.
void Text(Bytes& b, const char* text, uint8_t pad = ' ')
{
    const size_t n = std::strlen(text);
    b.push_back(uint8_t(n));
    b.insert(b.end(), text, text + n);
    b.insert(b.end(), 20 - n, pad);
}

// A single-channel reply (113 bytes, no command byte).
Bytes SingleReply()
{
    // The order of the pushes is the layout: 14 words fill bytes 0 to 55, single bytes 56 to 66,
    // the two text blocks start at 67 and 88, and four single bytes fill 109 to 112. The values
    // mostly differ, so that a field read from a neighbour's place shows up.
    Bytes b;
    for (uint32_t v : { 0x100u, 0x101u, 0x102u, 0x103u, 2u, 1u, 2u, 0xDEADBEEFu, 0u, 32000u, 256u, 3u, 5u, 8000u })
        Le32(b, v);
    b.push_back(0x77);                                         // reserved, sent as 0
    b.push_back(150);                                          // YPbPr
    for (uint8_t v : { 10, 20, 30, 0x85, 40, 50, 60, 70 })
        b.push_back(v);
    b.push_back(1);                                            // SDT
    Text(b, "Hello");
    Text(b, "ABC");
    b.push_back(0);                                            // balanced
    b.push_back(0xAA);                                         // not kept
    b.push_back(1);                                            // VBR
    b.push_back(0x5C);
    return b;
}

TEST(EncoderRecord, ReplyDecodesFieldByFieldAndConvertsIntoTheRecord)
{
    const Bytes reply = SingleReply();
    ASSERT_EQ(reply.size(), 113u);
    EncoderReadReply r;
    ASSERT_TRUE(DecodeEncoderReadReply(reply, &r));
    EXPECT_EQ(r.Values.PmtPid, 0x100u);
    EXPECT_EQ(r.Values.PcrPid, 0x103u);
    // The number in a reserved field's name is its offset in the record, not in the reply: this is
    // the eighth word, at reply byte 28, which the command byte in front moves to 29.
    EXPECT_EQ(r.Values.Reserved29, 0xDEADBEEFu);
    EXPECT_EQ(r.Values.BitRate, 8000u);
    EXPECT_EQ(r.Values.Reserved57, 0x77);
    EXPECT_EQ(r.Values.VideoInput, 150);
    EXPECT_EQ(r.Values.Picture[3], 0x85);
    EXPECT_EQ(r.Unused110, 0xAA);
    EXPECT_EQ(r.Values.RateControl, 1);
    EXPECT_EQ(r.Values.Reserved112, 0x5C);

    EncoderParams p;
    p.Command = 0x42;
    EncoderToParams(r, &p);
    // The record is the reply one byte on, the command byte kept, reply byte 110 dropped.
    Bytes expected { 0x42 };
    // Reply bytes 0 to 109 land at record bytes 1 to 110.
    expected.insert(expected.end(), reply.begin(), reply.begin() + 110);
    // Reply bytes 111 and 112 keep their offsets: the command byte added in front makes up for the
    // dropped byte 110. The record is therefore 113 bytes long as well, 1 + 110 + 2.
    expected.push_back(1);
    expected.push_back(0x5C);
    const EncoderBytes encoded = EncodeEncoderParams(p);
    EXPECT_EQ(devsim::ToHex(Bytes(encoded.begin(), encoded.end())), devsim::ToHex(expected));

    EncoderParams back;
    ASSERT_TRUE(DecodeEncoderParams(encoded, &back));
    // Comparing the encoded bytes covers the fields that have no check of their own.
    EXPECT_EQ(EncodeEncoderParams(back), encoded);
    // One byte short: refused, nothing changed.
    EncoderReadReply kept;
    // A value no decode of this reply would give (its byte 110 is 0xAA), so a write before the
    // length check would be seen.
    kept.Unused110 = 9;
    EXPECT_FALSE(DecodeEncoderReadReply(std::span<const uint8_t>(reply).first(112), &kept));
    EXPECT_EQ(kept.Unused110, 9);
    EXPECT_FALSE(DecodeEncoderParams(std::span<const uint8_t>(encoded).first(112), &back));
}

TEST(EncoderRecord, TextBlocksAreCopiedAsZeroEndedTexts)
{
    // The length byte is copied like the characters and not corrected: in the second case it stays
    // 3 although only two characters are taken.
    const struct {
        Bytes block;     // 21 bytes of the reply
        Bytes expected;  // in the record
    } cases[] = {
        // An empty text: its length byte is the zero, the whole block becomes zero.
        { Bytes { 0, 'A', 'B', 'C' }, Bytes {} },
        // The text ends at its first zero byte; what follows it is not taken.
        { Bytes { 3, 'A', 'B', 0, 'x', 'y' }, Bytes { 3, 'A', 'B' } },
        // No zero at all: all 21 bytes.
        { Bytes { 4, 'W', 'X', 'Y', 'Z', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ' },
          Bytes { 4, 'W', 'X', 'Y', 'Z', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ' } },
    };
    for (const auto& c : cases) {
        Bytes reply = SingleReply();
        // Bytes 67 to 87 are the first text block. The filler stands behind the shorter cases, so
        // copying past the first zero byte would bring 0xEE into the record.
        std::fill(reply.begin() + 67, reply.begin() + 88, 0xEE);
        std::copy(c.block.begin(), c.block.end(), reply.begin() + 67);
        EncoderReadReply r;
        ASSERT_TRUE(DecodeEncoderReadReply(reply, &r));
        EncoderParams p;
        // The old content is not zero, so the comparison also proves that the conversion clears
        // the rest of the field.
        std::memset(p.Provider, 0x55, sizeof p.Provider);
        EncoderToParams(r, &p);
        Bytes expected = c.expected;
        // The second case becomes 03 41 42 and 18 zero bytes.
        expected.resize(21, 0);
        EXPECT_EQ(devsim::ToHex(Bytes(std::begin(p.Provider), std::end(p.Provider))), devsim::ToHex(expected));
    }
}

TEST(EncoderRecord, FourInOneRecordDecodesAtItsOffsetsAndOneByteShortIsRefused)
{
    Bytes b { 0x33 };
    // Each channel takes 96 bytes: 48 of words, 6 single bytes and two text blocks of 21. With the
    // command byte in front, four channels end at 1 + 4 * 96 = 385.
    for (int c = 0; c < 4; ++c) {
        // The channel's hundreds plus the word's index tell every word apart: the last word of
        // channel 3 is 311.
        for (uint32_t v = 0; v < 12; ++v)
            Le32(b, uint32_t(c * 100) + v);
        // Adding the channel number makes these differ by channel too: for channel 2 the fourth
        // byte is 4 + 2 = 6 and the sixth 1 + 2 = 3.
        for (uint8_t v : { 1, 2, 3, 4, 1, 1 })
            b.push_back(uint8_t(v + c));
        Text(b, "P");
        Text(b, "N");
    }
    ASSERT_EQ(b.size(), 385u);
    // These are bytes 385 to 388, so the rate of 27 stands at 387.
    for (uint8_t v : { 0x99, 1, 27, 0x88 })
        b.push_back(v);
    Le16(b, 0x1234);
    Le16(b, 0x5678);
    for (uint16_t v : { 1, 2, 3, 0x100 })
        Le16(b, v);
    // Bytes 401 to 408; the last four are the Gop values of channels 0 to 3.
    for (uint8_t v : { 0, 1, 0, 1, 0, 1, 2, 3 })
        b.push_back(v);
    Le16(b, 500);
    b.push_back(0xAB);
    b.push_back(0xCD);
    ASSERT_EQ(b.size(), 413u);

    Encoder4in1Params p;
    ASSERT_TRUE(DecodeEncoder4in1Params(b, &p));
    EXPECT_EQ(p.Command, 0x33);
    EXPECT_EQ(p.Ch[0].PmtPid, 0u);
    EXPECT_EQ(p.Ch[1].PmtPid, 100u);
    EXPECT_EQ(p.Ch[3].BitRate, 311u);
    EXPECT_EQ(p.Ch[2].Picture[3], 6);
    EXPECT_EQ(p.Ch[2].Multiplexed, 3);
    EXPECT_EQ(p.Reserved385, 0x99);
    EXPECT_EQ(p.RateMbps, 27);
    EXPECT_EQ(p.OriginalNetworkId, 0x1234);
    EXPECT_EQ(p.TsId, 0x5678);
    EXPECT_EQ(p.ProgramNumber[3], 0x100);
    EXPECT_EQ(p.Gop[3], 3);
    EXPECT_EQ(p.RateThousandths, 500);
    EXPECT_EQ(p.Reserved411[1], 0xCD);
    const Encoder4in1Bytes encoded = EncodeEncoder4in1Params(p);
    EXPECT_EQ(Bytes(encoded.begin(), encoded.end()), b);

    // The write: byte 0 the command, byte 385 cleared, nothing else changed.
    const Encoder4in1Bytes sent = Encoder4in1WriteDatagram(p);
    // Built from the bytes that were read, so reserved bytes such as 411 and 412 must come back in
    // the write as they were.
    Bytes expected = b;
    expected[0] = 0x02;
    expected[385] = 0;
    EXPECT_EQ(Bytes(sent.begin(), sent.end()), expected);

    Encoder4in1Params kept;
    kept.TsId = 7;
    EXPECT_FALSE(DecodeEncoder4in1Params(std::span<const uint8_t>(b).first(412), &kept));
    EXPECT_EQ(kept.TsId, 7);
}

TEST(EncoderRecord, HueIsSignAndMagnitude)
{
    // Bit 7 is the sign and the low seven bits the magnitude: 0x85 is minus 5. The exception is
    // 0x80, which would be minus zero and reads as 128.
    const struct {
        uint8_t byte;
        int position;
    } read[] = { { 0x00, 0 }, { 0x7F, 127 }, { 0x80, 128 }, { 0x81, -1 }, { 0x85, -5 }, { 0xFF, -127 } };
    for (const auto& c : read)
        EXPECT_EQ(EncoderHueOf(c.byte), c.position) << int(c.byte);
    // The magnitude has seven bits, so -127 is the lowest position that can be written; -128
    // leaves no magnitude and goes out as 0x00.
    const struct {
        int position;
        uint8_t byte;
    } written[] = { { 0, 0x00 }, { 127, 0x7F }, { -1, 0x81 }, { -5, 0x85 }, { -127, 0xFF }, { -128, 0x00 } };
    for (const auto& c : written)
        EXPECT_EQ(EncoderHueByte(c.position), c.byte) << c.position;
}

TEST(EncoderRecord, PidRuleTakesTheRangeFallsBackOrKeeps)
{
    // The expected values are Store, Value and Label in that order. The rows stand on both sides
    // of each limit: 0x20 is taken and 0x1F is not, 0x1FFD is taken and 0x1FFE only under the
    // larger audio limit.
    const struct {
        uint32_t typed, max;
        bool keep, labelAlways;
        EncoderPidOutcome expected;
    } cases[] = {
        { 0x20, kEncoderPidMax, false, false, { true, 0x20, true } },
        { 0x1FFD, kEncoderPidMax, false, false, { true, 0x1FFD, true } },
        { 0x1FFE, kEncoderPidMax, false, false, { true, 0x21, false } },       // PMT: label not changed
        { 0x1F, kEncoderPidMax, false, true, { true, 0x21, true } },           // video: label shows 31
        { 0x1FFE, kEncoder4in1AudioPidMax, false, true, { true, 0x1FFE, true } },
        { 0x22, kEncoderPidMax, true, true, { false, 0, true } },              // equal to another: kept
    };
    for (const auto& c : cases) {
        // 0x21 is the fallback for a PID out of range. No row types it, so a Value of 0x21 can
        // only be the fallback.
        const EncoderPidOutcome o = CheckEncoderPid(c.typed, 0x21, c.max, c.keep, c.labelAlways);
        EXPECT_EQ(o.Store, c.expected.Store) << c.typed;
        EXPECT_EQ(o.Value, c.expected.Value) << c.typed;
        EXPECT_EQ(o.Label, c.expected.Label) << c.typed;
    }
}

TEST(EncoderRecord, TypedNamesFillTheBlockWithBlanksAndTooLongIsRefused)
{
    // One block goes through all the steps below, and each relies on what the one before left in
    // it.
    EncoderTextBlock block {};
    ASSERT_EQ(StoreEncoderBlockText(block, QStringLiteral("CCTV")), EncoderTextFit::Fits);
    Bytes expected { 4, 'C', 'C', 'T', 'V' };
    expected.resize(21, ' ');
    EXPECT_EQ(Bytes(std::begin(block), std::end(block)), expected);
    // The text is cut by the length byte, so the 16 blanks behind the name do not show.
    EXPECT_EQ(EncoderBlockText(block), "CCTV");
    // Empty: the length goes, the characters stay.
    ASSERT_EQ(StoreEncoderBlockText(block, QString()), EncoderTextFit::Fits);
    expected[0] = 0;
    EXPECT_EQ(Bytes(std::begin(block), std::end(block)), expected);
    EXPECT_EQ(EncoderBlockText(block), "");
    // 21 characters are one more than the block holds; the refusal must come before any byte is
    // changed.
    EXPECT_EQ(StoreEncoderBlockText(block, QString(21, u'x')), EncoderTextFit::TooLong);
    EXPECT_EQ(Bytes(std::begin(block), std::end(block)), expected);
    // A length byte beyond the field shows 20 characters.
    block[0] = 200;
    EXPECT_EQ(EncoderBlockText(block).size(), 20);
}

TEST(EncoderConfigFile, OnlyAWholeFileOfItsKindIsTaken)
{
    EncoderParams single;
    single.BitRate = 7000;
    const QByteArray singleFile = EncoderConfigFileBytes(single);
    ASSERT_EQ(singleFile.size(), 113);
    // The first byte tells the two kinds of file apart: 1 for the single encoder, 9 for the
    // four-in-one.
    EXPECT_EQ(uint8_t(singleFile[0]), 1);
    EXPECT_EQ(single.Command, 0);  // the bytes are made from a copy
    Encoder4in1Params four;
    four.TsId = 0x4321;
    const QByteArray fourFile = Encoder4in1ConfigFileBytes(four);
    ASSERT_EQ(fourFile.size(), 413);
    EXPECT_EQ(uint8_t(fourFile[0]), 9);

    // Each refused file, apart from the empty one, has a single defect: a byte too few, a byte too
    // many, or the other kind's first byte at the right size. Neither the size check nor the
    // first-byte check can therefore hide the lack of the other.
    const struct {
        QByteArray file;
        bool single, taken;
    } cases[] = {
        { singleFile, true, true },
        { singleFile.left(112), true, false },
        { singleFile + 'x', true, false },
        { QByteArray(1, '\x09') + singleFile.mid(1), true, false },
        { fourFile, false, true },
        { fourFile.left(412), false, false },
        { fourFile + QByteArray(1, '\0'), false, false },
        { QByteArray(1, '\x01') + fourFile.mid(1), false, false },
        { QByteArray(), false, false },
    };
    for (const auto& c : cases) {
        if (c.single) {
            EncoderParams p;
            // Unlike the 7000 in the file, so a refused file that still changed the record would
            // be noticed.
            p.BitRate = 1;
            EXPECT_EQ(DecodeEncoderConfigFile(c.file, &p), c.taken) << c.file.size();
            EXPECT_EQ(p.BitRate, c.taken ? 7000u : 1u);
        } else {
            Encoder4in1Params p;
            p.TsId = 1;
            EXPECT_EQ(DecodeEncoder4in1ConfigFile(c.file, &p), c.taken) << c.file.size();
            EXPECT_EQ(p.TsId, c.taken ? 0x4321 : 1);
        }
    }
}

TEST(EncoderConfigFile, ASaveThatCannotWriteLeavesTheOldFileAndTheRecord)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("enc.bin"));
    {
        // The inner block closes the file at its end, so "old" is on disk before the save opens
        // the same path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    EncoderParams p;
    p.Command = 6;
    // The folder "missing" was not created, so the file cannot be opened. This comes before the
    // good save, while Command still holds 6.
    EXPECT_EQ(SaveEncoderConfigFile(dir.filePath(QStringLiteral("missing/enc.bin")), &p), EncoderFileStatus::CannotOpen);
    EXPECT_EQ(p.Command, 6);
    EXPECT_EQ(SaveEncoderConfigFile(path, &p), EncoderFileStatus::Ok);
    // A successful save puts the file's command byte into the caller's record, whereas
    // EncoderConfigFileBytes leaves the record alone.
    EXPECT_EQ(p.Command, 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The whole content is compared, so nothing of "old" may remain in front of or behind the
    // record.
    EXPECT_EQ(f.readAll(), EncoderConfigFileBytes(p));
    EXPECT_EQ(LoadEncoderConfigFile(dir.filePath(QStringLiteral("none.bin")), &p), EncoderFileStatus::CannotOpen);
}

} // namespace

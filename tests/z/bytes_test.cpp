// Byte-order helpers: appending to a growing buffer, and the bounded cursors records use.
#include "z/bytes.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Bytes, AppendedNumbersAreLittleEndianBehindWhatIsThere)
{
    std::vector<uint8_t> file { 0x41 };
    AppendLe16(file, 0x1234);
    AppendLe32(file, 0xA1B2C3D4u);
    // Minus two wraps to 0xFFFFFFFE, whose low byte FE comes first.
    AppendLe32(file, uint32_t(-2));
    EXPECT_EQ(file, (std::vector<uint8_t> { 0x41, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 0xFE, 0xFF, 0xFF, 0xFF }));
    EXPECT_EQ(GetLe16(file.data() + 1), 0x1234);
    EXPECT_EQ(GetLe32(file.data() + 3), 0xA1B2C3D4u);

    QByteArray text("AC");
    AppendLe32(text, 0x00000180u);
    AppendLe16(text, 0xFF00);
    // The length is given because the literal holds zero bytes, which would otherwise end the text
    // early.
    EXPECT_EQ(text, QByteArray("AC\x80\x01\x00\x00\x00\xFF", 8));
}

TEST(ByteCursors, ReadFieldsInBothOrdersAndFailForGoodPastTheEnd)
{
    const uint8_t data[] = { 0x47, 0x12, 0x34, 0x34, 0x12, 0xA1, 0xB2, 0xC3, 0xD4, 0xD4, 0xC3, 0xB2, 0xA1, 0x61, 0x62, 0x63 };
    ByteReader in(data, sizeof data);
    EXPECT_EQ(in.U8(), 0x47);
    EXPECT_EQ(in.Be16(), 0x1234);
    EXPECT_EQ(in.Le16(), 0x1234);
    EXPECT_EQ(in.Be32(), 0xA1B2C3D4u);
    EXPECT_EQ(in.Le32(), 0xA1B2C3D4u);
    // Neither value occurs in the source bytes, so the checks below show that both were really
    // written.
    uint8_t name[2] = { 0xEE, 0xEE };
    in.Bytes(name);
    EXPECT_EQ(name[0], 0x61);
    EXPECT_EQ(name[1], 0x62);
    EXPECT_TRUE(in.Ok());
    EXPECT_EQ(in.Remaining(), 1u);

    // One byte left: a 16-bit read fails, leaves nothing behind, and the cursor stays failed
    // even for a read that would have fitted.
    EXPECT_EQ(in.Be16(), 0);
    EXPECT_FALSE(in.Ok());
    EXPECT_EQ(in.U8(), 0);
    in.Bytes(name);
    EXPECT_EQ(name[0], 0x61);
    EXPECT_EQ(in.Remaining(), 0u);
    // AtEnd is not the same as nothing remaining: after a failure it stays false, so it can
    // confirm that a record was read exactly to its end.
    EXPECT_FALSE(in.AtEnd());
}

TEST(ByteCursors, CutCopiesWhatFitsAndSkipsTheRest)
{
    const uint8_t data[] = { 1, 2, 3, 4, 5 };
    ByteReader in(data, sizeof data);
    uint8_t room[2] = {};
    // Two bytes fit into room, yet the cursor moves by all four, so the next read gives 5.
    in.BytesCut(room, 4);
    EXPECT_EQ(room[0], 1);
    EXPECT_EQ(room[1], 2);
    EXPECT_EQ(in.U8(), 5);
    EXPECT_TRUE(in.AtEnd());
    // A null source counts as having no bytes, whatever size is passed with it.
    ByteReader empty(nullptr, 10);
    empty.Skip(1);
    EXPECT_FALSE(empty.Ok());
}

TEST(ByteCursors, WriterFillsExactlyAndRefusesToOverrun)
{
    uint8_t out[12];
    std::fill(std::begin(out), std::end(out), 0xAA);
    // The writer gets 11 of the 12 bytes, exactly what 1 + 2 + 2 + 4 + 2 fill. The twelfth keeps
    // its 0xAA and would show an overrun.
    ByteWriter w(out, 11);
    w.U8(0x47);
    w.Be16(0x1234);
    w.Le16(0x1234);
    w.Be32(0x01020304);
    w.Fill(0xFF, 2);
    EXPECT_TRUE(w.AtEnd());
    w.U8(0x99);
    EXPECT_FALSE(w.Ok());
    const uint8_t expected[12] = { 0x47, 0x12, 0x34, 0x34, 0x12, 1, 2, 3, 4, 0xFF, 0xFF, 0xAA };
    EXPECT_TRUE(std::equal(std::begin(out), std::end(out), std::begin(expected)));

    uint8_t small[3] = {};
    ByteWriter s(small, sizeof small);
    // Four bytes do not fit into three, and the write is refused before its first byte.
    s.Le32(0x11223344);
    EXPECT_FALSE(s.Ok());
    EXPECT_EQ(small[0], 0);
}

} // namespace

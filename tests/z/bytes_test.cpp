// Byte-order writers that append to a growing buffer, as the file formats use them.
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
    AppendLe32(file, uint32_t(-2));
    EXPECT_EQ(file, (std::vector<uint8_t> { 0x41, 0x34, 0x12, 0xD4, 0xC3, 0xB2, 0xA1, 0xFE, 0xFF, 0xFF, 0xFF }));
    EXPECT_EQ(GetLe16(file.data() + 1), 0x1234);
    EXPECT_EQ(GetLe32(file.data() + 3), 0xA1B2C3D4u);

    QByteArray text("AC");
    AppendLe32(text, 0x00000180u);
    AppendLe16(text, 0xFF00);
    EXPECT_EQ(text, QByteArray("AC\x80\x01\x00\x00\x00\xFF", 8));
}

} // namespace

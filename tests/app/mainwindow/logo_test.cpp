// The logo decoder: pictures written by libjpeg's encoder come back with their size and
// colour; damaged, truncated and oversized files are refused without harm.
#include "JpegWriter.h"
#include "MainWindowFixture.h"

#include "logo/JpegLogo.h"
#include "logo/LogoPicture.h"

#include <QImage>
#include <cstdlib>

namespace mwtest {
namespace {

// JPEG is lossy, so each channel may be off by up to 4: 0x80 passes from 0x7C to 0x84.
bool Near(QRgb pixel, int r, int g, int b)
{
    return std::abs(qRed(pixel) - r) <= 4 && std::abs(qGreen(pixel) - g) <= 4 && std::abs(qBlue(pixel) - b) <= 4;
}

TEST(JpegLogo, ColourAndGreyPicturesDecodeToTheirSizeAndColour)
{
    // Both sides are one more than a multiple of 8, so pixel (32, 16) lies in a corner block that
    // is mostly padding.
    const QImage colour = DecodeJpeg(EncodeTestJpeg(33, 17, 0x20, 0x80, 0xE0));
    ASSERT_FALSE(colour.isNull());
    EXPECT_EQ(colour.size(), QSize(33, 17));
    EXPECT_TRUE(Near(colour.pixel(0, 0), 0x20, 0x80, 0xE0));
    EXPECT_TRUE(Near(colour.pixel(32, 16), 0x20, 0x80, 0xE0));

    const QImage grey = DecodeJpeg(EncodeTestJpeg(8, 9, 0x70, 0, 0, true));
    ASSERT_FALSE(grey.isNull());
    EXPECT_EQ(grey.size(), QSize(8, 9));
    EXPECT_TRUE(Near(grey.pixel(4, 4), 0x70, 0x70, 0x70));
}

TEST(JpegLogo, DamagedFilesAreRefused)
{
    const QByteArray good = EncodeTestJpeg(64, 64, 10, 200, 30);
    // The frame header (SOF0) carries height and width after its length and precision.
    QByteArray huge = good;
    const qsizetype sof = huge.indexOf(QByteArray("\xFF\xC0", 2));
    // Without the marker indexOf gives -1, and the writes below would land on bytes 4 and 6.
    ASSERT_GT(sof, 0);
    // Marker, length and precision take 2 + 2 + 1 bytes, so the height's high byte is at offset 5:
    // 64 (0x0040) becomes 0x7F40, or 32576.
    huge[sof + 5] = char(0x7F);  // height 0x7Fxx
    huge[sof + 7] = char(0x7F);  // width 0x7Fxx

    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        { "empty", QByteArray() },
        { "only the start marker", QByteArray("\xFF\xD8\xFF", 3) },
        { "header cut", good.left(40) },
        { "no picture data", good.left(good.indexOf(QByteArray("\xFF\xDA", 2))) },
        { "too large to be a logo", huge },
    };
    for (const auto& c : cases) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy the check.
        QString error;
        EXPECT_TRUE(DecodeJpeg(c.bytes, &error).isNull()) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST(JpegLogo, LogoFilesAreToldApartByTheirContents)
{
    WriteFile("picture.bmp", EncodeTestJpeg(5, 6, 1, 2, 3));  // a JPEG whatever its name
    EXPECT_EQ(LoadLogoPicture("picture.bmp").size(), QSize(5, 6));
    QImage bmp(3, 4, QImage::Format_RGB32);
    bmp.fill(Qt::blue);
    // The format is named because save() would otherwise choose it from the .jpg suffix.
    ASSERT_TRUE(bmp.save("bitmap.jpg", "BMP"));
    EXPECT_EQ(LoadLogoPicture("bitmap.jpg").size(), QSize(3, 4));
    WriteFile("text.bmp", "hello");
    EXPECT_THROW(LoadLogoPicture("text.bmp"), LogoError);
    // Starts as a bitmap does but ends inside the 14-byte file header; the explicit length keeps
    // the zero bytes.
    WriteFile("cut.bmp", QByteArray("BM\x10\0\0\0", 6));
    EXPECT_THROW(LoadLogoPicture("cut.bmp"), LogoError);
    EXPECT_THROW(LoadLogoPicture("missing.bmp"), LogoError);
    EXPECT_EQ(BuiltInLogo().size(), QSize(200, 60));
}

} // namespace
} // namespace mwtest

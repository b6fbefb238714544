// Texts kept as bytes: how stored bytes are shown, that the shown text goes back to the
// same bytes, and that a typed text without bytes in its codec is refused.
#include "z/storedtext.h"

#include <gtest/gtest.h>
TEST(StoredText, ShownAsUtf8OnlyWhenTheBytesAreValidUtf8)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        TextCodec codec;
        QString shown;
    } cases[] = {
        { "ASCII", "admin", TextCodec::Utf8, "admin" },
        { "UTF-8", "J\xC3\xB6rg", TextCodec::Utf8, QString::fromUtf8("J\u00f6rg") },
        { "Latin-1", "J\xF6rg", TextCodec::Latin1, QString::fromUtf8("J\u00f6rg") },
        { "overlong slash", "a\xC0\xAF", TextCodec::Latin1, QString::fromUtf8("a\u00c0\u00af") },
        { "encoded surrogate", "\xED\xA0\x80", TextCodec::Latin1, QString::fromUtf8("\u00ed\u00a0\u0080") },
        { "cut character", "ab\xC3", TextCodec::Latin1, QString::fromUtf8("ab\u00c3") },
        { "replacement character itself", "\xEF\xBF\xBD", TextCodec::Utf8, QString::fromUtf8("\ufffd") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CodecOf(c.bytes), c.codec);
        EXPECT_EQ(StoredText(c.bytes), c.shown);
        EXPECT_TRUE(SameStoredText(c.bytes, c.shown));
    }
    EXPECT_FALSE(SameStoredText("J\xF6rg", QString::fromUtf8("J\ufffdrg")));
    EXPECT_FALSE(SameStoredText("admin", "Admin"));
}

// Every stored text of one or two bytes is shown as a text that goes back to it.
TEST(StoredText, EveryShortByteSequenceComesBack)
{
    for (int n = 0; n < 256 + 65536; ++n) {
        QByteArray bytes(1, char(n));
        if (n >= 256)
            bytes = QByteArray(1, char((n - 256) >> 8)) + char(n & 0xFF);
        QByteArray back;
        ASSERT_TRUE(EncodeText(StoredText(bytes), CodecOf(bytes), &back)) << bytes.toHex().constData();
        ASSERT_EQ(back, bytes);
    }
}

TEST(StoredText, CharactersWithoutBytesInTheCodecAreRefused)
{
    QByteArray bytes = "unchanged";
    EXPECT_FALSE(EncodeText(QString::fromUtf8("\u20ac"), TextCodec::Latin1, &bytes));
    EXPECT_FALSE(EncodeText(QString(QChar(0xD800)), TextCodec::Utf8, &bytes));
    EXPECT_EQ(bytes, "unchanged");
    EXPECT_TRUE(EncodeText(QString::fromUtf8("\u20ac"), TextCodec::Utf8, &bytes));
    EXPECT_EQ(bytes, "\xE2\x82\xAC");
}

// Record texts are bytes: shown as UTF-8 when they are UTF-8, else through Latin-1; a
// typed text is stored as UTF-8 only when it fits whole, and an unchanged text keeps its
// bytes.
#include "tree/TextField.h"

#include <QByteArray>
#include <cstring>
#include <gtest/gtest.h>

namespace {
// The size is passed on so that the bytes behind a NUL are compared too; a QByteArray made from
// the pointer alone would end at the first NUL.
QByteArray Field(const char* field, size_t size)
{
    return QByteArray(field, qsizetype(size));
}
}

TEST(TextField, FieldsAreShownAsUtf8OrElseLatin1)
{
    const struct {
        QByteArray bytes;
        QString shown;
    } cases[] = {
        { "Hall", "Hall" },
        { "\xE4\xB8\xAD\xE5\xBF\x83", QString::fromUtf8("\u4E2D\u5FC3") },
        { "Caf\xE9", QString::fromUtf8("Caf\u00E9") },             // Latin-1
        { "\xC0\xAF", QString::fromUtf8("\u00C0\u00AF") },          // overlong: not UTF-8
        { "\xE4\xB8", QString::fromUtf8("\u00E4\u00B8") },          // cut inside a character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        // The field starts as zeros and the longest sample has six bytes, so every text is
        // followed by a terminator.
        char field[8] = {};
        std::memcpy(field, c.bytes.constData(), size_t(c.bytes.size()));
        EXPECT_EQ(FieldText(field, sizeof field), c.shown);
    }
}

TEST(TextField, ATypedTextIsStoredWholeOrRefused)
{
    // An 8-byte field takes seven bytes of text and a NUL. The letter a with two three-byte
    // characters makes 1 + 3 + 3 = 7 and fits, while "abcdefgh" leaves no room for the NUL and is
    // refused.
    const struct {
        const char* what;
        QString text;
        FieldTextFit fit;
        QByteArray stored;  // the field afterwards (8 bytes)
    } cases[] = {
        { "ascii", "abc", FieldTextFit::Fits, QByteArray("abc\0\0\0\0\0", 8) },
        { "seven bytes", QString::fromUtf8("a\u4E2D\u5FC3"), FieldTextFit::Fits, QByteArray("a\xE4\xB8\xAD\xE5\xBF\x83\0", 8) },
        { "eight bytes", "abcdefgh", FieldTextFit::TooLong, QByteArray("old\0junk", 8) },
        { "nine bytes", QString::fromUtf8("ab\u4E2D\u5FC3"), FieldTextFit::TooLong, QByteArray("old\0junk", 8) },
        { "a NUL inside", QString("a") + QChar(0) + "b", FieldTextFit::NotRepresentable, QByteArray("old\0junk", 8) },
        { "a lone surrogate", QString("a") + QChar(0xD800), FieldTextFit::NotRepresentable, QByteArray("old\0junk", 8) },
        { "what the field shows", "old", FieldTextFit::Fits, QByteArray("old\0junk", 8) },
        { "empty", "", FieldTextFit::Fits, QByteArray(8, '\0') },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        char field[8];
        // The bytes behind the NUL tell the outcomes apart. Storing "abc" clears them to zero,
        // while a refused text, or the text the field already shows, leaves them in place.
        std::memcpy(field, "old\0junk", 8);
        // The check alone must give the same verdict as the call that stores, so a text can be
        // tested before the field is touched.
        EXPECT_EQ(CheckFieldText(c.text, sizeof field), c.fit);
        EXPECT_EQ(SetFieldText(field, sizeof field, c.text), c.fit);
        EXPECT_EQ(Field(field, sizeof field).toHex(), c.stored.toHex());
    }
}

TEST(TextField, AnUnchangedOlderTextKeepsItsBytes)
{
    // The byte E9 is not valid UTF-8, so the field is shown through Latin-1. Setting that same
    // text again must not turn the byte into C3 A9.
    char field[8] = "Caf\xE9";
    EXPECT_EQ(SetFieldText(field, sizeof field, FieldText(field, sizeof field)), FieldTextFit::Fits);
    EXPECT_EQ(QByteArray(field), QByteArray("Caf\xE9"));
    // Changed by the operator: written as UTF-8.
    EXPECT_EQ(SetFieldText(field, sizeof field, QString::fromUtf8("Caf\u00E9s")), FieldTextFit::Fits);
    // The whole text is now UTF-8: the accented letter takes two bytes, which makes 3 + 2 + 1 = 6
    // and still fits.
    EXPECT_EQ(QByteArray(field), QByteArray("Caf\xC3\xA9s"));
}

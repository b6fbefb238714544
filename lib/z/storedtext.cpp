#include "z/storedtext.h"

#include <algorithm>

TextCodec CodecOf(const QByteArray& bytes)
{
    // Valid UTF-8 is exactly what survives the round trip: invalid sequences, overlong
    // forms and encoded surrogates all come back different.
    return QString::fromUtf8(bytes).toUtf8() == bytes ? TextCodec::Utf8 : TextCodec::Latin1;
}

QString StoredText(const QByteArray& bytes)
{
    // Plain ASCII, nearly every name and address, reads the same either way.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    return CodecOf(bytes) == TextCodec::Utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

bool EncodeText(const QString& text, TextCodec codec, QByteArray* bytes)
{
    if (codec == TextCodec::Latin1) {
        for (QChar c : text)
            if (c.unicode() > 0xFF)
                return false;
        *bytes = text.toLatin1();
        return true;
    }
    QByteArray utf8 = text.toUtf8();
    if (QString::fromUtf8(utf8) != text)  // a lone surrogate has no UTF-8 form
        return false;
    *bytes = std::move(utf8);
    return true;
}

bool SameStoredText(const QByteArray& stored, const QString& typed)
{
    QByteArray bytes;
    return EncodeText(typed, CodecOf(stored), &bytes) && bytes == stored;
}

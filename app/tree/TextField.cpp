/*
 * Moves text in and out of fixed-size byte fields. Reading stops at the first NUL or at the
 * field's end; storing compares with the present content first, then checks the fit, and only then
 * touches the field.
 */
#include "tree/TextField.h"

#include <algorithm>
#include <cstring>

namespace {
QByteArray FieldBytes(const char* field, size_t size)
{
    return QByteArray(field, qsizetype(strnlen(field, size)));
}
}

QByteArray Utf8Prefix(const QString& text, qsizetype maxBytes)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= maxBytes)
        return bytes;
    qsizetype n = std::max<qsizetype>(maxBytes, 0);
    // bytes[n] is the first byte to be dropped. While it is a continuation byte, the cut would
    // split a character: "aé" (61 C3 A9) with maxBytes 2 steps back from A9 to C3 and keeps "a".
    while (n > 0 && (uchar(bytes[n]) & 0xC0) == 0x80)
        --n;
    bytes.truncate(n);
    return bytes;
}

QString FieldText(const char* field, size_t size)
{
    return StoredText(FieldBytes(field, size));
}

FieldTextFit CheckFieldText(const QString& text, size_t size)
{
    QByteArray bytes;
    // A NUL would end the text early: the field cannot carry it.
    if (text.contains(QChar(u'\0')) || !EncodeText(text, TextCodec::Utf8, &bytes))
        return FieldTextFit::NotRepresentable;
    return size > 0 && size_t(bytes.size()) <= size - 1 ? FieldTextFit::Fits : FieldTextFit::TooLong;
}

FieldTextFit SetFieldText(char* field, size_t size, const QString& text)
{
    if (SameStoredText(FieldBytes(field, size), text))
        return FieldTextFit::Fits;
    const FieldTextFit fit = CheckFieldText(text, size);
    if (fit != FieldTextFit::Fits)
        return fit;
    QByteArray bytes;
    EncodeText(text, TextCodec::Utf8, &bytes);
    std::memset(field, 0, size);
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
    return FieldTextFit::Fits;
}

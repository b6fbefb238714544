#include "tree/TextField.h"

#include <algorithm>
#include <cstring>

QByteArray Utf8Prefix(const QString& text, qsizetype maxBytes)
{
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= maxBytes)
        return bytes;
    qsizetype n = std::max<qsizetype>(maxBytes, 0);
    while (n > 0 && (uchar(bytes[n]) & 0xC0) == 0x80)
        --n;
    bytes.truncate(n);
    return bytes;
}

QString FieldText(const char* field, size_t size)
{
    return QString::fromUtf8(field, qsizetype(strnlen(field, size)));
}

void SetFieldText(char* field, size_t size, const QString& text)
{
    const QByteArray bytes = Utf8Prefix(text, qsizetype(size) - 1);
    std::memset(field, 0, size);
    std::memcpy(field, bytes.constData(), size_t(bytes.size()));
}

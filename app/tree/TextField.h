#pragma once
// Texts of fixed-size record fields. Records hold 8-bit text; the program's 8-bit text
// is UTF-8, and a text too long for its field is cut at a character boundary.
#include <QByteArray>
#include <QString>
#include <cstddef>

// At most `maxBytes` bytes of the text's UTF-8 form, never ending inside a character.
QByteArray Utf8Prefix(const QString& text, qsizetype maxBytes);

// The text of a NUL-terminated field (at most `size` bytes when there is no NUL).
QString FieldText(const char* field, size_t size);
// Stores the text NUL-terminated in the field (at most size - 1 bytes), rest cleared.
void SetFieldText(char* field, size_t size, const QString& text);

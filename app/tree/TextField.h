#pragma once
// Texts of fixed-size record fields (tree node names, titles, file names, user names).
//
// A field holds bytes, and bytes are what the program keeps: a text the operator did not
// change goes back into its file exactly as it was read. The encoding of the tree's
// fields (node names, IP texts) and of the older record's title and logo name is UTF-8,
// NUL-terminated: a field of N bytes takes at most N - 1 bytes of text, and every text
// the operator types into one is written as UTF-8. Fields written by older installations
// may hold another 8-bit encoding: bytes that are not valid UTF-8 are shown through
// Latin-1, byte for byte (StoredText), so every stored text can be shown and matched. A
// typed text that does not fit its field is refused, never cut or patched with
// replacement characters.
#include "z/storedtext.h"

#include <QByteArray>
#include <QString>
#include <cstddef>

// At most `maxBytes` bytes of the text's UTF-8 form, never ending inside a character.
QByteArray Utf8Prefix(const QString& text, qsizetype maxBytes);

// The text of a NUL-terminated field (at most `size` bytes when there is no NUL), shown
// as StoredText shows bytes.
QString FieldText(const char* field, size_t size);

enum class FieldTextFit {
    Fits,
    TooLong,           // more than size - 1 bytes of UTF-8
    NotRepresentable,  // a NUL character, or a lone surrogate that UTF-8 cannot carry
};
FieldTextFit CheckFieldText(const QString& text, size_t size);

// Stores a typed text into the field. When the field already shows exactly this text, its
// bytes are kept as they are (an unchanged name of an older file keeps its encoding).
// Otherwise the UTF-8 form, NUL-terminated, rest cleared. A text that does not fit leaves
// the field as it was and gives the reason.
FieldTextFit SetFieldText(char* field, size_t size, const QString& text);

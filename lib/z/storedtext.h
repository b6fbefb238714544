#pragma once
// Texts kept in the program's files and records (tree names, user names and passwords,
// device names in records) are bytes. Bytes that form valid UTF-8 are shown as UTF-8; any
// other bytes are shown through Latin-1, since files written by the older desktop program
// hold 8-bit code-page text. Every stored text thus has exactly one shown form, and that
// form turns back into the same bytes, so a text the operator did not touch goes back into
// its file or record as it was, and an old user's name still matches byte for byte.
#include <QByteArray>
#include <QString>

enum class TextCodec { Utf8, Latin1 };

// How the stored bytes are shown (and how a text typed in their place is written).
TextCodec CodecOf(const QByteArray& bytes);
QString StoredText(const QByteArray& bytes);
// The text's bytes in the codec; false when a character of the text has none there.
bool EncodeText(const QString& text, TextCodec codec, QByteArray* bytes);
// True when the typed text, written in the stored text's codec, is the stored bytes.
bool SameStoredText(const QByteArray& stored, const QString& typed);

#pragma once
// An edit is never narrower than the widest text it takes: a layout that runs short of
// room would otherwise scroll the text and show "002" for a port of 5002. The page that
// builds an edit names that text (the largest value of its range, a whole address), and
// the edit keeps it, so a check can type it in and see whether it shows whole.
#include <QString>
#include <QStringList>
#include <QStyleOptionFrame>

class QComboBox;
class QLineEdit;

// QLineEdit keeps this much room either side of its text inside its contents.
inline constexpr int kLineEditTextMargin = 2;

// The frame QLineEdit draws around itself, as its style measures it.
QStyleOptionFrame LineEditFrameOption(const QLineEdit* edit);

// Makes `edit` wide enough for `widest` in its own font and frame (its maximum width too,
// if that was less) and keeps `widest` on it.
void SetWidestText(QLineEdit* edit, const QString& widest);
// The same for the widest of `candidates` in the edit's font (the two ends of a range, the
// items of a list whose text the edit shows).
void SetWidestText(QLineEdit* edit, const QStringList& candidates);
// Every text of `digits` hexadecimal digits is as wide as one of these: each digit
// repeated, for the widest digit differs from font to font ("0000" is wider than "FFFF"
// in most).
QStringList HexDigitRuns(int digits);
// The text the edit was fitted to; empty when no one said.
QString WidestText(const QLineEdit* edit);

// A list of many entries, `widest` the widest of them, is made as wide as that entry
// (in its font) without measuring its entries one by one when it is laid out: a list of
// 255 intervals measured all 255 texts each time.
void SetWidestEntry(QComboBox* list, const QString& widest);

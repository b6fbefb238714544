#pragma once
// The label that names a control: one whose buddy it is.
#include <QLabel>

// The nearest label in the control's window whose buddy is `control`, looked for from the
// control's own panel outwards, each part of the window once: it stands beside the control,
// and a window of many pages is walked no further than it has to be. Null when none.
const QLabel* BuddyLabelOf(const QWidget* control);

// A label's text as it is read out: without the '&' of its mnemonic ("&&" is one '&')
// and without the blanks and colons that line it up with its control.
QString SpokenLabelText(const QString& text);
// The name a control is told by in a message: its accessible name, else the text of the
// label that names it. Empty when it has neither.
QString SpokenNameOf(const QWidget* control);

#pragma once
// The label that names a control: one whose buddy it is.
#include <QLabel>

// The nearest label in the control's window whose buddy is `control`, looked for from the
// control's own panel outwards, each part of the window once: it stands beside the control,
// and a window of many pages is walked no further than it has to be. Null when none.
const QLabel* BuddyLabelOf(const QWidget* control);

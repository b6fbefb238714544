#pragma once
// The gateway pages' name for the shared fitting of an edit to its widest text.
#include "platform/gui/EditWidth.h"

inline void FitEditTo(QLineEdit* edit, const QString& widest) { SetWidestText(edit, widest); }

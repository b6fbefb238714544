#pragma once
// Status lamps that show a flag: one colour while it is set, another while it is clear.
// The modulator pages light overflow lamps red on silver and lock lamps green on silver.
#include <QColor>

class TYesNoShape;

// The colours the lamps use.
inline constexpr Qt::GlobalColor kLedRed = Qt::red;
inline constexpr Qt::GlobalColor kLedGreen = Qt::green;
inline constexpr Qt::GlobalColor kLedSilver = Qt::lightGray;  // #C0C0C0

// The lamp's fill becomes `set` when the flag is set and `clear` otherwise.
void SetLedColor(TYesNoShape* shape, bool flag, const QColor& set, const QColor& clear);

/*
 * Picks one of two fills; a null shape is ignored.
 */
#include "z/ctrls/LedColor.h"

#include "z/ctrls/StatusLamp.h"

void SetLedColor(TYesNoShape* shape, bool flag, const QColor& set, const QColor& clear)
{
    if (shape)
        shape->SetBrushColor(flag ? set : clear);
}

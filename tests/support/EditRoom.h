#pragma once
// The room an edit gives its text: its contents inside the frame, less its text margins
// and the gap QLineEdit keeps either side of the text. A text wider than this scrolls.
#include "platform/gui/EditWidth.h"

#include <QLineEdit>
#include <QStyle>

inline int TextRoom(const QLineEdit* edit)
{
    const QStyleOptionFrame option = LineEditFrameOption(edit);
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    return contents.width() - margins.left() - margins.right() - 2 * kLineEditTextMargin;
}

#pragma once
// An edit never narrower than the widest text it takes: a layout that runs short of room
// would otherwise scroll the text and show "002" for a port of 5002.
#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

// QLineEdit keeps this much room either side of its text inside its contents.
inline constexpr int kLineEditTextMargin = 2;

inline QStyleOptionFrame LineEditFrameOption(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    return option;
}

inline void FitEditTo(QLineEdit* edit, const QString& widest)
{
    const QStyleOptionFrame option = LineEditFrameOption(edit);
    const QMargins text = edit->textMargins();
    const QMargins contents = edit->contentsMargins();
    // One pixel more for the cursor behind the last digit.
    const int inner = edit->fontMetrics().horizontalAdvance(widest) + 2 * kLineEditTextMargin + text.left()
        + text.right() + contents.left() + contents.right() + 1;
    const QSize size =
        edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, edit->fontMetrics().height()), edit);
    edit->setMinimumWidth(size.width());
}

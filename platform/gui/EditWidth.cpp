#include "platform/gui/EditWidth.h"

#include <QFontMetrics>
#include <algorithm>
#include <QLineEdit>
#include <QStyle>
#include <QVariant>

namespace {

constexpr char kWidestTextProperty[] = "widestText";

} // namespace

QStyleOptionFrame LineEditFrameOption(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    return option;
}

void SetWidestText(QLineEdit* edit, const QString& widest)
{
    const QStyleOptionFrame option = LineEditFrameOption(edit);
    const QMargins text = edit->textMargins();
    const QMargins contents = edit->contentsMargins();
    // One pixel more for the cursor behind the last character.
    const int inner = edit->fontMetrics().horizontalAdvance(widest) + 2 * kLineEditTextMargin + text.left()
        + text.right() + contents.left() + contents.right() + 1;
    const QSize size =
        edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, edit->fontMetrics().height()), edit);
    if (edit->maximumWidth() < size.width())
        edit->setMaximumWidth(size.width());
    edit->setMinimumWidth(std::max(edit->minimumWidth(), size.width()));
    edit->setProperty(kWidestTextProperty, widest);
}

void SetWidestText(QLineEdit* edit, const QStringList& candidates)
{
    const QFontMetrics metrics = edit->fontMetrics();
    QString widest;
    for (const QString& text : candidates)
        if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(widest))
            widest = text;
    SetWidestText(edit, widest);
}

QString WidestText(const QLineEdit* edit) { return edit->property(kWidestTextProperty).toString(); }

QStringList HexDigitRuns(int digits)
{
    QStringList runs;
    for (const char digit : QByteArrayView("0123456789ABCDEF"))
        runs << QString(digits, QLatin1Char(digit));
    return runs;
}

#include "platform/gui/EditWidth.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHash>
#include <QLineEdit>
#include <QStyle>
#include <QVariant>

#include <algorithm>
#include <utility>

namespace {

constexpr char kWidestTextProperty[] = "widestText";

// A text's advance in a font is the same for every edit that uses the font, and measuring
// it shapes the text anew each time: a page of a few hundred edits asks for a few dozen
// texts in one or two fonts. So each is measured once per font and text and kept for the
// run. The font an edit holds is resolved for its screen's resolution, which the font's own
// comparison leaves out: the resolution is part of the key. Widgets live on the window's
// thread only, and so does this.
struct AdvanceKey {
    QFont font;
    int dpi;
    QString text;
    bool operator==(const AdvanceKey& o) const { return dpi == o.dpi && text == o.text && font == o.font; }
};

size_t qHash(const AdvanceKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.font, key.dpi, key.text);
}

int TextAdvance(const QWidget* edit, const QString& text)
{
    static QHash<AdvanceKey, int> advances;
    AdvanceKey key { edit->font(), edit->logicalDpiY(), text };
    const auto it = advances.constFind(key);
    if (it != advances.cend())
        return *it;
    const int advance = edit->fontMetrics().horizontalAdvance(text);
    advances.insert(std::move(key), advance);
    return advance;
}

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
    const int inner = TextAdvance(edit, widest) + 2 * kLineEditTextMargin + text.left()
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
    QString widest;
    int widestAdvance = 0;
    for (const QString& text : candidates)
        if (const int advance = TextAdvance(edit, text); advance > widestAdvance) {
            widest = text;
            widestAdvance = advance;
        }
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

void SetWidestEntry(QComboBox* list, const QString& widest)
{
    // The list then asks for room for so many of the font's 'X': enough of them to hold
    // the entry.
    const QFontMetrics metrics(list->font());
    const int x = std::max(1, metrics.horizontalAdvance(QLatin1Char('X')));
    const int width = std::max(metrics.horizontalAdvance(widest), metrics.boundingRect(widest).width());
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(std::max(1, (width + x - 1) / x));
}

/*
 * Finds what to call a control in a message: its accessible name comes first, otherwise a climb
 * through its parents looks for a label tied to it, whose text is then cleaned.
 */
#include "platform/gui/BuddyLabel.h"

namespace {
// A label under `root` (itself included) whose buddy is `control`.
const QLabel* BuddyLabelUnder(const QObject* root, const QWidget* control)
{
    if (auto* label = qobject_cast<const QLabel*>(root); label && label->buddy() == control)
        return label;
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (label->buddy() == control)
            return label;
    return nullptr;
}
} // namespace

const QLabel* BuddyLabelOf(const QWidget* control)
{
    if (!control)
        return nullptr;
    const QObject* searched = control;
    for (const QWidget* scope = control->parentWidget(); scope; scope = scope->parentWidget()) {
        for (const QObject* child : scope->children())
            if (child != searched)
                if (const QLabel* label = BuddyLabelUnder(child, control))
                    return label;
        // A dialog's parent can be another window, so the climb stops before reaching that
        // window's labels.
        if (scope->isWindow())
            break;
        // The next level up skips this branch, whose labels have just been checked.
        searched = scope;
    }
    return nullptr;
}

QString SpokenLabelText(const QString& text)
{
    QString spoken;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "R&&D &mode" becomes "R&D mode"; a lone mark at the end is dropped.
        if (text[i] == QLatin1Char('&')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
                spoken += text[++i];
            continue;
        }
        spoken += text[i];
    }
    // Blanks and colons can alternate, as in "Level : ", so one loop cuts both; trimmed() then has
    // only leading blanks to remove.
    while (!spoken.isEmpty()
           && (spoken.back().isSpace() || spoken.back() == QLatin1Char(':') || spoken.back() == QChar(0xFF1A)))
        spoken.chop(1);
    return spoken.trimmed();
}

QString SpokenNameOf(const QWidget* control)
{
    if (!control)
        return QString();
    if (!control->accessibleName().isEmpty())
        return control->accessibleName();
    if (const QLabel* label = BuddyLabelOf(control))
        return SpokenLabelText(label->text());
    return QString();
}

#pragma once
// Finds a control the way an operator (or an assistive tool) names it: an edit or a list
// by the text of the label that is its buddy, or by its accessible name; a button or a
// check box by its own text. The text is compared without the '&' of a mnemonic and
// without trailing blanks or colons.
#include <QAbstractButton>
#include <QLabel>
#include <QSet>
#include <QStringList>
#include <QWidget>

inline QString LabelKey(QString text)
{
    text.remove(QLatin1Char('&'));
    while (!text.isEmpty() && (text.back().isSpace() || text.back() == QLatin1Char(':')
                               || text.back() == QChar(0xFF1A)))
        text.chop(1);
    return text.trimmed();
}

// The control reachable by that text, or nullptr when none or more than one is.
inline QWidget* FindByLabel(QWidget* root, const QString& text)
{
    const QString key = LabelKey(text);
    QWidget* found = nullptr;
    int hits = 0;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->buddy() && LabelKey(label->text()) == key) {
            found = label->buddy();
            ++hits;
        }
    }
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const auto* button = qobject_cast<QAbstractButton*>(w);
        if ((button && LabelKey(button->text()) == key)
            || (!w->accessibleName().isEmpty() && LabelKey(w->accessibleName()) == key)) {
            if (w != found) {
                found = w;
                ++hits;
            }
        }
    }
    return hits == 1 ? found : nullptr;
}

// Every edit, list, spin box and button under root that no label names and that carries
// no text or accessible name of its own: what an operator using a screen reader could not
// reach. Hidden controls are left out.
inline QStringList UnnamedControls(QWidget* root)
{
    QSet<QWidget*> buddies;
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->buddy() && !LabelKey(label->text()).isEmpty())
            buddies.insert(label->buddy());
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const bool control = w->inherits("QLineEdit") || w->inherits("QComboBox") || w->inherits("QAbstractSpinBox")
            || w->inherits("QAbstractItemView") || w->inherits("QAbstractButton") || w->inherits("QPlainTextEdit")
            || w->inherits("QTextEdit");
        // Parts of a compound control (a combo box's edit, a view's header, a tab bar's
        // scroll buttons) are named through the control they belong to.
        const QWidget* parent = w->parentWidget();
        if (!control || !w->isVisibleTo(root)
            || (parent && (parent->inherits("QComboBox") || parent->inherits("QAbstractSpinBox")
                           || parent->inherits("QAbstractScrollArea") || parent->inherits("QTabBar"))))
            continue;
        const auto* button = qobject_cast<QAbstractButton*>(w);
        if (buddies.contains(w) || !w->accessibleName().isEmpty() || (button && !LabelKey(button->text()).isEmpty()))
            continue;
        out << w->objectName();
    }
    return out;
}

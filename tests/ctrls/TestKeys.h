#pragma once
// Keyboard and focus input for widget tests, delivered the way the application delivers
// it (so an ignored key travels on to the parent, and event filters see it).
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

namespace testkeys {

inline void Press(QWidget* w, int key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

// Types printable text one character at a time.
inline void Type(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A')
                        : c.isDigit() ? Qt::Key_0 + (c.unicode() - '0')
                                      : int(c.unicode());
        Press(w, key, QString(c));
    }
}

inline void Enter(QWidget* w) { Press(w, Qt::Key_Return, QStringLiteral("\r")); }

// The keyboard focus leaves `w` for the reason given.
inline void FocusOut(QWidget* w, Qt::FocusReason reason = Qt::TabFocusReason)
{
    QFocusEvent out(QEvent::FocusOut, reason);
    QApplication::sendEvent(w, &out);
}

} // namespace testkeys

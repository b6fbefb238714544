/*
 * Remembers which of several views last had the focus, by listening to the application's
 * focusChanged signal. The constructor runs FocusChanged once for the widget already focused, so a
 * choice can exist before the first signal. Widgets are held through QPointer, so once the chosen
 * view is deleted Current gives null.
 */
#include "z/ctrls/FocusedChoice.h"

#include "platform/gui/ObjectChain.h"

#include <QApplication>
#include <QWidget>

TFocusedChoice::TFocusedChoice(QWidget* scope, std::initializer_list<QWidget*> views)
    : QObject(scope)
    , HeldForDevice(scope)
    , m_scope(scope)
{
    for (QWidget* v : views)
        m_views.emplace_back(v);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });
    FocusChanged(QApplication::focusWidget());
}

void TFocusedChoice::AddCommands(std::initializer_list<QWidget*> commands)
{
    for (QWidget* c : commands)
        m_commands.emplace_back(c);
}

QWidget* TFocusedChoice::Current() const { return m_current.data(); }

QWidget* TFocusedChoice::ViewHolding(const QWidget* widget) const
{
    for (const QPointer<QWidget>& v : m_views)
        if (v && IsInside(widget, v.data()))
            return v.data();
    return nullptr;
}

bool TFocusedChoice::HoldsAView(const QWidget* widget) const
{
    for (const QPointer<QWidget>& v : m_views)
        if (v && IsInside(v.data(), widget))
            return true;
    return false;
}

void TFocusedChoice::FocusChanged(QWidget* now)
{
    if (!now || !m_scope || !IsInside(now, m_scope.data()))
        return;
    // Views are tested first, then commands, then containers holding a view. A widget inside the
    // scope that matches none of them clears the choice at the end.
    if (QWidget* view = ViewHolding(now)) {
        m_current = view;
        return;
    }
    for (const QPointer<QWidget>& c : m_commands)
        if (c && IsInside(now, c.data()))
            return;
    if (HoldsAView(now))
        return;
    m_current = nullptr;
}

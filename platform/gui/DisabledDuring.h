#pragma once
// A control a handler greys out while its step runs (a button that must not be pressed a
// second time meanwhile) is given back when the scope ends, on every way out of the
// handler: an early return, a failure, an exception. A control that was already disabled
// when the scope began stays as it was.
#include <QPointer>
#include <QWidget>

class DisabledDuring {
public:
    explicit DisabledDuring(QWidget* widget)
        : m_widget(widget)
        , m_wasEnabled(widget && widget->isEnabled())
    {
        if (m_wasEnabled)
            widget->setEnabled(false);
    }
    ~DisabledDuring()
    {
        if (m_wasEnabled && m_widget)
            m_widget->setEnabled(true);
    }
    DisabledDuring(const DisabledDuring&) = delete;
    DisabledDuring& operator=(const DisabledDuring&) = delete;

private:
    QPointer<QWidget> m_widget;
    bool m_wasEnabled;
};

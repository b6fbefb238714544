#pragma once
// A window's painting held while one step changes it, so the step is painted once, at its
// end, as it left the window: a step that waits for a device on the way would otherwise
// paint each state it passes through. A step that waits longer than `ms` is painted from
// then on, so a slow device is waited for on the new picture, not the old one.
//
// The window's paint requests are taken aside while the hold lasts (the window asks for
// one paint at a time and gathers what changed meanwhile), and one is made when it ends.
// Other windows (a dialog, a progress box) paint as ever.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class PaintHold : public QObject {
public:
    PaintHold(QWidget* window, int ms)
        : m_window(window)
    {
        if (!window)
            return;
        m_held = true;
        window->installEventFilter(this);
        m_release.setSingleShot(true);
        QObject::connect(&m_release, &QTimer::timeout, this, [this] { Release(); });
        m_release.start(ms);
    }
    ~PaintHold() override { Release(); }
    PaintHold(const PaintHold&) = delete;
    PaintHold& operator=(const PaintHold&) = delete;

    bool Held() const { return m_held; }
    // The step is over: the hold ends on the loop's next turn, once what the step left for
    // the loop (queued calls, the item views' delayed layouts, set to run before it) has run,
    // so that too is in the one paint.
    void EndOnNextTurn()
    {
        if (m_held)
            m_release.start(0);
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* e) override
    {
        if (m_held && receiver == m_window && e->type() == QEvent::UpdateRequest) {
            m_asked = true;
            return true;
        }
        return false;
    }

private:
    void Release()
    {
        m_release.stop();
        if (!m_held)
            return;
        m_held = false;
        if (!m_window)
            return;
        m_window->removeEventFilter(this);
        if (m_asked)
            QCoreApplication::postEvent(m_window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    }

    QPointer<QWidget> m_window;
    bool m_held = false;
    bool m_asked = false;
    QTimer m_release;
};

#pragma once
// The operator's input as it really arrives: posted to the event queue, so that a window
// waiting for a device refuses it there (a direct click() or sendEvent would pass by the
// refusal). And the timer of another window, which shows that the window kept running
// while a page waited for a slow device.
#include "platform/gui/DeviceCall.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

// A click of the left mouse button in the middle of the widget.
inline void PostClick(QWidget* target)
{
    const QPointF centre = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(centre);
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

// A key pressed and let go on the widget (Qt::Key_Space with " " presses a button).
inline void PostKey(QWidget* target, int key, const QString& text = QString())
{
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

// A timer of another window, ticking from construction until Stop or the end of its scope.
// It counts the ticks that come while `busy` (a page, a dialog, a frame) has a device call
// in flight; on the first of them it runs `onFirstTick`, where a test gives the input the
// operator gives during the wait.
class OtherWindowTicker {
public:
    explicit OtherWindowTicker(const QObject* busy, std::function<void()> onFirstTick = {}, int intervalMs = 10)
        : m_busy(busy)
        , m_onFirstTick(std::move(onFirstTick))
    {
        m_timer.setInterval(intervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, &m_window, [this] { Tick(); });
        m_timer.start();
    }
    OtherWindowTicker(const OtherWindowTicker&) = delete;
    OtherWindowTicker& operator=(const OtherWindowTicker&) = delete;

    void Stop() { m_timer.stop(); }
    int TicksWhileWaiting() const { return m_ticks; }

private:
    void Tick()
    {
        if (!DeviceCallInFlight(m_busy))
            return;
        if (m_ticks++ == 0 && m_onFirstTick)
            m_onFirstTick();
    }

    const QObject* m_busy;
    std::function<void()> m_onFirstTick;
    int m_ticks = 0;
    QObject m_window;
    QTimer m_timer { &m_window };
};

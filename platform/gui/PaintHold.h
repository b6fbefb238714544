#pragma once
// A widget's painting held while one step of the window changes it, so the step is painted
// once, at its end, as it left the widget: a step that waits for a device on the way would
// otherwise paint each state it passes through. A step that waits longer than `ms` is
// painted from then on, so a slow device is waited for on the new picture, not the old one.
// A widget whose updates were already off stays as it was.
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>

class PaintHold {
public:
    PaintHold(QWidget* widget, int ms)
        : m_widget(widget)
        , m_held(widget && widget->updatesEnabled())
    {
        if (!m_held)
            return;
        widget->setUpdatesEnabled(false);
        m_release.setSingleShot(true);
        QObject::connect(&m_release, &QTimer::timeout, [this] { Release(); });
        m_release.start(ms);
    }
    ~PaintHold() { Release(); }
    PaintHold(const PaintHold&) = delete;
    PaintHold& operator=(const PaintHold&) = delete;

    bool Held() const { return m_held; }

private:
    void Release()
    {
        m_release.stop();
        if (std::exchange(m_held, false) && m_widget)
            m_widget->setUpdatesEnabled(true);
    }

    QPointer<QWidget> m_widget;
    bool m_held;
    QTimer m_release;
};

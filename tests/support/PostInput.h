#pragma once
// The operator's input as it really arrives: posted to the event queue, so it meets the
// window as the operator's would (a page that waits for its device is disabled and refuses
// it there; a direct click() or sendEvent would pass by). And the timer of another window,
// which shows that the window kept running while a page waited for a slow device.
#include "platform/gui/DeviceCall.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include <functional>
#include <vector>
#include <utility>

// Lets the window run (its timers, posted input, device results) until `done` holds. The
// cap only turns a hang into a failure; nothing is timed.
template <class Done>
bool RunUntil(Done done, int capMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > capMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// A press and release of the left mouse button at a point of the widget.
inline void PostPressAndRelease(QWidget* target, const QPointF& at)
{
    const QPointF global = target->mapToGlobal(at);
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

// A click of the left mouse button in the middle of the widget.
inline void PostClick(QWidget* target) { PostPressAndRelease(target, QRectF(target->rect()).center()); }

// A click on a tree's item, as the operator selects a node (the tree must be shown).
inline void PostTreeClick(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->scrollToItem(item);
    PostPressAndRelease(tree->viewport(), QRectF(tree->visualItemRect(item)).center());
}

// A click on a tab of a tab control, as the operator brings a sheet to the front.
inline void PostTabClick(QTabWidget* tabs, int index)
{
    QTabBar* bar = tabs->tabBar();
    PostPressAndRelease(bar, QRectF(bar->tabRect(index)).center());
}

// A click at a point of the screen, given to whichever control of the window lies there,
// as the window system gives it (the window itself where no control is). Returns that
// control.
inline QWidget* PostClickAt(QWidget* window, const QPoint& global)
{
    QWidget* under = window->childAt(window->mapFromGlobal(global));
    if (!under)
        under = window;
    PostPressAndRelease(under, under->mapFromGlobal(QPointF(global)));
    return under;
}

// A key pressed and let go on the widget (Qt::Key_Space with " " presses a button).
inline void PostKey(QWidget* target, int key, const QString& text = QString())
{
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

// Counts the events of one type a widget is given (a click's handler runs on the release;
// a repaint is a Paint).
class EventsGiven : public QObject {
public:
    EventsGiven(QWidget* widget, QEvent::Type type)
        : m_type(type)
    {
        widget->installEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == m_type;
        return false;
    }

private:
    QEvent::Type m_type;
};

// The page shown in a window for the scope's time, so that input posted to it reaches it.
class InWindow {
public:
    explicit InWindow(QWidget& page) : m_page(page)
    {
        m_page.setParent(&m_window);
        m_window.show();
    }
    ~InWindow() { m_page.setParent(nullptr); }
    InWindow(const InWindow&) = delete;
    InWindow& operator=(const InWindow&) = delete;

private:
    QWidget m_window;
    QWidget& m_page;
};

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

// What an operator does, step by step: each step is taken once its condition holds. The
// conditions are looked at on a timer, which runs also while a page waits for its device
// (inside that wait), so a script can act during a wait as an operator would.
class OperatorScript {
public:
    OperatorScript()
    {
        m_timer.setInterval(2);
        QObject::connect(&m_timer, &QTimer::timeout, &m_context, [this] { Tick(); });
        m_timer.start();
    }
    OperatorScript(const OperatorScript&) = delete;
    OperatorScript& operator=(const OperatorScript&) = delete;

    OperatorScript& When(std::function<bool()> condition, std::function<void()> action)
    {
        m_steps.push_back({ std::move(condition), std::move(action) });
        return *this;
    }
    bool Done() const { return m_next == m_steps.size(); }
    size_t StepsTaken() const { return m_next; }

private:
    void Tick()
    {
        if (m_next < m_steps.size() && m_steps[m_next].condition()) {
            // Counted first: the action may run a wait of its own, inside which the next
            // tick looks at the next step.
            auto& action = m_steps[m_next++].action;
            action();
        }
    }

    struct Step {
        std::function<bool()> condition;
        std::function<void()> action;
    };
    std::vector<Step> m_steps;
    size_t m_next = 0;
    QObject m_context;
    QTimer m_timer { &m_context };
};

// While one lives, a busy bar that went leaves no guard behind to drop a click where it lay.
// A call that waits long enough to show its bar (a read on a loaded machine) leaves that guard
// for a moment; whether the bar showed depends on the machine's speed alone, so suites whose
// clicks are not about the guard take it away.
class NoClickGuard {
public:
    NoClickGuard() : m_guardMs(SetCancelGuardMs(0)) {}
    ~NoClickGuard() { SetCancelGuardMs(m_guardMs); }
    NoClickGuard(const NoClickGuard&) = delete;
    NoClickGuard& operator=(const NoClickGuard&) = delete;

private:
    int m_guardMs;
};

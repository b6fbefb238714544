// A window's painting held for a step: nothing the step changes is painted before the step
// ends, the end paints all of it at once, a step that waits longer than the hold's time is
// painted from then on, and another window paints as ever.
#include "platform/gui/PaintHold.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <gtest/gtest.h>

#include <memory>

namespace {

class CountingWidget : public QWidget {
public:
    using QWidget::QWidget;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// A window with a child, shown and painted once, so later paints come from updates only.
struct Window {
    CountingWidget top;
    CountingWidget* child = new CountingWidget(&top);

    Window()
    {
        top.resize(120, 60);
        child->setGeometry(10, 10, 40, 20);
        top.show();
        while (top.paints == 0 || child->paints == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        top.paints = child->paints = 0;
    }
};

// Runs the loop until the posted work and any paint it asked for are done.
void Drain()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

constexpr int kLongHoldMs = 600000;

TEST(PaintHold, WhatTheStepChangesIsPaintedOnceAtItsEnd)
{
    Window w;
    {
        const PaintHold hold(&w.top, kLongHoldMs);
        EXPECT_TRUE(hold.Held());
        for (int i = 0; i < 3; ++i) {
            w.child->update();
            Drain();
        }
        w.top.repaint();
        Drain();
        EXPECT_EQ(w.child->paints, 0) << "painted inside the step";
        EXPECT_EQ(w.top.paints, 0) << "painted inside the step";
    }
    while (w.child->paints == 0 || w.top.paints == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Drain();
    EXPECT_EQ(w.child->paints, 1);
    EXPECT_EQ(w.top.paints, 1);
    // Nothing is held any more.
    w.child->update();
    while (w.child->paints == 1)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

TEST(PaintHold, AStepThatWaitsLongerThanTheHoldIsPaintedWhileItWaits)
{
    Window w;
    const PaintHold hold(&w.top, 1);
    w.child->update();
    // The step's wait: a loop of its own, until the window has been painted.
    QEventLoop wait;
    while (w.child->paints == 0)
        wait.processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(hold.Held());
}

TEST(PaintHold, AnotherWindowPaintsAsEverAndAWindowGoneIsLeftAlone)
{
    Window held;
    Window other;
    {
        const PaintHold hold(&held.top, kLongHoldMs);
        other.child->update();
        held.child->update();
        while (other.child->paints == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        Drain();
        EXPECT_EQ(held.child->paints, 0);
    }

    auto gone = std::make_unique<Window>();
    {
        const PaintHold hold(&gone->top, kLongHoldMs);
        gone->child->update();
        gone.reset();
    }
    const PaintHold none(nullptr, kLongHoldMs);
    EXPECT_FALSE(none.Held());
}

} // namespace

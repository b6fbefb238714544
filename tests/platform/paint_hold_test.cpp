// A widget's painting held for a step: nothing the step changes is painted before the step
// ends, the end paints it, a step that waits longer than the hold's time is painted from
// then on, and a widget whose updates were off already stays so.
#include "platform/gui/PaintHold.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <gtest/gtest.h>

#include <memory>

namespace {

class CountingWidget : public QWidget {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

// Shown and painted once, so later paints come from updates only.
std::unique_ptr<CountingWidget> ShownWidget()
{
    auto w = std::make_unique<CountingWidget>();
    w->resize(80, 40);
    w->show();
    while (w->paints == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    w->paints = 0;
    return w;
}

// Runs the loop until the posted work and any paint it asked for are done.
void Drain()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

constexpr int kLongHoldMs = 600000;

TEST(PaintHold, WhatTheStepChangesIsPaintedOnceAtItsEnd)
{
    auto w = ShownWidget();
    {
        const PaintHold hold(w.get(), kLongHoldMs);
        EXPECT_TRUE(hold.Held());
        for (int i = 0; i < 3; ++i) {
            w->update();
            Drain();
        }
        EXPECT_EQ(w->paints, 0) << "painted inside the step";
    }
    EXPECT_TRUE(w->updatesEnabled());
    while (w->paints == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    Drain();
    EXPECT_EQ(w->paints, 1);
}

TEST(PaintHold, AStepThatWaitsLongerThanTheHoldIsPaintedWhileItWaits)
{
    auto w = ShownWidget();
    const PaintHold hold(w.get(), 1);
    w->update();
    // The step's wait: a loop of its own, until the widget has been painted.
    QEventLoop wait;
    while (w->paints == 0)
        wait.processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_FALSE(hold.Held());
    EXPECT_TRUE(w->updatesEnabled());
}

TEST(PaintHold, AWidgetWhoseUpdatesWereOffStaysSoAndOneGoneIsLeftAlone)
{
    auto w = ShownWidget();
    w->setUpdatesEnabled(false);
    {
        const PaintHold hold(w.get(), kLongHoldMs);
        EXPECT_FALSE(hold.Held());
    }
    EXPECT_FALSE(w->updatesEnabled());

    auto gone = ShownWidget();
    {
        const PaintHold hold(gone.get(), kLongHoldMs);
        gone.reset();
    }
    const PaintHold none(nullptr, kLongHoldMs);
    EXPECT_FALSE(none.Held());
}

} // namespace

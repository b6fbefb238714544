// The queue that hands the status thread's work to the window's thread: the work runs in
// the order it was queued, one wake-up of the window's thread carries all the work queued
// before it runs, and work queued while a piece of work waits in an event loop of its own
// runs within that loop.
#include "status/UiQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>
#include <string>

namespace {

// Counts the wake-ups (queued calls) that reach the queue.
class WakeCounter : public QObject {
public:
    int Wakes = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall)
            ++Wakes;
        return false;
    }
};

} // namespace

TEST(UiQueue, WorkQueuedInARowRunsInOrderOnOneWakeUp)
{
    TUiQueue queue;
    WakeCounter counter;
    queue.installEventFilter(&counter);
    std::string ran;
    for (const char* piece : { "take ", "mark ", "alarms ", "done" })
        queue.Post([&ran, piece] { ran += piece; });
    EXPECT_EQ(ran, "");
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, "take mark alarms done");
    EXPECT_EQ(counter.Wakes, 1);

    // The next piece, after the queue ran empty, gets a wake-up of its own.
    queue.Post([&ran] { ran += " next"; });
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, "take mark alarms done next");
    EXPECT_EQ(counter.Wakes, 2);
}

TEST(UiQueue, WorkQueuedWhileAPieceRunsItsOwnEventLoopRunsInThatLoop)
{
    TUiQueue queue;
    std::string ran;
    bool ranInside = false;
    queue.Post([&] {
        ran += "dialog ";
        queue.Post([&ran] { ran += "mark "; });
        // A piece of work that shows a dialog or waits for a device runs the window's
        // events meanwhile.
        QCoreApplication::processEvents();
        ranInside = ran == "dialog mark ";
        ran += "closed";
    });
    QCoreApplication::processEvents();
    EXPECT_TRUE(ranInside);
    EXPECT_EQ(ran, "dialog mark closed");
}

// Long operations under the progress dialog: the operation runs on the user-interface
// thread while the dialog is up, and the dialog goes away when the operation ends, whether
// it returned or raised; without an operation the dialog's own time-out closes it.
#include "Progress/ExecuteThread.h"
#include "Progress/Progress.h"
#include "platform/core/Clock.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProgressBar>
#include <QThread>
#include <QTimer>

#include <stdexcept>

namespace {

struct LongRun {
    TfrmProgress* dialog = nullptr;
    bool onUiThread = false;
    bool dialogShown = false;
    int calls = 0;
    bool closeItself = true;
    bool raise = false;
};

void Operation(void* data)
{
    auto* run = static_cast<LongRun*>(data);
    ++run->calls;
    run->onUiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    run->dialogShown = run->dialog->isVisible();
    if (run->raise)
        throw std::runtime_error("device went away");
    if (run->closeItself)
        run->dialog->close();
}

class Progress : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dialog.Timeout = 5000;
        // A hung test must not hang the suite.
        m_guard.setSingleShot(true);
        m_guard.setInterval(8000);
        QObject::connect(&m_guard, &QTimer::timeout, &m_dialog, &QDialog::close);
        m_guard.start();
    }

    // Milliseconds the modal dialog stayed up.
    int64_t TimedShow()
    {
        const int64_t start = ClockMs();
        m_dialog.ShowModal();
        return ClockMs() - start;
    }

    TfrmProgress m_dialog;
    QTimer m_guard;
};

} // namespace

TEST_F(Progress, BarCyclesThroughItsMaximum)
{
    EXPECT_EQ(TfrmProgress().Timeout, 30000);
    EXPECT_EQ(m_dialog.Timer1->interval(), 1000);
    m_dialog.ProgressBar1->setMaximum(13);
    m_dialog.ProgressBar1->setValue(0);
    m_dialog.StartTick = ClockMs();
    QList<int> seen;
    for (int tick = 0; tick < 15; ++tick) {
        m_dialog.Timer1Timer();
        seen << m_dialog.ProgressBar1->value();
    }
    EXPECT_EQ(seen, QList<int>({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 1 }));
}

TEST_F(Progress, ClosesByItsTimeOutAndRestartsItOnEveryShowing)
{
    m_dialog.Timer1->setInterval(20);
    m_dialog.Timeout = 150;
    for (int showing = 0; showing < 2; ++showing) {
        const int64_t ms = TimedShow();
        EXPECT_GE(ms, 150) << showing;
        EXPECT_LT(ms, 2000) << showing;
        EXPECT_FALSE(m_dialog.isVisible());
        EXPECT_FALSE(m_dialog.Timer1->isActive());
    }
}

TEST_F(Progress, OperationRunsOnTheUiThreadWhileTheDialogIsUp)
{
    struct Case {
        const char* name;
        bool closeItself;
        bool raise;
    };
    for (const Case& c : { Case { "closes the dialog", true, false }, Case { "leaves it open", false, false },
                           Case { "raises", false, true } }) {
        LongRun run;
        run.dialog = &m_dialog;
        run.closeItself = c.closeItself;
        run.raise = c.raise;
        TExecuteThread thread(Operation, &run, &m_dialog);
        const int64_t ms = TimedShow();
        EXPECT_LT(ms, 2000) << c.name; // well before the 5 s time-out
        EXPECT_EQ(run.calls, 1) << c.name;
        EXPECT_TRUE(run.onUiThread) << c.name;
        EXPECT_TRUE(run.dialogShown) << c.name;
        EXPECT_TRUE(thread.Finished()) << c.name;
        EXPECT_FALSE(m_dialog.isVisible()) << c.name;
        if (c.raise) {
            ASSERT_TRUE(thread.Failure()) << c.name;
            EXPECT_THROW(std::rethrow_exception(thread.Failure()), std::runtime_error);
        } else {
            EXPECT_FALSE(thread.Failure()) << c.name;
        }
    }
}

TEST_F(Progress, OperationThatEndedBeforeTheDialogCameUpDoesNotHoldIt)
{
    LongRun run;
    run.dialog = &m_dialog;
    TExecuteThread thread(Operation, &run, &m_dialog);
    // Something ran the event loop between starting the operation and showing the dialog.
    const int64_t start = ClockMs();
    while (!thread.Finished() && ClockMs() - start < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(run.calls, 1);
    EXPECT_LT(TimedShow(), 500);

    // The next operation gets its dialog as usual.
    LongRun next;
    next.dialog = &m_dialog;
    TExecuteThread second(Operation, &next, &m_dialog);
    EXPECT_LT(TimedShow(), 2000);
    EXPECT_TRUE(next.dialogShown);
}

TEST_F(Progress, OperationCalledOffWhenItsDialogNeverRan)
{
    LongRun run;
    run.dialog = &m_dialog;
    {
        TExecuteThread thread(Operation, &run, &m_dialog);
        QThread::msleep(20); // the hand-over is queued by now
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(run.calls, 0);
}

// Long operations under the progress dialog: the work runs on a worker while the dialog is
// up (not modal), and the dialog goes away when the work ends, whether it returned or
// raised, or earlier by its own time-out. The dialog's clock is the test's, so nothing here
// depends on how fast the machine is.
#include "Progress/Progress.h"
#include "devsim/Gate.h"
#include "platform/core/Cancel.h"
#include "support/PostInput.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <stdexcept>
#include <thread>

namespace {

using devsim::Gate;

class Progress : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dialog.Timeout = 5000;
        // A clock that stands still: only an operation can close the dialog.
        m_dialog.SetClock([this] { return m_now; });
        QObject::connect(m_dialog.Timer1, &QTimer::timeout, [this] { ++m_ticks; });
    }

    // Every look at the clock finds it one second later, as the bar's one-second ticks
    // would.
    void ClockStepsASecondPerLook()
    {
        m_dialog.SetClock([this] { return m_now += 1000; });
        m_dialog.Timer1->setInterval(1);
    }

    TfrmProgress m_dialog;
    int64_t m_now = 1'000'000;
    int m_ticks = 0;
};

} // namespace

TEST_F(Progress, BarCyclesThroughItsMaximum)
{
    EXPECT_EQ(TfrmProgress().Timeout, 30000);
    EXPECT_EQ(m_dialog.Timer1->interval(), 1000);
    m_dialog.ProgressBar1->setMaximum(13);
    m_dialog.ProgressBar1->setValue(0);
    m_dialog.StartTick = m_now;
    QList<int> seen;
    for (int tick = 0; tick < 15; ++tick) {
        m_dialog.Timer1Timer();
        seen << m_dialog.ProgressBar1->value();
    }
    EXPECT_EQ(seen, QList<int>({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 1 }));
}

TEST_F(Progress, ClosesByItsTimeOutAndRestartsItOnEveryShowing)
{
    ClockStepsASecondPerLook();
    m_dialog.Timeout = 11000;
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        m_ticks = 0;
        m_dialog.show();
        ASSERT_TRUE(RunUntil([this] { return !m_dialog.isVisible(); }));
        // 12 s after the showing is the first look past 11 s; a time-out that was not
        // restarted would close the second showing at its first tick.
        EXPECT_EQ(m_ticks, 12);
        EXPECT_FALSE(m_dialog.Timer1->isActive());
    }
}

// --- a device operation on a worker under the dialog ---------------------------------------

class RunUnderProgressTest : public Progress {
protected:
    void SetUp() override
    {
        Progress::SetUp();
        m_oldDialog = frmProgress;
        frmProgress = &m_dialog;
        m_dialog.Timer1->setInterval(1);
    }
    void TearDown() override { frmProgress = m_oldDialog; }

    QObject m_page;
    TfrmProgress* m_oldDialog = nullptr;
};

// The dialog is up but not modal: the tree and the rest of the window stay the operator's.
TEST_F(RunUnderProgressTest, WorkRunsOnAWorkerWhileTheDialogIsUp)
{
    Gate gate;
    bool shownWhileWaiting = false;
    bool inFlightWhileWaiting = false;
    // The dialog's bar keeps stepping while the work waits; after a few steps the work
    // may end.
    QObject::connect(m_dialog.Timer1, &QTimer::timeout, [&] {
        if (m_ticks == 3) {
            shownWhileWaiting = m_dialog.isVisible() && !QApplication::activeModalWidget();
            inFlightWhileWaiting = DeviceCallInFlight(&m_page);
            gate.open = true;
        }
    });
    std::thread::id ranOn;
    const int result = RunUnderProgress(&m_page, [&gate, &ranOn] {
        ranOn = std::this_thread::get_id();
        gate.Wait();
        return 42;
    });
    EXPECT_EQ(result, 42);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(shownWhileWaiting);
    EXPECT_TRUE(inFlightWhileWaiting);
    // The work ended it, not the standing clock.
    EXPECT_FALSE(m_dialog.isVisible());
    EXPECT_FALSE(m_dialog.Timer1->isActive());
    EXPECT_FALSE(DeviceCallInFlight(&m_page));
}

// The dialog's Cancel gives the operation up: its wait ends at once and the dialog goes.
TEST_F(RunUnderProgressTest, TheDialogsCancelGivesTheOperationUp)
{
    QObject::connect(m_dialog.Timer1, &QTimer::timeout, [&] {
        if (m_ticks == 3)
            PostClick(m_dialog.btnCancel);
    });
    const bool sleptWhole = RunUnderProgress(&m_page, [] { return SleepCancellable(3600 * 1000); });
    EXPECT_FALSE(sleptWhole);
    EXPECT_FALSE(m_dialog.isVisible());
    EXPECT_FALSE(DeviceCallInFlight(&m_page));
}

TEST_F(RunUnderProgressTest, WorkThatRaisesTakesTheDialogDownAndTheErrorReachesTheCaller)
{
    bool shownWhileWorking = false;
    QTimer::singleShot(0, [&] { shownWhileWorking = m_dialog.isVisible(); });
    Gate gate;
    QObject::connect(m_dialog.Timer1, &QTimer::timeout, [&] { gate.open = true; });
    EXPECT_THROW(RunUnderProgress(&m_page,
                                  [&gate]() -> int {
                                      gate.Wait();
                                      throw std::runtime_error("device went away");
                                  }),
                 std::runtime_error);
    EXPECT_TRUE(shownWhileWorking);
    EXPECT_FALSE(m_dialog.isVisible());
    EXPECT_FALSE(m_dialog.Timer1->isActive());
}

TEST_F(RunUnderProgressTest, TheDialogsTimeOutClosesItWhileTheWorkGoesOn)
{
    ClockStepsASecondPerLook();
    m_dialog.Timeout = 3000;
    Gate gate;
    // The work ends only once the dialog has gone by itself.
    QTimer watcher;
    watcher.setInterval(1);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (m_ticks > 0 && !m_dialog.isVisible())
            gate.open = true;
    });
    watcher.start();
    const int result = RunUnderProgress(&m_page, [&gate] {
        gate.Wait();
        return 7;
    });
    EXPECT_EQ(result, 7);
    EXPECT_EQ(m_ticks, 4);  // the first look past 3 s
    EXPECT_FALSE(m_dialog.isVisible());
}

TEST_F(RunUnderProgressTest, WithoutTheConsolesDialogTheWorkStillRunsOnAWorker)
{
    frmProgress = nullptr;
    std::thread::id ranOn;
    const int result = RunUnderProgress(&m_page, [&ranOn] {
        ranOn = std::this_thread::get_id();
        return 5;
    });
    EXPECT_EQ(result, 5);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(m_ticks, 0);
}

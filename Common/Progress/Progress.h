#pragma once
// The small progress dialog shown while a page runs a long device read (RunUnderProgress).
// It is not modal: only the page that reads is busy, the rest of the window stays the
// operator's. As made it is a bare bar that steps once a second and wraps to 0 after its
// maximum. A page that names what it waits for gives it a plan: a title and the steps of
// the operation, each with its text and its longest wait. The dialog then shows its title
// and the text of the step under way, and its bar moves with the time within a step and
// jumps to the step's end as each step ends (the work says so through ProgressSteps). It
// goes away once Timeout milliseconds have passed since it was shown, so an operation that
// never ends cannot keep it up; its Cancel, Escape on it, or closing it gives the operation
// up.
#include "platform/gui/DeviceCall.h"

#include <QDialog>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

// One step of a long operation: what it does, in the operator's words, and the longest it
// may wait (ms).
struct ProgressStep {
    QString Text;
    int WaitMs = 0;
};

class TfrmProgress : public QDialog {
    Q_OBJECT

public:
    explicit TfrmProgress(QWidget* parent = nullptr);

    QLabel* lblText = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnCancel = nullptr;
    QTimer* Timer1 = nullptr;
    // Milliseconds from showing to closing by itself.
    int Timeout = 30000;
    // Clock at the moment the dialog was shown.
    int64_t StartTick = 0;
    // The clock the time-out is measured with, in milliseconds; ClockMs unless replaced
    // (tests step it themselves). Null restores ClockMs.
    void SetClock(std::function<int64_t()> clock);

    void FormCreate();
    void FormShow();
    void Timer1Timer();
    void FormClose();

    // The plan of the next showing: the title, the steps (at least one) and the bar over
    // them (one unit a second of wait, at least one a step), from the first step's text.
    void Plan(const QString& title, std::vector<ProgressStep> steps);
    // Back to the bare bar as made (the plan ends with the showing it was made for); a step's
    // end reported for the plan after this is not taken.
    void EndPlan();
    // The step under way ended (user-interface thread): the bar goes to its end and the text
    // to the next step's. `plan` is the plan it belongs to (PlanNumber when it was made).
    void StepDone(int plan);
    // The plan under way: each Plan and EndPlan makes a new one. Any thread.
    int PlanNumber() const { return m_plan.load(); }
    // The step under way (0 from the first), or the count of steps once all ended.
    int StepUnderWay() const { return int(m_step); }

    // Escape on the dialog, or its window closed: the operation is given up (not only the
    // dialog hidden).
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int64_t Now() const;
    // The bar's unit where step `i` ends.
    int StepEnd(size_t i) const;

    std::function<int64_t()> m_clock;
    std::vector<ProgressStep> m_steps;
    size_t m_step = 0;
    std::atomic<int> m_plan { 0 };
};

// The console's one progress dialog, made at start-up (the main window creates it).
extern TfrmProgress* frmProgress;

// How the work under the dialog says that a step of its plan ended: made on the
// user-interface thread before the call, copied into the work, and called on the worker.
// Made without a dialog (or a plan), Done does nothing.
class ProgressSteps {
public:
    ProgressSteps() = default;
    explicit ProgressSteps(TfrmProgress* dialog);
    void Done() const;

private:
    TfrmProgress* m_dialog = nullptr;
    int m_plan = 0;
};

// Shows the dialog (not modal, not waiting in a loop of its own) for as long as it lives,
// and takes it down when it goes, also when the work raised. The dialog's own time-out may
// take it down earlier. Given a title and steps, the dialog shows them for this showing.
class TProgressShowing {
public:
    explicit TProgressShowing(TfrmProgress* dialog);
    TProgressShowing(TfrmProgress* dialog, const QString& title, std::vector<ProgressStep> steps);
    ~TProgressShowing();
    TProgressShowing(const TProgressShowing&) = delete;
    TProgressShowing& operator=(const TProgressShowing&) = delete;

private:
    TfrmProgress* m_dialog;
};

// A long device operation of a page: `work` runs on a worker (DeviceCall: only the page is
// busy, Escape or the dialog's Cancel gives the operation up) while the console's progress
// dialog is shown; the dialog goes away when the work ends, whether it returned or raised, or
// earlier by its own time-out. Returns the work's result; what the work raised is raised
// here. The work must not touch a widget: it copies what it needs. Place the dialog and set
// its bar and Timeout before the call. Without the console's dialog the work still runs on
// a worker.
//
//     frmProgress->ProgressBar1->setRange(0, 13);
//     frmProgress->Timeout = timeoutMs + 1000;
//     const auto tables = RunUnderProgress(this, [ip = std::string(DevIp), port] {
//         return ReadTables(ip.c_str(), port);
//     });
template <class Work>
auto RunUnderProgress(QObject* owner, Work&& work) -> std::invoke_result_t<Work&>
{
    const TProgressShowing showing(frmProgress);
    return DeviceCall(owner, std::forward<Work>(work));
}

// The same with a plan: the dialog shows `title` and the steps' texts, its bar follows the
// steps (the work is handed the ProgressSteps to report each one's end), and its time-out is
// the steps' waits and a second more. The dialog's bar and Timeout need no setting.
//
//     const auto lists = RunUnderProgress(this, QStringLiteral("Input"), steps,
//                                         [peer](const ProgressSteps& steps) {
//         auto info = AskInfo(peer);  steps.Done();
//         auto list = ReadList(peer); steps.Done();
//         return std::pair(info, list);
//     });
template <class Work>
auto RunUnderProgress(QObject* owner, const QString& title, std::vector<ProgressStep> steps, Work&& work)
    -> std::invoke_result_t<Work&, const ProgressSteps&>
{
    int64_t waits = 1000;
    for (const ProgressStep& s : steps)
        waits += s.WaitMs;
    if (frmProgress)
        frmProgress->Timeout = int(std::min<int64_t>(waits, INT32_MAX));
    const TProgressShowing showing(frmProgress, title, std::move(steps));
    const ProgressSteps reporter(frmProgress);
    return DeviceCall(owner, [&work, reporter] { return work(reporter); });
}

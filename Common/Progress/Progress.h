#pragma once
// The small progress dialog shown while a page runs a long device read (RunUnderProgress).
// It is not modal: only the page that reads is busy, the rest of the window stays the
// operator's. Its bar steps once a second and wraps to 0 after its maximum; it goes away
// once Timeout milliseconds have passed since it was shown, so an operation that never ends
// cannot keep it up; its Cancel gives the operation up.
#include "platform/gui/DeviceCall.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <utility>

class QProgressBar;
class QPushButton;
class QTimer;

class TfrmProgress : public QDialog {
    Q_OBJECT

public:
    explicit TfrmProgress(QWidget* parent = nullptr);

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

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int64_t Now() const;

    std::function<int64_t()> m_clock;
};

// The console's one progress dialog, made at start-up (the main window creates it).
extern TfrmProgress* frmProgress;

// Shows the dialog (not modal, not waiting in a loop of its own) for as long as it lives,
// and takes it down when it goes, also when the work raised. The dialog's own time-out may
// take it down earlier.
class TProgressShowing {
public:
    explicit TProgressShowing(TfrmProgress* dialog);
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

#pragma once
// The small modal progress dialog under which the pages run their long device reads. Its
// bar steps once a second and wraps to 0 after its maximum; it closes itself once Timeout
// milliseconds have passed since it was shown, so an operation that never ends cannot hold
// the console.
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

    // Shows the dialog modally until the operation closes it or its time-out passes. The
    // dialog waits for no operator: it is run directly, not through the modal-dialog seam.
    // Returns at once when the operation it was armed for has already ended.
    int ShowModal();

    void FormCreate();
    void FormShow();
    void Timer1Timer();
    void FormClose();

    // A long operation under this dialog begins / has ended (TExecuteThread).
    void OperationBegun();
    void OperationEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int64_t Now() const;

    std::function<int64_t()> m_clock;
    bool m_armed = false;
    bool m_endedBeforeShow = false;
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

#pragma once
// The small modal progress dialog under which the pages run their long device reads. Its
// bar steps once a second and wraps to 0 after its maximum; it closes itself once Timeout
// milliseconds have passed since it was shown, so an operation that never ends cannot hold
// the console.
#include <QDialog>

#include <cstdint>

class QProgressBar;
class QTimer;

class TfrmProgress : public QDialog {
    Q_OBJECT

public:
    explicit TfrmProgress(QWidget* parent = nullptr);

    QProgressBar* ProgressBar1 = nullptr;
    QTimer* Timer1 = nullptr;
    // Milliseconds from showing to closing by itself.
    int Timeout = 30000;
    // Clock at the moment the dialog was shown.
    int64_t StartTick = 0;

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
    bool m_armed = false;
    bool m_endedBeforeShow = false;
};

// The console's one progress dialog, made at start-up (the main window creates it).
extern TfrmProgress* frmProgress;

#pragma once
// The dialog in which the operator edits a channel's CA systems: rows of EMM PID (caption)
// and CA system ID (first sub-item), kept as the texts typed. The caller fills lvCa, shows
// the dialog and reads lvCa back after OK; the dialog itself adds and removes no rows.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfrmMoodifyCA : public QDialog {
    Q_OBJECT

public:
    explicit TfrmMoodifyCA(QWidget* parent = nullptr);

    QTreeWidget* lvCa = nullptr;
    QLabel* lblEmmPid = nullptr;
    QLineEdit* edtEmmPid = nullptr;
    QLabel* lblCaSystemId = nullptr;
    QLineEdit* edtCaSystemId = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    void FormCreate();
    void lvCaClick();
    void edtEmmPidExit();
    void edtCaSystemIdExit();

private:
    void btnOkClick();
};

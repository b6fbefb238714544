#pragma once
// Program edit form: the encoder-multiplexer page fills the edits (PIDs and number as
// upper-case hexadecimal without prefix, the name as text) and the stream grid, shows
// the form and reads the edits back when it closes with OK.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TfrmPrgEditing : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPrgEditing(QWidget* parent = nullptr);

    QLineEdit* edtPrgName;
    QLineEdit* edtPrgNum;
    QLineEdit* edtPmtPid;
    QLineEdit* edtPcr_Pid;
    QLineEdit* Edit13;  // ECM1 PID
    QLineEdit* Edit14;  // ECM2 PID
    QTableWidget* sgPids;  // one row per stream: type text, PID
    QLabel* lblPrgName;
    QLabel* lblPrgNum;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void FormCreate();
};

#pragma once
// The dialog in which the operator changes the identity of one output program before it is
// sent: name, program number, PMT and PCR PIDs, video PID, up to seven audio PIDs and two
// ECM PIDs. The caller fills the edits (numbers as hexadecimal text), shows the dialog and,
// after OK, reads the edits back with HexStrToInt. The dialog checks the PMT and PCR PIDs
// (not empty, not 0) and pads them to four digits; every number edit takes only
// hexadecimal digits.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TAboutBox3 : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox3(QWidget* parent = nullptr);

    QLabel* lblPrgName = nullptr;
    QLineEdit* edtPrgName = nullptr;
    QLabel* lblPrgNumber = nullptr;
    QLineEdit* edtPrgNum = nullptr;
    QLabel* lblPmt_Pid = nullptr;
    QLineEdit* edtPmt_Pid = nullptr;
    QLabel* lblPcr_Pid = nullptr;
    QLineEdit* edtPcr_Pid = nullptr;
    QLabel* lblVideoPID = nullptr;
    QLineEdit* edtVideoPid = nullptr;
    QLabel* lblAudioPid1 = nullptr;
    QLabel* lblAudioPid2 = nullptr;
    QLabel* lblAudioPid3 = nullptr;
    QLabel* lblAudioPid4 = nullptr;
    QLabel* lblAudioPid5 = nullptr;
    QLabel* lblAudioPid6 = nullptr;
    QLabel* lblAudioPid7 = nullptr;
    QLineEdit* edtAudio1Pid = nullptr;
    QLineEdit* edtAudio2Pid = nullptr;
    QLineEdit* edtAudio3Pid = nullptr;
    QLineEdit* edtAudio4Pid = nullptr;
    QLineEdit* edtAudio5Pid = nullptr;
    QLineEdit* edtAudio6Pid = nullptr;
    QLineEdit* edtAudio7Pid = nullptr;
    QLabel* lblEcm1Pid = nullptr;
    QLineEdit* edtEcm1Pid = nullptr;
    QLabel* lblEcm2Pid = nullptr;
    QLineEdit* edtEcm2Pid = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnDisplayAll = nullptr;

    // 1 after a confirmed OK, 0 after Cancel.
    int Confirmed = 0;

    void FormCreate();
    void btnOKClick();
    void btnCancelClick();
    void btnDisplayAllClick();
    // Key filter of every number edit: hexadecimal digits, backspace, Ctrl+C and Ctrl+V
    // pass; any other key is swallowed.
    static void HexKeyPress(QObject* sender, char& key);

    static constexpr int kCompactHeight = 250;
    static constexpr int kFullHeight = 380;
    static constexpr int kCompactButtonTop = 175;
    static constexpr int kFullButtonTop = 300;

private:
    // Pads the PID to four digits; false (after its message) when it is empty or 0.
    bool CheckPid(QLineEdit* edit, const QString& emptyMessage, const QString& zeroMessage);
    void SetButtonTop(int top);
};

#pragma once
// "NIT Operate": one row of the NIT list of the multiplexer tabs (transport stream id,
// original network id, RF frequency, symbol rate, modulation). The dialog only filters
// keys; the host reads the texts and checks them itself.
//
// Calling protocol: enable BitBtn1, fill the edits and the combo box, show the dialog
// modally (ExecModal); afterwards a disabled BitBtn1 means the operator confirmed, an
// enabled one that the dialog was cancelled or closed.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TAboutBox4 : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox4(QWidget* parent = nullptr);

    QLabel* Label1;
    QLineEdit* Edit1;
    QLabel* Label2;
    QLineEdit* Edit2;
    QLabel* Label3;
    QLineEdit* Edit3;
    QLabel* Label4;
    QLabel* Label5;
    QLineEdit* Edit4;
    QLabel* Label6;
    QLabel* Label7;
    QComboBox* ComboBox1;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    void BitBtn1Click();
    void BitBtn2Click();
    // Digits, backspace, Ctrl+C and Ctrl+V pass (and '.' in the frequency and symbol rate).
    void Edit1KeyPress(QObject* sender, char& key);
    void Edit2KeyPress(QObject* sender, char& key);
    void Edit3KeyPress(QObject* sender, char& key);
    void Edit4KeyPress(QObject* sender, char& key);
};

// The one "NIT Operate" dialog of the program (made on first use, lives until the end).
extern TAboutBox4* AboutBox4;
TAboutBox4* AboutBox4Form();

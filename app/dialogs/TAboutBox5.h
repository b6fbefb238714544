#pragma once
// "PID Pass": one PID-pass entry (channel, old PID, new PID). The caller empties the
// edits, enables OK, shows the dialog, and takes a disabled OK button afterwards as the
// operator's acceptance.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TAboutBox5 : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox5(QWidget* parent = nullptr);

    void BitBtn1Click();  // OK
    void BitBtn2Click();  // Cancel

    // The channel number as last typed (0 until a number is there).
    int Channel() const { return m_channel; }

    QLineEdit* Edit1;  // channel, 1 character '1'..'8'
    QLineEdit* Edit2;  // old PID, hexadecimal without prefix
    QLineEdit* Edit3;  // new PID
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

private:
    void Edit1Change(const QString& text);

    int m_channel = 0;
};

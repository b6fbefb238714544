#pragma once
// Options form of the System Setting command: software title, logo picture file and
// where the older tree record is kept.
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TfrmOptions : public QDialog {
    Q_OBJECT
public:
    explicit TfrmOptions(QWidget* parent = nullptr);

    void SpeedButton1Click();  // browse for a picture

    QLineEdit* edtSoftTitle;
    QLineEdit* edtSoftImgFilename;
    QToolButton* SpeedButton1;
    QCheckBox* chkIsRegistrySave;
    QLabel* lblSoftTitle;
    QLabel* lblSoftImg;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    void FormCreate();
};

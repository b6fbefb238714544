#pragma once
// The About box: the program's title and version; it slides in from the right when
// shown and fades out when closed.
#include <QDialog>

class QLabel;
class QPushButton;

// The program's version as every window shows it.
inline constexpr char kProgramVersionText[] = "4.01";

class TAboutBox8 : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox8(QWidget* parent = nullptr);

    QLabel* Label2;     // title
    QLabel* lbVersion;  // "Version:" and the version
    QPushButton* btnOK;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    bool m_closing = false;
};

#pragma once
// Two arrow buttons on top of each other, "UpButton" and "DownButton", as the class
// library's spin button: it keeps no value of its own, the page decides what a click
// does (step an edit, send a limit to the device). A click on either button is one
// signal; holding a button down does not repeat it, so a click that writes to a device
// writes once.
#include <QWidget>

class QToolButton;

class TSpinButton : public QWidget {
    Q_OBJECT

public:
    explicit TSpinButton(QWidget* parent = nullptr);

    QToolButton* UpButton() const { return m_up; }
    QToolButton* DownButton() const { return m_down; }

signals:
    void UpClick();
    void DownClick();

private:
    QToolButton* m_up;
    QToolButton* m_down;
};

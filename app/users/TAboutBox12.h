#pragma once
// "User Setting": the signed-in user changes their own name and password; an
// administrator also adds, edits and deletes users, sets levels and switches automatic
// sign-in. The dialog works on a copy of the sign-in form's table held in three parallel
// lists (names, passwords, level texts); "Confirm" takes the copy and writes the user
// file. Every change asks for the current user's password; stored passwords are never
// shown, and an empty new password keeps the stored one.
#include "users/UserInfo.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TForm7;

class TAboutBox12 : public QDialog {
    Q_OBJECT
public:
    TAboutBox12(TForm7* signIn, QWidget* parent = nullptr);

    // The main window's status-bar panels (0 user, 1 level, 2 automatic sign-in).
    std::function<void(int panel, const QString& text)> SetStatusPanel;

    // The "User Setting" command: rebuilds the working copy from the sign-in form and
    // shows the dialog modally.
    int UserSetting();
    void ResetDialog();

    void CheckBox1Click(bool checked);  // "Edit Information"
    void ComboBox1Click(int index);     // a user chosen (administrators only)
    void BitBtn3Click();                // Add
    void BitBtn4Click();                // Edit
    void BitBtn5Click();                // delete (captioned "Cancel")
    void CheckBox2Click(bool checked);  // "Auto Register "
    void BitBtn1Click();                // Confirm

    QLineEdit* Edit5;  // current user name, read-only
    QLineEdit* Edit2;  // current password, masked
    QCheckBox* CheckBox1;
    QComboBox* ComboBox1;  // user names of the working copy, each with its slot's bytes
    QComboBox* ComboBox3;  // level: "Operator" (0), "Admin" (1)
    QLineEdit* Edit1;      // new name
    QLineEdit* Edit3;      // new password
    QLineEdit* Edit4;      // new password again
    QPushButton* BitBtn3;
    QPushButton* BitBtn4;
    QPushButton* BitBtn5;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;
    QCheckBox* CheckBox2;
    QComboBox* ComboBox2;  // hidden: passwords of the working copy, as their slots' bytes
    QComboBox* ComboBox4;  // hidden: levels as "1" / "0"

private:
    bool PasswordTest() const;
    // The name and password slots typed for entry `k` (-1: a new entry); the stored
    // password when both password edits are empty. False after telling the operator what
    // is missing or cannot be stored.
    bool TypedEntry(int k, UserSlot& name, UserSlot& password);
    // The typed text into the slot: unchanged text keeps the slot as it is, else the text
    // is written in the code of the text it replaces, whole or not at all.
    bool TypeInto(UserSlot& slot, const QString& text, const QString& what);
    int CurrentUser() const;
    void Status(int panel, const QString& text);

    TForm7* m_form;
};

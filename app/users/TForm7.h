#pragma once
// Sign-in form `TForm7`. Created once at start: it reads the user file "Info1.bin" from
// the folder current at that moment and then holds the user table and the current user
// for the whole run. Unless automatic sign-in is on, the program entry shows it modally
// and goes on only when SignedIn is 1 afterwards.
#include "tree/UnreadableFile.h"
#include "users/UserInfo.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The most characters the sign-in form's password edit takes (the User Setting dialog's
// password edits take as many): a stored password longer than this cannot be typed.
constexpr int kPasswordEditMax = 16;

// The bytes a password typed into the sign-in form must match for `text` to sign in: its
// first kPasswordEditMax characters (never half of one), and of those the ones whose UTF-8
// fits the 20-byte slot.
QByteArray TypablePasswordBytes(const QString& text);

class TForm7 : public QDialog {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);

    // Reads the user file and fills the user list; without users the built-in "admin"
    // account is offered (not written before the first successful sign-in), with the
    // password setting's first characters as the form takes them (a box says so when the
    // setting is longer). A file that is there but not whole (cut short, not readable at
    // all, or with a user table the console never writes: garbage) still holds the
    // operators' users: it is kept aside at once as "Info1.bin.unreadable" (".1", ...), and
    // a box tells the operator so, before anything is written in its place. One that
    // cannot be kept aside stays as it is and is not overwritten (SaveUsers refuses).
    // Such a file never signs anyone in without the form: the form offers the plausible
    // users it still held, and the file written from them carries no automatic sign-in.
    void FormCreate();
    void ComboBox1Click(int index);  // a user chosen in the list
    void BitBtn1Click();             // OK, and Enter in the password edit
    void BitBtn2Click();             // Cancel
    void CheckBox1Click(bool checked);

    // Writes the whole table to UserFilePath (owner-only). When it cannot be written the
    // operator is told (a box over `parent`) and chooses to try again, to save it elsewhere
    // or not to save it; each failure and the outcome go to the log. False when the operator
    // chose not to save it. A file read at start that could not be kept aside is never
    // written over: that write fails with the reason until the operator moves it away.
    bool SaveUsers(QWidget* parent = nullptr);
    // Where the log lines of the user file go: the main window's report list once there is
    // one; without it (the sign-in) straight into the program's log file.
    std::function<void(const QString& line)> Log;

    // The current user's name and password as stored (UserName and Password are their
    // shown texts); the User Setting dialog sets them when the operator edits their own
    // entry.
    void SetCurrentUser(const QByteArray& name, const QByteArray& password);
    // True when the typed name and password are the current user's, byte for byte.
    bool IsCurrentUser(const QString& name, const QString& password) const;

    // The main window's status-bar texts: panel 0 user name, 1 level, 2 automatic
    // sign-in.
    QString StatusPanelText(int panel) const;

    UserInfoRecord Users {};
    QString UserName;
    QString Password;
    QString Authority;  // "Admin" or "Operator"
    QString UserFilePath;
    int SignedIn = 0;
    // Where a user file that could not be read whole was kept aside; empty when it was not.
    QString KeptAsidePath() const { return m_unreadable.KeptAsidePath(); }
    // What the operator was told of such a file at start; empty when there was nothing to tell.
    QString StartReport() const { return m_unreadable.Report(); }

    QComboBox* ComboBox1;  // user names, typing allowed (a typed name chooses no one)
    QLineEdit* Edit1;      // password, masked
    QCheckBox* CheckBox1;  // "Auto Register "
    QPushButton* BitBtn1;  // OK
    QPushButton* BitBtn2;  // Cancel
    QLabel* Label1;
    QLabel* Label2;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void TakeSelectedUser(int index);

    QByteArray m_nameBytes;
    QByteArray m_passwordBytes;
    bool m_typedName = false;  // the list shows typed text, not a chosen entry
    TUnreadableFile m_unreadable;  // a user file that could not be read whole at start
};

// Discards Ctrl+C and Ctrl+X typed into the edit, so its text cannot be copied or cut.
void BindNoCopyOrCut(QWidget* edit);

// Disabled edits and lists show sky blue, enabled ones white, as the operators know them.
extern const char kSkyBlueEditStyle[];

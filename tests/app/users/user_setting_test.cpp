#include "UsersFixture.h"
#include "support/DialogSeams.h"
#include "users/TAboutBox12.h"
#include "users/TForm7.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <cstring>
#include <gtest/gtest.h>
#include <map>

namespace {
// Signed in as `current` of: admin/root (Admin), op1/one, op2/two (Operators unless
// the current one is made an Admin).
class UserSetting : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLanguage(kLangEnglish);
        QFile::remove(UserFile());
    }
    void Open(int current, bool currentIsAdmin = false)
    {
        UserInfoRecord r = ThreeUsers(current);
        if (currentIsAdmin)
            r.Levels[current] = kLevelAdmin;
        OpenWith(r);
    }
    // Signed in as the record's selected user; `before` is the file as it was written.
    void OpenWith(const UserInfoRecord& r)
    {
        ASSERT_TRUE(WriteUserFile(UserFile(), r));
        before = FileBytes();
        form = std::make_unique<TForm7>();
        dialog = std::make_unique<TAboutBox12>(form.get());
        dialog->SetStatusPanel = [this](int panel, const QString& text) { panels[panel] = text; };
        seams.modal = [](QDialog*) { return int(QDialog::Rejected); };  // the test drives the handlers
        dialog->UserSetting();
    }
    void Unlock(const QString& password)
    {
        dialog->Edit2->setText(password);
        dialog->CheckBox1->setChecked(true);
    }
    void Choose(int index)
    {
        dialog->ComboBox1->setCurrentIndex(index);
        dialog->ComboBox1Click(index);
    }
    void Enter(const QString& name, const QString& password, const QString& again)
    {
        dialog->Edit1->setText(name);
        dialog->Edit3->setText(password);
        dialog->Edit4->setText(again);
    }
    UserInfoRecord Stored()
    {
        UserInfoRecord r;
        ReadUserFile(UserFile(), r);
        return r;
    }

    static QByteArray FileBytes()
    {
        QFile f(UserFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    DialogSeams seams;
    QByteArray before;
    std::unique_ptr<TForm7> form;
    std::unique_ptr<TAboutBox12> dialog;
    std::map<int, QString> panels;
};
}

TEST_F(UserSetting, StoredPasswordsAreNeverShown)
{
    Open(0);
    EXPECT_EQ(dialog->Edit5->text(), "admin");
    for (QLineEdit* e : { dialog->Edit2, dialog->Edit3, dialog->Edit4 }) {
        EXPECT_EQ(e->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(e->text().isEmpty());
    }
    Unlock("root");
    EXPECT_TRUE(dialog->Edit3->text().isEmpty());
    Choose(2);
    EXPECT_EQ(dialog->Edit1->text(), "op2");
    EXPECT_TRUE(dialog->Edit3->text().isEmpty());
    EXPECT_TRUE(dialog->Edit4->text().isEmpty());
    EXPECT_TRUE(dialog->ComboBox2->isHidden());
}

TEST_F(UserSetting, TextsCannotBeCopiedOrCut)
{
    Open(0);
    Unlock("root");
    dialog->Edit1->setText("admin");
    dialog->Edit1->selectAll();
    QKeyEvent cut(QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18"));
    QApplication::sendEvent(dialog->Edit1, &cut);
    EXPECT_EQ(dialog->Edit1->text(), "admin");
    QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(dialog->Edit1, &backspace);
    EXPECT_EQ(dialog->Edit1->text(), "") << "editing keys still work";
}

TEST_F(UserSetting, AWrongPasswordLocksTheGroupAgain)
{
    Open(0);
    Unlock("wrong");
    EXPECT_EQ(seams.messages, QStringList({ "UserName/PassWord Error" }));
    EXPECT_FALSE(dialog->CheckBox1->isChecked());
    EXPECT_FALSE(dialog->Edit1->isEnabled());
    EXPECT_FALSE(dialog->ComboBox1->isEnabled());
}

TEST_F(UserSetting, AnOperatorChangesOnlyTheirOwnEntry)
{
    Open(1);
    Unlock("one");
    EXPECT_TRUE(dialog->Edit1->isEnabled());
    EXPECT_TRUE(dialog->BitBtn4->isEnabled());
    for (QWidget* w : { (QWidget*)dialog->ComboBox1, (QWidget*)dialog->ComboBox3, (QWidget*)dialog->BitBtn3,
                        (QWidget*)dialog->BitBtn5 })
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    // Renaming with empty new passwords keeps the stored password.
    Enter("opOne", "", "");
    dialog->BitBtn4->click();
    EXPECT_EQ(form->UserName, "opOne");
    EXPECT_EQ(form->Password, "one");
    dialog->BitBtn1->click();
    EXPECT_EQ(panels[0], " User Name  opOne");
    EXPECT_EQ(panels[1], "User's Authority  Operator");
    const UserInfoRecord r = Stored();
    EXPECT_EQ(SlotText(r.Names[1]), "opOne");
    EXPECT_EQ(SlotText(r.Passwords[1]), "one");
    EXPECT_EQ(r.Levels[1], kLevelOperator);
}

TEST_F(UserSetting, TheFirstAdministratorCanNeitherBeDemotedNorDeleted)
{
    Open(0);
    Unlock("root");
    EXPECT_FALSE(dialog->ComboBox3->isEnabled());
    EXPECT_FALSE(dialog->BitBtn5->isEnabled());
    Choose(1);
    EXPECT_TRUE(dialog->ComboBox3->isEnabled());
    EXPECT_TRUE(dialog->BitBtn5->isEnabled());
    Choose(0);
    EXPECT_FALSE(dialog->ComboBox3->isEnabled());
    EXPECT_FALSE(dialog->BitBtn5->isEnabled());
    EXPECT_EQ(dialog->ComboBox3->currentIndex(), 1);
    EXPECT_EQ(dialog->ComboBox4->itemText(0), "1");
    dialog->BitBtn5Click();  // even a direct call keeps user 0
    EXPECT_EQ(dialog->ComboBox1->count(), 3);
    EXPECT_EQ(seams.messages, QStringList({ "The User ID Is In Use" }));
}

TEST_F(UserSetting, EntriesAreCheckedBeforeTheyChange)
{
    Open(2, true);
    Unlock("two");
    struct Case {
        const char* name;
        const char* password;
        const char* again;
        const char* message;
    } cases[] = {
        { "", "a", "a", "Please Input Complete Parameters" },
        { "new", "a", "", "Please Input Complete Parameters" },
        { "new", "", "", "Please Input Complete Parameters" },  // a new user needs a password
        { "new", "a", "b", "Input Password Mismatch" },
    };
    for (const Case& c : cases) {
        seams.messages.clear();
        Enter(c.name, c.password, c.again);
        dialog->BitBtn3->click();
        EXPECT_EQ(seams.messages, QStringList({ c.message })) << c.name << "/" << c.password << "/" << c.again;
        EXPECT_EQ(dialog->ComboBox1->count(), 3);
    }
    seams.messages.clear();
    Choose(2);
    dialog->BitBtn5->click();
    EXPECT_EQ(seams.messages, QStringList({ "The User ID Is In Use" }));
}

TEST_F(UserSetting, AddAndDeleteKeepTheCurrentUser)
{
    Open(2, true);
    Unlock("two");
    Enter("op3", "three", "three");
    dialog->ComboBox3->setCurrentIndex(1);
    dialog->BitBtn3->click();
    EXPECT_EQ(dialog->ComboBox1->currentIndex(), 3);
    Choose(1);
    dialog->BitBtn5->click();  // a user before the current one
    EXPECT_EQ(form->Users.Selected, 1);
    dialog->BitBtn1->click();

    const UserInfoRecord r = Stored();
    ASSERT_EQ(r.Count, 3);
    EXPECT_EQ(SlotText(r.Names[1]), "op2");
    EXPECT_EQ(r.Selected, 1);
    EXPECT_EQ(SlotText(r.Names[2]), "op3");
    EXPECT_EQ(SlotText(r.Passwords[2]), "three");
    EXPECT_EQ(r.Levels[2], kLevelAdmin);
    EXPECT_EQ(panels[1], "User's Authority  Admin ");
}

TEST_F(UserSetting, TheTableHoldsFiftyUsers)
{
    Open(0);
    Unlock("root");
    for (int i = 3; i < 50; ++i) {
        Enter(QString("u%1").arg(i), "p", "p");
        dialog->BitBtn3->click();
    }
    EXPECT_TRUE(seams.messages.isEmpty());
    EXPECT_EQ(dialog->ComboBox1->count(), 50);
    Enter("u50", "p", "p");
    dialog->BitBtn3->click();
    EXPECT_EQ(dialog->ComboBox1->count(), 50);
    EXPECT_EQ(seams.messages.size(), 1);
    dialog->BitBtn1->click();
    EXPECT_EQ(Stored().Count, 50);
}

TEST_F(UserSetting, ConfirmWithoutEditInformationWritesTheTableAsItWas)
{
    Open(1);
    dialog->Edit2->setText("one");
    dialog->CheckBox2->setChecked(true);  // automatic sign-in, with the right password
    dialog->BitBtn1->click();
    EXPECT_EQ(panels, (std::map<int, QString> { { 2, "Auto Register  Yes" } }));
    const UserInfoRecord r = Stored();
    EXPECT_EQ(r.AutoSignIn, 1);
    EXPECT_EQ(r.Count, 3);
    EXPECT_EQ(SlotText(r.Names[1]), "op1");

    // With a wrong password the box stays checked but changes nothing.
    form->Users.AutoSignIn = 0;
    dialog->UserSetting();
    dialog->Edit2->setText("nope");
    dialog->CheckBox2->setChecked(true);
    EXPECT_EQ(form->Users.AutoSignIn, 0);
    EXPECT_TRUE(seams.messages.isEmpty());
}

// Confirm takes the working copy, but a user the operator did not change goes back into
// the file byte for byte: Latin-1 texts, bytes left behind a text in its slot, and the
// stale slots beyond the last user. (A level other than Admin and Operator is no user the
// console writes: such a file is kept aside at start, see user_file_kept_aside_test.)
TEST_F(UserSetting, ConfirmWritesUntouchedUsersBackByteForByte)
{
    UserInfoRecord r = ThreeUsers(0);
    PutSlot(r.Names[0], "admin", "XY");
    PutSlot(r.Passwords[0], "root", QByteArray("\x01\x02", 2));
    PutSlot(r.Names[1], kOldName, "\xAA");
    PutSlot(r.Passwords[1], kOldPassword);
    PutSlot(r.Names[3], "ghost");
    OpenWith(r);
    Unlock("root");
    dialog->BitBtn1->click();
    EXPECT_EQ(FileBytes().toHex(), before.toHex());

    // Renaming one user changes that user's name slot and nothing else.
    dialog->UserSetting();
    Unlock("root");
    Choose(2);
    Enter("op3", "", "");
    dialog->BitBtn4->click();
    dialog->BitBtn1->click();
    QByteArray expected = before;
    expected.replace(2 * 21, 21, "op3" + QByteArray(17, '\0') + "\x03");
    EXPECT_EQ(FileBytes().toHex(), expected.toHex());
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
}

// A typed text goes into its slot whole or not at all: an entry of the older program
// keeps its Latin-1 bytes, a new entry is UTF-8, and a text that needs more than 20 bytes
// or a character the entry's code lacks is refused with a message and changes nothing.
TEST_F(UserSetting, TypedTextsAreStoredWholeOrRefused)
{
    const QString tooLong = QString(11, QChar(0xE4));  // 22 bytes in UTF-8
    const QString longest = QString(10, QChar(0xE4));
    const QString nameRefused = "The user name holds characters that this user's entry in the user file cannot keep";
    const QString passwordRefused = "The password holds characters that this user's entry in the user file cannot keep";
    const QString nameTooLong = "The user name is too long: the user file keeps at most 20 bytes";
    const QString passwordTooLong = "The password is too long: the user file keeps at most 20 bytes";
    struct Case {
        const char* what;
        int entry;  // -1: Add
        QString name, password, message;
        QByteArray storedName, storedPassword;
    } cases[] = {
        { "old entry renamed", 1, QString::fromUtf8("J\u00fcrgen"), "", "", "J\xFCrgen", kOldPassword },
        { "old entry, new password", 1, QString::fromUtf8("J\u00f6rg"), QString::fromUtf8("q\u00fcx"), "", kOldName,
          "q\xFCx" },
        { "old entry, name beyond Latin-1", 1, QString::fromUtf8("J\u20acrg"), "", nameRefused, {}, {} },
        { "old entry, password beyond Latin-1", 1, QString::fromUtf8("J\u00f6rg"), QString::fromUtf8("\u20ac"),
          passwordRefused, {}, {} },
        { "new entry", -1, QString::fromUtf8("\u00dcnal"), QString::fromUtf8("p\u00e4"), "", "\xC3\x9Cnal",
          "p\xC3\xA4" },
        { "new entry of 20 bytes", -1, longest, "x", "", longest.toUtf8(), "x" },
        { "new name of 22 bytes", -1, tooLong, "x", nameTooLong, {}, {} },
        { "new password of 22 bytes", -1, "x", tooLong, passwordTooLong, {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserInfoRecord r = ThreeUsers(0);
        PutSlot(r.Names[1], kOldName);
        PutSlot(r.Passwords[1], kOldPassword);
        OpenWith(r);
        seams.messages.clear();
        Unlock("root");
        int slot = 3;
        if (c.entry >= 0) {
            Choose(c.entry);
            EXPECT_EQ(dialog->Edit1->text(), QString::fromUtf8("J\u00f6rg"));
            slot = c.entry;
        }
        Enter(c.name, c.password, c.password);
        (c.entry >= 0 ? dialog->BitBtn4 : dialog->BitBtn3)->click();
        EXPECT_EQ(seams.messages, c.message.isEmpty() ? QStringList() : QStringList({ c.message }));
        EXPECT_EQ(dialog->ComboBox1->count(), c.entry < 0 && c.message.isEmpty() ? 4 : 3);
        dialog->BitBtn1->click();
        if (!c.message.isEmpty()) {
            EXPECT_EQ(FileBytes().toHex(), before.toHex());
            continue;
        }
        const UserInfoRecord stored = Stored();
        EXPECT_EQ(SlotRaw(stored.Names[slot]).toHex(),
                  SlotRaw([&] { UserSlot s; PutSlot(s, c.storedName); return s; }()).toHex());
        EXPECT_EQ(SlotRaw(stored.Passwords[slot]).toHex(),
                  SlotRaw([&] { UserSlot s; PutSlot(s, c.storedPassword); return s; }()).toHex());
    }
}

// A user of the older program, signed in, unlocks the dialog with the password as shown
// and keeps their own entry untouched when they confirm without a change.
TEST_F(UserSetting, AnOldUserUnlocksWithTheirOwnPassword)
{
    UserInfoRecord r = ThreeUsers(1);
    PutSlot(r.Names[1], kOldName);
    PutSlot(r.Passwords[1], kOldPassword);
    OpenWith(r);
    EXPECT_EQ(dialog->Edit5->text(), QString::fromUtf8("J\u00f6rg"));
    Unlock(QString::fromUtf8("p\u00e4ss"));
    EXPECT_TRUE(seams.messages.isEmpty());
    EXPECT_TRUE(dialog->Edit1->isEnabled());
    EXPECT_EQ(dialog->Edit1->text(), QString::fromUtf8("J\u00f6rg"));
    dialog->BitBtn4->click();  // the name as shown, the password kept
    EXPECT_EQ(form->UserName, QString::fromUtf8("J\u00f6rg"));
    dialog->BitBtn1->click();
    EXPECT_EQ(panels[0], QString::fromUtf8(" User Name  J\u00f6rg"));
    EXPECT_EQ(FileBytes().toHex(), before.toHex());
}

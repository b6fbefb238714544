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
        ASSERT_TRUE(WriteUserFile(UserFile(), r));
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

    DialogSeams seams;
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

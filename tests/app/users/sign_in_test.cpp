#include "platform/core/Registry.h"
#include "UsersFixture.h"
#include "ctrls/TestKeys.h"
#include "platform/SettingsFileLines.h"
#include "support/DialogSeams.h"
#include "users/TForm7.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QAbstractItemView>
#include <QApplication>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class SignIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLanguage(kLangEnglish);
        QFile::remove(UserFile());
        Registry().DeleteValue("BuiltInPassword");
    }
    static void WriteThreeUsers(uint8_t autoSignIn = 0)
    {
        UserInfoRecord r = ThreeUsers(1);
        r.AutoSignIn = autoSignIn;
        ASSERT_TRUE(WriteUserFile(UserFile(), r));
    }
    // The program entry's showing: the operator types a password and presses OK until
    // the form closes or the answers run out.
    static int Show(TForm7& form, DialogSeams& seams, QStringList passwords)
    {
        seams.modal = [&form, &passwords](QDialog* d) {
            EXPECT_EQ(d, &form);
            while (!passwords.isEmpty() && d->result() != QDialog::Accepted) {
                form.Edit1->setText(passwords.takeFirst());
                form.BitBtn1->click();
            }
            return d->result();
        };
        return ExecModal(&form);
    }
};
}

TEST_F(SignIn, FirstStartOffersTheBuiltInAccountAndWritesItAfterSigningIn)
{
    DialogSeams seams;
    TForm7 form;
    EXPECT_EQ(form.SignedIn, 0);
    ASSERT_EQ(form.ComboBox1->count(), 1);
    EXPECT_EQ(form.ComboBox1->currentText(), "admin");
    EXPECT_FALSE(QFile::exists(UserFile())) << "nothing is written before a sign-in";
    EXPECT_EQ(form.Edit1->echoMode(), QLineEdit::Password);

    EXPECT_EQ(Show(form, seams, { "tqbux" }), QDialog::Accepted);
    EXPECT_EQ(form.SignedIn, 1);
    EXPECT_TRUE(seams.messages.isEmpty());
    EXPECT_EQ(form.StatusPanelText(0), "User Name: admin");
    EXPECT_EQ(form.StatusPanelText(1), "User's Authority: Admin");
    EXPECT_EQ(form.StatusPanelText(2), "Auto Register: no");

    const QByteArray file = ReadFile(UserFile());
    ASSERT_EQ(file.size(), 2153);
    EXPECT_EQ(file.left(6), QByteArray("admin\0", 6));
    EXPECT_EQ(file.mid(1050, 6), QByteArray("tqbux\0", 6));
    EXPECT_EQ(file.right(3), QByteArray("\x00\x01\x00", 3));
    struct stat st {};
    stat(QFile::encodeName(UserFile()).constData(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_F(SignIn, TheBuiltInPasswordIsASetting)
{
    Registry().WriteString("BuiltInPassword", "s3cret");
    DialogSeams seams;
    TForm7 form;
    EXPECT_EQ(Show(form, seams, { "tqbux", "s3cret" }), QDialog::Accepted);
    EXPECT_EQ(seams.messages, QStringList({ "UserName/PassWord Error" }));
}

// The lines an operator writes into the settings file for the built-in password, as the
// README shows them, and the lines that look right and are other settings.
TEST_F(SignIn, TheBuiltInPasswordIsTheLineUnderTheProgramsKeyInTheSettingsFile)
{
    const struct {
        const char* what;
        QByteArray lines;
        QString refused;  // typed first: refused
        QString takes;    // typed next: signs in
    } cases[] = {
        { "the program's key", "[Software]\nkvetra\\zmt\\BuiltInPassword=s3cret\n", "tqbux", "s3cret" },
        { "quoted: blanks at either end, a comma, a semicolon",
          "[Software]\nkvetra\\zmt\\BuiltInPassword=\" a,b;c \"\n", "a", " a,b;c " },
        { "quoted: a double quote and a backslash", "[Software]\nkvetra\\zmt\\BuiltInPassword=\"p\\\"q\\\\r\"\n",
          "p\"q\\\\r", "p\"q\\r" },
        { "the name alone is a setting of no program", "BuiltInPassword=s3cret\n", "s3cret", "tqbux" },
        { "the name right under [Software] is another key", "[Software]\nBuiltInPassword=s3cret\n", "s3cret",
          "tqbux" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(UserFile());
        WriteSettingsFileLines(c.lines);
        DialogSeams seams;
        TForm7 form;
        EXPECT_EQ(Show(form, seams, { c.refused, c.takes }), QDialog::Accepted);
        EXPECT_EQ(seams.messages, QStringList({ "UserName/PassWord Error" }));
    }
}

// The form's password field takes 16 characters: of a longer setting only what can be typed
// counts, and a box at start names the setting and how much of it counts, never the
// password. Characters beyond ASCII count as far as their UTF-8 fits the user file's slot.
TEST_F(SignIn, OnlyWhatThePasswordFieldTakesOfTheBuiltInPasswordCounts)
{
    const QString box16 = "Setting \"BuiltInPassword\" is longer than the sign-in form's password field takes (16 "
                          "characters, at most 20 bytes); only its first 16 characters count as the password of "
                          "\"admin\".";
    const struct {
        const char* what;
        QString setting;
        QString typed;     // as the operator types it: the field keeps what it takes
        QString box;       // empty: none
        QByteArray stored; // the password as the first sign-in writes it
    } cases[] = {
        { "16 characters", "0123456789abcdef", "0123456789abcdef", {}, "0123456789abcdef" },
        { "17 characters", "0123456789abcdefg", "0123456789abcdefg", box16, "0123456789abcdef" },
        { "20 characters", "0123456789abcdefghij", "0123456789abcdefghij", box16, "0123456789abcdef" },
        { "12 two-byte characters", QString(12, QChar(0xE4)), QString(10, QChar(0xE4)),
          "Setting \"BuiltInPassword\" is longer than the sign-in form's password field takes (16 characters, at "
          "most 20 bytes); only its first 10 characters count as the password of \"admin\".",
          QString(10, QChar(0xE4)).toUtf8() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(UserFile());
        Registry().WriteString("BuiltInPassword", c.setting);
        DialogSeams seams;
        TForm7 form;
        EXPECT_EQ(seams.messages, c.box.isEmpty() ? QStringList {} : QStringList { c.box });
        for (const QString& shown : seams.messages)
            EXPECT_FALSE(shown.contains(c.setting.left(4))) << "the box shows the password";
        EXPECT_EQ(Show(form, seams, { c.typed }), QDialog::Accepted);
        EXPECT_EQ(form.SignedIn, 1);
        const QByteArray file = ReadFile(UserFile());
        ASSERT_EQ(file.size(), 2153);
        EXPECT_EQ(file.mid(1050, 21).toHex(),
                  (c.stored + QByteArray(20 - c.stored.size(), '\0') + char(c.stored.size())).toHex());
    }
}

// Without quotes a comma makes the value a list, which is no password: the console says// Without quotes a comma makes the value a list, which is no password: the console says
// which setting it could not read (the program entry shows the text and ends).
TEST_F(SignIn, AnUnquotedCommaInTheBuiltInPasswordIsNamedAsUnreadable)
{
    WriteSettingsFileLines("[Software]\nkvetra\\zmt\\BuiltInPassword=a,b\n");
    try {
        TForm7 form;
        ADD_FAILURE() << "the form was made with the password " << form.Password.toStdString();
    } catch (const RegistryError& e) {
        EXPECT_STREQ(e.what(), "Invalid data type for \"BuiltInPassword\"");
    }
}

// The setting serves the first start only: the first sign-in writes the account into the
// user file, and from then on its password is the file's.
TEST_F(SignIn, TheBuiltInPasswordCountsUntilTheFirstSignInWritesTheUserFile)
{
    WriteSettingsFileLines("[Software]\nkvetra\\zmt\\BuiltInPassword=s3cret\n");
    {
        DialogSeams seams;
        TForm7 form;
        EXPECT_EQ(Show(form, seams, { "s3cret" }), QDialog::Accepted);
    }
    ASSERT_TRUE(QFile::exists(UserFile()));
    WriteSettingsFileLines("[Software]\nkvetra\\zmt\\BuiltInPassword=changed\n");
    DialogSeams seams;
    TForm7 next;
    EXPECT_EQ(next.ComboBox1->currentText(), "admin");
    EXPECT_EQ(Show(next, seams, { "changed", "s3cret" }), QDialog::Accepted);
    EXPECT_EQ(seams.messages, QStringList({ "UserName/PassWord Error" }));
}

TEST_F(SignIn, AWrongPasswordKeepsTheFormOpenWithAnEmptyEdit)
{
    WriteThreeUsers();
    const QByteArray before = ReadFile(UserFile());
    DialogSeams seams;
    TForm7 form;
    EXPECT_EQ(form.ComboBox1->currentText(), "op1");
    EXPECT_EQ(form.Authority, "Operator");

    EXPECT_NE(Show(form, seams, { "two", "ONE" }), QDialog::Accepted);
    EXPECT_EQ(seams.messages, QStringList({ "UserName/PassWord Error", "UserName/PassWord Error" }));
    EXPECT_EQ(form.SignedIn, 0);
    EXPECT_TRUE(form.Edit1->text().isEmpty());
    EXPECT_EQ(form.ComboBox1->currentText(), "op1");
    EXPECT_EQ(ReadFile(UserFile()), before);

}

TEST_F(SignIn, TheChosenUserAndAutomaticSignInAreKeptForTheNextStart)
{
    WriteThreeUsers();
    {
        DialogSeams seams;
        TForm7 form;
        form.ComboBox1->setCurrentIndex(2);
        form.ComboBox1Click(2);
        EXPECT_EQ(form.UserName, "op2");
        form.CheckBox1->setChecked(true);
        EXPECT_EQ(Show(form, seams, { "two" }), QDialog::Accepted);
    }
    TForm7 next;
    EXPECT_EQ(next.SignedIn, 1) << "signed in without showing the form";
    EXPECT_EQ(next.UserName, "op2");
    EXPECT_EQ(next.Authority, "Operator");
    EXPECT_EQ(next.StatusPanelText(2), "Auto Register: Yes");
}

TEST_F(SignIn, CancelEndsWithoutWriting)
{
    DialogSeams seams;
    TForm7 form;
    seams.modal = [&form](QDialog*) {
        form.Edit1->setText("tqbux");
        form.BitBtn2->click();
        return form.result();
    };
    EXPECT_EQ(ExecModal(&form), QDialog::Rejected);
    EXPECT_EQ(form.SignedIn, 0);
    EXPECT_FALSE(QFile::exists(UserFile()));
}

// The buttons show the style's OK and Cancel pictures once the form shows, laid out with
// them; a form never shown (the user signs in automatically) has made none.
TEST_F(SignIn, TheButtonsShowTheStylesPicturesOnceTheFormShows)
{
    TForm7 form;
    const struct {
        QPushButton* button;
        QStyle::StandardPixmap picture;
    } buttons[] = { { form.BitBtn1, QStyle::SP_DialogOkButton }, { form.BitBtn2, QStyle::SP_DialogCancelButton } };
    for (const auto& b : buttons)
        EXPECT_TRUE(b.button->icon().isNull()) << b.button->objectName().toStdString();
    form.show();
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button->objectName().toStdString());
        const QSize size = b.button->iconSize();
        ASSERT_FALSE(b.button->icon().isNull());
        EXPECT_EQ(b.button->icon().pixmap(size).toImage(), form.style()->standardIcon(b.picture).pixmap(size).toImage());
        EXPECT_GE(b.button->width(), b.button->sizeHint().width());
    }
    form.hide();
}

TEST_F(SignIn, AFileWithoutUsersCountsAsMissing)
{
    // Automatic sign-in in a file without users must not sign anyone in.
    UserInfoRecord r;
    std::memset(&r, 0, sizeof r);
    r.AutoSignIn = 1;
    ASSERT_TRUE(WriteUserFile(UserFile(), r));
    TForm7 form;
    EXPECT_EQ(form.SignedIn, 0);
    EXPECT_EQ(form.ComboBox1->currentText(), "admin");
}

// Names and passwords are bytes: one stored as UTF-8 and one left by the older program in
// Latin-1 are shown readably and signed in with what the operator sees; the file keeps
// their bytes.
TEST_F(SignIn, StoredTextsAreMatchedByteForByte)
{
    struct Case {
        const char* what;
        QByteArray name, password;
        QString shown;
        QStringList typed;  // the last one signs in
        int refused;
    } cases[] = {
        { "Latin-1", kOldName, kOldPassword, QString::fromUtf8("J\u00f6rg"),
          { QString::fromUtf8("p\ufffdss"), QString::fromUtf8("P\u00e4ss"), QString::fromUtf8("p\u00e4ss") }, 2 },
        { "UTF-8", "J\xC3\xB6rg", "p\xC3\xA4ss", QString::fromUtf8("J\u00f6rg"),
          { QString::fromUtf8("pass"), QString::fromUtf8("p\u00e4ss") }, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserInfoRecord r = ThreeUsers(1);
        PutSlot(r.Names[1], c.name);
        PutSlot(r.Passwords[1], c.password);
        ASSERT_TRUE(WriteUserFile(UserFile(), r));
        const QByteArray before = ReadFile(UserFile());

        DialogSeams seams;
        TForm7 form;
        EXPECT_EQ(form.ComboBox1->currentText(), c.shown);
        EXPECT_EQ(form.UserName, c.shown);
        EXPECT_EQ(Show(form, seams, c.typed), QDialog::Accepted);
        EXPECT_EQ(seams.messages.size(), c.refused);
        EXPECT_EQ(ReadFile(UserFile()).toHex(), before.toHex()) << "the signed-in user's bytes are kept";
    }
}

// A name typed into the list is never matched against the user names: it chooses no one,
// however the typing ends, and no password signs in until a user is chosen from the list.
TEST_F(SignIn, ANameTypedIntoTheListChoosesNoOne)
{
    const struct {
        const char* how;
        std::function<void(TForm7&)> finish;
    } endings[] = {
        { "Enter", [](TForm7& form) { testkeys::Enter(form.ComboBox1->lineEdit()); } },
        { "Tab to the password",
          [](TForm7& form) {
              form.Edit1->setFocus(Qt::TabFocusReason);
              EXPECT_TRUE(form.Edit1->hasFocus());
          } },
    };
    for (const auto& end : endings) {
        SCOPED_TRACE(end.how);
        WriteThreeUsers();
        DialogSeams seams;
        TForm7 form;
        form.show();
        QApplication::setActiveWindow(&form);
        form.ComboBox1->setFocus(Qt::MouseFocusReason);
        QLineEdit* typing = form.ComboBox1->lineEdit();
        typing->selectAll();
        testkeys::Type(typing, "op2");
        end.finish(form);
        EXPECT_EQ(form.ComboBox1->currentText(), "op2");
        EXPECT_EQ(form.Users.Selected, 1);
        EXPECT_EQ(form.UserName, "op1");

        EXPECT_NE(Show(form, seams, { "two", "one" }), QDialog::Accepted);
        EXPECT_EQ(seams.messages, QStringList({ "UserName/PassWord Error", "UserName/PassWord Error" }));

        // Choosing from the list, as the operator does with the mouse.
        form.ComboBox1->showPopup();
        const QModelIndex op2 = form.ComboBox1->model()->index(2, 0);
        form.ComboBox1->view()->setCurrentIndex(op2);
        testkeys::Enter(form.ComboBox1->view());
        EXPECT_EQ(form.UserName, "op2");
        EXPECT_EQ(Show(form, seams, { "two" }), QDialog::Accepted);
        EXPECT_EQ(form.Users.Selected, 2);
    }
}

// The user file written into a folder that does not take it (read-only, full, gone), at
// the sign-in and at User Setting's Confirm: the operator is told which file and why and
// chooses to try again, save the same bytes elsewhere or not save; each failure and the
// outcome are lines of the log. The operator stays signed in whatever the choice.
#include "UsersFixture.h"
#include "app/files/ChoiceSeam.h"
#include "app/files/FolderFaults.h"
#include "log/TLogFile.h"
#include "log/UnwrittenFile.h"
#include "platform/core/Registry.h"
#include "support/DialogSeams.h"
#include "users/TAboutBox12.h"
#include "users/TForm7.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

const QStringList kChoices { "Try Again", "Save Elsewhere...", "Do Not Save" };

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int FileMode(const QString& path)
{
    struct stat st {};
    stat(QFile::encodeName(path).constData(), &st);
    return int(st.st_mode & 07777);
}

class UserFileUnwritable : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLanguage(kLangEnglish);
        root = QDir::currentPath();
        folder = root + "/desk";
        elsewhere = root + "/elsewhere/users copy.bin";
        QDir().mkpath(root + "/elsewhere");
        QFile::remove(elsewhere);
    }
    void TearDown() override
    {
        form.reset();
        QDir::setCurrent(root);
        fault.reset();
    }
    // The console's folder holds the three users' file (op1 the last one), and the sign-in
    // form has read it there.
    void Open(FolderFault kind)
    {
        fault = std::make_unique<FolderFaultGuard>(kind, folder, "Info1.bin");
        ASSERT_TRUE(WriteUserFile(folder + "/Info1.bin", ThreeUsers(1)));
        before = ReadFile(folder + "/Info1.bin");
        ASSERT_TRUE(QDir::setCurrent(folder));
        form = std::make_unique<TForm7>();
        ASSERT_EQ(form->UserFilePath, folder + "/Info1.bin");
    }
    QString LogText() const { return QString::fromUtf8(ReadFile(TLogFile::DefaultPath())); }

    QString root, folder, elsewhere;
    QByteArray before;
    std::unique_ptr<FolderFaultGuard> fault;
    DialogSeams seams;
    ChoiceSeam choices;
    std::unique_ptr<TForm7> form;
};

class SignInWrites : public UserFileUnwritable,
                     public ::testing::WithParamInterface<std::tuple<FolderFault, FileKeepChoice>> {};

TEST_P(SignInWrites, TheOperatorIsToldAndStaysSignedIn)
{
    const auto [kind, choice] = GetParam();
    Open(kind);
    form->CheckBox1->setChecked(true);  // automatic sign-in from now on: a change to keep
    fault->Break();
    const QByteArray old = ReadFile(folder + "/Info1.bin");
    const qsizetype logBefore = LogText().size();
    choices.answers.push_back([&, choice = choice] {
        if (choice == kChoiceTryAgain)
            fault->Mend();
        if (choice == kChoiceSaveElsewhere)
            seams.files.push_back(elsewhere);
        return int(choice);
    });

    form->Edit1->setText("one");
    form->BitBtn1->click();

    EXPECT_EQ(form->SignedIn, 1);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    ASSERT_EQ(choices.asked.size(), 1u);
    EXPECT_EQ(choices.asked[0].choices, kChoices);
    const QString path = folder + "/Info1.bin";
    EXPECT_TRUE(choices.asked[0].text.contains("The user file could not be written to\n\"" + path + "\""))
        << choices.asked[0].text.toStdString();
    EXPECT_TRUE(choices.asked[0].text.contains(fault->Reason())) << choices.asked[0].text.toStdString();
    // Without a main window the lines go straight into the program's log file.
    const QString log = LogText().mid(logBefore);
    EXPECT_TRUE(log.contains("The user file could not be written to \"" + path + "\": " + fault->Reason()))
        << log.toStdString();

    UserInfoRecord expected = ThreeUsers(1);
    expected.AutoSignIn = 1;
    const QByteArray bytes = EncodeUserFile(expected);
    switch (choice) {
    case kChoiceTryAgain:
        EXPECT_EQ(ReadFile(path), bytes);
        EXPECT_EQ(FileMode(path), 0600);
        break;
    case kChoiceSaveElsewhere:
        EXPECT_EQ(ReadFile(elsewhere), bytes);
        EXPECT_EQ(FileMode(elsewhere), 0600) << "passwords stay the owner's wherever they go";
        EXPECT_EQ(ReadFile(path), old);
        EXPECT_TRUE(log.contains("The user file was saved as \"" + elsewhere + "\"")) << log.toStdString();
        break;
    case kChoiceDrop:
        EXPECT_EQ(ReadFile(path), old);
        EXPECT_TRUE(log.contains("The user file was not saved (the operator chose \"Do Not Save\")"))
            << log.toStdString();
        break;
    }
    if (kind != FolderFault::Vanished) {
        EXPECT_EQ(old, before);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, SignInWrites, EveryFaultAndChoice(),
                         [](const ::testing::TestParamInfo<std::tuple<FolderFault, FileKeepChoice>>& info) {
                             return FaultAndChoiceName(info.param, "DoNotSave");
                         });

// User Setting's Confirm asks the same over its own dialog; with a main window its lines go
// where the window puts them (the report list and the log).
TEST_F(UserFileUnwritable, ConfirmAsksTooAndItsLinesGoWhereTheWindowSays)
{
    Open(FolderFault::ReadOnly);
    QStringList lines;
    form->Log = [&lines](const QString& line) { lines << line; };
    TAboutBox12 dialog(form.get());
    dialog.SetStatusPanel = [](int, const QString&) {};
    seams.modal = [](QDialog*) { return int(QDialog::Rejected); };
    dialog.UserSetting();
    dialog.Edit2->setText("one");
    dialog.CheckBox2->setChecked(true);
    fault->Break();
    choices.answers = {
        [] { return int(kChoiceTryAgain); },  // still read-only
        [&] {
            fault->Mend();
            return int(kChoiceTryAgain);
        },
    };
    dialog.BitBtn1->click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(choices.asked.size(), 2u);
    UserInfoRecord expected = ThreeUsers(1);
    expected.AutoSignIn = 1;
    EXPECT_EQ(ReadFile(folder + "/Info1.bin"), EncodeUserFile(expected));
    const QString failure = "The user file could not be written to \"" + folder + "/Info1.bin\": Permission denied";
    EXPECT_EQ(lines, (QStringList { failure, failure,
                                    "The user file was written to \"" + folder + "/Info1.bin\" on a new try" }));
}

} // namespace

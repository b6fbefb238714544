// A user file that is there but cannot be read whole is kept aside at start, before the
// sign-in form offers anyone, and the operator is told in a box; the sign-in then writes a
// new file beside it, never over it. One that cannot be kept aside is never overwritten.
#include "UsersFixture.h"
#include "app/files/ChoiceSeam.h"
#include "app/files/FolderFaults.h"
#include "log/UnwrittenFile.h"
#include "platform/core/Registry.h"
#include "support/DialogSeams.h"
#include "users/TForm7.h"
#include "z/uitext.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QStringList Offered(const TForm7& form)
{
    QStringList names;
    for (int i = 0; i < form.ComboBox1->count(); ++i)
        names << form.ComboBox1->itemText(i);
    return names;
}

// The three users, the last one current; op1's name is ten characters long, so its length
// byte 0x0A is stored as 0x0D 0x0A (file bytes 41 and 42).
UserInfoRecord Operators()
{
    UserInfoRecord r = ThreeUsers(2);
    PutSlot(r.Names[1], "operator01");
    return r;
}

QByteArray BuiltInOnly()
{
    UserInfoRecord r;
    std::memset(&r, 0, sizeof r);
    PutSlot(r.Names[0], "admin");
    PutSlot(r.Passwords[0], "tqbux");
    r.Levels[0] = kLevelAdmin;
    r.Count = 1;
    return EncodeUserFile(r);
}

class KeptAside : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLanguage(kLangEnglish);
        Registry().DeleteValue("BuiltInPassword");
        root = QDir::currentPath();
        folder = root + "/kept";
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QDir::setCurrent(folder));
        path = folder + "/Info1.bin";
    }
    void TearDown() override
    {
        form.reset();
        QDir::setCurrent(root);
        fault.reset();
        QDir(folder).removeRecursively();
    }
    // The form reads the folder's file as the program entry makes it.
    void Start() { form = std::make_unique<TForm7>(); }
    void SignIn(const char* password)
    {
        form->Edit1->setText(password);
        form->BitBtn1->click();
    }

    QString root, folder, path;
    DialogSeams seams;
    ChoiceSeam choices;
    std::unique_ptr<FolderFaultGuard> fault;
    std::unique_ptr<TForm7> form;
};

// Cut short at several points, garbage, a whole record: kept aside or read as it is. What
// was kept aside holds the file's bytes, before and after the sign-in that writes a new one.
TEST_F(KeptAside, AFileReadShortIsKeptAsideBeforeTheSignInWrites)
{
    const QByteArray whole = EncodeUserFile(Operators());
    ASSERT_EQ(whole.size(), 2154);
    ASSERT_EQ(whole.mid(41, 2), "\r\n");
    UserInfoRecord noUsers;
    std::memset(&noUsers, 0, sizeof noUsers);
    noUsers.AutoSignIn = 1;
    UserInfoRecord firstSelected = Operators();
    firstSelected.Selected = 0;
    const QStringList operators { "admin", "operator01", "op2" };

    struct Case {
        const char* what;
        QByteArray bytes;
        bool keptAside;
        QStringList offered;
        const char* password;      // of the user the form shows
        QByteArray writtenAtOnce;  // Info1.bin right after the start (empty: none there)
        QByteArray afterSignIn;    // Info1.bin after the sign-in
    } cases[] = {
        { "whole record", whole, false, operators, "two", whole, whole },
        // The console never writes a table without users (its first administrator stays).
        { "whole record without users", EncodeUserFile(noUsers), false, { "admin" }, "tqbux", EncodeUserFile(noUsers), BuiltInOnly() },
        { "empty", QByteArray(), true, { "admin" }, "tqbux", {}, BuiltInOnly() },
        { "cut inside the first name", whole.left(7), true, { "admin" }, "tqbux", {}, BuiltInOnly() },
        { "cut between 0x0D and 0x0A", whole.left(42), true, { "admin" }, "tqbux", {}, BuiltInOnly() },
        { "cut inside the passwords", whole.left(1500), true, { "admin" }, "tqbux", {}, BuiltInOnly() },
        { "cut before the user count", whole.chopped(2), true, { "admin" }, "tqbux", {}, BuiltInOnly() },
        // Every user came whole: they are written anew at once, the first one current.
        { "only the selected user lost", whole.chopped(1), true, operators, "root", EncodeUserFile(firstSelected), EncodeUserFile(firstSelected) },
        { "short garbage", QByteArray("\x01\x02\x03\r", 4), true, { "admin" }, "tqbux", {}, BuiltInOnly() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seams.messages.clear();
        for (const QString& f : QDir(folder).entryList(QDir::Files))
            QFile::remove(folder + "/" + f);
        WriteFile(path, c.bytes);
        Start();

        const QString aside = folder + "/Info1.bin.unreadable";
        EXPECT_EQ(form->KeptAsidePath(), c.keptAside ? aside : QString());
        const QString report = c.keptAside
            ? "The user file \"" + path + "\" could not be read completely; it was kept aside as Info1.bin.unreadable"
            : QString();
        EXPECT_EQ(form->StartReport().toStdString(), report.toStdString());
        EXPECT_EQ(seams.messages, c.keptAside ? QStringList { report } : QStringList {});
        EXPECT_EQ(QFile::exists(aside), c.keptAside);
        if (c.keptAside) {
            EXPECT_EQ(ReadFile(aside).toHex(), c.bytes.toHex());
        }
        EXPECT_EQ(QFile::exists(path), !c.writtenAtOnce.isEmpty());
        EXPECT_EQ(ReadFile(path).toHex(), c.writtenAtOnce.toHex());
        EXPECT_EQ(Offered(*form), c.offered);

        SignIn(c.password);
        EXPECT_EQ(form->SignedIn, 1);
        EXPECT_EQ(ReadFile(path).toHex(), c.afterSignIn.toHex());
        if (c.keptAside) {
            EXPECT_EQ(ReadFile(aside).toHex(), c.bytes.toHex());
        }
        EXPECT_EQ(QDir(folder).entryList({ "Info1.bin*" }, QDir::Files),
                  c.keptAside ? QStringList({ "Info1.bin", "Info1.bin.unreadable" }) : QStringList({ "Info1.bin" }));
        EXPECT_TRUE(choices.asked.empty());
        form.reset();
    }
}

// What the users' table of a file holds as the console reads it back.
struct TableSeen {
    QStringList names;
    int selected = -1;
    int autoSignIn = -1;
};

TableSeen ReadTable(const QString& path)
{
    TableSeen seen;
    UserInfoRecord r;
    if (!ReadUserFile(path, r))
        return seen;
    for (int i = 0; i < r.Count; ++i)
        seen.names << SlotText(r.Names[i]);
    seen.selected = r.Selected;
    seen.autoSignIn = r.AutoSignIn;
    return seen;
}

// admin (Admin), op1 and op2 (Operators), automatic sign-in on for op1, the last user.
UserInfoRecord OperatorSignsInByItself()
{
    UserInfoRecord r = ThreeUsers(1);
    r.AutoSignIn = 1;
    return r;
}

// A file that lost its last byte lost its last user: the first user, an Admin, stands in
// its place. Nobody is signed in without the form, at this start or at the next one through
// the file written from it; the form offers the users it still held.
TEST_F(KeptAside, AFileKeptAsideSignsNobodyInByItself)
{
    const QString aside = path + ".unreadable";
    const QStringList users { "admin", "op1", "op2" };
    ASSERT_TRUE(WriteUserFile(path, OperatorSignsInByItself()));
    Start();
    ASSERT_EQ(form->SignedIn, 1) << "the whole file signs its last user in";
    EXPECT_EQ(form->UserName, "op1");
    EXPECT_EQ(form->Authority, "Operator");
    form.reset();

    const QByteArray whole = ReadFile(path);
    WriteFile(path, whole.chopped(1));
    Start();
    EXPECT_EQ(form->KeptAsidePath(), aside);
    EXPECT_EQ(seams.messages, QStringList { form->StartReport() });
    EXPECT_EQ(form->SignedIn, 0) << "signed in as " << form->UserName.toStdString() << " ("
                                 << form->Authority.toStdString() << ") without a password";
    EXPECT_EQ(Offered(*form), users);
    EXPECT_EQ(form->StatusPanelText(2), "Auto Register: no");
    EXPECT_EQ(ReadFile(aside), whole.chopped(1));
    const TableSeen written = ReadTable(path);
    EXPECT_EQ(written.names, users);
    EXPECT_EQ(written.autoSignIn, 0) << "the new file signs nobody in by itself";
    form.reset();

    // The next start reads the file written from the damaged one: still the form.
    seams.messages.clear();
    Start();
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    EXPECT_EQ(form->SignedIn, 0);
    EXPECT_EQ(Offered(*form), users);
    form->ComboBox1->setCurrentIndex(1);
    form->ComboBox1Click(1);
    SignIn("one");
    EXPECT_EQ(form->SignedIn, 1);
    EXPECT_EQ(form->Authority, "Operator");
    EXPECT_EQ(ReadTable(path).selected, 1);
    EXPECT_EQ(ReadFile(aside), whole.chopped(1)) << "the file kept aside stays as it was";
}

// A file of full length is whole only when its table is as the console writes it; any other
// is kept aside like a cut one, signs nobody in by itself, and the form offers the users
// it still held whole (the last user stays current when it is one of them).
TEST_F(KeptAside, AFileWhoseUsersTheConsoleNeverWritesIsKeptAside)
{
    const auto base = [] {
        UserInfoRecord r = Operators();  // admin, operator01, op2; op2 the last user
        r.AutoSignIn = 1;
        return r;
    };
    struct Case {
        const char* what;
        std::function<void(UserInfoRecord&)> change;
        bool keptAside;
        QStringList offered;
        QString current;
        QString says;  // what is wrong with the file, in the box
    } cases[] = {
        { "as written", [](UserInfoRecord&) {}, false, { "admin", "operator01", "op2" }, "op2" },
        { "an older program's Latin-1 name", [](UserInfoRecord& r) { PutSlot(r.Names[1], kOldName); }, false,
          { "admin", QString::fromUtf8("J\u00f6rg"), "op2" }, "op2" },
        { "a UTF-8 name with a blank", [](UserInfoRecord& r) { PutSlot(r.Names[2], "J\xC3\xB6rg M"); }, false,
          { "admin", "operator01", QString::fromUtf8("J\u00f6rg M") }, QString::fromUtf8("J\u00f6rg M") },
        { "a level neither Admin nor Operator", [](UserInfoRecord& r) { r.Levels[2] = 7; }, true,
          { "admin", "operator01" }, "admin", "user 3 has a level other than Admin or Operator" },
        { "a control character in a name", [](UserInfoRecord& r) { PutSlot(r.Names[1], "oper\x01"); }, true,
          { "admin", "op2" }, "op2", "the name of user 2 is not printable" },
        { "a name that reads as a control character", [](UserInfoRecord& r) { PutSlot(r.Names[1], "J\x85rg"); },
          true, { "admin", "op2" }, "op2", "the name of user 2 is not printable" },
        { "a name longer than its slot", [](UserInfoRecord& r) { r.Names[1].Length = 21; }, true,
          { "admin", "op2" }, "op2", "the name of user 2 is longer than its 20 bytes" },
        { "a password longer than its slot", [](UserInfoRecord& r) { r.Passwords[2].Length = 200; }, true,
          { "admin", "operator01" }, "admin", "the password of user 3 is longer than its 20 bytes" },
        { "an empty name counted", [](UserInfoRecord& r) { r.Count = 4; }, true,
          { "admin", "operator01", "op2" }, "op2", "user 4 has no name" },
        { "more users counted than the table holds", [](UserInfoRecord& r) { r.Count = 51; }, true,
          { "admin", "operator01", "op2" }, "op2", "it counts 51 users, more than its 50 places" },
        { "the last user outside the count", [](UserInfoRecord& r) { r.Selected = 3; }, true,
          { "admin", "operator01", "op2" }, "admin", "it counts 3 users but names user 4 as the one signed in last" },
        { "one user counted, the last user beyond it",
          [](UserInfoRecord& r) {
              r.Count = 1;
              r.Selected = 4;
          },
          true, { "admin" }, "admin", "it counts 1 user but names user 5 as the one signed in last" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        seams.messages.clear();
        for (const QString& f : QDir(folder).entryList(QDir::Files))
            QFile::remove(folder + "/" + f);
        UserInfoRecord r = base();
        c.change(r);
        ASSERT_TRUE(WriteUserFile(path, r));
        const QByteArray bytes = ReadFile(path);
        UserInfoRecord decoded;
        ASSERT_EQ(DecodeUserFile(bytes, decoded), kUserRecordSize) << "a file of full length";
        Start();

        EXPECT_EQ(form->KeptAsidePath(), c.keptAside ? path + ".unreadable" : QString());
        EXPECT_EQ(seams.messages,
                  c.keptAside ? QStringList { "The user file \"" + path + "\" is not as the console writes it (" + c.says
                                              + "); it was kept aside as Info1.bin.unreadable" }
                              : QStringList {});
        EXPECT_EQ(form->SignedIn, c.keptAside ? 0 : 1);
        EXPECT_EQ(Offered(*form), c.offered);
        EXPECT_EQ(form->UserName, c.current);
        if (c.keptAside) {
            EXPECT_EQ(ReadFile(path + ".unreadable"), bytes);
            const TableSeen written = ReadTable(path);
            EXPECT_EQ(written.names, c.offered);
            EXPECT_EQ(written.selected, int(c.offered.indexOf(c.current)));
            EXPECT_EQ(written.autoSignIn, 0);
        } else {
            EXPECT_EQ(ReadFile(path), bytes) << "a whole file is left as it is";
        }
        form.reset();
    }
}

// Random bytes that decode to a whole record, as a damaged disk may leave them: kept aside
// like a cut file, and the built-in account is offered, so the operator can sign in.
TEST_F(KeptAside, GarbageOfFullLengthIsKeptAsideAndTheBuiltInAccountOffered)
{
    static_assert(sizeof(UserInfoRecord) == kUserRecordSize);
    for (const unsigned seed : { 1u, 7u, 42u, 2024u, 65537u }) {
        SCOPED_TRACE(seed);
        seams.messages.clear();
        for (const QString& f : QDir(folder).entryList(QDir::Files))
            QFile::remove(folder + "/" + f);
        std::mt19937 random(seed);
        QByteArray raw(kUserRecordSize, '\0');
        for (char& b : raw)
            b = char(random() & 0xFF);
        UserInfoRecord garbage;
        std::memcpy(&garbage, raw.constData(), sizeof garbage);
        const QByteArray bytes = EncodeUserFile(garbage);
        UserInfoRecord decoded;
        ASSERT_EQ(DecodeUserFile(bytes, decoded), kUserRecordSize) << "a file of full length";
        WriteFile(path, bytes);
        Start();

        EXPECT_EQ(form->KeptAsidePath(), path + ".unreadable");
        // Read to its end: the box says what it holds that the console never writes.
        ASSERT_EQ(seams.messages.size(), 1);
        const QString told = seams.messages.front();
        EXPECT_TRUE(told.startsWith("The user file \"" + path + "\" is not as the console writes it ("))
            << told.toStdString();
        EXPECT_TRUE(told.endsWith("); it was kept aside as Info1.bin.unreadable")) << told.toStdString();
        EXPECT_EQ(form->SignedIn, 0);
        EXPECT_EQ(Offered(*form), QStringList { "admin" });
        SignIn("tqbux");
        EXPECT_EQ(form->SignedIn, 1);
        EXPECT_EQ(ReadFile(path), BuiltInOnly());
        EXPECT_EQ(ReadFile(path + ".unreadable"), bytes);
        form.reset();
    }
}

// A second damaged file goes beside the first one kept, which stays as it was; the next
// start after a sign-in reads the file that sign-in wrote, and tells nothing.
TEST_F(KeptAside, AnEarlierKeptFileStaysAndTheNextStartIsQuiet)
{
    const QByteArray whole = EncodeUserFile(Operators());
    WriteFile(path + ".unreadable", "earlier");
    WriteFile(path, whole.left(1000));
    Start();
    EXPECT_EQ(form->KeptAsidePath(), path + ".unreadable.1");
    EXPECT_EQ(seams.messages,
              QStringList { "The user file \"" + path
                            + "\" could not be read completely; it was kept aside as Info1.bin.unreadable.1" });
    SignIn("tqbux");
    ASSERT_EQ(form->SignedIn, 1);
    EXPECT_EQ(ReadFile(path + ".unreadable"), "earlier");
    EXPECT_EQ(ReadFile(path + ".unreadable.1"), whole.left(1000));

    seams.messages.clear();
    Start();
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    EXPECT_TRUE(form->KeptAsidePath().isEmpty());
    EXPECT_EQ(Offered(*form), QStringList { "admin" });
    EXPECT_EQ(ReadFile(path), BuiltInOnly());
}

// File modes bind this thread while it lives, also when the process runs as root: the
// capabilities that override them belong to a thread, which gives them up for the while.
class ModesBind {
public:
    ModesBind()
    {
        __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
        if (syscall(SYS_capget, &header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = { m_saved[0], m_saved[1] };
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        m_lowered = syscall(SYS_capset, &header, lowered) == 0;
    }
    ~ModesBind()
    {
        __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
        if (m_lowered)
            syscall(SYS_capset, &header, m_saved);
    }
    ModesBind(const ModesBind&) = delete;
    ModesBind& operator=(const ModesBind&) = delete;

private:
    __user_cap_data_struct m_saved[2] {};
    bool m_lowered = false;
};

// A file there that cannot be opened at all holds users as much as a short one.
TEST_F(KeptAside, AFileThatCannotBeOpenedIsKeptAside)
{
    const QByteArray whole = EncodeUserFile(Operators());
    WriteFile(path, whole);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
    {
        ModesBind modes;
        QFile probe(path);
        ASSERT_FALSE(probe.open(QIODevice::ReadOnly)) << "the file must be unreadable here";
        Start();
        EXPECT_EQ(form->KeptAsidePath(), path + ".unreadable");
        EXPECT_EQ(seams.messages,
                  QStringList { "The user file \"" + path
                                + "\" could not be read completely; it was kept aside as Info1.bin.unreadable" });
        EXPECT_EQ(Offered(*form), QStringList { "admin" });
        SignIn("tqbux");
        EXPECT_EQ(form->SignedIn, 1);
    }
    ASSERT_TRUE(QFile::setPermissions(path + ".unreadable", QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(ReadFile(path + ".unreadable"), whole);
    EXPECT_EQ(ReadFile(path), BuiltInOnly());
}

// A damaged file that cannot be renamed (its folder read-only, or every kept name taken)
// is left where it is, and the operator is told it will not be overwritten. The sign-in's
// write is refused with the reason, also once the folder takes files again, until the
// operator moves the file away; Save Elsewhere and Do Not Save leave it as it is.
enum class NoRename { ReadOnlyFolder, EveryNameTaken };

class CannotKeepAside : public KeptAside,
                        public ::testing::WithParamInterface<std::tuple<NoRename, FileKeepChoice>> {};

TEST_P(CannotKeepAside, TheFileIsNeverOverwritten)
{
    const auto [how, choice] = GetParam();
    const QByteArray damaged = EncodeUserFile(Operators()).left(1200);
    const QString elsewhere = root + "/users elsewhere.bin";
    QFile::remove(elsewhere);
    QString why;
    if (how == NoRename::ReadOnlyFolder) {
        QDir::setCurrent(root);
        fault = std::make_unique<FolderFaultGuard>(FolderFault::ReadOnly, folder, "Info1.bin");
        WriteFile(path, damaged);
        fault->Break();
        QFile probe(folder + "/probe");
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            GTEST_SKIP() << "this process writes into a read-only folder";
        }
        ASSERT_TRUE(QDir::setCurrent(folder));
        why = fault->Reason();
    } else {
        WriteFile(path, damaged);
        WriteFile(path + ".unreadable", "older");
        for (int i = 1; i < 100; ++i)
            WriteFile(path + ".unreadable." + QString::number(i), "older");
        why = "too many kept files beside it";
    }
    Start();
    EXPECT_TRUE(form->KeptAsidePath().isEmpty());
    // The reason is the file system's words, as the rename passes them on.
    const QString report = form->StartReport();
    EXPECT_TRUE(report.startsWith("The user file \"" + path + "\" could not be read completely and could not be "
                                  "kept aside ("))
        << report.toStdString();
    EXPECT_TRUE(report.endsWith(why + "); it will not be overwritten")) << report.toStdString();
    EXPECT_EQ(seams.messages, QStringList { report });
    EXPECT_EQ(Offered(*form), QStringList { "admin" });

    // The first box comes with the folder still read-only; the folder is put right before
    // the answer, so that only the file left in place stands in the way.
    const QString refusal = "the file there could not be read at start and could not be kept aside, so it is left "
                            "as it was (move it away to write the users there)";
    choices.answers.push_back([&, choice = choice] {
        if (fault)
            fault->Mend();
        if (choice == kChoiceSaveElsewhere)
            seams.files.push_back(elsewhere);
        return int(choice);
    });
    if (choice == kChoiceTryAgain) {
        // Tried again with the file still there: refused once more; then moved away.
        choices.answers.push_back([&] {
            EXPECT_TRUE(QFile::rename(path, folder + "/moved by the operator.bin"));
            return int(kChoiceTryAgain);
        });
    }
    SignIn("tqbux");
    EXPECT_EQ(form->SignedIn, 1);

    ASSERT_EQ(choices.asked.size(), choice == kChoiceTryAgain ? 2u : 1u);
    for (const ChoiceRequest& asked : choices.asked) {
        EXPECT_TRUE(asked.text.contains("The user file could not be written to\n\"" + path + "\":\n" + refusal + "."))
            << asked.text.toStdString();
    }
    switch (choice) {
    case kChoiceTryAgain:
        EXPECT_EQ(ReadFile(folder + "/moved by the operator.bin"), damaged);
        EXPECT_EQ(ReadFile(path), BuiltInOnly());
        break;
    case kChoiceSaveElsewhere:
        EXPECT_EQ(ReadFile(elsewhere), BuiltInOnly());
        EXPECT_EQ(ReadFile(path), damaged);
        break;
    case kChoiceDrop:
        EXPECT_EQ(ReadFile(path), damaged);
        break;
    }
    if (how == NoRename::EveryNameTaken) {
        for (const QString& f : QDir(folder).entryList({ "Info1.bin.unreadable*" }, QDir::Files)) {
            EXPECT_EQ(ReadFile(folder + "/" + f), "older") << f.toStdString();
        }
    }
}

std::string CannotKeepAsideName(const ::testing::TestParamInfo<std::tuple<NoRename, FileKeepChoice>>& info)
{
    const char* const answers[] = { "TryAgain", "SaveElsewhere", "DoNotSave" };
    return std::string(std::get<0>(info.param) == NoRename::ReadOnlyFolder ? "ReadOnlyFolder" : "EveryNameTaken")
        + "_" + answers[std::get<1>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CannotKeepAside,
    ::testing::Combine(::testing::Values(NoRename::ReadOnlyFolder, NoRename::EveryNameTaken),
                       ::testing::Values(kChoiceTryAgain, kChoiceSaveElsewhere, kChoiceDrop)),
    CannotKeepAsideName);

} // namespace

#include "UsersFixture.h"

#include <QDir>
#include <QFile>
#include <cstring>
#include <string>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
QByteArray Zeros(int n)
{
    return QByteArray(n, '\0');
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

int FileMode(const QString& path)
{
    struct stat st {};
    stat(QFile::encodeName(path).constData(), &st);
    return int(st.st_mode & 07777);
}

UserInfoRecord OneUser(const char* name, const char* password)
{
    UserInfoRecord r;
    std::memset(&r, 0, sizeof r);
    PutSlot(r.Names[0], name);
    PutSlot(r.Passwords[0], password);
    r.Levels[0] = kLevelAdmin;
    r.Count = 1;
    return r;
}

}

// The file written out by hand: names, passwords, levels, auto sign-in, count, selected.
// A record byte 0x0A (here the length of a 10-character name) is stored as 0x0D 0x0A.
TEST(UserFile, WrittenByteForByteInTheTextForm)
{
    struct Case {
        const char* name;
        QByteArray nameSlot;
    } cases[] = {
        { "admin", "admin" + Zeros(15) + "\x05" },
        { "abcdefghij", "abcdefghij" + Zeros(10) + "\r\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UserInfoRecord r = OneUser(c.name, "tqbux");
        const QByteArray expected = c.nameSlot + Zeros(49 * 21)           //
            + "tqbux" + Zeros(15) + "\x05" + Zeros(49 * 21)              //
            + "\x01" + Zeros(49) + QByteArray("\x00\x01\x00", 3);
        ASSERT_TRUE(WriteUserFile(UserFile(), r));
        EXPECT_EQ(ReadFile(UserFile()).toHex(), expected.toHex());

        UserInfoRecord back;
        ASSERT_TRUE(ReadUserFile(UserFile(), back));
        EXPECT_EQ(std::memcmp(&back, &r, sizeof r), 0);
        EXPECT_EQ(SlotText(back.Names[0]), c.name);
    }
}

// Bytes 0x0A, 0x0D and 0x1A anywhere in the record (lengths, counts, the selected user,
// texts) come back unchanged, and the file grows by one byte per 0x0A.
TEST(UserFile, EveryByteValueComesBack)
{
    struct Case {
        const char* what;
        int count, selected;
        const char* name;
        const char* password;
    } cases[] = {
        { "13-character name and password", 1, 0, "thirteen char", "0123456789abc" },
        { "thirteen users, the eleventh selected", 13, 10, "x", "y" },
        { "26 users", 26, 25, "user\r", "\npass\x1a\r\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserInfoRecord r;
        std::memset(&r, 0, sizeof r);
        for (int i = 0; i < c.count; ++i) {
            PutSlot(r.Names[i], c.name + QByteArray::number(i));
            PutSlot(r.Passwords[i], c.password);
            r.Levels[i] = uint8_t(i % 2);
        }
        r.Count = uint8_t(c.count);
        r.Selected = uint8_t(c.selected);
        r.AutoSignIn = 1;
        ASSERT_TRUE(WriteUserFile(UserFile(), r));
        const auto* raw = reinterpret_cast<const char*>(&r);
        const int lineFeeds = int(std::count(raw, raw + sizeof r, '\n'));
        EXPECT_EQ(ReadFile(UserFile()).size(), 2153 + lineFeeds);
        UserInfoRecord back;
        ASSERT_TRUE(ReadUserFile(UserFile(), back));
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&back), sizeof back).toHex(),
                  QByteArray(raw, sizeof r).toHex());
    }
}

TEST(UserFile, OnlyCarriageReturnLineFeedPairsAreTranslatedOnReading)
{
    UserInfoRecord r;
    const QByteArray file = QByteArray("a\rb\r\r\nc\n\x1a", 9);
    EXPECT_EQ(DecodeUserFile(file, r), 8);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&r), 10), QByteArray("a\rb\r\nc\n\x1a\0\0", 10));
}

TEST(UserFile, DamagedFilesStayInsideTheTable)
{
    UserInfoRecord r = OneUser("a", "b");
    r.Names[0].Length = 200;
    r.Count = 200;
    r.Selected = 120;
    WriteFile(UserFile(), QByteArray(reinterpret_cast<const char*>(&r), sizeof r));
    UserInfoRecord back;
    ASSERT_TRUE(ReadUserFile(UserFile(), back));
    EXPECT_EQ(back.Count, 50);
    EXPECT_EQ(back.Selected, 0);
    EXPECT_EQ(SlotText(back.Names[0]).size(), 20);

    // A short file fills the record's start; the rest stays zero.
    WriteFile(UserFile(), QByteArray("bob", 3));
    ASSERT_TRUE(ReadUserFile(UserFile(), back));
    EXPECT_EQ(QByteArray(back.Names[0].Text, 4), QByteArray("bob\0", 4));
    EXPECT_EQ(back.Count, 0);
    EXPECT_FALSE(ReadUserFile(UserFile() + ".missing", back));
}

// A table whose user signed in last lies beyond the users it counts says so, with the count
// as it stands (none, one, several); garbage of full length too.
TEST(UserFile, ALastUserBeyondTheCountIsSaidPlainly)
{
    const struct {
        uint8_t count;
        uint8_t selected;
        const char* says;
    } cases[] = {
        { 0, 1, "it counts no users but names user 2 as the one signed in last" },
        { 1, 1, "it counts 1 user but names user 2 as the one signed in last" },
        { 1, 200, "it counts 1 user but names user 201 as the one signed in last" },
        { 3, 3, "it counts 3 users but names user 4 as the one signed in last" },
        { 3, 2, "" },
        { 0, 0, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.selected));
        UserInfoRecord r = ThreeUsers(0);
        r.Count = c.count;
        r.Selected = c.selected;
        WriteFile(UserFile(), EncodeUserFile(r));
        UserInfoRecord back;
        bool whole = true;
        QString fault;
        ASSERT_TRUE(ReadUserFile(UserFile(), back, &whole, &fault));
        EXPECT_EQ(fault, QString::fromLatin1(c.says));
        EXPECT_EQ(whole, !*c.says);
    }

    // Bytes no console wrote: names that are no names, one user counted, the last one far
    // beyond it. The count is the first thing found wrong.
    UserInfoRecord garbage;
    std::memset(&garbage, 0xC3, sizeof garbage);
    garbage.Count = 1;
    garbage.Selected = 0xC3;
    WriteFile(UserFile(), EncodeUserFile(garbage));
    UserInfoRecord back;
    QString fault;
    ASSERT_TRUE(ReadUserFile(UserFile(), back, nullptr, &fault));
    EXPECT_EQ(fault, "it counts 1 user but names user 196 as the one signed in last");
}

// A file that lost its last byte still gives every user; only the selected user, whose
// byte is missing, falls back to the first.
TEST(UserFile, AFileOneByteShortKeepsAllButItsLastField)
{
    UserInfoRecord r = ThreeUsers(2);
    r.AutoSignIn = 1;
    WriteFile(UserFile(), EncodeUserFile(r).chopped(1));
    UserInfoRecord back;
    EXPECT_EQ(DecodeUserFile(ReadFile(UserFile()), back), 2152);
    ASSERT_TRUE(ReadUserFile(UserFile(), back));
    r.Selected = 0;
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(&back), sizeof back).toHex(),
              QByteArray(reinterpret_cast<const char*>(&r), sizeof r).toHex());
}

TEST(UserFile, WrittenForTheOwnerOnly)
{
    WriteFile(UserFile(), "old");
    QFile::setPermissions(UserFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                     | QFileDevice::ReadOther);
    const UserInfoRecord r = OneUser("bob", "pw");
    ASSERT_TRUE(WriteUserFile(UserFile(), r));
    EXPECT_EQ(FileMode(UserFile()), 0600);
    EXPECT_EQ(ReadFile(UserFile()).left(21), "bob" + Zeros(17) + "\x03");

    QFile::remove(UserFile());
    ASSERT_TRUE(WriteUserFile(UserFile(), r));
    EXPECT_EQ(FileMode(UserFile()), 0600);
}

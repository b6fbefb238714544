// The undo list: its cursor, the snapshot files it owns and the device each entry keeps.
#include "Partial/Mul12In2Out/UndoRedo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>

namespace {

const std::string kIp = "10.0.0.5";
constexpr int kPort = 8000;

// Pushes a snapshot with a file in the list's folder; returns its path.
QString Snapshot(TUndoRedo& list, const std::string& ip = kIp, int port = kPort)
{
    // The file is really written before the push, so a later check that it is gone cannot pass
    // merely because it never existed.
    const QString name = list.NewSnapshotName();
    QFile f(name);
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which does not compile
    // in a function returning QString.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("cfg");
    f.close();
    list.Push({ name, ip, port });
    return name;
}

TEST(UndoRedo, FirstSnapshotIsNothingToUndoTheSecondIs)
{
    TUndoRedo list;
    EXPECT_FALSE(list.CanUndo());
    EXPECT_FALSE(list.CanRedo());
    const QString first = Snapshot(list);
    EXPECT_FALSE(list.CanUndo());
    EXPECT_FALSE(list.CanRedo());
    const QString second = Snapshot(list);
    ASSERT_TRUE(list.CanUndo());
    // The cursor counts the entries up to and including the current state. Here it goes from 2 to
    // 1 and entry 0 comes back; the redo below returns entry 1 and puts it at 2 again.
    const auto undone = list.Undo(kIp, kPort);
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->File, first);
    ASSERT_TRUE(list.CanRedo());
    const auto redone = list.Redo(kIp, kPort);
    ASSERT_TRUE(redone);
    EXPECT_EQ(redone->File, second);
    EXPECT_FALSE(list.CanRedo());
    // A redo with nothing ahead gives an empty result and must leave the cursor where it was.
    EXPECT_FALSE(list.Redo(kIp, kPort));
    EXPECT_EQ(list.Cursor(), 2);
}

TEST(UndoRedo, ChangeAfterUndoDiscardsTheRedoEntriesAndTheirFiles)
{
    TUndoRedo list;
    QString names[4];
    for (QString& n : names)
        n = Snapshot(list);
    EXPECT_EQ(list.Cursor(), 4);
    ASSERT_TRUE(list.Undo(kIp, kPort));
    ASSERT_TRUE(list.Undo(kIp, kPort));
    EXPECT_EQ(list.Cursor(), 2);
    // With the cursor at 2, the push drops entries 2 and 3 and takes index 2 itself, so three
    // entries remain and the cursor is 3.
    const QString fifth = Snapshot(list);
    ASSERT_EQ(list.Entries().size(), 3u);
    EXPECT_EQ(list.Entries()[0].File, names[0]);
    EXPECT_EQ(list.Entries()[1].File, names[1]);
    EXPECT_EQ(list.Entries()[2].File, fifth);
    EXPECT_EQ(list.Cursor(), 3);
    EXPECT_FALSE(QFile::exists(names[2]));
    EXPECT_FALSE(QFile::exists(names[3]));
    // No name is given twice, so the new snapshot never lands on a listed file.
    for (const QString& n : names)
        EXPECT_NE(fifth, n);
}

TEST(UndoRedo, ElevenSnapshotsKeepTheLastTen)
{
    TUndoRedo list;
    std::vector<QString> names;
    // The eleventh push drops the oldest entry, so names[1] moves to the front and the cursor
    // stays at 10 instead of reaching 11.
    for (int i = 0; i < 11; ++i)
        names.push_back(Snapshot(list));
    ASSERT_EQ(list.Entries().size(), 10u);
    EXPECT_EQ(list.Cursor(), 10);
    EXPECT_EQ(list.Entries().front().File, names[1]);
    EXPECT_EQ(list.Entries().back().File, names[10]);
    EXPECT_FALSE(QFile::exists(names[0]));
}

TEST(UndoRedo, StepsGoOnlyToEntriesOfTheDeviceAsked)
{
    TUndoRedo list;
    Snapshot(list, "10.0.0.5", kPort);
    Snapshot(list, "10.0.0.6", kPort);
    Snapshot(list, "10.0.0.6", kPort);
    EXPECT_FALSE(list.Undo("10.0.0.5", kPort));   // the state before is the other device's
    EXPECT_EQ(list.Cursor(), 3);
    const auto undone = list.Undo("10.0.0.6", kPort);
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->Ip, "10.0.0.6");
    EXPECT_FALSE(list.Undo("10.0.0.6", kPort));   // entry 0 belongs to 10.0.0.5
    // Entry 2 is there to redo and its address matches, so only the port can be the reason for
    // refusing.
    EXPECT_FALSE(list.Redo("10.0.0.6", 9));       // same address, another port
    EXPECT_EQ(list.Cursor(), 2);
}

TEST(UndoRedo, SnapshotsLiveInAPrivateFolderThatGoesWithTheList)
{
    // Declared outside the block so the paths outlive the list and can be checked after its
    // destructor has run.
    QString folder, file;
    {
        TUndoRedo list;
        file = Snapshot(list);
        folder = list.Folder();
        ASSERT_FALSE(folder.isEmpty());
        EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(folder).absoluteFilePath());
        EXPECT_NE(QFileInfo(folder).absolutePath(), QString());
        const auto perms = QFileInfo(folder).permissions();
        EXPECT_TRUE(perms & QFileDevice::ReadOwner);
        EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                              | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
        // Both lists are alive at once, so neither can have taken over a folder name the other had
        // already released.
        TUndoRedo other;
        EXPECT_NE(QFileInfo(other.NewSnapshotName()).absolutePath(), QFileInfo(folder).absoluteFilePath());
    }
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QDir(folder).exists());
}

} // namespace

/*
 * The device tree's file format and its life from start to close are checked against bytes put
 * together by helpers of this file, not by the encoder under test. Single loads and saves go
 * through LoadInfoTree and SaveInfoTree. The start and close go through TDevTreeFiles: LoadAtStart
 * picks the source, remembers the path and moves an unreadable file aside, and SaveAtClose later
 * writes to that path. Without a load first, or with an unreadable file still in place, the close
 * writes nothing.
 */
#include "tree/DevTree.h"

#include <QDir>
#include <QFile>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace {
// The length is given so that the closing NUL belongs to the signature: 36 characters and one NUL
// make 37 bytes.
const QByteArray kSignature("BBAF5C7F_F958_4B02_94A9_EE20D568F505\0", 37);

// Lowest byte first, whatever the machine's own order. The cast to unsigned makes the shifts of
// negative numbers well defined: -2 becomes FE FF FF FF.
QByteArray Le32(int32_t v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
    return b;
}

// One node record as the file holds it: type, 256-byte name, 19-byte IP text, port,
// child count.
QByteArray Rec(int type, const QByteArray& name, const QByteArray& ip, int32_t port, int32_t children)
{
    // A record has 1 + 256 + 19 + 4 + 4 = 284 bytes. Both texts are padded with zeros or cut to
    // their exact width, so a text that fills its field has no terminator.
    QByteArray r;
    r += char(type);
    r += name.leftJustified(256, '\0', true);
    r += ip.leftJustified(19, '\0', true);
    r += Le32(port);
    r += Le32(children);
    return r;
}

// The end marker is as long as a record and all zeros, so its type is 0. It ends the list of
// top-level nodes; inside an unfinished child list it is taken for a child, as the oversized count
// below shows.
const QByteArray kEnd(284, '\0');
const QByteArray kHeader = kSignature + Le32(1);

// A failed assertion leaves only this helper. It is recorded as a failure, but the calling test
// goes on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The structure starts as zeros, so the child count is 0 and the bytes behind the texts are
// defined when whole records are compared.
DevNodeInfo Node(int type, const char* name, const char* ip = "", int port = 0)
{
    DevNodeInfo n {};
    n.Type = uint8_t(type);
    SetNodeName(n, QString::fromUtf8(name));
    SetNodeIpText(n, QString::fromUtf8(ip));
    n.Port = port;
    return n;
}

// Item captions and images as "caption/image" lines, indented by depth.
QStringList Shape(QTreeWidgetItem* parent, int depth = 0)
{
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i) {
        // The cast is unchecked, so every item below the parent must be a TDevTreeItem.
        auto* item = static_cast<TDevTreeItem*>(parent->child(i));
        out << QString(depth, ' ') + item->text(0) + "/" + QString::number(item->ImageIndex());
        // Children follow directly after their parent with one more space, so a device on the
        // second level appears as " Mux/48".
        out += Shape(item, depth + 1);
    }
    return out;
}

class TreeFiles : public ::testing::Test {
protected:
    // The folder may be left from an earlier run, so both possible sources are removed. Files kept
    // aside are not, and the tests that create them delete them themselves. Tests with several
    // cases call this again before each one.
    void SetUp() override
    {
        QDir().mkpath(dir);
        QFile::remove(dir + "/InfoTree.bin");
        QFile::remove(dir + "/Info.bin");
    }
    // Each test works in a folder of its own name, so no test finds the files of another.
    QString dir = QDir::currentPath() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    QTreeWidget tree;
    TDevTreeFiles files;
    InfoRecord legacy {};
    InfoRecord registryRecord {};
};
}

TEST_F(TreeFiles, FrequencyPointWithTwoDevicesIsWrittenByteForByte)
{
    TDevTreeItem* fp = AddTopLevelNode(&tree, Node(100, "Beijing"), 0);
    AddChildNode(fp, Node(2, "Mux A", "192.168.1.20", 2007), 48);
    AddChildNode(fp, Node(9, "Enc 4in1", "10.0.0.7", 1000), 48);
    fp->Info.ChildCount = 77;  // stale counts are refreshed by saving

    ASSERT_TRUE(SaveInfoTree(&tree, dir + "/InfoTree.bin"));
    const QByteArray expected = kHeader + Rec(100, "Beijing", "", 0, 2) + Rec(2, "Mux A", "192.168.1.20", 2007, 0)
        + Rec(9, "Enc 4in1", "10.0.0.7", 1000, 0) + kEnd;
    const QByteArray written = ReadFile(dir + "/InfoTree.bin");
    // The signature, a four-byte number and four records: the frequency point, its two devices and
    // the end marker.
    EXPECT_EQ(written.size(), 37 + 4 + 4 * 284);
    EXPECT_EQ(written.toHex(), expected.toHex());
    // The stale 77 is corrected in the tree item as well as in the file.
    EXPECT_EQ(fp->Info.ChildCount, 2);
}

// One record both ways, with every field full: the texts fill their fields to the last
// byte, the numbers are little-endian, and a record cut short is no record.
TEST(TreeRecord, EveryFieldAtItsPlaceAndBack)
{
    DevNodeInfo n {};
    n.Type = 0x70;
    // The texts are filled to the last byte without a terminator. The record code has to carry
    // them as raw bytes, since treating them as strings would lose the last one.
    std::memset(n.Name, 'N', sizeof n.Name);
    std::memset(n.IpText, '9', sizeof n.IpText);
    n.Port = -2;
    n.ChildCount = 0x01020304;
    const auto bytes = EncodeDevNodeInfo(n);
    const QByteArray expected = Rec(0x70, QByteArray(256, 'N'), QByteArray(19, '9'), -2, 0x01020304);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())).toHex(), expected.toHex());

    DevNodeInfo back {};
    ASSERT_TRUE(DecodeDevNodeInfo(bytes, &back));
    EXPECT_EQ(std::memcmp(&back, &n, sizeof n), 0);
    DevNodeInfo kept {};
    // One byte short of a record. Decoding must fail and leave the target as it was.
    EXPECT_FALSE(DecodeDevNodeInfo(std::span(bytes).first(kDevNodeInfoSize - 1), &kept));
    EXPECT_EQ(kept.Type, 0);
}

TEST_F(TreeFiles, NestedDevicesComeBackAtTheirDepth)
{
    // Records stand in depth-first order, and each count tells how many direct children follow.
    // "FP" announces two: "Mux", whose single child "Enc" comes straight after it, and then "Sub
    // FP". With both counts used up, "Top device" is on the top level again.
    WriteFile(dir + "/InfoTree.bin",
              kHeader + Rec(100, "FP", "", 0, 2) + Rec(2, "Mux", "1.2.3.4", 2007, 1) + Rec(1, "Enc", "1.2.3.5", 1000, 0)
                  + Rec(100, "Sub FP", "", 0, 0) + Rec(3, "Top device", "1.2.3.6", 2007, 0) + kEnd);
    EXPECT_EQ(files.LoadAtStart(&tree, dir, false, registryRecord, legacy), TDevTreeFiles::Source::TreeFile);
    EXPECT_EQ(files.StartRead(), TreeFileRead::Complete);
    // Top-level nodes carry image 0 whatever they are; below, devices 48.
    EXPECT_EQ(Shape(tree.invisibleRootItem()),
              QStringList({ "FP/0", " Mux/48", "  Enc/48", " Sub FP/0", "Top device/0" }));
    auto* enc = tree.topLevelItem(0)->child(0)->child(0);
    EXPECT_EQ(NodeIpText(*NodeInfo(enc)), "1.2.3.5");
    EXPECT_EQ(NodeInfo(enc)->Port, 1000);

    // And it writes back the same bytes.
    const QByteArray before = ReadFile(dir + "/InfoTree.bin");
    // The loaded tree is saved unchanged, so any field lost or altered on the way in or out would
    // show as a difference in the bytes.
    ASSERT_TRUE(files.SaveAtClose(&tree));
    EXPECT_EQ(ReadFile(dir + "/InfoTree.bin").toHex(), before.toHex());
    EXPECT_TRUE(files.KeptAsidePath().isEmpty());
    EXPECT_TRUE(files.StartReport().isEmpty());
}

// A file that is not read to its end marker gives the whole records it holds and is kept
// aside at start, with a word for the operator; the tree of the run takes its place at close.
TEST_F(TreeFiles, DamagedFilesGiveOnlyWholeRecordsAndAreKeptAside)
{
    // Each of the 300 records announces one child, which makes a single chain that goes deeper
    // than the loader allows.
    QByteArray deep;
    for (int i = 0; i < 300; ++i)
        deep += Rec(i ? 2 : 100, "L" + QByteArray::number(i), "", 0, 1);
    const QByteArray badSignature = QByteArray(kSignature).replace(0, 1, "C") + Le32(1) + Rec(100, "FP", "", 0, 0) + kEnd;
    // The last two numbers tell what is left of the tree. A list that announces three children but
    // holds one keeps that one, while a child record cut to 200 of its 284 bytes is dropped and
    // leaves its parent without children.
    struct Case {
        const char* what;
        QByteArray bytes;
        TreeFileRead result;
        int topLevel;
        int firstChildren;
    } cases[] = {
        { "ends inside a child list", kHeader + Rec(100, "FP", "", 0, 3) + Rec(2, "A", "", 1, 0), TreeFileRead::Truncated, 1, 1 },
        { "ends inside a record", kHeader + Rec(100, "FP", "", 0, 1) + Rec(2, "A", "", 1, 0).left(200), TreeFileRead::Truncated, 1, 0 },
        { "no end marker", kHeader + Rec(100, "FP", "", 0, 0) + Rec(100, "FP2", "", 0, 0), TreeFileRead::Truncated, 2, 0 },
        { "header only", kHeader, TreeFileRead::Truncated, 0, 0 },
        { "signature only", kSignature, TreeFileRead::Truncated, 0, 0 },
        // A count far beyond the file: the end marker is read as a child, then the file ends.
        { "oversized child count", kHeader + Rec(100, "FP", "", 0, 0x7FFFFFFF) + Rec(2, "A", "", 1, 0) + kEnd, TreeFileRead::Truncated, 1, 2 },
        { "nesting deeper than any tree", kHeader + deep + kEnd, TreeFileRead::TooDeep, 1, 1 },
        { "signature differs by one character", badSignature, TreeFileRead::BadSignature, 0, 0 },
        { "short garbage", QByteArray("\x01\x02\x03"), TreeFileRead::BadSignature, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        QTreeWidget t;
        TDevTreeFiles f;
        WriteFile(dir + "/InfoTree.bin", c.bytes);
        // An "Info.bin" beside it must not be consulted: the tree file decides.
        InfoRecord rec {};
        // This record would give one node named "X". In the cases that expect an empty tree, using
        // it would make the top-level count 1.
        rec.NodeCount = 1;
        rec.NodeTypes[0] = 100;
        rec.Names[0] = 'X';
        WriteFile(dir + "/Info.bin", QByteArray(reinterpret_cast<const char*>(&rec), sizeof rec));

        EXPECT_EQ(f.LoadAtStart(&t, dir, false, registryRecord, legacy), TDevTreeFiles::Source::TreeFile);
        EXPECT_EQ(f.StartRead(), c.result);
        // The count is asserted before item 0 is used, because the item is null in an empty tree.
        ASSERT_EQ(t.topLevelItemCount(), c.topLevel);
        if (c.topLevel) {
            EXPECT_EQ(t.topLevelItem(0)->childCount(), c.firstChildren);
        }

        EXPECT_EQ(f.KeptAsidePath(), dir + "/InfoTree.bin.unreadable");
        EXPECT_EQ(ReadFile(f.KeptAsidePath()), c.bytes);
        // The file was moved and not copied, so its name is free for the save at close.
        EXPECT_FALSE(QFile::exists(dir + "/InfoTree.bin"));
        EXPECT_TRUE(f.StartReport().endsWith("kept aside as InfoTree.bin.unreadable")) << f.StartReport().toStdString();
        ASSERT_TRUE(f.SaveAtClose(&t));
        // The save must not touch the file kept aside, which still holds the original bytes.
        EXPECT_EQ(ReadFile(f.KeptAsidePath()), c.bytes);
        DevTreeNodes expected = TreeNodes(&t);
        EXPECT_EQ(ReadFile(dir + "/InfoTree.bin"), EncodeInfoTree(expected));
        // SetUp does not remove this file. If it stayed, its name would be taken in the next case,
        // which expects the plain name again.
        QFile::remove(f.KeptAsidePath());
    }
}

TEST_F(TreeFiles, ANegativeChildCountAnnouncesNoChildren)
{
    // With -3 children announced, "B" is read as the next top-level node and not as a child of
    // "A".
    WriteFile(dir + "/InfoTree.bin", kHeader + Rec(100, "A", "", 0, -3) + Rec(100, "B", "", 0, 0) + kEnd);
    EXPECT_EQ(LoadInfoTree(&tree, dir + "/InfoTree.bin"), TreeFileRead::Complete);
    EXPECT_EQ(Shape(tree.invisibleRootItem()), QStringList({ "A/0", "B/0" }));
}

TEST_F(TreeFiles, NestingIsCutAtTheDepthLimit)
{
    QByteArray deep;
    for (int i = 0; i < 300; ++i)
        deep += Rec(2, "L", "", 0, 1);
    // There is no end marker, yet the result is TooDeep and not Truncated: the limit is reached
    // before the data ends.
    WriteFile(dir + "/InfoTree.bin", kHeader + deep);
    EXPECT_EQ(LoadInfoTree(&tree, dir + "/InfoTree.bin"), TreeFileRead::TooDeep);
    int depth = 0;
    // The chain has one child per level, so following the first child counts the levels. The nodes
    // down to the limit stay in the tree.
    for (QTreeWidgetItem* it = tree.topLevelItem(0); it; it = it->child(0))
        ++depth;
    EXPECT_EQ(depth, kMaxTreeDepth);
}

TEST_F(TreeFiles, TextsWithoutTerminatorEndInsideTheirFields)
{
    // Full fields without a NUL must not run on into the next field. The last byte counts as the
    // terminator's place, so 256 characters are shown as 255 and 19 as 18.
    WriteFile(dir + "/InfoTree.bin", kHeader + Rec(100, QByteArray(256, 'N'), QByteArray(19, '9'), 0, 1)
                                         + Rec(2, "D", QByteArray(19, '9'), 7, 0) + kEnd);
    ASSERT_EQ(LoadInfoTree(&tree, dir + "/InfoTree.bin"), TreeFileRead::Complete);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QString(255, 'N'));
    EXPECT_EQ(NodeIpText(*NodeInfo(tree.topLevelItem(0)->child(0))), QString(18, '9'));
}

TEST_F(TreeFiles, AMissingOrForeignFileLeavesTheTreeAsItWas)
{
    AddTopLevelNode(&tree, Node(100, "Kept"), 0);
    EXPECT_EQ(LoadInfoTree(&tree, dir + "/none.bin"), TreeFileRead::NotOpened);
    // The file is long enough for the signature and several records, so it is refused for its
    // content and not for its length.
    WriteFile(dir + "/foreign.bin", QByteArray(2000, 'x'));
    EXPECT_EQ(LoadInfoTree(&tree, dir + "/foreign.bin"), TreeFileRead::BadSignature);
    EXPECT_EQ(Shape(tree.invisibleRootItem()), QStringList({ "Kept/0" }));
}

TEST_F(TreeFiles, AFailedWriteLeavesTheOldFile)
{
    const QByteArray old = kHeader + Rec(100, "Old", "", 0, 0) + kEnd;
    WriteFile(dir + "/InfoTree.bin", old);
    // Twenty nodes and the end marker make 41 + 21 * 284 = 6005 bytes, well beyond the limit of
    // 1000 set below.
    for (int i = 0; i < 20; ++i)
        AddTopLevelNode(&tree, Node(100, "FP"), 0);

    // Let the file system refuse anything beyond 1000 bytes for this one write.
    struct rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The process may raise it again up to the unchanged hard
    // limit, which makes the restore below possible.
    small.rlim_cur = 1000;
    // A write beyond the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error that SaveInfoTree can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString reason;
    const bool ok = SaveInfoTree(&tree, dir + "/InfoTree.bin", &reason);
    // The limit and the handler are restored before anything is checked, because the limit holds
    // for every file the process writes. The handler goes back last, when the limit no longer
    // applies.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_FALSE(reason.isEmpty()) << "a reason for the operator";
    EXPECT_EQ(ReadFile(dir + "/InfoTree.bin"), old);
    EXPECT_FALSE(SaveInfoTree(&tree, dir + "/no/such/folder/InfoTree.bin", &reason));
    EXPECT_EQ(reason, "No such file or directory");
}

// The tree goes back into "InfoTree.bin" of the folder it was read from, also when it was
// built from the older record there or started empty.
TEST_F(TreeFiles, TheTreeIsWrittenBackWhereItWasRead)
{
    const struct {
        const char* what;
        QByteArray treeFile;  // empty: none
        QByteArray infoBin;   // empty: none
        QStringList shape;
    } cases[] = {
        { "tree file", kHeader + Rec(100, "Here", "", 0, 0) + kEnd, {}, { "Here/0" } },
        { "older record", {}, [] {
             InfoRecord r {};
             r.NodeCount = 1;
             r.NodeTypes[0] = 100;
             // The byte 01 ends the name in the older record, so the node is shown as "Old".
             std::memcpy(r.Names, "Old\x01", 4);
             return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
         }(), { "Old/0" } },
        { "nothing", {}, {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (!c.treeFile.isEmpty())
            WriteFile(dir + "/InfoTree.bin", c.treeFile);
        if (!c.infoBin.isEmpty())
            WriteFile(dir + "/Info.bin", c.infoBin);
        QTreeWidget t;
        TDevTreeFiles f;
        f.LoadAtStart(&t, dir, false, registryRecord, legacy);
        EXPECT_EQ(Shape(t.invisibleRootItem()), c.shape);
        // The path is set even when the folder held neither file, so a tree built from nothing
        // still has a place to be saved.
        EXPECT_EQ(f.TreePath(), QDir(dir).absoluteFilePath("InfoTree.bin"));
        AddTopLevelNode(&t, Node(100, "Added"), 0);
        ASSERT_TRUE(f.SaveAtClose(&t));
        DevTreeNodes expected = TreeNodes(&t);
        EXPECT_EQ(ReadFile(dir + "/InfoTree.bin"), EncodeInfoTree(expected));
        // The nodes are listed in file order, so the one added last on the top level is at the
        // back.
        EXPECT_EQ(expected.back().Info.Name, QByteArray("Added"));
    }
}

// Whatever kept the tree from being read (the start stopped before it), the close writes
// nothing over the operator's file.
TEST_F(TreeFiles, ATreeNeverReadIsNeverWritten)
{
    const QByteArray operators = kHeader + Rec(100, "Operator's", "", 0, 0) + kEnd;
    WriteFile(dir + "/InfoTree.bin", operators);
    const QString cwd = QDir::currentPath();
    // The working folder is moved to the operator's file. A save that fell back to a relative name
    // would then overwrite that file, and the last comparison would show it.
    ASSERT_TRUE(QDir::setCurrent(dir));
    QString reason;
    EXPECT_FALSE(files.HasTreeToWrite());
    EXPECT_FALSE(files.SaveAtClose(&tree, &reason));
    // The folder is put back before the checks, since every fixture builds its own path from the
    // current one.
    QDir::setCurrent(cwd);
    EXPECT_TRUE(reason.isEmpty()) << "nothing failed: there is nothing to write";
    EXPECT_TRUE(files.TreePath().isEmpty());
    EXPECT_EQ(ReadFile(dir + "/InfoTree.bin"), operators);
}

// An unreadable file that cannot be moved aside (every kept name taken) stays where it is
// and is not overwritten; the operator is told so.
TEST_F(TreeFiles, AnUnreadableFileThatCannotBeKeptAsideIsLeftAlone)
{
    // The frequency point announces two children and the file ends there, so it is read as
    // truncated.
    const QByteArray damaged = kHeader + Rec(100, "FP", "", 0, 2);
    WriteFile(dir + "/InfoTree.bin", damaged);
    WriteFile(dir + "/InfoTree.bin.unreadable", "older");
    // The plain name and the suffixes 1 to 99 make a hundred names, which is all the loader tries.
    for (int i = 1; i < 100; ++i)
        WriteFile(dir + "/InfoTree.bin.unreadable." + QString::number(i), "older");
    files.LoadAtStart(&tree, dir, false, registryRecord, legacy);
    EXPECT_EQ(files.StartRead(), TreeFileRead::Truncated);
    EXPECT_TRUE(files.KeptAsidePath().isEmpty());
    EXPECT_TRUE(files.StartReport().contains("could not be kept aside")) << files.StartReport().toStdString();
    QString reason;
    // The close refuses here too, but with a reason, unlike a tree that was never read.
    EXPECT_FALSE(files.SaveAtClose(&tree, &reason));
    EXPECT_TRUE(reason.contains("could not be read at start")) << reason.toStdString();
    EXPECT_EQ(ReadFile(dir + "/InfoTree.bin"), damaged);
    EXPECT_EQ(ReadFile(dir + "/InfoTree.bin.unreadable"), "older");
    // SetUp leaves these names alone, so the hundred files are removed here.
    for (const QString& f : QDir(dir).entryList({ "InfoTree.bin.unreadable*" }))
        QFile::remove(dir + "/" + f);
}

// Names are bytes: one that is not UTF-8 (an older installation's 8-bit text) is shown
// through Latin-1 and written back unchanged.
TEST_F(TreeFiles, NamesThatAreNotUtf8AreShownThroughLatin1AndKept)
{
    // The second name begins with a valid UTF-8 pair but ends in a lone E9, so the whole name is
    // shown through Latin-1, as four characters. The third is valid UTF-8 and shows as one
    // character.
    const QByteArray bytes = kHeader + Rec(100, "Caf\xE9", "", 0, 1) + Rec(2, "\xC3\xA9t\xE9", "1.2.3.4", 2007, 0)
        + Rec(100, "\xE4\xB8\xAD", "", 0, 0) + kEnd;
    WriteFile(dir + "/InfoTree.bin", bytes);
    files.LoadAtStart(&tree, dir, false, registryRecord, legacy);
    EXPECT_EQ(Shape(tree.invisibleRootItem()),
              (QStringList { QString::fromUtf8("Caf\u00E9/0"), QString::fromUtf8(" \u00C3\u00A9t\u00E9/48"),
                             QString::fromUtf8("\u4E2D/0") }));
    ASSERT_TRUE(files.SaveAtClose(&tree));
    EXPECT_EQ(ReadFile(dir + "/InfoTree.bin").toHex(), bytes.toHex());
}

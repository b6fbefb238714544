// The tree written back at close into a folder that does not take it: read-only, full or
// gone. The operator is told which file and why, and chooses: try again once the cause is
// put right, save the same bytes elsewhere, or close without saving; each failure and the
// outcome are lines of the log. Nothing is lost that the operator did not choose to drop.
#include "MainWindowFixture.h"

#include "app/files/ChoiceSeam.h"
#include "app/files/FolderFaults.h"
#include "log/TLogFile.h"
#include "log/UnwrittenFile.h"

#include <functional>
#include <memory>

namespace mwtest {
namespace {

const QStringList kChoices { "Try Again", "Save Elsewhere...", "Close Without Saving" };

QString LogText()
{
    return QString::fromUtf8(ReadFile(TLogFile::DefaultPath()));
}

const QByteArray kOldTree = TreeFile(TreeRecord(100, "Old hall", "", 0, 0));

class TreeAtClose : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        root = QDir::currentPath();
        folder = root + "/hall";
        elsewhere = root + "/elsewhere/tree copy.bin";
        QDir(folder).removeRecursively();
        QDir().mkpath(root + "/elsewhere");
        QFile::remove(elsewhere);
    }
    void TearDown() override
    {
        MainWindow::TearDown();
        QDir::setCurrent(root);
        fault.reset();
    }
    // The console started in `folder` (its tree file `old`, none when empty), with a
    // frequency point and two devices added by the operator; the bytes the close writes.
    QByteArray StartWithEditedTree(const QByteArray& old)
    {
        if (!old.isEmpty())
            WriteFile(folder + "/InfoTree.bin", old);
        EXPECT_TRUE(QDir::setCurrent(folder));
        Start();
        form->show();
        TDevTreeItem* fp = AddFreqPointNode("Hall 3");
        AddDevice(fp, kTypeA, "10.0.0.5", 2007, "Encoder");
        AddDevice(fp, kTypeB, "10.0.0.6", 2007, "Multiplexer");
        DevTreeNodes nodes = TreeNodes(form->TreeView1);
        return EncodeInfoTree(nodes);
    }
    QString TreePath() const { return folder + "/InfoTree.bin"; }

    QString root, folder, elsewhere;
    std::unique_ptr<FolderFaultGuard> fault;
    ChoiceSeam choices;
};

class TreeAtCloseInto : public TreeAtClose,
                        public ::testing::WithParamInterface<std::tuple<FolderFault, FileKeepChoice>> {};

TEST_P(TreeAtCloseInto, TheOperatorIsToldAndLosesNothingUnchosen)
{
    const auto [kind, choice] = GetParam();
    fault = std::make_unique<FolderFaultGuard>(kind, root + "/hall", "InfoTree.bin");
    const QByteArray tree = StartWithEditedTree(kOldTree);
    ASSERT_EQ(tree.size(), 41 + 5 * 284) << "the old hall, the new one and its two devices";
    fault->Break();
    const QByteArray before = ReadFile(TreePath());
    const qsizetype logBefore = LogText().size();

    choices.answers.push_back([&, choice = choice] {
        if (choice == kChoiceTryAgain)
            fault->Mend();
        if (choice == kChoiceSaveElsewhere)
            seams.files.push_back(elsewhere);
        return int(choice);
    });
    form->close();

    EXPECT_FALSE(form->isVisible()) << "the close went on";
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    ASSERT_EQ(choices.asked.size(), 1u) << "one question, answered once";
    const ChoiceRequest& box = choices.asked[0];
    EXPECT_EQ(box.choices, kChoices);
    EXPECT_EQ(box.icon, MsgIcon::Error);
    EXPECT_TRUE(box.text.contains("The device tree could not be written to\n\"" + TreePath() + "\"")) << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(fault->Reason())) << box.text.toStdString();

    const QString log = LogText().mid(logBefore);
    const QString failure = "The device tree could not be written to \"" + TreePath() + "\": " + fault->Reason();
    EXPECT_TRUE(log.contains(failure)) << log.toStdString();

    switch (choice) {
    case kChoiceTryAgain:
        EXPECT_EQ(ReadFile(TreePath()), tree);
        EXPECT_TRUE(log.contains("The device tree was written to \"" + TreePath() + "\" on a new try")) << log.toStdString();
        EXPECT_TRUE(seams.fileRequests.empty());
        break;
    case kChoiceSaveElsewhere:
        ASSERT_EQ(seams.fileRequests.size(), 1u);
        EXPECT_TRUE(seams.fileRequests[0].save);
        EXPECT_EQ(ReadFile(elsewhere), tree) << "the same bytes, elsewhere";
        EXPECT_EQ(ReadFile(TreePath()), before) << "the tree's own file as it was";
        EXPECT_TRUE(log.contains("The device tree was saved as \"" + elsewhere + "\" instead of \"" + TreePath() + "\""))
            << log.toStdString();
        break;
    case kChoiceDrop:
        EXPECT_EQ(ReadFile(TreePath()), before) << "dropped: the old file as it was";
        EXPECT_FALSE(QFile::exists(elsewhere));
        EXPECT_TRUE(log.contains("The device tree was not saved (the operator chose \"Close Without Saving\")"))
            << log.toStdString();
        break;
    }
    if (kind != FolderFault::Vanished) {
        EXPECT_EQ(before, kOldTree);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, TreeAtCloseInto, EveryFaultAndChoice(),
                         [](const ::testing::TestParamInfo<std::tuple<FolderFault, FileKeepChoice>>& info) {
                             return FaultAndChoiceName(info.param, "Drop");
                         });

// The box says what closing without the tree costs: nothing when the window holds the tree
// the next start shows again (the file still in place, or the start's empty tree where
// there was none), every change made since the start otherwise.
TEST_F(TreeAtClose, TheBoxSaysWhetherClosingWithoutTheTreeLosesAnything)
{
    const QString nothingLost = "Close Without Saving: the console closes; nothing was changed in the tree since the "
                                "start, so nothing is lost.";
    const QString changesLost = "Close Without Saving: the console closes and every change made to the tree since the "
                                "start is lost.";
    const struct {
        const char* what;
        QByteArray old;  // the tree file at start (empty: none)
        bool edited;     // a frequency point and two devices added
        QString says;
    } cases[] = {
        { "a tree file, unchanged", kOldTree, false, nothingLost },
        { "a tree file, devices added", kOldTree, true, changesLost },
        { "no tree file, unchanged", {}, false, nothingLost },
        { "no tree file, devices added", {}, true, changesLost },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir::setCurrent(root);
        fault = std::make_unique<FolderFaultGuard>(FolderFault::ReadOnly, folder, "InfoTree.bin");
        if (c.edited) {
            StartWithEditedTree(c.old);
        } else {
            if (!c.old.isEmpty())
                WriteFile(TreePath(), c.old);
            ASSERT_TRUE(QDir::setCurrent(folder));
            Start();
            form->show();
        }
        fault->Break();
        choices.asked.clear();
        choices.answers.push_back([] { return int(kChoiceDrop); });
        form->close();

        ASSERT_EQ(choices.asked.size(), 1u);
        EXPECT_TRUE(choices.asked[0].text.endsWith(c.says)) << choices.asked[0].text.toStdString();
        EXPECT_EQ(ReadFile(TreePath()), c.old) << "dropped: the file as it was";
        Close();
        fault.reset();
    }
}

// The box comes back for as long as nothing was written and nothing dropped: a place
// chosen elsewhere that fails too is named with its own reason, a dialog cancelled asks
// again, and the first try once the cause is gone ends it.
TEST_F(TreeAtClose, TheBoxComesBackUntilTheTreeIsWrittenOrDropped)
{
    fault = std::make_unique<FolderFaultGuard>(FolderFault::Vanished, root + "/hall", "InfoTree.bin");
    const QByteArray tree = StartWithEditedTree(kOldTree);
    fault->Break();
    const QString nowhere = root + "/no such folder/tree.bin";
    choices.answers = {
        [] { return int(kChoiceTryAgain); },       // the cause is still there
        [] { return int(kChoiceSaveElsewhere); },  // the dialog is cancelled
        [&] {
            seams.files.push_back(nowhere);
            return int(kChoiceSaveElsewhere);
        },
        [&] {
            fault->Mend();
            seams.files.push_back(TreePath());  // the operator picks the tree's own place
            return int(kChoiceSaveElsewhere);
        },
    };
    form->close();

    ASSERT_EQ(choices.asked.size(), 4u);
    for (int i : { 0, 1, 2 })
        EXPECT_TRUE(choices.asked[size_t(i)].text.contains("\"" + TreePath() + "\"")) << i;
    EXPECT_TRUE(choices.asked[3].text.contains("\"" + nowhere + "\":\nNo such file or directory"))
        << choices.asked[3].text.toStdString();
    EXPECT_EQ(seams.fileRequests.size(), 3u);
    EXPECT_EQ(ReadFile(TreePath()), tree);
    EXPECT_FALSE(QFile::exists(nowhere));
}

// A tree file that could not be read at start, and could not be kept aside, is never
// overwritten: the close says so and offers the same choices; once the operator has moved
// the file away, Try Again writes the tree in its place.
TEST_F(TreeAtClose, AnUnreadableFileLeftInPlaceIsNamedAndKept)
{
    QDir().mkpath(folder);
    const QByteArray damaged = TreeFile(TreeRecord(100, "FP", "", 0, 3)).left(41 + 284);
    WriteFile(TreePath(), damaged);
    for (int i = 0; i < 100; ++i)
        WriteFile(TreePath() + ".unreadable" + (i ? "." + QString::number(i) : QString()), "taken");
    const QByteArray tree = StartWithEditedTree(QByteArray());
    ASSERT_EQ(seams.messages.size(), 1);
    EXPECT_TRUE(seams.messages[0].contains("could not be kept aside")) << seams.messages[0].toStdString();
    const QString movedAway = root + "/damaged tree.bin";
    choices.answers = {
        [] { return int(kChoiceTryAgain); },  // still in place: refused again, not written
        [&] {
            EXPECT_TRUE(QFile::rename(TreePath(), movedAway));
            return int(kChoiceTryAgain);
        },
    };
    form->close();

    ASSERT_EQ(choices.asked.size(), 2u);
    EXPECT_TRUE(choices.asked[0].text.contains("could not be read at start")) << choices.asked[0].text.toStdString();
    EXPECT_EQ(ReadFile(movedAway), damaged);
    EXPECT_EQ(ReadFile(TreePath()), tree);
    for (const QString& f : QDir(folder).entryList({ "InfoTree.bin.unreadable*" }))
        EXPECT_EQ(ReadFile(folder + "/" + f), "taken");
}

} // namespace
} // namespace mwtest

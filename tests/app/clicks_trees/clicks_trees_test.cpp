// Modify Program and Cancel Program act on the program of the output tree the operator last
// clicked or tabbed into on the page, pressed as the operator presses them on the shown
// main window: a real mouse click on the button (which takes the keyboard focus), or Tab
// from the tree to the button and Space. A click on the input tree or on another control of
// the page since chooses no program: Modify then asks for one and Cancel does nothing, and
// nothing is sent. Each kind that shows output program trees, from a fake device read
// through the page's own refresh.
#include "app/mainwindow/MainWindowFixture.h"
#include "app/clicks_trees/TreeDevices.h"

#include "support/DeviceMarker.h"
#include "support/OperatorClick.h"
#include "support/PostInput.h"
#include "z/ctrls/ProgramTree.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace mwtest;
using treedevices::TreeDevice;

struct TreeKind {
    const char* name;
    int treeType;
    std::function<std::unique_ptr<TreeDevice>()> device;
    const char* refresh;      // the button that reads the output tree Charlie is shown in
    const char* outputTree;   // that tree
    const char* edit;         // another control of the sheet
    // Cancel Program takes the program the operator chose; on 0x69 it takes the output
    // tree's selected program whatever has the focus.
    bool cancelTakesTheChoice;
};

std::string KindName(const ::testing::TestParamInfo<TreeKind>& info) { return info.param.name; }
void PrintTo(const TreeKind& kind, std::ostream* os) { *os << kind.name; }

const TreeKind kKinds[] = {
    { "type69", 0x69, [] { return std::make_unique<treedevices::D69TreeDevice>(); }, "btnRefreshOut", "tvOut1Program",
      "edtTransMux_Timeout", false },
    { "type79", 0x79, [] { return std::make_unique<treedevices::Mul12TreeDevice>(kMul12Kind79); }, "btnRefreshChb",
      "tvOut2Program", "edtMuxTimeout", true },
    { "type60", 0x60, [] { return std::make_unique<treedevices::Mul12TreeDevice>(kMul12Kind60); }, "btnRefreshChb",
      "tvOut2Program", "edtMuxTimeout", true },
    { "tree11", 11, [] { return std::make_unique<treedevices::Mux47Device>(); }, "btnRefreshChb", "tvOut2Program",
      "edtMuxTimeout", true },
    { "tree15", 15, [] { return std::make_unique<treedevices::Mux47Device>(); }, "btnRefreshChb", "tvOut2Program",
      "edtMuxTimeout", true },
};

// What the operator does between clicking Charlie and pressing the command.
enum class Between { Nothing, InputTree, Edit };
enum class Press { Mouse, Keyboard };

struct Step {
    const char* what;
    Between between;
    Press press;
};

const Step kSteps[] = {
    { "Charlie clicked, then the button", Between::Nothing, Press::Mouse },
    { "Charlie clicked, then Tab to the button and Space", Between::Nothing, Press::Keyboard },
    { "Charlie clicked, then the input tree, then the button", Between::InputTree, Press::Mouse },
    { "Charlie clicked, then an edit of the page, then the button", Between::Edit, Press::Mouse },
};

class ClicksOnTrees : public EveryPageWindow, public ::testing::WithParamInterface<TreeKind> {
protected:
    static void SetUpTestSuite() { EveryPageWindow::SetUpTestSuite(); }

    void SetUp() override
    {
        EveryPageWindow::SetUp();
        Start();
        form->resize(1600, 1000);
        form->show();
    }

    // The busy bar of the read below may show on a loaded machine: its guard is no part of
    // these cases.
    NoClickGuard m_noGuard;

    template <class W>
    W* Find(const char* name) const
    {
        W* w = CurrentSheet() ? CurrentSheet()->findChild<W*>(QLatin1String(name)) : nullptr;
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // A device of the kind in the tree, selected by the operator's click, and its output
    // tree read with the page's refresh: Charlie's node in that tree.
    QTreeWidgetItem* ReadDevice(TreeDevice& device)
    {
        seams.messages.clear();
        TDevTreeItem* node = AddDevice(nullptr, kind.treeType, device.Fake().Ip(), device.Fake().Port());
        OperatorClickItem(form->TreeView1, node);
        QPushButton* refresh = Find<QPushButton>(kind.refresh);
        QTreeWidget* tree = Find<QTreeWidget>(kind.outputTree);
        if (!refresh || !tree)
            return nullptr;
        OperatorClick(refresh);
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        QTreeWidgetItem* channel = FindChNode(tree, device.OutputChannel());
        for (int i = 0; channel && i < channel->childCount(); ++i)
            if (channel->child(i)->text(0).contains("Charlie"))
                return channel->child(i);
        ADD_FAILURE() << "Charlie is not shown in " << kind.outputTree;
        return nullptr;
    }

    // The keyboard focus moved with Tab, as the operator moves it, until it is on `target`.
    void TabTo(QWidget* target)
    {
        for (int i = 0; i < 20 && QApplication::focusWidget() != target; ++i)
            QTest::keyClick(form->windowHandle(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), target) << "Tab never reached " << target->objectName().toStdString();
    }

    // What reached the device before now, without what the page asks on its own schedule.
    std::vector<devsim::Bytes> Sent(TreeDevice& device)
    {
        std::vector<devsim::Bytes> sent;
        for (devsim::Bytes& b : devicemarker::SentBeforeMarker(device.Fake(), {}, WaitWithWindow()))
            if (!device.Background(b))
                sent.push_back(std::move(b));
        return sent;
    }
    static devsim::WaitFor WaitWithWindow()
    {
        return [](const std::function<bool()>& arrived) { return RunUntil(arrived); };
    }

    // Runs each step with the command: on a device of its own, read afresh.
    void RunSteps(const char* command, bool actsAfterAnotherControl, bool modifies)
    {
        for (const Step& step : kSteps) {
            SCOPED_TRACE(step.what);
            std::unique_ptr<TreeDevice> device = kind.device();
            QTreeWidgetItem* charlie = ReadDevice(*device);
            ASSERT_NE(charlie, nullptr);
            QWidget* page = CurrentSheet();
            QTreeWidget* tree = Find<QTreeWidget>(kind.outputTree);
            QTreeWidget* input = Find<QTreeWidget>("tvInputProgram");
            QLineEdit* edit = Find<QLineEdit>(kind.edit);
            QPushButton* button = Find<QPushButton>(command);
            ASSERT_TRUE(tree && input && edit && button);

            OperatorClickItem(tree, charlie);
            ASSERT_EQ(tree->currentItem(), charlie);
            if (step.between == Between::InputTree)
                OperatorClickItem(input, input->topLevelItem(0));
            else if (step.between == Between::Edit)
                OperatorClick(edit);
            const bool acts = step.between == Between::Nothing || actsAfterAnotherControl;
            const std::vector<devsim::Bytes> expected =
                !acts ? std::vector<devsim::Bytes> {} : modifies ? device->ModifySent(page) : device->CancelSent();
            devicemarker::Forget(device->Fake());
            seams.messages.clear();
            seams.modalCount = 0;
            seams.modal = [](QDialog*) { return int(QDialog::Accepted); };

            if (step.press == Press::Keyboard) {
                TabTo(button);
                QTest::keyClick(form->windowHandle(), Qt::Key_Space);
            } else {
                OperatorClick(button);
            }

            EXPECT_EQ(Sent(*device), expected);
            if (modifies) {
                EXPECT_EQ(seams.modalCount, acts ? 1 : 0);
                EXPECT_EQ(seams.messages, acts ? QStringList {} : QStringList { "Please Select Program Number" });
            } else {
                EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
                EXPECT_EQ(device->CharlieRouted(), !acts);
            }
        }
    }

    const TreeKind& kind = GetParam();
};

TEST_P(ClicksOnTrees, ModifyProgramEditsTheProgramChosenInTheOutputTree)
{
    RunSteps("btnModifPrg", false, true);
}

TEST_P(ClicksOnTrees, CancelProgramTakesOffTheProgramChosenInTheOutputTree)
{
    RunSteps("btnUnSelect", !kind.cancelTakesTheChoice, false);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ClicksOnTrees, ::testing::ValuesIn(kKinds), KindName);

} // namespace

// A command that acts on "the list that has the focus" acts on the list the operator last
// clicked or tabbed into on the page, pressed with a real click: its own button taking the
// focus, or handing it to the page area when it takes none, changes nothing; a click on
// another control of the page chooses no list.
#include "z/ctrls/FocusedChoice.h"

#include "support/OperatorClick.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A window whose page area (a scroll area that takes the focus, as the main window's does)
// holds a page: two lists, an edit, a button that takes the focus and one that takes none,
// each of which records which list the choice named when it was clicked. Beside the page,
// outside it, another tree (the device tree's place).
struct Window {
    Window()
    {
        auto* layout = new QVBoxLayout(&window);
        outside = new QTreeWidget(&window);
        outside->setObjectName("outside");
        outside->addTopLevelItem(new QTreeWidgetItem(QStringList("device")));
        area = new QScrollArea(&window);
        area->setObjectName("area");
        area->setFocusPolicy(Qt::StrongFocus);
        area->setWidgetResizable(true);
        layout->addWidget(outside);
        layout->addWidget(area);
        page = new QWidget;
        page->setObjectName("page");
        auto* inner = new QVBoxLayout(page);
        for (QTreeWidget** list : { &first, &second }) {
            *list = new QTreeWidget(page);
            (*list)->addTopLevelItem(new QTreeWidgetItem(QStringList("row")));
            inner->addWidget(*list);
        }
        first->setObjectName("first");
        second->setObjectName("second");
        edit = new QLineEdit(page);
        edit->setObjectName("edit");
        takesFocus = new QPushButton("Takes", page);
        takesFocus->setObjectName("takesFocus");
        takesNone = new QPushButton("None", page);
        takesNone->setObjectName("takesNone");
        takesNone->setFocusPolicy(Qt::NoFocus);
        for (QWidget* w : { static_cast<QWidget*>(edit), static_cast<QWidget*>(takesFocus),
                            static_cast<QWidget*>(takesNone) })
            inner->addWidget(w);
        area->setWidget(page);
        choice = new TFocusedChoice(page, { first, second });
        choice->AddCommands({ takesFocus, takesNone });
        for (QPushButton* b : { takesFocus, takesNone })
            QObject::connect(b, &QPushButton::clicked, b, [this] { seen = choice->Current(); ++presses; });
        window.resize(400, 700);
        window.show();
    }

    QWidget window;
    QTreeWidget* outside = nullptr;
    QScrollArea* area = nullptr;
    QWidget* page = nullptr;
    QTreeWidget* first = nullptr;
    QTreeWidget* second = nullptr;
    QLineEdit* edit = nullptr;
    QPushButton* takesFocus = nullptr;
    QPushButton* takesNone = nullptr;
    TFocusedChoice* choice = nullptr;
    QWidget* seen = nullptr;
    int presses = 0;
};

struct Case {
    const char* name;
    // What the operator clicks before the command, in order.
    std::vector<const char*> before;
    const char* command;
    const char* chosen; // the list the command must act on, or null for none
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FocusedChoiceTest : public ::testing::TestWithParam<Case> {};

QWidget* Find(Window& w, const char* name)
{
    return w.window.findChild<QWidget*>(QLatin1String(name));
}

void ClickOn(Window& w, const char* name)
{
    QWidget* target = Find(w, name);
    ASSERT_NE(target, nullptr) << name;
    if (auto* tree = qobject_cast<QTreeWidget*>(target))
        OperatorClickItem(tree, tree->topLevelItem(0));
    else
        OperatorClick(target);
}

TEST_P(FocusedChoiceTest, TheCommandActsOnTheListTheOperatorLastWentInto)
{
    const Case& c = GetParam();
    Window w;
    for (const char* name : c.before)
        ClickOn(w, name);
    w.presses = 0;
    ClickOn(w, c.command);
    ASSERT_EQ(w.presses, 1) << "the command's button was not pressed";
    QWidget* expected = c.chosen ? Find(w, c.chosen) : nullptr;
    EXPECT_EQ(w.seen, expected) << "acted on " << (w.seen ? w.seen->objectName().toStdString() : "none");
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, FocusedChoiceTest,
    ::testing::Values(
        Case { "FirstThenButtonThatTakesFocus", { "first" }, "takesFocus", "first" },
        Case { "SecondThenButtonThatTakesNone", { "second" }, "takesNone", "second" },
        Case { "FirstThenSecond", { "first", "second" }, "takesFocus", "second" },
        Case { "ListThenAnotherControl", { "first", "edit" }, "takesNone", nullptr },
        Case { "ListThenTheOtherCommand", { "second", "takesNone" }, "takesFocus", "second" },
        Case { "ListThenOutsideThePage", { "first", "outside" }, "takesNone", "first" },
        Case { "NothingClicked", {}, "takesFocus", nullptr }),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The keyboard: tabbing into a list chooses it, tabbing on to the command's button keeps it.
TEST(FocusedChoice, TabbingIntoAListAndOnToTheCommandKeepsTheList)
{
    Window w;
    operatorclick::Activate(&w.window);
    w.second->setFocus(Qt::TabFocusReason);
    w.edit->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.choice->Current(), nullptr);
    w.second->setFocus(Qt::TabFocusReason);
    w.takesFocus->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.choice->Current(), w.second);
}

} // namespace

// The tag tree view: node placement, pre-order walks, and the order of the selection
// notifications.
#include "z/ctrls/TagTreeView.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Joins the node texts with spaces and writes a null pointer as "null", so one string comparison
// covers both the order and a missing neighbour.
std::string Texts(std::vector<TTagTreeNode*> nodes)
{
    std::string s;
    for (TTagTreeNode* n : nodes)
        s += (s.empty() ? "" : " ") + (n ? n->GetText().toStdString() : std::string("null"));
    return s;
}

// a
// |- a1
// |  `- a1x
// `- a2
// b
class TagTree : public ::testing::Test {
protected:
    // Nodes are made out of display order on purpose: b exists before a is put ahead of it, and a2
    // before a1. The first argument is a sibling for Add and AddFirst, but the parent for the
    // child calls.
    void SetUp() override
    {
        TTagTreeNodes& n = view.Items();
        b = n.Add(nullptr, "b");
        a = n.AddFirst(b, "a");
        a2 = n.AddChild(a, "a2");
        a1 = n.AddChildFirst(a, "a1");
        a1x = n.AddChildObject(a1, "a1x", &payload);
    }
    TTagTreeView view;
    int payload = 7;
    TTagTreeNode *a {}, *a1 {}, *a1x {}, *a2 {}, *b {};
};

TEST_F(TagTree, NodesAreMadeWithTagMinusOneWhereTheModeSays)
{
    for (TTagTreeNode* n : { a, a1, a1x, a2, b })
        EXPECT_EQ(n->Tag, -1);
    EXPECT_EQ(a1x->Data, &payload);
    EXPECT_EQ(Texts({ a->getFirstChild(), a->GetLastChild(), a->GetItem(1), a->GetItem(2) }), "a1 a2 a2 null");
    // Insert places the new node before the given sibling and under the same parent; with a null
    // sibling it goes last at the top level.
    TTagTreeNode* before = view.Items().Insert(a2, "a15");
    TTagTreeNode* last = view.Items().Insert(nullptr, "c");
    EXPECT_EQ(Texts({ a->GetItem(0), a->GetItem(1), a->GetItem(2) }), "a1 a15 a2");
    EXPECT_EQ(before->GetParent(), a);
    EXPECT_EQ(last->getPrevSibling(), b);
    EXPECT_EQ(view.Items().GetFirstNode(), a);
}

TEST_F(TagTree, WalksInPreOrder)
{
    std::vector<TTagTreeNode*> forward, backward;
    for (TTagTreeNode* n = view.Items().GetFirstNode(); n; n = n->GetNext())
        forward.push_back(n);
    // Stepping back from a2 lands on a1x, the deepest last node under a1, before reaching a1
    // itself.
    for (TTagTreeNode* n = b; n; n = n->GetPrev())
        backward.push_back(n);
    EXPECT_EQ(Texts(forward), "a a1 a1x a2 b");
    EXPECT_EQ(Texts(backward), "b a2 a1x a1 a");
    EXPECT_EQ(view.Items().Count(), 5);
    // The index is the position in the pre-order walk over all levels: a is 0, a1 is 1, a1x is 2,
    // a2 is 3 and b is 4.
    EXPECT_EQ(view.Items().GetNodeFromIndex(3), a2);
    EXPECT_EQ(view.Items().GetNodeFromIndex(5), nullptr);
    EXPECT_EQ(view.Items().GetNodeFromIndex(-1), nullptr);
    // The neighbour is looked for among the node's own children: a1 is the first child of a, and b
    // is not its parent, so both of those give null.
    EXPECT_EQ(Texts({ a->GetNextChild(a1), a->GetPrevChild(a1), b->GetNextChild(a1) }), "a2 null null");
}

TEST_F(TagTree, VisibleWalksSkipCollapsedChildren)
{
    // Expanding a shows a1 and a2, while the collapsed a1 hides a1x; walking back from a2 must
    // therefore reach a1 directly.
    a->setExpanded(true);
    a1->setExpanded(false);
    std::vector<TTagTreeNode*> shown, back;
    for (TTagTreeNode* n = a; n; n = n->GetNextVisible())
        shown.push_back(n);
    for (TTagTreeNode* n = b; n; n = n->GetPrevVisible())
        back.push_back(n);
    EXPECT_EQ(Texts(shown), "a a1 a2 b");
    EXPECT_EQ(Texts(back), "b a2 a1 a");
}

TEST_F(TagTree, SetItemCopiesTextAndDataIntoTheChild)
{
    // The source stands in no tree. Its contents are copied, so a2 remains the same node and the
    // pointer to it stays valid.
    TTagTreeNode source;
    source.SetText("new");
    source.Data = &payload;
    a->SetItem(1, &source);
    EXPECT_EQ(a2->GetText(), "new");
    EXPECT_EQ(a2->Data, &payload);
    a->SetItem(5, &source); // out of range: nothing
    EXPECT_EQ(a->childCount(), 2);
}

// Logs the virtual Change call next to the two callbacks. The log must be set before anything is
// selected, because Change writes through the pointer.
class RecordingView : public TTagTreeView {
public:
    std::vector<std::string>* log = nullptr;

protected:
    void Change(TTagTreeNode* node) override { log->push_back("Change " + node->GetText().toStdString()); }
};

TEST(TagTreeView, SelectionNotifiesOnChangeThenOnTagChangedThenChange)
{
    std::vector<std::string> log;
    RecordingView view;
    view.log = &log;
    TTagTreeNode* x = view.Items().Add(nullptr, "x");
    x->Tag = 0x40;
    view.OnChange = [&](QObject* sender, TTagTreeNode* n) {
        EXPECT_EQ(sender, &view);
        log.push_back("OnChange " + n->GetText().toStdString());
    };
    view.OnTagChanged = [&](QObject*, TTagTreeNode* n) { log.push_back("OnTagChanged " + std::to_string(n->Tag)); };
    view.SetSelected(x);
    EXPECT_EQ(view.GetSelected(), x);
    const std::vector<std::string> expected { "OnChange x", "OnTagChanged 64", "Change x" };
    // Comparing the whole log checks the order and also that each notification came just once; the
    // tag 0x40 is logged in decimal as 64.
    EXPECT_EQ(log, expected);
}

TEST(TagTreeView, ReadOnlyStopsRenaming)
{
    TTagTreeView view;
    view.SetReadOnly(true);
    EXPECT_EQ(view.editTriggers(), QAbstractItemView::NoEditTriggers);
    view.SetReadOnly(false);
    EXPECT_NE(view.editTriggers(), QAbstractItemView::NoEditTriggers);
}

} // namespace

/*
 * Gives a QTreeWidget a node-based interface: nodes that step to their neighbours, a collection
 * that adds and counts them, and a view that reports selection and clicks. Items pass through
 * AsNode on the way out, so callers get a TTagTreeNode or nullptr. Stepping rests on the sibling
 * helpers, which treat top-level items as siblings although they have no parent item. Additions
 * run through AddNode, which fills a node, and Place, which turns the attach mode into a parent
 * and an index.
 */
#include "z/ctrls/TagTreeView.h"

#include <QHeaderView>

namespace {
// The item type that the constructor gives its nodes and AsNode checks.
constexpr int kTagNodeType = QTreeWidgetItem::UserType + 0x54;

TTagTreeNode* AsNode(QTreeWidgetItem* item)
{
    // The type check makes the static_cast valid; a plain QTreeWidgetItem or a null pointer gives
    // nullptr.
    return item && item->type() == kTagNodeType ? static_cast<TTagTreeNode*>(item) : nullptr;
}

// Index among its siblings, and the sibling at that index; top-level items are siblings
// of each other in the view.
int SiblingIndex(const QTreeWidgetItem* item)
{
    if (QTreeWidgetItem* p = item->parent())
        return p->indexOfChild(const_cast<QTreeWidgetItem*>(item));
    if (QTreeWidget* view = item->treeWidget())
        return view->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
    // An item with neither parent nor view has no siblings.
    return -1;
}

QTreeWidgetItem* SiblingAt(const QTreeWidgetItem* item, int index)
{
    if (index < 0)
        return nullptr;
    if (QTreeWidgetItem* p = item->parent())
        return p->child(index);
    if (QTreeWidget* view = item->treeWidget())
        return view->topLevelItem(index);
    return nullptr;
}

QTreeWidgetItem* NextSibling(const QTreeWidgetItem* item)
{
    const int i = SiblingIndex(item);
    // Past the last sibling, child() and topLevelItem() return nullptr, so the end needs no check
    // here.
    return i < 0 ? nullptr : SiblingAt(item, i + 1);
}

QTreeWidgetItem* PrevSibling(const QTreeWidgetItem* item)
{
    const int i = SiblingIndex(item);
    // Covers both the first sibling (0) and an item placed nowhere (-1).
    return i <= 0 ? nullptr : SiblingAt(item, i - 1);
}

// The next node after the subtree of `item`.
QTreeWidgetItem* NextOutside(const QTreeWidgetItem* item)
{
    // Climbs until some ancestor has a next sibling. With A holding B, B holding C, and D after A,
    // the walk from C passes B and A and returns D.
    for (const QTreeWidgetItem* up = item; up; up = up->parent())
        if (QTreeWidgetItem* s = NextSibling(up))
            return s;
    return nullptr;
}

QTreeWidgetItem* LastDescendant(QTreeWidgetItem* item, bool visibleOnly)
{
    // Goes down along the last children; with visibleOnly it stops at a collapsed item, whose
    // children are not shown.
    while (item->childCount() > 0 && (!visibleOnly || item->isExpanded()))
        item = item->child(item->childCount() - 1);
    return item;
}

QTreeWidgetItem* Prev(const QTreeWidgetItem* item, bool visibleOnly)
{
    // The node just before an item is the deepest last node of its previous sibling, or its parent
    // when it is the first; a first top-level item gives nullptr.
    if (QTreeWidgetItem* s = PrevSibling(item))
        return LastDescendant(s, visibleOnly);
    return item->parent();
}

void Attach(QTreeWidget* view, TTagTreeNode* node, QTreeWidgetItem* parent, int index)
{
    if (parent)
        parent->insertChild(index, node);
    else
        view->insertTopLevelItem(index, node);
}

int ChildCount(QTreeWidget* view, QTreeWidgetItem* parent)
{
    return parent ? parent->childCount() : view->topLevelItemCount();
}
}

TTagTreeNode::TTagTreeNode()
    : QTreeWidgetItem(kTagNodeType)
{
    // Whether the operator may rename it is the view's ReadOnly (its edit triggers).
    setFlags(flags() | Qt::ItemIsEditable);
}

TTagTreeNode* TTagTreeNode::getFirstChild() const { return AsNode(child(0)); }
// On a node without children this asks for child -1, which Qt answers with nullptr.
TTagTreeNode* TTagTreeNode::GetLastChild() const { return AsNode(child(childCount() - 1)); }
TTagTreeNode* TTagTreeNode::GetItem(int index) const { return AsNode(child(index)); }

void TTagTreeNode::SetItem(int index, const TTagTreeNode* node)
{
    TTagTreeNode* target = GetItem(index);
    if (!target || !node)
        return;
    // Copies text, icon and the Data pointer into the existing child; the child keeps its place
    // and its own children.
    target->setText(0, node->text(0));
    target->setIcon(0, node->icon(0));
    target->Data = node->Data;
}

TTagTreeNode* TTagTreeNode::GetNextChild(const TTagTreeNode* c) const
{
    // A node of another parent gives nullptr, so a loop over the children cannot wander into a
    // different branch.
    return c && c->parent() == this ? AsNode(NextSibling(c)) : nullptr;
}

TTagTreeNode* TTagTreeNode::GetPrevChild(const TTagTreeNode* c) const
{
    return c && c->parent() == this ? AsNode(PrevSibling(c)) : nullptr;
}

TTagTreeNode* TTagTreeNode::getNextSibling() const { return AsNode(NextSibling(this)); }
TTagTreeNode* TTagTreeNode::getPrevSibling() const { return AsNode(PrevSibling(this)); }
TTagTreeNode* TTagTreeNode::GetParent() const { return AsNode(parent()); }

TTagTreeNode* TTagTreeNode::GetNext() const
{
    // Walks in display order as if all were expanded: first child, else the next node outside this
    // subtree. GetNodeFromIndex and Count rely on this order.
    return AsNode(childCount() > 0 ? child(0) : NextOutside(this));
}

TTagTreeNode* TTagTreeNode::GetPrev() const { return AsNode(Prev(this, false)); }

TTagTreeNode* TTagTreeNode::GetNextVisible() const
{
    // The children of a collapsed node are skipped. The node itself is taken to be visible, as its
    // ancestors are not checked.
    return AsNode(childCount() > 0 && isExpanded() ? child(0) : NextOutside(this));
}

TTagTreeNode* TTagTreeNode::GetPrevVisible() const { return AsNode(Prev(this, true)); }

// --- node collection ---------------------------------------------------------------

void TTagTreeNodes::Place(TTagTreeNode* node, TTagTreeNode* relative, TNodeAttachMode mode)
{
    // A parent left null means the top level, so a null relative adds there in each mode.
    QTreeWidgetItem* parent = nullptr;
    int index = 0;
    switch (mode) {
    case naAdd:
    case naAddFirst:
        parent = relative ? relative->parent() : nullptr;
        // Worked out before the node is attached: with three siblings, naAdd gives index 3, behind
        // the last one.
        index = mode == naAdd ? ChildCount(m_owner, parent) : 0;
        break;
    case naAddChild:
    case naAddChildFirst:
        // In the child modes relative is the parent itself, in the others a sibling of the new
        // node.
        parent = relative;
        index = mode == naAddChild ? ChildCount(m_owner, parent) : 0;
        break;
    case naInsert:
        parent = relative ? relative->parent() : nullptr;
        // Taking the sibling's own index puts the new node right before it; without a sibling the
        // node goes to the end.
        index = relative ? SiblingIndex(relative) : ChildCount(m_owner, parent);
        break;
    }
    Attach(m_owner, node, parent, index);
}

TTagTreeNode* TTagTreeNodes::AddNode(TTagTreeNode* node, TTagTreeNode* relative, const QString& s, void* data,
                                     TNodeAttachMode mode)
{
    // Without a node given, one is made; a given node that is already placed comes back with its
    // text, Data and position unchanged.
    if (!node)
        node = new TTagTreeNode;
    else if (node->treeWidget() || node->parent())
        return node; // already placed somewhere: a node lives in one place only
    node->setText(0, s);
    node->Data = data;
    Place(node, relative, mode);
    return node;
}

TTagTreeNode* TTagTreeNodes::Add(TTagTreeNode* sibling, const QString& s) { return AddNode(nullptr, sibling, s, nullptr, naAdd); }
TTagTreeNode* TTagTreeNodes::AddObject(TTagTreeNode* sibling, const QString& s, void* data) { return AddNode(nullptr, sibling, s, data, naAdd); }
TTagTreeNode* TTagTreeNodes::AddFirst(TTagTreeNode* sibling, const QString& s) { return AddNode(nullptr, sibling, s, nullptr, naAddFirst); }
TTagTreeNode* TTagTreeNodes::AddObjectFirst(TTagTreeNode* sibling, const QString& s, void* data) { return AddNode(nullptr, sibling, s, data, naAddFirst); }
TTagTreeNode* TTagTreeNodes::AddChild(TTagTreeNode* parent, const QString& s) { return AddNode(nullptr, parent, s, nullptr, naAddChild); }
TTagTreeNode* TTagTreeNodes::AddChildObject(TTagTreeNode* parent, const QString& s, void* data) { return AddNode(nullptr, parent, s, data, naAddChild); }
TTagTreeNode* TTagTreeNodes::AddChildFirst(TTagTreeNode* parent, const QString& s) { return AddNode(nullptr, parent, s, nullptr, naAddChildFirst); }
TTagTreeNode* TTagTreeNodes::AddChildObjectFirst(TTagTreeNode* parent, const QString& s, void* data) { return AddNode(nullptr, parent, s, data, naAddChildFirst); }
TTagTreeNode* TTagTreeNodes::Insert(TTagTreeNode* sibling, const QString& s) { return AddNode(nullptr, sibling, s, nullptr, naInsert); }
TTagTreeNode* TTagTreeNodes::InsertObject(TTagTreeNode* sibling, const QString& s, void* data) { return AddNode(nullptr, sibling, s, data, naInsert); }

TTagTreeNode* TTagTreeNodes::InsertNode(TTagTreeNode* node, TTagTreeNode* sibling, const QString& s, void* data)
{
    // The only caller that hands in its own node; the others let AddNode make one.
    return AddNode(node, sibling, s, data, naInsert);
}

TTagTreeNode* TTagTreeNodes::GetFirstNode() const { return AsNode(m_owner->topLevelItem(0)); }

TTagTreeNode* TTagTreeNodes::GetNodeFromIndex(int index) const
{
    if (index < 0)
        return nullptr;
    // The index counts nodes of all levels, collapsed ones included: with A holding B, then C,
    // index 2 is C. Each call walks from the start, so a loop over indexes is slower than one
    // using GetNext.
    TTagTreeNode* n = GetFirstNode();
    while (n && index-- > 0)
        n = n->GetNext();
    return n;
}

TTagTreeNode* TTagTreeNodes::GetNode(QTreeWidgetItem* item) const
{
    TTagTreeNode* n = AsNode(item);
    // A node of another view, or one not placed yet, does not belong to this collection.
    return n && n->treeWidget() == m_owner ? n : nullptr;
}

int TTagTreeNodes::Count() const
{
    int count = 0;
    // Counted anew at each call, nested nodes included.
    for (TTagTreeNode* n = GetFirstNode(); n; n = n->GetNext())
        ++count;
    return count;
}

// Deletes the nodes, so pointers to them must not be used afterwards.
void TTagTreeNodes::Clear() { m_owner->clear(); }

// --- view --------------------------------------------------------------------------

TTagTreeView::TTagTreeView(QWidget* owner)
    : QTreeWidget(owner)
    , m_nodes(this)
{
    setColumnCount(1);
    header()->hide();
    // Fires whenever the current item changes, so SetSelected also reaches the change handlers;
    // OnClick below needs a real click.
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { SelectionMoved(current); });
    connect(this, &QTreeWidget::itemClicked, this, [this] {
        if (OnClick)
            OnClick(this);
    });
}

// The selected node is the view's current item, nullptr when there is none.
TTagTreeNode* TTagTreeView::GetSelected() const { return AsNode(currentItem()); }

void TTagTreeView::SetSelected(TTagTreeNode* node) { setCurrentItem(node); }

void TTagTreeView::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // Only the ways to start editing change; the nodes keep their editable flag.
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                             : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

// Does nothing here; SelectionMoved calls it last, after both handlers.
void TTagTreeView::Change(TTagTreeNode*) {}

void TTagTreeView::SelectionMoved(QTreeWidgetItem* current)
{
    // The node is nullptr when nothing is current, so handlers must accept that. All three calls
    // get the same pointer, so a handler must not delete the node.
    TTagTreeNode* node = AsNode(current);
    if (OnChange)
        OnChange(this, node);
    if (OnTagChanged)
        OnTagChanged(this, node);
    Change(node);
}

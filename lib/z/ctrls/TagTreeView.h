#pragma once
// Tree view whose every node carries an integer tag (-1 when made) and whose selection
// change hands the typed node to a handler and to a virtual operation for subclasses.
#include <QTreeWidget>

#include <cstdint>
#include <functional>

class TTagTreeView;

class TTagTreeNode : public QTreeWidgetItem {
public:
    TTagTreeNode();

    int32_t Tag = -1;
    void* Data = nullptr;

    TTagTreeNode* getFirstChild() const;
    TTagTreeNode* GetLastChild() const;
    // Child `index`, nullptr when out of range.
    TTagTreeNode* GetItem(int index) const;
    // Child `index` takes the text, data and icon of `node` (the tree's Assign); ignored
    // when out of range.
    void SetItem(int index, const TTagTreeNode* node);
    TTagTreeNode* GetNextChild(const TTagTreeNode* child) const;
    TTagTreeNode* GetPrevChild(const TTagTreeNode* child) const;
    TTagTreeNode* getNextSibling() const;
    TTagTreeNode* getPrevSibling() const;
    TTagTreeNode* GetParent() const;
    // The next and previous node of the whole tree in pre-order.
    TTagTreeNode* GetNext() const;
    TTagTreeNode* GetPrev() const;
    // The same, skipping nodes inside collapsed ones.
    TTagTreeNode* GetNextVisible() const;
    TTagTreeNode* GetPrevVisible() const;
    QString GetText() const { return text(0); }
    void SetText(const QString& s) { setText(0, s); }
};

enum TNodeAttachMode { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert };

// The view's node collection; every node it makes is a TTagTreeNode.
class TTagTreeNodes {
public:
    explicit TTagTreeNodes(TTagTreeView* owner) : m_owner(owner) {}

    // Last sibling of `sibling` (a root when sibling is null).
    TTagTreeNode* Add(TTagTreeNode* sibling, const QString& s);
    TTagTreeNode* AddObject(TTagTreeNode* sibling, const QString& s, void* data);
    TTagTreeNode* AddFirst(TTagTreeNode* sibling, const QString& s);
    TTagTreeNode* AddObjectFirst(TTagTreeNode* sibling, const QString& s, void* data);
    // Last (first) child of `parent` (a root when parent is null).
    TTagTreeNode* AddChild(TTagTreeNode* parent, const QString& s);
    TTagTreeNode* AddChildObject(TTagTreeNode* parent, const QString& s, void* data);
    TTagTreeNode* AddChildFirst(TTagTreeNode* parent, const QString& s);
    TTagTreeNode* AddChildObjectFirst(TTagTreeNode* parent, const QString& s, void* data);
    // Before `sibling` (the last root when sibling is null).
    TTagTreeNode* Insert(TTagTreeNode* sibling, const QString& s);
    TTagTreeNode* InsertObject(TTagTreeNode* sibling, const QString& s, void* data);
    // Places `node` (a new one when null) relative to `relative` as the mode says.
    TTagTreeNode* AddNode(TTagTreeNode* node, TTagTreeNode* relative, const QString& s, void* data,
                          TNodeAttachMode mode);
    TTagTreeNode* InsertNode(TTagTreeNode* node, TTagTreeNode* sibling, const QString& s, void* data);

    TTagTreeNode* GetFirstNode() const;
    // Node `index` of the whole tree in pre-order, nullptr when out of range.
    TTagTreeNode* GetNodeFromIndex(int index) const;
    // The item as a node of this view, nullptr when it is not one.
    TTagTreeNode* GetNode(QTreeWidgetItem* item) const;
    int Count() const;
    void Clear();

private:
    void Place(TTagTreeNode* node, TTagTreeNode* relative, TNodeAttachMode mode);
    TTagTreeView* m_owner;
};

class TTagTreeView : public QTreeWidget {
    Q_OBJECT
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE SetReadOnly)

public:
    using TTagTVChangedEvent = std::function<void(QObject* sender, TTagTreeNode* Node)>;
    using TNotifyNodeEvent = std::function<void(QObject* sender, TTagTreeNode* Node)>;
    using TNotifyEvent = std::function<void(QObject* sender)>;

    explicit TTagTreeView(QWidget* owner = nullptr);

    TTagTreeNode* GetSelected() const;
    void SetSelected(TTagTreeNode* node);
    TTagTreeNodes& GetTreeNodes() { return m_nodes; }
    TTagTreeNodes& Items() { return m_nodes; }

    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly);

    // The selection moved: OnChange first, then OnTagChanged, then Change(node). The node is
    // null when the selection was cleared.
    TNotifyNodeEvent OnChange;
    TTagTVChangedEvent OnTagChanged;
    TNotifyEvent OnClick;

protected:
    // For subclasses; nothing here.
    virtual void Change(TTagTreeNode* node);

private:
    void SelectionMoved(QTreeWidgetItem* current);

    TTagTreeNodes m_nodes;
    bool m_readOnly = false;
};

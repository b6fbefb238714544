#pragma once
// The main window's device tree `TreeView1` is a QTreeWidget whose items are
// TDevTreeItem: each carries the node's DevNodeInfo, which lives and dies with the item
// (deleting an item, singly or by clearing the tree, frees its record). Only the
// user-interface thread touches the items.
#include "tree/InfoRecord.h"
#include "tree/InfoTreeFile.h"
#include "tree/TextField.h"
#include "tree/UnreadableFile.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QTreeWidgetItem>

class QTreeWidget;

class TDevTreeItem : public QTreeWidgetItem {
public:
    static constexpr int ItemType = QTreeWidgetItem::UserType + 1;

    // Caption from the record's Name (until the item is given a text of its own).
    TDevTreeItem(const DevNodeInfo& info, int image);

    DevNodeInfo Info;

    int ImageIndex() const { return m_image; }
    // Image and selected image alike.
    void SetImageIndex(int image);

    QVariant data(int column, int role) const override;

    // The main window's image list; node images are indexes into it.
    static void SetImageList(const QList<QIcon>& icons);

private:
    int m_image;
};

// The record of an item, or null for an item that carries none.
DevNodeInfo* NodeInfo(QTreeWidgetItem* item);

// Node texts are the record's bytes, shown and stored as TextField.h says: an unchanged
// name keeps its bytes, and a name that does not fit the 256-byte field is refused (the
// record stays as it was).
QString NodeName(const DevNodeInfo& info);
FieldTextFit SetNodeName(DevNodeInfo& info, const QString& name);
// Why a typed name cannot become the name of the node that holds `info`, in words for
// the operator; empty when it can (also when it is the name the node shows now).
QString NodeNameRefusal(const DevNodeInfo& info, const QString& name);
QString NodeIpText(const DevNodeInfo& info);
FieldTextFit SetNodeIpText(DevNodeInfo& info, const QString& ip);

TDevTreeItem* AddTopLevelNode(QTreeWidget* tree, const DevNodeInfo& info, int image);
TDevTreeItem* AddChildNode(QTreeWidgetItem* parent, const DevNodeInfo& info, int image);

// Replaces the tree's contents by the nodes (records, captions, images).
void FillTree(QTreeWidget* tree, const DevTreeNodes& nodes);
// Opens every node that has children, at any depth. Unlike the view's expandAll it keeps
// no mark on the thousands of devices that have nothing to open.
void ExpandAllNodes(QTreeWidget* tree);
// The nodes as the tree holds them now.
DevTreeNodes TreeNodes(QTreeWidget* tree);

// Writes the whole tree to `path` (each record's ChildCount refreshed first). The file
// is written beside its final place and renamed over it, so a failure leaves the old
// file as it was. False when nothing could be written, with the reason in the file
// system's words in `reason`.
bool SaveInfoTree(QTreeWidget* tree, const QString& path, QString* reason = nullptr);
// Replaces the tree by the file's nodes when the file opens and its signature matches;
// otherwise leaves the tree untouched.
TreeFileRead LoadInfoTree(QTreeWidget* tree, const QString& path);

// The tree file's life over one run: where the tree comes from at start, and writing it
// back at close into the same file without destroying one that could not be read.
//
// The tree always lives in "InfoTree.bin" of the folder it is read from at start (the
// current folder): written back there at close also when the tree was built from the
// older record or started empty. Writing it anywhere else would leave the next start
// reading the old file, and closing that run would then overwrite the operator's tree.
class TDevTreeFiles {
public:
    static constexpr const char* kTreeFileName = "InfoTree.bin";
    static constexpr const char* kLegacyFileName = "Info.bin";
    // Appended to the name of a tree file that could not be read (then ".1", ".2", ...
    // while that name is taken).
    static constexpr const char* kKeptAsideSuffix = TUnreadableFile::kKeptAsideSuffix;

    enum class Source { TreeFile, LegacyRecord };

    // "InfoTree.bin" in `currentDir` when that file exists; otherwise the tree is built
    // from the older record: `registryRecord` when `isRegistrySave`, else "Info.bin" in
    // `currentDir`. The record used is returned in `legacy` (title and logo for the
    // window). A tree file that is not read to its end marker gives the whole records it
    // holds and is renamed aside at once (KeptAsidePath); StartReport then tells the
    // operator so.
    Source LoadAtStart(QTreeWidget* tree, const QString& currentDir, bool isRegistrySave,
                       const InfoRecord& registryRecord, InfoRecord& legacy);

    // Writes the tree into TreePath. Writes nothing, and gives false, when the tree was
    // never read (LoadAtStart did not finish, whatever stopped it: HasTreeToWrite is false,
    // and there is no reason) or when a tree file that could not be read is still where it
    // was; and false when the file could not be written. `reason` says why, for the
    // operator.
    bool SaveAtClose(QTreeWidget* tree, QString* reason = nullptr);
    // The tree was read at start: the close has a tree to write, and losing it loses the
    // operator's work.
    bool HasTreeToWrite() const { return !m_treePath.isEmpty(); }

    TreeFileRead StartRead() const { return m_startRead; }
    // Where the tree is written at close; empty until LoadAtStart has finished.
    QString TreePath() const { return m_treePath; }
    QString KeptAsidePath() const { return m_unreadable.KeptAsidePath(); }
    // For the operator, once: what became of a tree file that could not be read at
    // start ("... kept aside as <name>"); empty when there was nothing to tell.
    QString StartReport() const { return m_unreadable.Report(); }

private:
    TreeFileRead m_startRead = TreeFileRead::NotOpened;
    QString m_treePath;
    TUnreadableFile m_unreadable;  // a tree file that could not be read: kept aside or left in place
};

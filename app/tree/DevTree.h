#pragma once
// The main window's device tree `TreeView1` is a QTreeWidget whose items are
// TDevTreeItem: each carries the node's DevNodeInfo, which lives and dies with the item
// (deleting an item, singly or by clearing the tree, frees its record). Only the
// user-interface thread touches the items.
#include "tree/InfoRecord.h"
#include "tree/InfoTreeFile.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QTreeWidgetItem>

class QTreeWidget;

class TDevTreeItem : public QTreeWidgetItem {
public:
    static constexpr int ItemType = QTreeWidgetItem::UserType + 1;

    // Caption from the record's Name.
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

// Node texts are 8-bit (UTF-8) in the record; a caption longer than the field is cut at
// a character boundary.
QString NodeName(const DevNodeInfo& info);
void SetNodeName(DevNodeInfo& info, const QString& name);
QString NodeIpText(const DevNodeInfo& info);
void SetNodeIpText(DevNodeInfo& info, const QString& ip);

TDevTreeItem* AddTopLevelNode(QTreeWidget* tree, const DevNodeInfo& info, int image);
TDevTreeItem* AddChildNode(QTreeWidgetItem* parent, const DevNodeInfo& info, int image);

// Replaces the tree's contents by the nodes (records, captions, images).
void FillTree(QTreeWidget* tree, const DevTreeNodes& nodes);
// The nodes as the tree holds them now.
DevTreeNodes TreeNodes(QTreeWidget* tree);

// Writes the whole tree to `path` (each record's ChildCount refreshed first). The file
// is written beside its final place and renamed over it, so a failure leaves the old
// file as it was. False when nothing could be written.
bool SaveInfoTree(QTreeWidget* tree, const QString& path);
// Replaces the tree by the file's nodes when the file opens and its signature matches;
// otherwise leaves the tree untouched.
TreeFileRead LoadInfoTree(QTreeWidget* tree, const QString& path);

// The tree file's life over one run: where the tree comes from at start, and writing it
// at close without destroying a file that could not be read.
class TDevTreeFiles {
public:
    static constexpr const char* kTreeFileName = "InfoTree.bin";
    static constexpr const char* kLegacyFileName = "Info.bin";

    enum class Source { TreeFile, LegacyRecord };

    // "InfoTree.bin" in `currentDir` when that file exists (an unreadable one leaves the
    // tree empty and is remembered); otherwise the tree is built from the older record:
    // `registryRecord` when `isRegistrySave`, else "Info.bin" in `currentDir`. The
    // record used is returned in `legacy` (title and logo for the window).
    Source LoadAtStart(QTreeWidget* tree, const QString& currentDir, bool isRegistrySave,
                       const InfoRecord& registryRecord, InfoRecord& legacy);

    // Writes "InfoTree.bin" into `programDir`. A tree file that could not be read at
    // start is first renamed aside (see KeptAsidePath); when that fails the tree is not
    // written over it.
    bool SaveAtClose(QTreeWidget* tree, const QString& programDir);

    TreeFileRead StartRead() const { return m_startRead; }
    QString KeptAsidePath() const { return m_keptAside; }

private:
    bool KeepUnreadableAside();

    TreeFileRead m_startRead = TreeFileRead::NotOpened;
    QString m_unreadable;  // tree file read at start that must not be lost
    QString m_keptAside;
};

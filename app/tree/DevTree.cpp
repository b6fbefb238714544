#include "tree/DevTree.h"

#include "platform/core/ReplaceFile.h"
#include "tree/TextField.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>

namespace {
QList<QIcon> g_images;

void AddNodes(QTreeWidgetItem* parent, const DevTreeNodes& nodes)
{
    for (const DevTreeNode& n : nodes)
        AddNodes(AddChildNode(parent, n.Info, n.Image), n.Children);
}

DevTreeNodes ChildNodes(QTreeWidgetItem* parent)
{
    DevTreeNodes out;
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* item = parent->child(i);
        DevTreeNode n;
        if (const DevNodeInfo* info = NodeInfo(item))
            n.Info = *info;
        if (item->type() == TDevTreeItem::ItemType)
            n.Image = static_cast<TDevTreeItem*>(item)->ImageIndex();
        n.Children = ChildNodes(item);
        out.push_back(std::move(n));
    }
    return out;
}

// Every record's ChildCount as the tree stands: saving refreshes it in memory as well.
void RefreshChildCounts(QTreeWidgetItem* parent)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* item = parent->child(i);
        if (DevNodeInfo* info = NodeInfo(item))
            info->ChildCount = item->childCount();
        RefreshChildCounts(item);
    }
}

bool SameFile(const QString& a, const QString& b)
{
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath()
        || (QFileInfo::exists(a) && QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath());
}
}

TDevTreeItem::TDevTreeItem(const DevNodeInfo& info, int image)
    : QTreeWidgetItem(ItemType)
    , Info(info)
    , m_image(image)
{
    setText(0, NodeName(Info));
}

void TDevTreeItem::SetImageIndex(int image)
{
    if (image == m_image)
        return;
    m_image = image;
    emitDataChanged();
}

QVariant TDevTreeItem::data(int column, int role) const
{
    if (column == 0 && role == Qt::DecorationRole && m_image >= 0 && m_image < g_images.size())
        return g_images.at(m_image);
    return QTreeWidgetItem::data(column, role);
}

void TDevTreeItem::SetImageList(const QList<QIcon>& icons)
{
    g_images = icons;
}

DevNodeInfo* NodeInfo(QTreeWidgetItem* item)
{
    if (!item || item->type() != TDevTreeItem::ItemType)
        return nullptr;
    return &static_cast<TDevTreeItem*>(item)->Info;
}

QString NodeName(const DevNodeInfo& info)
{
    return FieldText(info.Name, sizeof info.Name);
}

void SetNodeName(DevNodeInfo& info, const QString& name)
{
    SetFieldText(info.Name, sizeof info.Name, name);
}

QString NodeIpText(const DevNodeInfo& info)
{
    return FieldText(info.IpText, sizeof info.IpText);
}

void SetNodeIpText(DevNodeInfo& info, const QString& ip)
{
    SetFieldText(info.IpText, sizeof info.IpText, ip);
}

TDevTreeItem* AddTopLevelNode(QTreeWidget* tree, const DevNodeInfo& info, int image)
{
    auto* item = new TDevTreeItem(info, image);
    tree->addTopLevelItem(item);
    return item;
}

TDevTreeItem* AddChildNode(QTreeWidgetItem* parent, const DevNodeInfo& info, int image)
{
    auto* item = new TDevTreeItem(info, image);
    parent->addChild(item);
    return item;
}

void FillTree(QTreeWidget* tree, const DevTreeNodes& nodes)
{
    tree->clear();
    for (const DevTreeNode& n : nodes)
        AddNodes(AddTopLevelNode(tree, n.Info, n.Image), n.Children);
}

DevTreeNodes TreeNodes(QTreeWidget* tree)
{
    return ChildNodes(tree->invisibleRootItem());
}

bool SaveInfoTree(QTreeWidget* tree, const QString& path)
{
    RefreshChildCounts(tree->invisibleRootItem());
    DevTreeNodes nodes = TreeNodes(tree);
    return WriteFileReplacing(path, EncodeInfoTree(nodes));
}

TreeFileRead LoadInfoTree(QTreeWidget* tree, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return TreeFileRead::NotOpened;
    DevTreeNodes nodes;
    const TreeFileRead r = DecodeInfoTree(f, nodes);
    if (r != TreeFileRead::BadSignature)
        FillTree(tree, nodes);
    return r;
}

TDevTreeFiles::Source TDevTreeFiles::LoadAtStart(QTreeWidget* tree, const QString& currentDir,
                                                 bool isRegistrySave, const InfoRecord& registryRecord,
                                                 InfoRecord& legacy)
{
    const QString treeFile = QDir(currentDir).filePath(QString::fromLatin1(kTreeFileName));
    if (QFileInfo::exists(treeFile)) {
        m_startRead = LoadInfoTree(tree, treeFile);
        if (!TreeFileIntact(m_startRead))
            m_unreadable = treeFile;
        return Source::TreeFile;
    }
    legacy = isRegistrySave ? registryRecord : ReadInfoBin(QDir(currentDir).filePath(QString::fromLatin1(kLegacyFileName)));
    FillTree(tree, BuildTreeFromInfoRecord(legacy));
    return Source::LegacyRecord;
}

bool TDevTreeFiles::KeepUnreadableAside()
{
    if (!QFileInfo::exists(m_unreadable))
        return true;
    for (int i = 0; i < 100; ++i) {
        const QString aside = m_unreadable + QStringLiteral(".unreadable") + (i ? QStringLiteral(".%1").arg(i) : QString());
        if (QFileInfo::exists(aside))
            continue;
        if (QFile::rename(m_unreadable, aside)) {
            m_keptAside = aside;
            return true;
        }
        return false;
    }
    return false;
}

bool TDevTreeFiles::SaveAtClose(QTreeWidget* tree, const QString& programDir)
{
    const QString target = QDir(programDir).filePath(QString::fromLatin1(kTreeFileName));
    if (!m_unreadable.isEmpty()) {
        if (KeepUnreadableAside())
            m_unreadable.clear();
        else if (SameFile(m_unreadable, target))
            return false;
    }
    return SaveInfoTree(tree, target);
}

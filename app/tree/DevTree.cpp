/*
 * Keeps the device records inside the items of a tree widget and moves whole trees between the
 * widget, plain node lists and the tree file. Loading decodes the file into a node list, from
 * which the items are built as detached subtrees and inserted together; saving walks the items
 * depth first and hands their records to a writer. Captions and icons are worked out when the view
 * asks for them, the icons from one list that all items share. LoadAtStart has to finish before
 * SaveAtClose will write, because it settles the path.
 */
#include "tree/DevTree.h"

#include "platform/core/ReplaceFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTreeWidget>

namespace {
// Shared by every TDevTreeItem: items hold only an index, which data() looks up here at each
// request.
QList<QIcon> g_images;

// A node and everything under it, built before it joins the tree: a subtree added whole
// costs the tree's model one insertion instead of one per node.
TDevTreeItem* MakeItems(const DevTreeNode& node)
{
    auto* item = new TDevTreeItem(node.Info, node.Image);
    QList<QTreeWidgetItem*> children;
    children.reserve(qsizetype(node.Children.size()));
    for (const DevTreeNode& child : node.Children)
        children.append(MakeItems(child));
    // Each child already carries its own subtree here and now belongs to the item, so the caller
    // has only the returned item to place.
    item->addChildren(children);
    return item;
}

// Copies the subtree under `parent`, not `parent` itself. Names come from the records, so a
// caption set only as item text is not carried over.
DevTreeNodes ChildNodes(QTreeWidgetItem* parent)
{
    DevTreeNodes out;
    out.reserve(std::size_t(parent->childCount()));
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

// Counts all descendants but not `parent`: two children, the first with three of its own, give 2 +
// 3 = 5. It has to visit the same items as WriteItems, since the writer is given this number
// before the first record.
std::size_t CountItems(QTreeWidgetItem* parent)
{
    std::size_t n = std::size_t(parent->childCount());
    for (int i = 0; i < parent->childCount(); ++i)
        n += CountItems(parent->child(i));
    return n;
}

// Every record in file order, its ChildCount as the tree stands: saving refreshes it in
// memory as well.
void WriteItems(InfoTreeWriter& out, QTreeWidgetItem* parent)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QTreeWidgetItem* item = parent->child(i);
        // An item without a record still writes a zeroed one, so the number of records matches
        // CountItems and the parent's ChildCount stays true.
        DevNodeInfo none {};
        DevNodeInfo* info = NodeInfo(item);
        if (!info)
            info = &none;
        // `info` points into the item, so the new count stays in the tree even when writing the
        // file fails later.
        info->ChildCount = item->childCount();
        out.Add(*info);
        // Descending right after the item's own record puts a node's whole subtree ahead of its
        // next sibling.
        WriteItems(out, item);
    }
}
}

TDevTreeItem::TDevTreeItem(const DevNodeInfo& info, int image)
    : QTreeWidgetItem(ItemType)
    , Info(info)
    , m_image(image)
{
}

void TDevTreeItem::SetImageIndex(int image)
{
    if (image == m_image)
        return;
    m_image = image;
    // The image is not stored through setData, so the view has to be told that it must draw the
    // item again.
    emitDataChanged();
}

QVariant TDevTreeItem::data(int column, int role) const
{
    // An index outside the list, such as -1 or any index while no list is set, falls through to
    // the base class instead of reading past the end.
    if (column == 0 && role == Qt::DecorationRole && m_image >= 0 && m_image < g_images.size())
        return g_images.at(m_image);
    QVariant value = QTreeWidgetItem::data(column, role);
    // The caption is the record's name until a rename gives the item a text of its own;
    // read when a row is drawn, not for each of thousands of nodes at start.
    if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole) && !value.isValid())
        return NodeName(Info);
    return value;
}

void TDevTreeItem::SetImageList(const QList<QIcon>& icons)
{
    // No item is notified here, so rows already drawn keep their old icons until something else
    // repaints them.
    g_images = icons;
}

DevNodeInfo* NodeInfo(QTreeWidgetItem* item)
{
    // The type check is what makes the cast below valid; a plain QTreeWidgetItem has no Info to
    // point at.
    if (!item || item->type() != TDevTreeItem::ItemType)
        return nullptr;
    return &static_cast<TDevTreeItem*>(item)->Info;
}

QString NodeName(const DevNodeInfo& info)
{
    return FieldText(info.Name, sizeof info.Name);
}

FieldTextFit SetNodeName(DevNodeInfo& info, const QString& name)
{
    return SetFieldText(info.Name, sizeof info.Name, name);
}

QString NodeNameRefusal(const DevNodeInfo& info, const QString& name)
{
    // Comes before the fit check, so leaving a name as it is shown is accepted even if its text
    // would not pass that check.
    if (NodeName(info) == name)
        return QString();
    switch (CheckFieldText(name, sizeof info.Name)) {
    case FieldTextFit::Fits:
        return QString();
    case FieldTextFit::TooLong:
        // One byte of the field is kept back, so a 256-byte field gives a limit of 255. The size
        // needed is counted in UTF-8 bytes, not characters: 200 two-byte letters need 400.
        return QStringLiteral("The name is too long: a name holds at most %1 bytes of UTF-8 text, this one "
                              "needs %2.")
            .arg(sizeof info.Name - 1)
            .arg(name.toUtf8().size());
    case FieldTextFit::NotRepresentable:
        break;
    }
    return QStringLiteral("The name \"%1\" holds characters that cannot be stored in the tree file.").arg(name);
}

QString NodeIpText(const DevNodeInfo& info)
{
    return FieldText(info.IpText, sizeof info.IpText);
}

FieldTextFit SetNodeIpText(DevNodeInfo& info, const QString& ip)
{
    return SetFieldText(info.IpText, sizeof info.IpText, ip);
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
    // Deletes the old items along with their records, so pointers from NodeInfo or to items must
    // not be kept across this call.
    tree->clear();
    QList<QTreeWidgetItem*> top;
    top.reserve(qsizetype(nodes.size()));
    for (const DevTreeNode& n : nodes)
        top.append(MakeItems(n));
    tree->addTopLevelItems(top);
}

void ExpandAllNodes(QTreeWidget* tree)
{
    // Holds the items whose children are still to be looked at. The invisible root only starts the
    // walk and is not expanded itself.
    std::vector<QTreeWidgetItem*> open { tree->invisibleRootItem() };
    while (!open.empty()) {
        QTreeWidgetItem* parent = open.back();
        open.pop_back();
        for (int i = 0; i < parent->childCount(); ++i) {
            QTreeWidgetItem* item = parent->child(i);
            if (item->childCount() > 0) {
                item->setExpanded(true);
                open.push_back(item);
            }
        }
    }
}

DevTreeNodes TreeNodes(QTreeWidget* tree)
{
    return ChildNodes(tree->invisibleRootItem());
}

bool SaveInfoTree(QTreeWidget* tree, const QString& path, QString* reason)
{
    QTreeWidgetItem* root = tree->invisibleRootItem();
    InfoTreeWriter out(CountItems(root));
    WriteItems(out, root);
    const QByteArray bytes = out.Finish();
    TReplacingFile file(path);
    if (file.Commit(bytes.constData(), bytes.size()))
        return true;
    // `reason` is written only on failure and keeps its earlier text after a success.
    if (reason)
        *reason = file.ErrorString();
    return false;
}

TreeFileRead LoadInfoTree(QTreeWidget* tree, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return TreeFileRead::NotOpened;
    DevTreeNodes nodes;
    const TreeFileRead r = DecodeInfoTree(f, nodes);
    // A file that breaks off later still replaces the tree with the nodes decoded so far; the
    // caller learns of the damage from the result.
    if (r != TreeFileRead::BadSignature)
        FillTree(tree, nodes);
    return r;
}

TDevTreeFiles::Source TDevTreeFiles::LoadAtStart(QTreeWidget* tree, const QString& currentDir,
                                                 bool isRegistrySave, const InfoRecord& registryRecord,
                                                 InfoRecord& legacy)
{
    // Made absolute now, so that a later change of the process's current directory cannot send the
    // save at close to another folder.
    const QString treeFile = QDir(currentDir).absoluteFilePath(QString::fromLatin1(kTreeFileName));
    Source source = Source::TreeFile;
    if (QFileInfo::exists(treeFile)) {
        m_startRead = LoadInfoTree(tree, treeFile);
        if (!TreeFileIntact(m_startRead))
            m_unreadable.KeepAside(QStringLiteral("The device tree file"), treeFile);
    } else {
        legacy = isRegistrySave ? registryRecord
                                : ReadInfoBin(QDir(currentDir).filePath(QString::fromLatin1(kLegacyFileName)));
        // `legacy` is filled on this branch only; when the tree file exists, the caller's record
        // is left as it was passed in.
        FillTree(tree, BuildTreeFromInfoRecord(legacy));
        source = Source::LegacyRecord;
    }
    // Set last, because a non-empty path is what tells SaveAtClose and HasTreeToWrite that the
    // load ran to its end.
    m_treePath = treeFile;
    return source;
}

bool TDevTreeFiles::SaveAtClose(QTreeWidget* tree, QString* reason)
{
    if (m_treePath.isEmpty())
        return false;
    // An unreadable file that could not be kept aside stays as it is, unless the operator
    // has moved it away meanwhile.
    if (m_unreadable.LeftInPlaceAt(m_treePath)) {
        if (reason)
            *reason = TUnreadableFile::RefusedWrite(QStringLiteral("the tree"));
        return false;
    }
    return SaveInfoTree(tree, m_treePath, reason);
}

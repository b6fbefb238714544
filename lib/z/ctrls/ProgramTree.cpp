/*
 * Builds, labels, searches and empties program trees. The fillers turn a PrgTable into program
 * nodes with detail lines below them, and the lookups lead from a node back to its channel number
 * or program index. Nodes are made through AddChildNode, which places a node first and then sets
 * its data and image. What a node is follows from its depth alone, so the levels must stay root 0,
 * channel 1, program 2, detail 3. Image numbers stay on the nodes and the icons on the tree, so
 * either may be set first.
 */
#include "z/ctrls/ProgramTree.h"

#include "z/uitext.h"

#include <algorithm>

namespace {

const char* const kTreeImagesProperty = "zmtTreeImages";

QString Fmt(const QString& format, int number)
{
    // The format comes from the interface texts and must hold exactly one integer conversion,
    // because asprintf cannot check its arguments.
    return QString::asprintf(format.toUtf8().constData(), number);
}

QString FmtText(const QString& format, const QString& text)
{
    // asprintf reads both the format and a %s argument as UTF-8, hence the two conversions.
    return QString::asprintf(format.toUtf8().constData(), text.toUtf8().constData());
}

QString Hex4(const char* format, unsigned value)
{
    // The precision in the format is a minimum: with %.4X the value 31 prints as 001F.
    return QString::asprintf(format, value);
}

int Level(const QTreeWidgetItem* node)
{
    // Counts the ancestors: a root gives 0, a channel node 1, a program node 2.
    int level = 0;
    for (const QTreeWidgetItem* p = node->parent(); p; p = p->parent())
        ++level;
    return level;
}

void AddDetail(QTreeWidgetItem* programNode, const QString& text)
{
    AddChildNode(text, nullptr, programNode, 0, QVariant());
}

QTreeWidgetItem* AddProgramHead(QTreeWidgetItem* channelNode, int image, const PrgInfo& record,
                                const QString& name, int number)
{
    QTreeWidgetItem* node = AddChildNode(
        QString::asprintf(UiTextTable[UT_ProgramFmt].toUtf8().constData(), number, name.toUtf8().constData()),
        nullptr, channelNode, image, QVariant(int(record.Index)));
    AddDetail(node, Fmt(UiTextTable[UT_PrgNumFmt], int(record.ProgramNumber)));
    AddDetail(node, FmtText(UiTextTable[UT_PrgNameFmt], PrgName(record)));
    return node;
}

int Streams(const PrgInfo& record)
{
    // The count comes with the record, so it is capped at kMaxStreams before it bounds a loop over
    // the stream arrays.
    return std::min<int>(record.StreamCount, kMaxStreams);
}

// The channel node's caption before the count, trimmed, then the label and the count.
void SetCountCaption(QTreeWidgetItem* channelNode, const QString& head, int added)
{
    channelNode->setText(0, head + " " + UiTextTable[UT_ProgramCount] + QString::number(added));
}

} // namespace

QVariant NodeObjectData(TNodeObjectPtr object)
{
    // The variant holds a shared pointer, so copies of the data share one object, which lives
    // until the last copy is gone.
    return QVariant::fromValue(std::move(object));
}

TNodeObject* GetNodeObject(const QTreeWidgetItem* node)
{
    if (!node)
        return nullptr;
    const QVariant data = node->data(0, Qt::UserRole);
    // Only an exact type match counts as an object; a program index, a channel number or empty
    // data gives nullptr.
    if (data.metaType() != QMetaType::fromType<TNodeObjectPtr>())
        return nullptr;
    // The raw pointer stays good only while the node's data still holds the object, so do not keep
    // it past FreeNodeData.
    return data.value<TNodeObjectPtr>().get();
}

void SetTreeImages(QTreeWidget* tree, const QList<QIcon>& images)
{
    if (!tree)
        return;
    // The icons are kept as a property of the tree, where SetNodeImage finds them through the
    // node's treeWidget().
    tree->setProperty(kTreeImagesProperty, QVariant::fromValue(images));
    QTreeWidgetItemIterator it(tree);
    // Setting each node's own number again gives icons to the nodes that were added before the
    // list arrived.
    for (; *it; ++it)
        SetNodeImage(*it, GetNodeImage(*it));
}

void SetNodeImage(QTreeWidgetItem* node, int image)
{
    if (!node)
        return;
    // The number is stored even without a tree or icons, so that a later SetTreeImages can still
    // show it.
    node->setData(0, kNodeImageRole, image);
    QTreeWidget* tree = node->treeWidget();
    if (!tree)
        return;
    const QList<QIcon> images = tree->property(kTreeImagesProperty).value<QList<QIcon>>();
    // A number outside the list leaves the node's icon as it was.
    if (image >= 0 && image < images.size())
        node->setIcon(0, images[image]);
}

int GetNodeImage(const QTreeWidgetItem* node)
{
    return node ? node->data(0, kNodeImageRole).toInt() : -1;
}

QTreeWidgetItem* AddChildNode(const QString& text, QTreeWidget* tree, QTreeWidgetItem* parent, int image,
                              const QVariant& data)
{
    auto* node = new QTreeWidgetItem(QStringList(text));
    // The parent wins over the tree when both are given; with neither, the node stays loose and
    // belongs to the caller.
    if (parent)
        parent->addChild(node);
    else if (tree)
        tree->addTopLevelItem(node);
    node->setData(0, Qt::UserRole, data);
    // Must come after the node is placed: before that treeWidget() is null and no icon would be
    // found.
    SetNodeImage(node, image);
    return node;
}

QTreeWidgetItem* AddPrgNode(QTreeWidgetItem* channelNode, int image, const PrgInfo& record, const QString& name,
                            int number)
{
    // The short form of a program node; AddPrgNodeFull adds the service type, provider and ECM
    // PIDs.
    QTreeWidgetItem* node = AddProgramHead(channelNode, image, record, name, number);
    AddDetail(node, Hex4("PmtPid: 0x%.4X", record.PmtPid));
    AddDetail(node, Hex4("Pcr_Pid: 0x%.4X", record.PcrPid));
    for (int s = 0; s < Streams(record); ++s) {
        // Streams of type 0 are left out here, while AddPrgNodeFull lists them.
        if (record.StreamType[s] == 0)
            continue;
        AddDetail(node, QString::asprintf("%s: 0x%.2X", StreamTypeText(record.StreamType[s]).c_str(),
                                          unsigned(record.StreamPid[s])));
    }
    return node;
}

QTreeWidgetItem* AddPrgNodeFull(QTreeWidgetItem* channelNode, int image, const PrgInfo& record,
                                const QString& name, int number)
{
    QTreeWidgetItem* node = AddProgramHead(channelNode, image, record, name, number);
    AddDetail(node, Hex4("PMT PID: 0x%.4X", record.PmtPid));
    AddDetail(node, Hex4("PCR PID: 0x%.4X", record.PcrPid));
    AddDetail(node, Hex4("service type: 0x%.4X", record.ServiceType));
    AddDetail(node, "service provider: " + PrgProvider(record));
    for (int s = 0; s < Streams(record); ++s)
        AddDetail(node, QString::asprintf("%s 0x%.4X", StreamTypeText(record.StreamType[s]).c_str(),
                                          unsigned(record.StreamPid[s])));
    for (int e = 0; e < std::min<int>(record.EcmCount, kMaxEcmPids); ++e)
        AddDetail(node, Hex4("ECM PID 0x%.4X", record.EcmPid[e]));
    return node;
}

void FillPrgNodes(const PrgTable& table, QTreeWidgetItem* channelNode, int channel)
{
    if (!channelNode)
        return;
    // Keeps the loop within 0 to kMaxPrograms whatever count the table carries.
    const int count = std::clamp<int>(table.Count, 0, kMaxPrograms);
    for (int i = 0; i < count; ++i)
        AddPrgNodeFull(channelNode, 0, table.Items[i], PrgName(table.Items[i]), i + 1);
    SetCountCaption(channelNode, UiTextTable[UT_Ch] + QString::number(channel), count);
}

void FillChannelProgramNodes(const PrgTable& table, QTreeWidgetItem* channelNode, int filter)
{
    if (!channelNode)
        return;
    const int count = std::clamp<int>(table.Count, 0, kMaxPrograms);
    int added = 0;
    for (int i = 0; i < count; ++i) {
        const PrgInfo& record = table.Items[i];
        // kAllPrograms is tested first, as it is no value to compare with a record's Selected.
        if (filter == kAllPrograms) {
            AddPrgNodeFull(channelNode, record.Selected != 0 ? 4 : 6, record, PrgName(record), i + 1);
        } else if (record.Selected == filter) {
            // The number is the place in the table, not among the nodes added: Selected values 1,
            // 0, 1 with filter 1 give programs 1 and 3 and a count of 2.
            AddPrgNodeFull(channelNode, 0, record, PrgName(record), i + 1);
        } else {
            continue;
        }
        ++added;
    }
    // Cuts off the label and count of an earlier fill, so that "CH1 Program Count3" becomes "CH1"
    // again and the captions do not pile up.
    QString head = channelNode->text(0);
    const int label = head.indexOf(UiTextTable[UT_ProgramCount]);
    if (label >= 0)
        head.truncate(label);
    SetCountCaption(channelNode, head.trimmed(), added);
}

bool IsChNode(const QTreeWidgetItem* node)
{
    return node && Level(node) == 1;
}

bool IsPrgNode(const QTreeWidgetItem* node)
{
    return node && Level(node) == 2;
}

int GetChNo(const QTreeWidgetItem* node)
{
    if (!IsChNode(node))
        return -1;
    return node->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(node)) + 1;
}

QTreeWidgetItem* GetChNode(QTreeWidgetItem* node)
{
    // Climbs from a detail or program node to level 1; a root is already above that and ends as
    // nullptr.
    while (node && Level(node) > 1)
        node = node->parent();
    return IsChNode(node) ? node : nullptr;
}

int GetChNoOf(const QTreeWidgetItem* node)
{
    // The cast only serves GetChNode's signature; the node is not changed.
    const QTreeWidgetItem* channel = GetChNode(const_cast<QTreeWidgetItem*>(node));
    return channel ? GetChNo(channel) : 0;
}

int GetPrgIndex(const QTreeWidgetItem* node)
{
    return IsPrgNode(node) ? node->data(0, Qt::UserRole).toInt() : -1;
}

QTreeWidgetItem* FindChNode(QTreeWidget* tree, int channel)
{
    if (!tree || tree->topLevelItemCount() == 0)
        return nullptr;
    // Only the first root is searched, and channels count from 1, so channel 1 is child 0.
    QTreeWidgetItem* root = tree->topLevelItem(0);
    if (channel < 1 || channel > root->childCount())
        return nullptr;
    return root->child(channel - 1);
}

QTreeWidgetItem* FindPrgNode(QTreeWidget* tree, int channel, int index)
{
    // Here index is the program node's position under its channel, from 0. After a filtered fill
    // it can differ from the record index that GetPrgIndex returns.
    QTreeWidgetItem* channelNode = FindChNode(tree, channel);
    if (!channelNode || index < 0 || index >= channelNode->childCount())
        return nullptr;
    return channelNode->child(index);
}

void FreeNodeData(QTreeWidgetItem* node)
{
    if (!node)
        return;
    FreeChildData(node);
    // Only object data is cleared, which drops this node's share of the object; plain numbers stay
    // readable.
    if (GetNodeObject(node))
        node->setData(0, Qt::UserRole, QVariant());
}

void FreeChildData(QTreeWidgetItem* node)
{
    if (!node)
        return;
    for (int i = 0; i < node->childCount(); ++i)
        FreeNodeData(node->child(i));
}

void ClearChildNodes(QTreeWidgetItem* node)
{
    if (!node)
        return;
    // Objects are released while the nodes are still in place; then the children are detached and
    // deleted with their subtrees.
    FreeChildData(node);
    qDeleteAll(node->takeChildren());
}

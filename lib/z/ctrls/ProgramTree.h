#pragma once
// Program trees of the multiplexing pages: a root, one channel node per channel (level 1),
// one program node per program under a channel (level 2, its data the record's index in
// the channel's PrgTable) and plain detail lines under a program (level 3).
//
// A node's data lives in Qt::UserRole: a plain number (program index, channel number) or
// an object the node owns (TNodeObject), which FreeNodeData releases. The node's image is
// an index into the tree's image list, kept in kNodeImageRole; when the tree was given its
// icons with SetTreeImages the node also shows the icon.
#include "z/program.h"

#include <QIcon>
#include <QList>
#include <QString>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVariant>

#include <memory>

constexpr int kNodeImageRole = Qt::UserRole + 1;
// FillChannelProgramNodes with this filter adds every program.
constexpr int kAllPrograms = 10000;

// Data that a node owns, for example the PrgTable of a channel node.
class TNodeObject {
public:
    virtual ~TNodeObject() = default;
};

template <class T>
class TNodeValue : public TNodeObject {
public:
    T Value {};
};

using TNodeObjectPtr = std::shared_ptr<TNodeObject>;
Q_DECLARE_METATYPE(TNodeObjectPtr)

// Node data that owns the object.
QVariant NodeObjectData(TNodeObjectPtr object);
// The object a node owns, nullptr when its data is a number or empty.
TNodeObject* GetNodeObject(const QTreeWidgetItem* node);

// The icons of the tree's image list; nodes added or re-imaged afterwards show them.
void SetTreeImages(QTreeWidget* tree, const QList<QIcon>& images);
// Image and selected image (one index serves both).
void SetNodeImage(QTreeWidgetItem* node, int image);
int GetNodeImage(const QTreeWidgetItem* node);

// A child of parent (a root of tree when parent is null) with text, image and data.
QTreeWidgetItem* AddChildNode(const QString& text, QTreeWidget* tree, QTreeWidgetItem* parent, int image,
                              const QVariant& data);
QTreeWidgetItem* AddPrgNode(QTreeWidgetItem* channelNode, int image, const PrgInfo& record, const QString& name,
                            int number);
QTreeWidgetItem* AddPrgNodeFull(QTreeWidgetItem* channelNode, int image, const PrgInfo& record,
                                const QString& name, int number);
// Every record with image 0, numbered 1, 2, ...; the channel node then reads
// "CH<n> Program Count<added>".
void FillPrgNodes(const PrgTable& table, QTreeWidgetItem* channelNode, int channel);
// kAllPrograms: every record, image 4 when selected, 6 when not; any other filter: the
// records whose selected byte equals it, image 0. Numbers are table positions + 1.
void FillChannelProgramNodes(const PrgTable& table, QTreeWidgetItem* channelNode, int filter);

bool IsChNode(const QTreeWidgetItem* node);
bool IsPrgNode(const QTreeWidgetItem* node);
// Position among its siblings + 1 for a channel node, -1 for any other node.
int GetChNo(const QTreeWidgetItem* node);
// The channel of the node's level-1 ancestor (or of itself), 0 when there is none.
int GetChNoOf(const QTreeWidgetItem* node);
QTreeWidgetItem* GetChNode(QTreeWidgetItem* node);
// The data of a program node, -1 for any other node.
int GetPrgIndex(const QTreeWidgetItem* node);
// Child channel-1 of the tree's first root; nullptr when out of range.
QTreeWidgetItem* FindChNode(QTreeWidget* tree, int channel);
QTreeWidgetItem* FindPrgNode(QTreeWidget* tree, int channel, int index);

// Releases the objects of the node's descendants, then its own; numbers stay.
void FreeNodeData(QTreeWidgetItem* node);
void FreeChildData(QTreeWidgetItem* node);
void ClearChildNodes(QTreeWidgetItem* node);

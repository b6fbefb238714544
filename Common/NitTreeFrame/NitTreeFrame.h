#pragma once
// The NIT tree editor of the QAM modulator page (embedded as fmNitTree1): the device's NIT
// shown as a tree of sections, descriptors and transport streams in which every value can
// be changed and descriptors and transport streams added or deleted. Get reads the NIT as
// pages of transport packets (47 44 09), Parse as raw sections (47 44 07 index), Set writes
// it back as packets in numbered datagrams (47 44 08). The exchanges go to the address
// given with SetDevIp and the port of the device selected in the tree. A Get or Parse that
// gets no answer, or an answer that does not read as the NIT, says so once and leaves the
// tree as it was; Parse asks nothing after it.
//
// The values live in the nodes, behind the texts the tree shows. When the page the tree
// sits in shows another device, the tree goes back to its initial NIT with them: nothing
// read from one device is left in a node for a Set to another. The initial network_id
// holds no value (the tree shows none): a Set needs it read or typed first.
#include "platform/gui/ShownDevice.h"
#include "z/ctrls/TagTreeView.h"
#include "z/nit_tree.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

// Kinds of the tree's nodes; descriptor nodes carry their descriptor tag (0..255) instead.
namespace NitNodeTag {
constexpr int32_t TextValue = 10001;
constexpr int32_t IntValue = 10002;
constexpr int32_t RealValue = 10004;
constexpr int32_t TsEntry = 100000;
constexpr int32_t TransportStreams = 100002;
constexpr int32_t Section = 100003;
constexpr int32_t DescriptorList = 100004;
}

// A node and the value it owns (freed with the node, also when the tree is cleared):
// an integer (IntValue; the transport_stream_id of a TsEntry), a double (RealValue), the
// network name (TextValue, at most 255 characters) or the bytes of a descriptor shown as
// bytes (another tag, or a delivery descriptor whose values could not give them back).
// A value node holding nothing (the initial network_id) reads as 0 and has no value to
// send.
class TNitTreeNode : public TTagTreeNode {
public:
    std::variant<std::monostate, int32_t, double, std::string, std::vector<uint8_t>> Value;

    int32_t IntValue() const;
    double RealValue() const;
};

class TNitTreeView : public TTagTreeView, public NotReadControl {
    Q_OBJECT

public:
    explicit TNitTreeView(QWidget* owner = nullptr);

    // The initial NIT: root "NIT", one section with the network_id node "Network_id" (no
    // value), "network_descriptors" and "transport_streams".
    void ShowInitialTree();
    // Another device is shown: the initial NIT again, nothing of the nodes' values kept.
    void ShowNotRead() override;
    // True when every value node holds a value: read from the device, or typed.
    bool EveryValueGiven() const;

    // A node with its tag and value, last child of `parent` (a root when parent is null).
    TNitTreeNode* AddNitNode(TTagTreeNode* parent, const QString& text, int32_t tag,
                             decltype(TNitTreeNode::Value) value = {});
    // The text a node shows for its kind, place and value.
    static QString NodeText(const TNitTreeNode* node);
    // Adds a descriptor node with its children under a descriptor loop.
    TNitTreeNode* AddDescriptor(TTagTreeNode* loop, const NitDescriptorValue& descriptor);
    // Adds a transport stream entry with its children under the transport_streams node.
    TNitTreeNode* AddStream(TTagTreeNode* streams, const NitStreamValue& stream);
    // Adds a section's content under its section node.
    void AddSectionContent(TTagTreeNode* sectionNode, const NitSectionValue& section);
    // The content of a section node, as the nodes hold it.
    NitSectionValue SectionOf(const TTagTreeNode* sectionNode) const;
    // The section nodes under the root, in order.
    std::vector<TTagTreeNode*> Sections() const;
    // Clears the tree and adds the root "NIT".
    TNitTreeNode* Restart();
};

// Adds the section's content under the section node; false (nothing added) when the
// bytes do not hold a readable section.
bool ParseNitSectionToTree(TNitTreeView* view, const uint8_t* data, int length, TTagTreeNode* sectionNode);
// The section of that node, CRC included, into out (1024 bytes): its length, or -1 when
// it would exceed 1024 bytes. Its section number is its place under the root.
int BuildNitTreeSection(TNitTreeView* view, uint8_t* out, TTagTreeNode* sectionNode);
// Every section's packets into out (kNitTreeMaxSetBytes): their length, or -1 when they
// do not fit or a section is too large.
int BuildNitTreePackets(TNitTreeView* view, uint8_t* out);

class TfmNitTree : public QWidget {
    Q_OBJECT

public:
    explicit TfmNitTree(QWidget* parent = nullptr);

    QWidget* Panel6;
    QLabel* lblDescriptor_tag;
    QLineEdit* edtDescriptor_tag;
    QLabel* lblValue;
    QLineEdit* edtValue;
    QToolButton* btnPost;
    QPushButton* btnGet;
    QPushButton* btnSet;
    QPushButton* btnParse;
    QMenu* pmNit;
    QAction* pmiAddDesc;
    QAction* pmiNetwork_name_descriptor;
    QAction* pmiSatellite_delivery_system_descriptor;
    QAction* pmiCable_delivery_system_descriptor;
    QAction* pmiOtherDescriptor;
    QAction* pmiAddTransport_stream;
    QAction* pmiDel;
    // Made by InitNitTree.
    TNitTreeView* NitTree = nullptr;

    void SetDevIp(const QString& ip);
    QString DevIp() const { return m_devIp; }

    // Makes the tree in Panel6 with the initial NIT: one empty section.
    void InitNitTree();

    void btnGetClick();
    void btnParseClick();
    void btnSetClick();
    void btnPostClick();
    void edtValueKeyUp(int key);
    void pmiNetwork_name_descriptorClick();
    void pmiSatellite_delivery_system_descriptorClick();
    void pmiCable_delivery_system_descriptorClick();
    void pmiOtherDescriptorClick();
    void pmiAddTransport_streamClick();
    void pmiDelClick();
    void NitTreeNodeChanged(TTagTreeNode* node);
    // The right button opens the menu for the selected node at `globalPos`.
    void NitTreeMouseDown(Qt::MouseButton button, const QPoint& globalPos);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TNitTreeNode* Selected() const;
    void SetValueControls(bool enabled);
    void AddDescriptorToSelected(int tag);

    QString m_devIp;
};

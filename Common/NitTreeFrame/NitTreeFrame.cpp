/*
 * Shows a NIT as an editable tree and exchanges it with a device. Bytes read from the device are
 * decoded to NitSectionValue, and AddSectionContent turns those into nodes that hold a tag and a
 * typed value. Selecting a node loads its value into the edit line, and btnPostClick writes the
 * edited value back and renews the node's text. For sending, SectionOf rebuilds the values from
 * the nodes and the encoder makes packets of them. The tree is therefore the only store of the
 * edited NIT, and InitNitTree has to create it before there is anything to show or send.
 */
#include "NitTreeFrame/NitTreeFrame.h"

#include "platform/gui/EditWidth.h"
#include "DEVFRAME/RecordExchange.h"
#include "NITFrame/NitFrameCommon.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/Validators.h"
#include "z/nit.h"
#include "z/program.h"
#include "z/requests.h"
#include "z/trace.h"
#include "z/uitext.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>
#include <utility>
#include <vector>

namespace {
// The length field of a descriptor is one byte, so its data cannot be longer than this.
constexpr int kMaxOtherData = 255;

// A descriptor node uses its one-byte descriptor tag as node tag. Values outside 0 to 255, such as
// the -1 of the root, mark nodes of another kind.
bool IsDescriptorTag(int32_t tag)
{
    return tag >= 0 && tag <= 255;
}

// The three excluded tags are those the tree can split into separate values. So 0x41 is an other
// descriptor, while 0x43 and 300 are not.
bool IsOtherDescriptor(int32_t tag)
{
    return IsDescriptorTag(tag) && tag != 0x40 && tag != 0x43 && tag != 0x44;
}

// A descriptor of another tag, or a delivery descriptor whose values could not give its
// bytes back, is shown and edited as its bytes.
bool ShownAsBytes(const TTagTreeNode* node)
{
    const auto* n = dynamic_cast<const TNitTreeNode*>(node);
    return n && IsDescriptorTag(n->Tag)
        && (IsOtherDescriptor(n->Tag) || std::holds_alternative<std::vector<uint8_t>>(n->Value));
}

// Gives null both for a null pointer and for a node of another class, so callers need only one
// test.
TNitTreeNode* AsNitNode(TTagTreeNode* node)
{
    return dynamic_cast<TNitTreeNode*>(node);
}

const TNitTreeNode* ChildAt(const TTagTreeNode* node, int index)
{
    return dynamic_cast<const TNitTreeNode*>(node->GetItem(index));
}

// A missing child, or one that holds no integer, counts as 0.
int32_t IntChild(const TTagTreeNode* node, int index)
{
    const TNitTreeNode* c = ChildAt(node, index);
    return c ? c->IntValue() : 0;
}

double RealChild(const TTagTreeNode* node, int index)
{
    const TNitTreeNode* c = ChildAt(node, index);
    return c ? c->RealValue() : 0;
}

// The data bytes of an other descriptor's raw bytes (tag, length, data).
std::vector<uint8_t> DataOf(const std::vector<uint8_t>& raw)
{
    // Skips the tag and length bytes: 5A 02 AB CD gives AB CD. Two bytes or fewer mean there is no
    // data.
    return raw.size() > 2 ? std::vector<uint8_t>(raw.begin() + 2, raw.end()) : std::vector<uint8_t>();
}

QString SpacedHex(const std::vector<uint8_t>& bytes)
{
    // Three characters are kept for each byte, and the buffer has one more for the conversion: two
    // bytes need 7 characters, of which 6 remain.
    std::string text(3 * bytes.size() + 1, '\0');
    BytesToHexSpaced(text.data(), bytes.data(), int(bytes.size()));
    text.resize(3 * bytes.size());
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Texts of the children of the delivery system descriptors, in their order.
const char* const kSatelliteChildren[] = { "frequency: %4.4f ghz", "orbital_position: %2.1f degree",
                                           "west_east_flag: 0x%2.2X", "polarization: 0x%2.2X",
                                           "modulation: 0x%2.2X", "symbol_rate: %4.4f msymbol/s",
                                           "fec_inner: 0x%1.1X" };
// The position in this list is the position of the child node. AddDescriptor, which creates the
// children, and SectionOf, which reads them back by index, must keep the same order, or values
// change places without any error. The same holds for the satellite list.
const char* const kCableChildren[] = { "frequency: %4.4f mhz", "FEC_outer: 0x%1.1X", "modulation: 0x%2.2X",
                                       "symbol_rate: %4.4f msymbol/s", "fec_inner: 0x%1.1X" };

// The node's tag decides which argument type is passed, so the format must agree: %f for a
// RealValue node, %X for an IntValue node. A mismatch would make the formatting undefined.
QString ValueText(const char* format, const TNitTreeNode* node)
{
    if (node->Tag == NitNodeTag::RealValue)
        return QString::asprintf(format, node->RealValue());
    return QString::asprintf(format, unsigned(node->IntValue()));
}
}

// Does not convert: a node that holds a real number, a text or nothing gives 0. Use
// EveryValueGiven to tell a missing value from a real 0.
int32_t TNitTreeNode::IntValue() const
{
    const int32_t* v = std::get_if<int32_t>(&Value);
    return v ? *v : 0;
}

double TNitTreeNode::RealValue() const
{
    const double* v = std::get_if<double>(&Value);
    return v ? *v : 0;
}

// --- the tree view -------------------------------------------------------------------

TNitTreeView::TNitTreeView(QWidget* owner)
    : TTagTreeView(owner)
{
    setObjectName(QStringLiteral("NitTree"));
    // Values are changed through the value edit, never by renaming a node.
    SetReadOnly(true);
}

TNitTreeNode* TNitTreeView::AddNitNode(TTagTreeNode* parent, const QString& text, int32_t tag,
                                       decltype(TNitTreeNode::Value) value)
{
    // Tag and value are set before the node enters the tree. A text from NodeText has to wait
    // until afterwards, because it depends on the parent and on the position among its children.
    auto* node = new TNitTreeNode;
    node->Tag = tag;
    node->Value = std::move(value);
    Items().AddNode(node, parent, text, nullptr, naAddChild);
    return node;
}

// Works out the caption from the node's tag, value, parent and position, so the node must already
// be in the tree. Call it again after each change of value.
QString TNitTreeView::NodeText(const TNitTreeNode* node)
{
    const TTagTreeNode* parent = node->GetParent();
    const int32_t parentTag = parent ? parent->Tag : -1;
    const int index = parent ? parent->indexOfChild(const_cast<TNitTreeNode*>(node)) : 0;
    // Must come before the switch: a 0x43 or 0x44 node that holds raw bytes would otherwise get
    // the title of a decoded descriptor. The tag shown is the first raw byte, since the operator
    // can post another one while the node's own Tag stays the same.
    if (ShownAsBytes(node)) {
        const auto* raw = std::get_if<std::vector<uint8_t>>(&node->Value);
        return QString::asprintf("other descriptor(descriptor_tag:0x%2.2X)", raw && !raw->empty() ? (*raw)[0] : 0u);
    }
    switch (node->Tag) {
    case NitNodeTag::Section:
        return QStringLiteral("section");
    case NitNodeTag::DescriptorList:
        return QStringLiteral("network_descriptors");
    case NitNodeTag::TransportStreams:
        return QStringLiteral("transport_streams");
    case NitNodeTag::TsEntry:
        return QString::asprintf("transport_stream_id: 0x%4.4X", unsigned(node->IntValue()));
    case 0x40:
        return QStringLiteral("network_name_descriptor(descriptor_tag:0x40)");
    case 0x43:
        return QStringLiteral("satellite_delivery_system_descriptor(descriptor_tag:0x43)");
    case 0x44:
        return QStringLiteral("cable_delivery_system_descriptor(descriptor_tag:0x44)");
    case NitNodeTag::TextValue: {
        const std::string* name = std::get_if<std::string>(&node->Value);
        return QStringLiteral("network_name: \"%1\"").arg(NitTextOf(name ? *name : std::string()));
    }
    case NitNodeTag::IntValue:
    case NitNodeTag::RealValue:
        // Plain numbers carry no name of their own: the parent tells a network id from an original
        // network id, and within a delivery descriptor the index selects the format.
        if (parentTag == NitNodeTag::Section)
            return QString::asprintf("network_id: 0x%4.4X", unsigned(node->IntValue()));
        if (parentTag == NitNodeTag::TsEntry)
            return QString::asprintf("orignal_network_id: 0x%4.4X", unsigned(node->IntValue()));
        if (parentTag == 0x43 && index >= 0 && index < int(std::size(kSatelliteChildren)))
            return ValueText(kSatelliteChildren[index], node);
        if (parentTag == 0x44 && index >= 0 && index < int(std::size(kCableChildren)))
            return ValueText(kCableChildren[index], node);
        return node->GetText();
    default:
        break;
    }
    // The data line of an other descriptor.
    if (ShownAsBytes(parent)) {
        const auto* raw = std::get_if<std::vector<uint8_t>>(&static_cast<const TNitTreeNode*>(parent)->Value);
        return QStringLiteral("descriptor_data(hex): ") + SpacedHex(raw ? DataOf(*raw) : std::vector<uint8_t>());
    }
    return node->GetText();
}

// Adds the descriptor node and one child for each value. The order of the add calls is the order
// in which SectionOf reads the children back.
TNitTreeNode* TNitTreeView::AddDescriptor(TTagTreeNode* loop, const NitDescriptorValue& d)
{
    const bool other = NitWrittenAsBytes(d);
    // The raw bytes are stored on the descriptor node itself and not on its child, so the node
    // must have them before the child's text is made.
    TNitTreeNode* node = AddNitNode(loop, QString(), d.tag, other ? decltype(TNitTreeNode::Value)(d.raw) : std::monostate());
    auto add = [&](int32_t tag, decltype(TNitTreeNode::Value) value) {
        // Attached with an empty text first, since NodeText needs the parent and the index to
        // choose the caption.
        TNitTreeNode* c = AddNitNode(node, QString(), tag, std::move(value));
        c->SetText(NodeText(c));
    };
    if (other) {
        // Tag -1 makes this a pure display line, which SectionOf does not look at.
        add(-1, std::monostate());
    } else if (d.tag == 0x40) {
        add(NitNodeTag::TextValue, d.name);
    } else if (d.tag == 0x43) {
        add(NitNodeTag::RealValue, d.frequency);
        add(NitNodeTag::RealValue, d.orbitalPosition);
        add(NitNodeTag::IntValue, d.westEastFlag);
        add(NitNodeTag::IntValue, d.polarization);
        add(NitNodeTag::IntValue, d.modulation);
        add(NitNodeTag::RealValue, d.symbolRate);
        add(NitNodeTag::IntValue, d.fecInner);
    } else if (d.tag == 0x44) {
        add(NitNodeTag::RealValue, d.frequency);
        add(NitNodeTag::IntValue, d.fecOuter);
        add(NitNodeTag::IntValue, d.modulation);
        add(NitNodeTag::RealValue, d.symbolRate);
        add(NitNodeTag::IntValue, d.fecInner);
    }
    node->SetText(NodeText(node));
    return node;
}

// Builds one stream entry: the transport stream id is the value of the entry node itself, the
// original network id is a child, and the descriptors hang below a list node of their own.
TNitTreeNode* TNitTreeView::AddStream(TTagTreeNode* streams, const NitStreamValue& s)
{
    TNitTreeNode* entry = AddNitNode(streams, QString(), NitNodeTag::TsEntry, s.transportStreamId);
    entry->SetText(NodeText(entry));
    TNitTreeNode* onid = AddNitNode(entry, QString(), NitNodeTag::IntValue, s.originalNetworkId);
    onid->SetText(NodeText(onid));
    TNitTreeNode* loop = AddNitNode(entry, QStringLiteral("network_descriptors"), NitNodeTag::DescriptorList);
    for (const NitDescriptorValue& d : s.descriptors)
        AddDescriptor(loop, d);
    return entry;
}

// The reverse of AddSectionContent: collects a section from its nodes. Missing children and values
// of the wrong type become 0 or an empty text instead of an error, so check EveryValueGiven first
// if that difference matters.
NitSectionValue TNitTreeView::SectionOf(const TTagTreeNode* sectionNode) const
{
    NitSectionValue s;
    // Used for the section's own list and for the list of each stream, which are built alike.
    auto descriptorsOf = [](const TTagTreeNode* loop, std::vector<NitDescriptorValue>* out) {
        for (int i = 0; i < loop->childCount(); ++i) {
            const TNitTreeNode* n = ChildAt(loop, i);
            if (!n || !IsDescriptorTag(n->Tag))
                continue;
            NitDescriptorValue d;
            d.tag = n->Tag;
            // Tested before the tags, so a delivery descriptor kept as bytes goes back as those
            // bytes and not as zeros from children it does not have.
            if (const auto* raw = std::get_if<std::vector<uint8_t>>(&n->Value)) {
                d.raw = *raw;
            } else if (n->Tag == 0x40) {
                const TNitTreeNode* c = ChildAt(n, 0);
                const std::string* name = c ? std::get_if<std::string>(&c->Value) : nullptr;
                d.name = name ? *name : std::string();
            } else if (n->Tag == 0x43) {
                // The indexes follow the order in which AddDescriptor adds the children, from the
                // frequency at 0 to the inner FEC at 6.
                d.frequency = RealChild(n, 0);
                d.orbitalPosition = RealChild(n, 1);
                d.westEastFlag = IntChild(n, 2);
                d.polarization = IntChild(n, 3);
                d.modulation = IntChild(n, 4);
                d.symbolRate = RealChild(n, 5);
                d.fecInner = IntChild(n, 6);
            } else if (n->Tag == 0x44) {
                d.frequency = RealChild(n, 0);
                d.fecOuter = IntChild(n, 1);
                d.modulation = IntChild(n, 2);
                d.symbolRate = RealChild(n, 3);
                d.fecInner = IntChild(n, 4);
            }
            out->push_back(std::move(d));
        }
    };
    for (int i = 0; i < sectionNode->childCount(); ++i) {
        const TNitTreeNode* c = ChildAt(sectionNode, i);
        if (!c)
            continue;
        // The parts of a section are recognised by tag and not by position, so their order below
        // the section does not matter.
        if (c->Tag == NitNodeTag::IntValue) {
            s.networkId = c->IntValue();
        } else if (c->Tag == NitNodeTag::DescriptorList) {
            descriptorsOf(c, &s.descriptors);
        } else if (c->Tag == NitNodeTag::TransportStreams) {
            for (int k = 0; k < c->childCount(); ++k) {
                const TNitTreeNode* e = ChildAt(c, k);
                if (!e || e->Tag != NitNodeTag::TsEntry)
                    continue;
                NitStreamValue ts;
                ts.transportStreamId = e->IntValue();
                for (int j = 0; j < e->childCount(); ++j) {
                    const TNitTreeNode* x = ChildAt(e, j);
                    // An entry has a single IntValue child, the original network id. A second one
                    // would overwrite it here.
                    if (x && x->Tag == NitNodeTag::IntValue)
                        ts.originalNetworkId = x->IntValue();
                    else if (x && x->Tag == NitNodeTag::DescriptorList)
                        descriptorsOf(x, &ts.descriptors);
                }
                s.streams.push_back(std::move(ts));
            }
        }
    }
    return s;
}

// Lists the sections in tree order, which is also the order in which BuildNitTreePackets hands
// them to the encoder. An empty tree gives an empty list.
std::vector<TTagTreeNode*> TNitTreeView::Sections() const
{
    std::vector<TTagTreeNode*> out;
    TTagTreeNode* root = const_cast<TNitTreeView*>(this)->Items().GetFirstNode();
    if (!root)
        return out;
    for (int i = 0; i < root->childCount(); ++i) {
        TTagTreeNode* c = root->GetItem(i);
        if (c && c->Tag == NitNodeTag::Section)
            out.push_back(c);
    }
    return out;
}

// Drops the shown NIT and leaves only the root. The button handlers decode the whole reply before
// they call this, so a failed read does not cost the operator the old tree.
TNitTreeNode* TNitTreeView::Restart()
{
    Items().Clear();
    return AddNitNode(nullptr, QStringLiteral("NIT"), -1);
}

void TNitTreeView::ShowInitialTree()
{
    TNitTreeNode* root = Restart();
    TNitTreeNode* section = AddNitNode(root, QStringLiteral("section"), NitNodeTag::Section);
    // Gets a fixed caption and no value. NodeText would show the missing id as 0x0000, which looks
    // like a real one.
    AddNitNode(section, QStringLiteral("Network_id"), NitNodeTag::IntValue);
    AddNitNode(section, QStringLiteral("network_descriptors"), NitNodeTag::DescriptorList);
    AddNitNode(section, QStringLiteral("transport_streams"), NitNodeTag::TransportStreams);
}

void TNitTreeView::ShowNotRead()
{
    ShowInitialTree();
}

// Walks the nodes from the first one on and stops at the first value node that is still empty.
// Lists, descriptors and display lines are skipped, since having no value is normal for them.
bool TNitTreeView::EveryValueGiven() const
{
    for (TTagTreeNode* n = const_cast<TNitTreeView*>(this)->Items().GetFirstNode(); n; n = n->GetNext()) {
        const auto* node = dynamic_cast<const TNitTreeNode*>(n);
        const bool valueNode = node
            && (node->Tag == NitNodeTag::IntValue || node->Tag == NitNodeTag::RealValue
                || node->Tag == NitNodeTag::TextValue || node->Tag == NitNodeTag::TsEntry);
        if (valueNode && std::holds_alternative<std::monostate>(node->Value))
            return false;
    }
    return true;
}

// Expects a section node without content, as it appends and does not replace: a second call would
// give the section two ids and two of each list.
void TNitTreeView::AddSectionContent(TTagTreeNode* sectionNode, const NitSectionValue& s)
{
    TNitTreeNode* id = AddNitNode(sectionNode, QString(), NitNodeTag::IntValue, s.networkId);
    id->SetText(NodeText(id));
    TNitTreeNode* loop = AddNitNode(sectionNode, QStringLiteral("network_descriptors"), NitNodeTag::DescriptorList);
    for (const NitDescriptorValue& d : s.descriptors)
        AddDescriptor(loop, d);
    TNitTreeNode* streams = AddNitNode(sectionNode, QStringLiteral("transport_streams"), NitNodeTag::TransportStreams);
    for (const NitStreamValue& ts : s.streams)
        AddStream(streams, ts);
}

// The section is decoded completely before a node is added, so a false result leaves the tree
// unchanged.
bool ParseNitSectionToTree(TNitTreeView* view, const uint8_t* data, int length, TTagTreeNode* sectionNode)
{
    NitSectionValue s;
    if (!DecodeNitTreeSection(data, length, &s))
        return false;
    view->AddSectionContent(sectionNode, s);
    return true;
}

// Encodes one section together with its number and the number of the last one. `out` must have
// room for kMaxSectionBytes, because no length is passed in.
int BuildNitTreeSection(TNitTreeView* view, uint8_t* out, TTagTreeNode* sectionNode)
{
    const std::vector<TTagTreeNode*> sections = view->Sections();
    int number = 0;
    // Finds the section's place: the second of three gets number 1 with last number 2. A node that
    // is not in the list ends at 3, gets last number 0 and is then set back to 0, so it is encoded
    // as a single section.
    while (number < int(sections.size()) && sections[size_t(number)] != sectionNode)
        ++number;
    const int last = number < int(sections.size()) ? int(sections.size()) - 1 : 0;
    if (number > last)
        number = 0;
    return EncodeNitTreeSection(view->SectionOf(sectionNode), number, last, out, kMaxSectionBytes);
}

// Encodes the sections of the tree as one set. The caller's buffer must hold kNitTreeMaxSetBytes,
// the limit given to the encoder; btnSetClick treats a negative result as failure.
int BuildNitTreePackets(TNitTreeView* view, uint8_t* out)
{
    std::vector<NitSectionValue> sections;
    for (TTagTreeNode* node : view->Sections())
        sections.push_back(view->SectionOf(node));
    return EncodeNitTreePackets(sections, out, kNitTreeMaxSetBytes);
}

// --- the frame -----------------------------------------------------------------------

TfmNitTree::TfmNitTree(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("fmNitTree"));
    Panel6 = Named(new QWidget(this), "Panel6");
    // Given its parent, the layout installs itself on the panel. The panel stays empty until
    // InitNitTree puts the tree into it.
    new QVBoxLayout(Panel6);
    Panel6->layout()->setContentsMargins(0, 0, 0, 0);
    lblDescriptor_tag = Named(new QLabel(QStringLiteral("descriptor_tag:0x"), this), "lblDescriptor_tag");
    edtDescriptor_tag = Named(new QLineEdit(this), "edtDescriptor_tag");
    SetWidestText(edtDescriptor_tag, QStringLiteral("FF"));
    lblValue = Named(new QLabel(UiTextTable[UT_Value], this), "lblValue");
    edtValue = Named(new QLineEdit(this), "edtValue");
    btnPost = Named(new QToolButton(this), "btnPost");
    btnPost->setText(QStringLiteral("OK"));
    btnGet = Named(new QPushButton(UiTextTable[UT_Get], this), "btnGet");
    btnSet = Named(new QPushButton(UiTextTable[UT_Set], this), "btnSet");
    btnParse = Named(new QPushButton(UiTextTable[UT_Parse], this), "btnParse");

    lblDescriptor_tag->setBuddy(edtDescriptor_tag);
    lblValue->setBuddy(edtValue);

    pmNit = Named(new QMenu(this), "pmNit");
    QMenu* addDesc = pmNit->addMenu(QStringLiteral("Add Desc"));
    // The action of the submenu itself; disabling it blocks the four descriptor entries at once.
    pmiAddDesc = Named(addDesc->menuAction(), "pmiAddDesc");
    pmiNetwork_name_descriptor =
        Named(addDesc->addAction(QStringLiteral("Network Name Descriptor")), "pmiNetwork_name_descriptor");
    pmiSatellite_delivery_system_descriptor = Named(
        addDesc->addAction(QStringLiteral("Satellite Delivery System Descriptor")), "pmiSatellite_delivery_system_descriptor");
    pmiCable_delivery_system_descriptor = Named(
        addDesc->addAction(QStringLiteral("Cable Delivery System Descriptor")), "pmiCable_delivery_system_descriptor");
    pmiOtherDescriptor = Named(addDesc->addAction(QStringLiteral("Other Descriptor")), "pmiOtherDescriptor");
    pmiAddTransport_stream =
        Named(pmNit->addAction(QStringLiteral("Add Transport_stream")), "pmiAddTransport_stream");
    pmiDel = Named(pmNit->addAction(QStringLiteral("Del")), "pmiDel");

    auto* grid = new QGridLayout(this);
    grid->addWidget(Panel6, 0, 0, 1, 6);
    // Only the tree's row stretches, so extra height goes to the tree and not to the edit line or
    // the buttons.
    grid->setRowStretch(0, 1);
    grid->addWidget(lblDescriptor_tag, 1, 0);
    grid->addWidget(edtDescriptor_tag, 1, 1);
    grid->addWidget(lblValue, 1, 2);
    grid->addWidget(edtValue, 1, 3);
    grid->addWidget(btnPost, 1, 4);
    grid->addWidget(btnGet, 2, 0);
    grid->addWidget(btnSet, 2, 1);
    grid->addWidget(btnParse, 2, 2);

    connect(btnGet, &QPushButton::clicked, this, [this] { btnGetClick(); });
    connect(btnSet, &QPushButton::clicked, this, [this] { btnSetClick(); });
    connect(btnParse, &QPushButton::clicked, this, [this] { btnParseClick(); });
    connect(btnPost, &QToolButton::clicked, this, [this] { btnPostClick(); });
    // Enter in the value edit does the same as a click on btnPost, by way of edtValueKeyUp.
    connect(edtValue, &QLineEdit::returnPressed, this, [this] { edtValueKeyUp(Qt::Key_Return); });
    connect(pmiNetwork_name_descriptor, &QAction::triggered, this, [this] { pmiNetwork_name_descriptorClick(); });
    connect(pmiSatellite_delivery_system_descriptor, &QAction::triggered, this,
            [this] { pmiSatellite_delivery_system_descriptorClick(); });
    connect(pmiCable_delivery_system_descriptor, &QAction::triggered, this,
            [this] { pmiCable_delivery_system_descriptorClick(); });
    connect(pmiOtherDescriptor, &QAction::triggered, this, [this] { pmiOtherDescriptorClick(); });
    connect(pmiAddTransport_stream, &QAction::triggered, this, [this] { pmiAddTransport_streamClick(); });
    connect(pmiDel, &QAction::triggered, this, [this] { pmiDelClick(); });

    // Nothing is selected yet, so the edit line starts disabled; NitTreeNodeChanged enables what
    // the selected node needs.
    lblDescriptor_tag->setEnabled(false);
    edtDescriptor_tag->setEnabled(false);
    SetValueControls(false);
}

void TfmNitTree::SetDevIp(const QString& ip)
{
    // Keeps at most 16 characters; a dotted IPv4 address needs no more than 15. The address is
    // read anew at each button click, so a change applies from the next exchange.
    m_devIp = ip.left(16);
}

// Creates the view on the first call only. Later calls just put back the initial tree and discard
// what was shown, without connecting the handlers again.
void TfmNitTree::InitNitTree()
{
    if (!NitTree) {
        NitTree = new TNitTreeView(this);
        NitTree->setAccessibleName(QStringLiteral("NIT"));
        Panel6->layout()->addWidget(NitTree);
        NitTree->OnChange = [this](QObject*, TTagTreeNode* node) { NitTreeNodeChanged(node); };
        // Mouse events of a scrolling view arrive at its viewport, so the filter has to sit there
        // and not on the view.
        NitTree->viewport()->installEventFilter(this);
    }
    NitTree->ShowInitialTree();
}

bool TfmNitTree::eventFilter(QObject* watched, QEvent* event)
{
    if (NitTree && watched == NitTree->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        NitTreeMouseDown(mouse->button(), mouse->globalPosition().toPoint());
    }
    // The press is only observed and then passed on, so the tree still handles it as usual.
    return QWidget::eventFilter(watched, event);
}

// Null when there is no tree or no selection. A result that is not null therefore also proves that
// NitTree exists, which the menu handlers rely on.
TNitTreeNode* TfmNitTree::Selected() const
{
    return NitTree ? AsNitNode(NitTree->GetSelected()) : nullptr;
}

void TfmNitTree::SetValueControls(bool enabled)
{
    edtValue->setEnabled(enabled);
    lblValue->setEnabled(enabled);
    btnPost->setEnabled(enabled);
}

// Reads the NIT as pages, collects the sections from them and decodes each one. The tree is
// rebuilt only when all of this succeeded, so a half-read NIT is not shown.
void TfmNitTree::btnGetClick()
{
    const SelectedPeer peer(m_devIp.toStdString());
    // The lambda takes its own copy of the peer and touches no widget.
    const NitReply pages = DeviceCall(this, [peer] { return FetchNitPages(peer); });
    std::vector<std::vector<uint8_t>> raw;
    std::vector<NitSectionValue> sections;
    bool ok = pages.result && CollectNitSections(pages.bytes.data(), int(pages.bytes.size()), &raw);
    // Stops at the first section that cannot be decoded; the ones before it are then dropped as
    // well.
    for (size_t i = 0; ok && i < raw.size(); ++i) {
        sections.emplace_back();
        ok = DecodeNitTreeSection(raw[i].data(), int(raw[i].size()), &sections.back());
    }
    if (!ok || !NitTree) {
        ShowMessage(this, QStringLiteral("Get Nit Fail"), QString(), MsgIcon::Information, MsgButtons::Ok);
        return;
    }
    TNitTreeNode* root = NitTree->Restart();
    for (const NitSectionValue& s : sections)
        NitTree->AddSectionContent(NitTree->AddNitNode(root, QStringLiteral("section"), NitNodeTag::Section), s);
}

// Reads the NIT section by section, asking for indexes 0 to 9 at most. If 0 and 1 decode and 2
// gets a short reply, the tree shows two sections.
void TfmNitTree::btnParseClick()
{
    if (!NitTree)
        return;
    const SelectedPeer peer(m_devIp.toStdString());
    std::vector<NitSectionValue> sections;
    for (int i = 0; i < 10; ++i) {
        const NitReply reply = DeviceCall(this, [peer, i] { return FetchNitRawSection(peer, i); });
        // A reply too short for a section is how the device says it has no more.
        if (reply.result.status == ExchangeStatus::ShortReply)
            break;
        // No answer, or a section that does not read: the NIT did not come whole. Nothing
        // more is asked, the operator reads that it failed, and the tree keeps what it
        // showed.
        NitSectionValue section;
        if (!reply.result || !DecodeNitTreeSection(reply.bytes.data(), int(reply.bytes.size()), &section)) {
            ShowOperationFailed(this);
            return;
        }
        sections.push_back(std::move(section));
    }
    // Without a first section nothing was read: the tree keeps what it showed.
    if (sections.empty())
        return;
    // Reached only with at least one decoded section and no failure, so the old content can go.
    TNitTreeNode* root = NitTree->Restart();
    for (const NitSectionValue& section : sections)
        NitTree->AddSectionContent(NitTree->AddNitNode(root, QStringLiteral("section"), NitNodeTag::Section), section);
}

// Sends what the tree shows, not what was last read, so an edit still standing in the value field
// counts only after it has been posted.
void TfmNitTree::btnSetClick()
{
    if (!NitTree)
        return;
    // A value the tree shows none of (the initial network_id) was neither read nor typed:
    // a 0 in its place would be no value of this device's.
    if (!NitTree->EveryValueGiven()) {
        SayReadTheDeviceFirst(this);
        return;
    }
    // Sized to the limit that BuildNitTreePackets passes to the encoder, since that function
    // cannot check the buffer. It is cut to the bytes actually used before sending.
    std::vector<uint8_t> packets(kNitTreeMaxSetBytes);
    const int n = BuildNitTreePackets(NitTree, packets.data());
    if (n < 0) {
        ShowOperationFailed(this);
        return;
    }
    packets.resize(size_t(n));
    const SelectedPeer peer(m_devIp.toStdString());
    // The device does not answer; only datagrams that could not leave are a failure.
    const ExchangeResult sent = DeviceCall(this, [peer, packets] { return SendNitTreePackets(peer, packets); });
    if (!sent)
        ShowOperationFailed(this);
}

// Loads the selected node into the edit line. The format used here must be the one btnPostClick
// reads back: hex for integers, spaced hex for bytes.
void TfmNitTree::NitTreeNodeChanged(TTagTreeNode* base)
{
    // Switched off first, so the tag edit is enabled only for descriptors shown as bytes,
    // whichever branch is taken below.
    lblDescriptor_tag->setEnabled(false);
    edtDescriptor_tag->setEnabled(false);
    TNitTreeNode* node = AsNitNode(base);
    if (!node) {
        SetValueControls(false);
        return;
    }
    switch (node->Tag) {
    case NitNodeTag::TextValue: {
        const std::string* name = std::get_if<std::string>(&node->Value);
        edtValue->setText(NitTextOf(name ? *name : std::string()));
        SetValueControls(true);
        return;
    }
    case NitNodeTag::IntValue:
    case NitNodeTag::TsEntry:
        // A node with no value shows none: the operator types it.
        edtValue->setText(std::holds_alternative<std::monostate>(node->Value)
                              ? QString()
                              : QString::number(uint32_t(node->IntValue()), 16).toUpper());
        SetValueControls(true);
        return;
    case NitNodeTag::RealValue:
        edtValue->setText(FloatText(node->RealValue()));
        SetValueControls(true);
        return;
    default:
        break;
    }
    if (ShownAsBytes(node)) {
        const auto* raw = std::get_if<std::vector<uint8_t>>(&node->Value);
        const std::vector<uint8_t> bytes = raw ? *raw : std::vector<uint8_t>();
        // Tag and data are edited apart, and the length byte is not shown: 5A 02 AB CD puts 5A in
        // the tag edit and AB CD in the value edit. btnPostClick counts the length anew.
        edtDescriptor_tag->setText(QString::number(bytes.empty() ? 0 : bytes[0], 16).toUpper());
        edtValue->setText(SpacedHex(DataOf(bytes)));
        lblDescriptor_tag->setEnabled(true);
        edtDescriptor_tag->setEnabled(true);
        SetValueControls(true);
        return;
    }
    // The remaining nodes, such as lists, sections and decoded descriptors, have no value of their
    // own to edit.
    SetValueControls(false);
}

// Writes the edit line back to the selected node, reading it by the node's tag. Conversions and
// checks come before the assignment, so refused input leaves the old value in place.
void TfmNitTree::btnPostClick()
{
    TNitTreeNode* node = Selected();
    if (!node)
        return;
    try {
        switch (node->Tag) {
        case NitNodeTag::TextValue: {
            std::string name;
            // The text must fit the encoded name's length limit; the helper tells the operator
            // itself when it does not.
            if (!NitBytesOrShow(this, QStringLiteral("network_name"), edtValue->text(), kNitMaxTextLength, &name))
                return;
            node->Value = std::move(name);
            break;
        }
        case NitNodeTag::IntValue:
        case NitNodeTag::TsEntry:
            // An empty edit is no number: never a 0 the operator did not type.
            node->Value = int32_t(HexFieldToInt(edtValue->text()));
            break;
        case NitNodeTag::RealValue:
            node->Value = StrToFloat(edtValue->text());
            break;
        default: {
            // Nodes without an editable value end here, unchanged.
            if (!ShownAsBytes(node))
                return;
            QByteArray text = edtValue->text().trimmed().toLatin1();
            // A last byte typed with one digit is completed with 0.
            if (text.size() == 1 || (text.size() >= 2 && (text.size() - 2) % 3 == 2))
                text.append('0');
            // The last byte has no separator, hence the added 1: "AB C0" has 5 characters and
            // gives 2 bytes, and an empty text gives 0.
            const int count = int((text.size() + 1) / 3);
            if (count > kMaxOtherData) {
                ShowOperationFailed(this);
                return;
            }
            // A tag left empty is no tag: never a 0 the operator did not type.
            const int tag = HexFieldToInt(edtDescriptor_tag->text()) & 0xFF;
            if (!NitDescriptorFitsOrShow(this, tag, size_t(count)))
                return;
            // One byte more than needed, so the buffer has an element even when there is no data.
            // Only the first `count` bytes are used below.
            std::vector<uint8_t> data(size_t(count) + 1);
            HexToBytesSep(data.data(), text.constData(), int(text.size()));
            std::vector<uint8_t> raw { uint8_t(tag), uint8_t(count) };
            raw.insert(raw.end(), data.begin(), data.begin() + count);
            node->Value = std::move(raw);
            // The data line takes its text from this node's bytes, so it can be renewed only after
            // the new value is stored.
            if (auto* child = AsNitNode(node->getFirstChild()))
                child->SetText(TNitTreeView::NodeText(child));
            break;
        }
        }
    } catch (const std::invalid_argument& e) {
        ShowConvertError(this, e);
        return;
    }
    // Reached only after a new value was stored; every refusal above returns first.
    node->SetText(TNitTreeView::NodeText(node));
}

void TfmNitTree::edtValueKeyUp(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        btnPostClick();
}

// Adds a descriptor with default values to the selected list, for the operator to fill in. The
// node is tested again here, so the method does not depend on the menu entry having been disabled.
void TfmNitTree::AddDescriptorToSelected(int tag)
{
    TNitTreeNode* loop = Selected();
    if (!loop || loop->Tag != NitNodeTag::DescriptorList)
        return;
    NitDescriptorValue d;
    d.tag = tag;
    if (IsOtherDescriptor(tag))
        d.raw = { uint8_t(tag), 0 };
    NitTree->AddDescriptor(loop, d);
}

void TfmNitTree::pmiNetwork_name_descriptorClick()
{
    AddDescriptorToSelected(0x40);
}

void TfmNitTree::pmiSatellite_delivery_system_descriptorClick()
{
    AddDescriptorToSelected(0x43);
}

void TfmNitTree::pmiCable_delivery_system_descriptorClick()
{
    AddDescriptorToSelected(0x44);
}

void TfmNitTree::pmiOtherDescriptorClick()
{
    // Tag 0 is only a start; the operator types the real one into the tag edit and posts it.
    AddDescriptorToSelected(0);
}

void TfmNitTree::pmiAddTransport_streamClick()
{
    TNitTreeNode* streams = Selected();
    if (!streams || streams->Tag != NitNodeTag::TransportStreams)
        return;
    // Both ids start from the defaults of NitStreamValue and the descriptor list is empty.
    NitTree->AddStream(streams, NitStreamValue());
}

void TfmNitTree::pmiDelClick()
{
    TNitTreeNode* node = Selected();
    // Only stream entries and descriptors can go. The section, its id and its lists stay, because
    // adding and encoding look for them by tag.
    if (node && (node->Tag == NitNodeTag::TsEntry || IsDescriptorTag(node->Tag)))
        delete node;
}

// Opens the context menu on a right click when a node is selected, with only the entries that fit
// that node enabled.
void TfmNitTree::NitTreeMouseDown(Qt::MouseButton button, const QPoint& globalPos)
{
    TNitTreeNode* node = Selected();
    if (button != Qt::RightButton || !node)
        return;
    pmiAddDesc->setEnabled(node->Tag == NitNodeTag::DescriptorList);
    pmiAddTransport_stream->setEnabled(node->Tag == NitNodeTag::TransportStreams);
    // The same condition as in pmiDelClick; change both together, or the menu offers a deletion
    // that does nothing.
    pmiDel->setEnabled(node->Tag == NitNodeTag::TsEntry || IsDescriptorTag(node->Tag));
    // popup returns at once and does not wait for a choice; the chosen action arrives later
    // through its triggered signal.
    pmNit->popup(globalPos);
}

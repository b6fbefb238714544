/*
 * Shows a PMT's header values and CA descriptors as a tree and edits the descriptors. FormShow
 * builds the tree from Pmt, and each descriptor node carries the address of its model item; the
 * Edit and Delete handlers get from the current node to the item through DescriptorOf. An edit is
 * stored in the item first, then the node's field rows are rebuilt from it. Nodes hold bare
 * addresses, so an item and its node must be removed together.
 */
#include "PmtSecForm/PmtSecForm.h"

#include "z/bytes.h"
#include "z/psi.h"
#include "z/trace.h"

#include <QTreeWidget>

#include <algorithm>
#include <cstring>

TfrmPmtSec* frmPmtSec = nullptr;

namespace {
// Divides the markers from the addresses: kHeaderRow (0) and kFieldRow (16) lie below it, so
// neither is ever cast to a pointer.
constexpr quintptr kDescriptorNodeAbove = 1000;

quintptr NodeObject(const QTreeWidgetItem* item)
{
    // With no current item this gives the header marker, so DescriptorOf returns null and the
    // handlers stop there.
    return item ? item->data(0, Qt::UserRole).value<quintptr>() : TfrmPmtSec::kHeaderRow;
}

QTreeWidgetItem* AddRow(QTreeWidget* tree, QTreeWidgetItem* parent, const QString& text, quintptr object)
{
    auto* row = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    row->setText(0, text);
    row->setData(0, Qt::UserRole, QVariant::fromValue(object));
    return row;
}

// A CA descriptor's data: CA_system_ID, 3 reserved bits and CA_PID, then private bytes.
int SystemIdOf(const TTSDescItem& item)
{
    return GetBe16(item.data);
}

int PidOf(const TTSDescItem& item)
{
    return GetPid13(item.data + 2);
}

QString PrivateTextOf(const TTSDescItem& item)
{
    // The system ID and the PID take the first 4 data bytes. A descriptor shorter than that gives
    // 0 private bytes instead of a negative count.
    const int n = std::max(0, item.descriptor_length - 4);
    char text[2 * 255 + 1];
    return QString::fromLatin1(BytesToHex(text, item.data + 4, n));
}

// The typed fields into the item: the CA_PID's reserved bits stay as they were.
void StoreFields(TTSDescItem* item, const TDescFields& f)
{
    item->descriptor_tag = uint8_t(f.Tag);
    PutBe16(item->data, uint16_t(f.SystemId));
    // The top three bits stay and the low five take the PID's high part: with E1 stored and PID
    // 0x1234, the two bytes become F2 34.
    item->data[2] = uint8_t((item->data[2] & 0xE0) | ((f.Pid >> 8) & 0x1F));
    item->data[3] = uint8_t(f.Pid);
    const QByteArray text = f.PrivateText.toLatin1();
    // Two digits make one byte, so an odd last digit is dropped: "ABC" stores only AB. Longer text
    // is cut at kMaxCaPrivateBytes.
    const int bytes = std::min(int(text.size()) / 2, kMaxCaPrivateBytes);
    uint8_t room[kMaxCaPrivateBytes + 1];
    HexToBytes(room, text.constData(), bytes * 2);
    std::memcpy(item->data + 4, room, size_t(bytes));
    // The length also counts the 4 bytes of system ID and PID: 3 private bytes give 7.
    item->descriptor_length = uint8_t(bytes + 4);
}
}

TfrmPmtSec::TfrmPmtSec(QWidget* parent)
    : TSectionEditorForm(parent)
{
    setObjectName(QStringLiteral("frmPmtSec"));
    FormCreate();
}

void TfrmPmtSec::FormCreate()
{
    SetCaptions(QStringLiteral("PMT"));
}

bool TfrmPmtSec::IsDescriptorNode(const QTreeWidgetItem* item) const
{
    return NodeObject(item) > kDescriptorNodeAbove;
}

TTSDescItem* TfrmPmtSec::DescriptorOf(const QTreeWidgetItem* item) const
{
    return IsDescriptorNode(item) ? reinterpret_cast<TTSDescItem*>(NodeObject(item)) : nullptr;
}

void TfrmPmtSec::FillFieldRows(QTreeWidgetItem* node, const TTSDescItem& item)
{
    // takeChildren only detaches the rows and hands over their ownership, so they have to be
    // deleted here.
    qDeleteAll(node->takeChildren());
    const QStringList rows = CaDescriptorRows(item.descriptor_tag, item.descriptor_length, SystemIdOf(item),
                                              PidOf(item), PrivateTextOf(item));
    for (const QString& row : rows)
        AddRow(tvCat, node, row, kFieldRow);
}

QTreeWidgetItem* TfrmPmtSec::AddDescriptorNode(TTSDescItem* item)
{
    // The address goes into the node, so `item` must be the model's own entry and not a caller's
    // copy.
    QTreeWidgetItem* node = AddRow(tvCat, nullptr, QStringLiteral("descriptor:"), reinterpret_cast<quintptr>(item));
    FillFieldRows(node, *item);
    return node;
}

void TfrmPmtSec::FormShow()
{
    // Goes first because old nodes may hold addresses of items that the model has since replaced.
    tvCat->clear();
    AddRow(tvCat, nullptr, HexRow("table_id", Pmt.table_id), kHeaderRow);
    AddRow(tvCat, nullptr, HexRow("section_length", Pmt.section_length), kHeaderRow);
    AddRow(tvCat, nullptr, HexRow("program_number", Pmt.program_number), kHeaderRow);
    AddRow(tvCat, nullptr, HexRow("PCR_PID", Pmt.PCR_PID), kHeaderRow);
    AddRow(tvCat, nullptr, HexRow("program_info_length", Pmt.program_info_length), kHeaderRow);
    for (int i = 0; i < Pmt.descriptors.Count(); ++i) {
        TTSDescItem* item = Pmt.descriptors.Item(i);
        // Other descriptors get no node, so a node's position in the tree is not an index into
        // Pmt.descriptors.
        if (item->descriptor_tag == kCaDescriptorTag)
            AddDescriptorNode(item);
    }
    tvCatChange();
}

void TfrmPmtSec::btnEditDescClick()
{
    QTreeWidgetItem* node = tvCat->currentItem();
    TTSDescItem* item = DescriptorOf(node);
    if (!item)
        return;
    TDescFields fields;
    fields.Tag = item->descriptor_tag;
    fields.SystemId = SystemIdOf(*item);
    fields.Pid = PidOf(*item);
    fields.PrivateText = PrivateTextOf(*item);
    // The dialog works on the copy in `fields`, so cancelling leaves the item untouched.
    if (!EditDescForm()->Edit(&fields, false))
        return;
    StoreFields(item, fields);
    FillFieldRows(node, *item);
}

void TfrmPmtSec::btnAddDesClick()
{
    TDescFields fields;
    if (!EditDescForm()->Edit(&fields, true))
        return;
    TTSDescItem item;
    // A new CA_PID gets the reserved bits the standard sets.
    item.data[2] = 0xE0;
    // Has to follow the setting of data[2], whose top three bits StoreFields preserves.
    StoreFields(&item, fields);
    // The node takes the pointer that Add returns, since the local item ends with this function.
    AddDescriptorNode(Pmt.descriptors.Add(item));
}

void TfrmPmtSec::btnDelClick()
{
    QTreeWidgetItem* node = tvCat->currentItem();
    TTSDescItem* item = DescriptorOf(node);
    if (!item)
        return;
    // The node goes along with its item; left in the tree, it would lead later clicks to a removed
    // descriptor.
    Pmt.descriptors.Remove(item);
    delete node;
}

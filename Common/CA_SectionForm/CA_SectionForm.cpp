/*
 * Edits the descriptors of a conditional access section in a tree and turns the tree back into the
 * section on OK. FormShow copies Cat into nodes, the add, edit and delete handlers then change
 * nodes alone, and OKBtnClick writes them back, so Cat stays as it was until OK. OKBtnClick relies
 * on the order FormShow gives the top level: four header rows, then the descriptors.
 */
#include "CA_SectionForm/CA_SectionForm.h"

#include "z/trace.h"

#include <QTreeWidget>

#include <algorithm>
#include <cstring>

TfrmCA_SectionForm* frmCA_SectionForm = nullptr;

namespace {
// The cast gives null for a null item as well as for a foreign one, so currentItem() can be passed
// without a check.
TCatItem* CatItemOf(QTreeWidgetItem* item)
{
    return dynamic_cast<TCatItem*>(item);
}

// Null for no selection, a header row or a field row below a descriptor. The static cast holds
// because only TCatDescriptor's constructor sets the code Descriptor (15); FillFieldRows stops at
// 14.
TCatDescriptor* DescriptorOf(QTreeWidgetItem* item)
{
    TCatItem* cat = CatItemOf(item);
    return cat && cat->FieldCode == TCatItem::Descriptor ? static_cast<TCatDescriptor*>(cat) : nullptr;
}

// Two digits make one byte, and the CA system ID and PID add four: "0A0B0C" gives 3 + 4 = 7.
int LengthOf(const TCatDescriptor& d)
{
    return int(d.PrivateText.size()) / 2 + 4;
}

void StoreFields(TCatDescriptor* d, const TDescFields& f)
{
    d->descriptor_tag = f.Tag;
    d->CA_system_ID = f.SystemId;
    d->CA_PID = f.Pid;
    d->PrivateText = f.PrivateText;
    // Comes last, as the length is counted from the private text stored just above.
    d->descriptor_length = LengthOf(*d);
}
}

TfrmCA_SectionForm::TfrmCA_SectionForm(QWidget* parent)
    : TSectionEditorForm(parent)
{
    setObjectName(QStringLiteral("frmCA_SectionForm"));
    FormCreate();
}

void TfrmCA_SectionForm::FormCreate()
{
    SetCaptions(QStringLiteral("CAT"));
}

bool TfrmCA_SectionForm::IsDescriptorNode(const QTreeWidgetItem* item) const
{
    return DescriptorOf(const_cast<QTreeWidgetItem*>(item)) != nullptr;
}

void TfrmCA_SectionForm::FillFieldRows(TCatDescriptor* node)
{
    // takeChildren only detaches the old rows, so they are deleted here; without this an edited
    // node would show both sets.
    qDeleteAll(node->takeChildren());
    const QStringList rows = CaDescriptorRows(node->descriptor_tag, LengthOf(*node), node->CA_system_ID,
                                              node->CA_PID, node->PrivateText);
    // One value per row, in the order of the codes from DescriptorTag (10) to PrivateData (14).
    // CaDescriptorRows must keep that order and give no more than five rows. Private data has 0,
    // since its content is text.
    const int32_t values[] = { node->descriptor_tag, LengthOf(*node), node->CA_system_ID, node->CA_PID, 0 };
    for (int i = 0; i < rows.size(); ++i) {
        auto* row = new TCatItem(TCatItem::DescriptorTag + i, values[i]);
        row->setText(0, rows[i]);
        node->addChild(row);
    }
}

void TfrmCA_SectionForm::AddDescriptorNode(TCatDescriptor* node)
{
    node->setText(0, QStringLiteral("descriptor:"));
    // The tree owns the node from here on. It goes to the end, which also makes it the last
    // descriptor written on OK.
    tvCat->addTopLevelItem(node);
    FillFieldRows(node);
}

void TfrmCA_SectionForm::FormShow()
{
    // Deletes the nodes of an earlier showing, so unconfirmed changes do not come back.
    tvCat->clear();
    const struct { const char* name; int32_t code; int32_t value; } header[] = {
        { "table_id", TCatItem::TableId, Cat.table_id },
        { "section_length", TCatItem::SectionLength, Cat.section_length },
        { "section_number", TCatItem::SectionNumber, Cat.section_number },
        { "last_section_number", TCatItem::LastSectionNumber, Cat.last_section_number },
    };
    for (const auto& h : header) {
        auto* row = new TCatItem(h.code, h.value);
        row->setText(0, HexRow(h.name, h.value));
        tvCat->addTopLevelItem(row);
    }
    for (int i = 0; i < Cat.descriptors.Count(); ++i) {
        const TCA_desc& desc = Cat.descriptors.Item(i);
        // Two digits for each byte of a full private_data, and the closing zero.
        char text[2 * sizeof desc.private_data + 1];
        auto* node = new TCatDescriptor;
        node->descriptor_tag = desc.descriptor_tag;
        node->CA_system_ID = desc.CA_system_ID;
        node->CA_PID = desc.CA_PID;
        node->PrivateText = QString::fromLatin1(BytesToHex(text, desc.private_data, desc.private_data_length));
        node->descriptor_length = LengthOf(*node);
        AddDescriptorNode(node);
    }
    tvCatChange();
}

void TfrmCA_SectionForm::btnDelClick()
{
    // Deleting an item takes it and its field rows out of the tree; with no descriptor selected
    // the pointer is null and nothing happens.
    delete DescriptorOf(tvCat->currentItem());
}

void TfrmCA_SectionForm::btnEditDescClick()
{
    TCatDescriptor* node = DescriptorOf(tvCat->currentItem());
    if (!node)
        return;
    TDescFields fields;
    fields.Tag = node->descriptor_tag;
    fields.SystemId = node->CA_system_ID;
    fields.Pid = node->CA_PID;
    fields.PrivateText = node->PrivateText;
    // The dialog works on a copy, so cancelling leaves the node untouched.
    if (!EditDescForm()->Edit(&fields, false))
        return;
    StoreFields(node, fields);
    FillFieldRows(node);
}

void TfrmCA_SectionForm::btnAddDesClick()
{
    TDescFields fields;
    if (!EditDescForm()->Edit(&fields, true))
        return;
    // Made only after the dialog is confirmed, so a cancelled one leaves no node to free.
    auto* node = new TCatDescriptor;
    StoreFields(node, fields);
    AddDescriptorNode(node);
}

void TfrmCA_SectionForm::OKBtnClick()
{
    const int count = tvCat->topLevelItemCount();
    // The first four rows are the header values as shown (the editor cannot change them).
    for (int i = 0; i < 4 && i < count; ++i) {
        const TCatItem* row = CatItemOf(tvCat->topLevelItem(i));
        // 0 is no field code, so a null row falls to default.
        switch (row ? row->FieldCode : 0) {
        case TCatItem::TableId: Cat.table_id = uint8_t(row->Value); break;
        case TCatItem::SectionLength: Cat.section_length = uint16_t(row->Value); break;
        case TCatItem::SectionNumber: Cat.section_number = uint8_t(row->Value); break;
        case TCatItem::LastSectionNumber: Cat.last_section_number = uint8_t(row->Value); break;
        default: break;
        }
    }

    // Emptied first, so deleted descriptors disappear and the order becomes that of the tree.
    Cat.descriptors.Clear();
    for (int i = 4; i < count; ++i) {
        const TCatDescriptor* node = DescriptorOf(tvCat->topLevelItem(i));
        if (!node)
            continue;
        TCA_desc desc;
        desc.descriptor_tag = uint8_t(node->descriptor_tag);
        desc.CA_system_ID = uint16_t(node->CA_system_ID);
        desc.CA_PID = uint16_t(node->CA_PID);
        const QByteArray text = node->PrivateText.toLatin1();
        // The dialog takes no more digits than the length byte can count.
        const int n = std::min(int(text.size()) / 2, kMaxCaPrivateBytes);
        // An odd last digit is left out: seven digits give n = 3, and six are converted.
        HexToBytes(desc.private_data, text.constData(), 2 * n);
        desc.private_data_length = uint8_t(n);
        Cat.descriptors.Add(desc);
    }
}

void TfrmCA_SectionForm::OkPressed()
{
    // Must run before accept(), so that Cat is up to date when the dialog reports its result.
    OKBtnClick();
    accept();
}

/*
 * Gives combo boxes, list widgets and radio groups one interface, in which every entry is a text
 * with an integer attached. TStringsRef passes each call to the first widget it holds, in the
 * order combo, list, group, and the free functions fill and search through it. Lookups come in two
 * kinds: some fall back to a default entry or 0, others keep "nothing chosen" apart.
 */
#include "z/ctrls/ListHelpers.h"

#include "z/ctrls/RadioGroup.h"
#include "z/psi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

int TStringsRef::Count() const
{
    if (m_combo)
        return m_combo->count();
    if (m_list)
        return m_list->count();
    return m_group ? m_group->Count() : 0;
}

void TStringsRef::Clear()
{
    if (m_combo)
        m_combo->clear();
    else if (m_list)
        m_list->clear();
    else if (m_group)
        m_group->Clear();
}

void TStringsRef::Add(const QString& text, int value)
{
    if (m_combo) {
        m_combo->addItem(text, value);
    } else if (m_list) {
        // Constructing the item with m_list as its parent also appends it, and the list then owns
        // it.
        auto* item = new QListWidgetItem(text, m_list);
        item->setData(Qt::UserRole, value);
    } else if (m_group) {
        m_group->Add(text, value);
    }
}

int TStringsRef::Object(int index) const
{
    // With no widget at all Count is 0, so this return also keeps the last line from using a null
    // m_group.
    if (index < 0 || index >= Count())
        return 0;
    if (m_combo)
        return m_combo->itemData(index).toInt();
    if (m_list)
        return m_list->item(index)->data(Qt::UserRole).toInt();
    return m_group->Object(index);
}

int TStringsRef::ItemIndex() const
{
    if (m_combo)
        return m_combo->currentIndex();
    if (m_list)
        return m_list->currentRow();
    return m_group ? m_group->ItemIndex() : -1;
}

void TStringsRef::SetItemIndex(int index)
{
    // An index out of range clears the choice instead of leaving the old one.
    if (index < 0 || index >= Count())
        index = -1;
    if (m_combo)
        m_combo->setCurrentIndex(index);
    else if (m_list)
        m_list->setCurrentRow(index);
    else if (m_group)
        m_group->SetItemIndex(index);
}

void FillStringsFromTable(TStringsRef list, const TNameValue* table, int count)
{
    list.Clear();
    // A null table leaves the list emptied.
    for (int i = 0; table && i < count; ++i)
        list.Add(QString::fromUtf8(table[i].Name), table[i].Value);
}

void FillAndChooseFirst(TStringsRef list, std::span<const TNameValue> table)
{
    FillStringsFromTable(list, table.data(), int(table.size()));
    // For an empty table SetItemIndex turns this 0 into -1.
    list.SetItemIndex(0);
}

namespace {

// The first entry carrying `value`, -1 when none does.
int FindObject(TStringsRef list, int value)
{
    const int n = list.Count();
    for (int i = 0; i < n; ++i)
        if (list.Object(i) == value)
            return i;
    return -1;
}

} // namespace

int IndexOfObject(TStringsRef list, int value)
{
    // An unknown value falls back to the first entry: with 10, 20, 30 in the list, 20 gives 1 and
    // 99 gives 0.
    return std::max(FindObject(list, value), 0);
}

void SelectObject(TStringsRef list, int value)
{
    list.SetItemIndex(IndexOfObject(list, value));
}

int SelectedObject(TStringsRef list)
{
    // Gives 0 when nothing is chosen, the same as for an entry carrying 0; ChosenCode can tell the
    // two apart.
    return list.Object(list.ItemIndex());
}

void ShowCode(TStringsRef list, int code)
{
    // Unlike SelectObject, a code no entry carries leaves nothing chosen, so an unknown code is
    // not shown as the first entry.
    list.SetItemIndex(FindObject(list, code));
}

int ChosenCode(TStringsRef list, int kept)
{
    const int index = list.ItemIndex();
    return index >= 0 && index < list.Count() ? list.Object(index) : kept;
}

void AddStringItem(TStringsRef list, const QString& text, int value)
{
    list.Add(text, value);
}

void SetCheckedSilently(QCheckBox* box, bool checked)
{
    if (!box)
        return;
    // Holds back all signals of the box until the function returns, then restores the earlier
    // blocking state.
    const QSignalBlocker quiet(box);
    box->setChecked(checked);
}

QTreeWidgetItem* FirstSelectedRow(QTreeWidget* list)
{
    if (!list)
        return nullptr;
    QTreeWidgetItemIterator row(list, QTreeWidgetItemIterator::Selected);
    // The iterator starts at the first selected row in tree order, and gives null when there is
    // none.
    return *row;
}

void FillComboBoxPairs(QComboBox* combo, const TValueTextPairs& pairs)
{
    if (!combo)
        return;
    // Emptying and filling moves the current entry; none of it is the operator's choice.
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (const auto& [value, text] : pairs)
        combo->addItem(text, value);
    combo->setCurrentIndex(0);
}

void FillRadioGroupPairs(TRadioGroup* group, const TValueTextPairs& pairs)
{
    if (!group)
        return;
    // The handler is taken out while the group is refilled, so neither Clear nor SetItemIndex can
    // call it. It is set to null explicitly because a move need not leave its source empty.
    auto handler = std::move(group->OnClick);
    group->OnClick = nullptr;
    group->Clear();
    for (const auto& [value, text] : pairs)
        group->Add(text, value);
    group->SetItemIndex(0);
    group->OnClick = std::move(handler);
}

void AddStringItemsPairs(TStringsRef list, const TValueTextPairs& pairs)
{
    // Appends to what the list holds and leaves the choice alone, unlike the two filling functions
    // above.
    for (const auto& [value, text] : pairs)
        list.Add(text, value);
}

uint32_t SwapBytes32(uint32_t value) { return Swap32(value); }
uint16_t SwapBytes16(uint16_t value) { return Swap16(value); }

#pragma once
// Fillers of lists, combo boxes and radio groups that pair each display text with an
// integer value (the entry's object: Qt::UserRole data of a combo or list item, the
// object of a TRadioGroup entry), and small helpers the device pages share.
#include "z/namevalue.h"

#include <QString>

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TRadioGroup;


// The entries of a combo box, a list box or a radio group, seen as one list of texts
// with their objects.
class TStringsRef {
public:
    TStringsRef(QComboBox* combo) : m_combo(combo) {}
    TStringsRef(QListWidget* list) : m_list(list) {}
    TStringsRef(TRadioGroup* group) : m_group(group) {}

    int Count() const;
    void Clear();
    void Add(const QString& text, int value);
    // The object of entry `index`; 0 for an index out of range.
    int Object(int index) const;
    // The chosen entry (combo box: current index, list box: current row, radio group:
    // item index), -1 for none.
    int ItemIndex() const;
    // Chooses an entry (-1 or an index out of range: none). The handlers of the
    // operator's choice (QComboBox::activated, TRadioGroup::OnClick) do not run.
    void SetItemIndex(int index);

private:
    QComboBox* m_combo = nullptr;
    QListWidget* m_list = nullptr;
    TRadioGroup* m_group = nullptr;
};

// Empties the list, then adds every row's text with its value, in table order.
void FillStringsFromTable(TStringsRef list, const TNameValue* table, int count);
// The same, then chooses the first entry (none for an empty table), as a page fills its
// option lists before the first Get.
void FillAndChooseFirst(TStringsRef list, std::span<const TNameValue> table);
// The first entry carrying `value`; 0 when none does (so the first entry is chosen).
int IndexOfObject(TStringsRef list, int value);
// Shows a code: chooses the first entry carrying `value`, the first entry when none
// does. The handlers of the operator's choice do not run.
void SelectObject(TStringsRef list, int value);
// The code of the chosen entry; 0 when none is chosen.
int SelectedObject(TStringsRef list);
// Shows a code read from a device: chooses the first entry carrying it, and no entry at
// all when none does (a combo box shows nothing, a radio group no checked button, a list
// no selection), so that a code the list does not know is never shown as another one.
// The handlers of the operator's choice do not run.
void ShowCode(TStringsRef list, int code);
// The code the list stands for: the code of the chosen entry, or `kept` (the code as it
// was read, shown by ShowCode) while no entry is chosen. So only the operator's choice of
// an entry changes a code, and one the list does not know goes back as it came.
int ChosenCode(TStringsRef list, int kept);
void AddStringItem(TStringsRef list, const QString& text, int value);
// Sets the box without running the handlers bound to its state.
void SetCheckedSilently(QCheckBox* box, bool checked);
// The first selected row in list order (children after their parent), nullptr when none
// is: the row a list's Modify, Delete or edit acts on.
QTreeWidgetItem* FirstSelectedRow(QTreeWidget* list);

using TValueTextPairs = std::vector<std::pair<int, QString>>;
// Empties the combo box, adds the pairs in order and chooses entry 0, none of it
// reaching the combo box's handlers.
void FillComboBoxPairs(QComboBox* combo, const TValueTextPairs& pairs);
// The same for a radio group (its OnClick does not run).
void FillRadioGroupPairs(TRadioGroup* group, const TValueTextPairs& pairs);
// Adds the pairs; the list is not emptied and nothing is chosen.
void AddStringItemsPairs(TStringsRef list, const TValueTextPairs& pairs);

namespace ctrls_detail {
inline void CollectPairs(TValueTextPairs&) {}
template <typename Text, typename... Rest>
void CollectPairs(TValueTextPairs& out, int value, const Text& text, const Rest&... rest)
{
    out.emplace_back(value, QString(text));
    CollectPairs(out, rest...);
}
template <int N, typename... Args>
TValueTextPairs Pairs(const Args&... args)
{
    static_assert(sizeof...(Args) == 2 * N, "value, text pairs expected");
    TValueTextPairs pairs;
    pairs.reserve(N);
    CollectPairs(pairs, args...);
    return pairs;
}
}

// FillComboBoxN (combo, value1, text1, value2, text2, ...): N pairs.
#define ZMT_PAIR_FILLER(name, N, Target, impl) \
    template <typename... Args> void name(Target target, const Args&... args) \
    { impl(target, ctrls_detail::Pairs<N>(args...)); }
ZMT_PAIR_FILLER(FillComboBox2, 2, QComboBox*, FillComboBoxPairs)
ZMT_PAIR_FILLER(FillComboBox3, 3, QComboBox*, FillComboBoxPairs)
ZMT_PAIR_FILLER(FillComboBox4, 4, QComboBox*, FillComboBoxPairs)
ZMT_PAIR_FILLER(FillComboBox5, 5, QComboBox*, FillComboBoxPairs)
ZMT_PAIR_FILLER(FillComboBox7, 7, QComboBox*, FillComboBoxPairs)
ZMT_PAIR_FILLER(FillComboBox14, 14, QComboBox*, FillComboBoxPairs)
ZMT_PAIR_FILLER(FillComboBox15, 15, QComboBox*, FillComboBoxPairs)
ZMT_PAIR_FILLER(FillRadioGroup2, 2, TRadioGroup*, FillRadioGroupPairs)
ZMT_PAIR_FILLER(FillRadioGroup3, 3, TRadioGroup*, FillRadioGroupPairs)
ZMT_PAIR_FILLER(FillRadioGroup4, 4, TRadioGroup*, FillRadioGroupPairs)
ZMT_PAIR_FILLER(FillRadioGroup5, 5, TRadioGroup*, FillRadioGroupPairs)
ZMT_PAIR_FILLER(AddStringItems3, 3, TStringsRef, AddStringItemsPairs)
ZMT_PAIR_FILLER(AddStringItems8, 8, TStringsRef, AddStringItemsPairs)
ZMT_PAIR_FILLER(AddStringItems12, 12, TStringsRef, AddStringItemsPairs)
#undef ZMT_PAIR_FILLER

uint32_t SwapBytes32(uint32_t value);
uint16_t SwapBytes16(uint16_t value);

// Lists whose entries carry values, radio groups, silent setters and the byte swaps.
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

QStringList Texts(QComboBox& c)
{
    QStringList t;
    for (int i = 0; i < c.count(); ++i)
        t << QStringLiteral("%1=%2").arg(c.itemText(i)).arg(c.itemData(i).toInt());
    return t;
}

TEST(ListHelpers, FillFromTableReplacesTheEntriesInTableOrder)
{
    const TNameValue table[] = { { "QPSK", 2 }, { "16QAM", 4 }, { "64QAM", 6 } };
    QComboBox combo;
    combo.addItem("old", 99);
    FillStringsFromTable(&combo, table, 3);
    EXPECT_EQ(Texts(combo), QStringList({ "QPSK=2", "16QAM=4", "64QAM=6" }));
    EXPECT_EQ(IndexOfObject(&combo, 6), 2);
    EXPECT_EQ(IndexOfObject(&combo, 5), 0) << "no entry with the value: the first";

    QListWidget list;
    FillStringsFromTable(&list, table, 2);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(1)->text(), "16QAM");
    EXPECT_EQ(IndexOfObject(&list, 4), 1);
}

TEST(ListHelpers, IndexOfObjectFindsTheFirstCarrier)
{
    QComboBox empty;
    EXPECT_EQ(IndexOfObject(&empty, 0), 0);
    QListWidget list;
    AddStringItem(&list, "a", 3);
    AddStringItem(&list, "b", 8);
    AddStringItem(&list, "c", 8);
    EXPECT_EQ(IndexOfObject(&list, 8), 1);
}

TEST(ListHelpers, ComboFillersSelectTheFirstEntryWithoutNotifying)
{
    QComboBox combo;
    combo.addItem("stale", 1);
    int notified = 0;
    QObject::connect(&combo, &QComboBox::currentIndexChanged, [&] { ++notified; });
    FillComboBox3(&combo, 0, "Off", 1, "On", 2, QStringLiteral("Auto"));
    EXPECT_EQ(Texts(combo), QStringList({ "Off=0", "On=1", "Auto=2" }));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(notified, 0);

    combo.setCurrentIndex(2);
    FillComboBox2(&combo, 10, "x", 20, "y");
    EXPECT_EQ(Texts(combo), QStringList({ "x=10", "y=20" }));
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(notified, 1) << "only the program's own setCurrentIndex(2)";
}

TEST(ListHelpers, AppendersKeepTheEntriesAndTheChoice)
{
    QComboBox combo;
    combo.addItem("first", 1);
    combo.setCurrentIndex(0);
    AddStringItems3(&combo, 5, "five", 6, "six", 7, "seven");
    EXPECT_EQ(Texts(combo), QStringList({ "first=1", "five=5", "six=6", "seven=7" }));
    EXPECT_EQ(combo.currentIndex(), 0);
}

TEST(RadioGroup, FillerChoosesEntryZeroWithoutRunningOnClick)
{
    TRadioGroup group;
    group.Add("stale", 9);
    int clicks = 0;
    group.OnClick = [&](QObject*) { ++clicks; };
    FillRadioGroup3(&group, 4, "PAL", 5, "NTSC", 6, "SECAM");
    ASSERT_EQ(group.Count(), 3);
    EXPECT_EQ(group.Item(1), "NTSC");
    EXPECT_EQ(group.Object(2), 6);
    EXPECT_EQ(group.ItemIndex(), 0);
    EXPECT_EQ(IndexOfObject(&group, 5), 1);
    EXPECT_EQ(clicks, 0);

    group.Button(2)->click(); // the operator's click still reaches the handler
    EXPECT_EQ(group.ItemIndex(), 2);
    EXPECT_EQ(clicks, 1);
    group.SetItemIndex(-1);
    EXPECT_EQ(group.ItemIndex(), -1);
    EXPECT_EQ(clicks, 1);
}

// A page shows a device's code in a list and reads the operator's choice back as a code,
// whatever kind of list holds the texts.
TEST(ListHelpers, CodesAreShownAndReadBackInEveryKindOfList)
{
    const TNameValue table[] = { { "1/2", 0 }, { "2/3", 1 }, { "3/4", 2 }, { "again 2/3", 1 } };
    QComboBox combo;
    QListWidget list;
    TRadioGroup group;
    int handled = 0;
    QObject::connect(&combo, &QComboBox::activated, [&] { ++handled; });
    group.OnClick = [&](QObject*) { ++handled; };
    for (TStringsRef ref : { TStringsRef(&combo), TStringsRef(&list), TStringsRef(&group) }) {
        FillAndChooseFirst(ref, table);
        EXPECT_EQ(ref.Count(), 4);
        EXPECT_EQ(ref.ItemIndex(), 0);
        EXPECT_EQ(SelectedObject(ref), 0);
        SelectObject(ref, 2);
        EXPECT_EQ(ref.ItemIndex(), 2);
        EXPECT_EQ(SelectedObject(ref), 2);
        SelectObject(ref, 1); // the first entry that carries it
        EXPECT_EQ(ref.ItemIndex(), 1);
        SelectObject(ref, 9); // no entry carries it: the first entry
        EXPECT_EQ(ref.ItemIndex(), 0);
        ref.SetItemIndex(4); // beyond the list: nothing chosen
        EXPECT_EQ(ref.ItemIndex(), -1);
        EXPECT_EQ(SelectedObject(ref), 0);

        FillAndChooseFirst(ref, {}); // an empty table chooses nothing
        EXPECT_EQ(ref.Count(), 0);
        EXPECT_EQ(ref.ItemIndex(), -1);
        SelectObject(ref, 0);
        EXPECT_EQ(ref.ItemIndex(), -1);
    }
    EXPECT_EQ(handled, 0) << "the program's own choices are not the operator's";
}

// A code read from a device is shown by the first entry carrying it, or by no entry at all;
// the list then stands for the operator's choice, or for the code as it was read.
TEST(ListHelpers, ACodeNoEntryCarriesShowsNoEntryAndIsKept)
{
    const TNameValue table[] = { { "internal", 0 }, { "external", 1 }, { "auto", 2 }, { "again external", 1 } };
    constexpr int kKept = 99;   // what the page read, when it is none of the codes below
    const struct {
        const char* name;
        int code;
        int shown;      // the entry chosen, -1 for none
        int chosen;     // ChosenCode(list, kKept)
    } cases[] = {
        { "the first entry's code", 0, 0, 0 },
        { "a later entry's code", 2, 2, 2 },
        { "two entries carry it: the first", 1, 1, 1 },
        { "no entry carries it", 7, -1, kKept },
        { "negative", -1, -1, kKept },
        { "beyond a byte", 0x1FF, -1, kKept },
    };
    QComboBox combo;
    QListWidget list;
    TRadioGroup group;
    int handled = 0;
    QObject::connect(&combo, &QComboBox::activated, [&] { ++handled; });
    QObject::connect(&list, &QListWidget::itemClicked, [&] { ++handled; });
    group.OnClick = [&](QObject*) { ++handled; };
    for (TStringsRef ref : { TStringsRef(&combo), TStringsRef(&list), TStringsRef(&group) }) {
        FillAndChooseFirst(ref, table);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            ref.SetItemIndex(3);   // whatever was shown before goes
            ShowCode(ref, c.code);
            EXPECT_EQ(ref.ItemIndex(), c.shown);
            EXPECT_EQ(ChosenCode(ref, kKept), c.chosen);
            // Unchanged, the list gives back the code as it was read.
            EXPECT_EQ(ChosenCode(ref, c.code), c.code);
        }
        // The operator's choice of an entry replaces the kept code.
        ShowCode(ref, 7);
        ref.SetItemIndex(2);
        EXPECT_EQ(ChosenCode(ref, 7), 2);

        FillAndChooseFirst(ref, {});   // an empty list shows nothing and keeps any code
        ShowCode(ref, 0);
        EXPECT_EQ(ref.ItemIndex(), -1);
        EXPECT_EQ(ChosenCode(ref, 5), 5);
    }
    EXPECT_EQ(handled, 0) << "showing a code is not the operator's choice";

    // What the operator sees of "no entry" in each kind of list.
    for (TStringsRef ref : { TStringsRef(&combo), TStringsRef(&list), TStringsRef(&group) }) {
        FillAndChooseFirst(ref, table);
        ShowCode(ref, 7);
    }
    EXPECT_EQ(combo.currentText(), "");
    EXPECT_TRUE(list.selectedItems().isEmpty());
    EXPECT_EQ(list.currentItem(), nullptr);
    for (int i = 0; i < group.Count(); ++i)
        EXPECT_FALSE(group.Button(i)->isChecked()) << i;
}

TEST(ListHelpers, FirstSelectedRowFollowsListOrder)
{
    QTreeWidget tree;
    EXPECT_EQ(FirstSelectedRow(&tree), nullptr);
    EXPECT_EQ(FirstSelectedRow(nullptr), nullptr);
    tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* a = new QTreeWidgetItem(&tree, { "a" });
    auto* b = new QTreeWidgetItem(&tree, { "b" });
    auto* bChild = new QTreeWidgetItem(b, { "b.1" });
    auto* c = new QTreeWidgetItem(&tree, { "c" });
    EXPECT_EQ(FirstSelectedRow(&tree), nullptr);
    // Selected last to first: the row nearest the top still counts.
    c->setSelected(true);
    bChild->setSelected(true);
    EXPECT_EQ(FirstSelectedRow(&tree), bChild);
    b->setSelected(true);
    EXPECT_EQ(FirstSelectedRow(&tree), b);
    b->setSelected(false);
    bChild->setSelected(false);
    EXPECT_EQ(FirstSelectedRow(&tree), c);
    a->setSelected(true);
    EXPECT_EQ(FirstSelectedRow(&tree), a);
}

TEST(ListHelpers, SetCheckedSilentlyRunsNoHandler)
{
    QCheckBox box;
    int handled = 0;
    QObject::connect(&box, &QCheckBox::toggled, [&] { ++handled; });
    QObject::connect(&box, &QCheckBox::stateChanged, [&] { ++handled; });
    SetCheckedSilently(&box, true);
    EXPECT_TRUE(box.isChecked());
    SetCheckedSilently(&box, false);
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(handled, 0);
}

TEST(SwapBytes, ReversesTheByteOrder)
{
    EXPECT_EQ(SwapBytes32(0x11223344u), 0x44332211u);
    EXPECT_EQ(SwapBytes16(0xA1B2), 0xB2A1);
}

} // namespace

/*
 * Keeps each entry inside its row, with no separate table beside the list. Add edits a temporary
 * entry and appends a row only once it is confirmed, while Modify lets the editor work on the
 * row's own entry and then redraws it. Both depend on the host having set EditEntry, and
 * TransparentEntryOf is the way from a row to its entry.
 */
#include "TransparentTransmit/TransparentTransmitFrame.h"

#include "TransparentTransmit/TransparentTransmitDialogs.h"

#include "z/ctrls/ListHelpers.h"
#include "z/uitext.h"

#include <QTreeWidget>

namespace {

// A list row that owns its entry, so deleting the row in any way frees it.
class TTransparentRow : public QTreeWidgetItem {
public:
    // Marks the rows of this class, so that TransparentEntryOf can cast by number. Another item
    // class put in this list needs a different type value.
    static constexpr int kType = QTreeWidgetItem::UserType + 46;
    explicit TTransparentRow(const TransparentTransmitEntry& entry)
        : QTreeWidgetItem(kType), Entry(entry) {}
    TransparentTransmitEntry Entry;
};

} // namespace

TfmTransparentTransmit::TfmTransparentTransmit(QWidget* owner)
    : TEntryListFrame(owner, "fmTransparentTransmit", 3)
{
    LocaliseTransparentTransmitFrame(this);
}

QTreeWidgetItem* TfmTransparentTransmit::AddEntryRow(const TransparentTransmitEntry& entry)
{
    auto* row = new TTransparentRow(entry);
    // The tree owns the row from here on. Drawing follows, so a ShowEntry function finds the row
    // already in the list.
    lvTransparentTransmit->addTopLevelItem(row);
    ShowRow(row);
    return row;
}

void TfmTransparentTransmit::ShowRow(QTreeWidgetItem* row)
{
    if (ShowEntry)
        ShowEntry(this, row);
    else
        ShowTransparentItem(row);
}

void TfmTransparentTransmit::btnAddClick()
{
    // The entry's first values are only where the editor starts: the dialog opens empty.
    TransparentTransmitEntry entry;
    {
        // Ends with this block, on the early return too, so the new row is added and drawn after
        // the count has dropped again.
        const TAddingTransparentRow adding;
        if (!EditEntry || !EditEntry(entry))
            return;
    }
    AddEntryRow(entry);
}

void TfmTransparentTransmit::btnModifyClick()
{
    QTreeWidgetItem* row = FirstSelectedRow(lvTransparentTransmit);
    TransparentTransmitEntry* entry = TransparentEntryOf(row);
    // An unset EditEntry must be caught before the call, since calling an empty std::function
    // throws. The editor gets the live entry and a false result skips the redraw, so it must leave
    // the entry unchanged when it returns false.
    if (!entry || !EditEntry || !EditEntry(*entry))
        return;
    ShowRow(row);
}

TransparentTransmitEntry* TransparentEntryOf(QTreeWidgetItem* row)
{
    // The type test guards the static_cast below, which checks nothing itself.
    if (!row || row->type() != TTransparentRow::kType)
        return nullptr;
    return &static_cast<TTransparentRow*>(row)->Entry;
}

void ShowTransparentItem(QTreeWidgetItem* row)
{
    const TransparentTransmitEntry* entry = TransparentEntryOf(row);
    if (!entry)
        return;
    // Channel 10 shows as "0x000A". The output channel has no column here, so a host that wants it
    // shown sets ShowEntry.
    row->setText(0, QString::asprintf("0x%.4X", unsigned(entry->InputChannel)));
    row->setText(1, QString::asprintf("0x%.4X", unsigned(entry->OldPid)));
    row->setText(2, QString::asprintf("0x%.4X", unsigned(entry->NewPid)));
}

void LocaliseTransparentTransmitFrame(TfmTransparentTransmit* frame)
{
    frame->LocaliseButtons();
    frame->lvTransparentTransmit->setHeaderLabels(
        { UiTextTable[UT_ChNumber], UiTextTable[UT_OldPidHex], UiTextTable[UT_NewPidHex] });
    frame->lvTransparentTransmit->setAccessibleName(UiTextTable[UT_PidTransparentTransport]);
}

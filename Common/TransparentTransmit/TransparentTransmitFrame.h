#pragma once
// The transparent-transmission ("PID pass") list that device pages embed: one row per
// entry, with Add, Delete, Modify and Clear. The host decides how an entry is edited
// (EditEntry) and may decide how a row shows it (ShowEntry), and binds Get and Set to its
// own exchange: it collects the entries from the rows to send them and refills the rows
// when it reads the table.
#include "TransparentTransmit/EntryListFrame.h"
#include "z/transparent.h"

#include <functional>

class TfmTransparentTransmit : public TEntryListFrame {
    Q_OBJECT

public:
    explicit TfmTransparentTransmit(QWidget* owner = nullptr);

    // Edits the entry; true when the operator confirmed a change. Without it Add and Modify
    // do nothing. Add calls it inside a TAddingTransparentRow (TransparentTransmitDialogs.h),
    // so the entry dialog opens empty for the new row.
    std::function<bool(TransparentTransmitEntry& entry)> EditEntry;
    // Draws a row from its entry; ShowTransparentItem when unset.
    std::function<void(TfmTransparentTransmit* frame, QTreeWidgetItem* row)> ShowEntry;

    // A row at the end owning a copy of the entry, drawn as the host wants.
    QTreeWidgetItem* AddEntryRow(const TransparentTransmitEntry& entry);
    void ShowRow(QTreeWidgetItem* row);

    void btnAddClick() override;
    void btnModifyClick() override;
};

// The entry a row of the list owns (freed with the row); nullptr for any other row.
TransparentTransmitEntry* TransparentEntryOf(QTreeWidgetItem* row);
// The default row text: "0x" and four upper-case hexadecimal digits of the input channel,
// the old PID and the new PID.
void ShowTransparentItem(QTreeWidgetItem* row);
void LocaliseTransparentTransmitFrame(TfmTransparentTransmit* frame);

#pragma once
// The access-criteria table as the scrambler pages show it: the rows of the "AC Table"
// dialog (AboutBox10) and the AC index lists of the channels, in table order. The pages
// read and write the device's table themselves (their commands differ); what they show of
// it and what they take from the dialog to write is the same and lives here.
#include "AccessCriteria/AcTableRecord.h"
#include "z/packetrun.h"
#include "DEVFRAME/RecordExchange.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <span>
#include <vector>

class QComboBox;
class QWidget;

using AcIndexLists = std::span<QComboBox* const>;

// Appends the texts to every list, or replaces the lists' items; a list keeps the item it
// showed (none, after it was emptied): filling a list chooses nothing for a program.
void FillAcIndexLists(AcIndexLists lists, const QStringList& texts, bool replace);
// Empties the dialog's rows and the lists' items; the rows then come from no device.
void ClearAcTable(AcIndexLists lists);
// The table's entries as the dialog's rows, their index texts appended to the lists.
void ShowAcTableEntries(const std::vector<AcBlockEntry>& entries, AcIndexLists lists);
// Shows the dialog with its Confirm button; true when the operator confirmed the table.
bool ConfirmAcTable();
// Shows a table read of `from` (a run of datagrams, z/packetrun.h): the rows and index texts
// of what came. True when what is shown is the device's whole table (it came whole, or the
// device has none): the only table that a write may replace, and the rows are then held as
// that device's. A reply that does not hold together shows the failure message once and
// nothing (read quietly, reportFailure false: nothing at all); a table shown with gaps, or
// not shown, is no device's.
bool ShowAcTableRead(QWidget* page, const ShownDevice& from, const PacketRunRead& read, AcIndexLists lists,
                     bool reportFailure = true);
// True for a read that ShowAcTableRead reports as failed: refused, or what came does not
// hold a table.
bool AcTableReadFailed(const PacketRunRead& read);
// Writes the dialog's rows as the table of `to` (the device the page shows) through write,
// run on a worker, and replaces the lists' items with their index texts. The rows replace
// the device's whole table, so they go only over a table read whole from that device (and
// edited since): otherwise nothing is sent and the operator reads "Read the device first.".
// A row that cannot be written shows why (the conversion error of a number that is no
// decimal) and a failed write the failure, nothing being sent. True when written.
bool WriteAcTableFromDialog(QWidget* page, const ShownDevice& to, AcIndexLists lists,
                            const std::function<ExchangeResult(const std::vector<AcBlockEntry>&)>& write);

// The dialog's rows and a page's AC index lists show the table of the device the page
// shows, though neither is a control the page's look holds (the dialog is the console's, an
// index list keeps the items a read put in). Held for the page: when the page goes back to
// its not-read look (another device is shown), the rows, their mark and the lists' items
// are emptied (ClearAcTable), so nothing of one device's table is shown or written for
// another.
class TAcTableShown : public HeldForDevice {
public:
    TAcTableShown(QWidget* page, AcIndexLists lists);

protected:
    void ForgetDevice() override;

private:
    std::vector<QPointer<QComboBox>> m_lists;
};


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
class TAboutBox10;

using AcIndexLists = std::span<QComboBox* const>;

// Appends the texts to every list, or replaces the lists' items; a list keeps the item it
// showed (none, after it was emptied): filling a list chooses nothing for a program.
void FillAcIndexLists(AcIndexLists lists, const QStringList& texts, bool replace);
// The dialog (AboutBox10) as `page` finds it in the showing of the device it shows now:
// the rows it took before in this showing, or none; never those of another page or of
// another showing of this one.
TAboutBox10* AcTableDialogOf(QWidget* page);
// Empties the dialog's rows (of `page`) and the lists' items; the rows then come from no
// device.
void ClearAcTable(QWidget* page, AcIndexLists lists);
// The table's entries as the dialog's rows of `page`, their index texts appended to the
// lists.
void ShowAcTableEntries(QWidget* page, const std::vector<AcBlockEntry>& entries, AcIndexLists lists);
// Shows the dialog, with its Confirm button, with the rows of `page` (AcTableDialogOf);
// true when the operator confirmed the table.
bool ConfirmAcTable(QWidget* page);
// Shows a table read of `from` (a run of datagrams, z/packetrun.h) as the rows of `page`:
// the rows and index texts of what came. True when what is shown is the device's whole
// table (it came whole, or the device has none): the only table that a write may replace,
// and the rows are then held as that device's. A reply that does not hold together shows
// the failure message once and nothing (read quietly, reportFailure false: nothing at
// all); a table shown with gaps, or not shown, is no device's.
bool ShowAcTableRead(QWidget* page, const ShownDevice& from, const PacketRunRead& read, AcIndexLists lists,
                     bool reportFailure = true);
// True for a read that ShowAcTableRead reports as failed: refused, or what came does not
// hold a table.
bool AcTableReadFailed(const PacketRunRead& read);
// Writes the dialog's rows of `page` as the table of `to` (the device the page shows) through write,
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
// its not-read look (another device is shown), the lists' items are emptied, and the
// dialog's rows and their mark if they are this page's, so nothing of one device's table
// is shown or written for another. (The dialog would not give them to the page's next
// showing anyway: AcTableDialogOf.)
class TAcTableShown : public HeldForDevice {
public:
    TAcTableShown(QWidget* page, AcIndexLists lists);

protected:
    void ForgetDevice() override;

private:
    QWidget* m_page;
    std::vector<QPointer<QComboBox>> m_lists;
};


#include "AccessCriteria/AcTablePage.h"

#include "AccessCriteria/AcTableDialogs.h"
#include "DEVFRAME/RecordExchange.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/OperationFailed.h"
#include "z/program.h"

#include <QComboBox>
#include <QPushButton>

void FillAcIndexLists(AcIndexLists lists, const QStringList& texts, bool replace)
{
    for (QComboBox* list : lists) {
        const int shown = replace ? -1 : list->currentIndex();
        if (replace)
            list->clear();
        list->addItems(texts);
        list->setCurrentIndex(shown);
    }
}

TAboutBox10* AcTableDialogOf(QWidget* page)
{
    CreateAcTableDialogs();
    AboutBox10->TakeRowsFor(page, ShownDeviceOf(page));
    return AboutBox10;
}

void ClearAcTable(QWidget* page, AcIndexLists lists)
{
    for (QComboBox* list : lists)
        list->clear();
    TAboutBox10* dialog = AcTableDialogOf(page);
    dialog->ClearRows();
    dialog->RowsRead.TakeUnread();
}

TAcTableShown::TAcTableShown(QWidget* page, AcIndexLists lists)
    : HeldForDevice(page)
    , m_page(page)
    , m_lists(lists.begin(), lists.end())
{
}

void TAcTableShown::ForgetDevice()
{
    for (const QPointer<QComboBox>& list : m_lists)
        if (list)
            list->clear();
    if (AboutBox10)
        AboutBox10->ForgetRowsOf(m_page);
}

void ShowAcTableEntries(QWidget* page, const std::vector<AcBlockEntry>& entries, AcIndexLists lists)
{
    TAboutBox10* dialog = AcTableDialogOf(page);
    QStringList indexes;
    for (const AcBlockEntry& entry : entries) {
        const AcTableEntry row = AcRowFromBlockEntry(entry);
        indexes << row.AcIndex;
        dialog->AddRow(row);
    }
    FillAcIndexLists(lists, indexes, false);
}

bool ConfirmAcTable(QWidget* page)
{
    TAboutBox10* dialog = AcTableDialogOf(page);
    dialog->btnConfirm->show();
    ExecModal(dialog);
    return dialog->btnConfirm->isHidden();
}

namespace {

// The read's entries; false when it was refused or what came does not hold a table.
bool AcTableEntriesOf(const PacketRunRead& read, std::vector<AcBlockEntry>* entries)
{
    const bool received = read.Result == PacketRunResult::Complete || read.Result == PacketRunResult::Partial;
    return read.Result != PacketRunResult::Refused && (!received || ParseAcTableBlock(read.Data, entries));
}

} // namespace

bool AcTableReadFailed(const PacketRunRead& read)
{
    std::vector<AcBlockEntry> entries;
    return !AcTableEntriesOf(read, &entries);
}

bool ShowAcTableRead(QWidget* page, const ShownDevice& from, const PacketRunRead& read, AcIndexLists lists,
                     bool reportFailure)
{
    TAboutBox10* dialog = AcTableDialogOf(page);
    // Whatever the read brings, the rows shown before it are no longer the device's.
    dialog->RowsRead.TakeUnread();
    std::vector<AcBlockEntry> entries;
    if (!AcTableEntriesOf(read, &entries)) {
        if (reportFailure)
            ShowOperationFailed(page);
        return false;
    }
    ShowAcTableEntries(page, entries, lists);
    // A table read with gaps is shown, but it is not the device's whole table.
    const bool whole = read.Result == PacketRunResult::Complete || read.Result == PacketRunResult::Empty;
    dialog->RowsRead.MarkReadIf(whole, from);
    return whole;
}

namespace {

// The dialog's rows to the device through write; the lists take their index texts.
bool WriteAcRows(QWidget* page, const AcTableRows& rows, AcIndexLists lists,
                 const std::function<ExchangeResult(const std::vector<AcBlockEntry>&)>& write)
{
    std::vector<AcBlockEntry> entries;
    QString badNumber;
    if (!AcRowsToBlockEntries(rows, &entries, &badNumber)) {
        if (badNumber.isEmpty())
            ShowOperationFailed(page);
        else
            ShowConvertError(page, EConvertError(badNumber.toStdString()));
        return false;
    }
    if (!SetRecord(page, entries, write))
        return false;
    QStringList indexes;
    for (const AcTableEntry& row : rows)
        indexes << row.AcIndex;
    FillAcIndexLists(lists, indexes, true);
    return true;
}

} // namespace

bool WriteAcTableFromDialog(QWidget* page, const ShownDevice& to, AcIndexLists lists,
                            const std::function<ExchangeResult(const std::vector<AcBlockEntry>&)>& write)
{
    TAboutBox10* dialog = AcTableDialogOf(page);
    // Rows edited over a table that was not read whole from this device would replace
    // entries of its table that the operator never saw.
    if (!RequireReadFrom(page, to, dialog->RowsRead))
        return false;
    return WriteAcRows(page, dialog->Rows(), lists, write);
}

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

void ClearAcTable(AcIndexLists lists)
{
    for (QComboBox* list : lists)
        list->clear();
    CreateAcTableDialogs();
    AboutBox10->ClearRows();
    AboutBox10->RowsRead.TakeUnread();
}

TAcTableShown::TAcTableShown(QWidget* page, AcIndexLists lists)
    : HeldForDevice(page)
    , m_lists(lists.begin(), lists.end())
{
}

void TAcTableShown::ForgetDevice()
{
    std::vector<QComboBox*> lists;
    for (const QPointer<QComboBox>& list : m_lists)
        if (list)
            lists.push_back(list);
    ClearAcTable(lists);
}

void ShowAcTableEntries(const std::vector<AcBlockEntry>& entries, AcIndexLists lists)
{
    CreateAcTableDialogs();
    QStringList indexes;
    for (const AcBlockEntry& entry : entries) {
        const AcTableEntry row = AcRowFromBlockEntry(entry);
        indexes << row.AcIndex;
        AboutBox10->AddRow(row);
    }
    FillAcIndexLists(lists, indexes, false);
}

bool ConfirmAcTable()
{
    CreateAcTableDialogs();
    AboutBox10->btnConfirm->show();
    ExecModal(AboutBox10);
    return AboutBox10->btnConfirm->isHidden();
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
    CreateAcTableDialogs();
    // Whatever the read brings, the rows shown before it are no longer the device's.
    AboutBox10->RowsRead.TakeUnread();
    std::vector<AcBlockEntry> entries;
    if (!AcTableEntriesOf(read, &entries)) {
        if (reportFailure)
            ShowOperationFailed(page);
        return false;
    }
    ShowAcTableEntries(entries, lists);
    // A table read with gaps is shown, but it is not the device's whole table.
    const bool whole = read.Result == PacketRunResult::Complete || read.Result == PacketRunResult::Empty;
    AboutBox10->RowsRead.MarkReadIf(whole, from);
    return whole;
}

namespace {

// The dialog's rows to the device through write; the lists take their index texts.
bool WriteAcRows(QWidget* page, AcIndexLists lists,
                 const std::function<ExchangeResult(const std::vector<AcBlockEntry>&)>& write)
{
    const AcTableRows rows = AboutBox10->Rows();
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
    CreateAcTableDialogs();
    // Rows edited over a table that was not read whole from this device would replace
    // entries of its table that the operator never saw.
    if (!RequireReadFrom(page, to, AboutBox10->RowsRead))
        return false;
    return WriteAcRows(page, lists, write);
}

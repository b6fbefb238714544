/*
 * Lets the operator edit a list of four-byte backup entries and moves that list to and from the
 * device's table. Each row holds its entry twice, as a record and as four decimal texts. Add and
 * Modify work on the record through the dialog and then redraw the texts, while SparePrgToBuffer
 * reads the texts, so a changed record that is not redrawn would not reach the table. Dialog and
 * table output share one text conversion, which shows its own error.
 */
#include "SparePrograms/SparePrgFrame.h"

#include "platform/gui/EditWidth.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/uitext.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

class TSparePrgRow : public QTreeWidgetItem {
public:
    // Qt leaves item types from UserType (1000) upwards to applications, so this is 1049.
    // SparePrgEntryOf casts on the strength of this number alone; no other item class placed in
    // the list may use it.
    static constexpr int kType = QTreeWidgetItem::UserType + 49;
    explicit TSparePrgRow(const SparePrgEntry& entry)
        : QTreeWidgetItem(kType), Entry(entry) {}
    SparePrgEntry Entry;
};

// Columns 0..3 follow the field order that ReadSparePrgTexts expects when SparePrgToBuffer reads
// them back; changing the order here alone would swap ports and sequence numbers in the table.
void ShowSparePrgRow(QTreeWidgetItem* row, const SparePrgEntry& e)
{
    row->setText(0, QString::number(e.SrcPort));
    row->setText(1, QString::number(e.SrcPrgSeq));
    row->setText(2, QString::number(e.BackupPort));
    row->setText(3, QString::number(e.BackupPrgSeq));
}

// Four decimal texts to the entry's bytes (low 8 bits each); false after the conversion
// error, the entry then unchanged.
bool ReadSparePrgTexts(QWidget* parent, const QString (&texts)[4], SparePrgEntry& entry)
{
    // All four texts are converted before the entry is assigned, so a bad third text does not
    // leave the first two fields changed.
    int values[4] = {};
    for (int i = 0; i < 4; ++i)
        if (!StrToIntOrShow(parent, texts[i], &values[i]))
            return false;
    // The casts cut without an error: 256 becomes 0, 300 becomes 44 and -1 becomes 255.
    entry = SparePrgEntry { uint8_t(values[0]), uint8_t(values[1]), uint8_t(values[2]), uint8_t(values[3]) };
    return true;
}

} // namespace

// --- the entry dialog ------------------------------------------------------------------

TfmSparePrgItem::TfmSparePrgItem(QWidget* parent)
    : QDialog(parent)
{
    setObjectName("fmSparePrgItem");
    lblSrcPort = Named(new QLabel(this), "lblSrcPort");
    edtSrcPort = Named(new QLineEdit(this), "edtSrcPort");
    lblSrcPrgSeq = Named(new QLabel(this), "lblSrcPrgSeq");
    edtSrcPrgSeq = Named(new QLineEdit(this), "edtSrcPrgSeq");
    lblBackupPort = Named(new QLabel(this), "lblBackupPort");
    edtBackupPort = Named(new QLineEdit(this), "edtBackupPort");
    lblBackupPrgSeq = Named(new QLabel(this), "lblBackupPrgSeq");
    edtBackupPrgSeq = Named(new QLineEdit(this), "edtBackupPrgSeq");
    // Each is one byte of the entry, in decimal.
    for (QLineEdit* edit : { edtSrcPort, edtSrcPrgSeq, edtBackupPort, edtBackupPrgSeq })
        SetWidestText(edit, QStringLiteral("255"));
    btnOk = Named(new QPushButton(this), "btnOk");
    btnOk->setDefault(true);
    btnCancel = Named(new QPushButton(this), "btnCancel");

    lblSrcPort->setBuddy(edtSrcPort);
    lblSrcPrgSeq->setBuddy(edtSrcPrgSeq);
    lblBackupPort->setBuddy(edtBackupPort);
    lblBackupPrgSeq->setBuddy(edtBackupPrgSeq);

    auto* grid = new QGridLayout;
    grid->addWidget(lblSrcPort, 0, 0);
    grid->addWidget(edtSrcPort, 0, 1);
    grid->addWidget(lblSrcPrgSeq, 1, 0);
    grid->addWidget(edtSrcPrgSeq, 1, 1);
    grid->addWidget(lblBackupPort, 2, 0);
    grid->addWidget(edtBackupPort, 2, 1);
    grid->addWidget(lblBackupPrgSeq, 3, 0);
    grid->addWidget(edtBackupPrgSeq, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Captions come last because FormCreate writes to the labels and buttons made above.
    FormCreate();
}

void TfmSparePrgItem::FormCreate()
{
    btnOk->setText(UiTextTable[UT_Ok]);
    btnCancel->setText(UiTextTable[UT_Cancel]);
    setWindowTitle(QStringLiteral("Backup Item"));
    lblSrcPort->setText(QStringLiteral("Src Port"));
    lblSrcPrgSeq->setText(QStringLiteral("Src Prg Seq"));
    lblBackupPort->setText(QStringLiteral("Backup Port"));
    lblBackupPrgSeq->setText(QStringLiteral("Backup Prg Seq"));
}

// One dialog serves every edit, so all four fields are refilled each time and nothing typed in a
// cancelled edit shows up again. The texts are converted only after the dialog has closed. The
// entry may be a row's own record, in which case the caller redraws that row.
bool EditSparePrgItem(TfmSparePrgItem* dialog, SparePrgEntry& entry)
{
    dialog->edtSrcPort->setText(QString::number(entry.SrcPort));
    dialog->edtSrcPrgSeq->setText(QString::number(entry.SrcPrgSeq));
    dialog->edtBackupPort->setText(QString::number(entry.BackupPort));
    dialog->edtBackupPrgSeq->setText(QString::number(entry.BackupPrgSeq));
    if (ExecModal(dialog) != QDialog::Accepted)
        return false;
    const QString texts[4] = { dialog->edtSrcPort->text(), dialog->edtSrcPrgSeq->text(),
                               dialog->edtBackupPort->text(), dialog->edtBackupPrgSeq->text() };
    return ReadSparePrgTexts(dialog, texts, entry);
}

// --- the list frame --------------------------------------------------------------------

TfmSparePrg::TfmSparePrg(QWidget* owner)
    : TEntryListFrame(owner, "fmSparePrg", 4)
{
    // As a child of the frame the dialog is deleted with it.
    ItemDialog = new TfmSparePrgItem(this);
    LocaliseSparePrg(this);
}

QTreeWidgetItem* TfmSparePrg::AddEntryRow(const SparePrgEntry& entry)
{
    auto* row = new TSparePrgRow(entry);
    // The tree takes ownership of the row here; the returned pointer is good only until the row is
    // removed, for example by the clear in SparePrgFromBuffer.
    lvTransparentTransmit->addTopLevelItem(row);
    ShowSparePrgRow(row, entry);
    return row;
}

void TfmSparePrg::btnAddClick()
{
    // The table has room for 256 entries; a 257th could never reach the device.
    if (lvTransparentTransmit->topLevelItemCount() >= kSparePrgMaxEntries) {
        MessageBeep();
        return;
    }
    SparePrgEntry entry;
    // The row is made only after OK and four good numbers, so a cancelled Add leaves no row
    // behind.
    if (EditSparePrgItem(ItemDialog, entry))
        AddEntryRow(entry);
}

void TfmSparePrg::btnModifyClick()
{
    QTreeWidgetItem* row = FirstSelectedRow(lvTransparentTransmit);
    SparePrgEntry* entry = SparePrgEntryOf(row);
    // The pointer leads into the row itself, so the dialog's result is stored in place and only
    // the texts need redrawing. A null row gives a null entry, and the dialog does not open.
    if (entry && EditSparePrgItem(ItemDialog, *entry))
        ShowSparePrgRow(row, *entry);
}

SparePrgEntry* SparePrgEntryOf(QTreeWidgetItem* row)
{
    // Both tests have to come before the cast, which checks nothing itself.
    if (!row || row->type() != TSparePrgRow::kType)
        return nullptr;
    return &static_cast<TSparePrgRow*>(row)->Entry;
}

void LocaliseSparePrg(TfmSparePrg* frame)
{
    frame->LocaliseButtons();
    frame->lvTransparentTransmit->setHeaderLabels({ QStringLiteral("Src Port"), QStringLiteral("Src Prg Seq"),
                                                    QStringLiteral("Backup Port"), QStringLiteral("Backup Prg Seq") });
    frame->lvTransparentTransmit->setAccessibleName(QStringLiteral("Backup Programs"));
}

int SparePrgToBuffer(TfmSparePrg* frame, uint8_t* table, int capacity)
{
    const int count = frame->lvTransparentTransmit->topLevelItemCount();
    if (count > kSparePrgMaxEntries)
        return -1;
    std::vector<SparePrgEntry> entries(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem* row = frame->lvTransparentTransmit->topLevelItem(i);
        const QString texts[4] = { row->text(0), row->text(1), row->text(2), row->text(3) };
        // The first bad text ends the run, so the operator sees one error and not one per row. The
        // table is written only after every row has been converted.
        if (!ReadSparePrgTexts(frame, texts, entries[size_t(i)]))
            return -1;
    }
    return WriteSparePrgTable(entries, table, capacity);
}

int SparePrgFromBuffer(TfmSparePrg* frame, const uint8_t* table, int length)
{
    std::vector<SparePrgEntry> entries;
    // Parsing goes into a local vector first; clearing the list before this check would lose the
    // operator's rows on a bad table.
    if (!ReadSparePrgTable(table, length, entries))
        return -1;
    // Clearing deletes the rows together with their entries, so pointers got earlier from
    // AddEntryRow or SparePrgEntryOf are dead from here on.
    frame->lvTransparentTransmit->clear();
    for (const SparePrgEntry& e : entries)
        frame->AddEntryRow(e);
    return int(entries.size());
}

#pragma once
// The backup-program table of a multiplexer: each entry names a source program (input
// port, program sequence number) and the program that replaces it when it fails. The list
// is the only store of the table between a read and a write; the host binds Get and Set to
// its own exchange and moves the table in and out with SparePrgFromBuffer /
// SparePrgToBuffer.
#include "TransparentTransmit/EntryListFrame.h"
#include "z/spareprg.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The dialog of one entry (decimal edits).
class TfmSparePrgItem : public QDialog {
    Q_OBJECT

public:
    explicit TfmSparePrgItem(QWidget* parent = nullptr);

    QLabel* lblSrcPort = nullptr;
    QLineEdit* edtSrcPort = nullptr;
    QLabel* lblSrcPrgSeq = nullptr;
    QLineEdit* edtSrcPrgSeq = nullptr;
    QLabel* lblBackupPort = nullptr;
    QLineEdit* edtBackupPort = nullptr;
    QLabel* lblBackupPrgSeq = nullptr;
    QLineEdit* edtBackupPrgSeq = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    void FormCreate();
};

class TfmSparePrg : public TEntryListFrame {
    Q_OBJECT

public:
    explicit TfmSparePrg(QWidget* owner = nullptr);

    // The list (lvTransparentTransmit): caption = source port; sub-items source program
    // sequence, backup port, backup program sequence; all decimal. Each row owns its entry.

    // The entry dialog of Add and Modify.
    TfmSparePrgItem* ItemDialog = nullptr;

    // A row at the end owning a copy of the entry.
    QTreeWidgetItem* AddEntryRow(const SparePrgEntry& entry);

    void btnAddClick() override;
    void btnModifyClick() override;
};

// The entry a row of the list owns; nullptr for any other row.
SparePrgEntry* SparePrgEntryOf(QTreeWidgetItem* row);

void LocaliseSparePrg(TfmSparePrg* frame);
// Writes the list into a SparePrgTable of `capacity` bytes (slots beyond the count keep what
// the buffer holds). 1028, or -1 when a row's text is not a decimal number (the conversion
// error is shown) or the buffer is too small; nothing is written then.
int SparePrgToBuffer(TfmSparePrg* frame, uint8_t* table, int capacity);
// Rebuilds the list from a table of `length` received bytes. The count, or -1 (the list as it
// was) when the count is out of 0..256 or the bytes end before its entries.
int SparePrgFromBuffer(TfmSparePrg* frame, const uint8_t* table, int length);
// Shows the entry in the dialog modally; on OK reads the four decimal edits back (low 8 bits
// each) and returns true. Cancel, or a text that is not a number (its conversion error is
// shown), returns false and leaves the entry unchanged.
bool EditSparePrgItem(TfmSparePrgItem* dialog, SparePrgEntry& entry);

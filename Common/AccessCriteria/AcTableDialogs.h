#pragma once
// The "AC Table" dialogs of the scramblers: TAboutBox10 lists the access-criteria table
// and edits, saves and loads it; TAboutBox11 edits one entry.
//
// Both are made once and live until the program ends. The list holds the rows of one page
// at a time, in the showing of the device that page was in when it took them
// (TakeRowsFor): a page that opens the dialog after another page, or after it showed
// another device, finds it empty, never with another device's rows. Between the openings
// of one page in one showing the list keeps its rows. The confirmation leaves the dialogs
// through their buttons:
//   TAboutBox10: the caller shows btnConfirm before showing the dialog; a hidden
//                btnConfirm afterwards means the operator confirmed the table.
//   TAboutBox11: the caller enables BitBtn1 before showing the dialog; a disabled
//                BitBtn1 afterwards means the entry was confirmed.
#include "DEVFRAME/RecordExchange.h"
#include "AccessCriteria/AcTableRecord.h"

#include <QByteArray>
#include <QDialog>
#include <QPointer>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TAboutBox11 : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox11(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Edit1 = nullptr;   // number, read-only
    QLineEdit* Edit2 = nullptr;   // AC index
    QLineEdit* Edit3 = nullptr;   // AC data, hexadecimal digit pairs
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;

    void FormCreate();
    void BitBtn1Click();
    void Edit3KeyPress(QObject* sender, char& key);
    void Edit3Change();
};

class TAboutBox10 : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox10(QWidget* parent = nullptr);

    QTreeWidget* ListView1 = nullptr;
    QPushButton* btnConfirm = nullptr;
    QPushButton* btnCancel = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnSave = nullptr;
    // The last older table image read by Open.
    QByteArray LegacyImage;
    // The device whose whole table the rows are (edited since by the operator, or loaded
    // over it from a file): a write replaces that device's table and no other. It goes
    // with the rows whenever another page, or another showing, takes the list.
    DeviceReadMark RowsRead { this };

    // The list holds the rows of `page` in `showing` (the device it shows, ShownDeviceOf)
    // from now on: rows and mark of any other page or showing are emptied first.
    void TakeRowsFor(const QObject* page, const ShownDevice& showing);
    // The rows are those `page` took in `showing`.
    bool RowsAreOf(const QObject* page, const ShownDevice& showing) const;
    // The page forgets its device: its rows and their mark go; another page's stay.
    void ForgetRowsOf(const QObject* page);

    void FormCreate();
    void btnConfirmClick();
    void btnAddClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnSaveClick();
    void btnOpenClick();

    // The list's rows, for the pages that read and write the device's table.
    int RowCount() const;
    AcTableRows Rows() const;
    void AddRow(const AcTableEntry& row);
    void ClearRows();

private:
    AcTableEntry RowOf(const QTreeWidgetItem* item) const;
    void SetRow(QTreeWidgetItem* item, const AcTableEntry& row);
    // Shows the entry dialog filled with `row`; true and the edited entry when confirmed.
    bool EditEntry(AcTableEntry* row);
    void EmptyRows();

    // Whose rows the list holds (none when the page is gone).
    QPointer<const QObject> m_rowsPage;
    ShownDevice m_rowsShowing;
};

// The console's two dialogs; the main window makes them at start (CreateAcTableDialogs).
extern TAboutBox10* AboutBox10;
extern TAboutBox11* AboutBox11;
// Makes whichever of the two does not exist yet.
void CreateAcTableDialogs(QWidget* parent = nullptr);

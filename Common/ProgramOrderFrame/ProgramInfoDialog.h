#pragma once
// The program information dialog: rows of description, type and value, of which the
// operator changes the type and value texts of the selected row. The program editors fill
// the rows from a record, show the dialog and read the rows back after OK.
#include "z/program.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;
class QTreeWidget;
class QTreeWidgetItem;

class TAboutBox13 : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox13(QWidget* parent = nullptr);

    QTreeWidget* lvPrgInfo = nullptr;  // caption = description, sub-item 0 = type, 1 = value
    QGroupBox* GroupBox1 = nullptr;
    QLabel* lblDesc = nullptr;
    QLabel* lblType = nullptr;
    QLabel* lblValue = nullptr;
    QLineEdit* edtType = nullptr;
    QLineEdit* edtValue = nullptr;
    QPushButton* BitBtn3 = nullptr;  // modify the selected row
    QPushButton* BitBtn1 = nullptr;  // OK
    QPushButton* BitBtn2 = nullptr;  // Cancel

    QTreeWidgetItem* AddRow(const QString& description, const QString& type, const QString& value);

    void FormShow();
    void lvPrgInfoClick();
    void BitBtn3Click();

protected:
    void showEvent(QShowEvent* event) override;
};

// Rows of one program record in the dialog (numbers as at least four upper-case hexadecimal
// digits): name, program number, PMT PID, PCR PID, service type, the provider when asked,
// one row per stream (captioned by its type), one "ECM PID" row per ECM PID.
void FillProgramInfoRows(TAboutBox13* dialog, const PrgInfo& record, bool withProvider);
// Reads the rows back into the record, every number as hexadecimal. A text that is not a
// number shows the conversion error and changes nothing (false); so do rows that no longer
// match the record's stream and ECM counts.
bool ReadProgramInfoRows(TAboutBox13* dialog, PrgInfo& record, bool withProvider);
// Fills a dialog, shows it modally and, after OK, reads it back. 1 when the operator
// confirmed and the record was updated, 0 otherwise.
int EditProgramInfoRows(PrgInfo& record, bool withProvider);
// The program information editor of the pages (with the service provider row).
int EditProgramInfoEx(PrgInfo& record);

#pragma once
// The dialog in which one transport-stream entry of a NIT list is typed (TS id, original
// network id, frequency, symbol rate, modulation and, for satellite entries, polarization),
// and the name/value tables of the NIT editors' lists. One dialog serves every NIT editor of
// every device: each use starts empty (an entry being changed is then loaded into it), so
// no entry of one list, or of another device, stands in a new one.
#include "z/ctrls/ListHelpers.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

extern const TNameValue CableModulationTable[5];
extern const TNameValue PolarizationTable[4];
extern const TNameValue SatelliteModulationTable[1];
template <size_t N>
constexpr int TableCount(const TNameValue (&)[N])
{
    return int(N);
}

// -1 when the name is not in the table.
int ValueOfName(const QString& name, const TNameValue* table, int count);
// An empty text when the value is not in the table.
QString NameOfValue(int value, const TNameValue* table, int count);

class TfrmNitEditing : public QDialog {
    Q_OBJECT

public:
    explicit TfrmNitEditing(QWidget* parent = nullptr);

    QLabel* lblTs_Id;
    QLineEdit* edtTs_Id;
    QLabel* lblOriginal_Network_Id;
    QLineEdit* edtOriginal_Network_Id;
    QLabel* lblFreq;
    QLineEdit* edtFreq;
    QLabel* lblRf_Unit;
    QLabel* lblSymbol_rate;
    QLineEdit* edtSymbol_rate;
    QLabel* lblSymbol_Unit;
    QLabel* lblModu;
    QComboBox* cbModu;
    QLabel* lblPolarization;
    QComboBox* cbPolarization;
    QPushButton* btnOk;
    QPushButton* btnCancel;

    // Prepare the dialog for a cable or a satellite entry: the edits empty, the lists on
    // their first item.
    void NitEditingForCable();
    void NitEditingForSatellite();
    void LocaliseNitEditing();

    // Digits, '.', backspace, Ctrl+C and Ctrl+V pass; any other typed character is dropped.
    void edtFreqKeyPress(QObject* sender, char& key);
    void edtSymbol_rateKeyPress(QObject* sender, char& key);
    void btnCancelClick();

private:
    // What the last use typed, or loaded from a row, is no part of the next entry.
    void StartEmpty();
};

// The one entry dialog of the program (made on first use, lives until the program ends).
extern TfrmNitEditing* frmNitEditing;
TfrmNitEditing* NitEditingForm();

// The key filter of the number edits of the NIT dialogs; with `withPoint` '.' passes too.
void NitNumberKeyFilter(char& key, bool withPoint);

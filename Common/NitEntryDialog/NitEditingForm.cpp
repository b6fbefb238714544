/*
 * Builds the shared dialog for one transport-stream entry and holds the tables that pair list
 * names with stored values. NitEditingForm creates the dialog on first use. A caller then picks
 * the cable or the satellite form, which clears the edits, refills the lists and shows or hides
 * the polarization row, and may load an existing entry after that. Typed characters in the
 * frequency and symbol rate edits pass through NitNumberKeyFilter. The dialog only collects text;
 * turning names into values is left to ValueOfName and its reverse, NameOfValue.
 */
#include "NitEntryDialog/NitEditingForm.h"

#include "platform/gui/EditWidth.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/Validators.h"
#include "z/uitext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Values start at 1 while positions start at 0: "64 QAM" stands at position 2 but has value 3.
// Look values up by name instead of using the position.
const TNameValue CableModulationTable[5] = {
    { "16 QAM", 1 }, { "32 QAM", 2 }, { "64 QAM", 3 }, { "128 QAM", 4 }, { "256 QAM", 5 },
};
const TNameValue PolarizationTable[4] = {
    { "linear - horizontal", 0 }, { "linear - vertical", 1 }, { "circular - left", 2 }, { "circular - right", 3 },
};
// Value 1 is also "16 QAM" in the cable table, so a value means something only together with its
// own table.
const TNameValue SatelliteModulationTable[1] = { { "QPSK", 1 } };

// The match is exact, including the space: with the cable table "64 QAM" gives 3 and "64QAM" gives
// -1.
int ValueOfName(const QString& name, const TNameValue* table, int count)
{
    for (int i = 0; i < count; ++i)
        if (name == QLatin1String(table[i].Name))
            return table[i].Value;
    return -1;
}

// With the cable table, 3 gives "64 QAM" and 9 gives the empty text. The first matching row wins.
QString NameOfValue(int value, const TNameValue* table, int count)
{
    for (int i = 0; i < count; ++i)
        if (table[i].Value == value)
            return QString::fromLatin1(table[i].Name);
    return QString();
}

void NitNumberKeyFilter(char& key, bool withPoint)
{
    // 8, 22 and 3 are the control characters of backspace, Ctrl+V and Ctrl+C. One character is
    // judged at a time, so "1.2.3" gets through and whoever reads the text must still check it.
    const bool passes = (key >= '0' && key <= '9') || key == 8 || key == 22 || key == 3 || (withPoint && key == '.');
    if (!passes)
        key = 0;
}

TfrmNitEditing* frmNitEditing = nullptr;

TfrmNitEditing* NitEditingForm()
{
    // Widgets belong to the GUI thread, so this test needs no lock. The dialog gets no parent, so
    // no other window's end deletes it.
    if (!frmNitEditing)
        frmNitEditing = new TfrmNitEditing();
    return frmNitEditing;
}

TfrmNitEditing::TfrmNitEditing(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNitEditing"));
    lblTs_Id = Named(new QLabel(this), "lblTs_Id");
    edtTs_Id = Named(new QLineEdit(this), "edtTs_Id");
    lblOriginal_Network_Id = Named(new QLabel(this), "lblOriginal_Network_Id");
    edtOriginal_Network_Id = Named(new QLineEdit(this), "edtOriginal_Network_Id");
    lblFreq = Named(new QLabel(this), "lblFreq");
    edtFreq = Named(new QLineEdit(this), "edtFreq");
    lblRf_Unit = Named(new QLabel(QStringLiteral("Mhz"), this), "lblRf_Unit");
    lblSymbol_rate = Named(new QLabel(this), "lblSymbol_rate");
    edtSymbol_rate = Named(new QLineEdit(this), "edtSymbol_rate");
    lblSymbol_Unit = Named(new QLabel(QStringLiteral("MBound"), this), "lblSymbol_Unit");
    // The IDs in decimal; frequency and symbol rate as a delivery descriptor holds them
    // (four whole and four decimal digits of MHz, three and four of Msym/s).
    const std::pair<QLineEdit*, const char*> widest[] = {
        { edtTs_Id, "65535" }, { edtOriginal_Network_Id, "65535" }, { edtFreq, "9999.9999" }, { edtSymbol_rate, "999.9999" },
    };
    for (const auto& [edit, text] : widest)
        SetWidestText(edit, QString::fromLatin1(text));
    lblModu = Named(new QLabel(this), "lblModu");
    cbModu = Named(new QComboBox(this), "cbModu");
    lblPolarization = Named(new QLabel(this), "lblPolarization");
    cbPolarization = Named(new QComboBox(this), "cbPolarization");
    btnOk = Named(new QPushButton(this), "btnOk");
    btnCancel = Named(new QPushButton(this), "btnCancel");

    lblTs_Id->setBuddy(edtTs_Id);
    lblOriginal_Network_Id->setBuddy(edtOriginal_Network_Id);
    lblFreq->setBuddy(edtFreq);
    lblSymbol_rate->setBuddy(edtSymbol_rate);
    lblModu->setBuddy(cbModu);
    lblPolarization->setBuddy(cbPolarization);

    // `row` advances on the last widget of each line, so the buttons land in row 6, below the
    // polarization in row 5.
    auto* grid = new QGridLayout(this);
    int row = 0;
    grid->addWidget(lblTs_Id, row, 0);
    grid->addWidget(edtTs_Id, row++, 1);
    grid->addWidget(lblOriginal_Network_Id, row, 0);
    grid->addWidget(edtOriginal_Network_Id, row++, 1);
    grid->addWidget(lblFreq, row, 0);
    grid->addWidget(edtFreq, row, 1);
    grid->addWidget(lblRf_Unit, row++, 2);
    grid->addWidget(lblSymbol_rate, row, 0);
    grid->addWidget(edtSymbol_rate, row, 1);
    grid->addWidget(lblSymbol_Unit, row++, 2);
    grid->addWidget(lblModu, row, 0);
    grid->addWidget(cbModu, row++, 1);
    grid->addWidget(lblPolarization, row, 0);
    grid->addWidget(cbPolarization, row++, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    grid->addLayout(buttons, row, 0, 1, 3);
    // The window follows its size hint, so it shrinks when the polarization row is hidden and
    // grows when it returns.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // Only these two edits are filtered; the ID edits, whose labels carry a 0x mark, also take
    // letters.
    BindKeyPress(edtFreq, [this](QObject* sender, char& key) { edtFreqKeyPress(sender, key); });
    BindKeyPress(edtSymbol_rate, [this](QObject* sender, char& key) { edtSymbol_rateKeyPress(sender, key); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    LocaliseNitEditing();
}

// Leaves the lists alone; the two callers set those themselves.
void TfrmNitEditing::StartEmpty()
{
    for (QLineEdit* edit : { edtTs_Id, edtOriginal_Network_Id, edtFreq, edtSymbol_rate })
        edit->clear();
}

void TfrmNitEditing::NitEditingForCable()
{
    StartEmpty();
    FillStringsFromTable(TStringsRef(cbModu), CableModulationTable, TableCount(CableModulationTable));
    cbModu->setCurrentIndex(0);
    lblRf_Unit->setText(QStringLiteral("Mhz"));
    // The hidden list keeps whatever the last satellite use left in it, so it says nothing about a
    // cable entry.
    lblPolarization->hide();
    cbPolarization->hide();
}

void TfrmNitEditing::NitEditingForSatellite()
{
    StartEmpty();
    FillStringsFromTable(TStringsRef(cbModu), SatelliteModulationTable, TableCount(SatelliteModulationTable));
    cbModu->setCurrentIndex(0);
    FillStringsFromTable(TStringsRef(cbPolarization), PolarizationTable, TableCount(PolarizationTable));
    cbPolarization->setCurrentIndex(0);
    lblRf_Unit->setText(QStringLiteral("Ghz"));
    // Needed because the dialog is shared: a cable use before this one has left the row hidden.
    lblPolarization->show();
    cbPolarization->show();
}

// Sets captions only, so it can run again without touching what is typed. The unit labels are not
// part of it.
void TfrmNitEditing::LocaliseNitEditing()
{
    const QString hexMark = QStringLiteral(" 0x      ");
    setWindowTitle(UiTextTable[UT_NitOperation]);
    lblTs_Id->setText(UiTextTable[UT_TsId] + hexMark);
    lblOriginal_Network_Id->setText(UiTextTable[UT_OriginalNetworkId] + hexMark);
    lblFreq->setText(UiTextTable[UT_Frequency]);
    lblSymbol_rate->setText(UiTextTable[UT_SymbolRate]);
    lblModu->setText(UiTextTable[UT_Modulation]);
    lblPolarization->setText(UiTextTable[UT_Polarization]);
    btnOk->setText(UiTextTable[UT_Ok]);
    btnCancel->setText(UiTextTable[UT_Cancel]);
}

void TfrmNitEditing::edtFreqKeyPress(QObject*, char& key)
{
    NitNumberKeyFilter(key, true);
}

void TfrmNitEditing::edtSymbol_rateKeyPress(QObject*, char& key)
{
    NitNumberKeyFilter(key, true);
}

void TfrmNitEditing::btnCancelClick()
{
    reject();
}

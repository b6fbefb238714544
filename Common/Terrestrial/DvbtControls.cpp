/*
 * Creates the labelled lists, edits and check boxes of a DVB-T modulator page and stores the
 * pointers in the struct. Creation must come before captioning and before the header's binding
 * template, because both use those pointers and nothing gives them an earlier value. The order of
 * the creation calls is also the layout, since each control takes the next free cell of the page's
 * grid.
 */
#include "Terrestrial/DvbtControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

void TDvbtControls::MakeDvbtControls(TfmParamPage& page, QWidget* afterRf, QWidget* afterIfLevel)
{
    // A label is made before its control because the control's call takes it as an argument,
    // places both and makes the label its buddy.
    lblRunning_State = page.NewLabel("lblRunning_State", QStringLiteral("Running State"));
    cbRunning_State = page.NewList("cbRunning_State", lblRunning_State);
    lblDVB_T_Cons = page.NewLabel("lblDVB_T_Cons");
    cbDVB_T_Cons = page.NewList("cbDVB_T_Cons", lblDVB_T_Cons);
    lblDVB_T_GI = page.NewLabel("lblDVB_T_GI");
    cbDVB_T_GI = page.NewList("cbDVB_T_GI", lblDVB_T_GI);
    lblDVB_T_Alpha = page.NewLabel("lblDVB_T_Alpha", QStringLiteral("DVB T Alpha"));
    cbDVB_T_Alpha = page.NewList("cbDVB_T_Alpha", lblDVB_T_Alpha);
    lblTrans_BW = page.NewLabel("lblTrans_BW");
    cbTrans_BW = page.NewList("cbTrans_BW", lblTrans_BW);
    lblHP_Rate = page.NewLabel("lblHP_Rate");
    cbHP_Rate = page.NewList("cbHP_Rate", lblHP_Rate);
    lblLP_Rate = page.NewLabel("lblLP_Rate");
    cbLP_Rate = page.NewList("cbLP_Rate", lblLP_Rate);
    lblTrans_mode = page.NewLabel("lblTrans_mode");
    cbTrans_mode = page.NewList("cbTrans_mode", lblTrans_mode);
    lblRf = page.NewLabel("lblRf", QStringLiteral("Rf"));
    // With a null afterRf the edit goes straight into the grid; otherwise edit and extra widget
    // share one cell.
    edtRf = page.NewEdit("edtRf", lblRf, afterRf);
    lblIf_electrical_level = page.NewLabel("lblIf_electrical_level", QStringLiteral("If electrical level"));
    edtIf_electrical_level = page.NewEdit("edtIf_electrical_level", lblIf_electrical_level, afterIfLevel);
    lblFreq = page.NewLabel("lblFreq");
    edtFreq = page.NewEdit("edtFreq", lblFreq);
    lblIF_freq = page.NewLabel("lblIF_freq");
    edtIF_freq = page.NewEdit("edtIF_freq", lblIF_freq);
    // Check boxes carry their own text, so each takes a whole cell without a label.
    chkSpec_Inv = page.NewCheck("chkSpec_Inv");
    chkModu_On = page.NewCheck("chkModu_On");
    chkInsertNIT = page.NewCheck("chkInsertNIT", QStringLiteral("Insert NIT"));
    chkDpd_Enable = page.NewCheck("chkDpd_Enable", QStringLiteral("Dpd_Enable"));
    chkDpd_NonLinear = page.NewCheck("chkDpd_NonLinear", QStringLiteral("Dpd_NonLinear"));
}

// Gives texts to exactly the labels and check boxes that were created blank.
void TDvbtControls::SetDvbtCaptions()
{
    lblDVB_T_GI->setText(QStringLiteral("Guard Interval"));
    lblDVB_T_Cons->setText(QStringLiteral("DVB T Constellation"));
    lblTrans_BW->setText(QStringLiteral("Transmission Bandwidth"));
    lblTrans_mode->setText(QStringLiteral("Transmission Mode"));
    lblHP_Rate->setText(QStringLiteral("High Priority Code Rate"));
    lblLP_Rate->setText(QStringLiteral("Low Priority Code Rate"));
    lblIF_freq->setText(QStringLiteral("Intermediate Frequency"));
    lblFreq->setText(QStringLiteral("Frequency"));
    chkModu_On->setText(QStringLiteral("Modulator On"));
    chkSpec_Inv->setText(QStringLiteral("Spectral Invert"));
}

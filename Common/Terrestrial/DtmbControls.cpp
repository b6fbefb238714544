/*
 * Creates the DTMB controls on a parameter page and keeps pointers to them, so that they can be
 * reached as members afterwards. The page's New methods make the controls; the code here chooses
 * names, order and which label belongs to which control. SetDtmbCaptions writes through pointers
 * set by all four Make methods, so each of them must have run before it.
 */
#include "Terrestrial/DtmbControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

void TDtmbControls::MakeDtmbLists(TfmParamPage& page)
{
    // Label and list names, in the order they are placed.
    struct TListRow {
        const char* LabelName;
        const char* ListName;
        // Pointers to members let one constant table serve every instance: the table says which
        // member, and this->* applies it to the object at hand.
        QLabel* TDtmbControls::*Label;
        QComboBox* TDtmbControls::*List;
    };
    static constexpr TListRow rows[] = {
        { "lblRunning_State", "cbRunning_State", &TDtmbControls::lblRunning_State, &TDtmbControls::cbRunning_State },
        { "lblMod_State", "cbMod_State", &TDtmbControls::lblMod_State, &TDtmbControls::cbMod_State },
        { "lblTime_Inter_Depth", "cbTime_Inter_Depth", &TDtmbControls::lblTime_Inter_Depth,
          &TDtmbControls::cbTime_Inter_Depth },
        { "lblDMB_TH_GI", "cbDMB_TH_GI", &TDtmbControls::lblDMB_TH_GI, &TDtmbControls::cbDMB_TH_GI },
        { "lblTrans_mode", "cbTrans_mode", &TDtmbControls::lblTrans_mode, &TDtmbControls::cbTrans_mode },
    };
    for (const TListRow& row : rows) {
        // The label is made first because NewList takes it; the table's order is therefore also
        // the order of creation.
        this->*row.Label = page.NewLabel(row.LabelName);
        this->*row.List = page.NewList(row.ListName, this->*row.Label);
    }
}

void TDtmbControls::MakeDtmbEdits(TfmParamPage& page)
{
    lblFreq = page.NewLabel("lblFreq");
    edtFreq = page.NewEdit("edtFreq", lblFreq);
    lblIF_freq = page.NewLabel("lblIF_freq");
    edtIF_freq = page.NewEdit("edtIF_freq", lblIF_freq);
    lblRf = page.NewLabel("lblRf");
    lblRfUnit = page.NewLabel("lblRfUnit", QStringLiteral("db"));
    // The edit takes both its caption and its unit label, so the two must exist before it.
    edtRf = page.NewEdit("edtRf", lblRf, lblRfUnit);
    lblIf_electrical_level = page.NewLabel("lblIf_electrical_level");
    lblIfUnit = page.NewLabel("lblIfUnit", QStringLiteral("db"));
    edtIf_electrical_level = page.NewEdit("edtIf_electrical_level", lblIf_electrical_level, lblIfUnit);
}

void TDtmbControls::MakeDtmbChecks(TfmParamPage& page)
{
    chkSpec_Inv = page.NewCheck("chkSpec_Inv");
    chkModu_On = page.NewCheck("chkModu_On");
}

void TDtmbControls::MakeDtmbRecommend(TfmParamPage& page)
{
    // The group is returned, while its list and button come back through the two pointer
    // arguments.
    gbRecommend = page.NewChoiceGroup("gbRecommend", "cbRecommend", &cbRecommend, "btnSubmit", &btnSubmit);
}

void TDtmbControls::SetDtmbCaptions()
{
    const std::pair<QLabel*, const char*> labels[] = {
        { lblRunning_State, "Running State" }, { lblMod_State, "Mod State" },
        { lblTime_Inter_Depth, "Time Inter Depth" }, { lblDMB_TH_GI, "DMB TH GI" },
        { lblTrans_mode, "Trans mode" }, { lblFreq, "Freq" },
    };
    for (const auto& [label, text] : labels)
        label->setText(QString::fromLatin1(text));
    chkSpec_Inv->setText(QStringLiteral("Spec Inv"));
    chkModu_On->setText(QStringLiteral("Modu On"));
    gbRecommend->setTitle(QStringLiteral("Recommend"));
    // The list takes its accessible name from the group's title, so the title has to be set first.
    cbRecommend->setAccessibleName(gbRecommend->title());
}

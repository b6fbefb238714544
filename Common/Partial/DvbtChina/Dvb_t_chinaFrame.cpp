#include "Partial/DvbtChina/Dvb_t_chinaFrame.h"

#include "z/ctrls/Chosen.h"
#include "z/ctrls/InputValue.h"
#include "z/ctrls/ListHelpers.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

TfmDvb_t_china::TfmDvb_t_china(QWidget* owner)
    : TParamPageOf(owner, kDmbthCodec, { kDmbthType, true, false })
{
    setObjectName(QStringLiteral("fmDvb_t_china"));

    MakeDtmbLists(*this);
    MakeDtmbEdits(*this);
    MakeDtmbChecks(*this);
    lblInput_Sel = NewLabel("lblInput_Sel", QStringLiteral("Input Sel"));
    cbInput_Sel = NewList("cbInput_Sel", lblInput_Sel);
    chkInsertNIT = NewCheck("chkInsertNIT", QStringLiteral("Insert NIT"));
    MakeDtmbRecommend(*this);
    // The mode the list shows as made is nobody's choice, and no read of the device gives
    // one: only the operator's choice since the page showed its device is a mode to write.
    HoldInputValue(cbRecommend);
    // This page carries its captions from the start; three differ from the DTMB page's.
    SetDtmbCaptions();
    lblIF_freq->setText(QStringLiteral("IF freq"));
    lblRf->setText(QStringLiteral("Rf"));
    lblIf_electrical_level->setText(QStringLiteral("If electrical level"));

    DmbthParams& p = m_params;
    BindList(cbRunning_State, kDmbthRunningStates, p.RunningState);
    BindList(cbMod_State, kDmbthModStates, p.ModState);
    BindList(cbTime_Inter_Depth, kDmbthTimeInterDepths, p.TimeInterDepth);
    BindList(cbDMB_TH_GI, kDmbthGuardIntervals, p.GuardInterval);
    BindList(cbTrans_mode, kDmbthTransModes, p.TransMode);
    BindNumber(edtFreq, p.Freq);
    BindNumber(edtIF_freq, p.IfFreq);
    BindNumber(edtRf, p.RfLevel, kDmbthLevelScale);
    BindNumber(edtIf_electrical_level, p.IfLevel, kDmbthLevelScale);
    BindCheck(chkSpec_Inv, p.SpecInv);
    BindCheck(chkModu_On, p.ModuOn);
    BindList(cbInput_Sel, kDmbthInputSels, p.InputSel);
    BindCheck(chkInsertNIT, p.InsertNit);
    ClampOnExit(edtRf, kDmbthRfMin, kDmbthRfMax, kDmbthRfStep);
    ClampOnExit(edtIf_electrical_level, kDmbthIfLevelMin, kDmbthIfLevelMax, kDmbthIfLevelStep);

    connect(btnSubmit, &QPushButton::clicked, this, &TfmDvb_t_china::btnSubmitClick);
}

void TfmDvb_t_china::InitFrame()
{
    TParamPageOf::InitFrame();
    TStringsRef presets(cbRecommend);
    presets.Clear();
    for (int i = 0; i < int(std::size(kDmbthPresets)); ++i)
        presets.Add(QString::fromLatin1(kDmbthPresets[i].Name), i);
    presets.SetItemIndex(0);
}

void TfmDvb_t_china::btnSubmitClick()
{
    // The mode the operator chose; the list as made, or showing none, is no mode, and nothing
    // is read or sent. A read cannot give one, so the operator is asked to choose.
    int chosen = 0;
    if (!OperatorChoiceOrShow(cbRecommend, &chosen))
        return;
    // The mode goes over the device's own record, never over a stale one.
    if (!ReadRecord(GetPeer()))
        return;
    RecordToControls();
    if (chosen < int(std::size(kDmbthPresets))) {
        const TDmbthPreset& preset = kDmbthPresets[chosen];
        // A code the list lacks (transmission mode 2 of the "M-" modes) shows the list's
        // first entry, whose code the write then carries.
        SelectObject(cbMod_State, preset.ModState);
        SelectObject(cbTime_Inter_Depth, preset.TimeInterDepth);
        SelectObject(cbDMB_TH_GI, preset.GuardInterval);
        SelectObject(cbTrans_mode, preset.TransMode);
    }
    SendRecord();
}

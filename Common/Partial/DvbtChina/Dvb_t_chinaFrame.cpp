#include "Partial/DvbtChina/Dvb_t_chinaFrame.h"

#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmDvb_t_china::TfmDvb_t_china(QWidget* owner)
    : TParamPageOf(owner, kDmbthCodec, { kDmbthType, true, false })
{
    setObjectName(QStringLiteral("fmDvb_t_china"));

    lblRunning_State = NewLabel("lblRunning_State", QStringLiteral("Running State"));
    cbRunning_State = NewList("cbRunning_State", lblRunning_State);
    lblMod_State = NewLabel("lblMod_State", QStringLiteral("Mod State"));
    cbMod_State = NewList("cbMod_State", lblMod_State);
    lblTime_Inter_Depth = NewLabel("lblTime_Inter_Depth", QStringLiteral("Time Inter Depth"));
    cbTime_Inter_Depth = NewList("cbTime_Inter_Depth", lblTime_Inter_Depth);
    lblDMB_TH_GI = NewLabel("lblDMB_TH_GI", QStringLiteral("DMB TH GI"));
    cbDMB_TH_GI = NewList("cbDMB_TH_GI", lblDMB_TH_GI);
    lblTrans_mode = NewLabel("lblTrans_mode", QStringLiteral("Trans mode"));
    cbTrans_mode = NewList("cbTrans_mode", lblTrans_mode);
    lblFreq = NewLabel("lblFreq", QStringLiteral("Freq"));
    edtFreq = NewEdit("edtFreq", lblFreq);
    lblIF_freq = NewLabel("lblIF_freq", QStringLiteral("IF freq"));
    edtIF_freq = NewEdit("edtIF_freq", lblIF_freq);
    lblRf = NewLabel("lblRf", QStringLiteral("Rf"));
    lblRfUnit = NewLabel("lblRfUnit", QStringLiteral("db"));
    edtRf = NewEdit("edtRf", lblRf, lblRfUnit);
    lblIf_electrical_level = NewLabel("lblIf_electrical_level", QStringLiteral("If electrical level"));
    lblIfUnit = NewLabel("lblIfUnit", QStringLiteral("db"));
    edtIf_electrical_level = NewEdit("edtIf_electrical_level", lblIf_electrical_level, lblIfUnit);
    chkSpec_Inv = NewCheck("chkSpec_Inv", QStringLiteral("Spec Inv"));
    chkModu_On = NewCheck("chkModu_On", QStringLiteral("Modu On"));
    lblInput_Sel = NewLabel("lblInput_Sel", QStringLiteral("Input Sel"));
    cbInput_Sel = NewList("cbInput_Sel", lblInput_Sel);
    chkInsertNIT = NewCheck("chkInsertNIT", QStringLiteral("Insert NIT"));

    gbRecommend = NewChoiceGroup("gbRecommend", "cbRecommend", &cbRecommend, "btnSubmit", &btnSubmit);
    gbRecommend->setTitle(QStringLiteral("Recommend"));
    cbRecommend->setAccessibleName(gbRecommend->title());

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
    // The mode goes over the device's own record, never over a stale one.
    if (!ReadRecord(GetPeer()))
        return;
    RecordToControls();
    const int chosen = cbRecommend->currentIndex();
    if (chosen >= 0 && chosen < int(std::size(kDmbthPresets))) {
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

#include "Partial/D68/D68Frame.h"

#include "platform/gui/DeviceCall.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/InputValue.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/OperationFailed.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

TfmD68::TfmD68(QWidget* owner)
    : TParamPageOf(owner, kD68Codec, { kD68Type, true, true })
{
    setObjectName(QStringLiteral("fmD68"));
    DevType = kD68Type;

    MakeDtmbLists(*this);
    MakeSfnInputs(*this);
    MakeDtmbEdits(*this);
    MakeSfnDelay(*this);
    MakeDtmbChecks(*this);
    chkInsertNIT = NewCheck("chkInsertNIT");
    chkDpd_Enable = NewCheck("chkDpd_Enable");
    chkDpd_NonLinear = NewCheck("chkDpd_NonLinear");

    // The recommended sets stay usable in either network mode: outside the parameters.
    MakeDtmbRecommend(*this);

    D68Params& p = m_params;
    BindList(cbRunning_State, kD68RunningStates, p.RunningState);
    BindList(cbMod_State, kD68ModStates, p.ModState);
    BindList(cbTime_Inter_Depth, kD68TimeInterDepths, p.TimeInterDepth);
    BindList(cbDMB_TH_GI, kD68FrameHeaders, p.FrameHeader);
    BindList(cbTrans_mode, kD68CarrierModes, p.CarrierMode);
    AddOptions(cbRecommend, kD68Recommends);
    // The set the list shows as made is nobody's choice: no read gives one, the operator does.
    HoldInputValue(cbRecommend);
    BindNumber(edtFreq, p.Freq, kD68FreqScale);
    BindNumber(edtIF_freq, p.IfFreq, kD68FreqScale);
    BindNumber(edtRf, p.RfLevel, kD68LevelScale);
    BindNumber(edtIf_electrical_level, p.IfLevel, kD68LevelScale);
    BindSfnControls(*this, p, kD68TsInputPorts);
    BindCheck(chkModu_On, p.ModuOn);
    BindCheck(chkInsertNIT, p.InsertNit);
    BindCheck(chkSpec_Inv, p.SpecInv);
    BindCheck(chkDpd_Enable, p.DpdEnable);
    BindCheck(chkDpd_NonLinear, p.DpdNonLinear);
    FollowSfnMode(*this, cbRunning_State, p.RunningState, kD68Sfn,
                  { lblMod_State, cbMod_State, lblTime_Inter_Depth, cbTime_Inter_Depth, lblDMB_TH_GI, cbDMB_TH_GI,
                    lblTrans_mode, cbTrans_mode, lblEXT_CLk_SEL, cbEXT_CLk_SEL });

    connect(cbRunning_State, &QComboBox::activated, this, &TfmD68::cbRunning_StateChange);
    connect(btnSubmit, &QPushButton::clicked, this, &TfmD68::btnSubmitClick);
}

void TfmD68::InitFrame()
{
    TParamPageOf::InitFrame();
    SetDtmbCaptions();
    SetSfnCaptions();
    lblIF_freq->setText(QStringLiteral("IF Freq"));
    lblIf_electrical_level->setText(QStringLiteral("IF electrical level"));
    lblRf->setText(QStringLiteral("RF"));
    chkDpd_NonLinear->setText(QStringLiteral("Dpd_NonLinear"));
    chkDpd_Enable->setText(QStringLiteral("Dpd_Enable"));
    chkInsertNIT->setText(QStringLiteral("NIT Insert"));
}

void TfmD68::cbRunning_StateChange() { ApplyNetworkMode(); }

void TfmD68::btnSubmitClick()
{
    // The set the operator chose; the list as made, or showing none, is no set to apply.
    int chosen = 0;
    if (!OperatorChoiceOrShow(cbRecommend, &chosen))
        return;
    const uint8_t code = uint8_t(TStringsRef(cbRecommend).Object(chosen));
    const ExchangeResult applied =
        DeviceCall(this, [peer = DevicePeer(), code] { return D68ApplySet(peer, code); });
    // A set the device did not take is shown once; reading back would only repeat it.
    if (!applied) {
        ShowOperationFailed(this);
        return;
    }
    btnGetClick();
}

#include "Partial/D68/D68Frame.h"

#include "platform/gui/DeviceCall.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfmD68::TfmD68(QWidget* owner)
    : TParamPageOf(owner, kD68Codec, { kD68Type, true, true })
{
    setObjectName(QStringLiteral("fmD68"));
    DevType = kD68Type;

    lblRunning_State = NewLabel("lblRunning_State");
    cbRunning_State = NewList("cbRunning_State", lblRunning_State);
    lblMod_State = NewLabel("lblMod_State");
    cbMod_State = NewList("cbMod_State", lblMod_State);
    lblTime_Inter_Depth = NewLabel("lblTime_Inter_Depth");
    cbTime_Inter_Depth = NewList("cbTime_Inter_Depth", lblTime_Inter_Depth);
    lblDMB_TH_GI = NewLabel("lblDMB_TH_GI");
    cbDMB_TH_GI = NewList("cbDMB_TH_GI", lblDMB_TH_GI);
    lblTrans_mode = NewLabel("lblTrans_mode");
    cbTrans_mode = NewList("cbTrans_mode", lblTrans_mode);
    lblTS_InputPort = NewLabel("lblTS_InputPort");
    cbTS_InputPort = NewList("cbTS_InputPort", lblTS_InputPort);
    lblEXT_CLk_SEL = NewLabel("lblEXT_CLk_SEL");
    cbEXT_CLk_SEL = NewList("cbEXT_CLk_SEL", lblEXT_CLk_SEL);
    lblFreq = NewLabel("lblFreq");
    edtFreq = NewEdit("edtFreq", lblFreq);
    lblIF_freq = NewLabel("lblIF_freq");
    edtIF_freq = NewEdit("edtIF_freq", lblIF_freq);
    lblRf = NewLabel("lblRf");
    lblRfUnit = NewLabel("lblRfUnit", QStringLiteral("db"));
    edtRf = NewEdit("edtRf", lblRf, lblRfUnit);
    lblIf_electrical_level = NewLabel("lblIf_electrical_level");
    lblIfUnit = NewLabel("lblIfUnit", QStringLiteral("db"));
    edtIf_electrical_level = NewEdit("edtIf_electrical_level", lblIf_electrical_level, lblIfUnit);
    lblMaxDelayOffset = NewLabel("lblMaxDelayOffset");
    lblMaxDelayOffsetUnit = NewLabel("lblMaxDelayOffsetUnit", QStringLiteral("ms"));
    edtMaxDelayOffset = NewEdit("edtMaxDelayOffset", lblMaxDelayOffset, lblMaxDelayOffsetUnit);
    lblBDReceiveAddr = NewLabel("lblBDReceiveAddr");
    lblBDReceiveAddrHex = NewLabel("lblBDReceiveAddrHex", QStringLiteral("0x"));
    edtBDReceiveAddr = NewEdit("edtBDReceiveAddr", lblBDReceiveAddr, nullptr, lblBDReceiveAddrHex);
    chkSpec_Inv = NewCheck("chkSpec_Inv");
    chkModu_On = NewCheck("chkModu_On");
    chkInsertNIT = NewCheck("chkInsertNIT");
    chkDpd_Enable = NewCheck("chkDpd_Enable");
    chkDpd_NonLinear = NewCheck("chkDpd_NonLinear");

    // The recommended sets stay usable in either network mode: outside the parameters.
    gbRecommend = NewChoiceGroup("gbRecommend", "cbRecommend", &cbRecommend, "btnSubmit", &btnSubmit);

    D68Params& p = m_params;
    BindList(cbRunning_State, kD68RunningStates, p.RunningState);
    BindList(cbMod_State, kD68ModStates, p.ModState);
    BindList(cbTime_Inter_Depth, kD68TimeInterDepths, p.TimeInterDepth);
    BindList(cbEXT_CLk_SEL, kD68ExtClkSels, p.ExtClkSel);
    BindList(cbDMB_TH_GI, kD68FrameHeaders, p.FrameHeader);
    BindList(cbTrans_mode, kD68CarrierModes, p.CarrierMode);
    BindList(cbTS_InputPort, kD68TsInputPorts, p.TsInputPort);
    AddOptions(cbRecommend, kD68Recommends);
    BindNumber(edtFreq, p.Freq, kD68FreqScale);
    BindNumber(edtIF_freq, p.IfFreq, kD68FreqScale);
    BindNumber(edtRf, p.RfLevel, kD68LevelScale);
    BindNumber(edtIf_electrical_level, p.IfLevel, kD68LevelScale);
    BindNumber(edtMaxDelayOffset, p.MaxDelayOffset, kD68DelayScale);
    BindHex(edtBDReceiveAddr, p.BdReceiveAddr, 4);
    BindCheck(chkModu_On, p.ModuOn);
    BindCheck(chkInsertNIT, p.InsertNit);
    BindCheck(chkSpec_Inv, p.SpecInv);
    BindCheck(chkDpd_Enable, p.DpdEnable);
    BindCheck(chkDpd_NonLinear, p.DpdNonLinear);
    FollowNetworkMode(cbRunning_State, p.RunningState, kD68Sfn,
                      { lblMaxDelayOffset, edtMaxDelayOffset, lblBDReceiveAddr, edtBDReceiveAddr },
                      { lblMod_State, cbMod_State, lblTime_Inter_Depth, cbTime_Inter_Depth, lblDMB_TH_GI, cbDMB_TH_GI,
                        lblTrans_mode, cbTrans_mode, lblEXT_CLk_SEL, cbEXT_CLk_SEL },
                      cbEXT_CLk_SEL);

    connect(cbRunning_State, &QComboBox::activated, this, &TfmD68::cbRunning_StateChange);
    connect(btnSubmit, &QPushButton::clicked, this, &TfmD68::btnSubmitClick);
}

void TfmD68::InitFrame()
{
    TParamPageOf::InitFrame();
    lblRunning_State->setText(QStringLiteral("Running State"));
    lblTime_Inter_Depth->setText(QStringLiteral("Time Inter Depth"));
    lblTrans_mode->setText(QStringLiteral("Trans mode"));
    lblIF_freq->setText(QStringLiteral("IF Freq"));
    lblIf_electrical_level->setText(QStringLiteral("IF electrical level"));
    lblMaxDelayOffset->setText(QStringLiteral("Max Delay offset"));
    lblEXT_CLk_SEL->setText(QStringLiteral("EXT CLK SEL"));
    lblBDReceiveAddr->setText(QStringLiteral("BD Receive Addr"));
    lblTS_InputPort->setText(QStringLiteral("TS Input Port"));
    lblRf->setText(QStringLiteral("RF"));
    lblFreq->setText(QStringLiteral("Freq"));
    lblDMB_TH_GI->setText(QStringLiteral("DMB TH GI"));
    lblMod_State->setText(QStringLiteral("Mod State"));
    chkDpd_NonLinear->setText(QStringLiteral("Dpd_NonLinear"));
    chkDpd_Enable->setText(QStringLiteral("Dpd_Enable"));
    chkInsertNIT->setText(QStringLiteral("NIT Insert"));
    chkModu_On->setText(QStringLiteral("Modu On"));
    chkSpec_Inv->setText(QStringLiteral("Spec Inv"));
    gbRecommend->setTitle(QStringLiteral("Recommend"));
    cbRecommend->setAccessibleName(gbRecommend->title());
}

void TfmD68::cbRunning_StateChange() { ApplyNetworkMode(); }

void TfmD68::btnSubmitClick()
{
    const uint8_t code = uint8_t(SelectedObject(cbRecommend));
    const ExchangeResult applied =
        DeviceCall(this, [peer = DevicePeer(), code] { return D68ApplySet(peer, code); });
    // A set the device did not take is shown once; reading back would only repeat it.
    if (!applied) {
        ShowOperationFailed(this);
        return;
    }
    btnGetClick();
}

#pragma once
// The page of the DTMB modulator (type 0x68): one parameter record, read with Get and
// written with Set at the selected device's port (Set then reads back), and seven
// recommended parameter sets that the device applies itself on one command at the page's
// own port. The network mode (MFN or SFN) decides which controls are in use.
#include "Partial/D68/D68Record.h"
#include "Partial/Terrestrial/ParamPage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfmD68 : public TParamPageOf<D68Params, kD68ParamsSize> {
    Q_OBJECT

public:
    explicit TfmD68(QWidget* owner = nullptr);

    void InitFrame() override;
    // The operator chose a network mode.
    void cbRunning_StateChange();
    // 47 68 0E + the chosen set's code; once the device took it, the record it produced
    // is read.
    void btnSubmitClick();

    QLabel* lblRunning_State;
    QComboBox* cbRunning_State;
    QLabel* lblMod_State;
    QComboBox* cbMod_State;
    QLabel* lblTime_Inter_Depth;
    QComboBox* cbTime_Inter_Depth;
    QLabel* lblDMB_TH_GI;
    QComboBox* cbDMB_TH_GI;
    QLabel* lblTrans_mode;
    QComboBox* cbTrans_mode;
    QLabel* lblTS_InputPort;
    QComboBox* cbTS_InputPort;
    QLabel* lblEXT_CLk_SEL;
    QComboBox* cbEXT_CLk_SEL;
    QLabel* lblFreq;
    QLineEdit* edtFreq;
    QLabel* lblIF_freq;
    QLineEdit* edtIF_freq;
    QLabel* lblRf;
    QLineEdit* edtRf;
    QLabel* lblRfUnit;
    QLabel* lblIf_electrical_level;
    QLineEdit* edtIf_electrical_level;
    QLabel* lblIfUnit;
    QLabel* lblMaxDelayOffset;
    QLineEdit* edtMaxDelayOffset;
    QLabel* lblMaxDelayOffsetUnit;
    QLabel* lblBDReceiveAddr;
    QLineEdit* edtBDReceiveAddr;
    QLabel* lblBDReceiveAddrHex;
    QCheckBox* chkSpec_Inv;
    QCheckBox* chkModu_On;
    QCheckBox* chkInsertNIT;
    QCheckBox* chkDpd_Enable;
    QCheckBox* chkDpd_NonLinear;
    QGroupBox* gbRecommend;
    QComboBox* cbRecommend;
    QPushButton* btnSubmit;

};

// D68Register.cpp: the factory and the registration under type 0x68.
TfmDev* CreateD68Frame(QWidget* owner);
void RegisterD68Frame();

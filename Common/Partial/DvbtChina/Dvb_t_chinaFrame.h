#pragma once
// The page of the DMB-TH modulator (type 0x54), held by the main window under tree type
// 19: one parameter record, read with Get and written with Set at the selected device's
// port, and seven ready-made modes that Submit writes over the record just read.
#include "Partial/DvbtChina/DvbtChinaRecord.h"
#include "Partial/Terrestrial/ParamPage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TfmDvb_t_china : public TParamPageOf<DmbthParams, kDmbthParamsSize> {
    Q_OBJECT

public:
    explicit TfmDvb_t_china(QWidget* owner = nullptr);

    void InitFrame() override;
    // Reads the record, puts the chosen mode's four codes into it and writes it back; a
    // read that failed writes nothing.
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
    QCheckBox* chkSpec_Inv;
    QCheckBox* chkModu_On;
    QLabel* lblInput_Sel;
    QComboBox* cbInput_Sel;
    QCheckBox* chkInsertNIT;
    QGroupBox* gbRecommend;
    QComboBox* cbRecommend;
    QPushButton* btnSubmit;
};

TfmDev* CreateDvb_t_chinaFrame(QWidget* owner);

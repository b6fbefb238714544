#pragma once
// The controls that the two DVB-T modulator pages share (the DVB-T page the main window
// holds and the COFDM page): the same lists, edits and check boxes under the same names
// and captions, bound to the fields of the same names in either record.
#include "Terrestrial/ParamPage.h"

#include <span>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

struct TDvbtControls {
    // Made on the page's parameters panel; `afterRf` and `afterIfLevel` (spin buttons)
    // follow their edits.
    void MakeDvbtControls(TfmParamPage& page, QWidget* afterRf = nullptr, QWidget* afterIfLevel = nullptr);
    // The records name these fields alike; the running state and the transmission mode
    // carry each device's own codes.
    template <typename Record>
    void BindDvbtControls(TfmParamPage& page, Record& p, std::span<const TNameValue> runningStates,
                          std::span<const TNameValue> transModes, TUnitScale levelScale)
    {
        page.BindList(cbRunning_State, runningStates, p.RunningState);
        page.BindList(cbTrans_mode, transModes, p.TransMode);
        page.BindList(cbDVB_T_GI, kDvbtGuardIntervals, p.GuardInterval);
        page.BindList(cbDVB_T_Cons, kDvbtConstellations, p.Constellation);
        page.BindList(cbTrans_BW, kDvbtBandwidths, p.Bandwidth);
        page.BindList(cbHP_Rate, kDvbtCodeRates, p.HpRate);
        page.BindList(cbLP_Rate, kDvbtCodeRates, p.LpRate);
        page.BindList(cbDVB_T_Alpha, kDvbtAlphas, p.Alpha);
        page.BindNumber(edtFreq, p.Freq);
        page.BindNumber(edtIF_freq, p.IfFreq);
        page.BindNumber(edtRf, p.RfLevel, levelScale);
        page.BindNumber(edtIf_electrical_level, p.IfLevel, levelScale);
        page.BindCheck(chkModu_On, p.ModuOn);
        page.BindCheck(chkInsertNIT, p.InsertNit);
        page.BindCheck(chkSpec_Inv, p.SpecInv);
        page.BindCheck(chkDpd_Enable, p.DpdEnable);
        page.BindCheck(chkDpd_NonLinear, p.DpdNonLinear);
    }
    // The captions InitFrame sets (fixed English texts); the others keep their form texts.
    void SetDvbtCaptions();

    QLabel* lblRunning_State;
    QComboBox* cbRunning_State;
    QLabel* lblDVB_T_Cons;
    QComboBox* cbDVB_T_Cons;
    QLabel* lblDVB_T_GI;
    QComboBox* cbDVB_T_GI;
    QLabel* lblDVB_T_Alpha;
    QComboBox* cbDVB_T_Alpha;
    QLabel* lblTrans_BW;
    QComboBox* cbTrans_BW;
    QLabel* lblHP_Rate;
    QComboBox* cbHP_Rate;
    QLabel* lblLP_Rate;
    QComboBox* cbLP_Rate;
    QLabel* lblTrans_mode;
    QComboBox* cbTrans_mode;
    QLabel* lblRf;
    QLineEdit* edtRf;
    QLabel* lblIf_electrical_level;
    QLineEdit* edtIf_electrical_level;
    QLabel* lblFreq;
    QLineEdit* edtFreq;
    QLabel* lblIF_freq;
    QLineEdit* edtIF_freq;
    QCheckBox* chkSpec_Inv;
    QCheckBox* chkModu_On;
    QCheckBox* chkInsertNIT;
    QCheckBox* chkDpd_Enable;
    QCheckBox* chkDpd_NonLinear;
};

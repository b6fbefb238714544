#pragma once
// The controls that the two DTMB modulator pages share (the DTMB page of type 0x68 and the
// DMB-TH page the main window holds): the five lists of the transmission mode, the
// frequency and level edits, two check boxes and the group of recommended modes, under the
// same names. The lists carry each device's own codes and each page binds them itself.
#include "Terrestrial/ParamPage.h" // declares the Qt control classes named below

struct TDtmbControls {
    // Each made on the page's parameters panel where the page places it.
    // Running state, modulation, time interleaving depth, guard interval (frame header),
    // transmission (carrier) mode.
    void MakeDtmbLists(TfmParamPage& page);
    // Frequency and intermediate frequency; the RF and IF levels with their "db" units.
    void MakeDtmbEdits(TfmParamPage& page);
    // Spectral inversion and modulator on.
    void MakeDtmbChecks(TfmParamPage& page);
    // Below the parameters, usable in either network mode.
    void MakeDtmbRecommend(TfmParamPage& page);
    // The captions both pages give alike, the recommended modes' group title and the name
    // a screen reader gives its list.
    void SetDtmbCaptions();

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
    QGroupBox* gbRecommend;
    QComboBox* cbRecommend;
    QPushButton* btnSubmit;
};

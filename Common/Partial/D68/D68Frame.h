#pragma once
// The page of the DTMB modulator (type 0x68): one parameter record, read with Get and
// written with Set at the selected device's port (Set then reads back), and seven
// recommended parameter sets that the device applies itself on one command at the page's
// own port. The network mode (MFN or SFN) decides which controls are in use.
#include "Partial/D68/D68Record.h"
#include "Terrestrial/DtmbControls.h"
#include "Terrestrial/ParamPage.h"
#include "Terrestrial/SfnControls.h"

class QCheckBox;

class TfmD68 : public TParamPageOf<D68Params, kD68ParamsSize>,
               public TDtmbControls,
               public TSfnControls {
    Q_OBJECT

public:
    explicit TfmD68(QWidget* owner = nullptr);

    void InitFrame() override;
    // The operator chose a network mode.
    void cbRunning_StateChange();
    // 47 68 0E + the code of the set the operator chose since the page showed its device
    // (the list's first entry as made is none: "Read the device first."); once the device
    // took it, the record it produced is read.
    void btnSubmitClick();

    // The mode lists, frequency and level edits, spectral inversion, modulator on and the
    // recommended sets: TDtmbControls; the input and clock lists, the delay offset and the
    // BD address: TSfnControls.
    QCheckBox* chkInsertNIT;
    QCheckBox* chkDpd_Enable;
    QCheckBox* chkDpd_NonLinear;
};

// D68Register.cpp: the factory and the registration under type 0x68.
TfmDev* CreateD68Frame(QWidget* owner);
void RegisterD68Frame();

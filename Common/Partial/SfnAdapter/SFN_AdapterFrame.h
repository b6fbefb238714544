#pragma once
// The page of the SFN adapter (type 0x55), held by the main window under tree type 20:
// the delay and addressing of a single-frequency network and its DMB-TH modes, one record
// read with Get and written with Set at the selected device's port.
#include "Partial/SfnAdapter/SfnAdapterRecord.h"
#include "Terrestrial/ParamPage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class TfmSFN_AdapterFrame : public TParamPageOf<SfnParams, kSfnParamsSize> {
    Q_OBJECT

public:
    explicit TfmSFN_AdapterFrame(QWidget* owner = nullptr);

    void InitFrame() override;

    QLabel* lblLongestDelayTime;
    QLineEdit* edtLongestDelayTime;
    QLabel* lblIndependent_DLTE;
    QLineEdit* edtIndependent_DLTE;
    QLabel* lblMingle_depth;
    QComboBox* cbMingle_depth;
    QLabel* lblBrdcastSeekAddr;
    QLineEdit* edtBrdcastSeekAddr;
    QCheckBox* chkInsertNIT;
    QLabel* lblModulation_mode;
    QComboBox* cbModulation_mode;
    QLabel* lblFirst_frame_mode;
    QComboBox* cbFirst_frame_mode;
    QLabel* lblWave_Data;
    QComboBox* cbWave_Data;
};

TfmDev* CreateSFN_AdapterFrame(QWidget* owner);

#pragma once
// The page of the DMB-TH modulator (type 0x54), held by the main window under tree type
// 19: one parameter record, read with Get and written with Set at the selected device's
// port, and seven ready-made modes that Submit writes over the record just read.
#include "Partial/DvbtChina/DvbtChinaRecord.h"
#include "Terrestrial/DtmbControls.h"
#include "Terrestrial/ParamPage.h"

class QCheckBox;
class QComboBox;
class QLabel;

class TfmDvb_t_china : public TParamPageOf<DmbthParams, kDmbthParamsSize>, public TDtmbControls {
    Q_OBJECT

public:
    explicit TfmDvb_t_china(QWidget* owner = nullptr);

    void InitFrame() override;
    // Reads the record, puts the four codes of the mode the operator chose since the page
    // showed its device into it and writes it back; a read that failed writes nothing. The
    // list's first entry as made is no choice: nothing is read or sent, and the operator is
    // asked to choose a mode.
    void btnSubmitClick();

    // The mode lists, frequency and level edits, spectral inversion, modulator on and the
    // ready-made modes: TDtmbControls.
    QLabel* lblInput_Sel;
    QComboBox* cbInput_Sel;
    QCheckBox* chkInsertNIT;
};

TfmDev* CreateDvb_t_chinaFrame(QWidget* owner);

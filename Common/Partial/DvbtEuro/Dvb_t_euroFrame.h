#pragma once
// The page of the DVB-T modulator (type 0x53), held by the main window under tree type 18:
// one parameter record, read with Get and written with Set, both at the selected device's
// port. A hidden sheet keeps a NIT editor whose Send writes the NIT to the modulator.
#include "Partial/DvbtEuro/DvbtEuroRecord.h"
#include "Terrestrial/DvbtControls.h"
#include "Terrestrial/ParamPage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class TfmNIT;

class TfmDvb_t_euro : public TParamPageOf<DvbtParams, kDvbtParamsSize>, public TDvbtControls {
    Q_OBJECT

public:
    explicit TfmDvb_t_euro(QWidget* owner = nullptr);

    void InitFrame() override;
    // The NIT's packets as 47 53 0C segments to the selected device's port; unanswered.
    void fmNIT1btnSendClick();

    QTabWidget* PageControl1;
    QWidget* tabParameters;
    QWidget* tabNit;
    TfmNIT* fmNIT1;

    QLabel* lblInput_Sel;
    QComboBox* cbInput_Sel;
    // The DVB-T lists, edits and check boxes: TDvbtControls.
};

TfmDev* CreateDvb_t_euroFrame(QWidget* owner);

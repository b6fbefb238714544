#pragma once
// The page of the COFDM (DVB-T) modulator (type 0x51): one parameter record, read with Get
// from the page's own port and written with Set to the selected device's port, then read
// back. The network mode (MFN or SFN) decides which controls are in use.
#include "Partial/D51/D51Record.h"
#include "Terrestrial/DvbtControls.h"
#include "Terrestrial/ParamPage.h"
#include "Terrestrial/SfnControls.h"

class QLineEdit;
class QTabWidget;
class TSpinButton;

class TfmD51 : public TParamPageOf<D51Params, kD51ParamsSize>,
               public TDvbtControls,
               public TSfnControls {
    Q_OBJECT

public:
    explicit TfmD51(QWidget* owner = nullptr);

    void InitFrame() override;
    // The operator chose a network mode.
    void cbRunning_StateChange();
    // One dB up or down, held to the range, then written and read back; the level stays
    // when the record may not go to this device.
    void sbtnRfUpClick();
    void sbtnRfDownClick();
    void sbtnIf_electrical_levelUpClick();
    void sbtnIf_electrical_levelDownClick();

    QTabWidget* pgc;
    QWidget* tabParameters;
    // The DVB-T lists, edits and check boxes: TDvbtControls; the input and clock lists,
    // the delay offset and the BD address: TSfnControls.
    TSpinButton* sbtnRf;
    TSpinButton* sbtnIf_electrical_level;

private:
    void StepLevel(QLineEdit* edit, double by, double min, double max);
};

// D51Register.cpp: the factory and the registration under type 0x51.
TfmDev* CreateD51Frame(QWidget* owner);
void RegisterD51Frame();

#pragma once
// The page of the ATSC terrestrial modulator (type 0x63): one nine-byte record, read with
// Get from the page's own port and written with Set to the selected device's port, and
// kept in a 13-byte local file ("ENC5" + record) through the main window's Local Save and
// Local Load.
#include "Partial/D63/Atsc_t_modulatorRecord.h"
#include "Terrestrial/ParamPage.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class TfmAtsc_t_modulatorFrame : public TParamPageOf<AtscParams, kAtscParamsSize> {
    Q_OBJECT

public:
    explicit TfmAtsc_t_modulatorFrame(QWidget* owner = nullptr);

    void InitFrame() override;
    // Local Load: a file of exactly 13 bytes that begins "ENC5" is shown and sent to the
    // device; any other file changes nothing, sends nothing and shows the failure.
    void ImportConfig(const QString& fileName) override;
    // Local Save: the record as the controls show it, "ENC5" in front; nothing is sent.
    void ExportConfig(const QString& fileName) override;

    QLabel* lblTS_Input_Port;
    QComboBox* cbTS_Input_Port;
    QLabel* lblEXT_CLK;
    QComboBox* cbEXT_CLK;
    QLabel* lblRF_Frequency;
    QLineEdit* edtRF_Frequency;
    QLabel* lblRF_FrequencyUnit;
    QLabel* lblRF_ATT;
    QLineEdit* edtRF_ATT;
    QLabel* lblRF_ATTUnit;
    QCheckBox* chkRF_Spec_Inv;
    QCheckBox* chkRF_Modulation;
};

// Atsc_t_modulatorRegister.cpp: the factory and the registration under type 0x63.
TfmDev* CreateAtsc_t_modulatorFrame(QWidget* owner);
void RegisterAtsc_t_modulatorFrame();

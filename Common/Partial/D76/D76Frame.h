#pragma once
// The page of the DVB-S/DVB-S2 modulator (type 0x76): one parameter record, read with Get
// from the page's own port and written whole with Set to the selected device's port.
// The page polls nothing; the operator reads the device with Get.
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "Partial/D76/D76Record.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TExtrScrollBar;
class TSpinButton;

class TfmD76 : public TfmDev {
    Q_OBJECT

public:
    explicit TfmD76(QWidget* owner = nullptr);

    // Captions, lists filled with their first item chosen, the six sliders, exit checks.
    void InitFrame() override;
    // After the main window's factory reset: the device's record as it now stands.
    void FactorySetting() override;

    // Get: on success the received record replaces the page's and is shown; otherwise
    // "Operation failed" and nothing changes. The window keeps running while it waits.
    void btnGetClick();
    // Set: the controls into the record, then the whole record to the device. The record
    // carries the hidden fine tuning and reserved bytes, so nothing is sent unless it was
    // read from this very device ("Read the device first."). A text that is not a number is
    // shown and nothing is sent; a device that does not take the record (no answer, no
    // echo) gives "Operation failed".
    void btnSetClick();
    // The operator chose a mode: the code-rate list for DVB-S, the MODCOD list for DVB-S2.
    void cbModulateStateChange();
    void edtSymbolRateExit();
    void edtRFExit();
    void edtRF_ATTExit();
    // The attenuation ends (0 dB, 31.5 dB), written to the device and read back at once;
    // a write that failed, or that the record may not carry, is not read back (and the
    // edit keeps its value when the record may not go to this device).
    void sbtnRF_ATTDownClick();
    void sbtnRF_ATTUpClick();

    void RecordToControls();
    // False after a conversion error was shown; the fields read before it have changed.
    bool ControlsToRecord();
    void ApplyModulateState(int modeCode);

    QLabel* lblModulateState;
    QComboBox* cbModulateState;
    QLabel* lblRefenceClock;
    QComboBox* cbRefenceClock;
    QLabel* lblInputSelect;
    QComboBox* cbInputSelect;
    QLabel* lblRollOff;
    QComboBox* cbRollOff;
    QLabel* lblConvRate;
    QComboBox* cbConvRate;
    QLabel* lblModuCodeSel;
    QComboBox* cbModuCodeSel;
    QLabel* lblModulateOn;
    QComboBox* cbModulateOn;
    QCheckBox* chkPilotInsert;
    QCheckBox* chkSpecInvert;
    QLabel* lblSymbolRate;
    QLineEdit* edtSymbolRate;
    QLabel* lblMbaud;
    QLabel* lblRF;
    QLineEdit* edtRF;
    QLabel* lblRF_ATT;
    QLineEdit* edtRF_ATT;
    // Its "UpButton" and "DownButton" send the attenuation's ends.
    TSpinButton* sbtnRF_ATT;

    // The device's fine tuning: never shown, its values travel with every Set.
    QGroupBox* gbInner;
    QLabel* lblI_SelAB;
    QComboBox* cbI_SelAB;
    QLabel* lblQ_SelAB;
    QComboBox* cbQ_SelAB;
    QLabel* lblI_FineAdj;
    QWidget* pnlI_FineAdj;
    QLabel* lblQ_FineAdj;
    QWidget* pnlQ_FineAdj;
    QLabel* lblI_CoarseAdj;
    QWidget* pnlI_CoarseAdj;
    QLabel* lblQ_CoarseAdj;
    QWidget* pnlQ_CoarseAdj;
    QLabel* lblI_DACOffset;
    QWidget* pnlI_DACOffset;
    QLabel* lblQ_DACOffset;
    QWidget* pnlQ_DACOffset;

    QPushButton* btnGet;
    QPushButton* btnSet;

    // Made by InitFrame, one in each panel of the same suffix.
    TExtrScrollBar* scbI_FineAdj = nullptr;
    TExtrScrollBar* scbQ_FineAdj = nullptr;
    TExtrScrollBar* scbI_CoarseAdj = nullptr;
    TExtrScrollBar* scbQ_CoarseAdj = nullptr;
    TExtrScrollBar* scbI_DACOffset = nullptr;
    TExtrScrollBar* scbQ_DACOffset = nullptr;

private:
    // Set without the read-back; false when the record was not read from this device or a
    // text did not convert (nothing was sent, the operator was told), or the device did not
    // take the record (the failure was shown).
    bool SendRecord();
    // The attenuation end written, then read back.
    void SendAttenuation(double dB);

    // Zero until the first successful Get; the bytes no control owns keep what it brought,
    // and the record knows the device it came from. Held for the page: forgotten with its
    // look when it shows another device.
    DeviceRecord<D76Params> m_params { this };
};

// D76Register.cpp: the factory and the registration under type 0x76.
TfmDev* CreateD76Frame(QWidget* owner);
void RegisterD76Frame();

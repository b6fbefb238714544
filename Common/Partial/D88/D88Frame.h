#pragma once
// The page of the 4-in-1 QAM modulator (type 0x88). "Parameters": the parameter record,
// read with Get from the page's own port and written whole with Set to the selected
// device's port, a plan of the five channel slots, and a status panel (overflow lamps,
// effective rates) that the poll refreshes from a second read of the record. "PID Filter":
// one filter frame per output channel at the device's filter port, with the PSI parse and
// the PSI/SI editor. "Nit": the cable NIT editor, sent to one chosen channel.
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "Partial/D88/D88Record.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TRadioGroup;
class TYesNoShape;
class TfmQamNIT;
class TfrPidFilter;

class TfmD88 : public TfmDev {
    Q_OBJECT

public:
    explicit TfmD88(QWidget* owner = nullptr);

    void InitFrame() override;
    // After the main window's factory reset: the device's record as it now stands.
    void FactorySetting() override;
    // The status panel from a fresh read of the record, read in the background and shown
    // when it comes; the page's record and its other controls stay as they are. A failed
    // read changes nothing and says nothing.
    void MonitorTick() override;

    // Get: the received record replaces the page's and is shown; otherwise "Operation
    // failed" and nothing changes.
    void btnGetClick();
    // Set: the controls into the record, then the whole record to the selected device. The
    // record carries the device's status part and reserved bytes, so nothing is sent unless
    // it was read from this very device ("Read the device first."); a text that is no
    // number is shown and nothing is sent; a device that does not take it gives "Operation
    // failed".
    void btnSetClick();
    void rgFreqSetClick();
    void chk_output_switch_4Click();
    void edtfrequencyExit();

    void RecordToControls();
    bool ControlsToRecord();
    void UpdatePlanPictures();
    void UpdatePlanFrequencies();

    // PID filter of channel 1..4: read at the filter port into the frame's list, written
    // from it. The write takes only a list that a read of that channel of this device
    // filled.
    void ReadPidFilter(int channel);
    void WritePidFilter(int channel);
    void PsiParserClick(int channel);
    void PsiEditClick(int channel);
    void fmQamNIT1btnSendClick();

    QTabWidget* PageControl1;
    QWidget* tabParameters;
    QWidget* tabPidFilter;
    QWidget* tabNIt;

    QWidget* Panel2;
    QLabel* lblCons;
    QComboBox* cbCons;
    QLabel* lblsymbol_rate;
    QLineEdit* edtsymbol_rate;
    QLabel* lblMbps;
    QLabel* lblbandwith;
    QComboBox* cbbandwith;
    QLabel* lblfrequency;
    QLineEdit* edtfrequency;
    QLabel* lblMHz;
    QLabel* lblOut_attenuation;
    QComboBox* cbOut_attenuation;

    QWidget* PnlInStatus;
    std::array<QLabel*, kD88Channels> lblChTitle {};  // lblCh1Title .. lblCh4Title
    std::array<QCheckBox*, kD88Channels> chk_output_switch {};
    QLabel* lblOverflow;
    QLabel* lblValid_stream_rate;
    QLabel* lblOut_gain;
    std::array<QComboBox*, kD88Channels> cbout_gain {};
    // Made by InitFrame.
    std::array<QLabel*, kD88Channels> lblChRate {};
    std::array<TYesNoShape*, kD88Channels> shpChOverflow {};

    QGroupBox* gbTable;
    std::array<QCheckBox*, kD88Channels> cbPortPAT {};
    std::array<QCheckBox*, kD88Channels> cbPortPMT {};
    std::array<QCheckBox*, kD88Channels> cbPortSDT {};
    std::array<QCheckBox*, kD88Channels> cbPortNIT {};

    TRadioGroup* rgFreqSet;
    QLabel* Image6;
    std::array<QLabel*, kD88PlanSlots> Image {};  // Image1 .. Image5
    std::array<QLabel*, kD88PlanSlots> lblPos {};
    std::array<QLabel*, kD88PlanSlots> lblFreq {};
    QLabel* Image7;  // a switched-on channel
    QLabel* Image8;  // a switched-off channel, the empty slot

    QPushButton* btnGet;
    QPushButton* btnSet;

    QTabWidget* pgcCh;
    std::array<QWidget*, kD88Channels> tabCh {};
    std::array<QPushButton*, kD88Channels> btnPsiParser {};
    std::array<QPushButton*, kD88Channels> btnPsiEdit {};
    // Made by InitFrame, tagged with their channel.
    std::array<TfrPidFilter*, kD88Channels> PidFilter {};

    TfmQamNIT* fmQamNIT1;
    QLabel* lblTo;
    QComboBox* cbNitSendTo;

private:
    bool SendRecord();
    static void ShowFilter(TfrPidFilter* frame, const D88PidBitmap& bitmap);

    // Zero until the first successful Get; the bytes no control owns keep what it brought,
    // and the record knows the device it came from.
    DeviceRecord<D88Params> m_params { this };
    // False while RecordToControls fills the controls, so the plan is drawn once.
    bool m_planEnabled = false;
    // Each channel's filter as its last read brought it into the list: a list no read of
    // this device filled is never written to it.
    static_assert(kD88Channels == 4, "one filter record per channel below");
    std::array<DeviceRecord<D88PidBitmap>, kD88Channels> m_filters { DeviceRecord<D88PidBitmap>(this),
                                                                      DeviceRecord<D88PidBitmap>(this),
                                                                      DeviceRecord<D88PidBitmap>(this),
                                                                      DeviceRecord<D88PidBitmap>(this) };
};

// D88Register.cpp: the factory and the registration under type 0x88.
TfmDev* CreateD88Frame(QWidget* owner);
void RegisterD88Frame();

#pragma once
// The page of the QPSK-to-TS multiplexer (type 0x52), which the main window holds itself
// for tree type 16: a QAM modulator fed by a DVB-S/S2 tuner (or, sub-type 0x66, a QAM
// demodulator) and three ASI inputs through a program multiplexer.
//
// Tabs: the program multiplex (shared with the other QAM remultiplexers, RemuxPrograms),
// the input and QAM parameters (one 32-byte record), the NIT and the system values (shared
// too, RemuxSystem), the PID filter, the PID pass list, the live monitor and the program
// order. Local Save and Local Load move the device's configuration through the page
// framework's device data transfer.
// The page reads nothing on activation: the operator reads the device (Get, or a tab that
// reads when shown).
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "Remux/QpskToTransMuxRecord.h"
#include "Remux/RemuxPrograms.h"
#include "Remux/RemuxSystem.h"

#include <cstdint>
#include <memory>
#include <span>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class TfmMonitor1Out;
class TfmProgram_order;
class TfmRemuxNit;
class TfmTransparentTransmit;
class TfrPidFilter;
class TRadioGroup;
class TYesNoShape;

class TfmQpskToTransMux : public TfmDev {
    Q_OBJECT

public:
    explicit TfmQpskToTransMux(QWidget* owner = nullptr);
    ~TfmQpskToTransMux() override;

    void InitFrame() override;
    // The page then shows no device (ShowNoDevice).
    void SetAddress(const char* ip, int port) override;
    // The page shows no device (ShowNoDevice) on activation and deactivation.
    void SetActive(bool active) override;
    void SetImages(const TImageList* images) override;
    // Once a second while active and online: the output monitor (when shown) and the lamps.
    void MonitorTick() override;

    RemuxModel& Model() { return m_programs->Model(); }
    TRemuxPrograms& Programs() { return *m_programs; }

    // --- parameters tab ---
    // Reads the record and the device's sub-type; the variant's group is shown.
    virtual void btnGetInputClick();
    // The controls over the record last read from this device (read first when there is
    // none: a read that fails sends nothing), then the whole record to the device. Nothing
    // is sent, nor asked of the device, after a field left empty (named), a text that is no
    // number or, for the tuner, a satellite/LNB difference outside 950 to 2150 MHz.
    virtual void btnSetInputClick();
    void tabParametersShow();
    void tabMonitorShow();
    void edtTunerFreq1Exit() {}
    void edtTunerFreq2Exit() {}
    // The exit checks hold a typed number to the device's range; an edit left empty is left
    // to Set, which names it.
    void edtTunerSymbolRateExit();
    void edtFreqExit();
    void edtSymbol_rateExit();
    void edtRfExit();
    void btnPsiEditClick();
    // Key filter of the decimal edits (FilterFloatKey on the edit's text).
    void FloatDataKeyPress(QObject* sender, char& key);

    // --- multiplexing tab ---
    void btnRefreshInputClick() { m_programs->RefreshInput(); }
    void btnRefreshOutClick() { m_programs->RefreshOutput(); }
    void btnSelectPrgClick() { m_programs->SelectProgram(); }
    void btnUnSelectClick() { m_programs->UnSelect(); }
    void btnModifPrgClick() { m_programs->ModifyProgram(); }
    void tvInputProgramClick() { m_programs->InputTreeClick(); }
    void tvOut1ProgramClick() { m_programs->OutputTreeClick(); }
    void btnModifCAClick() { m_programs->ModifyCa(); }
    void edtTransMux_TimeoutChange();

    // --- PID pass and program order ---
    virtual void tabTransparentTransmitShow();
    void fmTransparentTransmit1btnGetTransparentTransmitTableClick() { m_programs->ReadPidPass(); }
    void fmTransparentTransmit1btnSetTransparentTransmitTableClick() { m_programs->WritePidPass(); }
    void fmProgram_order1btnGetClick() { m_programs->OrderGet(); }
    void fmProgram_order1btnParseClick() { m_programs->OrderGet(); }
    void fmProgram_order1btnSetClick() { m_programs->OrderSet(); }

    // --- NIT and system tabs ---
    void fmNIT1btnSendClick();
    void tabSystemShow();
    void btnGetStreamIdClick();
    void btnSetStreamIdClick();
    void btnPidMappingGetClick();
    void btnPidMappingSetClick();
    void btnOrgNetworkIdGetClick();
    void btnOrgNetworkIdSetClick();
    void btnGetSDTClick();
    void btnSetSDTClick();

    void RecordToControls(bool inQam);
    // False after a field left empty was named, or a conversion error or the frequency
    // message was shown.
    bool ControlsToRecord(bool inQam);
    void ShowVariant(bool inQam);

    QTabWidget* pgc;
    QWidget* tabMux;
    QWidget* tabParameters;
    QWidget* tabNitParameters;
    QWidget* tabSystem;
    QWidget* tabPidFilter;
    QWidget* tabTransparentTransmit;
    QWidget* tabMonitor;
    QWidget* TabProgram_order;

    // tabMux
    QTreeWidget* tvInputProgram;
    QTreeWidget* tvOut1Program;
    QTreeWidget* lvInCa;
    QTreeWidget* lvOutCa;
    QPushButton* btnRefreshInput;
    QPushButton* btnRefreshOut;
    QPushButton* btnSelectPrg;
    QPushButton* btnUnSelect;
    QPushButton* btnModifPrg;
    QPushButton* btnModifCA;
    QLabel* lblInputRefreshTimeOut;
    QLineEdit* edtTransMux_Timeout;

    // tabParameters
    QGroupBox* gbInTuner;
    QLabel* lblTunerFreq1;
    QLineEdit* edtTunerFreq1;
    QLabel* lblTunerFreq2;
    QLineEdit* edtTunerFreq2;
    QLabel* lblTunerSymbolRate;
    QLineEdit* edtTunerSymbolRate;
    TRadioGroup* rbTunerVolLnb;
    TRadioGroup* rgTuner22KHz;
    QGroupBox* gbInQam;
    QLabel* lblInQamMode;
    QComboBox* cbInQamMode;
    QLabel* lblInQamFreq;
    QLineEdit* edtInQamFreq;
    QLabel* lblInQamSymbol_rate;
    QLineEdit* edtInQamSymbol_rate;
    QLabel* lblpassthroughCtrl;
    QComboBox* cbpassthroughCtrl;
    QLabel* lblFreq;
    QLineEdit* edtFreq;
    QLabel* lblSymbol_rate;
    QLineEdit* edtSymbol_rate;
    QLabel* lblRf;
    QLineEdit* edtRf;
    QLabel* lblQamMode;
    QComboBox* cbQamMode;
    QLabel* lblCenterFreqMode;
    QComboBox* cbCenterFreqMode;
    TRadioGroup* rgEncodeMode;
    TRadioGroup* rgFreqReverse;
    TRadioGroup* rgNitInsert;
    QCheckBox* cbPatIns;
    QCheckBox* cbPmtIns;
    QCheckBox* cbSdtIns;
    QPushButton* btnGetOrgSdt;
    QPushButton* btnPsiEdit;
    QPushButton* btnGetInput;
    QPushButton* btnSetInput;
    TYesNoShape* spAsi1;
    TYesNoShape* spAsi2;
    TYesNoShape* spQpsk;
    TYesNoShape* spAsi3;
    QLabel* lblASI1;
    QLabel* lblASI2;
    QLabel* lblQPSK3;
    QLabel* lblASI3;

    // tabNitParameters
    TfmRemuxNit* fmNIT1;
    QCheckBox* cbPutDescriptorUnderTheFirstTSloop;

    // tabSystem
    QGroupBox* gbPidMapping;
    QRadioButton* rbPidMap;
    QRadioButton* rbPidNotMap;
    QPushButton* btnPidMappingGet;
    QPushButton* btnPidMappingSet;
    QLabel* lblTS_ID;
    QLineEdit* edtStreamId;
    QPushButton* btnGetStreamId;
    QPushButton* btnSetStreamId;
    QLabel* lblTeleOrgNetworkId;
    QLineEdit* edtOrgNetworkId;
    QPushButton* btnOrgNetworkIdGet;
    QPushButton* btnOrgNetworkIdSet;
    QGroupBox* gbSDT;
    QRadioButton* rbSDT_Send;
    QRadioButton* rbSDT_Not_Send;
    QPushButton* btnGetSDT;
    QPushButton* btnSetSDT;

    TfrPidFilter* frPidFilter1;
    TfmTransparentTransmit* fmTransparentTransmit1;
    TfmMonitor1Out* fmMonitor;
    TfmProgram_order* fmProgram_order1;

    static constexpr int kMonitorAxisMax = 70;

protected:
    // The pages of the other remultiplexers are this page with their kind, channel labels
    // and NIT version counter, and their own record (btnGetInputClick, btnSetInputClick,
    // TickRecord).
    TfmQpskToTransMux(QWidget* owner, const RemuxKind& kind, RemuxProgramsLabels labels, int& nitVersion);
    // The record the tick read (the kind's size); the lamps from its lock flags.
    virtual void TickRecord(std::span<const uint8_t> record);
    // Bit 0 to 3: spAsi1, spAsi2, spQpsk, spAsi3 green, otherwise red.
    void ShowLamps(uint8_t lockFlags);

    // The QAM output fields of a record; NitInsert may be null (a record without it).
    struct OutputFields {
        uint32_t* Freq;
        uint32_t* SymbolRate;
        uint8_t* FreqReverse;
        uint8_t* RfAtt;
        uint8_t* QamMode;
        uint8_t* EncodeMode;
        uint8_t* CenterFreqMode;
        uint8_t* NitInsert;
    };
    void OutputToControls(const OutputFields& fields);
    // The base activation, then ShowNoDevice: what every activation and deactivation does
    // before any read.
    void ResetShown(bool active);
    // Nothing of any device shown or kept: the page's look as made with everything it held
    // for a device forgotten (ShowNotRead), then the trees with their channel nodes only,
    // the entries empty, the lists and radio groups without a choice, the lamps as made,
    // the system values not read, the monitor cleared. A page with entries of its own adds
    // them.
    // `walkBack` false: the base has just given the page its look as made (GiveAddress), and
    // only what follows it is done.
    virtual void ShowNoDevice(bool walkBack);
    // The system tab's three values, until one gets no reply at all; the failure shown once
    // when asked (a page that reads them on activation does not ask: the device may simply
    // be away). The first failure, or Sent.
    ExchangeResult ReadSystem(bool reportFailure);
    // False, fields untouched, after a conversion error was shown.
    bool ControlsToOutput(const OutputFields& fields);
    // Satellite and LNB frequency of one tuner in MHz; false after a conversion error or
    // the 950 to 2150 MHz difference message was shown.
    bool ReadTunerOrShow(QLineEdit* satellite, QLineEdit* lnb, uint32_t* satelliteMHz, uint32_t* lnbMHz);

    const RemuxKind& m_kind;

private:
    static OutputFields OutputOf(QpskToTransMuxParams& params);
    // The controls of the variant's input and of the output into params; false after the
    // operator was told why (params may then be partly written).
    bool ControlsInto(bool inQam, QpskToTransMuxParams& params);
    // The device's sub-type (true for the "In Qam" variant), after the record when asked.
    // False when the device did not answer (the failure shown when asked); nothing changed
    // then.
    bool ReadVariant(bool* inQam, bool withRecord, bool reportFailure = true);

    std::unique_ptr<TRemuxPrograms> m_programs;
    std::unique_ptr<TRemuxSystem> m_system;
    // The record of the last Get, and the device it came from; bytes no control owns go
    // back as it brought them, and only to that device.
    DeviceRecord<QpskToTransMuxParams> m_params { this };
};

// QpskToTransMuxRegister.cpp: the main window's factory for tree type 16.
TfmDev* CreateQpskToTransMuxFrame(QWidget* owner);

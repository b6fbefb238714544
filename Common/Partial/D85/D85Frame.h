#pragma once
// The page of the two-tuner QAM remultiplexer (type 0x85): the QPSK-to-TS multiplexer's
// page with the type byte 0x85, two DVB-S/S2 tuners in place of its input variants, a
// 48-byte parameter record, its own channel labels and its own NIT version counter.
// Everything else (program multiplex, PID pass, program order, NIT, system tab, monitor,
// Local Save and Load through the device data transfer) is the 0x52 page's.
#include "DEVFRAME/RecordExchange.h"
#include "Partial/D85/D85Record.h"
#include "Remux/QpskToTransMuxFrame.h"

class TfmD85 : public TfmQpskToTransMux {
    Q_OBJECT

public:
    explicit TfmD85(QWidget* owner = nullptr);

    void InitFrame() override;
    void SetActive(bool active) override;

    // Reads the 48-byte record into the controls.
    void btnGetInputClick() override;
    // Tuner 1, then tuner 2, must have satellite and LNB 950 to 2150 MHz apart (the first
    // that fails stops the Set); the controls over the record last read from this device
    // (read first when there is none: a read that fails sends nothing), then the whole
    // record to the device.
    void btnSetInputClick() override;
    // The exit checks hold a typed symbol rate to the tuner's range; an edit left empty is
    // left to Set, which names it.
    void edtTuner0SymbolRateExit();
    void edtTuner1SymbolRateExit();

    const D85Params& Params() const { return m_params; }

    QGroupBox* gbTuner0;
    QLabel* lblTuner0Freq1;
    QLineEdit* edtTuner0Freq1;
    QLabel* lblTuner0Freq2;
    QLineEdit* edtTuner0Freq2;
    QLabel* lblTuner0SymbolRate;
    QLineEdit* edtTuner0SymbolRate;
    TRadioGroup* rbTuner0VolLnb;
    TRadioGroup* rgTuner022KHz;
    QGroupBox* gbTuner1;
    QLabel* lblTuner1Freq1;
    QLineEdit* edtTuner1Freq1;
    QLabel* lblTuner1Freq2;
    QLineEdit* edtTuner1Freq2;
    QLabel* lblTuner1SymbolRate;
    QLineEdit* edtTuner1SymbolRate;
    TRadioGroup* rbTuner1VolLnb;
    TRadioGroup* rgTuner122KHz;

protected:
    void TickRecord(std::span<const uint8_t> record) override;
    // The tuners' entries and lists too.
    void ShowNoDevice(bool walkBack) override;

private:
    struct TunerControls {
        QLineEdit* Satellite;
        QLineEdit* Lnb;
        QLineEdit* SymbolRate;
        TRadioGroup* Polarisation;
        TRadioGroup* Tone22k;
    };
    TunerControls Tuner(int i) const;
    void TunerSymbolRateExit(QLineEdit* edit);
    // Get of the record; false after the failure was shown.
    bool ReadRecord(bool reportFailure = true);
    void RecordToControls();
    // The controls over record; false, record untouched, after a message was shown.
    bool ControlsToRecord(D85Params& record);
    OutputFields Output(D85Params& params);

    // The record of the last Get, and the device it came from; bytes no control owns go
    // back as it brought them, and only to that device.
    DeviceRecord<D85Params> m_params { this };
};

// The counter of this page's own NIT variant (0 at start, first section version 1).
int& D85NitVersion();
// The 0x85 page's NIT variant with its own counter.
int BuildD85Nit(TfmRemuxNit* editor, uint8_t* out);

// D85Register.cpp
TfmDev* CreateD85Frame(QWidget* owner);
void RegisterD85Frame();

#pragma once
// The page of the DS3 QAM modulator (tree type code 23, requests with type byte 0x58): the
// QPSK-to-TS multiplexer's page reduced to two program channels ("DS3 IN", "ASI IN 1"), a
// 16-byte parameter record kept in the page with the DS3 protocol, the TS id, PID mapping
// and original network id on the parameters tab (no SDT, no system tab), the NIT as the
// editor builds it, a PID pass dialog of its own naming the inputs "ASI" and "DS3", and
// Local Save and Load as its own "MODX" configuration file.
//
// Its timer polls while the device is listed online under the tree's type code 23.
#include "DEVFRAME/RecordExchange.h"
#include "Partial/Ds3QamModulator/Ds3QamRecord.h"
#include "Remux/QpskToTransMuxFrame.h"
#include "TransparentTransmit/TransparentTransmitDialogs.h"

#include <QDialog>

class QTreeWidgetItem;

// The PID pass row editor of this page.
class TfrmDs3QamMulPidPass : public QDialog {
    Q_OBJECT

public:
    explicit TfrmDs3QamMulPidPass(QWidget* parent = nullptr);

    QLabel* lblInput_chunnel;
    QComboBox* cbInputCh;
    QLabel* lblOld_pid;
    QLineEdit* edtOldPid;
    QLabel* lblOldPidRange;
    QLabel* lblNew_pid;
    QLineEdit* edtNewPid;
    QLabel* lblNewPidRange;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};

// The entry in the dialog; on OK the chosen input and both PIDs. A row of the list shows its
// input and PIDs; a new one shows no input and no PID, and OK takes it only once the
// operator chose one and typed both. False on cancel, and after an input not chosen, a PID
// left empty, one that is no hexadecimal number or one beyond 0x1FFF was shown (entry
// unchanged). No read of the device fills the dialog: an input not chosen or a PID left
// empty is asked of the operator by the field's name.
bool EditDs3PidPassEntry(TfrmDs3QamMulPidPass* dialog, TransparentTransmitEntry& entry, TransparentRow row);
// "ASI" for input channel 1, otherwise "DS3"; "0x" and four hexadecimal digits of each PID.
void ShowDs3PidPassRow(TfmTransparentTransmit* frame, QTreeWidgetItem* row);

class TfmDs3QamModulator : public TfmQpskToTransMux {
    Q_OBJECT

public:
    explicit TfmDs3QamModulator(QWidget* owner = nullptr);

    void InitFrame() override;
    // Trees and parameters emptied; nothing is read (the operator reads with Refresh).
    void SetActive(bool active) override;
    // MODX: the record (read first when the page holds none of this device), both output
    // lists and both PID pass tables; nothing is written unless every read came.
    void ExportConfig(const QString& fileName) override;
    // MODX checked whole first; then the record, the inputs read, the selection from the
    // file's selected bytes, the apply of both channels, every program of the file, the
    // output read, both PID pass tables written and read back.
    void ImportConfig(const QString& fileName) override;

    // The record, then the TS id, PID mapping and original network id.
    void btnGetInputClick() override;
    void btnSetInputClick() override { btnSetClick(); }
    // The controls over the record last read from this device (read first when there is
    // none: a read that fails sends nothing), then the whole record to the device.
    void btnSetClick();
    // The PID pass list is read by its button only.
    void tabTransparentTransmitShow() override {}

    void ParamsToControls();
    // False, record untouched, after a conversion error was shown.
    bool ControlsToParams(Ds3QamParams& params);
    const Ds3QamParams& Params() const { return m_params; }

    QLabel* lblds3Protocol;
    QComboBox* cbds3Protocol;
    QPushButton* btnSet;
    QLabel* lblQamSymbol_rate;

public slots:
    void Timer1Timer() override;

protected:
    void TickRecord(std::span<const uint8_t> record) override;
    // The protocol list too.
    void ShowNoDevice(bool walkBack) override;

private:
    ExchangeResult ReadParams(bool reportFailure = true);
    bool EditPidPass(TransparentTransmitEntry& entry);
    static OutputFields Output(Ds3QamParams& params);

    // The record of the last read or file load, and where it came from; bytes no control
    // owns go back as it brought them, and only to the device that gave them.
    DeviceRecord<Ds3QamParams> m_params { this };
    TfrmDs3QamMulPidPass* m_pidPassDialog = nullptr;
};

TfmDev* CreateDs3QamModulatorFrame(QWidget* owner);

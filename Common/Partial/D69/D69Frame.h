#pragma once
// The page of the IP gateway multiplexer (type 0x69, type code 105, "IP GateWay Mux"): 12
// IP inputs and one ASI input, programs chosen per input for 12 outputs, output
// parameters (bit rate, TS ID, SDT and NIT insertion, PID re-mapping), the PID pass-through
// table of every input, the NIT, and a live chart of the channels' rates.
//
// Every exchange runs on a worker in the page's name (DeviceCall) to the page's own
// device. The operator reads the device with the Get buttons.
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "Partial/D69/D69Record.h"
#include "Gateway/GatewayIpTab.h"

#include <array>
#include <memory>

// The PID mapping choice as the device last told it.
struct D69PidMappingShown {
    bool Remap = false;
};

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TD69Mul;
class TGatewayRateChart;
class TfmNIT;
class TfmTransparentTransmit;
class TfrmTransparentTransmitTpl;
struct TransparentTransmitEntry;

class TfmD69 : public TfmDev {
    Q_OBJECT

public:
    explicit TfmD69(QWidget* owner = nullptr);
    ~TfmD69() override;

    // --- TfmDev ----------------------------------------------------------------------
    void InitFrame() override;
    void FactorySetting() override {}
    // The rates, only while the monitor tab is shown; a failed read adds no points.
    void MonitorTick() override;
    void SetImages(const TImageList* images) override;
    void AddressChanged(int reason) override;

    // --- handlers --------------------------------------------------------------------
    void btnRefreshInputClick();
    void btnRefreshOutClick();
    void btnSelectPrgClick();
    void btnUnSelectClick();
    void btnModifPrgClick();
    void edtTransMux_TimeoutExit();
    void btnPidMappingGetClick();
    void btnPidMappingSetClick();
    // Every Get of the remote parameters reads all four groups; every Set writes them.
    void ReadRemoteParams();
    void WriteRemoteParams();
    void fmTransparentTransmit1btnAddClick();
    void fmTransparentTransmit1btnGetTransparentTransmitTableClick();
    void fmTransparentTransmit1btnSetTransparentTransmitTableClick();
    void fmNIT1btnSendClick();

    // The transparent list's entry editor and row renderer on this page.
    bool EditEntry(TransparentTransmitEntry& entry);
    static void ShowEntry(QTreeWidgetItem* row);

    // --- controls --------------------------------------------------------------------
    QTabWidget* pgcIpDecoder = nullptr;
    QWidget* tabMul = nullptr;
    QTreeWidget* tvInputProgram = nullptr;
    QTreeWidget* tvOut1Program = nullptr;
    QPushButton* btnRefreshInput = nullptr;
    QPushButton* btnRefreshOut = nullptr;
    QPushButton* btnSelectPrg = nullptr;
    QPushButton* btnUnSelect = nullptr;
    QPushButton* btnModifPrg = nullptr;
    QLabel* lblInputRefreshTimeOut = nullptr;
    QLineEdit* edtTransMux_Timeout = nullptr;
    TGatewayIpTab* tabIpSetting = nullptr;
    QWidget* tbsRemoteParameters = nullptr;
    QGroupBox* gbPidMapping = nullptr;
    QRadioButton* rbPidMap = nullptr;
    QRadioButton* rbPidNotMap = nullptr;
    QPushButton* btnPidMappingGet = nullptr;
    QPushButton* btnPidMappingSet = nullptr;
    QGroupBox* gbBitRate = nullptr;
    QLabel* lblOutputStreamA = nullptr;
    QLineEdit* edtOutput_stream = nullptr;
    QLabel* lblMbpsA = nullptr;
    QPushButton* btnGetOutputStream = nullptr;
    QPushButton* btnSetOutputStream = nullptr;
    QGroupBox* gbTS_IDA = nullptr;
    QLabel* lblTS_IDA = nullptr;
    QLineEdit* edtStreamId = nullptr;
    QPushButton* btnGetStreamId = nullptr;
    QPushButton* btnSetStreamId = nullptr;
    QGroupBox* gbSDT_InsertA = nullptr;
    QRadioButton* rbSDT_Insert = nullptr;
    QRadioButton* rbSDT_InsertDisable = nullptr;
    QPushButton* btnSdtInsertGet = nullptr;
    QPushButton* btnSdtInsertSet = nullptr;
    QGroupBox* rgChaNitInsert = nullptr;
    QRadioButton* rbCh_NitInsertEn = nullptr;
    QRadioButton* rbCh_NitInsertDi = nullptr;
    QPushButton* btnNitInsertGet = nullptr;
    QPushButton* btnNitInsertSet = nullptr;
    QWidget* tabTransparentTransmit = nullptr;
    TfmTransparentTransmit* fmTransparentTransmit1 = nullptr;
    QWidget* tabMonitor = nullptr;
    TGatewayRateChart* Chart1 = nullptr;
    QWidget* tabNitParameters = nullptr;
    TfmNIT* fmNIT1 = nullptr;

    // --- state (read by the tests) ---------------------------------------------------
    TD69Mul* Model() const { return m_model.get(); }
    const PidPassTable& PidPass(int channel) const;

private:
    void BuildTrees();

    // Each of the four Set buttons of the remote parameters writes all four of them, and
    // a page that read another device (or none) shows values that are not this device's:
    // they go only to the device they were read from, like the PID mapping choice.
    // They are held for the page: the framework forgets them whenever the page shows
    // another device, or the same one anew.
    DeviceRecord<D69RemoteParams> m_remote { this };
    DeviceRecord<D69PidMappingShown> m_pidMapping { this };
    // The rows of the transparent list carry the output mask, which the list does not
    // show: they are written only over a whole read of this device's tables.
    DeviceRecord<std::array<PidPassTable, kD69PidPassChannels>> pid_pass_table { this };
    std::unique_ptr<TD69Mul> m_model;
    TfrmTransparentTransmitTpl* m_entryDialog = nullptr;
};

// D69Register.cpp
TfmDev* CreateD69Frame(QWidget* owner);
void RegisterD69Frame();

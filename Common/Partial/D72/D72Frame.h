#pragma once
// The page of the IP gateway transmitter (type 0x72, type code 114, "IP GateWay Tx"): the
// destination, UDP port and enable of its twelve IP outputs, its own service address, and
// a live chart of the outputs' rates.
//
// Every exchange runs on a worker in the page's name (DeviceCall) to the page's own
// device. The operator reads the device with Get; a reply too short for its fields leaves
// those records as they were.
#include "DEVFRAME/DevFrame.h"
#include "Partial/D72/D72Record.h"
#include "Partial/IpGateway/IpGatewayRecord.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TGatewayRateChart;
class TIPEdit;

class TfmD72 : public TfmDev {
    Q_OBJECT

public:
    explicit TfmD72(QWidget* owner = nullptr);

    // --- TfmDev ----------------------------------------------------------------------
    void InitFrame() override;
    void FactorySetting() override { btnGetClick(); }
    // The rates, only while the monitor tab is shown; a failed read adds no points.
    void MonitorTick() override;

    // --- handlers --------------------------------------------------------------------
    // Service address, the twelve outputs, the enables; the controls then show what the
    // records hold. One failure message when any read failed.
    void btnGetClick();
    // The controls into the records, then the service address, the twelve outputs and the
    // enables. A port text that is no number sends nothing.
    void btnSetClick();
    // Every enable box: the rows follow their boxes.
    void cbIpEnable9Click() { UpdateRowStates(); }
    void UpdateRowStates();
    void RecordsToControls();
    bool ControlsToRecords();

    // --- controls --------------------------------------------------------------------
    QTabWidget* pgc = nullptr;
    QWidget* tabIpSetting = nullptr;
    std::array<QLabel*, kD72Outputs> lblIp {};
    std::array<QWidget*, kD72Outputs> pnlIp {};
    std::array<TIPEdit*, kD72Outputs> IpEdit {};
    std::array<QLabel*, kD72Outputs> lblPort {};
    std::array<QLineEdit*, kD72Outputs> edtPort {};
    std::array<QCheckBox*, kD72Outputs> cbIpEnable {};
    QGroupBox* gbUnicastSetting = nullptr;
    QLabel* lblUnicastIp = nullptr;
    QWidget* pnlUnicastIp = nullptr;
    TIPEdit* UnicastIpEdit = nullptr;
    QLabel* lblUnicastMask = nullptr;
    QWidget* pnlUnicastMark = nullptr;
    TIPEdit* UnicastMaskEdit = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* btnGet = nullptr;
    QPushButton* btnSet = nullptr;
    QWidget* tabMonitor = nullptr;
    TGatewayRateChart* Chart1 = nullptr;

    // --- state (read by the tests) ---------------------------------------------------
    const D72Outputs& Outputs() const { return m_outputs; }
    const GatewayServiceAddress& Service() const { return m_service; }

private:
    D72Outputs m_outputs {};
    GatewayServiceAddress m_service {};
    bool m_initialised = false;
};

// D72Register.cpp
TfmDev* CreateD72Frame(QWidget* owner);
void RegisterD72Frame();

#pragma once
// The page of the IP gateway transmitter (type 0x72, type code 114, "IP GateWay Tx"): the
// destination, UDP port and enable of its twelve IP outputs, its own service address, and
// a live chart of the outputs' rates.
//
// Every exchange runs on a worker in the page's name (DeviceCall) to the page's own
// device. Selecting a device that the status thread lists online reads it at once, without
// a word when it does not answer; the operator reads it again with Get. A reply too short
// for its fields leaves those records as they were.
//
// What the page shows came from one device: Set writes it only to the device its last
// whole read came from, so a page left showing another device (one that did not answer on
// selection) writes nothing there.
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "Partial/D72/D72Record.h"
#include "Gateway/IpGatewayRecord.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TGatewayRateChart;
class TIPEdit;

// Everything Get reads and Set writes.
struct D72Settings {
    GatewayServiceAddress Service {};
    D72Outputs Outputs {};
};

class TfmD72 : public TfmDev {
    Q_OBJECT

public:
    explicit TfmD72(QWidget* owner = nullptr);

    // --- TfmDev ----------------------------------------------------------------------
    void InitFrame() override;
    // On activation with the device online: the quiet read (no message when it fails).
    void SetActive(bool active) override;
    void FactorySetting() override { btnGetClick(); }
    // The rates, only while the monitor tab is shown; a failed read adds no points.
    void MonitorTick() override;

    // --- handlers --------------------------------------------------------------------
    // Service address, the twelve outputs, the enables; the controls then show what the
    // records hold. One failure message when any read failed; the reads stop at the first
    // the device does not answer at all.
    void btnGetClick();
    // The controls into the records, then the service address, the twelve outputs and the
    // enables, each only after the one before it was answered. Nothing is sent unless the
    // page holds a whole read of this device, or when a port text is no number or an
    // address is left empty or incomplete.
    void btnSetClick();
    // Every enable box: the rows follow their boxes.
    void cbIpEnable9Click() { UpdateRowStates(); }
    void UpdateRowStates();
    void RecordsToControls();
    bool ControlsToRecords();

    // Which parts of the settings a read brought: the service address, each output's
    // destination, the enables.
    struct Parts {
        bool Service = false;
        std::array<bool, kD72Outputs> Outputs {};
        bool Enables = false;
        static Parts All();
    };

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
    const D72Outputs& Outputs() const { return m_settings.Outputs; }
    const GatewayServiceAddress& Service() const { return m_settings.Service; }

private:
    // reportFailure: the operator's Get says when a read failed; the read on activation
    // does not.
    void ReadSettings(bool reportFailure);
    // Only the parts given: a part no read brought keeps what its controls show.
    void RecordsToControls(const Parts& parts);

    DeviceRecord<D72Settings> m_settings { this };
    bool m_initialised = false;
};

// D72Register.cpp
TfmDev* CreateD72Frame(QWidget* owner);
void RegisterD72Frame();

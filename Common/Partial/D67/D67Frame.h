#pragma once
// The page of the IP gateway receiver (type 0x67, type code 103, "IP GateWay Rx"): its
// twelve IP inputs, each with its IGMP version, the service address, the programs of each
// input, and a live chart of the channels' rates. No outputs, no program selection.
//
// Every exchange runs on a worker in the page's name (DeviceCall) to the page's own
// device. The operator reads the device with Get.
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "Partial/D67/D67Record.h"
#include "Gateway/GatewayIpTab.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class TD67Mul;
class TGatewayRateChart;

class TfmD67 : public TfmDev {
    Q_OBJECT

public:
    explicit TfmD67(QWidget* owner = nullptr);
    ~TfmD67() override;

    // --- TfmDev ----------------------------------------------------------------------
    // The input tree rebuilt.
    void SetActive(bool active) override;
    void InitFrame() override;
    void FactorySetting() override { btnGetClick(); }
    // The rates, only while the monitor tab is shown; a failed read adds no points.
    void MonitorTick() override;
    void SetImages(const TImageList* images) override;
    void AddressChanged(int reason) override;

    // --- handlers --------------------------------------------------------------------
    // The 60-byte block, then the IP inputs; one failure message when either failed.
    void btnGetClick();
    void btnSetClick() {}
    void btnRefreshInputClick();
    void edtTransMux_TimeoutExit();

    // --- controls --------------------------------------------------------------------
    QTabWidget* pgcIpDecoder = nullptr;
    QWidget* tabMul = nullptr;
    QTreeWidget* tvInputProgram = nullptr;
    QPushButton* btnRefreshInput = nullptr;
    QLabel* lblInputRefreshTimeOut = nullptr;
    QLineEdit* edtTransMux_Timeout = nullptr;
    TGatewayIpTab* tabIpSetting = nullptr;
    QWidget* tabMonitor = nullptr;
    TGatewayRateChart* Chart1 = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* btnGet = nullptr;
    QPushButton* btnSet = nullptr;

    // --- state (read by the tests) ---------------------------------------------------
    TD67Mul* Model() const { return m_model.get(); }
    const D67Block& Block() const { return *m_block; }

private:
    void BuildTree();

    // The block the last whole read of the device shown gave (no control shows it).
    DeviceHeld<D67Block> m_block { this };
    std::unique_ptr<TD67Mul> m_model;
};

// D67Register.cpp
TfmDev* CreateD67Frame(QWidget* owner);
void RegisterD67Frame();

#pragma once
// The page of the TS-over-IP gateway (type code 14), which carries a transport stream
// between an ASI port and IP in either direction or both: its stream parameters, its
// encryption switch and access password (Get and Set on the operator's click), and the two
// live rates as numbers and on a chart (the framework's timer, while the page is active).
// Every command goes to the page's address and the selected device's port, on a worker.
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "Partial/TsOverIp/TsOverIpRecord.h"

#include <QByteArray>

class QChartView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPushButton;
class QTabWidget;
class QWidget;
class TIPEdit;
class TRadioGroup;

// What one whole Get of the gateway gave.
struct TsOverIpSettings {
    TsOverIpParams Params;
    bool Encrypt = false;
    QByteArray Password;   // the gateway's bytes
};

class TfmTsOverIp : public TfmDev {
    Q_OBJECT

public:
    explicit TfmTsOverIp(QWidget* owner = nullptr);

    void SetAddress(const char* ip, int port) override;
    void InitFrame() override;
    bool ProbeDevice(const char* ip, int port) override;
    void MonitorTick() override;

    QTabWidget* PageControl1 = nullptr;
    QWidget* tabParams = nullptr;
    QWidget* pnlIp = nullptr;
    TIPEdit* IpEdit = nullptr;
    QLabel* lblIp = nullptr;
    QLabel* lblPort = nullptr;
    QLineEdit* edtPort = nullptr;
    TRadioGroup* rgDirection = nullptr;
    TRadioGroup* rgProtocol = nullptr;
    QCheckBox* chkEncrypt = nullptr;
    QLabel* lblPassword = nullptr;
    QLineEdit* edtPassword = nullptr;   // masked: it carries the gateway's password
    QPushButton* btnGet = nullptr;
    QPushButton* btnSet = nullptr;
    QWidget* tabMonitor = nullptr;
    QLineEdit* edtIP2ASI = nullptr;
    QLineEdit* edtASI2IP = nullptr;
    QChartView* Chart1 = nullptr;
    QLineSeries* Series1 = nullptr;
    QLineSeries* Series2 = nullptr;

    void btnGetClick();
    // Needs a Get of the gateway shown: the password edit is masked, so the operator cannot
    // see whose password it stands for. An unchanged password goes back as its bytes were
    // read; a changed one as typed. An address left empty or half-typed is refused with
    // the edit's own error. Only a Set the gateway took is kept as its settings.
    void btnSetClick();

    const TsOverIpParams& Params() const { return m_read.Params; }

private:
    SelectedPeer Device() const { return SelectedPeer(m_ip); }

    std::string m_ip;
    // The last whole Get, and the gateway it came from (or the Set it took since); the
    // framework forgets it whenever the page shows another gateway, or this one anew.
    DeviceRecord<TsOverIpSettings> m_read { this };
};

TfmDev* CreateTsOverIpFrame(QWidget* owner);

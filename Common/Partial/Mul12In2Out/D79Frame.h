#pragma once
// The page of the twelve-input IP multiplexer of type 0x79: the page of type 0x60 with the
// original network id of each output, EIT multiplexing per input channel, the PMT descriptor
// flag, decimal input channels in the PID pass list, and undo and redo of the device's whole
// configuration through snapshots (UndoList) taken after every change made here.
#include "Partial/Mul12In2Out/Mul12In2OutFrame.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

constexpr int kD79TypeCode = 121;

class TfmD79 : public TfmMul12In2Out {
    Q_OBJECT

public:
    explicit TfmD79(QWidget* owner = nullptr);

    void InitFrame() override;
    void FactorySetting() override;
    bool CanUndo() override;
    bool CanRedo() override;
    void Undo() override;
    void Redo() override;

    QGroupBox* gbChAOrg_network_id = nullptr;
    QGroupBox* gbChBOrg_network_id = nullptr;
    QLineEdit* edtChAOrg_network_id = nullptr;
    QLineEdit* edtChBOrg_network_id = nullptr;
    QPushButton* btnChAOrg_network_idGet = nullptr;
    QPushButton* ChAOrg_network_idSet = nullptr;
    QPushButton* btnChBOrg_network_idGet = nullptr;
    QPushButton* btnChBOrg_network_idSet = nullptr;
    QGroupBox* rgMultiplexing = nullptr;
    std::array<QCheckBox*, kMul12Channels> chkCh {};   // chkCh1 .. chkCh12
    QPushButton* btnMulGet = nullptr;
    QPushButton* btnMulSet = nullptr;
    QCheckBox* chkCA_PMT = nullptr;
    QPushButton* btnCA_PMT_GET = nullptr;
    QPushButton* btnCA_PMT_SET = nullptr;

    void btnNetworkIdGetClick(int output);
    void btnNetworkIdSetClick(int output);
    void btnMulGetClick();
    void btnMulSetClick();
    void btnCA_PMT_GETClick();
    void btnCA_PMT_SETClick();
    void btnRefreshInputClick() override;
    // Both output trees, the IP outputs, the output values, the PMT flag, the EIT boxes and
    // the PID pass list read again; a device that falls silent is asked nothing more, and a
    // failure is said once.
    void RefreshAll();
    // A snapshot of the device's configuration into the undo list, when the device is listed
    // online; the window's Undo and Redo buttons are told. False when the device gave none
    // (said unless quiet).
    bool PushUndoSnapshot(bool quiet = false);

protected:
    void ActivatedOnline() override;
    void ConfigurationChanged() override { PushUndoSnapshot(); }
    ExchangeResult ReadIpOutputs() override;
    void ReadParameters(TReadRun& run) override;

private:
    ExchangeResult ReadNetworkId(int output);
    ExchangeResult ReadEit();
    ExchangeResult ReadPmtFlag();
    void RefreshAll(TReadRun& run);
    void Step(bool back);
};

TfmDev* CreateD79Frame(QWidget* owner);
void RegisterD79Frame();

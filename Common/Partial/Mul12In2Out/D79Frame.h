#pragma once
// The page of the twelve-input IP multiplexer of type 0x79: the page of type 0x60 with the
// original network id of each output, EIT multiplexing per input channel, the PMT descriptor
// flag, decimal input channels in the PID pass list, and undo and redo of the device's whole
// configuration through snapshots taken after every change made here. The snapshots are
// the history of the device shown, in this showing of it: a page that shows another device,
// or this one met again, has none to undo or redo until it takes its own.
#include "Partial/Mul12In2Out/Mul12In2OutFrame.h"

#include <array>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TUndoRedo;

constexpr int kD79TypeCode = 121;

class TfmD79 : public TfmMul12In2Out {
    Q_OBJECT

public:
    explicit TfmD79(QWidget* owner = nullptr);

    void InitFrame() override;
    void FactorySetting() override;
    // True when the history of the device shown holds a step back (forward) and the
    // device the window has selected is that device: the window asks as it selects
    // another device, before it gives the page that device's address.
    bool CanUndo() override;
    bool CanRedo() override;
    // A step the history of the device shown does not hold (or an offline device) sends
    // nothing and tells the operator why.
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
    // What a snapshot follows: the activation, a change the device took, or a Set that
    // awaits no reply and went out.
    enum class SnapshotAfter { Activation, TakenChange, UnansweredSet };
    // A snapshot of the device's configuration into the history of the device shown, when
    // it is listed online; the window's Undo and Redo buttons are told. False when the
    // device gave none. The snapshot of activation is taken without a word. After a change
    // the device took, a snapshot that did not come is said as a change written whose step
    // back is missing, never as a write that failed. After a Set nobody answered, the
    // setting is said to be sent, no more: a device that sends no snapshot either may not
    // have taken it.
    bool PushUndoSnapshot(SnapshotAfter after = SnapshotAfter::TakenChange);

protected:
    void ActivatedOnline() override;
    void ConfigurationChanged() override { PushUndoSnapshot(SnapshotAfter::TakenChange); }
    void UnansweredSetSent() override { PushUndoSnapshot(SnapshotAfter::UnansweredSet); }
    ExchangeResult ReadIpOutputs() override;
    void ReadParameters(TReadRun& run) override;

private:
    ExchangeResult ReadNetworkId(int output);
    ExchangeResult ReadEit();
    ExchangeResult ReadPmtFlag();
    void RefreshAll(TReadRun& run);
    void Step(bool back);

    // The snapshots taken of the device shown, held for it: when the page forgets its
    // device they go (their files with them) and the window's buttons are told.
    class THistory final : public HeldForDevice {
    public:
        explicit THistory(TfmD79* page);
        ~THistory() override;
        const TUndoRedo* List() const { return m_list.get(); }
        // The list, made on first use.
        TUndoRedo& Made();

    protected:
        void ForgetDevice() override;

    private:
        TfmD79* m_page;
        std::unique_ptr<TUndoRedo> m_list;
    };
    THistory m_history { this };
};

TfmDev* CreateD79Frame(QWidget* owner);
void RegisterD79Frame();

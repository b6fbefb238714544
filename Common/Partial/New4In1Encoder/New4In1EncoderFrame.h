#pragma once
// The page of the 4-in-1 encoder (type 0x57): four encoding channels and the common output
// parameters read with Get from the page's own port and written whole with Set to the
// selected device's port; the multiplex tab chooses the programs of the output; the
// monitor tab polls the output's program count and rate once a second while it is shown.
// The main window makes this page itself (CreateNew4In1EncoderFrame), not the registry.
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "MulHelper/MulEncoderPart.h"
#include "Partial/New4In1Encoder/New4In1Record.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TfmMonitor1Out;
class TfmNew4In1ChParam;
class TIPEdit;
struct ShownDevice;

class TfmNew4In1Encoder : public TfmDev, public TMulEncoderPart {
    Q_OBJECT

public:
    explicit TfmNew4In1Encoder(QWidget* owner = nullptr);

    // Monitor, channel frames, IP edit, captions, exit check of the port, multiplex tab.
    void InitFrame() override;
    // After the main window's factory reset: the device's block as it now stands.
    void FactorySetting() override;
    // Local Load: the file uploaded, then Get and Refresh Output; nothing is read after an
    // upload that failed, and the output is not asked after a Get that failed (either
    // failure is shown once).
    void ImportConfig(const QString& fileName) override;
    void SetImages(const TImageList* images) override;
    // The page's own poll: every tick while the page is active, only while the monitor tab
    // is shown, in the background; a tick is skipped while an exchange of the page or its
    // previous poll is out.
    void Timer1Timer() override;

    // Get: on success the block replaces the page's and is shown; otherwise "Operation
    // failed" and nothing changes.
    void btnGetClick();
    // Set: the controls into a copy of the block, then the whole block to the selected
    // device's port. The block carries the device's reserved bytes and name bytes, so
    // nothing is sent unless it was read from this very device ("Read the device first.").
    // A field left empty is named, a text that does not convert is shown, and nothing is
    // sent; a device that does not take the block gives "Operation failed". The page holds
    // the block as written only once the device took it.
    void btnSetClick();
    void btnPsiEditorClick();
    // Showing the monitor tab starts its chart afresh.
    void tabMonitorShow();

    // The block on the controls, each a value of `from`, the device it was read from.
    void RecordToControls(const ShownDevice& from);
    // What a Set writes: the controls applied onto a copy of the block held. False after a
    // number field left empty was named, a conversion error (a half-typed address included)
    // or a refused name was shown, or after "Read the device first." for an input shown as
    // made that neither a read of this device nor the operator gave. The block held is never
    // changed here.
    bool ControlsToRecord(New4In1Params* params);

    const New4In1Params& Params() const { return m_params; }

    QTabWidget* pgc;
    QWidget* tabEncoder;
    QWidget* tabMul;
    QWidget* tabMonitor;

    QWidget* Panel1;
    QPushButton* btnSet;
    QPushButton* btnGet;
    QTabWidget* pgcEncoder;
    QWidget* tabCommon;
    QLabel* lblIp;
    QFrame* pnlIp;
    QLabel* lblPort;
    QLineEdit* edtPort;
    QLabel* lblSystemCountRate;
    QLineEdit* edtSystemCountRate;
    QLabel* lblorg_network_id;
    QLineEdit* edtorg_network_id;
    QLabel* lbltrans_stream_id;
    QLineEdit* edttrans_stream_id;
    QCheckBox* chkOut_Enable;
    QCheckBox* chkSDT_insert;
    QGroupBox* GroupBox3;
    QPushButton* btnPsiEditor;
    std::array<QWidget*, kNew4In1Channels> tabCH {};
    TfmNew4In1ChParam* fmNew4In1ChParam1;
    TfmNew4In1ChParam* fmNew4In1ChParam2;
    TfmNew4In1ChParam* fmNew4In1ChParam3;
    TfmNew4In1ChParam* fmNew4In1ChParam4;

    TfmMonitor1Out* fmMonitor;

    // Made by InitFrame in pnlIp.
    TIPEdit* IPEdit = nullptr;

protected:
    Peer MulPeer() const override { return DevicePeer(); }

private:
    std::array<TfmNew4In1ChParam*, kNew4In1Channels> Channels() const;
    // Get; false when the block did not come (the failure shown).
    bool GetBlock();

    // Zero until the first successful Get; the bytes no control owns keep what it brought,
    // and the block knows the device it came from.
    DeviceRecord<New4In1Params> m_params { this };
};

// New4In1EncoderRegister.cpp: the factory the main window creates the page with (type 87).
TfmDev* CreateNew4In1EncoderFrame(QWidget* owner);

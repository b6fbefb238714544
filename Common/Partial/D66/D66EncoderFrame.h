#pragma once
// The page of the H.264 4-in-1 encoders: the standard-definition encoder (0x66) and its
// high-definition twin (0x87), one class set up by the twin's row of kD66Twins. Get reads
// the time-to-live and the parameter block from the selected device's port, Set writes
// them there; the multiplex tab chooses the output programs; the monitor tab shows the
// output's program count and rate, polled at the page's own port.
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "MulHelper/MulEncoderPart.h"
#include "Partial/D66/D66EncoderChFrame.h"
#include "Partial/D66/D66Record.h"
#include "H264Encoder/H264EncoderPage.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TExtrScrollBar;
class TfmMonitor1Out;
class TIPEdit;

// Where the two pages differ.
struct D66Twin {
    uint8_t Type;
    const char* RegisteredName;
    const char* ObjectName;
    UiTextId IpCaption;
    // The multiplex tab's caption: from the interface texts, or fixed when null.
    bool MuxCaptionTranslated;
    const char* MuxCaption;
    int OutputBitRateMax;  // kbit/s
};

inline constexpr D66Twin kD66Twins[] = {
    { kD66Type, "H.264 Encoder 4In1", "fmD66Encoder", UT_IpAddress, true, nullptr, kD66OutputBitRateMax },
    { kD87Type, "HE-87", "fmD87", UT_OutputIpAddress, false, "Mux", kD87OutputBitRateMax },
};
// The twin of a type (the 0x66 row for any type but 0x87).
const D66Twin& D66TwinOf(uint8_t type);

class TfmD66Encoder : public TfmDev, public TMulEncoderPart, public TH264EncoderControls<TfmD66EncoderCh> {
    Q_OBJECT

public:
    TfmD66Encoder(QWidget* owner, const D66Twin& twin);

    // Monitor, captions, channel pages, IP edit, output slider, multiplex tab.
    void InitFrame() override;
    // After the main window's factory reset: the device's values as they now stand.
    void FactorySetting() override;
    void SetImages(const TImageList* images) override;
    // The output's count and rate while the monitor tab is shown, read in the background;
    // a silent or short reply shows an empty output.
    void MonitorTick() override;

    // Get: the time-to-live, then the block. A block that does not come gives "Operation
    // failed" and changes nothing; a device silent to the time-to-live is not asked for
    // the block. A time-to-live answered wrongly shows blank and is not written back by
    // Set, unless the operator sets one.
    void btnGetClick();
    // Set: the controls applied onto a copy of the block, then the time-to-live (when
    // known) and the copy to the selected device's port; the block goes only when the
    // time-to-live was taken, and the page holds it as written only once the device took it. Nothing is sent without a read of this device's block, nor after a
    // refused text (an empty identifier or address included); a write the device does not
    // take gives "Operation failed" once. A time-to-live left out for want of its read is
    // said once the block went ("Read the device first.").
    void btnSetClick();
    void btnPsiEditorClick();
    void tabMonitorShow();

    void RecordToControls();
    // What a Set writes: the controls applied onto a copy of the block held. False after a
    // refused text was shown. The block held is never changed here.
    bool ControlsToRecord(D66Params* params);

    const D66Params& Params() const { return m_params; }
    const D66Twin& Twin() const { return m_twin; }

    QLabel* lblIp;
    QFrame* pnlIp;
    QLabel* lblPort;
    QLineEdit* edtPort;
    QLabel* lblorg_network_id;
    QLineEdit* edtorg_network_id;
    QLabel* lblTrans_stream_id;
    QLineEdit* edtTrans_stream_id;
    QLabel* lblOutput_stream;
    QWidget* pnlOutput_stream;
    QCheckBox* chkIp_out_enable;
    QCheckBox* chkSDT_insert;
    QLabel* Label1;
    QSpinBox* CsedtTTL;
    QPushButton* btnPsiEditor;
    QWidget* tabMul;
    TfmMonitor1Out* fmMonitor;

    // Made by InitFrame.
    TIPEdit* IPEdit = nullptr;
    TExtrScrollBar* scbOutput_stream = nullptr;

protected:
    Peer MulPeer() const override { return DevicePeer(); }

private:
    H264OutputEdits OutputEdits() const;

    const D66Twin& m_twin;
    // Zero until the first successful Get; bytes no control owns keep what it brought,
    // and go only to the device they came from.
    DeviceRecord<D66Params> m_params { this };
    // Set writes the time-to-live only when the last read of it succeeded or the
    // operator set it since (of the device shown).
    DeviceHeld<bool> m_ttlKnown { this, false };
};

// D66EncoderRegister.cpp
TfmDev* CreateD66EncoderFrame(QWidget* owner);
TfmDev* CreateD87Frame(QWidget* owner);
void RegisterD66EncoderFrame();
void RegisterD87Frame();

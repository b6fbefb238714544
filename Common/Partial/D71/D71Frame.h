#pragma once
// The page of the SPTS 4-in-1 encoders (0x71, and its twin 0x73), one class set up by the
// twin's row of kD71Twins. Get and Set move the parameter block at the selected device's
// port; the side values (0x71: a gain per channel at the selected port; 0x73: ASI output,
// null-packet filter and one gain at the page's port) travel in commands of their own; the
// monitor tab charts the four channels' rates and the total.
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "H264Encoder/H264EncoderPage.h"
#include "Partial/D71/D71ChFrame.h"
#include "Partial/D71/D71Record.h"

#include <array>

class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineSeries;
class QPushButton;
class QTabWidget;
class QValueAxis;

// Where the two pages differ.
struct D71Twin {
    uint8_t Type;
    const char* RegisteredName;
    const char* ObjectName;
    // 0x73: the General tab with the ASI output, the filter and the device's gain, whose
    // exchanges go to the page's own port.
    bool SideValuesOnGeneralTab;
    UiTextId FifthSeries;  // the total output (0x71) or the ASI output (0x73)
};

inline constexpr D71Twin kD71Twins[] = {
    { kD71Type, "H.264 Encoder 4In1 (SPTS)", "fmD71", false, UT_Total },
    { kD73Type, "New 4in1 Encoder(SPTS)", "fmD73", true, UT_Asi },
};
const D71Twin& D71TwinOf(uint8_t type);

// A value the device keeps beside the block: written back only when its last read
// succeeded or the operator changed what was shown.
struct D71SideValue {
    int32_t Value = 0;
    bool Known = false;
    bool WorthWriting(int32_t shown) const { return Known || shown != Value; }
};

class TfmD71 : public TfmDev, public TH264EncoderControls<TfmD71Ch> {
    Q_OBJECT

public:
    TfmD71(QWidget* owner, const D71Twin& twin);

    void InitFrame() override;
    void FactorySetting() override;
    void SetImages(const TImageList* images) override;
    // The five rates while the monitor tab is shown, read in the background; a silent or
    // short reply gives zeros.
    void MonitorTick() override;

    // Get: the block (0x71: after the channels' gains; 0x73: then its side values). A block
    // that does not come gives "Operation failed" and changes nothing; a side value that
    // does not come keeps what was shown and is not written back. The reads stop at the
    // first the device does not answer at all; that shows "Operation failed" once.
    void btnGetClick();
    // Set: the controls applied onto a copy of the block; 0x73 sends its side values, then
    // the block, 0x71 the block, then the gains. The page holds the block and each gain as
    // written only once the device took it. Nothing is sent without a read of this
    // device's block, nor after a refused text; each write goes out only when the one
    // before it was answered, and a write the device does not take gives "Operation
    // failed" once. A side value or gain left out for want of its read is said once the
    // writes went ("Read the device first.").
    void btnSetClick();
    // Showing the monitor tab starts the chart afresh: 25 points below the axis. So does
    // the next reading after the chart was emptied with the device it showed.
    void tabMonitorShow();

    void RecordToControls();
    // What a Set writes: the controls applied onto a copy of the block held. False after a
    // refused text was shown. The block held changes only when the device took the write.
    bool ControlsToRecord(D71Params* params);

    const D71Params& Params() const { return m_params; }
    const D71Twin& Twin() const { return m_twin; }
    // The ASI code chosen on the hidden General tab of 0x71 (kept, never sent).
    int AsiCode() const { return m_asi->Value; }

    QLabel* lblAsiNumber;
    QComboBox* cbAsiNumber;
    QCheckBox* chkFilterNullPkt;
    QLabel* lblAudio_gain;
    QWidget* pnlAudio_gain;
    QLabel* lblCh1;
    QLabel* lblCh2;
    QLabel* lblCh3;
    QLabel* lblCh4;
    QLabel* lblTotal;
    QChartView* Chart1;
    std::array<QLineSeries*, kD71MonitorValues> Series {};
    QValueAxis* AxisLeft = nullptr;

    // Made by InitFrame on 0x73.
    TExtrScrollBar* scbAudio_gain = nullptr;

private:
    std::array<QLabel*, kD71MonitorValues> RateLabels() const;
    // One point of each series, and the labels.
    void ShowRates(const D71Rates& rates);

    const D71Twin& m_twin;
    // Its spare bytes and the codes of the lists the operator cannot change go back as
    // this device gave them.
    DeviceRecord<D71Params> m_params { this };
    // 0x71: the channels' gains as last shown; 0x73: the device's side values. All of the
    // device shown.
    DeviceHeld<std::array<D71SideValue, kH264Channels>> m_gains { this };
    DeviceHeld<D71SideValue> m_asi { this, { 1, false } };
    DeviceHeld<D71SideValue> m_filter { this };
    DeviceHeld<D71SideValue> m_gain { this };
};

// D71Register.cpp
TfmDev* CreateD71Frame(QWidget* owner);
TfmDev* CreateD73Frame(QWidget* owner);
void RegisterD71Frame();
void RegisterD73Frame();

#pragma once
// One encoding channel of the H.264 4-in-1 encoders: the channel page of the standard-
// definition encoder (0x66) and of its high-definition twin (0x87), one class set up by
// the twin's row of kD66ChTwins. It shows one D66ChRecord and never talks to the device.
#include "H264Encoder/H264ChFrame.h"
#include "Partial/D66/D66Record.h"

#include <array>

class QCheckBox;

// Where the two channel pages differ.
struct D66ChTwin {
    uint8_t Type;
    H264ChTables Tables;
    // Disabled, hidden at creation (names of the page's controls). Hidden sliders still
    // carry their fields.
    std::array<const char*, 10> DisabledAtStart;
    std::array<const char*, 10> HiddenAtStart;
    // 0x66: the input mode decides which resolutions and audio controls may be used;
    // 0x87: its field mode is only shown, and choosing the input changes nothing.
    bool InputDecides;
};

inline const D66ChTwin kD66ChTwins[] = {
    { kD66Type,
      { kD66VideoInputModes, kD66VideoFieldModes, kD66Resolutions, kD66AudioSamplingFreqs, kD66AudioBitRates,
        kD66AudioInputPorts, "scbVideo_stream", UT_VideoBitrate, UT_VideoPidHex, UT_AudioPidHex, UT_PmtPidHex,
        UT_PcrPidHex },
      { "cbAudioBitRate", "cbAudioInputPort", "cbAudioLayer", "cbAudioESMode", "lblAudioBitRate",
        "lblAudioInputPort", "lblAudioLayer", "lblAudioESMode" },
      {},
      true },
    { kD87Type,
      { kD87VideoInputModes, kD87VideoFieldModes, kD87Resolutions, kD87AudioSamplingFreqs, kD66AudioBitRates,
        kD66AudioInputPorts, "scbVideo_stream", UT_VideoBitrate, UT_VideoPidHex, UT_AudioPidHex, UT_PmtPidHex,
        UT_PcrPidHex },
      { "rgVideoFieldMode", "rgVideoInputMode", "lblAudioInputPort", "cbAudioInputPort", "lblAudioESMode",
        "lblAudioLayer", "cbAudioLayer", "cbAudioESMode" },
      { "lblVideoBrightness", "lblVideoContrast", "lblVideoSaturation", "lblVideoHue", "pnlVideoBrightness",
        "pnlVideoContrast", "pnlVideoSaturation", "pnlVideoHue", "lblAudioInputPort", "cbAudioInputPort" },
      false },
};
// The twin of a type (the 0x66 row for any type but 0x87).
const D66ChTwin& D66ChTwinOf(uint8_t type);

class TfmD66EncoderCh : public TfmH264Ch {
    Q_OBJECT

public:
    TfmD66EncoderCh(QWidget* owner, const D66ChTwin& twin);

    // Once: captions, lists and groups with their first entry, the sliders.
    void InitPage();
    // Enables what the chosen input and resolution allow; the field mode group is filled
    // again with its first entry chosen.
    void UpdateInputDependencies();
    void rgVideoInputModeClick();
    void rgResolutionClick();

    // The input first (its dependencies follow), then every field, the field mode included:
    // a code no list holds shows no entry and goes back as it came.
    void RecordToControls(const D66ChRecord& record);
    // False after a refused text was shown; record may then be partly written.
    bool ControlsToRecord(D66ChRecord& record);

    const D66ChTwin& Twin() const { return m_twin; }

    QLabel* lblPrg_number;
    QLineEdit* edtPrg_number;
    QCheckBox* chkMux_flag;

private:
    const D66ChTwin& m_twin;
};

#pragma once
// One encoding channel of the SPTS 4-in-1 encoders (0x71 and its twin 0x73), one class set
// up by the twin's row of kD71ChTwins: the H.264 channel tabs (TfmH264Ch) with the
// channel's own output (network and stream ids, port, address, output flag) and, on
// 0x71, the channel's audio gain. It never talks to the device.
#include "DEVFRAME/RecordExchange.h"
#include "H264Encoder/H264ChFrame.h"
#include "Partial/D71/D71Record.h"

#include <array>

class QCheckBox;
class TIPEdit;
struct H264OutputEdits;

// Where the two channel pages differ.
struct D71ChTwin {
    uint8_t Type;
    H264ChTables Tables;
    // The value of the output flag (offset 108) that ticks chkIp_out_enable, and the one
    // an unticked box writes when the device's value was the ticking one.
    uint32_t IpOutOn;
    uint32_t IpOutOff;
    bool ChannelGain;  // 0x71: each channel has its gain on the audio tab
    // The audio group of the input dependencies holds the input-port list (0x71).
    bool InputPortInAudioGroup;
    std::array<const char*, 10> DisabledAtStart;
};

inline const D71ChTwin kD71ChTwins[] = {
    { kD71Type,
      { kD71VideoInputModes, kD71VideoFieldModes, kD71Resolutions, kD71AudioSamplingFreqs, kD71AudioBitRates,
        kD71AudioInputPorts, "scbVideo_stream", UT_VideoBitrate, UT_VideoColon, UT_AudioColon, UT_PmtPid, UT_PcrPid },
      1, 0, true, true,
      { "cbAudioBitRate", "cbAudioInputPort", "cbAudioLayer", "cbAudioESMode", "lblAudioBitRate",
        "lblAudioInputPort", "lblAudioLayer", "lblAudioESMode" } },
    { kD73Type,
      { kD71VideoInputModes, kD73VideoFieldModes, kD73Resolutions, kD73AudioSamplingFreqs, kD73AudioBitRates,
        kD71AudioInputPorts, "scbChannelBitrate", UT_Bitrate, UT_VideoColon, UT_AudioColon, UT_PmtPid, UT_PcrPid },
      0, 1, false, false,
      { "rgVideoInputMode", "cbAudioInputPort", "lblAudioInputPort" } },
};
// The twin of a type (the 0x71 row for any type but 0x73).
const D71ChTwin& D71ChTwinOf(uint8_t type);

class TfmD71Ch : public TfmH264Ch {
    Q_OBJECT

public:
    TfmD71Ch(QWidget* owner, const D71ChTwin& twin);

    // Once: captions, lists and groups with their first entry, sliders and address edit.
    void InitPage();
    // Enables what the chosen input and resolution allow, and names the field modes
    // after the input (the codes stay).
    void UpdateInputDependencies();
    void rgVideoInputModeClick();
    void rgResolutionClick();

    // Shows the record (and on 0x71 AudioGain); the enabled states stay as they were.
    void RecordToControls(const D71ChRecord& record);
    // False after a refused text was shown; record may then be partly written. AudioGain
    // is left as it is: the page sets it once the device took the gain.
    bool ControlsToRecord(D71ChRecord& record);
    // 0x71: the gain a Set writes, the slider's position.
    int GainShown() const;

    const D71ChTwin& Twin() const { return m_twin; }

    // 0x71: the channel's audio gain as the device holds it, read and written by the page;
    // of the device shown.
    DeviceHeld<int> AudioGain { this, 0 };

    QLabel* lblorg_network_id;
    QLineEdit* edtorg_network_id;
    QLabel* lblTrans_stream_id;
    QLineEdit* edtTrans_stream_id;
    QLabel* lblPort;
    QLineEdit* edtPort;
    QLabel* lblIp;
    QFrame* pnlIp;
    QCheckBox* chkIp_out_enable;
    QLabel* lblAudio_gain;
    QWidget* pnlAudio_gain;

    // Made by InitPage.
    TIPEdit* IPEdit = nullptr;
    TExtrScrollBar* scbAudio_gain = nullptr;  // 0x71 only

private:
    // The audio group's controls that the input enables and disables.
    std::vector<QWidget*> AudioGroup() const;
    void NameFieldModes(std::span<const TNameValue> texts);
    void EnableResolutions23(bool enabled);
    H264OutputEdits OutputEdits() const;

    const D71ChTwin& m_twin;
};

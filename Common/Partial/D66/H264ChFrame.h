#pragma once
// What the channel pages of the H.264 (0x66, 0x87) and SPTS (0x71, 0x73) 4-in-1 encoders
// share: the video, audio and system tabs with the controls of the channel fields they
// all carry (H264ChCore), built from the twin's code tables. The family's channel page
// adds its own fields and its input dependencies. A plain frame: it never talks to the
// device.
#include "Partial/D66/D66Record.h"
#include "z/uitext.h"

#include <QFrame>

#include <array>
#include <span>

#include <QIcon>
#include <QList>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTabWidget;
class TExtrScrollBar;
class TRadioGroup;

// The lists of one twin, text shown and code on the wire.
struct H264ChTables {
    std::span<const TNameValue> VideoInputModes;
    std::span<const TNameValue> VideoFieldModes;
    std::span<const TNameValue> Resolutions;
    std::span<const TNameValue> AudioSamplingFreqs;
    std::span<const TNameValue> AudioBitRates;
    std::span<const TNameValue> AudioInputPorts;
    const char* VideoBitRateSlider;   // the slider's name
    UiTextId VideoBitRateCaption;     // trimmed, then "(Kbps)" and blanks
    UiTextId VideoPidCaption;
    UiTextId AudioPidCaption;
    UiTextId PmtPidCaption;
    UiTextId PcrPidCaption;
};

class TfmH264Ch : public QFrame {
    Q_OBJECT

public:
    TfmH264Ch(QWidget* owner, const H264ChTables& tables);

    // The tab images of the owning page's list (video 10, audio 11, system 12).
    void SetChannelPageImages(const QList<QIcon>& images);

    QTabWidget* pgcParam;
    QWidget* tabVideo;
    QWidget* tabAudio;
    QWidget* tabSystem;

    TRadioGroup* rgVideoInputMode;
    TRadioGroup* rgVideoFieldMode;
    TRadioGroup* rgResolution;
    TRadioGroup* rgBitrateCtrlMode;
    QLabel* lblVideoBrightness;
    QWidget* pnlVideoBrightness;
    QLabel* lblVideoContrast;
    QWidget* pnlVideoContrast;
    QLabel* lblVideoSaturation;
    QWidget* pnlVideoSaturation;
    QLabel* lblVideoHue;
    QWidget* pnlVideoHue;
    QLabel* lblVideo_stream;
    QWidget* pnlVideo_stream;

    QLabel* lblAudioSamplingFreq;
    QComboBox* cbAudioSamplingFreq;
    QLabel* lblAudioBitRate;
    QComboBox* cbAudioBitRate;
    QLabel* lblAudioInputPort;
    QComboBox* cbAudioInputPort;
    QLabel* lblAudioLayer;
    QComboBox* cbAudioLayer;
    QLabel* lblAudioESMode;
    QComboBox* cbAudioESMode;

    QLabel* lblprovider_name;
    QLineEdit* edtprovider_name;
    QLabel* lblprogram_name;
    QLineEdit* edtprogram_name;
    QLabel* lblPMTPID;
    QLineEdit* edtPMTPID;
    QLabel* lblVideoPID;
    QLineEdit* edtVideoPID;
    QLabel* lblAudioPID;
    QLineEdit* edtAudioPID;
    QLabel* lblPCRPID;
    QLineEdit* edtPCRPID;

    // Made by InitCore, one in each panel of the same suffix (the video bit rate in
    // pnlVideo_stream under the twin's slider name).
    TExtrScrollBar* scbVideoBrightness = nullptr;
    TExtrScrollBar* scbVideoContrast = nullptr;
    TExtrScrollBar* scbVideoSaturation = nullptr;
    TExtrScrollBar* scbVideoHue = nullptr;
    TExtrScrollBar* scbVideo_stream = nullptr;

protected:
    // Captions, the lists and groups filled with their first entry chosen, the sliders.
    void InitCore();
    // Codes the lists do not hold show no entry and stay in the record.
    void CoreToControls(const H264ChCore& core);
    // False after a text that is no number, a value wider than its field or a name the
    // field cannot hold was shown; core may then be partly written (callers pass a copy).
    bool ControlsToCore(H264ChCore& core);
    // A row of label and control appended to a tab's grid.
    void AddRow(QWidget* tab, QWidget* label, QWidget* control);
    // The twin's controls disabled and hidden at creation, by name (empty entries end).
    void SetStartState(std::span<const char* const> disabled, std::span<const char* const> hidden);
    // The labels and panels of the four picture sliders.
    std::array<QWidget*, 8> PictureControls() const;

    const H264ChTables& m_tables;
};

// A flag on a check box whose "on" is one value of the field: shown ticked only for that
// value; ticked writes it, unticked keeps any other value as read (else offValue).
bool FlagTicked(uint32_t field, uint32_t onValue);
uint32_t FlagWritten(bool ticked, uint32_t kept, uint32_t onValue, uint32_t offValue);

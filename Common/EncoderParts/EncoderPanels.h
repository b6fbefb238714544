#pragma once
// The parts that the encoder pages and channel frames (H.264 channel, HD, IP/SDI and
// 4-in-1 channel) carry alike: the three parameter tabs, the four picture sliders (with
// the mode groups of the video tab), the bit-rate mode buttons, the audio lists and the
// stream edits. A frame inherits the parts it has, so their members are the frame's
// public controls under the same names; each part's object names are its members' names.
// The frame makes the parts in its own order (the order the operator tabs through them);
// where the frames lay out or read a part differently, the frame does it.
#include "z/ctrls/Named.h"

#include <QIcon>
#include <QLabel>
#include <QList>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <utility>

class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QWidget;
class TExtrScrollBar;
class TRadioGroup;

// A label and its control made together, the label naming the control as its buddy.
template <typename Control>
Control* LabelledControl(QWidget* parent, QLabel*& label, const char* labelName, const char* controlName)
{
    label = Named(new QLabel(parent), labelName);
    auto* control = Named(new Control(parent), controlName);
    label->setBuddy(control);
    return control;
}

// The tab control of the video, audio and system parameters.
struct TEncoderTabs {
    QTabWidget* pgcParam = nullptr;
    QWidget* tabVideo = nullptr;
    QWidget* tabAudio = nullptr;
    QWidget* tabSystem = nullptr;

    // The tab control in owner with its three empty tabs, video first.
    void BuildTabs(QWidget* owner);
    // The tabs' captions in the interface language; the video tab comes to the front.
    void ShowTabCaptions();
    // The images 10, 11 and 12 of the list on the video, audio and system tabs; an image
    // the list does not have is skipped.
    void ShowTabImages(const QList<QIcon>& images);
};

// The brightness, contrast, saturation and hue rows: a label and a slider panel each; the
// sliders are made at init, one in each panel of the same suffix.
struct TPictureSliders {
    QLabel* lblVideoBrightness = nullptr;
    QWidget* pnlVideoBrightness = nullptr;
    QLabel* lblVideoContrast = nullptr;
    QWidget* pnlVideoContrast = nullptr;
    QLabel* lblVideoSaturation = nullptr;
    QWidget* pnlVideoSaturation = nullptr;
    QLabel* lblVideoHue = nullptr;
    QWidget* pnlVideoHue = nullptr;

    TExtrScrollBar* scbVideoBrightness = nullptr;
    TExtrScrollBar* scbVideoContrast = nullptr;
    TExtrScrollBar* scbVideoSaturation = nullptr;
    TExtrScrollBar* scbVideoHue = nullptr;

    // The labels and panels, children of parent, row by row.
    void BuildPictureRows(QWidget* parent);
    // Each label with its panel, top to bottom.
    std::array<std::pair<QLabel*, QWidget*>, 4> PictureRows() const;
    // The labels, then the panels.
    std::array<QWidget*, 8> PictureControls() const;
    // The captions of the interface texts.
    void ShowPictureCaptions();
    // The sliders: the three levels from 0 to levelMax, the hue from hueMin to hueMax.
    void MakePictureSliders(int levelMax, int hueMin, int hueMax);
    // The three levels on their sliders (a value beyond a slider's ends at the nearer end).
    void ShowPictureLevels(uint32_t brightness, uint32_t contrast, uint32_t saturation);
    // The three levels as the sliders stand (a position below 0 reads as 0).
    void PictureLevelsInto(uint8_t& brightness, uint8_t& contrast, uint8_t& saturation) const;
    // The same, but a slider still showing the field as read leaves it untouched
    // (SliderField), so an untouched slider never changes what the device sent.
    void ChangedPictureLevelsInto(uint8_t& brightness, uint8_t& contrast, uint8_t& saturation) const;
    // A hue byte in two's complement on the hue slider, and back.
    void ShowHueByte(uint8_t hue);
    uint8_t HueByte() const;
};

// The video tab of the H.264 channel and HD encoder pages: the input, field mode,
// resolution and bit-rate mode groups, the picture rows, then the video bit rate's row.
struct TVideoTabControls : TPictureSliders {
    TRadioGroup* rgVideoInputMode = nullptr;
    TRadioGroup* rgVideoFieldMode = nullptr;
    TRadioGroup* rgResolution = nullptr;
    TRadioGroup* rgBitrateCtrlMode = nullptr;
    QLabel* lblVideo_stream = nullptr;
    QWidget* pnlVideo_stream = nullptr;
    // Made at init in pnlVideo_stream.
    TExtrScrollBar* scbVideo_stream = nullptr;

    // The groups, rows and panels in that order, children of tab.
    void BuildVideoControls(QWidget* tab);
    // The four groups in the order they are made.
    std::array<TRadioGroup*, 4> ModeGroups() const;
};

// The bit-rate mode as two radio buttons, CBR chosen, side by side in their panel.
struct TRateModeButtons {
    QLabel* lblBitrateCtrlMode = nullptr;
    QWidget* Panel1 = nullptr;
    QRadioButton* rbCBR = nullptr;
    QRadioButton* rbVBR = nullptr;

    // The label and the panel with its buttons, children of parent; with trailingStretch
    // the buttons keep to the panel's left.
    void BuildRateModeButtons(QWidget* parent, bool trailingStretch);
};

// The audio sampling frequency, bit rate, layer and elementary-stream mode lists with
// their labels.
struct TAudioLists {
    QLabel* lblAudioSamplingFreq = nullptr;
    QComboBox* cbAudioSamplingFreq = nullptr;
    QLabel* lblAudioBitRate = nullptr;
    QComboBox* cbAudioBitRate = nullptr;
    QLabel* lblAudioLayer = nullptr;
    QComboBox* cbAudioLayer = nullptr;
    QLabel* lblAudioESMode = nullptr;
    QComboBox* cbAudioESMode = nullptr;

    // One list of the part; each frame makes them in its own order.
    enum Which { kSamplingFreqList, kBitRateList, kLayerList, kEsModeList };
    // The labels and lists in that order, children of parent, each label its list's buddy.
    void BuildAudioLists(QWidget* parent, std::initializer_list<Which> order);
    // The codes on the lists; a code no item carries shows no item.
    void ShowAudioCodes(uint32_t bitRate, uint32_t esMode, uint32_t layer, uint32_t samplingFreq);
    // The codes chosen; a list showing no item keeps the code as read.
    void ChosenAudioCodes(uint32_t& bitRate, uint32_t& esMode, uint32_t& layer, uint32_t& samplingFreq) const;
};

// The PMT, video, audio and PCR PID edits and the provider and program name edits with
// their labels.
struct TStreamEdits {
    QLabel* lblPMTPID = nullptr;
    QLineEdit* edtPMTPID = nullptr;
    QLabel* lblVideoPID = nullptr;
    QLineEdit* edtVideoPID = nullptr;
    QLabel* lblAudioPID = nullptr;
    QLineEdit* edtAudioPID = nullptr;
    QLabel* lblPCRPID = nullptr;
    QLineEdit* edtPCRPID = nullptr;
    QLabel* lblprovider_name = nullptr;
    QLineEdit* edtprovider_name = nullptr;
    QLabel* lblprogram_name = nullptr;
    QLineEdit* edtprogram_name = nullptr;

    // One edit of the part; each frame makes them in its own order.
    enum Which { kPmtPidEdit, kVideoPidEdit, kAudioPidEdit, kPcrPidEdit, kProviderNameEdit, kProgramNameEdit };
    // The labels and edits in that order, children of parent, each label its edit's buddy.
    void BuildStreamEdits(QWidget* parent, std::initializer_list<Which> order);
    // The PIDs in hexadecimal (HexFieldText), the names as stored (NameFieldText).
    void ShowStreamIds(uint32_t pmtPid, uint32_t videoPid, uint32_t audioPid, uint32_t pcrPid,
                       std::span<const uint8_t> providerName, std::span<const uint8_t> programName);
    // The two names into their fields (StoreNameField), program name first; false after
    // the refusal was shown on page.
    bool StoreNames(QWidget* page, std::span<uint8_t> providerName, std::span<uint8_t> programName) const;
};

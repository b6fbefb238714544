#pragma once
// What the channel pages of the H.264 (0x66, 0x87) and SPTS (0x71, 0x73) 4-in-1 encoders
// share: the video, audio and system tabs with the controls of the channel fields they
// all carry (H264ChCore), built from the twin's code tables. The family's channel page
// adds its own fields and its input dependencies. A plain frame: it never talks to the
// device.
#include "H264Encoder/H264EncoderRecord.h"
#include "EncoderParts/EncoderPanels.h"
#include "z/uitext.h"

#include <QFrame>

#include <span>

#include <QIcon>
#include <QList>

class QComboBox;
class QLabel;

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

class TfmH264Ch : public QFrame,
                  public TEncoderTabs,
                  public TVideoTabControls,
                  public TAudioLists,
                  public TStreamEdits {
    Q_OBJECT

public:
    TfmH264Ch(QWidget* owner, const H264ChTables& tables);

    // The tab images of the owning page's list (video 10, audio 11, system 12).
    void SetChannelPageImages(const QList<QIcon>& images);

    QLabel* lblAudioInputPort;
    QComboBox* cbAudioInputPort;

protected:
    // Captions, the lists and groups filled with their first entry chosen, the sliders (the
    // video bit rate's under the twin's slider name).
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
    using TPictureSliders::PictureControls;

    const H264ChTables& m_tables;
};

/*
 * Lays out the controls of one encoder channel on three tabs and moves a channel record into them
 * and back. The constructor creates and places the controls; InitCore then gives them captions,
 * list entries and sliders, and has to run before CoreToControls or ControlsToCore, which use the
 * bit rate slider it makes. ControlsToCore checks the typed fields first, then takes over the
 * chosen codes and slider positions. A code without a list entry is kept from the record passed
 * in, so that record must be a copy of the one shown.
 */
#include "H264Encoder/H264ChFrame.h"

#include "EncoderParts/EncoderEdits.h"
#include "EncoderParts/H264ChLists.h"
#include "z/ctrls/ExtrScrollBar.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/RadioGroup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include <utility>

// tables is kept by reference, not copied, so it must outlive the frame: InitCore reads it after
// this constructor has returned.
TfmH264Ch::TfmH264Ch(QWidget* owner, const H264ChTables& tables)
    : QFrame(owner)
    , m_tables(tables)
{
    BuildTabs(this);
    // Each tab needs its grid before the first AddRow, which casts the tab's layout without a
    // check. Row 100 takes the spare height and so keeps the rows at the top.
    for (QWidget* tab : { tabVideo, tabAudio, tabSystem }) {
        auto* grid = new QGridLayout(tab);
        grid->setRowStretch(100, 1);
    }

    BuildVideoControls(tabVideo);
    // A group shows its own title, set in InitCore, so it gets no label and spans both columns.
    for (TRadioGroup* group : ModeGroups())
        AddRow(tabVideo, nullptr, group);
    for (const auto& [label, panel] : PictureRows())
        AddRow(tabVideo, label, panel);
    AddRow(tabVideo, lblVideo_stream, pnlVideo_stream);

    // Two calls, so that the input port list is created between them: Qt's default tab order
    // follows creation, which here matches the order of the rows.
    BuildAudioLists(tabAudio, { kSamplingFreqList, kBitRateList });
    cbAudioInputPort = LabelledControl<QComboBox>(tabAudio, lblAudioInputPort, "lblAudioInputPort", "cbAudioInputPort");
    BuildAudioLists(tabAudio, { kLayerList, kEsModeList });
    const std::pair<QLabel*, QComboBox*> audio[] = {
        { lblAudioSamplingFreq, cbAudioSamplingFreq }, { lblAudioBitRate, cbAudioBitRate },
        { lblAudioInputPort, cbAudioInputPort }, { lblAudioLayer, cbAudioLayer }, { lblAudioESMode, cbAudioESMode } };
    for (const auto& [label, list] : audio)
        AddRow(tabAudio, label, list);

    BuildStreamEdits(tabSystem, { kProviderNameEdit, kProgramNameEdit, kPmtPidEdit, kVideoPidEdit, kAudioPidEdit,
                                  kPcrPidEdit });
    const std::pair<QLabel*, QLineEdit*> system[] = {
        { lblprovider_name, edtprovider_name }, { lblprogram_name, edtprogram_name }, { lblPMTPID, edtPMTPID },
        { lblVideoPID, edtVideoPID }, { lblAudioPID, edtAudioPID }, { lblPCRPID, edtPCRPID } };
    for (const auto& [label, edit] : system)
        AddRow(tabSystem, label, edit);

    auto* frame = new QGridLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(pgcParam);
}

void TfmH264Ch::AddRow(QWidget* tab, QWidget* label, QWidget* control)
{
    auto* grid = static_cast<QGridLayout*>(tab->layout());
    // Rows go below the ones already there (the stretch sits at row 100).
    int row = 0;
    // Takes the first row with both columns empty. With groups in rows 0 to 2, the next labelled
    // control gets row 3, its label in column 0 and itself in column 1.
    while (grid->itemAtPosition(row, 0) || grid->itemAtPosition(row, 1))
        ++row;
    if (label)
        grid->addWidget(label, row, 0);
    grid->addWidget(control, row, label ? 1 : 0, 1, label ? 1 : 2);
}

void TfmH264Ch::SetStartState(std::span<const char* const> disabled, std::span<const char* const> hidden)
{
    // Controls are found by object name at any depth below the frame. A null entry or an unknown
    // name is skipped, and the names after it still count.
    for (const char* name : disabled)
        if (auto* control = name ? findChild<QWidget*>(QLatin1String(name)) : nullptr)
            control->setEnabled(false);
    for (const char* name : hidden)
        if (auto* control = name ? findChild<QWidget*>(QLatin1String(name)) : nullptr)
            control->setVisible(false);
}

void TfmH264Ch::SetChannelPageImages(const QList<QIcon>& images) { ShowTabImages(images); }

void TfmH264Ch::InitCore()
{
    ShowTabCaptions();
    lblVideoPID->setText(UiTextTable[m_tables.VideoPidCaption]);
    lblAudioPID->setText(UiTextTable[m_tables.AudioPidCaption]);
    lblPCRPID->setText(UiTextTable[m_tables.PcrPidCaption]);
    lblPMTPID->setText(UiTextTable[m_tables.PmtPidCaption]);
    // Trimming puts the unit right behind the text: " Rate " would become "Rate(Kbps)" and four
    // blanks.
    lblVideo_stream->setText(UiTextTable[m_tables.VideoBitRateCaption].trimmed() + QStringLiteral("(Kbps)  ")
                             + QStringLiteral("  "));
    rgVideoFieldMode->setTitle(UiTextTable[UT_VideoFieldMode]);
    rgVideoInputMode->setTitle(UiTextTable[UT_VideoInputMode]);
    rgResolution->setTitle(UiTextTable[UT_Resolution]);
    rgBitrateCtrlMode->setTitle(UiTextTable[UT_BitrateMode]);
    lblAudioESMode->setText(UiTextTable[UT_AudioEsMode]);
    lblAudioSamplingFreq->setText(UiTextTable[UT_AudioSamplingFrequency]);
    lblAudioBitRate->setText(UiTextTable[UT_AudioBitrate]);
    lblAudioLayer->setText(UiTextTable[UT_AudioLayer]);
    lblAudioInputPort->setText(UiTextTable[UT_AudioInputInterface]);
    ShowPictureCaptions();
    lblprovider_name->setText(UiTextTable[UT_ProviderName]);
    lblprogram_name->setText(UiTextTable[UT_ProgramName]);

    // The lists must be filled before a record is shown, because ShowCode can choose only an entry
    // that is there.
    FillAndChooseFirst(rgVideoFieldMode, m_tables.VideoFieldModes);
    FillAndChooseFirst(rgVideoInputMode, m_tables.VideoInputModes);
    FillAndChooseFirst(rgResolution, m_tables.Resolutions);
    FillAndChooseFirst(rgBitrateCtrlMode, kH264BitrateCtrlModes);
    FillAndChooseFirst(cbAudioSamplingFreq, m_tables.AudioSamplingFreqs);
    FillAndChooseFirst(cbAudioBitRate, m_tables.AudioBitRates);
    FillAndChooseFirst(cbAudioInputPort, m_tables.AudioInputPorts);
    FillAndChooseFirst(cbAudioLayer, kH264AudioLayers);
    FillAndChooseFirst(cbAudioESMode, kH264AudioEsModes);

    MakePictureSliders(kH264VideoLevelMax, kH264HueMin, kH264HueMax);
    // The twin supplies just the slider's name; the range of 0 to 20000 is common to all twins.
    scbVideo_stream =
        MakeSlider(pnlVideo_stream, m_tables.VideoBitRateSlider, 0, kH264VideoBitRateMax, lblVideo_stream);
}

void TfmH264Ch::CoreToControls(const H264ChCore& core)
{
    ShowStreamIds(core.PmtPid, core.VideoPid, core.AudioPid, core.PcrPid, core.ProviderName, core.ProgramName);
    ShowAudioCodes(core.AudioBitRate, core.AudioEsMode, core.AudioLayer, core.AudioSamplingFreq);
    ShowCode(cbAudioInputPort, int(core.AudioInputPort));
    ShowCode(rgBitrateCtrlMode, int(core.BitrateCtrlMode));
    ShowCode(rgResolution, int(core.Resolution));
    ShowCode(rgVideoFieldMode, int(core.VideoFieldMode));
    ShowPictureLevels(core.Brightness, core.Contrast, core.Saturation);
    // The record holds the hue as an unsigned byte in two's complement, so 0xF6 means -10.
    ShowHueByte(core.Hue);
    ShowPosition(scbVideo_stream, core.VideoBitRate);
}

bool TfmH264Ch::ControlsToCore(H264ChCore& core)
{
    QWidget* page = this;
    uint32_t pid[4] = {};
    const QLineEdit* pidEdits[] = { edtAudioPID, edtPCRPID, edtPMTPID, edtVideoPID };
    // The PIDs go to locals first, so a refused one leaves core untouched. The first refusal ends
    // the reading.
    for (size_t i = 0; i < std::size(pidEdits); ++i)
        if (!ReadHexField(page, pidEdits[i], kH264PidMax, &pid[i]))
            return false;
    if (!StoreNames(page, core.ProviderName, core.ProgramName))
        return false;
    // Nothing from here on can refuse. The indexes follow the order of pidEdits, so change both
    // together. The casts lose nothing, as kH264PidMax holds each value to 16 bits.
    core.AudioPid = uint16_t(pid[0]);
    core.PcrPid = uint16_t(pid[1]);
    core.PmtPid = uint16_t(pid[2]);
    core.VideoPid = uint16_t(pid[3]);
    ChosenAudioCodes(core.AudioBitRate, core.AudioEsMode, core.AudioLayer, core.AudioSamplingFreq);
    // The current code is passed as the fallback for a list with no entry chosen, which is how a
    // code unknown to the tables survives. The casts through int keep its bits: 0xFFFFFFFF becomes
    // -1 and comes back as 0xFFFFFFFF.
    core.AudioInputPort = uint32_t(ChosenCode(cbAudioInputPort, int(core.AudioInputPort)));
    core.BitrateCtrlMode = uint32_t(ChosenCode(rgBitrateCtrlMode, int(core.BitrateCtrlMode)));
    core.Resolution = uint32_t(ChosenCode(rgResolution, int(core.Resolution)));
    core.VideoFieldMode = uint32_t(ChosenCode(rgVideoFieldMode, int(core.VideoFieldMode)));
    core.VideoInputMode = uint32_t(ChosenCode(rgVideoInputMode, int(core.VideoInputMode)));
    PictureLevelsInto(core.Brightness, core.Contrast, core.Saturation);
    core.Hue = HueByte();
    core.VideoBitRate = PositionOf(scbVideo_stream);
    return true;
}

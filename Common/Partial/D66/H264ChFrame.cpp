/*
 * Builds the video, audio and system tabs of one encoder channel and moves the shared channel
 * fields between a record and the controls. The constructor makes the controls without captions,
 * list entries or sliders; InitCore adds those from the twin's tables and has to run before a
 * record is shown or read back. CoreToControls then shows a record, and ControlsToCore checks the
 * texts and writes the controls over a record that already holds the last values read. That
 * earlier content matters, because a code the lists do not know is kept from it. Two free
 * functions at the end apply the same idea to flags on check boxes.
 */
#include "Partial/D66/H264ChFrame.h"

#include "Partial/IpEncoder/EncoderEdits.h"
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

namespace {

// The list is not editable, so the operator can pick only codes from the table and no free text
// has to be checked when the record is written.
QComboBox* DropDown(QWidget* tab, const char* name)
{
    auto* list = Named(new QComboBox(tab), name);
    list->setEditable(false);
    return list;
}

} // namespace

// Only a reference to the tables is kept, so they must outlive the page. The object names set here
// are what SetStartState searches for, so renaming a control means changing the twin's name lists
// too.
TfmH264Ch::TfmH264Ch(QWidget* owner, const H264ChTables& tables)
    : QFrame(owner)
    , m_tables(tables)
{
    pgcParam = Named(new QTabWidget(this), "pgcParam");
    tabVideo = Named(new QWidget, "tabVideo");
    tabAudio = Named(new QWidget, "tabAudio");
    tabSystem = Named(new QWidget, "tabSystem");
    // The tabs are created without a parent; addTab hands them to the tab widget. Each needs its
    // grid before the first AddRow, which takes the layout for granted.
    for (QWidget* tab : { tabVideo, tabAudio, tabSystem }) {
        pgcParam->addTab(tab, QString());
        auto* grid = new QGridLayout(tab);
        // The empty row 100 takes up the spare height, which keeps the real rows together at the
        // top.
        grid->setRowStretch(100, 1);
    }

    rgVideoInputMode = Named(new TRadioGroup(tabVideo), "rgVideoInputMode");
    rgVideoFieldMode = Named(new TRadioGroup(tabVideo), "rgVideoFieldMode");
    rgResolution = Named(new TRadioGroup(tabVideo), "rgResolution");
    rgBitrateCtrlMode = Named(new TRadioGroup(tabVideo), "rgBitrateCtrlMode");
    // A radio group carries its own title, so it gets no label and spans both columns.
    for (TRadioGroup* group : { rgVideoInputMode, rgVideoFieldMode, rgResolution, rgBitrateCtrlMode })
        AddRow(tabVideo, nullptr, group);
    lblVideoBrightness = Named(new QLabel(tabVideo), "lblVideoBrightness");
    pnlVideoBrightness = SliderPanel(tabVideo, "pnlVideoBrightness");
    lblVideoContrast = Named(new QLabel(tabVideo), "lblVideoContrast");
    pnlVideoContrast = SliderPanel(tabVideo, "pnlVideoContrast");
    lblVideoSaturation = Named(new QLabel(tabVideo), "lblVideoSaturation");
    pnlVideoSaturation = SliderPanel(tabVideo, "pnlVideoSaturation");
    lblVideoHue = Named(new QLabel(tabVideo), "lblVideoHue");
    pnlVideoHue = SliderPanel(tabVideo, "pnlVideoHue");
    lblVideo_stream = Named(new QLabel(tabVideo), "lblVideo_stream");
    pnlVideo_stream = SliderPanel(tabVideo, "pnlVideo_stream");
    // The panels are still empty here; InitCore puts the sliders into them. The order of the pairs
    // is the order of the rows on the tab.
    const std::pair<QLabel*, QWidget*> video[] = {
        { lblVideoBrightness, pnlVideoBrightness }, { lblVideoContrast, pnlVideoContrast },
        { lblVideoSaturation, pnlVideoSaturation }, { lblVideoHue, pnlVideoHue },
        { lblVideo_stream, pnlVideo_stream } };
    for (const auto& [label, panel] : video)
        AddRow(tabVideo, label, panel);

    lblAudioSamplingFreq = Named(new QLabel(tabAudio), "lblAudioSamplingFreq");
    cbAudioSamplingFreq = DropDown(tabAudio, "cbAudioSamplingFreq");
    lblAudioBitRate = Named(new QLabel(tabAudio), "lblAudioBitRate");
    cbAudioBitRate = DropDown(tabAudio, "cbAudioBitRate");
    lblAudioInputPort = Named(new QLabel(tabAudio), "lblAudioInputPort");
    cbAudioInputPort = DropDown(tabAudio, "cbAudioInputPort");
    lblAudioLayer = Named(new QLabel(tabAudio), "lblAudioLayer");
    cbAudioLayer = DropDown(tabAudio, "cbAudioLayer");
    lblAudioESMode = Named(new QLabel(tabAudio), "lblAudioESMode");
    cbAudioESMode = DropDown(tabAudio, "cbAudioESMode");
    const std::pair<QLabel*, QComboBox*> audio[] = {
        { lblAudioSamplingFreq, cbAudioSamplingFreq }, { lblAudioBitRate, cbAudioBitRate },
        { lblAudioInputPort, cbAudioInputPort }, { lblAudioLayer, cbAudioLayer }, { lblAudioESMode, cbAudioESMode } };
    for (const auto& [label, list] : audio) {
        label->setBuddy(list);
        AddRow(tabAudio, label, list);
    }

    lblprovider_name = Named(new QLabel(tabSystem), "lblprovider_name");
    edtprovider_name = Named(new QLineEdit(tabSystem), "edtprovider_name");
    lblprogram_name = Named(new QLabel(tabSystem), "lblprogram_name");
    edtprogram_name = Named(new QLineEdit(tabSystem), "edtprogram_name");
    lblPMTPID = Named(new QLabel(tabSystem), "lblPMTPID");
    edtPMTPID = Named(new QLineEdit(tabSystem), "edtPMTPID");
    lblVideoPID = Named(new QLabel(tabSystem), "lblVideoPID");
    edtVideoPID = Named(new QLineEdit(tabSystem), "edtVideoPID");
    lblAudioPID = Named(new QLabel(tabSystem), "lblAudioPID");
    edtAudioPID = Named(new QLineEdit(tabSystem), "edtAudioPID");
    lblPCRPID = Named(new QLabel(tabSystem), "lblPCRPID");
    edtPCRPID = Named(new QLineEdit(tabSystem), "edtPCRPID");
    const std::pair<QLabel*, QLineEdit*> system[] = {
        { lblprovider_name, edtprovider_name }, { lblprogram_name, edtprogram_name }, { lblPMTPID, edtPMTPID },
        { lblVideoPID, edtVideoPID }, { lblAudioPID, edtAudioPID }, { lblPCRPID, edtPCRPID } };
    for (const auto& [label, edit] : system) {
        label->setBuddy(edit);
        AddRow(tabSystem, label, edit);
    }

    auto* frame = new QGridLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(pgcParam);
}

// The tab must already have a QGridLayout, since the cast is not checked. Rows follow the order of
// the calls: on the video tab the four groups take rows 0 to 3, so the brightness label and panel
// land in row 4, columns 0 and 1.
void TfmH264Ch::AddRow(QWidget* tab, QWidget* label, QWidget* control)
{
    auto* grid = static_cast<QGridLayout*>(tab->layout());
    // Rows go below the ones already there (the stretch sits at row 100).
    int row = 0;
    // Both columns are tested, so a row counts as free only when neither a label nor a control
    // stands in it.
    while (grid->itemAtPosition(row, 0) || grid->itemAtPosition(row, 1))
        ++row;
    if (label)
        grid->addWidget(label, row, 0);
    grid->addWidget(control, row, label ? 1 : 0, 1, label ? 1 : 2);
}

// Controls are looked up by object name among those that exist at the time of the call, so a
// slider can be found only after InitCore. A null entry or an unknown name is passed over and the
// loop goes on. Hiding a control does not hide its label unless the label is listed too, and
// ControlsToCore still reads disabled and hidden controls.
void TfmH264Ch::SetStartState(std::span<const char* const> disabled, std::span<const char* const> hidden)
{
    for (const char* name : disabled)
        if (auto* control = name ? findChild<QWidget*>(QLatin1String(name)) : nullptr)
            control->setEnabled(false);
    for (const char* name : hidden)
        if (auto* control = name ? findChild<QWidget*>(QLatin1String(name)) : nullptr)
            control->setVisible(false);
}

// Gives the panels rather than the sliders, so the result is usable before InitCore; Qt passes a
// panel's enabled and visible state on to its children. The bit rate slider is not among them.
std::array<QWidget*, 8> TfmH264Ch::PictureControls() const
{
    return { lblVideoBrightness, lblVideoContrast, lblVideoSaturation, lblVideoHue,
             pnlVideoBrightness, pnlVideoContrast, pnlVideoSaturation, pnlVideoHue };
}

void TfmH264Ch::SetChannelPageImages(const QList<QIcon>& images)
{
    const std::pair<QWidget*, int> tabs[] = { { tabVideo, 10 }, { tabAudio, 11 }, { tabSystem, 12 } };
    // The size test lets a short list through: with 11 images the last index is 10, so only the
    // video tab gets an icon.
    for (const auto& [tab, image] : tabs)
        if (image < images.size())
            pgcParam->setTabIcon(pgcParam->indexOf(tab), images[image]);
}

// Has to run once before CoreToControls or ControlsToCore, because the slider pointers are null
// until its last lines.
void TfmH264Ch::InitCore()
{
    pgcParam->setTabText(pgcParam->indexOf(tabVideo), UiTextTable[UT_VideoParameters]);
    pgcParam->setTabText(pgcParam->indexOf(tabAudio), UiTextTable[UT_AudioParameters]);
    pgcParam->setTabText(pgcParam->indexOf(tabSystem), UiTextTable[UT_SystemParameters]);
    pgcParam->setCurrentWidget(tabVideo);
    lblVideoPID->setText(UiTextTable[m_tables.VideoPidCaption]);
    lblAudioPID->setText(UiTextTable[m_tables.AudioPidCaption]);
    lblPCRPID->setText(UiTextTable[m_tables.PcrPidCaption]);
    lblPMTPID->setText(UiTextTable[m_tables.PmtPidCaption]);
    // Trimming removes blanks around the translated caption so that the unit follows it directly;
    // four blanks then end the text.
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
    lblVideoBrightness->setText(UiTextTable[UT_Brightness]);
    lblVideoContrast->setText(UiTextTable[UT_Contrast]);
    lblVideoSaturation->setText(UiTextTable[UT_Saturation]);
    lblVideoHue->setText(UiTextTable[UT_Hue]);
    lblprovider_name->setText(UiTextTable[UT_ProviderName]);
    lblprogram_name->setText(UiTextTable[UT_ProgramName]);

    // Choosing the first entry gives each list a valid code even before a record has been shown.
    FillAndChooseFirst(rgVideoFieldMode, m_tables.VideoFieldModes);
    FillAndChooseFirst(rgVideoInputMode, m_tables.VideoInputModes);
    FillAndChooseFirst(rgResolution, m_tables.Resolutions);
    FillAndChooseFirst(rgBitrateCtrlMode, kH264BitrateCtrlModes);
    FillAndChooseFirst(cbAudioSamplingFreq, m_tables.AudioSamplingFreqs);
    FillAndChooseFirst(cbAudioBitRate, m_tables.AudioBitRates);
    FillAndChooseFirst(cbAudioInputPort, m_tables.AudioInputPorts);
    FillAndChooseFirst(cbAudioLayer, kH264AudioLayers);
    FillAndChooseFirst(cbAudioESMode, kH264AudioEsModes);

    scbVideoBrightness =
        MakeSlider(pnlVideoBrightness, "scbVideoBrightness", 0, kH264VideoLevelMax, lblVideoBrightness);
    scbVideoContrast = MakeSlider(pnlVideoContrast, "scbVideoContrast", 0, kH264VideoLevelMax, lblVideoContrast);
    scbVideoSaturation =
        MakeSlider(pnlVideoSaturation, "scbVideoSaturation", 0, kH264VideoLevelMax, lblVideoSaturation);
    // Hue has a lower bound of its own because its byte is read as signed, unlike the other
    // picture levels, which start at 0.
    scbVideoHue = MakeSlider(pnlVideoHue, "scbVideoHue", kH264HueMin, kH264HueMax, lblVideoHue);
    // This slider's object name comes from the twin's table, so a search by name must use that
    // name and not the member's.
    scbVideo_stream =
        MakeSlider(pnlVideo_stream, m_tables.VideoBitRateSlider, 0, kH264VideoBitRateMax, lblVideo_stream);
}

// Needs the sliders of InitCore. Showing a code that is not in its list loses nothing, since
// ControlsToCore falls back on the record for it.
void TfmH264Ch::CoreToControls(const H264ChCore& core)
{
    edtAudioPID->setText(HexFieldText(core.AudioPid));
    edtPCRPID->setText(HexFieldText(core.PcrPid));
    edtPMTPID->setText(HexFieldText(core.PmtPid));
    edtVideoPID->setText(HexFieldText(core.VideoPid));
    edtprogram_name->setText(NameFieldText(core.ProgramName));
    edtprovider_name->setText(NameFieldText(core.ProviderName));
    ShowCode(cbAudioBitRate, int(core.AudioBitRate));
    ShowCode(cbAudioESMode, int(core.AudioEsMode));
    ShowCode(cbAudioInputPort, int(core.AudioInputPort));
    ShowCode(cbAudioLayer, int(core.AudioLayer));
    ShowCode(cbAudioSamplingFreq, int(core.AudioSamplingFreq));
    ShowCode(rgBitrateCtrlMode, int(core.BitrateCtrlMode));
    ShowCode(rgResolution, int(core.Resolution));
    ShowCode(rgVideoFieldMode, int(core.VideoFieldMode));
    ShowPosition(scbVideoBrightness, core.Brightness);
    ShowPosition(scbVideoContrast, core.Contrast);
    ShowPosition(scbVideoSaturation, core.Saturation);
    // The byte is widened through int8_t to keep its sign: 0xFB shows as -5, where a plain
    // conversion would give 251.
    scbVideoHue->SetPosition(int(int8_t(core.Hue)));
    ShowPosition(scbVideo_stream, core.VideoBitRate);
}

// The texts are checked first, and the PIDs go into a local array, so a refused PID leaves core
// untouched. A refused provider name comes after the program name was stored, which is why callers
// work on a copy. That copy must start from the last record read, because the code fields fall
// back on it.
bool TfmH264Ch::ControlsToCore(H264ChCore& core)
{
    QWidget* page = this;
    uint32_t pid[4] = {};
    // The order here fixes the meaning of pid[0] to pid[3] in the assignments below; change both
    // together.
    const QLineEdit* pidEdits[] = { edtAudioPID, edtPCRPID, edtPMTPID, edtVideoPID };
    for (size_t i = 0; i < std::size(pidEdits); ++i)
        if (!ReadHexField(page, pidEdits[i], kH264PidMax, &pid[i]))
            return false;
    // The first refused text ends the call, so the operator sees one message at a time.
    if (!StoreNameField(page, edtprogram_name, core.ProgramName)
        || !StoreNameField(page, edtprovider_name, core.ProviderName))
        return false;
    core.AudioPid = uint16_t(pid[0]);
    core.PcrPid = uint16_t(pid[1]);
    core.PmtPid = uint16_t(pid[2]);
    core.VideoPid = uint16_t(pid[3]);
    // The second argument is the code kept when no entry is chosen: a bit rate code of 7 in a list
    // of 0 to 5 shows nothing and is written back as 7. The casts through int preserve large codes
    // too, as 0xFFFFFFFF becomes -1 and then 0xFFFFFFFF again.
    core.AudioBitRate = uint32_t(ChosenCode(cbAudioBitRate, int(core.AudioBitRate)));
    core.AudioEsMode = uint32_t(ChosenCode(cbAudioESMode, int(core.AudioEsMode)));
    core.AudioInputPort = uint32_t(ChosenCode(cbAudioInputPort, int(core.AudioInputPort)));
    core.AudioLayer = uint32_t(ChosenCode(cbAudioLayer, int(core.AudioLayer)));
    core.AudioSamplingFreq = uint32_t(ChosenCode(cbAudioSamplingFreq, int(core.AudioSamplingFreq)));
    core.BitrateCtrlMode = uint32_t(ChosenCode(rgBitrateCtrlMode, int(core.BitrateCtrlMode)));
    core.Resolution = uint32_t(ChosenCode(rgResolution, int(core.Resolution)));
    core.VideoFieldMode = uint32_t(ChosenCode(rgVideoFieldMode, int(core.VideoFieldMode)));
    core.VideoInputMode = uint32_t(ChosenCode(rgVideoInputMode, int(core.VideoInputMode)));
    core.Brightness = uint8_t(PositionOf(scbVideoBrightness));
    core.Contrast = uint8_t(PositionOf(scbVideoContrast));
    core.Saturation = uint8_t(PositionOf(scbVideoSaturation));
    // The reverse of the widening in CoreToControls: -5 goes back to 0xFB.
    core.Hue = uint8_t(int8_t(scbVideoHue->GetPosition()));
    core.VideoBitRate = PositionOf(scbVideo_stream);
    return true;
}

// With an onValue of 1, a field of 2 shows unticked just as 0 does; FlagWritten is what keeps the
// two apart.
bool FlagTicked(uint32_t field, uint32_t onValue)
{
    return field == onValue;
}

// A box left as FlagTicked showed it writes the field back unchanged. With onValue 1 and offValue
// 0, ticked gives 1, unticked over a kept 2 gives 2, and unticked over a kept 1 gives 0. The two
// values must differ, or unticking would have no effect.
uint32_t FlagWritten(bool ticked, uint32_t kept, uint32_t onValue, uint32_t offValue)
{
    if (ticked)
        return onValue;
    return kept != onValue ? kept : offValue;
}

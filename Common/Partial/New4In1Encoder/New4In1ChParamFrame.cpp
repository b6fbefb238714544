/*
 * Edits one encoder channel's video, audio and system settings on three tabs and moves them
 * between the controls and a device record. The constructor makes and lays out the controls;
 * InitPage then fills the lists and creates the sliders, so it has to run before a record is shown
 * or read back. RecordToControls shows a record and marks the inputs as read from that device,
 * which is what MadeInputsOrRefuse looks for. ControlsToRecord writes the controls over a record
 * that still holds the device's codes, and stops at the first field it cannot take.
 */
#include "Partial/New4In1Encoder/New4In1ChParamFrame.h"

#include "platform/gui/BuddyLabel.h"
#include "platform/gui/EditWidth.h"
#include "platform/gui/Dialogs.h"
#include "EncoderParts/EncoderEdits.h"
#include "z/ctrls/BoxValue.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/ExtrScrollBar.h"
#include "z/ctrls/InputValue.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/Validators.h"
#include "z/program.h"
#include "z/uitext.h"
#include "platform/gui/ShownDevice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace {

// Upper-case hex without prefix or leading zeros: 8191 becomes 1FFF, 32 becomes 20.
QString HexText(uint32_t value)
{
    return QString::number(value, 16).toUpper();
}

// Rows of label and control on a tab, top to bottom.
void LayOut(QWidget* tab, const std::vector<std::pair<QWidget*, QWidget*>>& rows)
{
    auto* grid = new QGridLayout(tab);
    int row = 0;
    for (const auto& [label, control] : rows) {
        // A row without a label, such as a check box with its own caption, starts in column 0 and
        // spans both columns.
        if (label)
            grid->addWidget(label, row, 0);
        grid->addWidget(control, row, label ? 1 : 0, 1, label ? 1 : 2);
        ++row;
    }
    // The empty row after the last one takes all the spare height, so the controls stay packed at
    // the top of the tab.
    grid->setRowStretch(row, 1);
}

} // namespace

// Runs the limit's exit check only when the edit holds something other than spaces, so a field
// left blank stays out of it. The limit is captured by reference and must outlive the edit.
void InstallTypedExit(QLineEdit* edit, const TExit_Value10_Limit& limit)
{
    BindExit(edit, [&limit](QObject* sender) {
        const auto* typed = qobject_cast<const QLineEdit*>(sender);
        if (typed && !typed->text().trimmed().isEmpty())
            limit.OnExit(sender);
    });
}

TfmNew4In1ChParam::TfmNew4In1ChParam(QWidget* owner)
    : QFrame(owner)
{
    // Comes first, because the tabs it makes are the parents of the controls created below.
    BuildTabs(this);

    cbVideoFieldMode = LabelledControl<QComboBox>(tabVideo, lblVideoFieldMode, "lblVideoFieldMode", "cbVideoFieldMode");
    chkBroadcast = Named(new QCheckBox(tabVideo), "chkBroadcast");
    cbResolution = LabelledControl<QComboBox>(tabVideo, lblResolution, "lblResolution", "cbResolution");
    BuildRateModeButtons(tabVideo, true);
    // The label stands for a pair of radio buttons, so one of them is named as its buddy by hand.
    lblBitrateCtrlMode->setBuddy(rbCBR);
    BuildPictureRows(tabVideo);

    BuildAudioLists(tabAudio, { kBitRateList, kSamplingFreqList, kLayerList, kEsModeList });
    lblAudio_gain = Named(new QLabel(tabAudio), "lblAudio_gain");
    // Only an empty holder at this point: InitPage puts the gain slider into it, but the panel can
    // already take its place in the layout.
    pnlAudio_gain = SliderPanel(tabAudio, "pnlAudio_gain");

    edtSystemBitRate =
        LabelledControl<QLineEdit>(tabSystem, lblSystemBitRate, "lblSystemBitRate", "edtSystemBitRate");
    BuildStreamEdits(tabSystem, { kVideoPidEdit, kAudioPidEdit, kPmtPidEdit, kPcrPidEdit, kProviderNameEdit,
                                  kProgramNameEdit });
    chkMuxer = Named(new QCheckBox(tabSystem), "chkMuxer");

    std::vector<std::pair<QWidget*, QWidget*>> video = { { lblVideoFieldMode, cbVideoFieldMode },
                                                         { nullptr, chkBroadcast },
                                                         { lblResolution, cbResolution },
                                                         { lblBitrateCtrlMode, Panel1 } };
    // The picture rows go below the four fixed ones, in the order PictureRows gives them.
    for (const auto& [label, panel] : PictureRows())
        video.emplace_back(label, panel);
    LayOut(tabVideo, video);
    LayOut(tabAudio, { { lblAudioBitRate, cbAudioBitRate }, { lblAudioSamplingFreq, cbAudioSamplingFreq },
                       { lblAudioLayer, cbAudioLayer }, { lblAudioESMode, cbAudioESMode },
                       { lblAudio_gain, pnlAudio_gain } });
    LayOut(tabSystem, { { lblSystemBitRate, edtSystemBitRate }, { lblVideoPID, edtVideoPID },
                        { lblAudioPID, edtAudioPID }, { lblPMTPID, edtPMTPID }, { lblPCRPID, edtPCRPID },
                        { lblprovider_name, edtprovider_name }, { lblprogram_name, edtprogram_name },
                        { nullptr, chkMuxer } });

    // The tab widget fills the whole frame, with no margin around it.
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(pgcParam);
}

// Sets the captions, list items, sliders and exit checks. The order matters at the end: the inputs
// can be put under watch only once the sliders exist.
void TfmNew4In1ChParam::InitPage()
{
    ShowTabCaptions();
    lblVideoPID->setText(UiTextTable[UT_VideoPidHex]);
    lblAudioPID->setText(UiTextTable[UT_AudioPidHex]);
    lblPCRPID->setText(UiTextTable[UT_PcrPid]);
    lblPMTPID->setText(UiTextTable[UT_PmtPid]);
    lblVideoFieldMode->setText(UiTextTable[UT_VideoFieldMode]);
    lblAudioESMode->setText(UiTextTable[UT_AudioEsMode]);
    lblAudioSamplingFreq->setText(UiTextTable[UT_AudioSamplingFrequency]);
    lblAudioBitRate->setText(UiTextTable[UT_AudioBitrate]);
    lblAudioLayer->setText(UiTextTable[UT_AudioLayer]);
    lblResolution->setText(UiTextTable[UT_Resolution]);
    ShowPictureCaptions();
    lblBitrateCtrlMode->setText(UiTextTable[UT_BitrateMode]);
    lblprovider_name->setText(UiTextTable[UT_ProviderName]);
    lblprogram_name->setText(UiTextTable[UT_ProgramName]);
    chkMuxer->setText(UiTextTable[UT_Mux]);
    lblSystemBitRate->setText(UiTextTable[UT_BitRateSp].trimmed() + QStringLiteral("(Kbps)  ") + QStringLiteral("  "));
    chkBroadcast->setText(QStringLiteral("Video Multiplexing Availability"));
    lblAudio_gain->setText(QStringLiteral("Audio Gain"));

    FillAndChooseFirst(cbVideoFieldMode, kNew4In1VideoFieldModes);
    FillAndChooseFirst(cbAudioESMode, kNew4In1AudioEsModes);
    FillAndChooseFirst(cbAudioSamplingFreq, kNew4In1AudioSamplingFreqs);
    FillAndChooseFirst(cbAudioBitRate, kNew4In1AudioBitRates);
    FillAndChooseFirst(cbAudioLayer, kNew4In1AudioLayers);
    FillAndChooseFirst(cbResolution, kNew4In1Resolutions);

    MakePictureSliders(kNew4In1VideoLevelMax, kNew4In1HueMin, kNew4In1HueMax);
    scbAudio_gain =
        MakeSlider(pnlAudio_gain, "scbAudio_gain", kNew4In1AudioGainMin, kNew4In1AudioGainMax, lblAudio_gain);

    // One check per limit set, shared by the four channel frames of every page.
    static const TExit_Value10_Limit systemBitRate(kNew4In1SystemBitRateMin, kNew4In1SystemBitRateMax, 1);
    // Statics are built on the first call and live until the program ends, as the reference kept
    // by InstallTypedExit requires.
    static const TExit_Value16_Limit pid(kNew4In1PidMin, kNew4In1PidMax);
    InstallTypedExit(edtSystemBitRate, systemBitRate);
    // The highest allowed rate serves as the widest text the edit has to show.
    SetWidestText(edtSystemBitRate, QString::number(kNew4In1SystemBitRateMax));
    for (QLineEdit* edit : { edtVideoPID, edtAudioPID, edtPMTPID, edtPCRPID })
        pid.Install(edit);

    // Follows the list filling and slider creation: MadeInputs reads the bar and edit of each
    // slider, and the first choices made above are then in place before the inputs are held.
    for (QWidget* input : MadeInputs())
        HoldInputValue(input);
}

// The inputs that show some value even before a device was read, so their look alone does not tell
// whether the value is real. The plain text edits are left out; ControlsToRecord checks those as
// it reads them. Panel1 stands for the CBR/VBR pair, and each slider adds its bar and its edit: 9
// + 5 x 2 = 19 widgets.
std::vector<QWidget*> TfmNew4In1ChParam::MadeInputs() const
{
    std::vector<QWidget*> inputs = { cbVideoFieldMode, cbResolution, cbAudioBitRate, cbAudioSamplingFreq,
                                     cbAudioLayer,     cbAudioESMode, Panel1,        chkBroadcast,
                                     chkMuxer };
    for (const TExtrScrollBar* slider : Sliders()) {
        inputs.push_back(slider->ScrollBar);
        inputs.push_back(slider->Edit);
    }
    return inputs;
}

std::array<TExtrScrollBar*, 5> TfmNew4In1ChParam::Sliders() const
{
    return { scbVideoBrightness, scbVideoContrast, scbVideoSaturation, scbVideoHue, scbAudio_gain };
}

// Tells whether the lists, boxes, mode and sliders hold values that were read or entered, and says
// so to the operator if not. The sliders are tested apart from the rest because one of their two
// halves is enough; handing over the whole MadeInputs list would ask for both.
bool TfmNew4In1ChParam::MadeInputsOrRefuse() const
{
    auto* self = const_cast<TfmNew4In1ChParam*>(this);
    if (!InputsOrRefuse({ cbVideoFieldMode, cbResolution, cbAudioBitRate, cbAudioSamplingFreq, cbAudioLayer,
                          cbAudioESMode, Panel1, chkBroadcast, chkMuxer }))
        return false;
    // A slider is given by moving its bar or by typing into its edit.
    for (const TExtrScrollBar* slider : Sliders())
        if (!InputIsValue(slider->ScrollBar) && !InputIsValue(slider->Edit)) {
            // Returns at the first slider without a value, so the operator gets one message and
            // not one for each slider.
            SayReadTheDeviceFirst(self);
            return false;
        }
    return true;
}

void TfmNew4In1ChParam::RecordToControls(const New4In1ChRecord& record, const ShownDevice& from)
{
    edtAudioPID->setText(HexText(record.AudioPid));
    edtPCRPID->setText(HexText(record.PcrPid));
    edtPMTPID->setText(HexText(record.PmtPid));
    edtprogram_name->setText(New4In1NameText(record.ProgramName));
    edtprovider_name->setText(New4In1NameText(record.ProviderName));
    edtSystemBitRate->setText(QString::number(record.SystemBitRate));
    edtVideoPID->setText(HexText(record.VideoPid));
    ShowAudioCodes(record.AudioBitRate, record.AudioEsMode, record.AudioLayer, record.AudioSamplingFreq);
    (record.Vbr != 0 ? rbVBR : rbCBR)->setChecked(true);
    ShowCode(cbResolution, int(record.Resolution));
    ShowCode(cbVideoFieldMode, int(record.VideoFieldMode));
    // Zero clears the box and any other code ticks it, so a code of 2 looks the same as 1.
    // ControlsToRecord therefore needs the record's own code to write it back unchanged.
    ShowBoxCode(chkBroadcast, record.Broadcast, kBoxTickedUnlessZero);
    ShowBoxCode(chkMuxer, record.Muxer, kBoxTickedUnlessZero);
    ShowPictureLevels(record.Brightness, record.Contrast, record.Saturation);
    scbVideoHue->SetPosition(EncoderHueOf(record.Hue));
    // The gain travels as a signed byte: 251 (0xFB) is shown as -5. Without the int8_t step it
    // would reach the slider as 251.
    scbAudio_gain->SetPosition(int(int8_t(record.AudioGain)));
    // Marks both halves of each slider along with the other inputs as coming from this device, so
    // that MadeInputsOrRefuse accepts them.
    for (QWidget* input : MadeInputs())
        MarkInputRead(input, from);
}

QString TfmNew4In1ChParam::FieldName(const QLineEdit* edit) const
{
    // Four sheets carry the same labels: the channel's tab tells them apart.
    const QString own = ChoiceFieldName(edit);
    // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is a page's
    // grandparent. The climb starts at this frame and not at the edit, which skips the frame's own
    // video, audio and system tabs. The nearest outer tab gives the prefix; outside any tab widget
    // the field's own name is returned alone.
    for (const QWidget* sheet = this; sheet; sheet = sheet->parentWidget()) {
        const QWidget* stack = sheet->parentWidget();
        const auto* tabs = stack ? qobject_cast<const QTabWidget*>(stack->parentWidget()) : nullptr;
        if (const int index = tabs ? tabs->indexOf(sheet) : -1; index >= 0)
            return SpokenLabelText(tabs->tabText(index)) + QLatin1Char(' ') + own;
    }
    return own;
}

// Reads the edit as hex, so 1FFF is stored as 8191. The record's field is written only after the
// text was accepted; a refused one keeps its former value.
bool TfmNew4In1ChParam::ReadPid(QLineEdit* edit, uint32_t* field)
{
    // A PID left empty is no number: no zero in its place, and the field is named.
    int pid = 0;
    if (!EditHexOrShow(edit, &pid, FieldName(edit)))
        return false;
    *field = uint32_t(pid);
    return true;
}

// Stores the name in the record's fixed-size field, or tells the operator why it does not go. The
// array reference ties the parameter to kNew4In1NameSize, so a field of another size does not
// compile.
bool TfmNew4In1ChParam::ReadName(QLabel* label, QLineEdit* edit, uint8_t (&field)[kNew4In1NameSize])
{
    const QString text = edit->text();
    switch (StoreNew4In1Name(field, text)) {
    case New4In1NameFit::Fits:
        return true;
    case New4In1NameFit::TooLong:
        ShowMessage(this,
                    QStringLiteral("%1: '%2' is too long; the device keeps at most %3 bytes.")
                        .arg(label->text().trimmed(), text)
                        .arg(kNew4In1NameSize),
                    QString(), MsgIcon::Warning);
        return false;
    case New4In1NameFit::NotRepresentable:
        ShowMessage(this,
                    QStringLiteral("%1: '%2' holds characters the device cannot store.")
                        .arg(label->text().trimmed(), text),
                    QString(), MsgIcon::Warning);
        return false;
    }
    // Reached only by a result that matches none of the cases, which counts as a refusal.
    return false;
}

// The record must come in holding what the device sent, since its old codes are the fallback for
// choices that show nothing or were left alone. Fields are stored as they are read, so a false
// return leaves the record partly changed: a refused video PID comes after the other PIDs, both
// names and the system bit rate were stored. Such a record is not fit to send.
bool TfmNew4In1ChParam::ControlsToRecord(New4In1ChRecord& record)
{
    // In the order the device's fields were always read; the first text that does not go
    // stops the rest.
    if (!ReadPid(edtAudioPID, &record.AudioPid) || !ReadPid(edtPCRPID, &record.PcrPid)
        || !ReadPid(edtPMTPID, &record.PmtPid))
        return false;
    if (!ReadName(lblprogram_name, edtprogram_name, record.ProgramName)
        || !ReadName(lblprovider_name, edtprovider_name, record.ProviderName))
        return false;
    int systemBitRate = 0;
    if (!EditIntOrShow(edtSystemBitRate, &systemBitRate, FieldName(edtSystemBitRate)))
        return false;
    record.SystemBitRate = uint32_t(systemBitRate);
    if (!ReadPid(edtVideoPID, &record.VideoPid))
        return false;
    // A list showing no item keeps the code the device sent.
    ChosenAudioCodes(record.AudioBitRate, record.AudioEsMode, record.AudioLayer, record.AudioSamplingFreq);
    // A non-zero code the device gave stays as it came while its choice is shown unchanged.
    bool vbr = false;
    if (!TickedFlagOrShow(rbVBR, rbCBR, &vbr))
        return false;
    // If the device sent 2 for Vbr, the VBR button is shown; left that way, 2 is written back and
    // not 1.
    record.Vbr = uint8_t(FlagCode(vbr, record.Vbr, kBoxTickedUnlessZero));
    record.Resolution = uint32_t(ChosenCode(cbResolution, int(record.Resolution)));
    record.VideoFieldMode = uint32_t(ChosenCode(cbVideoFieldMode, int(record.VideoFieldMode)));
    // The boxes follow the same rule as the mode above, each with its own former code.
    record.Broadcast = BoxCode(chkBroadcast, record.Broadcast, kBoxTickedUnlessZero);
    record.Muxer = BoxCode(chkMuxer, record.Muxer, kBoxTickedUnlessZero);
    PictureLevelsInto(record.Brightness, record.Contrast, record.Saturation);
    // The way back from EncoderHueOf in RecordToControls; the two conversions have to stay a
    // matching pair.
    record.Hue = EncoderHueByte(scbVideoHue->GetPosition());
    // Mirrors the signed reading in RecordToControls: -5 goes back as 251. The slider's range has
    // to stay within -128 to 127 for the value to survive the byte.
    record.AudioGain = uint8_t(int8_t(scbAudio_gain->GetPosition()));
    return true;
}

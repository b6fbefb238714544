/*
 * Builds, captions, fills and reads back the groups of controls that the encoder frames share. The
 * audio lists and stream edits come from tables of member pointers, so one template makes both, in
 * whatever order the frame asks. The Build methods come first, then MakePictureSliders for the
 * picture rows, because the Show and read-back methods work on pointers that are null until then.
 * Values go from a device's fields through the Show methods to the controls, and return through
 * read methods that write into fields passed by reference.
 */
#include "EncoderParts/EncoderPanels.h"

#include "platform/gui/EditWidth.h"
#include "EncoderParts/EncoderEdits.h"
#include "z/ctrls/ExtrScrollBar.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/RadioGroup.h"
#include "z/uitext.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// A label and its control as members of a part, with their object names.
template <typename Part, typename Control>
struct TPartRow {
    // Pointers to members name no object, so one constant table serves every instance of a part.
    QLabel* Part::*Label;
    Control* Part::*Made;
    const char* LabelName;
    const char* ControlName;
};

// The rows of the part in the order asked, indexed by the part's Which.
template <typename Part, typename Control, std::size_t N>
void BuildRows(Part& part, QWidget* parent, const TPartRow<Part, Control> (&rows)[N],
               std::initializer_list<typename Part::Which> order)
{
    // The sequence decides the order of creation, which Qt takes as the default tab order. A
    // member left out of the order keeps its null label and control; one listed twice would get a
    // second pair, and the part would point only to the later one.
    for (const auto which : order) {
        // The enum value is the raw table index, with no check against N.
        const TPartRow<Part, Control>& row = rows[which];
        part.*row.Made = LabelledControl<Control>(parent, part.*row.Label, row.LabelName, row.ControlName);
    }
}

// Rows must stay in the order of TAudioLists::Which: kLayerList is 2, so rows[2] has to be the
// lblAudioLayer row. A new list needs its enum value and its row at the same position.
const TPartRow<TAudioLists, QComboBox> kAudioRows[] = {
    { &TAudioLists::lblAudioSamplingFreq, &TAudioLists::cbAudioSamplingFreq, "lblAudioSamplingFreq",
      "cbAudioSamplingFreq" },
    { &TAudioLists::lblAudioBitRate, &TAudioLists::cbAudioBitRate, "lblAudioBitRate", "cbAudioBitRate" },
    { &TAudioLists::lblAudioLayer, &TAudioLists::cbAudioLayer, "lblAudioLayer", "cbAudioLayer" },
    { &TAudioLists::lblAudioESMode, &TAudioLists::cbAudioESMode, "lblAudioESMode", "cbAudioESMode" },
};

// Same rule as for the audio rows, against TStreamEdits::Which: kPcrPidEdit is 3 and picks the
// edtPCRPID row, kProviderNameEdit is 4 and picks edtprovider_name.
const TPartRow<TStreamEdits, QLineEdit> kStreamRows[] = {
    { &TStreamEdits::lblPMTPID, &TStreamEdits::edtPMTPID, "lblPMTPID", "edtPMTPID" },
    { &TStreamEdits::lblVideoPID, &TStreamEdits::edtVideoPID, "lblVideoPID", "edtVideoPID" },
    { &TStreamEdits::lblAudioPID, &TStreamEdits::edtAudioPID, "lblAudioPID", "edtAudioPID" },
    { &TStreamEdits::lblPCRPID, &TStreamEdits::edtPCRPID, "lblPCRPID", "edtPCRPID" },
    { &TStreamEdits::lblprovider_name, &TStreamEdits::edtprovider_name, "lblprovider_name", "edtprovider_name" },
    { &TStreamEdits::lblprogram_name, &TStreamEdits::edtprogram_name, "lblprogram_name", "edtprogram_name" },
};

} // namespace

void TEncoderTabs::BuildTabs(QWidget* owner)
{
    pgcParam = Named(new QTabWidget(owner), "pgcParam");
    // The pages start without a parent; addTab below hands them to pgcParam, which then owns them.
    tabVideo = Named(new QWidget, "tabVideo");
    tabAudio = Named(new QWidget, "tabAudio");
    tabSystem = Named(new QWidget, "tabSystem");
    for (QWidget* tab : { tabVideo, tabAudio, tabSystem })
        pgcParam->addTab(tab, QString());
}

void TEncoderTabs::ShowTabCaptions()
{
    // Each tab is looked up by its page and not by a fixed number, so the captions stay right if a
    // frame adds or moves tabs.
    pgcParam->setTabText(pgcParam->indexOf(tabVideo), UiTextTable[UT_VideoParameters]);
    pgcParam->setTabText(pgcParam->indexOf(tabAudio), UiTextTable[UT_AudioParameters]);
    pgcParam->setTabText(pgcParam->indexOf(tabSystem), UiTextTable[UT_SystemParameters]);
    pgcParam->setCurrentWidget(tabVideo);
}

void TEncoderTabs::ShowTabImages(const QList<QIcon>& images)
{
    // With 12 images the indexes end at 11: video and audio get images 10 and 11, and the system
    // tab's 12 fails the size test and leaves its icon alone.
    const std::pair<QWidget*, int> tabs[] = { { tabVideo, 10 }, { tabAudio, 11 }, { tabSystem, 12 } };
    for (const auto& [tab, image] : tabs)
        if (image < images.size())
            pgcParam->setTabIcon(pgcParam->indexOf(tab), images[image]);
}

void TPictureSliders::BuildPictureRows(QWidget* parent)
{
    lblVideoBrightness = Named(new QLabel(parent), "lblVideoBrightness");
    pnlVideoBrightness = SliderPanel(parent, "pnlVideoBrightness");
    lblVideoContrast = Named(new QLabel(parent), "lblVideoContrast");
    pnlVideoContrast = SliderPanel(parent, "pnlVideoContrast");
    lblVideoSaturation = Named(new QLabel(parent), "lblVideoSaturation");
    pnlVideoSaturation = SliderPanel(parent, "pnlVideoSaturation");
    lblVideoHue = Named(new QLabel(parent), "lblVideoHue");
    pnlVideoHue = SliderPanel(parent, "pnlVideoHue");
}

std::array<std::pair<QLabel*, QWidget*>, 4> TPictureSliders::PictureRows() const
{
    return { { { lblVideoBrightness, pnlVideoBrightness },
               { lblVideoContrast, pnlVideoContrast },
               { lblVideoSaturation, pnlVideoSaturation },
               { lblVideoHue, pnlVideoHue } } };
}

std::array<QWidget*, 8> TPictureSliders::PictureControls() const
{
    // The sliders need no entry of their own: they sit in the panels, and Qt passes a panel's
    // disabled or hidden state on to its children.
    return { lblVideoBrightness, lblVideoContrast, lblVideoSaturation, lblVideoHue,
             pnlVideoBrightness, pnlVideoContrast, pnlVideoSaturation, pnlVideoHue };
}

void TPictureSliders::ShowPictureCaptions()
{
    lblVideoBrightness->setText(UiTextTable[UT_Brightness]);
    lblVideoContrast->setText(UiTextTable[UT_Contrast]);
    lblVideoSaturation->setText(UiTextTable[UT_Saturation]);
    lblVideoHue->setText(UiTextTable[UT_Hue]);
}

void TPictureSliders::MakePictureSliders(int levelMax, int hueMin, int hueMax)
{
    // Needs the panels and labels from BuildPictureRows. The levels start at 0, while the hue
    // takes both ends from the caller, since its byte is signed and may need a negative minimum.
    scbVideoBrightness = MakeSlider(pnlVideoBrightness, "scbVideoBrightness", 0, levelMax, lblVideoBrightness);
    scbVideoContrast = MakeSlider(pnlVideoContrast, "scbVideoContrast", 0, levelMax, lblVideoContrast);
    scbVideoSaturation = MakeSlider(pnlVideoSaturation, "scbVideoSaturation", 0, levelMax, lblVideoSaturation);
    scbVideoHue = MakeSlider(pnlVideoHue, "scbVideoHue", hueMin, hueMax, lblVideoHue);
}

void TPictureSliders::ShowPictureLevels(uint32_t brightness, uint32_t contrast, uint32_t saturation)
{
    // Hue is left out because its byte is signed; it goes through ShowHueByte instead.
    ShowPosition(scbVideoBrightness, brightness);
    ShowPosition(scbVideoContrast, contrast);
    ShowPosition(scbVideoSaturation, saturation);
}

void TPictureSliders::PictureLevelsInto(uint8_t& brightness, uint8_t& contrast, uint8_t& saturation) const
{
    // The cast keeps the low 8 bits, so these fields rely on a levelMax of at most 255.
    brightness = uint8_t(PositionOf(scbVideoBrightness));
    contrast = uint8_t(PositionOf(scbVideoContrast));
    saturation = uint8_t(PositionOf(scbVideoSaturation));
}

void TPictureSliders::ChangedPictureLevelsInto(uint8_t& brightness, uint8_t& contrast, uint8_t& saturation) const
{
    // Each argument is input as well as output: its present value is what the slider is compared
    // with. The caller must therefore load the fields as read before the call, which
    // PictureLevelsInto does not need.
    brightness = uint8_t(SliderField(scbVideoBrightness, brightness));
    contrast = uint8_t(SliderField(scbVideoContrast, contrast));
    saturation = uint8_t(SliderField(scbVideoSaturation, saturation));
}

// The step through int8_t restores the sign: 0xF6 becomes -10, where a direct cast to int would
// give 246.
void TPictureSliders::ShowHueByte(uint8_t hue) { scbVideoHue->SetPosition(int(int8_t(hue))); }

// The reverse of ShowHueByte: position -10 becomes 0xF6 again.
uint8_t TPictureSliders::HueByte() const { return uint8_t(int8_t(scbVideoHue->GetPosition())); }

void TVideoTabControls::BuildVideoControls(QWidget* tab)
{
    rgVideoInputMode = Named(new TRadioGroup(tab), "rgVideoInputMode");
    rgVideoFieldMode = Named(new TRadioGroup(tab), "rgVideoFieldMode");
    rgResolution = Named(new TRadioGroup(tab), "rgResolution");
    rgBitrateCtrlMode = Named(new TRadioGroup(tab), "rgBitrateCtrlMode");
    // Made between the mode groups and the bit-rate row, so that the default tab order runs down
    // the tab in that sequence.
    BuildPictureRows(tab);
    lblVideo_stream = Named(new QLabel(tab), "lblVideo_stream");
    pnlVideo_stream = SliderPanel(tab, "pnlVideo_stream");
}

std::array<TRadioGroup*, 4> TVideoTabControls::ModeGroups() const
{
    return { rgVideoInputMode, rgVideoFieldMode, rgResolution, rgBitrateCtrlMode };
}

void TRateModeButtons::BuildRateModeButtons(QWidget* parent, bool trailingStretch)
{
    lblBitrateCtrlMode = Named(new QLabel(parent), "lblBitrateCtrlMode");
    Panel1 = Named(new QWidget(parent), "Panel1");
    // Both buttons are children of Panel1, and Qt makes radio buttons exclusive among siblings.
    // Parented to the frame itself, they would join any other radio buttons there.
    rbCBR = Named(new QRadioButton(QStringLiteral("CBR"), Panel1), "rbCBR");
    rbVBR = Named(new QRadioButton(QStringLiteral("VBR"), Panel1), "rbVBR");
    rbCBR->setChecked(true);
    auto* rates = new QHBoxLayout(Panel1);
    rates->setContentsMargins(0, 0, 0, 0);
    rates->addWidget(rbCBR);
    rates->addWidget(rbVBR);
    if (trailingStretch)
        rates->addStretch();
}

void TAudioLists::BuildAudioLists(QWidget* parent, std::initializer_list<Which> order)
{
    BuildRows(*this, parent, kAudioRows, order);
}

void TAudioLists::ShowAudioCodes(uint32_t bitRate, uint32_t esMode, uint32_t layer, uint32_t samplingFreq)
{
    // The four arguments share one type and do not follow the order of Which, so a swapped pair
    // would compile and show codes on the wrong lists.
    ShowCode(cbAudioBitRate, int(bitRate));
    ShowCode(cbAudioESMode, int(esMode));
    ShowCode(cbAudioLayer, int(layer));
    ShowCode(cbAudioSamplingFreq, int(samplingFreq));
}

void TAudioLists::ChosenAudioCodes(uint32_t& bitRate, uint32_t& esMode, uint32_t& layer, uint32_t& samplingFreq) const
{
    // The incoming value is the fallback: a bit rate code of 7 that no item carries shows no item
    // and comes back as 7. The fields must hold the codes as read before the call.
    bitRate = uint32_t(ChosenCode(cbAudioBitRate, int(bitRate)));
    esMode = uint32_t(ChosenCode(cbAudioESMode, int(esMode)));
    layer = uint32_t(ChosenCode(cbAudioLayer, int(layer)));
    samplingFreq = uint32_t(ChosenCode(cbAudioSamplingFreq, int(samplingFreq)));
}

void TStreamEdits::BuildStreamEdits(QWidget* parent, std::initializer_list<Which> order)
{
    BuildRows(*this, parent, kStreamRows, order);
    // A frame may leave a PID edit out of its order, and its pointer is then null. The width is
    // for 1FFF, the largest 13-bit PID in hexadecimal.
    for (QLineEdit* pid : { edtPMTPID, edtVideoPID, edtAudioPID, edtPCRPID })
        if (pid)
            SetWidestText(pid, QStringLiteral("1FFF"));
}

void TStreamEdits::ShowStreamIds(uint32_t pmtPid, uint32_t videoPid, uint32_t audioPid, uint32_t pcrPid,
                                 std::span<const uint8_t> providerName, std::span<const uint8_t> programName)
{
    // Unlike the build step, this tests no pointer, so a frame that calls it must have made all
    // six edits.
    edtPMTPID->setText(HexFieldText(pmtPid));
    edtVideoPID->setText(HexFieldText(videoPid));
    edtAudioPID->setText(HexFieldText(audioPid));
    edtPCRPID->setText(HexFieldText(pcrPid));
    edtprovider_name->setText(NameFieldText(providerName));
    edtprogram_name->setText(NameFieldText(programName));
}

bool TStreamEdits::StoreNames(QWidget* page, std::span<uint8_t> providerName, std::span<uint8_t> programName) const
{
    // The && stops at the first refusal, so the user sees one error and a refused program name
    // leaves the provider name unread. If only the provider name is refused, the program name has
    // been handled already, so a caller should discard both buffers on false.
    return StoreNameField(page, edtprogram_name, programName) && StoreNameField(page, edtprovider_name, providerName);
}

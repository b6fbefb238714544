/*
 * Edits one encoder channel's coding and picture parameters in three tabs, the third of them
 * hidden. The constructor builds the widgets, and InitFrame then fills in texts, lists and
 * sliders, so it has to run before a record is shown. RecordToControls keeps a copy of the loaded
 * record and shows it; ControlsToRecord starts from that copy, overwrites what the controls hold
 * and hands back the result. Video standard and encoder standard decide which frame rates, sizes
 * and aspect ratios are on offer, so a change to either rebuilds those lists.
 */
#include "Partial/EnMul/EnParamsFrame.h"

#include "platform/gui/EditWidth.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/ExtrScrollBar.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/RadioGroup.h"
#include "z/ctrls/Validators.h"
#include "z/program.h"
#include "z/storedtext.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

constexpr int kHueMin = -127;
constexpr int kHueMax = 128;
constexpr int kPidTyping = 3;
// The limit is the width of the record's 16-bit PID fields, not the 13 bits a transport stream PID
// has.
constexpr int kPidMax = 0xFFFF;

// Each item carries its wire code beside its text, so choices are later found and read back by
// code and not by position.
void FillTable(TStringsRef list, std::span<const TNameValue> table)
{
    list.Clear();
    for (const TNameValue& row : table)
        list.Add(QString::fromLatin1(row.Name), row.Value);
}

// Fills the list and chooses the entry carrying `code`.
void FillChoosing(TStringsRef list, std::span<const TNameValue> table, int code)
{
    FillTable(list, table);
    // The argument is a wire code, not an index: 5 in the TV standard list picks PAL_B, the fifth
    // item, at index 4.
    list.SetItemIndex(IndexOfObject(list, code));
}

QString Hex4(uint16_t value)
{
    // The precision pads with zeros to four digits, so 0x22 shows as "0022".
    return QString::asprintf("%.4X", unsigned(value));
}

// The stored name up to its first zero byte, or all 20 bytes when there is none. The search is
// bounded because a full field has no terminator. The bytes are copied, so the result does not
// depend on the picture's lifetime.
QByteArray ProviderBytes(const EnMulChPicture& picture)
{
    const auto* begin = reinterpret_cast<const char*>(picture.Provider);
    return QByteArray(begin, int(std::find(begin, begin + kEnMulProviderSize, '\0') - begin));
}

// The slider position a hue byte shows: the signed byte, brought into the slider's range.
int HuePosition(uint8_t hue)
{
    // The cast to int8_t restores the sign before clamping: 0xF6 gives -10, while 0x80 gives -128
    // and is clamped to -127.
    return std::clamp(int(int8_t(hue)), kHueMin, kHueMax);
}

} // namespace

TfmEnParams::TfmEnParams(QWidget* parent)
    : QFrame(parent)
{
    BuildControls();
}

// The fields not set here are zero, which is itself a code: BitrateMode 0 is VBR and EncStandard 0
// is MPEG-2, while TvStandard 0 matches no item of its list and counts as 625 lines.
EnMulChCoding TfmEnParams::DefaultCoding()
{
    EnMulChCoding coding {};
    coding.AudioPid = 0x22;
    coding.VideoPid = 0x21;
    coding.PcrPid = 0x23;
    return coding;
}

// Creates controls and layouts once. Tab titles and most captions stay empty and the lists
// unfilled until InitFrame.
void TfmEnParams::BuildControls()
{
    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    (new QVBoxLayout(this))->addWidget(PageControl1);
    TabSheet11 = Named(new QWidget, "TabSheet11");
    TabSheet12 = Named(new QWidget, "TabSheet12");
    TabSheet13 = Named(new QWidget, "TabSheet13");
    PageControl1->addTab(TabSheet11, QString());
    PageControl1->addTab(TabSheet12, QString());
    PageControl1->addTab(TabSheet13, QString());
    // The operator does not see the system tab; its values pass through unchanged.
    PageControl1->setTabVisible(2, false);

    auto combo = [](QWidget* parent, const char* name) { return Named(new QComboBox(parent), name); };
    // The buddy must already exist, so each of these labels is created after its control.
    auto label = [](QWidget* parent, const char* name, QWidget* buddy) {
        auto* l = Named(new QLabel(parent), name);
        l->setBuddy(buddy);
        return l;
    };
    auto group = [](QWidget* parent, const char* name) { return Named(new TRadioGroup(parent), name); };

    // --- video ---
    QWidget* v = TabSheet11;
    GroupBox2 = Named(new QGroupBox(v), "GroupBox2");
    cbSRC_TV_STANDARD = combo(GroupBox2, "cbSRC_TV_STANDARD");
    cbSRC_TV_STANDARD->setAccessibleName(QStringLiteral("Video Standard"));
    chkAuto = Named(new QCheckBox(GroupBox2), "chkAuto");
    auto* standardRow = new QHBoxLayout(GroupBox2);
    standardRow->addWidget(cbSRC_TV_STANDARD);
    standardRow->addWidget(chkAuto);
    rgVID_ENC_STANDARD = group(v, "rgVID_ENC_STANDARD");
    rgVID_BITRATE_MODE = group(v, "rgVID_BITRATE_MODE");
    rgMP4_PROFILE = group(v, "rgMP4_PROFILE");
    rgVIDEO_SHARPNESS = group(v, "rgVIDEO_SHARPNESS");
    rgGOP_B_PICTURE_NUM = group(v, "rgGOP_B_PICTURE_NUM");
    cbVID_BITRATE = combo(v, "cbVID_BITRATE");
    cbVID_MAX_BITRATE = combo(v, "cbVID_MAX_BITRATE");
    cbVID_FRAME_RATE = combo(v, "cbVID_FRAME_RATE");
    cbVID_DIS_WIDTH = combo(v, "cbVID_DIS_WIDTH");
    cbVID_ASPECT_RATIO = combo(v, "cbVID_ASPECT_RATIO");
    lblVID_BITRATE = label(v, "lblVID_BITRATE", cbVID_BITRATE);
    lblVID_MAX_BITRATE = label(v, "lblVID_MAX_BITRATE", cbVID_MAX_BITRATE);
    lblVID_FRAME_RATE = label(v, "lblVID_FRAME_RATE", cbVID_FRAME_RATE);
    lblVID_DIS_WIDTH = label(v, "lblVID_DIS_WIDTH", cbVID_DIS_WIDTH);
    lblVID_ASPECT_RATIO = label(v, "lblVID_ASPECT_RATIO", cbVID_ASPECT_RATIO);
    // These panels are only holders; InitFrame puts the sliders in them, which is why the slider
    // labels below get no buddy.
    pnlVideoBrightness = SliderPanel(v, "pnlVideoBrightness");
    pnlVideoContrast = SliderPanel(v, "pnlVideoContrast");
    pnlVideoSaturation = SliderPanel(v, "pnlVideoSaturation");
    pnlVideoHue = SliderPanel(v, "pnlVideoHue");
    lblVideoBrightness = Named(new QLabel(v), "lblVideoBrightness");
    lblVideoContrast = Named(new QLabel(v), "lblVideoContrast");
    lblVideoSaturation = Named(new QLabel(v), "lblVideoSaturation");
    lblVideoHue = Named(new QLabel(v), "lblVideoHue");

    auto* grid = new QGridLayout(v);
    grid->addWidget(GroupBox2, 0, 0, 1, 2);
    grid->addWidget(rgVID_ENC_STANDARD, 1, 0);
    grid->addWidget(rgMP4_PROFILE, 1, 1);
    grid->addWidget(rgVID_BITRATE_MODE, 2, 0);
    grid->addWidget(rgVIDEO_SHARPNESS, 2, 1);
    grid->addWidget(rgGOP_B_PICTURE_NUM, 3, 0, 1, 2);
    int row = 4;
    // Spelling out the type of the first pair fixes the element type for the braced pairs that
    // follow. The row counter advances only after both widgets are placed, and runs on into the
    // next loop: the lists take rows 4 to 8, the sliders 9 to 12.
    for (auto [l, c] : { std::pair<QLabel*, QComboBox*> { lblVID_BITRATE, cbVID_BITRATE },
                         { lblVID_MAX_BITRATE, cbVID_MAX_BITRATE }, { lblVID_FRAME_RATE, cbVID_FRAME_RATE },
                         { lblVID_DIS_WIDTH, cbVID_DIS_WIDTH }, { lblVID_ASPECT_RATIO, cbVID_ASPECT_RATIO } }) {
        grid->addWidget(l, row, 0);
        grid->addWidget(c, row++, 1);
    }
    for (auto [l, p] : { std::pair<QLabel*, QWidget*> { lblVideoBrightness, pnlVideoBrightness },
                         { lblVideoContrast, pnlVideoContrast }, { lblVideoSaturation, pnlVideoSaturation },
                         { lblVideoHue, pnlVideoHue } }) {
        grid->addWidget(l, row, 0);
        grid->addWidget(p, row++, 1);
    }

    // --- audio ---
    QWidget* a = TabSheet12;
    rgAUDIO_BITRATE = group(a, "rgAUDIO_BITRATE");
    rgAUDIO_BITRATE->SetColumns(4);
    rgAUDIO_FORMAT = group(a, "rgAUDIO_FORMAT");
    rgOUTPUT_AUDIO_SAMPLE_RATE = group(a, "rgOUTPUT_AUDIO_SAMPLE_RATE");
    auto* audio = new QVBoxLayout(a);
    audio->addWidget(rgAUDIO_FORMAT);
    audio->addWidget(rgAUDIO_BITRATE);
    audio->addWidget(rgOUTPUT_AUDIO_SAMPLE_RATE);

    // --- system (hidden) ---
    QWidget* s = TabSheet13;
    gbProgramName = Named(new QGroupBox(s), "gbProgramName");
    auto edit = [](QWidget* parent, const char* name) { return Named(new QLineEdit(parent), name); };
    edtOUT_VIDEO_PID = edit(s, "edtOUT_VIDEO_PID");
    edtOUT_AUDIO_PID = edit(s, "edtOUT_AUDIO_PID");
    edtOUT_PCR_PID = edit(s, "edtOUT_PCR_PID");
    // The same hexadecimal values as in DefaultCoding; keep the two in step.
    edtOUT_VIDEO_PID->setText(QStringLiteral("21"));
    edtOUT_AUDIO_PID->setText(QStringLiteral("22"));
    edtOUT_PCR_PID->setText(QStringLiteral("23"));
    for (QLineEdit* e : { edtOUT_VIDEO_PID, edtOUT_AUDIO_PID, edtOUT_PCR_PID }) {
        BindKeySet(e, kKeysHex, kPidTyping);
        SetWidestText(e, QStringLiteral("1FFF"));
    }
    lblOUT_VIDEO_PID = label(s, "lblOUT_VIDEO_PID", edtOUT_VIDEO_PID);
    lblOUT_AUDIO_PID = label(s, "lblOUT_AUDIO_PID", edtOUT_AUDIO_PID);
    lblOUT_PCR_PID = label(s, "lblOUT_PCR_PID", edtOUT_PCR_PID);
    lblOUT_VIDEO_PID->setText(QStringLiteral("Video PID(0x)"));
    lblOUT_AUDIO_PID->setText(QStringLiteral("Audio PID(0x)"));
    lblOUT_PCR_PID->setText(QStringLiteral("PCR PID(0x)"));
    edtProgramName = edit(gbProgramName, "edtProgramName");
    edtProvider = edit(gbProgramName, "edtProvider");
    // This limits characters, while the record's field holds 20 bytes. A name in a multi-byte
    // encoding can pass here and still be too long, so ControlsToRecord measures the encoded bytes
    // again.
    edtProvider->setMaxLength(kEnMulProviderSize);
    lblProgramName = label(gbProgramName, "lblProgramName", edtProgramName);
    lblProvider = label(gbProgramName, "lblProvider", edtProvider);
    lblProgramName->setVisible(false);
    edtProgramName->setVisible(false);
    rbInsert = Named(new QRadioButton(gbProgramName), "rbInsert");
    rbNotInsert = Named(new QRadioButton(gbProgramName), "rbNotInsert");
    auto* names = new QGridLayout(gbProgramName);
    names->addWidget(lblProgramName, 0, 0);
    names->addWidget(edtProgramName, 0, 1);
    names->addWidget(lblProvider, 1, 0);
    names->addWidget(edtProvider, 1, 1);
    names->addWidget(rbInsert, 2, 0);
    names->addWidget(rbNotInsert, 2, 1);
    auto* system = new QGridLayout(s);
    system->addWidget(lblOUT_VIDEO_PID, 0, 0);
    system->addWidget(edtOUT_VIDEO_PID, 0, 1);
    system->addWidget(lblOUT_AUDIO_PID, 1, 0);
    system->addWidget(edtOUT_AUDIO_PID, 1, 1);
    system->addWidget(lblOUT_PCR_PID, 2, 0);
    system->addWidget(edtOUT_PCR_PID, 2, 1);
    system->addWidget(gbProgramName, 3, 0, 1, 2);

    rgVID_ENC_STANDARD->OnClick = [this](QObject*) { rgVID_ENC_STANDARDClick(); };
    rgMP4_PROFILE->OnClick = [this](QObject*) { rgMP4_PROFILEClick(); };
    rgVID_BITRATE_MODE->OnClick = [this](QObject*) { rgVID_BITRATE_MODEClick(); };
    // The activated signal comes only from a choice by the user, not from a selection made in
    // code. InitFrame and RecordToControls therefore call RefreshVideoLists themselves.
    connect(cbSRC_TV_STANDARD, &QComboBox::activated, this, [this] { cbSRC_TV_STANDARDChange(); });
}

// Sets the texts from the interface table and puts the lists at their starting choices. It can run
// again, for instance to take up changed texts, but that also resets the list choices, so a record
// has to be shown again afterwards.
void TfmEnParams::InitFrame()
{
    PageControl1->setTabText(0, UiTextTable[UT_VideoParameters]);
    PageControl1->setTabText(1, UiTextTable[UT_AudioParameters]);
    PageControl1->setTabText(2, UiTextTable[UT_SystemParameters]);
    rgVID_BITRATE_MODE->setTitle(UiTextTable[UT_BitrateMode]);
    rgVIDEO_SHARPNESS->setTitle(UiTextTable[UT_VideoSharpness]);
    rgVID_ENC_STANDARD->setTitle(UiTextTable[UT_EncStandard]);
    rgMP4_PROFILE->setTitle(UiTextTable[UT_Mpeg4FileFormat]);
    GroupBox2->setTitle(UiTextTable[UT_VideoStandard]);
    chkAuto->setText(QStringLiteral("Auto"));
    lblVID_MAX_BITRATE->setText(UiTextTable[UT_MaxVideoBitrate]);
    lblVID_FRAME_RATE->setText(UiTextTable[UT_FrameRate]);
    lblVID_BITRATE->setText(UiTextTable[UT_Bitrate]);
    lblVID_DIS_WIDTH->setText(UiTextTable[UT_DisplayWidth]);
    lblVID_ASPECT_RATIO->setText(UiTextTable[UT_AspectRatio]);
    rgGOP_B_PICTURE_NUM->setTitle(UiTextTable[UT_BFrameInGop]);
    lblVideoHue->setText(UiTextTable[UT_Hue]);
    lblVideoSaturation->setText(UiTextTable[UT_Saturation]);
    lblVideoContrast->setText(UiTextTable[UT_Contrast]);
    lblVideoBrightness->setText(UiTextTable[UT_Brightness]);
    rgAUDIO_BITRATE->setTitle(UiTextTable[UT_AudioBitrate]);
    rgAUDIO_FORMAT->setTitle(UiTextTable[UT_AudioFormat]);
    rgOUTPUT_AUDIO_SAMPLE_RATE->setTitle(UiTextTable[UT_SampleFrequency]);
    gbProgramName->setTitle(QStringLiteral("Add Program Name"));
    lblProgramName->setText(UiTextTable[UT_ProgramName]);
    lblProvider->setText(UiTextTable[UT_ProviderName]);
    rbInsert->setText(UiTextTable[UT_Insert]);
    rbNotInsert->setText(UiTextTable[UT_NotInsert]);

    // The sliders are made on the first call only; without the test each further call would add
    // another slider to every panel.
    if (!scbVideoBrightness) {
        scbVideoBrightness = MakeSlider(pnlVideoBrightness, "scbVideoBrightness", 0, 255, lblVideoBrightness);
        scbVideoContrast = MakeSlider(pnlVideoContrast, "scbVideoContrast", 0, 255, lblVideoContrast);
        scbVideoSaturation = MakeSlider(pnlVideoSaturation, "scbVideoSaturation", 0, 255, lblVideoSaturation);
        scbVideoHue = MakeSlider(pnlVideoHue, "scbVideoHue", kHueMin, kHueMax, lblVideoHue);
    }

    FillChoosing(cbSRC_TV_STANDARD, kEnMulTvStandards, 5);
    FillChoosing(rgVID_ENC_STANDARD, kEnMulEncStandards, 0);
    FillChoosing(rgVID_BITRATE_MODE, kEnMulBitrateModes, 1);
    // These texts come from the interface table, so there is no constant name table to fill from.
    // The count before each addition serves as the code, giving 0 to 3 in the order listed.
    rgVIDEO_SHARPNESS->Clear();
    for (UiTextId id : { UT_Close, UT_Smoothness, UT_General, UT_Sharpness })
        rgVIDEO_SHARPNESS->Add(UiTextTable[id], rgVIDEO_SHARPNESS->Count());
    rgVIDEO_SHARPNESS->SetItemIndex(0);
    FillChoosing(rgGOP_B_PICTURE_NUM, kEnMulGopB, 4);
    FillChoosing(rgAUDIO_FORMAT, kEnMulAudioFormats, 2);
    // Needs the TV standard and encoder standard lists filled and chosen, since both decide what
    // it offers.
    RefreshVideoLists();
    FillChoosing(rgMP4_PROFILE, kEnMulMp4Profiles, 2);
    FillChoosing(rgOUTPUT_AUDIO_SAMPLE_RATE, kEnMulSampleRates, 7);
    FillChoosing(rgAUDIO_BITRATE, kEnMulAudioBitrates, 4);
    for (QComboBox* c : { cbVID_BITRATE, cbVID_MAX_BITRATE }) {
        c->clear();
        // The codes run from 125 for item 0 to 152 x 125 = 19000 kbit/s for item 151, which is the
        // one chosen at the start.
        for (int i = 0; i < kEnMulBitrateItems; ++i)
            AddStringItem(c, QString::fromStdString(EnMulBitrateText(i)), (i + 1) * kEnMulBitrateStep);
        c->setCurrentIndex(kEnMulBitrateItems - 1);
    }
    // Matches the starting choices above: CBR has no use for a maximum rate, and MPEG-2 none for
    // an MPEG-4 profile.
    cbVID_MAX_BITRATE->setEnabled(false);
    rgMP4_PROFILE->setEnabled(false);
}

// The loaded record's code goes along as the alternative to the list's choice, as in the two
// methods below.
bool TfmEnParams::Is525Line() const
{
    return EnMulIs525Line(ChosenCode(cbSRC_TV_STANDARD, m_coding->TvStandard));
}

// Returns the encoder standard's code and not a truth value, so callers compare it with 1. Any
// other code is treated as MPEG-2.
int TfmEnParams::IsMpeg4() const
{
    return ChosenCode(rgVID_ENC_STANDARD, m_coding->EncStandard);
}

int TfmEnParams::GetBitrateModeCode() const
{
    return ChosenCode(rgVID_BITRATE_MODE, m_coding->BitrateMode);
}

// Rebuilds the lists that depend on line count and encoder standard. The earlier frame rate, size
// and aspect ratio are not kept, so code that shows a record must call this first and set those
// three afterwards.
void TfmEnParams::RefreshVideoLists()
{
    const bool is525 = Is525Line();
    const bool mpeg4 = IsMpeg4() == 1;
    FillAndChooseFirst(cbVID_FRAME_RATE, EnMulFrameRates(is525, mpeg4));
    // The starting size is the smallest for 525 lines and the largest for 625 lines.
    FillChoosing(cbVID_DIS_WIDTH, EnMulSizes(is525), is525 ? EnMulSizeCode(176, 120) : EnMulSizeCode(720, 576));
    rgMP4_PROFILE->setEnabled(mpeg4);
    FillAndChooseFirst(cbVID_ASPECT_RATIO, EnMulAspects(mpeg4));
}

// All three handlers rebuild the lists, so a click on the profile also puts frame rate, size and
// aspect ratio back to their starting choices.
void TfmEnParams::rgVID_ENC_STANDARDClick() { RefreshVideoLists(); }
void TfmEnParams::rgMP4_PROFILEClick() { RefreshVideoLists(); }
void TfmEnParams::cbSRC_TV_STANDARDChange() { RefreshVideoLists(); }

void TfmEnParams::rgVID_BITRATE_MODEClick()
{
    // Only code 1, CBR, locks the maximum rate; every other code leaves it open to change.
    cbVID_MAX_BITRATE->setEnabled(GetBitrateModeCode() != 1);
}

// Shows a record and makes it the base for the next ControlsToRecord. The sliders must exist, so
// InitFrame comes first.
void TfmEnParams::RecordToControls(const EnMulChCoding& coding, const EnMulChPicture& picture)
{
    // The whole record is kept, including reserved bytes and values no control can show, so that
    // they can go back as read.
    m_coding.Set(coding);
    m_picture.Set(picture);
    // Both standards have to be chosen before the lists are rebuilt, and the dependent codes shown
    // after that. With PAL_B and MPEG-4, for example, frame rate 12 exists only in the rebuilt
    // list, and a rebuild after choosing it would put 25 back.
    ShowCode(cbSRC_TV_STANDARD, coding.TvStandard);
    ShowCode(rgVID_ENC_STANDARD, coding.EncStandard);
    RefreshVideoLists();
    ShowCode(rgAUDIO_BITRATE, coding.AudioBitrate);
    ShowCode(rgAUDIO_FORMAT, coding.AudioFormat);
    ShowCode(rgGOP_B_PICTURE_NUM, coding.GopB);
    ShowCode(rgMP4_PROFILE, coding.Mp4Profile);
    edtOUT_AUDIO_PID->setText(Hex4(coding.AudioPid));
    edtOUT_PCR_PID->setText(Hex4(coding.PcrPid));
    edtOUT_VIDEO_PID->setText(Hex4(coding.VideoPid));
    ShowCode(rgOUTPUT_AUDIO_SAMPLE_RATE, coding.SampleRate);
    ShowCode(cbVID_ASPECT_RATIO, coding.Aspect);
    ShowCode(cbVID_BITRATE, int(coding.VideoBitrate));
    ShowCode(rgVID_BITRATE_MODE, coding.BitrateMode);
    // Reads the mode just shown, so that the maximum rate is open or locked to suit the loaded
    // record.
    rgVID_BITRATE_MODEClick();
    // A size whose halves do not fit the code stands for no item.
    if (coding.Width <= 0xFFFF && coding.Height <= 0x7FFF)
        ShowCode(cbVID_DIS_WIDTH, EnMulSizeCode(int(coding.Width), int(coding.Height)));
    else
        cbVID_DIS_WIDTH->setCurrentIndex(-1);
    ShowCode(cbVID_FRAME_RATE, coding.FrameRate);
    ShowCode(cbVID_MAX_BITRATE, int(coding.MaxVideoBitrate));
    ShowCode(rgVIDEO_SHARPNESS, coding.Sharpness);
    edtProvider->setText(StoredText(ProviderBytes(picture)));
    scbVideoBrightness->SetPosition(picture.Brightness);
    scbVideoContrast->SetPosition(picture.Contrast);
    scbVideoSaturation->SetPosition(picture.Saturation);
    scbVideoHue->SetPosition(HuePosition(picture.Hue));
}

// Builds the record from the controls. Returns false after telling the user when a PID or the
// provider name is unusable; *coding and *picture are then untouched, because all work is done on
// local copies.
bool TfmEnParams::ControlsToRecord(EnMulChCoding* coding, EnMulChPicture* picture)
{
    // Starting from the loaded record carries over what the controls do not set, such as the
    // reserved bytes.
    EnMulChCoding c = *m_coding;
    EnMulChPicture p = *m_picture;
    try {
        const int video = HexFieldToInt(edtOUT_VIDEO_PID->text());
        const int audio = HexFieldToInt(edtOUT_AUDIO_PID->text());
        const int pcr = HexFieldToInt(edtOUT_PCR_PID->text());
        // The range is tested before the casts to 16 bits, which would turn 0x10000 into 0.
        // Throwing sends a value out of range down the same path as text that fails to convert.
        for (int pid : { video, audio, pcr })
            if (pid < 0 || pid > kPidMax)
                throw std::invalid_argument("'" + std::to_string(pid) + "' is not a valid PID");
        c.VideoPid = uint16_t(video);
        c.AudioPid = uint16_t(audio);
        c.PcrPid = uint16_t(pcr);
    } catch (const std::exception& error) {
        ShowConvertError(this, error);
        return false;
    }
    const QByteArray stored = ProviderBytes(*m_picture);
    // The name is encoded again only when its text was changed. Otherwise the stored bytes stay
    // exactly as they came, including any that follow the first zero.
    if (!SameStoredText(stored, edtProvider->text())) {
        QByteArray typed;
        // A changed name keeps the codec of the stored one. The limit applies to encoded bytes:
        // exactly 20 are accepted and fill the field without a terminator.
        if (!EncodeText(edtProvider->text(), CodecOf(stored), &typed) || typed.size() > kEnMulProviderSize) {
            ShowMessage(this, UiTextTable[UT_ProviderName] + QStringLiteral(": at most 20 characters"));
            return false;
        }
        // Clearing first keeps the end of a longer old name from showing: "XY" written over
        // "ABCDE" would otherwise read "XYCDE".
        std::fill(std::begin(p.Provider), std::end(p.Provider), uint8_t(0));
        std::copy(typed.begin(), typed.end(), p.Provider);
    }

    c.TvStandard = uint8_t(ChosenCode(cbSRC_TV_STANDARD, m_coding->TvStandard));
    c.EncStandard = uint8_t(ChosenCode(rgVID_ENC_STANDARD, m_coding->EncStandard));
    c.AudioBitrate = uint8_t(ChosenCode(rgAUDIO_BITRATE, m_coding->AudioBitrate));
    c.AudioFormat = uint8_t(ChosenCode(rgAUDIO_FORMAT, m_coding->AudioFormat));
    c.GopB = uint8_t(ChosenCode(rgGOP_B_PICTURE_NUM, m_coding->GopB));
    c.Mp4Profile = uint8_t(ChosenCode(rgMP4_PROFILE, m_coding->Mp4Profile));
    c.SampleRate = uint8_t(ChosenCode(rgOUTPUT_AUDIO_SAMPLE_RATE, m_coding->SampleRate));
    c.Aspect = uint8_t(ChosenCode(cbVID_ASPECT_RATIO, m_coding->Aspect));
    c.VideoBitrate = uint32_t(ChosenCode(cbVID_BITRATE, int(m_coding->VideoBitrate)));
    c.BitrateMode = uint8_t(ChosenCode(rgVID_BITRATE_MODE, m_coding->BitrateMode));
    // With no size chosen, the width and height of the loaded record stay, which preserves a size
    // the list does not offer.
    if (cbVID_DIS_WIDTH->currentIndex() >= 0) {
        // Undoes EnMulSizeCode: 720*576 has code 576 x 65536 + 720 = 37749456, whose low 16 bits
        // give 720 and whose upper part gives 576. RecordToControls limits the height to 0x7FFF so
        // that the code fits a signed 32-bit int.
        const int size = SelectedObject(cbVID_DIS_WIDTH);
        c.Width = uint32_t(size & 0xFFFF);
        c.Height = uint32_t(size >> 16);
    }
    c.FrameRate = uint8_t(ChosenCode(cbVID_FRAME_RATE, m_coding->FrameRate));
    c.MaxVideoBitrate = uint32_t(ChosenCode(cbVID_MAX_BITRATE, int(m_coding->MaxVideoBitrate)));
    c.Sharpness = uint8_t(ChosenCode(rgVIDEO_SHARPNESS, m_coding->Sharpness));

    // These three sliders run from 0 to 255, so the cast to a byte loses nothing.
    p.Brightness = uint8_t(PositionOf(scbVideoBrightness));
    p.Contrast = uint8_t(PositionOf(scbVideoContrast));
    p.Saturation = uint8_t(PositionOf(scbVideoSaturation));
    // A hue of -128 shows at the slider's end; untouched, it goes back as it came.
    const int hue = scbVideoHue->GetPosition();
    // Compares with the position the loaded hue was shown at. A loaded 0x80 sits at -127; if the
    // slider is still there, 0x80 is kept, where a plain write would make it 0x81. A slider moved
    // to -10 stores 0xF6.
    if (hue != HuePosition(m_picture->Hue))
        p.Hue = uint8_t(hue & 0xFF);

    *coding = c;
    *picture = p;
    // The kept copy is not updated here, so a further call still starts from the record last
    // shown.
    return true;
}

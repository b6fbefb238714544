/*
 * Builds the encoder's tab, three pages of controls, and keeps it in step with one held record,
 * Params. Control handlers write their fields into Params as the operator works, while ShowParams
 * goes the other way, from a record into the controls, and so sets handlers off again. Refresh
 * takes a device's reply into Params before showing it; Confirm sends Params only once RequireRead
 * lets it through. Factory defaults and an imported file each replace the whole record and then go
 * to SendParams, so the new record has to be in place before that call.
 */
#include "pages/Encoder/EncoderTab.h"

#include "Encoder/EncoderConfigFile.h"
#include "platform/gui/DeviceCall.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/RadioGroup.h"
#include "z/devnode.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// These codes are the bytes stored in VideoInput. ShowParams compares a record against the same
// three, so a new input needs its code here, a radio button in BuildVideoPage and an entry in both
// checks of ShowParams.
constexpr uint8_t kInputCvbs = 12;
constexpr uint8_t kInputSVideo = 68;
constexpr uint8_t kInputYPbPr = 150;

// The defaults of the record's fields.
constexpr uint8_t kDefaultPictures[8] = { 88, 145, 137, 0, 135, 120, 130, 127 };
// In Kbps, the unit of ScrollBar9 and Edit16; it has to stay within that bar's range of 1000 to
// 15000.
constexpr uint32_t kDefaultBitRate = 6000;
} // namespace

// Members are initialised in the order the class declares them, so tabEncoder must stay declared
// above Params and the two last-PID holders, which are constructed with it.
TEncoderTab::TEncoderTab(QTabWidget* pageControl)
    : tabEncoder(Named(new QWidget, "tabEncoder"))
    , Params(tabEncoder)
    , EncoderLastVideoPid(tabEncoder, 0)
    , EncoderLastAudioPid(tabEncoder, 0)
{
    // addTab hands the sheet to the page control, so the widgets belong to Qt's parent chain and
    // not to this object.
    pageControl->addTab(tabEncoder, QStringLiteral("Encoder"));
    PageControl7 = Named(new QTabWidget(tabEncoder), "PageControl7");
    TabSheet28 = Named(new QWidget, "TabSheet28");
    TabSheet29 = Named(new QWidget, "TabSheet29");
    TabSheet30 = Named(new QWidget, "TabSheet30");
    PageControl7->addTab(TabSheet28, QStringLiteral("Video Parameters"));
    PageControl7->addTab(TabSheet29, QStringLiteral("Audio Parameters"));
    PageControl7->addTab(TabSheet30, QStringLiteral("System Parameters"));
    auto* layout = new QVBoxLayout(tabEncoder);
    layout->addWidget(PageControl7);
    // The page builders parent their controls to the three TabSheet widgets, so those must exist
    // by now.
    BuildVideoPage();
    BuildAudioPage();
    BuildSystemPage();
}

void TEncoderTab::BuildVideoPage()
{
    QWidget* page = TabSheet28;
    auto* inputs = new QHBoxLayout;
    RadioButton1 = MakeRadio(page, "RadioButton1", "CVBS", [this] { SelectVideoInput(kInputCvbs); });
    RadioButton2 = MakeRadio(page, "RadioButton2", "S-Video", [this] { SelectVideoInput(kInputSVideo); });
    RadioButton3 = MakeRadio(page, "RadioButton3", "YPbPr", [this] { SelectVideoInput(kInputYPbPr); });
    for (QRadioButton* b : { RadioButton1, RadioButton2, RadioButton3 })
        inputs->addWidget(b);
    auto* formats = new QHBoxLayout;
    // The codes do not follow the order of the buttons: PAL stores 2 and NTSC stores 1. ShowParams
    // repeats the same pairs and has to be changed along with these.
    RadioButton4 = MakeRadio(page, "RadioButton4", "Auto", [this] { Params.VideoFormat = 0; });
    RadioButton5 = MakeRadio(page, "RadioButton5", "PAL", [this] { Params.VideoFormat = 2; });
    RadioButton6 = MakeRadio(page, "RadioButton6", "NTSC", [this] { Params.VideoFormat = 1; });
    for (QRadioButton* b : { RadioButton4, RadioButton5, RadioButton6 })
        formats->addWidget(b);
    auto* broadcast = new QHBoxLayout;
    // "Video" stores 1 and "Broadcast" stores 0; the field is not an index of the button.
    RadioButton7 = MakeRadio(page, "RadioButton7", "Video", [this] { Params.Broadcast = 1; });
    RadioButton8 = MakeRadio(page, "RadioButton8", "Broadcast", [this] { Params.Broadcast = 0; });
    broadcast->addWidget(RadioButton7);
    broadcast->addWidget(RadioButton8);
    auto* gop = new QHBoxLayout;
    const char* gopTexts[] = { "I", "IP", "IBP", "IBBP" };
    for (int i = 0; i < 4; ++i) {
        // Here the index is the stored value: i = 3 makes RadioButton15, "IBBP", which writes Gop
        // = 3. The handler captures i by value because the loop variable is gone when the button
        // is used.
        Gop[i] = MakeRadio(page, QStringLiteral("RadioButton%1").arg(12 + i), gopTexts[i], [this, i] { Params.Gop = uint32_t(i); });
        gop->addWidget(Gop[i]);
    }

    auto* pictures = new QGridLayout;
    const char* rowTexts[] = { "Video Brightness", "Video Contrast", "Video Saturation", "Video Hue",
                               "Y Contrast",       "Pb Saturation",  "Pr Saturation",    "Y Brightness" };
    const TPictureRules rules { QStringLiteral("非法输入") };
    for (int i = 0; i < 8; ++i) {
        // The hue row runs from -128 to 127, the other rows from 0 to 255. The row's name, range
        // and byte conversion all follow from i, so the order of rowTexts is also the order of
        // Params.Picture.
        const bool hue = i == kHueRow;
        ScrollBar[i] = MakeBar(page, QStringLiteral("ScrollBar%1").arg(i + 1), hue ? -128 : 0, hue ? 127 : 255);
        PictureEdit[i] = Named(new QLineEdit(page), QStringLiteral("Edit%1").arg(i + 1));
        auto* label = new QLabel(QLatin1String(rowTexts[i]), page);
        label->setBuddy(PictureEdit[i]);
        pictures->addWidget(label, i, 0);
        pictures->addWidget(ScrollBar[i], i, 1);
        pictures->addWidget(PictureEdit[i], i, 2);
        // A bar position of 0 to 255 fits the byte as it is, so a plain cast does for seven rows.
        // Hue positions can be negative and go through EncoderHueByte; ShowParams undoes that with
        // EncoderHueOf.
        BindPictureRow(page, { ScrollBar[i], PictureEdit[i] }, hue, rules, [this, i, hue](int position) {
            Params.Picture[i] = hue ? EncoderHueByte(position) : uint8_t(position);
        });
    }
    TrackBar1 = Named(new QSlider(Qt::Horizontal, page), "TrackBar1");
    // Five stops, 0 to 4, each an index into kResolutionCodes. The range keeps the handler's
    // lookup inside the table, and the captions below the slider must keep the table's order.
    TrackBar1->setRange(0, 4);
    connect(TrackBar1, &QSlider::valueChanged, this, [this](int stop) { Params.Resolution = kResolutionCodes[stop]; });
    auto* resolution = new QVBoxLayout;
    resolution->addWidget(TrackBar1);
    resolution->addWidget(new QLabel(QStringLiteral("D1   HD1   SIF   2/3D1   3/4D1"), page));

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Group(page, QStringLiteral("Video Input Mode"), inputs));
    layout->addWidget(Group(page, QStringLiteral("Video File Mode"), formats));
    layout->addWidget(Group(page, QStringLiteral("Broadcast"), broadcast));
    layout->addWidget(Group(page, QStringLiteral("GOP Structure"), gop));
    layout->addLayout(pictures);
    layout->addWidget(Group(page, QStringLiteral("Video Resolution"), resolution));
}

void TEncoderTab::BuildAudioPage()
{
    QWidget* page = TabSheet29;
    auto* layers = new QHBoxLayout;
    // The stored code is not the layer's number in both cases: Layer1 stores 3, Layer2 stores 2.
    RadioButton9 = MakeRadio(page, "RadioButton9", "Layer1", [this] { Params.AudioLayer = 3; });
    RadioButton10 = MakeRadio(page, "RadioButton10", "Layer2", [this] { Params.AudioLayer = 2; });
    layers->addWidget(RadioButton9);
    layers->addWidget(RadioButton10);
    auto* freqs = new QHBoxLayout;
    RadioButton11 = MakeRadio(page, "RadioButton11", "44.1KHz", [this] { Params.SamplingFreq = 44100; });
    RadioButton16 = MakeRadio(page, "RadioButton16", "32KHz", [this] { Params.SamplingFreq = 32000; });
    RadioButton17 = MakeRadio(page, "RadioButton17", "48KHz", [this] { Params.SamplingFreq = 48000; });
    for (QRadioButton* b : { RadioButton11, RadioButton16, RadioButton17 })
        freqs->addWidget(b);
    auto* rates = new QHBoxLayout;
    RadioButton18 = MakeRadio(page, "RadioButton18", "128Kbps", [this] { Params.AudioBitRate = 128; });
    RadioButton19 = MakeRadio(page, "RadioButton19", "256Kbps", [this] { Params.AudioBitRate = 256; });
    RadioButton20 = MakeRadio(page, "RadioButton20", "384Kbps", [this] { Params.AudioBitRate = 384; });
    for (QRadioButton* b : { RadioButton18, RadioButton19, RadioButton20 })
        rates->addWidget(b);
    auto* interfaces = new QHBoxLayout;
    RadioButton31 = MakeRadio(page, "RadioButton31", "Balance", [this] { Params.AudioInterface = 0; });
    RadioButton32 = MakeRadio(page, "RadioButton32", "UnBalance", [this] { Params.AudioInterface = 1; });
    interfaces->addWidget(RadioButton31);
    interfaces->addWidget(RadioButton32);
    TrackBar2 = Named(new QSlider(Qt::Vertical, page), "TrackBar2");
    // The stop itself is the value stored in AudioMode, so the range and the order of the four
    // label lines, top to bottom, have to match the record's codes.
    TrackBar2->setRange(0, 3);
    TrackBar2->setInvertedAppearance(true);  // stop 0 at the top
    connect(TrackBar2, &QSlider::valueChanged, this, [this](int stop) { AudioModeChange(stop); });
    auto* modes = new QHBoxLayout;
    modes->addWidget(TrackBar2);
    modes->addWidget(new QLabel(QStringLiteral("Stereo\nEnchanced Stereo\nDual Audio Channel\nMoNo"), page));

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Group(page, QStringLiteral("Audio Layer"), layers));
    layout->addWidget(Group(page, QStringLiteral("Audio SamplingFreq"), freqs));
    layout->addWidget(Group(page, QStringLiteral("Audio BitRate"), rates));
    layout->addWidget(Group(page, QStringLiteral("Audio Interface"), interfaces));
    layout->addWidget(Group(page, QStringLiteral("Audio ESMode"), modes));
}

void TEncoderTab::BuildSystemPage()
{
    QWidget* page = TabSheet30;
    ScrollBar9 = MakeBar(page, QStringLiteral("ScrollBar9"), 1000, 15000);
    Edit16 = Named(new QLineEdit(page), "Edit16");
    BindBitRateRow(page, { ScrollBar9, Edit16 }, TBitRateRules { 1000, 1000 }, [this](uint32_t kbps) { Params.BitRate = kbps; });
    auto* rate = new QHBoxLayout;
    rate->addWidget(ScrollBar9);
    rate->addWidget(Edit16);
    auto* kbps = new QLabel(QStringLiteral("Kbps"), page);
    kbps->setBuddy(Edit16);
    rate->addWidget(kbps);

    auto* pids = new QGridLayout;
    const char* pidCaptions[kPidKinds] = { "P MT PID  0x", "Video PID 0x", "Audio PID  0x", "PCR PID  0x" };
    const char* labelNames[kPidKinds] = { "Label43", "Label45", "Label46", "Label47" };
    // Captions, label names, edits and the record's fields in PidEditChange are all indexed by the
    // same kind. A reordering in one of these arrays would send a typed PID into another field.
    for (int kind = 0; kind < kPidKinds; ++kind) {
        PidEdit[kind] = Named(new QLineEdit(page), QStringLiteral("Edit%1").arg(11 + kind));
        PidLabel[kind] = Named(new QLabel(page), labelNames[kind]);
        auto* caption = new QLabel(QLatin1String(pidCaptions[kind]), page);
        caption->setBuddy(PidEdit[kind]);
        pids->addWidget(caption, kind, 0);
        pids->addWidget(PidEdit[kind], kind, 1);
        pids->addWidget(PidLabel[kind], kind, 2);
        BindPidKeys(PidEdit[kind]);
        // textChanged also fires when code calls setText, unlike textEdited. ShowParams relies on
        // this: putting a PID into the edit runs PidEditChange, which updates the record and the
        // label.
        connect(PidEdit[kind], &QLineEdit::textChanged, this, [this, kind] { PidEditChange(kind); });
    }

    rgEncoderBitrateCtrlMode = Named(new TRadioGroup(page), "rgEncoderBitrateCtrlMode");
    rgEncoderBitrateCtrlMode->setTitle(QStringLiteral("Bitrate Ctrl Mode"));
    rgEncoderBitrateCtrlMode->Add(QStringLiteral("CBR"));
    rgEncoderBitrateCtrlMode->Add(QStringLiteral("VBR"));
    // The entry chosen; with none shown the record keeps the code it holds.
    rgEncoderBitrateCtrlMode->OnClick = [this](QObject*) {
        Params.RateControl = uint8_t(*ChoiceCode(Choice::Places(rgEncoderBitrateCtrlMode), Params.RateControl));
    };

    Edit9 = Named(new QLineEdit(page), "Edit9");
    Edit10 = Named(new QLineEdit(page), "Edit10");
    lblProvider = Named(new QLabel(QStringLiteral("Program Provider"), page), "lblProvider");
    lblProgramName = Named(new QLabel(QStringLiteral("ProgramName"), page), "lblProgramName");
    lblProvider->setBuddy(Edit9);
    lblProgramName->setBuddy(Edit10);
    for (QLineEdit* edit : { Edit9, Edit10 })
        edit->setMaxLength(kEncoderTextMax);
    // These two run on setText and clear() as well, so showing a record or the defaults stores the
    // names again through the same path as typing.
    connect(Edit9, &QLineEdit::textChanged, this, [this] { StoreNameText(tabEncoder, lblProvider, Edit9, Params.Provider); });
    connect(Edit10, &QLineEdit::textChanged, this, [this] { StoreNameText(tabEncoder, lblProgramName, Edit10, Params.Program); });
    // The SDT choice also decides whether the two name edits can be used. ShowParams and
    // SetEncoderDefaults set the edits' state themselves, so that it is right even when the button
    // was already ticked and reports no change.
    RadioButton21 = MakeRadio(page, "RadioButton21", "Enable SDT", [this] {
        Params.Sdt = 1;
        EnableNameEdits(Edit9, Edit10, true);
    });
    RadioButton22 = MakeRadio(page, "RadioButton22", "Disable SDT", [this] {
        Params.Sdt = 0;
        EnableNameEdits(Edit9, Edit10, false);
    });
    auto* names = new QGridLayout;
    names->addWidget(RadioButton21, 0, 0);
    names->addWidget(RadioButton22, 0, 1);
    names->addWidget(lblProvider, 1, 0);
    names->addWidget(Edit9, 1, 1);
    names->addWidget(lblProgramName, 2, 0);
    names->addWidget(Edit10, 2, 1);

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Group(page, QStringLiteral("Output BitRate"), rate));
    layout->addLayout(pids);
    layout->addWidget(rgEncoderBitrateCtrlMode);
    layout->addWidget(Group(page, QStringLiteral("Add Program Name"), names));
}

QList<QWidget*> TEncoderTab::Sheets() const
{
    return { tabEncoder };
}

void TEncoderTab::SheetShown(QWidget* sheet)
{
    if (sheet == tabEncoder)
        tabEncoderShow();
}

// Each time the sheet is shown it opens at "Video Parameters", whichever page was left open.
void TEncoderTab::tabEncoderShow()
{
    PageControl7->setCurrentIndex(0);
}

// Rows 0 to 3 serve the CVBS and S-Video inputs, rows 4 to 7 YPbPr, and one group is enabled at a
// time. With video false, row 5 gives (false == false) and is enabled, while row 2 gives (true ==
// false) and is disabled. Disabled rows keep their values in the record.
void TEncoderTab::SetPictureGroups(bool video)
{
    for (int i = 0; i < 8; ++i) {
        const bool enabled = (i < 4) == video;
        ScrollBar[i]->setEnabled(enabled);
        PictureEdit[i]->setEnabled(enabled);
    }
}

// Any code other than YPbPr selects the first group of picture rows.
void TEncoderTab::SelectVideoInput(uint8_t code)
{
    Params.VideoInput = code;
    SetPictureGroups(code != kInputYPbPr);
}

// Stores the slider's stop and limits the bit rates on offer: at kMonoStop only 128Kbps can be
// chosen, at the other stops all three. It is called directly as well as from the slider, since a
// QSlider emits valueChanged only when its value differs.
void TEncoderTab::AudioModeChange(int position)
{
    Params.AudioMode = uint32_t(position);
    RadioButton18->setEnabled(true);
    RadioButton19->setEnabled(position != kMonoStop);
    RadioButton20->setEnabled(position != kMonoStop);
}

// Takes one PID edit into the record. Empty text stores the kind's fallback and clears its label;
// readable hexadecimal text goes through CheckEncoderPid, and ApplyPid gets the verdict with the
// field and label to act on.
void TEncoderTab::PidEditChange(int kind)
{
    // Pointers into Params, in the order of the kinds, so one body serves all four edits.
    uint32_t* fields[kPidKinds] = { &Params.PmtPid, &Params.VideoPid, &Params.AudioPid, &Params.PcrPid };
    QLineEdit* edit = PidEdit[kind];
    if (edit->text().isEmpty()) {
        *fields[kind] = kEncoderPidFallbacks[kind];
        PidLabel[kind]->clear();
    } else {
        uint32_t typed = 0;
        // Text that cannot be read as hexadecimal ends the handler here: the field keeps its last
        // PID and the refill at the end is not run.
        if (!ReadHexText(tabEncoder, edit, &typed))
            return;
        bool keep = false;
        // The typed value is remembered before it is checked, because the other edit's comparison
        // is with what was last typed, taken or not. keep is set for 0 or for a clash: with 0x21
        // last typed for audio, typing 0x21 for video sets it. PMT and PCR take no part in this
        // comparison.
        if (kind == kPidVideo) {
            EncoderLastVideoPid.Set(typed);
            keep = typed == 0 || typed == *EncoderLastAudioPid;
        } else if (kind == kPidAudio) {
            EncoderLastAudioPid.Set(typed);
            keep = typed == 0 || typed == *EncoderLastVideoPid;
        }
        const bool labelAlways = kind != kPidPmt;
        ApplyPid(CheckEncoderPid(typed, kEncoderPidFallbacks[kind], kEncoderPidMax, keep, labelAlways), typed,
                 fields[kind], PidLabel[kind]);
    }
    RefillEmptyPids(PidEdit, kind);
}

// The caller must pass a record other than Params itself. The setters below run handlers that
// write Params while later fields of s are still to be read, so an alias could change under this
// method; both callers pass a separate object.
void TEncoderTab::ShowParams(const EncoderParams& s)
{
    PidEdit[kPidPmt]->setText(PidText(s.PmtPid));
    PidEdit[kPidVideo]->setText(PidText(s.VideoPid));
    PidEdit[kPidAudio]->setText(PidText(s.AudioPid));
    ChooseItem(rgEncoderBitrateCtrlMode, s.RateControl);
    PidEdit[kPidPcr]->setText(PidText(s.PcrPid));
    ShowPictureRow({ ScrollBar9, Edit16 }, BarPosition(ScrollBar9, s.BitRate));
    (s.Sdt != 0 ? RadioButton21 : RadioButton22)->setChecked(true);
    // Set directly from the record, so the edits' state does not depend on the radio button's
    // handler having run.
    Edit9->setEnabled(s.Sdt != 0);
    Edit10->setEnabled(s.Sdt != 0);
    // A mode beyond the last stop has no place on the slider and leaves it where it was. The
    // direct AudioModeChange call covers a mode equal to the one shown, when setValue emits
    // nothing.
    if (s.AudioMode <= kMonoStop) {
        TrackBar2->setValue(int(s.AudioMode));
        AudioModeChange(int(s.AudioMode));
    }
    ChooseCode({ { RadioButton18, 128 }, { RadioButton19, 256 }, { RadioButton20, 384 } }, s.AudioBitRate);
    ChooseCode({ { RadioButton11, 44100 }, { RadioButton16, 32000 }, { RadioButton17, 48000 } }, s.SamplingFreq);
    ChooseCode({ { RadioButton9, 3 }, { RadioButton10, 2 } }, s.AudioLayer);
    ChooseCode({ { RadioButton31, 0 }, { RadioButton32, 1 } }, s.AudioInterface);
    Edit9->setText(EncoderBlockText(s.Provider));
    Edit10->setText(EncoderBlockText(s.Program));
    // Looks for the stop whose code equals the record's; a code not in the table leaves the slider
    // as it is.
    for (int stop = 0; stop < 5; ++stop)
        if (kResolutionCodes[stop] == s.Resolution)
            TrackBar1->setValue(stop);
    ChooseCode({ { RadioButton4, 0 }, { RadioButton5, 2 }, { RadioButton6, 1 } }, s.VideoFormat);
    ChooseCode({ { RadioButton7, 1 }, { RadioButton8, 0 } }, s.Broadcast);
    ChooseCode({ { Gop[0], 0 }, { Gop[1], 1 }, { Gop[2], 2 }, { Gop[3], 3 } }, s.Gop);
    // Hue is turned back from its byte to a signed position, the other rows go through BarPosition
    // for their own bar.
    for (int i = 0; i < 8; ++i)
        ShowPictureRow({ ScrollBar[i], PictureEdit[i] },
                       i == kHueRow ? EncoderHueOf(s.Picture[i]) : BarPosition(ScrollBar[i], s.Picture[i]));
    ChooseCode({ { RadioButton1, kInputCvbs }, { RadioButton2, kInputSVideo }, { RadioButton3, kInputYPbPr } }, s.VideoInput);
    // The picture groups follow only the three known codes; with another code the rows stay
    // enabled as they were.
    if (s.VideoInput == kInputCvbs || s.VideoInput == kInputSVideo || s.VideoInput == kInputYPbPr)
        SetPictureGroups(s.VideoInput != kInputYPbPr);
}

bool TEncoderTab::BitBtn1Click()
{
    // The address and the device shown are both taken before the exchange, so the reply is
    // credited to the device that was asked.
    const SelectedPeer device(GetSelectedDevIp());
    const ShownDevice shown = ShownDeviceOf(tabEncoder);
    EncoderReadReply reply;
    const ExchangeResult read = DeviceCall(tabEncoder, [device, &reply] { return EncoderRead(device, &reply); });
    // No whole reply: the tab and the record stay as they were; the window says so when the
    // operator pressed Refresh.
    if (!read)
        return false;
    // Starts from the held record, so whatever EncoderToParams does not set keeps its value.
    // Working on a copy lets TakeRead replace the record in one step, marked with its device.
    EncoderParams fields = Params;
    EncoderToParams(reply, &fields);
    Params.TakeRead(fields, shown);
    // Comes after TakeRead because the handlers it sets off write into Params; the other way
    // round, TakeRead would overwrite what they wrote.
    ShowParams(reply.Values);
    return true;
}

void TEncoderTab::BitBtn2Click()
{
    const SelectedPeer device(GetSelectedDevIp());
    // The record carries bytes no control shows: a Refresh of this device, a file the
    // operator chose for it or the factory defaults this device took give them, nothing
    // else.
    if (!RequireRead(tabEncoder, Params))
        return;
    SendParams(device);
}

bool TEncoderTab::SendParams(const SelectedPeer& device)
{
    // Both fields are set on the held record just before it goes out, so what a read, a file or
    // the defaults left in them is not sent; the defaults' Reserved57 of 1 goes out as 0.
    Params.Command = kEncoderWriteCmd;
    Params.Reserved57 = 0;
    // The cast makes the capture a copy of the plain record, without the holder around it, so the
    // call works on the values as they were when it was started.
    const ExchangeResult sent = DeviceCall(tabEncoder, [device, params = static_cast<const EncoderParams&>(Params)] {
        return EncoderWrite(device, params);
    });
    if (!sent)
        ShowOperationFailed(tabEncoder);
    return bool(sent);
}

bool TEncoderTab::ConfirmDefaults()
{
    // Unlike BitBtn2Click this does not ask RequireRead: SetEncoderDefaults has just filled the
    // record through TakeUnread. The device shown is noted before sending, and only a successful
    // send marks the record as that device's.
    const SelectedPeer device(GetSelectedDevIp());
    const ShownDevice shown = ShownDeviceOf(tabEncoder);
    if (!SendParams(device))
        return false;
    Params.MarkReadIf(true, shown);
    return true;
}

// Sets the controls first and the record last. Moving the controls runs handlers that write single
// fields of Params; TakeUnread then replaces all of it, so the result does not depend on which
// handlers ran.
bool TEncoderTab::SetEncoderDefaults()
{
    RadioButton1->setChecked(true);
    RadioButton4->setChecked(true);
    RadioButton7->setChecked(true);
    Gop[3]->setChecked(true);
    // The record's audio layer default is 2, which is what "Layer2" stands for.
    RadioButton10->setChecked(true);
    RadioButton17->setChecked(true);
    RadioButton20->setChecked(true);
    RadioButton32->setChecked(true);
    RadioButton21->setChecked(true);
    for (int i = 0; i < 8; ++i)
        ShowPictureRow({ ScrollBar[i], PictureEdit[i] }, kDefaultPictures[i]);
    // Called outright, as is AudioModeChange below, because a button or slider already at its
    // default reports no change and would leave the enabled states of the last record.
    SetPictureGroups(true);
    TrackBar1->setValue(0);
    TrackBar2->setValue(0);
    AudioModeChange(0);
    ShowPictureRow({ ScrollBar9, Edit16 }, int(kDefaultBitRate));
    for (int kind = 0; kind < kPidKinds; ++kind) {
        // The text goes in before the label, since a changed text runs PidEditChange, which may
        // write or clear that label. The edit holds hexadecimal text, the label shows the fallback
        // in decimal.
        PidEdit[kind]->setText(QLatin1String(kEncoderPidDefaultTexts[kind]));
        PidLabel[kind]->setText(QString::number(kEncoderPidFallbacks[kind]));
    }
    EnableNameEdits(Edit9, Edit10, true);
    Edit9->clear();
    Edit10->clear();
    ChooseItem(rgEncoderBitrateCtrlMode, 0);

    // The defaults are the same whichever encoder they go to: made anew, nothing of a record
    // held before (a read's reserved bytes) is among them.
    EncoderParams p {};
    // The record starts zeroed and these values must agree with the controls set above: Gop 3 is
    // the "IBBP" button, AudioBitRate 384 is RadioButton20 and AudioInterface 1 is "UnBalance".
    p.PmtPid = kEncoderPidFallbacks[kPidPmt];
    p.VideoPid = kEncoderPidFallbacks[kPidVideo];
    p.AudioPid = kEncoderPidFallbacks[kPidAudio];
    p.PcrPid = kEncoderPidFallbacks[kPidPcr];
    p.VideoFormat = 0;
    p.AudioMode = 0;
    p.Gop = 3;
    p.Broadcast = 1;
    p.SamplingFreq = 48000;
    p.AudioBitRate = 384;
    p.AudioLayer = 2;
    p.Resolution = 0;
    p.BitRate = kDefaultBitRate;
    p.Reserved57 = 1;
    p.VideoInput = kInputCvbs;
    std::copy(std::begin(kDefaultPictures), std::end(kDefaultPictures), p.Picture);
    p.Sdt = 1;
    ClearEncoderBlock(p.Provider);
    ClearEncoderBlock(p.Program);
    p.AudioInterface = 1;
    p.RateControl = 0;
    // The program's values, not any device's.
    Params.TakeUnread(p);

    // IsOnline is tested before it is called because calling an empty std::function throws. When
    // the device is not online nothing is sent and the result is still true.
    if (IsOnline && IsOnline())
        return ConfirmDefaults();
    return true;
}

// True also comes back when the device was not online and nothing was sent; the ConfirmDefaults
// here is then the first send.
void TEncoderTab::FactorySetting()
{
    // A confirm the device did not take is not followed by another.
    if (SetEncoderDefaults())
        ConfirmDefaults();
}

// The name passed in is not used, here or in LoadConfig: ConfigFileKind reports OwnDialog, and the
// export and import ask for the file themselves.
void TEncoderTab::SaveConfig(const QString&)
{
    ExportEncoderConfig();
}

void TEncoderTab::LoadConfig(const QString&)
{
    ImportEncoderConfig();
}

void TEncoderTab::ExportEncoderConfig()
{
    SaveAskedFile(tabEncoder, [this](const QString& path) { return SaveEncoderConfigFile(path, &Params); });
}

void TEncoderTab::ImportEncoderConfig()
{
    // The file is for the encoder the sheet shows while the operator chooses it.
    const ShownDevice shown = ShownDeviceOf(tabEncoder);
    // The file is loaded into a copy, so a load that does not succeed leaves the held record and
    // the controls untouched.
    EncoderParams loaded = Params;
    if (!LoadAskedFile(tabEncoder, [&loaded](const QString& path) { return LoadEncoderConfigFile(path, &loaded); }))
        return;
    // The order matters: the record is first taken for the noted device, then shown, and only then
    // sent, because BitBtn2Click asks RequireRead about this record. Importing a file therefore
    // also writes it to the device.
    Params.TakeFromFile(loaded, shown);
    ShowParams(loaded);
    BitBtn2Click();
}

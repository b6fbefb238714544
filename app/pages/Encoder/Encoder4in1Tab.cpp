/*
 * Edits the parameters of a four-channel encoder on one general and four channel sheets, with the
 * record Params between the controls and the device. Handlers write Params as the operator works,
 * except for the IDs and program numbers, which are taken from their edits at Confirm. Selecting a
 * device shows the defaults, marks them as no device's and, when online, reads the device. A read
 * or an imported file replaces the record and is then shown. Confirm sends the whole record, and
 * only once it came from the shown device or from a file chosen for it.
 */
#include "pages/Encoder/Encoder4in1Tab.h"

#include "platform/gui/EditWidth.h"
#include "Encoder/EncoderConfigFile.h"
#include "platform/gui/DeviceCall.h"
#include "status/StatusHost.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/LedColor.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/RadioGroup.h"
#include "z/ctrls/StatusLamp.h"
#include "z/ctrls/Validators.h"
#include "z/devnode.h"
#include "z/psi.h"
#include "z/uitext.h"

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

#include <cmath>

namespace {

// In kbit/s and in the order of the AudioRate buttons, so button 3 stands for 128. The three kRate
// constants below are indices into this order, not rates: a rate inserted here moves them, and the
// pairs in ShowEncoder4in1Params have to follow.
constexpr uint32_t kAudioRates[6] = { 32, 64, 96, 128, 256, 384 };
constexpr int kRate32 = 0;
constexpr int kRate256 = 4;
constexpr int kRate384 = 5;
constexpr uint32_t kSamplingFreqs[3] = { 44100, 32000, 48000 };
// Brightness, contrast, saturation and hue, in the order of the picture rows.
// SetEncoder4in1Defaults uses the same four numbers as bar positions and as record bytes.
constexpr uint8_t kDefaultPictures[4] = { 88, 145, 137, 0 };
constexpr uint32_t kDefaultBitRate = 6000;
constexpr uint8_t kDefaultRateMbps = 27;
constexpr int kResourceCustomer = 103;

QString ChName(const char* pattern, int number)
{
    return QString::fromLatin1(pattern).arg(number);
}


} // namespace

// The sheets join the page control in the order they are built: general, then CH1 to CH4. The
// records are emptied after that, because BuildChannelPage ends by giving the controls their first
// state, and the handlers that run then write both Params and m_lastPids.
TEncoder4in1Tab::TEncoder4in1Tab(QTabWidget* pageControl)
    : PageControl1(pageControl)
    , tabEncoder4in1_General(Named(new QWidget, "tabEncoder4in1_General"))
    , Params(tabEncoder4in1_General)
    , m_lastPids(tabEncoder4in1_General)
{
    BuildGeneralPage();
    for (int n = 1; n <= kEncoder4in1Channels; ++n)
        BuildChannelPage(n);
    // The controls' first values are the form's, not the device's: the record and the last
    // typed PIDs start empty.
    Params.TakeUnread();
    m_lastPids.Set({});
}

void TEncoder4in1Tab::BuildGeneralPage()
{
    QWidget* page = tabEncoder4in1_General;
    PageControl1->addTab(page, QStringLiteral("General Parameters"));
    auto* layout = new QVBoxLayout(page);

    auto* sdt = new QHBoxLayout;
    RadioButton29 = MakeRadio(page, "RadioButton29", "Yes", [this] { Params.InsertSdt = 1; });
    RadioButton30 = MakeRadio(page, "RadioButton30", "No", [this] { Params.InsertSdt = 0; });
    sdt->addWidget(RadioButton29);
    sdt->addWidget(RadioButton30);
    layout->addWidget(Group(page, QStringLiteral("Insert SDT"), sdt));

    // The button numbers do not follow the channels: CH1 has RadioButton35 and 36, CH2 has 33 and
    // 34, CH3 has 37 and 38, CH4 has 39 and 40. The table holds the number of each Yes button; its
    // No button has the next one.
    const int yesNames[kEncoder4in1Channels] = { 35, 33, 37, 39 };
    auto* muxes = new QHBoxLayout;
    for (int c = 0; c < kEncoder4in1Channels; ++c) {
        auto* box = new QHBoxLayout;
        auto* group = Group(page, ChName("CH%1 Multiplexing", c + 1), box);
        MuxYes[c] = MakeRadio(group, ChName("RadioButton%1", yesNames[c]), "Yes", [this, c] { Params.Ch[c].Multiplexed = 1; });
        MuxNo[c] = MakeRadio(group, ChName("RadioButton%1", yesNames[c] + 1), "No", [this, c] { Params.Ch[c].Multiplexed = 0; });
        box->addWidget(MuxYes[c]);
        box->addWidget(MuxNo[c]);
        muxes->addWidget(group);
    }
    layout->addLayout(muxes);

    auto* output = new QGridLayout;
    // No choice and no number until a read shows the device's: the pairs show neither
    // button, the rate and the IDs are empty.
    Edit21 = Named(new QLineEdit(page), "Edit21");
    edtTs_Id = Named(new QLineEdit(page), "edtTs_Id");
    edtOriginal_Network_Id = Named(new QLineEdit(page), "edtOriginal_Network_Id");
    // The whole megabits in a byte with their thousandths; the IDs in hexadecimal.
    SetWidestText(Edit21, QStringLiteral("255.999"));
    SetWidestText(edtTs_Id, QStringLiteral("FFFF"));
    SetWidestText(edtOriginal_Network_Id, QStringLiteral("FFFF"));
    const struct {
        const char* caption;
        QLineEdit* edit;
    } rows[] = { { "System Output Rate", Edit21 }, { "TS ID：", edtTs_Id }, { "Original Net Id:", edtOriginal_Network_Id } };
    for (int r = 0; r < 3; ++r) {
        auto* label = new QLabel(QString::fromUtf8(rows[r].caption), page);
        label->setBuddy(rows[r].edit);
        output->addWidget(label, r, 0);
        output->addWidget(rows[r].edit, r, 1);
    }
    output->addWidget(new QLabel(QStringLiteral("Mbps"), page), 0, 2);
    connect(Edit21, &QLineEdit::textChanged, this, [this] { Edit21Change(); });
    layout->addWidget(Group(page, QStringLiteral("Output"), output));

    auto* lamps = new QHBoxLayout;
    for (int c = 0; c < kEncoder4in1Channels; ++c) {
        // Lamp indices 0 to 3 carry the names Shape3 to Shape6. They start red, as DeviceSelected
        // also sets them, until SetEncoderLamp gets green for a channel.
        Shape[c] = Named(new TYesNoShape(page), ChName("Shape%1", c + 3));
        Shape[c]->SetBrushColor(kLedRed);
        lamps->addWidget(new QLabel(ChName("CH%1", c + 1), page));
        lamps->addWidget(Shape[c]);
    }
    layout->addWidget(Group(page, QStringLiteral("Alarm Status of Each Channel"), lamps));
    layout->addStretch();
}

// n counts from 1 and goes into captions and names, c counts from 0 and indexes the arrays. Object
// names are computed from a first number and a step per channel that differs between kinds of
// control, so changing one of these constants renames the controls of several channels.
void TEncoder4in1Tab::BuildChannelPage(int n)
{
    const int c = n - 1;
    TEncoder4in1ChannelPage& ch = Ch[size_t(c)];
    // The handlers below keep this address for as long as the controls exist. Reads, files and
    // defaults therefore have to overwrite the record inside Params in place; moving it elsewhere
    // would leave the handlers writing to the old spot.
    Encoder4in1Channel* const rec = &Params.Ch[size_t(c)];
    const char* captions[kEncoder4in1Channels] = { "CH1", "CH2", "CH3  ", "CH4" };
    ch.Sheet = Named(new QWidget, ChName("tabEncoder4in1_Ch%1", n));
    PageControl1->addTab(ch.Sheet, QLatin1String(captions[c]));
    ch.Pages = Named(new QTabWidget(ch.Sheet), ChName("pcEncoder4in1Ch%1", n));
    (new QVBoxLayout(ch.Sheet))->addWidget(ch.Pages);
    auto* video = new QWidget;
    auto* audio = new QWidget;
    auto* system = new QWidget;
    ch.Pages->addTab(video, QStringLiteral("Video Parameters"));
    ch.Pages->addTab(audio, QStringLiteral("Audio Paramete"));
    ch.Pages->addTab(system, QStringLiteral("System Parameters"));

    // --- video
    const int modeBase = 41 + 5 * c;
    auto* formats = new QHBoxLayout;
    // Five consecutive numbers for each channel: CH2 has RadioButton46 to RadioButton50, from Auto
    // to Broadcast. The codes stored do not follow the order of the buttons: PAL is 2 and NTSC is
    // 1, and ShowEncoder4in1Params has to use the same pairs.
    ch.Auto = MakeRadio(video, ChName("RadioButton%1", modeBase), "Auto", [rec] { rec->VideoFormat = 0; });
    ch.Pal = MakeRadio(video, ChName("RadioButton%1", modeBase + 1), "PAL", [rec] { rec->VideoFormat = 2; });
    ch.Ntsc = MakeRadio(video, ChName("RadioButton%1", modeBase + 2), "NTSC", [rec] { rec->VideoFormat = 1; });
    for (QRadioButton* b : { ch.Auto, ch.Pal, ch.Ntsc })
        formats->addWidget(b);
    auto* broadcast = new QHBoxLayout;
    auto* broadcastBox = Group(video, QStringLiteral("Broadcast"), broadcast);
    ch.Video = MakeRadio(broadcastBox, ChName("RadioButton%1", modeBase + 3), "Video", [rec] { rec->Broadcast = 1; });
    ch.Broadcast = MakeRadio(broadcastBox, ChName("RadioButton%1", modeBase + 4), n == 1 ? "Broadcast " : "Broadcast",
                             [rec] { rec->Broadcast = 0; });
    broadcast->addWidget(ch.Video);
    broadcast->addWidget(ch.Broadcast);

    auto* pictures = new QGridLayout;
    const char* rowTexts[4] = { "Video Brightness", "Video Contrast", "Video Saturation", "Video Hue" };
    const TPictureRules rules { QStringLiteral("Illegal Input") };
    for (int i = 0; i < 4; ++i) {
        const bool hue = i == kHueRow;
        // Hue is the one signed row, from -128 to 127; the other three run over a whole unsigned
        // byte. For CH2 the hue row (c = 1, i = 3) gets ScrollBar18 and Edit29.
        ch.Picture[i].Bar = MakeBar(video, ChName("ScrollBar%1", 11 + 4 * c + i), hue ? -128 : 0, hue ? 127 : 255);
        ch.Picture[i].Edit = Named(new QLineEdit(video), ChName("Edit%1", 22 + 4 * c + i));
        auto* label = new QLabel(QLatin1String(rowTexts[i]), video);
        label->setBuddy(ch.Picture[i].Edit);
        pictures->addWidget(label, i, 0);
        pictures->addWidget(ch.Picture[i].Bar, i, 1);
        pictures->addWidget(ch.Picture[i].Edit, i, 2);
        // The row hands over a bar position. A plain row stores it as the byte itself, while a hue
        // position can be negative and goes through EncoderHueByte; ShowEncoder4in1Params turns it
        // back with EncoderHueOf.
        BindPictureRow(video, ch.Picture[i], hue, rules, [rec, i, hue](int position) {
            rec->Picture[i] = hue ? EncoderHueByte(position) : uint8_t(position);
        });
    }

    ch.Resolution = Named(new QSlider(Qt::Horizontal, video), ChName("TrackBar%1", 3 + 2 * c));
    ch.Resolution->setRange(0, 4);
    // The record holds the device's code and not the slider's stop, so the stop is looked up in
    // kResolutionCodes. The signal comes only when the value changes: setting the slider to the
    // stop it already has writes nothing.
    connect(ch.Resolution, &QSlider::valueChanged, this, [rec](int stop) { rec->Resolution = kResolutionCodes[stop]; });
    const char* stopTexts[6] = { "Video Resolution", "D1", "HD1", "SIF", "2/3D1", "3/4D1" };
    auto* resolution = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        // Label 0 is the heading across all five columns; labels 1 to 5 stand under stops 0 to 4,
        // hence the column i - 1. The numbers go up by six for each channel: D1 of CH3 is
        // Label170.
        ch.ResolutionLabels[i] = Named(new QLabel(QLatin1String(stopTexts[i]), video), ChName("Label%1", 157 + 6 * c + i));
        if (i == 0)
            resolution->addWidget(ch.ResolutionLabels[i], 0, 0, 1, 5);
        else
            resolution->addWidget(ch.ResolutionLabels[i], 2, i - 1);
    }
    resolution->addWidget(ch.Resolution, 1, 0, 1, 5);

    ch.RateControl = Named(new TRadioGroup(video), ChName("rg4In1Ch%1EncoderBitrateCtrlMode", n));
    ch.RateControl->setTitle(QStringLiteral("Bitrate"));
    ch.RateControl->Add(QStringLiteral("CBR"));
    ch.RateControl->Add(QStringLiteral("VBR"));
    // The entry chosen; with none shown the record keeps the code it holds.
    ch.RateControl->OnClick = [this, c](QObject*) {
        Params.RateControl[c] = uint8_t(*ChoiceCode(Choice::Places(Ch[size_t(c)].RateControl), Params.RateControl[c]));
    };

    auto* gop = new QHBoxLayout;
    const char* gopTexts[4] = { "I", "IP", "IBP", "IBBP" };
    for (int i = 0; i < 4; ++i) {
        // CH1's names carry no channel number: its IBP button is rb4In1IBP, while that of CH2 is
        // rb4In1Ch2IBP.
        const QString name = n == 1 ? QStringLiteral("rb4In1%1").arg(QLatin1String(gopTexts[i]))
                                    : QStringLiteral("rb4In1Ch%1%2").arg(n).arg(QLatin1String(gopTexts[i]));
        ch.Gop[i] = MakeRadio(video, name, gopTexts[i], [this, c, i] { Params.Gop[c] = uint8_t(i); });
        gop->addWidget(ch.Gop[i]);
    }

    auto* videoLayout = new QVBoxLayout(video);
    videoLayout->addWidget(Group(video, QStringLiteral("Video File Mode"), formats));
    videoLayout->addWidget(broadcastBox);
    videoLayout->addLayout(pictures);
    videoLayout->addLayout(resolution);
    videoLayout->addWidget(ch.RateControl);
    videoLayout->addWidget(Group(video, QStringLiteral("GOP"), gop));

    // --- audio
    ch.AudioMode = Named(new QSlider(Qt::Vertical, audio), ChName("TrackBar%1", 4 + 2 * c));
    ch.AudioMode->setRange(0, 3);
    ch.AudioMode->setInvertedAppearance(true);  // stop 0 at the top
    connect(ch.AudioMode, &QSlider::valueChanged, this, [this, c](int stop) { AudioModeChange(c, stop); });
    auto* modes = new QHBoxLayout;
    modes->addWidget(ch.AudioMode);
    // The four lines of this one label stand beside the stops 0 to 3 from the top down, which
    // holds only with the slider's appearance inverted.
    modes->addWidget(new QLabel(QStringLiteral("Stereo\nEnchanced Stereo\nDual Audio Channel\nMoNo"), audio));

    const int audioBase = 73 + 60 * c;
    auto* layers = new QHBoxLayout;
    // Layer1 is stored as 3 and Layer2 as 2, not as the layer's number. The names take five
    // numbers in each block of 60: CH2 has RadioButton133 and 134 for the layers and 135 to 137
    // for the frequencies.
    ch.Layer1 = MakeRadio(audio, ChName("RadioButton%1", audioBase), "Layer1", [rec] { rec->AudioLayer = 3; });
    ch.Layer2 = MakeRadio(audio, ChName("RadioButton%1", audioBase + 1), "Layer2", [rec] { rec->AudioLayer = 2; });
    layers->addWidget(ch.Layer1);
    layers->addWidget(ch.Layer2);
    auto* freqs = new QHBoxLayout;
    const char* freqTexts[3] = { "44.1KHz", "32KHz", "48KHz" };
    for (int i = 0; i < 3; ++i) {
        ch.Freq[i] = MakeRadio(audio, ChName("RadioButton%1", audioBase + 2 + i), freqTexts[i],
                               [rec, i] { rec->SamplingFreq = kSamplingFreqs[i]; });
        freqs->addWidget(ch.Freq[i]);
    }
    auto* rates = new QGridLayout;
    const char* rateTexts[6] = { "32K bps", "64K bps", "96K bps", "128Kbps", "256Kbps", "384Kbps" };
    const char* rateNames[6] = { "_32Kbps", "_64Kbps", "_96Kbps", "_128Kbps", "_256Kbps", n == 2 ? "_384bps" : "_384Kbps" };
    for (int i = 0; i < 6; ++i) {
        // The last button of CH2 is named rb4In1Ch2_384bps, where the other channels end in
        // _384Kbps; a lookup by object name has to allow for that.
        ch.AudioRate[i] = MakeRadio(audio, QStringLiteral("rb4In1Ch%1%2").arg(n).arg(QLatin1String(rateNames[i])),
                                    rateTexts[i], [rec, i] { rec->AudioBitRate = kAudioRates[i]; });
        rates->addWidget(ch.AudioRate[i], i / 3, i % 3);
    }
    auto* audioLayout = new QVBoxLayout(audio);
    audioLayout->addWidget(Group(audio, QStringLiteral("Audio ESMode"), modes));
    audioLayout->addWidget(Group(audio, QStringLiteral("Audio Layer"), layers));
    audioLayout->addWidget(Group(audio, QStringLiteral("Audio SamplingFreq"), freqs));
    audioLayout->addWidget(Group(audio, QStringLiteral("Audio BitRate"), rates));

    // --- system
    ch.BitRate.Bar = MakeBar(system, ChName("ScrollBar%1", 139 + 26 * c), 1, 15000);
    ch.BitRate.Edit = Named(new QLineEdit(system), ChName("Edit%1", 187 + 34 * c));
    // The row joins bar and edit and hands over the rate in kbit/s, within the bar's range of 1 to
    // 15000; the record takes it without conversion.
    BindBitRateRow(system, ch.BitRate, TBitRateRules { 1, 1 }, [rec](uint32_t kbps) { rec->BitRate = kbps; });
    auto* rate = new QHBoxLayout;
    auto* rateLabel = new QLabel(QStringLiteral(" Output  Bit Rate"), system);
    rateLabel->setBuddy(ch.BitRate.Edit);
    rate->addWidget(rateLabel);
    rate->addWidget(ch.BitRate.Bar);
    rate->addWidget(ch.BitRate.Edit);

    auto* pids = new QGridLayout;
    const char* pidCaptions[kPidKinds] = { "P MT PID:0x", "Video PID:0x", "Audio PID:0x", "PCR PID:0x" };
    // Each channel has a block of 34 edit numbers, shared by PIDs, bit rate and names. In CH2 the
    // PMT, video, audio and PCR PIDs are Edit222, 218, 219 and 220, the bit rate is Edit221, and
    // provider and program are Edit216 and 217.
    const int editNumbers[kPidKinds] = { 188, 184, 185, 186 };
    const int labelNumbers[kPidKinds] = { 562, 563, 564, 565 };
    for (int kind = 0; kind < kPidKinds; ++kind) {
        ch.Pid[kind] = Named(new QLineEdit(system), ChName("Edit%1", editNumbers[kind] + 34 * c));
        ch.PidLabel[kind] = Named(new QLabel(system), ChName("Label%1", labelNumbers[kind] + 103 * c));
        auto* caption = new QLabel(QLatin1String(pidCaptions[kind]), system);
        caption->setBuddy(ch.Pid[kind]);
        pids->addWidget(caption, kind, 0);
        pids->addWidget(ch.Pid[kind], kind, 1);
        pids->addWidget(ch.PidLabel[kind], kind, 2);
        BindPidKeys(ch.Pid[kind]);
        // textChanged also comes when the program sets the text, so showing a record or the
        // defaults passes through PidEditChange just as typing does.
        connect(ch.Pid[kind], &QLineEdit::textChanged, this, [this, c, kind] { PidEditChange(c, kind); });
    }
    // No handler follows this edit; BitBtn2Click reads it as hexadecimal at Confirm. The decimal
    // text made here means the same in both bases, as n goes no higher than 4.
    ch.ProgramNumber = Named(new QLineEdit(QString::number(n), system), ChName("edtCh%1Program_Number", n));
    SetWidestText(ch.ProgramNumber, QStringLiteral("FFFF"));
    auto* numberLabel = new QLabel(QStringLiteral("Program Number:0x"), system);
    numberLabel->setBuddy(ch.ProgramNumber);
    pids->addWidget(numberLabel, kPidKinds, 0);
    pids->addWidget(ch.ProgramNumber, kPidKinds, 1);

    ch.Provider = Named(new QLineEdit(system), ChName("Edit%1", 182 + 34 * c));
    ch.Program = Named(new QLineEdit(system), ChName("Edit%1", 183 + 34 * c));
    ch.ProviderLabel = new QLabel(n == 2 || n == 3 ? QStringLiteral("Program Provide") : QStringLiteral("Program Provider"), system);
    ch.ProgramLabel = new QLabel(QStringLiteral("Prgoram Name"), system);
    ch.ProviderLabel->setBuddy(ch.Provider);
    ch.ProgramLabel->setBuddy(ch.Program);
    for (QLineEdit* edit : { ch.Provider, ch.Program })
        edit->setMaxLength(kEncoderTextMax);
    // The lambdas capture the reference ch, which names the element of Ch and not a local object,
    // so it stays valid after this method returns as long as the elements of Ch do not move.
    connect(ch.Provider, &QLineEdit::textChanged, this,
            [this, &ch, rec] { StoreNameText(ch.Sheet, ch.ProviderLabel, ch.Provider, rec->Provider); });
    connect(ch.Program, &QLineEdit::textChanged, this,
            [this, &ch, rec] { StoreNameText(ch.Sheet, ch.ProgramLabel, ch.Program, rec->Program); });
    auto* names = new QGridLayout;
    auto* namesBox = Group(system, QStringLiteral("Add Program Name"), names);
    // Choosing either button stores the flag and switches the two name edits with it. The numbers
    // go up by 60 for each channel: CH2 has RadioButton381 and RadioButton382.
    ch.SdtOn = MakeRadio(namesBox, ChName("RadioButton%1", 321 + 60 * c), "Enable SDT", [&ch, rec] {
        rec->Sdt = 1;
        EnableNameEdits(ch.Provider, ch.Program, true);
    });
    ch.SdtOff = MakeRadio(namesBox, ChName("RadioButton%1", 322 + 60 * c), "Disable SDT", [&ch, rec] {
        rec->Sdt = 0;
        EnableNameEdits(ch.Provider, ch.Program, false);
    });
    names->addWidget(ch.SdtOn, 0, 0);
    names->addWidget(ch.SdtOff, 0, 1);
    names->addWidget(ch.ProviderLabel, 1, 0);
    names->addWidget(ch.Provider, 1, 1);
    names->addWidget(ch.ProgramLabel, 2, 0);
    names->addWidget(ch.Program, 2, 1);

    auto* systemLayout = new QVBoxLayout(system);
    systemLayout->addLayout(rate);
    systemLayout->addLayout(pids);
    systemLayout->addWidget(namesBox);

    // The form's first state.
    ch.Auto->setChecked(true);
    ch.Video->setChecked(true);
    for (int i = 0; i < 4; ++i)
        ShowPictureRow(ch.Picture[i], kDefaultPictures[i]);
    ch.RateControl->SetItemIndex(0);
    ch.Gop[0]->setChecked(true);
    // Called directly because the slider already stands at 0 and would send no signal. Without the
    // call the 32 kbit/s button would stay enabled at a stop that is not mono.
    AudioModeChange(c, 0);
    ch.Layer1->setChecked(true);
    ch.Freq[0]->setChecked(true);
    // 128 kbit/s is one of the three rates that SetAudioRateEnabling leaves alone, so this first
    // choice can be picked at each stop of the audio mode.
    ch.AudioRate[3]->setChecked(true);
    ShowPictureRow(ch.BitRate, int(kDefaultBitRate));
    ch.SdtOn->setChecked(true);
    // Four consecutive PIDs for each channel, starting at hexadecimal 20: CH1 gets 20 to 23, CH3
    // gets 28 to 2b. SetEncoder4in1Defaults computes the same values and has to stay in step.
    for (int kind = 0; kind < kPidKinds; ++kind)
        ch.Pid[kind]->setText(QString::number(0x20 + 4 * c + kind, 16));
}

QList<QWidget*> TEncoder4in1Tab::Sheets() const
{
    return { tabEncoder4in1_General, Ch[0].Sheet, Ch[1].Sheet, Ch[2].Sheet, Ch[3].Sheet };
}

// A channel sheet opens at its video page, whatever page was left open there before. The general
// sheet matches no channel, so nothing happens for it.
void TEncoder4in1Tab::SheetShown(QWidget* sheet)
{
    for (TEncoder4in1ChannelPage& ch : Ch)
        if (sheet == ch.Sheet)
            ch.Pages->setCurrentIndex(0);
}

void TEncoder4in1Tab::FormShow()
{
    ApplyCustomerVariant(LoadResString(kResourceCustomer));
}

// Works in one direction: an exact match hides the resolution and rate control of all channels,
// and nothing here shows them again for another text. The hidden controls still take values from
// the record, and Confirm still sends both fields.
void TEncoder4in1Tab::ApplyCustomerVariant(const QString& customer)
{
    if (customer != QStringLiteral("Customer1"))
        return;
    for (TEncoder4in1ChannelPage& ch : Ch) {
        for (QLabel* label : ch.ResolutionLabels)
            label->setVisible(false);
        ch.Resolution->setVisible(false);
        ch.RateControl->setVisible(false);
    }
}

// Takes lamp indices 0 to 3 and ignores others, so a caller may pass an index without checking it.
// A colour other than green shows as red.
void TEncoder4in1Tab::SetEncoderLamp(int lamp, TLampColor color)
{
    if (lamp >= 0 && lamp < kEncoder4in1Channels)
        Shape[lamp]->SetBrushColor(color == TLampColor::Green ? kLedGreen : kLedRed);
}

// The arguments are not needed: BitBtn1Click asks for the selected address itself, and IsOnline
// tells whether to read. The general sheet comes to the front before the defaults, because the
// read they may start uses the current sheet for its DeviceCall.
void TEncoder4in1Tab::DeviceSelected(const QString&, int, bool)
{
    for (int lamp = 0; lamp < kEncoder4in1Channels; ++lamp)
        SetEncoderLamp(lamp, TLampColor::Red);
    PageControl1->setCurrentWidget(tabEncoder4in1_General);
    SetEncoder4in1Defaults();
}

void TEncoder4in1Tab::Edit21Change()
{
    // An empty rate is no number: it stores nothing, and Confirm refuses it.
    const QString text = Edit21->text();
    if (text.isEmpty())
        return;
    double rate = 0;
    if (!StrToFloatOrShow(tabEncoder4in1_General, text, &rate) || rate < 0)
        return;
    // The whole Mbit/s keep their low 8 bits, the thousandths their low 16, as the device's
    // two fields hold them.
    const double whole = std::floor(rate);
    // 27.5 is stored as 27 and 500. A rate above the byte wraps: 300.25 leaves 300 - 256 = 44 here
    // and 250 in the thousandths.
    Params.RateMbps = uint8_t(std::fmod(whole, 256.0));
    // Rounded and not cut, since a difference such as 27.123 - 27 can come out slightly below
    // 0.123 in binary, and cutting would then store 122.
    Params.RateThousandths = uint16_t(RoundToInt((rate - whole) * 1000));
}

// 32 kbit/s is offered in mono alone, 256 and 384 in the other modes alone; 64, 96 and 128 are not
// touched. Only the buttons' availability changes, not which one is ticked or what the record
// holds.
void TEncoder4in1Tab::SetAudioRateEnabling(int c, int position)
{
    TEncoder4in1ChannelPage& ch = Ch[size_t(c)];
    const bool mono = position == kMonoStop;
    ch.AudioRate[kRate32]->setEnabled(mono);
    ch.AudioRate[kRate256]->setEnabled(!mono);
    ch.AudioRate[kRate384]->setEnabled(!mono);
}

// The slider's stop is itself the code stored. Besides the slider's signal, the first state and
// the defaults call this directly, as a slider already at 0 sends none.
void TEncoder4in1Tab::AudioModeChange(int c, int position)
{
    Params.Ch[size_t(c)].AudioMode = uint32_t(position);
    SetAudioRateEnabling(c, position);
}

// Runs for each change of a PID text. Empty text stores the fallback of its kind and clears the
// label beside it; text that does not read as hexadecimal leaves the record alone; other values go
// through CheckEncoderPid, and ApplyPid works on the record's field and the label with the result.
void TEncoder4in1Tab::PidEditChange(int c, int kind)
{
    TEncoder4in1ChannelPage& ch = Ch[size_t(c)];
    Encoder4in1Channel& rec = Params.Ch[size_t(c)];
    uint32_t* fields[kPidKinds] = { &rec.PmtPid, &rec.VideoPid, &rec.AudioPid, &rec.PcrPid };
    if (ch.Pid[kind]->text().isEmpty()) {
        *fields[kind] = kEncoderPidFallbacks[kind];
        ch.PidLabel[kind]->clear();
    } else {
        uint32_t typed = 0;
        if (!ReadHexText(ch.Sheet, ch.Pid[kind], &typed))
            return;
        // Holds the last PMT, video and audio PID typed in this channel, whether or not the check
        // accepted them. PCR is left out: the array has no fourth place for it, and no other PID
        // is compared with it.
        std::array<uint32_t, 3>& last = m_lastPids.Edit()[size_t(c)];
        if (kind != kPidPcr)
            last[size_t(kind)] = typed;
        // Video and audio may not take the channel's last PMT PID or each other's.
        const bool keep = (kind == kPidVideo && (typed == last[kPidPmt] || typed == last[kPidAudio]))
            || (kind == kPidAudio && (typed == last[kPidPmt] || typed == last[kPidVideo]));
        // Audio has an upper limit of its own; the other three kinds share kEncoderPidMax.
        const uint32_t max = kind == kPidAudio ? kEncoder4in1AudioPidMax : kEncoderPidMax;
        // With a last PMT PID of 20 and a last video PID of 21, typing 21 for audio sets keep, and
        // typing 22 does not. PMT and PCR never set it, so PCR may equal the video PID.
        ApplyPid(CheckEncoderPid(typed, kEncoderPidFallbacks[kind], max, keep, kind != kPidPmt), typed, fields[kind],
                 ch.PidLabel[kind]);
    }
    // Reached after an emptied edit as well as after a typed PID, but not after text that failed
    // to read. The kind just edited is passed along with the channel's four edits.
    RefillEmptyPids(ch.Pid, kind);
}

void TEncoder4in1Tab::ShowEncoder4in1Params()
{
    // Shown from a copy: the controls' handlers write the record while it is shown.
    const Encoder4in1Params s = Params;
    (s.InsertSdt != 0 ? RadioButton29 : RadioButton30)->setChecked(true);
    // The two fields join into one number, 27 and 500 giving 27.5. Setting the text runs
    // Edit21Change, which splits it into the same fields of Params again.
    Edit21->setText(FloatText(s.RateMbps + 0.001 * s.RateThousandths));
    edtTs_Id->setText(PidText(s.TsId));
    edtOriginal_Network_Id->setText(PidText(s.OriginalNetworkId));
    for (int c = 0; c < kEncoder4in1Channels; ++c)
        Ch[size_t(c)].ProgramNumber->setText(PidText(s.ProgramNumber[c]));
    for (int c = 0; c < kEncoder4in1Channels; ++c)
        ChooseCode({ { MuxYes[c], 1 }, { MuxNo[c], 0 } }, s.Ch[size_t(c)].Multiplexed);
    for (int c = 0; c < kEncoder4in1Channels; ++c)
        ShowPictureRow(Ch[size_t(c)].BitRate, BarPosition(Ch[size_t(c)].BitRate.Bar, s.Ch[size_t(c)].BitRate));
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < kEncoder4in1Channels; ++c) {
            const uint8_t byte = s.Ch[size_t(c)].Picture[row];
            // Hue goes from the record's byte back to the signed position its bar uses; the other
            // rows show the byte as it is.
            ShowPictureRow(Ch[size_t(c)].Picture[row], row == kHueRow ? EncoderHueOf(byte) : byte);
        }
    for (int c = 0; c < kEncoder4in1Channels; ++c) {
        TEncoder4in1ChannelPage& ch = Ch[size_t(c)];
        const bool sdt = s.Ch[size_t(c)].Sdt != 0;
        (sdt ? ch.SdtOn : ch.SdtOff)->setChecked(true);
        // Set here as well as in the buttons' handlers, because ticking a button that is already
        // ticked changes nothing and runs no handler.
        ch.Provider->setEnabled(sdt);
        ch.Program->setEnabled(sdt);
    }
    for (int c = 0; c < kEncoder4in1Channels; ++c) {
        TEncoder4in1ChannelPage& ch = Ch[size_t(c)];
        const Encoder4in1Channel& r = s.Ch[size_t(c)];
        ChooseCode({ { ch.AudioRate[0], 32 }, { ch.AudioRate[1], 64 }, { ch.AudioRate[2], 96 },
                     { ch.AudioRate[3], 128 }, { ch.AudioRate[4], 256 }, { ch.AudioRate[5], 384 } },
                   r.AudioBitRate);
        ChooseCode({ { ch.Freq[0], 44100 }, { ch.Freq[1], 32000 }, { ch.Freq[2], 48000 } }, r.SamplingFreq);
        ChooseCode({ { ch.Layer1, 3 }, { ch.Layer2, 2 } }, r.AudioLayer);
        ChooseCode({ { ch.Auto, 0 }, { ch.Pal, 2 }, { ch.Ntsc, 1 } }, r.VideoFormat);
        ChooseCode({ { ch.Video, 1 }, { ch.Broadcast, 0 } }, r.Broadcast);
    }
    // A code above 1 has no entry and is shown as no choice. The group's OnClick then keeps the
    // code the record holds, so an unknown code is not replaced by 0 or 1.
    for (int c = 0; c < kEncoder4in1Channels; ++c)
        ChooseItem(Ch[size_t(c)].RateControl, s.RateControl[c] <= 1 ? int(s.RateControl[c]) : -1);
    for (int c = 0; c < kEncoder4in1Channels; ++c) {
        QRadioButton* const* gop = Ch[size_t(c)].Gop;
        ChooseCode({ { gop[0], 0 }, { gop[1], 1 }, { gop[2], 2 }, { gop[3], 3 } }, s.Gop[c]);
    }
    for (int c = 0; c < kEncoder4in1Channels; ++c) {
        TEncoder4in1ChannelPage& ch = Ch[size_t(c)];
        // The limit is applied before the conversion to int, where a large unsigned code could
        // turn negative. Codes 0 to 3 are the slider's stops; everything higher arrives as 4, one
        // past the last stop.
        MoveToStop(ch.AudioMode, int(std::min<uint32_t>(s.Ch[size_t(c)].AudioMode, 4)));
        // Asks the slider and not the record, so the rates offered match the stop on screen, and
        // does so even when the slider did not move and sent no signal.
        SetAudioRateEnabling(c, ch.AudioMode->value());
    }
    // Searches the table for the code, the reverse of the slider's handler. A code that is not in
    // the table leaves the slider where it stood.
    for (int c = 0; c < kEncoder4in1Channels; ++c)
        for (int stop = 0; stop < 5; ++stop)
            if (kResolutionCodes[stop] == s.Ch[size_t(c)].Resolution)
                Ch[size_t(c)].Resolution->setValue(stop);
    for (int c = 0; c < kEncoder4in1Channels; ++c) {
        TEncoder4in1ChannelPage& ch = Ch[size_t(c)];
        const Encoder4in1Channel& r = s.Ch[size_t(c)];
        // The order has to be the one PidEditChange uses for its fields, since the same index
        // picks the edit and the PID.
        const uint32_t pids[kPidKinds] = { r.PmtPid, r.VideoPid, r.AudioPid, r.PcrPid };
        for (int kind = 0; kind < kPidKinds; ++kind)
            ch.Pid[kind]->setText(PidText(pids[kind]));
    }
    for (int c = 0; c < kEncoder4in1Channels; ++c) {
        Ch[size_t(c)].Provider->setText(EncoderBlockText(s.Ch[size_t(c)].Provider));
        Ch[size_t(c)].Program->setText(EncoderBlockText(s.Ch[size_t(c)].Program));
    }
}

void TEncoder4in1Tab::SetEncoder4in1Defaults()
{
    // The controls' handlers write the record as the defaults are shown, on a record made
    // anew (nothing of one held before stays among the defaults); the fields no control shows
    // are set here, and the whole goes in as no device's.
    Params.TakeUnread();
    Encoder4in1Params& p = Params;
    for (int c = 0; c < kEncoder4in1Channels; ++c) {
        TEncoder4in1ChannelPage& ch = Ch[size_t(c)];
        Encoder4in1Channel& r = p.Ch[size_t(c)];
        // Here and below a control is set first and its field afterwards. A control that already
        // shows its default runs no handler, so without the direct assignments the new record
        // would miss that value; coming second, they also settle what a handler wrote.
        ch.SdtOn->setChecked(true);
        EnableNameEdits(ch.Provider, ch.Program, true);
        r.Sdt = 1;
        r.Multiplexed = 1;
        ShowPictureRow(ch.BitRate, int(kDefaultBitRate));
        r.BitRate = kDefaultBitRate;
        for (int i = 0; i < 4; ++i)
            ShowPictureRow(ch.Picture[i], kDefaultPictures[i]);
        std::copy(std::begin(kDefaultPictures), std::end(kDefaultPictures), r.Picture);
        ch.AudioRate[3]->setChecked(true);
        ch.Freq[0]->setChecked(true);
        ch.Layer1->setChecked(true);
        r.AudioBitRate = 128;
        r.SamplingFreq = 44100;
        r.AudioLayer = 3;
        ch.Auto->setChecked(true);
        ch.Video->setChecked(true);
        r.VideoFormat = 0;
        r.Broadcast = 1;
        ch.AudioMode->setValue(0);
        // Needed when the slider was at 0 already: it stores the mode in the new record and sets
        // which rates are offered.
        AudioModeChange(c, 0);
        ch.Resolution->setValue(0);
        r.Resolution = 0;
        uint32_t* fields[kPidKinds] = { &r.PmtPid, &r.VideoPid, &r.AudioPid, &r.PcrPid };
        for (int kind = 0; kind < kPidKinds; ++kind) {
            // CH3's audio PID, with c = 2 and kind = 2, is hexadecimal 20 + 8 + 2 = 2a. The text
            // runs PidEditChange with its checks, and the assignment after it makes the field this
            // PID whatever they decided.
            const uint32_t pid = uint32_t(0x20 + 4 * c + kind);
            ch.Pid[kind]->setText(QString::number(pid, 16));
            *fields[kind] = pid;
        }
        ch.Provider->clear();
        ch.Program->clear();
        ClearEncoderBlock(r.Provider);
        ClearEncoderBlock(r.Program);
        // CH1 to CH4 get the program numbers 1 to 4. No handler writes this field, so it is set
        // here for the new record.
        p.ProgramNumber[c] = uint16_t(c + 1);
    }
    // The output's settings show no choice and no number until a read: Insert SDT and the
    // multiplexing of each channel tick neither button, the rate and the IDs are empty.
    for (QRadioButton* button : std::initializer_list<QRadioButton*> { RadioButton29, RadioButton30, MuxYes[0], MuxNo[0],
                                                                       MuxYes[1], MuxNo[1], MuxYes[2], MuxNo[2],
                                                                       MuxYes[3], MuxNo[3] }) {
        // Qt does not let the ticked button of an exclusive group be unticked, so the group rule
        // is lifted for the moment and then restored.
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(true);
    }
    for (QLineEdit* edit : { Edit21, edtTs_Id, edtOriginal_Network_Id })
        edit->clear();
    // Set after the buttons and edits above were cleared, so that no handler run by the clearing
    // can change them. Clearing Edit21 stores nothing in any case, as Edit21Change returns on
    // empty text.
    p.InsertSdt = 1;
    p.RateMbps = kDefaultRateMbps;
    p.OriginalNetworkId = 0;
    p.TsId = 0;
    // The program's values, not any device's: no Confirm sends them before a Refresh.
    const Encoder4in1Params defaults = Params;
    Params.TakeUnread(defaults);
    // The read comes last, so a device that does not answer leaves the defaults on screen and the
    // record marked as unread. IsOnline may be unset, and then nothing is read.
    if (IsOnline && IsOnline())
        BitBtn1Click();
}

bool TEncoder4in1Tab::BitBtn1Click()
{
    const SelectedPeer device(GetSelectedDevIp());
    // Taken before the exchange, so the record is credited to the device shown when the read
    // began, even if the selection changes while the reply is awaited.
    const ShownDevice shown = ShownDeviceOf(tabEncoder4in1_General);
    // The reply goes into a copy, so a failed or partial read cannot disturb Params. DeviceCall
    // hands back the result of the read, so the copy is complete by the time it is taken over
    // below.
    Encoder4in1Params read = Params;
    const ExchangeResult result = DeviceCall(PageControl1->currentWidget(), [device, &read] {
        return Encoder4in1Read(device, &read);
    });
    // Without a whole record the tab and the record stay as they were; the window says so
    // when the operator pressed Refresh.
    if (!result)
        return false;
    // The record has to be taken before it is shown, as ShowEncoder4in1Params reads Params. The
    // handlers then write the shown values into the record that already counts as read from this
    // device.
    Params.TakeRead(read, shown);
    ShowEncoder4in1Params();
    return true;
}

void TEncoder4in1Tab::BitBtn2Click()
{
    QWidget* sheet = PageControl1->currentWidget();
    const SelectedPeer device(GetSelectedDevIp());
    // The record carries bytes no control shows: a Refresh of this device or a file the
    // operator chose for it gives them, nothing else.
    if (!RequireReadFrom(sheet, ShownDeviceOf(tabEncoder4in1_General), Params))
        return;
    // Every edit converts before any field changes: one text that is no number sends
    // nothing and changes nothing. The rate's text went into the record as it was typed; an
    // empty one, or one that is no number, is refused here.
    // An empty field names itself.
    double rate = 0;
    // Converted only as a check: Edit21Change has already put the rate into the record, and the
    // number obtained here is not used further.
    if (!EditFloatOrShow(Edit21, &rate))
        return;
    // The order fixes the places in words: 0 is the TS ID, 1 the original network ID, and 2 to 5
    // the program numbers of CH1 to CH4.
    QLineEdit* edits[] = { edtTs_Id, edtOriginal_Network_Id, Ch[0].ProgramNumber, Ch[1].ProgramNumber,
                           Ch[2].ProgramNumber, Ch[3].ProgramNumber };
    uint16_t words[6] = {};
    for (int i = 0; i < 6; ++i) {
        uint32_t value = 0;
        if (!EditFilledOrShow(edits[i]) || !ReadHexText(sheet, edits[i], &value))
            return;
        // Typing 12345 in hexadecimal gives 2345.
        words[i] = uint16_t(value);  // the field keeps the low 16 bits
    }
    // From here on no check can stop the write, so the six fields change together or not at all.
    // If the device then fails to answer, the record keeps the new values.
    Params.TsId = words[0];
    Params.OriginalNetworkId = words[1];
    std::copy(words + 2, words + 6, Params.ProgramNumber);
    Params.Command = kEncoder4in1WriteCmd;
    Params.Reserved385 = 0;
    // The cast picks out the plain parameters, and the lambda holds its own copy of them, so an
    // edit made while the exchange runs does not change what is sent.
    const ExchangeResult sent = DeviceCall(sheet, [device, params = static_cast<const Encoder4in1Params&>(Params)] {
        return Encoder4in1Write(device, params);
    });
    if (!sent)
        ShowOperationFailed(sheet);
}

// Saves the record and not the texts on screen. Edits with a handler are already in it; IDs and
// program numbers typed since the last Confirm are not, as BitBtn2Click is what takes them over.
void TEncoder4in1Tab::ExportEncoder4in1Config()
{
    SaveAskedFile(PageControl1->currentWidget(),
                  [this](const QString& path) { return SaveEncoder4in1ConfigFile(path, &Params); });
}

void TEncoder4in1Tab::ImportEncoder4in1Config()
{
    // The file is for the encoder the tab shows while the operator chooses it.
    const ShownDevice shown = ShownDeviceOf(tabEncoder4in1_General);
    // Loading works on a copy: a cancelled dialog or a file that does not load returns below with
    // record and controls unchanged.
    Encoder4in1Params loaded = Params;
    if (!LoadAskedFile(PageControl1->currentWidget(),
                       [&loaded](const QString& path) { return LoadEncoder4in1ConfigFile(path, &loaded); }))
        return;
    // The three steps depend on their order. The record is first credited to the device noted
    // before the dialog, or BitBtn2Click would refuse it; it is then shown, because BitBtn2Click
    // takes the IDs and program numbers from the edits; only then is it sent. An import thus
    // writes to the device without a separate Confirm.
    Params.TakeFromFile(loaded, shown);
    ShowEncoder4in1Params();
    BitBtn2Click();
}

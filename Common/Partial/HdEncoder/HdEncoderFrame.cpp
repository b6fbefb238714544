/*
 * Builds and drives the parameter page of an HD encoder, in a single-output form and a form with
 * two IP outputs, chosen by a THdEncoderModel. The constructor lays out the tabs and wires the
 * buttons; InitFrame then makes the address edits and sliders and fills the lists, so it has to
 * run before a Get or a Set. Get reads the side values and then the main record into held copies,
 * and RecordToControls shows them. Set runs the other way: ControlsToRecord gathers the controls
 * into a separate Edited, the writes go out in a fixed order, and the held copies change just for
 * the writes the device took.
 */
#include "Partial/HdEncoder/HdEncoderFrame.h"

#include "platform/gui/EditWidth.h"
#include "EncoderParts/EncoderCaptions.h"
#include "EncoderParts/EncoderEdits.h"
#include "DEVFRAME/WriteSequence.h"
#include "PsiEditor/PsiEditor.h"
#include "platform/gui/DeviceCall.h"
#include "z/ctrls/BoxValue.h"
#include "z/ctrls/ExtrScrollBar.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/RadioGroup.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

// The single-output model, used by the constructor that takes no model. Its field frequency title
// is the same English text in both languages.
const THdEncoderModel kHdEncoderModel = {
    &kHdEncoderLayout,
    /*TwoIpOutputs*/ false,
    /*InputChoosesAudioPort*/ true,
    /*FieldFrequencyChinese*/ "field frequency",
};

// The two-output model. TwoIpOutputs also brings in the byte parameter and the per-output
// exchanges in Get and Set, and InputChoosesAudioPort being false means a click on a video input
// does not pick an audio port.
const THdEncoderModel kD77Model = {
    &kD77Layout,
    /*TwoIpOutputs*/ true,
    /*InputChoosesAudioPort*/ false,
    /*FieldFrequencyChinese*/ "场频",
};

// Searches by the code attached to each item, not by its position, and gives the first match. The
// result is null when no item carries the code, as before the group is filled, so callers test it.
QRadioButton* FindRadioButtonByObject(TRadioGroup* group, int code)
{
    for (int i = 0; i < group->Count(); ++i)
        if (group->Object(i) == code)
            return group->Button(i);
    return nullptr;
}

namespace {

// Upper limit handed to the field readers for values stored in 16 bits; it is what makes the later
// casts to uint16_t lossless.
constexpr uint32_t kField16Max = 0xFFFF;
constexpr uint32_t kField32Max = std::numeric_limits<uint32_t>::max();
// An IP output's field says whether it is off: its switch is ticked for 0.
constexpr BoxCodes kOutputOnFlag { 0, 1, false };

// Appends below the rows the grid already has, so repeated calls on one grid stack up. The row
// advances only with the control, which keeps a label and its control side by side.
void AddRows(QGridLayout* grid, std::initializer_list<std::pair<QLabel*, QWidget*>> rows)
{
    int row = grid->rowCount();
    for (const auto& [label, control] : rows) {
        grid->addWidget(label, row, 0);
        grid->addWidget(control, row++, 1);
    }
}

} // namespace

TfmHigh_definition_encoder::TfmHigh_definition_encoder(QWidget* owner)
    : TfmHigh_definition_encoder(owner, kHdEncoderModel)
{
}

// The order matters: the tab builders parent their controls to the tabs, and the connections at
// the end need the controls the builders made. Address edits and sliders do not exist yet when
// this returns; InitFrame makes them.
TfmHigh_definition_encoder::TfmHigh_definition_encoder(QWidget* owner, const THdEncoderModel& model)
    : TfmDev(owner)
    , m_model(model)
{
    setObjectName(model.TwoIpOutputs ? QStringLiteral("fmD77") : QStringLiteral("fmHigh_definition_encoder"));
    DevType = model.Layout->Type;

    BuildTabs(this);
    pgcParam->setDocumentMode(true);
    BuildVideoTab();
    BuildAudioTab();
    BuildSystemTab();

    Panel2 = Named(new QWidget(this), "Panel2");
    btnGet = Named(new QPushButton(Panel2), "btnGet");
    btnSet = Named(new QPushButton(Panel2), "btnSet");
    auto* buttons = new QHBoxLayout(Panel2);
    buttons->addStretch();
    buttons->addWidget(btnGet);
    buttons->addWidget(btnSet);

    auto* page = new QVBoxLayout(this);
    page->addWidget(pgcParam);
    page->addWidget(Panel2);

    // Only the operator's own choices run the handlers; the page's selections do not.
    rgVideoInputMode->OnClick = [this](QObject*) { rgVideoInputModeClick(); };
    rgResolution->OnClick = [this](QObject*) { rgResolutionClick(); };
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so
    // ApplyVideoInputRules can refill and reselect this list without re-entering its own handler.
    connect(cbAudioInputPort, &QComboBox::activated, this, &TfmHigh_definition_encoder::cbAudioInputPortClick);
    connect(btnGet, &QPushButton::clicked, this, &TfmHigh_definition_encoder::btnGetClick);
    connect(btnSet, &QPushButton::clicked, this, &TfmHigh_definition_encoder::btnSetClick);
    // BuildSystemTab makes this button for the single-output model alone.
    if (btnPsiEditor)
        connect(btnPsiEditor, &QPushButton::clicked, this, &TfmHigh_definition_encoder::btnPsiEditorClick);
}

// The mode groups share one row; the picture sliders and the video rate go into a single grid
// beneath, one AddRows call after another. The slider panels are still empty here and get their
// bars in InitFrame.
void TfmHigh_definition_encoder::BuildVideoTab()
{
    BuildVideoControls(tabVideo);

    auto* groups = new QHBoxLayout;
    for (TRadioGroup* group : ModeGroups())
        groups->addWidget(group);
    auto* sliders = new QGridLayout;
    for (const auto& [label, panel] : PictureRows())
        AddRows(sliders, { { label, panel } });
    AddRows(sliders, { { lblVideo_stream, pnlVideo_stream } });
    auto* tab = new QVBoxLayout(tabVideo);
    tab->addLayout(groups);
    tab->addLayout(sliders);
    tab->addStretch();
}

void TfmHigh_definition_encoder::BuildAudioTab()
{
    cbAudioInputPort = LabelledControl<QComboBox>(tabAudio, lblAudioInputPort, "lblAudioInputPort", "cbAudioInputPort");
    BuildAudioLists(tabAudio, { kBitRateList, kSamplingFreqList, kEsModeList, kLayerList });
    // These two lists are for display: they start disabled and ApplyVideoInputRules disables them
    // again on each run, so the operator cannot change them while their codes still travel with
    // the record.
    for (QWidget* w : std::initializer_list<QWidget*> { cbAudioESMode, lblAudioESMode, cbAudioLayer, lblAudioLayer })
        w->setEnabled(false);
    lblAudio_gain = Named(new QLabel(tabAudio), "lblAudio_gain");
    pnlAudio_gain = SliderPanel(tabAudio, "pnlAudio_gain");

    auto* grid = new QGridLayout;
    AddRows(grid, { { lblAudioInputPort, cbAudioInputPort }, { lblAudioBitRate, cbAudioBitRate },
                    { lblAudioSamplingFreq, cbAudioSamplingFreq }, { lblAudioESMode, cbAudioESMode },
                    { lblAudioLayer, cbAudioLayer }, { lblAudio_gain, pnlAudio_gain } });
    auto* tab = new QVBoxLayout(tabAudio);
    tab->addLayout(grid);
    tab->addStretch();
}

// Makes the controls common to both models, then one of two sets of output controls. The members
// of the other set are not created, which is why the methods below test TwoIpOutputs before
// touching a port, an address or an output switch.
void TfmHigh_definition_encoder::BuildSystemTab()
{
    QWidget* s = tabSystem;
    BuildStreamEdits(s, { kPmtPidEdit, kVideoPidEdit, kAudioPidEdit, kPcrPidEdit });
    edtTrans_stream_id = LabelledControl<QLineEdit>(s, lblTrans_stream_id, "lblTrans_stream_id", "edtTrans_stream_id");
    // The two branches fill the same members and differ only in the case of one letter in the
    // object names, which matters to anything that looks the controls up by name.
    if (m_model.TwoIpOutputs)
        edtOrg_network_id = LabelledControl<QLineEdit>(s, lblOrg_network_id, "lblorg_network_id", "edtorg_network_id");
    else
        edtOrg_network_id = LabelledControl<QLineEdit>(s, lblOrg_network_id, "lblOrg_network_id", "edtOrg_network_id");
    edtPrg_number = LabelledControl<QLineEdit>(s, lblPrg_number, "lblPrg_number", "edtPrg_number");
    SetWidestText(edtTrans_stream_id, QStringLiteral("FFFF"));
    // The widest 32-bit value in base 16 is FFFFFFFF, so the edit gets room for eight digits.
    SetWidestText(edtOrg_network_id, QString::number(kField32Max, 16).toUpper());
    SetWidestText(edtPrg_number, QStringLiteral("65535"));
    BuildStreamEdits(s, { kProviderNameEdit, kProgramNameEdit });
    CsedtTTL = LabelledControl<QSpinBox>(s, lblTTL, "lblTTL", "CsedtTTL");
    // One below the range: a time-to-live not read, shown blank.
    CsedtTTL->setRange(kTtlNotRead, 255);
    // Qt shows this text instead of the number while the spin box is at its minimum. It is a space
    // because an empty text switches the feature off and the sentinel number would then appear.
    CsedtTTL->setSpecialValueText(QStringLiteral(" "));
    CsedtTTL->setValue(0);
    lblTTL->setText(QStringLiteral("IP TTL"));
    lblOutput_stream = Named(new QLabel(s), "lblOutput_stream");
    pnlOutput_stream = SliderPanel(s, "pnlOutput_stream");
    // Hidden but still in use: RecordToControls sets this slider and ControlsToRecord reads it
    // back, so the output rate passes through it on the way to the device.
    lblOutput_stream->hide();
    pnlOutput_stream->hide();

    GroupBox1 = Named(new QGroupBox(s), "GroupBox1");
    chkBroadcast = Named(new QCheckBox(GroupBox1), "chkBroadcast");
    auto* flags = new QHBoxLayout(GroupBox1);

    auto* grid = new QGridLayout;
    AddRows(grid, { { lblPMTPID, edtPMTPID }, { lblVideoPID, edtVideoPID }, { lblAudioPID, edtAudioPID },
                    { lblPCRPID, edtPCRPID }, { lblTrans_stream_id, edtTrans_stream_id },
                    { lblOrg_network_id, edtOrg_network_id }, { lblPrg_number, edtPrg_number },
                    { lblprovider_name, edtprovider_name }, { lblprogram_name, edtprogram_name },
                    { lblTTL, CsedtTTL }, { lblOutput_stream, pnlOutput_stream } });

    if (m_model.TwoIpOutputs) {
        // Its record has neither: they stay hidden.
        for (QWidget* w : std::initializer_list<QWidget*> { lblOrg_network_id, edtOrg_network_id, lblPrg_number,
                                                            edtPrg_number })
            w->hide();
        // Arrays count from 0 while object names, and the output numbers given to the device
        // calls, count from 1: index 0 is edtPort_1 and output 1.
        for (int i = 0; i < kD77IpOutputCount; ++i) {
            const QString n = QString::number(i + 1);
            lblIp_n[i] = Named(new QLabel(QStringLiteral("IP ") + n, s), QStringLiteral("lblIp_") + n);
            pnlIp_n[i] = Named(new QWidget(s), QStringLiteral("pnlIp_") + n);
            lblPort_n[i] = Named(new QLabel(s), QStringLiteral("lblPort_") + n);
            edtPort_n[i] = Named(new QLineEdit(s), QStringLiteral("edtPort_") + n);
            lblPort_n[i]->setBuddy(edtPort_n[i]);
            SetWidestText(edtPort_n[i], QStringLiteral("65535"));
            // The switch sits in GroupBox1 with the other flags, while the address and port of the
            // same output go into the grid.
            chkEnableOut_n[i] = Named(new QCheckBox(GroupBox1), QStringLiteral("chkEnableOut_") + n);
            // An output's switch is the device's once its output is read, or the operator's
            // once clicked: as made it stands for no output.
            HoldBoxValue(chkEnableOut_n[i]);
            AddRows(grid, { { lblIp_n[i], pnlIp_n[i] }, { lblPort_n[i], edtPort_n[i] } });
            flags->addWidget(chkEnableOut_n[i]);
        }
        chkNullPktFilter = Named(new QCheckBox(GroupBox1), "chkNullPktFilter");
        flags->addWidget(chkBroadcast);
        flags->addWidget(chkNullPktFilter);
    } else {
        lblIp = Named(new QLabel(QStringLiteral("IP"), s), "lblIp");
        pnlIp = Named(new QWidget(s), "pnlIp");
        edtPort = LabelledControl<QLineEdit>(s, lblPort, "lblPort", "edtPort");
        SetWidestText(edtPort, QStringLiteral("65535"));
        AddRows(grid, { { lblIp, pnlIp }, { lblPort, edtPort } });
        chkOut_Enable = Named(new QCheckBox(GroupBox1), "chkOut_Enable");
        chkEnableInsertNIT = Named(new QCheckBox(GroupBox1), "chkEnableInsertNIT");
        chkEnableInsertNIT->hide();
        flags->addWidget(chkOut_Enable);
        flags->addWidget(chkBroadcast);
        flags->addWidget(chkEnableInsertNIT);
        gbE1Out = Named(new QGroupBox(s), "gbE1Out");
        auto* e1 = new QHBoxLayout(gbE1Out);
        for (int i = 0; i < 4; ++i) {
            // Names run from chkChannel1Out to chkChannel4Out for the indexes 0 to 3 of E1Out.
            chkChannelOut[i] = Named(new QCheckBox(gbE1Out), QStringLiteral("chkChannel%1Out").arg(i + 1));
            e1->addWidget(chkChannelOut[i]);
        }
        btnPsiEditor = Named(new QPushButton(s), "btnPsiEditor");
    }

    auto* tab = new QVBoxLayout(tabSystem);
    tab->addLayout(grid);
    tab->addWidget(GroupBox1);
    // The E1 group and the PSI button are null for the two-output model, so the layout skips them.
    if (gbE1Out)
        tab->addWidget(gbE1Out);
    if (btnPsiEditor)
        tab->addWidget(btnPsiEditor);
    tab->addStretch();
}

// Differs from its base in nothing but the model handed over; each difference in behaviour comes
// from tests on m_model.
TfmD77::TfmD77(QWidget* owner)
    : TfmHigh_definition_encoder(owner, kD77Model)
{
}

// Second stage of construction, giving captions, address edits, sliders and list contents.
// RecordToControls and ControlsToRecord use ipEdit, the sliders and m_gainBlank without a null
// test, so neither a Get nor a Set may come before it.
void TfmHigh_definition_encoder::InitFrame()
{
    pgcParam->setTabText(0, LangText("视频参数", "Video Parameters"));
    pgcParam->setTabText(1, LangText("音频参数", "Audio Parameters"));
    pgcParam->setTabText(2, LangText("系统参数", "System Parameters"));
    pgcParam->setCurrentWidget(tabVideo);

    if (m_model.TwoIpOutputs) {
        ipEdit_n[0] = MakeAddressEdit(pnlIp_n[0], "ipEdit_1", lblIp_n[0]);
        ipEdit_n[1] = MakeAddressEdit(pnlIp_n[1], "ipEdit_2", lblIp_n[1]);
    } else {
        ipEdit = MakeAddressEdit(pnlIp, "ipEdit", lblIp);
    }

    SetEncoderCaptions(this);
    chkBroadcast->setText(QStringLiteral("Video Multiplexing Availability"));
    if (m_model.TwoIpOutputs) {
        lblPort_n[0]->setText(LangText("端口1", "Port 1"));
        lblPort_n[1]->setText(LangText("端口2", "Port 2"));
        chkEnableOut_n[0]->setText(LangText("IP1 输出", "IP Out"));
        chkEnableOut_n[1]->setText(LangText("IP2 输出", "IP Out"));
        chkNullPktFilter->setText(LangText("空包过滤", "Null Pkt Filter"));
        // Two boxes read "IP Out" in English: a screen reader tells them apart.
        chkEnableOut_n[0]->setAccessibleName(lblIp_n[0]->text() + QLatin1Char(' ') + chkEnableOut_n[0]->text());
        chkEnableOut_n[1]->setAccessibleName(lblIp_n[1]->text() + QLatin1Char(' ') + chkEnableOut_n[1]->text());
    } else {
        chkOut_Enable->setText(QStringLiteral("IP Out"));
    }

    // Before the sliders: the gain's label names its value edit.
    lblAudio_gain->setText(m_model.TwoIpOutputs ? LangText("音频增益", "Audio Gain") : QStringLiteral("Audio Gain"));

    // From here on the lists hold a default choice, not a device value. Set does not send these
    // defaults to a device that was not read, because btnSetClick demands a read first.
    FillAndChooseFirst(rgVideoFieldMode, kHdFieldModes);
    FillAndChooseFirst(rgVideoInputMode, kHdVideoInputs);

    MakePictureSliders(kHdPictureMax, -128, 127);
    scbAudio_gain = MakeSlider(pnlAudio_gain, "scbAudio_gain", kHdGainMin, kHdGainMax, lblAudio_gain);
    // A gain shown blank takes a value only from the operator: moving the bar or typing.
    m_gainBlank = new TSliderBlank(scbAudio_gain, pnlAudio_gain);
    scbOutput_stream = MakeSlider(pnlOutput_stream, "scbOutput_stream", 0, kHdOutputBitRateMax, lblOutput_stream);
    scbVideo_stream = MakeSlider(pnlVideo_stream, "scbVideo_stream", 0, kHdVideoBitRateMax, lblVideo_stream);

    FillAndChooseFirst(cbAudioESMode, kHdAudioESModes);
    FillAndChooseFirst(cbAudioSamplingFreq, kHdSamplingFreqs);
    FillAndChooseFirst(cbAudioBitRate, kHdAudioBitRates);
    FillAndChooseFirst(cbAudioLayer, kHdAudioLayers);
    FillAndChooseFirst(cbAudioInputPort, kHdAudioInputPorts);
    FillAndChooseFirst(rgResolution, kHdResolutions);
    FillAndChooseFirst(rgBitrateCtrlMode, kHdBitrateModes);
}

// Runs the same read as the Get button; no default values are applied or written.
void TfmHigh_definition_encoder::FactorySetting() { btnGetClick(); }

void TfmHigh_definition_encoder::SetImages(const TImageList* images)
{
    if (images)
        ShowTabImages(*images);
}

void TfmHigh_definition_encoder::btnPsiEditorClick() { ShowPsiEditorDll(DevIp, 2); }

// Runs the exchanges in one DeviceCall and gathers their results in a local Read, so neither the
// page nor the held values change until the outcome is known. The order is gain, byte parameter,
// time-to-live, outputs, record, with the byte parameter and the outputs for the two-output model
// only.
void TfmHigh_definition_encoder::btnGetClick()
{
    // Carries one result per exchange beside its value. An early return leaves the later results
    // as constructed, and the test on record after the call relies on such a result counting as
    // failed.
    struct Read {
        ExchangeResult gain, ttl, byteParam, record;
        std::array<ExchangeResult, kD77IpOutputCount> outputs;
        int32_t gainValue = 0;
        uint8_t ttlValue = 0;
        uint8_t byteValue = 0;
        std::array<D77IpOutput, kD77IpOutputCount> outputValues {};
        HdEncoderParams params;
    };
    // Taken before the exchanges start, so what comes back is filed under the device that was
    // asked.
    const ShownDevice from = ShownDeviceOf(this);
    // The peer and the record are captured as copies, so the call works on its own data. The cast
    // narrows the held object to the plain record, leaving out its bookkeeping about which device
    // it came from.
    const Read read = DeviceCall(this, [peer = SelectedPeer(DevIp), model = &m_model,
                                        params = static_cast<const HdEncoderParams&>(m_params)] {
        const int type = model->Layout->Type;
        Read r;
        // The read starts from the record already held, so any field that HdReadParams does not
        // fill keeps its held value and not a blank one.
        r.params = params;
        // The reads stop at the first the device does not answer at all: the record is
        // then not read and the page keeps what it showed.
        const auto answered = [](const ExchangeResult& result) {
            // A failed exchange that did get a reply still passes here. If the device refuses the
            // gain, for example, the sequence goes on and just the gain ends up unread; if it
            // stays silent, the remaining reads are skipped.
            return result || (!Unanswered(result.status) && result.status != ExchangeStatus::NotSent);
        };
        r.gain = HdReadGain(peer, type, &r.gainValue);
        if (!answered(r.gain))
            return r;
        if (model->TwoIpOutputs) {
            r.byteParam = D77ReadByteParam(peer, &r.byteValue);
            if (!answered(r.byteParam))
                return r;
        }
        r.ttl = HdReadTtl(peer, type, &r.ttlValue);
        if (!answered(r.ttl))
            return r;
        if (model->TwoIpOutputs)
            for (int i = 0; i < kD77IpOutputCount; ++i) {
                r.outputs[i] = D77ReadIpOutput(peer, i + 1, &r.outputValues[i]);
                if (!answered(r.outputs[i]))
                    return r;
            }
        r.record = HdReadParams(peer, *model->Layout, &r.params);
        return r;
    });
    // The record alone decides whether the Get counts. If the gain came but the time-to-live got
    // no reply, the record was not asked for, and the gain just read is dropped too.
    if (!read.record) {
        ShowOperationFailed(this);
        return;
    }
    // The side values are part of what the page shows: they change only with the record.
    // One that did not come keeps its value, marked unread.
    auto take = [&from](auto& side, const ExchangeResult& result, const auto& value) {
        side.Take(bool(result), value, from);
    };
    take(m_gain, read.gain, read.gainValue);
    take(m_ttl, read.ttl, int(read.ttlValue));
    if (m_model.TwoIpOutputs) {
        take(m_byteParam, read.byteParam, read.byteValue);
        for (int i = 0; i < kD77IpOutputCount; ++i)
            take(m_outputs[i], read.outputs[i], read.outputValues[i]);
    }
    m_params.TakeRead(read.params, from);
    // Comes after all the takes, because RecordToControls asks each held value whether it was read
    // from the device shown and blanks those that were not.
    RecordToControls();
}

// Validates, decides which side values need writing, sends the record and those values, then
// brings the held copies up to date step by step. Nothing is sent if a field is refused.
void TfmHigh_definition_encoder::btnSetClick()
{
    // The record carries bytes no control shows: only a read of this device gives them.
    Edited edited;
    // RequireRead is tested first, so on a page that was not read the fields are not checked and
    // the operator gets no complaint about their contents.
    if (!RequireRead(this, m_params) || !ControlsToRecord(&edited))
        return;
    const ShownDevice shown = ShownDeviceOf(this);
    // Decides per side value whether it goes. A blank time-to-live or gain is left out, and Due
    // settles the others. The byte parameter has no control that could change it, so it goes back
    // as read whenever it was read from this device.
    struct Write {
        bool ttl, gain, byteParam;
        std::array<bool, kD77IpOutputCount> outputs;
    } due { edited.ttl != kTtlNotRead && m_ttl.Due(edited.ttl, shown), !m_gainBlank->Blank() && m_gain.Due(edited.gain, shown),
            m_model.TwoIpOutputs && m_byteParam.ReadFrom(shown), {} };
    // A read output goes if Due says so; an unread one goes if the operator filled it in. With
    // output 1 read and output 2 unread but typed, the first is settled by Due and the second by
    // typed[1] being true.
    if (m_model.TwoIpOutputs)
        for (int i = 0; i < kD77IpOutputCount; ++i)
            due.outputs[i] =
                m_outputs[i].ReadFrom(shown) ? m_outputs[i].Due(edited.outputs[i], shown) : edited.typed[i];
    // A value left out for want of its read is said once the Set went: the time-to-live and
    // the gain shown blank (their reads failed and the operator gave none), and the byte
    // parameter, which is shown nowhere and only its read gives.
    const bool leftOut = edited.ttl == kTtlNotRead || m_gainBlank->Blank() || (m_model.TwoIpOutputs && !due.byteParam);

    // What each write the device takes makes of the values held, in the order they go.
    std::vector<std::function<void()>> taken;
    // This list must match the writes added below one for one and in the same order, because the
    // count of finished writes is used as an index into it. Anyone adding a write has to add its
    // entry here at the same place.
    taken.emplace_back([this, &edited] { m_params.TakeEdited(edited.params); });
    if (due.ttl)
        taken.emplace_back([this, &edited] { m_ttl.value = edited.ttl; });
    if (due.gain)
        taken.emplace_back([this, &edited] { m_gain.value = edited.gain; });
    // Nothing held changes for the byte parameter, but its place must be kept. Say the record, the
    // byte parameter and output 1 are due and the device takes two writes: without this empty
    // entry the second step would store output 1 as accepted, although its write failed.
    if (due.byteParam)
        taken.emplace_back([] {});
    // Needs no test of the model: the flags start false and are set for the two-output model
    // alone.
    for (int i = 0; i < kD77IpOutputCount; ++i)
        if (due.outputs[i])
            taken.emplace_back([this, &edited, i] { m_outputs[i].value = edited.outputs[i]; });

    // The values to send are copied into the call. When the time-to-live is the unread marker its
    // cast to a byte means nothing, but due.ttl is then false and the byte is not used.
    const WriteOutcome outcome = DeviceCall(
        this, [peer = SelectedPeer(DevIp), model = &m_model, params = edited.params, gain = edited.gain,
               ttl = uint8_t(edited.ttl), byte = m_byteParam.value, outputs = edited.outputs, due] {
            const int type = model->Layout->Type;
            WriteSteps writes;
            // The record is the one write that is not conditional, and it goes first, so a side
            // value is stored as accepted only after the record was.
            writes.Add([&] { return HdWriteParams(peer, *model->Layout, params); });
            if (due.ttl)
                writes.Add([&] { return HdWriteTtl(peer, type, ttl); });
            if (due.gain)
                writes.Add([&] { return HdWriteGain(peer, type, gain); });
            if (due.byteParam)
                writes.Add([&] { return D77WriteByteParam(peer, byte); });
            // The index is captured by value because the steps run in writes.Run(), after this
            // loop has ended; the other captures refer to locals that live until the call returns.
            for (int i = 0; i < kD77IpOutputCount; ++i)
                if (due.outputs[i])
                    writes.Add([&, i] { return D77WriteIpOutput(peer, i + 1, outputs[i]); });
            return writes.Run();
        });
    // Only what the device took is held as its own: a write that failed, and those after
    // it that were not sent, leave the page holding what the device still has.
    for (int step = 0; step < outcome.Done && step < int(taken.size()); ++step)
        taken[size_t(step)]();
    // The reminder about values left out follows only when ReportWrites returns true, so a failed
    // Set does not bring up a second message.
    if (ReportWrites(this, QStringLiteral("Set"), outcome) && leftOut)
        SayReadTheDeviceFirst(this);
}

// Handles the operator's change of input. The rules run first because they refill the audio port
// list, and the positions chosen below are positions in the list for the new input.
void TfmHigh_definition_encoder::rgVideoInputModeClick()
{
    ApplyVideoInputRules();
    const int input = rgVideoInputMode->ItemIndex();
    if (input == kHdInputYPbPr) {
        const int resolution = rgResolution->ItemIndex();
        // The rules have just disabled these two choices for YPbPr, so a selection resting on one
        // of them would be stuck on a disabled button; it moves to 1080I.
        if (resolution == kHdRes576I || resolution == kHdRes480I) {
            rgResolution->SetItemIndex(kHdRes1080I);
            // Called by hand because setting the index from code does not run the click handler,
            // and the rules have to see the new resolution.
            rgResolutionClick();
        }
    } else if (m_model.InputChoosesAudioPort) {
        if (input == kHdInputSdiHd || input == kHdInputSdiSd)
            cbAudioInputPort->setCurrentIndex(4);  // "SDICH1"
        else if (input == kHdInputHdmi)
            cbAudioInputPort->setCurrentIndex(3);  // "HDMI"
    }
}

// The resolution counts in the rules because the field mode captions of the SDI inputs depend on
// it.
void TfmHigh_definition_encoder::rgResolutionClick() { ApplyVideoInputRules(); }

void TfmHigh_definition_encoder::cbAudioInputPortClick() { ApplyVideoInputRules(); }

void TfmHigh_definition_encoder::SetVideoAdjustEnabled(bool enabled)
{
    for (QWidget* w : PictureControls())
        w->setEnabled(enabled);
}

void TfmHigh_definition_encoder::SetFieldModeCaptions(bool fieldFrequency)
{
    // Renaming keeps each item's code and the selection.
    const auto& rows = fieldFrequency ? kHdFieldFrequencies : kHdFieldModes;
    // Bounded by both the buttons and the caption table, so a group that is still empty, or longer
    // than the table, is handled without reading past either.
    for (int i = 0; i < rgVideoFieldMode->Count() && i < int(std::size(rows)); ++i)
        rgVideoFieldMode->Button(i)->setText(QString::fromUtf8(rows[i].Name));
    rgVideoFieldMode->setTitle(fieldFrequency ? LangText(m_model.FieldFrequencyChinese, "field frequency")
                                              : LangText("视频制式", "Video Field Mode"));
}

// Sets which controls are enabled, the field mode captions and the audio port list from the
// current input and resolution. It first puts everything back to enabled and then restricts, so
// the result does not depend on the input chosen before. An input matching no case keeps that open
// state.
void TfmHigh_definition_encoder::ApplyVideoInputRules()
{
    // Taken by position: the codes of both groups are their items' positions.
    const int input = rgVideoInputMode->ItemIndex();
    const int resolution = rgResolution->ItemIndex();
    QRadioButton* res576 = FindRadioButtonByObject(rgResolution, kHdRes576I);
    QRadioButton* res480 = FindRadioButtonByObject(rgResolution, kHdRes480I);
    for (QRadioButton* button : { res576, res480 })
        if (button)
            button->setEnabled(true);
    SetVideoAdjustEnabled(true);
    rgResolution->setEnabled(true);
    rgVideoFieldMode->setEnabled(true);
    SetFieldModeCaptions(false);

    switch (input) {
    case kHdInputCvbs:
    case kHdInputSVideo:
        // Disabling leaves the selection in place, so ControlsToRecord still takes the resolution
        // from this group.
        rgResolution->setEnabled(false);
        break;
    case kHdInputYPbPr:
        SetFieldModeCaptions(true);
        for (QRadioButton* button : { res576, res480 })
            if (button)
                button->setEnabled(false);
        SetVideoAdjustEnabled(false);
        break;
    case kHdInputSdiHd:
    case kHdInputSdiSd:
        // For SDI the captions read as frequencies at 1080I and 720P only; at another resolution
        // the standard names set by the reset above remain.
        if (resolution == kHdRes1080I || resolution == kHdRes720P)
            SetFieldModeCaptions(true);
        SetVideoAdjustEnabled(false);
        rgVideoFieldMode->setEnabled(false);
        rgResolution->setEnabled(false);
        break;
    case kHdInputHdmi:
        SetFieldModeCaptions(true);
        SetVideoAdjustEnabled(false);
        rgVideoFieldMode->setEnabled(false);
        rgResolution->setEnabled(false);
        break;
    default:
        break;
    }

    // Applies to all inputs. The sampling frequency is built enabled, so it is locked from the
    // first run of these rules, unlike the other two lists, which start locked.
    for (QWidget* w : std::initializer_list<QWidget*> { cbAudioESMode, lblAudioESMode, cbAudioSamplingFreq,
                                                        lblAudioSamplingFreq, cbAudioLayer, lblAudioLayer })
        w->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*> { cbAudioBitRate, lblAudioBitRate, cbAudioInputPort,
                                                        lblAudioInputPort })
        w->setEnabled(true);

    // An input without a port table leaves the present list and its selection as they are.
    const std::span<const TNameValue> ports = HdAudioPortsFor(input);
    if (ports.empty())
        return;
    // The port stays when the new list offers it; a port the device shown reported and no
    // list shows counts as the one chosen (another device's is not this one's).
    const int kept = m_params.ReadFrom(ShownDeviceOf(this)) ? int(m_params.AudioInputPort) : -1;
    // Has to be read before the list is replaced. The choice is carried over as a code because the
    // same position can stand for a different port in the new list.
    const int port = ChosenCode(cbAudioInputPort, kept);
    FillStringsFromTable(cbAudioInputPort, ports.data(), int(ports.size()));
    SelectObject(cbAudioInputPort, port);
}

// Shows the held record and side values on the page. It relies on the held state being up to date
// and changes nothing in it except the shown copies, which note what the controls were given.
void TfmHigh_definition_encoder::RecordToControls()
{
    const HdEncoderParams& p = m_params;
    ShowStreamIds(p.PmtPid, p.VideoPid, p.AudioPid, p.PcrPid, p.ProviderName, p.ProgramName);
    edtTrans_stream_id->setText(HexFieldText(p.TsId));
    // The two-output model has no edtPort, and its network id and program number edits are hidden,
    // so all three are left alone there.
    if (!m_model.TwoIpOutputs) {
        edtOrg_network_id->setText(HexFieldText(p.OrgNetworkId));
        edtPort->setText(QString::number(p.Port));
        edtPrg_number->setText(QString::number(p.PrgNumber));
    }

    // A code no item carries shows no item; ControlsToRecord then sends it back as read.
    ShowAudioCodes(p.AudioBitRate, p.AudioESMode, p.AudioLayer, p.AudioSamplingFreq);
    ShowCode(rgBitrateCtrlMode, int(p.BitrateCtrl));
    ShowCode(rgResolution, int(p.Resolution));
    ShowCode(rgVideoFieldMode, int(p.VideoFieldMode));
    ShowCode(rgVideoInputMode, int(p.VideoInput));
    // Must stand between the groups and the audio port: it reads the input and resolution just
    // selected and refills the port list from which the next call picks an item.
    ApplyVideoInputRules();
    // A port the input's list does not offer is shown as none and kept.
    ShowCode(cbAudioInputPort, int(p.AudioInputPort));

    ShowBoxCode(chkBroadcast, p.Broadcast, kBoxTickedUnlessZero);
    if (!m_model.TwoIpOutputs) {
        for (int i = 0; i < 4; ++i)
            ShowBoxCode(chkChannelOut[i], p.E1Out[i], kBoxTickedUnlessZero);
        ShowBoxCode(chkOut_Enable, p.OutEnable, kBoxTickedUnlessZero);
        ipEdit->ShowWhole(p.IpAddress);
    }

    ShowPictureLevels(p.Brightness, p.Contrast, p.Saturation);
    ShowHueByte(p.Hue);
    ShowPosition(scbOutput_stream, p.OutputBitRate);
    ShowPosition(scbVideo_stream, p.VideoBitRate);
    // A side value whose own read failed shows blank, never what an earlier read brought.
    scbAudio_gain->SetPosition(m_gain.value);
    // Notes the gain as the slider gives it back, through the same SliderField call that
    // ControlsToRecord uses for the edited gain, so both are in the same terms when Set weighs
    // them.
    m_gain.shown = int32_t(SliderField(scbAudio_gain, m_gain.value));
    const ShownDevice shown = ShownDeviceOf(this);
    m_gainBlank->SetBlank(!m_gain.ReadFrom(shown));
    CsedtTTL->setValue(m_ttl.ReadFrom(shown) ? m_ttl.value : kTtlNotRead);
    // Read back from the spin box, so an unread time-to-live is noted as the marker, which is also
    // what ControlsToRecord returns if the operator leaves it blank.
    m_ttl.shown = CsedtTTL->value();

    if (m_model.TwoIpOutputs) {
        for (int i = 0; i < kD77IpOutputCount; ++i) {
            const D77IpOutput& out = m_outputs[i].value;
            m_outputs[i].shown = out;
            if (!m_outputs[i].ReadFrom(shown)) {
                ipEdit_n[i]->Clear();
                edtPort_n[i]->clear();
                chkEnableOut_n[i]->setChecked(false);
                // An unticked box looks the same as an output switched off. Forgetting its value
                // marks it as nobody's choice, so that BoxesOrRefuse in ControlsToRecord can
                // insist on a real one if the operator fills the output in.
                ForgetBoxValue(chkEnableOut_n[i]);
                continue;
            }
            ipEdit_n[i]->ShowWhole(out.Address);
            edtPort_n[i]->setText(QString::number(out.Port));
            ShowBoxRead(chkEnableOut_n[i], BoxTicksFor(out.Off, kOutputOnFlag), shown);
        }
    }
}

// Applies one output's controls onto a copy of kept. The port is not looked at once the address is
// refused, so one field is reported at a time. When ok comes back false the returned value is only
// partly filled and the caller drops it.
D77IpOutput TfmHigh_definition_encoder::OutputFromControls(int index, const D77IpOutput& kept, bool* ok)
{
    D77IpOutput out = kept;
    // An address left empty or incomplete is refused, never sent as zeros.
    *ok = ipEdit_n[index]->WholeIPOrShow(&out.Address) && ReadDecimalField(this, edtPort_n[index], kField32Max, &out.Port);
    // Ticked sends; unticked keeps a non-zero code as read.
    out.Off = BoxCode(chkEnableOut_n[index], kept.Off, kOutputOnFlag);
    return out;
}

// Checks the typed fields one after another and stops at the first that is refused. The result is
// copied to edited at the very end, so a false return leaves edited as it was.
bool TfmHigh_definition_encoder::ControlsToRecord(Edited* edited)
{
    // The controls applied onto copies of what the page holds: the values held change only
    // when the device took their write.
    HdEncoderParams p = m_params;
    uint32_t wide = 0;
    // Reads a 16-bit hex field through the 32-bit variable the reader needs. With the limit at
    // FFFF the cast back loses nothing: 1FFF arrives as 8191 and is stored as 8191.
    auto hex16 = [this, &wide](QLineEdit* edit, uint16_t& field) {
        wide = field;
        if (!ReadHexField(this, edit, kField16Max, &wide))
            return false;
        field = uint16_t(wide);
        return true;
    };
    if (!hex16(edtAudioPID, p.AudioPid))
        return false;
    if (!m_model.TwoIpOutputs && !ReadHexField(this, edtOrg_network_id, kField32Max, &p.OrgNetworkId))
        return false;
    if (!hex16(edtPCRPID, p.PcrPid) || !hex16(edtPMTPID, p.PmtPid))
        return false;
    if (!m_model.TwoIpOutputs) {
        if (!ipEdit->WholeIPOrShow(&p.IpAddress))
            return false;
        wide = p.Port;
        if (!ReadDecimalField(this, edtPort, kField16Max, &wide))
            return false;
        p.Port = uint16_t(wide);
        wide = p.PrgNumber;
        if (!ReadDecimalField(this, edtPrg_number, kField16Max, &wide))
            return false;
        p.PrgNumber = uint16_t(wide);
    }
    if (!StoreNames(this, p.ProviderName, p.ProgramName))
        return false;
    if (!hex16(edtTrans_stream_id, p.TsId) || !hex16(edtVideoPID, p.VideoPid))
        return false;

    // Starts from the held values, so an output passed over below still has something in its slot.
    // It is not sent: it is unread and typed stays false, and btnSetClick needs one or the other.
    std::array<D77IpOutput, kD77IpOutputCount> outputs { m_outputs[0].value, m_outputs[1].value };
    std::array<bool, kD77IpOutputCount> typed {};
    if (m_model.TwoIpOutputs) {
        const ShownDevice shown = ShownDeviceOf(this);
        for (int i = 0; i < kD77IpOutputCount; ++i) {
            // An output shown blank and left so is not the operator's: it stays unread. One
            // the operator fills in starts from nothing an earlier read brought.
            const bool read = m_outputs[i].ReadFrom(shown);
            // All three controls must be untouched for an output to count as blank. If just the
            // port 5000 is typed, the output is taken as meant, and the missing address then makes
            // the Set stop.
            const bool blank = !read && ipEdit_n[i]->GetBlank() && edtPort_n[i]->text().isEmpty()
                               && !chkEnableOut_n[i]->isChecked();
            if (blank)
                continue;
            // Tells btnSetClick to send this output without asking Due, since there is no value
            // read from this device to compare it with.
            typed[i] = !read;
            bool ok = false;
            outputs[i] = OutputFromControls(i, read ? m_outputs[i].value : D77IpOutput {}, &ok);
            if (!ok)
                return false;
            // An output the operator fills in that was never read: its switch too must be
            // theirs.
            if (!read && !BoxesOrRefuse({ chkEnableOut_n[i] }))
                return false;
        }
    }

    // A list showing no item keeps the code as read: only the operator's choice of an
    // item changes it.
    ChosenAudioCodes(p.AudioBitRate, p.AudioESMode, p.AudioLayer, p.AudioSamplingFreq);
    p.AudioInputPort = uint32_t(ChosenCode(cbAudioInputPort, int(p.AudioInputPort)));
    p.BitrateCtrl = uint32_t(ChosenCode(rgBitrateCtrlMode, int(p.BitrateCtrl)));
    p.Resolution = uint32_t(ChosenCode(rgResolution, int(p.Resolution)));
    p.VideoFieldMode = uint32_t(ChosenCode(rgVideoFieldMode, int(p.VideoFieldMode)));
    p.VideoInput = uint32_t(ChosenCode(rgVideoInputMode, int(p.VideoInput)));
    p.Broadcast = BoxCode(chkBroadcast, p.Broadcast, kBoxTickedUnlessZero);
    if (!m_model.TwoIpOutputs) {
        for (int i = 0; i < 4; ++i)
            p.E1Out[i] = BoxCode(chkChannelOut[i], p.E1Out[i], kBoxTickedUnlessZero);
        p.OutEnable = BoxCode(chkOut_Enable, p.OutEnable, kBoxTickedUnlessZero);
    }
    ChangedPictureLevelsInto(p.Brightness, p.Contrast, p.Saturation);
    p.Hue = HueByte();
    p.OutputBitRate = uint32_t(SliderField(scbOutput_stream, p.OutputBitRate));
    p.VideoBitRate = uint32_t(SliderField(scbVideo_stream, p.VideoBitRate));

    edited->params = p;
    // A blank gain hands on the held value merely to fill the field; btnSetClick does not write
    // the gain while it is blank.
    edited->gain = m_gainBlank->Blank() ? m_gain.value : int32_t(SliderField(scbAudio_gain, m_gain.value));
    // Can be the unread marker, which btnSetClick tests for before it uses the value.
    edited->ttl = CsedtTTL->value();
    edited->outputs = outputs;
    edited->typed = typed;
    return true;
}

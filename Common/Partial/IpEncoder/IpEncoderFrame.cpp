/*
 * Builds and runs one settings page for two encoder types, with a model table deciding which
 * controls exist, which are hidden and how some are captioned and scaled. The constructor makes
 * the widgets and their layout; InitFrame then makes the address edit and the sliders and fills
 * the lists, and has to run before Get or Set, which use them. Get reads the device into the held
 * record and gain, then shows them through RecordToControls. Set goes the other way:
 * ControlsToRecord edits a copy, the copy is sent, and what the device accepted becomes the held
 * state.
 */
#include "Partial/IpEncoder/IpEncoderFrame.h"

#include "platform/gui/EditWidth.h"
#include "DEVFRAME/RecordExchange.h"
#include "DEVFRAME/WriteSequence.h"
#include "EncoderParts/EncoderCaptions.h"
#include "EncoderParts/EncoderEdits.h"
#include "PsiEditor/PsiEditor.h"
#include "platform/gui/DeviceCall.h"
#include "z/ctrls/BoxValue.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/ExtrScrollBar.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/devinfo.h"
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
#include <QVBoxLayout>

#include <limits>
#include <utility>
#include <vector>

const TSpEncoderModel kIpEncoderModel = {
    &kIpEncoderLayout,
    /*HasGain*/ true,
    /*HasPsiEditor*/ true,
    /*HasInputsAndE1*/ true,
    /*ShowsOutputStream*/ false,
    /*SignedHue*/ true,
    kIpEncoderAudioBitRates,
    kIpEncoderVideoInputs,
    { "视频亮度", "Brightness" },
    { "对比度", "Contrast" },
    { "饱和度", "Saturation" },
    { "视频色调", "Hue" },
    "Radio Server",
    "Out",
};

// The fourth slider is captioned Pr saturation here, yet it still travels in the record's Hue
// field, as a plain byte because SignedHue is false.
const TSpEncoderModel kSdiEncoderModel = {
    &kSdiEncoderLayout,
    /*HasGain*/ false,
    /*HasPsiEditor*/ false,
    /*HasInputsAndE1*/ false,
    /*ShowsOutputStream*/ true,
    /*SignedHue*/ false,
    kSdiEncoderAudioBitRates,
    kSdiEncoderVideoInputs,
    { "分量亮度", "Y Brightness" },
    { "分量对比度", "Y Contrast" },
    { "Pb饱和度", "Pb Saturation" },
    { "Pr饱和度", "Pr Saturation" },
    "Video Multiplexing Availability",
    "IP Out",
};

namespace {

constexpr uint32_t kField16Max = 0xFFFF;
constexpr uint32_t kField32Max = std::numeric_limits<uint32_t>::max();
// The bits of E1Out that the four channel boxes own, one bit for each box.
constexpr uint32_t kE1Bits = 0x0F;

QString Caption(const TLangCaption& caption) { return LangText(caption.Chinese, caption.English); }

} // namespace

TfmIp_Encoder::TfmIp_Encoder(QWidget* owner)
    : TfmIp_Encoder(owner, kIpEncoderModel)
{
}

// The page keeps a reference to the model, not a copy, so the model must outlive the page. The two
// tables above do, being namespace-scope constants.
TfmIp_Encoder::TfmIp_Encoder(QWidget* owner, const TSpEncoderModel& model)
    : TfmDev(owner)
    , m_model(model)
{
    setObjectName(model.Layout->Type == kIpEncoderType ? QStringLiteral("fmIp_Encoder") : QStringLiteral("fmSDI_Encoder"));
    // The page's own type code stays 0: the main window finds it by tree type.

    auto labelled = [this](QLabel*& label, const char* labelName, auto*& control, const char* controlName) {
        using Control = std::remove_pointer_t<std::remove_reference_t<decltype(control)>>;
        // The control's class is deduced from the member passed in, so the same lambda makes line
        // edits and combo boxes. Both pointers are taken by reference because the members are
        // assigned here.
        control = LabelledControl<Control>(this, label, labelName, controlName);
    };
    BuildStreamEdits(this, { kVideoPidEdit, kAudioPidEdit, kPcrPidEdit, kPmtPidEdit });
    labelled(lblTrans_stream_id, "lblTrans_stream_id", edtTrans_stream_id, "edtTrans_stream_id");
    labelled(lblorg_network_id, "lblorg_network_id", edtorg_network_id, "edtorg_network_id");
    labelled(lblPrg_number, "lblPrg_number", edtPrg_number, "edtPrg_number");
    labelled(lblSystemBitRate, "lblSystemBitRate", edtSystemBitRate, "edtSystemBitRate");
    labelled(lblPort, "lblPort", edtPort, "edtPort");
    // The IDs in hexadecimal; the bit rate takes its whole field.
    const std::pair<QLineEdit*, QString> widest[] = {
        { edtTrans_stream_id, QStringLiteral("FFFF") }, { edtorg_network_id, QStringLiteral("FFFF") },
        { edtPrg_number, QStringLiteral("65535") },     { edtSystemBitRate, QString::number(kField32Max) },
        { edtPort, QStringLiteral("65535") },
    };
    // These texts only set how wide the edits are; the limits on what may be entered are applied
    // in ControlsToRecord. The bit rate's text is 4294967295, ten digits.
    for (const auto& [edit, text] : widest)
        SetWidestText(edit, text);
    BuildStreamEdits(this, { kProviderNameEdit, kProgramNameEdit });
    labelled(lblVideoFieldMode, "lblVideoFieldMode", cbVideoFieldMode, "cbVideoFieldMode");
    labelled(lblVideoInputMode, "lblVideoInputMode", cbVideoInputMode, "cbVideoInputMode");
    labelled(lblResolution, "lblResolution", cbResolution, "cbResolution");
    BuildAudioLists(this, { kEsModeList, kSamplingFreqList, kBitRateList, kLayerList });
    labelled(lblAudioInputPort, "lblAudioInputPort", cbAudioInputPort, "cbAudioInputPort");

    BuildRateModeButtons(this, false);

    gbE1Out = Named(new QGroupBox(this), "gbE1Out");
    chkChannel1Out = Named(new QCheckBox(gbE1Out), "chkChannel1Out");
    chkChannel2Out = Named(new QCheckBox(gbE1Out), "chkChannel2Out");
    chkChannel3Out = Named(new QCheckBox(gbE1Out), "chkChannel3Out");
    chkChannel4Out = Named(new QCheckBox(gbE1Out), "chkChannel4Out");
    auto* e1 = new QHBoxLayout(gbE1Out);
    for (QCheckBox* box : { chkChannel1Out, chkChannel2Out, chkChannel3Out, chkChannel4Out })
        e1->addWidget(box);

    GroupBox1 = Named(new QGroupBox(this), "GroupBox1");
    chkEnableInsertNIT = Named(new QCheckBox(GroupBox1), "chkEnableInsertNIT");
    chkOut_Enable = Named(new QCheckBox(GroupBox1), "chkOut_Enable");
    chkBroadcast = Named(new QCheckBox(GroupBox1), "chkBroadcast");
    // Qt layouts give a hidden widget no room, but the box still holds its tick, which
    // RecordToControls sets and ControlsToRecord reads back.
    chkEnableInsertNIT->hide();
    auto* outputs = new QHBoxLayout(GroupBox1);
    outputs->addWidget(chkEnableInsertNIT);
    outputs->addWidget(chkOut_Enable);
    outputs->addWidget(chkBroadcast);

    lblIp = Named(new QLabel(QStringLiteral("IP"), this), "lblIp");
    // An empty holder that gives the address edit its place in the grid; InitFrame puts the edit
    // into it.
    pnlIp = Named(new QWidget(this), "pnlIp");
    BuildPictureRows(this);
    lblOutput_stream = Named(new QLabel(this), "lblOutput_stream");
    pnlOutput_stream = SliderPanel(this, "pnlOutput_stream");
    // Hidden rather than left out: InitFrame makes the slider in this panel for both models, and
    // Get and Set use it without asking the model.
    if (!model.ShowsOutputStream) {
        lblOutput_stream->hide();
        pnlOutput_stream->hide();
    }
    // Unlike the hidden controls, these are not created at all without a gain and stay null, so
    // code that touches them must check HasGain first.
    if (model.HasGain) {
        lblAudio_gain = Named(new QLabel(this), "lblAudio_gain");
        pnlAudio_gain = SliderPanel(this, "pnlAudio_gain");
    }
    // These are created for both models because the grid below places them unconditionally. The
    // video input list is also shown and read back for both, even while hidden.
    if (!model.HasInputsAndE1) {
        for (QWidget* w : std::initializer_list<QWidget*> { lblAudioInputPort, cbAudioInputPort, lblVideoInputMode,
                                                            cbVideoInputMode, gbE1Out })
            w->hide();
    }

    if (model.HasPsiEditor)
        btnPsiEditor = Named(new QPushButton(this), "btnPsiEditor");
    btnGet = Named(new QPushButton(this), "btnGet");
    btnSet = Named(new QPushButton(this), "btnSet");

    auto* grid = new QGridLayout;
    // Two label-control pairs a row, the picture sliders last.
    std::vector<std::pair<QLabel*, QWidget*>> rows = {
        { lblVideoPID, edtVideoPID }, { lblVideoFieldMode, cbVideoFieldMode },
        { lblAudioPID, edtAudioPID }, { lblAudioESMode, cbAudioESMode },
        { lblPCRPID, edtPCRPID }, { lblAudioSamplingFreq, cbAudioSamplingFreq },
        { lblPMTPID, edtPMTPID }, { lblAudioBitRate, cbAudioBitRate },
        { lblTrans_stream_id, edtTrans_stream_id }, { lblAudioLayer, cbAudioLayer },
        { lblorg_network_id, edtorg_network_id }, { lblResolution, cbResolution },
        { lblPrg_number, edtPrg_number }, { lblAudioInputPort, cbAudioInputPort },
        { lblprovider_name, edtprovider_name }, { lblVideoInputMode, cbVideoInputMode },
        { lblprogram_name, edtprogram_name }, { lblBitrateCtrlMode, Panel1 },
        { lblSystemBitRate, edtSystemBitRate }, { lblIp, pnlIp },
        { lblPort, edtPort }, { lblOutput_stream, pnlOutput_stream },
    };
    for (const auto& row : PictureRows())
        rows.push_back(row);
    int index = 0;
    // Pairs run left to right, then down. Index 5, for instance, gives row 2 and column 2, so its
    // label goes into column 2 and its control into column 3.
    for (const auto& [label, control] : rows) {
        const int row = index / 2;
        const int column = (index % 2) * 2;
        grid->addWidget(label, row, column);
        grid->addWidget(control, row, column + 1);
        ++index;
    }
    // Rounds up, so that a half-filled last row counts as used: 23 pairs take rows 0 to 11, and
    // (23 + 1) / 2 = 12 is the first free one.
    int row = (index + 1) / 2;
    if (model.HasGain)
        grid->addWidget(lblAudio_gain, row, 0), grid->addWidget(pnlAudio_gain, row++, 1);
    // Each group spans one label-control pair of columns. With a gain, row has already moved on by
    // one, so the groups sit below the gain slider.
    grid->addWidget(gbE1Out, row, 0, 1, 2);
    grid->addWidget(GroupBox1, row, 2, 1, 2);

    auto* buttons = new QHBoxLayout;
    // The null pointer stands for a model without the PSI editor, here and at the connection
    // below.
    if (btnPsiEditor)
        buttons->addWidget(btnPsiEditor);
    buttons->addStretch();
    buttons->addWidget(btnGet);
    buttons->addWidget(btnSet);

    auto* page = new QVBoxLayout(this);
    page->addLayout(grid);
    page->addLayout(buttons);
    page->addStretch();

    connect(btnGet, &QPushButton::clicked, this, &TfmIp_Encoder::btnGetClick);
    connect(btnSet, &QPushButton::clicked, this, &TfmIp_Encoder::btnSetClick);
    if (btnPsiEditor)
        connect(btnPsiEditor, &QPushButton::clicked, this, &TfmIp_Encoder::btnPsiEditorClick);
}

TfmSDI_Encoder::TfmSDI_Encoder(QWidget* owner)
    : TfmIp_Encoder(owner, kSdiEncoderModel)
{
}

void TfmIp_Encoder::InitFrame()
{
    ipEdit = MakeAddressEdit(pnlIp, "ipEdit", lblIp);

    SetEncoderCaptions(this);
    // These four captions differ between the models, so they come from the table and not from the
    // shared caption call above.
    lblVideoBrightness->setText(Caption(m_model.Brightness));
    lblVideoContrast->setText(Caption(m_model.Contrast));
    lblVideoSaturation->setText(Caption(m_model.Saturation));
    lblVideoHue->setText(Caption(m_model.Hue));
    // This caption and the next are single texts, shown alike in both interface languages.
    chkBroadcast->setText(QString::fromUtf8(m_model.BroadcastCaption));
    chkOut_Enable->setText(QString::fromUtf8(m_model.OutEnableCaption));
    lblBitrateCtrlMode->setBuddy(rbCBR);

    FillAndChooseFirst(cbVideoFieldMode, kSpEncoderFieldModes);
    FillAndChooseFirst(cbVideoInputMode, m_model.VideoInputs);

    // Sign and magnitude end at -127: the byte has no -128.
    MakePictureSliders(255, m_model.SignedHue ? kIpEncoderHueMin : 0, m_model.SignedHue ? 127 : 255);
    scbOutput_stream =
        MakeSlider(pnlOutput_stream, "scbOutput_stream", 0, kSpEncoderOutputBitRateMax, lblOutput_stream);
    if (m_model.HasGain) {
        lblAudio_gain->setText(QStringLiteral("Audio Gain"));
        scbAudio_gain = MakeSlider(pnlAudio_gain, "scbAudio_gain", kSpEncoderGainMin, kSpEncoderGainMax, lblAudio_gain);
        // Exists only together with the gain slider, so each use of it has to sit behind HasGain.
        m_gainBlank = new TSliderBlank(scbAudio_gain, pnlAudio_gain);
    }

    FillAndChooseFirst(cbAudioESMode, kSpEncoderAudioESModes);
    FillAndChooseFirst(cbAudioSamplingFreq, kSpEncoderSamplingFreqs);
    FillAndChooseFirst(cbAudioBitRate, m_model.AudioBitRates);
    FillAndChooseFirst(cbAudioLayer, kSpEncoderAudioLayers);
    FillAndChooseFirst(cbAudioInputPort, kIpEncoderAudioInputPorts);
    FillAndChooseFirst(cbResolution, kSpEncoderResolutions);
}

void TfmIp_Encoder::FactorySetting() { btnGetClick(); }

bool TfmIp_Encoder::ProbeDevice(const char* ip, int port)
{
    // The lambda works on copies of the address and the type and touches no widget or member of
    // the page. A null ip is replaced by an empty text before the peer is built.
    return DeviceCall(this, [peer = Peer { ip ? ip : "", port }, type = m_model.Layout->Type] {
        return QueryDevType(peer) == type;
    });
}

void TfmIp_Encoder::btnGetClick()
{
    // Carries both answers out of the device call as one value, so that the page's members and
    // controls are changed only after the call has returned.
    struct Read {
        ExchangeResult gain;
        int32_t gainValue;
        ExchangeResult record;
        IpEncoderParams params;
    };
    // Taken before the exchange, so that what is read is recorded against the device shown when
    // Get began.
    const ShownDevice from = ShownDeviceOf(this);
    // The gain and the record go to different peers. The cast takes the plain record out of its
    // holder, so the lambda owns a copy and not something tied to the page.
    const Read read = DeviceCall(this, [gainPeer = DevicePeer(), peer = SelectedPeer(DevIp), layout = m_model.Layout,
                                        hasGain = m_model.HasGain, gain = *m_gain,
                                        params = static_cast<const IpEncoderParams&>(m_params)]() mutable {
        // Starts from the gain and record held, so a read that fails or is skipped has the old
        // values behind it, not undefined ones.
        Read r { {}, gain, {}, params };
        if (hasGain) {
            r.gain = IpEncoderReadGain(gainPeer, &r.gainValue);
            // A device that does not answer at all is not asked for the record too.
            if (Unanswered(r.gain.status) || r.gain.status == ExchangeStatus::NotSent)
                return r;
        }
        r.record = SpEncoderReadParams(peer, *layout, &r.params);
        return r;
    });
    // Returns before anything held is changed, even when the gain itself was read successfully.
    if (!read.record) {
        ShowOperationFailed(this);
        return;
    }
    // The gain is part of what the page shows: it changes only with the record.
    if (m_model.HasGain) {
        // Has to come before RecordToControls, which asks this mark whether to show the gain or
        // blank it. A gain that failed does not stop the record from being taken.
        m_gainRead.MarkReadIf(bool(read.gain), from);
        if (read.gain)
            m_gain.Set(read.gainValue);
    }
    m_params.TakeRead(read.params, from);
    RecordToControls();
}

void TfmIp_Encoder::btnSetClick()
{
    // The record carries bytes no control shows: only a read of this device gives them.
    IpEncoderParams params {};
    int32_t gain = *m_gain;
    // The order matters: the fields are examined only once a record read from this device is held,
    // since the copy that Set sends is built on that record.
    if (!RequireRead(this, m_params) || !ControlsToRecord(&params, &gain))
        return;
    // A gain whose read failed goes out only once the operator has given one; left out, it
    // is said.
    const bool writeGain = m_model.HasGain && (m_gainRead.ReadFrom(ShownDeviceOf(this)) || !m_gainBlank->Blank());
    // After a failed gain read with the slider untouched, writeGain is false and this is true.
    // Once the operator gives a gain, the two swap. Without a gain slider both are false.
    const bool gainLeftOut = m_model.HasGain && !writeGain;
    const WriteOutcome outcome =
        DeviceCall(this, [gainPeer = DevicePeer(), peer = SelectedPeer(DevIp), layout = m_model.Layout, params, gain,
                          writeGain] {
            // The order of the steps gives outcome.Done its meaning below: 1 is the record, 2 the
            // record and the gain. The lambdas may capture by reference because Run finishes
            // before these locals go.
            WriteSteps writes;
            writes.Add([&] { return SpEncoderWriteParams(peer, *layout, params); });
            if (writeGain)
                writes.Add([&] { return IpEncoderWriteGain(gainPeer, gain); });
            return writes.Run();
        });
    // What the device took is what the page holds of it from now on; a write it did not
    // take changes nothing held, so the next Set starts again from what the device has.
    if (outcome.Done >= 1)
        m_params.TakeEdited(params);
    // If the record was taken and the gain was not, Done is 1: the page then holds the new record
    // beside the old gain.
    if (writeGain && outcome.Done >= 2)
        m_gain.Set(gain);
    // The notice about a gain left out follows only a successful report, so a failed Set does not
    // bring up both messages.
    if (ReportWrites(this, QStringLiteral("Set"), outcome) && gainLeftOut)
        SayReadTheDeviceFirst(this);
}

void TfmIp_Encoder::btnPsiEditorClick() { ShowPsiEditorDll(DevIp, 2); }

void TfmIp_Encoder::RecordToControls()
{
    const IpEncoderParams& p = m_params;
    ShowStreamIds(p.PmtPid, p.VideoPid, p.AudioPid, p.PcrPid, p.ProviderName, p.ProgramName);
    // The network and stream IDs are shown in hexadecimal, the next three fields in decimal, and
    // ControlsToRecord must parse each in the same base. A program number of 256 parsed as
    // hexadecimal would become 598.
    edtorg_network_id->setText(HexFieldText(p.OrgNetworkId));
    edtTrans_stream_id->setText(HexFieldText(p.TsId));
    edtSystemBitRate->setText(QString::number(p.SystemBitRate));
    edtPort->setText(QString::number(p.Port));
    edtPrg_number->setText(QString::number(p.PrgNumber));

    // A code no item carries shows no item; ControlsToRecord then sends it back as read.
    ShowCode(cbVideoFieldMode, int(p.VideoFieldMode));
    ShowAudioCodes(p.AudioBitRate, p.AudioESMode, p.AudioLayer, p.AudioSamplingFreq);
    ShowCode(cbResolution, int(p.Resolution));
    ShowCode(cbVideoInputMode, p.VideoInputMode);
    // Without these inputs the controls are not loaded, and ControlsToRecord must skip the same
    // ones.
    if (m_model.HasInputsAndE1) {
        ShowCode(cbAudioInputPort, p.AudioInputPort);
        ShowBoxCode(chkEnableInsertNIT, p.InsertNit, kBoxTickedUnlessZero);
        // Channel n has bit n - 1: a value of 5 ticks channels 1 and 3. Higher bits have no box.
        chkChannel1Out->setChecked(p.E1Out & 1);
        chkChannel2Out->setChecked(p.E1Out & 2);
        chkChannel3Out->setChecked(p.E1Out & 4);
        chkChannel4Out->setChecked(p.E1Out & 8);
    }
    ShowBoxCode(chkBroadcast, p.Broadcast, kBoxTickedUnlessZero);
    ShowBoxCode(chkOut_Enable, p.OutEnable, kBoxTickedUnlessZero);
    (p.BitrateCtrl != 0 ? rbVBR : rbCBR)->setChecked(true);
    ipEdit->ShowWhole(p.IpAddress);

    ShowPictureLevels(p.Brightness, p.Contrast, p.Saturation);
    // In sign and magnitude the top bit is the sign, so 0x85 is -5; on the other model the same
    // byte is simply 133.
    if (m_model.SignedHue)
        scbVideoHue->SetPosition(IpEncoderHuePosition(p.Hue));
    else
        ShowPosition(scbVideoHue, p.Hue);
    ShowPosition(scbOutput_stream, p.OutputBitRate);
    if (m_model.HasGain) {
        // A gain whose own read failed shows blank, not a value no read of it gave.
        const bool read = m_gainRead.ReadFrom(ShownDeviceOf(this));
        if (read)
            scbAudio_gain->SetPosition(*m_gain);
        m_gainBlank->SetBlank(!read);
    }
}

// Works field by field and stops at the first that fails. *params and *gain are assigned only
// after the last check, so a false return leaves the caller's values alone.
bool TfmIp_Encoder::ControlsToRecord(IpEncoderParams* params, int32_t* gain)
{
    // The controls applied onto a copy of the record held: the record itself changes only
    // when the device took the write.
    IpEncoderParams p = m_params;
    if (!ReadHexField(this, edtAudioPID, kField32Max, &p.AudioPid))
        return false;
    // The 16-bit fields are read through a 32-bit variable, and the limit of 0xFFFF is what makes
    // the cast back lossless: 0x10000 would otherwise be stored as 0.
    uint32_t wide = p.OrgNetworkId;
    if (!ReadHexField(this, edtorg_network_id, kField16Max, &wide))
        return false;
    p.OrgNetworkId = uint16_t(wide);
    if (!ReadHexField(this, edtPCRPID, kField32Max, &p.PcrPid) || !ReadHexField(this, edtPMTPID, kField32Max, &p.PmtPid))
        return false;
    // The address is checked before the port, so with both wrong the operator is told of the
    // address first.
    if (!ipEdit->WholeIPOrShow(&p.IpAddress) || !ReadDecimalField(this, edtPort, kField32Max, &p.Port))
        return false;
    wide = p.PrgNumber;
    if (!ReadDecimalField(this, edtPrg_number, kField16Max, &wide))
        return false;
    p.PrgNumber = uint16_t(wide);
    if (!StoreNames(this, p.ProviderName, p.ProgramName))
        return false;
    if (!ReadDecimalField(this, edtSystemBitRate, kField32Max, &p.SystemBitRate))
        return false;
    wide = p.TsId;
    if (!ReadHexField(this, edtTrans_stream_id, kField16Max, &wide))
        return false;
    p.TsId = uint16_t(wide);
    if (!ReadHexField(this, edtVideoPID, kField32Max, &p.VideoPid))
        return false;

    // A list showing no item keeps the code as read: only the operator's choice of an
    // item changes it.
    ChosenAudioCodes(p.AudioBitRate, p.AudioESMode, p.AudioLayer, p.AudioSamplingFreq);
    // The rate mode shown, else the code read; VBR stands for any code but 0, and a code
    // read goes back as it came while its choice is shown.
    int vbr = 0;
    if (!ChoiceCodeOrShow(Choice::Buttons({ { rbVBR, 1 }, { rbCBR, 0 } }), ReadCode(m_params, p.BitrateCtrl, this), &vbr))
        return false;
    // If 2 was read and VBR is still shown, 2 goes back and not 1; choosing CBR makes it 0.
    p.BitrateCtrl = uint8_t(FlagCode(vbr != 0, p.BitrateCtrl, kBoxTickedUnlessZero));
    // The code passes through int and back. One above int's range turns negative on the way and
    // returns to the same 32-bit value.
    p.Resolution = uint32_t(ChosenCode(cbResolution, int(p.Resolution)));
    p.VideoFieldMode = uint32_t(ChosenCode(cbVideoFieldMode, int(p.VideoFieldMode)));
    p.VideoInputMode = uint8_t(ChosenCode(cbVideoInputMode, p.VideoInputMode));
    p.Broadcast = BoxCode(chkBroadcast, p.Broadcast, kBoxTickedUnlessZero);
    // RecordToControls did not load these controls for a model without them. Reading them here
    // would replace the device's own values with a first list item and unticked boxes.
    if (m_model.HasInputsAndE1) {
        p.AudioInputPort = uint8_t(ChosenCode(cbAudioInputPort, p.AudioInputPort));
        // Bits the four boxes do not show go back as read.
        uint32_t e1 = p.E1Out & ~kE1Bits;
        // The four low bits were cleared above and are rebuilt from the boxes: 0x35 with only
        // channels 1 and 2 ticked becomes 0x30 | 3 = 0x33.
        e1 |= chkChannel1Out->isChecked() ? 1 : 0;
        e1 |= chkChannel2Out->isChecked() ? 2 : 0;
        e1 |= chkChannel3Out->isChecked() ? 4 : 0;
        e1 |= chkChannel4Out->isChecked() ? 8 : 0;
        p.E1Out = e1;
        p.InsertNit = uint8_t(BoxCode(chkEnableInsertNIT, p.InsertNit, kBoxTickedUnlessZero));
    }
    p.OutEnable = uint8_t(BoxCode(chkOut_Enable, p.OutEnable, kBoxTickedUnlessZero));
    ChangedPictureLevelsInto(p.Brightness, p.Contrast, p.Saturation);
    if (m_model.SignedHue) {
        // A byte the slider still shows goes back as read (0x80, the negative zero, too).
        const int hue = scbVideoHue->GetPosition();
        // Positions are compared, not bytes, because 0x00 and 0x80 both stand at 0. A slider
        // really moved, say to -5, is encoded anew.
        if (IpEncoderHuePosition(p.Hue) != hue)
            p.Hue = IpEncoderHueByte(hue);
    } else {
        // The cast loses nothing, as InitFrame gives this slider the range 0 to 255 when the hue
        // is unsigned.
        p.Hue = uint8_t(SliderField(scbVideoHue, p.Hue));
    }
    p.OutputBitRate = uint32_t(SliderField(scbOutput_stream, p.OutputBitRate));
    *gain = *m_gain;
    // A blank slider gives no value, so the held gain stays in *gain; btnSetClick decides
    // separately whether it is sent.
    if (m_model.HasGain && !m_gainBlank->Blank())
        *gain = int32_t(SliderField(scbAudio_gain, *m_gain));
    *params = p;
    return true;
}

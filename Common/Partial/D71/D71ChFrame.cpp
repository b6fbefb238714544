/*
 * Builds and runs one channel's tabs for both encoder twins, adding the output fields and the gain
 * slider to the H.264 pages it inherits. The constructor makes the widgets, and InitPage must run
 * next, because the address edit and the slider stay null until then. After that, records pass
 * through the controls in both directions, while clicks on the input or the resolution recompute
 * which controls are enabled. What differs between the twins is read from the row given at
 * construction.
 */
#include "Partial/D71/D71ChFrame.h"

#include "platform/gui/EditWidth.h"
#include "H264Encoder/H264EncoderPage.h"
#include "EncoderParts/EncoderCaptions.h"
#include "EncoderParts/EncoderEdits.h"
#include "z/ctrls/BoxValue.h"
#include "z/ctrls/ExtrScrollBar.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/RadioGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <utility>

const D71ChTwin& D71ChTwinOf(uint8_t type)
{
    return H264TwinOf(kD71ChTwins, type);
}

// The row is kept by reference and must outlive the page; the rows of kD71ChTwins do, being
// objects of static lifetime.
TfmD71Ch::TfmD71Ch(QWidget* owner, const D71ChTwin& twin)
    : TfmH264Ch(owner, twin.Tables)
    , m_twin(twin)
{
    lblorg_network_id = Named(new QLabel(tabSystem), "lblorg_network_id");
    edtorg_network_id = Named(new QLineEdit(tabSystem), "edtorg_network_id");
    lblTrans_stream_id = Named(new QLabel(tabSystem), "lblTrans_stream_id");
    edtTrans_stream_id = Named(new QLineEdit(tabSystem), "edtTrans_stream_id");
    lblPort = Named(new QLabel(tabSystem), "lblPort");
    edtPort = Named(new QLineEdit(tabSystem), "edtPort");
    // The IDs in hexadecimal, the port in decimal.
    SetWidestText(edtorg_network_id, QStringLiteral("FFFF"));
    SetWidestText(edtTrans_stream_id, QStringLiteral("FFFF"));
    SetWidestText(edtPort, QStringLiteral("65535"));
    const std::pair<QLabel*, QLineEdit*> rows[] = {
        { lblorg_network_id, edtorg_network_id }, { lblTrans_stream_id, edtTrans_stream_id }, { lblPort, edtPort } };
    for (const auto& [label, edit] : rows) {
        label->setBuddy(edit);
        AddRow(tabSystem, label, edit);
    }
    lblIp = Named(new QLabel(tabSystem), "lblIp");
    pnlIp = Named(new QFrame(tabSystem), "pnlIp");
    AddRow(tabSystem, lblIp, pnlIp);
    chkIp_out_enable = Named(new QCheckBox(tabSystem), "chkIp_out_enable");
    AddRow(tabSystem, nullptr, chkIp_out_enable);

    lblAudio_gain = Named(new QLabel(tabAudio), "lblAudio_gain");
    pnlAudio_gain = SliderPanel(tabAudio, "pnlAudio_gain");
    AddRow(tabAudio, lblAudio_gain, pnlAudio_gain);
    // The gain row is built for both twins and only hidden on 0x73, so the two pointers can be
    // used without a check; the slider inside the panel is the part that may be missing.
    lblAudio_gain->setVisible(twin.ChannelGain);
    pnlAudio_gain->setVisible(twin.ChannelGain);

    SetStartState(twin.DisabledAtStart, {});
    rgVideoInputMode->OnClick = [this](QObject*) { rgVideoInputModeClick(); };
    rgResolution->OnClick = [this](QObject*) { rgResolutionClick(); };
}

void TfmD71Ch::InitPage()
{
    InitCore();
    lblorg_network_id->setText(UiTextTable[UT_OriginalNetworkIdHex]);
    lblTrans_stream_id->setText(QStringLiteral("Transport Stream ID(0x)"));
    lblPort->setText(QStringLiteral("Port"));
    lblIp->setText(QStringLiteral("IP"));
    chkIp_out_enable->setText(QStringLiteral("ip out enable"));
    lblAudio_gain->setText(QStringLiteral("Audio_gain"));
    pnlIp->setFrameShape(QFrame::NoFrame);
    IPEdit = MakeAddressEdit(pnlIp, "IPEdit", lblIp);
    if (m_twin.ChannelGain)
        scbAudio_gain = MakeSlider(pnlAudio_gain, "scbAudio_gain", kD71GainMin, kD71GainMax, lblAudio_gain);
}

// The label of the input-port list belongs to the group on both twins, the list itself only where
// the row says so.
std::vector<QWidget*> TfmD71Ch::AudioGroup() const
{
    std::vector<QWidget*> group { lblAudioSamplingFreq, lblAudioBitRate, lblAudioInputPort, cbAudioSamplingFreq,
                                  cbAudioBitRate };
    if (m_twin.InputPortInAudioGroup)
        group.push_back(cbAudioInputPort);
    return group;
}

// Buttons are matched by code, not by position. A button whose code is missing from texts keeps
// its caption, so a caller that wants a clean start applies the full table first.
void TfmD71Ch::NameFieldModes(std::span<const TNameValue> texts)
{
    for (int i = 0; i < rgVideoFieldMode->Count(); ++i)
        for (const TNameValue& row : texts)
            if (rgVideoFieldMode->Object(i) == row.Value)
                rgVideoFieldMode->Button(i)->setText(QString::fromUtf8(row.Name));
}

// 2 and 3 are codes held by the buttons, not their positions, so the twins may list their
// resolutions differently.
void TfmD71Ch::EnableResolutions23(bool enabled)
{
    for (int i = 0; i < rgResolution->Count(); ++i) {
        const int code = rgResolution->Object(i);
        if (code == 2 || code == 3)
            rgResolution->Button(i)->setEnabled(enabled);
    }
}

H264OutputEdits TfmD71Ch::OutputEdits() const
{
    return { edtorg_network_id, edtTrans_stream_id, edtPort, IPEdit };
}

// Starts by enabling everything and restoring the usual captions, then takes away what the input
// forbids. The result therefore depends only on the present choices and not on the input chosen
// before. With no input chosen, the default branch leaves that starting state.
void TfmD71Ch::UpdateInputDependencies()
{
    EnableResolutions23(true);
    for (QWidget* control : PictureControls())
        control->setEnabled(true);
    for (QWidget* control : AudioGroup())
        control->setEnabled(true);
    // Has to follow the loop above, which on 0x71 has just enabled this list; no input below
    // enables it again.
    cbAudioInputPort->setEnabled(false);
    rgResolution->setEnabled(true);
    rgVideoFieldMode->setTitle(UiTextTable[UT_VideoFieldMode]);
    NameFieldModes(m_tables.VideoFieldModes);
    rgVideoFieldMode->setEnabled(true);

    const auto asFrequencies = [this] {
        rgVideoFieldMode->setTitle(QStringLiteral("field frequency"));
        NameFieldModes(kD71FieldFrequencies);
    };
    const auto disable = [](std::initializer_list<QWidget*> controls) {
        for (QWidget* control : controls)
            control->setEnabled(false);
    };
    switch (rgVideoInputMode->ItemIndex()) {
    case 0:  // CVBS
    case 1:  // SVideo
        rgResolution->setEnabled(false);
        break;
    case 2:  // YPbPr
        asFrequencies();
        EnableResolutions23(false);
        for (QWidget* control : PictureControls())
            control->setEnabled(false);
        break;
    case 3:  // SDI
        // Read by position, so an empty choice (-1) counts as below 2 as well.
        if (rgResolution->ItemIndex() < 2)
            asFrequencies();
        for (QWidget* control : PictureControls())
            control->setEnabled(false);
        for (QWidget* control : AudioGroup())
            control->setEnabled(false);
        disable({ rgVideoFieldMode, rgResolution });
        break;
    case 4:  // HDMI
        asFrequencies();
        for (QWidget* control : PictureControls())
            control->setEnabled(false);
        for (QWidget* control : AudioGroup())
            control->setEnabled(false);
        // The bit rate is in the group just disabled, so it is given back only after that loop; in
        // the other order it would stay disabled.
        cbAudioBitRate->setEnabled(true);
        lblAudioBitRate->setEnabled(true);
        disable({ rgVideoFieldMode, rgResolution });
        break;
    default:
        break;
    }
}

void TfmD71Ch::rgVideoInputModeClick()
{
    UpdateInputDependencies();
    // YPbPr carries no standard-definition resolution: the first one is chosen instead.
    if (rgVideoInputMode->ItemIndex() == 2 && rgResolution->ItemIndex() > 1) {
        // A choice at position 2 or beyond falls back to 0, while position 1 is kept. The
        // dependencies are then worked out again for the new resolution.
        rgResolution->SetItemIndex(0);
        rgResolutionClick();
    }
}

void TfmD71Ch::rgResolutionClick() { UpdateInputDependencies(); }

// Needs InitPage first, since the address edit is handed on with the other output fields. The
// enabled states are not recomputed here, although the input may change.
void TfmD71Ch::RecordToControls(const D71ChRecord& record)
{
    ShowCode(rgVideoInputMode, int(record.VideoInputMode));
    CoreToControls(record);
    OutputToControls(OutputEdits(), record);
    ShowBoxCode(chkIp_out_enable, record.IpOutFlag, { m_twin.IpOutOn, m_twin.IpOutOff });
    if (scbAudio_gain)
        scbAudio_gain->SetPosition(*AudioGain);
}

// The record must come in holding the device's earlier values: the old output flag decides what an
// unticked box writes. On 0x71, where 1 ticks the box, a flag of 1 with the box cleared becomes 0;
// on 0x73 the two numbers are swapped.
bool TfmD71Ch::ControlsToRecord(D71ChRecord& record)
{
    if (!ControlsToCore(record) || !ControlsToOutput(this, OutputEdits(), record))
        return false;
    record.IpOutFlag = BoxCode(chkIp_out_enable, record.IpOutFlag, { m_twin.IpOutOn, m_twin.IpOutOff });
    return true;
}

// Without a slider the held gain is returned, so the call is valid on both twins.
int TfmD71Ch::GainShown() const { return scbAudio_gain ? scbAudio_gain->GetPosition() : *AudioGain; }

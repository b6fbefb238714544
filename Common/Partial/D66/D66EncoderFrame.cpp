#include "Partial/D66/D66EncoderFrame.h"

#include "platform/gui/EditWidth.h"
#include "Monitor1Out/OutputMonitorFrame.h"
#include "H264Encoder/H264EncoderPage.h"
#include "EncoderParts/EncoderCaptions.h"
#include "EncoderParts/EncoderEdits.h"
#include "PsiEditor/PsiEditor.h"
#include "DEVFRAME/WriteSequence.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "z/ctrls/BoxValue.h"
#include "z/ctrls/ExtrScrollBar.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// The time-to-live edit's value while it shows no time-to-live.
constexpr int kTtlNotRead = -1;
// A field that says what is off (SDT insertion, the IP output): its box is ticked for 0.
constexpr BoxCodes kOffFlag { 0, 1, false };

} // namespace

const D66Twin& D66TwinOf(uint8_t type)
{
    return H264TwinOf(kD66Twins, type);
}

TfmD66Encoder::TfmD66Encoder(QWidget* owner, const D66Twin& twin)
    : TfmDev(owner)
    , TMulEncoderPart(twin.Type)
    , m_twin(twin)
{
    setObjectName(QLatin1String(twin.ObjectName));
    DevType = twin.Type;

    AddGeneralTab(this);

    lblIp = Named(new QLabel(tabCommon), "lblIp");
    pnlIp = Named(new QFrame(tabCommon), "pnlIp");
    lblPort = Named(new QLabel(tabCommon), "lblPort");
    edtPort = Named(new QLineEdit(tabCommon), "edtPort");
    lblorg_network_id = Named(new QLabel(tabCommon), "lblorg_network_id");
    edtorg_network_id = Named(new QLineEdit(tabCommon), "edtorg_network_id");
    lblTrans_stream_id = Named(new QLabel(tabCommon), "lblTrans_stream_id");
    edtTrans_stream_id = Named(new QLineEdit(tabCommon), "edtTrans_stream_id");
    // The IDs in hexadecimal, the port in decimal.
    SetWidestText(edtorg_network_id, QStringLiteral("FFFF"));
    SetWidestText(edtTrans_stream_id, QStringLiteral("FFFF"));
    SetWidestText(edtPort, QStringLiteral("65535"));
    lblOutput_stream = Named(new QLabel(tabCommon), "lblOutput_stream");
    pnlOutput_stream = SliderPanel(tabCommon, "pnlOutput_stream");
    chkIp_out_enable = Named(new QCheckBox(tabCommon), "chkIp_out_enable");
    chkSDT_insert = Named(new QCheckBox(tabCommon), "chkSDT_insert");
    chkSDT_insert->setVisible(false);
    Label1 = Named(new QLabel(QStringLiteral("IP TTL"), tabCommon), "Label1");
    CsedtTTL = Named(new QSpinBox(tabCommon), "CsedtTTL");
    // One below the range: a time-to-live not read, shown blank.
    CsedtTTL->setRange(kTtlNotRead, 255);
    CsedtTTL->setSpecialValueText(QStringLiteral(" "));
    CsedtTTL->setValue(0);
    btnPsiEditor = Named(new QPushButton(tabCommon), "btnPsiEditor");
    const std::pair<QLabel*, QWidget*> rows[] = {
        { lblIp, pnlIp }, { lblPort, edtPort }, { lblorg_network_id, edtorg_network_id },
        { lblTrans_stream_id, edtTrans_stream_id }, { lblOutput_stream, pnlOutput_stream }, { Label1, CsedtTTL } };
    auto* common = new QGridLayout(tabCommon);
    int row = 0;
    for (const auto& [label, control] : rows) {
        if (control != pnlIp && control != pnlOutput_stream)
            label->setBuddy(control);
        common->addWidget(label, row, 0);
        common->addWidget(control, row++, 1);
    }
    common->addWidget(chkIp_out_enable, row, 0);
    common->addWidget(chkSDT_insert, row++, 1);
    common->addWidget(btnPsiEditor, row++, 0);
    common->setRowStretch(row, 1);

    AddChannelTabs(D66ChTwinOf(twin.Type));

    tabMul = Named(new QWidget, "tabMul");
    pgc->addTab(tabMul, QLatin1String(twin.MuxCaption ? twin.MuxCaption : ""));
    BuildMultiplexControls(tabMul);
    tabMonitor = Named(new QWidget, "tabMonitor");
    pgc->addTab(tabMonitor, QString());
    fmMonitor = Named(new TfmMonitor1Out(tabMonitor), "fmMonitor");
    auto* monitor = new QVBoxLayout(tabMonitor);
    monitor->addWidget(fmMonitor);

    AddGetSetBar(this);
    connect(btnPsiEditor, &QPushButton::clicked, this, &TfmD66Encoder::btnPsiEditorClick);
    // Only the operator's own value makes a time-to-live worth writing; the page's own
    // display of a read blocks this signal.
    connect(CsedtTTL, &QSpinBox::valueChanged, this, [this] { m_ttlKnown.Set(true); });
}

H264OutputEdits TfmD66Encoder::OutputEdits() const
{
    return { edtorg_network_id, edtTrans_stream_id, edtPort, IPEdit };
}

void TfmD66Encoder::InitFrame()
{
    MonitorInit(fmMonitor);
    lblIp->setText(UiTextTable[m_twin.IpCaption]);
    if (m_twin.MuxCaptionTranslated)
        pgc->setTabText(pgc->indexOf(tabMul), UiTextTable[UT_Mux]);
    NameEncoderTabs();
    lblorg_network_id->setText(UiTextTable[UT_OriginalNetworkIdHex]);
    lblTrans_stream_id->setText(UiTextTable[UT_TransportStreamIdHex]);
    lblOutput_stream->setText(UiTextTable[UT_OutputBitrate].trimmed() + QStringLiteral("(Kbps)  ")
                              + QStringLiteral("  "));
    lblPort->setText(UiTextTable[UT_Port]);
    chkSDT_insert->setText(UiTextTable[UT_Sdt]);
    chkIp_out_enable->setText(QStringLiteral("IP Output Enable"));
    btnGet->setText(UiTextTable[UT_Get]);
    btnSet->setText(UiTextTable[UT_Set]);

    for (TfmD66EncoderCh* channel : Channels())
        channel->InitPage();
    pgc->setCurrentIndex(0);

    pnlIp->setFrameShape(QFrame::NoFrame);
    IPEdit = MakeAddressEdit(pnlIp, "IPEdit", lblIp);
    scbOutput_stream =
        MakeSlider(pnlOutput_stream, "scbOutput_stream", 0, m_twin.OutputBitRateMax, lblOutput_stream);
    btnPsiEditor->setText(UiTextTable[UT_PsiSiEditor]);

    SetMultiplexCaptions();
    InitMultiplexTab();
}

void TfmD66Encoder::FactorySetting() { btnGetClick(); }

void TfmD66Encoder::SetImages(const TImageList* images)
{
    if (!images)
        return;
    for (TfmD66EncoderCh* channel : Channels())
        channel->SetChannelPageImages(*images);
    SetMultiplexImages(*images);
}

void TfmD66Encoder::MonitorTick()
{
    if (pgc->currentWidget() != tabMonitor)
        return;
    StartDevicePoll(
        this,
        [peer = DevicePeer(), type = m_twin.Type] {
            // A silent or short reply shows an empty output rather than the last sample.
            D66Monitor sample;
            if (!D66ReadMonitor(peer, type, &sample))
                sample = {};
            return sample;
        },
        [this](const D66Monitor& sample) { MonitorUpdate(fmMonitor, sample.ProgramCount, sample.RateKbps); });
}

void TfmD66Encoder::tabMonitorShow() { MonitorClear(fmMonitor); }

void TfmD66Encoder::btnGetClick()
{
    struct Read {
        ExchangeResult Ttl;
        uint8_t TtlValue = 0;
        ExchangeResult Block;
        D66Params Params {};
    };
    const ShownDevice device = ShownDeviceOf(this);
    const Read read = DeviceCall(this, [peer = SelectedPeer(DevIp), type = m_twin.Type] {
        Read r;
        r.Ttl = D66ReadTtl(peer, type, &r.TtlValue);
        // A device that does not answer at all is not asked for the block too.
        if (!NothingCame(r.Ttl))
            r.Block = D66ReadParams(peer, type, &r.Params);
        return r;
    });
    if (!read.Block) {
        ShowOperationFailed(this);
        return;
    }
    m_params.TakeRead(read.Params, device);
    RecordToControls();
    // A time-to-live the device did not tell shows blank, not what an earlier read
    // brought, and is not written back.
    m_ttlKnown.Set(bool(read.Ttl));
    const QSignalBlocker quiet(CsedtTTL);
    CsedtTTL->setValue(read.Ttl ? int(read.TtlValue) : kTtlNotRead);
}

void TfmD66Encoder::btnSetClick()
{
    // The block carries reserved bytes and a flag no control shows: only this device's.
    D66Params params {};
    if (!RequireRead(this, m_params) || !ControlsToRecord(&params))
        return;
    const bool writeTtl = *m_ttlKnown && CsedtTTL->value() != kTtlNotRead;
    const WriteOutcome outcome = DeviceCall(this, [peer = SelectedPeer(DevIp), type = m_twin.Type, params,
                                                   ttl = uint8_t(CsedtTTL->value()), writeTtl] {
        // The block goes only after the time-to-live was taken.
        WriteSteps writes;
        if (writeTtl)
            writes.Add([&] { return D66WriteTtl(peer, type, ttl); });
        writes.Add([&] { return D66WriteParams(peer, type, params); });
        return writes.Run();
    });
    // The block goes last: the page holds it as written only once the device took it. A
    // write that failed leaves the page holding what the device still has.
    if (outcome.Ok())
        m_params.TakeEdited(params);
    // A time-to-live left out for want of its read is said once the block went.
    if (ReportWrites(this, QStringLiteral("Set"), outcome) && !writeTtl)
        SayReadTheDeviceFirst(this);
}

void TfmD66Encoder::btnPsiEditorClick() { ShowPsiEditorDll(DevIp, 2); }

void TfmD66Encoder::RecordToControls()
{
    const D66Params& p = m_params;
    RecordsToChannels(Channels(), p.Ch);
    OutputToControls(OutputEdits(), p);
    ShowPosition(scbOutput_stream, p.OutputBitRate);
    // Both fields say what is off: the boxes are ticked for 0.
    ShowBoxCode(chkSDT_insert, p.SdtDisabled, kOffFlag);
    ShowBoxCode(chkIp_out_enable, p.IpOutDisabled, kOffFlag);
}

bool TfmD66Encoder::ControlsToRecord(D66Params* params)
{
    // The controls applied onto a copy of the block held, which changes only when the
    // device took the write.
    D66Params p = m_params;
    if (!ChannelsToRecords(Channels(), p.Ch) || !ControlsToOutput(this, OutputEdits(), p))
        return false;
    p.OutputBitRate = PositionOf(scbOutput_stream);
    p.SdtDisabled = uint8_t(BoxCode(chkSDT_insert, p.SdtDisabled, kOffFlag));
    p.IpOutDisabled = BoxCode(chkIp_out_enable, p.IpOutDisabled, kOffFlag);
    *params = p;
    return true;
}

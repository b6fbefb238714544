/*
 * Builds the encoder page, then carries one parameter block between the device, the held record
 * m_params and the controls. The constructor makes the widgets and InitFrame completes them, so
 * InitFrame has to run before a block is shown. A Get reads into m_params and spreads it over the
 * common controls and the channel frames. A Set goes the other way through a copy, which becomes
 * the held block only when the device took the write. Loading a file ends in the same read as Get,
 * while the monitor poll runs beside all this and leaves the block alone.
 */
#include "Partial/New4In1Encoder/New4In1EncoderFrame.h"

#include "platform/gui/EditWidth.h"
#include "DEVFRAME/RecordExchange.h"
#include "Monitor1Out/OutputMonitorFrame.h"
#include "EncoderParts/EncoderEdits.h"
#include "Partial/New4In1Encoder/New4In1ChParamFrame.h"
#include "PsiEditor/PsiEditor.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/BoxValue.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/InputValue.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/Validators.h"
#include "z/devdata.h"
#include "z/program.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

// Only creates, names, lays out and connects the widgets. The captions stay empty and IPEdit stays
// null until InitFrame.
TfmNew4In1Encoder::TfmNew4In1Encoder(QWidget* owner)
    : TfmDev(owner)
    , TMulEncoderPart(uint8_t(kNew4In1Type))
{
    setObjectName(QStringLiteral("fmNew4In1Encoder"));
    DevType = kNew4In1Type;

    pgc = Named(new QTabWidget(this), "pgc");
    tabEncoder = Named(new QWidget, "tabEncoder");
    tabMul = Named(new QWidget, "tabMul");
    tabMonitor = Named(new QWidget, "tabMonitor");
    pgc->addTab(tabEncoder, QString());
    pgc->addTab(tabMul, QString());
    pgc->addTab(tabMonitor, QString());

    // --- encoder tab ---
    Panel1 = Named(new QWidget(tabEncoder), "Panel1");
    btnSet = Named(new QPushButton(Panel1), "btnSet");
    btnGet = Named(new QPushButton(Panel1), "btnGet");
    pgcEncoder = Named(new QTabWidget(tabEncoder), "pgcEncoder");
    tabCommon = Named(new QWidget, "tabCommon");
    pgcEncoder->addTab(tabCommon, QString());

    lblIp = Named(new QLabel(tabCommon), "lblIp");
    pnlIp = Named(new QFrame(tabCommon), "pnlIp");
    lblPort = Named(new QLabel(tabCommon), "lblPort");
    edtPort = Named(new QLineEdit(tabCommon), "edtPort");
    lblSystemCountRate = Named(new QLabel(tabCommon), "lblSystemCountRate");
    edtSystemCountRate = Named(new QLineEdit(tabCommon), "edtSystemCountRate");
    lblorg_network_id = Named(new QLabel(tabCommon), "lblorg_network_id");
    edtorg_network_id = Named(new QLineEdit(tabCommon), "edtorg_network_id");
    lbltrans_stream_id = Named(new QLabel(tabCommon), "lbltrans_stream_id");
    edttrans_stream_id = Named(new QLineEdit(tabCommon), "edttrans_stream_id");
    // A three-digit rate in Mbit/s at the record's kbit/s; the IDs in hexadecimal.
    const std::pair<QLineEdit*, const char*> widest[] = {
        { edtPort, "65535" }, { edtSystemCountRate, "999.999" }, { edtorg_network_id, "FFFF" },
        { edttrans_stream_id, "FFFF" },
    };
    for (const auto& [edit, text] : widest)
        SetWidestText(edit, QString::fromLatin1(text));
    chkOut_Enable = Named(new QCheckBox(tabCommon), "chkOut_Enable");
    chkSDT_insert = Named(new QCheckBox(tabCommon), "chkSDT_insert");
    GroupBox3 = Named(new QGroupBox(tabCommon), "GroupBox3");
    btnPsiEditor = Named(new QPushButton(GroupBox3), "btnPsiEditor");
    const std::pair<QLabel*, QWidget*> buddies[] = {
        { lblPort, edtPort }, { lblSystemCountRate, edtSystemCountRate },
        { lblorg_network_id, edtorg_network_id }, { lbltrans_stream_id, edttrans_stream_id } };
    // The buddy links a label to its edit, so a mnemonic in the label's caption moves the focus to
    // that edit.
    for (const auto& [label, control] : buddies)
        label->setBuddy(control);

    auto* common = new QGridLayout(tabCommon);
    common->addWidget(lblIp, 0, 0);
    common->addWidget(pnlIp, 0, 1);
    common->addWidget(lblPort, 1, 0);
    common->addWidget(edtPort, 1, 1);
    common->addWidget(lblSystemCountRate, 2, 0);
    common->addWidget(edtSystemCountRate, 2, 1);
    common->addWidget(lblorg_network_id, 3, 0);
    common->addWidget(edtorg_network_id, 3, 1);
    common->addWidget(lbltrans_stream_id, 4, 0);
    common->addWidget(edttrans_stream_id, 4, 1);
    common->addWidget(chkOut_Enable, 5, 0);
    common->addWidget(chkSDT_insert, 5, 1);
    auto* psi = new QHBoxLayout(GroupBox3);
    psi->addWidget(btnPsiEditor);
    common->addWidget(GroupBox3, 6, 0, 1, 2);
    // Row 7 holds nothing and takes all the spare height, which keeps rows 0 to 6 together at the
    // top.
    common->setRowStretch(7, 1);

    // The channel frames are separate members, so the loop assigns them through their addresses.
    // Index 0 makes tabCH1 and fmNew4In1ChParam1, and the same index later picks Ch[0] of the
    // block.
    TfmNew4In1ChParam** frames[] = { &fmNew4In1ChParam1, &fmNew4In1ChParam2, &fmNew4In1ChParam3,
                                     &fmNew4In1ChParam4 };
    for (int i = 0; i < kNew4In1Channels; ++i) {
        const QString number = QString::number(i + 1);
        tabCH[size_t(i)] = Named(new QWidget, QStringLiteral("tabCH") + number);
        pgcEncoder->addTab(tabCH[size_t(i)], QString());
        *frames[i] = Named(new TfmNew4In1ChParam(tabCH[size_t(i)]), QStringLiteral("fmNew4In1ChParam") + number);
        auto* sheet = new QVBoxLayout(tabCH[size_t(i)]);
        sheet->addWidget(*frames[i]);
    }

    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addStretch();
    buttons->addWidget(btnGet);
    buttons->addWidget(btnSet);
    auto* encoder = new QVBoxLayout(tabEncoder);
    encoder->addWidget(pgcEncoder);
    encoder->addWidget(Panel1);

    // --- multiplex and monitor tabs ---
    BuildMultiplexControls(tabMul);
    fmMonitor = Named(new TfmMonitor1Out(tabMonitor), "fmMonitor");
    auto* monitor = new QVBoxLayout(tabMonitor);
    monitor->addWidget(fmMonitor);

    auto* page = new QVBoxLayout(this);
    page->addWidget(pgc);

    connect(btnGet, &QPushButton::clicked, this, &TfmNew4In1Encoder::btnGetClick);
    connect(btnSet, &QPushButton::clicked, this, &TfmNew4In1Encoder::btnSetClick);
    connect(btnPsiEditor, &QPushButton::clicked, this, &TfmNew4In1Encoder::btnPsiEditorClick);
    // Connected after the tabs were added, because a QTabWidget already reports a change of
    // current tab when it gets its first one. By now fmMonitor exists too, which tabMonitorShow
    // needs.
    connect(pgc, &QTabWidget::currentChanged, this, [this] {
        if (pgc->currentWidget() == tabMonitor)
            tabMonitorShow();
    });
}

// The order is the contract here: element i belongs to Ch[i] of the block, and both transfer
// directions index the two together.
std::array<TfmNew4In1ChParam*, kNew4In1Channels> TfmNew4In1Encoder::Channels() const
{
    return { fmNew4In1ChParam1, fmNew4In1ChParam2, fmNew4In1ChParam3, fmNew4In1ChParam4 };
}

// Meant to run once per page: it creates IPEdit and gives pnlIp its layout, and a widget takes
// only one layout. RecordToControls and ControlsToRecord use IPEdit without a null check, so both
// depend on this having run.
void TfmNew4In1Encoder::InitFrame()
{
    MonitorInit(fmMonitor);
    for (TfmNew4In1ChParam* channel : Channels())
        channel->InitPage();

    lblIp->setText(QStringLiteral("IP"));
    IPEdit = Named(new TIPEdit(pnlIp), "IPEdit");
    pnlIp->setFrameShape(QFrame::NoFrame);
    auto* ip = new QVBoxLayout(pnlIp);
    ip->setContentsMargins(0, 0, 0, 0);
    ip->addWidget(IPEdit);
    for (int field = 0; field < 4; ++field)
        IPEdit->SetFieldRange(field, FieldRange(0, 255));
    // The four fields take their names from the label now, not first when shown.
    lblIp->setBuddy(IPEdit);
    IPEdit->ensurePolished();

    lblPort->setText(QStringLiteral("Port"));
    lblSystemCountRate->setText(QStringLiteral("System Count Rate(Mbps)"));
    lblorg_network_id->setText(UiTextTable[UT_OriginalNetworkIdHex]);
    lbltrans_stream_id->setText(UiTextTable[UT_TransportStreamIdHex]);
    chkOut_Enable->setText(UiTextTable[UT_Output]);
    chkSDT_insert->setText(UiTextTable[UT_Sdt]);
    pgcEncoder->setTabText(pgcEncoder->indexOf(tabCommon), UiTextTable[UT_GeneralParameters]);
    const UiTextId channelTexts[] = { UT_Channel1, UT_Channel2, UT_Channel3, UT_Channel4 };
    // Tabs are found through their widget rather than by a fixed position, so captions stay right
    // if the tab order changes.
    for (int i = 0; i < kNew4In1Channels; ++i)
        pgcEncoder->setTabText(pgcEncoder->indexOf(tabCH[size_t(i)]), UiTextTable[channelTexts[i]]);
    pgcEncoder->setCurrentWidget(tabCommon);
    pgc->setTabText(pgc->indexOf(tabMul), UiTextTable[UT_MultiplexPart]);
    pgc->setTabText(pgc->indexOf(tabEncoder), UiTextTable[UT_EncoderPart]);
    btnGet->setText(UiTextTable[UT_Get]);
    btnSet->setText(UiTextTable[UT_Set]);

    // Static because the limit has to outlive the edit that refers to it. Every page of this class
    // shares the one object.
    static const TExit_Value10_Limit port(kNew4In1PortMin, kNew4In1PortMax, 1);
    InstallTypedExit(edtPort, port);

    pgc->setTabText(pgc->indexOf(tabMonitor), UiTextTable[UT_RealtimeMonitor]);
    SetMultiplexCaptions();
    InitMultiplexTab();
    btnPsiEditor->setText(UiTextTable[UT_PsiSiEditor]);

    // Unticked as made, the boxes stand for nothing a device holds until read or clicked.
    for (QWidget* box : { chkOut_Enable, chkSDT_insert })
        HoldInputValue(box);
}

// The reset changed the values in the device, so they are read back rather than guessed here. If
// that read fails, the old block and the controls stay as they were.
void TfmNew4In1Encoder::FactorySetting() { btnGetClick(); }

// Uploads first, then reads the block, then refreshes the output, and each step runs only if the
// one before it succeeded.
void TfmNew4In1Encoder::ImportConfig(const QString& fileName)
{
    // Brings two outcomes back from the call: whether the device took the file, and the text of an
    // error that has its own message.
    struct Upload {
        bool Done = false;
        QString FileError;
    };
    // The peer and the file name are captured by value, so the upload itself uses nothing of the
    // page.
    const Upload upload = DeviceCall(this, [peer = DevicePeer(), fileName] {
        Upload u;
        u.Done = UploadFileToDevice(fileName, peer, &u.FileError);
        return u;
    });
    // Tested before Done, so that an error with its own text is shown with that text and the
    // general message is left for a failure without one.
    if (!upload.FileError.isEmpty()) {
        ShowMessage(this, upload.FileError, QString(), MsgIcon::Error);
        return;
    }
    if (!upload.Done) {
        ShowOperationFailed(this);
        return;
    }
    // A block that could not be read has shown its failure: the output is not asked.
    if (GetBlock())
        btnRefreshOutClick();
}

void TfmNew4In1Encoder::SetImages(const TImageList* images)
{
    // Without a list the multiplex tab keeps the images it has.
    if (images)
        SetMultiplexImages(*images);
}

void TfmNew4In1Encoder::Timer1Timer()
{
    if (pgc->currentWidget() != tabMonitor)
        return;
    // The first function does the exchange with its own copy of the peer and returns the sample by
    // value. Only the second one touches the monitor's widgets.
    StartDevicePoll(
        this,
        [peer = DevicePeer()] {
            // A silent or short reply shows an empty output rather than the last sample.
            New4In1Monitor sample;
            if (!New4In1ReadMonitor(peer, &sample))
                sample = {};
            return sample;
        },
        [this](const New4In1Monitor& sample) { MonitorUpdate(fmMonitor, sample.ProgramCount, sample.RateKbps); });
}

void TfmNew4In1Encoder::tabMonitorShow() { MonitorClear(fmMonitor); }

// The result can be dropped because GetBlock has already shown a failure. ImportConfig calls
// GetBlock directly since it needs the answer.
void TfmNew4In1Encoder::btnGetClick() { GetBlock(); }

bool TfmNew4In1Encoder::GetBlock()
{
    // Taken before the exchange, so the inputs are later marked as values of the device that was
    // asked, which is what the checks in ControlsToRecord rely on.
    const ShownDevice from = ShownDeviceOf(this);
    const bool read = GetRecord(this, from, m_params, [peer = DevicePeer()](New4In1Params* params) {
        return New4In1ReadParams(peer, params);
    });
    // After a failed read the controls are left alone, so edits the operator has typed survive it.
    if (read)
        RecordToControls(from);
    return read;
}

void TfmNew4In1Encoder::btnSetClick()
{
    // Checked before the controls are read: a typo matters only once the block may go.
    New4In1Params params {};
    // Both checks tell the operator themselves why they refuse, so this just returns. Past this
    // line params is a complete block.
    if (!RequireRead(this, m_params) || !ControlsToRecord(&params))
        return;
    // The selected device's port belongs to the tree: the peer is made here, before the
    // worker starts. The page holds the block as written only once the device took it.
    if (SetRecord(this, params, [peer = SelectedPeer(DevIp)](const New4In1Params& block) {
            return New4In1WriteParams(peer, block);
        }))
        m_params.TakeEdited(params);
}

void TfmNew4In1Encoder::btnPsiEditorClick() { ShowPsiEditorDll(DevIp, 2); }

// Shows the held block, so it belongs after a successful read. It overwrites whatever was typed,
// and it also marks the inputs as read, without which a following Set would be refused.
void TfmNew4In1Encoder::RecordToControls(const ShownDevice& from)
{
    const New4In1Params& p = m_params;
    IPEdit->ShowWhole(p.OutIp);
    edtPort->setText(QString::number(p.OutPort));
    // The block counts in kbit/s and the edit in Mbit/s: a held 38500 stands for 38.5.
    edtSystemCountRate->setText(ShowUnits(p.SystemCountRate, kNew4In1CountRateScale));
    // Upper-case hexadecimal without prefix or leading zeros: 255 is shown as FF. ControlsToRecord
    // reads the same notation back.
    edtorg_network_id->setText(QString::number(p.OrgNetworkId, 16).toUpper());
    edttrans_stream_id->setText(QString::number(p.TransStreamId, 16).toUpper());
    ShowBoxCode(chkOut_Enable, p.OutEnable, kBoxTickedUnlessZero);
    ShowBoxCode(chkSDT_insert, p.SdtInsert, kBoxTickedUnlessZero);
    for (QWidget* box : { chkOut_Enable, chkSDT_insert })
        MarkInputRead(box, from);
    const auto channels = Channels();
    for (int i = 0; i < kNew4In1Channels; ++i)
        channels[size_t(i)]->RecordToControls(p.Ch[i], from);
}

// Works in a fixed order: inputs not yet given, the address, the common numbers, then the
// channels. The first refusal ends it, so one message is shown at a time. *params is assigned only
// at the very end and is therefore unchanged whenever false comes back.
bool TfmNew4In1Encoder::ControlsToRecord(New4In1Params* params)
{
    // What the page shows as made, and neither a read of this device nor the operator
    // gave, is no value to write.
    if (!InputsOrRefuse({ chkOut_Enable, chkSDT_insert }))
        return false;
    // All channels are asked before any text is converted, so a missing read is reported ahead of
    // a typing error.
    for (const TfmNew4In1ChParam* channel : Channels())
        if (!channel->MadeInputsOrRefuse())
            return false;
    // The controls applied onto a copy of the block held, which changes only when the
    // device took the write.
    New4In1Params p = m_params;
    // An address left empty or half-typed is refused with the edit's own error.
    if (!IPEdit->WholeIPOrShow(&p.OutIp))
        return false;
    // A field left empty is no number, never a zero in its place: it is named.
    int port = 0;
    // The conversions deliver an int, while the block's fields are unsigned and the two IDs only
    // 16 bits wide. They are converted to the field types below, once every conversion has
    // succeeded.
    int networkId = 0;
    int streamId = 0;
    // The chain stops at the first edit that fails, so later edits raise no further messages. The
    // count rate goes straight into p, scaled by 1000: 1.5 in the edit becomes 1500.
    if (!EditIntOrShow(edtPort, &port)
        || !EditUnitsOrShow(edtSystemCountRate, kNew4In1CountRateScale, &p.SystemCountRate)
        || !EditHexOrShow(edtorg_network_id, &networkId) || !EditHexOrShow(edttrans_stream_id, &streamId))
        return false;
    p.OutPort = uint32_t(port);
    p.OrgNetworkId = uint16_t(networkId);
    p.TransStreamId = uint16_t(streamId);
    // A non-zero code the device gave goes back as it came while its box stays ticked.
    p.OutEnable = uint8_t(BoxCode(chkOut_Enable, p.OutEnable, kBoxTickedUnlessZero));
    p.SdtInsert = uint8_t(BoxCode(chkSDT_insert, p.SdtInsert, kBoxTickedUnlessZero));
    const auto channels = Channels();
    // Each frame fills its own slice of p. A refusal in channel 3 leaves channels 1 and 2 already
    // written, but only in this local copy, which is then dropped.
    for (int i = 0; i < kNew4In1Channels; ++i)
        if (!channels[size_t(i)]->ControlsToRecord(p.Ch[i]))
            return false;
    *params = p;
    return true;
}

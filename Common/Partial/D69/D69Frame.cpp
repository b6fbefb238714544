/*
 * Runs a gateway page with six tabs: program multiplex, IP inputs, remote parameters, transparent
 * PID table, rate monitor and NIT. The constructor builds and wires the controls; InitFrame adds
 * captions, trees and the multiplex model, which the multiplex buttons need. Device exchanges go
 * through DeviceCall, and their results come back to the page, which then updates the controls or
 * reports a failure. PID mapping, remote parameters and the PID tables are each held together with
 * the device they were read from, and their Set handlers ask for such a read before they send
 * anything.
 */
#include "Partial/D69/D69Frame.h"

#include "NITFrame/NITFrame.h"
#include "Gateway/GatewayModel.h"
#include "Gateway/GatewayRateChart.h"
#include "Gateway/GatewaySettings.h"
#include "Gateway/GatewayMuxSheet.h"
#include "TransparentTransmit/TransparentTransmitDialogs.h"
#include "TransparentTransmit/TransparentTransmitFrame.h"
#include "DEVFRAME/WriteSequence.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/EditWidth.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/ProgramTree.h"
#include "z/ctrls/Validators.h"
#include "z/nit.h"
#include "z/uitext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cassert>
#include <tuple>

namespace {

// Channels in the output tree. The input tree takes its count from kD69Gateway instead, so the two
// may differ.
constexpr int kOutputChannels = 12;
// The one input channel captioned as ASI; BuildTrees captions the others as IP.
constexpr int kAsiChannel = 13;

QGroupBox* Group(QWidget* parent, const char* name) { return Named(new QGroupBox(parent), name); }

// A group of two choices and its Get and Set buttons in one row, each control made with
// the name given.
std::tuple<QGroupBox*, QRadioButton*, QRadioButton*, QPushButton*, QPushButton*>
ChoiceGroup(QWidget* parent, const char* group, const char* a, const char* b, const char* get, const char* set)
{
    QGroupBox* box = Group(parent, group);
    auto* choiceA = Named(new QRadioButton(box), a);
    auto* choiceB = Named(new QRadioButton(box), b);
    auto* getButton = Named(new QPushButton(box), get);
    auto* setButton = Named(new QPushButton(box), set);
    auto* row = new QHBoxLayout(box);
    row->addWidget(choiceA);
    row->addWidget(choiceB);
    row->addStretch();
    row->addWidget(getButton);
    row->addWidget(setButton);
    // Callers unpack this by position with std::tie. The two buttons share a type, as do the two
    // choices, so a changed order would still compile but exchange Get with Set.
    return { box, choiceA, choiceB, getButton, setButton };
}

// A group of one edit (with its label, and a unit label when unit names one) and Get and
// Set in one row, each control made with the name given; no unit label is nullptr.
std::tuple<QGroupBox*, QLabel*, QLineEdit*, QLabel*, QPushButton*, QPushButton*>
EditGroup(QWidget* parent, const char* group, const char* label, const char* edit, const char* unit, const char* get,
          const char* set)
{
    QGroupBox* box = Group(parent, group);
    auto* caption = Named(new QLabel(box), label);
    auto* editor = Named(new QLineEdit(box), edit);
    QLabel* unitLabel = unit ? Named(new QLabel(box), unit) : nullptr;
    auto* getButton = Named(new QPushButton(box), get);
    auto* setButton = Named(new QPushButton(box), set);
    caption->setBuddy(editor);
    auto* row = new QHBoxLayout(box);
    row->addWidget(caption);
    row->addWidget(editor);
    if (unitLabel)
        row->addWidget(unitLabel);
    row->addStretch();
    row->addWidget(getButton);
    row->addWidget(setButton);
    // The unit label keeps its place even when it is nullptr, so each caller unpacks the same six
    // members, again by position.
    return { box, caption, editor, unitLabel, getButton, setButton };
}

} // namespace

// Makes and wires the controls but leaves most captions to InitFrame. No model exists yet at this
// point, so nothing here may touch m_model.
TfmD69::TfmD69(QWidget* owner)
    : TfmDev(owner)
{
    DevType = kD69TypeCode;
    setObjectName(QStringLiteral("fmD69"));

    pgcIpDecoder = Named(new QTabWidget(this), "pgcIpDecoder");
    // This page and the other tab pages made without a parent are owned by the tab widget once
    // addTab takes them in the loop near the end.
    tabMul = Named(new QWidget, "tabMul");
    tvInputProgram = Named(new QTreeWidget(tabMul), "tvInputProgram");
    tvOut1Program = Named(new QTreeWidget(tabMul), "tvOut1Program");
    SetUpGatewayProgramTrees(tvInputProgram, tvOut1Program);
    btnRefreshInput = Named(new QPushButton(tabMul), "btnRefreshInput");
    btnRefreshOut = Named(new QPushButton(tabMul), "btnRefreshOut");
    btnSelectPrg = Named(new QPushButton(tabMul), "btnSelectPrg");
    btnUnSelect = Named(new QPushButton(tabMul), "btnUnSelect");
    btnModifPrg = Named(new QPushButton(tabMul), "btnModifPrg");
    lblInputRefreshTimeOut = Named(new QLabel(tabMul), "lblInputRefreshTimeOut");
    edtTransMux_Timeout = Named(new QLineEdit(tabMul), "edtTransMux_Timeout");
    SetWidestText(edtTransMux_Timeout, QString::number(kDecoderListTimeoutMaxSeconds));
    LayOutGatewayMuxSheet(tabMul, tvInputProgram, tvOut1Program, { btnRefreshInput, btnSelectPrg, btnUnSelect, btnModifPrg, btnRefreshOut },
                          lblInputRefreshTimeOut, edtTransMux_Timeout);
    connect(btnRefreshInput, &QPushButton::clicked, this, &TfmD69::btnRefreshInputClick);
    connect(btnRefreshOut, &QPushButton::clicked, this, &TfmD69::btnRefreshOutClick);
    connect(btnSelectPrg, &QPushButton::clicked, this, &TfmD69::btnSelectPrgClick);
    connect(btnUnSelect, &QPushButton::clicked, this, &TfmD69::btnUnSelectClick);
    connect(btnModifPrg, &QPushButton::clicked, this, &TfmD69::btnModifPrgClick);
    BindExit(edtTransMux_Timeout, [this](QObject*) { edtTransMux_TimeoutExit(); });

    tabIpSetting = new TGatewayIpTab(kD69Gateway, this);

    tbsRemoteParameters = Named(new QWidget, "tbsRemoteParameters");
    std::tie(gbPidMapping, rbPidMap, rbPidNotMap, btnPidMappingGet, btnPidMappingSet) =
        ChoiceGroup(tbsRemoteParameters, "gbPidMapping", "rbPidMap", "rbPidNotMap", "btnPidMappingGet", "btnPidMappingSet");
    std::tie(gbBitRate, lblOutputStreamA, edtOutput_stream, lblMbpsA, btnGetOutputStream, btnSetOutputStream) =
        EditGroup(tbsRemoteParameters, "gbBitRate", "lblOutputStreamA", "edtOutput_stream", "lblMbpsA",
                  "btnGetOutputStream", "btnSetOutputStream");
    // No unit name is passed, so the fourth member is nullptr and is dropped.
    std::tie(gbTS_IDA, lblTS_IDA, edtStreamId, std::ignore, btnGetStreamId, btnSetStreamId) =
        EditGroup(tbsRemoteParameters, "gbTS_IDA", "lblTS_IDA", "edtStreamId", nullptr, "btnGetStreamId", "btnSetStreamId");
    // A three-digit rate in Mbit/s at the record's resolution, the stream ID in decimal.
    SetWidestText(edtOutput_stream, QStringLiteral("999.999"));
    SetWidestText(edtStreamId, QStringLiteral("65535"));
    std::tie(gbSDT_InsertA, rbSDT_Insert, rbSDT_InsertDisable, btnSdtInsertGet, btnSdtInsertSet) =
        ChoiceGroup(tbsRemoteParameters, "gbSDT_InsertA", "rbSDT_Insert", "rbSDT_InsertDisable", "btnSdtInsertGet",
                    "btnSdtInsertSet");
    std::tie(rgChaNitInsert, rbCh_NitInsertEn, rbCh_NitInsertDi, btnNitInsertGet, btnNitInsertSet) =
        ChoiceGroup(tbsRemoteParameters, "rgChaNitInsert", "rbCh_NitInsertEn", "rbCh_NitInsertDi", "btnNitInsertGet",
                    "btnNitInsertSet");
    {
        auto* layout = new QVBoxLayout(tbsRemoteParameters);
        for (QGroupBox* g : { gbPidMapping, gbBitRate, gbTS_IDA, gbSDT_InsertA, rgChaNitInsert })
            layout->addWidget(g);
        layout->addStretch();
    }
    connect(btnPidMappingGet, &QPushButton::clicked, this, &TfmD69::btnPidMappingGetClick);
    connect(btnPidMappingSet, &QPushButton::clicked, this, &TfmD69::btnPidMappingSetClick);
    // These four Gets share a handler because bit rate, stream ID, SDT and NIT travel in one
    // record: pressing one of them refreshes all four groups. PID mapping has its own exchange and
    // its own handlers.
    for (QPushButton* get : { btnGetOutputStream, btnGetStreamId, btnSdtInsertGet, btnNitInsertGet })
        connect(get, &QPushButton::clicked, this, &TfmD69::ReadRemoteParams);
    // Likewise, pressing one of these Sets sends all four values, so a change in another group
    // that has not been sent yet goes out too.
    for (QPushButton* set : { btnSetOutputStream, btnSetStreamId, btnSdtInsertSet, btnNitInsertSet })
        connect(set, &QPushButton::clicked, this, &TfmD69::WriteRemoteParams);

    tabTransparentTransmit = Named(new QWidget, "tabTransparentTransmit");
    fmTransparentTransmit1 = Named(new TfmTransparentTransmit(tabTransparentTransmit), "fmTransparentTransmit1");
    (new QVBoxLayout(tabTransparentTransmit))->addWidget(fmTransparentTransmit1);
    // The table's Get and Set are handled by the page, which knows the device; the embedded frame
    // only holds the rows and their buttons.
    connect(fmTransparentTransmit1->btnGetTransparentTransmitTable, &QPushButton::clicked, this,
            &TfmD69::fmTransparentTransmit1btnGetTransparentTransmitTableClick);
    connect(fmTransparentTransmit1->btnSetTransparentTransmitTable, &QPushButton::clicked, this,
            &TfmD69::fmTransparentTransmit1btnSetTransparentTransmitTableClick);

    std::tie(tabMonitor, Chart1) = MakeGatewayMonitorSheet();

    tabNitParameters = Named(new QWidget, "tabNitParameters");
    fmNIT1 = Named(new TfmNIT(tabNitParameters), "fmNIT1");
    (new QVBoxLayout(tabNitParameters))->addWidget(fmNIT1);
    // Removes the connections from the button to the NIT frame itself. Without this a click would
    // run the frame's own handler beside the page's handler connected next.
    QObject::disconnect(fmNIT1->btnSend, nullptr, fmNIT1, nullptr);
    connect(fmNIT1->btnSend, &QPushButton::clicked, this, &TfmD69::fmNIT1btnSendClick);

    // The order here is the order of the tabs; captions are set through indexOf, so tabs can be
    // moved without changing InitFrame. The cast is needed because the elements of a braced list
    // in a range-for must share one type.
    for (QWidget* tab : { tabMul, static_cast<QWidget*>(tabIpSetting), tbsRemoteParameters, tabTransparentTransmit,
                          tabMonitor, tabNitParameters })
        pgcIpDecoder->addTab(tab, QString());
    (new QVBoxLayout(this))->addWidget(pgcIpDecoder);
}

TfmD69::~TfmD69() = default;

// Takes the channel number as the device counts it, from 1: channel 1 is element 0 and channel 13
// is element 12. The assert vanishes in builds with NDEBUG, so callers must keep to the range
// themselves.
const PidPassTable& TfmD69::PidPass(int channel) const
{
    assert(channel >= 1 && channel <= kD69PidPassChannels);
    return pid_pass_table[std::size_t(channel - 1)];
}

// --- creation --------------------------------------------------------------------------------

void TfmD69::InitFrame()
{
    LocaliseGatewaySheets(pgcIpDecoder, tabMul, tabIpSetting, tabMonitor, btnRefreshInput, lblInputRefreshTimeOut);
    btnRefreshOut->setText(UiTextTable[UT_RefreshOutput]);
    btnModifPrg->setText(UiTextTable[UT_ModifyProgram]);
    btnUnSelect->setText(UiTextTable[UT_CancelProgram]);
    btnSelectPrg->setText(UiTextTable[UT_SelectProgram]);
    pgcIpDecoder->setTabText(pgcIpDecoder->indexOf(tabNitParameters), QStringLiteral("Nit Parameters"));
    fmNIT1->LocaliseNit();

    // The trees get their channel nodes before the model is given them.
    BuildTrees();
    tabIpSetting->InitTab();
    pgcIpDecoder->setCurrentWidget(tabMul);
    Chart1->InitChart();
    ShowDecoderListTimeout(edtTransMux_Timeout);

    // The address is passed on here because AddressChanged skips the model as long as there is
    // none. The old model, if InitFrame runs again, is destroyed by the assignment.
    m_model = std::make_unique<TD69Mul>(this, tvInputProgram, tvOut1Program);
    m_model->SetAddress(DevIp, DevPort);

    pgcIpDecoder->setTabText(pgcIpDecoder->indexOf(tabTransparentTransmit), UiTextTable[UT_Transparent]);
    // The table frame calls back into the page to edit an entry and to fill a row. Editing
    // captures the page, which keeps the dialog; filling a row needs only the row.
    fmTransparentTransmit1->EditEntry = [this](TransparentTransmitEntry& entry) { return EditEntry(entry); };
    fmTransparentTransmit1->ShowEntry = [](TfmTransparentTransmit*, QTreeWidgetItem* row) { ShowEntry(row); };

    pgcIpDecoder->setTabText(pgcIpDecoder->indexOf(tbsRemoteParameters), UiTextTable[UT_RemoteParameters]);
    gbBitRate->setTitle(UiTextTable[UT_BitRateSp]);
    lblOutputStreamA->setText(UiTextTable[UT_Output]);
    lblMbpsA->setText(UiTextTable[UT_Mbps]);
    lblTS_IDA->setText(UiTextTable[UT_TsId]);
    gbSDT_InsertA->setTitle(UiTextTable[UT_Sdt]);
    rgChaNitInsert->setTitle(UiTextTable[UT_NitInsert]);
    for (QRadioButton* on : { rbSDT_Insert, rbCh_NitInsertEn })
        on->setText(UiTextTable[UT_Enable]);
    for (QRadioButton* off : { rbSDT_InsertDisable, rbCh_NitInsertDi })
        off->setText(UiTextTable[UT_Disable]);
    gbPidMapping->setTitle(UiTextTable[UT_PidMapping]);
    rbPidMap->setText(UiTextTable[UT_Yes]);
    rbPidNotMap->setText(UiTextTable[UT_No]);
    for (QPushButton* get : { btnPidMappingGet, btnGetOutputStream, btnGetStreamId, btnSdtInsertGet, btnNitInsertGet })
        get->setText(UiTextTable[UT_Get]);
    for (QPushButton* set : { btnPidMappingSet, btnSetOutputStream, btnSetStreamId, btnSdtInsertSet, btnNitInsertSet })
        set->setText(UiTextTable[UT_Set]);

    LocaliseTransparentTransmitFrame(fmTransparentTransmit1);
}

// Builds both trees and then renames the input nodes. The renaming must come second, as FindChNode
// looks up nodes that BuildGatewayTree has made.
void TfmD69::BuildTrees()
{
    BuildGatewayTree(tvInputProgram, UiTextTable[UT_InputProgramInformation], kD69Gateway.Channels);
    // Channel 2 becomes "IP CH2", while channel 13 becomes "ASI CH1", with a number of its own
    // instead of its channel number.
    for (int ch = 1; ch <= kD69Gateway.Channels; ++ch)
        FindChNode(tvInputProgram, ch)
            ->setText(0, ch == kAsiChannel ? QStringLiteral("ASI CH1") : QStringLiteral("IP CH") + QString::number(ch));
    BuildGatewayTree(tvOut1Program, UiTextTable[UT_OutputProgramInformation], kOutputChannels);
}

// --- TfmDev ----------------------------------------------------------------------------------

void TfmD69::AddressChanged(int reason)
{
    TfmDev::AddressChanged(reason);
    // Until InitFrame has made the model there is nothing to update. The NIT frame below exists
    // from the constructor on and needs no such check.
    if (m_model)
        m_model->SetAddress(DevIp, DevPort);
    fmNIT1->SetDevIp(QString::fromLatin1(DevIp));
}

void TfmD69::SetImages(const TImageList* images)
{
    if (!images)
        return;
    SetTreeImages(tvInputProgram, *images);
    SetTreeImages(tvOut1Program, *images);
}

void TfmD69::MonitorTick()
{
    GatewayMonitorTick(this, DevicePeer(), pgcIpDecoder, tabMonitor, Chart1, [](const Peer& peer, GatewayRates* rates) {
        return GatewayReadKindRates(peer, kD69Gateway, rates);
    });
}

// --- program multiplex -----------------------------------------------------------------------

void TfmD69::btnRefreshInputClick()
{
    // Only the channel of the current item is refreshed; when the item yields no positive channel
    // number, the click does nothing.
    const int channel = GetChNoOf(tvInputProgram->currentItem());
    if (channel > 0)
        m_model->RefreshInput(true, channel);
}

// This handler and the three after it use the model unchecked, so they need InitFrame to have run.
void TfmD69::btnRefreshOutClick() { m_model->RefreshOutputs(true); }
void TfmD69::btnSelectPrgClick() { m_model->SelectProgram(); }
void TfmD69::btnUnSelectClick() { m_model->UnselectProgram(); }
void TfmD69::btnModifPrgClick() { m_model->ModifyProgram(); }
void TfmD69::edtTransMux_TimeoutExit() { DecoderListTimeoutExit(edtTransMux_Timeout); }

// --- remote parameters -----------------------------------------------------------------------

void TfmD69::btnPidMappingGetClick()
{
    // Noted before the exchange, so the value is filed under the device shown when the read began,
    // not one shown when it ended.
    const ShownDevice device = ShownDeviceOf(this);
    bool remap = false;
    const bool read = DeviceCall(this, [peer = DevicePeer(), &remap] { return bool(D69ReadPidMapping(peer, &remap)); });
    if (!read) {
        ShowOperationFailed(this);
        return;
    }
    // Reached only after a good read; a failed one leaves both the held value and the radio
    // buttons as they were. The Set handler checks m_pidMapping through RequireRead.
    m_pidMapping.TakeRead(D69PidMappingShown { remap }, device);
    (remap ? rbPidMap : rbPidNotMap)->setChecked(true);
}

void TfmD69::btnPidMappingSetClick()
{
    bool remap = false;
    // The checks run in this order and stop at the first that fails: the mapping must have been
    // read, and one of the two choices must be ticked. Past this line remap holds the operator's
    // choice.
    if (!RequireRead(this, m_pidMapping) || !TickedFlagOrShow(rbPidMap, rbPidNotMap, &remap))
        return;
    const bool written = DeviceCall(this, [peer = DevicePeer(), remap] {
        return bool(D69WritePidMapping(peer, remap));
    });
    if (!written)
        ShowOperationFailed(this);
}

// Reads the whole record and spreads it over the four groups, replacing edits there that were not
// sent. On failure the controls keep what they show.
void TfmD69::ReadRemoteParams()
{
    const ShownDevice device = ShownDeviceOf(this);
    D69RemoteParams params;
    const bool read = DeviceCall(this, [peer = DevicePeer(), &params] { return bool(D69ReadRemoteParams(peer, &params)); });
    if (!read) {
        ShowOperationFailed(this);
        return;
    }
    // Any nonzero Sdt or Nit is shown as enabled, so the pair of buttons always ends up with one
    // choice ticked.
    m_remote.TakeRead(params, device);
    edtOutput_stream->setText(ShowUnits(params.BitRate, kD69BitRateScale));
    edtStreamId->setText(QString::number(params.TsId));
    (params.Sdt != 0 ? rbSDT_Insert : rbSDT_InsertDisable)->setChecked(true);
    (params.Nit != 0 ? rbCh_NitInsertEn : rbCh_NitInsertDi)->setChecked(true);
}

// Gathers the four groups into one record and sends it only when every part can be read from its
// control. A failed write leaves the edits in place, so the operator can press Set again.
void TfmD69::WriteRemoteParams()
{
    if (!RequireRead(this, m_remote))
        return;
    D69RemoteParams params;
    int tsId = 0;
    // ReadUnitsOrShow turns the displayed rate back into the record's units. The stream ID is not
    // parsed after a bad rate, so one press complains about one field.
    if (!ReadUnitsOrShow(this, edtOutput_stream->text(), kD69BitRateScale, &params.BitRate)
        || !StrToIntOrShow(this, edtStreamId->text(), &tsId))
        return;
    params.TsId = uint32_t(tsId);
    // A pair that shows neither choice holds nothing to send.
    bool sdt = false;
    bool nit = false;
    if (!TickedFlagOrShow(rbSDT_Insert, rbSDT_InsertDisable, &sdt)
        || !TickedFlagOrShow(rbCh_NitInsertEn, rbCh_NitInsertDi, &nit))
        return;
    // Written as exactly 1 or 0, whatever nonzero value the device gave on reading.
    params.Sdt = sdt ? 1 : 0;
    params.Nit = nit ? 1 : 0;
    // The record is captured by value, so the worker sends the values gathered here.
    const bool written = DeviceCall(this, [peer = DevicePeer(), params] {
        return bool(D69WriteRemoteParams(peer, params));
    });
    if (!written)
        ShowOperationFailed(this);
}

// --- transparent table -----------------------------------------------------------------------

bool TfmD69::EditEntry(TransparentTransmitEntry& entry)
{
    // The dialog is made at the first edit and reused afterwards. The page is its parent, so Qt
    // deletes it together with the page.
    if (!m_entryDialog) {
        m_entryDialog = new TfrmTransparentTransmitTpl(this);
        LocaliseTransparentTransmitTpl(m_entryDialog);
    }
    // The output channel cannot be edited on this page, yet the value in the entry still matters:
    // Set sends it as the OutputMask.
    m_entryDialog->lblOutput_chunnel->setEnabled(false);
    m_entryDialog->edtOutChId->setEnabled(false);
    // Only a caption; the Set handler checks the channel range before anything is sent.
    m_entryDialog->lblInChIdRange->setText(QStringLiteral("1..13"));
    return EditTransparentTransmitEntry(m_entryDialog, entry);
}

void TfmD69::ShowEntry(QTreeWidgetItem* row)
{
    const TransparentTransmitEntry* entry = TransparentEntryOf(row);
    if (!entry)
        return;
    // Shows three values and leaves the output mask out. PIDs appear as four hex digits: an OldPid
    // of 256 reads 0x0100.
    row->setText(0, QString::number(entry->InputChannel));
    row->setText(1, QString::asprintf("0x%04X", unsigned(entry->OldPid)));
    row->setText(2, QString::asprintf("0x%04X", unsigned(entry->NewPid)));
}

void TfmD69::fmTransparentTransmit1btnAddClick() { fmTransparentTransmit1->btnAddClick(); }

void TfmD69::fmTransparentTransmit1btnGetTransparentTransmitTableClick()
{
    // The old rows go first, so a channel that fails shows no rows instead of those of an earlier
    // read.
    fmTransparentTransmit1->btnClearClick();
    // One channel's result. The flag tells an empty table that came from one that never did, and
    // its default of false also covers channels the loop did not reach.
    struct ChannelRead {
        bool read = false;
        PidPassTable table {};
    };
    const ShownDevice device = ShownDeviceOf(this);
    std::array<ChannelRead, kD69PidPassChannels> reads {};
    // The worker fills its own copy and returns it, so the page's array is written only when the
    // result is assigned. The lambda is mutable because captured copies are const otherwise.
    reads = DeviceCall(this, [peer = DevicePeer(), reads]() mutable {
        for (int ch = 1; ch <= kD69PidPassChannels; ++ch) {
            ChannelRead& r = reads[std::size_t(ch - 1)];
            const ExchangeResult read = D69ReadPidPass(peer, uint8_t(ch), &r.table);
            // A failed read that still got some answer costs only its own channel, and the loop
            // goes on. If channel 3 gives no reply at all, channels 3 to 13 all stay unread.
            r.read = bool(read);
            // A device that gave no reply at all is not asked for the channels after it.
            if (Unanswered(read.status))
                break;
        }
        return reads;
    });
    bool failed = false;
    // Starts from the tables held so far: a channel that came replaces its table, and one that
    // failed keeps the former one in this copy.
    std::array<PidPassTable, kD69PidPassChannels> tables = pid_pass_table;
    for (int ch = 1; ch <= kD69PidPassChannels; ++ch) {
        const ChannelRead& r = reads[std::size_t(ch - 1)];
        // A silent channel adds nothing: no rows of another reply.
        if (!r.read) {
            failed = true;
            continue;
        }
        PidPassTable& table = tables[std::size_t(ch - 1)];
        table = r.table;
        for (int i = 0; i < table.Count; ++i) {
            TransparentTransmitEntry entry;
            entry.InputChannel = uint8_t(ch);
            // The mask rides along in the row although no column shows it, so Set can write it
            // back unchanged.
            entry.OutputChannel = table.Entries[i].OutputMask;
            entry.OldPid = table.Entries[i].OldPid;
            entry.NewPid = table.Entries[i].NewPid;
            fmTransparentTransmit1->AddEntryRow(entry);
        }
    }
    // A channel left out would be written back empty: the rows are this device's tables
    // only when every channel came.
    pid_pass_table.TakeEdited(tables);
    // This mark is what the Set handler looks for through RequireRead. With 12 channels read and
    // one failed it is not given.
    pid_pass_table.MarkReadIf(!failed, device);
    if (failed)
        ShowOperationFailed(this);
}

void TfmD69::fmTransparentTransmit1btnSetTransparentTransmitTableClick()
{
    if (!RequireRead(this, pid_pass_table))
        return;
    // Built from empty tables, not from the held ones: a channel without rows is sent as an empty
    // table, which is how removing its last row reaches the device.
    std::array<PidPassTable, kD69PidPassChannels> tables {};
    QTreeWidget* rows = fmTransparentTransmit1->lvTransparentTransmit;
    for (int r = 0; r < rows->topLevelItemCount(); ++r) {
        const TransparentTransmitEntry* entry = TransparentEntryOf(rows->topLevelItem(r));
        if (!entry)
            continue;
        // A row the device's tables cannot hold would be lost without a word: nothing is sent.
        if (entry->InputChannel < 1 || entry->InputChannel > kD69PidPassChannels) {
            ShowMessage(this, LangText("输入通道超出范围 1..13", "Input channel out of range 1..13"), QString(),
                        MsgIcon::Warning, MsgButtons::Ok);
            return;
        }
        PidPassTable& table = tables[std::size_t(entry->InputChannel - 1)];
        // Checked before the slot is taken. With the limit of 64 that the message names, the 64th
        // row finds a count of 63 and fits; the 65th finds 64 and stops the whole Set.
        if (table.Count >= kMaxPidPassEntries) {
            ShowMessage(this, LangText("每个输入通道最多 64 个 PID", "At most 64 PIDs per input channel"), QString(),
                        MsgIcon::Warning, MsgButtons::Ok);
            return;
        }
        // Takes the first free slot and counts it in one step, so rows keep their order within a
        // channel.
        PidPassEntry& e = table.Entries[table.Count++];
        e = PidPassEntry {};
        e.OutputMask = uint8_t(entry->OutputChannel);
        e.OldPid = entry->OldPid;
        e.NewPid = entry->NewPid;
    }
    // Reached only when all rows fit, so a rejected list leaves the held tables alone. It comes
    // before the write, so the edited tables stay held whatever the outcome.
    pid_pass_table.TakeEdited(tables);
    const WriteOutcome outcome = DeviceCall(this, [peer = DevicePeer(), tables] {
        WriteSteps writes;
        // One write per channel is queued, empty tables included, and Run carries them out. Each
        // step refers to the worker's peer and tables, which outlive it because Run is called in
        // the same lambda; ch is copied because it changes with each turn of the loop.
        for (int ch = 1; ch <= kD69PidPassChannels; ++ch)
            writes.Add([&, ch] { return D69WritePidPass(peer, uint8_t(ch), tables[std::size_t(ch - 1)]); });
        return writes.Run();
    });
    ReportWrites(this, QStringLiteral("Set"), outcome);
}

// --- NIT -------------------------------------------------------------------------------------

void TfmD69::fmNIT1btnSendClick()
{
    // Room for the largest result, since BuildNitPackets gets a bare pointer and no size.
    std::vector<uint8_t> packets(kNitMaxPacketBytes);
    const int length = fmNIT1->BuildNitPackets(packets.data());
    // A negative length means there is nothing to send, and the handler ends without a message of
    // its own.
    if (length < 0)
        return;
    // Cuts the buffer to the bytes that were built; otherwise the unused rest would be sent as
    // well.
    packets.resize(std::size_t(length));
    const bool sent = DeviceCall(this, [peer = DevicePeer(), packets] { return bool(D69SendNit(peer, packets)); });
    if (!sent)
        ShowOperationFailed(this);
}

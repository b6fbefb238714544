/*
 * Builds and runs the operator page of a multiplexer with twelve inputs and two outputs, A and B.
 * Reads go out through DeviceCall into local variables, and the trees, edits and radio buttons are
 * filled from those only when the exchange succeeded. Sets take their values from the controls and
 * end in ConfigurationChanged or UnansweredSetSent, the hooks a derived page overrides to follow
 * changes. InTable and OutTable keep the program lists behind the tree nodes, so a table and its
 * nodes have to be renewed together. InitFrame must run before the first activation, because it
 * makes the address edits that ReadIpOutputs fills.
 */
#include "Partial/Mul12In2Out/Mul12In2OutFrame.h"

#include "platform/gui/EditWidth.h"
#include "DEVFRAME/DeviceTimeouts.h"
#include "DEVFRAME/WriteSequence.h"
#include "NITFrame/NITFrame.h"
#include "TwoOutputMux/ChosenTree.h"
#include "TwoOutputMux/Mux4OutModel.h"
#include "Charts/RollingChart.h"
#include "ProgramOrderFrame/ProgramInfoDialog.h"
#include "PsiEditor/PsiEditor.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/BoxValue.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/ProgramTree.h"
#include "z/ctrls/Validators.h"
#include "z/uitext.h"

#include <climits>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace {

constexpr int kChartTop = 200;

QString Fmt(UiTextId id, const char* output, const QString& value)
{
    QString text = UiTextTable[id];
    text.replace(QStringLiteral("%4.3f"), QStringLiteral("%2"));
    text.replace(QStringLiteral("%d"), QStringLiteral("%2"));
    text.replace(QStringLiteral("%s"), QStringLiteral("%1"));
    return text.arg(QString::fromLatin1(output), value);
}

// Fixed notation with three decimals, so 1.5 gives "1.500" and the text does not change its form
// as the rate moves.
QString Mbps3(double mbps)
{
    return QString::number(mbps, 'f', 3);
}

// Makes a control under its parent, which then owns it by Qt's parent rule. The type must be
// constructible from the parent alone.
template <typename T>
T* Make(QWidget* parent, const char* name)
{
    return Named(new T(parent), name);
}

} // namespace

// BuildControls has to run before the PID pass list is made, because the list is handed
// lvTransparentTransmit, a control that must exist by then.
TfmMul12In2Out::TfmMul12In2Out(QWidget* owner, const Mul12Kind& kind)
    : TfmDev(owner), m_kind(kind)
{
    DevType = kind.TypeCode;
    BuildControls();
    // One channel form, decimal or hexadecimal by the kind of device, is used for all three form
    // settings of the list, so they cannot differ from each other.
    const PidPassChannelForm form = kind.DecimalChannels ? PidPassChannelForm::Decimal : PidPassChannelForm::Hex;
    m_pidPass = std::make_unique<TPidPassList>(lvTransparentTransmit, this,
                                               PidPassListStyle { kMul12Channels, form, form, form, true });
}

// --- construction -------------------------------------------------------------------------------

void TfmMul12In2Out::BuildControls()
{
    // This comes first because the steps after it use what it makes, among them the sheet that
    // BuildIpOutputs adds its rows to.
    BuildTwoOutputSheets(*this, this, TwoOutputMonitorLook { kChartTop, Qt::darkGreen, false });
    // The timeout is kept in milliseconds and shown in whole seconds; the integer division drops
    // the rest, so 2500 shows as 2.
    edtMuxTimeout->setText(QString::number(DeviceTimeoutMs(DeviceTimeout::Out4Mux) / 1000));
    BuildIpOutputs();
    BuildParametersSheet();
    ConnectTwoOutputHandlers(this);
    // textEdited is emitted for typing and not for setText, so filling the field from code does
    // not write the timeout back.
    connect(edtMuxTimeout, &QLineEdit::textEdited, this, [this] { edtMuxTimeoutChange(); });
    FitEdits();
    // The frame's own Send speaks type 0x47; this page sends the NIT with its own type byte.
    QObject::disconnect(fmNIT1->btnSend, nullptr, fmNIT1, nullptr);
    connect(fmNIT1->btnSend, &QPushButton::clicked, this, [this] { fmNIT1btnSendClick(); });
    // The output parameters are read when their tab is opened, not at activation, so activating
    // the page does not have to wait for them.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        if (PageControl1->currentWidget() == tbsRemoteParameters)
            tbsRemoteParametersShow();
    });
}

// Sets the edits' widths from the longest text each is expected to hold. It must run after both
// the shared sheets and the parameter groups are built, since it takes edits from all of them.
void TfmMul12In2Out::FitEdits()
{
    // The monitor lines at the largest count and rate a status reply carries.
    const QString rate = Mbps3(ShownMbps(RealtimeRateKbit(0xFFFF, m_kind.RateDivisor)));
    const QString count = QStringLiteral("255");
    // INT_MAX / 1000 is 2147483, the largest number of seconds whose milliseconds still fit an
    // int: 2147483000 is below 2147483647.
    const std::pair<QLineEdit*, QString> widest[] = {
        { edtMuxTimeout, QString::number(INT_MAX / 1000) },
        { edtAPort, QStringLiteral("65535") },
        { edtBPort, QStringLiteral("65535") },
        { edtbOutput_stream_A, QStringLiteral("999.999") },
        { edtbOutput_stream_B, QStringLiteral("999.999") },
        { edtStreamId_A, QStringLiteral("65535") },
        { edtStreamId_B, QStringLiteral("65535") },
        { edtCurPrgCount1, Fmt(UT_CurrentProgramCountFmt, "A", count) },
        { edtCurPrgCount2, Fmt(UT_CurrentProgramCountFmt, "B", count) },
        { edtCurStream1, Fmt(UT_CurrentBitrateFmt, "A", rate) },
        { edtCurStream2, Fmt(UT_CurrentBitrateFmt, "B", rate) },
        { edtMaxStream1, Fmt(UT_MaxBitrateFmt, "A", rate) },
        { edtMaxStream2, Fmt(UT_MaxBitrateFmt, "B", rate) },
    };
    for (const auto& [edit, text] : widest)
        SetWidestText(edit, text);
}

// Lays out one row per output, A in row 0 and B in row 1, with Get and Set at the ends of the two
// rows. The address panels stay empty here; InitFrame puts the address edits into them.
void TfmMul12In2Out::BuildIpOutputs()
{
    QWidget* sheet = tbsChunnelData;
    // The IP outputs of A and B: check box, address, port.
    auto* ip = new QGridLayout;
    for (int output : { 1, 2 }) {
        const bool a = output == 1;
        auto* box = Make<QCheckBox>(sheet, a ? "chbEnableAIpOut" : "chbEnableBIpOut");
        auto* panel = Make<QWidget>(sheet, a ? "pnlIpA" : "pnlIpB");
        auto* portLabel = Make<QLabel>(sheet, a ? "lblAPort" : "lblBPort");
        auto* port = Make<QLineEdit>(sheet, a ? "edtAPort" : "edtBPort");
        // Empty until a read shows the device's port: "0" as made would go out as one.
        portLabel->setBuddy(port);
        (a ? chbEnableAIpOut : chbEnableBIpOut) = box;
        (a ? pnlIpA : pnlIpB) = panel;
        (a ? lblAPort : lblBPort) = portLabel;
        (a ? edtAPort : edtBPort) = port;
        ip->addWidget(box, output - 1, 0);
        ip->addWidget(panel, output - 1, 1);
        ip->addWidget(portLabel, output - 1, 2);
        ip->addWidget(port, output - 1, 3);
        // The switch is the device's once read, or the operator's once clicked.
        HoldBoxValue(box);
        // clicked is not emitted by setChecked, so ticking the box from code does not run the
        // operator's handler.
        connect(box, &QCheckBox::clicked, this, [this, a] { a ? chbEnableAIpOutClick() : chbEnableBIpOutClick(); });
    }
    btnGet = Make<QPushButton>(sheet, "btnGet");
    btnSet = Make<QPushButton>(sheet, "btnSet");
    ip->addWidget(btnGet, 0, 4);
    ip->addWidget(btnSet, 1, 4);

    // The cast is unchecked: the sheet must already carry a QVBoxLayout, which makes the order of
    // building part of the contract.
    static_cast<QVBoxLayout*>(sheet->layout())->addLayout(ip);
    connect(btnGet, &QPushButton::clicked, this, [this] { btnGetClick(); });
    connect(btnSet, &QPushButton::clicked, this, [this] { btnSetClick(); });
}

// Makes the controls of one output, where 1 means A and any other number means B, and stores them
// in that side's members. The object names come from patterns, so "gbTS_ID%1" becomes "gbTS_IDA"
// for output 1. m_parameters must exist already, since the finished group is placed in it.
void TfmMul12In2Out::BuildOutputGroup(QWidget* sheet, int output)
{
    const bool a = output == 1;
    const char* side = a ? "A" : "B";
    auto name = [side](const char* pattern) { return QString::fromLatin1(pattern).arg(QLatin1String(side)); };
    auto* group = Named(new QGroupBox(sheet), name("gbChunnel%1"));
    auto* column = new QVBoxLayout(group);
    // One group per value: what it shows, then its read and set buttons.
    auto box = [&](const QString& boxName, std::initializer_list<QWidget*> shows, QPushButton* get, QPushButton* set) {
        // The controls start as children of the outer group and move into their own box here.
        // Besides ownership this settles which radio buttons exclude each other, as Qt groups them
        // by parent.
        auto* g = Named(new QGroupBox(group), boxName);
        auto* row = new QHBoxLayout(g);
        for (QWidget* w : shows) {
            w->setParent(g);
            row->addWidget(w);
        }
        get->setParent(g);
        set->setParent(g);
        row->addWidget(get);
        row->addWidget(set);
        column->addWidget(g);
        return g;
    };
    // Even places hold Get buttons and odd places the matching Set: 0 and 1 are the rate, 2 and 3
    // the TS ID, 4 and 5 the SDT choice, 6 and 7 the NIT choice. The names, the boxes, the members
    // and the connections below all rely on this order, so a change to one has to be made in the
    // others.
    QPushButton* b[8];
    const char* names[] = { "btnGet_Output_stream_%1", "btnSet_Output_stream_%1", "btnGetStreamId_%1",
                            "btnSetStreamId_%1",       "btnCh%1SdtInsertGet",     "btnCh%1SdtInsertSet",
                            "btnCh%1NitInsertGet",     "btnCh%1NitInsertSet" };
    for (int i = 0; i < 8; ++i)
        b[i] = Named(new QPushButton(group), name(names[i]));
    auto* rateLabel = Named(new QLabel(group), name("lblOutputStream%1"));
    // The rate and the TS ID stay empty until a read shows the device's: a value as made
    // would go out with Set as if the device had given it.
    auto* rate = Named(new QLineEdit(group), name("edtbOutput_stream_%1"));
    auto* mbps = Named(new QLabel(group), name("lblMbps%1"));
    rateLabel->setBuddy(rate);
    auto* tsLabel = Named(new QLabel(group), name("lblTS_ID%1"));
    auto* tsId = Named(new QLineEdit(group), name("edtStreamId_%1"));
    tsLabel->setBuddy(tsId);
    // The SDT pair and the NIT pair must end up in separate boxes. Left under one parent, the four
    // buttons would exclude one another, and ticking a NIT choice would clear the SDT choice.
    auto* sdtOn = Named(new QRadioButton(group), name("rbSDT_Insert%1"));
    auto* sdtOff = Named(new QRadioButton(group), name("rbSDT_Insert%1Disable"));
    auto* nitOn = Named(new QRadioButton(group), name("rbCh%1_NitInsertEn"));
    auto* nitOff = Named(new QRadioButton(group), name("rbCh%1_NitInsertDi"));
    // Neither choice is ticked until a read of the device shows one: a tick as made would be
    // taken for the device's.

    (a ? gbChunnelA : gbChunnelB) = group;
    (a ? gbBitRateA : gbBitRateB) = box(name("gbBitRate%1"), { rateLabel, rate, mbps }, b[0], b[1]);
    (a ? gbTS_IDA : gbTS_IDB) = box(name("gbTS_ID%1"), { tsLabel, tsId }, b[2], b[3]);
    (a ? gbSDT_InsertA : gbSDT_InsertB) = box(name("gbSDT_Insert%1"), { sdtOn, sdtOff }, b[4], b[5]);
    (a ? rgChaNitInsert : rgChbNitInsert) = box(a ? QStringLiteral("rgChaNitInsert") : QStringLiteral("rgChbNitInsert"),
                                                { nitOn, nitOff }, b[6], b[7]);
    (a ? lblOutputStreamA : lblOutputStreamB) = rateLabel;
    (a ? lblMbpsA : lblMbpsB) = mbps;
    (a ? lblTS_IDA : lblTS_IDB) = tsLabel;
    (a ? edtbOutput_stream_A : edtbOutput_stream_B) = rate;
    (a ? edtStreamId_A : edtStreamId_B) = tsId;
    (a ? rbSDT_InsertA : rbSDT_InsertB) = sdtOn;
    (a ? rbSDT_InsertADisable : rbSDT_InsertBDisable) = sdtOff;
    (a ? rbChA_NitInsertEn : rbChB_NitInsertEn) = nitOn;
    (a ? rbChA_NitInsertDi : rbChB_NitInsertDi) = nitOff;
    (a ? btnGet_Output_stream_A : btnGet_Output_stream_B) = b[0];
    (a ? btnSet_Output_stream_A : btnSet_Output_stream_B) = b[1];
    (a ? btnGetStreamId_A : btnGetStreamId_B) = b[2];
    (a ? btnSetStreamId_A : btnSetStreamId_B) = b[3];
    (a ? btnChASdtInsertGet : btnChBSdtInsertGet) = b[4];
    (a ? btnChASdtInsertSet : btnChBSdtInsertSet) = b[5];
    (a ? btnChANitInsertGet : btnChBNitInsertGet) = b[6];
    (a ? btnChANitInsertSet : btnChBNitInsertSet) = b[7];
    connect(b[0], &QPushButton::clicked, this, [this, output] { btnRateGetClick(output); });
    connect(b[1], &QPushButton::clicked, this, [this, output] { btnRateSetClick(output); });
    connect(b[2], &QPushButton::clicked, this, [this, output] { btnStreamIdGetClick(output); });
    connect(b[3], &QPushButton::clicked, this, [this, output] { btnStreamIdSetClick(output); });
    connect(b[4], &QPushButton::clicked, this, [this, output] { btnSdtInsertGetClick(output); });
    connect(b[5], &QPushButton::clicked, this, [this, output] { btnSdtInsertSetClick(output); });
    connect(b[6], &QPushButton::clicked, this, [this, output] { btnNitInsertGetClick(output); });
    connect(b[7], &QPushButton::clicked, this, [this, output] { btnNitInsertSetClick(output); });
    // Output 1 goes to column 0 and output 2 to column 1, which puts the groups side by side in
    // the top row.
    m_parameters->addWidget(group, 0, output - 1);
}

// The grid is made before the groups because BuildOutputGroup adds to it. The PID mapping controls
// also have to be built before they can be placed in the second row.
void TfmMul12In2Out::BuildParametersSheet()
{
    QWidget* sheet = tbsRemoteParameters;
    m_parameters = new QGridLayout(sheet);
    BuildOutputGroup(sheet, 1);
    BuildOutputGroup(sheet, 2);
    BuildPidMappingControls(*this, sheet);
    m_parameters->addWidget(btnPsiEditor, 1, 0);
    m_parameters->addWidget(gbPidMapping, 1, 1);
    // Row 10 is empty and takes the spare height, which keeps rows 0 and 1 together at the top of
    // the sheet.
    m_parameters->setRowStretch(10, 1);
}

void TfmMul12In2Out::ApplyUiTexts()
{
    ApplyTwoOutputTexts(*this);
    for (QGroupBox* g : { gbBitRateA, gbBitRateB })
        g->setTitle(UiTextTable[UT_BitRateSp]);
    for (QLabel* l : { lblOutputStreamA, lblOutputStreamB })
        l->setText(UiTextTable[UT_Output]);
    for (QLabel* l : { lblMbpsA, lblMbpsB })
        l->setText(UiTextTable[UT_Mbps]);
    for (QGroupBox* g : { gbTS_IDA, gbTS_IDB })
        g->setTitle(UiTextTable[UT_TsId]);
    for (QLabel* l : { lblTS_IDA, lblTS_IDB })
        l->setText(UiTextTable[UT_TsId]);
    for (QGroupBox* g : { gbSDT_InsertA, gbSDT_InsertB })
        g->setTitle(UiTextTable[UT_Sdt]);
    for (QGroupBox* g : { rgChaNitInsert, rgChbNitInsert })
        g->setTitle(UiTextTable[UT_NitInsert]);
    btnGet->setText(UiTextTable[UT_Get]);
    btnSet->setText(UiTextTable[UT_Set]);
    // These four captions are literal text and do not come from UiTextTable, so a change of that
    // table does not reach them.
    chbEnableAIpOut->setText(QStringLiteral("A Channel IP Out"));
    chbEnableBIpOut->setText(QStringLiteral("B Channel IP Out"));
    lblAPort->setText(QStringLiteral("Port"));
    lblBPort->setText(QStringLiteral("Port"));
}

// --- what the main window calls -----------------------------------------------------------------

void TfmMul12In2Out::InitFrame()
{
    // Puts an address edit into each panel and points ipA and ipB at them. It is meant to run
    // once: a second call would make further edits and move the two pointers to them. The captions
    // are applied last, when the controls all exist.
    for (QWidget* panel : { pnlIpA, pnlIpB }) {
        auto* edit = new TIPEdit(panel);
        edit->setObjectName(panel == pnlIpA ? QStringLiteral("ipA") : QStringLiteral("ipB"));
        edit->setAccessibleName(panel == pnlIpA ? QStringLiteral("A Channel IP Out") : QStringLiteral("B Channel IP Out"));
        auto* layout = new QHBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(edit);
        // The fields take their names from the control's when it is polished.
        edit->ensurePolished();
        (panel == pnlIpA ? ipA : ipB) = edit;
    }
    ApplyUiTexts();
}

// The base class goes first, because the NIT frame is given DevIp as it stands after that call.
void TfmMul12In2Out::SetAddress(const char* ip, int port)
{
    TfmDev::SetAddress(ip, port);
    fmNIT1->SetDevIp(QString::fromLatin1(DevIp));
}

// Without an image list the trees keep the images they have.
void TfmMul12In2Out::SetImages(const TImageList* images)
{
    if (!images)
        return;
    for (QTreeWidget* tree : { tvInputProgram, tvOut1Program, tvOut2Program })
        SetTreeImages(tree, *images);
}

// Deactivation ends after the base class has been told. Activation puts the page back to its first
// sheet with fresh charts and trees, and then reads the device if it is listed online; for one
// that is not, the page stays in that fresh state.
void TfmMul12In2Out::SetActive(bool active)
{
    TfmDev::SetActive(active);
    if (!active)
        return;
    {
        // The block covers the tab widget's own signals, so the sheet changes without running a
        // currentChanged handler. The braces end the block before the rest of the activation.
        const QSignalBlocker quiet(PageControl1);
        PageControl1->setCurrentWidget(tbsChunnelData);
    }
    // The curves and trees are reset ahead of the reads, so what an earlier device left is not
    // mixed with the results of this one.
    ResetRollingSeries(Series1);
    ResetRollingSeries(Series2);
    ResetProgramTree(tvInputProgram, UiTextTable[UT_InputProgramInformation], kMul12Channels)->setExpanded(true);
    ResetProgramTree(tvOut1Program, UiTextTable[UT_OutputA], kMul12Channels)->setExpanded(true);
    ResetProgramTree(tvOut2Program, UiTextTable[UT_OutputB], kMul12Channels)->setExpanded(true);
    lblTimeOut->setText(UiTextTable[UT_TimeOutSecond]);
    Chart1->chart()->setTitle(UiTextTable[UT_RealtimeMonitor]);
    // The status thread never marks these pages online: the device's place in the online
    // list decides whether the page reads it on its own.
    if (IsDeviceOnline())
        ActivatedOnline();
}

// Reads both output trees and then the IP outputs as one run. The run is not looked at afterwards,
// so this method itself shows no message when a read fails. The input tree is left out; its
// channels are read one at a time by btnRefreshInputClick.
void TfmMul12In2Out::ActivatedOnline()
{
    TReadRun run;
    RunReads({ [this] { return RefreshOutput(tvOut1Program); }, [this] { return RefreshOutput(tvOut2Program); },
               [this] { return ReadIpOutputs(); } },
             run);
}

// The reads come as functions, so nothing is sent before its turn. The sequence ends when the run
// is no longer going or does not accept a result: if the second of three is refused, the third is
// not called. The caller owns the run and can pass it on to further reads, which then respect an
// earlier stop.
void TfmMul12In2Out::RunReads(std::initializer_list<std::function<ExchangeResult()>> reads, TReadRun& run)
{
    for (const auto& read : reads)
        if (!run.Going() || !run.Take(read()))
            return;
}

// --- program trees and routing ---------------------------------------------------------------------

void TfmMul12In2Out::FillChannelNode(const PrgTable& table, QTreeWidgetItem* channelNode)
{
    FillProgramTreeChannel(table, channelNode, tvInputProgram, tvOut1Program, tvOut2Program);
}

void TfmMul12In2Out::btnRefreshInputClick()
{
    // Works on the channel node selected in the input tree; a program node or no selection does
    // nothing. The number is checked against 1 to 12 before it is used to pick a table.
    QTreeWidgetItem* node = tvInputProgram->currentItem();
    if (!node || !IsChNode(node))
        return;
    const int ch = GetChNo(node);
    if (ch < 1 || ch > kMul12Channels)
        return;
    PrgTable table {};
    // The address, type, channel and timeout are copied into the call, while the table is a local
    // filled by reference. A list that arrives but cannot be parsed counts as a failed read, and
    // the stored table is then left as it was.
    const bool read = DeviceCall(this, [peer = Selected(), type = m_kind.Type, ch,
                                        timeout = DeviceTimeoutMs(DeviceTimeout::Out4Mux), &table] {
        std::vector<uint8_t> list;
        return ReadMul12InputList(peer, type, ch, timeout, &list) && ParseMul12PrgList(list, table);
    });
    if (!read) {
        ShowServerGetFault(this);
        return;
    }
    // The table is stored before the nodes are rebuilt from it. UpdateInputProgramNode later takes
    // a program's text from the same table by index, so nodes and table must describe the same
    // read.
    InTable(ch) = table;
    ClearChildNodes(node);
    FillChannelNode(InTable(ch), node);
    node->setExpanded(true);
}

// Reads one channel's output list into OutTable and shows the fault itself, so callers need not
// report it again. On failure the old table stays, which is why callers must check the result
// before filling nodes from it. The flag is passed to the request: SetProgramRoute uses 1, the
// program edit uses 0.
bool TfmMul12In2Out::ReadOutputTable(int channel, int flag)
{
    PrgTable table {};
    const bool read = DeviceCall(this, [peer = Selected(), type = m_kind.Type, channel, flag,
                                        timeout = DeviceTimeoutMs(DeviceTimeout::Out4Mux), &table] {
        std::vector<uint8_t> list;
        return ReadMul12OutputList(peer, type, channel, flag, timeout, &list) && ParseMul12PrgList(list, table);
    });
    if (!read) {
        ShowServerGetFault(this);
        return false;
    }
    OutTable(channel) = table;
    return true;
}

// Redraws one program line in the input tree after a route change without reading the input again.
// The index is checked against the capacity of the table, not against its program count. An output
// above 0 gets image 4, and output 0 gets image 6.
void TfmMul12In2Out::UpdateInputProgramNode(int channel, int index, int output)
{
    QTreeWidgetItem* node = FindPrgNode(tvInputProgram, channel, index);
    if (!node || channel < 1 || channel > kMul12Channels || index < 0 || index >= kMaxPrograms)
        return;
    node->setText(0, InputProgramText(InTable(channel).Items[index], index, output));
    SetNodeImage(node, output > 0 ? 4 : 6);
}

// Routes a program to output 1 or 2, or takes it off with output 0. The node may come from the
// input tree, as in SelectTo, or from an output tree, as in btnUnSelectClick. True means the route
// was accepted, even when the list could not be read back afterwards. With output 0 the node
// itself may be gone on return, so callers must not use it again.
bool TfmMul12In2Out::SetProgramRoute(QTreeWidgetItem* node, int output)
{
    if (!node || !node->parent())
        return false;
    const int ch = GetChNo(node->parent());
    const int index = GetPrgIndex(node);
    const ExchangeResult r = DeviceCall(this, [peer = Selected(), &kind = m_kind, ch, index, output] {
        return RouteMul12Program(peer, kind, ch, index, output);
    });
    if (!r) {
        ShowOperationFailed(this);
        return false;
    }
    UpdateInputProgramNode(ch, index, output);
    // The result is kept instead of returning early, because the device has already changed. The
    // nodes below are cleared in either case and filled only from a list that was read, so a
    // failed read leaves an empty channel and not an outdated one.
    const bool read = ReadOutputTable(ch, 1);
    if (output > 0) {
        QTreeWidgetItem* a = FindChNode(tvOut1Program, ch);
        QTreeWidgetItem* b = FindChNode(tvOut2Program, ch);
        for (QTreeWidgetItem* n : { a, b }) {
            if (!n)
                continue;
            ClearChildNodes(n);
            if (read)
                FillChannelNode(OutTable(ch), n);
        }
        if (b)
            b->setExpanded(true);
        if (a)
            a->setExpanded(true);
    } else {
        // The parent is fetched before its children are cleared, since clearing them takes away
        // the node this method was called with.
        QTreeWidgetItem* parent = node->parent();
        ClearChildNodes(parent);
        if (read)
            FillChannelNode(OutTable(ch), parent);
        parent->setExpanded(true);
    }
    return true;
}

// Routes the selected input program and moves the selection on by one, so that repeated presses
// work down the channel. From place 2 of 5 the selection goes to place 3; at the last program it
// stays. The hook is called last, when the trees already show the new route.
void TfmMul12In2Out::SelectTo(int output)
{
    QTreeWidgetItem* node = tvInputProgram->currentItem();
    if (!node || !IsPrgNode(node))
        return;
    QTreeWidgetItem* parent = node->parent();
    const int at = parent->indexOfChild(node);
    if (!SetProgramRoute(node, output))
        return;
    if (at + 1 < parent->childCount())
        tvInputProgram->setCurrentItem(parent->child(at + 1));
    ConfigurationChanged();
}

void TfmMul12In2Out::btnSelectChaPrgClick() { SelectTo(1); }
void TfmMul12In2Out::btnSelectChbPrgClick() { SelectTo(2); }

void TfmMul12In2Out::btnUnSelectClick()
{
    // The program of the output tree the operator went into last; none chosen, nothing.
    QTreeWidgetItem* node = OutputChoice->Program();
    if (!node)
        return;
    // The neighbour is remembered by its program index, not by pointer, because unrouting rebuilds
    // the channel's nodes. With indices 3, 5 and 8, removing 5 remembers 8, and removing 8
    // remembers 5. A lone program has no neighbour, so -1 is kept and the selection is not
    // restored.
    QTreeWidget* tree = node->treeWidget();
    QTreeWidgetItem* parent = node->parent();
    const int at = parent->indexOfChild(node);
    QTreeWidgetItem* neighbour = parent->child(at + 1) ? parent->child(at + 1) : parent->child(at - 1);
    const int neighbourIndex = neighbour ? GetPrgIndex(neighbour) : -1;
    if (!SetProgramRoute(node, 0))
        return;
    // The neighbour is searched for among the rebuilt nodes, since its place may have shifted. If
    // the channel could not be read back there are no children and nothing is selected.
    for (int i = 0; neighbourIndex >= 0 && i < parent->childCount(); ++i)
        if (GetPrgIndex(parent->child(i)) == neighbourIndex)
            tree->setCurrentItem(parent->child(i));
    ConfigurationChanged();
}

ExchangeResult TfmMul12In2Out::RefreshOutput(QTreeWidget* tree)
{
    // RefreshOutputTree calls this for the channels of the tree, and each call makes its own
    // exchange. The outcome is returned to the caller without a message, so the buttons can report
    // it while the activation stays quiet.
    return RefreshOutputTree(tree, kMul12Channels, [this](int ch, QTreeWidgetItem* node) {
        PrgTable table {};
        const ExchangeResult r = DeviceCall(this, [peer = Selected(), type = m_kind.Type, ch,
                                                   timeout = DeviceTimeoutMs(DeviceTimeout::Out4Mux), &table] {
            std::vector<uint8_t> list;
            const ExchangeResult read = ReadMul12OutputList(peer, type, ch, 0, timeout, &list);
            // A list that cannot be parsed is turned into ShortReply with the length received.
            // Without this the exchange would count as a success and an unfilled table would be
            // shown.
            if (read && !ParseMul12PrgList(list, table))
                return ExchangeResult { ExchangeStatus::ShortReply, read.length };
            return read;
        });
        if (!r)
            return r;
        // Table and nodes are replaced after a good read only, so a failed channel keeps what it
        // showed before.
        OutTable(ch) = table;
        ClearChildNodes(node);
        FillChannelNode(OutTable(ch), node);
        return r;
    });
}

void TfmMul12In2Out::btnRefreshChaClick()
{
    if (!RefreshOutput(tvOut1Program))
        ShowServerGetFault(this);
}

void TfmMul12In2Out::btnRefreshChbClick()
{
    if (!RefreshOutput(tvOut2Program))
        ShowServerGetFault(this);
}

void TfmMul12In2Out::btnModifPrgClick()
{
    QTreeWidgetItem* node = OutputChoice->Program();
    if (!node) {
        ShowMessage(this, UiTextTable[UT_PleaseSelectProgramNumber], QString(), MsgIcon::Warning);
        return;
    }
    QTreeWidgetItem* parent = node->parent();
    const int ch = GetChNo(parent);
    const int index = GetPrgIndex(node);
    // The index has to lie below the count of the table last read, because the record to edit is
    // taken from that table.
    if (ch < 1 || ch > kMul12Channels || index < 0 || index >= OutTable(ch).Count)
        return;
    // The operator edits a copy. If the dialog is declined, neither the stored table nor the
    // device changes.
    PrgInfo record = OutTable(ch).Items[index];
    if (!EditProgramInfoEx(record))
        return;
    const ExchangeResult r = DeviceCall(this, [peer = Selected(), type = m_kind.Type, record] {
        return SendMul12ModifiedProgram(peer, type, record);
    });
    if (!r) {
        ShowOperationFailed(this);
        return;
    }
    // The channel is shown from a new read and not from the edited record, so the operator sees
    // what the device reports. If that read fails the channel stays empty, and the hook below
    // still runs because the change was accepted.
    ClearChildNodes(parent);
    if (ReadOutputTable(ch, 0))
        FillChannelNode(OutTable(ch), parent);
    parent->setExpanded(true);
    ConfigurationChanged();
}

// Runs on each edit of the field. A text that is not a number leaves the timeout alone; 5 sets
// 5000 milliseconds. The list reads fetch the timeout anew for each call, so the new value holds
// from the next one.
void TfmMul12In2Out::edtMuxTimeoutChange()
{
    int seconds = 0;
    if (StrToIntOrShow(this, edtMuxTimeout->text(), &seconds))
        SetDeviceTimeoutMs(DeviceTimeout::Out4Mux, seconds * 1000);
}

// --- output parameters ---------------------------------------------------------------------------------

ExchangeResult TfmMul12In2Out::ReadRate(int output)
{
    // Like the other reads of a value here, this returns the outcome without a message: the Get
    // button reports its own failure, and the sweep of the whole sheet reports once. The field
    // changes only on success.
    uint32_t kbit = 0;
    const ExchangeResult r = DeviceCall(this, [peer = Selected(), type = m_kind.Type, output, &kbit] {
        return ReadMul12Param(peer, type, Mul12IdOf(kMul12RateA, kMul12RateB, output), &kbit);
    });
    if (r)
        (output == 1 ? edtbOutput_stream_A : edtbOutput_stream_B)->setText(FloatText(Mul12RateMbps(kbit)));
    return r;
}

void TfmMul12In2Out::btnRateGetClick(int output)
{
    if (!ReadRate(output))
        ShowServerGetFault(this);
}

// Names a field in messages with its channel, since A and B have fields with the same caption. The
// caption is trimmed so that padding in the table does not end up in the message.
QString TfmMul12In2Out::OutputFieldName(int output, const QString& field)
{
    return UiTextTable[output == 1 ? UT_AChannel : UT_BChannel] + QLatin1Char(' ') + field.trimmed();
}

void TfmMul12In2Out::btnRateSetClick(int output)
{
    // A text that is not a valid number ends the method before anything is sent.
    double mbps = 0;
    if (!EditFloatOrShow(output == 1 ? edtbOutput_stream_A : edtbOutput_stream_B, &mbps,
                         OutputFieldName(output, UiTextTable[UT_BitRateSp])))
        return;
    const bool sent = DeviceCall(this, [peer = Selected(), type = m_kind.Type, output, kbit = Mul12RateKbit(mbps)] {
        return bool(WriteMul12Param(peer, type, Mul12IdOf(kMul12RateA, kMul12RateB, output), kbit));
    });
    if (!sent) {
        ShowServerSetFault(this);
        return;
    }
    // Success here means that the Set went out, with no answer to confirm it. That is why this
    // hook is called and not ConfigurationChanged, which stands for a change the device took.
    UnansweredSetSent();
}

ExchangeResult TfmMul12In2Out::ReadTsId(int output)
{
    uint32_t id = 0;
    const ExchangeResult r = DeviceCall(this, [peer = Selected(), type = m_kind.Type, output, &id] {
        return ReadMul12Param(peer, type, Mul12IdOf(kMul12TsIdA, kMul12TsIdB, output), &id);
    });
    // The value is shown as a signed number: 0xFFFFFFFF appears as -1. The Set converts it back to
    // unsigned, so an untouched -1 goes out as 0xFFFFFFFF again.
    if (r)
        (output == 1 ? edtStreamId_A : edtStreamId_B)->setText(QString::number(int32_t(id)));
    return r;
}

void TfmMul12In2Out::btnStreamIdGetClick(int output)
{
    if (!ReadTsId(output))
        ShowServerGetFault(this);
}

void TfmMul12In2Out::btnStreamIdSetClick(int output)
{
    int id = 0;
    if (!EditIntOrShow(output == 1 ? edtStreamId_A : edtStreamId_B, &id, OutputFieldName(output, UiTextTable[UT_TsId])))
        return;
    const bool sent = DeviceCall(this, [peer = Selected(), type = m_kind.Type, output, id] {
        return bool(WriteMul12Param(peer, type, Mul12IdOf(kMul12TsIdA, kMul12TsIdB, output), uint32_t(id)));
    });
    if (!sent) {
        ShowServerSetFault(this);
        return;
    }
    UnansweredSetSent();
}

// Reads one flag and ticks the button that stands for it; the other is cleared by Qt, as the two
// share a box. Both can be without a tick until the first successful read.
ExchangeResult TfmMul12In2Out::ShowFlag(uint16_t id, QRadioButton* enable, QRadioButton* disable)
{
    bool on = false;
    const ExchangeResult r = DeviceCall(this, [peer = Selected(), type = m_kind.Type, id, &on] {
        return ReadMul12Flag(peer, type, id, &on);
    });
    // A failed read shows nothing it did not read: the choice stays as it was.
    if (r)
        (on ? enable : disable)->setChecked(true);
    return r;
}

// Shared by the SDT and NIT choices. Unlike the rate and the TS ID, a flag that was written counts
// as taken by the device, so ConfigurationChanged follows.
void TfmMul12In2Out::SendFlag(uint16_t id, bool on)
{
    const bool sent = DeviceCall(this, [peer = Selected(), type = m_kind.Type, id, on] {
        return bool(WriteMul12Flag(peer, type, id, on));
    });
    if (!sent) {
        ShowServerSetFault(this);
        return;
    }
    ConfigurationChanged();
}

ExchangeResult TfmMul12In2Out::ReadSdt(int output)
{
    const bool a = output == 1;
    return ShowFlag(Mul12IdOf(kMul12SdtA, kMul12SdtB, output), a ? rbSDT_InsertA : rbSDT_InsertB,
                    a ? rbSDT_InsertADisable : rbSDT_InsertBDisable);
}

ExchangeResult TfmMul12In2Out::ReadNit(int output)
{
    const bool a = output == 1;
    return ShowFlag(Mul12IdOf(kMul12NitA, kMul12NitB, output), a ? rbChA_NitInsertEn : rbChB_NitInsertEn,
                    a ? rbChA_NitInsertDi : rbChB_NitInsertDi);
}

void TfmMul12In2Out::btnSdtInsertGetClick(int output)
{
    if (!ReadSdt(output))
        ShowServerGetFault(this);
}

void TfmMul12In2Out::btnSdtInsertSetClick(int output)
{
    const bool a = output == 1;
    bool on = false;
    // Neither button may be ticked yet, so the choice is asked for through the helper. Testing the
    // enable button alone would take "not read" for "off" and send it.
    if (!TickedFlagOrShow(a ? rbSDT_InsertA : rbSDT_InsertB, a ? rbSDT_InsertADisable : rbSDT_InsertBDisable, &on,
                          OutputFieldName(output, UiTextTable[UT_Sdt])))
        return;
    SendFlag(Mul12IdOf(kMul12SdtA, kMul12SdtB, output), on);
}

void TfmMul12In2Out::btnNitInsertGetClick(int output)
{
    if (!ReadNit(output))
        ShowServerGetFault(this);
}

void TfmMul12In2Out::btnNitInsertSetClick(int output)
{
    const bool a = output == 1;
    bool on = false;
    if (!TickedFlagOrShow(a ? rbChA_NitInsertEn : rbChB_NitInsertEn, a ? rbChA_NitInsertDi : rbChB_NitInsertDi, &on,
                          OutputFieldName(output, UiTextTable[UT_NitInsert])))
        return;
    SendFlag(Mul12IdOf(kMul12NitA, kMul12NitB, output), on);
}

void TfmMul12In2Out::tbsRemoteParametersShow()
{
    // As the activation reads: the online list decides, not the Online flag.
    if (!IsDeviceOnline())
        return;
    // A single run spans the whole sheet, so a failure brings one message instead of one for each
    // value. ReadParameters is virtual, and an override can add its own reads to the same run.
    TReadRun run;
    ReadParameters(run);
    if (run.Failed)
        ShowServerGetFault(this);
}

void TfmMul12In2Out::ReadParameters(TReadRun& run)
{
    // The four values of A are read before those of B. When the run stops part way, the fields
    // after that point keep what they showed.
    RunReads({ [this] { return ReadRate(1); }, [this] { return ReadTsId(1); }, [this] { return ReadSdt(1); },
               [this] { return ReadNit(1); }, [this] { return ReadRate(2); }, [this] { return ReadTsId(2); },
               [this] { return ReadSdt(2); }, [this] { return ReadNit(2); } },
             run);
}

void TfmMul12In2Out::btnPsiEditorClick()
{
    // An editor that did not open (no library beside the program) changed nothing.
    if (ShowPsiEditorDll(DevIp, 1))
        ConfigurationChanged();
}

void TfmMul12In2Out::btnPidMappingGetClick()
{
    // Starts at -1, which is neither of the two known answers. Only 1 and 0 tick a button below;
    // with any other value the choice stays as it was.
    int remap = -1;
    const bool read = DeviceCall(this, [peer = Selected(), type = m_kind.Type, &remap] {
        return bool(ReadMux47PidRemap(peer, &remap, type));
    });
    if (!read) {
        ShowOperationFailed(this);
        return;
    }
    if (remap == 1)
        rbPidMap->setChecked(true);
    else if (remap == 0)
        rbPidNotMap->setChecked(true);
}

void TfmMul12In2Out::btnPidMappingSetClick()
{
    bool remap = false;
    if (!TickedFlagOrShow(rbPidMap, rbPidNotMap, &remap))
        return;
    const bool sent = DeviceCall(this, [peer = Selected(), type = m_kind.Type, remap] {
        return bool(WriteMux47PidRemap(peer, remap, type));
    });
    if (!sent) {
        ShowOperationFailed(this);
        return;
    }
    ConfigurationChanged();
}

// --- IP outputs ------------------------------------------------------------------------------------------

ExchangeResult TfmMul12In2Out::ReadIpOutputs()
{
    // The device is noted before the exchange, so that the switches read are credited to the
    // device that was asked.
    const ShownDevice from = ShownDeviceOf(this);
    Mul12IpOut a, b;
    const ExchangeResult r = DeviceCall(this, [peer = Selected(), type = m_kind.Type, &a, &b] {
        // Output 2 is asked only after output 1 has answered. Nothing is shown unless both reads
        // succeed, so the page never mixes a fresh A with an old B.
        const ExchangeResult first = ReadMul12IpOut(peer, type, 1, &a);
        return first ? ReadMul12IpOut(peer, type, 2, &b) : first;
    });
    if (!r) {
        // After a failed read the switches no longer count as known values, and btnSetClick checks
        // for that before it writes. The addresses and ports keep their text.
        ForgetBoxValue(chbEnableAIpOut);
        ForgetBoxValue(chbEnableBIpOut);
        return r;
    }
    ShowBoxRead(chbEnableAIpOut, a.Enabled, from);
    ShowBoxRead(chbEnableBIpOut, b.Enabled, from);
    ipA->ShowWhole(a.Address);
    ipB->ShowWhole(b.Address);
    edtAPort->setText(QString::number(a.Port));
    edtBPort->setText(QString::number(b.Port));
    return r;
}

void TfmMul12In2Out::btnGetClick()
{
    if (!ReadIpOutputs())
        ShowOperationFailed(this);
}

void TfmMul12In2Out::btnSetClick()
{
    // The switches as made, or as a device shown before left them, are no output's.
    if (!BoxesOrRefuse({ chbEnableAIpOut, chbEnableBIpOut }))
        return;
    // An output switched off has its address and port greyed: only a read can give them,
    // so one that shows none is not the operator's to type.
    for (const auto& [on, address, port] : { std::tuple { chbEnableAIpOut, ipA, edtAPort },
                                             std::tuple { chbEnableBIpOut, ipB, edtBPort } })
        if (!on->isChecked() && (!address->IsWhole() || port->text().trimmed().isEmpty())) {
            SayReadTheDeviceFirst(this);
            return;
        }
    // An address left empty or half typed is no address: 0.0.0.0 in its place would send
    // the output nowhere.
    uint32_t addressA = 0, addressB = 0;
    if (!ipA->WholeIPOrShow(&addressA) || !ipB->WholeIPOrShow(&addressB))
        return;
    int portA = 0, portB = 0;
    if (!EditIntOrShow(edtAPort, &portA, OutputFieldName(1, UiTextTable[UT_Port]))
        || !EditIntOrShow(edtBPort, &portB, OutputFieldName(2, UiTextTable[UT_Port])))
        return;
    // Both outputs are always sent, whichever was edited, and an output switched off still carries
    // its address and port. This is why the checks above insist on whole values for both.
    const Mul12IpOut a { chbEnableAIpOut->isChecked(), addressA, uint32_t(portA) };
    const Mul12IpOut b { chbEnableBIpOut->isChecked(), addressB, uint32_t(portB) };
    // Every byte is a control the operator sees; each set goes only once the device took
    // the one before it.
    const WriteOutcome outcome = DeviceCall(this, [peer = Selected(), sets = EncodeMul12IpOutSets(m_kind.Type, a, b)] {
        WriteSteps writes;
        // Each step takes its own copy of the set, because it runs later in Run, when the loop
        // variable no longer exists. The address can stay a reference: it belongs to the enclosing
        // call, which outlasts the run.
        for (const auto& set : sets)
            writes.Add([&, set] { return WriteMul12Value(peer, set, kMul12IpOutTimeoutMs); });
        return writes.Run();
    });
    if (!ReportWrites(this, QStringLiteral("Set"), outcome))
        return;
    ConfigurationChanged();
}

void TfmMul12In2Out::chbEnableAIpOutClick()
{
    // The list type is spelled out because the pointers have different classes. The null check
    // covers a call before InitFrame, when ipA is not made yet. Switching off greys the fields but
    // does not clear them, so btnSetClick can still send their contents.
    const bool on = chbEnableAIpOut->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*> { pnlIpA, lblAPort, edtAPort, ipA })
        if (w)
            w->setEnabled(on);
}

void TfmMul12In2Out::chbEnableBIpOutClick()
{
    const bool on = chbEnableBIpOut->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*> { pnlIpB, lblBPort, edtBPort, ipB })
        if (w)
            w->setEnabled(on);
}

// --- transparent-transmit list ------------------------------------------------------------------------------

std::vector<PidPassItem> TfmMul12In2Out::TransparentItems() const
{
    return m_pidPass->Items();
}

ExchangeResult TfmMul12In2Out::ReadTransparentList()
{
    // Noted before the exchange, so the read is recorded for the device that was asked.
    const ShownDevice source = ShownDeviceOf(this);
    Mul12PidPassTables tables {};
    const ExchangeResult r = DeviceCall(this, [peer = Selected(), type = m_kind.Type, &tables] {
        return ReadMul12PidPassTables(peer, type, &tables);
    });
    if (r)
        m_pidPass->Show(PidPassItemsOfTables(std::span<const PidPassTable>(tables)));
    // Called for a failure as well, so the record follows the outcome of this read.
    // btnSetTransparentTransmitTableClick relies on it before it replaces the tables.
    m_pidPassRead.MarkReadIf(bool(r), source);
    return r;
}

void TfmMul12In2Out::btnGetTransparentTransmitTableClick()
{
    if (!ReadTransparentList())
        ShowOperationFailed(this);
}

// Add, Modify, Delete and Clear are handed to m_pidPass. This page writes the resulting list to
// the device in btnSetTransparentTransmitTableClick.
void TfmMul12In2Out::btnAddClick()
{
    m_pidPass->Add();
}

void TfmMul12In2Out::btnModify_TT_TableClick()
{
    m_pidPass->Modify();
}

void TfmMul12In2Out::btnDeleteClick()
{
    m_pidPass->DeleteSelected();
}

void TfmMul12In2Out::btnClearClick()
{
    m_pidPass->Clear();
}

void TfmMul12In2Out::btnSetTransparentTransmitTableClick()
{
    // The write replaces all twelve tables: without a whole read of this device it would
    // clear the channels the list never showed.
    if (!RequireRead(this, m_pidPassRead))
        return;
    // The tables start out empty, so a channel without items in the list is written as an empty
    // one. If the items cannot be put into the tables, nothing is sent.
    Mul12PidPassTables tables {};
    if (!PidPassTablesOfItems(TransparentItems(), std::span<PidPassTable>(tables))) {
        ShowOperationFailed(this);
        return;
    }
    const bool sent = DeviceCall(this, [peer = Selected(), type = m_kind.Type, tables] {
        return bool(WriteMul12PidPassTables(peer, type, tables));
    });
    if (!sent) {
        ShowOperationFailed(this);
        return;
    }
    ConfigurationChanged();
}

// --- NIT ------------------------------------------------------------------------------------------------------

void TfmMul12In2Out::fmNIT1btnSendClick()
{
    // The output the operator chose, never one put in for want of a choice; none chosen, the
    // operator is asked for one (no read of the device gives it).
    int choice = 0;
    if (!fmNIT1->ChannelOrAsk(&choice))
        return;
    // The choice counts from 0 and the device's outputs from 1, so choice 0 is output 1, which is
    // A.
    const int output = choice + 1;
    // The buffer is made at the largest size first, because the builder writes into it and only
    // then returns the length used. It is cut to that length before sending, so no unused tail
    // goes out. A negative length ends the method with nothing sent.
    std::vector<uint8_t> packets(kNitMaxPacketBytes);
    const int length = fmNIT1->BuildNitPackets(packets.data());
    if (length < 0)
        return;
    packets.resize(std::size_t(length));
    const bool sent = DeviceCall(this, [peer = Selected(), type = m_kind.Type, output, packets] {
        return bool(WriteMul12Nit(peer, type, output, packets));
    });
    if (!sent) {
        ShowOperationFailed(this);
        return;
    }
    ConfigurationChanged();
}

// --- monitor ---------------------------------------------------------------------------------------------------

void TfmMul12In2Out::MonitorTick()
{
    // The rates are polled only while the program sheet or the realtime sheet is in front; on the
    // others the tick costs no exchange.
    QWidget* shown = PageControl1->currentWidget();
    if (shown != tbsChunnelData && shown != tbsRealTimeData)
        return;
    // A device that does not answer shows zeros, as one that reports nothing.
    StartDevicePoll(
        this,
        [peer = Selected(), divisor = m_kind.RateDivisor, timeout = PollTimeoutMs] {
            // This part works on copies of the address, divisor and timeout and touches no
            // control; the second function does the showing. The status is reset on failure so
            // that a partly filled one is not shown.
            RealtimeStatus s;
            if (!ReadRealtimeRates(peer, &s, divisor, timeout))
                s = RealtimeStatus {};
            return s;
        },
        [this](const RealtimeStatus& s) { ShowRealtimeStatus(s); });
}

void TfmMul12In2Out::ShowRealtimeStatus(const RealtimeStatus& s)
{
    // The maxima are raised before the lines are written, so the current rate is never shown above
    // its maximum. With a maximum of 30000, a reading of 28000 leaves it, and 31000 replaces it. A
    // poll without an answer brings zeros, which lower the current rate and the curve but not the
    // maximum.
    m_maxA.Set(std::max(*m_maxA, s.RateA));
    m_maxB.Set(std::max(*m_maxB, s.RateB));
    edtCurPrgCount1->setText(Fmt(UT_CurrentProgramCountFmt, "A", QString::number(s.CountA)));
    edtCurStream1->setText(Fmt(UT_CurrentBitrateFmt, "A", Mbps3(ShownMbps(s.RateA))));
    edtMaxStream1->setText(Fmt(UT_MaxBitrateFmt, "A", Mbps3(ShownMbps(*m_maxA))));
    edtCurPrgCount2->setText(Fmt(UT_CurrentProgramCountFmt, "B", QString::number(s.CountB)));
    edtCurStream2->setText(Fmt(UT_CurrentBitrateFmt, "B", Mbps3(ShownMbps(s.RateB))));
    edtMaxStream2->setText(Fmt(UT_MaxBitrateFmt, "B", Mbps3(ShownMbps(*m_maxB))));
    RollSeries(Series1, ShownMbps(s.RateA));
    RollSeries(Series2, ShownMbps(s.RateB));
    // The top node of each output tree carries the live rate after its caption. The count is
    // checked because a status can be shown while a tree has no node yet.
    if (tvOut1Program->topLevelItemCount() > 0)
        tvOut1Program->topLevelItem(0)->setText(0, UiTextTable[UT_OutputA] + " " + Mbps3(ShownMbps(s.RateA)) + "Mbps");
    if (tvOut2Program->topLevelItemCount() > 0)
        tvOut2Program->topLevelItem(0)->setText(0, UiTextTable[UT_OutputB] + " " + Mbps3(ShownMbps(s.RateB)) + "Mbps");
}

TfmDev* CreateMul12In2OutFrame(QWidget* owner)
{
    // The kind is not given, so the page is made with the constructor's default one. The owner
    // becomes its parent.
    return new TfmMul12In2Out(owner);
}

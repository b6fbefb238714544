/*
 * Builds the two-part page of an encoder-multiplexer and carries values between its controls and
 * the device's records. The constructor creates the widgets without most of their texts, and
 * InitFrame fills those in from the interface table. A read runs in a worker, comes back as a
 * plain record and is spread over the controls by ParamsToControls; a write gathers them again
 * through ControlsToParams, which starts from the record kept in m_params. Writes of the
 * parameters, the Auto flags and the PID filter first require a read of the same device. Online,
 * Offline and ShowAlarmLamps bring in the device's state, and m_online decides whether the monitor
 * tick asks the device or shows zeros.
 */
#include "Partial/EnMul/EnMulFrame.h"

#include "DEVFRAME/ChartView.h"
#include "platform/gui/EditWidth.h"
#include "NITFrame/NITFrame.h"
#include "Partial/EnMul/EnParamsFrame.h"
#include "Charts/RollingChart.h"
#include "PidFilterFrame/PidFilterFrame.h"
#include "PsiEditor/PsiEditor.h"
#include "TransparentTransmit/TransparentTransmitFrame.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/RadioGroup.h"
#include "z/ctrls/StatusLamp.h"
#include "z/ctrls/LedColor.h"
#include "z/ctrls/Validators.h"
#include "z/program.h"
#include "z/scale.h"
#include "z/uitext.h"

#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kMonitorIntervalMs = 1000;
constexpr int kChartBottom = -5;
constexpr int kChartTop = 160;
constexpr double kKbitPerMbit = 1000.0;
constexpr int kIdMax = 0xFFFF;
constexpr int kAlarmSourceKind = 72;
constexpr int kAlarmFirstCode = 4;   // codes 4..7 name channels 1..4
constexpr int kAlarmMaxCodes = 8;
// The bytes of the datagram that remain from the block's offset to its end, so a block of this
// size ends exactly where the datagram does.
constexpr int kPidFilterRoom = kPidFilterDatagram - kPidFilterBlockAt;

QPushButton* Button(QWidget* parent, const char* name)
{
    return Named(new QPushButton(parent), name);
}

// A monitor line of the interface table ("%s ... %d" / "%4.3f") with the empty prefix.
QString MonitorLine(UiTextId format, double value)
{
    // Fills the printf-style text by plain replacement, so the text never acts as a real format
    // string. A text with %d gets the value cut to a whole number; otherwise %4.3f gets three
    // decimals, so 12.3456 gives 12.346. A text with neither mark comes back without the number.
    QString text = UiTextTable[format];
    text.replace(QStringLiteral("%s"), QString());
    if (text.contains(QStringLiteral("%d")))
        return text.replace(QStringLiteral("%d"), QString::number(int(value)));
    return text.replace(QStringLiteral("%4.3f"), QString::number(value, 'f', 3));
}

// An empty field is no number: it is refused, never written as zero.
uint16_t HexId(const QString& text)
{
    const int value = HexFieldToInt(text);
    // The range is checked while the value is still an int: 0x10000 cast straight to uint16_t
    // would silently become 0.
    if (value < 0 || value > kIdMax)
        throw std::invalid_argument("'" + text.toStdString() + "' is not a valid 16-bit number");
    return uint16_t(value);
}

} // namespace

TfmEn_Mul::TfmEn_Mul(QWidget* owner)
    : QFrame(owner)
{
    setObjectName(QStringLiteral("fmEn_Mul1"));
    BuildControls();
}

// --- construction ---------------------------------------------------------------------------

void TfmEn_Mul::BuildControls()
{
    // The encoder part must be added first and the multiplex part second, because InitFrame titles
    // these two tabs by the fixed positions 0 and 1.
    pgcEnMul = Named(new QTabWidget(this), "pgcEnMul");
    (new QVBoxLayout(this))->addWidget(pgcEnMul);
    tabEn = BuildEncoderSheet();
    TabSheet2 = BuildMultiplexSheet();
    pgcEnMul->addTab(tabEn, QString());
    pgcEnMul->addTab(TabSheet2, QString());

    Timer1 = Named(new QTimer(this), "Timer1");
    // The timer is only prepared here; pgcMulChange starts it when the monitor tab is opened.
    Timer1->setInterval(kMonitorIntervalMs);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    // Connected after the sheets and the timer exist. QTabWidget emits currentChanged when its
    // first tab is added, and pgcMulChange uses both Series1 and Timer1, so an earlier connection
    // would run it on null pointers.
    connect(pgcMul, &QTabWidget::currentChanged, this, [this] { pgcMulChange(); });
}

QWidget* TfmEn_Mul::BuildEncoderSheet()
{
    auto* sheet = Named(new QWidget, "tabEn");
    PageControl3 = Named(new QTabWidget(sheet), "PageControl3");
    const char* sheetNames[] = { "TabSheet7", "TabSheet8", "TabSheet9", "TabSheet10" };
    const char* frameNames[] = { "fmEnParams1", "fmEnParams2", "fmEnParams3", "fmEnParams4" };
    // Addresses of the members, so that the loop can set TabSheet7 to TabSheet10 by index.
    QWidget** sheets[] = { &TabSheet7, &TabSheet8, &TabSheet9, &TabSheet10 };
    for (int n = 0; n < kEnMulEncoderChannels; ++n) {
        QWidget* tab = Named(new QWidget, sheetNames[n]);
        *sheets[n] = tab;
        fmEnParams[std::size_t(n)] = Named(new TfmEnParams(tab), frameNames[n]);
        (new QVBoxLayout(tab))->addWidget(fmEnParams[std::size_t(n)]);
        PageControl3->addTab(tab, QString());
        // The clicked signal comes from a user's click and not from setChecked, so filling the box
        // after a read does not start a write. AutoClick counts channels from 1, hence n + 1.
        connect(fmEnParams[std::size_t(n)]->chkAuto, &QCheckBox::clicked, this, [this, n] { AutoClick(n + 1); });
    }
    tabGeneralParams = BuildGeneralSheet();
    // Added after the channel tabs, so its position equals kEnMulEncoderChannels; InitFrame relies
    // on that for its title.
    PageControl3->addTab(tabGeneralParams, QString());

    btnGet = Button(sheet, "btnGet");
    btnSet = Button(sheet, "btnSet");
    connect(btnGet, &QPushButton::clicked, this, [this] { btnGetClick(); });
    connect(btnSet, &QPushButton::clicked, this, [this] { btnSetClick(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnGet);
    buttons->addWidget(btnSet);
    auto* layout = new QVBoxLayout(sheet);
    layout->addWidget(PageControl3);
    layout->addLayout(buttons);
    return sheet;
}

QWidget* TfmEn_Mul::BuildGeneralSheet()
{
    auto* sheet = Named(new QWidget, "tabGeneralParams");
    rgNitInsert = Named(new TRadioGroup(sheet), "rgNitInsert");
    edtbOutput_stream = Named(new QLineEdit(sheet), "edtbOutput_stream");
    // Stands in the field until ParamsToControls puts a record's rate there.
    edtbOutput_stream->setText(QStringLiteral("54.000"));
    edtStreamId = Named(new QLineEdit(sheet), "edtStreamId");
    edtOrgNetworkId = Named(new QLineEdit(sheet), "edtOrgNetworkId");
    SetWidestText(edtbOutput_stream, QStringLiteral("999.999"));
    SetWidestText(edtStreamId, QStringLiteral("FFFF"));
    SetWidestText(edtOrgNetworkId, QStringLiteral("FFFF"));
    lblOutput_stream = Named(new QLabel(sheet), "lblOutput_stream");
    lblOutput_stream->setBuddy(edtbOutput_stream);
    lblOutputUnit = Named(new QLabel(sheet), "lblOutputUnit");
    lblStreamId = Named(new QLabel(sheet), "lblStreamId");
    lblStreamId->setBuddy(edtStreamId);
    lblOrgNetworkId = Named(new QLabel(sheet), "lblOrgNetworkId");
    lblOrgNetworkId->setBuddy(edtOrgNetworkId);
    btnPsiEditor = Button(sheet, "btnPsiEditor");
    connect(btnPsiEditor, &QPushButton::clicked, this, [this] { btnPsiEditorClick(); });
    auto* grid = new QGridLayout(sheet);
    grid->addWidget(lblOutput_stream, 0, 0);
    grid->addWidget(edtbOutput_stream, 0, 1);
    grid->addWidget(lblOutputUnit, 0, 2);
    grid->addWidget(lblStreamId, 1, 0);
    grid->addWidget(edtStreamId, 1, 1);
    grid->addWidget(lblOrgNetworkId, 2, 0);
    grid->addWidget(edtOrgNetworkId, 2, 1);
    grid->addWidget(rgNitInsert, 3, 0, 1, 3);
    grid->addWidget(btnPsiEditor, 4, 0);
    // Row 5 holds no widget and takes the spare height, which keeps the rows above it together at
    // the top.
    grid->setRowStretch(5, 1);
    return sheet;
}

QWidget* TfmEn_Mul::BuildMultiplexSheet()
{
    auto* sheet = Named(new QWidget, "TabSheet2");
    pgcMul = Named(new QTabWidget(sheet), "pgcMul");
    (new QVBoxLayout(sheet))->addWidget(pgcMul);

    TabSheet31 = BuildProgramSheet();
    TabSheet35 = BuildPidPassSheet();

    tabMonitor = BuildMonitorSheet();
    TabSheet52 = Named(new QWidget, "TabSheet52");
    frPidFilter1 = Named(new TfrPidFilter(TabSheet52), "frPidFilter1");
    (new QVBoxLayout(TabSheet52))->addWidget(frPidFilter1);
    connect(frPidFilter1->btnGetPidFilterTable, &QPushButton::clicked, this,
            [this] { frPidFilter1btnGetPidFilterTableClick(); });
    connect(frPidFilter1->btnWritePidFilterTable, &QPushButton::clicked, this,
            [this] { frPidFilter1btnWritePidFilterTableClick(); });
    TabSheet34 = Named(new QWidget, "TabSheet34");
    fmNIT1 = Named(new TfmNIT(TabSheet34), "fmNIT1");
    (new QVBoxLayout(TabSheet34))->addWidget(fmNIT1);
    fmNIT1->rbToCh1->setVisible(false);
    fmNIT1->rbToCh2->setVisible(false);
    // Cuts the connections from the Send button to the embedded frame itself. Without this, a
    // handler the frame had connected there would run on the same click as this page's
    // fmNIT1btnSendClick.
    QObject::disconnect(fmNIT1->btnSend, nullptr, fmNIT1, nullptr);
    connect(fmNIT1->btnSend, &QPushButton::clicked, this, [this] { fmNIT1btnSendClick(); });

    // This list sets the order of the tabs, which differs from the order they are built in.
    // InitFrame finds each of them with indexOf, so the order can change here without mixing up
    // the titles.
    for (QWidget* w : { TabSheet31, tabMonitor, TabSheet52, TabSheet35, TabSheet34 })
        pgcMul->addTab(w, QString());
    return sheet;
}

QWidget* TfmEn_Mul::BuildMonitorSheet()
{
    auto* sheet = Named(new QWidget, "tabMonitor");
    // These boxes have no label beside them: the caption is part of the text MonitorLine makes,
    // and the accessible name tells a screen reader which box it is.
    auto edit = [sheet](const char* name, const char* accessible) {
        auto* e = Named(new QLineEdit(sheet), name);
        e->setReadOnly(true);
        e->setAccessibleName(QString::fromLatin1(accessible));
        return e;
    };
    edtCurPrgCount = edit("edtCurPrgCount", "Current Program Count");
    edtCurStream = edit("edtCurStream", "Current Bitrate");
    edtMaxStream = edit("edtMaxStream", "Max Bitrate");
    // The largest count and rate the status reply can carry, in the monitor's own lines.
    const double widestRate = 0xFFFF * 188 / 128 * 0.001;
    SetWidestText(edtCurPrgCount, MonitorLine(UT_CurrentProgramCountFmt, 255));
    // The widest rate is worked out in whole numbers up to the last step: 65535 * 188 = 12320580,
    // divided by 128 is 96254, and times 0.001 gives 96.254.
    SetWidestText(edtCurStream, MonitorLine(UT_CurrentBitrateFmt, widestRate));
    SetWidestText(edtMaxStream, MonitorLine(UT_MaxBitrateFmt, widestRate));
    Series1 = Named(new QLineSeries, "Series1");
    auto* chart = new QChart;
    chart->addSeries(Series1);
    chart->legend()->hide();
    auto* axisX = new QValueAxis(chart);
    auto* axisY = new QValueAxis(chart);
    // The range is fixed and in Mbit/s, the unit ShowMonitor plots. Starting below zero keeps the
    // line of a stopped output clear of the chart's edge.
    axisY->setRange(kChartBottom, kChartTop);
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    // A series can be attached to an axis only once both belong to the same chart, so addSeries
    // and addAxis have to come first.
    Series1->attachAxis(axisX);
    Series1->attachAxis(axisY);
    FollowRollingTicks(axisX, Series1);
    Chart1 = Named(new TChartView(chart, sheet), "Chart1");
    auto* grid = new QGridLayout(sheet);
    grid->addWidget(edtCurPrgCount, 0, 0);
    grid->addWidget(edtCurStream, 0, 1);
    grid->addWidget(edtMaxStream, 0, 2);
    grid->addWidget(Chart1, 1, 0, 1, 3);
    return sheet;
}

void TfmEn_Mul::InitFrame()
{
    for (TfmEnParams* page : fmEnParams)
        page->InitFrame();
    fmNIT1->LocaliseNit();
    // Emptied before the two choices are added, so a second call of InitFrame does not list them
    // twice.
    rgNitInsert->Clear();
    // Enable must stay at index 0 and Disable at index 1: ParamsToControls and ControlsToParams
    // translate NitInsert by these positions.
    rgNitInsert->Add(UiTextTable[UT_Enable], 1);
    rgNitInsert->Add(UiTextTable[UT_Disable], 0);
    Chart1->chart()->setTitle(UiTextTable[UT_RealtimeMonitor]);

    pgcEnMul->setTabText(0, UiTextTable[UT_EncoderPart]);
    const UiTextId channels[] = { UT_EncodeChannel1, UT_EncodeChannel2, UT_EncodeChannel3, UT_EncodeChannel4 };
    for (int n = 0; n < kEnMulEncoderChannels; ++n)
        PageControl3->setTabText(n, UiTextTable[channels[n]]);
    PageControl3->setTabText(kEnMulEncoderChannels, UiTextTable[UT_GeneralParameters]);
    rgNitInsert->setTitle(UiTextTable[UT_NitInsert]);
    lblOutput_stream->setText(UiTextTable[UT_OutputBitrate]);
    lblStreamId->setText(UiTextTable[UT_TsId]);
    lblOrgNetworkId->setText(UiTextTable[UT_OriginalNetworkId]);
    lblOutputUnit->setText(QStringLiteral("Mbps"));
    btnSet->setText(UiTextTable[UT_Confirm]);
    btnGet->setText(UiTextTable[UT_Get]);
    btnPsiEditor->setText(UiTextTable[UT_PsiSiEditor]);
    pgcEnMul->setTabText(1, UiTextTable[UT_MultiplexPart]);
    pgcMul->setTabText(pgcMul->indexOf(TabSheet31), UiTextTable[UT_ProgramControl]);
    gbAlarm->setTitle(QStringLiteral("Alarm Status of Each Channel"));
    const UiTextId lampLabels[] = { UT_Channel1, UT_Channel2, UT_Channel3, UT_Channel4 };
    for (int n = 0; n < kEnMulEncoderChannels; ++n)
        lblAlarm[std::size_t(n)]->setText(UiTextTable[lampLabels[n]]);
    pgcMul->setTabText(pgcMul->indexOf(tabMonitor), UiTextTable[UT_RealtimeMonitor]);
    pgcMul->setTabText(pgcMul->indexOf(TabSheet52), UiTextTable[UT_PidFilterTable]);
    frPidFilter1->lblTitle->setText(UiTextTable[UT_PidFilterTable]);
    frPidFilter1->btnWritePidFilterTable->setText(UiTextTable[UT_Setting]);
    frPidFilter1->btnGetPidFilterTable->setText(UiTextTable[UT_Refresh]);
    pgcMul->setTabText(pgcMul->indexOf(TabSheet34), UiTextTable[UT_NitParameters]);

    ResetTree(tvInputProgram, UiTextTable[UT_InputProgramInformation]);
    ResetTree(tvOut1Program, UiTextTable[UT_Output]);
    btnRefreshOut->setText(UiTextTable[UT_RefreshOutput]);
    btnModifPrg->setText(UiTextTable[UT_ModifyProgram]);
    btnRefreshInput->setText(UiTextTable[UT_RefreshInput]);
    btnUnSelect->setText(UiTextTable[UT_CancelProgram]);
    btnSelectPrg->setText(UiTextTable[UT_SelectProgram]);
    LocaliseTransparentTransmitFrame(fmTransparentTransmit1);
    pgcMul->setTabText(pgcMul->indexOf(TabSheet35), UiTextTable[UT_PidPass]);
    fmTransparentTransmit1->btnAdd->setText(UiTextTable[UT_Add]);
    fmTransparentTransmit1->btnDel->setText(UiTextTable[UT_Delete]);
    fmTransparentTransmit1->btnSetTransparentTransmitTable->setText(UiTextTable[UT_Transparent]);
    fmTransparentTransmit1->btnModify->setText(UiTextTable[UT_Modify]);
    fmTransparentTransmit1->btnGetTransparentTransmitTable->setText(UiTextTable[UT_Get]);
    fmTransparentTransmit1->btnClear->setText(UiTextTable[UT_Clear]);
    lvTransparentTransmit->setHeaderLabels(
        { UiTextTable[UT_ChNumber], UiTextTable[UT_OldPidHex], UiTextTable[UT_NewPidHex] });
}

void TfmEn_Mul::SetAddress(const QString& ip)
{
    // A reading on its way belongs to the device shown before.
    CancelDevicePolls(this);
    // Sixteen characters are enough for a dotted IPv4 address, which takes 15 at most.
    m_ip = ip.left(16);
    fmNIT1->SetDevIp(m_ip);
}

const PrgTable& TfmEn_Mul::OutputTable(int channel) const
{
    static const PrgTable none {};
    // Channels count from 1 and the array from 0. The at call throws for a channel outside the
    // array, channel 0 included, since 0 - 1 turns into a huge index. For a channel not read yet
    // the caller gets the shared empty table. The reference returned should not be kept across a
    // later read, which may replace the table behind it.
    const std::shared_ptr<const PrgTable>& table = m_out->at(std::size_t(channel - 1));
    return table ? *table : none;
}

WriteLog TfmEn_Mul::Log() const
{
    return WriteLog { m_main, m_ip, kEnMulTreeType };
}

// --- parameters -----------------------------------------------------------------------------

void TfmEn_Mul::ParamsToControls(const EnMulParams& params)
{
    // The whole record is kept before the controls are filled, because ControlsToParams builds on
    // it and takes from it the fields that have no control.
    m_params.TakeEdited(params);
    for (int n = 0; n < kEnMulEncoderChannels; ++n)
        fmEnParams[std::size_t(n)]->RecordToControls(params.Coding[n], params.Picture[n]);
    // The record counts in kbit/s and the field in Mbps: 54000 is shown as 54.
    edtbOutput_stream->setText(FloatText(params.OutputRate / kKbitPerMbit));
    edtStreamId->setText(QString::asprintf("%.4X", unsigned(params.TsId)));
    edtOrgNetworkId->setText(QString::asprintf("%.4X", unsigned(params.OrgNetworkId)));
    // Any value other than zero selects Enable, index 0.
    rgNitInsert->SetItemIndex(params.NitInsert != 0 ? 0 : 1);
}

bool TfmEn_Mul::ControlsToParams(EnMulParams* params)
{
    // Works on a copy of the kept record and hands it over only at the end, so a field that fails
    // to convert leaves the caller's record untouched.
    EnMulParams p = m_params;
    for (int n = 0; n < kEnMulEncoderChannels; ++n)
        if (!fmEnParams[std::size_t(n)]->ControlsToRecord(&p.Coding[n], &p.Picture[n]))
            return false;
    double rate = 0;
    if (!StrToFloatOrShow(this, edtbOutput_stream->text(), &rate))
        return false;
    // HexId reports a bad id by throwing; the catch turns that into a message and a false result,
    // and the second id is not looked at once the first has failed.
    try {
        p.TsId = HexId(edtStreamId->text());
        p.OrgNetworkId = HexId(edtOrgNetworkId->text());
    } catch (const std::exception& error) {
        ShowConvertError(this, error);
        return false;
    }
    // Back from Mbps to the record's kbit/s: 54.5 becomes 54500.
    p.OutputRate = ScaleToUnits(rate, kKbitPerMbit);
    // The choice shown, never a Disable put in for want of one.
    int nitInsert = 0;
    if (!ChosenIndexOrShow(rgNitInsert, &nitInsert))
        return false;
    // Index 0 is Enable. A record that was read with a nonzero value other than 1 therefore goes
    // back as 1.
    p.NitInsert = nitInsert == 0 ? 1 : 0;
    *params = p;
    return true;
}

// Reads the parameter record and then the Auto flags in one worker call, and shows whichever of
// the two came. It shows no message itself; the outcome lets btnGetClick report a failure and
// ReadSelectedDevice stay quiet.
TfmEn_Mul::ReadOutcome TfmEn_Mul::ReadParamsAndFlags()
{
    struct Read {
        ExchangeResult params, flags;
        EnMulParams record {};
        EnMulAutoFlags auto_ {};
    };
    const SelectedPeer peer(m_ip.toStdString());
    // Taken before the call, so that what arrives is marked as belonging to the device that was
    // asked.
    const ShownDevice shown = ShownDeviceOf(this);
    // The worker gets its own copy of the peer and returns everything by value; the controls are
    // touched only after the call has returned.
    const Read read = DeviceCall(this, [peer] {
        Read r;
        r.params = EnMulReadParams(peer, &r.record);
        // A device that said nothing is not asked for its flags.
        if (!NothingCame(r.params))
            r.flags = EnMulReadAutoFlags(peer, &r.auto_);
        return r;
    });
    if (read.params) {
        ParamsToControls(read.record);
        // Must follow ParamsToControls, which files the same record as edited; this call then
        // files it as read from the device that was asked.
        m_params.TakeRead(read.record, shown);
    }
    if (read.flags) {
        for (int n = 0; n < kEnMulEncoderChannels; ++n)
            SetCheckedSilently(fmEnParams[std::size_t(n)]->chkAuto, read.auto_[std::size_t(n)]);
        m_autoFlags.MarkReadIf(true, shown);
    }
    // Checked before the general failure. A record that came with no answer to the flags request
    // also counts as Silent, so ReadSelectedDevice asks for no lists after it, although the record
    // is already on the page.
    if (NothingCame(read.params) || NothingCame(read.flags))
        return ReadOutcome::Silent;
    return read.params && read.flags ? ReadOutcome::Read : ReadOutcome::Failed;
}

void TfmEn_Mul::btnGetClick()
{
    if (ReadParamsAndFlags() != ReadOutcome::Read)
        ShowOperationFailed(this);
}

void TfmEn_Mul::ReadSelectedDevice()
{
    // Only a silent device ends the sequence; a read that came back as Failed still lets the next
    // one run.
    if (ReadParamsAndFlags() == ReadOutcome::Silent)
        return;
    if (ReadAllInputs() == ReadOutcome::Silent)
        return;
    ReadAllOutputs();
}

void TfmEn_Mul::btnSetClick()
{
    const SelectedPeer peer(m_ip.toStdString());
    // Asked before the fields are converted, so the operator is not sent to correct a text on a
    // page that could not be written anyway.
    if (!RequireRead(this, m_params))
        return;
    EnMulParams params;
    if (!ControlsToParams(&params))
        return;
    const ExchangeResult r = DeviceCall(this, [peer, params] {
        return EnMulWriteParams(peer, params);
    });
    if (!r)
        ShowOperationFailed(this);
}

void TfmEn_Mul::AutoClick(int channel)
{
    // The click writes all four flags: the other boxes must be this device's.
    if (!RequireRead(this, m_autoFlags)) {
        // The box has already changed when clicked arrives, so a refused click is undone by
        // turning it back.
        QCheckBox* box = fmEnParams[std::size_t(channel - 1)]->chkAuto;
        SetCheckedSilently(box, !box->isChecked());
        return;
    }
    EnMulAutoFlags flags {};
    for (int n = 0; n < kEnMulEncoderChannels; ++n)
        flags[std::size_t(n)] = fmEnParams[std::size_t(n)]->chkAuto->isChecked();
    const ExchangeResult r = DeviceCall(this, [peer = SelectedPeer(m_ip.toStdString()), flags] {
        return EnMulWriteAutoFlags(peer, flags);
    });
    if (!r) {
        ShowOperationFailed(this);
        return;
    }
    // Reads the record and the flags back after the write. This also puts the device's values over
    // edits in the parameter fields that were not yet confirmed.
    btnGetClick();
}

// --- status ---------------------------------------------------------------------------------

void TfmEn_Mul::PaintLamps(const QColor& color)
{
    for (TYesNoShape* lamp : Shape)
        lamp->SetBrushColor(color);
}

void TfmEn_Mul::Online()
{
    // The lamps keep their colour here; they change with the next alarm reply that ShowAlarmLamps
    // accepts.
    m_online = true;
}

void TfmEn_Mul::Offline()
{
    PaintLamps(kLedRed);
    m_online = false;
}

void TfmEn_Mul::ShowAlarmLamps(const uint8_t* reply, int length)
{
    // Byte 2 is the kind of source, byte 3 the number of codes, and the codes follow from byte 4,
    // two bytes each. A reply that is too short for this head, or of another kind, leaves the
    // lamps as they are.
    if (!reply || length < 4 || reply[2] != kAlarmSourceKind)
        return;
    // All lamps go green first and the channels named below go red again, so an alarm missing from
    // this reply is cleared.
    PaintLamps(kLedGreen);
    // The count in the reply is limited by the bytes that really came, which keeps the loop inside
    // the buffer: with a count of 3 and a length of 9, (9 - 4) / 2 allows 2 codes.
    const int count = std::min({ int(reply[3]), kAlarmMaxCodes, (length - 4) / 2 });
    for (int i = 0; i < count; ++i) {
        // The low byte comes first: 05 00 is code 5, and 5 - 4 = 1 turns the lamp of channel 2
        // red.
        const int code = reply[4 + 2 * i] | reply[5 + 2 * i] << 8;
        // A zero code ends the list even when the count promises more.
        if (code == 0)
            break;
        // Codes outside 4..7 name no channel and would index past the lamps, so they are passed
        // over.
        if (code >= kAlarmFirstCode && code < kAlarmFirstCode + kEnMulEncoderChannels)
            Shape[std::size_t(code - kAlarmFirstCode)]->SetBrushColor(kLedRed);
    }
}

// --- monitor --------------------------------------------------------------------------------

void TfmEn_Mul::pgcMulChange()
{
    // Cleared at every change of tab, so the chart starts empty when the monitor is opened and
    // does not join points from before and after a pause.
    ResetRollingSeries(Series1);
    if (pgcMul->currentWidget() == tabMonitor)
        Timer1->start();
    else
        Timer1->stop();
}

void TfmEn_Mul::Timer1Timer()
{
    UpdateMonitor();
}

void TfmEn_Mul::UpdateMonitor()
{
    if (pgcMul->currentWidget() != tabMonitor)
        return;
    // An offline device is not asked: the monitor shows nothing running (but not over the
    // page while it waits for its own call).
    if (!m_online) {
        // Without a connection the page feeds zeros to the monitor, so the chart keeps rolling
        // along the zero line.
        if (!DeviceCallInFlight(this))
            ShowMonitor(EnMulRealtime {});
        return;
    }
    // A tick while the last poll or a call of the page is out is skipped there.
    StartDevicePoll(
        this,
        [peer = SelectedPeer(m_ip.toStdString()), timeout = RealtimeTimeoutMs] {
            EnMulRealtime status;
            // A failed read is replaced by an empty status, so nothing half filled is shown and
            // the chart drops to zero.
            if (!EnMulReadRealtime(peer, &status, timeout))
                status = EnMulRealtime {};
            return status;
        },
        [this](const EnMulRealtime& status) {
            // The operator may have left the tab while the poll was out; a point added then would
            // land in the series that pgcMulChange has just cleared.
            if (pgcMul->currentWidget() == tabMonitor)
                ShowMonitor(status);
        });
}

void TfmEn_Mul::ShowMonitor(const EnMulRealtime& status)
{
    // The highest rate is the device's shown: another device's went with the page's look.
    m_maxRate.Set(std::max(*m_maxRate, status.RateKbit));
    edtCurPrgCount->setText(MonitorLine(UT_CurrentProgramCountFmt, status.Count));
    edtCurStream->setText(MonitorLine(UT_CurrentBitrateFmt, status.RateKbit * 0.001));
    edtMaxStream->setText(MonitorLine(UT_MaxBitrateFmt, *m_maxRate * 0.001));
    // The chart gets whole Mbit/s by integer division, while the text keeps the decimals: 54321
    // kbit/s is plotted as 54 and written as 54.321.
    RollSeries(Series1, status.RateKbit / 1000);
}

// --- PID filter, NIT, PSI editor ----------------------------------------------------------------

void TfmEn_Mul::frPidFilter1btnGetPidFilterTableClick()
{
    const SelectedPeer peer(m_ip.toStdString());
    const ShownDevice shown = ShownDeviceOf(this);
    // The worker fills this vector through a reference, so it has to stay alive until DeviceCall
    // returns.
    std::vector<uint8_t> block;
    const ExchangeResult r = DeviceCall(this, [peer, &block] { return ReadPidFilterBlock(peer, &block); });
    // A block that came short leaves the list empty, standing for no device; a read that got
    // no answer leaves the list read before from this device as it was.
    if (r && PidFilterFromBuffer(frPidFilter1, block.data(), int(block.size()), shown) >= 0)
        return;
    ShowOperationFailed(this);
}

void TfmEn_Mul::frPidFilter1btnWritePidFilterTableClick()
{
    const SelectedPeer peer(m_ip.toStdString());
    const ShownDevice device = ShownDeviceOf(this);
    if (!RequirePidFilterRead(this, frPidFilter1, device))
        return;
    // Sized to the full room and zeroed, because the whole block is sent: bytes the list does not
    // fill go out as zero.
    std::vector<uint8_t> block(kPidFilterRoom, 0);
    const int count = PidFilterToBuffer(frPidFilter1, block.data(), int(block.size()), device);
    // A negative count means the list could not be put into the block, and nothing is sent.
    if (count < 0) {
        ShowOperationFailed(this);
        return;
    }
    const ExchangeResult r = DeviceCall(this, [peer, &block] { return WritePidFilterBlock(peer, block); });
    if (!r)
        ShowOperationFailed(this);
}

void TfmEn_Mul::fmNIT1btnSendClick()
{
    // BuildNitPackets receives only a pointer and no size, so the buffer must have the maximum
    // length beforehand; it is cut to the bytes really built further down.
    std::vector<uint8_t> packets(kNitMaxPacketBytes);
    const int n = fmNIT1->BuildNitPackets(packets.data());
    if (n < 0)
        return;
    packets.resize(std::size_t(n));
    // Encoded here just to learn whether the packets fit: an empty result means they do not, and
    // the operator is told so before the device is contacted.
    if (EncodeNitDatagram(packets).empty()) {
        ShowMessage(this, QStringLiteral("The NIT is too long: at most %1 packets fit the datagram.")
                              .arg(kNitDatagramMaxPackets));
        return;
    }
    const ExchangeResult r = DeviceCall(this, [peer = SelectedPeer(m_ip.toStdString()), &packets] {
        return SendNitDatagram(peer, packets);
    });
    if (!r)
        ShowOperationFailed(this);
}

void TfmEn_Mul::btnPsiEditorClick()
{
    // The Latin-1 copy of the address lives only until this statement ends, so its pointer is good
    // for the duration of the call and no longer.
    ShowPsiEditorDll(m_ip.toLatin1().constData(), 2);
}

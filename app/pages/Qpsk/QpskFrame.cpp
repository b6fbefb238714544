/*
 * Builds a four-sheet page for one modulator and moves values between its controls, a held record
 * and the device. A read fills the record and then the controls. Set goes the other way: it checks
 * the controls, builds a separate copy, sends it and stores it only once the write succeeded. The
 * address and the online flag are shared by the sheets, and a new address must be set before
 * anything is read for it. The monitor sheet runs a one-second timer whose polls feed two text
 * fields and a rolling chart, and leaving the sheet stops both timer and poll.
 */
#include "pages/Qpsk/QpskFrame.h"

#include "DEVFRAME/ChartView.h"
#include "Modulator/FieldEdit.h"
#include "NITFrame/NITFrame.h"
#include "Charts/RollingChart.h"
#include "PidFilterFrame/PidFilterFrame.h"
#include "PsiEditor/PsiEditor.h"
#include "platform/gui/EditWidth.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/BoxValue.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/Validators.h"
#include "z/nit.h"
#include "z/uitext.h"

#include <QAbstractAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <limits>
#include <vector>

namespace {

constexpr int kMaxIpLength = 16;
// Position of the sheet in the order of the addTab calls below; a sheet inserted before it shifts
// this number, and the wrong tab would be hidden.
constexpr int kPidFilterSheet = 2;
// Below zero, so that a rate of 0 draws as a line above the chart's lower edge instead of on it.
constexpr double kAxisBottom = -5;
constexpr double kAxisTop = 100;

// The table entry at index format serves as a printf format and gets a string first, then a
// double. The entry must therefore hold conversions for these two in that order, in whatever
// language the table is; a mismatch is undefined behaviour, which the compiler cannot detect here.
QString RateText(int format, double mbps)
{
    return QString::asprintf(UiTextTable[format].toUtf8().constData(), "", mbps);
}

} // namespace

// Makes the controls with fixed English captions; InitFrame later replaces the sheet titles and
// most captions from the text table and fills the RF list. No device is contacted here.
TfmQpsk::TfmQpsk(QWidget* owner)
    : QFrame(owner)
{
    pgcQpsk = Named(new QTabWidget(this), "pgcQpsk");
    tabParams = Named(new QWidget, "tabParams");
    tabNit = Named(new QWidget, "tabNit");
    tabPidFilter = Named(new QWidget, "tabPidFilter");
    tabMonitor = Named(new QWidget, "tabMonitor");
    // The sheets are made without a parent; addTab hands them to the tab widget, which then owns
    // them. The order here fixes the indexes used by kPidFilterSheet and by setTabText in
    // InitFrame.
    pgcQpsk->addTab(tabParams, QStringLiteral("Parameters"));
    pgcQpsk->addTab(tabNit, QStringLiteral("NIT Parameters"));
    pgcQpsk->addTab(tabPidFilter, QStringLiteral("PID Filter"));
    pgcQpsk->addTab(tabMonitor, QStringLiteral("Realtime Monitor"));
    // The device's PID filter is not the operator's to change.
    pgcQpsk->setTabVisible(kPidFilterSheet, false);

    // --- parameters ---
    QWidget* p = tabParams;
    lblFreq = Named(new QLabel(QStringLiteral("Frequency"), p), "lblFreq");
    edtFreq = Named(new QLineEdit(p), "edtFreq");
    lblSymbol_rate = Named(new QLabel(QStringLiteral("Symbol Rate"), p), "lblSymbol_rate");
    edtSymbol_rate = Named(new QLineEdit(p), "edtSymbol_rate");
    // An L-band output frequency and the symbol rate, at the record's resolution.
    SetWidestText(edtFreq, QStringLiteral("2149.99"));
    SetWidestText(edtSymbol_rate, QStringLiteral("44.999"));
    lblFreq_Convolute = Named(new QLabel(QStringLiteral("Punctured Convolutional Codes"), p), "lblFreq_Convolute");
    cbFreq_Convolute = Named(new QComboBox(p), "cbFreq_Convolute");
    lblRoll_off = Named(new QLabel(QStringLiteral("Roll off factor"), p), "lblRoll_off");
    cbRoll_off = Named(new QComboBox(p), "cbRoll_off");
    lblRf = Named(new QLabel(QStringLiteral("RF level attenuate"), p), "lblRf");
    cbRf = Named(new QComboBox(p), "cbRf");
    chkNit = Named(new QCheckBox(QStringLiteral("NIT Insert"), p), "chkNit");
    // Ticked or not, the box is a value once this modulator was read or the operator clicked it.
    HoldBoxValue(chkNit);
    btnGet = Named(new QPushButton(QStringLiteral("Get"), p), "btnGet");
    btnSet = Named(new QPushButton(QStringLiteral("Set"), p), "btnSet");
    btnPsiEditor = Named(new QPushButton(QStringLiteral("PSI/SI Editor"), p), "btnPsiEditor");
    // Nothing is chosen until a device is read or the operator chooses: a first item chosen
    // as made would go out with Set as the device's.
    FillStringsFromTable(cbFreq_Convolute, kQpskFecItems, int(std::size(kQpskFecItems)));
    FillStringsFromTable(cbRoll_off, kQpskRollOffItems, int(std::size(kQpskRollOffItems)));
    cbFreq_Convolute->setCurrentIndex(-1);
    cbRoll_off->setCurrentIndex(-1);

    auto* grid = new QGridLayout;
    AddFieldRow(grid, 0, lblFreq, edtFreq, "MHz");
    AddFieldRow(grid, 1, lblSymbol_rate, edtSymbol_rate, "Msym/s");
    AddFieldRow(grid, 2, lblFreq_Convolute, cbFreq_Convolute);
    AddFieldRow(grid, 3, lblRoll_off, cbRoll_off);
    AddFieldRow(grid, 4, lblRf, cbRf, "db");
    grid->addWidget(chkNit, 5, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : { btnGet, btnSet, btnPsiEditor })
        buttons->addWidget(b);
    auto* parameters = new QVBoxLayout(p);
    parameters->addLayout(grid);
    parameters->addLayout(buttons);
    parameters->addStretch();
    // The filter reacts to Enter from whatever widget it is installed on, so adding a control to
    // this list also makes Enter in it send the parameters.
    for (QWidget* w : std::initializer_list<QWidget*> { edtFreq, edtSymbol_rate, cbFreq_Convolute, cbRf, cbRoll_off,
                                                        chkNit })
        w->installEventFilter(this);
    connect(btnGet, &QPushButton::clicked, this, [this] { btnGetClick(); });
    connect(btnSet, &QPushButton::clicked, this, [this] { btnSetClick(); });
    connect(btnPsiEditor, &QPushButton::clicked, this, [this] { btnPsiEditorClick(); });

    // --- NIT and PID filter ---
    fmNIT1 = Named(new TfmNIT(tabNit), "fmNIT1");
    (new QVBoxLayout(tabNit))->addWidget(fmNIT1);
    fmNIT1->rbToCh1->hide();
    fmNIT1->rbToCh2->hide();
    // Drops each connection from the button to the NIT frame itself, so that one click does not
    // run the frame's handler as well as the page's. The connection made next has the page as its
    // receiver.
    QObject::disconnect(fmNIT1->btnSend, nullptr, fmNIT1, nullptr);
    connect(fmNIT1->btnSend, &QPushButton::clicked, this, [this] { fmNIT1btnSendClick(); });
    frPidFilter1 = Named(new TfrPidFilter(tabPidFilter), "frPidFilter1");
    (new QVBoxLayout(tabPidFilter))->addWidget(frPidFilter1);
    connect(frPidFilter1->btnGetPidFilterTable, &QPushButton::clicked, this,
            [this] { frPidFilter1btnGetPidFilterTableClick(); });
    connect(frPidFilter1->btnWritePidFilterTable, &QPushButton::clicked, this,
            [this] { frPidFilter1btnWritePidFilterTableClick(); });

    // --- monitor ---
    edtCurStream = Named(new QLineEdit(tabMonitor), "edtCurStream");
    edtMaxStream = Named(new QLineEdit(tabMonitor), "edtMaxStream");
    SetWidestText(edtCurStream, QStringLiteral(" Current Bitrate: 999.999Mbps"));
    SetWidestText(edtMaxStream, QStringLiteral(" Max Bitrate: 999.999Mbps"));
    edtCurStream->setReadOnly(true);
    edtCurStream->setAccessibleName(LangText("当前码率", "Current Bitrate"));
    edtMaxStream->setAccessibleName(LangText("最大码率", "Max Bitrate"));
    for (QLineEdit* edit : { edtCurStream, edtMaxStream }) {
        QPalette yellow = edit->palette();
        yellow.setColor(QPalette::Base, Qt::yellow);
        edit->setPalette(yellow);
    }
    Series1 = new QLineSeries;
    Series1->setObjectName(QStringLiteral("Series1"));
    QChart* chart = MakeRollingChart({ Series1 }, kAxisTop);
    // MakeRollingChart was given just the top of the scale; the range is set again here to lower
    // the bottom to kAxisBottom.
    chart->axes(Qt::Vertical).constFirst()->setRange(kAxisBottom, kAxisTop);
    Chart1 = Named(new TChartView(chart, tabMonitor), "Chart1");
    auto* monitor = new QVBoxLayout(tabMonitor);
    monitor->addWidget(edtCurStream);
    monitor->addWidget(edtMaxStream);
    monitor->addWidget(Chart1, 1);

    Timer1 = Named(new QTimer(this), "Timer1");
    // One poll a second at most. The timer is not started here: pgcQpskChange starts it when the
    // monitor sheet is the current one.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    // Connected after Series1 and Timer1 exist, because pgcQpskChange uses both. The first addTab
    // above already emits currentChanged, and a connection made before it would reach pointers not
    // yet set.
    connect(pgcQpsk, &QTabWidget::currentChanged, this, [this](int) {
        pgcQpskChange();
        if (pgcQpsk->currentWidget() == tabParams)
            tabParamsShow();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pgcQpsk);
}

void TfmQpsk::InitFrame()
{
    // Unlike the other two lists, this one has no items until InitFrame has run, so call it before
    // a device is read into the page.
    FillStringsFromTable(cbRf, kQpskRfAttenuation, int(std::size(kQpskRfAttenuation)));
    // Nothing is chosen until a device is read or the operator chooses.
    cbRf->setCurrentIndex(-1);
    // The numbers are the sheets' positions from the constructor's addTab calls; the hidden PID
    // filter sheet keeps its index and is counted too.
    pgcQpsk->setTabText(0, UiTextTable[UT_Parameters]);
    pgcQpsk->setTabText(1, UiTextTable[UT_NitParameters]);
    pgcQpsk->setTabText(2, UiTextTable[UT_PidFilter]);
    pgcQpsk->setTabText(3, UiTextTable[UT_RealtimeMonitor]);
    Chart1->chart()->setTitle(QString());
    Chart1->chart()->setTitle(UiTextTable[UT_RealtimeMonitor]);
    btnGet->setText(UiTextTable[UT_Get]);
    btnSet->setText(UiTextTable[UT_Set]);
    btnPsiEditor->setText(UiTextTable[UT_PsiSiEditor]);
    lblFreq->setText(UiTextTable[UT_Frequency]);
    lblSymbol_rate->setText(UiTextTable[UT_SymbolRate]);
    lblFreq_Convolute->setText(UiTextTable[UT_PuncturedConvolutionalCodes]);
    lblRoll_off->setText(UiTextTable[UT_RollOffFactor]);
    lblRf->setText(UiTextTable[UT_RfLevelAttenuate]);
    chkNit->setText(UiTextTable[UT_NitInsert]);
    fmNIT1->LocaliseNit();
    // Brings the timer in line with the sheet that is current now and starts the chart empty,
    // since no sheet change need happen to trigger it.
    pgcQpskChange();
}

void TfmQpsk::SetAddress(const QString& ip)
{
    // A rate still on its way from the device shown before is not this device's.
    CancelDevicePolls(this);
    // A longer text is cut without any message. The page and its NIT frame get the same cut
    // address, so the two cannot differ.
    m_ip = ip.left(kMaxIpLength);
    fmNIT1->SetDevIp(m_ip);
    // What was read from the device shown before (the record, the PID filter, the highest
    // rate) went with the sheet's look when the window gave it this device.
}

// The flag is written on the page's own thread alone, so it needs no lock. A call from another
// thread queues the change and returns before it is made; a call on the page's thread takes effect
// at once, which DeviceSelected of the tab relies on when it calls Online and then tabParamsShow.
void TfmQpsk::SetOnlineFlag(bool online)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, online] { m_online = online; }, Qt::QueuedConnection);
        return;
    }
    m_online = online;
}

void TfmQpsk::Online()
{
    SetOnlineFlag(true);
}

void TfmQpsk::Offline()
{
    SetOnlineFlag(false);
}

void TfmQpsk::FactorySetting()
{
    // A callback that was never set counts as a failed reset; calling an empty std::function would
    // throw. After a successful reset the parameters are read again, so the controls do not go on
    // showing values from before it.
    if (!FactoryReset || !FactoryReset(m_ip.toStdString())) {
        ShowOperationFailed(this);
        return;
    }
    GetParams(true);
}

// --- parameters --------------------------------------------------------------------------------

bool TfmQpsk::GetParams(bool reportFailure)
{
    // The exchange gets copies of the peer and the time-out and does not touch the page's members.
    // The controls are refilled only after a successful read, so a failed one leaves them as they
    // were.
    if (!GetRecord(this, ShownDeviceOf(this), m_params,
                   [peer = SelectedPeer(m_ip.toStdString()), ms = Timeouts.Params](QpskParams* read) {
                       return QpskReadParams(peer, read, ms);
                   },
                   reportFailure))
        return false;
    ParamsToControls();
    return true;
}

void TfmQpsk::btnGetClick()
{
    GetParams(true);
}

// The inverse of ControlsToParams: both must use the same scales and the same box rule, or a read
// followed by Set would change values the operator did not touch.
void TfmQpsk::ParamsToControls()
{
    edtFreq->setText(FloatText(m_params.Frequency / kQpskFrequencyScale));
    edtSymbol_rate->setText(FloatText(m_params.SymbolRate / kQpskSymbolRateScale));
    ShowBoxCode(chkNit, m_params.NitInsert, kBoxTickedUnlessZero);
    ShowCode(cbFreq_Convolute, m_params.Fec);
    ShowCode(cbRf, m_params.RfAttenuation);
    ShowCode(cbRoll_off, m_params.RollOff);
}

// Checks first and builds last: *params is assigned only when each check has passed, and m_params
// is not changed here, so a refused Set leaves the held record as it was.
bool TfmQpsk::ControlsToParams(QpskParams* params)
{
    // The two edits go into 32-bit fields, so this is the limit for the value after scaling, not
    // for the number typed. A double holds it exactly.
    constexpr double kMax32 = std::numeric_limits<uint32_t>::max();
    const QString range = LangText("输入超出范围", "input out of Range ");
    uint32_t frequency = 0;
    uint32_t symbolRate = 0;
    // An edit left empty on a modulator never read shows no value: it was not read.
    const bool blank = edtFreq->text().trimmed().isEmpty() || edtSymbol_rate->text().trimmed().isEmpty();
    // On a modulator that was read, an empty edit passes this test and is left to FieldFromEdit
    // below.
    if (blank && !RequireRead(this, m_params))
        return false;
    // The || stops at the first edit that fails, so the symbol rate is not examined while the
    // frequency is wrong.
    if (!FieldFromEdit(this, edtFreq, kQpskFrequencyScale, kMax32, range, &frequency)
        || !FieldFromEdit(this, edtSymbol_rate, kQpskSymbolRateScale, kMax32, range, &symbolRate))
        return false;
    // A list without a choice stands for the code this device gave it; without a read of
    // this device there is none to send, and the operator is told which list wants one.
    const bool read = m_params.ReadFrom(ShownDeviceOf(this));
    for (const QComboBox* list : { cbFreq_Convolute, cbRoll_off, cbRf }) {
        // The index is not used: this loop only makes sure there is a choice. The codes that are
        // sent come from ChosenCode below.
        int chosen = 0;
        if (!read && !ChosenIndexOrShow(list, &chosen))
            return false;
    }
    // So does the NIT box: unticked as made it says nothing of the device.
    if (!read && !BoxesOrRefuse({ chkNit }))
        return false;
    // Starts from the held record, so a field without a control keeps its value; the lines below
    // overwrite the command, the reserved bytes and what the controls show.
    QpskParams p = m_params;
    p.Command = kQpskWriteCmd;
    p.Frequency = frequency;
    p.SymbolRate = symbolRate;
    p.Reserved11 = 0;
    p.Reserved14 = 0;
    p.NitInsert = BoxCode(chkNit, m_params.NitInsert, kBoxTickedUnlessZero);
    p.Fec = uint8_t(ChosenCode(cbFreq_Convolute, m_params.Fec));
    p.RfAttenuation = uint8_t(ChosenCode(cbRf, m_params.RfAttenuation));
    p.RollOff = uint8_t(ChosenCode(cbRoll_off, m_params.RollOff));
    *params = p;
    return true;
}

// Reached from the Set button and from Enter in a parameter control. ControlsToParams has already
// told the operator why when it refuses, so no second message follows.
void TfmQpsk::btnSetClick()
{
    QpskParams params;
    if (!ControlsToParams(&params))
        return;
    const bool written = bool(DeviceCall(this, [peer = SelectedPeer(m_ip.toStdString()), params, ms = Timeouts.Params] {
        return QpskWriteParams(peer, params, ms);
    }));
    if (!written) {
        ShowOperationFailed(this);
        return;
    }
    // Only a write that succeeded reaches the held record. After a failure the record keeps its
    // former values while the controls still show the operator's entries, ready for another Set.
    m_params.TakeEdited(params);
}

bool TfmQpsk::eventFilter(QObject* watched, QEvent* event)
{
    // Acts on the release and consumes it; the press and all other events go on to the base class
    // unchanged.
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnSetClick();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TfmQpsk::btnPsiEditorClick()
{
    // The Latin-1 copy is a temporary that lives until this call returns, so the pointer is valid
    // only during the call.
    ShowPsiEditorDll(m_ip.toLatin1().constData(), 2);
}

// Called on a change of sheet and also by the tab when a device is selected; in the second case
// another sheet may be current, hence the test. The operator did not ask for this read, so its
// failure is not reported.
void TfmQpsk::tabParamsShow()
{
    if (pgcQpsk->currentWidget() == tabParams && m_online)
        GetParams(false);
}

// --- monitor -----------------------------------------------------------------------------------

void TfmQpsk::pgcQpskChange()
{
    // The curve starts anew with each change of sheet, but the highest rate is not reset here and
    // outlasts a visit to another sheet.
    ResetRollingSeries(Series1);
    if (pgcQpsk->currentWidget() == tabMonitor) {
        Timer1->start();
    } else {
        Timer1->stop();
        // Stopping the timer only prevents new polls; one already started has to be cancelled
        // separately.
        CancelDevicePolls(this);
    }
}

void TfmQpsk::Timer1Timer()
{
    // While an exchange of this page is under way the tick is dropped, not queued; the timer keeps
    // running and the next tick tries again.
    if (pgcQpsk->currentWidget() != tabMonitor || DeviceCallInFlight(this))
        return;
    // A device that does not answer draws as no rate.
    if (!m_online) {
        ShowRate(0);
        return;
    }
    StartDevicePoll(
        this,
        [peer = SelectedPeer(m_ip.toStdString()), ms = Timeouts.Status] {
            // A failed status read becomes 0 and draws a point like any other, so a silent device
            // does not raise a message every second.
            double read = 0;
            return QpskReadStatus(peer, &read, ms) ? read : 0.0;
        },
        [this](double rate) {
            // The sheet may have changed between the start of the poll and its answer; a late rate
            // must not add a point to the series that was just reset.
            if (pgcQpsk->currentWidget() == tabMonitor)
                ShowRate(rate);
        });
}

void TfmQpsk::ShowRate(double rate)
{
    // The maximum is raised before the texts are written, so a new peak shows in both fields at
    // once. Rates of 30, 42 and 0 show a maximum of 30, 42 and 42: a drop to 0 never lowers it.
    if (rate > *m_maxRate)
        m_maxRate.Set(rate);
    edtCurStream->setText(RateText(UT_CurrentBitrateFmt, rate));
    edtMaxStream->setText(RateText(UT_MaxBitrateFmt, *m_maxRate));
    RollSeries(Series1, rate);
}

// --- NIT and PID filter ------------------------------------------------------------------------

void TfmQpsk::fmNIT1btnSendClick()
{
    // BuildNitPackets gets a bare pointer and no size, so the buffer must have room for the
    // largest result from the start. It is cut to the returned length before sending; a negative
    // length ends the handler with nothing sent.
    std::vector<uint8_t> packets(kNitMaxPacketBytes);
    const int length = fmNIT1->BuildNitPackets(packets.data());
    if (length < 0)
        return;
    packets.resize(size_t(length));
    const bool sent = bool(DeviceCall(this, [peer = SelectedPeer(m_ip.toStdString()), packets] {
        return QpskSendNit(peer, packets);
    }));
    if (!sent)
        ShowOperationFailed(this);
}

void TfmQpsk::frPidFilter1btnGetPidFilterTableClick()
{
    // Noted before the exchange, so the block is tied to the device that was asked.
    const ShownDevice source = ShownDeviceOf(this);
    std::vector<uint8_t> block;
    const bool got = bool(DeviceCall(this, [peer = SelectedPeer(m_ip.toStdString()), &block] {
        return QpskReadPidFilter(peer, &block);
    }));
    // Only a whole block of this device may later be written back to it.
    if (got && PidFilterFromBuffer(frPidFilter1, block.data(), int(block.size()), source) >= 0)
        return;
    // Reached both when the read failed and when the block could not be decoded; the list then no
    // longer counts as read from a device, so it cannot be written back.
    frPidFilter1->Forget();
    ShowOperationFailed(this);
}

void TfmQpsk::frPidFilter1btnWritePidFilterTableClick()
{
    // The same value serves the check and the encoding, so both judge the list against one device.
    const ShownDevice device = ShownDeviceOf(this);
    if (!RequirePidFilterRead(this, frPidFilter1, device))
        return;
    std::vector<uint8_t> block(kPidFilterBlockRoom);
    const int count = PidFilterToBuffer(frPidFilter1, block.data(), int(block.size()), device);
    if (count < 0) {
        ShowOperationFailed(this);
        return;
    }
    // Cuts the buffer to the head plus the entries in use: a count of 3 gives the head and three
    // entries, a count of 0 the head alone. Without this the unused rest of the buffer would be
    // sent too.
    block.resize(size_t(kPidFilterBlockHead + kPidFilterEntrySize * count));
    const bool written = bool(DeviceCall(this, [peer = SelectedPeer(m_ip.toStdString()), block] {
        return QpskWritePidFilter(peer, block);
    }));
    if (!written)
        ShowOperationFailed(this);
}

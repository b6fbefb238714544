/*
 * Runs the page of a multiplexer with outputs A and B: it builds the controls, reads and sets the
 * output parameters, polls the live rates once a second and saves or loads a whole configuration.
 * Device work goes through m_model or a DeviceCall. The Read methods show no message and return
 * their result, so a button handler reports one failure and a longer run, held in a TReadRun,
 * reports one for the lot. InitFrame replaces the model and SetAddress gives it the device, while
 * values that were never read stay blank instead of being written back as the device's.
 */
#include "Partial/Mux4Out/Mux4OutFrame.h"

#include "platform/gui/EditWidth.h"
#include "DEVFRAME/DeviceTimeouts.h"
#include "NITFrame/NITFrame.h"
#include "Charts/RollingChart.h"
#include "PsiEditor/PsiEditor.h"
#include "platform/core/ReplaceFile.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/ProgramTree.h"
#include "z/ctrls/Validators.h"
#include "z/devnode.h"
#include "z/scale.h"
#include "z/uitext.h"

#include <climits>

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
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
#include <functional>
#include <stdexcept>

namespace {

constexpr int kChartTop = 160;
constexpr int kMonitorIntervalMs = 1000;

// Takes kbit/s and gives Mbit/s as text: 38015 becomes 38.015.
QString Mbps(int kbit)
{
    return FloatText(kbit * 0.001);
}

// The monitor's texts keep the interface table's wording with the rate as its shortest text.
QString RateLine(UiTextId format, const char* output, int kbit)
{
    // The table's text holds printf marks, which QString::arg does not know, so they are turned
    // into %1 for the output's letter and %2 for the rate. The two-argument arg then fills both in
    // one pass.
    QString text = UiTextTable[format];
    text.replace(QStringLiteral("%4.3f"), QStringLiteral("%2"));
    text.replace(QStringLiteral("%s"), QStringLiteral("%1"));
    return text.arg(QString::fromLatin1(output), Mbps(kbit));
}

QPushButton* Button(QWidget* parent, const char* name)
{
    return Named(new QPushButton(parent), name);
}

} // namespace

// The order matters: the model and the pass list are handed the trees and the list widget, so
// BuildControls has to run before either is made.
TfmMux_4Out::TfmMux_4Out(QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("fmMux_4Out1"));
    BuildControls();
    m_model = std::make_unique<TMux_4OutMul>(tvInputProgram, tvOut1Program, tvOut2Program, this, OutputChoice);
    // Input channels 1 to 8, shown in hexadecimal and offered for a change in decimal.
    m_pidPass = std::make_unique<TPidPassList>(
        lvTransparentTransmit, this,
        PidPassListStyle { kMux47Channels, PidPassChannelForm::Hex, PidPassChannelForm::Decimal, PidPassChannelForm::Hex, false });
    // The stored timeout is in milliseconds and the edit shows whole seconds, so 12000 appears as
    // 12 and a remainder is cut off. textEdited fires for typing alone, so text put in by code
    // does not come back as a new timeout.
    edtMuxTimeout->setText(QString::number(DeviceTimeoutMs(DeviceTimeout::Out4Mux) / 1000));
    FitEdits();
    connect(edtMuxTimeout, &QLineEdit::textEdited, this, [this] { edtMuxTimeoutChange(); });
}

TfmMux_4Out::~TfmMux_4Out() = default;

// --- construction ---------------------------------------------------------------------------

void TfmMux_4Out::FitEdits()
{
    // The monitor lines at the largest count and rate a status reply carries.
    const int widestRate = RealtimeRateKbit(0xFFFF);
    const auto countLine = [](const char* output) {
        return QString(UiTextTable[UT_CurrentProgramCountFmt]).replace("%s", output).replace("%d", "255");
    };
    // The widths follow the longest text expected in an edit. The seven characters of 999.999 and
    // the five of 65535 match the setMaxLength limits in BuildOutputGroup, and INT_MAX / 1000 is
    // 2147483, the most whole seconds whose milliseconds still fit an int.
    const std::pair<QLineEdit*, QString> widest[] = {
        { edtMuxTimeout, QString::number(INT_MAX / 1000) },
        { edtbOutput_stream_A, QStringLiteral("999.999") },
        { edtbOutput_stream_B, QStringLiteral("999.999") },
        { edtStreamId_A, QStringLiteral("65535") },
        { edtStreamId_B, QStringLiteral("65535") },
        { edtCurPrgCount1, countLine("A") },
        { edtCurPrgCount2, countLine("B") },
        { edtCurStream1, RateLine(UT_CurrentBitrateFmt, "A", widestRate) },
        { edtCurStream2, RateLine(UT_CurrentBitrateFmt, "B", widestRate) },
        { edtMaxStream1, RateLine(UT_MaxBitrateFmt, "A", widestRate) },
        { edtMaxStream2, RateLine(UT_MaxBitrateFmt, "B", widestRate) },
    };
    for (const auto& [edit, text] : widest)
        SetWidestText(edit, text);
}

void TfmMux_4Out::BuildControls()
{
    // The sheets come first because BuildParametersSheet lays its groups out on
    // tbsRemoteParameters.
    BuildTwoOutputSheets(*this, this, TwoOutputMonitorLook { kChartTop, Qt::green, true });
    BuildParametersSheet();
    ConnectTwoOutputHandlers(this);
    Timer1 = Named(new QTimer(this), "Timer1");
    Timer1->setInterval(kMonitorIntervalMs);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    // Connected once the sheets are built and Timer1 exists, since PageControl1Change starts or
    // stops that timer; a tab change signalled earlier would find no timer.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    ApplyUiTexts();
}

// Builds the group of one output, where 1 means A and any other number B. The widgets are made in
// locals and then stored in the members of that side, so one body serves both outputs and the
// handlers get the output's number through their lambdas.
QGroupBox* TfmMux_4Out::BuildOutputGroup(int output)
{
    const bool a = output == 1;
    auto* group = Named(new QGroupBox(this), a ? "gbChunnelA" : "gbChunnelB");
    auto* grid = new QGridLayout(group);
    const QString side = a ? QStringLiteral("A") : QStringLiteral("B");

    auto* rate = Named(new QLineEdit(group), a ? "edtbOutput_stream_A" : "edtbOutput_stream_B");
    // Seven characters hold a rate up to 999.999 Mbit/s with its three decimals.
    rate->setMaxLength(7);
    auto* rateGet = Button(group, a ? "btnGet_Output_stream_A" : "btnGet_Output_stream_B");
    auto* rateSet = Button(group, a ? "btnSet_Output_stream_A" : "btnSet_Output_stream_B");
    auto* rateLabel = new QLabel(UiTextTable[UT_BitRateSp] + UiTextTable[UT_Output] + " " + side, group);
    rateLabel->setBuddy(rate);
    grid->addWidget(rateLabel, 0, 0);
    grid->addWidget(rate, 0, 1);
    grid->addWidget(new QLabel(UiTextTable[UT_Mbps], group), 0, 2);
    grid->addWidget(rateGet, 0, 3);
    grid->addWidget(rateSet, 0, 4);

    auto* tsId = Named(new QLineEdit(group), a ? "edtStreamId_A" : "edtStreamId_B");
    tsId->setMaxLength(5);
    // Both edits stay empty until a read shows the device's value: a "0" as made would go
    // out with Set as if the device had given it.
    auto* tsGet = Button(group, a ? "btnGetStreamId_A" : "btnGetStreamId_B");
    auto* tsSet = Button(group, a ? "btnSetStreamId_A" : "btnSetStreamId_B");
    auto* tsLabel = new QLabel(UiTextTable[UT_TsId] + " " + side, group);
    tsLabel->setBuddy(tsId);
    grid->addWidget(tsLabel, 1, 0);
    grid->addWidget(tsId, 1, 1);
    grid->addWidget(tsGet, 1, 3);
    grid->addWidget(tsSet, 1, 4);

    // The two insertion groups; their controls' names carry the output's letter.
    auto radios = [&](int row, const QString& what, const QString& on, const QString& off, const QString& get,
                      const QString& set, QRadioButton*& en, QRadioButton*& di, QPushButton*& g, QPushButton*& s) {
        // The box is the parent of its two radio buttons, and Qt makes auto-exclusive buttons of
        // one parent exclude each other. A box for SDT and another for NIT therefore keep a tick
        // in one pair from clearing the other pair.
        auto* box = new QGroupBox(what + " " + side, group);
        // The output's letter replaces %1 in the name: rbSDT_Insert%1Disable becomes
        // rbSDT_InsertADisable on side A.
        en = Named(new QRadioButton(box), on.arg(side));
        di = Named(new QRadioButton(box), off.arg(side));
        // Neither is ticked until a read shows the device's choice: Disable ticked as made
        // would be written as the device's.
        g = Named(new QPushButton(box), get.arg(side));
        s = Named(new QPushButton(box), set.arg(side));
        auto* h = new QHBoxLayout(box);
        for (QWidget* w : std::initializer_list<QWidget*> { en, di, g, s })
            h->addWidget(w);
        grid->addWidget(box, row, 0, 1, 5);
    };
    (a ? gbChunnelA : gbChunnelB) = group;
    (a ? edtbOutput_stream_A : edtbOutput_stream_B) = rate;
    (a ? btnGet_Output_stream_A : btnGet_Output_stream_B) = rateGet;
    (a ? btnSet_Output_stream_A : btnSet_Output_stream_B) = rateSet;
    (a ? edtStreamId_A : edtStreamId_B) = tsId;
    (a ? btnGetStreamId_A : btnGetStreamId_B) = tsGet;
    (a ? btnSetStreamId_A : btnSetStreamId_B) = tsSet;
    // The last four arguments are references to the members themselves: the conditional picks the
    // member of this side and the lambda stores the new widget in it. The connects for these
    // buttons have to follow, as the pointers are set here.
    radios(2, UiTextTable[UT_Sdt].trimmed(), "rbSDT_Insert%1", "rbSDT_Insert%1Disable", "btnCh%1SdtInsertGet",
           "btnCh%1SdtInsertSet", a ? rbSDT_InsertA : rbSDT_InsertB, a ? rbSDT_InsertADisable : rbSDT_InsertBDisable,
           a ? btnChASdtInsertGet : btnChBSdtInsertGet, a ? btnChASdtInsertSet : btnChBSdtInsertSet);
    radios(3, UiTextTable[UT_NitInsert], "rbCh%1_NitInsertEn", "rbCh%1_NitInsertDi", "btnCh%1NitInsertGet",
           "btnCh%1NitInsertSet", a ? rbChA_NitInsertEn : rbChB_NitInsertEn, a ? rbChA_NitInsertDi : rbChB_NitInsertDi,
           a ? btnChANitInsertGet : btnChBNitInsertGet, a ? btnChANitInsertSet : btnChBNitInsertSet);
    connect(rateGet, &QPushButton::clicked, this, [this, output] { btnGet_Output_streamClick(output); });
    connect(rateSet, &QPushButton::clicked, this, [this, output] { btnSet_Output_streamClick(output); });
    connect(tsGet, &QPushButton::clicked, this, [this, output] { btnGetStreamIdClick(output); });
    connect(tsSet, &QPushButton::clicked, this, [this, output] { btnSetStreamIdClick(output); });
    connect(a ? btnChASdtInsertGet : btnChBSdtInsertGet, &QPushButton::clicked, this,
            [this, output] { btnSdtInsertGetClick(output); });
    connect(a ? btnChASdtInsertSet : btnChBSdtInsertSet, &QPushButton::clicked, this,
            [this, output] { btnSdtInsertSetClick(output); });
    connect(a ? btnChANitInsertGet : btnChBNitInsertGet, &QPushButton::clicked, this,
            [this, output] { btnNitInsertGetClick(output); });
    connect(a ? btnChANitInsertSet : btnChBNitInsertSet, &QPushButton::clicked, this,
            [this, output] { btnNitInsertSetClick(output); });
    return group;
}

void TfmMux_4Out::BuildParametersSheet()
{
    // The order inside matters: BuildPidMappingControls runs before btnPsiEditor and gbPidMapping
    // are placed in the bottom row. The stretches keep the groups at the top and the bottom row to
    // the left.
    QWidget* sheet = tbsRemoteParameters;
    auto* layout = new QVBoxLayout(sheet);
    auto* groups = new QHBoxLayout;
    groups->addWidget(BuildOutputGroup(1));
    groups->addWidget(BuildOutputGroup(2));
    layout->addLayout(groups);
    for (QGroupBox* g : { gbChunnelA, gbChunnelB })
        g->setParent(sheet);
    BuildPidMappingControls(*this, sheet);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnPsiEditor);
    bottom->addWidget(gbPidMapping);
    bottom->addStretch();
    layout->addLayout(bottom);
    layout->addStretch();
}

// --- what the main window calls -----------------------------------------------------------------

void TfmMux_4Out::StopTimer()
{
    // Stopping the timer prevents new polls but does nothing about one already started, so that
    // one is cancelled separately.
    Timer1->stop();
    CancelDevicePolls(this);
}

// The log settings live in the model, which InitFrame replaces; that is why InitFrame carries them
// over.
void TfmMux_4Out::SetWriteLog(TMainInterface* main, int devType)
{
    m_model->Log.Main = main;
    m_model->Log.DevType = devType;
}

void TfmMux_4Out::InitFrame()
{
    CancelDevicePolls(this);
    // Copied by value, because the model that holds it is destroyed by the assignment below.
    const WriteLog log = m_model->Log;
    // The new model is built complete, with the lists moved out of the old one, before the
    // assignment destroys the old one. Any pointer to the former model is dangling after this
    // line. No address is set here; that is left to SetAddress.
    m_model = std::make_unique<TMux_4OutMul>(tvInputProgram, tvOut1Program, tvOut2Program, this, OutputChoice,
                                             std::move(*m_model).TakeLists());
    m_model->Log = log;
    ResetProgramTree(tvInputProgram, UiTextTable[UT_InputProgramInformation], kMux47Channels);
    ResetProgramTree(tvOut1Program, UiTextTable[UT_OutputA], kMux47Channels);
    ResetProgramTree(tvOut2Program, UiTextTable[UT_OutputB], kMux47Channels);
    lblTimeOut->setText(UiTextTable[UT_TimeOutSecond]);
    Chart1->chart()->setTitle(UiTextTable[UT_RealtimeMonitor]);
}

void TfmMux_4Out::ApplyUiTexts()
{
    ApplyTwoOutputTexts(*this);
}

void TfmMux_4Out::SetAddress(const QString& ip)
{
    // What a tick of the previous device brings is not this device's.
    CancelDevicePolls(this);
    // The address is kept in three places, the model, its log and the NIT frame, and they have to
    // change together or a command and its log line would name different devices.
    m_model->SetAddress(ip, GetSelectedDevPort());
    m_model->Log.Ip = ip;
    // A dotted IPv4 address has at most 15 characters, so cutting at 16 leaves it whole.
    fmNIT1->SetDevIp(ip.left(16));
}

ExchangeResult TfmMux_4Out::Activate()
{
    PageControl1Change();
    {
        // The blocker keeps setCurrentWidget from running PageControl1Change a second time. As
        // that method would have recorded the new sheet, m_shownSheet is set by hand below.
        const QSignalBlocker quiet(PageControl1);
        PageControl1->setCurrentWidget(tbsChunnelData);
    }
    m_shownSheet = tbsChunnelData;
    return m_model->QueryListFormat();
}

void TfmMux_4Out::RefreshOutputTrees()
{
    // Read without a word when the device is selected; a device that does not answer output
    // A's lists is not asked for B's.
    if (!Unanswered(m_model->RefreshOutputA().status))
        m_model->RefreshOutputB();
}

// --- channel data -------------------------------------------------------------------------------

void TfmMux_4Out::btnRefreshInputClick() { m_model->RefreshInputChannel(); }
void TfmMux_4Out::btnSelectChaPrgClick() { m_model->SelectToA(); }
void TfmMux_4Out::btnSelectChbPrgClick() { m_model->SelectToB(); }
void TfmMux_4Out::btnUnSelectClick() { m_model->Unselect(); }
void TfmMux_4Out::btnModifPrgClick() { m_model->ModifyProgram(); }
void TfmMux_4Out::btnRefreshChaClick()
{
    if (!m_model->RefreshOutputA())
        ShowServerGetFault(this);
}

void TfmMux_4Out::btnRefreshChbClick()
{
    if (!m_model->RefreshOutputB())
        ShowServerGetFault(this);
}

void TfmMux_4Out::edtMuxTimeoutChange()
{
    // Runs at each keystroke: typing 12 stores 1000 ms after the 1 and 12000 ms after the 2. Text
    // that is refused leaves the stored timeout as it was.
    int seconds = 0;
    if (!StrToIntOrShow(this, edtMuxTimeout->text(), &seconds))
        return;
    SetDeviceTimeoutMs(DeviceTimeout::Out4Mux, seconds * 1000);
}

// --- output parameters -----------------------------------------------------------------------------

ExchangeResult TfmMux_4Out::ReadRate(int output)
{
    // ReadParam counts from 0: 0 and 1 are the rates of A and B, 2 and 3 their stream ids. A
    // failed read leaves the edit alone, so a value shown earlier stays.
    uint32_t kbit = 0;
    const ExchangeResult r = m_model->ReadParam(output == 2 ? 1 : 0, &kbit);
    if (r)
        (output == 1 ? edtbOutput_stream_A : edtbOutput_stream_B)
            ->setText(FloatText(UnitsToShown(kbit, TUnitScale { kMux47KbitPerMbit })));
    return r;
}

ExchangeResult TfmMux_4Out::ReadTsId(int output)
{
    uint32_t id = 0;
    const ExchangeResult r = m_model->ReadParam(output == 2 ? 3 : 2, &id);
    // Shown as a signed number, matching btnSetStreamIdClick, which parses the text as an int:
    // 0xFFFFFFFF appears as -1.
    if (r)
        (output == 1 ? edtStreamId_A : edtStreamId_B)->setText(QString::number(int32_t(id)));
    return r;
}

namespace {
// The insertion flag read into its pair of buttons: on ticks Enable, off ticks Disable.
ExchangeResult ShowFlag(TMux_4OutMul* model, int id, QRadioButton* enable, QRadioButton* disable)
{
    bool on = false;
    const ExchangeResult r = model->ReadFlag(id, &on);
    // A read that failed leaves the buttons as they were: an Off put in its place would be
    // written back as the device's.
    if (r)
        (on ? enable : disable)->setChecked(true);
    return r;
}
} // namespace

ExchangeResult TfmMux_4Out::ReadSdt(int output)
{
    const bool a = output == 1;
    return ShowFlag(m_model.get(), a ? kMux47SdtA : kMux47SdtB, a ? rbSDT_InsertA : rbSDT_InsertB,
                    a ? rbSDT_InsertADisable : rbSDT_InsertBDisable);
}

ExchangeResult TfmMux_4Out::ReadNit(int output)
{
    const bool a = output == 1;
    return ShowFlag(m_model.get(), a ? kMux47NitA : kMux47NitB, a ? rbChA_NitInsertEn : rbChB_NitInsertEn,
                    a ? rbChA_NitInsertDi : rbChB_NitInsertDi);
}

void TfmMux_4Out::ReadParameters(TReadRun& run)
{
    // The order is all four values of A, then the four of B. The run belongs to the caller, who
    // may already have read other things with it; if one of those ended it, nothing is asked here.
    // The first failed read leaves the rest unasked, and the caller shows the message.
    const std::function<ExchangeResult()> reads[] = {
        [this] { return ReadRate(1); }, [this] { return ReadTsId(1); }, [this] { return ReadSdt(1); },
        [this] { return ReadNit(1); },  [this] { return ReadRate(2); }, [this] { return ReadTsId(2); },
        [this] { return ReadSdt(2); },  [this] { return ReadNit(2); },
    };
    for (const auto& read : reads)
        if (!run.Going() || !run.Take(read()))
            return;
}

void TfmMux_4Out::btnGet_Output_streamClick(int output)
{
    if (!ReadRate(output))
        ShowServerGetFault(this);
}

void TfmMux_4Out::btnSet_Output_streamClick(int output)
{
    double mbps = 0;
    // Text that is no number ends the command before anything is sent.
    if (EditFloatOrShow(output == 1 ? edtbOutput_stream_A : edtbOutput_stream_B, &mbps))
        m_model->SetRateMbps(output, mbps);
}

void TfmMux_4Out::btnGetStreamIdClick(int output)
{
    if (!ReadTsId(output))
        ShowServerGetFault(this);
}

void TfmMux_4Out::btnSetStreamIdClick(int output)
{
    QLineEdit* const edit = output == 1 ? edtStreamId_A : edtStreamId_B;
    // The edit is empty until a read has succeeded or the operator has typed, and an empty edit
    // must not go out as an id.
    if (!EditFilledOrShow(edit))
        return;
    int id = 0;
    // StrToInt throws on text that is no integer; it is caught here so that the exception does not
    // leave the click handler, and nothing is sent.
    try {
        id = StrToInt(edit->text());
    } catch (const std::invalid_argument& error) {
        ShowConvertError(this, error);
        return;
    }
    m_model->SetTsId(output, id);
}

void TfmMux_4Out::btnSdtInsertGetClick(int output)
{
    if (!ReadSdt(output))
        ShowServerGetFault(this);
}

void TfmMux_4Out::btnNitInsertGetClick(int output)
{
    if (!ReadNit(output))
        ShowServerGetFault(this);
}

void TfmMux_4Out::btnSdtInsertSetClick(int output)
{
    const bool a = output == 1;
    bool on = false;
    // Both buttons can be clear, as they are made that way and a failed read does not tick one. In
    // that case the command ends here without a write.
    if (!TickedFlagOrShow(a ? rbSDT_InsertA : rbSDT_InsertB, a ? rbSDT_InsertADisable : rbSDT_InsertBDisable, &on))
        return;
    m_model->SetFlag(a ? kMux47SdtA : kMux47SdtB, on);
}

void TfmMux_4Out::btnNitInsertSetClick(int output)
{
    const bool a = output == 1;
    bool on = false;
    if (!TickedFlagOrShow(a ? rbChA_NitInsertEn : rbChB_NitInsertEn, a ? rbChA_NitInsertDi : rbChB_NitInsertDi, &on))
        return;
    m_model->SetFlag(a ? kMux47NitA : kMux47NitB, on);
}

void TfmMux_4Out::tbsRemoteParametersShow()
{
    // Offline the sheet opens without asking the device, so its fields keep what they held.
    if (!Online)
        return;
    // One run covers all eight reads, so a silent device costs one message and not eight.
    TReadRun run;
    ReadParameters(run);
    if (run.Failed)
        ShowServerGetFault(this);
}

void TfmMux_4Out::btnPsiEditorClick()
{
    ShowPsiEditorDll(m_model->Ip().c_str(), 1);
}

void TfmMux_4Out::btnPidMappingGetClick()
{
    int remap = -1;
    // The lambda works on the captured peer and remap alone; the widgets are touched after the
    // call has returned.
    const bool ok = DeviceCall(this, [peer = SelectedPeer(m_model->Ip()), &remap] {
        return bool(ReadMux47PidRemap(peer, &remap));
    });
    if (!ok) {
        ShowServerGetFault(this);
        return;
    }
    // Clamped to one byte, as Set sends the code back as a uint8_t: a 5 is kept as 5, a 300 as
    // 255. The buttons below test the unclamped value, so neither of these ticks one.
    m_pidRemap.Set(std::clamp(remap, 0, 0xFF));
    // A code of neither meaning leaves both buttons clear.
    rbPidMap->setAutoExclusive(false);
    rbPidNotMap->setAutoExclusive(false);
    // Qt does not let the ticked button of an auto-exclusive group be cleared by
    // setChecked(false). Exclusivity is therefore off while both states are set, and goes back on
    // afterwards so that the operator's clicks exclude each other again.
    rbPidMap->setChecked(remap == 1);
    rbPidNotMap->setChecked(remap == 0);
    rbPidMap->setAutoExclusive(true);
    rbPidNotMap->setAutoExclusive(true);
}

void TfmMux_4Out::btnPidMappingSetClick()
{
    // With neither button shown chosen, the code this device's Get brought goes back as it
    // came; "not mapped" in its place would be a change the operator never chose.
    int code = 0;
    // A code such as 5, which leaves both buttons clear, is passed in as the value to fall back
    // on. When there is no code to send the command ends here.
    if (!ChoiceCodeOrShow(Choice::Buttons({ { rbPidMap, 1 }, { rbPidNotMap, 0 } }), *m_pidRemap, &code))
        return;
    const bool ok = DeviceCall(this, [peer = SelectedPeer(m_model->Ip()), code] {
        return bool(WriteMux47PidRemapCode(peer, uint8_t(code)));
    });
    if (!ok)
        ShowServerSetFault(this);
}

// --- monitor ---------------------------------------------------------------------------------------

void TfmMux_4Out::PageControl1Change()
{
    // The curves restart at a page change, since no points are added while the timer stands still
    // and old points would join new ones across the gap.
    QWidget* now = PageControl1->currentWidget();
    ResetRollingSeries(Series1);
    ResetRollingSeries(Series2);
    // The channel data page needs the timer as well as the monitor page: ShowRealtimeStatus also
    // writes the rates into the root nodes of the output trees.
    if (now == tbsChunnelData || now == tbsRealTimeData)
        Timer1->start();
    else
        Timer1->stop();
    // The parameters are read when the sheet is newly shown. A call for the sheet already
    // recorded, such as the direct one from Activate, does not read them again.
    if (now == tbsRemoteParameters && m_shownSheet != now) {
        // Recorded before the reads start, so that a further call for the same sheet during them
        // does not begin a second round.
        m_shownSheet = now;
        tbsRemoteParametersShow();
    }
    m_shownSheet = now;
}

void TfmMux_4Out::Timer1Timer()
{
    // A device that stops answering shows zeros, as one that reports nothing. One whose
    // monitor never answered since the page showed it keeps the look as made: no rate that
    // no reading gave.
    StartDevicePoll(
        this,
        [peer = SelectedPeer(m_model->Ip()), timeout = PollTimeoutMs] {
            // An empty optional stands for a poll without an answer, which lets the handler below
            // tell silence from a device that reports zeros.
            RealtimeStatus s;
            return ReadRealtimeRates(peer, &s, kRealtimeRateDivisor, timeout) ? std::optional(s) : std::nullopt;
        },
        [this](const std::optional<RealtimeStatus>& s) {
            // With three ticks that fail, answer and fail again, the first changes nothing, the
            // second shows the rates and the third shows zeros.
            if (s)
                m_monitorAnswered.Set(true);
            else if (!*m_monitorAnswered)
                return;
            ShowRealtimeStatus(s.value_or(RealtimeStatus {}));
        });
}

void TfmMux_4Out::ShowRealtimeStatus(const RealtimeStatus& s)
{
    // The highest rates are the device's shown: another device's went with the page's look.
    m_maxRateA.Set(std::max(*m_maxRateA, s.RateA));
    // The highest value is kept from poll to poll, so the zeros of a silent device do not lower
    // it: after 38015, a reading of 0 still shows 38.015 as the maximum.
    m_maxRateB.Set(std::max(*m_maxRateB, s.RateB));
    edtCurPrgCount1->setText(QString(UiTextTable[UT_CurrentProgramCountFmt]).replace("%s", "A").replace("%d", QString::number(s.CountA)));
    edtCurStream1->setText(RateLine(UT_CurrentBitrateFmt, "A", s.RateA));
    edtMaxStream1->setText(RateLine(UT_MaxBitrateFmt, "A", *m_maxRateA));
    edtCurPrgCount2->setText(QString(UiTextTable[UT_CurrentProgramCountFmt]).replace("%s", "B").replace("%d", QString::number(s.CountB)));
    edtCurStream2->setText(RateLine(UT_CurrentBitrateFmt, "B", s.RateB));
    edtMaxStream2->setText(RateLine(UT_MaxBitrateFmt, "B", *m_maxRateB));
    // The charts are drawn in Mbit/s, so the kbit/s value is scaled: 38015 is plotted as 38.015.
    RollSeries(Series1, s.RateA * 0.001);
    RollSeries(Series2, s.RateB * 0.001);
    // An output tree may have no root node yet, and topLevelItem(0) would then be null.
    if (tvOut1Program->topLevelItemCount() > 0)
        tvOut1Program->topLevelItem(0)->setText(0, UiTextTable[UT_OutputA] + " " + Mbps(s.RateA) + "Mbps");
    if (tvOut2Program->topLevelItemCount() > 0)
        tvOut2Program->topLevelItem(0)->setText(0, UiTextTable[UT_OutputB] + " " + Mbps(s.RateB) + "Mbps");
}

// --- transparent-transmit list ---------------------------------------------------------------------

std::vector<PidPassItem> TfmMux_4Out::TransparentItems() const
{
    return m_pidPass->Items();
}

ExchangeResult TfmMux_4Out::ReadTransparentList()
{
    Mux47PidPassTables tables {};
    // Taken before the exchange, so the mark below names the device that was asked, even if
    // another is on show by the time the answer comes.
    const ShownDevice shown = ShownDeviceOf(this);
    const ExchangeResult r = m_model->ReadPidPassTables(&tables);
    // A failed read changes neither the list nor the mark, so a list read earlier from this device
    // can still be written.
    if (r) {
        m_pidPass->Show(PidPassItemsOfTables(tables));
        m_passRead.MarkReadIf(true, shown);
    }
    return r;
}

void TfmMux_4Out::btnGetTransparentTransmitTableClick()
{
    if (!ReadTransparentList())
        ShowServerGetFault(this);
}

void TfmMux_4Out::btnClearClick()
{
    m_pidPass->Clear();
}

void TfmMux_4Out::btnDeleteClick()
{
    m_pidPass->DeleteSelected();
}

void TfmMux_4Out::btnAddClick()
{
    m_pidPass->Add();
}

void TfmMux_4Out::btnModify_TT_TableClick()
{
    m_pidPass->Modify();
}

void TfmMux_4Out::btnSetTransparentTransmitTableClick()
{
    // Every channel's table is written: one the list never showed would be cleared.
    if (!RequireRead(this, m_passRead))
        return;
    // Starts out empty, so a channel without a row in the list goes to the device as an empty
    // table and loses the entries it had there. Rows that cannot be turned into tables end the
    // command with nothing sent.
    Mux47PidPassTables tables {};
    if (!PidPassTablesOfItems(TransparentItems(), &tables)) {
        ShowOperationFailed(this);
        return;
    }
    m_model->WritePidPassTables(tables);
}

// --- configuration file -----------------------------------------------------------------------------

void TfmMux_4Out::MarkRoutedInputs(QTreeWidget* outputTree, int output)
{
    if (outputTree->topLevelItemCount() == 0)
        return;
    // The tree has three levels: the output's root, the input channels and their programs. Every
    // program found under an output is marked in the input tree as routed to that output, by its
    // channel number and program index.
    QTreeWidgetItem* root = outputTree->topLevelItem(0);
    for (int c = 0; c < root->childCount(); ++c) {
        QTreeWidgetItem* channelNode = root->child(c);
        for (int p = 0; p < channelNode->childCount(); ++p)
            m_model->UpdateInputProgramNode(GetChNo(channelNode), GetPrgIndex(channelNode->child(p)), output);
    }
}

void TfmMux_4Out::SaveConfigFile(const QString& fileName)
{
    // Everything is read before the file is touched: a configuration with a part missing
    // would clear that part of the device it is loaded into.
    auto config = std::make_unique<Mux4OutConfig>();
    // Format, peers and timeout are read from the page before the call, so the lambda needs
    // nothing from the model while it runs.
    const uint32_t format = m_model->PrgListFormat;
    const bool read = DeviceCall(this, [peer = Peer { m_model->Ip(), m_model->Port() },
                                        selected = SelectedPeer(m_model->Ip()), format,
                                        timeout = DeviceTimeoutMs(DeviceTimeout::Out4Mux), &config] {
        Mux4OutConfig& c = *config;
        // The indexing differs between the parts: the list of channel 1 goes to Out[0], whereas
        // LoadConfigFile takes the pass table of channel 1 from Pass[1].
        for (int ch = 1; ch <= kMux47Channels; ++ch) {
            std::vector<uint8_t> list;
            if (!ReadMux47OutputList(selected, ch, 0, timeout, &list) || !ParseMux47PrgList(format, list, c.Out[ch - 1]))
                return false;
        }
        Mux47RoutingTable table;
        if (!ReadMux47RoutingTable(peer, &table))
            return false;
        c.TableSize = table.Size;
        c.Table = table.Bytes;
        uint32_t rateA = 0, rateB = 0, tsA = 0, tsB = 0;
        bool nitA = false, sdtA = false, nitB = false, sdtB = false;
        if (!ReadMux47Param(peer, kMux47RateA, &rateA) || !ReadMux47Param(peer, kMux47TsIdA, &tsA)
            || !ReadMux47Flag(peer, kMux47NitA, &nitA) || !ReadMux47Flag(peer, kMux47SdtA, &sdtA)
            || !ReadMux47Param(peer, kMux47RateB, &rateB) || !ReadMux47Param(peer, kMux47TsIdB, &tsB)
            || !ReadMux47Flag(peer, kMux47NitB, &nitB) || !ReadMux47Flag(peer, kMux47SdtB, &sdtB))
            return false;
        // The file keeps rates in Mbit/s where the device counts kbit/s, so 38015 is stored as
        // 38.015; LoadConfigFile scales it back with ScaleToUnits.
        c.RateA = rateA * 0.001;
        c.TsIdA = int32_t(tsA);
        c.NitA = nitA, c.SdtA = sdtA;
        c.RateB = rateB * 0.001;
        c.TsIdB = int32_t(tsB);
        c.NitB = nitB, c.SdtB = sdtB;
        return bool(ReadMux47PidPassTables(peer, &c.Pass));
    });
    if (!read) {
        ShowServerGetFault(this);
        return;
    }
    const std::vector<uint8_t> bytes = EncodeMux4OutConfig(*config);
    TReplacingFile out(fileName);
    if (!out.Commit(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())))
        ShowMessage(this, out.ErrorString(), QString(), MsgIcon::Error);
}

void TfmMux_4Out::LoadConfigFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage(this, file.errorString(), QString(), MsgIcon::Error);
        return;
    }
    // One byte more than a configuration holds is asked for, so a longer file reaches the decoder
    // with a size that differs from a proper one instead of being cut to fit. It also bounds the
    // memory used for a wrongly chosen file.
    const QByteArray bytes = file.read(kMux4OutConfigFileSize + 1);
    file.close();
    const uint32_t format = m_model->PrgListFormat;
    // Held by a shared_ptr because the steps below capture copies of it: the configuration lives
    // as long as any step that still refers to it.
    const std::shared_ptr<const Mux4OutConfig> config = DecodeMux4OutConfig(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size())), format);
    if (!config) {
        ShowOperationFailed(this);
        return;
    }

    // One command of many steps: the first the device does not take ends it, and a load the
    // operator gives up part-way leaves its line.
    const WriteOutcome outcome = DeviceCall(this, [peer = Peer { m_model->Ip(), m_model->Port() },
                                                   selected = SelectedPeer(m_model->Ip()), format,
                                                   timeout = DeviceTimeoutMs(DeviceTimeout::Out4Mux), c = config] {
        // Steps are gathered here and carried out by Run, so the order of the Add calls is the
        // order on the wire: selection table, output parameters, pass tables, selection requests,
        // program texts.
        WriteSteps steps;
        steps.Add([selected, c] {
            Mux47RoutingTable table;
            table.Size = c->TableSize;
            table.Bytes = c->Table;
            return WriteMux47RoutingTable(selected, table);
        });
        steps.Add([peer, c] { return WriteMux47Param(peer, kMux47RateA, ScaleToUnits(c->RateA, kMux47KbitPerMbit)); });
        steps.Add([peer, c] { return WriteMux47Param(peer, kMux47TsIdA, uint32_t(c->TsIdA)); });
        steps.Add([peer, c] { return WriteMux47Flag(peer, kMux47NitA, c->NitA); });
        steps.Add([peer, c] { return WriteMux47Flag(peer, kMux47SdtA, c->SdtA); });
        steps.Add([peer, c] { return WriteMux47Param(peer, kMux47RateB, ScaleToUnits(c->RateB, kMux47KbitPerMbit)); });
        steps.Add([peer, c] { return WriteMux47Param(peer, kMux47TsIdB, uint32_t(c->TsIdB)); });
        steps.Add([peer, c] { return WriteMux47Flag(peer, kMux47NitB, c->NitB); });
        steps.Add([peer, c] { return WriteMux47Flag(peer, kMux47SdtB, c->SdtB); });
        for (int ch = 1; ch <= kMux47Channels; ++ch)
            steps.Add([peer, c, ch] { return WritePidPassChannel(peer, kMux47Type, ch, c->Pass[std::size_t(ch)]); });
        // The device takes the new selection once the output list of a channel that feeds
        // the output is asked for with flag 1.
        const int row = Mux47RowLength(c->TableSize);
        // One request per output is enough, hence the break. If output 1 appears in the rows of
        // channels 3 and 5, only channel 3 is asked; an output that no channel feeds adds no step.
        // Channel numbers count from 1, so with rows of 128 bytes channel 3 covers bytes 256 to
        // 383.
        for (uint8_t output : { uint8_t(1), uint8_t(2) }) {
            for (int ch = 1; ch <= kMux47Channels; ++ch) {
                const auto begin = c->Table.begin() + (ch - 1) * row;
                if (std::find(begin, begin + row, output) == begin + row)
                    continue;
                steps.Add([selected, ch, timeout] {
                    std::vector<uint8_t> list;
                    return ReadMux47OutputList(selected, ch, 1, timeout, &list);
                });
                break;
            }
        }
        // The index i is captured by value, as the step runs after the loop has moved on. The
        // table t is captured by reference, which holds because it lies inside the configuration
        // that the captured c keeps alive.
        for (const PrgTable& t : c->Out)
            for (int i = 0; i < t.Count; ++i)
                steps.Add([peer, c, &t, i, format] { return SendMux47ModifiedProgram(peer, t.Items[i], format); });
        return steps.Run();
    });
    // After a load that did not go through, nothing is read back and the page keeps showing what
    // it had.
    if (!ReportWrites(this, m_model->Log, QStringLiteral("Local Load"), outcome))
        return;
    // What the device now holds, read back as one command: a device that falls silent is
    // not asked further, and a failure is said once.
    TReadRun run;
    // The output trees are refreshed before MarkRoutedInputs, which takes the routing from them;
    // marking first would use the selection from before the load.
    run.Take(m_model->RefreshOutputA());
    if (run.Going())
        run.Take(m_model->RefreshOutputB());
    MarkRoutedInputs(tvOut1Program, 1);
    MarkRoutedInputs(tvOut2Program, 2);
    if (run.Going() && Online)
        ReadParameters(run);
    // A successful read also marks the pass list as read from this device, so it can be changed
    // and written after a load without pressing Get first.
    if (run.Going())
        run.Take(ReadTransparentList());
    if (run.Failed)
        ShowServerGetFault(this);
}

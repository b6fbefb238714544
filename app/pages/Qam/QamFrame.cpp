/*
 * Builds the QAM modulator's page and runs its exchanges with the device whose address SetAddress
 * gave. A read fills m_params and then the controls; on the way back ParamsToSend checks the
 * controls and merges them into a copy of that record, for the device or for a file. The PID
 * filter page keeps two things apart: what the device was last known to pass, and whether the
 * marks in the list may be written to it. A timer polls the bit rate while the Parameters page is
 * in front.
 */
#include "pages/Qam/QamFrame.h"

#include "CableNitFrame/NITQamFrame.h"
#include "Modulator/FieldEdit.h"
#include "NitTreeFrame/NitTreeFrame.h"
#include "ProgramOrderFrame/program_order_frame.h"
#include "PsiEditor/PsiEditor.h"
#include "platform/core/ReplaceFile.h"
#include "platform/gui/EditWidth.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/RadioGroup.h"
#include "z/ctrls/Validators.h"
#include "z/nit.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <limits>

namespace {

// Positions in the list given to SetImages; SetRowMark sets no icon for a position beyond the
// list's end.
constexpr int kPassPicture = 4;
constexpr int kBlockPicture = 6;
constexpr int kMarkRole = Qt::UserRole;
constexpr int kMaxIpLength = 16;

const char* const kRangeMessage = "input out of Range ";

// Shows a flag read from the device on its pair: `on` for 1, `off` for 0, and neither for
// a code the pair has no button for (it goes back as it came).
void ShowFlagCode(QRadioButton* on, QRadioButton* off, uint8_t code)
{
    for (QRadioButton* button : { on, off }) {
        // An exclusive button that is checked cannot be unchecked by code, so exclusivity is
        // lifted while both are set. For a code of 2 the loop picks `off`, but the test for at
        // most 1 fails and both end unchecked.
        button->setAutoExclusive(false);
        button->setChecked(button == (code == 1 ? on : off) && code <= 1);
        button->setAutoExclusive(true);
    }
}

SelectedPeer DevicePeerOf(const QString& ip)
{
    return SelectedPeer(ip.toStdString());
}

// Two cases in BitBtn43Click end in this text: more PIDs than the filter holds, where nothing is
// sent, and a write that failed.
QString FilterFailureText()
{
    return LangText("过滤失败", "Filter failure");
}

} // namespace

TfmQam::TfmQam(QWidget* owner)
    : QFrame(owner)
{
    PageControl9 = Named(new QTabWidget(this), "PageControl9");
    tabParameters = Named(new QWidget, "tabParameters");
    tabNitParameters = Named(new QWidget, "tabNitParameters");
    tabPidFilter = Named(new QWidget, "tabPidFilter");
    tabNitParse = Named(new QWidget, "tabNitParse");
    tabProgramOrder = Named(new QWidget, "tabProgramOrder");
    // InitFrame sets the tab captions by index, so the order of these calls and the indexes there
    // must change together.
    PageControl9->addTab(tabParameters, QStringLiteral("Parameters"));
    PageControl9->addTab(tabNitParameters, QStringLiteral("Nit Parameters"));
    PageControl9->addTab(tabPidFilter, QStringLiteral("PID Filter"));
    PageControl9->addTab(tabNitParse, QStringLiteral("Nit Parse"));
    PageControl9->addTab(tabProgramOrder, QStringLiteral("Program Order"));

    // --- parameters ---
    QWidget* p = tabParameters;
    lblQamMode = Named(new QLabel(QStringLiteral("Qam Mode"), p), "lblQamMode");
    ComboBox1 = Named(new QComboBox(p), "ComboBox1");
    lblCircleMode = Named(new QLabel(QStringLiteral("CircleMode"), p), "lblCircleMode");
    ComboBox15 = Named(new QComboBox(p), "ComboBox15");
    lblSymbolRate = Named(new QLabel(QStringLiteral("Symbol_Rate"), p), "lblSymbolRate");
    Edit41 = Named(new QLineEdit(p), "Edit41");
    lblInputMode = Named(new QLabel(QStringLiteral("Input Mode"), p), "lblInputMode");
    ComboBox2 = Named(new QComboBox(p), "ComboBox2");
    lblRfAtt = Named(new QLabel(QStringLiteral("RF ATT"), p), "lblRfAtt");
    Edit42 = Named(new QLineEdit(p), "Edit42");
    lblFrequency = Named(new QLabel(QStringLiteral("Frequency"), p), "lblFrequency");
    Edit43 = Named(new QLineEdit(p), "Edit43");
    lblBitRate = Named(new QLabel(QStringLiteral("BitRate"), p), "lblBitRate");
    Edit92 = Named(new QLineEdit(p), "Edit92");
    lblMaxBitRate = Named(new QLabel(QStringLiteral("Max BitRate"), p), "lblMaxBitRate");
    Edit93 = Named(new QLineEdit(p), "Edit93");
    Edit92->setReadOnly(true);
    Edit93->setReadOnly(true);
    // The frequency below 1000 MHz with two decimals, the symbol rate up to 7 Msym/s with
    // three, the attenuation byte in tenths, and the bit rate of the largest status word.
    const std::pair<QLineEdit*, const char*> widest[] = {
        { Edit43, "999.99" }, { Edit41, "7.000" }, { Edit42, "25.5" }, { Edit92, "93.998" }, { Edit93, "93.998" },
    };
    for (const auto& [edit, text] : widest)
        SetWidestText(edit, QString::fromLatin1(text));
    for (auto [list, table] : { std::pair { ComboBox1, std::span<const TNameValue>(kQamModeItems) },
                                std::pair { ComboBox2, std::span<const TNameValue>(kQamInputItems) },
                                std::pair { ComboBox15, std::span<const TNameValue>(kQamLoopOutItems) } }) {
        FillStringsFromTable(list, table.data(), int(table.size()));
        // A combo box takes its first entry as current when it is filled; -1 undoes that, so no
        // mode is shown before a read has brought one.
        list->setCurrentIndex(-1);
    }

    gbNitInsert = Named(new QGroupBox(QStringLiteral("Nit Insert"), p), "gbNitInsert");
    RadioButton61 = Named(new QRadioButton(QStringLiteral("Enable"), gbNitInsert), "RadioButton61");
    RadioButton62 = Named(new QRadioButton(QStringLiteral("Disable"), gbNitInsert), "RadioButton62");
    auto* nitRow = new QHBoxLayout(gbNitInsert);
    nitRow->addWidget(RadioButton61);
    nitRow->addWidget(RadioButton62);
    gbFreqReverse = Named(new QGroupBox(QStringLiteral("Freq Reverse"), p), "gbFreqReverse");
    RadioButton63 = Named(new QRadioButton(QStringLiteral("Yes"), gbFreqReverse), "RadioButton63");
    RadioButton64 = Named(new QRadioButton(QStringLiteral("no"), gbFreqReverse), "RadioButton64");
    auto* reverseRow = new QHBoxLayout(gbFreqReverse);
    reverseRow->addWidget(RadioButton63);
    reverseRow->addWidget(RadioButton64);
    // Neither pair shows a choice until a read shows the device's.
    rgEncodeMode = Named(new TRadioGroup(p), "rgEncodeMode");
    rgEncodeMode->setTitle(QStringLiteral("Encode Mode"));
    FillStringsFromTable(rgEncodeMode, kQamEncodeModeItems, int(std::size(kQamEncodeModeItems)));
    rgEncodeMode->SetColumns(2);
    // No mode is chosen until a read shows the device's.
    cbPatIns = Named(new QCheckBox(QStringLiteral("Pat Insert"), p), "cbPatIns");
    cbPmtIns = Named(new QCheckBox(QStringLiteral("Pmt Insert"), p), "cbPmtIns");
    cbSdtIns = Named(new QCheckBox(QStringLiteral("Sdt Insert"), p), "cbSdtIns");
    BitBtn34 = Named(new QPushButton(QStringLiteral("Refresh"), p), "BitBtn34");
    BitBtn35 = Named(new QPushButton(QStringLiteral("Set"), p), "BitBtn35");
    btnPsiEdit = Named(new QPushButton(QStringLiteral("SI Edit"), p), "btnPsiEdit");
    btnGetOrgSdt = Named(new QPushButton(QStringLiteral("Get Original SI"), p), "btnGetOrgSdt");

    auto* grid = new QGridLayout;
    AddFieldRow(grid, 0, lblQamMode, ComboBox1);
    AddFieldRow(grid, 1, lblCircleMode, ComboBox15);
    AddFieldRow(grid, 2, lblSymbolRate, Edit41, "Msym/s");
    AddFieldRow(grid, 3, lblInputMode, ComboBox2);
    AddFieldRow(grid, 4, lblRfAtt, Edit42, "dB");
    AddFieldRow(grid, 5, lblFrequency, Edit43, "MHz");
    AddFieldRow(grid, 6, lblBitRate, Edit92, "Mbps");
    AddFieldRow(grid, 7, lblMaxBitRate, Edit93, "Mbps");
    auto* flags = new QVBoxLayout;
    flags->addWidget(gbNitInsert);
    flags->addWidget(gbFreqReverse);
    flags->addWidget(rgEncodeMode);
    flags->addWidget(cbPatIns);
    flags->addWidget(cbPmtIns);
    flags->addWidget(cbSdtIns);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : { BitBtn34, BitBtn35, btnPsiEdit, btnGetOrgSdt })
        buttons->addWidget(b);
    auto* columns = new QHBoxLayout;
    columns->addLayout(grid);
    columns->addLayout(flags);
    auto* parameters = new QVBoxLayout(p);
    parameters->addLayout(columns);
    parameters->addLayout(buttons);
    parameters->addStretch();

    // The last arguments equal the lengths of the widest texts given above: 5 for "7.000", 4 for
    // "25.5" and 6 for "999.99". A wider format needs both places changed.
    BindKeySet(Edit41, kKeysDigits | kKeysDot | kKeysClipboard, 5);
    BindKeySet(Edit42, kKeysDigits | kKeysDot | kKeysClipboard, 4);
    BindKeySet(Edit43, kKeysDigits | kKeysDot | kKeysClipboard, 6);
    // textEdited comes from the operator's typing alone. With textChanged, the setText calls of
    // ParamsToControls would run the range checks too and could raise messages about values the
    // device itself reported.
    connect(Edit41, &QLineEdit::textEdited, this, [this] { Edit41Change(); });
    connect(Edit42, &QLineEdit::textEdited, this, [this] { Edit42Change(); });
    connect(Edit43, &QLineEdit::textEdited, this, [this] { Edit43Change(); });
    connect(BitBtn34, &QPushButton::clicked, this, [this] { BitBtn34Click(); });
    connect(BitBtn35, &QPushButton::clicked, this, [this] { BitBtn35Click(); });
    connect(btnPsiEdit, &QPushButton::clicked, this, [this] { btnPsiEditClick(); });
    connect(btnGetOrgSdt, &QPushButton::clicked, this, [this] { btnGetOrgSdtClick(); });

    Timer1 = Named(new QTimer(this), "Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    // The lambda remembers the page shown last, so that only entering or leaving Parameters
    // counts. Going from PID Filter to Nit Parse finds false on both sides and returns at once.
    // The first tab added is the current one, hence the start value.
    connect(PageControl9, &QTabWidget::currentChanged, this, [this, shown = tabParameters](int) mutable {
        const bool now = PageControl9->currentWidget() == tabParameters;
        if (now == (shown == tabParameters))
            return;
        shown = PageControl9->currentWidget();
        now ? tabParametersShow() : tabParametersHide();
    });

    // --- PID filter ---
    ListView6 = Named(new QTreeWidget(tabPidFilter), "ListView6");
    ListView6->setRootIsDecorated(false);
    ListView6->setUniformRowHeights(true);
    ListView6->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView6->setHeaderLabels({ QStringLiteral("PID(Dec)"), QStringLiteral("PID(Hex)") });
    ListView6->setAccessibleName(QStringLiteral("PID list"));
    BitBtn44 = Named(new QPushButton(QStringLiteral("Select PID"), tabPidFilter), "BitBtn44");
    BitBtn20 = Named(new QPushButton(QStringLiteral("Clear PID"), tabPidFilter), "BitBtn20");
    BitBtn42 = Named(new QPushButton(QStringLiteral("Get PID"), tabPidFilter), "BitBtn42");
    BitBtn43 = Named(new QPushButton(QStringLiteral("PID Filter"), tabPidFilter), "BitBtn43");
    Label58 = Named(new QLabel(tabPidFilter), "Label58");
    auto* pidButtons = new QHBoxLayout;
    for (QPushButton* b : { BitBtn44, BitBtn20, BitBtn42, BitBtn43 })
        pidButtons->addWidget(b);
    pidButtons->addWidget(Label58, 1);
    auto* pid = new QVBoxLayout(tabPidFilter);
    pid->addWidget(ListView6);
    pid->addLayout(pidButtons);
    // The list and the PID Filter button stay disabled until Get PID or Select PID has put rows
    // into the list.
    SetPidListUsable(false);
    BitBtn43->setEnabled(false);
    connect(BitBtn42, &QPushButton::clicked, this, [this] { BitBtn42Click(); });
    connect(BitBtn44, &QPushButton::clicked, this, [this] { BitBtn44Click(); });
    connect(BitBtn20, &QPushButton::clicked, this, [this] { BitBtn20Click(); });
    connect(BitBtn43, &QPushButton::clicked, this, [this] { BitBtn43Click(); });
    connect(ListView6, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { ListView6Click(item); });

    // --- the embedded editors ---
    fmQamNIT1 = Named(new TfmQamNIT(tabNitParameters), "fmQamNIT1");
    (new QVBoxLayout(tabNitParameters))->addWidget(fmQamNIT1);
    // Connections from the button to the editor itself are cut first; otherwise one click would
    // run the editor's handler as well as the one here, which sends to this page's device.
    QObject::disconnect(fmQamNIT1->btnSend, nullptr, fmQamNIT1, nullptr);
    connect(fmQamNIT1->btnSend, &QPushButton::clicked, this, [this] { fmQamNIT1btnSendClick(); });
    fmNitTree1 = Named(new TfmNitTree(tabNitParse), "fmNitTree1");
    (new QVBoxLayout(tabNitParse))->addWidget(fmNitTree1);
    fmProgram_order1 = Named(new TfmProgram_order(tabProgramOrder), "fmProgram_order1");
    (new QVBoxLayout(tabProgramOrder))->addWidget(fmProgram_order1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl9);
}

void TfmQam::InitFrame()
{
    // The indexes follow the addTab calls of the constructor; a page inserted there shifts the
    // captions here.
    PageControl9->setTabText(0, QStringLiteral("Parameters"));
    PageControl9->setTabText(1, QStringLiteral("Nit Parameters"));
    PageControl9->setTabText(2, QStringLiteral("PID Filter"));
    PageControl9->setTabText(3, QStringLiteral("Nit Parse"));
    PageControl9->setTabText(4, QStringLiteral("Program Order"));
    lblQamMode->setText(QStringLiteral("Qam Mode"));
    lblCircleMode->setText(QStringLiteral("CircleMode"));
    lblSymbolRate->setText(QStringLiteral("Symbol_Rate"));
    lblBitRate->setText(QStringLiteral("BitRate"));
    lblInputMode->setText(QStringLiteral("Input Mode"));
    lblRfAtt->setText(QStringLiteral("RF ATT"));
    lblFrequency->setText(QStringLiteral("Frequency"));
    lblMaxBitRate->setText(QStringLiteral("Max BitRate"));
    gbNitInsert->setTitle(QStringLiteral("Nit Insert"));
    cbPatIns->setText(QStringLiteral("Pat Insert"));
    cbPmtIns->setText(QStringLiteral("Pmt Insert"));
    cbSdtIns->setText(QStringLiteral("Sdt Insert"));
    btnPsiEdit->setText(QStringLiteral("SI Edit"));
    rgEncodeMode->setTitle(QStringLiteral("Encode Mode"));
    btnGetOrgSdt->setText(QStringLiteral("Get Original SI"));
    BitBtn44->setText(QStringLiteral("Select PID"));
    BitBtn20->setText(QStringLiteral("Clear PID"));
    BitBtn42->setText(QStringLiteral("Get PID"));
    BitBtn43->setText(QStringLiteral("PID Filter"));
    ListView6->setHeaderLabels({ QStringLiteral("PID(Dec)"), QStringLiteral("PID(Hex)") });
    // From here on the texts come from UiTextTable and replace the English ones the constructor
    // gave.
    gbFreqReverse->setTitle(UiTextTable[UT_FreqReverse]);
    RadioButton63->setText(UiTextTable[UT_Yes]);
    RadioButton64->setText(UiTextTable[UT_No]);
    RadioButton61->setText(UiTextTable[UT_Enable]);
    RadioButton62->setText(UiTextTable[UT_Disable]);
    BitBtn34->setText(UiTextTable[UT_Refresh]);
    BitBtn35->setText(UiTextTable[UT_Set]);
    LocaliseProgramOrder(fmProgram_order1);
    fmQamNIT1->LocaliseCableNit();
}

void TfmQam::SetAddress(const QString& ip)
{
    // A rate still on its way from the device shown before is not this device's.
    CancelDevicePolls(this);
    // The exchanges copy their peer from m_ip when they are started, so a new address holds for
    // the next exchange and not for one already under way. A dotted IPv4 address has at most 15
    // characters and passes the cut whole.
    m_ip = ip.left(kMaxIpLength);
    fmProgram_order1->SetIp(m_ip.toLatin1().constData());
    // The record read from the device shown before, what it passes (Select PID would list
    // it as this device's, and PID Filter write it) and the highest rate it reached went
    // with the sheet's look when the window gave it this device.
}

void TfmQam::SetImages(const TImageList* images)
{
    // Only the pointer is kept, so the list must outlive its use here. Rows marked before this
    // call get their icon at their next SetRowMark.
    m_images = images;
}

// --- parameters --------------------------------------------------------------------------------

bool TfmQam::GetParams(bool reportFailure)
{
    if (!GetRecord(this, ShownDeviceOf(this), m_params,
                   [peer = DevicePeerOf(m_ip), ms = Timeouts.Read](QamParams* read) {
                       return QamReadParams(peer, read, ms);
                   },
                   reportFailure))
        return false;
    // Reached only after a successful read; when the read fails the controls go on showing what
    // they showed before.
    ParamsToControls();
    return true;
}

void TfmQam::BitBtn34Click()
{
    GetParams(true);
}

void TfmQam::ParamsToControls()
{
    ShowCode(ComboBox1, m_params.QamMode);
    ShowCode(ComboBox2, m_params.Input);
    ShowCode(ComboBox15, m_params.LoopOut);
    ShowFlagCode(RadioButton61, RadioButton62, m_params.NitInsert);
    ShowFlagCode(RadioButton63, RadioButton64, m_params.Inversion);
    // ControlsToParams turns these three texts back into numbers with the same scales, so a scale
    // or a unit has to change in both places.
    Edit42->setText(FloatText(m_params.RfAttenuation / kQamRfScale));
    Edit43->setText(QString::asprintf("%.2f", m_params.Frequency / kQamFrequencyScale));
    Edit41->setText(QString::asprintf("%.3f", m_params.SymbolRate / kQamSymbolRateScale));
    ShowCode(rgEncodeMode, m_params.EncodeMode);
    // Any value other than 0 shows as checked, and ControlsToParams writes a checked box as 1: a
    // byte read as 2 goes back as 1. The radio pairs differ here, since they show no choice for
    // such a code and keep it.
    cbPatIns->setChecked(m_params.PatInsert != 0);
    cbSdtIns->setChecked(m_params.SdtInsert != 0);
    cbPmtIns->setChecked(m_params.PmtInsert != 0);
}

bool TfmQam::Complete() const
{
    // Only the edits the operator fills are checked, the same three that ControlsToParams
    // converts; the two bit rate edits are read-only displays.
    for (const QLineEdit* edit : { Edit42, Edit41, Edit43 })
        if (edit->text().isEmpty())
            return false;
    return true;
}

bool TfmQam::ControlsToParams(QamParams* params)
{
    constexpr double kMax32 = std::numeric_limits<uint32_t>::max();
    // Work starts from a copy of the record held, so what has no control on the page, such as the
    // spare byte, goes back as it was read. The caller's record is assigned only at the very end,
    // and a refused field leaves it untouched.
    QamParams p = m_params;
    uint32_t frequency = 0;
    uint32_t symbolRate = 0;
    uint32_t attenuation = 0;
    const QString range = QString::fromLatin1(kRangeMessage);
    // The first edit refused ends the chain, and the later ones are not converted. The limits are
    // what the record's fields can hold, not the narrower ranges checked during typing: the
    // attenuation is a byte in tenths, so 25.5 becomes 255 and just fits, while 25.6 would need
    // 256.
    if (!FieldFromEdit(this, Edit43, kQamFrequencyScale, kMax32, QStringLiteral("Range<1000"), &frequency)
        || !FieldFromEdit(this, Edit41, kQamSymbolRateScale, kMax32, range, &symbolRate)
        || !FieldFromEdit(this, Edit42, kQamRfScale, std::numeric_limits<uint8_t>::max(), range, &attenuation))
        return false;
    // A field showing no choice stands for the code this device's read gave it; with
    // neither it is no value, never sent as one of its entries.
    const ShownDevice shown = ShownDeviceOf(this);
    int qamMode = 0;
    int input = 0;
    int loopOut = 0;
    int nitInsert = 0;
    int inversion = 0;
    int encodeMode = 0;
    // The button values mirror ShowFlagCode. If the device reported 2 for a flag, neither button
    // was checked, and the code handed in by ReadCode sends the 2 back. ReadCode also gets the
    // device shown, because a code read from another device must not fill the gap.
    if (!ChoiceCodeOrShow(Choice::Values(ComboBox1), ReadCode(m_params, m_params.QamMode, shown), &qamMode)
        || !ChoiceCodeOrShow(Choice::Values(ComboBox2), ReadCode(m_params, m_params.Input, shown), &input)
        || !ChoiceCodeOrShow(Choice::Values(ComboBox15), ReadCode(m_params, m_params.LoopOut, shown), &loopOut)
        || !ChoiceCodeOrShow(Choice::Buttons({ { RadioButton61, 1 }, { RadioButton62, 0 } }),
                             ReadCode(m_params, m_params.NitInsert, shown), &nitInsert)
        || !ChoiceCodeOrShow(Choice::Buttons({ { RadioButton63, 1 }, { RadioButton64, 0 } }),
                             ReadCode(m_params, m_params.Inversion, shown), &inversion)
        || !ChoiceCodeOrShow(Choice::Values(rgEncodeMode), ReadCode(m_params, m_params.EncodeMode, shown), &encodeMode))
        return false;
    // The record copied above need not carry the write command, so it is put in here for whichever
    // use follows.
    p.Command = kQamWriteCmd;
    p.Frequency = frequency;
    p.SymbolRate = symbolRate;
    // The cast loses nothing, because FieldFromEdit was given the largest byte value as its limit.
    p.RfAttenuation = uint8_t(attenuation);
    p.QamMode = uint8_t(qamMode);
    p.Input = uint8_t(input);
    p.LoopOut = uint8_t(loopOut);
    p.NitInsert = uint8_t(nitInsert);
    p.Inversion = uint8_t(inversion);
    p.EncodeMode = uint8_t(encodeMode);
    p.PatInsert = cbPatIns->isChecked() ? 1 : 0;
    p.PmtInsert = cbPmtIns->isChecked() ? 1 : 0;
    p.SdtInsert = cbSdtIns->isChecked() ? 1 : 0;
    *params = p;
    return true;
}

// Both ways out of the page pass through here: BitBtn35Click to the device and SaveConfigFile to a
// file. The tests run from the missing read over empty edits to values that do not convert, and
// the first that fails ends the attempt with *params unchanged.
bool TfmQam::ParamsToSend(QamParams* params)
{
    // The spare byte is this device's alone: without its read no entry can make up for it.
    if (!RequireRead(this, m_params))
        return false;
    if (!Complete()) {
        ShowMessage(this, UiTextTable[UT_PleaseCompleteFillIn], QString(), MsgIcon::Error);
        return false;
    }
    return ControlsToParams(params);
}

void TfmQam::BitBtn35Click()
{
    QamParams params;
    if (!ParamsToSend(&params))
        return;
    // The record takes the edits before the exchange and is not put back when the write fails. It
    // then agrees with the controls, and a Refresh brings the device's own values again.
    m_params.TakeEdited(params);
    const bool written = bool(DeviceCall(this, [peer = DevicePeerOf(m_ip), params, ms = Timeouts.Write] {
        return QamWriteParams(peer, params, ms);
    }));
    if (!written)
        ShowMessage(this, UiTextTable[UT_SettingFailure], QString(), MsgIcon::Error);
}

void TfmQam::SaveConfigFile(const QString& fileName)
{
    // The file gets what the controls show now, including edits not yet sent to the device. When
    // ParamsToSend refuses, no file is touched.
    QamParams params;
    if (!ParamsToSend(&params))
        return;
    const auto image = EncodeQamConfigFile(params);
    TReplacingFile file(fileName);
    if (!file.Commit(reinterpret_cast<const char*>(image.data()), qint64(image.size())))
        ShowMessage(this, QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.ErrorString()),
                    QString(), MsgIcon::Error);
}

void TfmQam::LoadConfigFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage(this, QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()),
                    QString(), MsgIcon::Error);
        return;
    }
    // One byte more than the format needs is asked for, so that a file that is too long shows. A
    // file of the right size gives exactly kQamConfigFileSize bytes, a longer one gives one more,
    // and the decoder sees the difference in the span's size.
    const QByteArray image = file.read(qint64(kQamConfigFileSize) + 1);
    file.close();
    QamParams stored;
    if (!DecodeQamConfigFile(std::span(reinterpret_cast<const uint8_t*>(image.constData()), size_t(image.size())),
                             &stored)) {
        ShowOperationFailed(this);
        return;
    }
    // The stored record goes straight to the device and touches neither m_params nor the controls;
    // these follow only from the read at the end.
    const ExchangeResult written = DeviceCall(this, [peer = DevicePeerOf(m_ip), stored, ms = Timeouts.Load] {
        return QamWriteParams(peer, stored, ms);
    });
    if (!written)
        ShowMessage(this, UiTextTable[UT_SettingFailure], QString(), MsgIcon::Error);
    // A device that did not answer at all is not asked again; one that answered is read
    // for what it holds now, whether or not it took the file.
    if (Unanswered(written.status))
        return;
    // After a failed write the operator has already had a message, so a failure of this read is
    // reported only when the write went well.
    GetParams(bool(written));
}

// Warns while the operator types and changes nothing: the text stays as typed. An empty edit
// passes here, since it occurs whenever a value is retyped, and Complete catches it before
// anything is sent.
void TfmQam::EditChange(QLineEdit* edit, double limit, bool limitIncluded, const char* format, const char* range)
{
    const QString text = edit->text();
    if (text.isEmpty())
        return;
    // These forms are caught before the conversion so that the message can show an example: ".5"
    // starts with a dot and "6.8.7" has two.
    if (text.startsWith(QLatin1Char('.')) || text.count(QLatin1Char('.')) > 1) {
        ShowMessage(this, QString::fromLatin1(format), QString(), MsgIcon::Warning);
        return;
    }
    double value = 0;
    if (!StrToFloatOrShow(this, text, &value))
        return;
    // The frequency limit is itself out of range, so 1000 warns and 999.99 does not. For the
    // symbol rate and the attenuation the limit is still allowed: 7 passes and 7.001 warns.
    if (limitIncluded ? value >= limit : value > limit)
        ShowMessage(this, QString::fromLatin1(range), QString(), MsgIcon::Warning);
}

void TfmQam::Edit41Change()
{
    EditChange(Edit41, 7, false, "Format Error (example:6.875)", kRangeMessage);
}

void TfmQam::Edit42Change()
{
    EditChange(Edit42, 16, false, "Format Error (example:16.0)", kRangeMessage);
}

void TfmQam::Edit43Change()
{
    EditChange(Edit43, 1000, true, "Format Error (example:870.00)", "Range<1000");
}

// --- status and SI -----------------------------------------------------------------------------

void TfmQam::StartMonitor()
{
    PageControl9->setCurrentWidget(tabParameters);
    // When the switch above changes the page, the signal has already started the timer through
    // tabParametersShow, and this merely restarts its interval. When Parameters was in front
    // already no signal comes, and this call alone starts it.
    Timer1->start();
}

void TfmQam::StopMonitor()
{
    // The timer stops first so that no new poll begins; the cancel then deals with one still under
    // way, whose result would otherwise be written into the rate edits.
    Timer1->stop();
    CancelDevicePolls(this);
}

void TfmQam::tabParametersShow()
{
    Timer1->start();
}

void TfmQam::tabParametersHide()
{
    // The rate edits are out of sight on the other pages, so polling pauses until
    // tabParametersShow starts the timer again.
    Timer1->stop();
    CancelDevicePolls(this);
}

void TfmQam::Timer1Timer()
{
    struct RateRead {
        bool Got = false;
        double Rate = 0;
    };
    // The first function works on copies of the peer and the time-out and touches no widget; the
    // second alone has `this` and updates the page with the result.
    StartDevicePoll(
        this,
        [peer = DevicePeerOf(m_ip), ms = Timeouts.Status] {
            RateRead read;
            read.Got = bool(QamReadStatus(peer, &read.Rate, ms));
            return read;
        },
        [this](const RateRead& read) {
            // A poll without an answer leaves both rates as they stand; the next tick tries again
            // without a message.
            if (!read.Got)
                return;
            // Edit93 shows the highest rate seen from this device. After readings of 30.5, 38.2
            // and 35.1, Edit92 shows 35.100 and Edit93 stays at 38.200.
            if (read.Rate > *m_maxRate)
                m_maxRate.Set(read.Rate);
            Edit92->setText(QString::asprintf("%.3f", read.Rate));
            Edit93->setText(QString::asprintf("%.3f", *m_maxRate));
        });
}

void TfmQam::btnGetOrgSdtClick()
{
    const bool done = bool(DeviceCall(this, [peer = DevicePeerOf(m_ip), ms = Timeouts.OriginalSi] {
        return QamGetOriginalSi(peer, ms);
    }));
    if (!done)
        ShowOperationFailed(this);
}

void TfmQam::btnPsiEditClick()
{
    // The address is a temporary that is gone once this call has returned, so the pointer is good
    // only during the call.
    ShowPsiEditorDll(m_ip.toLatin1().constData(), 2);
}

// --- PID filter --------------------------------------------------------------------------------

bool TfmQam::RowPasses(const QTreeWidgetItem* row)
{
    return row->data(0, kMarkRole).toBool();
}

void TfmQam::SetRowMark(QTreeWidgetItem* row, bool pass)
{
    // This mark is what RowPasses and so the filter write go by; the icon is only its picture.
    // Without an image list, or with one of five entries where the blocking picture has position
    // 6, the mark is still set.
    row->setData(0, kMarkRole, pass);
    const int picture = pass ? kPassPicture : kBlockPicture;
    if (m_images && picture < m_images->size())
        row->setIcon(0, m_images->at(picture));
}

void TfmQam::SetPidListUsable(bool usable)
{
    ListView6->setEnabled(usable);
    // The list is painted as a button face until it holds rows to choose from.
    QPalette colours = ListView6->palette();
    // The colour is taken from the frame's own palette, not from the list's, which an earlier call
    // has already altered.
    colours.setColor(QPalette::Base, palette().color(usable ? QPalette::Base : QPalette::Button));
    ListView6->setPalette(colours);
    ListView6->setAlternatingRowColors(usable);
}

// With `all` set there is a row for each PID from 0 to kQamPidCount - 1, and `pids` decides which
// are marked as passing; otherwise just the PIDs given get a row, in their order. Rows are
// appended, so callers clear the list first or it would hold PIDs twice.
void TfmQam::AddPidRows(const std::vector<uint16_t>& pids, bool all)
{
    QList<QTreeWidgetItem*> rows;
    const auto add = [this, &rows](int pid, bool pass) {
        // The hexadecimal text has at least two digits and grows as needed: 5 gives 0x05 and 256
        // gives 0x100.
        auto* row = new QTreeWidgetItem({ QString::number(pid), QString::asprintf("0x%.2X", unsigned(pid)) });
        SetRowMark(row, pass);
        rows.push_back(row);
    };
    if (all) {
        // The PIDs serve as indexes into this table, so those passed in must be below
        // kQamPidCount.
        std::vector<bool> applied(kQamPidCount, false);
        for (const uint16_t pid : pids)
            applied[pid] = true;
        // The null PID is marked as passing even when `pids` does not name it.
        applied[kQamNullPid] = true;
        for (int pid = 0; pid < kQamPidCount; ++pid)
            add(pid, applied[size_t(pid)]);
    } else {
        for (const uint16_t pid : pids)
            add(pid, true);
    }
    // With updates off the list paints once for the whole batch instead of along the way.
    ListView6->setUpdatesEnabled(false);
    ListView6->addTopLevelItems(rows);
    ListView6->setUpdatesEnabled(true);
}

void TfmQam::BitBtn42Click()
{
    // Taken before the exchange, so that the result is marked with the device that was asked.
    const ShownDevice shown = ShownDeviceOf(this);
    ListView6->clear();
    // Paints the emptied list at once, so the old rows are not left on screen during the exchange.
    ListView6->repaint();
    std::vector<uint16_t> pids;
    const bool got = bool(DeviceCall(this, [peer = DevicePeerOf(m_ip), &pids, ms = Timeouts.PidList] {
        return QamReadPidList(peer, &pids, ms);
    }));
    if (!got) {
        // What the device passes is not known now: an earlier read may no longer hold.
        m_passedPids.TakeUnread();
        m_pidMapOfDevice.MarkReadIf(false, shown);
        ShowMessage(this, UiTextTable[UT_GettingFailure]);
        return;
    }
    // An empty answer counts as a read too: the device is then known to pass nothing, and Select
    // PID can build its full list on that.
    m_passedPids.TakeRead(pids, shown);
    m_pidMapOfDevice.MarkReadIf(true, shown);
    if (pids.empty()) {
        ShowMessage(this, LangText("没有过滤的 PID", "there is not Filter PID"));
        return;
    }
    // Every passing PID gets its row, however many the device names.
    AddPidRows(pids, false);
    SetPidListUsable(true);
    BitBtn43->setEnabled(true);
}

void TfmQam::BitBtn44Click()
{
    const ShownDevice shown = ShownDeviceOf(this);
    ListView6->clear();
    // The buttons stay off while the full list is built, and all come back together at the end,
    // now with PID Filter among them.
    for (QPushButton* b : { BitBtn42, BitBtn20, BitBtn44 })
        b->setEnabled(false);
    Label58->setText(LangText("请稍候 ... ", "Please Wait ... "));
    // No event is handled until the rows are built, so without this direct repaint the waiting
    // text would never be seen.
    Label58->repaint();
    // Without this device's read the rows show the null PID alone passing, as made.
    const bool known = m_passedPids.ReadFrom(shown);
    AddPidRows(known ? m_passedPids.Fields() : std::vector<uint16_t> {}, true);
    // When nothing was read from this device, the marks are only a starting picture, and
    // BitBtn43Click refuses to write them until Get PID succeeds or Clear PID makes every mark the
    // operator's choice.
    m_pidMapOfDevice.MarkReadIf(known, shown);
    SetPidListUsable(true);
    for (QPushButton* b : { BitBtn43, BitBtn42, BitBtn20, BitBtn44 })
        b->setEnabled(true);
    Label58->clear();
}

void TfmQam::BitBtn20Click()
{
    // The rows stay and are all set to blocked, the null PID's among them, so that the operator
    // can mark the wanted ones from there.
    ListView6->setUpdatesEnabled(false);
    for (int i = 0; i < ListView6->topLevelItemCount(); ++i)
        SetRowMark(ListView6->topLevelItem(i), false);
    ListView6->setUpdatesEnabled(true);
    // Every row listed now bears the operator's mark.
    if (ListView6->topLevelItemCount() > 0)
        m_pidMapOfDevice.MarkReadIf(true, ShownDeviceOf(this));
}

void TfmQam::ListView6Click(QTreeWidgetItem* row)
{
    // A click flips one mark and leaves m_pidMapOfDevice as it is: one row changed by hand says
    // nothing about the origin of the others.
    if (row)
        SetRowMark(row, !RowPasses(row));
}

void TfmQam::BitBtn43Click()
{
    const ShownDevice shown = ShownDeviceOf(this);
    // The map blocks every PID no row passes: marks that stand for nothing of this device
    // would block its programs.
    if (!m_pidMapOfDevice.ReadFrom(shown)) {
        SayReadTheDeviceFirst(this);
        return;
    }
    std::vector<uint16_t> taken;
    for (int i = 0; i < ListView6->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = ListView6->topLevelItem(i);
        // The PID is read back from the decimal text AddPidRows put in the first column, so that
        // column must stay a plain number.
        if (RowPasses(row))
            taken.push_back(uint16_t(row->text(0).toInt()));
    }
    // The device's filter holds no more; a shortened filter would pass the wrong PIDs.
    if (taken.size() > size_t(kQamPidFilterMax)) {
        ShowMessage(this, FilterFailureText());
        return;
    }
    // `taken` is copied into the call because it is needed again below: after a success it becomes
    // the known filter, and the next Select PID shows it without another read.
    const bool filtered = bool(DeviceCall(this, [peer = DevicePeerOf(m_ip), taken, ms = Timeouts.PidFilter] {
        return QamWritePidFilter(peer, taken, ms);
    }));
    if (!filtered) {
        ShowMessage(this, FilterFailureText());
        return;
    }
    // The device took it: it passes these now.
    m_passedPids.TakeRead(taken, shown);
    ShowMessage(this, LangText("过滤成功", "Filter success"));
}

// --- cable NIT ---------------------------------------------------------------------------------

void TfmQam::fmQamNIT1btnSendClick()
{
    // The builder gets a bare pointer and no size, so the buffer is made for the largest table it
    // may write.
    std::vector<uint8_t> packets(kNitMaxPacketBytes);
    const int length = fmQamNIT1->BuildCableNitPackets(packets.data());
    // A negative length means that the editor gave no table; nothing is sent, and no message comes
    // from here.
    if (length < 0)
        return;
    // Cut to the length built, or the unused rest of the buffer would go to the device too.
    packets.resize(size_t(length));
    const bool sent = bool(DeviceCall(this, [peer = DevicePeerOf(m_ip), packets, ms = Timeouts.Nit] {
        return QamSendNit(peer, packets, ms);
    }));
    ShowMessage(this, sent ? LangText("NIT表发送成功", "NIT Table send success")
                           : LangText("NIT表发送失败", "NIT Table send failure"));
}

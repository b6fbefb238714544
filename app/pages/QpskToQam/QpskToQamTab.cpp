#include "pages/QpskToQam/QpskToQamTab.h"

#include "DEVFRAME/WriteSequence.h"
#include "mainwindow/TForm1.h"
#include "platform/gui/EditWidth.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/DisabledDuring.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/Validators.h"
#include "z/devnode.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <stdexcept>

namespace {

constexpr int kTreeTypeQpskToQam = 6;
constexpr int kConfirmSettleMs = 1000;

QString Hex4(unsigned value)
{
    return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper();
}

Peer SelectedDevice()
{
    return SelectedPeer(GetSelectedDevIp());
}

} // namespace

TQpskToQamTab::TQpskToQamTab(TForm1& form)
    : tabQpskToQam(Named(new QWidget, "tabQpskToQam"))
    , m_form(form)
    , m_params(tabQpskToQam)
    , m_outputFreqShown(tabQpskToQam)
    , m_list(tabQpskToQam)
    , m_selection(tabQpskToQam)
    , m_programCount(tabQpskToQam, 0)
{
    form.PageControl1->addTab(tabQpskToQam, QStringLiteral("QPSK To QAM Adaptor"));

    ComboBox13 = Named(new QComboBox(tabQpskToQam), "ComboBox13");
    ComboBox13->addItems({ "16QAM", "32QAM", "64QAM", "128QAM", "256QAM" });
    ComboBox14 = Named(new QComboBox(tabQpskToQam), "ComboBox14");
    ComboBox14->addItems({ "ASI Mode", "Tuner Mode" });
    Edit83 = Named(new QLineEdit(tabQpskToQam), "Edit83");
    Edit84 = Named(new QLineEdit(tabQpskToQam), "Edit84");
    Edit85 = Named(new QLineEdit(tabQpskToQam), "Edit85");
    Edit86 = Named(new QLineEdit(tabQpskToQam), "Edit86");
    Edit87 = Named(new QLineEdit(tabQpskToQam), "Edit87");
    // The widest value each range takes; the attenuation shows its byte in tenths.
    const std::pair<QLineEdit*, const char*> widest[] = {
        { Edit83, "2150" }, { Edit84, "45" }, { Edit85, "870" }, { Edit86, "6.952" }, { Edit87, "25.5" },
    };
    for (const auto& [edit, text] : widest)
        SetWidestText(edit, QString::fromLatin1(text));
    RadioButton65 = Named(new QRadioButton(QStringLiteral("Yes"), tabQpskToQam), "RadioButton65");
    RadioButton66 = Named(new QRadioButton(QStringLiteral("No"), tabQpskToQam), "RadioButton66");
    // Neither is ticked until a read shows the adaptor's inversion.
    TreeView5 = Named(new QTreeWidget(tabQpskToQam), "TreeView5");
    TreeView5->setHeaderHidden(true);
    TreeView5->setAccessibleName(QStringLiteral("Program Infomation"));
    new QTreeWidgetItem(TreeView5, { QStringLiteral("Program Infomation") });
    BitBtn36 = Named(new QPushButton(QStringLiteral("Refresh"), tabQpskToQam), "BitBtn36");
    BitBtn38 = Named(new QPushButton(QStringLiteral("Parse Prg"), tabQpskToQam), "BitBtn38");
    BitBtn40 = Named(new QPushButton(QStringLiteral("Confirm"), tabQpskToQam), "BitBtn40");

    BindKeySet(Edit83, kKeysDigits | kKeysClipboard, 4);
    BindKeySet(Edit84, kKeysDigits | kKeysClipboard, 5);
    BindKeySet(Edit85, kKeysDigits | kKeysClipboard, 6);
    BindKeySet(Edit86, kKeysDigits | kKeysDot | kKeysClipboard, 5);
    BindKeySet(Edit87, kKeysDigits | kKeysDot | kKeysClipboard, 4);
    BindExit(Edit83, [this](QObject*) { Edit83Exit(); });
    BindExit(Edit84, [this](QObject*) { Edit84Exit(); });
    BindExit(Edit85, [this](QObject*) { Edit85Exit(); });
    BindExit(Edit86, [this](QObject*) { Edit86Exit(); });
    BindExit(Edit87, [this](QObject*) { Edit87Exit(); });

    auto* grid = new QGridLayout;
    auto row = [grid, this](int r, const QString& caption, QWidget* field, const QString& unit) {
        auto* label = new QLabel(caption, tabQpskToQam);
        label->setBuddy(field);
        grid->addWidget(label, r, 0);
        grid->addWidget(field, r, 1);
        if (!unit.isEmpty())
            grid->addWidget(new QLabel(unit, tabQpskToQam), r, 2);
    };
    row(0, QStringLiteral("QAM Mode    "), ComboBox13, {});
    row(1, QStringLiteral("Input Mode    "), ComboBox14, {});
    row(2, QStringLiteral("Tuner Freq     "), Edit83, QStringLiteral("MHz"));
    row(3, QStringLiteral("Tuner Symbol_Rate    "), Edit84, QStringLiteral("Msym/s"));
    row(4, QStringLiteral("Output Freq    "), Edit85, QStringLiteral("MHz"));
    row(5, QStringLiteral("Symbol_Rate    "), Edit86, QStringLiteral("Msym/s"));
    row(6, QStringLiteral("RF ATT    "), Edit87, QStringLiteral("dB"));
    auto* inversion = new QHBoxLayout;
    inversion->addWidget(RadioButton65);
    inversion->addWidget(RadioButton66);
    grid->addWidget(new QLabel(QStringLiteral("Freq Reverse    "), tabQpskToQam), 7, 0);
    grid->addLayout(inversion, 7, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn36);
    buttons->addWidget(BitBtn38);
    buttons->addWidget(BitBtn40);
    auto* right = new QVBoxLayout;
    right->addLayout(grid);
    right->addLayout(buttons);
    right->addStretch();
    auto* layout = new QHBoxLayout(tabQpskToQam);
    layout->addWidget(TreeView5, 1);
    layout->addLayout(right);

    connect(BitBtn36, &QPushButton::clicked, this, [this] { BitBtn36Click(); });
    connect(BitBtn38, &QPushButton::clicked, this, [this] { BitBtn38Click(); });
    connect(BitBtn40, &QPushButton::clicked, this, [this] { BitBtn40Click(); });
    connect(TreeView5, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) { ProgramChecked(item); });
}

QList<QWidget*> TQpskToQamTab::Sheets() const
{
    return { tabQpskToQam };
}

void TQpskToQamTab::DeviceSelected(const QString&, int, bool online)
{
    // What the tab held of the adaptor shown before went with the sheet's look.
    m_online = online;
    RefreshQpskToQam();
}

void TQpskToQamTab::AfterRemoteLoad()
{
    // The operator's command: an adaptor that said nothing is told once and not asked
    // again; otherwise Refresh reads it (and tells its own failure).
    if (RefreshQpskToQam() == ReadEnd::Silent) {
        ShowOperationFailed(tabQpskToQam);
        return;
    }
    BitBtn36Click();
}

QTreeWidgetItem* TQpskToQamTab::Root() const
{
    return TreeView5->topLevelItem(0);
}

void TQpskToQamTab::ClearTree()
{
    QTreeWidgetItem* root = Root();
    qDeleteAll(root->takeChildren());
    root->setData(0, Qt::CheckStateRole, QVariant());
    // The selection is one byte per program listed: with the programs gone it would choose
    // programs the tab no longer shows, until it is read again for the list that comes.
    const ShownDevice shown = ShownDeviceOf(tabQpskToQam);
    m_list.MarkReadIf(false, shown);
    m_selection.MarkReadIf(false, shown);
}

void TQpskToQamTab::ShowInversion(std::optional<bool> inverted)
{
    // Both buttons may be clear: they stop unticking each other meanwhile.
    for (QRadioButton* button : { RadioButton65, RadioButton66 }) {
        button->setAutoExclusive(false);
        button->setChecked(inverted && *inverted == (button == RadioButton65));
        button->setAutoExclusive(true);
    }
}

void TQpskToQamTab::ClearPage()
{
    for (QLineEdit* edit : { Edit83, Edit84, Edit85, Edit86, Edit87 })
        edit->clear();
    // Not read is no choice: neither button ticked, as neither list shows an item.
    ShowInversion(std::nullopt);
    ComboBox13->setCurrentIndex(-1);
    ComboBox14->setCurrentIndex(-1);
    // The reserved bytes went with the values shown beside them.
    m_params.MarkReadIf(false, ShownDeviceOf(tabQpskToQam));
    ClearTree();
}

TQpskToQamTab::ReadEnd TQpskToQamTab::RefreshQpskToQam()
{
    ClearPage();
    if (!m_online)
        return ReadEnd::Read;
    bool empty = false;
    const ExchangeResult list = ReadList(kQ2qProgramListCmd, Timeouts.List, &empty);
    if (!list)
        return NothingCame(list) ? ReadEnd::Silent : ReadEnd::Failed;
    // A parameter read that fails leaves the page cleared and the refresh ends there: run
    // again, it would ask an adaptor that answers the list but not the parameters for ever.
    const ReadEnd end = ReadParamsAndSelection();
    // The adaptor's version is not asked of an adaptor that has just fallen silent.
    if (end != ReadEnd::Silent)
        m_form.QueryDevVersion();
    return end;
}

TQpskToQamTab::ReadEnd TQpskToQamTab::ReadParamsAndSelection()
{
    const auto endOf = [](const ExchangeResult& r) { return NothingCame(r) ? ReadEnd::Silent : ReadEnd::Failed; };
    const ExchangeResult params = ReadParams();
    if (!params) {
        ClearPage();
        return endOf(params);
    }
    const ExchangeResult selection = ReadSelection();
    return selection ? ReadEnd::Read : endOf(selection);
}

ExchangeResult TQpskToQamTab::ReadList(std::span<const uint8_t> command, int timeoutMs, bool* empty)
{
    ClearTree();
    Q2qProgramList list;
    const Peer device = SelectedDevice();
    const ShownDevice shown = ShownDeviceOf(tabQpskToQam);
    const ExchangeResult read = DeviceCall(tabQpskToQam, [device, command, timeoutMs, &list] {
        return Q2qReadProgramList(device, command, &list, timeoutMs);
    });
    *empty = false;
    if (!read) {
        m_programCount.Set(0);
        return read;
    }
    *empty = list.Datagrams == 0;
    BuildTree(DecodeQ2qPrograms(list.Data));
    m_list.MarkReadIf(true, shown);
    return read;
}

void TQpskToQamTab::BuildTree(const std::vector<Q2qProgramEntry>& programs)
{
    const QSignalBlocker quiet(TreeView5);
    QTreeWidgetItem* root = Root();
    int index = 0;
    for (const Q2qProgramEntry& p : programs) {
        auto* node = new QTreeWidgetItem(root, { QStringLiteral("Prg Name  ") + Q2qProgramName(p) });
        // The selection covers the first programs only; the others cannot be chosen.
        if (index < int(kQ2qSelectionSize))
            node->setCheckState(0, Qt::Unchecked);
        new QTreeWidgetItem(node, { QStringLiteral("Prg Number  ") + Hex4(p.ProgramNumber) });
        new QTreeWidgetItem(node, { QStringLiteral("PMT PID 0x") + Hex4(p.PmtPid) });
        new QTreeWidgetItem(node, { QStringLiteral("PCR PID 0x") + Hex4(p.PcrPid) });
        for (int slot = 0; slot < 8; ++slot) {
            const uint8_t type = p.StreamTypes[slot];
            if (slot > 0 && type == 0)
                break;
            const QString kind = type > 2 ? QStringLiteral("AUD PID 0x") : QStringLiteral("VID PID 0x");
            new QTreeWidgetItem(node, { kind + Hex4(p.StreamPids[slot] & 0x1FFFu) });
        }
        if (index == 0)
            TreeView5->expandAll();
        ++index;
    }
    m_programCount.Set(index);
}

ExchangeResult TQpskToQamTab::ReadParams()
{
    Q2qParams read;
    const Peer device = SelectedDevice();
    const ShownDevice shown = ShownDeviceOf(tabQpskToQam);
    const ExchangeResult got = DeviceCall(tabQpskToQam, [device, &read, ms = Timeouts.Params] {
        return Q2qReadParams(device, &read, ms);
    });
    if (!got)
        return got;
    m_params.TakeRead(read, shown);
    m_outputFreqShown.Set({ QString::number(m_params.OutputFreq / kQ2qOutputFreqScale), m_params.OutputFreq });
    Edit85->setText(m_outputFreqShown->text);
    Edit83->setText(QString::number(int16_t(m_params.TunerFreq)));
    Edit84->setText(QString::number(int16_t(m_params.TunerSymbolRate)));
    Edit86->setText(FloatText(m_params.SymbolRate / double(kQ2qSymbolRateScale)));
    Edit87->setText(FloatText(m_params.Attenuation / double(kQ2qAttenuationScale)));
    ComboBox13->setCurrentIndex(m_params.QamMode < ComboBox13->count() ? m_params.QamMode : -1);
    ComboBox14->setCurrentIndex(m_params.InputMode < ComboBox14->count() ? m_params.InputMode : -1);
    // A code of neither meaning shows neither button, and goes back as read (below).
    ShowInversion(m_params.Inversion <= 1 ? std::optional<bool>(m_params.Inversion == 1) : std::nullopt);
    return got;
}

ExchangeResult TQpskToQamTab::ReadSelection()
{
    Q2qSelection read {};
    const Peer device = SelectedDevice();
    const ShownDevice shown = ShownDeviceOf(tabQpskToQam);
    const ExchangeResult got = DeviceCall(tabQpskToQam, [device, &read, ms = Timeouts.Selection] {
        return Q2qReadSelection(device, &read, ms);
    });
    if (!got)
        return got;
    // Read after a list that did not come, it belongs to no program the tree shows: it is
    // shown, and stands for no device (the tree was emptied before the list was asked).
    m_selection.TakeEdited(read);
    m_selection.MarkReadIf(m_list.ReadFrom(shown), shown);
    ShowSelection();
    return got;
}

void TQpskToQamTab::ShowSelection()
{
    const QSignalBlocker quiet(TreeView5);
    QTreeWidgetItem* root = Root();
    for (int i = 0; i < std::min(root->childCount(), int(kQ2qSelectionSize)); ++i)
        root->child(i)->setCheckState(0, m_selection[size_t(i)] == 1 ? Qt::Checked : Qt::Unchecked);
}

void TQpskToQamTab::ProgramChecked(QTreeWidgetItem* item)
{
    if (item->parent() != Root())
        return;
    const int index = Root()->indexOfChild(item);
    if (index < 0 || index >= int(kQ2qSelectionSize))
        return;
    m_selection[size_t(index)] = item->checkState(0) == Qt::Checked ? 1 : 0;
}

void TQpskToQamTab::BitBtn36Click()
{
    bool empty = false;
    // A list that did not come for want of any answer ends the refresh: the parameters
    // and the selection keep what they showed.
    const ExchangeResult list = ReadList(kQ2qProgramListCmd, Timeouts.List, &empty);
    const ReadEnd end = NothingCame(list) ? ReadEnd::Silent : ReadParamsAndSelection();
    if (end != ReadEnd::Read || !list)
        ShowOperationFailed(tabQpskToQam);
}

void TQpskToQamTab::BitBtn38Click()
{
    bool empty = false;
    bool read = false;
    {
        const DisabledDuring parsing(BitBtn38);
        read = bool(ReadList(kQ2qParseCmd, Timeouts.Parse, &empty));
    }
    if (!read)
        return;
    if (empty) {
        ShowMessage(tabQpskToQam, QStringLiteral("Program is Null"));
        return;
    }
    ReadSelection();
}

void TQpskToQamTab::Edit83Exit()
{
    RangeExit(Edit83, 950, 2150, "Input Value Outof Range Min=950 Max=2150MHz");
}

void TQpskToQamTab::Edit84Exit()
{
    RangeExit(Edit84, 1, 45, "Input Value Outof Range Min=1 Max=45");
}

void TQpskToQamTab::Edit85Exit()
{
    RangeExit(Edit85, 48, 870, "Input Value Outof Range Min=48 Max=870");
}

void TQpskToQamTab::Edit86Exit()
{
    RangeExit(Edit86, 0, 6.952, "Input Value Outof Range Min=0 Max=6.952");
}

void TQpskToQamTab::Edit87Exit()
{
    RangeExit(Edit87, 0, 16, "Input Value Outof Range Min=0,Max=16");
}

void TQpskToQamTab::RangeExit(QLineEdit* edit, double min, double max, const char* message)
{
    // The tab made busy by its own exchange takes the focus from the edit: that is no
    // operator leaving it.
    // An edit left empty (blanks are no more) is Confirm's to name.
    if (edit->text().trimmed().isEmpty() || m_checkingExit || DeviceCallInFlight(tabQpskToQam))
        return;
    const QScopedValueRollback checking(m_checkingExit, true);
    double value = 0;
    if (!StrToFloatOrShow(tabQpskToQam, edit->text(), &value))
        return;
    const float single = float(value);
    if (single < float(min) || single > float(max)) {
        ShowMessage(tabQpskToQam, QString::fromLatin1(message));
        edit->setFocus();
    }
}

bool TQpskToQamTab::ControlsToParams(Q2qParams* params)
{
    Q2qParams p = m_params;
    // Showing what the read showed, the output frequency goes back as read, hundredths
    // included, whatever was typed and sent between.
    if (Edit85->text() == m_outputFreqShown->text) {
        p.OutputFreq = m_outputFreqShown->units;
    } else {
        double mhz = 0;
        if (!StrToFloatOrShow(tabQpskToQam, Edit85->text(), &mhz))
            return false;
        const double units = mhz * kQ2qOutputFreqScale;
        if (units != std::floor(units) || units < 0) {
            ShowConvertError(tabQpskToQam, std::invalid_argument(
                QStringLiteral("'%1' is not a valid integer value").arg(FloatText(units)).toStdString()));
            return false;
        }
        p.OutputFreq = uint32_t(units);
    }
    int tunerFreq = 0;
    int tunerRate = 0;
    double rate = 0;
    double attenuation = 0;
    if (!StrToIntOrShow(tabQpskToQam, Edit83->text(), &tunerFreq)
        || !StrToIntOrShow(tabQpskToQam, Edit84->text(), &tunerRate)
        || !StrToFloatOrShow(tabQpskToQam, Edit86->text(), &rate)
        || !StrToFloatOrShow(tabQpskToQam, Edit87->text(), &attenuation))
        return false;
    p.TunerFreq = uint16_t(tunerFreq);
    p.TunerSymbolRate = uint16_t(tunerRate);
    p.SymbolRate = uint16_t(std::lround(rate * kQ2qSymbolRateScale));
    p.Attenuation = uint8_t(std::lround(attenuation * kQ2qAttenuationScale));
    // A list or pair showing no choice stands for the code this adaptor's read gave it (one
    // no entry stands for goes back as it came).
    const ShownDevice shown = ShownDeviceOf(tabQpskToQam);
    int qamMode = 0;
    int inputMode = 0;
    int inversion = 0;
    if (!ChoiceCodeOrShow(Choice::Places(ComboBox13), ReadCode(m_params, m_params.QamMode, shown), &qamMode)
        || !ChoiceCodeOrShow(Choice::Places(ComboBox14), ReadCode(m_params, m_params.InputMode, shown), &inputMode)
        || !ChoiceCodeOrShow(Choice::Buttons({ { RadioButton65, 1 }, { RadioButton66, 0 } }),
                             ReadCode(m_params, m_params.Inversion, shown), &inversion))
        return false;
    p.QamMode = uint8_t(qamMode);
    p.InputMode = uint8_t(inputMode);
    p.Inversion = uint8_t(inversion);
    *params = p;
    return true;
}

void TQpskToQamTab::BitBtn40Click()
{
    // An edit left empty is named, as every page names it: a bare "Please Input Value"
    // leaves the operator to find which of five it is.
    for (QLineEdit* edit : { Edit83, Edit84, Edit85, Edit86, Edit87 })
        if (!EditFilledOrShow(edit))
            return;
    // The record and the selection hold bytes the tab does not show: they go only to the
    // adaptor whose reads gave them.
    const Peer device = SelectedDevice();
    const ShownDevice shown = ShownDeviceOf(tabQpskToQam);
    if (!RequireReadFrom(tabQpskToQam, shown, m_params, m_selection))
        return;
    Q2qParams params;
    if (!ControlsToParams(&params))
        return;
    m_params.TakeEdited(params);
    const Q2qSelection sent = m_selection;
    struct Confirmed {
        WriteOutcome writes;
        ExchangeResult check;
        Q2qSelection selection {};
    };
    Confirmed done;
    {
        const DisabledDuring confirming(BitBtn40);
        done = DeviceCall(tabQpskToQam, [device, params, sent, pause = m_form.Pause, ms = Timeouts.Selection] {
            Confirmed c;
            WriteSteps writes;
            writes.Add([&] { return Q2qWriteParams(device, params); });
            writes.Add([&] {
                // The adaptor answers neither write: once it has settled, its selection
                // tells whether it took them.
                if (!Q2qWriteSelection(device, sent))
                    return false;
                if (pause)
                    pause(kConfirmSettleMs);
                c.check = Q2qReadSelection(device, &c.selection, ms);
                return bool(c.check) && c.selection == sent;
            });
            c.writes = writes.Run();
            return c;
        });
    }
    if (done.check) {
        m_selection.TakeRead(done.selection, shown);
        ShowSelection();
    }
    ReportWrites(tabQpskToQam, WriteLog { &m_form, QString::fromStdString(device.ip), kTreeTypeQpskToQam },
                 QStringLiteral("Confirm"), done.writes);
}

void CreateQpskToQamTab(TForm1& form)
{
    form.AdoptBuiltInTab(std::make_unique<TQpskToQamTab>(form), { kTreeTypeQpskToQam });
}

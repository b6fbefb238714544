#include "Partial/D88/D88Frame.h"

#include "platform/gui/EditWidth.h"
#include "CableNitFrame/NITQamFrame.h"
#include "DEVFRAME/RecordExchange.h"
#include "PidFilterFrame/PidFilterFrame.h"
#include "PsiEditor/PsiEditor.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/InputValue.h"
#include "z/ctrls/LedColor.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/RadioGroup.h"
#include "z/ctrls/StatusLamp.h"
#include "z/ctrls/Validators.h"
#include "z/nit.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <optional>
#include <vector>

namespace {

QString ChannelName(const char* prefix, int channel, const char* suffix = "")
{
    return QStringLiteral("%1%2%3").arg(QLatin1String(prefix)).arg(channel).arg(QLatin1String(suffix));
}

template <typename Widget>
Widget* NamedAs(Widget* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

QPixmap PlanPicture(const QColor& color)
{
    QPixmap picture(40, 24);
    picture.fill(color);
    return picture;
}

// A slot of the channel plan: its picture shows whether the channel there is switched on.
// The picture is drawn from the device's switches and mode, so it is this device's like
// the switches are: when the page goes back to its not-read look the slot shows the
// picture it was made with, as the switches show their state as made. (The look puts
// back a label's text, not its picture, and the page's handlers that draw the plan do not
// run while it does.)
class TPlanSlot : public QLabel, public NotReadControl {
public:
    TPlanSlot(const QPixmap& made, QWidget* parent)
        : QLabel(parent)
        , m_made(made)
    {
        setPixmap(m_made);
    }
    void ShowNotRead() override { setPixmap(m_made); }

private:
    const QPixmap m_made;
};

// Item k shows the attenuation of k steps as a negative gain.
void FillGainList(QComboBox* list, int items)
{
    list->clear();
    for (int k = 0; k < items; ++k)
        AddStringItem(list, FloatText(-0.5 * k), kD88GainCodeStep * k);
    // A combo box chooses its first item by itself; these show nothing until a Get.
    list->setCurrentIndex(-1);
}

} // namespace

TfmD88::TfmD88(QWidget* owner)
    : TfmDev(owner)
{
    setObjectName(QStringLiteral("fmD88"));
    DevType = kD88Type;

    PageControl1 = Named(new QTabWidget(this), "PageControl1");
    tabParameters = Named(new QWidget, "tabParameters");
    tabPidFilter = Named(new QWidget, "tabPidFilter");
    tabNIt = Named(new QWidget, "tabNIt");
    PageControl1->addTab(tabParameters, QStringLiteral("Parameters"));
    PageControl1->addTab(tabPidFilter, QString());
    PageControl1->addTab(tabNIt, QStringLiteral("Nit"));

    // --- the settings row ---
    Panel2 = Named(new QWidget(tabParameters), "Panel2");
    lblCons = Named(new QLabel(Panel2), "lblCons");
    cbCons = Named(new QComboBox(Panel2), "cbCons");
    lblsymbol_rate = Named(new QLabel(Panel2), "lblsymbol_rate");
    edtsymbol_rate = Named(new QLineEdit(Panel2), "edtsymbol_rate");
    lblMbps = Named(new QLabel(QStringLiteral("Mbps"), Panel2), "lblMbps");
    lblbandwith = Named(new QLabel(Panel2), "lblbandwith");
    cbbandwith = Named(new QComboBox(Panel2), "cbbandwith");
    lblfrequency = Named(new QLabel(Panel2), "lblfrequency");
    edtfrequency = Named(new QLineEdit(Panel2), "edtfrequency");
    // A cable frequency below 1000 MHz and a symbol rate below 10 Msym/s, at the record's
    // resolution.
    SetWidestText(edtfrequency, QStringLiteral("999.99"));
    SetWidestText(edtsymbol_rate, QStringLiteral("9.999"));
    lblMHz = Named(new QLabel(QStringLiteral("MHz"), Panel2), "lblMHz");
    lblOut_attenuation = Named(new QLabel(QStringLiteral("Out gain(dB)"), Panel2), "lblOut_attenuation");
    cbOut_attenuation = Named(new QComboBox(Panel2), "cbOut_attenuation");
    lblCons->setBuddy(cbCons);
    lblsymbol_rate->setBuddy(edtsymbol_rate);
    lblbandwith->setBuddy(cbbandwith);
    lblfrequency->setBuddy(edtfrequency);
    lblOut_attenuation->setBuddy(cbOut_attenuation);
    // The constellation and the bandwidth show their first entry as made, which stands for
    // nothing the device holds until a Get shows the device's or the operator chooses one.
    HoldInputValue(cbCons);
    HoldInputValue(cbbandwith);
    auto* settings = new QHBoxLayout(Panel2);
    for (QWidget* w : std::initializer_list<QWidget*> { lblCons, cbCons, lblsymbol_rate, edtsymbol_rate, lblMbps,
                                                        lblbandwith, cbbandwith, lblfrequency, edtfrequency, lblMHz,
                                                        lblOut_attenuation, cbOut_attenuation })
        settings->addWidget(w);
    settings->addStretch();

    // --- the status panel: one column per channel ---
    PnlInStatus = Named(new QWidget(tabParameters), "PnlInStatus");
    auto* status = new QGridLayout(PnlInStatus);
    lblOverflow = Named(new QLabel(QStringLiteral("Overflow"), PnlInStatus), "lblOverflow");
    lblValid_stream_rate = Named(new QLabel(QStringLiteral("Effective bit rate"), PnlInStatus), "lblValid_stream_rate");
    lblOut_gain = Named(new QLabel(QStringLiteral("Out gain(dB)"), PnlInStatus), "lblOut_gain");
    status->addWidget(lblOverflow, 1, 0);
    status->addWidget(lblValid_stream_rate, 2, 0);
    status->addWidget(lblOut_gain, 3, 0);
    for (int c = 1; c <= kD88Channels; ++c) {
        const std::size_t i = std::size_t(c - 1);
        lblChTitle[i] = NamedAs(new QLabel(ChannelName("Ch", c), PnlInStatus), ChannelName("lblCh", c, "Title"));
        chk_output_switch[i] = NamedAs(new QCheckBox(PnlInStatus), ChannelName("chk_output_switch_", c));
        chk_output_switch[i]->setAccessibleName(ChannelName("Ch", c, " output"));
        cbout_gain[i] = NamedAs(new QComboBox(PnlInStatus), ChannelName("cbout_gain", c));
        cbout_gain[i]->setAccessibleName(ChannelName("Ch", c, " Out gain(dB)"));
        auto* title = new QHBoxLayout;
        title->addWidget(lblChTitle[i]);
        title->addWidget(chk_output_switch[i]);
        status->addLayout(title, 0, c);
        status->addWidget(cbout_gain[i], 3, c);
        connect(chk_output_switch[i], &QCheckBox::clicked, this, &TfmD88::chk_output_switch_4Click);
    }

    // --- tables inserted per input port ---
    gbTable = Named(new QGroupBox(tabParameters), "gbTable");
    auto* tables = new QGridLayout(gbTable);
    const std::pair<const char*, std::array<QCheckBox*, kD88Channels>*> tableBoxes[] = {
        { "PAT", &cbPortPAT }, { "PMT", &cbPortPMT }, { "SDT", &cbPortSDT }, { "NIT", &cbPortNIT } };
    int column = 0;
    for (const auto& [table, boxes] : tableBoxes) {
        for (int port = 1; port <= kD88Channels; ++port) {
            QCheckBox* box = NamedAs(new QCheckBox(QStringLiteral("Port%1 %2").arg(port).arg(QLatin1String(table)), gbTable),
                                     QStringLiteral("cbPort%1%2").arg(port).arg(QLatin1String(table)));
            (*boxes)[std::size_t(port - 1)] = box;
            tables->addWidget(box, port - 1, column);
        }
        ++column;
    }

    rgFreqSet = Named(new TRadioGroup(tabParameters), "rgFreqSet");
    rgFreqSet->setTitle(QStringLiteral("Freq Mode"));
    rgFreqSet->OnClick = [this](QObject*) { rgFreqSetClick(); };

    // --- the channel plan ---
    auto* planBox = new QWidget(tabParameters);
    auto* plan = new QGridLayout(planBox);
    Image6 = Named(new QLabel(planBox), "Image6");
    plan->addWidget(Image6, 0, 0, 3, kD88PlanSlots);
    Image7 = Named(new QLabel(planBox), "Image7");
    Image8 = Named(new QLabel(planBox), "Image8");
    Image7->setPixmap(PlanPicture(Qt::green));
    Image8->setPixmap(PlanPicture(Qt::darkGray));
    Image7->hide();
    Image8->hide();
    // Until a read gives the mode, the switches and the start frequency, the plan places no
    // channel: every slot shows the picture of one not switched on, and no label.
    for (int k = 1; k <= kD88PlanSlots; ++k) {
        const std::size_t i = std::size_t(k - 1);
        Image[i] = NamedAs(new TPlanSlot(Image8->pixmap(), planBox), ChannelName("Image", k));
        lblPos[i] = NamedAs(new QLabel(planBox), ChannelName("lblPos", k));
        lblFreq[i] = NamedAs(new QLabel(planBox), ChannelName("lblFreq", k));
        plan->addWidget(lblPos[i], 0, int(i));
        plan->addWidget(Image[i], 1, int(i));
        plan->addWidget(lblFreq[i], 2, int(i));
    }

    auto* Panel1 = Named(new QWidget(tabParameters), "Panel1");
    btnGet = Named(new QPushButton(Panel1), "btnGet");
    btnSet = Named(new QPushButton(Panel1), "btnSet");
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addStretch();
    buttons->addWidget(btnGet);
    buttons->addWidget(btnSet);

    auto* middle = new QHBoxLayout;
    middle->addWidget(gbTable);
    middle->addWidget(rgFreqSet);
    middle->addWidget(planBox);
    auto* params = new QVBoxLayout(tabParameters);
    params->addWidget(Panel2);
    params->addWidget(PnlInStatus);
    params->addLayout(middle);
    params->addWidget(Panel1);
    params->addStretch();

    // --- PID filter tab: one sub-page per channel ---
    pgcCh = Named(new QTabWidget(tabPidFilter), "pgcCh");
    (new QVBoxLayout(tabPidFilter))->addWidget(pgcCh);
    for (int c = 1; c <= kD88Channels; ++c) {
        const std::size_t i = std::size_t(c - 1);
        tabCh[i] = NamedAs(new QWidget, ChannelName("tabCh", c));
        pgcCh->addTab(tabCh[i], ChannelName("Ch", c));
        btnPsiParser[i] = NamedAs(new QPushButton(QStringLiteral("Psi Parser"), tabCh[i]), ChannelName("btnPsiParser", c));
        btnPsiEdit[i] = NamedAs(new QPushButton(QStringLiteral("PSI/SI Editor"), tabCh[i]), ChannelName("btnPsiEdit", c));
        auto* layout = new QVBoxLayout(tabCh[i]);
        auto* row = new QHBoxLayout;
        row->addWidget(btnPsiParser[i]);
        row->addWidget(btnPsiEdit[i]);
        row->addStretch();
        layout->addLayout(row);
        connect(btnPsiParser[i], &QPushButton::clicked, this, [this, c] { PsiParserClick(c); });
        connect(btnPsiEdit[i], &QPushButton::clicked, this, [this, c] { PsiEditClick(c); });
    }

    // --- Nit tab ---
    fmQamNIT1 = Named(new TfmQamNIT(tabNIt), "fmQamNIT1");
    auto* sendTo = Named(new QWidget(tabNIt), "pnlTo");
    lblTo = Named(new QLabel(QStringLiteral("To"), sendTo), "lblTo");
    cbNitSendTo = Named(new QComboBox(sendTo), "cbNitSendTo");
    lblTo->setBuddy(cbNitSendTo);
    // No read gives the channel a NIT goes to: only the operator's choice does.
    HoldInputValue(cbNitSendTo);
    auto* toRow = new QHBoxLayout(sendTo);
    toRow->addWidget(lblTo);
    toRow->addWidget(cbNitSendTo);
    toRow->addStretch();
    auto* nit = new QVBoxLayout(tabNIt);
    nit->addWidget(sendTo);
    nit->addWidget(fmQamNIT1);
    QObject::disconnect(fmQamNIT1->btnSend, nullptr, fmQamNIT1, nullptr);
    connect(fmQamNIT1->btnSend, &QPushButton::clicked, this, &TfmD88::fmQamNIT1btnSendClick);

    (new QVBoxLayout(this))->addWidget(PageControl1);

    connect(btnGet, &QPushButton::clicked, this, &TfmD88::btnGetClick);
    connect(btnSet, &QPushButton::clicked, this, &TfmD88::btnSetClick);
    // Leaving the start frequency, or choosing another bandwidth, relabels the plan.
    BindExit(edtfrequency, [this](QObject*) { edtfrequencyExit(); });
    connect(cbbandwith, &QComboBox::activated, this, &TfmD88::edtfrequencyExit);
}

void TfmD88::InitFrame()
{
    m_planEnabled = true;
    FillAndChooseFirst(cbCons, kD88Constellations);
    lblCons->setText(QStringLiteral("Constellation"));
    lblsymbol_rate->setText(UiTextTable[UT_SymbolRate]);
    lblfrequency->setText(QStringLiteral("Start Freq"));
    lblbandwith->setText(QStringLiteral("Bandwith"));
    FillAndChooseFirst(cbbandwith, kD88Bandwidths);
    // The gain lists show nothing until the first Get.
    for (QComboBox* list : cbout_gain)
        FillGainList(list, kD88ChannelGainItems);
    FillGainList(cbOut_attenuation, kD88OutAttItems);

    QGridLayout* status = qobject_cast<QGridLayout*>(PnlInStatus->layout());
    for (int c = 1; c <= kD88Channels; ++c) {
        const std::size_t i = std::size_t(c - 1);
        lblChRate[i] = NamedAs(new QLabel(QStringLiteral("0"), PnlInStatus), ChannelName("lblChRate", c));
        shpChOverflow[i] = NamedAs(new TYesNoShape(PnlInStatus), ChannelName("shpChOverflow", c));
        status->addWidget(shpChOverflow[i], 1, c);
        status->addWidget(lblChRate[i], 2, c);
    }

    // No mode is chosen until a Get shows the device's.
    FillStringsFromTable(rgFreqSet, kD88FreqModes, int(std::size(kD88FreqModes)));
    gbTable->setTitle(LangText("表", "Table"));
    btnGet->setText(UiTextTable[UT_Get]);
    btnSet->setText(UiTextTable[UT_Set]);

    // The PID filter, PSI and NIT tabs.
    PageControl1->setTabText(PageControl1->indexOf(tabPidFilter), UiTextTable[UT_PidFilter]);
    for (int c = 1; c <= kD88Channels; ++c) {
        const std::size_t i = std::size_t(c - 1);
        auto* frame = NamedAs(new TfrPidFilter(tabCh[i]), ChannelName("frPidFilter", c));
        frame->setProperty("Tag", c);
        tabCh[i]->layout()->addWidget(frame);
        connect(frame->btnGetPidFilterTable, &QPushButton::clicked, this, [this, c] { ReadPidFilter(c); });
        connect(frame->btnWritePidFilterTable, &QPushButton::clicked, this, [this, c] { WritePidFilter(c); });
        PidFilter[i] = frame;
    }
    fmQamNIT1->LocaliseCableNit();
    cbNitSendTo->clear();
    for (int c = 1; c <= kD88Channels; ++c)
        AddStringItem(cbNitSendTo, ChannelName("CH ", c), c);
    cbNitSendTo->setCurrentIndex(0);

    PageControl1->setCurrentIndex(0);
}

void TfmD88::FactorySetting() { btnGetClick(); }

// --- parameters ------------------------------------------------------------------------------

void TfmD88::btnGetClick()
{
    const ShownDevice source = ShownDeviceOf(this);
    const bool read = GetRecord(this, m_params, [peer = DevicePeer()](D88Params* params) {
        return D88ReadParams(peer, params);
    });
    if (!read)
        return;
    RecordToControls();
    MarkInputRead(cbCons, source);
    MarkInputRead(cbbandwith, source);
}

bool TfmD88::SendRecord()
{
    // Checked before the controls are read: a typo matters only once the record may go.
    if (!RequireRead(this, m_params) || !ControlsToRecord())
        return false;
    return SetRecord(this, m_params, [peer = SelectedPeer(DevIp)](const D88Params& params) {
        return D88WriteParams(peer, params);
    });
}

void TfmD88::btnSetClick() { SendRecord(); }

void TfmD88::RecordToControls()
{
    // A code no item carries shows no item; ControlsToRecord then sends it back as read.
    const D88Params& p = m_params;
    m_planEnabled = false;
    for (std::size_t i = 0; i < std::size_t(kD88Channels); ++i) {
        cbPortNIT[i]->setChecked(p.Nit[i] != 0);
        cbPortPAT[i]->setChecked(p.Pat[i] != 0);
        cbPortPMT[i]->setChecked(p.Pmt[i] != 0);
        cbPortSDT[i]->setChecked(p.Sdt[i] != 0);
    }
    ShowCode(cbCons, p.Constellation);
    edtsymbol_rate->setText(ShowUnits(p.SymbolRate, kD88SymbolRateScale));
    edtfrequency->setText(ShowUnits(p.StartFreq, kD88FreqScale));
    ShowCode(cbbandwith, int(p.Bandwidth));
    for (std::size_t i = 0; i < std::size_t(kD88Channels); ++i)
        ShowCode(cbout_gain[i], p.Gain[i]);
    ShowCode(cbOut_attenuation, p.OutAttenuation);
    for (std::size_t i = 0; i < std::size_t(kD88Channels); ++i)
        chk_output_switch[i]->setChecked(p.OutputSwitch[i] == 1);
    ShowCode(rgFreqSet, p.FreqMode);
    m_planEnabled = true;
    UpdatePlanPictures();
    UpdatePlanFrequencies();
}

bool TfmD88::ControlsToRecord()
{
    // A list showing no item keeps the code the record holds: only the operator's choice
    // of an item changes it. A text that is no number leaves the record as it was.
    D88Params p = m_params;
    for (std::size_t i = 0; i < std::size_t(kD88Channels); ++i) {
        p.Nit[i] = cbPortNIT[i]->isChecked() ? 1 : 0;
        p.Pat[i] = cbPortPAT[i]->isChecked() ? 1 : 0;
        p.Pmt[i] = cbPortPMT[i]->isChecked() ? 1 : 0;
        p.Sdt[i] = cbPortSDT[i]->isChecked() ? 1 : 0;
    }
    // The constellation and the bandwidth as made are none: the codes this device's read
    // gave stand behind them.
    int constellation = 0;
    int bandwidth = 0;
    if (!ChoiceCodeOrShow(Choice::Values(cbCons), ReadCode(m_params, p.Constellation, this), &constellation)
        || !ReadUnitsOrShow(this, edtsymbol_rate->text(), kD88SymbolRateScale, &p.SymbolRate)
        || !ReadUnitsOrShow(this, edtfrequency->text(), kD88FreqScale, &p.StartFreq)
        || !ChoiceCodeOrShow(Choice::Values(cbbandwith), ReadCode(m_params, int(p.Bandwidth), this), &bandwidth))
        return false;
    p.Constellation = uint8_t(constellation);
    p.Bandwidth = uint32_t(bandwidth);
    for (std::size_t i = 0; i < std::size_t(kD88Channels); ++i)
        p.Gain[i] = uint8_t(ChosenCode(cbout_gain[i], p.Gain[i]));
    p.OutAttenuation = uint16_t(ChosenCode(cbOut_attenuation, p.OutAttenuation));
    for (std::size_t i = 0; i < std::size_t(kD88Channels); ++i)
        p.OutputSwitch[i] = chk_output_switch[i]->isChecked() ? 1 : 0;
    p.FreqMode = uint8_t(ChosenCode(rgFreqSet, p.FreqMode));
    m_params.TakeEdited(p);
    return true;
}

void TfmD88::MonitorTick()
{
    StartDevicePoll(
        this,
        [peer = DevicePeer()] {
            D88Params status;
            return D88ReadParams(peer, &status) ? std::optional(status) : std::nullopt;
        },
        [this](const std::optional<D88Params>& status) {
            if (!status)
                return;
            for (int c = 1; c <= kD88Channels; ++c) {
                const std::size_t i = std::size_t(c - 1);
                SetLedColor(shpChOverflow[i], status->Overflow[i] != 0, kLedRed, kLedSilver);
                const double mbps = double(D88ChannelBitRate(*status, c)) / 1e6;
                lblChRate[i]->setText(FloatText(mbps) + QStringLiteral("Mbps"));
            }
        });
}

void TfmD88::rgFreqSetClick() { UpdatePlanPictures(); }
void TfmD88::chk_output_switch_4Click() { UpdatePlanPictures(); }
void TfmD88::edtfrequencyExit() { UpdatePlanFrequencies(); }

void TfmD88::UpdatePlanPictures()
{
    if (!m_planEnabled)
        return;
    // The mode shown, else the one this device's read gave; with neither the plan places no
    // channel.
    const std::optional<int> mode = ChoiceCode(Choice::Values(rgFreqSet), ReadCode(m_params, m_params.FreqMode, this));
    for (int k = 1; k <= kD88PlanSlots; ++k) {
        const std::size_t i = std::size_t(k - 1);
        const int channel = mode ? D88SlotChannel(*mode, k) : 0;
        const bool on = channel > 0 && chk_output_switch[std::size_t(channel - 1)]->isChecked();
        lblPos[i]->setText(channel > 0 ? ChannelName("CH", channel) : QString());
        Image[i]->setPixmap((on ? Image7 : Image8)->pixmap());
    }
}

void TfmD88::UpdatePlanFrequencies()
{
    // The plan counts in MHz; a start with a fraction (the record holds 0.01 MHz) is
    // labelled as it is, not refused.
    // An empty start labels no slot, and is said only when a write takes it.
    if (edtfrequency->text().isEmpty()) {
        for (QLabel* label : lblFreq)
            label->clear();
        return;
    }
    double start = 0;
    if (!StrToFloatOrShow(this, edtfrequency->text(), &start))
        return;
    const int step = ChosenCode(cbbandwith, int(m_params.Bandwidth)) == kD88Bandwidth8M ? 8 : 6;
    for (int k = 1; k <= kD88PlanSlots; ++k)
        lblFreq[std::size_t(k - 1)]->setText(FloatText(start + (k - 1) * step) + QStringLiteral("M"));
}

// --- PID filter, PSI ----------------------------------------------------------------------

void TfmD88::ShowFilter(TfrPidFilter* frame, const D88PidBitmap& bitmap)
{
    QListWidget* list = frame->cklbPidFilter;
    list->hide();
    list->clear();
    for (int pid = 0; pid < kD88Pids; ++pid) {
        auto* item = new QListWidgetItem(
            QStringLiteral("PID:0x") + QStringLiteral("%1").arg(pid, 4, 16, QLatin1Char('0')).toUpper(), list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(D88PidBlocked(bitmap, pid) ? Qt::Checked : Qt::Unchecked);
    }
    list->show();
}

void TfmD88::ReadPidFilter(int channel)
{
    const ShownDevice source = ShownDeviceOf(this);
    D88PidBitmap bitmap {};
    const bool read = bool(DeviceCall(this, [peer = Peer { DevIp, D88FilterPort() }, channel, &bitmap] {
        return D88ReadPidFilter(peer, channel, &bitmap);
    }));
    if (!read) {
        // The list keeps what the last read showed: an emptied or all-open list would be
        // written back as the channel's filter.
        ShowOperationFailed(this);
        return;
    }
    const std::size_t i = std::size_t(channel - 1);
    ShowFilter(PidFilter[i], bitmap);
    m_filters[i].TakeRead(bitmap, source);
}

void TfmD88::WritePidFilter(int channel)
{
    const std::size_t i = std::size_t(channel - 1);
    QListWidget* list = PidFilter[i]->cklbPidFilter;
    if (!RequireRead(this, m_filters[i]))
        return;
    if (list->count() != kD88Pids) {
        ShowOperationFailed(this);
        return;
    }
    D88PidBitmap bitmap {};
    for (int pid = 0; pid < kD88Pids; ++pid)
        D88SetPidBlocked(bitmap, pid, list->item(pid)->checkState() == Qt::Checked);
    const bool written = bool(DeviceCall(this, [peer = Peer { DevIp, D88FilterPort() }, channel, bitmap] {
        return D88WritePidFilter(peer, channel, bitmap);
    }));
    if (!written)
        ShowOperationFailed(this);
}

void TfmD88::PsiParserClick(int channel)
{
    // The first channel is parsed at the filter port, the others at the tree's port.
    const Peer peer = channel == 1 ? Peer { DevIp, D88FilterPort() } : Peer(SelectedPeer(DevIp));
    const bool parsed = bool(DeviceCall(this, [peer, channel] { return D88ParsePsi(peer, channel); }));
    if (!parsed)
        ShowOperationFailed(this);
}

void TfmD88::PsiEditClick(int) { ShowPsiEditorDll(DevIp, 2); }

// --- NIT -------------------------------------------------------------------------------------

void TfmD88::fmQamNIT1btnSendClick()
{
    // The channel the operator chose, never the one the list shows as made.
    int chosen = -1;
    if (!InputIsValue(cbNitSendTo)) {
        ShowMessage(this, OperatorChoiceText(ChoiceFieldName(cbNitSendTo)), QString(), MsgIcon::Error);
        return;
    }
    if (!ChosenIndexOrShow(cbNitSendTo, &chosen))
        return;
    const int channel = cbNitSendTo->itemData(chosen).toInt();
    std::vector<uint8_t> packets(kNitMaxPacketBytes);
    const int length = fmQamNIT1->BuildCableNitPackets(packets.data());
    if (length < 0)
        return;
    packets.resize(std::size_t(length));
    const bool sent = bool(DeviceCall(this, [peer = SelectedPeer(DevIp), channel, packets] {
        return D88SendNit(peer, channel, packets);
    }));
    ShowMessage(this, sent ? QStringLiteral("NIT Table send success") : QStringLiteral("NIT Table send failure"));
}

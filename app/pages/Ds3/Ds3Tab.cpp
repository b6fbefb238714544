#include "pages/Ds3/Ds3Tab.h"

#include "platform/gui/EditWidth.h"
#include "mainwindow/TForm1.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/InputValue.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/devnode.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kTreeTypeDs3 = 5;
constexpr int kRemoteLoadSettleMs = 500;

void AddRow(QGridLayout* grid, int row, const QString& caption, QWidget* field, const QString& unit = {})
{
    auto* label = new QLabel(caption);
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    if (!unit.isEmpty())
        grid->addWidget(new QLabel(unit), row, 2);
}

} // namespace

TDs3Tab::TDs3Tab(TForm1& form)
    : tabDs3(Named(new QWidget, "tabDs3"))
    , m_form(form)
    , m_modes(tabDs3)
{
    form.PageControl1->addTab(tabDs3, QStringLiteral("DS3 Network Adaptor"));

    auto makeCombo = [this](const char* name) {
        auto* combo = Named(new QComboBox(tabDs3), name);
        for (int i = 1; i <= kDs3ModeCount; ++i)
            combo->addItem(QStringLiteral("DS3--->%1").arg(i));
        combo->setCurrentIndex(0);
        // The first mode stands for nothing the adaptor holds until its Refresh shows its
        // mode there or the operator chooses one.
        HoldInputValue(combo);
        return combo;
    };
    auto makeEdit = [this](const char* name) {
        auto* edit = Named(new QLineEdit(tabDs3), name);
        edit->setReadOnly(true);
        return edit;
    };
    ComboBox11 = makeCombo("ComboBox11");
    ComboBox12 = makeCombo("ComboBox12");
    Edit79 = makeEdit("Edit79");
    Edit80 = makeEdit("Edit80");
    Edit81 = makeEdit("Edit81");
    Edit82 = makeEdit("Edit82");
    // The lock state, and the rate of the lowest count the device reports.
    for (QLineEdit* lock : { Edit79, Edit80 })
        SetWidestText(lock, QStringLiteral("Un Lock"));
    for (QLineEdit* rate : { Edit81, Edit82 })
        SetWidestText(rate, QStringLiteral("-46.999"));
    BitBtn25 = Named(new QPushButton(QStringLiteral("Refresh"), tabDs3), "BitBtn25");
    BitBtn26 = Named(new QPushButton(QStringLiteral("Confirm"), tabDs3), "BitBtn26");
    Timer1 = Named(new QTimer(this), "Timer1");
    Timer1->setInterval(Timeouts.PollPeriod);

    auto* toAsi = new QGroupBox(tabDs3);
    auto* toAsiGrid = new QGridLayout(toAsi);
    AddRow(toAsiGrid, 0, QStringLiteral("DS3---->ASI Mode     "), ComboBox11);
    AddRow(toAsiGrid, 1, QStringLiteral("DS3---->ASI Stream    "), Edit81, QStringLiteral("Mbps"));
    AddRow(toAsiGrid, 2, QStringLiteral("Lock Mode     "), Edit79);
    auto* toDs3 = new QGroupBox(tabDs3);
    auto* toDs3Grid = new QGridLayout(toDs3);
    AddRow(toDs3Grid, 0, QStringLiteral("ASI---->DS3 Mode     "), ComboBox12);
    AddRow(toDs3Grid, 1, QStringLiteral("ASI---->DS3 Stream    "), Edit82, QStringLiteral("Mbps"));
    AddRow(toDs3Grid, 2, QStringLiteral("Lock Mode     "), Edit80);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn25);
    buttons->addWidget(BitBtn26);
    auto* layout = new QVBoxLayout(tabDs3);
    layout->addWidget(toAsi);
    layout->addWidget(toDs3);
    layout->addLayout(buttons);
    layout->addStretch();

    connect(BitBtn25, &QPushButton::clicked, this, [this] { BitBtn25Click(); });
    connect(BitBtn26, &QPushButton::clicked, this, [this] { BitBtn26Click(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

QList<QWidget*> TDs3Tab::Sheets() const
{
    return { tabDs3 };
}

void TDs3Tab::DeviceSelected(const QString& ip, int port, bool online)
{
    // The lists went back to their first item with the sheet's look, and the modes read
    // from the adaptor shown before with them.
    StopPoll();
    if (online)
        StartPolling(Peer { ip.toStdString(), port });
}

void TDs3Tab::SelectionChanging()
{
    StopPoll();
}

void TDs3Tab::StopPolling()
{
    StopPoll();
}

void TDs3Tab::BeforeRemoteLoad()
{
    StopPoll();
}

void TDs3Tab::AfterRemoteLoad()
{
    // The device reloads its parameters before it reports them.
    DeviceCall(tabDs3, [pause = m_form.Pause] {
        if (pause)
            pause(kRemoteLoadSettleMs);
    });
    BitBtn25Click();
}

void TDs3Tab::SheetHidden(QWidget* sheet)
{
    if (sheet == tabDs3)
        tabDs3Hide();
}

void TDs3Tab::tabDs3Hide()
{
    StopPoll();
}

void TDs3Tab::StopPoll()
{
    Timer1->stop();
    // A reading still on its way belongs to a poll that ended.
    CancelDevicePolls(tabDs3);
}

void TDs3Tab::StartPolling(const Peer& device)
{
    m_polled = device;
    Timer1->setInterval(Timeouts.PollPeriod);
    Timer1->start();
}

void TDs3Tab::ClearLocks()
{
    Edit79->clear();
    Edit80->clear();
}

void TDs3Tab::ShowStatus(const Ds3Status& status)
{
    Edit79->setText(Ds3LockText(status.Ds3ToAsiLock));
    Edit80->setText(Ds3LockText(status.AsiToDs3Lock));
    Edit81->setText(Ds3RateText(status.Ds3ToAsiCount));
    Edit82->setText(Ds3RateText(status.AsiToDs3Count));
}

void TDs3Tab::BitBtn25Click()
{
    StopPoll();
    const Peer device = SelectedPeer(GetSelectedDevIp());
    const ShownDevice shown = ShownDeviceOf(tabDs3);
    Ds3Status status;
    const ExchangeResult read = DeviceCall(tabDs3, [device, &status, ms = Timeouts.Status] {
        return Ds3ReadStatus(device, &status, ms);
    });
    if (!read) {
        // The lists and rates keep what they show, but the lists stand for no mode of the
        // adaptor until it is read again or the operator chooses; a lock state nobody
        // reported is not shown. The poll stays stopped, and the operator reads that the
        // Refresh failed.
        ClearLocks();
        m_modes.MarkReadIf(false, shown);
        ForgetInputValue(ComboBox11);
        ForgetInputValue(ComboBox12);
        ShowOperationFailed(tabDs3);
        return;
    }
    // An index the list does not have leaves the list without a choice, and is kept to go
    // back as it came.
    ComboBox11->setCurrentIndex(status.Ds3ToAsiMode < kDs3ModeCount ? status.Ds3ToAsiMode : -1);
    ComboBox12->setCurrentIndex(status.AsiToDs3Mode < kDs3ModeCount ? status.AsiToDs3Mode : -1);
    m_modes.TakeRead(Ds3Modes { status.Ds3ToAsiMode, status.AsiToDs3Mode }, shown);
    MarkInputRead(ComboBox11, shown);
    MarkInputRead(ComboBox12, shown);
    ShowStatus(status);
    StartPolling(device);
}

void TDs3Tab::BitBtn26Click()
{
    StopPoll();
    const Peer device = SelectedPeer(GetSelectedDevIp());
    // Each mode is the one its list shows where this adaptor's Refresh or the operator put
    // it there; a list without a choice stands for the mode the read gave it. A list still
    // at the mode the sheet was made with stands for none: nothing is sent.
    int toAsi = 0;
    int toDs3 = 0;
    if (!ChoiceCodeOrShow(Choice::Places(ComboBox11), ReadCode(m_modes, m_modes.Ds3ToAsi, tabDs3), &toAsi)
        || !ChoiceCodeOrShow(Choice::Places(ComboBox12), ReadCode(m_modes, m_modes.AsiToDs3, tabDs3), &toDs3)) {
        StartPolling(device);
        return;
    }
    const Ds3Modes modes { uint8_t(toAsi), uint8_t(toDs3) };
    const ExchangeResult set = DeviceCall(tabDs3, [device, modes, ms = Timeouts.ModeSet] {
        return Ds3SetModes(device, modes.Ds3ToAsi, modes.AsiToDs3, ms);
    });
    if (!set)
        ShowMessage(tabDs3, QStringLiteral("Setting Error"));
    StartPolling(device);
}

void TDs3Tab::Timer1Timer()
{
    struct StatusRead {
        bool Got = false;
        Ds3Status Status;
    };
    StartDevicePoll(
        tabDs3,
        [device = m_polled, ms = Timeouts.Status] {
            StatusRead read;
            read.Got = bool(Ds3ReadStatus(device, &read.Status, ms));
            return read;
        },
        [this, shown = ShownDeviceOf(tabDs3)](const StatusRead& read) {
            // The poll may have been stopped, or the sheet turned to another adaptor, while it
            // waited.
            if (!Timer1->isActive() || ShownDeviceOf(tabDs3) != shown)
                return;
            if (!read.Got) {
                ClearLocks();
                return;
            }
            ShowStatus(read.Status);
        });
}

void CreateDs3Tab(TForm1& form)
{
    form.AdoptBuiltInTab(std::make_unique<TDs3Tab>(form), { kTreeTypeDs3 });
}

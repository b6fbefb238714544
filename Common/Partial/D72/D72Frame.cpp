/*
 * Shows and edits a device's output addresses, ports and enable flags together with its service
 * address, and charts its rates on a second tab. The constructor lays out the widgets; InitFrame
 * then gives them their texts and makes the address edits, so it must run before settings are
 * shown or collected. A read goes from the device into m_settings and on to the controls, part by
 * part. A Set goes the other way, from the controls through a checked copy into m_settings and
 * then out as a series of writes.
 */
#include "Partial/D72/D72Frame.h"

#include "EncoderParts/EncoderEdits.h"
#include "Gateway/GatewayIpTab.h"
#include "Gateway/GatewayMuxSheet.h"
#include "Gateway/GatewayRateChart.h"
#include "DEVFRAME/WriteSequence.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/EditWidth.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/Validators.h"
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

#include <tuple>

namespace {

constexpr double kChartAxisMax = 200;

// Widget names count from 1 while the arrays count from 0: row 0 with base "lblIp" gives "lblIp1".
QString RowName(const char* base, int row) { return QString::fromLatin1(base) + QString::number(row + 1); }

} // namespace

TfmD72::TfmD72(QWidget* owner)
    : TfmDev(owner)
{
    DevType = kD72TypeCode;
    setObjectName(QStringLiteral("fmD72"));

    pgc = Named(new QTabWidget(this), "pgc");
    // Made without a parent: addTab below hands the sheet to the tab widget, which then owns it.
    tabIpSetting = Named(new QWidget, "tabIpSetting");
    auto* rows = new QGridLayout;
    for (int n = 0; n < kD72Outputs; ++n) {
        const std::size_t i = std::size_t(n);
        lblIp[i] = Named(new QLabel(tabIpSetting), RowName("lblIp", n));
        pnlIp[i] = Named(new QWidget(tabIpSetting), RowName("pnlIp", n));
        pnlIp[i]->setMinimumWidth(140);
        lblPort[i] = Named(new QLabel(tabIpSetting), RowName("lblPort", n));
        edtPort[i] = Named(new QLineEdit(tabIpSetting), RowName("edtPort", n));
        lblPort[i]->setBuddy(edtPort[i]);
        SetWidestText(edtPort[i], QStringLiteral("65535"));
        cbIpEnable[i] = Named(new QCheckBox(tabIpSetting), RowName("cbIpEnable", n));
        // InitFrame gives the boxes of all rows the same visible text, so the number here is what
        // tells them apart to a screen reader.
        cbIpEnable[i]->setAccessibleName(QStringLiteral("Enable ") + QString::number(n + 1));
        // toggled also fires when code changes the state, so the slot runs during InitFrame and
        // after a read as well as on a click.
        connect(cbIpEnable[i], &QCheckBox::toggled, this, &TfmD72::cbIpEnable9Click);
        rows->addWidget(lblIp[i], n, 0);
        rows->addWidget(pnlIp[i], n, 1);
        rows->addWidget(lblPort[i], n, 2);
        rows->addWidget(edtPort[i], n, 3);
        rows->addWidget(cbIpEnable[i], n, 4);
    }
    gbUnicastSetting = Named(new QGroupBox(tabIpSetting), "gbUnicastSetting");
    lblUnicastIp = Named(new QLabel(gbUnicastSetting), "lblUnicastIp");
    pnlUnicastIp = Named(new QWidget(gbUnicastSetting), "pnlUnicastIp");
    lblUnicastMask = Named(new QLabel(gbUnicastSetting), "lblUnicastMask");
    pnlUnicastMark = Named(new QWidget(gbUnicastSetting), "pnlUnicastMark");
    pnlUnicastIp->setMinimumWidth(140);
    pnlUnicastMark->setMinimumWidth(140);
    {
        auto* service = new QGridLayout(gbUnicastSetting);
        service->addWidget(lblUnicastIp, 0, 0);
        service->addWidget(pnlUnicastIp, 0, 1);
        service->addWidget(lblUnicastMask, 1, 0);
        service->addWidget(pnlUnicastMark, 1, 1);
    }
    Panel1 = Named(new QWidget(tabIpSetting), "Panel1");
    btnGet = Named(new QPushButton(Panel1), "btnGet");
    btnSet = Named(new QPushButton(Panel1), "btnSet");
    connect(btnGet, &QPushButton::clicked, this, &TfmD72::btnGetClick);
    connect(btnSet, &QPushButton::clicked, this, &TfmD72::btnSetClick);
    {
        auto* panel = new QHBoxLayout(Panel1);
        panel->addWidget(btnGet);
        panel->addWidget(btnSet);
        panel->addStretch();
        auto* right = new QVBoxLayout;
        right->addWidget(gbUnicastSetting);
        right->addStretch();
        auto* top = new QHBoxLayout;
        top->addLayout(rows);
        top->addLayout(right);
        auto* layout = new QVBoxLayout(tabIpSetting);
        layout->addLayout(top);
        layout->addWidget(Panel1);
        layout->addStretch();
    }

    std::tie(tabMonitor, Chart1) = MakeGatewayMonitorSheet(kChartAxisMax);

    // The titles stay empty until InitFrame, which finds each tab through its sheet and not by a
    // fixed index.
    pgc->addTab(tabIpSetting, QString());
    pgc->addTab(tabMonitor, QString());
    (new QVBoxLayout(this))->addWidget(pgc);
}

void TfmD72::InitFrame()
{
    // Holds off UpdateRowStates while the rows are being set up. Ticking the first row's box can
    // fire toggled before the later rows have their IpEdit, and UpdateRowStates walks through all
    // rows.
    m_initialised = false;
    pgc->setTabText(pgc->indexOf(tabIpSetting), QStringLiteral("IP Setting"));
    pgc->setTabText(pgc->indexOf(tabMonitor), UiTextTable[UT_RealtimeMonitor]);
    btnGet->setText(UiTextTable[UT_Get]);
    btnSet->setText(UiTextTable[UT_Set]);
    for (int n = 0; n < kD72Outputs; ++n) {
        const std::size_t i = std::size_t(n);
        const QString number = QString::number(n + 1);
        IpEdit[i] = AddressEditIn(pnlIp[i], QStringLiteral("IP") + number);
        lblPort[i]->setText(UiTextTable[UT_Port] + number + ":  ");
        lblIp[i]->setText(QStringLiteral("IP") + number + ":");
        cbIpEnable[i]->setText(UiTextTable[UT_Enable]);
        cbIpEnable[i]->setChecked(true);
        BindExit(edtPort[i], PortEditExit);
    }
    Chart1->InitChart();
    InitServiceAddressBox({ gbUnicastSetting, lblUnicastIp, pnlUnicastIp, lblUnicastMask, pnlUnicastMark },
                          &UnicastIpEdit, &UnicastMaskEdit);
    pgc->setCurrentIndex(0);
    m_initialised = true;
}

void TfmD72::MonitorTick()
{
    GatewayMonitorTick(this, DevicePeer(), pgc, tabMonitor, Chart1, [](const Peer& peer, GatewayRates* rates) {
        return GatewayReadRates(peer, kD72Type, rates);
    });
}

void TfmD72::SetActive(bool active)
{
    // The base class goes first because the test below reads Active. This read is a silent one: a
    // failure on showing the page gives no message, unlike one after btnGetClick.
    TfmDev::SetActive(active);
    // The Online flag is only ever set for the tree's own device kinds, so the status
    // thread's online list decides whether the device is worth asking.
    if (Active && IsDeviceOnline())
        ReadSettings(false);
}

void TfmD72::btnGetClick() { ReadSettings(true); }

// Reads the service address, then each output, then the enable flags. A reply that is wrong but
// did come lets the next read go ahead; no reply at all ends the series.
void TfmD72::ReadSettings(bool reportFailure)
{
    struct Reads {
        D72Settings settings;
        Parts read;
        bool anyRead = false;
        bool allRead = true;
        ExchangeStatus last = ExchangeStatus::Sent;
        // False once the device gave no reply at all: the reads after it are not asked.
        bool Count(const ExchangeResult& r, bool* part)
        {
            *part = bool(r);
            anyRead = anyRead || bool(r);
            allRead = allRead && bool(r);
            last = r.status;
            return !Unanswered(r.status);
        }
    };
    // Noted before the exchange starts, so the settings are credited to the device that was asked.
    const ShownDevice device = ShownDeviceOf(this);
    // The copy starts from the settings held, so a part that fails still carries its former value
    // when the whole is stored below.
    const Reads reads = DeviceCall(this, [peer = DevicePeer(), reads = Reads { m_settings }]() mutable {
        if (!reads.Count(GatewayReadServiceAddress(peer, kD72Type, &reads.settings.Service, kD72TimeoutMs),
                         &reads.read.Service))
            return reads;
        // The device counts outputs from 1, the array from 0: channel 1 fills Outputs[0].
        for (int ch = 1; ch <= kD72Outputs; ++ch) {
            const std::size_t i = std::size_t(ch - 1);
            if (!reads.Count(D72ReadOutput(peer, ch, &reads.settings.Outputs[i]), &reads.read.Outputs[i]))
                return reads;
        }
        // Fetches the flags of all outputs in one exchange. Count's answer is not needed here, as
        // no read follows.
        reads.Count(D72ReadEnables(peer, &reads.settings.Outputs), &reads.read.Enables);
        return reads;
    });
    // A wait the operator gave up shows nothing of what came before it.
    if (reads.last == ExchangeStatus::Cancelled)
        return;
    // A whole read is this device's; part of one over what the page held keeps the mark
    // it had: of this device in this showing, or none (the page forgets any other's when
    // it meets another device).
    if (reads.allRead)
        m_settings.TakeRead(reads.settings, device);
    else
        m_settings.TakeEdited(reads.settings);
    // Only what came is shown: a part the device did not give keeps what the page showed,
    // never a zero or an address as made in its place.
    if (reads.anyRead)
        RecordsToControls(reads.read);
    // Also reached after a partial success: if one output fails and the rest come, the rest are
    // shown and the message still appears.
    if (!reads.allRead && reportFailure)
        ShowOperationFailed(this);
}

void TfmD72::btnSetClick()
{
    // The order matters: without a read of the device the controls are not even parsed, and
    // m_settings stays untouched. Once they pass, m_settings holds the typed values before the
    // first write goes out.
    if (!RequireRead(this, m_settings) || !ControlsToRecords())
        return;
    // Peer and settings are captured as copies, so the writes do not depend on the page's own
    // members.
    const WriteOutcome outcome = DeviceCall(this, [peer = DevicePeer(), settings = D72Settings(m_settings)] {
        // Each write goes out only when every one before it was answered.
        WriteSteps writes;
        writes.Add([&] { return GatewayWriteServiceAddress(peer, kD72Type, settings.Service, kD72TimeoutMs); });
        // The steps run later, in Run, so ch must be captured by value: by reference it would
        // refer to a loop variable that is gone. peer and settings can go by reference because Run
        // finishes inside this same lambda.
        for (int ch = 1; ch <= kD72Outputs; ++ch)
            writes.Add([&, ch] { return D72WriteOutput(peer, ch, settings.Outputs[std::size_t(ch - 1)]); });
        // Last in the series, so the flags go out after the addresses and ports they apply to.
        writes.Add([&] { return D72WriteEnables(peer, settings.Outputs); });
        return writes.Run();
    });
    ReportWrites(this, QStringLiteral("Set"), outcome);
}

TfmD72::Parts TfmD72::Parts::All()
{
    Parts all;
    all.Service = true;
    all.Outputs.fill(true);
    all.Enables = true;
    return all;
}

void TfmD72::RecordsToControls() { RecordsToControls(Parts::All()); }

// Copies the chosen parts of m_settings into the controls and leaves the others as they are. The
// enable flags share one mark because they arrive in one reply, while each output has its own.
void TfmD72::RecordsToControls(const Parts& parts)
{
    for (int n = 0; n < kD72Outputs; ++n) {
        const std::size_t i = std::size_t(n);
        const D72OutputRecord& record = m_settings.Outputs[i];
        if (parts.Outputs[i]) {
            IpEdit[i]->ShowWhole(record.Address);
            edtPort[i]->setText(QString::number(record.Port));
        }
        // Any nonzero flag shows as ticked, and ControlsToRecords turns a tick into 1, so a flag
        // read as 2 goes back as 1.
        if (parts.Enables)
            cbIpEnable[i]->setChecked(record.Enable != 0);
    }
    if (parts.Service) {
        UnicastIpEdit->ShowWhole(m_settings.Service.Address);
        UnicastMaskEdit->ShowWhole(m_settings.Service.Mask);
    }
}

// Stops at the first text refused and returns false, which makes btnSetClick send nothing. Rows
// are checked from the top, the service address after them.
bool TfmD72::ControlsToRecords()
{
    // Into a copy: a text refused leaves the records as they were.
    D72Settings settings = m_settings;
    for (int n = 0; n < kD72Outputs; ++n) {
        const std::size_t i = std::size_t(n);
        int port = 0;
        // A port that does not parse ends the check before the row's address is looked at.
        if (!StrToIntOrShow(this, edtPort[i]->text(), &port)
            || !IpEdit[i]->WholeIPOrShow(&settings.Outputs[i].Address))
            return false;
        settings.Outputs[i].Enable = cbIpEnable[i]->isChecked() ? 1 : 0;
        settings.Outputs[i].Port = uint16_t(port);
    }
    if (!UnicastIpEdit->WholeIPOrShow(&settings.Service.Address)
        || !UnicastMaskEdit->WholeIPOrShow(&settings.Service.Mask))
        return false;
    // Stored as an edit and not as a read, so the mark that says which device the settings came
    // from is not renewed by typing.
    m_settings.TakeEdited(settings);
    return true;
}

// Greys out the address and port of each unticked row. This is display alone: ControlsToRecords
// still parses a greyed row, and its values are written with the rest.
void TfmD72::UpdateRowStates()
{
    if (!m_initialised)
        return;
    for (int n = 0; n < kD72Outputs; ++n) {
        const std::size_t i = std::size_t(n);
        const bool on = cbIpEnable[i]->isChecked();
        // The casts give the list a single element type, which the compiler cannot deduce from the
        // differing widget pointers.
        for (QWidget* w : { static_cast<QWidget*>(IpEdit[i]), static_cast<QWidget*>(edtPort[i]),
                            static_cast<QWidget*>(lblIp[i]), static_cast<QWidget*>(lblPort[i]) })
            w->setEnabled(on);
    }
}

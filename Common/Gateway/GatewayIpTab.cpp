/*
 * Reads and writes a gateway's IP input rows and the device's own service address and mask. The
 * constructor lays out the controls, InitTab gives them their texts, and MakeAddressEdits adds the
 * costly address edits once, before the first step that uses them. A read fills a local table, and
 * only a successful one reaches ip_inputs and then the controls. A write goes the other way: it
 * copies ip_inputs, lays the controls' values over the copy, and sends nothing unless all the rows
 * pass their checks.
 */
#include "Gateway/GatewayIpTab.h"

#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/WriteSequence.h"
#include "EncoderParts/EncoderEdits.h"
#include "platform/gui/DeviceCall.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/Validators.h"
#include "platform/gui/EditWidth.h"
#include "z/uitext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Turns a row counted from 0 into a name counted from 1: "lblIp" with row 0 gives lblIp1, with row
// 11 lblIp12.
QString RowName(const char* base, int row) { return QString::fromLatin1(base) + QString::number(row + 1); }

} // namespace

TIPEdit* AddressEditIn(QWidget* panel, const QString& accessibleName)
{
    // The layout is installed on the panel, and a Qt widget takes only one, so this may run just
    // once for each panel.
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* edit = new TIPEdit(panel);
    edit->setAccessibleName(accessibleName);
    layout->addWidget(edit);
    return edit;
}

void CaptionServiceAddressBox(const TServiceAddressBox& box)
{
    box.Group->setTitle(QStringLiteral("Service Address"));
    box.AddressLabel->setText(QStringLiteral("IP Address"));
    box.MaskLabel->setText(QStringLiteral("Subnet Mask"));
}

void MakeServiceAddressEdits(const TServiceAddressBox& box, TIPEdit** address, TIPEdit** mask)
{
    *address = AddressEditIn(box.AddressPanel, box.AddressLabel->text());
    *mask = AddressEditIn(box.MaskPanel, box.MaskLabel->text());
    // Runs after both pointers are set, and limits each of the four octets of the address and the
    // mask.
    for (TIPEdit* edit : { *address, *mask })
        for (int field = 0; field < 4; ++field)
            edit->SetFieldRange(field, FieldRange(0, 255));
}

void InitServiceAddressBox(const TServiceAddressBox& box, TIPEdit** address, TIPEdit** mask)
{
    // Captions come first, because the edits take their accessible names from the label texts.
    CaptionServiceAddressBox(box);
    MakeServiceAddressEdits(box, address, mask);
}

// The kind is kept by reference and the page by pointer, so both must outlive the tab.
TGatewayIpTab::TGatewayIpTab(const TGatewayKind& kind, TfmDev* page, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_page(page)
{
    setObjectName(QStringLiteral("tabIpSetting"));
    auto* rows = new QGridLayout;
    // Without this column lblIgmp and every cbIgmp entry stay null; the other methods test the
    // combo box pointer and not the kind.
    if (m_kind.IgmpColumn) {
        lblIgmp = Named(new QLabel(QStringLiteral("IGMP"), this), "Label1");
        rows->addWidget(lblIgmp, 0, 5);
    }
    for (int n = 0; n < kGatewayIpInputs; ++n) {
        const std::size_t i = std::size_t(n);
        const int line = n + 1;
        lblIp[i] = Named(new QLabel(QStringLiteral("IP"), this), RowName("lblIp", n));
        pnlIp[i] = Named(new QWidget(this), RowName("pnlIp", n));
        pnlIp[i]->setMinimumWidth(140);
        lblPort[i] = Named(new QLabel(this), RowName("lblPort", n));
        edtPort[i] = Named(new QLineEdit(this), RowName("edtPort", n));
        lblPort[i]->setBuddy(edtPort[i]);
        SetWidestText(edtPort[i], QStringLiteral("65535"));
        // Each row's radio buttons get a panel of their own, because Qt makes sibling radio
        // buttons exclusive. With the tab as their common parent, choosing a mode in one row would
        // clear it in the others.
        pnlCast[i] = Named(new QWidget(this), RowName("pnlCast", n));
        auto* cast = new QHBoxLayout(pnlCast[i]);
        cast->setContentsMargins(0, 0, 0, 0);
        rbUnicast[i] = Named(new QRadioButton(pnlCast[i]), RowName("rbUnicast", n));
        rbMulticast[i] = Named(new QRadioButton(pnlCast[i]), RowName("rbMulticast", n));
        cast->addWidget(rbUnicast[i]);
        cast->addWidget(rbMulticast[i]);
        rows->addWidget(lblIp[i], line, 0);
        rows->addWidget(pnlIp[i], line, 1);
        rows->addWidget(lblPort[i], line, 2);
        rows->addWidget(edtPort[i], line, 3);
        rows->addWidget(pnlCast[i], line, 4);
        if (m_kind.IgmpColumn) {
            cbIgmp[i] = Named(new QComboBox(this), RowName("cbIgmp", n));
            cbIgmp[i]->setAccessibleName(QStringLiteral("IGMP ") + QString::number(n + 1));
            rows->addWidget(cbIgmp[i], line, 5);
        }
        // The handlers take rows counted from 1, and n is copied because the loop variable is gone
        // by the time of a click. The clicked signal does not come from setChecked, so ShowInputs
        // has to enable or disable the address edits itself.
        connect(rbUnicast[i], &QRadioButton::clicked, this, [this, n] { rbUnicastClick(n + 1); });
        connect(rbMulticast[i], &QRadioButton::clicked, this, [this, n] { rbMulticastClick(n + 1); });
    }
    btnGetIps = Named(new QPushButton(this), "btnGetIps");
    btnSetIps = Named(new QPushButton(this), "btnSetIps");
    // The lambda drops the bool that clicked carries. Connected directly, that false would arrive
    // as showFailure and silence the failure message.
    connect(btnGetIps, &QPushButton::clicked, this, [this] { btnGetIpsClick(); });
    connect(btnSetIps, &QPushButton::clicked, this, [this] { btnSetIpsClick(); });

    gbUnicastSetting = Named(new QGroupBox(this), "gbUnicastSetting");
    lblUnicastIp = Named(new QLabel(gbUnicastSetting), "lblUnicastIp");
    pnlUnicastIp = Named(new QWidget(gbUnicastSetting), "pnlUnicastIp");
    lblUnicastMask = Named(new QLabel(gbUnicastSetting), "lblUnicastMask");
    pnlUnicastMark = Named(new QWidget(gbUnicastSetting), "pnlUnicastMark");
    pnlUnicastIp->setMinimumWidth(140);
    pnlUnicastMark->setMinimumWidth(140);
    btnUnicastSettingGet = Named(new QPushButton(gbUnicastSetting), "btnUnicastSettingGet");
    btnUnicastSettingSet = Named(new QPushButton(gbUnicastSetting), "btnUnicastSettingSet");
    connect(btnUnicastSettingGet, &QPushButton::clicked, this, [this] { btnUnicastSettingGetClick(); });
    connect(btnUnicastSettingSet, &QPushButton::clicked, this, [this] { btnUnicastSettingSetClick(); });
    auto* service = new QGridLayout(gbUnicastSetting);
    service->addWidget(lblUnicastIp, 0, 0);
    service->addWidget(pnlUnicastIp, 0, 1);
    service->addWidget(lblUnicastMask, 1, 0);
    service->addWidget(pnlUnicastMark, 1, 1);
    service->addWidget(btnUnicastSettingGet, 2, 0);
    service->addWidget(btnUnicastSettingSet, 2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnGetIps);
    buttons->addWidget(btnSetIps);
    buttons->addStretch();
    auto* left = new QVBoxLayout;
    left->addLayout(rows);
    left->addLayout(buttons);
    left->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(gbUnicastSetting, 0, Qt::AlignTop);
}

void TGatewayIpTab::InitTab()
{
    for (int n = 0; n < kGatewayIpInputs; ++n) {
        const std::size_t i = std::size_t(n);
        rbUnicast[i]->setText(UiTextTable[UT_Unicast]);
        rbMulticast[i]->setText(UiTextTable[UT_Multicast]);
        lblPort[i]->setText(UiTextTable[UT_Port]);
        BindExit(edtPort[i], PortEditExit);
        // Null on kinds without the IGMP column.
        if (cbIgmp[i])
            FillAndChooseFirst(cbIgmp[i], kGatewayIgmpVersions);
    }
    btnGetIps->setText(UiTextTable[UT_Get]);
    btnSetIps->setText(UiTextTable[UT_Set]);
    btnUnicastSettingGet->setText(UiTextTable[UT_Get]);
    btnUnicastSettingSet->setText(UiTextTable[UT_Set]);
    // Must precede MakeAddressEdits, which names the service edits after these labels; InitTab
    // therefore belongs before the tab's first showing.
    CaptionServiceAddressBox(ServiceBox());
}

void TGatewayIpTab::setVisible(bool visible)
{
    // Qt does not show a child that is added to an already visible parent, so the edits have to
    // exist before the base call.
    if (visible)
        MakeAddressEdits();
    QWidget::setVisible(visible);
}

// Asked anew for each exchange, so a call goes to the device the page shows at that moment.
Peer TGatewayIpTab::DevicePeer() const { return Peer { m_page->GetIp(), m_page->GetPort() }; }

TServiceAddressBox TGatewayIpTab::ServiceBox() const
{
    return { gbUnicastSetting, lblUnicastIp, pnlUnicastIp, lblUnicastMask, pnlUnicastMark };
}

void TGatewayIpTab::MakeAddressEdits()
{
    // This one pointer stands for all the address edits, since they are made together in a single
    // pass. A second pass would put further edits into panels that already have a layout.
    if (UnicastIpEdit)
        return;
    for (int n = 0; n < kGatewayIpInputs; ++n)
        IpEdit[std::size_t(n)] = AddressEditIn(pnlIp[std::size_t(n)], QStringLiteral("IP ") + QString::number(n + 1));
    MakeServiceAddressEdits(ServiceBox(), &UnicastIpEdit, &UnicastMaskEdit);
    // Empty until a read fills them, as after another device: 0.0.0.0 shown in place of an
    // address no read gave would go out as the device's own address and mask.
    for (TIPEdit* edit : IpEdit)
        edit->Clear();
    UnicastIpEdit->Clear();
    UnicastMaskEdit->Clear();
}

void TGatewayIpTab::ShowInputs()
{
    // A read can succeed before the tab was ever shown.
    MakeAddressEdits();
    for (int n = 0; n < kGatewayIpInputs; ++n) {
        const std::size_t i = std::size_t(n);
        const IpInputEntry& entry = ip_inputs[i];
        IpEdit[i]->ShowWhole(entry.Address);
        edtPort[i]->setText(QString::number(entry.Port));
        // Any nonzero byte counts as multicast; the next Set sends it as 1.
        const bool multicast = entry.Multicast != 0;
        (multicast ? rbMulticast[i] : rbUnicast[i])->setChecked(true);
        // A unicast row keeps its address in view but closed to editing, the same state that
        // rbUnicastClick sets.
        IpEdit[i]->setEnabled(multicast);
        if (cbIgmp[i])
            ShowCode(cbIgmp[i], entry.Extra);
    }
}

ExchangeResult TGatewayIpTab::btnGetIpsClick(bool showFailure)
{
    // Noted before the exchange, so the rows are filed under the device that was asked, whatever
    // the page shows afterwards.
    const ShownDevice device = ShownDeviceOf(m_page);
    // The read works on a copy, so a failed or partial one leaves ip_inputs as it was.
    IpInputTable table = ip_inputs;
    const ExchangeResult read = DeviceCall(m_page, [peer = DevicePeer(), type = m_kind.Type, entries = m_kind.IpInputsRead, &table] {
        return GatewayReadIpInputs(peer, type, &table, entries);
    });
    if (!read) {
        if (showFailure)
            ShowOperationFailed(m_page);
        return read;
    }
    // Stored first, because ShowInputs takes its values from ip_inputs.
    ip_inputs.TakeRead(table, device);
    ShowInputs();
    return read;
}

void TGatewayIpTab::btnSetIpsClick()
{
    // Byte 7 of each row is the device's: without this device's rows there is nothing
    // true to send back.
    if (!RequireRead(m_page, ip_inputs))
        return;
    MakeAddressEdits();
    // Starting from the rows as read carries along the bytes that no control shows.
    IpInputTable table = ip_inputs;
    for (int n = 0; n < kGatewayIpInputs; ++n) {
        const std::size_t i = std::size_t(n);
        int port = 0;
        // The address is checked on unicast rows too, although their edit is disabled. The first
        // error ends the whole Set: if row 5 fails, the values taken from rows 1 to 4 vanish with
        // the local table and ip_inputs is unchanged.
        if (!StrToIntOrShow(m_page, edtPort[i]->text(), &port) || !IpEdit[i]->WholeIPOrShow(&table[i].Address))
            return;
        // A row that shows neither unicast nor multicast holds no choice to send.
        bool multicast = false;
        const QString field = QStringLiteral("IP %1 Unicast/Multicast").arg(n + 1);
        if (!TickedFlagOrShow(rbMulticast[i], rbUnicast[i], &multicast, field))
            return;
        // The range 0 to 65535 is the concern of the exit check bound in InitTab; this cast only
        // narrows the number.
        table[i].Port = uint16_t(port);
        table[i].Multicast = multicast ? 1 : 0;
        // The row's own byte is the fallback when the list shows no item. Without the IGMP column
        // the byte goes back as read.
        if (cbIgmp[i])
            table[i].Extra = uint8_t(ChosenCode(cbIgmp[i], table[i].Extra));
    }
    // Reached only when all the rows passed, and done before sending, so the edited rows are kept
    // whatever the outcome of the writes.
    ip_inputs.TakeEdited(table);
    const WriteOutcome outcome = DeviceCall(m_page, [peer = DevicePeer(), type = m_kind.Type, table] {
        WriteSteps writes;
        // The step copies n, which changes as the loop goes on; the rest can go by reference
        // because Run is called before the enclosing lambda ends. The device counts rows from 1
        // and the table from 0, so row 12 sends table[11].
        for (int n = 0; n < kGatewayIpInputs; ++n)
            writes.Add([&, n] { return GatewayWriteIpInput(peer, type, n + 1, table[std::size_t(n)]); });
        return writes.Run();
    });
    ReportWrites(m_page, QStringLiteral("Set"), outcome);
}

void TGatewayIpTab::rbUnicastClick(int row)
{
    MakeAddressEdits();
    // Rows count from 1, so row 12 is index 11, and a number outside 1 to 12 is ignored. Only the
    // enabled state changes; the address stays in the edit.
    if (row >= 1 && row <= kGatewayIpInputs)
        IpEdit[std::size_t(row - 1)]->setEnabled(false);
}

void TGatewayIpTab::rbMulticastClick(int row)
{
    MakeAddressEdits();
    if (row >= 1 && row <= kGatewayIpInputs)
        IpEdit[std::size_t(row - 1)]->setEnabled(true);
}

ExchangeResult TGatewayIpTab::btnUnicastSettingGetClick(bool showFailure)
{
    // Kept only for this call: the two edits are the tab's sole copy of the service address, so
    // there is no stored record as there is for the rows.
    GatewayServiceAddress service;
    const ExchangeResult read = DeviceCall(m_page, [peer = DevicePeer(), type = m_kind.Type, &service] {
        return GatewayReadServiceAddress(peer, type, &service);
    });
    if (!read) {
        if (showFailure)
            ShowOperationFailed(m_page);
        return read;
    }
    // Reached only after a successful read, so a failure leaves the edits showing what they did
    // before.
    MakeAddressEdits();
    UnicastIpEdit->ShowWhole(service.Address);
    UnicastMaskEdit->ShowWhole(service.Mask);
    return read;
}

void TGatewayIpTab::btnUnicastSettingSetClick()
{
    MakeAddressEdits();
    GatewayServiceAddress service;
    // The address is checked before the mask, so the user sees one error at a time. No earlier
    // read is required here, because the two edits supply everything that is sent.
    if (!UnicastIpEdit->WholeIPOrShow(&service.Address) || !UnicastMaskEdit->WholeIPOrShow(&service.Mask))
        return;
    const bool written = DeviceCall(m_page, [peer = DevicePeer(), type = m_kind.Type, service] {
        return bool(GatewayWriteServiceAddress(peer, type, service));
    });
    if (!written)
        ShowOperationFailed(m_page);
}

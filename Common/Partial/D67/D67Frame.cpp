/*
 * Runs the receiver's page: the constructor makes the controls and wires the buttons, then
 * InitFrame captions them, builds the input tree and creates the model that works on it. The model
 * exists only after InitFrame, and from then on AddressChanged keeps it on the current device. Get
 * reads the block and then the IP inputs, while the refresh button goes through the model and the
 * monitor tick feeds the chart on a separate path.
 */
#include "Partial/D67/D67Frame.h"

#include "Gateway/GatewayModel.h"
#include "Gateway/GatewayMuxSheet.h"
#include "Gateway/GatewayRateChart.h"
#include "Gateway/GatewaySettings.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/EditWidth.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/ProgramTree.h"
#include "z/ctrls/Validators.h"
#include "z/uitext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <tuple>

TfmD67::TfmD67(QWidget* owner)
    : TfmDev(owner)
{
    DevType = kD67TypeCode;
    setObjectName(QStringLiteral("fmD67"));

    pgcIpDecoder = Named(new QTabWidget(this), "pgcIpDecoder");
    // Made without a parent: addTab below passes its ownership to the tab widget.
    tabMul = Named(new QWidget, "tabMul");
    tvInputProgram = Named(new QTreeWidget(tabMul), "tvInputProgram");
    // The null pointer takes the place of an output tree, which this page does not have; the model
    // gets the same in InitFrame.
    SetUpGatewayProgramTrees(tvInputProgram, nullptr);
    btnRefreshInput = Named(new QPushButton(tabMul), "btnRefreshInput");
    lblInputRefreshTimeOut = Named(new QLabel(tabMul), "lblInputRefreshTimeOut");
    edtTransMux_Timeout = Named(new QLineEdit(tabMul), "edtTransMux_Timeout");
    SetWidestText(edtTransMux_Timeout, QString::number(kDecoderListTimeoutMaxSeconds));
    lblInputRefreshTimeOut->setBuddy(edtTransMux_Timeout);
    {
        auto* row = new QHBoxLayout;
        row->addWidget(btnRefreshInput);
        row->addWidget(lblInputRefreshTimeOut);
        row->addWidget(edtTransMux_Timeout);
        row->addStretch();
        auto* layout = new QVBoxLayout(tabMul);
        layout->addWidget(tvInputProgram, 1);
        layout->addLayout(row);
    }
    connect(btnRefreshInput, &QPushButton::clicked, this, &TfmD67::btnRefreshInputClick);
    BindExit(edtTransMux_Timeout, [this](QObject*) { edtTransMux_TimeoutExit(); });

    tabIpSetting = new TGatewayIpTab(kD67Gateway, this);

    std::tie(tabMonitor, Chart1) = MakeGatewayMonitorSheet();

    pgcIpDecoder->addTab(tabMul, QString());
    pgcIpDecoder->addTab(tabIpSetting, QString());
    pgcIpDecoder->addTab(tabMonitor, QString());

    const TGatewayGetSetPanel panel = AddGatewayGetSetPanel(this, pgcIpDecoder);
    Panel1 = panel.Panel;
    btnGet = panel.Get;
    btnSet = panel.Set;
    connect(btnGet, &QPushButton::clicked, this, &TfmD67::btnGetClick);
    connect(btnSet, &QPushButton::clicked, this, &TfmD67::btnSetClick);
}

TfmD67::~TfmD67() = default;

void TfmD67::InitFrame()
{
    LocaliseGatewaySheets(pgcIpDecoder, tabMul, tabIpSetting, tabMonitor, btnRefreshInput, lblInputRefreshTimeOut);
    btnGet->setText(UiTextTable[UT_Get]);
    btnSet->setText(UiTextTable[UT_Set]);

    BuildTree();
    tabIpSetting->InitTab();
    pgcIpDecoder->setCurrentWidget(tabMul);
    Chart1->InitChart();
    ShowDecoderListTimeout(edtTransMux_Timeout);

    // Made once the tree has its nodes, and given the address at once, because AddressChanged
    // passes nothing on while there is no model.
    m_model = std::make_unique<TD67Mul>(this, tvInputProgram, nullptr);
    m_model->SetAddress(DevIp, DevPort);
}

void TfmD67::BuildTree()
{
    BuildGatewayTree(tvInputProgram, UiTextTable[UT_InputProgramInformation], kD67Gateway.Channels);
}

void TfmD67::SetActive(bool active)
{
    TfmDev::SetActive(active);
    BuildTree();
}

void TfmD67::AddressChanged(int reason)
{
    TfmDev::AddressChanged(reason);
    // Before InitFrame there is no model to tell; InitFrame hands over the address itself.
    if (m_model)
        m_model->SetAddress(DevIp, DevPort);
}

void TfmD67::SetImages(const TImageList* images)
{
    if (images)
        SetTreeImages(tvInputProgram, *images);
}

void TfmD67::MonitorTick()
{
    GatewayMonitorTick(this, DevicePeer(), pgcIpDecoder, tabMonitor, Chart1, [](const Peer& peer, GatewayRates* rates) {
        return GatewayReadKindRates(peer, kD67Gateway, rates);
    });
}

void TfmD67::btnGetClick()
{
    // The exchange works on a copy, so the held block stays as it was when the read fails.
    D67Block block = *m_block;
    const ExchangeResult blockRead =
        DeviceCall(this, [peer = DevicePeer(), &block] { return D67ReadBlock(peer, &block); });
    // A block that came is kept even when the inputs then fail.
    if (blockRead)
        m_block.Set(block);
    // A device that gave no reply at all is not asked for its inputs.
    const bool inputs = !Unanswered(blockRead.status) && bool(tabIpSetting->btnGetIpsClick(false));
    if (!blockRead || !inputs)
        ShowOperationFailed(this);
}

// Needs the model, so InitFrame must have run first.
void TfmD67::btnRefreshInputClick() { m_model->RefreshInput(true); }
void TfmD67::edtTransMux_TimeoutExit() { DecoderListTimeoutExit(edtTransMux_Timeout); }

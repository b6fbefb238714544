#include "pages/TeleTextMux/TTeleTextMuxTab.h"

#include "DEVFRAME/DeviceTimeouts.h"
#include "Multiplexer/MuxMonitor.h"
#include "Multiplexer/MuxTabWidgets.h"
#include "ProgramOrderFrame/ProgramInfoDialog.h"
#include "SparePrograms/SparePrgFrame.h"
#include "dialogs/TAboutBox5.h"
#include "mainwindow/TForm1.h"
#include "tree/DevTree.h"
#include "tree/InfoTreeFile.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/Dialogs.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/ProgramTree.h"
#include "z/ctrls/Validators.h"
#include "z/devinfo.h"
#include "z/devnode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kTeleTextType = 12;

QPushButton* Button(QWidget* parent, const char* name, const QString& text)
{
    return Named(new QPushButton(text, parent), name);
}

QLineEdit* CaEdit(QWidget* parent, const char* name, const QString& accessible)
{
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setEnabled(false);
    edit->setAccessibleName(accessible);
    return edit;
}

QTreeWidget* CaList(QWidget* parent, const char* name, const QString& accessible)
{
    auto* list = Named(new QTreeWidget(parent), name);
    list->setRootIsDecorated(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHeaderLabels({ QStringLiteral("EMM PID"), QStringLiteral("CA SYSTEM ID") });
    list->setAccessibleName(accessible);
    return list;
}

} // namespace

TTeleTextMuxTab::TTeleTextMuxTab(QTabWidget* pageControl1)
    : m_pageControl1(pageControl1)
    , m_inTables(std::make_unique<std::array<PrgTable, kTeleChannels>>())
    , m_outTables(std::make_unique<std::array<PrgTable, kTeleChannels>>())
{
    tabMulTelet = Named(new QWidget(pageControl1), "tabMulTelet");
    pageControl1->addTab(tabMulTelet, QStringLiteral("Multiplexer(TeleText)"));
    auto* layout = new QVBoxLayout(tabMulTelet);
    PageControl13 = Named(new QTabWidget(tabMulTelet), "PageControl13");
    layout->addWidget(PageControl13);
    TabSheet47 = Named(new QWidget(PageControl13), "TabSheet47");
    TabSheet48 = Named(new QWidget(PageControl13), "TabSheet48");
    TabSheet49 = Named(new QWidget(PageControl13), "TabSheet49");
    TabSheet50 = Named(new QWidget(PageControl13), "TabSheet50");
    TabSheet51 = Named(new QWidget(PageControl13), "TabSheet51");
    TabSheet1 = Named(new QWidget(PageControl13), "TabSheet1");
    PageControl13->addTab(TabSheet47, QStringLiteral("CH Parameters "));
    PageControl13->addTab(TabSheet48, QStringLiteral("Remote Setting"));
    PageControl13->addTab(TabSheet49, QStringLiteral("Realtime Monitor"));
    PageControl13->addTab(TabSheet50, QStringLiteral("NITParameters "));
    PageControl13->addTab(TabSheet51, QStringLiteral("PID Pass"));
    PageControl13->addTab(TabSheet1, QStringLiteral("Prg Backup"));

    BuildChannelPage();
    BuildSettingsPage();
    BuildMonitorPage();
    BuildNitPage();
    BuildPidPage();
    BuildBackupPage();

    AboutBox5 = new TAboutBox5(tabMulTelet);
    AboutBox13 = new TAboutBox13(tabMulTelet);

    m_shownPage = PageControl13->currentWidget();
    connect(PageControl13, &QTabWidget::currentChanged, this, &TTeleTextMuxTab::PageControl13Change);
}

TTeleTextMuxTab::~TTeleTextMuxTab()
{
    if (MuxMonitor().Running() && m_shownPage == TabSheet49)
        MuxMonitor().Stop();
}

void TTeleTextMuxTab::BuildChannelPage()
{
    auto* grid = new QGridLayout(TabSheet47);
    TreeView8 = NewProgramTree(TabSheet47, "TreeView8", QStringLiteral("Input Information"), kTeleChannels);
    TreeView9 = NewProgramTree(TabSheet47, "TreeView9", QStringLiteral("Output Inofrmation"), kTeleChannels);
    grid->addWidget(TreeView8, 0, 0);
    grid->addWidget(TreeView9, 0, 2);

    auto* buttons = new QVBoxLayout();
    BitBtn58 = Button(TabSheet47, "BitBtn58", QStringLiteral("Input Ch"));
    btnD47WholeRefresh = Button(TabSheet47, "btnD47WholeRefresh", QStringLiteral("Input"));
    BitBtn57 = Button(TabSheet47, "BitBtn57", QStringLiteral("Select"));
    BitBtn61 = Button(TabSheet47, "BitBtn61", QStringLiteral(" Output"));
    btnD47ChRefresh = Button(TabSheet47, "btnD47ChRefresh", QStringLiteral("Refreash Ch"));
    BitBtn59 = Button(TabSheet47, "BitBtn59", QStringLiteral("Edit"));
    BitBtn60 = Button(TabSheet47, "BitBtn60", QStringLiteral("Delete"));
    btnModifCA = Button(TabSheet47, "btnModifCA", QStringLiteral("ModifCA"));
    btnD47ChRefresh->setEnabled(false);
    for (QPushButton* b :
         { BitBtn58, btnD47WholeRefresh, BitBtn57, BitBtn61, btnD47ChRefresh, BitBtn59, BitBtn60, btnModifCA })
        buttons->addWidget(b);
    auto* timeoutLabel = Named(new QLabel(QStringLiteral("Time Out(Second)  "), TabSheet47), "lblText2OutMuxTimeout");
    edtText2OutMuxTimeout = Named(new QLineEdit(TabSheet47), "edtText2OutMuxTimeout");
    timeoutLabel->setBuddy(edtText2OutMuxTimeout);
    edtText2OutMuxTimeout->setText(QString::number(DeviceTimeoutMs(DeviceTimeout::Out2TextMux) / 1000));
    buttons->addWidget(timeoutLabel);
    buttons->addWidget(edtText2OutMuxTimeout);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 1);

    lvInCa = CaList(TabSheet47, "lvInCa", QStringLiteral("Input CA"));
    lvOutCa = CaList(TabSheet47, "lvOutCa", QStringLiteral("Output CA"));
    grid->addWidget(lvInCa, 1, 0);
    grid->addWidget(lvOutCa, 1, 2);
    auto* caEdits = new QHBoxLayout();
    edtTeleMulInputEmmPid1 = CaEdit(TabSheet47, "edtTeleMulInputEmmPid1", QStringLiteral("Input EMM PID 1"));
    edtTeleMulInputEmmPid2 = CaEdit(TabSheet47, "edtTeleMulInputEmmPid2", QStringLiteral("Input EMM PID 2"));
    edtTeleMulInputCaSystemId1 = CaEdit(TabSheet47, "edtTeleMulInputCaSystemId1", QStringLiteral("Input CA system id 1"));
    edtTeleMulInputCaSystemId2 = CaEdit(TabSheet47, "edtTeleMulInputCaSystemId2", QStringLiteral("Input CA system id 2"));
    edtTeleMulOutputEmmPid1 = CaEdit(TabSheet47, "edtTeleMulOutputEmmPid1", QStringLiteral("Output EMM PID 1"));
    edtTeleMulOutputEmmPid2 = CaEdit(TabSheet47, "edtTeleMulOutputEmmPid2", QStringLiteral("Output EMM PID 2"));
    edtTeleMulOutputCaSystemId1 = CaEdit(TabSheet47, "edtTeleMulOutputCaSystemId1", QStringLiteral("Output CA system id 1"));
    edtTeleMulOutputCaSystemId2 = CaEdit(TabSheet47, "edtTeleMulOutputCaSystemId2", QStringLiteral("Output CA system id 2"));
    for (QLineEdit* e : { edtTeleMulInputEmmPid1, edtTeleMulInputEmmPid2, edtTeleMulInputCaSystemId1,
                          edtTeleMulInputCaSystemId2, edtTeleMulOutputEmmPid1, edtTeleMulOutputEmmPid2,
                          edtTeleMulOutputCaSystemId1, edtTeleMulOutputCaSystemId2 })
        caEdits->addWidget(e);
    grid->addLayout(caEdits, 2, 0, 1, 3);

    grid->addWidget(NewLayerRadios(TabSheet47, { &RadioButton85, &RadioButton86, &RadioButton87 },
                                   { "RadioButton85", "RadioButton86", "RadioButton87" },
                                   [this](int layer) { LayerClick(TreeView8, layer); }),
                    3, 0);
    grid->addWidget(NewLayerRadios(TabSheet47, { &RadioButton88, &RadioButton89, &RadioButton90 },
                                   { "RadioButton88", "RadioButton89", "RadioButton90" },
                                   [this](int layer) { LayerClick(TreeView9, layer); }),
                    3, 2);

    connect(BitBtn58, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn58Click);
    connect(btnD47WholeRefresh, &QPushButton::clicked, this, &TTeleTextMuxTab::btnD47WholeRefreshClick);
    connect(BitBtn57, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn57Click);
    connect(BitBtn61, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn61Click);
    connect(btnD47ChRefresh, &QPushButton::clicked, this, &TTeleTextMuxTab::btnD47ChRefreshClick);
    connect(BitBtn59, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn59Click);
    connect(BitBtn60, &QPushButton::clicked, this, &TTeleTextMuxTab::BitBtn60Click);
    connect(btnModifCA, &QPushButton::clicked, this, &TTeleTextMuxTab::btnModifCAClick);
    connect(TreeView8, &QTreeWidget::itemClicked, this, &TTeleTextMuxTab::TreeView8Click);
    connect(TreeView9, &QTreeWidget::itemClicked, this, &TTeleTextMuxTab::TreeView9Click);
    connect(edtText2OutMuxTimeout, &QLineEdit::textEdited, this, &TTeleTextMuxTab::edtText2OutMuxTimeoutChange);
}

void TTeleTextMuxTab::BuildMonitorPage()
{
    BuildMuxMonitorPage(TabSheet49, tabMulTelet, false, { &Edit117, &Edit116, &Edit118 },
                        { "Edit117", "Edit116", "Edit118" },
                        { QStringLiteral("Program Num:"), QStringLiteral("BitRate:"), QStringLiteral("MaxBitRate") },
                        &Chart2, "Chart2");
}

void TTeleTextMuxTab::BuildBackupPage()
{
    auto* layout = new QVBoxLayout(TabSheet1);
    fmSparePrg1 = Named(new TfmSparePrg(TabSheet1), "fmSparePrg1");
    layout->addWidget(fmSparePrg1);
    connect(fmSparePrg1->btnGetTransparentTransmitTable, &QPushButton::clicked, this,
            &TTeleTextMuxTab::fmSparePrg1GetClick);
    connect(fmSparePrg1->btnSetTransparentTransmitTable, &QPushButton::clicked, this,
            &TTeleTextMuxTab::fmSparePrg1SetClick);
}

// --- the window's hooks -------------------------------------------------------------------

QList<QWidget*> TTeleTextMuxTab::Sheets() const
{
    return { tabMulTelet };
}

void TTeleTextMuxTab::DeviceSelected(const QString&, int, bool online)
{
    ReadListFormat();
    RefreshTeleTextMux(online);
}

void TTeleTextMuxTab::SelectionChanging()
{
    if (m_shownPage == TabSheet49)
        TabSheet49Hide();
}

void TTeleTextMuxTab::AfterRemoteLoad()
{
    for (int ch = 1; ch <= kTeleChannels; ++ch)
        if (QTreeWidgetItem* node = FindChNode(TreeView9, ch))
            ClearChildNodes(node);
    ReadTeleTextMuxPrograms();
}

void TTeleTextMuxTab::SheetShown(QWidget* sheet)
{
    if (sheet != tabMulTelet)
        return;
    if (m_shownPage == TabSheet48)
        TabSheet48Show();
    else if (m_shownPage == TabSheet49)
        TabSheet49Show();
}

void TTeleTextMuxTab::SheetHidden(QWidget* sheet)
{
    if (sheet == tabMulTelet && m_shownPage == TabSheet49)
        TabSheet49Hide();
}

void TTeleTextMuxTab::FormShow()
{
    if (m_firstShown)
        return;
    m_firstShown = true;
    // The interval lists: units of i x 10 ms, intervals of i units.
    for (int i = 1; i <= 255; ++i) {
        cbBasicTimeUnit->addItem(QStringLiteral("%1ms").arg(10 * i), i);
        for (QComboBox* c : { cbPatInterval, cbPmtInterval, cbSdtInterval })
            c->addItem(QString::number(i), i);
    }
    InitTeleTextMuxPage();
}

void TTeleTextMuxTab::FormClose()
{
    MuxMonitor().Stop();
}

void TTeleTextMuxTab::PageControl13Change(int index)
{
    QWidget* now = PageControl13->widget(index);
    if (m_shownPage == TabSheet49 && now != TabSheet49)
        TabSheet49Hide();
    m_shownPage = now;
    if (now == TabSheet48)
        TabSheet48Show();
    else if (now == TabSheet49)
        TabSheet49Show();
}

void TTeleTextMuxTab::RefreshTeleTextMux(bool online)
{
    for (QLineEdit* e : { edtTeleMulInputEmmPid1, edtTeleMulInputEmmPid2, edtTeleMulOutputEmmPid1,
                          edtTeleMulOutputEmmPid2, edtTeleMulOutputCaSystemId1, edtTeleMulOutputCaSystemId2 })
        e->clear();
    for (QTreeWidget* tree : { TreeView8, TreeView9 }) {
        for (int ch = 1; ch <= kTeleChannels; ++ch) {
            QTreeWidgetItem* node = FindChNode(tree, ch);
            if (!node)
                continue;
            ClearChildNodes(node);
            node->setText(0, QStringLiteral("CH%1").arg(ch));
            SetNodeImage(node, 3);
        }
        ShowProgramTreeLayer(tree, 3, kTeleChannels);
    }
    // The tables belong to the device shown before.
    m_outSource.fill(std::nullopt);
    Edit115->setText(QStringLiteral("54.000"));
    Edit114->setText(QStringLiteral("0"));
    Edit119->setText(QStringLiteral("1"));
    Edit120->setText(QStringLiteral("DTV"));
    ListView8->clear();
    CheckBox9->setChecked(false);
    CheckBox9Click();
    BitBtn68->setEnabled(false);
    ListView9->clear();
    if (online)
        ReadTeleTextMuxPrograms();
}

// --- exchanges ----------------------------------------------------------------------------

SelectedPeer TTeleTextMuxTab::Device() const
{
    return SelectedPeer(GetSelectedDevIp());
}

ExchangeResult TTeleTextMuxTab::Exchange(std::span<const uint8_t> request, std::span<uint8_t> reply, int timeoutMs)
{
    return DeviceCall(tabMulTelet, [peer = Peer(Device()), request, reply, timeoutMs] {
        return UdpTransactUntraced(peer, request, reply, timeoutMs);
    });
}

bool TTeleTextMuxTab::AnsweredWrite(std::span<const uint8_t> request, int timeoutMs)
{
    std::array<uint8_t, 64> reply {};
    const ExchangeResult r = Exchange(request, reply, timeoutMs);
    if (r && TeleEchoes(std::span<const uint8_t>(reply).first(size_t(r.length)), request))
        return true;
    ShowOperationFailed(tabMulTelet);
    return false;
}

void TTeleTextMuxTab::ReadListFormat()
{
    DevInfoAnswer answer;
    DeviceCall(tabMulTelet, [peer = Peer(Device()), &answer] { return QueryDevInfo(peer, answer); });
    // A device that does not answer leaves the answer zero: format 0.
    TeleTextListFormat = answer.PrgListFormat();
}

// --- Realtime Monitor ---------------------------------------------------------------------

void TTeleTextMuxTab::TabSheet49Show()
{
    ISelectedDevice* provider = SelectedDeviceProvider();
    const bool online = IsOnline && IsOnline();
    MuxMonitor().PageShown(Device(), provider ? provider->GetSelectedNodeType() : 0, online);
}

void TTeleTextMuxTab::TabSheet49Hide()
{
    MuxMonitor().Stop();
    Chart2->ClearSeries();
}

// --- CH Parameters: layers and the time-out -----------------------------------------------

void TTeleTextMuxTab::LayerClick(QTreeWidget* tree, int layer)
{
    ShowProgramTreeLayer(tree, layer, kTeleChannels);
}

void TTeleTextMuxTab::edtText2OutMuxTimeoutChange(const QString& text)
{
    try {
        SetDeviceTimeoutMs(DeviceTimeout::Out2TextMux, StrToInt(text) * 1000);
    } catch (const EConvertError& e) {
        ShowConvertError(tabMulTelet, e);
    }
}

// --- the factory --------------------------------------------------------------------------

void CreateTeleTextMuxTab(TForm1& form)
{
    auto tab = std::make_unique<TTeleTextMuxTab>(form.PageControl1);
    SetTreeImages(tab->TreeView8, form.ImageList1);
    SetTreeImages(tab->TreeView9, form.ImageList1);
    tab->QueryDevVersion = [&form] { form.QueryDevVersion(); };
    tab->TeleTextProbeEnabled = &form.TeleTextProbeEnabled;
    tab->IsOnline = [&form] {
        const auto* node = dynamic_cast<const TDevTreeItem*>(form.TreeView1->currentItem());
        return node && node->ImageIndex() == kImageOnline;
    };
    form.AdoptBuiltInTab(std::move(tab), { kTeleTextType });
}

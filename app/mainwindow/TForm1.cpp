// The main window's controls and its life cycle: creation, first showing and close.
#include "mainwindow/TForm1.h"
#include "z/ctrls/HeaderHints.h"
#include "z/ctrls/Named.h"

#include "dialogs/DeviceDialogs.h"
#include "dialogs/TAboutBox8.h"
#include "dialogs/TfrmOptions.h"
#include "log/ListColumns.h"
#include "log/TLogFile.h"
#include "log/TReportList.h"
#include "log/UnwrittenFile.h"
#include "logo/LogoPicture.h"
#include "mainwindow/BuiltInTab.h"
#include "mainwindow/BuiltInTabs.h"
#include "mainwindow/ImageLists.h"
#include "mainwindow/InlinePages.h"
#include "mainwindow/StatusBar.h"
#include "Progress/Progress.h"
#include "platform/core/Cancel.h"
#include "platform/core/Registry.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "platform/gui/Dialogs.h"
#include "users/TAboutBox12.h"
#include "users/TForm7.h"
#include "z/devtypes.h"
#include "z/uitext.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// Resources of a static library are registered by name.
static void InitAppResources() { Q_INIT_RESOURCE(app); }

std::atomic<bool> AlarmSoundOn { true };

namespace {

// The sheet property that keeps the device sheets in the order of the start.
const char kSheetOrder[] = "zmtSheetOrder";

// The window's caption until the settings give another.
const char kDesignCaption[] = "Head-End Console";

QToolButton* ToolButton(QToolBar* bar, const char* name, const QString& text)
{
    auto* b = Named(new QToolButton(bar), name);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}

QAction* MenuItem(QMenu* menu, const char* name, const QString& text)
{
    QAction* a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    return a;
}

// The pause in which a device stores or restarts, on the call's worker: given up with
// the call.
void BlockingPause(int ms)
{
    SleepCancellable(ms);
}

// True when closing without writing the tree loses nothing: the next start would show,
// byte for byte, the tree the window holds now. It reads the tree file still in its place,
// or, where there is none, builds the tree from the older record as this start did.
bool NextStartShowsThisTree(QTreeWidget* tree, const QString& treePath, bool isRegistrySave)
{
    DevTreeNodes nodes = TreeNodes(tree);
    const QByteArray now = EncodeInfoTree(nodes);
    QFile file(treePath);
    if (file.exists())
        return file.open(QIODevice::ReadOnly) && file.readAll() == now;
    InfoRecord record {};
    if (isRegistrySave) {
        try {
            ReadRegistryInfoRecord(record);
        } catch (const RegistryError&) {
            record = InfoRecord {};  // the start takes an empty record in its place too
        }
    } else {
        record = ReadInfoBin(QFileInfo(treePath).dir().filePath(QString::fromLatin1(TDevTreeFiles::kLegacyFileName)));
    }
    DevTreeNodes legacy = BuildTreeFromInfoRecord(record);
    return EncodeInfoTree(legacy) == now;
}

} // namespace

TForm1::TForm1(TForm7* signIn, QWidget* parent)
    : QMainWindow(parent)
    , Pause(BlockingPause)
    , m_signIn(signIn)
{
    InitAppResources();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QLatin1String(kDesignCaption));
    resize(1100, 760);
    m_previousProvider = SetSelectedDeviceProvider(this);
    ImageList1 = MakeImageList1();
    ImageList2 = MakeImageList2();
    TDevTreeItem::SetImageList(ImageList1);

    BuildControls();
    // The user file's failures are reports of the window while it lives.
    if (m_signIn)
        m_signIn->Log = [list = QPointer<TReportList>(ReportList)](const QString& line) {
            if (list)
                list->AddLogEntry(-1, QString(), 0, line);
            else
                WriteProgramLogLine(line);
        };
    FormCreate();

    // The pages' long reads run under the console's one progress dialog; the pages reach
    // it from anywhere, so it is there from the start.
    frmProgress = new TfrmProgress(this);
    PlanDialogs();
    ConnectCommands();
    SetBusyScopeResolver([this](const QObject* owner, QList<QWidget*>* scope) { return ResolveBusyScope(owner, scope); });
    m_previousNameLookup = SetDeviceNameLookup([this](const QString& ip) { return TreeNameOf(ip); });
}

void TForm1::PlanDialogs()
{
    // Each is made by the first command that uses it, on the window's thread. The equipment
    // dialogs list the types the pages' plan offered at start, which stay as they are until
    // the close.
    AboutBox.MakeWith([this] {
        auto* box = new TAboutBox(this);
        if (m_formShown)
            SetFreqPointDialogTexts(box);
        return box;
    });
    AboutBox1.MakeWith([this] {
        auto* box = new TAboutBox1(this);
        box->OnAddressCaption = [this](const QString& caption) { SetInfoCaption(RowIpAddress, caption); };
        return box;
    });
    AboutBox2.MakeWith([this] { return new TAboutBox2(this); });
    frmModifIp.MakeWith([this] { return new TfrmModifIp(this); });
    AboutBox8.MakeWith([this] { return new TAboutBox8(this); });
    frmOptions.MakeWith([this] { return new TfrmOptions(this); });
    // User Setting only for a window with a sign-in form.
    if (m_signIn)
        AboutBox12.MakeWith([this] {
            auto* box = new TAboutBox12(m_signIn, this);
            box->SetStatusPanel = [this](int panel, const QString& text) { StatusBar1->SetPanelText(panel, text); };
            return box;
        });
}

void TForm1::SetFreqPointDialogTexts(TAboutBox* box)
{
    box->setWindowTitle(UiTextTable[UT_AddFreqPoint]);
    box->Label1->setText(UiTextTable[UT_FreqPoint] + QStringLiteral("Name"));
}

TForm1::~TForm1()
{
    SetBusyScopeResolver({});
    SetDeviceNameLookup(std::move(m_previousNameLookup));
    // Sheets going away must not reach the tabs' handlers any more.
    disconnect(PageControl1, nullptr, this, nullptr);
    if (frmProgress && frmProgress->parent() == this) {
        delete frmProgress;
        frmProgress = nullptr;
    }
    // The status thread must not outlive the tree it walks.
    if (SeverThread)
        SeverThread->StopAndJoin();
    SetSelectedDeviceProvider(m_previousProvider);
    if (m_signIn)
        m_signIn->Log = nullptr;
}

void TForm1::BuildControls()
{
    auto* central = new QWidget(this);
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);

    auto* main = new QSplitter(Qt::Horizontal, central);
    LeftPanel = Named(new QSplitter(Qt::Vertical, main), "LeftPanel");
    TreeView1 = Named(new QTreeWidget(LeftPanel), "TreeView1");
    TreeView1->setHeaderHidden(true);
    TreeView1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Every node is one line with an icon of the image list: one row height serves all,
    // so laying out a tree of thousands of devices measures a single row.
    TreeView1->setUniformRowHeights(true);
    TreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The lists carry no caption of their own: an assistive tool names them by the texts
    // their hints show.
    TreeView1->setAccessibleName(UiTextTable[UT_EquipmentTree]);
    ListView3 = Named(new QTreeWidget(LeftPanel), "ListView3");
    ListView3->setColumnCount(2);
    ListView3->setRootIsDecorated(false);
    ListView3->setHeaderLabels({ UiTextTable[UT_Name], UiTextTable[UT_Info] });
    MeasureHeaderInItsFont(ListView3);
    ListView3->setAccessibleName(UiTextTable[UT_InfoBox]);
    for (int id : { UT_EquipmentType, UT_IpAddress, UT_Version, UT_HardWareVersion, UT_SoftWareVersion })
        new QTreeWidgetItem(ListView3, { UiTextTable[id] });
    // The rows' captions and the values shown beside them are never cut.
    KeepColumnsWide(ListView3);
    LeftPanel->setStretchFactor(0, 3);
    LeftPanel->setStretchFactor(1, 1);

    auto* right = new QWidget(main);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* rightSplit = new QSplitter(Qt::Vertical, right);
    auto* upper = new QWidget(rightSplit);
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = Named(new QTabWidget(upper), "PageControl1");
    tabFreqPoint = Named(new QWidget, "tabFreqPoint");
    tabFreqPoint->setProperty(kSheetOrder, -1);
    auto* fpLayout = new QVBoxLayout(tabFreqPoint);
    Image1 = Named(new QLabel(tabFreqPoint), "Image1");
    Image1->setAlignment(Qt::AlignCenter);
    fpLayout->addWidget(Image1);
    PageControl1->addTab(tabFreqPoint, QStringLiteral("Freq Point"));
    // A page larger than the room scrolls, rather than growing the window past its screen.
    PageArea = Named(new QScrollArea(upper), "PageArea");
    PageArea->setFrameShape(QFrame::NoFrame);
    PageArea->setWidgetResizable(true);
    PageArea->setWidget(PageControl1);
    upperLayout->addWidget(PageArea, 1);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = Named(new QPushButton(UiTextTable[UT_Refresh], upper), "BitBtn1");
    BitBtn2 = Named(new QPushButton(UiTextTable[UT_Confirm], upper), "BitBtn2");
    BitBtn1->setVisible(false);
    BitBtn2->setVisible(false);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    upperLayout->addLayout(buttons);
    ReportList = new TReportList(rightSplit, &ProgramLogFile());
    ListView2 = ReportList->ListView2;
    ReportList->SetImageList(ImageList1);
    rightSplit->addWidget(upper);
    rightSplit->addWidget(ListView2);
    rightSplit->setStretchFactor(0, 4);
    rightSplit->setStretchFactor(1, 1);
    rightLayout->addWidget(rightSplit);
    main->addWidget(LeftPanel);
    main->addWidget(right);
    main->setStretchFactor(1, 1);
    main->setSizes({ 260, 840 });

    // The panels sit in the window's status bar, which also carries the word of a command
    // refused while a device is waited for (it stands in for the panels a few seconds).
    auto* statusArea = Named(new QStatusBar(this), "StatusArea");
    statusArea->setSizeGripEnabled(false);
    StatusBar1 = new TStatusBar(statusArea);
    StatusBar1->OnDrawPanel = [this](QPainter& painter, const QRect& r) { StatusBar1DrawPanel(painter, r); };
    StatusBar1->OnClick = [this](const QPoint& pos) { StatusBar1Click(pos); };
    statusArea->addWidget(StatusBar1, 1);
    setStatusBar(statusArea);
    outer->addWidget(main, 1);
    setCentralWidget(central);

    BuildMenus();
    BuildToolbar();
}

void TForm1::BuildMenus()
{
    QMenu* file = Named(menuBar()->addMenu(QStringLiteral("File")), "N1");
    N2 = MenuItem(file, "N2", QStringLiteral("Open"));
    N3 = MenuItem(file, "N3", QStringLiteral("Save"));
    N4 = MenuItem(file, "N4", QStringLiteral("Save As"));
    file->addSeparator();
    N6 = MenuItem(file, "N6", QStringLiteral("Exit"));
    QMenu* edit = Named(menuBar()->addMenu(QStringLiteral("Edit")), "N8");
    N9 = MenuItem(edit, "N9", QStringLiteral("AddFreqPoint"));
    N10 = MenuItem(edit, "N10", QStringLiteral("Add Equipment"));
    N12 = MenuItem(edit, "N12", QStringLiteral("Edit Equipment"));
    N13 = MenuItem(edit, "N13", QStringLiteral("Delete Equipment"));
    N14 = MenuItem(edit, "N14", QStringLiteral("Delete All"));
    QMenu* operate = Named(menuBar()->addMenu(QStringLiteral("Operate")), "N18");
    N19 = MenuItem(operate, "N19", QStringLiteral("Factory Setting"));
    // The commands greyed for a kind say why in their tooltips, which a menu shows only when asked.
    file->setToolTipsVisible(true);
    operate->setToolTipsVisible(true);
    mnuModifIp = MenuItem(operate, "mnuModifIp", QStringLiteral("Modif Ip"));
    N21 = MenuItem(operate, "N21", QStringLiteral("Read Data"));
    N22 = MenuItem(operate, "N22", QStringLiteral("Save Data"));
    QMenu* setting = Named(menuBar()->addMenu(QStringLiteral("Setting")), "N30");
    SystemSetting1 = MenuItem(setting, "SystemSetting1", QStringLiteral("System Setting"));
    N31 = MenuItem(setting, "N31", QStringLiteral("User Setting"));
    QMenu* help = Named(menuBar()->addMenu(QStringLiteral("Help")), "N33");
    N34 = MenuItem(help, "N34", QStringLiteral("About....."));

    PopupMenu1 = Named(new QMenu(TreeView1), "PopupMenu1");
    Tree1 = MenuItem(PopupMenu1, "Tree1", QStringLiteral("Add Freq Point"));
    muiAddMainFreqPoint = MenuItem(PopupMenu1, "muiAddMainFreqPoint", QStringLiteral("Add Main Freq Point"));
    Tree2 = MenuItem(PopupMenu1, "Tree2", QStringLiteral("Add Equipment"));
    Tree3 = MenuItem(PopupMenu1, "Tree3", QStringLiteral("Modify Property"));
    Tree4 = MenuItem(PopupMenu1, "Tree4", QStringLiteral("Delete"));
}

void TForm1::BuildToolbar()
{
    QToolBar* bar = Named(addToolBar(QStringLiteral("Tools")), "ToolBar1");
    bar->setMovable(false);
    SpeedButton1 = ToolButton(bar, "SpeedButton1", QStringLiteral("AddFreqPoint"));
    SpeedButton6 = ToolButton(bar, "SpeedButton6", QStringLiteral("Add Equipment"));
    SpeedButton11 = ToolButton(bar, "SpeedButton11", QStringLiteral("Modify Property"));
    SpeedButton2 = ToolButton(bar, "SpeedButton2", QStringLiteral("Delete"));
    bar->addSeparator();
    SpeedButton3 = ToolButton(bar, "SpeedButton3", QStringLiteral("Remote  Load"));
    SpeedButton4 = ToolButton(bar, "SpeedButton4", QStringLiteral("Remote Save"));
    SpeedButton8 = ToolButton(bar, "SpeedButton8", QStringLiteral("Factory Setting"));
    SpeedButton7 = ToolButton(bar, "SpeedButton7", QStringLiteral("Restart"));
    bar->addSeparator();
    btnSaveDevCfg = ToolButton(bar, "btnSaveDevCfg", QStringLiteral("Local Save"));
    btnLoadDevCfg = ToolButton(bar, "btnLoadDevCfg", QStringLiteral("Local Load"));
    btnUndo = ToolButton(bar, "btnUndo", QStringLiteral("Undo"));
    btnRedo = ToolButton(bar, "btnRedo", QStringLiteral("Redo"));
    btnUndo->setEnabled(false);
    btnRedo->setEnabled(false);
    bar->addSeparator();
    SpeedButton5 = ToolButton(bar, "SpeedButton5", QStringLiteral("Exit"));
    // On a screen too narrow for the bar, the commands that do not fit are behind its
    // extension button, which an assistive tool then names too.
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("More Commands"));
}

void TForm1::ConnectCommands()
{
    // What a command raises is shown to the operator, as the application shows errors.
    const auto guarded = [this](void (TForm1::*handler)()) {
        return [this, handler] {
            try {
                (this->*handler)();
            } catch (const std::exception& e) {
                ShowMessage(this, QString::fromLocal8Bit(e.what()), QString(), MsgIcon::Error);
            }
        };
    };
    const auto bind = [&](QObject* sender, void (TForm1::*handler)()) {
        if (auto* action = qobject_cast<QAction*>(sender))
            connect(action, &QAction::triggered, this, guarded(handler));
        else if (auto* button = qobject_cast<QAbstractButton*>(sender))
            connect(button, &QAbstractButton::clicked, this, guarded(handler));
    };
    const struct {
        QList<QObject*> senders;
        void (TForm1::*handler)();
    } bindings[] = {
        { { SpeedButton3, N2 }, &TForm1::SpeedButton3Click },
        { { SpeedButton4, N3, N4 }, &TForm1::SpeedButton4Click },
        { { SpeedButton8, N19 }, &TForm1::SpeedButton8Click },
        { { SpeedButton7 }, &TForm1::SpeedButton7Click },
        { { btnSaveDevCfg }, &TForm1::btnSaveDevCfgClick },
        { { btnLoadDevCfg }, &TForm1::btnLoadDevCfgClick },
        { { btnUndo }, &TForm1::btnUndoClick },
        { { btnRedo }, &TForm1::btnRedoClick },
        { { BitBtn1 }, &TForm1::BitBtn1Click },
        { { BitBtn2 }, &TForm1::BitBtn2Click },
        { { SpeedButton5, N6 }, &TForm1::SpeedButton5Click },
        { { N34 }, &TForm1::N34Click },
        { { N31 }, &TForm1::N31Click },
        { { SystemSetting1 }, &TForm1::SystemSetting1Click },
        { { SpeedButton1, N9, Tree1, muiAddMainFreqPoint }, &TForm1::AddFreqPoint },
        { { SpeedButton6, N10, Tree2 }, &TForm1::SpeedButton6Click },
        { { SpeedButton11, N12, Tree3 }, &TForm1::SpeedButton11Click },
        { { SpeedButton2, N13, Tree4 }, &TForm1::SpeedButton2Click },
        { { N14 }, &TForm1::N14Click },
        { { mnuModifIp }, &TForm1::mnuModifIpClick },
    };
    for (const auto& b : bindings)
        for (QObject* sender : b.senders)
            bind(sender, b.handler);

    connect(TreeView1, &QTreeWidget::itemClicked, this, guarded(&TForm1::TreeView1Click));
    connect(TreeView1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(TreeView1->viewport()->mapToGlobal(pos)); });
    connect(PageControl1, &QTabWidget::currentChanged, this, &TForm1::PageControl1Change);
    connect(ReportList, &TReportList::RefreshReportRequested, this, [this] {
        if (SeverThread)
            SeverThread->ClearWarnings();
    });
}

// --- creation -----------------------------------------------------------------------

void TForm1::FormCreate()
{
    if (m_created)
        return;
    m_created = true;
    try {
        InfoRecord registryRecord {};
        Settings = LoadRegistrySettings(registryRecord);
        // A damaged value took its default; the log says which.
        for (const QString& note : Settings.Damaged)
            ReportList->AddLogEntry(-1, QString(), 0, note);

        InfoRecord legacy {};
        const auto source = TreeFiles.LoadAtStart(TreeView1, QDir::currentPath(), Settings.IsRegistrySave,
                                                  registryRecord, legacy);
        if (!TreeFiles.StartReport().isEmpty())
            ShowMessage(this, TreeFiles.StartReport(), QString(), MsgIcon::Warning);
        const bool fromRecord = source == TDevTreeFiles::Source::LegacyRecord;
        // With a tree file the record of the registry (when that is its source) still
        // names the logo; the title stays the window's own.
        const InfoRecord& record = fromRecord ? legacy : registryRecord;
        if (fromRecord)
            setWindowTitle(InfoRecordTitle(record));
        if (windowTitle().isEmpty())
            setWindowTitle(LoadResString(102));

        const QString logo = InfoRecordLogoFile(record);
        if (!logo.isEmpty() && QFileInfo::exists(logo))
            LoadLogo(logo);
        else
            Image1->setPixmap(QPixmap::fromImage(BuiltInLogo()));

        Software.SoftTitle = fromRecord ? windowTitle() : InfoRecordTitle(record);
        Software.SoftImgFilename = logo;
        Software.IsRegistrySave = Settings.IsRegistrySave;

        ExpandAllNodes(TreeView1);
        ShowFreqPointTab();

        if (m_signIn)
            for (int panel = 0; panel < 3; ++panel)
                StatusBar1->SetPanelText(panel, m_signIn->StatusPanelText(panel));
    } catch (const std::exception&) {
        ShowMessage(this, UiTextTable[UT_Error]);
        return;
    }

    PlanDevicePages();
    PlanBuiltInTabs();
    HideAllTabs();
    ShowSheet(tabFreqPoint, true);
}

void TForm1::LoadLogo(const QString& fileName)
{
    Image1->setPixmap(QPixmap::fromImage(LoadLogoPicture(fileName)));
}

void TForm1::PlanDevicePages()
{
    const TInlinePageFactories& f = InlinePageFactories();
    int filed = 0;
    const auto plan = [&](PlannedPage::Kind kind, TDevFrameFactory factory, int enabledCode, const QString& caption,
                          int treeType, DevInfoEntry* entry = nullptr) {
        if (!factory || !IsDevTypeEnabled(enabledCode))
            return;
        const bool inTable = treeType != 16 && treeType != 17;
        if (inTable && filed >= kFrameTableCapacity)
            return;
        filed += inTable;
        m_plannedPages.push_back({ kind, factory, treeType, enabledCode, caption, entry });
        // Add Equipment offers what it offered when every page was made at start.
        if (kind != PlannedPage::Kind::Analog && inTable)
            RegisterDevTypeNamed(caption, treeType);
    };
    using K = PlannedPage::Kind;
    // The pages on sheets named "Tab" and their enabled code, filed under their tree type.
    plan(K::Analog, f.AnalogModulator, 10, UiTextTable[UT_KindAnalogModulator], 10);
    plan(K::FrameTab, f.TsOverIp, 14, UiTextTable[UT_KindIpGateway], 14);
    plan(K::FrameTab, f.E1Adapter, 17, UiTextTable[UT_KindE1Adapter], 17);
    plan(K::FrameTab, f.QpskToTransMux, 16, UiTextTable[UT_KindTransmux], 16);
    plan(K::FrameTab, f.DvbtEuro, 83, UiTextTable[UT_KindDvbtModulator], 18);
    plan(K::FrameTab, f.DvbtChina, 84, UiTextTable[UT_KindDmbthModulator], 19);
    plan(K::FrameTab, f.SfnAdapter, 85, UiTextTable[UT_KindSfnAdapter], 20);
    plan(K::FrameTab, f.IpEncoder, 21, UiTextTable[UT_IpEncoder], 21);
    // The pages on sheets named "TabDev" and their type in hexadecimal.
    plan(K::DevFrame, f.New4In1Encoder, 87, UiTextTable[UT_New4in1Encoder], 87);
    plan(K::DevFrame, f.Ds3QamModulator, 23, QStringLiteral("DS3 QAM Modulator"), 23);
    plan(K::DevFrame, f.IpDecoder, 89, QStringLiteral("Ip Decoder"), 89);
    plan(K::DevFrame, f.Mul12In2Out, 96, QStringLiteral("12 In 2 Out IP Multiplexer"), 96);
    plan(K::DevFrame, f.HighDefinitionEncoder, 97, QStringLiteral("High Definition Encoder"), 97);
    TDevInfos& infos = GetDevInfos();
    for (int i = 0; i < infos.GetCount(); ++i) {
        DevInfoEntry* entry = infos.GetItem(i);
        plan(K::DevFrame, entry->Factory, entry->Type, entry->Name, entry->Type, entry);
    }
}

void TForm1::PlanBuiltInTabs()
{
    const TBuiltInTabFactories& f = BuiltInTabFactories();
    const struct {
        TBuiltInTabFactory factory;
        std::initializer_list<int> treeTypes;
    } tabs[] = {
        { f.Encoder, { 1, 9 } },   { f.Multiplexer, { 2 } }, { f.Qam, { 3 } },         { f.Qpsk, { 4 } },
        { f.Ds3Adaptor, { 5 } },   { f.QpskToQam, { 6 } },   { f.Scrambler, { 8 } },   { f.TwoOutputMux, { 11, 15 } },
        { f.TeletextMux, { 12 } }, { f.EncoderMux, { 13 } },
    };
    int order = 0;
    for (const auto& tab : tabs) {
        if (!tab.factory)
            continue;
        m_tabFactoryOrder[tab.factory] = order++;
        for (int type : tab.treeTypes)
            m_plannedTabs[type] = tab.factory;
    }
}

bool TForm1::MakeDevicePage(int treeType)
{
    if (m_builtInTabs.count(treeType) || MadeDevicePage(treeType))
        return true;

    if (const auto planned = m_plannedTabs.find(treeType); planned != m_plannedTabs.end()) {
        const TBuiltInTabFactory factory = planned->second;
        // One factory makes the tabs of all its tree types at once.
        for (auto it = m_plannedTabs.begin(); it != m_plannedTabs.end();)
            it = it->second == factory ? m_plannedTabs.erase(it) : std::next(it);
        const qsizetype before = m_builtInTabList.size();
        m_makingOrder = kTabOrderBase + m_tabFactoryOrder[factory];
        factory(*this);
        QList<QWidget*> sheets;
        for (qsizetype i = before; i < m_builtInTabList.size(); ++i) {
            TBuiltInTab* tab = m_builtInTabList[i];
            if (m_shown)
                tab->FormShow();
            for (QWidget* sheet : tab->Sheets())
                if (!sheets.contains(sheet))
                    sheets.append(sheet);
        }
        PageMade(sheets);
        return m_builtInTabs.count(treeType) > 0;
    }

    const auto slot = std::find_if(m_plannedPages.begin(), m_plannedPages.end(),
                                   [treeType](const PlannedPage& p) { return p.treeType == treeType; });
    if (slot == m_plannedPages.end() || slot->made)
        return false;
    slot->made = true;
    m_makingOrder = int(slot - m_plannedPages.begin());
    const TFrameHost host { PageControl1, &ImageList2, &FrameTable };
    TfmDev* page = nullptr;
    QWidget* sheet = nullptr;
    switch (slot->kind) {
    case PlannedPage::Kind::Analog:
        // Built on its sheet and given the window; no address, activation or image list.
        sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("Tab10"));
        PageControl1->addTab(sheet, slot->caption);
        page = slot->factory(sheet);
        if (!page) {
            delete sheet;
            return false;
        }
        {
            auto* layout = new QVBoxLayout(sheet);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(page);
        }
        page->InitFrame();
        page->SetMainInterface(this);
        CloseNotifyList.append(page);
        break;
    case PlannedPage::Kind::FrameTab:
        if (!CreateFrameTab(slot->caption, &page, &sheet, host, slot->factory))
            return false;
        sheet->setObjectName(QStringLiteral("Tab%1").arg(slot->enabledCode));
        break;
    case PlannedPage::Kind::DevFrame:
        if (!CreateFrameTab(slot->caption, &page, &sheet, host, slot->factory))
            return false;
        sheet->setObjectName(QStringLiteral("TabDev") + QStringLiteral("%1").arg(slot->enabledCode, 2, 16, QLatin1Char('0')).toUpper());
        if (slot->entry)
            slot->entry->Created = 1;
        break;
    }
    if (treeType == 17)
        E1Page = page;
    else if (treeType == 16)
        QpskToTransMuxPage = page;
    else
        FrameTable.AddDevFrame(page, treeType);
    PageMade({ sheet });
    return true;
}

void TForm1::PageMade(const QList<QWidget*>& sheets)
{
    // The sheets keep the order they had when all were made at start, whatever order the
    // operator needs them in: the window picks among hidden and shown tabs by position.
    // The sheets made now go together, in the order their page made them, after every sheet
    // that comes earlier at start and before every one that comes later.
    QTabBar* bar = PageControl1->tabBar();
    QList<QWidget*> placed;
    for (QWidget* sheet : sheets) {
        const int from = PageControl1->indexOf(sheet);
        if (from < 0)
            continue;
        sheet->setProperty(kSheetOrder, m_makingOrder);
        bar->moveTab(from, PageControl1->count() - 1);
        placed.append(sheet);
    }
    int to = 0;
    for (int i = 0; i < PageControl1->count(); ++i) {
        QWidget* other = PageControl1->widget(i);
        to += !placed.contains(other) && other->property(kSheetOrder).toInt() <= m_makingOrder;
    }
    for (QWidget* sheet : placed) {
        const int from = PageControl1->indexOf(sheet);
        if (from != to)
            bar->moveTab(from, to);
        PageControl1->setTabVisible(to++, false);
    }
    FitPageAreaToSheet();
}

void TForm1::SettleLayout()
{
    // The page shown is laid out within the selection that showed it, so what the operator
    // clicks next stays where it was drawn, and it is painted once. A layout that changes a
    // child's size asks the parent again on the loop's next turn, each turn after the paint
    // that came before it, and the page area shows or hides its scroll bars on the turn
    // after its range changed: the chain is followed here to its end. A page made now takes
    // nothing from the tree and does not grow the window: what does not fit scrolls.
    if (!m_shown)
        return;
    struct Count : QObject {
        const QObject* area = nullptr;
        int requests = 0;
        bool eventFilter(QObject* receiver, QEvent* e) override
        {
            requests += e->type() == QEvent::LayoutRequest || e->type() == QEvent::PolishRequest
                || (e->type() == QEvent::MetaCall && receiver == area);
            return false;
        }
    } count;
    count.area = PageArea;
    qApp->installEventFilter(&count);
    for (int round = 0; round < 32; ++round) {
        const int before = count.requests;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::PolishRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // Only the scroll area's own queued calls: its scroll bars.
        QCoreApplication::sendPostedEvents(PageArea, QEvent::MetaCall);
        if (count.requests == before)
            break;
    }
    qApp->removeEventFilter(&count);
}

void TForm1::KeepOnScreen()
{
    QScreen* where = screen();
    if (!where || isMaximized() || isFullScreen())
        return;
    const QRect area = where->availableGeometry();
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    const QSize room = area.size().shrunkBy(margins);
    if (size().width() > room.width() || size().height() > room.height())
        resize(size().boundedTo(room));
    const QSize outer = size().grownBy(margins);
    const int x = std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int y = std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    if (QPoint(x, y) != frame.topLeft())
        move(x, y);
}

QString TForm1::TreeNameOf(const QString& ip) const
{
    const auto at = [&ip](QTreeWidgetItem* node) {
        const DevNodeInfo* info = NodeInfo(node);
        return info && info->Type != kFreqPointType && NodeIpText(*info).trimmed() == ip;
    };
    if (QTreeWidgetItem* node = SelectedNode(); node && at(node))
        return node->text(0);
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it)
        if (at(*it))
            return (*it)->text(0);
    return QString();
}

TfmDev* TForm1::DevicePage(int treeType)
{
    MakeDevicePage(treeType);
    return MadeDevicePage(treeType);
}

TfmDev* TForm1::MadeDevicePage(int treeType) const
{
    if (treeType == 16)
        return QpskToTransMuxPage;
    if (treeType == 17)
        return E1Page;
    return FrameTable.FindDevFrame(treeType);
}

void TForm1::AddBuiltInTab(int treeType, TBuiltInTab* tab)
{
    if (!tab)
        return;
    m_builtInTabs[treeType] = tab;
    if (!m_builtInTabList.contains(tab))
        m_builtInTabList.append(tab);
    for (QWidget* sheet : tab->Sheets())
        PageControl1->setTabVisible(PageControl1->indexOf(sheet), false);
}

void TForm1::AdoptBuiltInTab(std::unique_ptr<TBuiltInTab> tab, std::initializer_list<int> treeTypes)
{
    if (!tab)
        return;
    for (int type : treeTypes)
        AddBuiltInTab(type, tab.get());
    m_ownedTabs.push_back(std::move(tab));
}

TBuiltInTab* TForm1::BuiltInTab(int treeType)
{
    if (m_plannedTabs.count(treeType))
        MakeDevicePage(treeType);
    return MadeBuiltInTab(treeType);
}

TBuiltInTab* TForm1::MadeBuiltInTab(int treeType) const
{
    const auto it = m_builtInTabs.find(treeType);
    return it == m_builtInTabs.end() ? nullptr : it->second;
}

// --- first showing --------------------------------------------------------------------

void TForm1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Made for a larger screen than this one, the window would hide its status bar.
    KeepOnScreen();
    FormShow();
}

void TForm1::FormShow()
{
    // Add Freq Point takes its captions now when it is made already, else when it is made.
    m_formShown = true;
    if (TAboutBox* box = AboutBox.IfMade())
        SetFreqPointDialogTexts(box);
    SpeedButton1->setText(UiTextTable[UT_AddFreqPoint]);
    Tree1->setText(UiTextTable[UT_AddFreqPoint]);

    // Sockets need no start-up here; the status thread may probe from its first pass.
    SeverThread = MakeStatusThread(*this);
    if (SeverThread)
        SeverThread->Start();

    for (TBuiltInTab* tab : m_builtInTabList)
        tab->FormShow();

    ReportList->InitColumns();
    ListView3->setHeaderLabels({ UiTextTable[UT_Name], UiTextTable[UT_Info] });
    const int captions[] = { UT_EquipmentType, UT_IpAddress, UT_Version, UT_HardWareVersion, UT_SoftWareVersion };
    for (int row = 0; row < 5; ++row)
        SetInfoCaption(row, UiTextTable[captions[row]]);

    PageControl1->setToolTip(UiTextTable[UT_EquipmentOperationArea]);
    TreeView1->setToolTip(UiTextTable[UT_EquipmentTree]);
    ListView3->setToolTip(UiTextTable[UT_InfoBox]);
    ListView2->setToolTip(UiTextTable[UT_AlarmBox]);
}

// --- close ------------------------------------------------------------------------------

void TForm1::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TForm1::FormClose()
{
    if (m_closed)
        return;
    m_closed = true;
    // Whatever still waits for a device is given up: its handler ends at once and sends
    // nothing more, so the program ends right after the close.
    CancelDeviceCalls();
    CancelAllDevicePolls();
    for (const QPointer<TfmDev>& page : CloseNotifyList)
        if (page)
            page->SaveSettings();
    SaveTreeAtClose();
    try {
        StopPolling();
        if (SeverThread) {
            SeverThread->StopAndJoin();
            SeverThread.reset();
        }
        for (TBuiltInTab* tab : m_builtInTabList)
            tab->FormClose();
        JoinDevicePolls();
    } catch (const std::exception&) {
        ShowMessage(this, QStringLiteral("Close Error"));
    }
    FreeDevTypes();
}

void TForm1::SaveTreeAtClose()
{
    // A tree that was never read is no operator's work, and must not overwrite their file.
    if (!TreeFiles.HasTreeToWrite())
        return;
    FileToKeep file;
    file.what = QStringLiteral("The device tree");
    file.path = TreeFiles.TreePath();
    file.filter = QStringLiteral("Device tree (*.bin);;All files (*)");
    file.dropChoice = QStringLiteral("Close Without Saving");
    file.dropConsequence =
        NextStartShowsThisTree(TreeView1, file.path, Settings.IsRegistrySave)
            ? QStringLiteral("the console closes; nothing was changed in the tree since the start, so nothing is lost")
            : QStringLiteral("the console closes and every change made to the tree since the start is lost");
    file.write = [this, own = file.path](const QString& path, QString* reason) {
        // Its own place only through the tree files, which never overwrite a file they
        // could not read.
        return path == own ? TreeFiles.SaveAtClose(TreeView1, reason) : SaveInfoTree(TreeView1, path, reason);
    };
    file.log = [this](const QString& line) { ReportList->AddLogEntry(-1, QString(), 0, line); };
    KeepFile(this, file);
}

// --- status bar -------------------------------------------------------------------------

void TForm1::StatusBar1DrawPanel(QPainter& painter, const QRect& rect)
{
    m_soundIconPos = QPoint(rect.left() + 2, rect.top() + 2);
    const QIcon& icon = ImageList2.at(AlarmSoundOn ? kImageSoundOn : kImageSoundOff);
    icon.paint(&painter, QRect(m_soundIconPos, QSize(kImageListSize, kImageListSize)));
}

void TForm1::StatusBar1Click(const QPoint& pos)
{
    if (m_soundIconPos.x() >= 0 && pos.x() >= m_soundIconPos.x() && pos.x() <= m_soundIconPos.x() + kImageListSize)
        AlarmSoundOn = !AlarmSoundOn;
    StatusBar1->update();
}

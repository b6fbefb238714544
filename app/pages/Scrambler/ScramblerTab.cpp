#include "pages/Scrambler/ScramblerTab.h"

#include "platform/gui/EditWidth.h"
#include "AccessCriteria/AcTableDialogs.h"
#include "AccessCriteria/AcTablePage.h"
#include "CA_SectionForm/CA_SectionForm.h"
#include "DEVFRAME/DeviceTimeouts.h"
#include "DEVFRAME/RecordExchange.h"
#include "DEVFRAME/WriteSequence.h"
#include "PmtSecForm/PmtSecForm.h"
#include "Progress/Progress.h"
#include "PsiEditor/PsiEditor.h"
#include "platform/core/ReplaceFile.h"
#include "Scrambler/ScramblerConfigFile.h"
#include "Scrambler/ScramblerEditRules.h"
#include "Scrambler/ScramblerPage.h"
#include "Scrambler/ScramblerTree.h"
#include "mainwindow/TForm1.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "platform/gui/Dialogs.h"
#include "tree/DevTree.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/ListHelpers.h"
#include "z/ctrls/Named.h"
#include "z/ctrls/OperationFailed.h"
#include "z/ctrls/ProgramTree.h"
#include "z/ctrls/StatusLamp.h"
#include "z/devnode.h"
#include "z/program.h"
#include "z/psi_exchange.h"
#include "z/trace.h"
#include "z/uitext.h"

#include <climits>
#include <cstdint>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kTreeTypeScrambler = 8;
constexpr int kImageRoot = 3;
// A configuration file holds a channel block and at most a few kilobytes of table: a file
// far larger is none of ours and is not read whole.
constexpr qint64 kConfigFileReadLimit = 1 << 20;
const QString kRootIdle = QStringLiteral("ASI IN (0 Mbps)");

QString HexDigits(uint32_t value, int digits)
{
    return QString::fromStdString(NumberToHex(value, digits));
}

QIcon ColourIcon(const QColor& colour)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

std::optional<D70Status> StatusOf(const SelectedPeer& peer, int timeoutMs)
{
    D70Status status;
    if (!ReadScramblerStatus(peer, &status, timeoutMs))
        return std::nullopt;
    return status;
}

} // namespace

TScramblerTab::TScramblerTab(TForm1& form)
    : tabStandAloneScramble(Named(new QWidget, "tabStandAloneScramble"))
    , m_form(form)
{
    BuildControls();
    InitScramblerControlTables();
    BindEditRules();
    m_acTable = std::make_unique<TAcTableShown>(tabStandAloneScramble, AcIndex);
}

TScramblerTab::~TScramblerTab()
{
    // The window joins the polls as it closes; only the timer is left to stop.
    if (m_pollTimer)
        m_pollTimer->stop();
}

QList<QWidget*> TScramblerTab::Sheets() const
{
    return { tabStandAloneScramble };
}

SelectedPeer TScramblerTab::Device() const
{
    return SelectedPeer(m_form.GetSelectedDevIp());
}

bool TScramblerTab::ScramblerPollRunning() const
{
    return m_pollTimer && m_pollTimer->isActive();
}

QTreeWidgetItem* TScramblerTab::RootNode() const
{
    return TreeView4->topLevelItem(0);
}

// --- construction ------------------------------------------------------------------------

void TScramblerTab::BuildControls()
{
    m_form.PageControl1->addTab(tabStandAloneScramble, QStringLiteral("Stand Alone Scrambler"));
    QWidget* sheet = tabStandAloneScramble;

    Label49 = Named(new QLabel(sheet), "Label49");
    Label49->setVisible(false);
    auto* timeoutLabel = new QLabel(QStringLiteral("Timeout(Second)"), sheet);
    edtScramblerParseTimeout = Named(new QLineEdit(sheet), "edtScramblerParseTimeout");
    edtScramblerParseTimeout->setReadOnly(true);
    SetWidestText(edtScramblerParseTimeout, QString::number(INT_MAX / 1000));
    timeoutLabel->setBuddy(edtScramblerParseTimeout);
    BitBtn21 = Named(new QPushButton(QStringLiteral("Confirm"), sheet), "BitBtn21");
    BitBtn22 = Named(new QPushButton(QStringLiteral("Parse Prg"), sheet), "BitBtn22");
    BitBtn23 = Named(new QPushButton(QStringLiteral("AC Table"), sheet), "BitBtn23");
    BitBtn24 = Named(new QPushButton(QStringLiteral("Refresh"), sheet), "BitBtn24");
    btnPsiEdit1 = Named(new QPushButton(UiTextTable[UT_PsiSiEditor], sheet), "btnPsiEdit1");
    QHBoxLayout* top
        = ScramblerTopRow(Label49, timeoutLabel, edtScramblerParseTimeout, { BitBtn21, BitBtn22, BitBtn23, BitBtn24, btnPsiEdit1 });

    GroupBox31 = Named(new QGroupBox(QStringLiteral("Basic Property"), sheet), "GroupBox31");
    Edit38 = Named(new QLineEdit(GroupBox31), "Edit38");
    Edit38->setReadOnly(true);
    edtScramblerOutputStream = Named(new QLineEdit(GroupBox31), "edtScramblerOutputStream");
    edtScramblerOutputStream->setText(QStringLiteral("50.000"));
    edtCryptoPeriod = Named(new QLineEdit(GroupBox31), "edtCryptoPeriod");
    SetWidestText(Edit38, QStringLiteral("255.255.255.255"));
    SetWidestText(edtScramblerOutputStream, QStringLiteral("64.000"));
    SetWidestText(edtCryptoPeriod, QString::number(UINT32_MAX));
    auto* basic = new QGridLayout(GroupBox31);
    const struct {
        const char* caption;
        QLineEdit* edit;
        const char* unit;
    } basicRows[] = { { "IP Address", Edit38, "" },
                      { "Output Stream", edtScramblerOutputStream, "Mbps" },
                      { "Crypto Period", edtCryptoPeriod, "Sec" } };
    for (int row = 0; row < 3; ++row) {
        auto* label = new QLabel(QString::fromUtf8(basicRows[row].caption), GroupBox31);
        label->setBuddy(basicRows[row].edit);
        basic->addWidget(label, row, 0);
        basic->addWidget(basicRows[row].edit, row, 1);
        basic->addWidget(new QLabel(QString::fromUtf8(basicRows[row].unit), GroupBox31), row, 2);
    }

    PageControl10 = Named(new QTabWidget(sheet), "PageControl10");
    for (int ch = 1; ch <= kScramblerChannelsMax; ++ch)
        BuildChannelPage(ch);

    Panel1 = Named(new QGroupBox(sheet), "Panel1");
    shpEcmg1 = Named(new TYesNoShape(Panel1), "shpEcmg1");
    shpEmmg1 = Named(new TYesNoShape(Panel1), "shpEmmg1");
    Label155 = Named(new QLabel(QStringLiteral("ECMG1"), Panel1), "Label155");
    Label258 = Named(new QLabel(QStringLiteral("EMMG1"), Panel1), "Label258");
    Edit45 = Named(new QLineEdit(Panel1), "Edit45");
    Edit45->setReadOnly(true);
    auto* panel = new QGridLayout(Panel1);
    panel->addLayout(ScramblerLampRow(Lamps()), 0, 0, 1, 4);
    auto* nameLabel = new QLabel(QStringLiteral("Program Name"), Panel1);
    nameLabel->setBuddy(Edit45);
    panel->addWidget(nameLabel, 1, 0);
    panel->addWidget(Edit45, 1, 1, 1, 3);
    panel->addWidget(new QLabel(QStringLiteral("AC Index"), Panel1), 2, 1);
    panel->addWidget(new QLabel(QStringLiteral("ECM PID"), Panel1), 2, 3);
    for (int ch = 1; ch <= kScramblerChannelsMax; ++ch) {
        auto* ac = Named(new QComboBox(Panel1), QStringLiteral("cbScramblerCh%1AcIndex").arg(ch));
        auto* pid = Named(new QLineEdit(Panel1), QStringLiteral("edtScramblerCh%1EcmPid").arg(ch));
        pid->setMaxLength(4);
        SetWidestText(pid, QStringLiteral("1FFF"));
        // Each row is named by its channel and the column heading above it.
        ac->setAccessibleName(QStringLiteral("CH%1 AC Index").arg(ch));
        pid->setAccessibleName(QStringLiteral("CH%1 ECM PID").arg(ch));
        panel->addWidget(new QLabel(QStringLiteral("CH%1").arg(ch), Panel1), 2 + ch, 0);
        panel->addWidget(ac, 2 + ch, 1);
        panel->addWidget(new QLabel(QStringLiteral("0x"), Panel1), 2 + ch, 2);
        panel->addWidget(pid, 2 + ch, 3);
    }

    TreeView4 = Named(new QTreeWidget(sheet), "TreeView4");
    TreeView4->setHeaderHidden(true);
    TreeView4->setAccessibleName(QStringLiteral("Programs"));
    TreeView4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView4->setContextMenuPolicy(Qt::CustomContextMenu);
    // The window's page images, with the two stream marks drawn so the operator tells them
    // apart: red scrambled, green clear.
    TImageList images = m_form.ImageList2;
    while (images.size() <= kScramblerImageClear)
        images.append(QIcon());
    images[kScramblerImageScrambled] = ColourIcon(Qt::red);
    images[kScramblerImageClear] = ColourIcon(Qt::green);
    SetTreeImages(TreeView4, images);
    AddChildNode(kRootIdle, TreeView4, nullptr, kImageRoot, QVariant());
    m_tree = std::make_unique<TScramblerTree>(TreeView4);
    m_tree->OnSpace = [this] { TreeView4KeyDown(Qt::Key_Space); };
    pmScrambler = Named(new QMenu(sheet), "pmScrambler");
    pmiScramblerCat = pmScrambler->addAction(QStringLiteral("Edit CAT"));
    pmiScramblerCat->setObjectName(QStringLiteral("pmiScramblerCat"));
    pmiScramblerPmt = pmScrambler->addAction(QStringLiteral("Edit PMT"));
    pmiScramblerPmt->setObjectName(QStringLiteral("pmiScramblerPmt"));

    LayOutScramblerPage(sheet, top, { GroupBox31, PageControl10, Panel1 }, TreeView4);

    connect(BitBtn21, &QPushButton::clicked, this, &TScramblerTab::BitBtn21Click);
    connect(BitBtn22, &QPushButton::clicked, this, &TScramblerTab::BitBtn22Click);
    connect(BitBtn23, &QPushButton::clicked, this, &TScramblerTab::BitBtn23Click);
    connect(BitBtn24, &QPushButton::clicked, this, &TScramblerTab::BitBtn24Click);
    connect(btnPsiEdit1, &QPushButton::clicked, this, &TScramblerTab::btnPsiEdit1Click);
    connect(PageControl10, &QTabWidget::currentChanged, this, [this](int index) { TabSheetShow(index + 1); });
    connect(TreeView4, &QTreeWidget::itemClicked, this, &TScramblerTab::TreeView4Click);
    connect(TreeView4, &QTreeWidget::itemChanged, this, &TScramblerTab::TreeView4CheckToggled);
    connect(TreeView4, &QTreeWidget::customContextMenuRequested, this, &TScramblerTab::TreeView4MouseUp);
    connect(pmiScramblerCat, &QAction::triggered, this, &TScramblerTab::pmiScramblerCatClick);
    connect(pmiScramblerPmt, &QAction::triggered, this, &TScramblerTab::pmiScramblerPmtClick);
}

void TScramblerTab::BuildChannelPage(int ch)
{
    static constexpr int kSheetNumbers[kScramblerChannelsMax] = { 27, 36, 37, 38 };
    auto* page = Named(new QWidget, QStringLiteral("TabSheet%1").arg(kSheetNumbers[ch - 1]));
    const auto name = [ch](const char* prefix, const char* suffix) {
        return QStringLiteral("%1Ch%2%3").arg(QLatin1String(prefix)).arg(ch).arg(QLatin1String(suffix));
    };
    const auto edit = [&](const char* suffix, int maxLength, const char* widest) {
        auto* e = Named(new QLineEdit(page), name("edtScrambler", suffix));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        SetWidestText(e, QString::fromLatin1(widest));
        return e;
    };
    auto* grid = new QGridLayout(page);
    int row = 0;
    const auto addRow = [&](const QString& caption, QWidget* field, const QString& before = QString()) {
        auto* label = new QLabel(caption, page);
        label->setBuddy(field);
        grid->addWidget(label, row, 0);
        if (!before.isEmpty())
            grid->addWidget(new QLabel(before, page), row, 1);
        grid->addWidget(field, row, 2);
        ++row;
    };
    addRow(QStringLiteral("ECMG IP"), edit("EcmgIp", 15, "255.255.255.255"));
    addRow(QStringLiteral("ECMG Port"), edit("EcmgPort", 5, "65535"));
    addRow(QStringLiteral("Super_CAS_ID"), edit("Super_CAS_ID", 8, "FFFFFFFF"), QStringLiteral("0x"));
    addRow(QStringLiteral("ECM Channel ID"), edit("EcmChId", 0, "65535"));
    addRow(QStringLiteral("EMM PID"), edit("EmmPid", 4, "1FFF"), QStringLiteral("0x"));
    auto* mode = Named(new QComboBox(page), name("cbScrambler", "EmmgCommType"));
    FillComboBox2(mode, 0, "TCP", 1, "UDP");
    addRow(QStringLiteral("EMMG Mode"), mode);
    addRow(QStringLiteral("EMMG TCP Port"), edit("EmmgTcpPort", 5, "65535"));
    addRow(QStringLiteral("EMMG UDP Port"), edit("EmmgUdpPort", 5, "65535"));
    auto* version = Named(new QComboBox(page), name("cbScrambler", "Protocol_version"));
    version->setEditable(true);
    version->addItems({ QStringLiteral("2"), QStringLiteral("3") });
    version->setCurrentText(QStringLiteral("2"));
    addRow(QStringLiteral("Protocol Version"), version);
    ProtocolVersion[std::size_t(ch - 1)] = version;
    auto* enable = Named(new QCheckBox(QStringLiteral("Activate CH%1").arg(ch), page), name("cbScrambler", "Enable"));
    grid->addWidget(enable, row, 0, 1, 3);
    TabSheets[std::size_t(ch - 1)] = page;
    PageControl10->addTab(page, QStringLiteral("CH%1 Property").arg(ch));
}

void TScramblerTab::InitScramblerControlTables()
{
    for (int ch = 1; ch <= kScramblerChannelsMax; ++ch) {
        const std::size_t i = std::size_t(ch - 1);
        const auto find = [this, ch](const char* prefix, const char* suffix) {
            return QStringLiteral("%1Ch%2%3").arg(QLatin1String(prefix)).arg(ch).arg(QLatin1String(suffix));
        };
        QWidget* root = tabStandAloneScramble;
        EcmgIp[i] = root->findChild<QLineEdit*>(find("edtScrambler", "EcmgIp"));
        EcmgPort[i] = root->findChild<QLineEdit*>(find("edtScrambler", "EcmgPort"));
        EmmPid[i] = root->findChild<QLineEdit*>(find("edtScrambler", "EmmPid"));
        EmmgTcpPort[i] = root->findChild<QLineEdit*>(find("edtScrambler", "EmmgTcpPort"));
        EmmgUdpPort[i] = root->findChild<QLineEdit*>(find("edtScrambler", "EmmgUdpPort"));
        SuperCasId[i] = root->findChild<QLineEdit*>(find("edtScrambler", "Super_CAS_ID"));
        EmmgCommType[i] = root->findChild<QComboBox*>(find("cbScrambler", "EmmgCommType"));
        EcmChId[i] = root->findChild<QLineEdit*>(find("edtScrambler", "EcmChId"));
        Enable[i] = root->findChild<QCheckBox*>(find("cbScrambler", "Enable"));
        AcIndex[i] = root->findChild<QComboBox*>(find("cbScrambler", "AcIndex"));
        EcmPid[i] = root->findChild<QLineEdit*>(find("edtScrambler", "EcmPid"));
    }
}

void TScramblerTab::BindEditRules()
{
    for (int ch = 1; ch <= kScramblerChannelsMax; ++ch) {
        const std::size_t i = std::size_t(ch - 1);
        ScramblerChannelEdits edits;
        edits.EcmgIp = EcmgIp[i];
        edits.EcmgPort = EcmgPort[i];
        edits.EcmChId = EcmChId[i];
        edits.EmmgTcpPort = EmmgTcpPort[i];
        edits.EmmgUdpPort = EmmgUdpPort[i];
        edits.EmmPid = EmmPid[i];
        edits.SuperCasId = SuperCasId[i];
        edits.EcmPid = EcmPid[i];
        BindScramblerChannelEdits(tabStandAloneScramble, edits, ch, 0, [this, i](uint16_t pid) {
            if (*SelectedScramblerProgram < kScramblerPrograms)
                Block.Channel[i].EcmPid[*SelectedScramblerProgram] = pid;
        });
        // The EMMG mode switch serves the first two channels only; it runs on the
        // operator's choice, not when a read shows a mode.
        if (ch <= 2)
            connect(EmmgCommType[i], &QComboBox::activated, this, [this, ch] { cbScramblerEmmgCommTypeChange(ch); });
        connect(Enable[i], &QCheckBox::clicked, this, [this, ch] { cbScramblerEnableClick(ch); });
        connect(AcIndex[i], &QComboBox::activated, this, [this, ch] { cbScramblerAcIndexChange(ch); });
    }
}

// --- the window's hooks ------------------------------------------------------------------

void TScramblerTab::DeviceSelected(const QString& ip, int, bool)
{
    // What the tab held of the scrambler shown before (its block, versions, program panel,
    // masks and AC table) went with the sheet's look.
    ShowStatus(std::nullopt);
    Edit38->setText(ip);
    QTreeWidgetItem* root = RootNode();
    // The look puts back the check boxes an item had as made, and takes away none a read
    // gave it: the root, made without one, is given none here.
    root->setData(0, Qt::CheckStateRole, QVariant());
    root->setText(0, kRootIdle);
    edtScramblerParseTimeout->setText(QString::number(DeviceTimeoutMs(DeviceTimeout::ScramblerParse) / 1000));
    BitBtn22->setEnabled(false);
    RefreshScrambler();
    BitBtn22->setEnabled(true);
    TreeView4->viewport()->update();
}

void TScramblerTab::AfterRemoteLoad()
{
    BitBtn24Click();
}

void TScramblerTab::SheetHidden(QWidget* sheet)
{
    if (sheet == tabStandAloneScramble)
        tabStandAloneScrambleHide();
}

void TScramblerTab::tabStandAloneScrambleHide()
{
    StopPolling();
}

void TScramblerTab::FormClose()
{
    StopPolling();
}

void TScramblerTab::SelectionChanging()
{
    StopPolling();
}

void TScramblerTab::StopPolling()
{
    if (m_pollTimer)
        m_pollTimer->stop();
    // A reading still on its way belongs to a poll that ended: its exchange ends now and
    // what it read is not shown.
    ++m_pollGeneration;
    if (tabStandAloneScramble)
        CancelDevicePolls(tabStandAloneScramble);
}

void TScramblerTab::StartPoll()
{
    StopPolling();
    // The device is the one shown now: its address is taken here, not at each tick.
    m_polled = Device();
    if (!m_pollTimer) {
        m_pollTimer = Named(new QTimer(this), "tmrScramblerStatus");
        connect(m_pollTimer, &QTimer::timeout, this, [this] { PollStatusOf(*m_polled); });
    }
    m_pollTimer->setInterval(Timeouts.PollPeriod);
    m_pollTimer->start();
    PollStatusOf(*m_polled);
}

void TScramblerTab::PollStatusOf(const SelectedPeer& device)
{
    StartDevicePoll(
        tabStandAloneScramble, [device, ms = Timeouts.Status] { return StatusOf(device, ms); },
        [this, generation = m_pollGeneration](const std::optional<D70Status>& status) {
            if (generation == m_pollGeneration)
                ShowStatus(status);
        });
}

// --- refresh -----------------------------------------------------------------------------

void TScramblerTab::RefreshScrambler()
{
    StopPolling();
    // The selection's read of everything. What it reads is emptied first, so a part whose
    // read fails shows nothing, not even what the tab shows as made (the output rate): the
    // edits of the channel pages, the program panel and the basic properties; the version
    // lists keep their texts until the versions are read below.
    for (QLineEdit* e : tabStandAloneScramble->findChildren<QLineEdit*>())
        if (e != Edit38 && e != edtScramblerParseTimeout && !qobject_cast<QComboBox*>(e->parent()))
            e->clear();
    for (int ch = 1; ch <= kScramblerChannelsMax; ++ch) {
        const std::size_t i = std::size_t(ch - 1);
        AcIndex[i]->setCurrentIndex(-1);
        EmmgCommType[i]->setCurrentIndex(0);
    }
    for (int ch = 1; ch <= 2; ++ch) {
        SetCheckedSilently(Enable[std::size_t(ch - 1)], false);
        cbScramblerEnableClick(ch);
    }
    PageControl10->setCurrentIndex(0);
    ClearPrograms();
    // The AC table of the scrambler shown before went with the sheet's look (m_acTable).
    const auto* node = static_cast<const TDevTreeItem*>(m_form.SelectedNode());
    if (node && node->ImageIndex() == kImageOnline) {
        // One sequence of reads: a scrambler that does not answer one is asked nothing
        // more (its lamps tell the operator through the poll), and what the others could
        // not read is said once.
        const PacketRunRead programs = ReadScramblerPrograms(false);
        if (programs.NoReply || Unanswered(ReadScramblerChannels().status)) {
            StartPoll();
            return;
        }
        m_form.QueryDevVersion();
        StartPoll();
        const PacketRunRead acTable = ReadScramblerCaData();
        if (programs.Result == PacketRunResult::Refused && !AcTableReadFailed(acTable))
            ShowOperationFailed(tabStandAloneScramble);
    }
    ReadScramblerProtocolVersions();
}

void TScramblerTab::PrepareProgress()
{
    PrepareScramblerProgress(Label49, DeviceTimeoutMs(DeviceTimeout::ScramblerParse));
}

void TScramblerTab::BitBtn24Click()
{
    PrepareProgress();
    const ShownDevice shown = ShownDeviceOf(tabStandAloneScramble);
    struct Reads {
        PacketRunRead programs;
        ScramblerChannelRead channels;
        std::optional<D70Status> status;
        PacketRunRead acTable;
    };
    // One sequence of reads: the first that gets no answer at all ends it, and nothing
    // after it is asked.
    const Reads reads = RunUnderProgress(tabStandAloneScramble, [device = Device(), t = Timeouts] {
        Reads r;
        r.programs = ReadScramblerProgramList(device, kScramblerCmdProgramList, t.ProgramList);
        if (r.programs.NoReply)
            return r;
        r.channels = ::ReadScramblerChannels(device, t.Channels);
        if (Unanswered(r.channels.Result.status))
            return r;
        r.status = StatusOf(device, t.Status);
        if (!r.status)
            return r;
        r.acTable = ReadScramblerAcTable(device, t.AcTable);
        return r;
    });
    QWidget* page = tabStandAloneScramble;
    // Whatever failed, silence or an answer that does not hold, is said once at the end.
    bool failed = false;
    // A scrambler that falls silent is asked nothing more: what came is shown, and what was
    // not read again stays on show as it was.
    bool silent = reads.programs.NoReply;
    if (!silent) {
        ClearPrograms();
        ShowProgramList(reads.programs, false, false);
        ShowChannels(reads.channels);
        failed = reads.programs.Result == PacketRunResult::Refused || !reads.channels.Result;
        silent = Unanswered(reads.channels.Result.status);
    }
    if (!silent) {
        ShowStatus(reads.status);
        silent = !reads.status;
    }
    if (!silent) {
        silent = reads.acTable.NoReply;
        if (!silent) {
            ClearAcTable(page, AcIndex);
            ShowAcTableRead(page, shown, reads.acTable, AcIndex, false);
            failed = failed || AcTableReadFailed(reads.acTable);
        }
    }
    if (silent) {
        // The channel block and the table this Refresh meant to read again stand for no
        // read of the device now: Confirm and the table's write ask for one first.
        if (!reads.channels.Result)
            Block.MarkReadIf(false, shown);
        AcTableDialogOf(page)->RowsRead.TakeUnread();
    }
    TreeView4->viewport()->update();
    if (failed || silent)
        ShowOperationFailed(page);
    // After the progress dialog has gone, unless the scrambler fell silent.
    if (!silent)
        ReadScramblerProtocolVersions();
}

void TScramblerTab::BitBtn22Click()
{
    PrepareProgress();
    if (ParseScramblerPrograms())
        ReadScramblerProtocolVersions();
}

bool TScramblerTab::ParseScramblerPrograms()
{
    QWidget* page = tabStandAloneScramble;
    // The hourglass shows over the tab while it reads (the busy page), not over the window.
    BitBtn22->setEnabled(false);
    struct Reads {
        PacketRunRead programs;
        ScramblerChannelRead channels;
        std::optional<D70Status> status;
    };
    const Reads reads = RunUnderProgress(page,
                                         [device = Device(), t = Timeouts,
                                          parseMs = DeviceTimeoutMs(DeviceTimeout::ScramblerParse)] {
                                             Reads r;
                                             r.programs = ReadScramblerProgramList(device, kScramblerCmdParse, parseMs);
                                             // A parse that did not come whole ends there.
                                             if (r.programs.Result == PacketRunResult::Complete) {
                                                 r.channels = ::ReadScramblerChannels(device, t.Channels);
                                                 if (!Unanswered(r.channels.Result.status))
                                                     r.status = StatusOf(device, t.Status);
                                             }
                                             return r;
                                         });
    // Silent from the first read: the tree keeps what it showed, and the channel block the
    // parse meant to read again is this device's no longer. Later: what came is shown.
    bool silent = reads.programs.NoReply;
    bool failed = false;
    if (silent) {
        Block.MarkReadIf(false, ShownDeviceOf(page));
    } else {
        ClearPrograms();
        ShowProgramList(reads.programs, true, false);
        failed = reads.programs.Result == PacketRunResult::Refused;
    }
    if (reads.programs.Result == PacketRunResult::Complete) {
        ShowChannels(reads.channels);
        failed = failed || !reads.channels.Result;
        silent = Unanswered(reads.channels.Result.status);
        if (!silent) {
            ShowStatus(reads.status);
            silent = !reads.status;
        }
    }
    // Said once, whatever failed; a scrambler that fell silent is asked nothing more.
    if (failed || silent)
        ShowOperationFailed(page);
    BitBtn22->setEnabled(true);
    return !silent;
}

// --- channel block -----------------------------------------------------------------------

ExchangeResult TScramblerTab::ReadScramblerChannels()
{
    const ScramblerChannelRead read = DeviceCall(
        tabStandAloneScramble, [device = Device(), ms = Timeouts.Channels] { return ::ReadScramblerChannels(device, ms); });
    ShowChannels(read);
    return read.Result;
}

void TScramblerTab::ShowChannels(const ScramblerChannelRead& read)
{
    // Only a whole block of this device is shown and may be written back; a failed read
    // keeps the tab as it was and leaves Confirm nothing to send.
    const ShownDevice shown = ShownDeviceOf(tabStandAloneScramble);
    if (!read.Result) {
        Block.MarkReadIf(false, shown);
        return;
    }
    ScramblerChannelCount.Set(read.Channels);
    Block.TakeRead(read.Block, shown);
    for (int ch = 1; ch <= *ScramblerChannelCount; ++ch) {
        const std::size_t i = std::size_t(ch - 1);
        const ScramblerChParams& c = Block.Channel[i];
        EcmgIp[i]->setText(QStringLiteral("%1.%2.%3.%4").arg(c.EcmgIp[0]).arg(c.EcmgIp[1]).arg(c.EcmgIp[2]).arg(c.EcmgIp[3]));
        EcmgPort[i]->setText(QString::number(c.EcmgPort));
        EcmChId[i]->setText(QString::number(c.EcmChId));
        EmmPid[i]->setText(HexDigits(c.EmmPid, 1));
        SuperCasId[i]->setText(HexDigits(c.SuperCasId, 1));
        // A mode the list does not hold shows no item and goes back as it came.
        ShowCode(EmmgCommType[i], c.EmmgMode);
        (c.EmmgMode != 0 ? EmmgUdpPort : EmmgTcpPort)[i]->setText(QString::number(c.EmmgPort));
        SetCheckedSilently(Enable[i], c.Enabled != 0);
        ApplyPanelEnabled(ch);
    }
    m_tree->ShowMasks(Block.ScrambleMask, false);
    BuildScrambleMasks();
    std::copy(std::begin(Block.ScrambleMask), std::end(Block.ScrambleMask), EditedScrambleMasks.Edit().begin());
    edtScramblerOutputStream->setText(ShowUnits(Block.OutputRate, kScramblerOutputRateScale));
    edtCryptoPeriod->setText(QString::number(Block.CryptoPeriod));
}

void TScramblerTab::ReadScramblerProtocolVersions()
{
    struct Read {
        ScramblerVersions versions {};
        bool read = false;
    };
    const Read r = DeviceCall(tabStandAloneScramble, [device = Device(), ms = Timeouts.Versions] {
        Read out;
        out.read = bool(ReadScramblerVersions(device, &out.versions, ms));
        return out;
    });
    ShowVersions(r.versions, r.read);
}

void TScramblerTab::ShowVersions(const ScramblerVersions& versions, bool read)
{
    m_versionsRead.MarkReadIf(read, ShownDeviceOf(tabStandAloneScramble));
    // A read that failed gave no versions: the lists show no 0 in their place.
    if (!read)
        return;
    for (int ch = 1; ch <= kScramblerChannelsMax; ++ch)
        ProtocolVersion[std::size_t(ch - 1)]->setCurrentText(QString::number(versions[std::size_t(ch - 1)]));
}

bool TScramblerTab::EcmgAddressesGiven()
{
    for (int ch = 1; ch <= *ScramblerChannelCount; ++ch) {
        QLineEdit* edit = EcmgIp[std::size_t(ch - 1)];
        // The field's own words, as its exit check says them; the operator is taken to it.
        if (!ScramblerEcmgIpOrShow(tabStandAloneScramble, edit)) {
            PageControl10->setCurrentIndex(ch - 1);
            edit->setFocus();
            return false;
        }
    }
    return true;
}

bool TScramblerTab::BlockFromControls(ScramblerChannelBlock* out, ScramblerVersions* versions, bool withVersions)
{
    ScramblerChannelBlock block = Block;
    QWidget* page = tabStandAloneScramble;
    const auto channels = [&] {
        for (int ch = 1; ch <= *ScramblerChannelCount; ++ch) {
            const std::size_t i = std::size_t(ch - 1);
            ScramblerChParams& c = block.Channel[i];
            SetEcmgIpBytes(c.EcmgIp, EcmgIp[i]->text().toLatin1().constData());
            c.EcmgPort = uint16_t(StrToInt(EcmgPort[i]->text()));
            c.EcmChId = uint16_t(StrToInt(EcmChId[i]->text()));
            // An empty hexadecimal edit is no number, never a 0.
            c.EmmPid = uint16_t(HexFieldToInt(EmmPid[i]->text()));
            c.SuperCasId = uint32_t(HexFieldToInt(SuperCasId[i]->text()));
            // Only the operator's choice of an item changes the mode byte.
            c.EmmgMode = uint8_t(ChosenCode(EmmgCommType[i], c.EmmgMode));
            c.EmmgPort = uint16_t(StrToInt((c.EmmgMode != 0 ? EmmgUdpPort : EmmgTcpPort)[i]->text()));
            c.Enabled = Enable[i]->isChecked() ? 1 : 0;
        }
    };
    const auto versionTexts = [&] {
        for (int ch = 1; ch <= kScramblerChannelsMax; ++ch)
            (*versions)[std::size_t(ch - 1)] = uint8_t(StrToInt(ProtocolVersion[std::size_t(ch - 1)]->currentText()));
    };
    // In this order; the first text that is no number is shown and ends the reading.
    const bool read = ScramblerGuarded(page, channels)
        && ReadUnitsOrShow(page, edtScramblerOutputStream->text(), kScramblerOutputRateScale, &block.OutputRate)
        && ScramblerGuarded(page, [&] { block.CryptoPeriod = uint32_t(StrToInt(edtCryptoPeriod->text())); })
        && (!withVersions || ScramblerGuarded(page, versionTexts));
    if (read)
        *out = block;
    return read;
}

void TScramblerTab::BitBtn21Click()
{
    QWidget* page = tabStandAloneScramble;
    // Without this device's whole block the write would carry zeros or another device's.
    if (!RequireRead(page, Block))
        return;
    // Versions that could not be read are not written from what the lists show; the
    // Confirm says it left them out.
    const bool writeVersions = m_versionsRead.ReadFrom(ShownDeviceOf(page));
    ScramblerChannelBlock block;
    ScramblerVersions versions {};
    if (!EcmgAddressesGiven() || !BlockFromControls(&block, &versions, writeVersions))
        return;
    BuildScrambleMasks();
    std::copy(EditedScrambleMasks->begin(), EditedScrambleMasks->end(), std::begin(block.ScrambleMask));
    Block.TakeEdited(block);
    // The first write the device does not acknowledge ends Confirm, shown once.
    const WriteOutcome outcome = DeviceCall(page, [device = Device(), block, count = *ScramblerChannelCount, versions,
                                                   writeVersions, t = Timeouts] {
        WriteSteps writes;
        writes.Add([&] { return WriteScramblerChannels(device, block, count, t.Confirm); });
        if (writeVersions)
            writes.Add([&] { return WriteScramblerVersions(device, versions, t.Versions); });
        return writes.Run();
    });
    if (ReportWrites(page, WriteLog { &m_form, QString::fromStdString(Device().ip), kTreeTypeScrambler },
                     QStringLiteral("Confirm"), outcome)
        && !writeVersions)
        SayReadTheDeviceFirst(page);
}

void TScramblerTab::cbScramblerEmmgCommTypeChange(int channel)
{
    const std::size_t i = std::size_t(channel - 1);
    const bool udp = EmmgCommType[i]->currentIndex() != 0;
    QLineEdit* on = (udp ? EmmgUdpPort : EmmgTcpPort)[i];
    QLineEdit* off = (udp ? EmmgTcpPort : EmmgUdpPort)[i];
    on->setEnabled(true);
    off->setEnabled(false);
    off->clear();
}

void TScramblerTab::ApplyPanelEnabled(int channel)
{
    const std::size_t i = std::size_t(channel - 1);
    // The block keeps no settings for a program past the 32nd.
    const bool on = Enable[i]->isChecked() && *SelectedScramblerProgram < kScramblerPrograms;
    AcIndex[i]->setEnabled(on);
    EcmPid[i]->setEnabled(on);
}

void TScramblerTab::cbScramblerEnableClick(int channel)
{
    QCheckBox* box = Enable[std::size_t(channel - 1)];
    if (channel >= 3 && !box->isChecked()) {
        bool other = false;
        for (int ch = 1; ch <= kScramblerChannelsMax; ++ch)
            other = other || (ch != channel && Enable[std::size_t(ch - 1)]->isChecked());
        if (!other) {
            ShowMessage(tabStandAloneScramble, UiTextTable[UT_NotLessThanOneChannel], QString(), MsgIcon::Warning);
            SetCheckedSilently(box, true);
        }
    }
    ApplyPanelEnabled(channel);
}

void TScramblerTab::cbScramblerAcIndexChange(int channel)
{
    if (*SelectedScramblerProgram >= kScramblerPrograms)
        return;
    const int index = AcIndex[std::size_t(channel - 1)]->currentIndex();
    // A list longer than 255 entries has no byte for its later ones: they read as none.
    Block.Channel[std::size_t(channel - 1)].AcIndex[*SelectedScramblerProgram]
        = index < 0 || index >= kScramblerNoAcIndex ? kScramblerNoAcIndex : uint8_t(index);
}

void TScramblerTab::TabSheetShow(int channel)
{
    const QColor window = QApplication::palette().color(QPalette::Base);
    const QColor face = QApplication::palette().color(QPalette::Button);
    for (int ch = 1; ch <= kScramblerChannelsMax; ++ch)
        for (QWidget* w : { static_cast<QWidget*>(AcIndex[std::size_t(ch - 1)]),
                            static_cast<QWidget*>(EcmPid[std::size_t(ch - 1)]) }) {
            QPalette palette = w->palette();
            palette.setColor(QPalette::Base, ch == channel ? window : face);
            w->setPalette(palette);
        }
}

void TScramblerTab::btnPsiEdit1Click()
{
    ShowPsiEditorDll(m_form.GetSelectedDevIp().c_str(), 2);
}

// --- program tree ------------------------------------------------------------------------

void TScramblerTab::ClearPrograms()
{
    // Anything but the root at the top goes too.
    while (TreeView4->topLevelItemCount() > 1)
        delete TreeView4->takeTopLevelItem(1);
    ClearChildNodes(RootNode());
    m_programNames.Set({});
    ProgramCount.Set(0);
}

PacketRunRead TScramblerTab::ReadScramblerPrograms(bool reportFailure)
{
    ClearPrograms();
    const PacketRunRead read = DeviceCall(tabStandAloneScramble, [device = Device(), ms = Timeouts.ProgramList] {
        return ReadScramblerProgramList(device, kScramblerCmdProgramList, ms);
    });
    ShowProgramList(read, false, reportFailure);
    return read;
}

void TScramblerTab::ShowProgramList(const PacketRunRead& read, bool parsed, bool reportFailure)
{
    if (const auto programs = ScramblerProgramsOf(tabStandAloneScramble, read, reportFailure)) {
        m_programNames.Set(m_tree->Fill(*programs, parsed));
        if (!m_programNames->isEmpty())
            Edit45->setText(m_programNames->first());
        ProgramCount.Set(int(programs->size()));
    }
    TreeView4->viewport()->update();
}

void TScramblerTab::BuildScrambleMasks()
{
    m_tree->TakeMasks(EditedScrambleMasks.Edit());
}

void TScramblerTab::SyncProgramChecks()
{
    QTreeWidgetItem* root = RootNode();
    for (int p = 0; p < root->childCount(); ++p) {
        QTreeWidgetItem* program = root->child(p);
        const int n = TScramblerTree::StreamCount(program);
        // A program without streams has nothing to mark; the ones after it still count.
        if (n == 0)
            continue;
        int clear = 0;
        for (int j = 0; j < n; ++j)
            clear += GetNodeImage(program->child(kScramblerTreeFixedChildren + j)) == kScramblerImageClear ? 1 : 0;
        // Streams past the eighth have no bit: a program of more streams sets bits 0 to 7.
        const uint8_t low = n < kScramblerMaskBits ? uint8_t((1u << n) - 1) : uint8_t(0xFF);
        uint8_t* mask = p < kScramblerPrograms ? &EditedScrambleMasks.Edit()[std::size_t(p)] : nullptr;
        if (clear < n) {
            if (clear == 0 && mask)
                *mask |= low;
            m_tree->SetChecked(program, true);
        } else {
            if (mask)
                *mask &= uint8_t(~low);
            m_tree->SetChecked(program, false);
        }
    }
}

void TScramblerTab::TreeView4Click()
{
    QTreeWidgetItem* root = RootNode();
    QTreeWidgetItem* node = TreeView4->currentItem();
    if (node && node->parent() == root) {
        SelectedScramblerProgram.Set(root->indexOfChild(node));
        const int p = *SelectedScramblerProgram;
        for (int ch = 1; ch <= kScramblerChannelsMax; ++ch) {
            const std::size_t i = std::size_t(ch - 1);
            if (p < kScramblerPrograms) {
                // A position in the AC table; 0xFF, or one the list does not reach, shows
                // no item.
                TStringsRef(AcIndex[i]).SetItemIndex(Block.Channel[i].AcIndex[p]);
                EcmPid[i]->setText(HexDigits(Block.Channel[i].EcmPid[p], 4));
            } else {
                AcIndex[i]->setCurrentIndex(-1);
                EcmPid[i]->clear();
            }
            ApplyPanelEnabled(ch);
        }
        Edit45->setText(m_programNames->value(p));
        TreeView4->setFocus();
    } else if (m_tree->ToggleStream(node, EditedScrambleMasks.Edit())) {
        // The selection moves to the program, so the next click on the same stream
        // toggles it again.
        TreeView4->setCurrentItem(node->parent());
    }
    SyncProgramChecks();
    TreeView4->viewport()->update();
}

void TScramblerTab::TreeView4KeyDown(int key)
{
    QTreeWidgetItem* node = TreeView4->currentItem();
    if (key != Qt::Key_Space || !node || node->parent() != RootNode() || TScramblerTree::StreamCount(node) == 0)
        return;
    // The key does not reach the tree's own check box, so the box follows the marks here.
    m_tree->SetChecked(node, m_tree->ToggleProgram(node, EditedScrambleMasks.Edit()));
    TreeView4->viewport()->update();
}

void TScramblerTab::TreeView4CheckToggled(QTreeWidgetItem* node)
{
    bool checked = false;
    if (!m_tree->OperatorToggled(node, &checked) || TScramblerTree::StreamCount(node) == 0)
        return;
    m_tree->MarkStreams(node, checked);
    SyncProgramChecks();
}

void TScramblerTab::TreeView4MouseUp(const QPoint& position)
{
    PopUpScramblerMenu(TreeView4, pmScrambler, pmiScramblerCat, pmiScramblerPmt, position);
}

void TScramblerTab::pmiScramblerCatClick()
{
    QWidget* page = tabStandAloneScramble;
    if (!frmCA_SectionForm)
        frmCA_SectionForm = new TfrmCA_SectionForm(&m_form);
    TCA_section& cat = frmCA_SectionForm->Cat;
    const ExchangeResult read = DeviceCall(page, [device = Device(), &cat] { return ReadCatSection(cat, device); });
    if (!read) {
        ShowMessage(page, QStringLiteral("通讯错误"), UiTextTable[UT_ProgramTitle], MsgIcon::None);
        return;
    }
    if (ExecModal(frmCA_SectionForm) != QDialog::Accepted)
        return;
    if (!DeviceCall(page, [device = Device(), &cat] { return WriteCatSection(cat, device); }))
        ShowOperationFailed(page);
}

void TScramblerTab::pmiScramblerPmtClick()
{
    QWidget* page = tabStandAloneScramble;
    QTreeWidgetItem* node = TreeView4->currentItem();
    if (!node)
        return;
    QString pmtText;
    for (int c = 0; c < node->childCount() && pmtText.isEmpty(); ++c)
        if (node->child(c)->text(0).contains(QStringLiteral("PMT")))
            pmtText = node->child(c)->text(0);
    if (pmtText.isEmpty())
        return;
    int pid = 0;
    // The six characters from the tenth: "0x" and four digits, or "x" and four after "PMT PID:".
    if (!ScramblerGuarded(page, [&] { pid = HexStrToInt(pmtText.mid(9, 6)); }))
        return;
    if (!frmPmtSec)
        frmPmtSec = new TfrmPmtSec(&m_form);
    CPmt& pmt = frmPmtSec->Pmt;
    const ExchangeResult read
        = DeviceCall(page, [device = Device(), &pmt, pid] { return ReadPmtSection(pmt, uint16_t(pid), device); });
    if (!read) {
        ShowMessage(page, QStringLiteral("通讯错误"), UiTextTable[UT_ProgramTitle], MsgIcon::None);
        return;
    }
    frmPmtSec->setWindowTitle(UiTextTable[UT_Pmt] + QStringLiteral(" 0x") + HexDigits(uint32_t(pid), 4));
    if (ExecModal(frmPmtSec) != QDialog::Accepted)
        return;
    if (!DeviceCall(page, [device = Device(), &pmt, pid] { return WritePmtSection(pmt, uint16_t(pid), device); }))
        ShowOperationFailed(page);
}

// --- status ------------------------------------------------------------------------------

void TScramblerTab::PollScramblerStatus()
{
    PollStatusOf(Device());
}

ScramblerLamps TScramblerTab::Lamps() const
{
    return { shpEcmg1, shpEmmg1, Label155, Label258 };
}

void TScramblerTab::ShowStatus(const std::optional<D70Status>& status)
{
    ShowScramblerStatus(Lamps(), RootNode(), status, PageControl10->currentIndex() + 1);
}

// --- access-criteria table ---------------------------------------------------------------

PacketRunRead TScramblerTab::ReadScramblerCaData()
{
    // The rows of an earlier read of this scrambler are replaced by what this one brings.
    ClearAcTable(tabStandAloneScramble, AcIndex);
    const ShownDevice shown = ShownDeviceOf(tabStandAloneScramble);
    const PacketRunRead read = DeviceCall(tabStandAloneScramble, [device = Device(), ms = Timeouts.AcTable] {
        return ReadScramblerAcTable(device, ms);
    });
    ShowAcTableRead(tabStandAloneScramble, shown, read, AcIndex);
    return read;
}

void TScramblerTab::BitBtn23Click()
{
    if (!ConfirmAcTable(tabStandAloneScramble))
        return;
    WriteAcTableFromDialog(tabStandAloneScramble, ShownDeviceOf(tabStandAloneScramble), AcIndex,
                           [device = Device()](const std::vector<AcBlockEntry>& entries) {
                               return WriteScramblerAcTable(device, entries);
                           });
}

// --- configuration file ------------------------------------------------------------------

void TScramblerTab::SaveConfig(const QString& fileName)
{
    QWidget* page = tabStandAloneScramble;
    PrepareProgress();
    std::vector<ScramblerDatagram> datagrams;
    const ExchangeResult read = RunUnderProgress(page, [device = Device(), &datagrams, ms = Timeouts.ConfigFile] {
        return ReadScramblerConfig(device, &datagrams, ms);
    });
    // Nothing is written from a device that did not answer whole: the old file stays.
    if (!read || !WriteFileReplacing(fileName, EncodeScramblerConfigFile(datagrams)))
        ShowOperationFailed(page);
}

void TScramblerTab::LoadConfig(const QString& fileName)
{
    QWidget* page = tabStandAloneScramble;
    QFile file(fileName);
    std::vector<ScramblerDatagram> datagrams;
    const QByteArray image = file.open(QIODevice::ReadOnly) ? file.read(kConfigFileReadLimit + 1) : QByteArray();
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(image.constData()), std::size_t(image.size()));
    // A file that is not whole and sendable sends nothing.
    if (image.size() > kConfigFileReadLimit || !DecodeScramblerConfigFile(bytes, &datagrams)) {
        ShowOperationFailed(page);
        return;
    }
    PrepareProgress();
    const ExchangeResult sent = RunUnderProgress(page, [device = Device(), &datagrams, ms = Timeouts.ConfigFile] {
        return SendScramblerConfig(device, datagrams, ms);
    });
    if (!sent) {
        ShowOperationFailed(page);
        return;
    }
    BitBtn24Click();
}

void CreateScramblerTab(TForm1& form)
{
    form.AdoptBuiltInTab(std::make_unique<TScramblerTab>(form), { kTreeTypeScrambler });
}

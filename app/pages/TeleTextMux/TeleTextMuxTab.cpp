/*
 * Builds the teletext multiplexer tab, wires its controls to their slots, and answers the main
 * window when a device is selected or the tab is shown, hidden or closed. The constructor creates
 * the sheets and controls, then `m_held`, which keeps what was read from the shown device and
 * which channel is chosen in either tree. On a new selection the running polls are cancelled, the
 * list format is asked for, the trees and edits are reset, and the programs are read if the device
 * answered. The interval and port lists stay empty until the first `FormShow`.
 * `CreateTeleTextMuxTab` supplies the hooks into the main form and then gives the tab away.
 */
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
#include "platform/gui/DevicePoll.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/EditWidth.h"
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
#include <QScrollArea>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// `TabSheet48Show` compares the selected node's type with a constant of its own holding the same
// 12, so the two must change together. With different values the tab would be registered for one
// type while its settings page read only for the other.
constexpr int kTeleTextType = 12;

// Makes one CA value edit. It starts disabled, so it takes no typing, and it has no caption beside
// it, so the accessible name is what tells the eight edits apart for a screen reader.
QLineEdit* CaEdit(QWidget* parent, const char* name, const QString& accessible)
{
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setEnabled(false);
    edit->setAccessibleName(accessible);
    // Four hexadecimal digits of the 16-bit value.
    SetWidestText(edit, HexDigitRuns(4));
    return edit;
}

// Makes a flat two-column list of EMM PID and CA system id. Rows cannot be edited in place.
QTreeWidget* CaList(QWidget* parent, const char* name, const QString& accessible)
{
    auto* list = Named(new QTreeWidget(parent), name);
    list->setRootIsDecorated(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHeaderLabels({ QStringLiteral("EMM PID"), QStringLiteral("CA SYSTEM ID") });
    list->setAccessibleName(accessible);
    return list;
}

// One mark per channel, each held with `owner`.
template <size_t... I>
std::array<DeviceReadMark, sizeof...(I)> ChannelMarks(QObject* owner, std::index_sequence<I...>)
{
    // The comma operator throws the index away, so the pack only sets how many marks are made:
    // indexes 0, 1, 2 would give three marks, each built from the same `owner`. Building them in
    // the initializer list means the mark type needs no default constructor.
    return { ((void)I, DeviceReadMark(owner))... };
}

} // namespace

// Keeps the chosen channel number in step with the tree's current item. Zero stands for no
// channel: it is the starting value and what is set when the tree has no current item.
TTeleTextMuxTab::ChosenChannel::ChosenChannel(QObject* owner, QTreeWidget* tree)
    : DeviceHeld<int>(owner, 0)
    , m_tree(tree)
{
    // The tree's current node is the operator's choice, however it was made (a click, the
    // keys, a read that walks the channels).
    m_follow = QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                                [this](QTreeWidgetItem* current) { Set(current ? GetChNoOf(current) : 0); });
}

TTeleTextMuxTab::ChosenChannel::~ChosenChannel()
{
    // The connection's context object is the tree, so Qt would drop it only when the tree goes.
    // The lambda holds `this`, so a tree that outlives this object would call into freed memory
    // without the disconnect.
    QObject::disconnect(m_follow);
}

// Clears the held value first and then the tree's selection. Taking the current item away fires
// `currentItemChanged` with null, which sets 0 again, so the tree and the held number cannot
// disagree after a device change.
void TTeleTextMuxTab::ChosenChannel::ForgetDevice()
{
    DeviceHeld<int>::ForgetDevice();
    if (m_tree)
        m_tree->setCurrentItem(nullptr);
}

// Every member is tied to the same sheet. The CA lists and their read marks have one entry per
// channel, so channel numbers, which count from 1, need 1 taken off to index them.
TTeleTextMuxTab::Held::Held(QObject* sheet, QTreeWidget* inputTree, QTreeWidget* outputTree)
    : ListFormat(sheet, kPrgListService)
    , InTables(sheet)
    , OutTables(sheet)
    , InCa(sheet, std::array<CaEmmList, kTeleChannels> {})
    , OutCa(sheet, std::array<CaEmmList, kTeleChannels> {})
    , OutFormat(sheet, kPrgListService)
    , InCaRead(ChannelMarks(sheet, std::make_index_sequence<kTeleChannels>()))
    , OutCaRead(ChannelMarks(sheet, std::make_index_sequence<kTeleChannels>()))
    , PidRead(sheet)
    , PortCodes(sheet)
    , IntervalCodes(sheet)
    , InputChannel(sheet, inputTree)
    , OutputChannel(sheet, outputTree)
{
}

// The order matters: the pages need the sheets from `NewMuxPages`, and the held state needs the
// trees from `BuildChannelPage`. `currentChanged` is connected last, so adding the sheets does not
// run the page-change slot on a half-built tab.
TTeleTextMuxTab::TTeleTextMuxTab(QTabWidget* pageControl1)
    : TMuxTabBase(kTeleChannels, DeviceTimeout::Out2TextMux)
    , m_pageControl1(pageControl1)
{
    PageControl13 = NewMuxPages(pageControl1, &tabMulTelet, "tabMulTelet", QStringLiteral("Multiplexer(TeleText)"),
                                "PageControl13",
                                { { &TabSheet47, "TabSheet47", "CH Parameters " },
                                  { &TabSheet48, "TabSheet48", "Remote Setting" },
                                  { &TabSheet49, "TabSheet49", "Realtime Monitor" },
                                  { &TabSheet50, "TabSheet50", "NITParameters " },
                                  { &TabSheet51, "TabSheet51", "PID Pass" },
                                  { &TabSheet1, "TabSheet1", "Prg Backup" } });

    // The sheet tab bar is the one way to every sheet: when the tab is narrower than its
    // tabs, the bar scrolls them with its arrows rather than cutting their captions short.
    PageControl13->setUsesScrollButtons(true);
    PageControl13->setElideMode(Qt::ElideNone);
    BuildChannelPage();
    BuildSettingsPage();
    BuildMonitorPage();
    BuildNitPage();
    BuildPidPage();
    BuildBackupPage();

    // Slots such as `btnDataServicePortsClick` use `m_held` without a null check. That holds
    // because they run on clicks, which come after construction.
    m_held = std::make_unique<Held>(tabMulTelet, TreeView8, TreeView9);

    AboutBox5 = new TAboutBox5(tabMulTelet);
    AboutBox13 = new TAboutBox13(tabMulTelet);

    SetMuxSheets(tabMulTelet, PageControl13, TabSheet48, TabSheet49);
    connect(PageControl13, &QTabWidget::currentChanged, this, &TTeleTextMuxTab::PageControl13Change);
}

TTeleTextMuxTab::~TTeleTextMuxTab() = default;

// Puts a scroll area into the sheet and returns the widget inside it. Callers must lay their
// controls out on the returned widget: the sheet already has a layout, and a Qt widget takes only
// one.
QWidget* TTeleTextMuxTab::SheetBody(QWidget* sheet)
{
    // The controls scroll within their sheet. A sheet that claimed the room of its controls
    // made the whole tab that wide, wider than the window's page area, which then scrolled
    // the sheet tab bar with it and left the sheets at its far end out of sight.
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* area = Named(new QScrollArea(sheet), sheet->objectName() + QStringLiteral("Area"));
    area->setFrameShape(QFrame::NoFrame);
    // Lets the body grow with the area when there is room; scroll bars appear only once the area
    // is smaller than the body's minimum size.
    area->setWidgetResizable(true);
    // Made without a parent because `setWidget` hands it to the scroll area, which then owns and
    // deletes it.
    auto* body = Named(new QWidget, sheet->objectName() + QStringLiteral("Body"));
    area->setWidget(body);
    layout->addWidget(area);
    return body;
}

// The grid has three columns, input on the left, buttons in the middle and output on the right, so
// each CA list and each row of layer radios sits under its own tree.
void TTeleTextMuxTab::BuildChannelPage()
{
    QWidget* const sheet = SheetBody(TabSheet47);
    auto* grid = new QGridLayout(sheet);
    TreeView8 = NewProgramTree(sheet, "TreeView8", QStringLiteral("Input Information"), kTeleChannels);
    TreeView9 = NewProgramTree(sheet, "TreeView9", QStringLiteral("Output Inofrmation"), kTeleChannels);
    grid->addWidget(TreeView8, 0, 0);
    grid->addWidget(TreeView9, 0, 2);

    auto* buttons = new QVBoxLayout();
    AddMuxButtons(sheet, buttons,
                  { { &BitBtn58, "BitBtn58", "Input Ch" }, { &btnD47WholeRefresh, "btnD47WholeRefresh", "Input" },
                    { &BitBtn57, "BitBtn57", "Select" }, { &BitBtn61, "BitBtn61", " Output" },
                    { &btnD47ChRefresh, "btnD47ChRefresh", "Refreash Ch" }, { &BitBtn59, "BitBtn59", "Edit" },
                    { &BitBtn60, "BitBtn60", "Delete" }, { &btnModifCA, "btnModifCA", "ModifCA" } });
    btnD47ChRefresh->setEnabled(false);
    edtText2OutMuxTimeout = AddMuxTimeoutEdit(sheet, buttons, "lblText2OutMuxTimeout", "edtText2OutMuxTimeout",
                                              DeviceTimeout::Out2TextMux);
    grid->addLayout(buttons, 0, 1);

    lvInCa = CaList(sheet, "lvInCa", QStringLiteral("Input CA"));
    lvOutCa = CaList(sheet, "lvOutCa", QStringLiteral("Output CA"));
    grid->addWidget(lvInCa, 1, 0);
    grid->addWidget(lvOutCa, 1, 2);
    // The CA edits: the member, its name and its accessible name.
    auto* caEdits = new QHBoxLayout();
    // Each row holds the address of a member pointer, and the loop below stores the new edit
    // through it. A member left out of this table would never be assigned here.
    const struct {
        QLineEdit** edit;
        const char* name;
        const char* text;
    } caEditRows[] = {
        { &edtTeleMulInputEmmPid1, "edtTeleMulInputEmmPid1", "Input EMM PID 1" },
        { &edtTeleMulInputEmmPid2, "edtTeleMulInputEmmPid2", "Input EMM PID 2" },
        { &edtTeleMulInputCaSystemId1, "edtTeleMulInputCaSystemId1", "Input CA system id 1" },
        { &edtTeleMulInputCaSystemId2, "edtTeleMulInputCaSystemId2", "Input CA system id 2" },
        { &edtTeleMulOutputEmmPid1, "edtTeleMulOutputEmmPid1", "Output EMM PID 1" },
        { &edtTeleMulOutputEmmPid2, "edtTeleMulOutputEmmPid2", "Output EMM PID 2" },
        { &edtTeleMulOutputCaSystemId1, "edtTeleMulOutputCaSystemId1", "Output CA system id 1" },
        { &edtTeleMulOutputCaSystemId2, "edtTeleMulOutputCaSystemId2", "Output CA system id 2" },
    };
    for (const auto& row : caEditRows) {
        *row.edit = CaEdit(sheet, row.name, QString::fromLatin1(row.text));
        caEdits->addWidget(*row.edit);
    }
    // One row high and three columns wide, so the eight edits run under both lists and the button
    // column.
    grid->addLayout(caEdits, 2, 0, 1, 3);

    grid->addWidget(NewLayerRadios(sheet, { &RadioButton85, &RadioButton86, &RadioButton87 },
                                   { "RadioButton85", "RadioButton86", "RadioButton87" },
                                   [this](int layer) { LayerClick(TreeView8, layer); }),
                    3, 0);
    grid->addWidget(NewLayerRadios(sheet, { &RadioButton88, &RadioButton89, &RadioButton90 },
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
    // `itemClicked` comes from the mouse only. Moving through the tree with the keys changes the
    // channel held by `ChosenChannel` but does not run these two slots.
    connect(TreeView8, &QTreeWidget::itemClicked, this, &TTeleTextMuxTab::TreeView8Click);
    connect(TreeView9, &QTreeWidget::itemClicked, this, &TTeleTextMuxTab::TreeView9Click);
    // `textEdited` fires for typing but not for `setText`, so a time-out filled in by code does
    // not come back as the operator's change.
    connect(edtText2OutMuxTimeout, &QLineEdit::textEdited, this, &TTeleTextMuxTab::edtText2OutMuxTimeoutChange);
}

void TTeleTextMuxTab::BuildMonitorPage()
{
    BuildMuxMonitorPage(SheetBody(TabSheet49), tabMulTelet, false, { &Edit117, &Edit116, &Edit118 },
                        { "Edit117", "Edit116", "Edit118" },
                        { QStringLiteral("Program Num:"), QStringLiteral("BitRate:"), QStringLiteral("MaxBitRate") },
                        &Chart2, "Chart2");
}

// The frame brings its own buttons, and the tab connects them to its own slots because the
// exchange with the device is done here, not in the frame.
void TTeleTextMuxTab::BuildBackupPage()
{
    QWidget* const sheet = SheetBody(TabSheet1);
    auto* layout = new QVBoxLayout(sheet);
    fmSparePrg1 = Named(new TfmSparePrg(sheet), "fmSparePrg1");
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

// The polls go first, as they belong to the earlier selection. The list format is asked for even
// when `online` is false, and its answer decides with `online` whether programs are read: online
// but silent gives `RefreshTeleTextMux(false)`, which still resets the display but skips the
// program read.
void TTeleTextMuxTab::DeviceSelected(const QString&, int, bool online)
{
    CancelDevicePolls(tabMulTelet);
    // A device that does not answer its first question is not read any further.
    const bool answered = ReadListFormat();
    RefreshTeleTextMux(online && answered);
}

void TTeleTextMuxTab::SelectionChanging()
{
    HideMonitorPage();
    CancelDevicePolls(tabMulTelet);
}

void TTeleTextMuxTab::StopPolling()
{
    CancelDevicePolls(tabMulTelet);
}

// Only the output tree is emptied beforehand; the input tree is not cleared here.
void TTeleTextMuxTab::AfterRemoteLoad()
{
    ClearChannelNodes(TreeView9, kTeleChannels);
    // The operator's Remote Load: a device that then does not give its programs is said
    // once.
    SayIfNotRead(ReadTeleTextMuxPrograms());
}

// The window may name other sheets too, so anything but this tab's own sheet is ignored.
void TTeleTextMuxTab::SheetShown(QWidget* sheet)
{
    if (sheet == tabMulTelet)
        ShowShownPage();
}

void TTeleTextMuxTab::SheetHidden(QWidget* sheet)
{
    if (sheet == tabMulTelet) {
        HideMonitorPage();
        CancelDevicePolls(tabMulTelet);
    }
}

// Runs its body once in the tab's life. `addItem` appends, so a second pass would leave 510
// entries in each interval list instead of 255.
void TTeleTextMuxTab::FormShow()
{
    if (m_firstShown)
        return;
    m_firstShown = true;
    // The interval lists: units of i x 10 ms, intervals of i units.
    const auto unit = [](int i) { return QStringLiteral("%1ms").arg(10 * i); };
    // The number stored with each entry is the code sent to the device, one byte each, hence the
    // limit of 255. Unit entry "20ms" carries 2, and with a PAT entry of 25 that stands for 25 x
    // 20 ms = 500 ms. Code 0 has no entry.
    for (int i = 1; i <= 255; ++i) {
        cbBasicTimeUnit->addItem(unit(i), i);
        for (QComboBox* c : { cbPatInterval, cbPmtInterval, cbSdtInterval })
            c->addItem(QString::number(i), i);
    }
    // The highest code gives the longest text, "2550ms", so it serves as the measure for the
    // list's width.
    SetWidestEntry(cbBasicTimeUnit, unit(255));
    for (QComboBox* c : { cbPatInterval, cbPmtInterval, cbSdtInterval })
        SetWidestEntry(c, QStringLiteral("255"));
    InitTeleTextMuxPage();
}

// `m_firstShown` stays set, so showing the window again keeps the filled lists.
void TTeleTextMuxTab::FormClose()
{
    MuxMonitor().Stop();
    CancelDevicePolls(tabMulTelet);
}

void TTeleTextMuxTab::PageControl13Change(int index)
{
    MuxPageChanged(index);
}

// The display is reset whatever `online` says; the flag only decides whether the programs are read
// afterwards.
void TTeleTextMuxTab::RefreshTeleTextMux(bool online)
{
    // What the tab showed and held of the device shown before went with the sheet's look
    // (lists, CA lists, codes, marks, the channels chosen, the monitor's maximum and curve).
    // The trees start from their channels; the rate and TS id show nothing until this
    // device is read (no setting takes a value it did not give), the NIT edits the console's
    // defaults for a NIT the operator composes.
    for (QTreeWidget* tree : { TreeView8, TreeView9 }) {
        for (int ch = 1; ch <= kTeleChannels; ++ch) {
            QTreeWidgetItem* node = FindChNode(tree, ch);
            if (!node)
                continue;
            // Removes what hangs under the channel but keeps the channel node, whose text then
            // goes back to the plain form, such as "CH3".
            ClearChildNodes(node);
            node->setText(0, QStringLiteral("CH%1").arg(ch));
            SetNodeImage(node, 3);
        }
        ShowProgramTreeLayer(tree, 3, kTeleChannels);
    }
    // The exit handlers of both edits return at once on empty text, so an emptied edit brings up
    // no range message when the operator leaves it.
    Edit115->clear();
    Edit114->clear();
    Edit119->setText(QStringLiteral("1"));
    Edit120->setText(QStringLiteral("DTV"));
    // The result is dropped here, unlike in `AfterRemoteLoad`, which passes it to `SayIfNotRead`.
    if (online)
        ReadTeleTextMuxPrograms();
}

// --- exchanges ----------------------------------------------------------------------------

bool TTeleTextMuxTab::AnsweredWrite(std::span<const uint8_t> request, int timeoutMs)
{
    // The reply bytes are not looked at here: success means `Exchange` accepted the answer against
    // the echo expected for this request. On failure the operator has already been told when this
    // returns false, so callers need no message of their own.
    std::array<uint8_t, 64> reply {};
    if (Exchange(request, TeleEcho(request), reply, timeoutMs))
        return true;
    ShowOperationFailed(tabMulTelet);
    return false;
}

bool TTeleTextMuxTab::ReadListFormat()
{
    // `answer` is filled through a reference inside the call and must outlive it. The peer is
    // worked out before the call starts and copied into the lambda.
    DevInfoAnswer answer;
    const ExchangeResult r =
        DeviceCall(tabMulTelet, [peer = Peer(Device()), &answer] { return QueryDevInfo(peer, answer); });
    // A device that does not answer leaves the answer zero: format 0.
    m_held->ListFormat.Set(answer.PrgListFormat());
    // An answer that came but was not accepted still counts as the device being there; only
    // silence returns false. `TabSheet48Show` draws the same line before it goes on to the SDT.
    return !NothingCame(r);
}

// --- Realtime Monitor ---------------------------------------------------------------------

void TTeleTextMuxTab::TabSheet49Show()
{
    // `IsOnline` is a hook set after construction, so it is tested before being called; without it
    // the device counts as offline.
    StartMonitor(IsOnline && IsOnline());
}

void TTeleTextMuxTab::TabSheet49Hide()
{
    // The curve is dropped along with the monitor, so nothing drawn earlier remains when the page
    // is next shown.
    MuxMonitor().Stop();
    Chart2->ClearSeries();
}

// --- CH Parameters: the time-out -----------------------------------------------------------

void TTeleTextMuxTab::edtText2OutMuxTimeoutChange(const QString& text)
{
    ListTimeoutChange(text);
}

// --- the factory --------------------------------------------------------------------------

void CreateTeleTextMuxTab(TForm1& form)
{
    // The hooks below hold references and a pointer into `form`, so the form must outlive the tab.
    // They have to be set before `AdoptBuiltInTab`, since `tab` is null once it has been moved.
    auto tab = std::make_unique<TTeleTextMuxTab>(form.PageControl1);
    SetTreeImages(tab->TreeView8, form.ImageList1);
    SetTreeImages(tab->TreeView9, form.ImageList1);
    tab->QueryDevVersion = [&form] { form.QueryDevVersion(); };
    tab->SetWriteLog(&form, kTeleTextType);
    tab->TeleTextProbeEnabled = &form.TeleTextProbeEnabled;
    // Looks at the tree's current item on each call, so the answer follows the selection. With no
    // current item, or one of another class, the cast gives null and the result is false.
    tab->IsOnline = [&form] {
        const auto* node = dynamic_cast<const TDevTreeItem*>(form.TreeView1->currentItem());
        return node && node->ImageIndex() == kImageOnline;
    };
    form.AdoptBuiltInTab(std::move(tab), { kTeleTextType });
}

// Device selection: a click on a tree node shows the page of the node's device kind and
// hands it the device's address.
#include "mainwindow/TForm1.h"

#include "DEVFRAME/DevFrame.h"
#include "dialogs/DeviceDialogs.h"
#include "dialogs/TAboutBox8.h"
#include "mainwindow/BuiltInTab.h"
#include "mainwindow/SelectionKinds.h"
#include "mainwindow/StatusBar.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/PaintHold.h"
#include "platform/gui/ShownDevice.h"
#include "tree/DevTree.h"
#include "z/devinfo.h"
#include "z/devtypes.h"
#include "z/uitext.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <optional>

namespace {
constexpr int kTallTreeHeight = 485;
constexpr int kSelectionPaintHoldMs = 100;
constexpr int kIpMultiplexerType = 0x79;     // the page with undo and redo
constexpr int kCommunicationsMachine = 0x75; // keeps no configuration file
}

QString TForm1::InfoText(int row) const
{
    QTreeWidgetItem* item = ListView3->topLevelItem(row);
    return item ? item->text(1) : QString();
}

QString TForm1::InfoCaption(int row) const
{
    QTreeWidgetItem* item = ListView3->topLevelItem(row);
    return item ? item->text(0) : QString();
}

void TForm1::SetInfo(int row, const QString& text)
{
    if (QTreeWidgetItem* item = ListView3->topLevelItem(row))
        item->setText(1, text);
}

void TForm1::SetInfoCaption(int row, const QString& text)
{
    if (QTreeWidgetItem* item = ListView3->topLevelItem(row))
        item->setText(0, text);
}

void TForm1::SetTreeHeight(int height)
{
    const QList<int> sizes = LeftPanel->sizes();
    int total = 0;
    for (int s : sizes)
        total += s;
    if (total <= height)
        total = height + 1;
    LeftPanel->setSizes({ height, total - height });
}

void TForm1::HideAllTabs()
{
    for (int i = 0; i < PageControl1->count(); ++i) {
        PageControl1->setTabVisible(i, false);
        // A hidden sheet takes no updates. Each change of the current sheet turns the
        // updates of every sheet that takes them off and on again, control by control:
        // with all pages made, that walk over the hidden ones cost more than the showing.
        PageControl1->widget(i)->setUpdatesEnabled(false);
    }
}

void TForm1::BeginOffering()
{
    m_offering = true;
    m_offered.clear();
}

void TForm1::HideSheetsNotOffered()
{
    m_offering = false;
    for (int i = 0; i < PageControl1->count(); ++i) {
        QWidget* sheet = PageControl1->widget(i);
        if (std::find(m_offered.begin(), m_offered.end(), sheet) != m_offered.end())
            continue;
        if (PageControl1->isTabVisible(i))
            PageControl1->setTabVisible(i, false);
        sheet->setUpdatesEnabled(false);
    }
    m_offered.clear();
}

void TForm1::ShowSheet(QWidget* sheet, bool makeActive)
{
    const int index = PageControl1->indexOf(sheet);
    if (index < 0)
        return;
    if (m_offering)
        m_offered.push_back(sheet);
    sheet->setUpdatesEnabled(true);
    // Offering a tab lays the whole tab widget out again, even one offered already.
    if (!PageControl1->isTabVisible(index))
        PageControl1->setTabVisible(index, true);
    if (makeActive)
        PageControl1->setCurrentIndex(index);
}

void TForm1::ShowFreqPointTab()
{
    ShowSheet(tabFreqPoint, true);
}

bool TForm1::ShowBuiltInTab(int treeType)
{
    TBuiltInTab* tab = BuiltInTab(treeType);
    if (!tab)
        return false;
    const QList<QWidget*> sheets = tab->Sheets();
    for (QWidget* sheet : sheets)
        ShowSheet(sheet, false);
    if (!sheets.isEmpty())
        ShowSheet(sheets.first(), true);
    return true;
}

void TForm1::StopPolling()
{
    for (TBuiltInTab* tab : m_builtInTabList)
        tab->StopPolling();
}

void TForm1::PageControl1Change(int index)
{
    QWidget* now = PageControl1->widget(index);
    if (now == m_activeSheet)
        return;
    const auto owner = [this](QWidget* sheet) -> TBuiltInTab* {
        for (TBuiltInTab* tab : m_builtInTabList)
            if (sheet && tab->Sheets().contains(sheet))
                return tab;
        return nullptr;
    };
    if (TBuiltInTab* tab = owner(m_activeSheet))
        tab->SheetHidden(m_activeSheet);
    m_activeSheet = now;
    FitPageAreaToSheet();
    ScrollPageAreaHome();
    // A sheet of a tab whose exchange is still out is shown now and reads once that
    // exchange has ended, so no handler of the tab runs inside another.
    if (TBuiltInTab* tab = owner(now)) {
        QPointer<QWidget> sheet(now);
        RunWhenDeviceCallsIdle(this, [this, tab, sheet] {
            if (sheet && sheet == m_activeSheet)
                tab->SheetShown(sheet);
        });
    }
}

bool TForm1::ResolveBusyScope(const QObject* owner, QList<QWidget*>* scope) const
{
    // The window's own exchanges (the probes of a selection) make nothing busy: the tree
    // stays live to choose again.
    if (owner == this) {
        scope->clear();
        return true;
    }
    // A tab's sheets all show one device: a call of one makes them all busy.
    for (TBuiltInTab* tab : m_builtInTabList) {
        const QList<QWidget*> sheets = tab->Sheets();
        for (QWidget* sheet : sheets)
            for (const QObject* o = owner; o; o = o->parent())
                if (o == sheet) {
                    *scope = sheets;
                    return true;
                }
    }
    return false;
}

void TForm1::QueryDevVersion()
{
    const SelectedPeer peer(GetSelectedDevIp());
    if (peer.ip.empty())
        return;  // a frequency point: no device to ask
    const VersionReplyBytes reply = DeviceCall(SelectedDeviceCaller(), [peer] { return QueryVersionReply(peer); });
    if (reply.Length <= 0)
        return;
    // A shorter reply keeps the rest of the previous one.
    std::copy_n(reply.Bytes.begin(), reply.Length, VersionReply);
    const VersionTexts texts = FormatVersionReply(VersionReply);
    SetInfo(RowHardWareVersion, texts.Hardware);
    SetInfo(RowSoftWareVersion, texts.Software);
    StatusBar1->SetPanelText(4, texts.Date);
}

void TForm1::ShowQamTab()
{
    SetInfo(RowEquipmentType, UiTextTable[UT_KindQamModulator]);
    SetInfoCaption(RowIpAddress, UiTextTable[UT_IpAddress]);
    ShowBuiltInTab(3);
    BitBtn1->setVisible(false);
    BitBtn2->setVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*> { SpeedButton8, SpeedButton4, SpeedButton3 })
        w->setEnabled(true);
    for (QAction* a : { N2, N3, N19 })
        a->setEnabled(true);
    N4->setEnabled(false);
    SetTreeHeight(kTallTreeHeight);
    QTreeWidgetItem* node = SelectedNode();
    if (node && node->type() == TDevTreeItem::ItemType && static_cast<TDevTreeItem*>(node)->ImageIndex() == kImageOnline)
        QueryDevVersion();
}

void TForm1::TreeView1Click()
{
    QTreeWidgetItem* node = SelectedNode();
    if (!node || TreeView1->topLevelItemCount() == 0)
        return;
    const DevNodeInfo* info = NodeInfo(node);
    if (!info)
        return;
    // Taken at once also while a page waits for its device: that wait is given up (its
    // handler ends without sending more or showing anything), and this selection is made
    // as soon as the handler has returned. A click on the device being shown, or on the one
    // being selected, changes nothing; any other click during a selection chooses again.
    if (AnyDeviceCallInFlight() || DeviceCallsCancelled()) {
        const bool shownClicked = NodeIpText(*info) == LastSelectedIp && info->Port == LastSelectedPort
            && info->Type == LastSelectedType && !m_selecting;
        if (node == m_selecting || (shownClicked && !DeviceCallsCancelled()))
            return;
        CancelDeviceCalls();
        if (!m_selectionPending) {
            m_selectionPending = true;
            RunWhenDeviceCallsIdle(this, [this] {
                m_selectionPending = false;
                TreeView1Click();
            });
        }
        return;
    }
    // The window is painted once, as the selection leaves it, unless the selection waits
    // longer than a blink for its devices.
    m_selectionPaint = std::make_unique<PaintHold>(this, kSelectionPaintHoldMs);
    m_selecting = node;
    // The page shown until now takes no call from here until the new one is shown: the
    // operator is leaving its device, and what it sent would go out inside this
    // selection's waits.
    std::optional<CallsRefusedInside> leaving;
    leaving.emplace(PageControl1);
    bool changed = false;
    const struct EndOnEveryWayOut {
        TForm1* form;
        const bool& changed;
        ~EndOnEveryWayOut()
        {
            form->m_selecting = nullptr;
            // Given up before anything changed: the tree shows the device the page shows,
            // unless the operator's next choice is on its way.
            if (!changed && DeviceCallsCancelled() && !form->m_selectionPending)
                form->ReturnTreeToShownDevice();
            form->SettleLayout();
            if (changed)
                form->ScrollPageAreaHome();
            if (form->m_selectionPaint)
                form->m_selectionPaint->EndOnNextTurn();
        }
    } endSelection { this, changed };
    try {
        const std::string ip = NodeIpText(*info).toStdString();
        const int port = info->Port;
        const int nodeType = info->Type;
        // The probes run on a worker with the node's address copied; the node itself is
        // read here only. A probe given up (the operator chose again) ends this selection
        // before it changed anything.
        const auto probe = [this, peer = Peer { ip, port }](int storedType) {
            // A kind that is what the tree says is asked nothing: no wait, no event loop.
            if (!ProbesDevVariant(storedType))
                return storedType;
            const EscapeLeavesCalls selectionProbe;
            return DeviceCall(this, [&peer, storedType] { return ProbeDevVariant(peer, storedType); });
        };
        const int t1 = probe(nodeType);
        if (DeviceCallsCancelled())
            return;
        if (QString::fromStdString(ip) == LastSelectedIp && port == LastSelectedPort && t1 == LastSelectedType) {
            // The device shown, perhaps under another node of the same address.
            ShownNode = node;
            ShownNodeType = nodeType;
            return;
        }
        const int t = probe(t1);
        if (DeviceCallsCancelled())
            return;

        // From here on the page shows the new device, whatever is given up later. It is a
        // showing of its own: a page met now after any other showed its device earlier
        // shows it as not read.
        changed = true;
        NewWindowShowing();
        // What the polls of the device shown until now bring is not the new device's.
        CancelAllDevicePolls();
        if (LastSelectedType == 16 && QpskToTransMuxPage)
            QpskToTransMuxPage->SetActive(false);
        else if (LastSelectedType == 17 && E1Page)
            E1Page->SetActive(false);
        LastSelectedIp = QString::fromStdString(ip);
        LastSelectedType = t1;
        LastSelectedPort = port;
        ShownNode = node;
        ShownNodeType = nodeType;
        const bool online = static_cast<TDevTreeItem*>(node)->ImageIndex() == kImageOnline;

        // The new kind's steps start from the commands' own state, not the serial kind's.
        GiveBackNetworkCommands();
        for (TBuiltInTab* tab : m_builtInTabList)
            tab->SelectionChanging();
        BitBtn1->setVisible(false);
        BitBtn2->setVisible(false);

        SpeedButton3->setEnabled(true);
        const bool keepsFiles = t != kCommunicationsMachine && t != kFreqPointType;
        btnSaveDevCfg->setEnabled(keepsFiles);
        btnLoadDevCfg->setEnabled(keepsFiles);
        btnUndo->setEnabled(false);
        btnRedo->setEnabled(false);
        if (t == kIpMultiplexerType)
            if (TfmDev* page = DevicePage(t)) {
                btnUndo->setEnabled(page->CanUndo());
                btnRedo->setEnabled(page->CanRedo());
            }
        if (t != kFreqPointType) {
            SetInfo(RowIpAddress, QString::fromStdString(ip));
            SetInfoCaption(RowVersion, QLatin1String(kConsoleVersionPrefix) + UiTextTable[UT_Version]);
            SetInfo(RowVersion, QLatin1String(kConsoleVersionPrefix) + QLatin1String(kProgramVersionText));
            SetInfo(RowHardWareVersion, QString());
            SetInfo(RowSoftWareVersion, QString());
        }

        TfmDev* activated = nullptr;
        // The new page is shown from here on; its own reads are its to make.
        leaving.reset();
        {
            // The sheets of the node shown before go once the new ones are offered, also
            // when the selection ends early.
            BeginOffering();
            struct HideTheRest {
                TForm1* form;
                ~HideTheRest() { form->HideSheetsNotOffered(); }
            } hideTheRest { this };
            // What the selection reads (the device's version, the page's own reads) is one
            // sequence of the page shown: it is busy from the first read to the last, not
            // enabled and disabled again between two of them.
            const DeviceCallSequence reads(PageControl1);
            DispatchSelection(t, ip, port, online, activated);
        }

        OfferNetworkCommands(t);

        if (ActiveDevFrame && ActiveDevFrame != activated)
            ActiveDevFrame->SetActive(false);
        ActiveDevFrame = activated;

        for (int i = 0; i < PageControl1->count(); ++i)
            if (PageControl1->isTabVisible(i)) {
                PageControl1->setTabText(i, DevTypeName(t));
                SetInfo(RowEquipmentType, DevTypeName(t));
                break;
            }
    } catch (const std::exception&) {
        ShowMessage(this, QStringLiteral("Choose Error"));
    }
}

// The per-type part of the selection: the steps of the kind's row (SelectionKinds.h), in
// the row's order.
void TForm1::DispatchSelection(int t, const std::string& ip, int port, bool online, TfmDev*& activated)
{
    const QString ipText = QString::fromStdString(ip);
    if (TBuiltInTab* tab = BuiltInTab(t)) {
        // Nothing the sheets showed of another device stays on them; the look they had as
        // made, before any device, is what they go back to.
        const ShownDevice device { ipText.toStdString(), port, t };
        for (QWidget* sheet : tab->Sheets()) {
            ShowDevice(sheet, device);
            // The bar names the device it waits for as a registered page's does, from the
            // first exchange of this selection on.
            SetBusyText(sheet, DeviceWaitText(ipText));
        }
    }

    const SelectionKind* own = SelectionKindOf(t);
    const SelectionKind& kind = own ? *own : RegisteredPageKind();
    // The kinds served by a page: the page of the type; nothing of the page is done without one.
    TfmDev* page = nullptr;
    for (const SelectStep step : kind.steps)
        if (step == SelectStep::ShowPage)
            page = DevicePage(t);

    const auto refreshConfirm = [&](bool shown, bool factory) {
        BitBtn1->setVisible(shown);
        BitBtn2->setVisible(shown);
        SpeedButton8->setEnabled(factory);
        SpeedButton4->setEnabled(true);
    };
    const auto menus = [&](bool saveAs, bool factory) {
        N2->setEnabled(true);
        N3->setEnabled(true);
        N4->setEnabled(saveAs);
        N19->setEnabled(factory);
        N9->setEnabled(false);
        N10->setEnabled(false);
        SpeedButton1->setEnabled(false);
        SpeedButton6->setEnabled(false);
    };
    const auto deviceButtons = [&](bool enabled) {
        SpeedButton4->setEnabled(enabled);
        SpeedButton8->setEnabled(enabled);
        SpeedButton7->setEnabled(enabled);
    };
    const auto readSave = [&](bool shown) {
        N21->setVisible(shown);
        N22->setVisible(shown);
    };
    const auto typeText = [&]() -> QString {
        switch (kind.textFrom) {
        case KindText::UiText:
            return UiTextTable[kind.uiText];
        case KindText::Literal:
            return QString::fromLatin1(kind.literal);
        case KindText::TypeName:
            return DevTypeName(t);
        case KindText::PageTab:
            return PageControl1->tabText(PageControl1->indexOf(page->parentWidget()));
        }
        return QString();
    };

    for (const SelectStep step : kind.steps) {
        using enum SelectStep;
        const bool pageStep = step == ShowPage || step == GivePage || step == ActivatePage || step == PageIsActive
            || (step == TypeText && kind.textFrom == KindText::PageTab);
        if (pageStep && !page)
            continue;
        switch (step) {
        case IpCaption:
            SetInfoCaption(RowIpAddress, UiTextTable[UT_IpAddress]);
            break;
        case TypeText:
            SetInfo(RowEquipmentType, typeText());
            break;
        case ShowTab:
            ShowBuiltInTab(t);
            break;
        case ShowQamTab:
            this->ShowQamTab();
            break;
        case ShowFreqPoint:
            ShowFreqPointTab();
            break;
        case ShowPage:
            ShowSheet(page->parentWidget(), true);
            break;
        case GivePage:
            page->SetAddress(ip.c_str(), port);
            // A write sequence of the page given up part-way reports through the window.
            page->SetMainInterface(this);
            break;
        case ActivatePage:
            page->SetActive(true);
            break;
        case PageIsActive:
            activated = page;
            break;
        case TabPart:
            if (TBuiltInTab* tab = BuiltInTab(t))
                tab->DeviceSelected(ipText, port, online);
            break;
        case Refresh:
            BitBtn1Click();
            break;
        case Version:
            QueryDevVersion();
            break;
        case VersionIfOnline:
            if (online)
                QueryDevVersion();
            break;
        case EncoderBar:
            refreshConfirm(true, true);
            break;
        case MultiplexerBar:
            refreshConfirm(false, true);
            break;
        case PlainBar:
            refreshConfirm(false, false);
            break;
        case EncoderMenus:
            menus(true, true);
            break;
        case MultiplexerMenus:
            menus(false, true);
            break;
        case PlainMenus:
            menus(false, false);
            break;
        case NoAdding:
            N9->setEnabled(false);
            N10->setEnabled(false);
            SpeedButton1->setEnabled(false);
            SpeedButton6->setEnabled(false);
            break;
        case FreqPointBar:
            for (int row = RowIpAddress; row <= RowSoftWareVersion; ++row)
                SetInfo(row, QString());
            for (QWidget* w : std::initializer_list<QWidget*> { SpeedButton8, SpeedButton4, SpeedButton3 })
                w->setEnabled(false);
            for (QAction* a : { N19, N2, N3, N4 })
                a->setEnabled(false);
            for (QAction* a : { N9, N10 })
                a->setEnabled(true);
            SpeedButton1->setEnabled(true);
            SpeedButton6->setEnabled(true);
            break;
        case RemoteLoad:
            SpeedButton3->setEnabled(true);
            break;
        case Restart:
            SpeedButton7->setEnabled(true);
            break;
        case NoRestart:
            SpeedButton7->setEnabled(false);
            break;
        case NoRemoteSave:
            SpeedButton4->setEnabled(false);
            SpeedButton8->setEnabled(false);
            break;
        case DeviceButtons:
            deviceButtons(true);
            break;
        case DeviceButtonsIfOnline:
            if (online)
                deviceButtons(true);
            break;
        case DeviceButtonsAsOnline:
            deviceButtons(online);
            break;
        case ShowReadSave:
            readSave(true);
            break;
        case HideReadSave:
            readSave(false);
            break;
        case TallTree:
            SetTreeHeight(kTallTreeHeight);
            break;
        case TreeEnabled:
            TreeView1->setEnabled(true);
            break;
        case StopPolling:
            this->StopPolling();
            break;
        case TabCaption:
            if (TBuiltInTab* tab = BuiltInTab(t); tab && !tab->Sheets().isEmpty())
                PageControl1->setTabText(PageControl1->indexOf(tab->Sheets().first()), DevTypeName(t));
            break;
        }
    }
}

namespace {

// A command's own tooltip, and its enabled state from before a greying for the serial kind
// (absent while the command is not greyed for it).
constexpr char kOwnTip[] = "zmtOwnToolTip";
constexpr char kEnabledBeforeSerial[] = "zmtEnabledBeforeSerial";

} // namespace

std::array<QObject*, 8> TForm1::NetworkCommands() const
{
    return { SpeedButton3, N2, SpeedButton4, N3, N4, SpeedButton8, N19, SpeedButton7 };
}

void TForm1::OfferNetworkCommands(int t)
{
    const bool serial = t == kAnalogModulatorType;
    const QString why = QStringLiteral(
        "Not for the Analog Modulator: it is reached over its serial line, and this command goes to a device over "
        "the network.");
    for (QObject* command : NetworkCommands()) {
        auto* button = qobject_cast<QToolButton*>(command);
        auto* action = qobject_cast<QAction*>(command);
        if (!command->property(kOwnTip).isValid())
            command->setProperty(kOwnTip, button ? button->toolTip() : action->toolTip());
        const bool enabled = button ? button->isEnabled() : action->isEnabled();
        if (serial) {
            // What the commands' own steps gave them is kept for the next kind; a command
            // enabled since the greying (the status thread's doing) counts as enabled.
            if (!command->property(kEnabledBeforeSerial).isValid() || enabled)
                command->setProperty(kEnabledBeforeSerial, enabled);
            if (button)
                button->setEnabled(false);
            else
                action->setEnabled(false);
        }
        const QString tip = serial ? why : command->property(kOwnTip).toString();
        if (button)
            button->setToolTip(tip);
        else
            action->setToolTip(tip);
    }
}

void TForm1::GiveBackNetworkCommands()
{
    for (QObject* command : NetworkCommands()) {
        const QVariant before = command->property(kEnabledBeforeSerial);
        if (!before.isValid())
            continue;
        command->setProperty(kEnabledBeforeSerial, QVariant());
        auto* button = qobject_cast<QToolButton*>(command);
        auto* action = qobject_cast<QAction*>(command);
        const QString tip = command->property(kOwnTip).toString();
        if (button) {
            button->setEnabled(before.toBool());
            button->setToolTip(tip);
        } else {
            action->setEnabled(before.toBool());
            action->setToolTip(tip);
        }
    }
}

void TForm1::ReturnTreeToShownDevice()
{
    if (!ShownNode || SelectedNode() == ShownNode)
        return;
    TreeView1->clearSelection();
    TreeView1->setCurrentItem(ShownNode);
}

void TForm1::ForgetShownDevice()
{
    // Whatever the pages showed is of no node now: the next page shown is met again.
    NewWindowShowing();
    CancelAllDevicePolls();
    StopPolling();
    if (ActiveDevFrame)
        ActiveDevFrame->SetActive(false);
    ActiveDevFrame = nullptr;
    for (TfmDev* page : { QpskToTransMuxPage, E1Page })
        if (page)
            page->SetActive(false);
    LastSelectedIp.clear();
    LastSelectedType = -1;
    LastSelectedPort = 0;
    ShownNode = nullptr;
    ShownNodeType = -1;
    ShowFreqPointTab();
}

QString TForm1::NodeCaption(QTreeWidgetItem* node)
{
    const DevNodeInfo* info = NodeInfo(node);
    if (!info)
        return QString();
    const QString ip = info->Type == kFreqPointType ? QString() : NodeIpText(*info).trimmed();
    return ip.isEmpty() ? node->text(0) : QStringLiteral("%1 (%2)").arg(node->text(0), ip);
}

// A sheet that is not shown asks for no room: the page area scrolls over what the sheet
// shown needs, not over the largest page made so far. Each sheet keeps its own policy for
// when it is shown.
void TForm1::FitPageAreaToSheet()
{
    static const char kOwnPolicy[] = "zmtOwnSizePolicy";
    QWidget* current = PageControl1->currentWidget();
    for (int i = 0; i < PageControl1->count(); ++i) {
        QWidget* sheet = PageControl1->widget(i);
        if (!sheet->property(kOwnPolicy).isValid())
            sheet->setProperty(kOwnPolicy, QVariant::fromValue(sheet->sizePolicy()));
        const QSizePolicy own = sheet->property(kOwnPolicy).value<QSizePolicy>();
        const QSizePolicy wanted = sheet == current ? own : QSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        if (sheet->sizePolicy() != wanted)
            sheet->setSizePolicy(wanted);
    }
}

void TForm1::ScrollPageAreaHome()
{
    PageArea->horizontalScrollBar()->setValue(0);
    PageArea->verticalScrollBar()->setValue(0);
}

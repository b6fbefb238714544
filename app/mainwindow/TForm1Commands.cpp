// The toolbar and menu commands that act on the selected device, the window's other
// commands, the selected-device queries and the callbacks of the pages.
#include "mainwindow/TForm1.h"

#include "dialogs/TAboutBox8.h"
#include "dialogs/TfrmOptions.h"
#include "log/TReportList.h"
#include "mainwindow/BuiltInTab.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DisabledDuring.h"
#include "users/TAboutBox12.h"
#include "z/ctrls/OperationFailed.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QThread>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const char kSureText[] = "Are you sure?";

// The configuration file dialogs start in the current folder.
QString AskSaveFile(QWidget* parent)
{
    return GetSaveFileName(parent, QStringLiteral("SaveFile"), QStringLiteral("bin (*.bin)"), QDir::currentPath());
}

QString AskOpenFile(QWidget* parent)
{
    return GetOpenFileName(parent, QStringLiteral("OpenFile"), QStringLiteral("*.bin (*.bin)"), QDir::currentPath());
}

} // namespace

// --- selected device ------------------------------------------------------------------

QTreeWidgetItem* TForm1::SelectedNode() const
{
    const QList<QTreeWidgetItem*> selected = TreeView1->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// The selected device, to the pages and the commands, is the device the pages show: while
// the tree already shows the operator's next choice, what is sent still goes to the device
// on the page.

uint8_t TForm1::GetSelectedNodeType()
{
    return ShownNode ? uint8_t(ShownNodeType) : 0;
}

int TForm1::GetSelectedNodeTypeChecked()
{
    if (TreeView1->topLevelItemCount() == 0 || !ShownNode)
        return -1;
    return ShownNodeType;
}

std::string TForm1::GetSelectedDevIp()
{
    if (!ShownNode || ShownNodeType == kFreqPointType)
        return std::string();
    return LastSelectedIp.toStdString();
}

int TForm1::SelectedNodePort()
{
    return ShownNode && ShownNodeType != kFreqPointType ? LastSelectedPort : 0;
}

int TForm1::GetSelectedDevPortOf()
{
    if (TreeView1->topLevelItemCount() == 0 || !ShownNode)
        return -1;
    return SelectedNodePort();
}

bool TForm1::ConfirmedForShownDevice(const QString& command)
{
    // The box names the device the command goes to, as the tree names it.
    const QString title = QStringLiteral("%1: %2").arg(command, NodeCaption(ShownNode));
    return ShowMessage(this, QLatin1String(kSureText), title, MsgIcon::Question, MsgButtons::OkCancel) == MsgResult::Ok;
}

// --- TMainInterface -------------------------------------------------------------------

void TForm1::ShowDevText(const QString& text)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, text] { ShowDevText(text); }, Qt::QueuedConnection);
        return;
    }
    SetInfo(RowIpAddress, text);
}

void TForm1::FrameNotify(TfmDev* frame, int code, int)
{
    if (QThread::currentThread() != thread()) {
        QPointer<TfmDev> page(frame);
        QMetaObject::invokeMethod(this, [this, page, code] {
            if (page)
                FrameNotify(page, code, 0);
        }, Qt::QueuedConnection);
        return;
    }
    if (!frame || code < kNotifySnapshotTaken || code > kNotifyRedone)
        return;
    btnUndo->setEnabled(frame->CanUndo());
    btnRedo->setEnabled(frame->CanRedo());
}

void TForm1::AddLogEntry(int imageIndex, const QString& ip, int devType, const QString& message)
{
    ReportList->AddLogEntry(imageIndex, ip, devType, message);
}

// --- generic device commands ------------------------------------------------------------
//
// Every exchange runs on a worker (DeviceCall) in the name of the page that shows the
// device: that page is busy meanwhile, the rest of the window stays live; the peer is
// taken from the tree before, and what the reply means is applied here afterwards, in the
// command's order. The pauses in which a device stores or restarts run on the worker too.
// A command pressed while an exchange is still out is refused with a word on the status
// bar, never run inside that wait, as DeviceCall refuses a call asked for then.

bool TForm1::RefusedWhileBusy()
{
    return RefuseWhileWaiting(this);
}

const QObject* TForm1::SelectedDeviceCaller() const
{
    // Made in the name of the page that shows the device, so that page's polls skip their
    // turn meanwhile (a page lives on a sheet of this window, so the window is busy too).
    QWidget* sheet = PageControl1->currentWidget();
    if (!sheet || sheet == tabFreqPoint || !PageControl1->isTabVisible(PageControl1->currentIndex()))
        return this;
    if (auto* page = sheet->findChild<TfmDev*>(QString(), Qt::FindDirectChildrenOnly))
        return page;
    return sheet;
}

void TForm1::SpeedButton3Click()
{
    if (RefusedWhileBusy())
        return;
    if (!SelectedNode() || !ShownNode) {
        ShowMessage(this, QStringLiteral("Please Choose Equipment"), QString(), MsgIcon::Information);
        return;
    }
    const int type = GetSelectedNodeType();
    if (type == kFreqPointType)
        return;
    TBuiltInTab* tab = BuiltInTab(type);
    if (tab)
        tab->BeforeRemoteLoad();
    const bool loaded = DeviceCall(SelectedDeviceCaller(), [peer = SelectedPeer(GetSelectedDevIp())] {
        return GenericCommandEchoed(peer, RemoteLoadCmd, kRemoteLoadTimeoutMs);
    });
    if (!loaded) {
        ShowOperationFailed(this);
        return;
    }
    if (tab)
        tab->AfterRemoteLoad();
}

void TForm1::SpeedButton4Click()
{
    const int type = GetSelectedNodeTypeChecked();
    switch (type) {
    case -1:
    case kFreqPointType:
        return;
    case 1:
    case 7:
    case 9:
    case 10:
    case 15:
        // These kinds keep their settings through their own pages: nothing is sent, and the
        // operator is told so rather than left with a click that did nothing.
        ShowMessage(this, QStringLiteral("Remote Save is not for this kind of device: nothing was sent."), QString(),
                    MsgIcon::Information);
        return;
    default:
        break;
    }
    if (RefusedWhileBusy())
        return;
    bool saved = false;
    {
        // The button is given back however the call ends, a failure to start it included;
        // a button that was disabled (the menu's Save pressed instead) stays so.
        const DisabledDuring saving(SpeedButton4);
        saved = DeviceCall(SelectedDeviceCaller(), [peer = SelectedPeer(GetSelectedDevIp()), pause = Pause] {
            return RemoteSaveAndWait(peer, pause);
        });
    }
    if (!saved)
        ShowOperationFailed(this);
}

bool TForm1::SendFactoryReset(const std::string& ip)
{
    return DeviceCall(SelectedDeviceCaller(), [peer = SelectedPeer(ip), pause = Pause] {
        return SendFactoryResetAndWait(peer, pause);
    });
}

void TForm1::SpeedButton8Click()
{
    // Asked before and after the confirmation: a reset the operator confirmed is sent, or
    // they are told why not.
    const int type = GetSelectedNodeTypeChecked();
    if (type < 0 || type == kFreqPointType)
        return;
    if (RefusedWhileBusy() || !ConfirmedForShownDevice(QStringLiteral("Factory Setting")) || RefusedWhileBusy())
        return;
    const std::string ip = GetSelectedDevIp();
    TBuiltInTab* tab = BuiltInTab(type);
    // The device takes the command without answering and restarts; what can fail here is
    // the sending itself, and then nothing follows it.
    const auto reset = [this, &ip] {
        if (SendFactoryReset(ip))
            return true;
        ShowOperationFailed(this);
        return false;
    };
    switch (type) {
    case 1:  // the encoder takes its defaults instead
    case 4:  // the QPSK page resets its device itself
        if (tab)
            tab->FactorySetting();
        return;
    case 2:
    case 3:
    case 9:
        if (reset() && tab)
            tab->FactorySetting();
        return;
    case 11:
    case 12:
    case 13:
    case 16:
    case 17:
        reset();
        return;
    default:
        if (!reset())
            return;
        if (TfmDev* page = DevicePage(type))
            page->FactorySetting();
        return;
    }
}

void TForm1::SpeedButton7Click()
{
    if (GetSelectedDevIp().empty())
        return;  // a frequency point, or nothing shown: no device to restart
    if (RefusedWhileBusy() || !ConfirmedForShownDevice(QStringLiteral("Restart")) || RefusedWhileBusy())
        return;
    const SelectedPeer peer(GetSelectedDevIp());
    const bool restarted = DeviceCall(SelectedDeviceCaller(), [peer] {
        return GenericCommandEchoed(peer, RestartCmd, kRestartTimeoutMs);
    });
    if (!restarted)
        ShowOperationFailed(this);
}

void TForm1::btnSaveDevCfgClick()
{
    LocalConfig(true);
}

void TForm1::btnLoadDevCfgClick()
{
    LocalConfig(false);
}

void TForm1::LocalConfig(bool save)
{
    const int type = GetSelectedNodeTypeChecked();
    if (type < 0 || RefusedWhileBusy())
        return;
    const auto askFile = [this, save] { return save ? AskSaveFile(this) : AskOpenFile(this); };
    // The pages of the frame table, and the window's own page of type 16, move their
    // configuration through the page framework.
    TfmDev* page = type == 17 ? nullptr : DevicePage(type);
    if (page) {
        const QString file = askFile();
        if (file.isEmpty())
            return;
        if (save)
            page->ExportConfig(file);
        else
            page->ImportConfig(file);
        return;
    }
    TBuiltInTab* tab = BuiltInTab(type);
    if (!tab || tab->ConfigFileKind() == TBuiltInTab::ConfigFiles::None)
        return;
    QString file;
    if (tab->ConfigFileKind() == TBuiltInTab::ConfigFiles::MainDialog) {
        file = askFile();
        if (file.isEmpty())
            return;
    }
    if (save)
        tab->SaveConfig(file);
    else
        tab->LoadConfig(file);
}

TfmDev* TForm1::SelectedFramePage()
{
    const int type = GetSelectedNodeTypeChecked();
    return type < 0 || type == 16 || type == 17 ? nullptr : DevicePage(type);
}

void TForm1::btnUndoClick()
{
    if (RefusedWhileBusy())
        return;
    if (TfmDev* page = SelectedFramePage())
        page->Undo();
}

void TForm1::btnRedoClick()
{
    if (RefusedWhileBusy())
        return;
    if (TfmDev* page = SelectedFramePage())
        page->Redo();
}

void TForm1::BitBtn1Click()
{
    if (RefusedWhileBusy())
        return;
    // The read the selection makes stays quiet; the operator's Refresh says a failure once.
    TBuiltInTab* tab = BuiltInTab(GetSelectedNodeType());
    if (tab && !tab->RefreshClick() && !m_selecting)
        ShowOperationFailed(this);
}

void TForm1::BitBtn2Click()
{
    if (RefusedWhileBusy())
        return;
    if (TBuiltInTab* tab = BuiltInTab(GetSelectedNodeType()))
        tab->ConfirmClick();
}

// --- the window's other commands --------------------------------------------------------

void TForm1::SpeedButton5Click()
{
    close();
}

// The window's dialogs run a loop of their own: opened inside a page's wait they would
// hold it until they closed, so they are refused with a word meanwhile, as the commands are.

void TForm1::N34Click()
{
    if (RefusedWhileBusy())
        return;
    ExecModal(AboutBox8);
}

void TForm1::N31Click()
{
    if (RefusedWhileBusy())
        return;
    if (AboutBox12)
        AboutBox12->UserSetting();
}

void TForm1::SystemSetting1Click()
{
    if (RefusedWhileBusy() || !SystemSetting(*frmOptions, Software))
        return;
    setWindowTitle(Software.SoftTitle);
    if (!Software.SoftImgFilename.isEmpty() && QFileInfo::exists(Software.SoftImgFilename))
        LoadLogo(Software.SoftImgFilename);
}

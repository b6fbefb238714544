// Tree editing: frequency points and devices are added, changed and deleted in memory;
// the tree reaches its file when the window closes.
#include "mainwindow/TForm1.h"

#include "platform/gui/ShownDevice.h"

#include "dialogs/DeviceDialogs.h"
#include "dialogs/TAboutBox8.h"
#include "mainwindow/BuiltInTab.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/Dialogs.h"
#include "tree/DevTree.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/ListHelpers.h"
#include "z/uitext.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <cstdint>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {
// The kind the Add Equipment dialog offers that is never added to the tree.
constexpr int kQpskToQamAdapterType = 6;

// A name that the tree file cannot hold is refused before anything changes.
bool NameAccepted(QWidget* parent, const DevNodeInfo& info, const QString& name)
{
    const QString refusal = NodeNameRefusal(info, name);
    if (refusal.isEmpty())
        return true;
    ShowMessage(parent, refusal, QString(), MsgIcon::Warning);
    return false;
}
}

void TForm1::AddFreqPoint()
{
    if (RefusedWhileBusy() || ExecModal(AboutBox) != QDialog::Accepted)
        return;
    DevNodeInfo info {};
    info.Type = kFreqPointType;
    if (!NameAccepted(this, info, AboutBox->edtFreqPoint->text()))
        return;
    SetNodeName(info, AboutBox->edtFreqPoint->text());
    AddTopLevelNode(TreeView1, info, kImageFreqPoint);
}

void TForm1::SpeedButton6Click()
{
    QTreeWidgetItem* selected = SelectedNode();
    DevNodeInfo* parentInfo = NodeInfo(selected);
    if (!parentInfo || RefusedWhileBusy())
        return;
    AboutBox1->Edit1->setEnabled(true);
    AboutBox1->ComboBox1->setCurrentIndex(0);
    AboutBox1->Edit1->clear();
    AboutBox1->Edit2->clear();
    AboutBox1->ComboBox1Change();
    ExecModal(AboutBox1);
    if (AboutBox1->Edit1->isEnabled()) {
        ExpandAllNodes(TreeView1);
        return;
    }
    const int type = AboutBox1->SelectedType();
    if (type == kQpskToQamAdapterType)
        return;
    int port = 0;
    if (!StrToIntOrShow(this, AboutBox1->edtPort->text(), &port))
        return;
    DevNodeInfo info {};
    if (!NameAccepted(this, info, AboutBox1->Edit1->text()))
        return;
    info.Type = uint8_t(type);
    SetNodeName(info, AboutBox1->Edit1->text());
    SetNodeIpText(info, AboutBox1->Edit2->text());
    info.Port = port;
    parentInfo->ChildCount += 1;
    // A device added again is a new one to the pages: none shows what it read before.
    NewWindowShowing();
    AddChildNode(selected, info, kImageOffline);
    SetInfo(RowEquipmentType, AboutBox1->ComboBox1->currentText());
    SetInfo(RowIpAddress, AboutBox1->Edit2->text());
    SetInfo(RowVersion, QLatin1String(kProgramVersionText));
    ExpandAllNodes(TreeView1);
}

void TForm1::SpeedButton11Click()
{
    QTreeWidgetItem* node = SelectedNode();
    DevNodeInfo* info = NodeInfo(node);
    if (!info || RefusedWhileBusy())
        return;
    if (info->Type == kFreqPointType) {
        AboutBox->edtFreqPoint->setText(node->text(0));
        if (ExecModal(AboutBox) == QDialog::Accepted && NameAccepted(this, *info, AboutBox->edtFreqPoint->text())) {
            node->setText(0, AboutBox->edtFreqPoint->text());
            SetNodeName(*info, AboutBox->edtFreqPoint->text());
        }
        AboutBox->edtFreqPoint->clear();
        return;
    }
    AboutBox2->Edit1->setEnabled(true);
    AboutBox2->ComboBox1->setEnabled(true);
    AboutBox2->Edit1->setText(node->text(0));
    // The node's own address: the information list may show another device's by now
    // (Add Equipment writes the new device's there).
    AboutBox2->Edit2->setText(NodeIpText(*info).trimmed());
    SelectObject(AboutBox2->ComboBox1, info->Type);
    AboutBox2->edtPort->setText(QString::number(info->Port));
    AboutBox2->lblIpAddr->setText(UiTextTable[info->Type == kAnalogModulatorType ? UT_SmcAddress : UT_IpAddress]);
    ExecModal(AboutBox2);
    if (AboutBox2->Edit1->isEnabled() || !NameAccepted(this, *info, AboutBox2->Edit1->text()))
        return;
    const DevNodeInfo before = *info;
    node->setText(0, AboutBox2->Edit1->text());
    SetInfo(RowEquipmentType, AboutBox2->ComboBox1->currentText());
    SetInfo(RowIpAddress, AboutBox2->Edit2->text());
    SetInfo(RowVersion, QLatin1String(kProgramVersionText));
    info->Type = uint8_t(AboutBox2->SelectedType());
    info->ChildCount = 0;
    SetNodeName(*info, AboutBox2->Edit1->text());
    SetNodeIpText(*info, AboutBox2->Edit2->text());
    int port = 0;
    if (!StrToIntOrShow(this, AboutBox2->edtPort->text(), &port))
        return;
    info->Port = port;
    // A node given another address, port or kind names another device: a page that
    // meets it next (the one shown now included) shows it as not read. A new name alone
    // changes no device.
    const bool sameDevice = NodeIpText(before) == NodeIpText(*info) && before.Port == info->Port
        && before.Type == info->Type;
    if (!sameDevice)
        NewWindowShowing();
    if (!sameDevice && node == ShownNode) {
        LastSelectedIp.clear();
        LastSelectedType = -1;
        LastSelectedPort = 0;
    }
    RenameBusyTexts();
    TreeView1Click();
}

void TForm1::WaitForStatusThread()
{
    if (!SeverThread || !SeverThread->IsBusy())
        return;
    // The status thread has a node in hand. The window waits for it in its event loop (the
    // thread needs that loop to mark the node), painting, but the tree and the commands
    // rest meanwhile, so no command runs inside this one; a page's exchange asked for
    // meanwhile is refused rather than run inside this wait (it would hold it).
    const WindowWait waiting;
    std::vector<QPointer<QWidget>> resting;
    for (QWidget* w : { static_cast<QWidget*>(TreeView1), static_cast<QWidget*>(findChild<QToolBar*>(QStringLiteral("ToolBar1"))),
                        static_cast<QWidget*>(menuBar()) })
        if (w && w->isEnabled()) {
            w->setEnabled(false);
            resting.emplace_back(w);
        }
    QEventLoop loop;
    const auto check = [this, &loop] {
        if (!SeverThread || !SeverThread->IsBusy())
            loop.quit();
    };
    const int idleFd = SeverThread->IdleFd();
    std::unique_ptr<QSocketNotifier> idle;
    QTimer recheck;
    if (idleFd >= 0) {
        idle = std::make_unique<QSocketNotifier>(idleFd, QSocketNotifier::Read);
        connect(idle.get(), &QSocketNotifier::activated, &loop, [idleFd, &check] {
            uint64_t count = 0;
            (void)!read(idleFd, &count, sizeof count);
            check();
        });
    } else {
        connect(&recheck, &QTimer::timeout, &loop, check);
        recheck.start(10);
    }
    // Turned idle before the loop runs: the descriptor is readable already.
    if (SeverThread->IsBusy())
        loop.exec();
    for (const QPointer<QWidget>& w : resting)
        if (w)
            w->setEnabled(true);
}

void TForm1::SpeedButton2Click()
{
    QTreeWidgetItem* chosen = SelectedNode();
    if (RefusedWhileBusy())
        return;
    // The box names the node that goes, as the tree names it.
    const QString title = chosen ? QStringLiteral("Delete: ") + NodeCaption(chosen) : QStringLiteral("Delete");
    if (ShowMessage(this, QStringLiteral("Are you sure?"), title, MsgIcon::Question, MsgButtons::OkCancel)
        != MsgResult::Ok)
        return;
    WaitForStatusThread();
    // Any node may go: a page that showed its device shows whatever comes next as not read.
    NewWindowShowing();
    // The device shown goes with its node: no command may reach it afterwards, and its
    // page stops asking it.
    for (QTreeWidgetItem* up = ShownNode; up && SelectedNode(); up = up->parent())
        if (up == SelectedNode()) {
            ForgetShownDevice();
            break;
        }
    {
        std::lock_guard<std::mutex> lock(DevTreeLock);
        QTreeWidgetItem* node = SelectedNode();
        if (!node)
            return;
        QTreeWidgetItem* parent = node->parent() ? node->parent() : TreeView1->invisibleRootItem();
        const int index = parent->indexOfChild(node);
        QTreeWidgetItem* next = parent->child(index + 1);
        if (!next)
            next = index > 0 ? parent->child(index - 1) : nullptr;
        delete node;
        TreeView1->clearSelection();
        TreeView1->setCurrentItem(next);
    }
    // The selection asks the device on a worker while the window goes on; the status
    // thread may pass the lock meanwhile.
    TreeView1Click();
}

void TForm1::N14Click()
{
    if (RefusedWhileBusy())
        return;
    WaitForStatusThread();
    ForgetShownDevice();
    {
        std::lock_guard<std::mutex> lock(DevTreeLock);
        TreeView1->clear();
    }
    ShowFreqPointTab();
}

void TForm1::mnuModifIpClick()
{
    if (RefusedWhileBusy())
        return;
    ExecModal(frmModifIp);
}

void TForm1::RenameBusyTexts()
{
    if (LastSelectedIp.isEmpty())
        return;
    const QString text = DeviceWaitText(LastSelectedIp);
    if (TBuiltInTab* tab = MadeBuiltInTab(LastSelectedType))
        for (QWidget* sheet : tab->Sheets())
            SetBusyText(sheet, text);
    if (TfmDev* page = MadeDevicePage(LastSelectedType))
        SetBusyText(page, text);
}

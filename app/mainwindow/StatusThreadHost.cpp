// The main window as the status thread sees it, and the thread the window starts when
// it is first shown.
#include "mainwindow/StatusThreadHook.h"
#include "mainwindow/BuiltInTab.h"
#include "mainwindow/TForm1.h"
#include "status/StatusHost.h"
#include "status/TSeverThread.h"
#include "tree/DevTree.h"

#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cstring>

namespace {

class TForm1StatusHost : public IStatusHost {
public:
    explicit TForm1StatusHost(TForm1& window) : m_window(window) {}

    std::mutex& DevTreeLock() override { return m_window.DevTreeLock; }
    bool TeleTextProbeEnabled() const override { return m_window.TeleTextProbeEnabled; }
    bool AlarmSoundOn() const override { return ::AlarmSoundOn; }

    bool TakeNode(int index, TStatusNode* node) override
    {
        QTreeWidgetItemIterator it(m_window.TreeView1);
        for (int i = 0; *it && i < index; ++i)
            ++it;
        if (!*it)
            return false;
        node->Index = index;
        node->Handle = reinterpret_cast<uintptr_t>(*it);
        const DevNodeInfo* info = NodeInfo(*it);
        if (!info) {
            node->Type = kFreqPointType; // an item without a record is passed over
            return true;
        }
        node->Type = info->Type;
        std::memcpy(node->IpText, info->IpText, sizeof info->IpText);
        node->IpText[sizeof node->IpText - 1] = 0;
        node->Port = info->Port;
        return true;
    }
    void ReplaceNodeType(const TStatusNode& node, int oldType, int newType) override
    {
        if (DevNodeInfo* info = NodeInfo(Item(node)))
            if (info->Type == oldType)
                info->Type = uint8_t(newType);
    }
    void MarkNode(const TStatusNode& node, bool online) override
    {
        if (auto* item = dynamic_cast<TDevTreeItem*>(Item(node)))
            item->SetImageIndex(online ? 47 : 48);
    }
    bool IsSelectedNode(const TStatusNode& node) override
    {
        QTreeWidgetItem* item = Item(node);
        return item && item == m_window.SelectedNode();
    }
    QString InfoIpText() override { return m_window.InfoText(TForm1::RowIpAddress); }
    TMainInterface* MainInterface() override { return &m_window; }
    void EnableRestartAndSave(bool enabled) override
    {
        m_window.SpeedButton7->setEnabled(enabled);
        m_window.SpeedButton4->setEnabled(enabled);
        // A kind on the serial line keeps them greyed, whatever its node's state.
        m_window.OfferNetworkCommands(m_window.LastSelectedType);
    }
    TfmDev* PageOfType(int treeType) override
    {
        // Made here when the window has not needed it yet: the page keeps the state of
        // its kind's devices as one made at start would.
        return treeType == 16 || treeType == 17 ? m_window.DevicePage(treeType) : nullptr;
    }
    // The window's own tabs answer for their tree types: QPSK modulator (4), 4-in-1
    // encoder (9), encoder-multiplexer (13).
    DTV_DEV_GUI* DevGuiOfType(int treeType) override
    {
        TBuiltInTab* tab = m_window.BuiltInTab(treeType);
        return tab ? tab->DevGui() : nullptr;
    }
    void SetEncoder4in1Lamp(int lamp, TLampColor color) override
    {
        // The lamps of the device shown: its tab exists, and a new one starts red anyway.
        if (TBuiltInTab* tab = m_window.MadeBuiltInTab(9))
            tab->SetEncoderLamp(lamp, color);
    }
    void ShowEnMulAlarmLamps(const uint8_t* reply, int length) override
    {
        if (TBuiltInTab* tab = m_window.BuiltInTab(13))
            tab->ShowAlarmLamps(reply, length);
    }

private:
    // The node the thread took up, found by identity: nodes added meanwhile may have
    // moved it; a node that is gone is not marked.
    QTreeWidgetItem* Item(const TStatusNode& node) const
    {
        for (QTreeWidgetItemIterator it(m_window.TreeView1); *it; ++it)
            if (reinterpret_cast<uintptr_t>(*it) == node.Handle)
                return *it;
        return nullptr;
    }

    TForm1& m_window;
};

class TForm1StatusThread : public IStatusThread {
public:
    TForm1StatusThread(TForm1& window, const TSeverThreadOptions& options)
        : m_host(window)
        , m_thread(m_host, options)
    {
    }
    void Start() override { m_thread.Start(); }
    void StopAndJoin() override { m_thread.StopAndJoin(); }
    bool IsBusy() const override { return m_thread.IsBusy(); }
    int IdleFd() const override { return m_thread.IdleFd(); }
    void ClearWarnings() override { m_thread.ClearWarnings(); }

private:
    TForm1StatusHost m_host;
    TSeverThread m_thread;
};

} // namespace

void InstallStatusThread()
{
    InstallStatusThread(TSeverThreadOptions {});
}

void InstallStatusThread(const TSeverThreadOptions& options)
{
    SetStatusThreadFactory(
        [options](TForm1& window) { return std::make_unique<TForm1StatusThread>(window, options); });
}

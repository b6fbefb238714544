/*
 * Plays the user interface's side of the status thread's work from plain data. A test fills
 * `Nodes` and the settings, starts the thread and calls `PumpUntil`, whose event loop lets the
 * thread's requests run on the test's own thread. `TakeNode` hands out copies of nodes, and later
 * calls come back with the copy's handle, which `Find` turns into the node again, or into a stale
 * effect if it has been deleted. Reports go through a real `TReportList` and `TLogFile`, so rows
 * and log text can be checked too. An application object must exist first, since `OnUiThread` asks
 * it for its thread.
 */
#pragma once
// A stand-in for the main window as the status thread sees it: a pre-order list of
// device nodes, the report list with its log file, and a record of every lamp, button,
// page and type change the thread asked for. Every user-interface call checks that it
// runs on the user-interface thread.
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/DevMange.h"
#include "log/TLogFile.h"
#include "log/TReportList.h"
#include "status/DevWarnings.h"
#include "status/StatusHost.h"
#include "status/TSeverThread.h"
#include "z/devnode.h"
#include "z/devtypes.h"
#include "z/uitext.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QTreeWidget>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace statustest {

// Being an inline variable, this has one initializer however many test files include the header.
// It runs outside any fixture, so plain TEST cases find the tables loaded as well.
inline const bool kTablesLoaded = [] {
    SetLanguage(kLangEnglish);
    LoadDevTypeNames();
    return true;
}();

inline bool OnUiThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Only a thread that never gets where a test waits for it reaches this, however loaded
// the machine: it turns a hang into a failure with a line number, nothing more.
constexpr int kHangGuardMs = 60000;

// Runs the user-interface thread's events until `done` holds (false: it never did).
template <class Pred>
bool PumpUntil(Pred done)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds returns true without
    // running an event, and one met during the last round still counts.
    while (!done()) {
        if (clock.elapsed() > kHangGuardMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // processEvents returns at once when nothing is queued; the short sleep keeps the wait
        // from taking a whole core away from the status thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// `Id` is what the thread gets as the node's handle. `Image` is 48 until `MarkNode` sets it: 47
// for online, 48 for offline.
struct HostNode {
    uint64_t Id = 0;
    DevNodeInfo Info {};
    int Image = 48;
};

inline HostNode MakeNode(uint64_t id, int type, const std::string& ip, int port)
{
    HostNode node;
    node.Id = id;
    node.Info.Type = uint8_t(type);
    // snprintf cuts a text that is too long for its field and still ends it with a zero, so
    // `IpText` can be read as a C string.
    std::snprintf(node.Info.Name, sizeof node.Info.Name, "node %llu", static_cast<unsigned long long>(id));
    std::snprintf(node.Info.IpText, sizeof node.Info.IpText, "%s", ip.c_str());
    node.Info.Port = port;
    // Image 0 is a value `MarkNode` never sets, so a later 47 or 48 on such a node shows that the
    // thread marked it.
    node.Image = type == kFreqPointType ? 0 : 48;
    return node;
}

class RecordingGui : public DTV_DEV_GUI {
public:
    void Online() override { Calls.push_back("Online"); }
    void Offline() override { Calls.push_back("Offline"); }
    std::vector<std::string> Calls;
};

class TestHost : public IStatusHost, public TMainInterface {
public:
    TestHost()
    {
        // The log's name is fixed, so a file left by an earlier host goes first; otherwise
        // `LogText` could count that host's lines.
        QFile::remove(LogPath());
        m_log = std::make_unique<TLogFile>(LogPath());
        Reports = new TReportList(&m_window, m_log.get());
    }

    static QString LogPath() { return QDir::currentPath() + "/status.log"; }

    // --- the tree, user-interface thread only -------------------------------------
    std::vector<HostNode> Nodes;
    // The pointer leads into the vector: adding or erasing nodes can make it invalid, so look the
    // node up again after such a change.
    HostNode* Find(uint64_t id)
    {
        for (HostNode& n : Nodes)
            if (n.Id == id)
                return &n;
        return nullptr;
    }
    int ImageOf(uint64_t id)
    {
        HostNode* n = Find(id);
        // -1 tells a deleted node from one with image 0.
        return n ? n->Image : -1;
    }

    // --- state the thread reads -------------------------------------------------------
    std::mutex Lock;
    // These two settings are read by calls that make no thread check, and a test may flip them
    // while the thread exists, hence atomics.
    std::atomic<bool> TeleText { true };
    std::atomic<bool> Sound { true };
    QString InfoIp;
    uint64_t Selected = 0;

    // --- what the thread asked for ------------------------------------------------------
    TReportList* Reports = nullptr;
    // Counts the calls that found no node as well, so asking for indexes 0, 1 and 2 of a two-node
    // list makes 3.
    int Takes = 0;
    int StaleEffects = 0;  // marks or type changes for nodes that no longer exist
    std::vector<std::string> Effects;  // lamps, buttons, alarm lamps, in order
    std::vector<std::tuple<uint64_t, int, int>> TypeChanges;
    // An entry appears when its type is first asked for. Map entries stay where they are as others
    // are added, so the pointers `DevGuiOfType` returned remain good.
    std::map<int, RecordingGui> Guis;
    std::map<int, TfmDev*> Pages;

    int RowCount() const { return Reports->ListView2->topLevelItemCount(); }
    QString RowText(int row, int column) const { return Reports->ListView2->topLevelItem(row)->text(column); }
    QByteArray LogText() const
    {
        QFile f(LogPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // --- IStatusHost ----------------------------------------------------------------
    std::mutex& DevTreeLock() override { return Lock; }
    bool TeleTextProbeEnabled() const override { return TeleText; }
    bool AlarmSoundOn() const override { return Sound; }

    bool TakeNode(int index, TStatusNode* node) override
    {
        EXPECT_TRUE(OnUiThread());
        ++Takes;
        if (index < 0 || index >= int(Nodes.size()))
            return false;
        const HostNode& n = Nodes[size_t(index)];
        node->Index = index;
        node->Handle = n.Id;
        node->Type = n.Info.Type;
        // The size is that of the source field, so the node's `IpText` must be at least as large.
        // The copy lets the thread go on using the address after the tree has changed.
        std::memcpy(node->IpText, n.Info.IpText, sizeof n.Info.IpText);
        node->Port = n.Info.Port;
        return true;
    }
    void ReplaceNodeType(const TStatusNode& node, int oldType, int newType) override
    {
        EXPECT_TRUE(OnUiThread());
        HostNode* n = Find(node.Handle);
        if (!n) {
            ++StaleEffects;
            return;
        }
        // The request is recorded even if the node's type is no longer `oldType`; only the change
        // itself depends on that.
        TypeChanges.emplace_back(node.Handle, oldType, newType);
        if (n->Info.Type == oldType)
            n->Info.Type = uint8_t(newType);
    }
    void MarkNode(const TStatusNode& node, bool online) override
    {
        EXPECT_TRUE(OnUiThread());
        HostNode* n = Find(node.Handle);
        if (!n) {
            ++StaleEffects;
            return;
        }
        n->Image = online ? 47 : 48;
    }
    bool IsSelectedNode(const TStatusNode& node) override
    {
        EXPECT_TRUE(OnUiThread());
        // With `Selected` at 0 no node of the fixture matches, because its ids start at 1.
        return node.Handle == Selected;
    }
    QString InfoIpText() override
    {
        EXPECT_TRUE(OnUiThread());
        return InfoIp;
    }
    TMainInterface* MainInterface() override { return this; }
    void EnableRestartAndSave(bool enabled) override
    {
        EXPECT_TRUE(OnUiThread());
        Effects.push_back(enabled ? "buttons on" : "buttons off");
    }
    TfmDev* PageOfType(int treeType) override
    {
        EXPECT_TRUE(OnUiThread());
        auto it = Pages.find(treeType);
        return it == Pages.end() ? nullptr : it->second;
    }
    DTV_DEV_GUI* DevGuiOfType(int treeType) override
    {
        EXPECT_TRUE(OnUiThread());
        return &Guis[treeType];
    }
    void SetEncoder4in1Lamp(int lamp, TLampColor color) override
    {
        EXPECT_TRUE(OnUiThread());
        Effects.push_back("lamp " + std::to_string(lamp) + (color == TLampColor::Red ? " red" : " green"));
    }
    void ShowEnMulAlarmLamps(const uint8_t* reply, int length) override
    {
        EXPECT_TRUE(OnUiThread());
        Effects.push_back("enmul " + std::to_string(length));
    }

    // --- TMainInterface ----------------------------------------------------------------
    void ShowDevText(const QString& text) override { InfoIp = text; }
    void FrameNotify(TfmDev*, int, int) override {}
    void AddLogEntry(int imageIndex, const QString& ip, int devType, const QString& message) override
    {
        EXPECT_TRUE(OnUiThread());
        // Kept beside the list so that a test can compare the image indexes directly, in the order
        // of the reports.
        Images.push_back(imageIndex);
        Reports->AddLogEntry(imageIndex, ip, devType, message);
    }
    std::vector<int> Images;

private:
    QWidget m_window;
    std::unique_ptr<TLogFile> m_log;
};

} // namespace statustest

// One pass of the status thread over a tree of 200 fake devices that all answer at once,
// beside two floors, in interleaved rounds:
// - the pause floor: the fixed pause after every device times the device count;
// - the wire floor: a plain loop that asks each device the pass's two questions (its probe
//   and the alarm poll, through the same request routines) and pauses as the pass does,
//   with no window and no thread of the program. What a pass costs above it is the
//   program's own: taking up the nodes, handing them and their marks to the window's
//   thread and back.
// Ratios are medians of the rounds' own ratios.
//
// Built by the CMake target bench_status_pass; run by bench/status_pass.sh
// (STATUS_ROUNDS=n, 3 by default).
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/DevMange.h"
#include "devsim/FakeDevice.h"
#include "status/StatusHost.h"
#include "status/StatusProbes.h"
#include "status/TSeverThread.h"
#include "z/devinfo.h"
#include "z/devnode.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <sys/prctl.h>
#include <thread>
#include <vector>

namespace {

constexpr int kDevices = 200;

struct BenchNode {
    int Type;
    std::string Ip;
    int Port;
    bool Online = false;
};

class BenchHost : public IStatusHost, public TMainInterface {
public:
    std::vector<BenchNode> Nodes;
    int Reports = 0;
    std::mutex Lock;

    std::mutex& DevTreeLock() override { return Lock; }
    bool TeleTextProbeEnabled() const override { return true; }
    bool AlarmSoundOn() const override { return false; }
    bool TakeNode(int index, TStatusNode* node) override
    {
        if (index >= int(Nodes.size()))
            return false;
        const BenchNode& n = Nodes[size_t(index)];
        node->Index = index;
        node->Handle = uint64_t(index);
        node->Type = n.Type;
        std::snprintf(node->IpText, sizeof node->IpText, "%s", n.Ip.c_str());
        node->Port = n.Port;
        return true;
    }
    void ReplaceNodeType(const TStatusNode&, int, int) override {}
    void MarkNode(const TStatusNode& node, bool online) override { Nodes[size_t(node.Handle)].Online = online; }
    bool IsSelectedNode(const TStatusNode&) override { return false; }
    QString InfoIpText() override { return {}; }
    TMainInterface* MainInterface() override { return this; }
    void EnableRestartAndSave(bool) override {}

    void ShowDevText(const QString&) override {}
    void FrameNotify(TfmDev*, int, int) override {}
    void AddLogEntry(int, const QString&, int, const QString&) override { ++Reports; }
};

// One pass of the status thread, in ms from its start to the end of its last node's pause
// (where the thread begins its pause after the pass).
qint64 TimePass(QCoreApplication& app, BenchHost& host, TSeverThreadOptions options)
{
    QElapsedTimer clock;
    std::atomic<qint64> passMs { -1 };
    options.BeforePause = [&](TSeverPause pause) {
        if (pause == TSeverPause::AfterPass && passMs < 0) {
            passMs = clock.elapsed();
            QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
        }
    };
    TSeverThread thread(host, options);
    clock.start();
    thread.Start();
    app.exec();
    thread.StopAndJoin();
    return passMs;
}

// The pass's exchanges from a plain loop of its own thread: the probe, the alarm poll, and
// the pause from the end of the last exchange, at the pass's timer slack.
qint64 TimeWire(const BenchHost& host, const TSeverThreadOptions& options)
{
    qint64 wireMs = -1;
    int answered = 0;
    std::thread loop([&] {
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        QElapsedTimer clock;
        clock.start();
        for (const BenchNode& n : host.Nodes) {
            if (n.Type == kFreqPointType)
                continue;
            const Peer peer { n.Ip.c_str(), uint16_t(n.Port) };
            bool online = false;
            if (const StatusProbe* probe = DirectProbeOf(n.Type)) {
                online = DirectReplyMeansOnline(n.Type, SendDirectProbe(peer, *probe, options.DirectTimeoutMs));
            } else {
                uint16_t word = 0;
                online = bool(QueryDevTypeOf(peer, word)) && word == n.Type;
            }
            if (online && !QueryDeviceAlarms(peer, options.AlarmTimeoutMs).empty())
                ++answered;
            std::this_thread::sleep_until(std::chrono::steady_clock::now()
                                          + std::chrono::milliseconds(options.NodePauseMs));
        }
        wireMs = clock.elapsed();
    });
    loop.join();
    return answered == int(host.Nodes.size()) - 1 ? wireMs : -1;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    using devsim::Hex;

    // Older devices (own status command) and registered ones (47 0F) alternate.
    std::vector<std::unique_ptr<devsim::FakeDevice>> devices;
    BenchHost host;
    host.Nodes.push_back({ kFreqPointType, "", 0 });
    for (int i = 0; i < kDevices; ++i) {
        const std::string ip = "127.0.2." + std::to_string(i + 1);
        auto dev = std::make_unique<devsim::FakeDevice>(ip);
        const bool older = i % 2 == 0;
        if (older) {
            dev->OnPrefix(Hex("47 44 03"), Hex("47 44 03 00 00 00"));
        } else {
            devsim::Bytes info = Hex("47 0F");
            info.resize(2 + 24, 0);
            info[2 + 4] = 0x70;
            dev->OnPrefix(Hex("47 0F"), info);
        }
        dev->OnPrefix(Hex("47 95"), Hex("47 95 00 00"));
        host.Nodes.push_back({ older ? 3 : 0x70, ip, dev->Port() });
        devices.push_back(std::move(dev));
    }

    TSeverThreadOptions options;  // the pauses and time-outs of the program
    options.StartPing = [](in_addr) { return true; };
    options.WarningSound = [] {};
    const int floorMs = kDevices * options.NodePauseMs;
    const char* roundsText = std::getenv("STATUS_ROUNDS");
    const int rounds = std::max(1, roundsText ? std::atoi(roundsText) : 3);

    const auto forgetDevices = [&] {
        for (const BenchNode& n : host.Nodes)
            if (n.Type != kFreqPointType)
                GetDevMange().Remove(n.Ip.c_str(), n.Type);
    };
    bool allOnline = true;
    std::vector<double> overPause, overWire;
    for (int round = 0; round < rounds; ++round) {
        // Every pass finds the devices newly online, as the first pass after start-up does.
        forgetDevices();
        host.Reports = 0;
        for (BenchNode& n : host.Nodes)
            n.Online = false;

        // The order alternates, so that neither side always runs first.
        qint64 passMs = 0, wireMs = 0;
        if (round % 2 == 0) {
            passMs = TimePass(app, host, options);
            wireMs = TimeWire(host, options);
        } else {
            wireMs = TimeWire(host, options);
            passMs = TimePass(app, host, options);
        }
        int online = 0;
        for (const BenchNode& n : host.Nodes)
            online += n.Online;
        allOnline = allOnline && online == kDevices && wireMs > 0;
        overPause.push_back(double(passMs) / floorMs);
        overWire.push_back(wireMs > 0 ? double(passMs) / double(wireMs) : 0);
        std::printf("round %d: online %d, reports %d, pass %lld ms, wire floor %lld ms, pause floor %d ms\n", round + 1,
                    online, host.Reports, static_cast<long long>(passMs), static_cast<long long>(wireMs), floorMs);
    }
    forgetDevices();

    std::printf("devices %d, pause floor %d ms (%d x %d ms)\n", kDevices, floorMs, kDevices, options.NodePauseMs);
    std::printf("ratio over the pause floor %.3f, over the wire floor %.3f (medians of %d rounds)\n",
                Median(overPause), Median(overWire), rounds);
    return allOnline ? 0 : 1;
}

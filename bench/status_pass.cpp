// One pass of the status thread over a tree of 200 fake devices that all answer at once,
// beside two floors, in interleaved rounds:
// - the pause floor: the fixed pause after every device times the device count;
// - the wire floor: a plain loop that asks each device the pass's questions (the variant
//   probe of the multiplexers, the status probe and the alarm poll, through the same
//   request routines) and pauses as the pass does, with no window and no thread of the
//   program. What a pass costs above it is the program's own: taking up the nodes, starting
//   the multiplexers' pings, handing the nodes and their marks to the window's thread and
//   back.
// Half the devices are multiplexers and teletext multiplexers, each visit of which starts
// the system's ping as the program does; the `ping` found first on PATH is one of the
// benchmark's own that ends at once, so the figures do not hang on the network.
// Ratios are medians of the rounds' own ratios.
//
// Built by the CMake target bench_status_pass; run by bench/status_pass.sh
// (STATUS_ROUNDS=n, 3 by default).
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/DevMange.h"
#include "devsim/FakeDevice.h"
#include "platform/core/Ping.h"
#include "status/StatusHost.h"
#include "status/StatusProbes.h"
#include "status/TSeverThread.h"
#include "z/devinfo.h"
#include "z/devnode.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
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
            const int type = ProbeDevVariant(peer, n.Type);
            bool online = false;
            if (const StatusProbe* probe = DirectProbeOf(type)) {
                online = DirectReplyMeansOnline(type, SendDirectProbe(peer, *probe, options.DirectTimeoutMs));
            } else {
                uint16_t word = 0;
                online = bool(QueryDevTypeOf(peer, word)) && word == type;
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

    // A `ping` that ends at once, first on PATH, started as the program starts the system's.
    // Each run leaves a file of its own, so the runs can be counted.
    QTemporaryDir pingDir;
    QFile ping(pingDir.filePath(PingProgram()));
    if (!pingDir.isValid() || !ping.open(QIODevice::WriteOnly)
        || ping.write("#!/bin/sh\n: > \"${0%/*}/ran.$$\"\n") < 0)
        return 1;
    ping.close();
    ping.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(pingDir.path()) + ':' + qgetenv("PATH"));

    // Older devices (own status command), registered ones (47 0F), multiplexers and
    // teletext multiplexers (the variant probe, their status command, a ping) take turns.
    std::vector<std::unique_ptr<devsim::FakeDevice>> devices;
    BenchHost host;
    host.Nodes.push_back({ kFreqPointType, "", 0 });
    for (int i = 0; i < kDevices; ++i) {
        const std::string ip = "127.0.2." + std::to_string(i + 1);
        auto dev = std::make_unique<devsim::FakeDevice>(ip);
        int type = 0;
        switch (i % 4) {
        case 0:
            type = 3;
            dev->OnPrefix(Hex("47 44 03"), Hex("47 44 03 00 00 00"));
            break;
        case 1: {
            type = 0x70;
            devsim::Bytes info = Hex("47 0F");
            info.resize(2 + 24, 0);
            info[2 + 4] = 0x70;
            dev->OnPrefix(Hex("47 0F"), info);
            break;
        }
        case 2:
            type = 2;
            dev->OnPrefix(Hex("47 43 01"), Hex("00"));
            dev->OnPrefix(Hex("47 10"), Hex("47 10 00 00 00 00"));
            break;
        default:
            type = 12;
            dev->OnPrefix(Hex("47 43 01"), Hex("47 43 01 00"));
            dev->OnPrefix(Hex("47 43 10"), Hex("47 43 10 00 00 00"));
            break;
        }
        dev->OnPrefix(Hex("47 95"), Hex("47 95 00 00"));
        host.Nodes.push_back({ type, ip, dev->Port() });
        devices.push_back(std::move(dev));
    }
    const int multiplexers = kDevices / 2;

    TSeverThreadOptions options;  // the pauses and time-outs of the program
    options.WarningSound = [] {};
    const int floorMs = kDevices * options.NodePauseMs;
    const char* roundsText = std::getenv("STATUS_ROUNDS");
    const int rounds = std::max(1, roundsText ? std::atoi(roundsText) : 3);

    const auto forgetDevices = [&] {
        for (const BenchNode& n : host.Nodes)
            if (n.Type != kFreqPointType)
                GetDevMange().Remove(n.Ip.c_str(), n.Type);
    };
    bool everyRoundWhole = true;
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
        // The runs of the pass's pings, once they are over.
        WaitForPingsToEnd();
        QDir runs(pingDir.path(), "ran.*");
        const int passPings = int(runs.count());
        for (const QString& run : runs.entryList())
            runs.remove(run);
        everyRoundWhole = everyRoundWhole && online == kDevices && wireMs > 0 && passPings == multiplexers;
        overPause.push_back(double(passMs) / floorMs);
        overWire.push_back(wireMs > 0 ? double(passMs) / double(wireMs) : 0);
        std::printf("round %d: online %d, reports %d, pings %d, pass %lld ms, wire floor %lld ms, pause floor %d ms\n",
                    round + 1, online, host.Reports, passPings, static_cast<long long>(passMs),
                    static_cast<long long>(wireMs), floorMs);
    }
    forgetDevices();

    std::printf("devices %d (%d of them multiplexers), pause floor %d ms (%d x %d ms)\n", kDevices, multiplexers, floorMs,
                kDevices, options.NodePauseMs);
    std::printf("ratio over the pause floor %.3f, over the wire floor %.3f (medians of %d rounds)\n",
                Median(overPause), Median(overWire), rounds);
    return everyRoundWhole ? 0 : 1;
}

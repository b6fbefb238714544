// One pass of the status thread over a tree of 200 fake devices that all answer at once,
// beside the pass's floor: the fixed pause after every device times the device count.
// Everything else a pass costs (the probes, the alarm polls, handing nodes and marks to
// the window's thread) shows as the ratio above 1.
//
// Built by the CMake target bench_status_pass; run by bench/status_pass.sh.
#include "DEVFRAME/DevFrame.h"
#include "DEVFRAME/DevMange.h"
#include "devsim/FakeDevice.h"
#include "status/StatusHost.h"
#include "status/TSeverThread.h"
#include "z/devnode.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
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

    TSeverThread thread(host, options);
    QElapsedTimer clock;
    qint64 passMs = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (thread.PassCount() >= 1) {
            passMs = clock.elapsed();
            app.quit();
        }
    });
    poll.start(1);
    clock.start();
    thread.Start();
    app.exec();
    thread.StopAndJoin();

    int online = 0;
    for (const BenchNode& n : host.Nodes)
        online += n.Online;
    for (const BenchNode& n : host.Nodes)
        if (n.Type != kFreqPointType)
            for (int type : { 3, 0x70 })
                GetDevMange().Remove(n.Ip.c_str(), type);

    std::printf("devices %d, online %d, reports %d\n", kDevices, online, host.Reports);
    std::printf("pass %lld ms, floor %d ms (%d x %d ms), ratio %.3f\n", static_cast<long long>(passMs), floorMs,
                kDevices, options.NodePauseMs, double(passMs) / floorMs);
    return online == kDevices ? 0 : 1;
}

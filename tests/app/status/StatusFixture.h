#pragma once
// A status thread over a test host, with pauses and time-outs short enough for tests, a
// ping that is only recorded, and counted warning sounds.
#include "StatusTestHost.h"
#include "devsim/FakeDevice.h"

#include <arpa/inet.h>
#include <memory>
#include <mutex>

namespace statustest {

using devsim::Bytes;
using devsim::FakeDevice;
using devsim::Hex;

// Every test takes addresses of its own, so the process-wide online list and alarm
// bookkeeping never carry one test's devices into another.
inline std::string NextIp()
{
    static int last = 0;
    const int n = last++;
    return "127.1." + std::to_string(n / 250 % 250) + "." + std::to_string(n % 250 + 1);
}

// A 47 0F reply whose type word (answer bytes 4-5, little-endian) is `lo hi`.
inline Bytes DevInfoReply(uint8_t lo, uint8_t hi)
{
    Bytes reply = Hex("47 0F");
    Bytes answer(24, 0);
    answer[4] = lo;
    answer[5] = hi;
    reply.insert(reply.end(), answer.begin(), answer.end());
    return reply;
}

class StatusFixture : public ::testing::Test {
protected:
    void SetUp() override { ClearDevWarnings(); }
    void TearDown() override
    {
        if (thread)
            thread->StopAndJoin();
        thread.reset();
        for (const HostNode& n : host.Nodes)
            for (int type : { int(n.Info.Type), 0x52, 12 })
                GetDevMange().Remove(n.Info.IpText, type);
        ClearDevWarnings();
    }

    TSeverThreadOptions Fast()
    {
        TSeverThreadOptions o;
        o.DirectTimeoutMs = 150;
        o.SecondProbePauseMs = 300;
        o.AlarmTimeoutMs = 60;
        o.NodePauseMs = 1;
        o.PassPauseMs = 20;
        o.StartPing = [this](in_addr a) {
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &a, text, sizeof text);
            std::lock_guard<std::mutex> lock(pingMutex);
            pings.push_back(text);
            return true;
        };
        o.WarningSound = [this] { ++sounds; };
        return o;
    }

    void Start(TSeverThreadOptions options)
    {
        thread = std::make_unique<TSeverThread>(host, std::move(options));
        thread->Start();
    }
    void Start() { Start(Fast()); }

    // Runs the window's events until `n` more passes are over.
    bool RunPasses(int n, int timeoutMs = 5000)
    {
        const int target = thread->PassCount() + n;
        return PumpUntil([&] { return thread->PassCount() >= target; }, timeoutMs);
    }

    // A fake device that lives as long as the test's status thread.
    FakeDevice& Device()
    {
        devices.push_back(std::make_unique<FakeDevice>(NextIp()));
        return *devices.back();
    }

    uint64_t AddNode(int type, const std::string& ip, int port)
    {
        const uint64_t id = ++lastId;
        host.Nodes.push_back(MakeNode(id, type, ip, port));
        return id;
    }
    uint64_t AddDevice(int type, FakeDevice& dev) { return AddNode(type, dev.Ip(), dev.Port()); }

    std::vector<std::string> Pings()
    {
        std::lock_guard<std::mutex> lock(pingMutex);
        return pings;
    }

    // The tree's Delete command: wait while the thread is busy, then delete under the lock.
    void DeleteNode(uint64_t id)
    {
        PumpUntil([&] { return !thread->IsBusy(); });
        std::lock_guard<std::mutex> lock(host.Lock);
        for (auto it = host.Nodes.begin(); it != host.Nodes.end(); ++it)
            if (it->Id == id) {
                host.Nodes.erase(it);
                return;
            }
    }

    std::vector<std::unique_ptr<FakeDevice>> devices;
    TestHost host;
    std::unique_ptr<TSeverThread> thread;
    std::atomic<int> sounds { 0 };
    std::mutex pingMutex;
    std::vector<std::string> pings;
    uint64_t lastId = 0;
};

} // namespace statustest

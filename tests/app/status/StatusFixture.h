#pragma once
// A status thread over a test host, with pauses and time-outs short enough for tests, a
// ping that is only recorded, and counted warning sounds.
#include "StatusTestHost.h"
#include "devsim/FakeDevice.h"

#include <algorithm>
#include <arpa/inet.h>
#include <condition_variable>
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

// The thread's pauses as a test sees them. Every pause is noted; the thread is held at the
// end of each pass until the test lets it run more passes, so a test knows exactly how many
// passes ran; on request it is also held before each second probe until the test lets it
// go. Nothing here depends on how fast the machine is.
class PauseControl {
public:
    // --- the status thread ---------------------------------------------------------
    void BeforePause(TSeverPause pause)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_seen.push_back(pause);
        if (pause == TSeverPause::AfterPass) {
            ++m_passes;
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return m_released || m_free || m_allowed > m_passes; });
        } else if (pause == TSeverPause::BeforeSecondProbe) {
            const int mine = ++m_secondProbes;
            m_changed.notify_all();
            m_changed.wait(lock, [&] { return m_released || !m_holdSecondProbes || m_secondProbesLetGo >= mine; });
        }
    }

    // --- the test ------------------------------------------------------------------
    int Passes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_passes;
    }
    // Lets the thread run until n passes more than those over now are over; the target.
    int AllowPasses(int n)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_allowed = std::max(m_allowed, m_passes + n);
        m_changed.notify_all();
        return m_passes + n;
    }
    // No more holds at the end of a pass.
    void RunFreely() { Change([&] { m_free = true; }); }
    void HoldSecondProbes() { Change([&] { m_holdSecondProbes = true; }); }
    void LetSecondProbeGo() { Change([&] { ++m_secondProbesLetGo; }); }
    int SecondProbes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_secondProbes;
    }
    bool Seen(TSeverPause pause)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::find(m_seen.begin(), m_seen.end(), pause) != m_seen.end();
    }
    // Every hold ends (before the thread is stopped).
    void Release() { Change([&] { m_released = true; }); }

private:
    template <class F>
    void Change(F f)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        f();
        m_changed.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<TSeverPause> m_seen;
    int m_passes = 0;
    int m_allowed = 0;
    bool m_free = false;
    bool m_holdSecondProbes = false;
    int m_secondProbes = 0;
    int m_secondProbesLetGo = 0;
    bool m_released = false;
};

class StatusFixture : public ::testing::Test {
protected:
    void SetUp() override { ClearDevWarnings(); }
    void TearDown() override
    {
        StopThread();
        thread.reset();
        for (const HostNode& n : host.Nodes)
            for (int type : { int(n.Info.Type), 0x52, 12 })
                GetDevMange().Remove(n.Info.IpText, type);
        ClearDevWarnings();
    }

    // Pauses short enough for tests. The time-outs are ones a test's device answers within
    // however loaded the machine; only a test about a silent device waits one out, so the
    // devices of the other tests answer every request the thread makes.
    TSeverThreadOptions Fast()
    {
        TSeverThreadOptions o;
        o.DirectTimeoutMs = 1000;
        o.SecondProbePauseMs = 300;
        o.AlarmTimeoutMs = 1000;
        o.NodePauseMs = 1;
        o.PassPauseMs = 20;
        o.StartPing = [this](in_addr a) {
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &a, text, sizeof text);
            std::lock_guard<std::mutex> lock(pingMutex);
            pings.push_back(text);
        };
        o.WarningSound = [this] { ++sounds; };
        return o;
    }

    void Start(TSeverThreadOptions options)
    {
        pauses = std::make_unique<PauseControl>();
        options.BeforePause = [control = pauses.get()](TSeverPause pause) { control->BeforePause(pause); };
        thread = std::make_unique<TSeverThread>(host, std::move(options));
        thread->Start();
    }
    void Start() { Start(Fast()); }
    // Lets go of every hold and stops the thread.
    void StopThread()
    {
        if (pauses)
            pauses->Release();
        if (thread)
            thread->StopAndJoin();
    }

    // Runs the window's events until `n` more passes are over; the thread is then held
    // at the end of the last of them.
    bool RunPasses(int n)
    {
        const int target = pauses->AllowPasses(n);
        return PumpUntil([&] { return pauses->Passes() >= target; });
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
    std::unique_ptr<PauseControl> pauses;
    std::unique_ptr<TSeverThread> thread;
    std::atomic<int> sounds { 0 };
    std::mutex pingMutex;
    std::vector<std::string> pings;
    uint64_t lastId = 0;
};

} // namespace statustest

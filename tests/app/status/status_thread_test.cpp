// The status thread against fake devices on loopback addresses: probes per type,
// presence and its reports, the second probe, the tree changing under the thread, and
// stopping at close.
#include "FakePing.h"
#include "StatusFixture.h"

#include "devsim/Gate.h"

using namespace statustest;

namespace {

class RecordingPage : public TfmDev {
public:
    void SetOnline(bool online) override
    {
        Calls.push_back(online);
        TfmDev::SetOnline(online);
    }
    std::vector<bool> Calls;
};

// The datagrams a device got, without the type refinement (47 43 01) and the alarm poll.
std::vector<std::string> Probes(const FakeDevice& dev)
{
    std::vector<std::string> out;
    for (const devsim::Datagram& d : dev.Received()) {
        const std::string hex = devsim::ToHex(d.bytes);
        if (hex.rfind(devsim::ToHex(Hex("47 43 01")), 0) != 0 && hex != devsim::ToHex(Hex("47 95")))
            out.push_back(hex);
    }
    return out;
}

// A device whose status command is answered until `answering` is cleared; the requests
// left unanswered are counted.
struct SwitchableDevice {
    struct State {
        std::atomic<bool> answering { true };
        std::atomic<int> silent { 0 };
    };
    SwitchableDevice(FakeDevice& dev, const Bytes& request, const Bytes& reply)
    {
        dev.OnPrefix(request, [state = state, reply](const devsim::Datagram&) {
            if (state->answering)
                return std::vector<devsim::Reply> { devsim::Reply(reply) };
            ++state->silent;
            return std::vector<devsim::Reply> {};
        });
    }
    void StopAnswering() { state->answering = false; }
    int Silent() const { return state->silent; }
    std::shared_ptr<State> state = std::make_shared<State>();
};

using StatusThread = StatusFixture;

} // namespace

TEST_F(StatusThread, AnsweringDeviceGoesOnlineWithOneReportRowAndOneLogLine)
{
    FakeDevice& first = Device();
    FakeDevice& dev = Device();
    first.OnPrefix(Hex("47 44 03"), Hex("47 44 03 00 00 00"));
    dev.OnPrefix(Hex("47 44 03"), Hex("47 44 03 00 00 00"));
    dev.OnPrefix(Hex("47 95"), Hex("47 95 00 00"));
    const uint64_t firstId = AddDevice(3, first);  // the tree's first node is never visited
    const uint64_t id = AddDevice(3, dev);
    Start();
    ASSERT_TRUE(RunPasses(3));

    EXPECT_EQ(first.ReceivedCount(), 0u);
    EXPECT_EQ(host.ImageOf(firstId), 48);
    EXPECT_EQ(host.ImageOf(id), 47);
    EXPECT_TRUE(GetDevMange().IsOnline(dev.Ip().c_str(), 3));

    ASSERT_EQ(host.RowCount(), 1);
    EXPECT_EQ(host.RowText(0, 0), DevTypeName(3));
    EXPECT_EQ(host.RowText(0, 1), QString::fromStdString(dev.Ip()));
    EXPECT_EQ(host.RowText(0, 3), "Online");
    EXPECT_EQ(host.Images, std::vector<int> { 0 });
    const QByteArray log = host.LogText();
    EXPECT_EQ(log.count("\r\n"), 1);
    EXPECT_TRUE(log.startsWith(QByteArray::fromStdString(dev.Ip()) + '\t' + DevTypeName(3).toUtf8() + "\tOnline\t"))
        << log.toStdString();
    EXPECT_EQ(sounds, 1);
}

TEST_F(StatusThread, EachTypeGetsItsOwnProbeAndIsListedUnderItsType)
{
    struct Row {
        int stored;
        const char* request;  // the probe the device must see
        Bytes reply;
        int listType;
        Bytes variantReply;  // answer to 47 43 01 (types 2 and 12)
    };
    const Bytes answer = Hex("AA BB CC DD EE FF");
    const std::vector<Row> rows = {
        { 1, "05", answer, 1, {} },
        { 2, "47 10", answer, 2, Hex("00") },
        { 2, "47 43 10", answer, 12, Hex("47 43 01 00") },  // a teletext multiplexer stored as 2
        { 3, "47 44 03", answer, 3, {} },
        { 4, "47 35", answer, 4, {} },
        { 5, "47 41 01", answer, 5, {} },
        { 6, "47 42 06", answer, 6, {} },
        { 8, "47 40 07", answer, 8, {} },
        { 9, "01", answer, 9, {} },
        { 11, "47 10", answer, 11, {} },
        { 13, "47 48 10", answer, 13, {} },
        { 15, "47 10", answer, 15, {} },
        { 16, "47 0F", DevInfoReply(0x52, 0), 0x52, {} },
        { 17, "47 50 04", Hex("47 50 04 01"), 17, {} },
        { 7, "47 0F", DevInfoReply(7, 0), 7, {} },
        { 0x70, "47 0F", DevInfoReply(0x70, 0), 0x70, {} },
        { 0x86, "47 0F", DevInfoReply(0x00, 0x86), 0x86, {} },  // sends its type word swapped
    };
    AddNode(kFreqPointType, "", 0);
    std::vector<FakeDevice*> devs;
    std::vector<uint64_t> ids;
    TSeverThreadOptions options = Fast();
    for (const Row& r : rows) {
        devs.push_back(&Device());
        FakeDevice& dev = *devs.back();
        if (!r.variantReply.empty())
            dev.OnPrefix(Hex("47 43 01"), r.variantReply);
        dev.OnPrefix(Hex(r.request), r.reply);
        dev.OnPrefix(Hex("47 95"), Hex("47 95 00 00"));
        if (r.stored == 1) {
            // The single-channel encoder is asked on its fixed port, whatever the node says.
            options.EncoderPort = dev.Port();
            ids.push_back(AddNode(1, dev.Ip(), 7));
        } else {
            ids.push_back(AddDevice(r.stored, dev));
        }
    }
    RecordingPage page16, page17;
    host.Pages = { { 16, &page16 }, { 17, &page17 } };
    Start(options);
    ASSERT_TRUE(RunPasses(1));

    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        SCOPED_TRACE("stored type " + std::to_string(r.stored) + ", probe " + r.request);
        const std::vector<std::string> probes = Probes(*devs[i]);
        ASSERT_FALSE(probes.empty());
        EXPECT_EQ(probes.front(), devsim::ToHex(Hex(r.request)));
        EXPECT_EQ(host.ImageOf(ids[i]), 47);
        EXPECT_TRUE(GetDevMange().IsOnline(devs[i]->Ip().c_str(), r.listType));
        // Online devices are asked for their alarms on the port they were probed on.
        const auto received = devs[i]->Received();
        EXPECT_EQ(devsim::ToHex(received.back().bytes), devsim::ToHex(Hex("47 95")));
    }
    EXPECT_EQ(host.RowCount(), int(rows.size()));
    EXPECT_EQ(host.TypeChanges.size(), 1u);
    EXPECT_EQ(host.TypeChanges.at(0), std::make_tuple(ids[2], 2, 12));
    EXPECT_EQ(host.Find(ids[2])->Info.Type, 12);
    // The QPSK-to-TS multiplexer is reported under the type it answers with.
    EXPECT_EQ(host.RowText(12, 3), "Online");
    EXPECT_EQ(host.RowText(12, 0), DevTypeName(0x52));
    EXPECT_EQ(page16.Calls, std::vector<bool> { true });
    EXPECT_EQ(page17.Calls, std::vector<bool> { true });
    ASSERT_EQ(host.Guis.size(), 2u);
    EXPECT_EQ(host.Guis[4].Calls, std::vector<std::string> { "Online" });
    EXPECT_EQ(host.Guis[13].Calls, std::vector<std::string> { "Online" });
    EXPECT_EQ(Pings(), (std::vector<std::string> { devs[1]->Ip(), devs[2]->Ip() }));
}

TEST_F(StatusThread, AnAnswerThatDoesNotFitTheTypeCountsAsAbsent)
{
    // The QPSK-to-TS multiplexer's answer, and the same bytes behind another command.
    const Bytes remux = DevInfoReply(0x52, 0);
    Bytes remuxOtherCommand = remux;
    remuxOtherCommand[1] = 0x0E;
    struct Row {
        int type;
        const char* request;
        Bytes reply;
        bool online;
    };
    const std::vector<Row> rows = {
        { 3, "47 44 03", Hex("FF FF 01 02"), false },
        { 3, "47 44 03", Hex("47"), true },
        { 12, "47 43 10", Hex("47 43 10 01 02"), false },
        { 12, "47 43 10", Hex("47 43 10 01 02 03"), true },
        { 0x70, "47 0F", DevInfoReply(0x71, 0), false },
        { 0x70, "47 0F", Hex("47 0E 00 00 00 00 70 00"), false },
        { 0x70, "47 0F", Hex("47 0F 00 00 00 00 70"), false },  // ends inside the type word
        { 0x86, "47 0F", DevInfoReply(0x86, 0), false },
        { 16, "47 0F", DevInfoReply(0x53, 0), false },
        { 16, "47 0F", remuxOtherCommand, false },
        { 16, "47 0F", Bytes(remux.begin(), remux.end() - 1), false },  // the answer cut short
        { 17, "47 50 04", Hex("47 50 04"), false },
        { 17, "47 50 04", Hex("47 50 05 00"), false },
    };
    AddNode(kFreqPointType, "", 0);
    std::vector<FakeDevice*> devs;
    std::vector<uint64_t> ids;
    for (const Row& r : rows) {
        devs.push_back(&Device());
        devs.back()->OnPrefix(Hex("47 43 01"), Hex("47 43 01 00"));
        devs.back()->OnPrefix(Hex(r.request), r.reply);
        devs.back()->OnPrefix(Hex("47 95"), Hex("47 95 00 00"));
        ids.push_back(AddDevice(r.type, *devs.back()));
    }
    Start();
    ASSERT_TRUE(RunPasses(1));
    int online = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(host.ImageOf(ids[i]), rows[i].online ? 47 : 48);
        online += rows[i].online;
    }
    // A device that is absent from the start is never reported.
    EXPECT_EQ(host.RowCount(), online);
}

TEST_F(StatusThread, OlderDeviceThatStopsAnsweringGoesOfflineOnlyAfterTheSecondProbe)
{
    FakeDevice& dev = Device();
    SwitchableDevice probe(dev, Hex("47 44 03"), Hex("47 44 03 00"));
    dev.OnPrefix(Hex("47 95"), Hex("47 95 00 00"));
    AddNode(kFreqPointType, "", 0);
    const uint64_t id = AddDevice(3, dev);
    Start();
    pauses->HoldSecondProbes();
    ASSERT_TRUE(RunPasses(1));
    ASSERT_EQ(host.ImageOf(id), 47);

    // Silent once: the thread pauses before it asks again, and meanwhile the device is
    // still online.
    probe.StopAnswering();
    pauses->AllowPasses(1);
    ASSERT_TRUE(PumpUntil([&] { return pauses->SecondProbes() == 1 && probe.Silent() == 1; }));
    EXPECT_EQ(host.ImageOf(id), 47);
    EXPECT_TRUE(GetDevMange().IsOnline(dev.Ip().c_str(), 3));
    EXPECT_EQ(host.RowCount(), 1);

    // Silent after the pause as well: offline, reported once.
    pauses->LetSecondProbeGo();
    ASSERT_TRUE(PumpUntil([&] { return pauses->Passes() == 2 && probe.Silent() == 2; }));
    EXPECT_EQ(host.ImageOf(id), 48);
    EXPECT_FALSE(GetDevMange().IsOnline(dev.Ip().c_str(), 3));

    // Once offline it is asked once per pass, with no second probe, and reported no more.
    ASSERT_TRUE(RunPasses(2));
    ASSERT_TRUE(PumpUntil([&] { return probe.Silent() >= 4; }));
    EXPECT_EQ(probe.Silent(), 4);
    EXPECT_EQ(pauses->SecondProbes(), 1);
    ASSERT_EQ(host.RowCount(), 2);
    EXPECT_EQ(host.RowText(0, 3), "Online");
    EXPECT_EQ(host.RowText(1, 3), "Offline");
}

TEST_F(StatusThread, RegisteredDeviceThatStopsAnsweringIsAskedTwiceAtOnce)
{
    FakeDevice& dev = Device();
    SwitchableDevice probe(dev, Hex("47 0F"), DevInfoReply(0x70, 0));
    dev.OnPrefix(Hex("47 95"), Hex("47 95 00 00"));
    AddNode(kFreqPointType, "", 0);
    const uint64_t id = AddDevice(0x70, dev);
    Start();
    ASSERT_TRUE(RunPasses(1));
    ASSERT_EQ(host.ImageOf(id), 47);

    probe.StopAnswering();
    ASSERT_TRUE(RunPasses(1));
    EXPECT_EQ(host.ImageOf(id), 48);
    ASSERT_TRUE(PumpUntil([&] { return probe.Silent() >= 2; }));
    EXPECT_EQ(probe.Silent(), 2);
    EXPECT_FALSE(pauses->Seen(TSeverPause::BeforeSecondProbe)) << "asked again only after a pause";
    // Not listed any more: one probe per pass.
    ASSERT_TRUE(RunPasses(2));
    ASSERT_TRUE(PumpUntil([&] { return probe.Silent() >= 4; }));
    EXPECT_EQ(probe.Silent(), 4);
    ASSERT_EQ(host.RowCount(), 2);
    EXPECT_EQ(host.RowText(1, 3), "Offline");
}

TEST_F(StatusThread, TeletextMultiplexerIsLeftAloneWhileItsTabReadsLists)
{
    FakeDevice& dev = Device();
    dev.OnPrefix(Hex("47 43 01"), Hex("47 43 01 00"));
    dev.OnPrefix(Hex("47 43 10"), Hex("47 43 10 00 00 00"));
    dev.OnPrefix(Hex("47 95"), Hex("47 95 00 00"));
    AddNode(kFreqPointType, "", 0);
    const uint64_t id = AddDevice(12, dev);
    host.TeleText = false;
    Start();
    ASSERT_TRUE(RunPasses(2));
    EXPECT_TRUE(Probes(dev).empty());
    EXPECT_EQ(host.ImageOf(id), 48);
    EXPECT_EQ(host.RowCount(), 0);
    EXPECT_EQ(Pings().size(), 2u);  // the ping goes out anyway

    host.TeleText = true;
    ASSERT_TRUE(RunPasses(1));
    EXPECT_EQ(host.ImageOf(id), 47);
    EXPECT_EQ(host.RowCount(), 1);
}

// The system's ping as the program starts it, with a `ping` of the test's own.
TEST_F(StatusThread, PingIsStartedOnlyForADottedQuad)
{
    FakePing ping;
    AddNode(kFreqPointType, "", 0);
    for (const char* bad : { "127.0.0.1;reboot", "127.0.0.1 -c 9", "1.2.3", "256.1.1.1", "-f", "" })
        AddNode(2, bad, 5000);
    const std::string good = NextIp();
    AddNode(2, good, 9);
    TSeverThreadOptions options = Fast();
    options.StartPing = nullptr;
    Start(options);
    ASSERT_TRUE(RunPasses(1));
    WaitForPingsToEnd();
    const std::vector<FakePing::Run> runs = ping.Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Arguments, (QStringList { "-c", "1", "-W", "1", QString::fromStdString(good) }));
}

// A ping that has not ended keeps no pass waiting.
TEST_F(StatusThread, PassesGoOnWhileTheirPingsRun)
{
    FakePing ping(FakePing::HeldUntilReleased);
    FakeDevice& dev = Device();
    dev.OnPrefix(Hex("47 43 01"), Hex("00"));
    dev.OnPrefix(Hex("47 10"), Hex("AA BB"));
    dev.OnPrefix(Hex("47 95"), Hex("47 95 00 00"));
    AddNode(kFreqPointType, "", 0);
    const uint64_t id = AddDevice(2, dev);
    TSeverThreadOptions options = Fast();
    options.StartPing = nullptr;
    Start(options);
    ASSERT_TRUE(RunPasses(2));
    EXPECT_EQ(host.ImageOf(id), 47);
    EXPECT_EQ(Probes(dev), (std::vector<std::string>(2, devsim::ToHex(Hex("47 10")))));

    ping.Release();
    WaitForPingsToEnd();
    const std::vector<FakePing::Run> runs = ping.Runs();
    ASSERT_EQ(runs.size(), 2u);
    for (const FakePing::Run& run : runs) {
        EXPECT_EQ(run.Arguments.last(), QString::fromStdString(dev.Ip()));
        EXPECT_FALSE(FakePing::StillAChild(run.Pid));
    }
}

TEST_F(StatusThread, DeletingNodesWhileTheThreadRunsNeverHitsADeletedNode)
{
    // The first device answers only when the test lets it, so the Delete below finds the
    // thread busy with it.
    FakeDevice& slow = Device();
    FakeDevice& b = Device();
    FakeDevice& c = Device();
    auto gate = std::make_shared<devsim::Gate>();
    struct OpenAtEnd {
        std::shared_ptr<devsim::Gate> gate;
        ~OpenAtEnd() { gate->open = true; }
    } openAtEnd { gate };
    slow.OnPrefix(Hex("47 44 03"), [gate](const devsim::Datagram&) {
        gate->Wait();
        return std::vector<devsim::Reply> { devsim::Reply(Hex("47 44 03 00")) };
    });
    for (FakeDevice* d : { &b, &c })
        d->OnPrefix(Hex("47 44 03"), Hex("47 44 03 00"));
    for (FakeDevice* d : { &slow, &b, &c })
        d->OnPrefix(Hex("47 95"), Hex("47 95 00 00"));
    AddNode(kFreqPointType, "", 0);
    const uint64_t slowId = AddDevice(3, slow);
    const uint64_t bId = AddDevice(3, b);
    const uint64_t cId = AddDevice(3, c);
    TSeverThreadOptions options = Fast();
    // Every device of this test answers; the one held must not time out meanwhile.
    options.DirectTimeoutMs = kHangGuardMs;
    Start(options);
    ASSERT_TRUE(PumpUntil([&] { return slow.ReceivedCount() >= 1; }));
    ASSERT_TRUE(thread->IsBusy());
    gate->open = true;
    // The Delete waits for the node the thread holds, whose marks are all done by then.
    // The thread is held at the end of the pass, so it cannot come back to the node first.
    ASSERT_TRUE(PumpUntil([&] { return !thread->IsBusy(); }));
    EXPECT_EQ(host.ImageOf(slowId), 47);
    DeleteNode(slowId);

    // Nodes come and go while the passes go on: each is deleted after the thread took up
    // one to three nodes, wherever it is in the tree by then.
    pauses->RunFreely();
    for (int round = 0; round < 20; ++round) {
        const uint64_t id = AddNode(3, b.Ip(), b.Port());
        const int takes = host.Takes;
        ASSERT_TRUE(PumpUntil([&] { return host.Takes > takes + round % 3; }));
        DeleteNode(id);
    }
    ASSERT_TRUE(RunPasses(2));
    EXPECT_EQ(host.StaleEffects, 0);
    EXPECT_EQ(host.ImageOf(bId), 47);
    EXPECT_EQ(host.ImageOf(cId), 47);
    // Its probe and its alarm poll, once.
    ASSERT_TRUE(PumpUntil([&] { return slow.ReceivedCount() >= 2; }));
    EXPECT_EQ(slow.ReceivedCount(), 2u);
}

// The pause after a node lies whole between that node's last datagram and the next node's
// first, though the next node is taken up from the window before the pause is over.
TEST_F(StatusThread, ThePauseAfterANodeLiesWholeBetweenItsLastDatagramAndTheNextNodesFirst)
{
    using Clock = std::chrono::steady_clock;
    struct Arrival {
        int device;
        Clock::time_point at;
    };
    auto arrivals = std::make_shared<std::vector<Arrival>>();
    auto lock = std::make_shared<std::mutex>();
    AddNode(kFreqPointType, "", 0);
    for (int d = 0; d < 3; ++d) {
        FakeDevice& dev = Device();
        for (const Bytes& reply : { Hex("47 44 03 00 00 00"), Hex("47 95 00 00") })
            dev.OnPrefix(Bytes(reply.begin(), reply.begin() + 2), [=](const devsim::Datagram&) {
                std::lock_guard<std::mutex> hold(*lock);
                arrivals->push_back({ d, Clock::now() });
                return std::vector<devsim::Reply> { devsim::Reply(reply) };
            });
        AddDevice(3, dev);
    }
    TSeverThreadOptions options = Fast();
    options.NodePauseMs = 150;
    Start(options);
    ASSERT_TRUE(RunPasses(1));

    std::lock_guard<std::mutex> hold(*lock);
    ASSERT_EQ(arrivals->size(), 6u) << "a probe and an alarm poll for each device";
    for (size_t i = 1; i < arrivals->size(); ++i) {
        const Arrival& before = (*arrivals)[i - 1];
        const Arrival& next = (*arrivals)[i];
        ASSERT_GE(next.device, before.device) << "the devices are asked in the tree's order";
        if (next.device != before.device) {
            EXPECT_GE(next.at - before.at, std::chrono::milliseconds(options.NodePauseMs))
                << "between device " << before.device << " and device " << next.device;
        }
    }
}

TEST_F(StatusThread, StopAndJoinEndsEveryPauseAtOnce)
{
    // Pauses of an hour: a stop that did not end them would hold the test that long.
    constexpr int kHourMs = 3600 * 1000;
    struct Case {
        const char* name;
        bool deviceWasOnline;
        TSeverPause pause;
    };
    for (const Case& c : { Case { "pause after a node", false, TSeverPause::AfterNode },
                           Case { "pause after a pass", false, TSeverPause::AfterPass },
                           Case { "pause before the second probe", true, TSeverPause::BeforeSecondProbe } }) {
        SCOPED_TRACE(c.name);
        host.Nodes.clear();
        FakeDevice& dev = Device();
        AddNode(kFreqPointType, "", 0);
        const uint64_t id = AddDevice(3, dev);
        host.Find(id)->Image = 47;
        if (c.deviceWasOnline)
            GetDevMange().Add(dev.Ip().c_str(), 3);
        TSeverThreadOptions options = Fast();
        options.SecondProbePauseMs = kHourMs;
        options.PassPauseMs = kHourMs;
        if (c.pause == TSeverPause::AfterNode)
            options.NodePauseMs = kHourMs;
        Start(options);
        pauses->RunFreely();  // the thread takes its own pauses
        ASSERT_TRUE(PumpUntil([&] { return pauses->Seen(c.pause); }));
        thread->StopAndJoin();
        QCoreApplication::processEvents();
        // A device whose second probe never came keeps its mark and its place in the list.
        if (c.deviceWasOnline) {
            EXPECT_EQ(host.ImageOf(id), 47);
            EXPECT_TRUE(GetDevMange().IsOnline(dev.Ip().c_str(), 3));
            EXPECT_EQ(host.RowCount(), 0);
            GetDevMange().Remove(dev.Ip().c_str(), 3);
        }
        thread.reset();
    }
}

TEST_F(StatusThread, NothingQueuedReachesTheWindowAfterTheStop)
{
    AddNode(kFreqPointType, "", 0);
    AddNode(3, NextIp(), 9);
    Start();
    // The thread takes up its first node and waits for the window to hand it out; the
    // window closes instead (its events are not run meanwhile).
    while (!thread->IsBusy())
        std::this_thread::yield();
    thread->StopAndJoin();
    QCoreApplication::processEvents();
    EXPECT_EQ(host.Takes, 0);
}

// What a page may write: a record's bytes go only to the device they were read from, and
// a command of several writes stops at its first failed write, leaving a line in the
// report list when the operator gave it up part-way.
#include "platform/gui/DeviceCall.h"
#include "DEVFRAME/RecordExchange.h"
#include "DEVFRAME/WriteSequence.h"
#include "platform/gui/ShownDevice.h"

#include "devsim/FakeDevice.h"
#include "platform/core/Cancel.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "support/PostInput.h"
#include "z/uitext.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <memory>
#include <string>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::FakeDevice;
using devsim::Hex;
using devsim::Reply;

constexpr int kTimeoutMs = 200;
const Bytes kRead = Hex("47 3A 03");
const Bytes kWrite = Hex("47 3A 02");

// One byte the page shows and one it does not (a reserved byte the device keeps).
struct Pair {
    uint8_t Shown = 0;
    uint8_t Reserved = 0;
};

struct LogLine {
    QString ip;
    int devType;
    QString message;
};

class LogCapture : public TMainInterface {
public:
    void ShowDevText(const QString&) override {}
    void FrameNotify(TfmDev*, int, int) override {}
    void AddLogEntry(int, const QString& ip, int devType, const QString& message) override
    {
        lines.push_back({ ip, devType, message });
    }
    std::vector<LogLine> lines;
};

// A page of one record with Get and Set, and a Set of three writes.
class TfmPairPage : public TfmDev {
    // Defined before their use, as their types are deduced.
    auto Reader() const
    {
        return [peer = DevicePeer()](Pair* p) {
            std::array<uint8_t, 2> out {};
            const ExchangeResult r = ReadAfterEcho(peer, kRead, out, kTimeoutMs);
            if (r) {
                p->Shown = out[0];
                p->Reserved = out[1];
            }
            return r;
        };
    }
    auto Writer() const
    {
        return [peer = DevicePeer()](const Pair& p) {
            const uint8_t payload[] = { p.Shown, p.Reserved };
            return WriteWithEcho(peer, kWrite, payload, kTimeoutMs);
        };
    }

public:
    explicit TfmPairPage(QWidget* owner)
        : TfmDev(owner)
    {
        DevType = 0x3A;
        auto* column = new QVBoxLayout(this);
        for (auto [button, name] : { std::pair { &btnGet, "btnGet" }, { &btnSet, "btnSet" }, { &btnSetAll, "btnSetAll" } }) {
            *button = new QPushButton(QString::fromLatin1(name), this);
            (*button)->setObjectName(QString::fromLatin1(name));
            column->addWidget(*button);
        }
        connect(btnGet, &QPushButton::clicked, this, [this] { GetRecord(this, params, Reader()); });
        connect(btnSet, &QPushButton::clicked, this, [this] { SetRecord(this, params, Writer()); });
        connect(btnSetAll, &QPushButton::clicked, this, [this] { SetAll(); });
    }

    DeviceRecord<Pair> params { this };
    QPushButton* btnGet = nullptr;
    QPushButton* btnSet = nullptr;
    QPushButton* btnSetAll = nullptr;
    bool setAllAnswered = false;
    int timeoutMs = kTimeoutMs;
    // When set, the worker says the writes are over and then waits until the call is given
    // up: the operator gives it up after a write's time ran out, before the page goes on.
    struct Hold {
        std::atomic<bool> writesOver { false };
    };
    Hold* hold = nullptr;

private:
    void SetAll()
    {
        const WriteOutcome outcome = DeviceCall(this, [peer = DevicePeer(), timeoutMs = timeoutMs, hold = hold] {
            WriteSteps writes;
            for (uint8_t group = 1; group <= 3; ++group)
                writes.Add([&, group] {
                    const uint8_t header[] = { 0x47, 0x3A, uint8_t(0x10 + group) };
                    return WriteWithEcho(peer, header, {}, timeoutMs);
                });
            const WriteOutcome outcome = writes.Run();
            if (hold) {
                hold->writesOver = true;
                while (!WaitCancelled())
                    std::this_thread::yield();
            }
            return outcome;
        });
        setAllAnswered = ReportWrites(this, QStringLiteral("Set"), outcome);
    }
};

// The page shown in a window, with a device at each of two loopback addresses.
class WriteRules : public ::testing::Test {
protected:
    WriteRules()
    {
        page = new TfmPairPage(&window);
        page->SetMainInterface(&log);
        window.resize(300, 200);
        window.show();
    }
    ~WriteRules() override { delete page; }

    void Show(const FakeDevice& dev) { page->SetAddress(dev.Ip().c_str(), dev.Port()); }
    // Clicks a button and lets the window run until the page's call has ended.
    // (connected after the page's own handler, so it runs once that handler has returned).
    void Press(QPushButton* button)
    {
        bool handled = false;
        QObject context;
        QObject::connect(button, &QPushButton::clicked, &context, [&handled] { handled = true; });
        PostClick(button);
        ASSERT_TRUE(RunUntil([&] { return handled; }));
    }
    static size_t Writes(const FakeDevice& dev)
    {
        size_t n = 0;
        for (const auto& d : dev.Received())
            n += d.bytes.size() >= 3 && d.bytes[2] != kRead[2];
        return n;
    }

    DialogSeams seams;
    LogCapture log;
    QWidget window;
    TfmPairPage* page = nullptr;
    FakeDevice a { "127.0.0.2" };
    FakeDevice b { "127.0.0.3" };
};

// Device A was read; device B is shown and its own read failed (or never happened): a Set
// would carry A's reserved byte to B. It sends nothing and says why, once. Back on A with no
// read of it since, the same: what A's page showed then was put back to its not-read look.
TEST_F(WriteRules, ASetCarriesOnlyBytesReadFromTheDeviceItGoesTo)
{
    struct Case {
        const char* name;
        std::vector<Reply> bAnswers; // B's answer to its read; empty: silent
        bool readB;                  // the operator pressed Get on B
        bool backToA;                // then A is shown again, not read
    };
    const Case cases[] = {
        { "B never read", {}, false, false },
        { "B silent", {}, true, false },
        { "B answers short", { Reply(Hex("47 3A 03 05")) }, true, false },
        { "B answers another command", { Reply(Hex("47 3A 04 05 06")) }, true, false },
        { "A again after B never read", {}, false, true },
        { "A again after B silent", {}, true, true },
        { "A again after B short", { Reply(Hex("47 3A 03 05")) }, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (FakeDevice* dev : { &a, &b }) {
            devicemarker::Forget(*dev);
            dev->ClearRules();
            dev->OnPrefix(kWrite, [](const devsim::Datagram& d) { return std::vector<Reply> { Reply(d.bytes) }; });
        }
        seams.messages.clear();
        a.OnPrefix(kRead, Hex("47 3A 03 01 AA"));
        b.OnPrefix(kRead, [c](const devsim::Datagram&) { return c.bAnswers; });

        Show(a);
        Press(page->btnGet);
        ASSERT_EQ(page->params.Reserved, 0xAA);
        ASSERT_TRUE(page->params.ReadFrom(ShownDeviceOf(page)));
        Show(b);
        EXPECT_EQ(page->params.Reserved, 0) << "B's page holds a byte of A";
        if (c.readB)
            Press(page->btnGet);
        FakeDevice& target = c.backToA ? a : b;
        if (c.backToA)
            Show(a);
        devicemarker::Forget(target);
        seams.messages.clear();
        Press(page->btnSet);

        EXPECT_TRUE(devicemarker::NothingReached(target)) << "a write went out";
        EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
        EXPECT_EQ(page->params.Reserved, 0) << "the page holds a byte no read of this showing gave";
        Show(b); // each case starts from another device than A
    }
}

// Once B itself was read, its own bytes go back to it as read; and back on A, A's.
TEST_F(WriteRules, AfterAReadOfThisDeviceTheSetSendsWhatItGave)
{
    a.OnPrefix(kRead, Hex("47 3A 03 01 AA"));
    b.OnPrefix(kRead, Hex("47 3A 03 02 BB"));
    for (FakeDevice* dev : { &a, &b })
        dev->OnPrefix(kWrite, [](const devsim::Datagram& d) { return std::vector<Reply> { Reply(d.bytes) }; });

    Show(a);
    Press(page->btnGet);
    Show(b);
    Press(page->btnGet);
    Press(page->btnSet);
    ASSERT_EQ(Writes(b), 1u);
    EXPECT_EQ(b.Received().back().bytes, Hex("47 3A 02 02 BB"));
    EXPECT_TRUE(seams.messages.isEmpty());

    // The record now holds B's bytes: A gets nothing until it is read again.
    Show(a);
    Press(page->btnSet);
    EXPECT_EQ(Writes(a), 0u);
    EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
}

// A file the operator loads is for the device shown when it was loaded, and goes with the
// look as a read does: Set sends it there, and nowhere once another device was shown.
TEST_F(WriteRules, ARecordLoadedFromAFileIsForTheDeviceShownWhenLoaded)
{
    for (FakeDevice* dev : { &a, &b })
        dev->OnPrefix(kWrite, [](const devsim::Datagram& d) { return std::vector<Reply> { Reply(d.bytes) }; });
    Show(a);
    page->params.TakeFromFile(Pair { 7, 9 }, ShownDeviceOf(page));
    Press(page->btnSet);
    EXPECT_EQ(devicemarker::SentBeforeMarker(a), std::vector<devsim::Bytes> { Hex("47 3A 02 07 09") });

    for (FakeDevice* next : { &b, &a }) {
        Show(*next);
        devicemarker::Forget(*next);
        seams.messages.clear();
        Press(page->btnSet);
        EXPECT_TRUE(devicemarker::NothingReached(*next));
        EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
    }
}

// A read that began on one showing and ended on another (the device changed meanwhile) names
// the showing it began on, which is gone: it makes nothing count as read.
TEST_F(WriteRules, AMarkOfAnEarlierShowingNeverCountsAgain)
{
    Show(a);
    const ShownDevice first = ShownDeviceOf(page);
    EXPECT_EQ(first.ip, a.Ip());
    EXPECT_EQ(first.port, a.Port());
    Show(b);
    Show(a);
    const ShownDevice again = ShownDeviceOf(page);
    EXPECT_TRUE(again.SameDevice(first));
    EXPECT_NE(again, first);
    page->params.TakeRead(Pair { 1, 2 }, first);
    EXPECT_FALSE(page->params.ReadFrom(again));
    // The same device given again (the operator clicked the node shown) is the same showing.
    Show(a);
    EXPECT_EQ(ShownDeviceOf(page), again);
}

// A call refused before its work ran (another waits) sent nothing: its outcome is no
// success, and the page shows no box for it (the status bar said why).
TEST_F(WriteRules, AWriteThatNeverRanIsNoSuccess)
{
    EXPECT_FALSE(WriteOutcome {}.Ok());
    EXPECT_FALSE(WriteSteps {}.Run().Ok());
    Show(a);
    EXPECT_FALSE(ReportWrites(page, QStringLiteral("Set"), WriteOutcome {}));
    EXPECT_TRUE(seams.messages.isEmpty());
}

// A command of three writes: each failure stops it where it happened, one box; a wait the
// operator gives up leaves no box but a line saying how far it got.
TEST_F(WriteRules, AWriteSequenceStopsAtItsFirstFailedWrite)
{
    // The operator's clicks here each come after the wait before them: none is a click meant
    // for the busy bar's Cancel, which the page drops for a moment after the bar goes.
    const NoClickGuard noGuard;
    struct Case {
        const char* name;
        int failingGroup;     // 1..3
        bool silent;          // the failing write gets no answer (else a wrong one)
        bool cancel;          // the operator gives the wait up (Cancel on the busy bar)
        size_t writesSent;
        QStringList boxes;
        std::vector<std::string> logged;
    };
    const QString failed = UiTextTable[UT_OperationFailed];
    const Case cases[] = {
        { "the first write answered wrongly", 1, false, false, 1, { failed }, {} },
        { "the second write answered wrongly", 2, false, false, 2, { failed }, {} },
        { "the third write silent", 3, true, false, 3, { failed }, {} },
        { "given up during the second write", 2, true, true, 2, {}, { "Set given up after step 1 of 3" } },
        { "given up during the first write", 1, true, true, 1, {}, { "Set given up during step 1 of 3" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a.ClearRules();
        a.ClearReceived();
        seams.messages.clear();
        log.lines.clear();
        a.SetFallback([c](const devsim::Datagram& d) {
            const int group = d.bytes.size() >= 3 ? d.bytes[2] - 0x10 : 0;
            if (group != c.failingGroup)
                return std::vector<Reply> { Reply(d.bytes) };
            if (c.silent)
                return std::vector<Reply> {};
            Bytes wrong = d.bytes;
            wrong[2] ^= 0x40;
            return std::vector<Reply> { Reply(wrong) };
        });
        // A silent write given up waits long enough that only the operator ends it.
        page->timeoutMs = c.cancel ? 60000 : kTimeoutMs;
        Show(a);
        OperatorScript script;
        if (c.cancel)
            script.When([&] { return a.ReceivedCount() == size_t(c.failingGroup) && page->window()->findChild<QPushButton*>("btnCancelWait"); },
                        [&] { PostClick(page->window()->findChild<QPushButton*>("btnCancelWait")); });
        Press(page->btnSetAll);

        EXPECT_EQ(a.ReceivedCount(), c.writesSent);
        EXPECT_EQ(seams.messages, c.boxes);
        std::vector<std::string> logged;
        for (const LogLine& l : log.lines) {
            logged.push_back(l.message.toStdString());
            EXPECT_EQ(l.ip.toStdString(), a.Ip());
            EXPECT_EQ(l.devType, 0x3A);
        }
        EXPECT_EQ(logged, c.logged);
        EXPECT_FALSE(page->setAllAnswered);
    }
}

// The second write's time runs out, and the operator gives the wait up before the page
// has gone on: no box can show then, so the line in the report list says how far it got.
TEST_F(WriteRules, AWriteThatRanOutAsTheOperatorGaveUpLeavesTheLine)
{
    a.SetFallback([](const devsim::Datagram& d) {
        return d.bytes.size() >= 3 && d.bytes[2] == 0x12 ? std::vector<Reply> {} : std::vector<Reply> { Reply(d.bytes) };
    });
    TfmPairPage::Hold hold;
    page->hold = &hold;
    page->timeoutMs = kTimeoutMs;
    Show(a);
    OperatorScript script;
    script.When([&] { return hold.writesOver.load() && page->window()->findChild<QPushButton*>("btnCancelWait"); },
                [&] { PostClick(page->window()->findChild<QPushButton*>("btnCancelWait")); });
    Press(page->btnSetAll);
    page->hold = nullptr;

    EXPECT_TRUE(script.Done());
    EXPECT_EQ(a.ReceivedCount(), 2u);
    EXPECT_EQ(seams.messages, QStringList {});
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].message, QStringLiteral("Set given up after step 1 of 3"));
}

} // namespace

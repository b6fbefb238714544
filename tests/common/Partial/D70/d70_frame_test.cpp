// The scrambler page of type 0x70 against a fake device: what it reads, what Confirm and
// the AC table write send, the program tree and the status display.
#include "DEVFRAME/DevMange.h"
#include "DEVFRAME/DevRegistry.h"
#include "AccessCriteria/AcTableDialogs.h"
#include "Partial/D70/D70Frame.h"
#include "Progress/Progress.h"

#include "ctrls/TestKeys.h"
#include "common/Partial/D78/PollWhileClicking.h"
#include "common/Partial/D70/WorkersCannotStart.h"
#include "devsim/FakeDevice.h"
#include "devsim/Gate.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "support/FindByLabel.h"
#include "support/GivenUpWrites.h"
#include "support/PostInput.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "z/ctrls/ProgramTree.h"
#include "z/ctrls/StatusLamp.h"
#include "z/devnode.h"
#include "z/requests.h"
#include "z/uitext.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

void RegisterD70Frame();

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::Datagram;
using devsim::FakeDevice;
using devsim::Hex;
using devsim::Reply;

constexpr int kScrambled = 4;
constexpr int kClear = 6;

Bytes Prefixed(const Bytes& head, const Bytes& data) { return Concat({ head, data }); }

// Datagrams of a 01/02/05 reply: a 5-byte header, the count, then data.
std::vector<Bytes> Packets(uint8_t command, const std::vector<Bytes>& data, int count = -1)
{
    std::vector<Bytes> out;
    for (const Bytes& d : data)
        out.push_back(Prefixed({ 0x47, 0x70, command, 0x00, 0x00, uint8_t(count < 0 ? data.size() : size_t(count)) }, d));
    return out;
}

Bytes ProgramRecord(uint16_t number, const Bytes& types, const Bytes& pids, const std::string& name)
{
    Bytes r(kD70ProgramRecordSize, 0);
    r[0] = uint8_t(number);
    r[1] = uint8_t(number >> 8);
    r[2] = 0x00; r[3] = 0x01;
    r[4] = 0x01; r[5] = 0x01;
    std::copy(types.begin(), types.end(), r.begin() + 6);
    std::copy(pids.begin(), pids.end(), r.begin() + 14);
    std::copy(name.begin(), name.end(), r.begin() + 30);
    return r;
}

std::vector<Bytes> Split(const Bytes& b, size_t at)
{
    return { Bytes(b.begin(), b.begin() + long(at)), Bytes(b.begin() + long(at), b.end()) };
}

// Three programs with 2, 3 and 3 streams.
Bytes ThreePrograms()
{
    return Concat({ ProgramRecord(0x0102, Hex("02 04"), Hex("FF E1 22 00"), "News"),
                    ProgramRecord(0x0103, Hex("02 04 06"), Hex("31 00 32 00 33 00"), "Sport"),
                    ProgramRecord(0x0104, Hex("02 03 04"), Hex("41 00 42 00 43 00"), "Film") });
}

D70Config DeviceConfig()
{
    D70Config c;
    for (int n = 1; n <= kD70Channels; ++n) {
        D70ChannelRecord& ch = c.Channel[n - 1];
        const uint8_t ip[4] = { 192, 168, 1, uint8_t(n) };
        std::memcpy(ch.EcmgIp, ip, 4);
        ch.SuperCasId = n == 1 ? 0xABC : 0x12345678u + n;
        ch.EcmgPort = uint16_t(5000 + n);
        ch.EcmChId = uint16_t(100 + n);
        ch.EmmPid = uint16_t(0x100 + n);
        ch.EmmgPort = uint16_t(6000 + n);
        const uint8_t kept[4] = { 0xDE, 0xAD, 0xBE, uint8_t(n) };
        std::memcpy(ch.Kept16, kept, 4);
        ch.EmmgMode = n == 2 ? 1 : 0;
        ch.Enabled = n == 3 ? 0 : 1;
        for (int i = 0; i < kD70Programs; ++i) {
            ch.EcmPid[i] = uint16_t((i * 7 + n) & 0x1FFF);
            ch.AcIndex[i] = i % 5 == 0 ? kD70NoAcIndex : uint8_t(i % 3);
        }
        ch.Tail[0] = 0xA5;
        ch.Tail[1] = uint8_t(n);
    }
    c.ScrambleMask[0] = 0x81;   // stream 0, and a bit no stream of the tree shows
    c.ScrambleMask[1] = 0x06;
    c.ScrambleMask[100] = 0x55; // a program the tree does not list
    c.OutputRate = 38123;
    c.CryptoPeriod = 10;
    return c;
}

Bytes ConfigBytes(const D70Config& c)
{
    const D70ConfigBytes b = EncodeD70Config(c);
    return Bytes(b.begin(), b.end());
}

// The scrambler behind the fake device; every answer can be replaced by a test.
struct D70Sim {
    std::mutex mutex;
    Bytes config = ConfigBytes(DeviceConfig());
    std::function<std::vector<Reply>()> configReply;
    std::array<Bytes, kD70Channels> ecmIds;
    Bytes versions = Hex("02 03 02 03");
    std::vector<Bytes> programs = Packets(0x02, Split(ThreePrograms(), 100));
    std::vector<Bytes> acTable = { Hex("47 70 05 00 00 00") };
    std::vector<Bytes> acWritten;   // fragments of the AC table write in progress
    Bytes status = Hex("47 70 07 03 E8 04");
    // The answers to the writes of Confirm; empty: silence.
    Bytes versionsAck = Hex("47 70 0B 01");
    Bytes ecmIdAck = Hex("47 70 0C 01");   // followed by the channel of the write it answers
    // Sees every read request before it is answered (on the device's thread, locked).
    std::function<void(const Datagram&)> observe;
    // Read requests that begin with this are not answered (a device fallen silent there).
    Bytes silentFrom;
    // The status is answered only as the step of a read sequence after the last
    // channel's ECM IDs: the status poll meets a silent device.
    bool statusOnlyInSequence = false;
    Bytes lastAsked;   // the read request answered before the one being answered

    D70Sim()
    {
        for (int ch = 0; ch < kD70Channels; ++ch) {
            ecmIds[size_t(ch)].resize(kD70EcmIdChannelSize);
            for (int i = 0; i < kD70EcmIdChannelSize; ++i)
                ecmIds[size_t(ch)][size_t(i)] = uint8_t(i * 3 + ch);
        }
    }

    // The device's thread reads this state under `mutex`; a test changes it the same way,
    // since the checker cannot see that the device's request orders the two.
    template <typename F>
    void WithLock(F change)
    {
        std::lock_guard<std::mutex> lock(mutex);
        change();
    }

    static std::vector<Reply> Each(const std::vector<Bytes>& datagrams)
    {
        std::vector<Reply> r;
        for (const Bytes& d : datagrams)
            r.push_back(Reply { d });
        return r;
    }

    void Install(FakeDevice& dev)
    {
        auto locked = [this](auto f) {
            return [this, f](const Datagram& d) {
                std::lock_guard<std::mutex> lock(mutex);
                if (observe)
                    observe(d);
                const bool silent = !silentFrom.empty() && devsim::StartsWith(d.bytes, silentFrom);
                std::vector<Reply> replies = silent ? std::vector<Reply>() : f(d);
                lastAsked = d.bytes;
                return replies;
            };
        };
        dev.OnPrefix(Hex("47 70 03"), locked([this](const Datagram&) {
            return configReply ? configReply() : devsim::SegmentedReplies(Hex("47 70 03"), config, 1000);
        }));
        dev.OnPrefix(Hex("47 70 0C 00"), locked([this](const Datagram& d) {
            const size_t ch = d.bytes.size() > 4 ? d.bytes[4] : 0;
            return std::vector<Reply> { Reply { Prefixed(d.bytes, ch < ecmIds.size() ? ecmIds[ch] : Bytes()) } };
        }));
        dev.OnPrefix(Hex("47 70 0B 00"), locked([this](const Datagram&) {
            return std::vector<Reply> { Reply { Prefixed(Hex("47 70 0B 00"), versions) } };
        }));
        // Writes that are acknowledged by repeating the command.
        auto ack = [](const Bytes& reply) {
            return reply.empty() ? std::vector<Reply>() : std::vector<Reply> { Reply { reply } };
        };
        dev.OnPrefix(Hex("47 70 0B 01"), [this, ack](const Datagram&) {
            std::lock_guard<std::mutex> lock(mutex);
            return ack(versionsAck);
        });
        dev.OnPrefix(Hex("47 70 0C 01"), [this, ack](const Datagram& d) {
            std::lock_guard<std::mutex> lock(mutex);
            Bytes reply = ecmIdAck;
            if (!reply.empty() && d.bytes.size() > 4)
                reply.push_back(d.bytes[4]);
            return ack(reply);
        });
        dev.OnPrefix(Hex("47 70 02"), locked([this](const Datagram&) { return Each(programs); }));
        dev.OnPrefix(Hex("47 70 01"), locked([this](const Datagram&) { return Each(programs); }));
        dev.OnPrefix(Hex("47 70 05"), locked([this](const Datagram&) { return Each(acTable); }));
        // The device keeps the table it is sent and gives it back, fragment by fragment.
        dev.OnPrefix(Hex("47 70 06"), locked([this](const Datagram& d) {
            if (d.bytes.size() > 6) {
                if (d.bytes[4] == 0)
                    acWritten.clear();
                acWritten.emplace_back(d.bytes.begin() + 6, d.bytes.end());
                if (d.bytes[4] + 1 == d.bytes[5])
                    acTable = Packets(0x05, acWritten);
            }
            return std::vector<Reply>();
        }));
        dev.OnPrefix(Hex("47 70 07"), locked([this](const Datagram&) {
            if (statusOnlyInSequence && lastAsked != Hex("47 70 0C 00 03"))
                return std::vector<Reply>();
            return status.empty() ? std::vector<Reply>() : std::vector<Reply> { Reply { status } };
        }));
    }
};

class D70Page : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetLanguage(kLangEnglish); }

    void SetUp() override
    {
        sim.Install(dev);
        sel.Select(0x70, dev.Ip(), dev.Port());
        m_oldSelection = SetSelectedDeviceProvider(&sel);
        // The console makes its progress dialog at start-up; here a stand-in takes its place.
        if (!frmProgress) {
            m_progressStandIn = std::make_unique<TfrmProgress>();
            frmProgress = m_progressStandIn.get();
        }
        page = std::make_unique<TfmD70>();
        page->SetAddress(dev.Ip().c_str(), dev.Port());
        page->InitFrame();
        // The page's own poll runs where a test asks for it (MonitorTick, or a test that
        // sets its timer going): a tick of its own could land among the requests a test
        // counts, whenever the machine is slow enough.
        page->Timer1->setInterval(std::numeric_limits<int>::max());
        page->SetActive(false);
        CreateAcTableDialogs();
        AboutBox10->ClearRows();
    }
    void TearDown() override
    {
        GetDevMange().Remove(dev.Ip().c_str(), 0x70);
        SetSelectedDeviceProvider(m_oldSelection);
        if (m_progressStandIn && frmProgress == m_progressStandIn.get())
            frmProgress = nullptr;
    }

    // The page shown for an online device: it reads everything.
    void Activate()
    {
        GetDevMange().Add(dev.Ip().c_str(), 0x70);
        page->SetActive(true);
    }
    // Lets the device read everything the page has sent: the page's sends are done when
    // its handler returns, and the shared marker sent after them arrives after them. The
    // window keeps running meanwhile.
    void Settle() const
    {
        devicemarker::ReceivedBeforeMarker(dev, [](const auto& arrived) { return RunUntil(arrived); });
    }
    // The datagrams beginning with one of the prefixes that reached the device.
    size_t WaitSent(std::initializer_list<Bytes> prefixes) const
    {
        Settle();
        size_t count = 0;
        for (const Bytes& p : prefixes)
            count += Sent(dev, p).size();
        return count;
    }
    // Confirm; then every write it sent has reached the device.
    void Confirm()
    {
        dev.ClearReceived();
        page->btnConfirmClick();
        Settle();
    }
    // The read requests the device was asked, by their first bytes (five for the ECM IDs
    // of a channel).
    std::vector<Bytes> Asked() const
    {
        std::vector<Bytes> asked;
        for (const Bytes& d : Sent(dev, Hex("47 70"))) {
            const size_t n = d.size() >= 4 && d[2] == 0x0C ? 5 : 3;
            asked.emplace_back(d.begin(), d.begin() + long(std::min(n, d.size())));
        }
        return asked;
    }
    // One tick of the status poll, and the window runs until its result was applied.
    void Poll()
    {
        page->MonitorTick();
        ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(page.get()); }));
    }
    // Lets the window run until the device has been asked for its status n times.
    size_t WaitPolled(size_t n) const
    {
        QElapsedTimer t;
        t.start();
        while (Sent(dev, Hex("47 70 07")).size() < n && t.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return Sent(dev, Hex("47 70 07")).size();
    }
    Bytes WrittenConfig() const
    {
        Bytes all;
        for (const Bytes& d : Sent(dev, Hex("47 70 04")))
            all.insert(all.end(), d.begin() + 6, d.end());
        return all;
    }
    // Confirm, then the configuration the device received.
    D70Config ConfirmedConfig()
    {
        Confirm();
        D70Config written;
        EXPECT_TRUE(DecodeD70Config(WrittenConfig(), &written)) << "no whole configuration was written";
        return written;
    }
    QTreeWidgetItem* Component(int program, int stream) const
    {
        return page->ProgramNode(program)->child(3 + stream);
    }
    void Click(QTreeWidgetItem* node)
    {
        page->TreeView4->setCurrentItem(node);
        page->TreeView4Click();
    }

    // The device's thread reads the scrambler's state: the device ends first.
    D70Sim sim;
    FakeDevice dev;
    FixedSelectedDevice sel;
    DialogSeams seams;
    std::unique_ptr<TfmD70> page;

private:
    ISelectedDevice* m_oldSelection = nullptr;
    std::unique_ptr<TfrmProgress> m_progressStandIn;
};

TEST_F(D70Page, RegistersAsScramblerV2)
{
    const int before = GetDevInfos().GetCount();
    RegisterD70Frame();
    DevInfoEntry* entry = GetDevInfos().GetItem(before);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Type, 0x70);
    EXPECT_EQ(entry->Name, "ScramblerV2");
    std::unique_ptr<TfmDev> made(entry->Factory(nullptr));
    EXPECT_EQ(made->GetDevType(), 0x70);
}

TEST_F(D70Page, ActivationShowsTheDeviceAndAnUnchangedConfirmWritesBackWhatItRead)
{
    Activate();
    EXPECT_EQ(page->edtScramblerCh1Super_CAS_ID->text(), "ABC");
    EXPECT_EQ(page->edtScramblerCh1EcmgIp->text(), "192.168.1.1");
    EXPECT_EQ(page->edtScramblerCh1EmmPid->text(), "101");
    EXPECT_EQ(page->edtScramblerCh1EmmgTcpPort->text(), "6001");
    // Mode UDP: the port goes to the UDP edit and the TCP edit keeps what it had.
    EXPECT_EQ(page->edtScramblerCh2EmmgUdpPort->text(), "6002");
    EXPECT_EQ(page->edtScramblerCh2EmmgTcpPort->text(), "");
    EXPECT_FALSE(page->cbScramblerCh3Enable->isChecked());
    EXPECT_EQ(page->edtScramblerOutputStream->text(), "38.123");
    EXPECT_EQ(page->cbScramblerCh2ProtocolVersion->currentText(), "3");
    ASSERT_EQ(page->ProgramCount(), 3);
    EXPECT_EQ(GetNodeImage(Component(0, 0)), kScrambled);
    EXPECT_EQ(GetNodeImage(Component(0, 1)), kClear);
    EXPECT_EQ(GetNodeImage(Component(1, 2)), kScrambled);
    EXPECT_EQ(page->ProgramNode(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(page->ProgramNode(2)->checkState(0), Qt::Unchecked);

    Confirm();
    const std::vector<Bytes> config = Sent(dev, Hex("47 70 04"));
    ASSERT_EQ(config.size(), 4u);
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(Bytes(config[size_t(s)].begin(), config[size_t(s)].begin() + 6),
                  Concat({ Hex("47 70 04 01"), { uint8_t(s + 1), 0x04 } }));
        EXPECT_EQ(config[size_t(s)].size(), s < 3 ? 1006u : 438u);
    }
    EXPECT_EQ(WrittenConfig(), sim.config);
    EXPECT_EQ(Sent(dev, Hex("47 70 0B 01")), std::vector<Bytes> { Hex("47 70 0B 01 02 03 02 03") });
    const std::vector<Bytes> ecm = Sent(dev, Hex("47 70 0C 01"));
    ASSERT_EQ(ecm.size(), 4u);
    for (size_t ch = 0; ch < 4; ++ch)
        EXPECT_EQ(ecm[ch], Prefixed({ 0x47, 0x70, 0x0C, 0x01, uint8_t(ch) }, sim.ecmIds[ch]));
    EXPECT_TRUE(seams.messages.isEmpty());
}

TEST_F(D70Page, ConfirmTakesTheEditedFields)
{
    Activate();
    page->cbScramblerCh1EmmgCommType->setCurrentIndex(1);
    page->edtScramblerCh1EmmgUdpPort->setText("7001");   // the TCP edit still holds 6001
    page->edtScramblerOutputStream->setText("50.5");
    page->edtScramblerCh4Super_CAS_ID->setText("0x1F");
    page->edtScramblerCh1EcmgIp->setText("10.1.2.3");
    const D70Config written = ConfirmedConfig();
    EXPECT_EQ(written.Channel[0].EmmgMode, 1);
    EXPECT_EQ(written.Channel[0].EmmgPort, 7001);
    EXPECT_EQ(written.OutputRate, 50500u);
    EXPECT_EQ(written.Channel[3].SuperCasId, 0x1Fu);
    EXPECT_EQ(Bytes(written.Channel[0].EcmgIp, written.Channel[0].EcmgIp + 4), Hex("0A 01 02 03"));

    page->edtScramblerOutputStream->setText("50.000");
    EXPECT_EQ(ConfirmedConfig().OutputRate, 50000u);

    // A field that is no number stops Confirm before anything is sent.
    page->edtCryptoPeriod->setText("12a");
    Confirm();
    EXPECT_TRUE(Sent(dev, Hex("47 70 04")).empty());
    ASSERT_EQ(seams.messages.size(), 1);
    EXPECT_TRUE(seams.messages[0].contains("12a"));
}

// An address that is empty or not whole is no address, and an empty number field no number:
// Confirm sends nothing and the operator reads the field's own error (an address's as its
// exit check words it), never 255.255.255.255 or a zero in its place.
TEST_F(D70Page, AnEmptyOrHalfTypedFieldSendsNothingAndSaysWhy)
{
    Activate();
    const struct {
        QLineEdit* edit;
        const char* text;
        const char* error;
    } cases[] = {
        { page->edtScramblerCh1EcmgIp, "", "param not allow empty" },
        { page->edtScramblerCh2EcmgIp, "192.168.1", "IP Address Error" },
        { page->edtScramblerCh4EcmgIp, "not an address", "IP Address Error" },
        { page->edtScramblerCh1EmmPid, "", "'' is not a valid integer value" },
        { page->edtScramblerCh3Super_CAS_ID, "", "'' is not a valid integer value" },
        { page->edtScramblerCh2EcmgPort, "", "'' is not a valid integer value" },
        { page->edtCryptoPeriod, "", "'' is not a valid integer value" },
    };
    for (const auto& c : cases) {
        const QString before = c.edit->text();
        c.edit->setText(c.text);
        devicemarker::Forget(dev);
        seams.messages.clear();
        page->btnConfirmClick();
        EXPECT_TRUE(devicemarker::NothingReached(dev)) << c.edit->objectName().toStdString();
        EXPECT_EQ(seams.messages, QStringList { c.error }) << c.edit->objectName().toStdString();
        c.edit->setText(before);
    }
}

TEST_F(D70Page, AFailedConfigurationReadIsNeverWrittenBack)
{
    const struct {
        const char* what;
        std::function<std::vector<Reply>()> reply;
    } cases[] = {
        { "count 0", [] { return devsim::SegmentedReplies(Hex("47 70 03"), Bytes(3432, 1), 1000, {}, 0); } },
        { "segment number above the count",
          [] { return devsim::SegmentedReplies(Hex("47 70 03"), Bytes(3432, 1), 1000, { 5, 1, 2, 3 }); } },
        { "segment number 0", [] { return devsim::SegmentedReplies(Hex("47 70 03"), Bytes(3432, 1), 1000, { 0 }); } },
        { "a segment longer than 1000 bytes",
          [] { return devsim::SegmentedReplies(Hex("47 70 03"), Bytes(3432, 1), 1100); } },
        { "a record cut short", [] { return devsim::SegmentedReplies(Hex("47 70 03"), Bytes(2000, 1), 1000); } },
        { "another command's prefix", [] { return devsim::SegmentedReplies(Hex("47 71 03"), Bytes(3432, 1), 1000); } },
        { "a header shorter than the segment bytes", [] { return std::vector<Reply> { Reply { Hex("47 70 03 01 01") } }; } },
        { "a segment missing", [] { return devsim::SegmentedReplies(Hex("47 70 03"), Bytes(3432, 1), 1000, { 1, 2, 3 }); } },
    };
    sim.WithLock([this] { sim.programs = Packets(0x02, { Bytes() }, 0); });
    for (const auto& c : cases) {
        {
            std::lock_guard<std::mutex> lock(sim.mutex);
            sim.configReply = c.reply;
        }
        seams.messages.clear();
        Activate();
        EXPECT_EQ(page->edtScramblerCh1EcmgIp->text(), "") << c.what;
        Confirm();
        EXPECT_TRUE(Sent(dev, Hex("47 70 04")).empty()) << c.what;
        EXPECT_TRUE(Sent(dev, Hex("47 70 0B 01")).empty()) << c.what;
        EXPECT_TRUE(Sent(dev, Hex("47 70 0C 01")).empty()) << c.what;
        EXPECT_EQ(seams.messages, QStringList { "Read the device first." }) << c.what;
    }
}

TEST_F(D70Page, AReadThatFailsAfterAGoodOneStopsConfirmToo)
{
    Activate();
    {
        std::lock_guard<std::mutex> lock(sim.mutex);
        sim.configReply = [] { return std::vector<Reply> { Reply { Hex("47 70 03 01 01 00") } }; };
    }
    page->ReadD70Config();
    EXPECT_EQ(page->edtScramblerCh1EcmgIp->text(), "192.168.1.1");   // nothing on the page changes
    Confirm();
    EXPECT_TRUE(Sent(dev, Hex("47 70 04")).empty());
    EXPECT_TRUE(Sent(dev, Hex("47 70 0C 01")).empty());
}

TEST_F(D70Page, ChannelsWhoseEcmIdsOrVersionsFailedAreNotWritten)
{
    sim.WithLock([this] {
        sim.ecmIds[1].resize(100);   // channel 2's reply is short
        sim.versions = Hex("03");    // so is the versions reply
    });
    Activate();
    // Nothing of the short versions reply is shown, and no 0 stands for the versions no
    // read gave: the lists keep what they showed (here as the page was made).
    EXPECT_EQ(page->cbScramblerCh1ProtocolVersion->currentText(), "2");
    EXPECT_EQ(page->cbScramblerCh2ProtocolVersion->currentText(), "2");
    Confirm();
    EXPECT_EQ(Sent(dev, Hex("47 70 04")).size(), 4u);
    EXPECT_TRUE(Sent(dev, Hex("47 70 0B 01")).empty());
    const std::vector<Bytes> ecm = Sent(dev, Hex("47 70 0C 01"));
    ASSERT_EQ(ecm.size(), 3u);
    EXPECT_EQ(ecm[0][4], 0);
    EXPECT_EQ(ecm[1][4], 2);
    EXPECT_EQ(ecm[2][4], 3);
    // What was left out is said, once, as a refusal is.
    EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
}

TEST_F(D70Page, ProgramListBuildsTheTreeOrNothing)
{
    Activate();
    QTreeWidgetItem* p0 = page->ProgramNode(0);
    ASSERT_NE(p0, nullptr);
    EXPECT_EQ(p0->text(0), "Prg Name: News");
    ASSERT_EQ(p0->childCount(), 5);
    EXPECT_EQ(p0->child(0)->text(0), "Program Select0102");
    EXPECT_EQ(p0->child(1)->text(0), "PMT PID: 0x0100");
    EXPECT_EQ(p0->child(2)->text(0), "PCR PID:0x0101");
    EXPECT_EQ(p0->child(3)->text(0), "VideoPid: 0x1FF");
    EXPECT_EQ(p0->child(4)->text(0), "AudioPid: 0x22");
    EXPECT_EQ(page->Edit45->text(), "News");

    const Bytes two = Concat({ ProgramRecord(1, Hex("02"), Hex("11 00"), "A"), ProgramRecord(2, {}, {}, "B") });
    // Silence and an empty list say nothing; a reply out of its bounds is a failed read.
    const QStringList failed { "Operation failed" };
    const struct {
        const char* what;
        std::vector<Bytes> datagrams;
        int programs;
        QStringList messages;
    } cases[] = {
        { "46 + 20 and 26 bytes", Packets(0x02, { Bytes(two.begin(), two.begin() + 66), Bytes(two.begin() + 66, two.end()) }), 2, {} },
        { "the second datagram missing", Packets(0x02, { Bytes(two.begin(), two.begin() + 66) }, 2), 0, {} },
        { "a count of 0", Packets(0x02, { two }, 0), 0, {} },
        { "a count beyond what the list may hold", Packets(0x02, { two }, 200), 0, failed },
        { "more data than the list may hold", Packets(0x02, std::vector<Bytes>(66, Bytes(1000, 0))), 0, failed },
        { "a first datagram without its count", { Hex("47 70 02 00") }, 0, failed },
    };
    for (const auto& c : cases) {
        {
            std::lock_guard<std::mutex> lock(sim.mutex);
            sim.programs = c.datagrams;
        }
        seams.messages.clear();
        page->ReadD70ProgramList();
        EXPECT_EQ(page->ProgramCount(), c.programs) << c.what;
        EXPECT_EQ(page->RootNode()->childCount(), c.programs) << c.what;
        EXPECT_EQ(seams.messages, c.messages) << c.what;
    }
}

TEST_F(D70Page, TreeClicksChecksAndSpaceSetTheMaskBits)
{
    Activate();
    // A stream of a program: its bit, and the program's node becomes the selected one.
    Click(Component(2, 2));
    EXPECT_EQ(page->ScrambleMasks()[2], 0x04);
    EXPECT_EQ(GetNodeImage(Component(2, 2)), kScrambled);
    EXPECT_EQ(page->TreeView4->currentItem(), page->ProgramNode(2));
    EXPECT_EQ(page->ProgramNode(2)->checkState(0), Qt::Checked);
    Click(Component(2, 2));
    EXPECT_EQ(page->ScrambleMasks()[2], 0x00);
    EXPECT_EQ(page->ProgramNode(2)->checkState(0), Qt::Unchecked);

    // Space on a program whose streams are all clear scrambles them all, and back.
    page->TreeView4->setCurrentItem(page->ProgramNode(2));
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ");
    QApplication::sendEvent(page->TreeView4, &space);
    EXPECT_EQ(page->ScrambleMasks()[2], 0x07);
    EXPECT_EQ(page->ProgramNode(2)->checkState(0), Qt::Checked);
    QApplication::sendEvent(page->TreeView4, &space);
    EXPECT_EQ(page->ScrambleMasks()[2], 0x00);
    EXPECT_EQ(GetNodeImage(Component(2, 0)), kClear);

    // The operator's check box scrambles or clears every stream of the program.
    page->ProgramNode(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(page->ScrambleMasks()[1], 0x00);
    EXPECT_EQ(GetNodeImage(Component(1, 1)), kClear);
    page->ProgramNode(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(page->ScrambleMasks()[1], 0x07);
    EXPECT_EQ(GetNodeImage(Component(1, 0)), kScrambled);
    page->ProgramNode(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(page->ScrambleMasks()[0], 0x80);   // the bit without a stream stays

    const D70Config written = ConfirmedConfig();
    EXPECT_EQ(written.ScrambleMask[0], 0x80);
    EXPECT_EQ(written.ScrambleMask[1], 0x07);
    EXPECT_EQ(written.ScrambleMask[2], 0x00);
    EXPECT_EQ(written.ScrambleMask[100], 0x55);
}

TEST_F(D70Page, AProgramClickFillsThePanelAndItsEditsStoreIntoThatProgram)
{
    Activate();
    for (int ch = 1; ch <= 4; ++ch)
        page->findChild<QComboBox*>(QStringLiteral("cbScramblerCh%1AcIndex").arg(ch))->addItems({ "a", "b", "c" });
    Click(page->ProgramNode(1));
    EXPECT_EQ(page->CurrentProgram(), 1);
    EXPECT_EQ(page->edtScramblerCh1EcmPid->text(), "0008");   // 1 * 7 + 1
    EXPECT_EQ(page->cbScramblerCh1AcIndex->currentIndex(), 1);
    EXPECT_EQ(page->edtScramblerCh2EcmId->text(), "0A07");    // channel 2's bytes 2 and 3: 07 0A
    EXPECT_EQ(page->Edit45->text(), "Sport");

    page->edtScramblerCh1EcmPid->setText("1ab");
    testkeys::FocusOut(page->edtScramblerCh1EcmPid);
    EXPECT_EQ(page->edtScramblerCh1EcmPid->text(), "01ab");
    EXPECT_EQ(page->Config().Channel[0].EcmPid[1], 0x01AB);
    page->edtScramblerCh3EcmId->setText("BEEF");
    testkeys::FocusOut(page->edtScramblerCh3EcmId);
    EXPECT_EQ(page->EcmIds().Id[2][1], 0xBEEF);
    page->cbScramblerCh4AcIndex->setCurrentIndex(2);
    page->cbScramblerCh4AcIndexChange();
    EXPECT_EQ(page->Config().Channel[3].AcIndex[1], 2);
}

TEST_F(D70Page, StatusRateAndLampsOfTheShownChannel)
{
    const struct {
        Bytes reply;
        int sheet;
        const char* root;
        QColor emmg, ecmg;
    } cases[] = {
        { Hex("47 70 07 03 E8 04"), 0, "ASI IN (1.433 Mbps)", Qt::red, Qt::green },
        { Hex("47 70 07 03 E8 04"), 1, "ASI IN (1.433 Mbps)", Qt::green, Qt::green },
        { Hex("47 70 07 01 F4 03"), 1, "ASI IN (0.716 Mbps)", Qt::red, Qt::red },
        { Hex("47 70 07 88 B8 80"), 3, "ASI IN (50.201 Mbps)", Qt::green, Qt::red },
    };
    for (const auto& c : cases) {
        {
            std::lock_guard<std::mutex> lock(sim.mutex);
            sim.status = c.reply;
        }
        page->pgc->setCurrentIndex(c.sheet);
        Poll();
        EXPECT_EQ(page->RootNode()->text(0), c.root);
        EXPECT_EQ(page->shpEmmg1->BrushColor(), c.emmg) << c.root << " sheet " << c.sheet;
        EXPECT_EQ(page->shpEcmg1->BrushColor(), c.ecmg) << c.root << " sheet " << c.sheet;
        EXPECT_EQ(page->lblEmmg1->text(), QStringLiteral("EMMG%1").arg(c.sheet + 1));
    }
    {
        std::lock_guard<std::mutex> lock(sim.mutex);
        sim.status = Hex("47 70 07 03 E8");   // cut short: no status
    }
    page->ReadD70Status();
    EXPECT_EQ(page->shpEmmg1->BrushColor(), QColor(Qt::red));
    EXPECT_EQ(page->shpEcmg1->BrushColor(), QColor(Qt::red));
    EXPECT_EQ(page->RootNode()->text(0), "ASI IN (50.201 Mbps)");
}

// The status poll meets a silent device while every Refresh the operator clicks is
// taken and read through; the poll never disables the page.
TEST_F(D70Page, RefreshIsTakenWhileTheStatusPollWaitsForASilentDevice)
{
    sim.WithLock([this] { sim.statusOnlyInSequence = true; });
    const ClicksWhilePolling r = ClickWhilePolling(
        page.get(), page->btnRefresh, [this] { page->MonitorTick(); return DevicePollInFlight(page.get()); },
        [this] { return Sent(dev, Hex("47 70 07")).size(); }, [this] { return Sent(dev, Hex("47 70 02")).size(); });
    EXPECT_EQ(r.taken, 20);
    EXPECT_EQ(r.disabledByPoll, 0);
    EXPECT_EQ(page->ProgramCount(), 3);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    JoinDevicePolls();
}

// A status that comes after the page was given another device is not shown.
TEST_F(D70Page, AStatusThatComesAfterTheAddressChangedIsNotShown)
{
    devsim::Gate gate;
    std::atomic<bool> asked { false };
    sim.WithLock([&] {
        sim.observe = [&](const Datagram& d) {
            if (d.bytes.size() >= 3 && d.bytes[2] == 0x07) {
                asked = true;
                gate.Wait();
            }
        };
    });
    const QString root = page->RootNode()->text(0);
    const QColor lamp = page->shpEcmg1->BrushColor();
    page->MonitorTick();
    ASSERT_TRUE(RunUntil([&asked] { return asked.load(); }));
    page->SetAddress("127.0.0.2", dev.Port());
    gate.open = true;
    // The held status has left the device once the marker sent after it has arrived; a poll
    // that still stood would take it, and stands until it is shown.
    devicemarker::WaitUntilAnswered(dev);
    ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(page.get()); }));
    EXPECT_EQ(page->RootNode()->text(0), root);
    EXPECT_EQ(page->shpEcmg1->BrushColor(), lamp);
    JoinDevicePolls();
    sim.WithLock([this] { sim.observe = nullptr; });
    // The status itself would have shown, and differs from what was shown.
    page->SetAddress(dev.Ip().c_str(), dev.Port());
    Poll();
    EXPECT_EQ(page->RootNode()->text(0), "ASI IN (1.433 Mbps)");
    EXPECT_NE(page->RootNode()->text(0), root);
}

// The activation reads the program list, the configuration with each channel's ECM IDs,
// the AC table and the versions; a device that does not answer one of them is asked
// nothing after it, and the page, which reads silently here, shows no box.
TEST_F(D70Page, ActivationStopsAtTheFirstReadTheDeviceDoesNotAnswer)
{
    const Bytes list = Hex("47 70 02"), config = Hex("47 70 03"), ac = Hex("47 70 05"), versions = Hex("47 70 0B");
    const auto ecm = [](int ch) { return Concat({ Hex("47 70 0C 00"), Bytes { uint8_t(ch) } }); };
    const std::vector<Bytes> all = { list, config, ecm(0), ecm(1), ecm(2), ecm(3), ac, versions };
    const struct {
        const char* silent;
        size_t asked;   // the first requests of `all` that are asked
    } cases[] = {
        { "", all.size() },         { "47 70 02", 1 }, { "47 70 03", 2 },
        { "47 70 0C 00 01", 4 },    { "47 70 05", 7 }, { "47 70 0B 00", 8 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.silent);
        page->SetActive(false);
        sim.WithLock([&] { sim.silentFrom = Hex(c.silent); });
        dev.ClearReceived();
        seams.messages.clear();
        Activate();
        Settle();
        EXPECT_EQ(Asked(), std::vector<Bytes>(all.begin(), all.begin() + long(c.asked)));
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    }
    // The versions the device did not give are not written back, and Confirm says so.
    dev.ClearReceived();
    page->btnConfirmClick();
    Settle();
    EXPECT_EQ(Sent(dev, Hex("47 70 04")).size(), 4u);
    EXPECT_TRUE(Sent(dev, Hex("47 70 0B 01")).empty());
    EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
}

// Refresh and Parse Prg ask a silent device their first read only and keep what the page
// showed for the rest; a device that falls silent at the status is not asked for the AC
// table or the versions. Refresh, the operator's read of everything, says so once; Parse
// Prg's time-out says nothing.
TEST_F(D70Page, RefreshAndParseStopAtTheFirstReadTheDeviceDoesNotAnswer)
{
    Activate();
    AboutBox10->AddRow({ "0", "A", "00" });
    page->edtScramblerParseTimeout->setText("1");
    page->edtScramblerParseTimeoutChange();
    const QStringList once { "Operation failed" };
    const struct {
        const char* what;
        void (TfmD70::*click)();
        const char* silent;
        std::vector<Bytes> asked;
        QStringList messages;
    } cases[] = {
        { "Refresh, silent", &TfmD70::btnRefreshClick, "47 70", { Hex("47 70 02") }, once },
        { "Parse Prg, silent", &TfmD70::btnParsePrgClick, "47 70", { Hex("47 70 01") }, {} },
        { "Refresh, silent from the status", &TfmD70::btnRefreshClick, "47 70 07",
          { Hex("47 70 02"), Hex("47 70 03"), Hex("47 70 0C 00 00"), Hex("47 70 0C 00 01"), Hex("47 70 0C 00 02"),
            Hex("47 70 0C 00 03"), Hex("47 70 07") },
          once },
    };
    for (const auto& c : cases) {
        sim.WithLock([&] { sim.silentFrom = Hex(c.silent); });
        dev.ClearReceived();
        seams.messages.clear();
        (page.get()->*c.click)();
        Settle();
        EXPECT_EQ(Asked(), c.asked) << c.what;
        EXPECT_EQ(seams.messages, c.messages) << c.what;
        EXPECT_FALSE(frmProgress->isVisible()) << c.what;
        // The parts not asked keep what they showed.
        EXPECT_EQ(page->edtScramblerCh1Super_CAS_ID->text(), "ABC") << c.what;
        EXPECT_EQ(page->cbScramblerCh2ProtocolVersion->currentText(), "3") << c.what;
        EXPECT_EQ(AboutBox10->RowCount(), 1) << c.what;
    }
    page->edtScramblerParseTimeout->setText("20");
    page->edtScramblerParseTimeoutChange();
}

// However its reads fail (answers too short for anything, a list or a table out of its
// bounds, a configuration cut short; a silent device above), the activation says nothing:
// a box there would hold the operator's next click on the tree. The operator's Refresh of
// the same device says it once, however many of its reads failed.
TEST_F(D70Page, ActivationReadsQuietlyAndRefreshTellsAFailureOnce)
{
    const auto echo = [](const Datagram& d) { return std::vector<Reply> { Reply { d.bytes } }; };
    const struct {
        const char* what;
        std::function<void()> spoil;
    } cases[] = {
        { "echoing every request",
          [&] {
              dev.ClearRules();
              dev.SetFallback(echo);
          } },
        { "a program list out of its bounds",
          [this] { sim.WithLock([this] { sim.programs = Packets(0x02, { ThreePrograms() }, 200); }); } },
        { "an AC table that does not hold together",
          [this] { sim.WithLock([this] { sim.acTable = Packets(0x05, { Hex("00 01 41 00") }, 0); }); } },
        { "a configuration cut short",
          [this] {
              sim.WithLock([this] {
                  sim.configReply = [] { return devsim::SegmentedReplies(Hex("47 70 03"), Bytes(2000, 1), 1000); };
              });
          } },
    };
    for (const auto& c : cases) {
        page->SetActive(false);
        c.spoil();
        seams.messages.clear();
        Activate();
        EXPECT_TRUE(seams.messages.isEmpty()) << c.what << ": " << seams.messages.join('|').toStdString();
        EXPECT_TRUE(page->btnParsePrg->isEnabled()) << c.what;
        page->btnRefreshClick();
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" }) << c.what << ", Refresh";

        // The device as it was, for the next case.
        D70Sim fresh;
        sim.WithLock([&] {
            sim.programs = fresh.programs;
            sim.acTable = fresh.acTable;
            sim.configReply = nullptr;
        });
        dev.ClearRules();
        sim.Install(dev);
    }
}

// Parse Prg greys its button out while it reads, and gives it back however the read ends:
// a silent device, or a read whose worker could not start.
TEST_F(D70Page, ParsePrgGivesItsButtonBackOnEveryWayOut)
{
    sim.WithLock([this] { sim.silentFrom = Hex("47 70"); });
    D70ParseTimeoutMs = 100;
    page->btnParsePrgClick();
    EXPECT_TRUE(page->btnParsePrg->isEnabled());

    const WorkersCannotStart noWorkers;
    EXPECT_THROW(page->btnParsePrgClick(), std::system_error);
    EXPECT_TRUE(page->btnParsePrg->isEnabled());
    EXPECT_THROW(page->ParseD70Programs(), std::system_error);
    EXPECT_TRUE(page->btnParsePrg->isEnabled());
    GetDevMange().Add(dev.Ip().c_str(), 0x70);
    EXPECT_THROW(page->SetActive(true), std::system_error);
    EXPECT_TRUE(page->btnParsePrg->isEnabled());
    D70ParseTimeoutMs = 20000;
}

TEST_F(D70Page, AcTableReadFillsTheListsUpToTheBreakInNumbering)
{
    sim.WithLock([this] { sim.acTable = Packets(0x05, { Hex("03 01 41 02 0A 0B  04 02 42 43 00"), Hex("06 01 44 00") }); });
    Activate();
    EXPECT_EQ(AboutBox10->Rows(), (AcTableRows { { "3", "A", "0A0B" }, { "4", "BC", "" } }));
    EXPECT_EQ(page->cbScramblerCh3AcIndex->count(), 2);
    EXPECT_EQ(page->cbScramblerCh3AcIndex->itemText(1), "BC");
    EXPECT_TRUE(seams.messages.isEmpty());
}

TEST_F(D70Page, AnAcTableThatDoesNotHoldTogetherIsAFailedReadAndIsNotWrittenOver)
{
    Activate();
    const struct {
        const char* what;
        std::vector<Bytes> reply;
    } cases[] = {
        { "an index length past the data", { Concat({ Hex("47 70 05 00 00 01 00 C8"), Bytes(10, 0x41) }) } },
        { "the second entry cut", Packets(0x05, { Hex("00 01 41 00  01 01 42 05 0A") }) },
        { "a count of 0 in front of data", Packets(0x05, { Hex("00 01 41 00") }, 0) },
        { "a count beyond what the table may hold", Packets(0x05, { Hex("00 01 41 00") }, 10) },
    };
    for (const auto& c : cases) {
        {
            std::lock_guard<std::mutex> lock(sim.mutex);
            sim.acTable = c.reply;
        }
        AboutBox10->ClearRows();
        seams.messages.clear();
        page->DataCA();
        EXPECT_EQ(AboutBox10->RowCount(), 0) << c.what;
        EXPECT_EQ(page->cbScramblerCh1AcIndex->count(), 0) << c.what;
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" }) << c.what;

        // The rows the operator adds do not replace a table that could not be read.
        AboutBox10->AddRow({ "0", "A", "00" });
        dev.ClearReceived();
        page->DataAC();
        WaitSent({ Hex("47 70 06") });
        EXPECT_TRUE(Sent(dev, Hex("47 70 06")).empty()) << c.what;
        EXPECT_EQ(seams.messages, (QStringList { "Operation failed", "Read the device first." })) << c.what;
    }
}

TEST_F(D70Page, TheAcTableReadsBackAsItWasWritten)
{
    Activate();   // the device's table is empty
    const AcTableRows tables[] = {
        {},
        { { "0", "1111", "0A0B" }, { "1", "B", "FF" } },
        {},
    };
    for (const AcTableRows& rows : tables) {
        AboutBox10->ClearRows();
        for (const AcTableEntry& row : rows)
            AboutBox10->AddRow(row);
        dev.ClearReceived();
        page->DataAC();
        ASSERT_GE(WaitSent({ Hex("47 70 06") }), 1u);
        AboutBox10->ClearRows();
        page->DataCA();
        EXPECT_EQ(AboutBox10->Rows(), rows) << rows.size();
    }
    EXPECT_TRUE(seams.messages.isEmpty());
}

TEST_F(D70Page, TheAcIndexListsShowOnlyTheIndexOfTheClickedProgram)
{
    sim.WithLock([this] { sim.acTable = Packets(0x05, { Hex("00 03 41 43 31 01 0A  01 03 41 43 32 00  00 FF") }); });
    Activate();
    const std::array<QComboBox*, 4> lists { page->cbScramblerCh1AcIndex, page->cbScramblerCh2AcIndex,
                                            page->cbScramblerCh3AcIndex, page->cbScramblerCh4AcIndex };
    auto shown = [&] {
        std::vector<int> index;
        for (QComboBox* list : lists)
            index.push_back(list->currentIndex());
        return index;
    };
    for (QComboBox* list : lists)
        ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(shown(), std::vector<int>(4, -1));   // no program clicked yet
    Click(page->ProgramNode(1));                    // index 1 on every channel
    EXPECT_EQ(shown(), std::vector<int>(4, 1));
    Click(page->ProgramNode(0));                    // no index
    EXPECT_EQ(shown(), std::vector<int>(4, -1));
    EXPECT_EQ(page->cbScramblerCh1AcIndex->currentText(), "");

    // Writing the table fills the lists anew; they show no item of their own accord.
    page->DataAC();
    for (QComboBox* list : lists)
        EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(shown(), std::vector<int>(4, -1));
    EXPECT_EQ(page->Config().Channel[0].AcIndex[0], kD70NoAcIndex);
}

TEST_F(D70Page, AnEmmgModeTheListDoesNotHoldIsWrittenBackAsRead)
{
    D70Config config = DeviceConfig();
    config.Channel[2].EmmgMode = 2;
    sim.WithLock([&] { sim.config = ConfigBytes(config); });
    Activate();
    EXPECT_EQ(page->cbScramblerCh3EmmgCommType->currentIndex(), -1);
    EXPECT_EQ(page->edtScramblerCh3EmmgUdpPort->text(), "6003");
    Confirm();
    EXPECT_EQ(WrittenConfig(), sim.config);

    // The operator's choice of an item changes it.
    page->cbScramblerCh3EmmgCommType->setCurrentIndex(0);
    page->edtScramblerCh3EmmgTcpPort->setText("6100");
    const D70Config written = ConfirmedConfig();
    EXPECT_EQ(written.Channel[2].EmmgMode, 0);
    EXPECT_EQ(written.Channel[2].EmmgPort, 6100);
}

TEST_F(D70Page, AcTableWriteSendsThePackedRowsInFragments)
{
    Activate();   // the device's table is empty: a header-only reply
    dev.ClearReceived();
    page->DataAC();
    WaitSent({ Hex("47 70 06") });
    EXPECT_EQ(Sent(dev, Hex("47 70 06")), std::vector<Bytes> { Concat({ Hex("47 70 06 00 00 01"), Bytes(1000, 0xFF) }) });

    AboutBox10->AddRow({ "0", "1111", "0A0B" });
    dev.ClearReceived();
    page->DataAC();
    WaitSent({ Hex("47 70 06") });
    Bytes expected = Concat({ Hex("47 70 06 00 00 01 00 04 31 31 31 31 02 0A 0B 00"), Bytes(990, 0xFF) });
    EXPECT_EQ(Sent(dev, Hex("47 70 06")), std::vector<Bytes> { expected });
    EXPECT_EQ(page->cbScramblerCh1AcIndex->itemText(0), "1111");

    // 2500 bytes: ten entries of 3 + 2 + 245 bytes.
    AboutBox10->ClearRows();
    for (int i = 0; i < 10; ++i)
        AboutBox10->AddRow({ QString::number(i), QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), QString(490, 'E') });
    dev.ClearReceived();
    page->DataAC();
    WaitSent({ Hex("47 70 06") });
    const std::vector<Bytes> fragments = Sent(dev, Hex("47 70 06"));
    ASSERT_EQ(fragments.size(), 3u);
    for (size_t j = 0; j < 3; ++j) {
        EXPECT_EQ(fragments[j].size(), 1006u);
        EXPECT_EQ(fragments[j][4], j);
        EXPECT_EQ(fragments[j][5], 3);
    }
    EXPECT_EQ(fragments[1][6], 4);             // area byte 1000: the number of the fifth entry
    EXPECT_EQ(fragments[2][6 + 500], 0x00);    // area byte 2500: the end mark
    EXPECT_EQ(fragments[2][6 + 501], 0xFF);
}

TEST_F(D70Page, AcTableIsNotWrittenOverATableThatCouldNotBeRead)
{
    // The second datagram never comes.
    sim.WithLock([this] { sim.acTable = Packets(0x05, { Hex("00 01 41 00") }, 2); });
    Activate();
    EXPECT_EQ(AboutBox10->RowCount(), 1);   // what came is shown
    AboutBox10->AddRow({ "1", "B", "00" });
    dev.ClearReceived();
    page->DataAC();
    WaitSent({ Hex("47 70 06") });
    EXPECT_TRUE(Sent(dev, Hex("47 70 06")).empty());
    EXPECT_EQ(seams.messages, QStringList { "Read the device first." });

    // A row number that is no number stops the write.
    {
        std::lock_guard<std::mutex> lock(sim.mutex);
        sim.acTable = { Hex("47 70 05 00 00 00") };
    }
    page->DataCA();
    AboutBox10->ClearRows();
    AboutBox10->AddRow({ "x", "B", "00" });
    page->DataAC();
    WaitSent({ Hex("47 70 06") });
    EXPECT_TRUE(Sent(dev, Hex("47 70 06")).empty());
    EXPECT_EQ(seams.messages.size(), 2);
}

TEST_F(D70Page, TheAcTableButtonWritesOnlyAConfirmedTable)
{
    Activate();
    AboutBox10->AddRow({ "0", "1111", "0A0B" });
    seams.modal = [](QDialog* d) {
        static_cast<TAboutBox10*>(d)->btnConfirmClick();
        return int(QDialog::Accepted);
    };
    dev.ClearReceived();
    page->btnTableACClick();
    EXPECT_EQ(WaitSent({ Hex("47 70 06") }), 1u);

    seams.modal = [](QDialog*) { return int(QDialog::Rejected); };
    dev.ClearReceived();
    page->btnTableACClick();
    WaitSent({ Hex("47 70 06") });
    EXPECT_TRUE(Sent(dev, Hex("47 70 06")).empty());
}

// Tells, on any thread, whether the watched dialog is up.
class DialogUpWatch : public QObject {
public:
    std::atomic<bool> up { false };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            up = static_cast<QWidget*>(watched)->isVisible();
        else if (event->type() == QEvent::Hide)
            up = false;
        return false;
    }
};

TEST_F(D70Page, RefreshAndParseAskTheDeviceWhileTheProgressDialogIsUp)
{
    GetDevMange().Add(dev.Ip().c_str(), 0x70);
    DialogUpWatch watch;
    frmProgress->installEventFilter(&watch);
    // Each request the device is asked, with whether the dialog was up then (the device
    // sees the request before it answers, and the work waits for the answer).
    std::vector<std::pair<Bytes, bool>> asked;
    {
        std::lock_guard<std::mutex> lock(sim.mutex);
        sim.observe = [&](const Datagram& d) {
            asked.emplace_back(Bytes(d.bytes.begin(), d.bytes.begin() + long(std::min<size_t>(d.bytes.size(), 4))),
                               watch.up.load());
        };
    }
    page->edtScramblerParseTimeout->setText("3");
    page->edtScramblerParseTimeoutChange();
    const Bytes ecmIds = Hex("47 70 0C 00");
    const Bytes versions = Hex("47 70 0B 00");
    const struct {
        const char* what;
        void (TfmD70::*click)();
        std::vector<std::pair<Bytes, bool>> asked;
    } clicks[] = {
        { "Refresh", &TfmD70::btnRefreshClick,
          { { Hex("47 70 02"), true }, { Hex("47 70 03"), true }, { ecmIds, true }, { ecmIds, true }, { ecmIds, true },
            { ecmIds, true }, { Hex("47 70 07"), true }, { Hex("47 70 05"), true },
            { versions, false } } },   // after the dialog has gone
        { "Parse Prg", &TfmD70::btnParsePrgClick,
          { { Hex("47 70 01"), true }, { Hex("47 70 03"), true }, { ecmIds, true }, { ecmIds, true }, { ecmIds, true },
            { ecmIds, true }, { Hex("47 70 07"), true }, { versions, true } } },
    };
    for (const auto& c : clicks) {
        {
            std::lock_guard<std::mutex> lock(sim.mutex);
            asked.clear();
        }
        (page.get()->*c.click)();
        {
            std::lock_guard<std::mutex> lock(sim.mutex);
            EXPECT_EQ(asked, c.asked) << c.what;
        }
        EXPECT_FALSE(frmProgress->isVisible()) << c.what;   // gone with the work
        EXPECT_EQ(frmProgress->ProgressBar1->maximum(), 13) << c.what;
        EXPECT_EQ(frmProgress->Timeout, 4000) << c.what;
        EXPECT_EQ(page->ProgramCount(), 3) << c.what;
        EXPECT_EQ(page->edtScramblerCh1Super_CAS_ID->text(), "ABC") << c.what;
        EXPECT_EQ(page->RootNode()->text(0), "ASI IN (1.433 Mbps)") << c.what;
        EXPECT_EQ(page->cbScramblerCh2ProtocolVersion->currentText(), "3") << c.what;
    }
    {
        std::lock_guard<std::mutex> lock(sim.mutex);
        sim.observe = nullptr;
    }
    frmProgress->removeEventFilter(&watch);
    Confirm();
    EXPECT_EQ(WrittenConfig(), sim.config);

    // Without the console's dialog the work still runs, on a worker, and shows its result.
    {
        std::lock_guard<std::mutex> lock(sim.mutex);
        sim.status = Hex("47 70 07 01 F4 03");
    }
    TfrmProgress* console = frmProgress;
    frmProgress = nullptr;
    page->btnRefreshClick();
    frmProgress = console;
    EXPECT_EQ(page->RootNode()->text(0), "ASI IN (0.716 Mbps)");
    EXPECT_EQ(page->RootNode()->childCount(), 3);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    page->edtScramblerParseTimeout->setText("20");
    page->edtScramblerParseTimeoutChange();
}

TEST_F(D70Page, ParseAsksTheDeviceThenReadsTheConfiguration)
{
    page->edtScramblerParseTimeout->setText("1");
    page->edtScramblerParseTimeoutChange();
    EXPECT_EQ(D70ParseTimeoutMs, 1000);
    page->ParseD70Programs();
    EXPECT_EQ(Sent(dev, Hex("47 70 01")).size(), 1u);
    ASSERT_EQ(page->ProgramCount(), 3);
    EXPECT_EQ(page->ProgramNode(0)->text(0), "Prg Name:News");
    EXPECT_EQ(page->ProgramNode(0)->child(1)->text(0), "PMT PID:0x0100");
    EXPECT_EQ(GetNodeImage(Component(0, 0)), kScrambled);
    EXPECT_TRUE(page->btnParsePrg->isEnabled());
    page->edtScramblerParseTimeout->setText("20");
    page->edtScramblerParseTimeoutChange();
}

// --- edit rules ------------------------------------------------------------------------

struct ExitCase {
    const char* edit;
    const char* typed;
    const char* shown;    // the text afterwards
    const char* message;  // nullptr: none
};

TEST_F(D70Page, EditsAreCheckedWhenLeft)
{
    const ExitCase cases[] = {
        { "edtScramblerCh1EcmgIp", "1.2.3.300", "1.2.3.300", "IP Address Error" },
        { "edtScramblerCh1EcmgIp", "1.2.3.30", "1.2.3.30", nullptr },
        { "edtScramblerCh2EcmgIp", "1.2.3", "1.2.3", "IP Address Error" },
        { "edtScramblerCh1EcmgIp", ".1.2.3", ".1.2.3", "IP Address Error" },
        { "edtScramblerCh1EcmgIp", "", "", "param not allow empty" },
        { "edtScramblerCh3EcmgIp", "1.2", "1.2", nullptr },
        { "edtScramblerCh1EcmgPort", "70000", "64000", nullptr },
        { "edtScramblerCh2EmmgUdpPort", "0", "1", nullptr },
        { "edtScramblerCh1EmmgTcpPort", "", "1", nullptr },
        { "edtScramblerCh3EcmgPort", "70000", "70000", nullptr },
        { "edtScramblerCh1EmmPid", "1", "0001", nullptr },
        { "edtScramblerCh1EmmPid", "2000", "2000", "Range Hex(0--1fff)" },
        { "edtScramblerCh4EmmPid", "2000", "2000", "Range Hex(0--1fff)" },
        { "edtScramblerCh1Super_CAS_ID", "ABC", "00000ABC", nullptr },
        { "edtScramblerCh2EcmChId", "", "", "channel param not allow empty" },
        { "edtScramblerOutputStream", "64", "64", nullptr },
        { "edtScramblerOutputStream", "64.5", "64.5", "out bitrate range(1--64)Mbps" },
        { "edtScramblerOutputStream", "0.5", "0.5", "out bitrate range(1--64)Mbps" },
        { "edtCryptoPeriod", "4", "4", "input value very small" },
        { "edtCryptoPeriod", "5", "5", nullptr },
        { "edtScramblerCh2EcmPid", "2000", "2000", "Range Hex(0--1fff)" },
    };
    for (const ExitCase& c : cases) {
        auto* edit = page->findChild<QLineEdit*>(QLatin1String(c.edit));
        ASSERT_NE(edit, nullptr) << c.edit;
        seams.messages.clear();
        edit->setText(QLatin1String(c.typed));
        testkeys::FocusOut(edit);
        EXPECT_EQ(edit->text(), QLatin1String(c.shown)) << c.edit << " " << c.typed;
        EXPECT_EQ(seams.messages, c.message ? QStringList { QLatin1String(c.message) } : QStringList())
            << c.edit << " " << c.typed;
    }
}

TEST_F(D70Page, KeyFiltersOfTheEdits)
{
    const struct {
        QLineEdit* edit;
        const char* typed;
        const char* shown;
    } cases[] = {
        { page->edtScramblerCh1EcmgPort, "12a3.", "123" },
        { page->edtScramblerCh1EcmgIp, "1.2x", "1.2" },
        { page->edtScramblerCh1EmmPid, "1fZ", "1f" },
        { page->edtScramblerCh1EcmId, "ab9g", "AB9" },
        { page->edtScramblerCh1EcmChId, "123456", "1234" },
        { page->edtScramblerParseTimeout, "x", "x" },
    };
    for (const auto& c : cases) {
        c.edit->clear();
        testkeys::Type(c.edit, QLatin1String(c.typed));
        EXPECT_EQ(c.edit->text(), QLatin1String(c.shown)) << c.typed;
    }
}

TEST_F(D70Page, AtLeastOneChannelStaysActive)
{
    const std::array<QCheckBox*, 4> boxes { page->cbScramblerCh1Enable, page->cbScramblerCh2Enable,
                                            page->cbScramblerCh3Enable, page->cbScramblerCh4Enable };
    for (int ch : { 3, 4 }) {
        QCheckBox* box = boxes[size_t(ch - 1)];
        auto* acIndex = page->findChild<QComboBox*>(QStringLiteral("cbScramblerCh%1AcIndex").arg(ch));
        auto* ecmPid = page->findChild<QLineEdit*>(QStringLiteral("edtScramblerCh%1EcmPid").arg(ch));
        auto* ecmId = page->findChild<QLineEdit*>(QStringLiteral("edtScramblerCh%1EcmId").arg(ch));
        for (QCheckBox* b : boxes)
            b->setChecked(b == box);
        seams.messages.clear();
        box->click();
        EXPECT_TRUE(box->isChecked()) << ch;
        EXPECT_EQ(seams.messages, QStringList { "not less than one channel!" }) << ch;
        EXPECT_TRUE(acIndex->isEnabled()) << ch;
        EXPECT_TRUE(ecmPid->isEnabled()) << ch;
        EXPECT_FALSE(ecmId->isEnabled()) << ch;   // unchecking leaves it off either way

        page->cbScramblerCh1Enable->setChecked(true);
        box->click();
        EXPECT_FALSE(box->isChecked()) << ch;
        EXPECT_FALSE(acIndex->isEnabled()) << ch;
        EXPECT_FALSE(ecmPid->isEnabled()) << ch;
        EXPECT_FALSE(ecmId->isEnabled()) << ch;
        EXPECT_EQ(seams.messages.size(), 1) << ch;
        box->click();   // checked by the operator: all three on
        EXPECT_TRUE(acIndex->isEnabled() && ecmPid->isEnabled() && ecmId->isEnabled()) << ch;
    }
}

// --- writes that are not acknowledged ----------------------------------------------------

TEST_F(D70Page, AWriteThatIsNotAcknowledgedIsOneFailureAndEndsConfirm)
{
    Activate();
    const struct {
        const char* what;
        Bytes versionsAck;
        Bytes ecmIdAck;
        bool selected;
        size_t config, versions, ecmIds;   // datagrams sent
    } cases[] = {
        { "the versions write answered with another command", Hex("47 70 0B 00"), Hex("47 70 0C 01"), true, 4, 1, 0 },
        { "an ECM ID write answered with another command", Hex("47 70 0B 01"), Hex("47 70 0C 00"), true, 4, 1, 1 },
        { "an ECM ID write answered short", Hex("47 70 0B 01"), Hex("47 70"), true, 4, 1, 1 },
        { "the versions write unanswered", Bytes(), Hex("47 70 0C 01"), true, 4, 1, 0 },
        { "no device selected: the configuration cannot go out", Hex("47 70 0B 01"), Hex("47 70 0C 01"), false, 0, 0, 0 },
    };
    for (const auto& c : cases) {
        {
            std::lock_guard<std::mutex> lock(sim.mutex);
            sim.versionsAck = c.versionsAck;
            sim.ecmIdAck = c.ecmIdAck;
        }
        if (!c.selected)
            sel.Clear();
        seams.messages.clear();
        Confirm();
        EXPECT_EQ(Sent(dev, Hex("47 70 04")).size(), c.config) << c.what;
        EXPECT_EQ(Sent(dev, Hex("47 70 0B 01")).size(), c.versions) << c.what;
        EXPECT_EQ(Sent(dev, Hex("47 70 0C 01")).size(), c.ecmIds) << c.what;
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" }) << c.what;
        sel.Select(0x70, dev.Ip(), dev.Port());
    }

    // The AC table write that cannot go out says so too.
    sel.Clear();
    seams.messages.clear();
    page->DataAC();
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
    sel.Select(0x70, dev.Ip(), dev.Port());
}

// --- another device -----------------------------------------------------------------------

// The page read device A (every part of it, with a table of two entries) and is then given
// device B as the window gives a selection; B answers nothing, only echoes, or lists its
// programs and falls silent at the configuration. The page shows nothing of A, and neither
// Confirm nor the AC table write sends B anything: there is no read of B to write over.
TEST_F(D70Page, NothingOfTheDeviceShownBeforeStaysOrIsWrittenToTheNext)
{
    sim.WithLock([this] { sim.acTable = Packets(0x05, { Hex("00 01 41 01 0A  01 01 42 00") }); });
    page->show();
    const struct {
        const char* what;
        std::function<void(FakeDevice&, D70Sim&)> behave;
        int programs;   // the programs B lists
    } cases[] = {
        { "silent", [](FakeDevice&, D70Sim&) {}, 0 },
        { "echoes every request",
          [](FakeDevice& b, D70Sim&) {
              b.SetFallback([](const Datagram& d) { return std::vector<Reply> { Reply { d.bytes } }; });
          },
          0 },
        { "lists its programs, silent from the configuration on",
          [](FakeDevice& b, D70Sim& bSim) {
              bSim.silentFrom = Hex("47 70 03");
              bSim.Install(b);
          },
          3 },
    };
    // The write controls of the page, pressed as the operator presses them.
    const struct {
        const char* what;
        std::function<QPushButton*()> button;
    } writes[] = {
        { "Confirm", [this] { return page->btnConfirm; } },
        { "AC Table", [this] { return page->btnTableAC; } },
    };
    seams.modal = [](QDialog* d) {
        if (auto* box = dynamic_cast<TAboutBox10*>(d))
            box->btnConfirmClick();
        return int(QDialog::Accepted);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sel.Select(0x70, dev.Ip(), dev.Port());
        page->SetAddress(dev.Ip().c_str(), dev.Port());
        Activate();
        ASSERT_EQ(page->edtScramblerCh1EcmgIp->text(), "192.168.1.1");
        ASSERT_EQ(AboutBox10->RowCount(), 2);
        Click(page->ProgramNode(1));
        ASSERT_EQ(page->edtScramblerCh1EcmId->text(), "0906");

        D70Sim bSim;
        FakeDevice b("127.0.0.2");
        c.behave(b, bSim);
        GetDevMange().Add(b.Ip().c_str(), 0x70);
        sel.Select(0x70, b.Ip(), b.Port());
        page->SetAddress(b.Ip().c_str(), b.Port());
        page->SetActive(true);
        seams.messages.clear();

        for (QLineEdit* edit : { page->edtScramblerCh1EcmgIp, page->edtScramblerCh2EmmgUdpPort,
                                 page->edtScramblerCh1Super_CAS_ID, page->edtScramblerOutputStream,
                                 page->edtCryptoPeriod, page->edtScramblerCh1EcmPid, page->edtScramblerCh1EcmId })
            EXPECT_EQ(edit->text(), "") << edit->objectName().toStdString();
        EXPECT_NE(page->cbScramblerCh2ProtocolVersion->currentText(), "3");
        EXPECT_EQ(page->cbScramblerCh1AcIndex->count(), 0);
        EXPECT_EQ(AboutBox10->RowCount(), 0);
        ASSERT_EQ(page->ProgramCount(), c.programs);
        if (c.programs > 0) {
            // B's program, with none of A's ECM PID, ECM ID or AC index beside it.
            Click(page->ProgramNode(1));
            EXPECT_EQ(page->Edit45->text(), "Sport");
            EXPECT_EQ(page->edtScramblerCh1EcmPid->text(), "");
            EXPECT_EQ(page->edtScramblerCh1EcmId->text(), "");
            EXPECT_EQ(page->cbScramblerCh1AcIndex->currentIndex(), -1);
        }

        devicemarker::WaitUntilAnswered(b);
        b.ClearReceived();
        AboutBox10->AddRow({ "0", "Z", "01" });   // the operator's own row
        for (const auto& w : writes) {
            SCOPED_TRACE(w.what);
            seams.messages.clear();
            PostClick(w.button());
            ASSERT_TRUE(RunUntil([this] { return !seams.messages.isEmpty(); }));
            EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
            EXPECT_TRUE(devicemarker::NothingReached(b));
        }
        GetDevMange().Remove(b.Ip().c_str(), 0x70);
        page->SetActive(false);
    }
    seams.modal = nullptr;
}

// Escape while the device waits to take the first channel's ECM IDs: no box, nothing more,
// and the report list says how far Confirm got.
TEST_F(D70Page, AConfirmGivenUpPartWayLeavesALineAndNoBox)
{
    Activate();
    givenup::ReportLines report;
    page->SetMainInterface(&report);
    page->show();
    sim.WithLock([this] { sim.ecmIdAck.clear(); });
    dev.ClearReceived();
    givenup::EscapeAtStep(page->btnConfirm, dev, Hex("47 70 0C 01"), [this] { page->btnConfirmClick(); });
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    EXPECT_EQ(report.messages, QStringList { "Confirm given up after step 2 of 6" });
    EXPECT_EQ(report.types, std::vector<int> { 0x70 });
    Settle();
    EXPECT_EQ(Sent(dev, Hex("47 70 0C 01")).size(), 1u);
    page->SetMainInterface(nullptr);
}

// --- the window while the page waits ----------------------------------------------------

TEST_F(D70Page, TheWindowKeepsTickingWhileAReadWaitsAndNoPollStartsMeanwhile)
{
    // The device takes 800 ms to answer the configuration read.
    {
        std::lock_guard<std::mutex> lock(sim.mutex);
        sim.configReply = [this] {
            std::vector<Reply> replies = devsim::SegmentedReplies(Hex("47 70 03"), sim.config, 1000);
            replies.front().delayMs = 800;
            return replies;
        };
    }
    std::vector<Bytes> asked;
    {
        std::lock_guard<std::mutex> lock(sim.mutex);
        sim.observe = [&asked](const Datagram& d) { asked.push_back(Bytes(d.bytes.begin(), d.bytes.begin() + 3)); };
    }
    // Another object's timer, and the page's own, while a read of the page is in flight.
    int pageTicksInFlight = 0;
    QObject::connect(page->Timer1, &QTimer::timeout, [&] {
        if (DeviceCallInFlight(page.get()))
            ++pageTicksInFlight;
    });
    page->Timer1->setInterval(10);
    OtherWindowTicker other(page.get());

    Activate();   // the page's Get: it reads while its timer runs
    other.Stop();
    EXPECT_GT(other.TicksWhileWaiting(), 0);
    EXPECT_GT(pageTicksInFlight, 0);
    EXPECT_EQ(page->edtScramblerCh1Super_CAS_ID->text(), "ABC");
    {
        std::lock_guard<std::mutex> lock(sim.mutex);
        EXPECT_EQ(std::count(asked.begin(), asked.end(), Hex("47 70 07")), 0);   // no poll meanwhile
        EXPECT_EQ(std::count(asked.begin(), asked.end(), Hex("47 70 03")), 1);
    }
    // Once the reads are done, the timer polls.
    EXPECT_GE(WaitPolled(1), 1u);
    {
        std::lock_guard<std::mutex> lock(sim.mutex);
        sim.observe = nullptr;
    }
}

// --- controls reached by their labels ---------------------------------------------------

TEST_F(D70Page, EveryControlIsReachedByTheTextOfItsLabel)
{
    EXPECT_EQ(UnnamedControls(page.get()), QStringList());
    // The sheets that are not shown are looked at one by one.
    for (QWidget* sheet : { page->tabCH1Property, page->tabCH2Property, page->tabCH3Property, page->tabCH4Property })
        EXPECT_EQ(UnnamedControls(sheet), QStringList()) << sheet->objectName().toStdString();
    EXPECT_EQ(UnnamedControls(AboutBox10), QStringList());
    EXPECT_EQ(UnnamedControls(AboutBox11), QStringList());

    const struct {
        QWidget* root;
        const char* label;
        QWidget* control;
    } cases[] = {
        { page.get(), "Crypto Period", page->edtCryptoPeriod },
        { page.get(), "Timeout(Second)", page->edtScramblerParseTimeout },
        { page.get(), "CH3 ECM ID", page->edtScramblerCh3EcmId },
        { page.get(), "Programs", page->TreeView4 },
        { page->tabCH2Property, "EMMG Port(UDP)", page->edtScramblerCh2EmmgUdpPort },
        { page->tabCH4Property, "Protocol Version", page->cbScramblerCh4ProtocolVersion },
        { AboutBox11, "AC Data(0x)", AboutBox11->Edit3 },
        { AboutBox10, "AC Table", AboutBox10->ListView1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindByLabel(c.root, QLatin1String(c.label)), c.control) << c.label;
}

// Back on a device after another, with no read of it yet (offline: the page is not
// activated), the page shows it as never read: no program, no AC table in the dialog or
// the lists, the panel blank. Confirm and the AC table's write send nothing to it and say
// why, the operator's own row in the dialog included.
TEST_F(D70Page, BackOnADeviceAfterAnotherItsEarlierReadIsGone)
{
    sim.WithLock([this] { sim.acTable = Packets(0x05, { Hex("00 01 41 01 0A  01 01 42 00") }); });
    Activate();
    ASSERT_EQ(AboutBox10->RowCount(), 2);
    ASSERT_GT(page->cbScramblerCh1AcIndex->count(), 0);
    Click(page->ProgramNode(1));
    ASSERT_EQ(page->CurrentProgram(), 1);
    ASSERT_EQ(page->edtScramblerCh1EcmId->text(), "0906");
    page->SetActive(false);
    GetDevMange().Remove(dev.Ip().c_str(), 0x70);

    FakeDevice b("127.0.0.2");
    page->SetAddress(b.Ip().c_str(), b.Port());
    page->SetAddress(dev.Ip().c_str(), dev.Port());
    EXPECT_EQ(page->ProgramCount(), 0);
    EXPECT_EQ(page->CurrentProgram(), 0);
    EXPECT_EQ(page->RootNode()->childCount(), 0);
    EXPECT_EQ(AboutBox10->RowCount(), 0);
    EXPECT_EQ(page->cbScramblerCh1AcIndex->count(), 0);
    EXPECT_EQ(page->edtScramblerCh1EcmId->text(), "");
    EXPECT_EQ(page->edtScramblerCh1EcmgIp->text(), "");

    seams.modal = [](QDialog* d) {
        if (auto* box = dynamic_cast<TAboutBox10*>(d))
            box->btnConfirmClick();
        return int(QDialog::Accepted);
    };
    AboutBox10->AddRow({ "0", "Z", "01" });   // the operator's own row
    for (QPushButton* write : { page->btnConfirm, page->btnTableAC }) {
        devicemarker::Forget(dev);
        seams.messages.clear();
        write->click();
        EXPECT_TRUE(devicemarker::NothingReached(dev)) << write->objectName().toStdString();
        EXPECT_TRUE(devicemarker::NothingReached(b)) << write->objectName().toStdString();
        EXPECT_EQ(seams.messages, QStringList { "Read the device first." }) << write->objectName().toStdString();
    }
    seams.modal = nullptr;
}

// A Confirm asked for while the window waits in a loop of its own is refused: nothing goes
// out, and no word follows it, neither a failure nor the note on what a write left out (the
// versions, whose read failed here). Once the wait is over, Confirm goes.
TEST_F(D70Page, ARefusedConfirmSendsNothingAndSaysNothing)
{
    sim.WithLock([this] { sim.versions = Hex("03"); });
    Activate();
    devicemarker::Forget(dev);
    seams.messages.clear();
    {
        const WindowWait wait;
        page->btnConfirmClick();
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(devicemarker::NothingReached(dev));
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();

    Confirm();
    EXPECT_EQ(Sent(dev, Hex("47 70 04")).size(), 4u);
    EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
}

} // namespace

#include "pages/Scrambler/ScramblerTab.h"

#include "AccessCriteria/AcTableDialogs.h"
#include "AccessCriteria/AcTablePage.h"
#include "Partial/D70/D70Frame.h"
#include "Scrambler/ScramblerConfigFile.h"
#include "Scrambler/ScramblerWire.h"
#include "DEVFRAME/DeviceTimeouts.h"
#include "app/mainwindow/MainWindowFixture.h"
#include "app/pages/Qam/PollChecks.h"
#include "support/DeviceMarker.h"
#include "support/OperatorClick.h"
#include "support/PostInput.h"
#include "z/ctrls/ProgramTree.h"
#include "z/ctrls/StatusLamp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <atomic>
#include <mutex>

namespace {

using namespace mwtest;
using devsim::Concat;
using devsim::Reply;

constexpr int kScramblerType = 8;

Bytes Le16(uint16_t v)
{
    return Bytes { uint8_t(v), uint8_t(v >> 8) };
}

Bytes Le32Bytes(uint32_t v)
{
    return Bytes { uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24) };
}

// One channel's 120 bytes, written out field by field.
Bytes Channel(const Bytes& ip, uint32_t cas, uint16_t ecmgPort, uint16_t ecmChId, uint16_t emmPid, uint16_t emmgPort,
              uint8_t mode, uint8_t enabled, uint8_t fill)
{
    Bytes ecmPids;
    for (int p = 0; p < 32; ++p)
        ecmPids = Concat({ ecmPids, Le16(uint16_t(0x100 + p)) });
    Bytes acIndexes(32, 0xFF);
    acIndexes[0] = 1;
    return Concat({ ip, Le32Bytes(cas), Le16(ecmgPort), Le16(ecmChId), Le16(emmPid), Le16(emmgPort),
                    Bytes(4, fill), Bytes { mode, enabled }, ecmPids, acIndexes, Bytes { fill, uint8_t(fill + 1) } });
}

// The 520-byte block: channels 1 and 2, masks, 38500 kbit/s, 10 s, channels 3 and 4.
Bytes ChannelBlock(uint8_t mask0 = 0)
{
    Bytes masks(32, 0);
    masks[0] = mask0;
    masks[31] = 0x80;   // a program the tree does not list keeps its marks
    return Concat({ Channel(Hex("C0 A8 01 0A"), 0x1A2B, 7000, 12, 0x0100, 8000, 0, 1, 0x11),
                    Channel(Hex("0A 00 00 01"), 0xFF, 64000, 3, 0x1FFF, 9000, 1, 0, 0x22), masks, Le32Bytes(38500),
                    Le32Bytes(10), Channel(Hex("01 02 03 04"), 5, 1, 1, 0x20, 2, 0, 1, 0x33),
                    Channel(Hex("05 06 07 08"), 6, 2, 2, 0x30, 3, 1, 1, 0x44) });
}

// A program of the list: 46 bytes.
Bytes Program(uint16_t number, uint16_t pmt, const Bytes& types, const char* name)
{
    Bytes typeBytes(8, 0);
    Bytes pids;
    for (size_t i = 0; i < 8; ++i) {
        if (i < types.size())
            typeBytes[i] = types[i];
        pids = Concat({ pids, Le16(uint16_t(i < types.size() ? 0x21 + i : 0)) });
    }
    Bytes nameBytes(16, 0);
    for (size_t i = 0; name[i] && i < 15; ++i)
        nameBytes[i] = uint8_t(name[i]);
    return Concat({ Le16(number), Le16(pmt), Le16(0x1FFF), typeBytes, pids, nameBytes });
}

// A run of datagrams 47 40 command 00 index count + data.
std::vector<Reply> Datagrams(uint8_t command, const std::vector<Bytes>& data, int count = -1)
{
    std::vector<Reply> out;
    for (size_t i = 0; i < data.size(); ++i)
        out.emplace_back(Concat({ Bytes { 0x47, 0x40, command, 0x00, uint8_t(i),
                                          uint8_t(count < 0 ? int(data.size()) : count) },
                                  data[i] }));
    return out;
}

// A stand-alone scrambler: its block, program list, table and status, answered as the
// device answers them; writes are written down by the fake device. The device's thread
// reads the replies under `mutex`, so a test changes them only through Set.
struct Scrambler {
    Scrambler()
    {
        dev.OnPrefix(Hex("47 40 03"), Handler([this] { return std::vector<Reply> { Reply(blockReply) }; }));
        dev.OnPrefix(Hex("47 40 02"), Handler([this] { return Datagrams(0x02, programs, programCount); }));
        dev.OnPrefix(Hex("47 40 01"), Handler([this] { return Datagrams(0x01, parsed, parsedCount); }));
        dev.OnPrefix(Hex("47 40 05"), Handler([this] {
            // Asked one at a time (a save), the device answers with the next datagram.
            if (!acPerRequest)
                return Datagrams(0x05, acTable, acCount);
            const std::vector<Reply> all = Datagrams(0x05, acTable, acCount);
            return all.empty() ? all : std::vector<Reply> { all[acAsked++ % all.size()] };
        }));
        dev.OnPrefix(Hex("47 40 07"), Handler([this] { return std::vector<Reply> { Reply(status) }; }));
        // No versions: the read goes unanswered.
        dev.OnPrefix(Hex("47 40 0B 00"), Handler([this] {
            return versions.empty() ? std::vector<Reply> {} : std::vector<Reply> { Reply(versions) };
        }));
        dev.OnPrefix(Hex("47 40 0B 01"), Hex("47 40 0B 01"));
        dev.OnPrefix(Hex("47 40 04"), Handler([this] { return std::vector<Reply> { Reply(confirmEcho) }; }));
    }
    devsim::Handler Handler(std::function<std::vector<Reply>()> reply)
    {
        return [this, reply](const devsim::Datagram& d) {
            std::lock_guard<std::mutex> lock(mutex);
            for (const Bytes& command : silenced)
                if (devsim::StartsWith(d.bytes, command))
                    return std::vector<Reply> {};
            return reply();
        };
    }
    void Set(const std::function<void()>& change)
    {
        std::lock_guard<std::mutex> lock(mutex);
        change();
    }
    std::mutex mutex;
    Bytes blockReply = Concat({ Hex("47 40 03"), ChannelBlock() });
    std::vector<Bytes> programs { Concat({ Program(0x10, 0x100, { 2, 4 }, "News"), Program(0x11, 0x101, {}, "Empty"),
                                           Program(0x12, 0x102, { 2, 3, 4, 6, 2, 3, 4, 6 }, "Eight") }) };
    std::vector<Bytes> parsed { Program(0x20, 0x200, { 2 }, "Parsed") };
    int parsedCount = -1;
    // The commands the scrambler leaves unanswered.
    std::vector<Bytes> silenced;
    std::vector<Bytes> acTable { Hex("01 04 30 30 30 31 02 0A 0B  02 04 30 30 30 32 01 0C") };
    Bytes status = Hex("47 40 07 10 00 08");
    int programCount = -1;
    int acCount = -1;
    bool acPerRequest = false;
    size_t acAsked = 0;
    Bytes versions = Hex("47 40 0B 00 02 03 02 03");
    Bytes confirmEcho = Hex("47 40 04");
    // Declared last: its thread is joined before the replies and the mutex it uses go.
    FakeDevice dev;
};

class ScramblerTab : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        BuiltInTabFactories().Scrambler = CreateScramblerTab;
        Start();
        tab = dynamic_cast<TScramblerTab*>(form->BuiltInTab(kScramblerType));
        ASSERT_TRUE(tab);
        tab->Timeouts.Channels = 300;
        tab->Timeouts.Confirm = 300;
        tab->Timeouts.Versions = 100;
        tab->Timeouts.ProgramList = 300;
        tab->Timeouts.AcTable = 100;
        tab->Timeouts.Status = 100;
        tab->Timeouts.ConfigFile = 300;
        tab->Timeouts.PollPeriod = 20;
        CreateAcTableDialogs();
        AboutBox10->ClearRows();
    }
    // Selects the scrambler at dev; the status poll an online one starts is stopped again
    // unless the test watches it, so that it does not mix into what the device saw.
    TDevTreeItem* Select(FakeDevice& dev, bool online, bool keepPoll = false)
    {
        TDevTreeItem* node = AddDevice(nullptr, kScramblerType, dev.Ip(), dev.Port());
        if (online)
            MarkOnline(node);
        // Every fake device is at 127.0.0.1: the window would take a second one for the
        // device it shows already.
        form->LastSelectedIp.clear();
        Click(node);
        if (!keepPoll)
            tab->StopPolling();
        return node;
    }
    QTreeWidgetItem* ProgramNode(int p) const { return tab->RootNode()->child(p); }
    // What the device saw of a command, once it has written down at least n of them.
    static std::vector<Bytes> SentOf(const FakeDevice& dev, const char* prefix, size_t n = 0)
    {
        polltest::WaitForSent(dev, Hex(prefix), n);
        return polltest::SentSoFar(dev, Hex(prefix));
    }
    TScramblerTab* tab = nullptr;
};

TEST(ScramblerWire, TheBlockDecodesFieldByFieldAndOneByteShortIsRefused)
{
    const Bytes bytes = ChannelBlock(0x01);
    ScramblerChannelBlock block;
    ASSERT_TRUE(DecodeScramblerBlock(bytes, &block));
    const ScramblerChParams& ch1 = block.Channel[0];
    EXPECT_EQ(ch1.EcmgIp[0], 0xC0);
    EXPECT_EQ(ch1.EcmgIp[3], 0x0A);
    EXPECT_EQ(ch1.SuperCasId, 0x1A2Bu);
    EXPECT_EQ(ch1.EcmgPort, 7000);
    EXPECT_EQ(ch1.EcmChId, 12);
    EXPECT_EQ(ch1.EmmPid, 0x100);
    EXPECT_EQ(ch1.EmmgPort, 8000);
    EXPECT_EQ(ch1.Kept16[0], 0x11);
    EXPECT_EQ(ch1.EmmgMode, 0);
    EXPECT_EQ(ch1.Enabled, 1);
    EXPECT_EQ(ch1.EcmPid[31], 0x11F);
    EXPECT_EQ(ch1.AcIndex[0], 1);
    EXPECT_EQ(ch1.AcIndex[1], 0xFF);
    EXPECT_EQ(ch1.Tail[1], 0x12);
    EXPECT_EQ(block.ScrambleMask[0], 0x01);
    EXPECT_EQ(block.OutputRate, 38500u);
    EXPECT_EQ(block.CryptoPeriod, 10u);
    EXPECT_EQ(block.Channel[2].EcmgIp[0], 1);    // channel 3 behind rate and period
    EXPECT_EQ(block.Channel[3].Tail[0], 0x44);
    const ScramblerBlockBytes again = EncodeScramblerBlock(block);
    EXPECT_EQ(Bytes(again.begin(), again.end()), bytes);

    ScramblerChannelBlock kept;
    kept.OutputRate = 7;
    EXPECT_FALSE(DecodeScramblerBlock(Bytes(bytes.begin(), bytes.end() - 1), &kept));
    EXPECT_EQ(kept.OutputRate, 7u);
}

TEST(ScramblerWire, OnlyTheTwoReplyLengthsBehindTheReadCommandCarryChannels)
{
    const Bytes block = ChannelBlock();
    const struct {
        Bytes reply;
        int channels;
    } cases[] = {
        { Concat({ Hex("47 40 03"), block }), 4 },
        { Concat({ Hex("47 40 03"), Bytes(block.begin(), block.begin() + 280) }), 2 },
        { Concat({ Hex("47 40 03"), Bytes(block.begin(), block.begin() + 397) }), 0 },
        { Concat({ Hex("47 40 09"), block }), 0 },
        { Hex("47 40 03"), 0 },
    };
    for (const auto& c : cases) {
        ScramblerChannelBlock decoded;
        decoded.CryptoPeriod = 99;
        EXPECT_EQ(DecodeScramblerChannelReply(c.reply, &decoded), c.channels) << c.reply.size();
        if (c.channels == 0) {
            EXPECT_EQ(decoded.CryptoPeriod, 99u);
        }
        if (c.channels == 2) {
            EXPECT_EQ(decoded.Channel[2].EcmgIp[0], 0);   // past a two-channel block: zeros
        }
    }
}

TEST_F(ScramblerTab, AnOfflineScramblerIsEmptiedAndOnlyItsVersionsAreAsked)
{
    Scrambler sim;
    FakeDevice& dev = sim.dev;
    Select(dev, false);
    EXPECT_EQ(CurrentSheet()->objectName(), "tabStandAloneScramble");
    EXPECT_EQ(tab->Edit38->text(), QString::fromStdString(dev.Ip()));
    EXPECT_EQ(tab->RootNode()->text(0), "ASI IN (0 Mbps)");
    EXPECT_EQ(tab->RootNode()->childCount(), 0);
    EXPECT_FALSE(tab->ScramblerPollRunning());
    EXPECT_EQ(SentOf(dev, "47 40 0B 00", 1).size(), 1u);
    EXPECT_TRUE(SentOf(dev, "47 40 03").empty());
    EXPECT_EQ(tab->ProtocolVersion[1]->currentText(), "3");
    EXPECT_EQ(tab->shpEcmg1->BrushColor(), QColor(Qt::red));
}

TEST_F(ScramblerTab, AnOnlineScramblerShowsItsChannelsProgramsAndTable)
{
    Scrambler sim;
    FakeDevice& dev = sim.dev;
    sim.Set([&] { sim.blockReply = Concat({ Hex("47 40 03"), ChannelBlock(0x01) }); });
    Select(dev, true, true);
    EXPECT_EQ(*tab->ScramblerChannelCount, 4);
    EXPECT_EQ(tab->EcmgIp[0]->text(), "192.168.1.10");
    EXPECT_EQ(tab->EcmgPort[0]->text(), "7000");
    EXPECT_EQ(tab->SuperCasId[0]->text(), "1A2B");
    EXPECT_EQ(tab->EmmPid[1]->text(), "1FFF");
    EXPECT_EQ(tab->EmmgTcpPort[0]->text(), "8000");
    EXPECT_EQ(tab->EmmgUdpPort[1]->text(), "9000");   // UDP mode: the UDP edit
    EXPECT_EQ(tab->EmmgTcpPort[1]->text(), "");
    EXPECT_TRUE(tab->Enable[0]->isChecked());
    EXPECT_FALSE(tab->Enable[1]->isChecked());
    EXPECT_EQ(tab->edtScramblerOutputStream->text(), "38.5");
    EXPECT_EQ(tab->edtCryptoPeriod->text(), "10");

    // Mask 0x01: the first stream scrambled, the second clear, the program ticked.
    ASSERT_EQ(tab->RootNode()->childCount(), 3);
    QTreeWidgetItem* news = ProgramNode(0);
    EXPECT_EQ(news->text(0), "Prg Name: News");
    EXPECT_EQ(news->child(1)->text(0), "PMT PID: 0x0100");
    EXPECT_TRUE(news->child(3)->text(0).endsWith(": 0x21"));
    EXPECT_EQ(GetNodeImage(news->child(3)), 4);
    EXPECT_EQ(GetNodeImage(news->child(4)), 6);
    EXPECT_EQ(news->checkState(0), Qt::Checked);
    EXPECT_EQ(ProgramNode(2)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(tab->Edit45->text(), "News");

    // The two-entry table: two rows, two items in each AC index list.
    EXPECT_EQ(AboutBox10->Rows(), (AcTableRows { { "1", "0001", "0A0B" }, { "2", "0002", "0C" } }));
    for (QComboBox* ac : tab->AcIndex)
        EXPECT_EQ(ac->count(), 2);
    EXPECT_TRUE(tab->ScramblerPollRunning());
}

TEST_F(ScramblerTab, AnUnchangedConfirmWritesBackWhatWasRead)
{
    const Bytes block = ChannelBlock(0x01);
    const struct {
        Bytes reply;
        const char* what;
    } cases[] = {
        { Concat({ Hex("47 40 03"), block }), "four channels" },
        { Concat({ Hex("47 40 03"), Bytes(block.begin(), block.begin() + 280) }), "two channels" },
    };
    for (const auto& c : cases) {
        Scrambler sim;
        FakeDevice& dev = sim.dev;
        sim.Set([&] { sim.blockReply = c.reply; });
        Select(dev, true);
        seams.messages.clear();
        tab->BitBtn21Click();
        const auto confirms = SentOf(dev, "47 40 04", 1);
        ASSERT_EQ(confirms.size(), 1u) << c.what;
        Bytes expected = c.reply;
        expected[2] = 0x04;
        EXPECT_EQ(confirms[0], expected) << c.what;
        EXPECT_EQ(SentOf(dev, "47 40 0B 01", 1), std::vector<Bytes> { Hex("47 40 0B 01 02 03 02 03") }) << c.what;
        EXPECT_TRUE(seams.messages.isEmpty()) << c.what;
    }
}

TEST_F(ScramblerTab, ConfirmSendsNothingWithoutAGoodReadAndFailsWithoutTheEcho)
{
    const struct {
        const char* what;
        Bytes blockReply;   // empty: silence
        const char* confirmEcho;
        size_t confirms;
        QString message;
    } cases[] = {
        { "no reply to the read", {}, "47 40 04", 0, ReadTheDeviceFirstText() },
        { "a 400-byte reply", Concat({ Hex("47 40 03"), Bytes(397, 1) }), "47 40 04", 0, ReadTheDeviceFirstText() },
        { "no echo to the write", Concat({ Hex("47 40 03"), ChannelBlock() }), "47 40 09", 1, "Operation failed" },
    };
    for (const auto& c : cases) {
        Scrambler sim;
        FakeDevice& dev = sim.dev;
        sim.Set([&] {
            sim.blockReply = c.blockReply;
            sim.confirmEcho = Hex(c.confirmEcho);
        });
        Select(dev, true);
        seams.messages.clear();
        tab->BitBtn21Click();
        EXPECT_EQ(SentOf(dev, "47 40 04", c.confirms).size(), c.confirms) << c.what;
        EXPECT_TRUE(SentOf(dev, "47 40 0B 01").empty()) << c.what;
        EXPECT_EQ(seams.messages, QStringList { c.message }) << c.what;
    }
}

TEST_F(ScramblerTab, ConfirmTakesTheEditedControlsAndTheTreeMarks)
{
    Scrambler sim;
    FakeDevice& dev = sim.dev;
    Select(dev, true);
    tab->EcmgPort[0]->setText("1234");
    tab->edtScramblerOutputStream->setText("50.0009");
    tab->ProtocolVersion[3]->setCurrentText("3");
    // A click on the second stream of the first program scrambles it.
    tab->TreeView4->setCurrentItem(ProgramNode(0)->child(4));
    tab->TreeView4Click();
    EXPECT_EQ((*tab->EditedScrambleMasks)[0], 0x02);
    EXPECT_EQ(tab->TreeView4->currentItem(), ProgramNode(0));
    // An ECMG address or hexadecimal field left empty, or no address, sends nothing: each
    // is refused with its field's own words, never sent as zeros or all ones.
    const struct {
        const char* what;
        QLineEdit* edit;
        const char* text;
        QString message;
    } refused[] = {
        { "no address", tab->EcmgIp[0], "10..1.1", UiTextTable[UT_IpAddressError] },
        { "an empty address", tab->EcmgIp[1], "", UiTextTable[UT_ParamNotAllowEmpty] },
        { "an empty EMM PID", tab->EmmPid[2], "", "'' is not a valid integer value" },
        { "an empty Super_CAS_ID", tab->SuperCasId[3], "", "'' is not a valid integer value" },
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        const QString kept = r.edit->text();
        r.edit->setText(QString::fromLatin1(r.text));
        seams.messages.clear();
        tab->BitBtn21Click();
        EXPECT_EQ(polltest::SentSoFar(dev, Hex("47 40 04")), std::vector<Bytes> {});
        EXPECT_EQ(seams.messages, QStringList { r.message });
        r.edit->setText(kept);
    }
    tab->EcmgIp[0]->setText("10.0.1.1");
    seams.messages.clear();
    tab->BitBtn21Click();
    const auto confirms = SentOf(dev, "47 40 04", 1);
    ASSERT_EQ(confirms.size(), 1u);
    ScramblerChannelBlock sent;
    ASSERT_TRUE(DecodeScramblerBlock(Bytes(confirms[0].begin() + 3, confirms[0].end()), &sent));
    EXPECT_EQ(Bytes(std::begin(sent.Channel[0].EcmgIp), std::end(sent.Channel[0].EcmgIp)), Hex("0A 00 01 01"));
    EXPECT_EQ(sent.Channel[0].EcmgPort, 1234);
    EXPECT_EQ(sent.OutputRate, 50000u);
    EXPECT_EQ(sent.ScrambleMask[0], 0x02);
    EXPECT_EQ(sent.ScrambleMask[31], 0x80);
    EXPECT_EQ(sent.Channel[1].Tail[0], 0x22);   // not ours: as read
    EXPECT_EQ(SentOf(dev, "47 40 0B 01", 1), std::vector<Bytes> { Hex("47 40 0B 01 02 03 02 03") });

    // A text that is no number sends nothing.
    dev.ClearReceived();
    tab->EcmgPort[1]->setText("1y");
    seams.messages.clear();
    tab->BitBtn21Click();
    EXPECT_EQ(polltest::SentSoFar(dev), 0u);
    EXPECT_EQ(seams.messages.size(), 1);
}

// Versions whose read failed show no 0 in their lists and are not written back from what
// the lists show: Confirm writes the block, leaves the versions out and says so.
TEST_F(ScramblerTab, VersionsThatDidNotComeAreNotWrittenBackAndConfirmSaysSo)
{
    const auto versionTexts = [this] {
        QStringList texts;
        for (QComboBox* list : tab->ProtocolVersion)
            texts << list->currentText();
        return texts;
    };
    const struct {
        const char* what;
        bool readFirst;  // a good read of the versions came before the one that failed
        Bytes failed;    // the failed read's answer; empty: silence
        QStringList shown;
    } cases[] = {
        { "cut short, never read", false, Hex("47 40 0B 00 02"), { "2", "2", "2", "2" } },
        { "silent, never read", false, {}, { "2", "2", "2", "2" } },
        { "cut short after a good read", true, Hex("47 40 0B 00 02"), { "3", "2", "3", "2" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scrambler sim;
        FakeDevice& dev = sim.dev;
        if (c.readFirst) {
            sim.Set([&] { sim.versions = Hex("47 40 0B 00 03 02 03 02"); });
            Select(dev, true);
            ASSERT_EQ(versionTexts(), c.shown);
        }
        sim.Set([&] { sim.versions = c.failed; });
        if (c.readFirst)
            tab->ReadScramblerProtocolVersions();
        else
            Select(dev, true);
        EXPECT_EQ(versionTexts(), c.shown);
        devicemarker::Forget(dev);
        seams.messages.clear();
        tab->BitBtn21Click();
        EXPECT_EQ(SentOf(dev, "47 40 04", 1).size(), 1u);
        EXPECT_EQ(polltest::SentSoFar(dev, Hex("47 40 0B 01")), std::vector<Bytes> {});
        EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
    }
}

// Scrambler A read whole (channels, programs, access-criteria table, versions 2 3 2 3); then
// B, whose reads give nothing (silent, echoing every request, answering another command);
// then A met again after it fell silent. B and A met again show nothing of A's, and neither
// Confirm nor the AC table's write sends anything to either: each says to read the device
// first.
TEST_F(ScramblerTab, AScramblerMetAgainConfirmsNothingOfItsEarlierShowing)
{
    const struct {
        const char* what;
        devsim::Handler answer;  // B's answer to every request; none: silence
    } devices[] = {
        { "B silent", nullptr },
        { "B echoing every request", [](const devsim::Datagram& d) { return std::vector<Reply> { Reply(d.bytes) }; } },
        { "B answering another command",
          [](const devsim::Datagram& d) {
              Bytes reply = d.bytes;
              if (reply.size() >= 3)
                  reply[2] = uint8_t(reply[2] + 0x10);
              reply.resize(600, 0);
              return std::vector<Reply> { Reply(reply) };
          } },
    };
    seams.modal = [](QDialog* d) {
        if (auto* box = dynamic_cast<TAboutBox10*>(d))
            box->btnConfirmClick();
        return 1;
    };
    const auto expectNothingOfA = [this] {
        EXPECT_EQ(tab->EcmgIp[0]->text(), "");
        EXPECT_EQ(tab->EcmgPort[1]->text(), "");
        EXPECT_EQ(*tab->ScramblerChannelCount, 0);
        EXPECT_EQ(tab->RootNode()->childCount(), 0);
        EXPECT_EQ(tab->AcIndex[0]->count(), 0);
        for (QComboBox* version : tab->ProtocolVersion)
            EXPECT_EQ(version->currentText(), "2") << version->objectName().toStdString();
    };
    const auto writesSendNothing = [this](FakeDevice& dev) {
        const struct {
            const char* what;
            std::function<void()> press;
        } writes[] = {
            { "Confirm", [this] { tab->BitBtn21Click(); } },
            { "AC Table", [this] { tab->BitBtn23Click(); } },
        };
        for (const auto& w : writes) {
            SCOPED_TRACE(w.what);
            devicemarker::Forget(dev);
            seams.messages.clear();
            w.press();
            EXPECT_TRUE(devicemarker::NothingReached(dev));
            EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
        }
    };
    for (const auto& d : devices) {
        SCOPED_TRACE(d.what);
        Scrambler sim;
        FakeDevice& a = sim.dev;
        TDevTreeItem* nodeA = Select(a, true);
        ASSERT_EQ(tab->EcmgIp[0]->text(), "192.168.1.10");
        ASSERT_EQ(tab->RootNode()->childCount(), 3);
        ASSERT_EQ(tab->AcIndex[0]->count(), 2);
        ASSERT_EQ(tab->ProtocolVersion[1]->currentText(), "3");
        devicemarker::Forget(a);

        FakeDevice b;
        if (d.answer)
            b.SetFallback(d.answer);
        Select(b, true);
        {
            SCOPED_TRACE("B");
            expectNothingOfA();
            writesSendNothing(b);
        }
        EXPECT_TRUE(devicemarker::NothingReached(a));

        a.ClearRules();
        form->LastSelectedIp.clear();
        Click(nodeA);
        tab->StopPolling();
        {
            SCOPED_TRACE("A met again, silent");
            expectNothingOfA();
            writesSendNothing(a);
        }
    }
}

// The AC table dialog is one for the console. After the tab read scrambler A's table, the
// 0x70 page opens "AC Table" for a device it never read: the dialog shows none of A's rows,
// and its Confirm sends nothing; back on the tab, A's table read again is shown whole.
TEST_F(ScramblerTab, AnotherPageOpensTheAcTableWithoutTheRowsTheTabRead)
{
    Scrambler sim;
    FakeDevice& a = sim.dev;
    Select(a, true);
    ASSERT_EQ(AboutBox10->RowCount(), 2);

    FakeDevice c("127.0.0.3");
    TfmD70 other;
    other.SetAddress(c.Ip().c_str(), c.Port());
    other.InitFrame();
    int rowsShown = -1;
    seams.modal = [&rowsShown](QDialog* d) {
        if (auto* box = dynamic_cast<TAboutBox10*>(d)) {
            rowsShown = box->RowCount();
            box->btnConfirmClick();
        }
        return 1;
    };
    devicemarker::Forget(a);
    seams.messages.clear();
    other.btnTableAC->click();
    EXPECT_EQ(rowsShown, 0);
    EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
    EXPECT_TRUE(devicemarker::NothingReached(c));
    EXPECT_TRUE(devicemarker::NothingReached(a));

    // The tab's own Refresh reads A's table again: it is A's, and goes back to A.
    tab->BitBtn24Click();
    tab->StopPolling();
    rowsShown = -1;
    seams.messages.clear();
    devicemarker::Forget(a);
    tab->BitBtn23Click();
    EXPECT_EQ(rowsShown, 2);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    EXPECT_EQ(devicemarker::SentBeforeMarker(a, Hex("47 40 06")).size(), 1u);
    seams.modal = nullptr;
}

TEST_F(ScramblerTab, ProgramChecksFollowTheStreamMarks)
{
    Scrambler sim;
    FakeDevice& dev = sim.dev;
    sim.Set([&] {
        sim.programs = { Concat({ Program(1, 0x100, { 2, 4, 6 }, "A"), Program(2, 0x101, {}, "B"),
                                  Program(3, 0x102, { 2, 3, 4, 6, 2, 3, 4, 6 }, "Eight") }) };
    });
    Select(dev, true);
    // Ticking a program marks every stream; a stream-less program in between does not
    // end the walk, and a program of eight streams sets all eight bits.
    for (int p : { 0, 2 }) {
        ProgramNode(p)->setCheckState(0, Qt::Checked);
        for (int j = 3; j < ProgramNode(p)->childCount(); ++j)
            EXPECT_EQ(GetNodeImage(ProgramNode(p)->child(j)), 4) << p << j;
    }
    EXPECT_EQ((*tab->EditedScrambleMasks)[0], 0x07);
    EXPECT_EQ((*tab->EditedScrambleMasks)[2], 0xFF);
    // Space on a program whose streams are all scrambled clears them and its bits.
    tab->TreeView4->setCurrentItem(ProgramNode(0));
    tab->TreeView4KeyDown(Qt::Key_Space);
    EXPECT_EQ(GetNodeImage(ProgramNode(0)->child(3)), 6);
    EXPECT_EQ((*tab->EditedScrambleMasks)[0], 0x00);
    EXPECT_EQ(ProgramNode(0)->checkState(0), Qt::Unchecked);
    // Unticking the eight-stream program clears its bits again.
    ProgramNode(2)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ((*tab->EditedScrambleMasks)[2], 0x00);
    EXPECT_EQ(GetNodeImage(ProgramNode(2)->child(10)), 6);
}

TEST_F(ScramblerTab, TheProgramListReadHoldsTogetherOrShowsNothing)
{
    Bytes thirty;
    for (int i = 0; i < 30; ++i)
        thirty = Concat({ thirty, Program(uint16_t(i), 0x100, { 2 }, "P") });
    const Bytes first(thirty.begin(), thirty.begin() + 1000);
    const Bytes second(thirty.begin() + 1000, thirty.end());
    const struct {
        const char* what;
        std::vector<Reply> replies;
        int programs;
        bool failed;
    } cases[] = {
        { "1000 and 380 bytes", Datagrams(0x02, { first, second }), 30, false },
        { "a count of 3, two datagrams", Datagrams(0x02, { first, second }, 3), 0, false },
        { "a count of 0", Datagrams(0x02, { first }, 0), 0, false },
        { "a datagram out of its place",
          { Reply(Concat({ Hex("47 40 02 00 00 02"), first })), Reply(Concat({ Hex("47 40 02 00 00 02"), second })) }, 0,
          true },
        { "more than 65 programs", Datagrams(0x02, { Bytes(1000, 0), Bytes(1000, 0), Bytes(1000, 0), Bytes(10, 0) }), 0,
          true },
    };
    FakeDevice dev;
    Select(dev, false);
    for (const auto& c : cases) {
        dev.ClearRules();
        dev.OnPrefix(Hex("47 40 02"), [&c](const devsim::Datagram&) { return c.replies; });
        seams.messages.clear();
        tab->ReadScramblerPrograms();
        EXPECT_EQ(tab->RootNode()->childCount(), c.programs) << c.what;
        EXPECT_EQ(seams.messages.size(), c.failed ? 1 : 0) << c.what;
    }
}

TEST_F(ScramblerTab, ParsePrgRebuildsTheTreeThenReadsTheBlockAndTheStatus)
{
    Scrambler sim;
    FakeDevice& dev = sim.dev;
    Select(dev, false);
    const int kept = DeviceTimeoutMs(DeviceTimeout::ScramblerParse);
    SetDeviceTimeoutMs(DeviceTimeout::ScramblerParse, 200);
    tab->BitBtn22Click();
    ASSERT_EQ(tab->RootNode()->childCount(), 1);
    EXPECT_EQ(tab->RootNode()->child(0)->text(0), "Prg Name:Parsed");
    EXPECT_EQ(tab->RootNode()->child(0)->child(1)->text(0), "PMT PID:0x0200");
    EXPECT_EQ(*tab->ScramblerChannelCount, 4);
    EXPECT_EQ(tab->RootNode()->text(0), "ASI IN (5.875 Mbps)");
    EXPECT_TRUE(tab->BitBtn22->isEnabled());
    // A parse that does not come whole (two datagrams announced, one sent) leaves the tree
    // empty and reads no block; the versions are read after it.
    sim.Set([&] { sim.parsedCount = 2; });
    dev.ClearReceived();
    tab->BitBtn22Click();
    EXPECT_EQ(tab->RootNode()->childCount(), 0);
    EXPECT_TRUE(SentOf(dev, "47 40 03").empty());
    EXPECT_EQ(SentOf(dev, "47 40 0B 00", 1).size(), 1u);
    EXPECT_TRUE(tab->BitBtn22->isEnabled());
    SetDeviceTimeoutMs(DeviceTimeout::ScramblerParse, kept);
}

TEST_F(ScramblerTab, TheStatusShowsTheRateAndTheLampsOfTheVisibleChannel)
{
    Scrambler sim;
    FakeDevice& dev = sim.dev;
    Select(dev, false);
    const struct {
        const char* status;
        int page;
        const char* root;
        Qt::GlobalColor ecmg, emmg;
        const char* label;
    } cases[] = {
        { "47 40 07 10 00 08", 0, "ASI IN (5.875 Mbps)", Qt::red, Qt::green, "ECMG1" },
        { "47 40 07 10 00 08", 1, "ASI IN (5.875 Mbps)", Qt::green, Qt::green, "ECMG2" },
        { "47 40 07 00 64 40", 3, "ASI IN (0.142 Mbps)", Qt::green, Qt::red, "ECMG4" },
        { "47 40 07 00 00 00", 2, "ASI IN (0 Mbps)", Qt::green, Qt::green, "ECMG3" },
    };
    for (const auto& c : cases) {
        sim.Set([&] { sim.status = Hex(c.status); });
        tab->PageControl10->setCurrentIndex(c.page);
        polltest::PollOnce(tab->tabStandAloneScramble, [this] { tab->PollScramblerStatus(); });
        EXPECT_EQ(tab->RootNode()->text(0), c.root) << c.status;
        EXPECT_EQ(tab->shpEcmg1->BrushColor(), QColor(c.ecmg)) << c.status;
        EXPECT_EQ(tab->shpEmmg1->BrushColor(), QColor(c.emmg)) << c.status;
        EXPECT_EQ(tab->Label155->text(), c.label) << c.status;
    }
    // No reply: both lamps red, the rate text kept.
    sim.Set([&] { sim.status.clear(); });
    polltest::PollOnce(tab->tabStandAloneScramble, [this] { tab->PollScramblerStatus(); });
    EXPECT_EQ(tab->shpEcmg1->BrushColor(), QColor(Qt::red));
    EXPECT_EQ(tab->shpEmmg1->BrushColor(), QColor(Qt::red));
    EXPECT_EQ(tab->RootNode()->text(0), "ASI IN (0 Mbps)");
}

TEST_F(ScramblerTab, ThePollReadsInTheBackgroundUntilHiddenStoppedOrClosed)
{
    Scrambler sim;
    FakeDevice& dev = sim.dev;
    Select(dev, true, true);
    ASSERT_TRUE(tab->ScramblerPollRunning());
    // The poll's findings reach the tree on the user-interface thread.
    const size_t before = SentOf(dev, "47 40 07").size();
    ASSERT_TRUE(polltest::WaitForSent(dev, Hex("47 40 07"), before + 2));
    while (tab->RootNode()->text(0) != "ASI IN (5.875 Mbps)")
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    tab->SheetHidden(tab->tabStandAloneScramble);
    EXPECT_FALSE(tab->ScramblerPollRunning());
    EXPECT_FALSE(DevicePollInFlight(tab->tabStandAloneScramble));
    const size_t stopped = SentOf(dev, "47 40 07").size();
    QCoreApplication::processEvents();
    EXPECT_EQ(SentOf(dev, "47 40 07").size(), stopped);
    tab->SheetHidden(tab->tabStandAloneScramble);   // a second hide stops nothing

    tab->BitBtn24Click();   // Refresh starts no poll
    EXPECT_FALSE(tab->ScramblerPollRunning());
    tab->RefreshScrambler();
    EXPECT_TRUE(tab->ScramblerPollRunning());
    tab->StopPolling();
    EXPECT_FALSE(tab->ScramblerPollRunning());
    tab->RefreshScrambler();
    form->close();
    EXPECT_FALSE(tab->ScramblerPollRunning());
}

TEST_F(ScramblerTab, AStatusPollTheScramblerNeverAnswersHoldsUpNeitherRefreshNorTheTab)
{
    // A status request that follows a program list request is a Refresh's, and answered;
    // every other one is the poll's, and waits long.
    std::atomic<bool> refreshing { false };
    Scrambler sim;
    FakeDevice& dev = sim.dev;
    dev.ClearRules();
    dev.OnPrefix(Hex("47 40 02"), [&sim, &refreshing](const devsim::Datagram&) {
        refreshing = true;
        std::lock_guard<std::mutex> lock(sim.mutex);
        return Datagrams(0x02, sim.programs);
    });
    dev.OnPrefix(Hex("47 40 07"), [&sim, &refreshing](const devsim::Datagram&) {
        if (!refreshing.exchange(false))
            return std::vector<Reply> {};
        std::lock_guard<std::mutex> lock(sim.mutex);
        return std::vector<Reply> { Reply(sim.status) };
    });
    // The rest as the scrambler answers it.
    dev.OnPrefix(Hex("47 40 03"), sim.blockReply);
    dev.OnPrefix(Hex("47 40 05"), [&sim](const devsim::Datagram&) { return Datagrams(0x05, sim.acTable); });
    dev.OnPrefix(Hex("47 40 0B 00"), sim.versions);
    tab->Timeouts.Status = 600000;
    tab->Timeouts.PollPeriod = 1;
    form->show();
    Select(dev, true, true);
    polltest::ExpectReadsPassASilentPoll(tab->tabStandAloneScramble, tab->BitBtn24, dev, Hex("47 40 02"));
    EXPECT_EQ(tab->RootNode()->text(0), "ASI IN (5.875 Mbps)");
    EXPECT_TRUE(seams.messages.isEmpty());
    tab->StopPolling();
    JoinDevicePolls();
}

TEST_F(ScramblerTab, AStatusOnItsWayWhenAnotherScramblerIsChosenIsNotShown)
{
    Scrambler sim;
    FakeDevice& dev = sim.dev;
    Select(dev, true);
    tab->RootNode()->setText(0, "shown");
    tab->PollScramblerStatus();
    ASSERT_TRUE(DevicePollInFlight(tab->tabStandAloneScramble));
    FakeDevice other("127.0.0.2");
    Select(other, false);
    polltest::WaitForPollEnd(tab->tabStandAloneScramble);
    JoinDevicePolls();
    QCoreApplication::processEvents();
    EXPECT_EQ(tab->RootNode()->text(0), "ASI IN (0 Mbps)");
    EXPECT_EQ(tab->shpEcmg1->BrushColor(), QColor(Qt::red));
}

TEST_F(ScramblerTab, ASilentScramblerIsAskedForItsProgramsOnly)
{
    const auto asked = [](const FakeDevice& dev) {
        QStringList heads;
        for (const devsim::Datagram& d : polltest::ReceivedSoFar(dev))
            if (d.bytes.size() >= 3 && d.bytes[0] == 0x47 && d.bytes[1] == 0x40 && d.bytes[2] != 0x07)
                heads << QString::fromStdString(devsim::ToHex(Bytes(d.bytes.begin(), d.bytes.begin() + 3)));
        return heads;
    };
    // Chosen while silent (the status poll it starts aside): the program list is the first
    // read, and no channel, version, table or protocol version read follows it; nothing is
    // said.
    FakeDevice dev;
    Select(dev, true);
    EXPECT_EQ(asked(dev), (QStringList { "47 40 02" }));
    EXPECT_TRUE(seams.messages.isEmpty());

    // The operator's Refresh: the same one, the tab as it was, and the failure said once.
    dev.ClearReceived();
    tab->Edit45->setText("kept");
    form->show();
    PostClick(tab->BitBtn24);
    QCoreApplication::processEvents();
    EXPECT_EQ(asked(dev), (QStringList { "47 40 02" }));
    EXPECT_EQ(tab->Edit45->text(), "kept");
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
}

// Refresh and Parse Prg pressed on a scrambler that falls silent part-way, or answers the
// channel read with another command's block: each asks up to the first question left
// unanswered and nothing after it, says once that it failed, and what it did not read
// again stays as it was (the program tree, the channel pages, the AC index lists). A
// Confirm then needs a read: the block shown is no longer the device's.
TEST_F(ScramblerTab, AReadPressedOnAScramblerThatFallsSilentSaysSoOnce)
{
    const int kept = DeviceTimeoutMs(DeviceTimeout::ScramblerParse);
    SetDeviceTimeoutMs(DeviceTimeout::ScramblerParse, 200);
    const Bytes otherCommand = Concat({ Hex("47 41 03"), ChannelBlock() });
    // The channel pages after: as the operator left them, or as the channel read gave them.
    const QString typed = QStringLiteral("10.9.8.7");
    const QString read = QStringLiteral("192.168.1.10");
    const struct {
        const char* what;
        bool parse;
        std::vector<const char*> silenced;
        bool wrongBlock;
        std::vector<const char*> asked;
        int programs;     // the program nodes shown after
        QString ecmgIp;   // channel 1's ECMG address shown after
        int acItems;      // the entries of an AC index list after
        bool blockKept;   // the block shown is this device's (Confirm goes)
        bool tableKept;   // the AC table shown is this device's (its write may go)
    } cases[] = {
        { "Refresh, silent", false, { "47 40" }, false, { "47 40 02" }, 3, typed, 2, false, false },
        { "Refresh, silent after the program list", false, { "47 40 03" }, false, { "47 40 02", "47 40 03" }, 1, typed,
          2, false, false },
        { "Refresh, silent at the status", false, { "47 40 07" }, false, { "47 40 02", "47 40 03", "47 40 07" }, 1,
          read, 2, true, false },
        { "Refresh, silent at the table", false, { "47 40 05" }, false,
          { "47 40 02", "47 40 03", "47 40 07", "47 40 05" }, 1, read, 2, true, false },
        { "Refresh, the block of another command", false, {}, true,
          { "47 40 02", "47 40 03", "47 40 07", "47 40 05", "47 40 0B 00" }, 1, typed, 1, false, true },
        { "Parse Prg, silent", true, { "47 40" }, false, { "47 40 01" }, 3, typed, 2, false, true },
        { "Parse Prg, silent after the parse", true, { "47 40 03" }, false, { "47 40 01", "47 40 03" }, 1, typed, 2,
          false, true },
        { "Parse Prg, silent at the status", true, { "47 40 07" }, false, { "47 40 01", "47 40 03", "47 40 07" }, 1,
          read, 2, true, true },
        { "Parse Prg, the block of another command", true, {}, true,
          { "47 40 01", "47 40 03", "47 40 07", "47 40 0B 00" }, 1, typed, 2, false, true },
    };
    form->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scrambler sim;
        FakeDevice& dev = sim.dev;
        Select(dev, false);
        OperatorClick(tab->BitBtn24);
        ASSERT_EQ(tab->RootNode()->childCount(), 3);
        ASSERT_EQ(tab->AcIndex[0]->count(), 2);
        ASSERT_EQ(tab->EcmgIp[0]->text(), "192.168.1.10");
        // From now on the scrambler lists one program and one table entry, and each channel
        // page shows another address.
        sim.Set([&] {
            sim.programs = { Program(0x30, 0x300, { 2 }, "Later") };
            sim.acTable = { Hex("01 04 30 30 30 33 01 0D") };
            sim.blockReply = Concat({ Hex("47 40 03"), ChannelBlock(0x01) });
            for (const char* command : c.silenced)
                sim.silenced.push_back(Hex(command));
            if (c.wrongBlock)
                sim.blockReply = otherCommand;
        });
        tab->EcmgIp[0]->setText(typed);
        devicemarker::Forget(dev);
        seams.messages.clear();
        OperatorClick(c.parse ? tab->BitBtn22 : tab->BitBtn24);
        std::vector<Bytes> asked;
        for (const char* command : c.asked)
            asked.push_back(Hex(command));
        const std::vector<Bytes> sent = devicemarker::SentBeforeMarker(dev);
        EXPECT_EQ(sent.size(), asked.size());
        for (size_t i = 0; i < std::min(sent.size(), asked.size()); ++i)
            EXPECT_TRUE(devsim::StartsWith(sent[i], asked[i])) << i << ": " << devsim::ToHex(sent[i]);
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
        EXPECT_EQ(tab->RootNode()->childCount(), c.programs);
        EXPECT_EQ(tab->AcIndex[0]->count(), c.acItems);
        EXPECT_EQ(tab->EcmgIp[0]->text(), c.ecmgIp);
        EXPECT_TRUE(tab->BitBtn22->isEnabled());
        const ShownDevice shown = ShownDeviceOf(tab->tabStandAloneScramble);
        EXPECT_EQ(AcTableDialogOf(tab->tabStandAloneScramble)->RowsRead.ReadFrom(shown), c.tableKept);

        sim.Set([&] { sim.silenced.clear(); });
        devicemarker::Forget(dev);
        seams.messages.clear();
        OperatorClick(tab->BitBtn21);
        const bool confirmed = !SentOf(dev, "47 40 04").empty();
        EXPECT_EQ(confirmed, c.blockKept);
        if (!c.blockKept)
            EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
    }
    SetDeviceTimeoutMs(DeviceTimeout::ScramblerParse, kept);
}

// Lists that come wrong are said once per selection, whichever of them failed: the
// program list's failure is not said on top of the table's.
TEST_F(ScramblerTab, ASelectionSaysOnceWhatCameWrong)
{
    const struct {
        const char* what;
        int programCount;  // 255: more datagrams than a list may have, refused
        int acCount;       // 0 in front of data: refused
    } cases[] = {
        { "the program list", 255, -1 },
        { "the access-criteria table", -1, 0 },
        { "both", 255, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scrambler sim;
        sim.Set([&] {
            sim.programCount = c.programCount;
            sim.acCount = c.acCount;
        });
        seams.messages.clear();
        Select(sim.dev, true);
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
        // The sequence went on: the channels, the table and the versions were read.
        EXPECT_EQ(SentOf(sim.dev, "47 40 0B 00", 1).size(), 1u);
    }
}

TEST_F(ScramblerTab, AnAccessCriteriaWriteGoesOutInThousandByteSegmentsWithoutEndMark)
{
    Scrambler sim;
    FakeDevice& dev = sim.dev;
    Select(dev, true);
    AboutBox10->ClearRows();
    // Ten entries of 1 + 1 + 2 + 1 + 245 bytes: 2500 bytes packed.
    for (int i = 0; i < 10; ++i)
        AboutBox10->AddRow({ QString::number(i + 1), QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')),
                             QString(490, QLatin1Char('A')) });
    seams.modal = [](QDialog* d) {
        if (auto* box = dynamic_cast<TAboutBox10*>(d))
            box->btnConfirmClick();
        return 1;
    };
    dev.ClearReceived();
    tab->BitBtn23Click();
    EXPECT_EQ(polltest::SentSoFar(dev), 3u);
    const auto segments = SentOf(dev, "47 40 06");
    ASSERT_EQ(segments.size(), 3u);
    for (size_t j = 0; j < 3; ++j) {
        ASSERT_EQ(segments[j].size(), 1006u);
        EXPECT_EQ(Bytes(segments[j].begin() + 3, segments[j].begin() + 6), (Bytes { 0, uint8_t(j), 3 })) << j;
    }
    EXPECT_EQ(Bytes(segments[0].begin() + 6, segments[0].begin() + 10), Hex("01 02 30 30"));
    // The last entry ends at table byte 2500; behind it only 0xFF.
    EXPECT_EQ(segments[2][6 + 499], 0xAA);
    EXPECT_EQ(Bytes(segments[2].begin() + 6 + 500, segments[2].end()), Bytes(500, 0xFF));
    for (QComboBox* ac : tab->AcIndex)
        EXPECT_EQ(ac->count(), 10);

    // Cancelling the dialog sends nothing and keeps the lists.
    dev.ClearReceived();
    seams.modal = nullptr;
    tab->BitBtn23Click();
    EXPECT_EQ(polltest::SentSoFar(dev), 0u);
    EXPECT_EQ(tab->AcIndex[0]->count(), 10);
}

TEST_F(ScramblerTab, ATableReadWithAGapIsShownButNotWrittenOver)
{
    Scrambler sim;
    FakeDevice& dev = sim.dev;
    // Two datagrams announced, the second never comes.
    sim.Set([&] {
        sim.acTable = { Hex("01 01 41 01 0A") };
        sim.acCount = 2;
    });
    Select(dev, true);
    EXPECT_EQ(AboutBox10->RowCount(), 1);
    seams.modal = [](QDialog* d) {
        if (auto* box = dynamic_cast<TAboutBox10*>(d))
            box->btnConfirmClick();
        return 1;
    };
    seams.messages.clear();
    dev.ClearReceived();
    tab->BitBtn23Click();
    EXPECT_EQ(polltest::SentSoFar(dev), 0u);
    EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
}

TEST_F(ScramblerTab, ASavedFileReplaysByteForByteAndADamagedOneSendsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("scrambler.bin");
    Scrambler sim;
    FakeDevice& dev = sim.dev;
    const Bytes block = ChannelBlock();
    const Bytes blockReply = Concat({ Hex("47 40 03"), Bytes(block.begin(), block.begin() + 280) });
    sim.Set([&] {
        sim.blockReply = blockReply;
        // The table in two datagrams, one asked for each time.
        sim.acTable = { Bytes(1000, 0x30), Bytes(20, 0x31) };
        sim.acPerRequest = true;
    });
    Select(dev, false);
    tab->SaveConfig(path);
    const QByteArray file = ReadFile(path);
    Bytes expectedBlock = blockReply;
    expectedBlock[2] = 0x04;
    const Bytes seg1 = Concat({ Hex("47 40 06 00 00 02"), Bytes(1000, 0x30) });
    const Bytes seg2 = Concat({ Hex("47 40 06 00 01 02"), Bytes(20, 0x31) });
    const Bytes expected = Concat({ Hex("02 86 84 68"), Le32Bytes(283), expectedBlock, Le32Bytes(1006), seg1,
                                    Le32Bytes(26), seg2 });
    EXPECT_EQ(Bytes(file.begin(), file.end()), expected);

    // A load sends the datagrams as they stand, then refreshes the tab.
    FakeDevice target;
    target.OnPrefix(Hex("47 40 04"), Hex("47 40 04"));
    Select(target, false);
    polltest::SentSoFar(target);   // what the selection asked is written down
    target.ClearReceived();
    tab->LoadConfig(path);
    const std::vector<Bytes> replayed = SentOf(target, "47 40", 3);
    ASSERT_GE(replayed.size(), 3u);
    EXPECT_EQ(replayed[0], expectedBlock);
    EXPECT_EQ(replayed[1], seg1);
    EXPECT_EQ(replayed[2], seg2);
    // The refresh behind the replay reads; it writes nothing more.
    EXPECT_EQ(SentOf(target, "47 40 04"), std::vector<Bytes> { expectedBlock });
    EXPECT_EQ(SentOf(target, "47 40 06"), (std::vector<Bytes> { seg1, seg2 }));

    // A damaged file sends nothing.
    const QByteArray good = file;
    const struct {
        const char* what;
        QByteArray bytes;
    } damaged[] = {
        { "empty", QByteArray() },
        { "three bytes", good.left(3) },
        { "another magic", QByteArray("\x02\x86\x84\x69", 4) + good.mid(4) },
        { "the last block cut short", good.left(good.size() - 1) },
        { "a length cut short", good + QByteArray(2, '\0') },
        { "a block of another command",
          good + QByteArray("\x06\0\0\0", 4) + QByteArray("\x47\x40\x07\x00\x00\x00", 6) },
        { "the channel block not first", good.left(4) + good.mid(4 + 4 + 283) },
        { "a block longer than any datagram", good.left(4) + QByteArray("\xFF\xFF\x00\x00", 4) },
    };
    for (const auto& d : damaged) {
        WriteFile(path, d.bytes);
        target.ClearReceived();
        seams.messages.clear();
        tab->LoadConfig(path);
        EXPECT_EQ(polltest::SentSoFar(target), 0u) << d.what;
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" }) << d.what;
    }
}

// A save takes the channel block only behind 47 40 03 and in one of its two lengths, and
// each access-criteria datagram only behind 47 40 05; anything else leaves the old file.
TEST_F(ScramblerTab, ASaveThatFailsLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("scrambler.bin");
    const Bytes block = ChannelBlock();
    const Bytes twoChannels = Concat({ Hex("47 40 03"), Bytes(block.begin(), block.begin() + 280) });
    const Bytes segment = Concat({ Hex("47 40 05 00 00 01"), Bytes(20, 0x31) });
    const struct {
        const char* what;
        Bytes blockReply;
        Bytes acReply;
    } cases[] = {
        { "a block of neither length", Concat({ Hex("47 40 03"), Bytes(397, 0) }), segment },
        { "a block under another command", Concat({ Hex("47 40 04"), Bytes(block.begin(), block.begin() + 280) }),
          segment },
        { "a block cut to its first two bytes", Hex("47 40"), segment },
        { "a table datagram under another command", twoChannels, Concat({ Hex("47 40 06 00 00 01"), Bytes(20, 0x31) }) },
        { "a table datagram cut short", twoChannels, Hex("47 40 05 00 00") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(path, "old");
        Scrambler sim;
        FakeDevice& dev = sim.dev;
        Select(dev, false);
        dev.ClearRules();
        dev.OnPrefix(Hex("47 40 03"), c.blockReply);
        dev.OnPrefix(Hex("47 40 05"), c.acReply);
        seams.messages.clear();
        tab->SaveConfig(path);
        EXPECT_EQ(ReadFile(path), QByteArray("old"));
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
    }
    // The same device with both answers right saves.
    Scrambler sim;
    Select(sim.dev, false);
    sim.dev.ClearRules();
    sim.dev.OnPrefix(Hex("47 40 03"), twoChannels);
    sim.dev.OnPrefix(Hex("47 40 05"), segment);
    seams.messages.clear();
    tab->SaveConfig(path);
    EXPECT_EQ(ReadFile(path).size(), 4 + 4 + 283 + 4 + 26);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
}

// The channel read takes the block only behind 47 40 03: a reply under another command or
// cut short shows nothing of it.
TEST_F(ScramblerTab, AChannelBlockUnderAnotherCommandShowsNothing)
{
    const Bytes block = ChannelBlock();
    for (const Bytes& reply : { Concat({ Hex("47 40 02"), block }), Concat({ Hex("47 41 03"), block }), Hex("47 40") }) {
        SCOPED_TRACE(devsim::ToHex(Bytes(reply.begin(), reply.begin() + std::ptrdiff_t(std::min<std::size_t>(3, reply.size())))));
        Scrambler sim;
        Select(sim.dev, false);
        sim.Set([&] { sim.blockReply = reply; });
        const ScramblerChannelRead r = ReadScramblerChannels(SelectedPeer(sim.dev.Ip()), 300);
        EXPECT_EQ(r.Result.status, ExchangeStatus::WrongEcho);
        EXPECT_EQ(r.Channels, 0);
    }
}

TEST_F(ScramblerTab, EditPmtReadsThePidOfTheProgramAndAFailedReadSaysSo)
{
    Scrambler sim;
    FakeDevice& dev = sim.dev;
    Select(dev, true);
    // A stream node has no PMT child: nothing happens.
    tab->TreeView4->setCurrentItem(ProgramNode(0)->child(3));
    dev.ClearReceived();
    tab->pmiScramblerPmtClick();
    EXPECT_EQ(polltest::SentSoFar(dev), 0u);
    // The program's PMT PID 0x0100; the device does not answer.
    tab->TreeView4->setCurrentItem(ProgramNode(0));
    seams.messages.clear();
    tab->pmiScramblerPmtClick();
    EXPECT_EQ(polltest::SentSoFar(dev), 1u);
    EXPECT_EQ(seams.messages, QStringList { QStringLiteral("通讯错误") });
    EXPECT_EQ(seams.modalCount, 0);
    seams.messages.clear();
    tab->pmiScramblerCatClick();
    EXPECT_EQ(seams.messages, QStringList { QStringLiteral("通讯错误") });
}

TEST_F(ScramblerTab, TheProgramPanelFollowsTheClickedProgramUpToTheThirtySecond)
{
    Scrambler sim;
    FakeDevice& dev = sim.dev;
    Bytes many;
    for (int i = 0; i < 33; ++i)
        many = Concat({ many, Program(uint16_t(i), 0x100, { 2 }, "P") });
    sim.Set([&] {
        sim.programs = { Bytes(many.begin(), many.begin() + 1000), Bytes(many.begin() + 1000, many.end()) };
    });
    Select(dev, true);
    ASSERT_EQ(tab->RootNode()->childCount(), 33);
    tab->TreeView4->setCurrentItem(ProgramNode(0));
    tab->TreeView4Click();
    EXPECT_EQ(tab->EcmPid[0]->text(), "0100");
    EXPECT_EQ(tab->AcIndex[0]->currentIndex(), 1);
    EXPECT_TRUE(tab->EcmPid[0]->isEnabled());
    // An ECM PID left in range goes into the block for the program.
    tab->TreeView4->setCurrentItem(ProgramNode(5));
    tab->TreeView4Click();
    EXPECT_EQ(*tab->SelectedScramblerProgram, 5);
    tab->AcIndex[0]->setCurrentIndex(0);
    tab->cbScramblerAcIndexChange(1);
    EXPECT_EQ(tab->Block.Channel[0].AcIndex[5], 0);
    // The 33rd program has no settings in the block.
    tab->TreeView4->setCurrentItem(ProgramNode(32));
    tab->TreeView4Click();
    EXPECT_FALSE(tab->EcmPid[0]->isEnabled());
    EXPECT_FALSE(tab->AcIndex[0]->isEnabled());
    EXPECT_EQ(tab->EcmPid[0]->text(), "");
}

TEST_F(ScramblerTab, ChannelSwitches)
{
    FakeDevice dev;
    Select(dev, false);
    // Switching channel 1 to UDP empties and disables its TCP port edit.
    tab->EmmgTcpPort[0]->setText("5000");
    tab->EmmgCommType[0]->setCurrentIndex(1);
    tab->cbScramblerEmmgCommTypeChange(1);
    EXPECT_EQ(tab->EmmgTcpPort[0]->text(), "");
    EXPECT_FALSE(tab->EmmgTcpPort[0]->isEnabled());
    EXPECT_TRUE(tab->EmmgUdpPort[0]->isEnabled());
    // Clearing channel 4 while the others are all off keeps it on, with a warning.
    for (QCheckBox* box : tab->Enable)
        box->setChecked(false);
    tab->Enable[3]->setChecked(false);
    seams.messages.clear();
    tab->cbScramblerEnableClick(4);
    EXPECT_TRUE(tab->Enable[3]->isChecked());
    EXPECT_EQ(seams.messages, QStringList { UiTextTable[UT_NotLessThanOneChannel] });
    // Channel 1 under the same condition just goes off.
    tab->Enable[3]->setChecked(false);
    seams.messages.clear();
    tab->cbScramblerEnableClick(1);
    EXPECT_FALSE(tab->Enable[0]->isChecked());
    EXPECT_FALSE(tab->EcmPid[0]->isEnabled());
    EXPECT_TRUE(seams.messages.isEmpty());
}

} // namespace

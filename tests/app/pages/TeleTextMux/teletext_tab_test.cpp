// The teletext multiplexer tab in the main window, against fake devices on 127.0.0.1: the
// NIT it sends (and the version it shares with the multiplexer tab), its list file, the
// routing of a program in the list formats, and the status thread's probe flag.
#include "app/pages/MuxShared.h"
#include "app/pages/Mux/SilentReads.h"
#include "devsim/Gate.h"
#include "support/GivenUpWrites.h"
#include "support/DeviceMarker.h"
#include "support/PageInput.h"
#include "support/PostInput.h"

#include "DEVFRAME/DeviceTimeouts.h"
#include "Mul_TeleText/TeleTextConfigFile.h"
#include "Progress/Progress.h"
#include "Multiplexer/MuxMonitor.h"
#include "platform/gui/DevicePoll.h"
#include "Multiplexer/MuxTabWidgets.h"
#include "pages/Mux/TMuxTab.h"
#include "pages/TeleTextMux/TTeleTextMuxTab.h"
#include "SparePrograms/SparePrgFrame.h"
#include "support/FindByLabel.h"
#include "support/dvbpsi_nit.h"
#include "z/ctrls/ProgramTree.h"
#include "z/bytes.h"
#include "z/devinfo.h"

#include <QComboBox>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QLineEdit>
#include <QLabel>
#include <QLineSeries>
#include <QProgressBar>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>
#include <QTabBar>
#include <QToolButton>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <atomic>
#include <memory>
#include <functional>
#include <tuple>
#include <utility>
#include <cstring>
#include <string>

namespace mwtest {
namespace {

using devsim::Concat;
using devsim::Datagram;

// The answer to 47 0F of a teletext multiplexer whose lists travel in `format`.
Bytes DevInfo(uint32_t format)
{
    Bytes r { 0x47, 0x0F };
    r.resize(2 + kDevInfoAnswerSize, 0);
    r[2 + 4] = 12;
    r[2 + 8] = uint8_t(format);
    return r;
}

// Program i of a channel's list: PMT PID 0x100 + 16 i, program number i + 1, name "P<i>".
PrgInfo ListProgram(int ch, size_t i, uint8_t flag)
{
    PrgInfo p {};
    p.Channel = ch;
    p.Index = int(i);
    p.PmtPid = uint16_t(0x100 + 16 * i);
    p.PcrPid = uint16_t(p.PmtPid + 1);
    p.ProgramNumber = uint32_t(i + 1);
    p.Selected = flag;
    std::snprintf(p.Name, sizeof p.Name, "P%zu", i);
    return p;
}

// A list of one channel: one program per flag (its selected byte). Format 0 as one
// datagram, the others as the data behind the segmented header.
Bytes ListData(int ch, uint32_t format, const std::vector<uint8_t>& flags)
{
    Bytes data;
    for (size_t i = 0; i < flags.size(); ++i) {
        const PrgInfo p = ListProgram(ch, i, flags[i]);
        std::vector<uint8_t> text(kMaxPrgTlvSize);
        const int n = format == 2 ? BuildPrgTlvService(p, text.data(), int(text.size()))
                                  : BuildPrgTlvEcm(p, text.data(), int(text.size()));
        data.insert(data.end(), text.begin(), text.begin() + n);
    }
    return data;
}

// Answers a list request (47 43 cmd ch ...) in the format.
void AnswerList(FakeDevice& dev, uint8_t cmd, int ch, uint32_t format, const std::vector<uint8_t>& flags)
{
    const Bytes header { 0x47, 0x43, cmd, uint8_t(ch), 0x00, 0x00, 0x00, uint8_t(flags.size()) };
    const Bytes data = ListData(ch, format, flags);
    if (format == 0) {
        Bytes reply = header;
        reply.insert(reply.end(), data.begin(), data.end());
        // The output list's request carries its flag byte: 47 43 08 ch 01 is another command.
        Bytes prefix { 0x47, 0x43, cmd, uint8_t(ch) };
        if (cmd == 0x08)
            prefix.push_back(0x00);
        dev.OnPrefix(prefix, reply);
    } else {
        dev.OnPrefix(Bytes { 0x47, 0x43, cmd, uint8_t(ch), 0x00 },
                     [header, data](const Datagram&) { return devsim::SegmentedReplies(header, data); });
    }
}

// Takes a selection write in the device's own words: 47 43 06 and, in formats 1 and 2,
// the table's layout 08 80.
void AnswerSelection(FakeDevice& dev)
{
    dev.OnPrefix(Hex("47 43 06"), [](const Datagram& d) {
        const size_t n = d.bytes.size() >= 5 && d.bytes[3] == 0x08 && d.bytes[4] == 0x80 ? 5 : 3;
        return std::vector<devsim::Reply> { devsim::Reply(Bytes(d.bytes.begin(), d.bytes.begin() + long(n))) };
    });
}

class TeleTextTabTest : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        BuiltInTabFactories().Multiplexer = CreateMuxTab;
        BuiltInTabFactories().TeletextMux = CreateTeleTextMuxTab;
        Start();
        tab = static_cast<TTeleTextMuxTab*>(form->BuiltInTab(12));
        ASSERT_NE(tab, nullptr);
        tab->Timeouts = { 200, 200, 200, 200, 300, 300, 300, 300, 300, 0, 300, 300, 300, 300, 300 };
        SetDeviceTimeoutMs(DeviceTimeout::Out2TextMux, 300);
        fp = AddFreqPointNode();
        MuxNitVersionCounter = 0;
    }
    void TearDown() override
    {
        MuxMonitor().Stop();
        MainWindow::TearDown();
    }

    // The output lists (channel 1 outputs `outputFlags`, the other channels one program each)
    // and channel 2's input list read into the tab, the selection table and channel 2's
    // apply answered as the device does; the device's record of them cleared. Channel 2's
    // node is returned.
    QTreeWidgetItem* ReadChannel2(FakeDevice& dev, uint32_t format, const std::vector<uint8_t>& outputFlags,
                                  const std::vector<uint8_t>& inputFlags)
    {
        for (int ch = 1; ch <= 8; ++ch)
            AnswerList(dev, 0x08, ch, format, ch == 1 ? outputFlags : std::vector<uint8_t> { 0 });
        AnswerList(dev, 0x03, 2, format, inputFlags);
        AnswerSelection(dev);
        dev.OnPrefix(Hex("47 43 08 02 01"), Hex("47 43 08 02 01"));
        tab->BitBtn61Click();
        QTreeWidgetItem* ch2 = FindChNode(tab->TreeView8, 2);
        tab->TreeView8->setCurrentItem(ch2);
        tab->BitBtn58Click();
        devicemarker::WaitUntilAnswered(dev);
        dev.ClearReceived();
        return ch2;
    }

    // CH3's input list of three programs read into the tab (lists in format 1); its node.
    QTreeWidgetItem* ReadInput3(FakeDevice& dev)
    {
        AnswerList(dev, 0x03, 3, 1, { 0, 0, 0 });
        QTreeWidgetItem* ch3 = FindChNode(tab->TreeView8, 3);
        tab->TreeView8->setCurrentItem(ch3);
        tab->BitBtn58Click();
        EXPECT_EQ(ch3->childCount(), 3);
        return ch3;
    }

    // A teletext multiplexer in the tree, selected; lists in `format`.
    TDevTreeItem* Select(FakeDevice& dev, uint32_t format, int type = 12)
    {
        dev.OnPrefix(Hex("47 43 01"), Hex("47 43 01 00 D2 F0 00 05"));
        dev.OnPrefix(Hex("47 0F"), DevInfo(format));
        TDevTreeItem* node = AddDevice(fp, type, dev.Ip(), dev.Port());
        Click(node);
        devicemarker::WaitUntilAnswered(dev);
        dev.ClearReceived();
        return node;
    }
    void AddNitRow(const char* ts, const char* freq)
    {
        AnswerNitRow(seams, ts, freq);
        tab->BitBtn69Click();
    }

    TTeleTextMuxTab* tab = nullptr;
    TDevTreeItem* fp = nullptr;
};

TEST_F(TeleTextTabTest, EveryControlOfTheTabIsReachableByAText)
{
    EXPECT_TRUE(UnnamedControls(tab->tabMulTelet).isEmpty()) << UnnamedControls(tab->tabMulTelet).join(", ").toStdString();
}

TEST_F(TeleTextTabTest, TheNitCarriesThePrivateDescriptorAndTheVersionAfterTheMultiplexers)
{
    // The multiplexer tab sends first: version 1.
    FakeDevice mux;
    mux.OnPrefix(Hex("47 43 01"), Hex("00"));
    mux.OnPrefix(Hex("47 04"), Hex("47 04"));
    Click(AddDevice(fp, 2, mux.Ip(), mux.Port()));
    auto* muxTab = static_cast<TMuxTab*>(form->BuiltInTab(2));
    muxTab->Timeouts.Nit = 300;
    muxTab->CheckBox1->click();
    seams.modal = [](QDialog* d) {
        static_cast<TAboutBox4*>(d)->BitBtn1Click();
        return int(QDialog::Accepted);
    };
    muxTab->BitBtn10Click();
    // Each network as the operator types it: as made it is no value.
    TypeOver(muxTab->Edit313, QStringLiteral("1"));
    TypeOver(muxTab->Edit314, QStringLiteral("DTV"));
    muxTab->BitBtn88Click();
    ASSERT_TRUE(WaitForPrefix(mux, Hex("47 04 47")));
    ASSERT_EQ(devicemarker::SentBeforeMarker(mux, Hex("47 04")).size(), 1u);

    FakeDevice dev;
    Select(dev, 2);
    dev.OnPrefix(Hex("47 43 04"), Hex("47 43 04"));
    tab->CheckBox9->click();
    AddNitRow("1", "474");
    ASSERT_TRUE(tab->BitBtn68->isEnabled());
    TypeOver(tab->Edit119, QStringLiteral("1"));
    TypeOver(tab->Edit120, QStringLiteral("DTV"));
    tab->CheckBox10->click();
    tab->Edit122->setText("80");
    tab->Edit121->setText("0102");
    tab->BitBtn68Click();
    const std::vector<Bytes> nit = devicemarker::SentBeforeMarker(dev);
    ASSERT_EQ(nit.size(), 1u);
    const Bytes& sent = nit[0];
    ASSERT_EQ(sent.size(), 2048u);
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 8), Hex("47 43 04 47 40 10 10 00"));
    const std::vector<DecodedNit> nits = DecodeNitPackets(sent.data() + 3, 188);
    ASSERT_EQ(nits.size(), 1u);
    EXPECT_EQ(nits[0].version, 2);
    EXPECT_EQ(nits[0].networkId, 1);
    ASSERT_EQ(nits[0].descriptors.size(), 2u);
    EXPECT_EQ(nits[0].descriptors[0].name, "DTV");
    EXPECT_EQ(nits[0].descriptors[1].tag, 0x80);
    EXPECT_EQ(nits[0].descriptors[1].data, Hex("01 02"));
    ASSERT_EQ(nits[0].streams.size(), 1u);
    EXPECT_EQ(nits[0].streams[0].descriptors[0].cable.i_frequency, 0x04740000u);
    EXPECT_EQ(seams.messages, (QStringList { "NIT Send OK.", "NIT Send OK." }));

    // An answer that does not echo all three bytes is a failure.
    dev.ClearRules();
    dev.OnPrefix(Hex("47 43 04"), Hex("47 43 05"));
    tab->BitBtn68Click();
    EXPECT_EQ(seams.messages.last(), QStringLiteral("NIT Send Failed."));
}

TEST_F(TeleTextTabTest, TheListFileBringsBackRowsAndParameters)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("nit.bin");
    tab->CheckBox9->click();
    AddNitRow("1", "474");
    AddNitRow("2", "482.5");
    tab->Edit119->setText("7");
    tab->Edit120->setText("Net");
    tab->CheckBox10->click();
    tab->Edit122->setText("80");
    tab->Edit121->setText("0102");
    seams.files.push_back(path);
    tab->BitBtn72Click();
    ASSERT_EQ(ReadFile(path).size(), 4364);

    tab->BitBtn74Click();
    EXPECT_FALSE(tab->BitBtn68->isEnabled());
    tab->Edit119->setText("1");
    tab->Edit120->setText("DTV");
    tab->CheckBox10->click();
    tab->Edit122->clear();
    tab->Edit121->clear();

    seams.files.push_back(path);
    tab->BitBtn73Click();
    ASSERT_EQ(tab->ListView8->topLevelItemCount(), 2);
    EXPECT_EQ(tab->ListView8->topLevelItem(1)->text(0), QStringLiteral("2"));
    EXPECT_EQ(tab->ListView8->topLevelItem(1)->text(2), QStringLiteral("482.5"));
    EXPECT_EQ(tab->ListView8->topLevelItem(1)->text(4), QStringLiteral("64QAM"));
    EXPECT_EQ(tab->Edit119->text(), QStringLiteral("7"));
    EXPECT_EQ(tab->Edit120->text(), QStringLiteral("Net"));
    EXPECT_TRUE(tab->CheckBox10->isChecked());
    EXPECT_EQ(tab->Edit122->text(), QStringLiteral("80"));
    EXPECT_EQ(tab->Edit121->text(), QStringLiteral("0102"));
    EXPECT_TRUE(tab->BitBtn68->isEnabled());
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join("|").toStdString();

    const QString shortFile = dir.filePath("short.bin");
    WriteFile(shortFile, ReadFile(path).left(4363));
    seams.files.push_back(shortFile);
    tab->BitBtn73Click();
    EXPECT_EQ(seams.messages, QStringList { "File type is wrong " });
    EXPECT_EQ(tab->ListView8->topLevelItemCount(), 0);
}

class TeleTextSelectTest : public TeleTextTabTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(TeleTextSelectTest, SelectWritesTheWholeSelectionAppliesTheChannelAndNotifies)
{
    const uint32_t format = GetParam();
    FakeDevice dev;
    Select(dev, format);
    QTreeWidgetItem* ch2 = ReadChannel2(dev, format, { 0, 1 }, { 0, 0, 0, 0, 0, 0 });
    ASSERT_EQ(ch2->childCount(), 6);

    tab->TreeView8->setCurrentItem(FindPrgNode(tab->TreeView8, 2, 5));
    tab->BitBtn57Click();
    ASSERT_TRUE(WaitForPrefix(dev, Hex("43 1A")));
    const std::vector<Bytes> sent = devicemarker::SentBeforeMarker(dev);
    const std::vector<Bytes> writes = WithPrefix(sent, Hex("47 43 06"));
    ASSERT_EQ(writes.size(), 1u);
    const int records = format == 0 ? 32 : 128;
    const size_t at = format == 0 ? 3 : 5;
    ASSERT_EQ(writes[0].size(), at + size_t(8 * records));
    if (format != 0) {
        EXPECT_EQ(Bytes(writes[0].begin(), writes[0].begin() + 5), Hex("47 43 06 08 80"));
    }
    Bytes table(size_t(8 * records), 0);
    table[1] = 1;                    // channel 1's program 1, as the device output it
    table[size_t(records + 5)] = 1;  // the selected program
    EXPECT_EQ(Bytes(writes[0].begin() + long(at), writes[0].end()), table);
    EXPECT_EQ(WithPrefix(sent, Hex("47 43 08 02 01")).size(), 1u);
    EXPECT_EQ(WithPrefix(sent, Hex("43 1A")), std::vector<Bytes> { Hex("43 1A 02 00 05") });
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, TeleTextSelectTest, ::testing::Values(0u, 2u));

// A selection whose write, or whose channel's apply, is answered with something else than
// that command: the failure box; the device still hears of the change, and nothing after
// the failed write goes out.
TEST_F(TeleTextTabTest, ASelectionWriteOrApplyWithAnotherAnswerFails)
{
    const struct {
        const char* what;
        const char* request;
        const char* reply;
        const char* notAfter;
    } cases[] = {
        { "selection under another command", "47 43 06", "47 43 07 08 80", "47 43 08 02 01" },
        { "selection without its layout", "47 43 06", "47 43 06", "47 43 08 02 01" },
        { "apply answered as a list read", "47 43 08 02 01", "47 43 08 02 00 00 00 00", "47 43 08 01 00" },
        { "apply for another channel", "47 43 08 02 01", "47 43 08 03 01", "47 43 08 01 00" },
        { "apply cut short", "47 43 08 02 01", "47 43 08 02", "47 43 08 01 00" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDevice dev;
        Select(dev, 2);
        dev.OnPrefix(Hex(c.request), Hex(c.reply));
        QTreeWidgetItem* ch2 = ReadChannel2(dev, 2, { 0 }, { 0, 0 });
        ASSERT_EQ(ch2->childCount(), 2);
        seams.messages.clear();
        tab->TreeView8->setCurrentItem(FindPrgNode(tab->TreeView8, 2, 1));
        tab->BitBtn57->click();
        ASSERT_TRUE(WaitForPrefix(dev, Hex("43 1A")));
        const std::vector<Bytes> sent = devicemarker::SentBeforeMarker(dev);
        EXPECT_EQ(WithPrefix(sent, Hex(c.request)).size(), 1u);
        EXPECT_TRUE(WithPrefix(sent, Hex(c.notAfter)).empty());
        // The notice of the change is the last datagram.
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back(), Hex("43 1A 02 00 01"));
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
    }
}

TEST_F(TeleTextTabTest, ASelectionWithoutThisDevicesOutputListsSendsNothing)
{
    FakeDevice dev;
    Select(dev, 2);
    AnswerList(dev, 0x03, 1, 2, { 0, 0 });
    QTreeWidgetItem* ch1 = FindChNode(tab->TreeView8, 1);
    tab->TreeView8->setCurrentItem(ch1);
    tab->BitBtn58Click();
    ASSERT_EQ(ch1->childCount(), 2);
    dev.ClearReceived();
    // No output list was read from this device: no table to build the selection from.
    tab->TreeView8->setCurrentItem(FindPrgNode(tab->TreeView8, 1, 1));
    tab->BitBtn57Click();
    EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
    EXPECT_TRUE(devicemarker::NothingReached(dev));
}

// Selecting a teletext multiplexer that is online but silent asks its list format and
// nothing more, and shows no box (the selection reads silently). Refreshing every input
// channel, or the PID pass list, asks it once too, and says once that it failed.
TEST_F(TeleTextTabTest, ASilentDeviceIsAskedOnlyTheFirstQuestionOfASequence)
{
    FakeDevice dev;
    TDevTreeItem* node = AddDevice(fp, 12, dev.Ip(), dev.Port());
    MarkOnline(node);
    Click(node);
    std::vector<Bytes> sent = devicemarker::SentBeforeMarker(dev);
    std::erase_if(sent, [](const Bytes& b) { return Prefix("47 43 01").Matches(b); });  // the window's own probe
    EXPECT_EQ(sent, std::vector<Bytes> { Hex("47 0F") });
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();

    dev.ClearReceived();
    tab->btnD47WholeRefreshClick();
    EXPECT_EQ(devicemarker::SentBeforeMarker(dev), std::vector<Bytes> { Hex("47 0F") });
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });

    // PID Pass refresh: one table asked; the rows of the channels not asked stay.
    AddMuxPidRow(tab->ListView9, "4", "0x0100", "0x0200");
    dev.ClearReceived();
    seams.messages.clear();
    tab->BitBtn79Click();
    EXPECT_EQ(devicemarker::SentBeforeMarker(dev), std::vector<Bytes> { Hex("47 43 13 01") });
    ASSERT_EQ(tab->ListView9->topLevelItemCount(), 1);
    EXPECT_EQ(tab->ListView9->topLevelItem(0)->text(0), "4");
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
}

TEST_F(TeleTextTabTest, AFailingInputReadSetsTheProbeFlagAgainAndKeepsTheChannel)
{
    FakeDevice dev;
    Select(dev, 1);
    QTreeWidgetItem* ch3 = ReadInput3(dev);
    const QString text = ch3->text(0);

    // The next read gets no answer; while it waits the status thread leaves the device alone.
    dev.ClearRules();
    dev.OnPrefix(Hex("47 0F"), DevInfo(1));
    std::atomic<int> flagDuringRead { -1 };
    dev.OnPrefix(Hex("47 43 03 03"), [&](const Datagram&) {
        flagDuringRead = form->TeleTextProbeEnabled ? 1 : 0;
        return std::vector<devsim::Reply> {};
    });
    tab->BitBtn58Click();
    EXPECT_EQ(flagDuringRead, 0);
    EXPECT_TRUE(form->TeleTextProbeEnabled);
    EXPECT_EQ(ch3->childCount(), 3);
    EXPECT_EQ(ch3->text(0), text);
}

TEST_F(TeleTextTabTest, InputChOnTheRootWarnsAndReadsNoList)
{
    FakeDevice dev;
    Select(dev, 0);
    tab->TreeView8->setCurrentItem(tab->TreeView8->topLevelItem(0));
    tab->BitBtn58Click();
    EXPECT_EQ(seams.messages, QStringList { "Please Select Channel Number" });
    EXPECT_EQ(devicemarker::SentBeforeMarker(dev), std::vector<Bytes> { Hex("47 0F") });
}

TEST_F(TeleTextTabTest, PidPassRefreshListsTheRepliesAndSendGivesThemBack)
{
    FakeDevice dev;
    Select(dev, 2);
    dev.OnPrefix(Hex("47 43 13 02"), Hex("47 43 13 02 02 01 00 02 00 1F FF 00 11"));
    // A count that runs past its reply adds nothing; until channel 5 comes whole, Send
    // (which writes every channel) would clear channel 5's table, and sends nothing.
    auto ch5Whole = std::make_shared<std::atomic<bool>>(false);
    dev.OnPrefix(Hex("47 43 13 05"), [ch5Whole](const Datagram&) {
        return std::vector<devsim::Reply> { devsim::Reply(*ch5Whole ? Hex("47 43 13 05 00")
                                                                    : Hex("47 43 13 05 03 01 00 02 00")) };
    });
    for (uint8_t ch : { 1, 3, 4, 6, 7, 8 })
        dev.OnPrefix(Bytes { 0x47, 0x43, 0x13, ch }, Bytes { 0x47, 0x43, 0x13, ch, 0x00 });
    tab->BitBtn79Click();
    ASSERT_EQ(tab->ListView9->topLevelItemCount(), 2);
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
    seams.messages.clear();
    dev.ClearReceived();
    tab->BitBtn77Click();
    EXPECT_TRUE(devicemarker::NothingReached(dev));
    EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
    seams.messages.clear();
    *ch5Whole = true;
    tab->BitBtn79Click();
    ASSERT_EQ(tab->ListView9->topLevelItemCount(), 2);
    const QTreeWidgetItem* first = tab->ListView9->topLevelItem(0);
    EXPECT_EQ(QStringList({ first->text(0), first->text(1), first->text(2) }),
              QStringList({ "2", "0x0100", "0x0200" }));
    const QTreeWidgetItem* second = tab->ListView9->topLevelItem(1);
    EXPECT_EQ(QStringList({ second->text(0), second->text(1), second->text(2) }),
              QStringList({ "2", "0x1FFF", "0x0011" }));

    dev.ClearReceived();
    tab->BitBtn77Click();
    const std::vector<Bytes> sent = devicemarker::SentBeforeMarker(dev);
    ASSERT_EQ(sent.size(), 8u);
    for (int ch = 1; ch <= 8; ++ch) {
        ASSERT_EQ(sent[size_t(ch - 1)].size(), 1500u);
        const Bytes head(sent[size_t(ch - 1)].begin(), sent[size_t(ch - 1)].begin() + 5);
        EXPECT_EQ(head, (Bytes { 0x47, 0x43, 0x12, uint8_t(ch), uint8_t(ch == 2 ? 2 : 0) }));
    }
    EXPECT_EQ(Bytes(sent[1].begin() + 5, sent[1].begin() + 13), Hex("01 00 02 00 1F FF 00 11"));

    // A row that is no number stops the send before any channel goes out.
    auto* bad = new QTreeWidgetItem(tab->ListView9);
    bad->setText(0, "8");
    bad->setText(1, "0xZZ");
    bad->setText(2, "0x0001");
    dev.ClearReceived();
    tab->BitBtn77Click();
    EXPECT_TRUE(devicemarker::NothingReached(dev));
    EXPECT_EQ(seams.messages.size(), 1);
}

// --- reads the operator asks for ----------------------------------------------------------

// Every read button of the tab, and the toolbar's Remote Load, on a teletext multiplexer that
// does not give the read: silent, answering with the request back or under another command,
// or falling silent part-way through a read channel by channel. The device is asked up to the
// first question it leaves unanswered and nothing after it, the page keeps what it showed,
// and one box says that the read failed.
TEST_F(TeleTextTabTest, EveryReadTheOperatorPressesSaysOnceThatItFailed)
{
    FakeDevice dev;
    Select(dev, 1);
    tab->FormShow();
    // What the page shows: one output program on every channel, CH3's three input programs
    // and a PID pass row of channel 4.
    for (int ch = 1; ch <= 8; ++ch)
        AnswerList(dev, 0x08, ch, 1, { 1 });
    tab->BitBtn61Click();
    QTreeWidgetItem* in3 = ReadInput3(dev);
    ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    AddMuxPidRow(tab->ListView9, "4", "0x0100", "0x0200");

    TTeleTextMuxTab* t = tab;
    const QString in3Text = in3->text(0);
    const auto keepsInput3 = [in3, in3Text] { return in3->childCount() == 3 && in3->text(0) == in3Text; };
    const auto keepsOutputsFrom = [t](int from) { return silentreads::ChannelsShowOneProgram(t->TreeView9, from, 8); };
    const auto keepsPidRow = silentreads::OnlyRowOf(t->ListView9, "4");
    const auto press = silentreads::Pressing;
    const auto chooseInput3 = [t, in3] { t->TreeView8->setCurrentItem(in3); };
    const auto chooseOutput2 = [t] {
        t->TreeView9->setCurrentItem(FindChNode(t->TreeView9, 2));
        t->TreeView9Click();
    };
    const auto format1 = [](FakeDevice& d) { d.OnPrefix(Hex("47 0F"), DevInfo(1)); };
    const auto echoing = silentreads::Echoing;
    const Bytes info = Hex("47 0F");
    std::vector<silentreads::Case> cases = {
        { "Input Ch, silent", {}, chooseInput3, press(t->BitBtn58), { info }, keepsInput3 },
        { "Input Ch, its list unanswered", format1, chooseInput3, press(t->BitBtn58),
          { info, info, Hex("47 43 03 03 00") }, keepsInput3 },
        { "Input Ch, answering with the request back", echoing, chooseInput3, press(t->BitBtn58),
          { info, info, Hex("47 43 03 03") }, keepsInput3 },
        { "Input, silent", {}, {}, press(t->btnD47WholeRefresh), { info }, keepsInput3 },
        { "Input, silent from CH2's list",
          [format1](FakeDevice& d) {
              format1(d);
              AnswerList(d, 0x03, 1, 1, { 0, 0 });
          },
          {}, press(t->btnD47WholeRefresh), { info, info, Hex("47 43 03 01"), info, info, Hex("47 43 03 02") },
          keepsInput3 },
        { " Output, silent", {}, {}, press(t->BitBtn61), { info }, keepsOutputsFrom(1) },
        { " Output, silent from CH4's list",
          [format1](FakeDevice& d) {
              format1(d);
              for (int ch = 1; ch <= 3; ++ch)
                  AnswerList(d, 0x08, ch, 1, { 1 });
          },
          {}, press(t->BitBtn61),
          { info, Hex("47 43 08 01 00"), Hex("47 43 08 02 00"), Hex("47 43 08 03 00"), Hex("47 43 08 04 00") },
          keepsOutputsFrom(4) },
        { "Refreash Ch, silent", {}, chooseOutput2, press(t->btnD47ChRefresh), { Hex("47 43 08 02 00") },
          keepsOutputsFrom(1) },
        { "Refreash Ch, answering with the request back", echoing, chooseOutput2, press(t->btnD47ChRefresh),
          { Hex("47 43 08 02 00") }, keepsOutputsFrom(1) },
        { "PID Pass Refresh, silent", {}, {}, press(t->BitBtn79), { Hex("47 43 13 01") }, keepsPidRow },
        { "PID Pass Refresh, silent from CH3",
          [](FakeDevice& d) {
              d.OnPrefix(Hex("47 43 13 01"), Hex("47 43 13 01 00"));
              d.OnPrefix(Hex("47 43 13 02"), Hex("47 43 13 02 00"));
          },
          {}, press(t->BitBtn79), { Hex("47 43 13 01"), Hex("47 43 13 02"), Hex("47 43 13 03") }, keepsPidRow },
        // Each channel answers, none with its table: every channel is asked, none loses a row.
        { "PID Pass Refresh, answering with the request back", echoing, {}, press(t->BitBtn79),
          { Hex("47 43 13 01"), Hex("47 43 13 02"), Hex("47 43 13 03"), Hex("47 43 13 04"), Hex("47 43 13 05"),
            Hex("47 43 13 06"), Hex("47 43 13 07"), Hex("47 43 13 08") },
          keepsPidRow },
    };
    const auto set = [](QLineEdit* e, const char* text) { return [e, text] { e->setText(QLatin1String(text)); }; };
    const auto shows = [](QLineEdit* e, const char* text) { return [e, text] { return e->text() == QLatin1String(text); }; };
    const auto tick = [](QRadioButton* r) { return [r] { r->setChecked(true); }; };
    const auto ticked = [](QRadioButton* r) { return [r] { return r->isChecked(); }; };
    const auto choose = [](QComboBox* c, const char* text) { return [c, text] { Choose(c, QLatin1String(text)); }; };
    const auto chosen = [](QComboBox* c, const char* text) {
        return [c, text] { return c->currentText() == QLatin1String(text); };
    };
    const struct {
        const char* what;
        QAbstractButton* button;
        const char* request;
        std::function<void()> before;
        std::function<bool()> keeps;
    } oneExchange[] = {
        { "rate Read", t->BitBtn64, "47 43 01", set(t->Edit115, "1.000"), shows(t->Edit115, "1.000") },
        { "TS id Read", t->BitBtn62, "47 43 01", set(t->Edit114, "7"), shows(t->Edit114, "7") },
        { "SDT Read", t->BitBtn66, "47 43 09 00", tick(t->RadioButton92), ticked(t->RadioButton92) },
        { "PID mapping Read", t->btnPidMappingGet, "47 43 0A 00", tick(t->rbPidNotMap), ticked(t->rbPidNotMap) },
        { "org network id Read", t->btnTeleOrgNetworkIdGet, "47 43 0D 00", set(t->edtTeleOrgNetworkId, "258"),
          shows(t->edtTeleOrgNetworkId, "258") },
        { "data-server ports Read", t->btnTeleTextDataServicePorts, "47 43 15 00", choose(t->cbEPGPorts, "3"),
          chosen(t->cbEPGPorts, "3") },
        { "intervals Read", t->btnTeleMuxIntervalGet, "47 43 18 00", choose(t->cbPmtInterval, "5"),
          chosen(t->cbPmtInterval, "5") },
        { "backup programs Get", t->fmSparePrg1->btnGetTransparentTransmitTable, "47 43 19 00", {},
          keepsInput3 },
    };
    for (const auto& r : oneExchange)
        silentreads::AddOneExchangeRead(&cases, r.what, 3, r.before, press(r.button), Hex(r.request), r.keeps);
    // Last: the reload empties the output tree before the tab reads the device again.
    cases.push_back({ "Remote Load, then silent",
                      [](FakeDevice& d) { d.OnPrefix(Hex("47 0A"), Hex("47 0A")); }, {},
                      press(form->SpeedButton3), { Hex("47 0A"), info }, keepsInput3 });
    silentreads::ExpectEachSaidOnce(dev, seams, cases);
}

// "Input Ch" waits for its list under the progress dialog, which names the read (its title,
// the step under way) and whose bar moves as the steps go and with the wait within a step.
// Cancel on the dialog, Escape on it or closing its window gives the read up: no box, the
// channel keeps what it showed, nothing more is asked. A list that comes shows.
TEST_F(TeleTextTabTest, InputChShowsWhatItWaitsForAndCanBeGivenUp)
{
    FakeDevice dev;
    Select(dev, 1);
    QTreeWidgetItem* ch3 = ReadInput3(dev);
    // A wait the operator ends, not the clock; the bar's one-second steps come at once.
    SetDeviceTimeoutMs(DeviceTimeout::Out2TextMux, 60000);
    frmProgress->Timer1->setInterval(1);
    TfrmProgress* dialog = frmProgress;
    const struct {
        const char* what;
        std::function<void(devsim::Gate&)> act;  // while the list is on its way
        int programs;                             // CH3's afterwards
    } cases[] = {
        { "Cancel", [dialog](devsim::Gate&) { PostClick(dialog->btnCancel); }, 3 },
        { "Escape on the dialog", [dialog](devsim::Gate&) { PostKey(dialog, Qt::Key_Escape); }, 3 },
        { "the dialog's window closed",
          [dialog](devsim::Gate&) { QCoreApplication::postEvent(dialog, new QCloseEvent); }, 3 },
        { "the list comes", [](devsim::Gate& gate) { gate.open = true; }, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto gate = std::make_shared<devsim::Gate>();
        dev.ClearRules();
        dev.OnPrefix(Hex("47 0F"), DevInfo(1));
        const Bytes header = Hex("47 43 03 03 00 00 00 02");
        const Bytes data = ListData(3, 1, { 0, 0 });
        dev.OnPrefix(Hex("47 43 03 03 00"), [gate, header, data](const Datagram&) {
            gate->Wait();
            return devsim::SegmentedReplies(header, data);
        });
        devicemarker::Forget(dev);
        seams.messages.clear();
        QString title;
        QString text;
        int bar = 0;
        OperatorScript op;
        op.When([&] { return !Sent(dev, Hex("47 43 03 03")).empty() && dialog->isVisible()
                             && dialog->ProgressBar1->value() >= 2; },
                [&] {
                    title = dialog->windowTitle();
                    text = dialog->lblText->text();
                    bar = dialog->ProgressBar1->value();
                    c.act(*gate);
                });
        silentreads::Press(tab->BitBtn58);
        gate->open = true;
        EXPECT_TRUE(op.Done());
        EXPECT_EQ(title, QStringLiteral("Input Ch"));
        EXPECT_TRUE(text.contains(QStringLiteral("CH3")) && text.contains(QStringLiteral("input list")))
            << text.toStdString();
        // The list format's step is done, and the wait for the list moves the bar on, short
        // of the list's end.
        EXPECT_GE(bar, 2);
        EXPECT_LT(bar, dialog->ProgressBar1->maximum());
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        EXPECT_EQ(ch3->childCount(), c.programs);
        const std::vector<Bytes> sent = devicemarker::SentBeforeMarker(dev);
        EXPECT_EQ(sent, (std::vector<Bytes> { Hex("47 0F"), Hex("47 0F"), Hex("47 43 03 03 00") }));
    }
}

// --- configuration file -------------------------------------------------------------------

class TeleTextConfigTest : public TeleTextTabTest {
protected:
    void SetUp() override
    {
        TeleTextTabTest::SetUp();
        tab->Timeouts.ConfigRead = 300;
    }
    // The file Local Save writes from `dev` answering as AnswerAsSaved says, shown as a
    // device of channel 2.
    QByteArray SavedFrom(FakeDevice& dev, const QString& path)
    {
        AnswerAsSaved(dev);
        Select(dev, 2);
        tab->SaveConfig(path);
        return ReadFile(path);
    }
    // A device in list format 2 with programs on channels 1 and 2 (channel 1's first and
    // channel 2's second in the output), one more on each other channel, TS id 100, SDT on,
    // PID mapping off, one PID pair on channel 3 and a device block.
    static void AnswerAsSaved(FakeDevice& dev)
    {
        dev.OnPrefix(Hex("47 43 01"), Hex("47 43 01 00 D2 F0 00 64"));
        for (int ch = 1; ch <= 8; ++ch) {
            AnswerList(dev, 0x08, ch, 2,
                       ch == 1 ? std::vector<uint8_t> { 1, 0 }
                       : ch == 2 ? std::vector<uint8_t> { 0, 1 }
                                 : std::vector<uint8_t> { 0 });
            dev.OnPrefix(Bytes { 0x47, 0x43, 0x13, uint8_t(ch) },
                         ch == 3 ? Hex("47 43 13 03 01 01 00 02 00") : Bytes { 0x47, 0x43, 0x13, uint8_t(ch), 0 });
        }
        dev.OnPrefix(Hex("47 43 09 00"), Hex("47 43 09 00 01"));
        dev.OnPrefix(Hex("47 43 0A 00"), Hex("47 43 0A 00 01"));
        dev.OnPrefix(Hex("47 43 0D 00"), Hex("47 43 0D 00 00 07"));
        dev.OnPrefix(Hex("47 43 11 00"), Hex("47 43 11 00 03 00 80"));
    }
    // A device that takes every write of a load and answers its input lists.
    static void AnswerWrites(FakeDevice& dev)
    {
        for (int ch = 1; ch <= 8; ++ch) {
            AnswerList(dev, 0x03, ch, 2, ch <= 2 ? std::vector<uint8_t> { 0, 0 } : std::vector<uint8_t> { 0 });
            const Bytes apply { 0x47, 0x43, 0x08, uint8_t(ch), 0x01 };
            dev.OnPrefix(apply, apply);
            AnswerList(dev, 0x08, ch, 2, { 0 });
        }
        AnswerSelection(dev);
        // A program change is answered with its command and channel.
        dev.OnPrefix(Hex("47 43 07"), [](const Datagram& d) {
            return std::vector<devsim::Reply> { devsim::Reply(Bytes(d.bytes.begin(), d.bytes.begin() + 4)) };
        });
        for (const char* p : { "47 43 09 01", "47 43 0A 01 01" })
            dev.OnPrefix(Hex(p), Hex(p));
    }
    // A good file: one program on channel 1, written by the codec.
    static QByteArray GoodFile()
    {
        auto c = std::make_unique<TeleTextMuxConfig>();
        c->ListFormat = 2;
        c->Tables[0].Count = 1;
        c->Tables[0].Items[0].Channel = 1;
        c->RateMbps = 54;
        c->TsId = 0x100;
        c->PidSlots[2] = { 1, 1, 0, 2, 0 };
        c->Block = { 3, 0, 0x80 };
        return EncodeTeleTextMuxConfigFile(*c);
    }
    static uint32_t Le32At(const QByteArray& f, int at)
    {
        return GetLe32(reinterpret_cast<const uint8_t*>(f.constData()) + at);
    }
    static Bytes BytesAt(const QByteArray& f, int at, int n)
    {
        return Bytes(f.begin() + at, f.begin() + at + n);
    }
};

TEST_F(TeleTextConfigTest, ASavedFileHoldsTheDevicesSettingsAndLoadsIntoAnotherDeviceAsStored)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("teletext.cfg");
    FakeDevice a;
    const QByteArray file = SavedFrom(a, path);
    ASSERT_EQ(file.size(), 557147);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    EXPECT_EQ(BytesAt(file, 0, 4), Hex("4D 55 4C 09"));
    EXPECT_EQ(Le32At(file, 4), 2u);
    EXPECT_EQ(Le32At(file, 8), 2u);               // channel 1's output table: two programs
    EXPECT_EQ(Le32At(file, 8 + 60932), 2u);       // channel 2's
    EXPECT_EQ(Le32At(file, 8 + 7 * 60932), 1u);   // channel 8's
    double rate = 0;
    std::memcpy(&rate, file.constData() + 487464, sizeof rate);
    EXPECT_EQ(rate, 54.0);
    EXPECT_EQ(Le32At(file, 487472), 0x100u);      // the TS id text 100 read as hexadecimal
    EXPECT_EQ(BytesAt(file, 487476, 3), Hex("01 00 00"));  // SDT on, PID mapping off
    EXPECT_EQ(Le32At(file, 487479), 1u);          // channel 1: no pairs
    EXPECT_EQ(BytesAt(file, 487479 + 4, 2), Hex("00 00"));
    EXPECT_EQ(Le32At(file, 487479 + 2 * 516), 5u);
    EXPECT_EQ(BytesAt(file, 487479 + 2 * 516 + 4, 6), Hex("01 01 00 02 00 00"));
    EXPECT_EQ(Le32At(file, 491607), 3u);
    EXPECT_EQ(BytesAt(file, 491611, 4), Hex("03 00 80 00"));

    FakeDevice b;
    AnswerWrites(b);
    Select(b, 2);
    tab->LoadConfig(path);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    // The device block is the last of the load's writes and has no answer to wait for.
    ASSERT_TRUE(WaitForPrefix(b, Hex("47 43 11 01")));
    const std::vector<Bytes> sent = devicemarker::SentBeforeMarker(b);
    EXPECT_EQ(WithPrefix(sent, Hex("47 43 02")), std::vector<Bytes> { Hex("47 43 02 00 D2 F0") });
    EXPECT_EQ(WithPrefix(sent, Hex("47 43 05")), std::vector<Bytes> { Hex("47 43 05 00 64") });
    EXPECT_EQ(WithPrefix(sent, Hex("47 43 09 01")), std::vector<Bytes> { Hex("47 43 09 01 01 00") });
    EXPECT_EQ(WithPrefix(sent, Hex("47 43 0A 01")), std::vector<Bytes> { Hex("47 43 0A 01 01") });
    const std::vector<Bytes> selection = WithPrefix(sent, Hex("47 43 06"));
    ASSERT_EQ(selection.size(), 1u);
    Bytes expected = Hex("47 43 06 08 80");
    expected.resize(5 + 8 * 128, 0);
    expected[5] = 1;              // channel 1, program 0
    expected[5 + 128 + 1] = 1;    // channel 2, program 1
    EXPECT_EQ(selection[0], expected);
    for (int ch = 1; ch <= 8; ++ch)
        EXPECT_EQ(WithPrefix(sent, Bytes { 0x47, 0x43, 0x08, uint8_t(ch), 0x01 }).size(), 1u) << ch;
    // Ten stored programs, in table and record order, in the form with the ECM PIDs.
    const std::vector<Bytes> modifies = WithPrefix(sent, Hex("47 43 07"));
    ASSERT_EQ(modifies.size(), 10u);
    const PrgInfo second = ListProgram(2, 1, 1);
    std::vector<uint8_t> text(kMaxPrgTlvSize);
    text.resize(size_t(BuildPrgTlvEcm(second, text.data(), int(text.size()))));
    const Bytes head { 0x47, 0x43, 0x07, 0x02, uint8_t((text.size() + 2) >> 8), uint8_t(text.size() + 2), 0x00, 0x02 };
    EXPECT_EQ(modifies[3], Concat({ head, text }));
    EXPECT_EQ(WithPrefix(sent, Hex("47 43 12")),
              (std::vector<Bytes> { Hex("47 43 12 01 00"), Hex("47 43 12 02 00"), Hex("47 43 12 03 01 01 00 02 00"),
                                    Hex("47 43 12 04 00"), Hex("47 43 12 05 00"), Hex("47 43 12 06 00"),
                                    Hex("47 43 12 07 00"), Hex("47 43 12 08 00") }));
    // The input lists read first (24), the load's 32 writes with the device block last, then
    // the format and the eight output lists read back.
    ASSERT_EQ(sent.size(), 65u);
    EXPECT_EQ(sent[55], Hex("47 43 11 01 03 00 80"));
    // The settings went through the tab's own controls, and the input lists show the routing.
    EXPECT_EQ(tab->Edit114->text(), QStringLiteral("0100"));
    EXPECT_TRUE(tab->RadioButton91->isChecked());
    EXPECT_TRUE(tab->rbPidNotMap->isChecked());
    EXPECT_EQ(GetNodeImage(FindPrgNode(tab->TreeView8, 1, 0)), 4);
    EXPECT_EQ(GetNodeImage(FindPrgNode(tab->TreeView8, 1, 1)), 6);
    EXPECT_EQ(GetNodeImage(FindPrgNode(tab->TreeView8, 2, 1)), 4);
}

// A Local Load given up with Escape while the device waits to take channel 3's apply shows
// no box, sends nothing more, and leaves one line in the report list: the four settings,
// the selection and two applies of the load's 32 writes went out.
TEST_F(TeleTextConfigTest, ALocalLoadGivenUpPartWayLeavesALineAndNoBox)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("teletext.cfg");
    FakeDevice a;
    ASSERT_EQ(SavedFrom(a, path).size(), 557147);

    FakeDevice b;
    b.OnPrefix(Hex("47 43 08 03 01"), [](const Datagram&) { return std::vector<devsim::Reply> {}; });
    AnswerWrites(b);
    Select(b, 2);
    form->show();
    const QString text = QStringLiteral("Local Load given up after step 7 of 32");
    seams.messages.clear();
    b.ClearReceived();
    givenup::EscapeAtStep(form->TreeView1, b, Hex("47 43 08 03 01"), [this, path] { tab->LoadConfig(path); });
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    const std::vector<Bytes> sent = devicemarker::SentBeforeMarker(b);
    EXPECT_TRUE(WithPrefix(sent, Hex("47 43 07")).empty());
    EXPECT_TRUE(WithPrefix(sent, Hex("47 43 11 01")).empty());
    // The input lists read first (24), then the load's writes up to the apply given up.
    ASSERT_EQ(sent.size(), 32u);
    EXPECT_EQ(sent.back(), Hex("47 43 08 03 01"));
    QStringList lines;
    for (int i = 0; i < form->ListView2->topLevelItemCount(); ++i)
        if (form->ListView2->topLevelItem(i)->text(3) == text)
            lines << form->ListView2->topLevelItem(i)->text(1);
    EXPECT_EQ(lines, QStringList { QString::fromStdString(b.Ip()) });
}

TEST_F(TeleTextConfigTest, ADamagedFileSendsNothingNotEvenAListRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("teletext.cfg");
    FakeDevice dev;
    AnswerWrites(dev);
    Select(dev, 2);
    const QByteArray good = GoodFile();
    ASSERT_EQ(good.size(), 557147);
    struct Damage {
        const char* what;
        int at;
        Bytes bytes;
        int size;
    };
    const Damage damages[] = {
        { "the multiplexer's file", 0, Hex("4D 55 4C 0A"), 557405 },
        { "another signature", 3, Hex("0A"), 0 },
        { "one byte short", 0, {}, 557146 },
        { "list format 3", 4, Hex("03"), 0 },
        { "129 programs on channel 1", 8, Hex("81"), 0 },
        { "a program stored under another channel", 8 + 4, Hex("02"), 0 },
        { "33 streams", 8 + 4 + 12, Hex("21"), 0 },
        { "a rate of a fraction of a kbit/s", 487464 + 5, Hex("01"), 0 },
        { "a TS id with hexadecimal letters", 487472, Hex("0A"), 0 },
        { "a PID slot of 513 bytes", 487479 + 2 * 516, Hex("01 02"), 0 },
        { "a count past its slot", 487479 + 2 * 516 + 4, Hex("02"), 0 },
        { "a device block of 32765 bytes", 491607, Hex("FD 7F"), 0 },
    };
    for (const Damage& d : damages) {
        QByteArray file = good;
        if (d.size)
            file.resize(d.size);
        if (!d.bytes.empty())
            std::memcpy(file.data() + d.at, d.bytes.data(), d.bytes.size());
        WriteFile(path, file);
        seams.messages.clear();
        dev.ClearReceived();
        tab->LoadConfig(path);
        EXPECT_TRUE(devicemarker::NothingReached(dev)) << d.what;
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" }) << d.what;
    }
}

TEST_F(TeleTextConfigTest, ASaveWhoseReadFailsLeavesTheOldFileOrNone)
{
    QTemporaryDir dir;
    struct Silent {
        const char* what;
        Bytes request;
    };
    const Silent cases[] = {
        { "an output list", Hex("47 43 08 05") },
        { "a PID pass table", Hex("47 43 13 04") },
        { "the device block", Hex("47 43 11 00") },
        { "the org network id", Hex("47 43 0D 00") },
        { "the rate and TS id", Hex("47 43 01") },
        { "the SDT switch", Hex("47 43 09 00") },
        { "the PID mapping", Hex("47 43 0A 00") },
    };
    for (const Silent& c : cases) {
        FakeDevice dev;
        dev.OnPrefix(c.request, [](const Datagram&) { return std::vector<devsim::Reply> {}; });
        AnswerAsSaved(dev);
        Select(dev, 2);
        seams.messages.clear();
        const QString older = dir.filePath("older.cfg");
        WriteFile(older, "older file");
        tab->SaveConfig(older);
        EXPECT_EQ(ReadFile(older), QByteArray("older file")) << c.what;
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" }) << c.what;
        const QString none = dir.filePath("none.cfg");
        tab->SaveConfig(none);
        EXPECT_FALSE(QFile::exists(none)) << c.what;
    }
}

// The settings shown are not this device's: a save whose settings reads fail writes no
// file, and shows its failure once (the PID mapping's own message included).
TEST_F(TeleTextConfigTest, ASaveTakesNoSettingItDidNotReadFromThisDevice)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("teletext.cfg");
    const struct {
        const char* what;
        const char* request;
        const char* reply;
    } cases[] = {
        { "settings under another echo", "47 43 01", "47 43 02 00 D2 F0 00 64" },
        { "settings cut short", "47 43 01", "47 43 01 00" },
        { "SDT of six bytes", "47 43 09 00", "47 43 09 00 01 00" },
        { "PID mapping in the write form", "47 43 0A 00", "47 43 0A 01 01" },
    };
    for (const auto& c : cases) {
        FakeDevice dev;
        const Bytes reply = Hex(c.reply);
        dev.OnPrefix(Hex(c.request), [reply](const Datagram&) { return std::vector<devsim::Reply> { devsim::Reply(reply) }; });
        AnswerAsSaved(dev);
        Select(dev, 2);
        seams.messages.clear();
        tab->SaveConfig(path);
        EXPECT_FALSE(QFile::exists(path)) << c.what;
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" }) << c.what;
        EXPECT_TRUE(devicemarker::SentBeforeMarker(dev, Hex("47 43 13")).empty()) << c.what;
    }
}

// A load into a silent device asks the first input channel's list format and stops there:
// one wait and one failure box, nothing of the file sent.
TEST_F(TeleTextConfigTest, ALoadIntoASilentDeviceAsksOnlyItsFirstQuestion)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("teletext.cfg");
    FakeDevice dev;
    Select(dev, 2);
    dev.ClearRules();
    WriteFile(path, GoodFile());
    tab->LoadConfig(path);
    EXPECT_EQ(devicemarker::SentBeforeMarker(dev), std::vector<Bytes> { Hex("47 0F") });
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
}

// A file longer than the record loads its record from the start; the rest is not sent.
TEST_F(TeleTextConfigTest, ALongerFileLoadsItsRecord)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("teletext.cfg");
    FakeDevice dev;
    AnswerWrites(dev);
    Select(dev, 2);
    WriteFile(path, GoodFile() + QByteArray(500, char(0x47)));
    tab->LoadConfig(path);
    ASSERT_TRUE(WaitForPrefix(dev, Hex("47 43 11 01")));
    const std::vector<Bytes> sent = devicemarker::SentBeforeMarker(dev);
    EXPECT_EQ(WithPrefix(sent, Hex("47 43 11 01")), std::vector<Bytes> { Hex("47 43 11 01 03 00 80") });
    EXPECT_EQ(WithPrefix(sent, Hex("47 43 12 03")), std::vector<Bytes> { Hex("47 43 12 03 01 01 00 02 00") });
    EXPECT_EQ(WithPrefix(sent, Hex("47 43 07")).size(), 1u);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
}

// --- Realtime Monitor -------------------------------------------------------------------

// The monitor takes a teletext multiplexer's reading only when it repeats 47 43 10 and
// reaches the last rate byte (byte 6); any other answer counts as none: the chart empties
// and the texts keep what they showed.
TEST_F(TeleTextTabTest, TheMonitorTakesNoReadingFromAnotherAnswer)
{
    FakeDevice dev;
    Select(dev, 0);
    tab->IsOnline = [] { return true; };
    MuxMonitor().TimeoutMs = 200;
    // The timer runs, but only the ticks of the test poll.
    MuxMonitor().Timer2->setInterval(24 * 3600 * 1000);
    tab->PageControl13->setCurrentWidget(tab->TabSheet49);
    ASSERT_TRUE(MuxMonitor().Running());
    const auto settled = [this] {
        // The cap only turns a poll that never ends into a failure.
        const QDeadlineTimer cap(60000);
        while (DevicePollInFlight(tab->tabMulTelet) && !cap.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(1);
        }
        QCoreApplication::processEvents();
        return !DevicePollInFlight(tab->tabMulTelet);
    };
    for (const char* reply : { "47 43 11 03 10 00 00", "47 43 10 03 10 00", "47 10 03 10 00 00 00" }) {
        SCOPED_TRACE(reply);
        dev.ClearRules();
        dev.OnPrefix(Hex("47 43 10"), Hex("47 43 10 05 10 00 00"));
        MuxMonitor().Timer2Timer();
        ASSERT_TRUE(settled());
        ASSERT_EQ(tab->Edit117->text(), QStringLiteral("PrgNum:5"));
        ASSERT_EQ(tab->Chart2->Series->count(), 1);

        dev.ClearRules();
        dev.OnPrefix(Hex("47 43 10"), Hex(reply));
        dev.ClearReceived();
        MuxMonitor().Timer2Timer();
        ASSERT_TRUE(settled());
        EXPECT_EQ(tab->Chart2->Series->count(), 0);
        EXPECT_EQ(tab->Edit117->text(), QStringLiteral("PrgNum:5"));
        EXPECT_EQ(devicemarker::SentBeforeMarker(dev), std::vector<Bytes> { Hex("47 43 10") });
    }
    MuxMonitor().Stop();
    MuxMonitor().Timer2->setInterval(500);
    JoinDevicePolls();
}

// --- Remote Setting ---------------------------------------------------------------------

// Each Read and Setting of the Remote Setting page against the answers a device may give:
// what is sent, what the page shows, and the failure it reports. An answered write counts
// only when the reply echoes its command with the sub-command.
TEST_F(TeleTextTabTest, RemoteSettingReadsAndWritesCheckTheirAnswers)
{
    FakeDevice dev;
    Select(dev, 0);
    tab->PageControl13->setCurrentWidget(tab->TabSheet48);
    struct Case {
        const char* what;
        std::function<void()> before;   // the operator's edits
        QPushButton* TTeleTextMuxTab::*button;
        const char* request;            // what the device is sent
        const char* reply;              // empty: it stays silent
        std::function<bool()> shows;    // what the page shows afterwards
        QStringList messages;
    };
    const QStringList failed { "Operation failed" };
    const QStringList sdtFailed { "Setting SDT Failed" };
    auto text = [](QLineEdit* e, const char* t) { return [e, t] { return e->text() == QLatin1String(t); }; };
    auto set = [](QLineEdit* e, const char* t) { return [e, t] { e->setText(QLatin1String(t)); }; };
    auto none = [] {};
    auto any = [] { return true; };
    TTeleTextMuxTab* t = tab;
    // The operator chooses every entry of the port lists, and of the interval lists.
    auto choosePorts = [t] {
        Choose(t->cbDataBroadcastPort, QStringLiteral("Disable"));
        Choose(t->cbEPGPorts, QStringLiteral("Disable"));
        Choose(t->cbNitSrcPort, QStringLiteral("Manual"));
    };
    auto chooseIntervals = [t] {
        for (QComboBox* c : { t->cbBasicTimeUnit, t->cbPatInterval, t->cbPmtInterval, t->cbSdtInterval })
            Choose(c, c->itemText(0));
    };
    // The broadcast port list as the tab fills it when first shown, its first item chosen.
    auto ports = [t] {
        t->cbDataBroadcastPort->clear();
        for (int code = 0; code <= 2; ++code)
            t->cbDataBroadcastPort->addItem(code == 0 ? QStringLiteral("Disable") : QString::number(code), code);
        t->cbDataBroadcastPort->setCurrentIndex(0);
    };
    const Case cases[] = {
        { "rate read", set(t->Edit115, "1.000"), &TTeleTextMuxTab::BitBtn64, "47 43 01", "47 43 01 00 30 D4 00 05",
          text(t->Edit115, "12.500"), {} },
        { "rate read under another echo", set(t->Edit115, "1.000"), &TTeleTextMuxTab::BitBtn64, "47 43 01",
          "47 43 02 00 30 D4 00 05", text(t->Edit115, "1.000"), failed },
        { "rate read of a silent device", set(t->Edit115, "1.000"), &TTeleTextMuxTab::BitBtn64, "47 43 01", "",
          text(t->Edit115, "1.000"), failed },
        { "rate setting", set(t->Edit115, "12.5"), &TTeleTextMuxTab::BitBtn65, "47 43 02 00 30 D4", "", any, {} },
        { "TS id read", set(t->Edit114, "1"), &TTeleTextMuxTab::BitBtn62, "47 43 01", "47 43 01 00 30 D4 01 2C",
          text(t->Edit114, "300"), {} },
        { "TS id setting", set(t->Edit114, "70000"), &TTeleTextMuxTab::BitBtn63, "47 43 05 11 70", "", any, {} },
        { "SDT read off", [t] { t->RadioButton91->setChecked(true); }, &TTeleTextMuxTab::BitBtn66, "47 43 09 00",
          "47 43 09 00 00", [t] { return t->RadioButton92->isChecked(); }, {} },
        { "SDT read of six bytes", [t] { t->RadioButton91->setChecked(true); }, &TTeleTextMuxTab::BitBtn66,
          "47 43 09 00", "47 43 09 00 00 00", [t] { return t->RadioButton91->isChecked(); }, failed },
        { "SDT setting echoed", [t] { t->RadioButton91->setChecked(true); }, &TTeleTextMuxTab::BitBtn67,
          "47 43 09 01 01 00", "47 43 09 01 01 00", any, {} },
        { "SDT setting answered 47 43", none, &TTeleTextMuxTab::BitBtn67, "47 43 09 01", "47 43", any, sdtFailed },
        { "SDT setting answered by another command", none, &TTeleTextMuxTab::BitBtn67, "47 43 09 01",
          "47 43 76 01 01 00", any, sdtFailed },
        { "SDT setting answered in the read form", none, &TTeleTextMuxTab::BitBtn67, "47 43 09 01",
          "47 43 09 00 01", any, sdtFailed },
        { "SDT setting unanswered", none, &TTeleTextMuxTab::BitBtn67, "47 43 09 01", "", any, sdtFailed },
        { "org network id read", set(t->edtTeleOrgNetworkId, "1"), &TTeleTextMuxTab::btnTeleOrgNetworkIdGet,
          "47 43 0D 00", "47 43 0D 00 01 02", text(t->edtTeleOrgNetworkId, "258"), {} },
        { "org network id setting", set(t->edtTeleOrgNetworkId, "258"), &TTeleTextMuxTab::btnTeleOrgNetworkIdSet,
          "47 43 0D 01 01 02", "47 43 0D 01", any, {} },
        { "org network id setting answered in the read form", set(t->edtTeleOrgNetworkId, "258"),
          &TTeleTextMuxTab::btnTeleOrgNetworkIdSet, "47 43 0D 01 01 02", "47 43 0D 00 01 02", any, failed },
        { "org network id setting unanswered", set(t->edtTeleOrgNetworkId, "258"),
          &TTeleTextMuxTab::btnTeleOrgNetworkIdSet, "47 43 0D 01 01 02", "", any, failed },
        { "ports setting", choosePorts, &TTeleTextMuxTab::btnDataServicePorts, "47 43 15 01 00 00 00", "47 43 15 01",
          any, {} },
        { "ports setting answered in the read form", choosePorts, &TTeleTextMuxTab::btnDataServicePorts,
          "47 43 15 01 00 00 00", "47 43 15 00 01 02 03", any, failed },
        { "intervals setting", chooseIntervals, &TTeleTextMuxTab::btnTeleMuxIntervalSet, "47 43 18 01 01 01 01 01",
          "47 43 18 01", any, {} },
        { "intervals setting answered in the read form", chooseIntervals, &TTeleTextMuxTab::btnTeleMuxIntervalSet,
          "47 43 18 01", "47 43 18 00 01 01 01 01", any, failed },
        { "PID mapping read", [t] { t->rbPidMap->setChecked(true); }, &TTeleTextMuxTab::btnPidMappingGet,
          "47 43 0A 00", "47 43 0A 00 01", [t] { return t->rbPidNotMap->isChecked(); }, {} },
        { "PID mapping read under another echo", [t] { t->rbPidMap->setChecked(true); },
          &TTeleTextMuxTab::btnPidMappingGet, "47 43 0A 00", "47 43 0A 01 01", [t] { return t->rbPidMap->isChecked(); },
          failed },
        { "PID mapping setting", [t] { t->rbPidNotMap->setChecked(true); }, &TTeleTextMuxTab::btnPidMappingSet,
          "47 43 0A 01 01", "47 43 0A 01 01", any, {} },
        { "PID mapping setting unanswered", [t] { t->rbPidNotMap->setChecked(true); },
          &TTeleTextMuxTab::btnPidMappingSet, "47 43 0A 01 01", "", any, failed },
        { "PID mapping setting answered in the read form", [t] { t->rbPidNotMap->setChecked(true); },
          &TTeleTextMuxTab::btnPidMappingSet, "47 43 0A 01 01", "47 43 0A 00 01", any, failed },
        { "PID mapping read cut short", [t] { t->rbPidMap->setChecked(true); }, &TTeleTextMuxTab::btnPidMappingGet,
          "47 43 0A 00", "47 43 0A 00", [t] { return t->rbPidMap->isChecked(); }, failed },
        { "rate read cut short", set(t->Edit115, "1.000"), &TTeleTextMuxTab::BitBtn64, "47 43 01", "47 43 01 00 30",
          text(t->Edit115, "1.000"), failed },
        { "TS id read cut short", set(t->Edit114, "1"), &TTeleTextMuxTab::BitBtn62, "47 43 01",
          "47 43 01 00 30 D4 01", text(t->Edit114, "1"), failed },
        { "TS id read under another command", set(t->Edit114, "1"), &TTeleTextMuxTab::BitBtn62, "47 43 01",
          "47 43 00 00 30 D4 01 2C", text(t->Edit114, "1"), failed },
        { "SDT read in the write form", [t] { t->RadioButton91->setChecked(true); }, &TTeleTextMuxTab::BitBtn66,
          "47 43 09 00", "47 43 09 01 00", [t] { return t->RadioButton91->isChecked(); }, failed },
        { "SDT setting cut short", none, &TTeleTextMuxTab::BitBtn67, "47 43 09 01", "47 43 09", any, sdtFailed },
        { "org network id read in the write form", set(t->edtTeleOrgNetworkId, "1"),
          &TTeleTextMuxTab::btnTeleOrgNetworkIdGet, "47 43 0D 00", "47 43 0D 01 01 02",
          text(t->edtTeleOrgNetworkId, "1"), failed },
        { "org network id read cut short", set(t->edtTeleOrgNetworkId, "1"), &TTeleTextMuxTab::btnTeleOrgNetworkIdGet,
          "47 43 0D 00", "47 43 0D 00 01", text(t->edtTeleOrgNetworkId, "1"), failed },
        { "org network id setting under another command", set(t->edtTeleOrgNetworkId, "258"),
          &TTeleTextMuxTab::btnTeleOrgNetworkIdSet, "47 43 0D 01 01 02", "47 43 0E 01", any, failed },
        { "ports read in the write form", ports,
          &TTeleTextMuxTab::btnTeleTextDataServicePorts, "47 43 15 00", "47 43 15 01 02 02 02",
          [t] { return t->cbDataBroadcastPort->currentIndex() == 0; }, failed },
        { "ports read", ports,
          &TTeleTextMuxTab::btnTeleTextDataServicePorts, "47 43 15 00", "47 43 15 00 02 02 02",
          [t] { return t->cbDataBroadcastPort->currentIndex() == 2; }, {} },
    };
    // The port and interval lists as the tab fills them when the window is first shown.
    tab->FormShow();
    for (const Case& c : cases) {
        dev.ClearRules();
        const Bytes reply = Hex(c.reply);
        dev.SetFallback([reply](const Datagram&) {
            return reply.empty() ? std::vector<devsim::Reply> {} : std::vector<devsim::Reply> { devsim::Reply(reply) };
        });
        dev.ClearReceived();
        seams.messages.clear();
        c.before();
        (tab->*c.button)->click();
        // A write that awaits nothing may still be on its way: the marker comes behind it.
        const std::vector<Bytes> sent = devicemarker::SentBeforeMarker(dev);
        ASSERT_EQ(sent.size(), 1u) << c.what;
        const Bytes request = Hex(c.request);
        EXPECT_EQ(Bytes(sent[0].begin(), sent[0].begin() + long(std::min(sent[0].size(), request.size()))), request)
            << c.what << ": " << devsim::ToHex(sent[0]);
        EXPECT_TRUE(c.shows()) << c.what;
        EXPECT_EQ(seams.messages, c.messages) << c.what;
    }
    dev.SetFallback({});
}

// A port or interval code the device gave that no entry of its list stands for shows none,
// and the unchanged setting sends it back as read, never the list's first entry; an entry
// the operator chooses is sent as chosen, the other lists' codes as read.
TEST_F(TeleTextTabTest, APortOrIntervalNoEntryStandsForGoesBackAsRead)
{
    FakeDevice dev;
    Select(dev, 0);
    tab->FormShow();
    tab->PageControl13->setCurrentWidget(tab->TabSheet48);
    const struct {
        const char* what;
        QPushButton* TTeleTextMuxTab::*get;
        QPushButton* TTeleTextMuxTab::*set;
        const char* read;
        const char* answer;
        QComboBox* TTeleTextMuxTab::*odd;  // the list the odd code leaves without a choice
        const char* sent;                   // the unchanged setting
        const char* setHead;
    } cases[] = {
        { "ports", &TTeleTextMuxTab::btnTeleTextDataServicePorts, &TTeleTextMuxTab::btnDataServicePorts, "47 43 15 00",
          "47 43 15 00 0B 01 02", &TTeleTextMuxTab::cbDataBroadcastPort, "47 43 15 01 0B 01 02", "47 43 15 01" },
        { "intervals", &TTeleTextMuxTab::btnTeleMuxIntervalGet, &TTeleTextMuxTab::btnTeleMuxIntervalSet, "47 43 18 00",
          "47 43 18 00 00 04 05 06", &TTeleTextMuxTab::cbBasicTimeUnit, "47 43 18 01 00 04 05 06", "47 43 18 01" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dev.ClearRules();
        dev.OnPrefix(Hex(c.read), Hex(c.answer));
        dev.OnPrefix(Hex(c.setHead), Hex(c.setHead));
        (tab->*c.get)->click();
        QComboBox* odd = tab->*c.odd;
        ASSERT_EQ(odd->currentIndex(), -1);
        devicemarker::Forget(dev);
        seams.messages.clear();
        (tab->*c.set)->click();
        EXPECT_EQ(devicemarker::SentBeforeMarker(dev), std::vector<Bytes> { Hex(c.sent) });
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();

        odd->setCurrentIndex(1);
        Bytes chosen = Hex(c.sent);
        chosen[4] = uint8_t(odd->itemData(1).toInt());
        devicemarker::Forget(dev);
        (tab->*c.set)->click();
        EXPECT_EQ(devicemarker::SentBeforeMarker(dev), std::vector<Bytes> { chosen });
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    }
}

// Every setting of the Remote Setting page takes its value from what the page shows. On a
// multiplexer never read, and after its read failed (no answer, or one cut short), the rate,
// TS id and org network id are empty and no SDT, PID mapping or video option button is
// ticked: the setting sends nothing and a box says what is missing. Once read, the unchanged
// setting writes back what the device gave.
TEST_F(TeleTextTabTest, ASettingNoReadGaveIsNeverSent)
{
    using Button = QPushButton* TTeleTextMuxTab::*;
    const struct {
        const char* what;
        Button get, set;
        const char* read;    // the read's request
        const char* whole;   // its whole answer
        const char* cut;     // an answer cut short
        const char* sent;    // the unchanged setting after the whole read
        const char* echo;    // the device's answer to it (none: it answers nothing)
    } writes[] = {
        { "rate", &TTeleTextMuxTab::BitBtn64, &TTeleTextMuxTab::BitBtn65, "47 43 01", "47 43 01 00 30 D4 01 2C",
          "47 43 01 00 30", "47 43 02 00 30 D4", "" },
        { "TS id", &TTeleTextMuxTab::BitBtn62, &TTeleTextMuxTab::BitBtn63, "47 43 01", "47 43 01 00 30 D4 01 2C",
          "47 43 01 00 30 D4 01", "47 43 05 01 2C", "" },
        { "SDT", &TTeleTextMuxTab::BitBtn66, &TTeleTextMuxTab::BitBtn67, "47 43 09 00", "47 43 09 00 01",
          "47 43 09 00", "47 43 09 01 01 00", "47 43 09 01 01 00" },
        { "PID mapping", &TTeleTextMuxTab::btnPidMappingGet, &TTeleTextMuxTab::btnPidMappingSet, "47 43 0A 00",
          "47 43 0A 00 01", "47 43 0A 00", "47 43 0A 01 01", "47 43 0A 01 01" },
        { "video option", &TTeleTextMuxTab::btnForceVideoOptGet, &TTeleTextMuxTab::btnForceVideoOptSet,
          "47 43 0B 00", "47 43 0B 00 01", "47 43 0B 00", "47 43 0B 01 01", "47 43 0B 01 01" },
        { "org network id", &TTeleTextMuxTab::btnTeleOrgNetworkIdGet, &TTeleTextMuxTab::btnTeleOrgNetworkIdSet,
          "47 43 0D 00", "47 43 0D 00 01 02", "47 43 0D 00 01", "47 43 0D 01 01 02", "47 43 0D 01" },
    };
    enum class Read { Never, Unanswered, CutShort, Whole };
    for (const auto& w : writes) {
        for (const Read read : { Read::Never, Read::Unanswered, Read::CutShort, Read::Whole }) {
            SCOPED_TRACE(std::string(w.what) + " " + std::to_string(int(read)));
            FakeDevice dev;
            Select(dev, 0);
            tab->PageControl13->setCurrentWidget(tab->TabSheet48);
            dev.ClearRules();
            if (read == Read::CutShort)
                dev.OnPrefix(Hex(w.read), Hex(w.cut));
            if (read == Read::Whole)
                dev.OnPrefix(Hex(w.read), Hex(w.whole));
            if (*w.echo)
                dev.OnPrefix(Hex(w.sent), Hex(w.echo));
            if (read != Read::Never)
                (tab->*w.get)->click();
            devicemarker::Forget(dev);
            seams.messages.clear();
            (tab->*w.set)->click();
            const std::vector<Bytes> sent = devicemarker::SentBeforeMarker(dev);
            if (read == Read::Whole) {
                EXPECT_EQ(sent, std::vector<Bytes> { Hex(w.sent) });
                EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
            } else {
                EXPECT_TRUE(sent.empty());
                EXPECT_EQ(seams.messages.size(), 1) << seams.messages.join('|').toStdString();
                EXPECT_FALSE(seams.messages.value(0).isEmpty());
            }
        }
    }
}

// An empty TS id or org network id is refused by the name the page gives the field.
TEST_F(TeleTextTabTest, AnEmptyIdIsRefusedByItsFieldsName)
{
    FakeDevice dev;
    Select(dev, 0);
    tab->PageControl13->setCurrentWidget(tab->TabSheet48);
    const struct {
        QLineEdit* edit;
        QPushButton* set;
        const char* message;
    } cases[] = {
        { tab->Edit114, tab->BitBtn63, "TS ID: nothing is entered. Enter a value, or read the device first." },
        { tab->edtTeleOrgNetworkId, tab->btnTeleOrgNetworkIdSet,
          "Org Network id: nothing is entered. Enter a value, or read the device first." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        for (const char* text : { "", "  " }) {
            c.edit->setText(QLatin1String(text));
            devicemarker::Forget(dev);
            seams.messages.clear();
            c.set->click();
            EXPECT_TRUE(devicemarker::NothingReached(dev));
            EXPECT_EQ(seams.messages, QStringList { QLatin1String(c.message) });
        }
    }
}

// --- the port and interval lists ------------------------------------------------------------

// A setting made of lists, each one code byte: its read and what it answers, and the
// entries an operator chooses.
struct ListSetting {
    const char* what;
    QPushButton* TTeleTextMuxTab::*get;
    QPushButton* TTeleTextMuxTab::*set;
    const char* read;
    const char* whole;     // a whole answer to the read
    const char* cut;       // one cut short
    const char* sentRead;  // the unchanged setting after the whole read
    std::vector<std::pair<QComboBox* TTeleTextMuxTab::*, const char*>> chosen;  // every list, an entry each
    const char* sentChosen;  // the setting of those entries
    const char* setHead;
};

const ListSetting kListSettings[] = {
    { "ports", &TTeleTextMuxTab::btnTeleTextDataServicePorts, &TTeleTextMuxTab::btnDataServicePorts, "47 43 15 00",
      "47 43 15 00 03 02 05", "47 43 15 00 03 02", "47 43 15 01 03 02 05",
      { { &TTeleTextMuxTab::cbDataBroadcastPort, "Disable" },
        { &TTeleTextMuxTab::cbEPGPorts, "7" },
        { &TTeleTextMuxTab::cbNitSrcPort, "Manual" } },
      "47 43 15 01 00 07 00", "47 43 15 01" },
    { "intervals", &TTeleTextMuxTab::btnTeleMuxIntervalGet, &TTeleTextMuxTab::btnTeleMuxIntervalSet, "47 43 18 00",
      "47 43 18 00 03 04 05 06", "47 43 18 00 03 04 05", "47 43 18 01 03 04 05 06",
      { { &TTeleTextMuxTab::cbBasicTimeUnit, "10ms" },
        { &TTeleTextMuxTab::cbPatInterval, "1" },
        { &TTeleTextMuxTab::cbPmtInterval, "9" },
        { &TTeleTextMuxTab::cbSdtInterval, "255" } },
      "47 43 18 01 01 01 09 FF", "47 43 18 01" },
};

// How the multiplexer shown came to show its port and interval lists.
enum class ListsShown {
    FirstShown,             // never read, the first device the tab shows
    AfterAnotherRead,       // never read, shown after another of its kind was read
    MetAgain,               // read, another of its kind shown, then this one again
    ReadUnanswered,         // its read unanswered
    ReadCutShort,           // its read answered short
    ReadThenUnanswered,     // read whole, then read again unanswered
    PartChosen,             // never read, the operator chose an entry of each list but the last
    Read,                   // read whole
    Chosen,                 // never read, the operator chose an entry of each list
    ChosenAfterUnanswered,  // its read unanswered, then the operator chose an entry of each list
};

class TeleTextListsTest : public TeleTextTabTest, public ::testing::WithParamInterface<ListsShown> {};

std::string ListsShownName(const ::testing::TestParamInfo<ListsShown>& p)
{
    static const char* const names[] = { "FirstShown",   "AfterAnotherRead",   "MetAgain",   "ReadUnanswered",
                                         "ReadCutShort", "ReadThenUnanswered", "PartChosen", "Read",
                                         "Chosen",       "ChosenAfterUnanswered" };
    return std::string(names[int(p.param)]);
}

// The port and interval lists show an entry as made (the ports "Disable", "Disable" and
// "Manual"; the intervals their first). Their setting sends a list's entry only once a read
// of the device shown or the operator gave it: on a multiplexer never read, met again, or
// whose read failed, it sends nothing and says to read the device first, never the entries
// as made, nor what an earlier read showed. After a whole read it sends what the device gave;
// once the operator chose an entry of every list, the entries chosen.
TEST_P(TeleTextListsTest, AListShowingItsEntryAsMadeIsNeverSent)
{
    const ListsShown how = GetParam();
    form->show();
    const auto answerReads = [](FakeDevice& dev, bool whole) {
        for (const ListSetting& s : kListSettings)
            dev.OnPrefix(Hex(s.read), Hex(whole ? s.whole : s.cut));
    };
    const auto readAll = [this](FakeDevice& dev) {
        for (const ListSetting& s : kListSettings)
            (tab->*s.get)->click();
        devicemarker::Forget(dev);
    };
    FakeDevice a;
    FakeDevice b("127.0.0.2");
    if (how == ListsShown::AfterAnotherRead) {
        Select(b, 0);
        answerReads(b, true);
        tab->PageControl13->setCurrentWidget(tab->TabSheet48);
        readAll(b);
        ASSERT_EQ(tab->cbNitSrcPort->currentText(), "5");
    }
    TDevTreeItem* nodeA = Select(a, 0);
    tab->PageControl13->setCurrentWidget(tab->TabSheet48);
    // The lists show their entries as made.
    ASSERT_EQ(tab->cbDataBroadcastPort->currentText(), "Disable");
    ASSERT_EQ(tab->cbEPGPorts->currentText(), "Disable");
    ASSERT_EQ(tab->cbNitSrcPort->currentText(), "Manual");
    ASSERT_EQ(tab->cbSdtInterval->currentText(), "1");
    switch (how) {
    case ListsShown::MetAgain:
        answerReads(a, true);
        readAll(a);
        ASSERT_EQ(tab->cbNitSrcPort->currentText(), "5");
        Select(b, 0);
        a.ClearRules();
        Click(nodeA);
        tab->PageControl13->setCurrentWidget(tab->TabSheet48);
        break;
    case ListsShown::ReadUnanswered:
    case ListsShown::ChosenAfterUnanswered:
        a.ClearRules();
        readAll(a);
        break;
    case ListsShown::ReadCutShort:
        answerReads(a, false);
        readAll(a);
        break;
    case ListsShown::ReadThenUnanswered:
        answerReads(a, true);
        readAll(a);
        ASSERT_EQ(tab->cbNitSrcPort->currentText(), "5");
        a.ClearRules();
        readAll(a);
        break;
    case ListsShown::Read:
        answerReads(a, true);
        readAll(a);
        break;
    default:
        break;
    }
    const bool chosen = how == ListsShown::Chosen || how == ListsShown::ChosenAfterUnanswered;
    for (const ListSetting& s : kListSettings) {
        SCOPED_TRACE(s.what);
        a.OnPrefix(Hex(s.setHead), Hex(s.setHead));
        if (chosen || how == ListsShown::PartChosen)
            for (size_t i = 0; i < s.chosen.size() - (chosen ? 0 : 1); ++i)
                Choose(tab->*s.chosen[i].first, QLatin1String(s.chosen[i].second));
        const char* sent = how == ListsShown::Read ? s.sentRead : chosen ? s.sentChosen : nullptr;
        devicemarker::Forget(a);
        seams.messages.clear();
        (tab->*s.set)->click();
        const std::vector<Bytes> expected = sent ? std::vector<Bytes> { Hex(sent) } : std::vector<Bytes> {};
        EXPECT_EQ(devicemarker::SentBeforeMarker(a), expected);
        EXPECT_EQ(seams.messages, sent ? QStringList {} : QStringList { "Read the device first." });
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shown, TeleTextListsTest,
    ::testing::Values(ListsShown::FirstShown, ListsShown::AfterAnotherRead, ListsShown::MetAgain,
                      ListsShown::ReadUnanswered, ListsShown::ReadCutShort, ListsShown::ReadThenUnanswered,
                      ListsShown::PartChosen, ListsShown::Read, ListsShown::Chosen, ListsShown::ChosenAfterUnanswered),
    ListsShownName);

// --- one device after another ---------------------------------------------------------------

// A teletext multiplexer that answers every read of the tab: lists in format 2 (two programs
// on each channel's output and input), rate 12.5 Mbit/s and TS id 300, SDT off, PID mapping
// off, org network id 258, ports 2 2 2, intervals 3 4 5 6, one PID pair on channel 2, and a
// monitor reading of 5 programs at 6.016 Mbit/s.
void AnswerEverything(FakeDevice& dev)
{
    dev.OnPrefix(Hex("47 0F"), DevInfo(2));
    for (int ch = 1; ch <= 8; ++ch) {
        AnswerList(dev, kTeleOutputList, ch, 2, { 1, 0 });
        AnswerList(dev, kTeleRefreshList, ch, 2, { 0, 1 });
        AnswerList(dev, kTeleInputList, ch, 2, { 0, 1 });
        dev.OnPrefix(Bytes { 0x47, 0x43, 0x13, uint8_t(ch) },
                     ch == 2 ? Hex("47 43 13 02 01 01 00 02 00") : Bytes { 0x47, 0x43, 0x13, uint8_t(ch), 0 });
    }
    dev.OnPrefix(Hex("47 43 01"), Hex("47 43 01 00 30 D4 01 2C"));
    dev.OnPrefix(Hex("47 43 09 00"), Hex("47 43 09 00 00"));
    dev.OnPrefix(Hex("47 43 0A 00"), Hex("47 43 0A 00 01"));
    dev.OnPrefix(Hex("47 43 0D 00"), Hex("47 43 0D 00 01 02"));
    dev.OnPrefix(Hex("47 43 15 00"), Hex("47 43 15 00 02 02 02"));
    dev.OnPrefix(Hex("47 43 18 00"), Hex("47 43 18 00 03 04 05 06"));
    dev.OnPrefix(Hex("47 43 10"), Hex("47 43 10 05 10 00 00"));
}

// What the tab shows, control by control: every edit's text, list's choice, box's check,
// the items of every tree and list with the node chosen, and the points of the rate chart.
QStringList ShownValues(const TTeleTextMuxTab& tab)
{
    QStringList shown;
    const std::function<void(const QTreeWidgetItem*, const QString&)> items = [&](const QTreeWidgetItem* item,
                                                                                  const QString& path) {
        QStringList texts;
        for (int c = 0; c < item->columnCount(); ++c)
            texts << item->text(c);
        shown << path + QStringLiteral(" ") + texts.join(QLatin1Char('|'));
        for (int i = 0; i < item->childCount(); ++i)
            items(item->child(i), path + QStringLiteral("/") + QString::number(i));
    };
    for (const QWidget* w : tab.tabMulTelet->findChildren<QWidget*>()) {
        const QString name = w->objectName();
        if (const auto* edit = qobject_cast<const QLineEdit*>(w))
            shown << name + QStringLiteral(" = ") + edit->text();
        else if (const auto* combo = qobject_cast<const QComboBox*>(w))
            shown << name + QStringLiteral(" = ") + combo->currentText();
        else if (const auto* box = qobject_cast<const QAbstractButton*>(w); box && box->isCheckable())
            shown << name + (box->isChecked() ? QStringLiteral(" on") : QStringLiteral(" off"));
        else if (const auto* tree = qobject_cast<const QTreeWidget*>(w)) {
            for (int i = 0; i < tree->topLevelItemCount(); ++i)
                items(tree->topLevelItem(i), name + QString::number(i));
            if (const QTreeWidgetItem* current = tree->currentItem())
                shown << name + QStringLiteral(" chosen ") + current->text(0);
        }
    }
    shown << QStringLiteral("chart points %1").arg(tab.Chart2->Series->count());
    return shown;
}

// The values one showing shows and the other does not, each marked with the showing's sign.
std::string Difference(const QStringList& shown, const QStringList& expected)
{
    QStringList lines;
    for (const QString& v : shown)
        if (!expected.contains(v))
            lines << QStringLiteral("+ ") + v;
    for (const QString& v : expected)
        if (!shown.contains(v))
            lines << QStringLiteral("- ") + v;
    return lines.join(QLatin1Char('\n')).toStdString();
}

// How a device other than the one read answers the tab.
enum class Answers { Silent, Echo, Wrong };

class TeleTextNextDeviceTest : public TeleTextTabTest, public ::testing::WithParamInterface<Answers> {
protected:
    void SetUp() override
    {
        TeleTextTabTest::SetUp();
        MuxMonitor().TimeoutMs = 200;
        // The monitor polls only when the test ticks it.
        MuxMonitor().Timer2->setInterval(24 * 3600 * 1000);
    }
    void TearDown() override
    {
        MuxMonitor().Stop();
        MuxMonitor().Timer2->setInterval(500);
        JoinDevicePolls();
        TeleTextTabTest::TearDown();
    }

    // A device in the tree, online, answering as `answers` says (its probe too).
    TDevTreeItem* Other(FakeDevice& dev, Answers answers)
    {
        if (answers == Answers::Echo)
            // The command bytes of the request and nothing behind them.
            dev.SetFallback([](const Datagram& d) {
                return std::vector<devsim::Reply> { devsim::Reply(
                    Bytes(d.bytes.begin(), d.bytes.begin() + long(std::min<size_t>(d.bytes.size(), 4)))) };
            });
        else if (answers == Answers::Wrong) {
            // Another command's answer, long enough for any read; the window's probe alone
            // repeated, so that the window takes the device for a teletext multiplexer.
            dev.OnPrefix(Hex("47 43 01"), Hex("47 43 01"));
            dev.SetFallback([](const Datagram&) {
                return std::vector<devsim::Reply> { devsim::Reply(Hex("47 43 7E 00 01 02 03 04 05 06 07 08")) };
            });
        }
        TDevTreeItem* node = AddDevice(fp, 12, dev.Ip(), dev.Port());
        MarkOnline(node);
        return node;
    }
    void Show(TDevTreeItem* node, FakeDevice& dev)
    {
        Click(node);
        devicemarker::Forget(dev);
        seams.messages.clear();
    }

    // The operator reads all the tab shows of `dev`: the lists (at the selection), channel 2's
    // input, the Remote Setting page and each Read of it, the PID pass list, a monitor
    // reading (its curve goes with the page, its highest rate stays); channel 1 of the output
    // chosen.
    void ReadAll(FakeDevice& dev)
    {
        tab->TreeView8->setCurrentItem(FindChNode(tab->TreeView8, 2));
        tab->BitBtn58->click();
        tab->PageControl13->setCurrentWidget(tab->TabSheet48);
        for (QPushButton* read : { tab->btnPidMappingGet, tab->btnTeleOrgNetworkIdGet, tab->btnTeleTextDataServicePorts,
                                   tab->btnTeleMuxIntervalGet, tab->BitBtn79 })
            read->click();
        tab->PageControl13->setCurrentWidget(tab->TabSheet49);
        MuxMonitor().Timer2Timer();
        ASSERT_TRUE(RunUntil([this] { return tab->Edit117->text() == QStringLiteral("PrgNum:5"); }, 5000))
            << tab->Edit117->text().toStdString() << " " << tab->Edit118->text().toStdString();
        ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(tab->tabMulTelet); }));
        ASSERT_EQ(tab->Chart2->Series->count(), 1);
        tab->PageControl13->setCurrentWidget(tab->TabSheet47);
        tab->TreeView9->setCurrentItem(FindChNode(tab->TreeView9, 1));
        devicemarker::Forget(dev);
        ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    }

    // Each button that sends to the device (Input Ch too, which asks for the channel
    // chosen), pressed as the tab stands: what reached `dev` and what the operator was told.
    std::vector<std::pair<std::vector<Bytes>, QStringList>> PressEveryWrite(FakeDevice& dev)
    {
        std::vector<std::pair<std::vector<Bytes>, QStringList>> what;
        for (QPushButton* button :
             { tab->BitBtn58, tab->BitBtn57, tab->BitBtn60, tab->BitBtn59, tab->btnModifCA, tab->BitBtn65, tab->BitBtn63,
               tab->BitBtn67, tab->btnPidMappingSet, tab->btnForceVideoOptSet, tab->btnTeleOrgNetworkIdSet,
               tab->btnDataServicePorts, tab->btnTeleMuxIntervalSet, tab->fmSparePrg1->btnSetTransparentTransmitTable,
               tab->BitBtn77, tab->BitBtn68 }) {
            seams.messages.clear();
            button->click();
            what.emplace_back(devicemarker::SentBeforeMarker(dev), seams.messages);
            dev.ClearReceived();
        }
        seams.messages.clear();
        return what;
    }
};

// A read whole, then B (silent, answering with the command bytes alone, or with another
// command's answer): B's tab shows and writes what it did for B before any device was read,
// nothing of A: none of A's lists, settings, codes, channels chosen, rate or curve. A met
// again, now silent past its format, shows the same and refuses each write whose mark its
// earlier showing set.
TEST_P(TeleTextNextDeviceTest, NothingOfTheDeviceReadBeforeIsShownOrSent)
{
    form->show();
    FakeDevice b("127.0.0.2");
    TDevTreeItem* nodeB = Other(b, GetParam());
    Show(nodeB, b);
    const QStringList neverRead = ShownValues(*tab);
    const auto neverReadWrites = PressEveryWrite(b);

    FakeDevice a;
    AnswerEverything(a);
    TDevTreeItem* nodeA = AddDevice(fp, 12, a.Ip(), a.Port());
    MarkOnline(nodeA);
    Show(nodeA, a);
    ReadAll(a);
    if (HasFatalFailure())
        return;
    const QStringList readA = ShownValues(*tab);
    for (const char* value : { "Edit115 = 12.500", "Edit114 = 300", "edtTeleOrgNetworkId = 258",
                               "Edit118 = MaxBitRate:6.016 Mbps", "rbPidNotMap on", "cbDataBroadcastPort = 2",
                               "cbSdtInterval = 6", "TreeView8 chosen CH2 Program Count2",
                               "TreeView9 chosen CH1 Program Count1" })
        ASSERT_TRUE(readA.contains(QLatin1String(value))) << value << "\n" << readA.join("\n").toStdString();
    ASSERT_EQ(tab->ListView9->topLevelItemCount(), 1);
    ASSERT_EQ(FindChNode(tab->TreeView9, 3)->childCount(), 1);
    ASSERT_GT(MuxMonitor().MaxRate(false), 0);

    Show(nodeB, b);
    EXPECT_EQ(Difference(ShownValues(*tab), neverRead), "");
    EXPECT_EQ(MuxMonitor().MaxRate(false), 0);
    const auto writes = PressEveryWrite(b);
    ASSERT_EQ(writes.size(), neverReadWrites.size());
    for (size_t i = 0; i < writes.size(); ++i) {
        EXPECT_EQ(writes[i].first, neverReadWrites[i].first) << "button " << i;
        EXPECT_EQ(writes[i].second, neverReadWrites[i].second) << "button " << i;
    }

    // A again: its format answered, its lists not (the selection reads nothing more).
    a.ClearRules();
    a.OnPrefix(Hex("47 0F"), DevInfo(2));
    Show(nodeA, a);
    EXPECT_EQ(Difference(ShownValues(*tab), neverRead), "");
    const QStringList readFirst { "Read the device first." };
    const struct {
        const char* what;
        std::function<void()> before;  // what the operator does first, on this showing
        QPushButton* TTeleTextMuxTab::*button;
    } marked[] = {
        { "PID pass Send of a row typed", [this] { AddMuxPidRow(tab->ListView9, "2", "0x0100", "0x0200"); },
          &TTeleTextMuxTab::BitBtn77 },
        { "Select of a program of channel 2's input, read now",
          [this, &a] {
              AnswerList(a, kTeleInputList, 2, 2, { 0, 1 });
              tab->TreeView8->setCurrentItem(FindChNode(tab->TreeView8, 2));
              tab->BitBtn58->click();
              tab->TreeView8->setCurrentItem(FindPrgNode(tab->TreeView8, 2, 1));
          },
          &TTeleTextMuxTab::BitBtn57 },
        { "ModifCA of output channel 1", [this] { tab->TreeView9->setCurrentItem(FindChNode(tab->TreeView9, 1)); },
          &TTeleTextMuxTab::btnModifCA },
    };
    for (const auto& c : marked) {
        SCOPED_TRACE(c.what);
        c.before();
        devicemarker::Forget(a);
        seams.messages.clear();
        (tab->*c.button)->click();
        EXPECT_EQ(seams.messages, readFirst);
        EXPECT_TRUE(devicemarker::NothingReached(a));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, TeleTextNextDeviceTest,
                         ::testing::Values(Answers::Silent, Answers::Echo, Answers::Wrong),
                         [](const ::testing::TestParamInfo<Answers>& p) {
                             return std::string(p.param == Answers::Silent ? "Silent"
                                                : p.param == Answers::Echo ? "Echo"
                                                                           : "Wrong");
                         });

// --- the sheet tab bar ----------------------------------------------------------------------

// The control the window shows at a point of `w` (the page area scrolled to it first when
// `areaScrolls`, as the operator scrolls a window too small for the page), and the point on
// the screen.
std::pair<QWidget*, QPoint> ShownAt(TForm1& form, QWidget* w, const QPoint& at, bool areaScrolls)
{
    if (areaScrolls) {
        const QPoint p = w->mapTo(form.PageControl1, at);
        form.PageArea->ensureVisible(p.x(), p.y(), 8, 8);
        QCoreApplication::processEvents();
    }
    const QPoint global = w->mapToGlobal(at);
    return { form.childAt(form.mapFromGlobal(global)), global };
}

// Sheet `index` brought to the front as the operator does it: the bar's arrows clicked until
// the tab's middle shows on the bar, then a click there. Each click goes to whatever control
// the window shows at its point.
void ReachSheet(TForm1& form, QTabWidget* pages, int index, bool areaScrolls)
{
    QTabBar* bar = pages->tabBar();
    QList<QToolButton*> arrows = bar->findChildren<QToolButton*>();
    ASSERT_EQ(arrows.size(), 2);
    std::sort(arrows.begin(), arrows.end(), [](const QToolButton* l, const QToolButton* r) { return l->x() < r->x(); });
    for (int step = 0; ShownAt(form, bar, bar->tabRect(index).center(), areaScrolls).first != bar; ++step) {
        ASSERT_LT(step, bar->count()) << "the arrows do not bring the tab into sight";
        QToolButton* arrow = arrows[bar->tabRect(index).center().x() < 0 ? 0 : 1];
        ASSERT_TRUE(arrow->isVisible() && arrow->isEnabled()) << "its arrow is " << (arrow->isVisible() ? "greyed" : "hidden");
        const auto [under, at] = ShownAt(form, arrow, arrow->rect().center(), areaScrolls);
        ASSERT_EQ(under, arrow) << "the arrow lies out of sight";
        const QRect before = bar->tabRect(index);
        PostClickAt(&form, at);
        ASSERT_TRUE(RunUntil([&] { return bar->tabRect(index) != before; })) << "the arrow does not scroll the bar";
    }
    const auto [under, at] = ShownAt(form, bar, bar->tabRect(index).center(), areaScrolls);
    ASSERT_EQ(under, bar);
    PostClickAt(&form, at);
    ASSERT_TRUE(RunUntil([pages, index] { return pages->currentIndex() == index; }));
}

// Every sheet of the tab comes to the front by a click on its tab, at the size the window
// starts with (narrower than the tab bar's tabs) and large: after a device was read, and
// after the next device was chosen.
TEST_F(TeleTextTabTest, EverySheetIsReachedByItsTabAtEveryWindowSize)
{
    const QSize started = form->size();
    form->show();
    FakeDevice a;
    AnswerEverything(a);
    TDevTreeItem* nodeA = AddDevice(fp, 12, a.Ip(), a.Port());
    MarkOnline(nodeA);
    FakeDevice b("127.0.0.2");
    TDevTreeItem* nodeB = AddDevice(fp, 12, b.Ip(), b.Port());
    MarkOnline(nodeB);
    const struct {
        const char* what;
        QSize size;
        bool areaScrolls;
    } sizes[] = {
        { "as started", started, false },
        { "large", QSize(1600, 1200), false },
    };
    for (const auto& s : sizes) {
        form->resize(s.size);
        for (auto [what, node, dev] : { std::tuple("A read", nodeA, &a), std::tuple("B chosen next", nodeB, &b) }) {
            SCOPED_TRACE(std::string(s.what) + ", " + what);
            Click(node);
            devicemarker::WaitUntilAnswered(*dev);
            ASSERT_EQ(CurrentSheet(), tab->tabMulTelet);
            if (node == nodeA)
                ASSERT_GT(FindChNode(tab->TreeView9, 1)->childCount(), 0);
            QTabBar* bar = tab->PageControl13->tabBar();
            ASSERT_EQ(bar->count(), 5);
            for (int i = 0; i < bar->count(); ++i) {
                SCOPED_TRACE(bar->tabText(i).toStdString());
                ASSERT_TRUE(bar->isTabVisible(i));
                ReachSheet(*form, tab->PageControl13, i, s.areaScrolls);
                if (HasFatalFailure())
                    return;
            }
            seams.messages.clear();
        }
    }
}

} // namespace
} // namespace mwtest

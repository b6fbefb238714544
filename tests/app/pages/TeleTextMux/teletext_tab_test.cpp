// The teletext multiplexer tab in the main window, against fake devices on 127.0.0.1: the
// NIT it sends (and the version it shares with the multiplexer tab), its list file, the
// routing of a program in the list formats, and the status thread's probe flag.
#include "app/mainwindow/MainWindowFixture.h"

#include "DEVFRAME/DeviceTimeouts.h"
#include "Multiplexer/MuxMonitor.h"
#include "NitOperateDialog/NitOperateDialog.h"
#include "pages/Mux/TMuxTab.h"
#include "pages/TeleTextMux/TTeleTextMuxTab.h"
#include "support/FindByLabel.h"
#include "support/dvbpsi_nit.h"
#include "z/ctrls/ProgramTree.h"
#include "z/devinfo.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <atomic>
#include <cstring>

namespace mwtest {
namespace {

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

// A list of one channel: one program per flag (its selected byte), PMT PIDs 0x100 + 16 i.
// Format 0 as one datagram, the others as the data behind the segmented header.
Bytes ListData(int ch, uint32_t format, const std::vector<uint8_t>& flags)
{
    Bytes data;
    for (size_t i = 0; i < flags.size(); ++i) {
        PrgInfo p {};
        p.Channel = ch;
        p.Index = int(i);
        p.PmtPid = uint16_t(0x100 + 16 * i);
        p.PcrPid = uint16_t(p.PmtPid + 1);
        p.ProgramNumber = uint32_t(i + 1);
        p.Selected = flags[i];
        std::snprintf(p.Name, sizeof p.Name, "P%zu", i);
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

// Waits (briefly) until the device has written down a datagram that begins with prefix.
bool WaitForPrefix(const FakeDevice& dev, const Bytes& prefix)
{
    for (int n = 0; n < 100 && Sent(dev, prefix).empty(); ++n)
        dev.WaitForCount(dev.ReceivedCount() + 1, 20);
    return !Sent(dev, prefix).empty();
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

    // A teletext multiplexer in the tree, selected; lists in `format`.
    TDevTreeItem* Select(FakeDevice& dev, uint32_t format, int type = 12)
    {
        dev.OnPrefix(Hex("47 43 01"), Hex("47 43 01 00 D2 F0 00 05"));
        dev.OnPrefix(Hex("47 0F"), DevInfo(format));
        TDevTreeItem* node = AddDevice(fp, type, dev.Ip(), dev.Port());
        Click(node);
        dev.ClearReceived();
        return node;
    }
    void AddNitRow(const char* ts, const char* freq)
    {
        seams.modal = [ts, freq](QDialog* d) {
            auto* dialog = static_cast<TAboutBox4*>(d);
            dialog->Edit1->setText(ts);
            dialog->Edit3->setText(freq);
            dialog->BitBtn1Click();
            return int(QDialog::Accepted);
        };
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
    muxTab->BitBtn88Click();
    ASSERT_TRUE(WaitForPrefix(mux, Hex("47 04 47")));

    FakeDevice dev;
    Select(dev, 2);
    dev.OnPrefix(Hex("47 43 04"), Hex("47 43 04"));
    tab->CheckBox9->click();
    AddNitRow("1", "474");
    ASSERT_TRUE(tab->BitBtn68->isEnabled());
    tab->CheckBox10->click();
    tab->Edit122->setText("80");
    tab->Edit121->setText("0102");
    tab->BitBtn68Click();
    ASSERT_TRUE(dev.WaitForCount(1));
    const Bytes sent = dev.Received().back().bytes;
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
    for (int ch = 1; ch <= 8; ++ch)
        AnswerList(dev, 0x08, ch, format, ch == 1 ? std::vector<uint8_t> { 0, 1 } : std::vector<uint8_t> { 0 });
    AnswerList(dev, 0x03, 2, format, { 0, 0, 0, 0, 0, 0 });
    dev.OnPrefix(Hex("47 43 06"), Hex("47 43 06"));
    dev.OnPrefix(Hex("47 43 08 02 01"), Hex("47 43 08 02 01"));

    tab->BitBtn61Click();
    QTreeWidgetItem* ch2 = FindChNode(tab->TreeView8, 2);
    tab->TreeView8->setCurrentItem(ch2);
    tab->BitBtn58Click();
    ASSERT_EQ(ch2->childCount(), 6);
    dev.ClearReceived();

    tab->TreeView8->setCurrentItem(FindPrgNode(tab->TreeView8, 2, 5));
    tab->BitBtn57Click();
    ASSERT_TRUE(WaitForPrefix(dev, Hex("43 1A")));
    const std::vector<Bytes> writes = Sent(dev, Hex("47 43 06"));
    ASSERT_EQ(writes.size(), 1u);
    const int records = format == 0 ? 32 : 128;
    const size_t at = format == 0 ? 3 : 5;
    ASSERT_EQ(writes[0].size(), at + size_t(8 * records));
    if (format != 0)
        EXPECT_EQ(Bytes(writes[0].begin(), writes[0].begin() + 5), Hex("47 43 06 08 80"));
    Bytes table(size_t(8 * records), 0);
    table[1] = 1;                    // channel 1's program 1, as the device output it
    table[size_t(records + 5)] = 1;  // the selected program
    EXPECT_EQ(Bytes(writes[0].begin() + long(at), writes[0].end()), table);
    EXPECT_EQ(Sent(dev, Hex("47 43 08 02 01")).size(), 1u);
    EXPECT_EQ(Sent(dev, Hex("43 1A")), std::vector<Bytes> { Hex("43 1A 02 00 05") });
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join("|").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, TeleTextSelectTest, ::testing::Values(0u, 2u));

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
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
    EXPECT_FALSE(dev.WaitForCount(1, 100));
    EXPECT_TRUE(Sent(dev, Hex("47 43 06")).empty());
}

TEST_F(TeleTextTabTest, AFailingInputReadSetsTheProbeFlagAgainAndKeepsTheChannel)
{
    FakeDevice dev;
    Select(dev, 1);
    AnswerList(dev, 0x03, 3, 1, { 0, 0, 0 });
    QTreeWidgetItem* ch3 = FindChNode(tab->TreeView8, 3);
    tab->TreeView8->setCurrentItem(ch3);
    tab->BitBtn58Click();
    ASSERT_EQ(ch3->childCount(), 3);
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
    ASSERT_TRUE(dev.WaitForCount(1));
    EXPECT_FALSE(dev.WaitForCount(2, 100));
    EXPECT_EQ(dev.Received()[0].bytes, Hex("47 0F"));
}

TEST_F(TeleTextTabTest, PidPassRefreshListsTheRepliesAndSendGivesThemBack)
{
    FakeDevice dev;
    Select(dev, 2);
    dev.OnPrefix(Hex("47 43 13 02"), Hex("47 43 13 02 02 01 00 02 00 1F FF 00 11"));
    // A count that runs past its reply adds nothing.
    dev.OnPrefix(Hex("47 43 13 05"), Hex("47 43 13 05 03 01 00 02 00"));
    for (uint8_t ch : { 1, 3, 4, 6, 7, 8 })
        dev.OnPrefix(Bytes { 0x47, 0x43, 0x13, ch }, Bytes { 0x47, 0x43, 0x13, ch, 0x00 });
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
    ASSERT_TRUE(dev.WaitForCount(8));
    const std::vector<Bytes> sent = Sent(dev, Hex("47 43 12"));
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
    EXPECT_FALSE(dev.WaitForCount(1, 100));
    EXPECT_EQ(seams.messages.size(), 1);
}

} // namespace
} // namespace mwtest

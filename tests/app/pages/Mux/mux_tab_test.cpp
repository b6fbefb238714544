// The multiplexer tab in the main window, against fake multiplexers on 127.0.0.1: what the
// device is sent, what the tab shows from its answers, and what it refuses to send.
#include "support/PageInput.h"
#include "app/pages/MuxShared.h"
#include "app/pages/Mux/SilentReads.h"
#include "support/DeviceMarker.h"
#include "support/GivenUpWrites.h"

#include "Multiplexer/MuxMonitor.h"
#include "OutputProgramDialog/OutputProgramDialog.h"
#include "dialogs/TAboutBox5.h"
#include "pages/Mux/TMuxTab.h"
#include "PidFilterFrame/PidFilterFrame.h"
#include "Multiplexer/MuxTabWidgets.h"
#include "platform/gui/DevicePoll.h"
#include "support/PostInput.h"
#include "support/FindByLabel.h"
#include "DEVFRAME/DeviceTimeouts.h"
#include "z/ctrls/ProgramTree.h"
#include "support/dvbpsi_nit.h"
#include "z/psi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>
#include <QValueAxis>

#include <atomic>
#include <chrono>
#include <functional>
#include <cstring>
#include <memory>
#include <thread>

namespace mwtest {
namespace {

using devsim::Concat;
using devsim::Datagram;

// A list reply in the fixed form (to 47 03 ch or 47 08 ch 00): one program per flag, its
// PIDs from 0x100 + 16 x i, named "Prg<i>", program numbers i + 1; channel 1 carries an
// empty CA block.
Bytes ListReply(uint8_t command, int ch, const std::vector<uint8_t>& flags)
{
    Bytes r { 0x47, command, uint8_t(ch), uint8_t(flags.size()) };
    for (size_t i = 0; i < flags.size(); ++i) {
        const uint16_t pmt = uint16_t(0x100 + 16 * i);
        const uint16_t video = uint16_t(0x4000 | (pmt + 1));
        const uint16_t audio = uint16_t(0x8000 | (pmt + 2));
        Bytes entry { uint8_t(pmt), uint8_t(pmt >> 8), uint8_t(pmt + 1), uint8_t((pmt + 1) >> 8),
                      uint8_t(video), uint8_t(video >> 8), uint8_t(audio), uint8_t(audio >> 8) };
        entry.resize(20);
        const std::string name = "Prg" + std::to_string(i);
        entry.insert(entry.end(), name.begin(), name.end());
        entry.resize(35);
        entry.push_back(flags[i]);
        r.insert(r.end(), entry.begin(), entry.end());
    }
    r.push_back(0xAB);
    r.push_back(uint8_t(2 * flags.size()));
    for (size_t i = 0; i < flags.size(); ++i) {
        r.push_back(0);
        r.push_back(uint8_t(i + 1));
    }
    if (ch == 1) {
        r.push_back(0xCA);
        r.push_back(0);
    }
    return r;
}

// Runs the event loop until `done` holds; the cap only turns what never comes into a
// failure.
template <typename Done>
bool WaitUntil(Done done)
{
    const QDeadlineTimer cap(60000);
    while (!done() && !cap.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return done();
}

class MuxTabTest : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        BuiltInTabFactories().Multiplexer = CreateMuxTab;
        Start();
        tab = static_cast<TMuxTab*>(form->BuiltInTab(2));
        ASSERT_NE(tab, nullptr);
        // Short waits: only the cases that test silence wait one out.
        tab->Timeouts = { 200, 200, 200, 200, 300, 300, 300, 300, 0, 300, 300, 300, 300, 300 };
        tab->QueryDevVersion = [this] { ++versionQueries; };
        fp = AddFreqPointNode();
        MuxNitVersionCounter = 0;
    }
    void TearDown() override
    {
        MuxMonitor().Stop();
        MuxMonitor().Timer2->setInterval(500);
        JoinDevicePolls();
        MainWindow::TearDown();
    }

    // A multiplexer in the tree, selected; its probes answered as a multiplexer's.
    TDevTreeItem* Select(FakeDevice& dev)
    {
        dev.OnPrefix(Hex("47 43 01"), Hex("00"));
        TDevTreeItem* node = AddDevice(fp, 2, dev.Ip(), dev.Port());
        Click(node);
        devicemarker::WaitUntilAnswered(dev);
        dev.ClearReceived();
        return node;
    }
    // Every channel's output list; channel 1's with the given output flags.
    static void AnswerOutputLists(FakeDevice& dev, const std::vector<uint8_t>& ch1Flags, int channels = 8)
    {
        for (int ch = 1; ch <= channels; ++ch)
            dev.OnPrefix(Bytes { 0x47, 0x08, uint8_t(ch), 0x00 },
                         ListReply(0x08, ch, ch == 1 ? ch1Flags : std::vector<uint8_t> {}));
    }
    void ReadInput(int ch)
    {
        tab->TreeView2->setCurrentItem(FindChNode(tab->TreeView2, ch));
        tab->BitBtn3Click();
    }
    static QStringList Texts(QTreeWidgetItem* node)
    {
        QStringList t;
        for (int i = 0; i < node->childCount(); ++i)
            t << node->child(i)->text(0);
        return t;
    }

    TMuxTab* tab = nullptr;
    TDevTreeItem* fp = nullptr;
    int versionQueries = 0;
};

// --- CH Parameters ------------------------------------------------------------------------

TEST_F(MuxTabTest, RemoteLoadShowsTheOutputProgramsAndMarksThemInTheInputTree)
{
    FakeDevice dev;
    Select(dev);
    dev.OnPrefix(Hex("47 03 01"), ListReply(0x03, 1, { 0, 0, 0 }));
    AnswerOutputLists(dev, { 1, 0, 1 });
    ReadInput(1);
    QTreeWidgetItem* in1 = FindChNode(tab->TreeView2, 1);
    ASSERT_EQ(in1->childCount(), 3);

    tab->AfterRemoteLoad();
    QTreeWidgetItem* out1 = FindChNode(tab->TreeView3, 1);
    EXPECT_EQ(out1->text(0), QStringLiteral("CH1  PrgNum2"));
    EXPECT_EQ(Texts(out1), (QStringList { "Prg1   Prg0", "Prg3   Prg2" }));
    EXPECT_EQ(Texts(out1->child(1)), (QStringList { "PrgName:Prg2", "PrgNumber:0x0003", "PmtPid: 0x0120",
                                                   "PcrPid: 0x0121", "VideoPid: 0x0121", "AudioPid: 0x0122" }));
    EXPECT_EQ(GetNodeImage(in1->child(0)), 4);
    EXPECT_EQ(GetNodeImage(in1->child(1)), 6);
    EXPECT_EQ(GetNodeImage(in1->child(2)), 4);
    EXPECT_EQ(GetNodeImage(out1), 7);
    EXPECT_EQ(FindChNode(tab->TreeView3, 2)->text(0), QStringLiteral("CH2  PrgNum0"));
    EXPECT_EQ(versionQueries, 1);
}

TEST_F(MuxTabTest, SelectWritesTheWholeSelectionAndAppliesTheChannel)
{
    FakeDevice dev;
    Select(dev);
    dev.OnPrefix(Hex("47 03 01"), ListReply(0x03, 1, { 1, 0, 0 }));
    AnswerOutputLists(dev, { 1, 0, 0 });
    dev.OnPrefix(Hex("47 06"), Hex("47 06"));
    dev.OnPrefix(Hex("47 08 01 01"), Hex("47 08 01 01"));
    tab->BitBtn45Click();
    ReadInput(1);
    QTreeWidgetItem* second = FindChNode(tab->TreeView2, 1)->child(1);
    tab->TreeView2->setCurrentItem(second);
    dev.ClearReceived();
    tab->BitBtn4Click();

    const std::vector<Bytes> sent = devicemarker::SentBeforeMarker(dev);
    const std::vector<Bytes> writes = WithPrefix(sent, Hex("47 06"));
    ASSERT_EQ(writes.size(), 1u);
    Bytes expected(258, 0);
    expected[0] = 0x47;
    expected[1] = 0x06;
    expected[2] = 1;  // what the device multiplexes already
    expected[3] = 1;  // the program chosen
    EXPECT_EQ(writes[0], expected);
    EXPECT_EQ(WithPrefix(sent, Hex("47 08 01 01")).size(), 1u);
    EXPECT_EQ(GetNodeImage(second), 4);
    EXPECT_EQ(Texts(FindChNode(tab->TreeView3, 1)).size(), 1);  // the output read again
    EXPECT_TRUE(seams.messages.isEmpty());
}

// Select, then Edit, against a device whose answer to one write is not that write's: the
// command byte changed (the channel, for the apply and the program change), the apply
// answered as a list read, a reply cut short. Each is the failure box, and nothing after the
// failed write is sent.
TEST_F(MuxTabTest, ARoutingOrProgramWriteWithAnotherAnswerFails)
{
    const struct {
        const char* what;
        bool edit;            // the program change, else the selection
        const char* request;  // the write answered wrongly
        const char* reply;
        const char* notAfter; // what is then not sent
    } cases[] = {
        { "selection answered under another command", false, "47 06", "47 07", "47 08 01 01" },
        { "selection answered with one byte", false, "47 06", "47", "47 08 01 01" },
        { "apply answered for another channel", false, "47 08 01 01", "47 08 02 01", "47 08 01 00" },
        { "apply answered as a list read", false, "47 08 01 01", "47 08 01 00 00", "47 08 01 00" },
        { "apply cut short", false, "47 08 01 01", "47 08 01", "47 08 01 00" },
        { "program change answered for another channel", true, "47 07 01", "47 07 02", "47 08 01 00" },
        { "program change cut short", true, "47 07 01", "47 07", "47 08 01 00" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDevice dev;
        Select(dev);
        dev.OnPrefix(Hex(c.request), Hex(c.reply));
        dev.OnPrefix(Hex("47 03 01"), ListReply(0x03, 1, { 1, 0 }));
        AnswerOutputLists(dev, { 1, 0 });
        dev.OnPrefix(Hex("47 06"), Hex("47 06"));
        dev.OnPrefix(Hex("47 08 01 01"), Hex("47 08 01 01"));
        dev.OnPrefix(Hex("47 07 01"), Hex("47 07 01"));
        tab->BitBtn45Click();
        ReadInput(1);
        seams.messages.clear();
        if (c.edit) {
            tab->TreeView3->setCurrentItem(FindChNode(tab->TreeView3, 1)->child(0));
            seams.modal = [](QDialog*) { return int(QDialog::Accepted); };
            dev.ClearReceived();
            tab->BitBtn11->click();
        } else {
            tab->TreeView2->setCurrentItem(FindChNode(tab->TreeView2, 1)->child(1));
            dev.ClearReceived();
            tab->BitBtn4->click();
        }
        const std::vector<Bytes> sent = devicemarker::SentBeforeMarker(dev);
        EXPECT_EQ(WithPrefix(sent, Hex(c.request)).size(), 1u);
        EXPECT_TRUE(WithPrefix(sent, Hex(c.notAfter)).empty());
        ASSERT_FALSE(sent.empty());
        EXPECT_TRUE(Prefix(Hex(c.request)).Matches(sent.back()));
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
    }
}

TEST_F(MuxTabTest, SelectAfterAFailedReadSendsNothing)
{
    FakeDevice dev;
    Select(dev);
    dev.OnPrefix(Hex("47 03 01"), ListReply(0x03, 1, { 0, 0 }));
    AnswerOutputLists(dev, { 0, 0 }, 3);  // channels 4 to 8 stay silent
    dev.OnPrefix(Hex("47 06"), Hex("47 06"));
    tab->BitBtn45Click();
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
    seams.messages.clear();
    ReadInput(1);
    tab->TreeView2->setCurrentItem(FindChNode(tab->TreeView2, 1)->child(0));
    dev.ClearReceived();
    tab->BitBtn4Click();
    EXPECT_TRUE(devicemarker::NothingReached(dev));
    EXPECT_EQ(seams.messages, QStringList { "Read the device first." });

    // Tables read from another device do not count for this one either.
    FakeDevice other;
    AnswerOutputLists(other, { 0, 0 });
    Select(other);
    tab->BitBtn45Click();
    TDevTreeItem* node = AddDevice(fp, 2, dev.Ip(), dev.Port());
    form->TreeView1->setCurrentItem(node);  // selected, not yet read
    tab->TreeView2->setCurrentItem(FindChNode(tab->TreeView2, 1)->child(0));
    dev.ClearReceived();
    tab->BitBtn4Click();
    EXPECT_TRUE(devicemarker::NothingReached(dev));
}

TEST_F(MuxTabTest, ASelectionWriteWithoutAnswerIsAFailureAndAppliesNothing)
{
    FakeDevice dev;
    Select(dev);
    AnswerOutputLists(dev, { 1 });
    tab->BitBtn45Click();
    tab->TreeView3->setCurrentItem(FindChNode(tab->TreeView3, 1)->child(0));
    dev.ClearReceived();
    tab->BitBtn5Click();
    const std::vector<Bytes> sent = devicemarker::SentBeforeMarker(dev);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(Prefix(Hex("47 06")).Matches(sent[0]));
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(FindChNode(tab->TreeView3, 1)->childCount(), 1);
}

TEST_F(MuxTabTest, EditSendsTheChangedProgram)
{
    FakeDevice dev;
    Select(dev);
    AnswerOutputLists(dev, { 0, 1 });
    dev.OnPrefix(Hex("47 07 01"), Hex("47 07 01"));
    tab->BitBtn45Click();
    tab->TreeView3->setCurrentItem(FindChNode(tab->TreeView3, 1)->child(0));
    seams.modal = [](QDialog* d) {
        auto* dialog = static_cast<TAboutBox3*>(d);
        dialog->edtPmt_Pid->setText("0200");
        dialog->edtPrgName->setText("News");
        return int(QDialog::Accepted);
    };
    dev.ClearReceived();
    tab->BitBtn11Click();
    const std::vector<Bytes> sent = devicemarker::SentBeforeMarker(dev, Hex("47 07"));
    ASSERT_EQ(sent.size(), 1u);
    // Channel 1, record 2: PMT 0x0200, PCR, video, audio, the name, selected; no CA entries.
    Bytes entry = Hex("47 07 01 02 00 02 11 01 11 41 12 81");
    entry.resize(24);
    const Bytes name = Hex("4E 65 77 73");
    entry.insert(entry.end(), name.begin(), name.end());
    entry.resize(39);
    entry.push_back(1);
    const Bytes tail = Hex("AB 02 00 02 CA 00");
    entry.insert(entry.end(), tail.begin(), tail.end());
    EXPECT_EQ(sent[0], entry);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
}

TEST_F(MuxTabTest, LayerOneShowsTheChannelsOnly)
{
    FakeDevice dev;
    Select(dev);
    dev.OnPrefix(Hex("47 03 01"), ListReply(0x03, 1, { 0, 0 }));
    ReadInput(1);
    tab->RadioButton26->click();
    QTreeWidgetItem* ch1 = FindChNode(tab->TreeView2, 1);
    EXPECT_TRUE(ch1->isExpanded() && ch1->child(0)->isExpanded());
    tab->RadioButton23->click();
    EXPECT_TRUE(tab->TreeView2->topLevelItem(0)->isExpanded());
    EXPECT_FALSE(ch1->isExpanded());
    tab->RadioButton24->click();
    EXPECT_TRUE(ch1->isExpanded());
    EXPECT_FALSE(ch1->child(0)->isExpanded());
}

TEST_F(MuxTabTest, AnOnlineMultiplexerShowsItsOutputAndAFactoryResetClearsItsInputs)
{
    FakeDevice dev;
    dev.OnPrefix(Hex("47 43 01"), Hex("00"));
    AnswerOutputLists(dev, { 1, 1 });
    dev.OnPrefix(Hex("47 03 01"), ListReply(0x03, 1, { 1, 1 }));
    TDevTreeItem* node = AddDevice(fp, 2, dev.Ip(), dev.Port());
    MarkOnline(node);
    tab->PageControl8->setCurrentWidget(tab->TabSheet35);
    Click(node);
    EXPECT_EQ(CurrentSheet(), tab->tabMux);
    EXPECT_EQ(tab->PageControl8->currentIndex(), 0);
    EXPECT_TRUE(tab->RadioButton23->isChecked() && tab->RadioButton25->isChecked());
    EXPECT_EQ(FindChNode(tab->TreeView3, 1)->childCount(), 2);

    ReadInput(1);
    ASSERT_EQ(FindChNode(tab->TreeView2, 1)->childCount(), 2);
    dev.ClearReceived();
    form->SpeedButton8Click();
    const std::vector<Bytes> sent = devicemarker::SentBeforeMarker(dev);
    EXPECT_EQ(WithPrefix(sent, Hex("47 0B")).size(), 1u);
    EXPECT_EQ(WithPrefix(sent, Hex("47 08 01 00")).size(), 1u);
    EXPECT_EQ(FindChNode(tab->TreeView2, 1)->childCount(), 0);
    EXPECT_EQ(FindChNode(tab->TreeView3, 1)->childCount(), 2);
}

TEST_F(MuxTabTest, EveryControlOfTheTabIsReachableByAText)
{
    for (int i = 0; i < tab->PageControl8->count(); ++i)
        EXPECT_EQ(UnnamedControls(tab->PageControl8->widget(i)), QStringList {}) << i;
}

TEST_F(MuxTabTest, TheTimeOutBoxSetsTheInputListWaitInSeconds)
{
    tab->edtOut2MuxTimeoutChange("15");
    EXPECT_EQ(DeviceTimeoutMs(DeviceTimeout::Out2Mux), 15000);
    tab->edtOut2MuxTimeoutChange("");
    EXPECT_EQ(DeviceTimeoutMs(DeviceTimeout::Out2Mux), 15000);
    EXPECT_EQ(seams.messages.size(), 1);
    SetDeviceTimeoutMs(DeviceTimeout::Out2Mux, kDefaultDeviceTimeoutMs);
}

// --- Remote Setting -----------------------------------------------------------------------

TEST_F(MuxTabTest, RateAndTsIdAreReadAndSetAsTyped)
{
    FakeDevice dev;
    Select(dev);
    dev.OnPrefix(Hex("47 01"), Hex("47 01 00 96 78 00 2A"));
    tab->BitBtn6Click();
    tab->BitBtn8Click();
    EXPECT_EQ(tab->Edit18->text(), QStringLiteral("38.520"));
    EXPECT_EQ(tab->Edit19->text(), QStringLiteral("42"));

    dev.ClearReceived();
    tab->Edit18->setText("12.5");
    tab->BitBtn7Click();
    EXPECT_EQ(devicemarker::SentBeforeMarker(dev), std::vector<Bytes> { Hex("47 02 00 30 D4") });
    dev.ClearReceived();
    tab->Edit18->setText("12.5005");
    tab->BitBtn7Click();
    EXPECT_TRUE(devicemarker::NothingReached(dev));
    ASSERT_EQ(seams.messages.size(), 1);

    dev.ClearReceived();
    tab->Edit19->setText("70000");
    tab->BitBtn9Click();
    EXPECT_EQ(devicemarker::SentBeforeMarker(dev), std::vector<Bytes> { Hex("47 05 11 70") });
    EXPECT_EQ(seams.messages.last(), QStringLiteral("Input Value MAX=65535"));
}

// A rate or TS id left empty is refused by the field's name, not as a number '' would be; a
// text that is no number keeps its conversion error. Nothing reaches the device.
TEST_F(MuxTabTest, AnEmptyRateOrTsIdIsRefusedByItsName)
{
    FakeDevice dev;
    Select(dev);
    const struct {
        QLineEdit* edit;
        QPushButton* setting;
        const char* named;
        const char* bad;
    } fields[] = {
        { tab->Edit18, tab->BitBtn7, "Output Bitrate", "12,5" },
        { tab->Edit19, tab->BitBtn9, "Transport Stream ID", "7x" },
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.named);
        for (const char* empty : { "", "  " }) {
            f.edit->setText(QLatin1String(empty));
            devicemarker::Forget(dev);
            seams.messages.clear();
            f.setting->click();
            EXPECT_EQ(seams.messages, QStringList { QStringLiteral("%1: nothing is entered. Enter a value, or read "
                                                                   "the device first.")
                                                        .arg(QLatin1String(f.named)) });
            EXPECT_TRUE(devicemarker::NothingReached(dev));
        }
        f.edit->setText(QLatin1String(f.bad));
        seams.messages.clear();
        f.setting->click();
        ASSERT_EQ(seams.messages.size(), 1);
        EXPECT_TRUE(seams.messages[0].startsWith(QStringLiteral("'%1' is not a valid").arg(QLatin1String(f.bad))))
            << seams.messages[0].toStdString();
        EXPECT_TRUE(devicemarker::NothingReached(dev));
    }
}

// The settings reads are padded: a device that only repeats the request gave no rate and no
// TS id, and the edits keep showing nothing (no 0 in their place), on the rate Read and when
// Remote Setting is shown. The device's own answer shows.
TEST_F(MuxTabTest, ASettingsReadAnsweredWithTheRequestShowsNothing)
{
    FakeDevice dev;
    Select(dev);
    dev.SetFallback([](const Datagram& d) { return std::vector<devsim::Reply> { devsim::Reply(d.bytes) }; });
    tab->BitBtn6Click();
    tab->PageControl8->setCurrentWidget(tab->TabSheet32);
    EXPECT_EQ(tab->Edit18->text(), QString());
    EXPECT_EQ(tab->Edit19->text(), QString());
    EXPECT_GE(WithPrefix(devicemarker::SentBeforeMarker(dev), Hex("47 01")).size(), 2u);

    dev.SetFallback({});
    dev.OnPrefix(Hex("47 01"), Hex("47 01 00 96 78 00 2A"));
    tab->PageControl8->setCurrentWidget(tab->TabSheet31);
    tab->PageControl8->setCurrentWidget(tab->TabSheet32);
    EXPECT_EQ(tab->Edit18->text(), QStringLiteral("38.520"));
    EXPECT_EQ(tab->Edit19->text(), QStringLiteral("42"));
}

TEST_F(MuxTabTest, TheSdtSwitchTakesOnlyAFiveByteAnswer)
{
    const QStringList failed { "Operation failed" };
    const struct {
        const char* reply;
        bool enabled;
        QStringList messages;
    } cases[] = { { "47 43 10 00 01", true, {} }, { "47 43 10 00 00", false, {} }, { "47 43 10 01", false, failed },
                  { "47 43 10 00 01 00", false, failed } };
    for (const auto& c : cases) {
        FakeDevice dev;
        Select(dev);
        dev.OnPrefix(Hex("47 43 10 00"), Hex(c.reply));
        tab->RadioButton68->setChecked(true);
        seams.messages.clear();
        tab->BitBtn18Click();
        EXPECT_EQ(tab->RadioButton67->isChecked(), c.enabled) << c.reply;
        EXPECT_EQ(seams.messages, c.messages) << c.reply;
    }
    seams.messages.clear();
    FakeDevice silent;
    Select(silent);
    // Never read, neither button is ticked: nothing to set, and the box says which field.
    devicemarker::Forget(silent);
    tab->BitBtn19Click();
    ASSERT_EQ(seams.messages.size(), 1);
    EXPECT_TRUE(seams.messages[0].startsWith("SDT")) << seams.messages[0].toStdString();
    EXPECT_TRUE(devicemarker::NothingReached(silent));
    // The operator's choice goes out; unanswered, the setting failed.
    seams.messages.clear();
    tab->RadioButton67->setChecked(true);
    tab->BitBtn19Click();
    EXPECT_EQ(seams.messages, QStringList { QStringLiteral("设置SDT失败。") });
}

// Each read and answered write of the tab against answers that are not its command's: a
// command byte changed (the last one among them), a write answered in the read form, a
// reply cut short. A read shows nothing of such an answer and says once that it failed; a
// write reports its failure.
TEST_F(MuxTabTest, AnswersThatDoNotEchoTheirCommandShowNothingAndFail)
{
    FakeDevice dev;
    Select(dev);
    tab->CheckBox1->click();
    AnswerNitRow(seams, "1", "474");
    tab->BitBtn10Click();
    ASSERT_TRUE(tab->BitBtn88->isEnabled());
    // The network as the operator types it: as made it is no value.
    TypeOver(tab->Edit313, QStringLiteral("1"));
    TypeOver(tab->Edit314, QStringLiteral("DTV"));
    struct Case {
        const char* what;
        QPushButton* TMuxTab::*button;
        const char* request;
        std::function<Bytes(const Bytes&)> answer;  // the reply to each request
        std::function<bool()> shows;
        QStringList messages;
        size_t asked = 1;   // the requests sent: a wrong answer ends the exchange
    };
    const auto fixed = [](const char* reply) { return [r = Hex(reply)](const Bytes&) { return r; }; };
    // The request's first n bytes with its last command byte (n - 1) changed, then `tail`.
    const auto changed = [](size_t n, const char* tail) {
        return [n, t = Hex(tail)](const Bytes& request) {
            Bytes r(request.begin(), request.begin() + long(n));
            r[n - 1] ^= 0x01;
            r.insert(r.end(), t.begin(), t.end());
            return r;
        };
    };
    const auto text = [](QLineEdit* e, const char* t) { return [e, t] { return e->text() == QLatin1String(t); }; };
    TMuxTab* t = tab;
    const QStringList sdtFailed { QStringLiteral("设置SDT失败。") };
    const QStringList nitFailed { "NIT Send Failed." };
    const QStringList failed { "Operation failed" };
    const Case cases[] = {
        { "rate read under another command", &TMuxTab::BitBtn6, "47 01", fixed("47 00 00 96 78 00 2A"),
          text(t->Edit18, "1.000"), failed },
        { "rate read cut short", &TMuxTab::BitBtn6, "47 01", fixed("47 01 00 96"), text(t->Edit18, "1.000"), failed },
        { "TS id read cut short", &TMuxTab::BitBtn8, "47 01", fixed("47 01 00 96 78 00"), text(t->Edit19, "7"), failed },
        { "SDT read in the write form", &TMuxTab::BitBtn18, "47 43 10 00", fixed("47 43 10 01 01"),
          [t] { return t->RadioButton68->isChecked(); }, failed },
        { "SDT setting echoed", &TMuxTab::BitBtn19, "47 43 10 01 00", fixed("47 43 10 01"),
          [] { return true; }, {} },
        { "SDT setting answered in the read form", &TMuxTab::BitBtn19, "47 43 10 01 00", fixed("47 43 10 00 01"),
          [] { return true; }, sdtFailed },
        { "SDT setting answered under another command", &TMuxTab::BitBtn19, "47 43 10 01 00",
          fixed("47 43 11 01 00"), [] { return true; }, sdtFailed },
        { "SDT setting cut short", &TMuxTab::BitBtn19, "47 43 10 01 00", fixed("47 43 10"), [] { return true; },
          sdtFailed },
        { "NIT answered under another command", &TMuxTab::BitBtn88, "47 04", fixed("47 05"), [] { return true; },
          nitFailed },
        { "NIT answered with one byte", &TMuxTab::BitBtn88, "47 04", fixed("47"), [] { return true; }, nitFailed },
        { "PID tables answered for another channel", &TMuxTab::BitBtn16, "47 13 01", changed(3, "01 01 00 02 00"),
          [t] { return t->ListView4->topLevelItemCount() == 0; }, failed, 8 },   // each channel is asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dev.ClearRules();
        dev.SetFallback([answer = c.answer](const Datagram& d) {
            return std::vector<devsim::Reply> { devsim::Reply(answer(d.bytes)) };
        });
        dev.ClearReceived();
        seams.messages.clear();
        t->Edit18->setText("1.000");
        t->Edit19->setText("7");
        t->RadioButton68->setChecked(true);
        t->ListView4->clear();
        (tab->*c.button)->click();
        const std::vector<Bytes> sent = devicemarker::SentBeforeMarker(dev);
        ASSERT_EQ(sent.size(), c.asked);
        const Bytes request = Hex(c.request);
        EXPECT_EQ(Bytes(sent[0].begin(), sent[0].begin() + long(std::min(sent[0].size(), request.size()))), request);
        EXPECT_TRUE(c.shows());
        EXPECT_EQ(seams.messages, c.messages);
    }
    dev.SetFallback({});
}

// The monitor takes a reading only when it repeats 47 10 and reaches the last rate byte;
// any other answer counts as none (the chart empties, the texts keep what they showed).
TEST_F(MuxTabTest, TheMonitorTakesNoReadingFromAnotherAnswer)
{
    FakeDevice dev;
    Select(dev);
    MuxMonitor().TimeoutMs = 200;
    // The timer runs, but only the ticks of the test poll.
    MuxMonitor().Timer2->setInterval(24 * 3600 * 1000);
    tab->PageControl8->setCurrentWidget(tab->TabSheet33);
    for (const char* reply : { "47 11 05 10 00 00", "47 10 05 10 00", "47 43 10 05 10 00 00" }) {
        SCOPED_TRACE(reply);
        dev.ClearRules();
        dev.OnPrefix(Hex("47 10"), Hex("47 10 03 10 00 00"));
        MuxMonitor().Timer2Timer();
        ASSERT_TRUE(WaitUntil([this] { return tab->edtMulCurPrgNum->text() == QStringLiteral("PrgNum:3"); }));
        ASSERT_TRUE(WaitUntil([this] { return !DevicePollInFlight(tab->tabMux); }));
        ASSERT_EQ(tab->Chart1->Series->count(), 1);

        dev.ClearRules();
        dev.OnPrefix(Hex("47 10"), Hex(reply));
        dev.ClearReceived();
        MuxMonitor().Timer2Timer();
        ASSERT_TRUE(WaitUntil([this] { return tab->Chart1->Series->count() == 0; }));
        EXPECT_EQ(tab->edtMulCurPrgNum->text(), QStringLiteral("PrgNum:3"));
        EXPECT_EQ(devicemarker::SentBeforeMarker(dev), std::vector<Bytes> { Hex("47 10") });
        ASSERT_TRUE(WaitUntil([this] { return !DevicePollInFlight(tab->tabMux); }));
    }
    MuxMonitor().Stop();
    JoinDevicePolls();
}

// --- NIT ----------------------------------------------------------------------------------

class MuxNitTest : public MuxTabTest {
protected:
    void AddRow(const char* ts, const char* freq)
    {
        AnswerNitRow(seams, ts, freq);
        tab->BitBtn10Click();
    }
};

TEST_F(MuxNitTest, SendsTheOneRowSectionWithVersionsOneThenTwo)
{
    FakeDevice dev;
    Select(dev);
    dev.OnPrefix(Hex("47 04"), Hex("47 04"));
    tab->CheckBox1->click();
    AddRow("1", "474");
    ASSERT_TRUE(tab->BitBtn88->isEnabled());
    // The network as the operator types it: as made it is no value.
    TypeOver(tab->Edit313, QStringLiteral("1"));
    TypeOver(tab->Edit314, QStringLiteral("DTV"));
    tab->BitBtn88Click();
    tab->BitBtn88Click();
    const std::vector<Datagram> sent = devicemarker::ReceivedBeforeMarker(dev);
    ASSERT_EQ(sent.size(), 2u);
    Bytes section = Hex("40 F0 25 00 01 C3 00 00 F0 05 40 03 44 54 56 F0 13 00 01 00 01 F0 0D 44 0B"
                        "04 74 00 00 FF F1 03 00 68 75 00 00 00 00 00");
    AppendSectionCrc(section.data(), 36);
    int version = 1;
    for (const Datagram& d : sent) {
        ASSERT_EQ(d.bytes.size(), 2048u);
        EXPECT_EQ(Bytes(d.bytes.begin(), d.bytes.begin() + 7), Hex("47 04 47 40 10 10 00"));
        if (version == 1) {
            EXPECT_EQ(Bytes(d.bytes.begin() + 7, d.bytes.begin() + 47), section);
        }
        const std::vector<DecodedNit> nits = DecodeNitPackets(d.bytes.data() + 2, 188);
        ASSERT_EQ(nits.size(), 1u);
        EXPECT_EQ(nits[0].version, version);
        ASSERT_EQ(nits[0].streams.size(), 1u);
        EXPECT_EQ(nits[0].streams[0].descriptors[0].cable.i_frequency, 0x04740000u);
        ++version;
    }
    EXPECT_EQ(seams.messages, (QStringList { "NIT Send OK.", "NIT Send OK." }));

    FakeDevice silent;
    Select(silent);
    TypeOver(tab->Edit313, QStringLiteral("1"));
    TypeOver(tab->Edit314, QStringLiteral("DTV"));
    tab->BitBtn88Click();
    EXPECT_EQ(seams.messages.last(), QStringLiteral("NIT Send Failed."));
}

TEST_F(MuxNitTest, TheListFileRoundTripsAndADamagedFileKeepsTheList)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("nit.bin");
    tab->CheckBox1->click();
    AddRow("1", "474");
    AddRow("2", "482.5");
    seams.files.push_back(path);
    tab->BitBtn86Click();
    ASSERT_EQ(ReadFile(path).size(), 4107);
    tab->BitBtn89Click();
    EXPECT_FALSE(tab->BitBtn88->isEnabled());

    seams.files.push_back(path);
    tab->BitBtn87Click();
    ASSERT_EQ(tab->ListView1->topLevelItemCount(), 2);
    QTreeWidgetItem* second = tab->ListView1->topLevelItem(1);
    EXPECT_EQ(second->text(0), QStringLiteral("2"));
    EXPECT_EQ(second->text(2), QStringLiteral("482.5"));
    EXPECT_EQ(second->text(4), QStringLiteral("64QAM"));
    EXPECT_TRUE(tab->BitBtn88->isEnabled());

    const QString shortFile = dir.filePath("short.bin");
    WriteFile(shortFile, ReadFile(path).left(4000));
    seams.files.push_back(shortFile);
    tab->BitBtn87Click();
    EXPECT_EQ(seams.messages, QStringList { "File Error" });
    EXPECT_EQ(tab->ListView1->topLevelItemCount(), 2);
}

// --- PID ----------------------------------------------------------------------------------

TEST_F(MuxTabTest, PidRefreshListsTheDevicesPairsAndSendGivesThemBack)
{
    FakeDevice dev;
    Select(dev);
    for (int ch = 1; ch <= 8; ++ch)
        dev.OnPrefix(Bytes { 0x47, 0x13, uint8_t(ch) },
                     ch == 3 ? Hex("47 13 03 01 01 00 02 00") : Bytes { 0x47, 0x13, uint8_t(ch), 0 });
    tab->BitBtn16Click();
    ASSERT_EQ(tab->ListView4->topLevelItemCount(), 1);
    QTreeWidgetItem* row = tab->ListView4->topLevelItem(0);
    EXPECT_EQ((QStringList { row->text(0), row->text(1), row->text(2) }), (QStringList { "3", "0x0100", "0x0200" }));

    dev.ClearReceived();
    tab->BitBtn14Click();
    const std::vector<Datagram> sent = devicemarker::ReceivedBeforeMarker(dev);
    ASSERT_EQ(sent.size(), 8u);
    for (const Datagram& d : sent) {
        ASSERT_EQ(d.bytes.size(), 140u);
        Bytes expected { 0x47, 0x12, d.bytes[2], 0 };
        if (d.bytes[2] == 3)
            expected = Hex("47 12 03 01 01 00 02 00");
        expected.resize(140);
        EXPECT_EQ(d.bytes, expected);
    }

    // The 66th row is not added.
    for (int i = 0; i < 64; ++i)
        new QTreeWidgetItem(tab->ListView4, QStringList { "1", "0x0001", "0x0002" });
    tab->BitBtn12Click();
    EXPECT_EQ(seams.modalCount, 0);
    // More pairs than one channel's datagram holds send nothing at all.
    dev.ClearReceived();
    tab->BitBtn14Click();
    EXPECT_TRUE(devicemarker::NothingReached(dev));
    EXPECT_EQ(seams.messages.size(), 1);
}

// Multiplexer A read whole (output lists, PID tables, its rate), B chosen silent, then A met
// again after it fell silent: the PID Send, whose list would clear every channel it does not
// show, and the rate and TS id Settings, whose edits show nothing, send nothing to either;
// the highest rate shown is each device's own.
TEST_F(MuxTabTest, AMultiplexerMetAgainWritesNothingOfItsEarlierShowing)
{
    FakeDevice a;
    TDevTreeItem* nodeA = Select(a);
    AnswerOutputLists(a, { 1, 0 });
    for (int ch = 1; ch <= 8; ++ch)
        a.OnPrefix(Bytes { 0x47, 0x13, uint8_t(ch) },
                   ch == 3 ? Hex("47 13 03 01 01 00 02 00") : Bytes { 0x47, 0x13, uint8_t(ch), 0 });
    a.OnPrefix(Hex("47 01"), Hex("47 01 00 96 78 00 2A"));
    a.OnPrefix(Hex("47 10"), Hex("47 10 05 10 00 00"));
    MuxMonitor().TimeoutMs = 200;
    tab->BitBtn45Click();
    tab->BitBtn16Click();
    tab->BitBtn6Click();
    tab->BitBtn8Click();
    ASSERT_EQ(tab->ListView4->topLevelItemCount(), 1);
    ASSERT_EQ(tab->Edit18->text(), QStringLiteral("38.520"));
    tab->PageControl8->setCurrentWidget(tab->TabSheet33);
    MuxMonitor().Timer2Timer();
    ASSERT_TRUE(WaitUntil([this] { return tab->edtMulCurMaxBitRate->text() == QStringLiteral("MaxBitRate:6.016 Mbps"); }));
    ASSERT_TRUE(WaitUntil([this] { return !DevicePollInFlight(tab->tabMux); }));

    const auto writesNothing = [this](FakeDevice& dev) {
        EXPECT_EQ(tab->ListView4->topLevelItemCount(), 0);
        EXPECT_EQ(tab->Edit18->text(), QString());
        EXPECT_EQ(tab->Edit19->text(), QString());
        new QTreeWidgetItem(tab->ListView4, QStringList { "3", "0x0100", "0x0300" });
        devicemarker::Forget(dev);
        seams.messages.clear();
        tab->BitBtn14Click();
        EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
        for (QPushButton* setting : { tab->BitBtn7, tab->BitBtn9 }) {
            seams.messages.clear();
            setting->click();
            EXPECT_EQ(seams.messages.size(), 1) << setting->objectName().toStdString();
        }
        EXPECT_TRUE(devicemarker::NothingReached(dev));
    };

    // B answers its probe and its monitor reading, lower than A's, and nothing else.
    FakeDevice b("127.0.0.2");
    b.OnPrefix(Hex("47 10"), Hex("47 10 02 01 00 00"));
    Select(b);
    EXPECT_EQ(tab->edtMulCurMaxBitRate->text(), QString());
    EXPECT_EQ(MuxMonitor().MaxRate(true), 0);
    {
        SCOPED_TRACE("B never read");
        writesNothing(b);
    }
    tab->PageControl8->setCurrentWidget(tab->TabSheet33);
    MuxMonitor().Timer2Timer();
    ASSERT_TRUE(WaitUntil([this] { return tab->edtMulCurPrgNum->text() == QStringLiteral("PrgNum:2"); }));
    EXPECT_EQ(tab->edtMulCurMaxBitRate->text().mid(QStringLiteral("Max").size()), tab->edtMulCurBitRate->text());
    ASSERT_TRUE(WaitUntil([this] { return !DevicePollInFlight(tab->tabMux); }));
    MuxMonitor().Stop();

    a.ClearRules();
    a.OnPrefix(Hex("47 43 01"), Hex("00"));
    Click(nodeA);
    devicemarker::WaitUntilAnswered(a);
    EXPECT_EQ(tab->edtMulCurMaxBitRate->text(), QString());
    {
        SCOPED_TRACE("A met again, silent");
        writesNothing(a);
    }
}

// --- Realtime Monitor ---------------------------------------------------------------------

TEST_F(MuxTabTest, TheMonitorShowsTheRateOfTheDeviceItStartedFor)
{
    FakeDevice dev;
    Select(dev);
    dev.OnPrefix(Hex("47 10"), Hex("47 10 05 10 00 00"));
    MuxMonitor().TimeoutMs = 200;
    tab->PageControl8->setCurrentWidget(tab->TabSheet33);
    ASSERT_TRUE(MuxMonitor().Running());
    MuxMonitor().Timer2Timer();
    ASSERT_TRUE(WaitUntil([this] { return tab->edtMulCurPrgNum->text() == QStringLiteral("PrgNum:5"); }));
    EXPECT_EQ(tab->edtMulCurBitRate->text(), QStringLiteral("BitRate:6.016 Mbps"));
    EXPECT_EQ(tab->edtMulCurMaxBitRate->text(), QStringLiteral("MaxBitRate:6.016 Mbps"));
    EXPECT_EQ(tab->Chart1->Series->count(), 1);
    EXPECT_EQ(tab->Chart1->LeftAxis->min(), 6.016 - 10);

    ASSERT_TRUE(WaitUntil([this] { return !DevicePollInFlight(tab->tabMux); }));
    dev.ClearRules();
    MuxMonitor().Timer2Timer();
    ASSERT_TRUE(WaitUntil([this] { return tab->Chart1->Series->count() == 0; }));
    EXPECT_EQ(tab->Chart1->BottomAxis->min(), -24);
    EXPECT_EQ(tab->Chart1->LeftAxis->max(), 120);

    tab->PageControl8->setCurrentWidget(tab->TabSheet32);
    EXPECT_FALSE(MuxMonitor().Running());

    // Closing the window stops the timer too.
    tab->PageControl8->setCurrentWidget(tab->TabSheet33);
    ASSERT_TRUE(MuxMonitor().Running());
    Close();
    EXPECT_FALSE(MuxMonitor().Running());
}

// The monitor sets the chart's axes around the rates it reads. On the next multiplexer they
// are as a tab never read shows them, with the curve.
TEST_F(MuxTabTest, TheChartsAxesGoBackWithTheLookOnTheNextDevice)
{
    FakeDevice a;
    Select(a);
    const auto axes = [this] {
        const TBitRateChart* chart = tab->Chart1;
        return std::vector<double> { chart->BottomAxis->min(), chart->BottomAxis->max(), chart->LeftAxis->min(),
                                     chart->LeftAxis->max() };
    };
    const std::vector<double> notRead = axes();
    a.OnPrefix(Hex("47 10"), Hex("47 10 05 10 00 00"));
    MuxMonitor().TimeoutMs = 200;
    tab->PageControl8->setCurrentWidget(tab->TabSheet33);
    MuxMonitor().Timer2Timer();
    ASSERT_TRUE(WaitUntil([this] { return tab->edtMulCurPrgNum->text() == QStringLiteral("PrgNum:5"); }));
    ASSERT_TRUE(WaitUntil([this] { return !DevicePollInFlight(tab->tabMux); }));
    MuxMonitor().Stop();
    ASSERT_NE(axes(), notRead);

    FakeDevice b("127.0.0.2");
    Select(b);
    EXPECT_EQ(tab->Chart1->Series->count(), 0);
    EXPECT_EQ(axes(), notRead);
}

// The PID filter frame's Refresh and Setting have no exchange on this tab: they are greyed
// out with a word on why, on every device, and take no click.
TEST_F(MuxTabTest, ThePidFilterButtonsWithoutAnExchangeAreGreyedOutAndSaySo)
{
    FakeDevice a;
    FakeDevice b("127.0.0.2");
    for (FakeDevice* dev : { &a, &b }) {
        Select(*dev);
        for (QPushButton* button : { tab->frPidFilter1->btnGetPidFilterTable, tab->frPidFilter1->btnWritePidFilterTable }) {
            EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
            EXPECT_FALSE(button->toolTip().isEmpty()) << button->objectName().toStdString();
        }
    }
}

// The monitor polls a device that never answers it, with a long wait and a quick timer:
// the operator's rate Read goes through every time and the poll never makes the tab busy.
TEST_F(MuxTabTest, ASilentMonitorPollNeverHoldsUpTheOperatorsRead)
{
    FakeDevice dev;
    Select(dev);
    dev.OnPrefix(Hex("47 01"), Hex("47 01 00 96 78 00 2A"));
    MuxMonitor().TimeoutMs = 10000;
    MuxMonitor().Timer2->setInterval(5);
    tab->PageControl8->setCurrentWidget(tab->TabSheet33);
    for (size_t n = 1; n <= 20; ++n) {
        // A poll waits for its answer; the tab takes the click all the same. (The Read gives
        // the poll up, and the next tick asks again.)
        ASSERT_TRUE(WaitUntil([this] { return DevicePollInFlight(tab->tabMux); })) << n;
        EXPECT_TRUE(tab->TabSheet32->isEnabled()) << n;
        EXPECT_FALSE(DeviceCallInFlight(tab->tabMux)) << n;
        PostClick(tab->BitBtn6);
        ASSERT_TRUE(WaitUntil([&] { return Sent(dev, Hex("47 01")).size() == n && !DeviceCallInFlight(tab->tabMux); }))
            << n;
    }
    MuxMonitor().Stop();
    JoinDevicePolls();
    const std::vector<Bytes> sent = devicemarker::SentBeforeMarker(dev);
    EXPECT_EQ(WithPrefix(sent, Hex("47 01")).size(), 20u);
    EXPECT_FALSE(WithPrefix(sent, Hex("47 10")).empty());
    EXPECT_EQ(tab->Edit18->text(), QStringLiteral("38.520"));
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
}

// A reading that comes after another device was selected is not shown.
TEST_F(MuxTabTest, AReadingOfTheDeviceShownBeforeIsNotShown)
{
    FakeDevice a;
    FakeDevice b("127.0.0.2");
    Select(a);
    auto gate = std::make_shared<std::atomic<bool>>(false);
    a.OnPrefix(Hex("47 10"), [gate](const Datagram&) {
        for (int n = 0; n < 5000 && !*gate; ++n)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::vector<devsim::Reply> { devsim::Reply(Hex("47 10 07 10 00 00")) };
    });
    MuxMonitor().TimeoutMs = 10000;
    tab->PageControl8->setCurrentWidget(tab->TabSheet33);
    MuxMonitor().Timer2->stop();
    const QString before = tab->edtMulCurPrgNum->text();
    MuxMonitor().Timer2Timer();
    ASSERT_TRUE(a.WaitForCount(1, 60000));   // the cap only turns a lost request into a failure
    Select(b);
    *gate = true;
    ASSERT_TRUE(WaitUntil([this] { return !DevicePollInFlight(tab->tabMux); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(tab->edtMulCurPrgNum->text(), before);
    JoinDevicePolls();
}

// PID Refresh asks channel after channel; a silent device is asked once, the rows of the
// channels it was not asked for stay, and the refresh says once that it failed.
TEST_F(MuxTabTest, ASilentDeviceIsAskedOnlyTheFirstPidTable)
{
    FakeDevice dev;
    Select(dev);
    AddMuxPidRow(tab->ListView4, "5", "0x0100", "0x0200");
    dev.ClearRules();
    tab->BitBtn16Click();
    EXPECT_EQ(devicemarker::SentBeforeMarker(dev), std::vector<Bytes> { Hex("47 13 01") });
    ASSERT_EQ(tab->ListView4->topLevelItemCount(), 1);
    EXPECT_EQ(tab->ListView4->topLevelItem(0)->text(0), "5");
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
}

// --- reads the operator asks for ----------------------------------------------------------

// Every read button of the tab, and the toolbar's Remote Load, on a multiplexer that does not
// give the read: silent, answering with the request back or under another command, or
// falling silent part-way through a read channel by channel. The device is asked up to the
// first question it leaves unanswered and nothing after it, the page keeps what it showed,
// and one box says that the read failed.
TEST_F(MuxTabTest, EveryReadTheOperatorPressesSaysOnceThatItFailed)
{
    // The input list's wait, short: only silence waits it out.
    SetDeviceTimeoutMs(DeviceTimeout::Out2Mux, 300);
    FakeDevice dev;
    Select(dev);
    // What the page shows: one output program on every channel, CH2's three input programs
    // and a PID row of channel 5.
    for (int ch = 1; ch <= 8; ++ch)
        dev.OnPrefix(Bytes { 0x47, 0x08, uint8_t(ch), 0x00 }, ListReply(0x08, ch, { 1 }));
    dev.OnPrefix(Hex("47 03 02"), ListReply(0x03, 2, { 0, 0, 0 }));
    tab->BitBtn45Click();
    ReadInput(2);
    QTreeWidgetItem* in2 = FindChNode(tab->TreeView2, 2);
    ASSERT_EQ(in2->childCount(), 3);
    ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    AddMuxPidRow(tab->ListView4, "5", "0x0100", "0x0200");

    TMuxTab* t = tab;
    const QString in2Text = in2->text(0);
    const auto keepsInput2 = [in2, in2Text] { return in2->childCount() == 3 && in2->text(0) == in2Text; };
    const auto keepsOutputsFrom = [t](int from) { return silentreads::ChannelsShowOneProgram(t->TreeView3, from, 8); };
    const auto keepsPidRow = silentreads::OnlyRowOf(t->ListView4, "5");
    const auto press = silentreads::Pressing;
    const auto echoing = silentreads::Echoing;
    std::vector<Bytes> everyPidTable;
    for (int ch = 1; ch <= 8; ++ch)
        everyPidTable.push_back(Bytes { 0x47, 0x13, uint8_t(ch) });
    std::vector<silentreads::Case> cases = {
        { "Output, silent", {}, {}, press(t->BitBtn45), { Hex("47 08 01 00") }, keepsOutputsFrom(1) },
        { "Output, silent from CH4's list",
          [](FakeDevice& d) {
              for (int ch = 1; ch <= 3; ++ch)
                  d.OnPrefix(Bytes { 0x47, 0x08, uint8_t(ch), 0x00 }, ListReply(0x08, ch, { 1 }));
          },
          {}, press(t->BitBtn45), { Hex("47 08 01 00"), Hex("47 08 02 00"), Hex("47 08 03 00"), Hex("47 08 04 00") },
          keepsOutputsFrom(4) },
        { "PID Refresh, silent", {}, {}, press(t->BitBtn16), { Hex("47 13 01") }, keepsPidRow },
        { "PID Refresh, silent from CH3",
          [](FakeDevice& d) {
              d.OnPrefix(Hex("47 13 01"), Hex("47 13 01 00"));
              d.OnPrefix(Hex("47 13 02"), Hex("47 13 02 00"));
          },
          {}, press(t->BitBtn16), { Hex("47 13 01"), Hex("47 13 02"), Hex("47 13 03") }, keepsPidRow },
        // Each channel answers, none with its table: every channel is asked, none loses a row.
        { "PID Refresh, answering with the request back", echoing, {}, press(t->BitBtn16), everyPidTable,
          keepsPidRow },
    };
    const auto set = [](QLineEdit* e, const char* text) { return [e, text] { e->setText(QLatin1String(text)); }; };
    const auto shows = [](QLineEdit* e, const char* text) { return [e, text] { return e->text() == QLatin1String(text); }; };
    const struct {
        const char* what;
        QAbstractButton* button;
        size_t commandBytes;
        const char* request;
        std::function<void()> before;
        std::function<bool()> keeps;
    } oneExchange[] = {
        { "Input", t->BitBtn3, 2, "47 03 02", [t, in2] { t->TreeView2->setCurrentItem(in2); }, keepsInput2 },
        { "rate Read", t->BitBtn6, 2, "47 01", set(t->Edit18, "1.000"), shows(t->Edit18, "1.000") },
        { "TS id Read", t->BitBtn8, 2, "47 01", set(t->Edit19, "7"), shows(t->Edit19, "7") },
        { "SDT Read", t->BitBtn18, 3, "47 43 10 00", [t] { t->RadioButton68->setChecked(true); },
          [t] { return t->RadioButton68->isChecked(); } },
    };
    for (const auto& r : oneExchange)
        silentreads::AddOneExchangeRead(&cases, r.what, r.commandBytes, r.before, press(r.button), Hex(r.request),
                                        r.keeps);
    // Last: the reload empties the output tree before the tab reads the device again.
    cases.push_back({ "Remote Load, then silent", [](FakeDevice& d) { d.OnPrefix(Hex("47 0A"), Hex("47 0A")); }, {},
                      press(form->SpeedButton3), { Hex("47 0A"), Hex("47 08 01 00") }, keepsInput2 });
    silentreads::ExpectEachSaidOnce(dev, seams, cases);
    SetDeviceTimeoutMs(DeviceTimeout::Out2Mux, kDefaultDeviceTimeoutMs);
}

// --- configuration file -------------------------------------------------------------------

class MuxConfigTest : public MuxTabTest {
protected:
    // All a load sends to a device that takes every write: its 24 writes, the device block
    // last, then the tab reads the device back (the output lists, then the PID tables).
    static void ExpectLoadThenReadBack(const std::vector<Bytes>& sent)
    {
        ASSERT_EQ(sent.size(), 40u);
        EXPECT_EQ(sent[23], Hex("47 43 11 01 03 00 80 00 00"));
        std::vector<Bytes> readBack;
        for (int ch = 1; ch <= 8; ++ch)
            readBack.push_back(Bytes { 0x47, 0x08, uint8_t(ch), 0x00 });
        for (int ch = 1; ch <= 8; ++ch)
            readBack.push_back(Bytes { 0x47, 0x13, uint8_t(ch) });
        EXPECT_EQ(std::vector<Bytes>(sent.begin() + 24, sent.end()), readBack);
    }
    // The file Local Save writes from `dev` answering as AnswerAsSaved says.
    QByteArray SavedFrom(FakeDevice& dev, const QString& path)
    {
        AnswerAsSaved(dev);
        Select(dev);
        tab->SaveConfig(path);
        return ReadFile(path);
    }
    // A device with programs on channels 1 and 2, a PID pair on channel 3 and a device block.
    static void AnswerAsSaved(FakeDevice& dev)
    {
        for (int ch = 1; ch <= 8; ++ch) {
            const std::vector<uint8_t> flags = ch == 1 ? std::vector<uint8_t> { 1, 0 }
                                              : ch == 2 ? std::vector<uint8_t> { 1 }
                                                        : std::vector<uint8_t> {};
            dev.OnPrefix(Bytes { 0x47, 0x08, uint8_t(ch), 0x00 }, ListReply(0x08, ch, flags));
            dev.OnPrefix(Bytes { 0x47, 0x13, uint8_t(ch) },
                         ch == 3 ? Hex("47 13 03 01 01 00 02 00") : Bytes { 0x47, 0x13, uint8_t(ch), 0 });
        }
        dev.OnPrefix(Hex("47 01"), Hex("47 01 00 96 78 00 2A"));
        dev.OnPrefix(Hex("47 43 10 00"), Hex("47 43 10 00 01"));
        dev.OnPrefix(Hex("47 43 11 00"), Hex("47 43 11 00 03 00 80 00 00"));
    }
    // A device that takes every write, each answered with its command bytes: the program
    // changes and the applies of an output with their channel. Its output lists and PID
    // tables, read back after a load, are empty.
    static void AnswerWrites(FakeDevice& dev)
    {
        for (int ch = 1; ch <= 8; ++ch) {
            dev.OnPrefix(Bytes { 0x47, 0x08, uint8_t(ch), 0x00 }, ListReply(0x08, ch, {}));
            dev.OnPrefix(Bytes { 0x47, 0x13, uint8_t(ch) }, Bytes { 0x47, 0x13, uint8_t(ch), 0x00 });
        }
        for (const char* p : { "47 06", "47 43 10 01" })
            dev.OnPrefix(Hex(p), Hex(p));
        for (const char* p : { "47 07", "47 08" })
            dev.OnPrefix(Hex(p), [](const Datagram& d) {
                return std::vector<devsim::Reply> { devsim::Reply(Bytes(d.bytes.begin(), d.bytes.begin() + 3)) };
            });
    }
};

TEST_F(MuxConfigTest, AConfigurationSavedFromOneDeviceLoadsIntoAnotherAsStored)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mux.cfg");
    FakeDevice a;
    ASSERT_EQ(SavedFrom(a, path).size(), 557405);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();

    FakeDevice b;
    AnswerWrites(b);
    Select(b);
    tab->LoadConfig(path);
    // The device block is the last of the load's writes and has no answer to wait for.
    ASSERT_TRUE(WaitForPrefix(b, Hex("47 43 11 01")));
    const std::vector<Bytes> sent = devicemarker::SentBeforeMarker(b);
    EXPECT_EQ(WithPrefix(sent, Hex("47 02")), std::vector<Bytes> { Hex("47 02 00 96 78") });
    EXPECT_EQ(WithPrefix(sent, Hex("47 05")), std::vector<Bytes> { Hex("47 05 00 2A") });
    EXPECT_EQ(WithPrefix(sent, Hex("47 43 10 01")), std::vector<Bytes> { Hex("47 43 10 01 01") });
    const std::vector<Bytes> selection = WithPrefix(sent, Hex("47 06"));
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection[0][2], 1);
    EXPECT_EQ(selection[0][3], 0);
    EXPECT_EQ(selection[0][2 + 32], 1);
    // Three stored programs: channel 1's with its (empty) CA block, channel 2's without.
    const std::vector<Bytes> modifies = WithPrefix(sent, Hex("47 07"));
    ASSERT_EQ(modifies.size(), 3u);
    EXPECT_EQ(modifies[0].size(), 46u);
    EXPECT_EQ(modifies[2].size(), 44u);
    EXPECT_EQ(Bytes(modifies[2].begin(), modifies[2].begin() + 6), Hex("47 07 02 01 00 01"));
    EXPECT_EQ(WithPrefix(sent, Hex("47 12 03")), std::vector<Bytes> { Hex("47 12 03 01 01 00 02 00") });
    EXPECT_EQ(WithPrefix(sent, Hex("47 12 01")), std::vector<Bytes> { Hex("47 12 01 00") });
    ExpectLoadThenReadBack(sent);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
}

TEST_F(MuxConfigTest, ADamagedFileSendsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mux.cfg");
    FakeDevice a;
    QByteArray file = SavedFrom(a, path);
    ASSERT_EQ(file.size(), 557405);
    file[8] = char(0x81);  // 129 programs on channel 1
    WriteFile(path, file);

    FakeDevice b;
    AnswerWrites(b);
    Select(b);
    tab->LoadConfig(path);
    EXPECT_TRUE(devicemarker::NothingReached(b));
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
}

TEST_F(MuxConfigTest, ASaveWhoseTableReadFailsWritesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mux.cfg");
    WriteFile(path, "older file");
    FakeDevice a;
    AnswerAsSaved(a);
    a.ClearRules();
    AnswerOutputLists(a, { 1 });
    a.OnPrefix(Hex("47 01"), Hex("47 01 00 96 78 00 2A"));
    Select(a);
    tab->SaveConfig(path);
    EXPECT_EQ(ReadFile(path), QByteArray("older file"));
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
}

// The file takes the rate, TS id and SDT only as the device saved answers them; the edits
// still showing another device's values are no source for it.
TEST_F(MuxConfigTest, ASaveWhoseSettingsReadFailsWritesNoFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mux.cfg");
    FakeDevice other("127.0.0.2");
    other.OnPrefix(Hex("47 01"), Hex("47 01 01 86 9F 01 23"));  // 99.999, 0x123
    const struct {
        const char* what;
        const char* request;
        const char* reply;  // empty: no answer at all
    } cases[] = { { "silent to rate and TS id", "47 01", "" },
                  { "rate and TS id cut short", "47 01", "47 01 00 96" },
                  { "rate and TS id under another echo", "47 01", "47 02 00 96 78 00 2A" },
                  { "silent to SDT", "47 43 10 00", "" },
                  { "SDT under another echo", "47 43 10 00", "47 43 10 01 01" } };
    for (const auto& c : cases) {
        Select(other);
        tab->BitBtn6Click();
        tab->BitBtn8Click();
        ASSERT_EQ(tab->Edit18->text(), QStringLiteral("99.999")) << c.what;
        FakeDevice a;
        Select(a);
        // Another device's values are not this one's.
        EXPECT_TRUE(tab->Edit18->text().isEmpty()) << c.what;
        EXPECT_TRUE(tab->Edit19->text().isEmpty()) << c.what;
        a.ClearRules();
        const Bytes reply = Hex(c.reply);
        a.OnPrefix(Hex(c.request), devsim::Handler([reply](const Datagram&) {
                       return reply.empty() ? std::vector<devsim::Reply> {}
                                            : std::vector<devsim::Reply> { devsim::Reply(reply) };
                   }));
        AnswerAsSaved(a);
        seams.messages.clear();
        tab->SaveConfig(path);
        EXPECT_FALSE(QFile::exists(path)) << c.what;
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" }) << c.what;
        EXPECT_TRUE(devicemarker::SentBeforeMarker(a, Hex("47 13")).empty()) << c.what;
    }
}

// A silent device is asked the first output list of a save and nothing more.
TEST_F(MuxConfigTest, ASaveFromASilentDeviceAsksOnlyItsFirstList)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mux.cfg");
    FakeDevice a;
    Select(a);
    a.ClearRules();
    tab->SaveConfig(path);
    EXPECT_EQ(devicemarker::SentBeforeMarker(a), std::vector<Bytes> { Hex("47 08 01 00") });
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
    EXPECT_FALSE(QFile::exists(path));
}

// A load into a device that does not take the SDT setting stops there, with the failure
// message once.
TEST_F(MuxConfigTest, ALoadIntoASilentDeviceStopsAtItsFirstAnsweredWrite)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mux.cfg");
    FakeDevice a;
    ASSERT_EQ(SavedFrom(a, path).size(), 557405);

    FakeDevice b;
    Select(b);
    b.ClearRules();
    tab->LoadConfig(path);
    const auto sent = devicemarker::SentBeforeMarker(b);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], Hex("47 02 00 96 78"));
    EXPECT_EQ(sent[1], Hex("47 05 00 2A"));
    EXPECT_EQ(sent[2], Hex("47 43 10 01 01"));
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
}

// A Local Load given up with Escape while the device waits to take the third stored
// program shows no box, sends nothing more, and leaves one line in the report list: the
// three settings, the selection and two programs of the load's 24 writes went out.
TEST_F(MuxConfigTest, ALocalLoadGivenUpPartWayLeavesALineAndNoBox)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mux.cfg");
    FakeDevice a;
    ASSERT_EQ(SavedFrom(a, path).size(), 557405);

    FakeDevice b;
    b.OnPrefix(Hex("47 07 02"), [](const Datagram&) { return std::vector<devsim::Reply> {}; });
    AnswerWrites(b);
    Select(b);
    form->show();
    const QString text = QStringLiteral("Local Load given up after step 6 of 24");
    seams.messages.clear();
    b.ClearReceived();
    givenup::EscapeAtStep(form->TreeView1, b, Hex("47 07 02"), [this, path] { tab->LoadConfig(path); });
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    EXPECT_EQ(devicemarker::ReceivedBeforeMarker(b).size(), 7u);
    QStringList lines;
    for (int i = 0; i < form->ListView2->topLevelItemCount(); ++i)
        if (form->ListView2->topLevelItem(i)->text(3) == text)
            lines << form->ListView2->topLevelItem(i)->text(1);
    EXPECT_EQ(lines, QStringList { QString::fromStdString(b.Ip()) });
}

// A file longer than the record loads its record from the start; the rest is not sent.
TEST_F(MuxConfigTest, ALongerFileLoadsItsRecord)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("mux.cfg");
    FakeDevice a;
    QByteArray file = SavedFrom(a, path);
    ASSERT_EQ(file.size(), 557405);
    WriteFile(path, file + QByteArray(300, char(0x47)));

    FakeDevice b;
    AnswerWrites(b);
    Select(b);
    tab->LoadConfig(path);
    ASSERT_TRUE(WaitForPrefix(b, Hex("47 43 11 01")));
    const std::vector<Bytes> sent = devicemarker::SentBeforeMarker(b);
    EXPECT_EQ(WithPrefix(sent, Hex("47 02")), std::vector<Bytes> { Hex("47 02 00 96 78") });
    ExpectLoadThenReadBack(sent);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();

    // A shorter one is still refused.
    WriteFile(path, file.left(557404));
    b.ClearReceived();
    tab->LoadConfig(path);
    EXPECT_TRUE(devicemarker::NothingReached(b));
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
}

} // namespace
} // namespace mwtest

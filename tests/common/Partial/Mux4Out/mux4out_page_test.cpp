#include "Partial/Mux4Out/Mux4OutFrame.h"

#include "DEVFRAME/DeviceTimeouts.h"
#include "TransparentTransmit/TransparentTransmitDialogs.h"
#include "TwoOutputMux/Mux4OutModel.h"
#include "devsim/FakeDevice.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "support/FindByLabel.h"
#include "support/GivenUpWrites.h"
#include "support/OperatorClick.h"
#include "support/PostInput.h"
#include "platform/gui/DevicePoll.h"
#include "z/bytes.h"
#include "z/ctrls/ProgramTree.h"
#include "z/devnode.h"
#include "z/uitext.h"

#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <map>
#include <mutex>

namespace {

using devsim::Bytes;
using devsim::Datagram;
using devsim::FakeDevice;
using devsim::Hex;
using devsim::Reply;

// A list in the oldest format: one program per name, each with one stream.
Bytes ProgramList(uint8_t command, int channel, const std::vector<std::string>& names, uint8_t selected = 0)
{
    Bytes list = { 0x47, 0x47, command, uint8_t(channel), 0x00, 0x00, 0x00, uint8_t(names.size()) };
    for (size_t i = 0; i < names.size(); ++i) {
        list.insert(list.end(), { 0xA0, 0x00, 0x08, selected, 0x00, 0x01, 0x00, 0x00, uint8_t(i + 1), 0x01, 0x01 });
        list.insert(list.end(), { 0xA1, 0x03, 0x02, 0x01, 0x02 });
        list.push_back(0xA2);
        list.push_back(uint8_t(names[i].size()));
        list.insert(list.end(), names[i].begin(), names[i].end());
    }
    return list;
}

// The page shown in a window large enough for the tree rows the operator clicks.
struct ShownForClicks : InWindow {
    explicit ShownForClicks(QWidget& page) : InWindow(page)
    {
        page.window()->resize(1100, 800);
        page.resize(1100, 800);
    }
};

class Mux4OutPage : public ::testing::Test {
protected:
    Mux4OutPage()
    {
        m_oldProvider = SetSelectedDeviceProvider(&m_selected);
        SetDeviceTimeoutMs(DeviceTimeout::Out4Mux, kReplyTimeoutMs);
        m_dev.SetFallback([this](const Datagram& d) { return Answer(d.bytes); });
        Select(m_dev);
    }
    ~Mux4OutPage() override
    {
        SetSelectedDeviceProvider(m_oldProvider);
        SetDeviceTimeoutMs(DeviceTimeout::Out4Mux, kDefaultDeviceTimeoutMs);
    }

    // The operator selects `dev` in the tree. As the window does: the page's sheet shows it
    // (another device: the look as made, and nothing the page held of the one before), then
    // the tab makes the page ready and gives it the address.
    void Select(const FakeDevice& dev)
    {
        m_selected.Select(11, dev.Ip(), dev.Port());
        ShowDevice(&m_page, ShownDevice { dev.Ip(), dev.Port(), 11 });
        m_page.InitFrame();
        m_page.ApplyUiTexts();
        m_page.SetAddress(QString::fromStdString(dev.Ip()));
    }

    // A read that should succeed gets ample time (a loaded machine is slow; the wait ends
    // with the reply); a test that waits out a reply that never comes shortens it first.
    static constexpr int kReplyTimeoutMs = 5000;
    static void ShortTimeout() { SetDeviceTimeoutMs(DeviceTimeout::Out4Mux, 300); }
    static void LongTimeout() { SetDeviceTimeoutMs(DeviceTimeout::Out4Mux, kReplyTimeoutMs); }

    // The device thread reads its state under m_mutex, so a test changes it under the same
    // lock: the order through the socket is invisible to a race checker.
    template <class F>
    void Change(F&& change)
    {
        std::lock_guard lock(m_mutex);
        change();
    }

    // The device: echoes every write, answers reads from its state.
    std::vector<Reply> Answer(const Bytes& b)
    {
        std::lock_guard lock(m_mutex);
        // No status set: the monitor's request goes unanswered.
        if (b.size() >= 2 && b[0] == 0x47 && b[1] == 0x10)
            return status.empty() ? std::vector<Reply> {} : std::vector<Reply> { Reply(status) };
        if (b.size() < 3 || b[0] != 0x47 || b[1] != 0x47)
            return {};
        const Bytes head4(b.begin(), b.begin() + std::min<size_t>(4, b.size()));
        const Bytes head5(b.begin(), b.begin() + std::min<size_t>(5, b.size()));
        switch (b[2]) {
        case 0x01: {
            if (b[3] == 0x06) {
                if (!routingAnswers)
                    return {};
                Bytes r = devsim::Concat({ head5, { uint8_t(Mux47FormatOfSize(int(routing.size()))), 0, 0, 0 }, routing });
                return { Reply(r) };
            }
            Bytes r = devsim::Concat({ head5, Hex("01 00 04 00") });
            AppendLe32(r, params[b[3]]);
            return { Reply(r) };
        }
        case 0x02:
            return { Reply(head5) };
        case 0x03:
            return inputReplies;
        case 0x08:
            return { Reply(ProgramList(0x08, b[3], outputs[b[3]], 1)) };
        case 0x07:
        case 0x12:
            return { Reply(head4) };
        case 0x13:
            return { Reply(devsim::Concat({ head4, pass[b[3]] })) };
        case 0x10:
            return { Reply(status) };
        }
        return {};
    }

    // The datagrams the device saw before now (tests/support/DeviceMarker.h): the handlers
    // have sent them all by the time they return.
    std::vector<Bytes> Seen() { return devicemarker::SentBeforeMarker(m_dev); }
    bool Silent() { return Seen().empty(); }

    // The operator's Get of the transparent list: every channel answers with the table the
    // test set (none: an empty one). The device's record is emptied after.
    void ReadEmptyPassList()
    {
        Change([this] {
            for (int ch = 1; ch <= kMux47Channels; ++ch)
                if (pass[ch].empty())
                    pass[ch] = Hex("00");
        });
        m_page.btnGetTransparentTransmitTableClick();
        ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
        devicemarker::WaitUntilAnswered(m_dev);
        m_dev.ClearReceived();
    }

    // Six programs under channel 3 of the input tree, as a refresh leaves them.
    QTreeWidgetItem* InputProgram(int channel, int index)
    {
        QTreeWidgetItem* ch = FindChNode(m_page.tvInputProgram, channel);
        for (int i = ch->childCount(); i <= index; ++i) {
            m_page.Model()->InTable(channel).Items[i].Index = i;
            std::snprintf(m_page.Model()->InTable(channel).Items[i].Name, 33, " Prg%d ", i);
            AddTreeChild(QString("Program %1").arg(i + 1), nullptr, ch, 6, i);
        }
        return ch->child(index);
    }

    std::mutex m_mutex;
    Bytes routing = Bytes(512, 0);
    bool routingAnswers = true;
    std::map<int, uint32_t> params;
    std::map<int, std::vector<std::string>> outputs;
    std::map<int, Bytes> pass;
    std::vector<Reply> inputReplies;
    Bytes status;

    FakeDevice m_dev;
    FixedSelectedDevice m_selected;
    ISelectedDevice* m_oldProvider = nullptr;
    DialogSeams m_seams;
    // The page's labels take the interface language as it is made: English before it.
    struct English {
        English() { SetLanguage(kLangEnglish); }
    } m_english;
    TfmMux_4Out m_page;
};

TEST_F(Mux4OutPage, InitFrameBuildsRootsAndChannelsAndNamesEveryControl)
{
    ASSERT_EQ(m_page.tvInputProgram->topLevelItemCount(), 1);
    QTreeWidgetItem* root = m_page.tvInputProgram->topLevelItem(0);
    EXPECT_EQ(root->text(0), "Input Program Information");
    ASSERT_EQ(root->childCount(), 8);
    EXPECT_EQ(root->child(7)->text(0), "CH8");
    EXPECT_EQ(GetChNo(root->child(7)), 8);
    EXPECT_EQ(m_page.tvOut2Program->topLevelItem(0)->text(0), "Output B");
    EXPECT_TRUE(UnnamedControls(&m_page).isEmpty()) << UnnamedControls(&m_page).join(',').toStdString();
    EXPECT_TRUE(Silent());
}

TEST_F(Mux4OutPage, InputListInSeveralDatagramsIsJoinedAndShown)
{
    const Bytes list = ProgramList(0x03, 1, { "  One ", "Two" });
    Bytes head(list.begin(), list.begin() + 8);
    head[6] = 1;
    Bytes data(list.begin() + 8, list.end());
    data.resize(1500, 0);
    auto datagram = [&](size_t from, size_t n, uint8_t channel) {
        Bytes d = devsim::Concat({ Bytes(head.begin(), head.begin() + 3), { channel, 0, 0, 1, 2, 0, 0, 2 } });
        d.insert(d.end(), data.begin() + long(from), data.begin() + long(from + n));
        return d;
    };
    Change([&] { inputReplies = { Reply(datagram(0, 1000, 1)), Reply(datagram(1000, 500, 1)) }; });
    QTreeWidgetItem* ch1 = FindChNode(m_page.tvInputProgram, 1);
    m_page.tvInputProgram->setCurrentItem(ch1);
    m_page.btnRefreshInputClick();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(Seen(), std::vector<Bytes> { Hex("47 47 03 01") });
    ASSERT_EQ(ch1->childCount(), 2);
    EXPECT_EQ(ch1->text(0), "CH1 Program Count2");
    EXPECT_EQ(ch1->child(0)->text(0), "Program 1 One");
    EXPECT_EQ(GetNodeImage(ch1->child(0)), 6);

    // A datagram of another channel's list, or none at all, fails the read: nothing changes.
    ShortTimeout();
    for (const auto& replies : { std::vector<Reply> { Reply(datagram(0, 1000, 1)), Reply(datagram(1000, 500, 2)) },
                                 std::vector<Reply> { Reply(datagram(0, 1000, 1)) } }) {
        Change([&] { inputReplies = replies; });
        m_seams.messages.clear();
        m_page.btnRefreshInputClick();
        EXPECT_EQ(m_seams.messages, QStringList { "Server Get Fault" });
        EXPECT_EQ(ch1->childCount(), 2);
    }
}

// The page made ready for another device keeps nothing of the lists read before: the
// tab's InitFrame empties them, and so does the page's look put back when the window shows
// it another device, before anything else runs.
TEST_F(Mux4OutPage, ThePageReadyForTheNextDeviceHoldsNoListOfTheLast)
{
    FakeDevice other("127.0.0.2");
    const struct {
        const char* what;
        std::function<void()> next;
    } cases[] = {
        { "InitFrame", [this] { m_page.InitFrame(); } },
        { "another device shown", [&] { ShowDevice(&m_page, ShownDevice { other.Ip(), other.Port(), 11 }); } },
    };
    for (const auto& c : cases) {
        Select(m_dev);
        Change([this] {
            inputReplies = { Reply(ProgramList(0x03, 1, { "One", "Two" })) };
            outputs[1] = { "a", "b", "c" };
        });
        m_page.tvInputProgram->setCurrentItem(FindChNode(m_page.tvInputProgram, 1));
        m_page.btnRefreshInputClick();
        ASSERT_TRUE(m_page.Model()->ReadOutputTable(1, 1)) << c.what;
        ASSERT_TRUE(m_seams.messages.isEmpty()) << c.what << ": " << m_seams.messages.join('|').toStdString();
        ASSERT_EQ(m_page.Model()->InTable(1).Count, 2) << c.what;
        ASSERT_EQ(m_page.Model()->OutTable(1).Count, 3) << c.what;
        m_page.Model()->PrgListFormat = 2;   // as a device's information answer sets it

        c.next();
        const PrgTable empty {};
        for (int ch = 1; ch <= kMux47Channels; ++ch) {
            EXPECT_EQ(std::memcmp(&m_page.Model()->InTable(ch), &empty, sizeof empty), 0) << c.what << ": input list " << ch;
            EXPECT_EQ(std::memcmp(&m_page.Model()->OutTable(ch), &empty, sizeof empty), 0) << c.what << ": output list " << ch;
        }
        EXPECT_EQ(m_page.Model()->PrgListFormat, 0u) << c.what;
        // The trees as the page was before its first device (the tab builds them again).
        const QTreeWidgetItem* ch1 = FindChNode(m_page.tvInputProgram, 1);
        EXPECT_TRUE(!ch1 || ch1->childCount() == 0) << c.what;
    }
}

TEST_F(Mux4OutPage, RoutingRewritesOneTableByteAndRereadsTheOutputs)
{
    Change([this] { outputs[3] = { "a", "b", "c", "d", "e", "f" }; });
    QTreeWidgetItem* node = InputProgram(3, 5);
    m_page.tvInputProgram->setCurrentItem(node);
    m_page.btnSelectChbPrgClick();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    const std::vector<Bytes> seen = Seen();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], Hex("47 47 01 06 00"));
    ASSERT_EQ(seen[1].size(), 521u);
    EXPECT_EQ(Bytes(seen[1].begin(), seen[1].begin() + 9), Hex("47 47 02 06 00 02 00 00 02"));
    EXPECT_EQ(seen[1][142], 2);
    EXPECT_EQ(std::count(seen[1].begin() + 9, seen[1].end(), 0), 511);
    EXPECT_EQ(seen[2], Hex("47 47 08 03 01"));
    EXPECT_EQ(node->text(0), "Program 6 Prg5-->B");
    EXPECT_EQ(GetNodeImage(node), 4);
    // The device's list routes every program of channel 3 to A here.
    EXPECT_EQ(FindChNode(m_page.tvOut1Program, 3)->childCount(), 6);
    EXPECT_EQ(FindChNode(m_page.tvOut2Program, 3)->childCount(), 0);
}

TEST_F(Mux4OutPage, FailedTableReadOrAProgramBeyondTheRowWritesNothing)
{
    Change([this] { routingAnswers = false; });
    ShortTimeout();
    QTreeWidgetItem* node = InputProgram(3, 5);
    const QString before = node->text(0);
    m_page.Model()->SetProgramRoute(node, 2);
    EXPECT_EQ(m_seams.messages, QStringList { "Server Get Fault" });
    EXPECT_EQ(Seen(), std::vector<Bytes> { Hex("47 47 01 06 00") });
    EXPECT_EQ(node->text(0), before);

    Change([this] {
        routingAnswers = true;
        routing = Bytes(256, 0);   // rows of 32
    });
    LongTimeout();
    m_dev.ClearReceived();
    m_seams.messages.clear();
    m_page.Model()->SetProgramRoute(InputProgram(3, 40), 1);
    EXPECT_EQ(m_seams.messages, QStringList { "Server Set Fault" });
    EXPECT_EQ(Seen(), std::vector<Bytes> { Hex("47 47 01 06 00") });
}

TEST_F(Mux4OutPage, PidPassRowsAreSentPerChannel)
{
    // The operator reads the device's (empty) list, then adds three rows for channel 2
    // through the entry dialog.
    ReadEmptyPassList();
    const char* rows[][4] = { { "2", "A", "100", "200" }, { "2", "A,B", "1FFF", "11" }, { "2", "B", "20", "21" } };
    int next = 0;
    m_seams.modal = [&](QDialog* d) {
        auto* dialog = static_cast<TfrmTransparentTransmit*>(d);
        dialog->edtInChId->setText(rows[next][0]);
        dialog->edtOutChId->setCurrentIndex(dialog->edtOutChId->findText(rows[next][1]));
        dialog->edtOldPid->setText(rows[next][2]);
        dialog->edtNewPid->setText(rows[next][3]);
        ++next;
        return int(QDialog::Accepted);
    };
    for (int i = 0; i < 3; ++i)
        m_page.btnAddClick();
    ASSERT_EQ(m_page.lvTransparentTransmit->topLevelItemCount(), 3);
    QTreeWidgetItem* second = m_page.lvTransparentTransmit->topLevelItem(1);
    EXPECT_EQ(second->text(0), "0x0002");
    EXPECT_EQ(second->text(1), "A,B");
    EXPECT_EQ(second->text(2), "0x1FFF");

    m_page.btnSetTransparentTransmitTableClick();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    const std::vector<Bytes> seen = Seen();
    ASSERT_EQ(seen.size(), 8u);
    EXPECT_EQ(seen[0], Hex("47 47 12 01 00"));
    EXPECT_EQ(seen[1], Hex("47 47 12 02 03  01 00 00 01 00 02 00  03 00 00 1F FF 00 11  02 00 00 00 20 00 21"));
    EXPECT_EQ(seen[7], Hex("47 47 12 08 00"));
}

// Send writes all eight channels: a list not read from the device shown (never read, read
// from the device shown before, or read from this device before another was shown) would
// clear what it never showed, so it sends nothing and asks for a read.
TEST_F(Mux4OutPage, APidPassSendNeedsTheListReadFromTheDeviceShown)
{
    FakeDevice other("127.0.0.2");
    const struct {
        const char* what;
        bool readFirst;
        bool back;   // A again after B
    } cases[] = { { "never read", false, false },
                  { "read from the device shown before", true, false },
                  { "read from this device before another was shown", true, true } };
    for (const auto& c : cases) {
        m_seams.messages.clear();
        Select(m_dev);
        if (c.readFirst) {
            Change([this] { pass[2] = Hex("01 03 00 00 00 30 00 31"); });
            ReadEmptyPassList();
            ASSERT_EQ(m_page.lvTransparentTransmit->topLevelItemCount(), 1) << c.what;
        }
        Select(other);
        if (c.back)
            Select(m_dev);
        EXPECT_EQ(m_page.lvTransparentTransmit->topLevelItemCount(), 0) << c.what << ": the rows of the device before";
        devicemarker::Forget(m_dev);
        m_seams.messages.clear();
        m_page.btnSetTransparentTransmitTableClick();
        EXPECT_TRUE(devicemarker::NothingReached(other)) << c.what;
        EXPECT_TRUE(devicemarker::NothingReached(m_dev)) << c.what;
        EXPECT_EQ(m_seams.messages, QStringList { "Read the device first." }) << c.what;
    }
}

// Escape while the device waits to take channel 3's table: no box, nothing more, and the
// report list says the Send stopped after two channels.
TEST_F(Mux4OutPage, APidPassSendGivenUpPartWayLeavesALineAndNoBox)
{
    givenup::ReportLines report;
    m_page.SetWriteLog(&report, 11);
    ReadEmptyPassList();
    m_page.show();
    m_dev.OnPrefix(Hex("47 47 12 03"), [](const Datagram&) { return std::vector<Reply> {}; });
    givenup::EscapeAtStep(m_page.btnSetTransparentTransmitTable, m_dev, Hex("47 47 12 03"),
                          [this] { m_page.btnSetTransparentTransmitTableClick(); });
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(report.messages, QStringList { "Send given up after step 2 of 8" });
    EXPECT_EQ(report.ips, QStringList { "127.0.0.1" });
    EXPECT_EQ(report.types, std::vector<int> { 11 });
    EXPECT_EQ(Seen().size(), 3u);
}

TEST_F(Mux4OutPage, SavedFileHoldsWhatTheDeviceGaveAndLoadReplaysIt)
{
    Change([this] {
        outputs[2] = { "News" };
        routing = Bytes(256, 0);
        routing[32] = 1;
        params = { { 1, 38500 }, { 3, 0x1234 }, { 9, 1 }, { 11, 0 }, { 2, 250 }, { 4, 7 }, { 10, 0 }, { 12, 1 } };
        pass[3] = Hex("01 03 00 00 00 30 00 31");
        for (int ch : { 1, 2, 4, 5, 6, 7, 8 })
            pass[ch] = Hex("00");
    });
    QTemporaryDir dir;
    const QString path = dir.filePath("mux.bin");
    m_page.SaveConfigFile(path);
    ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    ASSERT_EQ(saved.size(), kMux4OutConfigFileSize);
    const auto* f = reinterpret_cast<const uint8_t*>(saved.constData());
    EXPECT_EQ(GetLe16(f), 1);
    EXPECT_EQ(GetLe32(f + 4 + 60932), 1u);                    // channel 2's list: one program
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f + 4 + 60932 + 4 + 110)), "News");
    EXPECT_EQ(GetLe32(f + 487460), 256u);
    EXPECT_EQ(f[487464 + 32], 1);
    EXPECT_EQ(GetLe32(f + 488488 + 3 * 452), 1u);
    EXPECT_EQ(GetLe16(f + 488488 + 3 * 452 + 7), 0x30);
    double rateA = 0;
    std::memcpy(&rateA, f + 492560, 8);
    EXPECT_EQ(rateA, 38.5);
    EXPECT_EQ(GetLe32(f + 492568), 0x1234u);
    EXPECT_EQ(f[492572], 1);
    EXPECT_EQ(f[492589], 1);

    m_dev.ClearReceived();
    m_page.LoadConfigFile(path);
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    const std::vector<Bytes> seen = Seen();
    std::vector<std::string> heads;
    for (size_t i = 0; i < seen.size(); ++i)
        heads.push_back(devsim::ToHex(Bytes(seen[i].begin(), seen[i].begin() + std::min<size_t>(5, seen[i].size()))));
    std::vector<std::string> expected = {
        "47 47 02 06 00", "47 47 02 01 00", "47 47 02 03 00", "47 47 02 09 00", "47 47 02 0B 00", "47 47 02 02 00", "47 47 02 04 00",
        "47 47 02 0A 00", "47 47 02 0C 00", "47 47 12 01 00", "47 47 12 02 00", "47 47 12 03 01", "47 47 12 04 00", "47 47 12 05 00",
        "47 47 12 06 00", "47 47 12 07 00", "47 47 12 08 00", "47 47 08 02 01", "47 47 07 02 00",
    };
    // Then what the device now holds is read back: both output trees, then the pass tables.
    for (const char* read : { "08 %02X 00", "08 %02X 00", "13 %02X" })
        for (int ch = 1; ch <= 8; ++ch)
            expected.push_back("47 47 " + QString::asprintf(read, ch).toStdString());
    ASSERT_EQ(heads, expected);
    EXPECT_EQ(seen[0].size(), 265u);
    EXPECT_EQ(seen[1], Hex("47 47 02 01 00 01 00 04 00 64 96 00 00 00"));   // 38500 kbit/s
}

// A Local Load given up while the device waits to take channel 3's PID pass table shows
// no box, sends nothing more and leaves its line: the routing, the eight settings and two
// tables of nineteen writes went out.
TEST_F(Mux4OutPage, ALocalLoadGivenUpPartWayLeavesALineAndNoBox)
{
    Change([this] {
        outputs[2] = { "News" };
        routing = Bytes(256, 0);
        routing[32] = 1;
        for (int ch = 1; ch <= kMux47Channels; ++ch)
            pass[ch] = Hex("00");
    });
    QTemporaryDir dir;
    const QString path = dir.filePath("mux.bin");
    m_page.SaveConfigFile(path);
    ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    givenup::ReportLines report;
    m_page.SetWriteLog(&report, 11);
    m_page.show();
    m_dev.OnPrefix(Hex("47 47 12 03"), [](const Datagram&) { return std::vector<Reply> {}; });
    devicemarker::WaitUntilAnswered(m_dev);
    m_dev.ClearReceived();
    givenup::EscapeAtStep(m_page.btnSetTransparentTransmitTable, m_dev, Hex("47 47 12 03"),
                          [this, path] { m_page.LoadConfigFile(path); });
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(report.messages, QStringList { "Local Load given up after step 11 of 19" });
    EXPECT_EQ(Seen().size(), 12u);
}

TEST_F(Mux4OutPage, ShortOrHostileFileSendsNothing)
{
    QTemporaryDir dir;
    auto config = std::make_unique<Mux4OutConfig>();
    config->TableSize = 256;
    Bytes good = EncodeMux4OutConfig(*config);
    const Bytes shortFile(good.begin(), good.end() - 1);
    Bytes hostile = good;
    PutLe32(&hostile[4], 500);   // channel 1 claims 500 programs
    for (const Bytes& bytes : { shortFile, hostile }) {
        const QString path = dir.filePath("bad.bin");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
        file.close();
        m_seams.messages.clear();
        m_page.LoadConfigFile(path);
        EXPECT_EQ(m_seams.messages.size(), 1);
        EXPECT_TRUE(Silent());
    }
}

TEST_F(Mux4OutPage, ParameterReadWithoutReplyShowsTheFaultAndKeepsTheEdit)
{
    Change([this] { params = { { 1, 38500 } }; });
    m_page.btnGet_Output_streamClick(1);
    EXPECT_EQ(m_page.edtbOutput_stream_A->text(), "38.5");
    m_dev.SetFallback([](const Datagram&) { return std::vector<Reply> {}; });
    ShortTimeout();
    m_page.edtStreamId_A->setText("7");
    m_page.btnGetStreamIdClick(1);
    EXPECT_EQ(m_seams.messages, QStringList { "Server Get Fault" });
    EXPECT_EQ(m_page.edtStreamId_A->text(), "7");
}

TEST_F(Mux4OutPage, MonitorTickShowsRatesRaisesTheMaximaAndRollsTheChart)
{
    Change([this] { status = Hex("47 10 05 02 10 00 00 01"); });   // A: 5 programs, 6016 kbit/s; B: 2, 1 kbit/s
    m_page.Timer1Timer();
    ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(&m_page); }));
    EXPECT_EQ(m_page.edtCurPrgCount1->text(), "A Current Program Count: 5");
    EXPECT_EQ(m_page.edtCurStream1->text(), "A Current Bitrate: 6.016Mbps");
    EXPECT_EQ(m_page.edtMaxStream1->text(), "A Max Bitrate: 6.016Mbps");
    EXPECT_EQ(m_page.edtCurStream2->text(), "B Current Bitrate: 0.001Mbps");
    EXPECT_EQ(m_page.tvOut1Program->topLevelItem(0)->text(0), "Output A 6.016Mbps");
    // The first tick measured is the curve's one point, at the right end of the axis.
    ASSERT_EQ(m_page.Series1->count(), 1);
    EXPECT_DOUBLE_EQ(m_page.Series1->at(0).y(), 6.016);
    EXPECT_DOUBLE_EQ(m_page.Series1->at(0).x(), 25);

    Change([this] { status = Hex("47 10 00 00 00 00 00 00"); });
    m_page.Timer1Timer();
    ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(&m_page); }));
    EXPECT_EQ(m_page.edtCurStream1->text(), "A Current Bitrate: 0Mbps");
    EXPECT_EQ(m_page.edtMaxStream1->text(), "A Max Bitrate: 6.016Mbps");
    ASSERT_EQ(m_page.Series1->count(), 2);
    EXPECT_DOUBLE_EQ(m_page.Series1->at(1).y(), 0);
    EXPECT_DOUBLE_EQ(m_page.Series1->at(1).x(), 26);
}

// A device whose monitor answered and then falls silent shows zeros, as one that reports
// nothing; before any answer a silent tick shows nothing at all.
TEST_F(Mux4OutPage, AMonitorThatFallsSilentShowsZerosOnlyAfterItAnswered)
{
    const auto tick = [this] {
        m_page.Timer1Timer();
        ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(&m_page); }));
    };
    tick();   // no status set: the device does not answer
    EXPECT_EQ(m_page.tvOut1Program->topLevelItem(0)->text(0), "Output A");
    EXPECT_EQ(m_page.edtCurStream1->text(), "");
    EXPECT_EQ(m_page.Series1->count(), 0);

    Change([this] { status = Hex("47 10 05 02 10 00 00 01"); });
    tick();
    ASSERT_EQ(m_page.tvOut1Program->topLevelItem(0)->text(0), "Output A 6.016Mbps");
    Change([this] { status.clear(); });
    tick();
    EXPECT_EQ(m_page.tvOut1Program->topLevelItem(0)->text(0), "Output A 0Mbps");
    EXPECT_EQ(m_page.edtCurStream1->text(), "A Current Bitrate: 0Mbps");
    EXPECT_EQ(m_page.edtMaxStream1->text(), "A Max Bitrate: 6.016Mbps");
    EXPECT_EQ(m_page.Series1->count(), 2);
    JoinDevicePolls();
}

TEST_F(Mux4OutPage, ParameterSheetReadsEverythingOnlyForAnOnlineDevice)
{
    m_page.Online = false;
    m_page.PageControl1->setCurrentWidget(m_page.tbsRemoteParameters);
    EXPECT_TRUE(Silent());

    Change([this] { params = { { 1, 1000 }, { 2, 2500 }, { 3, 1 }, { 4, 2 }, { 9, 1 }, { 10, 0 }, { 11, 0 }, { 12, 1 } }; });
    m_page.PageControl1->setCurrentWidget(m_page.tbsChunnelData);
    m_page.Online = true;
    m_page.PageControl1->setCurrentWidget(m_page.tbsRemoteParameters);
    std::vector<Bytes> seen = Seen();
    ASSERT_EQ(seen.size(), 8u);
    const char* order[] = { "47 47 01 01 00", "47 47 01 03 00", "47 47 01 0B 00", "47 47 01 09 00",
                            "47 47 01 02 00", "47 47 01 04 00", "47 47 01 0C 00", "47 47 01 0A 00" };
    for (size_t i = 0; i < 8; ++i)
        EXPECT_EQ(seen[i], Hex(order[i])) << i;
    EXPECT_EQ(m_page.edtbOutput_stream_B->text(), "2.5");
    EXPECT_EQ(m_page.edtStreamId_B->text(), "2");
    EXPECT_TRUE(m_page.rbChA_NitInsertEn->isChecked());
    EXPECT_TRUE(m_page.rbSDT_InsertADisable->isChecked());
    EXPECT_TRUE(m_page.rbSDT_InsertB->isChecked());
}

TEST_F(Mux4OutPage, SettingARateSendsWholeKilobitsAndATypoSendsNothing)
{
    const struct {
        const char* text;
        const char* sent;   // empty: nothing goes out
    } cases[] = {
        { "38.5", "47 47 02 01 00 01 00 04 00 64 96 00 00 00" },
        { "1.001", "47 47 02 01 00 01 00 04 00 E9 03 00 00 00" },
        { "38,5", "" },
        { "", "" },
    };
    for (const auto& c : cases) {
        m_dev.ClearReceived();
        m_seams.messages.clear();
        m_page.edtbOutput_stream_A->setText(c.text);
        m_page.btnSet_Output_streamClick(1);
        if (*c.sent) {
            EXPECT_EQ(Seen(), std::vector<Bytes> { Hex(c.sent) }) << c.text;
            EXPECT_TRUE(m_seams.messages.isEmpty()) << c.text;
        } else {
            EXPECT_TRUE(Silent()) << c.text;
            EXPECT_EQ(m_seams.messages.size(), 1) << c.text;
        }
    }
}

TEST_F(Mux4OutPage, CancellingTheLastProgramOfAnOutputSelectsThePreviousOne)
{
    const ShownForClicks shown(m_page);
    Change([this] { outputs[2] = { "x", "y" }; });
    QTreeWidgetItem* ch2 = FindChNode(m_page.tvOut1Program, 2);
    ASSERT_TRUE(m_page.Model()->ReadOutputTable(2, 0));
    FillOutputChannelNode(m_page.Model()->OutTable(2), ch2, 2, 1);
    ASSERT_EQ(ch2->childCount(), 2);
    OperatorClickItem(m_page.tvOut1Program, ch2->child(1));
    // The device then routes only the first program.
    Change([this] {
        routing = Bytes(512, 0);
        outputs[2] = { "x" };
    });
    m_dev.ClearReceived();
    m_page.btnUnSelectClick();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    const std::vector<Bytes> seen = Seen();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1][9 + 64 + 1], 0);
    EXPECT_EQ(seen[2], Hex("47 47 08 02 01"));
    ASSERT_EQ(ch2->childCount(), 1);
    EXPECT_EQ(m_page.tvOut1Program->currentItem(), ch2->child(0));
}

TEST_F(Mux4OutPage, ASlowDeviceKeepsTheWindowRunningAndRefusesInput)
{
    const InWindow shown(m_page);
    m_dev.SetFallback([this](const Datagram& d) {
        std::vector<Reply> replies = Answer(d.bytes);
        for (Reply& r : replies)
            r.delayMs = 400;
        return replies;
    });
    SetDeviceTimeoutMs(DeviceTimeout::Out4Mux, 5000);
    Change([this] { inputReplies = { Reply(ProgramList(0x03, 2, { "late" })) }; });
    QTreeWidgetItem* ch2 = FindChNode(m_page.tvInputProgram, 2);
    m_page.tvInputProgram->setCurrentItem(ch2);
    OtherWindowTicker ticker(&m_page, [this] { PostClick(m_page.btnPidMappingSet); });
    m_page.btnRefreshInputClick();
    ticker.Stop();
    EXPECT_GE(ticker.TicksWhileWaiting(), 1);
    EXPECT_EQ(ch2->childCount(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(Seen().size(), 1u) << "the click during the wait was carried out";
}

TEST_F(Mux4OutPage, ModifyProgramSendsTheEditedOutputProgramOrAsksForOne)
{
    const ShownForClicks shown(m_page);
    m_page.btnModifPrgClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Please Select Program Number" });
    EXPECT_TRUE(Silent());

    Change([this] { outputs[4] = { "p0", "p1" }; });
    QTreeWidgetItem* ch4 = FindChNode(m_page.tvOut1Program, 4);
    ASSERT_TRUE(m_page.Model()->ReadOutputTable(4, 0));
    FillOutputChannelNode(m_page.Model()->OutTable(4), ch4, 4, 1);
    OperatorClickItem(m_page.tvOut1Program, ch4->child(1));
    m_dev.ClearReceived();
    m_seams.messages.clear();
    m_seams.modal = [](QDialog*) { return int(QDialog::Accepted); };
    m_page.btnModifPrgClick();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    const std::vector<Bytes> seen = Seen();
    ASSERT_EQ(seen.size(), 2u);
    const Bytes expected = EncodeMux47ModifiedProgram(m_page.Model()->OutTable(4).Items[1], 0);
    EXPECT_EQ(seen[0], expected);
    EXPECT_EQ(Bytes(seen[0].begin(), seen[0].begin() + 4), Hex("47 47 07 04"));
    EXPECT_EQ(seen[0][7], 2);   // index + 1
    EXPECT_EQ(seen[1], Hex("47 47 08 04 00"));

    // A device that does not take it: the fault, and no re-read.
    m_dev.SetFallback([](const Datagram&) { return std::vector<Reply> {}; });
    ShortTimeout();
    m_dev.ClearReceived();
    m_seams.messages.clear();
    ASSERT_EQ(ch4->childCount(), 2);
    m_page.tvOut1Program->setCurrentItem(ch4->child(0));
    m_page.btnModifPrgClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Server Set Fault" });
    EXPECT_EQ(Seen().size(), 1u);
}

// The monitor polls a device that does not answer it: every click on Refresh A meanwhile is
// taken and read, and the poll never makes the page busy.
TEST_F(Mux4OutPage, ASilentMonitorTakesNoInput)
{
    const InWindow shown(m_page);
    Change([this] { outputs[8] = { "last" }; });
    m_page.PollTimeoutMs = 60000;
    m_page.Timer1->setInterval(10);
    m_page.Timer1->start();
    ASSERT_TRUE(RunUntil([this] { return m_dev.ReceivedCount() >= 1; }));
    const auto listsOfChannel8 = [this] {
        return int(devsim::Sent(m_dev, Hex("47 47 08 08 00")).size());
    };
    for (int click = 1; click <= 20; ++click) {
        // An operator call calls off the poll that is out; the next tick starts another.
        // (Its request has reached the device: a poll called off before its worker sent
        // would send nothing.)
        ASSERT_TRUE(RunUntil([&] {
            return DevicePollInFlight(&m_page) && int(devsim::Sent(m_dev, Hex("47 10")).size()) >= click;
        })) << click;
        ASSERT_TRUE(m_page.isEnabled()) << click;
        PostClick(m_page.btnRefreshCha);
        ASSERT_TRUE(RunUntil([&] { return listsOfChannel8() == click && !DeviceCallInFlight(&m_page); })) << click;
    }
    const auto seen = Seen();
    EXPECT_GE(std::count_if(seen.begin(), seen.end(), [](const Bytes& b) { return b[0] == 0x47 && b[1] == 0x10; }), 20);
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    m_page.StopTimer();
    JoinDevicePolls();
}

// A tick's status that comes for the device shown before is not shown for the next one.
TEST_F(Mux4OutPage, AStatusOfTheDeviceShownBeforeIsDropped)
{
    Change([this] { status = Hex("47 10 05 02 10 00 00 01"); });
    FakeDevice next;
    next.OnPrefix(Hex("47 10"), Hex("47 10 01 00 00 00 00 00"));
    m_page.Timer1Timer();
    ASSERT_TRUE(m_dev.WaitForCount(1, 60000));   // the cap only turns a lost request into a failure
    Select(next);
    m_page.Timer1Timer();
    ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(&m_page); }));
    EXPECT_EQ(m_page.edtCurPrgCount1->text(), "A Current Program Count: 1");
    EXPECT_EQ(m_page.MaxRateA(), 0);
    JoinDevicePolls();
}

// Refresh A against a device that answers nothing asks for channel 1's list only and says
// so once; given up with Escape it says nothing. Read at the selection of an online device,
// both refreshes end with that one request, without a word.
TEST_F(Mux4OutPage, ASilentDeviceIsAskedOnceAndTheFailureSaidAtMostOnce)
{
    const InWindow shown(m_page);
    m_dev.SetFallback([](const Datagram&) { return std::vector<Reply> {}; });
    const struct {
        const char* what;
        int timeoutMs;
        bool escape;
        bool selection;
        int boxes;
    } cases[] = {
        { "Refresh A", 300, false, false, 1 },
        { "Refresh A given up", 60000, true, false, 0 },
        { "selection", 300, false, true, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetDeviceTimeoutMs(DeviceTimeout::Out4Mux, c.timeoutMs);
        m_dev.ClearReceived();
        m_seams.messages.clear();
        QTreeWidgetItem* ch1 = FindChNode(m_page.tvOut1Program, 1);
        const QString before = ch1->text(0);
        if (c.selection) {
            m_page.RefreshOutputTrees();
        } else {
            // The operator gives the wait up once the first request is out.
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                if (m_dev.ReceivedCount() == 1 && DeviceCallInFlight(&m_page)) {
                    PostKey(m_page.btnRefreshCha, Qt::Key_Escape);
                    watch.stop();
                }
            });
            if (c.escape)
                watch.start(2);
            PostClick(m_page.btnRefreshCha);
            ASSERT_TRUE(RunUntil([&] {
                return m_dev.ReceivedCount() == 1 && !DeviceCallInFlight(&m_page) && !DeviceCallsCancelled()
                    && m_seams.messages.size() == c.boxes;
            }));
        }
        EXPECT_EQ(Seen(), std::vector<Bytes> { Hex("47 47 08 01 00") });
        EXPECT_EQ(m_seams.messages.size(), c.boxes);
        EXPECT_EQ(FindChNode(m_page.tvOut1Program, 1), ch1);
        EXPECT_EQ(ch1->text(0), before);
    }
}

// The monitor's maxima and curves are the device's shown: B, never read before, shows none
// of A's; B's own status raises B's maxima from nothing, and its curves start from its own
// first reading.
TEST_F(Mux4OutPage, TheMaximaAndCurvesOfADeviceAreNeverShownForAnother)
{
    Change([this] { status = Hex("47 10 05 02 10 00 00 01"); });   // A: 6016 and 1 kbit/s
    m_page.Timer1Timer();
    ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(&m_page); }));
    ASSERT_EQ(m_page.edtMaxStream1->text(), "A Max Bitrate: 6.016Mbps");

    FakeDevice b("127.0.0.2");
    Select(b);
    EXPECT_EQ(m_page.MaxRateA(), 0);
    EXPECT_EQ(m_page.MaxRateB(), 0);
    EXPECT_FALSE(m_page.edtMaxStream1->text().contains("6.016")) << m_page.edtMaxStream1->text().toStdString();
    EXPECT_EQ(m_page.Series1->count(), 0);
    EXPECT_EQ(m_page.Series2->count(), 0);

    b.OnPrefix(Hex("47 10"), Hex("47 10 01 01 00 01 00 00"));        // B: 1 and 0 kbit/s
    m_page.Timer1Timer();
    ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(&m_page); }));
    EXPECT_EQ(m_page.edtMaxStream1->text(), "A Max Bitrate: 0.001Mbps");
    EXPECT_EQ(m_page.edtMaxStream2->text(), "B Max Bitrate: 0Mbps");
    // Each curve starts again with B's one reading.
    for (QLineSeries* series : { m_page.Series1, m_page.Series2 })
        ASSERT_EQ(series->count(), 1);
    EXPECT_DOUBLE_EQ(m_page.Series1->at(0).y(), 0.001);
    JoinDevicePolls();
}

// A remapping code of neither meaning shows neither button; an unchanged Set writes it back
// as the device gave it, never "not mapped" in its place. The operator's choice is sent as
// chosen.
TEST_F(Mux4OutPage, PidRemappingSetWritesBackACodeOfNeitherMeaningAsRead)
{
    const struct {
        const char* code;   // what the device's Get gives
        QRadioButton* choice;  // the operator's, or none
        const char* sent;
    } cases[] = {
        { "05", nullptr, "47 47 0A 01 05" },
        { "05", m_page.rbPidNotMap, "47 47 0A 01 00" },
        { "01", nullptr, "47 47 0A 01 01" },
        { "00", nullptr, "47 47 0A 01 00" },
    };
    for (const auto& c : cases) {
        m_dev.ClearRules();
        m_dev.OnPrefix(Hex("47 47 0A 01"), Hex("47 47 0A 01"));
        m_dev.OnPrefix(Hex("47 47 0A 00"), devsim::Concat({ Hex("47 47 0A 00"), Hex(c.code) }));
        m_page.btnPidMappingGetClick();
        ASSERT_TRUE(m_seams.messages.isEmpty()) << c.code << ": " << m_seams.messages.join('|').toStdString();
        if (c.choice)
            c.choice->click();
        devicemarker::Forget(m_dev);
        m_page.btnPidMappingSetClick();
        EXPECT_EQ(Seen(), std::vector<Bytes> { Hex(c.sent) }) << c.code;
        EXPECT_TRUE(m_seams.messages.isEmpty()) << c.code << ": " << m_seams.messages.join('|').toStdString();
        devicemarker::Forget(m_dev);
    }
}

// An empty rate or TS ID is no number: Set sends nothing and the box names the field; an
// empty PID in the entry dialog adds no row.
TEST_F(Mux4OutPage, EmptyFieldsAreNeverSentAsZero)
{
    TfmMux_4Out& p = m_page;
    const struct {
        QLineEdit* edit;
        std::function<void()> set;
        const char* field;
    } fields[] = {
        { p.edtbOutput_stream_A, [&] { p.btnSet_Output_streamClick(1); }, "Bit Rate Output A" },
        { p.edtbOutput_stream_B, [&] { p.btnSet_Output_streamClick(2); }, "Bit Rate Output B" },
        { p.edtStreamId_A, [&] { p.btnSetStreamIdClick(1); }, "TS ID A" },
        { p.edtStreamId_B, [&] { p.btnSetStreamIdClick(2); }, "TS ID B" },
    };
    for (const auto& f : fields) {
        for (const char* empty : { "", "   " }) {
            SCOPED_TRACE(std::string(f.field) + " \"" + empty + "\"");
            f.edit->setText(empty);
            m_seams.messages.clear();
            f.set();
            EXPECT_TRUE(Silent());
            EXPECT_EQ(m_seams.messages,
                      QStringList { QString::fromLatin1(f.field)
                                    + ": nothing is entered. Enter a value, or read the device first." });
        }
    }

    // A new row's fields are the operator's alone: one left empty is asked for by its name,
    // and no read is offered (none fills them).
    m_seams.messages.clear();
    ReadEmptyPassList();
    const struct {
        const char* row[4];
        const char* field;
    } rows[] = {
        { { "2", "A", "", "200" }, "Old PID(0x)" },
        { { "2", "A", "100", " " }, "New PID(0x)" },
        { { "", "A", "100", "200" }, "Input Channel" },
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.field);
        m_seams.modal = [&](QDialog* d) {
            auto* dialog = static_cast<TfrmTransparentTransmit*>(d);
            dialog->edtInChId->setText(r.row[0]);
            dialog->edtOutChId->setCurrentIndex(dialog->edtOutChId->findText(r.row[1]));
            dialog->edtOldPid->setText(r.row[2]);
            dialog->edtNewPid->setText(r.row[3]);
            return int(QDialog::Accepted);
        };
        m_seams.messages.clear();
        m_page.btnAddClick();
        EXPECT_EQ(m_page.lvTransparentTransmit->topLevelItemCount(), 0);
        EXPECT_EQ(m_seams.messages.join('|').toStdString(),
                  std::string(r.field) + ": nothing is entered. Enter a value.");
    }
}

// Every output parameter's Set takes its value from what the page shows: on a device never
// read, and after its read failed (no answer, or one cut short), the rate and TS ID edits are
// empty and neither insertion button is ticked, so Set sends nothing and a box names what is
// missing. Once read, the unchanged Set writes back what the device gave.
TEST_F(Mux4OutPage, AnOutputParameterNoReadGaveIsNeverSent)
{
    Change([this] {
        params = { { 1, 38500 }, { 2, 1001 }, { 3, 42 }, { 4, 7 }, { 9, 1 }, { 10, 0 }, { 11, 0 }, { 12, 1 } };
    });
    TfmMux_4Out& p = m_page;
    const struct {
        const char* what;
        std::function<void()> get, set;
        const char* sent;   // the unchanged Set after a whole read
    } writes[] = {
        { "rate A", [&] { p.btnGet_Output_streamClick(1); }, [&] { p.btnSet_Output_streamClick(1); },
          "47 47 02 01 00 01 00 04 00 64 96 00 00 00" },
        { "rate B", [&] { p.btnGet_Output_streamClick(2); }, [&] { p.btnSet_Output_streamClick(2); },
          "47 47 02 02 00 01 00 04 00 E9 03 00 00 00" },
        { "TS ID A", [&] { p.btnGetStreamIdClick(1); }, [&] { p.btnSetStreamIdClick(1); },
          "47 47 02 03 00 01 00 04 00 2A 00 00 00 00" },
        { "TS ID B", [&] { p.btnGetStreamIdClick(2); }, [&] { p.btnSetStreamIdClick(2); },
          "47 47 02 04 00 01 00 04 00 07 00 00 00 00" },
        { "NIT A", [&] { p.btnNitInsertGetClick(1); }, [&] { p.btnNitInsertSetClick(1); }, "47 47 02 09 00 01 00 01 00 01 00" },
        { "NIT B", [&] { p.btnNitInsertGetClick(2); }, [&] { p.btnNitInsertSetClick(2); }, "47 47 02 0A 00 01 00 01 00 00 00" },
        { "SDT A", [&] { p.btnSdtInsertGetClick(1); }, [&] { p.btnSdtInsertSetClick(1); }, "47 47 02 0B 00 01 00 01 00 00 00" },
        { "SDT B", [&] { p.btnSdtInsertGetClick(2); }, [&] { p.btnSdtInsertSetClick(2); }, "47 47 02 0C 00 01 00 01 00 01 00" },
    };
    const struct {
        const char* what;
        bool read;   // the page asks the device first
        std::function<std::vector<Reply>(const Bytes&)> answer;
    } unread[] = {
        { "never read", false, [](const Bytes&) { return std::vector<Reply> {}; } },
        { "read unanswered", true, [](const Bytes&) { return std::vector<Reply> {}; } },
        { "read cut short", true,
          [](const Bytes& b) { return std::vector<Reply> { Reply(Bytes(b.begin(), b.begin() + 5)) }; } },
    };
    for (const auto& w : writes) {
        for (const auto& u : unread) {
            SCOPED_TRACE(std::string(w.what) + ", " + u.what);
            FakeDevice dev;
            dev.SetFallback([&u](const Datagram& d) { return u.answer(d.bytes); });
            Select(dev);
            m_seams.messages.clear();
            if (u.read)
                w.get();
            devicemarker::Forget(dev);
            w.set();
            EXPECT_TRUE(devicemarker::SentBeforeMarker(dev).empty());
            EXPECT_EQ(m_seams.messages.size(), u.read ? 2 : 1) << m_seams.messages.join('|').toStdString();
            if (u.read)
                EXPECT_EQ(m_seams.messages.value(0), "Server Get Fault");
            EXPECT_FALSE(m_seams.messages.value(u.read ? 1 : 0).isEmpty());
        }
        SCOPED_TRACE(w.what);
        FakeDevice dev;
        dev.SetFallback([this](const Datagram& d) { return Answer(d.bytes); });
        Select(dev);
        m_seams.messages.clear();
        w.get();
        devicemarker::Forget(dev);
        w.set();
        EXPECT_EQ(devicemarker::SentBeforeMarker(dev), std::vector<Bytes> { Hex(w.sent) });
        EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    }
}

} // namespace

// An output tree opens on what a read of its channels gave: a refresh whose every channel
// read failed leaves the output folded as it was, one that read a channel opens it.
TEST(OutputTreeRefresh, OpensOnlyOnAChannelRead)
{
    const struct {
        const char* what;
        ExchangeStatus status;  // of every channel's read
        bool expanded;
    } cases[] = {
        { "every read answered wrongly", ExchangeStatus::WrongEcho, false },
        { "every read short", ExchangeStatus::ShortReply, false },
        { "every read silent", ExchangeStatus::NoReply, false },
        { "every read taken", ExchangeStatus::Sent, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTreeWidget tree;
        auto* root = new QTreeWidgetItem(&tree, QStringList { QStringLiteral("Output B") });
        ASSERT_FALSE(root->isExpanded());
        const ExchangeResult outcome = RefreshOutputTree(&tree, 4, [&](int, QTreeWidgetItem*) {
            return ExchangeResult { c.status, 0 };
        });
        EXPECT_EQ(bool(outcome), c.status == ExchangeStatus::Sent);
        EXPECT_EQ(root->isExpanded(), c.expanded);
    }
}

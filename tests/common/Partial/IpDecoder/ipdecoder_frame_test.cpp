// The IP decoder page (type 0x59) against a fake device: program selection by buttons and
// by drag and drop, the IP inputs and service address, the channel settings, the rate
// chart, and the 13-channel model of the 0x69 gateway on the same design.
#include "support/ProgramListReply.h"
#include "Partial/IpDecoder/IpDecoderFrame.h"
#include "common/Partial/D88/PollChecks.h"
#include "Gateway/GatewayModel.h"
#include "Gateway/GatewayRateChart.h"
#include "Gateway/GatewaySettings.h"

#include "DEVFRAME/DevMange.h"
#include "common/Partial/D67/DecoderPageChecks.h"
#include "ctrls/TestKeys.h"
#include "devsim/FakeDevice.h"
#include "platform/core/Registry.h"
#include "platform/gui/DeviceCall.h"
#include "support/EscapeScript.h"
#include "support/DialogSeams.h"
#include "support/FindByLabel.h"
#include "support/PostInput.h"
#include "z/ctrls/ExtrScrollBar.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/ProgramTree.h"
#include "z/ctrls/RadioGroup.h"
#include "z/uitext.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::Datagram;
using devsim::FakeDevice;
using devsim::Hex;
using devsim::Reply;

using Program = ListedProgram;

std::vector<Reply> One(const Bytes& b) { return { Reply { b } }; }

// The decoder behind the fake device; the tests change what it holds or answers.
struct DecoderSim {
    std::mutex mutex;
    std::map<int, std::vector<Program>> inputs;   // input channel -> programs
    std::map<int, std::vector<Program>> outputs;  // output channel -> programs
    Bytes ipInputs = Bytes(kIpInputTableSize, 0);
    Bytes chParams = Bytes(kDecoderChTableSize, 0);
    Bytes selection = Bytes(kGatewaySelectionSize, 0);
    Bytes selectionReply;                         // replaces the selection reply when set
    Bytes service = Hex("0A 00 A8 C0 00 FF FF FF");
    Bytes serviceReply;                           // replaces the whole 0A reply when set
    Bytes audioSelect = Bytes(kDecoderChannels, 1);
    std::map<int, Bytes> audioPids;               // channel -> count and PIDs
    Bytes rates = Bytes(kGatewayRatesSize, 0);
    // While false the device holds back its answers to 07 and 08, so a test can act while
    // the page waits for them. Nothing but the test lets them go (the fixture does at its
    // end), however slow the machine.
    std::atomic<bool> answerSettings { true };

    DecoderSim()
    {
        inputs[2] = { { " News ", 0 }, { "Sport", 3 }, { "Film", 0 } };
        for (int ch = 1; ch <= 12; ++ch)
            outputs[ch] = {};
        outputs[3] = { { "Sport", 0 } };
        for (int n = 0; n < kGatewayIpInputs; ++n) {
            uint8_t* e = ipInputs.data() + n * kIpInputEntrySize;
            e[0] = uint8_t(n + 1); e[1] = 0; e[2] = 168; e[3] = 192; // 192.168.0.n+1
            e[4] = 0x88; e[5] = 0x13;                                // 5000
            e[6] = n == 0 ? 0 : 1;
            e[7] = uint8_t(0xA0 + n);                                // the device's byte
        }
        for (int ch = 0; ch < kDecoderChannels; ++ch)
            for (int b = 0; b < kDecoderChParamsSize; ++b)
                chParams[size_t(ch * kDecoderChParamsSize + b)] = uint8_t(ch * 5 + b);
        chParams[0] = 2; // channel 1: Right
    }

    // The device thread reads the state under `mutex`, so a test changes it under the same
    // lock: the order through the socket is invisible to a race checker.
    template <class F>
    void Change(F&& change)
    {
        std::lock_guard<std::mutex> lock(mutex);
        change();
    }

    void HoldSettings()
    {
        while (!answerSettings)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void Install(FakeDevice& dev)
    {
        auto on = [&](const char* prefix, std::function<std::vector<Reply>(const Bytes&)> f) {
            dev.OnPrefix(Hex(prefix), [this, f](const Datagram& d) {
                std::lock_guard<std::mutex> lock(mutex);
                return f(d.bytes);
            });
        };
        on("47 59 01", [this](const Bytes& r) { return One(Concat({ r, ipInputs })); });
        on("47 59 02", [this](const Bytes& r) {
            if (r.size() == 12)
                std::copy(r.begin() + 4, r.end(), ipInputs.begin() + (r[3] - 1) * kIpInputEntrySize);
            return One(Bytes(r.begin(), r.begin() + 4));
        });
        on("47 59 03", [this](const Bytes& r) { return ProgramListReply(r, inputs[r[3]]); });
        on("47 59 04", [this](const Bytes& r) { return ProgramListReply(r, inputs[r[3]]); });
        on("47 59 05", [this](const Bytes& r) {
            return One(selectionReply.empty() ? Concat({ r, selection }) : selectionReply);
        });
        on("47 59 06", [](const Bytes& r) { return One(Bytes(r.begin(), r.begin() + 3)); });
        on("47 59 07", [this](const Bytes& r) {
            HoldSettings();
            return One(Concat({ r, chParams }));
        });
        on("47 59 08", [this](const Bytes& r) {
            HoldSettings();
            return One(Bytes(r.begin(), r.begin() + 4));
        });
        on("47 59 09", [this](const Bytes& r) { return ProgramListReply(r, outputs[r[3]]); });
        on("47 59 0A", [this](const Bytes& r) {
            return One(serviceReply.empty() ? Concat({ r, service }) : serviceReply);
        });
        on("47 59 0B", [](const Bytes& r) { return One(Bytes(r.begin(), r.begin() + 3)); });
        on("47 59 10", [this](const Bytes& r) { return One(Concat({ r, rates })); });
        on("47 59 11", [this](const Bytes& r) { return One(Concat({ r, audioSelect })); });
        on("47 59 12", [this](const Bytes& r) { return One(Concat({ r, audioSelect })); });
        on("47 59 13", [this](const Bytes& r) {
            const auto it = audioPids.find(r[3]);
            return One(Concat({ r, it == audioPids.end() ? Hex("00") : it->second }));
        });
    }
};

// The 3-byte commands of the datagrams, as "47 59 07" texts, for order checks.
std::vector<std::string> Commands(const FakeDevice& dev)
{
    std::vector<std::string> out;
    for (const Datagram& d : dev.Received())
        out.push_back(devsim::ToHex(Bytes(d.bytes.begin(), d.bytes.begin() + std::min<size_t>(d.bytes.size(), 4))));
    return out;
}

class IpDecoderPage : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetLanguage(kLangEnglish); }

    void SetUp() override
    {
        sim.Install(dev);
        page = decoderpage::OpenPage<TfmIpDecoder>(dev);
    }
    void TearDown() override
    {
        // A held answer is let go, so the device's thread can end.
        sim.answerSettings = true;
        GetDevMange().Remove(dev.Ip().c_str(), kIpDecoderTypeCode);
    }

    QTreeWidgetItem* InputProgram(int channel, int index) { return FindPrgNode(page->tvInputProgram, channel, index); }
    QTreeWidgetItem* OutputChannel(int channel) { return FindChNode(page->tvOut1Program, channel); }
    // Reads input channel 2 into the input tree.
    void ReadInputChannel2()
    {
        page->tvInputProgram->setCurrentItem(FindChNode(page->tvInputProgram, 2));
        page->btnRefreshInputClick();
        ASSERT_NE(InputProgram(2, 2), nullptr);
    }
    void Get()
    {
        page->btnGetClick();
        ASSERT_TRUE(seams.messages.isEmpty());
        dev.ClearReceived();
    }

    DialogSeams seams;
    DecoderSim sim;
    FakeDevice dev;
    std::unique_ptr<TfmIpDecoder> page;
};

// --- trees and program selection ----------------------------------------------------------

TEST_F(IpDecoderPage, InputChannelShowsWhereEachProgramGoes)
{
    ReadInputChannel2();
    EXPECT_EQ(Sent(dev), std::vector<Bytes> { Hex("47 59 03 02") });
    QTreeWidgetItem* channel = FindChNode(page->tvInputProgram, 2);
    EXPECT_EQ(channel->text(0), "CH2 Program Count3");
    ASSERT_EQ(channel->childCount(), 3);
    EXPECT_TRUE(channel->child(0)->text(0).endsWith("News")) << channel->child(0)->text(0).toStdString();
    EXPECT_EQ(GetNodeImage(channel->child(0)), 6);
    EXPECT_TRUE(channel->child(1)->text(0).endsWith("Sport --> 3")) << channel->child(1)->text(0).toStdString();
    EXPECT_EQ(GetNodeImage(channel->child(1)), 4);
    EXPECT_TRUE(channel->isExpanded());
}

TEST_F(IpDecoderPage, SelectWritesTheOutputsEntryAndReadsTheTreesAgain)
{
    ReadInputChannel2();
    dev.ClearReceived();
    page->tvInputProgram->setCurrentItem(InputProgram(2, 2)); // "Film", position 3
    page->tvOut1Program->setCurrentItem(OutputChannel(5));
    page->btnSelectPrgClick();

    const std::vector<std::string> commands = Commands(dev);
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(commands[0], "47 59 05");
    EXPECT_EQ(Sent(dev, Hex("47 59 06")), std::vector<Bytes> { Hex("47 59 06 02 03 05") });
    // Then every output list and the input channel again.
    EXPECT_EQ(Sent(dev, Hex("47 59 09")).size(), 12u);
    EXPECT_EQ(Sent(dev, Hex("47 59 04")), std::vector<Bytes> { Hex("47 59 04 02") });
    EXPECT_EQ(commands.back(), "47 59 04 02");
    EXPECT_EQ(page->Model()->Selection()[4], (GatewaySelectionEntry { 2, 3, 5 }));
    EXPECT_TRUE(seams.messages.isEmpty());
}

TEST_F(IpDecoderPage, UnselectWritesTheEntryAsReadWithNoOutput)
{
    sim.Change([this] { sim.selection[6] = 4; sim.selection[7] = 6; sim.selection[8] = 3; }); // output 3: input 4, program 6
    page->btnRefreshOutClick();
    QTreeWidgetItem* channel3 = OutputChannel(3);
    ASSERT_EQ(channel3->childCount(), 1);
    EXPECT_TRUE(page->tvOut1Program->topLevelItem(0)->isExpanded());
    dev.ClearReceived();

    page->tvOut1Program->setCurrentItem(channel3->child(0));
    page->btnUnSelectClick();
    EXPECT_EQ(Sent(dev, Hex("47 59 06")), std::vector<Bytes> { Hex("47 59 06 04 06 00") });
}

TEST_F(IpDecoderPage, NothingIsWrittenWithoutBothSelectionsOrFromAnUnreadTable)
{
    ReadInputChannel2();
    // A channel node on the input side, a program node on the output side.
    page->btnRefreshOutClick();
    dev.ClearReceived();
    page->tvInputProgram->setCurrentItem(FindChNode(page->tvInputProgram, 2));
    page->tvOut1Program->setCurrentItem(OutputChannel(5));
    page->btnSelectPrgClick();
    page->tvInputProgram->setCurrentItem(InputProgram(2, 0));
    page->tvOut1Program->setCurrentItem(OutputChannel(3)->child(0));
    page->btnSelectPrgClick();
    page->tvOut1Program->setCurrentItem(OutputChannel(3));
    page->btnUnSelectClick();
    EXPECT_TRUE(NothingArrived(dev));

    // A table that does not come whole: one failure, nothing written, nothing read again.
    sim.Change([this] { sim.selectionReply = Hex("47 59 05 01 02"); });
    page->tvOut1Program->setCurrentItem(OutputChannel(5));
    page->btnSelectPrgClick();
    page->tvOut1Program->setCurrentItem(OutputChannel(3)->child(0));
    page->btnUnSelectClick();
    EXPECT_EQ(Commands(dev), (std::vector<std::string> { "47 59 05", "47 59 05" }));
    EXPECT_EQ(seams.messages, (QStringList { UiTextTable[UT_OperationFailed], UiTextTable[UT_OperationFailed] }));
}

TEST_F(IpDecoderPage, AnOutputListThatDoesNotComeEndsTheWalk)
{
    sim.Change([this] {
        sim.outputs[2] = { { "Two", 0 } };
        sim.outputs[4] = { { "Four", 0 } };
    });
    page->btnRefreshOutClick();
    ASSERT_EQ(OutputChannel(4)->childCount(), 1);
    dev.ClearReceived();
    sim.Change([this] {
        sim.outputs[2] = { { "Two again", 0 }, { "Second", 0 } };
        sim.outputs[4] = {};
    });
    // Output 3 answers with another channel's list.
    dev.ClearRules();
    dev.OnPrefix(Hex("47 59 09 03"), [](const Datagram&) { return ProgramListReply(Hex("47 59 09 07"), {}); });
    sim.Install(dev);
    page->btnRefreshOutClick();
    EXPECT_EQ(Sent(dev, Hex("47 59 09")), (std::vector<Bytes> { Hex("47 59 09 01"), Hex("47 59 09 02"), Hex("47 59 09 03") }));
    EXPECT_EQ(OutputChannel(2)->childCount(), 2);  // read before the break
    EXPECT_EQ(OutputChannel(4)->childCount(), 1);  // keeps what it showed
    // The operator pressed it: a list that did not come is said, once.
    EXPECT_EQ(seams.messages, QStringList { UiTextTable[UT_OperationFailed] });
}

// --- drag and drop ---------------------------------------------------------------------------

TEST_F(IpDecoderPage, ADropOnAnOutputChannelSelectsForItOnly)
{
    ReadInputChannel2();
    page->btnRefreshOutClick();
    page->tvInputProgram->expandAll();
    page->tvOut1Program->expandAll();
    page->resize(1000, 800);
    page->show();
    QTreeWidgetItem* film = InputProgram(2, 2);
    page->tvInputProgram->setCurrentItem(film);
    const QPoint start = page->tvInputProgram->visualItemRect(film).center();

    // The press arms, a move of 5 pixels is not yet a drag, one of 6 is.
    page->tvInputProgramMouseDown(Qt::RightButton, start);
    EXPECT_FALSE(page->tvInputProgramMouseMove(start + QPoint(20, 0), true));
    page->tvInputProgramMouseDown(Qt::LeftButton, start);
    EXPECT_FALSE(page->tvInputProgramMouseMove(start + QPoint(5, 5), true));
    EXPECT_FALSE(page->tvInputProgramMouseMove(start + QPoint(6, 0), false));
    EXPECT_TRUE(page->tvInputProgramMouseMove(start + QPoint(0, -6), true));
    EXPECT_FALSE(page->tvInputProgramMouseMove(start + QPoint(0, -12), true)); // disarmed
    // A press on a channel node arms nothing.
    page->tvInputProgramMouseDown(Qt::LeftButton,
                                  page->tvInputProgram->visualItemRect(FindChNode(page->tvInputProgram, 2)).center());
    EXPECT_FALSE(page->tvInputProgramMouseMove(start + QPoint(40, 40), true));

    QTreeWidget* out = page->tvOut1Program;
    const QPoint root = out->visualItemRect(out->topLevelItem(0)).center();
    const QPoint program = out->visualItemRect(OutputChannel(3)->child(0)).center();
    const QPoint channel5 = out->visualItemRect(OutputChannel(5)).center();
    EXPECT_FALSE(page->tvOut1ProgramDragOver(page->tvInputProgram, root));
    EXPECT_FALSE(page->tvOut1ProgramDragOver(page->tvInputProgram, program));
    EXPECT_FALSE(page->tvOut1ProgramDragOver(out, channel5));
    EXPECT_TRUE(page->tvOut1ProgramDragOver(page->tvInputProgram, channel5));

    dev.ClearReceived();
    page->tvOut1ProgramDragDrop(page->tvInputProgram, root);
    page->tvOut1ProgramDragDrop(page->tvInputProgram, program);
    EXPECT_TRUE(NothingArrived(dev));
    page->tvOut1ProgramDragDrop(page->tvInputProgram, channel5);
    EXPECT_EQ(Sent(dev, Hex("47 59 06")), std::vector<Bytes> { Hex("47 59 06 02 03 05") });
    EXPECT_EQ(out->currentItem(), OutputChannel(5));
}

// --- activation ------------------------------------------------------------------------------

// The activation reads quietly however the device fails them (a box there would hold the
// operator's next click on the tree), and a silent device is asked once; the operator's
// Get of the same device tells the failure once.
TEST(IpDecoderSilent, ActivationReadsQuietlyAndGetTellsAFailureOnce)
{
    SetLanguage(kLangEnglish);
    DialogSeams seams;
    const struct {
        const char* what;
        std::function<std::vector<Reply>(const Datagram&)> answer;
    } cases[] = {
        { "silent", [](const Datagram&) { return std::vector<Reply> {}; } },
        { "echoing every request (too short for any reply)", [](const Datagram& d) { return One(d.bytes); } },
        { "answering every request with another command",
          [](const Datagram& d) {
              Bytes reply = d.bytes;
              reply[2] = uint8_t(reply[2] + 1);
              reply.resize(1024, 0);
              return One(reply);
          } },
    };
    for (const auto& c : cases) {
        FakeDevice dev;
        dev.SetFallback(c.answer);
        auto page = decoderpage::OpenPage<TfmIpDecoder>(dev);
        GetDevMange().Add(dev.Ip().c_str(), kIpDecoderTypeCode);
        seams.messages.clear();
        page->SetActive(true);
        GetDevMange().Remove(dev.Ip().c_str(), kIpDecoderTypeCode);
        EXPECT_TRUE(seams.messages.isEmpty()) << c.what << ": " << seams.messages.join('|').toStdString();
        ASSERT_TRUE(dev.WaitForCount(1, 5000)) << c.what;
        EXPECT_EQ(devsim::ToHex(dev.Received().front().bytes), "47 59 07") << c.what;
        if (std::string(c.what) == "silent") {
            EXPECT_EQ(ArrivedBeforeMarker(dev), 1u) << c.what;
        }

        page->btnGetClick();
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" }) << c.what << ", Get";
    }
}

TEST_F(IpDecoderPage, ActivationReadsOnlyAnOnlineDevice)
{
    page->SetActive(true);
    EXPECT_TRUE(NothingArrived(dev));
    EXPECT_EQ(page->tvInputProgram->topLevelItem(0)->childCount(), 12);

    page->SetActive(false);
    GetDevMange().Add(dev.Ip().c_str(), kIpDecoderTypeCode);
    page->SetActive(true);
    std::vector<std::string> expected { "47 59 07", "47 59 01", "47 59 01", "47 59 0A" };
    for (int ch = 1; ch <= 12; ++ch)
        expected.push_back(devsim::ToHex(Bytes { 0x47, 0x59, 0x09, uint8_t(ch) }));
    EXPECT_EQ(Commands(dev), expected);
    EXPECT_TRUE(seams.messages.isEmpty());
    EXPECT_EQ(page->tabIpSetting->UnicastIpEdit->GetIP(), 0xC0A8000Au);
}

// --- IP inputs and service address -----------------------------------------------------------

TEST_F(IpDecoderPage, IpInputsShowAndGoBackWithTheDevicesByte)
{
    TGatewayIpTab* tab = page->tabIpSetting;
    ASSERT_TRUE(tab->btnGetIpsClick());
    EXPECT_EQ(tab->IpEdit[0]->GetIP(), 0xC0A80001u);
    EXPECT_EQ(tab->edtPort[0]->text(), "5000");
    EXPECT_TRUE(tab->rbUnicast[0]->isChecked());
    EXPECT_FALSE(tab->IpEdit[0]->isEnabled());
    EXPECT_TRUE(tab->rbMulticast[1]->isChecked());
    EXPECT_TRUE(tab->IpEdit[1]->isEnabled());
    dev.ClearReceived();

    tab->IpEdit[1]->SetIP(0xE0010203u); // 224.1.2.3
    tab->edtPort[1]->setText("1234");
    tab->rbMulticast[0]->click();
    EXPECT_TRUE(tab->IpEdit[0]->isEnabled());
    tab->rbUnicast[0]->click();
    EXPECT_FALSE(tab->IpEdit[0]->isEnabled());
    tab->btnSetIps->click();
    const std::vector<Bytes> writes = Sent(dev, Hex("47 59 02"));
    ASSERT_EQ(writes.size(), 12u);
    EXPECT_EQ(writes[0], Hex("47 59 02 01 01 00 A8 C0 88 13 00 A0")); // greyed, still sent
    EXPECT_EQ(writes[1], Hex("47 59 02 02 03 02 01 E0 D2 04 01 A1"));
    EXPECT_EQ(writes[11], Hex("47 59 02 0C 0C 00 A8 C0 88 13 01 AB"));
    EXPECT_TRUE(seams.messages.isEmpty());
}

TEST_F(IpDecoderPage, TheAddressEditsAreMadeWhenTheIpTabIsFirstShownAndShowWithIt)
{
    TGatewayIpTab* tab = page->tabIpSetting;
    page->resize(900, 700);
    page->show();
    ASSERT_TRUE(RunUntil([&] { return page->isVisible(); }));
    EXPECT_TRUE(tab->findChildren<TIPEdit*>().isEmpty());

    PostTabClick(page->pgcIpDecoder, page->pgcIpDecoder->indexOf(tab));
    ASSERT_TRUE(RunUntil([&] { return page->pgcIpDecoder->currentWidget() == tab; }));
    for (int row = 0; row < 12; ++row) {
        const QList<TIPEdit*> inPanel = tab->pnlIp[size_t(row)]->findChildren<TIPEdit*>();
        ASSERT_EQ(inPanel.size(), 1) << row;
        EXPECT_EQ(inPanel[0], tab->IpEdit[size_t(row)]);
        EXPECT_TRUE(inPanel[0]->isVisible()) << row;
        EXPECT_TRUE(inPanel[0]->isEnabled()) << row;   // nothing read yet
        EXPECT_EQ(inPanel[0]->accessibleName(), "IP " + QString::number(row + 1));
    }
    for (auto [panel, edit] : { std::pair { tab->pnlUnicastIp, tab->UnicastIpEdit }, { tab->pnlUnicastMark, tab->UnicastMaskEdit } }) {
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->parentWidget(), panel);
        EXPECT_TRUE(edit->isVisible());
    }
    EXPECT_EQ(FindByLabel(tab, "Subnet Mask"), tab->UnicastMaskEdit);
    EXPECT_TRUE(NothingArrived(dev));
}

TEST_F(IpDecoderPage, IpInputsAreNotWrittenUnreadOrWithATextThatIsNoPort)
{
    TGatewayIpTab* tab = page->tabIpSetting;
    tab->btnSetIps->click();
    EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
    ASSERT_TRUE(tab->btnGetIpsClick());
    dev.ClearReceived();
    seams.messages.clear();
    tab->edtPort[6]->setText("12a");
    tab->btnSetIps->click();
    EXPECT_TRUE(NothingArrived(dev));
    EXPECT_EQ(seams.messages.size(), 1);
    EXPECT_TRUE(seams.messages[0].contains("12a")) << seams.messages[0].toStdString();

    // Another device's rows are not this one's, nor are they this one's once it is shown
    // again after another.
    FakeDevice b("127.0.0.2");
    for (FakeDevice* shown : { &b, &dev }) {
        page->SetAddress(shown->Ip().c_str(), shown->Port());
        tab->edtPort[6]->setText("12");
        seams.messages.clear();
        tab->btnSetIps->click();
        EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
        EXPECT_TRUE(NothingArrived(*shown));
    }
}

TEST_F(IpDecoderPage, PortEditsAreHeldToTheirRangeWhenLeft)
{
    QLineEdit* port = page->tabIpSetting->edtPort[3];
    const struct {
        const char* typed;
        const char* shown;
        bool message;
    } cases[] = { { "70000", "65535", false }, { "80", "80", false }, { "-3", "0", false }, { "x", "80", true } };
    for (const auto& c : cases) {
        seams.messages.clear();
        port->setText("80");
        port->selectAll();
        testkeys::Type(port, QLatin1String(c.typed));
        testkeys::FocusOut(port);
        EXPECT_EQ(port->text(), QLatin1String(c.shown)) << c.typed;
        EXPECT_EQ(seams.messages.size(), c.message ? 1 : 0) << c.typed;
    }
}

TEST_F(IpDecoderPage, ServiceAddressNeedsTheWholeReply)
{
    TGatewayIpTab* tab = page->tabIpSetting;
    ASSERT_TRUE(tab->btnUnicastSettingGetClick());
    EXPECT_EQ(tab->UnicastIpEdit->GetIP(), 0xC0A8000Au);
    EXPECT_EQ(tab->UnicastMaskEdit->GetIP(), 0xFFFFFF00u);

    sim.Change([this] { sim.serviceReply = Hex("47 59 0A 01 02 03 04"); });
    tab->btnUnicastSettingGet->click();
    EXPECT_EQ(tab->UnicastIpEdit->GetIP(), 0xC0A8000Au);
    EXPECT_EQ(seams.messages, QStringList { UiTextTable[UT_OperationFailed] });

    dev.ClearReceived();
    tab->UnicastIpEdit->SetIP(0xE0010203u);
    tab->btnUnicastSettingSet->click();
    EXPECT_EQ(Sent(dev), std::vector<Bytes> { Hex("47 59 0B 03 02 01 E0 00 FF FF FF") });
}

// --- channel settings ------------------------------------------------------------------------

TEST_F(IpDecoderPage, GetFillsTheChannelsAndSendsNothingBack)
{
    page->btnGetClick();
    EXPECT_EQ(Commands(dev), (std::vector<std::string> { "47 59 07", "47 59 01" }));
    const TDecoderChannelControls& ch4 = page->Channel(4);
    // Channel 4: audio channel 15 (no item), volume 16, brightness 17, saturation 18, contrast 19.
    EXPECT_EQ(ch4.Volume->GetPosition(), 16);
    EXPECT_EQ(ch4.Brightness->GetPosition(), 17);
    EXPECT_EQ(ch4.Saturation->GetPosition(), 18);
    EXPECT_EQ(ch4.Contrast->GetPosition(), 19);
    EXPECT_EQ(page->Channel(1).AudioChannel->ItemIndex(), 2); // Right
    EXPECT_EQ(page->Channel(4).AudioChannel->ItemIndex(), -1); // 15: no button stands for it
    EXPECT_LT(ArrivedBeforeMarker(dev), 3u);
    EXPECT_TRUE(seams.messages.isEmpty());
}

TEST_F(IpDecoderPage, AChangeSendsItsChannelsFiveBytes)
{
    Get();
    page->Channel(4).Saturation->SetPosition(70);
    EXPECT_EQ(Sent(dev), std::vector<Bytes> { Hex("47 59 08 04 0F 10 11 46 13") });
    EXPECT_EQ(page->ChParams()[3].Saturation, 70);

    dev.ClearReceived();
    page->Channel(12).AudioChannel->Button(3)->click(); // Stereo
    EXPECT_EQ(Sent(dev), std::vector<Bytes> { Hex("47 59 08 0C 03 38 39 3A 3B") });
    EXPECT_TRUE(seams.messages.isEmpty());
}

// A change of one setting goes out with the channel's other four bytes as a read of this
// device gave them: before such a read (another device read, or this one's read failed)
// nothing is sent and the operator is told once.
TEST_F(IpDecoderPage, NoChannelIsWrittenBeforeThisDevicesSettingsWereRead)
{
    page->Channel(2).Brightness->SetPosition(30);
    EXPECT_TRUE(NothingArrived(dev));
    EXPECT_EQ(seams.messages, QStringList { "Read the device first." });

    // The device's thread reads B's state: the device ends first.
    DecoderSim simB;
    FakeDevice b("127.0.0.2");
    simB.Change([&simB] {
        for (uint8_t& byte : simB.chParams)
            byte = uint8_t(byte + 0x40);
    });
    const struct {
        const char* what;
        std::function<void()> answer;  // how B answers its Get; null: B is not read
    } cases[] = {
        { "B's Get unanswered", [&b] { b.ClearRules(); } },
        { "B's Get answered short", [&b] { b.ClearRules(); b.OnPrefix(Hex("47 59 07"), Hex("47 59 07 01 02")); } },
        { "B not read", nullptr },
    };
    for (const auto& c : cases) {
        page->SetAddress(dev.Ip().c_str(), dev.Port());
        seams.messages.clear();
        Get();
        page->SetAddress(b.Ip().c_str(), b.Port());
        if (c.answer) {
            c.answer();
            page->btnGetClick();
        }
        seams.messages.clear();
        dev.ClearReceived();
        b.ClearReceived();
        page->Channel(2).Brightness->SetPosition(31);
        EXPECT_TRUE(NothingArrived(b)) << c.what;
        EXPECT_TRUE(NothingArrived(dev)) << c.what;
        EXPECT_EQ(seams.messages, QStringList { "Read the device first." }) << c.what;

        // Read whole, B takes the change with its own four bytes.
        b.ClearRules();
        simB.Install(b);
        page->btnGetClick();
        b.ClearReceived();
        seams.messages.clear();
        page->Channel(2).Brightness->SetPosition(32);
        EXPECT_EQ(Sent(b, Hex("47 59 08")), std::vector<Bytes> { Hex("47 59 08 02 45 46 20 48 49") }) << c.what;
        EXPECT_TRUE(seams.messages.isEmpty()) << c.what << ": " << seams.messages.join('|').toStdString();
    }
}

// A's settings and audio lists shown on channel 1 (made with the page) and on channel 2
// (made when first shown, after the page showed A), then B shown, silent or answering short,
// and then A again: neither sheet shows any of A's levels, its audio channel or its audio
// PIDs until a read of the device shown brings its own.
TEST_F(IpDecoderPage, NoChannelSheetShowsTheSettingsOrAudioListsOfTheDeviceShownBefore)
{
    sim.Change([this] {
        sim.audioPids[2] = Hex("01 04 06");
        sim.audioSelect[1] = 1;
    });
    // Channels 1 and 2 as A's read leaves them (see DecoderSim): audio channel, volume,
    // brightness, saturation, contrast.
    const std::array<std::array<int, 5>, 2> readOfA { { { 2, 1, 2, 3, 4 }, { 5, 6, 7, 8, 9 } } };
    const auto levels = [this](int channel) {
        const TDecoderChannelControls& c = page->Channel(channel);
        return std::array<int, 4> { c.Volume->GetPosition(), c.Brightness->GetPosition(),
                                    c.Saturation->GetPosition(), c.Contrast->GetPosition() };
    };
    const auto showA = [&] {
        Get();
        page->ShowChannelTab(2);
        ASSERT_EQ(page->Channel(2).AudioSelect->count(), 1);
        ASSERT_EQ(page->Channel(2).AudioSelect->currentText(), "0406");
        for (int ch = 1; ch <= 2; ++ch) {
            const std::array<int, 5>& a = readOfA[size_t(ch - 1)];
            ASSERT_EQ(levels(ch), (std::array<int, 4> { a[1], a[2], a[3], a[4] })) << ch;
        }
        ASSERT_EQ(page->Channel(1).AudioChannel->ItemIndex(), 2);
        devicemarker::Forget(dev);
    };
    // Each channel as a page shows it before any device, channel 2 made after the page
    // first showed a device as on a page that never showed one: no audio channel ticked.
    FakeDevice never("127.0.0.3");
    const std::unique_ptr<TfmIpDecoder> fresh = decoderpage::OpenPage<TfmIpDecoder>(never);
    const QString notRead[2] = { fresh->Channel(1).Volume->Edit->text(), fresh->Channel(2).Volume->Edit->text() };
    EXPECT_EQ(fresh->Channel(1).AudioChannel->ItemIndex(), -1);
    EXPECT_EQ(fresh->Channel(2).AudioChannel->ItemIndex(), -1);
    const auto expectNothingOfA = [&](const char* when) {
        for (int ch = 1; ch <= 2; ++ch) {
            SCOPED_TRACE(std::string(when) + ", channel " + std::to_string(ch));
            const TDecoderChannelControls& c = page->Channel(ch);
            EXPECT_EQ(levels(ch), (std::array<int, 4> { 0, 0, 0, 0 }));
            for (TExtrScrollBar* slider : { c.Volume, c.Brightness, c.Saturation, c.Contrast })
                EXPECT_EQ(slider->Edit->text(), notRead[ch - 1]);
            EXPECT_EQ(c.AudioChannel->ItemIndex(), -1);
            EXPECT_EQ(c.AudioSelect->count(), 0);
        }
    };

    const struct {
        const char* name;
        std::function<void(FakeDevice&)> answer;
    } others[] = {
        { "B silent", [](FakeDevice&) {} },
        { "B answering short", [](FakeDevice& b) {
              b.SetFallback([](const Datagram& d) {
                  Bytes reply = d.bytes;
                  reply.push_back(0x01);
                  return One(reply);
              });
          } },
    };
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        ASSERT_NO_FATAL_FAILURE(showA());
        FakeDevice b("127.0.0.2");
        other.answer(b);
        page->SetAddress(b.Ip().c_str(), b.Port());
        expectNothingOfA("B shown");
        page->btnGetClick();
        page->ShowChannelTab(2);
        expectNothingOfA("after B's Get");
        devicemarker::Forget(b);

        page->SetAddress(dev.Ip().c_str(), dev.Port());
        expectNothingOfA("A again");
        seams.messages.clear();
        page->Channel(2).Brightness->SetPosition(40);
        EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
        EXPECT_TRUE(NothingArrived(dev));
        EXPECT_TRUE(NothingArrived(b));
        seams.messages.clear();
    }
}

// Channel 1's controls stand from the start; another channel's tab is empty until the
// operator first shows it. Made then, it shows the settings read before, and a change on it
// goes out as on channel 1, with the channel's other four bytes as read.
TEST_F(IpDecoderPage, AChannelTabIsMadeWhenFirstShownWithTheSettingsReadBefore)
{
    page->resize(900, 600);
    page->show();
    QTabWidget* tabs = page->pgcIpDecoder;
    const int index = tabs->indexOf(page->tabCh1) + 1;
    QWidget* tab2 = tabs->widget(index);
    ASSERT_EQ(tabs->tabText(index), "CH2");
    EXPECT_TRUE(tab2->findChildren<QWidget*>().isEmpty());
    Get();
    EXPECT_TRUE(tab2->findChildren<QWidget*>().isEmpty()) << "made by a read";

    PostTabClick(tabs, index);
    ASSERT_TRUE(RunUntil([&] { return tabs->currentWidget() == tab2 && !AnyDeviceCallInFlight(); }));
    QList<TExtrScrollBar*> sliders = tab2->findChildren<TExtrScrollBar*>();
    ASSERT_EQ(sliders.size(), 4);
    for (TExtrScrollBar* slider : sliders)
        EXPECT_TRUE(slider->isVisible()) << slider->objectName().toStdString();
    // Channel 2: audio channel 5 (no item), volume 6, brightness 7, saturation 8, contrast 9.
    const TDecoderChannelControls& ch2 = page->Channel(2);
    EXPECT_EQ(ch2.Tab, tab2);
    EXPECT_EQ(ch2.Volume->GetPosition(), 6);
    EXPECT_EQ(ch2.Brightness->GetPosition(), 7);
    EXPECT_EQ(ch2.Saturation->GetPosition(), 8);
    EXPECT_EQ(ch2.Contrast->GetPosition(), 9);
    EXPECT_EQ(Commands(dev), (std::vector<std::string> { "47 59 11", "47 59 13 02" })) << "showing it sends nothing";

    dev.ClearReceived();
    ch2.Saturation->SetPosition(70);
    EXPECT_EQ(Sent(dev), std::vector<Bytes> { Hex("47 59 08 02 05 06 07 46 09") });
    EXPECT_TRUE(seams.messages.isEmpty());
}

TEST_F(IpDecoderPage, SliderStepsDuringAWriteGoOutOnceWithTheLastPosition)
{
    Get();
    sim.answerSettings = false;
    TExtrScrollBar* volume = page->Channel(1).Volume;
    // While the first write waits, the slider moves on twice (its own repeat timer).
    OtherWindowTicker other(page.get(), [this, volume] {
        volume->SetPosition(20);
        volume->SetPosition(30);
        sim.answerSettings = true;
    });
    volume->SetPosition(10);
    other.Stop();
    const std::vector<Bytes> writes = Sent(dev, Hex("47 59 08"));
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0][5], 10);
    EXPECT_EQ(writes[1][5], 30);
    EXPECT_EQ(page->ChParams()[0].Volume, 30);
    EXPECT_TRUE(seams.messages.isEmpty());
}

TEST_F(IpDecoderPage, AudioTabListsThePidsAndSendsTheChoice)
{
    sim.Change([this] {
        sim.audioPids[3] = Hex("03 01 01 01 02 1F FF");
        sim.audioSelect[2] = 2;
        sim.audioSelect[4] = 7; // not in channel 5's list
        sim.audioPids[5] = Hex("01 00 44");
    });
    page->pgcIpDecoder->setCurrentWidget(page->Channel(3).Tab);
    EXPECT_EQ(Commands(dev), (std::vector<std::string> { "47 59 11", "47 59 13 03" }));
    QComboBox* combo = page->Channel(3).AudioSelect;
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(2), "1FFF");
    EXPECT_EQ(combo->currentIndex(), 1);
    page->ShowChannelTab(5);
    EXPECT_EQ(page->Channel(5).AudioSelect->currentIndex(), 0);
    page->ShowChannelTab(6);
    EXPECT_EQ(page->Channel(6).AudioSelect->count(), 0);
    EXPECT_EQ(page->Channel(6).AudioSelect->currentIndex(), -1);

    dev.ClearReceived();
    combo->setCurrentIndex(2);
    emit combo->activated(2);
    const std::vector<Bytes> chosen = Sent(dev, Hex("47 59 12"));
    ASSERT_FALSE(chosen.empty());
    EXPECT_EQ(chosen.back(), Hex("47 59 12 03 03"));
}

// --- list time-out and chart -----------------------------------------------------------------

TEST_F(IpDecoderPage, MissingListTimeoutIsCreatedAndShownInSeconds)
{
    {
        Registry key;
        key.DeleteValue("DecoderFrame59");
    }
    ShowDecoderListTimeout(page->edtTransMux_Timeout);
    EXPECT_EQ(page->edtTransMux_Timeout->text(), "10");
    EXPECT_EQ(Registry().ReadInteger("DecoderFrame59"), 10000);

    page->edtTransMux_Timeout->setText("4");
    testkeys::FocusOut(page->edtTransMux_Timeout);
    EXPECT_EQ(ReadIntSetting("DecoderFrame59"), 4000);
    page->edtTransMux_Timeout->setText("four");
    testkeys::FocusOut(page->edtTransMux_Timeout);
    EXPECT_EQ(ReadIntSetting("DecoderFrame59"), 4000);
    EXPECT_EQ(page->edtTransMux_Timeout->text(), "4");
    EXPECT_EQ(seams.messages.size(), 1);
    WriteIntSetting("DecoderFrame59", 10000);
}

TEST_F(IpDecoderPage, ChartMovesOnOnlyWithRatesFromTheDevice)
{
    TGatewayRateChart* chart = page->Chart1;
    ASSERT_EQ(chart->Series(0)->count(), 25);
    EXPECT_EQ(chart->PointLabels(0).front(), "1");
    EXPECT_EQ(chart->PointLabels(12).back(), "25");
    EXPECT_EQ(chart->Series(0)->name(), "TOTAL");
    EXPECT_EQ(chart->Series(12)->name(), "CH12");
    EXPECT_EQ(chart->Series(0)->color(), QColor(255, 0, 0));
    EXPECT_EQ(chart->Series(13 - 1)->color(), QColor(192, 192, 192));

    // Not on the monitor tab: nothing asked.
    page->MonitorTick();
    EXPECT_TRUE(NothingArrived(dev));

    sim.Change([this] {
        for (int i = 0; i < kGatewayRateCount; ++i)
            sim.rates[size_t(i * 4 + 1)] = uint8_t(i + 1); // (i + 1) * 256 kbit/s
    });
    page->pgcIpDecoder->setCurrentWidget(page->tabMonitor);
    decoderpage::TickToTheEnd(page.get());
    ASSERT_EQ(chart->Series(0)->count(), 25);
    EXPECT_DOUBLE_EQ(chart->Series(0)->at(24).y(), 13 * 256 * 0.001);
    EXPECT_DOUBLE_EQ(chart->Series(0)->at(24).x(), 25);
    EXPECT_DOUBLE_EQ(chart->Series(1)->at(24).y(), 256 * 0.001);
    EXPECT_EQ(chart->PointLabels(1).back(), "26");

    // A read that fails adds nothing.
    dev.ClearRules();
    sim.Change([this] { sim.rates.resize(10); });
    sim.Install(dev);
    decoderpage::TickToTheEnd(page.get());
    EXPECT_EQ(chart->PointLabels(0).back(), "26");
    EXPECT_DOUBLE_EQ(chart->Series(0)->at(24).x(), 25);
}

TEST(GatewayRateChart, LabelsWrapAfterAThousand)
{
    TGatewayRateChart chart;
    chart.InitChart();
    const GatewayRates rates {};
    for (int tick = 1; tick <= 975; ++tick)
        chart.AddRates(rates);
    EXPECT_EQ(chart.PointLabels(0).back(), "1000");
    chart.AddRates(rates);
    EXPECT_EQ(chart.PointLabels(0).back(), "1");
    EXPECT_EQ(chart.PointLabels(5).back(), "1");
    EXPECT_EQ(chart.Series(3)->count(), 25);
}

// While Get waits for a silent device, the window keeps running and a click on the busy
// page is refused; Escape then gives the wait up, and the refused click sent nothing.
TEST_F(IpDecoderPage, TheWindowKeepsRunningWhileTheDeviceIsSilentAndRefusesClicks)
{
    sim.answerSettings = false;
    const EscapeRun run = EscapeTheWait(page.get(), { .start = page->btnGet,
                                                      .requestReached = [this] { return !Sent(dev, Hex("47 59 07")).empty(); },
                                                      .refused = page->btnGet });
    EXPECT_TRUE(run.escaped);
    EXPECT_GT(run.ticksWhileWaiting, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(Sent(dev, Hex("47 59 07")).size(), 1u);
    EXPECT_TRUE(page->isEnabled());
}

TEST_F(IpDecoderPage, TheFactoryMakesThePageOfTypeCode89)
{
    std::unique_ptr<TfmDev> made(CreateIpDecoderFrame(nullptr));
    ASSERT_NE(dynamic_cast<TfmIpDecoder*>(made.get()), nullptr);
    EXPECT_EQ(made->GetDevType(), 89);
}

TEST_F(IpDecoderPage, EveryControlIsReachedByTheTextOfItsLabel)
{
    for (int ch = 1; ch <= kDecoderChannels; ++ch)
        page->Channel(ch);
    EXPECT_EQ(UnnamedControls(page.get()), QStringList());
}

TEST_F(IpDecoderPage, ChannelTabsLieBetweenTheIpTabAndTheMonitor)
{
    QTabWidget* tabs = page->pgcIpDecoder;
    ASSERT_EQ(tabs->count(), 15);
    EXPECT_EQ(tabs->widget(1), page->tabIpSetting);
    EXPECT_EQ(tabs->widget(2), page->tabCh1);
    EXPECT_EQ(tabs->tabText(13), "CH12");
    EXPECT_EQ(tabs->widget(14), page->tabMonitor);
    EXPECT_EQ(page->Channel(7).Tab, tabs->widget(8));
    EXPECT_EQ(page->Channel(7).AudioChannel->Count(), 4);
    EXPECT_EQ(page->Channel(7).Volume->GetMax(), 100);
}

// The same tab on the 0x67 gateway: byte 7 of each input is its IGMP version.
TEST(GatewayIpTab, IgmpVersionOfTheReceiverGatewayTravelsInByteSeven)
{
    DialogSeams seams;
    FakeDevice dev;
    TfmDev host;
    host.SetAddress(dev.Ip().c_str(), dev.Port());
    TGatewayIpTab tab(kD67Gateway, &host, &host);
    tab.InitTab();
    ASSERT_NE(tab.cbIgmp[0], nullptr);
    Bytes inputs(kIpInputTableSize, 0);
    for (int n = 0; n < kGatewayIpInputs; ++n)
        inputs[size_t(n * kIpInputEntrySize + 7)] = n == 0 ? 3 : n == 1 ? 9 : 2;
    dev.OnPrefix(Hex("47 67 01"), Concat({ Hex("47 67 01"), inputs }));
    dev.OnPrefix(Hex("47 67 02"), [](const Datagram& d) { return One(Bytes(d.bytes.begin(), d.bytes.begin() + 4)); });
    ASSERT_TRUE(tab.btnGetIpsClick());
    EXPECT_EQ(tab.cbIgmp[0]->currentText(), "Ver3");
    EXPECT_EQ(tab.cbIgmp[1]->currentIndex(), -1); // a version the list does not know
    tab.cbIgmp[0]->setCurrentIndex(0);
    dev.ClearReceived();
    tab.btnSetIpsClick();
    const std::vector<Bytes> writes = Sent(dev, Hex("47 67 02"));
    ASSERT_EQ(writes.size(), 12u);
    EXPECT_EQ(writes[0].back(), 2);
    EXPECT_EQ(writes[1].back(), 9);
    EXPECT_EQ(writes[2].back(), 2);
    EXPECT_TRUE(seams.messages.isEmpty());
}

// --- the 13-channel model (type 0x69) ---------------------------------------------------------

class D69Model : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetLanguage(kLangEnglish); }
    void SetUp() override
    {
        host.SetAddress(dev.Ip().c_str(), dev.Port());
        BuildGatewayTree(&in, "in", 13);
        BuildGatewayTree(&out, "out", 13);
        model.SetAddress(host.GetIp(), host.GetPort());
        dev.OnPrefix(Hex("47 69 03 02"), [](const Datagram& d) {
            return ProgramListReply(d.bytes, { { "A", 0 }, { "B", 0 }, { "C", 0 } });
        });
        dev.OnPrefix(Hex("47 69 04 02"), [](const Datagram& d) { return ProgramListReply(d.bytes, { { "A", 0 } }); });
        dev.OnPrefix(Hex("47 69 06"), [](const Datagram& d) {
            return ProgramListReply(d.bytes, d.bytes[3] == 1 ? std::vector<Program> { { "X", 0 }, { "Y", 1 } }
                                                      : std::vector<Program> {});
        });
        dev.OnPrefix(Hex("47 69 14"), [](const Datagram& d) { return One(Bytes(d.bytes.begin(), d.bytes.begin() + 4)); });
        model.RefreshInput(true, 2);
        ASSERT_EQ(FindChNode(&in, 2)->childCount(), 3);
        dev.ClearReceived();
    }

    DialogSeams seams;
    FakeDevice dev;
    TfmDev host;
    QTreeWidget in { &host };
    QTreeWidget out { &host };
    TD69Mul model { &host, &in, &out };
};

TEST_F(D69Model, SelectSetsTheProgramsFlagAmongThoseRead)
{
    dev.OnPrefix(Hex("47 69 13 02"), Hex("47 69 13 02 05 00 00 00 00 00"));
    in.setCurrentItem(FindPrgNode(&in, 2, 2));
    model.SelectProgram();
    // The flags read and written, the source's list asked with flag 1, then every output's
    // list and the input read back.
    std::vector<Bytes> expected { Hex("47 69 13 02"), Hex("47 69 14 02 05 00 00 01 00 00"), Hex("47 69 06 02 01") };
    for (uint8_t ch = 1; ch <= 13; ++ch)
        expected.push_back(Bytes { 0x47, 0x69, 0x06, ch, 0x00 });
    expected.push_back(Hex("47 69 04 02"));
    EXPECT_EQ(Sent(dev), expected);
    // Output 1 shows only the program it carries.
    EXPECT_EQ(FindChNode(&out, 1)->childCount(), 1);
    EXPECT_EQ(FindChNode(&out, 1)->text(0), "CH1 Program Count1");
    EXPECT_EQ(FindChNode(&out, 2)->text(0), "CH2 Program Count0");
    EXPECT_TRUE(seams.messages.isEmpty());
}

TEST_F(D69Model, FlagsThatDidNotComeOrLackTheProgramAreNotWritten)
{
    in.setCurrentItem(FindPrgNode(&in, 2, 2));
    dev.OnPrefix(Hex("47 69 13 02"), Hex("47 69 13 02 02 00 00")); // two flags, the program is the third
    model.SelectProgram();
    EXPECT_EQ(Sent(dev), std::vector<Bytes> { Hex("47 69 13 02") });
    EXPECT_EQ(seams.messages, QStringList { UiTextTable[UT_OperationFailed] });
}

// The operator's Refresh Output that gets no list says so once and asks no further channel;
// the refresh a write ends with stays quiet, as before.
TEST_F(D69Model, ARefreshOutputTheOperatorPressesSaysOnceThatNoListCame)
{
    Registry().WriteInteger(QStringLiteral("DecoderFrame59"), 200);
    dev.ClearRules();
    dev.OnPrefix(Hex("47 69 06 01"), [](const Datagram& d) { return ProgramListReply(d.bytes, { { "X", 0 } }); });
    const struct {
        bool pressed;
        QStringList said;
    } cases[] = { { true, { UiTextTable[UT_OperationFailed] } }, { false, {} } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pressed ? "pressed" : "after a write");
        dev.ClearReceived();
        seams.messages.clear();
        model.RefreshOutputs(c.pressed);
        EXPECT_EQ(Sent(dev), (std::vector<Bytes> { Hex("47 69 06 01 00"), Hex("47 69 06 02 00") }));
        EXPECT_EQ(seams.messages, c.said);
    }
}

TEST_F(D69Model, UnselectClearsTheFlagOfTheSourceTheDeviceNames)
{
    model.RefreshOutputs();
    out.setCurrentItem(FindChNode(&out, 1)->child(0));
    dev.ClearReceived();
    // Y is the second program of output 1's list.
    dev.OnPrefix(Hex("47 69 15 01 02"), Hex("47 69 15 01 02 02 03"));
    dev.OnPrefix(Hex("47 69 13 02"), Hex("47 69 13 02 03 01 01 01"));
    model.UnselectProgram();
    // The source asked, its flags read and written, then every output's list and the input
    // read back.
    std::vector<Bytes> expected { Hex("47 69 15 01 02"), Hex("47 69 13 02"), Hex("47 69 14 02 03 01 01 00") };
    for (uint8_t ch = 1; ch <= 13; ++ch)
        expected.push_back(Bytes { 0x47, 0x69, 0x06, ch, 0x00 });
    expected.push_back(Hex("47 69 04 02"));
    EXPECT_EQ(Sent(dev), expected);

    // A source query without a reply picks no channel: nothing more is sent.
    dev.ClearReceived();
    seams.messages.clear();
    out.setCurrentItem(FindChNode(&out, 1)->child(0));
    dev.ClearRules();
    model.UnselectProgram();
    EXPECT_EQ(Sent(dev), std::vector<Bytes> { Hex("47 69 15 01 02") });
    EXPECT_EQ(seams.messages, QStringList { UiTextTable[UT_OperationFailed] });
}

TEST_F(D69Model, ModifyWithoutTheOutputTreesProgramWarnsAndSendsNothing)
{
    in.setCurrentItem(FindPrgNode(&in, 2, 0));
    model.ModifyProgram();
    EXPECT_EQ(seams.messages, QStringList { UiTextTable[UT_PleaseSelectProgramNumber] });
    EXPECT_TRUE(NothingArrived(dev));
    EXPECT_EQ(model.GetChCount(), 13);
    EXPECT_THROW(model.GetOutCh(14), std::out_of_range);
    EXPECT_NO_THROW(model.GetInCas(13));
}

} // namespace

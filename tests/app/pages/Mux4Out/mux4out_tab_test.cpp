#include "pages/Mux4Out/Mux4OutTab.h"
#include "support/BadAnswers.h"

#include "Partial/Mux4Out/Mux4OutFrame.h"
#include "app/mainwindow/MainWindowFixture.h"

#include "platform/gui/DevicePoll.h"
#include "support/DeviceMarker.h"
#include "support/PostInput.h"
#include "z/ctrls/ProgramTree.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>


namespace {

using namespace mwtest;

class Mux4OutTab : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        BuiltInTabFactories().TwoOutputMux = CreateTwoOutputMuxTab;
        Start();
    }
    // The tab is made when a device of its kind first needs it.
    TfmMux_4Out* Page() const
    {
        form->BuiltInTab(11);
        return form->findChild<TfmMux_4Out*>();
    }
    // The first bytes of every datagram that reached the device before now, once `count`
    // of them have come; the cap only turns a lost request into a failure.
    std::vector<std::string> Heads(const FakeDevice& dev, size_t count) const
    {
        EXPECT_TRUE(dev.WaitForCount(count, 60000));
        std::vector<std::string> heads;
        for (const auto& d : devicemarker::ReceivedBeforeMarker(dev))
            heads.push_back(devsim::ToHex(Bytes(d.bytes.begin(), d.bytes.begin() + std::min<size_t>(5, d.bytes.size()))));
        return heads;
    }
};

TEST_F(Mux4OutTab, ServesTreeTypesElevenAndFifteenWithFilesForElevenOnly)
{
    ASSERT_TRUE(Page());
    ASSERT_TRUE(form->BuiltInTab(11));
    ASSERT_TRUE(form->BuiltInTab(15));
    EXPECT_EQ(form->BuiltInTab(11)->Sheets(), form->BuiltInTab(15)->Sheets());
    EXPECT_EQ(form->BuiltInTab(11)->ConfigFileKind(), TBuiltInTab::ConfigFiles::MainDialog);
    EXPECT_EQ(form->BuiltInTab(15)->ConfigFileKind(), TBuiltInTab::ConfigFiles::None);
}

TEST_F(Mux4OutTab, SelectingAnOfflineDeviceBuildsFreshTreesAndReadsOnlyTheListFormat)
{
    FakeDevice dev;
    TDevTreeItem* node = AddDevice(nullptr, 11, dev.Ip(), dev.Port());
    Click(node);
    EXPECT_EQ(CurrentSheet()->objectName(), "tabMul_4Out");
    EXPECT_EQ(Page()->PageControl1->currentWidget(), Page()->tbsChunnelData);
    EXPECT_TRUE(Page()->Timer1->isActive());
    EXPECT_EQ(Heads(dev, 1), std::vector<std::string> { "47 0F" });
    EXPECT_EQ(devicemarker::CountBeforeMarker(dev), 1u);
    QTreeWidgetItem* root = Page()->tvOut1Program->topLevelItem(0);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->childCount(), 8);
    EXPECT_EQ(root->child(0)->childCount(), 0);
}

TEST_F(Mux4OutTab, SelectingAnOnlineDeviceReadsBothOutputTrees)
{
    FakeDevice dev;
    dev.SetFallback([](const devsim::Datagram& d) {
        if (d.bytes == Hex("47 0F"))
            return std::vector<devsim::Reply> { devsim::Reply(Hex("47 0F 47 00 00 00 00 00 00 00 00 00")) };
        if (d.bytes.size() >= 4 && d.bytes[2] == 0x08)
            return std::vector<devsim::Reply> { devsim::Reply(Bytes { 0x47, 0x47, 0x08, d.bytes[3], 0, 0, 0, 0 }) };
        return std::vector<devsim::Reply> {};
    });
    FakeDevice other;
    TDevTreeItem* first = AddDevice(nullptr, 15, other.Ip(), other.Port());
    TDevTreeItem* node = AddDevice(nullptr, 11, dev.Ip(), dev.Port());
    Click(first);
    Page()->Timer1->stop();
    MarkOnline(node);
    Click(node);
    Page()->Timer1->stop();
    // The list format, each output's eight channel lists, then the window's version query.
    std::vector<std::string> expected { "47 0F" };
    for (int output = 1; output <= 2; ++output)
        for (int ch = 1; ch <= 8; ++ch)
            expected.push_back("47 47 08 0" + std::to_string(ch) + " 00");
    expected.push_back("47 97");
    EXPECT_EQ(Heads(dev, expected.size()), expected);
    EXPECT_EQ(FindChNode(Page()->tvOut2Program, 8)->text(0), "CH8 Program Count0");
}

// The selection's reads are one sequence: an online device that does not answer the list
// format's query is asked nothing more, and the selection shows no box.
TEST_F(Mux4OutTab, AnOnlineDeviceSilentToTheListFormatIsNotAskedForItsOutputs)
{
    FakeDevice dev;
    TDevTreeItem* node = AddDevice(nullptr, 11, dev.Ip(), dev.Port());
    MarkOnline(node);
    Click(node);
    Page()->Timer1->stop();
    std::vector<std::string> heads;
    for (const devsim::Datagram& d : devicemarker::ReceivedBeforeMarker(dev))
        if (d.bytes != Hex("47 97"))  // the window's version query
            heads.push_back(devsim::ToHex(d.bytes));
    EXPECT_EQ(heads, std::vector<std::string> { "47 0F" });
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
}

// Device A read through the window: its list format and output lists on selection, then its
// PID pass list and its remapping code ("not mapped"). Then a device whose reads give nothing
// (B silent, echoing every request, answering another command), or A met again after it fell
// silent: the tab shows none of A's rows and no remapping choice (none is ticked as made);
// the PID pass Send and the remapping Set send nothing (neither A's choice nor one put in
// for want of a read): the Send asks for a read of the device shown, the Set names the
// field that wants a choice or a read.
TEST_F(Mux4OutTab, NothingReadFromOneDeviceIsShownOrWrittenUnderTheNext)
{
    FakeDevice a("127.0.0.70");
    const auto serveA = [&a] {
        a.SetFallback([](const devsim::Datagram& d) {
            const Bytes& b = d.bytes;
            if (b == Hex("47 0F"))
                return std::vector<devsim::Reply> { devsim::Reply(Hex("47 0F 47 00 00 00 00 00 00 00 00 00")) };
            if (b.size() >= 4 && b[1] == 0x47 && b[2] == 0x08)
                return std::vector<devsim::Reply> { devsim::Reply(Bytes { 0x47, 0x47, 0x08, b[3], 0, 0, 0, 0 }) };
            // The PID pass list: one row for channel 2, none for the others.
            if (b.size() >= 4 && b[1] == 0x47 && b[2] == 0x13)
                return std::vector<devsim::Reply> { devsim::Reply(
                    b[3] == 2 ? Hex("47 47 13 02 01 03 00 00 00 30 00 31") : Bytes { 0x47, 0x47, 0x13, b[3], 0x00 }) };
            if (b == Hex("47 47 0A 00"))
                return std::vector<devsim::Reply> { devsim::Reply(Hex("47 47 0A 00 00")) };
            return std::vector<devsim::Reply> {};
        });
    };
    struct Shown {
        std::string what;
        devsim::Handler answer;  // B's answer to every request; none: silence
        bool again;              // A met again, silent, in place of B
    };
    std::vector<Shown> shown;
    for (const badanswers::OtherDevice& b : badanswers::OtherDevicesFailing(64))
        shown.push_back({ b.name, b.answer, false });
    shown.push_back({ "A met again, silent", nullptr, true });
    TDevTreeItem* nodeA = AddDevice(nullptr, 11, a.Ip(), a.Port());
    MarkOnline(nodeA);
    int n = 0;
    for (const auto& c : shown) {
        SCOPED_TRACE(c.what);
        serveA();
        Click(nodeA);
        TfmMux_4Out* page = Page();
        page->Timer1->stop();
        page->btnGetTransparentTransmitTableClick();
        page->btnPidMappingGetClick();
        ASSERT_EQ(page->lvTransparentTransmit->topLevelItemCount(), 1);
        ASSERT_TRUE(page->rbPidNotMap->isChecked());
        ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();

        FakeDevice b("127.0.0." + std::to_string(71 + n++));
        if (c.answer)
            b.SetFallback(c.answer);
        TDevTreeItem* nodeB = AddDevice(nullptr, 11, b.Ip(), b.Port());
        MarkOnline(nodeB);
        Click(nodeB);
        page->Timer1->stop();
        if (c.again) {
            a.SetFallback(nullptr);
            Click(nodeA);
            page->Timer1->stop();
        }
        FakeDevice& dev = c.again ? a : b;
        EXPECT_EQ(page->lvTransparentTransmit->topLevelItemCount(), 0);
        EXPECT_FALSE(page->rbPidMap->isChecked());
        EXPECT_FALSE(page->rbPidNotMap->isChecked());

        devicemarker::Forget(dev);
        seams.messages.clear();
        page->btnSetTransparentTransmitTableClick();
        EXPECT_TRUE(devicemarker::NothingReached(dev));
        EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
        seams.messages.clear();
        page->btnPidMappingSetClick();
        EXPECT_TRUE(devicemarker::NothingReached(dev));
        EXPECT_EQ(seams.messages, QStringList { "Pid Mapping: nothing is chosen. Choose a value, or read the device first." });
        EXPECT_TRUE(devsim::Sent(a, Hex("47 47 12")).empty());
        seams.messages.clear();
    }
}

// A device whose monitor never answered shows no rate no reading gave: the roots of its
// output trees and the monitor's lines read as the page was made, whether the page met the
// device first or after another device whose monitor answered.
TEST_F(Mux4OutTab, ADeviceWhoseMonitorNeverAnsweredShowsNoRate)
{
    const struct {
        const char* what;
        bool afterAnother;
        int treeType;
    } cases[] = {
        { "shown first", false, 11 },
        { "shown after another device", true, 15 },
        { "shown after another device", true, 11 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", tree type " + std::to_string(c.treeType));
        Close();
        Start();
        TfmMux_4Out* page = Page();
        ASSERT_TRUE(page);
        // The trees are built for the device selected; the monitor's lines are there as made.
        const QStringList asMade { "Output A", "Output B", page->edtCurStream1->text(), page->edtMaxStream2->text(),
                                   page->edtCurPrgCount1->text() };
        FakeDevice other("127.0.0.80");
        other.OnPrefix(Hex("47 0F"), Hex("47 0F 47 00 00 00 00 00 00 00 00 00"));
        other.OnPrefix(Hex("47 10"), Hex("47 10 05 02 10 00 00 01"));   // A: 6016 kbit/s
        if (c.afterAnother) {
            Click(AddDevice(nullptr, 11, other.Ip(), other.Port()));
            ASSERT_TRUE(RunUntil([&] {
                return page->tvOut1Program->topLevelItem(0)->text(0) == "Output A 6.016Mbps";
            }));
        }
        FakeDevice silent("127.0.0.81");
        Click(AddDevice(nullptr, c.treeType, silent.Ip(), silent.Port()));
        // Two status requests out: the first one's wait is over, and what it brought shown.
        ASSERT_TRUE(RunUntil([&] {
            return devsim::Sent(silent, Hex("47 10")).size() >= 2 && !DevicePollInFlight(page);
        }));
        const QStringList shown { page->tvOut1Program->topLevelItem(0)->text(0),
                                  page->tvOut2Program->topLevelItem(0)->text(0), page->edtCurStream1->text(),
                                  page->edtMaxStream2->text(), page->edtCurPrgCount1->text() };
        EXPECT_EQ(shown.join(" | ").toStdString(), asMade.join(" | ").toStdString());
        page->StopTimer();
        JoinDevicePolls();
    }
}

} // namespace

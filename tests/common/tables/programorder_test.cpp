// The program order frame's own exchange with a device: Get and Parse fill the list, the
// operator renumbers a row, Set sends the device's entries with the new values. A reply
// that cannot be trusted leaves nothing that Set would send.
#include "ProgramOrderFrame/program_order_frame.h"
#include "ctrls/TestKeys.h"
#include "devsim/FakeDevice.h"
#include "platform/gui/ShownDevice.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "support/PostInput.h"
#include "z/devnode.h"
#include "z/uitext.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {

using devsim::Bytes;
using devsim::Hex;

// Three entries: program 0x0001, 0x00AB and 0x1000 at old indexes 0, 1, 2.
const char* const kOrderReply = "47 44 0A 00 03  00 00 01 00 01 00  01 01 AB 00 AB 00  02 02 00 10 00 10";

class ProgramOrder : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetLanguage(kLangEnglish); }
    void SetUp() override
    {
        selected.Select(0x44, dev.Ip(), dev.Port());
        previous = SetSelectedDeviceProvider(&selected);
        Show(dev);
        frame.SetIp(dev.Ip().c_str());
    }
    // The page the frame sits in shows the device at that port (as its host's page is given
    // one by the window).
    void Show(const devsim::FakeDevice& d) { ShowDevice(&page, { d.Ip(), d.Port(), 0x44 }); }
    void TearDown() override { SetSelectedDeviceProvider(previous); }

    QStringList Row(int i) const
    {
        const QTreeWidgetItem* row = frame.lvProgram->topLevelItem(i);
        return { row->text(0), row->text(1), row->text(2), row->text(3) };
    }
    // Set, then how many datagrams the device saw from it. Set has sent whatever it sends
    // when its click returns, so a marker sent then arrives behind all of it.
    size_t SetAndCount()
    {
        const size_t before = devicemarker::CountBeforeMarker(dev);
        frame.btnSet->click();
        return devicemarker::CountBeforeMarker(dev) - before;
    }

    devsim::FakeDevice dev;
    FixedSelectedDevice selected;
    ISelectedDevice* previous = nullptr;
    DialogSeams seams;
    QWidget page;
    TfmProgram_order& frame = *new TfmProgram_order(&page);
};

TEST_F(ProgramOrder, GetRenumberAndSet)
{
    dev.OnPrefix(Hex("47 44 0A 00"), Hex(kOrderReply));
    frame.btnGet->click();
    ASSERT_TRUE(dev.WaitForCount(1));
    EXPECT_EQ(devsim::ToHex(dev.Received()[0].bytes), "47 44 0A 00");
    ASSERT_EQ(frame.lvProgram->topLevelItemCount(), 3);
    EXPECT_EQ(Row(0), QStringList({ "1", "0", "1", "0" }));
    EXPECT_EQ(Row(1), QStringList({ "AB", "1", "AB", "1" }));
    EXPECT_EQ(Row(2), QStringList({ "1000", "2", "1000", "2" }));

    frame.lvProgram->setCurrentItem(frame.lvProgram->topLevelItem(1));
    frame.lvProgramClick();
    EXPECT_EQ(frame.edtNewPrgNum->text(), "AB");
    EXPECT_EQ(frame.edtOrder->text(), "1");
    EXPECT_EQ(Row(1), QStringList({ "AB", "1", "AB", "1" })) << "the click's copy does not write back";
    frame.edtNewPrgNum->selectAll();
    testkeys::Type(frame.edtNewPrgNum, "2F");
    frame.edtOrder->selectAll();
    testkeys::Type(frame.edtOrder, "0");
    EXPECT_EQ(Row(1), QStringList({ "AB", "1", "2F", "0" }));

    frame.btnSet->click();
    ASSERT_TRUE(dev.WaitForCount(2));
    EXPECT_EQ(devsim::ToHex(dev.Received()[1].bytes),
              "47 44 0A 01 03 00 00 01 00 01 00 01 00 AB 00 2F 00 02 02 00 10 00 10");
}

TEST_F(ProgramOrder, ParseAsksWithModeTwo)
{
    dev.OnPrefix(Hex("47 44 0A 02"), Hex("47 44 0A 02 01  00 03 05 00 06 00"));
    frame.btnParse->click();
    ASSERT_TRUE(dev.WaitForCount(1));
    EXPECT_EQ(devsim::ToHex(dev.Received()[0].bytes), "47 44 0A 02");
    ASSERT_EQ(frame.lvProgram->topLevelItemCount(), 1);
    EXPECT_EQ(Row(0), QStringList({ "5", "0", "6", "3" }));
}

// A Get or Parse that does not bring the block asked for - the device silent, or its answer
// not that block - says once that it failed and asks nothing more. The rows the list showed
// stay, but they no longer stand for the device's block: Set sends nothing, and asks for a
// read.
TEST_F(ProgramOrder, AReadWithoutTheBlockSaysSoOnceAndLeavesNothingToSet)
{
    frame.Timeouts.Parse = 500;
    const struct {
        const char* what;
        QPushButton* press;
        const char* reply;  // empty: silence
    } cases[] = {
        { "Get, silent", frame.btnGet, "" },
        { "Get, the request back", frame.btnGet, "47 44 0A 00" },
        { "Get, five promised, one sent", frame.btnGet, "47 44 0A 00 05  00 00 01 00 01 00" },
        { "Get, the header alone", frame.btnGet, "47 44 0A" },
        { "Get, the block of a parse", frame.btnGet, "47 44 0A 02 01  00 03 05 00 06 00" },
        { "Get, another command", frame.btnGet, "47 44 0B 00 01  00 03 05 00 06 00" },
        { "Parse, silent", frame.btnParse, "" },
        { "Parse, the block of a get", frame.btnParse, "47 44 0A 00 01  00 03 05 00 06 00" },
        { "Parse, more than 32 promised", frame.btnParse, "47 44 0A 02 21  00 03 05 00 06 00" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dev.ClearRules();
        dev.OnPrefix(Hex("47 44 0A 00"), Hex(kOrderReply));
        frame.btnGet->click();
        ASSERT_EQ(frame.lvProgram->topLevelItemCount(), 3);
        frame.lvProgram->topLevelItem(1)->setText(3, "7");  // the operator's new index
        dev.ClearRules();
        if (*c.reply)
            dev.SetFallback([reply = Hex(c.reply)](const devsim::Datagram&) {
                return std::vector<devsim::Reply> { devsim::Reply(reply) };
            });
        devicemarker::Forget(dev);
        seams.messages.clear();
        c.press->click();
        const Bytes asked = { 0x47, 0x44, 0x0A, uint8_t(c.press == frame.btnGet ? 0 : 2) };
        EXPECT_EQ(devicemarker::SentBeforeMarker(dev), std::vector<Bytes> { asked });
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
        EXPECT_EQ(frame.lvProgram->topLevelItemCount(), 3);
        if (frame.lvProgram->topLevelItemCount() == 3)
            EXPECT_EQ(Row(1), QStringList({ "AB", "1", "AB", "7" }));

        seams.messages.clear();
        EXPECT_EQ(SetAndCount(), 0u);
        EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
        dev.SetFallback({});
    }
}

// A device that has no program to order answers with a count of 0: the list is empty,
// nothing is said, and Set has nothing to send.
TEST_F(ProgramOrder, ABlockOfNoEntriesEmptiesTheListWithoutAWord)
{
    dev.OnPrefix(Hex("47 44 0A 00"), Hex(kOrderReply));
    frame.btnGet->click();
    ASSERT_EQ(frame.lvProgram->topLevelItemCount(), 3);
    dev.ClearRules();
    dev.OnPrefix(Hex("47 44 0A 00"), Hex("47 44 0A 00 00"));
    frame.btnGet->click();
    EXPECT_EQ(frame.lvProgram->topLevelItemCount(), 0);
    EXPECT_TRUE(seams.messages.isEmpty());
    EXPECT_EQ(SetAndCount(), 0u);
    EXPECT_TRUE(seams.messages.isEmpty());
}

TEST_F(ProgramOrder, TextThatIsNoNumberSendsNothing)
{
    dev.OnPrefix(Hex("47 44 0A 00"), Hex(kOrderReply));
    frame.btnGet->click();
    ASSERT_EQ(frame.lvProgram->topLevelItemCount(), 3);
    ASSERT_TRUE(dev.WaitForCount(1));
    dev.ClearReceived();
    frame.lvProgram->topLevelItem(2)->setText(3, "x1");
    EXPECT_EQ(SetAndCount(), 0u);
    EXPECT_EQ(seams.messages.size(), 1);
    frame.lvProgram->topLevelItem(2)->setText(3, "2");
    frame.lvProgram->topLevelItem(0)->setText(2, "G1");
    EXPECT_EQ(SetAndCount(), 0u);
    EXPECT_EQ(seams.messages.size(), 2);
    // Numbers the operator emptied are no program 0 nor index 0.
    for (int column : { 2, 3 }) {
        frame.lvProgram->topLevelItem(0)->setText(2, "1");
        frame.lvProgram->topLevelItem(0)->setText(column, "");
        seams.messages.clear();
        EXPECT_EQ(SetAndCount(), 0u) << column;
        EXPECT_EQ(seams.messages, QStringList { "'' is not a valid integer value" }) << column;
    }
}

TEST_F(ProgramOrder, ASlowDeviceLeavesTheWindowRunning)
{
    dev.OnPrefix(Hex("47 44 0A 00"), [](const devsim::Datagram&) {
        return std::vector<devsim::Reply> { devsim::Reply(Hex(kOrderReply), {}, false, 300) };
    });
    OtherWindowTicker ticker(&frame);
    frame.btnGet->click();
    ticker.Stop();
    EXPECT_GE(ticker.TicksWhileWaiting(), 1);
    EXPECT_EQ(frame.lvProgram->topLevelItemCount(), 3);
}

// The block read is the device's its page showed: once the page shows another device, or
// the first one met again after another, Set sends nothing anywhere and asks for a read; a
// Get of the device now shown makes Set carry that device's own block to it.
TEST_F(ProgramOrder, ASetNeedsAReadOfTheDeviceNowGiven)
{
    // Two other devices, each with a block of one program: 0x0022 at old index 5.
    devsim::FakeDevice other("127.0.0.2");
    devsim::FakeDevice besides(dev.Ip());
    for (devsim::FakeDevice* d : { &other, &besides })
        d->OnPrefix(Hex("47 44 0A 00"), Hex("47 44 0A 00 01  05 05 22 00 22 00"));
    const struct {
        const char* what;
        std::function<void()> change;
        devsim::FakeDevice* now;  // the device the frame then talks to
    } cases[] = {
        { "another device",
          [&] {
              selected.Select(0x44, other.Ip(), other.Port());
              Show(other);
              frame.SetIp(other.Ip().c_str());
          },
          &other },
        // The frame's address text stays: the page's device alone tells the block from another.
        { "the same address, another device's port",
          [&] {
              selected.Select(0x44, dev.Ip(), besides.Port());
              Show(besides);
          },
          &besides },
        { "the first device met again after another",
          [&] {
              selected.Select(0x44, other.Ip(), other.Port());
              Show(other);
              frame.SetIp(other.Ip().c_str());
              selected.Select(0x44, dev.Ip(), dev.Port());
              Show(dev);
              frame.SetIp(dev.Ip().c_str());
          },
          &dev },
    };
    dev.OnPrefix(Hex("47 44 0A 00"), Hex(kOrderReply));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        selected.Select(0x44, dev.Ip(), dev.Port());
        Show(dev);
        frame.SetIp(dev.Ip().c_str());
        frame.btnGet->click();
        ASSERT_EQ(frame.lvProgram->topLevelItemCount(), 3);
        c.change();
        EXPECT_EQ(frame.lvProgram->topLevelItemCount(), 0) << "the rows go with the page's look";
        for (devsim::FakeDevice* d : { &dev, &other, &besides })
            d->ClearReceived();
        seams.messages.clear();
        frame.btnSet->click();
        for (devsim::FakeDevice* d : { &dev, &other, &besides })
            EXPECT_TRUE(devicemarker::NothingReached(*d));
        EXPECT_EQ(seams.messages, QStringList { "Read the device first." });

        frame.btnGet->click();
        ASSERT_GE(frame.lvProgram->topLevelItemCount(), 1);
        c.now->ClearReceived();
        frame.btnSet->click();
        const std::vector<devsim::Datagram> sent = devicemarker::ReceivedBeforeMarker(*c.now);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(devsim::ToHex(sent[0].bytes), c.now == &dev
                                                    ? "47 44 0A 01 03 00 00 01 00 01 00 01 01 AB 00 AB 00 02 02 00 10 00 10"
                                                    : "47 44 0A 01 01 05 05 22 00 22 00");
        EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
        c.now->ClearReceived();
    }
}

TEST_F(ProgramOrder, TypingWithoutSelectedRowChangesNothing)
{
    dev.OnPrefix(Hex("47 44 0A 00"), Hex(kOrderReply));
    frame.btnGet->click();
    frame.lvProgram->clearSelection();
    testkeys::Type(frame.edtOrder, "9");
    testkeys::Type(frame.edtNewPrgNum, "9");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Row(i)[3], QString::number(i));
    EXPECT_EQ(Row(1)[2], "AB");
}

} // namespace

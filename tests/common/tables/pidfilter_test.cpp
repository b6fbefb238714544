// The PID filter frame: the check marks go into the block a host sends, and every frame
// writes only the table that it read itself.
#include "PidFilterFrame/PidFilterFrame.h"
#include "devsim/FakeDevice.h"
#include "platform/gui/ShownDevice.h"
#include "z/uitext.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using devsim::Bytes;
using devsim::Hex;

const ShownDevice kDeviceA { "127.0.0.5", 5000 };
const ShownDevice kDeviceB { "127.0.0.6", 5000 };

int Load(TfrPidFilter& frame, const Bytes& block, const ShownDevice& from = kDeviceA)
{
    return PidFilterFromBuffer(&frame, block.data(), int(block.size()), from);
}

// The block the frame writes now for a device, or "refused".
std::string Written(TfrPidFilter& frame, const ShownDevice& to = kDeviceA)
{
    Bytes out(kPidFilterBlockRoom, 0xEE);
    const int n = PidFilterToBuffer(&frame, out.data(), int(out.size()), to);
    if (n < 0)
        return "refused";
    out.resize(size_t(kPidFilterBlockHead + kPidFilterEntrySize * n));
    return devsim::ToHex(out);
}

class PidFilter : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetLanguage(kLangEnglish); }
};

TEST_F(PidFilter, EachFrameWritesTheTableItRead)
{
    TfrPidFilter a;
    TfrPidFilter b;
    ASSERT_EQ(Load(a, Hex("02 00 00 01 00 80 00 11")), 2);
    ASSERT_EQ(Load(b, Hex("01 00 80 00 12")), 1);

    ASSERT_EQ(a.cklbPidFilter->count(), 2);
    EXPECT_EQ(a.cklbPidFilter->item(0)->text(), "PMT:0x0100");
    EXPECT_EQ(a.cklbPidFilter->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(a.cklbPidFilter->item(1)->text(), "SDT");
    EXPECT_EQ(a.cklbPidFilter->item(1)->checkState(), Qt::Checked);

    a.cklbPidFilter->item(0)->setCheckState(Qt::Checked);
    a.cklbPidFilter->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(Written(a), "02 00 80 01 00 00 00 11");
    EXPECT_EQ(Written(b), "01 00 80 00 12");
}

TEST_F(PidFilter, UnselectAllClearsOnlyTheMark)
{
    TfrPidFilter frame;
    ASSERT_EQ(Load(frame, Hex("02 00 C3 00 00 81 1F FF")), 2);
    EXPECT_EQ(frame.cklbPidFilter->item(1)->text(), "PMT:0x1FFF");
    frame.btnUnselectall->click();
    EXPECT_EQ(frame.cklbPidFilter->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(Written(frame), "02 00 43 00 00 01 1F FF");
}

TEST_F(PidFilter, EmptyTablesAndTwoHundredEntries)
{
    TfrPidFilter frame;
    ASSERT_EQ(Load(frame, Hex("00 00")), 0);
    EXPECT_EQ(frame.cklbPidFilter->count(), 0);
    EXPECT_EQ(Written(frame), "00 00");

    Bytes block = { 200, 0 };
    for (int i = 0; i < 200; ++i)
        block.insert(block.end(), { 0x00, 0x02, uint8_t(i) });
    ASSERT_EQ(Load(frame, block), 200);
    EXPECT_EQ(frame.cklbPidFilter->count(), 200);
    EXPECT_EQ(Written(frame), devsim::ToHex(block));
}

TEST_F(PidFilter, MalformedBlockLeavesNothingToWrite)
{
    TfrPidFilter frame;
    ASSERT_EQ(Load(frame, Hex("01 00 80 00 20")), 1);
    // Five entries promised, one delivered: a write now would clear the device's filter.
    EXPECT_EQ(Load(frame, Hex("05 00 80 00 00")), -1);
    EXPECT_EQ(frame.cklbPidFilter->count(), 0);
    EXPECT_EQ(Written(frame), "refused");
    ASSERT_EQ(Load(frame, Hex("01 00 00 00 21")), 1);
    EXPECT_EQ(Written(frame), "01 00 00 00 21");
}

// The list goes only to the device it was read from: not before any Refresh (an empty list
// would clear the device's filter), not to another device, not after a read that failed.
TEST_F(PidFilter, AListIsWrittenOnlyToTheDeviceItWasReadFrom)
{
    TfrPidFilter frame;
    EXPECT_FALSE(frame.ReadFrom(kDeviceA));
    EXPECT_EQ(Written(frame), "refused") << "before any Refresh";

    ASSERT_EQ(Load(frame, Hex("01 00 80 00 12"), kDeviceA), 1);
    EXPECT_TRUE(frame.ReadFrom(kDeviceA));
    EXPECT_FALSE(frame.ReadFrom(kDeviceB));
    EXPECT_EQ(Written(frame, kDeviceB), "refused");
    EXPECT_EQ(Written(frame, kDeviceA), "01 00 80 00 12");

    ASSERT_EQ(Load(frame, Hex("01 00 00 00 13"), kDeviceB), 1);
    EXPECT_EQ(Written(frame, kDeviceA), "refused") << "the list is device B's now";
    EXPECT_EQ(Written(frame, kDeviceB), "01 00 00 00 13");

    frame.Forget();  // B's read failed
    EXPECT_EQ(Written(frame, kDeviceB), "refused");
    ASSERT_EQ(Load(frame, Hex("01 00 00 00 13"), kDeviceB), 1);
    EXPECT_EQ(Load(frame, Hex("03 00 00 00 13"), kDeviceB), -1);
    EXPECT_FALSE(frame.ReadFrom(kDeviceB)) << "a malformed block stands for no device";
}

TEST_F(PidFilter, ListThatNoLongerMatchesTheTableIsRefused)
{
    TfrPidFilter frame;
    ASSERT_EQ(Load(frame, Hex("02 00 00 01 00 00 01 01")), 2);
    delete frame.cklbPidFilter->takeItem(1);
    EXPECT_EQ(Written(frame), "refused");

    ASSERT_EQ(Load(frame, Hex("02 00 00 01 00 00 01 01")), 2);
    Bytes small(7);
    EXPECT_EQ(PidFilterToBuffer(&frame, small.data(), int(small.size()), kDeviceA), -1);
}

// The frame in a page: its list and table go with the page's look. Once the page shows
// another device, nothing of the first one's list stays to be written, not to the device
// shown now and not to the first one met again; only a Refresh of the device shown gives a
// list to write.
TEST_F(PidFilter, TheListGoesWithThePagesLookWhenItShowsAnotherDevice)
{
    QWidget page;
    auto* frame = new TfrPidFilter(&page);
    ShowDevice(&page, { "127.0.0.5", 5000, 0x48 });
    ASSERT_EQ(Load(*frame, Hex("02 00 00 01 00 80 00 11"), ShownDeviceOf(frame)), 2);
    EXPECT_EQ(Written(*frame, ShownDeviceOf(frame)), "02 00 00 01 00 80 00 11");

    ShowDevice(&page, { "127.0.0.6", 5000, 0x48 });
    EXPECT_EQ(frame->cklbPidFilter->count(), 0);
    EXPECT_EQ(frame->Table().Count(), 0) << "the table read from the first device is forgotten";
    EXPECT_FALSE(frame->ReadFrom(ShownDeviceOf(frame)));
    EXPECT_EQ(Written(*frame, ShownDeviceOf(frame)), "refused");

    ShowDevice(&page, { "127.0.0.5", 5000, 0x48 });
    EXPECT_EQ(frame->Table().Count(), 0);
    EXPECT_EQ(Written(*frame, ShownDeviceOf(frame)), "refused") << "the first device met again is not read";

    ASSERT_EQ(Load(*frame, Hex("01 00 80 00 12"), ShownDeviceOf(frame)), 1);
    EXPECT_EQ(Written(*frame, ShownDeviceOf(frame)), "01 00 80 00 12");
}

} // namespace

// The IP gateway receiver's page (type 0x67) against a fake device: IGMP versions of the
// IP inputs, Get (the unshown block and the inputs), the input tree, the rates, and its
// creation on its sheet.
#include "Partial/D67/D67Frame.h"
#include "common/Partial/D88/PollChecks.h"
#include "Gateway/GatewayModel.h"
#include "Gateway/GatewayRateChart.h"

#include "common/Partial/D67/DecoderPageChecks.h"
#include "support/FindByLabel.h"
#include "z/ctrls/ProgramTree.h"
#include "z/uitext.h"

#include <QComboBox>
#include <QLineSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::Datagram;
using devsim::Hex;
using devsim::Reply;
using namespace decoderpage;

// Adds one canned table of IP inputs to the shared page fixture. The tests hand the same bytes to
// the fake device and compare them with what the page shows and writes back.
class D67Page : public PageTest<TfmD67> {
protected:
    // The table is filled before the base set-up opens the page. Input n gets address bytes n 0 0
    // EF (239.0.0.n, low byte first), port 88 13 (0x1388 = 5000), 1 in byte 6 and IGMP version 2
    // in byte 7.
    void SetUp() override
    {
        for (int n = 0; n < 12; ++n) {
            inputs[size_t(n * 8)] = uint8_t(n + 1);
            inputs[size_t(n * 8 + 3)] = 239;
            inputs[size_t(n * 8 + 4)] = 0x88; inputs[size_t(n * 8 + 5)] = 0x13;
            inputs[size_t(n * 8 + 6)] = 1;
            inputs[size_t(n * 8 + 7)] = 2;
        }
        inputs[4 * 8 + 7] = 3; // input 5: IGMP version 3
        PageTest::SetUp();
    }

    // Twelve inputs of 8 bytes each.
    Bytes inputs = Bytes(96, 0);
};

TEST_F(D67Page, IgmpVersionShownFromByte7AndChosenOneWritten)
{
    // Exactly 60 bytes follow the command, so finding 0x5A at index 59 below shows that the block
    // was taken to its last byte.
    dev.OnPrefix(Hex("47 67 07"), Concat({ Hex("47 67 07"), Bytes(60, 0x5A) }));
    dev.OnPrefix(Hex("47 67 01"), Concat({ Hex("47 67 01"), inputs }));
    // The answer to a write repeats the command and the input number, 4 bytes in all.
    dev.OnPrefix(Hex("47 67 02"), [](const Datagram& d) {
        return std::vector<Reply> { Reply { Bytes(d.bytes.begin(), d.bytes.begin() + 4) } };
    });
    page->btnGet->click();
    EXPECT_TRUE(seams.messages.isEmpty());
    EXPECT_EQ(page->Block()[59], 0x5A);
    QComboBox* igmp5 = page->tabIpSetting->cbIgmp[4];
    EXPECT_EQ(igmp5->currentText(), "Ver3");
    EXPECT_EQ(page->tabIpSetting->cbIgmp[0]->currentText(), "Ver2");

    // In Qt, setCurrentIndex does not emit activated, which stands for a choice by the user, so
    // the test emits it itself.
    igmp5->setCurrentIndex(igmp5->findText("Ver2"));
    emit igmp5->activated(igmp5->currentIndex());
    // Forgets the requests of Get, so that the count of 12 below covers the writes alone.
    dev.ClearReceived();
    page->tabIpSetting->btnSetIps->click();
    ASSERT_TRUE(dev.WaitForCount(12));
    const std::vector<Bytes> writes = Sent(dev, Hex("47 67 02"));
    ASSERT_EQ(writes.size(), 12u);
    // Only the last byte differs from what was read: version 3 became 2, while address, port and
    // byte 6 go back unchanged.
    EXPECT_EQ(writes[4], Concat({ Hex("47 67 02 05"), Hex("05 00 00 EF 88 13 01 02") }));
    EXPECT_EQ(writes[0].back(), 2);
    EXPECT_TRUE(seams.messages.isEmpty());
}

TEST_F(D67Page, GetFailsOnceWhenTheBlockIsShortAndStillReadsTheInputs)
{
    // One byte short of the 60 the block needs. None of it may be kept, so Block()[0] stays 0.
    dev.OnPrefix(Hex("47 67 07"), Concat({ Hex("47 67 07"), Bytes(59, 0x5A) }));
    dev.OnPrefix(Hex("47 67 01"), Concat({ Hex("47 67 01"), inputs }));
    page->btnGet->click();
    EXPECT_EQ(page->Block()[0], 0);
    EXPECT_EQ(page->tabIpSetting->cbIgmp[4]->currentText(), "Ver3");
    EXPECT_EQ(seams.messages, QStringList { UiTextTable[UT_OperationFailed] });
    // One request for each part, block first: the short answer is neither asked for again nor a
    // reason to skip the inputs.
    const std::vector<Bytes> sent = Sent(dev);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], Hex("47 67 07"));
    EXPECT_EQ(sent[1], Hex("47 67 01"));
}

TEST_F(D67Page, InputTreeOnlyRebuiltOnActivationWithoutReads)
{
    EXPECT_EQ(page->tvInputProgram->topLevelItem(0)->childCount(), 12);
    EXPECT_EQ(page->Model()->Kind().Type, 0x67);
    // Emptied by hand, so the twelve nodes counted after activation can only come from a rebuild.
    ClearChildNodes(page->tvInputProgram->topLevelItem(0));
    page->SetActive(true);
    EXPECT_EQ(page->tvInputProgram->topLevelItem(0)->childCount(), 12);
    EXPECT_TRUE(NothingArrived(dev));
    page->SetActive(false);
}

TEST_F(D67Page, RatesChartedFrom4767_10)
{
    // Thirteen 4-byte numbers, low byte first: twelve channels, then the total at offset 48. The
    // chart shows them divided by 1000, so 0x03E8 = 1000 becomes 1.0 and 0x2710 = 10000 becomes
    // 10.0.
    Bytes rates(52, 0);
    rates[0] = 0xE8; rates[1] = 0x03;  // channel 1: 1000
    rates[48] = 0x10; rates[49] = 0x27; // total: 10000
    dev.OnPrefix(Hex("47 67 10"), Concat({ Hex("47 67 10"), rates }));
    page->pgcIpDecoder->setCurrentWidget(page->tabMonitor);
    decoderpage::TickToTheEnd(page.get());
    // Series 0 is the total and series 1 is channel 1; the newest point is the last one.
    const QLineSeries* total = page->Chart1->Series(0);
    EXPECT_DOUBLE_EQ(total->at(total->count() - 1).y(), 10.0);
    const QLineSeries* ch1 = page->Chart1->Series(1);
    EXPECT_DOUBLE_EQ(ch1->at(ch1->count() - 1).y(), 1.0);
}

TEST_F(D67Page, CreatedForItsTypeOnItsSheet)
{
    CreatedPage created;
    // 103 is 0x67. The macro is needed because a failed ASSERT leaves only the helper, and
    // created.made could still be null on the next line.
    ASSERT_NO_FATAL_FAILURE(ExpectCreatedForItsTypeOnItsSheet(RegisterD67Frame, 103, "IP GateWay Rx", &created));
    EXPECT_EQ(UnnamedControls(created.made), QStringList());
}

} // namespace

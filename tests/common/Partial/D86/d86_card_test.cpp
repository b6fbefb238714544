#include "D86MuxDevice.h"
#include "D86TestHost.h"

#include "Partial/D86/D86Frame.h"
#include "Partial/D86/D86InputFrame.h"
#include "Partial/D86/D86MonitorFrame.h"
#include "Partial/D86/D86MulFrame.h"
#include "Partial/D86/D86OutputFrame.h"
#include "Partial/D86/D86ParamFrame.h"

#include "DEVFRAME/DevMange.h"
#include "DEVFRAME/RecordExchange.h"
#include "DEVFRAME/DevRegistry.h"
#include "support/FindByLabel.h"
#include "common/Partial/D88/PollChecks.h"
#include "z/ctrls/IPEdit.h"
#include "devsim/Gate.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>
#include <string>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::Hex;

QStringList TabTexts(const QTabBar* tabs)
{
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        out << tabs->tabText(i) + "=" + QString::number(tabs->tabData(i).toInt());
    return out;
}

QStringList Outs(int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QString::asprintf("OUT%2.2d=%d", i, i);
    return out;
}

// 05 and 06 replies: the echoed header and the card's whole table, with one entry set.
Bytes InputStatus(int card, int entry, uint32_t total, uint32_t effective)
{
    Bytes table;
    for (int i = 0; i < kD86InputsPerCard; ++i)
        table = Concat({ table, Be32s({ 1, 1, 0, 0, i == entry ? effective : 0, i == entry ? total : 0 }) });
    return Concat({ Bytes { 0x47, 0x86, 0x05, uint8_t(card) }, table });
}
Bytes OutputStatus(int card, int entry, uint32_t rate)
{
    Bytes table;
    for (int i = 0; i < kD86OutputsPerCard; ++i)
        table = Concat({ table, Be32s({ 474000, 0, i == entry ? rate : 0, 0 }) });
    return Concat({ Bytes { 0x47, 0x86, 0x06, uint8_t(card) }, table });
}

double LastY(QLineSeries* s) { return s->at(s->count() - 1).y(); }

// The device page against a fake device at its own address; online when the test says so.
class D86Page : public ::testing::Test {
protected:
    D86Page()
    {
        page.SetAddress("127.0.0.1", dev.Port());
        page.LayoutTimeoutMs = 300;
        page.DeviceIpTimeoutMs = 300;
        page.InitFrame();
        for (TfmD86Param* card : page.Cards) {
            card->fmD86Mul1->ReplyTimeoutMs = 300;
            card->fmD86Monitor1->ReplyTimeoutMs = 300;
        }
    }
    ~D86Page() override
    {
        if (m_online)
            GetDevMange().Remove("127.0.0.1", kD86Type);
    }
    void GoOnline()
    {
        GetDevMange().Add("127.0.0.1", kD86Type);
        m_online = true;
    }
    std::vector<std::string> Seen(size_t count) { return devsim::SeenHex(dev, count); }
    // One status tick, to the end of its poll.
    void Tick()
    {
        page.MonitorTick();
        ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(&page); }));
    }
    void AnswerLayout(std::initializer_list<uint32_t> values)
    {
        Bytes reply = Be32s(values);
        reply.resize(kD86LayoutReplySize, 0);
        dev.OnPrefix(Hex("47 86 1B"), Concat({ Hex("47 86 1B"), reply }));
    }

    EnglishTexts english;
    devsim::FakeDevice dev;
    DialogSeams seams;
    TfmD86 page;
    bool m_online = false;
};

TEST_F(D86Page, RegistersAsIpqam)
{
    RegisterD86Frame();
    DevInfoEntry* entry = FindDevInfo(kD86Type);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Name, "IPQAM");
    std::unique_ptr<TfmDev> made(entry->Factory(nullptr));
    ASSERT_NE(dynamic_cast<TfmD86*>(made.get()), nullptr);
    EXPECT_EQ(made->GetDevType(), kD86Type);
}

TEST_F(D86Page, WiringSendsNothingAndGivesEveryCardItsNumberAndTwelveOutputs)
{
    EXPECT_TRUE(NothingArrived(dev));
    for (int k = 1; k <= kD86Cards; ++k) {
        TfmD86Param* card = page.Cards[size_t(k - 1)];
        EXPECT_EQ(card->Owner, &page);
        EXPECT_EQ(TabTexts(card->TabSet1), Outs(12));
        EXPECT_EQ(card->fmD86Mul1->Link.CardNo, k);
        EXPECT_EQ(card->fmD86Mul1->OutChannel(), 1);
        EXPECT_EQ(card->PageControl1->currentWidget(), card->tabIp);
        EXPECT_EQ(card->fmD86channel_cfg_frame_InOne1->GroupBox1->title(), QString::fromLatin1(D86GroupCaption(3 * k - 2)));
    }
    EXPECT_EQ(page.PageControl1->currentWidget(), page.tabCard1);
    EXPECT_TRUE(UnnamedControls(&page).isEmpty()) << UnnamedControls(&page).join(", ").toStdString();
}

TEST_F(D86Page, LayoutShapesTheCards)
{
    GoOnline();
    // The mux refreshes that the new tab sets start find nothing to read here.
    for (TfmD86Param* card : page.Cards)
        card->fmD86Mul1->ReplyTimeoutMs = 50;

    AnswerLayout({ 1, 2, 1, 1 });
    page.SetActive(true);
    EXPECT_FALSE(page.PageControl1->isTabVisible(page.PageControl1->indexOf(page.tabCard2)));
    EXPECT_FALSE(page.PageControl1->isTabVisible(page.PageControl1->indexOf(page.tabCard3)));
    EXPECT_EQ(TabTexts(page.fmD86Param1->TabSet1), Outs(8));
    auto* out1 = page.fmD86Param1->fmD86channel_cfg_frame_InOne1;
    EXPECT_EQ(out1->GroupBox1->title(), "CH1-CH4");
    EXPECT_EQ(out1->GroupBox2->title(), "CH5-CH8");
    EXPECT_FALSE(out1->GroupBox3->isVisibleTo(out1));

    dev.ClearRules();
    AnswerLayout({ 3, 2, 1, 1, 2, 1, 1, 2, 1, 1 });
    page.SetActive(true);
    EXPECT_TRUE(page.PageControl1->isTabVisible(page.PageControl1->indexOf(page.tabCard3)));
    auto* out3 = page.fmD86Param3->fmD86channel_cfg_frame_InOne1;
    EXPECT_EQ(out3->GroupBox1->title(), "CH17-CH20");
    EXPECT_EQ(out3->GroupBox2->title(), "CH21-CH24");
    EXPECT_FALSE(out3->GroupBox3->isVisibleTo(out3));
    EXPECT_EQ(TabTexts(page.fmD86Param3->TabSet1), Outs(8));

    // No answer: three cards of twelve outputs.
    dev.ClearRules();
    page.SetActive(true);
    EXPECT_TRUE(out3->GroupBox3->isVisibleTo(out3));
    EXPECT_EQ(out3->GroupBox3->title(), "CH33-CH36");
    EXPECT_EQ(TabTexts(page.fmD86Param3->TabSet1), Outs(12));
    EXPECT_EQ(page.PageControl1->currentWidget(), page.tabCard1);
}

TEST_F(D86Page, ActivationReadsTheMultiplexersSilentlyAndStopsAtTheFirstSilence)
{
    GoOnline();
    for (TfmD86Param* card : page.Cards)
        card->fmD86Mul1->ReplyTimeoutMs = 50;
    // The layout comes; the multiplexer of card 1 does not answer: the cards after it are
    // not asked, and nobody asked the operator's pardon for a read nobody asked for.
    AnswerLayout({ 3, 2, 1, 1, 2, 1, 1, 2, 1, 1 });
    page.SetActive(true);
    EXPECT_EQ(Seen(2), (std::vector<std::string> { "47 86 1B", "47 86 07 01 01" }));
    EXPECT_LT(ArrivedBeforeMarker(dev), 3u);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    EXPECT_FALSE(page.fmD86Param1->MuxRead());

    // No layout at all: nothing more is asked.
    dev.ClearRules();
    dev.ClearReceived();
    page.SetActive(true);
    EXPECT_EQ(Seen(1), std::vector<std::string> { "47 86 1B" });
    EXPECT_LT(ArrivedBeforeMarker(dev), 2u);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();

    // Shown by the operator, the multiplexer is read again, and its failure is told.
    dev.ClearReceived();
    page.fmD86Param1->PageControl1->setCurrentWidget(page.fmD86Param1->tabMul);
    EXPECT_EQ(Seen(1), std::vector<std::string> { "47 86 07 01 01" });
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
}

TEST_F(D86Page, PollsLeaveTheCardsInputsClickableAndAnAnswerForAnOldAddressUnshown)
{
    GoOnline();
    page.show();
    TfmD86Param* card = page.fmD86Param1;
    card->fmD86Channel_cfg1->ReplyTimeoutMs = 3000;
    {
        const QSignalBlocker quiet(card->PageControl1);
        card->PageControl1->setCurrentWidget(card->tabIp);
    }
    // The input status (05) is never answered; each Get of the inputs (03) is.
    dev.OnPrefix(Hex("47 86 03"), [](const devsim::Datagram& d) {
        return std::vector<devsim::Reply> { devsim::Reply(Concat({ Bytes(d.bytes.begin(), d.bytes.begin() + 5),
                                                                   Bytes(kD86InputParamsSize, 0) })) };
    });
    page.MonitorTick();
    ASSERT_TRUE(dev.WaitForCount(1, 5000));
    ASSERT_TRUE(DevicePollInFlight(&page));
    const auto gets = [this] {
        size_t n = 0;
        for (const auto& d : dev.Received())
            n += d.bytes.size() > 2 && d.bytes[2] == 0x03 ? 1 : 0;
        return n;
    };
    card->fmD86Channel_cfg1->ReplyTimeoutMs = 300;
    const int duringPoll = ClickThroughPoll(&page, card->fmD86Channel_cfg1->btnGet, [&] { return gets() / kD86InputsPerCard; });
    EXPECT_GE(duringPoll, 1);
    EXPECT_EQ(gets(), size_t(20 * kD86InputsPerCard));
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    JoinDevicePolls();

    // An answer that comes after the page was given another address is not shown. The
    // gate is the handler's own: the device outlives this body.
    const auto gate = std::make_shared<devsim::Gate>();
    dev.ClearRules();
    dev.OnPrefix(Hex("47 86 05 01"), [gate](const devsim::Datagram&) {
        gate->Wait();
        return std::vector<devsim::Reply> { devsim::Reply(InputStatus(1, 0, 38500, 37000)) };
    });
    dev.ClearReceived();
    const QString before = card->fmD86Channel_cfg1->lblValidRate[0]->text();
    page.MonitorTick();
    ASSERT_TRUE(dev.WaitForCount(1, 5000));
    devsim::FakeDevice other;
    page.SetAddress("127.0.0.1", other.Port());
    gate->open = true;
    // A poll still standing would now get the answer and show it once its worker ended.
    ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(&page); }));
    EXPECT_EQ(card->fmD86Channel_cfg1->lblValidRate[0]->text(), before);
    JoinDevicePolls();
}

TEST_F(D86Page, OfflineActivationAsksNothing)
{
    AnswerLayout({ 1, 2, 1, 1 });
    page.SetActive(true);
    EXPECT_TRUE(NothingArrived(dev));
    EXPECT_EQ(TabTexts(page.fmD86Param1->TabSet1), Outs(12));
}

TEST_F(D86Page, DeviceAddressTravelsFourthOctetFirst)
{
    dev.OnPrefix(Hex("47 86 18"), Hex("47 86 18 0A 01 A8 C0 00 FF FF FF"));
    dev.OnPrefix(Hex("47 86 19"), Hex("47 86 19"));
    // The edits hold no address of this device yet: nothing goes.
    page.btnSet->click();
    EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
    EXPECT_TRUE(NothingArrived(dev));
    seams.messages.clear();
    page.btnGet->click();
    EXPECT_EQ(page.edtIp->GetIP(), 0xC0A8010Au);
    EXPECT_EQ(page.edtMask->GetIP(), 0xFFFFFF00u);
    page.edtIp->SetIP(0x0A141E28);   // 10.20.30.40
    dev.ClearReceived();
    page.btnSet->click();
    EXPECT_EQ(Seen(1), (std::vector<std::string> { "47 86 19 28 1E 14 0A 00 FF FF FF" }));
    EXPECT_TRUE(seams.messages.isEmpty());

    // A set the device does not confirm is reported once; a short Get changes nothing.
    dev.ClearRules();
    dev.OnPrefix(Hex("47 86 18"), Hex("47 86 18 01 02 03 04 05 06 07"));
    page.btnSet->click();
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
    page.btnGet->click();
    EXPECT_EQ(page.edtIp->GetIP(), 0x0A141E28u);

    // Another device shown: this device's address is not written to it.
    devsim::FakeDevice other;
    page.SetAddress("127.0.0.1", other.Port());
    seams.messages.clear();
    page.btnSet->click();
    EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
    EXPECT_TRUE(NothingArrived(other));
}

TEST_F(D86Page, CardTabsRefreshWhenShownOnlyWhileOnline)
{
    FakeD86Mux mux(dev);
    TfmD86Param* card = page.fmD86Param2;
    card->TabSet1->setCurrentIndex(6);
    EXPECT_EQ(card->fmD86Mul1->gbChOut->title(), "CH07");
    card->PageControl1->setCurrentWidget(card->tabMul);
    EXPECT_TRUE(NothingArrived(dev));

    GoOnline();
    card->TabSet1->setCurrentIndex(5);
    card->TabSet1->setCurrentIndex(6);
    const auto seen = Seen(1);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "47 86 07 02 06");
    EXPECT_EQ(card->fmD86Mul1->gbChOut->title(), "CH07");

    // With "Mux" shown, the status tick asks nothing.
    page.PageControl1->setCurrentWidget(page.tabCard2);
    Tick();
    ArrivedBeforeMarker(dev);
    for (const auto& d : dev.Received())
        EXPECT_NE(d.bytes[2], kD86CmdInputStatus);
}

TEST_F(D86Page, StatusTickGoesToTheShownViewOfTheShownCard)
{
    GoOnline();
    auto show = [](QTabWidget* tabs, QWidget* sheet) {
        // Only what is shown counts here, not what showing it reads.
        const QSignalBlocker quiet(tabs);
        tabs->setCurrentWidget(sheet);
    };
    show(page.PageControl1, page.tabCard2);
    Tick();
    EXPECT_EQ(Seen(1), (std::vector<std::string> { "47 86 05 02" }));

    dev.ClearReceived();
    show(page.fmD86Param2->PageControl1, page.fmD86Param2->tabCh);
    Tick();
    EXPECT_EQ(Seen(1), (std::vector<std::string> { "47 86 06 02" }));

    dev.ClearReceived();
    show(page.PageControl1, page.tabParams);
    Tick();
    EXPECT_TRUE(NothingArrived(dev));
}

TEST_F(D86Page, MonitorChartsTheChosenChannel)
{
    TfmD86Param* card = page.fmD86Param1;
    TfmD86Monitor* mon = card->fmD86Monitor1;
    card->PageControl1->setCurrentWidget(card->tabMonitor);
    GoOnline();

    // Input 5 with total 38500 and effective 37000.
    dev.OnPrefix(Hex("47 86 05 01"), InputStatus(1, 4, 38500, 37000));
    mon->cbCh->setCurrentIndex(4);
    Tick();
    EXPECT_DOUBLE_EQ(LastY(mon->Series1), 38.5);
    EXPECT_DOUBLE_EQ(LastY(mon->Series2), 37.0);
    EXPECT_EQ(mon->Label1->text(), "Total bit rate:38.500000 Mbps");
    EXPECT_EQ(mon->Label2->text(), "Effective bit rate:37.000000 Mbps");

    // A silent tick leaves a gap and the labels.
    dev.ClearRules();
    Tick();
    EXPECT_DOUBLE_EQ(LastY(mon->Series1), kD86MonitorGap);
    EXPECT_DOUBLE_EQ(LastY(mon->Series2), kD86MonitorGap);
    EXPECT_EQ(mon->Label1->text(), "Total bit rate:38.500000 Mbps");

    // DA02_CH03 is output 7 of the card, status entry 6.
    mon->cbDirection->setCurrentIndex(1);
    ASSERT_EQ(mon->cbCh->count(), 12);
    EXPECT_EQ(mon->cbCh->itemText(0), "DA01_CH01");
    EXPECT_EQ(mon->cbCh->itemText(11), "DA03_CH04");
    mon->cbCh->setCurrentIndex(mon->cbCh->findText("DA02_CH03"));
    dev.OnPrefix(Hex("47 86 06 01"), OutputStatus(1, 6, 38500));
    for (int t = 0; t < 25; ++t)
        Tick();
    EXPECT_EQ(mon->Series2->count(), 25);
    for (int i = 0; i < mon->Series2->count(); ++i)
        EXPECT_DOUBLE_EQ(mon->Series2->at(i).y(), 38.5);
    EXPECT_EQ(mon->Label1->text(), "Effective bit rate:38.500000 Mbps");

    // Showing the tab again starts afresh on the first input.
    card->PageControl1->setCurrentWidget(card->tabIp);
    dev.ClearRules();
    card->PageControl1->setCurrentWidget(card->tabMonitor);
    EXPECT_EQ(mon->cbDirection->currentText(), "INPUT");
    EXPECT_EQ(mon->cbCh->currentText(), "IN01");
    EXPECT_DOUBLE_EQ(LastY(mon->Series1), -100);
}

} // namespace

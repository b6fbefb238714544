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
#include "support/DeviceMarker.h"
#include "support/FindByLabel.h"
#include "common/Partial/D88/PollChecks.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/LedColor.h"
#include "z/ctrls/StatusLamp.h"
#include "devsim/Gate.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <array>
#include <functional>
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
        // Cards 2 and 3, made later, take it.
        page.MuxTimeoutMs = 300;
        page.InitFrame();
        page.fmD86Param1->fmD86Mul1->ReplyTimeoutMs = 300;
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
    // Card k brought to the front as the operator does it: the page shown, a click on the
    // card's tab.
    TfmD86Param* ChooseCard(int k)
    {
        if (!page.isVisible()) {
            page.resize(1400, 900);
            page.show();
        }
        QWidget* tab = page.CardTabs[size_t(k - 1)];
        PostTabClick(page.PageControl1, page.PageControl1->indexOf(tab));
        EXPECT_TRUE(RunUntil([&] { return page.PageControl1->currentWidget() == tab; })) << "card " << k;
        return page.Cards[size_t(k - 1)];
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
    EXPECT_EQ(page.PageControl1->currentWidget(), page.tabCard1);
    for (int k = 1; k <= kD86Cards; ++k) {
        SCOPED_TRACE(k);
        TfmD86Param* card = ChooseCard(k);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->Owner, &page);
        EXPECT_EQ(TabTexts(card->TabSet1), Outs(12));
        EXPECT_EQ(card->fmD86Mul1->Link.CardNo, k);
        EXPECT_EQ(card->fmD86Mul1->OutChannel(), 1);
        EXPECT_EQ(card->PageControl1->currentWidget(), card->tabIp);
        EXPECT_EQ(card->Output()->GroupBox1->title(), QString::fromLatin1(D86GroupCaption(3 * k - 2)));
        EXPECT_TRUE(UnnamedControls(&page).isEmpty()) << UnnamedControls(&page).join(", ").toStdString();
    }
    EXPECT_TRUE(NothingArrived(dev));
}

TEST_F(D86Page, LayoutShapesTheCards)
{
    GoOnline();
    // The mux refreshes that the new tab sets start find nothing to read here.
    page.MuxTimeoutMs = 50;
    page.fmD86Param1->fmD86Mul1->ReplyTimeoutMs = 50;

    AnswerLayout({ 1, 2, 1, 1 });
    page.SetActive(true);
    EXPECT_FALSE(page.PageControl1->isTabVisible(page.PageControl1->indexOf(page.tabCard2)));
    EXPECT_FALSE(page.PageControl1->isTabVisible(page.PageControl1->indexOf(page.tabCard3)));
    EXPECT_EQ(TabTexts(page.fmD86Param1->TabSet1), Outs(8));
    auto* out1 = page.fmD86Param1->Output();
    EXPECT_EQ(out1->GroupBox1->title(), "CH1-CH4");
    EXPECT_EQ(out1->GroupBox2->title(), "CH5-CH8");
    EXPECT_FALSE(out1->GroupBox3->isVisibleTo(out1));

    dev.ClearRules();
    AnswerLayout({ 3, 2, 1, 1, 2, 1, 1, 2, 1, 1 });
    page.SetActive(true);
    EXPECT_TRUE(page.PageControl1->isTabVisible(page.PageControl1->indexOf(page.tabCard3)));
    // Card 3, made now, takes the layout that came before it.
    ASSERT_NE(ChooseCard(3), nullptr);
    auto* out3 = page.fmD86Param3->Output();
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

// A card's output groups are made when "Out" is first shown: they take the layout the
// device gave before, and showing them reads only the groups that layout has.
TEST_F(D86Page, TheOutputGroupsAreMadeWhenOutIsFirstShownInTheLayoutGivenBefore)
{
    GoOnline();
    page.MuxTimeoutMs = 50;
    page.fmD86Param1->fmD86Mul1->ReplyTimeoutMs = 50;
    FakeD86Card fake(dev, 1);
    AnswerLayout({ 1, 2, 1, 1 });   // one card of eight outputs
    page.SetActive(true);
    TfmD86Param* card = ChooseCard(1);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->fmD86channel_cfg_frame_InOne1, nullptr);
    EXPECT_TRUE(card->tabCh->findChildren<QWidget*>().isEmpty());

    dev.ClearReceived();
    PostTabClick(card->PageControl1, card->PageControl1->indexOf(card->tabCh));
    ASSERT_TRUE(RunUntil([&] { return card->PageControl1->currentWidget() == card->tabCh && !DeviceCallInFlight(&page); }));
    TfmD86channel_cfg_frame_InOne* out = card->fmD86channel_cfg_frame_InOne1;
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->isVisible());
    EXPECT_EQ(out->GroupBox1->title(), "CH1-CH4");
    EXPECT_EQ(out->GroupBox2->title(), "CH5-CH8");
    EXPECT_FALSE(out->GroupBox3->isVisibleTo(out));
    std::vector<std::string> gets;
    for (const Bytes& d : devsim::Sent(dev, Bytes { 0x47, 0x86, kD86CmdGetQamOut }))
        gets.push_back(devsim::ToHex(Bytes(d.begin(), d.begin() + long(std::min<size_t>(d.size(), 5)))));
    EXPECT_EQ(gets, (std::vector<std::string> { "47 86 01 01 01", "47 86 01 01 02" }));
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
}

TEST_F(D86Page, ActivationReadsTheMultiplexersSilentlyAndStopsAtTheFirstSilence)
{
    GoOnline();
    page.MuxTimeoutMs = 50;
    page.fmD86Param1->fmD86Mul1->ReplyTimeoutMs = 50;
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

// The device's own address is read when the operator presses Get, and when the Parameters
// tab is shown while the device is online. A device that gives no reply at all: Get says
// so once and asks nothing more, the edits keep what they showed; the tab's read, which the
// operator did not press, says nothing. A reply too short for both addresses changes
// nothing and says nothing.
TEST_F(D86Page, AGetOfTheDeviceAddressNobodyAnswersSaysSoOnce)
{
    dev.OnPrefix(Hex("47 86 18"), Hex("47 86 18 0A 01 A8 C0 00 FF FF FF"));
    page.btnGet->click();
    ASSERT_EQ(page.edtIp->GetIP(), 0xC0A8010Au);
    ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    GoOnline();
    const struct {
        const char* what;
        Bytes reply;   // empty: none
        std::function<void()> press;
        QStringList said;
    } cases[] = {
        { "Get, no reply", {}, [this] { page.btnGet->click(); }, { "Operation failed" } },
        { "Get, a reply too short", Hex("47 86 18 01 02 03 04"), [this] { page.btnGet->click(); }, {} },
        { "Parameters shown, no reply", {},
          [this] {
              page.PageControl1->setCurrentWidget(page.tabCard1);
              page.PageControl1->setCurrentWidget(page.tabParams);
          },
          {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dev.ClearRules();
        if (!c.reply.empty())
            dev.OnPrefix(Hex("47 86 18"), c.reply);
        devicemarker::Forget(dev);
        seams.messages.clear();
        c.press();
        const std::vector<std::string> asked = devicemarker::SentHexBeforeMarker(dev);
        EXPECT_EQ(asked, std::vector<std::string> { "47 86 18" });
        EXPECT_EQ(seams.messages, c.said);
        EXPECT_EQ(page.edtIp->GetIP(), 0xC0A8010Au);
        EXPECT_EQ(page.edtMask->GetIP(), 0xFFFFFF00u);
    }
}

// An address or mask left empty or half typed is refused with the field's own error and
// nothing goes: 0.0.0.0 in its place would cut the device off its network. An address
// the device gave as 0.0.0.0 is shown whole and goes back as read.
TEST_F(D86Page, AnEmptyOrHalfTypedDeviceAddressSendsNothing)
{
    dev.OnPrefix(Hex("47 86 18"), Hex("47 86 18 00 00 00 00 00 FF FF FF"));
    dev.OnPrefix(Hex("47 86 19"), Hex("47 86 19"));
    page.btnGet->click();
    ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    EXPECT_TRUE(page.edtIp->IsWhole());
    EXPECT_EQ(page.edtIp->GetIP(), 0u);
    devicemarker::Forget(dev);
    page.btnSet->click();
    EXPECT_EQ(Seen(1), (std::vector<std::string> { "47 86 19 00 00 00 00 00 FF FF FF" }));
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    devicemarker::Forget(dev);

    const struct {
        const char* name;
        TIPEdit* edit;
        int emptied;   // fields emptied, from the last
    } cases[] = { { "mask half typed", page.edtMask, 1 }, { "address empty", page.edtIp, 4 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        page.edtIp->SetIP(0xC0A8010A);
        page.edtMask->SetIP(0xFFFFFF00);
        for (int f = 4 - c.emptied; f < 4; ++f)
            c.edit->FieldEdit(f)->clear();
        seams.messages.clear();
        page.btnSet->click();
        EXPECT_EQ(seams.messages, QStringList { c.edit->NotWholeText() });
        EXPECT_TRUE(NothingArrived(dev));
    }
}

// A read, B silent, A again: nothing A's earlier showing read is written, neither the
// device's own address nor the inputs of card 2 (made after A was first shown); A's read
// of this showing lets them go again.
TEST_F(D86Page, ADeviceMetAgainWritesNothingUntilItIsReadAgain)
{
    dev.OnPrefix(Hex("47 86 18"), Hex("47 86 18 0A 01 A8 C0 00 FF FF FF"));
    dev.OnPrefix(Hex("47 86 19"), Hex("47 86 19"));
    FakeD86Card card2Device(dev, 2);
    page.btnGet->click();
    TfmD86Param* card2 = ChooseCard(2);
    ASSERT_NE(card2, nullptr);
    TfmD86Channel_cfg* inputs = card2->fmD86Channel_cfg1;
    inputs->ReplyTimeoutMs = 300;
    card2Device.SetInput(4, Be32s({ 4004, 0xEF010104, 1, 1 }));
    inputs->btnGetClick();
    ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    ASSERT_EQ(inputs->edtPort[3]->text(), "4004");

    devsim::FakeDevice b;
    page.SetAddress("127.0.0.1", b.Port());
    page.SetAddress("127.0.0.1", dev.Port());
    devicemarker::Forget(dev);
    EXPECT_NE(page.edtIp->GetIP(), 0xC0A8010Au);
    EXPECT_EQ(inputs->edtPort[3]->text(), "");
    EXPECT_NE(inputs->ipEdits[3]->GetIP(), 0xEF010104u);

    // What the operator types goes only over a read of this showing.
    page.edtIp->SetIP(0xC0A8010A);
    page.edtMask->SetIP(0xFFFFFF00);
    for (int i = 0; i < kD86InputsPerCard; ++i) {
        inputs->edtPort[size_t(i)]->setText("1234");
        inputs->ipEdits[size_t(i)]->SetIP(0xEF010101);
    }
    page.btnSet->click();
    inputs->btnSetClick();
    EXPECT_EQ(seams.messages, (QStringList { ReadTheDeviceFirstText(), ReadTheDeviceFirstText() }));
    EXPECT_TRUE(NothingArrived(dev));
    EXPECT_TRUE(NothingArrived(b));

    seams.messages.clear();
    page.btnGet->click();
    devicemarker::Forget(dev);
    page.btnSet->click();
    EXPECT_EQ(Seen(1), (std::vector<std::string> { "47 86 19 0A 01 A8 C0 00 FF FF FF" }));
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
}

// The live readings of a card are the device shown's: once B is shown, card 1's monitor
// (made when first shown) and card 2's input rates and lock lamps (a card made after A was
// shown) show none of A's, and B's own come when B answers.
TEST_F(D86Page, NoRateOrCurveOfOneDeviceStaysForTheNext)
{
    dev.OnPrefix(Hex("47 86 05 01"), InputStatus(1, 0, 38500, 37000));
    dev.OnPrefix(Hex("47 86 05 02"), InputStatus(2, 0, 12500, 12000));
    TfmD86Param* card2 = ChooseCard(2);
    ASSERT_NE(card2, nullptr);
    QLabel* card2Total = card2->fmD86Channel_cfg1->lblTotalRate[0];
    const QString card2Made = card2Total->text();
    const auto card2Lamps = [card2] {
        const TfmD86Channel_cfg* in = card2->fmD86Channel_cfg1;
        return std::vector<QColor> { in->shpIpLocked[0]->BrushColor(), in->shpTsLocked[0]->BrushColor(),
                                     in->shpIpLocked[13]->BrushColor() };
    };
    const std::vector<QColor> lampsMade = card2Lamps();
    Tick();
    ASSERT_EQ(card2Total->text(), "12.5Mbps");
    ASSERT_EQ(card2Lamps(), std::vector<QColor>(3, QColor(kLedGreen)));
    ASSERT_NE(card2Lamps(), lampsMade);
    TfmD86Param* card1 = ChooseCard(1);
    PostTabClick(card1->PageControl1, card1->PageControl1->indexOf(card1->tabMonitor));
    ASSERT_TRUE(RunUntil([&] { return card1->PageControl1->currentWidget() == card1->tabMonitor; }));
    TfmD86Monitor* mon = card1->fmD86Monitor1;
    ASSERT_NE(mon, nullptr);
    Tick();
    ASSERT_EQ(mon->Label1->text(), "Total bit rate:38.500000 Mbps");
    ASSERT_EQ(mon->Label2->text(), "Effective bit rate:37.000000 Mbps");
    ASSERT_EQ(LastY(mon->Series1), 38.5);

    devsim::FakeDevice b;
    page.SetAddress("127.0.0.1", b.Port());
    EXPECT_EQ(mon->Label1->text(), "");
    EXPECT_EQ(mon->Label2->text(), "");
    for (QLineSeries* series : { mon->Series1, mon->Series2 })
        for (int i = 0; i < series->count(); ++i)
            EXPECT_NE(series->at(i).y(), series == mon->Series1 ? 38.5 : 37.0) << i;
    EXPECT_EQ(card2Total->text(), card2Made);
    EXPECT_EQ(card2Lamps(), lampsMade);

    b.OnPrefix(Hex("47 86 05 01"), InputStatus(1, 0, 5000, 4000));
    Tick();
    EXPECT_EQ(mon->Label1->text(), "Total bit rate:5.000000 Mbps");
    EXPECT_EQ(LastY(mon->Series1), 5.0);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
}

// What the operator sees of a view: each edit's text, each box's tick, each list's choice.
QStringList ControlValues(QWidget* view)
{
    QStringList out;
    for (QWidget* w : view->findChildren<QWidget*>()) {
        if (w->objectName().startsWith("qt_") || qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
            continue;
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            out << w->objectName() + "=" + edit->text();
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            out << w->objectName() + "=" + QString::number(combo->currentIndex());
        else if (auto* box = qobject_cast<QAbstractButton*>(w); box && box->isCheckable())
            out << w->objectName() + "=" + (box->isChecked() ? "on" : "off");
    }
    return out;
}

// Card 2 and its "Out" and "Monitor" views, made after the page first showed a device,
// show on the next device what they showed as made: not blanks where they were made with a
// value, nor a choice left from the device before.
TEST_F(D86Page, ACardMadeAfterTheFirstDeviceShowsTheNextAsItWasMade)
{
    TfmD86Param* card2 = ChooseCard(2);
    ASSERT_NE(card2, nullptr);
    card2->PageControl1->setCurrentWidget(card2->tabCh);
    card2->PageControl1->setCurrentWidget(card2->tabMonitor);
    card2->PageControl1->setCurrentWidget(card2->tabMul);
    ASSERT_NE(card2->fmD86channel_cfg_frame_InOne1, nullptr);
    ASSERT_NE(card2->fmD86Monitor1, nullptr);
    const QStringList asMade = ControlValues(card2);
    ASSERT_FALSE(asMade.isEmpty());
    // A read's reply comes through the event loop, after the card and its views were made.
    QCoreApplication::processEvents();
    // What reads of the first device would leave: every edit, box and list changed.
    for (QWidget* w : card2->findChildren<QWidget*>()) {
        const QSignalBlocker quiet(w);
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->setText("7");
        else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->count() > 1)
            combo->setCurrentIndex(combo->currentIndex() == 1 ? 0 : 1);
        else if (auto* box = qobject_cast<QAbstractButton*>(w); box && box->isCheckable())
            box->setChecked(!box->isChecked());
    }
    ASSERT_NE(ControlValues(card2), asMade);

    devsim::FakeDevice b;
    page.SetAddress("127.0.0.1", b.Port());
    const QStringList shown = ControlValues(card2);
    for (qsizetype i = 0; i < asMade.size() && i < shown.size(); ++i)
        EXPECT_EQ(shown[i].toStdString(), asMade[i].toStdString());
    EXPECT_EQ(shown.size(), asMade.size());
}

TEST_F(D86Page, CardTabsRefreshWhenShownOnlyWhileOnline)
{
    FakeD86Mux mux(dev);
    TfmD86Param* card = ChooseCard(2);
    ASSERT_NE(card, nullptr);
    card->TabSet1->setCurrentIndex(6);
    EXPECT_EQ(card->fmD86Mul1->gbChOut->title(), "CH07");
    card->PageControl1->setCurrentWidget(card->tabMul);
    EXPECT_TRUE(NothingArrived(dev));

    GoOnline();
    card->TabSet1->setCurrentIndex(5);
    card->TabSet1->setCurrentIndex(6);
    // Each sheet shown asks its channel's output, PIDs and programs.
    EXPECT_EQ(Seen(6), (std::vector<std::string> { "47 86 07 02 06", "47 86 09 02 06", "47 86 13 02 06",
                                                   "47 86 07 02 07", "47 86 09 02 07", "47 86 13 02 07" }));
    EXPECT_EQ(card->fmD86Mul1->gbChOut->title(), "CH07");

    // With "Mux" shown, the status tick asks nothing.
    page.PageControl1->setCurrentWidget(page.tabCard2);
    Tick();
    for (const Bytes& sent : SentBeforeMarker(dev)) {
        ASSERT_GE(sent.size(), 3u);
        EXPECT_NE(sent[2], kD86CmdInputStatus);
    }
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
    TfmD86Param* card = ChooseCard(1);
    // The chart is made when its sheet is first shown.
    EXPECT_EQ(card->fmD86Monitor1, nullptr);
    PostTabClick(card->PageControl1, card->PageControl1->indexOf(card->tabMonitor));
    ASSERT_TRUE(RunUntil([&] { return card->PageControl1->currentWidget() == card->tabMonitor; }));
    TfmD86Monitor* mon = card->fmD86Monitor1;
    ASSERT_NE(mon, nullptr);
    EXPECT_TRUE(mon->isVisible());
    EXPECT_EQ(mon->Link.CardNo, 1);
    mon->ReplyTimeoutMs = 300;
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
    EXPECT_EQ(mon->Series1->count(), 0) << "no tick of the first input is measured yet";
    EXPECT_EQ(mon->Series2->count(), 0);
}

// --- cards made when first shown ---------------------------------------------------------

// The tabs of a tab control, in their order.
QStringList PageTabs(const QTabWidget* tabs)
{
    QStringList out;
    for (int i = 0; i < tabs->count(); ++i)
        out << tabs->widget(i)->objectName() + "=" + tabs->tabText(i);
    return out;
}

// The tree's lines, depth-first, indented by level, each marked when it carries an icon.
void AddLines(QTreeWidgetItem* item, const QString& indent, QStringList* out)
{
    for (int i = 0; i < item->childCount(); ++i) {
        *out << indent + item->child(i)->text(0) + (item->child(i)->icon(0).isNull() ? "" : " [icon]");
        AddLines(item->child(i), indent + "  ", out);
    }
}

// Everything the multiplexer sheet of a card shows.
QStringList MuxShown(const TfmD86Param* card)
{
    const TfmD86Mul* mul = card->fmD86Mul1;
    QStringList out { mul->gbChOut->title(), QString("passthrough=%1").arg(mul->rbPassthrough->isChecked()),
                      QString("multiplexing=%1").arg(mul->rbMultiplexing->isChecked()),
                      QString("mux=%1").arg(mul->chkMul_->isChecked()), mul->lblTotal->text() };
    for (const QComboBox* list : mul->cbChSel)
        out << list->currentText();
    AddLines(mul->TreeView1->invisibleRootItem(), "in ", &out);
    AddLines(mul->tvOut->invisibleRootItem(), "out ", &out);
    return out;
}

// The controls Tab reaches on the page as it shows now, in the order it reaches them, by
// their names below the card (a card's own name and its tab's left out).
QStringList TabStops(QWidget* page)
{
    QStringList out;
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!w->isVisibleTo(page) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
            continue;
        QStringList path;
        for (QWidget* up = w; up && up != page; up = up->parentWidget())
            if (!up->objectName().startsWith("tabCard") && !up->objectName().startsWith("fmD86Param"))
                path.prepend(up->objectName());
        out << path.join('/');
    }
    return out;
}

TEST_F(D86Page, ACardIsMadeTheFirstTimeItsTabIsChosen)
{
    page.resize(1400, 900);
    page.show();
    page.SetActive(true);
    // Shown and activated, the page holds card 1 only; its tabs are all there.
    ASSERT_NE(page.fmD86Param1, nullptr);
    EXPECT_TRUE(page.fmD86Param1->isVisible());
    // Of card 1, what shows: its chart is made when "Monitor" is.
    EXPECT_EQ(page.fmD86Param1->fmD86Monitor1, nullptr);
    EXPECT_EQ(page.fmD86Param2, nullptr);
    EXPECT_EQ(page.fmD86Param3, nullptr);
    EXPECT_TRUE(page.tabCard2->findChildren<QWidget*>().isEmpty());
    EXPECT_TRUE(page.tabCard3->findChildren<QWidget*>().isEmpty());
    const QStringList tabs { "tabCard1=Card1", "tabCard2=Card2", "tabCard3=Card3", "tabParams=Parameters" };
    EXPECT_EQ(PageTabs(page.PageControl1), tabs);
    const QStringList card1Stops = TabStops(&page);

    // The operator's click on "Card2" makes card 2, whole and shown, and nothing else.
    TfmD86Param* card2 = ChooseCard(2);
    ASSERT_NE(card2, nullptr);
    EXPECT_EQ(page.fmD86Param2, card2);
    EXPECT_EQ(card2->objectName(), "fmD86Param2");
    EXPECT_EQ(card2->parentWidget(), page.tabCard2);
    EXPECT_TRUE(card2->isVisible());
    EXPECT_TRUE(card2->fmD86Channel_cfg1->isVisible());
    EXPECT_EQ(card2->fmD86Monitor1, nullptr);
    EXPECT_EQ(page.fmD86Param3, nullptr);
    EXPECT_TRUE(page.tabCard3->findChildren<QWidget*>().isEmpty());
    // Its controls are where the window's tables look for them, and Tab goes through them
    // as through card 1's.
    for (QWidget* control : std::initializer_list<QWidget*> { card2->Output()->btnSet,
                                                               card2->fmD86Mul1->btnSetParams,
                                                               card2->fmD86Channel_cfg1->btnSet }) {
        EXPECT_TRUE(page.tabCard2->isAncestorOf(control)) << control->objectName().toStdString();
    }
    EXPECT_EQ(TabStops(&page), card1Stops);
    EXPECT_TRUE(UnnamedControls(&page).isEmpty()) << UnnamedControls(&page).join(", ").toStdString();
    EXPECT_EQ(PageTabs(page.PageControl1), tabs);

    // Chosen again, a card is the one made before.
    ChooseCard(3);
    EXPECT_EQ(ChooseCard(2), card2);
    EXPECT_EQ(page.fmD86Param3->parentWidget(), page.tabCard3);
    EXPECT_EQ(TabStops(&page), card1Stops);
    // Making a card asks the device nothing.
    EXPECT_TRUE(NothingArrived(dev));
}

// What the activation read for a card not made yet, the card shows when it is made: the
// layout's outputs and groups, and every multiplexer read of its own card, each over the
// one before as a card made with the page shows them. Choosing the card reads nothing
// more. Every card of the device holds other programs.
struct EarlierReads {
    const char* name;
    // The multiplexer command the device leaves unanswered at the second activation; 0:
    // there is none.
    uint8_t silentAtSecond;
    bool muxRead;   // the card's MuxRead() once made
};

class D86LaterCard : public D86Page, public ::testing::WithParamInterface<EarlierReads> {};

TEST_P(D86LaterCard, ShowsWhatWasReadBeforeItWasMade)
{
    const EarlierReads c = GetParam();
    GoOnline();
    FakeD86Mux mux(dev);
    // Card k: input k + 2 in slot 1 and k + 4 in slot 3, programs numbered from 16 k.
    for (int k = 1; k <= kD86Cards; ++k) {
        const auto number = [k](uint32_t n) { return uint32_t(0x10 * k) + n; };
        const std::string name = "Card" + std::to_string(k);
        mux.With(k, [&](FakeD86Mux::Card& c) {
            c.mode = 1;
            c.bindings = { uint8_t(k + 2), 15, uint8_t(k + 4) };
            c.inputs[k + 2] = { D86Program(number(0), name + " One", { { 0x201, 2 } }), D86Program(number(1), name + " Two") };
            c.inputs[k + 4] = { D86Program(number(8), name + " Five") };
            c.selected[{ 1, 2 }] = 1;
            c.outputs = { D86Program(number(1), name + " Two") };
        });
    }
    // The window's image list, as it hands it over at creation.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    const TImageList images { QIcon(pixmap) };
    page.SetImages(&images);
    // Three cards of eight outputs.
    AnswerLayout({ 3, 2, 1, 1, 2, 1, 1, 2, 1, 1 });
    page.SetActive(true);
    // Every card's multiplexer was read, first output, made or not.
    std::vector<std::string> modes;
    ArrivedBeforeMarker(dev);
    for (const auto& d : dev.Received())
        if (d.bytes.size() > 2 && d.bytes[2] == kD86CmdGetOutputMode)
            modes.push_back(devsim::ToHex(d.bytes));
    EXPECT_EQ(modes, (std::vector<std::string> { "47 86 07 01 01", "47 86 07 02 01", "47 86 07 03 01" }));

    if (c.silentAtSecond != 0) {
        // The mode changed; the reads stop at the silent command: what was read before it
        // shows over the first reads, the rest of those stays.
        for (int k = 1; k <= kD86Cards; ++k)
            mux.With(k, [](FakeD86Mux::Card& held) { held.mode = 0; });
        mux.Silence(c.silentAtSecond);
        page.SetActive(true);
    }
    EXPECT_EQ(page.fmD86Param2, nullptr);
    EXPECT_EQ(page.fmD86Param1->MuxRead(), c.muxRead);
    dev.ClearReceived();

    std::array<QStringList, kD86Cards> shown;
    for (int k = 1; k <= kD86Cards; ++k) {
        SCOPED_TRACE(k);
        TfmD86Param* card = ChooseCard(k);
        ASSERT_NE(card, nullptr);
        shown[size_t(k - 1)] = MuxShown(card);
        EXPECT_EQ(card->MuxRead(), c.muxRead);
        EXPECT_EQ(TabTexts(card->TabSet1), Outs(8));
        auto* out = card->Output();
        EXPECT_EQ(out->GroupBox1->title(), QString::fromLatin1(D86GroupCaption(2 * k - 1)));
        EXPECT_EQ(out->GroupBox2->title(), QString::fromLatin1(D86GroupCaption(2 * k)));
        EXPECT_FALSE(out->GroupBox3->isVisibleTo(out));
        // Its own card's, spelt out: the trees of the first read, the mode of the last.
        const TfmD86Mul* mul = card->fmD86Mul1;
        const QString name = QStringLiteral("Card%1").arg(k);
        EXPECT_EQ(mul->rbMultiplexing->isChecked(), c.silentAtSecond == 0);
        EXPECT_EQ(mul->cbChSel[0]->currentText(), QStringLiteral("CH%1").arg(k + 2, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(mul->cbChSel[2]->currentText(), QStringLiteral("CH%1").arg(k + 4, 2, 10, QLatin1Char('0')));
        QStringList slot1;
        for (int i = 0; i < mul->TreeView1->topLevelItem(0)->childCount(); ++i)
            slot1 << mul->TreeView1->topLevelItem(0)->child(i)->text(0);
        ASSERT_EQ(slot1, (QStringList { QStringLiteral("Program %1 %2 One").arg(16 * k).arg(name),
                                        QStringLiteral("Program %1 %2 Two ->").arg(16 * k + 1).arg(name) }));
        EXPECT_FALSE(mul->TreeView1->topLevelItem(0)->child(0)->icon(0).isNull());
        ASSERT_EQ(mul->TreeView1->topLevelItem(2)->childCount(), 1);
        EXPECT_EQ(mul->TreeView1->topLevelItem(2)->child(0)->text(0), QStringLiteral("Program %1 %2 Five").arg(16 * k + 8).arg(name));
        EXPECT_EQ(mul->lblTotal->text(), "Total:1");
        EXPECT_EQ(mul->tvOut->topLevelItem(0)->text(0), QStringLiteral("Program %1 %2 Two").arg(16 * k + 1).arg(name));
    }
    // Nothing but the status polls of the shown card, which run once a second.
    ArrivedBeforeMarker(dev);
    for (const auto& d : dev.Received()) {
        if (!devicemarker::IsMarker(d)) {
            EXPECT_TRUE(d.bytes.size() > 2 && d.bytes[2] == kD86CmdInputStatus) << devsim::ToHex(d.bytes);
        }
    }
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();

    // Each card shows what its own read of its multiplexer now shows, the device answering.
    mux.With([](FakeD86Mux& s) { s.silent.clear(); });
    for (int k = 1; k <= kD86Cards; ++k) {
        SCOPED_TRACE(k);
        TfmD86Param* card = page.Cards[size_t(k - 1)];
        card->fmD86Mul1->Refresh();
        EXPECT_EQ(MuxShown(card), shown[size_t(k - 1)]);
    }
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Reads, D86LaterCard,
                         ::testing::Values(EarlierReads { "OneWholeRead", 0, true },
                                           EarlierReads { "ThenOneStoppedAtTheBindings", kD86CmdGetSources, false },
                                           EarlierReads { "ThenOneStoppedAtTheOutputTree", kD86CmdOutputPrgCount, false }),
                         [](const auto& info) { return std::string(info.param.name); });

// A card made after the device's layout and multiplexers were read shows them as it is
// made; on the next device, never read, it shows what the same card made on a page that read
// nothing shows: no program, binding or mode of the device before, all its output groups.
TEST_F(D86Page, ACardMadeWithWhatADeviceGaveShowsNoneOfItOnTheNext)
{
    GoOnline();
    FakeD86Mux mux(dev);
    mux.With(2, [](FakeD86Mux::Card& c) {
        c.mode = 1;
        c.bindings = { 4, 15, 6 };
        c.inputs[4] = { D86Program(0x20, "Card2 One"), D86Program(0x21, "Card2 Two") };
        c.selected[{ 1, 2 }] = 1;
        c.outputs = { D86Program(0x21, "Card2 Two") };
    });
    AnswerLayout({ 3, 2, 1, 1, 2, 1, 1, 2, 1, 1 });
    page.SetActive(true);
    TfmD86Param* card = ChooseCard(2);
    ASSERT_NE(card, nullptr);
    TfmD86channel_cfg_frame_InOne* out = card->Output();
    ASSERT_EQ(card->fmD86Mul1->tvOut->topLevelItemCount(), 1) << "the card shows nothing of the device";
    ASSERT_FALSE(out->GroupBox3->isVisibleTo(out));

    // The same card made on a page that never read a device.
    devsim::FakeDevice never;
    TfmD86 fresh;
    fresh.SetAddress("127.0.0.1", never.Port());
    fresh.InitFrame();
    fresh.PageControl1->setCurrentWidget(fresh.tabCard2);
    TfmD86Param* made = fresh.Cards[1];
    ASSERT_NE(made, nullptr);
    made->Output();

    devsim::FakeDevice b;
    page.SetAddress("127.0.0.1", b.Port());
    EXPECT_EQ(MuxShown(card), MuxShown(made));
    EXPECT_EQ(ControlValues(card), ControlValues(made));
    EXPECT_TRUE(out->GroupBox3->isVisibleTo(out));
}

// A card's Set writes, on every card whether made with the page or later, what its Get read
// from that card and nothing unread.
TEST_F(D86Page, SetOnEveryCardWritesWhatItsGetRead)
{
    GoOnline();
    for (int k = 1; k <= kD86Cards; ++k) {
        SCOPED_TRACE(k);
        // Every card its own groups and inputs. Group 1 of card 1: 64QAM, 6.875 Msym/s,
        // 860 MHz, 8 MHz, roll-off 0.15, switches 1 0 1 0, gains 0 1 2 32.
        const uint32_t kHz = uint32_t(1000 * k);
        const std::array<Bytes, 3> groups = { Be32s({ 2, 6875, 859000 + kHz, 8000, 2, 1, 0, 1, 0, 0, 1, 2, 32 }),
                                              Be32s({ 4, 6900, 473000 + kHz, 6000, 0, 0, 1, 0, 1, 3, 4, 5, 6 }),
                                              Be32s({ 0, 5217, 122456 + kHz, 8000, 3, 1, 1, 1, 1, 0, 0, 0, 0 }) };
        FakeD86Card fake(dev, k);
        for (int g = 1; g <= 3; ++g)
            fake.SetGroup(g, groups[size_t(g - 1)]);
        for (int i = 1; i <= kD86InputsPerCard; ++i)
            fake.SetInput(i, Be32s({ uint32_t(1000 * k + i), 0xEF000100u + uint32_t(k << 16) + uint32_t(i), 1, 0 }));
        TfmD86Param* card = ChooseCard(k);
        ASSERT_NE(card, nullptr);
        card->Output()->ReplyTimeoutMs = 300;
        card->fmD86Channel_cfg1->ReplyTimeoutMs = 300;
        const auto click = [this](QPushButton* button) {
            bool ended = false;
            const QMetaObject::Connection after =
                QObject::connect(button, &QPushButton::clicked, &page, [&ended] { ended = true; });
            PostClick(button);
            EXPECT_TRUE(RunUntil([&] { return ended && !DeviceCallInFlight(&page); }));
            QObject::disconnect(after);
        };

        // The inputs: nothing read yet, nothing written (the ports filled in, so that Set
        // meets no empty edit).
        for (QLineEdit* port : card->fmD86Channel_cfg1->edtPort)
            port->setText("1");
        dev.ClearReceived();
        click(card->fmD86Channel_cfg1->btnSet);
        EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
        EXPECT_TRUE(NothingArrived(dev));
        seams.messages.clear();
        click(card->fmD86Channel_cfg1->btnGet);
        dev.ClearReceived();
        click(card->fmD86Channel_cfg1->btnSet);
        std::vector<std::string> inputs;
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 1; i <= kD86InputsPerCard; ++i)
                inputs.push_back(devsim::ToHex(Concat({ Bytes { 0x47, 0x86, 0x04, uint8_t(k), uint8_t(i) },
                                                        fake.Input(i) })));
        EXPECT_EQ(Seen(inputs.size()), inputs);

        // The output groups: showing the sheet reads them, Set writes them back twice.
        PostTabClick(card->PageControl1, card->PageControl1->indexOf(card->tabCh));
        ASSERT_TRUE(RunUntil([&] { return card->PageControl1->currentWidget() == card->tabCh && !DeviceCallInFlight(&page); }));
        dev.ClearReceived();
        click(card->Output()->btnSet);
        std::vector<std::string> sets;
        for (int pass = 0; pass < 2; ++pass)
            for (int g = 1; g <= 3; ++g)
                sets.push_back(devsim::ToHex(Concat({ Bytes { 0x47, 0x86, 0x02, uint8_t(k), uint8_t(g) },
                                                      groups[size_t(g - 1)] })));
        EXPECT_EQ(Seen(sets.size()), sets);
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        for (int g = 1; g <= 3; ++g)
            EXPECT_EQ(fake.Group(g), groups[size_t(g - 1)]);
        dev.ClearReceived();
    }
}

// Made in another language, a card made later carries the captions of that language, as
// card 1 made with the page does.
TEST(D86PageLanguage, ACardMadeLaterIsCaptionedInTheInterfaceLanguage)
{
    SetLanguage(kLangChinese);
    {
        DialogSeams seams;
        TfmD86 page;
        page.InitFrame();
        page.resize(1400, 900);
        page.show();
        PostTabClick(page.PageControl1, page.PageControl1->indexOf(page.tabCard3));
        ASSERT_TRUE(RunUntil([&] { return page.fmD86Param3 != nullptr; }));
        const auto captions = [](TfmD86Param* card) {
            const TfmD86Mul* mul = card->fmD86Mul1;
            const auto* group = card->Output()->Groups[0];
            return QStringList { mul->lblTS_ID->text(),        mul->lblTeleOrgNetworkId->text(), mul->rgNitInsert->title(),
                                 mul->rbSDT_Send->text(),      mul->gbPidMapping->title(),       mul->rbPidMap->text(),
                                 group->lblsymbol_rate->text(), group->lblsrrc->text() };
        };
        const QStringList chinese = captions(page.fmD86Param3);
        EXPECT_EQ(chinese, captions(page.fmD86Param1));
        EXPECT_EQ(chinese.front(), UiTextTable[UT_TsId]);
        EXPECT_EQ(chinese[5], QString::fromUtf8("是"));
    }
    SetLanguage(kLangEnglish);
}

} // namespace

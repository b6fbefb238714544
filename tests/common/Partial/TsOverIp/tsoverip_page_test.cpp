#include "Partial/TsOverIp/TsOverIpFrame.h"

#include "common/Partial/D78/PollWhileClicking.h"
#include "devsim/FakeDevice.h"
#include "devsim/Gate.h"
#include "platform/gui/DeviceCall.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "support/FindByLabel.h"
#include "support/GivenUpWrites.h"
#include "support/RecordPageFixture.h"
#include "z/ctrls/IPEdit.h"
#include "z/ctrls/RadioGroup.h"
#include "z/devnode.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include <memory>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::FakeDevice;
using devsim::Hex;

// 47 49 16 and the 255-byte password field holding `text`.
Bytes PasswordField(const std::string& text)
{
    Bytes field(255, 0);
    std::copy(text.begin(), text.end(), field.begin());
    return devsim::Concat({ Hex("47 49 16"), field });
}

class TsOverIpPage : public ::testing::Test {
protected:
    TsOverIpPage()
    {
        SetLanguage(kLangEnglish);
        m_oldProvider = SetSelectedDeviceProvider(&m_selected);
        m_selected.Select(14, "127.0.0.1", m_dev.Port());
        m_page.SetAddress("127.0.0.1", 1);   // the page's own port is not where commands go
        m_page.InitFrame();
    }
    ~TsOverIpPage() override { SetSelectedDeviceProvider(m_oldProvider); }

    void ServeGet()
    {
        m_dev.OnPrefix(Hex("47 49 03"), Hex("47 49 03 0A 00 00 05 10 27 02 01"));
        m_dev.OnPrefix(Hex("47 49 13"), Hex("47 49 13 01"));
        m_dev.OnPrefix(Hex("47 49 15"), Hex("47 49 15 73 65 63 00 FF"));
    }

    FakeDevice m_dev;
    FixedSelectedDevice m_selected;
    ISelectedDevice* m_oldProvider = nullptr;
    DialogSeams m_seams;
    TfmTsOverIp m_page;
};

TEST_F(TsOverIpPage, GetShowsTheRecordTheSwitchAndThePassword)
{
    m_dev.OnPrefix(Hex("47 49 03"), Hex("47 49 03 0A 00 00 05 10 27 02 01"));
    m_dev.OnPrefix(Hex("47 49 13"), Hex("47 49 13 01"));
    m_dev.OnPrefix(Hex("47 49 15"), Hex("47 49 15 73 65 63 00 FF"));
    m_page.btnGetClick();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(m_page.IpEdit->GetIP(), 0x0A000005u);
    EXPECT_EQ(m_page.edtPort->text(), "10000");
    EXPECT_EQ(m_page.rgDirection->Item(m_page.rgDirection->ItemIndex()), "IP2ASI");
    EXPECT_EQ(m_page.rgProtocol->Item(m_page.rgProtocol->ItemIndex()), "RTP");
    EXPECT_TRUE(m_page.chkEncrypt->isChecked());
    EXPECT_EQ(m_page.edtPassword->text(), "sec");
    EXPECT_EQ(m_page.edtPassword->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(UnnamedControls(&m_page).isEmpty()) << UnnamedControls(&m_page).join(',').toStdString();
}

TEST_F(TsOverIpPage, ShortParameterReplyOrMissingPasswordChangesNothing)
{
    m_page.edtPort->setText("77");
    m_dev.OnPrefix(Hex("47 49 03"), Hex("47 49 03 0A 00 00 05 10 27 02"));
    m_page.btnGetClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(m_page.edtPort->text(), "77");

    m_dev.ClearRules();
    m_seams.messages.clear();
    m_dev.OnPrefix(Hex("47 49 03"), Hex("47 49 03 0A 00 00 05 10 27 02 01"));
    m_dev.OnPrefix(Hex("47 49 13"), Hex("47 49 13 01"));
    m_page.btnGetClick();   // the password read is not answered
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
    EXPECT_EQ(m_page.edtPort->text(), "77");
    EXPECT_TRUE(m_page.edtPassword->text().isEmpty());
}

// After a Get, Set sends the controls: the record, the switch and the password field, with
// the password read going back as its bytes and a changed one as typed.
TEST_F(TsOverIpPage, SetSendsTheRecordTheSwitchAndThePasswordField)
{
    ServeGet();
    m_page.btnGetClick();
    ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    m_dev.OnPrefix(Hex("47 49 04"), Hex("47 49 04"));
    m_dev.OnPrefix(Hex("47 49 14"), Hex("47 49 14"));
    m_dev.OnPrefix(Hex("47 49 16"), Hex("47 49 16"));
    devicemarker::WaitUntilAnswered(m_dev);
    m_dev.ClearReceived();
    m_page.IpEdit->SetIP(0xC0A80102);
    m_page.edtPort->setText("65535");
    m_page.rgDirection->SetItemIndex(2);
    m_page.rgProtocol->SetItemIndex(1);
    m_page.chkEncrypt->setChecked(false);
    m_page.btnSetClick();
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    const std::vector<Bytes> seen = devicemarker::SentBeforeMarker(m_dev);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], Hex("47 49 04 C0 A8 01 02 FF FF 03 02"));
    EXPECT_EQ(seen[1], Hex("47 49 14 00"));
    EXPECT_EQ(seen[2], PasswordField("sec"));

    m_dev.ClearReceived();
    m_page.edtPassword->setText("new");
    m_page.btnSetClick();
    const std::vector<Bytes> again = devicemarker::SentBeforeMarker(m_dev);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[2], PasswordField("new"));

    // Unanswered: the failure shows once.
    m_dev.ClearRules();
    m_page.btnSetClick();
    EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
}

// The destination address is what the gateway sends to: an edit emptied or half-typed is
// refused with its own error, and nothing goes (no 0.0.0.0 in its place).
TEST_F(TsOverIpPage, AnAddressLeftEmptyOrHalfTypedSendsNothing)
{
    ServeGet();
    m_page.btnGetClick();
    ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    devicemarker::Forget(m_dev);
    const struct {
        const char* name;
        std::vector<const char*> fields;
    } cases[] = { { "emptied", {} }, { "half-typed", { "10", "0", "", "5" } } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_page.IpEdit->Clear();
        for (size_t f = 0; f < c.fields.size(); ++f)
            m_page.IpEdit->FieldEdit(int(f))->setText(QString::fromLatin1(c.fields[f]));
        m_seams.messages.clear();
        m_page.btnSetClick();
        EXPECT_EQ(m_seams.messages, QStringList { m_page.IpEdit->NotWholeText() });
        EXPECT_TRUE(m_seams.messages.value(0).startsWith("Ip")) << m_seams.messages.value(0).toStdString();
        EXPECT_TRUE(devicemarker::NothingReached(m_dev));
    }
}

// A Set refused because the window waits sent nothing: it says nothing, and the page keeps
// the settings as the gateway gave them, not as they would have been written.
TEST_F(TsOverIpPage, ARefusedSetIsNotKeptAsWritten)
{
    ServeGet();
    m_page.btnGetClick();
    ASSERT_EQ(m_page.Params().DestPort, 10000);
    m_dev.OnPrefix(Hex("47 49 04"), Hex("47 49 04"));
    m_dev.OnPrefix(Hex("47 49 14"), Hex("47 49 14"));
    m_dev.OnPrefix(Hex("47 49 16"), Hex("47 49 16"));
    devicemarker::Forget(m_dev);
    m_page.edtPort->setText("5000");
    {
        const WindowWait waiting;
        m_page.btnSetClick();
    }
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_TRUE(devicemarker::NothingReached(m_dev));
    EXPECT_EQ(m_page.Params().DestPort, 10000);

    // Taken, it is (once the refused handler is back in the event loop).
    ASSERT_TRUE(RunUntil([] { return !DeviceCallsCancelled(); }));
    m_page.btnSetClick();
    EXPECT_EQ(devicemarker::SentBeforeMarker(m_dev).size(), 3u);
    EXPECT_EQ(m_page.Params().DestPort, 5000);
}

// Escape while the gateway waits to take the password: no box, and the report list says
// the Set stopped after the record and the switch.
TEST_F(TsOverIpPage, ASetGivenUpAtThePasswordLeavesALineAndNoBox)
{
    givenup::ReportLines report;
    m_page.SetMainInterface(&report);
    m_page.show();
    ServeGet();
    m_page.btnGetClick();
    m_dev.OnPrefix(Hex("47 49 04"), Hex("47 49 04"));
    m_dev.OnPrefix(Hex("47 49 14"), Hex("47 49 14"));  // 47 49 16 is not answered
    m_page.edtPort->setText("5000");
    givenup::EscapeAtStep(m_page.btnSet, m_dev, Hex("47 49 16"), [this] { m_page.btnSetClick(); });
    EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    EXPECT_EQ(report.messages, QStringList { "Set given up after step 2 of 3" });
    m_page.SetMainInterface(nullptr);
}

TEST_F(TsOverIpPage, MonitorShowsBothRatesAndRollsTheChart)
{
    m_dev.OnPrefix(Hex("47 49 05"), Hex("47 49 05 00 00 9C 40 00 01 86 A0"));
    m_page.MonitorTick();
    ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(&m_page); }));
    EXPECT_EQ(m_page.edtIP2ASI->text(), "40 mbps");
    EXPECT_EQ(m_page.edtASI2IP->text(), "100 mbps");
}

// The chart's axes take the rates shown: the y axis reaches above the highest, however high
// (a rate past the chart's starting top included), and the x axis spans the points shown. On
// the next gateway the curves start blank and the axes are as a page never read shows them.
TEST_F(TsOverIpPage, TheChartsAxesTakeTheRatesAndGoBackOnTheNextGateway)
{
    QChart* chart = m_page.Chart1->chart();
    const auto range = [chart](Qt::Orientation o) {
        auto* axis = qobject_cast<QValueAxis*>(chart->axes(o).value(0));
        return axis ? std::pair(axis->min(), axis->max()) : std::pair(0.0, 0.0);
    };
    const auto notReadY = range(Qt::Vertical);
    const auto notReadX = range(Qt::Horizontal);
    // Every point of both curves lies within the axes.
    const auto pointsWithin = [&] {
        const auto [xMin, xMax] = range(Qt::Horizontal);
        const auto [yMin, yMax] = range(Qt::Vertical);
        for (const QLineSeries* series : { m_page.Series1, m_page.Series2 })
            for (int i = 0; i < series->count(); ++i) {
                const QPointF p = series->at(i);
                if (p.y() >= 0 && (p.x() < xMin || p.x() > xMax || p.y() < yMin || p.y() > yMax))
                    return false;
            }
        return true;
    };
    const struct {
        const char* reply;
        double highest;
    } ticks[] = {
        { "47 49 05 00 00 9C 40 00 01 86 A0", 100 },   // 40 and 100 Mbit/s
        { "47 49 05 00 03 D0 90 00 00 03 E8", 250 },   // 250 and 1
        { "47 49 05 00 00 9C 40 00 00 9C 40", 250 },   // the 250 still shown
    };
    for (const auto& t : ticks) {
        SCOPED_TRACE(t.reply);
        m_dev.ClearRules();
        m_dev.OnPrefix(Hex("47 49 05"), Hex(t.reply));
        m_page.MonitorTick();
        ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(&m_page); }));
        EXPECT_GE(range(Qt::Vertical).second, t.highest);
        EXPECT_TRUE(pointsWithin());
    }
    EXPECT_EQ(m_page.edtIP2ASI->text(), "40 mbps");
    EXPECT_GT(range(Qt::Horizontal).first, notReadX.first);   // rolled on

    m_page.SetAddress("127.0.0.2", 1);
    EXPECT_EQ(range(Qt::Vertical), notReadY);
    EXPECT_EQ(range(Qt::Horizontal), notReadX);
    for (const QLineSeries* series : { m_page.Series1, m_page.Series2 })
        for (int i = 0; i < series->count(); ++i)
            EXPECT_LT(series->at(i).y(), 0) << "no rate of the gateway shown before";
    m_dev.ClearRules();
}

// The rates poll of a silent gateway waits in the background: every Get is taken and
// answered meanwhile, and the page is never disabled by the poll.
TEST_F(TsOverIpPage, GetIsTakenWhileTheRatesPollWaitsForASilentGateway)
{
    m_dev.OnPrefix(Hex("47 49 03"), Hex("47 49 03 0A 00 00 05 10 27 02 01"));
    m_dev.OnPrefix(Hex("47 49 13"), Hex("47 49 13 01"));
    m_dev.OnPrefix(Hex("47 49 15"), Hex("47 49 15 73 65 63 00 FF"));
    // 47 49 05 has no rule: the rates are never answered.
    const ClicksWhilePolling r = ClickWhilePolling(
        &m_page, m_page.btnGet, [this] { m_page.MonitorTick(); return DevicePollInFlight(&m_page); },
        [this] { return devsim::Sent(m_dev, Hex("47 49 05")).size(); },
        [this] { return devsim::Sent(m_dev, Hex("47 49 15")).size(); });
    EXPECT_EQ(r.taken, 20);
    EXPECT_EQ(r.disabledByPoll, 0);
    // One Get per click: its first and last reads went out 20 times each.
    const std::vector<Bytes> sent = devicemarker::SentBeforeMarker(m_dev);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Hex("47 49 03")), 20);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), Hex("47 49 15")), 20);
    EXPECT_GE(std::count(sent.begin(), sent.end(), Hex("47 49 05")), 1);
    JoinDevicePolls();
}

// Rates that come after the page was given another device are not shown.
TEST_F(TsOverIpPage, RatesThatComeAfterTheAddressChangedAreNotShown)
{
    const auto held = std::make_shared<HeldAnswer>();
    m_dev.OnPrefix(Hex("47 49 05"), [held](const devsim::Datagram&) {
        held->WaitIfFirst();
        return std::vector<devsim::Reply> { devsim::Reply(Hex("47 49 05 00 00 9C 40 00 01 86 A0")) };
    });
    const QString shown = m_page.edtIP2ASI->text();
    m_page.MonitorTick();
    ASSERT_TRUE(RunUntil([held] { return held->asked.load(); }));
    m_page.SetAddress("127.0.0.2", 1);
    held->gate.open = true;
    // The held rates have left the gateway once the marker sent after them has arrived; a
    // poll that still stood would take them, and stands until they are shown.
    devicemarker::WaitUntilAnswered(m_dev);
    ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(&m_page); }));
    EXPECT_EQ(m_page.edtIP2ASI->text(), shown);
    JoinDevicePolls();
    // The rates themselves would have shown, and differ from what was shown.
    m_page.SetAddress("127.0.0.1", 1);
    m_page.MonitorTick();
    ASSERT_TRUE(RunUntil([this] { return !DevicePollInFlight(&m_page); }));
    EXPECT_EQ(m_page.edtIP2ASI->text(), "40 mbps");
    EXPECT_NE(shown, "40 mbps");
    m_dev.ClearRules();
}

TEST_F(TsOverIpPage, ProbeWantsTheGatewaysGroup)
{
    m_dev.OnPrefix(Hex("47 0F"), Hex("47 0F 49"));
    EXPECT_TRUE(m_page.ProbeDevice("127.0.0.1", m_dev.Port()));
    m_dev.ClearRules();
    m_dev.OnPrefix(Hex("47 0F"), Hex("47 0F 47"));
    EXPECT_FALSE(m_page.ProbeDevice("127.0.0.1", m_dev.Port()));
}

// --- another gateway -----------------------------------------------------------------------

// 10.0.0.5, port 10000, IP2ASI, RTP.
const Bytes kRecordA = Hex("0A 00 00 05 10 27 02 01");

// Set carries only what a Get of the gateway shown gave: never without one, never after a
// Get of another gateway when this one's failed (wrong, short, silent).
TEST(TsOverIpWrites, SetCarriesOnlyWhatAReadOfThisDeviceGave)
{
    recordguard::ExpectOnlyThisDevicesReadTravels({ .name = "TS-over-IP gateway",
                                                    .create = CreateTsOverIpFrame,
                                                    .type = kTsOverIpType,
                                                    .get = Hex("47 49 03"),
                                                    .setHeader = Hex("47 49 04"),
                                                    .recordA = kRecordA,
                                                    // 192.168.1.2, port 5000, both ways, UDP.
                                                    .recordB = Hex("C0 A8 01 02 88 13 03 02"),
                                                    .serve =
                                                        [](FakeDevice& dev) {
                                                            dev.OnPrefix(Hex("47 49 13"), Hex("47 49 13 00"));
                                                            dev.OnPrefix(Hex("47 49 15"), Hex("47 49 15 00"));
                                                            dev.OnPrefix(Hex("47 49 14"), Hex("47 49 14"));
                                                            dev.OnPrefix(Hex("47 49 16"), Hex("47 49 16"));
                                                        },
                                                    .fill =
                                                        [](TfmDev* page) {
                                                            auto* p = static_cast<TfmTsOverIp*>(page);
                                                            p->IpEdit->SetIP(0xC0A80102);
                                                            p->edtPort->setText("5000");
                                                            p->rgDirection->SetItemIndex(2);
                                                            p->rgProtocol->SetItemIndex(1);
                                                            p->edtPassword->setText("typed");
                                                        } },
                                                  true);
}

// Gateway A read (password "pw"), then C selected: the page shows nothing of A, and its Set
// sends nothing until C was read, also after A is shown again; then C's own password goes
// back, never A's, or the one the operator types.
TEST(TsOverIpTwoGateways, NothingOfTheGatewayShownBeforeStaysOrReachesTheNext)
{
    SetLanguage(kLangEnglish);
    FakeDevice a;
    FakeDevice c;
    a.OnPrefix(Hex("47 49 03"), devsim::Concat({ Hex("47 49 03"), kRecordA }));
    a.OnPrefix(Hex("47 49 13"), Hex("47 49 13 01"));
    a.OnPrefix(Hex("47 49 15"), Hex("47 49 15 70 77 00"));
    // C at first takes every write and answers every read with its request alone.
    c.SetFallback([](const devsim::Datagram& d) { return std::vector<devsim::Reply> { devsim::Reply(d.bytes) }; });
    FixedSelectedDevice selected;
    ISelectedDevice* const oldProvider = SetSelectedDeviceProvider(&selected);
    DialogSeams seams;
    QWidget owner;
    std::unique_ptr<TfmDev> made(CreateTsOverIpFrame(&owner));
    auto* page = static_cast<TfmTsOverIp*>(made.get());
    page->SetAddress("127.0.0.1", 0);
    page->InitFrame();
    page->SetActive(false);
    owner.resize(800, 600);
    page->resize(800, 600);
    owner.show();
    const auto show = [&](const FakeDevice& gateway) {
        selected.Select(kTsOverIpType, "127.0.0.1", gateway.Port());
        page->SetAddress("127.0.0.1", gateway.Port());
        page->SetActive(true);
    };

    // The points of both curves above the axis: rates of A's.
    const auto ratesShown = [page] {
        int points = 0;
        for (const QLineSeries* series : { page->Series1, page->Series2 })
            for (int i = 0; i < series->count(); ++i)
                points += series->at(i).y() > 0 ? 1 : 0;
        return points;
    };
    show(a);
    recordguard::ClickAndWait(page->btnGet);
    ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    ASSERT_EQ(page->edtPassword->text(), "pw");
    a.OnPrefix(Hex("47 49 05"), Hex("47 49 05 00 00 9C 40 00 01 86 A0"));
    page->MonitorTick();
    ASSERT_TRUE(RunUntil([page] { return !DevicePollInFlight(page); }));
    ASSERT_EQ(page->edtIP2ASI->text(), "40 mbps");   // a rate of A's
    ASSERT_EQ(ratesShown(), 2);

    show(c);
    EXPECT_TRUE(page->IpEdit->GetBlank());   // as made: no address
    EXPECT_EQ(page->edtPort->text(), "");
    EXPECT_EQ(page->rgDirection->ItemIndex(), -1);
    EXPECT_EQ(page->rgProtocol->ItemIndex(), -1);
    EXPECT_FALSE(page->chkEncrypt->isChecked());
    EXPECT_EQ(page->edtPassword->text(), "");
    EXPECT_EQ(page->edtIP2ASI->text(), "");
    EXPECT_EQ(ratesShown(), 0);
    EXPECT_EQ(page->Series1->count(), page->Series2->count());
    recordguard::ClickAndWait(page->btnSet);
    EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
    // A Get that C does not answer whole leaves the page without a read of C.
    recordguard::ClickAndWait(page->btnGet);
    recordguard::ClickAndWait(page->btnSet);
    EXPECT_EQ(seams.messages, (QStringList { ReadTheDeviceFirstText(), "Operation failed", ReadTheDeviceFirstText() }));
    EXPECT_EQ(devsim::SeenHex(c, 0), std::vector<std::string> { "47 49 03" });
    c.ClearReceived();

    // A again: what was read of A went with the page's look when C was shown.
    seams.messages.clear();
    devicemarker::WaitUntilAnswered(a);
    a.ClearReceived();
    show(a);
    EXPECT_EQ(page->edtPassword->text(), "");
    EXPECT_EQ(page->edtIP2ASI->text(), "");
    EXPECT_EQ(ratesShown(), 0);
    recordguard::ClickAndWait(page->btnSet);
    EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
    EXPECT_TRUE(devicemarker::NothingReached(a));

    // C read: its own password goes back, or the one typed.
    seams.messages.clear();
    c.OnPrefix(Hex("47 49 03"), Hex("47 49 03 C0 A8 01 02 88 13 03 02"));
    c.OnPrefix(Hex("47 49 13"), Hex("47 49 13 00"));
    c.OnPrefix(Hex("47 49 15"), Hex("47 49 15 63 31 00"));
    show(c);
    recordguard::ClickAndWait(page->btnGet);
    recordguard::ClickAndWait(page->btnSet);
    page->edtPassword->setText("typed");
    recordguard::ClickAndWait(page->btnSet);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    const std::vector<devsim::Datagram> sent = devicemarker::ReceivedBeforeMarker(c);
    ASSERT_EQ(sent.size(), 9u) << ::testing::PrintToString(devsim::HexTexts(sent));
    EXPECT_EQ(sent[3].bytes, Hex("47 49 04 C0 A8 01 02 88 13 03 02"));
    EXPECT_EQ(sent[4].bytes, Hex("47 49 14 00"));
    EXPECT_EQ(sent[5].bytes, PasswordField("c1"));
    EXPECT_EQ(sent[8].bytes, PasswordField("typed"));
    EXPECT_TRUE(devicemarker::NothingReached(a));

    // A again, its destination 0.0.0.0 now: shown whole after the edit was emptied, it
    // goes back as read.
    a.ClearRules();
    a.OnPrefix(Hex("47 49 03"), Hex("47 49 03 00 00 00 00 10 27 02 01"));
    a.OnPrefix(Hex("47 49 13"), Hex("47 49 13 01"));
    a.OnPrefix(Hex("47 49 15"), Hex("47 49 15 70 77 00"));
    for (const char* write : { "47 49 04", "47 49 14", "47 49 16" })
        a.OnPrefix(Hex(write), Hex(write));
    show(a);
    recordguard::ClickAndWait(page->btnGet);
    EXPECT_TRUE(page->IpEdit->IsWhole());
    devicemarker::Forget(a);
    recordguard::ClickAndWait(page->btnSet);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    const std::vector<Bytes> asRead = devicemarker::SentBeforeMarker(a);
    ASSERT_EQ(asRead.size(), 3u);
    EXPECT_EQ(asRead[0], Hex("47 49 04 00 00 00 00 10 27 02 01"));
    made.reset();
    SetSelectedDeviceProvider(oldProvider);
}

TEST(TsOverIpFactory, MakesTheGatewayPageAtTheTopLeftWithoutTouchingADevice)
{
    QWidget owner;
    std::unique_ptr<TfmDev> page(CreateTsOverIpFrame(&owner));
    ASSERT_TRUE(dynamic_cast<TfmTsOverIp*>(page.get()));
    EXPECT_EQ(page->GetDevType(), 14);
    EXPECT_EQ(page->pos(), QPoint(0, 0));
    EXPECT_EQ(page->parentWidget(), &owner);
}

} // namespace

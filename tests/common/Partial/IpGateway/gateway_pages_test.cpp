// What the IP gateway pages (0x67, 0x69, 0x72) and the IP decoder share: the rate monitor
// polls in the background through one tick, a Get against a silent device asks once, and the
// number edits show their widest value whole.
#include "Partial/D67/D67Frame.h"
#include "Partial/D69/D69Frame.h"
#include "Partial/D72/D72Frame.h"
#include "Partial/IpDecoder/IpDecoderFrame.h"
#include "platform/gui/EditWidth.h"
#include "support/EditRoom.h"
#include "Gateway/GatewayIpTab.h"
#include "Gateway/GatewayRateChart.h"
#include "Gateway/GatewaySettings.h"
#include "z/ctrls/IPEdit.h"

#include "common/Partial/D67/DecoderPageChecks.h"
#include "common/Partial/D88/PollChecks.h"
#include "devsim/FakeDevice.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"

#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::Datagram;
using devsim::FakeDevice;
using devsim::Hex;
using devsim::Reply;

// Describes one page through functions, so that a test can loop over page classes that share no
// common members. Each function casts the TfmDev it is given back to the class its row was made
// for, so pass it only a page opened by the same row.
struct GatewayPage {
    const char* name;
    // Compared with the third byte of a request, as firstGetCommand is.
    uint8_t rateCommand;
    uint8_t firstGetCommand;
    std::function<std::unique_ptr<TfmDev>(const FakeDevice&)> open;
    std::function<QTabWidget*(TfmDev*)> sheets;
    std::function<QWidget*(TfmDev*)> monitor;
    std::function<TGatewayRateChart*(TfmDev*)> chart;
    std::function<QPushButton*(TfmDev*)> read;   // the page's own read button
};

// Builds a row from the page class. The sheet control and the read button come in as member
// pointers because their names differ between the classes; tabMonitor and Chart1 are called the
// same in all of them.
template <class TPage>
GatewayPage Page(const char* name, uint8_t rate, uint8_t first, QTabWidget* TPage::*sheets,
                 QPushButton* TPage::*read)
{
    return GatewayPage {
        name,
        rate,
        first,
        [](const FakeDevice& dev) -> std::unique_ptr<TfmDev> { return decoderpage::OpenPage<TPage>(dev); },
        [sheets](TfmDev* p) { return static_cast<TPage*>(p)->*sheets; },
        [](TfmDev* p) { return static_cast<TPage*>(p)->tabMonitor; },
        [](TfmDev* p) { return static_cast<TPage*>(p)->Chart1; },
        [read](TfmDev* p) { return static_cast<TPage*>(p)->*read; },
    };
}

std::vector<GatewayPage> Pages()
{
    return {
        Page<TfmD67>("0x67", 0x10, 0x07, &TfmD67::pgcIpDecoder, &TfmD67::btnGet),
        Page<TfmD69>("0x69", 0x12, 0x07, &TfmD69::pgcIpDecoder, &TfmD69::btnPidMappingGet),
        Page<TfmD72>("0x72", 0x10, 0x0A, &TfmD72::pgc, &TfmD72::btnGet),
        Page<TfmIpDecoder>("IP decoder", 0x10, 0x07, &TfmIpDecoder::pgcIpDecoder, &TfmIpDecoder::btnGet),
    };
}

// Datagrams of fewer than three bytes have no command and are passed over, so a short marker or
// stray packet does not count.
size_t CountOf(const std::vector<Datagram>& datagrams, uint8_t command)
{
    size_t n = 0;
    for (const auto& d : datagrams)
        n += d.bytes.size() > 2 && d.bytes[2] == command ? 1 : 0;
    return n;
}

// The newest point is the last one of the first series. The series must hold at least one point,
// or the index would be -1.
double LastTotal(TGatewayRateChart* chart)
{
    const QLineSeries* total = chart->Series(0);
    return total->at(total->count() - 1).y();
}

class GatewayPages : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetLanguage(kLangEnglish); }
    DialogSeams seams;
};

// An operator must be able to read a page while the background poll still waits for rates. Were
// both to share one wait, the clicks would reach the device only after the poll had run out.
TEST_F(GatewayPages, ReadsGoOutWhileTheRatePollWaitsForASilentDevice)
{
    for (const GatewayPage& g : Pages()) {
        SCOPED_TRACE(g.name);
        // The rates are never answered; every other request gets a reply the page refuses
        // at once.
        FakeDevice dev;
        // The single zero byte makes each read fail quickly, so many clicks fit into the time the
        // unanswered poll takes.
        dev.SetFallback([&g](const Datagram& d) {
            if (d.bytes.size() > 2 && d.bytes[2] == g.rateCommand)
                return std::vector<Reply> {};
            return std::vector<Reply> { Reply(Bytes { 0x00 }) };
        });
        std::unique_ptr<TfmDev> page = g.open(dev);
        page->show();
        g.sheets(page.get())->setCurrentWidget(g.monitor(page.get()));
        page->MonitorTick();
        ASSERT_TRUE(dev.WaitForCount(1, 5000));
        // The poll has to be waiting still when the clicking starts, or the clicks below would
        // prove nothing.
        ASSERT_TRUE(DevicePollInFlight(page.get()));
        // Clicks the page's read button and uses the count of its first request to see which reads
        // reached the device while the poll was under way.
        const int duringPoll = ClickThroughPoll(page.get(), g.read(page.get()),
                                                [&] { return CountOf(dev.Received(), g.firstGetCommand); });
        EXPECT_GE(duringPoll, 1);
        // In the end exactly twenty first requests must have arrived, so no click was lost and
        // none was sent twice. Waiting goes through RunUntil, which keeps this thread's events
        // running.
        EXPECT_EQ(CountOf(devicemarker::ReceivedBeforeMarker(dev, [](const auto& arrived) { return RunUntil(arrived); }),
                          g.firstGetCommand),
                  20u);
        // Background polls are finished before the page and the device of this round are
        // destroyed.
        JoinDevicePolls();
    }
}

TEST_F(GatewayPages, RatesThatComeAfterTheAddressChangedAreNotCharted)
{
    for (const GatewayPage& g : Pages()) {
        SCOPED_TRACE(g.name);
        // Shared between this test and the device's reply handler, which waits on it while the
        // test goes on, hence atomic.
        std::atomic<bool> release { false };
        FakeDevice dev;
        dev.SetFallback([&release](const Datagram& d) {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Bytes reply(d.bytes.begin(), d.bytes.end());
            // The reply is the request stretched with 0x40 to 3 + 4 * 27 = 111 bytes, the length
            // of a full rate answer, so it would be charted if the page still wanted it.
            reply.resize(3 + 4 * 27, 0x40);
            return std::vector<Reply> { Reply(reply) };
        });
        std::unique_ptr<TfmDev> page = g.open(dev);
        g.sheets(page.get())->setCurrentWidget(g.monitor(page.get()));
        TGatewayRateChart* chart = g.chart(page.get());
        const int points = chart->Series(0)->count();
        const double last = LastTotal(chart);
        page->MonitorTick();
        ASSERT_TRUE(dev.WaitForCount(1, 5000));
        // A second device gives a port that differs from the first; it answers nothing.
        FakeDevice other;
        // The address changes while the first device still holds its reply back. Only after that
        // is the reply released, which fixes the order the test is about.
        page->SetAddress("127.0.0.1", other.Port());
        release = true;
        JoinDevicePolls();
        // Hands over whatever the finished poll left for this thread. Without it the checks below
        // could pass simply because the late rates had not been handled yet.
        QCoreApplication::processEvents();
        // The count alone proves little, since the chart keeps a fixed number of points; the last
        // value is compared for that reason.
        EXPECT_EQ(chart->Series(0)->count(), points);
        EXPECT_DOUBLE_EQ(LastTotal(chart), last);
    }
}

TEST_F(GatewayPages, AGetFromASilentDeviceAsksOnceAndSaysSoOnce)
{
    for (const GatewayPage& g : Pages()) {
        SCOPED_TRACE(g.name);
        FakeDevice dev;
        std::unique_ptr<TfmDev> page = g.open(dev);
        // Drops anything shown while the page was opened, so the one message counted is from the
        // click.
        seams.messages.clear();
        g.read(page.get())->click();
        EXPECT_EQ(seams.messages.size(), 1) << seams.messages.join('|').toStdString();
        const std::vector<Datagram> sent = devicemarker::ReceivedBeforeMarker(dev);
        EXPECT_EQ(CountOf(sent, g.firstGetCommand), 1u);
        // The total is checked too: after the first request went unanswered, no other command may
        // follow it.
        EXPECT_EQ(sent.size(), 1u);
    }
}

// Every edit of these pages that takes a number, at its widest, inside the width its text has.
TEST_F(GatewayPages, EveryNumberEditShowsItsWidestValueWhole)
{
    // Each row pairs a pattern for object names with the longest text its edits can hold. The
    // first pattern matches all names that begin with edtPort, the second only the one name.
    const struct {
        const char* edits;
        QString widest;
    } widths[] = {
        { "^edtPort", QStringLiteral("65535") },
        { "^edtTransMux_Timeout$", QString::number(kDecoderListTimeoutMaxSeconds) },
    };
    for (const GatewayPage& g : Pages()) {
        SCOPED_TRACE(g.name);
        FakeDevice dev;
        std::unique_ptr<TfmDev> page = g.open(dev);
        // The page is squeezed to its smallest size, where the edits have the least room.
        page->resize(page->minimumSizeHint());
        page->show();
        QTabWidget* sheets = g.sheets(page.get());
        int checked = 0;
        for (int sheet = 0; sheet < sheets->count(); ++sheet) {
            // Each sheet is brought to the front and laid out before its edits are measured; some
            // edits do not exist until their sheet has been shown.
            sheets->setCurrentIndex(sheet);
            QCoreApplication::processEvents();
            for (const auto& w : widths) {
                for (QLineEdit* edit : sheets->widget(sheet)->findChildren<QLineEdit*>(QRegularExpression(w.edits))) {
                    SCOPED_TRACE(edit->objectName().toStdString());
                    edit->setText(w.widest);
                    // The room inside the edit is compared with the drawn width of the text in the
                    // edit's own font.
                    EXPECT_GE(TextRoom(edit), edit->fontMetrics().horizontalAdvance(edit->text()));
                    ++checked;
                }
            }
        }
        // Guards against patterns that match nothing: with no edit found, the loops would pass
        // without measuring anything.
        EXPECT_GE(checked, 8);
    }
}

// The IP Setting sheet that 0x67, 0x69 and the IP decoder share.
struct IpSettingPage {
    const char* name;
    uint8_t type;
    // Differs from the number of entries written: 0x69 sends thirteen, while a Set writes twelve
    // on each of these pages.
    int inputsRead;   // IP input entries the device sends
    std::function<std::unique_ptr<TfmDev>(const FakeDevice&)> open;
    std::function<TGatewayIpTab*(TfmDev*)> tab;
};

// The sheet has the same member name in the three classes, so the class alone is enough to build a
// row.
template <class TPage>
IpSettingPage IpSetting(const char* name, uint8_t type, int inputsRead)
{
    return IpSettingPage { name, type, inputsRead,
                           [](const FakeDevice& dev) -> std::unique_ptr<TfmDev> { return decoderpage::OpenPage<TPage>(dev); },
                           [](TfmDev* p) { return static_cast<TPage*>(p)->tabIpSetting; } };
}

std::vector<IpSettingPage> IpSettingPages()
{
    return {
        IpSetting<TfmD67>("0x67", 0x67, 12),
        IpSetting<TfmD69>("0x69", 0x69, 13),
        IpSetting<TfmIpDecoder>("IP decoder", 0x59, 12),
    };
}

// Answers the service address (192.168.0.10 / 255.255.255.0 unless given) and the IP
// inputs (every byte 01 unless given, the same entry for each), and echoes every write.
void ServeIpSetting(FakeDevice& dev, const IpSettingPage& g, const Bytes& service = Hex("0A 00 A8 C0 00 FF FF FF"),
                    const Bytes& input = Bytes(8, 0x01))
{
    // Lets a test call this again on the same device: the new answers replace the old ones instead
    // of standing behind them.
    dev.ClearRules();
    // Twelve entries of eight bytes make 96 bytes, thirteen make 104.
    Bytes inputs;
    for (int n = 0; n < g.inputsRead; ++n)
        inputs = Concat({ inputs, input });
    dev.OnPrefix(Bytes { 0x47, g.type, 0x0A }, Concat({ Bytes { 0x47, g.type, 0x0A }, service }));
    dev.OnPrefix(Bytes { 0x47, g.type, 0x01 }, Concat({ Bytes { 0x47, g.type, 0x01 }, inputs }));
    // Writes are echoed up to four bytes, which for an input's write includes the input's number.
    // The smaller of the two lengths keeps a short datagram from being read past its end.
    dev.SetFallback([](const Datagram& d) {
        return std::vector<Reply> { Reply(Bytes(d.bytes.begin(), d.bytes.begin() + long(std::min<size_t>(d.bytes.size(), 4)))) };
    });
}

// The address edits hold the device's own address and mask, and the inputs' addresses: an
// edit left empty (never read, or emptied when another device was shown) or half-typed is
// refused with that edit's own error, and nothing is sent: never 0.0.0.0 in its place.
TEST_F(GatewayPages, AnAddressLeftEmptyOrHalfTypedIsRefusedWithItsOwnErrorAndNothingIsSent)
{
    // Clears the edit and fills its parts from the left. Giving fewer than four texts leaves the
    // rest blank, which is how an address is half-typed.
    const auto type = [](TIPEdit* edit, std::initializer_list<const char*> fields) {
        edit->Clear();
        int f = 0;
        for (const char* text : fields)
            edit->FieldEdit(f++)->setText(QString::fromLatin1(text));
    };
    for (const IpSettingPage& g : IpSettingPages()) {
        SCOPED_TRACE(g.name);
        FakeDevice a;
        FakeDevice b;
        ServeIpSetting(a, g);
        ServeIpSetting(b, g);
        std::unique_ptr<TfmDev> page = g.open(a);
        TGatewayIpTab* tab = g.tab(page.get());
        QTabWidget* sheets = page->findChild<QTabWidget*>();
        ASSERT_NE(sheets, nullptr);
        sheets->setCurrentWidget(tab);   // the address edits are made with the sheet
        TIPEdit* address = tab->UnicastIpEdit;
        TIPEdit* mask = tab->UnicastMaskEdit;
        ASSERT_NE(address, nullptr);

        // The cases run in this order on one page and build on each other: "never read" needs an
        // untouched page, and "A again" needs B to have been shown before it.
        const struct {
            const char* name;
            std::function<void()> before;   // what the operator did, or which device shows
            TIPEdit* refusedBy;
        } cases[] = {
            { "never read", [] {}, address },
            { "address half-typed", [&] { type(address, { "10", "0" }); type(mask, { "255", "255", "255", "0" }); }, address },
            { "mask emptied", [&] { type(address, { "10", "0", "0", "1" }); mask->Clear(); }, mask },
            { "B shown after A's read",
              [&] {
                  tab->btnUnicastSettingGet->click();
                  ASSERT_EQ(address->GetIP(), 0xC0A8000Au);
                  // The read just made is dropped from A's log, so that the check for silence
                  // judges only the Set.
                  devicemarker::Forget(a);
                  page->SetAddress(b.Ip().c_str(), b.Port());
              },
              address },
            { "A again", [&] { page->SetAddress(a.Ip().c_str(), a.Port()); }, address },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            c.before();
            seams.messages.clear();
            tab->btnUnicastSettingSet->click();
            EXPECT_EQ(seams.messages, QStringList { c.refusedBy->NotWholeText() });
            // Comparing with the edit's own text would pass even if that text named the wrong
            // field, so its beginning is checked against the label as well.
            EXPECT_TRUE(c.refusedBy->NotWholeText().startsWith(c.refusedBy == mask ? "Subnet Mask" : "IP Address"));
            EXPECT_TRUE(devicemarker::NothingReached(a));
            EXPECT_TRUE(devicemarker::NothingReached(b));
        }

        // An input's address emptied after a read of the rows: nothing of the twelve goes.
        tab->btnGetIpsClick();
        devicemarker::Forget(a);
        tab->IpEdit[2]->Clear();
        seams.messages.clear();
        tab->btnSetIps->click();
        EXPECT_EQ(seams.messages, QStringList { tab->IpEdit[2]->NotWholeText() });
        EXPECT_TRUE(devicemarker::NothingReached(a));

        // Typed whole, they go as typed.
        type(tab->IpEdit[2], { "224", "1", "2", "3" });
        type(address, { "10", "1", "2", "3" });
        type(mask, { "255", "0", "0", "0" });
        seams.messages.clear();
        tab->btnUnicastSettingSet->click();
        tab->btnSetIps->click();
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        const std::vector<Bytes> sent = devicemarker::SentBeforeMarker(a);
        // One write for address and mask, then one for each of the twelve inputs, in the order of
        // the two clicks.
        ASSERT_EQ(sent.size(), 13u);
        EXPECT_EQ(sent[0], Concat({ Bytes { 0x47, g.type, 0x0B }, Hex("03 02 01 0A 00 00 00 FF") }));
        EXPECT_EQ(sent[3], Concat({ Bytes { 0x47, g.type, 0x02, 0x03 }, Hex("03 02 01 E0 01 01 01 01") }));

        // Read after another device was shown (the edits emptied), 0.0.0.0 is an address
        // read like any other: shown whole, it goes back as the device gave it.
        page->SetAddress(b.Ip().c_str(), b.Port());
        page->SetAddress(a.Ip().c_str(), a.Port());
        ServeIpSetting(a, g, Hex("00 00 00 00 00 00 00 00"), Hex("00 00 00 00 88 13 00 01"));
        tab->btnUnicastSettingGet->click();
        tab->btnGetIps->click();
        ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        EXPECT_TRUE(address->IsWhole());
        EXPECT_TRUE(tab->IpEdit[0]->IsWhole());
        devicemarker::Forget(a);
        tab->btnUnicastSettingSet->click();
        tab->btnSetIps->click();
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        const std::vector<Bytes> asRead = devicemarker::SentBeforeMarker(a);
        ASSERT_EQ(asRead.size(), 13u);
        EXPECT_EQ(asRead[0], Concat({ Bytes { 0x47, g.type, 0x0B }, Hex("00 00 00 00 00 00 00 00") }));
        // The inputs are numbered from 1 in the messages. The bytes after the zero address must
        // come back unchanged in each of them.
        for (int n = 1; n <= 12; ++n)
            EXPECT_EQ(asRead[size_t(n)], Concat({ Bytes { 0x47, g.type, 0x02, uint8_t(n) }, Hex("00 00 00 00 88 13 00 01") }))
                << n;
    }
}

// A's rates on the chart, then B shown (silent) and A again: each time the chart starts
// blank, 25 points below the axis labelled 1 to 25, with no point of A's curve.
TEST_F(GatewayPages, TheRateChartStartsBlankForEachDeviceShown)
{
    for (const GatewayPage& g : Pages()) {
        SCOPED_TRACE(g.name);
        FakeDevice a;
        a.SetFallback([](const Datagram& d) {
            Bytes reply(d.bytes.begin(), d.bytes.end());
            reply.resize(3 + 4 * 27, 0x40);
            return std::vector<Reply> { Reply(reply) };
        });
        FakeDevice b;
        std::unique_ptr<TfmDev> page = g.open(a);
        g.sheets(page.get())->setCurrentWidget(g.monitor(page.get()));
        TGatewayRateChart* chart = g.chart(page.get());
        // Three complete polls put several points on the chart, so that leftovers of A's curve
        // could be noticed at more than one place.
        for (int tick = 0; tick < 3; ++tick)
            decoderpage::TickToTheEnd(page.get());
        // The chart must hold a real curve first, or finding it blank later would say nothing.
        ASSERT_GT(LastTotal(chart), 0.0);

        // B never answers, so its chart can only be blank by being reset. Going back to A must not
        // bring the earlier curve back.
        for (const FakeDevice* shown : { &b, &a }) {
            page->SetAddress(shown->Ip().c_str(), shown->Port());
            // Every series is looked at, not just the total, because each could keep old points by
            // itself.
            for (int s = 0; s < kGatewayChartSeries; ++s) {
                const QLineSeries* series = chart->Series(s);
                ASSERT_EQ(series->count(), kGatewayChartPoints) << s;
                for (int i = 0; i < series->count(); ++i)
                    EXPECT_EQ(series->at(i).y(), kGatewayChartBlank) << s << " " << i;
            }
            QStringList labels;
            for (int n = 1; n <= kGatewayChartPoints; ++n)
                labels << QString::number(n);
            EXPECT_EQ(chart->PointLabels(0), labels);
        }
        // A's next rates go on from the blank chart.
        decoderpage::TickToTheEnd(page.get());
        EXPECT_GT(LastTotal(chart), 0.0);
        // After one poll only the last point has a value; the one before it is still blank, so
        // exactly one new point came in at the end.
        EXPECT_EQ(chart->Series(0)->at(kGatewayChartPoints - 2).y(), kGatewayChartBlank);
        JoinDevicePolls();
    }
}

} // namespace

// What the IP gateway pages (0x67, 0x69, 0x72) and the IP decoder share: the rate monitor
// polls in the background through one tick, a Get against a silent device asks once, and the
// number edits show their widest value whole.
#include "Partial/D67/D67Frame.h"
#include "Partial/D69/D69Frame.h"
#include "Partial/D72/D72Frame.h"
#include "Partial/IpDecoder/IpDecoderFrame.h"
#include "platform/gui/EditWidth.h"
#include "support/EditRoom.h"
#include "Partial/IpGateway/GatewayIpTab.h"
#include "Partial/IpGateway/GatewayRateChart.h"
#include "Partial/IpGateway/GatewaySettings.h"

#include "common/Partial/D67/DecoderPageChecks.h"
#include "common/Partial/D88/PollChecks.h"
#include "devsim/FakeDevice.h"
#include "support/DialogSeams.h"

#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::Datagram;
using devsim::FakeDevice;
using devsim::Reply;

struct GatewayPage {
    const char* name;
    uint8_t rateCommand;
    uint8_t firstGetCommand;
    std::function<std::unique_ptr<TfmDev>(const FakeDevice&)> open;
    std::function<QTabWidget*(TfmDev*)> sheets;
    std::function<QWidget*(TfmDev*)> monitor;
    std::function<TGatewayRateChart*(TfmDev*)> chart;
    std::function<QPushButton*(TfmDev*)> read;   // the page's own read button
};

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

size_t CountOf(const std::vector<Datagram>& datagrams, uint8_t command)
{
    size_t n = 0;
    for (const auto& d : datagrams)
        n += d.bytes.size() > 2 && d.bytes[2] == command ? 1 : 0;
    return n;
}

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

TEST_F(GatewayPages, ReadsGoOutWhileTheRatePollWaitsForASilentDevice)
{
    for (const GatewayPage& g : Pages()) {
        SCOPED_TRACE(g.name);
        // The rates are never answered; every other request gets a reply the page refuses
        // at once.
        FakeDevice dev;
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
        ASSERT_TRUE(DevicePollInFlight(page.get()));
        const int duringPoll = ClickThroughPoll(page.get(), g.read(page.get()),
                                                [&] { return CountOf(dev.Received(), g.firstGetCommand); });
        EXPECT_GE(duringPoll, 1);
        EXPECT_EQ(CountOf(devicemarker::ReceivedBeforeMarker(dev, [](const auto& arrived) { return RunUntil(arrived); }),
                          g.firstGetCommand),
                  20u);
        JoinDevicePolls();
    }
}

TEST_F(GatewayPages, RatesThatComeAfterTheAddressChangedAreNotCharted)
{
    for (const GatewayPage& g : Pages()) {
        SCOPED_TRACE(g.name);
        std::atomic<bool> release { false };
        FakeDevice dev;
        dev.SetFallback([&release](const Datagram& d) {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            Bytes reply(d.bytes.begin(), d.bytes.end());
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
        FakeDevice other;
        page->SetAddress("127.0.0.1", other.Port());
        release = true;
        JoinDevicePolls();
        QCoreApplication::processEvents();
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
        seams.messages.clear();
        g.read(page.get())->click();
        EXPECT_EQ(seams.messages.size(), 1) << seams.messages.join('|').toStdString();
        const std::vector<Datagram> sent = devicemarker::ReceivedBeforeMarker(dev);
        EXPECT_EQ(CountOf(sent, g.firstGetCommand), 1u);
        EXPECT_EQ(sent.size(), 1u);
    }
}

// Every edit of these pages that takes a number, at its widest, inside the width its text has.
TEST_F(GatewayPages, EveryNumberEditShowsItsWidestValueWhole)
{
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
        page->resize(page->minimumSizeHint());
        page->show();
        QTabWidget* sheets = g.sheets(page.get());
        int checked = 0;
        for (int sheet = 0; sheet < sheets->count(); ++sheet) {
            sheets->setCurrentIndex(sheet);
            QCoreApplication::processEvents();
            for (const auto& w : widths) {
                for (QLineEdit* edit : sheets->widget(sheet)->findChildren<QLineEdit*>(QRegularExpression(w.edits))) {
                    SCOPED_TRACE(edit->objectName().toStdString());
                    edit->setText(w.widest);
                    EXPECT_GE(TextRoom(edit), edit->fontMetrics().horizontalAdvance(edit->text()));
                    ++checked;
                }
            }
        }
        EXPECT_GE(checked, 8);
    }
}

} // namespace

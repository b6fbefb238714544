// The four 4-in-1 encoder twins on one code: an unchanged Set writes the block read, its
// spare bytes included, to the selected device's port, and the monitor asks the page's
// own port in the background.
#include "Partial/D66/D66EncoderFrame.h"
#include "support/BadAnswers.h"
#include "Partial/D71/D71Frame.h"

#include "DEVFRAME/DevMange.h"
#include "DEVFRAME/RecordExchange.h"
#include "Monitor1Out/OutputMonitorFrame.h"
#include "common/Partial/D66/H264PageTest.h"
#include "common/Partial/D66/PageLook.h"
#include "devsim/FakeDevice.h"
#include "devsim/Gate.h"
#include "support/DeviceMarker.h"
#include "platform/gui/DevicePoll.h"
#include "records/D66/H264TestBytes.h"
#include "records/D71/D71TestBytes.h"
#include "support/DialogSeams.h"
#include "support/PostInput.h"
#include "z/devnode.h"
#include "z/uitext.h"

#include <QLabel>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>

#include <string>
#include <vector>

namespace {

using namespace h264test;
using devsim::FakeDevice;

// Answers every command of the four twins: the block, echoes of the writes, the side
// values, the monitor.
std::vector<devsim::Reply> Encoder(const devsim::Datagram& d, const Bytes& block)
{
    const Bytes& r = d.bytes;
    if (r.size() < 3 || r[0] != 0x47)
        return {};
    const uint8_t t = r[1];
    const Bytes header(r.begin(), r.begin() + 3);
    switch (r[2]) {
    case 0x01:
        return { Concat({ header, block }) };
    case 0x03:
        return { Concat({ header, Bytes(20, 0) }) };
    case 0x04:
        return { Concat({ header, Hex("02") }) };
    case 0x06:
        return { Concat({ header, Hex("01") }) };
    case 0x08:
        if (t == kD71Type)
            return { Concat({ Bytes(r.begin(), r.end()), Hex("FB FF FF FF") }) };
        return { Concat({ header, t == kD73Type ? Hex("FC FF FF FF") : Hex("40") }) };
    default:
        return { Bytes(r.begin(), r.begin() + (t == kD71Type && r[2] == 0x09 ? 4 : 3)) };
    }
}

// The blocks the page wrote to the device (the bytes behind the write command), of all it
// sent there: what the device received before a marker sent now.
std::vector<Bytes> Written(const FakeDevice& dev, uint8_t type)
{
    const Bytes setHeader { 0x47, type, 0x02 };
    std::vector<Bytes> written;
    for (const Bytes& set : devicemarker::SentBeforeMarker(dev, setHeader))
        written.emplace_back(set.begin() + long(setHeader.size()), set.end());
    return written;
}

// One twin's page on two encoders that answer every command: the page's own port and the
// device selected in the tree.
struct TwinOnEncoders {
    TwinOnEncoders(uint8_t type, TfmDev* (*factory)(QWidget*), const Bytes& block)
        : selected(type, "127.0.0.1", selectedDev.Port())
    {
        for (FakeDevice* dev : { &pageDev, &selectedDev })
            dev->SetFallback([block](const devsim::Datagram& d) { return Encoder(d, block); });
        old = SetSelectedDeviceProvider(&selected);
        // As the main window makes a page: its controls, then the device it shows.
        page = factory(&owner);
        page->SetAddress("127.0.0.1", 0);
        page->InitFrame();
        page->SetAddress("127.0.0.1", pageDev.Port());
    }
    ~TwinOnEncoders()
    {
        JoinDevicePolls();
        SetSelectedDeviceProvider(old);
    }
    QPushButton* Button(const char* name) const { return page->findChild<QPushButton*>(name); }

    FakeDevice pageDev;
    FakeDevice selectedDev;
    FixedSelectedDevice selected;
    ISelectedDevice* old = nullptr;
    DialogSeams seams;
    QWidget owner;
    TfmDev* page = nullptr;
};

TEST(H264Twins, UnchangedSetWritesTheRecordReadToTheSelectedPortAndTheMonitorAsksThePagesPort)
{
    SetLanguage(kLangEnglish);
    const struct {
        uint8_t type;
        TfmDev* (*factory)(QWidget*);
        Bytes block;
        int channelSize;
        std::vector<int> spare;  // offsets in a channel record no control owns
    } twins[] = {
        { kD66Type, CreateD66EncoderFrame, D66Block(), 104, { 16, 17, 98, 99 } },
        { kD87Type, CreateD87Frame, D66Block(), 104, { 16, 17, 98, 99 } },
        { kD71Type, CreateD71Frame, D71Block(), 112, { 16, 17, 18, 19 } },
        { kD73Type, CreateD73Frame, D71Block(), 112, { 16, 17, 18, 19 } },
    };
    for (const auto& twin : twins) {
        SCOPED_TRACE(twin.type);
        TwinOnEncoders on(twin.type, twin.factory, twin.block);
        const Bytes& block = twin.block;
        FakeDevice& pageDev = on.pageDev;
        FakeDevice& selectedDev = on.selectedDev;
        const DialogSeams& seams = on.seams;
        TfmDev* page = on.page;

        page->findChild<QPushButton*>("btnGet")->click();
        devicemarker::WaitUntilAnswered(selectedDev);
        selectedDev.ClearReceived();
        page->findChild<QPushButton*>("btnSet")->click();
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        const std::vector<Bytes> written = Written(selectedDev, twin.type);
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0], block);
        for (int channel = 0; channel < 4; ++channel)
            for (int offset : twin.spare) {
                const size_t at = size_t(channel * twin.channelSize + offset);
                EXPECT_EQ(written[0][at], block[at]) << "spare byte " << at;
            }
        for (const auto& d : devicemarker::ReceivedBeforeMarker(pageDev))
            EXPECT_FALSE(d.bytes.size() >= 3 && (d.bytes[2] == 0x01 || d.bytes[2] == 0x02))
                << devsim::ToHex(d.bytes);

        pageDev.ClearReceived();
        selectedDev.ClearReceived();
        auto* pgc = page->findChild<QTabWidget*>("pgc");
        pgc->setCurrentWidget(page->findChild<QWidget*>("tabMonitor"));
        page->MonitorTick();
        ASSERT_TRUE(PollShown(page));
        EXPECT_EQ(devsim::SeenHex(pageDev, 0),
                  std::vector<std::string> { devsim::ToHex({ 0x47, twin.type, 0x03 }) });
        EXPECT_EQ(Settled(selectedDev), 0u);
    }
}

// The block carries bytes no control shows (spare and reserved bytes, codes of lists the
// operator cannot change): Set writes it only to the device it was read from, never one
// the page did not read, nor another device the page was moved to.
TEST(H264Twins, TheBlockIsWrittenOnlyToTheDeviceItWasReadFrom)
{
    SetLanguage(kLangEnglish);
    const struct {
        uint8_t type;
        TfmDev* (*factory)(QWidget*);
        Bytes block;
    } twins[] = {
        { kD66Type, CreateD66EncoderFrame, D66Block() },
        { kD87Type, CreateD87Frame, D66Block() },
        { kD71Type, CreateD71Frame, D71Block() },
        { kD73Type, CreateD73Frame, D71Block() },
    };
    for (const auto& twin : twins) {
        SCOPED_TRACE(twin.type);
        TwinOnEncoders on(twin.type, twin.factory, twin.block);
        QPushButton* set = on.Button("btnSet");

        // Never read.
        set->click();
        EXPECT_EQ(on.seams.messages, QStringList { ReadTheDeviceFirstText() });
        EXPECT_TRUE(Silent(on.selectedDev));
        EXPECT_TRUE(Silent(on.pageDev));

        // Read, then moved to another device.
        on.seams.messages.clear();
        on.Button("btnGet")->click();
        ASSERT_TRUE(on.seams.messages.isEmpty()) << on.seams.messages.join('|').toStdString();
        devicemarker::WaitUntilAnswered(on.selectedDev);
        devicemarker::WaitUntilAnswered(on.pageDev);
        on.selectedDev.ClearReceived();
        on.pageDev.ClearReceived();
        on.page->SetAddress("127.0.0.2", on.pageDev.Port());
        set->click();
        EXPECT_EQ(on.seams.messages, QStringList { ReadTheDeviceFirstText() });
        EXPECT_TRUE(Silent(on.selectedDev));
        EXPECT_TRUE(Silent(on.pageDev));

        // Back on the device it came from, the page shows it as not read until it is read
        // again: a Set before that read sends nothing of the earlier one; then it goes.
        on.page->SetAddress("127.0.0.1", on.pageDev.Port());
        on.seams.messages.clear();
        set->click();
        EXPECT_EQ(on.seams.messages, QStringList { ReadTheDeviceFirstText() });
        EXPECT_TRUE(Silent(on.selectedDev));
        EXPECT_TRUE(Silent(on.pageDev));
        on.Button("btnGet")->click();
        devicemarker::WaitUntilAnswered(on.selectedDev);
        devicemarker::WaitUntilAnswered(on.pageDev);
        on.selectedDev.ClearReceived();
        on.seams.messages.clear();
        set->click();
        EXPECT_TRUE(on.seams.messages.isEmpty()) << on.seams.messages.join('|').toStdString();
        EXPECT_EQ(Written(on.selectedDev, twin.type).size(), 1u);
    }
}

// What one twin's page shows of encoder A (its block, side values and the monitor's
// readings: rates, maximum, curves) is A's alone. A read, then encoder B shown, which is
// silent, answers short (each request echoed with nothing behind it) or answers another
// command, then A again: each time every control is as before any read and no curve holds
// a point of A's rates; Set sends nothing; and A's next reading starts a blank chart.
TEST(H264Twins, NothingOfTheEncoderShownBeforeShowsOnTheNextNorOnItselfMetAgain)
{
    SetLanguage(kLangEnglish);
    const struct {
        uint8_t type;
        TfmDev* (*factory)(QWidget*);
        Bytes block;
    } twins[] = {
        { kD66Type, CreateD66EncoderFrame, D66Block() },
        { kD87Type, CreateD87Frame, D66Block() },
        { kD71Type, CreateD71Frame, D71Block() },
        { kD73Type, CreateD73Frame, D71Block() },
    };
    const std::vector<badanswers::OtherDevice> others = badanswers::OtherDevicesFailing(600);
    // Every curve of the page's charts.
    const auto curvesOf = [](const TfmDev* page) {
        std::vector<const QLineSeries*> curves;
        for (const QChartView* view : page->findChildren<QChartView*>())
            for (const QAbstractSeries* series : view->chart()->series())
                if (const auto* line = qobject_cast<const QLineSeries*>(series))
                    curves.push_back(line);
        return curves;
    };
    // The points of every curve above the axis (a rate of A's).
    const auto ratesShown = [&curvesOf](const TfmDev* page) {
        int points = 0;
        for (const QLineSeries* series : curvesOf(page))
            for (int i = 0; i < series->count(); ++i)
                points += series->at(i).y() > 0 ? 1 : 0;
        return points;
    };
    for (const auto& twin : twins) {
        SCOPED_TRACE(twin.type);
        TwinOnEncoders on(twin.type, twin.factory, twin.block);
        // A's rates: 0x11 in every byte of the monitor's reply.
        on.pageDev.SetFallback([block = twin.block](const devsim::Datagram& d) {
            if (d.bytes.size() >= 3 && d.bytes[2] == 0x03)
                return std::vector<devsim::Reply> { devsim::Reply(Concat({ Bytes(d.bytes.begin(), d.bytes.begin() + 3),
                                                                           Bytes(20, 0x11) })) };
            return Encoder(d, block);
        });
        auto* pgc = on.page->findChild<QTabWidget*>("pgc");
        pgc->setCurrentWidget(on.page->findChild<QWidget*>("tabMonitor"));
        const std::map<std::string, std::string> notRead = pagelook::ShownValues(on.page);
        QPushButton* set = on.Button("btnSet");
        for (const auto& other : others) {
            SCOPED_TRACE(other.name);
            on.selected.Select(twin.type, "127.0.0.1", on.selectedDev.Port());
            on.page->SetAddress("127.0.0.1", on.pageDev.Port());
            on.seams.messages.clear();
            on.Button("btnGet")->click();
            on.page->MonitorTick();
            ASSERT_TRUE(PollShown(on.page));
            ASSERT_TRUE(on.seams.messages.isEmpty()) << on.seams.messages.join('|').toStdString();
            ASSERT_GT(ratesShown(on.page), 0);
            devicemarker::Forget(on.selectedDev);
            devicemarker::Forget(on.pageDev);

            FakeDevice b("127.0.0.2");
            if (other.answer)
                b.SetFallback(other.answer);
            on.selected.Select(twin.type, b.Ip(), b.Port());
            on.page->SetAddress(b.Ip().c_str(), b.Port());
            pagelook::ExpectShows(on.page, notRead);
            EXPECT_EQ(ratesShown(on.page), 0);
            on.Button("btnGet")->click();
            EXPECT_EQ(on.seams.messages, QStringList { UiTextTable[UT_OperationFailed] });
            pagelook::ExpectShows(on.page, notRead);
            devicemarker::Forget(b);
            on.seams.messages.clear();
            set->click();
            EXPECT_EQ(on.seams.messages, QStringList { ReadTheDeviceFirstText() });
            EXPECT_TRUE(Silent(b));

            on.selected.Select(twin.type, "127.0.0.1", on.selectedDev.Port());
            on.page->SetAddress("127.0.0.1", on.pageDev.Port());
            pagelook::ExpectShows(on.page, notRead);
            EXPECT_EQ(ratesShown(on.page), 0);
            on.seams.messages.clear();
            set->click();
            EXPECT_EQ(on.seams.messages, QStringList { ReadTheDeviceFirstText() });
            EXPECT_TRUE(Silent(on.selectedDev));
            EXPECT_TRUE(Silent(on.pageDev));
            // A's next reading: one point on a chart that starts blank again.
            on.page->MonitorTick();
            ASSERT_TRUE(PollShown(on.page));
            const std::vector<const QLineSeries*> curves = curvesOf(on.page);
            ASSERT_FALSE(curves.empty());
            for (const QLineSeries* series : curves)
                EXPECT_EQ(series->count(), 25) << series->objectName().toStdString();
            EXPECT_EQ(ratesShown(on.page), int(curves.size()));
        }
    }
}

// The monitor of a device that stays silent: its poll waits in the background while the
// operator's Get clicks are all taken (each sends its block request) and the page is never
// disabled for it; what a poll brings after the page was given another address is not shown.
TEST(H264Twins, ASilentMonitorTakesNoInputAndAStaleReadingIsNotShown)
{
    SetLanguage(kLangEnglish);
    const auto monitorText = [](TfmDev* page) { return page->findChild<TfmMonitor1Out*>()->edtCurPrgCount->text(); };
    const auto chartText = [](TfmDev* page) { return page->findChild<QLabel*>("lblCh1")->text(); };
    const struct {
        uint8_t type;
        TfmDev* (*factory)(QWidget*);
        Bytes block;
        std::function<QString(TfmDev*)> shown;
    } twins[] = {
        { kD66Type, CreateD66EncoderFrame, D66Block(), monitorText },
        { kD87Type, CreateD87Frame, D66Block(), monitorText },
        { kD71Type, CreateD71Frame, D71Block(), chartText },
        { kD73Type, CreateD73Frame, D71Block(), chartText },
    };
    for (const auto& twin : twins) {
        SCOPED_TRACE(twin.type);
        // The page's port answers everything but the monitor (the 0x73's side values live
        // there); a gate holds the monitor's reply in the second part. The gate comes first:
        // the devices, whose handler looks at it, stop before it goes.
        devsim::Gate gate;
        std::atomic<bool> gated { false };
        FakeDevice pageDev;
        FakeDevice selectedDev;
        FakeDevice otherDev;
        const Bytes block = twin.block;
        const uint8_t type = twin.type;
        pageDev.SetFallback([&, block, type](const devsim::Datagram& d) -> std::vector<devsim::Reply> {
            if (d.bytes.size() < 3 || d.bytes[2] != 0x03)
                return Encoder(d, block);
            if (!gated)
                return {};
            gate.Wait();
            return { Concat({ Bytes { 0x47, type, 0x03 }, Bytes(20, 0x11) }) };
        });
        selectedDev.SetFallback([block](const devsim::Datagram& d) { return Encoder(d, block); });
        FixedSelectedDevice selected(twin.type, "127.0.0.1", selectedDev.Port());
        ISelectedDevice* const old = SetSelectedDeviceProvider(&selected);
        GetDevMange().Add("127.0.0.1", twin.type);
        DialogSeams seams;
        QWidget owner;
        TfmDev* page = twin.factory(&owner);
        page->SetAddress("127.0.0.1", pageDev.Port());
        page->InitFrame();
        owner.show();
        auto* pgc = page->findChild<QTabWidget*>("pgc");
        pgc->setCurrentWidget(page->findChild<QWidget*>("tabMonitor"));
        page->Timer1->setInterval(5);
        page->SetActive(true);
        ASSERT_TRUE(RunUntil([&] { return pageDev.ReceivedCount() >= 1; }));

        int disabledWhileNoCall = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (!DeviceCallInFlight(page) && !page->isEnabled())
                ++disabledWhileNoCall;
        });
        watch.start(1);
        auto* get = page->findChild<QPushButton*>("btnGet");
        const Bytes getRequest { 0x47, type, 0x01 };
        // One click after the other, as the operator clicks: each is taken while the poll
        // is out.
        for (size_t i = 1; i <= 20; ++i) {
            ASSERT_TRUE(RunUntil([&] { return DevicePollInFlight(page); })) << "click " << i;
            PostClick(get);
            ASSERT_TRUE(RunUntil([&] {
                return devsim::Sent(selectedDev, getRequest).size() == i && !DeviceCallInFlight(page);
            })) << "click " << i;
        }
        watch.stop();
        EXPECT_EQ(disabledWhileNoCall, 0);
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        const std::vector<std::string> sent = devsim::SeenHex(selectedDev, 0);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), devsim::ToHex(getRequest)), 20);

        // A reading held back until the page shows another device is dropped. One tick
        // starts the poll: a timer left running would poll the new device as soon as the
        // held one was called off.
        page->SetActive(false);
        JoinDevicePolls();
        const QString before = twin.shown(page);
        // The requests of the polls so far are behind the marker, so the one held is the next.
        devicemarker::WaitUntilAnswered(pageDev);
        pageDev.ClearReceived();
        gated = true;
        page->MonitorTick();
        ASSERT_TRUE(RunUntil([&] { return pageDev.ReceivedCount() >= 1; }));
        page->SetAddress("127.0.0.1", otherDev.Port());
        gate.open = true;
        // The held reading has left the device once the marker sent after it has arrived; a
        // poll of the page that still stood would take it, and stands until it is shown.
        devicemarker::WaitUntilAnswered(pageDev);
        ASSERT_TRUE(RunUntil([&] { return !DevicePollInFlight(page); }));
        EXPECT_EQ(twin.shown(page), before);
        // The reading itself would have shown (it is no empty one).
        page->SetAddress("127.0.0.1", pageDev.Port());
        page->MonitorTick();
        ASSERT_TRUE(PollShown(page));
        EXPECT_NE(twin.shown(page), before);

        JoinDevicePolls();
        GetDevMange().Remove("127.0.0.1", twin.type);
        SetSelectedDeviceProvider(old);
    }
}

} // namespace

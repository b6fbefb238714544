#include "pages/Qpsk/QpskFrame.h"
#include "support/BadAnswers.h"
#include "pages/Qpsk/QpskTab.h"

#include "NITFrame/NITFrame.h"
#include "PidFilterFrame/PidFilterFrame.h"
#include "app/pages/ModulatorTabChecks.h"
#include "app/pages/Qam/PollChecks.h"
#include "support/DeviceMarker.h"
#include "support/PageInput.h"
#include "support/dvbpsi_nit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <thread>

namespace {

using namespace mwtest;

constexpr int kQpskType = 4;

// 474.8 MHz, 6.875 Msym/s, NIT on, FEC 3/4, RF 8.0 dB, roll-off 0.25.
const Bytes kReply = Hex("47 49 03 78 B9 00 00 DB 1A 00 00 00 01 02 00 50 01");

class QpskTab : public ModulatorTabFixture<TQpskTab, TfmQpsk> {
protected:
    QpskTab()
        : ModulatorTabFixture(&TBuiltInTabFactories::Qpsk, CreateQpskTab, kQpskType, 0x49, kReply, { 100, 100 })
    {
    }
};

TEST_F(QpskTab, AnOnlineDeviceIsReadAndAnUnchangedSetWritesItBack)
{
    FakeDevice dev;
    Serve(dev);
    Select(dev, true);
    EXPECT_EQ(CurrentSheet()->objectName(), "tabQpsk");
    EXPECT_TRUE(page->IsOnline());
    EXPECT_EQ(page->edtFreq->text(), "474.8");
    EXPECT_EQ(page->edtSymbol_rate->text(), "6.875");
    EXPECT_TRUE(page->chkNit->isChecked());
    EXPECT_EQ(page->cbFreq_Convolute->currentText(), "3/4");
    EXPECT_EQ(page->cbRf->currentText(), "8.0");
    EXPECT_EQ(page->cbRf->count(), 21);
    EXPECT_EQ(page->cbRoll_off->currentText(), "0.25");
    EXPECT_FALSE(page->pgcQpsk->isTabVisible(2));  // the PID filter sheet
    EXPECT_TRUE(seams.messages.isEmpty());

    dev.ClearReceived();
    page->btnSetClick();
    ASSERT_EQ(polltest::SentSoFar(dev, Hex("47 49 04")).size(), 1u);
    EXPECT_EQ(ToHex(polltest::SentSoFar(dev, Hex("47 49 04"))[0]), ToHex(WithCommand(kReply, 0x04)));

    // The operator's choices, sent with Enter from the frequency edit.
    page->edtFreq->setText("1234.56");
    page->cbRf->setCurrentIndex(20);
    page->cbRoll_off->setCurrentIndex(2);
    page->chkNit->setChecked(false);
    dev.ClearReceived();
    QKeyEvent enter(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(page->edtFreq, &enter);
    ASSERT_EQ(polltest::SentSoFar(dev, Hex("47 49 04")).size(), 1u);
    EXPECT_EQ(ToHex(polltest::SentSoFar(dev, Hex("47 49 04"))[0]), "47 49 04 40 E2 01 00 DB 1A 00 00 00 00 02 00 C8 02");
    EXPECT_TRUE(seams.messages.isEmpty());
}

TEST_F(QpskTab, CodesNoItemCarriesGoBackAsReadAndReservedBytesAsZero)
{
    FakeDevice dev;
    Bytes reply = kReply;
    reply[15] = 85;  // no "8.5" row
    reply[13] = 7;   // no FEC item 7
    reply[11] = 0x33;
    reply[14] = 0x44;
    Serve(dev, reply);
    Select(dev, true);
    EXPECT_EQ(page->cbRf->currentIndex(), -1);
    EXPECT_EQ(page->cbFreq_Convolute->currentIndex(), -1);
    dev.ClearReceived();
    page->btnSetClick();
    ASSERT_EQ(polltest::SentSoFar(dev, Hex("47 49 04")).size(), 1u);
    Bytes expected = WithCommand(reply, 0x04);
    expected[11] = 0;
    expected[14] = 0;
    EXPECT_EQ(ToHex(polltest::SentSoFar(dev, Hex("47 49 04"))[0]), ToHex(expected));
}

TEST_F(QpskTab, OnlyTheWholeEchoedRecordIsShown)
{
    const struct {
        const char* what;
        Bytes reply;
    } cases[] = {
        { "fifteen bytes", Bytes(kReply.begin(), kReply.begin() + 15) },
        { "sixteen bytes", Bytes(kReply.begin(), kReply.begin() + 16) },
        { "another command", WithCommand(kReply, 0x04) },
        { "silence", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDevice dev(NextAddress());
        if (!c.reply.empty())
            dev.OnPrefix(Hex("47 49 03"), c.reply);
        page->edtFreq->setText("100");
        Select(dev, true);
        EXPECT_TRUE(seams.messages.isEmpty());  // the read on showing stays quiet
        page->btnGetClick();
        EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
        EXPECT_EQ(page->edtFreq->text(), "100");
        seams.messages.clear();
    }
}

TEST_F(QpskTab, AnOfflineDeviceIsNotReadAndSetNeedsAChoiceAndAnAnswer)
{
    FakeDevice dev;
    Serve(dev);
    Select(dev, false);
    EXPECT_FALSE(page->IsOnline());
    EXPECT_EQ(polltest::SentSoFar(dev), 0u);

    // Nothing read, and the lists show no item until the operator chooses one (none is
    // chosen as made): each list left so sends nothing, and the box names it.
    EXPECT_EQ(page->cbFreq_Convolute->currentIndex(), -1);
    EXPECT_EQ(page->cbRoll_off->currentIndex(), -1);
    EXPECT_EQ(page->cbRf->currentIndex(), -1);
    page->edtFreq->setText("474.8");
    page->edtSymbol_rate->setText("6.875");
    for (QComboBox* list : { page->cbFreq_Convolute, page->cbRoll_off, page->cbRf }) {
        SCOPED_TRACE(list->objectName().toStdString());
        seams.messages.clear();
        page->btnSetClick();
        EXPECT_EQ(polltest::SentSoFar(dev), 0u);
        ASSERT_EQ(seams.messages.size(), 1);
        EXPECT_TRUE(seams.messages[0].contains("nothing is chosen")) << seams.messages[0].toStdString();
        list->setCurrentIndex(0);
    }
    // The NIT box, unticked as made, is no value either until the operator clicks it.
    seams.messages.clear();
    page->btnSetClick();
    EXPECT_EQ(polltest::SentSoFar(dev), 0u);
    EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
    page->chkNit->click();
    page->chkNit->click();
    const struct {
        const char* what;
        Bytes reply;  // empty: silence
        QStringList messages;
    } cases[] = {
        { "taken", Hex("47 49 04"), {} },
        { "silence", {}, { "Operation failed" } },
        { "foreign reply", Hex("47 49 03"), { "Operation failed" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AnswerOnly(dev, Hex("47 49 04"), c.reply);
        seams.messages.clear();
        page->btnSetClick();
        EXPECT_EQ(seams.messages, c.messages);
    }
}

// Set carries what the page shows, its reserved bytes zero. After a read of device A and a
// failed read of device B, a list that shows no item stands for A's code: Set sends
// nothing and says to read the device first. Once the operator chose an item, everything
// sent is on the page, and goes to B.
TEST_F(QpskTab, AfterAnotherDevicesReadSetSendsOnlyWhatThePageShows)
{
    form->show();
    Bytes odd = kReply;
    odd[15] = 85;  // an attenuation no item carries
    FakeDevice a(NextAddress());
    Serve(a, odd);
    Select(a, true);
    ASSERT_EQ(page->cbRf->currentIndex(), -1);
    // What A's read showed, for the operator to type on B.
    const QString frequency = page->edtFreq->text();
    const QString symbolRate = page->edtSymbol_rate->text();
    const QString fec = page->cbFreq_Convolute->currentText();
    const QString rollOff = page->cbRoll_off->currentText();
    const bool nit = page->chkNit->isChecked();
    const struct {
        const char* what;
        Bytes reply;  // empty: silence
    } failures[] = {
        { "B answers another command", WithCommand(kReply, 0x04) },
        { "B answers one byte short", Bytes(kReply.begin(), kReply.end() - 1) },
        { "B is silent", {} },
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        FakeDevice b(NextAddress());
        if (!f.reply.empty())
            b.OnPrefix(ReadHead(), f.reply);
        b.OnPrefix(WriteHead(), WriteHead());
        Select(b, true);
        // Nothing of A stays on the page shown for B.
        EXPECT_EQ(page->edtFreq->text(), QString());
        recordguard::ClickAndWait(page->btnSet);
        EXPECT_EQ(polltest::SentSoFar(b, WriteHead()), std::vector<Bytes> {});
        EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
        seams.messages.clear();

        // What the operator types and chooses goes, and nothing else.
        page->edtFreq->setText(frequency);
        page->edtSymbol_rate->setText(symbolRate);
        // The box given: a click, and another where that did not leave it as A showed it.
        page->chkNit->click();
        if (page->chkNit->isChecked() != nit)
            page->chkNit->click();
        Choose(page->cbFreq_Convolute, fec);
        Choose(page->cbRoll_off, rollOff);
        Choose(page->cbRf, "2.0");
        recordguard::ClickAndWait(page->btnSet);
        Bytes shown = WithCommand(kReply, 0x04);
        shown[15] = 20;
        EXPECT_EQ(polltest::SentSoFar(b, WriteHead()), std::vector<Bytes> { shown });
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    }
    EXPECT_EQ(polltest::SentSoFar(a, WriteHead()), std::vector<Bytes> {});
}

TEST_F(QpskTab, MonitorDrawsTheRateOrZeroAndKeepsTheMaximum)
{
    FakeDevice dev;
    Serve(dev);
    dev.OnPrefix(Hex("47 96"), Hex("47 96 00 10 00"));
    Select(dev, true);
    page->pgcQpsk->setCurrentWidget(page->tabMonitor);
    EXPECT_TRUE(page->Timer1->isActive());
    // No tick measured yet: no point.
    EXPECT_EQ(page->Series1->count(), 0);
    polltest::PollOnce(page, [this] { page->Timer1Timer(); });
    EXPECT_EQ(page->edtCurStream->text(), " Current Bitrate: 0.032Mbps");
    EXPECT_EQ(page->edtMaxStream->text(), " Max Bitrate: 0.032Mbps");
    ASSERT_EQ(page->Series1->count(), 1);
    EXPECT_DOUBLE_EQ(page->Series1->at(0).y(), 0.032);

    // Offline: no exchange, a point at 0, the maximum stays.
    dev.ClearReceived();
    page->Offline();
    page->Timer1Timer();
    EXPECT_FALSE(DevicePollInFlight(page));
    EXPECT_EQ(polltest::SentSoFar(dev), 0u);
    EXPECT_EQ(page->edtCurStream->text(), " Current Bitrate: 0.000Mbps");
    EXPECT_EQ(page->edtMaxStream->text(), " Max Bitrate: 0.032Mbps");
    ASSERT_EQ(page->Series1->count(), 2);
    EXPECT_EQ(page->Series1->at(1).y(), 0);
    EXPECT_EQ(page->Series1->at(1).x(), page->Series1->at(0).x() + 1);

    page->pgcQpsk->setCurrentWidget(page->tabParams);
    EXPECT_FALSE(page->Timer1->isActive());
}

// The rate, its maximum and the curve are live readings of the modulator shown: A's are on
// the page for no other modulator, and not for A met again either; each starts empty.
TEST_F(QpskTab, EveryLiveReadingStartsEmptyForEachModulatorShown)
{
    const auto showMonitor = [this] {
        page->pgcQpsk->setCurrentWidget(page->tabParams);
        page->pgcQpsk->setCurrentWidget(page->tabMonitor);
    };
    const auto tick = [this] { polltest::PollOnce(page, [this] { page->Timer1Timer(); }); };
    // Points that are not the curve's empty start.
    const auto drawn = [this] {
        std::vector<double> points;
        for (int i = 0; i < page->Series1->count(); ++i)
            if (page->Series1->at(i).y() != -100)
                points.push_back(page->Series1->at(i).y());
        return points;
    };
    FakeDevice a(NextAddress());
    Serve(a);
    a.OnPrefix(Hex("47 96"), Hex("47 96 00 10 00"));
    TDevTreeItem* nodeA = Select(a, true);
    showMonitor();
    tick();
    ASSERT_EQ(page->edtMaxStream->text(), " Max Bitrate: 0.032Mbps");
    ASSERT_EQ(page->MaxRate(), 0.032);

    const struct {
        const char* what;
        Bytes status;  // B's answer to the rate read; empty: silence
        const char* rate;
    } cases[] = {
        { "B silent", {}, "0.000" },
        { "B at a lower rate", Hex("47 96 00 01 00"), "0.002" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDevice b(NextAddress());
        Serve(b);
        if (!c.status.empty())
            b.OnPrefix(Hex("47 96"), c.status);
        Select(b, true);
        // Nothing of A before B's first reading, and then B's alone.
        EXPECT_EQ(page->edtCurStream->text(), QString());
        EXPECT_EQ(page->edtMaxStream->text(), QString());
        EXPECT_EQ(page->MaxRate(), 0);
        showMonitor();
        EXPECT_EQ(drawn(), std::vector<double> {});
        tick();
        EXPECT_EQ(page->edtCurStream->text(), QStringLiteral(" Current Bitrate: %1Mbps").arg(QLatin1String(c.rate)));
        EXPECT_EQ(page->edtMaxStream->text(), QStringLiteral(" Max Bitrate: %1Mbps").arg(QLatin1String(c.rate)));
        EXPECT_EQ(drawn().size(), 1u);
    }

    // A met again: its earlier maximum is gone with the look; its next reading starts it anew.
    a.ClearRules();
    Serve(a);
    a.OnPrefix(Hex("47 96"), Hex("47 96 00 01 00"));
    Click(nodeA);
    EXPECT_EQ(page->edtMaxStream->text(), QString());
    showMonitor();
    EXPECT_EQ(drawn(), std::vector<double> {});
    tick();
    EXPECT_EQ(page->edtMaxStream->text(), " Max Bitrate: 0.002Mbps");
}

TEST_F(QpskTab, AMonitorPollTheDeviceNeverAnswersHoldsUpNeitherGetNorThePage)
{
    FakeDevice dev;
    Serve(dev);  // the status request 47 96 goes unanswered
    page->Timeouts.Status = 600000;
    page->Timer1->setInterval(1);
    form->show();
    Select(dev, true);
    page->pgcQpsk->setCurrentWidget(page->tabMonitor);
    ASSERT_TRUE(page->Timer1->isActive());
    polltest::ExpectReadsPassASilentPoll(page, page->btnGet, dev, ReadHead());
    EXPECT_TRUE(seams.messages.isEmpty());
    JoinDevicePolls();
}

TEST_F(QpskTab, ARateOnItsWayWhenTheAddressChangesIsNotShown)
{
    FakeDevice dev;
    Serve(dev);
    dev.OnPrefix(Hex("47 96"), Hex("47 96 00 10 00"));
    Select(dev, true);
    page->pgcQpsk->setCurrentWidget(page->tabMonitor);
    page->Timer1->stop();
    const QString shown = page->edtCurStream->text();
    page->Timer1Timer();
    ASSERT_TRUE(DevicePollInFlight(page));
    page->SetAddress(QString::fromStdString(NextAddress()));
    polltest::WaitForPollEnd(page);
    JoinDevicePolls();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->edtCurStream->text(), shown);
}

TEST_F(QpskTab, NitGoesOutAsPacketsBehind4704)
{
    FakeDevice dev;
    Serve(dev);
    Select(dev, true);
    dev.OnPrefix(Hex("47 04"), Hex("47 04"));
    TfmNIT* nit = page->fmNIT1;
    EXPECT_TRUE(nit->rbToCh1->isHidden());
    nit->cbReplaceNitTable->setChecked(true);
    TypeOver(nit->edtNetworkId, QStringLiteral("7"));
    TypeOver(nit->edtNetworkName, QStringLiteral("SAT"));
    AddCableRow(nit->lvCable, CableStream(3, 7, 474));
    dev.ClearReceived();
    nit->btnSend->click();
    const std::vector<Bytes> sent = polltest::SentSoFar(dev, Hex("47 04"));
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].size(), 2u + 188 + 7);
    EXPECT_EQ(Bytes(sent[0].end() - 7, sent[0].end()), Bytes(7, 0));
    const std::vector<DecodedNit> nits = DecodeNitPackets(sent[0].data() + 2, 188);
    ASSERT_EQ(nits.size(), 1u);
    EXPECT_EQ(nits[0].networkId, 7);
    ASSERT_EQ(nits[0].streams.size(), 1u);
    EXPECT_EQ(nits[0].streams[0].tsId, 3);
    EXPECT_TRUE(seams.messages.isEmpty());

    dev.ClearRules();
    nit->btnSend->click();
    EXPECT_EQ(seams.messages, QStringList { "Operation failed" });
}

TEST_F(QpskTab, PidFilterIsWrittenOnlyAfterThisDevicesBlockWasRead)
{
    FakeDevice dev;
    Serve(dev);
    Select(dev, true);
    const Bytes block = Hex("02 00 00 00 11 80 00 12");
    dev.OnPrefix(Hex("47 48 11 00"), Concat({ Hex("47 48 11 00"), block }));
    dev.OnPrefix(Hex("47 48 11 01"), Hex("47 48 11 01"));

    // Silence: the list stays, and nothing may be written from it.
    FakeDevice silent("127.0.0.9");
    Select(silent, true);
    page->frPidFilter1->btnGetPidFilterTable->click();
    page->frPidFilter1->btnWritePidFilterTable->click();
    EXPECT_EQ(seams.messages, (QStringList { "Operation failed", "Read the device first." }));
    EXPECT_TRUE(polltest::SentSoFar(silent, Hex("47 48 11 01")).empty());

    seams.messages.clear();
    Select(dev, true);
    page->frPidFilter1->btnGetPidFilterTable->click();
    ASSERT_EQ(page->frPidFilter1->cklbPidFilter->count(), 2);
    dev.ClearReceived();
    page->frPidFilter1->btnWritePidFilterTable->click();
    const std::vector<Bytes> writes = polltest::SentSoFar(dev, Hex("47 48 11 01"));
    ASSERT_EQ(writes.size(), 1u);
    ASSERT_EQ(writes[0].size(), 1024u);
    EXPECT_EQ(ToHex(Bytes(writes[0].begin(), writes[0].begin() + 12)), ToHex(Concat({ Hex("47 48 11 01"), block })));
    EXPECT_TRUE(seams.messages.isEmpty());
}

// A read whole (parameters, PID filter, a rate); then a modulator whose reads give nothing
// (B silent, echoing every request, answering another command), or A met again after it fell
// silent. The page shows none of A's values, and neither Set nor the PID filter's Setting
// sends anything: each says to read the device first.
TEST_F(QpskTab, AModulatorMetAgainWritesNothingOfItsEarlierShowing)
{
    form->show();
    const Bytes block = Hex("02 00 00 00 11 80 00 12");
    FakeDevice a(NextAddress());
    const auto serveA = [&] {
        Serve(a);
        a.OnPrefix(Hex("47 96"), Hex("47 96 00 10 00"));
        a.OnPrefix(Hex("47 48 11 00"), Concat({ Hex("47 48 11 00"), block }));
        a.OnPrefix(Hex("47 48 11 01"), Hex("47 48 11 01"));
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
    TDevTreeItem* nodeA = nullptr;
    for (const auto& c : shown) {
        SCOPED_TRACE(c.what);
        seams.messages.clear();
        serveA();
        if (nodeA)
            Click(nodeA);
        else
            nodeA = Select(a, true);
        ASSERT_EQ(page->edtFreq->text(), "474.8");
        page->frPidFilter1->btnGetPidFilterTable->click();
        ASSERT_EQ(page->frPidFilter1->cklbPidFilter->count(), 2);
        page->pgcQpsk->setCurrentWidget(page->tabMonitor);
        polltest::PollOnce(page, [this] { page->Timer1Timer(); });
        ASSERT_EQ(page->edtMaxStream->text(), " Max Bitrate: 0.032Mbps");
        page->pgcQpsk->setCurrentWidget(page->tabParams);
        ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();

        FakeDevice b(NextAddress());
        if (c.answer)
            b.SetFallback(c.answer);
        if (c.again) {
            Select(b, false);
            a.ClearRules();
            Click(nodeA);
        } else {
            Select(b, true);
        }
        FakeDevice& dev = c.again ? a : b;
        EXPECT_EQ(page->edtFreq->text(), "");
        EXPECT_EQ(page->edtSymbol_rate->text(), "");
        EXPECT_EQ(page->frPidFilter1->cklbPidFilter->count(), 0);
        EXPECT_EQ(page->edtMaxStream->text(), "");
        EXPECT_EQ(page->MaxRate(), 0);
        const struct {
            const char* what;
            QPushButton* button;
        } writes[] = {
            { "Set", page->btnSet },
            { "PID filter Setting", page->frPidFilter1->btnWritePidFilterTable },
        };
        for (const auto& w : writes) {
            SCOPED_TRACE(w.what);
            devicemarker::Forget(dev);
            seams.messages.clear();
            w.button->click();
            EXPECT_TRUE(devicemarker::NothingReached(dev));
            EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
        }
        for (const char* write : { "47 49 04", "47 48 11 01" })
            EXPECT_EQ(polltest::SentSoFar(a, Hex(write)), std::vector<Bytes> {}) << "to A: " << write;
    }
}

TEST_F(QpskTab, StatusThreadReachesThePageOnTheUserInterfaceThread)
{
    DTV_DEV_GUI* gui = form->BuiltInTab(kQpskType)->DevGui();
    ASSERT_EQ(gui, static_cast<DTV_DEV_GUI*>(page));
    std::thread([gui] { gui->Online(); }).join();
    EXPECT_FALSE(page->IsOnline());  // not yet: it waits for the user-interface thread
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->IsOnline());
    std::thread([gui] { gui->Offline(); }).join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->IsOnline());
}

TEST_F(QpskTab, FactorySettingResetsThenReads)
{
    FakeDevice dev;
    Serve(dev);
    Select(dev, true);
    dev.ClearReceived();
    form->SpeedButton8Click();
    EXPECT_EQ(devicemarker::SentBeforeMarker(dev), (std::vector<Bytes> { Hex("47 0B"), Hex("47 49 03") }));
    EXPECT_EQ(pauses, std::vector<int> { 5000 });

    // A reset the page cannot send is told, not dropped.
    page->FactoryReset = {};
    dev.ClearReceived();
    seams.messages.clear();
    form->SpeedButton8Click();
    EXPECT_EQ(seams.messages, (QStringList { "Are you sure?", "Operation failed" }));
    EXPECT_EQ(polltest::SentSoFar(dev), 0u);
}

TEST_F(QpskTab, EveryControlOfThePagesOwnSheetsIsNamed)
{
    ExpectEveryControlNamed({ page->tabParams, page->tabMonitor });
}

} // namespace

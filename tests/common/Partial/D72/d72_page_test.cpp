// The IP gateway transmitter's page (type 0x72) against a fake device: the twelve outputs,
// the service address and the enables read and written, rows following their boxes, the
// port exit check, the chart, and its creation on its sheet.
#include "Partial/D72/D72Frame.h"
#include "common/Partial/D88/PollChecks.h"
#include "support/BadAnswers.h"
#include "Gateway/GatewayRateChart.h"

#include "DEVFRAME/DevMange.h"
#include "DEVFRAME/RecordExchange.h"
#include "common/Partial/D66/PageLook.h"
#include "common/Partial/D67/DecoderPageChecks.h"
#include "ctrls/TestKeys.h"
#include "support/DeviceMarker.h"
#include "support/FindByLabel.h"
#include "support/PostInput.h"
#include "z/ctrls/IPEdit.h"
#include "z/uitext.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QTabWidget>
#include <QValueAxis>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::Datagram;
using devsim::Hex;
using devsim::Reply;
using namespace decoderpage;

// Output ch of a device: 10.0.0.ch (+ 100 on the second device), port 50000 + ch; every
// output but 6 is on; writes are echoed (an output's write with its output number).
void InstallD72Device(devsim::FakeDevice& dev, uint8_t firstOctet = 10, bool shortOutput2 = false)
{
    dev.OnPrefix(Hex("47 72 0A"), Concat({ Hex("47 72 0A"), Bytes { firstOctet, 1, 0xA8, 0xC0 }, Hex("00 FF FF FF") }));
    dev.OnPrefix(Hex("47 72 01"), [firstOctet, shortOutput2](const Datagram& d) {
        const uint8_t ch = d.bytes.at(3);
        if (shortOutput2 && ch == 2)
            return std::vector<Reply> { Reply { Hex("47 72 01 02") } };
        const uint16_t port = uint16_t(50000 + ch);
        const uint8_t host = uint8_t(firstOctet == 10 ? ch : ch + 100);
        return std::vector<Reply> {
            Reply { Concat({ d.bytes, Bytes { host, 0, 0, 10, uint8_t(port), uint8_t(port >> 8) } }) } };
    });
    dev.OnPrefix(Hex("47 72 0C"), Hex("47 72 0C 01 01 01 01 01 00 01 01 01 01 01 01"));
    dev.OnPrefix(Hex("47 72"), [](const Datagram& d) {
        const long echoed = d.bytes.at(2) == 0x02 ? 4 : 3;
        return std::vector<Reply> { Reply { Bytes(d.bytes.begin(), d.bytes.begin() + echoed) } };
    });
}

class D72Page : public PageTest<TfmD72> {
protected:
    // Output 2 answers with its echo only when asked to.
    void InstallDevice(bool shortOutput2 = false) { InstallD72Device(dev, 10, shortOutput2); }
    // The operator's Get of a device that answers every read.
    void ReadDevice()
    {
        InstallDevice();
        page->btnGetClick();
        ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        devicemarker::WaitUntilAnswered(dev);
        dev.ClearReceived();
    }
};

TEST_F(D72Page, GetShowsTheRecordsAndSetSendsThemBack)
{
    InstallDevice();
    page->btnGetClick();
    EXPECT_TRUE(seams.messages.isEmpty());
    EXPECT_EQ(page->edtPort[0]->text(), "50001");
    EXPECT_EQ(page->IpEdit[0]->GetIP(), 0x0A000001u);
    EXPECT_EQ(page->edtPort[1]->text(), "50002");
    EXPECT_FALSE(page->cbIpEnable[5]->isChecked());
    EXPECT_FALSE(page->edtPort[5]->isEnabled());
    EXPECT_EQ(page->UnicastIpEdit->GetIP(), 0xC0A8010Au);
    EXPECT_EQ(page->UnicastMaskEdit->GetIP(), 0xFFFFFF00u);

    page->edtPort[2]->setText("50000");
    dev.ClearReceived();
    page->btnSetClick();
    const std::vector<std::string> sent = devsim::SeenHex(dev, 14);
    ASSERT_EQ(sent.size(), 14u);
    EXPECT_EQ(sent[0], "47 72 0B 0A 01 A8 C0 00 FF FF FF");
    EXPECT_EQ(sent[1], "47 72 02 01 01 00 00 0A 51 C3 00 00");
    EXPECT_EQ(sent[3], "47 72 02 03 03 00 00 0A 50 C3 00 00");
    EXPECT_EQ(sent[13], "47 72 0D 01 01 01 01 01 00 01 01 01 01 01 01");
    EXPECT_TRUE(seams.messages.isEmpty());
}

TEST_F(D72Page, AnOutputAnsweredShortKeepsItsRecordAndIsNotWrittenFromAPartRead)
{
    InstallDevice(true);
    page->edtPort[1]->setText("1234"); // output 2's record stays as it was (port 0)
    page->btnGetClick();
    // Output 2's echo without its fields: one failure, the rest shown.
    EXPECT_EQ(seams.messages, QStringList { UiTextTable[UT_OperationFailed] });
    EXPECT_EQ(page->edtPort[0]->text(), "50001");
    EXPECT_EQ(page->Outputs()[1].Address, 0u);
    EXPECT_EQ(page->Outputs()[1].Port, 0);
    // Output 2 shows what it showed: neither the record's zeros nor an address as made.
    EXPECT_EQ(page->edtPort[1]->text(), "1234");
    EXPECT_TRUE(page->IpEdit[1]->GetBlank());
    EXPECT_EQ(page->IpEdit[2]->GetIP(), 0x0A000003u);
    // Output 2 shows what no read of this device gave: Set sends nothing.
    seams.messages.clear();
    dev.ClearReceived();
    page->btnSetClick();
    EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
    EXPECT_TRUE(NothingArrived(dev));
}

// On a page that never read this device, a part of the read the device answers short
// changes none of its controls: no 0.0.0.0, no port 0, no enable box cleared; what the
// device did give shows, and Set still sends nothing.
TEST_F(D72Page, APartNotGivenKeepsItsControlsAsTheyWere)
{
    const struct {
        const char* part;
        const char* prefix;
        const char* reply;
    } cases[] = {
        { "service address", "47 72 0A", "47 72 0A 0A 01" },
        { "enables", "47 72 0C", "47 72 0C 01 01" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        page = OpenPage<TfmD72>(dev);
        dev.ClearRules();
        dev.OnPrefix(Hex(c.prefix), Hex(c.reply));
        InstallDevice();
        seams.messages.clear();
        page->btnGetClick();
        EXPECT_EQ(seams.messages, QStringList { UiTextTable[UT_OperationFailed] });
        const bool service = std::string(c.prefix) != "47 72 0A";
        EXPECT_EQ(page->UnicastIpEdit->GetBlank(), !service);
        EXPECT_EQ(page->edtPort[0]->text(), "50001");
        // Every box as the page was made (ticked) where the enables did not come.
        const bool enables = std::string(c.prefix) != "47 72 0C";
        EXPECT_EQ(page->cbIpEnable[5]->isChecked(), !enables);
        EXPECT_TRUE(page->cbIpEnable[0]->isChecked());

        seams.messages.clear();
        devicemarker::WaitUntilAnswered(dev);
        dev.ClearReceived();
        page->btnSetClick();
        EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
        EXPECT_TRUE(NothingArrived(dev));
    }
}

TEST_F(D72Page, ShortRepliesLeaveTheirRecordsAndFailOnce)
{
    InstallDevice();
    page->btnGetClick();
    seams.messages.clear();
    dev.ClearRules();
    // A service reply without the whole mask, enables one byte short.
    dev.OnPrefix(Hex("47 72 0A"), Hex("47 72 0A 0B 01 A8 C0 00 FF"));
    dev.OnPrefix(Hex("47 72 0C"), Hex("47 72 0C 00 00 00 00 00 00 00 00 00 00 00"));
    dev.OnPrefix(Hex("47 72 01"), [](const Datagram& d) {
        return std::vector<Reply> { Reply { Concat({ d.bytes, Hex("07 00 00 0A 01") }) } };
    });
    page->btnGetClick();
    EXPECT_EQ(page->UnicastIpEdit->GetIP(), 0xC0A8010Au);
    EXPECT_EQ(page->edtPort[0]->text(), "50001");
    EXPECT_TRUE(page->cbIpEnable[0]->isChecked());
    EXPECT_EQ(seams.messages, QStringList { UiTextTable[UT_OperationFailed] });
}

TEST_F(D72Page, EnableBoxesDriveTheirRowsAndTheEnableRequest)
{
    ReadDevice();
    page->cbIpEnable[2]->setChecked(false);
    for (QWidget* w : { static_cast<QWidget*>(page->IpEdit[2]), static_cast<QWidget*>(page->edtPort[2]),
                        static_cast<QWidget*>(page->lblIp[2]), static_cast<QWidget*>(page->lblPort[2]) })
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(page->edtPort[3]->isEnabled());
    page->cbIpEnable[2]->setChecked(true);
    EXPECT_TRUE(page->lblPort[2]->isEnabled());
    page->cbIpEnable[2]->setChecked(false);
    page->cbIpEnable[11]->setChecked(false);
    for (QLineEdit* port : page->edtPort)
        port->setText("1");
    page->btnSetClick();
    const std::vector<std::string> sent = devsim::SeenHex(dev, 14);
    ASSERT_EQ(sent.size(), 14u);
    // Output 6 as read (off), 3 and 12 as cleared.
    EXPECT_EQ(sent[13], "47 72 0D 01 01 00 01 01 00 01 01 01 01 01 00");
}

TEST_F(D72Page, PortTextsAreCheckedBeforeAnythingIsSent)
{
    const struct {
        const char* typed;
        const char* shown;
    } exits[] = { { "70000", "65535" }, { "-3", "0" }, { "80", "80" } };
    ReadDevice();
    for (const auto& c : exits) {
        page->edtPort[0]->setText("80");
        page->edtPort[0]->selectAll();
        testkeys::Type(page->edtPort[0], QLatin1String(c.typed));
        testkeys::FocusOut(page->edtPort[0]);
        EXPECT_EQ(page->edtPort[0]->text(), c.shown) << c.typed;
    }
    page->edtPort[4]->setText("port");
    page->btnSetClick();
    EXPECT_TRUE(NothingArrived(dev));
    ASSERT_EQ(seams.messages.size(), 1);
    EXPECT_TRUE(seams.messages[0].contains("port")) << seams.messages[0].toStdString();
}

// The outputs' addresses and the device's own address and mask: an edit left empty or
// half-typed is refused with its own error and nothing at all is sent (no 0.0.0.0 in its
// place).
TEST_F(D72Page, AnAddressLeftEmptyOrHalfTypedIsRefusedAndNothingIsSent)
{
    const struct {
        const char* name;
        TIPEdit* (*edit)(TfmD72&);
        QStringList fields;
    } cases[] = {
        { "output 4 emptied", [](TfmD72& p) { return p.IpEdit[3]; }, {} },
        { "output 12 half-typed", [](TfmD72& p) { return p.IpEdit[11]; }, { "10", "0", "", "12" } },
        { "service address emptied", [](TfmD72& p) { return p.UnicastIpEdit; }, {} },
        { "mask half-typed", [](TfmD72& p) { return p.UnicastMaskEdit; }, { "255", "255" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seams.messages.clear();
        ReadDevice();
        TIPEdit* edit = c.edit(*page);
        edit->Clear();
        for (int f = 0; f < c.fields.size(); ++f)
            edit->FieldEdit(f)->setText(c.fields[f]);
        seams.messages.clear();
        page->btnSetClick();
        EXPECT_EQ(seams.messages, QStringList { edit->NotWholeText() });
        EXPECT_TRUE(NothingArrived(dev));
    }
}

TEST_F(D72Page, ChartRunsFromMinus5To200AndCountsItsPoints)
{
    EXPECT_EQ(page->Chart1->AxisY()->min(), -5);
    EXPECT_EQ(page->Chart1->AxisY()->max(), 200);
    EXPECT_EQ(page->Chart1->Series(0)->name(), "TOTAL");
    EXPECT_EQ(page->Chart1->Series(12)->name(), "CH12");
    Bytes rates(52, 0);
    rates[48] = 0x20; rates[49] = 0x4E; // total 20000
    dev.OnPrefix(Hex("47 72 10"), Concat({ Hex("47 72 10"), rates }));
    page->pgc->setCurrentWidget(page->tabMonitor);
    decoderpage::TickToTheEnd(page.get());
    const QLineSeries* total = page->Chart1->Series(0);
    EXPECT_EQ(total->count(), 25);
    EXPECT_DOUBLE_EQ(total->at(24).y(), 20.0);
    EXPECT_EQ(page->Chart1->PointLabels(0).back(), "26");
}

TEST_F(D72Page, CreatedForItsTypeOnItsSheet)
{
    CreatedPage created;
    ASSERT_NO_FATAL_FAILURE(ExpectCreatedForItsTypeOnItsSheet(RegisterD72Frame, 114, "IP GateWay Tx", &created));
    // The address edits name their fields when first shown.
    page->show();
    EXPECT_EQ(UnnamedControls(page.get()), QStringList());
}

// Two transmitters the status thread lists online, A at 127.0.0.1 answering every read, B
// at 127.0.0.2; the page is selected as the main window selects it.
class D72Selection : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetLanguage(kLangEnglish); }
    D72Selection()
    {
        InstallD72Device(a);
        for (const devsim::FakeDevice* d : { &a, &b })
            GetDevMange().Add(d->Ip().c_str(), kD72TypeCode);
        page->show();
    }
    ~D72Selection() override
    {
        for (const devsim::FakeDevice* d : { &a, &b })
            GetDevMange().Remove(d->Ip().c_str(), kD72TypeCode);
    }

    // The page shown before goes inactive, takes the device's address and is shown again.
    void Select(const devsim::FakeDevice& dev)
    {
        page->SetActive(false);
        page->SetAddress(dev.Ip().c_str(), dev.Port());
        page->SetActive(true);
    }
    // The operator clicks Set and the page is done with it: a message came, or the device
    // got `writes` datagrams and the call ended.
    void ClickSet(const devsim::FakeDevice& dev, size_t writes)
    {
        PostClick(page->btnSet);
        ASSERT_TRUE(RunUntil([&] {
            return !seams.messages.isEmpty() || (dev.ReceivedCount() >= writes && !DeviceCallInFlight(page.get()));
        }));
    }

    DialogSeams seams;
    devsim::FakeDevice a { "127.0.0.1" };
    devsim::FakeDevice b { "127.0.0.2" };
    std::unique_ptr<TfmD72> page = OpenPage<TfmD72>(a);
};

TEST_F(D72Selection, EachSelectedDeviceIsReadAndItsSetWritesItsOwnValues)
{
    Select(a);
    EXPECT_EQ(page->IpEdit[0]->GetIP(), 0x0A000001u);
    EXPECT_EQ(page->UnicastIpEdit->GetIP(), 0xC0A8010Au);
    InstallD72Device(b, 20);
    Select(b);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    EXPECT_EQ(page->IpEdit[0]->GetIP(), 0x0A000065u);
    EXPECT_EQ(page->UnicastIpEdit->GetIP(), 0xC0A80114u);

    a.ClearReceived();
    b.ClearReceived();
    ClickSet(b, 14);
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    const std::vector<std::string> sent = devsim::SeenHex(b, 14);
    ASSERT_EQ(sent.size(), 14u);
    EXPECT_EQ(sent[0], "47 72 0B 14 01 A8 C0 00 FF FF FF");
    EXPECT_EQ(sent[1], "47 72 02 01 65 00 00 0A 51 C3 00 00");
    EXPECT_TRUE(devicemarker::NothingReached(a));
}

TEST_F(D72Selection, ASilentDeviceSelectedShowsNoBoxAndItsSetSendsNothingOfTheOthersValues)
{
    Select(a);
    ASSERT_EQ(page->edtPort[0]->text(), "50001");
    a.ClearReceived();
    Select(b);
    // Asked once, then no more: no box for a read the operator did not ask for.
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    EXPECT_EQ(devsim::HexTexts(devicemarker::ReceivedBeforeMarker(b)), std::vector<std::string> { "47 72 0A" });
    b.ClearReceived();
    // Nothing of A stays on the page shown for B.
    EXPECT_NE(page->edtPort[0]->text(), "50001");
    ClickSet(b, 1);
    EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
    EXPECT_TRUE(devicemarker::NothingReached(b));
    EXPECT_TRUE(devicemarker::NothingReached(a));
}

TEST_F(D72Selection, ADeviceNotListedOnlineIsNotAskedAndNotWrittenWithTheOthersValues)
{
    Select(a);
    GetDevMange().Remove(b.Ip().c_str(), kD72TypeCode);
    Select(b);
    EXPECT_TRUE(devicemarker::NothingReached(b));
    ClickSet(b, 1);
    EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
    EXPECT_TRUE(devicemarker::NothingReached(b));
}

// A read whole on its selection, then B selected, which is silent, answers short (each
// request echoed with nothing behind it) or answers another command, then A again while it
// no longer answers: each time every control is as before any read (no address, port,
// enable or curve of A's), and Set sends nothing, to B or to A, until a read of the device
// shown.
TEST_F(D72Selection, NothingOfTheDeviceShownBeforeShowsOnTheNextNorOnItselfMetAgain)
{
    const std::map<std::string, std::string> notRead = pagelook::ShownValues(page.get());
    const std::vector<badanswers::OtherDevice> others = badanswers::OtherDevicesFailing(64);
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        InstallD72Device(a);
        Select(a);
        ASSERT_EQ(page->edtPort[0]->text(), "50001");
        b.ClearRules();
        if (other.answer)
            b.SetFallback(other.answer);
        Select(b);
        pagelook::ExpectShows(page.get(), notRead);
        seams.messages.clear();
        page->btnGetClick();
        EXPECT_EQ(seams.messages, QStringList { UiTextTable[UT_OperationFailed] });
        pagelook::ExpectShows(page.get(), notRead);
        devicemarker::Forget(b);
        seams.messages.clear();
        ClickSet(b, 1);
        EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
        EXPECT_TRUE(devicemarker::NothingReached(b));

        a.ClearRules();
        Select(a);
        pagelook::ExpectShows(page.get(), notRead);
        devicemarker::Forget(a);
        seams.messages.clear();
        ClickSet(a, 1);
        EXPECT_EQ(seams.messages, QStringList { ReadTheDeviceFirstText() });
        EXPECT_TRUE(devicemarker::NothingReached(a));
    }
}

TEST(D72Answers, OnlyTheRightAnswerIsTaken)
{
    devsim::FakeDevice dev;
    const std::vector<badanswers::Exchange> exchanges {
        { "output read", true, Hex("47 72 01 03"), Hex("47 72 01 03 03 00 00 0A 53 C3"), 4, {},
          [](const Peer& p, bool* taken) {
              D72OutputRecord record;
              record.Port = 7;
              const ExchangeResult r = D72ReadOutput(p, 3, &record);
              *taken = record.Port != 7;
              return r;
          } },
        { "output write", false, Hex("47 72 02 03"), Hex("47 72 02 03"), 4, Hex("47 72 01 03 03 00 00 0A 53 C3"),
          [](const Peer& p, bool*) { return D72WriteOutput(p, 3, D72OutputRecord {}); } },
        { "enables read", true, Hex("47 72 0C"), Hex("47 72 0C 01 01 01 01 01 00 01 01 01 01 01 01"), 3, {},
          [](const Peer& p, bool* taken) {
              D72Outputs outputs {};
              outputs[5].Enable = 1;
              const ExchangeResult r = D72ReadEnables(p, &outputs);
              *taken = outputs[5].Enable != 1;
              return r;
          } },
        { "enables write", false, Hex("47 72 0D"), Hex("47 72 0D"), 3, Hex("47 72 0C 01 01 01 01 01 00 01 01 01 01 01 01"),
          [](const Peer& p, bool*) { return D72WriteEnables(p, D72Outputs {}); } },
    };
    badanswers::ExpectOnlyTheRightAnswerTaken(dev, Peer { dev.Ip(), dev.Port() }, exchanges);
}

} // namespace

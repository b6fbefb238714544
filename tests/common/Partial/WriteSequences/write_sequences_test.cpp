// The commands that write a device in several steps stop at the first write the device does
// not take: a Set of the IP gateways' inputs (0x59, 0x67, 0x69), the 0x69 transparent
// tables, the 0x72 outputs, the 4-in-1 encoders' side values and blocks (0x66, 0x87, 0x71,
// 0x73) and the 0x86 card's output groups and inputs. Each page is read first, as the
// operator does, then its Set button is clicked; the device answers one write with another
// command's header, or not at all, and only the writes up to that one reach it, with one
// failure message.
#include "Partial/D66/D66EncoderFrame.h"
#include "Partial/D67/D67Frame.h"
#include "Partial/D69/D69Frame.h"
#include "Partial/D71/D71Frame.h"
#include "Partial/D72/D72Frame.h"
#include "Partial/D86/D86Frame.h"
#include "Partial/D86/D86InputFrame.h"
#include "Partial/D86/D86OutputFrame.h"
#include "Partial/D86/D86ParamFrame.h"
#include "Partial/IpDecoder/IpDecoderFrame.h"
#include "Gateway/GatewayIpTab.h"
#include "TransparentTransmit/TransparentTransmitFrame.h"

#include "devsim/FakeDevice.h"
#include "platform/gui/DevicePoll.h"
#include "records/D71/D71TestBytes.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "support/PostInput.h"
#include "support/Prefix.h"
#include "z/devnode.h"
#include "z/uitext.h"

#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::Hex;

// What a device sends behind the echo of a read request; none: the request is no read of
// the page's.
using ReadData = std::function<std::optional<Bytes>(const Bytes& request)>;

// Answers the read requests whose prefix is given with `data` behind their echo.
ReadData Reads(std::vector<std::pair<Prefix, Bytes>> replies)
{
    return [replies](const Bytes& request) -> std::optional<Bytes> {
        for (const auto& [prefix, data] : replies)
            if (prefix.Matches(request))
                return data;
        return std::nullopt;
    };
}

// One page and the command that writes in steps.
struct WritingPage {
    const char* name;
    uint8_t selectedType;   // the tree's selected device (the encoders' blocks go to its port)
    std::function<std::unique_ptr<TfmDev>()> make;
    // The read the Set needs, as the operator makes it before.
    std::function<void(TfmDev*)> read;
    // The sheet of the Set button shown, and the button.
    std::function<QPushButton*(TfmDev*)> set;
    ReadData data;
    std::vector<Prefix> writes;  // request prefixes of the command's writes
    size_t total;                // writes of a Set the device takes whole
    bool silentCase;             // also a case of a device silent to the first write
};

template <class Page>
std::function<std::unique_ptr<TfmDev>()> Make()
{
    return [] { return std::unique_ptr<TfmDev>(new Page()); };
}

std::function<std::unique_ptr<TfmDev>()> Made(TfmDev* (*factory)(QWidget*))
{
    return [factory] { return std::unique_ptr<TfmDev>(factory(nullptr)); };
}

// The IP-input tab of a gateway page: its Get reads the rows, its Set writes them.
template <class Page>
WritingPage IpInputs(const char* name, uint8_t type, size_t entries, bool silentCase)
{
    return WritingPage {
        name, type, Make<Page>(),
        [](TfmDev* p) { static_cast<Page*>(p)->tabIpSetting->btnGetIps->click(); },
        [](TfmDev* p) {
            auto* page = static_cast<Page*>(p);
            page->pgcIpDecoder->setCurrentWidget(page->tabIpSetting);
            return page->tabIpSetting->btnSetIps;
        },
        Reads({ { Bytes { 0x47, type, 0x01 }, Bytes(entries * 8, 0) } }),
        { Bytes { 0x47, type, 0x02 } }, 12, silentCase,
    };
}

// The 4-in-1 encoders' Get and Set bar.
QPushButton* Button(TfmDev* page, const char* name) { return page->findChild<QPushButton*>(name); }

WritingPage H264(const char* name, uint8_t type, TfmDev* (*factory)(QWidget*))
{
    return WritingPage {
        name, type, Made(factory), [](TfmDev* p) { Button(p, "btnGet")->click(); },
        [](TfmDev* p) { return Button(p, "btnSet"); },
        Reads({ { Bytes { 0x47, type, 0x08 }, Hex("40") }, { Bytes { 0x47, type, 0x01 }, h264test::D66Block() } }),
        { Bytes { 0x47, type, 0x09 }, Bytes { 0x47, type, 0x02 } }, 2, false,
    };
}

TfmD86Param* Card1(TfmDev* page) { return static_cast<TfmD86*>(page)->fmD86Param1; }

std::vector<WritingPage> Pages()
{
    using namespace h264test;
    return {
        IpInputs<TfmIpDecoder>("IpDecoderInputs", 0x59, 12, true),
        IpInputs<TfmD67>("D67Inputs", 0x67, 12, false),
        IpInputs<TfmD69>("D69Inputs", 0x69, 13, false),
        {
            "D69TransparentTables", 0x69, Make<TfmD69>(),
            [](TfmDev* p) { static_cast<TfmD69*>(p)->fmTransparentTransmit1->btnGetTransparentTransmitTable->click(); },
            [](TfmDev* p) {
                auto* page = static_cast<TfmD69*>(p);
                page->pgcIpDecoder->setCurrentWidget(page->tabTransparentTransmit);
                return page->fmTransparentTransmit1->btnSetTransparentTransmitTable;
            },
            Reads({ { Hex("47 69 10"), Hex("00") } }), { Hex("47 69 09") }, 13, false,
        },
        {
            "D72Outputs", 0x72, Make<TfmD72>(), [](TfmDev* p) { static_cast<TfmD72*>(p)->btnGet->click(); },
            [](TfmDev* p) { return static_cast<TfmD72*>(p)->btnSet; },
            Reads({ { Hex("47 72 0A"), Hex("0A 01 A8 C0 00 FF FF FF") },
                    { Hex("47 72 01"), Hex("01 00 00 0A 51 C3") },
                    { Hex("47 72 0C"), Bytes(12, 1) } }),
            { Hex("47 72 0B"), Hex("47 72 02"), Hex("47 72 0D") }, 14, true,
        },
        {
            "D71BlockAndGains", 0x71, Made(CreateD71Frame), [](TfmDev* p) { Button(p, "btnGet")->click(); },
            [](TfmDev* p) { return Button(p, "btnSet"); },
            Reads({ { Hex("47 71 08"), Hex("01 00 00 00") }, { Hex("47 71 01"), D71Block() } }),
            { Hex("47 71 02"), Hex("47 71 09") }, 5, false,
        },
        {
            "D73SideValuesAndBlock", 0x73, Made(CreateD73Frame), [](TfmDev* p) { Button(p, "btnGet")->click(); },
            [](TfmDev* p) { return Button(p, "btnSet"); },
            Reads({ { Hex("47 73 01"), D71Block() }, { Hex("47 73 04"), Hex("03") }, { Hex("47 73 06"), Hex("00") },
                    { Hex("47 73 08"), Hex("FC FF FF FF") } }),
            { Hex("47 73 05"), Hex("47 73 07"), Hex("47 73 09"), Hex("47 73 02") }, 4, false,
        },
        H264("D66TimeToLiveAndBlock", 0x66, CreateD66EncoderFrame),
        H264("D87TimeToLiveAndBlock", 0x87, CreateD87Frame),
        {
            "D86OutputGroups", 0x86, Make<TfmD86>(),
            [](TfmDev* p) { Card1(p)->Output()->btnGet->click(); },
            [](TfmDev* p) {
                Card1(p)->PageControl1->setCurrentWidget(Card1(p)->tabCh);
                return Card1(p)->Output()->btnSet;
            },
            Reads({ { Hex("47 86 01 01"), Bytes(kD86QamOutParamsSize, 0) } }), { Hex("47 86 02 01") }, 6, true,
        },
        {
            "D86Inputs", 0x86, Make<TfmD86>(), [](TfmDev* p) { Card1(p)->fmD86Channel_cfg1->btnGet->click(); },
            [](TfmDev* p) {
                Card1(p)->PageControl1->setCurrentWidget(Card1(p)->tabIp);
                return Card1(p)->fmD86Channel_cfg1->btnSet;
            },
            [](const Bytes& request) -> std::optional<Bytes> {
                if (!Prefix("47 86 03 01").Matches(request) || request.size() < 5)
                    return std::nullopt;
                // Input i: port 1000 + i on 239.1.1.i, multicast.
                const uint8_t i = request[4];
                const uint16_t port = uint16_t(1000 + i);
                return Bytes { 0, 0, uint8_t(port >> 8), uint8_t(port), 239, 1, 1, i, 0, 0, 0, 1, 0, 0, 0, 0 };
            },
            { Hex("47 86 04 01") }, 28, false,
        },
    };
}

struct Case {
    size_t page;
    size_t failAt;   // the write answered wrongly or not at all, from 1; 0: none
    bool silent;
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << "page " << c.page << ", write " << c.failAt << (c.silent ? " not answered" : " answered wrongly");
}

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    const std::vector<WritingPage> pages = Pages();
    for (size_t p = 0; p < pages.size(); ++p) {
        cases.push_back({ p, 0, false });
        cases.push_back({ p, 1, false });
        cases.push_back({ p, 2, false });
        if (pages[p].silentCase)
            cases.push_back({ p, 1, true });
    }
    return cases;
}

// What the device counts and how it answers, shared with its thread.
struct DeviceState {
    std::atomic<size_t> failAt { 0 };
    std::atomic<bool> silent { false };
    std::atomic<size_t> writes { 0 };
};

class WriteSequences : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { SetLanguage(kLangEnglish); }

    WriteSequences()
    {
        m_oldProvider = SetSelectedDeviceProvider(&m_selected);
        m_selected.Select(Row().selectedType, m_dev.Ip(), m_dev.Port());
        // Every write is echoed whole but the one the case picks; reads get their data.
        m_dev.SetFallback([state = m_state, row = Row()](const devsim::Datagram& d) -> std::vector<devsim::Reply> {
            if (MatchesAny(row.writes, d.bytes)) {
                if (++state->writes != state->failAt)
                    return { devsim::Reply { d.bytes } };
                if (state->silent)
                    return {};
                Bytes other = d.bytes;
                other[2] ^= 0x40;
                return { devsim::Reply { other } };
            }
            if (const std::optional<Bytes> data = row.data(d.bytes))
                return { devsim::Reply { Concat({ d.bytes, *data }) } };
            return {};
        });
        m_page = Row().make();
        m_page->SetAddress("127.0.0.1", 0);
        m_page->InitFrame();
        m_page->SetActive(false);
        m_page->SetAddress(m_dev.Ip().c_str(), m_dev.Port());
        m_page->resize(1200, 900);
        m_page->show();
    }
    ~WriteSequences() override
    {
        JoinDevicePolls();
        m_page.reset();
        SetSelectedDeviceProvider(m_oldProvider);
    }

    static const WritingPage& Row()
    {
        static const std::vector<WritingPage> pages = Pages();
        return pages[GetParam().page];
    }
    bool IsWrite(const Bytes& bytes) const
    {
        return MatchesAny(Row().writes, bytes);
    }

    devsim::FakeDevice m_dev;
    std::shared_ptr<DeviceState> m_state = std::make_shared<DeviceState>();
    FixedSelectedDevice m_selected;
    ISelectedDevice* m_oldProvider = nullptr;
    DialogSeams m_seams;
    std::unique_ptr<TfmDev> m_page;
};

TEST_P(WriteSequences, ASetStopsAtTheFirstWriteTheDeviceDoesNotTake)
{
    const Case& c = GetParam();
    Row().read(m_page.get());
    ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    ASSERT_EQ(m_state->writes, 0u);
    m_dev.ClearReceived();
    m_state->failAt = c.failAt;
    m_state->silent = c.silent;

    // Connected after the page's own handler: runs once that handler has ended.
    QPushButton* set = Row().set(m_page.get());
    bool ended = false;
    QObject::connect(set, &QPushButton::clicked, m_page.get(), [&ended] { ended = true; });
    PostClick(set);
    ASSERT_TRUE(RunUntil([&] { return ended; }));

    const std::vector<devsim::Datagram> sent = devicemarker::ReceivedBeforeMarker(m_dev);
    for (const devsim::Datagram& d : sent)
        EXPECT_TRUE(IsWrite(d.bytes)) << devsim::ToHex(d.bytes);
    if (c.failAt == 0) {
        EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
        EXPECT_EQ(sent.size(), Row().total);
    } else {
        EXPECT_EQ(m_seams.messages, QStringList { UiTextTable[UT_OperationFailed] });
        EXPECT_EQ(sent.size(), c.failAt) << "writes after the one the device did not take";
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, WriteSequences, ::testing::ValuesIn(Cases()), [](const auto& info) {
    const Case& c = info.param;
    const std::string how = c.failAt == 0 ? "AllTaken"
                            : c.silent    ? "SilentToWrite1"
                                          : "WrongAnswerToWrite" + std::to_string(c.failAt);
    return std::string(Pages()[c.page].name) + "_" + how;
});

} // namespace

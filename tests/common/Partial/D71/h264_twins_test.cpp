// The four 4-in-1 encoder twins on one code: an unchanged Set writes the block read, its
// spare bytes included, to the selected device's port, and the monitor asks the page's
// own port.
#include "Partial/D66/D66EncoderFrame.h"
#include "Partial/D71/D71Frame.h"

#include "devsim/FakeDevice.h"
#include "records/D66/H264TestBytes.h"
#include "records/D71/D71TestBytes.h"
#include "support/DialogSeams.h"
#include "z/devnode.h"
#include "z/uitext.h"

#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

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
        FakeDevice pageDev;
        FakeDevice selectedDev;
        const Bytes block = twin.block;
        for (FakeDevice* dev : { &pageDev, &selectedDev })
            dev->SetFallback([block](const devsim::Datagram& d) { return Encoder(d, block); });
        FixedSelectedDevice selected(twin.type, "127.0.0.1", selectedDev.Port());
        ISelectedDevice* const old = SetSelectedDeviceProvider(&selected);
        DialogSeams seams;
        QWidget owner;
        TfmDev* page = twin.factory(&owner);
        page->SetAddress("127.0.0.1", pageDev.Port());
        page->InitFrame();

        page->findChild<QPushButton*>("btnGet")->click();
        selectedDev.ClearReceived();
        page->findChild<QPushButton*>("btnSet")->click();
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        const Bytes setHeader { 0x47, twin.type, 0x02 };
        std::vector<Bytes> written;
        selectedDev.WaitForCount(1, 1000);
        for (const auto& d : selectedDev.Received())
            if (d.bytes.size() > 3 && std::equal(setHeader.begin(), setHeader.end(), d.bytes.begin()))
                written.emplace_back(d.bytes.begin() + 3, d.bytes.end());
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0], block);
        for (int channel = 0; channel < 4; ++channel)
            for (int offset : twin.spare) {
                const size_t at = size_t(channel * twin.channelSize + offset);
                EXPECT_EQ(written[0][at], block[at]) << "spare byte " << at;
            }
        for (const auto& d : pageDev.Received())
            EXPECT_FALSE(d.bytes.size() >= 3 && (d.bytes[2] == 0x01 || d.bytes[2] == 0x02))
                << devsim::ToHex(d.bytes);

        pageDev.ClearReceived();
        selectedDev.ClearReceived();
        auto* pgc = page->findChild<QTabWidget*>("pgc");
        pgc->setCurrentWidget(page->findChild<QWidget*>("tabMonitor"));
        page->MonitorTick();
        ASSERT_TRUE(pageDev.WaitForCount(1, 1000));
        EXPECT_EQ(devsim::ToHex(pageDev.Received()[0].bytes), devsim::ToHex({ 0x47, twin.type, 0x03 }));
        EXPECT_FALSE(selectedDev.WaitForCount(1, 100));
        SetSelectedDeviceProvider(old);
    }
}

} // namespace

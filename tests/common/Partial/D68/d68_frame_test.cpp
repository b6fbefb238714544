// The DTMB modulator's recommended sets (type 0x68) against fake devices, one at the page's
// own port (the set applied, 47 68 0E code) and one at the selected device's port (the
// record read back, 47 68 03): the set the list shows as made is nobody's choice, so Submit
// sends nothing until the operator chose one since the page showed its device.
#include "Partial/D68/D68Frame.h"

#include "devsim/FakeDevice.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "support/PageInput.h"
#include "z/ctrls/Chosen.h"
#include "z/devnode.h"
#include "z/uitext.h"

#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::FakeDevice;
using devsim::Hex;

// MFN, 64QAM 0.8, 720, 945 Var, 3780, 25.5 dB, inverted, on, AUTO, NIT, reserved, DPD,
// linear, Auto, reserved, 1 ms, BD 1234, reserved, 474 MHz, 1 MHz, 25 dB.
const Bytes kDtmb = Hex("00 0A 01 04 02 FF 01 01 02 01 11 22 01 00 02 33 10 27 00 00 34 12 44 55"
                        "80 AA 40 1C 40 42 0F 00 FA 00 00 00");

// One DTMB modulator: the page's port takes a set and echoes its command; the selected
// device's port keeps the record.
struct Modulator {
    Modulator()
    {
        store.Install(selected, Hex("47 68 03"), Hex("47 68 04"));
        own.OnPrefix(Hex("47 68 0E"), [](const devsim::Datagram& d) {
            return std::vector<devsim::Reply> { devsim::Reply(d.bytes) };
        });
    }
    // What reached each port before now, as hexadecimal texts; both forget it.
    std::vector<std::string> OwnSaw() { return Saw(own); }
    std::vector<std::string> SelectedSaw() { return Saw(selected); }
    bool Silent() { return devicemarker::NothingReached(own) && devicemarker::NothingReached(selected); }

    FakeDevice own;
    FakeDevice selected;
    devsim::RecordStore store { kDtmb };

private:
    static std::vector<std::string> Saw(FakeDevice& dev)
    {
        std::vector<std::string> seen = devicemarker::SentHexBeforeMarker(dev);
        dev.ClearReceived();
        return seen;
    }
};

class D68Recommend : public ::testing::Test {
protected:
    D68Recommend()
    {
        SetLanguage(kLangEnglish);
        m_oldProvider = SetSelectedDeviceProvider(&selection);
        // As the main window leaves a new page: at the placeholder address, initialised.
        page.reset(static_cast<TfmD68*>(CreateD68Frame(&owner)));
        page->SetAddress("127.0.0.1", 0);
        page->InitFrame();
        Show(first);
    }
    ~D68Recommend() override
    {
        page.reset();
        SetSelectedDeviceProvider(m_oldProvider);
    }

    // The page shows `m`: the window selected it and gave the page its address.
    void Show(Modulator& m)
    {
        selection.Select(0x68, "127.0.0.1", m.selected.Port());
        page->SetAddress("127.0.0.1", m.own.Port());
    }
    void ExpectRefused(Modulator& m)
    {
        EXPECT_TRUE(m.Silent());
        // No read gives a set: the operator is asked to choose one.
        EXPECT_EQ(seams.messages, QStringList { OperatorChoiceText(QStringLiteral("Recommend")) });
        seams.messages.clear();
    }

    Modulator first;
    FixedSelectedDevice selection;
    DialogSeams seams;
    QWidget owner;
    std::unique_ptr<TfmD68> page;

private:
    ISelectedDevice* m_oldProvider = nullptr;
};

TEST_F(D68Recommend, OnlyASetTheOperatorChoseIsApplied)
{
    const struct {
        const char* what;
        std::function<void(TfmD68*)> give;
        const char* applied;   // nullptr: refused
    } cases[] = {
        { "the list as made", [](TfmD68*) {}, nullptr },
        // The record holds no set: its read gives the list nothing.
        { "the record read",
          [](TfmD68* p) {
              p->btnGetClick();
              EXPECT_EQ(p->edtFreq->text(), "474");
          },
          nullptr },
        { "the first set chosen", [](TfmD68* p) { Choose(p->cbRecommend, "S-4QAM-0.8-595"); }, "47 68 0E 00" },
        { "another set chosen", [](TfmD68* p) { Choose(p->cbRecommend, "M-16QAM-0.6-945"); }, "47 68 0E 04" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Modulator m;
        Show(m);
        ASSERT_EQ(page->cbRecommend->currentText(), "S-4QAM-0.8-595");
        c.give(page.get());
        devicemarker::Forget(m.own);
        devicemarker::Forget(m.selected);
        ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        page->btnSubmit->click();
        if (!c.applied) {
            ExpectRefused(m);
            continue;
        }
        EXPECT_EQ(m.OwnSaw(), std::vector<std::string> { devsim::ToHex(Hex(c.applied)) });
        EXPECT_EQ(m.SelectedSaw(), std::vector<std::string> { devsim::ToHex(Hex("47 68 03")) });
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    }
}

// A set chosen for one device is no choice for the next: the list is as made again there.
TEST_F(D68Recommend, AChoiceStaysWithTheDeviceItWasMadeFor)
{
    Choose(page->cbRecommend, "M-64QAM-0.6-420");
    page->btnSubmit->click();
    EXPECT_EQ(first.OwnSaw(), std::vector<std::string> { devsim::ToHex(Hex("47 68 0E 06")) });
    EXPECT_EQ(first.SelectedSaw(), std::vector<std::string> { devsim::ToHex(Hex("47 68 03")) });

    Modulator next;
    Show(next);
    EXPECT_EQ(page->cbRecommend->currentText(), "S-4QAM-0.8-595");
    page->btnSubmit->click();
    ExpectRefused(next);
    EXPECT_TRUE(first.Silent());

    // Chosen there, it goes there.
    Choose(page->cbRecommend, "S-4QAM-0.8-595");
    page->btnSubmit->click();
    EXPECT_EQ(next.OwnSaw(), std::vector<std::string> { devsim::ToHex(Hex("47 68 0E 00")) });
    EXPECT_EQ(next.SelectedSaw(), std::vector<std::string> { devsim::ToHex(Hex("47 68 03")) });
    EXPECT_TRUE(first.Silent());
}

} // namespace

// The DMB-TH page's ready-made modes against fake modulators that answer the record read: the
// mode the list shows as made is nobody's choice and no read gives one, so Submit reads and
// writes nothing until the operator chose a mode since the page showed its device, and then
// writes the record just read with the mode's codes, byte for byte.
#include "PageFixture.h"
#include "support/PageInput.h"

#include "Partial/DvbtChina/Dvb_t_chinaFrame.h"
#include "z/ctrls/Chosen.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace terrestrial {
namespace {

// reserved 5A, MFN, mode 6, 720, GI 2, 3780, 474 MHz, 1 MHz, 16 dB, 12 dB, inverted, off,
// SPI, NIT.
const Bytes kRecord = Hex("5A 01 06 01 02 01 80 AA 40 1C 40 42 0F 00 A0 78 00 00 00 01 00 01 01");

// One DMB-TH modulator: the selected device's port keeps its record (Get and Set go there);
// the page's own port answers nothing, and nothing may reach it.
struct Modulator {
    explicit Modulator(const Bytes& record)
        : store(record)
    {
        store.Install(selected, Hex("47 54 03"), Hex("47 54 04"));
    }
    // What reached the selected port, once `count` datagrams came; it then forgets them.
    std::vector<std::string> Saw(size_t count)
    {
        std::vector<std::string> seen = PageOnDevices::Seen(selected, count);
        devicemarker::Forget(selected);
        return seen;
    }
    bool Silent() { return PageOnDevices::Silent(own) && PageOnDevices::Silent(selected); }
    void Forget()
    {
        devicemarker::Forget(own);
        devicemarker::Forget(selected);
    }

    FakeDevice own;
    FakeDevice selected;
    RecordStore store;
};

std::string ReadOf() { return HexOf(Hex("47 54 03")); }
std::string WriteOf(const Bytes& record) { return HexOf(devsim::Concat({ Hex("47 54 04"), record })); }

class DmbthModes : public ::testing::Test {
protected:
    DmbthModes()
    {
        SetLanguage(kLangEnglish);
        m_oldProvider = SetSelectedDeviceProvider(&selection);
        // As the main window leaves a new page: at the placeholder address, initialised.
        page.reset(static_cast<TfmDvb_t_china*>(CreateDvb_t_chinaFrame(&owner)));
        page->SetAddress("127.0.0.1", 0);
        page->InitFrame();
    }
    ~DmbthModes() override
    {
        page.reset();
        SetSelectedDeviceProvider(m_oldProvider);
    }

    // The page shows `m`: the window selected it and gave the page its address.
    void Show(Modulator& m)
    {
        selection.Select(0x54, "127.0.0.1", m.selected.Port());
        page->SetAddress("127.0.0.1", m.own.Port());
    }
    // Submit read and wrote nothing, and asked the operator to choose a mode.
    void ExpectRefused(Modulator& m)
    {
        EXPECT_TRUE(m.Silent());
        EXPECT_EQ(seams.messages.join('|').toStdString(), OperatorChoiceText("Recommend").toStdString());
        seams.messages.clear();
    }
    // Submit read the record and wrote it with the mode's codes in bytes 2 to 5.
    void ExpectWritten(Modulator& m, const Bytes& record, const Bytes& codes)
    {
        EXPECT_EQ(m.Saw(2), (std::vector<std::string> { ReadOf(), WriteOf(Patched(record, 2, codes)) }));
        EXPECT_TRUE(PageOnDevices::Silent(m.own));
        EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        seams.messages.clear();
    }

    FixedSelectedDevice selection;
    DialogSeams seams;
    QWidget owner;
    std::unique_ptr<TfmDvb_t_china> page;

private:
    ISelectedDevice* m_oldProvider = nullptr;
};

TEST_F(DmbthModes, OnlyAModeTheOperatorChoseIsWritten)
{
    // The device's record differs from each mode's codes, so a mode written shows in the bytes.
    const Bytes onDevice = Patched(kRecord, 2, Hex("00 00 00 00"));
    const struct {
        const char* what;
        std::function<void(TfmDvb_t_china*, Modulator&)> give;
        Bytes codes;   // empty: refused
    } cases[] = {
        { "the list as made", [](TfmDvb_t_china*, Modulator&) {}, {} },
        // The record holds no mode: its read gives the list nothing.
        { "the record read",
          [](TfmDvb_t_china* p, Modulator& m) {
              p->btnGet->click();
              EXPECT_EQ(m.Saw(1), std::vector<std::string> { ReadOf() });
              EXPECT_EQ(p->edtFreq->text(), "474000000");
          },
          {} },
        { "the first mode chosen",
          [](TfmDvb_t_china* p, Modulator&) { Choose(p->cbRecommend, "S-4QAM-0.8-595"); }, Hex("03 01 02 01") },
        // Transmission mode 2 is no entry of its list: the list shows its first, whose code goes.
        { "an M- mode chosen",
          [](TfmDvb_t_china* p, Modulator&) { Choose(p->cbRecommend, "M-16QAM-0.8-420"); }, Hex("06 01 01 00") },
        // A read after the choice leaves the choice the operator's.
        { "a mode chosen, then the record read",
          [](TfmDvb_t_china* p, Modulator& m) {
              Choose(p->cbRecommend, "S-32QAM-0.8-595");
              p->btnGet->click();
              EXPECT_EQ(m.Saw(1), std::vector<std::string> { ReadOf() });
          },
          Hex("07 01 02 01") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Modulator m(onDevice);
        Show(m);
        ASSERT_EQ(page->cbRecommend->count(), 7);
        ASSERT_EQ(page->cbRecommend->currentText(), "S-4QAM-0.8-595");
        c.give(page.get(), m);
        m.Forget();
        ASSERT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        page->btnSubmit->click();
        if (c.codes.empty()) {
            ExpectRefused(m);
            EXPECT_EQ(m.store.Writes(), 0);
            EXPECT_EQ(HexOf(m.store.Record()), HexOf(onDevice));
            continue;
        }
        ExpectWritten(m, onDevice, c.codes);
        EXPECT_EQ(HexOf(m.store.Record()), HexOf(Patched(onDevice, 2, c.codes)));
    }
}

// A mode chosen for one device is no choice for the next, nor for the same device met again
// after another: the list is as made there until the operator chooses.
TEST_F(DmbthModes, AChoiceStaysWithTheDeviceItWasMadeFor)
{
    Modulator first(kRecord);
    Modulator next(Patched(kRecord, 0, Hex("A5")));
    Show(first);
    Choose(page->cbRecommend, "M-64QAM-0.6-420");
    page->btnSubmit->click();
    ExpectWritten(first, kRecord, Hex("09 01 01 00"));

    Show(next);
    EXPECT_EQ(page->cbRecommend->currentText(), "S-4QAM-0.8-595");
    page->btnSubmit->click();
    ExpectRefused(next);
    EXPECT_TRUE(first.Silent());
    // Read, it still holds no mode.
    page->btnGet->click();
    EXPECT_EQ(next.Saw(1), std::vector<std::string> { ReadOf() });
    page->btnSubmit->click();
    ExpectRefused(next);

    // Chosen there, it goes there, over that device's own record.
    Choose(page->cbRecommend, "S-16QAM-0.8-595");
    page->btnSubmit->click();
    ExpectWritten(next, Patched(kRecord, 0, Hex("A5")), Hex("06 01 02 01"));
    EXPECT_TRUE(first.Silent());

    // The first device met again: the mode once chosen for it is forgotten.
    Show(first);
    page->btnSubmit->click();
    ExpectRefused(first);
    EXPECT_TRUE(next.Silent());
    EXPECT_EQ(first.store.Writes(), 1);
}

} // namespace
} // namespace terrestrial

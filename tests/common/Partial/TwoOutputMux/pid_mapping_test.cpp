// The PID mapping choice of the pages built on the two-output sheets (the 4-output
// multiplexer and the twelve-input IP multiplexer), against a fake device: as made, and
// on a device never read, it shows no choice and its Set sends nothing; once read, the
// choice shown goes out.
#include "Partial/Mul12In2Out/Mul12In2OutFrame.h"
#include "Partial/Mux4Out/Mux4OutFrame.h"

#include "devsim/FakeDevice.h"
#include "platform/gui/ShownDevice.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "z/devnode.h"
#include "z/uitext.h"

#include <QRadioButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::FakeDevice;
using devsim::Hex;

// A page of one kind on `dev`, as its window makes it, and its PID mapping handlers.
struct PidMappingPage {
    std::unique_ptr<QWidget> page;
    QRadioButton* map = nullptr;
    QRadioButton* notMap = nullptr;
    std::function<void()> get;
    std::function<void()> set;
};

struct PageKind {
    const char* name;
    uint8_t type;   // the type byte of the requests
    std::function<PidMappingPage(const FakeDevice&)> make;
};

PidMappingPage Mux4Out(const FakeDevice& dev)
{
    auto* page = new TfmMux_4Out;
    ShowDevice(page, ShownDevice { dev.Ip(), dev.Port(), 11 });
    page->InitFrame();
    page->ApplyUiTexts();
    page->SetAddress(QString::fromStdString(dev.Ip()));
    return { std::unique_ptr<QWidget>(page), page->rbPidMap, page->rbPidNotMap,
             [page] { page->btnPidMappingGetClick(); }, [page] { page->btnPidMappingSetClick(); } };
}

PidMappingPage Mul12In2Out(const FakeDevice& dev)
{
    auto* page = static_cast<TfmMul12In2Out*>(CreateMul12In2OutFrame(nullptr));
    page->SetAddress(dev.Ip().c_str(), dev.Port());
    page->InitFrame();
    return { std::unique_ptr<QWidget>(page), page->rbPidMap, page->rbPidNotMap,
             [page] { page->btnPidMappingGetClick(); }, [page] { page->btnPidMappingSetClick(); } };
}

TEST(TwoOutputPidMapping, NoChoiceIsShownOrSentBeforeARead)
{
    SetLanguage(kLangEnglish);
    const PageKind kinds[] = { { "4-output multiplexer", 0x47, Mux4Out },
                               { "twelve-input IP multiplexer", 0x60, Mul12In2Out } };
    for (const PageKind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        DialogSeams seams;
        FakeDevice dev;
        FixedSelectedDevice selected(kind.type == 0x47 ? 11 : kind.type, dev.Ip(), dev.Port());
        ISelectedDevice* old = SetSelectedDeviceProvider(&selected);
        // The device maps no PIDs; it echoes the write.
        dev.OnPrefix(Bytes { 0x47, kind.type, 0x0A, 0x00 }, Bytes { 0x47, kind.type, 0x0A, 0x00, 0x00 });
        dev.OnPrefix(Bytes { 0x47, kind.type, 0x0A, 0x01 }, Bytes { 0x47, kind.type, 0x0A, 0x01 });
        {
            PidMappingPage p = kind.make(dev);
            EXPECT_FALSE(p.map->isChecked());
            EXPECT_FALSE(p.notMap->isChecked());
            devicemarker::Forget(dev);
            p.set();
            EXPECT_TRUE(devicemarker::NothingReached(dev));
            EXPECT_EQ(seams.messages.size(), 1) << seams.messages.join('|').toStdString();

            seams.messages.clear();
            p.get();
            ASSERT_TRUE(p.notMap->isChecked());
            devicemarker::Forget(dev);
            p.set();
            const Bytes written { 0x47, kind.type, 0x0A, 0x01, 0x00 };
            EXPECT_EQ(devicemarker::SentBeforeMarker(dev), std::vector<Bytes> { written });
            EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
        }
        SetSelectedDeviceProvider(old);
    }
}

} // namespace

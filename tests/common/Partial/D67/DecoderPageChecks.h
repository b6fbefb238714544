#pragma once
// What the suites of the IP gateway and IP decoder pages share: the page opened on its fake
// device as the main window leaves a new page, and its creation for its type on a sheet.
#include "DEVFRAME/DevRegistry.h"
#include "common/Partial/D88/PollChecks.h"
#include "devsim/FakeDevice.h"
#include "support/DialogSeams.h"
#include "z/uitext.h"

#include <QTabWidget>
#include <gtest/gtest.h>

#include <memory>

namespace decoderpage {

// A new page as CreateFrameTab leaves it (at the placeholder address, initialised and not
// active), then moved to the fake device.
template <class TPage>
std::unique_ptr<TPage> OpenPage(const devsim::FakeDevice& dev)
{
    auto page = std::make_unique<TPage>();
    page->SetAddress("127.0.0.1", 0);
    page->InitFrame();
    page->SetActive(false);
    page->SetAddress(dev.Ip().c_str(), dev.Port());
    return page;
}

// One monitor tick of the page, to the end of its poll.
inline void TickToTheEnd(TfmDev* page)
{
    page->MonitorTick();
    ASSERT_TRUE(RunUntil([page] { return !DevicePollInFlight(page); }));
}

// A suite of one page against its fake device, in English, its dialogs caught by `seams`.
template <class TPage>
class PageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetLanguage(kLangEnglish); }

    void SetUp() override { page = OpenPage<TPage>(dev); }

    DialogSeams seams;
    devsim::FakeDevice dev;
    std::unique_ptr<TPage> page;
};

// A page the registry made on a tab sheet of its own, as the main window makes it.
struct CreatedPage {
    QTabWidget pages;
    TfmDev* made = nullptr;
    QWidget* sheet = nullptr;
};

// Registers the page with registerPage and checks the registry's new row (its type and
// name), then has that row's factory make the page on a sheet: of its type, on that sheet.
inline void ExpectCreatedForItsTypeOnItsSheet(void (*registerPage)(), int type, const char* name, CreatedPage* created)
{
    const int before = GetDevInfos().GetCount();
    registerPage();
    DevInfoEntry* entry = GetDevInfos().GetItem(before);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Type, type);
    EXPECT_EQ(entry->Name, name);
    TFrameHost host;
    host.PageControl1 = &created->pages;
    ASSERT_TRUE(CreateFrameTab(entry->Name, &created->made, &created->sheet, host, entry->Factory));
    EXPECT_EQ(created->made->GetDevType(), type);
    EXPECT_EQ(created->made->parentWidget(), created->sheet);
}

} // namespace decoderpage

#pragma once
// A record page against fake devices: the page's own port (Get reads there) and, where the
// page writes to the device selected in the tree, that device at another port. Each keeps a
// record. The suite's constructor adds what its devices need beyond that, then calls
// Activate(); what the page sent is read with Seen / Silent.
#include "support/DeviceMarker.h"
#include "devsim/FakeDevice.h"
#include "support/DialogSeams.h"
#include "z/devnode.h"
#include "z/uitext.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RecordPageSetup {
    devsim::Bytes get;
    devsim::Bytes setHeader;
    // What the page's own port keeps; none where the suite answers that port itself.
    std::optional<devsim::Bytes> pageRecord = std::nullopt;
    // The type the tree lists for its selected device; none where the page never asks the
    // tree (the selection is then left as it was).
    std::optional<uint8_t> selectedType = std::nullopt;
    devsim::Bytes selectedRecord = {};
};

template <class Page>
class RecordPageFixture : public ::testing::Test {
protected:
    explicit RecordPageFixture(const RecordPageSetup& setup)
        : m_pageStore(setup.pageRecord.value_or(devsim::Bytes {}))
        , m_selectedStore(setup.selectedRecord)
        , m_setHeader(setup.setHeader)
        , m_swapsSelection(setup.selectedType.has_value())
    {
        SetLanguage(kLangEnglish);
        if (m_swapsSelection) {
            m_oldProvider = SetSelectedDeviceProvider(&m_selected);
            m_selected.Select(*setup.selectedType, "127.0.0.1", m_selectedDev.Port());
            m_selectedStore.Install(m_selectedDev, setup.get, setup.setHeader);
        }
        if (setup.pageRecord)
            m_pageStore.Install(m_pageDev, setup.get, setup.setHeader);
    }
    ~RecordPageFixture() override
    {
        if (m_swapsSelection)
            SetSelectedDeviceProvider(m_oldProvider);
    }

    void Activate()
    {
        m_page.SetAddress("127.0.0.1", m_pageDev.Port());
        m_page.InitFrame();
    }

    // The datagrams a device saw, as hexadecimal texts, once `count` of them arrived (a
    // device writes a request down after it answered it).
    static std::vector<std::string> Seen(const devsim::FakeDevice& dev, size_t count = 1)
    {
        return devsim::SeenHex(dev, count);
    }
    // Nothing reached the device before now; its list is then empty again, so a later Seen
    // shows only what came after.
    static bool Silent(devsim::FakeDevice& dev) { return devicemarker::NothingReached(dev); }
    static std::string HexOf(const devsim::Bytes& bytes) { return devsim::ToHex(bytes); }
    std::string SetOf(const devsim::Bytes& record) const { return HexOf(devsim::Concat({ m_setHeader, record })); }

    // The operator's Get of `record` from the page's own port, which then forgets the request.
    void GetRecord(const devsim::Bytes& record)
    {
        m_pageStore.SetRecord(record);
        m_page.btnGetClick();
        ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
        ASSERT_TRUE(m_pageDev.WaitForCount(1, 1000));
        m_pageDev.ClearReceived();
    }

    devsim::FakeDevice m_pageDev;
    devsim::FakeDevice m_selectedDev;
    devsim::RecordStore m_pageStore;
    devsim::RecordStore m_selectedStore;
    FixedSelectedDevice m_selected;
    ISelectedDevice* m_oldProvider = nullptr;
    DialogSeams m_seams;
    QWidget m_owner;
    Page m_page { &m_owner };

private:
    const devsim::Bytes m_setHeader;
    const bool m_swapsSelection;
};

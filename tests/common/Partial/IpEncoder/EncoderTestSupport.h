#pragma once
// What the tests of the single-program encoder pages share: records patched byte by byte,
// names in fixed fields, what a fake device saw, and the fixture's selected device.
#include "common/Partial/D66/H264PageTest.h"
#include "DEVFRAME/RecordExchange.h"
#include "devsim/FakeDevice.h"
#include "support/DialogSeams.h"
#include "support/PageInput.h"
#include "z/devnode.h"

#include <QComboBox>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace encodertest {

using devsim::Bytes;
using devsim::Concat;
using devsim::FakeDevice;
using devsim::Hex;
using devsim::RecordStore;

// A text in a field of `size` bytes, zero-padded.
inline Bytes Name(const std::string& text, size_t size)
{
    Bytes field(text.begin(), text.end());
    field.resize(size, 0);
    return field;
}

inline std::string HexOf(const Bytes& bytes) { return devsim::ToHex(bytes); }

using h264test::Seen;
using h264test::Settled;
using h264test::Silent;

// A page's fixture: the selected device is a fixed one while the test runs (the provider
// before it comes back after), message boxes are answered and their texts kept, and the
// page has an owner window.
class SelectedDeviceTest : public ::testing::Test {
protected:
    SelectedDeviceTest()
        : m_oldProvider(SetSelectedDeviceProvider(&m_selected))
    {
    }
    ~SelectedDeviceTest() override { SetSelectedDeviceProvider(m_oldProvider); }

    // The record carries bytes no control shows: before a Get of the device shown, Set
    // sends nothing and says so once; a record read from one encoder does not go to
    // another whose own read failed. getRecord reads the answered record of the page's
    // devices (`ours`), which hear nothing of either refused Set.
    void ExpectSetOnlyAfterAReadOfThisDevice(TfmDev& page, uint8_t type, const std::function<void()>& get,
                                             const std::function<void()>& set, const std::function<void()>& getRecord,
                                             std::initializer_list<FakeDevice*> ours)
    {
        set();
        EXPECT_EQ(m_seams.messages, QStringList { ReadTheDeviceFirstText() });
        for (FakeDevice* dev : ours)
            EXPECT_TRUE(Silent(*dev));

        m_seams.messages.clear();
        getRecord();
        FakeDevice other("127.0.0.2");
        m_selected.Select(type, "127.0.0.2", other.Port());
        page.SetAddress("127.0.0.2", other.Port());
        get();  // silent: the page keeps the first encoder's record
        EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
        other.ClearReceived();
        m_seams.messages.clear();
        set();
        EXPECT_EQ(m_seams.messages, QStringList { ReadTheDeviceFirstText() });
        EXPECT_TRUE(Silent(other));
        for (FakeDevice* dev : ours)
            EXPECT_TRUE(Silent(*dev));
    }

    FixedSelectedDevice m_selected;
    ISelectedDevice* m_oldProvider;
    DialogSeams m_seams;
    QWidget m_owner;
};

} // namespace encodertest

#pragma once
// What the tests of the single-program encoder pages share: records patched byte by byte,
// names in fixed fields, what a fake device saw, and the fixture's selected device.
#include "common/Partial/D66/H264PageTest.h"
#include "support/BadAnswers.h"
#include "common/Partial/D66/PageLook.h"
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
#include <map>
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
    // sends nothing and says so once. Then A (the page's devices, `ours`) is read
    // (getRecord), and encoder B is shown, which is silent, answers short (each request
    // echoed with nothing behind it) or answers another command: its Get fails once, the
    // page shows none of A's values (every control as before any read), and Set sends
    // neither B nor A anything. A shown again is not read either: the same look, the same
    // refusal, until its own read.
    void ExpectSetOnlyAfterAReadOfThisDevice(TfmDev& page, uint8_t type, const std::function<void()>& get,
                                             const std::function<void()>& set, const std::function<void()>& getRecord,
                                             std::initializer_list<FakeDevice*> ours)
    {
        set();
        EXPECT_EQ(m_seams.messages, QStringList { ReadTheDeviceFirstText() });
        for (FakeDevice* dev : ours)
            EXPECT_TRUE(Silent(*dev));
        const std::map<std::string, std::string> notRead = pagelook::ShownValues(&page);
        const std::string pageIp = page.GetIp();
        const int pagePort = page.GetPort();
        const int selectedPort = m_selected.SelectedNodePort();

        const std::vector<badanswers::OtherDevice> others = badanswers::OtherDevicesFailing(512);
        for (const auto& other : others) {
            SCOPED_TRACE(other.name);
            m_seams.messages.clear();
            m_selected.Select(type, "127.0.0.1", selectedPort);
            page.SetAddress(pageIp.c_str(), pagePort);
            getRecord();

            FakeDevice b("127.0.0.2");
            if (other.answer)
                b.SetFallback(other.answer);
            m_selected.Select(type, b.Ip(), b.Port());
            page.SetAddress(b.Ip().c_str(), b.Port());
            pagelook::ExpectShows(&page, notRead);
            get();
            EXPECT_EQ(m_seams.messages, QStringList { "Operation failed" });
            pagelook::ExpectShows(&page, notRead);
            devicemarker::Forget(b);
            m_seams.messages.clear();
            set();
            EXPECT_EQ(m_seams.messages, QStringList { ReadTheDeviceFirstText() });
            EXPECT_TRUE(Silent(b));

            m_selected.Select(type, "127.0.0.1", selectedPort);
            page.SetAddress(pageIp.c_str(), pagePort);
            pagelook::ExpectShows(&page, notRead);
            m_seams.messages.clear();
            set();
            EXPECT_EQ(m_seams.messages, QStringList { ReadTheDeviceFirstText() });
            for (FakeDevice* dev : ours)
                EXPECT_TRUE(Silent(*dev));
        }
    }

    FixedSelectedDevice m_selected;
    ISelectedDevice* m_oldProvider;
    DialogSeams m_seams;
    QWidget m_owner;
};

} // namespace encodertest

#pragma once
// What the suites of the remultiplexer pages share: the QPSK-to-TS multiplexer page, and the
// two-tuner remultiplexer and DS3 QAM modulator pages built on it, each against two fake
// devices (the page's own address, and the device selected in the tree that keeps the
// parameter record). The fixture parts, and the cases that run alike on every page they fit.
#include "common/Partial/D85/RemuxPageChecks.h"

#include "DEVFRAME/DevMange.h"
#include "devsim/FakeDevice.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "records/QpskToTransMux/RemuxFakes.h"
#include "support/DialogSeams.h"
#include "support/FindByLabel.h"
#include "support/PostInput.h"
#include "support/RecordPageFixture.h"
#include "z/ctrls/StatusLamp.h"
#include "z/devnode.h"
#include "z/uitext.h"

#include <QColor>
#include <QCoreApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace remuxpage {

// The names the cases of these suites are written in (`using namespace remuxpage;`).
using devsim::Bytes;
using devsim::Concat;
using devsim::FakeDevice;
using devsim::Hex;
using devsim::RecordStore;
using devsim::Reply;

// A tab made current without the page reading what the tab shows.
inline void ShowTabQuietly(QTabWidget* tabs, QWidget* tab)
{
    tabs->blockSignals(true);
    tabs->setCurrentWidget(tab);
    tabs->blockSignals(false);
}

// The parameter sheet shown, its Get and Set clickable, without the sheet reading.
template <class Page>
void ShowParameters(TfmDev* page)
{
    auto* remux = static_cast<Page*>(page);
    ShowTabQuietly(remux->pgc, remux->tabParameters);
}

// Every control on every tab of the page carries a name the operator reads.
template <class Page>
void ExpectEveryControlNamedOnEveryTab(Page* page)
{
    for (int i = 0; i < page->pgc->count(); ++i) {
        page->pgc->blockSignals(true);
        page->pgc->setCurrentIndex(i);
        page->pgc->blockSignals(false);
        EXPECT_EQ(UnnamedControls(page), QStringList()) << page->pgc->tabText(i).toStdString();
    }
}

// The programs the selected device lists, per input channel; each list carries the
// selection table's bytes as its programs' selected bytes. A base of its own, before the
// page fixture: the fake devices' threads read it, so it is built before them and goes
// after them.
class ListedPrograms {
protected:
    ListedPrograms(uint8_t type, int tableSize) : m_listedType(type), m_table(tableSize) {}

    std::vector<Reply> Lists(uint8_t command, uint8_t ch)
    {
        std::lock_guard lock(m_programsMutex);
        const Bytes table = m_table.Table();
        std::vector<PrgInfo> list = m_programs[ch];
        for (size_t i = 0; i < list.size(); ++i)
            list[i].Selected = table[size_t(ch - 1) * 128 + i];
        return remuxsim::ListReplies(m_listedType, command, ch, list);
    }
    void SetPrograms(int ch, std::vector<PrgInfo> programs)
    {
        std::lock_guard lock(m_programsMutex);
        m_programs[ch] = std::move(programs);
    }
    // The input (07) and output (09) lists of channels 1 to `channels`, and the output
    // lists asked with the refresh flag.
    void InstallLists(FakeDevice& dev, uint8_t channels)
    {
        for (uint8_t ch = 1; ch <= channels; ++ch) {
            for (uint8_t command : { uint8_t(0x07), uint8_t(0x09) })
                dev.OnPrefix({ 0x47, m_listedType, command, ch, 0x00 },
                             [this, command, ch](const devsim::Datagram&) { return Lists(command, ch); });
            dev.OnPrefix({ 0x47, m_listedType, 0x09, ch, 0x01 },
                         [this, ch](const devsim::Datagram&) { return Lists(0x09, ch); });
        }
    }

    const uint8_t m_listedType;
    remuxsim::SelectionTable m_table;

private:
    std::mutex m_programsMutex;
    std::map<int, std::vector<PrgInfo>> m_programs;
};

// The page at its own fake device, the device selected in the tree at another; `get` and
// `setHeader` are the record's read and write, `record` what the selected device keeps.
// The suite's constructor adds its devices' rules, then calls Activate().
template <class Page>
class PageFixture : public ::testing::Test {
protected:
    PageFixture(int selectedType, const Bytes& get, const Bytes& setHeader, const Bytes& record)
        : m_get(get), m_setHeader(setHeader), m_record(record), m_params(record)
    {
        SetLanguage(kLangEnglish);
        m_oldProvider = SetSelectedDeviceProvider(&m_selected);
        m_selected.Select(selectedType, "127.0.0.1", m_selectedDev.Port());
        m_params.Install(m_selectedDev, m_get, m_setHeader);
    }
    ~PageFixture() override
    {
        // A poll still out ends before the page and the devices it asks go away.
        JoinDevicePolls();
        m_page.SetActive(false);
        SetSelectedDeviceProvider(m_oldProvider);
    }

    void Activate()
    {
        m_page.SetAddress("127.0.0.1", m_pageDev.Port());
        m_page.InitFrame();
        m_page.SetActive(true);
    }

    std::vector<std::string> SeenBySelected(size_t count) { return Seen(m_selectedDev, count); }

    // The operator's Get; the page's own device answers m_pageReadsOfGet of its requests.
    // What both devices received is then forgotten.
    void Get()
    {
        m_page.btnGetInputClick();
        ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
        m_selectedDev.WaitForCount(1);
        if (m_pageReadsOfGet > 0)
            m_pageDev.WaitForCount(m_pageReadsOfGet);
        m_selectedDev.ClearReceived();
        if (m_pageReadsOfGet > 0)
            m_pageDev.ClearReceived();
    }

    // --- cases every page of this design runs ---------------------------------------------

    // The lamps' poll hits a device that stays silent; every Get click of the operator
    // meanwhile goes out at once and the poll never makes the page busy. In two steps: the
    // selected device falls silent with `tab` shown; the suite then adds what its page's
    // own device needs, and the device is listed online under `listedType`.
    void SilenceTheSelectedDeviceOn(QWidget* tab)
    {
        m_owner.show();
        ShowTabQuietly(m_page.pgc, tab);
        m_selectedDev.ClearRules();
    }
    void ExpectEveryGetClickTakenWhileThePollWaits(int listedType, const QString& streamId)
    {
        GetDevMange().Add("127.0.0.1", listedType);
        m_page.Timer1->setInterval(10);
        ASSERT_TRUE(RunUntil([&] { return DevicePollInFlight(&m_page); }));
        ASSERT_TRUE(m_selectedDev.WaitForCount(1)); // the poll is out at the silent device
        for (size_t i = 1; i <= 20; ++i) {
            PostClick(m_page.btnGetStreamId);
            ASSERT_TRUE(RunUntil([&] { return m_pageDev.ReceivedCount() == i && !DeviceCallInFlight(&m_page); }))
                << i;
            EXPECT_TRUE(m_page.isEnabled());
        }
        JoinDevicePolls();
        GetDevMange().Remove("127.0.0.1", listedType);
        EXPECT_EQ(m_pageDev.ReceivedCount(), 20u);
        EXPECT_EQ(m_page.edtStreamId->text(), streamId);
        EXPECT_GE(m_selectedDev.ReceivedCount(), 1u);
        for (const std::string& poll : HexTexts(m_selectedDev.Received()))
            EXPECT_EQ(poll, devsim::ToHex(m_get));
        EXPECT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
    }

    // The answer to a poll of the device shown before is not this device's.
    void ExpectAPollAnswerAfterAnotherAddressNotShown()
    {
        const QColor before = m_page.spAsi1->BrushColor();
        ASSERT_NE(before, QColor(0, 255, 0));
        m_selectedDev.ClearRules();
        m_selectedDev.OnPrefix(m_get, [answer = Concat({ m_get, m_record })](const devsim::Datagram&) {
            return std::vector<Reply> { Reply(answer, {}, false, 300) };
        });
        m_page.MonitorTick();
        ASSERT_TRUE(m_selectedDev.WaitForCount(1));
        m_page.SetAddress("127.0.0.1", m_pageDev.Port() + 1);
        ASSERT_TRUE(RunUntil([&] { return !DevicePollInFlight(&m_page); }));
        QCoreApplication::processEvents();
        EXPECT_EQ(m_page.spAsi1->BrushColor(), before);
        EXPECT_EQ(m_page.spQpsk->BrushColor(), before);
    }

    const Bytes m_get;
    const Bytes m_setHeader;
    const Bytes m_record;
    size_t m_pageReadsOfGet = 0;
    RecordStore m_params;
    FakeDevice m_pageDev;
    FakeDevice m_selectedDev;
    DialogSeams m_seams;
    FixedSelectedDevice m_selected;
    ISelectedDevice* m_oldProvider = nullptr;
    QWidget m_owner;
    Page m_page { &m_owner };
};

} // namespace remuxpage

#pragma once
// What the suites of the remultiplexer pages share: the QPSK-to-TS multiplexer page, and the
// two-tuner remultiplexer and DS3 QAM modulator pages built on it, each against two fake
// devices (the page's own address, and the device selected in the tree that keeps the
// parameter record). The fixture parts, and the cases that run alike on every page they fit.
#include "common/Partial/D85/RemuxPageChecks.h"

#include "DEVFRAME/DevMange.h"
#include "Monitor1Out/OutputMonitorFrame.h"
#include "devsim/FakeDevice.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "records/QpskToTransMux/RemuxFakes.h"
#include "support/DialogSeams.h"
#include "support/FindByLabel.h"
#include "support/PostInput.h"
#include "support/RecordPageFixture.h"
#include "z/ctrls/Chosen.h"
#include "z/ctrls/StatusLamp.h"
#include "z/devnode.h"
#include "z/uitext.h"

#include "ProgramOrderFrame/program_order_frame.h"
#include "TransparentTransmit/TransparentTransmitFrame.h"
#include "support/DeviceMarker.h"
#include "z/ctrls/ProgramTree.h"

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QLineEdit>
#include <QLineSeries>
#include <QRadioButton>
#include <QTreeWidget>
#include <QCoreApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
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

    // As the main window makes the page and then shows it the device.
    void Activate()
    {
        m_page.SetAddress("127.0.0.1", 0);
        m_page.InitFrame();
        m_page.SetActive(false);
        m_page.SetAddress("127.0.0.1", m_pageDev.Port());
        m_page.SetActive(true);
    }

    std::vector<std::string> SeenBySelected(size_t count) { return Seen(m_selectedDev, count); }

    // The operator's Get; the page's own device answers m_pageReadsOfGet of its requests.
    // What both devices received is then forgotten.
    void Get()
    {
        devicemarker::Forget(m_selectedDev);
        if (m_pageReadsOfGet > 0)
            devicemarker::Forget(m_pageDev);
        m_page.btnGetInputClick();
        ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
        // Forgotten once answered.
        ASSERT_EQ(Seen(m_selectedDev, 1).size(), 1u);
        m_selectedDev.ClearReceived();
        if (m_pageReadsOfGet > 0) {
            ASSERT_EQ(Seen(m_pageDev, m_pageReadsOfGet).size(), m_pageReadsOfGet);
            m_pageDev.ClearReceived();
        }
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
        EXPECT_EQ(devicemarker::CountBeforeMarker(m_pageDev), 20u) << "one Get per click";
        EXPECT_EQ(m_page.edtStreamId->text(), streamId);
        EXPECT_GE(m_selectedDev.ReceivedCount(), 1u);
        for (const std::string& poll : HexTexts(devicemarker::ReceivedBeforeMarker(m_selectedDev)))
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

    // A DevParam read of the page's type (ids 5 SDT, 6 TS id, 7 original network id).
    Bytes ParamRead(uint8_t id) const { return Bytes { 0x47, m_get.at(1), 0x01, id, 0x00 }; }
    Bytes PidMappingRead() const { return Bytes { 0x47, m_get.at(1), 0x0A, 0x00 }; }
    // Every request a page may send as a read, whatever it got back.
    std::vector<Bytes> Reads() const
    {
        return { m_get, Hex("47 0F"), ParamRead(5), ParamRead(6), ParamRead(7), PidMappingRead() };
    }

    // Device A (the fixture's two devices) read on every sheet: the record, the system
    // values, the PID pass tables, the program order and the output lists, whose CA list
    // of channel 1 the page keeps; the lamps lit by a tick. What both devices received is
    // then forgotten.
    void ReadEverySheetOfA()
    {
        const uint8_t t = m_get.at(1);
        const auto param = [this](uint8_t id) { return ParamRead(id); };
        const Bytes pidMapping = PidMappingRead();
        m_pageDev.OnPrefix(param(6), Concat({ param(6), Hex("01 00 04 00 39 30 00 00") }));
        m_pageDev.OnPrefix(param(7), Concat({ param(7), Hex("01 00 04 00 22 00 00 00") }));
        m_pageDev.OnPrefix(param(5), Concat({ param(5), Hex("01 00 01 00 01") }));
        m_pageDev.OnPrefix(pidMapping, Concat({ pidMapping, Hex("01") }));
        for (int ch = 1; ch <= m_page.Model().Kind.Tables; ++ch) {
            const Bytes read { 0x47, t, 0x13, uint8_t(ch) };
            m_selectedDev.OnPrefix(read, Concat({ read, ch == 1 ? Hex("01 01 00 01 10") : Hex("00") }));
        }
        Bytes order(kProgramOrderBlockSize, 0);
        order[1] = 1;
        order[4] = order[6] = 0x34;
        order[5] = order[7] = 0x12;
        m_selectedDev.OnPrefix({ 0x47, t, 0x0A, 0x02 }, Concat({ Bytes { 0x47, t, 0x0A, 0x02 }, order }));
        // Input and output lists, where the suite serves none of its own.
        for (int ch = 1; ch <= m_page.Model().Kind.InCount; ++ch)
            for (uint8_t command : { uint8_t(0x07), uint8_t(0x09) })
                m_selectedDev.OnPrefix({ 0x47, t, command, uint8_t(ch), 0x00 }, [t, command, ch](const devsim::Datagram&) {
                    return remuxsim::ListReplies(t, command, uint8_t(ch), { remuxsim::Program(1, "A", 1) });
                });

        m_page.btnGetInputClick();
        m_page.btnGetStreamIdClick();
        m_page.btnPidMappingGetClick();
        m_page.btnOrgNetworkIdGetClick();
        m_page.btnGetSDTClick();
        m_page.fmTransparentTransmit1btnGetTransparentTransmitTableClick();
        m_page.fmProgram_order1btnGetClick();
        m_page.btnRefreshOutClick();
        m_page.tvInputProgram->setCurrentItem(FindChNode(m_page.tvInputProgram, 1));
        m_page.btnRefreshInputClick();
        ASSERT_TRUE(m_seams.messages.isEmpty()) << m_seams.messages.join('|').toStdString();
        ASSERT_FALSE(m_page.edtStreamId->text().isEmpty());
        ASSERT_FALSE(m_page.edtOrgNetworkId->text().isEmpty());
        ASSERT_TRUE(m_page.rbPidNotMap->isChecked());
        ASSERT_GT(m_page.fmTransparentTransmit1->lvTransparentTransmit->topLevelItemCount(), 0);
        ASSERT_EQ(m_page.fmProgram_order1->lvProgram->topLevelItemCount(), 1);
        ASSERT_GT(FindChNode(m_page.tvInputProgram, 1)->childCount(), 0);
        CaEmmList& ca = m_page.Model().OutCa[0];
        ca.Count = 1;
        ca.CaSystemId[0] = 0x0B00;
        ca.EmmPid[0] = 0x0123;
        m_page.MonitorTick();
        ASSERT_TRUE(RunUntil([&] { return !DevicePollInFlight(&m_page); }));
        ASSERT_NE(m_page.spAsi1->BrushColor(), QColor(Qt::white));   // A's lock
        devicemarker::Forget(m_pageDev);
        devicemarker::Forget(m_selectedDev);
    }

    // The page shows none of the values a read gave: the system values, the PID pass list,
    // the program order, the trees and the CA list, the lamps.
    void ExpectNoSystemValueListOrTreeShown()
    {
        EXPECT_EQ(m_page.edtStreamId->text(), "");
        EXPECT_EQ(m_page.edtOrgNetworkId->text(), "");
        for (const QRadioButton* choice : { m_page.rbPidMap, m_page.rbPidNotMap, m_page.rbSDT_Send, m_page.rbSDT_Not_Send })
            EXPECT_FALSE(choice->isChecked()) << choice->objectName().toStdString();
        EXPECT_EQ(m_page.fmTransparentTransmit1->lvTransparentTransmit->topLevelItemCount(), 0);
        EXPECT_EQ(m_page.fmProgram_order1->lvProgram->topLevelItemCount(), 0);
        EXPECT_EQ(FindChNode(m_page.tvInputProgram, 1)->childCount(), 0);
        EXPECT_EQ(FindChNode(m_page.tvOut1Program, 1)->childCount(), 0);
        m_page.tvOut1Program->setCurrentItem(FindChNode(m_page.tvOut1Program, 1));
        m_page.tvOut1ProgramClick();
        EXPECT_EQ(m_page.lvOutCa->topLevelItemCount(), 0);
        for (const TYesNoShape* lamp : { m_page.spAsi1, m_page.spAsi2, m_page.spQpsk, m_page.spAsi3 })
            EXPECT_EQ(lamp->BrushColor(), QColor(Qt::white)) << lamp->objectName().toStdString();
    }

    // Every write control the operator presses is refused once, with "Read the device
    // first." where the write needs a value no read of the device shown gave, and naming the
    // field where a switch shows neither choice (the record's Set, when `withRecordSet`,
    // tells its own reason).
    void ExpectEveryWriteRefused(bool withRecordSet)
    {
        // The DS3 modulator shows its system values on its parameter sheet.
        QWidget* system = m_page.pgc->indexOf(m_page.tabSystem) >= 0 ? m_page.tabSystem : m_page.tabParameters;
        struct Press {
            QWidget* sheet;
            QAbstractButton* button;
            QString refusal;   // the box's text; empty: the write's own reason
        };
        const QString notRead = ReadTheDeviceFirstText();
        std::vector<Press> presses = {
            { system, m_page.btnSetStreamId, notRead },
            { system, m_page.btnPidMappingSet, NoChoiceText(ChoiceFieldName(m_page.rbPidMap)) },
            { system, m_page.btnOrgNetworkIdSet, notRead },
            { system, m_page.btnSetSDT, NoChoiceText(ChoiceFieldName(m_page.rbSDT_Send)) },
            { m_page.tabTransparentTransmit, m_page.fmTransparentTransmit1->btnSetTransparentTransmitTable, notRead },
            { m_page.TabProgram_order, m_page.fmProgram_order1->btnSet, notRead },
            { m_page.tabMux, m_page.btnModifCA, notRead },
        };
        if (withRecordSet)
            presses.insert(presses.begin(), Press { m_page.tabParameters, m_page.btnSetInput, QString() });
        for (const Press& press : presses) {
            SCOPED_TRACE(press.button->objectName().toStdString());
            ShowTabQuietly(m_page.pgc, press.sheet);
            if (!press.button->isVisible())
                continue;   // a part this device does not have (the DS3 modulator's SDT)
            m_seams.messages.clear();
            recordguard::ClickAndWait(press.button);
            ASSERT_EQ(m_seams.messages.size(), 1) << m_seams.messages.join('|').toStdString();
            if (!press.refusal.isEmpty()) {
                EXPECT_EQ(m_seams.messages.front(), press.refusal);
            }
        }
    }

    // Nothing but reads reached the device before now.
    void ExpectOnlyReadsReached(FakeDevice& dev)
    {
        const std::vector<Bytes> reads = Reads();
        for (const devsim::Datagram& d : devicemarker::ReceivedBeforeMarker(dev))
            EXPECT_NE(std::find(reads.begin(), reads.end(), d.bytes), reads.end()) << devsim::ToHex(d.bytes);
    }

    // A read on every sheet (ReadEverySheetOfA). The window then selects B, whose two
    // devices answer every request with its own bytes only: no read of B succeeds, and a
    // write would be taken. The page shows none of A's values, and every write control the
    // operator presses sends B nothing but reads; each is refused once.
    void ExpectNothingOfTheDeviceShownBeforeReachesTheNext(int treeType)
    {
        ReadEverySheetOfA();
        const QString timeout = m_page.edtTransMux_Timeout->text();

        FakeDevice bPage;
        FakeDevice bSelected;
        for (FakeDevice* b : { &bPage, &bSelected })
            b->SetFallback([](const devsim::Datagram& d) { return std::vector<Reply> { Reply(d.bytes) }; });
        m_selected.Select(treeType, "127.0.0.1", bSelected.Port());
        m_page.SetAddress("127.0.0.1", bPage.Port());
        m_page.SetActive(true);
        m_owner.resize(1200, 900);
        m_page.resize(1200, 900);
        m_owner.show();

        ExpectNoSystemValueListOrTreeShown();
        EXPECT_EQ(m_page.edtFreq->text(), "");
        EXPECT_EQ(m_page.cbQamMode->currentIndex(), -1);
        // A program setting is no device's.
        EXPECT_EQ(m_page.edtTransMux_Timeout->text(), timeout);

        ExpectEveryWriteRefused(true);
        for (FakeDevice* b : { &bPage, &bSelected })
            ExpectOnlyReadsReached(*b);
        EXPECT_TRUE(Silent(m_pageDev));
        EXPECT_TRUE(Silent(m_selectedDev));
    }

    // A read on every sheet (ReadEverySheetOfA); then B, which never answers, is shown; then
    // A again, whose selection reads only its parameter record (the page's own device
    // gives none of the values beside it this time). The page shows none of A's earlier
    // values, and every write of a value the earlier showing read sends A nothing and says
    // "Read the device first.".
    void ExpectADeviceMetAgainShowsAndWritesAsNotRead(int treeType)
    {
        ReadEverySheetOfA();
        FakeDevice bPage;
        FakeDevice bSelected;
        m_selected.Select(treeType, "127.0.0.1", bSelected.Port());
        m_page.SetAddress("127.0.0.1", bPage.Port());
        m_page.SetAddress("127.0.0.1", m_pageDev.Port());
        m_selected.Select(treeType, "127.0.0.1", m_selectedDev.Port());
        m_pageDev.ClearRules();
        m_pageDev.SetFallback([](const devsim::Datagram& d) { return std::vector<Reply> { Reply(d.bytes) }; });
        m_page.SetActive(true);
        m_owner.resize(1200, 900);
        m_page.resize(1200, 900);
        m_owner.show();
        EXPECT_TRUE(Silent(bPage));
        EXPECT_TRUE(Silent(bSelected));
        m_seams.messages.clear();

        ExpectNoSystemValueListOrTreeShown();
        ExpectEveryWriteRefused(false);
        ExpectOnlyReadsReached(m_pageDev);
        ExpectOnlyReadsReached(m_selectedDev);
    }

    // The monitor's readings and the lamps of A (a sample, the highest rate, a curve, the
    // locks), then B shown, which never answers, then A again: the monitor shows none of
    // A's readings (its edits as before any reading, every point of its curve blank) and the
    // lamps none of A's locks; A's next reading rolls on from the blank curve.
    void ExpectNoMonitorReadingOfTheDeviceShownBefore(int treeType)
    {
        const uint8_t t = m_get.at(1);
        TfmMonitor1Out* monitor = m_page.fmMonitor;
        const auto readings = [monitor] {
            return QStringList { monitor->edtCurPrgCount->text(), monitor->edtCurStream->text(),
                                 monitor->edtMaxStream->text() };
        };
        // The points of the curve above the blank ones (a rate of the device's).
        const auto sampled = [monitor] {
            int points = 0;
            for (int i = 0; i < monitor->Series1->count(); ++i)
                points += monitor->Series1->at(i).y() >= 0 ? 1 : 0;
            return points;
        };
        const auto lamps = [this] {
            return std::vector<QColor> { m_page.spAsi1->BrushColor(), m_page.spAsi2->BrushColor(),
                                         m_page.spQpsk->BrushColor(), m_page.spAsi3->BrushColor() };
        };
        const QStringList notRead = readings();
        const std::vector<QColor> unlit = lamps();
        ASSERT_EQ(unlit, std::vector<QColor>(4, QColor(Qt::white)));
        m_owner.show();
        m_page.pgc->setCurrentWidget(m_page.tabMonitor);
        const Bytes rate { 0x47, t, 0x10 };
        m_selectedDev.OnPrefix(rate, Concat({ rate, Hex("05 27 10") }));
        m_page.MonitorTick();
        ASSERT_TRUE(RunUntil([&] { return !DevicePollInFlight(&m_page); }));
        ASSERT_NE(readings(), notRead);
        ASSERT_EQ(sampled(), 1);
        ASSERT_NE(lamps(), unlit);

        FakeDevice bPage;
        FakeDevice bSelected;
        m_selected.Select(treeType, "127.0.0.1", bSelected.Port());
        m_page.SetAddress("127.0.0.1", bPage.Port());
        EXPECT_EQ(readings(), notRead);
        EXPECT_EQ(sampled(), 0);
        EXPECT_EQ(lamps(), unlit);
        m_selected.Select(treeType, "127.0.0.1", m_selectedDev.Port());
        m_page.SetAddress("127.0.0.1", m_pageDev.Port());
        EXPECT_EQ(readings(), notRead);
        EXPECT_EQ(sampled(), 0);
        EXPECT_EQ(lamps(), unlit);
        EXPECT_EQ(monitor->MaxRate(), 0);

        m_page.MonitorTick();
        ASSERT_TRUE(RunUntil([&] { return !DevicePollInFlight(&m_page); }));
        EXPECT_EQ(monitor->Series1->count(), 25);
        EXPECT_EQ(sampled(), 1);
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

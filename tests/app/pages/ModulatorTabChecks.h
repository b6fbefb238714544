#pragma once
// What the QAM and QPSK modulator tab tests share: the window started with the one
// modulator tab under test and its page at short time-outs, a fake modulator that answers
// the parameter read and takes every write, and the helpers both suites check with.
#include "app/mainwindow/MainWindowFixture.h"
#include "support/FindByLabel.h"
#include "support/RecordPageFixture.h"
#include "z/nit.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace mwtest {

using devsim::Concat;
using devsim::ToHex;

// A parameter record with another command byte (03 in a read reply, 04 in a write).
inline Bytes WithCommand(Bytes record, uint8_t command)
{
    record[2] = command;
    return record;
}

// A row of a cable NIT: the stream of `network` at `mhz`, 64QAM at 6.875 Msym/s.
inline NitCableEntry CableStream(uint16_t tsId, uint16_t network, double mhz)
{
    NitCableEntry e;
    e.transport_stream_id = tsId;
    e.original_network_id = network;
    e.frequency = mhz;
    e.modulation = 3;
    e.symbol_rate = 6.875;
    return e;
}

// TTab: the window's tab class; TPage: its page, whose Timeouts the fixture shortens.
template <typename TTab, typename TPage>
class ModulatorTabFixture : public MainWindow {
protected:
    using PageTimeouts = decltype(std::declval<TPage&>().Timeouts);

    // The tab the factory `create` makes in the window's `slot` for tree type `treeType`;
    // the modulator's command group and the parameter record its fake answers with.
    ModulatorTabFixture(TBuiltInTabFactory TBuiltInTabFactories::*slot, TBuiltInTabFactory create, int treeType,
                        uint8_t group, Bytes record, PageTimeouts shortTimeouts)
        : m_slot(slot)
        , m_create(create)
        , m_treeType(treeType)
        , m_group(group)
        , m_record(std::move(record))
        , m_shortTimeouts(shortTimeouts)
    {
    }

    void SetUp() override
    {
        MainWindow::SetUp();
        BuiltInTabFactories().*m_slot = m_create;
        Start();
        tab = dynamic_cast<TTab*>(form->BuiltInTab(m_treeType));
        ASSERT_TRUE(tab);
        page = tab->Page();
        page->Timeouts = m_shortTimeouts;
    }

    // 47 group 03, the parameter read, and 47 group 04, the write.
    Bytes ReadHead() const { return { 0x47, m_group, 0x03 }; }
    Bytes WriteHead() const { return { 0x47, m_group, 0x04 }; }

    // A modulator that answers the read with `record` (the suite's own when none is
    // given) and takes every write.
    void Serve(FakeDevice& dev) { Serve(dev, m_record); }
    void Serve(FakeDevice& dev, const Bytes& record)
    {
        dev.OnPrefix(ReadHead(), record);
        dev.OnPrefix(WriteHead(), WriteHead());
    }

    // The device forgets what it answered and answers only `head`, with `reply`; an empty
    // reply leaves it silent.
    static void AnswerOnly(FakeDevice& dev, const Bytes& head, const Bytes& reply)
    {
        dev.ClearRules();
        if (!reply.empty())
            dev.OnPrefix(head, reply);
    }

    // Adds the device to the tree (marked online when asked) and clicks it.
    TDevTreeItem* Select(FakeDevice& dev, bool online = false)
    {
        TDevTreeItem* node = AddDevice(nullptr, m_treeType, dev.Ip(), dev.Port());
        if (online)
            MarkOnline(node);
        Click(node);
        return node;
    }

    // Another loopback address at each call: a click on the device shown does nothing, so
    // a case that must be read again selects a device of its own.
    std::string NextAddress() { return "127.0.0." + std::to_string(m_nextHost++); }

    // After the captions are made, every control of these sheets can be reached by name.
    void ExpectEveryControlNamed(std::initializer_list<QWidget*> sheets)
    {
        tab->FormShow();
        for (QWidget* sheet : sheets)
            EXPECT_EQ(UnnamedControls(sheet), QStringList {}) << sheet->objectName().toStdString();
    }

    TTab* tab = nullptr;
    TPage* page = nullptr;

private:
    TBuiltInTabFactory TBuiltInTabFactories::*m_slot;
    TBuiltInTabFactory m_create;
    int m_treeType;
    uint8_t m_group;
    Bytes m_record;
    PageTimeouts m_shortTimeouts;
    int m_nextHost = 20;
};

} // namespace mwtest

// The program multiplex helper driving a host page over a fake 4-in-1 encoder: the device
// keeps a selection table (5 channels x 32 programs) and reports every channel's programs
// with their selection bytes, so selecting a program shows in both trees.
#include "MulHelper/MulHelper.h"
#include "ProgramOrderFrame/ProgramInfoDialog.h"
#include "common/nit/message_icons.h"
#include "devsim/FakeDevice.h"
#include "support/DeviceMarker.h"
#include "support/DialogSeams.h"
#include "z/ctrls/ProgramTree.h"
#include "z/requests.h"
#include "z/uitext.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

using devsim::Bytes;
using devsim::Hex;

// Runs the helper's refresh, select and modify calls against a fake device that answers real
// datagrams. The helper calls back into TestHost, which turns each request into an exchange with
// FakeEncoder, and the tests then compare the datagrams sent, the device's table, the tree nodes
// and the messages shown. A channel has to be refreshed before its program nodes can be used,
// since initialisation leaves the channels empty. The selection table held by the device ties both
// trees together: a write changes it, and the next list reports it.
constexpr int kChannels = 5;
// Channels count from 1 and programs from 0, so a program's byte sits at (channel - 1) * 32 +
// index. Program 0 of channel 2 is byte 32.
constexpr int kPerChannel = 32;
constexpr int kTable = kChannels * kPerChannel;

// The device: programs per channel and the selection table.
class FakeEncoder {
public:
    FakeEncoder()
    {
        m_selection.assign(kTable, 0);
        dev.OnPrefix(Hex("47 57 06"), [this](const devsim::Datagram& d) { return List(d, false); });
        // The same command both lists and applies. A fifth byte of 1 means apply and gets its five
        // bytes echoed; other requests are answered with the channel's output list. The size test
        // comes first because a shorter datagram has no fifth byte.
        dev.OnPrefix(Hex("47 57 08"), [this](const devsim::Datagram& d) {
            if (d.bytes.size() >= 5 && d.bytes[4] == 1)
                return std::vector<devsim::Reply> { devsim::Reply(Bytes(d.bytes.begin(), d.bytes.begin() + 5)) };
            return List(d, true);
        });
        // The table follows a nine-byte head. Returning no replies at all plays a device that does
        // not answer, and a smaller selectionLength cuts the table short while the head stays the
        // same.
        dev.OnPrefix(Hex("47 57 01 02 00"), [this](const devsim::Datagram&) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (silentSelection)
                return std::vector<devsim::Reply> {};
            Bytes reply = Hex("47 57 01 02 00 00 01 A0 00");
            reply.insert(reply.end(), m_selection.begin(), m_selection.begin() + selectionLength);
            return std::vector<devsim::Reply> { devsim::Reply(reply) };
        });
        // The silent case returns before the copy, so an unanswered write also leaves the table as
        // it was. Otherwise the bytes after the nine-byte head replace the table and the head
        // alone is echoed as the acknowledgement.
        dev.OnPrefix(Hex("47 57 02 02 00"), [this](const devsim::Datagram& d) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (silentWrites)
                return std::vector<devsim::Reply> {};
            std::copy(d.bytes.begin() + 9, d.bytes.end(), m_selection.begin());
            return std::vector<devsim::Reply> { devsim::Reply(Bytes(d.bytes.begin(), d.bytes.begin() + 9)) };
        });
    }
    void SetPrograms(int channel, int count)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_programs[channel - 1] = count;
    }
    void Select(int channel, int index, uint8_t value)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_selection[size_t((channel - 1) * kPerChannel + index)] = value;
    }
    uint8_t Selection(int channel, int index)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_selection[size_t((channel - 1) * kPerChannel + index)];
    }
    // The datagrams that began with the prefix, of all that were sent before now.
    std::vector<Bytes> Sent(const Bytes& prefix) const { return devicemarker::SentBeforeMarker(dev, prefix); }

    devsim::FakeDevice dev;
    std::atomic<bool> silentSelection { false };
    std::atomic<bool> silentWrites { false };
    // Silences the input and output lists, but not the apply request, which is answered before
    // List is called.
    std::atomic<bool> silentLists { false };
    // Must not exceed kTable, because the reply copies this many bytes from the start of the
    // table.
    std::atomic<size_t> selectionLength { kTable };

private:
    // Both lists carry all the channel's programs, whether selected or not. The helper has to pick
    // the selected ones for the output tree by their selection byte. A channel outside 1 to 5 gets
    // no reply, which also keeps the array index in range.
    std::vector<devsim::Reply> List(const devsim::Datagram& d, bool output)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (silentLists || d.bytes.size() < 4 || d.bytes[3] < 1 || d.bytes[3] > kChannels)
            return {};
        const int channel = d.bytes[3];
        const int count = m_programs[channel - 1];
        Bytes reply = { 0x47, 0x57, uint8_t(output ? 0x08 : 0x06), uint8_t(channel), 0, 0, 0, uint8_t(count) };
        for (int i = 0; i < count; ++i) {
            PrgInfo p {};
            // The name has a space at each end, yet the tests expect node text such as "Program 1
            // Prg2-0" with no space after it.
            std::snprintf(p.Name, sizeof p.Name, " Prg%d-%d ", channel, i);
            // The values differ by program so that a test can tell records apart: program 1 of
            // channel 1 has number 101 and PMT PID 0x101.
            p.ProgramNumber = uint32_t(channel * 100 + i);
            p.PmtPid = uint16_t(0x100 + i);
            p.PcrPid = uint16_t(0x200 + i);
            p.StreamCount = 1;
            p.StreamType[0] = 2;
            p.StreamPid[0] = uint16_t(0x300 + i);
            // Read from the table at the time of the request, so a selection written earlier shows
            // in the next list.
            p.Selected = m_selection[size_t((channel - 1) * kPerChannel + i)];
            uint8_t tlv[kMaxPrgTlvSize];
            const int n = BuildPrgTlv(p, tlv, sizeof tlv);
            reply.insert(reply.end(), tlv, tlv + n);
        }
        return { devsim::Reply(reply) };
    }

    std::mutex m_mutex;
    int m_programs[kChannels] = {};
    Bytes m_selection;
};

// A 4-in-1 encoder page as far as the helper sees it.
class TestHost : public MulInterface {
public:
    TestHost(const std::string& ip, int port) : m_ip(ip), m_port(port)
    {
        MulHelperInit(&helper, &input, &output, kChannels);
        // The helper reaches the device and the page through this pointer, so it is set before a
        // test can refresh or select.
        helper.Interface = this;
    }
    // The body runs before the members are destroyed, so both trees still exist while the helper
    // is freed.
    ~TestHost() override { MulHelperFree(&helper, false); }

    void ApplyOutput(uint8_t channel) override { Exchange({ 0x47, 0x57, 0x08, channel, 0x01 }, nullptr, 0); }
    void RefreshOutputView() override
    {
        for (int ch = 1; ch <= kChannels; ++ch)
            MulHelperRefreshOutput(&helper, FindChNode(&output, ch), 1);
        output.topLevelItem(0)->setExpanded(true);
    }
    QTreeWidgetItem* FindInputNode(int channel, int programIndex) override
    {
        return FindPrgNode(&input, channel, programIndex);
    }
    int GetInputPrograms(uint8_t channel, uint8_t* buffer, int size) override
    {
        return Exchange({ 0x47, 0x57, 0x06, channel }, buffer, size);
    }
    int GetOutputPrograms(uint8_t channel, uint8_t* buffer, int size) override
    {
        return Exchange({ 0x47, 0x57, 0x08, channel, 0x00 }, buffer, size);
    }
    // The length is the buffer's room on entry and the number of table bytes on return. A reply of
    // 29 bytes gives 20, and one with nothing after the nine-byte head counts as a failure.
    bool ReadSelection(uint8_t* buffer, int* length) override
    {
        Bytes reply(2048);
        const int n = Exchange({ 0x47, 0x57, 0x01, 0x02, 0x00 }, reply.data(), int(reply.size()));
        if (n <= 9)
            return false;
        *length = std::min(n - 9, *length);
        std::memcpy(buffer, reply.data() + 9, size_t(*length));
        return true;
    }
    bool WriteSelection(const uint8_t* buffer, int length) override
    {
        Bytes request = Hex("47 57 02 02 00 01 00 A0 00");
        request.insert(request.end(), buffer, buffer + length);
        // The capacity of 0 makes any non-empty reply return 0, so success means that the device
        // answered, whatever it said. Silence gives -1.
        return Exchange(request, nullptr, 0) >= 0;
    }
    void ModifyProgram(const PrgInfo& record) override { modified.push_back(record); }
    QTreeWidgetItem* AddProgramNode(QTreeWidgetItem* parent, int image, const PrgInfo& record, const QString& text,
                                    int number) override
    {
        return AddPrgNode(parent, image, record, text, number);
    }

    QTreeWidget input;
    QTreeWidget output;
    MulHelper helper;
    std::vector<PrgInfo> modified;

private:
    // Returns the bytes handed over, cut to the capacity, or -1 when the exchange failed or the
    // reply was empty. A null reply suits callers who need just the outcome.
    int Exchange(const Bytes& request, uint8_t* reply, int capacity)
    {
        Bytes scratch(2048);
        const ExchangeResult r = Ask(Peer { m_ip, m_port }, request, {}, scratch, 200);
        if (!r || r.length == 0)
            return -1;
        const int n = std::min(r.length, capacity);
        if (reply)
            std::memcpy(reply, scratch.data(), size_t(n));
        return n;
    }
    std::string m_ip;
    int m_port;
};

class MulHelperTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetLanguage(kLangEnglish); }
    QTreeWidgetItem* InputChannel(int ch) { return FindChNode(&host.input, ch); }
    QTreeWidgetItem* OutputChannel(int ch) { return FindChNode(&host.output, ch); }

    // Declared before the host because the host's initialiser reads the address and port of the
    // running device. Members are destroyed in reverse, so the host goes first.
    FakeEncoder device;
    TestHost host { device.dev.Ip(), device.dev.Port() };
    DialogSeams seams;
};

TEST_F(MulHelperTest, InitBuildsTwoTreesOfEmptyChannels)
{
    ASSERT_EQ(host.input.topLevelItemCount(), 1);
    EXPECT_EQ(host.input.topLevelItem(0)->text(0), "Input Program Information");
    EXPECT_EQ(host.output.topLevelItem(0)->text(0), "Output Program Information");
    ASSERT_EQ(host.input.topLevelItem(0)->childCount(), kChannels);
    EXPECT_EQ(InputChannel(5)->text(0), "CH5");
    EXPECT_EQ(GetNodeImage(OutputChannel(1)), 3);
    ASSERT_NE(MulHelperTableOf(OutputChannel(5)), nullptr);
    EXPECT_EQ(MulHelperTableOf(OutputChannel(5))->Count, 0);
    // The two trees hold separate tables even for the same channel, so refreshing one does not
    // overwrite the other's records.
    EXPECT_NE(MulHelperTableOf(OutputChannel(5)), MulHelperTableOf(InputChannel(5)));
}

TEST_F(MulHelperTest, SelectInInputTreeSetsTheByteAndMovesOn)
{
    device.SetPrograms(2, 3);
    MulHelperRefreshInput(&host.helper, InputChannel(2));
    ASSERT_EQ(InputChannel(2)->childCount(), 3);
    EXPECT_EQ(InputChannel(2)->text(0), "CH2 Program Count3");
    EXPECT_EQ(GetNodeImage(InputChannel(2)->child(0)), 6);
    EXPECT_EQ(InputChannel(2)->child(0)->text(0), "Program 1 Prg2-0");

    MulHelperSelectProgram(&host.helper, InputChannel(2)->child(0), kPerChannel, 1);
    const auto writes = device.Sent(Hex("47 57 02"));
    ASSERT_EQ(writes.size(), 1u);
    Bytes expected = Hex("47 57 02 02 00 01 00 A0 00");
    Bytes table(kTable, 0);
    // Program 0 of channel 2 is byte (2 - 1) * 32 + 0 = 32. The whole table is sent, not the
    // single changed byte.
    table[kPerChannel] = 1;
    expected.insert(expected.end(), table.begin(), table.end());
    EXPECT_EQ(devsim::ToHex(writes[0]), devsim::ToHex(expected));
    EXPECT_EQ(GetNodeImage(InputChannel(2)->child(0)), 4);
    EXPECT_EQ(host.input.currentItem(), InputChannel(2)->child(1));
    // The apply request names the channel that was changed and is sent once for one selection.
    EXPECT_EQ(device.Sent(Hex("47 57 08 02 01")).size(), 1u);
    ASSERT_EQ(OutputChannel(2)->childCount(), 1) << "the output view is rebuilt";
    EXPECT_EQ(OutputChannel(2)->text(0), "CH2 Program Count1");

    // The last program of the channel: its icon changes, the selection stays.
    host.input.setCurrentItem(InputChannel(2)->child(2));
    MulHelperSelectProgram(&host.helper, InputChannel(2)->child(2), kPerChannel, 1);
    EXPECT_EQ(device.Selection(2, 2), 1);
    EXPECT_EQ(GetNodeImage(InputChannel(2)->child(2)), 4);
    EXPECT_EQ(host.input.currentItem(), InputChannel(2)->child(2));
}

TEST_F(MulHelperTest, UnselectInOutputTreeSelectsTheNeighbour)
{
    device.SetPrograms(1, 3);
    for (int i = 0; i < 3; ++i)
        device.Select(1, i, 1);
    // The input channel is filled as well, because unselecting in the output tree must also change
    // the icon of the matching input node.
    MulHelperRefreshInput(&host.helper, InputChannel(1));
    host.RefreshOutputView();
    ASSERT_EQ(OutputChannel(1)->childCount(), 3);

    MulHelperSelectProgram(&host.helper, OutputChannel(1)->child(2), kPerChannel, 0);
    EXPECT_EQ(device.Selection(1, 2), 0);
    EXPECT_EQ(device.Selection(1, 1), 1);
    EXPECT_EQ(GetNodeImage(InputChannel(1)->child(2)), 6);
    ASSERT_EQ(OutputChannel(1)->childCount(), 2);
    // The removed program was the last one, so after the rebuild the current item is the one
    // before it, now at index 1.
    EXPECT_EQ(host.output.currentItem(), OutputChannel(1)->child(1));
}

TEST_F(MulHelperTest, NothingIsWrittenWithoutATrustedSelectionTable)
{
    device.SetPrograms(2, 3);
    MulHelperRefreshInput(&host.helper, InputChannel(2));
    QTreeWidgetItem* program = InputChannel(2)->child(1);

    MessageIcons icons;
    device.silentSelection = true;
    MulHelperSelectProgram(&host.helper, program, kPerChannel, 1);
    // A table 20 bytes long has no byte for channel 2.
    device.silentSelection = false;
    device.selectionLength = 20;
    // This read succeeds with 20 bytes, but program 1 of channel 2 needs byte 33, so the helper
    // has to stop before writing.
    MulHelperSelectProgram(&host.helper, program, kPerChannel, 1);

    ASSERT_TRUE(device.dev.WaitForCount(3)) << "one list and two selection reads";
    EXPECT_EQ(device.Sent(Hex("47 57 01 02 00")).size(), 2u);
    EXPECT_TRUE(device.Sent(Hex("47 57 02")).empty());
    EXPECT_TRUE(device.Sent(Hex("47 57 08 02 01")).empty());
    EXPECT_EQ(GetNodeImage(program), 6);
    EXPECT_EQ(seams.messages, QStringList({ "Operation failed", "Operation failed" }));
    EXPECT_EQ(icons.icons, std::vector<MsgIcon>({ MsgIcon::Information, MsgIcon::Information }));
}

TEST_F(MulHelperTest, ATableTheDeviceDidNotTakeChangesNothing)
{
    device.SetPrograms(2, 3);
    MulHelperRefreshInput(&host.helper, InputChannel(2));
    QTreeWidgetItem* program = InputChannel(2)->child(1);
    // The selected node is made current so that an unwanted move to the next program would show in
    // the check below.
    host.input.setCurrentItem(program);

    MessageIcons icons;
    device.silentWrites = true;
    MulHelperSelectProgram(&host.helper, program, kPerChannel, 1);
    EXPECT_EQ(device.Sent(Hex("47 57 02")).size(), 1u) << "the write went out";
    EXPECT_EQ(device.Selection(2, 1), 0);
    EXPECT_EQ(GetNodeImage(program), 6) << "the icon does not claim a selection the device lacks";
    EXPECT_EQ(host.input.currentItem(), program);
    EXPECT_TRUE(device.Sent(Hex("47 57 08 02 01")).empty()) << "nothing applied";
    EXPECT_EQ(seams.messages, QStringList({ "Operation failed" }));
    EXPECT_EQ(icons.icons, std::vector<MsgIcon>({ MsgIcon::Information }));
}

TEST_F(MulHelperTest, ChannelKeepsItsProgramsWhenTheDeviceIsSilent)
{
    device.SetPrograms(3, 2);
    MulHelperRefreshInput(&host.helper, InputChannel(3));
    ASSERT_EQ(InputChannel(3)->childCount(), 2);
    device.silentLists = true;
    // The unanswered list must not be taken for an empty one: nodes and count stay as last read.
    MulHelperRefreshInput(&host.helper, InputChannel(3));
    EXPECT_EQ(InputChannel(3)->childCount(), 2);
    EXPECT_EQ(InputChannel(3)->text(0), "CH3 Program Count2");
    // A program node is not a channel: nothing is read.
    const size_t before = devicemarker::CountBeforeMarker(device.dev);
    MulHelperRefreshInput(&host.helper, InputChannel(3)->child(0));
    EXPECT_EQ(devicemarker::CountBeforeMarker(device.dev), before);
}

TEST_F(MulHelperTest, ModifyEditsACopyAndSendsIt)
{
    device.SetPrograms(1, 2);
    MulHelperRefreshInput(&host.helper, InputChannel(1));

    // A channel node and the root are not programs, so each call gives a message and opens no
    // dialog.
    MulHelperModifyProgram(&host.helper, InputChannel(1));
    MulHelperModifyProgram(&host.helper, host.input.topLevelItem(0));
    EXPECT_EQ(seams.messages, QStringList({ "Please Select Program Number", "Please Select Program Number" }));
    EXPECT_EQ(seams.modalCount, 0);

    int rows = 0;
    // Stands in for the operator: it edits a cell of the dialog's list and accepts. The text
    // "0123" is read as hexadecimal and comes back as PMT PID 0x123.
    seams.modal = [&](QDialog* d) {
        auto* box = qobject_cast<TAboutBox13*>(d);
        rows = box->lvPrgInfo->topLevelItemCount();
        EXPECT_EQ(box->lvPrgInfo->topLevelItem(5)->text(0), "VideoPid") << "no provider row";
        box->lvPrgInfo->topLevelItem(2)->setText(2, "0123");
        return int(QDialog::Accepted);
    };
    MulHelperModifyProgram(&host.helper, InputChannel(1)->child(1));
    EXPECT_EQ(rows, 6);
    ASSERT_EQ(host.modified.size(), 1u);
    EXPECT_EQ(int(host.modified[0].PmtPid), 0x123);
    EXPECT_EQ(int(host.modified[0].ProgramNumber), 101);
    EXPECT_EQ(int(MulHelperTableOf(InputChannel(1))->Items[1].PmtPid), 0x101) << "the table keeps the device's record";

    seams.modal = [](QDialog* d) {
        qobject_cast<TAboutBox13*>(d)->lvPrgInfo->topLevelItem(3)->setText(2, "pcr?");
        return int(QDialog::Accepted);
    };
    // The dialog is accepted, but "pcr?" is not a number, so no second record reaches the host.
    MulHelperModifyProgram(&host.helper, InputChannel(1)->child(0));
    EXPECT_EQ(host.modified.size(), 1u);
}

TEST(MulHelperSelectionByte, StaysInsideTheTableAndTheChannel)
{
    uint8_t table[kTable] = {};
    // The highest valid pair lands on the last byte: (5 - 1) * 32 + 31 = 159.
    EXPECT_TRUE(MulHelperSetSelectionByte(table, kTable, kPerChannel, 5, 31, 1));
    EXPECT_EQ(table[kTable - 1], 1);
    EXPECT_FALSE(MulHelperSetSelectionByte(table, kTable, kPerChannel, 6, 0, 1));
    // Index 32 would give byte 32, which is inside the table but belongs to program 0 of channel
    // 2. A check against the table length alone would let it through.
    EXPECT_FALSE(MulHelperSetSelectionByte(table, kTable, kPerChannel, 1, 32, 1)) << "next channel's slot";
    EXPECT_FALSE(MulHelperSetSelectionByte(table, kTable, kPerChannel, 0, 0, 1));
    EXPECT_FALSE(MulHelperSetSelectionByte(table, kTable, kPerChannel, 1, -1, 1));
    // The refused calls left the table untouched, so the byte set first is still the sole 1 in it.
    EXPECT_EQ(std::count(table, table + kTable, 1), 1);
}

} // namespace

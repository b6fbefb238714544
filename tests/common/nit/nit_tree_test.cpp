// The NIT tree editor against a fake device: the NIT fetched in pages, edited as a tree,
// and set back in numbered datagrams; raw sections parsed; values typed by the operator.
#include "nit_common.h"

#include "NitTreeFrame/NitTreeFrame.h"
#include "platform/gui/ShownDevice.h"
#include "support/DeviceMarker.h"
#include "support/PostInput.h"
#include "z/nit.h"
#include "z/nit_tree.h"

#include <QAction>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <atomic>
#include <functional>
#include <map>

using devsim::Bytes;
using devsim::Hex;
using devsim::ToHex;

namespace {

NitStreamValue CableStream(int ts, double mhz)
{
    NitStreamValue s;
    s.transportStreamId = ts;
    s.originalNetworkId = 0x55;
    NitDescriptorValue d;
    d.tag = 0x44;
    d.frequency = mhz;
    d.modulation = 3;
    d.symbolRate = 6.875;
    s.descriptors.push_back(d);
    return s;
}

// One section of 25 streams: three packets, 564 bytes.
NitSectionValue DeviceSection()
{
    NitSectionValue s;
    s.networkId = 0x3344;
    NitDescriptorValue name;
    name.tag = 0x40;
    name.name = "Kvetra";
    s.descriptors.push_back(name);
    NitDescriptorValue other;
    other.tag = 0x5A;
    other.raw = Hex("5A 02 0B 0C");
    s.descriptors.push_back(other);
    for (int i = 0; i < 25; ++i)
        s.streams.push_back(CableStream(0x200 + i, 100 + 8 * i));
    return s;
}

Bytes PacketsOf(const std::vector<NitSectionValue>& sections)
{
    Bytes out(kNitTreeMaxSetBytes);
    const int n = EncodeNitTreePackets(sections, out.data(), int(out.size()));
    out.resize(n < 0 ? 0 : size_t(n));
    return out;
}

Bytes SectionBytes(const NitSectionValue& s)
{
    Bytes out(kMaxSectionBytes);
    const int n = EncodeNitTreeSection(s, 0, 0, out.data(), int(out.size()));
    out.resize(n < 0 ? 0 : size_t(n));
    return out;
}

TTagTreeNode* Child(TTagTreeNode* node, std::initializer_list<int> path)
{
    for (int i : path)
        node = node ? node->GetItem(i) : nullptr;
    return node;
}

class NitTreeTest : public NitFixture {
protected:
    NitTreeTest()
    {
        frame.InitNitTree();
        frame.SetDevIp(QString::fromStdString(dev.Ip()));
    }

    TTagTreeNode* Root() { return frame.NitTree->Items().GetFirstNode(); }
    void Select(TTagTreeNode* node) { frame.NitTree->SetSelected(node); }
    void Apply(TTagTreeNode* node, const QString& value)
    {
        Select(node);
        frame.edtValue->setText(value);
        frame.btnPostClick();
    }

    // Answers 47 44 09 with the pages in turn, each behind a 6-byte header holding the
    // page count; a missing page is answered with the header alone.
    void ServePages(std::vector<Bytes> pages, int pageCount)
    {
        auto next = std::make_shared<std::atomic<int>>(0);
        dev.OnPrefix(Hex("47 44 09"), [pages, pageCount, next](const devsim::Datagram&) {
            const int i = (*next)++;
            Bytes reply = Hex("47 44 09 00 00");
            reply.push_back(uint8_t(pageCount));
            if (i < int(pages.size()))
                reply.insert(reply.end(), pages[size_t(i)].begin(), pages[size_t(i)].end());
            return std::vector<devsim::Reply> { { reply } };
        });
    }

    // The datagrams of a Set, in the order sent, joined into their packets.
    Bytes SetPackets(size_t datagrams)
    {
        EXPECT_TRUE(dev.WaitForCount(datagrams));
        Bytes joined;
        const auto got = dev.Received();
        for (size_t i = 0; i < got.size(); ++i) {
            const Bytes& d = got[i].bytes;
            if (d.size() < 6) {
                ADD_FAILURE() << "datagram " << i << " is " << d.size() << " bytes";
                continue;
            }
            EXPECT_EQ(ToHex(Bytes(d.begin(), d.begin() + 6)),
                      ToHex(Bytes { 0x47, 0x44, 0x08, 0x00, uint8_t(i), uint8_t(datagrams) }));
            joined.insert(joined.end(), d.begin() + 6, d.end());
        }
        return joined;
    }

    TfmNitTree frame;
};

TEST_F(NitTreeTest, InitialTree)
{
    TTagTreeNode* root = Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetText(), "NIT");
    EXPECT_EQ(root->Tag, -1);
    EXPECT_EQ(Child(root, { 0 })->GetText(), "section");
    EXPECT_EQ(Child(root, { 0, 0 })->GetText(), "Network_id");
    EXPECT_EQ(Child(root, { 0, 1 })->Tag, NitNodeTag::DescriptorList);
    EXPECT_EQ(Child(root, { 0, 2 })->GetText(), "transport_streams");

    uint8_t out[kMaxSectionBytes];
    const int n = BuildNitTreeSection(frame.NitTree, out, Child(root, { 0 }));
    EXPECT_EQ(ToHex(Bytes(out, out + n)), ToHex(Hex("40 F0 0D 00 00 C1 00 00 F0 00 F0 00 60 24 58 C8")));
}

TEST_F(NitTreeTest, FetchedInPagesEditedAndSetInSegments)
{
    const Bytes packets = PacketsOf({ DeviceSection() });
    ASSERT_EQ(packets.size(), 564u);
    // Pages need not end on packet boundaries.
    ServePages({ Bytes(packets.begin(), packets.begin() + 250), Bytes(packets.begin() + 250, packets.begin() + 500),
                 Bytes(packets.begin() + 500, packets.end()) },
               3);
    frame.btnGetClick();
    EXPECT_TRUE(seams.messages.isEmpty());
    ASSERT_TRUE(dev.WaitForCount(3));
    for (const auto& d : dev.Received())
        EXPECT_EQ(ToHex(d.bytes), ToHex(Hex("47 44 09")));

    TTagTreeNode* root = Root();
    ASSERT_EQ(root->childCount(), 1);
    TTagTreeNode* section = Child(root, { 0 });
    EXPECT_EQ(Child(section, { 0 })->GetText(), "network_id: 0x3344");
    EXPECT_EQ(Child(section, { 1, 0 })->GetText(), "network_name_descriptor(descriptor_tag:0x40)");
    EXPECT_EQ(Child(section, { 1, 0, 0 })->GetText(), "network_name: \"Kvetra\"");
    EXPECT_EQ(Child(section, { 1, 1 })->GetText(), "other descriptor(descriptor_tag:0x5A)");
    EXPECT_EQ(Child(section, { 1, 1, 0 })->GetText(), "descriptor_data(hex): 0B 0C ");
    TTagTreeNode* streams = Child(section, { 2 });
    ASSERT_EQ(streams->childCount(), 25);
    TTagTreeNode* first = Child(streams, { 0 });
    EXPECT_EQ(first->GetText(), "transport_stream_id: 0x0200");
    EXPECT_EQ(Child(first, { 0 })->GetText(), "orignal_network_id: 0x0055");
    TTagTreeNode* cable = Child(first, { 1, 0 });
    EXPECT_EQ(cable->GetText(), "cable_delivery_system_descriptor(descriptor_tag:0x44)");
    const QStringList cableTexts = { "frequency: 100.0000 mhz", "FEC_outer: 0x0", "modulation: 0x03",
                                     "symbol_rate: 6.8750 msymbol/s", "fec_inner: 0x0" };
    for (int i = 0; i < cableTexts.size(); ++i)
        EXPECT_EQ(Child(cable, { i })->GetText(), cableTexts[i]);

    // The operator changes a frequency and an id, drops the second stream and adds one
    // with a satellite descriptor and a descriptor of their own.
    Select(Child(cable, { 0 }));
    EXPECT_EQ(frame.edtValue->text(), "100");
    EXPECT_TRUE(frame.btnPost->isEnabled());
    Apply(Child(cable, { 0 }), "506.25");
    EXPECT_EQ(Child(cable, { 0 })->GetText(), "frequency: 506.2500 mhz");
    Apply(first, "7a");
    EXPECT_EQ(first->GetText(), "transport_stream_id: 0x007A");
    Select(Child(streams, { 1 }));
    frame.pmiDelClick();
    Select(streams);
    frame.pmiAddTransport_streamClick();
    ASSERT_EQ(streams->childCount(), 25);
    TTagTreeNode* added = Child(streams, { 24 });
    EXPECT_EQ(added->GetText(), "transport_stream_id: 0x0000");
    Select(Child(added, { 1 }));
    frame.pmiSatellite_delivery_system_descriptorClick();
    frame.pmiOtherDescriptorClick();
    TTagTreeNode* sat = Child(added, { 1, 0 });
    EXPECT_EQ(sat->GetText(), "satellite_delivery_system_descriptor(descriptor_tag:0x43)");
    EXPECT_EQ(sat->childCount(), 7);
    Apply(Child(sat, { 0 }), "11.7475");
    Apply(Child(sat, { 3 }), "1");
    EXPECT_EQ(Child(sat, { 3 })->GetText(), "polarization: 0x01");
    TTagTreeNode* own = Child(added, { 1, 1 });
    Select(own);
    frame.edtDescriptor_tag->setText("83");
    Apply(own, "01 02");

    dev.ClearReceived();
    frame.btnSetClick();
    const Bytes sent = SetPackets(1);
    std::vector<std::vector<uint8_t>> sections;
    ASSERT_TRUE(CollectNitSections(sent.data(), int(sent.size()), &sections));
    ASSERT_EQ(sections.size(), 1u);
    NitSectionValue s;
    ASSERT_TRUE(DecodeNitTreeSection(sections[0].data(), int(sections[0].size()), &s));
    EXPECT_EQ(s.networkId, 0x3344);
    ASSERT_EQ(s.descriptors.size(), 2u);
    EXPECT_EQ(s.descriptors[1].raw, Hex("5A 02 0B 0C"));
    ASSERT_EQ(s.streams.size(), 25u);
    EXPECT_EQ(s.streams[0].transportStreamId, 0x7A);
    EXPECT_DOUBLE_EQ(s.streams[0].descriptors.at(0).frequency, 506.25);
    EXPECT_EQ(s.streams[1].transportStreamId, 0x202);
    const NitStreamValue& last = s.streams[24];
    EXPECT_EQ(last.transportStreamId, 0);
    ASSERT_EQ(last.descriptors.size(), 2u);
    EXPECT_DOUBLE_EQ(last.descriptors[0].frequency, 11.7475);
    EXPECT_EQ(last.descriptors[0].polarization, 1);
    EXPECT_EQ(last.descriptors[1].raw, Hex("83 02 01 02"));
}

TEST_F(NitTreeTest, TwoSectionsAndAStartFlagInTheMiddle)
{
    NitSectionValue second;
    second.networkId = 0x3344;
    second.streams.push_back(CableStream(0x300, 800));
    const Bytes packets = PacketsOf({ DeviceSection(), second });
    ServePages({ Bytes(packets.begin(), packets.begin() + 700), Bytes(packets.begin() + 700, packets.end()) }, 2);
    frame.btnGetClick();
    ASSERT_EQ(Root()->childCount(), 2);
    EXPECT_EQ(Child(Root(), { 1, 2, 0 })->GetText(), "transport_stream_id: 0x0300");

    // Set numbers the two sections of the table.
    ASSERT_TRUE(dev.WaitForCount(2));
    dev.ClearReceived();
    frame.btnSetClick();
    const Bytes sent = SetPackets(1);
    EXPECT_EQ(sent.size(), 4u * 188);
    EXPECT_EQ(sent[3 * 188 + 5 + 6], 1);  // section_number
    EXPECT_EQ(sent[3 * 188 + 5 + 7], 1);  // last_section_number
    EXPECT_EQ(sent[3 * 188 + 3], 0x13);   // the counter runs on
}

TEST_F(NitTreeTest, GetFailsWhenALastReplyCarriesNoData)
{
    const Bytes packets = PacketsOf({ DeviceSection() });
    ServePages({ Bytes(packets.begin(), packets.begin() + 250), Bytes(packets.begin() + 250, packets.begin() + 500) },
               3);
    frame.btnGetClick();
    EXPECT_TRUE(dev.WaitForCount(3));
    EXPECT_EQ(seams.messages, QStringList({ "Get Nit Fail" }));
    EXPECT_EQ(Child(Root(), { 0, 0 })->GetText(), "Network_id");

    // A page count of 1 is one request.
    dev.ClearRules();
    dev.ClearReceived();
    ServePages({ packets }, 1);
    frame.btnGetClick();
    EXPECT_EQ(devicemarker::CountBeforeMarker(dev), 1u);
    EXPECT_EQ(Child(Root(), { 0, 0 })->GetText(), "network_id: 0x3344");

    // Pages that do not hold a readable section change nothing either.
    dev.ClearRules();
    Bytes garbage = packets;
    garbage[5 + 8] = 0x0F;  // network descriptors run past the section
    garbage[5 + 9] = 0xFF;
    ServePages({ garbage }, 1);
    seams.messages.clear();
    frame.btnGetClick();
    EXPECT_EQ(seams.messages, QStringList({ "Get Nit Fail" }));
    EXPECT_EQ(Child(Root(), { 0, 0 })->GetText(), "network_id: 0x3344");
}

TEST_F(NitTreeTest, GetFromASlowDeviceKeepsTheWindowRunningAndRefusesInput)
{
    frame.show();
    const Bytes packets = PacketsOf({ DeviceSection() });
    Bytes reply = Hex("47 44 09 00 00 01");
    reply.insert(reply.end(), packets.begin(), packets.end());
    dev.OnPrefix(Hex("47 44 09"), [reply](const devsim::Datagram&) {
        return std::vector<devsim::Reply> { devsim::Reply(reply, {}, false, 300) };
    });
    // A timer of another window ticks on while Get waits; on its first tick during the
    // wait the operator presses Set.
    OtherWindowTicker ticker(&frame, [this] { PostKey(frame.btnSet, Qt::Key_Space, " "); });
    frame.btnGetClick();
    ticker.Stop();

    EXPECT_GE(ticker.TicksWhileWaiting(), 1);
    EXPECT_TRUE(seams.messages.isEmpty());
    EXPECT_EQ(Child(Root(), { 0, 0 })->GetText(), "network_id: 0x3344");
    // A key still queued is taken here, and a Set it started has been sent when this returns.
    QCoreApplication::processEvents();
    EXPECT_EQ(devsim::HexTexts(devicemarker::ReceivedBeforeMarker(dev)), std::vector<std::string> { "47 44 09" })
        << "the key pressed during the wait sent a Set";

    // The same key after the wait is a Set.
    dev.ClearReceived();
    PostKey(frame.btnSet, Qt::Key_Space, " ");
    QCoreApplication::processEvents();
    ASSERT_TRUE(dev.WaitForCount(1));
    const Bytes set = dev.Received()[0].bytes;
    EXPECT_EQ(ToHex(Bytes(set.begin(), set.begin() + 6)), "47 44 08 00 00 01");
}

TEST_F(NitTreeTest, SetThatCannotLeaveFails)
{
    Apply(Child(Root(), { 0, 0 }), "1");
    MessageIcons icons;
    frame.SetDevIp("no address");
    frame.btnSetClick();
    EXPECT_EQ(seams.messages, QStringList({ "Operation failed" }));
    EXPECT_EQ(icons.icons, std::vector<MsgIcon>({ MsgIcon::Information }));
}

TEST_F(NitTreeTest, ParseReadsRawSectionsUntilAShortReply)
{
    NitSectionValue second;
    second.networkId = 9;
    dev.OnPrefix(Hex("47 44 07 00"), SectionBytes(DeviceSection()));
    dev.OnPrefix(Hex("47 44 07 01"), SectionBytes(second));
    dev.OnPrefix(Hex("47 44 07 02"), Hex("47 44 07 02 00"));
    frame.btnParseClick();
    EXPECT_TRUE(dev.WaitForCount(3));
    ASSERT_EQ(Root()->childCount(), 2);
    EXPECT_EQ(Child(Root(), { 1, 0 })->GetText(), "network_id: 0x0009");

    // A first answer cut short: nothing was read, and the tree keeps the two sections it
    // showed (never an empty NIT for Set to send in their place).
    for (const char* answer : { "47", "47 44 07 00 00" }) {
        SCOPED_TRACE(answer);
        dev.ClearRules();
        dev.OnPrefix(Hex("47 44 07 00"), Hex(answer));
        devicemarker::Forget(dev);
        frame.btnParseClick();
        EXPECT_EQ(devicemarker::SentBeforeMarker(dev), std::vector<Bytes> { Hex("47 44 07 00") });
        ASSERT_EQ(Root()->childCount(), 2);
        EXPECT_EQ(Child(Root(), { 1, 0 })->GetText(), "network_id: 0x0009");
    }
    devicemarker::Forget(dev);
    frame.btnSetClick();
    const std::vector<Bytes> set = devicemarker::SentBeforeMarker(dev);
    ASSERT_FALSE(set.empty());
    EXPECT_GT(set[0].size(), 6u);
    EXPECT_EQ(ToHex(Bytes(set[0].begin(), set[0].begin() + 5)), ToHex(Hex("47 44 08 00 00")));
}

// A read the operator presses that does not bring the NIT whole - the device silent, or
// its answer not the NIT - asks nothing after the question left unanswered, says once that
// it failed, and leaves the tree as it showed: the two sections of the Parse before.
TEST_F(NitTreeTest, AReadWithoutTheWholeNitSaysSoOnceAndKeepsTheTree)
{
    NitSectionValue second;
    second.networkId = 9;
    const Bytes section = SectionBytes(DeviceSection());
    // The network descriptors run past the section.
    Bytes cut = SectionBytes(second);
    cut[8] = 0x0F;
    cut[9] = 0xFF;
    const struct {
        const char* what;
        std::function<void()> answers;  // what the device still answers
        std::function<void()> press;
        std::vector<Bytes> asked;
        const char* said;
    } cases[] = {
        { "Get, silent", [] {}, [this] { frame.btnGetClick(); }, { Hex("47 44 09") }, "Get Nit Fail" },
        { "Get, answered for another command", [this] { dev.OnPrefix(Hex("47 44 09"), Hex("47 44 0A 00 00 01 47 40 10")); },
          [this] { frame.btnGetClick(); }, { Hex("47 44 09") }, "Get Nit Fail" },
        { "Parse, silent", [] {}, [this] { frame.btnParseClick(); }, { Hex("47 44 07 00") }, "Operation failed" },
        { "Parse, silent after a section", [&] { dev.OnPrefix(Hex("47 44 07 00"), section); },
          [this] { frame.btnParseClick(); }, { Hex("47 44 07 00"), Hex("47 44 07 01") }, "Operation failed" },
        { "Parse, a section that does not read",
          [&] {
              dev.OnPrefix(Hex("47 44 07 00"), section);
              dev.OnPrefix(Hex("47 44 07 01"), cut);
          },
          [this] { frame.btnParseClick(); }, { Hex("47 44 07 00"), Hex("47 44 07 01") }, "Operation failed" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dev.ClearRules();
        dev.OnPrefix(Hex("47 44 07 00"), section);
        dev.OnPrefix(Hex("47 44 07 01"), SectionBytes(second));
        dev.OnPrefix(Hex("47 44 07 02"), Hex("47 44 07 02 00"));
        frame.btnParseClick();
        ASSERT_EQ(Root()->childCount(), 2);
        dev.ClearRules();
        c.answers();
        devicemarker::Forget(dev);
        seams.messages.clear();
        c.press();
        EXPECT_EQ(devicemarker::SentBeforeMarker(dev), c.asked);
        EXPECT_EQ(seams.messages, QStringList { c.said });
        EXPECT_EQ(Root()->childCount(), 2);
        if (Root()->childCount() == 2) {
            EXPECT_EQ(Child(Root(), { 0, 0 })->GetText(), "network_id: 0x3344");
            EXPECT_EQ(Child(Root(), { 1, 0 })->GetText(), "network_id: 0x0009");
        }
    }
}

TEST_F(NitTreeTest, TypedValues)
{
    TTagTreeNode* section = Child(Root(), { 0 });
    TTagTreeNode* loop = Child(section, { 1 });
    Select(loop);
    frame.pmiOtherDescriptorClick();
    frame.pmiNetwork_name_descriptorClick();
    TTagTreeNode* other = Child(loop, { 0 });
    EXPECT_EQ(other->GetText(), "other descriptor(descriptor_tag:0x00)");
    EXPECT_EQ(Child(other, { 0 })->GetText(), "descriptor_data(hex): ");

    Select(other);
    EXPECT_TRUE(frame.edtDescriptor_tag->isEnabled());
    EXPECT_EQ(frame.edtDescriptor_tag->text(), "0");
    // Odd digits complete the last byte; characters that are not digits count as 0.
    struct Case {
        const char* tag;
        const char* text;
        const char* data;
    } cases[] = {
        { "5a", "01 02 A", "01 02 A0 " },
        { "5A", "5", "50 " },
        { "5A", "  0A FF  ", "0A FF " },
        { "5A", "ZZ 1", "00 10 " },
        { "5A", "", "" },
    };
    for (const Case& c : cases) {
        frame.edtDescriptor_tag->setText(c.tag);
        Apply(other, c.text);
        EXPECT_EQ(other->GetText(), "other descriptor(descriptor_tag:0x5A)") << c.text;
        EXPECT_EQ(Child(other, { 0 })->GetText(), QStringLiteral("descriptor_data(hex): ") + c.data) << c.text;
    }
    EXPECT_TRUE(seams.messages.isEmpty());

    // Refused without change: a tag that is not hexadecimal, more than 255 data bytes,
    // a number that does not convert.
    Apply(other, "01");
    frame.edtDescriptor_tag->setText("G");
    Apply(other, "02");
    EXPECT_EQ(seams.messages.last(), "'G' is not a valid integer value");
    frame.edtDescriptor_tag->setText("5A");
    QString tooLong;
    for (int i = 0; i < 256; ++i)
        tooLong += QStringLiteral("AB ");
    Apply(other, tooLong);
    EXPECT_EQ(seams.messages.last(), "Operation failed");
    EXPECT_EQ(Child(other, { 0 })->GetText(), "descriptor_data(hex): 01 ");

    Apply(Child(section, { 0 }), "12G");
    EXPECT_EQ(seams.messages.last(), "'12G' is not a valid integer value");
    EXPECT_EQ(Child(section, { 0 })->GetText(), "Network_id");
    Apply(Child(section, { 0 }), "0x1234");
    EXPECT_EQ(Child(section, { 0 })->GetText(), "network_id: 0x1234");

    // A name longer than its length byte counts is refused, not cut; 255 characters fit.
    TTagTreeNode* name = Child(loop, { 1, 0 });
    Apply(name, QString(300, QLatin1Char('n')));
    EXPECT_EQ(seams.messages.last(), "network_name: the NIT holds at most 255 characters here, not 300.");
    EXPECT_EQ(name->GetText(), "network_name: \"\"");
    Apply(name, QString(255, QLatin1Char('n')));
    Select(loop);
    Select(name);
    EXPECT_EQ(frame.edtValue->text().size(), 255);

    uint8_t out[kMaxSectionBytes];
    const int n = BuildNitTreeSection(frame.NitTree, out, section);
    ASSERT_GT(n, 0);
    EXPECT_EQ(ToHex(Bytes(out + 3, out + 5)), ToHex(Hex("12 34")));
    EXPECT_EQ(ToHex(Bytes(out + 10, out + 13)), ToHex(Hex("5A 01 01")));
    EXPECT_EQ(out[14], 255);

    // Enter in the value edit applies too.
    Select(Child(section, { 0 }));
    frame.edtValue->setText("77");
    frame.edtValueKeyUp(Qt::Key_Return);
    EXPECT_EQ(Child(section, { 0 })->GetText(), "network_id: 0x0077");
}

TEST_F(NitTreeTest, WhatTheTreeSetsItsGetReadsBack)
{
    TTagTreeNode* section = Child(Root(), { 0 });
    TTagTreeNode* loop = Child(section, { 1 });
    Select(loop);
    frame.pmiNetwork_name_descriptorClick();
    frame.pmiOtherDescriptorClick();
    TTagTreeNode* name = Child(loop, { 0, 0 });
    TTagTreeNode* other = Child(loop, { 1 });
    Apply(Child(section, { 0 }), "21");

    // Under a delivery system tag the data must hold the descriptor's 11 bytes of values.
    Select(other);
    frame.edtDescriptor_tag->setText("43");
    Apply(other, "01 02");
    EXPECT_EQ(seams.messages, QStringList({ "Tag 0x43 is a delivery system descriptor: it needs 11 bytes "
                                            "(22 hexadecimal digits), not 2. Type them all, or choose another tag." }));
    EXPECT_EQ(other->GetText(), "other descriptor(descriptor_tag:0x00)");
    Apply(other, "01 17 47 50 00 00 21 02 75 00 00");
    EXPECT_EQ(other->GetText(), "other descriptor(descriptor_tag:0x43)");

    // A name the NIT cannot hold is refused, never written as '?'.
    Apply(name, QString::fromUtf8("Kvetra Ω"));
    EXPECT_EQ(seams.messages.last(),
              QString::fromUtf8("network_name: \"Ω\" cannot be written into the NIT. Its texts hold one byte per "
                                "character: Latin-1 characters only."));
    EXPECT_EQ(name->GetText(), "network_name: \"\"");
    Apply(name, QString::fromUtf8("Kvetra é"));
    EXPECT_EQ(seams.messages.size(), 2);

    frame.btnSetClick();
    ASSERT_TRUE(dev.WaitForCount(1));
    const Bytes sent = SetPackets(1);
    ServePages({ sent }, 1);
    dev.ClearReceived();
    frame.btnGetClick();
    EXPECT_EQ(seams.messages.size(), 2);
    ASSERT_NE(Child(Root(), { 0, 1, 1 }), nullptr);
    EXPECT_EQ(Child(Root(), { 0, 1, 0, 0 })->GetText(), QString::fromUtf8("network_name: \"Kvetra é\""));
    TTagTreeNode* sat = Child(Root(), { 0, 1, 1 });
    EXPECT_EQ(sat->GetText(), "satellite_delivery_system_descriptor(descriptor_tag:0x43)");
    EXPECT_EQ(Child(sat, { 0 })->GetText(), "frequency: 11.7475 ghz");
}

TEST_F(NitTreeTest, NamesReadGoBackByteForByte)
{
    // A name of bytes that are no UTF-8; applied unchanged, it is set as it came.
    NitSectionValue s = DeviceSection();
    s.descriptors[0].name = std::string("Caf\xE9 \x80\x01\xFF", 8);
    ServePages({ PacketsOf({ s }) }, 1);
    frame.btnGetClick();
    TTagTreeNode* name = Child(Root(), { 0, 1, 0, 0 });
    Select(name);
    frame.btnPostClick();
    EXPECT_TRUE(seams.messages.isEmpty());
    ASSERT_TRUE(dev.WaitForCount(1));
    dev.ClearReceived();
    frame.btnSetClick();
    const Bytes sent = SetPackets(1);
    std::vector<std::vector<uint8_t>> sections;
    ASSERT_TRUE(CollectNitSections(sent.data(), int(sent.size()), &sections));
    NitSectionValue back;
    ASSERT_TRUE(DecodeNitTreeSection(sections.at(0).data(), int(sections[0].size()), &back));
    EXPECT_EQ(back.descriptors.at(0).name, s.descriptors[0].name);
}

TEST_F(NitTreeTest, DeliveryDescriptorsTheirValuesCannotSpellGoBackAsTheyCame)
{
    // A satellite frequency whose top digit is no decimal digit: shown as its bytes, and
    // a Set of the untouched tree gives them back.
    const Bytes carried = Hex("40 F0 1F 00 01 C1 00 00 F0 00 F0 13 00 02 00 03 F0 0D"
                              " 43 0B A0 00 00 00 01 92 C1 02 75 00 03 00 00 00 00");
    const Bytes descriptor(carried.begin() + 18, carried.end() - 4);
    dev.OnPrefix(Hex("47 44 07 00"), carried);
    dev.OnPrefix(Hex("47 44 07 01"), Hex("47"));
    frame.btnParseClick();
    ASSERT_TRUE(dev.WaitForCount(2));
    TTagTreeNode* kept = Child(Root(), { 0, 2, 0, 1, 0 });
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetText(), "other descriptor(descriptor_tag:0x43)");
    EXPECT_EQ(Child(kept, { 0 })->GetText(), "descriptor_data(hex): A0 00 00 00 01 92 C1 02 75 00 03 ");
    Select(kept);
    EXPECT_EQ(frame.edtDescriptor_tag->text(), "43");
    EXPECT_TRUE(frame.btnPost->isEnabled());

    auto setDescriptor = [this] {
        dev.ClearReceived();
        frame.btnSetClick();
        const Bytes sent = SetPackets(1);
        std::vector<std::vector<uint8_t>> sections;
        EXPECT_TRUE(CollectNitSections(sent.data(), int(sent.size()), &sections));
        return sections.empty() || sections[0].size() < 31 ? Bytes()
                                                           : Bytes(sections[0].begin() + 18, sections[0].begin() + 31);
    };
    EXPECT_EQ(ToHex(setDescriptor()), ToHex(descriptor));

    // A tag left empty is refused with the conversion error; the node keeps its bytes.
    Select(kept);
    frame.edtDescriptor_tag->clear();
    frame.edtValue->setText("01 17 47 50 01 92 C1 02 75 00 03");
    frame.btnPostClick();
    EXPECT_EQ(seams.messages, QStringList { "'' is not a valid integer value" });
    EXPECT_EQ(ToHex(setDescriptor()), ToHex(descriptor));
    seams.messages.clear();
    frame.edtDescriptor_tag->setText("43");

    // Only the operator's own bytes change it; decimal digits read back as the values.
    Apply(kept, "01 17 47 50 01 92 C1 02 75 00 03");
    EXPECT_TRUE(seams.messages.isEmpty());
    const Bytes typed = setDescriptor();
    EXPECT_EQ(ToHex(typed), ToHex(Hex("43 0B 01 17 47 50 01 92 C1 02 75 00 03")));
    Bytes again = carried;
    std::copy(typed.begin(), typed.end(), again.begin() + 18);
    dev.ClearRules();
    dev.OnPrefix(Hex("47 44 07 00"), again);
    dev.OnPrefix(Hex("47 44 07 01"), Hex("47"));
    frame.btnParseClick();
    TTagTreeNode* sat = Child(Root(), { 0, 2, 0, 1, 0 });
    ASSERT_NE(sat, nullptr);
    EXPECT_EQ(sat->GetText(), "satellite_delivery_system_descriptor(descriptor_tag:0x43)");
    EXPECT_EQ(Child(sat, { 0 })->GetText(), "frequency: 11.7475 ghz");
}

TEST_F(NitTreeTest, SetOfMoreThanTheDeviceTakesFails)
{
    // Twenty-two sections of 25 streams are more packets than one Set carries.
    Apply(Child(Root(), { 0, 0 }), "1");
    TTagTreeNode* root = Root();
    for (int i = 0; i < 22; ++i)
        frame.NitTree->AddSectionContent(frame.NitTree->AddNitNode(root, "section", NitNodeTag::Section),
                                         DeviceSection());
    MessageIcons icons;
    frame.btnSetClick();
    EXPECT_EQ(seams.messages, QStringList({ "Operation failed" }));
    EXPECT_EQ(icons.icons, std::vector<MsgIcon>({ MsgIcon::Information }));
    EXPECT_TRUE(devicemarker::NothingReached(dev));
}

// The initial network_id holds no value (the tree shows "Network_id" and nothing): a Set
// would put a 0 the operator never saw in its place, so it sends nothing until the value is
// read or typed. An empty value typed is no number either.
TEST_F(NitTreeTest, ASetWantsTheNetworkIdReadOrTyped)
{
    TTagTreeNode* id = Child(Root(), { 0, 0 });
    frame.btnSetClick();
    EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
    EXPECT_TRUE(devicemarker::NothingReached(dev));

    seams.messages.clear();
    Apply(id, "");
    EXPECT_EQ(seams.messages, QStringList { "'' is not a valid integer value" });
    EXPECT_EQ(id->GetText(), "Network_id");
    frame.btnSetClick();
    EXPECT_EQ(seams.messages.last(), "Read the device first.");
    EXPECT_TRUE(devicemarker::NothingReached(dev));

    seams.messages.clear();
    Apply(id, "0");
    EXPECT_EQ(id->GetText(), "network_id: 0x0000");
    frame.btnSetClick();
    EXPECT_TRUE(seams.messages.isEmpty()) << seams.messages.join('|').toStdString();
    const Bytes sent = SetPackets(1);
    std::vector<std::vector<uint8_t>> sections;
    ASSERT_TRUE(CollectNitSections(sent.data(), int(sent.size()), &sections));
    ASSERT_EQ(sections.size(), 1u);
    ASSERT_GE(sections[0].size(), 16u);
    EXPECT_EQ(ToHex(Bytes(sections[0].begin(), sections[0].begin() + 16)),
              ToHex(Hex("40 F0 0D 00 00 C1 00 00 F0 00 F0 00 60 24 58 C8")));
}

// The tree keeps its values in its nodes, behind the texts: when the page it sits in shows
// another device, the tree is the initial NIT again, so nothing read from the first device
// reaches a Set to the next, nor to the first one met again after it.
TEST_F(NitTreeTest, AnotherDeviceShownLeavesNoValueOfTheFirstInTheTree)
{
    QWidget page;
    frame.setParent(&page);
    ShowDevice(&page, { dev.Ip(), dev.Port(), 3 });
    NitSectionValue a = DeviceSection();
    a.networkId = 0x1234;
    ServePages({ PacketsOf({ a }) }, 1);
    frame.btnGetClick();
    ASSERT_EQ(Child(Root(), { 0, 0 })->GetText(), "network_id: 0x1234");
    ASSERT_TRUE(dev.WaitForCount(1));
    Select(Child(Root(), { 0, 0 }));
    ASSERT_EQ(frame.edtValue->text(), "1234");

    devsim::FakeDevice b;
    selected.Select(0x44, b.Ip(), b.Port());
    for (const auto& [name, next] : { std::pair<const char*, devsim::FakeDevice*> { "B, never read", &b },
                                      std::pair<const char*, devsim::FakeDevice*> { "A again", &dev } }) {
        SCOPED_TRACE(name);
        selected.Select(0x44, next->Ip(), next->Port());
        ShowDevice(&page, { next->Ip(), next->Port(), 3 });
        frame.SetDevIp(QString::fromStdString(next->Ip()));
        dev.ClearReceived();

        // The tree, and what it builds, are the initial NIT's: none of A's values.
        TTagTreeNode* section = Child(Root(), { 0 });
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(Root()->childCount(), 1);
        EXPECT_EQ(Child(section, { 0 })->GetText(), "Network_id");
        EXPECT_EQ(Child(section, { 1 })->childCount(), 0);
        EXPECT_EQ(Child(section, { 2 })->childCount(), 0);
        uint8_t out[kMaxSectionBytes];
        const int n = BuildNitTreeSection(frame.NitTree, out, section);
        EXPECT_EQ(ToHex(Bytes(out, out + n)), ToHex(Hex("40 F0 0D 00 00 C1 00 00 F0 00 F0 00 60 24 58 C8")));
        EXPECT_EQ(frame.edtValue->text(), "");

        seams.messages.clear();
        frame.btnSetClick();
        EXPECT_EQ(seams.messages, QStringList { "Read the device first." });
        EXPECT_TRUE(devicemarker::NothingReached(*next));
        EXPECT_TRUE(devicemarker::NothingReached(dev));
    }
    frame.setParent(nullptr);
}

TEST_F(NitTreeTest, MenuOffersWhatFitsTheSelectedNode)
{
    TTagTreeNode* section = Child(Root(), { 0 });
    struct Case {
        TTagTreeNode* node;
        bool addDesc, addTs, del;
    } cases[] = {
        { Child(section, { 1 }), true, false, false },
        { Child(section, { 2 }), false, true, false },
        { section, false, false, false },
        { Child(section, { 0 }), false, false, false },
    };
    for (const Case& c : cases) {
        Select(c.node);
        frame.NitTreeMouseDown(Qt::RightButton, QPoint(10, 10));
        EXPECT_EQ(frame.pmiAddDesc->isEnabled(), c.addDesc) << c.node->GetText().toStdString();
        EXPECT_EQ(frame.pmiAddTransport_stream->isEnabled(), c.addTs);
        EXPECT_EQ(frame.pmiDel->isEnabled(), c.del);
        frame.pmNit->close();
    }
    // The value controls follow the node.
    Select(section);
    EXPECT_FALSE(frame.edtValue->isEnabled());
    EXPECT_FALSE(frame.edtDescriptor_tag->isEnabled());
    Select(Child(section, { 0 }));
    EXPECT_TRUE(frame.edtValue->isEnabled());
    EXPECT_EQ(frame.edtValue->text(), "") << "the initial network_id shows no value";

    // Commands under nodes that cannot take them change nothing.
    Select(section);
    frame.pmiAddTransport_streamClick();
    frame.pmiNetwork_name_descriptorClick();
    frame.pmiDelClick();
    EXPECT_EQ(section->childCount(), 3);
    EXPECT_EQ(Root()->childCount(), 1);
}

} // namespace

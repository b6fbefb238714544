/*
 * Runs segmented UDP transfers against a fake device on the local host and compares whole
 * datagrams, result codes and output buffers. The sending tests cut a block into numbered segments
 * and collect what the device received. The receiving tests script the datagrams a request is
 * answered with, then check that they are put together by number, or that a fault leaves the
 * caller's buffer alone. Device rules have to be set before the request goes out, because the
 * replies are produced when it arrives.
 */
#include "devsim/FakeDevice.h"
#include "support/DeviceMarker.h"
#include "support/TraceCapture.h"
#include "z/devnode.h"
#include "z/segmented.h"

#include <gtest/gtest.h>

using namespace devsim;

namespace {

// The step of 13 is odd, so the bytes repeat only after 256 positions, and 1000 is no multiple of
// 256. Segments that were swapped therefore show up: Pattern(n, 1) starts with 1, while its byte
// 1000 is (1 + 13000) mod 256 = 201.
Bytes Pattern(size_t n, uint8_t start)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(start + i * 13);
    return b;
}

// The reads here send 47 58 21 01 00; replies repeat its first four bytes in an 8-byte header.
const Bytes kRequest = Hex("47 58 21 01 00");
// The last three bytes are filler that the reads do not compare, but they must still arrive in
// front of the reassembled data.
const Bytes kHeader = Hex("47 58 21 01 00 AA BB CC");

// One datagram of a segmented reply, hand-made so that any field can be wrong.
Reply Segment(int number, int count, const Bytes& data, const Bytes& header = kHeader)
{
    // Eleven bytes come before the data: the 8-byte header, a 1, the segment number and the count.
    // So 1000 data bytes make a datagram of 1011 and 300 make one of 311, the lengths seen in the
    // failure cases below.
    return Reply { Concat({ header, Bytes { 1, uint8_t(number), uint8_t(count) }, data }), {} };
}

} // namespace

TEST(SegmentedSend, CutsIntoNumberedSegments)
{
    // 2000 must give two full segments and no empty third one, while 2001 needs a third segment
    // for its single last byte.
    struct Case { int total; std::vector<int> sizes; } cases[] = {
        { 2000, { 1000, 1000 } },
        { 2001, { 1000, 1000, 1 } },
        { 3432, { 1000, 1000, 1000, 432 } },
        { 999, { 999 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        FakeDevice dev;
        const Bytes data = Pattern(size_t(c.total), 5);
        TraceCapture trace;
        {
            CUdpSocket s;
            s.Open(dev.Ip().c_str(), dev.Port());
            s.SendSegmented(Hex("47 70 30").data(), 3, data.data(), c.total, 1000);
        }
        const auto rx = devicemarker::ReceivedBeforeMarker(dev);
        // Has to stop the test on a mismatch, since the loop below uses the index of a received
        // datagram to look up the expected sizes.
        ASSERT_EQ(rx.size(), c.sizes.size());
        size_t offset = 0;
        for (size_t i = 0; i < rx.size(); ++i) {
            // On the wire the three prefix bytes are followed by 01, the segment number counted
            // from 1, the total count, and then the data.
            const Bytes expected = Concat({ Hex("47 70 30 01"), Bytes { uint8_t(i + 1), uint8_t(c.sizes.size()) },
                                            Bytes(data.begin() + long(offset), data.begin() + long(offset) + c.sizes[i]) });
            EXPECT_EQ(rx[i].bytes, expected) << "segment " << i + 1;
            offset += size_t(c.sizes[i]);
        }
        EXPECT_TRUE(trace.Lines().empty()) << "a segmented send is not traced";
    }
}

TEST(SegmentedSend, NothingForAnEmptyOrOversizedRequest)
{
    FakeDevice dev;
    CUdpSocket s;
    s.Open(dev.Ip().c_str(), dev.Port());
    // 2551 bytes in segments of 10 need 256 segments, while the count byte ends at 255. The buffer
    // is larger than that, so the length passed never exceeds the memory behind it. A length of 0
    // counts as success although no datagram leaves.
    const Bytes data(256 * 10 + 1, 0x11);
    EXPECT_TRUE(SendSegmentedTo(s.Handle(), s.Peer(), Hex("47 70 30").data(), 3, data.data(), 0, 1000));
    // One segment more than the count byte can carry.
    EXPECT_FALSE(SendSegmentedTo(s.Handle(), s.Peer(), Hex("47 70 30").data(), 3, data.data(), 2551, 10));
    EXPECT_TRUE(devicemarker::NothingReached(dev));
}

TEST(SegmentedReceive, Reassembly)
{
    // 1300 bytes split into a full segment of 1000 and a last one of 300. Only the last segment of
    // a reply may be shorter than 1000.
    const Bytes d1300 = Pattern(1300, 1);
    const Bytes seg1(d1300.begin(), d1300.begin() + 1000);
    const Bytes seg2(d1300.begin() + 1000, d1300.end());
    const Bytes d2500 = Pattern(2500, 7);
    using S = ExchangeStatus;

    struct Case {
        const char* name;
        std::vector<Reply> replies;
        int outSize;
        ExchangeResult expected; // a failure's length is that of the datagram that ended it
        Bytes expectedOut;       // the first expected.length bytes of out
    };
    // A successful length is the 8-byte header plus the data, with the segment fields removed:
    // 2500 bytes in three segments give 2508. Faults in a datagram's content end the read at once
    // and report that datagram's length, whereas a reply that never becomes complete, or does not
    // fit, gives NoReply with 0.
    const Case cases[] = {
        { "one segment of 500", SegmentedReplies(kHeader, Pattern(500, 3)), 1008, { S::Sent, 508 },
          Concat({ kHeader, Pattern(500, 3) }) },
        { "three in order", SegmentedReplies(kHeader, d2500), 3008, { S::Sent, 2508 }, Concat({ kHeader, d2500 }) },
        // Out of order: the whole table, not just up to the segment that came last.
        { "order 2, 1", { Segment(2, 2, seg2), Segment(1, 2, seg1) }, 2008, { S::Sent, 1308 },
          Concat({ kHeader, d1300 }) },
        { "order 3, 1, 2", { Segment(3, 3, Bytes(d2500.begin() + 2000, d2500.end())),
                              Segment(1, 3, Bytes(d2500.begin(), d2500.begin() + 1000)),
                              Segment(2, 3, Bytes(d2500.begin() + 1000, d2500.begin() + 2000)) },
          3008, { S::Sent, 2508 }, Concat({ kHeader, d2500 }) },
        // A repeated datagram is skipped; the reply is complete once every segment came.
        { "duplicate then the rest", { Segment(1, 2, seg1), Segment(1, 2, seg1), Segment(2, 2, seg2) }, 2008,
          { S::Sent, 1308 }, Concat({ kHeader, d1300 }) },
        { "segment without data", { Segment(1, 1, {}) }, 8, { S::Sent, 8 }, kHeader },
        { "exactly fits out", SegmentedReplies(kHeader, d2500), 2508, { S::Sent, 2508 }, Concat({ kHeader, d2500 }) },
        { "a datagram of another host is ignored",
          { Segment(1, 2, seg1), Reply { Segment(2, 2, Bytes(300, 0x99)).bytes, "127.0.0.2" }, Segment(2, 2, seg2) },
          2008, { S::Sent, 1308 }, Concat({ kHeader, d1300 }) },
        // Failures: out left as it was.
        { "duplicate in place of a missing segment", { Segment(1, 2, seg1), Segment(1, 2, seg1) }, 2008,
          { S::NoReply, 0 }, {} },
        { "duplicates only of the last", { Segment(2, 2, seg2), Segment(2, 2, seg2) }, 2008, { S::NoReply, 0 }, {} },
        { "missing segment", { Segment(1, 2, seg1) }, 2008, { S::NoReply, 0 }, {} },
        { "oversized datagram", { Segment(1, 1, Bytes(3290, 1)) }, 4000, { S::NoReply, 0 }, {} },
        { "reply does not fit out", SegmentedReplies(kHeader, d2500), 2507, { S::NoReply, 0 }, {} },
        { "short segment before the last", { Segment(1, 2, Bytes(999, 1)), Segment(2, 2, seg2) }, 2008,
          { S::ShortReply, 1010 }, {} },
        { "segment number 0", { Segment(0, 1, seg1) }, 2008, { S::ShortReply, 1011 }, {} },
        { "segment number above the count", { Segment(3, 2, seg1), Segment(1, 2, seg1) }, 3008,
          { S::ShortReply, 1011 }, {} },
        { "later segment above the count", { Segment(1, 2, seg1), Segment(3, 2, seg2) }, 3008,
          { S::ShortReply, 311 }, {} },
        { "count 0", { Segment(1, 0, seg1) }, 2008, { S::ShortReply, 1011 }, {} },
        { "count 200", { Segment(1, 200, seg1) }, 2008, { S::ShortReply, 1011 }, {} },
        { "segment 200 of 2", { Segment(200, 2, seg1) }, 2008, { S::ShortReply, 1011 }, {} },
        { "count changes", { Segment(1, 2, seg1), Segment(3, 3, seg2) }, 3008, { S::ShortReply, 311 }, {} },
        { "more data than a segment", { Segment(1, 1, Bytes(1001, 1)) }, 2008, { S::ShortReply, 1012 }, {} },
        { "datagram is the header only", { Reply { kHeader, {} } }, 2008, { S::ShortReply, 8 }, {} },
        { "datagram one byte short of the segment fields", { Reply { Concat({ kHeader, Hex("01 01") }), {} } }, 2008,
          { S::ShortReply, 10 }, {} },
        { "later datagram too short", { Segment(1, 2, seg1), Reply { Concat({ kHeader, Hex("01") }), {} } }, 2008,
          { S::ShortReply, 9 }, {} },
        { "first prefix differs", { Segment(1, 1, seg1, Hex("47 58 21 02 00 AA BB CC")) }, 2008,
          { S::WrongEcho, 1011 }, {} },
        { "datagram shorter than the prefix", { Reply { Hex("47 58 21"), {} } }, 2008, { S::WrongEcho, 3 }, {} },
        { "later prefix differs", { Segment(1, 2, seg1), Segment(2, 2, seg2, Hex("47 58 22 01 00 AA BB CC")) }, 2008,
          { S::WrongEcho, 311 }, {} },
    };

    FakeDevice dev;
    const Peer device { dev.Ip(), dev.Port() };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One device serves all the cases, so the rule and the datagrams of the previous case must
        // go first; otherwise the check of Received()[0] would look at an old request.
        dev.ClearRules();
        dev.ClearReceived();
        const std::vector<Reply> replies = c.replies;
        // The lambda holds its own copy of the replies and returns them all for the one request,
        // so their order in the list is the order of sending.
        dev.OnPrefix(kRequest, [replies](const Datagram&) { return replies; });
        // The fill value makes stray writes visible. After a failure the whole buffer must still
        // be 0xEE, so segments may not be written into it before the reply is known to be
        // complete.
        Bytes out(size_t(c.outSize), 0xEE);
        const ExchangeResult r = ReadSegmented(device, kRequest, out, 150);
        EXPECT_EQ(r.status, c.expected.status);
        EXPECT_EQ(r.length, c.expected.length);
        if (r)
            EXPECT_EQ(Bytes(out.begin(), out.begin() + r.length), c.expectedOut);
        else
            EXPECT_EQ(out, Bytes(size_t(c.outSize), 0xEE));
        // Waiting comes before Received()[0], which would index an empty list if the request had
        // not arrived.
        ASSERT_TRUE(dev.WaitForCount(1));
        EXPECT_EQ(dev.Received()[0].bytes, kRequest);
    }
}

TEST(SegmentedReceive, RequestsThatCannotGoSendNothing)
{
    FakeDevice dev;
    // The rule answers anything that starts with 47, as every non-empty request here does. A
    // request that slipped out would therefore get a reply and not end as NotSent.
    dev.OnPrefix(Hex("47"), SegmentedReplies(kHeader, Pattern(10, 1))[0].bytes);
    Bytes out(1008, 0xEE);
    const ExchangeResult notSent { ExchangeStatus::NotSent, 0 };
    EXPECT_EQ(ReadSegmented(Peer { dev.Ip(), dev.Port() }, Bytes {}, out, 150), notSent);
    // 105 bytes is one more than the longest request that is sent. The 104-byte request at the end
    // does go out: its answer starts with 47 58 and not 47 47, and WrongEcho proves that a reply
    // came back.
    EXPECT_EQ(ReadSegmented(Peer { dev.Ip(), dev.Port() }, Bytes(105, 0x47), out, 150), notSent);
    EXPECT_EQ(ReadSegmented(Peer { "127.0.0", dev.Port() }, kRequest, out, 150), notSent);
    EXPECT_EQ(ReadSegmented(Peer { dev.Ip(), 0 }, kRequest, out, 150), notSent);
    EXPECT_TRUE(devicemarker::NothingReached(dev));
    EXPECT_EQ(out, Bytes(1008, 0xEE));
    // 104 bytes still go.
    EXPECT_EQ(ReadSegmented(Peer { dev.Ip(), dev.Port() }, Bytes(104, 0x47), out, 150).status,
              ExchangeStatus::WrongEcho);
    EXPECT_TRUE(dev.WaitForCount(1));
}

TEST(SegmentedReceive, OnlyTheFirstDatagramIsTraced)
{
    FakeDevice dev;
    // 2100 bytes arrive as segments of 1000, 1000 and 100, yet the trace holds two lines: the
    // request and the first reply datagram.
    const Bytes data = Pattern(2100, 2);
    dev.OnPrefix(kRequest, [data](const Datagram&) { return SegmentedReplies(kHeader, data); });
    TraceCapture trace;
    Bytes out(3008);
    ASSERT_EQ(ReadSegmented(Peer { dev.Ip(), dev.Port() }, kRequest, out, 150),
              (ExchangeResult { ExchangeStatus::Sent, 2108 }));
    const auto lines = trace.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "->47 58 21 01 00 ");
    // Each traced byte takes three characters after the two of the arrow, so 35 characters cover
    // 11 bytes: the header, 01, number 01 and count 03. The full line has 1011 bytes, so it is not
    // shortened.
    EXPECT_EQ(lines[1].substr(0, 35), "<-47 58 21 01 00 AA BB CC 01 01 03 ");
    EXPECT_EQ(lines[1].size(), 2u + 3u * 1011u);
}

TEST(SegmentedReceive, CommandFormsGoToTheSelectedPort)
{
    FakeDevice dev;
    FakeDevice other;
    FixedSelectedDevice selection(0x58, "127.0.0.1", dev.Port());
    // The provider is global and selection is a local object, so the old provider is put back
    // before the test ends. The results are kept in variables and checked after that.
    ISelectedDevice* old = SetSelectedDeviceProvider(&selection);
    // Echoes the request without its last byte and pads it with zeros to the 8-byte header, so 47
    // 58 22 04 09 comes back as 47 58 22 04 00 00 00 00 and its first four bytes match.
    dev.SetFallback([](const Datagram& d) {
        Bytes header(d.bytes.begin(), d.bytes.end() - 1);
        header.resize(8, 0);
        return SegmentedReplies(header, Pattern(10, 4));
    });
    Bytes out(1008);
    const SelectedPeer selected("127.0.0.1");
    // The port was taken when the peer was made; a later selection does not move it.
    selection.Select(0x58, "127.0.0.1", other.Port());
    const ExchangeResult cmd = ReadSegmentedCmd(selected, 0x58, 0x21, 3, out, 150);
    const ExchangeResult ch = ReadSegmentedCh(selected, 0x58, 0x22, 9, 4, out, 150);
    SetSelectedDeviceProvider(old);
    EXPECT_EQ(cmd, (ExchangeResult { ExchangeStatus::Sent, 18 }));
    EXPECT_EQ(ch, (ExchangeResult { ExchangeStatus::Sent, 18 }));
    // Both reads share the buffer, so it now holds the reply to the second one.
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 18), Concat({ Hex("47 58 22 04 00 00 00 00"), Pattern(10, 4) }));
    // In the channel form the argument 9 travels last, behind the 4, although it is passed before
    // it. The command form puts 00 in that place.
    EXPECT_EQ(HexTexts(devicemarker::ReceivedBeforeMarker(dev)),
              (std::vector<std::string> { "47 58 21 03 00", "47 58 22 04 09" }));
    EXPECT_TRUE(devicemarker::NothingReached(other));
}

TEST(SegmentedReceive, OwnHeaderSizeAndBufferRelease)
{
    FakeDevice dev;
    const Bytes header = Hex("47 70 33 01 02 03");
    const Bytes data = Pattern(1500, 6);
    // The replies start with 47 70 33 01 for either request. That is accepted for the 02 request
    // too, because Receive is told to compare only three bytes.
    const auto replies = SegmentedReplies(header, data);
    dev.OnPrefix(Hex("47 70 33 01"), [replies](const Datagram&) { return replies; });
    // Count 2, and the second datagram never comes.
    dev.OnPrefix(Hex("47 70 33 02"), replies[0].bytes);
    CUdpSocket s;
    s.Open(dev.Ip().c_str(), dev.Port());
    s.SetRecvTimeout(150);
    TRecvPkts pkts;
    pkts.Attach(s, 1000);

    s.Send(Hex("47 70 33 01").data(), 4);
    // The header is 6 bytes here, so the total is 6 + 1500. The assertions guard the later read of
    // 1506 bytes through Data().
    ASSERT_EQ(pkts.Receive(Hex("47 70 33").data(), 3, 6), 1506);
    ASSERT_EQ(pkts.Length(), 1506);
    EXPECT_EQ(pkts.Result(), (ExchangeResult { ExchangeStatus::Sent, 1506 }));
    EXPECT_EQ(Bytes(pkts.Data(), pkts.Data() + 1506), Concat({ header, data }));

    s.Send(Hex("47 70 33 02").data(), 4);
    // The same object is used again on purpose: a failed Receive must drop the earlier block,
    // leaving a null pointer and length 0 and not the previous 1506 bytes.
    EXPECT_EQ(pkts.Receive(Hex("47 70 33").data(), 3, 6), 0);
    EXPECT_EQ(pkts.Data(), nullptr);
    EXPECT_EQ(pkts.Length(), 0);
    EXPECT_EQ(pkts.Result(), (ExchangeResult { ExchangeStatus::NoReply, 0 })) << "the second segment never came";
}

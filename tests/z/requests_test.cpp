#include "devsim/FakeDevice.h"
#include "support/TraceCapture.h"
#include "z/devnode.h"
#include "z/requests.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

using namespace devsim;

namespace {

constexpr uint8_t kType = 0x58;
constexpr uint8_t kUntouched = 0xEE;

// What a routine gave back: its result, the out bytes after the call (out starts as
// kUntouched bytes, so an untouched out is visible) and, where a routine has a second
// output, that value.
struct Outcome {
    Outcome(long r = 0, Bytes o = {}, long v = 0) : result(r), out(std::move(o)), value(v) {}
    long result;
    Bytes out;
    long value;
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os)
{
    *os << "{result " << o.result << ", out [" << ToHex(o.out) << "], value " << o.value << "}";
}

Bytes Untouched(size_t n)
{
    return Bytes(n, kUntouched);
}

Bytes Pattern(size_t n, uint8_t start)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(start + i * 7);
    return b;
}

Outcome Flag(bool ok, Bytes out = {})
{
    return Outcome { ok ? 1 : 0, std::move(out) };
}

// The device the table talks to is both the given port and the selected device.
class RequestRoutines : public ::testing::Test {
protected:
    void SetUp() override { m_old = SetSelectedDeviceProvider(&m_selection); }
    void TearDown() override { SetSelectedDeviceProvider(m_old); }

    FakeDevice dev;
    FixedSelectedDevice m_selection { kType, "127.0.0.1", dev.Port() };
    ISelectedDevice* m_old = nullptr;
};

using Call = std::function<Outcome(const char* ip, int port)>;

struct Case {
    const char* name;
    Bytes sent;                  // what the device must see; empty: nothing may reach it
    std::optional<Bytes> reply;  // nullopt: the device stays silent
    Call call;
    Outcome expected;
};

} // namespace

TEST_F(RequestRoutines, AcceptanceRules)
{
    const Bytes echoReq = Hex("47 58 03");
    const Bytes afterReq = Hex("47 58 05 01");
    const Bytes bigReq = Hex("47 58 06");
    const Bytes tailReq = Hex("47 58 07");
    const Bytes wordReq = Hex("47 58 08");
    const Bytes threeReq = Hex("47 58 0E");
    const Bytes sendHdr = Hex("47 58 09");
    const Bytes writeHdr = Hex("47 58 0B");
    const Bytes blockValue = Pattern(512, 3);
    const Bytes order = Pattern(kProgramOrderBlockSize, 1);
    const Bytes table = Pattern(8, 0x40);
    const Bytes prgText = Hex("A0 03 01 02 03");

    auto echo = [](const Bytes& req) {
        return [req](const char* ip, int port) {
            uint8_t reply[64];
            return Flag(UdpTransactEcho(ip, port, req.data(), int(req.size()), reply, sizeof reply, 150));
        };
    };
    auto afterEcho = [&](int outLength) {
        return [req = afterReq, outLength](const char* ip, int port) {
            Bytes out = Untouched(size_t(outLength));
            const bool ok = ReadAfterEcho(ip, port, req.data(), int(req.size()), out.data(), outLength, 150);
            return Flag(ok, out);
        };
    };
    auto afterEchoBig = [&](const char* ip, int port) {
        Bytes out = Untouched(3);
        const int n = ReadAfterEchoBig(ip, port, bigReq.data(), int(bigReq.size()), out.data(), 3, 150);
        return Outcome { n, out };
    };
    auto replyTail = [&](const char* ip, int port) {
        Bytes out = Untouched(2);
        const int n = ReadReplyTail(ip, port, tailReq.data(), int(tailReq.size()), 3, 2, out.data());
        return Outcome { n, out };
    };
    auto wordAfter = [&](const char* ip, int port) {
        return Outcome { ReadWordAfter(ip, port, wordReq.data(), int(wordReq.size())) };
    };
    auto send3 = [](Bytes header, bool viaEntry) {
        return [header, viaEntry](const char* ip, int port) {
            const uint8_t v[3] = { 1, 2, 3 };
            auto fn = viaEntry ? Send3EchoEntry : Send3Echo;
            return Flag(fn(ip, port, header.data(), int(header.size()), v));
        };
    };
    auto write = [&](const Bytes& payload) {
        return [&, payload](const char* ip, int port) {
            return Flag(WriteWithEcho(ip, port, writeHdr.data(), 3, payload.data(), int(payload.size())));
        };
    };
    auto read3 = [&](bool raw) {
        return [&, raw](const char* ip, int port) {
            Bytes out = Untouched(3);
            auto fn = raw ? Read3AfterRaw : Read3After;
            const bool ok = fn(ip, port, threeReq.data(), int(threeReq.size()), out.data());
            return Flag(ok, out);
        };
    };
    auto readBlock = [&](const char* ip, int) {
        Bytes out = Untouched(512);
        const bool ok = ReadBlock(ip, kType, 0x01, 0x1234, out.data(), 512);
        return Flag(ok, out);
    };
    auto writeBlock = [](Bytes data) {
        return [data](const char* ip, int) {
            return Flag(WriteBlock(ip, kType, 0x02, 0x1234, 0x0003, data.data(), int(data.size())));
        };
    };
    auto prgOrder = [](bool always) {
        return [always](const char* ip, int) {
            Bytes out = Untouched(kProgramOrderBlockSize);
            auto fn = always ? GetPrgOrder : ParsePrgOrder;
            const bool ok = fn(ip, kType, out.data(), 150);
            return Flag(ok, out);
        };
    };
    auto muxRate = [](const char* ip, int) {
        int status = -1;
        int rate = -1;
        const bool ok = ReadMuxRate(ip, kType, &status, &rate);
        return Outcome { ok ? 1 : 0, Bytes { uint8_t(status) }, rate };
    };
    auto getTable = [](const char* ip, int) {
        Bytes out = Untouched(8);
        const bool ok = GetTransparentTable(ip, kType, 2, out.data(), 8);
        return Flag(ok, out);
    };
    auto byteParam = [](const char* ip, int port) {
        uint8_t out = kUntouched;
        const int n = ReadByteParam(ip, port, 0x47, kType, 0x05, &out);
        return Outcome { n, Bytes { out } };
    };
    auto setTable = [&](const char* ip, int) {
        return Flag(SetTransparentTable(ip, kType, 2, table.data(), int(table.size())));
    };

    const Bytes header521 = Hex("47 58 01 34 12 00 00 00 02");
    const Case cases[] = {
        // the whole request echoed
        { "echo: reply echoes the request", echoReq, Hex("47 58 03 AA"), echo(echoReq), { 1 } },
        { "echo: only the first bytes echoed", echoReq, Hex("47 58"), echo(echoReq), { 0 } },
        { "echo: long enough but differs", echoReq, Hex("47 58 04 AA"), echo(echoReq), { 0 } },
        { "echo: silence", echoReq, std::nullopt, echo(echoReq), { 0 } },
        { "after echo: data copied", afterReq, Hex("47 58 05 01 11 22 33 44 55"), afterEcho(4),
          { 1, Hex("11 22 33 44") } },
        { "after echo: reply shorter than out", afterReq, Hex("47 58 05 01 11 22"), afterEcho(4),
          { 0, Untouched(4) } },
        { "after echo: wrong echo", afterReq, Hex("47 58 05 02 11 22 33 44"), afterEcho(4), { 0, Untouched(4) } },
        { "after echo: silence", afterReq, std::nullopt, afterEcho(4), { 0, Untouched(4) } },
        { "after echo big: n bytes", bigReq, Hex("47 58 06 A1 A2 A3"), afterEchoBig, { 3, Hex("A1 A2 A3") } },
        { "after echo big: short", bigReq, Hex("47 58 06 A1 A2"), afterEchoBig, { 0, Untouched(3) } },
        { "after echo big: wrong echo", bigReq, Hex("47 58 07 A1 A2 A3"), afterEchoBig, { 0, Untouched(3) } },
        // length only
        { "tail: copied from the offset", tailReq, Hex("47 58 07 01 02 03"), replyTail, { 3, Hex("01 02") } },
        { "tail: header not compared", tailReq, Hex("00 00 00 09 08"), replyTail, { 2, Hex("09 08") } },
        { "tail: no longer than the request", tailReq, Hex("47 58 07"), replyTail, { 0, Untouched(2) } },
        { "tail: too short for the copy", tailReq, Hex("47 58 07 01"), replyTail, { 0, Untouched(2) } },
        { "tail: silence", tailReq, std::nullopt, replyTail, { 0, Untouched(2) } },
        { "word: big-endian behind the request", wordReq, Hex("47 58 08 12 34"), wordAfter, { 0x1234 } },
        { "word: only one byte behind", wordReq, Hex("47 58 08 12"), wordAfter, { 0 } },
        { "word: silence", wordReq, std::nullopt, wordAfter, { 0 } },
        { "three after: copied", threeReq, Hex("47 58 0E 01 02 03 04"), read3(false), { 1, Hex("01 02 03") } },
        { "three after: short reply leaves zeros", threeReq, Hex("47 58 0E 01 02"), read3(false),
          { 0, Hex("00 00 00") } },
        { "three after raw: header not compared", threeReq, Hex("00 00 00 01 02 03"), read3(true),
          { 1, Hex("01 02 03") } },
        { "three after raw: short reply leaves out", threeReq, Hex("47 58 0E 01 02"), read3(true),
          { 0, Untouched(3) } },
        { "word sender: any reply", Hex("47 58 0C 12 34"), Hex("01"),
          [](const char* ip, int port) {
              const Bytes r = Hex("47 58 0C");
              return Outcome { SendWithWord(ip, port, r.data(), 3, 0x1234) };
          },
          { 1 } },
        { "word sender: silence", Hex("47 58 0C 12 34"), std::nullopt,
          [](const char* ip, int port) {
              const Bytes r = Hex("47 58 0C");
              return Outcome { SendWithWord(ip, port, r.data(), 3, 0x1234) };
          },
          { -1 } },
        { "header and payload: any reply", Hex("47 58 0D AA BB"), Hex("01 02"),
          [](const char* ip, int port) {
              const Bytes h = Hex("47 58 0D"), p = Hex("AA BB");
              return Outcome { SendHdrPayload(ip, port, h.data(), 3, p.data(), 2, 150) };
          },
          { 2 } },
        { "header and payload: too large is not sent", {}, Hex("01"),
          [](const char* ip, int port) {
              const Bytes h = Hex("47 58 0D"), p(2046, 0x11);
              return Outcome { SendHdrPayload(ip, port, h.data(), 3, p.data(), 2046, 150) };
          },
          { -1 } },
        { "transact to: any reply", Hex("47 58 0F"), Hex("99"),
          [](const char* ip, int port) {
              const Bytes r = Hex("47 58 0F");
              uint8_t reply[4];
              return Outcome { UdpTransactTo(ip, port, r.data(), 3, reply, sizeof reply, 150), Bytes(reply, reply + 1) };
          },
          { 1, Hex("99") } },
        { "transact to: silence", Hex("47 58 0F"), std::nullopt,
          [](const char* ip, int port) {
              const Bytes r = Hex("47 58 0F");
              uint8_t reply[4];
              return Outcome { UdpTransactTo(ip, port, r.data(), 3, reply, sizeof reply, 150) };
          },
          { -1 } },
        { "transact: reply in the request buffer", Hex("47 58 11"), Hex("47 10 77 66"),
          [](const char* ip, int port) {
              Bytes buf = Hex("47 58 11 00 00 00 00 00");
              const int n = UdpTransact(ip, port, buf.data(), int(buf.size()), 3, 150);
              return Outcome { n, buf };
          },
          { 4, Hex("47 10 77 66 00 00 00 00") } },
        // the header echoed
        { "send3: header echoed", Hex("47 58 09 01 02 03"), Hex("47 58 09"), send3(sendHdr, false), { 1 } },
        { "send3: header cut short", Hex("47 58 09 01 02 03"), Hex("47 58"), send3(sendHdr, false), { 0 } },
        { "send3: other header", Hex("47 58 09 01 02 03"), Hex("47 58 0A"), send3(sendHdr, false), { 0 } },
        { "send3: silence", Hex("47 58 09 01 02 03"), std::nullopt, send3(sendHdr, false), { 0 } },
        { "send3 entry: header echoed", Hex("47 58 09 01 02 03"), Hex("47 58 09 00"), send3(sendHdr, true), { 1 } },
        { "send3: header too large is not sent", {}, Hex("47"), send3(Bytes(101, 0x47), false), { 0 } },
        { "write: header echoed", Hex("47 58 0B AA BB"), Hex("47 58 0B"), write(Hex("AA BB")), { 1 } },
        { "write: other header", Hex("47 58 0B AA BB"), Hex("47 58 0C"), write(Hex("AA BB")), { 0 } },
        { "write: header cut short", Hex("47 58 0B AA BB"), Hex("47 58"), write(Hex("AA BB")), { 0 } },
        { "write to selected port: header echoed", Hex("47 58 0B AA"), Hex("47 58 0B 00"),
          [&](const char* ip, int) {
              const uint8_t p = 0xAA;
              return Flag(WriteWithEchoSelPort(ip, writeHdr.data(), 3, &p, 1));
          },
          { 1 } },
        // byte parameters
        { "byte param: three-byte reply", Hex("47 58 05"), Hex("47 58 05"), byteParam, { 3, Hex("00") } },
        { "byte param: fourth byte", Hex("47 58 05"), Hex("47 58 05 07"), byteParam, { 4, Hex("07") } },
        { "byte param write: any reply", Hex("47 58 09 05"), Hex("01"),
          [](const char* ip, int port) { return Outcome { WriteByteParam(ip, port, 0x47, kType, 0x09, 0x05) }; },
          { 1 } },
        // parameter blocks: exact length for a read, any reply for a write
        { "block read: 521 bytes for 512", Hex("47 58 01 34 12"), Concat({ header521, blockValue }), readBlock,
          { 1, blockValue } },
        { "block read: 520 bytes", Hex("47 58 01 34 12"), Concat({ header521, Pattern(511, 3) }), readBlock,
          { 0, Untouched(512) } },
        { "block read: 522 bytes", Hex("47 58 01 34 12"), Concat({ header521, blockValue, Hex("00") }), readBlock,
          { 0, Untouched(512) } },
        { "block read: header not compared", Hex("47 58 01 34 12"), Concat({ Bytes(9, 0), blockValue }), readBlock,
          { 1, blockValue } },
        { "block write: any non-empty reply", Hex("47 58 02 34 12 03 00 03 00 AA BB CC"), Hex("01"),
          writeBlock(Hex("AA BB CC")), { 1 } },
        { "block write: empty reply", Hex("47 58 02 34 12 03 00 03 00 AA BB CC"), Bytes {},
          writeBlock(Hex("AA BB CC")), { 0 } },
        { "block write: too large is not sent", {}, Hex("01"), writeBlock(Bytes(2040, 0)), { 0 } },
        { "program change: request layout", Concat({ Hex("47 58 1E 02 00 05 00 05"), prgText }), Hex("01"),
          [&](const char* ip, int) {
              SendPrgModify(ip, kType, 2, 4, 0x1E, prgText.data(), int(prgText.size()));
              return Outcome {};
          },
          {} },
        // program order: 194 bytes behind the echo
        { "program order: block copied", Hex("47 58 0A 02"), Concat({ Hex("47 58 0A 02"), order }),
          prgOrder(false), { 1, order } },
        { "program order: one byte short", Hex("47 58 0A 02"),
          Concat({ Hex("47 58 0A 02"), Bytes(order.begin(), order.end() - 1) }), prgOrder(false),
          { 0, Untouched(kProgramOrderBlockSize) } },
        { "program order: wrong echo", Hex("47 58 0A 02"), Concat({ Hex("47 58 0A 03"), order }), prgOrder(false),
          { 0, Untouched(kProgramOrderBlockSize) } },
        { "program order: silence", Hex("47 58 0A 02"), std::nullopt, prgOrder(false),
          { 0, Untouched(kProgramOrderBlockSize) } },
        { "program order get: true on silence", Hex("47 58 0A 02"), std::nullopt, prgOrder(true),
          { 1, Untouched(kProgramOrderBlockSize) } },
        // multiplex rate: status then a big-endian value times 188 / 128
        { "mux rate: 01 00 gives 376", Hex("47 58 10"), Hex("47 58 10 05 01 00"), muxRate, { 1, Hex("05"), 376 } },
        { "mux rate: value cut short", Hex("47 58 10"), Hex("47 58 10 05 01"), muxRate, { 0, Hex("00"), 0 } },
        { "mux rate: wrong echo", Hex("47 58 10"), Hex("47 58 11 05 01 00"), muxRate, { 0, Hex("00"), 0 } },
        { "mux rate: silence", Hex("47 58 10"), std::nullopt, muxRate, { 0, Hex("00"), 0 } },
        // transparent transmission table
        { "transparent get: table copied", Hex("47 58 13 02"), Concat({ Hex("47 58 13 02"), table }), getTable,
          { 1, table } },
        { "transparent get: one byte short", Hex("47 58 13 02"), Concat({ Hex("47 58 13 02"), Pattern(7, 0x40) }),
          getTable, { 0, Untouched(8) } },
        { "transparent set: 5-byte header echoed", Concat({ Hex("47 58 12 02 02"), table }), Hex("47 58 12 02 02"),
          setTable, { 1 } },
        { "transparent set: other count byte", Concat({ Hex("47 58 12 02 02"), table }), Hex("47 58 12 02 03"),
          setTable, { 0 } },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dev.ClearReceived();
        const std::optional<Bytes> reply = c.reply;
        dev.SetFallback([reply](const Datagram&) {
            return reply ? std::vector<Reply> { Reply { *reply, {} } } : std::vector<Reply> {};
        });
        const Outcome got = c.call(dev.Ip().c_str(), dev.Port());
        EXPECT_EQ(got, c.expected);
        if (c.sent.empty()) {
            EXPECT_FALSE(dev.WaitForCount(1, 100));
        } else {
            ASSERT_TRUE(dev.WaitForCount(1, 1000));
            const auto rx = dev.Received();
            ASSERT_EQ(rx.size(), 1u);
            EXPECT_EQ(ToHex(rx[0].bytes), ToHex(c.sent));
        }
    }
}

TEST_F(RequestRoutines, SetPrgOrderSendsTypeHeaderAndModeOne)
{
    Bytes block = Pattern(kProgramOrderBlockSize, 9);
    block[0] = 0;
    const Bytes before = block;
    // The device's echo is not what decides the result.
    dev.OnPrefix(Hex("58 0A"), Hex("00"));
    EXPECT_TRUE(SetPrgOrder(dev.Ip().c_str(), kType, block.data()));
    ASSERT_TRUE(dev.WaitForCount(1));
    const Bytes sent = dev.Received()[0].bytes;
    ASSERT_EQ(sent.size(), 196u);
    Bytes expected = Concat({ Hex("58 0A 01"), Bytes(block.begin() + 1, block.end()) });
    EXPECT_EQ(ToHex(sent), ToHex(expected));
    EXPECT_EQ(block, before) << "the caller's block is not changed";

    dev.ClearRules();
    dev.ClearReceived();
    dev.OnPrefix(Hex("58 0A"), Hex("58 0A"));
    EXPECT_TRUE(WritePrgOrder(dev.Ip().c_str(), Hex("58 0A").data(), 2, block.data()));
}

TEST_F(RequestRoutines, UdpTransactTracesElapsedMilliseconds)
{
    dev.OnPrefix(Hex("47 0F"), Hex("47 0F 01"));
    TraceCapture trace;
    uint8_t buf[16] = { 0x47, 0x0F };
    ASSERT_EQ(UdpTransact(dev.Ip().c_str(), dev.Port(), buf, sizeof buf, 2, 150), 3);
    auto lines = trace.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "->47 0F ");
    EXPECT_EQ(lines[1], "<-47 0F 01 ");
    ASSERT_FALSE(lines[2].empty());
    EXPECT_EQ(lines[2].find_first_not_of("0123456789"), std::string::npos) << lines[2];
    EXPECT_LT(std::stoi(lines[2]), 150);

    // Silence still writes the wait, which is then the whole time-out.
    trace.Clear();
    uint8_t quiet[16] = { 0x47, 0x0E };
    EXPECT_EQ(UdpTransact(dev.Ip().c_str(), dev.Port(), quiet, sizeof quiet, 2, 120), -1);
    lines = trace.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "<-");
    EXPECT_GE(std::stoi(lines[2]), 110);
}

TEST_F(RequestRoutines, CommandsWithoutPortGoToTheSelectedDevice)
{
    FakeDevice other;
    for (FakeDevice* d : { &dev, &other })
        d->SetFallback([](const Datagram& g) {
            return std::vector<Reply> { Reply { Concat({ g.bytes, Hex("05 01 00") }), {} } };
        });
    int status = 0, rate = 0;

    m_selection.Select(kType, "127.0.0.1", other.Port());
    EXPECT_TRUE(ReadMuxRate("127.0.0.1", kType, &status, &rate));
    m_selection.Select(kType, "127.0.0.1", dev.Port());
    uint8_t out[4];
    EXPECT_FALSE(ReadBlock("127.0.0.1", kType, 1, 7, out, 4)); // answered, but not 13 bytes long
    ASSERT_TRUE(dev.WaitForCount(1));
    EXPECT_EQ(ToHex(dev.Received()[0].bytes), "47 58 01 07 00");
    ASSERT_EQ(other.ReceivedCount(), 1u);
    EXPECT_EQ(ToHex(other.Received()[0].bytes), "47 58 10");

    // Nothing selected: nothing is sent.
    m_selection.Clear();
    dev.ClearReceived();
    other.ClearReceived();
    EXPECT_FALSE(ReadMuxRate("127.0.0.1", kType, &status, &rate));
    EXPECT_FALSE(dev.WaitForCount(1, 100));
    EXPECT_EQ(other.ReceivedCount(), 0u);
}

TEST_F(RequestRoutines, UntracedExchangeKeepsThePeerRuleAndWritesNoTrace)
{
    // Another host answers first; the device itself answers from another port.
    dev.OnPrefix(Hex("47 97"), [](const Datagram&) {
        return std::vector<Reply> { Reply { Hex("47 97 EE"), "127.0.0.2" }, Reply { Hex("47 97 12 03"), "", true } };
    });
    dev.OnPrefix(Hex("47 0A"), [](const Datagram&) { return std::vector<Reply> { Reply { Hex("47 0A"), "127.0.0.2" } }; });
    TraceCapture trace;
    uint8_t reply[8];
    const Bytes version = Hex("47 97");
    ASSERT_EQ(UdpTransactUntraced(dev.Ip().c_str(), dev.Port(), version.data(), 2, reply, sizeof reply, 300), 4);
    EXPECT_EQ(Bytes(reply, reply + 4), Hex("47 97 12 03"));

    // Only another host answers: silence for the caller.
    const Bytes load = Hex("47 0A");
    EXPECT_EQ(UdpTransactUntraced(dev.Ip().c_str(), dev.Port(), load.data(), 2, reply, sizeof reply, 150), -1);
    // A reply larger than the room for it is no reply.
    EXPECT_EQ(UdpTransactUntraced(dev.Ip().c_str(), dev.Port(), version.data(), 2, reply, 3, 300), -1);
    // Sending only: no wait, nothing read.
    const Bytes save = Hex("47 09");
    EXPECT_EQ(UdpTransactUntraced(dev.Ip().c_str(), dev.Port(), save.data(), 2, nullptr, 0, 0), 0);
    ASSERT_TRUE(dev.WaitForCount(4));
    EXPECT_EQ(ToHex(dev.Received()[3].bytes), "47 09");
    EXPECT_TRUE(trace.Lines().empty());

    // No dotted quad or no port: nothing leaves.
    dev.ClearReceived();
    EXPECT_EQ(UdpTransactUntraced("127.0.0", dev.Port(), save.data(), 2, reply, sizeof reply, 100), -1);
    EXPECT_EQ(UdpTransactUntraced(dev.Ip().c_str(), -1, save.data(), 2, reply, sizeof reply, 100), -1);
    EXPECT_FALSE(dev.WaitForCount(1, 100));
}

TEST(CommandHeader, PackCommand5StoresFiveBytesAndLeavesTheRest)
{
    uint8_t buffer[7] = { 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE };
    EXPECT_EQ(PackCommand5(buffer + 1, 0x47, 0x70, 0x0C, 0x01, 0x03), 5);
    EXPECT_EQ(Bytes(buffer, buffer + 7), Hex("EE 47 70 0C 01 03 EE"));
}

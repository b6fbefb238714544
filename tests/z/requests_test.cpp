/*
 * Runs the UDP request and reply routines against a fake device on the loopback address and
 * checks, for each call, the status, the length, what was handed back and which datagram reached
 * the device. Most cases sit in tables: a small lambda wraps one routine and packs its result and
 * outputs into one value, and a shared runner installs the device's replies, makes the call and
 * compares. Outputs start with a known fill and have guard bytes behind them, so both a wrong
 * write and a missing one show. The fixture also installs its own selected device and puts the
 * former one back, because some routines take their port from that shared selection. The last
 * tests make their calls directly to look at tracing, time-outs and when the selected port is
 * read.
 */
#include "devsim/FakeDevice.h"
#include "support/DeviceMarker.h"
#include "support/TraceCapture.h"
#include "z/devnode.h"
#include "z/requests.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <ostream>

using namespace devsim;

namespace {

// Passed to the routines that build their own request; it is the 58 in the literal requests below,
// so the two must change together.
constexpr uint8_t kType = 0x58;
// The fill for outputs before a call. Test replies avoid relying on this value, so finding it
// afterwards means the routine left that byte alone.
constexpr uint8_t kUntouched = 0xEE;

Bytes Untouched(size_t n)
{
    return Bytes(n, kUntouched);
}

// Steps of 7, wrapping at 256: Pattern(5, 1) is 01 08 0F 16 1D. Neighbouring bytes differ, so a
// copy taken from one byte too early or too late does not compare equal.
Bytes Pattern(size_t n, uint8_t start)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(start + i * 7);
    return b;
}

} // namespace

// GoogleTest finds this by argument-dependent lookup, so it has to stay out of the unnamed
// namespace. Without it a failed comparison would print the result as raw bytes.
void PrintTo(const ExchangeResult& r, std::ostream* os)
{
    // Indexed by the numeric status, so the order here has to follow the order of the enumerators.
    static const char* const names[] = { "Sent", "NotSent", "NoReply", "WrongEcho", "ShortReply" };
    *os << "{" << names[int(r.status)] << ", length " << r.length << "}";
}

namespace {

constexpr int kAnsweredMs = 1000; // never waited out: the device answers
constexpr int kSilentMs = 1;      // a silent device costs next to nothing
// An overrun of up to this many bytes lands in memory the test owns and is reported; a longer one
// would leave the buffer.
constexpr size_t kGuard = 8;

// An out span with guard bytes behind it, so a routine that writes past its out shows.
class Guarded {
public:
    explicit Guarded(size_t n) : Guarded(Untouched(n)) {}
    // `m_size` remembers where the caller's part ends; the guard lies directly behind it in the
    // same buffer. Given explicit bytes instead of a count, the out can start with a request
    // already in it.
    explicit Guarded(const Bytes& initial) : m_bytes(Concat({ initial, Untouched(kGuard) })), m_size(initial.size()) {}
    // The view leaves the guard out, so a routine is told the true room. It points into this
    // object and must not outlive it.
    std::span<uint8_t> Span() { return std::span<uint8_t>(m_bytes).first(m_size); }
    // For routines that take a span whose size is part of its type. N must not exceed the size
    // given at construction.
    template <size_t N>
    std::span<uint8_t, N> Fixed() { return Span().first<N>(); }
    // The out's bytes; the guard must be as it was.
    Bytes Taken() const
    {
        // Compared as hex text so that a failure shows which guard bytes were overwritten. The
        // check runs when the bytes are taken, so a case has to call Taken() after the routine.
        EXPECT_EQ(ToHex(Bytes(m_bytes.begin() + long(m_size), m_bytes.end())), ToHex(Untouched(kGuard)))
            << "written past the out span";
        return Bytes(m_bytes.begin(), m_bytes.begin() + long(m_size));
    }

private:
    Bytes m_bytes;
    size_t m_size;
};

// What one call left behind. Routines with a byte output fill `out`, those with a number fill
// `value`; the defaults match those of ExchangeCase, so a table row may omit what its routine does
// not have.
struct Got {
    ExchangeResult result;
    Bytes out {};
    long value = 0;
};

// One datagram, sent by the device itself. Answer({}) is still a datagram, an empty one, and is
// expected to fail the echo check; kSilence sends nothing and ends in a time-out.
std::vector<Reply> Answer(const Bytes& reply) { return { Reply { reply } }; }
// Another host answers first; then the device itself, unless `device` is empty.
std::vector<Reply> OtherHostFirst(const Bytes& foreign, std::optional<Bytes> device = std::nullopt)
{
    // The foreign reply carries another loopback address as its source. The list order is the
    // sending order, so a routine has to pass over the first reply to get to the second.
    std::vector<Reply> r { Reply { foreign, "127.0.0.2" } };
    if (device)
        r.push_back(Reply { *device });
    return r;
}
const std::vector<Reply> kSilence {};

// One row: the replies to install, the call to make and everything expected of it. Trailing fields
// left out mean that no bytes and a value of 0 are expected.
struct ExchangeCase {
    const char* name;
    Bytes sent;                  // what the device must see; empty: nothing may reach it
    std::vector<Reply> replies;  // empty: the device stays silent
    // Run passes the fixture's device. Wrappers that test a bad address or go through the selected
    // device ignore it and use a peer of their own.
    std::function<Got(const Peer& device)> call;
    ExchangeStatus status;
    // The length in the result. For a refused reply it is the size of the whole datagram; for an
    // accepted one it is either that size or the number of bytes handed over, depending on the
    // routine; it is 0 when nothing was sent or nothing came.
    int length;
    Bytes out {};   // the out after the call (it starts as kUntouched bytes)
    long value = 0; // a value read (it starts as -1 where the routine has one)
};

using S = ExchangeStatus;

// The device is at the peer the cases get and is the selected device too.
class PeerExchanges : public ::testing::Test {
protected:
    // The provider is shared by the whole process. The setter returns the former one, and TearDown
    // restores it so that no pointer to this fixture's `m_selection` remains after the test.
    void SetUp() override { m_old = SetSelectedDeviceProvider(&m_selection); }
    void TearDown() override { SetSelectedDeviceProvider(m_old); }

    // Plays the rows one by one on the same device. The order matters: the old datagrams are
    // cleared and the replies installed before the call, and what arrived is read after it.
    void Run(const std::vector<ExchangeCase>& cases)
    {
        const Peer device { dev.Ip(), dev.Port() };
        for (const ExchangeCase& c : cases) {
            SCOPED_TRACE(c.name);
            dev.ClearReceived();
            // The replies are copied into the handler because the device keeps it after Run
            // returns, when a table passed as a temporary is gone.
            dev.SetFallback([replies = c.replies](const Datagram&) { return replies; });
            const Got got = c.call(device);
            EXPECT_EQ(got.result, (ExchangeResult { c.status, c.length }));
            EXPECT_EQ(ToHex(got.out), ToHex(c.out));
            EXPECT_EQ(got.value, c.value);
            const auto rx = devicemarker::ReceivedBeforeMarker(dev);
            // Comparing with an empty list instead of a count makes a failure print the datagrams
            // that should not have come.
            if (c.sent.empty()) {
                EXPECT_EQ(HexTexts(rx), std::vector<std::string> {});
            } else {
                // Exactly one datagram: a routine that repeats its request or splits it fails
                // here. A fatal failure leaves Run, so the remaining rows of that table are not
                // played.
                ASSERT_EQ(rx.size(), 1u);
                EXPECT_EQ(ToHex(rx[0].bytes), ToHex(c.sent));
            }
        }
    }

    FakeDevice dev;
    // Declared after `dev` because its initializer asks the device for its port.
    FixedSelectedDevice m_selection { kType, "127.0.0.1", dev.Port() };
    ISelectedDevice* m_old = nullptr;
};

} // namespace

// The rule the reading routines share, tested without a socket. The echo is compared first and the
// minimum length second: 47 58 0E 03 against echo 47 58 0E 02 and length 6 is both wrong and
// short, and WrongEcho wins. A length of 0 asks for no minimum, and an empty echo leaves the
// length alone to decide.
TEST(AnswerRule, CheckAnswer)
{
    using S = ExchangeStatus;
    const Bytes echo = Hex("47 58 0E 02");
    const struct {
        const char* name;
        Bytes reply;
        Bytes echo;
        size_t length;
        S status;
    } cases[] = {
        { "exact echo", echo, echo, 0, S::Sent },
        { "longer", Hex("47 58 0E 02 11 22"), echo, 0, S::Sent },
        { "the last command byte differs", Hex("47 58 0E 03 11 22"), echo, 0, S::WrongEcho },
        { "the lead byte differs", Hex("48 58 0E 02 11 22"), echo, 0, S::WrongEcho },
        { "echo cut short", Hex("47 58 0E"), echo, 0, S::WrongEcho },
        { "empty reply", {}, echo, 0, S::WrongEcho },
        { "echoed, one byte short of what is read", Hex("47 58 0E 02 11"), echo, 6, S::ShortReply },
        { "echoed, exactly what is read", Hex("47 58 0E 02 11 22"), echo, 6, S::Sent },
        { "a length below the echo's does not spare the echo", Hex("47 58 0E"), echo, 2, S::WrongEcho },
        { "the echo is compared before the length", Hex("47 58 0E 03"), echo, 6, S::WrongEcho },
        { "no fixed bytes: the length alone", Hex("40 F0 11"), {}, 3, S::Sent },
        { "no fixed bytes, too short", Hex("40 F0"), {}, 3, S::ShortReply },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckAnswer(c.reply, c.echo, c.length), c.status);
        // The length reported is that of the reply whatever the verdict: five bytes where six are
        // read give ShortReply with length 5.
        EXPECT_EQ(CheckedAnswer(c.reply, c.echo, c.length), (ExchangeResult { c.status, int(c.reply.size()) }));
    }
}

// Each wrapper here uses a request or header with a different third byte, so the datagram that
// reached the device also shows which routine's bytes went out.
TEST_F(PeerExchanges, ExchangeRoutines)
{
    const Bytes transactReq = Hex("47 58 11");
    const Bytes echoReq = Hex("47 58 03");
    const Bytes afterReq = Hex("47 58 05 01");
    const Bytes writeHdr = Hex("47 58 0B");
    const Bytes tailReq = Hex("47 58 07");
    const Bytes wordReq = Hex("47 58 08");
    const Bytes threeReq = Hex("47 58 0E");

    // A factory: its parameters are captured by value because the returned closure is called
    // later, from Run. The requests are captured by reference and live until the test ends, after
    // Run is done.
    auto ask = [&](size_t room, int timeoutMs, size_t length = 0, TraceMode trace = TraceMode::DatagramsAndWait) {
        return [&, room, timeoutMs, length, trace](const Peer& p) {
            Guarded out(room);
            // The request is passed twice, once as what to send and once as the bytes the reply
            // must start with.
            const ExchangeResult r = Ask(p, transactReq, transactReq, out.Span(), timeoutMs, length, trace);
            return Got { r, out.Taken() };
        };
    };
    // Replaces the peer Run hands in by a fixed one, so rows with an unusable address or port can
    // share the ordinary wrapper.
    auto askTo = [&](Peer p) {
        return [&, p](const Peer&) { return ask(8, kAnsweredMs)(p); };
    };
    auto echo = [&](size_t room, int timeoutMs) {
        return [&, room, timeoutMs](const Peer& p) {
            Guarded out(room);
            // Unlike Ask it takes no separate echo: the whole request has to come back. A reply of
            // 47 58 to 47 58 03 is therefore refused, although both bytes match.
            const ExchangeResult r = UdpTransactEcho(p, echoReq, out.Span(), timeoutMs);
            return Got { r, out.Taken() };
        };
    };
    auto afterEcho = [&](int timeoutMs) {
        return [&, timeoutMs](const Peer& p) {
            Guarded out(4);
            // The request has 4 bytes and the out holds 4, so a reply needs 8. Seven give
            // ShortReply with length 7; sixteen are accepted, the surplus is dropped and the
            // length is 4, the bytes copied.
            const ExchangeResult r = ReadAfterEcho(p, afterReq, out.Span(), timeoutMs);
            return Got { r, out.Taken() };
        };
    };
    // The payload AA BB goes out behind the header, but just the header has to come back.
    auto write = [&](const Peer& p) { return Got { WriteWithEcho(p, writeHdr, Hex("AA BB")) }; };
    auto tail = [&](const Peer& p) {
        Guarded out(2);
        // Offset 3 is the size of the request, so the copy starts right behind the echo. With 2
        // bytes of room the reply must have 5; for 47 58 07 01 02 03 the out gets 01 02 and the
        // length is 2.
        const ExchangeResult r = ReadReplyTail(p, tailReq, 3, out.Span());
        return Got { r, out.Taken() };
    };
    auto word = [&](const Peer& p) {
        // Both bytes start as the fill, so a half-written value would show. On success 12 34
        // becomes 0x1234 and the length is that of the whole reply, 5, not the 2 bytes read.
        uint16_t value = 0xEEEE;
        const ExchangeResult r = ReadWordAfter(p, wordReq, value);
        return Got { r, {}, value };
    };
    auto three = [&](const Peer& p) {
        Guarded out(3);
        // The reply may be longer than the 3 bytes taken: 01 02 03 04 behind the echo yields 01 02
        // 03 and length 3.
        const ExchangeResult r = Read3After(p, threeReq, out.Fixed<3>());
        return Got { r, out.Taken() };
    };
    // The header is copied into the closure since the rows pass temporaries. Three value bytes
    // follow it, so a header of 101 makes 104, one over the 103 the row names, and nothing is
    // sent.
    auto send3 = [](Bytes header) {
        return [header](const Peer& p) {
            const std::array<uint8_t, 3> v { 1, 2, 3 };
            return Got { Send3Echo(p, header, v) };
        };
    };
    // With the 3-byte header a payload of 2045 makes 2048 bytes, the largest datagram that goes;
    // 2046 makes 2049 and is refused before sending.
    auto hdrPayload = [](size_t payload) {
        return [payload](const Peer& p) { return Got { SendHdrPayload(p, Hex("47 58 0D"), Bytes(payload, 0xAB), kAnsweredMs) }; };
    };
    // The routine builds the request from its three byte arguments, 47 58 05, and the value is the
    // byte right behind that echo.
    auto byteParam = [](const Peer& p) {
        uint8_t value = kUntouched;
        const ExchangeResult r = ReadByteParam(p, 0x47, kType, 0x05, value);
        return Got { r, {}, value };
    };
    const Peer noQuad { "127.0.0", 0 };
    // The address is well formed here, so the port of 0 is what makes the call end in NotSent.
    const Peer unusedIp { "127.0.0.1", 0 };

    // In each row a refused reply leaves the out or value as it started. A reply one byte larger
    // than the room counts as no reply at all: 3 + 6 = 9 bytes for a room of 8 give NoReply and
    // length 0, not a truncated copy.
    Run({
        // the answer rule, into the caller's room
        { "ask: reply echoes the request", transactReq, Answer(Hex("47 58 11 77 66")), ask(8, kAnsweredMs), S::Sent,
          5, Concat({ Hex("47 58 11 77 66"), Untouched(3) }) },
        { "ask: reply fills the room", transactReq, Answer(Concat({ transactReq, Pattern(5, 1) })),
          ask(8, kAnsweredMs), S::Sent, 8, Concat({ transactReq, Pattern(5, 1) }) },
        { "ask: reply larger than the room", transactReq, Answer(Concat({ transactReq, Pattern(6, 1) })),
          ask(8, kAnsweredMs), S::NoReply, 0, Untouched(8) },
        { "ask: the last command byte differs", transactReq, Answer(Hex("47 58 12 77 66")), ask(8, kAnsweredMs),
          S::WrongEcho, 5, Untouched(8) },
        { "ask: echo cut short", transactReq, Answer(Hex("47 58")), ask(8, kAnsweredMs), S::WrongEcho, 2,
          Untouched(8) },
        { "ask: empty datagram", transactReq, Answer({}), ask(8, kAnsweredMs), S::WrongEcho, 0, Untouched(8) },
        { "ask: echoed but short of what is read", transactReq, Answer(Hex("47 58 11 77")), ask(8, kAnsweredMs, 5),
          S::ShortReply, 4, Untouched(8) },
        { "ask: exactly what is read", transactReq, Answer(Hex("47 58 11 77 66")), ask(8, kAnsweredMs, 5), S::Sent, 5,
          Concat({ Hex("47 58 11 77 66"), Untouched(3) }) },
        { "ask: silence", transactReq, kSilence, ask(8, kSilentMs), S::NoReply, 0, Untouched(8) },
        { "ask: another host answers first", transactReq, OtherHostFirst(Hex("99"), Hex("47 58 11 01")),
          ask(8, kAnsweredMs), S::Sent, 4, Concat({ Hex("47 58 11 01"), Untouched(4) }) },
        { "ask: no dotted quad", {}, Answer(Hex("01")), askTo(noQuad), S::NotSent, 0, Untouched(8) },
        { "ask: no port", {}, Answer(Hex("01")), askTo(unusedIp), S::NotSent, 0, Untouched(8) },
        { "ask: request and reply share a buffer", transactReq, Answer(Hex("47 58 11 66")),
          [&](const Peer& p) {
              // The request, the expected echo and the room for the reply start at the same byte.
              // After the call the four reply bytes stand at the front and the zeros behind them
              // are as before.
              Guarded buffer(Hex("47 58 11 00 00 00 00 00"));
              const auto request = buffer.Span().first(3);
              const ExchangeResult r = Ask(p, request, request, buffer.Span(), kAnsweredMs);
              return Got { r, buffer.Taken() };
          },
          S::Sent, 4, Hex("47 58 11 66 00 00 00 00") },
        { "ask: untraced, the same rule", transactReq, Answer(Hex("47 58 10 05")),
          ask(8, kAnsweredMs, 0, TraceMode::Off), S::WrongEcho, 4, Untouched(8) },
        { "ask: untraced, answered", transactReq, Answer(Hex("47 58 11 05")), ask(8, kAnsweredMs, 0, TraceMode::Off),
          S::Sent, 4, Concat({ Hex("47 58 11 05"), Untouched(4) }) },
        // the whole request echoed
        { "echo: reply echoes the request", echoReq, Answer(Hex("47 58 03 AA")), echo(8, kAnsweredMs), S::Sent, 4,
          Concat({ Hex("47 58 03 AA"), Untouched(4) }) },
        { "echo: only the first bytes echoed", echoReq, Answer(Hex("47 58")), echo(8, kAnsweredMs), S::WrongEcho, 2,
          Untouched(8) },
        { "echo: long enough but differs", echoReq, Answer(Hex("47 58 04 AA")), echo(8, kAnsweredMs), S::WrongEcho, 4,
          Untouched(8) },
        { "echo: reply larger than the room", echoReq, Answer(Concat({ echoReq, Pattern(6, 1) })),
          echo(8, kAnsweredMs), S::NoReply, 0, Untouched(8) },
        { "echo: silence", echoReq, kSilence, echo(8, kSilentMs), S::NoReply, 0, Untouched(8) },
        { "after echo: data copied", afterReq, Answer(Hex("47 58 05 01 11 22 33 44")), afterEcho(kAnsweredMs), S::Sent,
          4, Hex("11 22 33 44") },
        { "after echo: longer reply, only the out's bytes taken", afterReq,
          Answer(Hex("47 58 05 01 11 22 33 44 55 66 77 88 99 AA BB CC")), afterEcho(kAnsweredMs), S::Sent, 4,
          Hex("11 22 33 44") },
        { "after echo: one byte short", afterReq, Answer(Hex("47 58 05 01 11 22 33")), afterEcho(kAnsweredMs),
          S::ShortReply, 7, Untouched(4) },
        { "after echo: wrong echo", afterReq, Answer(Hex("47 58 05 02 11 22 33 44")), afterEcho(kAnsweredMs),
          S::WrongEcho, 8, Untouched(4) },
        { "after echo: silence", afterReq, kSilence, afterEcho(kSilentMs), S::NoReply, 0, Untouched(4) },
        // the header echoed
        { "write: header echoed", Hex("47 58 0B AA BB"), Answer(Hex("47 58 0B 00")), write, S::Sent, 4 },
        { "write: other header", Hex("47 58 0B AA BB"), Answer(Hex("47 58 0C")), write, S::WrongEcho, 3 },
        { "write: header cut short", Hex("47 58 0B AA BB"), Answer(Hex("47 58")), write, S::WrongEcho, 2 },
        { "write: no dotted quad", {}, Answer(Hex("47 58 0B")), [&](const Peer&) { return write(noQuad); },
          S::NotSent, 0 },
        { "send3: header echoed", Hex("47 58 09 01 02 03"), Answer(Hex("47 58 09")), send3(Hex("47 58 09")), S::Sent,
          3 },
        { "send3: other header", Hex("47 58 09 01 02 03"), Answer(Hex("47 58 0A")), send3(Hex("47 58 09")),
          S::WrongEcho, 3 },
        { "send3: too large for its 103 bytes", {}, Answer(Hex("47")), send3(Bytes(101, 0x47)), S::NotSent, 0 },
        // the bytes behind the echoed request
        { "tail: copied from the offset", tailReq, Answer(Hex("47 58 07 01 02 03")), tail, S::Sent, 2, Hex("01 02") },
        { "tail: another header", tailReq, Answer(Hex("00 00 00 09 08")), tail, S::WrongEcho, 5, Untouched(2) },
        { "tail: the last command byte differs", tailReq, Answer(Hex("47 58 06 09 08")), tail, S::WrongEcho, 5,
          Untouched(2) },
        { "tail: no longer than the request", tailReq, Answer(Hex("47 58 07")), tail, S::ShortReply, 3, Untouched(2) },
        { "tail: too short for the copy", tailReq, Answer(Hex("47 58 07 01")), tail, S::ShortReply, 4, Untouched(2) },
        { "word: big-endian behind the request", wordReq, Answer(Hex("47 58 08 12 34")), word, S::Sent, 5, {},
          0x1234 },
        { "word: one byte behind", wordReq, Answer(Hex("47 58 08 12")), word, S::ShortReply, 4, {}, 0xEEEE },
        { "word: another command's reply", wordReq, Answer(Hex("47 58 09 12 34")), word, S::WrongEcho, 5, {},
          0xEEEE },
        // the one case that waits out a command's own time-out (100 ms)
        { "word: only another host answers", wordReq, OtherHostFirst(Hex("47 58 08 12 34")), word, S::NoReply, 0, {},
          0xEEEE },
        { "three after: copied", threeReq, Answer(Hex("47 58 0E 01 02 03 04")), three, S::Sent, 3, Hex("01 02 03") },
        { "three after: short reply", threeReq, Answer(Hex("47 58 0E 01 02")), three, S::ShortReply, 5, Untouched(3) },
        { "three after: another header", threeReq, Answer(Hex("00 00 00 01 02 03")), three, S::WrongEcho, 6,
          Untouched(3) },
        // writes: the header comes back
        { "word sender: request then the value", Hex("47 58 0C 12 34"), Answer(Hex("47 58 0C")),
          [](const Peer& p) { return Got { SendWithWord(p, Hex("47 58 0C"), 0x1234) }; }, S::Sent, 3 },
        { "word sender: no echo", Hex("47 58 0C 12 34"), Answer(Hex("01")),
          [](const Peer& p) { return Got { SendWithWord(p, Hex("47 58 0C"), 0x1234) }; }, S::WrongEcho, 1 },
        { "header and payload: 2048 bytes go", Concat({ Hex("47 58 0D"), Bytes(2045, 0xAB) }),
          Answer(Hex("47 58 0D 00")), hdrPayload(2045), S::Sent, 4 },
        { "header and payload: no echo", Concat({ Hex("47 58 0D"), Bytes(3, 0xAB) }), Answer(Hex("01 02")),
          hdrPayload(3), S::WrongEcho, 2 },
        { "header and payload: 2049 bytes do not", {}, Answer(Hex("01")), hdrPayload(2046), S::NotSent, 0 },
        { "byte param: the fourth byte", Hex("47 58 05"), Answer(Hex("47 58 05 07")), byteParam, S::Sent, 4, {}, 7 },
        { "byte param: three-byte reply", Hex("47 58 05"), Answer(Hex("47 58 05")), byteParam, S::ShortReply, 3, {},
          kUntouched },
        { "byte param: another command's reply", Hex("47 58 05"), Answer(Hex("47 58 06 07")), byteParam, S::WrongEcho,
          4, {}, kUntouched },
        { "byte param write: command echoed", Hex("47 58 09 05"), Answer(Hex("47 58 09")),
          [](const Peer& p) { return Got { WriteByteParam(p, 0x47, kType, 0x09, 0x05) }; }, S::Sent, 3 },
        { "byte param write: no echo", Hex("47 58 09 05"), Answer(Hex("01")),
          [](const Peer& p) { return Got { WriteByteParam(p, 0x47, kType, 0x09, 0x05) }; }, S::WrongEcho, 1 },
    });
}

// The routines here build the request from a type and parameters, so the literal bytes expected at
// the device pin down field order and byte order. They take a peer made from the selected device,
// so the wrappers ignore the one Run supplies.
TEST_F(PeerExchanges, CommandRoutines)
{
    const Bytes blockValue = Pattern(512, 3);
    // The id 0x1234 is sent low byte first as 34 12. The last two bytes, 00 02, are the data
    // length in the same order: 0x0200 = 512. These 9 bytes and the 512 of data make the 521 the
    // read insists on.
    const Bytes header521 = Hex("47 58 01 34 12 00 00 00 02");
    const Bytes order = Pattern(kProgramOrderBlockSize, 1);
    const Bytes table = Pattern(8, 0x40);
    const Bytes prgText = Hex("A0 03 01 02 03");
    const Bytes orderReq = Hex("47 58 0A 02");
    const Bytes muxReq = Hex("47 58 10");
    const Bytes tableReq = Hex("47 58 13 02");
    // The last byte counts entries of 4 bytes: the 8-byte table gives 2. By the same rule 1020
    // bytes give 255, the most one byte can hold, and 1024 would need 256 and are not sent.
    const Bytes setTableHdr = Hex("47 58 12 02 02");
    Bytes modeZero = order;
    // The first byte of the block is 1 in `order`. Setting it to 0 here shows that the routine
    // itself puts 1 into the datagram, whatever the caller's block says.
    modeZero[0] = 0;

    // Made anew in each call, because a SelectedPeer takes its port when it is constructed.
    auto selected = [&] { return SelectedPeer(dev.Ip()); };
    auto readBlock = [&](const Peer&) {
        Guarded out(512);
        // The reply must have the exact size: 520 and 522 bytes both end in ShortReply with the
        // datagram's length, while a good one reports 512, the data without its 9-byte header.
        const ExchangeResult r = ReadBlock(selected(), kType, 0x01, 0x1234, out.Span());
        return Got { r, out.Taken() };
    };
    auto writeBlock = [&](Bytes data) {
        // The header is 9 bytes, so 2040 bytes of data make 2049 and nothing is sent. Of the
        // header just the first 5 bytes, up to the id, have to be echoed.
        return [&, data](const Peer&) { return Got { WriteBlock(selected(), kType, 0x02, 0x1234, 0x0003, data) }; };
    };
    auto getOrder = [&](int timeoutMs) {
        return [&, timeoutMs](const Peer&) {
            Guarded out(kProgramOrderBlockSize);
            // 4 echoed bytes and a block of 194 make 198; a reply with one byte less is refused
            // with length 197 and leaves the whole out as it was.
            const ExchangeResult r = GetPrgOrder(selected(), kType, out.Fixed<kProgramOrderBlockSize>(), timeoutMs);
            return Got { r, out.Taken() };
        };
    };
    auto setOrder = [&](const Peer&) {
        // The routine changes the first byte of what it sends, so this copy is kept to show that
        // the change is made elsewhere and not in the caller's block.
        const Bytes before = modeZero;
        const ExchangeResult r = SetPrgOrder(selected(), kType, std::span<const uint8_t, kProgramOrderBlockSize>(modeZero.data(), kProgramOrderBlockSize));
        EXPECT_EQ(modeZero, before) << "the caller's block is not changed";
        return Got { r };
    };
    auto muxRate = [&](const Peer&) {
        int status = -1;
        int rate = -1;
        const ExchangeResult r = ReadMuxRate(selected(), kType, status, rate);
        // Two outputs in one Got: the status travels as a byte, so an untouched -1 appears as FF,
        // and the rate as the value. For 05 01 00 the rate is 256 * 188 / 128 = 376, and the
        // length 3 counts the bytes behind the echo.
        return Got { r, { uint8_t(status) }, rate };
    };
    auto getTable = [&](const Peer&) {
        Guarded out(8);
        // There is no minimum beyond the echo. The length is what lies behind the 4 echoed bytes,
        // capped at the room: 5 bytes give 5 and leave 3 of the out untouched, 12 give 8.
        const ExchangeResult r = GetTransparentTable(selected(), kType, 2, out.Span());
        return Got { r, out.Taken() };
    };
    auto setTable = [&](Bytes data) {
        return [&, data](const Peer&) { return Got { SetTransparentTable(selected(), kType, 2, data) }; };
    };

    // As in the other table, a refusal reports the size of the datagram and a read that succeeds
    // reports the bytes it handed over. The replies to the writes hold just the part of the header
    // that must be echoed.
    Run({
        // parameter blocks: the command and id echoed, an exact length for a read
        { "block read: 521 bytes for 512", Hex("47 58 01 34 12"), Answer(Concat({ header521, blockValue })), readBlock,
          S::Sent, 512, blockValue },
        { "block read: 520 bytes", Hex("47 58 01 34 12"), Answer(Concat({ header521, Pattern(511, 3) })), readBlock,
          S::ShortReply, 520, Untouched(512) },
        { "block read: 522 bytes", Hex("47 58 01 34 12"), Answer(Concat({ header521, blockValue, Hex("00") })),
          readBlock, S::ShortReply, 522, Untouched(512) },
        { "block read: another header", Hex("47 58 01 34 12"), Answer(Concat({ Bytes(9, 0), blockValue })),
          readBlock, S::WrongEcho, 521, Untouched(512) },
        { "block read: another id", Hex("47 58 01 34 12"),
          Answer(Concat({ Hex("47 58 01 34 13 00 00 00 02"), blockValue })), readBlock, S::WrongEcho, 521,
          Untouched(512) },
        { "block write: command and id echoed", Hex("47 58 02 34 12 03 00 03 00 AA BB CC"),
          Answer(Hex("47 58 02 34 12")), writeBlock(Hex("AA BB CC")), S::Sent, 5 },
        { "block write: no echo", Hex("47 58 02 34 12 03 00 03 00 AA BB CC"), Answer(Hex("01")),
          writeBlock(Hex("AA BB CC")), S::WrongEcho, 1 },
        { "block write: empty reply", Hex("47 58 02 34 12 03 00 03 00 AA BB CC"), Answer({}),
          writeBlock(Hex("AA BB CC")), S::WrongEcho, 0 },
        { "block write: too large", {}, Answer(Hex("01")), writeBlock(Bytes(2040, 0)), S::NotSent, 0 },
        { "program change: request layout", Concat({ Hex("47 58 1E 02 00 05 00 05"), prgText }),
          Answer(Hex("47 58 1E 02")),
          [&](const Peer&) { return Got { SendPrgModify(selected(), kType, 2, 4, 0x1E, prgText) }; }, S::Sent, 4 },
        // program order: 194 bytes behind the echo; the set goes without the lead byte
        { "program order: block copied", orderReq, Answer(Concat({ orderReq, order })), getOrder(kAnsweredMs), S::Sent,
          kProgramOrderBlockSize, order },
        { "program order: one byte short", orderReq, Answer(Concat({ orderReq, Bytes(order.begin(), order.end() - 1) })),
          getOrder(kAnsweredMs), S::ShortReply, 197, Untouched(kProgramOrderBlockSize) },
        { "program order: wrong echo", orderReq, Answer(Concat({ Hex("47 58 0A 03"), order })), getOrder(kAnsweredMs),
          S::WrongEcho, 198, Untouched(kProgramOrderBlockSize) },
        { "program order: silence", orderReq, kSilence, getOrder(kSilentMs), S::NoReply, 0,
          Untouched(kProgramOrderBlockSize) },
        { "program order set: mode 1, header echoed",
          Concat({ Hex("58 0A 01"), Bytes(order.begin() + 1, order.end()) }), Answer(Hex("58 0A")), setOrder, S::Sent,
          2 },
        { "program order set: other header", Concat({ Hex("58 0A 01"), Bytes(order.begin() + 1, order.end()) }),
          Answer(Hex("58 0B")), setOrder, S::WrongEcho, 2 },
        // multiplex rate: status then a big-endian value times 188 / 128
        { "mux rate: 01 00 gives 376", muxReq, Answer(Hex("47 58 10 05 01 00")), muxRate, S::Sent, 3, Hex("05"), 376 },
        { "mux rate: value cut short", muxReq, Answer(Hex("47 58 10 05 01")), muxRate, S::ShortReply, 5, Hex("FF"),
          -1 },
        { "mux rate: wrong echo", muxReq, Answer(Hex("47 58 11 05 01 00")), muxRate, S::WrongEcho, 6, Hex("FF"), -1 },
        // transparent transmission table: as many bytes as came, never more than out holds
        { "table: fewer bytes than out", tableReq, Answer(Concat({ tableReq, Hex("01 11 22 33 44") })), getTable,
          S::Sent, 5, Concat({ Hex("01 11 22 33 44"), Untouched(3) }) },
        { "table: longer than out", tableReq, Answer(Concat({ tableReq, table, Hex("01 02 03 04") })), getTable,
          S::Sent, 8, table },
        { "table: wrong echo", tableReq, Answer(Concat({ Hex("47 58 13 03"), table })), getTable, S::WrongEcho, 12,
          Untouched(8) },
        { "table set: 5-byte header echoed", Concat({ setTableHdr, table }), Answer(setTableHdr), setTable(table),
          S::Sent, 5 },
        { "table set: other count byte", Concat({ setTableHdr, table }), Answer(Hex("47 58 12 02 03")), setTable(table),
          S::WrongEcho, 5 },
        { "table set: 255 entries go", Concat({ Hex("47 58 12 02 FF"), Bytes(1020, 0x11) }),
          Answer(Hex("47 58 12 02 FF")), setTable(Bytes(1020, 0x11)), S::Sent, 5 },
        { "table set: 256 entries do not fit the count", {}, Answer(Hex("47 58 12 02 00")), setTable(Bytes(1024, 0x11)),
          S::NotSent, 0 },
    });
}

// Every routine that awaits an answer, against a device that answers something else: a
// reply whose last command byte (sub-command, channel, id) differs, a reply in the read form
// answering a write, a reply cut short. Each is a failure that hands back nothing; the same
// routine with the right answer succeeds, so the table cannot pass on a dead device.
TEST_F(PeerExchanges, EveryAnsweredRoutineRefusesWhatDoesNotAnswerIt)
{
    const Bytes order = Pattern(kProgramOrderBlockSize, 1);
    const std::array<uint8_t, 3> three { 1, 2, 3 };
    auto selected = [&] { return SelectedPeer(dev.Ip()); };
    // A routine's outputs, each starting as kUntouched bytes (or -1).
    auto withOut = [](size_t n, auto call) {
        // `n` and `call` are copied because the closure is stored in the table and runs long after
        // withOut has returned. Each run gets a new Guarded, so nothing is carried over from one
        // reply to the next.
        return [n, call](const Peer& p) {
            Guarded out(n);
            const ExchangeResult r = call(p, out.Span());
            return Got { r, out.Taken() };
        };
    };
    // One routine with one acceptable reply and several that must be refused. The call is made
    // once with nothing to send to, once for the right answer and once for each bad one.
    struct RoutineCase {
        const char* name;
        std::function<Got(const Peer&)> call;
        Bytes answer;                                   // the right answer
        std::vector<std::pair<const char*, Bytes>> bad; // wrong answers
    };
    const RoutineCase routines[] = {
        { "Ask", withOut(8, [](const Peer& p, std::span<uint8_t> out) {
              // The minimum of 5 makes the short reply fail: its 4 bytes are the complete echo, so
              // without a length it would be accepted.
              return Ask(p, Hex("47 58 05 02"), Hex("47 58 05 02"), out, kAnsweredMs, 5);
          }),
          Hex("47 58 05 02 07"),
          { { "last byte", Hex("47 58 05 03 07") }, { "short", Hex("47 58 05 02") } } },
        { "UdpTransactEcho", withOut(8, [](const Peer& p, std::span<uint8_t> out) {
              // No minimum is given here, so the short reply is one that is cut inside the echo.
              return UdpTransactEcho(p, Hex("47 58 03 01"), out, kAnsweredMs);
          }),
          Hex("47 58 03 01 AA"), { { "last byte", Hex("47 58 03 02 AA") }, { "short", Hex("47 58 03") } } },
        { "ReadAfterEcho", withOut(2, [](const Peer& p, std::span<uint8_t> out) {
              return ReadAfterEcho(p, Hex("47 58 05 01"), out, kAnsweredMs);
          }),
          Hex("47 58 05 01 11 22"),
          { { "last byte", Hex("47 58 05 02 11 22") }, { "short", Hex("47 58 05 01 11") } } },
        { "ReadReplyTail", withOut(2, [](const Peer& p, std::span<uint8_t> out) {
              return ReadReplyTail(p, Hex("47 58 07 01"), 4, out);
          }),
          Hex("47 58 07 01 11 22"),
          { { "last byte", Hex("47 58 07 02 11 22") }, { "short", Hex("47 58 07 01 11") } } },
        { "ReadWordAfter",
          [](const Peer& p) {
              uint16_t value = 0xEEEE;
              const ExchangeResult r = ReadWordAfter(p, Hex("47 43 0D 00"), value);
              return Got { r, {}, value };
          },
          Hex("47 43 0D 00 12 34"),
          { { "last byte", Hex("47 43 0D 01 12 34") }, { "short", Hex("47 43 0D 00 12") } } },
        { "Read3After", withOut(3, [](const Peer& p, std::span<uint8_t> out) {
              return Read3After(p, Hex("47 43 15 00"), out.first<3>());
          }),
          Hex("47 43 15 00 01 02 03"),
          { { "last byte", Hex("47 43 15 01 01 02 03") }, { "short", Hex("47 43 15 00 01 02") } } },
        { "ReadByteParam",
          [](const Peer& p) {
              uint8_t value = kUntouched;
              const ExchangeResult r = ReadByteParam(p, 0x47, kType, 0x08, value);
              return Got { r, {}, value };
          },
          Hex("47 58 08 40"), { { "last byte", Hex("47 58 09 40") }, { "short", Hex("47 58 08") } } },
        { "ReadBlock", withOut(4, [&](const Peer&, std::span<uint8_t> out) {
              // Room for 4 bytes, so the right answer has exactly 9 + 4 = 13 bytes with 04 00 as
              // its length field. The bad ones differ in the high byte of the id or lack the last
              // data byte.
              return ReadBlock(selected(), kType, 0x01, 0x0002, out);
          }),
          Hex("47 58 01 02 00 02 00 04 00 01 02 03 04"),
          { { "last byte", Hex("47 58 01 02 01 02 00 04 00 01 02 03 04") },
            { "short", Hex("47 58 01 02 00 02 00 04 00 01 02 03") } } },
        { "GetPrgOrder", withOut(kProgramOrderBlockSize, [&](const Peer&, std::span<uint8_t> out) {
              return GetPrgOrder(selected(), kType, out.first<kProgramOrderBlockSize>(), kAnsweredMs);
          }),
          Concat({ Hex("47 58 0A 02"), order }),
          { { "last byte", Concat({ Hex("47 58 0A 01"), order }) },
            { "short", Concat({ Hex("47 58 0A 02"), Bytes(order.begin(), order.end() - 1) }) } } },
        { "ReadMuxRate",
          [&](const Peer&) {
              int status = -1;
              int rate = -1;
              const ExchangeResult r = ReadMuxRate(selected(), kType, status, rate);
              // Folds both outputs into one number so that a change to either shows. A 16-bit rate
              // gives at most 65535 * 188 / 128, about 96254, so it cannot run into the status: 5
              // and 376 give 500376, the untouched pair -100001.
              return Got { r, {}, long(status) * 100000 + rate };
          },
          Hex("47 58 10 05 01 00"), { { "last byte", Hex("47 58 11 05 01 00") }, { "short", Hex("47 58 10 05 01") } } },
        { "GetTransparentTable", withOut(4, [&](const Peer&, std::span<uint8_t> out) {
              // This read accepts any number of bytes behind the echo, so its short reply has to
              // be cut inside the 4 echoed bytes.
              return GetTransparentTable(selected(), kType, 2, out);
          }),
          Hex("47 58 13 02 01 00 01 10"),
          { { "last byte", Hex("47 58 13 03 01 00 01 10") }, { "short", Hex("47 58 13") } } },
        // writes
        { "WriteWithEcho", [](const Peer& p) { return Got { WriteWithEcho(p, Hex("47 58 0B 01"), Hex("AA")) }; },
          Hex("47 58 0B 01"),
          { { "last byte", Hex("47 58 0B 02") }, { "read form", Hex("47 58 0B 00 AA") }, { "short", Hex("47 58 0B") } } },
        { "SendWithWord", [](const Peer& p) { return Got { SendWithWord(p, Hex("47 43 0D 01"), 0x0102) }; },
          Hex("47 43 0D 01"),
          { { "last byte", Hex("47 43 0D 02") }, { "read form", Hex("47 43 0D 00 01 02") }, { "short", Hex("47 43") } } },
        { "SendHdrPayload",
          [](const Peer& p) { return Got { SendHdrPayload(p, Hex("47 43 18 01"), Hex("01 02 03 04"), kAnsweredMs) }; },
          Hex("47 43 18 01"),
          { { "last byte", Hex("47 43 18 02") }, { "read form", Hex("47 43 18 00 01 02 03 04") },
            { "short", Hex("47 43 18") } } },
        { "Send3Echo", [&](const Peer& p) { return Got { Send3Echo(p, Hex("47 43 15 01"), three) }; },
          Hex("47 43 15 01"),
          { { "last byte", Hex("47 43 15 02") }, { "read form", Hex("47 43 15 00 01 02 03") }, { "short", Hex("47") } } },
        { "WriteByteParam", [](const Peer& p) { return Got { WriteByteParam(p, 0x47, kType, 0x09, 0x40) }; },
          Hex("47 58 09"),
          { { "last byte", Hex("47 58 0A") }, { "read form", Hex("47 58 08 40") }, { "short", Hex("47 58") } } },
        { "WriteBlock", [&](const Peer&) { return Got { WriteBlock(selected(), kType, 0x02, 0x0002, 2, Hex("01 02")) }; },
          Hex("47 58 02 02 00 02 00 02 00"),
          { { "last byte", Hex("47 58 02 03 00") }, { "read form", Hex("47 58 01 02 00 02 00 02 00 01 02") },
            { "short", Hex("47 58 02 02") } } },
        { "SendPrgModify",
          [&](const Peer&) { return Got { SendPrgModify(selected(), kType, 3, 0, 0x08, Hex("A0 01 00")) }; },
          Hex("47 58 08 03"),
          { { "last byte", Hex("47 58 08 04") }, { "read form", Hex("47 58 07 03 00 03 00 01") },
            { "short", Hex("47 58 08") } } },
        { "SetPrgOrder",
          [&](const Peer&) {
              // The echo expected here is the two bytes 58 0A, without a lead byte. The reply in
              // the read form begins with 47 and so differs from the first byte on.
              return Got { SetPrgOrder(selected(), kType,
                                       std::span<const uint8_t, kProgramOrderBlockSize>(order.data(), kProgramOrderBlockSize)) };
          },
          Hex("58 0A"),
          { { "last byte", Hex("58 0B") }, { "read form", Concat({ Hex("47 58 0A 02"), order }) }, { "short", Hex("58") } } },
        { "SetTransparentTable",
          [&](const Peer&) { return Got { SetTransparentTable(selected(), kType, 2, Hex("01 00 01 10")) }; },
          Hex("47 58 12 02 01"),
          { { "last byte", Hex("47 58 12 02 02") }, { "read form", Hex("47 58 13 02 01 00 01 10") },
            { "short", Hex("47 58 12 02") } } },
    };
    for (const RoutineCase& c : routines) {
        SCOPED_TRACE(c.name);
        // What the routine leaves when it hands nothing back: with nothing selected and no
        // address it sends nothing and touches nothing.
        m_selection.Clear();
        // Takes the baseline for the comparisons below. Routines that use the peer they are given
        // get an address that is no dotted quad, and those that use the selection find it empty,
        // so both kinds stop before sending.
        const Got untouched = c.call(Peer { "127.0.0", 0 });
        // The selection has to be back before the next call, as the wrappers build their
        // SelectedPeer inside it.
        m_selection.Select(kType, "127.0.0.1", dev.Port());
        // Fatal, because outputs left by a call that did send something would be no baseline for
        // the rest.
        ASSERT_EQ(untouched.result.status, ExchangeStatus::NotSent);
        dev.SetFallback([answer = c.answer](const Datagram&) { return Answer(answer); });
        const Got good = c.call(Peer { dev.Ip(), dev.Port() });
        EXPECT_TRUE(good.result) << "the right answer";
        // The writes have no output to compare, so their empty `out` satisfies the condition.
        EXPECT_TRUE(good.out != untouched.out || good.value != untouched.value || good.out.empty())
            << "the right answer hands its bytes back";
        for (const auto& [what, reply] : c.bad) {
            SCOPED_TRACE(what);
            dev.SetFallback([reply](const Datagram&) { return Answer(reply); });
            const Got got = c.call(Peer { dev.Ip(), dev.Port() });
            // Which of the two it is depends on where the reply goes wrong: cut or changed inside
            // the echo it is WrongEcho, cut behind a complete echo it is ShortReply. Sent and
            // NoReply both fail.
            EXPECT_TRUE(got.result.status == ExchangeStatus::WrongEcho || got.result.status == ExchangeStatus::ShortReply)
                << int(got.result.status);
            // The datagram did arrive, so its full size is reported even though its bytes are
            // withheld.
            EXPECT_EQ(got.result.length, int(reply.size()));
            EXPECT_EQ(ToHex(got.out), ToHex(untouched.out)) << "nothing handed back";
            EXPECT_EQ(got.value, untouched.value) << "nothing handed back";
        }
    }
}

// A SelectedPeer is a snapshot: selecting another device later does not redirect it. Two devices
// on different ports show where the request went.
TEST_F(PeerExchanges, SelectedPeerTakesThePortSelectedWhenItIsMade)
{
    FakeDevice other;
    // Both devices give the same valid answer, so the call would succeed at either one; what each
    // has received is what tells them apart.
    other.SetFallback([](const Datagram& g) { return Answer(Concat({ g.bytes, Hex("05 01 00") })); });
    dev.SetFallback([](const Datagram& g) { return Answer(Concat({ g.bytes, Hex("05 01 00") })); });

    m_selection.Select(kType, "127.0.0.1", other.Port());
    const SelectedPeer atOther(dev.Ip());
    // Changes the selection after the peer was made and before it is used, the order this test is
    // about.
    m_selection.Select(kType, "127.0.0.1", dev.Port());
    EXPECT_EQ(atOther.port, other.Port());
    int status = 0, rate = 0;
    EXPECT_TRUE(ReadMuxRate(atOther, kType, status, rate));
    EXPECT_EQ(HexTexts(devicemarker::ReceivedBeforeMarker(other)), std::vector<std::string> { "47 58 10" });
    EXPECT_TRUE(devicemarker::NothingReached(dev));

    // Nothing selected: nothing is sent.
    m_selection.Clear();
    // Drops the mux rate request received above; otherwise it would count against the check that
    // nothing came.
    other.ClearReceived();
    uint8_t out[4];
    // This peer is made while nothing is selected, so it has no port to send to and the call ends
    // before any datagram leaves.
    EXPECT_EQ(ReadBlock(SelectedPeer(dev.Ip()), kType, 1, 7, out), (ExchangeResult { ExchangeStatus::NotSent, 0 }));
    EXPECT_TRUE(devicemarker::NothingReached(dev));
    EXPECT_TRUE(devicemarker::NothingReached(other));
}

TEST_F(PeerExchanges, AskTracesAsItIsTold)
{
    dev.OnPrefix(Hex("47 0F"), Hex("47 0F 01"));
    const Peer device { dev.Ip(), dev.Port() };
    TraceCapture trace;
    uint8_t reply[16];
    const Bytes query = Hex("47 0F");
    // The default trace mode is used here, which writes three lines: the request, the reply and
    // the time waited.
    ASSERT_EQ(Ask(device, query, query, reply, kAnsweredMs), (ExchangeResult { ExchangeStatus::Sent, 3 }));
    auto lines = trace.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "->47 0F ");
    EXPECT_EQ(lines[1], "<-47 0F 01 ");
    ASSERT_FALSE(lines[2].empty());
    // The wait differs from run to run, so the line is checked for being digits and nothing else.
    // The check for an empty line comes first because an empty string would pass this one.
    EXPECT_EQ(lines[2].find_first_not_of("0123456789"), std::string::npos) << lines[2];

    // Silence still writes the wait, which is then the whole time-out.
    trace.Clear();
    constexpr int kQuietMs = 20;
    // No answer is set up for this prefix, so the call has to wait for its time-out.
    const Bytes unanswered = Hex("47 0E");
    EXPECT_EQ(Ask(device, unanswered, unanswered, reply, kQuietMs), (ExchangeResult { ExchangeStatus::NoReply, 0 }));
    lines = trace.Lines();
    ASSERT_EQ(lines.size(), 3u);
    // With no reply the line is still written, as the bare arrow without bytes, so the wait stays
    // the third line.
    EXPECT_EQ(lines[1], "<-");
    EXPECT_GE(std::stoi(lines[2]), kQuietMs);

    trace.Clear();
    EXPECT_TRUE(Ask(device, query, query, reply, kAnsweredMs, 0, TraceMode::Datagrams));
    // This mode keeps both datagram lines and drops the wait.
    EXPECT_EQ(trace.Lines(), (std::vector<std::string> { "->47 0F ", "<-47 0F 01 " }));

    trace.Clear();
    EXPECT_TRUE(Ask(device, query, query, reply, kAnsweredMs, 0, TraceMode::Off));
    EXPECT_TRUE(trace.Lines().empty());
}

TEST_F(PeerExchanges, UntracedAskKeepsThePeerRule)
{
    // Another host answers first; the device itself answers from another port.
    dev.OnPrefix(Hex("47 97"), [](const Datagram&) {
        // The foreign reply also begins with the right echo, so its source address is all that can
        // rule it out. The device's own reply comes from a different port and must still be
        // accepted: the address decides, not the port.
        return std::vector<Reply> { Reply { Hex("47 97 EE"), "127.0.0.2" }, Reply { Hex("47 97 12 03"), "", true } };
    });
    dev.OnPrefix(Hex("47 0A"), [](const Datagram&) { return std::vector<Reply> { Reply { Hex("47 0A"), "127.0.0.2" } }; });
    const Peer device { dev.Ip(), dev.Port() };
    const Bytes version = Hex("47 97");
    const Bytes load = Hex("47 0A");
    TraceCapture trace;
    std::array<uint8_t, 8> reply {};
    // Length 4 already tells the replies apart, since the foreign one has 3 bytes.
    ASSERT_EQ(Ask(device, version, version, reply, 300, 0, TraceMode::Off), (ExchangeResult { ExchangeStatus::Sent, 4 }));
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 4), Hex("47 97 12 03"));

    // Only another host answers: silence for the caller.
    EXPECT_EQ(Ask(device, load, load, reply, 150, 0, TraceMode::Off), (ExchangeResult { ExchangeStatus::NoReply, 0 }));
    // A reply larger than the room for it is no reply.
    EXPECT_EQ(Ask(device, version, version, std::span<uint8_t>(reply).first(3), 300, 0, TraceMode::Off),
              (ExchangeResult { ExchangeStatus::NoReply, 0 }));
    // Three requests have gone out so far, two for the version and one for the load. Waiting for
    // them shows that each reached the device, though the last two calls ended in NoReply.
    ASSERT_TRUE(dev.WaitForCount(3));
    EXPECT_TRUE(trace.Lines().empty());

    // No dotted quad or no port: nothing leaves.
    dev.ClearReceived();
    const Bytes save = Hex("47 09");
    // The port is a real one here and in the next call the address is, so each call has a single
    // reason not to send.
    EXPECT_EQ(Ask(Peer { "127.0.0", dev.Port() }, save, save, reply, 100, 0, TraceMode::Off),
              (ExchangeResult { ExchangeStatus::NotSent, 0 }));
    EXPECT_EQ(Ask(Peer { dev.Ip(), -1 }, save, save, reply, 100, 0, TraceMode::Off),
              (ExchangeResult { ExchangeStatus::NotSent, 0 }));
    EXPECT_TRUE(devicemarker::NothingReached(dev));
}

TEST_F(PeerExchanges, SendOnlyTracesTheDatagramAndWaitsForNothing)
{
    // The device would answer, but nothing is read: the answer is not what decides.
    dev.OnPrefix(Hex("47 0B"), Hex("47 0C"));
    const Peer device { dev.Ip(), dev.Port() };
    TraceCapture trace;
    // Sent here says that the datagram left, and the length is its own size of 2, not that of a
    // reply.
    EXPECT_EQ(SendOnly(device, Hex("47 0B")), (ExchangeResult { ExchangeStatus::Sent, 2 }));
    // The call returns without waiting for the device, so the test has to wait for the arrival
    // before it looks at the first received datagram.
    ASSERT_TRUE(dev.WaitForCount(1));
    EXPECT_EQ(ToHex(dev.Received()[0].bytes), "47 0B");
    // A single line: there is no arrow for a reply and no wait, although the device did have an
    // answer ready.
    EXPECT_EQ(trace.Lines(), std::vector<std::string> { "->47 0B " });

    // Nothing selected (no port) or no dotted quad: nothing leaves, and it says so.
    dev.ClearReceived();
    // Affects the SelectedPeer made below; `device` was built from the fake device's own address
    // and port and stays usable.
    m_selection.Clear();
    EXPECT_EQ(SendOnly(SelectedPeer(dev.Ip()), Hex("47 0B")), (ExchangeResult { ExchangeStatus::NotSent, 0 }));
    EXPECT_EQ(SendOnly(Peer { "10.0.0", dev.Port() }, Hex("47 0B")), (ExchangeResult { ExchangeStatus::NotSent, 0 }));
    // The peer is good in this call, so the size decides: 65537 bytes are more than a UDP datagram
    // can carry.
    EXPECT_EQ(SendOnly(device, Bytes(65537, 0x47)), (ExchangeResult { ExchangeStatus::NotSent, 0 }));
    EXPECT_TRUE(devicemarker::NothingReached(dev));
}

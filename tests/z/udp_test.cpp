/*
 * Drives CUdpSocket against FakeDevice, a scripted peer, and checks the hex routines and the trace
 * output as well. An exchange runs from OnPrefix, which registers the answer to a request, through
 * Open and Send to Recv, which returns the length or -1. Answers are registered before Send
 * because the device may reply at once. A TraceCapture has to exist before the traffic whose lines
 * it should collect.
 */
#include "devsim/FakeDevice.h"
#include "devsim/Gate.h"
#include "support/TraceCapture.h"
#include "z/trace.h"
#include "z/udp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace devsim;

TEST(UdpSocket, TimeoutClamp)
{
    // Values from 1 to 600000 stay as they are. Anything outside becomes 60000, not the nearest
    // limit: 600001 gives 60000 and so does -5.
    struct Case { int in, out; } cases[] = {
        { 0, 60000 }, { 600001, 60000 }, { 600000, 600000 }, { 1, 1 }, { 500, 500 }, { -5, 60000 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CUdpSocket::ClampTimeout(c.in), c.out) << c.in;
}

TEST(UdpSocket, ExchangeTracesBothDirections)
{
    FakeDevice dev;
    dev.OnPrefix(Hex("47 52 03"), Hex("47 52 03 AA"));
    TraceCapture trace;
    CUdpSocket s;
    s.Open(dev.Ip().c_str(), dev.Port());
    ASSERT_EQ(s.Send(Hex("47 52 03").data(), 3), 3);
    uint8_t buf[16];
    ASSERT_EQ(s.Recv(buf, sizeof buf), 4);
    const auto lines = trace.Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "->47 52 03 ");
    // Two characters of prefix and three for each byte, the last blank included: 2 + 3 * 3 = 11.
    EXPECT_EQ(lines[0].size(), 11u);
    EXPECT_EQ(lines[1], "<-47 52 03 AA ");
}

TEST(UdpSocket, SilenceTimesOutAndTracesBarePrefix)
{
    FakeDevice dev;
    TraceCapture trace;
    CUdpSocket s;
    s.Open(dev.Ip().c_str(), dev.Port());
    // No answer is registered, so the wait runs its full time; a short one keeps the test quick.
    s.SetRecvTimeout(100);
    s.Send("\x47\x0F", 2);
    uint8_t buf[16];
    EXPECT_EQ(s.Recv(buf, sizeof buf), -1);
    ASSERT_EQ(trace.Lines().size(), 2u);
    EXPECT_EQ(trace.Lines()[1], "<-");
}

// A fake device's thread kept from running (a loaded machine) answers past the program's
// time-out, and the wait takes that answer; an answer the test holds on purpose, as a slow
// device would, lets the time-out end the wait.
TEST(UdpSocket, AWaitPastItsTimeTakesAFakeDevicesAnswerUnlessTheTestHoldsIt)
{
    constexpr int kTimeoutMs = 50;
    Gate held; // outlives the device, whose thread may still be leaving it
    FakeDevice dev;
    dev.OnPrefix(Hex("01"), [](const Datagram&) {
        // Answers after 4 * 50 = 200 ms, well past the socket's 50 ms.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(4 * kTimeoutMs);
        while (std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::vector<Reply> { Reply { Hex("01 AA") } };
    });
    dev.OnPrefix(Hex("02"), [&held](const Datagram&) {
        held.Wait();
        return std::vector<Reply> { Reply { Hex("02 AA") } };
    });
    uint8_t buf[16];
    {
        CUdpSocket s;
        s.Open(dev.Ip().c_str(), dev.Port());
        s.SetRecvTimeout(kTimeoutMs);
        s.Send("\x01", 1);
        ASSERT_EQ(s.Recv(buf, sizeof buf), 2);
        EXPECT_EQ(buf[1], 0xAA);
    }
    // A new socket, so nothing left over from the first exchange can end this wait.
    CUdpSocket s;
    s.Open(dev.Ip().c_str(), dev.Port());
    s.SetRecvTimeout(kTimeoutMs);
    s.Send("\x02", 1);
    EXPECT_EQ(s.Recv(buf, sizeof buf), -1);
    // Lets the device's handler go. The check above is an EXPECT so that this line is reached even
    // when it fails.
    held.open = true;
}

TEST(UdpSocket, ReplyFromAnotherHostIsDroppedButAnotherPortAccepted)
{
    FakeDevice dev;
    dev.OnPrefix(Hex("01"), [](const Datagram&) {
        return std::vector<Reply> { Reply { Hex("EE"), "127.0.0.2" } };
    });
    dev.OnPrefix(Hex("02"), [](const Datagram&) {
        // The foreign reply goes out first, so Recv has to drop it and keep waiting for the
        // second, which comes from the device's address but another port.
        return std::vector<Reply> { Reply { Hex("EE"), "127.0.0.2" }, Reply { Hex("02 01"), "", true } };
    });
    uint8_t buf[16];
    {
        CUdpSocket s;
        s.Open(dev.Ip().c_str(), dev.Port());
        s.SetRecvTimeout(200);
        s.Send("\x01", 1);
        EXPECT_EQ(s.Recv(buf, sizeof buf), -1);
    }
    {
        CUdpSocket s;
        s.Open(dev.Ip().c_str(), dev.Port());
        s.SetRecvTimeout(1000);
        s.Send("\x02", 1);
        ASSERT_EQ(s.Recv(buf, sizeof buf), 2);
        EXPECT_EQ(buf[0], 0x02);
    }
}

TEST(UdpSocket, OversizedDatagramIsAFailedReceive)
{
    FakeDevice dev;
    dev.OnPrefix(Hex("01"), Bytes(64, 0x11));
    CUdpSocket s;
    s.Open(dev.Ip().c_str(), dev.Port());
    s.Send("\x01", 1);
    // One byte less than the 64 sent. The datagram must not come back as 63 bytes that look
    // complete.
    uint8_t buf[63];
    EXPECT_EQ(s.Recv(buf, sizeof buf), -1);
}

TEST(UdpSocket, BadAddressOrPortNeverSends)
{
    // Open reports nothing here, so a bad target shows only when Send returns -1. Host names and
    // three-part addresses such as 10.0.0 count as bad too.
    for (auto [ip, port] : { std::pair<const char*, int> { "10.0.0", 5000 }, { "host.example", 5000 },
                             { "127.0.0.1", -1 }, { "127.0.0.1", 0 }, { "256.1.1.1", 1 } }) {
        CUdpSocket s;
        s.Open(ip, port);
        EXPECT_EQ(s.Send("\x47", 1), -1) << ip << ":" << port;
    }
}

TEST(UdpSocket, CloseTwiceIsHarmless)
{
    CUdpSocket s;
    s.Open("127.0.0.1", 9);
    EXPECT_GE(s.Handle(), 0);
    s.Close();
    // The handle must not keep its old number, which the system may give to another file before
    // the second Close.
    EXPECT_EQ(s.Handle(), -1);
    s.Close();
    EXPECT_EQ(s.Handle(), -1);
}

TEST(HexText, Routines)
{
    const uint8_t b[] = { 0x0A, 0xFF };
    char text[16];
    EXPECT_STREQ(BytesToHexSpaced(text, b, 2), "0A FF ");
    EXPECT_STREQ(BytesToHex(text, b, 2), "0AFF");
    // Filled with 9 so that the zero expected in out[2] must come from the call: it also writes
    // the byte after the two converted ones.
    uint8_t out[4] = { 9, 9, 9, 9 };
    HexToBytes(out, "0aFf", 4);
    EXPECT_EQ(out[0], 0x0A);
    EXPECT_EQ(out[1], 0xFF);
    EXPECT_EQ(out[2], 0x00);
    uint8_t sep[4] = { 9, 9, 9, 9 };
    HexToBytesSep(sep, "0A:FF", 5);
    EXPECT_EQ(sep[0], 0x0A);
    EXPECT_EQ(sep[1], 0xFF);
    uint8_t three[4];
    // The last argument counts characters of text, separators included: 8 characters give three
    // bytes.
    HexToBytesSep(three, "01 02 03", 8);
    EXPECT_EQ(three[2], 0x03);
    EXPECT_EQ(ToUpperAscii('q'), 'Q');
    EXPECT_EQ(ToUpperAscii('7'), '7');
}

TEST(Trace, LongDatagramIsSplitNotOverrun)
{
    TraceCapture trace;
    // 7000 bytes make 21000 characters, more than one line below 20480 can hold, so two lines are
    // expected.
    std::vector<uint8_t> big(7000, 0xAB);
    TraceData("->", big.data(), int(big.size()));
    const auto lines = trace.Lines();
    ASSERT_EQ(lines.size(), 2u);
    size_t total = 0;
    for (const auto& l : lines) {
        EXPECT_LT(l.size(), 20480u);
        EXPECT_EQ(l.substr(0, 2), "->");
        // Takes off the prefix, which each part repeats, and divides by three characters a byte.
        // The sum shows that no byte is lost or doubled at the split.
        total += (l.size() - 2) / 3;
    }
    EXPECT_EQ(total, 7000u);
}

TEST(Trace, PrintfCutsAndDropsEmpty)
{
    TraceCapture trace;
    TracePrintf("%d", 42);
    TracePrintf("%s", "");
    TracePrintf("%s", std::string(3000, 'x').c_str());
    const auto lines = trace.Lines();
    // Three calls leave two lines, since the empty text produces none.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "42");
    EXPECT_EQ(lines[1].size(), 1023u);
}

// The ping command's argument vector: the address stands alone and is formed from the
// parsed address, so nothing of a node's text reaches the command. The command found on
// PATH runs with it, and ends reaped.
#include "FakePing.h"
#include "platform/core/Ping.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

using statustest::FakePing;

namespace {
in_addr Address(const char* text)
{
    in_addr address {};
    EXPECT_EQ(inet_pton(AF_INET, text, &address), 1) << text;
    return address;
}
}

TEST(Ping, OneEchoRequestToTheAddressAsAnArgumentOfItsOwn)
{
    in_addr address {};
    ASSERT_EQ(inet_pton(AF_INET, "192.168.10.7", &address), 1);
    EXPECT_EQ(PingProgram(), "ping");
    EXPECT_EQ(PingArguments(address), (QStringList { "-c", "1", "-W", "1", "192.168.10.7" }));
    address.s_addr = htonl(0x0A000001);
    EXPECT_EQ(PingArguments(address).last(), "10.0.0.1");
}

TEST(Ping, ThePingOnPathRunsWithTheArgumentsAndIsReapedWhenItEnds)
{
    FakePing ping;
    StartPing(Address("192.168.10.7"));
    StartPing(Address("10.0.0.1"));
    WaitForPingsToEnd();
    std::vector<FakePing::Run> runs = ping.Runs();
    ASSERT_EQ(runs.size(), 2u);
    std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.Arguments < b.Arguments; });
    EXPECT_EQ(runs[0].Arguments, (QStringList { "-c", "1", "-W", "1", "10.0.0.1" }));
    EXPECT_EQ(runs[1].Arguments, (QStringList { "-c", "1", "-W", "1", "192.168.10.7" }));
    for (const FakePing::Run& run : runs) {
        EXPECT_EQ(run.Program, ping.Program());
        EXPECT_FALSE(FakePing::StillAChild(run.Pid)) << "a ping that ended was left a zombie";
    }
}

TEST(Ping, APingMissingFromPathRunsNothingAndKeepsNobodyWaiting)
{
    FakePing ping;
    ASSERT_TRUE(QFile::remove(ping.Program()));
    StartPing(Address("192.168.10.7"));
    WaitForPingsToEnd();
    EXPECT_TRUE(ping.Runs().empty());
}

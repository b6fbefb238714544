// The ping command's argument vector: the address stands alone and is formed from the
// parsed address, so nothing of a node's text reaches the command.
#include "platform/core/Ping.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

TEST(Ping, OneEchoRequestToTheAddressAsAnArgumentOfItsOwn)
{
    in_addr address {};
    ASSERT_EQ(inet_pton(AF_INET, "192.168.10.7", &address), 1);
    EXPECT_EQ(PingProgram(), "ping");
    EXPECT_EQ(PingArguments(address), (QStringList { "-c", "1", "-W", "1", "192.168.10.7" }));
    address.s_addr = htonl(0x0A000001);
    EXPECT_EQ(PingArguments(address).last(), "10.0.0.1");
}

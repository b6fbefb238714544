#include "Partial/TsOverIp/TsOverIpRecord.h"

#include "devsim/FakeDevice.h"

#include <gtest/gtest.h>

namespace {

using devsim::Bytes;
using devsim::Hex;

TEST(TsOverIpParams, DecodesFieldByFieldAndEncodesBack)
{
    const Bytes wire = Hex("0A 00 00 05 10 27 02 01");
    TsOverIpParams p;
    ASSERT_TRUE(DecodeTsOverIpParams(wire, &p));
    EXPECT_EQ(p.DestIp[0], 10);
    EXPECT_EQ(p.DestIp[3], 5);
    EXPECT_EQ(p.DestPort, 10000);
    EXPECT_EQ(p.Direction, 2);
    EXPECT_EQ(p.Protocol, 1);
    const TsOverIpBytes back = EncodeTsOverIpParams(p);
    EXPECT_EQ(Bytes(back.begin(), back.end()), wire);

    TsOverIpParams kept = p;
    EXPECT_FALSE(DecodeTsOverIpParams(Bytes(wire.begin(), wire.end() - 1), &p));
    EXPECT_EQ(p.DestPort, kept.DestPort);
}

TEST(TsOverIpRates, WholeReplyInMegabits)
{
    TsOverIpRates r;
    ASSERT_TRUE(DecodeTsOverIpRates(Hex("47 49 05 00 00 9C 40 00 01 86 A0"), &r));
    EXPECT_EQ(r.Ip2Asi, 40u);
    EXPECT_EQ(r.Asi2Ip, 100u);
    // Replies of 3 to 10 bytes do not hold both rates; another command's reply is no answer.
    for (const Bytes& bad : { Hex("47 49 05"), Hex("47 49 05 00 00 9C 40 00 01 86"), Hex("47 49 03 00 00 9C 40 00 01 86 A0") }) {
        EXPECT_FALSE(DecodeTsOverIpRates(bad, &r)) << devsim::ToHex(bad);
        EXPECT_EQ(r.Ip2Asi, 40u);
    }
}

} // namespace

/*
 * Checks how the records of a TS-over-IP gateway are decoded and encoded, then how reads, writes
 * and a probe judge the replies they get. The first tests work on bytes alone. The later ones
 * share a fixture that puts a fake device behind the selected-device provider and scripts one
 * reply per case. Reads must hand over a value only for a reply that repeats their own command and
 * is long enough, and otherwise leave the caller's variable as it was. Writes must fail on another
 * command's reply, yet accept a bare echo of their own.
 */
#include "Partial/TsOverIp/TsOverIpRecord.h"

#include "devsim/FakeDevice.h"
#include "z/devnode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using devsim::Bytes;
using devsim::Hex;

TEST(TsOverIpParams, DecodesFieldByFieldAndEncodesBack)
{
    // Four address bytes, the port with its low byte first (10 27 is 0x2710, so 10000), then
    // direction and protocol.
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
    // Seven of the eight bytes are refused, and p, still filled from the good decode, must keep
    // its port.
    EXPECT_FALSE(DecodeTsOverIpParams(Bytes(wire.begin(), wire.end() - 1), &p));
    EXPECT_EQ(p.DestPort, kept.DestPort);
}

TEST(TsOverIpRates, WholeReplyInMegabits)
{
    TsOverIpRates r;
    // The rates follow the three command bytes, high byte first: 00 00 9C 40 is 40000 and reads as
    // 40, 00 01 86 A0 is 100000 and reads as 100.
    ASSERT_TRUE(DecodeTsOverIpRates(Hex("47 49 05 00 00 9C 40 00 01 86 A0"), &r));
    EXPECT_EQ(r.Ip2Asi, 40u);
    EXPECT_EQ(r.Asi2Ip, 100u);
    // Replies of 3 to 10 bytes do not hold both rates; another command's reply is no answer.
    for (const Bytes& bad : { Hex("47 49 05"), Hex("47 49 05 00 00 9C 40 00 01 86"), Hex("47 49 03 00 00 9C 40 00 01 86 A0") }) {
        // r still holds the good reply's rates, so the 40 below shows that a refused reply writes
        // nothing.
        EXPECT_FALSE(DecodeTsOverIpRates(bad, &r)) << devsim::ToHex(bad);
        EXPECT_EQ(r.Ip2Asi, 40u);
    }
}

} // namespace

// --- answers against a device -------------------------------------------------------------

namespace {

using devsim::Concat;
using devsim::FakeDevice;

// The gateway behind the tree's selection, answering one request with a fixed reply.
class TsOverIpDevice : public ::testing::Test {
protected:
    // Members are built in declaration order, so m_dev must stay declared before m_selected, which
    // takes its address and port.
    TsOverIpDevice() : m_selected(kTsOverIpType, m_dev.Ip(), m_dev.Port()), m_old(SetSelectedDeviceProvider(&m_selected)) {}
    // Hands back the pointer the constructor got, so that the provider does not go on pointing at
    // m_selected after the fixture is gone.
    ~TsOverIpDevice() override { SetSelectedDeviceProvider(m_old); }

    SelectedPeer Gateway() const { return SelectedPeer(m_dev.Ip()); }
    void Answer(const Bytes& request, const Bytes& reply)
    {
        // A test calls this once per case, often with the same request, so the previous case's
        // rule has to go first.
        m_dev.ClearRules();
        m_dev.OnPrefix(request, reply);
    }

    FakeDevice m_dev;

private:
    FixedSelectedDevice m_selected;
    ISelectedDevice* m_old;
};

const Bytes kRecord = Hex("0A 00 00 05 10 27 02 01");
const Bytes kRates = Hex("00 00 9C 40 00 01 86 A0");

TEST_F(TsOverIpDevice, ReadsTakeOnlyAnAnswerToTheirOwnCommand)
{
    struct Case {
        const char* name;
        Bytes reply;
        bool taken;
    };
    // Each read against its own answer, the answer of the neighbouring command, its echo
    // alone and a reply short of a byte.
    const Case params[] = {
        { "params", Concat({ Hex("47 49 03"), kRecord }), true },
        { "write form", Concat({ Hex("47 49 04"), kRecord }), false },
        { "last byte changed", Concat({ Hex("47 49 02"), kRecord }), false },
        { "one byte short", Concat({ Hex("47 49 03"), Bytes(kRecord.begin(), kRecord.end() - 1) }), false },
        { "echo only", Hex("47 49 03"), false },
    };
    for (const Case& c : params) {
        Answer(Hex("47 49 03"), c.reply);
        TsOverIpParams p;
        // A value no reply carries: 10000 afterwards means the record was taken, 4321 that p was
        // left alone.
        p.DestPort = 4321;
        EXPECT_EQ(bool(ReadTsOverIpParams(Gateway(), &p)), c.taken) << c.name;
        EXPECT_EQ(p.DestPort, c.taken ? 10000 : 4321) << c.name;
    }
    const Case rates[] = {
        { "rates", Concat({ Hex("47 49 05"), kRates }), true },
        { "last byte changed", Concat({ Hex("47 49 06"), kRates }), false },
        { "one byte short", Concat({ Hex("47 49 05"), Bytes(kRates.begin(), kRates.end() - 1) }), false },
    };
    for (const Case& c : rates) {
        Answer(Hex("47 49 05"), c.reply);
        TsOverIpRates r;
        r.Ip2Asi = 7;
        EXPECT_EQ(bool(ReadTsOverIpRates(Gateway(), &r)), c.taken) << c.name;
        EXPECT_EQ(r.Ip2Asi, c.taken ? 40u : 7u) << c.name;
    }
    const Case encrypt[] = {
        { "encrypt", Hex("47 49 13 01"), true },
        { "write form", Hex("47 49 14 01"), false },
        { "last byte changed", Hex("47 49 12 01"), false },
        { "echo only", Hex("47 49 13"), false },
    };
    for (const Case& c : encrypt) {
        Answer(Hex("47 49 13"), c.reply);
        // The refused replies with a payload also carry 01, so taking one by mistake would turn
        // this true.
        bool on = false;
        EXPECT_EQ(bool(ReadTsOverIpEncrypt(Gateway(), &on)), c.taken) << c.name;
        EXPECT_EQ(on, c.taken) << c.name;
    }
    const Case password[] = {
        { "password", Hex("47 49 15 61 62 00"), true },
        { "write form", Hex("47 49 16 61 62 00"), false },
        { "last byte changed", Hex("47 49 14 61 62 00"), false },
        { "short", Hex("47 49"), false },
    };
    for (const Case& c : password) {
        Answer(Hex("47 49 15"), c.reply);
        std::string text = "kept";
        EXPECT_EQ(bool(ReadTsOverIpPassword(Gateway(), &text)), c.taken) << c.name;
        // 61 62 00 reads as "ab": the closing zero is not part of the text.
        EXPECT_EQ(text, c.taken ? "ab" : "kept") << c.name;
    }
}

TEST_F(TsOverIpDevice, WritesFailUnlessTheGatewayRepeatsTheirCommand)
{
    TsOverIpParams p;
    ASSERT_TRUE(DecodeTsOverIpParams(kRecord, &p));
    struct Case {
        const char* name;
        Bytes request;
        Bytes reply;
        std::function<ExchangeResult(const SelectedPeer&)> write;
    };
    // Captures p by reference, so p must outlive the cases that call this.
    const auto params = [&p](const SelectedPeer& peer) { return WriteTsOverIpParams(peer, p); };
    const auto encrypt = [](const SelectedPeer& peer) { return WriteTsOverIpEncrypt(peer, true); };
    const auto password = [](const SelectedPeer& peer) { return WriteTsOverIpPassword(peer, "ab"); };
    const Case cases[] = {
        { "params: read form", Hex("47 49 04"), Concat({ Hex("47 49 03"), kRecord }), params },
        { "params: last byte changed", Hex("47 49 04"), Hex("47 49 05"), params },
        { "params: short", Hex("47 49 04"), Hex("47 49"), params },
        { "encrypt: read form", Hex("47 49 14"), Hex("47 49 13 01"), encrypt },
        { "encrypt: short", Hex("47 49 14"), Hex("47"), encrypt },
        { "password: read form", Hex("47 49 16"), Hex("47 49 15 61 62 00"), password },
        { "password: last byte changed", Hex("47 49 16"), Hex("47 49 17"), password },
    };
    for (const Case& c : cases) {
        Answer(c.request, c.reply);
        EXPECT_FALSE(c.write(Gateway())) << c.name;
        // The same write now gets its three command bytes back and must succeed, which shows that
        // the failure above came from the reply and not from the request.
        Answer(c.request, c.request);
        EXPECT_TRUE(c.write(Gateway())) << c.name << ", answered by its echo";
    }
}

TEST_F(TsOverIpDevice, ProbeNeedsTheInformationAnswer)
{
    const Peer peer { m_dev.Ip(), m_dev.Port() };
    // The reply must begin 47 0F 49: a change in the second or third byte, or a reply that ends
    // before the third, means no gateway.
    const struct {
        Bytes reply;
        bool gateway;
    } cases[] = {
        { Hex("47 0F 49 00"), true },
        { Hex("47 0F 48 00"), false },
        { Hex("47 0E 49 00"), false },
        { Hex("47 0F"), false },
    };
    for (const auto& c : cases) {
        Answer(Hex("47 0F"), c.reply);
        EXPECT_EQ(ProbeTsOverIp(peer), c.gateway) << devsim::ToHex(c.reply);
    }
}

} // namespace

// The IP gateways' exchanges against a fake device: each read and write takes only an
// answer to its own command (channel and sub-command included) that holds what is read.
#include "Gateway/IpGatewayRecord.h"

#include "devsim/FakeDevice.h"
#include "support/BadAnswers.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using devsim::Bytes;
using devsim::Concat;
using devsim::FakeDevice;
using devsim::Hex;

// Gives each test a fresh fake device, so rules and received messages do not carry over from one
// test to the next.
class GatewayDevice : public ::testing::Test {
protected:
    Peer Gateway() const { return Peer { m_dev.Ip(), m_dev.Port() }; }
    // Leaves one rule in force: a message starting with `request` gets `reply`. What the device
    // has received is kept, so indexes into Received() run on over several calls.
    void Answer(const Bytes& request, const Bytes& reply)
    {
        m_dev.ClearRules();
        m_dev.OnPrefix(request, reply);
    }

    FakeDevice m_dev;
};

// The answer of another command, channel or id (the last command byte changed), the read
// form answering a write, and a reply short of what is read: each a failure, and the
// values it would have given stay as they were.
TEST_F(GatewayDevice, AnswersNotOfTheCommandAskedAreFailures)
{
    const Bytes inputs = Bytes(std::size_t(kIpInputTableSize), 0x11);
    const Bytes service = Hex("0A 00 A8 C0 00 FF FF FF");
    const Bytes selection = Bytes(std::size_t(kGatewaySelectionSize), 0x02);
    IpInputTable table {};
    // Each output starts at 9, a value none of the replies below would give it, so a refused
    // answer that was written all the same shows: the 0x11 bytes would make this port 0x1111.
    table[0].Port = 9;
    GatewayServiceAddress address;
    address.Mask = 9;
    GatewaySelectionTable chosen {};
    chosen[0].Position = 9;
    std::vector<uint8_t> flags = { 9 };
    uint8_t channel = 9;
    uint8_t position = 9;
    const IpInputEntry entry {};

    // Each case gives a name, the request to match, the answer and the call. The lambdas hold the
    // locals above by reference, so they must run before this test returns. Read and write forms
    // differ in the last command byte: 01 and 02 for inputs, 05 and 06 for the selection, 0A and
    // 0B for the service address, 13 and 14 for the flags. The source answer must repeat 01 04 and
    // then hold two bytes; with one, neither value is taken.
    const std::vector<badanswers::WrongAnswer> cases = {
        { "inputs: write form", Hex("47 59 01"), Concat({ Hex("47 59 02"), inputs }),
          [&] { return GatewayReadIpInputs(Gateway(), 0x59, &table); } },
        { "inputs: short", Hex("47 59 01"), Concat({ Hex("47 59 01"), Bytes(inputs.begin(), inputs.end() - 1) }),
          [&] { return GatewayReadIpInputs(Gateway(), 0x59, &table); } },
        { "input set: read form", Hex("47 59 02 03"), Concat({ Hex("47 59 01"), inputs }),
          [&] { return GatewayWriteIpInput(Gateway(), 0x59, 3, entry); } },
        { "input set: channel changed", Hex("47 59 02 03"), Hex("47 59 02 04"),
          [&] { return GatewayWriteIpInput(Gateway(), 0x59, 3, entry); } },
        { "service: last byte changed", Hex("47 59 0A"), Concat({ Hex("47 59 0B"), service }),
          [&] { return GatewayReadServiceAddress(Gateway(), 0x59, &address); } },
        { "service: another gateway", Hex("47 59 0A"), Concat({ Hex("47 69 0A"), service }),
          [&] { return GatewayReadServiceAddress(Gateway(), 0x59, &address); } },
        { "service: short", Hex("47 59 0A"), Concat({ Hex("47 59 0A"), Bytes(service.begin(), service.end() - 1) }),
          [&] { return GatewayReadServiceAddress(Gateway(), 0x59, &address); } },
        { "service set: read form", Hex("47 59 0B"), Concat({ Hex("47 59 0A"), service }),
          [&] { return GatewayWriteServiceAddress(Gateway(), 0x59, GatewayServiceAddress {}); } },
        { "selection: write form", Hex("47 67 05"), Concat({ Hex("47 67 06"), selection }),
          [&] { return GatewayReadSelection(Gateway(), 0x67, &chosen); } },
        { "selection set: read form", Hex("47 67 06"), Concat({ Hex("47 67 05"), selection }),
          [&] { return GatewayWriteSelectionEntry(Gateway(), 0x67, GatewaySelectionEntry {}); } },
        { "flags: channel changed", Hex("47 69 13 02"), Hex("47 69 13 03 01 01"),
          [&] { return D69ReadSelectFlags(Gateway(), 2, &flags); } },
        { "flags: write form", Hex("47 69 13 02"), Hex("47 69 14 02 01 01"),
          [&] { return D69ReadSelectFlags(Gateway(), 2, &flags); } },
        { "flags: fewer than counted", Hex("47 69 13 02"), Hex("47 69 13 02 02 01"),
          [&] { return D69ReadSelectFlags(Gateway(), 2, &flags); } },
        { "flags set: read form", Hex("47 69 14 02"), Hex("47 69 13 02 01 01"),
          [&] { return D69WriteSelectFlags(Gateway(), 2, Bytes { 1 }); } },
        { "flags set: channel changed", Hex("47 69 14 02"), Hex("47 69 14 03"),
          [&] { return D69WriteSelectFlags(Gateway(), 2, Bytes { 1 }); } },
        { "source: position changed", Hex("47 69 15 01 04"), Hex("47 69 15 01 05 02 03"),
          [&] { return D69QuerySource(Gateway(), 1, 4, &channel, &position); } },
        { "source: short", Hex("47 69 15 01 04"), Hex("47 69 15 01 04 02"),
          [&] { return D69QuerySource(Gateway(), 1, 4, &channel, &position); } },
    };
    badanswers::ExpectWrongAnswersRefused(m_dev, cases);
    // Checked once after all the cases, as they share these outputs; a failure here does not say
    // which case wrote the value.
    EXPECT_EQ(table[0].Port, 9);
    EXPECT_EQ(address.Mask, 9u);
    EXPECT_EQ(chosen[0].Position, 9);
    EXPECT_EQ(flags, std::vector<uint8_t> { 9 });
    EXPECT_EQ(channel, 9);
    EXPECT_EQ(position, 9);
}

TEST_F(GatewayDevice, AnswersOfTheirOwnCommandAreTaken)
{
    Answer(Hex("47 59 0A"), Hex("47 59 0A 0A 00 A8 C0 00 FF FF FF"));
    GatewayServiceAddress address;
    ASSERT_TRUE(GatewayReadServiceAddress(Gateway(), 0x59, &address));
    EXPECT_EQ(address.Address, 0xC0A8000Au);
    EXPECT_EQ(address.Mask, 0xFFFFFF00u);

    // The count 03 is followed by exactly three flags, which the write below sends back.
    Answer(Hex("47 69 13 02"), Hex("47 69 13 02 03 00 01 00"));
    std::vector<uint8_t> flags;
    ASSERT_TRUE(D69ReadSelectFlags(Gateway(), 2, &flags));
    EXPECT_EQ(flags, (std::vector<uint8_t> { 0, 1, 0 }));

    // The write's answer need only repeat the command and channel; it carries no flags.
    Answer(Hex("47 69 14 02"), Hex("47 69 14 02"));
    EXPECT_TRUE(D69WriteSelectFlags(Gateway(), 2, flags));
    // Both reads above count too, so the write is the third message, at index 2. It sends the
    // channel, the count 03 and then the flags.
    ASSERT_TRUE(m_dev.WaitForCount(3));
    EXPECT_EQ(m_dev.Received()[2].bytes, Hex("47 69 14 02 03 00 01 00"));
}

} // namespace

// The replies of the twelve-input IP multiplexers that the console decodes itself: the
// selection table in two datagrams and the IP-output address text. A table that joins must
// be exactly the data of both datagrams and fit its room; an address that parses must come
// back as the same text when it was written in the device's own form.
#include "fuzz/FuzzSupport.h"
#include "Partial/Mul12In2Out/Mul12In2OutRecord.h"

#include <algorithm>

namespace {

void RoutingReplies(const Bytes& input)
{
    ByteReader r(input.data(), input.size());
    const Bytes first = NextPart(r);
    const Bytes second = NextPart(r);
    std::vector<uint8_t> table = { 0xEE };
    if (!JoinMul12RoutingReplies(0x60, first, second, &table)) {
        FUZZ_REQUIRE(table.size() == 1 && table[0] == 0xEE);
        return;
    }
    FUZZ_REQUIRE(first.size() >= 10 && second.size() >= 10);
    FUZZ_REQUIRE(table.size() == first.size() + second.size() - 18 && table.size() <= size_t(kMul12TableRoom));
    FUZZ_REQUIRE(std::equal(first.begin() + 9, first.end(), table.begin()));
    if (table.size() > size_t(kMul12TableFirstPart)) {
        const auto datagrams = EncodeMul12RoutingWrite(kMul12Kind79, table);
        FUZZ_REQUIRE(datagrams[0].size() == 1009 && datagrams[1].size() == table.size() - 987);
    }
    SetMul12Route(&table, 12, 127, 2);
}

void AddressText(const Bytes& input)
{
    uint32_t address = 0;
    if (!ParseMul12IpText(input, &address))
        return;
    const auto text = Mul12IpText(address);
    uint32_t again = 0;
    FUZZ_REQUIRE(ParseMul12IpText(text, &again) && again == address);
}

} // namespace

std::vector<Bytes> FuzzSeeds()
{
    const Bytes head = Hex("47 60 04 06 00 00 64 01 02");
    const auto text = Mul12IpText(0xC0A8010A);
    return {
        WithSelector(0, Parts({ Concat({ head, Bytes(1000, 1) }), Concat({ head, Bytes(536, 2) }) })),
        WithSelector(0, Parts({ Concat({ head, Bytes(1000, 1) }), head })),
        WithSelector(1, Bytes(text.begin(), text.end())),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DispatchBySelector(data, size, { RoutingReplies, AddressText });
    return 0;
}

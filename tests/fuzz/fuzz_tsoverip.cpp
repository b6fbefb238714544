// The TS-over-IP gateway's parameter record and rate reply: a record that decodes encodes
// back to the bytes it came from; a refused input changes nothing.
#include "fuzz/FuzzSupport.h"
#include "Partial/TsOverIp/TsOverIpRecord.h"

#include <algorithm>

namespace {

void Params(const Bytes& input)
{
    TsOverIpParams p;
    p.DestPort = 4321;
    if (!DecodeTsOverIpParams(input, &p)) {
        FUZZ_REQUIRE(input.size() < size_t(kTsOverIpParamsSize) && p.DestPort == 4321);
        return;
    }
    const TsOverIpBytes again = EncodeTsOverIpParams(p);
    FUZZ_REQUIRE(std::equal(again.begin(), again.end(), input.begin()));
}

void Rates(const Bytes& input)
{
    TsOverIpRates r;
    r.Ip2Asi = 0xFFFFFFFF;
    if (!DecodeTsOverIpRates(input, &r)) {
        FUZZ_REQUIRE(r.Ip2Asi == 0xFFFFFFFF);
        return;
    }
    FUZZ_REQUIRE(input.size() >= 11 && r.Ip2Asi <= 0xFFFFFFFFu / 1000 && r.Asi2Ip <= 0xFFFFFFFFu / 1000);
}

} // namespace

std::vector<Bytes> FuzzSeeds()
{
    return { WithSelector(0, Hex("0A 00 00 05 10 27 02 01")), WithSelector(1, Hex("47 49 05 00 00 9C 40 00 01 86 A0")) };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DispatchBySelector(data, size, { Params, Rates });
    return 0;
}

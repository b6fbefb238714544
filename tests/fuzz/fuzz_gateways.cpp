// Replies of the IP gateway pages 0x67, 0x69 and 0x72: the 0x69 remote parameters, its
// transparent tables and 27-number rate reply, the 0x72 destinations and enables. What
// decodes is encoded again and must give the bytes (or the table) it came from; what is
// refused leaves its record alone.
#include "fuzz/FuzzSupport.h"
#include "Partial/D69/D69Record.h"
#include "Partial/D72/D72Record.h"
#include "Gateway/IpGatewayRecord.h"

#include <algorithm>

namespace {

// The params start with a known TsId, so a refusal that wrote to them would show. Refusal is
// allowed only for a reply shorter than the record. After a success only the first
// kD69RemoteParamsSize bytes are compared, so a longer reply passes with its tail unread.
void Remote(const Bytes& input)
{
    D69RemoteParams params;
    params.TsId = 4242;
    if (!DecodeD69RemoteParams(input, &params)) {
        FUZZ_REQUIRE(input.size() < size_t(kD69RemoteParamsSize) && params.TsId == 4242);
        return;
    }
    const D69RemoteBytes again = EncodeD69RemoteParams(params);
    FUZZ_REQUIRE(std::equal(again.begin(), again.end(), input.begin()));
}

void PidPass(const Bytes& input)
{
    // The channel asked for comes from the reply's own byte 3, so a mutated channel byte still
    // agrees with the argument. A reply too short to have that byte is tried with 1.
    const uint8_t channel = input.size() > 3 ? input[3] : 1;
    PidPassTable table {};
    // No accepted table may have a negative count, so -7 still being there proves the refusal
    // wrote nothing.
    table.Count = -7;
    if (!DecodeD69PidPassReply(input, channel, &table)) {
        FUZZ_REQUIRE(table.Count == -7);
        return;
    }
    FUZZ_REQUIRE(table.Count >= 0 && table.Count <= kMaxPidPassEntries);
    const Bytes request = D69PidPassRequest(channel, table);
    // Five header bytes, then five for each entry: the seed with two entries is 15 bytes long.
    FUZZ_REQUIRE(request.size() == 5 + 5 * size_t(table.Count));
    // The entries go out as they came in.
    FUZZ_REQUIRE(std::equal(request.begin() + 5, request.end(), input.begin() + 5));
}

void Rates(const Bytes& input)
{
    GatewayRates rates {};
    rates[0] = 77;
    if (!DecodeGatewayRateNumbers(input, kD69Gateway, &rates)) {
        FUZZ_REQUIRE(input.size() < size_t(4 * kD69Gateway.RateNumbers) && rates[0] == 77);
        return;
    }
    // The total is the last of the 27 numbers, at offset 26 * 4 = 104, low byte first. In the seed
    // its bytes are 104, 0, 0, 0, which makes 104.
    FUZZ_REQUIRE(rates[kGatewayTotalRate] == (uint32_t(input[104]) | uint32_t(input[105]) << 8
                                              | uint32_t(input[106]) << 16 | uint32_t(input[107]) << 24));
}

void Destination(const Bytes& input)
{
    D72OutputRecord record;
    // The destination reply does not carry Enable, so the 1 set here must survive both a refusal
    // and a success.
    record.Enable = 1;
    if (!DecodeD72Destination(input, &record)) {
        const D72OutputRecord untouched { 0, 0, 1, 0 };
        FUZZ_REQUIRE(input.size() < size_t(kD72DestinationSize) && record == untouched);
        return;
    }
    FUZZ_REQUIRE(record.Enable == 1);
    const D72DestinationBytes again = EncodeD72Destination(record);
    FUZZ_REQUIRE(std::equal(again.begin(), again.end(), input.begin()));
}

void Enables(const Bytes& input)
{
    D72Outputs outputs {};
    outputs[0].Port = 9;
    if (!DecodeD72Enables(input, &outputs)) {
        FUZZ_REQUIRE(input.size() < size_t(kD72Outputs) && outputs[0].Enable == 0);
        return;
    }
    const D72EnableBytes again = EncodeD72Enables(outputs);
    // Only the value 1 counts as on, so this is not a plain byte comparison: the 02 in the seed
    // must come back as 0.
    for (int n = 0; n < kD72Outputs; ++n)
        FUZZ_REQUIRE(again[size_t(n)] == (input[size_t(n)] == 1 ? 1 : 0));
    FUZZ_REQUIRE(outputs[0].Port == 9);
}

} // namespace

std::vector<Bytes> FuzzSeeds()
{
    Bytes rates(27 * 4, 0);
    // Number k gets the value 4 * k, so a number read from the wrong place shows.
    for (size_t n = 0; n < rates.size(); n += 4)
        rates[n] = uint8_t(n);
    return {
        Concat({ Hex("00"), Hex("70 94 00 00 07 00 00 00 01 00 00 00 00 00 00 00") }),
        Concat({ Hex("01"), Hex("47 69 10 0D 02 01 00 30 00 31 02 1F FF 00 41") }),
        Concat({ Hex("01"), Hex("47 69 10 03 00") }),
        Concat({ Hex("02"), rates }),
        Concat({ Hex("03"), Hex("02 01 A8 C0 50 C3") }),
        Concat({ Hex("04"), Hex("01 00 02 01 01 01 01 01 01 01 01 00") }),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The position in this list is the selector that the seeds carry as their first byte, so a new
    // function goes at the end.
    DispatchBySelector(data, size, { Remote, PidPass, Rates, Destination, Enables });
    return 0;
}

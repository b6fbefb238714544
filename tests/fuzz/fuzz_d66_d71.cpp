// The H.264 (0x66, 0x87) and SPTS (0x71, 0x73) 4-in-1 encoders' replies: their parameter
// blocks (every byte a field or a kept spare byte, so a block that decodes must encode to
// exactly the bytes it came from) and their monitor replies. The first byte selects the
// decoder.
#include "fuzz/FuzzSupport.h"
#include "Partial/D66/D66Record.h"
#include "Partial/D71/D71Record.h"

#include <algorithm>

std::vector<Bytes> FuzzSeeds()
{
    Bytes d66(kD66ParamsSize, 0);
    // 7 is odd, so the pattern repeats only after 256 bytes and neighbouring bytes differ; a field
    // read from the wrong place shows up in the round trip.
    for (size_t i = 0; i < d66.size(); ++i)
        d66[i] = uint8_t(i * 7);
    Bytes d71(kD71ParamsSize, 0);
    for (size_t i = 0; i < d71.size(); ++i)
        d71[i] = uint8_t(i * 13);
    // Each block comes with a second seed at an edge: one byte too short, or all ones. The last
    // seed ends inside the first four-byte value, to reach the refusal.
    return { Concat({ Hex("00"), d66 }),
             Concat({ Hex("00"), Bytes(kD66ParamsSize - 1, 0) }),
             Concat({ Hex("01"), d71 }),
             Concat({ Hex("01"), Bytes(kD71ParamsSize, 0xFF) }),
             Hex("02 47 66 03 02 00 7D"),
             Hex("02 47 66 03 05"),
             Hex("03 47 71 03 DC 05 00 00 01 00 00 00 02 00 00 00 03 00 00 00 10 27 00 00"),
             Hex("03 47 71 03 DC 05 00") };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An empty input has no selector byte to read.
    if (size < 1)
        return 0;
    const std::span<const uint8_t> input(data + 1, size - 1);
    switch (data[0] % 4) {
    case 0: {
        D66Params params;
        // A marker the decoder must leave alone when it refuses. Refusal is allowed only for input
        // shorter than the record.
        params.OutPort = 12345;
        if (!DecodeD66Params(input, &params)) {
            FUZZ_REQUIRE(input.size() < size_t(kD66ParamsSize) && params.OutPort == 12345);
            return 0;
        }
        const D66Bytes again = EncodeD66Params(params);
        // Compares the record's length only, so extra bytes behind it are accepted and ignored.
        FUZZ_REQUIRE(std::equal(again.begin(), again.end(), input.begin()));
        return 0;
    }
    case 1: {
        D71Params params;
        params.Ch[0].OutPort = 12345;
        if (!DecodeD71Params(input, &params)) {
            FUZZ_REQUIRE(input.size() < size_t(kD71ParamsSize) && params.Ch[0].OutPort == 12345);
            return 0;
        }
        const D71Bytes again = EncodeD71Params(params);
        FUZZ_REQUIRE(std::equal(again.begin(), again.end(), input.begin()));
        return 0;
    }
    case 2: {
        // -1 lies outside both accepted ranges below, so a field left unset by a successful decode
        // is caught too.
        D66Monitor monitor { -1, -1 };
        if (DecodeD66Monitor(input, kD66Type, &monitor)) {
            FUZZ_REQUIRE(input.size() >= 4);
            FUZZ_REQUIRE(monitor.ProgramCount >= 0 && monitor.ProgramCount <= 255);
            // The top of the range in whole numbers: 65535 * 188 / 125 = 98564.
            FUZZ_REQUIRE(monitor.RateKbps >= 0 && monitor.RateKbps <= 65535 * 188 / 125);
        } else {
            FUZZ_REQUIRE(monitor.ProgramCount == -1 && monitor.RateKbps == -1);
        }
        return 0;
    }
    default: {
        D71Rates rates { 7, 7, 7, 7, 7 };
        // An accepted reply must hold three leading bytes and four for each value; a refused one
        // must leave all five rates at 7.
        if (DecodeD71Monitor(input, kD71Type, &rates))
            FUZZ_REQUIRE(input.size() >= 3 + 4 * size_t(kD71MonitorValues));
        else
            FUZZ_REQUIRE(rates == (D71Rates { 7, 7, 7, 7, 7 }));
        return 0;
    }
    }
}

// The parameter record of the DVB-S2 modulator: every byte of it is a field or a kept
// reserved byte, so a record that decodes must encode to exactly the bytes it came from.
#include "fuzz/FuzzSupport.h"
#include "Partial/D76/D76Record.h"

#include <algorithm>

std::vector<Bytes> FuzzSeeds()
{
    return { Hex("01 02 03 01 04 01 09 A5 6C 6B 00 00 80 65 26 80 3B 01 00 00 C8 00 00 00 11 00 00 00"
                 "0F 03 01 00 E8 03 00 00 01 02 00 00 01 01 5A C3"),
             Bytes(kD76ParamsSize, 0xFF), Bytes(kD76ParamsSize - 1, 0) };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> input(data, size);
    D76Params params;
    params.RF = 12345;
    if (!DecodeD76Params(input, &params)) {
        FUZZ_REQUIRE(size < size_t(kD76ParamsSize) && params.RF == 12345);
        return 0;
    }
    const D76Bytes again = EncodeD76Params(params);
    FUZZ_REQUIRE(std::equal(again.begin(), again.end(), input.begin()));
    return 0;
}

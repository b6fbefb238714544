// The 4-in-1 encoder's replies: its parameter block (every byte a field or a kept reserved
// byte, so a block that decodes must encode to exactly the bytes it came from) and its
// monitor reply. The first byte selects the decoder.
#include "fuzz/FuzzSupport.h"
#include "Partial/New4In1Encoder/New4In1Record.h"

#include <algorithm>

std::vector<Bytes> FuzzSeeds()
{
    Bytes block(kNew4In1ParamsSize, 0);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = uint8_t(i * 7);
    return { Concat({ Hex("00"), block }), Concat({ Hex("00"), Bytes(kNew4In1ParamsSize, 0xFF) }),
             Concat({ Hex("00"), Bytes(kNew4In1ParamsSize - 1, 0) }), Hex("01 47 57 10 05 27 10"),
             Hex("01 47 57 10 05"), Hex("01 47 57 10 FF FF FF 00") };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::span<const uint8_t> input(data + 1, size - 1);
    if (data[0] % 2 == 0) {
        New4In1Params params;
        params.OutPort = 12345;
        if (!DecodeNew4In1Params(input, &params)) {
            FUZZ_REQUIRE(input.size() < size_t(kNew4In1ParamsSize) && params.OutPort == 12345);
            return 0;
        }
        const New4In1Bytes again = EncodeNew4In1Params(params);
        FUZZ_REQUIRE(std::equal(again.begin(), again.end(), input.begin()));
        for (const New4In1ChRecord& ch : params.Ch) {
            const int hue = EncoderHueOf(ch.Hue);
            FUZZ_REQUIRE(hue >= -127 && hue <= 128);
            if (hue <= kNew4In1HueMax)
                FUZZ_REQUIRE(EncoderHueByte(hue) == ch.Hue || (ch.Hue == 0x80 && hue == 128));
            (void)New4In1NameText(ch.ProviderName);
            (void)New4In1NameText(ch.ProgramName);
        }
        return 0;
    }
    New4In1Monitor monitor { -1, -1 };
    if (DecodeNew4In1Monitor(input, &monitor)) {
        FUZZ_REQUIRE(input.size() >= 6);
        FUZZ_REQUIRE(monitor.ProgramCount >= 0 && monitor.ProgramCount <= 255);
        FUZZ_REQUIRE(monitor.RateKbps >= 0 && monitor.RateKbps <= 65535 * 188 / 125);
    } else {
        FUZZ_REQUIRE(monitor.ProgramCount == -1 && monitor.RateKbps == -1);
    }
    return 0;
}

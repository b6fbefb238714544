// The records of the single-program encoders: the IP and SDI encoders' parameters, the HD
// and two-output HD encoders' parameters and the two-output encoder's IP output. Every
// byte of each is a field or a kept reserved byte, so a record that decodes must encode to
// exactly the bytes it came from, and a record too short leaves the page's record alone.
// The first byte chooses the record.
#include "fuzz/FuzzSupport.h"
#include "Partial/HdEncoder/HdEncoderRecord.h"
#include "Partial/IpEncoder/IpEncoderRecord.h"

#include <algorithm>

namespace {

template <typename Record, typename Decode, typename Encode>
void RoundTrip(const Bytes& input, std::size_t size, Record seed, Decode decode, Encode encode)
{
    Record record = seed;
    if (!decode(input, &record)) {
        FUZZ_REQUIRE(input.size() < size);
        const auto untouched = encode(record);
        const auto original = encode(seed);
        FUZZ_REQUIRE(std::equal(untouched.begin(), untouched.end(), original.begin(), original.end()));
        return;
    }
    FUZZ_REQUIRE(input.size() >= size);
    const auto again = encode(record);
    FUZZ_REQUIRE(again.size() == size && std::equal(again.begin(), again.end(), input.begin()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteReader r = FuzzReader(data, size);
    const uint8_t which = r.U8();
    const Bytes input = Rest(r);

    IpEncoderParams sp {};
    sp.Port = 12345;
    sp.ProgramName[0] = 'K';
    HdEncoderParams hd {};
    hd.TsId = 0x1234;
    hd.Reserved16[3] = 0x55;
    switch (which % 5) {
    case 0: RoundTrip(input, kIpEncoderParamsSize, sp, DecodeIpEncoderParams, EncodeIpEncoderParams); break;
    case 1: RoundTrip(input, kSdiEncoderParamsSize, sp, DecodeSdiEncoderParams, EncodeSdiEncoderParams); break;
    case 2: RoundTrip(input, kHdEncoderParamsSize, hd, DecodeHdEncoderParams, EncodeHdEncoderParams); break;
    case 3: RoundTrip(input, kD77ParamsSize, hd, DecodeD77Params, EncodeD77Params); break;
    default: RoundTrip(input, kD77IpOutputSize, D77IpOutput { 1, 2, 3 }, DecodeD77IpOutput, EncodeD77IpOutput); break;
    }
    return 0;
}

std::vector<Bytes> FuzzSeeds()
{
    const Bytes common = Concat({ Hex("00 01 00 00 01 01 00 00 02 01 00 00 FF 1F 00 00 02 00 00 00 03 00 00 00"
                                      "01 00 00 00 44 AC 00 00 80 01 00 00 02 00 00 00 05 00 00 00 70 17 00 00"
                                      "88 13 00 00"),
                                  Bytes(128, 0x41) });
    const Bytes middle = Concat({ Hex("01 00 00 00 10 27 00 00 05 00 00 00 00 00 00 00 01 00 00 00 02 00 00 00"
                                      "80 7F FE FB 01 00 00 00"),
                                  Bytes(42, 0x42), Hex("00 01 01 01 02 01 FF 1F A5 5A") });
    return {
        Concat({ Hex("00"), common, Hex("03 44 80 40 C8 85 01 01 C0 A8 01 14 40 1F 00 00 05 00 00 00"
                                        "34 12 02 01 CD AB 01 A1 B2 C3") }),
        Concat({ Hex("01"), common, Hex("96 10 20 30 C8 01 00 5A 0A 00 00 01 20 4E 00 00 01 00 E8 03 02 00 C3 3C") }),
        Concat({ Hex("02 04 00 00 00 03 00 00 00 01 00 00 00 02 00 00 00 C1 C2 02 01"), middle,
                 Hex("C0 A8 01 0A 88 13 CD AB 01 00 00 00 01 00 00 00 00 00 00 00 01 00 00 00"
                     "00 00 00 00 9F 86 01 00 34 12 00 00") }),
        Concat({ Hex("03 03 00 00 00 05 00 00 00 00 00 00 00 01 00 00 00 D1 D2 D3 D4"), middle, Hex("02 00 20 4E 00 00") }),
        Hex("04 C0 A8 01 0A 88 13 00 00 01 00 00 00"),
        Concat({ Hex("02"), Bytes(kHdEncoderParamsSize - 1, 0xFF) }),
    };
}

// Device-information replies and the replies to the variant probe. Both readings of one
// reply agree, and a probe names only a variant of the stored kind.
#include "fuzz/FuzzSupport.h"
#include "z/devinfo.h"

// The first byte is the stored type, the low bit of the second says whether the probe went
// unanswered, and the rest is the reply.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteReader r = FuzzReader(data, size);
    const uint8_t storedType = r.U8();
    const bool silent = r.U8() & 1;
    const Bytes reply = Rest(r);

    DevInfoAnswer answer;
    answer.raw[4] = 0x77;
    const bool whole = DecodeDevInfoReply(reply, answer);
    uint16_t type = 0xFFFF;
    const bool typed = DecodeDevTypeReply(reply, type);
    if (whole) {
        FUZZ_REQUIRE(typed && type == answer.Type());
        // The answer is the reply from byte 2 on, copied unchanged.
        FUZZ_REQUIRE(std::equal(answer.raw, answer.raw + kDevInfoAnswerSize, reply.begin() + 2));
    } else {
        FUZZ_REQUIRE(answer.raw[4] == 0x77);
    }
    if (!typed)
        FUZZ_REQUIRE(type == 0xFFFF);

    // No reply is passed as nullopt, which is distinct from a reply of zero bytes.
    const int variant = DevVariantOfReply(storedType, silent ? std::nullopt
                                                           : std::optional<std::span<const uint8_t>>(reply));
    // The probe may swap a type only within its group, so a stored 12 may become 2 but not 18;
    // other types come back unchanged.
    switch (storedType) {
    case 2:
    case 12: FUZZ_REQUIRE(variant == 2 || variant == 12); break;
    case 18:
    case 81:
    case 83: FUZZ_REQUIRE(variant == 18 || variant == 81 || variant == 83); break;
    default: FUZZ_REQUIRE(variant == storedType); break;
    }
    return 0;
}

std::vector<Bytes> FuzzSeeds()
{
    return {
        Concat({ Hex("00 00 47 0F"), Hex("00 00 00 00 70 00 01 00 02 00 00 00"), Bytes(12, 0) }),
        Hex("0C 00 47 43 01 00"),
        Hex("12 00 47 53 03 00 00"),
        Hex("51 01"),
    };
}

// The encoder-multiplexer's replies and its configuration file. The parameter record keeps
// every byte, so a record that decodes encodes to the bytes it came from; the selection,
// PID pass and file decoders either refuse or give values within their tables' bounds,
// and what they give encodes again.
#include "fuzz/FuzzSupport.h"
#include "Partial/EnMul/EnMulRecord.h"

#include <algorithm>

std::vector<Bytes> FuzzSeeds()
{
    Bytes selection = Hex("47 48 01 02 00 01 00 80 02");
    selection.resize(9 + kEnMulSelectionSize, 1);
    Bytes file(kEnMulConfigFileSize, 0);
    std::copy(std::begin(kEnMulConfigMagic), std::end(kEnMulConfigMagic), file.begin());
    return { Bytes(kEnMulParamsSize, 0x5A), Bytes(kEnMulParamsSize - 1, 0), selection,
             Hex("47 48 13 02 02 01 00 02 00 1F FF 00 20"), Hex("47 48 10 07 01 00"), file };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> input(data, size);

    EnMulParams params;
    params.OutputRate = 4321;
    if (DecodeEnMulParams(input, &params)) {
        const EnMulParamsBytes again = EncodeEnMulParams(params);
        FUZZ_REQUIRE(std::equal(again.begin(), again.end(), input.begin()));
    } else {
        FUZZ_REQUIRE(size < size_t(kEnMulParamsSize) && params.OutputRate == 4321);
    }

    EnMulSelection selection;
    if (DecodeEnMulSelectionReply(input, &selection)) {
        FUZZ_REQUIRE(selection.Length <= kEnMulSelectionSize);
        const std::vector<uint8_t> write = EncodeEnMulSelectionWrite(selection);
        FUZZ_REQUIRE(std::equal(write.begin() + 9, write.end(), input.begin() + 9));
    }

    if (size >= 4) {
        PidPassTable table {};
        if (DecodeEnMulPidPassReply(input, input[3], &table)) {
            FUZZ_REQUIRE(table.Count >= 0 && table.Count <= kMaxPidPassEntries);
            FUZZ_REQUIRE(!EncodeEnMulPidPassWrite(input[3], table).empty());
        }
    }

    EnMulRealtime status;
    if (DecodeEnMulRealtime(input, &status))
        FUZZ_REQUIRE(status.Count >= 0 && status.Count <= 255 && status.RateKbit >= 0);

    if (const auto config = DecodeEnMulConfig(input)) {
        const std::vector<uint8_t> again = EncodeEnMulConfig(*config);
        FUZZ_REQUIRE(again.size() == size && std::equal(again.begin(), again.end(), input.begin()));
    }
    return 0;
}

// Records of the IP QAM modulator: the QAM parameters of an output group and the record of
// an IP input (every byte of each is a field, so a record that decodes must encode to the
// bytes it came from), and the two status tables, which take only whole entries and never
// more than the card has.
#include "fuzz/FuzzSupport.h"
#include "Partial/D86/D86Record.h"

#include <algorithm>

namespace {

void QamOut(const Bytes& input)
{
    D86QamOutParams params;
    params.Frequency = 12345;
    if (!DecodeD86QamOutParams(input, &params)) {
        FUZZ_REQUIRE(input.size() < size_t(kD86QamOutParamsSize) && params.Frequency == 12345);
        return;
    }
    const D86QamOutBytes again = EncodeD86QamOutParams(params);
    FUZZ_REQUIRE(std::equal(again.begin(), again.end(), input.begin()));
}

void Input(const Bytes& input)
{
    D86InputParams params;
    params.Port = 4321;
    if (!DecodeD86InputParams(input, &params)) {
        FUZZ_REQUIRE(input.size() < size_t(kD86InputParamsSize) && params.Port == 4321);
        return;
    }
    const D86InputBytes again = EncodeD86InputParams(params);
    FUZZ_REQUIRE(std::equal(again.begin(), again.end(), input.begin()));
}

void OutputStatus(const Bytes& table)
{
    const D86OutputStatus status = DecodeD86OutputStatus(table);
    FUZZ_REQUIRE(status.Count >= 0 && status.Count <= kD86OutputsPerCard);
    FUZZ_REQUIRE(size_t(status.Count) == std::min(table.size() / kD86OutputStatusEntrySize, size_t(kD86OutputsPerCard)));
    if (status.Count > 0) {
        const size_t last = size_t(status.Count - 1) * kD86OutputStatusEntrySize;
        FUZZ_REQUIRE(status.Entry[size_t(status.Count - 1)].Unused == GetBe32(table.data() + last + 12));
    }
}

void InputStatus(const Bytes& table)
{
    const D86InputStatus status = DecodeD86InputStatus(table);
    FUZZ_REQUIRE(status.Count >= 0 && status.Count <= kD86InputsPerCard);
    FUZZ_REQUIRE(size_t(status.Count) == std::min(table.size() / kD86InputStatusEntrySize, size_t(kD86InputsPerCard)));
    if (status.Count > 0) {
        const size_t last = size_t(status.Count - 1) * kD86InputStatusEntrySize;
        FUZZ_REQUIRE(status.Entry[size_t(status.Count - 1)].TotalRate == GetBe32(table.data() + last + 20));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DispatchBySelector(data, size, { QamOut, Input, OutputStatus, InputStatus });
    return 0;
}

std::vector<Bytes> FuzzSeeds()
{
    const Bytes group = Hex("00 00 00 02 00 00 1A DB 00 0D 1F 60 00 00 1F 40 00 00 00 02 00 00 00 01 00 00 00 00"
                            "00 00 00 01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 02 00 00 00 20");
    const Bytes input = Hex("00 00 04 D2 EF 01 01 01 00 00 00 01 00 00 00 01");
    Bytes outputs;
    for (int k = 0; k < kD86OutputsPerCard; ++k)
        outputs = Concat({ outputs, Hex("00 0D 1F 60 00 00 00 01 00 00 96 64 00 00 00 00") });
    Bytes inputs;
    for (int k = 0; k < kD86InputsPerCard; ++k)
        inputs = Concat({ inputs, Hex("00 00 00 01 00 00 00 01 00 00 00 00 00 00 20 00 00 00 90 88 00 00 96 64") });
    return { WithSelector(0, group), WithSelector(0, Bytes(group.begin(), group.end() - 1)),
             WithSelector(1, input), WithSelector(2, outputs), WithSelector(2, Bytes(outputs.begin(), outputs.end() - 7)),
             WithSelector(3, inputs), WithSelector(3, Bytes(inputs.begin(), inputs.begin() + 30)) };
}

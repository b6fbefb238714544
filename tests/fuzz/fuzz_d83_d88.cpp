// The replies of the ISDB-T modulator (parameter record, program-list header, program
// record, PID pass list) and the 4-in-1 QAM modulator's parameter record. Every byte of a
// parameter record is a field or a kept reserved byte, so a record that decodes encodes to
// exactly the bytes it came from; whatever is refused leaves its destination as it was;
// what is taken stays within the slots of its record.
#include "fuzz/FuzzSupport.h"
#include "Partial/D83/D83Record.h"
#include "Partial/D88/D88Record.h"

#include <algorithm>

namespace {

enum Selector { kD83Params, kD83Header, kD83Program, kD83Pass, kD88Params };

void D83ParamsRoundTrip(const Bytes& input)
{
    D83Params params {};
    params.RfAtt = 0x77;
    if (!DecodeD83Params(input, &params)) {
        FUZZ_REQUIRE(input.size() < size_t(kD83ParamsSize) && params.RfAtt == 0x77);
        return;
    }
    const D83Bytes again = EncodeD83Params(params);
    FUZZ_REQUIRE(std::equal(again.begin(), again.end(), input.begin()));
}

void D83Header(const Bytes& input)
{
    D83ProgramListHeader header {};
    header.Count = 99;
    if (!DecodeD83ListHeader(input, &header)) {
        FUZZ_REQUIRE(header.Count == 99);
        return;
    }
    FUZZ_REQUIRE(header.Count <= uint32_t(kD83ProgramSlots) && input.size() >= 8);
}

void D83Program(const Bytes& input)
{
    D83ProgramRecord program {};
    program.ProgramNumber = 0x7777;
    if (!DecodeD83Program(input, &program)) {
        FUZZ_REQUIRE(program.ProgramNumber == 0x7777);
        return;
    }
    FUZZ_REQUIRE(input.size() >= size_t(kD83ProgramSize) && program.StreamCount <= kD83MaxStreams);
    FUZZ_REQUIRE(D83LayerSuffix(program.LayerCode) != nullptr);
}

void D83Pass(const Bytes& input)
{
    std::vector<D83PidPair> pairs(1);
    if (!DecodeD83PassList(input, &pairs)) {
        FUZZ_REQUIRE(pairs.size() == 1);
        return;
    }
    FUZZ_REQUIRE(pairs.size() <= size_t(kD83MaxPassPairs) && 8 + 4 * pairs.size() <= input.size());
}

void D88ParamsRoundTrip(const Bytes& input)
{
    D88Params params {};
    params.SymbolRate = 0x77;
    if (!DecodeD88Params(input, &params)) {
        FUZZ_REQUIRE(input.size() < size_t(kD88ParamsSize) && params.SymbolRate == 0x77);
        return;
    }
    const D88Bytes again = EncodeD88Params(params);
    FUZZ_REQUIRE(std::equal(again.begin(), again.end(), input.begin()));
    for (int c = 0; c <= kD88Channels + 1; ++c)
        FUZZ_REQUIRE(D88ChannelBitRate(params, c) <= uint64_t(0xFFFFFFFF) * 8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DispatchBySelector(data, size, { D83ParamsRoundTrip, D83Header, D83Program, D83Pass, D88ParamsRoundTrip });
    return 0;
}

std::vector<Bytes> FuzzSeeds()
{
    Bytes program(kD83ProgramSize, 0);
    program[48] = 2;
    program[49] = 5;
    return {
        WithSelector(kD83Params, Hex("09 80 02 01 FE FF AB 12 10 27 00 00 F6 FF FF FF 14 80 E1 E2 F0 D8 FF FF"
                                     "E3 E4 E5 E6 02 03 01 E7 E8 E9 EA 01 01 02 03 04 0D F1 F2 F3 00 01 01 00"
                                     "00 F4 F5 F6 00 03 02 01 05 F7 F8 F9 80 C3 C9 01 A0 EB EC ED 00 A3 E1 11"
                                     "36 01 00 00 01 00 01 00 01 EE EF FF")),
        WithSelector(kD83Header, Hex("47 83 11 02 05 00 00 00")),
        WithSelector(kD83Program, program),
        WithSelector(kD83Pass, Hex("47 83 16 02 02 00 00 00 00 01 00 02 FF 1F 11 00")),
        WithSelector(kD88Params, Concat({ Hex("A4 B9 00 00 01 00 00 00 B8 1A 00 00 3B 01 00 23 07 A0 04 5A 02"),
                                          Bytes(99, 0x5A) })),
    };
}

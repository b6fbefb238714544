// The CI receiver-decoder's parameter record, program list and card-selection block, and
// the E1 adapter's switch and lock replies. The selector byte chooses the decoder.
#include "fuzz/FuzzSupport.h"
#include "Partial/D78/D78Record.h"
#include "Partial/E1Adapter/E1AdapterRecord.h"

#include <algorithm>

namespace {

// Every byte of the record is a field or a kept reserved byte: what decodes encodes to
// exactly the bytes it came from.
void D78Params_(const Bytes& input)
{
    D78Params params;
    params.Volume = 77;
    if (!DecodeD78Params(input, &params)) {
        FUZZ_REQUIRE(input.size() < size_t(kD78ParamsSize) && params.Volume == 77);
        return;
    }
    const D78Bytes again = EncodeD78Params(params);
    FUZZ_REQUIRE(std::equal(again.begin(), again.end(), input.begin()));
}

// Whole entries only, at most 256 of them, names within their 32 bytes and free of zeros.
void D78ProgramList_(const Bytes& input)
{
    std::vector<D78Program> programs(1);
    const size_t entries = input.size() / size_t(kD78ProgramEntrySize);
    if (!DecodeD78ProgramList(input, &programs)) {
        FUZZ_REQUIRE(entries > size_t(kD78MaxPrograms) && programs.size() == 1);
        return;
    }
    FUZZ_REQUIRE(programs.size() == entries);
    for (const D78Program& p : programs)
        FUZZ_REQUIRE(p.Name.size() <= kD78ProgramNameSize && !p.Name.contains('\0'));
}

// Reading every program's code and writing it back leaves the block as it was; writing
// one program's code changes only its two bits.
void D78CardBlock_(const Bytes& input)
{
    ByteReader r(input.data(), input.size());
    std::array<uint8_t, 32> block {};
    r.Bytes(std::span<uint8_t>(block.data(), std::min(block.size(), r.Remaining())));
    const int program = r.U8() % kD78SelectablePrograms;
    const auto code = D78CardCode(r.U8() & 3);
    std::array<uint8_t, 32> copy {};
    for (int i = 0; i < kD78SelectablePrograms; ++i)
        SetD78CardOf(copy, i, D78CardOf(block, i));
    FUZZ_REQUIRE(copy == block);
    SetD78CardOf(copy, program, code);
    for (int i = 0; i < kD78SelectablePrograms; ++i)
        FUZZ_REQUIRE(D78CardOf(copy, i) == (i == program ? code : D78CardOf(block, i)));
}

void E1Replies_(const Bytes& input)
{
    E1Switches switches {};
    if (DecodeE1Switches(input, &switches)) {
        FUZZ_REQUIRE(input.size() >= size_t(kE1Channels));
        const auto bytes = EncodeE1Switches(switches);
        for (size_t ch = 0; ch < bytes.size(); ++ch)
            FUZZ_REQUIRE(bytes[ch] == (input[ch] != 0 ? 1 : 0));
    } else {
        FUZZ_REQUIRE(input.size() < size_t(kE1Channels));
    }
    E1LockStatus status;
    FUZZ_REQUIRE(DecodeE1LockStatus(input, &status) == (input.size() > size_t(kE1Channels)));
}

} // namespace

std::vector<Bytes> FuzzSeeds()
{
    const Bytes record = Hex("C0 A8 01 0A EF 01 02 03 88 13 89 13 05 00 02 00 30 2F 00 00 EA D9 FF FF"
                             "6C 6B 00 00 C0 C2 04 00 02 A5 03 01 DB 1A 00 00 10 2E 0B 00 01 00 02 01"
                             "00 02 11 07 09 01 28 03 1B 80 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                             "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 D1 D2 D3 D4 00 00 E5 E6");
    Bytes entry = Hex("00 01 4E 65 77 73");
    entry.resize(34, 0);
    entry.insert(entry.end(), { 0x01, 0x00, 0x00, 0x00 });
    return { WithSelector(0, record), WithSelector(0, Bytes(kD78ParamsSize - 1, 0)),
             WithSelector(1, Concat({ entry, entry, Bytes(37, 0x41) })),
             WithSelector(1, Bytes(257 * kD78ProgramEntrySize, 0x41)),
             WithSelector(2, Concat({ Hex("1B 80"), Bytes(30, 0), Hex("03 02") })),
             WithSelector(3, Hex("00 01 00 00 01")), WithSelector(3, Hex("47 50 04 00")) };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DispatchBySelector(data, size, { D78Params_, D78ProgramList_, D78CardBlock_, E1Replies_ });
    return 0;
}

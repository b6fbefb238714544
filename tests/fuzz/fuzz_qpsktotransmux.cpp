// The QPSK-to-TS multiplexer's wire: its parameter record (every byte a field or a kept
// byte, so a record that decodes encodes to exactly the bytes it came from) and the PID
// pass reply its page reads (a count the entries must back up, at most 64). Selector byte:
// 0 the record, 1 a PID pass table behind its echo.
#include "fuzz/FuzzSupport.h"
#include "Remux/QpskToTransMuxRecord.h"

#include <algorithm>
#include <cstring>

std::vector<Bytes> FuzzSeeds()
{
    return { Concat({ Hex("00"), Hex("F8 2A 00 00 10 27 00 00 6C 6B 00 00 28 B9 00 00 DB 1A 00 00"
                                     "01 00 4B 02 01 00 01 01 0D 03 A5 5A") }),
             Concat({ Hex("00"), Bytes(kQpskToTransMuxParamsSize - 1, 0xFF) }),
             Hex("01 02 01 00 01 10 1F FE 00 20"),
             Hex("01 41 00 00") };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const std::span<const uint8_t> input(data + 1, size - 1);
    if (data[0] == 0) {
        QpskToTransMuxParams params;
        params.OutFreq = 12345;
        if (!DecodeQpskToTransMuxParams(input, &params)) {
            FUZZ_REQUIRE(input.size() < size_t(kQpskToTransMuxParamsSize) && params.OutFreq == 12345);
            return 0;
        }
        const QpskToTransMuxBytes again = EncodeQpskToTransMuxParams(params);
        FUZZ_REQUIRE(std::equal(again.begin(), again.end(), input.begin()));
        return 0;
    }
    PidPassTable table {};
    table.Count = 7;
    const bool parsed = ParsePidPassList(input.data(), int(input.size()), table);
    if (!parsed) {
        FUZZ_REQUIRE(table.Count == 7);
        return 0;
    }
    FUZZ_REQUIRE(table.Count >= 0 && table.Count <= kMaxPidPassEntries);
    FUZZ_REQUIRE(input.size() >= size_t(1 + 4 * table.Count));
    // What the page reads it writes back the same way.
    uint8_t out[4 * kMaxPidPassEntries];
    const int n = BuildPidPassList(out, int(sizeof out), table);
    FUZZ_REQUIRE(n == 4 * table.Count && std::memcmp(out, input.data() + 1, size_t(n)) == 0);
    return 0;
}

// PID-pass lists, plain and with output masks. A refused list leaves the table as it was;
// an accepted one, written again by its builder behind its count byte, decodes to the same
// table (the plain form keeps the masks the table held).
#include "fuzz/FuzzSupport.h"
#include "z/pidpass.h"

#include <cstring>

namespace {

PidPassTable Filled(uint8_t fill)
{
    PidPassTable t;
    std::memset(&t, fill, sizeof t);
    return t;
}

bool Parse(bool withMask, const Bytes& list, PidPassTable& table)
{
    return withMask ? ParsePidPassListCh(list.data(), int(list.size()), table)
                    : ParsePidPassList(list.data(), int(list.size()), table);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteReader r = FuzzReader(data, size);
    const bool withMask = r.U8() & 1;
    const Bytes list = Rest(r);

    const PidPassTable before = Filled(0x3C);
    PidPassTable table = before;
    if (!Parse(withMask, list, table)) {
        FUZZ_REQUIRE(std::memcmp(&table, &before, sizeof table) == 0);
        return 0;
    }
    FUZZ_REQUIRE(table.Count >= 0 && table.Count <= kMaxPidPassEntries);

    uint8_t entries[5 * kMaxPidPassEntries];
    const int n = withMask ? BuildPidPassListCh(entries, sizeof entries, table)
                           : BuildPidPassList(entries, sizeof entries, table);
    FUZZ_REQUIRE(n == table.Count * (withMask ? 5 : 4));
    Bytes again = { uint8_t(table.Count) };
    again.insert(again.end(), entries, entries + n);
    PidPassTable second = before;
    FUZZ_REQUIRE(Parse(withMask, again, second));
    FUZZ_REQUIRE(std::memcmp(&second, &table, sizeof table) == 0);
    return 0;
}

std::vector<Bytes> FuzzSeeds()
{
    return {
        WithSelector(0, Hex("02 00 64 00 C8 01 00 01 01")),
        WithSelector(1, Hex("03 01 00 64 00 C8 02 01 00 01 01 03 1F FE 00 21")),
        WithSelector(0, Hex("00")),
    };
}

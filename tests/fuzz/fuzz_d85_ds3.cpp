// The two-tuner remultiplexer's and the DS3 QAM modulator's records and the modulator's
// MODX file. A refused input changes nothing; an accepted one encodes back to what came.
#include "fuzz/FuzzSupport.h"
#include "Partial/D85/D85Record.h"
#include "Partial/Ds3QamModulator/Ds3QamRecord.h"

#include <algorithm>
#include <cstring>

namespace {

void D85Record(const Bytes& input)
{
    D85Params p;
    p.Reserved47 = 0x5A;
    if (!DecodeD85Params(input, &p)) {
        FUZZ_REQUIRE(input.size() < size_t(kD85ParamsSize) && p.Reserved47 == 0x5A);
        return;
    }
    const D85Bytes again = EncodeD85Params(p);
    FUZZ_REQUIRE(std::equal(again.begin(), again.end(), input.begin()));
}

void Ds3Record(const Bytes& input)
{
    Ds3QamParams p;
    p.Reserved15 = 0x5A;
    if (!DecodeDs3QamParams(input, &p)) {
        FUZZ_REQUIRE(input.size() < size_t(kDs3QamParamsSize) && p.Reserved15 == 0x5A);
        return;
    }
    const Ds3QamBytes again = EncodeDs3QamParams(p);
    FUZZ_REQUIRE(std::equal(again.begin(), again.end(), input.begin()));
}

// The input is the file from byte 24 on, cut short of the tables (which would make every
// input 121 kB): the tables are zero programs; the header and the record come first.
void ModxFile(const Bytes& input)
{
    // The file and its record are 122 kB each: one of each for the run rather than new ones
    // for every input (the file, grown in steps, went past what the allocator keeps and
    // became a new mapping each time).
    static Bytes file;
    static ModxConfig* const config = new ModxConfig;
    ByteReader r(input.data(), input.size());
    const Bytes head = Hex("4D 4F 44 58 00 00 00 00");
    const auto record = r.View(std::min<size_t>(r.Remaining(), kDs3QamParamsSize));
    file.assign(head.begin(), head.end());
    file.insert(file.end(), record.begin(), record.end());
    file.resize(file.size() + (record.size() == size_t(kDs3QamParamsSize) ? 2 * sizeof(PrgTable) : 0), 0);
    const auto rest = r.View(r.Remaining());
    file.insert(file.end(), rest.begin(), rest.end());

    config->Params.Reserved15 = 0x5A;
    if (DecodeModxFile(file, config) != ModxStatus::Ok) {
        FUZZ_REQUIRE(config->Params.Reserved15 == 0x5A);
        return;
    }
    for (const PidPassTable& t : config->PidPass)
        FUZZ_REQUIRE(t.Count >= 0 && t.Count <= kMaxPidPassEntries);
    const QByteArray again = EncodeModxFile(*config);
    FUZZ_REQUIRE(size_t(again.size()) == file.size());
    FUZZ_REQUIRE(std::memcmp(again.constData(), file.data(), file.size()) == 0);
}

} // namespace

std::vector<Bytes> FuzzSeeds()
{
    Bytes d85 = Hex("F8 2A 00 00 10 27 00 00 6C 6B 00 00 01 01 11 22 E0 2E 00 00 68 29 00 00 30 75 00 00 00 00 33 44"
                    "28 B9 00 00 DB 1A 00 00 01 00 4B 02 01 01 05 66");
    const Bytes ds3 = Hex("28 B9 00 00 DB 1A 00 00 01 4B 04 01 00 0A 03 00");
    return {
        Concat({ Hex("00"), d85 }),
        Concat({ Hex("01"), ds3 }),
        Concat({ Hex("02"), ds3, Hex("08 00 00 00 01 00 01 10 00 20 00 21 00 00 00 00") }),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DispatchBySelector(data, size, { D85Record, Ds3Record, ModxFile });
    return 0;
}

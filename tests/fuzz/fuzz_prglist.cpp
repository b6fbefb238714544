// Program lists in every format: the tagged lists of list formats 0, 1 and 2 and their
// basic reading, and the oldest multiplexer's fixed entries on channel 1 and another.
//
// Input: a selector byte, then the list. A refused list must leave table and CA list as they
// were; an accepted one must keep every count inside its record. A tagged list that decodes
// is written again with the program builders of its format and the CA list block, and must
// decode to the same programs.
#include "fuzz/FuzzSupport.h"
#include "z/pidpass.h"
#include "z/program.h"

#include <cstring>
#include <memory>

namespace {

enum Flavor { kBasic, kV0, kV1, kV2, kFixedCh1, kFixedCh2, kFlavors };

bool Parse(int flavor, const Bytes& list, PrgTable& table, CaEmmList& ca)
{
    const int n = int(list.size());
    switch (flavor) {
    case kBasic: return ParsePrgListBasic(list.data(), n, table);
    case kV0: return ParsePrgList(kPrgListOneDatagram, list.data(), n, table, ca);
    case kV1: return ParsePrgList(kPrgListSegmented, list.data(), n, table, ca);
    case kV2: return ParsePrgList(kPrgListService, list.data(), n, table, ca);
    case kFixedCh1: return ParsePrgListFixed(list.data(), n, table, 1, ca);
    default: return ParsePrgListFixed(list.data(), n, table, 2, ca);
    }
}

std::unique_ptr<PrgTable> FilledTable(uint8_t fill)
{
    auto t = std::make_unique<PrgTable>();
    std::memset(t.get(), fill, sizeof(PrgTable));
    return t;
}

CaEmmList FilledCa(uint8_t fill)
{
    CaEmmList ca;
    std::memset(&ca, fill, sizeof ca);
    return ca;
}

void RequireInsideRecords(int flavor, const PrgTable& table, const CaEmmList& ca, const CaEmmList& caBefore)
{
    FUZZ_REQUIRE(table.Count >= 0 && table.Count <= kMaxPrograms);
    const bool fixed = flavor == kFixedCh1 || flavor == kFixedCh2;
    for (int i = 0; i < table.Count; ++i) {
        const PrgInfo& p = table.Items[i];
        FUZZ_REQUIRE(p.Index == i);
        FUZZ_REQUIRE(p.StreamCount <= (fixed ? 8 : kMaxStreams));
        // The fixed entries set the flag from channel 1's CA part only.
        FUZZ_REQUIRE(p.Scrambled <= 1 || fixed);
        FUZZ_REQUIRE(strnlen(p.Name, sizeof p.Name) < sizeof p.Name);
        // Formats 0 and fixed append to what the first 32 records were cleared to; beyond
        // them, and in the basic reading, the ECM count is the caller's.
        if (flavor == kV1 || flavor == kV2 || (i < 32 && flavor != kBasic))
            FUZZ_REQUIRE(p.EcmCount <= kMaxEcmPids);
        if (flavor == kV2)
            FUZZ_REQUIRE(strnlen(p.ServiceProvider, sizeof p.ServiceProvider) < sizeof p.ServiceProvider);
    }
    // Lists without a CA part leave the CA list as the caller had it.
    FUZZ_REQUIRE(ca.Count <= kMaxCaEntries || std::memcmp(&ca, &caBefore, sizeof ca) == 0);
}

// --- the round trip ---------------------------------------------------------------------

// Texts compare as the C strings the record holds; what lies behind the terminator is no
// part of them. The builder writes at most `room` characters.
bool SameText(const char* a, const char* b, size_t room)
{
    return std::string(a, strnlen(a, room)) == std::string(b, strnlen(b, room));
}

// A5's length byte holds the provider length + 2, so a built provider has at most 253
// characters; a list may bring 254.
constexpr size_t kBuiltProviderChars = 253;

bool SameProgram(int flavor, const PrgInfo& a, const PrgInfo& b)
{
    if (a.Channel != b.Channel || a.Index != b.Index || a.PmtPid != b.PmtPid || a.PcrPid != b.PcrPid
        || a.Selected != b.Selected || a.Scrambled != b.Scrambled || a.ProgramNumber != b.ProgramNumber
        || a.StreamCount != b.StreamCount || a.EcmCount != b.EcmCount)
        return false;
    for (int s = 0; s < a.StreamCount; ++s)
        if (a.StreamType[s] != b.StreamType[s] || a.StreamPid[s] != b.StreamPid[s])
            return false;
    for (int e = 0; e < a.EcmCount; ++e)
        if (a.EcmPid[e] != b.EcmPid[e])
            return false;
    if (!SameText(a.Name, b.Name, sizeof a.Name))
        return false;
    if (flavor == kV2
        && (a.ServiceType != b.ServiceType || !SameText(a.ServiceProvider, b.ServiceProvider, kBuiltProviderChars)))
        return false;
    return true;
}

// Where the format places A3 blocks (and, behind the programs, the CA list).
bool EcmBlocks(int flavor, int channel)
{
    return flavor == kV1 || flavor == kV2 || ((flavor == kV0 || flavor == kBasic) && channel == 1);
}

// The list again from the decoded table, or empty when the builders cannot say it.
Bytes Rebuild(int flavor, const PrgTable& table, const CaEmmList& ca, uint8_t channel)
{
    Bytes list = { 0x47, 0x43, 0x23, channel, 0x00, 0x00, 0x00, uint8_t(table.Count) };
    bool anyEcm = false;
    for (int i = 0; i < table.Count; ++i) {
        const PrgInfo& p = table.Items[i];
        if (EcmBlocks(flavor, channel) && p.Scrambled) {
            // The builders write A3 only for ECM PIDs they have, while these lists carry one
            // behind every scrambled program; the basic reading keeps no ECM PIDs at all.
            if (flavor == kBasic || p.EcmCount == 0)
                return {};
            anyEcm = true;
        }
        uint8_t text[kMaxPrgTlvSize];
        const int n = flavor == kV2 ? BuildPrgTlvService(p, text, sizeof text)
            : EcmBlocks(flavor, channel) ? BuildPrgTlvEcm(p, text, sizeof text)
                                         : BuildPrgTlv(p, text, sizeof text);
        FUZZ_REQUIRE(n > 0);
        list.insert(list.end(), text, text + n);
    }
    if (anyEcm) {
        uint8_t block[2 + 4 * kMaxCaListTlvEntries];
        uint8_t* pos = block;
        FUZZ_REQUIRE(BuildCaListTlv(ca, pos, block + sizeof block) >= 0);
        list.insert(list.end(), block, pos);
    }
    return list;
}

void RoundTrip(int flavor, const Bytes& list)
{
    auto first = FilledTable(0);
    CaEmmList firstCa = FilledCa(0);
    if (!Parse(flavor, list, *first, firstCa))
        return;
    const uint8_t channel = list[3];
    const Bytes again = Rebuild(flavor, *first, firstCa, channel);
    if (again.empty())
        return;
    auto second = FilledTable(0);
    CaEmmList secondCa = FilledCa(0);
    FUZZ_REQUIRE(Parse(flavor, again, *second, secondCa));
    FUZZ_REQUIRE(second->Count == first->Count);
    for (int i = 0; i < first->Count; ++i)
        FUZZ_REQUIRE(SameProgram(flavor, first->Items[i], second->Items[i]));
    FUZZ_REQUIRE(secondCa.Count == firstCa.Count);
    for (int e = 0; e < firstCa.Count; ++e)
        FUZZ_REQUIRE(secondCa.CaSystemId[e] == firstCa.CaSystemId[e] && secondCa.EmmPid[e] == firstCa.EmmPid[e]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteReader r = FuzzReader(data, size);
    const int flavor = r.U8() % kFlavors;
    const Bytes list = Rest(r);

    // Whatever the table held before, a refused list leaves it; so does a format that no
    // parser knows.
    auto table = FilledTable(0xA5);
    auto before = FilledTable(0xA5);
    CaEmmList ca = FilledCa(0x5A);
    const CaEmmList caBefore = ca;
    if (flavor == kV0) {
        FUZZ_REQUIRE(!ParsePrgList(kPrgListService + 1, list.data(), int(list.size()), *table, ca));
        FUZZ_REQUIRE(std::memcmp(table.get(), before.get(), sizeof(PrgTable)) == 0);
    }
    if (!Parse(flavor, list, *table, ca)) {
        FUZZ_REQUIRE(std::memcmp(table.get(), before.get(), sizeof(PrgTable)) == 0);
        FUZZ_REQUIRE(std::memcmp(&ca, &caBefore, sizeof ca) == 0);
        return 0;
    }
    RequireInsideRecords(flavor, *table, ca, caBefore);
    if (flavor <= kV2)
        RoundTrip(flavor, list);
    return 0;
}

std::vector<Bytes> FuzzSeeds()
{
    // A scrambled program with ECM PIDs, a plain one and (1 and 2) an empty one.
    const Bytes v2 = Hex("47 43 23 01 00 00 00 03"
                         " A0 00 19 01 00 00 20 00 01 01 00  A1 06 02 01 00 04 01 01  A2 03 41 42 43  A5 02 01 00"
                         " A0 00 00"
                         " A0 00 1A 01 01 00 30 00 02 01 10  A1 03 02 01 10  A2 01 5A  A3 02 06 00  A5 04 19 02 58 59"
                         " A4 04 0B 00 01 F0");
    const Bytes v1 = Hex("47 43 23 03 00 00 00 03"
                         " A0 00 17 00 01 00 40 00 05 01 40  A1 03 1B 01 41  A2 02 51 52  A3 04 07 00 07 01"
                         " A0 00 00"
                         " A0 00 0C 01 00 00 50 00 06 01 50  A1 00  A2 00"
                         " A4 08 0B 00 01 F0 06 04 01 F1");
    const Bytes v0Ch1 = Hex("47 43 23 01 00 00 00 02"
                            " A0 00 00 01 01 00 40 00 05 01 40  A1 03 02 01 41  A2 02 51 52  A3 04 07 00 07 01"
                            " A0 00 00 01 00 00 41 00 06 01 41  A1 06 02 01 42 04 01 43  A2 01 54"
                            " A4 08 0B 00 01 F0 06 04 01 F1");
    const Bytes v0Ch2 = Hex("47 43 23 02 00 00 00 01"
                            " A0 00 13 01 01 00 40 00 05 01 40  A1 03 02 01 41  A2 02 51 52");
    const Bytes fixed = Hex("02"
                            " 20 00 00 01  00 41 01 81 00 00 00 62 00 00 00 00 00 00 00 00"
                            " 43 43 54 56 2D 31 00 00 00 00 00 00 00 00 00  01"
                            " 30 00 31 00  01 22 02 22 03 22 04 22 05 22 06 22 07 22 08 22"
                            " 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F  00"
                            " C0 04 00 65 00 66"
                            " C1 0A 0B 00 01 F0 01 07 00 00 00 00");
    return {
        WithSelector(kBasic, v0Ch1), WithSelector(kBasic, v0Ch2), WithSelector(kV0, v0Ch1),
        WithSelector(kV0, v0Ch2),    WithSelector(kV1, v1),       WithSelector(kV2, v2),
        WithSelector(kFixedCh1, fixed), WithSelector(kFixedCh2, Bytes(fixed.begin(), fixed.end() - 12)),
    };
}

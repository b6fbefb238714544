// CAT and PMT sections as a scrambler sends them, and single descriptors. A refused
// section leaves the model as it was; an accepted one is written again (with a CRC that
// checks) and must read back to the same model. The writer recomputes the lengths, and a
// PMT always goes out as table 2 with syntax 1 and section numbers 0.
#include "fuzz/FuzzSupport.h"
#include "z/psi.h"
#include "z/psi_sections.h"

#include <cstring>

namespace {

enum Selector { kCat, kPmt, kDescriptor };

bool SameCaDescriptors(const TCA_section& a, const TCA_section& b)
{
    if (a.descriptors.Count() != b.descriptors.Count())
        return false;
    for (int i = 0; i < a.descriptors.Count(); ++i) {
        const TCA_desc& x = a.descriptors.Item(i);
        const TCA_desc& y = b.descriptors.Item(i);
        if (x.descriptor_tag != y.descriptor_tag || x.CA_system_ID != y.CA_system_ID || x.CA_PID != y.CA_PID
            || x.private_data_length != y.private_data_length
            || std::memcmp(x.private_data, y.private_data, x.private_data_length) != 0)
            return false;
    }
    return true;
}

bool SameCatFields(const TCA_section& a, const TCA_section& b)
{
    return a.table_id == b.table_id && a.section_syntax_indicator == b.section_syntax_indicator
        && a.version_number == b.version_number && a.current_next_indicator == b.current_next_indicator
        && a.section_number == b.section_number && a.last_section_number == b.last_section_number;
}

// The model written, with a CRC that checks, and read back into `again`.
template <typename Section>
void RequireWrittenAndRead(Section& section, Section& again)
{
    uint8_t out[kMaxSectionBytes];
    const int n = section.Write(out, sizeof out);
    FUZZ_REQUIRE(n > 0);
    FUZZ_REQUIRE(Crc32Mpeg2(out, n, nullptr) == 0);
    FUZZ_REQUIRE(again.Read(out, n));
}

TCA_section SampleCat()
{
    TCA_section cat;
    cat.table_id = 0x7E;
    cat.section_length = 0x123;
    cat.version_number = 9;
    TCA_desc d;
    d.descriptor_tag = 0x33;
    d.private_data_length = 3;
    cat.descriptors.Add(d);
    return cat;
}

void Cat(const Bytes& section)
{
    TCA_section cat = SampleCat();
    if (!cat.Read(section.data(), int(section.size()))) {
        const TCA_section before = SampleCat();
        FUZZ_REQUIRE(SameCatFields(cat, before) && cat.section_length == before.section_length);
        FUZZ_REQUIRE(SameCaDescriptors(cat, before));
        return;
    }
    const int readLength = cat.section_length;
    TCA_section again;
    RequireWrittenAndRead(cat, again);
    FUZZ_REQUIRE(SameCatFields(cat, again));
    FUZZ_REQUIRE(SameCaDescriptors(cat, again));
    // A section_length below the 9 fixed bytes reads as one without descriptors.
    FUZZ_REQUIRE(again.section_length == std::max(readLength, 9));
}

bool SamePmt(const CPmt& a, const CPmt& b)
{
    if (a.program_number != b.program_number || a.version_number != b.version_number
        || a.current_next_indicator != b.current_next_indicator || a.PCR_PID != b.PCR_PID
        || a.section_length != b.section_length || a.program_info_length != b.program_info_length
        || a.rest_length != b.rest_length || std::memcmp(a.rest, b.rest, size_t(a.rest_length)) != 0
        || a.descriptors.Count() != b.descriptors.Count())
        return false;
    for (int i = 0; i < a.descriptors.Count(); ++i) {
        const TTSDescItem* x = a.descriptors.Item(i);
        const TTSDescItem* y = b.descriptors.Item(i);
        if (x->descriptor_tag != y->descriptor_tag || x->descriptor_length != y->descriptor_length
            || std::memcmp(x->data, y->data, x->descriptor_length) != 0)
            return false;
    }
    return true;
}

void Pmt(const Bytes& section)
{
    CPmt pmt;
    pmt.program_number = 0x4321;
    pmt.rest_length = 2;
    if (!pmt.Read(section.data(), int(section.size()))) {
        FUZZ_REQUIRE(pmt.program_number == 0x4321 && pmt.rest_length == 2 && pmt.descriptors.Count() == 0);
        return;
    }
    FUZZ_REQUIRE(pmt.rest_length >= 0 && pmt.rest_length <= kMaxPmtRestBytes);
    CPmt again;
    RequireWrittenAndRead(pmt, again);
    FUZZ_REQUIRE(SamePmt(pmt, again));
    FUZZ_REQUIRE(again.table_id == 2 && again.section_number == 0 && again.last_section_number == 0);
}

void Descriptor(const Bytes& bytes)
{
    TTSDescItem item;
    const int n = ReadDescItem(&item, bytes.data(), int(bytes.size()));
    if (n < 0)
        return;
    FUZZ_REQUIRE(n == item.descriptor_length + 2 && size_t(n) <= bytes.size());
    uint8_t out[2 + 255];
    FUZZ_REQUIRE(WriteDescItem(item, out, sizeof out) == n);
    FUZZ_REQUIRE(std::memcmp(out, bytes.data(), size_t(n)) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DispatchBySelector(data, size, { Cat, Pmt, Descriptor });
    return 0;
}

std::vector<Bytes> FuzzSeeds()
{
    // CAT: two CA descriptors, one with private data. PMT: a CA descriptor and another in
    // the program-info loop, then two elementary streams.
    TCA_section cat;
    cat.table_id = 1;
    cat.section_syntax_indicator = 1;
    cat.version_number = 3;
    cat.current_next_indicator = 1;
    TCA_desc a;
    a.descriptor_tag = 9;
    a.CA_system_ID = 0x0B00;
    a.CA_PID = 0x1FF0;
    TCA_desc b = a;
    b.CA_system_ID = 0x0604;
    b.private_data_length = 2;
    b.private_data[0] = 0x12;
    b.private_data[1] = 0x34;
    cat.descriptors.Add(a);
    cat.descriptors.Add(b);
    uint8_t catBytes[kMaxSectionBytes];
    const int catLength = cat.Write(catBytes, sizeof catBytes);

    const Bytes pmt = Hex("02 B0 23 00 01 C3 00 00 E1 00 F0 0C"
                          " 09 04 0B 00 E7 00  0A 04 65 6E 67 00"
                          " 02 E1 00 F0 00  04 E1 01 F0 00"
                          " 00 00 00 00");
    return {
        WithSelector(kCat, Bytes(catBytes, catBytes + std::max(catLength, 0))),
        WithSelector(kPmt, pmt),
        WithSelector(kDescriptor, Hex("09 06 0B 00 E1 00 AA BB")),
    };
}

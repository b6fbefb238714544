// NIT files of the NIT editor (with satellite entries) and of the cable NIT editor, NIT
// sections of the NIT tree editor, and the transport packets its Get collects sections
// from. What decodes is written again by its encoder and must decode to the same content.
#include "fuzz/FuzzSupport.h"
#include "support/NitFileBytes.h"
#include "z/nit.h"
#include "z/nit_tree.h"

#include <cstring>

namespace {

// These values are the positions in the list given to DispatchBySelector, so both must be changed
// together.
enum Selector { kFileWithSatellite, kCableFile, kTreeSection, kTreePackets };

// The entries are stored as they lie in memory, so they compare as bytes.
template <typename Entry>
bool SameEntries(const std::vector<Entry>& a, const std::vector<Entry>& b)
{
    // The empty case is settled before memcmp, which must not be given the null pointer that an
    // empty vector may return. Sizes are compared first, so neither side is read past its end.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Entry)) == 0);
}

// Contents are compared, not files, since a file that loads need not be laid out as the encoder
// would write it. The same withSatellite has to go to all three calls, as it decides which form of
// file is read and written.
void NitFile(const Bytes& file, bool withSatellite)
{
    NitContent first;
    if (DecodeNitFile(file.data(), file.size(), withSatellite, &first) != NitFileStatus::Ok)
        return;
    const std::vector<uint8_t> again = EncodeNitFile(first, withSatellite);
    NitContent second;
    // Whatever the decoder accepts, the encoder's version of it must be accepted too: a refusal
    // here is a failure, while a refusal of the input above is not.
    FUZZ_REQUIRE(DecodeNitFile(again.data(), again.size(), withSatellite, &second) == NitFileStatus::Ok);
    FUZZ_REQUIRE(second.networkId == first.networkId);
    FUZZ_REQUIRE(second.networkName == first.networkName);
    FUZZ_REQUIRE(second.privateTag == first.privateTag);
    FUZZ_REQUIRE(second.privateText == first.privateText);
    FUZZ_REQUIRE(SameEntries(second.cable, first.cable));
    FUZZ_REQUIRE(SameEntries(second.satellite, first.satellite));
}

// The floating-point fields are compared exactly: both sides come from decoding, so the same
// stored digits must give the same value. A member added to NitDescriptorValue must be added here
// as well, or its loss would go unnoticed.
bool SameDescriptor(const NitDescriptorValue& a, const NitDescriptorValue& b)
{
    return a.tag == b.tag && a.name == b.name && a.frequency == b.frequency && a.orbitalPosition == b.orbitalPosition
        && a.westEastFlag == b.westEastFlag && a.polarization == b.polarization && a.modulation == b.modulation
        && a.fecOuter == b.fecOuter && a.symbolRate == b.symbolRate && a.fecInner == b.fecInner && a.raw == b.raw;
}

bool SameLoop(const std::vector<NitDescriptorValue>& a, const std::vector<NitDescriptorValue>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SameDescriptor(a[i], b[i]))
            return false;
    return true;
}

bool SameSection(const NitSectionValue& a, const NitSectionValue& b)
{
    // The stream counts are compared here so that the loop below can index both lists with the
    // same i.
    if (a.networkId != b.networkId || !SameLoop(a.descriptors, b.descriptors) || a.streams.size() != b.streams.size())
        return false;
    for (size_t i = 0; i < a.streams.size(); ++i) {
        const NitStreamValue& x = a.streams[i];
        const NitStreamValue& y = b.streams[i];
        if (x.transportStreamId != y.transportStreamId || x.originalNetworkId != y.originalNetworkId
            || !SameLoop(x.descriptors, y.descriptors))
            return false;
    }
    return true;
}

// The section must already be known to fit kMaxSectionBytes, because a failed encoding counts as a
// failure of the run. TreeSection makes sure of this with a trial encoding first.
NitSectionValue WrittenAndRead(const NitSectionValue& section)
{
    uint8_t bytes[kMaxSectionBytes];
    const int n = EncodeNitTreeSection(section, 0, 0, bytes, sizeof bytes);
    FUZZ_REQUIRE(n > 0);
    // A section ends with its own CRC, and the MPEG-2 CRC taken over data and CRC together comes
    // to zero when the two agree.
    FUZZ_REQUIRE(Crc32Mpeg2(bytes, n, nullptr) == 0);
    NitSectionValue again;
    FUZZ_REQUIRE(DecodeNitTreeSection(bytes, n, &again));
    return again;
}

void TreeSection(const Bytes& section)
{
    NitSectionValue first;
    if (!DecodeNitTreeSection(section.data(), int(section.size()), &first))
        return;
    uint8_t bytes[kMaxSectionBytes];
    if (EncodeNitTreeSection(first, 0, 0, bytes, sizeof bytes) < 0)
        return; // more than one section holds: the editor refuses to write it
    FUZZ_REQUIRE(SameSection(first, WrittenAndRead(first)));
}

void TreePackets(const Bytes& packets)
{
    std::vector<std::vector<uint8_t>> sections;
    if (!CollectNitSections(packets.data(), int(packets.size()), &sections))
        return;
    // The collector may give at most one section for each whole packet of input.
    FUZZ_REQUIRE(sections.size() <= packets.size() / kTsPacketBytes);
    std::vector<NitSectionValue> first;
    for (const auto& s : sections) {
        FUZZ_REQUIRE(s.size() <= size_t(kNitMaxReassembled));
        NitSectionValue v;
        // Collected sections that do not decode are dropped, so from here on counts are compared
        // with first, not with sections.
        if (DecodeNitTreeSection(s.data(), int(s.size()), &v))
            first.push_back(std::move(v));
    }
    std::vector<uint8_t> again(size_t(kNitTreeMaxSetBytes) * 4);
    const int n = EncodeNitTreePackets(first, again.data(), int(again.size()));
    // A set that the encoder refuses leaves nothing to compare.
    if (n < 0)
        return;
    FUZZ_REQUIRE(n % kTsPacketBytes == 0);
    std::vector<std::vector<uint8_t>> collected;
    FUZZ_REQUIRE(CollectNitSections(again.data(), n, &collected));
    // The sections must come back one for one and in the same order, although packetising has
    // split them up and collecting has joined them again.
    FUZZ_REQUIRE(collected.size() == first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        NitSectionValue v;
        FUZZ_REQUIRE(DecodeNitTreeSection(collected[i].data(), int(collected[i].size()), &v));
        FUZZ_REQUIRE(SameSection(first[i], v));
    }
}

// A section of network 0x0001 named "NIT" with a satellite and a cable transport stream.
Bytes SampleSection()
{
    // Members not named keep their defaults, and the named ones must stay in the order of their
    // declaration, as C++ requires of designated initialisers.
    const NitDescriptorValue name { .tag = 0x40, .name = "NIT" };
    const NitDescriptorValue satellite { .tag = 0x43, .frequency = 11.72, .orbitalPosition = 19.2, .westEastFlag = 1,
                                         .polarization = 2, .modulation = 1, .symbolRate = 27.5, .fecInner = 3 };
    const NitDescriptorValue cable { .tag = 0x44, .frequency = 474, .modulation = 3, .fecOuter = 2,
                                     .symbolRate = 6.875, .fecInner = 15 };
    // This one is given as raw bytes with its header included: the tag 0x5F, the length 2 and the
    // two data bytes.
    const NitDescriptorValue other { .tag = 0x5F, .raw = { 0x5F, 0x02, 0xAB, 0xCD } };
    const NitSectionValue section { .networkId = 1,
                                    .descriptors = { name },
                                    .streams = { { 2, 3, { satellite } }, { 4, 5, { cable, other } } } };
    uint8_t out[kMaxSectionBytes];
    const int n = EncodeNitTreeSection(section, 0, 0, out, sizeof out);
    // A failed encoding gives an empty seed rather than a range made from a negative length.
    return n > 0 ? Bytes(out, out + n) : Bytes {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DispatchBySelector(data, size, {
        [](const Bytes& file) { NitFile(file, true); },
        [](const Bytes& file) { NitFile(file, false); },
        TreeSection,
        TreePackets,
    });
    return 0;
}

std::vector<Bytes> FuzzSeeds()
{
    const Bytes section = SampleSection();
    uint8_t packets[3 * kTsPacketBytes];
    uint8_t cc = 0;
    // The buffer has room for three packets, and n is the number of bytes written. Below, a
    // negative n is raised to 0, so that the seed is empty instead of ending before it starts.
    const int n = PacketizeSection(packets, sizeof packets, section.data(), int(section.size()), kNitPid, &cc);
    return {
        WithSelector(kFileWithSatellite, kOneOfEachFile),
        WithSelector(kCableFile, kOneOfEachFile),
        WithSelector(kTreeSection, section),
        WithSelector(kTreePackets, Bytes(packets, packets + std::max(n, 0))),
    };
}

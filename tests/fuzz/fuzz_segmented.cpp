// Segmented replies put together from their datagrams. Input: the header size, the prefix
// length and a segment size selector, the prefix, then the datagrams, each led by its
// 16-bit length. A reply that completes is cut into segments again by the sender's own
// routine and, fed in reverse order, must complete to the same bytes.
#include "fuzz/FuzzSupport.h"
#include "z/segmented.h"

namespace {

// Small segments let short inputs hold many of them; 1000 is the devices' size.
constexpr int kSegmentSizes[] = { 1, 2, 3, 7, 16, 64, 1000 };

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ByteReader r = FuzzReader(data, size);
    const int headerSize = r.U8() % 16;
    const int prefixLength = headerSize == 0 ? 0 : r.U8() % (headerSize + 1);
    const int segmentSize = kSegmentSizes[r.U8() % std::size(kSegmentSizes)];
    const auto prefixView = r.View(size_t(prefixLength));
    if (!r.Ok())
        return 0;
    const Bytes prefix(prefixView.begin(), prefixView.end());

    TSegmentAssembler assembler(prefix.data(), prefixLength, headerSize, segmentSize);
    TSegmentAssembler::Step step = TSegmentAssembler::Step::More;
    int datagrams = 0;
    while (step == TSegmentAssembler::Step::More && r.Remaining() > 0) {
        const Bytes datagram = NextPart(r);
        step = assembler.Add(datagram.data(), int(datagram.size()));
        ++datagrams;
    }
    if (step != TSegmentAssembler::Step::Complete)
        return 0;

    const Bytes reply = assembler.Data();
    FUZZ_REQUIRE(reply.size() >= size_t(headerSize));
    FUZZ_REQUIRE(std::equal(prefix.begin(), prefix.end(), reply.begin()));
    const int total = int(reply.size()) - headerSize;
    // Every segment came at least once, and no more datagrams than twice the segments.
    FUZZ_REQUIRE(total <= datagrams * segmentSize);
    if (total == 0)
        return 0; // the sender sends nothing for no data
    const int count = SegmentCount(headerSize, total, segmentSize);
    FUZZ_REQUIRE(count >= 1 && count <= 127);
    TSegmentAssembler again(prefix.data(), prefixLength, headerSize, segmentSize);
    for (int s = count; s >= 1; --s) {
        const Bytes datagram =
            SegmentDatagram(reply.data(), headerSize, reply.data() + headerSize, total, segmentSize, s, count);
        step = again.Add(datagram.data(), int(datagram.size()));
        FUZZ_REQUIRE(step == (s == 1 ? TSegmentAssembler::Step::Complete : TSegmentAssembler::Step::More));
    }
    FUZZ_REQUIRE(again.Data() == reply);
    return 0;
}

std::vector<Bytes> FuzzSeeds()
{
    // Header 8 (47 58 21 01 00 AA BB CC), prefix 4, segments of 3 and of 1000.
    const Bytes header = Hex("47 58 21 01 00 AA BB CC");
    auto segment = [&](int number, int count, const Bytes& bytes) {
        return Concat({ header, Bytes { 1, uint8_t(number), uint8_t(count) }, bytes });
    };
    const Bytes small = Concat({ Bytes { 8, 4, 2 }, Hex("47 58 21 01"),
                                 Parts({ segment(2, 3, Hex("04 05 06")), segment(1, 3, Hex("01 02 03")),
                                         segment(1, 3, Hex("01 02 03")), segment(3, 3, Hex("07")) }) });
    const Bytes large = Concat({ Bytes { 8, 4, 6 }, Hex("47 58 21 01"),
                                 Parts({ segment(1, 2, Bytes(1000, 0x11)), segment(2, 2, Bytes(10, 0x22)) }) });
    const Bytes noHeader = Concat({ Bytes { 0, 3 }, Parts({ Hex("01 01 01 AB") }) });
    return { small, large, noHeader };
}

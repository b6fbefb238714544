// Records of the DS3 network adaptor and the QPSK-to-QAM adaptor: the DS3 status reply,
// the adaptor's parameter record (every byte is a field, so a record that decodes must
// encode to the bytes it came from), list datagrams joined up to the list limit, the
// program entries of joined data, which take only whole entries.
#include "fuzz/FuzzSupport.h"
#include "Partial/Q2q/Ds3Record.h"
#include "Partial/Q2q/Q2qRecord.h"

#include <algorithm>

namespace {

void Status(const Bytes& input)
{
    Ds3Status status;
    status.Ds3ToAsiMode = 77;
    if (!DecodeDs3Status(input, &status)) {
        FUZZ_REQUIRE(input.size() < kDs3StatusSize && status.Ds3ToAsiMode == 77);
        return;
    }
    FUZZ_REQUIRE(status.AsiToDs3Count == int16_t(GetLe16(input.data() + 9)));
    FUZZ_REQUIRE(!Ds3RateText(status.Ds3ToAsiCount).isEmpty());
}

void Params(const Bytes& input)
{
    Q2qParams params;
    params.OutputFreq = 12345;
    if (!DecodeQ2qParams(input, &params)) {
        FUZZ_REQUIRE(input.size() < kQ2qParamsSize && params.OutputFreq == 12345);
        return;
    }
    const Q2qBytes again = EncodeQ2qParams(params);
    FUZZ_REQUIRE(std::equal(again.begin(), again.end(), input.begin()));
}

// The input cut into datagrams at every 0xFF byte.
void List(const Bytes& input)
{
    Q2qProgramList list;
    auto from = input.begin();
    while (from != input.end()) {
        const auto to = std::find(from, input.end(), uint8_t(0xFF));
        const Bytes datagram(from, to);
        const size_t before = list.Data.size();
        const bool added = AddQ2qListDatagram(list, kQ2qProgramListCmd, datagram);
        FUZZ_REQUIRE(added || list.Data.size() == before);
        FUZZ_REQUIRE(list.Data.size() <= kQ2qListMax);
        from = to == input.end() ? to : to + 1;
    }
    const std::vector<Q2qProgramEntry> programs = DecodeQ2qPrograms(list.Data);
    FUZZ_REQUIRE(programs.size() == list.Data.size() / kQ2qProgramEntrySize);
}

void Programs(const Bytes& input)
{
    const std::vector<Q2qProgramEntry> programs = DecodeQ2qPrograms(input);
    FUZZ_REQUIRE(programs.size() == input.size() / kQ2qProgramEntrySize);
    for (const Q2qProgramEntry& entry : programs)
        FUZZ_REQUIRE(Q2qProgramName(entry).size() <= 15);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DispatchBySelector(data, size, { Status, Params, List, Programs });
    return 0;
}

std::vector<Bytes> FuzzSeeds()
{
    Bytes entry = Hex("01 00 21 00 20 00 02 04 00 00 00 00 00 00 41 00 42 00 00 00 00 00 00 00 00 00 00 00 00 00");
    entry = Concat({ entry, Bytes { 'N', 'e', 'w', 's' }, Bytes(12, 0) });
    return { WithSelector(0, Hex("47 41 01 01 02 01 00 E8 03 18 FC")),
             WithSelector(1, Hex("47 42 01 5A B9 00 00 DB 1A B0 04 1B 00 A7 0F 02 01 00 5C")),
             WithSelector(2, Concat({ Hex("47 42 06 00 00 02"), entry, Hex("FF 47 42 06 00 00 00"), entry })),
             WithSelector(3, Concat({ entry, entry, Bytes(20, 1) })) };
}

// The teletext multiplexer's replies and files: the settings reply, the PID pass reply, the
// program lists in the three formats and the NIT list file with its parameters. What was
// read goes back as it came where the tab writes it again.
#include "fuzz/FuzzSupport.h"
#include "Mul_TeleText/TeleTextWire.h"

// The tab's bytes live beside its widgets; the fuzz build takes them from their sources.
#include "../../Common/Mul_TeleText/TeleTextWire.cpp"
#include "../../Common/Multiplexer/MuxNitListFile.cpp"

#include <cstring>
#include <memory>

namespace {

void Settings(const Bytes& input)
{
    uint32_t kbps = 1u << 30;
    uint16_t tsId = 7;
    if (DecodeTeleTextRate(input, &kbps))
        FUZZ_REQUIRE(kbps < (1u << 24) && input.size() >= 6);
    else
        FUZZ_REQUIRE(kbps == 1u << 30);
    if (!DecodeTeleTextTsId(input, &tsId))
        FUZZ_REQUIRE(tsId == 7);
}

void PidPass(const Bytes& input)
{
    std::vector<TelePidPair> pairs { { 1, 2 } };
    if (!DecodeTelePidPass(input, &pairs)) {
        FUZZ_REQUIRE(pairs.size() == 1 && pairs[0].OldPid == 1);
        return;
    }
    FUZZ_REQUIRE(input.size() >= 5 + 4 * pairs.size() && pairs.size() <= 255);
    const auto d = TelePidPassDatagram(input[3], pairs);
    FUZZ_REQUIRE(d && std::equal(d->begin() + 4, d->begin() + 5 + std::ptrdiff_t(4 * pairs.size()), input.begin() + 4));
}

void ProgramList(const Bytes& input)
{
    const uint32_t format = input.empty() ? 0 : input[0] % 4;
    const std::span<const uint8_t> list = std::span<const uint8_t>(input).subspan(input.empty() ? 0 : 1);
    auto table = std::make_unique<PrgTable>();
    std::memset(table.get(), 0, sizeof(PrgTable));
    table->Count = 77;
    CaEmmList ca {};
    ca.Count = 5;
    if (!DecodeTeleProgramList(format, list, table.get(), &ca)) {
        FUZZ_REQUIRE(table->Count == 77 && ca.Count == 5);
        return;
    }
    FUZZ_REQUIRE(format <= 2 && table->Count >= 0 && table->Count <= kMaxPrograms);
    // Every program read can be selected and changed (or is refused whole).
    std::array<const PrgTable*, kTeleChannels> tables;
    tables.fill(table.get());
    for (int i = 0; i < table->Count; ++i) {
        const auto selection = TeleSelectionWriteCmd(format, tables, 1, i, true);
        FUZZ_REQUIRE(selection || i >= TeleSelectionRecords(format));
        TeleProgramModifyCmd(format, table->Items[i]);
    }
}

void NitListFile(const Bytes& input)
{
    TeleNitList list;
    const MuxNitListStatus status = DecodeTeleNitListFile(input, &list);
    if (status == MuxNitListStatus::TooShort) {
        FUZZ_REQUIRE(input.size() < size_t(kTeleNitListFileSize));
        return;
    }
    FUZZ_REQUIRE(list.NetId.size() <= 64 && list.Name.size() <= 64 && list.PrivateData.size() <= 64
                 && list.PrivateTag.size() <= 64);
    if (status != MuxNitListStatus::Ok)
        return;
    // A list read from a file is written back as the same list, when it fits again.
    if (const auto again = EncodeTeleNitListFile(list)) {
        TeleNitList back;
        FUZZ_REQUIRE(DecodeTeleNitListFile(std::span(reinterpret_cast<const uint8_t*>(again->constData()),
                                                     size_t(again->size())),
                                           &back)
                     == MuxNitListStatus::Ok);
        FUZZ_REQUIRE(back == list);
    }
}

} // namespace

std::vector<Bytes> FuzzSeeds()
{
    Bytes nitFile(size_t(kTeleNitListFileSize), 0);
    const char records[] = "1d1\r\n474\r\n6.875\r\n64QAM\r\ndr";
    std::memcpy(nitFile.data() + 12, records, sizeof records - 1);
    std::memcpy(nitFile.data() + 4107, "1", 1);
    std::memcpy(nitFile.data() + 4171, "DTV", 3);
    nitFile[4235] = 1;
    std::memcpy(nitFile.data() + 4236, "0102", 4);
    std::memcpy(nitFile.data() + 4300, "80", 2);
    return {
        WithSelector(0, Hex("47 43 01 00 D2 F0 00 05")),
        WithSelector(1, Hex("47 43 13 02 02 01 00 02 00 1F FF 00 11")),
        WithSelector(2, Hex("02 47 43 23 02 00 00 00 02"
                            " A0 00 19 01 00 00 20 00 01 01 00  A1 06 02 01 00 04 01 01  A2 03 41 42 43  A5 02 01 00"
                            " A0 00 00 A4 04 0B 00 01 F0")),
        WithSelector(2, Hex("00 47 43 23 01 00 00 00 01"
                            " A0 00 00 01 01 00 40 00 05 01 40  A1 03 02 01 41  A2 02 51 52  A3 04 07 00 07 01"
                            " A4 08 0B 00 01 F0 06 04 01 F1")),
        WithSelector(3, nitFile),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DispatchBySelector(data, size, { Settings, PidPass, ProgramList, NitListFile });
    return 0;
}

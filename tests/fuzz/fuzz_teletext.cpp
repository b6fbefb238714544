// The teletext multiplexer's replies and files: the settings reply, the PID pass reply, the
// program lists in the three formats, the NIT list file with its parameters and the
// configuration file. What was read goes back as it came where the tab writes it again.
#include "fuzz/FuzzSupport.h"
#include "Mul_TeleText/TeleTextConfigFile.h"
#include "Mul_TeleText/TeleTextWire.h"

// The tab's bytes live beside its widgets; the fuzz build takes them from their sources.
#include "../../Common/Mul_TeleText/TeleTextConfigFile.cpp"
#include "../../Common/Mul_TeleText/TeleTextWire.cpp"
#include "../../Common/Multiplexer/MuxConfigFile.cpp"
#include "../../Common/Multiplexer/MuxNitListFile.cpp"

#include <cstring>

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

// Tables of 60 kB, one kept for the run rather than one made for each input.
PrgTable* ClearedTable()
{
    static PrgTable* const table = new PrgTable;
    std::memset(table, 0, sizeof(PrgTable));
    return table;
}

void ProgramList(const Bytes& input)
{
    const uint32_t format = input.empty() ? 0 : input[0] % 4;
    const std::span<const uint8_t> list = std::span<const uint8_t>(input).subspan(input.empty() ? 0 : 1);
    PrgTable* const table = ClearedTable();
    table->Count = 77;
    CaEmmList ca {};
    ca.Count = 5;
    if (!DecodeTeleProgramList(format, list, table, &ca)) {
        FUZZ_REQUIRE(table->Count == 77 && ca.Count == 5);
        return;
    }
    FUZZ_REQUIRE(format <= 2 && table->Count >= 0 && table->Count <= kMaxPrograms);
    // Every program read can be selected and changed (or is refused whole).
    std::array<const PrgTable*, kTeleChannels> tables;
    tables.fill(table);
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

ConfigRoom<TeleTextMuxConfig>& Room()
{
    return ConfigRoomOnce<TeleTextMuxConfig>([](TeleTextMuxConfig& c) {
        c.ListFormat = 2;
        c.Tables[0].Count = 2;
        c.Tables[0].Items[0].Channel = 1;
        c.Tables[0].Items[1].Channel = 1;
        c.Tables[0].Items[1].Index = 1;
        c.Tables[0].Items[1].Selected = 1;
        c.Tables[0].Items[1].StreamCount = 1;
        c.Tables[0].Items[1].EcmCount = 1;
        c.RateMbps = 54;
        c.TsId = 0x100;
        c.PidSlots[2] = { 1, 1, 0, 2, 0 };
        c.Block = { 3, 0, 0x80 };
        return EncodeTeleTextMuxConfigFile(c);
    });
}

// Runs of the input go over the file: each part (led by its length, as NextPart reads it) is
// a 24-bit offset and the bytes that go there, so the 32-bit lengths and the rate change
// whole as well as byte by byte. `each` gets the offset and the bytes that fit.
template <typename Each>
void ForEachPatch(const Bytes& input, qsizetype fileSize, Each each)
{
    ByteReader r(input);
    for (Bytes part = NextPart(r); part.size() > 3; part = NextPart(r)) {
        const qsizetype at = qsizetype((size_t(part[0]) << 16 | size_t(part[1]) << 8 | part[2]) % size_t(fileSize));
        const qsizetype n = std::min<qsizetype>(qsizetype(part.size() - 3), fileSize - at);
        each(at, part.data() + 3, n);
    }
}

void ConfigFile(const Bytes& input)
{
    auto& room = Room();
    char* const file = room.file.data();
    const qsizetype size = room.file.size();
    ForEachPatch(input, size, [&](qsizetype at, const uint8_t* bytes, qsizetype n) {
        std::memcpy(file + at, bytes, size_t(n));
    });
    TeleTextMuxConfig* const config = &room.config;
    config->TsId = 99;
    const MuxConfigStatus status = DecodeTeleTextMuxConfigFile(room.file, config, &room.scratch);
    ForEachPatch(input, size, [&](qsizetype at, const uint8_t*, qsizetype n) {
        std::memcpy(file + at, room.good.constData() + at, size_t(n));
    });
    if (status != MuxConfigStatus::Ok) {
        FUZZ_REQUIRE(config->TsId == 99);
        return;
    }
    // Whatever loads can be sent as stored: the selection in its format, every program's
    // change, PID tables holding their pairs, a block that fits its write.
    const auto selection = TeleConfigSelectionCmd(*config);
    const uint32_t format = uint32_t(config->ListFormat);
    const size_t header = format == 0 ? 3 : 5;
    FUZZ_REQUIRE(format <= 2 && selection
                 && selection->size() == header + size_t(kTeleChannels * TeleSelectionRecords(format)));
    const auto modifies = TeleConfigProgramModifies(*config);
    FUZZ_REQUIRE(modifies);
    for (const auto& m : *modifies)
        FUZZ_REQUIRE(m.size() >= 8 && m.size() <= 1024);
    for (const auto& slot : config->PidSlots)
        FUZZ_REQUIRE(slot.size() <= size_t(kTeleConfigPidSlotMax)
                     && (slot.empty() || 1 + 4 * size_t(slot[0]) <= slot.size()));
    FUZZ_REQUIRE(config->Block.size() <= size_t(kTeleConfigBlockMax));
    FUZZ_REQUIRE(EncodeTeleTextMuxConfigFile(*config, &room.again));
    FUZZ_REQUIRE(DecodeTeleTextMuxConfigFile(room.again, &room.back, &room.scratch) == MuxConfigStatus::Ok
                 && EncodeTeleTextMuxConfigFile(room.back, &room.twice) && room.twice == room.again);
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
        WithSelector(4, Parts({ Hex("00 00 04 00") })),
        WithSelector(4, Parts({ Hex("07 74 43 02"), Hex("07 80 57 FC 7F 00 00") })),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DispatchBySelector(data, size, { Settings, PidPass, ProgramList, NitListFile, ConfigFile });
    return 0;
}

// The eight-input multiplexer's replies and files: PID tables, program lists, monitor
// replies, the NIT list file and the configuration file. The first input byte chooses the
// decoder.
#include "fuzz/FuzzSupport.h"
#include "Multiplexer/MuxConfigFile.h"
#include "Multiplexer/MuxNit.h"
#include "Multiplexer/MuxWire.h"

// These decoders live beside the tab's widgets, outside the page records that the fuzz
// build compiles by pattern; their plain-byte sources are compiled into this target.
#include "../../Common/Multiplexer/MuxConfigFile.cpp"
#include "../../Common/Multiplexer/MuxNitListFile.cpp"
#include "../../Common/Multiplexer/MuxWire.cpp"

#include <cstring>

namespace {

void PidTable(const Bytes& input)
{
    std::vector<MuxPidPair> pairs { { 1, 2 } };
    if (!DecodeMuxPidTable(input, &pairs)) {
        FUZZ_REQUIRE(pairs.size() == 1 && pairs[0].OldPid == 1);
        return;
    }
    FUZZ_REQUIRE(pairs.size() <= size_t(kMuxPidPairsMax) && input.size() >= 4 + 4 * pairs.size());
    // What was read goes back as it came.
    const auto d = MuxPidPassDatagram(1, pairs);
    FUZZ_REQUIRE(d && std::equal(d->begin() + 3, d->begin() + 4 + std::ptrdiff_t(4 * pairs.size()), input.begin() + 3));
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
    PrgTable* const table = ClearedTable();
    table->Count = 77;
    CaEmmList ca {};
    ca.Count = 5;
    const int channel = input.empty() ? 1 : 1 + input[0] % kMuxChannels;
    if (!DecodeMuxProgramList(input, channel, table, &ca)) {
        FUZZ_REQUIRE(table->Count == 77 && ca.Count == 5);
        return;
    }
    FUZZ_REQUIRE(table->Count >= 0 && table->Count <= kMaxPrograms && ca.Count <= kMaxCaEntries);
}

void Monitor(const Bytes& input)
{
    const MonitorSample s = DecodeMonitorReply(input, !input.empty() && input[0] & 1);
    FUZZ_REQUIRE(s.RateKbps >= 0 && s.ProgramCount >= 0 && s.ProgramCount <= 255);
}

void NitListFile(const Bytes& input)
{
    Bytes file = input;
    if (file.size() < size_t(kMuxNitListFileSize) && !file.empty())
        file.resize(size_t(kMuxNitListFileSize), file.back());
    QList<MuxNitRow> rows { { "x", {} } };
    if (DecodeMuxNitListFile(file, &rows) != MuxNitListStatus::Ok) {
        FUZZ_REQUIRE(rows.size() == 1 && rows[0].Caption == "x");
        return;
    }
    // A list read from a file is written back as the same list, when it fits again.
    if (const auto again = EncodeMuxNitListFile(rows)) {
        QList<MuxNitRow> back;
        FUZZ_REQUIRE(DecodeMuxNitListFile(std::span(reinterpret_cast<const uint8_t*>(again->constData()),
                                                    size_t(again->size())),
                                          &back)
                     == MuxNitListStatus::Ok);
        FUZZ_REQUIRE(back == rows);
    }
}

ConfigRoom<MuxConfig>& Room()
{
    return ConfigRoomOnce<MuxConfig>([](MuxConfig& c) {
        c.Tables[0].Count = 1;
        c.Tables[0].Items[0].Channel = 1;
        c.OutCa.Count = 1;
        c.RateMbps = 38.5;
        c.TsId = 0x1234;
        c.PidSlots[2] = { 1, 1, 0, 2, 0 };
        c.Block = { 3, 0, 0x80 };
        return EncodeMuxConfigFile(c);
    });
}

// The input's bytes go over the file as (offset 24 bits, byte) pairs.
template <typename Each>
void ForEachPatch(const Bytes& input, qsizetype fileSize, Each each)
{
    for (size_t i = 0; i + 3 < input.size(); i += 4)
        each(qsizetype((size_t(input[i]) << 16 | size_t(input[i + 1]) << 8 | input[i + 2]) % size_t(fileSize)),
             input[i + 3]);
}

void ConfigFile(const Bytes& input)
{
    auto& room = Room();
    char* const file = room.file.data();
    ForEachPatch(input, room.file.size(), [&](qsizetype at, uint8_t byte) { file[at] = char(byte); });
    MuxConfig* const config = &room.config;
    config->TsId = 99;
    const MuxConfigStatus status = DecodeMuxConfigFile(room.file, config, &room.scratch);
    ForEachPatch(input, room.file.size(), [&](qsizetype at, uint8_t) { file[at] = room.good.at(at); });
    if (status != MuxConfigStatus::Ok) {
        FUZZ_REQUIRE(config->TsId == 99);
        return;
    }
    // Whatever loads can be sent: every stored program makes a program change.
    for (int ch = 1; ch <= kMuxChannels; ++ch) {
        const PrgTable& t = config->Tables[size_t(ch - 1)];
        for (int i = 0; i < t.Count; ++i)
            FUZZ_REQUIRE(MuxProgramModifyCmd(ch, t.Items[i], MuxEntryOfRecord(t.Items[i]), config->OutCa));
    }
    FUZZ_REQUIRE(EncodeMuxConfigFile(*config, &room.again));
    FUZZ_REQUIRE(DecodeMuxConfigFile(room.again, &room.back, &room.scratch) == MuxConfigStatus::Ok
                 && EncodeMuxConfigFile(room.back, &room.twice) && room.twice == room.again);
}

} // namespace

std::vector<Bytes> FuzzSeeds()
{
    Bytes nitFile(size_t(kMuxNitListFileSize), 0);
    const char records[] = "1d1\r\n474\r\n6.875\r\n64QAM\r\ndr";
    std::memcpy(nitFile.data() + 12, records, sizeof records - 1);
    return {
        WithSelector(0, Hex("47 13 03 02 01 00 02 00 1F FF 00 20")),
        WithSelector(1, Hex("47 08 01 01 00 01 01 01 01 41 02 81 00 00 00 00 00 00 00 00 00 00 00 00"
                            "50 72 67 30 00 00 00 00 00 00 00 00 00 00 00 01 AB 02 00 01 CA 07 4A 02 02 00 01 03 01")),
        WithSelector(2, Hex("47 10 05 10 00 00")),
        WithSelector(3, nitFile),
        WithSelector(4, Hex("00 00 08 81 00 00 0C 03 08 1F 64 21")),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DispatchBySelector(data, size, { PidTable, ProgramList, Monitor, NitListFile, ConfigFile });
    return 0;
}

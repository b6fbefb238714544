// The two-output multiplexer's replies and file: the program list in one or several
// datagrams, the selection table, the PID pass reply, the real-time status, the program
// lists themselves and the configuration file. A refused input changes nothing; an accepted
// one stays within its bounds and, where there is an encoder, encodes back to what came.
#include "fuzz/FuzzSupport.h"
#include "TwoOutputMux/Mux4OutRecord.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

const Bytes kEcho = Hex("47 47 03 01");

void Assemble(const Bytes& input)
{
    ByteReader r(input.data(), input.size());
    TPacketedListAssembler a(kEcho);
    size_t received = 0;
    for (Bytes part = NextPart(r); !part.empty(); part = NextPart(r)) {
        received += part.size();
        if (a.Add(part) != TPacketedListAssembler::Step::More)
            break;
    }
    if (a.State() == TPacketedListAssembler::Step::Complete) {
        FUZZ_REQUIRE(a.List().size() <= received);
        FUZZ_REQUIRE(a.List().size() >= 8 && std::equal(kEcho.begin(), kEcho.end(), a.List().begin()));
        FUZZ_REQUIRE(a.List()[6] != 1 || a.List().size() <= size_t(kPacketedListCapacity));
    } else {
        FUZZ_REQUIRE(a.List().empty() || a.State() == TPacketedListAssembler::Step::More);
    }
}

void RoutingReply(const Bytes& input)
{
    Mux47RoutingTable table;
    table.Size = 7;
    if (!DecodeMux47RoutingReply(input, &table)) {
        FUZZ_REQUIRE(table.Size == 7);
        return;
    }
    FUZZ_REQUIRE(Mux47RowLength(table.Size) * kMux47Channels == table.Size);
    const Bytes write = EncodeMux47RoutingWrite(table);
    FUZZ_REQUIRE(write.size() == size_t(table.Size) + 9);
    FUZZ_REQUIRE(std::equal(write.begin() + 9, write.end(), input.begin() + 9));
}

void PidPassReply(const Bytes& input)
{
    const int channel = input.size() > 3 ? input[3] : 1;
    PidPassTable table;
    std::memset(&table, 0x5A, sizeof table);
    const PidPassTable before = table;
    if (!DecodePidPassReply(input, 0x47, channel, &table)) {
        FUZZ_REQUIRE(std::memcmp(&table, &before, sizeof table) == 0);
        return;
    }
    FUZZ_REQUIRE(table.Count >= 0 && table.Count <= kMaxPidPassEntries);
    Bytes again = EncodePidPassWrite(0x47, channel, table);
    FUZZ_REQUIRE(again.size() == size_t(5 + 7 * table.Count));
    again[2] = kPidPassCmdRead;
    PidPassTable back;
    FUZZ_REQUIRE(DecodePidPassReply(again, 0x47, channel, &back));
    FUZZ_REQUIRE(back.Count == table.Count);
    for (int i = 0; i < table.Count; ++i)
        FUZZ_REQUIRE(back.Entries[i].OutputMask == table.Entries[i].OutputMask
                     && back.Entries[i].OldPid == table.Entries[i].OldPid
                     && back.Entries[i].NewPid == table.Entries[i].NewPid);
}

void Status(const Bytes& input)
{
    RealtimeStatus s;
    s.CountA = -1;
    if (!DecodeRealtimeStatus(input, &s)) {
        FUZZ_REQUIRE(input.size() < 8 && s.CountA == -1);
        return;
    }
    FUZZ_REQUIRE(s.RateA >= 0 && s.RateA <= 0xFFFF * 188 / 128 && s.RateB >= 0);
}

void ProgramList(const Bytes& input)
{
    // 60 kB, kept for the run rather than made for each input.
    static PrgTable* const table = new PrgTable;
    for (uint32_t format : { 0u, 2u }) {
        std::memset(table, 0x11, sizeof(PrgTable));
        if (ParseMux47PrgList(format, input, *table))
            FUZZ_REQUIRE(table->Count >= 0 && table->Count <= kMaxPrograms);
        else
            FUZZ_REQUIRE(table->Count == 0x11111111);
    }
}

// The input patches a valid file: pairs of a 32-bit offset and the bytes to put there.
void ConfigFile(const Bytes& input)
{
    static const Bytes kValid = [] {
        auto config = std::make_unique<Mux4OutConfig>();
        config->TableSize = 512;
        return EncodeMux4OutConfig(*config);
    }();
    // The file is half a megabyte: one buffer for the run, the valid file copied back into
    // it for each input, where a new one was a new mapping the kernel filled page by page.
    static Bytes file;
    file.assign(kValid.begin(), kValid.end());
    ByteReader r(input.data(), input.size());
    while (r.Remaining() > 4) {
        const uint32_t at = r.Be32() % uint32_t(file.size() + 1);
        const Bytes patch = NextPart(r);
        if (at + patch.size() > file.size())
            file.resize(at + patch.size());
        std::copy(patch.begin(), patch.end(), file.begin() + long(at));
    }
    const auto decoded = DecodeMux4OutConfig(file, 0);
    if (decoded)
        FUZZ_REQUIRE(EncodeMux4OutConfig(*decoded) == file);
}

Bytes MultiDatagram(int count, size_t dataBytes)
{
    Bytes d = Hex("47 47 03 01 00 00 01 01 00 00");
    d.push_back(uint8_t(count));
    d.resize(d.size() + dataBytes, 0);
    return d;
}

} // namespace

std::vector<Bytes> FuzzSeeds()
{
    Bytes routing = Hex("47 47 01 06 00 01 00 00 01");
    routing.resize(9 + 256, 0);
    return {
        WithSelector(0, Parts({ MultiDatagram(2, 1000), MultiDatagram(2, 40) })),
        WithSelector(0, Parts({ Hex("47 47 03 01 00 00 00 00") })),
        WithSelector(1, routing),
        WithSelector(2, Hex("47 47 13 02 02 03 00 00 01 00 02 00 01 00 00 00 30 00 31")),
        WithSelector(3, Hex("47 10 05 07 10 00 00 01")),
        WithSelector(4, Hex("47 47 03 01 00 00 00 01 A0 00 08 01 00 00 10 00 01 01 01 A1 03 02 01 02 A2 03 4F 6E 65")),
        WithSelector(5, Concat({ Hex("00 07 70 24"), Parts({ Hex("00 01 00 00") }) })),
    };
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DispatchBySelector(data, size, { Assemble, RoutingReply, PidPassReply, Status, ProgramList, ConfigFile });
    return 0;
}

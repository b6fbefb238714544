/*
 * Converts PID pass-through tables between device bytes, configuration files and PidPassTable, and
 * builds and sends CA list blocks. The four device-side list functions differ only in the flag
 * they hand to ParseEntries or BuildEntries, which says whether an output mask precedes each PID
 * pair. Device lists hold PIDs big-endian and the file layout little-endian, so the two paths are
 * not interchangeable. SendCaList sends what BuildCaListTlv builds; the two lookups at the end
 * stand alone.
 */
#include "z/pidpass.h"

#include "z/bytes.h"
#include "z/requests.h"

#include <array>
#include <span>

namespace {

bool ParseEntries(const uint8_t* data, int length, PidPassTable& table, bool withMask)
{
    ByteReader r(data, length > 0 ? size_t(length) : 0);
    const int count = r.U8();
    if (!r.Ok() || count > kMaxPidPassEntries)
        return false;
    // Starting from the caller's table keeps what the list does not carry: the masks under a plain
    // list and the entries past the new count.
    PidPassTable work = table;
    work.Count = count;
    for (int i = 0; i < count; ++i) {
        PidPassEntry& e = work.Entries[i];
        if (withMask)
            e.OutputMask = r.U8();
        e.OldPid = r.Be16();
        e.NewPid = r.Be16();
    }
    // One check after the loop covers its reads, and the caller's table is replaced only once it
    // has passed.
    if (!r.Ok())
        return false;
    table = work;
    return true;
}

int BuildEntries(uint8_t* out, int capacity, const PidPassTable& table, bool withMask)
{
    const int entrySize = withMask ? 5 : 4;
    if (table.Count < 0 || table.Count > kMaxPidPassEntries || table.Count * entrySize > capacity
        || (table.Count > 0 && !out))
        return -1;
    // The writer gets exactly the computed size, 15 bytes for 3 entries with mask, so AtEnd below
    // confirms that the entry size and the fields written agree.
    ByteWriter w(out, size_t(table.Count * entrySize));
    for (int i = 0; i < table.Count; ++i) {
        const PidPassEntry& e = table.Entries[i];
        if (withMask)
            w.U8(e.OutputMask);
        w.Be16(e.OldPid);
        w.Be16(e.NewPid);
    }
    return w.AtEnd() ? int(w.Position()) : -1;
}

} // namespace

bool ParsePidPassList(const uint8_t* data, int length, PidPassTable& table)
{
    return ParseEntries(data, length, table, false);
}

bool ParsePidPassListCh(const uint8_t* data, int length, PidPassTable& table)
{
    return ParseEntries(data, length, table, true);
}

int BuildPidPassList(uint8_t* out, int capacity, const PidPassTable& table)
{
    return BuildEntries(out, capacity, table, false);
}

int BuildPidPassListCh(uint8_t* out, int capacity, const PidPassTable& table)
{
    return BuildEntries(out, capacity, table, true);
}

// The fields are copied through values: a packed field cannot be bound to a reference.
void PutPidPassTable(ByteWriter& w, const PidPassTable& table)
{
    w.Le32(uint32_t(table.Count));
    for (const PidPassEntry& e : table.Entries) {
        w.U8(e.OutputMask);
        w.Bytes(e.Unused);
        w.Le16(e.OldPid);
        w.Le16(e.NewPid);
    }
}

void GetPidPassTable(ByteReader& r, PidPassTable* table)
{
    if (r.Remaining() < kPidPassTableSize) {
        r.Fail();
        return;
    }
    table->Count = int32_t(r.Le32());
    for (PidPassEntry& e : table->Entries) {
        e.OutputMask = r.U8();
        r.Bytes(e.Unused);
        e.OldPid = r.Le16();
        e.NewPid = r.Le16();
    }
}

int BuildCaListTlv(const CaEmmList& ca, uint8_t*& pos, const uint8_t* end)
{
    const int count = ca.Count;
    const int blockLength = 2 + 4 * count;
    // With 63 entries the length byte is 252; 64 would need 256 and wrap to 0.
    if (count > kMaxCaListTlvEntries || !pos || end - pos < blockLength)
        return -1;
    ByteWriter w(pos, size_t(blockLength));
    w.U8(0xA4);
    w.U8(uint8_t(4 * count));
    for (int i = 0; i < count; ++i) {
        w.Be16(ca.CaSystemId[i]);
        w.Be16(ca.EmmPid[i]);
    }
    pos += w.Position();
    return blockLength;
}

ExchangeResult SendCaList(const Peer& peer, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, const CaEmmList& ca)
{
    constexpr std::size_t kBuffer = 1024;
    constexpr std::size_t kCommand = 4;
    constexpr std::size_t kLengthField = 4;
    std::array<uint8_t, kBuffer> tail {};
    uint8_t* pos = tail.data() + kLengthField;
    // The end lies 4 bytes early, so that the command and this tail together stay within 1024
    // bytes.
    const int blockLength = BuildCaListTlv(ca, pos, tail.data() + kBuffer - kCommand);
    if (blockLength < 0)
        return { ExchangeStatus::NotSent, 0 };
    // The length fills two bytes of the field, 10 for 2 entries; the other two stay zero from the
    // array's initialisation.
    PutBe16(tail.data(), uint16_t(blockLength));
    const uint8_t command[kCommand] = { b0, b1, b2, b3 };
    return WriteWithEcho(peer, command, std::span<const uint8_t>(tail).first(kLengthField + std::size_t(blockLength)),
                         1000);
}

int ValueOfName(const QString& name, const NameValue* table, int count)
{
    // A null table counts as having no rows, so the result is -1.
    for (int i = 0; table && i < count; ++i)
        if (name == QString::fromUtf8(table[i].Name))
            return table[i].Value;
    return -1;
}

const char* NameOfValue(int value, const NameValue* table, int count)
{
    for (int i = 0; table && i < count; ++i)
        if (table[i].Value == value)
            return table[i].Name;
    return nullptr;
}

/*
 * Translates program lists between device bytes and PrgTable/CaEmmList, and stores those records
 * in configuration files. ParseTlvList reads the tagged formats and ParsePrgListFixed the untagged
 * one; both fill working copies and assign them to the caller's records as the last step.
 * BuildProgram goes the other way, one program at a time. The file functions share one field list
 * per record for reading and writing, so the two directions cannot drift apart. Hexadecimal entry
 * and display texts for the editors complete it.
 */
#include "z/program.h"

#include "z/bytes.h"
#include "z/trace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>

// --- tagged program lists -------------------------------------------------------------

namespace {

// Basic passes over ECM PIDs and has no CA list to return; V0 stores both. V1 starts from a zeroed
// table, allows empty program slots and takes ECM blocks on every channel. V2 is V1 with a service
// block (A5) after each program.
enum class TlvFlavor { Basic, V0, V1, V2 };

// A record's text field as the room a cursor copies into or out of.
std::span<uint8_t> TextRoom(char* text, int n)
{
    return { reinterpret_cast<uint8_t*>(text), size_t(n) };
}

std::span<const uint8_t> TextBytes(const char* text, int n)
{
    return { reinterpret_cast<const uint8_t*>(text), size_t(n) };
}

ByteReader ListReader(const uint8_t* list, int length)
{
    // A negative length would turn into a huge size_t; as 0 it makes an empty list, which the
    // parsers refuse.
    return ByteReader(list, length > 0 ? size_t(length) : 0);
}

// The older formats leave all but these fields of a reused table as they were.
void ClearFirstRecords(PrgTable& table)
{
    for (int i = 0; i < 32; ++i) {
        PrgInfo& p = table.Items[i];
        p.Channel = 0;
        p.Index = 0;
        p.StreamCount = 0;
        // AppendEcmPid adds at EcmCount, so a count left from an earlier list would keep that
        // list's PIDs ahead of the new ones.
        p.EcmCount = 0;
    }
}

void AppendEcmPid(PrgInfo& p, uint16_t pid)
{
    // PIDs past the 32nd are dropped, which keeps EcmCount a valid bound for the array.
    if (p.EcmCount < kMaxEcmPids)
        p.EcmPid[p.EcmCount++] = pid;
}

// ca is null for the basic reading, which skips the CA list.
bool ParseTlvList(const uint8_t* list, int length, PrgTable& table, CaEmmList* ca, TlvFlavor flavor)
{
    ByteReader r = ListReader(list, length);
    // The header is 8 bytes: the channel is byte 3, the program count byte 7.
    r.Skip(3);
    const int channel = r.U8();
    r.Skip(3); // length (not used) and one spare byte
    const int count = r.U8();
    if (!r.Ok() || count > kMaxPrograms)
        return false;

    // Work on copies so that a list which turns out malformed changes nothing.
    auto work = std::make_unique<PrgTable>(table);
    CaEmmList workCa = ca ? *ca : CaEmmList {};
    const bool segmentedFormat = flavor == TlvFlavor::V1 || flavor == TlvFlavor::V2;
    if (segmentedFormat) {
        // Zeroing the whole table matters for empty slots, whose records are skipped below and
        // must not show an earlier list's program.
        std::memset(work.get(), 0, sizeof(PrgTable));
        std::memset(&workCa, 0, sizeof workCa);
    } else if (flavor == TlvFlavor::V0) {
        ClearFirstRecords(*work);
    }

    bool anyEcmBlock = false;
    for (int i = 0; i < count; ++i) {
        PrgInfo& p = work->Items[i];
        p.Channel = channel;
        p.Index = i;

        // Tags are read only to move past them; blocks are told apart by their order.
        r.U8(); // A0
        const uint16_t programLength = r.Be16();
        // An empty slot still uses up index i: its record keeps Channel and Index and is otherwise
        // zero. Any other program length is not used further, as the lengths inside the program
        // move the cursor.
        if (segmentedFormat && programLength == 0) {
            if (!r.Ok())
                return false;
            continue;
        }
        p.Selected = r.U8();
        p.Scrambled = r.U8() != 0 ? 1 : 0;
        p.PmtPid = r.Be16();
        p.ProgramNumber = r.Be16();
        p.PcrPid = r.Be16();

        r.U8(); // A1
        // A stream takes 3 bytes, so a length byte of 96 means 32 streams. The byte can claim up
        // to 85; the loop reads them all to reach the name, but stores the first 32.
        const int streams = r.U8() / 3;
        p.StreamCount = uint8_t(std::min(streams, kMaxStreams));
        for (int s = 0; s < streams; ++s) {
            const uint8_t type = r.U8();
            const uint16_t pid = r.Be16();
            if (s < kMaxStreams) {
                p.StreamType[s] = type;
                p.StreamPid[s] = pid;
            }
        }

        r.U8(); // A2
        const int nameLength = r.U8();
        r.BytesCut(TextRoom(p.Name, kMaxNameChars), size_t(nameLength));
        // A 40-character name is cut to 32 and its terminator goes to Name[32], the last element.
        p.Name[std::min(nameLength, kMaxNameChars)] = 0;

        // The oldest list format sends ECM PIDs for the scrambled programs of channel 1 only.
        const bool ecmBlock = p.Scrambled && (segmentedFormat || channel == 1);
        if (ecmBlock) {
            // One such program is enough for a CA list (A4) to be expected after the last program;
            // without any, none is read.
            anyEcmBlock = true;
            r.U8(); // A3
            const int pids = r.U8() / 2;
            for (int e = 0; e < pids; ++e) {
                const uint16_t pid = r.Be16();
                // Basic still reads the PIDs, since the next program starts behind them.
                if (flavor != TlvFlavor::Basic)
                    AppendEcmPid(p, pid);
            }
        }

        if (flavor == TlvFlavor::V2) {
            r.U8(); // A5
            r.U8(); // its length cannot hold a 255-character provider; the provider length rules
            p.ServiceType = r.U8();
            const int providerLength = r.U8();
            r.BytesCut(TextRoom(p.ServiceProvider, kMaxProviderChars), size_t(providerLength));
            // A provider length of 255 is cut to 254, leaving the last element for the terminator.
            p.ServiceProvider[std::min(providerLength, kMaxProviderChars)] = 0;
        }
        if (!r.Ok())
            return false;
    }
    // The count includes empty slots, so that indexes match positions in the device's list.
    work->Count = count;

    if (anyEcmBlock) {
        r.U8(); // A4
        const int entries = r.U8() / 4; // at most 63, within the list's 64
        for (int e = 0; e < entries; ++e) {
            const uint16_t caSystemId = r.Be16();
            const uint16_t emmPid = r.Be16();
            workCa.CaSystemId[e] = caSystemId;
            workCa.EmmPid[e] = emmPid;
        }
        workCa.Count = uint8_t(entries);
    }
    if (!r.Ok())
        return false;

    table = *work;
    // A V0 list without an ECM block says nothing about the CA list, so the caller's stays. In the
    // segmented formats the zeroed copy is handed over instead, and the caller's list becomes
    // empty.
    if (ca && (anyEcmBlock || segmentedFormat))
        *ca = workCa;
    return true;
}

} // namespace

bool ParsePrgListBasic(const uint8_t* list, int length, PrgTable& table)
{
    // With no CA list to fill, an A4 block is read into a scratch copy and dropped.
    return ParseTlvList(list, length, table, nullptr, TlvFlavor::Basic);
}

bool ParsePrgListV0(const uint8_t* list, int length, PrgTable& table, CaEmmList& ca)
{
    return ParseTlvList(list, length, table, &ca, TlvFlavor::V0);
}

bool ParsePrgListV1(const uint8_t* list, int length, PrgTable& table, CaEmmList& ca)
{
    return ParseTlvList(list, length, table, &ca, TlvFlavor::V1);
}

bool ParsePrgListV2(const uint8_t* list, int length, PrgTable& table, CaEmmList& ca)
{
    return ParseTlvList(list, length, table, &ca, TlvFlavor::V2);
}

bool ParsePrgList(uint32_t format, const uint8_t* list, int length, PrgTable& table, CaEmmList& ca)
{
    // The basic reading has no format number here; its callers must name ParsePrgListBasic
    // themselves.
    switch (format) {
    case kPrgListOneDatagram: return ParsePrgListV0(list, length, table, ca);
    case kPrgListSegmented: return ParsePrgListV1(list, length, table, ca);
    case kPrgListService: return ParsePrgListV2(list, length, table, ca);
    default: return false;
    }
}

// --- fixed-entry list of the oldest multiplexer -----------------------------------------

bool ParsePrgListFixed(const uint8_t* list, int length, PrgTable& table, int channel, CaEmmList& ca)
{
    constexpr int kWords = 8;
    constexpr int kFixedNameChars = 15;
    // Each entry is 36 bytes: two PIDs (4), eight stream words (16), the name (15) and the
    // selection byte (1).
    ByteReader r = ListReader(list, length);
    const int count = r.U8();
    if (!r.Ok() || count > kMaxPrograms)
        return false;

    // A table is 4 + 128 x 476 = 60932 bytes, so the working copy is kept on the heap.
    auto work = std::make_unique<PrgTable>(table);
    CaEmmList workCa = ca;
    ClearFirstRecords(*work);
    work->Count = count;

    for (int i = 0; i < count; ++i) {
        PrgInfo& p = work->Items[i];
        p.Channel = channel;
        p.Index = i;
        p.PmtPid = r.Le16();
        p.PcrPid = r.Le16();
        int streams = 0;
        bool ended = false;
        for (int w = 0; w < kWords; ++w) {
            const uint16_t word = r.Le16();
            // The low 13 bits are the PID and the top 3 the stream type: 0x4101 is type 2, PID
            // 0x0101.
            const uint16_t pid = word & 0x1FFF;
            if (pid == 0)
                ended = true;
            // The first zero PID ends the streams, but the remaining words are still read so that
            // the cursor reaches the name.
            if (ended)
                continue;
            p.StreamType[streams] = uint8_t(word >> 13);
            p.StreamPid[streams] = pid;
            ++streams;
        }
        p.StreamCount = uint8_t(streams);
        // The entry's name has no terminator of its own.
        r.Bytes(TextRoom(p.Name, kFixedNameChars));
        p.Name[kFixedNameChars] = 0;
        p.Selected = r.U8();
    }

    r.U8(); // tag
    // The program numbers come in a block of their own after all entries, matched to the records
    // by position; its length, not the entry count, says how many there are.
    const int numbers = r.U8() / 2;
    for (int j = 0; j < numbers; ++j) {
        const uint16_t number = r.Be16();
        if (j < kMaxPrograms)
            work->Items[j].ProgramNumber = number;
    }

    if (channel == 1) {
        r.U8(); // tag
        // A CA entry is 4 bytes plus 3 (scrambled flag, ECM PID) for each program number. With 2
        // numbers that is 10 bytes, so a length byte of 30 means 3 entries. The divisor is at
        // least 4, even without numbers.
        const int entries = r.U8() / (3 * numbers + 4); // at most 63
        for (int e = 0; e < entries; ++e) {
            workCa.CaSystemId[e] = r.Be16();
            workCa.EmmPid[e] = r.Be16();
            for (int j = 0; j < numbers; ++j) {
                const uint8_t scrambled = r.U8();
                const uint16_t ecmPid = r.Be16();
                if (j >= kMaxPrograms)
                    continue;
                PrgInfo& p = work->Items[j];
                p.Scrambled = scrambled != 0 ? 1 : 0;
                // A zero ECM PID means the program has none under this CA entry. PIDs from
                // successive entries collect in the same record.
                if (ecmPid != 0)
                    AppendEcmPid(p, ecmPid);
            }
        }
        workCa.Count = uint8_t(entries);
    }
    if (!r.Ok())
        return false;

    table = *work;
    // For channels other than 1 this copy equals what the caller passed in, so the CA list does
    // not change.
    ca = workCa;
    return true;
}

// --- builders ----------------------------------------------------------------------

namespace {

// A5's length byte holds the provider length + 2.
constexpr int kMaxBuiltProviderChars = 253;

int BuildProgram(const PrgInfo& record, uint8_t* out, int capacity, bool withEcm, bool withService)
{
    // The counts index fixed arrays below, so a record with larger ones is refused before anything
    // is written.
    if (record.StreamCount > kMaxStreams || record.EcmCount > kMaxEcmPids)
        return -1;
    const int streams = record.StreamCount;
    // strnlen stops at the field's limit, so a name without a terminator is not read past its 32
    // characters.
    const int nameLength = int(strnlen(record.Name, kMaxNameChars));
    const bool ecmBlock = withEcm && record.EcmCount != 0;
    const int providerLength = withService ? int(strnlen(record.ServiceProvider, kMaxBuiltProviderChars)) : 0;
    // The 11 bytes are the A0 tag, its two-byte length and 8 bytes of fields. Two streams and a
    // 5-character name, without ECM or service block, give 11 + 2 + 6 + 2 + 5 = 26.
    const int total = 11 + 2 + 3 * streams + 2 + nameLength + (ecmBlock ? 2 + 2 * record.EcmCount : 0)
        + (withService ? 4 + providerLength : 0);
    if (!out || total > capacity)
        return -1;

    ByteWriter w(out, size_t(total));
    w.U8(0xA0);
    // A0's length leaves out its own tag and length bytes: 23 for a text of 26.
    w.Be16(uint16_t(total - 3));
    w.U8(record.Selected);
    w.U8(record.Scrambled);
    w.Be16(record.PmtPid);
    // Only the low 16 bits of the program number are sent.
    w.Be16(uint16_t(record.ProgramNumber));
    w.Be16(record.PcrPid);

    w.U8(0xA1);
    w.U8(uint8_t(3 * streams));
    for (int s = 0; s < streams; ++s) {
        w.U8(record.StreamType[s]);
        w.Be16(record.StreamPid[s]);
    }

    w.U8(0xA2);
    w.U8(uint8_t(nameLength));
    w.Bytes(TextBytes(record.Name, nameLength));

    if (ecmBlock) {
        w.U8(0xA3);
        w.U8(uint8_t(2 * record.EcmCount));
        for (int e = 0; e < record.EcmCount; ++e)
            w.Be16(record.EcmPid[e]);
    }
    if (withService) {
        w.U8(0xA5);
        w.U8(uint8_t(providerLength + 2));
        w.U8(record.ServiceType);
        w.U8(uint8_t(providerLength));
        w.Bytes(TextBytes(record.ServiceProvider, providerLength));
    }
    // The writer was given exactly total bytes, so stopping anywhere but at the end means the size
    // sum and the blocks written disagree.
    return w.AtEnd() ? total : -1;
}

} // namespace

int BuildPrgTlv(const PrgInfo& record, uint8_t* out, int capacity)
{
    // Neither ECM PIDs nor the service block are written, even if the record holds them.
    return BuildProgram(record, out, capacity, false, false);
}

int BuildPrgTlvEcm(const PrgInfo& record, uint8_t* out, int capacity)
{
    return BuildProgram(record, out, capacity, true, false);
}

int BuildPrgTlvService(const PrgInfo& record, uint8_t* out, int capacity)
{
    return BuildProgram(record, out, capacity, true, true);
}

// --- number entry and texts ------------------------------------------------------------

EConvertError::EConvertError(const std::string& text, TConvertKind kind)
    : std::invalid_argument("'" + text + "' is not a valid "
                            + (kind == TConvertKind::Float ? "floating point" : "integer") + " value")
{
}

int HexStrToInt(std::string_view text)
{
    // Every byte up to the space counts as blank, control characters included. The cast keeps
    // bytes above 0x7F, negative where char is signed, from being trimmed too.
    while (!text.empty() && uint8_t(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && uint8_t(text.back()) <= ' ')
        text.remove_suffix(1);
    if (text.empty())
        return 0;
    const bool prefixed = text.size() >= 2 && (text[1] == 'x' || text[1] == 'X');
    // Only "0x" may lead; the digits behind it are all hexadecimal and fit 32 bits.
    if (prefixed && (text[0] != '0' || text.size() == 2))
        throw EConvertError(std::string(text));
    const std::string_view digits = prefixed ? text.substr(2) : text;
    uint64_t value = 0;
    for (char c : digits) {
        const int d = HexDigitValue(c);
        if (d < 0)
            throw EConvertError(std::string(text));
        value = value * 16 + uint64_t(d);
        // Testing after each digit keeps the 64-bit value from overflowing however long the text
        // is; leading zeros do no harm.
        if (value > 0xFFFFFFFFu)
            throw EConvertError(std::string(text));
    }
    // The 32 bits are kept as a pattern, so "FFFFFFFF" gives -1 and "80000000" the lowest int.
    return int(int32_t(uint32_t(value)));
}

int HexStrToInt(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return HexStrToInt(std::string_view(bytes.constData(), size_t(bytes.size())));
}

std::string StreamTypeText(int streamType)
{
    switch (streamType) {
    case 1:
    case 2: return "VideoPid";
    case 3:
    case 4: return "AudioPid";
    case 5: return "private sections";
    case 6: return "pes private";
    default: break;
    }
    char text[32];
    // At least two digits are printed: 27 gives "type:0x1B", 5 would not get here.
    std::snprintf(text, sizeof text, "type:0x%2.2X", unsigned(streamType));
    return text;
}

QString PrgName(const PrgInfo& record)
{
    // The length is bounded by the field because a record read from a file may lack the
    // terminator.
    return QString::fromLocal8Bit(record.Name, qsizetype(strnlen(record.Name, sizeof record.Name)));
}

QString PrgProvider(const PrgInfo& record)
{
    return QString::fromLocal8Bit(record.ServiceProvider,
                                  qsizetype(strnlen(record.ServiceProvider, sizeof record.ServiceProvider)));
}

// --- the records in configuration files -------------------------------------------------

namespace {

// The order of these lines is the file layout, unused bytes included. Adding, removing or moving
// one makes existing files unreadable and breaks the 476-byte record size.
constexpr auto PrgInfoFields = [](auto& c, auto& p) {
    FieldLeS32(c, p.Channel);
    FieldLeS32(c, p.Index);
    FieldLe16(c, p.PmtPid);
    FieldLe16(c, p.PcrPid);
    FieldU8(c, p.StreamCount);
    FieldBytes(c, p.StreamType);
    FieldsLe16(c, p.StreamPid);
    FieldBytes(c, p.Name);
    FieldU8(c, p.Selected);
    FieldU8(c, p.Scrambled);
    FieldBytes(c, p.Unused1);
    FieldLe32(c, p.ProgramNumber);
    FieldU8(c, p.EcmCount);
    FieldU8(c, p.Unused2);
    FieldsLe16(c, p.EcmPid);
    FieldU8(c, p.ServiceType);
    FieldBytes(c, p.ServiceProvider);
    FieldBytes(c, p.Unused3);
};

constexpr auto PrgTableFields = [](auto& c, auto& t) {
    FieldLeS32(c, t.Count);
    // All 128 records are handled whatever Count says, which keeps the size fixed and an unchecked
    // Count out of the loop.
    for (auto& p : t.Items)
        PrgInfoFields(c, p);
};

constexpr auto CaEmmListFields = [](auto& c, auto& ca) {
    FieldU8(c, ca.Count);
    FieldU8(c, ca.Unused);
    FieldsLe16(c, ca.CaSystemId);
    FieldsLe16(c, ca.EmmPid);
};

// Reads a record of `size` bytes in place, or fails the cursor and leaves it alone.
template <typename Record, typename Fields>
void GetWhole(ByteReader& r, std::size_t size, Record* record, Fields fields)
{
    // The size is tested before the first field is read, so a short file cannot leave a
    // half-filled record.
    if (r.Remaining() < size) {
        r.Fail();
        return;
    }
    fields(r, *record);
}

} // namespace

std::array<uint8_t, kPrgInfoSize> EncodePrgInfo(const PrgInfo& record)
{
    return EncodeRecord<kPrgInfoSize>(record, PrgInfoFields);
}

bool DecodePrgInfo(std::span<const uint8_t> in, PrgInfo* record)
{
    // Takes the same field list as EncodePrgInfo, so a record encoded there decodes to the same
    // values.
    return DecodeRecord(in, kPrgInfoSize, record, PrgInfoFields);
}

void PutPrgTable(ByteWriter& w, const PrgTable& table)
{
    PrgTableFields(w, table);
}

void GetPrgTable(ByteReader& r, PrgTable* table)
{
    // Count is not checked against 128 here; it must be before it is used to index Items.
    GetWhole(r, kPrgTableSize, table, PrgTableFields);
}

void PutCaEmmList(ByteWriter& w, const CaEmmList& ca)
{
    CaEmmListFields(w, ca);
}

void GetCaEmmList(ByteReader& r, CaEmmList* ca)
{
    GetWhole(r, kCaEmmListSize, ca, CaEmmListFields);
}

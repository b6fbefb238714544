/*
 * Talks to the device's multiplexer about programs, slot sources, transparent PIDs, transport
 * parameters, address and layout. One field list per record feeds both its encoder and its
 * decoder. An exchange checks its numbers, places them as single bytes behind 0x47, the type and a
 * command, and passes the request to a helper that expects it echoed. Single-byte answers go
 * through ReadByteAfter, program records through ReadProgram, and writes with a payload through
 * WriteWithEcho. Nothing is kept here between calls.
 */
#include "Partial/D86/D86MulRecord.h"

#include "z/bytes.h"
#include "z/requests.h"

#include <initializer_list>
#include <type_traits>

namespace {

// The order of these calls is the wire order, for reading and writing alike. The sizes must add up
// to kD86ProgramRecordSize: 3 numbers of 4 bytes, 2 names of 32, a count of 4 and 30 streams of 8
// give 12 + 64 + 4 + 240 = 320.
constexpr auto ProgramFields = [](auto& c, auto& p) {
    FieldBe32(c, p.ProgramNumber);
    FieldBe32(c, p.PmtPid);
    FieldBe32(c, p.PcrPid);
    FieldBytes(c, p.Name);
    FieldBytes(c, p.ServiceName);
    FieldBe32(c, p.StreamCount);
    // The device's table has room for 30 streams; a larger count is no program record.
    if constexpr (std::is_same_v<std::decay_t<decltype(c)>, ByteReader>)
        if (p.StreamCount > uint32_t(kD86MaxStreams))
            c.Fail();
    // Runs over the whole array whatever StreamCount says: with a count of 2 the other 28 entries
    // still travel, which keeps the record at its fixed size.
    for (auto& s : p.Streams) {
        FieldBe32(c, s.Pid);
        FieldBe32(c, s.Type);
    }
};

constexpr auto OutTsFields = [](auto& c, auto& p) {
    FieldBe32(c, p.StreamId);
    FieldBe32(c, p.OriginalNetworkId);
    FieldBe32(c, p.Sdt);
    FieldBe32(c, p.NitInsert);
};

// An Address of 0x01020304 travels as 04 03 02 01.
constexpr auto DeviceIpFields = [](auto& c, auto& p) {
    FieldLe32(c, p.Address);
    FieldLe32(c, p.Mask);
};

// Numbers count from 1 and are checked as int, before the cast to a byte. Without this, 257 would
// be cut to 1 and address another card or output.
bool InRange(int value, int last) { return value >= 1 && value <= last; }
bool Card(int card) { return InRange(card, kD86Cards); }
bool Out(int out) { return InRange(out, kD86OutputsPerCard); }
bool Input(int input) { return InRange(input, kD86InputsPerCard); }
bool Slot(int slot) { return InRange(slot, kD86Slots); }
bool Index(int index) { return InRange(index, 255); }

constexpr uint8_t kType = uint8_t(kD86Type);

// A request whose reply is the request echoed and one byte behind it.
ExchangeResult ReadByteAfter(const Peer& peer, std::span<const uint8_t> request, uint8_t* value, int timeoutMs)
{
    // Setters pass a null value: the byte is still read, but they learn from the result alone
    // whether the reply came.
    uint8_t byte[1] = {};
    const ExchangeResult result = ReadAfterEcho(peer, request, byte, timeoutMs);
    if (result && value)
        *value = byte[0];
    return result;
}

ExchangeResult ReadProgram(const Peer& peer, std::span<const uint8_t> request, D86ProgramRecord* record, int timeoutMs)
{
    D86ProgramBytes bytes;
    ExchangeResult result = ReadAfterEcho(peer, request, bytes, timeoutMs);
    // A reply of full length can still fail to decode, since ProgramFields refuses a stream count
    // of 31 or more. That case is reported as ShortReply too.
    if (result && !DecodeD86ProgramRecord(bytes, record))
        result.status = ExchangeStatus::ShortReply;
    return result;
}

ExchangeResult TransparentEntry(const Peer& peer, uint8_t command, int card, int out, int slot,
                                const D86TransparentPid& entry, int timeoutMs)
{
    // Adding and deleting differ in the command byte alone, so both share this check and this
    // layout.
    if (!Card(card) || !Out(out) || !Slot(slot))
        return {};
    const uint8_t header[] = { 0x47, kType, command, uint8_t(card), uint8_t(out), uint8_t(slot) };
    // High byte first: an OldPid of 0x0123 becomes 01 23. The PIDs are kept apart from the header
    // because the device echoes the header without them.
    const uint8_t pids[] = { uint8_t(entry.OldPid >> 8), uint8_t(entry.OldPid), uint8_t(entry.NewPid >> 8),
                             uint8_t(entry.NewPid) };
    return WriteWithEcho(peer, header, pids, timeoutMs);
}

} // namespace

// A constexpr object at namespace scope has internal linkage unless declared extern before. The
// header's extern declarations, included above, are what lets other files link to these.
constexpr TRecordEncode<D86ProgramRecord, kD86ProgramRecordSize> EncodeD86ProgramRecord { ProgramFields };
constexpr TRecordDecode<D86ProgramRecord, kD86ProgramRecordSize> DecodeD86ProgramRecord { ProgramFields };
constexpr TRecordEncode<D86OutTsParams, kD86OutTsParamsSize> EncodeD86OutTsParams { OutTsFields };
constexpr TRecordDecode<D86OutTsParams, kD86OutTsParamsSize> DecodeD86OutTsParams { OutTsFields };
constexpr TRecordEncode<D86DeviceIp, kD86DeviceIpSize> EncodeD86DeviceIp { DeviceIpFields };
constexpr TRecordDecode<D86DeviceIp, kD86DeviceIpSize> DecodeD86DeviceIp { DeviceIpFields };

bool DecodeD86TransparentList(std::span<const uint8_t> in, std::vector<D86TransparentPid>* entries)
{
    ByteReader r(in);
    const uint8_t count = r.U8();
    // A count of 3 needs 12 bytes behind it; 11 are refused and surplus bytes are ignored. Empty
    // input fails at the count, while a count of 0 succeeds with an empty list.
    if (!r.Ok() || r.Remaining() < size_t(count) * 4)
        return false;
    std::vector<D86TransparentPid> decoded(count);
    for (auto& e : decoded) {
        e.OldPid = r.Be16();
        e.NewPid = r.Be16();
    }
    *entries = std::move(decoded);
    return true;
}

D86Layout DecodeD86Layout(std::span<const uint8_t> reply)
{
    // Compares the front of the reply with big-endian 32-bit words. The reader is made anew per
    // call, so the second pattern starts at the first byte again. Testing Ok makes a reply too
    // short for the pattern a mismatch, whatever Be32 returns past the end.
    auto starts = [reply](std::initializer_list<uint32_t> values) {
        ByteReader r(reply);
        for (uint32_t v : values)
            if (r.Be32() != v || !r.Ok())
                return false;
        return true;
    };
    if (starts({ 3, 2, 1, 1, 2, 1, 1, 2, 1, 1 }))
        return D86Layout::ThreeCardsOf8;
    if (starts({ 1, 2, 1, 1 }))
        return D86Layout::OneCardOf8;
    // A reply that is too short or unknown ends here as well, so this value does not prove that
    // the device named such a layout.
    return D86Layout::ThreeCardsOf12;
}

// --- exchanges --------------------------------------------------------------------------

ExchangeResult D86ReadOutputMode(const Peer& peer, int card, int out, uint8_t* mode, int timeoutMs)
{
    // With card 0 or out 13 a default result comes back, nothing is sent and *mode is left alone.
    // The other exchanges that take numbers open with the same kind of guard.
    if (!Card(card) || !Out(out))
        return {};
    const uint8_t request[] = { 0x47, kType, kD86CmdGetOutputMode, uint8_t(card), uint8_t(out) };
    return ReadByteAfter(peer, request, mode, timeoutMs);
}

ExchangeResult D86WriteOutputMode(const Peer& peer, int card, int out, uint8_t mode, int timeoutMs)
{
    if (!Card(card) || !Out(out))
        return {};
    const uint8_t request[] = { 0x47, kType, kD86CmdSetOutputMode, uint8_t(card), uint8_t(out), mode };
    return ReadByteAfter(peer, request, nullptr, timeoutMs);
}

ExchangeResult D86ReadSources(const Peer& peer, int card, int out, std::array<uint8_t, kD86Slots>* inputs, int timeoutMs)
{
    if (!Card(card) || !Out(out))
        return {};
    const uint8_t request[] = { 0x47, kType, kD86CmdGetSources, uint8_t(card), uint8_t(out) };
    std::array<uint8_t, kD86Slots> read {};
    const ExchangeResult result = ReadAfterEcho(peer, request, read, timeoutMs);
    if (result)
        *inputs = read;
    return result;
}

ExchangeResult D86WriteSources(const Peer& peer, int card, int out, const std::array<uint8_t, kD86Slots>& inputs,
                               int timeoutMs)
{
    if (!Card(card) || !Out(out))
        return {};
    // The slots are written out one by one, so a change of kD86Slots needs a change here. The
    // input numbers go out as given; kD86SlotUnbound, 15, would not pass Input.
    const uint8_t request[] = { 0x47, kType, kD86CmdSetSources, uint8_t(card), uint8_t(out), inputs[0], inputs[1], inputs[2] };
    return ReadByteAfter(peer, request, nullptr, timeoutMs);
}

ExchangeResult D86SelectProgram(const Peer& peer, int card, int out, int slot, int index, int timeoutMs)
{
    if (!Card(card) || !Out(out) || !Slot(slot) || !Index(index))
        return {};
    const uint8_t request[] = { 0x47, kType, kD86CmdSelectProgram, uint8_t(card), uint8_t(out), uint8_t(slot), uint8_t(index) };
    return ReadByteAfter(peer, request, nullptr, timeoutMs);
}

ExchangeResult D86RemoveProgram(const Peer& peer, int card, int out, int index, int timeoutMs)
{
    if (!Card(card) || !Out(out) || !Index(index))
        return {};
    const uint8_t request[] = { 0x47, kType, kD86CmdRemoveProgram, uint8_t(card), uint8_t(out), uint8_t(index) };
    return ReadByteAfter(peer, request, nullptr, timeoutMs);
}

ExchangeResult D86ModifyProgram(const Peer& peer, int card, int out, int index, const D86ProgramRecord& record,
                                int timeoutMs)
{
    // The encoder does not limit the stream count, as the test in ProgramFields applies to reading
    // alone. This check keeps a count of 31 from being sent.
    if (!Card(card) || !Out(out) || !Index(index) || record.StreamCount > uint32_t(kD86MaxStreams))
        return {};
    const uint8_t header[] = { 0x47, kType, kD86CmdModifyProgram, uint8_t(card), uint8_t(out), uint8_t(index) };
    return WriteWithEcho(peer, header, EncodeD86ProgramRecord(record), timeoutMs);
}

ExchangeResult D86ReadOutputPrgCount(const Peer& peer, int card, int out, int* count, int timeoutMs)
{
    if (!Card(card) || !Out(out))
        return {};
    const uint8_t request[] = { 0x47, kType, kD86CmdOutputPrgCount, uint8_t(card), uint8_t(out) };
    // The count is one byte on the wire, 0 to 255. It goes through a local because ReadByteAfter
    // fills a byte and the caller holds an int.
    uint8_t n = 0;
    const ExchangeResult result = ReadByteAfter(peer, request, &n, timeoutMs);
    if (result)
        *count = n;
    return result;
}

ExchangeResult D86ReadOutputProgram(const Peer& peer, int card, int out, int index, D86ProgramRecord* record,
                                    int timeoutMs)
{
    if (!Card(card) || !Out(out) || !Index(index))
        return {};
    const uint8_t request[] = { 0x47, kType, kD86CmdOutputProgram, uint8_t(card), uint8_t(out), uint8_t(index) };
    return ReadProgram(peer, request, record, timeoutMs);
}

ExchangeResult D86ParseInput(const Peer& peer, int card, int input, int timeoutMs)
{
    if (!Card(card) || !Input(input))
        return {};
    // The byte behind the echo is dropped, so a good result tells that the device answered, not
    // what it found at the input.
    const uint8_t request[] = { 0x47, kType, kD86CmdParseInput, uint8_t(card), uint8_t(input) };
    return ReadByteAfter(peer, request, nullptr, timeoutMs);
}

ExchangeResult D86ReadInputPrgCount(const Peer& peer, int card, int input, int* count, int timeoutMs)
{
    if (!Card(card) || !Input(input))
        return {};
    const uint8_t request[] = { 0x47, kType, kD86CmdInputPrgCount, uint8_t(card), uint8_t(input) };
    uint8_t n = 0;
    const ExchangeResult result = ReadByteAfter(peer, request, &n, timeoutMs);
    if (result)
        *count = n;
    return result;
}

ExchangeResult D86ReadInputProgram(const Peer& peer, int card, int input, int index, D86ProgramRecord* record,
                                   int timeoutMs)
{
    if (!Card(card) || !Input(input) || !Index(index))
        return {};
    const uint8_t request[] = { 0x47, kType, kD86CmdInputProgram, uint8_t(card), uint8_t(input), uint8_t(index) };
    return ReadProgram(peer, request, record, timeoutMs);
}

ExchangeResult D86ReadProgramSelected(const Peer& peer, int card, int out, int slot, int index, bool* selected,
                                      int timeoutMs)
{
    if (!Card(card) || !Out(out) || !Slot(slot) || !Index(index))
        return {};
    const uint8_t request[] = { 0x47, kType, kD86CmdProgramSelected, uint8_t(card), uint8_t(out), uint8_t(slot), uint8_t(index) };
    uint8_t flag = 0;
    const ExchangeResult result = ReadByteAfter(peer, request, &flag, timeoutMs);
    // A flag of 2 counts as selected just as 1 does.
    if (result)
        *selected = flag != 0;
    return result;
}

ExchangeResult D86ReadTransparent(const Peer& peer, int card, int out, int slot, std::vector<D86TransparentPid>* entries,
                                  int timeoutMs)
{
    if (!Card(card) || !Out(out) || !Slot(slot))
        return {};
    const uint8_t request[] = { 0x47, kType, kD86CmdGetTransparent, uint8_t(card), uint8_t(out), uint8_t(slot) };
    // The length of the list is not known beforehand, so the buffer is generous: the longest
    // answer is 6 echoed bytes, the count and 255 entries of 4, or 1027 bytes.
    std::vector<uint8_t> reply(32768);
    ExchangeResult result = UdpTransactEcho(peer, request, reply, timeoutMs);
    if (!result)
        return result;
    // The length includes the echoed request: a reply of 15 bytes leaves 9, a count of 2 and two
    // entries. The subtraction is unsigned and relies on a successful reply being no shorter than
    // the request. Cutting at the length keeps the buffer's unused tail from passing for entries.
    const auto list = std::span<const uint8_t>(reply).subspan(sizeof request, size_t(result.length) - sizeof request);
    if (!DecodeD86TransparentList(list, entries))
        result.status = ExchangeStatus::ShortReply;
    return result;
}

ExchangeResult D86AddTransparent(const Peer& peer, int card, int out, int slot, const D86TransparentPid& entry,
                                 int timeoutMs)
{
    return TransparentEntry(peer, kD86CmdAddTransparent, card, out, slot, entry, timeoutMs);
}

ExchangeResult D86DeleteTransparent(const Peer& peer, int card, int out, int slot, const D86TransparentPid& entry,
                                    int timeoutMs)
{
    return TransparentEntry(peer, kD86CmdDeleteTransparent, card, out, slot, entry, timeoutMs);
}

ExchangeResult D86ReadOutTs(const Peer& peer, int card, int out, D86OutTsParams* params, int timeoutMs)
{
    if (!Card(card) || !Out(out))
        return {};
    const uint8_t request[] = { 0x47, kType, kD86CmdGetTransport, uint8_t(card), uint8_t(out) };
    D86OutTsBytes bytes;
    const ExchangeResult result = ReadAfterEcho(peer, request, bytes, timeoutMs);
    // The decoder's return value is not needed: the buffer holds the full 16 bytes and OutTsFields
    // refuses no value.
    if (result)
        DecodeD86OutTsParams(bytes, params);
    return result;
}

ExchangeResult D86WriteOutTs(const Peer& peer, int card, int out, const D86OutTsParams& params, int timeoutMs)
{
    if (!Card(card) || !Out(out))
        return {};
    const uint8_t header[] = { 0x47, kType, kD86CmdSetTransport, uint8_t(card), uint8_t(out) };
    return WriteWithEcho(peer, header, EncodeD86OutTsParams(params), timeoutMs);
}

ExchangeResult D86ReadDeviceIp(const Peer& peer, D86DeviceIp* ip, int timeoutMs)
{
    const uint8_t request[] = { 0x47, kType, kD86CmdGetDeviceIp };
    std::array<uint8_t, kD86DeviceIpSize> bytes;
    const ExchangeResult result = ReadAfterEcho(peer, request, bytes, timeoutMs);
    if (result)
        DecodeD86DeviceIp(bytes, ip);
    return result;
}

ExchangeResult D86WriteDeviceIp(const Peer& peer, const D86DeviceIp& ip, int timeoutMs)
{
    // No card number follows the command, as the address belongs to the whole device.
    const uint8_t header[] = { 0x47, kType, kD86CmdSetDeviceIp };
    return WriteWithEcho(peer, header, EncodeD86DeviceIp(ip), timeoutMs);
}

ExchangeResult D86ReadLayout(const Peer& peer, D86Layout* layout, int timeoutMs)
{
    const uint8_t request[] = { 0x47, kType, kD86CmdHardwareLayout };
    std::array<uint8_t, kD86LayoutReplySize> reply;
    const ExchangeResult result = ReadAfterEcho(peer, request, reply, timeoutMs);
    if (result)
        *layout = DecodeD86Layout(reply);
    return result;
}

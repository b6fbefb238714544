/*
 * Builds and exchanges the binary requests that read and change a remultiplexer's parameter
 * record, program lists, selection table, PID pass table and system values, and keeps the data of
 * one page in RemuxModel. The exchange routines validate their arguments first, then build a
 * request, send it through the shared helpers and decode the reply only when its echo and length
 * hold. An argument they refuse gives an empty result, which means NotSent. The selection table
 * travels whole, so changing one program is a read, a one-byte change and a write. A separate
 * builder assembles the NIT section, which goes out as packets without a reply.
 */
#include "Remux/RemuxRecord.h"

#include "z/bytes.h"
#include "z/psi.h"
#include "z/segmented.h"
#include "z/trace.h"
#include "z/udp.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <memory>

// Kind is kept as a reference, so the RemuxKind passed in must outlive the model. For the 0x52
// kind this gives 8 elements in each per-channel table and a selection of 4 x 128 = 512 zero
// bytes.
RemuxModel::RemuxModel(const RemuxKind& kind)
    : Kind(kind),
      PidPass(size_t(kind.Tables)),
      InPrograms(size_t(kind.Tables)),
      OutPrograms(size_t(kind.Tables)),
      PrgOnOff(size_t(kind.SelectionRows * kRemuxSelectionRowSize), 0),
      InCa(size_t(kind.Tables)),
      OutCa(size_t(kind.Tables))
{
}

// Channels count from 1 and elements from 0, so channel 1 is element 0. Callers must test for
// nullptr, which is also the answer for channel 0.
PidPassTable* RemuxModel::PidPassTableOf(int ch)
{
    return ch >= 1 && ch <= Kind.Tables ? &PidPass[size_t(ch - 1)] : nullptr;
}

void RemuxModel::Clear()
{
    for (ZeroedArray<PrgTable>* tables : { &InPrograms, &OutPrograms })
        tables->Clear();
    for (ZeroedArray<CaEmmList>* lists : { &InCa, &OutCa })
        lists->Clear();
    PidPass.Clear();
    // Filled rather than emptied: the vector has to keep its full size, because the selection
    // exchanges refuse a table of any other length.
    std::fill(PrgOnOff.begin(), PrgOnOff.end(), uint8_t(0));
}

namespace {

constexpr uint8_t kLead = 0x47;
constexpr uint8_t kCmdGetParams = 0x03;
constexpr uint8_t kCmdSetParams = 0x04;
constexpr uint8_t kCmdParamGet = 0x01;
constexpr uint8_t kCmdParamSet = 0x02;
constexpr uint16_t kSelectionId = 2;
constexpr uint16_t kSelectionFormat = 2;
constexpr uint8_t kCmdNit = 0x0C;
constexpr int kSystemReplyRoom = 2048;
// Behind a DevParam get's 5 bytes: format and length, then the value.
constexpr size_t kParamValueOffset = 4;
// The format word of a system value's DevParam write.
constexpr uint16_t kParamFormat = 1;

ExchangeResult Failed(ExchangeStatus status, int length) { return ExchangeResult { status, length }; }

bool ValidChannel(const RemuxKind& kind, int ch) { return ch >= 1 && ch <= kind.Tables; }

// A read of a system value: the reply must echo the whole request (command and id or
// sub-command) and hold `length` bytes before anything in it is taken; it lands in a
// 2048-byte room.
ExchangeResult SystemRead(const Peer& peer, std::span<const uint8_t> request, size_t length,
                          std::vector<uint8_t>& reply)
{
    // Sizes and zeroes the caller's buffer, which must stay alive afterwards since SystemValue
    // reads the value out of it.
    reply.assign(kSystemReplyRoom, 0);
    return Ask(peer, request, request, reply, kRemuxSystemTimeoutMs, length, TraceMode::Datagrams);
}

// The value behind a system read's echo, `skip` bytes after it.
ByteReader SystemValue(std::span<const uint8_t> request, const std::vector<uint8_t>& reply,
                       const ExchangeResult& result, size_t skip)
{
    // The view ends where the received bytes end, so the reader cannot take the zero filling
    // behind them for a value.
    ByteReader r(std::span<const uint8_t>(reply).first(size_t(result.length)));
    // Behind a DevParam get this skips 5 + 4 = 9 bytes; behind a PID re-mapping get it skips just
    // the 4 request bytes.
    r.Skip(request.size() + skip);
    return r;
}

// A write of a system value: the header and the value in one datagram; the first `echoed`
// bytes of the header are the command the reply must give back.
ExchangeResult SystemWrite(const Peer& peer, std::span<const uint8_t> header, size_t echoed,
                           std::span<const uint8_t> value)
{
    std::vector<uint8_t> request(header.begin(), header.end());
    request.insert(request.end(), value.begin(), value.end());
    std::vector<uint8_t> reply(kSystemReplyRoom, 0);
    // The min keeps first() within the header when a caller names a longer echo than it has.
    // Length 0 is passed where SystemRead passes a minimum, as no value is taken from a write's
    // reply.
    return Ask(peer, request, header.first(std::min(echoed, header.size())), reply, kRemuxSystemTimeoutMs, 0,
               TraceMode::Datagrams);
}

// 47 t 02 id: the DevParam write's command and id, without its format and length; a
// DevParam get's whole request likewise.
constexpr size_t kParamSetEcho = 5;
// The 5 bytes of command and id, then 2 of format and 2 of length.
constexpr size_t kParamHead = 9;
constexpr int kSelectionTimeoutMs = 1000;

// 47 t 01 id / 47 t 02 id format length, little-endian.
std::vector<uint8_t> ParamGetRequest(uint8_t type, uint16_t id)
{
    std::vector<uint8_t> request(kParamSetEcho);
    ByteWriter w(request);
    w.U8(kLead);
    w.U8(type);
    w.U8(kCmdParamGet);
    w.Le16(id);
    return request;
}

std::vector<uint8_t> ParamSetHeader(uint8_t type, uint16_t id, uint16_t format, uint16_t length)
{
    // Three single bytes and three 16-bit words fill the 9 bytes exactly; a field added here needs
    // kParamHead raised with it.
    std::vector<uint8_t> header(kParamHead);
    ByteWriter w(header);
    w.U8(kLead);
    w.U8(type);
    w.U8(kCmdParamSet);
    w.Le16(id);
    w.Le16(format);
    w.Le16(length);
    return header;
}

} // namespace

ExchangeResult RemuxReadParams(const SelectedPeer& peer, const RemuxKind& kind, std::span<uint8_t> record)
{
    const uint8_t request[] = { kLead, kind.Type, kCmdGetParams };
    return ReadAfterEcho(peer, request, record, kRemuxParamsTimeoutMs);
}

ExchangeResult RemuxWriteParams(const SelectedPeer& peer, const RemuxKind& kind, std::span<const uint8_t> record)
{
    const uint8_t header[] = { kLead, kind.Type, kCmdSetParams };
    return WriteWithEcho(peer, header, record, kRemuxParamsTimeoutMs);
}

ExchangeResult RemuxReadProgramList(const SelectedPeer& peer, const RemuxKind& kind, uint8_t command, int ch,
                                    int timeoutMs, PrgTable& table, CaEmmList& ca)
{
    if (!ValidChannel(kind, ch))
        return {};
    std::vector<uint8_t> reply(kRemuxListBufferSize, 0);
    const ExchangeResult result = ReadSegmentedCmd(peer, kind.Type, command, uint8_t(ch), reply, timeoutMs);
    if (!result)
        return result;
    // Parsed into copies: a list that does not hold together leaves the page's tables whole.
    auto parsedTable = std::make_unique<PrgTable>();
    CaEmmList parsedCa {};
    *parsedTable = table;
    // Both copies start from the caller's present contents, so whatever the parser leaves alone is
    // carried over when they are copied back.
    parsedCa = ca;
    if (!ParsePrgListV2(reply.data(), result.length, *parsedTable, parsedCa))
        return Failed(ExchangeStatus::ShortReply, result.length);
    // Reached only after a full parse, so table and ca change together or not at all.
    table = *parsedTable;
    ca = parsedCa;
    return result;
}

ExchangeResult RemuxApplySelection(const SelectedPeer& peer, const RemuxKind& kind, int ch, int timeoutMs)
{
    if (!ValidChannel(kind, ch))
        return {};
    // The answer is a complete program list, so it needs the same room as a list read although it
    // is dropped on return.
    std::vector<uint8_t> reply(kRemuxListBufferSize, 0);
    return ReadSegmentedCh(peer, kind.Type, kRemuxCmdOutputList, 0x01, uint8_t(ch), reply, timeoutMs);
}

ExchangeResult RemuxReadPrgOnOff(const SelectedPeer& peer, const RemuxKind& kind, std::span<uint8_t> table)
{
    if (table.size() != size_t(kind.SelectionRows * kRemuxSelectionRowSize))
        return {};
    // The device echoes the get, gives format and length, then exactly the table.
    const std::vector<uint8_t> request = ParamGetRequest(kind.Type, kSelectionId);
    std::vector<uint8_t> reply(kRemuxListBufferSize, 0);
    // The 9 head bytes and the table are the least accepted: 9 + 512 = 521 bytes for the 0x52
    // kind.
    ExchangeResult result = Ask(peer, request, request, reply, kSelectionTimeoutMs, kParamHead + table.size(),
                                TraceMode::Datagrams);
    if (!result)
        return result;
    // Ask is given a minimum only; this also turns away a longer reply, whose size would not fit
    // this kind's table.
    if (size_t(result.length) != kParamHead + table.size())
        return Failed(ExchangeStatus::ShortReply, result.length);
    ByteReader r(std::span<const uint8_t>(reply).first(size_t(result.length)));
    r.Skip(kParamHead);
    r.Bytes(table);
    // Callers get the count of table bytes, 512 rather than 521 in the example above, because the
    // head is not handed on.
    result.length = int(table.size());
    return result;
}

ExchangeResult RemuxWritePrgOnOff(const SelectedPeer& peer, const RemuxKind& kind, std::span<const uint8_t> table)
{
    if (table.size() != size_t(kind.SelectionRows * kRemuxSelectionRowSize))
        return {};
    // The length word has 16 bits. The size check above ties it to the kind, so a kind may have at
    // most 511 rows of 128 bytes.
    std::vector<uint8_t> request = ParamSetHeader(kind.Type, kSelectionId, kSelectionFormat, uint16_t(table.size()));
    request.insert(request.end(), table.begin(), table.end());
    std::vector<uint8_t> reply(kRemuxListBufferSize, 0);
    // Only 47 t 02 02 00 must come back; the format, length and table that follow in the request
    // are not compared.
    return Ask(peer, request, std::span<const uint8_t>(request).first(kParamSetEcho), reply, kSelectionTimeoutMs, 0,
               TraceMode::Datagrams);
}

ExchangeResult RemuxSetPrgOnOff(const SelectedPeer& peer, const RemuxKind& kind, int ch, int index, uint8_t value,
                                std::vector<uint8_t>& table)
{
    // The bound is SelectionRows, not Tables: with the 0x52 kind, channels 5 to 8 have program
    // tables but no row in the selection.
    if (ch < 1 || ch > kind.SelectionRows || index < 0 || index >= kRemuxSelectionRowSize)
        return {};
    std::vector<uint8_t> fresh(size_t(kind.SelectionRows * kRemuxSelectionRowSize), 0);
    const ExchangeResult read = RemuxReadPrgOnOff(peer, kind, fresh);
    if (!read)
        return read;
    // Rows lie one after another: channel 3, index 5 is byte 2 x 128 + 5 = 261. The other bytes go
    // back as the device gave them.
    fresh[size_t((ch - 1) * kRemuxSelectionRowSize + index)] = value;
    const ExchangeResult written = RemuxWritePrgOnOff(peer, kind, fresh);
    // After a failed write the caller's table stays as it was, since the change was not confirmed.
    if (written)
        table = std::move(fresh);
    return written;
}

ExchangeResult RemuxModifyProgram(const SelectedPeer& peer, const RemuxKind& kind, const PrgInfo& record)
{
    uint8_t text[kMaxPrgTlvSize];
    const int n = BuildPrgTlvService(record, text, int(sizeof text));
    // A negative n means the record could not be turned into text. The index is checked here as
    // well, before anything is sent.
    if (n < 0 || record.Index < 0 || record.Index >= kMaxPrograms)
        return {};
    return SendPrgModify(peer, kind.Type, uint8_t(record.Channel), record.Index, kRemuxCmdModify,
                         std::span<const uint8_t>(text, size_t(n)));
}

ExchangeResult RemuxReadPidPass(const SelectedPeer& peer, const RemuxKind& kind, int ch, PidPassTable& table)
{
    if (!ValidChannel(kind, ch))
        return {};
    std::vector<uint8_t> list(kRemuxPidPassReadSpace, 0);
    const ExchangeResult result = GetTransparentTable(peer, kind.Type, uint8_t(ch), list);
    if (!result)
        return result;
    // Parsed straight into table without a copy in between, unlike a program list, so leaving
    // table untouched on a bad list rests on ParsePidPassList.
    if (!ParsePidPassList(list.data(), result.length, table))
        return Failed(ExchangeStatus::ShortReply, result.length);
    return result;
}

ExchangeResult RemuxWritePidPass(const SelectedPeer& peer, const RemuxKind& kind, int ch, const PidPassTable& table)
{
    if (!ValidChannel(kind, ch))
        return {};
    // Room for a full table at 4 bytes an entry, the old and the new PID.
    uint8_t entries[4 * kMaxPidPassEntries];
    const int n = BuildPidPassList(entries, int(sizeof entries), table);
    if (n < 0)
        return {};
    return SetTransparentTable(peer, kind.Type, uint8_t(ch), std::span<const uint8_t>(entries, size_t(n)));
}

std::vector<uint8_t> RemuxParamGetRequest(const RemuxKind& kind, uint16_t id)
{
    return ParamGetRequest(kind.Type, id);
}

std::vector<uint8_t> RemuxParamSetHeader(const RemuxKind& kind, uint16_t id, uint16_t length)
{
    return ParamSetHeader(kind.Type, id, kParamFormat, length);
}

ExchangeResult GetPidMapping(const Peer& peer, std::span<const uint8_t> request, bool* remap)
{
    std::vector<uint8_t> reply;
    // One byte beyond the echo is enough, as this command has no format or length words: a 4-byte
    // request needs a reply of at least 5 bytes.
    const ExchangeResult result = SystemRead(peer, request, request.size() + 1, reply);
    // The device's sense is inverted: 0 means re-mapping is on, and a value other than 0 means
    // off.
    if (result)
        *remap = SystemValue(request, reply, result, 0).U8() == 0;
    return result;
}

ExchangeResult SetPidMapping(const Peer& peer, std::span<const uint8_t> header, bool on)
{
    // Same inversion as in GetPidMapping; both have to change together.
    const uint8_t value[] = { uint8_t(on ? 0 : 1) };
    // The whole header is the echo, since it has no format and length words to leave out.
    return SystemWrite(peer, header, header.size(), value);
}

ExchangeResult GetParamU32(const Peer& peer, std::span<const uint8_t> request, uint32_t* value)
{
    std::vector<uint8_t> reply;
    // With a 5-byte get the reply must hold at least 5 + 4 + 4 = 13 bytes.
    const ExchangeResult result = SystemRead(peer, request, request.size() + kParamValueOffset + 4, reply);
    if (result)
        *value = SystemValue(request, reply, result, kParamValueOffset).Le32();
    return result;
}

ExchangeResult SetParamU32(const Peer& peer, std::span<const uint8_t> header, uint32_t value)
{
    uint8_t bytes[4];
    ByteWriter(bytes).Le32(value);
    return SystemWrite(peer, header, kParamSetEcho, bytes);
}

ExchangeResult GetParamU8(const Peer& peer, std::span<const uint8_t> request, uint8_t* value)
{
    std::vector<uint8_t> reply;
    // With a 5-byte get the reply must hold at least 10 bytes, the value being the last of them.
    const ExchangeResult result = SystemRead(peer, request, request.size() + kParamValueOffset + 1, reply);
    if (result)
        *value = SystemValue(request, reply, result, kParamValueOffset).U8();
    return result;
}

ExchangeResult SetParamU8(const Peer& peer, std::span<const uint8_t> header, uint8_t value)
{
    const uint8_t bytes[] = { value };
    return SystemWrite(peer, header, kParamSetEcho, bytes);
}

int BuildRemuxNitBytes(const NitContent& content, int version, uint8_t* out, int capacity)
{
    const std::string& name = content.networkName;
    const std::string& text = content.privateText;
    const bool withPrivate = content.privateTag != 0;
    // The name's length is written as one byte, hence 255. A negative capacity would turn into a
    // huge size_t in the cursor's limit below.
    if (name.size() > 255 || capacity < 0)
        return -1;
    // Two digits make one byte and the descriptor's length is a single byte, so 510 digits at
    // most. With tag 0 the text is neither checked nor used.
    if (withPrivate && (text.size() % 2 != 0 || text.size() / 2 > 255
                        || !std::all_of(text.begin(), text.end(), [](char c) { return HexDigitValue(c) >= 0; })))
        return -1;
    // The extra byte keeps the vector from being empty, so pop_back below is valid even for an
    // empty text. Four digits give 3 bytes here and 2 after it.
    std::vector<uint8_t> privateBytes(text.size() / 2 + 1);
    if (withPrivate)
        HexToBytes(privateBytes.data(), text.data(), int(text.size()));
    privateBytes.pop_back();

    // Written with 12-bit lengths left open and filled in once their loops are known; a
    // section that would pass 1024 bytes (or the room given) fails the cursor.
    ByteWriter w(out, size_t(std::min(capacity, kMaxSectionBytes)));
    // A length counts what follows its own 2 bytes: a field at offset 8 with the loop ending at 15
    // gets 15 - 8 - 2 = 5. After a failed write nothing is patched, because the position no longer
    // describes a whole section.
    auto closeLength = [&w, out](size_t lengthAt) {
        if (w.Ok())
            PutLength12(out + lengthAt, int(w.Position() - lengthAt - 2));
    };
    w.U8(kNitTableId);
    w.Be16(0); // section length
    w.Be16(content.networkId);
    // The version takes bits 1 to 5 and wraps at 32; the low bit marks the section as currently
    // applicable. Version 3 gives 0xC1 | 0x06 = 0xC7.
    w.U8(uint8_t(0xC1 | ((version & 0x1F) << 1)));
    w.U8(0); // section_number
    w.U8(0); // last_section_number
    const size_t networkLoopAt = w.Position();
    w.Be16(0);
    if (withPrivate) {
        w.U8(content.privateTag);
        w.U8(uint8_t(privateBytes.size()));
        w.Bytes(privateBytes);
    }
    closeLength(networkLoopAt);
    const size_t streamLoopAt = w.Position();
    w.Be16(0);
    uint8_t descriptor[kNitDeliveryDescriptorBytes];
    for (const NitCableEntry& e : content.cable) {
        w.Be16(e.transport_stream_id);
        w.Be16(e.original_network_id);
        const size_t entryLoopAt = w.Position();
        w.Be16(0);
        PutCableDeliveryDescriptor(descriptor, e.frequency, e.FEC_outer, e.modulation, e.symbol_rate, e.FEC_inner);
        w.Bytes(descriptor);
        // The network's name travels in every cable entry, behind its delivery system.
        w.U8(0x40);
        w.U8(uint8_t(name.size()));
        w.Bytes(std::span(reinterpret_cast<const uint8_t*>(name.data()), name.size()));
        closeLength(entryLoopAt);
    }
    // Satellite entries follow the cable ones in the same loop and reuse the descriptor buffer,
    // but carry no network name.
    for (const NitSatelliteEntry& e : content.satellite) {
        w.Be16(e.transport_stream_id);
        w.Be16(e.original_network_id);
        const size_t entryLoopAt = w.Position();
        w.Be16(0);
        PutSatelliteDeliveryDescriptor(descriptor, e.frequency, e.orbital_position, e.west_east_flag, e.polarization,
                                       e.modulation, e.symbol_rate, e.FEC_inner);
        w.Bytes(descriptor);
        closeLength(entryLoopAt);
    }
    closeLength(streamLoopAt);
    // Reserved through the cursor so that the CRC counts against the size limit too.
    w.Fill(0, 4); // room for the CRC
    if (!w.Ok())
        return -1;
    const int length = int(w.Position());
    // The section length leaves out the table id and its own 2 bytes: with no entries and no
    // private descriptor, 16 bytes in all give 13. It must be set before the CRC, which covers it.
    PutLength12(out + 1, length - 3);
    AppendSectionCrc(out, length - 4);
    return length;
}

ExchangeResult RemuxSendNitPackets(const SelectedPeer& peer, const RemuxKind& kind, std::span<const uint8_t> packets)
{
    const uint8_t header[] = { kLead, kind.Type, kCmdNit };
    // Refused before a socket is opened when the packets cannot be divided into segments.
    if (SegmentCount(int(sizeof header), int(packets.size()), kRemuxNitChunk) < 0)
        return {};
    CUdpSocket socket;
    if (socket.Open(peer.ip.c_str(), peer.port) < 0 || !socket.PeerValid())
        return {};
    if (!SendSegmentedTo(socket.Handle(), socket.Peer(), header, int(sizeof header), packets.data(),
                         int(packets.size()), kRemuxNitChunk))
        return {};
    // Sent says only that the datagrams left; whether the device took the NIT is not known here.
    // The length counts packet bytes without the segment headers.
    return ExchangeResult { ExchangeStatus::Sent, int(packets.size()) };
}

char FilterFloatKey(const QString& text, char key)
{
    if ((key >= '0' && key <= '9') || key == 8)
        return key;
    // With "12" in the edit a point passes; with "" or "1.5" it is discarded. A minus sign falls
    // through to 0 as well.
    if (key == '.')
        return !text.isEmpty() && !text.contains(QLatin1Char('.')) ? key : 0;
    return 0;
}

// Expects a value above INT_MIN, whose negation an int cannot hold.
int AbsInt(int value)
{
    return value < 0 ? -value : value;
}

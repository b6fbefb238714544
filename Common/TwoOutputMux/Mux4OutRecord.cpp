/*
 * Builds and parses the UDP messages that carry program lists, the selection table, parameters,
 * PID pass tables and rates, and converts the configuration file to and from memory. Encoders
 * return an empty vector for input they cannot express, and WriteEchoed turns that into NotSent.
 * Decoders work on a local copy and assign it to the caller's object once the reply has proved
 * complete, so a failed read leaves the old values. Program lists may span several datagrams,
 * which TPacketedListAssembler joins before ParseMux47PrgList sees them. Byte order differs by
 * message: DevParam fields are little-endian, while PID pass entries and rates are big-endian.
 */
#include "TwoOutputMux/Mux4OutRecord.h"

#include "z/bytes.h"
#include "z/scale.h"
#include "z/udp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

constexpr uint8_t kLead = 0x47;
constexpr uint8_t kDevParamGet = 0x01;
constexpr uint8_t kDevParamSet = 0x02;
constexpr uint8_t kCmdModifyProgram = 0x07;
constexpr uint8_t kCmdPidRemap = 0x0A;
constexpr uint8_t kPidRemapRead = 0x00;
constexpr uint8_t kPidRemapWrite = 0x01;
constexpr uint8_t kCmdRealtime = 0x10;
constexpr std::size_t kDevParamHead = 5;      // 47 type 01/02 id(2)
// Five head bytes, a two-byte format word and a two-byte length come before the value: 5 + 2 + 2 =
// 9.
constexpr std::size_t kDevParamValueAt = 9;
constexpr int kRoutingReadTimeoutMs = 500;
constexpr int kReplyRoom = 2048;
constexpr int kMultiFormFlagAt = 6;
constexpr int kDatagramCountAt = 10;
// Larger than any UDP payload, so a received datagram is not cut off by the buffer.
constexpr int kMaxDatagram = 65536;
// Two bytes that are skipped, two one-byte counts and two 16-bit rates.
constexpr std::size_t kRealtimeStatusSize = 8;

constexpr ExchangeResult Result(ExchangeStatus status, int length = 0) { return { status, length }; }

bool ValidChannel(int channel) { return channel >= 1 && channel <= kMux47Channels; }

// The id goes out low byte first: 0x1234 becomes 34 12. Requests are sent with this head and
// replies are checked against it.
std::array<uint8_t, kDevParamHead> DevParamHead(uint8_t op, uint16_t id)
{
    return { kLead, kMux47Type, op, uint8_t(id), uint8_t(id >> 8) };
}

// A write the device acknowledges by repeating its first `echo` bytes.
ExchangeResult WriteEchoed(const Peer& peer, std::span<const uint8_t> request, std::size_t echo, int timeoutMs)
{
    // The encoders signal input they cannot express with an empty request; it ends here and
    // nothing reaches the device.
    if (request.empty())
        return Result(ExchangeStatus::NotSent);
    std::vector<uint8_t> reply(kReplyRoom);
    return Ask(peer, request, request.first(std::min(echo, request.size())), reply, timeoutMs);
}

// A DevParam get: the reply must echo its head and carry `need` bytes from byte 9. The
// cursor stands at the value.
ExchangeResult ReadDevParam(const Peer& peer, uint16_t id, std::size_t need, std::vector<uint8_t>* reply,
                            ByteReader* value)
{
    const auto request = DevParamHead(kDevParamGet, id);
    std::vector<uint8_t> room(kReplyRoom);
    // The least length asked for includes the value: a four-byte parameter needs 13 bytes, a flag
    // 10.
    const ExchangeResult r =
        Ask(peer, request, request, room, kMux47ParamTimeoutMs, kDevParamValueAt + need, TraceMode::Datagrams);
    if (!r)
        return r;
    // Cut to what was received, so the cursor cannot run into the unused rest of the buffer. The
    // cursor looks into *reply, so the caller has to keep that vector alive and unchanged while
    // reading.
    room.resize(std::size_t(r.length));
    *reply = std::move(room);
    *value = ByteReader(*reply);
    value->Skip(kDevParamValueAt);
    return r;
}

// The form byte and the datagram count of a program list datagram's head; the cursor
// stands behind the head. Not Ok() for a datagram shorter than the head.
struct PacketedHead {
    uint8_t Form = 0;
    uint8_t Count = 0;
};
PacketedHead ReadPacketedHead(ByteReader& r)
{
    PacketedHead head;
    r.Skip(kMultiFormFlagAt);
    head.Form = r.U8();
    // The cursor stands at 7 after the form byte; skipping 10 - 6 - 1 = 3 bytes brings it to the
    // count at 10, and reading that leaves it at 11, where the list data starts.
    r.Skip(kDatagramCountAt - kMultiFormFlagAt - 1);
    head.Count = r.U8();
    return head;
}

// --- the configuration file's records, little-endian as the file keeps them ---------------

// The records are byte-packed, so their multi-byte fields are read and written as values,
// never through a reference.
#define MUX_LE16(field)          \
    if constexpr (kWriting)      \
        c.Le16(uint16_t(field)); \
    else                         \
        field = c.Le16()
#define MUX_LE32(field, type)    \
    if constexpr (kWriting)      \
        c.Le32(uint32_t(field)); \
    else                         \
        field = type(c.Le32())

// One routine for both directions: with a ByteWriter the fields go out, with any other cursor they
// are filled. The order of the calls is the layout of the file, so a field moved or added here
// changes the format for reading and writing alike. kWriting has to keep its name, since the MUX_
// macros refer to it.
template <class Cursor, class Info>
void PrgInfoFields(Cursor& c, Info& p)
{
    constexpr bool kWriting = std::is_same_v<Cursor, ByteWriter>;
    MUX_LE32(p.Channel, int32_t);
    MUX_LE32(p.Index, int32_t);
    MUX_LE16(p.PmtPid);
    MUX_LE16(p.PcrPid);
    FieldU8(c, p.StreamCount);
    FieldBytes(c, p.StreamType);
    for (int i = 0; i < kMaxStreams; ++i) {
        MUX_LE16(p.StreamPid[i]);
    }
    FieldBytes(c, p.Name);
    FieldU8(c, p.Selected);
    FieldU8(c, p.Scrambled);
    // The unused bytes are carried along as well, so a record that is loaded and saved again comes
    // out the same and later fields stay at their offsets.
    FieldBytes(c, p.Unused1);
    MUX_LE32(p.ProgramNumber, uint32_t);
    FieldU8(c, p.EcmCount);
    FieldU8(c, p.Unused2);
    for (int i = 0; i < kMaxEcmPids; ++i) {
        MUX_LE16(p.EcmPid[i]);
    }
    FieldU8(c, p.ServiceType);
    FieldBytes(c, p.ServiceProvider);
    FieldBytes(c, p.Unused3);
}

// Goes through every slot whatever Count says, which keeps the table's size in the file fixed.
// Count is not checked here; DecodeMux4OutConfig does that afterwards.
template <class Cursor, class Table>
void PidPassFields(Cursor& c, Table& t)
{
    constexpr bool kWriting = std::is_same_v<Cursor, ByteWriter>;
    MUX_LE32(t.Count, int32_t);
    for (int i = 0; i < kMaxPidPassEntries; ++i) {
        FieldU8(c, t.Entries[i].OutputMask);
        FieldBytes(c, t.Entries[i].Unused);
        MUX_LE16(t.Entries[i].OldPid);
        MUX_LE16(t.Entries[i].NewPid);
    }
}

// Copies the bytes, because reading a double through an integer pointer would break the language's
// aliasing rules.
uint64_t DoubleBits(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

double BitsDouble(uint64_t bits)
{
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Lays out the whole file in order, for writing and reading alike, and validates nothing: the
// reader may hold any values until DecodeMux4OutConfig has checked them.
template <class Cursor, class Config>
void ConfigFields(Cursor& c, Config& f)
{
    constexpr bool writing = std::is_same_v<Cursor, ByteWriter>;
    constexpr bool kWriting = writing;
    auto i32 = [&c](auto& v) {
        if constexpr (writing)
            c.Le32(uint32_t(v));
        else
            v = int32_t(c.Le32());
    };
    // A double is kept as two 32-bit halves, low half first. 1.0 has the bits 0x3FF0000000000000,
    // so the file holds 00000000 and then 3FF00000, each with its low byte first.
    auto f64 = [&c](auto& v) {
        if constexpr (writing) {
            const uint64_t bits = DoubleBits(v);
            c.Le32(uint32_t(bits));
            c.Le32(uint32_t(bits >> 32));
        } else {
            const uint64_t low = c.Le32();
            const uint64_t high = c.Le32();
            v = BitsDouble(high << 32 | low);
        }
    };
    auto reserved = [&c](auto& bytes) {
        if constexpr (writing)
            c.Bytes(std::span<const uint8_t>(bytes));
        else
            c.Bytes(std::span<uint8_t>(bytes));
    };
    FieldLe16(c, f.Marker);
    reserved(f.ReservedHead);
    // Every record of every list is stored, used or not, so that the sections behind the lists
    // have fixed positions.
    for (auto& table : f.Out) {
        MUX_LE32(table.Count, int32_t);
        for (auto& p : table.Items)
            PrgInfoFields(c, p);
    }
    i32(f.TableSize);
    if constexpr (writing)
        c.Bytes(f.Table);
    else
        c.Bytes(std::span<uint8_t>(f.Table));
    // Includes slot 0, which belongs to no channel: these tables are indexed by the channel number
    // itself, whereas Out is indexed by channel - 1.
    for (auto& t : f.Pass)
        PidPassFields(c, t);
    reserved(f.ReservedPass);
    f64(f.RateA);
    i32(f.TsIdA);
    FieldU8(c, f.NitA);
    FieldU8(c, f.SdtA);
    reserved(f.ReservedA);
    f64(f.RateB);
    i32(f.TsIdB);
    FieldU8(c, f.NitB);
    FieldU8(c, f.SdtB);
    reserved(f.ReservedB);
}

} // namespace

// --- program lists ---------------------------------------------------------------------------

TPacketedListAssembler::TPacketedListAssembler(std::span<const uint8_t> echo)
{
    // Copies no more than m_echo can hold, so a longer echo is cut to its first bytes.
    std::copy_n(echo.begin(), std::min(echo.size(), m_echo.size()), m_echo.begin());
}

// Takes the next datagram and says whether the list needs more, is complete or has failed. The
// data parts are joined in the order of arrival. Once Complete or Failed is reached, further calls
// change nothing and return the same step.
TPacketedListAssembler::Step TPacketedListAssembler::Add(std::span<const uint8_t> datagram)
{
    if (m_step != Step::More)
        return m_step;
    auto fail = [this] {
        // A failed list is dropped at once, so List() does not offer a partial one.
        m_list.clear();
        return m_step = Step::Failed;
    };
    if (CheckAnswer(datagram, m_echo) != ExchangeStatus::Sent)
        return fail();
    ByteReader r(datagram);
    const PacketedHead head = ReadPacketedHead(r);
    // Behind a whole head at least one byte of the list.
    const bool carriesData = r.Remaining() > 0;
    // The first datagram decides the shape of the reply: a form other than 1 means it is the whole
    // list, form 1 means that a counted series follows.
    if (m_received == 0) {
        if (datagram.size() < std::size_t(kPacketedListListHead))
            return fail();
        if (head.Form != 1) {
            m_list.assign(datagram.begin(), datagram.end());
            return m_step = Step::Complete;
        }
        if (!carriesData)
            return fail();
        m_count = head.Count;
        if (m_count < 1 || m_count > kPacketedListMaxDatagrams)
            return fail();
        // The list head is taken from the first datagram alone; of the later ones just the bytes
        // behind their own head are added, so the result reads like one long list.
        m_list.assign(datagram.begin(), datagram.begin() + kPacketedListListHead);
    } else if (!carriesData || head.Form != 1 || head.Count != m_count || m_lastShort) {
        // Later datagrams have to match the first in form and count, and none may follow a short
        // one. With a count of 3, full, full, short is accepted, while full, short fails on the
        // third.
        return fail();
    }
    const auto data = r.View(r.Remaining());
    // More data than one datagram of the series may carry is refused before it is added.
    if (data.size() > std::size_t(kPacketedListDataSize))
        return fail();
    // Only the last datagram may carry less; the list's own counts say where it ends.
    m_lastShort = data.size() < std::size_t(kPacketedListDataSize);
    m_list.insert(m_list.end(), data.begin(), data.end());
    // Completion depends on the number of datagrams received, not on the short one: a last
    // datagram that is exactly full completes the list too.
    if (++m_received == m_count)
        return m_step = Step::Complete;
    return m_step;
}

ExchangeResult ReadPacketedList(const Peer& peer, std::span<const uint8_t> request, int timeoutMs,
                                std::vector<uint8_t>* list)
{
    // The first kPacketedListEchoSize bytes are what each reply is checked against, so a shorter
    // request could not be matched.
    if (request.size() < std::size_t(kPacketedListEchoSize))
        return Result(ExchangeStatus::NotSent);
    CUdpSocket socket;
    socket.Open(peer.ip.c_str(), peer.port);
    if (socket.Send(request.data(), int(request.size())) != int(request.size()))
        return Result(ExchangeStatus::NotSent);
    // The timeout applies to each wait for a datagram, not to the whole list, so a reply in
    // several parts may take longer in total.
    socket.SetRecvTimeout(timeoutMs);
    TPacketedListAssembler assembler(request.first(kPacketedListEchoSize));
    std::vector<uint8_t> datagram(kMaxDatagram);
    for (;;) {
        const int n = socket.Recv(datagram.data(), int(datagram.size()));
        // Silence part-way counts as no reply: the datagrams gathered so far are dropped and *list
        // stays as it was.
        if (n < 0)
            return Result(ExchangeStatus::NoReply);
        const std::span<const uint8_t> got(datagram.data(), std::size_t(n));
        switch (assembler.Add(got)) {
        case TPacketedListAssembler::Step::More:
            continue;
        case TPacketedListAssembler::Step::Failed:
            // The assembler does not say why it failed, so the echo is checked again to tell an
            // answer to something else from a damaged or incomplete list.
            return Result(CheckAnswer(got, request.first(kPacketedListEchoSize)) == ExchangeStatus::WrongEcho
                              ? ExchangeStatus::WrongEcho
                              : ExchangeStatus::ShortReply,
                          n);
        case TPacketedListAssembler::Step::Complete:
            *list = assembler.List();
            // The length given back is that of the joined list, not of the last datagram.
            return Result(ExchangeStatus::Sent, int(list->size()));
        }
    }
}

ExchangeResult ReadMux47InputList(const Peer& peer, int channel, int timeoutMs, std::vector<uint8_t>* list)
{
    // The channel travels as one byte, and a number such as 257 would be cut to 1 by the cast, so
    // the range is checked first.
    if (!ValidChannel(channel))
        return Result(ExchangeStatus::NotSent);
    const uint8_t request[] = { kLead, kMux47Type, kMuxCmdInputList, uint8_t(channel) };
    return ReadPacketedList(peer, request, timeoutMs, list);
}

ExchangeResult ReadMux47OutputList(const SelectedPeer& peer, int channel, int flag, int timeoutMs,
                                   std::vector<uint8_t>* list)
{
    if (!ValidChannel(channel))
        return Result(ExchangeStatus::NotSent);
    const uint8_t request[] = { kLead, kMux47Type, kMuxCmdOutputList, uint8_t(channel), uint8_t(flag) };
    return ReadPacketedList(peer, request, timeoutMs, list);
}

bool ParseMux47PrgList(uint32_t format, std::span<const uint8_t> list, PrgTable& table)
{
    // The parsers take an int length, so the size is limited before it is converted; bytes beyond
    // the capacity are not looked at.
    const int length = int(std::min<std::size_t>(list.size(), kPacketedListCapacity));
    if (format == kPrgListOneDatagram)
        return ParsePrgListBasic(list.data(), length, table);
    if (format == kPrgListService) {
        // This parser also fills a CaEmmList, which is not needed here and is thrown away.
        CaEmmList scratch {};
        return ParsePrgListV2(list.data(), length, table, scratch);
    }
    // A format that is neither of the two gives false with the table untouched.
    return false;
}

// --- the selection table ----------------------------------------------------------------------

int Mux47TableSizeOfFormat(int format)
{
    // 0 stands for an unknown format; the decoder and Mux47FormatOfSize both rely on it.
    switch (format) {
    case 1: return 256;
    case 2: return 512;
    case 3: return 1024;
    default: return 0;
    }
}

int Mux47FormatOfSize(int size)
{
    // Searches the same mapping backwards, so the sizes are written down in one place.
    for (int format = 1; format <= 3; ++format)
        if (Mux47TableSizeOfFormat(format) == size)
            return format;
    return 0;
}

int Mux47RowLength(int size)
{
    // The table is split evenly among the eight channels: 256 bytes give rows of 32 programs, 512
    // give 64 and 1024 give 128. An unknown size gives 0, which SetMux47Route refuses.
    return Mux47FormatOfSize(size) ? size / kMux47Channels : 0;
}

bool DecodeMux47RoutingReply(std::span<const uint8_t> reply, Mux47RoutingTable* table)
{
    const auto head = DevParamHead(kDevParamGet, kMux47RoutingId);
    // Asks for just enough to reach the first table byte; whether the full table came shows when
    // the bytes are read below.
    if (CheckAnswer(reply, head, kDevParamValueAt + 1) != ExchangeStatus::Sent)
        return false;
    ByteReader r(reply);
    r.Skip(head.size());
    // The format word's low byte names the size; its high byte and the length are not read.
    const int size = Mux47TableSizeOfFormat(r.U8());
    // The format byte was at 5, so three more bytes are passed over to reach the table at 9.
    r.Skip(kDevParamValueAt - head.size() - 1);
    if (size == 0)
        return false;
    Mux47RoutingTable read;
    read.Size = size;
    r.Bytes(std::span<uint8_t>(read.Bytes).first(std::size_t(size)));
    // A reply shorter than its format promises is caught here: format 1 needs 9 + 256 = 265 bytes.
    if (!r.Ok())
        return false;
    *table = read;
    return true;
}

std::vector<uint8_t> EncodeMux47RoutingWrite(const Mux47RoutingTable& table)
{
    const int format = Mux47FormatOfSize(table.Size);
    if (format == 0)
        return {};
    // Only Size bytes of the buffer are sent, so a table read in one format goes back in that same
    // format.
    std::vector<uint8_t> out(kDevParamValueAt + std::size_t(table.Size));
    ByteWriter w(out);
    w.Bytes(DevParamHead(kDevParamSet, kMux47RoutingId));
    w.Le16(uint16_t(format));
    w.Le16(uint16_t(table.Size));
    w.Bytes(std::span<const uint8_t>(table.Bytes).first(std::size_t(table.Size)));
    return out;
}

bool SetMux47Route(Mux47RoutingTable* table, int channel, int index, int output)
{
    const int row = Mux47RowLength(table->Size);
    // The index has to fit into the channel's row. With rows of 32, index 32 would otherwise land
    // on the first program of the next channel.
    if (row == 0 || !ValidChannel(channel) || index < 0 || index >= row || output < 0 || output > 2)
        return false;
    // Rows follow each other by channel. In a 512-byte table, channel 3 and index 5 give 2 * 64 +
    // 5 = 133.
    table->Bytes[std::size_t((channel - 1) * row + index)] = uint8_t(output);
    return true;
}

ExchangeResult ReadMux47RoutingTable(const Peer& peer, Mux47RoutingTable* table)
{
    const auto request = DevParamHead(kDevParamGet, kMux47RoutingId);
    std::vector<uint8_t> reply(kReplyRoom);
    // The size of the table is unknown until its format byte has been read, so Ask can require no
    // more than ten bytes; DecodeMux47RoutingReply checks the rest.
    const ExchangeResult r =
        Ask(peer, request, request, reply, kRoutingReadTimeoutMs, kDevParamValueAt + 1, TraceMode::Datagrams);
    if (!r)
        return r;
    if (!DecodeMux47RoutingReply(std::span<const uint8_t>(reply).first(std::size_t(r.length)), table))
        return Result(ExchangeStatus::ShortReply, r.length);
    return r;
}

ExchangeResult WriteMux47RoutingTable(const SelectedPeer& peer, const Mux47RoutingTable& table, int timeoutMs)
{
    // A table of unknown size encodes to nothing and so ends as NotSent.
    return WriteEchoed(peer, EncodeMux47RoutingWrite(table), kDevParamHead, timeoutMs);
}

// --- parameters and flags ----------------------------------------------------------------------

namespace {
// DevParam set of one value (format 1): 47 47 02 id 00 01 00 length value 00; the reply
// must echo the first five bytes.
ExchangeResult WriteDevParamValue(const Peer& peer, uint16_t id, std::span<const uint8_t> value, int timeoutMs)
{
    // The last byte is the closing zero, which the length field does not count: a four-byte value
    // makes a request of 14 bytes with length 4, a flag one of 11 bytes with length 1.
    std::vector<uint8_t> request(kDevParamValueAt + value.size() + 1);
    ByteWriter w(request);
    w.Bytes(DevParamHead(kDevParamSet, id));
    w.Le16(1);
    w.Le16(uint16_t(value.size()));
    w.Bytes(value);
    w.U8(0);
    return WriteEchoed(peer, request, kDevParamHead, timeoutMs);
}
} // namespace

ExchangeResult ReadMux47Param(const Peer& peer, uint16_t id, uint32_t* value)
{
    std::vector<uint8_t> reply;
    ByteReader read;
    const ExchangeResult r = ReadDevParam(peer, id, 4, &reply, &read);
    // *value is written on success alone, so callers can keep a preset value through a failure.
    if (r)
        *value = read.Le32();
    return r;
}

ExchangeResult ReadMux47Flag(const Peer& peer, uint16_t id, bool* on)
{
    std::vector<uint8_t> reply;
    ByteReader read;
    const ExchangeResult r = ReadDevParam(peer, id, 1, &reply, &read);
    // Any value other than 0 counts as on, although WriteMux47Flag sends 0 or 1.
    if (r)
        *on = read.U8() != 0;
    return r;
}

ExchangeResult WriteMux47Param(const Peer& peer, uint16_t id, uint32_t value)
{
    uint8_t bytes[4];
    ByteWriter(bytes).Le32(value);
    return WriteDevParamValue(peer, id, bytes, kMux47WriteTimeoutMs);
}

ExchangeResult WriteMux47Flag(const Peer& peer, uint16_t id, bool on)
{
    const uint8_t bytes[1] = { uint8_t(on ? 1 : 0) };
    return WriteDevParamValue(peer, id, bytes, kMux47ParamTimeoutMs);
}

ExchangeResult ReadMux47PidRemap(const SelectedPeer& peer, int* remap, uint8_t type)
{
    const uint8_t request[] = { kLead, type, kCmdPidRemap, kPidRemapRead };
    std::vector<uint8_t> reply(kReplyRoom);
    // Requires one byte more than the echo, since the state stands right behind the four request
    // bytes.
    const ExchangeResult r = Ask(peer, request, request, reply, kMux47ParamTimeoutMs, sizeof request + 1);
    if (r) {
        ByteReader read(std::span<const uint8_t>(reply).first(std::size_t(r.length)));
        read.Skip(sizeof request);
        *remap = read.U8();
    }
    return r;
}

ExchangeResult WriteMux47PidRemap(const SelectedPeer& peer, bool remap, uint8_t type)
{
    return WriteMux47PidRemapCode(peer, uint8_t(remap ? 1 : 0), type);
}

ExchangeResult WriteMux47PidRemapCode(const SelectedPeer& peer, uint8_t code, uint8_t type)
{
    const uint8_t request[] = { kLead, type, kCmdPidRemap, kPidRemapWrite, code };
    // The echo covers the first four bytes and not the code, so the acknowledgement does not
    // confirm which value the device took.
    return WriteEchoed(peer, request, 4, kMux47ParamTimeoutMs);
}

// --- one program replaced ------------------------------------------------------------------------

std::vector<uint8_t> EncodeMux47ModifiedProgram(const PrgInfo& record, uint32_t format, uint8_t type)
{
    std::vector<uint8_t> tlv(kMaxPrgTlvSize);
    // Stays negative for a format that none of the branches below handles, which gives the same
    // empty result as a builder that fails.
    int length = -1;
    if (format == kPrgListOneDatagram || format == kPrgListSegmented)
        length = BuildPrgTlvEcm(record, tlv.data(), int(tlv.size()));
    else if (format == kPrgListService)
        length = BuildPrgTlvService(record, tlv.data(), int(tlv.size()));
    if (length < 0)
        return {};
    std::vector<uint8_t> out(8 + std::size_t(length));
    ByteWriter w(out);
    w.U8(kLead);
    w.U8(type);
    w.U8(kCmdModifyProgram);
    w.U8(uint8_t(record.Channel));
    // The length is big-endian and also counts the two bytes written next, the zero and the
    // program number. A 100-byte body gives 102, sent as 00 66, in a message of 108 bytes.
    w.Be16(uint16_t(length + 2));
    w.U8(0);
    // Records count programs from 0, the message from 1.
    w.U8(uint8_t(record.Index + 1));
    w.Bytes(std::span<const uint8_t>(tlv).first(std::size_t(length)));
    return out;
}

ExchangeResult SendMux47ModifiedProgram(const Peer& peer, const PrgInfo& record, uint32_t format)
{
    return WriteEchoed(peer, EncodeMux47ModifiedProgram(record, format), 4, kMux47WriteTimeoutMs);
}

// --- PID pass ------------------------------------------------------------------------------------

bool DecodePidPassReply(std::span<const uint8_t> reply, uint8_t type, int channel, PidPassTable* table)
{
    const uint8_t echo[] = { kLead, type, kPidPassCmdRead, uint8_t(channel) };
    // The count byte has to be present behind the four echoed bytes.
    if (CheckAnswer(reply, echo, sizeof echo + 1) != ExchangeStatus::Sent)
        return false;
    ByteReader r(reply);
    r.Skip(sizeof echo);
    const int count = r.U8();
    // Entries has fixed room, so the count is held to it before the loop writes there.
    if (!r.Ok() || count > kMaxPidPassEntries)
        return false;
    PidPassTable read {};
    read.Count = count;
    for (int i = 0; i < count; ++i) {
        PidPassEntry& e = read.Entries[i];
        // Each entry takes seven bytes: mask, two skipped, old PID, new PID. Three entries
        // therefore need a reply of 5 + 3 * 7 = 26 bytes.
        e.OutputMask = r.U8();
        r.Skip(2);   // reserved, not ours
        e.OldPid = r.Be16();
        e.NewPid = r.Be16();
    }
    // Entries missing at the end of a cut-off reply are noticed here, before the caller's table is
    // replaced.
    if (!r.Ok())
        return false;
    *table = read;
    return true;
}

std::vector<uint8_t> EncodePidPassWrite(uint8_t type, int channel, const PidPassTable& table)
{
    if (table.Count < 0 || table.Count > kMaxPidPassEntries)
        return {};
    // An empty table still makes a message of five bytes with count 0. The loop writes seven bytes
    // per entry, and kPidPassWireEntrySize has to agree with that.
    std::vector<uint8_t> out(5 + std::size_t(table.Count) * kPidPassWireEntrySize);
    ByteWriter w(out);
    w.U8(kLead);
    w.U8(type);
    w.U8(kPidPassCmdWrite);
    w.U8(uint8_t(channel));
    w.U8(uint8_t(table.Count));
    for (int i = 0; i < table.Count; ++i) {
        const PidPassEntry& e = table.Entries[i];
        w.U8(e.OutputMask);
        w.Fill(0, 2);
        w.Be16(e.OldPid);
        w.Be16(e.NewPid);
    }
    return out;
}

ExchangeResult ReadPidPassChannel(const Peer& peer, uint8_t type, int channel, PidPassTable* table, int timeoutMs)
{
    const uint8_t request[] = { kLead, type, kPidPassCmdRead, uint8_t(channel) };
    std::vector<uint8_t> reply(kReplyRoom);
    const ExchangeResult r = Ask(peer, request, request, reply, timeoutMs, sizeof request + 1);
    if (!r)
        return r;
    const std::span<const uint8_t> got(reply.data(), std::size_t(r.length));
    // Ask has checked the echo and the least length; a refusal here means that the count or the
    // entries do not fit the reply.
    if (!DecodePidPassReply(got, type, channel, table))
        return Result(ExchangeStatus::ShortReply, r.length);
    return r;
}

ExchangeResult WritePidPassChannel(const Peer& peer, uint8_t type, int channel, const PidPassTable& table)
{
    return WriteEchoed(peer, EncodePidPassWrite(type, channel, table), 4, kMux47WriteTimeoutMs);
}

ExchangeResult ReadMux47PidPassTables(const Peer& peer, Mux47PidPassTables* tables)
{
    // Collected apart from the caller's tables, so a failure at channel 6 does not leave five new
    // channels mixed with three old ones. Slot 0 stays zero.
    Mux47PidPassTables read {};
    ExchangeResult r;
    for (int ch = 1; ch <= kMux47Channels; ++ch) {
        r = ReadPidPassChannel(peer, kMux47Type, ch, &read[std::size_t(ch)]);
        if (!r)
            return r;
    }
    *tables = read;
    return r;
}

ExchangeResult WriteMux47PidPassTables(const Peer& peer, const Mux47PidPassTables& tables)
{
    ExchangeResult r;
    for (int ch = 1; ch <= kMux47Channels; ++ch) {
        r = WritePidPassChannel(peer, kMux47Type, ch, tables[std::size_t(ch)]);
        // Stops at the first channel that fails; the channels written before it stay written on
        // the device.
        if (!r)
            return r;
    }
    return r;
}

std::vector<PidPassItem> PidPassItemsOfTables(const Mux47PidPassTables& tables)
{
    return PidPassItemsOfTables(std::span<const PidPassTable>(tables));
}

std::vector<PidPassItem> PidPassItemsOfTables(std::span<const PidPassTable> tables)
{
    std::vector<PidPassItem> items;
    // The position in the span is the channel number, so slot 0 is passed over: nine tables give
    // channels 1 to 8.
    for (int ch = 1; ch < int(tables.size()); ++ch) {
        const PidPassTable& t = tables[std::size_t(ch)];
        for (int i = 0; i < std::clamp<int>(t.Count, 0, kMaxPidPassEntries); ++i)
            items.push_back({ uint8_t(ch), t.Entries[i].OutputMask, t.Entries[i].OldPid, t.Entries[i].NewPid });
    }
    return items;
}

bool PidPassTablesOfItems(const std::vector<PidPassItem>& items, Mux47PidPassTables* tables)
{
    return PidPassTablesOfItems(items, std::span<PidPassTable>(*tables));
}

// The reverse of PidPassItemsOfTables. Items keep their order within a channel, and channels
// without items come out empty.
bool PidPassTablesOfItems(const std::vector<PidPassItem>& items, std::span<PidPassTable> tables)
{
    std::vector<PidPassTable> built(tables.size());
    for (const PidPassItem& item : items) {
        if (item.Channel < 1 || item.Channel >= tables.size())
            return false;
        PidPassTable& t = built[item.Channel];
        // More items for one channel than its table holds refuse the whole set instead of dropping
        // the surplus.
        if (t.Count >= kMaxPidPassEntries)
            return false;
        PidPassEntry& e = t.Entries[t.Count++];
        e.OutputMask = item.OutputMask;
        e.OldPid = item.OldPid;
        e.NewPid = item.NewPid;
    }
    // Reached when every item found its place, so a false result leaves the caller's tables as
    // they were.
    std::copy(built.begin(), built.end(), tables.begin());
    return true;
}

// --- real-time status -----------------------------------------------------------------------------

int RealtimeRateKbit(uint16_t raw, int divisor)
{
    // The product stays in range: 65535 * 188 is 12320580. A divisor below 1 is taken as 1, and
    // the division rounds down: raw 1000 with divisor 128 gives 188000 / 128 = 1468.
    return int(uint32_t(raw) * 188u / uint32_t(std::max(divisor, 1)));
}

bool DecodeRealtimeStatus(std::span<const uint8_t> reply, RealtimeStatus* status, int divisor)
{
    ByteReader r = RecordReader(reply, kRealtimeStatusSize);
    r.Skip(2);
    RealtimeStatus s;
    s.CountA = r.U8();
    s.CountB = r.U8();
    s.RateA = RealtimeRateKbit(r.Be16(), divisor);
    s.RateB = RealtimeRateKbit(r.Be16(), divisor);
    // *status is replaced after the whole record was read, so a bad reply leaves the last rates
    // standing.
    if (!r.AtEnd())
        return false;
    *status = s;
    return true;
}

ExchangeResult ReadRealtimeRates(const SelectedPeer& peer, RealtimeStatus* status, int divisor, int timeoutMs)
{
    const uint8_t request[] = { kLead, kCmdRealtime, 0x00, 0x00 };
    // The device fills the reply's first two bytes as it likes: only the length is held to.
    std::vector<uint8_t> reply(1024);
    // The empty echo means that any datagram of at least eight bytes passes this step.
    const ExchangeResult r = Ask(peer, request, {}, reply, timeoutMs, kRealtimeStatusSize);
    if (!r)
        return r;
    if (!DecodeRealtimeStatus(std::span<const uint8_t>(reply).first(std::size_t(r.length)), status, divisor))
        return Result(ExchangeStatus::ShortReply, r.length);
    return r;
}

// --- the configuration file -----------------------------------------------------------------------

std::vector<uint8_t> EncodeMux4OutConfig(const Mux4OutConfig& config)
{
    std::vector<uint8_t> out(kMux4OutConfigFileSize);
    ByteWriter w(out);
    ConfigFields(w, config);
    return out;
}

std::unique_ptr<Mux4OutConfig> DecodeMux4OutConfig(std::span<const uint8_t> file, uint32_t format)
{
    // The layout has no optional parts, so any other size cannot be such a file.
    if (file.size() != std::size_t(kMux4OutConfigFileSize))
        return nullptr;
    // Held on the heap, since eight full program lists are far too large to put on the stack
    // lightly.
    auto config = std::make_unique<Mux4OutConfig>();
    ByteReader r(file);
    ConfigFields(r, *config);
    // The table size is checked because sending the selection table later needs a size that has a
    // format number.
    if (!r.AtEnd() || config->Marker != 1 || Mux47FormatOfSize(config->TableSize) == 0)
        return nullptr;
    for (int ch = 1; ch <= kMux47Channels; ++ch) {
        const PrgTable& t = config->Out[ch - 1];
        // Has to come before the loop below, which uses the count to index Items.
        if (t.Count < 0 || t.Count > kMaxPrograms)
            return nullptr;
        for (int i = 0; i < t.Count; ++i) {
            const PrgInfo& p = t.Items[i];
            // A trial encoding whose bytes are thrown away: a record that cannot be expressed in
            // the device's format rejects the file now, not half-way through sending it. Thus the
            // same file may be accepted for one format and refused for another.
            if (!ValidChannel(p.Channel) || EncodeMux47ModifiedProgram(p, format).empty())
                return nullptr;
        }
    }
    for (int ch = 1; ch <= kMux47Channels; ++ch)
        if (config->Pass[std::size_t(ch)].Count < 0 || config->Pass[std::size_t(ch)].Count > kMaxPidPassEntries)
            return nullptr;
    // These bytes stand for switches, so a value other than 0 or 1 marks the file as invalid.
    for (uint8_t flag : { config->NitA, config->SdtA, config->NitB, config->SdtB })
        if (flag > 1)
            return nullptr;
    // The rates were rebuilt from raw bits, which may spell an infinity or no number at all;
    // neither could be scaled to a rate.
    if (!std::isfinite(config->RateA) || !std::isfinite(config->RateB))
        return nullptr;
    return config;
}

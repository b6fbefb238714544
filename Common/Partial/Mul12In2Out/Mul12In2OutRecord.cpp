/*
 * Builds and exchanges the UDP frames that read and change the settings, routing table, program
 * lists and PID pass tables of a twelve-input multiplexer. Encoders turn values into byte vectors,
 * and the Read and Write functions hand these to a peer and report an ExchangeResult. Single
 * values share one frame, built by EncodeMul12Set and read back by ReadMul12Value, while the
 * routing table has its own two-datagram form. No state is kept between calls: a route change
 * reads the whole table, alters one byte and writes it all back. Readers fill the caller's output
 * only once everything asked for has come.
 */
#include "Partial/Mul12In2Out/Mul12In2OutRecord.h"

#include "z/bytes.h"
#include "z/psi.h"
#include "z/scale.h"
#include "z/udp.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint8_t kLead = 0x47;
constexpr uint8_t kDevParamGet = 0x01;
constexpr uint8_t kDevParamSet = 0x02;
constexpr uint8_t kCmdTableRead = 0x04;
constexpr uint8_t kCmdTableWrite = 0x05;
// Lead, type, command and the two id bytes: the part of a set that WriteMul12Value also passes to
// Ask as the head of the reply.
constexpr std::size_t kDevParamHead = 5;
// The value follows the five head bytes, a 16-bit 1 and a 16-bit length: 5 + 2 + 2 = 9. Table
// replies carry their data from the same offset.
constexpr std::size_t kValueAt = 9;
// Nine header bytes and at least one of data, so taking kValueAt off a reply's size cannot wrap
// below zero.
constexpr std::size_t kTableReplyMin = 10;
constexpr std::size_t kReplyRoom = 2048;
constexpr uint8_t kTableHeadTail[] = { 0x00, 0x64, 0x01, 0x02 };

constexpr ExchangeResult Result(ExchangeStatus status, int length = 0) { return { status, length }; }

bool ValidChannel(int channel) { return channel >= 1 && channel <= kMul12Channels; }

// Sends the datagrams in order through one socket and stops at the first that is empty or goes out
// short. NotSent therefore does not mean that nothing left: earlier datagrams may already be with
// the device. On success the length is the sum of all bytes sent; no reply is awaited.
ExchangeResult SendEach(const SelectedPeer& peer, std::span<const std::vector<uint8_t>> datagrams)
{
    CUdpSocket socket;
    if (socket.Open(peer.ip.c_str(), peer.port) < 0)
        return Result(ExchangeStatus::NotSent);
    int sent = 0;
    for (const auto& d : datagrams) {
        if (d.empty() || socket.Send(d.data(), int(d.size())) != int(d.size()))
            return Result(ExchangeStatus::NotSent);
        sent += int(d.size());
    }
    return Result(ExchangeStatus::Sent, sent);
}

} // namespace

// --- DevParam -------------------------------------------------------------------------------

std::vector<uint8_t> EncodeMul12Set(uint8_t type, uint16_t id, std::span<const uint8_t> value, bool trailingZero)
{
    // The buffer is sized exactly, so the writes below must add up to it. A four-byte value with
    // the trailing zero gives 9 + 4 + 1 = 14 bytes.
    std::vector<uint8_t> out(kValueAt + value.size() + (trailingZero ? 1 : 0));
    ByteWriter w(out);
    w.U8(kLead);
    w.U8(type);
    w.U8(kDevParamSet);
    w.Le16(id);
    w.Le16(1);
    // The length field counts the value alone. The trailing zero, when asked for, is an extra byte
    // beyond it: a four-byte value still says 4 in a 14-byte frame.
    w.Le16(uint16_t(value.size()));
    w.Bytes(value);
    if (trailingZero)
        w.U8(0);
    return out;
}

std::vector<uint8_t> EncodeMul12ParamSet(uint8_t type, uint16_t id, uint32_t value)
{
    uint8_t bytes[4];
    PutLe32(bytes, value);
    return EncodeMul12Set(type, id, bytes, true);
}

std::vector<uint8_t> EncodeMul12FlagSet(uint8_t type, uint16_t id, bool on)
{
    const uint8_t bytes[1] = { uint8_t(on ? 1 : 0) };
    return EncodeMul12Set(type, id, bytes, true);
}

// Asks for one value and copies it out from offset 9. The size of the caller's span sets the
// shortest reply accepted, so a span of four bytes needs 13. On failure the span is left as it
// was, which is why callers decode it only after testing the result.
ExchangeResult ReadMul12Value(const SelectedPeer& peer, uint8_t type, uint16_t id, std::span<uint8_t> value,
                              int timeoutMs)
{
    const uint8_t request[] = { kLead, type, kDevParamGet, uint8_t(id), uint8_t(id >> 8) };
    std::vector<uint8_t> reply(kReplyRoom);
    const ExchangeResult r =
        Ask(peer, request, request, reply, timeoutMs, kValueAt + value.size(), TraceMode::Datagrams);
    if (r) {
        ByteReader bytes(std::span<const uint8_t>(reply).first(std::size_t(r.length)));
        bytes.Skip(kValueAt);
        bytes.Bytes(value);
    }
    return r;
}

// Sends a set and waits for a reply that begins with the set's own first five bytes. A request
// shorter than that is refused as NotSent, which is also how the empty vector of a refusing
// encoder, such as EncodeMul12NitSend, ends up here.
ExchangeResult WriteMul12Value(const SelectedPeer& peer, std::span<const uint8_t> request, int timeoutMs)
{
    if (request.size() < kDevParamHead)
        return Result(ExchangeStatus::NotSent);
    std::vector<uint8_t> reply(kReplyRoom);
    return Ask(peer, request, request.first(kDevParamHead), reply, timeoutMs);
}

ExchangeResult ReadMul12Param(const SelectedPeer& peer, uint8_t type, uint16_t id, uint32_t* value)
{
    uint8_t bytes[4];
    const ExchangeResult r = ReadMul12Value(peer, type, id, bytes);
    if (r)
        *value = GetLe32(bytes);
    return r;
}

// Unlike the flag writes, this does not wait for a reply: success says only that the datagram went
// out.
ExchangeResult WriteMul12Param(const SelectedPeer& peer, uint8_t type, uint16_t id, uint32_t value)
{
    return SendOnly(peer, EncodeMul12ParamSet(type, id, value));
}

ExchangeResult ReadMul12Flag(const SelectedPeer& peer, uint8_t type, uint16_t id, bool* on)
{
    uint8_t byte[1];
    const ExchangeResult r = ReadMul12Value(peer, type, id, byte);
    if (r)
        *on = byte[0] != 0;
    return r;
}

ExchangeResult WriteMul12Flag(const SelectedPeer& peer, uint8_t type, uint16_t id, bool on)
{
    return WriteMul12Value(peer, EncodeMul12FlagSet(type, id, on));
}

double Mul12RateMbps(uint32_t kbit)
{
    // The step through float keeps 24 significant bits, so counts above 16,777,216 may be rounded:
    // 16,777,217 is divided as 16,777,216.
    return double(float(kbit)) / kMul12KbitPerMbit;
}

uint32_t Mul12RateKbit(double mbps)
{
    return ScaleToUnits(mbps, kMul12KbitPerMbit);
}

// --- IP outputs -------------------------------------------------------------------------------

std::array<uint8_t, kMul12IpTextSize> Mul12IpText(uint32_t address)
{
    // Starts zeroed and is filled to one byte short of its size, so the last byte stays as the
    // terminator ParseMul12IpText looks for.
    std::array<uint8_t, kMul12IpTextSize> text {};
    char buffer[kMul12IpTextSize + 1];
    // Each octet is padded to three digits, so the text has the same length for every address:
    // 0xC0A80105 becomes 192.168.001.005.
    std::snprintf(buffer, sizeof buffer, "%3.3d.%3.3d.%3.3d.%3.3d", int(address >> 24), int((address >> 16) & 0xFF),
                  int((address >> 8) & 0xFF), int(address & 0xFF));
    std::copy_n(buffer, kMul12IpTextSize - 1, text.begin());
    return text;
}

// Accepts only text with a zero byte inside the span, so the string never runs past the field. The
// address comes back in host order with the first octet on top, as Mul12IpText takes it; on
// failure the output is untouched.
bool ParseMul12IpText(std::span<const uint8_t> text, uint32_t* address)
{
    const auto end = std::find(text.begin(), text.end(), uint8_t(0));
    if (end == text.end())
        return false;
    const std::string s(text.begin(), end);
    in_addr a {};
    if (!ParseIpv4(s.c_str(), &a))
        return false;
    *address = ntohl(a.s_addr);
    return true;
}

std::vector<uint8_t> EncodeMul12IpEnableSet(uint8_t type, int output, bool on)
{
    const uint8_t bytes[1] = { uint8_t(on ? 1 : 0) };
    return EncodeMul12Set(type, Mul12IdOf(kMul12IpOnA, kMul12IpOnB, output), bytes, false);
}

std::vector<uint8_t> EncodeMul12IpAddressSet(uint8_t type, int output, uint32_t address)
{
    return EncodeMul12Set(type, Mul12IdOf(kMul12IpAddrA, kMul12IpAddrB, output), Mul12IpText(address), false);
}

std::vector<uint8_t> EncodeMul12IpPortSet(uint8_t type, int output, uint32_t port)
{
    uint8_t bytes[4];
    PutLe32(bytes, port);
    return EncodeMul12Set(type, Mul12IdOf(kMul12IpPortA, kMul12IpPortB, output), bytes, false);
}

// Reads the enable flag, address and port of one output in turn and stops at the first failure.
// The values gather in a local record, so the caller never sees a new address beside an old port.
// Each request has its own timeout, so a slow device can hold the caller for several of them.
ExchangeResult ReadMul12IpOut(const SelectedPeer& peer, uint8_t type, int output, Mul12IpOut* out)
{
    Mul12IpOut read;
    uint8_t on[1];
    ExchangeResult r;
    // Output 2 is asked for its enable flag twice and the later answer counts; any other output is
    // asked once.
    for (int ask = output == 2 ? 2 : 1; ask > 0; --ask) {
        r = ReadMul12Value(peer, type, Mul12IdOf(kMul12IpOnA, kMul12IpOnB, output), on, kMul12IpOutTimeoutMs);
        if (!r)
            return r;
        // Only exactly 1 counts as enabled here, whereas ReadMul12Flag takes any nonzero byte as
        // on.
        read.Enabled = on[0] == 1;
    }
    std::array<uint8_t, kMul12IpTextSize> text {};
    r = ReadMul12Value(peer, type, Mul12IdOf(kMul12IpAddrA, kMul12IpAddrB, output), text, kMul12IpOutTimeoutMs);
    if (!r)
        return r;
    // An answer of full length whose text is no address is reported as ShortReply too, with the
    // length that came.
    if (!ParseMul12IpText(text, &read.Address))
        return Result(ExchangeStatus::ShortReply, r.length);
    uint8_t port[4];
    r = ReadMul12Value(peer, type, Mul12IdOf(kMul12IpPortA, kMul12IpPortB, output), port, kMul12IpOutTimeoutMs);
    if (!r)
        return r;
    read.Port = GetLe32(port);
    *out = read;
    return r;
}

// The order is both enables, then both addresses, then both ports, output 1 before output 2 in
// each pair. A caller that pairs replies or failures with settings depends on these positions.
std::array<std::vector<uint8_t>, 6> EncodeMul12IpOutSets(uint8_t type, const Mul12IpOut& a, const Mul12IpOut& b)
{
    return { EncodeMul12IpEnableSet(type, 1, a.Enabled), EncodeMul12IpEnableSet(type, 2, b.Enabled),
             EncodeMul12IpAddressSet(type, 1, a.Address), EncodeMul12IpAddressSet(type, 2, b.Address),
             EncodeMul12IpPortSet(type, 1, a.Port),       EncodeMul12IpPortSet(type, 2, b.Port) };
}

// --- the selection table -----------------------------------------------------------------------

std::array<std::vector<uint8_t>, 2> EncodeMul12RoutingWrite(const Mul12Kind& kind, std::span<const uint8_t> table)
{
    if (table.size() <= std::size_t(kMul12TableFirstPart) || table.size() > std::size_t(kMul12TableRoom))
        return {};
    const auto datagram = [&](std::span<const uint8_t> part, bool crc) {
        std::vector<uint8_t> d(kMul12TableHead + part.size() + (crc ? 4 : 0));
        ByteWriter w(d);
        w.U8(kLead);
        w.U8(kind.Type);
        w.U8(kCmdTableWrite);
        // Both datagrams carry the size of the whole table, not of their own part, and high byte
        // first, unlike the little-endian fields of the value frames.
        w.Be16(uint16_t(table.size()));
        w.Bytes(kTableHeadTail);
        w.Bytes(part);
        // The checksum covers the whole table although it travels only at the end of the second
        // datagram, and only for kinds with TableCrc set.
        if (crc)
            w.Be32(Crc32Mpeg2(table.data(), int(table.size()), nullptr));
        return d;
    };
    return { datagram(table.first(kMul12TableFirstPart), false),
             datagram(table.subspan(kMul12TableFirstPart), kind.TableCrc) };
}

// Checks both replies, strips nine header bytes from each and appends the second to the first.
// Replies of 509 and 109 bytes give a table of 500 + 100 = 600. The order of the arguments decides
// the order of the data, and the output is replaced only on success.
bool JoinMul12RoutingReplies(uint8_t type, std::span<const uint8_t> first, std::span<const uint8_t> second,
                             std::vector<uint8_t>* table)
{
    const uint8_t head[] = { kLead, type, kCmdTableRead };
    for (const auto part : { first, second })
        if (CheckAnswer(part, head, kTableReplyMin) != ExchangeStatus::Sent)
            return false;
    const std::size_t total = first.size() + second.size() - 2 * kValueAt;
    if (total > std::size_t(kMul12TableRoom))
        return false;
    std::vector<uint8_t> joined(first.begin() + kValueAt, first.end());
    joined.insert(joined.end(), second.begin() + kValueAt, second.end());
    *table = std::move(joined);
    return true;
}

// One request brings two datagrams, joined in the order they arrive. The timeout applies to each
// receive, so the wait can reach twice timeoutMs, and a single datagram without its partner counts
// as NoReply. On success the length is that of the joined table, without headers.
ExchangeResult ReadMul12RoutingTable(const SelectedPeer& peer, uint8_t type, std::vector<uint8_t>* table,
                                     int timeoutMs)
{
    const uint8_t request[] = { kLead, type, kCmdTableRead, 0x00, 0x00 };
    CUdpSocket socket;
    if (socket.Open(peer.ip.c_str(), peer.port) < 0
        || socket.Send(request, int(sizeof request)) != int(sizeof request))
        return Result(ExchangeStatus::NotSent);
    socket.SetRecvTimeout(timeoutMs);
    std::vector<uint8_t> replies[2];
    for (auto& reply : replies) {
        reply.resize(kReplyRoom);
        const int n = socket.Recv(reply.data(), int(reply.size()));
        if (n < 0)
            return Result(ExchangeStatus::NoReply);
        // Cut to what arrived, so the checks and the join see the real length and not the receive
        // room.
        reply.resize(std::size_t(n));
    }
    const int length = int(replies[0].size() + replies[1].size());
    const uint8_t head[] = { kLead, type, kCmdTableRead };
    for (const auto& reply : replies)
        if (const ExchangeStatus status = CheckAnswer(reply, head, kTableReplyMin); status != ExchangeStatus::Sent)
            return Result(status, length);
    // Both answer: what is left to refuse is a table longer than the room.
    if (!JoinMul12RoutingReplies(type, replies[0], replies[1], table))
        return Result(ExchangeStatus::ShortReply, length);
    return Result(ExchangeStatus::Sent, int(table->size()));
}

ExchangeResult WriteMul12RoutingTable(const SelectedPeer& peer, const Mul12Kind& kind, std::span<const uint8_t> table)
{
    const auto datagrams = EncodeMul12RoutingWrite(kind, table);
    // The encoder fills both datagrams or neither, so testing the first is enough.
    if (datagrams[0].empty())
        return Result(ExchangeStatus::NotSent);
    return SendEach(peer, datagrams);
}

// The table holds one byte per program, in rows of kMul12RowLength per channel, with 0, 1 or 2 as
// its output. Channels count from 1 and indexes from 0: channel 3, index 5 lies at 2 *
// kMul12RowLength + 5. Anything out of range returns false and leaves the table unchanged.
bool SetMul12Route(std::vector<uint8_t>* table, int channel, int index, int output)
{
    if (table->size() < std::size_t(kMul12TableSize) || !ValidChannel(channel) || index < 0
        || index >= kMul12RowLength || output < 0 || output > 2)
        return false;
    (*table)[std::size_t((channel - 1) * kMul12RowLength + index)] = uint8_t(output);
    return true;
}

// Reads the table, changes one byte and writes everything back, so the other programs keep the
// routes just read. Nothing is written unless the read gave a complete table. The write awaits no
// reply: Sent means that both datagrams left, not that the device took the route.
ExchangeResult RouteMul12Program(const SelectedPeer& peer, const Mul12Kind& kind, int channel, int index, int output,
                                 int readTimeoutMs)
{
    std::vector<uint8_t> table;
    const ExchangeResult read = ReadMul12RoutingTable(peer, kind.Type, &table, readTimeoutMs);
    if (!read)
        return read;
    if (table.size() < std::size_t(kMul12TableSize))
        return Result(ExchangeStatus::ShortReply, read.length);
    if (!SetMul12Route(&table, channel, index, output))
        return Result(ExchangeStatus::NotSent);
    // A reply may hold more than the table itself. Kinds with a checksum get the table cut to its
    // exact size, so the size field and the checksum cover just that; for the others, the extra
    // bytes go back as they came.
    if (kind.TableCrc)
        table.resize(kMul12TableSize);
    return WriteMul12RoutingTable(peer, kind, table);
}

// --- program lists --------------------------------------------------------------------------------

ExchangeResult ReadMul12InputList(const SelectedPeer& peer, uint8_t type, int channel, int timeoutMs,
                                  std::vector<uint8_t>* list)
{
    if (!ValidChannel(channel))
        return Result(ExchangeStatus::NotSent);
    const uint8_t request[] = { kLead, type, kMuxCmdInputList, uint8_t(channel) };
    return ReadPacketedList(peer, request, timeoutMs, list);
}

ExchangeResult ReadMul12OutputList(const SelectedPeer& peer, uint8_t type, int channel, int flag, int timeoutMs,
                                   std::vector<uint8_t>* list)
{
    if (!ValidChannel(channel))
        return Result(ExchangeStatus::NotSent);
    const uint8_t request[] = { kLead, type, kMuxCmdOutputList, uint8_t(channel), uint8_t(flag) };
    return ReadPacketedList(peer, request, timeoutMs, list);
}

// Lists are decoded with kPrgListService, while SendMul12ModifiedProgram encodes with
// kPrgListSegmented; the two directions use different formats and cannot share one constant.
bool ParseMul12PrgList(std::span<const uint8_t> list, PrgTable& table)
{
    return ParseMux47PrgList(kPrgListService, list, table);
}

ExchangeResult SendMul12ModifiedProgram(const SelectedPeer& peer, uint8_t type, const PrgInfo& record)
{
    const std::vector<uint8_t> request = EncodeMux47ModifiedProgram(record, kPrgListSegmented, type);
    if (request.empty())
        return Result(ExchangeStatus::NotSent);
    return SendOnly(peer, request);
}

// --- PID pass, remapping, NIT ------------------------------------------------------------------------

ExchangeResult ReadMul12PidPassTables(const SelectedPeer& peer, uint8_t type, Mul12PidPassTables* tables)
{
    Mul12PidPassTables read {};
    ExchangeResult r;
    for (int ch = 1; ch <= kMul12Channels; ++ch) {
        r = ReadPidPassChannel(peer, type, ch, &read[std::size_t(ch)], kMul12PidPassTimeoutMs);
        if (!r)
            return r;
    }
    *tables = read;
    return r;
}

// Encodes every channel before the first datagram goes out, then sends them in channel order
// without awaiting replies. After a failure, the channels already sent may have their new tables
// while the rest keep the old.
ExchangeResult WriteMul12PidPassTables(const SelectedPeer& peer, uint8_t type, const Mul12PidPassTables& tables)
{
    std::vector<std::vector<uint8_t>> datagrams;
    for (int ch = 1; ch <= kMul12Channels; ++ch)
        datagrams.push_back(EncodePidPassWrite(type, ch, tables[std::size_t(ch)]));
    return SendEach(peer, datagrams);
}

std::vector<uint8_t> EncodeMul12NitSend(uint8_t type, int output, std::span<const uint8_t> packets)
{
    // The length field has 16 bits, so 65,535 bytes is the most it can state. The empty result
    // makes WriteMul12Nit report NotSent instead of sending a wrapped length.
    if (packets.size() > 0xFFFF)
        return {};
    std::vector<uint8_t> out(kValueAt + packets.size());
    ByteWriter w(out);
    w.U8(kLead);
    w.U8(type);
    w.U8(kDevParamSet);
    w.Le16(Mul12IdOf(kMul12NitSendA, kMul12NitSendB, output));
    w.Le16(1);
    w.Le16(uint16_t(packets.size()));
    w.Bytes(packets);
    return out;
}

ExchangeResult WriteMul12Nit(const SelectedPeer& peer, uint8_t type, int output, std::span<const uint8_t> packets)
{
    return WriteMul12Value(peer, EncodeMul12NitSend(type, output, packets));
}

// --- type 0x79's own values ----------------------------------------------------------------------------

ExchangeResult ReadMul12NetworkId(const SelectedPeer& peer, uint8_t type, int output, uint16_t* id)
{
    uint8_t bytes[2];
    const ExchangeResult r = ReadMul12Value(peer, type, Mul12IdOf(kMul12NetIdA, kMul12NetIdB, output), bytes);
    if (r)
        *id = GetLe16(bytes);
    return r;
}

ExchangeResult WriteMul12NetworkId(const SelectedPeer& peer, uint8_t type, int output, uint16_t id)
{
    // Low byte first, to match GetLe16 in the read: 0x1234 goes out as 34 12.
    const uint8_t bytes[2] = { uint8_t(id), uint8_t(id >> 8) };
    return WriteMul12Value(peer, EncodeMul12Set(type, Mul12IdOf(kMul12NetIdA, kMul12NetIdB, output), bytes, false));
}

ExchangeResult ReadMul12Eit(const SelectedPeer& peer, uint8_t type, Mul12Eit* eit)
{
    Mul12Eit read {};
    // The size of Mul12Eit sets the shortest reply accepted, so changing that type changes what is
    // required of the device as well as what WriteMul12Eit sends.
    const ExchangeResult r = ReadMul12Value(peer, type, kMul12Eit, read);
    if (r)
        *eit = read;
    return r;
}

ExchangeResult WriteMul12Eit(const SelectedPeer& peer, uint8_t type, const Mul12Eit& eit)
{
    return WriteMul12Value(peer, EncodeMul12Set(type, kMul12Eit, eit, false));
}

ExchangeResult ReadMul12PmtFlag(const SelectedPeer& peer, uint8_t type, bool* on)
{
    uint8_t byte[1];
    const ExchangeResult r = ReadMul12Value(peer, type, kMul12PmtFlag, byte);
    if (r)
        *on = byte[0] != 0;
    return r;
}

// Goes out without the trailing zero that EncodeMul12FlagSet appends, so WriteMul12Flag would send
// a different frame, one byte longer.
ExchangeResult WriteMul12PmtFlag(const SelectedPeer& peer, uint8_t type, bool on)
{
    const uint8_t bytes[1] = { uint8_t(on ? 1 : 0) };
    return WriteMul12Value(peer, EncodeMul12Set(type, kMul12PmtFlag, bytes, false));
}

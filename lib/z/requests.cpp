#include "z/requests.h"

#include "z/bytes.h"
#include "z/devnode.h"
#include "z/trace.h"
#include "z/udp.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

using Bytes = std::span<const uint8_t>;

// Every reply is received whole, whatever its length, so that only a routine's own rule
// (and the room its caller gives) decides; no UDP datagram is larger.
constexpr std::size_t kDatagramRoom = 65536;
// Requests that the routines build in their buffers of the device protocol.
constexpr std::size_t kBuildLimit = 2048;
constexpr std::size_t kSmallBuildLimit = 103;
constexpr std::size_t kAnySize = kDatagramRoom;
constexpr int kSlowMs = 3000;
constexpr std::size_t kDevParamHeader = 9;
constexpr std::size_t kMaxTransparentEntries = 255;

constexpr ExchangeResult kNotSent { ExchangeStatus::NotSent, 0 };
constexpr ExchangeResult kNoReply { ExchangeStatus::NoReply, 0 };

enum class Trace { Off, Datagrams, DatagramsAndWait };

// One exchange as every routine performs it: open (500 ms), send, the command's own
// time-out, one receive, close. The reply lands in `room`. Sent with the reply's length,
// NotSent or NoReply. The untraced exchange with no time-out only sends.
ExchangeResult Exchange(const Peer& peer, Bytes request, std::vector<uint8_t>& room, int timeoutMs, Trace trace)
{
    if (request.size() > kDatagramRoom)
        return kNotSent;
    CUdpSocket s;
    s.Open(peer.ip.c_str(), peer.port);
    const int length = int(request.size());
    const int sent = trace == Trace::Off ? s.SendRaw(request.data(), length) : s.Send(request.data(), length);
    if (sent != length)
        return kNotSent;
    if (trace == Trace::Off && timeoutMs <= 0)
        return { ExchangeStatus::Sent, 0 };
    s.SetRecvTimeout(timeoutMs);
    TraceClock clock;
    clock.StartClock();
    room.resize(kDatagramRoom);
    const int n = trace == Trace::Off ? s.RecvRaw(room.data(), int(room.size())) : s.Recv(room.data(), int(room.size()));
    if (trace == Trace::DatagramsAndWait)
        TracePrintf("%d", clock.ElapsedMs());
    if (n < 0)
        return kNoReply;
    return { ExchangeStatus::Sent, n };
}

Bytes ReplyOf(const ExchangeResult& r, const std::vector<uint8_t>& room)
{
    return Bytes(room.data(), std::size_t(r.length));
}

// The rules are applied in order to an accepted reply; the first that fails decides.
ExchangeResult FitsRoom(ExchangeResult r, std::size_t room)
{
    return r && std::size_t(r.length) > room ? kNoReply : r;
}

ExchangeResult Echoes(ExchangeResult r, const std::vector<uint8_t>& room, Bytes echo)
{
    if (r && !StartsWith(ReplyOf(r, room), echo))
        r.status = ExchangeStatus::WrongEcho;
    return r;
}

ExchangeResult Holds(ExchangeResult r, std::size_t n)
{
    if (r && std::size_t(r.length) < n)
        r.status = ExchangeStatus::ShortReply;
    return r;
}

// Hands `n` reply bytes from `at` to out (on Sent only); length becomes what was handed.
ExchangeResult Deliver(ExchangeResult r, const std::vector<uint8_t>& room, std::size_t at, std::size_t n,
                       std::span<uint8_t> out)
{
    if (!r)
        return r;
    std::copy_n(room.begin() + std::ptrdiff_t(at), n, out.begin());
    r.length = int(n);
    return r;
}

std::vector<uint8_t> Joined(Bytes a, Bytes b)
{
    std::vector<uint8_t> joined(a.begin(), a.end());
    joined.insert(joined.end(), b.begin(), b.end());
    return joined;
}

// Header then payload as one datagram within `limit` bytes; any reply.
ExchangeResult SendJoined(const Peer& peer, Bytes header, Bytes payload, std::size_t limit, int timeoutMs,
                          std::vector<uint8_t>& room)
{
    if (header.size() + payload.size() > limit)
        return kNotSent;
    return Exchange(peer, Joined(header, payload), room, timeoutMs, Trace::Datagrams);
}

// Header then payload within `limit` bytes; the reply must begin with the header.
ExchangeResult WriteEchoed(const Peer& peer, Bytes header, Bytes payload, std::size_t limit, int timeoutMs)
{
    std::vector<uint8_t> room;
    return Echoes(SendJoined(peer, header, payload, limit, timeoutMs, room), room, header);
}

// The caller's room takes the whole reply.
ExchangeResult TransactInto(const Peer& peer, Bytes request, std::span<uint8_t> reply, int timeoutMs, Trace trace,
                            bool echo)
{
    std::vector<uint8_t> room;
    ExchangeResult r = FitsRoom(Exchange(peer, request, room, timeoutMs, trace), reply.size());
    if (echo)
        r = Echoes(r, room, request);
    return Deliver(r, room, 0, std::size_t(r.length), reply);
}

// A reply longer than the request that holds out.size() bytes from `offset`; the header is
// not compared. length stays the reply's length.
ExchangeResult TailAt(const Peer& peer, Bytes request, std::size_t offset, std::span<uint8_t> out, int timeoutMs)
{
    std::vector<uint8_t> room;
    ExchangeResult r = Exchange(peer, request, room, timeoutMs, Trace::Datagrams);
    r = Holds(r, request.size() + 1);
    r = Holds(r, offset + out.size());
    if (r)
        std::copy_n(room.begin() + std::ptrdiff_t(offset), out.size(), out.begin());
    return r;
}

// --- pointer-and-length forms ---

bool AnyNegative(std::initializer_list<int> lengths)
{
    return std::any_of(lengths.begin(), lengths.end(), [](int n) { return n < 0; });
}

Bytes In(const uint8_t* data, int length)
{
    return Bytes(data, std::size_t(length));
}

std::span<uint8_t> Out(uint8_t* data, int length)
{
    return std::span<uint8_t>(data, std::size_t(length));
}

Peer PeerOf(const char* ip, int port)
{
    return Peer { ip ? ip : "", port };
}

SelectedPeer SelectedOf(const char* ip)
{
    return SelectedPeer(ip ? ip : "");
}

// Reply length, or -1 when nothing (acceptable) came.
int LengthOrNone(const ExchangeResult& r)
{
    return r ? r.length : -1;
}

} // namespace

SelectedPeer::SelectedPeer(std::string ip) : Peer { std::move(ip), GetSelectedDevPort() } {}

bool StartsWith(std::span<const uint8_t> data, std::span<const uint8_t> prefix)
{
    return data.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), data.begin());
}

// --- exchange routines ---

ExchangeResult UdpTransact(const Peer& peer, std::span<const uint8_t> request, std::span<uint8_t> reply,
                           int timeoutMs)
{
    return TransactInto(peer, request, reply, timeoutMs, Trace::DatagramsAndWait, false);
}

ExchangeResult UdpTransactUntraced(const Peer& peer, std::span<const uint8_t> request, std::span<uint8_t> reply,
                                   int timeoutMs)
{
    return TransactInto(peer, request, reply, timeoutMs, Trace::Off, false);
}

ExchangeResult UdpTransactEcho(const Peer& peer, std::span<const uint8_t> request, std::span<uint8_t> reply,
                               int timeoutMs)
{
    return TransactInto(peer, request, reply, timeoutMs, Trace::Datagrams, true);
}

ExchangeResult ReadAfterEcho(const Peer& peer, std::span<const uint8_t> request, std::span<uint8_t> out,
                             int timeoutMs)
{
    std::vector<uint8_t> room;
    ExchangeResult r = Exchange(peer, request, room, timeoutMs, Trace::Datagrams);
    r = Holds(Echoes(r, room, request), request.size() + out.size());
    return Deliver(r, room, request.size(), out.size(), out);
}

ExchangeResult WriteWithEcho(const Peer& peer, std::span<const uint8_t> header, std::span<const uint8_t> payload)
{
    return WriteEchoed(peer, header, payload, kAnySize, kSlowMs);
}

ExchangeResult ReadReplyTail(const Peer& peer, std::span<const uint8_t> request, std::size_t offset,
                             std::span<uint8_t> out)
{
    ExchangeResult r = TailAt(peer, request, offset, out, 100);
    if (r)
        r.length = int(out.size());
    return r;
}

ExchangeResult ReadWordAfter(const Peer& peer, std::span<const uint8_t> request, uint16_t& value)
{
    uint8_t word[2];
    const ExchangeResult r = TailAt(peer, request, request.size(), word, 100);
    if (r)
        value = GetBe16(word);
    return r;
}

ExchangeResult Read3After(const Peer& peer, std::span<const uint8_t> request, std::span<uint8_t, 3> out)
{
    ExchangeResult r = TailAt(peer, request, request.size(), out, kSlowMs);
    if (r)
        r.length = int(out.size());
    return r;
}

ExchangeResult SendWithWord(const Peer& peer, std::span<const uint8_t> request, uint16_t value)
{
    const uint8_t word[2] = { uint8_t(value >> 8), uint8_t(value) };
    return SendHdrPayload(peer, request, word, 200);
}

ExchangeResult SendHdrPayload(const Peer& peer, std::span<const uint8_t> header, std::span<const uint8_t> payload,
                              int timeoutMs)
{
    std::vector<uint8_t> room;
    return SendJoined(peer, header, payload, kBuildLimit, timeoutMs, room);
}

ExchangeResult Send3Echo(const Peer& peer, std::span<const uint8_t> header, std::span<const uint8_t, 3> value)
{
    return WriteEchoed(peer, header, value, kSmallBuildLimit, 200);
}

// --- command routines ---

ExchangeResult ReadByteParam(const Peer& peer, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t& value)
{
    const uint8_t request[3] = { b0, b1, b2 };
    std::vector<uint8_t> room;
    const ExchangeResult r = Holds(Exchange(peer, request, room, 500, Trace::Datagrams), 4);
    if (r)
        value = room[3];
    return r;
}

ExchangeResult WriteByteParam(const Peer& peer, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t value)
{
    const uint8_t request[4] = { b0, b1, b2, value };
    std::vector<uint8_t> room;
    return Exchange(peer, request, room, 500, Trace::Datagrams);
}

ExchangeResult ReadBlock(const SelectedPeer& peer, uint8_t type, uint8_t command, uint16_t id,
                         std::span<uint8_t> out)
{
    uint8_t request[5] = { 0x47, type, command };
    PutLe16(&request[3], id);
    std::vector<uint8_t> room;
    ExchangeResult r = Exchange(peer, request, room, 1000, Trace::Datagrams);
    if (r && std::size_t(r.length) != kDevParamHeader + out.size())
        r.status = ExchangeStatus::ShortReply;
    return Deliver(r, room, kDevParamHeader, out.size(), out);
}

ExchangeResult WriteBlock(const SelectedPeer& peer, uint8_t type, uint8_t command, uint16_t id, uint16_t format,
                          std::span<const uint8_t> data)
{
    uint8_t header[kDevParamHeader] = { 0x47, type, command };
    PutLe16(&header[3], id);
    PutLe16(&header[5], format);
    PutLe16(&header[7], uint16_t(data.size()));
    std::vector<uint8_t> room;
    return Holds(SendJoined(peer, header, data, kBuildLimit, 1000, room), 1);
}

ExchangeResult SendPrgModify(const SelectedPeer& peer, uint8_t type, uint8_t channel, int programIndex,
                             uint8_t command, std::span<const uint8_t> programText)
{
    const auto length = uint16_t(programText.size());
    const uint8_t header[8] = { 0x47, type, command, channel, uint8_t(length >> 8), uint8_t(length), 0,
                                uint8_t(programIndex + 1) };
    std::vector<uint8_t> room;
    return SendJoined(peer, header, programText, kBuildLimit, 1000, room);
}

ExchangeResult GetPrgOrder(const SelectedPeer& peer, uint8_t type, std::span<uint8_t, kProgramOrderBlockSize> block,
                           int timeoutMs)
{
    const uint8_t request[4] = { 0x47, type, 0x0A, 0x02 };
    return ReadAfterEcho(peer, request, block, timeoutMs);
}

ExchangeResult SetPrgOrder(const SelectedPeer& peer, uint8_t type,
                           std::span<const uint8_t, kProgramOrderBlockSize> block)
{
    // The device takes this one without the 0x47 lead byte.
    const uint8_t header[2] = { type, 0x0A };
    uint8_t copy[kProgramOrderBlockSize];
    std::copy(block.begin(), block.end(), copy);
    copy[0] = 1;
    return WriteWithEcho(peer, header, copy);
}

ExchangeResult ReadMuxRate(const SelectedPeer& peer, uint8_t type, int& status, int& rate)
{
    const uint8_t request[3] = { 0x47, type, 0x10 };
    uint8_t tail[3];
    const ExchangeResult r = ReadAfterEcho(peer, request, tail, 100);
    if (r) {
        status = tail[0];
        rate = GetBe16(&tail[1]) * 188 / 128;
    }
    return r;
}

ExchangeResult GetTransparentTable(const SelectedPeer& peer, uint8_t type, uint8_t channel, std::span<uint8_t> out)
{
    const uint8_t request[4] = { 0x47, type, 0x13, channel };
    std::vector<uint8_t> room;
    const ExchangeResult r = Echoes(Exchange(peer, request, room, kSlowMs, Trace::Datagrams), room, request);
    const std::size_t came = r ? std::size_t(r.length) - sizeof request : 0;
    return Deliver(r, room, sizeof request, std::min(came, out.size()), out);
}

ExchangeResult SetTransparentTable(const SelectedPeer& peer, uint8_t type, uint8_t channel,
                                   std::span<const uint8_t> data)
{
    // The entry count travels in one byte.
    if (data.size() / 4 > kMaxTransparentEntries)
        return kNotSent;
    const uint8_t header[5] = { 0x47, type, 0x12, channel, uint8_t(data.size() / 4) };
    return WriteWithEcho(peer, header, data);
}

// --- pointer-and-length forms ---

int PackCommand5(uint8_t* buffer, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4)
{
    buffer[0] = b0;
    buffer[1] = b1;
    buffer[2] = b2;
    buffer[3] = b3;
    buffer[4] = b4;
    return 5;
}

bool StartsWith(const uint8_t* data, int length, const uint8_t* prefix, int n)
{
    if (AnyNegative({ length, n }))
        return false;
    return StartsWith(In(data, length), In(prefix, n));
}

int Concat(uint8_t* buffer, const uint8_t* a, int aLength, const uint8_t* b, int bLength)
{
    if (aLength > 0)
        std::memcpy(buffer, a, size_t(aLength));
    if (bLength > 0)
        std::memcpy(buffer + aLength, b, size_t(bLength));
    return aLength + bLength;
}

const uint8_t* ReplyAfter(const uint8_t* reply, int replyLength, const uint8_t* request, int requestLength)
{
    return replyLength > requestLength ? reply + requestLength : nullptr;
}

int UdpTransactUntraced(const char* ip, int port, const uint8_t* request, int requestLength, uint8_t* reply,
                        int capacity, int timeoutMs)
{
    if (AnyNegative({ requestLength, capacity }))
        return -1;
    return LengthOrNone(UdpTransactUntraced(PeerOf(ip, port), In(request, requestLength), Out(reply, capacity),
                                            timeoutMs));
}

int UdpTransact(const char* ip, int port, uint8_t* buffer, int capacity, int requestLength, int timeoutMs)
{
    if (AnyNegative({ requestLength, capacity }) || requestLength > capacity)
        return -1;
    return LengthOrNone(UdpTransact(PeerOf(ip, port), In(buffer, requestLength), Out(buffer, capacity), timeoutMs));
}

int UdpTransactTo(const char* ip, int port, const uint8_t* request, int requestLength, uint8_t* reply,
                  int capacity, int timeoutMs)
{
    if (AnyNegative({ requestLength, capacity }))
        return -1;
    return LengthOrNone(UdpTransact(PeerOf(ip, port), In(request, requestLength), Out(reply, capacity), timeoutMs));
}

bool UdpTransactEcho(const char* ip, int port, const uint8_t* request, int requestLength, uint8_t* reply,
                     int capacity, int timeoutMs)
{
    if (AnyNegative({ requestLength, capacity }))
        return false;
    return bool(UdpTransactEcho(PeerOf(ip, port), In(request, requestLength), Out(reply, capacity), timeoutMs));
}

bool ReadAfterEcho(const char* ip, int port, const uint8_t* request, int requestLength, uint8_t* out,
                   int outLength, int timeoutMs)
{
    if (AnyNegative({ requestLength, outLength }))
        return false;
    return bool(ReadAfterEcho(PeerOf(ip, port), In(request, requestLength), Out(out, outLength), timeoutMs));
}

int ReadAfterEchoBig(const char* ip, int port, const uint8_t* request, int requestLength, uint8_t* out,
                     int n, int timeoutMs)
{
    if (AnyNegative({ requestLength, n }))
        return 0;
    const ExchangeResult r = ReadAfterEcho(PeerOf(ip, port), In(request, requestLength), Out(out, n), timeoutMs);
    return r ? r.length : 0;
}

bool WriteWithEcho(const char* ip, int port, const uint8_t* header, int headerLength, const uint8_t* payload,
                   int payloadLength)
{
    if (AnyNegative({ headerLength, payloadLength }))
        return false;
    return bool(WriteWithEcho(PeerOf(ip, port), In(header, headerLength), In(payload, payloadLength)));
}

bool WriteWithEchoSelPort(const char* ip, const uint8_t* header, int headerLength, const uint8_t* payload,
                          int payloadLength)
{
    if (AnyNegative({ headerLength, payloadLength }))
        return false;
    return bool(WriteWithEcho(SelectedOf(ip), In(header, headerLength), In(payload, payloadLength)));
}

int ReadReplyTail(const char* ip, int port, const uint8_t* request, int requestLength, int offset, int n,
                  uint8_t* out)
{
    if (AnyNegative({ requestLength, offset, n }))
        return 0;
    const ExchangeResult r = TailAt(PeerOf(ip, port), In(request, requestLength), std::size_t(offset), Out(out, n), 100);
    return r ? r.length - requestLength : 0;
}

int ReadWordAfter(const char* ip, int port, const uint8_t* request, int requestLength)
{
    uint16_t value = 0;
    if (AnyNegative({ requestLength }) || !ReadWordAfter(PeerOf(ip, port), In(request, requestLength), value))
        return 0;
    return value;
}

int SendWithWord(const char* ip, int port, const uint8_t* request, int requestLength, uint16_t value)
{
    if (AnyNegative({ requestLength }))
        return -1;
    return LengthOrNone(SendWithWord(PeerOf(ip, port), In(request, requestLength), value));
}

int SendHdrPayload(const char* ip, int port, const uint8_t* header, int headerLength, const uint8_t* payload,
                   int payloadLength, int timeoutMs)
{
    if (AnyNegative({ headerLength, payloadLength }))
        return -1;
    return LengthOrNone(SendHdrPayload(PeerOf(ip, port), In(header, headerLength), In(payload, payloadLength),
                                       timeoutMs));
}

bool Read3After(const char* ip, int port, const uint8_t* request, int requestLength, uint8_t* out)
{
    std::memset(out, 0, 3);
    return Read3AfterRaw(ip, port, request, requestLength, out);
}

bool Read3AfterRaw(const char* ip, int port, const uint8_t* request, int requestLength, uint8_t* out)
{
    if (AnyNegative({ requestLength }))
        return false;
    return bool(Read3After(PeerOf(ip, port), In(request, requestLength), std::span<uint8_t, 3>(out, 3)));
}

bool Send3Echo(const char* ip, int port, const uint8_t* header, int headerLength, const uint8_t* value3)
{
    if (AnyNegative({ headerLength }))
        return false;
    return bool(Send3Echo(PeerOf(ip, port), In(header, headerLength), std::span<const uint8_t, 3>(value3, 3)));
}

bool Send3EchoEntry(const char* ip, int port, const uint8_t* header, int headerLength, const uint8_t* value3)
{
    return Send3Echo(ip, port, header, headerLength, value3);
}

int ReadByteParam(const char* ip, int port, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t* out)
{
    *out = 0;
    const ExchangeResult r = ReadByteParam(PeerOf(ip, port), b0, b1, b2, *out);
    return r || r.status == ExchangeStatus::ShortReply ? r.length : -1;
}

int WriteByteParam(const char* ip, int port, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t value)
{
    return LengthOrNone(WriteByteParam(PeerOf(ip, port), b0, b1, b2, value));
}

bool ReadBlock(const char* ip, uint8_t type, uint8_t command, uint16_t id, uint8_t* out, int length)
{
    if (AnyNegative({ length }))
        return false;
    return bool(ReadBlock(SelectedOf(ip), type, command, id, Out(out, length)));
}

bool WriteBlock(const char* ip, uint8_t type, uint8_t command, uint16_t id, uint16_t format, const uint8_t* data,
                int length)
{
    if (AnyNegative({ length }))
        return false;
    return bool(WriteBlock(SelectedOf(ip), type, command, id, format, In(data, length)));
}

void SendPrgModify(const char* ip, uint8_t type, uint8_t channel, int programIndex, uint8_t command,
                   const uint8_t* programText, int length)
{
    if (AnyNegative({ length }))
        return;
    SendPrgModify(SelectedOf(ip), type, channel, programIndex, command, In(programText, length));
}

bool ReadPrgOrderReply(const char* ip, const uint8_t* request, int requestLength, uint8_t* out, int timeoutMs)
{
    if (AnyNegative({ requestLength }))
        return false;
    return bool(ReadAfterEcho(SelectedOf(ip), In(request, requestLength), Out(out, kProgramOrderBlockSize),
                              timeoutMs));
}

bool ParsePrgOrder(const char* ip, uint8_t type, uint8_t* out, int timeoutMs)
{
    return bool(GetPrgOrder(SelectedOf(ip), type, std::span<uint8_t, kProgramOrderBlockSize>(out, kProgramOrderBlockSize),
                            timeoutMs));
}

bool GetPrgOrder(const char* ip, uint8_t type, uint8_t* out, int timeoutMs)
{
    ParsePrgOrder(ip, type, out, timeoutMs);
    return true;
}

bool WritePrgOrder(const char* ip, const uint8_t* header, int headerLength, const uint8_t* block)
{
    return WriteWithEchoSelPort(ip, header, headerLength, block, kProgramOrderBlockSize);
}

bool SetPrgOrder(const char* ip, uint8_t type, const uint8_t* block)
{
    SetPrgOrder(SelectedOf(ip), type, std::span<const uint8_t, kProgramOrderBlockSize>(block, kProgramOrderBlockSize));
    return true;
}

bool ReadMuxRate(const char* ip, uint8_t type, int* status, int* rate)
{
    *status = 0;
    *rate = 0;
    return bool(ReadMuxRate(SelectedOf(ip), type, *status, *rate));
}

bool GetTransparentTable(const char* ip, uint8_t type, uint8_t channel, uint8_t* out, int length)
{
    if (AnyNegative({ length }))
        return false;
    // This form promises the whole length or nothing.
    std::vector<uint8_t> table(static_cast<std::size_t>(length));
    const ExchangeResult r = GetTransparentTable(SelectedOf(ip), type, channel, table);
    if (!r || r.length < length)
        return false;
    std::copy_n(table.begin(), length, out);
    return true;
}

bool SetTransparentTable(const char* ip, uint8_t type, uint8_t channel, const uint8_t* data, int length)
{
    if (AnyNegative({ length }))
        return false;
    return bool(SetTransparentTable(SelectedOf(ip), type, channel, In(data, length)));
}

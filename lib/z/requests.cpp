/*
 * Performs single request-and-reply exchanges with a device over UDP and judges what came back.
 * Exchange sends through a socket of its own, receives once into a 65536-byte vector and returns a
 * status with a length. Answers then holds the reply to the echo rule, and the reading routines
 * copy the wanted bytes to the caller last. A result that has already failed passes through these
 * steps unchanged, so the first failure is the one reported and outputs stay as they were. Writes
 * join header and payload into one datagram first, then take the same path without handing out
 * reply bytes.
 */
#include "z/requests.h"

#include "z/bytes.h"
#include "z/devnode.h"
#include "z/trace.h"
#include "z/udp.h"

#include "platform/core/Cancel.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Bytes = std::span<const uint8_t>;

// Every reply is received whole, whatever its length, so that only a routine's own rule
// (and the room its caller gives) decides; no UDP datagram is larger.
constexpr std::size_t kDatagramRoom = 65536;
// Requests that the routines build in their buffers of the device protocol.
constexpr std::size_t kBuildLimit = 2048;
// Counts header and payload together, so the three value bytes of Send3Echo leave room for a
// header of up to 100 bytes.
constexpr std::size_t kSmallBuildLimit = 103;
// As a limit for SendJoined this adds no bound of its own: SendRequest refuses the same sizes.
constexpr std::size_t kAnySize = kDatagramRoom;
constexpr int kSlowMs = 3000;
// Lead byte, type and command take one byte each; id, format and length take two each, so the
// value starts at byte 9.
constexpr std::size_t kDevParamHeader = 9;
// A parameter write is acknowledged with its command and parameter id (47 type command
// id), a program change with its command and channel (47 type command channel).
constexpr std::size_t kDevParamCommand = 5;
constexpr std::size_t kPrgModifyCommand = 4;
// An entry is four bytes: 1020 bytes give a count of 255, while 1024 would give 256, which one
// byte cannot hold.
constexpr std::size_t kMaxTransparentEntries = 255;

// Also the result for a request refused because of its size, before a socket is opened.
constexpr ExchangeResult kNotSent { ExchangeStatus::NotSent, 0 };
constexpr ExchangeResult kNoReply { ExchangeStatus::NoReply, 0 };

using Trace = TraceMode;

// Opens the socket (500 ms) and sends the request; false when it did not leave whole.
bool SendRequest(CUdpSocket& s, const Peer& peer, Bytes request, Trace trace)
{
    // Tested before the socket opens; the bound also keeps the size within the range of int for
    // the cast below.
    if (request.size() > kDatagramRoom)
        return false;
    s.Open(peer.ip.c_str(), peer.port);
    const int length = int(request.size());
    const int sent = trace == Trace::Off ? s.SendRaw(request.data(), length) : s.Send(request.data(), length);
    return sent == length;
}

// One exchange as every routine performs it: open (500 ms), send, the command's own
// time-out, one receive, close. The reply lands in `room`. Sent with the reply's length,
// NotSent or NoReply. The untraced exchange with no time-out only sends.
ExchangeResult Exchange(const Peer& peer, Bytes request, std::vector<uint8_t>& room, int timeoutMs, Trace trace)
{
    CUdpSocket s;
    if (!SendRequest(s, peer, request, trace))
        return { WaitCancelled() ? ExchangeStatus::Cancelled : ExchangeStatus::NotSent, 0 };
    // Leaves before `room` is sized, so the vector is still empty and the length 0. Held to a
    // non-empty echo, such a result becomes WrongEcho.
    if (trace == Trace::Off && timeoutMs <= 0)
        return { ExchangeStatus::Sent, 0 };
    s.SetRecvTimeout(timeoutMs);
    TraceClock clock;
    clock.StartClock();
    // The vector keeps this full size after the receive, so room.size() says nothing about the
    // reply; only the returned length does.
    room.resize(kDatagramRoom);
    const int n = trace == Trace::Off ? s.RecvRaw(room.data(), int(room.size())) : s.Recv(room.data(), int(room.size()));
    // Has to stand before the test of n, or a wait that ended without a reply would leave no time
    // in the trace.
    if (trace == Trace::DatagramsAndWait)
        TracePrintf("%d", clock.ElapsedMs());
    // Zero is not a failure here: an empty datagram is a reply of length 0, which a non-empty echo
    // then turns into WrongEcho.
    if (n < 0)
        return { NoReplyStatus(), 0 };
    return { ExchangeStatus::Sent, n };
}

// Cuts the oversized buffer down to the bytes that came, so the checks never see the zeros behind
// them.
Bytes ReplyOf(const ExchangeResult& r, const std::vector<uint8_t>& room)
{
    return Bytes(room.data(), std::size_t(r.length));
}

// The rules are applied in order to an accepted reply; the first that fails decides.
ExchangeResult FitsRoom(ExchangeResult r, std::size_t room)
{
    // A 20-byte reply for a 16-byte room becomes NoReply with length 0; a result that had already
    // failed keeps its own status.
    return r && std::size_t(r.length) > room ? kNoReply : r;
}

// The answer rule applied to a received reply.
ExchangeResult Answers(ExchangeResult r, const std::vector<uint8_t>& room, Bytes echo, std::size_t length = 0)
{
    // Only the status is replaced, so a reply that fails the rule still reports how long it was.
    if (r)
        r.status = CheckAnswer(ReplyOf(r, room), echo, length);
    return r;
}

// Hands `n` reply bytes from `at` to out (on Sent only); length becomes what was handed.
ExchangeResult Deliver(ExchangeResult r, const std::vector<uint8_t>& room, std::size_t at, std::size_t n,
                       std::span<uint8_t> out)
{
    // On a failed result `at` and `n` may be meaningless and are not used. On Sent the caller must
    // already have made sure that at + n lies within the reply and n within out, because the copy
    // below does not check.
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

// Header then payload as one datagram within `limit` bytes; the reply as it came.
ExchangeResult SendJoined(const Peer& peer, Bytes header, Bytes payload, std::size_t limit, int timeoutMs,
                          std::vector<uint8_t>& room)
{
    // With a 9-byte header and a limit of 2048, 2039 payload bytes still go out and 2040 do not.
    if (header.size() + payload.size() > limit)
        return kNotSent;
    return Exchange(peer, Joined(header, payload), room, timeoutMs, Trace::Datagrams);
}

// Header then payload within `limit` bytes; the reply must begin with the header.
ExchangeResult WriteEchoed(const Peer& peer, Bytes header, Bytes payload, std::size_t limit, int timeoutMs)
{
    // Holds the reply just long enough to compare its first bytes; the caller gets the status and
    // the length.
    std::vector<uint8_t> room;
    return Answers(SendJoined(peer, header, payload, limit, timeoutMs, room), room, header);
}

ExchangeResult AskInto(const Peer& peer, Bytes request, Bytes echo, std::span<uint8_t> reply, int timeoutMs,
                       std::size_t length, Trace trace)
{
    std::vector<uint8_t> room;
    // The size test comes before the echo test, so a reply too large for the caller's span is
    // NoReply even if its first bytes are wrong. Passing it also guarantees that the copy below
    // fits.
    const ExchangeResult r = Answers(FitsRoom(Exchange(peer, request, room, timeoutMs, trace), reply.size()), room,
                                     echo, length);
    return Deliver(r, room, 0, std::size_t(r.length), reply);
}

} // namespace

SelectedPeer::SelectedPeer(std::string ip) : Peer { std::move(ip), GetSelectedDevPort() } {}

// --- the answer rule ---

ExchangeStatus NoReplyStatus()
{
    return WaitCancelled() ? ExchangeStatus::Cancelled : ExchangeStatus::NoReply;
}

ExchangeStatus CheckAnswer(std::span<const uint8_t> reply, std::span<const uint8_t> echo, std::size_t length)
{
    // The size test must come first, since std::equal reads echo.size() bytes from the reply. An
    // empty echo matches whatever came.
    if (reply.size() < echo.size() || !std::equal(echo.begin(), echo.end(), reply.begin()))
        return ExchangeStatus::WrongEcho;
    // With a 3-byte echo and a length of 4, a matching 3-byte reply is ShortReply, while a 2-byte
    // one has already been WrongEcho above.
    if (reply.size() < length)
        return ExchangeStatus::ShortReply;
    return ExchangeStatus::Sent;
}

ExchangeResult CheckedAnswer(std::span<const uint8_t> reply, std::span<const uint8_t> echo, std::size_t length)
{
    return { CheckAnswer(reply, echo, length), int(reply.size()) };
}

ExchangeResult Ask(const Peer& peer, std::span<const uint8_t> request, std::span<const uint8_t> echo,
                   std::span<uint8_t> reply, int timeoutMs, std::size_t length, TraceMode trace)
{
    return AskInto(peer, request, echo, reply, timeoutMs, length, trace);
}

// --- exchange routines ---

ExchangeResult SendOnly(const Peer& peer, std::span<const uint8_t> datagram, TraceMode trace)
{
    // A failed send is NotSent here even when the wait was cancelled; Exchange tells the two
    // apart.
    CUdpSocket s;
    if (!SendRequest(s, peer, datagram, trace))
        return kNotSent;
    return { ExchangeStatus::Sent, int(datagram.size()) };
}

ExchangeResult UdpTransactEcho(const Peer& peer, std::span<const uint8_t> request, std::span<uint8_t> reply,
                               int timeoutMs)
{
    // The request serves as its own echo, and the length of 0 asks for nothing beyond it: a reply
    // that only repeats the request is Sent.
    return AskInto(peer, request, request, reply, timeoutMs, 0, Trace::Datagrams);
}

ExchangeResult ReadAfterEcho(const Peer& peer, std::span<const uint8_t> request, std::span<uint8_t> out,
                             int timeoutMs)
{
    std::vector<uint8_t> room;
    ExchangeResult r = Exchange(peer, request, room, timeoutMs, Trace::Datagrams);
    // The required length covers the echo and the whole of out, which keeps the copy below within
    // the reply: a 4-byte request and a 194-byte out need at least 198 bytes.
    r = Answers(r, room, request, request.size() + out.size());
    return Deliver(r, room, request.size(), out.size(), out);
}

ExchangeResult WriteWithEcho(const Peer& peer, std::span<const uint8_t> header, std::span<const uint8_t> payload,
                             int timeoutMs)
{
    return WriteEchoed(peer, header, payload, kAnySize, timeoutMs);
}

ExchangeResult ReadReplyTail(const Peer& peer, std::span<const uint8_t> request, std::size_t offset,
                             std::span<uint8_t> out)
{
    std::vector<uint8_t> room;
    ExchangeResult r = Exchange(peer, request, room, 100, Trace::Datagrams);
    // `offset` counts from the start of the reply, so the wanted bytes may overlap the echo. For a
    // 4-byte request, offset 2 and two bytes out, offset + out.size() is only 4; the other operand
    // raises the demand to 5, so a bare echo does not pass.
    r = Answers(r, room, request, std::max(request.size() + 1, offset + out.size()));
    return Deliver(r, room, offset, out.size(), out);
}

ExchangeResult ReadWordAfter(const Peer& peer, std::span<const uint8_t> request, uint16_t& value)
{
    std::vector<uint8_t> room;
    ExchangeResult r = Exchange(peer, request, room, 100, Trace::Datagrams);
    r = Answers(r, room, request, request.size() + 2);
    // High byte first: 0x01 0x2C gives 300. The length in the result stays that of the whole
    // reply.
    if (r)
        value = GetBe16(&room[request.size()]);
    return r;
}

ExchangeResult Read3After(const Peer& peer, std::span<const uint8_t> request, std::span<uint8_t, 3> out)
{
    std::vector<uint8_t> room;
    ExchangeResult r = Exchange(peer, request, room, kSlowMs, Trace::Datagrams);
    r = Answers(r, room, request, request.size() + out.size());
    return Deliver(r, room, request.size(), out.size(), out);
}

ExchangeResult SendWithWord(const Peer& peer, std::span<const uint8_t> request, uint16_t value)
{
    // High byte first, so 300 travels as 0x01 0x2C. The word goes as payload, which keeps it out
    // of the echo the reply must repeat.
    const uint8_t word[2] = { uint8_t(value >> 8), uint8_t(value) };
    return SendHdrPayload(peer, request, word, 200);
}

ExchangeResult SendHdrPayload(const Peer& peer, std::span<const uint8_t> header, std::span<const uint8_t> payload,
                              int timeoutMs)
{
    return WriteEchoed(peer, header, payload, kBuildLimit, timeoutMs);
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
    // The required 4 bytes are the three echoed ones and the value, so room[3] below is a byte
    // that really came.
    const ExchangeResult r = Answers(Exchange(peer, request, room, 500, Trace::Datagrams), room, request, 4);
    if (r)
        value = room[3];
    return r;
}

ExchangeResult WriteByteParam(const Peer& peer, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t value)
{
    // Kept apart from the value because only these three bytes are compared with the reply.
    const uint8_t command[3] = { b0, b1, b2 };
    const uint8_t written[1] = { value };
    return WriteEchoed(peer, command, written, kAnySize, 500);
}

ExchangeResult ReadBlock(const SelectedPeer& peer, uint8_t type, uint8_t command, uint16_t id,
                         std::span<uint8_t> out)
{
    uint8_t request[5] = { 0x47, type, command };
    PutLe16(&request[3], id);
    std::vector<uint8_t> room;
    // No length is given because a minimum would not be enough; the exact test follows. For a
    // 4-byte out the reply must be 13 bytes. The format and length fields in bytes 5 to 8 are not
    // compared.
    ExchangeResult r = Answers(Exchange(peer, request, room, 1000, Trace::Datagrams), room, request);
    // The reply carries exactly the value asked for: more or less is another block.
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
    // The cast cannot send a wrong length: SendJoined refuses data of more than 2039 bytes, far
    // below what 16 bits hold.
    PutLe16(&header[7], uint16_t(data.size()));
    std::vector<uint8_t> room;
    const ExchangeResult r = SendJoined(peer, header, data, kBuildLimit, 1000, room);
    // Only lead byte, type, command and id are compared, so the acknowledgement need not repeat
    // format and length.
    return Answers(r, room, std::span<const uint8_t>(header).first(kDevParamCommand));
}

ExchangeResult SendPrgModify(const SelectedPeer& peer, uint8_t type, uint8_t channel, int programIndex,
                             uint8_t command, std::span<const uint8_t> programText)
{
    const auto length = uint16_t(programText.size());
    // Unlike the little-endian fields of WriteBlock, the length here goes high byte first. The
    // device counts programs from 1, so programIndex 0 travels as 1.
    const uint8_t header[8] = { 0x47, type, command, channel, uint8_t(length >> 8), uint8_t(length), 0,
                                uint8_t(programIndex + 1) };
    std::vector<uint8_t> room;
    const ExchangeResult r = SendJoined(peer, header, programText, kBuildLimit, 1000, room);
    return Answers(r, room, std::span<const uint8_t>(header).first(kPrgModifyCommand));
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
    // The caller's block is read-only, so its first byte is set in a copy; whatever mode it held,
    // 1 is sent.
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
        // Bytes 0x01 0x2C are 300, and 300 * 188 / 128 gives 440. Multiplying first keeps the
        // precision, and even 65535 * 188 fits in an int.
        rate = GetBe16(&tail[1]) * 188 / 128;
    }
    return r;
}

ExchangeResult GetTransparentTable(const SelectedPeer& peer, uint8_t type, uint8_t channel, std::span<uint8_t> out)
{
    const uint8_t request[4] = { 0x47, type, 0x13, channel };
    std::vector<uint8_t> room;
    const ExchangeResult r = Answers(Exchange(peer, request, room, kSlowMs, Trace::Datagrams), room, request);
    // A passed echo check means at least 4 bytes came, so the subtraction cannot wrap below zero.
    // A reply that is only the echo gives 0 and remains Sent with an empty table.
    const std::size_t came = r ? std::size_t(r.length) - sizeof request : 0;
    // A 12-byte reply hands over 8 bytes; with a 6-byte out, the last two are dropped without an
    // error.
    return Deliver(r, room, sizeof request, std::min(came, out.size()), out);
}

ExchangeResult SetTransparentTable(const SelectedPeer& peer, uint8_t type, uint8_t channel,
                                   std::span<const uint8_t> data)
{
    // The entry count travels in one byte.
    if (data.size() / 4 > kMaxTransparentEntries)
        return kNotSent;
    // The count is derived from the data, four bytes to an entry, so 40 bytes are announced as 10
    // entries.
    const uint8_t header[5] = { 0x47, type, 0x12, channel, uint8_t(data.size() / 4) };
    return WriteWithEcho(peer, header, data);
}

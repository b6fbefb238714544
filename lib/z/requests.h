#pragma once
// Request routines: each performs exactly one exchange on a fresh CUdpSocket (open with
// 500 ms, send, set the command's own time-out, one receive, close) and applies its own
// acceptance rule. None retries and none shows anything: the calling page decides.
//
// Every copy out of a reply is bounded by the bytes received and by the out span: a reply
// too short for what is read is a failed exchange and the out stays as it was; bytes
// beyond the out are not taken. A request too large for a routine is not sent.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// --- peers and results ---------------------------------------------------------------

// The device an exchange goes to. The text is owned, so a worker's closure can carry it.
struct Peer {
    std::string ip;
    int port = 0;
};

// The device at `ip` on the port of the device selected in the tree (GetSelectedDevPort):
// every command that carries no port of its own goes there. The port is read when the
// peer is made, so make it on the user-interface thread, before the exchange moves to a
// worker. The routines whose commands always go to the selected port take this type.
struct SelectedPeer : Peer {
    explicit SelectedPeer(std::string ip);
};

enum class ExchangeStatus {
    Sent,       // the reply came and passed the routine's rule (a send-only exchange: sent)
    NotSent,    // nothing left: no dotted quad, no port (nothing selected), a request too
                // large for the routine
    NoReply,    // nothing came from the device's address within the time-out; a datagram
                // too large for the reply room the caller gives counts as none
    WrongEcho,  // the reply does not begin with the bytes the routine compares (a reply
                // shorter than those bytes included)
    ShortReply, // the reply lacks bytes the routine reads (ReadBlock: not exactly the
                // block's length), or does not hold together (a segmented reply whose
                // segments break their bounds, a section that does not decode)
    Cancelled,  // the operator gave the wait up (Escape, Cancel, another device chosen, the
                // window closing): the request in flight may have reached the device, its
                // answer was not waited for, and nothing later leaves
};

// No reply at all: the device stayed silent, or the wait was given up before it answered.
// A read sequence asks nothing more after such a step.
constexpr bool Unanswered(ExchangeStatus status)
{
    return status == ExchangeStatus::NoReply || status == ExchangeStatus::Cancelled;
}

// What one exchange gave. length: on Sent, the number of bytes the routine put into its
// byte-span output, so out.first(length) is exactly what came (Ask and UdpTransactEcho
// put the whole reply into the room given; a fixed-size out is filled whole); a routine
// without one gives the reply's length. On WrongEcho and ShortReply it is the reply's
// length; NotSent and NoReply give 0. On anything but Sent no output is touched.
struct ExchangeResult {
    ExchangeStatus status = ExchangeStatus::NotSent;
    int length = 0;
    explicit operator bool() const { return status == ExchangeStatus::Sent; }
    friend bool operator==(const ExchangeResult&, const ExchangeResult&) = default;
};

// Nothing came back, or nothing could leave (no address, or the wait was given up before
// the request went out): a sequence of reads stops here.
inline bool NothingCame(const ExchangeResult& r)
{
    return Unanswered(r.status) || r.status == ExchangeStatus::NotSent;
}

// What a routine reports when no reply came: Cancelled when the wait of the current
// thread was given up, NoReply otherwise.
ExchangeStatus NoReplyStatus();

// --- the answer rule -----------------------------------------------------------------
//
// Every exchange that expects an answer is held to this one rule, wherever its reply came
// from (a datagram, the serial line, a segmented receive): the reply begins with the
// command bytes the device repeats (`echo`: all of them, sub-command included) and is at
// least `length` bytes long (a length below the echo's counts as the echo's). Sent when it
// holds; WrongEcho when the reply does not begin with the echo (a reply shorter than the
// echo included); ShortReply when it does but lacks bytes that are read from it. A reply
// that fails is a failed exchange: none of its bytes is used.
ExchangeStatus CheckAnswer(std::span<const uint8_t> reply, std::span<const uint8_t> echo, std::size_t length = 0);

// ExchangeResult of a reply received by other means: Sent with the reply's length when
// CheckAnswer holds, otherwise its status (and the reply's length).
ExchangeResult CheckedAnswer(std::span<const uint8_t> reply, std::span<const uint8_t> echo, std::size_t length = 0);

// What an exchange writes to the datagram trace: the datagrams, also the milliseconds
// waited ("%d", also when nothing came), or nothing (the scrambler's and multiplexer's own
// exchanges, the toolbar's generic commands).
enum class TraceMode { Datagrams, DatagramsAndWait, Off };

// One answered exchange: the request goes out, the whole reply lands in `reply` (a
// datagram larger than that room counts as none) and must pass CheckAnswer(echo, length).
// On Sent, length is the reply's length and reply.first(length) is what came; otherwise
// `reply` is not touched. The only routine that hands back a reply's bytes whole.
ExchangeResult Ask(const Peer& peer, std::span<const uint8_t> request, std::span<const uint8_t> echo,
                   std::span<uint8_t> reply, int timeoutMs, std::size_t length = 0,
                   TraceMode trace = TraceMode::DatagramsAndWait);

// --- exchange routines ---------------------------------------------------------------
//
// Every routine performs one exchange and never retries. "Given" time-outs are the
// caller's; the others are the command's own. A reply of any length is received, so only
// the routine's own rule decides; where the caller gives the room for the whole reply
// (Ask, UdpTransactEcho) the reply must fit it. Every routine
// that awaits an answer holds it to the answer rule above, a write's too: the reply must
// repeat the write's header (or its command bytes where a routine says so).

// One datagram for a command the device never answers (it restarts, or simply takes it);
// written to the datagram trace unless `trace` is Off. Sent (length: the bytes sent) when
// the datagram left; NotSent otherwise. Nothing is awaited.
ExchangeResult SendOnly(const Peer& peer, std::span<const uint8_t> datagram, TraceMode trace = TraceMode::Datagrams);
// The reply must begin with the whole request; it goes into `reply`.
ExchangeResult UdpTransactEcho(const Peer& peer, std::span<const uint8_t> request, std::span<uint8_t> reply,
                               int timeoutMs);
// The reply must begin with the whole request and carry out.size() bytes after it, which
// go to out (further bytes are not taken). For replies whose length varies, use
// UdpTransactEcho with a room and read from request.size() to length.
ExchangeResult ReadAfterEcho(const Peer& peer, std::span<const uint8_t> request, std::span<uint8_t> out,
                             int timeoutMs);
// Header then payload, 3000 ms unless the command has its own time-out; the reply must
// begin with the header.
ExchangeResult WriteWithEcho(const Peer& peer, std::span<const uint8_t> header, std::span<const uint8_t> payload,
                             int timeoutMs = 3000);
// 100 ms. The reply must begin with the whole request, be longer than it and hold
// out.size() bytes from its byte `offset`, which go to out.
ExchangeResult ReadReplyTail(const Peer& peer, std::span<const uint8_t> request, std::size_t offset,
                             std::span<uint8_t> out);
// 100 ms. value = the big-endian 16 bits behind the echoed request; a reply without them
// is ShortReply.
ExchangeResult ReadWordAfter(const Peer& peer, std::span<const uint8_t> request, uint16_t& value);
// 3000 ms. The 3 bytes behind the echoed request go to out; a reply without them is
// ShortReply.
ExchangeResult Read3After(const Peer& peer, std::span<const uint8_t> request, std::span<uint8_t, 3> out);
// The request then value as big-endian 16 bits (within 2048 bytes), 200 ms; the reply must
// begin with the request.
ExchangeResult SendWithWord(const Peer& peer, std::span<const uint8_t> request, uint16_t value);
// Header then payload (within 2048 bytes); the reply must begin with the header and is not
// kept.
ExchangeResult SendHdrPayload(const Peer& peer, std::span<const uint8_t> header, std::span<const uint8_t> payload,
                              int timeoutMs);
// Header then the three bytes (within 103 bytes), 200 ms; the reply must begin with the
// header.
ExchangeResult Send3Echo(const Peer& peer, std::span<const uint8_t> header, std::span<const uint8_t, 3> value);

// --- command routines ----------------------------------------------------------------

// b0 b1 b2, 500 ms. value = the fourth byte of a reply that echoes the request; a reply
// that does not is WrongEcho, one without the fourth byte ShortReply.
ExchangeResult ReadByteParam(const Peer& peer, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t& value);
// b0 b1 b2 value, 500 ms; the reply must begin with b0 b1 b2.
ExchangeResult WriteByteParam(const Peer& peer, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t value);
// DevParam read 47 type command id (id little-endian), 1000 ms. The reply must begin with
// those 5 bytes (format and length follow them) and be exactly out.size() + 9 bytes long;
// the value from byte 9 goes to out.
ExchangeResult ReadBlock(const SelectedPeer& peer, uint8_t type, uint8_t command, uint16_t id,
                         std::span<uint8_t> out);
// DevParam write 47 type command id format length, then data (little-endian, within 2048
// bytes), 1000 ms; the reply must begin with 47 type command id.
ExchangeResult WriteBlock(const SelectedPeer& peer, uint8_t type, uint8_t command, uint16_t id, uint16_t format,
                          std::span<const uint8_t> data);
// 47 type command channel length(16 BE) 0 index+1, then the program text (within 2048
// bytes), 1000 ms; the reply must begin with 47 type command channel.
ExchangeResult SendPrgModify(const SelectedPeer& peer, uint8_t type, uint8_t channel, int programIndex,
                             uint8_t command, std::span<const uint8_t> programText);

constexpr int kProgramOrderBlockSize = 194;
// 47 type 0A 02, given time-out; the 194 bytes behind the echo go to block.
ExchangeResult GetPrgOrder(const SelectedPeer& peer, uint8_t type, std::span<uint8_t, kProgramOrderBlockSize> block,
                           int timeoutMs);
// "type 0A" (no 0x47 lead byte) then the block with its mode byte set to 1, 3000 ms; the
// reply must begin with those two bytes. The caller's block is not changed.
ExchangeResult SetPrgOrder(const SelectedPeer& peer, uint8_t type,
                           std::span<const uint8_t, kProgramOrderBlockSize> block);
// 47 type 10, 100 ms. Behind the echo: the status byte and a big-endian value; rate =
// value * 188 / 128 (remainder dropped).
ExchangeResult ReadMuxRate(const SelectedPeer& peer, uint8_t type, int& status, int& rate);
// 47 type 13 channel, 3000 ms; the reply must echo the request. The table behind the echo
// varies in length: as many of its bytes as came, up to out.size(), go to out, and length
// says how many.
ExchangeResult GetTransparentTable(const SelectedPeer& peer, uint8_t type, uint8_t channel, std::span<uint8_t> out);
// 47 type 12 channel (data.size() / 4, at most 255), then data, 3000 ms; the reply must
// begin with that 5-byte header.
ExchangeResult SetTransparentTable(const SelectedPeer& peer, uint8_t type, uint8_t channel,
                                   std::span<const uint8_t> data);

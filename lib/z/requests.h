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
                // block's length; WriteBlock: empty)
};

// What one exchange gave. length: on Sent, the number of bytes the routine put into its
// byte-span output, so out.first(length) is exactly what came (the UdpTransact routines
// put the whole reply into the room given; a fixed-size out is filled whole); a routine
// without one gives the reply's length. On WrongEcho and ShortReply it is the reply's
// length; NotSent and NoReply give 0. On anything but Sent no output is touched.
struct ExchangeResult {
    ExchangeStatus status = ExchangeStatus::NotSent;
    int length = 0;
    explicit operator bool() const { return status == ExchangeStatus::Sent; }
    friend bool operator==(const ExchangeResult&, const ExchangeResult&) = default;
};

// --- exchange routines ---------------------------------------------------------------
//
// Every routine performs one exchange and never retries. "Given" time-outs are the
// caller's; the others are the command's own. A reply of any length is received, so only
// the routine's own rule decides; where the caller gives the room for the whole reply
// (UdpTransact, UdpTransactUntraced, UdpTransactEcho) the reply must fit it.

// Any reply, into `reply` (which may be the request's own buffer). Traces the
// milliseconds waited ("%d"), also when nothing came.
ExchangeResult UdpTransact(const Peer& peer, std::span<const uint8_t> request, std::span<uint8_t> reply,
                           int timeoutMs);
// As UdpTransact on a socket of its own that stays out of the datagram trace (generic
// commands of the toolbar, the scrambler page's own exchanges). With timeoutMs <= 0 it
// only sends: Sent, length 0.
ExchangeResult UdpTransactUntraced(const Peer& peer, std::span<const uint8_t> request, std::span<uint8_t> reply,
                                   int timeoutMs);
// The reply must begin with the whole request; it goes into `reply`.
ExchangeResult UdpTransactEcho(const Peer& peer, std::span<const uint8_t> request, std::span<uint8_t> reply,
                               int timeoutMs);
// The reply must begin with the whole request and carry out.size() bytes after it, which
// go to out (further bytes are not taken). For replies whose length varies, use
// UdpTransactEcho with a room and read from request.size() to length.
ExchangeResult ReadAfterEcho(const Peer& peer, std::span<const uint8_t> request, std::span<uint8_t> out,
                             int timeoutMs);
// Header then payload, 3000 ms; the reply must begin with the header.
ExchangeResult WriteWithEcho(const Peer& peer, std::span<const uint8_t> header, std::span<const uint8_t> payload);
// 100 ms. The reply must be longer than the request and hold out.size() bytes from its
// byte `offset`, which go to out. The header is not compared.
ExchangeResult ReadReplyTail(const Peer& peer, std::span<const uint8_t> request, std::size_t offset,
                             std::span<uint8_t> out);
// 100 ms. value = the big-endian 16 bits behind the request (rule of ReadReplyTail).
ExchangeResult ReadWordAfter(const Peer& peer, std::span<const uint8_t> request, uint16_t& value);
// 3000 ms. The 3 bytes behind the request go to out (rule of ReadReplyTail).
ExchangeResult Read3After(const Peer& peer, std::span<const uint8_t> request, std::span<uint8_t, 3> out);
// The request then value as big-endian 16 bits (within 2048 bytes), 200 ms; any reply.
ExchangeResult SendWithWord(const Peer& peer, std::span<const uint8_t> request, uint16_t value);
// Header then payload (within 2048 bytes); any reply, which is not kept.
ExchangeResult SendHdrPayload(const Peer& peer, std::span<const uint8_t> header, std::span<const uint8_t> payload,
                              int timeoutMs);
// Header then the three bytes (within 103 bytes), 200 ms; the reply must begin with the
// header.
ExchangeResult Send3Echo(const Peer& peer, std::span<const uint8_t> header, std::span<const uint8_t, 3> value);

// True when data begins with all of prefix (data at least as long).
bool StartsWith(std::span<const uint8_t> data, std::span<const uint8_t> prefix);

// --- command routines ----------------------------------------------------------------

// b0 b1 b2, 500 ms. value = the reply's fourth byte; a reply without it is ShortReply.
ExchangeResult ReadByteParam(const Peer& peer, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t& value);
// b0 b1 b2 value, 500 ms; any reply.
ExchangeResult WriteByteParam(const Peer& peer, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t value);
// DevParam read 47 type command id (id little-endian), 1000 ms. The reply must be exactly
// out.size() + 9 bytes long (its header is not compared); the value from byte 9 goes to out.
ExchangeResult ReadBlock(const SelectedPeer& peer, uint8_t type, uint8_t command, uint16_t id,
                         std::span<uint8_t> out);
// DevParam write 47 type command id format length, then data (little-endian, within 2048
// bytes), 1000 ms; any non-empty reply.
ExchangeResult WriteBlock(const SelectedPeer& peer, uint8_t type, uint8_t command, uint16_t id, uint16_t format,
                          std::span<const uint8_t> data);
// 47 type command channel length(16 BE) 0 index+1, then the program text (within 2048
// bytes), 1000 ms; any reply.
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

// --- pointer-and-length forms --------------------------------------------------------
// Each keeps its result convention and forwards to the routine of the same rule above.

// Sends the first requestLength bytes of buffer; the reply lands in the same buffer.
// Reply length or -1. Traces the elapsed milliseconds ("%d").
int UdpTransact(const char* ip, int port, uint8_t* buffer, int capacity, int requestLength, int timeoutMs);
// Reply length or -1.
int UdpTransactTo(const char* ip, int port, const uint8_t* request, int requestLength,
                  uint8_t* reply, int capacity, int timeoutMs);
// The same exchange on a socket of its own that stays out of the datagram trace (the
// generic commands of the toolbar, the scrambler page's own exchanges); replies are still
// taken only from the device asked. With timeoutMs <= 0 it only sends and gives 0. Reply
// length, 0, or -1: nothing sent (no dotted quad, a port outside 1..65535), or nothing
// (or a datagram larger than capacity) came.
int UdpTransactUntraced(const char* ip, int port, const uint8_t* request, int requestLength,
                        uint8_t* reply, int capacity, int timeoutMs);
// True when the reply begins with the whole request.
bool UdpTransactEcho(const char* ip, int port, const uint8_t* request, int requestLength,
                     uint8_t* reply, int capacity, int timeoutMs);
// True, and the outLength bytes after the echo in out, when the reply echoes the whole
// request and carries at least outLength bytes after it.
bool ReadAfterEcho(const char* ip, int port, const uint8_t* request, int requestLength,
                   uint8_t* out, int outLength, int timeoutMs);
// n, and the n bytes after the echo, when the reply is at least requestLength+n long and
// echoes the request; else 0.
int ReadAfterEchoBig(const char* ip, int port, const uint8_t* request, int requestLength,
                     uint8_t* out, int n, int timeoutMs);
// Header then payload, 3000 ms; true when the reply echoes the header.
bool WriteWithEcho(const char* ip, int port, const uint8_t* header, int headerLength,
                   const uint8_t* payload, int payloadLength);
bool WriteWithEchoSelPort(const char* ip, const uint8_t* header, int headerLength,
                          const uint8_t* payload, int payloadLength);
// 100 ms. When the reply is longer than the request: reply length minus request length,
// with n bytes copied to out from the reply's byte `offset`; else 0.
int ReadReplyTail(const char* ip, int port, const uint8_t* request, int requestLength, int offset,
                  int n, uint8_t* out);
// 100 ms. The big-endian 16-bit number behind the request in the reply; 0 otherwise.
int ReadWordAfter(const char* ip, int port, const uint8_t* request, int requestLength);
// The request then value as big-endian 16 bits, 200 ms; reply length or -1.
int SendWithWord(const char* ip, int port, const uint8_t* request, int requestLength, uint16_t value);
// Header then payload (within 2048 bytes); reply length or -1; the reply is not kept.
int SendHdrPayload(const char* ip, int port, const uint8_t* header, int headerLength,
                   const uint8_t* payload, int payloadLength, int timeoutMs);
// 3000 ms. out (3 bytes) zeroed first; true and the 3 bytes behind the request when the
// reply carries them.
bool Read3After(const char* ip, int port, const uint8_t* request, int requestLength, uint8_t* out);
// As Read3After without zeroing out first.
bool Read3AfterRaw(const char* ip, int port, const uint8_t* request, int requestLength, uint8_t* out);
// Header then three bytes, 200 ms; true when the reply echoes the header.
bool Send3Echo(const char* ip, int port, const uint8_t* header, int headerLength, const uint8_t* value3);
bool Send3EchoEntry(const char* ip, int port, const uint8_t* header, int headerLength, const uint8_t* value3);

// Stores a five-byte command header (47, type, command, two operands) at the start of
// buffer, which holds at least 5 bytes; returns 5, where the request's data begins.
int PackCommand5(uint8_t* buffer, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4);

bool StartsWith(const uint8_t* data, int length, const uint8_t* prefix, int n);
int Concat(uint8_t* buffer, const uint8_t* a, int aLength, const uint8_t* b, int bLength);
// Position of the reply byte after the request when the reply is longer, else nullptr.
const uint8_t* ReplyAfter(const uint8_t* reply, int replyLength, const uint8_t* request, int requestLength);

// b0 b1 b2, 500 ms. out = 0 first, then the reply's fourth byte (0 when shorter).
int ReadByteParam(const char* ip, int port, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t* out);
// b0 b1 b2 value, 500 ms; reply length or -1.
int WriteByteParam(const char* ip, int port, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t value);
// DevParam read (47 type command id, id little-endian), selected port, 1000 ms; true
// when the reply is exactly length + 9 bytes, and out holds the value.
bool ReadBlock(const char* ip, uint8_t type, uint8_t command, uint16_t id, uint8_t* out, int length);
// DevParam write (47 type command id format length value, little-endian), selected port,
// 1000 ms; true on any non-empty reply.
bool WriteBlock(const char* ip, uint8_t type, uint8_t command, uint16_t id, uint16_t format,
                const uint8_t* data, int length);
// 47 type command channel len(16 BE) 0 index+1, then the program text; selected port.
void SendPrgModify(const char* ip, uint8_t type, uint8_t channel, int programIndex, uint8_t command,
                   const uint8_t* programText, int length);

// Selected port; true and the 194 bytes behind the 4-byte echo; out unchanged on failure.
bool ReadPrgOrderReply(const char* ip, const uint8_t* request, int requestLength, uint8_t* out, int timeoutMs);
bool ParsePrgOrder(const char* ip, uint8_t type, uint8_t* out, int timeoutMs);
// Always true (the caller's block stays as prepared when nothing came).
bool GetPrgOrder(const char* ip, uint8_t type, uint8_t* out, int timeoutMs);
bool WritePrgOrder(const char* ip, const uint8_t* header, int headerLength, const uint8_t* block);
// Sends "type 0A" then the block with its mode byte set to 1; always true.
bool SetPrgOrder(const char* ip, uint8_t type, const uint8_t* block);
// 47 type 10, selected, 100 ms; the echo is followed by the status byte and a big-endian
// value: rate = value * 188 / 128. Both 0 on failure (also a reply without those 3 bytes).
bool ReadMuxRate(const char* ip, uint8_t type, int* status, int* rate);
// 47 type 13 channel, selected, 3000 ms; true and the length bytes behind the echo.
bool GetTransparentTable(const char* ip, uint8_t type, uint8_t channel, uint8_t* out, int length);
// 47 type 12 channel length/4, then the data, selected, 3000 ms; echo of the 5-byte header.
bool SetTransparentTable(const char* ip, uint8_t type, uint8_t channel, const uint8_t* data, int length);

#pragma once
// Request routines: each performs exactly one exchange on a fresh CUdpSocket (open with
// 500 ms, send, set the command's own time-out, one receive, close) and applies its own
// acceptance rule. None retries and none shows anything: the calling page decides.
//
// "selected" port: GetSelectedDevPort() (the device whose page is shown).
// Every copy behind an echo or a request is bounded by the bytes actually received:
// a reply too short for what is copied out is a failed exchange and out stays as it was.
// A request too large for a routine's buffer is not sent (the routine fails).
#include <cstdint>

// --- exchange routines -------------------------------------------------------------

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
// echoes the request; else 0. Replies up to 131072 bytes.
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

// --- command routines --------------------------------------------------------------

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

constexpr int kProgramOrderBlockSize = 194;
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

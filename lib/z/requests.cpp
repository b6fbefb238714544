#include "z/requests.h"

#include "z/bytes.h"
#include "z/devnode.h"
#include "z/trace.h"
#include "z/udp.h"

#include <cstring>
#include <vector>

namespace {

constexpr int kSharedBuffer = 2048;
constexpr int kByteParamBuffer = 1024;
constexpr int kSmallBuffer = 103;
constexpr int kBigReplyBuffer = 131072;
constexpr int kPrgOrderBuffer = 226;
constexpr int kEchoSlack = 1000;
constexpr int kWriteSlack = 10;
constexpr int kSlowMs = 3000;
constexpr int kDevParamHeader = 9;

// One exchange as every routine performs it: open (500 ms), send, the command's own
// time-out, one receive, close. Reply length or -1.
int Exchange(const char* ip, int port, const uint8_t* request, int requestLength, uint8_t* reply,
             int capacity, int timeoutMs, bool traceElapsed = false)
{
    if (requestLength < 0 || capacity < 0)
        return -1;
    CUdpSocket s;
    s.Open(ip, port);
    s.Send(request, requestLength);
    s.SetRecvTimeout(timeoutMs);
    TraceClock clock;
    clock.StartClock();
    const int n = s.Recv(reply, capacity);
    if (traceElapsed)
        TracePrintf("%d", clock.ElapsedMs());
    return n;
}

// Sends header then payload from one buffer of `capacity` bytes, whose room also takes
// the reply. A request that does not fit is not sent (-1).
int ExchangeBuilt(const char* ip, int port, const uint8_t* header, int headerLength,
                  const uint8_t* payload, int payloadLength, std::vector<uint8_t>& buffer, int capacity,
                  int timeoutMs)
{
    if (headerLength < 0 || payloadLength < 0 || headerLength + payloadLength > capacity)
        return -1;
    buffer.assign(size_t(capacity), 0);
    const int length = Concat(buffer.data(), header, headerLength, payload, payloadLength);
    return Exchange(ip, port, buffer.data(), length, buffer.data(), capacity, timeoutMs);
}

// The reply bytes behind an echo of the whole request, or -1 when the reply did not come
// or does not echo the request.
int EchoedTail(const char* ip, int port, const uint8_t* request, int requestLength,
               std::vector<uint8_t>& reply, int capacity, int timeoutMs)
{
    reply.assign(size_t(capacity), 0);
    const int n = Exchange(ip, port, request, requestLength, reply.data(), capacity, timeoutMs);
    if (!StartsWith(reply.data(), n, request, requestLength))
        return -1;
    return n - requestLength;
}

// Reply length minus request length when the reply is longer than the request and holds
// the n bytes at `offset`, which go to out; 0 otherwise.
int TailAt(const char* ip, int port, const uint8_t* request, int requestLength, int capacity,
           int timeoutMs, int offset, int n, uint8_t* out)
{
    std::vector<uint8_t> reply(size_t(capacity), 0);
    const int r = Exchange(ip, port, request, requestLength, reply.data(), capacity, timeoutMs);
    if (r <= requestLength || offset < 0 || n < 0 || offset > r - n)
        return 0;
    if (n > 0)
        std::memcpy(out, reply.data() + offset, size_t(n));
    return r - requestLength;
}

} // namespace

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
    if (n < 0 || length < n)
        return false;
    return n == 0 || std::memcmp(data, prefix, size_t(n)) == 0;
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
    if (requestLength < 0 || capacity < 0)
        return -1;
    CUdpSocket s;
    s.Open(ip, port);
    if (s.SendRaw(request, requestLength) != requestLength)
        return -1;
    if (timeoutMs <= 0)
        return 0;
    s.SetRecvTimeout(timeoutMs);
    return s.RecvRaw(reply, capacity);
}

int UdpTransact(const char* ip, int port, uint8_t* buffer, int capacity, int requestLength, int timeoutMs)
{
    if (requestLength > capacity)
        return -1;
    return Exchange(ip, port, buffer, requestLength, buffer, capacity, timeoutMs, true);
}

int UdpTransactTo(const char* ip, int port, const uint8_t* request, int requestLength, uint8_t* reply,
                  int capacity, int timeoutMs)
{
    return Exchange(ip, port, request, requestLength, reply, capacity, timeoutMs);
}

bool UdpTransactEcho(const char* ip, int port, const uint8_t* request, int requestLength, uint8_t* reply,
                     int capacity, int timeoutMs)
{
    const int n = Exchange(ip, port, request, requestLength, reply, capacity, timeoutMs);
    return StartsWith(reply, n, request, requestLength);
}

bool ReadAfterEcho(const char* ip, int port, const uint8_t* request, int requestLength, uint8_t* out,
                   int outLength, int timeoutMs)
{
    if (outLength < 0 || requestLength < 0)
        return false;
    std::vector<uint8_t> reply;
    const int tail = EchoedTail(ip, port, request, requestLength, reply,
                                requestLength + outLength + kEchoSlack, timeoutMs);
    if (tail < outLength)
        return false;
    if (outLength > 0)
        std::memcpy(out, reply.data() + requestLength, size_t(outLength));
    return true;
}

int ReadAfterEchoBig(const char* ip, int port, const uint8_t* request, int requestLength, uint8_t* out,
                     int n, int timeoutMs)
{
    if (n < 0)
        return 0;
    std::vector<uint8_t> reply;
    const int tail = EchoedTail(ip, port, request, requestLength, reply, kBigReplyBuffer, timeoutMs);
    if (tail < n)
        return 0;
    if (n > 0)
        std::memcpy(out, reply.data() + requestLength, size_t(n));
    return n;
}

bool WriteWithEcho(const char* ip, int port, const uint8_t* header, int headerLength, const uint8_t* payload,
                   int payloadLength)
{
    if (headerLength < 0 || payloadLength < 0)
        return false;
    std::vector<uint8_t> buffer;
    const int n = ExchangeBuilt(ip, port, header, headerLength, payload, payloadLength, buffer,
                                headerLength + payloadLength + kWriteSlack, kSlowMs);
    return StartsWith(buffer.data(), n, header, headerLength);
}

bool WriteWithEchoSelPort(const char* ip, const uint8_t* header, int headerLength, const uint8_t* payload,
                          int payloadLength)
{
    return WriteWithEcho(ip, GetSelectedDevPort(), header, headerLength, payload, payloadLength);
}

int ReadReplyTail(const char* ip, int port, const uint8_t* request, int requestLength, int offset, int n,
                  uint8_t* out)
{
    return TailAt(ip, port, request, requestLength, kSharedBuffer, 100, offset, n, out);
}

int ReadWordAfter(const char* ip, int port, const uint8_t* request, int requestLength)
{
    uint8_t word[2];
    if (ReadReplyTail(ip, port, request, requestLength, requestLength, 2, word) == 0)
        return 0;
    return GetBe16(word);
}

int SendWithWord(const char* ip, int port, const uint8_t* request, int requestLength, uint16_t value)
{
    const uint8_t word[2] = { uint8_t(value >> 8), uint8_t(value) };
    std::vector<uint8_t> buffer;
    return ExchangeBuilt(ip, port, request, requestLength, word, 2, buffer, kSharedBuffer, 200);
}

int SendHdrPayload(const char* ip, int port, const uint8_t* header, int headerLength, const uint8_t* payload,
                   int payloadLength, int timeoutMs)
{
    std::vector<uint8_t> buffer;
    return ExchangeBuilt(ip, port, header, headerLength, payload, payloadLength, buffer, kSharedBuffer,
                         timeoutMs);
}

bool Read3After(const char* ip, int port, const uint8_t* request, int requestLength, uint8_t* out)
{
    std::memset(out, 0, 3);
    return Read3AfterRaw(ip, port, request, requestLength, out);
}

bool Read3AfterRaw(const char* ip, int port, const uint8_t* request, int requestLength, uint8_t* out)
{
    return TailAt(ip, port, request, requestLength, kSmallBuffer, kSlowMs, requestLength, 3, out) > 0;
}

bool Send3Echo(const char* ip, int port, const uint8_t* header, int headerLength, const uint8_t* value3)
{
    std::vector<uint8_t> buffer;
    const int n = ExchangeBuilt(ip, port, header, headerLength, value3, 3, buffer, kSmallBuffer, 200);
    return StartsWith(buffer.data(), n, header, headerLength);
}

bool Send3EchoEntry(const char* ip, int port, const uint8_t* header, int headerLength, const uint8_t* value3)
{
    return Send3Echo(ip, port, header, headerLength, value3);
}

int ReadByteParam(const char* ip, int port, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t* out)
{
    *out = 0;
    std::vector<uint8_t> buffer(kByteParamBuffer, 0);
    buffer[0] = b0;
    buffer[1] = b1;
    buffer[2] = b2;
    const int n = Exchange(ip, port, buffer.data(), 3, buffer.data(), kByteParamBuffer, 500);
    if (n >= 4)
        *out = buffer[3];
    return n;
}

int WriteByteParam(const char* ip, int port, uint8_t b0, uint8_t b1, uint8_t b2, uint8_t value)
{
    uint8_t buffer[kByteParamBuffer] = { b0, b1, b2, value };
    return Exchange(ip, port, buffer, 4, buffer, kByteParamBuffer, 500);
}

bool ReadBlock(const char* ip, uint8_t type, uint8_t command, uint16_t id, uint8_t* out, int length)
{
    if (length < 0 || length > kSharedBuffer - kDevParamHeader)
        return false;
    std::vector<uint8_t> buffer(kSharedBuffer, 0);
    buffer[0] = 0x47;
    buffer[1] = type;
    buffer[2] = command;
    PutLe16(&buffer[3], id);
    const int n = Exchange(ip, GetSelectedDevPort(), buffer.data(), 5, buffer.data(), kSharedBuffer, 1000);
    if (n != length + kDevParamHeader)
        return false;
    if (length > 0)
        std::memcpy(out, buffer.data() + kDevParamHeader, size_t(length));
    return true;
}

bool WriteBlock(const char* ip, uint8_t type, uint8_t command, uint16_t id, uint16_t format, const uint8_t* data,
                int length)
{
    uint8_t header[kDevParamHeader] = { 0x47, type, command };
    PutLe16(&header[3], id);
    PutLe16(&header[5], format);
    PutLe16(&header[7], uint16_t(length));
    std::vector<uint8_t> buffer;
    return ExchangeBuilt(ip, GetSelectedDevPort(), header, kDevParamHeader, data, length, buffer, kSharedBuffer,
                         1000) > 0;
}

void SendPrgModify(const char* ip, uint8_t type, uint8_t channel, int programIndex, uint8_t command,
                   const uint8_t* programText, int length)
{
    const uint8_t header[8] = { 0x47, type, command, channel, uint8_t(length >> 8), uint8_t(length), 0,
                                uint8_t(programIndex + 1) };
    std::vector<uint8_t> buffer;
    ExchangeBuilt(ip, GetSelectedDevPort(), header, 8, programText, length, buffer, kSharedBuffer, 1000);
}

bool ReadPrgOrderReply(const char* ip, const uint8_t* request, int requestLength, uint8_t* out, int timeoutMs)
{
    std::vector<uint8_t> reply;
    const int tail = EchoedTail(ip, GetSelectedDevPort(), request, requestLength, reply, kPrgOrderBuffer,
                                timeoutMs);
    if (tail < kProgramOrderBlockSize)
        return false;
    std::memcpy(out, reply.data() + requestLength, kProgramOrderBlockSize);
    return true;
}

namespace {
bool ReadPrgOrderOf(const char* ip, uint8_t type, uint8_t* out, int timeoutMs)
{
    const uint8_t request[4] = { 0x47, type, 0x0A, 0x02 };
    return ReadPrgOrderReply(ip, request, 4, out, timeoutMs);
}
}

bool ParsePrgOrder(const char* ip, uint8_t type, uint8_t* out, int timeoutMs)
{
    return ReadPrgOrderOf(ip, type, out, timeoutMs);
}

bool GetPrgOrder(const char* ip, uint8_t type, uint8_t* out, int timeoutMs)
{
    ReadPrgOrderOf(ip, type, out, timeoutMs);
    return true;
}

bool WritePrgOrder(const char* ip, const uint8_t* header, int headerLength, const uint8_t* block)
{
    return WriteWithEchoSelPort(ip, header, headerLength, block, kProgramOrderBlockSize);
}

bool SetPrgOrder(const char* ip, uint8_t type, const uint8_t* block)
{
    // The device takes this one without the 0x47 lead byte.
    const uint8_t header[2] = { type, 0x0A };
    uint8_t copy[kProgramOrderBlockSize];
    std::memcpy(copy, block, sizeof copy);
    copy[0] = 1;
    WritePrgOrder(ip, header, 2, copy);
    return true;
}

bool ReadMuxRate(const char* ip, uint8_t type, int* status, int* rate)
{
    *status = 0;
    *rate = 0;
    constexpr int kOutBytes = 1024;
    const uint8_t request[3] = { 0x47, type, 0x10 };
    std::vector<uint8_t> reply;
    const int tail = EchoedTail(ip, GetSelectedDevPort(), request, 3, reply, 3 + kOutBytes + kEchoSlack, 100);
    if (tail < 3)
        return false;
    *status = reply[3];
    *rate = GetBe16(&reply[4]) * 188 / 128;
    return true;
}

bool GetTransparentTable(const char* ip, uint8_t type, uint8_t channel, uint8_t* out, int length)
{
    const uint8_t request[4] = { 0x47, type, 0x13, channel };
    return ReadAfterEcho(ip, GetSelectedDevPort(), request, 4, out, length, kSlowMs);
}

bool SetTransparentTable(const char* ip, uint8_t type, uint8_t channel, const uint8_t* data, int length)
{
    const uint8_t header[5] = { 0x47, type, 0x12, channel, uint8_t(length / 4) };
    return WriteWithEchoSelPort(ip, header, 5, data, length);
}

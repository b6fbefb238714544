#include "status/StatusProbes.h"

#include "z/bytes.h"
#include "z/devinfo.h"
#include "z/requests.h"
#include "z/udp.h"

#include <sys/socket.h>
#include <unistd.h>

namespace {
struct TDirectProbeRow {
    int Type;
    StatusProbe Probe;
};
// The single-channel encoder (1) and the older 4-in-1 encoder (9) take one-byte reads.
constexpr TDirectProbeRow kDirectProbes[] = {
    { 1, { { 0x05 }, 1 } },
    { 2, { { 0x47, 0x10 }, 2 } },
    { 3, { { 0x47, 0x44, 0x03 }, 3 } },
    { 4, { { 0x47, 0x35 }, 2 } },
    { 5, { { 0x47, 0x41, 0x01 }, 3 } },
    { 6, { { 0x47, 0x42, 0x06 }, 3 } },
    { 8, { { 0x47, 0x40, 0x07 }, 3 } },
    { 9, { { 0x01 }, 1 } },
    { 11, { { 0x47, 0x10 }, 2 } },
    { 12, { { 0x47, 0x43, 0x10 }, 3 } },
    { 13, { { 0x47, 0x48, 0x10 }, 3 } },
    { 15, { { 0x47, 0x10 }, 2 } },
};

constexpr uint8_t AlarmQueryCmd[2] = { 0x47, 0x95 };
constexpr uint8_t kE1ProbeCmd[3] = { 0x47, 0x50, 0x04 };
}

const StatusProbe* DirectProbeOf(int type)
{
    for (const TDirectProbeRow& row : kDirectProbes)
        if (row.Type == type)
            return &row.Probe;
    return nullptr;
}

bool DirectReplyMeansOnline(int type, const uint8_t* reply, int length)
{
    if (length <= 0)
        return false;
    if (length >= 2 && reply[0] == 0xFF && reply[1] == 0xFF)
        return false;
    return type != 12 || length >= 6;
}

int SendAndReceive(int fd, const sockaddr_in& peer, const uint8_t* request, int length, uint8_t* reply,
                   int capacity, int timeoutMs)
{
    if (sendto(fd, request, size_t(length), 0, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) < 0)
        return -1;
    return RecvFromPeer(fd, peer.sin_addr, reply, capacity, timeoutMs);
}

bool ProbeE1Adapter(const char* ip, int port, int timeoutMs)
{
    uint8_t buffer[1024] = { kE1ProbeCmd[0], kE1ProbeCmd[1], kE1ProbeCmd[2] };
    const int n = UdpTransact(ip, port, buffer, sizeof buffer, 3, timeoutMs);
    return n >= 4 && StartsWith(buffer, n, kE1ProbeCmd, 3);
}

std::vector<uint8_t> QueryDeviceAlarms(const char* ip, int port, int timeoutMs)
{
    uint8_t reply[kAlarmReplyMax];
    const int n = UdpTransactUntraced(ip, port, AlarmQueryCmd, sizeof AlarmQueryCmd, reply, sizeof reply,
                                      timeoutMs);
    if (n <= 0)
        return {};
    return std::vector<uint8_t>(reply, reply + n);
}

AlarmReply DecodeAlarmReply(const uint8_t* reply, int length)
{
    AlarmReply list;
    if (length < 3)
        return list;
    list.Kind = reply[2];
    const int count = length >= 4 ? reply[3] : 0;
    for (int i = 0; i < count; ++i) {
        const int at = 4 + 2 * i;
        if (at + 2 > length)
            break;
        const int code = GetLe16(reply + at);
        if (code == 0)
            break;
        list.Codes.push_back(code);
    }
    return list;
}

int AlarmImageOfKind(int kind)
{
    switch (kind) {
    case 64: return 7;
    case 65: return 11;
    case 66: return 4;
    case 67: return 2;
    case 68: return 3;
    case 69: return 1;
    case 70: return 9;
    default: return 0;  // the image of the presence reports
    }
}

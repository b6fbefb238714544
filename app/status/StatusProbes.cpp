#include "status/StatusProbes.h"

#include "z/bytes.h"
#include "Partial/E1Adapter/E1AdapterRecord.h"

#include <array>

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
constexpr std::size_t kDirectReplyMax = 512;

// The reply of an exchange into `room`, empty when nothing came.
std::vector<uint8_t> ReplyBytes(const ExchangeResult& r, std::span<const uint8_t> room)
{
    if (!r)
        return {};
    return std::vector<uint8_t>(room.begin(), room.begin() + r.length);
}
}

const StatusProbe* DirectProbeOf(int type)
{
    for (const TDirectProbeRow& row : kDirectProbes)
        if (row.Type == type)
            return &row.Probe;
    return nullptr;
}

bool DirectReplyMeansOnline(int type, std::span<const uint8_t> reply)
{
    if (reply.empty())
        return false;
    if (reply.size() >= 2 && reply[0] == 0xFF && reply[1] == 0xFF)
        return false;
    return type != 12 || reply.size() >= 6;
}

std::vector<uint8_t> SendDirectProbe(const Peer& peer, const StatusProbe& probe, int timeoutMs)
{
    std::array<uint8_t, kDirectReplyMax> room {};
    const auto request = std::span<const uint8_t>(probe.Bytes, std::size_t(probe.Length));
    return ReplyBytes(UdpTransactUntraced(peer, request, room, timeoutMs), room);
}

bool ProbeE1Adapter(const Peer& peer, int timeoutMs)
{
    std::array<uint8_t, 1024> reply {};
    const ExchangeResult r = UdpTransact(peer, kE1LockRequest, reply, timeoutMs);
    return r && E1ProbeAnswered(std::span<const uint8_t>(reply.data(), std::size_t(r.length)));
}

std::vector<uint8_t> QueryDeviceAlarms(const Peer& peer, int timeoutMs)
{
    std::array<uint8_t, kAlarmReplyMax> room {};
    return ReplyBytes(UdpTransactUntraced(peer, AlarmQueryCmd, room, timeoutMs), room);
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

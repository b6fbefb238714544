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
// The source kind and the number of codes follow the echo in every alarm reply.
constexpr std::size_t kAlarmReplyHead = sizeof AlarmQueryCmd + 2;
constexpr std::size_t kDirectReplyMax = 512;
// The older devices answer their status command in a form of their own: any byte that
// comes is an answer.
constexpr std::size_t kDirectReplyLeast = 1;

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
    return ReplyBytes(Ask(peer, request, {}, room, timeoutMs, kDirectReplyLeast, TraceMode::Off), room);
}

bool ProbeE1Adapter(const Peer& peer, int timeoutMs)
{
    // The lock status behind the echo is what the probe waits for; only its arrival counts.
    std::array<uint8_t, 1024> reply {};
    return bool(Ask(peer, kE1LockRequest, kE1LockRequest, reply, timeoutMs, kE1ProbeAnswerLength));
}

std::vector<uint8_t> QueryDeviceAlarms(const Peer& peer, int timeoutMs)
{
    std::array<uint8_t, kAlarmReplyMax> room {};
    return ReplyBytes(Ask(peer, AlarmQueryCmd, AlarmQueryCmd, room, timeoutMs, kAlarmReplyHead, TraceMode::Off), room);
}

AlarmReply DecodeAlarmReply(const uint8_t* reply, int length)
{
    AlarmReply list;
    ByteReader in(reply, length > 0 ? std::size_t(length) : 0);
    in.Skip(sizeof AlarmQueryCmd);
    const uint8_t kind = in.U8();
    if (!in.Ok())
        return list;
    list.Kind = kind;
    const int count = in.Remaining() > 0 ? in.U8() : 0;
    for (int i = 0; i < count; ++i) {
        const int code = in.Le16();
        if (!in.Ok() || code == 0)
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

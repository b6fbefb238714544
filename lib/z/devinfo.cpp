#include "z/devinfo.h"

#include <algorithm>
#include <array>

namespace {
constexpr uint8_t kDevInfoCmd[2] = { 0x47, 0x0F };
constexpr std::size_t kDevInfoReplyBuffer = 2048;
constexpr std::size_t kEchoedAnswer = sizeof kDevInfoCmd + kDevInfoAnswerSize;
// Bytes 4-5 of the answer: the reply must reach them before the type is read.
constexpr std::size_t kEchoedType = sizeof kDevInfoCmd + 6;
constexpr int kDevInfoTimeoutMs = 200;
constexpr int kDevTypeTimeoutMs = 300;
constexpr int kVariantTimeoutMs = 200;

bool IsDevInfoReply(std::span<const uint8_t> reply, std::size_t needed)
{
    return reply.size() >= needed && StartsWith(reply, kDevInfoCmd);
}

// The reply of an exchange into `room`, or nothing when none came.
std::span<const uint8_t> Came(const ExchangeResult& r, std::span<const uint8_t> room)
{
    return r ? room.first(std::size_t(r.length)) : std::span<const uint8_t>();
}

// Sent stays only for a reply that begins with 47 0F and holds `needed` bytes.
ExchangeResult DevInfoRule(ExchangeResult r, std::span<const uint8_t> reply, std::size_t needed)
{
    if (!r)
        return r;
    if (!StartsWith(reply, kDevInfoCmd))
        r.status = ExchangeStatus::WrongEcho;
    else if (reply.size() < needed)
        r.status = ExchangeStatus::ShortReply;
    return r;
}
}

bool DecodeDevInfoReply(std::span<const uint8_t> reply, DevInfoAnswer& out)
{
    if (!IsDevInfoReply(reply, kEchoedAnswer))
        return false;
    std::copy_n(reply.begin() + sizeof kDevInfoCmd, kDevInfoAnswerSize, out.raw);
    return true;
}

bool DecodeDevTypeReply(std::span<const uint8_t> reply, uint16_t& type)
{
    if (!IsDevInfoReply(reply, kEchoedType))
        return false;
    DevInfoAnswer answer;
    std::copy(reply.begin() + sizeof kDevInfoCmd, reply.begin() + kEchoedType, answer.raw);
    type = answer.Type();
    return true;
}

ExchangeResult QueryDevInfo(const Peer& peer, DevInfoAnswer& out)
{
    out = DevInfoAnswer {};
    std::array<uint8_t, kDevInfoReplyBuffer> room {};
    const ExchangeResult r = UdpTransact(peer, kDevInfoCmd, room, kDevInfoTimeoutMs);
    const std::span<const uint8_t> reply = Came(r, room);
    DecodeDevInfoReply(reply, out);
    return DevInfoRule(r, reply, kEchoedAnswer);
}

int QueryDevType(const Peer& peer)
{
    DevInfoAnswer answer;
    QueryDevInfo(peer, answer);
    return answer.Type();
}

int QueryDevInfoWord3(const Peer& peer)
{
    DevInfoAnswer answer;
    QueryDevInfo(peer, answer);
    return answer.SubType();
}

ExchangeResult QueryDevTypeOf(const Peer& peer, uint16_t& type)
{
    type = 0xFFFF;
    std::array<uint8_t, kDevInfoReplyBuffer> room {};
    const ExchangeResult r = UdpTransactUntraced(peer, kDevInfoCmd, room, kDevTypeTimeoutMs);
    const std::span<const uint8_t> reply = Came(r, room);
    DecodeDevTypeReply(reply, type);
    return DevInfoRule(r, reply, kEchoedType);
}

namespace {
constexpr uint8_t kTeleTextSettingsCmd[3] = { 0x47, 0x43, 0x01 };
constexpr uint8_t kDvbtParamCmd[3] = { 0x47, 0x53, 0x03 };

bool TeletextKind(int storedType) { return storedType == 2 || storedType == 12; }
bool DvbtKind(int storedType) { return storedType == 18 || storedType == 81 || storedType == 83; }

std::span<const uint8_t> VariantProbeOf(int storedType)
{
    return TeletextKind(storedType) ? std::span<const uint8_t>(kTeleTextSettingsCmd) : kDvbtParamCmd;
}
}

int DevVariantOfReply(int storedType, std::optional<std::span<const uint8_t>> reply)
{
    if (!TeletextKind(storedType) && !DvbtKind(storedType))
        return storedType;
    if (!reply)
        return storedType;
    // Only the bytes that came are compared: a reply cut short does not echo the command.
    const bool echoed = StartsWith(*reply, VariantProbeOf(storedType));
    if (TeletextKind(storedType))
        return reply->empty() ? storedType : (echoed ? 12 : 2);
    if (!echoed)
        return 81;
    return storedType == 18 ? 18 : 83;
}

int ProbeDevVariant(const Peer& peer, int storedType)
{
    if (!TeletextKind(storedType) && !DvbtKind(storedType))
        return storedType;
    std::array<uint8_t, 1024> room {};
    const ExchangeResult r = UdpTransact(peer, VariantProbeOf(storedType), room, kVariantTimeoutMs);
    if (!r)
        return DevVariantOfReply(storedType, std::nullopt);
    return DevVariantOfReply(storedType, Came(r, room));
}

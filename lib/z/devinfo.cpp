#include "z/devinfo.h"

#include <algorithm>
#include <array>

namespace {
constexpr uint8_t kDevInfoCmd[2] = { 0x47, 0x0F };
constexpr std::size_t kDevInfoReplyBuffer = 2048;
constexpr std::size_t kEchoedAnswer = sizeof kDevInfoCmd + kDevInfoAnswerSize;
// Bytes 4-5 of the answer: the reply must reach them before the type is read.
constexpr std::size_t kTypeEnd = 6;
constexpr int kDevInfoTimeoutMs = 200;
constexpr int kDevTypeTimeoutMs = 300;
constexpr int kVariantTimeoutMs = 200;

// The reply as the room holds it after an exchange that passed.
std::span<const uint8_t> Came(const ExchangeResult& r, std::span<const uint8_t> room)
{
    return r ? room.first(std::size_t(r.length)) : std::span<const uint8_t>();
}

// The 24-byte answer (or its first `length` bytes) of a reply that begins with 47 0F and
// holds that much of it.
bool TakeAnswer(std::span<const uint8_t> reply, std::size_t length, DevInfoAnswer& out)
{
    if (CheckAnswer(reply, kDevInfoCmd, sizeof kDevInfoCmd + length) != ExchangeStatus::Sent)
        return false;
    std::copy_n(reply.begin() + sizeof kDevInfoCmd, length, out.raw);
    return true;
}
}

bool DecodeDevInfoReply(std::span<const uint8_t> reply, DevInfoAnswer& out)
{
    return TakeAnswer(reply, kDevInfoAnswerSize, out);
}

bool DecodeDevTypeReply(std::span<const uint8_t> reply, uint16_t& type)
{
    DevInfoAnswer answer;
    if (!TakeAnswer(reply, kTypeEnd, answer))
        return false;
    type = answer.Type();
    return true;
}

ExchangeResult QueryDevInfo(const Peer& peer, DevInfoAnswer& out)
{
    out = DevInfoAnswer {};
    std::array<uint8_t, kDevInfoReplyBuffer> room {};
    const ExchangeResult r = Ask(peer, kDevInfoCmd, kDevInfoCmd, room, kDevInfoTimeoutMs, kEchoedAnswer);
    DecodeDevInfoReply(Came(r, room), out);
    return r;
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
    const ExchangeResult r =
        Ask(peer, kDevInfoCmd, kDevInfoCmd, room, kDevTypeTimeoutMs, sizeof kDevInfoCmd + kTypeEnd, TraceMode::Off);
    DecodeDevTypeReply(Came(r, room), type);
    return r;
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

namespace {
// The variant that the probe's outcome names: an echo of the probe, another answer (an
// empty datagram included), or nothing at all.
int VariantOf(int storedType, const ExchangeResult& probe)
{
    if (Unanswered(probe.status) || probe.status == ExchangeStatus::NotSent)
        return storedType;
    const bool echoed = bool(probe);
    if (TeletextKind(storedType))
        return probe.length == 0 ? storedType : (echoed ? 12 : 2);
    if (!echoed)
        return 81;
    return storedType == 18 ? 18 : 83;
}
}

bool ProbesDevVariant(int storedType)
{
    return TeletextKind(storedType) || DvbtKind(storedType);
}

int DevVariantOfReply(int storedType, std::optional<std::span<const uint8_t>> reply)
{
    if (!ProbesDevVariant(storedType))
        return storedType;
    if (!reply)
        return storedType;
    return VariantOf(storedType, CheckedAnswer(*reply, VariantProbeOf(storedType)));
}

int ProbeDevVariant(const Peer& peer, int storedType)
{
    if (!ProbesDevVariant(storedType))
        return storedType;
    // Whether the device repeats the probe is the answer; none of its bytes is read.
    const std::span<const uint8_t> probe = VariantProbeOf(storedType);
    std::array<uint8_t, 1024> room {};
    return VariantOf(storedType, Ask(peer, probe, probe, room, kVariantTimeoutMs));
}

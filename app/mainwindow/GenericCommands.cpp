#include "mainwindow/GenericCommands.h"

#include "z/bytes.h"

namespace {
// The hardware byte is the least a version reply must carry; the rest of the layout
// follows it when the device sends it.
constexpr std::size_t kVersionHardwareEnd = 3;
}

VersionTexts FormatVersionReply(const uint8_t (&reply)[kVersionReplySize])
{
    const auto hex = [](unsigned v, int digits) {
        return QStringLiteral("%1").arg(v, digits, 16, QLatin1Char('0')).toUpper();
    };
    ByteReader in(reply, kVersionReplySize);
    in.Skip(sizeof VersionQueryCmd);
    const uint8_t hardware = in.U8();
    const uint8_t major = in.U8();
    const uint8_t minor = in.U8();
    const auto date = int32_t(in.Le32());
    VersionTexts t;
    t.Hardware = hex(hardware >> 4, 1) + QLatin1Char('.') + hex(hardware & 0x0F, 1);
    t.Software = hex(major & 0x0F, 1) + QLatin1Char('.') + hex(minor, 2);
    t.Date = QStringLiteral("  VersionDate  ") + QString::number(date);
    return t;
}

bool GenericCommandEchoed(const Peer& peer, const uint8_t (&command)[2], int timeoutMs)
{
    // Room for any acknowledgement a device may send; only its start is looked at.
    std::array<uint8_t, 2048> reply {};
    return bool(Ask(peer, command, command, reply, timeoutMs, 0, TraceMode::Off));
}

bool RemoteSaveAndWait(const Peer& peer, const std::function<void(int ms)>& pause)
{
    if (!GenericCommandEchoed(peer, RemoteSaveCmd, kRemoteSaveTimeoutMs))
        return false;
    pause(kRemoteSavePauseMs);
    return true;
}

bool SendFactoryResetAndWait(const Peer& peer, const std::function<void(int ms)>& pause)
{
    if (!SendOnly(peer, FactorySettingCmd))
        return false;
    pause(kFactoryResetPauseMs);
    return true;
}

VersionReplyBytes QueryVersionReply(const Peer& peer)
{
    VersionReplyBytes reply;
    const ExchangeResult r =
        Ask(peer, VersionQueryCmd, VersionQueryCmd, reply.Bytes, kVersionTimeoutMs, kVersionHardwareEnd, TraceMode::Off);
    reply.Length = r ? r.length : 0;
    return reply;
}

#include "mainwindow/GenericCommands.h"

#include "z/bytes.h"

VersionTexts FormatVersionReply(const uint8_t (&reply)[kVersionReplySize])
{
    const auto hex = [](unsigned v, int digits) {
        return QStringLiteral("%1").arg(v, digits, 16, QLatin1Char('0')).toUpper();
    };
    VersionTexts t;
    t.Hardware = hex(reply[2] >> 4, 1) + QLatin1Char('.') + hex(reply[2] & 0x0F, 1);
    t.Software = hex(reply[3] & 0x0F, 1) + QLatin1Char('.') + hex(reply[4], 2);
    t.Date = QStringLiteral("  VersionDate  ") + QString::number(int32_t(GetLe32(reply + 5)));
    return t;
}

bool GenericCommandEchoed(const Peer& peer, const uint8_t (&command)[2], int timeoutMs)
{
    // Room for any acknowledgement a device may send; only its start is looked at.
    std::array<uint8_t, 2048> reply {};
    const ExchangeResult r = UdpTransactUntraced(peer, command, reply, timeoutMs);
    return r && StartsWith(std::span<const uint8_t>(reply.data(), std::size_t(r.length)), command);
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
    const ExchangeResult r = UdpTransactUntraced(peer, VersionQueryCmd, reply.Bytes, kVersionTimeoutMs);
    reply.Length = r ? r.length : 0;
    return reply;
}

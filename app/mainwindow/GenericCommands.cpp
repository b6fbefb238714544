#include "mainwindow/GenericCommands.h"

#include "z/bytes.h"
#include "z/requests.h"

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

bool GenericCommandEchoed(const std::string& ip, int port, const uint8_t (&command)[2], int timeoutMs)
{
    // Room for any acknowledgement a device may send; only its start is looked at.
    uint8_t reply[2048];
    const int n = UdpTransactUntraced(ip.c_str(), port, command, int(sizeof command), reply, int(sizeof reply),
                                      timeoutMs);
    return StartsWith(reply, n, command, int(sizeof command));
}

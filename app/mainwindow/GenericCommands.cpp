#include "mainwindow/GenericCommands.h"

#include "z/bytes.h"
#include "z/devinfo.h"
#include "z/udp.h"

#include <sys/socket.h>
#include <unistd.h>

int PlainExchange(const char* ip, int port, const uint8_t* request, int requestLength, uint8_t* reply,
                  int capacity, int timeoutMs)
{
    in_addr address {};
    if (!ip || !ParseIpv4(ip, &address) || port <= 0 || port > 65535)
        return -1;
    sockaddr_in peer {};
    const int fd = MakeUdpSocket(address, port, &peer);
    if (fd < 0)
        return -1;
    int n = -1;
    if (sendto(fd, request, size_t(requestLength), 0, reinterpret_cast<const sockaddr*>(&peer), sizeof peer)
        == requestLength)
        n = timeoutMs > 0 ? RecvFromPeer(fd, address, reply, capacity, timeoutMs) : 0;
    ::close(fd);
    return n;
}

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

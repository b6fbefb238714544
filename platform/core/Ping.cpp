#include "platform/core/Ping.h"

#include <QProcess>
#include <arpa/inet.h>

QString PingProgram()
{
    return QStringLiteral("ping");
}

QStringList PingArguments(in_addr address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof text);
    return { QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"), QStringLiteral("1"),
             QString::fromLatin1(text) };
}

bool StartPing(in_addr address)
{
    QProcess process;
    process.setProgram(PingProgram());
    process.setArguments(PingArguments(address));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

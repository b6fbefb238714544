#pragma once
// The system's ping command, started by the status thread for the multiplexers before
// their status probe. It is started without a shell, with the address as an argument of
// its own formed from the parsed address (so no text of the tree ever reaches a command
// line), with its output discarded; nobody waits for it or reads its result, and it runs
// detached, so no zombie is left behind.
#include <QString>
#include <QStringList>
#include <netinet/in.h>

QString PingProgram();
// One echo request, waiting at most one second for the answer.
QStringList PingArguments(in_addr address);
// False when the command could not be started.
bool StartPing(in_addr address);

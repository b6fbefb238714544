#pragma once
// The system's ping command, started by the status thread for the multiplexers before
// their status probe. It is started without a shell, with the address as an argument of
// its own formed from the parsed address (so no text of the tree ever reaches a command
// line), in a session of its own, with its input and output on /dev/null; nobody reads its
// result.
//
// It is spawned, not forked: the child shares the console's memory until it runs the
// command, where a fork would copy the page tables of a large multi-threaded process and
// leave every page of the window's thread to be copied on its next write. The caller waits
// for none of it: a thread of the ping's own spawns it (the spawn lasts until the command
// has been loaded), waits for its end and reaps it, so no zombie is left behind.
#include <QString>
#include <QStringList>
#include <netinet/in.h>

QString PingProgram();
// One echo request, waiting at most one second for the answer.
QStringList PingArguments(in_addr address);
// Returns at once. Nothing tells whether the command could be run: its result is never read.
void StartPing(in_addr address);
// Returns once every ping started so far has ended and been reaped. The program itself
// never waits for a ping; a test that must know a ping is over does.
void WaitForPingsToEnd();

#pragma once
// The program's own registry values, read once while the main window is created. A
// missing value is created with its default; what the operator changes later lasts
// until the program ends and is not written back.
#include "tree/InfoRecord.h"

#include <QString>

constexpr int kDefaultListTimeoutMs = 10000;

struct RegistrySettings {
    // The older tree record comes from the value "Info" instead of "Info.bin".
    bool IsRegistrySave = false;
    // Reply time-outs of the long program-list reads, in milliseconds.
    int g_2outmux_timeout = kDefaultListTimeoutMs;        // multiplexer (tree type 2)
    int g_2outtextmux_timeout = kDefaultListTimeoutMs;    // teletext multiplexer (type 12)
    int g_ScramblerParseTimeout = kDefaultListTimeoutMs;  // stand-alone scrambler's parse
    int g_4outmux_timeout = kDefaultListTimeoutMs;        // four-output and 12-in-2-out pages
    int g_TransMux_Timeout = kDefaultListTimeoutMs;       // QPSK-to-TS-multiplexer, DS3 QAM
};

// Creates the missing ones of the six values with their defaults, then reads them.
// With IsRegistrySave on, `record` receives the raw value "Info" (created as 5672 zero
// bytes when missing; a shorter value fills only the record's start). Throws
// RegistryError for a value of the wrong kind or an "Info" longer than the record.
RegistrySettings LoadRegistrySettings(InfoRecord& record);

// The password of the built-in "admin" account that the sign-in offers while the user
// file has no users: the value "BuiltInPassword", created with its default when missing.
QString ReadBuiltInPassword();

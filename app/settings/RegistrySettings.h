#pragma once
// The program's own registry values, read once while the main window is created. A
// missing value is created with its default; what the operator changes later lasts
// until the program ends and is not written back.
//
// The reply time-outs of the long program-list reads are process-wide
// (DEVFRAME/DeviceTimeouts.h): reading the settings fills them there, where the pages
// and the main window's tabs read them.
#include "tree/InfoRecord.h"

#include <QString>
#include <QStringList>

struct RegistrySettings {
    // The older tree record comes from the value "Info" instead of "Info.bin".
    bool IsRegistrySave = false;
    // One text for each stored value that could not be read (wrong kind, "Info" larger
    // than the record): that value took its default and the stored one was left as it
    // is. The main window writes them to the log.
    QStringList Damaged;
};

// Creates the missing ones of the six values with their defaults, then reads them; the
// five time-outs go to DeviceTimeouts. With IsRegistrySave on, `record` receives the raw
// value "Info" (created as 5672 zero bytes when missing; a shorter value fills only the
// record's start). A damaged value never stops the start: it takes its default (for
// "Info" a record of zeros, so the tree starts empty) and is named in `Damaged`.
RegistrySettings LoadRegistrySettings(InfoRecord& record);

// The older tree record in the value "Info", as the start reads it with IsRegistrySave on,
// laid over `record`: a shorter value fills only the record's start, and a missing value
// leaves the record as it is. Throws RegistryError for a value that cannot be read (the
// record is then unchanged).
void ReadRegistryInfoRecord(InfoRecord& record);

// The password of the built-in "admin" account that the sign-in offers while the user
// file has no users: the value "BuiltInPassword", created with its default when missing.
QString ReadBuiltInPassword();

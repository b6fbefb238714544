/*
 * Loads the start-up values from the registry, putting a default in place of each one that is
 * missing or unreadable. Loading makes two passes, first creating and then reading, and its
 * results leave by three ways: the returned struct, the process-wide time-outs and the caller's
 * record. The record is touched only when the switch, read before it, is on.
 */
#include "settings/RegistrySettings.h"

#include "DEVFRAME/DeviceTimeouts.h"
#include "platform/core/Registry.h"

#include <array>

namespace {
const char kRegistrySaveValue[] = "IsRegistrySave";
const char kInfoValue[] = "Info";
const char kDefaultBuiltInPassword[] = "tqbux";

QString DamagedText(const QString& name, const RegistryError& error, const QString& defaultText)
{
    // One call of arg fills all three places at once, so a "%1" inside the error text stays as it
    // is.
    return QStringLiteral("Setting \"%1\" could not be read (%2); the default %3 is used")
        .arg(name, QString::fromStdString(error.what()), defaultText);
}
}

RegistrySettings LoadRegistrySettings(InfoRecord& record)
{
    RegistrySettings s;
    const QString registrySave = QString::fromLatin1(kRegistrySaveValue);
    Registry reg;
    // Every missing value is created before any is read, so a bad one still leaves the
    // others in place for the next start.
    if (!reg.ValueExists(registrySave))
        reg.WriteBool(registrySave, false);
    for (DeviceTimeout t : kAllDeviceTimeouts) {
        const QString name = QString::fromLatin1(DeviceTimeoutSettingName(t));
        if (!reg.ValueExists(name))
            reg.WriteInteger(name, kDefaultDeviceTimeoutMs);
    }

    try {
        s.IsRegistrySave = reg.ReadBool(registrySave);
    } catch (const RegistryError& e) {
        s.IsRegistrySave = false;
        s.Damaged << DamagedText(registrySave, e, QStringLiteral("0"));
    }
    for (DeviceTimeout t : kAllDeviceTimeouts) {
        const QString name = QString::fromLatin1(DeviceTimeoutSettingName(t));
        // Starting from the default means a failed read still sets this time-out below.
        int ms = kDefaultDeviceTimeoutMs;
        try {
            ms = reg.ReadInteger(name);
        } catch (const RegistryError& e) {
            s.Damaged << DamagedText(name, e, QString::number(kDefaultDeviceTimeoutMs));
        }
        SetDeviceTimeoutMs(t, ms);
    }

    // A switch that could not be read is false by now, so "Info" is then neither read nor created.
    if (s.IsRegistrySave) {
        const QString info = QString::fromLatin1(kInfoValue);
        if (reg.ValueExists(info)) {
            try {
                ReadRegistryInfoRecord(record);
            } catch (const RegistryError& e) {
                // The failed read left the caller's old contents in the record, so it is emptied
                // here.
                record = InfoRecord {};
                s.Damaged << DamagedText(info, e, QStringLiteral("(an empty record)"));
            }
        } else {
            record = InfoRecord {};
            const std::array<uint8_t, kInfoRecordSize> empty = EncodeInfoRecord(record);
            reg.WriteBinaryData(info, empty.data(), int(empty.size()));
        }
    }
    return s;
}

void ReadRegistryInfoRecord(InfoRecord& record)
{
    const QString info = QString::fromLatin1(kInfoValue);
    Registry reg;
    if (!reg.ValueExists(info))
        return;
    // A shorter value leaves the rest of the record as it stood.
    std::array<uint8_t, kInfoRecordSize> bytes = EncodeInfoRecord(record);
    // Decoding waits until the read has returned, so an exception leaves the record untouched. A
    // stored value of 100 bytes replaces bytes 0 to 99 and keeps the others.
    reg.ReadBinaryData(info, bytes.data(), int(bytes.size()));
    DecodeInfoRecord(bytes, &record);
}

QString ReadBuiltInPassword()
{
    Registry reg;
    return reg.ReadStringOrCreate(QStringLiteral("BuiltInPassword"), QString::fromLatin1(kDefaultBuiltInPassword));
}

#include "settings/RegistrySettings.h"

#include "DEVFRAME/DeviceTimeouts.h"
#include "platform/core/Registry.h"

#include <cstring>

namespace {
const char kRegistrySaveValue[] = "IsRegistrySave";
const char kInfoValue[] = "Info";
const char kDefaultBuiltInPassword[] = "tqbux";

QString DamagedText(const QString& name, const RegistryError& error, const QString& defaultText)
{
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
        int ms = kDefaultDeviceTimeoutMs;
        try {
            ms = reg.ReadInteger(name);
        } catch (const RegistryError& e) {
            s.Damaged << DamagedText(name, e, QString::number(kDefaultDeviceTimeoutMs));
        }
        SetDeviceTimeoutMs(t, ms);
    }

    if (s.IsRegistrySave) {
        const QString info = QString::fromLatin1(kInfoValue);
        if (reg.ValueExists(info)) {
            try {
                reg.ReadBinaryData(info, &record, int(sizeof record));
            } catch (const RegistryError& e) {
                std::memset(&record, 0, sizeof record);
                s.Damaged << DamagedText(info, e, QStringLiteral("(an empty record)"));
            }
        } else {
            std::memset(&record, 0, sizeof record);
            reg.WriteBinaryData(info, &record, int(sizeof record));
        }
    }
    return s;
}

QString ReadBuiltInPassword()
{
    Registry reg;
    return reg.ReadStringOrCreate(QStringLiteral("BuiltInPassword"), QString::fromLatin1(kDefaultBuiltInPassword));
}

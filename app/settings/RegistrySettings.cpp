#include "settings/RegistrySettings.h"

#include "platform/core/Registry.h"

#include <cstring>

namespace {
const char kInfoValue[] = "Info";
const char kDefaultBuiltInPassword[] = "tqbux";
}

RegistrySettings LoadRegistrySettings(InfoRecord& record)
{
    RegistrySettings s;
    struct Value {
        const char* name;
        int* target;
    } const values[] = {
        { "g_2outmux_timeout", &s.g_2outmux_timeout },
        { "g_2outtextmux_timeout", &s.g_2outtextmux_timeout },
        { "g_ScramblerParseTimeout", &s.g_ScramblerParseTimeout },
        { "g_4outmux_timeout", &s.g_4outmux_timeout },
        { "g_TransMux_Timeout", &s.g_TransMux_Timeout },
    };
    const QString registrySave = QStringLiteral("IsRegistrySave");
    Registry reg;
    // Every missing value is created before any is read, so a bad one still leaves the
    // others in place for the next start.
    if (!reg.ValueExists(registrySave))
        reg.WriteBool(registrySave, false);
    for (const Value& v : values)
        if (!reg.ValueExists(QString::fromLatin1(v.name)))
            reg.WriteInteger(QString::fromLatin1(v.name), kDefaultListTimeoutMs);
    s.IsRegistrySave = reg.ReadBool(registrySave);
    for (const Value& v : values)
        *v.target = reg.ReadInteger(QString::fromLatin1(v.name));
    if (s.IsRegistrySave) {
        const QString info = QString::fromLatin1(kInfoValue);
        if (reg.ValueExists(info)) {
            reg.ReadBinaryData(info, &record, int(sizeof record));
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

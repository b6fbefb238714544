#include "platform/core/Registry.h"

#include <QSettings>
#include <cstdint>
#include <cstring>

namespace {
const char kProgramKey[] = "Software/kvetra/zmt";

std::unique_ptr<QSettings> OpenStore()
{
    // The native format on Linux is the INI file "<config>/kvetra/zmt.conf".
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("kvetra"),
                                       QStringLiteral("zmt"));
}

bool IsIntegerKind(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}
}

RegistryError::RegistryError(const QString& text)
    : std::runtime_error(text.toStdString())
{
}

Registry::Registry(const QString& subKey)
    : m_settings(OpenStore())
    , m_group(QString::fromLatin1(kProgramKey))
{
    if (!subKey.isEmpty())
        m_group += QLatin1Char('/') + subKey;
}

Registry::~Registry() = default;

QString Registry::FileName()
{
    return OpenStore()->fileName();
}

QString Registry::Key(const QString& name) const
{
    return m_group + QLatin1Char('/') + name;
}

bool Registry::ValueExists(const QString& name) const
{
    return m_settings->contains(Key(name));
}

void Registry::DeleteValue(const QString& name)
{
    m_settings->remove(Key(name));
}

int Registry::ReadInteger(const QString& name) const
{
    const QVariant v = m_settings->value(Key(name));
    if (!v.isValid())
        throw RegistryError(QStringLiteral("Registry value \"%1\" does not exist").arg(name));
    bool ok = false;
    int value = 0;
    // The INI file keeps every value as text; a value written in this run is still held
    // with its own kind.
    if (IsIntegerKind(v) || v.typeId() == QMetaType::QString) {
        const qlonglong wide = v.toLongLong(&ok);
        ok = ok && wide >= INT32_MIN && wide <= INT32_MAX;
        value = int(wide);
    }
    if (!ok)
        throw RegistryError(QStringLiteral("Invalid data type for \"%1\"").arg(name));
    return value;
}

void Registry::WriteInteger(const QString& name, int value)
{
    m_settings->setValue(Key(name), value);
}

bool Registry::ReadBool(const QString& name) const
{
    return ReadInteger(name) != 0;
}

void Registry::WriteBool(const QString& name, bool value)
{
    WriteInteger(name, value ? 1 : 0);
}

QString Registry::ReadString(const QString& name) const
{
    const QVariant v = m_settings->value(Key(name));
    if (!v.isValid())
        throw RegistryError(QStringLiteral("Registry value \"%1\" does not exist").arg(name));
    if (v.typeId() != QMetaType::QString && !IsIntegerKind(v))
        throw RegistryError(QStringLiteral("Invalid data type for \"%1\"").arg(name));
    return v.toString();
}

void Registry::WriteString(const QString& name, const QString& value)
{
    m_settings->setValue(Key(name), value);
}

int Registry::ReadBinaryData(const QString& name, void* buffer, int capacity) const
{
    const QVariant v = m_settings->value(Key(name));
    if (!v.isValid())
        throw RegistryError(QStringLiteral("Registry value \"%1\" does not exist").arg(name));
    if (v.typeId() != QMetaType::QByteArray)
        throw RegistryError(QStringLiteral("Invalid data type for \"%1\"").arg(name));
    const QByteArray bytes = v.toByteArray();
    if (capacity < 0 || bytes.size() > capacity)
        throw RegistryError(QStringLiteral("Registry value \"%1\" is larger than its buffer").arg(name));
    if (!bytes.isEmpty())
        std::memcpy(buffer, bytes.constData(), size_t(bytes.size()));
    return int(bytes.size());
}

void Registry::WriteBinaryData(const QString& name, const void* bytes, int length)
{
    m_settings->setValue(Key(name), QByteArray(static_cast<const char*>(bytes), length));
}

int Registry::ReadIntegerOrCreate(const QString& name, int defaultValue)
{
    if (!ValueExists(name))
        WriteInteger(name, defaultValue);
    return ReadInteger(name);
}

bool Registry::ReadBoolOrCreate(const QString& name, bool defaultValue)
{
    if (!ValueExists(name))
        WriteBool(name, defaultValue);
    return ReadBool(name);
}

QString Registry::ReadStringOrCreate(const QString& name, const QString& defaultValue)
{
    if (!ValueExists(name))
        WriteString(name, defaultValue);
    return ReadString(name);
}

void Registry::Flush()
{
    m_settings->sync();
}

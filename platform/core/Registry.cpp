#include "platform/core/Registry.h"

#include <QCoreApplication>
#include <QSettings>
#include <QThread>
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

// The window's thread keeps one store for every Registry it makes. Writing the store means
// writing the whole file anew and waiting for the disk to keep it, tens of milliseconds on a
// busy machine: a page shown for the first time, which creates the defaults of its
// settings, would wait for that. So created defaults stay in the kept store, seen at once
// by every Registry of the process, and reach the file with the next value written on
// purpose, a Flush, or the application's end. A default that a crash keeps from the file is
// created again on the next run. (A store writes what is pending as it opens, so one made
// per Registry would write the defaults at the next Registry.)
struct KeptStore {
    QSettings* store = nullptr;
    bool defaultsPending = false;
};
KeptStore g_kept; // the window's thread only

bool OnWindowThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && app->thread() == QThread::currentThread();
}

// As the application object goes away: what is pending is written.
void EndKeptStore()
{
    delete g_kept.store;
    g_kept = {};
}

QSettings* KeptStoreForWindow()
{
    if (!g_kept.store) {
        g_kept.store = OpenStore().release();
        qAddPostRoutine(&EndKeptStore);
    } else if (!g_kept.defaultsPending) {
        // What another program changed in the file is read, as a new store would.
        g_kept.store->sync();
    }
    return g_kept.store;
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
    : m_group(QString::fromLatin1(kProgramKey))
{
    if (OnWindowThread()) {
        m_settings = KeptStoreForWindow();
    } else {
        m_own = OpenStore();
        m_settings = m_own.get();
    }
    if (!subKey.isEmpty())
        m_group += QLatin1Char('/') + subKey;
}

Registry::~Registry()
{
    // A store of its own writes what is pending as it goes; the kept one is written when
    // the caller wrote or deleted a value.
    if (!m_own && m_written)
        Flush();
}

QString Registry::FileName()
{
    // Without opening a store, which would write the kept store's pending defaults.
    if (OnWindowThread() && g_kept.store)
        return g_kept.store->fileName();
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
    m_written = true;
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
    m_written = true;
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
    m_written = true;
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
    m_written = true;
    m_settings->setValue(Key(name), QByteArray(static_cast<const char*>(bytes), length));
}

void Registry::CreateIfMissing(const QString& name, const QVariant& defaultValue)
{
    if (ValueExists(name))
        return;
    m_settings->setValue(Key(name), defaultValue);
    if (!m_own) {
        // The store asked to be written on the event loop's next turn: it waits instead.
        QCoreApplication::removePostedEvents(m_settings, QEvent::UpdateRequest);
        g_kept.defaultsPending = true;
    }
}

int Registry::ReadIntegerOrCreate(const QString& name, int defaultValue)
{
    CreateIfMissing(name, defaultValue);
    return ReadInteger(name);
}

bool Registry::ReadBoolOrCreate(const QString& name, bool defaultValue)
{
    CreateIfMissing(name, defaultValue ? 1 : 0);
    return ReadBool(name);
}

QString Registry::ReadStringOrCreate(const QString& name, const QString& defaultValue)
{
    CreateIfMissing(name, defaultValue);
    return ReadString(name);
}

void Registry::Flush()
{
    m_settings->sync();
    m_written = false;
    if (!m_own)
        g_kept.defaultsPending = false;
}

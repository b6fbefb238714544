#include "platform/core/ReplaceFile.h"

TReplacingFile::TReplacingFile(const QString& path)
    : m_file(path)
{
}

bool TReplacingFile::Fail()
{
    // The reason is kept before cancelling, which puts its own text in its place.
    m_error = m_file.errorString();
    m_file.cancelWriting();
    m_failed = true;
    return false;
}

bool TReplacingFile::Open(QFileDevice::Permissions permissions)
{
    if (m_failed)
        return false;
    if (m_file.isOpen())
        return true;
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_error = m_file.errorString();
        return false;
    }
    if (permissions && !m_file.setPermissions(permissions))
        return Fail();
    return true;
}

bool TReplacingFile::Commit(const char* bytes, qint64 length)
{
    if (!Open())
        return false;
    // QSaveFile::commit does not notice a failed flush of its buffer (a full disk would
    // end as a short file renamed over the good one), so the flush is checked here.
    if (m_file.write(bytes, length) != length || !m_file.flush())
        return Fail();
    if (!m_file.commit()) {
        m_error = m_file.errorString();
        m_failed = true;
        return false;
    }
    return true;
}

QString TReplacingFile::ErrorString() const
{
    return m_error;
}

bool WriteFileReplacing(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    TReplacingFile file(path);
    return file.Open(permissions) && file.Commit(bytes.constData(), bytes.size());
}

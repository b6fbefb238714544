#pragma once
// Writing a whole file so that a failure leaves the old file as it was: the bytes go to a
// temporary file beside the target, which is renamed over it only when every byte is on
// disk. Every file the program overwrites (the tree file, the user file, device data,
// NIT and access-criteria files) is written this way.
#include <QByteArray>
#include <QFileDevice>
#include <QSaveFile>
#include <QString>

// For a writer that must know the target can be written before it has the bytes (a
// download into a file asks the device nothing when it cannot keep the answer). Not
// committed, it leaves no trace: the temporary file goes, the old file stays.
class TReplacingFile {
public:
    explicit TReplacingFile(const QString& path);
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    // Makes the temporary file; `permissions` (when not empty) are given to it before any
    // byte is written. False when it cannot be made or given them.
    bool Open(QFileDevice::Permissions permissions = {});
    // Writes the whole content (opening first when Open was not called) and renames it
    // over the target. False, and the target as it was, when any step fails.
    bool Commit(const char* bytes, qint64 length);
    // Why the last step failed, in the words of the file system.
    QString ErrorString() const;

private:
    bool Fail();

    QSaveFile m_file;
    QString m_error;
    bool m_failed = false;
};

bool WriteFileReplacing(const QString& path, const QByteArray& bytes,
                        QFileDevice::Permissions permissions = {});

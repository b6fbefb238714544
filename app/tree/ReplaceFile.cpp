#include "tree/ReplaceFile.h"

#include <QSaveFile>

bool WriteFileReplacing(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (permissions && !f.setPermissions(permissions)) {
        f.cancelWriting();
        return false;
    }
    // QSaveFile::commit does not notice a failed flush of its buffer (a full disk would
    // end as a short file renamed over the good one), so the flush is checked here.
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

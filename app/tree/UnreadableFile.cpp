/*
 * Renames a file that could not be read and remembers how that went. KeepAside records either the
 * new name or, when no rename succeeds, the original path, which LeftInPlaceAt later compares with
 * the target of a write.
 */
#include "tree/UnreadableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

void TUnreadableFile::KeepAside(const QString& what, const QString& path, const QString& fault)
{
    m_unreadable.clear();
    m_keptAside.clear();
    const QString shown = QDir::toNativeSeparators(path);
    const QString wrong = fault.isEmpty() ? QStringLiteral("could not be read completely")
                                          : QStringLiteral("is not as the console writes it (%1)").arg(fault);
    QString reason = QStringLiteral("too many kept files beside it");
    for (int i = 0; i < kKeptAsideNames; ++i) {
        // i = 0 gives the bare suffix and i = 1 adds ".1". A name already taken is skipped, so
        // files kept earlier survive.
        const QString aside = path + QLatin1String(kKeptAsideSuffix) + (i ? QStringLiteral(".%1").arg(i) : QString());
        if (QFileInfo::exists(aside))
            continue;
        QFile file(path);
        if (file.rename(aside)) {
            m_keptAside = aside;
            m_report = QStringLiteral("%1 \"%2\" %3; it was kept aside as %4")
                           .arg(what, shown, wrong, QFileInfo(aside).fileName());
            return;
        }
        // Only a taken name leads to another try; a failed rename ends the search with its error
        // as the reason.
        reason = file.errorString();
        break;
    }
    m_unreadable = path;
    m_report = QStringLiteral("%1 \"%2\" %3 and could not be kept aside (%4); it will not be overwritten")
                   .arg(what, shown, wrong, reason);
}

bool TUnreadableFile::LeftInPlaceAt(const QString& path) const
{
    if (m_unreadable.isEmpty() || !QFileInfo::exists(m_unreadable))
        return false;
    // Resolves links and relative spellings. The result is empty for a missing file, hence the
    // test before comparing.
    const QString target = QFileInfo(path).canonicalFilePath();
    return path == m_unreadable || (!target.isEmpty() && target == QFileInfo(m_unreadable).canonicalFilePath());
}

QString TUnreadableFile::RefusedWrite(const QString& contents)
{
    return QStringLiteral("the file there could not be read at start and could not be kept aside, so it is left as "
                          "it was (move it away to write %1 there)")
        .arg(contents);
}

/*
 * Writes a file through the caller's callback and, on failure, loops over a log line, a question
 * to the operator and a further attempt. The target path and the last failure reason carry over
 * between rounds, so the box describes the latest failed attempt. Both callbacks of the request
 * are called without a check and must be set.
 */
#include "log/UnwrittenFile.h"

#include "platform/gui/Dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}
}

FileKept KeepFile(QWidget* parent, const FileToKeep& file, QString* writtenTo)
{
    // Common exit for each outcome: the optional out parameter is filled just before returning,
    // and a null pointer is skipped.
    const auto written = [&](const QString& path, FileKept outcome) {
        if (writtenTo)
            *writtenTo = path;
        return outcome;
    };
    QString target = file.path;
    QString reason;
    if (file.write(target, &reason))
        return written(target, FileKept::Written);

    bool told = false;  // the last failure is in the log already
    for (;;) {
        if (reason.isEmpty())
            reason = QStringLiteral("unknown error");
        // Cancelling the file dialog comes back here with the flag still set, so the box repeats
        // without logging the same failure twice.
        if (!told)
            file.log(QStringLiteral("%1 could not be written to \"%2\": %3").arg(file.what, Shown(target), reason));
        told = true;
        const QString text =
            QStringLiteral("%1 could not be written to\n\"%2\":\n%3.\n\n"
                           "Try Again writes it there once more (after the cause is put right); Save Elsewhere "
                           "writes it into a file of your choice; %4: %5.")
                .arg(file.what, Shown(target), reason, file.dropChoice, file.dropConsequence);
        const QStringList choices { QStringLiteral("Try Again"), QStringLiteral("Save Elsewhere..."), file.dropChoice };
        switch (AskChoice(parent, text, choices, kChoiceTryAgain, MsgIcon::Error)) {
        case kChoiceDrop:
            file.log(QStringLiteral("%1 was not saved (the operator chose \"%2\"); \"%3\" is as it was")
                         .arg(file.what, file.dropChoice, Shown(file.path)));
            return written(QString(), FileKept::Dropped);
        case kChoiceSaveElsewhere: {
            const QString dir = QDir::home().filePath(QFileInfo(file.path).fileName());
            const QString chosen = AskSaveFileName(parent, file.what + QStringLiteral(": Save Elsewhere"),
                                                   file.filter, dir);
            if (chosen.isEmpty())
                break;  // no other place: the box again, with what failed last
            // From here on Try Again aims at the chosen place, no longer at the original path.
            target = chosen;
            told = false;
            [[fallthrough]];
        }
        case kChoiceTryAgain:
        default:
            // Cleared so that a failure without a reason reads "unknown error" instead of
            // repeating the previous attempt's text.
            reason.clear();
            if (file.write(target, &reason)) {
                // Choosing the original path in the file dialog also counts as Written; the paths
                // are compared as text.
                if (target == file.path) {
                    file.log(QStringLiteral("%1 was written to \"%2\" on a new try").arg(file.what, Shown(target)));
                    return written(target, FileKept::Written);
                }
                file.log(QStringLiteral("%1 was saved as \"%2\" instead of \"%3\"")
                             .arg(file.what, Shown(target), Shown(file.path)));
                return written(target, FileKept::WrittenElsewhere);
            }
            told = false;
            break;
        }
    }
}

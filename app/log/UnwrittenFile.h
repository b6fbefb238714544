#pragma once
// A file the console must keep (the device tree, the user file) that could not be written.
// The operator is told which file and why, and chooses: try again (once the cause is gone),
// save the same bytes elsewhere, or do without it. The box comes back until the file is
// written somewhere or the operator chose to drop it, so nothing is lost that the operator
// did not choose to lose. Every failure and the outcome are one line each in the log.
#include <QString>
#include <functional>

class QWidget;

struct FileToKeep {
    QString what;             // "The device tree": begins the box and the log lines
    QString path;             // where the file belongs
    QString filter;           // of the file dialog for another place
    QString dropChoice;       // the choice to do without it ("Close Without Saving")
    QString dropConsequence;  // what that costs, for the box
    // Writes the whole file to `path`; false with the reason, in the file system's words,
    // when it could not.
    std::function<bool(const QString& path, QString* reason)> write;
    // One line into the log.
    std::function<void(const QString& line)> log;
};

enum class FileKept { Written, WrittenElsewhere, Dropped };

// Writes the file into its place; when that fails, asks the operator until the file is
// written somewhere or dropped. `writtenTo` receives the path that holds it (empty when
// dropped).
FileKept KeepFile(QWidget* parent, const FileToKeep& file, QString* writtenTo = nullptr);

// The choices of the box, in this order.
enum FileKeepChoice { kChoiceTryAgain, kChoiceSaveElsewhere, kChoiceDrop };

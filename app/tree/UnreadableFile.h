#pragma once
// A file the console keeps (the device tree, the user file) that could not be read whole at
// start. Whatever it still holds belongs to the operator, so it is moved out of the way
// before anything is written in its place: renamed, in its own folder, to "<name>.unreadable"
// (then "<name>.unreadable.1", ".2", ... while that name is taken). One that cannot be
// renamed stays where it is, and nothing is written over it while it is there.
#include <QString>

class TUnreadableFile {
public:
    // Appended to the name of the file kept aside.
    static constexpr const char* kKeptAsideSuffix = ".unreadable";
    // Names tried before giving up: ".unreadable", then ".unreadable.1" to ".99".
    static constexpr int kKeptAsideNames = 100;

    // Renames the file at `path` aside. `what` names the file for the operator and begins
    // the report ("The device tree file"). `fault` says what is wrong with a file that was
    // read to its end but does not hold what the console writes ("user 2 has no name");
    // empty for one that could not be read to its end.
    void KeepAside(const QString& what, const QString& path, const QString& fault = QString());

    // Where the file was kept aside; empty when it was not.
    QString KeptAsidePath() const { return m_keptAside; }
    // For the operator, once: the file "could not be read completely" (or "is not as the
    // console writes it (<fault>)"), "; it was kept aside as <name>", or that it could not be
    // kept aside (why) and will not be overwritten. Empty when KeepAside was not called.
    QString Report() const { return m_report; }
    // True when `path` names the place of a file that could not be kept aside and is still
    // there (the operator may move it away meanwhile): nothing may be written to it, under
    // whatever spelling of its path.
    bool LeftInPlaceAt(const QString& path) const;
    // Why a write into its place is refused, for the operator; `contents` is what the
    // write would have put there ("the tree").
    static QString RefusedWrite(const QString& contents);

private:
    QString m_unreadable;  // could not be kept aside
    QString m_keptAside;
    QString m_report;
};

/*
 * Works on a cursor that counts the entries up to and including the current state: that entry sits
 * at m_cursor - 1, the undo target at m_cursor - 2 and the redo target at m_cursor. Undo and Redo
 * take their answer from PeekUndo and PeekRedo and move the cursor only when these return an
 * entry.
 */
#include "Partial/Mul12In2Out/UndoRedo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TUndoRedo::TUndoRedo() = default;
TUndoRedo::~TUndoRedo() = default;

QString TUndoRedo::NewSnapshotName()
{
    // The folder is made at the first request. One that could not be made is not kept, so the next
    // call tries again.
    if (!m_folder) {
        // QTemporaryDir makes the folder with owner-only access and a random name.
        auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zmt-undo-XXXXXX"));
        if (!folder->isValid())
            return QString();
        m_folder = std::move(folder);
    }
    return m_folder->filePath(QStringLiteral("snapshot_%1").arg(m_next++));
}

QString TUndoRedo::Folder() const
{
    return m_folder ? m_folder->path() : QString();
}

void TUndoRedo::Drop(std::size_t index)
{
    QFile::remove(m_entries[index].File);
    m_entries.erase(m_entries.begin() + std::ptrdiff_t(index));
}

void TUndoRedo::Push(TUndoEntry entry)
{
    while (int(m_entries.size()) > m_cursor)
        Drop(m_entries.size() - 1);
    // The loop above has brought the size down to m_cursor. At ten entries, dropping the oldest
    // takes both to 9 and the push brings both back to 10.
    if (int(m_entries.size()) >= kMaxEntries) {
        Drop(0);
        --m_cursor;
    }
    m_entries.push_back(std::move(entry));
    ++m_cursor;
}

std::optional<TUndoEntry> TUndoRedo::PeekUndo(const std::string& ip, int port) const
{
    if (!CanUndo())
        return std::nullopt;
    const TUndoEntry& target = m_entries[std::size_t(m_cursor - 2)];
    if (target.Ip != ip || target.Port != port)
        return std::nullopt;
    return target;
}

std::optional<TUndoEntry> TUndoRedo::PeekRedo(const std::string& ip, int port) const
{
    if (!CanRedo())
        return std::nullopt;
    const TUndoEntry& target = m_entries[std::size_t(m_cursor)];
    if (target.Ip != ip || target.Port != port)
        return std::nullopt;
    return target;
}

std::optional<TUndoEntry> TUndoRedo::Undo(const std::string& ip, int port)
{
    auto target = PeekUndo(ip, port);
    if (target)
        --m_cursor;
    return target;
}

std::optional<TUndoEntry> TUndoRedo::Redo(const std::string& ip, int port)
{
    auto target = PeekRedo(ip, port);
    if (target)
        ++m_cursor;
    return target;
}

#pragma once
// The undo list of the twelve-input IP multiplexer pages: the configuration snapshots taken
// after each change made through a page, oldest first, and a cursor on the entry that holds
// the device's current state. One list serves every device of the type; each entry keeps
// the device it was taken from, and a step goes only to an entry of the device asked for.
//
// Snapshot files live in a folder made for this process alone (owner-only, unpredictable
// name) and go with it: a file leaves when its entry leaves the list, and the folder and
// everything in it when the list is destroyed at exit. No name is given twice.
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QTemporaryDir;

struct TUndoEntry {
    QString File;     // the snapshot's path
    std::string Ip;   // the device it came from
    int Port = 0;
    bool operator==(const TUndoEntry&) const = default;
};

class TUndoRedo {
public:
    static constexpr int kMaxEntries = 10;

    TUndoRedo();
    ~TUndoRedo();
    TUndoRedo(const TUndoRedo&) = delete;
    TUndoRedo& operator=(const TUndoRedo&) = delete;

    // A path for the next snapshot in the private folder; empty when the folder could not
    // be made (nothing is recorded then).
    QString NewSnapshotName();
    // Records a new current state: the entries from the cursor on are dropped (a change
    // discards what could be redone), then the oldest when ten remain.
    void Push(TUndoEntry entry);
    // The state one step back / forward when that entry belongs to the device; the cursor
    // moves only then.
    std::optional<TUndoEntry> Undo(const std::string& ip, int port);
    std::optional<TUndoEntry> Redo(const std::string& ip, int port);
    // The entries Undo and Redo would give, the cursor left where it is.
    std::optional<TUndoEntry> PeekUndo(const std::string& ip, int port) const;
    std::optional<TUndoEntry> PeekRedo(const std::string& ip, int port) const;
    bool CanUndo() const { return m_cursor > 1; }
    bool CanRedo() const { return m_cursor < int(m_entries.size()); }

    int Cursor() const { return m_cursor; }
    const std::vector<TUndoEntry>& Entries() const { return m_entries; }
    // The private folder ("" until the first name was asked for).
    QString Folder() const;

private:
    void Drop(std::size_t index);

    std::vector<TUndoEntry> m_entries;
    int m_cursor = 0;
    unsigned m_next = 0;
    std::unique_ptr<QTemporaryDir> m_folder;
};

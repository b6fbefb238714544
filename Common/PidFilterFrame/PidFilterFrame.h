#pragma once
// The PID filter frame that device pages embed: a check list of the PIDs a device reports,
// a check mark blocking the PID. The frame has no device exchange of its own: the host
// binds Refresh and Setting to its own read and write and moves the block in and out with
// PidFilterFromBuffer / PidFilterToBuffer.
//
// Each frame keeps its own table, so a Setting only ever carries the PIDs that this frame
// read, never those another page loaded meanwhile.
#include "z/pidfilter.h"

#include <QFrame>

#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;

class TfrPidFilter : public QFrame {
    Q_OBJECT

public:
    explicit TfrPidFilter(QWidget* owner = nullptr);

    QLabel* lblTitle = nullptr;
    QListWidget* cklbPidFilter = nullptr;  // item data (Qt::UserRole): the entry's index in the table
    QPushButton* btnGetPidFilterTable = nullptr;
    QPushButton* btnWritePidFilterTable = nullptr;
    QPushButton* btnUnselectall = nullptr;

    // Where a host may keep the device's address for its handlers (the main window sets it
    // to GetSelectedDevIp); the frame itself does not call it.
    std::function<std::string()> IpSource;

    const CPidFilterTable& Table() const { return m_table; }

    void btnUnselectallClick();

private:
    friend int PidFilterFromBuffer(TfrPidFilter* frame, const uint8_t* block, int length);
    friend int PidFilterToBuffer(TfrPidFilter* frame, uint8_t* block, int capacity);

    CPidFilterTable m_table;
    // The last block handed in was malformed: the list is empty, and writing it would clear
    // the device's filter, so Setting is refused until a good block arrives.
    bool m_readFailed = false;
};

// Fills the frame's table from a block of `length` received bytes and rebuilds the check
// list. The entry count, or -1 for a block shorter than its count says (the list is then
// empty and PidFilterToBuffer refuses until the next good block).
int PidFilterFromBuffer(TfrPidFilter* frame, const uint8_t* block, int length);
// Applies the check marks to the frame's table and writes the block (2 + 3 x count bytes).
// The entry count, or -1 when nothing may be written: the list and the table disagree, the
// last block was malformed, or the block does not fit `capacity`.
int PidFilterToBuffer(TfrPidFilter* frame, uint8_t* block, int capacity);

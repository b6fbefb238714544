#pragma once
// The PID filter frame that device pages embed: a check list of the PIDs a device reports,
// a check mark blocking the PID. The frame has no device exchange of its own: the host
// binds Refresh and Setting to its own read and write and moves the block in and out with
// PidFilterFromBuffer / PidFilterToBuffer.
//
// Each frame keeps its own table and the device it was read from, so a Setting only ever
// carries the PIDs that this frame read from the device it goes to, never those another
// page loaded meanwhile nor those of the device shown before: both are held for the page
// the frame sits in, and forgotten with its look when it shows another device.
#include "DEVFRAME/RecordExchange.h"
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

    const CPidFilterTable& Table() const { return *m_table; }
    // Whether the list was read whole from this device (in the page's showing of it).
    bool ReadFrom(const ShownDevice& device) const { return m_source.ReadFrom(device); }
    // The list stands for no device any more: its read failed. (Another device shown is
    // the framework's to forget.)
    void Forget() { m_source.MarkReadIf(false, ShownDevice {}); }

    void btnUnselectallClick();
    // A host that has no exchange for Refresh and Setting greys both out, with `why` as
    // their tooltip, rather than leave a click that does nothing.
    void OfferNoExchange(const QString& why);

private:
    friend int PidFilterFromBuffer(TfrPidFilter* frame, const uint8_t* block, int length, const ShownDevice& source);
    friend int PidFilterToBuffer(TfrPidFilter* frame, uint8_t* block, int capacity, const ShownDevice& device);
    friend bool RequirePidFilterRead(QWidget* page, const TfrPidFilter* frame, const ShownDevice& device);

    DeviceHeld<CPidFilterTable> m_table { this };
    // The device of the last good block. None before the first, and none after a malformed
    // one: the list is empty then, and writing it would clear the device's filter.
    DeviceReadMark m_source { this };
};

// Fills the frame's table from a block of `length` bytes received from `source` and
// rebuilds the check list. The entry count, or -1 for a block shorter than its count says
// (the list is then empty, stands for no device, and PidFilterToBuffer refuses until the
// next good block).
int PidFilterFromBuffer(TfrPidFilter* frame, const uint8_t* block, int length, const ShownDevice& source);
// Whether a Setting of the frame's list may go to `device`: it was read from there.
// Otherwise the operator is told to read the device first, once, and nothing may be sent.
bool RequirePidFilterRead(QWidget* page, const TfrPidFilter* frame, const ShownDevice& device);
// Applies the check marks to the frame's table and writes the block (2 + 3 x count bytes)
// for `device`. The entry count, or -1 when nothing may be written: the list was not read
// from `device`, the list and the table disagree, the last block was malformed, or the
// block does not fit `capacity`.
int PidFilterToBuffer(TfrPidFilter* frame, uint8_t* block, int capacity, const ShownDevice& device);

#pragma once
// Get and Set of a page that shows one record. The exchange runs on a worker
// (DeviceCall): the window keeps painting and refuses input meanwhile.
//
//   Get: the device's answer is decoded into a copy; only a complete read replaces the
//        page's record (the caller then shows it) and marks it as read from the page's
//        device. Anything else shows the failure message once (unless the caller reads
//        quietly, as a page does on activation) and leaves record and controls as they
//        were.
//   Set: the whole record goes out, so bytes no control owns travel back exactly as the
//        last Get brought them. That is only right when the last Get was of this very
//        device: a record read from another device, or never read, carries reserved bytes,
//        hidden settings and a tail the operator cannot see, and none of them may reach a
//        device that did not give them. So Set sends nothing then and tells the operator to
//        read the device first. A reply that does not come or does not echo the command
//        shows the failure message once.
//
// A record whose bytes go back to the device is kept as a DeviceRecord<Record>: the record
// itself (every field reads and writes as before) plus the device its last whole read came
// from. read is called on the worker as read(Record*) and write as write(const Record&);
// each returns something that tests true on success (an ExchangeResult, a bool). Neither
// may touch a widget: capture the peer by value.
#include "DEVFRAME/DevFrame.h"
#include "platform/gui/DeviceCall.h"
#include "z/ctrls/OperationFailed.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <string>

// The device a record came from: the address and port the page showed when it read.
struct RecordSource {
    std::string ip;
    int port = 0;
    friend bool operator==(const RecordSource&, const RecordSource&) = default;
};

// The device a page shows now.
inline RecordSource SourceOf(const TfmDev* page)
{
    return RecordSource { page->GetIp(), page->GetPort() };
}

template <typename Record>
class DeviceRecord : public Record {
public:
    // The fields start as a value-initialised record (zero where the record gives no
    // initialiser), never as leftover memory.
    DeviceRecord()
        : Record()
    {
    }

    // True when the bytes were read whole from this device, or loaded from a file the
    // operator chose (a configuration file is the operator's, for whichever device).
    bool ReadFrom(const RecordSource& device) const { return m_fromFile || (m_source && *m_source == device); }
    // A whole read of the device replaced the record.
    void MarkRead(const RecordSource& device)
    {
        m_source = device;
        m_fromFile = false;
    }
    // The record was replaced by a file the operator chose.
    void MarkLoadedFromFile()
    {
        m_source.reset();
        m_fromFile = true;
    }
    // What the record holds no longer comes from any device (reset to defaults).
    void Forget()
    {
        m_source.reset();
        m_fromFile = false;
    }
    // A read of `device` ended: whole, or not (then what is held stands for no device).
    void MarkReadIf(bool whole, const RecordSource& device)
    {
        if (whole)
            MarkRead(device);
        else
            Forget();
    }

    // The fields are only ever replaced together with a word on where the new ones came
    // from: a bare assignment of fields would keep the old origin for bytes of another.
    DeviceRecord& operator=(const Record&) = delete;
    // Fields read whole from `device`.
    void TakeRead(const Record& fields, const RecordSource& device)
    {
        Record::operator=(fields);
        MarkRead(device);
    }
    // Fields from a file the operator chose.
    void TakeFromFile(const Record& fields)
    {
        Record::operator=(fields);
        MarkLoadedFromFile();
    }
    // Fields that no device gave (defaults, a reset).
    void TakeUnread(const Record& fields = Record())
    {
        Record::operator=(fields);
        Forget();
    }
    // This record's own fields after the page changed some of them (what the operator typed
    // on top of the last read, or what a write the device took made of it): they keep the
    // origin of the read they were made from.
    void TakeEdited(const Record& fields) { Record::operator=(fields); }

    // The record itself, for a codec or a copy that works on the plain fields.
    Record& Fields() { return *this; }
    const Record& Fields() const { return *this; }

private:
    std::optional<RecordSource> m_source;
    bool m_fromFile = false;
};

// Where the bytes of a read that a frame keeps in its own table came from (a PID filter
// list, say): the same rule with no fields of its own.
struct FrameHeldFields {};
using DeviceReadMark = DeviceRecord<FrameHeldFields>;

// The text the operator reads when a write would carry bytes of no read of this device.
inline QString ReadTheDeviceFirstText() { return QStringLiteral("Read the device first."); }

// Refuses a write that would carry bytes no read of the device shown gave: the operator is
// told to read the device first, once. For a page that composes the condition itself (a
// block read for another layer, a row no longer listed); RequireRead below for records.
void SayReadTheDeviceFirst(QWidget* page);

// True when every record was read from `shown` (the device the page shows). Otherwise the
// operator is told to read the device first, and nothing may be sent.
template <typename... Records>
bool RequireReadFrom(QWidget* page, const RecordSource& shown, const DeviceRecord<Records>&... records)
{
    static_assert(sizeof...(Records) > 0);
    if ((records.ReadFrom(shown) && ...))
        return true;
    SayReadTheDeviceFirst(page);
    return false;
}

template <typename... Records>
bool RequireRead(const TfmDev* page, const DeviceRecord<Records>&... records)
{
    return RequireReadFrom(const_cast<TfmDev*>(page), SourceOf(page), records...);
}

template <typename T>
inline constexpr bool kIsDeviceRecord = false;
template <typename T>
inline constexpr bool kIsDeviceRecord<DeviceRecord<T>> = true;

// --- reads ---------------------------------------------------------------------------

template <typename Record, typename Read>
bool GetRecord(QWidget* page, Record& record, Read read, bool reportFailure = true)
{
    static_assert(!kIsDeviceRecord<Record>, "a DeviceRecord is read with the device it comes from");
    Record copy = record;
    const bool ok = DeviceCall(page, [&copy, &read] { return bool(read(&copy)); });
    if (!ok) {
        if (reportFailure)
            ShowOperationFailed(page);
        return false;
    }
    record = copy;
    return true;
}

// A read into a record that goes back to the device: on success it is marked as read from
// `from` (the device the page showed when the read began).
template <typename Record, typename Read>
bool GetRecord(QWidget* page, const RecordSource& from, DeviceRecord<Record>& record, Read read,
               bool reportFailure = true)
{
    Record copy = record;
    if (!GetRecord(page, copy, read, reportFailure))
        return false;
    record.TakeRead(copy, from);
    return true;
}

template <typename Record, typename Read>
bool GetRecord(TfmDev* page, DeviceRecord<Record>& record, Read read, bool reportFailure = true)
{
    return GetRecord(static_cast<QWidget*>(page), SourceOf(page), record, read, reportFailure);
}

// --- writes --------------------------------------------------------------------------

// A record every byte of which the page shows (the operator may send it as typed).
template <typename Record, typename Write>
bool SetRecord(QWidget* page, const Record& record, Write write)
{
    static_assert(!kIsDeviceRecord<Record>, "a DeviceRecord goes only to the device it was read from");
    const bool ok = DeviceCall(page, [&record, &write] { return bool(write(record)); });
    if (!ok)
        ShowOperationFailed(page);
    return ok;
}

// A record with bytes the page does not show: only to the device it was read from.
template <typename Record, typename Write>
bool SetRecord(QWidget* page, const RecordSource& to, const DeviceRecord<Record>& record, Write write)
{
    if (!RequireReadFrom(page, to, record))
        return false;
    return SetRecord(page, record.Fields(), write);
}

template <typename Record, typename Write>
bool SetRecord(TfmDev* page, const DeviceRecord<Record>& record, Write write)
{
    return SetRecord(static_cast<QWidget*>(page), SourceOf(page), record, write);
}

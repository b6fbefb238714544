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
#include "platform/gui/ShownDevice.h"
#include "z/ctrls/OperationFailed.h"

#include <QString>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

// What a read of a device brought, kept with the device it came from. It is held for the
// page (HeldForDevice): when the page is put back to its not-read look (the device shown
// changed) the framework forgets it, fields and mark, so a page met again writes nothing of
// an earlier showing, whatever the page's own code remembers to do.
template <typename Record>
class DeviceRecord : public Record, public HeldForDevice {
public:
    // The fields start as a value-initialised record (zero where the record gives no
    // initialiser), never as leftover memory. owner: the page or the control that holds it.
    explicit DeviceRecord(QObject* owner)
        : Record()
        , HeldForDevice(owner)
        , m_made()
    {
    }

    // True when the bytes were read whole from this device in the showing given, or loaded
    // in it from a file the operator chose.
    bool ReadFrom(const ShownDevice& device) const { return m_source && *m_source == device; }
    // A read of `device` ended: whole (the record now holds what it read), or not (then what
    // is held stands for no device).
    void MarkReadIf(bool whole, const ShownDevice& device)
    {
        if (whole)
            m_source = device;
        else
            m_source.reset();
    }

    // The fields are only ever replaced together with a word on where the new ones came
    // from: a bare assignment of fields would keep the old origin for bytes of another.
    DeviceRecord& operator=(const Record&) = delete;
    // Fields read whole from `device`.
    void TakeRead(const Record& fields, const ShownDevice& device)
    {
        Record::operator=(fields);
        m_source = device;
    }
    // Fields from a file the operator chose while the page showed `device`: the file is for
    // that device, as a read of it would be, and is forgotten with the look as a read is.
    void TakeFromFile(const Record& fields, const ShownDevice& device) { TakeRead(fields, device); }
    // Fields that no device gave (defaults, a reset); what the record goes back to when the
    // page forgets its device.
    void TakeUnread(const Record& fields = Record())
    {
        Record::operator=(fields);
        m_made = fields;
        m_source.reset();
    }
    // This record's own fields after the page changed some of them (what the operator typed
    // on top of the last read, or what a write the device took made of it): they keep the
    // origin of the read they were made from.
    void TakeEdited(const Record& fields) { Record::operator=(fields); }

    // The record itself, for a codec or a copy that works on the plain fields.
    const Record& Fields() const { return *this; }

protected:
    void ForgetDevice() override
    {
        Record::operator=(m_made);
        m_source.reset();
    }

private:
    std::optional<ShownDevice> m_source;
    Record m_made;
};

// Where the bytes of a read that a frame keeps in its own table came from (a PID filter
// list, say): the same rule with no fields of its own.
struct FrameHeldFields {};
using DeviceReadMark = DeviceRecord<FrameHeldFields>;

namespace held_detail {

// A plain value this large (program tables for every channel) is kept apart: see DeviceHeld.
template <typename T>
inline constexpr bool kLargePlain = std::is_trivially_copyable_v<T> && sizeof(T) >= 16 * 1024;

// The value and its look as made, kept side by side.
template <typename T, bool = kLargePlain<T>>
class Store {
public:
    Store() = default;
    explicit Store(T made)
        : m_made(made)
        , m_value(std::move(made))
    {
    }
    const T& Value() const { return m_value; }
    T& Changing() { return m_value; }
    void Reset() { m_value = m_made; }

private:
    T m_made {};
    T m_value {};
};

struct FreeMemory {
    void operator()(void* p) const { std::free(p); }
};

// Every byte zero: the first is, and each is the same as the one after it.
inline bool AllZero(const void* p, std::size_t size)
{
    const auto* bytes = static_cast<const unsigned char*>(p);
    return size == 0 || (bytes[0] == 0 && std::memcmp(bytes, bytes + 1, size - 1) == 0);
}

// A large plain value, in memory taken with calloc: memory the system hands out fresh is zero
// already and is mapped only where the value is first written or read. A value made all zero
// keeps no copy of itself as made, and is zeroed again only when it was handed out to be
// changed since: a page that holds empty tables for every channel costs, when it is made
// and whenever its device changes, nothing for the tables no read filled. (Every page of
// memory written for the first time costs a page fault; copying such tables as made cost
// a selection hundreds of them.)
template <typename T>
class Store<T, true> {
public:
    // Made as a value-initialised T: all zero (what calloc gives) when T has no initialiser
    // of its own.
    Store()
        : m_value(Allocate())
    {
        if constexpr (!std::is_trivially_default_constructible_v<T>)
            Made(T());
    }
    explicit Store(const T& made)
        : m_value(Allocate())
    {
        Made(made);
    }
    const T& Value() const { return *m_value; }
    T& Changing()
    {
        m_changed = true;
        return *m_value;
    }
    void Reset()
    {
        if (!m_changed)
            return;
        if (m_made)
            std::memcpy(static_cast<void*>(m_value.get()), m_made.get(), sizeof(T));
        else
            std::memset(static_cast<void*>(m_value.get()), 0, sizeof(T));
        m_changed = false;
    }

private:
    void Made(const T& made)
    {
        if (AllZero(&made, sizeof(T)))
            return;
        m_made.reset(Allocate());
        std::memcpy(static_cast<void*>(m_made.get()), &made, sizeof(T));
        std::memcpy(static_cast<void*>(m_value.get()), &made, sizeof(T));
    }
    static T* Allocate()
    {
        void* p = std::calloc(1, sizeof(T));
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }

    std::unique_ptr<T, FreeMemory> m_value;
    std::unique_ptr<T, FreeMemory> m_made;  // none when made all zero
    bool m_changed = false;                 // handed out to be changed since made or reset
};

} // namespace held_detail

// A value a page keeps for the device it shows that is no record of it (the highest rate
// seen, the channel chosen, a list kept for a later write): back to its value as made
// whenever the page forgets its device. What changes it goes through Edit or Set, each time:
// a reference Edit gave is not written after the page forgot its device (a large value is
// put back only when it was handed out since).
template <typename T>
class DeviceHeld : public HeldForDevice {
public:
    // Made as a value-initialised T (zero where T gives no initialiser).
    explicit DeviceHeld(QObject* owner)
        : HeldForDevice(owner)
    {
    }
    explicit DeviceHeld(QObject* owner, T made)
        : HeldForDevice(owner)
        , m_store(std::move(made))
    {
    }
    const T& Get() const { return m_store.Value(); }
    T& Edit() { return m_store.Changing(); }
    void Set(T value) { m_store.Changing() = std::move(value); }
    const T& operator*() const { return m_store.Value(); }
    const T* operator->() const { return &m_store.Value(); }

protected:
    void ForgetDevice() override { m_store.Reset(); }

private:
    held_detail::Store<T> m_store;
};

// ReadTheDeviceFirstText and SayReadTheDeviceFirst (z/ctrls/OperationFailed.h) refuse a write
// that would carry bytes no read of the device shown gave: the operator is told to read the
// device first, once. SayReadTheDeviceFirst serves a page that composes the condition itself
// (a block read for another layer, a row no longer listed); RequireRead below for records.

// True when every record was read from `shown` (the device the page shows). Otherwise the
// operator is told to read the device first, and nothing may be sent.
template <typename... Records>
bool RequireReadFrom(QWidget* page, const ShownDevice& shown, const DeviceRecord<Records>&... records)
{
    static_assert(sizeof...(Records) > 0);
    if ((records.ReadFrom(shown) && ...))
        return true;
    SayReadTheDeviceFirst(page);
    return false;
}

template <typename... Records>
bool RequireRead(QWidget* page, const DeviceRecord<Records>&... records)
{
    return RequireReadFrom(page, ShownDeviceOf(page), records...);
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
bool GetRecord(QWidget* page, const ShownDevice& from, DeviceRecord<Record>& record, Read read,
               bool reportFailure = true)
{
    Record copy = record;
    if (!GetRecord(page, copy, read, reportFailure))
        return false;
    record.TakeRead(copy, from);
    return true;
}

template <typename Record, typename Read>
bool GetRecord(QWidget* page, DeviceRecord<Record>& record, Read read, bool reportFailure = true)
{
    return GetRecord(page, ShownDeviceOf(page), record, read, reportFailure);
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
bool SetRecord(QWidget* page, const ShownDevice& to, const DeviceRecord<Record>& record, Write write)
{
    if (!RequireReadFrom(page, to, record))
        return false;
    return SetRecord(page, record.Fields(), write);
}

template <typename Record, typename Write>
bool SetRecord(QWidget* page, const DeviceRecord<Record>& record, Write write)
{
    return SetRecord(page, ShownDeviceOf(page), record, write);
}

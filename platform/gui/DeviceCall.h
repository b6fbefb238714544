#pragma once
// An operator's exchange with a device, started from the user-interface thread, runs on a
// worker while the window stays live. Only the page that made the call is busy: its
// controls are disabled under the wait cursor, and after a moment a bar over it says what
// it waits for, with a Cancel button. The device tree, the window's menus and toolbar and
// the other pages go on taking the operator's input. Escape or Cancel gives the call up at
// once (the wait on the socket or serial line ends, nothing more is sent); the window does
// the same when another device is selected or when it closes (CancelDeviceCalls).
//
// The caller goes on with the result on the user-interface thread, so a handler stays one
// linear sequence of steps:
//
//     const auto reply = DeviceCall(this, [peer = DevicePeer()] {
//         return ReadParams(peer);                   // no widget in here
//     });
//     if (!reply) { ShowOperationFailed(this); return; }
//
// The work must not touch a widget: copy what it needs into the closure. While a call of
// an owner (a page) is in flight, DeviceCallInFlight(owner) is true.
//
// A handler whose call was given up still runs to its end, but as if the device had fallen
// silent at that moment: the exchange in flight and every later one fail at once without
// sending, and no message box, file dialog or modal dialog shows (the seams of Dialogs.h
// answer Cancel by themselves) until the handler is back in the event loop. So a handler
// that is right for a silent device is right for a cancel: the page keeps what it showed
// and no failure box follows. Work that runs then runs in place.
//
// One call waits at a time. The wait runs the window's event loop, so the operator can
// click elsewhere meanwhile; a call asked for then (another page's Get, a click on the page
// shown before while the window probes the device just selected), or while the window
// waits in a loop of its own (WindowWait), would have to run inside that wait and hold it
// until it ended. It is refused instead: nothing is sent, its handler runs to its end as a
// given-up one does (quietly, until it is back in the event loop; the handler that waits
// is not touched and shows its own boxes afterwards), and the operator reads why on the
// window's status bar. Commands that would start a call ask RefuseWhileWaiting first, so
// they are refused the same way.
//
// Escape belongs to whatever takes it first: an open list or menu, an item editor, a
// dialog that is not the call's. Only a key press that nothing took (it reached the window)
// gives up the calls, and only those of the page shown; the window's own probe of a device
// being selected (EscapeLeavesCalls) is left to end. A menu bar left lit after its menu
// closed passes the key on and gives up the calls.
//
// A click that lands where a bar lay a moment after it went (the answer came while the
// operator aimed at Cancel) is dropped, so it never presses the page control under it.
//
// Called off the user-interface thread (or without an application object), the work
// simply runs in place.
#include <QList>
#include <QPointer>

#include <functional>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

class QObject;
class QString;
class QWidget;

// Runs work as described above and returns when it has finished, was given up or was
// refused. An exception thrown by the work is thrown again here, and so is the failure to
// start its worker (std::system_error); either way nothing of the call stays behind.
void RunDeviceCall(const QObject* owner, const std::function<void()>& work);

// True while a call made for this owner, or for one of its children (an editor embedded
// in a page), has not returned. User-interface thread only, as the calls themselves.
bool DeviceCallInFlight(const QObject* owner);
// True while any call is waiting.
bool AnyDeviceCallInFlight();

// Gives up every call in flight. The handlers that wait return as described above.
void CancelDeviceCalls();
// True from a cancel until every handler that waited is back in the event loop, and from a
// refused call until its handler is.
bool DeviceCallsCancelled();
// Runs fn as soon as no call is in flight, the window waits in no loop of its own and no
// handler is unwinding from a cancel or a refusal: at once when that holds now, else from
// the event loop afterwards (not if context is gone by then). The window defers a device
// selection made during a call with it.
void RunWhenDeviceCallsIdle(const QObject* context, std::function<void()> fn);

// The window waits in an event loop of its own for something that is no device (the status
// thread letting go of a node), for as long as this lives. A call asked for meanwhile is
// refused, as one asked for during another call's wait.
class WindowWait {
public:
    WindowWait();
    ~WindowWait();
    WindowWait(const WindowWait&) = delete;
    WindowWait& operator=(const WindowWait&) = delete;
};

// The calls made while this lives are the window's short probe of a device being selected:
// Escape leaves them to end (a selection is whole or not at all); another choice on the
// tree, or the close, still gives them up.
class EscapeLeavesCalls {
public:
    EscapeLeavesCalls();
    ~EscapeLeavesCalls();
    EscapeLeavesCalls(const EscapeLeavesCalls&) = delete;
    EscapeLeavesCalls& operator=(const EscapeLeavesCalls&) = delete;
};

// A selection leaves the page shown: from the moment it starts until the page it selects
// is shown, a call asked for by anything inside `area` (the page being left, whatever waits
// or does not wait meanwhile) is refused as one asked for during another wait: it would go
// to a device the operator is leaving, in the middle of the selection. Commands that ask
// RefuseWhileWaiting are refused the same way.
class CallsRefusedInside {
public:
    explicit CallsRefusedInside(const QWidget* area);
    ~CallsRefusedInside();
    CallsRefusedInside(const CallsRefusedInside&) = delete;
    CallsRefusedInside& operator=(const CallsRefusedInside&) = delete;

private:
    QPointer<const QWidget> m_area;
};

// The calls one handler makes one after another (a page's reads when it is shown) keep the
// widgets inside `area` that they make busy busy from the first call to the end of the
// sequence, rather than enabling them after each call to disable them again at the next:
// between two calls the handler holds the window, so nothing of theirs could run anyway,
// and each round re-styles every control of the page. They are enabled again, and the
// operator's focus put back, when the sequence ends. Sequences nest; the innermost holds.
class DeviceCallSequence {
public:
    explicit DeviceCallSequence(const QWidget* area);
    ~DeviceCallSequence();
    DeviceCallSequence(const DeviceCallSequence&) = delete;
    DeviceCallSequence& operator=(const DeviceCallSequence&) = delete;

private:
    friend struct SequenceAccess;
    const QWidget* m_area;
    DeviceCallSequence* m_outer;
    std::vector<std::pair<QWidget*, QPointer<QWidget>>> m_held;
};

// True when a call asked for now would have to run inside another wait (a call in flight,
// or a WindowWait); the operator is then told so on the status bar of the main window
// (asker's, else the waiting call's), with no box. DeviceCall refuses by itself; a command
// that would start calls asks this first and does nothing when it is true.
bool RefuseWhileWaiting(const QObject* asker);

// The work of each call runs on the thread this starts (by default a thread kept for the
// calls, woken for each). A starter that throws is a worker that could not start. Returns
// the previous starter; an empty one restores the default. Tests replace it.
using WorkerStarter = std::function<std::thread(std::function<void()> body)>;
WorkerStarter SetWorkerStarter(WorkerStarter starter);
// How long after a bar went a click where it lay is dropped (0: not at all); returns the
// previous length. Tests replace it.
int SetCancelGuardMs(int ms);

// A widget marked with this property is the part of the window that a call of any object
// inside it makes busy (a device page). Without a mark, the owner itself is.
inline constexpr char kBusyScopeProperty[] = "zmtBusyScope";
// The text of the busy bar of a busy scope ("Waiting for 10.0.0.5"); empty for a general text.
void SetBusyText(QWidget* scope, const QString& text);
// The text a bar over the scope shows while it waits (without the Esc hint).
QString BusyText(const QWidget* scope);
// What a bar over a device's page says: "Waiting for Hall 3 encoder (10.0.0.5)", the device
// named as the window's tree names it, or "Waiting for 10.0.0.5" when the tree has no name
// for the address. The registered pages and the window's own tabs say it the same way.
QString DeviceWaitText(const QString& ip);
// The window names the devices by its tree: the lookup gives the name of the device at an
// address (empty when it knows none). Returns the previous lookup.
using DeviceNameLookup = std::function<QString(const QString& ip)>;
DeviceNameLookup SetDeviceNameLookup(DeviceNameLookup lookup);
// The window decides which widgets a call of an owner makes busy (all sheets of a tab, or
// none for the window's own calls): the resolver returns true when it decided.
using BusyScopeResolver = std::function<bool(const QObject* owner, QList<QWidget*>* scope)>;
void SetBusyScopeResolver(BusyScopeResolver resolver);

template <typename Work>
auto DeviceCall(const QObject* owner, Work&& work) -> std::invoke_result_t<Work&>
{
    using Result = std::invoke_result_t<Work&>;
    if constexpr (std::is_void_v<Result>) {
        RunDeviceCall(owner, [&work] { work(); });
    } else {
        std::optional<Result> result;
        RunDeviceCall(owner, [&work, &result] { result.emplace(work()); });
        return std::move(*result);
    }
}

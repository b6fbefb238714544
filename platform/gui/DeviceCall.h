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
// Called off the user-interface thread (or without an application object), the work
// simply runs in place.
#include <QList>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class QObject;
class QString;
class QWidget;

// Runs work as described above and returns when it has finished or was given up. An
// exception thrown by the work is thrown again here.
void RunDeviceCall(const QObject* owner, const std::function<void()>& work);

// True while a call made for this owner, or for one of its children (an editor embedded
// in a page), has not returned. User-interface thread only, as the calls themselves.
bool DeviceCallInFlight(const QObject* owner);
// True while any call is waiting.
bool AnyDeviceCallInFlight();

// Gives up every call in flight. The handlers that wait return as described above.
void CancelDeviceCalls();
// True from a cancel until every handler that waited is back in the event loop.
bool DeviceCallsCancelled();
// Runs fn as soon as no call is in flight and no handler is unwinding from a cancel: at
// once when that holds now, else from the event loop afterwards (not if context is gone by
// then). The window defers a device selection made during a call with it.
void RunWhenDeviceCallsIdle(const QObject* context, std::function<void()> fn);

// A widget marked with this property is the part of the window that a call of any object
// inside it makes busy (a device page). Without a mark, the owner itself is.
inline constexpr char kBusyScopeProperty[] = "zmtBusyScope";
// The text of the busy bar of a busy scope ("Waiting for 10.0.0.5"); empty for a general text.
void SetBusyText(QWidget* scope, const QString& text);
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

#pragma once
// A device exchange started from the user-interface thread runs on a worker while the
// window keeps painting and its timers keep ticking. Until it is done the operator's input
// (mouse, keys, wheel) is refused, not queued, and the wait cursor shows. A window that
// closes meanwhile (the program ending) only ends the wait early: the work is still
// waited for, so the caller always gets its whole result.
// The caller goes on with the result on the user-interface thread, so a handler stays one
// linear sequence of steps:
//
//     const auto reply = DeviceCall(this, [ip = std::string(DevIp), port = DevPort] {
//         return ReadParams(ip.c_str(), port);       // no widget in here
//     });
//     if (!reply) { ShowOperationFailed(this); return; }
//
// The work must not touch a widget: copy what it needs into the closure. While a call of
// an owner (a page) is in flight, DeviceCallInFlight(owner) is true; a page's timer skips
// its poll then, so polls never stack. Called off the user-interface thread (or without
// an application object), the work simply runs in place.
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class QObject;

// Runs work as described above and returns when it has finished. An exception thrown by
// the work is thrown again here.
void RunDeviceCall(const QObject* owner, const std::function<void()>& work);

// True while a call made for this owner, or for one of its children (an editor embedded
// in a page), has not returned. User-interface thread only, as the calls themselves.
bool DeviceCallInFlight(const QObject* owner);
// True while any call is waiting.
bool AnyDeviceCallInFlight();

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

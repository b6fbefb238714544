#pragma once
// A timer-driven read of a device (a live rate, a monitor, lamps, a search state) in the
// background. The work runs on a worker; nothing on the user-interface thread waits for it
// and no input is refused. When it is done, apply(result) runs on the user-interface
// thread, unless the poll was called off meanwhile: the page was deactivated or shown
// another device (CancelDevicePolls), or an operator call of the page is in flight. A silent
// device costs the operator nothing but a stale reading.
//
//     void TfmXx::MonitorTick()
//     {
//         StartDevicePoll(this, [peer = DevicePeer()] { return ReadRate(peer); },
//                         [this](const RateRead& r) { if (r) ShowRate(r.rate); });
//     }
//
// A tick is skipped (StartDevicePoll returns false) while the owner's previous poll or
// one of its operator calls is in flight. The work must not touch a widget.
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class QObject;
class QWidget;

// The untyped form: work on a worker, then apply on the user-interface thread.
bool RunDevicePoll(QObject* owner, std::function<void()> work, std::function<void()> apply);

template <typename Work, typename Apply>
bool StartDevicePoll(QObject* owner, Work work, Apply apply)
{
    using Result = std::invoke_result_t<Work&>;
    auto result = std::make_shared<std::optional<Result>>();
    return RunDevicePoll(
        owner, [work = std::move(work), result]() mutable { result->emplace(work()); },
        [apply = std::move(apply), result]() mutable {
            if (*result)
                apply(std::move(**result));
        });
}

// True while a poll of this owner or of an object inside it is in flight.
bool DevicePollInFlight(const QObject* owner);
// Calls off the polls of this owner and of the objects inside it: their exchange is given
// up and their result never applied.
void CancelDevicePolls(const QObject* owner);
// Calls off the polls of the owner, of what is inside it and of what it is inside.
void CancelDevicePollsAround(const QObject* owner);
void CancelAllDevicePolls();
// Calls off every poll and waits until their workers have ended (the window closing).
void JoinDevicePolls();

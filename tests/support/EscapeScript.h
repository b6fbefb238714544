#pragma once
// The operator gives up a wait for a device with Escape. The call starts with a real click;
// the operator presses Escape once the call is in flight and its request has reached the
// device (so the wait that is given up is the one for that request's answer), and after a
// timer of another window has run during the wait (the window kept running). Meanwhile the
// operator may click something the busy page must refuse.
#include "platform/gui/DeviceCall.h"
#include "support/PostInput.h"

#include <QWidget>
#include <Qt>

#include <functional>

struct EscapeRun {
    bool escaped = false;       // the script pressed Escape and the call has ended since
    int ticksWhileWaiting = 0;  // the other window's ticks during the wait
};

struct EscapeSteps {
    // The button whose click starts the call (a real click, posted as the operator's).
    QWidget* start = nullptr;
    // The request has reached the device.
    std::function<bool()> requestReached;
    // Clicked during the wait, before the Escape; nothing where the test clicks nothing.
    QWidget* refused = nullptr;
    // Where the Escape is pressed; the start button where none is given.
    QWidget* escapeAt = nullptr;
};

// Back once the call `busy` (the page, a frame of it) runs has ended, or the cap of the wait
// has passed (escaped is then false).
inline EscapeRun EscapeTheWait(const QObject* busy, const EscapeSteps& steps)
{
    OtherWindowTicker other(busy);
    OperatorScript op;
    op.When([&] { return DeviceCallInFlight(busy) && steps.requestReached() && other.TicksWhileWaiting() >= 1; },
            [&] {
                if (steps.refused)
                    PostClick(steps.refused);
                PostKey(steps.escapeAt ? steps.escapeAt : steps.start, Qt::Key_Escape);
            });
    PostClick(steps.start);
    const bool ended = RunUntil([&] { return op.Done() && !DeviceCallInFlight(busy); });
    other.Stop();
    return { ended, other.TicksWhileWaiting() };
}

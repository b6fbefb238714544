#pragma once
// The operator's read clicks while a page's poll waits for a silent device: shared by the
// suites of the pages that poll in the background.
#include "devsim/Gate.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "support/PostInput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>

struct ClicksWhilePolling {
    int taken = 0;          // clicks whose request reached the device
    int polls = 0;          // ticks that started a poll
    int disabledByPoll = 0; // ticks that found the page disabled while only a poll was out
};

// Ticks the page's poll every few milliseconds (as its timer would, skipped while an
// operator call is out) and posts `clicks` clicks on `button`, one after the other, each
// once a poll is out and its request has reached the device (`sentByPolls` grew since the
// poll started; it may count the clicks' requests too). A click counts as taken when its
// release was handled, the page's call has ended and `sentByClicks` grew by exactly one: a
// request more of one click shows here by the next click's at the latest, as the device takes
// them in order; the last click's own is for the caller to rule out with the device marker.
inline ClicksWhilePolling ClickWhilePolling(QWidget* page, QWidget* button, const std::function<void()>& tick,
                                            const std::function<std::size_t()>& sentByPolls,
                                            const std::function<std::size_t()>& sentByClicks, int clicks = 20)
{
    ClicksWhilePolling r;
    page->window()->show();
    // What sentByPolls said just before the poll that is out was started.
    std::size_t startedAt = std::numeric_limits<std::size_t>::max();
    QTimer ticker;
    ticker.setInterval(2);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (DeviceCallInFlight(page))
            return;
        const bool out = DevicePollInFlight(page);
        if (out && !page->isEnabled())
            ++r.disabledByPoll;
        const std::size_t before = sentByPolls();
        tick();
        if (!out && DevicePollInFlight(page)) {
            startedAt = before;
            ++r.polls;
        }
    });
    ticker.start();
    const std::size_t before = sentByClicks();
    EventsGiven releases(button, QEvent::MouseButtonRelease);
    for (int i = 0; i < clicks; ++i) {
        if (!RunUntil([&] { return DevicePollInFlight(page) && sentByPolls() > startedAt; }))
            break;
        PostClick(button);
        const std::size_t expected = before + std::size_t(i + 1);
        if (!RunUntil([&] {
                return releases.count > i && sentByClicks() >= expected && !DeviceCallInFlight(page);
            }))
            break;
        if (sentByClicks() != expected)
            break;
        ++r.taken;
    }
    ticker.stop();
    return r;
}

// A device's answer to a poll held back until the test lets it go. Only the first request
// waits; the handler shares the state, so a late request finds it alive.
struct HeldAnswer {
    std::atomic<bool> asked { false };
    devsim::Gate gate;
    void WaitIfFirst()
    {
        if (!asked.exchange(true))
            gate.Wait();
    }
};

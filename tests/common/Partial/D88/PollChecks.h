#pragma once
// What the poll tests of the modulator and gateway pages share: waiting for a condition
// while the event loop runs (a poll's result reaches its page through the loop), and the
// operator's read button clicked again and again while a poll of the page is out.
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "support/PostInput.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

// Runs the event loop until the condition holds. The bound only keeps a broken build from
// hanging; it is far beyond anything a passing run needs.
inline bool RunUntil(const std::function<bool()>& condition)
{
    for (int i = 0; i < 60000 && !condition(); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// Clicks `button` through the event queue `clicks` times, each after the previous click's
// call is done, and expects each click's request at the device (counted by `requests`) while the
// page stays enabled whenever no call of its own is out. Returns how many clicks were
// given while a poll of `page` was out.
inline int ClickThroughPoll(QWidget* page, QWidget* button, const std::function<size_t()>& requests,
                            int clicks = 20)
{
    int duringPoll = 0;
    for (int n = 1; n <= clicks; ++n) {
        const size_t before = requests();
        if (DevicePollInFlight(page))
            ++duringPoll;
        EXPECT_TRUE(page->isEnabled()) << "click " << n;
        EXPECT_TRUE(button->isEnabled()) << "click " << n;
        PostClick(button);
        EXPECT_TRUE(RunUntil([&] { return requests() > before && !DeviceCallInFlight(page); })) << "click " << n;
    }
    return duringPoll;
}

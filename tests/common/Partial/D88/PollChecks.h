#pragma once
// What the device tests of the modulator and gateway pages share: waiting for a condition
// while the event loop runs (a poll's result reaches its page through the loop), counting
// what reached a fake device without waiting for a clock, and the operator's read button
// clicked again and again while a poll of the page is out.
#include "devsim/FakeDevice.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "support/DeviceMarker.h"
#include "support/PostInput.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

// The wait for the device's marker in the tests that share this: the window keeps running
// meanwhile, as it does for the operator.
inline bool WhileWindowRuns(const std::function<bool()>& arrived) { return RunUntil(arrived); }

// What of the page reached the device before now (tests/support/DeviceMarker.h), in order,
// as bytes, and only what begins with `prefix` when one is given.
inline std::vector<devsim::Bytes> SentBeforeMarker(const devsim::FakeDevice& dev, const devsim::Bytes& prefix = {})
{
    return devicemarker::SentBeforeMarker(dev, prefix, WhileWindowRuns);
}

// How many datagrams of the page reached the device before now.
inline size_t ArrivedBeforeMarker(const devsim::FakeDevice& dev)
{
    return devicemarker::CountBeforeMarker(dev, WhileWindowRuns);
}

// True when nothing reached the device before now; its list is then emptied.
inline bool NothingArrived(devsim::FakeDevice& dev) { return devicemarker::NothingReached(dev, WhileWindowRuns); }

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

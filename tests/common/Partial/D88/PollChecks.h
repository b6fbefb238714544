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

// What of the page reached the device before now (tests/support/DeviceMarker.h), in order,
// as bytes, and only what begins with `prefix` when one is given. The window keeps running
// meanwhile, as it does for the operator.
inline std::vector<devsim::Bytes> SentBeforeMarker(const devsim::FakeDevice& dev, const devsim::Bytes& prefix = {})
{
    std::vector<devsim::Bytes> sent;
    for (const devsim::Datagram& d :
         devicemarker::ReceivedBeforeMarker(dev, [](const auto& arrived) { return RunUntil(arrived); }))
        if (d.bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), d.bytes.begin()))
            sent.push_back(d.bytes);
    return sent;
}

// How many datagrams of the page reached the device before now.
inline size_t ArrivedBeforeMarker(const devsim::FakeDevice& dev) { return SentBeforeMarker(dev).size(); }

// True when nothing reached the device before now; its list is then emptied.
inline bool NothingArrived(devsim::FakeDevice& dev)
{
    if (ArrivedBeforeMarker(dev) != 0)
        return false;
    dev.ClearReceived();
    return true;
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

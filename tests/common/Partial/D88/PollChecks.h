#pragma once
// What the device tests of the modulator and gateway pages share: waiting for a condition
// while the event loop runs (a poll's result reaches its page through the loop), counting
// what reached a fake device without waiting for a clock, and the operator's read button
// clicked again and again while a poll of the page is out.
#include "devsim/FakeDevice.h"
#include "platform/gui/DeviceCall.h"
#include "platform/gui/DevicePoll.h"
#include "support/PostInput.h"

#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// How many datagrams reached the device before now. A datagram sent to it now from another
// socket arrives behind everything sent before it (loopback delivers in order of sending,
// and the fake takes its datagrams one after the other), so once this marker is down
// nothing sent earlier is still on its way. The marker stays in the device's list, behind
// the others; it starts with a byte no request of these devices starts with.
inline size_t ArrivedBeforeMarker(const devsim::FakeDevice& dev)
{
    static uint8_t serial = 0;
    const devsim::Bytes marker { 0xFF, 'm', 'a', 'r', 'k', 'e', 'r', ++serial };
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(dev.Port());
    inet_pton(AF_INET, dev.Ip().c_str(), &to.sin_addr);
    (void)!sendto(fd, marker.data(), marker.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    size_t before = 0;
    const bool arrived = RunUntil([&] {
        const auto received = dev.Received();
        const auto at = std::find_if(received.begin(), received.end(),
                                     [&](const devsim::Datagram& d) { return d.bytes == marker; });
        // Earlier markers are no datagrams of the page's.
        before = size_t(std::count_if(received.begin(), at, [](const devsim::Datagram& d) {
            return !(d.bytes.size() == 8 && d.bytes[0] == 0xFF && d.bytes[1] == 'm');
        }));
        return at != received.end();
    });
    close(fd);
    EXPECT_TRUE(arrived) << "the marker never reached the device";
    return before;
}

// True when nothing reached the device before now; the marker is then taken off its list
// again, which so holds what it held before.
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

#pragma once
// What the suites of the tabs with a status poll (QAM and QPSK modulators, DS3 adaptor,
// scrambler) check of it: a reading arrives in the background and is applied on the
// user-interface thread, and a device that never answers the poll holds up neither the
// page nor the operator's own reads.
#include "devsim/FakeDevice.h"
#include "platform/gui/DevicePoll.h"
#include "support/PostInput.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEventLoop>
#include <QWidget>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace polltest {

// A datagram no page sends and no fake device answers.
inline const devsim::Bytes& Marker()
{
    static const devsim::Bytes marker = devsim::Hex("FE ED 4D 41 52 4B");
    return marker;
}

// What the device received up to now, without the markers: a marker sent to it now
// arrives behind everything a page sent before, and the device writes datagrams down in
// the order they arrive, so once the marker is written down nothing sent earlier is
// still on its way.
inline std::vector<devsim::Datagram> ReceivedSoFar(const devsim::FakeDevice& dev)
{
    const devsim::Bytes& marker = Marker();
    const auto isMarker = [&marker](const devsim::Datagram& d) { return d.bytes == marker; };
    const auto markers = [&isMarker](const std::vector<devsim::Datagram>& received) {
        return size_t(std::count_if(received.begin(), received.end(), isMarker));
    };
    const size_t before = markers(dev.Received());
    const int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(dev.Port());
    inet_pton(AF_INET, dev.Ip().c_str(), &to.sin_addr);
    (void)!sendto(s, marker.data(), marker.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    close(s);
    for (;;) {
        const std::vector<devsim::Datagram> received = dev.Received();
        if (markers(received) > before) {
            std::vector<devsim::Datagram> upToMarker;
            size_t seen = 0;
            for (const devsim::Datagram& d : received) {
                if (isMarker(d) && ++seen > before)
                    break;
                if (!isMarker(d))
                    upToMarker.push_back(d);
            }
            return upToMarker;
        }
        if (!dev.WaitForCount(received.size() + 1, 10000))
            return {};
    }
}

inline size_t SentSoFar(const devsim::FakeDevice& dev)
{
    return ReceivedSoFar(dev).size();
}

// The datagrams beginning with `head` the device received up to now.
inline std::vector<devsim::Bytes> SentSoFar(const devsim::FakeDevice& dev, const devsim::Bytes& head)
{
    std::vector<devsim::Bytes> sent;
    for (const devsim::Datagram& d : ReceivedSoFar(dev))
        if (d.bytes.size() >= head.size() && std::equal(head.begin(), head.end(), d.bytes.begin()))
            sent.push_back(d.bytes);
    return sent;
}

// Until the owner's poll under way has ended (and its reading was applied or dropped).
inline void WaitForPollEnd(const QObject* owner)
{
    while (DevicePollInFlight(owner))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// One tick, from the event loop as a timer's comes, and the reading it asked for applied.
inline void PollOnce(const QObject* owner, const std::function<void()>& tick)
{
    QCoreApplication::processEvents();
    tick();
    WaitForPollEnd(owner);
}

// Until a poll of the owner is out; the poll's timer keeps the event loop fed.
inline void WaitForPollOut(const QObject* owner)
{
    while (!DevicePollInFlight(owner))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Until the device has received `count` datagrams that begin with `head`, the event loop
// running meanwhile; false when they did not come.
inline bool WaitForSent(const devsim::FakeDevice& dev, const devsim::Bytes& head, size_t count)
{
    for (int round = 0; round < 5000; ++round) {
        const size_t seen = dev.ReceivedCount();
        if (devsim::Sent(dev, head).size() >= count)
            return true;
        QCoreApplication::processEvents();
        dev.WaitForCount(seen + 1, 10);
    }
    return false;
}

// The poll of `owner` is out to a device that does not answer it: twenty clicks on the
// page's read button each reach the device with their request `readHead`, and the page
// is never found disabled while only the poll waits.
inline void ExpectReadsPassASilentPoll(QWidget* owner, QAbstractButton* read, const devsim::FakeDevice& dev,
                                       const devsim::Bytes& readHead)
{
    const size_t before = devsim::Sent(dev, readHead).size();
    for (int click = 1; click <= 20; ++click) {
        WaitForPollOut(owner);
        EXPECT_TRUE(owner->isEnabled()) << click;
        EXPECT_TRUE(read->isEnabled()) << click;
        PostClick(read);
        ASSERT_TRUE(WaitForSent(dev, readHead, before + size_t(click))) << click;
    }
}

} // namespace polltest

#pragma once
// What the suites of the tabs with a status poll (QAM and QPSK modulators, DS3 adaptor,
// scrambler) check of it: a reading arrives in the background and is applied on the
// user-interface thread, and a device that never answers the poll holds up neither the
// page nor the operator's own reads.
#include "devsim/FakeDevice.h"
#include "platform/gui/DevicePoll.h"
#include "support/DeviceMarker.h"
#include "support/PostInput.h"
#include "support/Prefix.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace polltest {

// What the device received up to now (see devicemarker::ReceivedBeforeMarker); a marker
// that never arrives fails the test instead of reading as "nothing sent".
inline std::vector<devsim::Datagram> ReceivedSoFar(const devsim::FakeDevice& dev)
{
    return devicemarker::ReceivedBeforeMarker(dev);
}

inline size_t SentSoFar(const devsim::FakeDevice& dev)
{
    return ReceivedSoFar(dev).size();
}

// The datagrams beginning with `head` the device received up to now.
inline std::vector<devsim::Bytes> SentSoFar(const devsim::FakeDevice& dev, const devsim::Bytes& head)
{
    return devicemarker::SentBeforeMarker(dev, head);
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
// running meanwhile; false when they did not come. The cap only turns a lost request into
// a failure; whether more came is for the caller to prove with SentSoFar.
inline bool WaitForSent(const devsim::FakeDevice& dev, const devsim::Bytes& head, size_t count)
{
    const QDeadlineTimer cap(60000);
    while (!cap.hasExpired()) {
        const size_t seen = dev.ReceivedCount();
        if (devsim::Sent(dev, head).size() >= count)
            return true;
        QCoreApplication::processEvents();
        dev.WaitForCount(seen + 1, 10);
    }
    return devsim::Sent(dev, head).size() >= count;
}

// The poll of `owner` is out to a device that does not answer it: twenty clicks on the
// page's read button each reach the device with their request `readHead`, and the page
// is never found disabled while only the poll waits.
inline void ExpectReadsPassASilentPoll(QWidget* owner, QAbstractButton* read, const devsim::FakeDevice& dev,
                                       const devsim::Bytes& readHead)
{
    const size_t before = SentSoFar(dev, readHead).size();
    for (int click = 1; click <= 20; ++click) {
        WaitForPollOut(owner);
        EXPECT_TRUE(owner->isEnabled()) << click;
        EXPECT_TRUE(read->isEnabled()) << click;
        PostClick(read);
        ASSERT_TRUE(WaitForSent(dev, readHead, before + size_t(click))) << click;
    }
    EXPECT_EQ(SentSoFar(dev, readHead).size(), before + 20);
}

} // namespace polltest

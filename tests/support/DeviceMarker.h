#pragma once
// "Nothing (more) reached the device" without waiting a while and hoping: a marker datagram
// sent to the fake device now lands behind everything a page sent before it, so once the
// device has the marker, what it received before the marker is all there is. The marker and
// its wait are the fake device's own (tests/devsim/FakeDevice.h); these are the forms the
// tests read it in.
#include "devsim/FakeDevice.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

namespace devicemarker {

using devsim::IsMarker;
using devsim::Marker;
using devsim::MarkersIn;
using devsim::SendMarker;

// What the device received before a marker sent now, without the markers of earlier calls
// (each marker stays in the device's record, behind what came before it). `waitFor(arrived)`
// returns once arrived() holds, or false when it gives up; a window test passes a wait that
// keeps its event loop running.
using devsim::ReceivedBeforeMarker;

// The same, the bytes of each datagram alone, and only those that begin with `prefix` when
// one is given.
inline std::vector<devsim::Bytes> SentBeforeMarker(const devsim::FakeDevice& dev, const devsim::Bytes& prefix = {},
                                                   const devsim::WaitFor& waitFor = {})
{
    std::vector<devsim::Bytes> sent;
    for (devsim::Datagram& d : ReceivedBeforeMarker(dev, waitFor))
        if (devsim::StartsWith(d.bytes, prefix))
            sent.push_back(std::move(d.bytes));
    return sent;
}

// The same as hex texts ("47 86 18"), for a comparison that prints what was sent.
inline std::vector<std::string> SentHexBeforeMarker(const devsim::FakeDevice& dev, const devsim::Bytes& prefix = {})
{
    std::vector<std::string> sent;
    for (const devsim::Bytes& b : SentBeforeMarker(dev, prefix))
        sent.push_back(devsim::ToHex(b));
    return sent;
}

// How many datagrams of the page reached the device before now.
inline size_t CountBeforeMarker(const devsim::FakeDevice& dev, const devsim::WaitFor& waitFor = {})
{
    return ReceivedBeforeMarker(dev, waitFor).size();
}

// Returns once the device has answered everything that reached it before now. The device
// answers one datagram before it takes the next, so when the marker has arrived the answers
// to what came before it have left too: an answer a handler held back is on its way once
// the hold was let go before this call.
inline void WaitUntilAnswered(const devsim::FakeDevice& dev) { (void)ReceivedBeforeMarker(dev); }

// Forgets what reached the device before now, once the device answered it, so that nothing
// of it (its answers, a datagram still on its way) reaches what the test reads next.
inline void Forget(devsim::FakeDevice& dev)
{
    WaitUntilAnswered(dev);
    dev.ClearReceived();
}

// True when nothing reached the device; its record is then emptied (of the marker alone).
inline bool NothingReached(devsim::FakeDevice& dev, const devsim::WaitFor& waitFor = {})
{
    if (CountBeforeMarker(dev, waitFor) != 0)
        return false;
    dev.ClearReceived();
    return true;
}

} // namespace devicemarker

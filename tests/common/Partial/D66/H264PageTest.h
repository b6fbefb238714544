#pragma once
// What the page tests of the H.264 and SPTS 4-in-1 encoders share: commands of a twin's
// type and the datagrams a fake device saw. The encoder pages of the other folders use
// the waits below too.
#include "devsim/FakeDevice.h"
#include "support/DeviceMarker.h"
#include "support/PostInput.h"
#include "platform/gui/DevicePoll.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <algorithm>
#include <string>
#include <vector>

namespace h264test {

inline std::string HexOf(const devsim::Bytes& bytes) { return devsim::ToHex(bytes); }
// 47, the type, then the rest ("01", "08 40").
inline devsim::Bytes Cmd(uint8_t type, const char* rest)
{
    return devsim::Concat({ devsim::Bytes { 0x47, type }, devsim::Hex(rest) });
}

inline devsim::Bytes Patched(devsim::Bytes bytes, size_t offset, const devsim::Bytes& patch)
{
    std::copy(patch.begin(), patch.end(), bytes.begin() + long(offset));
    return bytes;
}

// Once `count` datagrams came, exactly what reached the device before now, in hex.
inline std::vector<std::string> Seen(const devsim::FakeDevice& dev, size_t count = 1) { return devsim::SeenHex(dev, count); }

// The number of datagrams the device has had from the page so far (tests/support/DeviceMarker.h);
// the marker that settles it stays last in the device's list.
inline size_t Settled(const devsim::FakeDevice& dev) { return devicemarker::CountBeforeMarker(dev); }

// True when the device has had nothing since its list was last cleared; the list is left
// empty then.
inline bool Silent(devsim::FakeDevice& dev) { return devicemarker::NothingReached(dev); }

// Runs the window's events until the page's poll has ended and what it read is shown.
inline bool PollShown(const QObject* page)
{
    return RunUntil([page] { return !DevicePollInFlight(page); });
}

} // namespace h264test

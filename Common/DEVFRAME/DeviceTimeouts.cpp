/*
 * Keeps one atomic time-out per DeviceTimeout value, so a worker thread can read one while another
 * thread stores it, with no mutex here.
 */
#include "DEVFRAME/DeviceTimeouts.h"

#include <atomic>
#include <iterator>

namespace {
constexpr int kCount = int(std::size(kAllDeviceTimeouts));

std::atomic<int> g_timeouts[kCount] = { kDefaultDeviceTimeoutMs, kDefaultDeviceTimeoutMs, kDefaultDeviceTimeoutMs,
                                        kDefaultDeviceTimeoutMs, kDefaultDeviceTimeoutMs };

// Indexed by the enumerator's value, so the names must keep the enum's order: Out4Mux is 3 and
// gives g_4outmux_timeout.
const char* const kNames[kCount] = { "g_2outmux_timeout", "g_2outtextmux_timeout", "g_ScramblerParseTimeout",
                                     "g_4outmux_timeout", "g_TransMux_Timeout" };
} // namespace

int DeviceTimeoutMs(DeviceTimeout which)
{
    return g_timeouts[int(which)].load();
}

void SetDeviceTimeoutMs(DeviceTimeout which, int ms)
{
    g_timeouts[int(which)].store(ms);
}

const char* DeviceTimeoutSettingName(DeviceTimeout which)
{
    return kNames[int(which)];
}

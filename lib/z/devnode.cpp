#include "z/devnode.h"

#include <atomic>

namespace {
std::atomic<ISelectedDevice*> g_provider { nullptr };
}

ISelectedDevice* SetSelectedDeviceProvider(ISelectedDevice* provider)
{
    return g_provider.exchange(provider);
}

ISelectedDevice* SelectedDeviceProvider()
{
    return g_provider.load();
}

int GetSelectedDevPort()
{
    ISelectedDevice* p = g_provider.load();
    return p ? p->GetSelectedDevPortOf() : -1;
}

std::string GetSelectedDevIp()
{
    ISelectedDevice* p = g_provider.load();
    return p ? p->GetSelectedDevIp() : std::string();
}

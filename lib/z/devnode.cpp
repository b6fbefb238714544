/*
 * Packs tree node records into their 284-byte file form and back through one shared field list,
 * and answers port and IP queries through an atomically held provider pointer that this code never
 * deletes.
 */
#include "z/devnode.h"

#include "z/bytes.h"

#include <atomic>

namespace {
std::atomic<ISelectedDevice*> g_provider { nullptr };

// Both directions use this order, so it is the file layout: 1 + 256 + 19 + 4 + 4 = 284 bytes.
constexpr auto NodeFields = [](auto& c, auto& n) {
    FieldU8(c, n.Type);
    FieldBytes(c, n.Name);
    FieldBytes(c, n.IpText);
    FieldLeS32(c, n.Port);
    FieldLeS32(c, n.ChildCount);
};
}

std::array<uint8_t, kDevNodeInfoSize> EncodeDevNodeInfo(const DevNodeInfo& info)
{
    return EncodeRecord<kDevNodeInfoSize>(info, NodeFields);
}

bool DecodeDevNodeInfo(std::span<const uint8_t> in, DevNodeInfo* info)
{
    return DecodeRecord(in, kDevNodeInfoSize, info, NodeFields);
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

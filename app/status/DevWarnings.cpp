/*
 * Keeps the reported alarm codes in one list per device address, with a mutex around each use of
 * the map. Adding and asking first turn the address text into the same key, outside the lock.
 */
#include "status/DevWarnings.h"

#include "z/udp.h"

#include <algorithm>

TDevWarringMange DevWarnings;

namespace {
bool KeyOf(const char* ip, int32_t* key)
{
    in_addr address {};
    if (!ParseIpv4(ip, &address))
        return false;
    *key = int32_t(address.s_addr);
    return true;
}
}

void TDevWarringMange::AddWarning(const char* ip, int, int code)
{
    int32_t key = 0;
    if (!KeyOf(ip, &key))
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<int>* codes = nullptr;
    // Add does not look for the key and Find stops at the first match, so a second pair for one
    // device would never be found.
    if (!m_map.Find(key, &codes)) {
        auto list = std::make_unique<std::vector<int>>();
        // The pointer is taken before the move and stays good, because the map takes over the same
        // list.
        codes = list.get();
        m_map.Add(key, std::move(list));
    }
    codes->push_back(code);
}

bool TDevWarringMange::HasWarning(const char* ip, int, int code) const
{
    int32_t key = 0;
    if (!KeyOf(ip, &key))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<int>* codes = nullptr;
    return m_map.Find(key, &codes) && std::find(codes->begin(), codes->end(), code) != codes->end();
}

void TDevWarringMange::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_map.Clear();
}

void ClearDevWarnings()
{
    DevWarnings.Clear();
}

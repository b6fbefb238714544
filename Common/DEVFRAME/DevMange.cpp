/*
 * Keeps the present devices as pairs in one vector behind a mutex. IsOnline, Add and Remove turn
 * the dotted text into an address before they take the lock, so a text that does not parse returns
 * false without touching the list.
 */
#include "DEVFRAME/DevMange.h"

#include "z/udp.h"

namespace {

bool AddressOf(const char* ip, uint32_t* address)
{
    in_addr a {};
    if (!ip || !ParseIpv4(ip, &a))
        return false;
    *address = a.s_addr;
    return true;
}

} // namespace

// The caller holds m_mutex. Add and Remove call this instead of IndexOf, because std::mutex is not
// recursive and must not be locked twice by one thread.
int TDevMange::IndexOfLocked(uint32_t address, int type) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].Address == address && m_items[i].Type == type)
            return int(i);
    return -1;
}

int TDevMange::IndexOf(uint32_t address, int type) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return IndexOfLocked(address, type);
}

bool TDevMange::IsOnline(const char* ip, int type) const
{
    uint32_t address = 0;
    return AddressOf(ip, &address) && IndexOf(address, type) != -1;
}

bool TDevMange::Add(const char* ip, int type)
{
    uint32_t address = 0;
    if (!AddressOf(ip, &address))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Search and insertion share one lock, so two threads adding the same pair cannot both append
    // it.
    if (IndexOfLocked(address, type) != -1)
        return false;
    m_items.push_back({ address, type });
    return true;
}

bool TDevMange::Remove(const char* ip, int type)
{
    uint32_t address = 0;
    if (!AddressOf(ip, &address))
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    const int index = IndexOfLocked(address, type);
    if (index == -1)
        return false;
    m_items.erase(m_items.begin() + index);
    return true;
}

int TDevMange::GetCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_items.size());
}

TDevMange& GetDevMange()
{
    static TDevMange list;
    return list;
}

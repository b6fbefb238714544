#pragma once
// The devices the status thread found present, as {IPv4 address, type code} pairs. The
// status thread adds and removes; pages look their own pair up from their timers, so
// every operation holds the list's lock.
#include <cstdint>
#include <mutex>
#include <vector>

struct DevMangeEntry {
    uint32_t Address;  // network byte order, from the dotted text
    int32_t Type;
};

class TDevMange {
public:
    // Index of the pair, or -1.
    int IndexOf(uint32_t address, int type) const;
    // A text that is no dotted quad is never online.
    bool IsOnline(const char* ip, int type) const;
    // False when the pair is already listed (or the text is no dotted quad).
    bool Add(const char* ip, int type);
    // False when the pair is not listed.
    bool Remove(const char* ip, int type);
    int GetCount() const;

private:
    int IndexOfLocked(uint32_t address, int type) const;

    mutable std::mutex m_mutex;
    std::vector<DevMangeEntry> m_items;
};

// The one list of the process.
TDevMange& GetDevMange();

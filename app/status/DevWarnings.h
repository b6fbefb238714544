#pragma once
// The alarm bookkeeping: which alarm codes have been reported for which device, so that
// the status thread reports each code of a device once until the operator asks for the
// alarms again ("Refresh Report").
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// Pairs {key, value} in insertion order; the map owns its values.
template <class T>
class TMapLongToPtr {
public:
    // Index of the first pair with the key, -1 when absent.
    int IndexOf(int32_t key) const
    {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].first == key)
                return int(i);
        return -1;
    }
    bool Find(int32_t key, T** value) const
    {
        const int i = IndexOf(key);
        if (i < 0)
            return false;
        *value = m_items[size_t(i)].second.get();
        return true;
    }
    // Appends without looking for the key.
    void Add(int32_t key, std::unique_ptr<T> value) { m_items.emplace_back(key, std::move(value)); }
    void Clear() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }

private:
    std::vector<std::pair<int32_t, std::unique_ptr<T>>> m_items;
};

// Key: the device's IPv4 address (network order, as a 32-bit value); value: the codes
// already reported for it. The kind that reported a code plays no part: a code is
// remembered per device. The status thread adds and asks, "Refresh Report" clears, so
// every operation holds the lock.
class TDevWarringMange {
public:
    // A text that is no dotted quad has no bookkeeping.
    void AddWarning(const char* ip, int kind, int code);
    bool HasWarning(const char* ip, int kind, int code) const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    TMapLongToPtr<std::vector<int>> m_map;
};

// The one bookkeeping of the process.
extern TDevWarringMange DevWarnings;

// "Refresh Report": every alarm still present is reported again on the next pass.
void ClearDevWarnings();

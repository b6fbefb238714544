#pragma once
// A fixed number of plain records that start all zero (program lists, CA lists, PID pass
// tables), in memory taken with calloc. Memory the system hands out fresh is zero already,
// so calloc leaves it untouched, and a page of it is mapped only when a record on it is
// first written or read. A device page that keeps a list of 128 programs (61 KB) for each
// of its channels costs, when it is made, nothing for the lists it has not read yet.
//
// It stands where std::vector<T>(n) would: indexed, checked with at(), copied whole; its
// size is fixed when it is made.
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

template <class T>
class ZeroedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_default_constructible_v<T>,
                  "a record of all-zero bytes must be a T");

public:
    ZeroedArray() = default;  // no records
    explicit ZeroedArray(std::size_t size)
        : m_size(size)
        , m_data(Allocate(size))
    {
    }
    ZeroedArray(const ZeroedArray& other)
        : ZeroedArray(other.m_size)
    {
        // Records never handed out are still all zero: nothing to copy, nothing mapped.
        if (m_size && other.m_handedOut) {
            std::memcpy(static_cast<void*>(m_data), other.m_data, m_size * sizeof(T));
            m_handedOut = true;
        }
    }
    ZeroedArray(ZeroedArray&& other) noexcept
        : m_size(std::exchange(other.m_size, 0))
        , m_data(std::exchange(other.m_data, nullptr))
        , m_handedOut(std::exchange(other.m_handedOut, false))
    {
    }
    ZeroedArray& operator=(ZeroedArray other) noexcept
    {
        std::swap(m_size, other.m_size);
        std::swap(m_data, other.m_data);
        std::swap(m_handedOut, other.m_handedOut);
        return *this;
    }
    ~ZeroedArray() { std::free(m_data); }

    // Every record back to all-zero bytes, in the memory it has. Records not handed out to be
    // changed since they were made or last cleared are all zero still: a page that forgets
    // its device several times in one selection clears its tables once, and tables no read
    // filled not at all.
    void Clear()
    {
        if (m_size && m_handedOut)
            std::memset(static_cast<void*>(m_data), 0, m_size * sizeof(T));
        m_handedOut = false;
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // What hands a record out to be changed marks the array as possibly changed; a pointer
    // or reference taken before a Clear is not written after it.
    T* data() { return HandOut(m_data); }
    const T* data() const { return m_data; }
    T& operator[](std::size_t i) { return *HandOut(m_data + i); }
    const T& operator[](std::size_t i) const { return m_data[i]; }
    T& at(std::size_t i) { return *HandOut(m_data + Checked(i)); }
    const T& at(std::size_t i) const { return m_data[Checked(i)]; }
    T* begin() { return HandOut(m_data); }
    T* end() { return HandOut(m_data + m_size); }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }

private:
    T* HandOut(T* p)
    {
        m_handedOut = true;
        return p;
    }
    static T* Allocate(std::size_t size)
    {
        if (size == 0)
            return nullptr;
        void* p = std::calloc(size, sizeof(T));
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    std::size_t Checked(std::size_t i) const
    {
        if (i >= m_size)
            throw std::out_of_range("ZeroedArray::at");
        return i;
    }

    std::size_t m_size = 0;
    T* m_data = nullptr;
    bool m_handedOut = false;  // a record handed out to be changed since made or cleared
};

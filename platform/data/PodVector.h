#pragma once

#include "platform/data/PodMemory.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <utility>

// A growable array of plain values (PodMemory). A large array grows by remapping its pages instead
// of copying them, which std::vector cannot do: filling a column of a million rows then costs one
// write per value.
template<class T>
class PodVector
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PodVector() = default;
    ~PodVector() { PodMemory::release(m_data, m_capacity * sizeof(T)); }
    PodVector(const PodVector &) = delete;
    PodVector &operator=(const PodVector &) = delete;
    PodVector(PodVector &&other) noexcept { swap(other); }
    PodVector &operator=(PodVector &&other) noexcept
    {
        PodVector(std::move(other)).swap(*this);
        return *this;
    }
    void swap(PodVector &other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

    size_t size() const { return m_size; }
    size_t capacity() const { return m_capacity; }
    const T *data() const { return m_data; }
    T &operator[](size_t index) { return m_data[index]; }
    const T &operator[](size_t index) const { return m_data[index]; }

    void push_back(T value)
    {
        if (m_size == m_capacity)
            grow(m_size + 1);
        m_data[m_size++] = value;
    }
    // Room for `count` more values at the end, for the caller to write.
    T *extend(size_t count)
    {
        if (m_size + count > m_capacity)
            grow(m_size + count);
        T *room = m_data + m_size;
        m_size += count;
        return room;
    }
    void append(const T *values, size_t count)
    {
        if (count > 0)
            std::memcpy(extend(count), values, count * sizeof(T));
    }
    void erase(size_t index)
    {
        std::memmove(m_data + index, m_data + index + 1, (m_size - index - 1) * sizeof(T));
        --m_size;
    }
    void reserve(size_t capacity)
    {
        if (capacity > m_capacity)
            reallocate(capacity);
    }
    void shrink_to_fit()
    {
        if (m_capacity > m_size)
            reallocate(m_size);
    }
    void clear() { PodVector().swap(*this); }

private:
    void grow(size_t needed) { reallocate(std::max(needed, std::max<size_t>(2 * m_capacity, 16))); }
    void reallocate(size_t capacity)
    {
        if (capacity == 0) {
            clear();
            return;
        }
        m_data = static_cast<T *>(PodMemory::resize(m_data, m_capacity * sizeof(T), capacity * sizeof(T)));
        m_capacity = capacity;
    }

    T *m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

#pragma once

#include <QtGlobal>
#include <vector>

// One flag per row, packed in 64-bit words. Unlike std::vector<bool>, erasing a flag moves whole
// words instead of one bit at a time: a table that drops its first row for every new one (the
// statement history) stays cheap.
class BitFlags
{
public:
    size_t size() const { return m_size; }
    size_t capacity() const { return m_words.capacity() * 64; }

    bool operator[](size_t index) const { return (m_words[index / 64] >> (index % 64)) & 1; }
    void set(size_t index, bool on)
    {
        const quint64 bit = quint64(1) << (index % 64);
        if (on)
            m_words[index / 64] |= bit;
        else
            m_words[index / 64] &= ~bit;
    }
    void push_back(bool on)
    {
        if (m_size % 64 == 0)
            m_words.push_back(0);
        set(m_size++, on);
    }
    // Removes the flag at `index`; the ones after it move down by one.
    void erase(size_t index)
    {
        const size_t first = index / 64;
        const unsigned bit = unsigned(index % 64);
        const quint64 below = m_words[first] & ((quint64(1) << bit) - 1);
        const quint64 above = bit == 63 ? 0 : (m_words[first] >> (bit + 1)) << bit;
        m_words[first] = below | above;
        for (size_t word = first + 1; word < m_words.size(); ++word) {
            m_words[word - 1] |= m_words[word] << 63;
            m_words[word] >>= 1;
        }
        if (--m_size % 64 == 0)
            m_words.pop_back();
    }
    void reserve(size_t count) { m_words.reserve((count + 63) / 64); }
    void clear()
    {
        std::vector<quint64>().swap(m_words);
        m_size = 0;
    }
    void shrink_to_fit() { m_words.shrink_to_fit(); }

private:
    std::vector<quint64> m_words; // flags beyond the last are zero
    size_t m_size = 0;
};

#pragma once

#include <QtGlobal>
#include <emmintrin.h>

// Scans of script text that the splitter runs over every character, sixteen UTF-16 units at a time
// (SSE2); inline, as they run once for every stop of the scan.
namespace ScriptScan {

namespace detail {

inline bool isStopCharacter(char16_t c)
{
    switch (c) {
    case u';':
    case u'\n':
    case u'\r':
    case u'\'':
    case u'"':
    case u'-':
    case u'/':
    case u'q':
    case u'Q':
        return true;
    default:
        return false;
    }
}

inline bool isLineBreakAt(const char16_t *chars, qsizetype i, qsizetype size)
{
    return chars[i] == u'\n' || (chars[i] == u'\r' && (i + 1 >= size || chars[i + 1] != u'\n'));
}

inline __m128i load(const char16_t *chars)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars));
}

// Bit i set when chars[i] is a stop character, for the sixteen units from `chars`.
inline unsigned stopMask(const char16_t *chars)
{
    // Sixteen units packed into bytes: every unit above 0xFF saturates to 0xFF or 0x00, neither a
    // stop character, so the stop characters keep their values and one byte comparison tests two units.
    const __m128i bytes = _mm_packus_epi16(load(chars), load(chars + 8));
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(';')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\'')))),
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-'))),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('/')),
                                  _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x20)), _mm_set1_epi8('q')))));
    return unsigned(_mm_movemask_epi8(hits));
}

} // namespace detail

// Finds the characters that may end a statement or open a literal or comment (";", a line break,
// a quote, "-", "/", "q", "Q"). A block of sixteen units is tested at once and its bits serve every
// stop found in it, so the scan costs little more per stop than a bit test.
class StopCursor
{
public:
    StopCursor(const char16_t *chars, qsizetype size)
        : m_chars(chars)
        , m_size(size)
    {
    }

    // The first stop character in [from, size); `size` when there is none.
    qsizetype next(qsizetype from)
    {
        if (from < m_base || from >= m_base + 16)
            loadBlock(from);
        unsigned bits = m_bits >> (from - m_base);
        while (bits == 0) {
            if (m_base + 16 >= m_size)
                return m_size;
            loadBlock(m_base + 16);
            bits = m_bits;
            from = m_base;
        }
        return from + __builtin_ctz(bits);
    }

private:
    void loadBlock(qsizetype base)
    {
        m_base = base;
        if (base + 16 <= m_size) {
            m_bits = detail::stopMask(m_chars + base);
            return;
        }
        m_bits = 0;
        for (qsizetype i = base; i < m_size; ++i)
            m_bits |= unsigned(detail::isStopCharacter(m_chars[i])) << (i - base);
    }

    const char16_t *m_chars;
    qsizetype m_size;
    qsizetype m_base = -16; // no block loaded yet
    unsigned m_bits = 0;
};
// The line breaks that begin in [from, to): "\n", "\r\n" and a lone "\r" count once each. `size`
// is the whole text's, for a "\r" just before `to`.
inline qsizetype countLineBreaks(const char16_t *chars, qsizetype from, qsizetype to, qsizetype size)
{
    qsizetype count = 0;
    qsizetype i = from;
    // Each unit is looked at with the one after it, which must lie within the text; sixteen at a
    // time, packed into bytes as in findStopCharacter. A hit is -1 in its byte, so subtracting the
    // hits counts them byte by byte; the bytes are summed before any can overflow.
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    while (i + 16 <= to && i + 17 <= size) {
        __m128i counts = _mm_setzero_si128();
        for (int block = 0; block < 255 && i + 16 <= to && i + 17 <= size; ++block, i += 16) {
            const __m128i units = _mm_packus_epi16(detail::load(chars + i), detail::load(chars + i + 8));
            const __m128i next = _mm_packus_epi16(detail::load(chars + i + 1), detail::load(chars + i + 9));
            const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(units, lineFeed),
                                                _mm_andnot_si128(_mm_cmpeq_epi8(next, lineFeed),
                                                                 _mm_cmpeq_epi8(units, carriageReturn)));
            counts = _mm_sub_epi8(counts, breaks);
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        count += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
    }
    for (; i < to; ++i)
        count += detail::isLineBreakAt(chars, i, size);
    return count;
}

} // namespace ScriptScan

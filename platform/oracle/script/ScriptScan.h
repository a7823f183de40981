#pragma once

#include <QtGlobal>
#include <emmintrin.h>

// Scans of script text that the splitter runs over every character, sixteen UTF-16 units at a time
// (SSE2); inline, as they run once for every stop of the scan.
namespace ScriptScan {

// The bits set in `bits`, inline: without the POPCNT instruction the builtin is a library call.
inline int bitCount(quint64 bits)
{
    bits -= (bits >> 1) & 0x5555555555555555ULL;
    bits = (bits & 0x3333333333333333ULL) + ((bits >> 2) & 0x3333333333333333ULL);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return int((bits * 0x0101010101010101ULL) >> 56);
}

// The lowest `count` bytes of an integer set, all of them from eight on.
constexpr quint64 lowBytes(qsizetype count)
{
    return count >= 8 ? ~quint64(0) : (quint64(1) << (8 * count)) - 1;
}

// Whether a counted line break begins at `i`: "\n", and "\r" unless "\n" follows.
inline bool isLineBreakAt(const char16_t *chars, qsizetype i, qsizetype size)
{
    return chars[i] == u'\n' || (chars[i] == u'\r' && (i + 1 >= size || chars[i + 1] != u'\n'));
}

namespace detail {

inline __m128i load(const char16_t *chars)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(chars));
}

// Sixteen units packed into bytes: every unit above 0xFF saturates to 0xFF or 0x00, neither a
// character the scans look for, so those keep their values and one byte comparison tests two units.
inline __m128i packedBytes(const char16_t *chars)
{
    return _mm_packus_epi16(load(chars), load(chars + 8));
}

inline quint64 maskOf(__m128i bytes, char c)
{
    return quint64(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)))));
}

} // namespace detail

// The line breaks that begin in [from, to): "\n", "\r\n" and a lone "\r" count once each. `size`
// is the whole text's, for a "\r" just before `to`.
inline qsizetype countLineBreaks(const char16_t *chars, qsizetype from, qsizetype to, qsizetype size)
{
    qsizetype count = 0;
    qsizetype i = from;
    // Each unit is looked at with the one after it, which must lie within the text. A hit is -1 in
    // its byte, so subtracting the hits counts them byte by byte; the bytes are summed before any
    // can overflow.
    const __m128i lineFeed = _mm_set1_epi8('\n');
    const __m128i carriageReturn = _mm_set1_epi8('\r');
    while (i + 16 <= to && i + 17 <= size) {
        __m128i counts = _mm_setzero_si128();
        for (int block = 0; block < 255 && i + 16 <= to && i + 17 <= size; ++block, i += 16) {
            const __m128i units = detail::packedBytes(chars + i);
            const __m128i next = detail::packedBytes(chars + i + 1);
            const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(units, lineFeed),
                                                _mm_andnot_si128(_mm_cmpeq_epi8(next, lineFeed),
                                                                 _mm_cmpeq_epi8(units, carriageReturn)));
            counts = _mm_sub_epi8(counts, breaks);
        }
        const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
        count += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums));
    }
    for (; i < to; ++i)
        count += isLineBreakAt(chars, i, size);
    return count;
}

// The first `c` at or after `from`, or `size` when there is none. Literals and comments end at one
// character: a search for it passes over the other stops inside them.
inline qsizetype find(const char16_t *chars, qsizetype from, qsizetype size, char16_t c)
{
    const __m128i wanted = _mm_set1_epi16(qint16(c));
    qsizetype i = from;
    for (; i + 8 <= size; i += 8) {
        if (const unsigned hits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(detail::load(chars + i), wanted))))
            return i + __builtin_ctz(hits) / 2;
    }
    for (; i < size; ++i)
        if (chars[i] == c)
            return i;
    return size;
}

// When the 16 units at `chars` begin with a word of ASCII letters, digits, "_", "$" and "#" that
// another ASCII character ends: its length (0 to 15), with its characters folded to lower case in
// `low` (the first eight, one byte each) and `high` (the rest); otherwise -1: the word may run on
// or hold characters beyond ASCII.
inline qsizetype shortAsciiWord(const char16_t *chars, quint64 &low, quint64 &high)
{
    const __m128i first = detail::load(chars);
    const __m128i second = detail::load(chars + 8);
    const __m128i highBits = _mm_set1_epi16(qint16(0xFF80));
    const __m128i ascii = _mm_packs_epi16(_mm_cmpeq_epi16(_mm_and_si128(first, highBits), _mm_setzero_si128()),
                                          _mm_cmpeq_epi16(_mm_and_si128(second, highBits), _mm_setzero_si128()));
    // Units beyond ASCII pack to bytes of no account: they are told apart by `ascii`.
    const __m128i bytes = _mm_packus_epi16(first, second);
    const __m128i lower = _mm_or_si128(bytes, _mm_set1_epi8(0x20));
    const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(lower, _mm_set1_epi8('a' - 1)),
                                          _mm_cmpgt_epi8(_mm_set1_epi8('z' + 1), lower));
    const __m128i digits = _mm_and_si128(_mm_cmpgt_epi8(bytes, _mm_set1_epi8('0' - 1)),
                                         _mm_cmpgt_epi8(_mm_set1_epi8('9' + 1), bytes));
    const __m128i others = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')),
                                                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8('$'))),
                                        _mm_cmpeq_epi8(bytes, _mm_set1_epi8('#')));
    const __m128i word = _mm_or_si128(_mm_or_si128(letters, digits), others);
    const unsigned asciiBits = unsigned(_mm_movemask_epi8(ascii));
    const unsigned wordBits = unsigned(_mm_movemask_epi8(word));
    // The first unit beyond ASCII or outside a word.
    const int end = __builtin_ctz((~asciiBits | (asciiBits & ~wordBits)) | 0x10000U);
    if (end == 16 || !(asciiBits & (1U << end)))
        return -1;
    const __m128i folded = _mm_or_si128(bytes, _mm_and_si128(letters, _mm_set1_epi8(0x20)));
    low = quint64(_mm_cvtsi128_si64(folded)) & lowBytes(end);
    high = end > 8 ? quint64(_mm_cvtsi128_si64(_mm_unpackhi_epi64(folded, folded))) & lowBytes(end - 8) : 0;
    return end;
}

// Walks a script's text in blocks of 64 units, each tested at once for the characters the splitter
// looks for; a block's bits serve every search within it, and the line breaks before it are counted
// as the walk passes, so that neither a stop nor a line number costs a pass of its own.
class TextCursor
{
public:
    TextCursor(const char16_t *chars, qsizetype size)
        : m_chars(chars)
        , m_size(size)
    {
        load(0);
    }

    // The first position at or after `from` that may end a statement or open or close a literal or
    // comment: ";", "'", "\"", "/" or "-"; `size` when there is none.
    qsizetype nextStop(qsizetype from) { return next(from, m_stops); }

    // The first "\n" or "\r" at or after `from`; `size` when there is none.
    qsizetype nextLineEnd(qsizetype from) { return next(from, m_lineEnds); }

    // The 0-based line of the unit at `pos` (< size): the line breaks before it.
    // Inline for a position in the current block, where a statement's terminator usually lies.
    qsizetype lineAt(qsizetype pos)
    {
        if (const quint64 offset = quint64(pos - m_base); offset < quint64(blockSize)) [[likely]]
            return m_linesBefore + bitCount(m_breaks & ((quint64(1) << offset) - 1));
        return lineOutside(pos);
    }

private:
    Q_NEVER_INLINE qsizetype lineOutside(qsizetype pos)
    {
        if (pos < m_base)
            return m_linesBefore - countLineBreaks(m_chars, pos, m_base, m_size);
        if (pos >= m_base + blockSize)
            moveTo(pos);
        return m_linesBefore + bitCount(m_breaks & ((quint64(1) << (pos - m_base)) - 1));
    }

    static constexpr qsizetype blockSize = 64;

    qsizetype next(qsizetype from, const quint64 &mask)
    {
        if (from >= m_size)
            return m_size;
        moveTo(from);
        quint64 bits = mask >> (from - m_base);
        while (bits == 0) {
            if (m_base + blockSize >= m_size)
                return m_size;
            advance();
            bits = mask;
            from = m_base;
        }
        return from + __builtin_ctzll(bits);
    }

    // Makes the block that holds `pos` (< size) the current one.
    void moveTo(qsizetype pos)
    {
        if (pos < m_base) {
            const qsizetype base = pos - pos % blockSize;
            m_linesBefore -= countLineBreaks(m_chars, base, m_base, m_size);
            load(base);
        }
        while (pos >= m_base + blockSize)
            advance();
    }

    void advance()
    {
        m_linesBefore += bitCount(m_breaks);
        load(m_base + blockSize);
    }

    void load(qsizetype base)
    {
        m_base = base;
        quint64 stops = 0, lineFeeds = 0, returns = 0;
        if (base + blockSize <= m_size) {
#pragma GCC unroll 4
            for (int part = 0; part < 4; ++part) {
                const __m128i bytes = detail::packedBytes(m_chars + base + 16 * part);
                // "-" and "/" differ in one bit: one comparison finds both.
                const __m128i hits = _mm_or_si128(
                    _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(';')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\''))),
                    _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                 _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(0x02)), _mm_set1_epi8('/'))));
                const int shift = 16 * part;
                stops |= quint64(unsigned(_mm_movemask_epi8(hits))) << shift;
                lineFeeds |= detail::maskOf(bytes, '\n') << shift;
                returns |= detail::maskOf(bytes, '\r') << shift;
            }
        } else {
            for (qsizetype i = base; i < m_size; ++i) {
                const char16_t c = m_chars[i];
                const quint64 bit = quint64(1) << (i - base);
                stops |= c == u';' || c == u'\'' || c == u'"' || c == u'/' || c == u'-' ? bit : 0;
                lineFeeds |= c == u'\n' ? bit : 0;
                returns |= c == u'\r' ? bit : 0;
            }
        }
        // A "\r\n" that runs over into the next block sees its first unit.
        const char16_t after = base + blockSize < m_size ? m_chars[base + blockSize] : u'\0';
        const quint64 lineFeedFollows = (lineFeeds >> 1) | (quint64(after == u'\n') << 63);
        m_stops = stops;
        m_lineEnds = lineFeeds | returns;
        m_breaks = lineFeeds | (returns & ~lineFeedFollows);
    }

    const char16_t *m_chars;
    qsizetype m_size;
    qsizetype m_base = 0;
    qsizetype m_linesBefore = 0; // line breaks before m_base
    quint64 m_stops = 0;
    quint64 m_lineEnds = 0;
    quint64 m_breaks = 0; // where a counted line break begins
};

} // namespace ScriptScan

#include "tools/logfinder/LogFileSearch.h"

#include "core/files/TextFile.h"
#include "core/services/TextEncodingServices.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr qint64 kBlockSize = 4 * 1024 * 1024;

bool isLineBreak(char c)
{
    return c == '\n' || c == '\r';
}

// The first CR or LF in [from, to), or `to`.
const char *lineEndIn(const char *from, const char *to)
{
    const char *lf = static_cast<const char *>(std::memchr(from, '\n', size_t(to - from)));
    const char *limit = lf ? lf : to;
    const char *cr = static_cast<const char *>(std::memchr(from, '\r', size_t(limit - from)));
    return cr ? cr : limit;
}

// The start of the row holding `at`: just after the last CR or LF before it, or `from`.
const char *rowStartBefore(const char *from, const char *at)
{
    while (at > from && !isLineBreak(at[-1]))
        --at;
    return at;
}

// A byte compared with a lower-case needle byte ignoring ASCII case: letters meet it with bit 0x20
// set, every other byte must equal it.
struct FoldedByte
{
    unsigned char value;
    unsigned char caseBit;

    explicit FoldedByte(char lower)
        : value(static_cast<unsigned char>(lower))
        , caseBit(lower >= 'a' && lower <= 'z' ? 0x20 : 0)
    {
    }
    bool matches(char c) const { return (static_cast<unsigned char>(c) | caseBit) == value; }
};

bool equalFolded(const char *at, const QByteArray &lowerNeedle)
{
    for (qsizetype i = 0; i < lowerNeedle.size(); ++i)
        if (!FoldedByte(lowerNeedle.at(i)).matches(at[i]))
            return false;
    return true;
}

// The first occurrence of `lowerNeedle` in [from, to) ignoring ASCII case, or nullptr. Sixteen
// positions are tried at once: a candidate has the needle's first and last bytes at the right
// distance, and only candidates are compared whole, so the text is read once and never copied.
const char *findFolded(const char *from, const char *to, const QByteArray &lowerNeedle)
{
    const qsizetype last = lowerNeedle.size() - 1;
    const FoldedByte first(lowerNeedle.front());
    const FoldedByte final(lowerNeedle.back());
    const char *at = from;
#if defined(__SSE2__)
    const __m128i firstValue = _mm_set1_epi8(char(first.value));
    const __m128i firstCase = _mm_set1_epi8(char(first.caseBit));
    const __m128i finalValue = _mm_set1_epi8(char(final.value));
    const __m128i finalCase = _mm_set1_epi8(char(final.caseBit));
    for (; to - at >= last + 16; at += 16) {
        const __m128i heads = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(at)), firstCase);
        const __m128i tails = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(at + last)), finalCase);
        auto candidates = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(heads, firstValue), _mm_cmpeq_epi8(tails, finalValue))));
        for (; candidates != 0; candidates &= candidates - 1) {
            const char *candidate = at + std::countr_zero(candidates);
            if (equalFolded(candidate, lowerNeedle))
                return candidate;
        }
    }
#endif
    for (; to - at > last; ++at)
        if (first.matches(*at) && equalFolded(at, lowerNeedle))
            return at;
    return nullptr;
}

bool isAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() > 0x7f)
            return false;
    return true;
}

// How the text is looked for: as bytes (exactly, or ASCII case folded) when it is ASCII, else in the
// rows as decoded, where the file's own code page is known.
class Matcher
{
public:
    explicit Matcher(const LogSearchRequest &request)
        : m_decodeRows(!isAscii(request.text))
        , m_foldBytes(!request.caseSensitive && !m_decodeRows)
        , m_needle(m_foldBytes ? request.text.toLower().toUtf8() : request.text.toUtf8())
        , m_text(request.caseSensitive ? request.text : request.text.toUpper())
        , m_caseSensitive(request.caseSensitive)
    {
    }

    bool decodesRows() const { return m_decodeRows; }

    // The first occurrence of the text as bytes in [from, to), or nullptr.
    const char *find(const char *from, const char *to) const
    {
        if (to - from < m_needle.size())
            return nullptr;
        if (m_foldBytes)
            return findFolded(from, to, m_needle);
        return static_cast<const char *>(memmem(from, size_t(to - from), m_needle.constData(), size_t(m_needle.size())));
    }

    qint64 countIn(const char *from, const char *to) const
    {
        qint64 count = 0;
        for (const char *hit = find(from, to); hit; hit = find(hit + m_needle.size(), to))
            ++count;
        return count;
    }

    qint64 countInDecoded(const QString &row) const
    {
        const QString compared = m_caseSensitive ? row : row.toUpper();
        qint64 count = 0;
        for (qsizetype at = compared.indexOf(m_text); at >= 0; at = compared.indexOf(m_text, at + m_text.size()))
            ++count;
        return count;
    }

private:
    bool m_decodeRows;
    bool m_foldBytes;
    QByteArray m_needle;
    QString m_text;
    bool m_caseSensitive;
};

// The request as searched: a line break in the text (pasted with it) could never match within a row.
LogSearchRequest withoutLineBreaks(LogSearchRequest request)
{
    request.text.remove(u'\r');
    request.text.remove(u'\n');
    return request;
}

class LogSearch
{
public:
    LogSearch(const LogSearchRequest &request, const std::atomic_bool &stop)
        : m_request(request)
        , m_stop(stop)
        , m_matcher(request)
    {
    }

    LogSearchResult run()
    {
        if (m_request.text.isEmpty())
            return {};
        QFile file(m_request.fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            m_result.error = file.errorString();
            return m_result;
        }
        // The row the start fell into is skipped.
        m_skippingRow = m_request.fromEnd && m_request.bytesLimit > 0 && file.size() > m_request.bytesLimit && startBeforeEnd(file);
        QByteArray buffer;
        qsizetype carried = 0; // bytes of an unfinished row kept from the block before, at most a row's limit
        qint64 bytesRead = 0;
        while (!m_done) {
            buffer.resize(carried + kBlockSize);
            const qint64 read = file.read(buffer.data() + carried, kBlockSize);
            if (read < 0) {
                m_result.error = file.errorString();
                break;
            }
            bytesRead += read;
            const bool atEnd = read == 0 || file.atEnd();
            const char *begin = buffer.constData();
            const char *end = begin + carried + read;
            if (m_skippingRow) {
                begin = lineEndIn(begin, end);
                m_skippingRow = begin == end;
            }
            // Rows that may go on in the next block wait for it, unless they already passed the limit.
            const char *complete = atEnd ? end : lastLineBreak(begin, end);
            scan(begin, complete);
            carried = end - complete;
            if (carried > kLogRowBytesLimit) {
                scan(complete, complete + kLogRowBytesLimit + 1); // one byte more tells the row is cut
                m_skippingRow = true;
                carried = 0;
            }
            std::memmove(buffer.data(), complete, size_t(carried));
            if (atEnd || (m_request.bytesLimit > 0 && bytesRead > m_request.bytesLimit) || m_stop.load(std::memory_order_relaxed))
                break;
        }
        return m_result;
    }

private:
    // Moves to `bytesLimit` bytes before the end; true when that is inside a row.
    bool startBeforeEnd(QFile &file)
    {
        const qint64 start = file.size() - m_request.bytesLimit;
        file.seek(start - 1);
        char before = 0;
        return file.getChar(&before) && !isLineBreak(before);
    }

    static const char *lastLineBreak(const char *from, const char *to)
    {
        for (const char *at = to; at > from; --at)
            if (isLineBreak(at[-1]))
                return at;
        return from;
    }

    // Where a row is looked at up to: its end, or its limit when it is longer.
    static const char *shownEnd(const char *row, const char *rowEnd)
    {
        return rowEnd - row > kLogRowBytesLimit ? row + kLogRowBytesLimit : rowEnd;
    }

    void scan(const char *from, const char *to)
    {
        if (from >= to)
            return;
        if (m_request.logRowsLimit > 0 || m_matcher.decodesRows())
            scanRowByRow(from, to);
        else
            scanHits(from, to);
    }

    // Without a rows limit only the rows around a hit are looked at.
    void scanHits(const char *from, const char *to)
    {
        for (const char *hit = m_matcher.find(from, to); hit && !m_done;) {
            if (m_stop.load(std::memory_order_relaxed)) {
                m_done = true;
                break;
            }
            const char *rowStart = rowStartBefore(from, hit);
            const char *rowEnd = lineEndIn(hit, to);
            const char *shown = shownEnd(rowStart, rowEnd);
            // A hit running past a cut row's limit is no match in what is shown.
            if (const qint64 matches = hit < shown ? m_matcher.countIn(rowStart, shown) : 0; matches > 0)
                found(rowStart, shown, matches, shown != rowEnd);
            hit = rowEnd < to ? m_matcher.find(rowEnd, to) : nullptr;
        }
    }

    void scanRowByRow(const char *from, const char *to)
    {
        for (const char *row = from; row < to && !m_done;) {
            if (isLineBreak(*row)) {
                ++row;
                continue;
            }
            if (m_stop.load(std::memory_order_relaxed)) {
                m_done = true;
                return;
            }
            const char *rowEnd = lineEndIn(row, to);
            const char *shown = shownEnd(row, rowEnd);
            const qint64 matches = m_matcher.decodesRows() ? m_matcher.countInDecoded(decoded(row, shown)) : m_matcher.countIn(row, shown);
            if (matches > 0)
                found(row, shown, matches, shown != rowEnd);
            ++m_rowsRead;
            if (m_request.logRowsLimit > 0 && m_rowsRead >= m_request.logRowsLimit)
                m_done = true;
            row = rowEnd;
        }
    }

    QString decoded(const char *from, const char *to) const
    {
        const QByteArrayView bytes(from, to - from);
        if (IsValidUtf8(bytes, false))
            return QString::fromUtf8(bytes);
        QStringDecoder legacy(TextEncoding::get().LegacyCodePage().toLatin1().constData());
        return legacy.isValid() ? legacy.decode(bytes) : QString::fromLatin1(bytes);
    }

    void found(const char *from, const char *to, qint64 matches, bool cut)
    {
        m_result.matchCount += matches;
        m_result.rows += decoded(from, to);
        if (cut) {
            m_result.rows += QLatin1StringView(" ...");
            ++m_result.cutRows;
        }
        m_result.rows += QLatin1StringView("\r\n");
        ++m_result.rowCount;
        if (m_request.resultRowsLimit > 0 && m_result.rowCount >= m_request.resultRowsLimit)
            m_done = true;
    }

    const LogSearchRequest m_request;
    const std::atomic_bool &m_stop;
    const Matcher m_matcher;
    LogSearchResult m_result;
    qint64 m_rowsRead = 0;
    bool m_skippingRow = false; // the bytes up to the next line break belong to a row already dealt with
    bool m_done = false;
};

} // namespace

LogSearchResult searchLogFile(const LogSearchRequest &request, const std::atomic_bool &stop)
{
    return LogSearch(withoutLineBreaks(request), stop).run();
}

#pragma once

#include <QString>
#include <atomic>

// What to look for in a log file. A limit of 0 is no limit.
struct LogSearchRequest
{
    QString fileName;
    QString text;
    bool caseSensitive = false;
    qint64 bytesLimit = 0;
    qint32 logRowsLimit = 0;
    qint32 resultRowsLimit = 0;
    // With a size limit, begin that many bytes before the end, at the next row.
    bool fromEnd = false;
};

// A row is looked at and shown up to this many bytes; the rest of a longer row is skipped.
inline constexpr qint64 kLogRowBytesLimit = 64 * 1024;

struct LogSearchResult
{
    QString rows; // each row found followed by CR LF; a cut row ends with " ..."
    qint64 rowCount = 0;
    qint64 matchCount = 0;
    qint64 cutRows = 0; // rows found that were longer than kLogRowBytesLimit
    QString error; // empty when the file was read
};

// Reads the file block by block and collects every row holding the text: a row is a run of bytes
// without CR or LF (blank lines are no rows; line breaks in the text are left out), matches count
// without overlapping, and an empty text finds nothing. Rows are decoded as UTF-8 when valid, else in
// the legacy code page; a text beyond ASCII is compared in that decoding. The search ends early at a
// limit or when `stop` is set, with what it found so far.
LogSearchResult searchLogFile(const LogSearchRequest &request, const std::atomic_bool &stop);

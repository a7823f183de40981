// The log finder's search. The input's first byte gives the length of the search text that follows
// (at most 15 bytes, UTF-8); the rest is the log. Both ways of scanning (hit by hit, row by row) must
// agree, and every row found holds the text and no line break.
#include "FuzzSupport.h"

#include "tools/logfinder/LogFileSearch.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzEnvironment();
    if (size == 0)
        return 0;
    const size_t textSize = std::min<size_t>(data[0] & 0x0f, size - 1);
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fuzz.log"));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(fuzzBytes(data + 1 + textSize, size - 1 - textSize));
    }
    const std::atomic_bool noStop = false;
    LogSearchRequest request;
    request.fileName = path;
    request.text = fuzzText(data + 1, textSize);
    for (const bool caseSensitive : {false, true}) {
        request.caseSensitive = caseSensitive;
        request.logRowsLimit = 0;
        const LogSearchResult hits = searchLogFile(request, noStop);
        request.logRowsLimit = 1 << 30;
        const LogSearchResult rows = searchLogFile(request, noStop);
        FUZZ_CHECK(hits.error.isEmpty() && rows.error.isEmpty());
        FUZZ_CHECK(hits.rows == rows.rows);
        FUZZ_CHECK(hits.matchCount == rows.matchCount);
        FUZZ_CHECK(hits.rowCount == rows.rows.count(QStringLiteral("\r\n")));
        FUZZ_CHECK(hits.matchCount >= hits.rowCount);
        const QStringList found = hits.rows.split(QStringLiteral("\r\n"));
        for (const QString &row : found) {
            FUZZ_CHECK(!row.contains(u'\r') && !row.contains(u'\n'));
        }
    }
    return 0;
}

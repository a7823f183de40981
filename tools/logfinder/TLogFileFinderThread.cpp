#include "tools/logfinder/TLogFileFinderThread.h"

#include <QCoreApplication>

void TLogFileFinderThread::run()
{
    LogSearchRequest request;
    request.fileName = FileName;
    request.text = TextForFind;
    request.caseSensitive = bCaseSensitive;
    request.bytesLimit = BytesRowsLimit;
    request.logRowsLimit = LogRowsLimit;
    request.resultRowsLimit = ResultRowsLimit;
    request.fromEnd = SearchFromEnd;
    LogSearchResult result = searchLogFile(request, m_stop);
    ResultStr = std::move(result.rows);
    ResultRows = result.rowCount;
    MatchCount = result.matchCount;
    ErrStr = std::move(result.error);
    if (FormLink)
        QCoreApplication::postEvent(FormLink, new QEvent(LogSearchEndedEvent));
}

#include "tools/logfinder/TLogFileFinderThread.h"

#include <QCoreApplication>
#include <exception>
#include <new>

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
    // Nothing may leave a thread's run: a search that runs out of memory ends with an error.
    try {
        LogSearchResult result = searchLogFile(request, m_stop);
        ResultStr = std::move(result.rows);
        ResultRows = result.rowCount;
        MatchCount = result.matchCount;
        CutRows = result.cutRows;
        ErrStr = std::move(result.error);
    } catch (const std::bad_alloc &) {
        ErrStr = QStringLiteral("Not enough memory for the search.");
    } catch (const std::exception &error) {
        ErrStr = QString::fromLocal8Bit(error.what());
    }
    if (FormLink)
        QCoreApplication::postEvent(FormLink, new QEvent(LogSearchEndedEvent));
}

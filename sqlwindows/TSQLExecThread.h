#pragma once

#include <QEvent>
#include <QString>
#include <atomic>
#include <latch>
#include <memory>

class QuerySelectResult;

// The event that tells a window its statement worker has finished (both parameters of the original
// message were 0, so it carries nothing).
inline constexpr QEvent::Type SQLExecThreadCompletionEvent = QEvent::Type(38205);

// Runs one statement of a result off the GUI thread so that the window stays responsive and Break
// can reach the server call: a query opens the result's memory table (first page, or every row with
// fetch-all), anything else is executed. The worker never throws and never frees itself; its last
// acts are setting bFinish and posting the completion event to `owner`. The GUI thread reads the
// other fields only after it has seen bFinish or waited for the thread.
// The statement runs on one of the workerThreads().
class TSQLExecThread
{
public:
    TSQLExecThread(QuerySelectResult &result, QObject &owner);

    void start();
    // Returns once the worker is done; at once when it was never started.
    void wait() const;

    std::atomic<bool> bFinish = false;
    bool bExecOK = false;
    QString ErrorMsg;
    int ErrorOffset = -1; // in the editor text; -1 when unknown
    QuerySelectResult *const FrmQSResult;
    QObject *const owner;

    // GUI thread: breaks the call the result's query has running. An error of the break itself is
    // kept apart from the worker's ErrorMsg, which the worker may be writing meanwhile.
    void BreakExecScript();
    QString BreakErrorMsg;

private:
    void Execute();

    // Outlives this object until the pooled job has returned, since the job signals through it.
    std::shared_ptr<std::latch> m_done;
};

#include "sqlwindows/TSQLExecThread.h"

#include "core/sqltext/StatementText.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/tasks/WorkerThreads.h"
#include "sqlwindows/QuerySelectResult.h"

#include <QCoreApplication>
#include <QElapsedTimer>

TSQLExecThread::TSQLExecThread(QuerySelectResult &result, QObject &owner)
    : FrmQSResult(&result)
    , owner(&owner)
{
}

void TSQLExecThread::start()
{
    m_done = std::make_shared<std::latch>(1);
    startOnWorker([this, done = m_done] {
        Execute();
        bFinish = true;
        QCoreApplication::postEvent(owner, new QEvent(SQLExecThreadCompletionEvent));
        done->count_down();
    });
}

void TSQLExecThread::wait() const
{
    if (m_done)
        m_done->wait();
}

void TSQLExecThread::Execute()
{
    QuerySelectResult &result = *FrmQSResult;
    OracleQuery &query = *result.pOraQuery;
    QElapsedTimer clock;
    const auto stopClock = [&result, &clock] { result.TimeOfExecution = clock.elapsed() * 10; };
    try {
        const bool isQuery = cmdIsSelect(query.sql());
        if (isQuery)
            query.setSql(FixSelectEnd(query.sql()));
        result.QueryStartTime = ResultTickCount();
        clock.start();
        try {
            if (isQuery)
                result.SmartQuery.open();
            else
                query.execute();
        } catch (...) {
            stopClock();
            throw;
        }
        stopClock();
        bExecOK = true;
        if (isQuery)
            result.InitVisibleFields();
    } catch (const OracleError &error) {
        ErrorMsg = error.message();
        // An offset the layer does not know stays unknown rather than pointing at the statement start.
        ErrorOffset = error.offset() >= 0 ? error.offset() + result.ScriptOffsetPos : -1;
    } catch (const std::exception &error) {
        ErrorMsg = QString::fromUtf8(error.what());
    } catch (...) {
        ErrorMsg = QStringLiteral("Unexpected error");
    }
}

void TSQLExecThread::BreakExecScript()
{
    try {
        FrmQSResult->pOraQuery->breakExec();
    } catch (const std::exception &error) {
        BreakErrorMsg = QString::fromUtf8(error.what());
    }
}

#include "sqlwindows/SQLExecThreadControl.h"

#include "platform/oracle/session/SessionRunWait.h"
#include "platform/oracle/session/SessionRuns.h"
#include "sqlwindows/QuerySelectResult.h"
#include "sqlwindows/BreakUntilDone.h"

#include <QCoreApplication>
#include <QScopeGuard>

SQLExecThreadControl::SQLExecThreadControl(QuerySelectResult &result, QObject *parent)
    : QObject(parent)
    , m_result(result)
{
}

SQLExecThreadControl::~SQLExecThreadControl()
{
    if (SQLExecThread) {
        SQLExecThread->BreakExecScript();
        SQLExecThread->wait();
    }
}

bool SQLExecThreadControl::Run()
{
    if (SQLExecThread)
        return false;
    const OracleSession *session = m_result.pOraQuery->session();
    const SessionRunScope running(session);
    bExecOK = false;
    ErrorMsg.clear();
    bDelSQLExecThread = false;
    SQLExecThread = std::make_unique<TSQLExecThread>(m_result, *this);
    SessionRunWait wait(session);
    m_wait = &wait;
    SQLExecThread->start();
    wait.exec();
    m_wait = nullptr;
    return bExecOK;
}

void SQLExecThreadControl::BreakSQL()
{
    if (!SQLExecThread)
        return;
    BreakUntilDone(
        [this] {
            if (!SQLExecThread->bFinish)
                SQLExecThread->BreakExecScript();
        },
        [this] { return !SQLExecThread; });
}

bool SQLExecThreadControl::event(QEvent *event)
{
    if (event->type() != SQLExecThreadCompletionEvent)
        return QObject::event(event);
    HandleThreadCompletion();
    return true;
}

void SQLExecThreadControl::HandleThreadCompletion()
{
    if (bDelSQLExecThread || !SQLExecThread)
        return;
    bDelSQLExecThread = true;
    const auto release = qScopeGuard([this] {
        SQLExecThread.reset();
        bDelSQLExecThread = false;
        if (m_wait)
            m_wait->finish();
    });
    if (StopTimer)
        StopTimer();
    SQLExecThread->wait();
    bExecOK = SQLExecThread->bExecOK;
    ErrorMsg = SQLExecThread->ErrorMsg.isEmpty() ? SQLExecThread->BreakErrorMsg : SQLExecThread->ErrorMsg;
    if (!bExecOK && ErrorMsg.isEmpty())
        ErrorMsg = QStringLiteral(" "); // a failure stays visible
    if (PaintErrorPosition && SQLExecThread->ErrorOffset >= 0)
        PaintErrorPosition(SQLExecThread->ErrorOffset);
    m_result.ErrMsg = ErrorMsg;
    if (!ErrorMsg.isEmpty())
        m_result.StatusBarText = ErrorMsg;
}

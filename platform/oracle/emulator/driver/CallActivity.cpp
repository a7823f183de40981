#include "platform/oracle/emulator/driver/CallActivity.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/sql/StatementKind.h"

CallActivity::CallActivity(EmulatorSession &session)
    : m_session(session)
{
    ServerActivity &server = session.database().activity();
    if (!server.isTracking())
        return;
    m_activity = &session.activity();
    m_sqlArea = &server.sqlArea();
    m_activity->beginCall();
}

CallActivity::~CallActivity()
{
    if (m_activity)
        m_activity->endCall();
}

void CallActivity::executes(const QString &sql, int command)
{
    if (!m_activity)
        return;
    m_sql = sql;
    m_elapsed.start();
    m_activity->runStatement(sql, commandTypeOf(command), true);
    m_sqlArea->use(sql, commandTypeOf(command), m_session.schema());
}

void CallActivity::executed(qint64 rows)
{
    if (m_activity && m_elapsed.isValid())
        m_sqlArea->noteExecution(m_sql, rows, m_elapsed.nsecsElapsed() / 1000);
}

void CallActivity::fetches(const QString &sql, int command)
{
    // A cursor opened by PL/SQL (a REF CURSOR) has no text of its own.
    if (!m_activity || sql.isEmpty())
        return;
    m_sql = sql;
    m_activity->runStatement(sql, commandTypeOf(command), false);
}

void CallActivity::fetched(qint64 rows)
{
    if (m_activity && !m_sql.isEmpty())
        m_sqlArea->addRows(m_sql, rows);
}

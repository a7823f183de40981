/*
 * Runs a split script through one reused query. Setting the text also splits it, and the
 * statements hold only positions in that text, so the two are replaced together. The run cuts out
 * each statement in turn and lets the handlers steer what follows, while a break reaches it
 * through an atomic flag read between statements.
 */
#include "platform/oracle/script/OracleScript.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/script/ScriptSplitter.h"
#include "platform/oracle/session/OracleSession.h"

OracleScript::OracleScript(OracleSession *session, QObject *parent)
    : QObject(parent)
    , m_session(session)
{
}

OracleScript::~OracleScript() = default;

void OracleScript::setSql(const QString &sql)
{
    m_sql = sql;
    m_statements = ScriptSplitter::split(sql);
}

OracleQuery &OracleScript::dataSet()
{
    if (m_dataSet)
        return *m_dataSet;
    // Created on first need, then kept for later runs.
    if (!m_ownDataSet)
        m_ownDataSet = std::make_unique<OracleQuery>();
    return *m_ownDataSet;
}

void OracleScript::execute()
{
    if (!m_session)
        throw OracleError(0, QStringLiteral("The script has no session"));
    m_breakRequested = false;
    OracleQuery &query = dataSet();
    query.setSession(m_session);
    for (const ScriptStatement &statement : std::as_const(m_statements)) {
        if (statement.kind == ScriptStatementKind::LineCommand || statement.kind == ScriptStatementKind::Comment)
            continue;
        // Outside the try, so the error handler cannot turn a cancel into Continue.
        if (m_breakRequested)
            throw OracleError::fromCode(OracleError::CancelledCode, QStringLiteral("user requested cancel of current operation"));
        try {
            query.close();
            query.setSql(statement.text(m_sql));
            query.execute();
        } catch (const OracleError &error) {
            const ScriptErrorAction action = m_onError ? m_onError(statement, error) : ScriptErrorAction::Fail;
            if (action == ScriptErrorAction::Continue)
                continue;
            if (action == ScriptErrorAction::Abort)
                return;
            // An offset of 7 in a statement starting at 120 becomes 127; a negative one stays -1.
            throw OracleError(error.code(), error.message(),
                              error.offset() < 0 ? -1 : int(statement.startOffset) + error.offset());
        }
        if (m_afterExecute)
            m_afterExecute(statement);
    }
}

void OracleScript::breakExec()
{
    // Set before the session is interrupted: otherwise a handler answering Continue could let the
    // next statement start.
    m_breakRequested = true;
    if (m_session)
        m_session->breakExec();
}

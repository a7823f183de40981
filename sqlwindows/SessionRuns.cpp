#include "sqlwindows/SessionRuns.h"

SessionRuns &SessionRuns::instance()
{
    static SessionRuns runs;
    return runs;
}

void SessionRuns::begin(const OracleSession *session)
{
    if (m_depth[session]++ == 0)
        Q_EMIT runStarted(session);
}

void SessionRuns::end(const OracleSession *session)
{
    if (--m_depth[session] > 0)
        return;
    m_depth.remove(session);
    Q_EMIT runEnded(session);
}

SessionRunScope::SessionRunScope(const OracleSession *session)
    : m_session(session)
{
    SessionRuns::instance().begin(session);
}

SessionRunScope::~SessionRunScope()
{
    SessionRuns::instance().end(m_session);
}

#include "platform/oracle/statement/OracleSql.h"

#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/statement/StatementRun.h"

namespace {

OracleSession &requireSession(OracleSession *session)
{
    if (!session)
        throw OracleError(0, QStringLiteral("The statement has no session"));
    return *session;
}

} // namespace

void OracleSql::execute()
{
    m_warning.reset();
    requireSession(m_session).call(m_readsOnly ? clOpen : clExecute, [this](DriverConnection &connection) {
        const std::unique_ptr<DriverCursor> cursor = runCommand(connection, m_command);
        m_sqlFunctionCode = cursor->sqlFunctionCode();
        m_rowsProcessed = cursor->rowsProcessed();
        m_warning = cursor->warning();
    });
}

void OracleSql::breakExec()
{
    requireSession(m_session).breakExec();
}

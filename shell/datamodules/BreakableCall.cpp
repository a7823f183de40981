#include "shell/datamodules/BreakableCall.h"

#include "core/messages/Messages.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/session/BreakableWait.h"
#include "platform/oracle/session/OracleSession.h"
#include "platform/oracle/statement/OracleSql.h"
#include "platform/oracle/session/SessionRuns.h"
#include "shell/mdichild/SessionBusy.h"

#include <exception>

void RunWithBreak(OracleSession &session, const QString &holder, const QString &what,
                  const std::function<void()> &work)
{
    AbortWhenSessionBusy(&session);
    std::exception_ptr failure;
    {
        const SessionRunScope run(&session, holder);
        try {
            BreakableWait::run({holder, what}, work, [&session] { session.breakExec(); }, &session);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // What waited for the session (a logon's after-connect work) is done before the caller goes on.
    SessionRuns::instance().deliverEndedRuns();
    if (failure)
        std::rethrow_exception(failure);
}

void ExecuteWithBreak(OracleSession &session, const QString &holder, const QString &what, const QString &statement)
{
    try {
        RunWithBreak(session, holder, what, [&session, &statement] {
            OracleSql sql(&session);
            sql.setSql(statement);
            sql.execute();
        });
    } catch (const OracleError &error) {
        ShowError(statement + QStringLiteral("\n\n") + error.message());
    }
}

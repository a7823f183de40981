#include "platform/oracle/statement/StatementRun.h"

#include "platform/oracle/SqlMonitor.h"
#include "platform/oracle/driver/DriverConnection.h"
#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/session/BreakableWait.h"
#include "platform/oracle/sql/SqlCommand.h"

std::unique_ptr<DriverCursor> runCommand(DriverConnection &connection, SqlCommand &command, ExecuteMode mode,
                                         const std::function<void(const DriverCursor &)> &checkPrepared)
{
    const MacroExpansion expansion = command.expanded();
    BreakableWait::describeWork(expansion.sql());
    const auto report = [&] { SqlMonitor::instance().report(expansion.sql(), command.params()); };
    std::unique_ptr<DriverCursor> cursor = connection.createCursor();
    try {
        try {
            cursor->prepare(expansion.sql());
        } catch (const OracleError &) {
            report();
            throw;
        }
        // A statement the check turns away is not run, so the monitor does not show it.
        if (checkPrepared)
            checkPrepared(*cursor);
        report();
        cursor->execute(command.params(), mode);
    } catch (const OracleError &error) {
        if (error.offset() < 0)
            throw;
        throw OracleError(error.code(), error.message(), int(expansion.originalOffset(error.offset())));
    }
    return cursor;
}

void runPlainStatement(DriverConnection &connection, const QString &sql)
{
    const std::unique_ptr<DriverCursor> cursor = connection.createCursor();
    cursor->prepare(sql);
    std::vector<BindValue> noBinds;
    cursor->execute(noBinds);
}

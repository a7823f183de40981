#include "platform/oracle/emulator/packages/ScriptRoutines.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/database/RoutineContext.h"
#include "platform/oracle/emulator/ddl/DdlExecutor.h"
#include "platform/oracle/emulator/sql/SqlRewriter.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

namespace {

EmulatedRoutine withoutEffect(const QStringList &parameters)
{
    return {parameters, QList<bool>(parameters.size(), false), false, [](RoutineContext &) { return QVariant(); }};
}

// DBMS_ERRLOG.CREATE_ERROR_LOG(dml_table_name, err_log_table_name, err_log_table_owner, ...): a table
// with Oracle's control columns and each column of the DML table as text.
QVariant createErrorLog(RoutineContext &context)
{
    EmulatorSession &session = context.session();
    QString table = context.argument(0).toString().toUpper();
    QString owner = session.schema();
    if (table.contains(u'.')) {
        owner = table.section(u'.', 0, 0);
        table = table.section(u'.', 1);
    }
    const QString logName = context.argument(1).isNull() ? QStringLiteral("ERR$_") + table.left(25) : context.argument(1).toString().toUpper();
    const QString logOwner = context.argument(2).isNull() ? session.schema() : context.argument(2).toString().toUpper();
    QStringList columns = {QStringLiteral("ORA_ERR_NUMBER$ NUMBER"), QStringLiteral("ORA_ERR_MESG$ VARCHAR2(2000)"),
                           QStringLiteral("ORA_ERR_ROWID$ UROWID"), QStringLiteral("ORA_ERR_OPTYP$ VARCHAR2(2)"),
                           QStringLiteral("ORA_ERR_TAG$ VARCHAR2(2000)")};
    SqliteStatement tableColumns(session.database().handle(),
                                 QStringLiteral("SELECT COLUMN_NAME FROM emu_tab_columns WHERE OWNER = ? AND TABLE_NAME = ? ORDER BY COLUMN_ID"));
    tableColumns.bind(1, owner).bind(2, table);
    bool found = false;
    while (tableColumns.next()) {
        found = true;
        columns.append(quotedIdentifier(tableColumns.value(0).toString()) + QStringLiteral(" VARCHAR2(4000)"));
    }
    if (!found)
        throw OracleError::fromCode(942, QStringLiteral("table or view does not exist"));
    const QString sql = QStringLiteral("CREATE TABLE %1.%2 (%3)").arg(quotedIdentifier(logOwner), quotedIdentifier(logName), columns.join(QLatin1StringView(", ")));
    const SqlTokens tokens = significantTokens(tokenizeSql(sql));
    runDdl(session, sql, tokens, classifyStatement(tokens));
    return {};
}

} // namespace

void registerScriptRoutines(EmulatorDatabase &database)
{
    const QString owner = QStringLiteral("OWNNAME");
    database.registerRoutine(QStringLiteral("DBMS_STATS.GATHER_TABLE_STATS"),
                             withoutEffect({owner, QStringLiteral("TABNAME"), QStringLiteral("PARTNAME"), QStringLiteral("ESTIMATE_PERCENT"),
                                            QStringLiteral("BLOCK_SAMPLE"), QStringLiteral("METHOD_OPT"), QStringLiteral("DEGREE"),
                                            QStringLiteral("GRANULARITY"), QStringLiteral("CASCADE"), QStringLiteral("NO_INVALIDATE"),
                                            QStringLiteral("FORCE")}));
    database.registerRoutine(QStringLiteral("DBMS_STATS.GATHER_SCHEMA_STATS"),
                             withoutEffect({owner, QStringLiteral("ESTIMATE_PERCENT"), QStringLiteral("BLOCK_SAMPLE"),
                                            QStringLiteral("METHOD_OPT"), QStringLiteral("DEGREE"), QStringLiteral("GRANULARITY"),
                                            QStringLiteral("CASCADE"), QStringLiteral("OPTIONS"), QStringLiteral("NO_INVALIDATE"),
                                            QStringLiteral("FORCE")}));
    database.registerRoutine(QStringLiteral("DBMS_STATS.GATHER_INDEX_STATS"),
                             withoutEffect({owner, QStringLiteral("INDNAME"), QStringLiteral("PARTNAME"), QStringLiteral("ESTIMATE_PERCENT")}));
    database.registerRoutine(QStringLiteral("DBMS_ERRLOG.CREATE_ERROR_LOG"),
                             {{QStringLiteral("DML_TABLE_NAME"), QStringLiteral("ERR_LOG_TABLE_NAME"), QStringLiteral("ERR_LOG_TABLE_OWNER"),
                               QStringLiteral("ERR_LOG_TABLE_SPACE"), QStringLiteral("SKIP_UNSUPPORTED")},
                              {false, false, false, false, false},
                              false,
                              createErrorLog});
}

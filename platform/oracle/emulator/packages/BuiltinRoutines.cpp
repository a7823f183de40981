#include "platform/oracle/emulator/packages/BuiltinRoutines.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/database/RoutineContext.h"
#include "platform/oracle/emulator/database/SessionActivity.h"
#include "platform/oracle/emulator/packages/AlertPackage.h"
#include "platform/oracle/emulator/packages/AssertPackage.h"
#include "platform/oracle/emulator/packages/DebugPackage.h"
#include "platform/oracle/emulator/packages/DynamicSqlPackage.h"
#include "platform/oracle/emulator/packages/HtpPackage.h"
#include "platform/oracle/emulator/packages/JobPackage.h"
#include "platform/oracle/emulator/packages/LobPackage.h"
#include "platform/oracle/emulator/packages/MetadataPackage.h"
#include "platform/oracle/emulator/packages/MaterializedViewPackage.h"
#include "platform/oracle/emulator/packages/NameResolvePackage.h"
#include "platform/oracle/emulator/packages/PipePackage.h"
#include "platform/oracle/emulator/packages/ProfilerPackage.h"
#include "platform/oracle/emulator/packages/QueueAdminPackage.h"
#include "platform/oracle/emulator/packages/RawPackage.h"
#include "platform/oracle/emulator/packages/SchedulerPackage.h"
#include "platform/oracle/emulator/packages/ScriptRoutines.h"
#include "platform/oracle/emulator/packages/SqltunePackage.h"
#include "platform/oracle/emulator/packages/WorkloadPackage.h"
#include "platform/oracle/emulator/packages/XplanPackage.h"
#include "platform/oracle/emulator/plsql/InterpreterEngine.h"
#include "platform/oracle/emulator/plsql/PlsqlExpressions.h"
#include "platform/oracle/emulator/plsql/PlsqlValue.h"
#include "platform/oracle/emulator/sql/OracleValue.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <algorithm>
#include <limits>

namespace {

void setSessionColumn(RoutineContext &context, const char *column)
{
    execSqlite(context.session().database().handle(), QStringLiteral("UPDATE emu_sessions SET %1 = ? WHERE SID = ?").arg(QLatin1StringView(column)),
               {context.argument(0), context.session().id()});
}

// The first argument as a VARCHAR2 parameter receives it: numbers as Oracle writes them, dates in
// the session's NLS_DATE_FORMAT.
QString argumentText(const RoutineContext &context)
{
    return plsql::toText(context.argument(0), context.session().nlsDateFormat());
}

} // namespace

void registerBuiltinRoutines(EmulatorDatabase &database)
{
    registerScriptRoutines(database);
    database.registerRoutine(QStringLiteral("DBMS_OUTPUT.ENABLE"), emulatedProcedure({QStringLiteral("BUFFER_SIZE")}, {false},
                                                                             [](RoutineContext &c) { c.session().enableOutput(true); }));
    database.registerRoutine(QStringLiteral("DBMS_OUTPUT.DISABLE"), emulatedProcedure({}, {},
                                                                              [](RoutineContext &c) { c.session().enableOutput(false); }));
    database.registerRoutine(QStringLiteral("DBMS_OUTPUT.PUT_LINE"), emulatedProcedure({QStringLiteral("A")}, {false},
                                                                               [](RoutineContext &c) { c.putLine(argumentText(c)); }));
    database.registerRoutine(QStringLiteral("DBMS_OUTPUT.PUT"), emulatedProcedure({QStringLiteral("A")}, {false},
                                                                          [](RoutineContext &c) { c.session().put(argumentText(c)); }));
    database.registerRoutine(QStringLiteral("DBMS_OUTPUT.NEW_LINE"), emulatedProcedure({}, {}, [](RoutineContext &c) { c.session().newLine(); }));
    database.registerRoutine(QStringLiteral("DBMS_OUTPUT.GET_LINE"),
                             emulatedProcedure({QStringLiteral("LINE"), QStringLiteral("STATUS")}, {true, true}, [](RoutineContext &c) {
                                 const auto line = c.session().takeLine();
                                 c.setArgument(0, line ? QVariant(*line) : QVariant());
                                 c.setArgument(1, line ? 0 : 1);
                             }));
    // The lines come back as a DBMS_OUTPUT.CHARARR (joined by line feeds in a client's bind).
    database.registerRoutine(QStringLiteral("DBMS_OUTPUT.GET_LINES"),
                             emulatedProcedure({QStringLiteral("LINES"), QStringLiteral("NUMLINES")}, {true, true}, [](RoutineContext &c) {
                                 const int wanted = c.argument(1).isNull() ? INT_MAX : c.argument(1).toInt();
                                 QStringList lines;
                                 while (lines.size() < wanted) {
                                     const auto line = c.session().takeLine();
                                     if (!line)
                                         break;
                                     lines.append(*line);
                                 }
                                 PlsqlCollection array;
                                 for (const QString &line : lines)
                                     array.elements[++array.extent] = line;
                                 c.setArgument(0, QVariant::fromValue(array));
                                 c.setArgument(1, int(lines.size()));
                             }));
    database.registerRoutine(QStringLiteral("DBMS_LOCK.SLEEP"), emulatedProcedure({QStringLiteral("SECONDS")}, {false}, [](RoutineContext &c) {
                                 // Longer than an int of milliseconds waits that long, or until a break.
                                 const qint64 ms = wholeCount(c.argument(0).toDouble() * 1000);
                                 c.session().sleep(int(std::clamp<qint64>(ms, 0, std::numeric_limits<int>::max())),
                                                   {QStringLiteral("PL/SQL lock timer"), QStringLiteral("Idle")});
                             }));
    database.registerRoutine(QStringLiteral("DBMS_SESSION.SLEEP"), *database.routine(QStringLiteral("DBMS_LOCK__SLEEP")));
    database.registerRoutine(QStringLiteral("DBMS_APPLICATION_INFO.SET_MODULE"),
                             emulatedProcedure({QStringLiteral("MODULE_NAME"), QStringLiteral("ACTION_NAME")}, {false, false}, [](RoutineContext &c) {
                                 setSessionColumn(c, "MODULE");
                             }));
    // A long operation's row in V$SESSION_LONGOPS: RINDEX, NOHINT (-1) for a new one, names it for its updates.
    database.registerRoutine(QStringLiteral("DBMS_APPLICATION_INFO.SET_SESSION_LONGOPS_NOHINT"), emulatedConstant(-1));
    database.registerRoutine(QStringLiteral("DBMS_APPLICATION_INFO.SET_SESSION_LONGOPS"),
                             emulatedProcedure({QStringLiteral("RINDEX"), QStringLiteral("SLNO"), QStringLiteral("OP_NAME"),
                                                QStringLiteral("TARGET"), QStringLiteral("CONTEXT"), QStringLiteral("SOFAR"),
                                                QStringLiteral("TOTALWORK"), QStringLiteral("TARGET_DESC"), QStringLiteral("UNITS")},
                                               {true, true, false, false, false, false, false, false, false}, [](RoutineContext &c) {
                                 const LongOperation operation{
                                     .name = c.argument(2).toString(),
                                     .target = c.argument(3).isNull() ? QVariant(0) : c.argument(3),
                                     .targetDescription = c.argument(7).isNull() ? QStringLiteral("unknown target") : c.argument(7).toString(),
                                     .context = c.argument(4).isNull() ? QVariant(0) : c.argument(4),
                                     .soFar = c.argument(5).toDouble(),
                                     .totalWork = c.argument(6).toDouble(),
                                     .units = c.argument(8).toString()};
                                 const int given = c.argument(0).isNull() ? -1 : c.argument(0).toInt();
                                 c.setArgument(0, c.session().activity().reportLongOperation(given - 1, operation) + 1);
                             }));
    database.registerRoutine(QStringLiteral("DBMS_APPLICATION_INFO.SET_ACTION"),
                             emulatedProcedure({QStringLiteral("ACTION_NAME")}, {false}, [](RoutineContext &c) { setSessionColumn(c, "ACTION"); }));
    database.registerRoutine(QStringLiteral("DBMS_APPLICATION_INFO.SET_CLIENT_INFO"),
                             emulatedProcedure({QStringLiteral("CLIENT_INFO")}, {false}, [](RoutineContext &c) { setSessionColumn(c, "CLIENT_INFO"); }));
    database.registerRoutine(QStringLiteral("DBMS_SESSION.SET_IDENTIFIER"), emulatedProcedure({QStringLiteral("CLIENT_ID")}, {false}, [](RoutineContext &) {}));
    // DBMS_UTILITY's stacks called in SQL (PL/SQL reads them itself): those of the block running it, if any.
    for (const auto &[name, kind] : {std::pair("FORMAT_CALL_STACK", plsql::ErrorInfo::CallStack),
                                     std::pair("FORMAT_ERROR_STACK", plsql::ErrorInfo::Stack),
                                     std::pair("FORMAT_ERROR_BACKTRACE", plsql::ErrorInfo::Backtrace)}) {
        database.registerRoutine(QStringLiteral("DBMS_UTILITY.") + QLatin1StringView(name), emulatedFunction({}, [kind](RoutineContext &c) {
                                     return plsql::ErrorInfo::formatted(kind, plsql::runningRuntime(c.session()));
                                 }));
    }
    // The supplied collection types scripts build lists with, for PL/SQL.
    for (const auto &[name, element] : {std::pair("ODCINUMBERLIST", "NUMBER"), std::pair("ODCIVARCHAR2LIST", "VARCHAR2(4000)"),
                                        std::pair("ODCIDATELIST", "DATE")}) {
        database.registerSuppliedSpecification(QLatin1StringView(name), QStringLiteral("PACKAGE %1 IS TYPE %1 IS VARRAY(32767) OF %2; END;")
                                                                            .arg(QLatin1StringView(name), QLatin1StringView(element)));
    }
    registerHtpPackage(database);
    registerLobPackage(database);
    registerAssertPackage(database);
    registerProfilerPackage(database);
    registerDebugPackage(database);
    registerRawPackage(database);
    registerDynamicSqlPackage(database);
    registerMetadataPackage(database);
    registerNameResolvePackage(database);
    registerXplanPackage(database);
    registerWorkloadPackage(database);
    registerAlertPackage(database);
    registerPipePackage(database);
    registerSqltunePackage(database);
    registerSchedulerPackage(database);
    registerJobPackage(database);
    registerQueueAdminPackage(database);
    registerMaterializedViewPackage(database);
}

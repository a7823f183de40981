#include "platform/oracle/emulator/packages/ProfilerPackage.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/AutonomousTransaction.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/database/RoutineContext.h"
#include "platform/oracle/emulator/plsql/InterpreterEngine.h"
#include "platform/oracle/emulator/plsql/SessionTracer.h"

#include <functional>

namespace {

// The package's result codes.
constexpr int ProfilerSuccess = 0;
constexpr int ProfilerErrorParam = 1;
constexpr int ProfilerErrorIo = 2;
constexpr int ProfilerErrorVersion = -1;
constexpr int ProfilerMajorVersion = 2;
constexpr int ProfilerMinorVersion = 0;

// The running run, in the session's package state.
const QString RunIdKey = QStringLiteral("DBMS_PROFILER.RUNID");

const QString AnonymousUnit = QStringLiteral("<anonymous>");

// The type the profiler tables give a unit: the body that holds the code where there is one.
QString profiledUnitType(const RoutineContext &context, const plsql::ProfiledUnit &unit)
{
    if (unit.name.isEmpty())
        return QStringLiteral("ANONYMOUS BLOCK");
    const QVariant type = context.selectValue(
        QStringLiteral("SELECT object_type FROM all_objects WHERE owner = :o AND object_name = :n "
                       "AND object_type IN ('PACKAGE BODY', 'TYPE BODY', 'PROCEDURE', 'FUNCTION', 'TRIGGER') "
                       "ORDER BY DECODE(object_type, 'PACKAGE BODY', 1, 'TYPE BODY', 2, 3)"),
        {{QStringLiteral("o"), unit.owner}, {QStringLiteral("n"), unit.name}});
    return type.isNull() ? QStringLiteral("PACKAGE SPEC") : type.toString();
}

// The package's writes commit in a transaction of their own, so that a run outlives the session's
// rollback or its end, and the session's own work stays pending.
void writeCommitted(const RoutineContext &context, const std::function<void()> &write)
{
    AutonomousTransaction own(context.session());
    try {
        write();
        context.session().database().commit(context.session().id());
        own.end();
    } catch (...) {
        own.abandon();
        throw;
    }
}

// Writes what `profiler` measured for run `runId` in place of what an earlier flush wrote.
void writeRun(const RoutineContext &context, qint64 runId, const plsql::LineProfiler &profiler)
{
    const QVariantMap run{{QStringLiteral("r"), runId}};
    context.execute(QStringLiteral("DELETE FROM plsql_profiler_data WHERE runid = :r"), run);
    context.execute(QStringLiteral("DELETE FROM plsql_profiler_units WHERE runid = :r"), run);
    context.execute(QStringLiteral("UPDATE plsql_profiler_runs SET run_total_time = :t WHERE runid = :r"),
                    {{QStringLiteral("r"), runId}, {QStringLiteral("t"), profiler.elapsedNs()}});
    qint64 unitNumber = 0;
    for (const auto &unit : profiler.units()) {
        ++unitNumber;
        const bool anonymous = unit->name.isEmpty();
        const QVariantMap names{{QStringLiteral("o"), unit->owner}, {QStringLiteral("n"), unit->name}};
        const QVariant timestamp = anonymous ? QVariant()
                                             : context.selectValue(QStringLiteral("SELECT MAX(last_ddl_time) FROM all_objects "
                                                                                  "WHERE owner = :o AND object_name = :n"),
                                                                   names);
        context.execute(QStringLiteral("INSERT INTO plsql_profiler_units (runid, unit_number, unit_type, unit_owner, unit_name, "
                                       "unit_timestamp, total_time) VALUES (:r, :u, :t, :o, :n, :s, :tt)"),
                        {{QStringLiteral("r"), runId},
                         {QStringLiteral("u"), unitNumber},
                         {QStringLiteral("t"), profiledUnitType(context, *unit)},
                         {QStringLiteral("o"), anonymous ? AnonymousUnit : unit->owner},
                         {QStringLiteral("n"), anonymous ? AnonymousUnit : unit->name},
                         {QStringLiteral("s"), timestamp},
                         {QStringLiteral("tt"), unit->totalNs()}});
        for (size_t line = 0; line < unit->lines.size(); ++line) {
            const plsql::LineTimes &times = unit->lines.at(line);
            if (times.occurrences == 0)
                continue;
            context.execute(QStringLiteral("INSERT INTO plsql_profiler_data (runid, unit_number, line#, total_occur, total_time, "
                                           "min_time, max_time) VALUES (:r, :u, :l, :o, :t, :mn, :mx)"),
                            {{QStringLiteral("r"), runId},
                             {QStringLiteral("u"), unitNumber},
                             {QStringLiteral("l"), qint64(line)},
                             {QStringLiteral("o"), times.occurrences},
                             {QStringLiteral("t"), times.totalNs},
                             {QStringLiteral("mn"), times.minNs},
                             {QStringLiteral("mx"), times.maxNs}});
        }
    }
}

// Writes the running run's data; ERROR_IO when the tables refuse it.
int flushRun(const RoutineContext &context, const plsql::LineProfiler &profiler)
{
    try {
        writeCommitted(context, [&] { writeRun(context, context.session().packageState().value(RunIdKey).toLongLong(), profiler); });
        return ProfilerSuccess;
    } catch (const OracleError &) {
        return ProfilerErrorIo;
    }
}

QVariant startProfiler(RoutineContext &context)
{
    plsql::SessionTracer &tracer = plsql::sessionTracer(context.session());
    if (tracer.profiler()) {
        context.setArgument(2, context.session().packageState().value(RunIdKey));
        return ProfilerSuccess;
    }
    qint64 runId = 0;
    try {
        // All three tables must take rows, or the run could not be written at its end.
        for (const char *table : {"plsql_profiler_runs", "plsql_profiler_units", "plsql_profiler_data"})
            context.selectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE 1 = 0").arg(QLatin1String(table)));
        runId = context.selectValue(QStringLiteral("SELECT plsql_profiler_runnumber.NEXTVAL FROM dual")).toLongLong();
        const QVariant comment = context.argument(0).isNull() ? context.selectValue(QStringLiteral("SELECT TO_CHAR(SYSDATE) FROM dual"))
                                                              : context.argument(0);
        writeCommitted(context, [&] {
            context.execute(QStringLiteral("INSERT INTO plsql_profiler_runs (runid, run_owner, run_date, run_comment, run_comment1, "
                                           "run_total_time) VALUES (:r, USER, SYSDATE, :c, :c1, 0)"),
                            {{QStringLiteral("r"), runId}, {QStringLiteral("c"), comment}, {QStringLiteral("c1"), context.argument(1)}});
        });
    } catch (const OracleError &) {
        return ProfilerErrorIo;
    }
    context.session().packageState().insert(RunIdKey, runId);
    context.setArgument(2, runId);
    tracer.startProfiler();
    return ProfilerSuccess;
}

QVariant stopProfiler(RoutineContext &context)
{
    const std::unique_ptr<plsql::LineProfiler> profiler = plsql::sessionTracer(context.session()).stopProfiler();
    if (!profiler)
        return ProfilerSuccess;
    const int result = flushRun(context, *profiler);
    context.session().packageState().remove(RunIdKey);
    return result;
}

QVariant flushData(RoutineContext &context)
{
    plsql::SessionTracer &tracer = plsql::sessionTracer(context.session());
    if (!tracer.profiler())
        return ProfilerSuccess;
    tracer.profiler()->closeRunningLine();
    return flushRun(context, *tracer.profiler());
}

// A routine answering a result code: callable as a function or, its code dropped, as a procedure.
EmulatedRoutine resultCodeRoutine(QStringList parameters, QList<bool> outputs, std::function<QVariant(RoutineContext &)> body)
{
    return {std::move(parameters), std::move(outputs), false, std::move(body)};
}

} // namespace

void registerProfilerPackage(EmulatorDatabase &database)
{
    database.registerRoutine(QStringLiteral("DBMS_PROFILER.SUCCESS"), emulatedConstant(ProfilerSuccess));
    database.registerRoutine(QStringLiteral("DBMS_PROFILER.ERROR_PARAM"), emulatedConstant(ProfilerErrorParam));
    database.registerRoutine(QStringLiteral("DBMS_PROFILER.ERROR_IO"), emulatedConstant(ProfilerErrorIo));
    database.registerRoutine(QStringLiteral("DBMS_PROFILER.ERROR_VERSION"), emulatedConstant(ProfilerErrorVersion));
    database.registerRoutine(QStringLiteral("DBMS_PROFILER.MAJOR_VERSION"), emulatedConstant(ProfilerMajorVersion));
    database.registerRoutine(QStringLiteral("DBMS_PROFILER.MINOR_VERSION"), emulatedConstant(ProfilerMinorVersion));
    database.registerRoutine(QStringLiteral("DBMS_PROFILER.START_PROFILER"),
                             resultCodeRoutine({QStringLiteral("RUN_COMMENT"), QStringLiteral("RUN_COMMENT1"), QStringLiteral("RUN_NUMBER")},
                                               {false, false, true}, startProfiler));
    database.registerRoutine(QStringLiteral("DBMS_PROFILER.STOP_PROFILER"), resultCodeRoutine({}, {}, stopProfiler));
    database.registerRoutine(QStringLiteral("DBMS_PROFILER.FLUSH_DATA"), resultCodeRoutine({}, {}, flushData));
    database.registerRoutine(QStringLiteral("DBMS_PROFILER.PAUSE_PROFILER"), resultCodeRoutine({}, {}, [](RoutineContext &c) {
                                 plsql::sessionTracer(c.session()).setProfilerPaused(true);
                                 return QVariant(ProfilerSuccess);
                             }));
    database.registerRoutine(QStringLiteral("DBMS_PROFILER.RESUME_PROFILER"), resultCodeRoutine({}, {}, [](RoutineContext &c) {
                                 plsql::sessionTracer(c.session()).setProfilerPaused(false);
                                 return QVariant(ProfilerSuccess);
                             }));
    database.registerRoutine(QStringLiteral("DBMS_PROFILER.GET_VERSION"),
                             emulatedProcedure({QStringLiteral("MAJOR"), QStringLiteral("MINOR")}, {true, true}, [](RoutineContext &c) {
                                 c.setArgument(0, ProfilerMajorVersion);
                                 c.setArgument(1, ProfilerMinorVersion);
                             }));
    database.registerRoutine(QStringLiteral("DBMS_PROFILER.INTERNAL_VERSION_CHECK"), resultCodeRoutine({}, {}, [](RoutineContext &) {
                                 return QVariant(ProfilerSuccess);
                             }));
}

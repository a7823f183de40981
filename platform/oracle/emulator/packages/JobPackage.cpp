#include "platform/oracle/emulator/packages/JobPackage.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/database/RoutineContext.h"
#include "platform/oracle/emulator/packages/PackageArguments.h"
#include "platform/oracle/emulator/plsql/PlsqlValue.h"
#include "platform/oracle/emulator/sql/OracleDateFormat.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QDateTime>

namespace {

QVariant dateArgument(const QVariant &value)
{
    return plsql::isNull(value) ? QVariant() : QVariant(storedDateText(value.toDateTime()));
}

// The job's number, checked against the queue (ORA-23421 when it is not there).
qint64 existingJob(const RoutineContext &c)
{
    const qint64 job = c.argument(0).toLongLong();
    if (!selectSqliteValue(c.session().database().handle(), QStringLiteral("SELECT 1 FROM emu_jobs WHERE JOB = ?"), {job}).isValid())
        throw OracleError::fromCode(23421, QStringLiteral("job number %1 is not a job in the job queue").arg(job));
    return job;
}

// Sets the given columns of a job; a null argument leaves its column as it is.
void changeJob(const RoutineContext &c, const QList<std::pair<const char *, QVariant>> &columns)
{
    const qint64 job = existingJob(c);
    for (const auto &[column, value] : columns)
        if (!plsql::isNull(value))
            execSqlite(c.session().database().handle(), QStringLiteral("UPDATE emu_jobs SET %1 = ? WHERE JOB = ?").arg(QLatin1StringView(column)),
                       {value, job});
}

void submitJob(RoutineContext &c, const QVariant &number)
{
    sqlite3 *db = c.session().database().handle();
    const qint64 job = plsql::isNull(number) ? selectSqliteValue(db, QStringLiteral("SELECT COALESCE(MAX(JOB), 0) + 1 FROM emu_jobs")).toLongLong()
                                      : number.toLongLong();
    if (selectSqliteValue(db, QStringLiteral("SELECT 1 FROM emu_jobs WHERE JOB = ?"), {job}).isValid())
        throw OracleError::fromCode(1, QStringLiteral("unique constraint (SYS.I_JOB_JOB) violated"));
    const QString user = c.session().user();
    const QVariant next = plsql::isNull(c.argument(2)) ? QVariant(storedDateText(QDateTime::currentDateTime())) : dateArgument(c.argument(2));
    execSqlite(db, QStringLiteral("INSERT INTO emu_jobs (JOB, LOG_USER, PRIV_USER, SCHEMA_USER, NEXT_DATE, INTERVAL, FAILURES, WHAT, "
                                  "NLS_ENV, INSTANCE) VALUES (?, ?, ?, ?, ?, ?, NULL, ?, ?, ?)"),
               {job, user, user, c.session().schema(), next, plsql::isNull(c.argument(3)) ? QVariant(QStringLiteral("null")) : c.argument(3),
                c.argument(1), QStringLiteral("NLS_LANGUAGE='AMERICAN' NLS_TERRITORY='AMERICA'"),
                plsql::isNull(c.argument(5)) ? QVariant(0) : c.argument(5)});
    c.setArgument(0, job);
}

// RUN: the job's PL/SQL in the calling session; the next date from its interval, as the queue would set it.
void runQueuedJob(RoutineContext &c)
{
    const qint64 job = existingJob(c);
    sqlite3 *db = c.session().database().handle();
    SqliteStatement row(db, QStringLiteral("SELECT WHAT, INTERVAL FROM emu_jobs WHERE JOB = ?"));
    row.bind(1, job);
    row.next();
    const QString what = row.value(0).toString();
    const QString interval = row.value(1).toString();
    const QString started = storedDateText(QDateTime::currentDateTime());
    try {
        c.execute(QStringLiteral("begin ") + what + QStringLiteral(" end;"));
    } catch (const OracleError &) {
        execSqlite(db, QStringLiteral("UPDATE emu_jobs SET FAILURES = COALESCE(FAILURES, 0) + 1 WHERE JOB = ?"), {job});
        throw;
    }
    const QVariant next = interval.trimmed().compare(u"null", Qt::CaseInsensitive) == 0
        ? QVariant()
        : c.selectValue(QStringLiteral("select ") + interval + QStringLiteral(" from dual"));
    execSqlite(db, QStringLiteral("UPDATE emu_jobs SET LAST_DATE = ?, THIS_DATE = NULL, NEXT_DATE = ?, FAILURES = 0, BROKEN = 'N' "
                                  "WHERE JOB = ?"),
               {started, dateArgument(next), job});
}

// SUBMIT hands the new job's number back in its first parameter.
EmulatedRoutine numberingProcedure(const char *parameters, std::function<void(RoutineContext &)> body)
{
    const QStringList names = parameterNames(parameters);
    QList<bool> outputs(names.size(), false);
    outputs[0] = true;
    return emulatedProcedure(names, outputs, std::move(body));
}

} // namespace

void registerJobPackage(EmulatorDatabase &database)
{
    const auto reg = [&](const char *name, const EmulatedRoutine &routine) {
        database.registerRoutine(QStringLiteral("DBMS_JOB.") + QLatin1StringView(name), routine);
    };
    reg("SUBMIT", numberingProcedure("JOB WHAT NEXT_DATE INTERVAL NO_PARSE INSTANCE FORCE", [](RoutineContext &c) { submitJob(c, {}); }));
    reg("ISUBMIT", inProcedure("JOB WHAT NEXT_DATE INTERVAL NO_PARSE", [](RoutineContext &c) { submitJob(c, c.argument(0)); }));
    reg("CHANGE", inProcedure("JOB WHAT NEXT_DATE INTERVAL INSTANCE FORCE", [](RoutineContext &c) {
            changeJob(c, {{"WHAT", c.argument(1)}, {"NEXT_DATE", dateArgument(c.argument(2))}, {"INTERVAL", c.argument(3)},
                          {"INSTANCE", c.argument(4)}});
        }));
    reg("WHAT", inProcedure("JOB WHAT", [](RoutineContext &c) { changeJob(c, {{"WHAT", c.argument(1)}}); }));
    reg("NEXT_DATE", inProcedure("JOB NEXT_DATE", [](RoutineContext &c) { changeJob(c, {{"NEXT_DATE", dateArgument(c.argument(1))}}); }));
    reg("INTERVAL", inProcedure("JOB INTERVAL", [](RoutineContext &c) { changeJob(c, {{"INTERVAL", c.argument(1)}}); }));
    reg("INSTANCE", inProcedure("JOB INSTANCE FORCE", [](RoutineContext &c) { changeJob(c, {{"INSTANCE", c.argument(1)}}); }));
    reg("BROKEN", inProcedure("JOB BROKEN NEXT_DATE", [](RoutineContext &c) {
            const bool broken = plsql::toBoolean(c.argument(1)).value_or(false);
            changeJob(c, {{"BROKEN", broken ? QStringLiteral("Y") : QStringLiteral("N")}, {"NEXT_DATE", dateArgument(c.argument(2))}});
        }));
    reg("REMOVE", inProcedure("JOB", [](RoutineContext &c) {
            execSqlite(c.session().database().handle(), QStringLiteral("DELETE FROM emu_jobs WHERE JOB = ?"), {existingJob(c)});
        }));
    reg("RUN", inProcedure("JOB FORCE", runQueuedJob));
}

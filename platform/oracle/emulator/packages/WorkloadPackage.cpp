#include "platform/oracle/emulator/packages/WorkloadPackage.h"

#include "platform/oracle/driver/OracleError.h"
#include "platform/oracle/emulator/database/EmulatorDatabase.h"
#include "platform/oracle/emulator/database/EmulatorSession.h"
#include "platform/oracle/emulator/database/RoutineContext.h"
#include "platform/oracle/emulator/sql/OracleDateFormat.h"
#include "platform/oracle/emulator/sqlite/SqlFunctions.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <algorithm>

namespace {

constexpr int TopStatements = 10;

struct Snapshot
{
    qint64 id = 0;
    QString startup;
    QDateTime time;
};

struct WorkloadReport
{
    qint64 dbid = 0;
    qint64 instance = 0;
    Snapshot begin;
    Snapshot end;
    qint64 sessions = 0;
    QList<SqlAreaEntry> statements; // by elapsed time, the longest first
};

[[noreturn]] void reportError(const QString &message)
{
    throw OracleError::fromCode(20200, message);
}

Snapshot snapshot(sqlite3 *db, const QVariant &dbid, const QVariant &instance, const QVariant &id, const char *which)
{
    SqliteStatement query(db, QStringLiteral("SELECT STARTUP_TIME, END_INTERVAL_TIME FROM emu_awr_snapshots "
                                             "WHERE DBID = ? AND INSTANCE_NUMBER = ? AND SNAP_ID = ?"));
    query.bindAll({dbid, instance, id});
    if (id.isNull() || !query.next())
        reportError(QStringLiteral("%1 Snapshot Id %2 does not exist for this database/instance")
                        .arg(QLatin1StringView(which), id.isNull() ? QStringLiteral("NULL") : id.toString()));
    return {id.toLongLong(), query.value(0).toString(), parseStoredDate(query.value(1).toString()).value_or(QDateTime())};
}

WorkloadReport collect(RoutineContext &context)
{
    sqlite3 *db = context.session().database().handle();
    WorkloadReport report;
    report.dbid = context.argument(0).toLongLong();
    report.instance = context.argument(1).toLongLong();
    report.begin = snapshot(db, context.argument(0), context.argument(1), context.argument(2), "Begin");
    report.end = snapshot(db, context.argument(0), context.argument(1), context.argument(3), "End");
    if (report.end.id <= report.begin.id)
        reportError(QStringLiteral("End Snapshot Id %1 must be greater than Begin Snapshot Id %2").arg(report.end.id).arg(report.begin.id));
    if (report.begin.startup != report.end.startup)
        reportError(QStringLiteral("The instance was shutdown between snapshots %1 and %2").arg(report.begin.id).arg(report.end.id));
    report.sessions = selectSqliteValue(db, QStringLiteral("SELECT COUNT(*) FROM emu_sessions")).toLongLong();
    report.statements = context.session().database().activity().sqlArea().entries();
    // What ran between the two snapshots: a statement first loaded after the end or last used before
    // the beginning is none of the report's.
    const qint64 from = report.begin.time.toMSecsSinceEpoch();
    const qint64 to = report.end.time.toMSecsSinceEpoch();
    report.statements.removeIf([from, to](const SqlAreaEntry &entry) { return entry.firstLoadMs > to || entry.lastActiveMs < from; });
    std::stable_sort(report.statements.begin(), report.statements.end(),
                     [](const SqlAreaEntry &a, const SqlAreaEntry &b) { return a.elapsedMicros > b.elapsedMicros; });
    report.statements.resize(std::min<qsizetype>(report.statements.size(), TopStatements));
    return report;
}

QString snapTime(const QDateTime &time)
{
    return time.toString(QStringLiteral("dd-MMM-yy HH:mm:ss"));
}

QString elapsedMinutes(const WorkloadReport &report)
{
    return QString::number(report.begin.time.secsTo(report.end.time) / 60.0, 'f', 2);
}

// One line of a statement's text, at most `width` characters.
QString statementLine(const QString &text, int width)
{
    return text.simplified().left(width);
}

QString textReport(const WorkloadReport &report)
{
    QStringList lines{
        QStringLiteral("WORKLOAD REPOSITORY report for"),
        QString(),
        QStringLiteral("DB Name         DB Id    Instance     Inst Num Startup Time    Release     RAC"),
        QStringLiteral("------------ ----------- ------------ -------- --------------- ----------- ---"),
        QStringLiteral("%1 %2 %3 %4 %5 %6 NO")
            .arg(QStringLiteral("DEMO"), -12)
            .arg(report.dbid, 11)
            .arg(QStringLiteral("DEMO"), -12)
            .arg(report.instance, 8)
            .arg(parseStoredDate(report.begin.startup).value_or(QDateTime()).toString(QStringLiteral("dd-MMM-yy HH:mm")), -15)
            .arg(emulatedServerVersion(), -11),
        QString(),
        QStringLiteral("              Snap Id      Snap Time      Sessions"),
        QStringLiteral("            --------- ------------------- --------"),
        QStringLiteral("Begin Snap: %1 %2 %3").arg(report.begin.id, 9).arg(snapTime(report.begin.time)).arg(report.sessions, 8),
        QStringLiteral("  End Snap: %1 %2 %3").arg(report.end.id, 9).arg(snapTime(report.end.time)).arg(report.sessions, 8),
        QStringLiteral("   Elapsed:               %1 (mins)").arg(elapsedMinutes(report)),
        QString(),
        QStringLiteral("SQL ordered by Elapsed Time"),
        QStringLiteral("  Elapsed      Executions        Rows SQL Id        SQL Text"),
        QStringLiteral("  Time (s)"),
        QStringLiteral("---------- --------------- ----------- ------------- ----------------------------------------"),
    };
    for (const SqlAreaEntry &entry : report.statements)
        lines.append(QStringLiteral("%1 %2 %3 %4 %5")
                         .arg(QString::number(entry.elapsedMicros / 1e6, 'f', 2), 10)
                         .arg(entry.executions, 15)
                         .arg(entry.rowsProcessed, 11)
                         .arg(entry.identity.sqlId)
                         .arg(statementLine(entry.text, 40)));
    lines << QString() << QStringLiteral("End of Report");
    return lines.join(u'\n');
}

QString cell(const QVariant &value, const char *tag = "td")
{
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1StringView(tag), value.toString().toHtmlEscaped());
}

QString htmlRow(const QVariantList &values, const char *tag = "td")
{
    QString row = QStringLiteral("<tr>");
    for (const QVariant &value : values)
        row += cell(value, tag);
    return row + QStringLiteral("</tr>");
}

QString htmlReport(const WorkloadReport &report)
{
    QStringList lines{
        QStringLiteral("<html><head><title>AWR Report for DB: DEMO, Inst: DEMO, Snaps: %1-%2</title></head><body>")
            .arg(report.begin.id)
            .arg(report.end.id),
        QStringLiteral("<h1>WORKLOAD REPOSITORY report for</h1>"),
        QStringLiteral("<table border=\"1\">"),
        htmlRow({QStringLiteral("DB Name"), QStringLiteral("DB Id"), QStringLiteral("Instance"), QStringLiteral("Inst num"),
                 QStringLiteral("Startup Time"), QStringLiteral("Release"), QStringLiteral("RAC")},
                "th"),
        htmlRow({QStringLiteral("DEMO"), report.dbid, QStringLiteral("DEMO"), report.instance,
                 parseStoredDate(report.begin.startup).value_or(QDateTime()).toString(QStringLiteral("dd-MMM-yy HH:mm")),
                 emulatedServerVersion(), QStringLiteral("NO")}),
        QStringLiteral("</table>"),
        QStringLiteral("<table border=\"1\">"),
        htmlRow({QString(), QStringLiteral("Snap Id"), QStringLiteral("Snap Time"), QStringLiteral("Sessions")}, "th"),
        htmlRow({QStringLiteral("Begin Snap:"), report.begin.id, snapTime(report.begin.time), report.sessions}),
        htmlRow({QStringLiteral("End Snap:"), report.end.id, snapTime(report.end.time), report.sessions}),
        htmlRow({QStringLiteral("Elapsed:"), QString(), QStringLiteral("%1 (mins)").arg(elapsedMinutes(report)), QString()}),
        QStringLiteral("</table>"),
        QStringLiteral("<h2>SQL ordered by Elapsed Time</h2>"),
        QStringLiteral("<table border=\"1\">"),
        htmlRow({QStringLiteral("Elapsed Time (s)"), QStringLiteral("Executions"), QStringLiteral("Rows"), QStringLiteral("SQL Id"),
                 QStringLiteral("SQL Text")},
                "th"),
    };
    for (const SqlAreaEntry &entry : report.statements)
        lines.append(htmlRow({QString::number(entry.elapsedMicros / 1e6, 'f', 2), entry.executions, entry.rowsProcessed,
                              entry.identity.sqlId, statementLine(entry.text, 80)}));
    lines << QStringLiteral("</table>") << QStringLiteral("<p>End of Report</p>") << QStringLiteral("</body></html>");
    return lines.join(u'\n');
}

EmulatedRoutine reportFunction(QString (*render)(const WorkloadReport &))
{
    return emulatedFunction({QStringLiteral("L_DBID"), QStringLiteral("L_INST_NUM"), QStringLiteral("L_BID"), QStringLiteral("L_EID"),
                             QStringLiteral("L_OPTIONS")},
                            [render](RoutineContext &context) -> QVariant { return render(collect(context)); });
}

} // namespace

void registerWorkloadPackage(EmulatorDatabase &database)
{
    database.registerRoutine(QStringLiteral("DBMS_WORKLOAD_REPOSITORY.AWR_REPORT_TEXT"), reportFunction(textReport));
    database.registerRoutine(QStringLiteral("DBMS_WORKLOAD_REPOSITORY.AWR_REPORT_HTML"), reportFunction(htmlReport));
}

#include "plsql/profiler/ProfilerTexts.h"

#include <QLocale>
#include <cmath>

namespace ProfilerTexts {

const QString ProfilerOn = QStringLiteral("begin :r := sys.dbms_profiler.start_profiler(:c); end;");
const QString ProfilerOff = QStringLiteral("begin :r := sys.dbms_profiler.stop_profiler; end;");
// Every table a run writes: a run with one of them missing would record nothing.
const QString SchemaCheck =
    QStringLiteral("select 1 from plsql_profiler_runs, plsql_profiler_units, plsql_profiler_data where 1=0");
const QString OwnedObjects = QStringLiteral(
    "select object_name from user_objects\n"
    "where object_name in ('PLSQL_PROFILER_RUNS', 'PLSQL_PROFILER_UNITS', 'PLSQL_PROFILER_DATA', 'PLSQL_PROFILER_RUNNUMBER')\n"
    "  and object_type in ('TABLE', 'SEQUENCE')");
const QString RunList = QStringLiteral("select runid, run_comment from plsql_profiler_runs order by 1 desc");
const QString RunData = QStringLiteral("select\n"
                                       "  u.*,\n"
                                       "  s.text\n"
                                       "from\n"
                                       "(select\n"
                                       "  u.unit_type,\n"
                                       "  u.unit_owner,\n"
                                       "  u.unit_name,\n"
                                       "  d.line#,\n"
                                       "  d.total_time,\n"
                                       "  d.total_occur,\n"
                                       "  d.min_time,\n"
                                       "  d.max_time\n"
                                       "from\n"
                                       "  plsql_profiler_units u,\n"
                                       "  plsql_profiler_data d\n"
                                       "where\n"
                                       "  u.runid = :r\n"
                                       "  and d.runid = u.runid\n"
                                       "  and d.unit_number = u.unit_number\n"
                                       "  &total_occur\n"
                                       ") u,\n"
                                       "  sys.&source_table s\n"
                                       "where\n"
                                       "  s.type (+) = u.unit_type\n"
                                       "  and s.owner (+) = u.unit_owner\n"
                                       "  and s.name (+) = u.unit_name\n"
                                       "  and s.line (+) = u.line#");
const QString SkipZeroOccurrences = QStringLiteral(" and d.total_occur != 0 ");
const QString DeleteRun = QStringLiteral("declare\n"
                                         "  pragma autonomous_transaction;\n"
                                         "begin\n"
                                         "  delete plsql_profiler_data where runid = :n;\n"
                                         "  delete plsql_profiler_units where runid = :n;\n"
                                         "  delete plsql_profiler_runs where runid = :n;\n"
                                         "  commit;\n"
                                         "end;");
const QString RenameRun = QStringLiteral("declare\n"
                                         "  pragma autonomous_transaction;\n"
                                         "begin\n"
                                         "  update plsql_profiler_runs set run_comment = :c where runid = :n;\n"
                                         "  commit;\n"
                                         "end;");

const QList<SchemaObject> &SchemaObjects()
{
    static const QList<SchemaObject> objects{
        {QStringLiteral("PLSQL_PROFILER_RUNS"),
         {QStringLiteral("create table plsql_profiler_runs\n"
                         "(\n"
                         "  runid number primary key,\n"
                         "  related_run number,\n"
                         "  run_owner varchar2(32),\n"
                         "  run_date date,\n"
                         "  run_comment varchar2(2047),\n"
                         "  run_total_time number,\n"
                         "  run_system_info varchar2(2047),\n"
                         "  run_comment1 varchar2(2047),\n"
                         "  spare1 varchar2(256)\n"
                         ")"),
          QStringLiteral("comment on table plsql_profiler_runs is 'Run-specific information for the PL/SQL profiler'")}},
        {QStringLiteral("PLSQL_PROFILER_UNITS"),
         {QStringLiteral("create table plsql_profiler_units\n"
                         "(\n"
                         "  runid number references plsql_profiler_runs,\n"
                         "  unit_number number,\n"
                         "  unit_type varchar2(32),\n"
                         "  unit_owner varchar2(32),\n"
                         "  unit_name varchar2(32),\n"
                         "  unit_timestamp date,\n"
                         "  total_time number default 0 not null,\n"
                         "  spare1 number,\n"
                         "  spare2 number,\n"
                         "  primary key (runid, unit_number)\n"
                         ")"),
          QStringLiteral("comment on table plsql_profiler_units is 'Information about each library unit in a run'")}},
        {QStringLiteral("PLSQL_PROFILER_DATA"),
         {QStringLiteral("create table plsql_profiler_data\n"
                         "(\n"
                         "  runid number,\n"
                         "  unit_number number,\n"
                         "  line# number not null,\n"
                         "  total_occur number,\n"
                         "  total_time number,\n"
                         "  min_time number,\n"
                         "  max_time number,\n"
                         "  spare1 number,\n"
                         "  spare2 number,\n"
                         "  spare3 number,\n"
                         "  spare4 number,\n"
                         "  primary key (runid, unit_number, line#),\n"
                         "  foreign key (runid, unit_number) references plsql_profiler_units (runid, unit_number)\n"
                         ")"),
          QStringLiteral("comment on table plsql_profiler_data is 'Accumulated data from all profiler runs'")}},
        {QStringLiteral("PLSQL_PROFILER_RUNNUMBER"),
         {QStringLiteral("create sequence plsql_profiler_runnumber start with 1 nocache")}},
    };
    return objects;
}

QString RunComment(const QDateTime &when, const QString &user)
{
    return QStringLiteral("Test Script - %1 by %2").arg(QLocale().toString(when, QLocale::ShortFormat), user);
}

qint64 TimeDivisor(int timeUnits)
{
    switch (timeUnits) {
    case 0:
        return 1'000'000'000;
    case 2:
        return 1'000;
    default:
        return 1'000'000;
    }
}

qint64 ConvertTime(qint64 nanoseconds, qint64 divisor)
{
    qint64 quotient = nanoseconds / divisor;
    const qint64 twiceRest = 2 * (nanoseconds % divisor);
    const qint64 away = nanoseconds < 0 ? -1 : 1;
    if (std::abs(twiceRest) > divisor || (std::abs(twiceRest) == divisor && quotient % 2 != 0))
        quotient += away;
    return quotient;
}

double ConvertTime(double nanoseconds, qint64 divisor)
{
    // The default rounding mode rounds halves to even.
    return std::nearbyint(nanoseconds / double(divisor));
}

} // namespace ProfilerTexts

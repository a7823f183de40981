#include "tests/platform/oracle/emulator/EmulatorFixture.h"

#include "platform/oracle/emulator/database/EmulatorDatabase.h"

namespace {

// The profiler tables and sequence as the test window's install script makes them.
const char *const kProfilerTables[] = {
    "create table plsql_profiler_runs (runid number primary key, related_run number, run_owner varchar2(32), "
    "run_date date, run_comment varchar2(2047), run_total_time number, run_system_info varchar2(2047), "
    "run_comment1 varchar2(2047), spare1 varchar2(256))",
    "create table plsql_profiler_units (runid number references plsql_profiler_runs, unit_number number, "
    "unit_type varchar2(32), unit_owner varchar2(32), unit_name varchar2(32), unit_timestamp date, "
    "total_time number default 0 not null, spare1 number, spare2 number, primary key (runid, unit_number))",
    "create table plsql_profiler_data (runid number, unit_number number, line# number not null, total_occur number, "
    "total_time number, min_time number, max_time number, spare1 number, spare2 number, spare3 number, spare4 number, "
    "primary key (runid, unit_number, line#), foreign key (runid, unit_number) references plsql_profiler_units)",
    "create sequence plsql_profiler_runnumber start with 1 nocache",
};

// A loop whose lines run a known number of times: for five turns the declaration (line 2) and the FOR
// once, 5 and 6 five times, 7 twice.
const char *const kCountUp = "create or replace procedure count_up(p_turns number) is\n"
                             "  n pls_integer := 0;\n"
                             "begin\n"
                             "  for i in 1 .. p_turns loop\n"
                             "    n := n + 1;\n"
                             "    if mod(i, 2) = 0 then\n"
                             "      n := n + 1;\n"
                             "    end if;\n"
                             "  end loop;\n"
                             "end;";

class ProfilerPackageTest : public EmulatorFixture
{
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        for (const char *statement : kProfilerTables)
            exec(QString::fromLatin1(statement));
    }

    // The result code of a profiler function.
    int call(const QString &function)
    {
        auto cursor = connection->createCursor();
        cursor->prepare(QStringLiteral("begin :r := sys.dbms_profiler.%1; end;").arg(function));
        std::vector<BindValue> binds(1);
        binds[0].name = QStringLiteral("r");
        binds[0].type = OracleType::Integer;
        binds[0].direction = BindDirection::Out;
        cursor->execute(binds);
        return binds[0].value.toInt();
    }

    // "line:occurrences" for each line of a unit that ran in the newest run, in line order.
    QStringList lineCounts(const QString &unit)
    {
        QStringList counts;
        const auto rows = query(QStringLiteral("select d.line#, d.total_occur from plsql_profiler_data d join plsql_profiler_units u "
                                               "on u.runid = d.runid and u.unit_number = d.unit_number "
                                               "where d.runid = (select max(runid) from plsql_profiler_runs) and u.unit_name = :n "
                                               "order by d.line#"),
                                {{QStringLiteral("n"), unit}});
        for (const DriverRow &row : rows)
            counts.append(QStringLiteral("%1:%2").arg(row.value(0).toInt()).arg(row.value(1).toInt()));
        return counts;
    }
};

TEST_F(ProfilerPackageTest, CountsEachLineOfALoopPerRun)
{
    exec(QString::fromLatin1(kCountUp));
    for (int run = 1; run <= 2; ++run) {
        exec(QStringLiteral("declare r number; begin dbms_profiler.start_profiler('run', run_number => r); "
                            "count_up(5); dbms_profiler.stop_profiler; end;"));
        EXPECT_EQ(lineCounts(QStringLiteral("COUNT_UP")), QStringList({"2:1", "4:1", "5:5", "6:5", "7:2"})) << "run " << run;
    }
    const auto runs = query(QStringLiteral("select runid, run_owner, run_comment from plsql_profiler_runs order by runid"));
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs.at(1).value(0).toInt(), 2);
    EXPECT_EQ(runs.at(1).value(1).toString(), u"SCOTT");
    EXPECT_EQ(runs.at(1).value(2).toString(), u"run");
    EXPECT_EQ(value(QStringLiteral("select unit_type || ' ' || unit_owner from plsql_profiler_units where unit_name = 'COUNT_UP' and runid = 2"))
                  .toString(),
              u"PROCEDURE SCOTT");
    EXPECT_EQ(value(QStringLiteral("select unit_type || ' ' || unit_owner from plsql_profiler_units where unit_name = '<anonymous>' and runid = 2"))
                  .toString(),
              u"ANONYMOUS BLOCK <anonymous>");
}

TEST_F(ProfilerPackageTest, ProfilesTheLinesOfAProcedureAndTheFunctionItCalls)
{
    exec(QStringLiteral("create table departments (department_id number, department_name varchar2(30))"));
    exec(QStringLiteral("create table employees (employee_id number, department_id number)"));
    exec(QStringLiteral("insert into departments values (50, 'Shipping')"));
    exec(QStringLiteral("insert into employees select level, 50 from dual connect by level <= 3"));
    exec(QStringLiteral("create or replace function get_department_name(p_department_id in number) return varchar2 is\n"
                        "  v_name varchar2(30);\n"
                        "begin\n"
                        "  select department_name into v_name from departments where department_id = p_department_id;\n"
                        "  return v_name;\n"
                        "end get_department_name;"));
    exec(QStringLiteral("create or replace procedure print_department(p_department_id in number) is\n"
                        "  v_count number;\n"
                        "begin\n"
                        "  select count(*) into v_count from employees where department_id = p_department_id;\n"
                        "  dbms_output.put_line(get_department_name(p_department_id));\n"
                        "  dbms_output.put_line(v_count || ' employees');\n"
                        "end print_department;"));
    EXPECT_EQ(call(QStringLiteral("start_profiler('print')")), 0);
    exec(QStringLiteral("begin print_department(50); end;"));
    EXPECT_EQ(call(QStringLiteral("stop_profiler")), 0);

    // A declaration without an initial value is no line of its own.
    EXPECT_EQ(lineCounts(QStringLiteral("PRINT_DEPARTMENT")), QStringList({"4:1", "5:1", "6:1"}));
    EXPECT_EQ(lineCounts(QStringLiteral("GET_DEPARTMENT_NAME")), QStringList({"4:1", "5:1"}));
    EXPECT_EQ(value(QStringLiteral("select unit_type from plsql_profiler_units where unit_name = 'GET_DEPARTMENT_NAME'")).toString(),
              u"FUNCTION");
    // A unit's time is its lines' time; each line's time lies between its runs' shortest and longest.
    EXPECT_EQ(value(QStringLiteral("select count(*) from plsql_profiler_units u where total_time <> "
                                   "(select sum(total_time) from plsql_profiler_data d where d.unit_number = u.unit_number)"))
                  .toInt(),
              0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from plsql_profiler_data where min_time > max_time "
                                   "or total_time < max_time or total_time > max_time * total_occur or min_time < 0"))
                  .toInt(),
              0);
}

TEST_F(ProfilerPackageTest, TimesReadTheDatabaseClock)
{
    database->clock().stop();
    exec(QString::fromLatin1(kCountUp));
    exec(QStringLiteral("begin dbms_profiler.start_profiler; count_up(3); dbms_profiler.stop_profiler; end;"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from plsql_profiler_data")).toInt(), 5 + 1); // count_up's five lines, the block's one
    EXPECT_EQ(value(QStringLiteral("select sum(total_time) + sum(max_time) from plsql_profiler_data")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("select run_total_time from plsql_profiler_runs")).toInt(), 0);
}

TEST_F(ProfilerPackageTest, FlushWritesWhileRunningAndPauseSkipsLines)
{
    exec(QString::fromLatin1(kCountUp));
    exec(QStringLiteral("begin dbms_profiler.start_profiler; count_up(1); dbms_profiler.flush_data; end;"));
    EXPECT_EQ(lineCounts(QStringLiteral("COUNT_UP")), QStringList({"2:1", "4:1", "5:1", "6:1"}));
    exec(QStringLiteral("begin dbms_profiler.pause_profiler; count_up(4); dbms_profiler.resume_profiler; count_up(2); end;"));
    EXPECT_EQ(call(QStringLiteral("stop_profiler")), 0);
    EXPECT_EQ(lineCounts(QStringLiteral("COUNT_UP")), QStringList({"2:2", "4:2", "5:3", "6:3", "7:1"}));
    EXPECT_EQ(value(QStringLiteral("select count(*) from plsql_profiler_runs")).toInt(), 1);
}

TEST_F(ProfilerPackageTest, ARunIsCommittedApartFromTheSessionsPendingWork)
{
    exec(QString::fromLatin1(kCountUp));
    exec(QStringLiteral("create table pending_work (n number)"));
    exec(QStringLiteral("insert into pending_work values (1)"));
    exec(QStringLiteral("begin dbms_profiler.start_profiler('kept'); count_up(1); dbms_profiler.stop_profiler; end;"));
    exec(QStringLiteral("rollback"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from pending_work")).toInt(), 0);
    // Another session sees the run, also after the measuring session has gone.
    connection.reset();
    const std::unique_ptr<DriverConnection> other = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    EXPECT_EQ(query(QStringLiteral("select run_comment from plsql_profiler_runs"), {}, other.get()).value(0).value(0).toString(),
              QStringLiteral("kept"));
    EXPECT_EQ(query(QStringLiteral("select count(*) from plsql_profiler_data d join plsql_profiler_units u "
                                   "on u.runid = d.runid and u.unit_number = d.unit_number where u.unit_name = 'COUNT_UP'"),
                    {}, other.get())
                  .value(0)
                  .value(0)
                  .toInt(),
              4);
}

TEST_F(ProfilerPackageTest, WithoutTheTablesAnswersIoErrorAndMeasuresNothing)
{
    exec(QStringLiteral("drop table plsql_profiler_data"));
    EXPECT_EQ(call(QStringLiteral("start_profiler('x')")), 2);
    EXPECT_EQ(call(QStringLiteral("flush_data")), 0);
    EXPECT_EQ(call(QStringLiteral("stop_profiler")), 0);
    exec(QStringLiteral("drop sequence plsql_profiler_runnumber"));
    EXPECT_EQ(call(QStringLiteral("start_profiler")), 2);
    EXPECT_EQ(call(QStringLiteral("error_io")), 2);
}

} // namespace

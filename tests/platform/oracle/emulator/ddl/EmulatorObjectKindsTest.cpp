#include "../EmulatorFixture.h"
#include "platform/oracle/emulator/catalog/CatalogSchema.h"
#include "platform/oracle/emulator/catalog/PasswordHash.h"
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"

#include <QTemporaryDir>
#include <functional>
#include <sqlite3.h>

namespace {

// A fresh database saved to a file in `folder` and taken back by `change` to what a program of catalog
// `version` wrote, marked as that version: opening it runs the migration steps after it.
QString olderFile(const QTemporaryDir &folder, int version, const std::function<void(sqlite3 *)> &change)
{
    const QString path = folder.filePath(QStringLiteral("v%1.sqlite").arg(version));
    EmulatorDatabase::createInMemory()->saveCopy(path);
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK) {
        change(db);
        execSqlite(db, QStringLiteral("PRAGMA user_version = %1").arg(version));
    } else {
        ADD_FAILURE() << "cannot open " << qPrintable(path);
    }
    sqlite3_close(db);
    return path;
}

// Materialized views, partitions, DBMS_JOB, the scheduler and queues: each statement or call, and the
// dictionary rows (or the Oracle error) it gives.
class EmulatorObjectKindsTest : public EmulatorFixture
{
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        exec(QStringLiteral("create table emp (empno number primary key, ename varchar2(10), sal number, hired date)"));
        exec(QStringLiteral("insert into emp values (1, 'KING', 5000, date '2020-01-01')"));
        exec(QStringLiteral("insert into emp values (2, 'WARD', 1250, date '2021-06-01')"));
    }

    // The rows of a query, each row's columns joined by "|", rows by ";".
    QString rows(const QString &sql) { return joinedRows(sql, u'|', u';'); }

    struct Case
    {
        const char *statement;
        const char *check; // a query whose rows it must give, or nothing
        const char *expected;
        int error = 0; // the statement's Oracle error instead
    };

    void runCases(const std::initializer_list<Case> &cases)
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.statement);
            if (c.error) {
                EXPECT_EQ(errorOf(QString::fromUtf8(c.statement)).code(), c.error);
                continue;
            }
            exec(QString::fromUtf8(c.statement));
            if (c.check) {
                EXPECT_EQ(rows(QString::fromUtf8(c.check)).toStdString(), c.expected);
            }
        }
    }

    QString ddl(const char *type, const char *name, const char *schema = "SCOTT")
    {
        return clobOf(QStringLiteral("dbms_metadata.get_ddl(:t, :n, :s)"), {{QStringLiteral("t"), QString::fromLatin1(type)},
                                                                          {QStringLiteral("n"), QString::fromLatin1(name)},
                                                                          {QStringLiteral("s"), QString::fromLatin1(schema)}});
    }
};

TEST_F(EmulatorObjectKindsTest, MaterializedViewsHoldTheirQuerysRowsAndKeepTheirClauses)
{
    runCases({
        {"create materialized view log on emp with rowid, sequence (ename, sal) including new values", 
         "select master || ' ' || log_table || ' ' || rowids || primary_key || sequence || filter_columns || include_new_values "
         "from user_mview_logs",
         "EMP MLOG$_EMP YESNOYESYESYES"},
        {"select 1 from dual", "select column_name from all_mview_log_filter_cols order by 1", "ENAME;SAL"},
        {"create materialized view log on emp", nullptr, nullptr, 12000},
        {"alter materialized view log on emp add primary key excluding new values",
         "select primary_key || include_new_values from all_mview_logs", "YESNO"},
        {"create materialized view rich build immediate refresh complete on demand start with date '2030-01-01' "
         "next sysdate + 1 with rowid enable query rewrite as select ename, sal from emp where sal > 2000",
         "select mview_name || ' ' || build_mode || ' ' || refresh_method || ' ' || refresh_mode || ' ' || rewrite_enabled || ' ' "
         "|| staleness || ' ' || query from user_mviews",
         "RICH IMMEDIATE COMPLETE DEMAND Y FRESH select ename, sal from emp where sal > 2000"},
        {"select 1 from dual", "select ename from rich", "KING"},
        {"select 1 from dual",
         "select s.type || ' ' || s.refresh_method || ' ' || s.next || ' ' || to_char(s.start_with, 'YYYY-MM-DD') || ' ' "
         "|| r.interval from all_snapshots s, all_refresh r where r.rname(+) = s.name",
         "COMPLETE ROWID sysdate + 1 2030-01-01 sysdate + 1"},
        {"select 1 from dual", "select object_type from user_objects where object_name = 'RICH' order by 1", "MATERIALIZED VIEW;TABLE"},
        {"insert into emp values (3, 'SCOTT', 3000, null)", "select count(*) from rich", "1"},
        {"begin dbms_mview.refresh('RICH', 'C'); end;", "select ename from rich order by 1", "KING;SCOTT"},
        {"alter materialized view rich refresh fast on commit disable query rewrite",
         "select refresh_method || ' ' || refresh_mode || ' ' || rewrite_enabled from all_mviews", "FAST COMMIT N"},
        // Physical properties are the container table's; compression and row movement are no clause of their own.
        {"alter materialized view rich pctfree 20 cache nologging enable row movement compress for query high",
         "select pct_free || cache || logging || row_movement || compress_for from user_tables where table_name = 'RICH'",
         "20    YNOENABLEDQUERY HIGH"},
        {"alter materialized view rich never refresh", "select type || ' ' || refresh_method from user_snapshots", "NEVER ROWID"},
        {"comment on materialized view rich is 'The well paid'", "select comments from user_mview_comments", "The well paid"},
        {"create materialized view lazy (who) build deferred never refresh for update as select ename from emp",
         "select build_mode || ' ' || refresh_method || ' ' || updatable || ' ' || (select count(*) from lazy) "
         "|| ' ' || (select column_name from user_tab_columns where table_name = 'LAZY') from user_mviews where mview_name = 'LAZY'",
         "DEFERRED NEVER Y 0 WHO"},
        // The snapshots view says YES or NO where the materialized views view says Y or N.
        {"select 1 from dual", "select updatable from user_snapshots where name = 'LAZY'", "YES"},
        {"create materialized view rich as select * from emp", nullptr, nullptr, 12006},
        {"create materialized view prebuilt_mv on prebuilt table as select * from emp", nullptr, nullptr, 12059},
        {"create materialized view broken as select no_such_column from emp", nullptr, nullptr, 904},
        {"drop materialized view nothing", nullptr, nullptr, 12003},
        {"drop materialized view log on rich", nullptr, nullptr, 12002},
        {"drop materialized view rich", "select count(*) from user_tables where table_name in ('RICH', 'BROKEN')", "0"},
        {"drop materialized view log on emp", "select count(*) from all_mview_logs", "0"},
    });
}

TEST_F(EmulatorObjectKindsTest, PartitionsOfEveryKindShowInThePartitionViewsWhileTheRowsStayInOneTable)
{
    runCases({
        {"create table sales (id number, sold date, region varchar2(10)) partition by range (sold) "
         "subpartition by list (region) (partition p2025 values less than (date '2026-01-01') tablespace users "
         "(subpartition p2025_east values ('EAST'), subpartition p2025_west values ('WEST')), "
         "partition pmax values less than (maxvalue))",
         "select partitioning_type || ' ' || subpartitioning_type || ' ' || partition_count || ' ' || partitioning_key_count "
         "from user_part_tables",
         "RANGE LIST 2 1"},
        {"select 1 from dual",
         "select partition_name || ' ' || partition_position || ' ' || high_value || ' ' || composite || ' ' || subpartition_count "
         "from user_tab_partitions order by partition_position",
         "P2025 1 date '2026-01-01' YES 2;PMAX 2 maxvalue YES 0"},
        {"select 1 from dual",
         "select partition_name || '.' || subpartition_name || ' ' || high_value from user_tab_subpartitions order by subpartition_position",
         "P2025.P2025_EAST 'EAST';P2025.P2025_WEST 'WEST'"},
        {"select 1 from dual",
         "select 1 || column_name from user_part_key_columns union all select 2 || column_name from user_subpart_key_columns",
         "1SOLD;2REGION"},
        {"insert into sales values (1, date '2025-05-01', 'EAST')", "select partitioned || ' ' || (select count(*) from sales) "
                                                                    "from user_tables where table_name = 'SALES'",
         "YES 1"},
        // Above a MAXVALUE bound no range partition fits.
        {"alter table sales add partition p2030 values less than (date '2031-01-01')", nullptr, nullptr, 14074},
        {"create table regions (code varchar2(4)) partition by list (code) (partition pe values ('E'))", nullptr, nullptr},
        {"alter table regions add partition pw values ('W')",
         "select partition_name || ' ' || high_value from user_tab_partitions where table_name = 'REGIONS' order by partition_position",
         "PE 'E';PW 'W'"},
        {"alter table regions rename partition pw to pwest", "select count(*) from user_tab_partitions where partition_name = 'PWEST'", "1"},
        {"alter table regions modify partition pwest add subpartition pw2 values ('X')",
         "select count(*) from user_tab_subpartitions where table_name = 'REGIONS'", "1"},
        {"alter table regions drop partition pe", "select partition_name from user_tab_partitions where table_name = 'REGIONS'", "PWEST"},
        {"alter table regions drop partition nothing", nullptr, nullptr, 2149},
        {"alter table regions rename partition pwest to pwest", nullptr, nullptr, 14082},
        {"alter table emp add partition p1 values ('X')", nullptr, nullptr, 14501},
        {"create table hashed (id number) partition by hash (id) partitions 4",
         "select count(*) || ' ' || count(case when partition_name like 'SYS_P%' then 1 end) from user_tab_partitions "
         "where table_name = 'HASHED'",
         "4 4"},
        {"create table monthly (d date) partition by range (d) interval (numtoyminterval(1, 'MONTH')) "
         "(partition p0 values less than (date '2026-01-01'))",
         "select interval from user_part_tables where table_name = 'MONTHLY'", "numtoyminterval(1, 'MONTH')"},
        {"create table bad (id number) partition by system", nullptr, nullptr, 3001},
        {"drop table sales", "select count(*) from all_tab_partitions where table_name = 'SALES'", "0"},
    });
}

TEST_F(EmulatorObjectKindsTest, TableAttributesShowInAllTablesAndReadOnlyIsEnforced)
{
    runCases({
        {"create global temporary table scratch (a number) on commit preserve rows",
         "select duration || ' ' || temporary from user_tables where table_name = 'SCRATCH'", "SYS$SESSION Y"},
        {"create table archive (a number) compress for oltp result_cache (mode force) nologging pctfree 20 tablespace demo_data",
         "select compression || ' ' || compress_for || ' ' || result_cache || ' ' || logging || ' ' || pct_free || ' ' || tablespace_name "
         "|| ' ' || read_only from user_tables where table_name = 'ARCHIVE'",
         "ENABLED ADVANCED FORCE NO 20 DEMO_DATA NO"},
        {"alter table archive nocompress enable row movement", "select compression || ' ' || row_movement from user_tables "
                                                               "where table_name = 'ARCHIVE'",
         "DISABLED ENABLED"},
        {"insert into archive values (1)", nullptr, nullptr},
        {"alter table archive read only", "select read_only from user_tables where table_name = 'ARCHIVE'", "YES"},
        {"insert into archive values (2)", nullptr, nullptr, 12081},
        {"update archive set a = 3", nullptr, nullptr, 12081},
        {"delete from archive", nullptr, nullptr, 12081},
        {"alter table archive add (b number)", nullptr, nullptr},
        {"insert into archive (a) values (4)", nullptr, nullptr, 12081},
        {"alter table archive read write", nullptr, nullptr},
        {"insert into archive (a) values (5)", "select count(*) from archive", "2"},
        {"drop table archive", "select count(*) from user_tables where table_name = 'ARCHIVE'", "0"},
    });
}

TEST_F(EmulatorObjectKindsTest, SchedulerObjectsKeepTheirAttributesAndPartsAndRunOnlyWhenAsked)
{
    exec(QStringLiteral("create table runs (n number)"));
    database->grantRole(QStringLiteral("SCOTT"), QStringLiteral("DBA")); // reads DBA_RSRC_CONSUMER_GROUPS
    runCases({
        {"begin dbms_scheduler.create_program(program_name => 'load_program', program_type => 'STORED_PROCEDURE', "
         "program_action => 'load', number_of_arguments => 1, comments => 'Loads'); "
         "dbms_scheduler.define_program_argument('LOAD_PROGRAM', 1, 'day', 'DATE', null); end;",
         "select p.program_name || ' ' || p.program_type || ' ' || p.number_of_arguments || ' ' || p.enabled || ' ' || a.argument_name "
         "|| ' ' || a.argument_position || ' ' || a.argument_type from user_scheduler_programs p, user_scheduler_program_args a "
         "where a.program_name = p.program_name",
         "LOAD_PROGRAM STORED_PROCEDURE 1 FALSE DAY 1 DATE"},
        {"begin dbms_scheduler.create_schedule('nightly', start_date => date '2027-01-01', "
         "repeat_interval => 'FREQ=DAILY;BYHOUR=1;BYSETPOS=1'); end;",
         "select schedule_name || ' ' || schedule_type || ' ' || repeat_interval || ' ' || to_char(start_date, 'YYYY-MM-DD') "
         "from all_scheduler_schedules where owner = 'SCOTT'",
         "NIGHTLY CALENDAR FREQ=DAILY;BYHOUR=1;BYSETPOS=1 2027-01-01"},
        {"begin dbms_scheduler.create_job(job_name => 'count_job', job_type => 'PLSQL_BLOCK', "
         "job_action => 'begin insert into runs values (1); end;', schedule_name => 'NIGHTLY'); end;",
         "select job_name || ' ' || job_type || ' ' || schedule_owner || '.' || schedule_name || ' ' || schedule_type || ' ' || enabled "
         "|| ' ' || state || ' ' || job_class || ' ' || auto_drop || ' ' || run_count from user_scheduler_jobs",
         "COUNT_JOB PLSQL_BLOCK SCOTT.NIGHTLY NAMED FALSE DISABLED DEFAULT_JOB_CLASS TRUE 0"},
        {"begin dbms_scheduler.set_attribute('count_job', 'comments', 'Counts'); dbms_scheduler.enable('COUNT_JOB'); end;",
         "select comments || ' ' || enabled || ' ' || state || ' ' || (select count(*) from runs) from user_scheduler_jobs",
         "Counts TRUE SCHEDULED 0"},
        {"begin dbms_scheduler.run_job('count_job'); end;",
         "select (select count(*) from runs) || ' ' || run_count || ' ' || (select status || ' ' || operation "
         "from user_scheduler_job_log) || ' ' || (select count(*) from user_scheduler_job_run_details) from user_scheduler_jobs",
         "1 1 SUCCEEDED RUN 1"},
        {"begin dbms_scheduler.set_attribute_null('count_job', 'comments'); dbms_scheduler.disable('count_job'); end;",
         "select nvl(comments, '-') || ' ' || enabled from user_scheduler_jobs", "- FALSE"},
        // A job on a program runs the program's procedure with the job's argument value, which shows
        // under the program's argument name and type.
        {"create procedure load(p_day in date) is begin insert into runs values (to_number(to_char(p_day, 'DD'))); end;",
         "select status from user_objects where object_name = 'LOAD'", "VALID"},
        {"begin dbms_scheduler.create_job('load_job', program_name => 'load_program'); "
         "dbms_scheduler.set_job_argument_value('load_job', 1, '17-MAR-27'); dbms_scheduler.run_job('load_job'); end;",
         "select argument_name || ' ' || argument_type || ' ' || value || ' ' || (select max(n) from runs) || ' ' || "
         "(select status from user_scheduler_job_log where job_name = 'LOAD_JOB') from user_scheduler_job_args where job_name = 'LOAD_JOB'",
         "DAY DATE 17-MAR-27 17 SUCCEEDED"},
        {"begin dbms_scheduler.create_chain(chain_name => 'load_chain'); "
         "dbms_scheduler.define_chain_step('load_chain', 'step1', 'load_program'); "
         "dbms_scheduler.define_chain_step('load_chain', 'step2', 'load_program'); "
         "dbms_scheduler.define_chain_rule('load_chain', 'TRUE', 'START step1', 'r1'); dbms_scheduler.enable('load_chain'); end;",
         "select c.chain_name || ' ' || c.number_of_steps || ' ' || c.number_of_rules || ' ' || c.enabled || ' ' || "
         "(select listagg(step_name || ':' || program_name || ':' || step_type, ',') within group (order by step_name) "
         "from user_scheduler_chain_steps) || ' ' || (select rule_name || ':' || action from user_scheduler_chain_rules) "
         "from user_scheduler_chains c",
         "LOAD_CHAIN 2 1 TRUE STEP1:LOAD_PROGRAM:PROGRAM,STEP2:LOAD_PROGRAM:PROGRAM R1:START step1"},
        {"begin dbms_scheduler.create_window(window_name => 'night_window', resource_plan => null, "
         "repeat_interval => 'FREQ=DAILY;BYHOUR=23', duration => '+000 02:00:00', comments => 'Nights'); "
         "dbms_scheduler.create_window_group('night_group', 'night_window, monday_window'); end;",
         "select w.owner || ' ' || w.window_name || ' ' || w.duration || ' ' || w.enabled || ' ' || g.number_of_windows || ' ' "
         "|| (select listagg(window_name, ',') within group (order by window_name) from all_scheduler_wingroup_members m "
         "where m.window_group_name = g.window_group_name) from all_scheduler_windows w, all_scheduler_window_groups g "
         "where w.window_name = 'NIGHT_WINDOW' and g.window_group_name = 'NIGHT_GROUP'",
         "SYS NIGHT_WINDOW +000 02:00:00 TRUE 2 MONDAY_WINDOW,NIGHT_WINDOW"},
        {"begin dbms_scheduler.create_job_class(job_class_name => 'nightly_class', logging_level => dbms_scheduler.logging_full); end;",
         "select job_class_name || ' ' || logging_level from all_scheduler_job_classes order by 1", "DEFAULT_JOB_CLASS RUNS;NIGHTLY_CLASS FULL"},
        {"begin dbms_scheduler.create_group('jobs_group', 'DB_DEST', null, 'Mine'); end;",
         "select owner || ' ' || group_name || ' ' || group_type from all_scheduler_groups where group_type <> 'WINDOW'",
         "SCOTT JOBS_GROUP DB_DEST"},
        {"select 1 from dual",
         "select object_type || ' ' || object_name from all_objects where owner in ('SCOTT', 'SYS') and object_name in "
         "('LOAD_PROGRAM', 'NIGHTLY', 'COUNT_JOB', 'LOAD_CHAIN', 'NIGHT_WINDOW', 'NIGHTLY_CLASS', 'NIGHT_GROUP') order by 1",
         "CHAIN LOAD_CHAIN;JOB CLASS NIGHTLY_CLASS;JOB COUNT_JOB;PROGRAM LOAD_PROGRAM;SCHEDULE NIGHTLY;SCHEDULER GROUP NIGHT_GROUP;"
         "WINDOW NIGHT_WINDOW"},
        {"select count(*) from dba_rsrc_consumer_groups", "select consumer_group from dba_rsrc_consumer_groups where category = 'BATCH'",
         "BATCH_GROUP"},
        {"begin dbms_scheduler.create_job('count_job', 'PLSQL_BLOCK', 'null;'); end;", nullptr, nullptr, 27477},
        {"begin dbms_scheduler.create_program('emp', 'PLSQL_BLOCK', 'null;'); end;", nullptr, nullptr, 27477},
        {"begin dbms_scheduler.drop_job('nothing'); end;", nullptr, nullptr, 27476},
        {"begin dbms_scheduler.enable('nothing'); end;", nullptr, nullptr, 27476},
        {"begin dbms_scheduler.set_attribute('count_job', 'enabled', true); end;", nullptr, nullptr, 27469},
        {"begin dbms_scheduler.drop_job('count_job'); dbms_scheduler.drop_chain('load_chain'); end;",
         "select count(*) from user_scheduler_jobs, user_scheduler_chain_steps", "0"},
    });
}

TEST_F(EmulatorObjectKindsTest, DbmsJobKeepsJobsInTheQueueAndRunsThemOnlyWhenAsked)
{
    exec(QStringLiteral("create table ticks (n number)"));
    auto cursor = connection->createCursor();
    cursor->prepare(QStringLiteral("begin dbms_job.submit(:j, 'insert into ticks values (1);', date '2030-01-01', 'sysdate + 1'); end;"));
    std::vector<BindValue> list = binds({{QStringLiteral("j"), QVariant()}});
    list.front().type = OracleType::Number;
    list.front().direction = BindDirection::Out;
    cursor->execute(list);
    const QString job = list.front().value.toString();
    ASSERT_EQ(job, u"1");
    runCases({
        {"select 1 from dual",
         "select job || ' ' || schema_user || ' ' || to_char(next_date, 'YYYY-MM-DD') || ' ' || interval || ' ' || broken || ' ' || what "
         "from user_jobs",
         "1 SCOTT 2030-01-01 sysdate + 1 N insert into ticks values (1);"},
        {"begin dbms_job.change(1, null, null, 'sysdate + 7'); dbms_job.broken(1, true); end;",
         "select interval || ' ' || broken || ' ' || (select count(*) from ticks) from all_jobs", "sysdate + 7 Y 0"},
        {"begin dbms_job.run(1); end;",
         "select broken || ' ' || failures || ' ' || (select count(*) from ticks) || ' ' || "
         "case when last_date is not null and next_date > sysdate + 6 then 'next' end from all_jobs",
         "N 0 1 next"},
        {"begin dbms_job.remove(1); end;", "select count(*) from all_jobs", "0"},
        {"begin dbms_job.remove(1); end;", nullptr, nullptr, 23421},
    });
}

TEST_F(EmulatorObjectKindsTest, QueueTablesAndQueuesAreMadeStartedStoppedAndDropped)
{
    runCases({
        {"begin dbms_aqadm.create_queue_table(queue_table => 'orders_qt', queue_payload_type => 'RAW', "
         "multiple_consumers => true, comment => 'Orders', storage_clause => 'pctfree 20'); end;",
         "select queue_table || ' ' || type || ' ' || recipients || ' ' || sort_order || ' ' || user_comment from user_queue_tables",
         "ORDERS_QT RAW MULTIPLE ENQUEUE_TIME Orders"},
        // The messages' table: its columns, the payload as a BLOB, the storage clause applied.
        {"select 1 from dual",
         "select t.pct_free || ' ' || c.data_type from user_tables t join user_tab_columns c on c.table_name = t.table_name "
         "where t.table_name = 'ORDERS_QT' and c.column_name in ('MSGID', 'USER_DATA') order by c.column_name",
         "20 RAW;20 BLOB"},
        {"begin dbms_aqadm.create_queue('orders_q', 'orders_qt', dbms_aqadm.normal_queue, max_retries => 3); "
         "dbms_aqadm.start_queue('orders_q'); end;",
         "select name || ' ' || queue_type || ' ' || max_retries || ' ' || enqueue_enabled || dequeue_enabled from user_queues "
         "order by queue_type desc",
         "ORDERS_Q NORMAL_QUEUE 3 YESYES;AQ$_ORDERS_QT_E EXCEPTION_QUEUE 0 NONO"},
        {"begin dbms_aqadm.stop_queue('orders_q', dequeue => false); dbms_aqadm.alter_queue('orders_q', retry_delay => 60); end;",
         "select enqueue_enabled || dequeue_enabled || ' ' || retry_delay from user_queues where name = 'ORDERS_Q'", "NOYES 60"},
        {"select 1 from dual", "select object_type from user_objects where object_name = 'ORDERS_Q'", "QUEUE"},
        {"begin dbms_aqadm.create_queue_table('orders_qt', 'RAW'); end;", nullptr, nullptr, 24001},
        {"begin dbms_aqadm.create_queue('other_q', 'nothing_qt'); end;", nullptr, nullptr, 24002},
        {"begin dbms_aqadm.drop_queue('orders_q'); end;", nullptr, nullptr, 24011},
        {"begin dbms_aqadm.drop_queue_table('orders_qt'); end;", nullptr, nullptr, 24005},
        {"begin dbms_aqadm.stop_queue('orders_q'); dbms_aqadm.drop_queue('orders_q'); end;", "select count(*) from user_queues", "1"},
        {"begin dbms_aqadm.drop_queue('orders_q'); end;", nullptr, nullptr, 24010},
        {"begin dbms_aqadm.drop_queue_table('orders_qt'); end;",
         "select (select count(*) from user_queue_tables) + (select count(*) from user_objects where object_type = 'QUEUE' or object_name = 'ORDERS_QT') "
         "from dual",
         "0"},
    });
}

// The queue administration calls commit as DDL does: another session sees the queue at once, and a
// rollback of the caller's session takes back neither the queue nor its state.
TEST_F(EmulatorObjectKindsTest, QueueAdministrationCommitsForEverySession)
{
    const std::unique_ptr<DriverConnection> other = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    const auto seenByOther = [&] {
        const QList<DriverRow> found = query(QStringLiteral("select enqueue_enabled || dequeue_enabled from user_queues "
                                                            "where name = 'LOOP_Q'"), {}, other.get());
        return found.isEmpty() ? QString() : found.first().value(0).toString();
    };
    exec(QStringLiteral("begin dbms_aqadm.create_queue_table('loop_qt', 'RAW'); end;"));
    exec(QStringLiteral("insert into emp values (3, 'PENDING', 1, null)"));
    exec(QStringLiteral("begin dbms_aqadm.create_queue('loop_q', 'loop_qt'); dbms_aqadm.start_queue('loop_q'); end;"));
    EXPECT_EQ(seenByOther(), QStringLiteral("YESYES"));
    for (const char *call : {"begin dbms_aqadm.stop_queue('loop_q'); end;", "begin dbms_aqadm.start_queue('loop_q'); end;"}) {
        exec(QString::fromLatin1(call));
        exec(QStringLiteral("rollback"));
    }
    EXPECT_EQ(seenByOther(), QStringLiteral("YESYES"));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from emp where ename = 'PENDING'")), QStringLiteral("1"))
        << "the session's own work before the call is committed with it";
}

// Each kind's DDL, run into another schema, gives that schema the same dictionary rows.
TEST_F(EmulatorObjectKindsTest, EachKindsMetadataDdlRebuildsTheSameRowsInAFreshSchema)
{
    const char *schema[] = {
        "create materialized view log on emp with rowid (ename) including new values",
        "create materialized view emp_mv refresh force on demand next sysdate + 1 enable query rewrite as select ename from emp",
        "create table sales (id number, region varchar2(4)) partition by list (region) subpartition by hash (id) "
        "(partition pe values ('E') (subpartition pe1, subpartition pe2), partition pw values ('W'))",
        "create table archive (a number) pctfree 20 nologging compress for query high result_cache (mode force) read only",
        "begin dbms_scheduler.create_program('load_program', 'PLSQL_BLOCK', 'begin null; end;', 1, false, 'Loads'); "
        "dbms_scheduler.define_program_argument('load_program', 1, 'day', 'DATE'); "
        "dbms_scheduler.create_schedule('nightly', repeat_interval => 'FREQ=DAILY;BYSETPOS=1', start_date => date '2027-01-01'); "
        "dbms_scheduler.create_job('load_job', program_name => 'load_program', schedule_name => 'nightly', comments => 'Loads'); "
        "dbms_scheduler.create_chain('load_chain'); dbms_scheduler.define_chain_step('load_chain', 's1', 'load_program'); "
        "dbms_scheduler.define_chain_rule('load_chain', 'TRUE', 'START s1', 'r1'); dbms_scheduler.enable('load_chain'); end;",
        "begin dbms_aqadm.create_queue_table('orders_qt', 'RAW', comment => 'Orders'); dbms_aqadm.create_queue('orders_q', 'orders_qt'); "
        "dbms_aqadm.start_queue('orders_q'); end;",
    };
    for (const char *statement : schema)
        exec(QString::fromUtf8(statement));
    exec(QStringLiteral("begin dbms_metadata.set_transform_param(dbms_metadata.session_transform, 'EMIT_SCHEMA', false); end;"));
    const char *objects[][2] = {{"TABLE", "EMP"},         {"MATERIALIZED_VIEW_LOG", "MLOG$_EMP"}, {"MATERIALIZED_VIEW", "EMP_MV"},
                                {"TABLE", "SALES"},       {"TABLE", "ARCHIVE"},                   {"PROCOBJ", "LOAD_PROGRAM"},
                                {"PROCOBJ", "NIGHTLY"},
                                {"PROCOBJ", "LOAD_JOB"},  {"PROCOBJ", "LOAD_CHAIN"},              {"AQ_QUEUE_TABLE", "ORDERS_QT"},
                                {"AQ_QUEUE", "ORDERS_Q"}};
    QStringList statements;
    for (const auto &[type, name] : objects)
        statements.append(ddl(type, name));

    database->createUser(QStringLiteral("COPY"), QStringLiteral("copy"), PasswordHash::MinimumWorkFactor);
    const auto copy = logon(QStringLiteral("COPY"), QStringLiteral("copy"));
    for (const QString &statement : std::as_const(statements)) {
        SCOPED_TRACE(statement.toStdString());
        EXPECT_NO_THROW(exec(statement.trimmed(), {}, copy.get()));
    }
    const auto catalogue = [&](const char *owner) {
        const QVariantMap o{{QStringLiteral("o"), QString::fromLatin1(owner)}};
        const char *queries[] = {
            "select object_type || ' ' || object_name from all_objects where owner = :o order by 1",
            "select mview_name || build_mode || refresh_method || refresh_mode || rewrite_enabled || query from all_mviews where owner = :o",
            "select next || refresh_method from all_snapshots where owner = :o",
            "select master || rowids || primary_key || filter_columns || include_new_values from all_mview_logs where log_owner = :o",
            "select partitioning_type || subpartitioning_type || partition_count from all_part_tables where owner = :o",
            "select table_name || pct_free || logging || compression || compress_for || result_cache || read_only from all_tables "
            "where owner = :o order by 1",
            "select partition_name || high_value || subpartition_count from all_tab_partitions where table_owner = :o order by 1",
            "select subpartition_name from all_tab_subpartitions where table_owner = :o order by 1",
            "select program_name || program_type || program_action || number_of_arguments || enabled || comments "
            "from all_scheduler_programs where owner = :o",
            "select argument_name || argument_position || argument_type from all_scheduler_program_args where owner = :o",
            "select schedule_name || repeat_interval || start_date from all_scheduler_schedules where owner = :o",
            "select job_name || program_name || schedule_name || schedule_type || enabled || comments from all_scheduler_jobs where owner = :o",
            "select chain_name || number_of_steps || number_of_rules || enabled from all_scheduler_chains where owner = :o",
            "select step_name || program_name || step_type from all_scheduler_chain_steps where owner = :o",
            "select rule_name || condition || action from all_scheduler_chain_rules where owner = :o",
            "select queue_table || type || recipients || sort_order || user_comment from all_queue_tables where owner = :o",
            "select name || queue_type || max_retries || enqueue_enabled || dequeue_enabled from all_queues where owner = :o order by 1",
        };
        QStringList lines;
        for (const char *sql : queries)
            for (const DriverRow &row : query(QString::fromUtf8(sql), o))
                lines.append(row.value(0).toString());
        return lines.join(u'\n').toStdString();
    };
    EXPECT_EQ(catalogue("COPY"), catalogue("SCOTT"));
}

TEST_F(EmulatorObjectKindsTest, SchedulerObjectsAreDdlOfTheirOwnKindAndUnknownOnesAreRefused)
{
    exec(QStringLiteral("declare j number; begin dbms_job.submit(j, 'null;', date '2030-01-01'); end;"));
    const QString job = ddl("JOB", "1");
    EXPECT_TRUE(job.contains(QLatin1StringView("DBMS_JOB.ISUBMIT(job => 1, what => 'null;'"))) << job.toStdString();
    EXPECT_TRUE(ddl("PROCOBJ", "MONDAY_WINDOW", "SYS").contains(QLatin1StringView("create_window(window_name => 'MONDAY_WINDOW'")));
    for (const char *type : {"PROCOBJ", "MATERIALIZED_VIEW", "MATERIALIZED_VIEW_LOG", "AQ_QUEUE", "AQ_QUEUE_TABLE", "JOB"}) {
        SCOPED_TRACE(type);
        try {
            ddl(type, "NOTHING");
            ADD_FAILURE() << "no error";
        } catch (const OracleError &error) {
            EXPECT_EQ(error.code(), 31603);
        }
    }
}

// A file of the version before these kinds opens with their tables and the scheduler's own objects.
TEST(EmulatorObjectKindsMigration, AnOlderFileGetsTheTablesAndTheSchedulersDefaults)
{
    QTemporaryDir folder;
    const QString path = olderFile(folder, 4, [](sqlite3 *db) {
        for (const char *table : {"emu_mviews", "emu_mview_logs", "emu_part_tables", "emu_partitions", "emu_part_key_columns", "emu_jobs",
                                  "emu_scheduler_attributes", "emu_scheduler_log", "emu_queue_tables", "emu_queues",
                                  "emu_table_attributes"})
            execSqlite(db, QStringLiteral("DROP TABLE %1").arg(QLatin1StringView(table)));
        execSqlite(db, QStringLiteral("DELETE FROM emu_objects WHERE OWNER = 'SYS'"));
    });
    const auto database = EmulatorDatabase::openFile(path);
    EXPECT_EQ(selectSqliteValue(database->handle(), QStringLiteral("PRAGMA user_version")).toInt(), CatalogSchema::Version);
    EXPECT_EQ(selectSqliteValue(database->handle(), QStringLiteral("SELECT COUNT(*) FROM \"SYS.ALL_SCHEDULER_WINGROUP_MEMBERS\"")).toInt(), 5);
    EXPECT_EQ(selectSqliteValue(database->handle(), QStringLiteral("SELECT COUNT(*) FROM \"SYS.ALL_MVIEWS\"")).toInt(), 0);
}

} // namespace

namespace {

// External tables: what CREATE and ALTER TABLE keep of them, and what a query or DML of one gets.
class EmulatorExternalTablesTest : public EmulatorObjectKindsTest
{
protected:
    void SetUp() override
    {
        EmulatorObjectKindsTest::SetUp();
        database->grantRole(QStringLiteral("SCOTT"), QStringLiteral("DBA"));
        exec(QStringLiteral("create directory ext_dir as '/srv/ext'"));
        exec(QStringLiteral("create directory log_dir as '/srv/log'"));
    }
};

TEST_F(EmulatorExternalTablesTest, DefinitionsShowInTheirViewsAndTheRowsCannotBeReached)
{
    runCases({
        {"create table emp_ext (empno number, ename varchar2(10)) organization external (type oracle_loader default directory ext_dir "
         "access parameters (records delimited by newline\n  fields terminated by ',') location ('emp.csv', log_dir:'emp2.csv')) "
         "reject limit unlimited",
         "select type_owner || type_name || default_directory_name || reject_limit || access_type || property || '|' || access_parameters "
         "from all_external_tables where table_name = 'EMP_EXT'",
         "SYSORACLE_LOADEREXT_DIRUNLIMITEDCLOBALL|records delimited by newline\n  fields terminated by ','"},
        // What the table editor tells an external table by: no tablespace, no block settings.
        {"select 1 from dual", "select tablespace_name || '|' || pct_free || pct_used || ini_trans || max_trans || logging || partitioned "
                               "from all_tables where table_name = 'EMP_EXT'",
         "|0000YESNO"},
        {"select 1 from dual", "select location || ':' || directory_name from user_external_locations where table_name = 'EMP_EXT'",
         "emp.csv:EXT_DIR;emp2.csv:LOG_DIR"},
        {"select * from emp_ext", nullptr, nullptr, 29913},
        {"select count(*) from emp_ext", nullptr, nullptr, 29913},
        {"select e.ename from emp, emp_ext e where e.empno = emp.empno", nullptr, nullptr, 29913},
        {"insert into emp_ext values (1, 'KING')", nullptr, nullptr, 30657},
        {"delete from emp_ext", nullptr, nullptr, 30657},
        {"truncate table emp_ext", nullptr, nullptr, 30657},
        {"alter table emp_ext default directory log_dir reject limit 5 location ('a.csv') project column referenced",
         "select default_directory_name || reject_limit || property from all_external_tables", "LOG_DIR5REFERENCED"},
        {"select 1 from dual", "select location || ':' || directory_name from user_external_locations", "a.csv:LOG_DIR"},
        {"alter table emp rename to emp_old", nullptr, nullptr},
        {"alter table emp_old reject limit 3", nullptr, nullptr, 30657},
        {"alter table emp_ext rename to emp_ext2", "select table_name from user_external_tables", "EMP_EXT2"},
        {"select * from emp_ext2", nullptr, nullptr, 29913},
        {"create table t2 (a number) organization external (default directory no_dir location ('x'))", nullptr, nullptr, 6564},
        {"create table t3 (a number) organization external (default directory ext_dir location ('x')", nullptr, nullptr, 907},
        {"create table t4 (a number) organization external default directory ext_dir", nullptr, nullptr, 906},
        {"drop table emp_ext2", "select count(*) from all_external_tables", "0"},
        {"select 1 from dual", "select count(*) from all_external_locations", "0"},
    });
}

TEST_F(EmulatorExternalTablesTest, MetadataDdlMakesTheSameTableAgain)
{
    exec(QStringLiteral("create table emp_ext (empno number, ename varchar2(10)) organization external (default directory ext_dir "
                        "access parameters (fields terminated by ';') location (log_dir:'it''s.csv')) reject limit 7"));
    const QString text = ddl("TABLE", "EMP_EXT");
    const auto definition = [this] {
        return rows(QStringLiteral("select type_name || default_directory_name || reject_limit || access_parameters from all_external_tables")
                    + QStringLiteral(" union all select location || directory_name from all_external_locations"));
    };
    const QString before = definition();
    exec(QStringLiteral("drop table emp_ext"));
    exec(text.trimmed());
    EXPECT_EQ(definition().toStdString(), before.toStdString()) << text.toStdString();
    EXPECT_EQ(before.toStdString(), "ORACLE_LOADEREXT_DIR7fields terminated by ';';it's.csvLOG_DIR");
}

// A file of version 6 gets the external tables' catalog, and the index and constraint tables that
// some files of that version were made without.
TEST(EmulatorObjectKindsMigration, AVersion6FileGetsTheStorageDetailTables)
{
    QTemporaryDir folder;
    const QString path = olderFile(folder, 6, [](sqlite3 *db) {
        for (const char *table : {"emu_index_attributes", "emu_deferrable_constraints", "emu_external_tables", "emu_external_locations"})
            execSqlite(db, QStringLiteral("DROP TABLE %1").arg(QLatin1StringView(table)));
    });
    const auto database = EmulatorDatabase::openFile(path);
    EXPECT_EQ(selectSqliteValue(database->handle(), QStringLiteral("PRAGMA user_version")).toInt(), CatalogSchema::Version);
    for (const char *view : {"SYS.ALL_EXTERNAL_TABLES", "SYS.ALL_EXTERNAL_LOCATIONS", "SYS.ALL_IND_EXPRESSIONS", "SYS.ALL_CONSTRAINTS"})
        EXPECT_EQ(selectSqliteValue(database->handle(), QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(QLatin1StringView(view))).toInt(), 0)
            << view;
}

// SQLite's plan of a query, one line a step.
QString queryPlan(sqlite3 *db, const QString &sql)
{
    SqliteStatement explain(db, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
    QString plan;
    while (explain.next())
        plan += explain.value(3).toString() + u'\n';
    return plan;
}

// A file of the version before reads a job's log through the index it gets.
TEST(EmulatorObjectKindsMigration, AnOlderFileGetsTheSchedulerLogIndex)
{
    QTemporaryDir folder;
    const QString path = olderFile(folder, 7, [](sqlite3 *db) {
        execSqlite(db, QStringLiteral("DROP INDEX emu_scheduler_log_job"));
    });
    const auto database = EmulatorDatabase::openFile(path);
    EXPECT_EQ(selectSqliteValue(database->handle(), QStringLiteral("PRAGMA user_version")).toInt(), CatalogSchema::Version);
    const QString plan = queryPlan(database->handle(), QStringLiteral("SELECT * FROM \"SYS.ALL_SCHEDULER_JOB_LOG\" "
                                                                      "WHERE OWNER = 'DEMO' AND JOB_NAME = 'J' ORDER BY LOG_DATE DESC"));
    EXPECT_TRUE(plan.contains(QStringLiteral("emu_scheduler_log_job"))) << qPrintable(plan);
    EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << qPrintable(plan);
}

// A file of the version before keeps its scheduler attributes under a key the views' joins can rely on:
// a query of a window's name reads none of its attributes. A row with a null key, which nothing could
// reach, does not stop the upgrade.
TEST(EmulatorObjectKindsMigration, AnOlderFileKeysTheSchedulerAttributes)
{
    QTemporaryDir folder;
    const QString path = olderFile(folder, 8, [](sqlite3 *db) {
        execSqlite(db, QStringLiteral("ALTER TABLE emu_scheduler_attributes RENAME TO keyed"));
        execSqlite(db, QStringLiteral("CREATE TABLE emu_scheduler_attributes (OWNER VARCHAR2(128), OBJECT_NAME VARCHAR2(128), "
                                      "PART_TYPE VARCHAR2(8) DEFAULT '', PART_NAME VARCHAR2(128) DEFAULT '', ATTRIBUTE VARCHAR2(30), "
                                      "VALUE VARCHAR2(4000), DATE_VALUE DATE, "
                                      "PRIMARY KEY (OWNER, OBJECT_NAME, PART_TYPE, PART_NAME, ATTRIBUTE))"));
        execSqlite(db, QStringLiteral("INSERT INTO emu_scheduler_attributes SELECT * FROM keyed"));
        execSqlite(db, QStringLiteral("DROP TABLE keyed"));
        execSqlite(db, QStringLiteral("INSERT INTO emu_scheduler_attributes (OWNER, OBJECT_NAME, PART_TYPE, PART_NAME, ATTRIBUTE, VALUE) "
                                      "VALUES ('SYS', 'MONDAY_WINDOW', NULL, '', 'COMMENTS', 'unreachable')"));
    });
    const auto database = EmulatorDatabase::openFile(path);
    sqlite3 *db = database->handle();
    EXPECT_EQ(selectSqliteValue(db, QStringLiteral("PRAGMA user_version")).toInt(), CatalogSchema::Version);
    EXPECT_EQ(selectSqliteValue(db, QStringLiteral("SELECT COUNT(*) FROM \"SYS.ALL_SCHEDULER_WINGROUP_MEMBERS\"")).toInt(), 5);
    EXPECT_EQ(selectSqliteValue(db, QStringLiteral("SELECT COMMENTS FROM \"SYS.ALL_SCHEDULER_WINDOWS\" "
                                                   "WHERE WINDOW_NAME = 'MONDAY_WINDOW'"))
                  .toString(),
              QStringLiteral("monday window for maintenance tasks"));
    const QString plan = queryPlan(db, QStringLiteral("SELECT WINDOW_NAME FROM \"SYS.ALL_SCHEDULER_WINDOWS\""));
    EXPECT_FALSE(plan.contains(QStringLiteral("A_"))) << qPrintable(plan);
}

} // namespace

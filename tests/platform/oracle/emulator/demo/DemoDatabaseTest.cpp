#include "tests/platform/oracle/emulator/EmulatorFixture.h"
#include "tests/platform/oracle/emulator/PlsqlFixture.h"

#include "platform/oracle/emulator/demo/DemoDatabase.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

namespace {

class DemoDatabaseTest : public ::testing::Test
{
protected:
    std::unique_ptr<DriverConnection> logon(const std::shared_ptr<EmulatorDatabase> &database, const QString &password = QStringLiteral("demo"))
    {
        driver.addDatabase(QString::fromLatin1(DemoDatabase::ServerName), database);
        return driver.connect(DemoDatabase::logonParams(password));
    }

    static QList<DriverRow> query(DriverConnection &connection, const QString &sql)
    {
        auto cursor = connection.createCursor();
        cursor->prepare(sql);
        std::vector<BindValue> none;
        cursor->execute(none);
        QList<DriverRow> rows;
        while (cursor->fetch(1000, rows) == 1000) {
        }
        return rows;
    }

    static void exec(DriverConnection &connection, const QString &sql)
    {
        auto cursor = connection.createCursor();
        cursor->prepare(sql);
        std::vector<BindValue> none;
        cursor->execute(none);
    }

    // A digest of the employees, to compare two builds.
    static QByteArray employeesDigest(DriverConnection &connection)
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const DriverRow &row : query(connection, QStringLiteral("select * from employees order by employee_id"))) {
            for (const QVariant &value : row)
                hash.addData(QByteArray(value.toString().toUtf8() + '|'));
        }
        return hash.result();
    }

    EmulatorDriver driver;
};

TEST_F(DemoDatabaseTest, HasTheSampleSchemaWithEveryKindOfObject)
{
    const auto connection = logon(DemoDatabase::createInMemory(QStringLiteral("demo")));
    QStringList kinds;
    for (const DriverRow &row : query(*connection, QStringLiteral("select object_type || ':' || status || ':' || count(*) from user_objects "
                                                                  "group by object_type, status order by 1")))
        kinds.append(row.first().toString());
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("CHAIN:VALID:1"), QStringLiteral("FUNCTION:VALID:1"), QStringLiteral("INDEX:VALID:2"),
                                  QStringLiteral("JOB:VALID:1"), QStringLiteral("PACKAGE BODY:VALID:2"), QStringLiteral("PACKAGE:VALID:2"),
                                  QStringLiteral("PROCEDURE:INVALID:1"), QStringLiteral("PROCEDURE:VALID:3"), QStringLiteral("PROGRAM:VALID:1"),
                                  QStringLiteral("SCHEDULE:VALID:1"), QStringLiteral("SEQUENCE:VALID:1"), QStringLiteral("SYNONYM:VALID:1"), QStringLiteral("TABLE:VALID:7"),
                                  QStringLiteral("TRIGGER:VALID:1"), QStringLiteral("VIEW:INVALID:1"), QStringLiteral("VIEW:VALID:2")}));
    EXPECT_EQ(query(*connection, QStringLiteral("select count(*) from staff")).first().first(), double(DemoDatabase::EmployeeCount));
    EXPECT_EQ(query(*connection, QStringLiteral("select count(*) from emp_details_view where city is not null")).first().first(),
              double(DemoDatabase::EmployeeCount));
    EXPECT_FALSE(query(*connection, QStringLiteral("select comments from user_tab_comments where table_name = 'EMPLOYEES'")).first().first().isNull());
    EXPECT_EQ(query(*connection, QStringLiteral("select count(*) from user_errors where name = 'ARCHIVE_OLD_EMPLOYEES'")).first().first(), 1.0);
}

// The object browser and the code assistant find something in each of their cases.
TEST_F(DemoDatabaseTest, EveryBrowserFolderHasSomethingToShow)
{
    const auto connection = logon(DemoDatabase::createInMemory(QStringLiteral("demo")));
    struct Case
    {
        const char *query;
        QVariant expected;
    };
    const Case cases[] = {
        {"select count(*) from all_objects where owner = 'SALES' and object_type in ('TABLE', 'VIEW', 'TRIGGER')", 3.0},
        {"select status from all_triggers where owner = 'SALES'", QStringLiteral("DISABLED")},
        {"select table_owner || '.' || table_name from all_synonyms where owner = 'PUBLIC' and synonym_name = 'CUSTOMERS'",
         QStringLiteral("SALES.CUSTOMERS")},
        {"select count(*) from customers", 3.0},
        {"select grantee from all_tab_privs where table_schema = 'SALES' and table_name = 'CUSTOMERS'", QStringLiteral("DEMO")},
        {"select count(*) from all_dependencies where owner = 'SALES' and name = 'SALES_REPS' and referenced_owner = 'DEMO'", 1.0},
        {"select data_type from user_tab_columns where table_name = 'DOCUMENTS' and column_name = 'BODY'", QStringLiteral("CLOB")},
        {"select r.table_name from user_constraints c join user_constraints r on r.constraint_name = c.r_constraint_name "
         "where c.constraint_name = 'TASK_PARENT_FK'",
         QStringLiteral("PROJECT_TASKS")},
        {"select count(*) from project_tasks start with parent_task_id is null connect by prior task_id = parent_task_id", 8.0},
        {"select status from user_objects where object_name = 'RETIRED_PROJECT_NAMES'", QStringLiteral("INVALID")},
        {"select table_name from user_tables where table_name = 'Visitor Log'", QStringLiteral("Visitor Log")},
        {"select count(*) from user_source where name = 'PAYROLL_PKG' and type = 'PACKAGE BODY' and text like '%g_tax_rate NUMBER%'",
         1.0},
        {"select payroll_pkg.net_salary(1) - round(salary * 0.8, 2) from employees where employee_id = 1", 0.0},
        {"select granted_role from dba_role_privs where grantee = 'SALES'", QStringLiteral("CONNECT")},
        {"select count(*) from session_roles where role = 'DBA'", 1.0},
        // The scheduler's samples: nothing runs by itself, the job ran once by hand.
        {"select repeat_interval from user_scheduler_schedules where schedule_name = 'NIGHTLY'",
         QStringLiteral("FREQ=MONTHLY;BYDAY=MON,TUE,WED,THU,FRI;BYHOUR=2;BYSETPOS=-1")},
        {"select owner || ' ' || duration from all_scheduler_windows where window_name = 'NIGHT_WINDOW'", QStringLiteral("SYS +000 06:00:00")},
        {"select argument_name from user_scheduler_program_args where program_name = 'LOAD_PROGRAM'", QStringLiteral("LOAD_DATE")},
        {"select enabled || number_of_steps || number_of_rules from user_scheduler_chains where chain_name = 'LOAD_CHAIN'",
         QStringLiteral("TRUE21")},
        {"select enabled || ' ' || job_class || ' ' || run_count || ' ' || (select count(*) from user_scheduler_job_log) "
         "|| ' ' || (select count(*) from user_scheduler_job_run_details) from user_scheduler_jobs where job_name = 'NIGHTLY_JOB'",
         QStringLiteral("FALSE NIGHTLY_CLASS 1 1 1")},
        {"select program_name || ' ' || schedule_name || ' ' || argument_name || ' ' || value || ' ' || "
         "(select status from user_scheduler_job_log where job_name = 'NIGHTLY_JOB') from user_scheduler_jobs "
         "join user_scheduler_job_args using (job_name) where job_name = 'NIGHTLY_JOB'",
         QStringLiteral("LOAD_PROGRAM NIGHTLY LOAD_DATE 31-JAN-26 SUCCEEDED")},
        {"select privilege from dba_tab_privs where grantee = 'SALES' and table_name = 'LOAD_PROGRAM'", QStringLiteral("EXECUTE")},
        {"select logging_level from all_scheduler_job_classes where job_class_name = 'NIGHTLY_CLASS'", QStringLiteral("FULL")},
        {"select privilege from dba_tab_privs where grantee = 'SALES' and table_name = 'NIGHTLY_CLASS'", QStringLiteral("EXECUTE")},
        {"select interval from user_jobs", QStringLiteral("TRUNC(SYSDATE) + 1")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(query(*connection, QString::fromUtf8(c.query)).value(0).value(0), c.expected) << c.query;
}

TEST_F(DemoDatabaseTest, ItsRoutinesWork)
{
    const auto connection = logon(DemoDatabase::createInMemory(QStringLiteral("demo")));
    exec(*connection, QStringLiteral("begin dbms_output.enable; print_department(20); emp_pkg.raise_salary(5, 10); end;"));
    auto cursor = connection->createCursor();
    cursor->prepare(QStringLiteral("begin emp_pkg.hire('Ada', 'Lovelace', 'alovelace', 'IT_PROG', 60, :id); dbms_output.get_line(:line, :status); end;"));
    std::vector<BindValue> binds(3);
    binds[0].name = QStringLiteral("id");
    binds[0].type = OracleType::Integer;
    binds[0].direction = BindDirection::Out;
    binds[1].name = QStringLiteral("line");
    binds[1].direction = BindDirection::Out;
    binds[2].name = QStringLiteral("status");
    binds[2].type = OracleType::Integer;
    binds[2].direction = BindDirection::Out;
    cursor->execute(binds);
    EXPECT_EQ(binds[0].value, DemoDatabase::EmployeeCount + 1);
    EXPECT_EQ(binds[1].value, QStringLiteral("Marketing"));
    EXPECT_EQ(query(*connection, QStringLiteral("select email from employees where employee_id = 10001")).first().first(), QStringLiteral("ALOVELACE"));
    EXPECT_EQ(query(*connection, QStringLiteral("select get_department_name(department_id) from employees where employee_id = 1")).first().first(),
              QStringLiteral("Administration"));
}

// The units run from their stored source: package state, a record and a table of names.
TEST_F(DemoDatabaseTest, ItsUnitsRunFromTheirSource)
{
    const auto connection = logon(DemoDatabase::createInMemory(QStringLiteral("demo")));
    exec(*connection, QStringLiteral("begin dbms_output.enable; dbms_output.put_line(payroll_pkg.g_currency); payroll_pkg.set_currency('eur');\n"
                                     "dbms_output.put_line(payroll_pkg.g_currency); dept_staff(20); end;"));
    const QString manager = query(*connection, QStringLiteral("select last_name from employees where employee_id = 2")).first().first().toString();
    EXPECT_EQ(printedLines(*connection), QStringLiteral("USD|EUR|%1 leads 667 staff").arg(manager));
    EXPECT_EQ(query(*connection, QStringLiteral("select status || debuginfo from all_probe_objects where object_name = 'DEPT_STAFF'")).first().first(),
              QStringLiteral("VALIDT"));
    try {
        exec(*connection, QStringLiteral("begin emp_pkg.raise_salary(-1, 5); end;"));
        ADD_FAILURE() << "a raise for nobody";
    } catch (const OracleError &error) {
        EXPECT_EQ(error.code(), 20001);
        EXPECT_TRUE(error.message().contains(QLatin1StringView("ORA-06512: at \"DEMO.EMP_PKG\", line 13"))) << error.message().toStdString();
    }
}

TEST_F(DemoDatabaseTest, TriggersFireOnItsTablesAndOnesAUserMakes)
{
    const auto connection = logon(DemoDatabase::createInMemory(QStringLiteral("demo")));
    exec(*connection, QStringLiteral("create sequence note_seq"));
    exec(*connection, QStringLiteral("create table notes (id number primary key, text varchar2(40))"));
    exec(*connection, QStringLiteral("create table salary_audit (employee_id number, old_salary number, new_salary number)"));
    exec(*connection, QStringLiteral("create trigger notes_bi before insert on notes for each row\nbegin\n  :new.id := note_seq.nextval;\nend;"));
    exec(*connection, QStringLiteral("create trigger employees_au after update of salary on employees for each row\n"
                                     "begin\n  insert into salary_audit values (:old.employee_id, :old.salary, :new.salary);\nend;"));
    const double salary = query(*connection, QStringLiteral("select salary from employees where employee_id = 7")).first().first().toDouble();
    exec(*connection, QStringLiteral("insert into notes (text) values ('first')"));
    exec(*connection, QStringLiteral("update employees set salary = salary + 1, email = lower(email) where employee_id = 7"));
    EXPECT_EQ(query(*connection, QStringLiteral("select id || ':' || text from notes")).value(0).value(0), QStringLiteral("1:first"));
    const QList<DriverRow> audit = query(*connection, QStringLiteral("select employee_id, old_salary, new_salary from salary_audit"));
    ASSERT_EQ(audit.size(), 1);
    EXPECT_EQ(audit.first().at(0).toInt(), 7);
    EXPECT_DOUBLE_EQ(audit.first().at(1).toDouble(), salary);
    EXPECT_DOUBLE_EQ(audit.first().at(2).toDouble(), salary + 1);
    // The demo's own trigger keeps e-mail addresses in capitals.
    const QString email = query(*connection, QStringLiteral("select email from employees where employee_id = 7")).first().first().toString();
    EXPECT_EQ(email, email.toUpper());
}

TEST_F(DemoDatabaseTest, AUserUnitNamedLikeADemoRoutineRunsAsWritten)
{
    const auto database = DemoDatabase::createInMemory(QStringLiteral("demo"));
    const auto connection = logon(database);
    // The lines a call prints, joined by "|".
    const auto printed = [](DriverConnection &on, const QString &call) {
        exec(on, QStringLiteral("begin dbms_output.enable; %1; end;").arg(call));
        return printedLines(on);
    };
    EXPECT_EQ(printed(*connection, QStringLiteral("print_department(20)")), QStringLiteral("Marketing|667 employees"));
    exec(*connection, QStringLiteral("create or replace procedure print_department(p_department_id in number) is\n"
                                     "begin\n  dbms_output.put_line('mine ' || p_department_id);\nend;"));
    EXPECT_EQ(printed(*connection, QStringLiteral("print_department(20)")), QStringLiteral("mine 20")) << "the schema's own unit, changed";

    database->createUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"), PasswordHash::MinimumWorkFactor);
    ConnectParams params = DemoDatabase::logonParams(QStringLiteral("tiger"));
    params.userName = QStringLiteral("SCOTT");
    const auto scott = driver.connect(params);
    exec(*scott, QStringLiteral("create or replace package emp_pkg as function get_salary(p_employee_id number) return number; end;"));
    exec(*scott, QStringLiteral("create or replace package body emp_pkg as\n"
                                "  function get_salary(p_employee_id number) return number is begin return -p_employee_id; end;\nend;"));
    EXPECT_EQ(printed(*scott, QStringLiteral("dbms_output.put_line(emp_pkg.get_salary(7))")), QStringLiteral("-7"))
        << "another schema's unit of the same name";
    EXPECT_EQ(printed(*connection, QStringLiteral("dbms_output.put_line(sign(emp_pkg.get_salary(1)))")), QStringLiteral("1"))
        << "Demo's own package is untouched";
    // SQL knows a function by its name alone: each schema's call reaches its own unit.
    EXPECT_EQ(query(*scott, QStringLiteral("select emp_pkg.get_salary(7) from dual")).first().first(), -7.0);
    EXPECT_GT(query(*connection, QStringLiteral("select emp_pkg.get_salary(7) from dual")).first().first().toDouble(), 0.0);
}

TEST_F(DemoDatabaseTest, IsTheSameOnEveryBuild)
{
    const auto first = logon(DemoDatabase::createInMemory(QStringLiteral("demo")));
    const QByteArray digest = employeesDigest(*first);
    EmulatorDriver other;
    other.addDatabase(QString::fromLatin1(DemoDatabase::ServerName), DemoDatabase::createInMemory(QStringLiteral("demo")));
    EXPECT_EQ(employeesDigest(*other.connect(DemoDatabase::logonParams(QStringLiteral("demo")))), digest);
}

// DEMO administers the Demo; SALES, once its account is open, reaches neither the catalog nor SYS, nor DEMO's
// tables but the one granted to it.
TEST_F(DemoDatabaseTest, SalesCannotTakeOverSys)
{
    const auto database = DemoDatabase::createInMemory(QStringLiteral("demo"));
    const auto demo = logon(database);
    exec(*demo, QStringLiteral("alter user sales account unlock"));
    ConnectParams params = DemoDatabase::logonParams(QStringLiteral("demo"));
    params.userName = QString::fromLatin1(DemoDatabase::SecondUserName);
    const auto sales = driver.connect(params);
    for (const char *sql : {"select * from emu_users", "update emu_users set password_hash = null where username = 'SYS'",
                            "select * from sqlite_master", "create user sys2 identified by x", "alter user sys identified by x",
                            "select * from dba_users", "select * from demo.departments"}) {
        try {
            exec(*sales, QString::fromLatin1(sql));
            ADD_FAILURE() << "SALES ran " << sql;
        } catch (const OracleError &error) {
            EXPECT_TRUE(error.code() == 942 || error.code() == 1031) << sql << ": " << error.message().toStdString();
        }
    }
    EXPECT_EQ(query(*sales, QStringLiteral("select count(*) from all_users where username = 'SYS'")).value(0).value(0), 1.0);
    params.userName = QStringLiteral("SYS");
    params.password = QStringLiteral("x");
    EXPECT_THROW(driver.connect(params), OracleError);
}

TEST_F(DemoDatabaseTest, ChangesPersistInItsFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(DemoDatabase::FileName));
    {
        const auto connection = logon(DemoDatabase::open(path, QStringLiteral("secret")), QStringLiteral("secret"));
        exec(*connection, QStringLiteral("update jobs set job_title = 'Chief' where job_id = 'AD_PRES'"));
        exec(*connection, QStringLiteral("drop procedure dept_staff"));
        exec(*connection, QStringLiteral("create view job_tables as select table_name from user_tables where table_name like 'JOB%'"));
        connection->commit();
    }
    driver.removeDatabase(QStringLiteral("Demo"));
    const auto reopened = logon(DemoDatabase::open(path, QStringLiteral("ignored once made")), QStringLiteral("secret"));
    EXPECT_EQ(query(*reopened, QStringLiteral("select job_title from jobs where job_id = 'AD_PRES'")).first().first(), QStringLiteral("Chief"));
    EXPECT_EQ(query(*reopened, QStringLiteral("select * from job_tables order by 1")).value(0).value(0), QStringLiteral("JOBS"))
        << "a view over the dictionary is made again as the file opens";
    EXPECT_EQ(query(*reopened, QStringLiteral("select emp_pkg.get_salary(1) from dual")).first().first().isNull(), false);
    EXPECT_EQ(query(*reopened, QStringLiteral("select get_department_name(10) from dual")).first().first(), QStringLiteral("Administration"));
    EXPECT_EQ(query(*reopened, QStringLiteral("select debuginfo from user_probe_objects where object_name = 'DEPT_STAFF'")).first().first(),
              QStringLiteral("T"))
        << "a file without it gets it as it opens";
}

TEST_F(DemoDatabaseTest, ADamagedFileIsRefusedAndLeftAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Demo.sqlite"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("this is not a database at all, just some text that is long enough");
    file.close();
    try {
        DemoDatabase::open(path, QStringLiteral("demo"));
        FAIL();
    } catch (const OracleError &error) {
        EXPECT_EQ(error.code(), 1122);
        EXPECT_TRUE(error.message().contains(path));
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("this is not a database"));
}

} // namespace

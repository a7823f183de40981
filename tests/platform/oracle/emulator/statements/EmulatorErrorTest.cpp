#include "tests/platform/oracle/emulator/EmulatorFixture.h"

namespace {

class EmulatorErrorTest : public EmulatorFixture
{
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        exec(QStringLiteral("create table dept (deptno number(2) constraint dept_pk primary key)"));
        exec(QStringLiteral("create table emp (empno number(4) constraint emp_pk primary key, ename varchar2(10) not null, "
                            "deptno number(2) constraint emp_dept_fk references dept)"));
        exec(QStringLiteral("insert into dept values (10)"));
        exec(QStringLiteral("insert into emp values (1, 'A', 10)"));
    }
};

TEST_F(EmulatorErrorTest, ErrorsCarryOracleCodesMessagesAndOffsets)
{
    struct Case
    {
        const char *sql;
        int code;
        const char *message;
        int offset; // -1: not checked
    };
    const Case cases[] = {
        {"select * from nosuch", 942, "ORA-00942: table or view does not exist", 14},
        {"select empno, bogus from emp", 904, "ORA-00904: \"BOGUS\": invalid identifier", 14},
        {"select empno from emp where", 921, "ORA-00921: unexpected end of SQL command", -1},
        {"select empno emp from emp e e2", 933, "ORA-00933: SQL command not properly ended", 28},
        {"insert into emp values (1, 'B', 10)", 1, "ORA-00001: unique constraint (SCOTT.EMP_PK) violated", -1},
        {"insert into emp values (2, null, 10)", 1400, "ORA-01400: cannot insert NULL into (\"SCOTT\".\"EMP\".\"ENAME\")", -1},
        {"insert into emp values (3, 'C', 99)", 2291, "ORA-02291: integrity constraint (SCOTT.EMP_DEPT_FK) violated - parent key not found", -1},
        {"delete from dept", 2292, "ORA-02292: integrity constraint (SCOTT.EMP_DEPT_FK) violated - child record found", -1},
        {"select to_number('x') from dual", 1722, "ORA-01722: invalid number", -1},
        {"select nosuch_seq.nextval from dual", 2289, "ORA-02289: sequence does not exist", -1},
        {"create table emp (x number)", 955, "ORA-00955: name is already used by an existing object", -1},
        {"frobnicate the database", 900, "ORA-00900: invalid SQL statement", 0},
        {"select :a from dual", 1008, "ORA-01008: not all variables bound", -1},
        {"select empno from emp union select ename from emp", 1790, "ORA-01790: expression must have same datatype as corresponding expression", 35},
        {"select ename, 1 from emp union all select 'x', 2 from dual union all select ename, 'three' from emp", 1790,
         "ORA-01790: expression must have same datatype as corresponding expression", 83},
        {"select * from (select -1 n from dual minus select 'a' from dual)", 1790,
         "ORA-01790: expression must have same datatype as corresponding expression", 50},
        {"select * from table(nosuch(1))", 904, "ORA-00904: \"NOSUCH\": invalid identifier", 20},
    };
    for (const Case &c : cases) {
        const OracleError error = errorOf(QString::fromUtf8(c.sql));
        EXPECT_EQ(error.code(), c.code) << c.sql;
        EXPECT_EQ(error.message().toStdString(), c.message) << c.sql;
        // The client library's parse error offset cannot tell the first character from none.
        const int offset = c.offset == 0 && TestBackend::viaClientLibrary() ? -1 : c.offset;
        if (c.offset >= 0) {
            EXPECT_EQ(error.offset(), offset) << c.sql;
        }
    }
}

// Branches whose columns agree, or where one is not known before the rows come, run.
TEST_F(EmulatorErrorTest, SetOperandsOfOneTypeRun)
{
    for (const char *sql : {"select ename from emp union select 'x' from dual", "select empno, null from emp union select null, ename from emp",
                            "select 1 from dual union all select empno from emp order by 1", "select sysdate from dual union select date '2024-01-01' from dual",
                            "with e as (select empno from emp) select empno from e union select 2 from dual"}) {
        try {
            query(QString::fromUtf8(sql));
        } catch (const OracleError &error) {
            ADD_FAILURE() << sql << ": " << error.message().toStdString();
        }
    }
}

TEST_F(EmulatorErrorTest, QuotedNamesReachSqliteWholeAndNoNameHoldsADoubleQuote)
{
    // Names that would end or change SQLite text if they were not quoted in full.
    for (const char *name : {"a'b; drop table emp --", "x\\y %1 %2", "Mixed Case"}) {
        const QString quoted = u'"' + QString::fromUtf8(name) + u'"';
        SCOPED_TRACE(name);
        exec(QStringLiteral("create table %1 (x number)").arg(quoted));
        exec(QStringLiteral("insert into %1 values (1)").arg(quoted));
        exec(QStringLiteral("truncate table %1").arg(quoted));
        EXPECT_EQ(value(QStringLiteral("select count(*) from %1").arg(quoted)), 0.0);
        exec(QStringLiteral("savepoint %1").arg(quoted));
        exec(QStringLiteral("rollback to savepoint %1").arg(quoted));
        exec(QStringLiteral("rename %1 to \"%2 renamed\"").arg(quoted, QString::fromUtf8(name)));
        exec(QStringLiteral("drop table \"%1 renamed\"").arg(QString::fromUtf8(name)));
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from emp")), 1.0);

    // A doubled quote is a quote in a query's alias; DDL names no object with one.
    EXPECT_EQ(value(QStringLiteral("select 1 \"x\"\"y\" from dual")), 1.0);
    EXPECT_EQ(errorOf(QStringLiteral("drop table \"emp\"\"\"")).code(), 904);
}

TEST_F(EmulatorErrorTest, AFailedStatementLeavesTheDataAsItWas)
{
    EXPECT_EQ(errorOf(QStringLiteral("insert into emp select empno + 1, case when empno = 1 then null end, 10 from emp")).code(), 1400);
    EXPECT_EQ(value(QStringLiteral("select count(*) from emp")), 1.0);
}

TEST_F(EmulatorErrorTest, AlterSystemNeedsPrivilegesTheUsersLack)
{
    try {
        exec(QStringLiteral("alter system flush shared_pool"));
        FAIL();
    } catch (const OracleError &error) {
        EXPECT_EQ(error.code(), 1031);
    }
}

TEST_F(EmulatorErrorTest, LogonFailuresAreOracleErrors)
{
    try {
        logon(QStringLiteral("SCOTT"), QStringLiteral("wrong"));
        FAIL();
    } catch (const OracleError &error) {
        EXPECT_EQ(error.code(), 1017);
    }
    ConnectParams params;
    params.userName = QStringLiteral("SCOTT");
    params.password = QStringLiteral("tiger");
    params.server = QStringLiteral("elsewhere");
    try {
        driver.connect(params);
        FAIL();
    } catch (const OracleError &error) {
        EXPECT_EQ(error.code(), 12154);
    }
    connection->changePassword(QStringLiteral("SCOTT"), QStringLiteral("tiger"), QStringLiteral("lion"));
    EXPECT_NO_THROW(logon(QStringLiteral("scott"), QStringLiteral("lion")));
    EXPECT_THROW(logon(QStringLiteral("SYS"), QString()), OracleError) << "SYS is locked";
}

} // namespace

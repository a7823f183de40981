#include "platform/oracle/emulator/sql/SqlRewriter.h"

#include <gtest/gtest.h>

namespace {

RewriteContext context()
{
    RewriteContext result;
    result.currentSchema = QStringLiteral("SCOTT");
    result.resolveTable = [](const QString &schema, const QString &name) -> std::optional<QualifiedName> {
        if (name == u"EMP" || name == u"DEPT")
            return QualifiedName{schema.isEmpty() ? QStringLiteral("SCOTT") : schema, name};
        if (name == u"DUAL" || name == u"ALL_OBJECTS")
            return QualifiedName{QStringLiteral("SYS"), name};
        return std::nullopt;
    };
    result.isFunction = [](const QString &name) { return name == u"DBMS_TRANSACTION__LOCAL_TRANSACTION_ID"; };
    return result;
}

struct Case
{
    const char *oracle;
    const char *sqlite;
};

class RewriteCase : public ::testing::TestWithParam<Case>
{
};

TEST_P(RewriteCase, BecomesSqlite)
{
    EXPECT_EQ(rewriteOracleSql(QString::fromUtf8(GetParam().oracle), context()).text.toStdString(), GetParam().sqlite);
}

INSTANTIATE_TEST_SUITE_P(
    Dialect, RewriteCase,
    ::testing::Values(
        // Tables get their physical names and keep their written names as aliases.
        Case{"select e.ename, emp.sal from emp e, sys.dual", "SELECT E.ENAME, EMP.SAL FROM \"SCOTT.EMP\" E, \"SYS.DUAL\" \"DUAL\""},
        Case{"select * from emp join dept on emp.deptno = dept.deptno",
             "SELECT * FROM \"SCOTT.EMP\" \"EMP\" JOIN \"SCOTT.DEPT\" \"DEPT\" ON EMP.DEPTNO = DEPT.DEPTNO"},
        Case{"select * from unknown_table", "SELECT * FROM UNKNOWN_TABLE"},
        // UPDATE and DELETE want AS before an alias; DELETE may omit FROM.
        Case{"update emp e set sal = 1", "UPDATE \"SCOTT.EMP\" AS E SET SAL = 1"},
        Case{"delete emp where empno = :id", "DELETE FROM \"SCOTT.EMP\" AS \"EMP\" WHERE EMPNO = :ID"},
        Case{"insert into emp (empno) values (1)", "INSERT INTO \"SCOTT.EMP\" (EMPNO) VALUES (1)"},
        // ROWNUM limits become LIMIT at their own level.
        Case{"select * from emp where rownum <= 10", "SELECT * FROM \"SCOTT.EMP\" \"EMP\" WHERE 1=1 LIMIT 10 OFFSET 0"},
        // A block that sorts, groups or runs analytic functions does so over the rows ROWNUM let through.
        Case{"select * from emp where deptno = 10 and rownum < 3 order by 1",
             "SELECT * FROM (SELECT * FROM \"SCOTT.EMP\" \"EMP\" WHERE DEPTNO = 10 AND 1=1 LIMIT 2 OFFSET 0) EMP ORDER BY 1 NULLS LAST"},
        Case{"select e.empno, count(*) over () from emp e where rownum <= 2",
             "SELECT E.EMPNO, COUNT(*) OVER () FROM (SELECT * FROM \"SCOTT.EMP\" E WHERE 1=1 LIMIT 2 OFFSET 0) E "},
        // Oracle sorts NULLs as the largest values, in a query's order and a window's.
        Case{"select row_number() over (order by sal desc) from emp order by ename, sal nulls first",
             "SELECT ROW_NUMBER() OVER (ORDER BY SAL DESC NULLS FIRST) FROM \"SCOTT.EMP\" \"EMP\" ORDER BY ENAME NULLS LAST, SAL NULLS FIRST"},
        Case{"select (select ename from emp where rownum = 1) from dual",
             "SELECT (SELECT ENAME FROM \"SCOTT.EMP\" \"EMP\" WHERE 1=1 LIMIT 1 OFFSET 0) FROM \"SYS.DUAL\" \"DUAL\""},
        Case{"select rownum, ename from emp", "SELECT ROW_NUMBER() OVER (), ENAME FROM \"SCOTT.EMP\" \"EMP\""},
        // Pseudo-columns and packaged calls become registered functions.
        Case{"select s.nextval, scott.s.currval, sysdate, user from dual",
             "SELECT ORA_NEXTVAL('', 'S') AS \"NEXTVAL\", ORA_CURRVAL('SCOTT', 'S') AS \"CURRVAL\", SYSDATE(0), ORA_USER() FROM \"SYS.DUAL\" \"DUAL\""},
        Case{"select dbms_transaction.local_transaction_id from dual",
             "SELECT DBMS_TRANSACTION__LOCAL_TRANSACTION_ID() FROM \"SYS.DUAL\" \"DUAL\""},
        Case{"select pkg.f(1), sys.pkg.g(2) from dual", "SELECT PKG__F(1), PKG__G(2) FROM \"SYS.DUAL\" \"DUAL\""},
        // A ROWID column of the result stays SQLite's row number (the rows write its text); in
        // expressions, conditions, subqueries and statements other than queries it is the text.
        Case{"select t.rowid, t.* from emp t", "SELECT T.ROWID AS \"ROWID\", T.* FROM \"SCOTT.EMP\" T"},
        Case{"select rowid r from emp where rowid in (select rowid from emp)",
             "SELECT ORA_ROWID(ROWID) R FROM \"SCOTT.EMP\" \"EMP\" WHERE ORA_ROWID(ROWID) IN (SELECT ORA_ROWID(ROWID) AS \"ROWID\" FROM \"SCOTT.EMP\" \"EMP\")"},
        Case{"insert into emp (ename) select rowid from emp", "INSERT INTO \"SCOTT.EMP\" (ENAME) SELECT ORA_ROWID(ROWID) AS \"ROWID\" FROM \"SCOTT.EMP\" \"EMP\""},
        // Literals, division, set operators, quoted names and names SQLite only takes quoted.
        Case{"select q'[it's]', n'x', '' from dual", "SELECT 'it''s', 'x', NULL FROM \"SYS.DUAL\" \"DUAL\""},
        // Oracle reads '' and a word side by side; the NULL it becomes must not join the word.
        Case{"select 'a',''from dual where ''is null", "SELECT 'a',NULL FROM \"SYS.DUAL\" \"DUAL\" WHERE NULL IS NULL"},
        // + - / and || become calls by Oracle's precedence (|| with + and -, below * and /); a column
        // that is one such chain keeps Oracle's name for it.
        Case{"select 7/2 from dual", "SELECT ORA_DIVIDE(7,2) AS \"7/2\" FROM \"SYS.DUAL\" \"DUAL\""},
        Case{"select sal * 12 + comm, 'x' || ename || 1 / 2 n from emp where sal - -1 > 2 * 3",
             "SELECT ORA_ADD((SAL * 12) , COMM) AS \"SAL*12+COMM\", ORA_CHAIN('||', 'x' , ENAME , ORA_DIVIDE(1 , 2)) N "
             "FROM \"SCOTT.EMP\" \"EMP\" WHERE ORA_SUBTRACT(SAL , -1) > 2 * 3"},
        Case{"select 1 from dual minus select 2 from dual",
             "SELECT 1 FROM \"SYS.DUAL\" \"DUAL\" EXCEPT SELECT 2 FROM \"SYS.DUAL\" \"DUAL\""},
        Case{"select \"Mixed\", serial# from all_objects", "SELECT \"Mixed\", \"SERIAL#\" FROM \"SYS.ALL_OBJECTS\" \"ALL_OBJECTS\""},
        // Definitions go to the current schema; Oracle-only type details are dropped.
        Case{"create table t (a varchar2(10 char) default sysdate, b number references dept)",
             "CREATE TABLE \"SCOTT.T\" (A VARCHAR2(10) DEFAULT (sysdate()), B NUMBER REFERENCES \"SCOTT.DEPT\")"},
        Case{"create unique index i on emp (ename)", "CREATE UNIQUE INDEX \"SCOTT.I\" ON \"SCOTT.EMP\" (ENAME)"},
        Case{"select x from emp -- a note\n", "SELECT X FROM \"SCOTT.EMP\" \"EMP\" -- a note\n"}));

TEST(RewrittenSql, MapsOffsetsBackToTheOriginalText)
{
    const QString oracle = QStringLiteral("select nosuch from emp");
    const RewrittenSql rewritten = rewriteOracleSql(oracle, context());
    EXPECT_EQ(rewritten.originalOffsetOfName(QStringLiteral("NOSUCH")), oracle.indexOf(u"nosuch"));
    EXPECT_EQ(rewritten.originalOffset(int(rewritten.text.indexOf(u"\"SCOTT.EMP\""))), oracle.indexOf(u"emp"));
}

} // namespace

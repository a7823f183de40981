#include "tests/platform/oracle/emulator/EmulatorFixture.h"

namespace {

class EmulatorExplainPlanTest : public EmulatorFixture
{
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        exec(QStringLiteral("create table dept (deptno number(2) constraint dept_pk primary key, dname varchar2(14))"));
        exec(QStringLiteral("create table emp (empno number(4) constraint emp_pk primary key, ename varchar2(10), "
                            "deptno number(2) references dept)"));
        exec(QStringLiteral("create index emp_dept_ix on emp (deptno)"));
        exec(QStringLiteral("insert into dept select 10, 'A' from dual union all select 20, 'B' from dual"));
        exec(QStringLiteral("insert into emp select 1, 'X', 10 from dual union all select 2, 'Y', 20 from dual"));
    }

    // The plan's rows as "id parent operation options object".
    QStringList plan(const QString &statementId)
    {
        QStringList lines;
        // Concatenated by NVL: the emulator's || gives NULL for a NULL part.
        for (const DriverRow &row : query(QStringLiteral("select id || ' ' || nvl(to_char(parent_id), ' ') || ' ' || operation || ' ' || "
                                                         "nvl(options, ' ') || ' ' || nvl(object_name, ' ') from plan_table "
                                                         "where statement_id = :s order by id"),
                                          {{QStringLiteral("s"), statementId}}))
            lines.append(row.first().toString().simplified());
        return lines;
    }
};

TEST_F(EmulatorExplainPlanTest, PlansNameTheAccessPathsOracleWould)
{
    struct Case
    {
        const char *statement;
        const char *plan; // lines joined by ";"
    };
    const Case cases[] = {
        {"select * from emp", "0 SELECT STATEMENT;1 0 TABLE ACCESS FULL EMP"},
        {"select * from emp where empno = 1", "0 SELECT STATEMENT;1 0 TABLE ACCESS BY INDEX ROWID EMP;2 1 INDEX UNIQUE SCAN EMP_PK"},
        {"select ename from emp where deptno = 10",
         "0 SELECT STATEMENT;1 0 TABLE ACCESS BY INDEX ROWID EMP;2 1 INDEX RANGE SCAN EMP_DEPT_IX"},
        {"select * from dept order by dname", "0 SELECT STATEMENT;1 0 SORT ORDER BY;2 1 TABLE ACCESS FULL DEPT"},
        {"delete from emp where empno = 2",
         "0 DELETE STATEMENT;1 0 DELETE EMP;2 1 TABLE ACCESS BY INDEX ROWID EMP;3 2 INDEX UNIQUE SCAN EMP_PK"},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString id = QStringLiteral("s%1").arg(++n);
        exec(QStringLiteral("explain plan set statement_id = '%1' for\r\n%2").arg(id, QString::fromUtf8(c.statement)));
        EXPECT_EQ(plan(id).join(u';').toStdString(), c.plan) << c.statement;
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from emp")), 2.0) << "explaining runs nothing";

    exec(QStringLiteral("explain plan set statement_id = 'join' for select e.ename, d.dname from emp e, dept d where d.deptno = e.deptno"));
    const QStringList join = plan(QStringLiteral("join"));
    ASSERT_GE(join.size(), 4) << join.join(u';').toStdString();
    EXPECT_TRUE(join.at(1).contains(QLatin1StringView("NESTED LOOPS")) || join.at(1).contains(QLatin1StringView("HASH JOIN")))
        << join.join(u';').toStdString();
    EXPECT_TRUE(join.join(u';').contains(QLatin1StringView(" EMP")) && join.join(u';').contains(QLatin1StringView(" DEPT")));
    EXPECT_GT(value(QStringLiteral("select cost from plan_table where statement_id = 'join' and id = 0")).toDouble(), 0);
}

TEST_F(EmulatorExplainPlanTest, DisplayFormatsThePlanAndErrorsPointIntoTheStatement)
{
    exec(QStringLiteral("explain plan set statement_id = 'x' for select * from emp where empno = :id"));
    QStringList lines;
    for (const DriverRow &row : query(QStringLiteral("select * from table(dbms_xplan.display(statement_id => :s, format => :f))"),
                                      {{QStringLiteral("s"), QStringLiteral("x")}, {QStringLiteral("f"), QStringLiteral("TYPICAL")}}))
        lines.append(row.first().toString());
    const QString text = lines.join(u'\n');
    EXPECT_TRUE(text.contains(QLatin1StringView("|   0 | SELECT STATEMENT"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1StringView("INDEX UNIQUE SCAN")) && text.contains(QLatin1StringView("EMP_PK")));
    EXPECT_TRUE(text.contains(QLatin1StringView("Predicate Information")));
    EXPECT_EQ(query(QStringLiteral("select plan_table_output from table(sys.dbms_xplan.display(null, null, 'BASIC'))")).size(), lines.size() - 5)
        << "the latest plan, without the predicates";

    const QString explain = QStringLiteral("explain plan set statement_id = 'bad' for select no_such_column from emp");
    const OracleError error = errorOf(explain);
    EXPECT_EQ(error.code(), 904);
    EXPECT_EQ(error.offset(), explain.indexOf(QLatin1StringView("no_such_column")));
    exec(QStringLiteral("begin delete plan_table where statement_id = :s; commit; end;"), {{QStringLiteral("s"), QStringLiteral("x")}});
    EXPECT_EQ(value(QStringLiteral("select count(*) from plan_table where statement_id = 'x'")), 0.0);
}

} // namespace

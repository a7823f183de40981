#include "tests/platform/oracle/emulator/EmulatorFixture.h"

#include "platform/data/Decimal.h"

namespace {

QString cell(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<Decimal>())
        return value.value<Decimal>().toString();
    if (value.metaType().id() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

// Employees in a small tree (KING at the top) and their departments, one of them empty.
class EmulatorJoinRewriteTest : public EmulatorFixture
{
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        exec(QStringLiteral("create table dept (deptno number(2) primary key, dname varchar2(14))"));
        exec(QStringLiteral("create table emp (empno number(4) primary key, ename varchar2(10), mgr number(4) references emp, "
                            "deptno number(2) references dept)"));
        exec(QStringLiteral("insert into dept select 10, 'ACCOUNTING' from dual union all select 20, 'RESEARCH' from dual "
                            "union all select 30, 'SALES' from dual union all select 40, 'OPERATIONS' from dual"));
        const char *employees[] = {"1, 'KING', null, 10", "2, 'JONES', 1, 20", "3, 'SCOTT', 2, 20", "4, 'ADAMS', 3, 20",
                                   "5, 'BLAKE', 1, 30", "6, 'ALLEN', 5, 30",  "7, 'FORD', 2, 20"};
        for (const char *values : employees)
            exec(QStringLiteral("insert into emp values (%1)").arg(QLatin1StringView(values)));
    }

    // The rows as "a|b" lines.
    QStringList rows(const QString &sql)
    {
        QStringList lines;
        for (const DriverRow &row : query(sql)) {
            QStringList cells;
            for (const QVariant &value : row)
                cells.append(cell(value));
            lines.append(cells.join(u'|'));
        }
        return lines;
    }
};

struct JoinCase
{
    const char *oracle;
    const char *rows; // lines joined by ";"
};

TEST_F(EmulatorJoinRewriteTest, OuterJoinMarksBecomeLeftJoins)
{
    const JoinCase cases[] = {
        // The marked side may be either side of the comparison.
        {"select d.dname, e.ename from dept d, emp e where e.deptno(+) = d.deptno and d.deptno in (10, 40) order by 1, 2",
         "ACCOUNTING|KING;OPERATIONS|"},
        {"select d.dname, e.ename from dept d, emp e where d.deptno = e.deptno(+) and d.deptno in (10, 40) order by 1, 2",
         "ACCOUNTING|KING;OPERATIONS|"},
        // Several marked columns of one table, one of them compared with a constant: all belong to the join.
        {"select d.dname, e.ename from dept d, emp e where e.deptno(+) = d.deptno and e.mgr(+) = 2 order by 1, 2",
         "ACCOUNTING|;OPERATIONS|;RESEARCH|FORD;RESEARCH|SCOTT;SALES|"},
        // A chain: the manager joins to the employee, the manager's department to the manager.
        {"select e.ename, m.ename, d.dname from emp e, emp m, dept d where d.deptno(+) = m.deptno and m.empno(+) = e.mgr "
         "and e.empno in (1, 3) order by 1",
         "KING||;SCOTT|JONES|RESEARCH"},
        // Inside a subquery, and the anti-join idiom.
        {"select count(*) from (select d.dname from dept d, emp e where d.deptno = e.deptno(+) and e.empno is null)", "1"},
        // Each branch of a compound query on its own; BETWEEN keeps its AND.
        {"select d.dname, e.ename from dept d, emp e where e.deptno(+) = d.deptno and d.deptno between 35 and 45 "
         "union all select d.dname, e.ename from emp e, dept d where d.deptno(+) = e.deptno and e.empno = 6",
         "OPERATIONS|;SALES|ALLEN"},
    };
    for (const JoinCase &c : cases)
        EXPECT_EQ(rows(QString::fromUtf8(c.oracle)).join(u';').toStdString(), c.rows) << c.oracle;
}

TEST_F(EmulatorJoinRewriteTest, HierarchicalQueriesWalkTheTreeDepthFirst)
{
    const JoinCase cases[] = {
        {"select ename, level from emp start with mgr is null connect by prior empno = mgr order siblings by ename",
         "KING|1;BLAKE|2;ALLEN|3;JONES|2;FORD|3;SCOTT|3;ADAMS|4"},
        {"select ename from emp start with empno = 2 connect by prior empno = mgr order siblings by ename desc",
         "JONES;SCOTT;ADAMS;FORD"},
        // PRIOR on the right; a leaf has no children.
        {"select ename, connect_by_isleaf from emp start with empno = 5 connect by mgr = prior empno", "BLAKE|0;ALLEN|1"},
        // With one table the WHERE filters the tree's rows afterwards.
        {"select sys_connect_by_path(ename, '/') path from emp where level = 3 start with empno = 1 "
         "connect by prior empno = mgr order by 1",
         "/KING/BLAKE/ALLEN;/KING/JONES/FORD;/KING/JONES/SCOTT"},
        // No PRIOR: the row generator.
        {"select level from dual connect by level <= 3", "1;2;3"},
        // With a join the WHERE joins before the tree is built; qualified columns keep their names.
        {"select e.ename, d.dname from emp e, dept d where d.deptno = e.deptno start with e.empno = 3 "
         "connect by prior e.empno = e.mgr",
         "SCOTT|RESEARCH;ADAMS|RESEARCH"},
        // A branch of a compound query; the ORDER BY belongs to the whole.
        {"select 'x', ename from emp where empno = 1 union all select 'y', ename from emp start with empno = 5 "
         "connect by prior empno = mgr order by 1, 2",
         "x|KING;y|ALLEN;y|BLAKE"},
    };
    for (const JoinCase &c : cases)
        EXPECT_EQ(rows(QString::fromUtf8(c.oracle)).join(u';').toStdString(), c.rows) << c.oracle;
}

TEST_F(EmulatorJoinRewriteTest, NocycleStopsAtARowAlreadyOnThePathAndMarksIt)
{
    exec(QStringLiteral("update emp set mgr = 4 where empno = 1"));
    EXPECT_EQ(rows(QStringLiteral("select ename, connect_by_iscycle from emp start with empno = 1 "
                                  "connect by nocycle prior empno = mgr order siblings by ename"))
                  .join(u';')
                  .toStdString(),
              std::string("KING|0;BLAKE|0;ALLEN|0;JONES|0;FORD|0;SCOTT|0;ADAMS|1"));
}

TEST_F(EmulatorJoinRewriteTest, OuterJoinsAndHierarchyTogetherAsTheReferenceTreeReadsThem)
{
    // The shape of the program's referenced-by tree: outer joins in the joined block of a hierarchy.
    EXPECT_EQ(rows(QStringLiteral("select c.ename, m.ename, level from emp c, emp m where m.empno(+) = c.mgr "
                                  "start with c.empno = 2 connect by nocycle prior c.empno = c.mgr order siblings by c.ename"))
                  .join(u';')
                  .toStdString(),
              std::string("JONES|KING|1;FORD|JONES|2;SCOTT|JONES|2;ADAMS|SCOTT|3"));
}

} // namespace

#include "tests/platform/oracle/emulator/EmulatorFixture.h"

#include "platform/oracle/emulator/demo/DemoDatabase.h"

namespace {

// The rows of a cursor as "a|b|c" lines, NULL as "-".
QStringList lines(const QList<DriverRow> &rows)
{
    QStringList result;
    for (const DriverRow &row : rows) {
        QStringList values;
        for (const QVariant &value : row)
            values.append(value.isNull() ? QStringLiteral("-") : value.toString());
        result.append(values.join(u'|'));
    }
    return result;
}

struct QueryCase
{
    const char *query;
    QStringList rows;
};

// Reporting queries (grouping sets, pivots, KEEP) on a few rows whose answers are known, with
// Oracle's result shapes: column names, NULLs in super-aggregate rows, the order ORDER BY asks for.
class EmulatorReportQueryTest : public EmulatorFixture
{
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        for (const char *statement : {
                 "create table sales (region varchar2(5), product varchar2(5), amount number)",
                 "insert into sales values ('N', 'a', 10)", "insert into sales values ('N', 'b', 20)",
                 "insert into sales values ('S', 'a', 5)", "insert into sales values ('S', 'a', 7)",
                 "create table staff (dept number, name varchar2(5), sal number, hired date)",
                 "insert into staff values (10, 'a', 100, date '2020-01-01')", "insert into staff values (10, 'b', 300, date '2019-01-01')",
                 "insert into staff values (10, 'c', 200, date '2019-01-01')", "insert into staff values (20, 'd', 50, null)",
                 "insert into staff values (20, 'e', 70, date '2021-01-01')",
                 "create table quarters (id number, q1 number, q2 number, q3 number)",
                 "insert into quarters values (1, 10, null, 30)", "insert into quarters values (2, null, null, null)"})
            exec(QString::fromUtf8(statement));
    }

    QStringList rows(const QString &sql) { return lines(query(sql)); }

    QStringList columnNames(const QString &sql)
    {
        auto cursor = connection->createCursor();
        cursor->prepare(sql);
        std::vector<BindValue> none;
        cursor->execute(none);
        QStringList names;
        for (const ColumnInfo &column : cursor->columns())
            names.append(column.name);
        return names;
    }

    void expectRows(std::initializer_list<QueryCase> cases)
    {
        for (const QueryCase &c : cases)
            EXPECT_EQ(rows(QString::fromUtf8(c.query)), c.rows) << c.query;
    }
};

TEST_F(EmulatorReportQueryTest, RollupCubeAndGroupingSetsAddTheSuperAggregateRows)
{
    const QStringList rollup = {"N|a|10", "N|b|20", "N|-|30", "S|a|12", "S|-|12", "-|-|42"};
    expectRows({
        {"select region, product, sum(amount) from sales group by rollup(region, product) order by region, product", rollup},
        // Without ORDER BY: each group's subtotal after its rows, the grand total last.
        {"select region, product, sum(amount) from sales group by rollup(region, product)", rollup},
        {"select region, product, sum(amount), grouping(region), grouping_id(region, product) from sales "
         "group by cube(region, product) order by grouping_id(region, product), region, product",
         {"N|a|10|0|0", "N|b|20|0|0", "S|a|12|0|0", "N|-|30|0|1", "S|-|12|0|1", "-|a|22|1|2", "-|b|20|1|2", "-|-|42|1|3"}},
        {"select region, count(*) from sales group by grouping sets ((region), ()) having count(*) > 1 order by 1",
         {"N|2", "S|2", "-|4"}},
        // A column grouped everywhere, the rest rolled up; DESC puts the NULLs first, as Oracle does.
        {"select product, region, sum(amount) total from sales group by product, rollup(region) order by product, region desc",
         {"a|-|22", "a|S|12", "a|N|10", "b|-|20", "b|N|20"}},
        {"select region, sum(amount) from sales group by rollup(region) having grouping(region) = 1", {"-|42"}},
        // A column with or without its table's alias is the same column.
        {"select s.region, sum(s.amount) from sales s group by rollup(region) order by s.region", {"N|30", "S|12", "-|42"}},
        // A set listed twice comes twice; GROUP_ID tells the copies apart.
        {"select region, group_id() from sales group by grouping sets (region, region) order by 1, 2", {"N|0", "N|1", "S|0", "S|1"}},
        {"select t.region, total from (select region, sum(amount) total from sales group by cube(region)) t where t.region is null",
         {"-|42"}},
    });
    EXPECT_EQ(columnNames(QStringLiteral("select region, s.product, grouping_id(region, s.product), sum(amount) from sales s "
                                         "group by rollup(region, s.product)")),
              (QStringList{QStringLiteral("REGION"), QStringLiteral("PRODUCT"), QStringLiteral("GROUPING_ID(REGION,S.PRODUCT)"),
                           QStringLiteral("SUM(AMOUNT)")}));
    EXPECT_EQ(errorOf(QStringLiteral("select grouping(amount) from sales group by rollup(region)")).code(), 979);
}

TEST_F(EmulatorReportQueryTest, PivotAndUnpivotTurnRowsAndColumns)
{
    expectRows({
        {"select * from sales pivot (sum(amount) for product in ('a' as a, 'b' as b)) order by region", {"N|10|20", "S|12|-"}},
        {"select * from (select region, product, amount from sales) pivot (sum(amount) as total, count(*) as n "
         "for product in ('a', 'b')) p order by p.region",
         {"N|10|1|20|1", "S|12|2|-|0"}},
        {"select * from sales pivot (max(amount) for (region, product) in (('N', 'a') as na, ('S', 'a') as sa))", {"10|7"}},
        {"select * from quarters unpivot (amount for quarter in (q1 as 'Q1', q2 as 'Q2', q3 as 'Q3'))", {"1|Q1|10", "1|Q3|30"}},
        {"select id, quarter, amount from quarters unpivot include nulls (amount for quarter in (q1, q2)) order by id, quarter",
         {"1|Q1|10", "1|Q2|-", "2|Q1|-", "2|Q2|-"}},
        // A row is left out only when all its values are NULL.
        {"select * from quarters unpivot ((a, b) for half in ((q1, q2) as 'H1', (q3, id) as 'H2')) order by half, b",
         {"H1|10|-", "H2|30|1", "H2|-|2"}},
    });
    EXPECT_EQ(columnNames(QStringLiteral("select * from sales pivot (sum(amount) as total, count(*) n for product in ('a', 'b' as bee))")),
              (QStringList{QStringLiteral("REGION"), QStringLiteral("'a'_TOTAL"), QStringLiteral("'a'_N"), QStringLiteral("BEE_TOTAL"),
                           QStringLiteral("BEE_N")}));
    EXPECT_EQ(columnNames(QStringLiteral("select * from quarters unpivot (amount for quarter in (q1, q2))")),
              (QStringList{QStringLiteral("ID"), QStringLiteral("Q3"), QStringLiteral("QUARTER"), QStringLiteral("AMOUNT")}));
    EXPECT_EQ(errorOf(QStringLiteral("select * from sales pivot (sum(amount) for product in ('a')) where nosuch = 1")).code(), 904);
    EXPECT_EQ(errorOf(QStringLiteral("select * from nosuch pivot (sum(amount) for product in ('a'))")).code(), 942);
}

TEST_F(EmulatorReportQueryTest, KeepAggregatesTheRowsRankedFirstOrLast)
{
    expectRows({
        // Ascending keys put NULLs last: department 20's last hire is the one without a date.
        {"select dept, min(sal) keep (dense_rank first order by hired), max(sal) keep (dense_rank last order by hired), "
         "count(*) keep (dense_rank first order by hired) from staff group by dept order by dept",
         {"10|200|100|2", "20|70|50|1"}},
        {"select dept, min(sal) keep (dense_rank first order by hired desc), min(sal) keep (dense_rank first order by hired desc nulls last) "
         "from staff group by dept order by dept",
         {"10|100|100", "20|50|70"}},
        {"select sum(sal) keep (dense_rank last order by dept, hired nulls first), avg(sal) keep (dense_rank first order by hired) "
         "from staff",
         {"70|250"}},
        {"select name, sum(sal) keep (dense_rank first order by hired) over (partition by dept) from staff order by name",
         {"a|500", "b|500", "c|500", "d|70", "e|70"}},
    });
}

// The same queries on the Demo company's employees agree with what they mean written plainly.
class DemoReportQueryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_driver = new EmulatorDriver;
        s_driver->addDatabase(QString::fromLatin1(DemoDatabase::ServerName), DemoDatabase::createInMemory(QStringLiteral("demo")));
        s_connection = s_driver->connect(DemoDatabase::logonParams(QStringLiteral("demo"))).release();
    }
    static void TearDownTestSuite()
    {
        delete s_connection;
        delete s_driver;
    }

    static QStringList sortedRows(const char *sql)
    {
        auto cursor = s_connection->createCursor();
        cursor->prepare(QString::fromUtf8(sql));
        std::vector<BindValue> none;
        cursor->execute(none);
        QList<DriverRow> rows;
        while (cursor->fetch(1000, rows) == 1000) {
        }
        QStringList result = lines(rows);
        result.sort();
        return result;
    }

    static EmulatorDriver *s_driver;
    static DriverConnection *s_connection;
};

EmulatorDriver *DemoReportQueryTest::s_driver = nullptr;
DriverConnection *DemoReportQueryTest::s_connection = nullptr;

TEST_F(DemoReportQueryTest, AgreesWithThePlainQueries)
{
    const struct
    {
        const char *query;
        const char *plain;
    } cases[] = {
        {"select department_id, job_id, sum(salary), count(*) from employees group by rollup(department_id, job_id)",
         "select department_id, job_id, sum(salary), count(*) from employees group by department_id, job_id "
         "union all select department_id, null, sum(salary), count(*) from employees group by department_id "
         "union all select null, null, sum(salary), count(*) from employees"},
        {"select d.department_name, e.job_id, grouping_id(d.department_name, e.job_id), max(e.salary) from employees e "
         "join departments d on d.department_id = e.department_id group by cube(d.department_name, e.job_id)",
         "select d.department_name, e.job_id, 0, max(e.salary) from employees e join departments d on d.department_id = e.department_id "
         "group by d.department_name, e.job_id union all select d.department_name, null, 1, max(e.salary) from employees e "
         "join departments d on d.department_id = e.department_id group by d.department_name union all select null, e.job_id, 2, "
         "max(e.salary) from employees e join departments d on d.department_id = e.department_id group by e.job_id "
         "union all select null, null, 3, max(e.salary) from employees e join departments d on d.department_id = e.department_id"},
        {"select * from (select department_id, job_id from employees) pivot (count(*) for job_id in ('IT_PROG' as it, 'SA_REP' as sa))",
         "select department_id, sum(case when job_id = 'IT_PROG' then 1 else 0 end), sum(case when job_id = 'SA_REP' then 1 else 0 end) "
         "from employees group by department_id"},
        {"select department_id, max(salary) keep (dense_rank first order by hire_date) from employees "
         "where department_id is not null group by department_id",
         "select e.department_id, max(e.salary) from employees e where e.hire_date = (select min(x.hire_date) from employees x "
         "where x.department_id = e.department_id) group by e.department_id"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        const QStringList rows = sortedRows(c.query);
        EXPECT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows, sortedRows(c.plain));
    }
}

} // namespace

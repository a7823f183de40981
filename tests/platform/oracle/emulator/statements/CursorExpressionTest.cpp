#include "tests/platform/oracle/emulator/EmulatorSessionFixture.h"

#include "platform/oracle/driver/NestedRows.h"
#include "platform/oracle/query/OracleQuery.h"

namespace {

class CursorExpressionTest : public EmulatorSessionFixture
{
protected:
    void SetUp() override
    {
        EmulatorSessionFixture::SetUp();
        exec(QStringLiteral("create table dept (deptno number(2), dname varchar2(14))"));
        exec(QStringLiteral("create table emp (empno number(4), ename varchar2(10), deptno number(2))"));
        exec(QStringLiteral("insert into dept values (10, 'ACCOUNTING')"));
        exec(QStringLiteral("insert into dept values (20, 'RESEARCH')"));
        exec(QStringLiteral("insert into dept values (40, 'OPERATIONS')"));
        exec(QStringLiteral("insert into emp values (1, 'KING', 10)"));
        exec(QStringLiteral("insert into emp values (2, 'CLARK', 10)"));
        exec(QStringLiteral("insert into emp values (3, 'SCOTT', 20)"));
        exec(QStringLiteral("commit"));
    }

    static QStringList names(const QVariant &cell)
    {
        QStringList result;
        for (const DriverRow &row : cell.value<NestedRows>().rows)
            result.append(row.value(0).toString());
        return result;
    }
};

// Each row's cursor holds the rows of its own correlation, an empty one included; the column takes
// its alias, or Oracle's heading of the expression without one.
TEST_F(CursorExpressionTest, EachRowCarriesItsNestedRows)
{
    auto cursor = connection->createCursor();
    cursor->prepare(QStringLiteral("select d.deptno, cursor(select e.ename from emp e where e.deptno = d.deptno order by e.ename) emps, "
                                   "cursor (select 1 one from dual) from dept d order by d.deptno"));
    std::vector<BindValue> none;
    cursor->execute(none);
    const QList<ColumnInfo> columns = cursor->columns();
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(columns.at(1).name, QStringLiteral("EMPS"));
    EXPECT_EQ(columns.at(1).type, OracleType::Cursor);
    EXPECT_EQ(columns.at(2).name, QStringLiteral("CURSOR(SELECT1ONEFROMDUAL)"));
    QList<DriverRow> rows;
    cursor->fetch(10, rows);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(names(rows.at(0).at(1)), QStringList({QStringLiteral("CLARK"), QStringLiteral("KING")}));
    EXPECT_EQ(names(rows.at(1).at(1)), QStringList({QStringLiteral("SCOTT")}));
    EXPECT_EQ(names(rows.at(2).at(1)), QStringList());
    const NestedRows one = rows.at(2).at(2).value<NestedRows>();
    ASSERT_EQ(one.columns.size(), 1);
    EXPECT_EQ(one.columns.first().name, QStringLiteral("ONE"));
    EXPECT_EQ(one.rows.size(), 1);
}

// Through the data layer: the cursor column is a Cursor field holding the nested data set, which a
// second query reads as its rows, as often as it is opened; a name the subquery lacks and the outer
// query too stays an error of the statement.
TEST_F(CursorExpressionTest, DataLayerReadsTheNestedDataSet)
{
    OracleQuery outer(&session);
    outer.setSql(QStringLiteral("select dname, cursor(select ename, empno from emp where emp.deptno = dept.deptno order by empno) staff "
                                "from dept where deptno = 10"));
    outer.open();
    ASSERT_EQ(outer.recordCount(), 1);
    Field &staff = outer.fieldByName(QStringLiteral("STAFF"));
    EXPECT_EQ(staff.kind(), FieldKind::Cursor);
    for (int opening = 0; opening < 2; ++opening) {
        OracleQuery nested(&session);
        nested.setCursor(std::make_shared<NestedRowsCursor>(staff.value().value<NestedRows>()));
        nested.open();
        ASSERT_EQ(nested.recordCount(), 2);
        EXPECT_EQ(nested.fieldByName(QStringLiteral("ENAME")).value(), QStringLiteral("KING"));
        EXPECT_EQ(nested.fieldByName(QStringLiteral("EMPNO")).value().toInt(), 1);
    }
    outer.close();

    EXPECT_EQ(errorOf(QStringLiteral("select cursor(select ename from emp where nosuch = 1) from dept")).code(), 904);
    QString nested = QStringLiteral("select 1 from dual");
    for (int level = 0; level < 40; ++level)
        nested = QStringLiteral("select cursor(%1) from dual").arg(nested);
    EXPECT_EQ(errorOf(nested).code(), 3001);
}

// A collection in the select list (a supplied or stored type's constructor, CAST(MULTISET(...))) is a
// Collection column of its type whose cell holds its elements, scalars named COLUMN_VALUE.
TEST_F(CursorExpressionTest, CollectionsCarryTheirElements)
{
    exec(QStringLiteral("create type name_list as table of varchar2(10)"));
    auto cursor = connection->createCursor();
    cursor->prepare(QStringLiteral("select d.deptno, sys.odcinumberlist(1, 2, d.deptno) numbers, name_list() none, "
                                   "cast(multiset(select e.ename from emp e where e.deptno = d.deptno order by e.ename) as name_list) "
                                   "from dept d order by d.deptno"));
    std::vector<BindValue> none;
    cursor->execute(none);
    const QList<ColumnInfo> columns = cursor->columns();
    ASSERT_EQ(columns.size(), 4);
    const struct
    {
        QString name;
        QString typeName;
    } described[] = {{QStringLiteral("NUMBERS"), QStringLiteral("SYS.ODCINUMBERLIST")},
                     {QStringLiteral("NONE"), QStringLiteral("SCOTT.NAME_LIST")},
                     {QStringLiteral("CAST(MULTISET(SELECTE.ENAMEFROMEMPEWHEREE.DEPTNO=D.DEPTNOORDERBYE.ENAME)ASNAME_LIST)"),
                      QStringLiteral("SCOTT.NAME_LIST")}};
    for (int column = 1; column < 4; ++column) {
        EXPECT_EQ(columns.at(column).name, described[column - 1].name);
        EXPECT_EQ(columns.at(column).type, OracleType::Collection);
        EXPECT_EQ(columns.at(column).typeName, described[column - 1].typeName);
    }
    QList<DriverRow> rows;
    cursor->fetch(10, rows);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(names(rows.at(0).at(1)), QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("10")}));
    EXPECT_EQ(names(rows.at(2).at(1)), QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("40")}));
    EXPECT_EQ(rows.at(0).at(1).value<NestedRows>().columns.first().name, QStringLiteral("COLUMN_VALUE"));
    EXPECT_EQ(names(rows.at(0).at(2)), QStringList());
    EXPECT_EQ(names(rows.at(0).at(3)), QStringList({QStringLiteral("CLARK"), QStringLiteral("KING")}));
    EXPECT_EQ(names(rows.at(2).at(3)), QStringList());

    // A CAST to what is not a collection type, and a function of the same shape, which stays a function.
    EXPECT_EQ(errorOf(QStringLiteral("select cast(multiset(select 1 from dual) as emp) from dual")).code(), 22907);
    exec(QStringLiteral("create function name_count(a varchar2, b varchar2) return number is begin return 2; end;"));
    EXPECT_EQ(value(QStringLiteral("select name_count('a', 'b') from dual")).toInt(), 2);
}

} // namespace

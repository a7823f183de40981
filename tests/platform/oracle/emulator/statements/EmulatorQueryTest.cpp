#include "tests/platform/oracle/emulator/EmulatorFixture.h"

#include "platform/data/Decimal.h"
#include "platform/data/RowSink.h"
#include "platform/oracle/driver/DriverLob.h"

namespace {

class EmulatorQueryTest : public EmulatorFixture
{
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        exec(QStringLiteral("create table emp (empno number(4) primary key, ename varchar2(10) not null, sal number(7,2), "
                            "hired date, notes clob)"));
        for (int i = 1; i <= 5; ++i) {
            exec(QStringLiteral("insert into emp values (:n, :name, :sal, :hired, :notes)"),
                 {{QStringLiteral("n"), i}, {QStringLiteral("name"), QStringLiteral("E%1").arg(i)}, {QStringLiteral("sal"), i * 1000.5},
                  {QStringLiteral("hired"), QDateTime(QDate(2020, i, 1), QTime(0, 0))}, {QStringLiteral("notes"), QStringLiteral("note %1").arg(i)}});
        }
    }
};

TEST_F(EmulatorQueryTest, OracleFunctionsGiveOracleResults)
{
    struct Case
    {
        const char *expression;
        QVariant expected;
    };
    const Case cases[] = {
        {"nvl(null, 'a')", QStringLiteral("a")},
        {"nvl2('x', 1, 2)", 1.0},
        {"decode(2, 1, 'one', 2, 'two', 'many')", QStringLiteral("two")},
        {"decode(null, null, 'null matches', 'no')", QStringLiteral("null matches")},
        {"decode(9, 1, 'one', 'default')", QStringLiteral("default")},
        {"to_char(to_date('2024-02-29', 'YYYY-MM-DD'), 'DD.MM.YYYY')", QStringLiteral("29.02.2024")},
        {"to_char(add_months(to_date('2024-01-31', 'YYYY-MM-DD'), 1), 'YYYY-MM-DD')", QStringLiteral("2024-02-29")},
        {"to_char(trunc(to_date('2024-05-17 13:45', 'YYYY-MM-DD HH24:MI'), 'MM'), 'YYYY-MM-DD HH24:MI')", QStringLiteral("2024-05-01 00:00")},
        {"months_between(to_date('2024-03-31', 'YYYY-MM-DD'), to_date('2024-01-31', 'YYYY-MM-DD'))", 2.0},
        {"substr('abcdef', 0, 2)", QStringLiteral("ab")},
        {"substr('abcdef', -3)", QStringLiteral("def")},
        {"instr('a,b,c', ',', 1, 2)", 4.0},
        {"instr('a,b,c', ',', -1)", 4.0},
        {"lpad('7', 3, '0') || rpad('x', 3, '.')", QStringLiteral("007x..")},
        {"initcap('hello WORLD')", QStringLiteral("Hello World")},
        {"trunc(7.89)", 7.0},
        {"7 / 2", QVariant::fromValue(*Decimal::parse(u"3.5"))},
        {"mod(7, 3)", 1.0},
        {"greatest(3, 9, 4)", 9.0},
        {"to_char(1234.5, '9,999.00')", QStringLiteral(" 1,234.50")},
        {"to_number('42')", 42.0},
        {"user", QStringLiteral("SCOTT")},
        {"sys_context('USERENV', 'CURRENT_SCHEMA')", QStringLiteral("SCOTT")},
        {"case when regexp_like('abc123', '^[a-z]+[0-9]+$') then 'y' else 'n' end", QStringLiteral("y")},
    };
    for (const Case &c : cases) {
        const QString sql = QStringLiteral("select ") + QString::fromUtf8(c.expression) + QStringLiteral(" from dual");
        EXPECT_EQ(value(sql), c.expected) << c.expression;
    }
}

TEST_F(EmulatorQueryTest, ColumnsAreDescribedWithOracleTypes)
{
    auto cursor = connection->createCursor();
    cursor->prepare(QStringLiteral("select empno, ename, sal, hired, notes, count(*) over () as total from emp"));
    std::vector<BindValue> none;
    cursor->execute(none, ExecuteMode::DescribeOnly);
    const QList<ColumnInfo> columns = cursor->columns();
    ASSERT_EQ(columns.size(), 6);
    EXPECT_EQ(columns.at(0).type, OracleType::Integer);
    EXPECT_EQ(columns.at(0).precision, 4);
    EXPECT_EQ(columns.at(1).type, OracleType::String);
    EXPECT_EQ(columns.at(1).size, 10);
    EXPECT_EQ(columns.at(2).type, OracleType::Number);
    EXPECT_EQ(columns.at(2).scale, 2);
    EXPECT_EQ(columns.at(3).type, OracleType::Date);
    EXPECT_EQ(columns.at(4).type, OracleType::Clob);
    EXPECT_EQ(columns.at(5).name, u"TOTAL");
    QList<DriverRow> rows;
    EXPECT_EQ(cursor->fetch(10, rows), 0) << "describing fetches nothing";
}

TEST_F(EmulatorQueryTest, FetchesPageByPageWithTypedValues)
{
    auto cursor = connection->createCursor();
    cursor->prepare(QStringLiteral("select empno, hired, notes from emp order by empno"));
    std::vector<BindValue> none;
    cursor->execute(none);
    QList<DriverRow> rows;
    EXPECT_EQ(cursor->fetch(2, rows), 2);
    EXPECT_EQ(cursor->fetch(2, rows), 2);
    EXPECT_EQ(cursor->fetch(2, rows), 1);
    EXPECT_EQ(cursor->rowsProcessed(), 5);
    EXPECT_EQ(cursor->sqlFunctionCode(), 4);
    EXPECT_EQ(rows.at(4).at(0), QVariant(5));
    EXPECT_EQ(rows.at(1).at(1).toDateTime(), QDateTime(QDate(2020, 2, 1), QTime(0, 0)));
    const LobRef notes = rows.at(2).at(2).value<LobRef>();
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->readText(), u"note 3");
}

// The text values a fetch puts into a sink, by field.
class TextSink final : public RowSink
{
public:
    QStringList texts;

    void putNull(int) override { texts.append(QString()); }
    void putInteger(int, qint64 value) override { texts.append(QString::number(value)); }
    void putReal(int, double value) override { texts.append(QString::number(value)); }
    void putScaled(int, qint64 mantissa, int) override { texts.append(QString::number(mantissa)); }
    void putDateTime(int, qint64 julianDay, int) override { texts.append(QString::number(julianDay)); }
    void putText(int, QStringView text) override { texts.append(text.toString()); }
    void putUtf8(int, QByteArrayView text) override { texts.append(QString::fromUtf8(text)); }
    void putValue(int, const QVariant &value) override { texts.append(value.toString()); }
    void endRow() override {}
};

// A ROWID reads the same whichever way a query reaches it (a column of the result, read as values
// or into a sink, an expression, an inline view's column) and finds its row again.
TEST_F(EmulatorQueryTest, RowidReadsAlikeEveryWayAndFindsItsRow)
{
    const QList<DriverRow> rows = query(QStringLiteral("select t.rowid, t.ename from emp t where empno = 3"));
    ASSERT_EQ(rows.size(), 1);
    const QString rowid = rows.first().first().toString();
    EXPECT_EQ(rowid.size(), 18);

    auto cursor = connection->createCursor();
    cursor->prepare(QStringLiteral("select rowid, ename from emp where empno = 3"));
    std::vector<BindValue> none;
    cursor->execute(none, ExecuteMode::Normal);
    EXPECT_EQ(cursor->columns().at(0).type, OracleType::RowId);
    TextSink sink;
    EXPECT_EQ(cursor->fetchInto(10, sink), 1);
    EXPECT_EQ(sink.texts, (QStringList{rowid, QStringLiteral("E3")}));

    EXPECT_EQ(value(QStringLiteral("select max(rowid) from emp where empno = 3")), rowid);
    EXPECT_EQ(value(QStringLiteral("select rid from (select rowid rid from emp where empno = 3)")), rowid);
    EXPECT_EQ(value(QStringLiteral("select count(*) from emp where rowid in (select rowid from emp where empno = 3)")), 1.0);

    EXPECT_EQ(exec(QStringLiteral("update emp set ename = :name where rowid = :rid"),
                   {{QStringLiteral("name"), QStringLiteral("CHANGED")}, {QStringLiteral("rid"), rowid}}),
              1);
    EXPECT_EQ(value(QStringLiteral("select ename from emp where empno = 3")), QStringLiteral("CHANGED"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from emp where ename = 'CHANGED'")), 1.0);
}

TEST_F(EmulatorQueryTest, DmlReportsFunctionCodeAndRowsProcessed)
{
    struct Case
    {
        const char *sql;
        int code;
        qint64 rows;
    };
    const Case cases[] = {
        {"insert into emp (empno, ename) select empno + 100, ename from emp", 3, 5},
        {"update emp set sal = sal * 2 where empno > 100", 5, 5},
        {"delete emp where empno > 102", 9, 3},
        {"begin null; end;", 34, 0},
        {"commit", 54, 0},
        {"create materialized view log on emp", 71, 0}, // a log of its own kind, no view
        {"drop materialized view log on emp", 73, 0},
    };
    for (const Case &c : cases) {
        auto cursor = connection->createCursor();
        cursor->prepare(QString::fromUtf8(c.sql));
        std::vector<BindValue> none;
        cursor->execute(none);
        EXPECT_EQ(cursor->sqlFunctionCode(), c.code) << c.sql;
        EXPECT_EQ(cursor->rowsProcessed(), c.rows) << c.sql;
    }
}

TEST_F(EmulatorQueryTest, SequencesDrawPerSessionAndSynonymsResolve)
{
    exec(QStringLiteral("create sequence emp_seq start with 10 increment by 5"));
    database->grantRole(QStringLiteral("SCOTT"), QStringLiteral("DBA")); // public synonyms are a DBA's to make
    exec(QStringLiteral("create public synonym staff for scott.emp"));
    exec(QStringLiteral("grant select on emp to public"));
    EXPECT_EQ(value(QStringLiteral("select emp_seq.nextval from dual")), 10.0);
    EXPECT_EQ(value(QStringLiteral("select emp_seq.nextval from dual")), 15.0);
    EXPECT_EQ(value(QStringLiteral("select emp_seq.currval from dual")), 15.0);
    const auto other = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    EXPECT_THROW(query(QStringLiteral("select scott.emp_seq.currval from dual"), {}, other.get()), OracleError);
    database->createUser(QStringLiteral("ADAMS"), QStringLiteral("pw"), PasswordHash::MinimumWorkFactor);
    const auto adams = logon(QStringLiteral("ADAMS"), QStringLiteral("pw"));
    EXPECT_EQ(query(QStringLiteral("select count(*) from staff"), {}, adams.get()).first().first(), 5.0);
}

// The SQL window describes a query before its placeholders have values.
TEST_F(EmulatorQueryTest, DescribingNeedsNoValuesButRunningDoes)
{
    auto cursor = connection->createCursor();
    cursor->prepare(QStringLiteral("select ename, sal from emp where empno = :id and hired > :since"));
    std::vector<BindValue> none;
    cursor->execute(none, ExecuteMode::DescribeOnly);
    ASSERT_EQ(cursor->columns().size(), 2);
    EXPECT_EQ(cursor->columns().at(1).name, QStringLiteral("SAL"));
    try {
        cursor->execute(none);
        FAIL() << "ran without values";
    } catch (const OracleError &error) {
        EXPECT_EQ(error.code(), 1008);
    }
}

} // namespace

// ROWNUM is counted as the WHERE clause passes rows: analytic functions, aggregates, DISTINCT and
// ORDER BY see only the rows it let through.
TEST_F(EmulatorQueryTest, RownumLimitsTheRowsBeforeLaterStages)
{
    const std::pair<const char *, const char *> cases[] = {
        {"select count(*) over (), sum(sal) over () from emp where rownum <= 3", "3,6003|3,6003|3,6003"},
        {"select e.empno, rank() over (order by e.sal desc) from emp e where rownum < 3 order by e.empno", "1,2|2,1"},
        {"select count(*), max(empno) from emp where sal > 2000 and rownum <= 2", "2,3"},
        {"select empno from emp where rownum <= 2 order by sal desc", "2|1"},
        {"select distinct ename from emp where rownum = 1", "E1"},
        {"select e.* from (select empno, count(*) over () n from emp where rownum <= 4) e where rownum <= 2", "1,4|2,4"},
        {"select empno from emp where rownum <= 2", "1|2"},
        // The grid adds the table's ROWID to write rows back.
        {"select empno, count(*) over (), emp.rowid from emp where rownum <= 2 order by empno desc",
         "2,2,AAAAAAAAAAAAAAAAAC|1,2,AAAAAAAAAAAAAAAAAB"},
    };
    for (const auto &[sql, rows] : cases) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(joinedRows(QString::fromUtf8(sql), u',', u'|'), QString::fromUtf8(rows));
    }
}

// SYSDATE and the session's times stand still through one execution of a statement, whatever its
// fetches, and move on for the next execution.
TEST_F(EmulatorQueryTest, DatabaseTimesAreFixedForOneExecution)
{
    database->clock().stop();
    auto cursor = connection->createCursor();
    cursor->prepare(QStringLiteral("select to_char(sysdate, 'hh24:mi:ss'), to_char(systimestamp, 'hh24:mi:ss'), to_char(current_date, 'hh24:mi:ss'), "
                                   "to_char(current_timestamp, 'hh24:mi:ss'), to_char(localtimestamp(0), 'hh24:mi:ss') from dual connect by level <= 4"));
    std::vector<BindValue> none;
    const auto secondsOf = [](const DriverRow &row) {
        QStringList cells;
        for (const QVariant &cell : row)
            cells.append(cell.toString());
        return cells;
    };
    cursor->execute(none);
    QList<DriverRow> rows;
    ASSERT_EQ(cursor->fetch(2, rows), 2);
    database->clock().advance(std::chrono::seconds(4));
    ASSERT_EQ(cursor->fetch(2, rows), 2);
    const QStringList first = secondsOf(rows.first());
    EXPECT_EQ(first.count(first.first()), 5);
    for (const DriverRow &row : rows)
        EXPECT_EQ(secondsOf(row), first);
    cursor->execute(none);
    QList<DriverRow> again;
    cursor->fetch(1, again);
    ASSERT_EQ(again.size(), 1);
    const QTime before = QTime::fromString(first.first(), u"hh:mm:ss");
    const QTime after = QTime::fromString(secondsOf(again.first()).first(), u"hh:mm:ss");
    ASSERT_TRUE(before.isValid());
    EXPECT_EQ((before.secsTo(after) + 86400) % 86400, 4);
}

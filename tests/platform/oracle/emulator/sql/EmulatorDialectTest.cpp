/*
 * Runs Oracle SQL and PL/SQL through the emulator's connection and checks that the results,
 * dictionary views and error numbers match what Oracle gives. A case usually builds its tables
 * with a list of statements, then compares query output, rendered as short text lines, with
 * literal lists. Failures are checked by the ORA number, and in places by the message too. State
 * builds up inside a case: later checks depend on the rows, constraints and log entries that
 * earlier statements left, so inserting or moving a statement can change the expected values
 * further down.
 */
#include "tests/platform/oracle/emulator/EmulatorFixture.h"

namespace {

// The Oracle dialect that install scripts use, statement by statement: each case runs its
// statements on a fresh schema and checks rows or dictionary entries.
class EmulatorDialectTest : public EmulatorFixture
{
protected:
    // Order matters to the callers, which put tables before the constraints, views and rows that
    // depend on them.
    void run(const QStringList &statements)
    {
        for (const QString &statement : statements) {
            // Adds the statement's text to a failure reported while it runs, since a run can hold
            // more than a dozen statements and the failure line alone would not tell which one
            // broke.
            SCOPED_TRACE(statement.toStdString());
            exec(statement);
        }
    }

    // The rows of a query as "a|b|c" lines, NULL as "-".
    QStringList rows(const QString &sql)
    {
        // A row (1, NULL, 'x') becomes "1|-|x". A column holding the text "-" comes out the same
        // as a NULL, and a value containing "|" would look like two columns, so test data has to
        // avoid both where the difference matters.
        QStringList lines;
        for (const DriverRow &row : query(sql)) {
            QStringList values;
            for (const QVariant &value : row)
                values.append(value.isNull() ? QStringLiteral("-") : value.toString());
            lines.append(values.join(u'|'));
        }
        return lines;
    }
};

// Puts one table pair through a chain of ALTER statements while both tables already hold a row,
// then checks the result three ways: in the dictionary, in the surviving row, and by statements
// that the new constraints must refuse.
TEST_F(EmulatorDialectTest, AlterTableAddsChangesAndDropsConstraintsAndColumnsKeepingTheRows)
{
    // The inserts come before the ALTERs so that new constraints meet existing data. dept needs
    // its primary key before emp_dept_fk can refer to it, and email can become NOT NULL because
    // the one row has 'a@x'. The unique key on email is added and dropped again so that a later
    // insert can repeat the address.
    run({QStringLiteral("create table dept (id number, name varchar2(30 char))"),
         QStringLiteral("create table emp (id number, dept_id number, sal number(8,2), email varchar2(100), note varchar2(10))"),
         QStringLiteral("insert into dept values (10, 'Sales')"),
         QStringLiteral("insert into emp values (1, 10, 100, 'a@x', 'n')"),
         QStringLiteral("alter table dept add constraint dept_pk primary key (id) using index (create index dept_ix on dept (id)) "
                        "enable novalidate rely"),
         QStringLiteral("alter table emp add (constraint emp_pk primary key (id), constraint emp_dept_fk foreign key (dept_id) "
                        "references dept (id))"),
         QStringLiteral("alter table emp add constraint emp_sal_ck check (sal > 0)"),
         QStringLiteral("alter table emp add constraint emp_email_uk unique (email)"),
         QStringLiteral("alter table emp modify (email not null, sal number(10,2) default 1)"),
         QStringLiteral("alter table emp add (hired date default sysdate, grade number(2))"),
         QStringLiteral("alter table emp rename column note to remark"),
         QStringLiteral("alter table emp drop column remark"),
         QStringLiteral("alter table emp drop constraint emp_email_uk"),
         QStringLiteral("alter table dept rename constraint dept_pk to dept_id_pk"),
         QStringLiteral("alter table emp nologging parallel 4"),
         QStringLiteral("alter table emp enable constraint emp_pk")});

    // The filter on USER NAME leaves out constraints with system-generated names, such as the NOT
    // NULL put on email. The renamed key has to show up twice: as DEPT_ID_PK itself and as the
    // constraint that EMP_DEPT_FK refers to. EMP_EMAIL_UK must be absent because it was dropped.
    EXPECT_EQ(rows(QStringLiteral("select constraint_name, constraint_type, r_constraint_name from user_constraints "
                                  "where generated = 'USER NAME' order by 1")),
              (QStringList{QStringLiteral("DEPT_ID_PK|P|-"), QStringLiteral("EMP_DEPT_FK|R|DEPT_ID_PK"), QStringLiteral("EMP_PK|P|-"),
                           QStringLiteral("EMP_SAL_CK|C|-")}));
    // ID is not nullable because of the primary key, though nothing declared it NOT NULL. SAL
    // shows the new precision 10 instead of 8, the dropped REMARK is gone, and the two added
    // columns come last.
    EXPECT_EQ(rows(QStringLiteral("select column_name, nullable, data_precision from user_tab_columns where table_name = 'EMP' "
                                  "order by column_id")),
              (QStringList{QStringLiteral("ID|N|-"), QStringLiteral("DEPT_ID|Y|-"), QStringLiteral("SAL|Y|10"), QStringLiteral("EMAIL|N|-"),
                           QStringLiteral("HIRED|Y|-"), QStringLiteral("GRADE|Y|2")}));
    // sal stays 100: the default 1 given by MODIFY is for later inserts and must not touch rows
    // already there.
    EXPECT_EQ(rows(QStringLiteral("select id, dept_id, sal, email from emp")), QStringList{QStringLiteral("1|10|100|a@x")});

    // What was added is enforced.
    EXPECT_EQ(errorOf(QStringLiteral("insert into emp (id, dept_id, email) values (2, 99, 'b')")).code(), 2291);
    // This row has a new id, an existing department and an unused email, so the negative salary is
    // the only thing wrong with it. The whole message is compared because it has to name the
    // schema and the constraint.
    EXPECT_EQ(errorOf(QStringLiteral("insert into emp (id, dept_id, sal, email) values (2, 10, -1, 'b')")).message().toStdString(),
              "ORA-02290: check constraint (SCOTT.EMP_SAL_CK) violated");
    // dept_id is left NULL, which a foreign key does not check, so the repeated id 1 is what
    // raises ORA-00001.
    EXPECT_EQ(errorOf(QStringLiteral("insert into emp (id, email) values (1, 'c')")).code(), 1);
    EXPECT_EQ(errorOf(QStringLiteral("insert into emp (id) values (3)")).code(), 1400);
    exec(QStringLiteral("insert into emp (id, dept_id, email) values (2, 10, 'a@x')")); // the unique key is gone
    // The insert above gave no salary, so the row holds the default 1 set by the MODIFY.
    EXPECT_EQ(value(QStringLiteral("select sal from emp where id = 2")), 1);
}

// A change that the rows break fails with Oracle's "cannot validate" error and leaves the table, its
// rows and later DDL as they were.
TEST_F(EmulatorDialectTest, AlterThatTheRowsBreakFailsAndChangesNothing)
{
    // The first five statements are legal but clash with the two rows of t; the last four name a
    // column, constraint or table that already exists or is missing. All of them run against the
    // same table, so a case that left something behind would disturb the next ones.
    const struct
    {
        const char *alter;
        int code;
    } cases[] = {
        {"alter table t add constraint t_pk primary key (a)", 2437},
        {"alter table t add constraint t_uk unique (a)", 2299},
        {"alter table t add constraint t_ck check (b > 1)", 2293},
        {"alter table t add constraint t_fk foreign key (b) references p (id)", 2298},
        {"alter table t modify b not null", 2296},
        {"alter table t add (a number)", 1430},
        {"alter table t drop column nosuch", 904},
        {"alter table t drop constraint nosuch", 2443},
        {"alter table nosuch add (c number)", 942},
    };
    // Two rows are enough for the five clashes. a is 1 twice, which breaks the primary and unique
    // keys. b = 1 fails b > 1 and has no parent in the empty p. The NULL in b breaks NOT NULL, but
    // it would pass both the check and the foreign key.
    run({QStringLiteral("create table p (id number primary key)"), QStringLiteral("create table t (a number, b number)"),
         QStringLiteral("insert into t values (1, 1)"), QStringLiteral("insert into t values (1, null)")});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.alter);
        EXPECT_EQ(errorOf(QString::fromUtf8(c.alter)).code(), c.code);
        EXPECT_EQ(value(QStringLiteral("select count(*) from t")), 2);
        // Zero here means that the refused constraint did not stay in the dictionary, not even as
        // a disabled one.
        EXPECT_EQ(value(QStringLiteral("select count(*) from user_constraints where table_name = 'T'")), 0);
    }
    // Altering the same table and creating and dropping another shows that the failures did not
    // block later DDL.
    run({QStringLiteral("alter table t add (c number)"), QStringLiteral("create table t2 (x number)"), QStringLiteral("drop table t2")});
    // a, b and c: the refused ADD and DROP COLUMN statements neither added nor removed a column.
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_tab_columns where table_name = 'T'")), 3);
}

// Covers the values an identity column hands out, how the dictionary describes it, and how it
// continues after rows that brought their own keys.
TEST_F(EmulatorDialectTest, IdentityColumnsDrawOnTheirOwnSequence)
{
    // t starts at 100 and steps by 10, so its VALUES insert gets 100 and its INSERT ... SELECT
    // gets 110. In u the explicit 5 does not draw on the sequence, so the next row, which gives no
    // id, still gets 1.
    run({QStringLiteral("create table t (id number generated always as identity (start with 100 increment by 10) primary key, "
                        "name varchar2(10))"),
         QStringLiteral("create table u (id number generated by default on null as identity, name varchar2(10))"),
         QStringLiteral("insert into t (name) values ('a')"), QStringLiteral("insert into t (name) select 'b' from dual"),
         QStringLiteral("insert into u values (5, 'x')"), QStringLiteral("insert into u (name) values ('y')")});
    EXPECT_EQ(rows(QStringLiteral("select id, name from t order by id")), (QStringList{QStringLiteral("100|a"), QStringLiteral("110|b")}));
    EXPECT_EQ(rows(QStringLiteral("select id, name from u order by name")), (QStringList{QStringLiteral("5|x"), QStringLiteral("1|y")}));
    const QStringList column = rows(QStringLiteral("select nullable, data_default from user_tab_columns where table_name = 'T' "
                                                   "and column_name = 'ID'"));
    // Stops the test here if the row is missing, since first() must not be called on an empty
    // list.
    ASSERT_EQ(column.size(), 1);
    // The end of the sequence name is generated, so only the fixed start and the closing .nextval
    // are compared. The leading N says that the column is not nullable.
    EXPECT_TRUE(column.first().startsWith(QLatin1StringView("N|\"SCOTT\".\"ISEQ$$_"))) << column.first().toStdString();
    EXPECT_TRUE(column.first().endsWith(QLatin1StringView(".nextval"))) << column.first().toStdString();

    // Continuing after rows loaded with their own keys.
    run({QStringLiteral("insert into u values (40, 'z')"),
         QStringLiteral("alter table u modify id generated by default as identity (start with limit value)"),
         QStringLiteral("insert into u (name) values ('w')")});
    // START WITH LIMIT VALUE continues from the highest key in the table: u holds 5, 1 and 40, so
    // the next id is 41.
    EXPECT_EQ(value(QStringLiteral("select id from u where name = 'w'")), 41);
}

// Date and timestamp literals share a case with OFFSET and FETCH because the same five dated rows
// serve both.
TEST_F(EmulatorDialectTest, LiteralsAndRowLimits)
{
    run({QStringLiteral("create table n (v number, d date)")});
    // arg() replaces both places marked %1, so i = 3 inserts 3 with the date 2024-02-23. The
    // pattern has room for one digit, which limits i to 9.
    for (int i = 1; i <= 5; ++i)
        exec(QStringLiteral("insert into n values (%1, date '2024-02-2%1')").arg(i));
    // Each day is stored at midnight, so the comparison with noon on the 22nd keeps rows 1 and 2.
    // With a descending sort, OFFSET 1 skips 5 and the next two rows are 4 and 3, which shows that
    // the limit applies after the sort.
    const struct
    {
        const char *query;
        QStringList rows;
    } cases[] = {
        {"select v from n order by v fetch first 2 rows only", {"1", "2"}},
        {"select v from n order by v offset 3 rows", {"4", "5"}},
        {"select v from n order by v desc offset 1 row fetch next 2 rows only", {"4", "3"}},
        {"select v from n order by v fetch first row only", {"1"}},
        {"select v from n where d = date '2024-02-23'", {"3"}},
        {"select v from n where d < timestamp '2024-02-22 12:00:00.5'", {"1", "2"}},
        {"select to_char(date '2024-02-29', 'DD.MM.YYYY') from dual", {"29.02.2024"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rows(QString::fromUtf8(c.query)), c.rows) << c.query;
    // 2023 is not a leap year, so the literal has to be refused and not rolled over to 1 March.
    EXPECT_EQ(errorOf(QStringLiteral("select date '2023-02-29' from dual")).code(), 1861);
}

// Oracle sorts NULLs as the largest values: last ascending, first descending, unless told otherwise.
TEST_F(EmulatorDialectTest, NullsSortAsTheLargestValues)
{
    run({QStringLiteral("create table n (v number, g varchar2(1))"), QStringLiteral("insert into n values (2, 'a')"),
         QStringLiteral("insert into n values (null, 'a')"), QStringLiteral("insert into n values (1, 'b')")});
    // Window functions must follow the same rule as the outer ORDER BY: ranked descending, the
    // NULL is first with rank 1. In the last query group a holds 2 and NULL, and first_value gives
    // 2 for both rows because the NULL sorts last. The frame spans the whole partition, so each
    // row sees the same first value.
    const struct
    {
        const char *query;
        QStringList rows;
    } cases[] = {
        {"select v from n order by v", {"1", "2", "-"}},
        {"select v from n order by v desc", {"-", "2", "1"}},
        {"select v from n order by v nulls first", {"-", "1", "2"}},
        {"select v, rank() over (order by v desc) from n order by 2", {"-|1", "2|2", "1|3"}},
        {"select g, first_value(v) over (partition by g order by v rows between unbounded preceding and unbounded following) from n "
         "order by g, 2",
         {"a|2", "a|2", "b|1"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rows(QString::fromUtf8(c.query)), c.rows) << c.query;
}

// + - / and || as Oracle computes them: NULL concatenates as empty text, a zero divisor and a date past
// year 9999 are errors, dates take days.
TEST_F(EmulatorDialectTest, OperatorsComputeAsOracles)
{
    // chr(39) is the single quote, so the stored name is Cryin' and the concatenation must not
    // turn it into NULL, which the NOT NULL column would refuse.
    run({QStringLiteral("create table track (name varchar2(20) not null)"),
         QStringLiteral("insert into track values ('Cryin'||chr(39)||'')")});
    // The numbers pin precedence and type: 1 + 6 - 2 is 5, 4 / 2 is worked out before || appends
    // the x, and 7 / 2 is 3.5 because Oracle has no integer division. The space in 10 - -1 is
    // needed, as two dashes together start a comment. For dates, one day after 28 February 2024 is
    // the 29th, half a day before 1 March is noon on the 29th, and the two months' first days are
    // 29 days apart.
    const struct
    {
        const char *query;
        QStringList rows;
    } cases[] = {
        {"select name from track", {"Cryin'"}},
        {"select 'a' || null || 'b', concat('a', null), nvl(null || null, '-'), nvl(concat(null, ''), '-') from dual", {"ab|a|-|-"}},
        {"select 1 + 2 * 3 - 4 / 2, 4 / 2 || 'x', 10 - -1, 7 / 2 from dual", {"5|2x|11|3.5"}},
        {"select to_char(date '2024-02-28' + 1, 'YYYY-MM-DD'), to_char(date '2024-03-01' - 0.5, 'YYYY-MM-DD HH24'), "
         "date '2024-03-01' - date '2024-02-01' from dual",
         {"2024-02-29|2024-02-29 12|29"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rows(QString::fromUtf8(c.query)), c.rows) << c.query;
    // A date minus a date is a number of days, but a date plus a date has no meaning and gives
    // ORA-00975. Text in arithmetic is converted to a number first, so 'abc' fails with ORA-01722
    // and does not count as zero.
    const struct
    {
        const char *statement;
        int code;
    } errors[] = {
        {"select 1 / 0 from dual", 1476},
        {"select date '9999-12-31' + 1 from dual", 1841},
        {"select 'abc' + 1 from dual", 1722},
        {"select date '2024-01-01' + date '2024-01-02' from dual", 975},
    };
    for (const auto &e : errors)
        EXPECT_EQ(errorOf(QString::fromUtf8(e.statement)).code(), e.code) << e.statement;
    // A column that is an expression keeps its own text as its name, as Oracle names it; a sequence's
    // pseudo-column is named alone.
    exec(QStringLiteral("create sequence heading_seq"));
    // Expression headings are upper-cased and lose their spaces: sal * 12 - 1 becomes SAL*12-1. An
    // alias wins over both forms, and a pseudo-column inside a larger expression keeps its
    // sequence name. currval can be read on a new sequence here because nextval stands in the same
    // statement.
    const struct
    {
        const char *query;
        QStringList headings;
    } headings[] = {
        {"select 1 + 1, sal * 12 - 1 from (select 1 sal from dual)", {"1+1", "SAL*12-1"}},
        {"select heading_seq.nextval, heading_seq.currval, scott.heading_seq.currval n, heading_seq.nextval + 1 from dual",
         {"NEXTVAL", "CURRVAL", "N", "HEADING_SEQ.NEXTVAL+1"}},
    };
    for (const auto &h : headings) {
        // Uses a cursor directly because rows() returns only values, while this check needs the
        // column names. They are read after execute().
        const auto cursor = connection->createCursor();
        cursor->prepare(QString::fromUtf8(h.query));
        std::vector<BindValue> none;
        cursor->execute(none);
        QStringList names;
        for (const ColumnInfo &column : cursor->columns())
            names.append(column.name);
        EXPECT_EQ(names, h.headings) << h.query;
    }
}

// Covers analytic and aggregate functions, then two supplied packages called from a PL/SQL block.
TEST_F(EmulatorDialectTest, FunctionsThatReportsUse)
{
    // The NULL date gives the EXTRACT query a row to filter out, and the timestamp going into a
    // DATE column has to keep its time of day, since the seconds are read back as 58.
    run({QStringLiteral("create table s (g varchar2(1), n number, d date)"),
         QStringLiteral("insert into s values ('a', 1, date '2024-03-05')"), QStringLiteral("insert into s values ('a', 3, null)"),
         QStringLiteral("insert into s values ('b', 2, timestamp '2023-12-31 23:59:58')")});
    // Group a sums to 4, so its shares are 1/4 and 3/4, while b's only row has a share of 1.
    // Without a separator LISTAGG joins the letters directly: ordered by n they are a, b, a. The
    // third arguments of LAG and LEAD stand in where there is no neighbour, giving 0 before the
    // first row and -1 after the last. EXTRACT gives plain numbers, so March is 3 and not 03.
    const struct
    {
        const char *query;
        QStringList rows;
    } cases[] = {
        {"select chr(65) || chr(66) from dual", {"AB"}},
        {"select extract(year from d), extract(month from d), extract(second from d) from s where d is not null order by n",
         {"2024|3|0", "2023|12|58"}},
        {"select g, listagg(n, ', ') within group (order by n desc) from s group by g order by g", {"a|3, 1", "b|2"}},
        {"select listagg(g) within group (order by n) from s", {"aba"}},
        {"select n, ratio_to_report(n) over (partition by g) from s order by n", {"1|0.25", "2|1", "3|0.75"}},
        {"select n, lag(n, 1, 0) over (order by n), lead(n, 1, -1) over (order by n) from s order by n", {"1|0|2", "2|1|3", "3|2|-1"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rows(QString::fromUtf8(c.query)), c.rows) << c.query;

    exec(QStringLiteral("begin dbms_errlog.create_error_log('S'); dbms_stats.gather_table_stats(user, 'S'); end;"));
    // The log table has five control columns first, then the columns of S in their own order. The
    // LOG ERRORS cases below read these names.
    EXPECT_EQ(rows(QStringLiteral("select column_name from user_tab_columns where table_name = 'ERR$_S' order by column_id")),
              (QStringList{QStringLiteral("ORA_ERR_NUMBER$"), QStringLiteral("ORA_ERR_MESG$"), QStringLiteral("ORA_ERR_ROWID$"),
                           QStringLiteral("ORA_ERR_OPTYP$"), QStringLiteral("ORA_ERR_TAG$"), QStringLiteral("G"), QStringLiteral("N"),
                           QStringLiteral("D")}));
}

TEST_F(EmulatorDialectTest, MergeUpdatesMatchedRowsAndInsertsTheOthers)
{
    // Each item takes a different path: a is updated, b has no delivery and stays, z is updated to
    // 0 and then deleted, c is inserted, and d is turned away by the WHERE of the insert branch
    // because its quantity is -1.
    run({QStringLiteral("create table stock (item varchar2(10) primary key, qty number)"),
         QStringLiteral("create table delivery (item varchar2(10), qty number)"),
         QStringLiteral("insert into stock values ('a', 1)"), QStringLiteral("insert into stock values ('b', 2)"),
         QStringLiteral("insert into stock values ('z', 0)"),
         QStringLiteral("insert into delivery values ('a', 10)"), QStringLiteral("insert into delivery values ('c', 30)"),
         QStringLiteral("insert into delivery values ('z', 0)"), QStringLiteral("insert into delivery values ('d', -1)")});
    // DELETE WHERE looks at the row after the update and only at rows this MERGE updated. For a
    // that is 1 + 10 = 11, which stays; for z it is 0 + 0 = 0, which goes.
    const qint64 processed = exec(QStringLiteral(
        "merge into stock s using (select item, qty from delivery) d on (s.item = d.item) "
        "when matched then update set s.qty = s.qty + d.qty delete where s.qty = 0 "
        "when not matched then insert (item, qty) values (d.item, d.qty) where d.qty > 0"));
    EXPECT_EQ(rows(QStringLiteral("select item, qty from stock order by item")),
              (QStringList{QStringLiteral("a|11"), QStringLiteral("b|2"), QStringLiteral("c|30")}));
    EXPECT_EQ(processed, 3); // two rows updated (one of them then deleted), one inserted
    // A failing branch leaves nothing of the statement behind.
    EXPECT_EQ(errorOf(QStringLiteral("merge into stock s using delivery d on (s.item = d.item) when not matched then "
                                     "insert (item, qty) values (null, d.qty)")).code(),
              1400);
    // z and d are the deliveries without a stock row at this point. Both would insert a NULL key,
    // so the statement fails and a, b and c remain.
    EXPECT_EQ(value(QStringLiteral("select count(*) from stock")), 3);
}

// Contrasts INSERT ALL, which sends a row to each target, with INSERT FIRST, which stops at the
// first condition that holds.
TEST_F(EmulatorDialectTest, MultiTableInsertsSendEachRowWhereItsConditionsSay)
{
    run({QStringLiteral("create table src (n number)"), QStringLiteral("create table small (n number)"),
         QStringLiteral("create table big (n number, twice number)"), QStringLiteral("create table other (n number)")});
    for (int i = 1; i <= 6; ++i)
        exec(QStringLiteral("insert into src values (%1)").arg(i));
    // Without WHEN clauses both targets get each of the two selected rows, so small and big end up
    // with two rows apiece.
    exec(QStringLiteral("insert all into small values (n) into big (n, twice) values (n, n * 2) select n from src where n <= 2"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from small")), 2);
    EXPECT_EQ(rows(QStringLiteral("select n, twice from big order by n")), (QStringList{QStringLiteral("1|2"), QStringLiteral("2|4")}));
    // Empties the tables so that the next checks see only what INSERT FIRST put there.
    run({QStringLiteral("delete from small"), QStringLiteral("delete from big")});
    // 5 and 6 satisfy both conditions but must go to big alone, because n > 4 is tested first. 3
    // and 4 fall through to small, and 1 and 2 reach ELSE. Swapping the conditions would leave big
    // empty.
    exec(QStringLiteral("insert first when n > 4 then into big (n) values (n) when n > 2 then into small values (n) "
                        "else into other values (n) select n from src"));
    EXPECT_EQ(rows(QStringLiteral("select n from big order by n")), (QStringList{QStringLiteral("5"), QStringLiteral("6")}));
    EXPECT_EQ(rows(QStringLiteral("select n from small order by n")), (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
    EXPECT_EQ(rows(QStringLiteral("select n from other order by n")), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

// LOG ERRORS: the rows that fail go to the log with their error, the others are changed; beyond the
// reject limit the statement fails and changes nothing, and the log keeps what it was given.
TEST_F(EmulatorDialectTest, LogErrorsKeepsTheFailingRowsOutAndLogsThem)
{
    // The error log has to exist before a statement uses LOG ERRORS without INTO, which writes to
    // ERR$_ plus the table's name.
    run({QStringLiteral("create table acct (id number primary key, owner varchar2(10) not null, bal number check (bal >= 0))"),
         QStringLiteral("create table feed (id number, owner varchar2(10), bal number)"),
         QStringLiteral("begin dbms_errlog.create_error_log('ACCT'); end;"),
         QStringLiteral("insert into acct values (1, 'ann', 10)")});
    // Rows 1, 3 and 4 each break one rule of acct: a key already taken, a NULL owner and a
    // negative balance. Rows 2 and 5 are good, and the balance of 0 in row 5 sits exactly on the
    // limit of bal >= 0.
    const QStringList feed = {QStringLiteral("(1, 'dup', 5)"), QStringLiteral("(2, 'bob', 20)"), QStringLiteral("(3, null, 1)"),
                              QStringLiteral("(4, 'cy', -1)"), QStringLiteral("(5, 'di', 0)")};
    for (const QString &row : feed)
        exec(QStringLiteral("insert into feed values ") + row);
    // Queries the log anew at each call. Besides the error it shows the rejected row's own values,
    // so a test can tell which feed row was logged.
    const auto log = [this] {
        return rows(QStringLiteral("select ora_err_number$, ora_err_optyp$, ora_err_tag$, id, owner, bal from err$_acct "
                                   "order by ora_err_optyp$, id"));
    };

    // The returned count covers the two rows that went in and leaves out the three that were
    // logged.
    EXPECT_EQ(exec(QStringLiteral("insert into acct select * from feed log errors ('load') reject limit unlimited")), 2);
    EXPECT_EQ(rows(QStringLiteral("select id from acct order by id")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5")}));
    EXPECT_EQ(log(), (QStringList{QStringLiteral("1|I|load|1|dup|5"), QStringLiteral("1400|I|load|3|-|1"),
                                  QStringLiteral("2290|I|load|4|cy|-1")}));

    // The form the code generator writes: one row, the values bound.
    EXPECT_EQ(exec(QStringLiteral("insert into acct (id, owner, bal) values (:id, :owner, :bal) log errors reject limit unlimited"),
                   {{QStringLiteral("id"), 2}, {QStringLiteral("owner"), QStringLiteral("eve")}, {QStringLiteral("bal"), 1}}),
              0);
    // Subtracting 15 from 10, 20 and 0 gives -5, 5 and -15, so only account 2 changes and the
    // other two rows are logged.
    EXPECT_EQ(exec(QStringLiteral("update acct set bal = bal - 15 log errors into err$_acct reject limit unlimited")), 1);
    EXPECT_EQ(rows(QStringLiteral("select id, bal from acct order by id")),
              (QStringList{QStringLiteral("1|10"), QStringLiteral("2|5"), QStringLiteral("5|0")}));
    // For an update the log also records the rowid of the row that could not be changed.
    EXPECT_EQ(value(QStringLiteral("select count(*) from err$_acct where ora_err_optyp$ = 'U' and ora_err_rowid$ is not null")), 2);

    // Without a limit written, the first failing row fails the statement; its log row stays.
    EXPECT_EQ(errorOf(QStringLiteral("update acct set owner = null where id = 1 log errors")).code(), 1407);
    // The second failing row is one too many: its error is the statement's.
    EXPECT_EQ(errorOf(QStringLiteral("insert into acct select id + 10, owner, bal from feed log errors reject limit 1")).code(), 2290);
    // Ids 11 and 12 were accepted before the limit was passed, so this count shows that they are
    // taken back.
    EXPECT_EQ(value(QStringLiteral("select count(*) from acct")), 3) << "the rows before the limit are undone";
    // The log adds up as 3 from the first insert, 1 from the bound insert, 2 from the update, 1
    // from the update without a limit and 2 from the last insert. The row that goes over the limit
    // is logged too, and none of these entries are undone with their statements.
    EXPECT_EQ(value(QStringLiteral("select count(*) from err$_acct")), 9);
    // feed exists, so ORA-00942 here is about the log table named after INTO.
    EXPECT_EQ(errorOf(QStringLiteral("delete feed log errors into no_such_log")).code(), 942);
}

// MERGE logs the rows its update and its insert fail on; a multi-table INSERT logs per INTO clause.
// Beyond the limit the statement is undone, and the log keeps what it was given.
TEST_F(EmulatorDialectTest, MergeAndMultiTableInsertLogErrors)
{
    // The four feed rows give the MERGE one good and one bad row for each branch: 10 - 20 = -10
    // fails and 5 + 1 = 6 works as updates, 4 works and -1 fails as inserts.
    run({QStringLiteral("create table acct (id number primary key, bal number check (bal >= 0))"),
         QStringLiteral("create table feed (id number, bal number)"), QStringLiteral("begin dbms_errlog.create_error_log('ACCT'); end;"),
         QStringLiteral("insert into acct values (1, 10)"), QStringLiteral("insert into acct values (2, 5)"),
         QStringLiteral("insert into feed values (1, -20)"), QStringLiteral("insert into feed values (2, 1)"),
         QStringLiteral("insert into feed values (3, 4)"), QStringLiteral("insert into feed values (4, -1)")});
    // Sorted by tag first, so the entries of the three tagged statements stay in separate groups
    // whatever order they were written in.
    const auto log = [this] {
        return rows(QStringLiteral("select ora_err_number$, ora_err_optyp$, ora_err_tag$, id, bal from err$_acct order by ora_err_tag$, id"));
    };
    // %1 takes the tag and %2 the reject limit, so the same MERGE can run once with no tolerance
    // and once with no limit.
    const QString merge = QStringLiteral("merge into acct a using feed f on (a.id = f.id) when matched then update set a.bal = a.bal + f.bal "
                                         "when not matched then insert (id, bal) values (f.id, f.bal) log errors ('%1') reject limit %2");

    EXPECT_EQ(errorOf(merge.arg(QStringLiteral("x"), QStringLiteral("0"))).code(), 2290);
    EXPECT_EQ(rows(QStringLiteral("select id, bal from acct order by id")), (QStringList{QStringLiteral("1|10"), QStringLiteral("2|5")}));
    // One entry only, because with a limit of 0 the first failure ends the statement. The logged
    // balance is 10, the value stored in the row, not the -10 that was refused.
    EXPECT_EQ(log(), QStringList{QStringLiteral("2290|U|x|1|10")});

    // The count is one row updated (id 2) and one inserted (id 3).
    EXPECT_EQ(exec(merge.arg(QStringLiteral("m"), QStringLiteral("unlimited"))), 2);
    EXPECT_EQ(rows(QStringLiteral("select id, bal from acct order by id")),
              (QStringList{QStringLiteral("1|10"), QStringLiteral("2|6"), QStringLiteral("3|4")}));
    // The LOG ERRORS clause belongs to the first INTO alone. Of the four source rows, ids 12 and
    // 13 go into acct, while 11 and 14 are logged for their negative balances. All four go into
    // feed, making 2 + 4 = 6. feed is both source and target, so the rows being added must not be
    // read again by the SELECT.
    EXPECT_EQ(exec(QStringLiteral("insert all into acct values (id + 10, bal) log errors ('a') reject limit unlimited "
                                  "into feed (id) values (id + 10) select id, bal from feed")),
              6);
    // Tags sort as a, m, x. The failed MERGE's entry under x is still there, and the letter after
    // the error number separates its update branch (U) from its insert branch (I).
    EXPECT_EQ(log(), (QStringList{QStringLiteral("2290|I|a|11|-20"), QStringLiteral("2290|I|a|14|-1"), QStringLiteral("2290|U|m|1|10"),
                                  QStringLiteral("2290|I|m|4|-1"), QStringLiteral("2290|U|x|1|10")}));
}

// A column's own constraint created DISABLE is kept, listed as disabled and not enforced until enabled.
TEST_F(EmulatorDialectTest, ColumnConstraintsCreatedDisabled)
{
    // Mixes named and unnamed constraints of each kind, all disabled except the NOT NULL on note,
    // which serves as the control.
    run({QStringLiteral("create table dept (id number primary key)"),
         QStringLiteral("create table emp (id number constraint emp_pk primary key disable, "
                        "dept_id number constraint emp_dept_fk references dept (id) on delete cascade disable novalidate, "
                        "sal number default 0 constraint emp_sal_ck check (sal > 0) disable, name varchar2(10) not null disable, "
                        "code varchar2(5) unique disable, note varchar2(5) default null not null)"),
         QStringLiteral("alter table emp add (grade number constraint emp_grade_ck check (grade < 5) disable)")});
    // The three disabled checks are emp_sal_ck, emp_grade_ck and the NOT NULL on name, which
    // Oracle lists as type C as well. The enabled one is the NOT NULL on note.
    EXPECT_EQ(rows(QStringLiteral("select constraint_type, status, count(*) from user_constraints where table_name = 'EMP' "
                                  "group by constraint_type, status order by 1, 2")),
              (QStringList{QStringLiteral("C|DISABLED|3"), QStringLiteral("C|ENABLED|1"), QStringLiteral("P|DISABLED|1"),
                           QStringLiteral("R|DISABLED|1"), QStringLiteral("U|DISABLED|1")}));
    // A disabled primary key or NOT NULL does not make its column mandatory, so ID and NAME must
    // not appear here.
    EXPECT_EQ(rows(QStringLiteral("select column_name, nullable from user_tab_columns where table_name = 'EMP' and nullable = 'N'")),
              QStringList{QStringLiteral("NOTE|N")});

    // Nothing disabled is checked: the same breaking row goes in twice.
    for (int i = 0; i < 2; ++i)
        exec(QStringLiteral("insert into emp values (1, 99, -5, null, 'x', 'n', 9)"));
    // Enabling checks the rows already stored, and both have a salary of -5. The constraint has to
    // stay disabled after this failure.
    EXPECT_EQ(errorOf(QStringLiteral("alter table emp enable constraint emp_sal_ck")).code(), 2293);
    // With the offending rows gone the same statement succeeds.
    run({QStringLiteral("delete from emp"), QStringLiteral("alter table emp enable constraint emp_sal_ck")});
    // id and note are given and the other constraints that could object are still disabled, so the
    // error can come only from the check just enabled.
    EXPECT_EQ(errorOf(QStringLiteral("insert into emp (id, sal, note) values (1, -1, 'n')")).code(), 2290);
    EXPECT_EQ(value(QStringLiteral("select status from user_constraints where constraint_name = 'EMP_SAL_CK'")), QStringLiteral("ENABLED"));
}

// Physical attributes, partitioning, temporary tables, existence conditions and view options are
// taken; what the dictionary shows of them is checked.
TEST_F(EmulatorDialectTest, DefinitionsWithPhysicalAttributesAndOptions)
{
    // The second CREATE TABLE for sales has different columns and must do nothing; the three-value
    // insert at the end would fail if it replaced the table. The second CREATE SEQUENCE must
    // likewise be skipped, not refused.
    run({QStringLiteral("create table sales (id number constraint sales_pk primary key using index tablespace users, "
                        "sold date not null, amount number(10,2)) tablespace users pctfree 10 nologging compress "
                        "storage (initial 64k next 64k) partition by range (sold) (partition p2023 values less than "
                        "(date '2024-01-01'), partition pmax values less than (maxvalue))"),
         QStringLiteral("create bitmap index sales_amount_bx on sales (amount) local nologging"),
         QStringLiteral("create index sales_month_ix on sales (trunc(sold, 'MM')) compress 1 tablespace users"),
         QStringLiteral("create global temporary table session_note (txt varchar2(100)) on commit delete rows"),
         QStringLiteral("create table if not exists sales (x number)"), QStringLiteral("drop table if exists nosuch purge"),
         QStringLiteral("drop view if exists nosuch"), QStringLiteral("create sequence if not exists sales_seq"),
         QStringLiteral("create sequence if not exists sales_seq"),
         QStringLiteral("create or replace force view sales_v (sale_id, amount) as select id, amount from sales with read only"),
         QStringLiteral("create or replace view big_sales as select * from sales where amount > 100 with check option constraint big_ck"),
         QStringLiteral("comment on table sales is 'One row per sale'"), QStringLiteral("comment on column sales.amount is 'Net'")});
    // Sorted by type and then name. Only the global temporary table shows Y in the last column,
    // and the views count as valid although one was created with FORCE.
    EXPECT_EQ(rows(QStringLiteral("select object_name, object_type, status, temporary from user_objects "
                                  "where object_type in ('TABLE', 'INDEX', 'VIEW', 'SEQUENCE') order by 2, 1")),
              (QStringList{QStringLiteral("SALES_AMOUNT_BX|INDEX|VALID|N"), QStringLiteral("SALES_MONTH_IX|INDEX|VALID|N"),
                           QStringLiteral("SALES_SEQ|SEQUENCE|VALID|N"),
                           QStringLiteral("SALES|TABLE|VALID|N"), QStringLiteral("SESSION_NOTE|TABLE|VALID|Y"),
                           QStringLiteral("BIG_SALES|VIEW|VALID|N"), QStringLiteral("SALES_V|VIEW|VALID|N")}));
    // The index behind the primary key is looked up by name here, as it is not among the objects
    // expected above.
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_indexes where index_name = 'SALES_PK'")), 1);
    // The view takes its names from its own column list, so the first is SALE_ID and not the ID of
    // the table.
    EXPECT_EQ(rows(QStringLiteral("select column_name from user_tab_columns where table_name = 'SALES_V' order by column_id")),
              (QStringList{QStringLiteral("SALE_ID"), QStringLiteral("AMOUNT")}));
    EXPECT_EQ(value(QStringLiteral("select comments from user_col_comments where table_name = 'SALES' and column_name = 'AMOUNT'")),
              QStringLiteral("Net"));
    exec(QStringLiteral("insert into sales values (1, date '2024-03-01', 150)"));
    // The amount of 150 passes the view's condition of more than 100, so the row is visible
    // through it.
    EXPECT_EQ(value(QStringLiteral("select count(*) from big_sales")), 1);
}

// Valid Oracle that the Demo database does not emulate is ORA-03001 naming the construct; wrong
// SQL and missing objects keep their own errors; no message shows SQLite's words or names.
TEST_F(EmulatorDialectTest, ErrorsTellUnsupportedFromWrong)
{
    // point_t has attributes x and y and the method norm, and nothing else. The cases below ask
    // for area and z so that the name is what fails, not the type.
    run({QStringLiteral("create table t (a number, b varchar2(10))"),
         QStringLiteral("create or replace type point_t as object (x number, y number, member function norm return number)"),
         QStringLiteral("create table shapes (centre point_t)")});
    // The same mistake can have a different number in SQL and in PL/SQL: point_t with one argument
    // gives ORA-02315 in an INSERT, but ORA-06550 with PLS-00306 inside a block. The mentions
    // column checks that the message names the right construct or identifier.
    const struct
    {
        const char *sql;
        int code;
        const char *mentions;
    } cases[] = {
        {"select * from (select a, b from t) pivot xml (count(*) for b in (any))", 3001, "PIVOT"},
        {"select * from t model dimension by (a) measures (b) rules ()", 3001, "MODEL"},
        {"select s.centre.area() from shapes s", 904, "\"S\".\"CENTRE\".\"AREA\""},
        {"declare p point_t := point_t(1, 2); begin dbms_output.put_line(p.area()); end;", 6550, "PLS-00302: component 'AREA'"},
        {"declare p point_t := point_t(1); begin null; end;", 6550, "PLS-00306"},
        {"insert into shapes values (point_t(1))", 2315, "default constructor"},
        {"select s.centre.z from shapes s", 904, "\"S\".\"CENTRE\".\"Z\""},
        {"create table points of point_t", 3001, "object tables"},
        {"create dimension d level l is t.a", 3001, "DIMENSION"},
        {"create json relational duality view dv as t {a}", 3001, "JSON"},
        {"select a from t sample (10)", 3001, "SAMPLE"},
        {"select a from t where", 921, ""},
        {"select a b c from t", 933, ""},
        {"select nosuch(a) from t", 904, "NOSUCH"},
        {"select nopkg.nofunc(a) from t", 904, "\"NOPKG\".\"NOFUNC\""},
        {"select * from missing_table", 942, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        // The error is kept so that its number and text come from a single run of the statement.
        const OracleError error = errorOf(QString::fromUtf8(c.sql));
        EXPECT_EQ(error.code(), c.code) << error.message().toStdString();
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.mentions))) << error.message().toStdString();
        // Oracle messages quote names from the statement, so the identifiers in a new case must
        // not contain any of these fragments themselves. The names nosuch and missing_table above
        // stay clear of them.
        for (const char *internal : {"sqlite", "pragma", "__", "syntax error", "no such"})
            EXPECT_FALSE(error.message().contains(QLatin1StringView(internal), Qt::CaseInsensitive)) << error.message().toStdString();
    }
}

// Views and their tables: no failure ever leaves the schema where later DDL fails.
TEST_F(EmulatorDialectTest, ViewsFollowTheirTablesAndNothingBreaksLaterDdl)
{
    // Takes a table through create, alter, rename and drop. It removes the table under its new
    // name and so leaves nothing behind, which lets the test call it again after each change of
    // state.
    const auto ddlStillWorks = [this] {
        run({QStringLiteral("create table probe (x number)"), QStringLiteral("alter table probe add (y number)"),
             QStringLiteral("alter table probe rename to probe2"), QStringLiteral("drop table probe2")});
    };
    run({QStringLiteral("create table t (a number)"), QStringLiteral("insert into t values (1)"),
         QStringLiteral("create view v as select a from t")});

    EXPECT_EQ(errorOf(QStringLiteral("create view w as select a from missing")).code(), 942);
    // Without FORCE a view on a missing table must not be stored at all, not even as invalid.
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_objects where object_name = 'W'")), 0);
    ddlStillWorks();

    exec(QStringLiteral("create force view w as select a from missing"));
    // With FORCE the view is stored, marked invalid and given one entry in user_errors, and its
    // text is kept as written so that it can become valid later.
    EXPECT_EQ(rows(QStringLiteral("select status from user_objects where object_name = 'W'")), QStringList{QStringLiteral("INVALID")});
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_errors where name = 'W' and type = 'VIEW'")), 1);
    EXPECT_EQ(value(QStringLiteral("select text from user_views where view_name = 'W'")), QStringLiteral("select a from missing"));
    ddlStillWorks();

    exec(QStringLiteral("drop table t"));
    // Dropping the table does not drop the view that reads it. V stays in the dictionary and only
    // its status changes.
    EXPECT_EQ(rows(QStringLiteral("select status from user_objects where object_name = 'V'")), QStringList{QStringLiteral("INVALID")});
    EXPECT_NE(errorOf(QStringLiteral("select * from v")).code(), 0);
    ddlStillWorks();

    // The tables come back: so do the views.
    run({QStringLiteral("create table t (a number)"), QStringLiteral("create table missing (a number)")});
    // Neither view was recreated or compiled by hand: the new tables alone make both valid,
    // including W, whose table had never existed before.
    EXPECT_EQ(rows(QStringLiteral("select object_name, status from user_objects where object_type = 'VIEW' order by 1")),
              (QStringList{QStringLiteral("V|VALID"), QStringLiteral("W|VALID")}));
    // W's entry has to disappear once the view is valid.
    EXPECT_EQ(value(QStringLiteral("select count(*) from user_errors")), 0);
    run({QStringLiteral("insert into t values (2)"), QStringLiteral("drop view w")});
    // The 1 inserted at the start went away with the old table, so v must read the new one and
    // find 2.
    EXPECT_EQ(value(QStringLiteral("select a from v")), 2);
    ddlStillWorks();
}

} // namespace

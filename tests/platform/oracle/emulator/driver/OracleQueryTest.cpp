/*
 * Checks how an OracleQuery behaves against an emulated Oracle database: paging, field types,
 * parameters, warnings, errors, write back, breaking and reconnecting. The fixture gives each test
 * a fresh set of committed rows and a query bound to the session under test. A test sets the SQL
 * and options first, then opens or executes, and reads the result through the query's fields. The
 * helpers exec() and value() work in a session of their own, so a change posted through the query
 * needs session.commit() before value() can see it, and an uncommitted exec() can hold a row
 * against the query.
 */
#include "tests/platform/oracle/emulator/EmulatorSessionFixture.h"

#include "platform/data/DataError.h"
#include "platform/data/Decimal.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/query/RowWriteBack.h"
#include "platform/oracle/statement/OracleSql.h"

#include <QElapsedTimer>
#include <QTimer>
#include <thread>

namespace {

class OracleQueryTest : public EmulatorSessionFixture
{
protected:
    void SetUp() override
    {
        EmulatorSessionFixture::SetUp();
        exec(QStringLiteral("create table item (id number(9) primary key, name varchar2(20), price number(10,2))"));
        // The price is a quarter of the id, from 0.25 for row 1 to 15 for row 60, so each one fits
        // the column's two decimals exactly and none is zero. Later tests count on both.
        for (int id = 1; id <= rowCount; ++id)
            exec(QStringLiteral("insert into item values (:id, :name, :price)"),
                 {{QStringLiteral("id"), id}, {QStringLiteral("name"), QStringLiteral("item %1").arg(id)},
                  {QStringLiteral("price"), id / 4.0}});
        // Committed, so that the query's own session reads them.
        exec(QStringLiteral("commit"));
    }
    // The query is a member and outlives this call, so it is closed here while the session it
    // points to has not yet been torn down by the base class.
    void TearDown() override
    {
        query.close();
        EmulatorSessionFixture::TearDown();
    }

    // Reads from the current row, so the result changes as the query moves. Column names are given
    // in upper case, as Oracle stores unquoted names.
    QVariant field(const char *name) const { return query.fieldByName(QString::fromUtf8(name)).value(); }

    // Several expectations depend on this number: pages of 25 end at 25, 50 and 60, and the last
    // name is spelled out as "item 60".
    static constexpr int rowCount = 60;
    // The session belongs to the base class, so it is constructed before the query takes its
    // address and destroyed after the query.
    OracleQuery query{&session};
};

TEST_F(OracleQueryTest, ReadsPageByPageAndFetchesTheRestOnDemand)
{
    query.setSql(QStringLiteral("select id, name from item order by id"));
    query.setFetchRows(25);
    query.open();
    EXPECT_EQ(query.recordCount(), 25);
    EXPECT_TRUE(query.canFetchMore());
    EXPECT_EQ(query.rowsProcessed(), 25);
    EXPECT_EQ(query.sqlFunctionCode(), 4);

    // Record numbers count from 1, so this is the last row of the first page. The next() after it
    // has no row in memory to go to and must fetch rows 26 to 50.
    query.setRecNo(25);
    query.next();
    EXPECT_EQ(query.recordCount(), 50) << "moving past the last row read reads the next page";
    EXPECT_EQ(field("ID"), QVariant(qint64(26)));

    query.fetchAll();
    EXPECT_EQ(query.recordCount(), rowCount);
    EXPECT_FALSE(query.canFetchMore());

    // The page size of 25 stays set for the second open, which shows that fetching all overrides
    // it: the 60 rows are there without any move.
    query.close();
    query.setFetchAll(true);
    query.open();
    EXPECT_EQ(query.recordCount(), rowCount);
    EXPECT_FALSE(query.canFetchMore());
    // valueAt() counts rows and columns from 0, unlike setRecNo(), so row 59 and column 1 are the
    // name of the last item.
    EXPECT_EQ(query.valueAt(rowCount - 1, 1), QStringLiteral("item 60"));
}

TEST_F(OracleQueryTest, OneDirectionalReadingKeepsOnlyTheRowsAhead)
{
    query.setSql(QStringLiteral("select id from item order by id"));
    query.setFetchRows(7);
    query.setUniDirectional(true);
    query.open();
    QList<qint64> seen;
    int mostKept = 0;
    for (; !query.eof(); query.next()) {
        seen.append(field("ID").toLongLong());
        // Sampled at each row, because the count would climb to 60 if the rows already passed were
        // kept.
        mostKept = std::max(mostKept, query.recordCount());
    }
    ASSERT_EQ(seen.size(), rowCount);
    EXPECT_EQ(seen.first(), 1);
    EXPECT_EQ(seen.last(), rowCount);
    // Sorted with no equal neighbours means strictly rising. Sixty strictly rising whole numbers
    // from 1 to 60 can only be each id once, so no row was skipped or repeated at a page boundary.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()) && std::adjacent_find(seen.begin(), seen.end()) == seen.end());
    // Pages hold 7 rows, so the limit allows one page and one more row.
    EXPECT_LE(mostKept, 8);
}

TEST_F(OracleQueryTest, FieldsAreTypedFromTheSelectListAndLobsReadOnDemand)
{
    // The declared precision and scale decide the number's kind: number(9) becomes Integer,
    // number(15) LargeInt and number(10,2) FMTBcd.
    exec(QStringLiteral("create table doc (id number(9), code number(15), amount number(10,2), ratio float, "
                        "title varchar2(30), fixed char(3), created date, body clob, image blob)"));
    exec(QStringLiteral("insert into doc values (1, 123456789012345, 12.5, 0.25, 'T', 'ab', "
                        "to_date('2024-03-01 10:20:30', 'yyyy-mm-dd hh24:mi:ss'), 'long text', :image)"),
         {{QStringLiteral("image"), QByteArray("\x01\x02", 2)}});
    exec(QStringLiteral("commit"));
    query.setSql(QStringLiteral("select * from doc"));
    query.open();

    // Size is the declared length for the string column and 0 for the other kinds listed. The two
    // LOB rows expect the content itself, so comparing their value makes the query read the LOB.
    const struct
    {
        const char *name;
        FieldKind kind;
        int size;
        QVariant value;
    } expected[] = {
        {"ID", FieldKind::Integer, 0, qint64(1)},
        {"CODE", FieldKind::LargeInt, 0, qint64(123456789012345)},
        {"AMOUNT", FieldKind::FMTBcd, 0, QVariant::fromValue(*Decimal::parse(u"12.5"))},
        {"TITLE", FieldKind::String, 30, QStringLiteral("T")},
        {"CREATED", FieldKind::DateTime, 0, QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30))},
        {"BODY", FieldKind::OraClob, 0, QStringLiteral("long text")},
        {"IMAGE", FieldKind::OraBlob, 0, QByteArray("\x01\x02", 2)},
    };
    for (const auto &e : expected) {
        const Field &f = query.fieldByName(QString::fromUtf8(e.name));
        EXPECT_EQ(f.kind(), e.kind) << e.name;
        EXPECT_EQ(f.size(), e.size) << e.name;
        EXPECT_EQ(f.value(), e.value) << e.name;
    }
    // A field's index also finds its column description, which keeps the precision and scale that
    // the field's size of 0 does not show.
    const ColumnInfo &amount = query.columns().at(query.fieldByName(QStringLiteral("AMOUNT")).index());
    EXPECT_EQ(amount.precision, 10);
    EXPECT_EQ(amount.scale, 2);
}

TEST_F(OracleQueryTest, NumbersWithFractionsCrossExactly)
{
    // Each expression would betray a detour through a narrower type: 0.1 + 0.2 in binary doubles
    // prints as 0.30000000000000004, and 1e20 is beyond a 64-bit integer, which ends near 9.2e18.
    query.setSql(QStringLiteral("select 0.1 + 0.2 as s, 1e20 as big, 7 as whole, price from item where id = 1"));
    query.setUpdatable(true);
    query.open();
    EXPECT_EQ(field("S").value<Decimal>().toString(), u"0.3");
    EXPECT_EQ(field("BIG").value<Decimal>().toString(), u"100000000000000000000");
    EXPECT_EQ(field("WHOLE").toLongLong(), 7);
    EXPECT_DOUBLE_EQ(field("S").toDouble(), 0.3) << "read as a double where one is wanted";

    query.edit();
    query.fieldByName(QStringLiteral("PRICE")).setValue(QVariant::fromValue(*Decimal::parse(u"12.34")));
    query.post();
    session.commit();
    EXPECT_EQ(value(QStringLiteral("select price from item where id = 1")).value<Decimal>().toString(), u"12.34");
}

TEST_F(OracleQueryTest, DescribeOnlyGivesFieldsWithoutRows)
{
    query.setSql(QStringLiteral("select id, name from item"));
    // The fields still come from the select list, but no row is read although the table has 60,
    // and there is nothing left to fetch either.
    query.setDescribeOnly(true);
    query.open();
    EXPECT_EQ(query.fieldCount(), 2);
    EXPECT_EQ(query.recordCount(), 0);
    EXPECT_FALSE(query.canFetchMore());
}

TEST_F(OracleQueryTest, ParametersMacrosAndDuplicateColumnNames)
{
    query.setSql(QStringLiteral("select a.id, b.id from item a, item b where a.id = b.id and a.id > :low &more order by 1"));
    // The parameter is declared as :low and found as LOW, so the lookup ignores case. Its value is
    // bound, while the macro below is put into the statement as SQL text. Together they leave ids
    // 58 and 59.
    query.paramByName(QStringLiteral("LOW")).value = 57;
    query.setMacro(QStringLiteral("more"), QStringLiteral("and a.id < 60"));
    query.open();
    EXPECT_EQ(query.recordCount(), 2);
    ASSERT_EQ(query.fieldCount(), 2);
    // Both columns are called ID; the second gets a suffix so that each can still be found by
    // name.
    EXPECT_EQ(query.field(1).name(), u"ID_1");
    EXPECT_THROW(query.paramByName(QStringLiteral("missing")), OracleError);
}

TEST_F(OracleQueryTest, ExecuteRunsStatementsAndOpensQueries)
{
    query.setSql(QStringLiteral("update item set price = 0 where id <= :n"));
    query.paramByName(QStringLiteral("n")).value = 3;
    query.execute();
    // A statement without a result set leaves the query inactive, while the select further down
    // opens it through the same execute().
    EXPECT_FALSE(query.isActive());
    EXPECT_EQ(query.sqlFunctionCode(), 5);
    EXPECT_EQ(query.rowsProcessed(), 3);

    // Runs in the session that made the update, so it sees the three rows before any commit. No
    // price started at zero, so they are the only ones counted.
    query.setSql(QStringLiteral("select count(*) from item where price = 0"));
    query.execute();
    ASSERT_TRUE(query.isActive());
    EXPECT_EQ(query.field(0).value().value<Decimal>(), Decimal::fromInt64(3));
}

TEST_F(OracleQueryTest, AUnitCompiledWithErrorsSucceedsWithTheCompilationWarning)
{
    // The order of the cases matters: each alter or replace works on the object an earlier case
    // left behind. The plain select among them shows that a warning is also dropped by a statement
    // that compiles nothing.
    struct Case
    {
        const char *sql;
        int warning; // 0: none
    };
    // One query throughout: each statement's warning replaces the last one's.
    const Case cases[] = {
        {"create procedure broken is begin null;", 24344},
        {"select count(*) from item", 0},
        {"create or replace procedure fine is begin null; end;", 0},
        {"alter procedure broken compile", 24344},
        {"create or replace procedure broken is begin null; end;", 0},
        {"create force view broken_v as select nosuch from item", 24344},
        {"alter view broken_v compile", 24344},
        {"create or replace view broken_v as select price from item", 0},
        {"alter view broken_v compile", 0},
    };
    for (const Case &c : cases) {
        query.setSql(QString::fromUtf8(c.sql));
        query.execute();
        if (c.warning == 0) {
            EXPECT_FALSE(query.warning()) << c.sql;
            continue;
        }
        // Stops the test if there is no warning, since the lines below dereference it.
        ASSERT_TRUE(query.warning()) << c.sql;
        EXPECT_EQ(query.warning()->code(), c.warning) << c.sql;
        EXPECT_EQ(query.warning()->message(), QStringLiteral("ORA-24344: success with compilation error"));
    }

    // Leaves a warning in place, so that the failing select after it has something to clear.
    query.setSql(QStringLiteral("create procedure again is begin null;"));
    query.execute();
    query.setSql(QStringLiteral("select nosuch from item"));
    EXPECT_THROW(query.execute(), OracleError);
    EXPECT_FALSE(query.warning()) << "a failed statement keeps no warning of the one before";

    OracleSql statement(&session);
    // The procedure already exists from the query's turn above, hence "or replace".
    statement.setSql(QStringLiteral("create or replace procedure again is begin null;"));
    statement.execute();
    ASSERT_TRUE(statement.warning());
    EXPECT_EQ(statement.warning()->code(), 24344);
}

TEST_F(OracleQueryTest, ErrorsCarryCodeAndOffsetAndOpenRefusesStatementsThatChangeData)
{
    query.setSql(QStringLiteral("select nosuch from item"));
    try {
        query.open();
        FAIL() << "no error";
    } catch (const OracleError &error) {
        EXPECT_EQ(error.code(), 904);
        // The offset counts from 0: "select " takes positions 0 to 6, so the unknown column starts
        // at 7.
        EXPECT_EQ(error.offset(), 7);
    }
    EXPECT_FALSE(query.isActive());

    query.setSql(QStringLiteral("delete from item"));
    EXPECT_THROW(query.open(), OracleError);
    EXPECT_EQ(value(QStringLiteral("select count(*) from item")), double(rowCount)) << "nothing was deleted";
}

TEST_F(OracleQueryTest, PostedAndDeletedRowsWriteBackByTheHiddenRowid)
{
    query.setSql(QStringLiteral("select * from item where id <= 3 order by id"));
    query.setUpdatable(true);
    query.open();
    const Field &rowId = query.fieldByName(QString::fromLatin1(OracleQuery::RowIdField));
    EXPECT_FALSE(rowId.isVisible());
    // The hidden field comes last and is included in fieldCount(), so the visible columns keep
    // their positions from the select list.
    EXPECT_EQ(rowId.index(), query.fieldCount() - 1);

    query.setRecNo(2);
    query.edit();
    query.fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("renamed"));
    query.post();
    session.commit();
    EXPECT_EQ(value(QStringLiteral("select name from item where id = 2")), QStringLiteral("renamed"));
    // Together with the check above, this shows that the update reached row 2 and no other.
    EXPECT_EQ(value(QStringLiteral("select count(*) from item where name = 'renamed'")), 1.0);

    query.setRecNo(1);
    query.deleteRecord();
    session.commit();
    EXPECT_EQ(value(QStringLiteral("select count(*) from item where id = 1")), 0.0);
    EXPECT_EQ(query.recordCount(), 2);

    // The new row has no rowid to be found by, so post() inserts it. Its id lies outside 1 to 60
    // and cannot collide with the primary key.
    query.append();
    query.fieldByName(QStringLiteral("ID")).setValue(100);
    query.fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("new"));
    query.post();
    session.commit();
    EXPECT_EQ(value(QStringLiteral("select name from item where id = 100")), QStringLiteral("new"));
}

// An edited NVARCHAR2 or NCHAR value goes back in the national character set; other columns' do not.
TEST(RowWriteBackTest, NationalColumnsAreWrittenAsNationalText)
{
    const QList<ColumnInfo> columns{{QStringLiteral("ID"), OracleType::Number, QStringLiteral("NUMBER")},
                                    {QStringLiteral("NAME"), OracleType::String, QStringLiteral("NVARCHAR2")},
                                    {QStringLiteral("CODE"), OracleType::FixedChar, QStringLiteral("NCHAR")},
                                    {QStringLiteral("NOTE"), OracleType::String, QStringLiteral("VARCHAR2")}};
    // The key is column 1, counted from 0, so the where clause uses NAME and not ID.
    const RowWriteBack writeBack(QStringLiteral("T"), columns, -1, {1});
    // ID is the same in both rows and is left out of the set list; the three columns that differ
    // are all written.
    const std::optional<SqlCommand> update =
        writeBack.update({1, QStringLiteral("Ω"), QStringLiteral("Ä"), QStringLiteral("b")},
                         {1, QStringLiteral("old"), QStringLiteral("x"), QStringLiteral("a")});
    ASSERT_TRUE(update);
    EXPECT_EQ(update->sql(), QStringLiteral("update T set NAME = :v1, CODE = :v2, NOTE = :v3 where NAME = :v4"));
    std::vector<bool> national;
    for (const BindValue &bind : update->params())
        national.push_back(bind.national);
    // In bind order: NAME and CODE are national, NOTE is not, and the last is NAME again as the
    // key. A value compared in the where clause needs the national character set as much as one
    // that is written.
    EXPECT_EQ(national, (std::vector<bool>{true, true, false, true}));
}

TEST_F(OracleQueryTest, ReadOnlyUnlessMadeUpdatable)
{
    query.setSql(QStringLiteral("select * from item where id = 1"));
    query.open();
    EXPECT_EQ(query.findField(QString::fromLatin1(OracleQuery::RowIdField)), nullptr);
    // Editing the row in memory is allowed; the refusal comes at post(), as a DataError because
    // the database is not at fault.
    query.edit();
    query.fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("x"));
    EXPECT_THROW(query.post(), DataError);
}

// Rows found by key fields: a change that would hit no row or two rows is undone and reported,
// and the data set keeps the row as read; with and without auto-commit.
TEST_F(OracleQueryTest, KeyFieldWriteBackMustAffectExactlyOneRow)
{
    exec(QStringLiteral("create table pair (k number(9), name varchar2(10))"));
    exec(QStringLiteral("insert into pair values (1, 'a')"));
    exec(QStringLiteral("insert into pair values (1, 'b')"));
    exec(QStringLiteral("insert into pair values (2, 'c')"));
    exec(QStringLiteral("commit"));
    for (const bool autoCommit : {false, true}) {
        SCOPED_TRACE(autoCommit ? "auto-commit" : "in a transaction");
        session.setAutoCommit(autoCommit);
        query.close();
        // This join yields no rowid field, so rows must be found by K in the table named below.
        // Since dual has one row, the result is the three rows of pair, in the order a, b, c.
        query.setSql(QStringLiteral("select p.k, p.name from pair p, dual order by p.k, p.name"));
        query.setUpdatingTable(QStringLiteral("pair"));
        query.setKeyFields(QStringLiteral("K"));
        query.open();
        ASSERT_EQ(query.findField(QString::fromLatin1(OracleQuery::RowIdField)), nullptr);

        query.first();
        query.edit();
        query.fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("z"));
        EXPECT_THROW(query.post(), OracleError) << "two rows share the key";
        EXPECT_EQ(query.state(), DataSetState::Edit);
        query.cancel();
        EXPECT_EQ(field("NAME"), QStringLiteral("a"));
        // With auto-commit on, an update that had been let through would already be visible here.
        EXPECT_EQ(value(QStringLiteral("select count(*) from pair where name = 'z'")), 0.0);

        // Moves the key away behind the query's back. The query still holds k = 2, so its delete
        // matches no row.
        exec(QStringLiteral("update pair set k = 3 where k = 2"));
        exec(QStringLiteral("commit"));
        query.last();
        EXPECT_THROW(query.deleteRecord(), OracleError) << "the row is gone";
        EXPECT_EQ(query.recordCount(), 3);
        // Restores the key, so that the row still current in the query matches exactly one row
        // again and the next post can succeed.
        exec(QStringLiteral("update pair set k = 2 where k = 3"));
        exec(QStringLiteral("commit"));

        query.edit();
        query.fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("d"));
        query.post();
        session.commit();
        EXPECT_EQ(value(QStringLiteral("select name from pair where k = 2")), QStringLiteral("d"));
        // Puts the name back, so that the second pass starts from the same data as the first.
        exec(QStringLiteral("update pair set name = 'c' where k = 2"));
        exec(QStringLiteral("commit"));
    }
}

// A row another session holds is not waited for: posting or deleting it fails at once with
// ORA-00054, nothing is written and the row stays in its edit state; once that session lets go of
// it, the same post goes through.
using SessionServerWaitRowLock = OracleQueryTest;

TEST_F(SessionServerWaitRowLock, ARowAnotherSessionHoldsFailsAtOnceWithOra00054AndStaysInEdit)
{
    query.setSql(QStringLiteral("select * from item where id <= 3 order by id"));
    query.setUpdatable(true);
    query.open();
    // Left uncommitted on purpose: the lock lasts until the rollback below. Setting the price to
    // itself leaves the data unchanged.
    exec(QStringLiteral("update item set price = price where id = 2")); // the other session holds row 2
    // A post that would wait for the other session is broken, so that the test ends either way.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [this] { session.breakExec(); });
    // The delete goes first because its failure returns to Browse. The failed update leaves the
    // row in Edit, which the post after the rollback relies on.
    for (const bool remove : {true, false}) {
        SCOPED_TRACE(remove ? "delete" : "update");
        query.setRecNo(2);
        watchdog.start(10000);
        try {
            if (remove) {
                query.deleteRecord();
            } else {
                query.edit();
                query.fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("renamed"));
                query.post();
            }
            ADD_FAILURE() << "the locked row was written";
        } catch (const OracleError &error) {
            EXPECT_EQ(error.code(), 54) << error.message().toStdString();
        }
        // Stopped after each attempt, so that a late timeout cannot break a later, unrelated call.
        watchdog.stop();
        EXPECT_EQ(query.recordCount(), 3);
        EXPECT_EQ(query.state(), remove ? DataSetState::Browse : DataSetState::Edit);
    }
    exec(QStringLiteral("rollback"));
    EXPECT_EQ(value(QStringLiteral("select name from item where id = 2")), QStringLiteral("item 2"));
    // No new edit is needed: the row kept its changed name through the failure.
    query.post();
    session.commit();
    EXPECT_EQ(value(QStringLiteral("select name from item where id = 2")), QStringLiteral("renamed"));
}

TEST_F(OracleQueryTest, BreakFromAnotherThreadEndsTheOpen)
{
    ScriptedResponse slow = respond("from slow_view");
    // Far longer than the 10 seconds allowed below, so an open that ends in time was ended by the
    // break and not by the response arriving.
    slow.delayMs = 30000;
    database->responses().add(slow);
    query.setSql(QStringLiteral("select * from slow_view"));
    std::thread breaker([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        query.breakExec();
    });
    QElapsedTimer timer;
    timer.start();
    try {
        query.open();
        ADD_FAILURE() << "no error";
    } catch (const OracleError &error) {
        EXPECT_EQ(error.code(), OracleError::CancelledCode) << error.message().toStdString();
    }
    // A thread must be joined before its object is destroyed, or the program terminates. Joining
    // here also makes sure the break is over before the query is used again.
    breaker.join();
    EXPECT_LT(timer.elapsed(), 10000);
    EXPECT_FALSE(query.isActive());

    query.setSql(QStringLiteral("select id from item"));
    query.open();
    EXPECT_TRUE(query.isActive()) << "the session stays usable";
}

// A connection lost while opening is logged on again and the open repeated; a statement that
// changes data is not repeated, so its work is not done twice.
TEST_F(OracleQueryTest, ALostConnectionRepeatsOpeningButNotChanges)
{
    session.setConnectionLostHandler([](ConnectionLostCause) { return rmReconnectExecute; });
    ScriptedResponse loss = respond("^select id from item");
    loss.loseConnection = true;
    // Only the first matching statement loses the connection, so the repeated open reaches the
    // real table.
    loss.times = 1;
    database->responses().add(loss);
    query.setSql(QStringLiteral("select id from item order by id"));
    query.open();
    // One page of the default size, since this test sets no page size.
    EXPECT_EQ(query.recordCount(), 25);
    EXPECT_TRUE(session.isConnected());

    query.close();
    ScriptedResponse dmlLoss = respond("^update item");
    dmlLoss.loseConnection = true;
    dmlLoss.times = 1;
    database->responses().add(dmlLoss);
    query.setSql(QStringLiteral("update item set price = price + 1 where id = 1"));
    try {
        query.execute();
        ADD_FAILURE() << "no error";
    } catch (const OracleError &error) {
        // The handler still asks to reconnect and execute again, yet for an update the loss is
        // reported to the caller, who must decide whether to repeat it.
        EXPECT_TRUE(error.isConnectionLoss());
    }
    EXPECT_TRUE(session.isConnected()) << "logged on again";
    // Still the price from SetUp, 1 / 4.
    EXPECT_EQ(value(QStringLiteral("select price from item where id = 1")).toDouble(), 0.25);
}

} // namespace

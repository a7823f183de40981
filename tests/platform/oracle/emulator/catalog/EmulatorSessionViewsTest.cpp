/*
 * Checks the V$ views that describe sessions, statement texts, open cursors and long operations,
 * along with some USERENV values and RAW conversions. Several tests open a second session with
 * logon and watch it from the fixture's connection, so that one session's activity can be seen
 * from outside. Expected ids come from SqlIdentity::of applied to the statement text, so that text
 * must match what was run character by character. The order of calls matters too: every statement
 * run on a session changes what the views show as its current or previous one, so a session is
 * asked for its SID before it runs the statement under test.
 */
#include "tests/platform/oracle/emulator/EmulatorFixture.h"

#include "platform/oracle/emulator/database/SqlArea.h"

#include <QThread>
#include <atomic>
#include <thread>

namespace {

// Adds a reader for a whole session row, so that a test can check many columns of one snapshot
// without running further statements in between.
class EmulatorSessionViewsTest : public EmulatorFixture
{
protected:
    // One row of V$SESSION by SID, as a map of column names to values.
    QVariantMap sessionRow(const QVariant &sid)
    {
        // A cursor is used directly because the column names are needed as well as the values. The
        // statement text is repeated in the test that checks the caller's own SQL_ID, so the two
        // must stay identical.
        auto cursor = connection->createCursor();
        cursor->prepare(QStringLiteral("select * from v$session where sid = :sid"));
        std::vector<BindValue> list = binds({{QStringLiteral("sid"), sid}});
        cursor->execute(list);
        QList<DriverRow> rows;
        // Two rows are asked for although one is expected, so that a duplicate SID is noticed
        // rather than cut off.
        cursor->fetch(2, rows);
        QVariantMap row;
        // The fatal assertion macros return without a value and cannot be used here. The failure
        // is recorded and an empty map returned, in which each lookup by the caller yields a null
        // value.
        if (rows.size() != 1) {
            ADD_FAILURE() << rows.size() << " rows for SID " << sid.toString().toStdString();
            return row;
        }
        const QList<ColumnInfo> columns = cursor->columns();
        for (int i = 0; i < columns.size(); ++i)
            row.insert(columns.at(i).name, rows.first().value(i));
        return row;
    }
};

TEST_F(EmulatorSessionViewsTest, IdsDerivedFromTheTextAreTheServersOwn)
{
    // Pins the derived ids to fixed values, which the other tests build on when they call
    // SqlIdentity::of for their expectations. A single trailing blank already makes a different
    // statement.
    const SqlIdentity identity = SqlIdentity::of(QStringLiteral("select * from dual"));
    EXPECT_EQ(identity.sqlId, QStringLiteral("a5ks9fhw2v9s1"));
    EXPECT_EQ(identity.hashValue, 942515969);
    EXPECT_EQ(identity.address.size(), 8);
    EXPECT_NE(SqlIdentity::of(QStringLiteral("select * from dual ")).sqlId, identity.sqlId);
}

// The calling session is in a call while it reads the view; the other one sits between calls with
// its last statement as the previous one.
TEST_F(EmulatorSessionViewsTest, SessionRowsShowWhatEachSessionRunsNow)
{
    const auto other = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    const QString otherStatement = QStringLiteral("select 42 from dual");
    // The SID is read before otherStatement runs; the other way round, this query would be the
    // session's previous statement.
    const QVariant otherSid = query(QStringLiteral("select sys_context('userenv', 'sid') from dual"), {}, other.get()).first().value(0);
    exec(otherStatement, {}, other.get());
    // This has to be the last statement on the own connection before sessionRow, because its text
    // is expected as PREV_SQL_ID below.
    const QVariant ownSid = value(QStringLiteral("select sys_context('userenv', 'sid') from dual"));

    const QVariantMap own = sessionRow(ownSid);
    EXPECT_EQ(own.value(QStringLiteral("STATUS")), QStringLiteral("ACTIVE"));
    // The session sees itself while running the query inside sessionRow, so that text is the
    // current statement.
    EXPECT_EQ(own.value(QStringLiteral("SQL_ID")), SqlIdentity::of(QStringLiteral("select * from v$session where sid = :sid")).sqlId);
    EXPECT_EQ(own.value(QStringLiteral("COMMAND")), 3.0);
    EXPECT_EQ(own.value(QStringLiteral("PREV_SQL_ID")), SqlIdentity::of(QStringLiteral("select sys_context('userenv', 'sid') from dual")).sqlId);
    EXPECT_EQ(own.value(QStringLiteral("USER#")), value(QStringLiteral("select user_id from all_users where username = 'SCOTT'")));
    EXPECT_EQ(own.value(QStringLiteral("TYPE")), QStringLiteral("USER"));
    EXPECT_EQ(own.value(QStringLiteral("SERVER")), QStringLiteral("DEDICATED"));
    // The process address must lead to exactly one process: a missing one would give 0, a shared
    // address more than 1.
    EXPECT_EQ(value(QStringLiteral("select count(*) from v$process p, v$session s where p.addr = s.paddr and s.sid = :sid"),
                    {{QStringLiteral("sid"), ownSid}}),
              1.0);

    const QVariantMap idle = sessionRow(otherSid);
    EXPECT_EQ(idle.value(QStringLiteral("STATUS")), QStringLiteral("INACTIVE"));
    // Between calls the SQL id is null, but the hash value is the number 0 and not null.
    EXPECT_TRUE(idle.value(QStringLiteral("SQL_ID")).isNull());
    EXPECT_EQ(idle.value(QStringLiteral("SQL_HASH_VALUE")), 0.0);
    const SqlIdentity last = SqlIdentity::of(otherStatement);
    EXPECT_EQ(idle.value(QStringLiteral("PREV_SQL_ID")), last.sqlId);
    EXPECT_EQ(idle.value(QStringLiteral("PREV_HASH_VALUE")), double(last.hashValue));
    EXPECT_EQ(idle.value(QStringLiteral("PREV_SQL_ADDR")), last.address);
    EXPECT_EQ(idle.value(QStringLiteral("EVENT")), QStringLiteral("SQL*Net message from client"));
    EXPECT_EQ(idle.value(QStringLiteral("SQL_TRACE")), QStringLiteral("DISABLED"));

    // Background processes have no user, so the session list leaves them out.
    EXPECT_GT(value(QStringLiteral("select count(*) from v$session where type = 'BACKGROUND' and username is null")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from v$session where username is not null")), 2.0);
    // Each session, background ones included, is expected to have one row in the wait view, so the
    // totals agree.
    EXPECT_EQ(value(QStringLiteral("select count(*) from v$session_wait")), value(QStringLiteral("select count(*) from v$session")));
}

// A staged slow answer keeps the other session in its call without the database: it shows ACTIVE with
// the statement it runs, and INACTIVE with it as the last one once the call returns.
TEST_F(EmulatorSessionViewsTest, ASessionInACallShowsActiveWithItsStatement)
{
    const auto other = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    const QVariant otherSid = query(QStringLiteral("select sys_context('userenv', 'sid') from dual"), {}, other.get()).first().value(0);
    const QString slow = QStringLiteral("update slow_table set n = 1");
    ScriptedResponse response;
    response.pattern = QRegularExpression(QStringLiteral("^update slow_table"));
    response.delayMs = 2000;
    // The response must be registered before the thread starts, or the update could run without
    // meeting the delay.
    database->responses().add(response);
    // Written by the thread and read by the polling loop, hence atomic. It ends the loop if the
    // call returns before its statement was ever seen.
    std::atomic<bool> returned{false};
    // The thread uses the other session and holds references to locals, so until join() nothing
    // else may touch that session. Checks before join() should stay non-fatal: returning early
    // would destroy a joinable std::thread, which terminates the program.
    std::thread call([&] {
        exec(slow, {}, other.get());
        returned = true;
    });
    QVariantMap row = sessionRow(otherSid);
    // The call that parses the statement comes first; the one that runs it holds on.
    while (row.value(QStringLiteral("SQL_ID")).toString() != SqlIdentity::of(slow).sqlId && !returned) {
        // With a delay of 2000 ms, a pause of 20 ms leaves room for many looks at the row while
        // the call is held.
        QThread::msleep(20);
        row = sessionRow(otherSid);
    }
    EXPECT_EQ(row.value(QStringLiteral("SQL_ID")), SqlIdentity::of(slow).sqlId);
    EXPECT_EQ(row.value(QStringLiteral("STATUS")), QStringLiteral("ACTIVE"));
    // The command number follows the kind of statement: 6 for this update, where the select in the
    // test above gave 3.
    EXPECT_EQ(row.value(QStringLiteral("COMMAND")), 6.0);
    EXPECT_EQ(row.value(QStringLiteral("EVENT")), QStringLiteral("SQL*Net message to client"));
    // Only after the join is the call surely over, so the row read next must show INACTIVE.
    call.join();
    row = sessionRow(otherSid);
    EXPECT_EQ(row.value(QStringLiteral("STATUS")), QStringLiteral("INACTIVE"));
    EXPECT_EQ(row.value(QStringLiteral("PREV_SQL_ID")), SqlIdentity::of(slow).sqlId);
}

// The session browser's SQL text tab: the address as hex text, the hash value as text.
TEST_F(EmulatorSessionViewsTest, TextPiecesJoinToTheStatement)
{
    const auto other = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    // Long enough for several pieces, and with a line break inside, which one of the text views
    // keeps and the other must not contain.
    const QString statement = QStringLiteral("select 'a rather long literal that needs more than one piece' as first_column,\n"
                                             "       'and a second line with more of it' as second_column from dual");
    const QVariant otherSid = query(QStringLiteral("select sys_context('userenv', 'sid') from dual"), {}, other.get()).first().value(0);
    exec(statement, {}, other.get());
    const QList<DriverRow> session = query(QStringLiteral("select rawtohex(prev_sql_addr), to_char(prev_hash_value) from v$session "
                                                          "where sid = :sid"),
                                           {{QStringLiteral("sid"), otherSid}});
    ASSERT_EQ(session.size(), 1);
    // Address and hash value go in as the texts read above. hextoraw turns the address back into
    // raw bytes, and ordering by piece is needed to join the text correctly.
    const QList<DriverRow> pieces = query(QStringLiteral("select sql_text, piece from v$sqltext_with_newlines where address = "
                                                         "hextoraw(:sql_address) and hash_value = :sql_hash_value order by piece"),
                                          {{QStringLiteral("sql_address"), session.first().value(0)},
                                           {QStringLiteral("sql_hash_value"), session.first().value(1)}});
    // Division rounded up: the statement has 148 characters, so (148 + 63) / 64 gives 3 pieces of
    // 64, 64 and 20 characters. Pieces count from 0, so the last one is number 2.
    ASSERT_EQ(pieces.size(), (statement.size() + 63) / 64);
    QString joined;
    for (const DriverRow &piece : pieces) {
        EXPECT_LE(piece.value(0).toString().size(), 64);
        joined += piece.value(0).toString();
    }
    EXPECT_EQ(joined, statement);
    EXPECT_EQ(pieces.last().value(1), double(pieces.size() - 1));
    EXPECT_EQ(value(QStringLiteral("select count(*) from v$sqltext where sql_text like '%' || chr(10) || '%'")), 0.0);
}

TEST_F(EmulatorSessionViewsTest, TheSqlAreaCountsExecutionsAndRowsOfTheNewestTexts)
{
    exec(QStringLiteral("create table t (n number)"));
    // The same text three times must share one entry: 3 executions with 2 rows each make the 6
    // rows processed. The query that reads the entry starts with "select" and so does not match
    // its own pattern.
    for (int i = 0; i < 3; ++i)
        exec(QStringLiteral("insert into t select level from dual connect by level <= 2"));
    query(QStringLiteral("select * from t"));
    const QList<DriverRow> insert = query(QStringLiteral("select executions, rows_processed, command_type, parsing_schema_name, sql_id, "
                                                         "elapsed_time from v$sql where sql_text like 'insert into t%'"));
    ASSERT_EQ(insert.size(), 1);
    EXPECT_EQ(insert.first().value(0), 3.0);
    EXPECT_EQ(insert.first().value(1), 6.0);
    EXPECT_EQ(insert.first().value(2), 2.0);
    EXPECT_EQ(insert.first().value(3), QStringLiteral("SCOTT"));
    EXPECT_EQ(insert.first().value(4), SqlIdentity::of(QStringLiteral("insert into t select level from dual connect by level <= 2")).sqlId);
    // Only a lower bound is possible here, since the time taken varies from run to run.
    EXPECT_GE(insert.first().value(5).toDouble(), 0.0);
    // Fetched rows count too.
    EXPECT_EQ(value(QStringLiteral("select rows_processed from v$sqlarea where sql_text = 'select * from t'")), 6.0);

    // Each round runs a different text, enough of them to fill the area and push out the earlier
    // statements. The count then stays at Capacity even though the counting queries add entries
    // too. The check for "select 1999 from dual" needs a Capacity of at least 2000, as the loop
    // would otherwise never run that text.
    for (int i = 0; i < SqlArea::Capacity; ++i)
        exec(QStringLiteral("select %1 from dual").arg(i));
    EXPECT_EQ(value(QStringLiteral("select count(*) from v$sqlarea")), double(SqlArea::Capacity));
    EXPECT_EQ(value(QStringLiteral("select count(*) from v$sql where sql_text = 'select * from t'")), 0.0);
    EXPECT_EQ(value(QStringLiteral("select count(*) from v$sql where sql_text = 'select 1999 from dual'")), 1.0);
}

TEST_F(EmulatorSessionViewsTest, OpenCursorsAreTheSessionsPreparedStatements)
{
    const auto other = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    const QVariant otherSid = query(QStringLiteral("select sys_context('userenv', 'sid') from dual"), {}, other.get()).first().value(0);
    const QString count = QStringLiteral("select count(*) from v$open_cursor where sid = :sid and sql_text = 'select 7 from dual'");
    {
        // The cursor is prepared but never executed, which is enough for it to be listed. The
        // enclosing block ends its life, and the count after it must drop to 0.
        auto cursor = other->createCursor();
        cursor->prepare(QStringLiteral("select 7 from dual"));
        EXPECT_EQ(value(count, {{QStringLiteral("sid"), otherSid}}), 1.0);
        EXPECT_EQ(value(QStringLiteral("select user_name from v$open_cursor where sid = :sid and rownum = 1"), {{QStringLiteral("sid"), otherSid}}),
                  QStringLiteral("SCOTT"));
    }
    EXPECT_EQ(value(count, {{QStringLiteral("sid"), otherSid}}), 0.0);
}

TEST_F(EmulatorSessionViewsTest, LongOperationsReportedByTheSessionShowUntilItEnds)
{
    // The first call stores the new row's index in r, and the second passes it back to update that
    // row. This is why one row is expected, with 3 of 4 done, and not two.
    exec(QStringLiteral(
        "declare r binary_integer := dbms_application_info.set_session_longops_nohint; s binary_integer; "
        "begin dbms_application_info.set_session_longops(r, s, 'Load', 10, 0, 1, 4, 'table', 'rows'); "
        "dbms_application_info.set_session_longops(r, s, 'Load', 10, 0, 3, 4, 'table', 'rows'); end;"));
    const QList<DriverRow> rows = query(QStringLiteral("select opname, sofar, totalwork, units, message, time_remaining, sid "
                                                       "from v$session_longops"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value(0), QStringLiteral("Load"));
    EXPECT_EQ(rows.first().value(1), 3.0);
    EXPECT_EQ(rows.first().value(2), 4.0);
    EXPECT_EQ(rows.first().value(3), QStringLiteral("rows"));
    // The message is put together from the arguments: name "Load", target description "table",
    // target 10, progress 3 out of 4, and the units "rows".
    EXPECT_EQ(rows.first().value(4), QStringLiteral("Load: table 10: 3 out of 4 rows done"));
    EXPECT_EQ(rows.first().value(6), value(QStringLiteral("select sys_context('userenv', 'sid') from dual")));
    // Ends the session that reported the operation. The fixture's connection is gone from here on,
    // so the last query has to name the new session explicitly.
    connection.reset();
    const auto other = logon(QStringLiteral("SCOTT"), QStringLiteral("tiger"));
    EXPECT_TRUE(query(QStringLiteral("select * from v$session_longops"), {}, other.get()).isEmpty());
}

TEST_F(EmulatorSessionViewsTest, UserEnvironmentAndRawConversions)
{
    // Sets the module name that the MODULE case below reads back.
    exec(QStringLiteral("begin dbms_application_info.set_module('Reports', null); end;"));
    const struct
    {
        const char *parameter;
        QVariant expected;
    } cases[] = {
        {"PROXY_USER", QVariant()},
        {"AUTHENTICATED_IDENTITY", QStringLiteral("SCOTT")},
        {"MODULE", QStringLiteral("Reports")},
        {"NLS_CALENDAR", QStringLiteral("GREGORIAN")},
        {"NLS_CURRENCY", QStringLiteral("$")},
        {"NLS_DATE_LANGUAGE", QStringLiteral("AMERICAN")},
        {"NLS_SORT", QStringLiteral("BINARY")},
        {"NLS_TERRITORY", QStringLiteral("AMERICA")},
    };
    // The parameter name is passed as a bind and also printed on failure, as the loop would
    // otherwise not tell which case went wrong.
    for (const auto &[parameter, expected] : cases) {
        EXPECT_EQ(value(QStringLiteral("select sys_context('userenv', :p) from dual"), {{QStringLiteral("p"), QString::fromLatin1(parameter)}}),
                  expected)
            << parameter;
    }
    EXPECT_EQ(value(QStringLiteral("select rawtohex(hextoraw('0a1b')) from dual")), QStringLiteral("0A1B"));
    // An odd number of digits gets a leading zero: 'abc' is read as 0abc and gives the two bytes
    // 0A and BC.
    EXPECT_EQ(value(QStringLiteral("select hextoraw('abc') from dual")), QByteArray::fromHex("0abc"));
    EXPECT_TRUE(value(QStringLiteral("select hextoraw(null) from dual")).isNull());
    EXPECT_EQ(errorOf(QStringLiteral("select hextoraw('xyz') from dual")).code(), 1465);
    // A column typed by its first row (NULL there) still gives a later RAW as its hex digits.
    const QList<DriverRow> rows = query(QStringLiteral("select null r from dual union all select hextoraw('0aff') from dual"));
    // Guards the access to the second row, which is the one holding the RAW value.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(1).value(0).toString(), QStringLiteral("0AFF"));
}

// The session browser's trace commands call DBMS_SYSTEM, which a user sees only when granted it: its
// message then tells how to grant it.
TEST_F(EmulatorSessionViewsTest, TheSystemPackageStaysUnknown)
{
    // The block must fail when it is compiled, with ORA-06550 as the outer error and PLS-00201 for
    // the undeclared name inside it. Both codes are looked for, since the message carries them
    // together.
    const OracleError error = errorOf(QStringLiteral("begin DBMS_System.Set_Ev(1, 2, 10046, 12, ''); end;"));
    EXPECT_TRUE(error.message().contains(QStringLiteral("ORA-06550"))) << error.message().toStdString();
    EXPECT_TRUE(error.message().contains(QStringLiteral("PLS-00201"))) << error.message().toStdString();
}

} // namespace

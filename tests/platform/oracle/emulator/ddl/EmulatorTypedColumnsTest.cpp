/*
 * Checks that NUMBER, DATE and TIMESTAMP columns convert text on the way in or refuse it with
 * Oracle's error, whichever statement writes it. The fixture creates ORDERS; the tests write to it
 * through errorOf or exec and read it back in a fixed text form, often through row, so that the
 * session's date formats cannot colour the result. Further tests cover bound values, a table of
 * 1,000 columns and DDL that changes a table. The migration test works below the SQL layer, on a
 * SQLite file whose table was made without the emulator's DDL.
 */
#include "platform/oracle/emulator/sqlite/SqliteStatement.h"
#include "tests/platform/oracle/emulator/EmulatorFixture.h"

#include <QTemporaryDir>

namespace {

// NUMBER, DATE and TIMESTAMP columns keep numbers and dates, however a value reaches them.
class EmulatorTypedColumnsTest : public EmulatorFixture
{
protected:
    void SetUp() override
    {
        EmulatorFixture::SetUp();
        exec(QStringLiteral("create table orders (id number primary key, order_date date, shipped timestamp, amount number(10,2), "
                            "note varchar2(20))"));
    }

    // The error code a statement raises, 0 when it runs.
    int errorOf(const QString &sql, const QVariantMap &values = {})
    {
        // Returns a bare number and takes bound values; in this class it hides the inherited
        // errorOf, which returns the error itself.
        try {
            exec(sql, values);
            return 0;
        } catch (const OracleError &error) {
            return error.code();
        }
    }

    // A row as text: its date and timestamp in a fixed format, its amount plus one (so a number).
    QString row(int id)
    {
        // Nulls leave their place empty, so a row with just a date reads "01.12.2026
        // 00:00:00|||dated" and an amount of 12 shows as 13. An id that is not in the table gives
        // an empty string. The last field tells a null date from one that merely prints as
        // nothing.
        return joinedRows(QStringLiteral("select to_char(order_date, 'DD.MM.YYYY HH24:MI:SS'), to_char(shipped, 'DD.MM.YYYY HH24:MI:SS'), "
                                         "amount + 1, case when order_date is null then 'no date' else 'dated' end "
                                         "from orders where id = %1")
                              .arg(id),
                          u'|', u'/');
    }
};

TEST_F(EmulatorTypedColumnsTest, EveryWriteConvertsTextWithTheSessionsFormatsOrRefusesIt)
{
    struct Case
    {
        // The cases run in order on one table and in one session. A refused insert leaves its id
        // free for the next case, as with id 2, and a refused update must show the row as it was
        // before. The two ALTER SESSION steps change what later text is accepted.
        const char *statement;
        // The number tells why text was refused: 1861 for text that does not match the format,
        // 1843 for an unknown month, 1858 for a letter where a digit belongs, 1722 for an invalid
        // number and 932 for a number given to a DATE column.
        int error;
        int id;             // the row to look at after it
        const char *stored; // that row as `row` shows it; "" for none
    };
    // Under the default formats a DATE column refuses '2026-12-01', while a TIMESTAMP column takes
    // '2026-12-01 10:30:15'. The 10.30.15 PM text is stored as 22:30:15. The empty string counts
    // as null, so id 2 is stored with no date and no error.
    const Case cases[] = {
        // INSERT with literals, in and out of the default formats.
        {"insert into orders (id, order_date) values (1, '01-DEC-26')", 0, 1, "01.12.2026 00:00:00|||dated"},
        {"insert into orders (id, order_date) values (2, '2026-12-01')", 1861, 2, ""},
        {"insert into orders (id, order_date) values (2, '01-ABC-26')", 1843, 2, ""},
        {"insert into orders (id, order_date) values (2, '')", 0, 2, "|||no date"},
        {"insert into orders (id, amount) values (3, ' 12 ')", 0, 3, "||13|no date"},
        {"insert into orders (id, amount) values (4, '1e3')", 0, 4, "||1001|no date"},
        {"insert into orders (id, amount) values (5, '12a')", 1722, 5, ""},
        {"insert into orders (id, shipped) values (6, '01-DEC-26 10.30.15.250000 PM')", 0, 6, "|01.12.2026 22:30:15||no date"},
        {"insert into orders (id, shipped) values (7, '2026-12-01 10:30:15')", 0, 7, "|01.12.2026 10:30:15||no date"},
        {"insert into orders values (8, '02-DEC-26', null, '7.5', 'x')", 0, 8, "02.12.2026 00:00:00||8.5|dated"},
        {"insert into orders (id, order_date) values (9, 20261201)", 932, 9, ""},
        // UPDATE, INSERT ... SELECT, MERGE and PL/SQL's DML convert as INSERT does.
        {"update orders set order_date = '15-JAN-27' where id = 1", 0, 1, "15.01.2027 00:00:00|||dated"},
        {"update orders set order_date = 'bogus' where id = 1", 1858, 1, "15.01.2027 00:00:00|||dated"},
        {"update orders set amount = 'ten' where id = 8", 1722, 8, "02.12.2026 00:00:00||8.5|dated"},
        {"insert into orders (id, order_date) select 10, '03-DEC-26' from dual", 0, 10, "03.12.2026 00:00:00|||dated"},
        {"merge into orders o using (select 10 id, '04-DEC-26' d from dual) s on (o.id = s.id) "
         "when matched then update set o.order_date = s.d",
         0, 10, "04.12.2026 00:00:00|||dated"},
        {"merge into orders o using (select 11 id, '05-DEC-26' d from dual) s on (o.id = s.id) "
         "when not matched then insert (id, order_date) values (s.id, s.d)",
         0, 11, "05.12.2026 00:00:00|||dated"},
        {"insert all into orders (id, order_date) values (15, d) select '07-DEC-26' d from dual", 0, 15, "07.12.2026 00:00:00|||dated"},
        {"begin dbms_errlog.create_error_log('ORDERS'); end;", 0, 16, ""},
        {"insert into orders (id, order_date) select level + 15, case level when 1 then '08-DEC-26' else 'bad' end from dual "
         "connect by level <= 2 log errors reject limit unlimited",
         0, 16, "08.12.2026 00:00:00|||dated"},
        {"begin insert into orders (id, order_date, amount) values (12, '06-DEC-26', '2'); end;", 0, 12, "06.12.2026 00:00:00||3|dated"},
        {"begin update orders set order_date = '2026-12-06' where id = 12; end;", 1861, 12, "06.12.2026 00:00:00||3|dated"},
        // With the session's format changed, the text of that format is taken and the default's refused.
        {"alter session set nls_date_format = 'YYYY-MM-DD'", 0, 13, ""},
        {"insert into orders (id, order_date) values (13, '2026-12-01')", 0, 13, "01.12.2026 00:00:00|||dated"},
        {"insert into orders (id, order_date) values (14, '01-DEC-26')", 1858, 14, ""},
        {"alter session set nls_timestamp_format = 'YYYY-MM-DD HH24:MI:SS.FF'", 0, 14, ""},
        {"insert into orders (id, shipped) values (14, '2026-12-01 23:59:59.999')", 0, 14, "|01.12.2026 23:59:59||no date"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(errorOf(QString::fromUtf8(c.statement)), c.error) << c.statement;
        // Checked after failures too, since a refused statement must neither add a row nor alter
        // one.
        EXPECT_EQ(row(c.id), QString::fromUtf8(c.stored)) << c.statement;
    }
    // The LOG ERRORS insert produced ids 16 and 17. The first was stored; the second carried the
    // text 'bad', so it went to the error table with code 1858 and did not make the statement
    // fail.
    EXPECT_EQ(joinedRows(QStringLiteral("select ora_err_number$, id from err$_orders"), u',', u'/'), QStringLiteral("1858,17"));
}

TEST_F(EmulatorTypedColumnsTest, BoundTextIsConvertedAsLiteralTextIs)
{
    const QString insert = QStringLiteral("insert into orders (id, order_date, amount) values (:id, :d, :a)");
    exec(insert, {{QStringLiteral("id"), 1}, {QStringLiteral("d"), QStringLiteral("01-DEC-26")}, {QStringLiteral("a"), QStringLiteral("4.25")}});
    EXPECT_EQ(row(1), QStringLiteral("01.12.2026 00:00:00||5.25|dated"));
    // A bound date value is not text and passes no format, so its time of 09:00 is kept.
    exec(insert, {{QStringLiteral("id"), 2}, {QStringLiteral("d"), QDateTime(QDate(2026, 12, 2), QTime(9, 0))}, {QStringLiteral("a"), 3}});
    EXPECT_EQ(row(2), QStringLiteral("02.12.2026 09:00:00||4|dated"));
    EXPECT_EQ(errorOf(insert, {{QStringLiteral("id"), 3}, {QStringLiteral("d"), QStringLiteral("2026-12-03")}, {QStringLiteral("a"), 1}}), 1861);
    // The empty string is bound for the date and counts as null, which is accepted; the 1722 comes
    // from the 'x' in the amount.
    EXPECT_EQ(errorOf(insert, {{QStringLiteral("id"), 3}, {QStringLiteral("d"), QString()}, {QStringLiteral("a"), QStringLiteral("x")}}), 1722);
    // Just ids 1 and 2 were stored; both attempts with id 3 failed as a whole.
    EXPECT_EQ(value(QStringLiteral("select count(*) from orders")).toInt(), 2);
}

// Oracle allows 1,000 columns a table: every one of them typed, the table is created and converts.
TEST_F(EmulatorTypedColumnsTest, ATableOfAThousandTypedColumnsIsCreatedAndConverts)
{
    QStringList columns;
    // Even numbers become DATE and odd ones NUMBER, so the last two columns, c998 and c999, are
    // one of each.
    for (int i = 0; i < 1000; ++i)
        columns << QStringLiteral("c%1 %2").arg(i).arg(i % 2 ? QStringLiteral("number") : QStringLiteral("date"));
    exec(QStringLiteral("create table wide (%1)").arg(columns.join(QStringLiteral(", "))));
    // Writing to the last two columns shows that the conversion reaches the end of the list and
    // does not stop at some limit before it.
    exec(QStringLiteral("insert into wide (c998, c999) values ('01-DEC-26', '42')"));
    EXPECT_EQ(value(QStringLiteral("select to_char(c998, 'DD.MM.YYYY') || '|' || (c999 + 1) from wide")).toString(),
              QStringLiteral("01.12.2026|43"));
    EXPECT_EQ(errorOf(QStringLiteral("update wide set c999 = 'x'")), 1722);
}

// The conversion follows the table through DDL: new columns, changed types, copies and renames.
TEST_F(EmulatorTypedColumnsTest, ColumnsAddedChangedCopiedOrRenamedStayTyped)
{
    exec(QStringLiteral("alter table orders add (due date)"));
    // The refused insert leaves id 1 free, so the next statement can use it with text in the
    // default format.
    EXPECT_EQ(errorOf(QStringLiteral("insert into orders (id, due) values (1, '2026-12-01')")), 1861);
    exec(QStringLiteral("insert into orders (id, due) values (1, '01-DEC-26')"));
    // NOTE holds no value yet, as the row was inserted with ID and DUE alone, so the change of
    // type has no old text to deal with.
    exec(QStringLiteral("alter table orders modify (note date)"));
    exec(QStringLiteral("update orders set note = '02-DEC-26'"));
    EXPECT_EQ(value(QStringLiteral("select to_char(note, 'YYYY-MM-DD') from orders")).toString(), QStringLiteral("2026-12-02"));
    EXPECT_EQ(errorOf(QStringLiteral("update orders set note = 'x'")), 1858);
    exec(QStringLiteral("rename orders to old_orders"));
    // DUE was typed under the old table name, so this refusal shows that the conversion moved
    // along with the rename.
    EXPECT_EQ(errorOf(QStringLiteral("update old_orders set due = '2026-12-09'")), 1861);
    // The copy is given no column types of its own; they come from the query, and ID must still
    // refuse text afterwards.
    exec(QStringLiteral("create table order_copy as select * from old_orders"));
    EXPECT_EQ(errorOf(QStringLiteral("update order_copy set id = 'one'")), 1722);
    // The opposite direction: once DUE is VARCHAR2 its conversion has to go, or 'any text' would
    // be refused as a date.
    exec(QStringLiteral("alter table old_orders modify (due varchar2(20))"));
    exec(QStringLiteral("update old_orders set due = 'any text'"));
    EXPECT_EQ(value(QStringLiteral("select due from old_orders")).toString(), QStringLiteral("any text"));
}

// A file saved before its columns were typed opens with them typed: its text converted where it reads
// as a date or a number, kept where it does not.
TEST(EmulatorTypedColumnsMigration, AnOlderFilesUntypedValuesAreConvertedAsItOpens)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("old.sqlite"));
    {
        const auto database = EmulatorDatabase::createInMemory();
        database->createUser(QStringLiteral("SCOTT"), QStringLiteral("tiger"), PasswordHash::MinimumWorkFactor);
        sqlite3 *db = database->handle();
        // Creating the table straight in SQLite bypasses the emulator's CREATE TABLE, so nothing
        // is attached to it that would convert values. The quoted name is a single SQLite name
        // with a dot in it, owner and table together.
        execSqlite(db, QStringLiteral("CREATE TABLE \"SCOTT.T\" (ID NUMBER, D DATE)"));
        execSqlite(db, QStringLiteral("INSERT INTO \"SCOTT.T\" VALUES (1, '01-DEC-26'), ('2', 'not a date'), (3, NULL)"));
        database->saveCopy(path);
    }
    const auto database = EmulatorDatabase::openFile(path);
    // Reads the stored values straight from SQLite, together with their storage type, so no
    // conversion in the emulator's SQL can make them look right.
    SqliteStatement rows(database->handle(), QStringLiteral("SELECT ID, typeof(ID), D FROM \"SCOTT.T\" ORDER BY ID"));
    QStringList seen;
    while (rows.next())
        seen.append(rows.value(0).toString() + u' ' + rows.value(1).toString() + u' ' + rows.value(2).toString());
    // '01-DEC-26' is now stored as 2026-12-01 00:00:00, 'not a date' is kept as it was, and the
    // null date leaves the trailing space after the last integer.
    EXPECT_EQ(seen.join(u'|'), QStringLiteral("1 integer 2026-12-01 00:00:00|2 integer not a date|3 integer "));
    // Converting the old rows is not enough: the table must also have a trigger after opening, so
    // that later writes are handled as well. Without one the query finds no row and the value is
    // not valid.
    EXPECT_TRUE(selectSqliteValue(database->handle(), QStringLiteral("SELECT 1 FROM sqlite_schema WHERE type = 'trigger' AND tbl_name = 'SCOTT.T'"))
                    .isValid());
}

} // namespace

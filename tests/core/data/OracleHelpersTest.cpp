/*
 * Runs the data helpers against an emulated Oracle session and checks what the caller sees: the
 * message shown, the exception that ends the action, the row count and the current record. The
 * fixture swaps the message handler for one that stores each text and answers OK, so a test can
 * count messages without a dialog. It also creates table t with the rows 1 and 2 and commits them
 * before each test, and the record counts below rest on these two rows.
 */
#include "tests/platform/oracle/emulator/EmulatorSessionFixture.h"

#include "core/data/TComponentHelper.h"
#include "core/data/TDataSetHelper.h"
#include "core/data/TMemTableEhHelper.h"
#include "core/data/TOraDataSetHelper.h"
#include "core/errors/SilentAbort.h"
#include "core/messages/Messages.h"
#include "platform/data/DataError.h"
#include "platform/data/MemTable.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/script/OracleScript.h"
#include "platform/oracle/statement/OracleSql.h"

namespace {

class OracleHelpersTest : public EmulatorSessionFixture
{
protected:
    void SetUp() override
    {
        EmulatorSessionFixture::SetUp();
        // The handler captures this fixture and writes to shown, so TearDown has to take it out
        // before the fixture is destroyed.
        Messages::install([this](const MessageRequest &request) {
            shown.append(request.text);
            return int(mrOk);
        });
        exec(QStringLiteral("create table t (n number(9))"));
        exec(QStringLiteral("insert into t values (1)"));
        exec(QStringLiteral("insert into t values (2)"));
        connection->commit();
    }
    void TearDown() override
    {
        Messages::install({});
        EmulatorSessionFixture::TearDown();
    }

    QStringList shown;
};

// Every Safe operation shows the error's message and ends the action silently; an exception that
// is already a silent abort passes on without a second message.
TEST_F(OracleHelpersTest, SafeOperationsShowTheMessageAndAbortSilently)
{
    OracleQuery query(&session);
    OracleSql sql(&session);
    MemTable table;
    table.addField({QStringLiteral("ID"), FieldKind::Integer});
    // The cases share one query and one table and run in the order written. The last one depends
    // on the state CloseSafe leaves behind, so they can't be reordered freely.
    const struct
    {
        const char *what;
        std::function<void()> run;
        // A part of the expected text, since the message shown may hold more around it.
        const char *message;
    } cases[] = {
        {"OpenSafe", [&] { query.setSql(QStringLiteral("select * from missing")); TOraDataSetHelper::OpenSafe(query); },
         "ORA-00942"},
        {"ExecuteSafe of a query", [&] { query.setSql(QStringLiteral("delete from missing")); TOraDataSetHelper::ExecuteSafe(query); },
         "ORA-00942"},
        {"ExecuteSafe of a statement", [&] { sql.setSql(QStringLiteral("update missing set n = 1")); TOraSQLHelper::ExecuteSafe(sql); },
         "ORA-00942"},
        {"CloseSafe", [&] {
             table.open();
             // Throwing in BeforeClose stops the close, so the table is still open when the next
             // case starts.
             table.setHandler(DataSetEvent::BeforeClose, [](DataSet &) { throw DataError(QStringLiteral("still busy")); });
             TDataSetHelper::CloseSafe(table);
         }, "still busy"},
        {"memory table OpenSafe", [&] {
             // The handler goes first. With it in place the plain close below would throw
             // DataError itself, and the case would end before it reached OpenSafe.
             table.setHandler(DataSetEvent::BeforeClose, {});
             table.close();
             table.setHandler(DataSetEvent::BeforeOpen, [](DataSet &) { throw DataError(QStringLiteral("no room")); });
             TMemTableEhHelper::OpenSafe(table);
         }, "no room"},
    };
    for (const auto &c : cases) {
        shown.clear();
        EXPECT_THROW(c.run(), SilentAbort) << c.what;
        ASSERT_EQ(shown.size(), 1) << c.what;
        EXPECT_TRUE(shown.first().contains(QString::fromUtf8(c.message))) << c.what << ": " << shown.first().toStdString();
    }

    shown.clear();
    // The last case failed in BeforeOpen, so the table is still closed and this open fires the
    // event again.
    table.setHandler(DataSetEvent::BeforeOpen, [](DataSet &) { throw SilentAbort(); });
    EXPECT_THROW(TMemTableEhHelper::OpenSafe(table), SilentAbort);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(OracleHelpersTest, OpenRefreshOpensOrRereadsKeepingTheRecord)
{
    OracleQuery query(&session);
    query.setSql(QStringLiteral("select n from t order by n"));
    TOraDataSetHelper::OpenRefresh(query);
    ASSERT_EQ(query.recordCount(), 2);
    // The row added next sorts last, so record 2 is still n = 2 after the reread and the position
    // can be compared by number.
    query.setRecNo(2);
    exec(QStringLiteral("insert into t values (3)"));
    connection->commit();

    TOraDataSetHelper::OpenRefresh(query);
    EXPECT_EQ(query.recordCount(), 3);
    EXPECT_EQ(query.recNo(), 2);

    TOraDataSetHelper::OpenIfClose(query);
    EXPECT_EQ(query.recNo(), 2) << "an open query is left alone";
}

TEST_F(OracleHelpersTest, MinSqlCompactsTheTextAndKeepsItRunnable)
{
    OracleQuery query(&session);
    // The comments have to go before the lines are joined: a line comment left in one long line
    // would hide the from clause.
    query.setSql(QStringLiteral("select n -- the value\n  from t /* all rows */\n where n > :low"));
    // Set before MinSQL replaces the text. With low = 1 just the row 2 passes n > :low, which
    // gives the count of 1 below.
    query.paramByName(QStringLiteral("low")).value = 1;
    TOraDataSetHelper::MinSQL(query);
    EXPECT_FALSE(query.sql().contains(u"--"));
    EXPECT_FALSE(query.sql().contains(u"/*"));
    query.open();
    EXPECT_EQ(query.recordCount(), 1) << "the parameter kept its value";

    OracleSql sql(&session);
    sql.setSql(QStringLiteral("delete from t -- every row"));
    TOraSQLHelper::MinSQL(sql);
    EXPECT_EQ(sql.command().sql().trimmed(), u"delete from t");
}

TEST_F(OracleHelpersTest, SetSessionMovesTheDirectlyOwnedComponentsOnly)
{
    OracleSession other;
    // Declared after the other session, so it is destroyed first and takes its components along
    // while the session they now point to still exists.
    QObject window;
    auto *query = new OracleQuery(&session, &window);
    auto *ignored = new OracleQuery(&session, &window);
    auto *sql = new OracleSql(&session, &window);
    auto *script = new OracleScript(&session, &window);
    // The nested query belongs to this object and not to the window, one level too deep for
    // SetSession to reach.
    auto *frame = new QObject(&window);
    auto *nested = new OracleQuery(&session, frame);

    TComponentHelper::SetSession(window, &other, {ignored});

    EXPECT_EQ(query->session(), &other);
    EXPECT_EQ(sql->session(), &other);
    EXPECT_EQ(script->session(), &other);
    EXPECT_EQ(ignored->session(), &session);
    EXPECT_EQ(nested->session(), &session);
}

} // namespace

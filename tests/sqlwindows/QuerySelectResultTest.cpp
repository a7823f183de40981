#include "core/text/FeedbackTexts.h"
#include "platform/oracle/driver/ColumnInfo.h"
#include "platform/oracle/session/SessionRuns.h"
#include "sqlwindows/QueryColumnsInfo.h"
#include "sqlwindows/ResultPlaceholders.h"
#include "sqlwindows/SecondCellClick.h"
#include "tests/sqlwindows/ResultFixture.h"

#include <QSignalSpy>
#include <gmock/gmock.h>

namespace {

class QuerySelectResultTest : public ResultFixture
{
};

TEST_F(QuerySelectResultTest, PagesFollowTheRecordsPerPageUntilTheRowsEnd)
{
    createTable(60);
    result.setPaging(25, false);
    open(QStringLiteral("select n from t order by n"));
    EXPECT_EQ(result.SmartQuery.recordCount(), 25);
    EXPECT_TRUE(result.CanFetchMore());
    EXPECT_EQ(result.FetchNextPage(), 25);
    EXPECT_EQ(result.RowsSelectedText(), QStringLiteral("50 rows selected"));
    EXPECT_EQ(result.FetchNextPage(), 10);
    EXPECT_EQ(result.SmartQuery.recordCount(), 60);
    EXPECT_TRUE(result.AFetchedAll());
    EXPECT_FALSE(result.CanFetchMore());
    EXPECT_EQ(result.SmartQuery.valueAt(59, 0).toInt(), 60);

    // Fetch-all reads every row when the table opens; no rows leave nothing to fetch. Paging
    // changes only while the query is closed.
    result.setPaging(25, true);
    EXPECT_FALSE(result.pOraQuery->isFetchAll());
    result.CloseAll();
    result.setPaging(25, true);
    open(QStringLiteral("select n from t"));
    EXPECT_EQ(result.SmartQuery.recordCount(), 60);
    EXPECT_FALSE(result.CanFetchMore());
    open(QStringLiteral("select n from t where n > 100"));
    EXPECT_EQ(result.RowsSelectedText(), QStringLiteral("no rows selected"));
    EXPECT_FALSE(result.CanFetchMore());
}

TEST_F(QuerySelectResultTest, ReadingOnScrollWaitsForFieldsAndForARunOnTheSession)
{
    createTable(30);
    result.PrepareRun(QStringLiteral("select n from t"));
    result.SmartQuery.open();
    EXPECT_FALSE(result.SmartQuery.canFetchMore()); // not before the fields are set up
    result.InitVisibleFields();
    EXPECT_TRUE(result.SmartQuery.canFetchMore());
    {
        const SessionRunScope running(&session());
        EXPECT_FALSE(result.SmartQuery.canFetchMore());
        EXPECT_FALSE(result.CanFetchMore());
        EXPECT_EQ(result.FetchNextPage(), 0);
    }
    QSignalSpy fetched(&result, &QuerySelectResult::rowsFetched);
    EXPECT_EQ(result.SmartQuery.fetchMore(25), 5);
    EXPECT_EQ(fetched.count(), 1);
}

struct WriteBackCase
{
    const char *sql;
    bool hideRowIdColumn;
    bool writesBack;        // a ROWID key exists
    QStringList shown;      // the visible fields, in order
};

// The ROWID the result adds to write rows back by exists only where a row can be written back; it
// shows, read-only, where the data layer adds it unless "Hide ROWID column" is on, which hides one the
// statement selects too.
TEST_F(QuerySelectResultTest, TheWriteBackRowIdExistsOnlyWhereRowsCanBeWrittenAndShowsUnlessHidden)
{
    createTable(2);
    const WriteBackCase cases[] = {
        {"select n, name from t", false, true, {"N", "NAME", "ROWID"}},
        {"select n, name from t", true, true, {"N", "NAME"}},
        {"select * from t", false, true, {"N", "NAME", "ROWID"}},
        {"select 1 from dual", false, true, {"1", "ROWID"}},
        {"select n, count(*) over () c from t", false, true, {"N", "C", "ROWID"}},
        {"select x.*, x.rowid from t x", false, true, {"N", "NAME", "ROWID"}},
        {"select rowid, n from t", false, true, {"ROWID", "N"}},
        {"select x.*, x.rowid from t x", true, true, {"N", "NAME"}},
        {"select count(*) from t", false, false, {"COUNT(*)"}},
        {"select max(n) + 1 m from t", false, false, {"M"}},
        {"select distinct n from t", false, false, {"N"}},
        {"select n from t group by n", false, false, {"N"}},
        {"select a.n from t a, t b where a.n = b.n", false, false, {"N"}},
    };
    for (const WriteBackCase &c : cases) {
        SCOPED_TRACE(c.sql);
        result.setHideRowIdColumn(c.hideRowIdColumn);
        open(QString::fromLatin1(c.sql));
        QStringList shown;
        int rowIds = 0;
        for (int i = 0; i < result.SmartQuery.fieldCount(); ++i) {
            const Field &field = result.SmartQuery.field(i);
            if (field.isVisible())
                shown << field.name();
            if (field.name().compare(u"ROWID", Qt::CaseInsensitive) == 0 || field.name().startsWith(u"ROWID_")) {
                ++rowIds;
                EXPECT_TRUE(field.isReadOnly());
            }
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(result.bExistROWID, c.writesBack);
        EXPECT_EQ(rowIds, c.writesBack ? 1 : 0);
        if (c.writesBack) {
            EXPECT_EQ(result.SmartQuery.dataDriver()->keyFields().toUpper(), QStringLiteral("ROWID"));
        }
    }

    // The key is used: an edit reaches the database row.
    result.setHideRowIdColumn(false);
    open(QStringLiteral("select n, name from t"));
    EXPECT_FALSE(result.SmartQuery.findField(QStringLiteral("NAME"))->isReadOnly());
    result.SmartQuery.first();
    result.SmartQuery.edit();
    result.SmartQuery.setValue(1, QStringLiteral("changed"));
    result.SmartQuery.post();
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select name from t where n = 1")), QStringLiteral("changed"));
}

TEST_F(QuerySelectResultTest, LargeValuesArePlaceholdersUntilAsked)
{
    ExecuteSQLCommandDM(QStringLiteral("create table docs (id number, body clob, pic blob)"));
    ExecuteSQLCommandDM(QStringLiteral("insert into docs values (1, 'long text', null)"));
    open(QStringLiteral("select id, body, pic from docs"));
    EXPECT_EQ(result.SmartQuery.valueAt(0, 1).toString(), QStringLiteral("(CLOB)"));
    EXPECT_EQ(QString::fromUtf8(result.SmartQuery.valueAt(0, 2).toByteArray()), QStringLiteral("(BLOB)"));
    EXPECT_EQ(result.pOraQuery->valueAt(0, 1).toString(), QStringLiteral("long text"));

    const std::pair<ColumnInfo, std::optional<QString>> cases[] = {
        {{QStringLiteral("A"), OracleType::Blob, QStringLiteral("BLOB")}, QStringLiteral("(BLOB)")},
        {{QStringLiteral("A"), OracleType::LongRaw, QStringLiteral("LONG RAW")}, QStringLiteral("(BLOB)")},
        {{QStringLiteral("A"), OracleType::Long, QStringLiteral("LONG")}, QStringLiteral("(Long)")},
        {{QStringLiteral("A"), OracleType::Cursor, QStringLiteral("REF CURSOR")}, QStringLiteral("(Cursor)")},
        {{QStringLiteral("A"), OracleType::NClob, QStringLiteral("NCLOB")}, QStringLiteral("(CLOB)")},
        {{QStringLiteral("A"), OracleType::BFile, QStringLiteral("BFILE")}, QStringLiteral("(BFile)")},
        {{QStringLiteral("A"), OracleType::String, QStringLiteral("SYS.XMLTYPE")}, QStringLiteral("(XML)")},
        {{QStringLiteral("A"), OracleType::Object, QStringLiteral("SCOTT.POINT")}, QString()},
        {{QStringLiteral("A"), OracleType::Collection, QStringLiteral("SCOTT.NUM_LIST")}, QStringLiteral("(Collection)")},
        {{QStringLiteral("A"), OracleType::String, QStringLiteral("VARCHAR2")}, std::nullopt},
        {{QStringLiteral("A"), OracleType::Raw, QStringLiteral("RAW")}, std::nullopt},
    };
    for (const auto &[column, expected] : cases)
        EXPECT_EQ(ResultPlaceholder(column), expected) << column.typeName.toStdString();
}

// The status bar's column facts are read for the tables of the statement, as the dictionary
// names them: a wrong owner or an unescaped quote would give no facts or a failing read.
TEST(QueryColumnsInfoTest, ConditionNamesEachTableOnceUnderItsOwner)
{
    const struct
    {
        const char *sql;
        const char *user;
        const char *condition;
    } cases[] = {
        {"select * from dual", "scott", ""},
        {"select * from emp e, hr.dept d, emp, DUAL", "scott",
         "(t.owner,t.table_name)in(('SCOTT','EMP'),('HR','DEPT'))"},
        {"select * from hr.\"Odd'Name\"", "scott", "(t.owner,t.table_name)in(('HR','Odd''Name'))"},
        {"select * from emp", "proxy[target]", "(t.owner,t.table_name)in(('TARGET','EMP'))"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QueryColumnsInfo::ConditionFor(QString::fromUtf8(c.sql), QString::fromUtf8(c.user)),
                  QString::fromUtf8(c.condition))
            << c.sql;
}

// A batch that stalls the interface must not be repeated, and none may be empty: an empty batch
// would fetch nothing and never end.
TEST(FetchAllBatchTest, GrowsOnShortReadsAndShrinksToTheRefreshIntervalOnLongOnes)
{
    const struct
    {
        int batch;
        qint64 readMs;
        int page;
        int next;
    } cases[] = {
        {25, 5, 25, 50},            // short: twice as many
        {1 << 20, 5, 25, 1 << 20},  // ... up to the largest batch
        {100, 90, 25, 100},         // about one refresh: kept
        {12800, 3025, 25, 512},     // long: what fits 121 ms
        {100, 100000, 25, 25},      // never below a page
        {1, 500, 0, 1},             // never empty
    };
    for (const auto &c : cases)
        EXPECT_EQ(NextFetchAllBatch(c.batch, c.readMs, c.page), c.next) << c.batch << " rows in " << c.readMs << " ms";
}

TEST(RowsSelectedTextTest, CountsAreWorded)
{
    EXPECT_EQ(GetStrRowsSelected(0), QStringLiteral("no rows selected"));
    EXPECT_EQ(GetStrRowsSelected(1), QStringLiteral("1 row selected"));
    EXPECT_EQ(GetStrRowsSelected(100000), QStringLiteral("100000 rows selected"));
}

// A second click is one on the same field and record less than 400 ms after the one before.
TEST(SecondCellClickTest, OnlyTheSameCellWithinTheIntervalIsASecondClick)
{
    SecondCellClick clicks;
    const struct
    {
        int field;
        int record;
        qint64 atMs;
        bool second;
    } steps[] = {{1, 1, 1000, false}, {1, 1, 1399, true}, {1, 1, 1799, false}, {1, 2, 1850, false},
                 {2, 2, 1900, false}, {2, 2, 2300, false}, {2, 2, 2350, true}};
    for (const auto &step : steps)
        EXPECT_EQ(clicks.take(step.field, step.record, step.atMs), step.second) << step.atMs;
}

} // namespace

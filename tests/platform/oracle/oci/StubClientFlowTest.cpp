// The client-library backend end to end against the recording stub client library: what it asks
// of the library for logons, statements, fetches, LOBs and breaks.
#include "StubClientFixture.h"

#include "platform/oracle/driver/DriverCursor.h"
#include "platform/oracle/driver/NestedRows.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/statement/OracleSql.h"

#include <QDateTime>

namespace {

using StubClientFlowTest = StubClientFixture;

// The mode is a set of bits. The privilege gives 0x2 for cmSysDBA and 0x4 for cmSysOper, and a
// logon that sets a new password adds 0x8, so SYSDBA with a new password is 0x8 | 0x2 = 0xa and
// SYSOPER is 0xc.
TEST_F(StubClientFlowTest, LogonsAndPasswordChangesAskForTheConnectModesPrivilege)
{
    const struct
    {
        ConnectMode mode;
        const char *newPassword; // the expired-password road when set
        const char *expected;
    } cases[] = {
        {cmNormal, "", "OCISessionBegin credentials=1 mode=0x0"},
        {cmSysDBA, "", "OCISessionBegin credentials=1 mode=0x2"},
        {cmNormal, "new", "OCIPasswordChange user=scott mode=0x8"},
        {cmSysDBA, "new", "OCIPasswordChange user=scott mode=0xa"},
        {cmSysOper, "new", "OCIPasswordChange user=scott mode=0xc"},
    };
    for (const auto &c : cases) {
        stub->clearJournal();
        ConnectParams params = session.connectParams();
        params.connectMode = c.mode;
        params.newPassword = QString::fromUtf8(c.newPassword);
        // Connect parameters are replaced while the session is disconnected; each pass ends with a
        // disconnect so that the next logon starts from the new mode and password.
        session.setConnectParams(params);
        session.connect();
        EXPECT_TRUE(stub->journal().contains(QString::fromUtf8(c.expected))) << c.expected << "\n"
                                                                              << qPrintable(stub->journal().join(u'\n'));
        EXPECT_FALSE(session.logonWarning());
        session.disconnect();
    }

    // A password changed while logged on is the plain call.
    session.setConnectParams({QStringLiteral("oci"), QStringLiteral("scott"), QStringLiteral("tiger"),
                              QStringLiteral("orcl"), {}, false, cmSysDBA, {}});
    session.connect();
    // The last pass of the loop left an OCIPasswordChange line in the journal. The check below
    // compares the complete list of such calls, so that line has to go first.
    stub->clearJournal();
    session.changePassword(QStringLiteral("newer"));
    // The session is logged on as SYSDBA at this point, so 0x0 shows that neither the privilege
    // bit nor the 0x8 of the logon road is carried into this call.
    EXPECT_EQ(calls(QStringLiteral("OCIPasswordChange")), QStringList({"OCIPasswordChange user=scott mode=0x0"}));
}

TEST_F(StubClientFlowTest, WarningsReachTheSessionAndTheStatementsCaller)
{
    // Status 1 is OCI's success with information: the call has worked, but an error record is
    // there to be read. The script has to be in place before connect, because its first part is
    // the answer to the logon itself.
    stub->script(R"js({"logon": {"status": 1, "error": [28002, "ORA-28002: the password will expire within 7 days"]},
                     "statements": [{"sql": "create procedure p is begin x; end;",
                                     "execute": {"status": 1, "error": [24344, "ORA-24344: success with compilation error"]}}]})js");
    session.connect();
    ASSERT_TRUE(session.isConnected()) << "the logon succeeded";
    ASSERT_TRUE(session.logonWarning());
    EXPECT_EQ(session.logonWarning()->code(), 28002);
    EXPECT_EQ(session.logonWarning()->message(), QStringLiteral("ORA-28002: the password will expire within 7 days"));

    OracleQuery query(&session);
    query.setSql(QStringLiteral("create procedure p is begin x; end;"));
    query.execute();
    ASSERT_TRUE(query.warning());
    EXPECT_EQ(query.warning()->code(), 24344);
    query.setSql(QStringLiteral("create procedure q is begin null; end;"));
    query.execute();
    // The same query object is used again, so this shows that the warning of one statement does
    // not outlive the next execution. Procedure q is not in the script and therefore gets no
    // warning.
    EXPECT_FALSE(query.warning());

    // The same statement through OracleSql.
    OracleSql statement(&session);
    statement.setSql(QStringLiteral("create procedure p is begin x; end;"));
    statement.execute();
    ASSERT_TRUE(statement.warning());
    EXPECT_EQ(statement.warning()->message(), QStringLiteral("ORA-24344: success with compilation error"));
}

TEST_F(StubClientFlowTest, NationalLobsAreReadAndWrittenInTheNationalForm)
{
    // Both columns have the type code 112, so only the character set form tells them apart: 1 is
    // the database character set, 2 the national one. Text outside ASCII stands in the national
    // column, where a wrong form would matter.
    stub->script(R"js({"statements": [
        {"sql": "select c, n from t", "columns": [{"name": "C", "type": 112, "form": 1}, {"name": "N", "type": 112, "form": 2}],
         "rows": [["database text", "national text ÄΩ"]]},
        {"sql": "begin :n := f; end;", "outs": {":n": "out text Ω"}}]})js");
    session.connect();

    OracleQuery query(&session);
    query.setSql(QStringLiteral("select c, n from t"));
    query.open();
    EXPECT_EQ(query.fieldByName(QStringLiteral("C")).value().toString(), QStringLiteral("database text"));
    EXPECT_EQ(query.fieldByName(QStringLiteral("N")).value().toString(), QStringLiteral("national text ÄΩ"));
    // The list is compared as a whole, which checks three things at once: one read for each LOB,
    // in column order, with the form of its own column.
    EXPECT_EQ(calls(QStringLiteral("OCILobRead2")), QStringList({"OCILobRead2 form=1", "OCILobRead2 form=2"}));

    // Drops the two reads of the query, so that the OCILobRead2 list at the end holds only the
    // read of the out value.
    stub->clearJournal();
    OracleSql statement(&session);
    statement.setSql(QStringLiteral("begin :n := f; end;"));
    // paramByName returns a reference, so setting the type and direction here changes the
    // statement's own parameter before it is executed.
    BindValue &out = statement.paramByName(QStringLiteral("n"));
    out.type = OracleType::NClob;
    out.direction = BindDirection::Out;
    statement.execute();
    EXPECT_EQ(statement.paramByName(QStringLiteral("n")).value.toString(), QStringLiteral("out text Ω"));
    // The form has to be set on the bind as well as passed to the read: the first governs what the
    // server puts into the LOB, the second how its text is fetched.
    EXPECT_TRUE(stub->journal().contains(QStringLiteral("OCIAttrSet :n form=2")));
    EXPECT_EQ(calls(QStringLiteral("OCILobRead2")), QStringList({"OCILobRead2 form=2"}));
}

// NVARCHAR2 and NCHAR targets get their text in the national form, single and array binds alike;
// database text stays in the implicit form.
TEST_F(StubClientFlowTest, NationalTextBindsUseTheNationalForm)
{
    stub->script(R"js({"statements": [{"sql": "insert into t values (:s, :n)", "rowCount": 1}]})js");
    session.connect();
    OracleSql statement(&session);
    statement.setSql(QStringLiteral("insert into t values (:s, :n)"));
    statement.paramByName(QStringLiteral("s")).value = QStringLiteral("plain");
    BindValue &national = statement.paramByName(QStringLiteral("n"));
    national.value = QStringLiteral("ÄΩ");
    // The value is an ordinary string, and nothing in it says which character set the target has.
    // This flag alone makes the difference between :n and :s.
    national.national = true;
    statement.execute();
    EXPECT_TRUE(stub->journal().contains(QStringLiteral("OCIAttrSet :n form=2")));
    // An empty list means that the form of :s is not touched at all, not that it is set to 1.
    EXPECT_EQ(calls(QStringLiteral("OCIAttrSet :s")), QStringList());

    // Without this the line left by the single bind would satisfy the check on :n below, even if
    // the array bind set no form.
    stub->clearJournal();
    // Goes to the driver's cursor directly, since the array path is what is tested here. The
    // cursor lives only inside the callback, where the connection is at hand.
    session.call(clExecute, [](DriverConnection &connection) {
        const std::unique_ptr<DriverCursor> cursor = connection.createCursor();
        cursor->prepare(QStringLiteral("insert into t values (:s, :n)"));
        // The closing true is the national flag of this bind. The entry for :s leaves it out and
        // gets the default.
        cursor->executeArray({{QStringLiteral("s"), OracleType::String, {QStringLiteral("x")}},
                              {QStringLiteral("n"), OracleType::String, {QStringLiteral("Ω")}, true}});
    });
    EXPECT_TRUE(stub->journal().contains(QStringLiteral("OCIAttrSet :n form=2")));
    EXPECT_EQ(calls(QStringLiteral("OCIAttrSet :s")), QStringList());
}

// A query runs with iters=0, which executes without fetching, and without the commit bit 0x20.
// That matters for "select ... for update", whose row locks a commit would release at once. Other
// statements run once and carry the bit, so the commit travels with the execution and needs no
// call of its own.
TEST_F(StubClientFlowTest, AutoCommitCommitsStatementsButNeverQueries)
{
    const struct
    {
        const char *sql;
        const char *execute;
    } cases[] = {
        {"select id from t for update", "OCIStmtExecute iters=0 mode=0x0"},
        {"with x as (select 1 from dual) select * from x", "OCIStmtExecute iters=0 mode=0x0"},
        {"update t set id = 1", "OCIStmtExecute iters=1 mode=0x20"},
        {"begin null; end;", "OCIStmtExecute iters=1 mode=0x20"},
    };
    session.setAutoCommit(true);
    session.connect();
    OracleQuery query(&session);
    for (const auto &c : cases) {
        // Each case expects exactly one OCIStmtExecute line, so the lines of the case before must
        // not remain.
        stub->clearJournal();
        query.setSql(QString::fromUtf8(c.sql));
        query.execute();
        EXPECT_EQ(calls(QStringLiteral("OCIStmtExecute")), QStringList({c.execute})) << c.sql;
        query.close();
    }
}

TEST_F(StubClientFlowTest, TypesOfANewerServerAllGetADefine)
{
    // Two rows are enough to tell NULL from false: column B is true in the first and false in the
    // second, while J has a value and then NULL. Type 999 stands for a code the driver has no name
    // for.
    stub->script(R"js({"statements": [{"sql": "select * from newer",
        "columns": [{"name": "D", "type": 184}, {"name": "O", "type": 156}, {"name": "J", "type": 119},
                    {"name": "B", "type": 252}, {"name": "V", "type": 127}, {"name": "C", "type": 116},
                    {"name": "X", "type": 999}, {"name": "G", "type": 108, "schema": "MDSYS", "typeName": "SDO_GEOMETRY"}],
        "rows": [["2024-02-29 13:14:15", "2001-01-01 00:00:00", "{\"a\":1}", true, "[1.5,2]", null, "some text", "a shape"],
                 [null, null, null, false, null, null, null, null]]}]})js");
    session.connect();
    OracleQuery query(&session);
    query.setSql(QStringLiteral("select * from newer"));
    query.open();

    // An unknown code keeps its number in the name, and an object column shows its schema and type
    // name instead of a general word.
    const QStringList kinds = {"DATE", "DATE", "JSON", "BOOLEAN", "VECTOR", "REF CURSOR", "UNKNOWN(999)", "MDSYS.SDO_GEOMETRY"};
    for (int i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(query.columns().at(i).typeName, kinds.at(i));
    // Eight columns need eight defines, the NULL cursor and the unknown type included. The object
    // column needs OCIDefineObject on top of its OCIDefineByPos, which is why that call is
    // expected once.
    EXPECT_EQ(calls(QStringLiteral("OCIDefineByPos")).size(), kinds.size()) << "every column is defined";
    EXPECT_EQ(calls(QStringLiteral("OCIDefineObject")), QStringList({"OCIDefineObject"})) << "with the column's type";
    // The second row has NULL in column G, so only the first row brings an instance to free.
    EXPECT_EQ(calls(QStringLiteral("OCIObjectFree")).size(), 1) << "the one fetched instance is freed";

    EXPECT_EQ(query.fieldByName(QStringLiteral("D")).value().toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15)));
    EXPECT_EQ(query.fieldByName(QStringLiteral("J")).value().toString(), QStringLiteral("{\"a\":1}"));
    EXPECT_EQ(query.fieldByName(QStringLiteral("B")).value(), QVariant(true));
    EXPECT_EQ(query.fieldByName(QStringLiteral("V")).value().toString(), QStringLiteral("[1.5,2]"));
    EXPECT_FALSE(query.fieldByName(QStringLiteral("C")).value().isValid());
    // A type without a name is still fetched as text, so the user sees its value.
    EXPECT_EQ(query.fieldByName(QStringLiteral("X")).value().toString(), QStringLiteral("some text"));
    EXPECT_FALSE(query.fieldByName(QStringLiteral("G")).value().isValid());
    query.next();
    // The value must be a real false; an invalid QVariant would mean NULL.
    EXPECT_EQ(query.fieldByName(QStringLiteral("B")).value(), QVariant(false));
    EXPECT_FALSE(query.fieldByName(QStringLiteral("J")).value().isValid());
}

// A nested table and an object column both describe as SQLT_NTY; the result grid shows the first
// as "(Collection)" and the second as empty, so the type's own code must reach the column.
TEST_F(StubClientFlowTest, CollectionColumnsAreToldApartFromObjects)
{
    // The two columns share type 108 and differ in typeCode: 122 marks the named collection, and G
    // has none set.
    stub->script(R"js({"statements": [{"sql": "select g, l from shapes",
        "columns": [{"name": "G", "type": 108, "schema": "MDSYS", "typeName": "SDO_GEOMETRY"},
                    {"name": "L", "type": 108, "schema": "SCOTT", "typeName": "NUM_LIST", "typeCode": 122}],
        "rows": [["a shape", "a list"]]}]})js");
    session.connect();
    stub->clearJournal();
    OracleQuery query(&session);
    query.setSql(QStringLiteral("select g, l from shapes"));
    query.open();
    EXPECT_EQ(query.columns().at(0).type, OracleType::Object);
    EXPECT_EQ(query.columns().at(1).type, OracleType::Collection);
    EXPECT_EQ(query.columns().at(1).typeName, QStringLiteral("SCOTT.NUM_LIST"));
    EXPECT_EQ(query.fieldByName(QStringLiteral("L")).kind(), FieldKind::DataSet);
    // One row with two columns that are not NULL gives two instances. The object's instance has to
    // be freed too, although its content is not shown.
    EXPECT_EQ(calls(QStringLiteral("OCIObjectFree")).size(), 2) << "both fetched instances are freed";
}

// A collection's elements are read from its instance in the object cache as rows of COLUMN_VALUE:
// a NULL element stays NULL, the place of a deleted element of a nested table is skipped, and every
// fetched instance is freed after.
TEST_F(StubClientFlowTest, CollectionElementsArriveAsNestedRows)
{
    // The first list has four places but gives three rows: "ab", NULL and "c". The second list is
    // empty and the third is NULL, two states that must stay distinct in the result.
    stub->script(R"js({"statements": [{"sql": "select l from lists",
        "columns": [{"name": "L", "type": 108, "schema": "SCOTT", "typeName": "NAME_LIST", "typeCode": 122, "elementTypeCode": 9}],
        "rows": [[["ab", null, {"deleted": true}, "c"]], [[]], [null]]}]})js");
    session.connect();
    stub->clearJournal();
    OracleQuery query(&session);
    query.setSql(QStringLiteral("select l from lists"));
    query.open();
    ASSERT_EQ(query.recordCount(), 3);
    // Looks the field up anew on each call, so it follows query.next() to the current row.
    const auto listOf = [&query] { return query.fieldByName(QStringLiteral("L")).value().value<NestedRows>(); };
    const NestedRows names = listOf();
    ASSERT_EQ(names.columns.size(), 1);
    EXPECT_EQ(names.columns.first().name, QStringLiteral("COLUMN_VALUE"));
    EXPECT_EQ(names.columns.first().type, OracleType::String);
    ASSERT_EQ(names.rows.size(), 3);
    EXPECT_EQ(names.rows.at(0).at(0), QStringLiteral("ab"));
    EXPECT_FALSE(names.rows.at(1).at(0).isValid());
    EXPECT_EQ(names.rows.at(2).at(0), QStringLiteral("c"));
    query.next();
    EXPECT_TRUE(listOf().rows.isEmpty());
    EXPECT_EQ(listOf().columns.size(), 1) << "an empty collection still has its column";
    query.next();
    EXPECT_FALSE(query.fieldByName(QStringLiteral("L")).value().isValid()) << "a NULL collection";
    // The first list accounts for all four calls, its deleted place included, since only asking
    // shows that it is gone. The empty and the NULL list add none.
    EXPECT_EQ(calls(QStringLiteral("OCICollGetElem")).size(), 4) << "each place is asked for once";
    // An empty collection is still an instance and must be freed; a NULL one brings nothing to
    // free, so three rows give two calls.
    EXPECT_EQ(calls(QStringLiteral("OCIObjectFree")).size(), 2) << "both fetched instances are freed";
}

// A nested cursor column is fetched through its child statement while its row is: the cell holds
// the child's rows, which open as a data set of their own at any time.
TEST_F(StubClientFlowTest, NestedCursorsArriveAsTheRowsOfTheirChildStatements)
{
    // In the script a cell of type 116 holds a whole result set with its own columns and rows. The
    // three departments give a filled cursor, an empty one and a NULL one.
    stub->script(R"js({"statements": [{"sql": "select d, cursor(select e from emp) staff from dept",
        "columns": [{"name": "D", "type": 1, "size": 10}, {"name": "STAFF", "type": 116}],
        "rows": [["SALES", {"columns": [{"name": "E", "type": 1, "size": 10}], "rows": [["KING"], ["CLARK"]]}],
                 ["EMPTY", {"columns": [{"name": "E", "type": 1, "size": 10}], "rows": []}],
                 ["NONE", null]]}]})js");
    session.connect();
    OracleQuery query(&session);
    query.setSql(QStringLiteral("select d, cursor(select e from emp) staff from dept"));
    query.open();
    ASSERT_EQ(query.recordCount(), 3);
    const auto staffOf = [&query] { return query.fieldByName(QStringLiteral("STAFF")).value().value<NestedRows>(); };
    // The rows are held as a value, so they can be read without going back to the child statement.
    const NestedRows sales = staffOf();
    ASSERT_EQ(sales.columns.size(), 1);
    EXPECT_EQ(sales.columns.first().name, QStringLiteral("E"));
    ASSERT_EQ(sales.rows.size(), 2);
    EXPECT_EQ(sales.rows.at(1).at(0), QStringLiteral("CLARK"));
    query.next();
    EXPECT_TRUE(staffOf().rows.isEmpty());
    EXPECT_EQ(staffOf().columns.size(), 1) << "an empty cursor still has its columns";
    query.next();
    EXPECT_FALSE(query.fieldByName(QStringLiteral("STAFF")).value().isValid()) << "a NULL cursor";
}

TEST_F(StubClientFlowTest, IntervalsShowTheFractionDigitsTheirColumnHas)
{
    // Both columns receive the same text and differ only in scale, the number of fraction digits.
    // With scale 0 the ".500000" goes together with its point and 04.5 seconds stay 04, not
    // rounded to 05; with scale 6 nothing is cut.
    stub->script(R"js({"statements": [{"sql": "select a, b from i",
        "columns": [{"name": "A", "type": 183, "precision": 2, "scale": 0}, {"name": "B", "type": 183, "precision": 2, "scale": 6}],
        "rows": [["+01 02:03:04.500000", "+01 02:03:04.500000"]]}]})js");
    session.connect();
    OracleQuery query(&session);
    query.setSql(QStringLiteral("select a, b from i"));
    query.open();
    EXPECT_EQ(query.fieldByName(QStringLiteral("A")).value().toString(), QStringLiteral("+01 02:03:04"));
    EXPECT_EQ(query.fieldByName(QStringLiteral("B")).value().toString(), QStringLiteral("+01 02:03:04.500000"));
}

TEST_F(StubClientFlowTest, LongValuesArriveInPiecesOneRowAtATime)
{
    // Type 8 is LONG, whose length is not known before the fetch. The stub hands it out five bytes
    // at a time, so the driver has to join the pieces and begin afresh for each row.
    stub->script(R"js({"statements": [{"sql": "select text from user_views", "pieceSize": 5,
        "columns": [{"name": "TEXT", "type": 8}], "rows": [["select * from a long view text"], [null], ["short"]]}]})js");
    session.connect();
    OracleQuery query(&session);
    query.setSql(QStringLiteral("select text from user_views"));
    query.setFetchAll(true);
    query.open();
    ASSERT_EQ(query.recordCount(), 3);
    EXPECT_EQ(query.fieldByName(QStringLiteral("TEXT")).value().toString(), QStringLiteral("select * from a long view text"));
    query.next();
    EXPECT_FALSE(query.fieldByName(QStringLiteral("TEXT")).value().isValid());
    query.next();
    EXPECT_EQ(query.fieldByName(QStringLiteral("TEXT")).value().toString(), QStringLiteral("short"));
    // The first text is exactly 30 bytes, so it ends on a piece boundary and must not cause a
    // seventh, empty piece. "short" fills a single piece.
    EXPECT_EQ(calls(QStringLiteral("OCIStmtSetPieceInfo")).size(), 6 + 1) << "30 bytes in pieces of 5, none for NULL, one";
}

TEST_F(StubClientFlowTest, ArrayDmlRunsEveryRowAndReportsTheFailedOnes)
{
    // A row error is given as row index, error code and message. Index 1 is the second row, the
    // value "y".
    stub->script(R"js({"statements": [{"sql": "insert into t values (:a)", "rowCount": 2,
        "rowErrors": [[1, 1, "ORA-00001: unique constraint (SCOTT.PK) violated"]]}]})js");
    session.connect();
    const ArrayExecuteResult result = session.call(clExecute, [](DriverConnection &connection) {
        const std::unique_ptr<DriverCursor> cursor = connection.createCursor();
        cursor->prepare(QStringLiteral("insert into t values (:a)"));
        // The invalid QVariant in the third place is bound as NULL, so the array still has three
        // rows.
        const ArrayExecuteResult result = cursor->executeArray({{QStringLiteral("a"), OracleType::String, {QStringLiteral("x"), QStringLiteral("y"), QVariant()}}});
        EXPECT_FALSE(cursor->warning()) << "the row errors come with their rows";
        return result;
    });
    // Three rows are sent and one fails. The row after the failed one is still processed, which
    // gives 2.
    EXPECT_EQ(result.rowsProcessed, 2);
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors.front().row, 1);
    EXPECT_EQ(result.errors.front().error.code(), 1);
    const QStringList journal = stub->journal();
    // iters=3 shows that one call carries all rows, and mode 0x80 is OCI's batch error mode, which
    // goes on past a failed row and collects its error. The row lines prove that each value sits
    // in its own place in the array.
    for (const char *line : {"OCIStmtExecute iters=3 mode=0x80", "row 0 :a=x", "row 1 :a=y", "row 2 :a=NULL"})
        EXPECT_TRUE(journal.contains(QString::fromUtf8(line))) << line;
}

TEST_F(StubClientFlowTest, ABreakEndsOnlyTheCallItReached)
{
    // onCall keeps only the address of the action, so it needs a named object that lives as long
    // as a call may still trigger it; a temporary lambda would not do.
    auto breakSession = [this] { session.breakExec(); };

    // A logon under way can be broken: it has no connection yet.
    stub->onCall("OCIServerAttach", breakSession);
    try {
        session.connect();
        // ADD_FAILURE records the failure without throwing, so the handler below cannot swallow
        // it.
        ADD_FAILURE() << "the logon was not broken";
    } catch (const OracleError &error) {
        EXPECT_EQ(error.code(), OracleError::CancelledCode);
    }
    EXPECT_FALSE(session.isConnected());
    // The hook runs once, so this second logon meets no break. It also shows that the broken
    // attempt left the session fit to connect again.
    session.connect();
    stub->clearJournal();

    // A break that arrives as a statement finishes is cleared, not left for the next call.
    stub->onCall("OCIStmtExecute:after", breakSession);
    OracleSql statement(&session);
    statement.setSql(QStringLiteral("begin null; end;"));
    // The break comes after the work is done, so this execution succeeds. The second one would be
    // the victim if the break were still pending.
    statement.execute();
    statement.execute();
    EXPECT_EQ(calls(QStringLiteral("OCIBreak")).size(), 1);
    // One OCIReset answers the one OCIBreak. The second execution had no break and therefore adds
    // no reset.
    EXPECT_EQ(calls(QStringLiteral("OCIReset")).size(), 1);

    // Commit and rollback can be broken, and the session works on afterwards.
    const struct
    {
        const char *function;
        void (OracleSession::*call)();
    } cases[] = {{"OCITransCommit", &OracleSession::commit}, {"OCITransRollback", &OracleSession::rollback}};
    for (const auto &c : cases) {
        stub->onCall(c.function, breakSession);
        try {
            (session.*c.call)();
            ADD_FAILURE() << c.function << " was not broken";
        } catch (const OracleError &error) {
            EXPECT_EQ(error.code(), OracleError::CancelledCode) << c.function;
        }
        // The hook is spent, so repeating the same call must succeed on the same connection.
        EXPECT_NO_THROW((session.*c.call)()) << c.function;
    }
    // The statement was made before the broken commit and rollback, and it has to keep working
    // after them.
    EXPECT_NO_THROW(statement.execute());
}

} // namespace

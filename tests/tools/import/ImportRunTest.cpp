/*
 * Runs whole imports from an in-memory table or a dBASE file into Oracle tables on the demo
 * session, then reads the tables back. An ImportInsert maps source fields to columns, and an
 * ImportRunner carries it out with a request that chooses script mode, one statement for each row,
 * or array mode, one batch at a time. The two modes differ in what a failure costs, and most
 * checks are about which rows stay, what is logged and what is returned as the failure. Since the
 * runner refuses a session with an open transaction, the tests commit their own changes between
 * runs.
 */
#include "platform/dbf/DbfTable.h"
#include "platform/dbf/DbfWriter.h"
#include "platform/data/MemTable.h"
#include "platform/oracle/query/OracleQuery.h"
#include "tests/objects/DemoMainSession.h"
#include "tools/import/ImportDictionary.h"
#include "tools/import/ImportRunner.h"
#include "tools/import/ImportSource.h"

#include <QTemporaryDir>

namespace {

class ImportRunTest : public DemoMainSession
{
protected:
    void SetUp() override
    {
        DemoMainSession::SetUp();
        // The primary key and the not-null column give two ways for a row to fail: a repeated ID
        // and an empty name.
        execute(QStringLiteral("create table imp_t (id number primary key, name varchar2(10) not null)"));
        rows.addField({QStringLiteral("ID"), FieldKind::String, 10});
        // The source name differs from the column name NAME on purpose, so the insert has to go by
        // its mapping.
        rows.addField({QStringLiteral("Name Text"), FieldKind::String, 10});
        rows.open();
    }

    void execute(const QString &sql)
    {
        OracleQuery query(&dm->OraSessionMain);
        query.setSql(sql);
        query.execute();
    }

    // Gives the rows as "id:name" in ID order, joined by blanks, or an empty string for an empty
    // table. It reads on the session that imports, so it would see uncommitted rows too.
    QString tableRows()
    {
        OracleQuery query(&dm->OraSessionMain);
        query.setSql(QStringLiteral("select id || ':' || name from imp_t order by id"));
        query.open();
        QStringList result;
        for (int row = 0; row < query.recordCount(); ++row)
            result << query.valueAt(row, 0).toString();
        return result.join(QLatin1Char(' '));
    }

    void addRows(const QList<QStringList> &values)
    {
        for (const QStringList &row : values) {
            rows.append();
            rows.setValue(0, row[0]);
            // An empty name is stored as null, as a missing value and not as a text of length
            // zero.
            rows.setValue(1, row[1].isEmpty() ? QVariant() : QVariant(row[1]));
            rows.post();
        }
    }

    // Imports the fixture's rows into IMP_T with a new insert and runner each time. The rows
    // themselves stay, so a test can import them again under other settings.
    ImportRunResult run(bool arrayDml, bool breakOnFirstError, int arraySize = 5000, const QString &init = {})
    {
        const ImportInsert insert({{QStringLiteral("ID"), QStringLiteral("ID"), {}, QStringLiteral("NUMBER"), 0},
                                   {QStringLiteral("Name Text"), QStringLiteral("NAME"), {}, QStringLiteral("VARCHAR2"), 0}},
                                  source, QStringLiteral("IMP_T"));
        ImportRunRequest request;
        request.initializingScript = init;
        request.options.table = QStringLiteral("IMP_T");
        request.options.arrayDml = arrayDml;
        request.arraySize = arraySize;
        request.breakOnFirstError = breakOnFirstError;
        ImportRunner runner(dm->OraSessionMain, insert, source, request);
        return runner.run();
    }

    // Must be declared before source, which refers to it: members are built in this order and
    // destroyed in reverse.
    MemTable rows;
    DataSetImportSource source{rows};
};

} // namespace

TEST_F(ImportRunTest, ScriptModeLogsEachFailingStatementOrStopsAtTheFirst)
{
    // Row 2 fails because Oracle takes '' as null, and row 4 because ID 1 is already there.
    addRows({{"1", "a"}, {"2", ""}, {"3", "c"}, {"1", "d"}});
    const ImportRunResult logged = run(false, false);
    EXPECT_FALSE(logged.failure);
    EXPECT_EQ(logged.errors, 2);
    EXPECT_EQ(logged.statements, 5); // four inserts and the commit
    // The log numbers errors and statements separately: the second error belongs to the fourth
    // statement.
    EXPECT_TRUE(logged.log.startsWith(QLatin1String("Error 1\nStatement 2\ninsert into IMP_T (ID, NAME)\nvalues (2, '')\nORA-")))
        << qPrintable(logged.log);
    EXPECT_TRUE(logged.log.contains(QLatin1String("Error 2\nStatement 4\ninsert into IMP_T (ID, NAME)\nvalues (1, 'd')\nORA-")))
        << qPrintable(logged.log);
    EXPECT_EQ(tableRows(), QStringLiteral("1:a 3:c"));

    // Emptied and committed, so that the second run meets neither old keys nor an open
    // transaction.
    execute(QStringLiteral("delete from imp_t"));
    execute(QStringLiteral("commit"));
    const ImportRunResult stopped = run(false, true);
    ASSERT_TRUE(stopped.failure);
    EXPECT_TRUE(stopped.failure->startsWith(QLatin1String("insert into IMP_T (ID, NAME)\nvalues (2, '')\n\nORA-")))
        << qPrintable(*stopped.failure);
    // The error that stops the run is returned as its failure and not counted among the logged
    // ones.
    EXPECT_EQ(stopped.errors, 0);
    EXPECT_EQ(tableRows(), QString()); // nothing was committed: the closing rollback took the first row
}

// A failing batch stops the run with its message, logged nowhere, with or without "Break on first
// error"; the batches committed before stay and the failing one is rolled back.
TEST_F(ImportRunTest, ArrayModeCommitsEachBatchAndAFailingBatchStopsTheRun)
{
    // With batches of two, rows 1 and 2 are committed, the missing name in row 3 fails the second
    // batch and takes row 4 with it, and row 5 is never reached.
    addRows({{"1", "a"}, {"2", "b"}, {"3", ""}, {"4", "d"}, {"5", "e"}});
    for (const bool breakOnFirstError : {true, false}) {
        SCOPED_TRACE(breakOnFirstError);
        const ImportRunResult stopped = run(true, breakOnFirstError, 2);
        ASSERT_TRUE(stopped.failure);
        EXPECT_TRUE(stopped.failure->startsWith(QLatin1String("ORA-"))) << qPrintable(*stopped.failure);
        EXPECT_EQ(stopped.errors, 0);
        EXPECT_TRUE(stopped.log.isEmpty()) << qPrintable(stopped.log);
        EXPECT_EQ(tableRows(), QStringLiteral("1:a 2:b"));
        // The committed batch has to go before the next pass, or IDs 1 and 2 would break the
        // primary key.
        execute(QStringLiteral("delete from imp_t"));
        execute(QStringLiteral("commit"));
    }
}

TEST_F(ImportRunTest, ArrayFailuresThatEndTheRunAreShown)
{
    addRows({{"1", "a"}});
    // An array size of zero is refused with a message of its own.
    EXPECT_EQ(run(true, true, 0).failure, QStringLiteral("DML Array Size should be more than 0"));
    // Makes the insert fail with ORA-00942 although the table exists; the pattern is tied to the
    // start of the statement, so the other statements of the test are left alone.
    stageError(QStringLiteral("^insert into IMP_T"), 942, QStringLiteral("table or view does not exist"));
    const ImportRunResult prepared = run(true, true);
    ASSERT_TRUE(prepared.failure);
    EXPECT_TRUE(prepared.failure->contains(QLatin1String("ORA-00942"))) << qPrintable(*prepared.failure);
    EXPECT_EQ(tableRows(), QString());
}

TEST_F(ImportRunTest, RefusesToTakeOtherWorkOfTheSessionAlong)
{
    // Left uncommitted on purpose: an import that commits or rolls back would settle this row
    // along with its own.
    execute(QStringLiteral("insert into imp_t values (9, 'mine')"));
    addRows({{"1", "a"}});
    for (const bool arrayDml : {false, true})
        EXPECT_EQ(run(arrayDml, true).failure, QStringLiteral("Commit or roll back the open transaction first"));
    // After both refusals the transaction must still be open, with the user's row in it.
    EXPECT_TRUE(dm->OraSessionMain.inTransaction());
    EXPECT_EQ(tableRows(), QStringLiteral("9:mine")); // neither committed nor rolled back
    execute(QStringLiteral("rollback"));
}

TEST_F(ImportRunTest, TheInitializingScriptRunsFirstAndItsFailureStopsTheImport)
{
    // Committed, so that the run is not refused for an open transaction.
    execute(QStringLiteral("insert into imp_t values (7, 'old')"));
    execute(QStringLiteral("commit"));
    addRows({{"1", "a"}});
    // The script removes row 7 before the insert, which leaves only the imported row.
    EXPECT_FALSE(run(false, true, 1, QStringLiteral("delete from IMP_T;\n")).failure);
    EXPECT_EQ(tableRows(), QStringLiteral("1:a"));
    const ImportRunResult failed = run(true, true, 10, QStringLiteral("delete from NO_SUCH_TABLE;\n"));
    ASSERT_TRUE(failed.failure);
    // The failing script statement is the only one counted, so no insert was tried. The row from
    // the first import is still there.
    EXPECT_EQ(failed.statements, 1);
    EXPECT_EQ(tableRows(), QStringLiteral("1:a"));
}

TEST_F(ImportRunTest, DeletedDbfRecordsAreNeverImported)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("dept.dbf"));
    {
        // The inner scopes close the writer, and then the first table, before the file is opened
        // again. The deletion must therefore be read from the file and not from an object still in
        // memory.
        DbfWriter writer(file, {{QStringLiteral("ID"), 'N', 5, 0}, {QStringLiteral("NAME"), 'C', 10, 0}});
        for (int id = 1; id <= 3; ++id)
            writer.appendRecord({id, QStringLiteral("n%1").arg(id)});
        writer.finish();
    }
    {
        DbfTable table(file, QStringLiteral("windows-1252"));
        table.open();
        // The record with ID 2 is marked as deleted; it remains in the file, as the deleted count
        // shows after reopening.
        table.setRecNo(2);
        table.deleteRecord();
    }
    DbfTable table(file, QStringLiteral("windows-1252"));
    table.open();
    table.fieldByName(DbfTable::recordFieldName()).setInternal(); // as the window keeps it
    ASSERT_EQ(table.deletedCount(), 1);
    const DataSetImportSource dbf(table);
    EXPECT_EQ(dbf.fieldNames(), (QStringList{"ID", "NAME"})); // the record number is not offered
    const ImportInsert insert({{QStringLiteral("ID"), QStringLiteral("ID"), {}, QStringLiteral("NUMBER"), 0},
                               {QStringLiteral("NAME"), QStringLiteral("NAME"), {}, QStringLiteral("VARCHAR2"), 0}},
                              dbf, QStringLiteral("IMP_T"));
    ImportRunRequest request;
    request.options.table = QStringLiteral("IMP_T");
    ImportRunner runner(dm->OraSessionMain, insert, dbf, request);
    const ImportRunResult result = runner.run();
    EXPECT_FALSE(result.failure);
    // The row count leaves the deleted record out as well: 2 of the 3 records.
    EXPECT_EQ(result.rows, 2);
    EXPECT_EQ(tableRows(), QStringLiteral("1:n1 3:n3"));
}

// A DATE or NUMBER column takes the file's text as the session's formats read it, or the row fails
// with Oracle's error: in array mode (binds) and in script mode (literals) alike. In array mode the
// failing row fails its batch, which stops the run.
TEST_F(ImportRunTest, TextForDateAndNumberColumnsIsConvertedOrTheRowFails)
{
    // No constraints here, so only the conversion of a text can make a row fail.
    execute(QStringLiteral("create table imp_d (id number, hired date)"));
    // Row 1 fits the session's date format, row 2 does not, row 3 has an ID that is no number, and
    // row 4 has no date, which is stored as null.
    addRows({{"1", "01-DEC-26"}, {"2", "2026-12-01"}, {"x", "02-DEC-26"}, {"4", ""}});
    const ImportInsert insert({{QStringLiteral("ID"), QStringLiteral("ID"), {}, QStringLiteral("NUMBER"), 0},
                               {QStringLiteral("Name Text"), QStringLiteral("HIRED"), {}, QStringLiteral("DATE"), 0}},
                              source, QStringLiteral("IMP_D"));
    // Reads the table afresh on each call. A null date is spelled out as "null", so that it
    // differs from a missing row.
    const auto stored = [this] {
        OracleQuery query(&dm->OraSessionMain);
        query.setSql(QStringLiteral("select id || ':' || nvl(to_char(hired, 'YYYY-MM-DD'), 'null') from imp_d order by id"));
        query.open();
        QStringList result;
        for (int row = 0; row < query.recordCount(); ++row)
            result << query.valueAt(row, 0).toString();
        return result.join(QLatin1Char(' '));
    };
    for (const bool arrayDml : {true, false}) {
        ImportRunRequest request;
        request.options.table = QStringLiteral("IMP_D");
        request.options.arrayDml = arrayDml;
        request.breakOnFirstError = false;
        ImportRunner runner(dm->OraSessionMain, insert, source, request);
        const ImportRunResult result = runner.run();
        if (arrayDml) {
            // Row 2 is the first to fail, and row 1, though valid, is rolled back with it.
            ASSERT_TRUE(result.failure);
            EXPECT_TRUE(result.failure->startsWith(QLatin1String("ORA-01861"))) << qPrintable(*result.failure);
            EXPECT_EQ(stored(), QString());
        } else {
            // In script mode each row stands alone: rows 2 and 3 are logged with their own Oracle
            // errors, while rows 1 and 4 are stored.
            EXPECT_EQ(result.errors, 2);
            EXPECT_TRUE(result.log.contains(QLatin1String("ORA-01861"))) << qPrintable(result.log);
            EXPECT_TRUE(result.log.contains(QLatin1String("ORA-01722"))) << qPrintable(result.log);
            EXPECT_EQ(stored(), QStringLiteral("1:2026-12-01 4:null"));
        }
        // The next pass needs an empty table and no open transaction.
        execute(QStringLiteral("delete from imp_d"));
        execute(QStringLiteral("commit"));
    }
}

// Runs the dictionary queries against the real demo schema, so an error in their SQL shows up
// here.
TEST_F(ImportRunTest, TheDictionaryTextsRunOnDemo)
{
    const QList<DestinationColumn> columns =
        ImportDictionary::columns(dm->OraSessionMain, dm->TS, QStringLiteral("DEMO"), QStringLiteral("EMPLOYEES"));
    ASSERT_EQ(columns.size(), 11);
    EXPECT_EQ(columns.front().name, QStringLiteral("COMMISSION_PCT")); // in name order
    EXPECT_EQ(columns.front().dataType, QStringLiteral("NUMBER"));
    const QList<ImportConstraint> constraints =
        ImportDictionary::constraints(dm->OraSessionMain, dm->TS, QStringLiteral("DEMO"), QStringLiteral("EMPLOYEES"));
    const auto check = std::find_if(constraints.begin(), constraints.end(),
                                    [](const ImportConstraint &c) { return c.name == QLatin1String("EMP_SALARY_MIN"); });
    // Must come before the iterator is used. It also proves that the list is not empty, without
    // which the all_of check below would hold for no constraints at all.
    ASSERT_NE(check, constraints.end());
    EXPECT_EQ(check->type, QStringLiteral("C"));
    EXPECT_TRUE(std::all_of(constraints.begin(), constraints.end(),
                            [](const ImportConstraint &c) { return c.table == QLatin1String("EMPLOYEES"); }));
    // Only that the query runs is checked; the number of triggers found does not matter.
    EXPECT_NO_THROW(
        ImportDictionary::triggers(dm->OraSessionMain, dm->TS, QStringLiteral("DEMO"), QStringLiteral("EMPLOYEES")));
}

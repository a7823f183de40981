/*
 * Drives the import window as a user would, against a demo database session, from choosing a
 * source file to the rows in the target table. The fixture makes an empty copy of employees and a
 * new window for each test; tests name the table, choose a file, adjust the options and run. What
 * the window tells the user is collected in messages, and answer holds the reply to its questions.
 * Several tests hold or stall a session to check that runs are refused, broken off and let go
 * properly. The Access tests replace the file reader with one that the test can hold, or give the
 * reader files it cannot read.
 */
#include "core/controls/GridHelpers.h"
#include "core/errors/Error.h"
#include "core/errors/SilentAbort.h"
#include "core/services/CodeAssistServices.h"
#include "core/files/TextFile.h"
#include "platform/mdb/MdbDatabase.h"
#include "platform/data/DataError.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/query/OracleQuery.h"
#include "platform/oracle/session/SessionRuns.h"
#include "tests/objects/DemoMainSession.h"
#include "tests/support/GuiTest.h"
#include "tests/support/StalledCall.h"
#include "tools/TDbaTools.h"
#include "tools/import/AccessTables.h"
#include "tools/import/ImportFieldMapping.h"
#include "tools/import/TFrmImportTableData.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QThread>
#include <atomic>
#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

class ImportWindowTest : public DemoMainSession
{
protected:
    // The base goes first because execute() needs its session. The condition 1 = 0 copies the
    // columns without rows, so later counts show just what an import wrote.
    void SetUp() override
    {
        DemoMainSession::SetUp();
        execute(QStringLiteral("create table emp_copy as select * from employees where 1 = 0"));
        window = std::make_unique<TFrmImportTableData>();
        window->resize(1000, 800);
        window->show();
    }

    // The window uses the session that the base takes down, so it has to be destroyed first.
    void TearDown() override
    {
        window.reset();
        DemoMainSession::TearDown();
    }

    void execute(const QString &sql)
    {
        OracleQuery query(&dm->OraSessionMain);
        query.setSql(sql);
        query.execute();
    }

    // Gives the first column of the first row as text, which is why counts are compared with
    // strings such as "2".
    QString value(const QString &sql)
    {
        OracleQuery query(&dm->OraSessionMain);
        query.setSql(sql);
        query.open();
        return query.valueAt(0, 0).toString();
    }

    // The same file name is used each time, so a second call in a test overwrites the first file.
    // The QFile is closed as it goes out of scope, so the text is on disk before the window reads
    // it.
    QString csv(const QString &text)
    {
        const QString name = dir.filePath(QStringLiteral("employees.csv"));
        QFile file(name);
        file.open(QIODevice::WriteOnly);
        file.write(text.toUtf8());
        return name;
    }

    // Flattens each mapping row to source->destination:function, so an unmapped field reads
    // "NOTE->:".
    QStringList destinations() const
    {
        QStringList result;
        for (const ImportFieldRow &row : importFieldRows(window->MT_Fields))
            result << row.source + QStringLiteral("->") + row.destination + QStringLiteral(":") + row.function;
        return result;
    }

    // row counts from 0, like the list from destinations(), while record numbers start at 1. The
    // call leaves the mapping grid's table on the edited record.
    void setFunction(int row, const QString &function)
    {
        window->MT_Fields.setRecNo(row + 1);
        window->MT_Fields.edit();
        window->MT_Fields.fieldByName(QStringLiteral("Function")).setValue(function);
        window->MT_Fields.post();
    }

    // The import goes on after the click returns, hence the wait. A failed ASSERT leaves only this
    // helper, and the calling test runs on to its own checks.
    void executeAndWait()
    {
        window->btnExecute->click();
        ASSERT_TRUE(GuiTest::waitFor([this] { return !window->isRunning(); }, 30000));
    }

    QTemporaryDir dir;
    std::unique_ptr<TFrmImportTableData> window;
};

} // namespace

TEST_F(ImportWindowTest, ToolsMenuProvidesTheImport)
{
    EXPECT_TRUE(TDbaTools().provides(DbaTool::ImportTableData));
}

TEST_F(ImportWindowTest, ACsvMapsOntoTheTableKeepsTheMappingAcrossOptionsAndImports)
{
    EXPECT_FALSE(window->PanelDestination->isVisible()); // only the source choice until a file is chosen
    window->CBObjectName->setEditText(QStringLiteral("emp_copy"));
    // The header has a quoted name in mixed case, and one value holds the delimiter inside quotes.
    // NOTE has no counterpart in the table.
    window->ChangeSourceFileName(csv(QStringLiteral("EMPLOYEE_ID;\"Last_Name\";EMAIL;HIRE_DATE;JOB_ID;NOTE\n"
                                                    "1;\"O'Neil\";ONEIL;2020-01-31;IT_PROG;x\n"
                                                    "2;\"Smith; Jr\";SMITH;2021-02-28;SA_REP;null\n")));
    EXPECT_TRUE(window->PanelDestination->isVisible());
    EXPECT_FALSE(window->PanelGridFileData->isVisible());
    // The test set none of these options, so the delimiter, the quote and the header setting were
    // worked out from the file.
    EXPECT_EQ(window->CBDelimiter->currentIndex(), 1);
    EXPECT_EQ(window->CBQuote->currentIndex(), 1);
    EXPECT_TRUE(window->CBNameInHeader->isChecked());
    EXPECT_EQ(window->MT_Temp.recordCount(), 2);
    // Names are matched without regard to case, so Last_Name finds LAST_NAME. NOTE finds no
    // column, stays unmapped and is left out of the import.
    EXPECT_EQ(destinations(), (QStringList{"EMPLOYEE_ID->EMPLOYEE_ID:", "Last_Name->LAST_NAME:", "EMAIL->EMAIL:",
                                           "HIRE_DATE->HIRE_DATE:", "JOB_ID->JOB_ID:", "NOTE->:"}));
    setFunction(3, QStringLiteral("to_date(HIRE_DATE, 'YYYY-MM-DD')"));
    window->CBTrimSpaces->setCurrentIndex(3); // an option change parses again and keeps the mapping
    EXPECT_EQ(destinations()[3], QStringLiteral("HIRE_DATE->HIRE_DATE:to_date(HIRE_DATE, 'YYYY-MM-DD')"));

    // A filter naming an unknown field is reported with its position, counted from 1.
    window->EFilter->setText(QStringLiteral("NOPE = 1"));
    window->bApply->click();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last(), QStringLiteral("Filter: unknown field \"NOPE\" at position 1"));
    // SMITH meets the first condition and ONEIL the second, so both records stay and both are
    // imported.
    window->EFilter->setText(QStringLiteral("EMAIL LIKE 'S%' OR EMAIL = 'ONEIL'"));
    window->bApply->click();
    EXPECT_EQ(window->MT_Temp.recordCount(), 2);

    executeAndWait();
    EXPECT_EQ(messages.last(), QStringLiteral("Successfully complete!"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from emp_copy")), QStringLiteral("2"));
    // The semicolon inside the quotes has to arrive as part of the name, not as a column break.
    EXPECT_EQ(value(QStringLiteral("select last_name from emp_copy where employee_id = 2")), QStringLiteral("Smith; Jr"));
    EXPECT_EQ(value(QStringLiteral("select to_char(hire_date, 'YYYY-MM-DD') from emp_copy where employee_id = 1")),
              QStringLiteral("2020-01-31"));

    // Choosing a file again empties the mapping.
    window->CBObjectName->setEditText(QString());
    window->ChangeSourceFileName(csv(QStringLiteral("A;B\n1;2\n")));
    EXPECT_EQ(destinations(), (QStringList{"A->:", "B->:"}));
}

TEST_F(ImportWindowTest, ExecuteRefusesWhileTheSessionHoldsOtherWork)
{
    window->CBObjectName->setEditText(QStringLiteral("EMP_COPY"));
    window->ChangeSourceFileName(csv(QStringLiteral("EMPLOYEE_ID;LAST_NAME\n1;A\n")));
    // The update runs on the window's own session and sets a column to itself: it opens a
    // transaction without changing any data.
    OracleQuery other(window->windowSession());
    other.setSql(QStringLiteral("update departments set department_name = department_name where department_id = 10"));
    other.execute();
    executeAndWait();
    EXPECT_EQ(messages.last(), QStringLiteral("Commit or roll back the open transaction first"));
    EXPECT_TRUE(window->windowSession()->inTransaction()); // the other work is left as it was
    // Ends the transaction that the test opened, so that nothing stays locked when the fixture is
    // taken down.
    window->windowSession()->rollback();
}

// Closing the window mid-import breaks the run and closes at once: the run ends on its own with
// what it needs and then frees the session.
using SessionBusyImportClose = ImportWindowTest;

TEST_F(SessionBusyImportClose, ClosingMidImportBreaksItAndClosesWithoutWaitingForIt)
{
    window->CBObjectName->setEditText(QStringLiteral("EMP_COPY"));
    window->ChangeSourceFileName(csv(QStringLiteral("EMPLOYEE_ID;LAST_NAME\n1;A\n")));
    ScriptedResponse slowInsert;
    slowInsert.pattern = QRegularExpression(QStringLiteral("^\\s*insert"), QRegularExpression::CaseInsensitiveOption);
    // Ten minutes is far beyond the 30 second waits below, so the test can pass only if the break
    // ends the insert.
    slowInsert.delayMs = 600000;
    // The response serves one insert and is then used up. That is the signal the wait below looks
    // for: once nothing matches "insert" any more, the statement has reached the database and is
    // stalled there.
    slowInsert.times = 1;
    database->responses().add(slowInsert);
    window->btnExecute->click();
    ASSERT_TRUE(GuiTest::waitFor([this] { return !database->responses().matches(QStringLiteral("insert")); }, 30000));
    // Copied now because the window is destroyed before the last check that needs the session.
    OracleSession *const session = window->windowSession();
    ASSERT_TRUE(SessionRuns::instance().isRunning(session));

    answer = mrYes; // "The import is running. Break it?"
    EXPECT_TRUE(window->close());
    // The window counts as finished at once, while the session may still be held. Its release is
    // waited for separately, after the window is gone.
    EXPECT_FALSE(window->isRunning());
    window.reset();
    EXPECT_TRUE(GuiTest::waitFor([session] { return !SessionRuns::instance().isRunning(session); }, 30000))
        << "the broken run never let the session go";
    // Asked only after the session is free; the broken insert must have left no row behind.
    EXPECT_EQ(value(QStringLiteral("select count(*) from emp_copy")), QStringLiteral("0"));
}

// Execute with no destination table says so and runs nothing.
TEST_F(ImportWindowTest, ExecuteWithoutADestinationTableSaysSo)
{
    window->ChangeSourceFileName(csv(QStringLiteral("EMPLOYEE_ID;LAST_NAME\n1;A\n")));
    // A name of spaces only counts as no table.
    window->CBObjectName->setEditText(QStringLiteral("  "));
    EXPECT_THROW(window->btnExecuteClick(), SilentAbort); // the event loop ends the action quietly
    EXPECT_FALSE(window->isRunning());
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last(), QStringLiteral("Choose the table to import into."));
    EXPECT_FALSE(window->windowSession()->inTransaction());
}

TEST_F(ImportWindowTest, ScriptModeLogsBothFailingRowsAndShowSqlShowsTheThreeScripts)
{
    window->CBObjectName->setEditText(QStringLiteral("EMP_COPY"));
    // Rows 2 and 4 have "never" as their date, which to_date refuses; rows 1 and 3 are good.
    window->ChangeSourceFileName(
        csv(QStringLiteral("EMPLOYEE_ID;LAST_NAME;EMAIL;HIRE_DATE;JOB_ID\n1;A;A;2020-01-01;IT_PROG\n2;B;B;never;IT_PROG\n"
                           "3;C;C;2020-01-01;IT_PROG\n4;D;D;never;IT_PROG\n")));
    setFunction(3, QStringLiteral("to_date(HIRE_DATE, 'YYYY-MM-DD')"));
    // Without array DML each row is a statement of its own, so a bad row fails alone. With the
    // break on the first error also off, the run goes on past it.
    window->CBUseArrayDML->setChecked(false);
    window->CBBreakOnFirstError->setChecked(false);
    // Index 1 empties the table with a delete, as the script checked further down shows.
    window->CBInitRecords->setCurrentIndex(1);
    answer = mrNo; // no log shown
    executeAndWait();
    // Six statements: the delete, four inserts and the commit. The two errors are the rows with
    // the bad date, which leaves two rows in the table.
    EXPECT_TRUE(messages.last().startsWith(QLatin1String("Statements: 6\nErrors: 2\n\nShow log?")))
        << qPrintable(messages.last());
    EXPECT_EQ(value(QStringLiteral("select count(*) from emp_copy")), QStringLiteral("2"));

    execute(QStringLiteral("alter table emp_copy add constraint emp_copy_id_ck check (employee_id > 0)"));
    // Index 1 disables and, in the finalizing box below, index 2 enables. The constraint was added
    // just before so that the scripts have a check to name.
    window->CBInitChecks->setCurrentIndex(1);
    window->CBFinChecks->setCurrentIndex(2);
    window->CBUseArrayDML->setChecked(true);
    const QString init = window->GetSQLInitialization();
    EXPECT_TRUE(init.startsWith(QLatin1String("alter table EMP_COPY disable constraint "))) << qPrintable(init);
    // The delete closes the initializing script, after the lines that switch constraints.
    EXPECT_TRUE(init.endsWith(QLatin1String("delete from EMP_COPY;\n\n\n"))) << qPrintable(init);
    // With array DML on again the text has binds instead of values, and the function typed for
    // HIRE_DATE wraps its bind.
    EXPECT_EQ(window->GetSqlText(), QStringLiteral("insert into EMP_COPY (EMPLOYEE_ID, LAST_NAME, EMAIL, HIRE_DATE, JOB_ID)\n"
                                                   "values (:EMPLOYEE_ID, :LAST_NAME, :EMAIL, to_date(:HIRE_DATE, "
                                                   "'YYYY-MM-DD'), :JOB_ID)\n"));
    EXPECT_TRUE(window->GetSQLFinalylization().startsWith(QLatin1String("alter table EMP_COPY enable constraint ")));
}

// Show SQL, clicked first in a new window: the finalizing script reads the lists the initializing one fills.
TEST_F(ImportWindowTest, ShowSqlFillsTheFinalizingScriptFromTheInitializingOnesLists)
{
    // Stands in for the SQL editor and notes each text it is given instead of opening a window. It
    // keeps a reference, so the list must outlive it.
    class RecordingEditor : public NullCodeAssistServices
    {
    public:
        explicit RecordingEditor(QStringList &shown) : m_shown(shown) {}
        bool ShowSQLTextEditor(QString &text, bool, TSQLTextEditorType, DataSet *, const QString &) override
        {
            m_shown.append(text);
            return false;
        }

    private:
        QStringList &m_shown;
    };
    QStringList shown;
    CodeAssist::install(std::make_unique<RecordingEditor>(shown));
    // Declared after shown and therefore run before shown is destroyed, so no installed editor is
    // left with a dangling reference, even when an ASSERT ends the test early.
    const auto uninstall = qScopeGuard([] { CodeAssist::install(nullptr); });
    execute(QStringLiteral("alter table emp_copy add constraint emp_copy_id_ck check (employee_id > 0)"));
    window->CBObjectName->setEditText(QStringLiteral("EMP_COPY"));
    window->ChangeSourceFileName(csv(QStringLiteral("EMPLOYEE_ID;LAST_NAME\n1;A\n")));
    window->CBInitChecks->setCurrentIndex(1);
    window->CBFinChecks->setCurrentIndex(2);
    window->btnShowSQL->click();
    ASSERT_EQ(shown.size(), 1);
    const QString &text = shown.first();
    // The three scripts joined by line breaks, with no headings of their own.
    EXPECT_FALSE(text.contains(QLatin1String("-- Import script"))) << qPrintable(text);
    // Both positions serve to cut the text into its three scripts. indexOf() gives -1 for a
    // missing text, and import must be above 0, not just found, because the initializing lines
    // have to stand before it.
    const qsizetype import = text.indexOf(QLatin1String("insert into EMP_COPY"));
    const qsizetype finalizing = text.indexOf(QLatin1String("alter table EMP_COPY enable"));
    ASSERT_TRUE(import > 0 && finalizing > import) << qPrintable(text);
    EXPECT_TRUE(text.mid(0, import).contains(QLatin1String("alter table EMP_COPY disable constraint EMP_COPY_ID_CK")))
        << qPrintable(text);
    EXPECT_TRUE(text.mid(import).contains(QLatin1String("insert into EMP_COPY (EMPLOYEE_ID, LAST_NAME)"))) << qPrintable(text);
    EXPECT_TRUE(text.mid(finalizing).contains(QLatin1String("alter table EMP_COPY enable constraint EMP_COPY_ID_CK")))
        << qPrintable(text);
}

// The initializing script's constraint and trigger lookups read the main session on a worker with
// Break: refused at once while another run holds it, ended by Break without importing anything, and
// made once the session is free.
using SessionBusyImportLookups = ImportWindowTest;

TEST_F(SessionBusyImportLookups, LookupsAreRefusedBehindAnotherRunBrokenByBreakAndMadeWhenTheSessionIsFree)
{
    execute(QStringLiteral("alter table emp_copy add constraint emp_copy_id_ck check (employee_id > 0)"));
    window->CBObjectName->setEditText(QStringLiteral("EMP_COPY"));
    window->ChangeSourceFileName(csv(QStringLiteral("EMPLOYEE_ID;LAST_NAME\n1;A\n")));
    window->CBInitChecks->setCurrentIndex(1);
    window->CBFinChecks->setCurrentIndex(2);
    window->CBInitTriggers->setCurrentIndex(1);

    {
        // Holds the main session under this name until the block ends; the name comes back in the
        // busy message.
        const SessionRunScope otherRun(&dm->OraSessionMain, QStringLiteral("SQL Window 1"));
        // Both commands need the lookups, so both must be refused, each with exactly one message
        // and without starting a run.
        for (const auto command : {&TFrmImportTableData::btnShowSQLClick, &TFrmImportTableData::btnExecuteClick}) {
            messages.clear();
            EXPECT_THROW((window.get()->*command)(), SilentAbort);
            EXPECT_EQ(messages, QStringList{SessionRuns::busyTextFor(QStringLiteral("SQL Window 1"))});
            EXPECT_FALSE(window->isRunning());
        }
    }

    // The stall and the break are arranged before the call, because btnExecuteClick() comes back
    // only when the lookup has ended. The next query on all_constraints hangs until the break
    // reaches it.
    StalledCall::stallNext(*database, QStringLiteral("all_constraints"));
    bool heldForTheImport = false;
    StalledCall::breakWhenShown(dm->OraSessionMain, window->windowTitle(), heldForTheImport);
    messages.clear();
    EXPECT_THROW(window->btnExecuteClick(), SilentAbort);
    // Shows that the session was held under the window's title during the lookup, so the break hit
    // this run and no other.
    EXPECT_TRUE(heldForTheImport);
    ASSERT_EQ(messages.size(), 1);
    // ORA-01013 is Oracle's error for a call cancelled by the user.
    EXPECT_TRUE(messages.first().contains(QStringLiteral("ORA-01013"))) << messages.first().toStdString();
    EXPECT_FALSE(window->isRunning());
    // The session has to be free again, or the import below would be refused as busy.
    EXPECT_FALSE(SessionRuns::instance().isRunning(&dm->OraSessionMain));

    executeAndWait();
    EXPECT_EQ(messages.last(), QStringLiteral("Successfully complete!"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from emp_copy")), QStringLiteral("1"));
    // The disabling statement ran once, for the last import. Neither the refused commands nor the
    // broken lookup got as far as running the script.
    EXPECT_EQ(database->journal().statements().filter(QStringLiteral("disable constraint EMP_COPY_ID_CK")).size(), 1);
}

TEST_F(SessionBusyImportLookups, TheTableListIsReadOnEnteringTheFieldOnceNoOtherRunHoldsTheSession)
{
    // The remembered user and the list are both emptied, so a name found below comes from the read
    // made on entering the field.
    window->LastSelectedUser.clear();
    window->CBObjectName->clear();
    {
        const SessionRunScope otherRun(window->windowSession(), QStringLiteral("SQL Window 1"));
        // While another run holds the session the list just stays empty. No message appears,
        // unlike with the commands, as the last check confirms.
        window->CBObjectNameEnter();
        EXPECT_EQ(window->CBObjectName->count(), 0);
    }
    // The refused attempt must not count as done: entering again reads the list. The name is found
    // in capitals, as Oracle stores unquoted names.
    window->CBObjectNameEnter();
    EXPECT_GE(window->CBObjectName->findText(QStringLiteral("EMP_COPY")), 0);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

// Settings that give no columns or no parse: the preview is empty, the window goes on, and a typed
// delimiter or quote of other than one character is named.
TEST_F(ImportWindowTest, FixedWidthWithoutLengthsAndWrongTypedCharactersLeaveTheWindowWorking)
{
    window->ChangeSourceFileName(csv(QStringLiteral("A;B;C\n1;2;3\n4;5;6\n")));
    ASSERT_EQ(window->MT_Temp.fieldCount(), 3);
    messages.clear();
    // Fixed width without any lengths gives no columns. That is a valid state, not an error, so
    // the preview empties without a message.
    window->RBFixedWidth->click();
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'|'));
    EXPECT_EQ(window->MT_Temp.fieldCount(), 0);
    EXPECT_EQ(window->DBGridParams->model()->columnCount(), 0);

    // Going back parses the same file again, without choosing it anew.
    window->RBDelimiter->click();
    EXPECT_EQ(window->MT_Temp.fieldCount(), 3);
    // Each case types two characters where one is allowed, and expects the message for that box.
    const struct
    {
        QComboBox *box;
        QString typed;
        QString message;
    } cases[] = {
        {window->CBDelimiter, QStringLiteral("ab"), QStringLiteral("Wrong delimiter char")},
        {window->CBQuote, QStringLiteral("''"), QStringLiteral("Wrong quote char")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        messages.clear();
        // The edit itself triggers the parse, so the exception comes out of setEditText().
        EXPECT_THROW(c.box->setEditText(c.typed), SilentAbort); // the event loop ends the action quietly
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_EQ(messages.last(), c.message);
        // The old columns must not stay on show beside settings that cannot be parsed.
        EXPECT_EQ(window->MT_Temp.fieldCount(), 0);
        EXPECT_EQ(window->DBGridParams->model()->columnCount(), 0);
        // Also restores the three columns, so the next case starts from a working preview.
        c.box->setCurrentIndex(1); // a listed choice parses again
        EXPECT_EQ(window->MT_Temp.fieldCount(), 3);
    }
    // The exceptions thrown above must not leave the grid marked as loading.
    EXPECT_FALSE(IsLoading(*window->DBGridParams));
}

TEST_F(ImportWindowTest, ATypedFileAndATableChosenAfterItAreMappedWithoutRefresh)
{
    const QString file = csv(QStringLiteral("EMPLOYEE_ID;LAST_NAME;NOTE\n1;A;x\n"));
    window->ESelectedFile->setFocus();
    // Real key strokes ending in Return are used here, where other tests call
    // ChangeSourceFileName() directly, so the edit field's own handling is covered.
    QTest::keyClicks(window->ESelectedFile, file);
    QTest::keyClick(window->ESelectedFile, Qt::Key_Return);
    ASSERT_EQ(window->MT_Temp.recordCount(), 1) << messages.join(u'\n').toStdString();
    EXPECT_EQ(destinations(), (QStringList{"EMPLOYEE_ID->:", "LAST_NAME->:", "NOTE->:"})) << "no table chosen yet";

    QTest::keyClicks(window->CBObjectName->lineEdit(), QStringLiteral("emp_copy"));
    // The file was parsed before a table was known; Return in the table box must fill in the
    // destinations of the existing rows. NOTE has no matching column and stays empty.
    QTest::keyClick(window->CBObjectName->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(destinations(), (QStringList{"EMPLOYEE_ID->EMPLOYEE_ID:", "LAST_NAME->LAST_NAME:", "NOTE->:"}));
}

namespace {

// Access tables read as a libmdb file would be, except that a read goes on, counting rows, until the
// test lets it end or it is stopped.
class HeldAccessTables final : public AccessTables
{
public:
    QStringList tableNames() const override { return {QStringLiteral("PEOPLE"), QStringLiteral("PLACES")}; }
    // Sets up the fields and one row first and then only reports progress, so the table is
    // complete whenever the loop ends. If released is already true, the loop is skipped.
    void readTable(const QString &name, MemTable &target, const MdbDatabase::ReadProgress &progress) const override
    {
        readOn = QThread::currentThread();
        target.close();
        target.clearFields();
        target.addField({QStringLiteral("EMPLOYEE_ID"), FieldKind::Integer});
        target.addField({QStringLiteral("LAST_NAME"), FieldKind::String, 25});
        target.open();
        target.appendRow({7, name});
        // The counts 1000, 2000 and so on are made up for the progress display; the table holds a
        // single row throughout.
        for (qint64 rows = 1000; !released; rows += 1000) {
            // A false result from progress is the request to stop, and the read answers by
            // throwing.
            if (!progress(rows))
                throw DataError(QStringLiteral("Stopped reading the table"));
            QThread::yieldCurrentThread();
        }
    }

    // Mutable because readTable() is const, and atomic because the reading thread writes it while
    // the test's thread reads it.
    mutable std::atomic<QThread *> readOn = nullptr;
    std::atomic_bool released = false;
};

} // namespace

using SessionBusyAccessRead = ImportWindowTest;

TEST_F(SessionBusyAccessRead, ATableIsReadOffTheGuiThreadCountingRowsAndBreakStopsIt)
{
    // Shared with the opener below, so the test can hold and release the very object that the
    // window reads from.
    auto tables = std::make_shared<HeldAccessTables>();
    // Set before the file is chosen. The opener ignores the name, so staff.accdb need not exist.
    window->setAccessOpener([tables](const QString &) { return tables; });
    window->CBObjectName->setEditText(QStringLiteral("EMP_COPY"));
    window->RBMDB->setChecked(true);
    window->ChangeSourceFileName(dir.filePath(QStringLiteral("staff.accdb")));

    // Selecting a table starts its read and returns while the read is still going on.
    window->LBTables->setCurrentRow(0);
    ASSERT_TRUE(window->isReadingAccessTable());
    EXPECT_TRUE(window->CanBreak());
    ASSERT_TRUE(GuiTest::waitFor([this] { return window->LabelRows->text().endsWith(u"row(s) read"); }, 60000))
        << "the window shows the rows read while the read goes on";
    // Progress has been shown by now, so readOn is already set.
    EXPECT_NE(tables->readOn.load(), QThread::currentThread());
    tables->released = true;
    ASSERT_TRUE(GuiTest::waitFor([this] { return !window->isReadingAccessTable(); }, 60000));
    // The final label gives the rows really in the table, not the last progress count.
    EXPECT_EQ(window->LabelRows->text(), u"1 row(s) read");
    EXPECT_EQ(destinations(), (QStringList{"EMPLOYEE_ID->EMPLOYEE_ID:", "LAST_NAME->LAST_NAME:"})) << "mapped without Refresh";

    // Reset before the second table is selected; otherwise that read would end by itself and leave
    // nothing to break.
    tables->released = false;
    messages.clear();
    window->LBTables->setCurrentRow(1);
    ASSERT_TRUE(window->isReadingAccessTable());
    window->btnBreak->click();
    ASSERT_TRUE(GuiTest::waitFor([this] { return !window->isReadingAccessTable(); }, 60000));
    EXPECT_TRUE(messages.isEmpty()) << "a read broken off says nothing more";
    // After a break the window must be ready for use again, with nothing left to stop.
    EXPECT_FALSE(window->CanBreak());
    EXPECT_TRUE(window->btnExecute->isEnabled());
}

TEST(MdbDatabaseTest, AFileLibmdbCannotReadGivesOneErrorNamingIt)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("damaged.mdb"));
    QFile file(name);
    file.open(QIODevice::WriteOnly);
    // A block of equal bytes is no Access database. It is closed before use, so that the reader
    // finds the full content on disk.
    file.write(QByteArray(4096, 'x'));
    file.close();
    // A damaged file and a missing one must give the same message, differing only in the name.
    for (const QString &fileName : {name, dir.filePath(QStringLiteral("missing.accdb"))}) {
        try {
            MdbDatabase database(fileName);
            // Reached only if the constructor did not throw, which is a failure for both files.
            ADD_FAILURE() << qPrintable(fileName);
        } catch (const DataError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Cannot read the Access database \"") + fileName + u'"');
        }
    }
}

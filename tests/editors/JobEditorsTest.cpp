/*
 * Drives the editors of scheduler jobs, job classes and programs against the Demo database, from
 * opening an object to reading back what Apply wrote. A test usually prepares the data with SQL,
 * opens the editor, types into its record grid or adds rows to its tabs, applies, and then asks
 * the dictionary views for the result. The database has to be prepared before the editor opens or
 * refreshes, because a tab keeps what it read until then. The messages list of the fixture shows
 * whether the editor reported something to the user along the way.
 */
#include "core/errors/SilentAbort.h"
#include "editors/scheduler/DictionaryGrid.h"
#include "editors/scheduler/JobLogPage.h"
#include "editors/scheduler/TFrmEditorDBMS_Scheduler_Job.h"
#include "editors/scheduler/TFrmEditorDBMS_Scheduler_Job_class.h"
#include "editors/scheduler/TFrmEditorDBMS_Scheduler_Program.h"
#include "platform/data/MemTable.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/grid/DataGrid.h"
#include "platform/oracle/query/OracleQuery.h"
#include "tests/editors/SchedulerEditorFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The static helpers act only on the widgets handed to them; openJob and createProgramJob work
// through the session of the fixture.
class JobEditorsTest : public SchedulerEditorFixture
{
protected:
    // Passes DEMO as the owner for a new job too; a test that needs an editor without an owner
    // calls open itself.
    TFrmEditorDBMS_Scheduler_Job &openJob(const QString &name, bool isNew = false)
    {
        return open<TFrmEditorDBMS_Scheduler_Job>(wjJob, QStringLiteral("DEMO"), name, isNew);
    }

    // A job on LOAD_PROGRAM with its one argument set, and a second program to choose.
    void createProgramJob()
    {
        // LOAD_PROGRAM and NIGHTLY are not made here and must be in the Demo data already. The
        // argument is set by position, 1, after the job exists, and as a string, which is how the
        // editor is expected to show it.
        ExecuteSQLCommandDM(QStringLiteral("begin\n"
                                           "  dbms_scheduler.create_program('OTHER_PROGRAM', 'PLSQL_BLOCK', 'begin other; end;');\n"
                                           "  dbms_scheduler.create_job('LOAD_JOB', program_name => 'LOAD_PROGRAM', schedule_name => 'NIGHTLY');\n"
                                           "  dbms_scheduler.set_job_argument_value('LOAD_JOB', 1, '2026-01-31');\n"
                                           "end;"));
    }

    // A row added to a tab's table, with the grid's cell editor kept out of it.
    static void appendRow(DictionaryGrid &tab, const QList<std::pair<const char *, QString>> &values)
    {
        MemTable &table = tab.table();
        table.disableControls();
        table.append();
        for (const auto &[field, value] : values)
            table.setValue(tab.fieldOf(field), value);
        // Posted before the controls are enabled again, so that the grid comes back to a finished
        // row.
        table.post();
        table.enableControls();
    }

    // Picks the tab by its visible title; a title that matches no tab leaves the current one in
    // front.
    static void showTab(TFrmEditorDBMS_Scheduler_Job &editor, const QString &title)
    {
        QTabWidget &tabs = editor.tabs();
        for (int tab = 0; tab < tabs.count(); ++tab)
            if (tabs.tabText(tab) == title)
                tabs.setCurrentIndex(tab);
    }

    static void refresh(JobLogPage &page, const QString &logId)
    {
        page.filter().setText(logId);
        // Takes the tool button that findChild meets first as the refresh button, so a second tool
        // button on the page would make this click ambiguous.
        QTest::mouseClick(page.findChild<QToolButton *>(), Qt::LeftButton);
    }

    // Gives -1 for a query that has not been run, which keeps a page never read apart from one
    // that was read and has no rows.
    static int rowsOf(JobLogPage &page)
    {
        if (!page.query().isActive())
            return -1;
        // Fetches to the end first, so that the count covers the whole result; the log test
        // expects more than a hundred rows.
        page.query().fetchAll();
        return page.query().recordCount();
    }

    // Selects a cell of a grid and picks an item of its list, as a user does.
    static void pickInCell(DataGrid &grid, int row, int column, const QString &item)
    {
        grid.setCurrentIndex(grid.model()->index(row, column));
        // F2 is Qt's key for editing the current cell, and the list box exists as a child of the
        // viewport only while that edit is open.
        QTest::keyClick(&grid, Qt::Key_F2);
        auto *box = grid.viewport()->findChild<QComboBox *>();
        ASSERT_NE(box, nullptr);
        // An item the list does not offer makes findText return -1, which leaves the box without a
        // choice.
        box->setCurrentIndex(box->findText(item));
        // Another cell commits the value.
        grid.setCurrentIndex(grid.model()->index(row, column == 0 ? 1 : 0));
        // Qt deletes a closed cell editor later, through the event loop. Without this the old box
        // would still be a child of the viewport, and the next findChild could return it instead
        // of the new one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The items the list of a cell offers.
    static QStringList cellItems(DataGrid &grid, int row, int column)
    {
        grid.setCurrentIndex(grid.model()->index(row, column));
        QTest::keyClick(&grid, Qt::Key_F2);
        auto *box = grid.viewport()->findChild<QComboBox *>();
        // A cell without a list gives an empty result, the same as a list without items.
        if (!box)
            return {};
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        // Escape closes the list without committing, so reading the items leaves the value of the
        // cell as it was.
        QTest::keyClick(box, Qt::Key_Escape);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return items;
    }
};

TEST_F(JobEditorsTest, AJobOnAProgramFillsItsRowsAndArguments)
{
    // Has to come before the editor opens, which reads the job and its program at that moment.
    createProgramJob();
    TFrmEditorDBMS_Scheduler_Job &editor = openJob(QStringLiteral("LOAD_JOB"));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    RecordView &grid = editor.grid();
    EXPECT_EQ(stored(grid, "JOB_NAME"), QStringLiteral("LOAD_JOB"));
    // Owner and name are joined in one field, and the same holds for the schedule below.
    EXPECT_EQ(stored(grid, "ProgramOwnName"), QStringLiteral("DEMO.LOAD_PROGRAM"));
    // The program's type and action.
    EXPECT_EQ(stored(grid, "JOB_TYPE"), QStringLiteral("STORED_PROCEDURE"));
    EXPECT_EQ(stored(grid, "JOB_ACTION"), QStringLiteral("DEMO.LOAD_DAY"));
    EXPECT_EQ(stored(grid, "ScheduleOwnName"), QStringLiteral("DEMO.NIGHTLY"));
    EXPECT_EQ(stored(grid, "JOB_CLASS"), QStringLiteral("DEFAULT_JOB_CLASS"));
    EXPECT_EQ(stored(grid, "AUTO_DROP"), QStringLiteral("TRUE"));
    DataGrid &arguments = editor.arguments().grid();
    EXPECT_EQ(columnTexts(arguments, editor.arguments().fieldOf("VALUE")), QStringList{QStringLiteral("2026-01-31")});

    // Another program brings its type and action; a name that is no program changes nothing.
    typeInto(grid, "ProgramOwnName", QStringLiteral("DEMO.OTHER_PROGRAM"));
    EXPECT_EQ(stored(grid, "JOB_TYPE"), QStringLiteral("PLSQL_BLOCK"));
    EXPECT_EQ(stored(grid, "JOB_ACTION"), QStringLiteral("begin other; end;"));
    typeInto(grid, "ProgramOwnName", QStringLiteral("DEMO.NO_PROGRAM"));
    EXPECT_EQ(stored(grid, "JOB_TYPE"), QStringLiteral("PLSQL_BLOCK"));
    EXPECT_EQ(stored(grid, "JOB_ACTION"), QStringLiteral("begin other; end;"));
}

TEST_F(JobEditorsTest, NightlyJobShowsItsProgramScheduleArgumentsAndLog)
{
    TFrmEditorDBMS_Scheduler_Job &editor = openJob(QStringLiteral("NIGHTLY_JOB"));
    RecordView &grid = editor.grid();
    EXPECT_EQ(stored(grid, "ProgramOwnName"), QStringLiteral("DEMO.LOAD_PROGRAM"));
    EXPECT_EQ(stored(grid, "JOB_TYPE"), QStringLiteral("STORED_PROCEDURE"));
    EXPECT_EQ(stored(grid, "JOB_ACTION"), QStringLiteral("DEMO.LOAD_DAY"));
    EXPECT_EQ(stored(grid, "ScheduleOwnName"), QStringLiteral("DEMO.NIGHTLY"));
    EXPECT_EQ(stored(grid, "JOB_CLASS"), QStringLiteral("NIGHTLY_CLASS"));
    EXPECT_EQ(stored(grid, "ENABLED"), QStringLiteral("FALSE"));
    // The schedule cell also offers existing schedules to choose from, here at least the one the
    // job uses.
    EXPECT_TRUE(editor.grid().cellKinds().pickList(fieldOf(grid, "ScheduleOwnName"))->items.contains(QStringLiteral("DEMO.NIGHTLY")));
    DictionaryGrid &arguments = editor.arguments();
    EXPECT_EQ(columnTexts(arguments.grid(), arguments.fieldOf("ARGUMENT_NAME")), QStringList{QStringLiteral("LOAD_DATE")});
    EXPECT_EQ(columnTexts(arguments.grid(), arguments.fieldOf("ARGUMENT_TYPE")), QStringList{QStringLiteral("DATE")});
    EXPECT_EQ(columnTexts(arguments.grid(), arguments.fieldOf("VALUE")), QStringList{QStringLiteral("31-JAN-26")});
    // The log is read only when its tab is first shown: -1 now, one row after showTab below.
    EXPECT_EQ(rowsOf(editor.log()), -1) << "read before its tab is shown";
    showTab(editor, QStringLiteral("Log"));
    EXPECT_EQ(rowsOf(editor.log()), 1);
    DataGrid &log = editor.log().grid();
    OracleQuery &query = editor.log().query();
    // The columns of the grid follow the fields of the query, so the index of a field serves as
    // the column number.
    EXPECT_EQ(log.model()->headerData(query.fieldByName(QStringLiteral("LOG_ID")).index(), Qt::Horizontal).toString(), QStringLiteral("Log ID"));
    // OWNER is still fetched by the query and is merely hidden in the grid.
    EXPECT_TRUE(log.isColumnHidden(query.fieldByName(QStringLiteral("OWNER")).index()));
    EXPECT_EQ(editor.log().query().value(editor.log().query().fieldByName(QStringLiteral("STATUS")).index()).toString(),
              QStringLiteral("SUCCEEDED"));
}

TEST_F(JobEditorsTest, LogRefreshFiltersByItsOwnLogId)
{
    // The job starts with one log entry, so 120 further runs make the 121 rows expected below.
    ExecuteSQLCommandDM(QStringLiteral("begin for i in 1 .. 120 loop dbms_scheduler.run_job('NIGHTLY_JOB'); end loop; end;"));
    // The filter takes ids from this one upwards, itself included: from the maximum minus 20 to
    // the maximum is 21 rows, provided the runs got consecutive ids.
    const int fromId = SelectSQLCommandDM(QStringLiteral("select max(log_id) - 20 from all_scheduler_job_log")).toInt();
    TFrmEditorDBMS_Scheduler_Job &editor = openJob(QStringLiteral("NIGHTLY_JOB"));
    // Refresh reads the page even though its tab was never shown.
    refresh(editor.log(), QString());
    EXPECT_EQ(rowsOf(editor.log()), 121);
    refresh(editor.log(), QString::number(fromId));
    EXPECT_EQ(rowsOf(editor.log()), 21);
    // The run details look at their own edit only.
    refresh(editor.runDetails(), QString());
    EXPECT_EQ(rowsOf(editor.runDetails()), 121);
    refresh(editor.runDetails(), QStringLiteral("100"));
    // The expected count is not limited to one job, so it matches only as long as no other job has
    // run details from id 100 on.
    EXPECT_EQ(rowsOf(editor.runDetails()), SelectSQLCommandDM(QStringLiteral("select count(*) from all_scheduler_job_run_details "
                                                                              "where log_id >= 100")).toInt());
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));

    // A job never loaded has no log.
    TFrmEditorDBMS_Scheduler_Job &created = openJob(QString(), true);
    refresh(created.log(), QString());
    // The list was still empty above, so this one message comes from the refresh of the new job,
    // and the query behind the page is not even started.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Job not created.")});
    EXPECT_EQ(rowsOf(created.log()), -1);
}

TEST_F(JobEditorsTest, ATabIsReadOnceUntilRefresh)
{
    // Granted before the editor opens, so the first reading of the tab finds it.
    ExecuteSQLCommandDM(QStringLiteral("grant alter on nightly_job to sales"));
    TFrmEditorDBMS_Scheduler_Job &editor = openJob(QStringLiteral("NIGHTLY_JOB"));
    showTab(editor, QStringLiteral("Privileges"));
    const int grantee = editor.privileges().fieldOf("GRANTEE");
    EXPECT_EQ(columnTexts(editor.privileges().grid(), grantee), QStringList{QStringLiteral("SALES")});
    // Granted behind the editor's back after the tab was read. Leaving the tab and returning to it
    // must not read it again, so the grid still shows SALES alone.
    ExecuteSQLCommandDM(QStringLiteral("grant execute on nightly_job to public"));
    showTab(editor, QStringLiteral("Arguments"));
    showTab(editor, QStringLiteral("Privileges"));
    EXPECT_EQ(columnTexts(editor.privileges().grid(), grantee), QStringList{QStringLiteral("SALES")});
    // Refresh drops what the tabs had read; the wait is needed because the load may not be
    // finished when the click returns.
    click(editor, "bRefresh");
    waitForLoad(editor);
    EXPECT_EQ(columnTexts(editor.privileges().grid(), grantee), (QStringList{QStringLiteral("PUBLIC"), QStringLiteral("SALES")}));
}

TEST_F(JobEditorsTest, ANewJobIsCreatedAndReadsBack)
{
    // As the browser's New on the Jobs folder opens it: no owner, no name.
    auto &editor = open<TFrmEditorDBMS_Scheduler_Job>(wjJob, QString(), QString(), true);
    // Typed in lower case, and looked up below as NEW_JOB, since an unquoted name is stored in
    // upper case.
    typeInto(editor.grid(), "JOB_NAME", QStringLiteral("new_job"));
    // The list shows a readable line while the field holds the code: PL/SQL Block is stored as
    // PLSQL_BLOCK.
    pickLine(editor.grid(), "JOB_TYPE", QStringLiteral("PL/SQL Block"));
    typeInto(editor.grid(), "JOB_ACTION", QStringLiteral("null;"));
    // The apostrophe must be doubled in the generated string literal, or the statement would not
    // parse.
    typeInto(editor.grid(), "COMMENTS", QStringLiteral("It's new"));
    apply(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select job_type || ' ' || job_action || ' ' || enabled || ' ' || comments "
                                                "from all_scheduler_jobs where owner = 'DEMO' and job_name = 'NEW_JOB'")),
              QStringLiteral("PLSQL_BLOCK null; TRUE It's new"));
    // After a successful Apply the editor holds an existing object, with its values still in the
    // grid.
    EXPECT_FALSE(editor.bNewObject);
    EXPECT_EQ(stored(editor.grid(), "COMMENTS"), QStringLiteral("It's new"));
}

TEST_F(JobEditorsTest, AChangeOfAJobWritesOnlyWhatChanged)
{
    TFrmEditorDBMS_Scheduler_Job &editor = openJob(QStringLiteral("NIGHTLY_JOB"));
    typeInto(editor.grid(), "COMMENTS", QStringLiteral("Edited"));
    // Called for its effect: the statements recorded while opening and typing are taken out, so
    // the next call returns only what Apply ran.
    statementsRun();
    apply(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    // Leaves out the other statements Apply runs and keeps the calls of the package. One changed
    // field must give a single set_attribute, with no word about the program, the schedule or the
    // class.
    EXPECT_EQ(statementsRun().filter(QStringLiteral("dbms_scheduler."), Qt::CaseInsensitive),
              QStringList{QStringLiteral("begin\r\n"
                                         "  sys.dbms_scheduler.set_attribute(name => 'NIGHTLY_JOB', attribute => 'comments', value => 'Edited');\r\n"
                                         "end;")});
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select comments from user_scheduler_jobs where job_name = 'NIGHTLY_JOB'")),
              QStringLiteral("Edited"));

    // A grant on the privileges tab; an e-mail notification is noted as not written.
    showTab(editor, QStringLiteral("Privileges"));
    appendRow(editor.privileges(), {{"GRANTEE", QStringLiteral("SALES")}, {"PRIVILEGE", QStringLiteral("ALTER")}});
    showTab(editor, QStringLiteral("Email notifications"));
    appendRow(editor.notifications(), {{"RECIPIENT", QStringLiteral("ops@example.com")}});
    // The SQL panel shows the pending changes without running them: first the note on the
    // notification, then the grant that will be written.
    click(editor, "bSQLMode");
    EXPECT_EQ(editor.activeEditor()->text(), QStringLiteral("-- Changes of e-mail notifications are not written\r\n"
                                                           "\r\n"
                                                           "-- Grant/Revoke object privileges\r\n"
                                                           "grant alter on DEMO.NIGHTLY_JOB to SALES;\r\n"));
    // Goes back from the SQL panel to the form before applying.
    click(editor, "bSQLMode");
    // The unwritten notification does not hold up the rest: the grant still reaches the database.
    apply(editor);
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select privilege from all_tab_privs where table_name = 'NIGHTLY_JOB' and grantee = 'SALES'")),
              QStringLiteral("ALTER"));
}

TEST_F(JobEditorsTest, JobClassShowsItsAttributesAndPrivileges)
{
    // Opened without an owner, unlike a job or a program.
    auto &editor = open<TFrmEditorDBMS_Scheduler_Job_class>(wjJob_Class, QString(), QStringLiteral("NIGHTLY_CLASS"));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    RecordView &grid = editor.grid();
    EXPECT_EQ(stored(grid, "JOB_CLASS_NAME"), QStringLiteral("NIGHTLY_CLASS"));
    EXPECT_EQ(stored(grid, "LOGGING_LEVEL"), QStringLiteral("FULL"));
    EXPECT_EQ(stored(grid, "COMMENTS"), QStringLiteral("The night's loads"));
    EXPECT_TRUE(grid.cellKinds().pickList(fieldOf(grid, "RESOURCE_CONSUMER_GROUP"))->items.contains(QStringLiteral("SYS_GROUP")));
    // The spin box for the log history cannot go below zero.
    EXPECT_EQ(grid.spinMinimum(fieldOf(grid, "LOG_HISTORY")), 0);
    EXPECT_EQ(columnTexts(editor.privileges().grid(), editor.privileges().fieldOf("GRANTEE")), QStringList{QStringLiteral("SALES")});
    EXPECT_EQ(columnTexts(editor.privileges().grid(), editor.privileges().fieldOf("PRIVILEGE")), QStringList{QStringLiteral("EXECUTE")});
    // Picked as the line Runs and stored as RUNS, as the query below confirms.
    pickLine(grid, "LOGGING_LEVEL", QStringLiteral("Runs"));
    apply(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select logging_level from all_scheduler_job_classes where job_class_name = 'NIGHTLY_CLASS'")),
              QStringLiteral("RUNS"));
}

TEST_F(JobEditorsTest, ANewJobClassIsCreatedInSys)
{
    auto &editor = open<TFrmEditorDBMS_Scheduler_Job_class>(wjJob_Class, QString(), QString(), true);
    typeInto(editor.grid(), "JOB_CLASS_NAME", QStringLiteral("weekly_class"));
    typeInto(editor.grid(), "COMMENTS", QStringLiteral("Weekly"));
    apply(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    // The class belongs to SYS although the DEMO session created it, so looking under DEMO would
    // find nothing.
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select owner from all_objects where object_name = 'WEEKLY_CLASS'")), QStringLiteral("SYS"));
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select comments from all_scheduler_job_classes where job_class_name = 'WEEKLY_CLASS'")),
              QStringLiteral("Weekly"));
}

TEST_F(JobEditorsTest, ANewProgramIsCreatedWithItsArguments)
{
    auto &editor = open<TFrmEditorDBMS_Scheduler_Program>(wjProgram, QString(), QString(), true);
    // Owner and name are typed as one lower-case text and must be split and upper-cased, as the
    // query for DEMO and LOAD_TWO shows.
    typeInto(editor.grid(), "ProgramOwnName", QStringLiteral("demo.load_two"));
    pickLine(editor.grid(), "PROGRAM_TYPE", QStringLiteral("Stored procedure"));
    typeInto(editor.grid(), "PROGRAM_ACTION", QStringLiteral("load_day"));
    // Two arguments, so that one can be dropped later while the program keeps another.
    for (const char *name : {"day", "mode"})
        appendRow(editor.arguments(), {{"ARGUMENT_NAME", QString::fromLatin1(name)},
                                       {"ArgumentKind", QStringLiteral("Normal")},
                                       {"DataType", QStringLiteral("VARCHAR2")}});
    apply(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    // Checks the declared number of arguments together with the enabled state, as both have to be
    // right for the program to run.
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select number_of_arguments || ' ' || enabled from all_scheduler_programs "
                                                "where owner = 'DEMO' and program_name = 'LOAD_TWO'")),
              QStringLiteral("2 TRUE"));
    // The names were typed as day and mode; the upper case shows that the grid holds what came
    // back from the database.
    EXPECT_EQ(columnTexts(editor.arguments().grid(), editor.arguments().fieldOf("ARGUMENT_NAME")),
              (QStringList{QStringLiteral("DAY"), QStringLiteral("MODE")}));

    // The second argument dropped: the program is disabled around the change and enabled again.
    MemTable &arguments = editor.arguments().table();
    arguments.disableControls();
    // deleteRecord removes the current record, so the cursor moves to MODE, the last row, first.
    arguments.last();
    arguments.deleteRecord();
    arguments.enableControls();
    statementsRun();
    apply(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    // The argument row itself must be gone, and the next query checks that the program's declared
    // number went from 2 to 1 with it.
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select count(*) from all_scheduler_program_args where program_name = 'LOAD_TWO'")),
              QStringLiteral("1"));
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select number_of_arguments || ' ' || enabled from all_scheduler_programs "
                                                "where program_name = 'LOAD_TWO'")),
              QStringLiteral("1 TRUE"));
}

TEST_F(JobEditorsTest, JobClassConsumerGroupsWithoutTheGrantStayEmpty)
{
    // Staged before the editor opens, because the groups are read while it loads. Error 942 is
    // what Oracle reports to a user who may not see the view; the editor must load the class all
    // the same, show no message and leave the list of groups empty.
    stageError(QStringLiteral("dba_rsrc_consumer_groups"), 942, QStringLiteral("table or view does not exist"));
    auto &editor = open<TFrmEditorDBMS_Scheduler_Job_class>(wjJob_Class, QString(), QStringLiteral("NIGHTLY_CLASS"));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(stored(editor.grid(), "JOB_CLASS_NAME"), QStringLiteral("NIGHTLY_CLASS"));
    EXPECT_TRUE(editor.grid().cellKinds().pickList(fieldOf(editor.grid(), "RESOURCE_CONSUMER_GROUP"))->items.isEmpty());
}

TEST_F(JobEditorsTest, ProgramArgumentTypesOfferTheirDataTypes)
{
    auto &editor = open<TFrmEditorDBMS_Scheduler_Program>(wjProgram, QStringLiteral("DEMO"), QStringLiteral("LOAD_PROGRAM"));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(stored(editor.grid(), "ProgramOwnName"), QStringLiteral("DEMO.LOAD_PROGRAM"));
    EXPECT_EQ(stored(editor.grid(), "PROGRAM_TYPE"), QStringLiteral("STORED_PROCEDURE"));
    EXPECT_EQ(columnTexts(editor.privileges().grid(), editor.privileges().fieldOf("GRANTEE")), QStringList{QStringLiteral("SALES")});
    DictionaryGrid &arguments = editor.arguments();
    const int kind = arguments.fieldOf("ArgumentKind");
    const int type = arguments.fieldOf("DataType");
    EXPECT_EQ(columnTexts(arguments.grid(), arguments.fieldOf("ARGUMENT_NAME")), QStringList{QStringLiteral("LOAD_DATE")});
    EXPECT_EQ(columnTexts(arguments.grid(), kind), QStringList{QStringLiteral("Normal")});
    EXPECT_EQ(columnTexts(arguments.grid(), type), QStringList{QStringLiteral("DATE")});
    // The comparison covers the order as well, so the list must offer the types in just this
    // sequence.
    const QStringList normal{QStringLiteral("VARCHAR2"), QStringLiteral("CHAR"), QStringLiteral("DATE"), QStringLiteral("NUMBER")};
    EXPECT_EQ(cellItems(arguments.grid(), 0, type), normal);
    // Changing the kind swaps the data types on offer at once, before anything is applied.
    pickInCell(arguments.grid(), 0, kind, QStringLiteral("Metadata"));
    EXPECT_EQ(columnTexts(arguments.grid(), kind), QStringList{QStringLiteral("Metadata")});
    EXPECT_EQ(cellItems(arguments.grid(), 0, type),
              (QStringList{QStringLiteral("JOB_NAME"), QStringLiteral("JOB_OWNER"), QStringLiteral("JOB_START"), QStringLiteral("WINDOW_START"),
                           QStringLiteral("WINDOW_END")}));
    // Switching back must bring the first list again, not a mix of the two.
    pickInCell(arguments.grid(), 0, kind, QStringLiteral("Normal"));
    EXPECT_EQ(cellItems(arguments.grid(), 0, type), normal);
    // A kind the editor does not know offers no types instead of falling back to the normal ones.
    EXPECT_TRUE(TFrmEditorDBMS_Scheduler_Program::dataTypesOf(QStringLiteral("Other")).isEmpty());

    // A metadata argument is not written, and Apply says so.
    pickInCell(arguments.grid(), 0, kind, QStringLiteral("Metadata"));
    // Apply stops by throwing SilentAbort, which comes out through the click; the message has been
    // given by then. In contrast to the e-mail notifications of a job, a metadata argument holds
    // back the whole Apply.
    EXPECT_THROW(click(editor, "bApply"), SilentAbort);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Changes of metadata arguments are not written: nothing was applied.")});
}

} // namespace

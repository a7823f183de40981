/*
 * Drives the editing commands of a result form and checks both the grid's table and what the
 * database then holds. A typical test runs a query with runQuery, changes records through the
 * table or through toolbar and menu actions, and reads the outcome back with stored(), which uses
 * the window's own session and so sees work not yet committed. Errors reported by the commands
 * collect in messages: an empty list stands for success, lastMessage() for a refusal. Data
 * prepared with ExecuteSQLCommandDM is committed before the form queries it. Record numbers count
 * from 1, while grid rows and field indexes count from 0.
 */
#include "core/settings/IniFile.h"
#include "core/settings/SettingsStore.h"
#include "platform/data/DataSetModel.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/RecordView.h"
#include "platform/grid/RecordViewModel.h"
#include "sqlwindows/ResultGridMenus.h"
#include "sqlwindows/ResultRowViewMenu.h"
#include "sqlwindows/TFrmConfigRefreshGridDataSet.h"
#include "tests/sqlwindows/ResultFormFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QMenu>
#include <QTest>
#include <gmock/gmock.h>

namespace {

// Editing the rows of a result form, with PAY(ID, NAME, SAL) holding (1, Ann, 100), (2, Bob, 200)
// and (3, Cy, 300), committed.
class ResultEditingTest : public ResultFormTest
{
protected:
    void SetUp() override
    {
        // The base set-up goes first: it opens the host window and builds the form that table(),
        // trigger() and stored() depend on.
        ResultFormTest::SetUp();
        ExecuteSQLCommandDM(QStringLiteral("create table pay (id number, name varchar2(20), sal number)"));
        ExecuteSQLCommandDM(QStringLiteral("insert into pay values (1, 'Ann', 100)"));
        ExecuteSQLCommandDM(QStringLiteral("insert into pay values (2, 'Bob', 200)"));
        ExecuteSQLCommandDM(QStringLiteral("insert into pay values (3, 'Cy', 300)"));
        // Committed, so that the rows can be seen from the window's session and no work is left
        // open before a test begins.
        ExecuteSQLCommandDM(QStringLiteral("commit"));
    }

    // The table behind the grid, by reference: the record number and edit state set through it are
    // the ones the toolbar commands then act on.
    DataSet &table() { return form->result().SmartQuery; }
    void trigger(const char *tool) { form->toolButton(QString::fromLatin1(tool))->trigger(); }
    // Read through the form's own session: what the grid wrote is that session's open work.
    QString stored(const QString &sql) { return SelectSQLCommandDM(sql, {}, {}, host->windowSession()); }

    // Changes `field` of record `recNo` in the grid's table.
    void change(int recNo, const char *field, const QVariant &value)
    {
        // The move to the record comes before edit(), which acts on the current record. The new
        // value stays in the table until a post writes it. On a result that cannot be edited this
        // may throw before the value is set, which the refusal test below catches.
        table().setRecNo(recNo);
        table().edit();
        table().setValue(table().fieldByName(QString::fromLatin1(field)).index(), value);
    }

    void selectRows(std::initializer_list<int> rows)
    {
        // Adds to the selection already there, so a test that needs exact rows clears it first.
        // Rows count from 0: {0, 2} picks records 1 and 3.
        DataGrid &grid = form->DBGridSelectResult();
        for (const int row : rows)
            grid.selectionModel()->select(grid.model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // The guard for the empty list is needed because last() may not be called on one; a comparison
    // with an expected text then simply fails.
    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last(); }

    static void click(QMenu &menu, const QString &caption)
    {
        // Compares the whole caption and stops at the first match. Reaching the end records a
        // failure but does not abort the test.
        for (QAction *action : menu.actions())
            if (action->text() == caption)
                return action->trigger();
        ADD_FAILURE() << "no item " << caption.toStdString();
    }

    // Makes the row view's line of `field` current.
    void goToLine(const char *field)
    {
        RecordView &view = form->DBVertGridSelectResult();
        const int index = table().fieldByName(QString::fromLatin1(field)).index();
        // The line has to be searched for, since lines need not follow field order: in `select
        // sal, name, id` SAL is field 0, yet it comes after ID and NAME once the view is sorted by
        // caption.
        for (int line = 0; line < view.recordModel().rowCount(); ++line)
            if (view.recordModel().fieldOfRow(line) == index)
                return view.table().setCurrentIndex(view.recordModel().index(line, 0));
        ADD_FAILURE() << "no line " << field;
    }
};

TEST_F(ResultEditingTest, GridPopupCutAndPasteWriteTheCellsBackRowByRow)
{
    runQuery(QStringLiteral("select * from pay order by id"));
    DataGrid &grid = form->DBGridSelectResult();
    QMenu &popup = form->gridMenus().PopupMenuQGrid();
    const int name = table().fieldByName(QStringLiteral("NAME")).index();
    const int sal = table().fieldByName(QStringLiteral("SAL")).index();

    // Tabs separate cells and line ends separate rows, while quotes keep a tab inside a cell.
    // Pasted at NAME of row 0, this gives Al and 110 to record 1, then B, tab, x and 210 to record
    // 2.
    QApplication::clipboard()->setText(QStringLiteral("Al\t110\r\n\"B\tx\"\t210\r\n"));
    grid.setCurrentIndex(grid.model()->index(0, name));
    click(popup, QStringLiteral("Paste"));
    // Record 1 is stored although nothing has posted it by hand: going on to the second pasted row
    // writes the first.
    EXPECT_EQ(stored(QStringLiteral("select name || sal from pay where id = 1")), QStringLiteral("Al110"));
    EXPECT_TRUE(table().isEditing()); // the last row waits for Post
    trigger("tbPost");
    EXPECT_EQ(stored(QStringLiteral("select name || '/' || sal from pay where id = 2")), QStringLiteral("B\tx/210"));

    // Leaves SAL of Cy as the one selected cell, dropping whatever the paste had selected.
    grid.selectionModel()->select(grid.model()->index(2, sal), QItemSelectionModel::ClearAndSelect);
    click(popup, QStringLiteral("Cut"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("300"));
    trigger("tbPost");
    // A cell emptied by Cut is written as null, not as zero or as the old 300.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from pay where sal is null")), QStringLiteral("1"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    // A result that may not be edited takes nothing from the clipboard.
    form->SetReadOnlyResult();
    grid.setCurrentIndex(grid.model()->index(0, name));
    click(popup, QStringLiteral("Paste"));
    EXPECT_FALSE(table().isEditing());

    // ExtHorzScrollBar shows and hides the record count beside the scroll bar; a result starts without it.
    QAction *footer = nullptr;
    for (QAction *action : popup.actions())
        if (action->text() == QLatin1String("ExtHorzScrollBar"))
            footer = action;
    // Fatal on purpose: the lines below dereference the pointer.
    ASSERT_NE(footer, nullptr);
    EXPECT_FALSE(footer->isChecked());
    EXPECT_FALSE(grid.isFooterVisible());
    footer->trigger();
    EXPECT_TRUE(grid.isFooterVisible());
    footer->trigger();
    EXPECT_FALSE(grid.isFooterVisible());
}

TEST_F(ResultEditingTest, RowViewPopupCopiesCutsPastesAndExportsTheCurrentRecord)
{
    // SAL is asked for first so that the query's order and the caption order differ; otherwise the
    // sorting below could not be told from doing nothing.
    runQuery(QStringLiteral("select sal, name, id from pay order by id"));
    form->toolButton(QStringLiteral("tbTranspose"))->setChecked(true);
    RecordView &view = form->DBVertGridSelectResult();
    QMenu &popup = form->rowViewMenu().PopupMenuQVGrid();
    QAction *sortByCaption = form->toolButton(QStringLiteral("tbSortByTitleCaption"));
    EXPECT_TRUE(sortByCaption->isVisible());
    // Reads the model anew at each call, so the same lambda serves before and after the lines are
    // rearranged.
    const auto captions = [&view] {
        QStringList shown;
        for (int line = 0; line < view.recordModel().rowCount(); ++line)
            shown.append(view.recordModel().headerData(line, Qt::Vertical).toString());
        return shown;
    };
    EXPECT_EQ(captions().first(), QStringLiteral("SAL"));
    sortByCaption->setChecked(true);
    // The expected order is derived from the captions shown, so the check holds whatever lines the
    // view has. If the button had not sorted them, the sorted copy would differ from captions().
    QStringList sorted = captions();
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(captions(), sorted);

    // Record and line are set separately: the table gives the record, goToLine the field, and the
    // popup commands work on where the two meet.
    table().setRecNo(2);
    goToLine("NAME");
    click(popup, QStringLiteral("Copy"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Bob"));
    QApplication::clipboard()->setText(QStringLiteral("Bea"));
    click(popup, QStringLiteral("Paste"));
    goToLine("SAL");
    click(popup, QStringLiteral("Cut"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("200"));
    trigger("tbPost");
    // nvl makes the null left by Cut visible as -1. One Post writes both the pasted NAME and the
    // emptied SAL, since both belong to the same record.
    EXPECT_EQ(stored(QStringLiteral("select name || '/' || nvl(sal, -1) from pay where id = 2")), QStringLiteral("Bea/-1"));

    // Export writes the shown lines, caption then value, as an XML spreadsheet without a title row.
    const QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("row.xml"));
    QFile old(fileName);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Long old content in the target file. An export that wrote over it without truncating would
    // leave a tail of z, which the search for zzzz below would find.
    old.write(QByteArray(5000, 'z'));
    old.close();
    // The search panel narrows the view to the NAME line, and the export follows what is shown.
    view.searchPanel().setText(QStringLiteral("name"));
    form->rowViewMenu().ExportToFile(fileName);
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(xml.contains(QStringLiteral("<Row><Cell><Data ss:Type=\"String\">NAME</Data></Cell>"
                                            "<Cell><Data ss:Type=\"String\">Bea</Data></Cell></Row>")))
        << xml.toStdString();
    // One row only: the SAL and ID lines filtered out by the search are not exported, and a title
    // row would make the count 2.
    EXPECT_EQ(xml.count(QStringLiteral("<Row>")), 1);
    EXPECT_FALSE(xml.contains(QStringLiteral("zzzz")));

    // Off, the toolbar button hides with the row view.
    form->toolButton(QStringLiteral("tbTranspose"))->setChecked(false);
    EXPECT_FALSE(sortByCaption->isVisible());
}

TEST_F(ResultEditingTest, APostedChangeWritesOneRowByRowIdAndLightsCommit)
{
    runQuery(QStringLiteral("select * from pay"));
    // Nothing is open yet, which makes the later true a result of the post alone.
    EXPECT_FALSE(host->CanCommitRollback());
    change(2, "SAL", 250);
    EXPECT_TRUE(enabled("tbPost"));
    trigger("tbPost");
    EXPECT_EQ(table().state(), DataSetState::Browse);
    EXPECT_EQ(stored(QStringLiteral("select sal from pay where id = 2")), QStringLiteral("250"));
    // 100 + 250 + 300 = 650 shows that the other two rows were left alone; had the write reached
    // all three, the sum would be 750.
    EXPECT_EQ(stored(QStringLiteral("select sum(sal) from pay")), QStringLiteral("650"));
    // Post writes but does not commit, so the window's session now has work to commit or roll
    // back.
    EXPECT_TRUE(host->CanCommitRollback());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    // Insert shows the new record in the grid; Post writes it.
    trigger("tbInsert");
    // The new record counts as a grid row before it has been posted.
    EXPECT_EQ(gridRows(), 4);
    // Values go in by field index, 0 for ID and 1 for NAME; SAL is left unset.
    table().setValue(0, 4);
    table().setValue(1, QStringLiteral("Di"));
    trigger("tbPost");
    EXPECT_EQ(stored(QStringLiteral("select name from pay where id = 4")), QStringLiteral("Di"));
    // Still 4: the posted record stays the same row and is not added a second time.
    EXPECT_EQ(gridRows(), 4);
}

// Fetch All moves the rows past the first page straight into the grid's table, the query keeping
// none of them: changing, deleting and inserting rows still writes the database, by ROWID and, for
// a result without one, by the values as read.
TEST_F(ResultEditingTest, RowsBroughtByFetchAllAreWrittenBackAsThePagedOnes)
{
    // With pages of one row, the first record comes by paging and the other two by Fetch All. The
    // count of 1 on the query shows that it still holds just its first page, while the grid has
    // all three rows. A failed ASSERT in here leaves only the lambda, not the test.
    const auto fetchAllOnePerPage = [this](const QString &sql) {
        form->result().CloseAll();
        form->result().setPaging(1, false);
        runQuery(sql);
        trigger("tbFetchAllRecords");
        ASSERT_EQ(gridRows(), 3);
        EXPECT_EQ(form->result().pOraQuery->recordCount(), 1);
    };
    fetchAllOnePerPage(QStringLiteral("select * from pay order by id"));
    // Record 3 arrived by Fetch All and record 1 further down by the first page, so both origins
    // are written back in the same result.
    change(3, "SAL", 333);
    trigger("tbPost");
    // valueAt counts rows from 0, so row 2 is record 3. The table must show the new value as well
    // as the database.
    EXPECT_EQ(table().valueAt(2, table().fieldByName(QStringLiteral("SAL")).index()).toInt(), 333);
    change(1, "NAME", QStringLiteral("Al"));
    trigger("tbPost");
    // Removes Bob and then adds Di, which keeps the number of rows at three; the second
    // fetchAllOnePerPage depends on that.
    table().setRecNo(2);
    trigger("tbDelete");
    trigger("tbInsert");
    table().setValue(0, 4);
    table().setValue(1, QStringLiteral("Di"));
    trigger("tbPost");
    // The messages are not cleared in between, so this one check covers the posts, the deletion
    // and the insertion above.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(stored(QStringLiteral("select name || sal from pay where id = 1")), QStringLiteral("Al100"));
    EXPECT_EQ(stored(QStringLiteral("select name || sal from pay where id = 3")), QStringLiteral("Cy333"));
    EXPECT_EQ(stored(QStringLiteral("select count(*) from pay where id = 2")), QStringLiteral("0"));
    EXPECT_EQ(stored(QStringLiteral("select name from pay where id = 4")), QStringLiteral("Di"));

    // From here a statement naming .ROWID is answered with ORA-00904, invalid identifier, so the
    // next result has no row ids and its rows must be found by their values.
    stage(QStringLiteral("\\.ROWID"), 0, 904);
    fetchAllOnePerPage(QStringLiteral("select * from pay order by id"));
    // The rows are now ids 1, 3 and 4, so record 2 is Cy and not the deleted Bob. His SAL goes
    // from the 333 posted above to 300.
    change(2, "SAL", 300);
    trigger("tbPost");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(stored(QStringLiteral("select sal from pay where id = 3")), QStringLiteral("300"));
}

TEST_F(ResultEditingTest, ResultsThatCannotBeWrittenBackAreRefusedWithTheirReason)
{
    // Two identical rows: without a row id nothing tells them apart, so a write by values would
    // match both.
    ExecuteSQLCommandDM(QStringLiteral("create table dup (name varchar2(10), n number)"));
    ExecuteSQLCommandDM(QStringLiteral("insert into dup values ('x', 1)"));
    ExecuteSQLCommandDM(QStringLiteral("insert into dup values ('x', 1)"));
    ExecuteSQLCommandDM(QStringLiteral("commit"));
    struct Case
    {
        const char *query;
        bool withoutRowId; // as for a view: the rows are found by their values
        int recNo;
        const char *field;
        QVariant value;
        const char *message; // part of the error shown; none when written
        const char *check;   // a query over the stored data afterwards
        const char *expected;
    };
    // The cases run in order on the same data. The first sets Bob's SAL to 222, which is why the
    // third expects 100 + 222 + 300 = 622 as the untouched sum. For dup, 1 + 1 = 2 shows that the
    // refused 5 went into neither row.
    const Case cases[] = {
        {"select * from pay", true, 2, "SAL", 222, nullptr, "select sal from pay where id = 2", "222"},
        {"select * from dup", true, 1, "N", 5, "2 rows", "select sum(n) from dup", "2"},
        {"select p.id, d.sal from pay p, pay d where p.id = d.id", false, 2, "SAL", 1, "exactly one table",
         "select sum(sal) from pay", "622"},
        {"select count(*) cnt from pay", false, 1, "CNT", 1, "an aggregate", "select count(*) from pay", "3"},
        {"select id + 1 nxt from pay", false, 1, "NXT", 1, "none of its columns", "select count(*) from pay", "3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        messages.clear();
        // Has to come before the query runs, since the result learns at that point whether it has
        // row ids.
        if (c.withoutRowId)
            stage(QStringLiteral("\\.ROWID"), 0, 904);
        runQuery(QString::fromLatin1(c.query));
        // A refusal can arrive in two ways: thrown by change(), which also skips the post, or
        // reported into messages by tbPost. Adding the exception's text to messages lets one check
        // serve both.
        try {
            change(c.recNo, c.field, c.value);
            trigger("tbPost");
        } catch (const std::exception &error) {
            messages.append(QString::fromUtf8(error.what())); // refused as the editing starts
        }
        if (c.message) {
            EXPECT_THAT(lastMessage().toStdString(), testing::HasSubstr(c.message));
        } else {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
            EXPECT_EQ(table().state(), DataSetState::Browse);
        }
        // Checked for refused cases too: an error message alone would not prove that the data
        // stayed as it was.
        EXPECT_EQ(stored(QString::fromLatin1(c.check)), QString::fromLatin1(c.expected));
        // Drops an edit that a refused post left open, so the next case does not begin with a
        // half-changed record.
        table().cancel();
    }
}

// Adds nothing to the fixture; it gives the test below a suite name of its own while keeping the
// PAY rows and helpers.
class GridRowsResult : public ResultEditingTest
{
};

// F2 on a result that cannot be edited says why and opens no editor; an editor left by Escape
// leaves the cell and its row as they were. Neither leaves the typed value in the cell.
TEST_F(GridRowsResult, ARefusedOrAbandonedEditLeavesTheCellAsItWas)
{
    struct Case
    {
        const char *query;
        const char *message; // part of the refusal of F2; none: the editor opens
    };
    // Both queries are ordered by ID, so grid row 1 is Bob with SAL 200 in either case and the
    // closing checks can be shared.
    const Case cases[] = {{"select p.id, d.sal from pay p, pay d where p.id = d.id order by 1", "exactly one table"},
                          {"select * from pay order by id", nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        runQuery(QString::fromLatin1(c.query));
        DataGrid &grid = form->DBGridSelectResult();
        const QModelIndex salary = grid.model()->index(1, table().fieldByName(QStringLiteral("SAL")).index());
        grid.setFocus();
        grid.setCurrentIndex(salary);
        // An editor closed goes at the next deferred delete.
        const auto cellEditor = [&grid] { return grid.viewport()->findChild<QLineEdit *>(); };
        QString refused;
        // The key is delivered within this call, so an exception raised while the editor would
        // open comes out here and not through messages.
        try {
            QTest::keyClick(&grid, Qt::Key_F2);
        } catch (const std::exception &error) {
            refused = QString::fromUtf8(error.what());
        }
        if (c.message) {
            EXPECT_THAT(refused.toStdString(), testing::HasSubstr(c.message));
        } else {
            EXPECT_TRUE(refused.isEmpty()) << refused.toStdString();
            QLineEdit *editor = cellEditor();
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(table().state(), DataSetState::Edit) << "the editor edits its record";
            // Selects the whole text first, so typing replaces 200 with 1. Should the abandoned
            // value reach the cell, it would read 1 and not 200.
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, QStringLiteral("1"));
            QTest::keyClick(editor, Qt::Key_Escape);
        }
        // No event loop is running at this point, and processEvents() would not carry out deferred
        // deletes; they are sent by their type so that the closed editor is really gone before the
        // next check.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(cellEditor(), nullptr);
        EXPECT_EQ(salary.data().toString(), QStringLiteral("200"));
        EXPECT_EQ(table().state(), DataSetState::Browse);
        // The cell and the state could both look right after an unwanted write, so the database is
        // asked as well.
        EXPECT_EQ(stored(QStringLiteral("select sal from pay where id = 2")), QStringLiteral("200"));
    }
}

TEST_F(ResultEditingTest, ARefusedWriteKeepsTheRowInEditStateForTheUserToMend)
{
    ExecuteSQLCommandDM(QStringLiteral("create table dup (name varchar2(10), n number)"));
    ExecuteSQLCommandDM(QStringLiteral("insert into dup values ('x', 1)"));
    ExecuteSQLCommandDM(QStringLiteral("insert into dup values ('x', 1)"));
    ExecuteSQLCommandDM(QStringLiteral("commit"));
    stage(QStringLiteral("\\.ROWID"), 0, 904);
    runQuery(QStringLiteral("select * from dup"));
    change(1, "N", 7);
    trigger("tbPost");
    // Without row ids the write looks for ('x', 1) and finds two rows, which is one too many to be
    // sure of the right one.
    EXPECT_THAT(lastMessage().toStdString(), testing::HasSubstr("2 rows"));
    EXPECT_EQ(table().state(), DataSetState::Edit);
    // The typed 7 is still in the record, so the user does not have to enter it again.
    EXPECT_EQ(table().value(1).toInt(), 7);
    // 1 + 1 = 2: had the write gone into one row the sum would be 8, into both 14. That nothing is
    // left to commit says the same of the session.
    EXPECT_EQ(stored(QStringLiteral("select sum(n) from dup")), QStringLiteral("2"));
    EXPECT_FALSE(host->CanCommitRollback());
    trigger("tbCancel");
    EXPECT_EQ(table().state(), DataSetState::Browse);
}

TEST_F(ResultEditingTest, ExpressionsAndAliasesAreReadOnlyAndTheColumnsStayWritable)
{
    // DOUBLE_SAL is an expression and WHO a renamed column; both are refused as fields to write.
    // SAL stays writable even though another column is computed from it.
    runQuery(QStringLiteral("select id, sal, sal * 2 double_sal, name who from pay"));
    change(1, "SAL", 150);
    EXPECT_TRUE(table().fieldByName(QStringLiteral("DOUBLE_SAL")).isReadOnly());
    EXPECT_TRUE(table().fieldByName(QStringLiteral("WHO")).isReadOnly());
    EXPECT_FALSE(table().fieldByName(QStringLiteral("SAL")).isReadOnly());
    trigger("tbPost");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(stored(QStringLiteral("select sal from pay where id = 1")), QStringLiteral("150"));
}

TEST_F(ResultEditingTest, CommandsFirstCheckTheConnectionAndAnOpenQuery)
{
    runQuery(QStringLiteral("select * from pay"));
    // Closes the query alone and keeps the connection, so the message must be about the query and
    // not about the session.
    form->result().pOraQuery->close();
    trigger("tbInsert");
    EXPECT_EQ(lastMessage(), QStringLiteral("Please refresh query."));
    EXPECT_FALSE(table().isEditing());

    // The query is still closed here, yet the message for tbInsert changes: the connection is
    // checked ahead of the query.
    host->windowSession()->disconnect();
    for (const char *tool : {"tbInsert", "tbRefresh"}) {
        // Cleared for each tool, or the second could pass on the message of the first.
        messages.clear();
        trigger(tool);
        EXPECT_EQ(lastMessage(), QStringLiteral("You haven't connected to database")) << tool;
    }
}

TEST_F(ResultEditingTest, DeleteTakesTheBookmarkedRowsOrTheCurrentOne)
{
    runQuery(QStringLiteral("select * from pay order by id"));
    // Grid rows 0 and 2 are ids 1 and 3; id 2 must survive. listagg joins the remaining ids into
    // one string, so a single comparison covers all of them.
    selectRows({0, 2});
    trigger("tbDelete");
    EXPECT_EQ(stored(QStringLiteral("select listagg(id, ',') within group (order by id) from pay")), QStringLiteral("2"));
    EXPECT_EQ(gridRows(), 1);
    EXPECT_TRUE(host->CanCommitRollback());

    // The row view deletes the current row whatever the grid has selected.
    ExecuteSQLCommandDM(QStringLiteral("insert into pay values (5, 'Ed', 500)"));
    ExecuteSQLCommandDM(QStringLiteral("commit"));
    runQuery(QStringLiteral("select * from pay order by id"));
    // The rows are now ids 2 and 5. Both are selected, but the current record is the second, so
    // the row view must delete id 5 alone. Had it gone by the selection, no id would be left.
    selectRows({0, 1});
    table().setRecNo(2);
    form->toolButton(QStringLiteral("tbTranspose"))->setChecked(true);
    trigger("tbDelete");
    EXPECT_EQ(stored(QStringLiteral("select listagg(id, ',') within group (order by id) from pay")), QStringLiteral("2"));
}

// Ctrl+Delete in the grid asks before it deletes, and only where the toolbar's Delete may; plain
// Delete deletes nothing.
TEST_F(ResultEditingTest, TheGridsDeleteKeyAsksFirst)
{
    runQuery(QStringLiteral("select * from pay order by id"));
    QWidget &window = *host->window();
    window.show();
    QApplication::setActiveWindow(&window);
    // Keyboard focus needs an active window, so this wait comes before setFocus and the key
    // clicks.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    DataGrid &grid = form->DBGridSelectResult();
    grid.setFocus();
    // Asks the database at each call, so the grid's own idea of its rows plays no part.
    const auto ids = [this] { return stored(QStringLiteral("select listagg(id, ',') within group (order by id) from pay")); };
    const QString before = ids();
    const QString question = QStringLiteral("Do you really want to delete selected record(s)?");

    table().setRecNo(1);
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(ids(), before);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();

    // The reply that the next question gets. The question's text is recorded in messages, which
    // shows that it was asked exactly once.
    answers = {mrNo};
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(messages, QStringList{question});
    EXPECT_EQ(ids(), before);

    messages.clear();
    answers = {mrYes};
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(messages, QStringList{question});
    // section from field 1 on drops the first id: "1,2,3" becomes "2,3", the current record having
    // been the first.
    EXPECT_EQ(ids(), before.section(u',', 1));

    // With Delete disabled (no rows) the key asks nothing.
    runQuery(QStringLiteral("select * from pay where 1 = 0"));
    ASSERT_FALSE(enabled("tbDelete"));
    messages.clear();
    QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
}

TEST_F(ResultEditingTest, CopyRowTakesOneRowWithoutItsRowId)
{
    runQuery(QStringLiteral("select * from pay order by id"));
    // With its column shown, ROWID is a field beside the others, and the copy must still leave it
    // without a value.
    form->result().setHideRowIdColumn(false);
    selectRows({0, 1});
    trigger("tbCopyRow");
    EXPECT_EQ(lastMessage(), QStringLiteral("Please select only 1 row"));
    EXPECT_FALSE(table().isEditing());

    messages.clear();
    // selectRows adds to the selection, and two selected rows would be refused again, so it is
    // emptied before moving to record 3.
    form->DBGridSelectResult().clearSelection();
    table().setRecNo(3);
    trigger("tbCopyRow");
    ASSERT_EQ(table().state(), DataSetState::Insert);
    EXPECT_EQ(table().value(1).toString(), QStringLiteral("Cy"));
    EXPECT_FALSE(table().value(table().fieldByName(QStringLiteral("ROWID")).index()).isValid());
    // The copy takes over Cy's ID as well, so a new one is entered before posting.
    table().setValue(0, 9);
    trigger("tbPost");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    // The original with ID 3 and the copy with ID 9.
    EXPECT_EQ(stored(QStringLiteral("select count(*) from pay where name = 'Cy' and sal = 300")), QStringLiteral("2"));
}

TEST_F(ResultEditingTest, RefreshReadsTheStoredRowsAgain)
{
    runQuery(QStringLiteral("select * from pay order by id"));
    // Posted but not committed: a refresh in the same session must still show the 275.
    change(2, "SAL", 275);
    trigger("tbPost");
    // A change made outside the grid, committed so that the refresh can see it.
    ExecuteSQLCommandDM(QStringLiteral("update pay set name = 'Anne' where id = 1"));
    ExecuteSQLCommandDM(QStringLiteral("commit"));
    table().setRecNo(3);
    trigger("tbRefresh");
    EXPECT_EQ(form->DBGridSelectResult().model()->index(0, 1).data().toString(), QStringLiteral("Anne"));
    EXPECT_EQ(form->DBGridSelectResult().model()->index(1, 2).data().toString(), QStringLiteral("275"));
    // The refresh reads all rows again and yet returns to the record that was current before.
    EXPECT_EQ(table().recNo(), 3);
    EXPECT_EQ(host->status, QStringLiteral("3 rows selected"));
}

TEST_F(ResultEditingTest, AutoRefreshOffersTheConfiguredDelaysAndRefreshesOnEachTick)
{
    QMenu &menu = form->PopupMenuRefresh();
    // Found by object name, because its caption switches between Start and Stop.
    QAction *startStop = menu.findChild<QAction *>(QStringLiteral("mStartStopAutoRefresh1"));
    startStop->trigger();
    EXPECT_EQ(lastMessage(), QStringLiteral("Query wasn't executed."));
    EXPECT_FALSE(form->TimerRefresh().isActive());

    // A delay of 0 or below is no choice; showing the menu again rebuilds the items, never adds to them.
    Preferences().setText(QStringLiteral("RefreshDelays"), QStringLiteral("0, 5, x,-3,10"));
    Q_EMIT menu.aboutToShow();
    Q_EMIT menu.aboutToShow();
    QStringList items;
    for (const QAction *action : menu.actions())
        items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    // Of "0, 5, x,-3,10", 0 and -3 fall out as not positive and x as no number. 5 and 10 remain in
    // their order, and only the first carries the unit.
    EXPECT_EQ(items, (QStringList{QStringLiteral("Start"), QStringLiteral("Config"), QStringLiteral("-"),
                                  QStringLiteral("5 (sec)"), QStringLiteral("10")}));

    runQuery(QStringLiteral("select * from pay order by id"));
    startStop->trigger();
    EXPECT_EQ(startStop->text(), QStringLiteral("Stop"));
    // Before a delay is picked the timer runs at 45 seconds, given in milliseconds.
    EXPECT_EQ(form->TimerRefresh().interval(), 45000);
    // Chosen while the timer is running: the interval changes to 10 * 1000 and the timer goes on
    // without a new Start.
    menu.actions().last()->trigger(); // 10 seconds
    EXPECT_EQ(form->TimerRefresh().interval(), 10000);
    EXPECT_TRUE(form->TimerRefresh().isActive());

    // The clock is the test's: each tick is one call.
    ExecuteSQLCommandDM(QStringLiteral("update pay set sal = 101 where id = 1"));
    ExecuteSQLCommandDM(QStringLiteral("commit"));
    form->TimerRefreshTimer();
    EXPECT_EQ(form->DBGridSelectResult().model()->index(0, 2).data().toString(), QStringLiteral("101"));
    EXPECT_TRUE(form->TimerRefresh().isActive());

    // A row being edited is neither posted nor lost by a tick.
    change(2, "SAL", 999);
    form->TimerRefreshTimer();
    EXPECT_EQ(table().state(), DataSetState::Edit);
    EXPECT_EQ(stored(QStringLiteral("select sal from pay where id = 2")), QStringLiteral("200"));
    // The edit is given up so that the test does not end with a record held open.
    table().cancel();

    startStop->trigger();
    EXPECT_EQ(startStop->text(), QStringLiteral("Start"));
    EXPECT_FALSE(form->TimerRefresh().isActive());
}

TEST_F(ResultEditingTest, TheDelayListIsSavedToThePreferencesFileOnOk)
{
    TFrmConfigRefreshGridDataSet dialog;
    // The list offered while no other has been stored.
    EXPECT_EQ(dialog.ERefreshDelays().text(), QStringLiteral("1, 2, 3, 5, 10, 15, 20, 30, 45, 60"));
    dialog.ERefreshDelays().setText(QStringLiteral("7, 70"));
    dialog.accept();
    EXPECT_EQ(Preferences().text(QStringLiteral("RefreshDelays")), QStringLiteral("7, 70"));
    // Preferences() alone would only show the value in memory; loading the file anew proves that
    // it was written, under the dialog's own section.
    EXPECT_EQ(IniFile::load(GetPreferencesFileName()).value(QStringLiteral("ConfigRefreshGridDataSet"),
                                                           QStringLiteral("RefreshDelays")),
              QStringLiteral("7, 70"));
}

} // namespace

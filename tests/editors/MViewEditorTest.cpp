/*
 * Drives the materialized view editor through its widgets: a test opens the form, sets or reads
 * its controls, then checks the generated SQL, the index grid and the collected messages. Loading
 * and applying finish later than the call that starts them, so waitForLoad stands between such a
 * step and the next read of the controls. What the editor shows is checked against the database by
 * separate selects, and the statements it ran are read from the journal. The messages list is
 * shared by all steps of a test, so an exact comparison holds only if earlier messages were
 * expected or cleared.
 */
#include "core/errors/SilentAbort.h"
#include "editors/mview/TFrmEditorMView.h"
#include "editors/table/StorageEdits.h"
#include "editors/table/StorageParameters.h"
#include "editors/table/TableStatistics.h"
#include "platform/data/DataSetModel.h"
#include "platform/data/FieldValue.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/grid/DataGrid.h"
#include "tests/editors/EditorFixture.h"
#include "tests/editors/EditorWidgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace {

// Base for the tests here: it opens the editor through ObjectOps, as the program does, so the
// registration of the editor for this object type is exercised along with the form.
class MViewEditorTest : public EditorFixture
{
protected:
    // Puts empty entries in place of the editor and DDL registered for this object type, so that
    // they don't carry over into another test. This happens before the base fixture is torn down.
    void TearDown() override
    {
        RegisterObjectEditor(wjMaterialized_View, {});
        RegisterDdlOf(wjMaterialized_View, {});
        EditorFixture::TearDown();
    }

    // Opens the editor for an object of DEMO and returns it only once loaded. A new view is opened
    // with an empty name and isNew set. The reference belongs to the currently active editor, so
    // it must not be used after that editor is closed.
    TFrmEditorMView &open(const QString &name, bool isNew = false)
    {
        ObjectOps::get().OpenObjectEditor(wjMaterialized_View, QStringLiteral("DEMO"), name, {}, isNew, false, {});
        auto &editor = activeEditor<TFrmEditorMView>();
        waitForLoad(editor);
        return editor;
    }

    // Writes through the grid's model, as typing in the cell would, rather than into the dataset.
    // The field's index serves as the column number. A failed ASSERT leaves only this helper: the
    // calling test is marked as failed but goes on.
    static void setCell(DataGrid &grid, int row, const char *field, const QString &text)
    {
        const int column = grid.dataSet()->fieldByName(QString::fromLatin1(field)).index();
        ASSERT_TRUE(grid.model()->setData(grid.model()->index(row, column), text)) << field;
    }
};

} // namespace

TEST_F(MViewEditorTest, ANewMaterializedViewAppliesReopensLoadedAndChangesItsRefreshInPlace)
{
    {
        // The inner block keeps this reference from outliving its editor, which is closed at the
        // end of the block; the second half must read a freshly opened form.
        TFrmEditorMView &editor = open(QString(), true);
        // "Newer" is the form's spelling of the mode that the script below writes as NEVER
        // REFRESH.
        EXPECT_EQ(child<QComboBox>(editor, "CBRefreshMode").currentText(), QStringLiteral("Newer"));
        EXPECT_FALSE(child<QWidget>(editor, "PanelLastRefresh").isVisibleTo(&editor));
        // Typed in lower case on purpose: the script and the reopened object carry
        // DEPT_SUMMARY_MV.
        child<QLineEdit>(editor, "ETableName").setText(QStringLiteral("dept_summary_mv"));
        // The semicolon stays in the script but isn't part of the stored query, so the reopened
        // editor shows the text without it.
        child<SyntaxEditor>(editor, "SMQuery").setText(QStringLiteral("select * from dept_salary_summary;"));
        child<QAction>(editor, "tbAddIndex").trigger();
        auto &indexes = child<DataGrid>(editor, "DBGridIndexes");
        setCell(indexes, 0, "INDEX_NAME", QStringLiteral("dept_summary_mv_ix"));
        setCell(indexes, 0, "COLUMNS", QStringLiteral("department_id"));
        const QString script = sqlPanelOf(editor);
        // Only the head of the script is compared; what follows the query, such as the index, is
        // checked after reopening by the grid's row count.
        EXPECT_TRUE(script.startsWith(QStringLiteral("CREATE MATERIALIZED VIEW DEPT_SUMMARY_MV\r\nBUILD IMMEDIATE\r\nNEVER REFRESH\r\nAS\r\n"
                                                     "select * from dept_salary_summary;\r\n")))
            << script.toStdString();
        click(editor, "bApply");
        waitForLoad(editor);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        editor.RemoveCloseCheck();
        editor.close();
    }
    TFrmEditorMView &editor = open(QStringLiteral("DEPT_SUMMARY_MV"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(child<QWidget>(editor, "PanelLastRefresh").isVisibleTo(&editor));
    // The refresh time as the program shows dates.
    const QString stored =
        SelectSQLCommandDM(QStringLiteral("select last_refresh from sys.all_snapshots where name = 'DEPT_SUMMARY_MV'"));
    // A text that doesn't parse gives an invalid date, and the ASSERT below stops there instead of
    // comparing the display of an invalid date with the form.
    const QDateTime refreshed = QDateTime::fromString(stored, Qt::ISODateWithMs);
    ASSERT_TRUE(refreshed.isValid()) << qPrintable(stored);
    EXPECT_EQ(child<QLineEdit>(editor, "EditLastRefreshDate").text(), displayDateTimeText(refreshed.date(), refreshed.time()));
    EXPECT_EQ(child<SyntaxEditor>(editor, "SMQuery").text(), QStringLiteral("select * from dept_salary_summary"));
    EXPECT_EQ(child<QComboBox>(editor, "CBRefreshMode").currentText(), QStringLiteral("Newer"));
    // Compression can't be chosen for a view that already exists.
    EXPECT_FALSE(child<QCheckBox>(editor, "CBCompress").isEnabled());
    auto &indexes = child<DataGrid>(editor, "DBGridIndexes");
    ASSERT_EQ(indexes.model()->rowCount(), 1);
    // Unchanged: the whole CREATE, as the browser's DDL shows it.
    EXPECT_TRUE(sqlPanelOf(editor).startsWith(QStringLiteral("CREATE MATERIALIZED VIEW DEPT_SUMMARY_MV")));
    // From here the loaded state is the base of comparison: with only the refresh settings
    // touched, the script shrinks from the whole CREATE to one ALTER.
    child<QComboBox>(editor, "CBRefreshMode").setCurrentText(QStringLiteral("Complete"));
    child<QCheckBox>(editor, "CBOnDemand").click();
    // The dictionary's refresh method (primary key) comes with the new mode.
    EXPECT_EQ(sqlPanelOf(editor).toStdString(), "-- Modify materialized view\r\nalter materialized view DEPT_SUMMARY_MV\r\n"
                                              "  REFRESH Complete ON DEMAND\r\n  WITH PRIMARY KEY;\r\n\r\n");
    click(editor, "bApply");
    // Applying loads the editor again, so the two checks below must wait for it to show the
    // refresh settings after the change.
    waitForLoad(editor);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(child<QComboBox>(editor, "CBRefreshMode").currentText(), QStringLiteral("Complete"));
    EXPECT_TRUE(child<QCheckBox>(editor, "CBOnDemand").isChecked());
    // A new query needs the view made again: refused before anything runs.
    child<SyntaxEditor>(editor, "SMQuery").setText(QStringLiteral("select * from departments"));
    // The refusal arrives as an exception out of the button's click. It must leave the editor
    // outside SQL mode and add its reason to the messages, which were empty until now.
    EXPECT_THROW(click(editor, "bSQLMode"), SilentAbort);
    EXPECT_FALSE(editor.isSqlMode());
    EXPECT_TRUE(messages.last().contains(QStringLiteral("query cannot be changed in place"))) << messages.last().toStdString();
}

// Checks the error mark by its character offset in the query text, counted from zero.
TEST_F(MViewEditorTest, ValidateQueryMarksTheErrorAndClearsTheOldMarkFirst)
{
    TFrmEditorMView &editor = open(QString(), true);
    auto &query = child<SyntaxEditor>(editor, "SMQuery");
    query.setText(QStringLiteral("select no_such_column from employees"));
    editor.ValidateQuery();
    // Stops the test when nothing was reported, since last() needs a list that isn't empty.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Error in query:\r\n\r\n"))) << messages.last().toStdString();
    // "select " is 7 characters long, so offset 7 is the first letter of no_such_column.
    EXPECT_TRUE(query.hasRangeStyle(QStringLiteral("StyleSQLTextError"), 7));
    query.setText(QStringLiteral("select employee_id from no_such_table"));
    editor.ValidateQuery();
    // Offset 7 now holds employee_id, a valid column, so a mark there would be left over from the
    // first run. The new error starts at no_such_table, offset 24 (7 + 11 + 1 + 5).
    EXPECT_FALSE(query.hasRangeStyle(QStringLiteral("StyleSQLTextError"), 7));
    EXPECT_TRUE(query.hasRangeStyle(QStringLiteral("StyleSQLTextError"), int(query.text().indexOf(QStringLiteral("no_such_table")))));
    // A closing semicolon doesn't make the query invalid.
    query.setText(QStringLiteral("select employee_id from employees;"));
    editor.ValidateQuery();
    EXPECT_EQ(messages.last(), QStringLiteral("Query parsed OK."));
    query.clear();
    // An empty text gets its own message instead of a parser error.
    editor.ValidateQuery();
    EXPECT_EQ(messages.last(), QStringLiteral("Query is empty."));
}

namespace {

// Adds a view with indexes to the base fixture, and helpers that work the index grid's menu and
// read its cells.
class MViewIndexToolsTest : public MViewEditorTest
{
protected:
    // The objects are created after the base set-up and before any editor opens. The tests rely on
    // the grid's order: row 0 is EMP_MV_ID_IX, row 1 is EMP_MV_NAME_IX.
    void SetUp() override
    {
        MViewEditorTest::SetUp();
        ExecuteSQLCommandDM(QStringLiteral("create materialized view emp_mv as select employee_id, last_name from employees"));
        ExecuteSQLCommandDM(QStringLiteral("create unique index emp_mv_id_ix on emp_mv (employee_id)"));
        ExecuteSQLCommandDM(QStringLiteral("create index emp_mv_name_ix on emp_mv (last_name)"));
    }

    // "Show indexes size", with its read on a worker waited for: the Size column shows, or a
    // message says why not.
    void showIndexSizes(TFrmEditorMView &editor, const DataGrid &grid)
    {
        // Before the call the column must be hidden and the messages empty; otherwise the wait
        // below is met at once and the test reads the cells before the worker has filled them.
        child<QAction>(editor, "tbEditTableShowIndexSize").trigger();
        const int size = fieldOf(grid, "INDEX_SIZE_ALT");
        ASSERT_TRUE(GuiTest::waitFor([&] { return !grid.isColumnHidden(size) || !messages.isEmpty(); }));
    }

    // The texts of the index grid's popup menu (separators left out) and of its Export submenu;
    // `chosen` (an action's object name) is triggered.
    static std::pair<QStringList, QStringList> indexMenuOf(DataGrid &grid, const QString &chosen = {})
    {
        QStringList offered;
        QStringList exports;
        // Queued before the menu is requested, because an open popup runs its own event loop and
        // the lines after the request wait until it closes. The lists are captured by reference,
        // so the callback has to run before this function returns.
        QTimer::singleShot(0, [&offered, &exports, chosen] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            // Without a popup both lists stay empty, and a caller that compares them fails there.
            if (!menu)
                return;
            for (QAction *action : menu->actions()) {
                if (!action->isSeparator())
                    offered.append(action->text());
                if (action->menu())
                    for (QAction *format : action->menu()->actions())
                        exports.append(format->text());
            }
            // The search goes by object name, not by the visible text, and an unknown name
            // triggers nothing. The action runs while the menu is still open; closing it
            // afterwards lets the waiting request return.
            if (auto *action = chosen.isEmpty() ? nullptr : menu->findChild<QAction *>(chosen))
                action->trigger();
            menu->close();
        });
        Q_EMIT grid.cellMenuRequested(0, grid.mapToGlobal(QPoint(10, 10)));
        return {offered, exports};
    }

    // The result is used both as a field index and as a grid column, which holds as long as the
    // grid's model keeps the dataset's field order.
    static int fieldOf(const DataGrid &grid, const char *field)
    {
        return grid.dataSet()->fieldByName(QString::fromLatin1(field)).index();
    }

    // Reads the model's display text for a visible row, so the row number follows the grid's order
    // and not the record number.
    static QString cellText(const DataGrid &grid, int row, const char *field)
    {
        return grid.model()->index(row, fieldOf(grid, field)).data().toString();
    }
};

TEST_F(MViewIndexToolsTest, TheIndexMenuMaintainsTheChosenIndexesOnTheWindowSession)
{
    TFrmEditorMView &editor = open(QStringLiteral("EMP_MV"));
    auto &grid = child<DataGrid>(editor, "DBGridIndexes");
    ASSERT_EQ(grid.model()->rowCount(), 2);
    // Called without a chosen action, this only reads the menu and closes it.
    const auto [offered, exports] = indexMenuOf(grid);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("New Index"), QStringLiteral("Drop Index"), QStringLiteral("Analyze Index"),
                                    QStringLiteral("Rebuild Index"), QStringLiteral("Print"), QStringLiteral("Export")}));
    EXPECT_EQ(exports, (QStringList{QStringLiteral("TXT file"), QStringLiteral("CSV file"), QStringLiteral("HTML file")}));

    // Both selected: two statements, one message.
    database->journal().clear();
    grid.selectAll();
    indexMenuOf(grid, QStringLiteral("mRebuildIndex"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Indexes rebuilded")}) << qPrintable(messages.join(u'\n'));
    QStringList rebuilt;
    // The journal also holds other statements of the session, so only the ALTER INDEX ones are
    // kept. Their order must follow the grid's rows.
    for (const QString &statement : database->journal().statements())
        if (statement.startsWith(QStringLiteral("alter index ")))
            rebuilt.append(statement);
    EXPECT_EQ(rebuilt, (QStringList{QStringLiteral("alter index EMP_MV_ID_IX rebuild"), QStringLiteral("alter index EMP_MV_NAME_IX rebuild")}));

    // Without a selection the current index alone, analyzed in the dictionary.
    messages.clear();
    grid.clearSelection();
    // Row 1 is EMP_MV_NAME_IX. The journal isn't cleared before this step, so the check below
    // looks for the statement among the earlier ones.
    grid.setCurrentIndex(grid.model()->index(1, fieldOf(grid, "INDEX_NAME")));
    indexMenuOf(grid, QStringLiteral("mAnalyzeIndex"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Index analyzed")});
    EXPECT_TRUE(database->journal().statements().contains(QStringLiteral("analyze index EMP_MV_NAME_IX compute statistics")));

    indexMenuOf(grid, QStringLiteral("mNewIndex"));
    EXPECT_EQ(grid.model()->rowCount(), 3);
    // The new index comes last, as row 2 after rows 0 and 1, with its type already filled in.
    EXPECT_EQ(cellText(grid, 2, "Type"), QStringLiteral("NORMAL"));
}

TEST_F(MViewIndexToolsTest, ShowIndexesSizeFillsTheSizeColumnFromTheUsersSegments)
{
    TFrmEditorMView &editor = open(QStringLiteral("EMP_MV"));
    auto &grid = child<DataGrid>(editor, "DBGridIndexes");
    const int size = fieldOf(grid, "INDEX_SIZE_ALT");
    EXPECT_TRUE(grid.isColumnHidden(size));
    // Moves off the first row, so that a refill which resets the current row would be noticed
    // below.
    grid.setCurrentIndex(grid.model()->index(1, 0));
    showIndexSizes(editor, grid);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_FALSE(grid.isColumnHidden(size));
    EXPECT_EQ(grid.currentIndex().row(), 1); // the row stays
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
        const QString bytes = SelectSQLCommandDM(
            QStringLiteral("select to_char(bytes) from user_segments where segment_name = '%1'").arg(cellText(grid, row, "INDEX_NAME")));
        // Rules out a comparison of two empty texts, which would pass although no size was read.
        ASSERT_FALSE(bytes.isEmpty());
        EXPECT_EQ(cellText(grid, row, "INDEX_SIZE_ALT"), bytes);
        // The cell keeps the plain byte count; the readable size is made only when the grid draws
        // it.
        EXPECT_EQ(grid.cellKinds().shownText(size, bytes), IndexSizeText(bytes));
    }
}

TEST_F(MViewIndexToolsTest, AnotherOwnersSizesNeedTheDbaSegmentView)
{
    ExecuteSQLCommandDM(QStringLiteral("create materialized view sales.cust_mv as select customer_id from sales.customers"));
    ExecuteSQLCommandDM(QStringLiteral("create index sales.cust_mv_ix on sales.cust_mv (customer_id)"));
    // The open helper is tied to DEMO, so the other owner's view is opened directly.
    ObjectOps::get().OpenObjectEditor(wjMaterialized_View, QStringLiteral("SALES"), QStringLiteral("CUST_MV"), {}, false, false, {});
    auto &editor = activeEditor<TFrmEditorMView>();
    waitForLoad(editor);
    auto &grid = child<DataGrid>(editor, "DBGridIndexes");
    ASSERT_EQ(grid.model()->rowCount(), 1);
    const int size = fieldOf(grid, "INDEX_SIZE_ALT");
    showIndexSizes(editor, grid);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(cellText(grid, 0, "INDEX_SIZE_ALT"),
              SelectSQLCommandDM(QStringLiteral("select to_char(bytes) from dba_segments where owner = 'SALES' and segment_name = 'CUST_MV_IX'")));

    // Without the DBA role the view is out of reach: the grant is named, the column stays.
    ExecuteSQLCommandDM(QStringLiteral("revoke dba from demo"));
    // Hides the column again: the first read left it visible, and showIndexSizes would return at
    // once without waiting for the refusal.
    grid.setFieldVisible(size, false);
    showIndexSizes(editor, grid);
    EXPECT_EQ(messages, QStringList{QStringLiteral("You need SELECT privilege on DBA_SEGMENTS view to get this information.")});
    EXPECT_TRUE(grid.isColumnHidden(size));
}

TEST_F(MViewIndexToolsTest, TheStorageCellEditsTheIndexRowThroughTheDialog)
{
    TFrmEditorMView &editor = open(QStringLiteral("EMP_MV"));
    auto &grid = child<DataGrid>(editor, "DBGridIndexes");
    const int storage = fieldOf(grid, "StorageInfo");
    ASSERT_TRUE(grid.hasEditButton(storage));
    // The cast holds only while the grid's dataset is a MemTable. It is needed to set up the
    // record directly, past the grid.
    MemTable &indexes = *static_cast<MemTable *>(grid.dataSet());
    const int record = grid.dataModel().recordOfRow(0);
    // recordOfRow counts from zero and setRecNo from one, so record 0 is reached as number 1.
    indexes.setRecNo(record + 1);
    indexes.edit();
    // 65536 bytes is what the dialog must split into "64" and "KB". The maximum below must come up
    // as a ticked unlimited box rather than as a number.
    indexes.fieldByName(QStringLiteral("INITIAL_EXTENT")).setValue(65536);
    indexes.fieldByName(QStringLiteral("MAX_EXTENTS")).setValue(QStringLiteral("2147483645"));
    indexes.post();
    QStringList shown;
    QString chosenTablespaceInitial;
    // Registered before the button is clicked, since the dialog is worked from inside the click.
    // The loaded values are noted first, before any control is changed.
    GuiTest::whenShown<TFrmStorageParameters>([&shown, &chosenTablespaceInitial](TFrmStorageParameters *dialog) {
        shown << dialog->GBStorage->EInitialExtent->text() << dialog->GBStorage->CBInitialExtentSize->currentText()
              << (dialog->GBStorage->CBMaxExtentUnlimited->isChecked() ? QStringLiteral("unlimited") : QString());
        // Choosing a tablespace fills its defaults (the Demo's: 64 KB initial extents), as in the table editor.
        dialog->GBStorage->EInitialExtent->setText(QStringLiteral("5"));
        dialog->GBStorage->CBInitialExtentSize->setCurrentText(QStringLiteral("MB"));
        // Replaces the 5 MB just entered with the tablespace's 64 KB, so the final sizes have to
        // be entered after this choice.
        dialog->GBStorage->CBTablespace->setCurrentText(QStringLiteral("SYSAUX"));
        chosenTablespaceInitial = dialog->GBStorage->EInitialExtent->text() + u' '
                                  + dialog->GBStorage->CBInitialExtentSize->currentText();
        // The blank after the digit must not spoil the number: 3 GB becomes 3 x 1024 x 1024 x 1024
        // = 3221225472.
        dialog->GBStorage->EInitialExtent->setText(QStringLiteral("3 "));
        dialog->GBStorage->CBInitialExtentSize->setCurrentText(QStringLiteral("GB"));
        dialog->GBStorage->ENextExtent->setText(QStringLiteral("1"));
        dialog->GBStorage->CBNextExtentSize->setCurrentText(QStringLiteral("TB"));
        // Typed key by key, because QLineEdit reports edits by the user separately from setText.
        // The typed 40 takes the place of unlimited.
        QTest::keyClicks(dialog->GBStorage->EMaxExtent, QStringLiteral("40"));
        dialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    });
    Q_EMIT grid.editButtonClicked(grid.model()->index(0, storage));
    EXPECT_EQ(shown, (QStringList{QStringLiteral("64"), QStringLiteral("KB"), QStringLiteral("unlimited")}));
    EXPECT_EQ(chosenTablespaceInitial, QStringLiteral("64 KB"));
    // OK writes the values into the row but doesn't post it, so the dataset is still in edit
    // state.
    EXPECT_EQ(indexes.state(), DataSetState::Edit);
    EXPECT_EQ(indexes.fieldByName(QStringLiteral("INITIAL_EXTENT")).asString(), QStringLiteral("3221225472"));
    EXPECT_EQ(indexes.fieldByName(QStringLiteral("NEXT_EXTENT")).asString(), QStringLiteral("1099511627776"));
    EXPECT_EQ(indexes.fieldByName(QStringLiteral("MAX_EXTENTS")).asString(), QStringLiteral("40"));
    EXPECT_TRUE(cellText(grid, 0, "StorageInfo").contains(QStringLiteral("initial 3G next 1T"))) << qPrintable(cellText(grid, 0, "StorageInfo"));
}

} // namespace

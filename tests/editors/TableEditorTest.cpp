/*
 * Exercises the table editor the way a user does: through actions, grid cells, clicks and popup
 * menus, then through the generated script and the database's own answer. Most tests open a table
 * with open(), which returns after the load, change the MemTables behind the grids and read back
 * either the grid, the SQL text or the dictionary. Dialogs and menus run their own event loops, so
 * the code that answers them is queued before the call that opens them. Further fixtures reuse
 * these helpers for the tools, the column picker and the list of visible data types.
 */
#include "core/controls/GridHelpers.h"
#include "editors/dialogs/TFrmSelectColumns.h"
#include "editors/table/StorageEdits.h"
#include "editors/table/StorageParameters.h"
#include "editors/table/TFrmEditorTable.h"
#include "editors/table/TFrmVisibleDataTypesList.h"
#include "editors/table/TableAttributesPanel.h"
#include "editors/table/TableStatistics.h"
#include "editors/table/TableStatsPage.h"
#include "platform/data/DataSetModel.h"
#include "platform/editor/SyntaxEditor.h"
#include "platform/grid/DataGrid.h"
#include "sqlwindows/TFrmQuerySelectResult.h"
#include "tests/editors/EditorFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QFocusEvent>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QToolButton>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

class TableEditorTest : public EditorFixture
{
protected:
    void TearDown() override
    {
        // Leaves an empty registration for the table kind behind, so that nothing registered by a
        // test reaches the next one.
        RegisterObjectEditor(wjTable, {});
        EditorFixture::TearDown();
    }

    // `item` names the part to select, as in INDEX_EMP_NAME_IX; empty selects none. The grids are
    // filled when this returns, so callers may locate rows at once.
    TFrmEditorTable &open(const QString &name, const QString &item = {})
    {
        ObjectOps::get().OpenObjectEditor(wjTable, QStringLiteral("DEMO"), name, {}, false, false, item);
        TFrmEditorTable &editor = activeEditor<TFrmEditorTable>();
        waitForLoad(editor);
        return editor;
    }

    static QTabWidget &PCEditTableOf(TFrmEditorTable &editor)
    {
        return *editor.findChild<QTabWidget *>(QStringLiteral("PCEditTable"));
    }

    static QString tabOf(const TFrmEditorTable &editor)
    {
        // Compares by caption, as page numbers would change whenever a page is added or moved.
        return editor.pages().tabText(editor.pages().currentIndex());
    }

    // The names of the Columns table's rows, as shown.
    static QStringList columnNames(const MemTable &columns)
    {
        // Rows are read in the table's record order, which need not be the order in which a sorted
        // grid shows them.
        const int name = columns.fieldByName(QStringLiteral("COLUMN_NAME")).index();
        QStringList all;
        for (int row = 0; row < columns.recordCount(); ++row)
            all << columns.valueAt(row, name).toString();
        return all;
    }

    static QString currentValue(TFrmEditorTable &editor, const MemTable &table, const char *field)
    {
        const DataGrid &grid = editor.gridOf(table);
        // Goes from the grid's current row to the record behind it, so it checks the row the user
        // sees highlighted and not merely the table's own cursor.
        const int record = grid.dataModel().recordOfRow(grid.currentIndex().row());
        return table.valueAt(record, table.fieldByName(QString::fromLatin1(field)).index()).toString();
    }

    static void press(QWidget &editor, const char *action)
    {
        auto *found = editor.findChild<QAction *>(QString::fromLatin1(action));
        // A fatal assertion leaves only this helper: the test is marked as failed, but the caller
        // goes on with its next line.
        ASSERT_NE(found, nullptr) << action;
        found->trigger();
    }

    // Presses the grid's add button and types the values into the new row's cells as a user does.
    static void addRow(TFrmEditorTable &editor, const char *button, MemTable &table,
                       const QList<std::pair<const char *, QString>> &values)
    {
        press(editor, button);
        DataGrid &grid = editor.gridOf(table);
        // The button inserts a row and makes it current, so the row number can be read only after
        // the press.
        const int row = grid.currentIndex().row();
        // Values go through the grid's model in the order given. The row is not posted here and
        // stays open until something else posts it, which some tests rely on.
        for (const auto &[field, text] : values)
            grid.model()->setData(grid.model()->index(row, table.fieldByName(QString::fromLatin1(field)).index()), text);
    }

    // The texts of the grid's popup menu over `column`; `chosen` (an action's object name) is triggered.
    static QStringList popupOf(DataGrid &grid, int column, const QString &chosen = {})
    {
        QStringList offered;
        // Showing a popup menu blocks in its own event loop, so the answer is queued first and
        // runs inside that loop. The list may be captured by reference because the signal below
        // returns only once the menu has closed.
        QTimer::singleShot(0, [&offered, chosen] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            // Without a menu the returned list stays empty, which the caller sees as nothing
            // offered.
            if (!menu)
                return;
            for (QAction *action : menu->actions())
                offered.append(action->text());
            if (auto *action = chosen.isEmpty() ? nullptr : menu->findChild<QAction *>(chosen))
                action->trigger();
            // Ends the menu's loop, and with it the emitted signal below.
            menu->close();
        });
        Q_EMIT grid.cellMenuRequested(column, grid.mapToGlobal(QPoint(10, 10)));
        return offered;
    }
};

TEST_F(TableEditorTest, ThePartNamedByTheCallerIsSelectedOnItsTab)
{
    struct Case
    {
        QString item;
        QString tab;
        const char *field; // the selected row's name field; null: no row is chosen
        QString name;
    };
    // The prefix gives the kind of part, and the rest is its name. CONSTRAINT_ leads to Keys for
    // EMP_DEPT_FK and to Checks for EMP_SALARY_MIN, so the name decides between the two. An
    // unknown index still shows the Indexes tab, while an unknown constraint leaves the tab alone.
    const Case cases[] = {
        {QStringLiteral("COLUMN_SALARY"), QStringLiteral("Columns"), "COLUMN_NAME", QStringLiteral("SALARY")},
        {QStringLiteral("CONSTRAINT_EMP_DEPT_FK"), QStringLiteral("Keys"), "CONSTRAINT_NAME", QStringLiteral("EMP_DEPT_FK")},
        {QStringLiteral("CONSTRAINT_EMP_SALARY_MIN"), QStringLiteral("Checks"), "CONSTRAINT_NAME",
         QStringLiteral("EMP_SALARY_MIN")},
        {QStringLiteral("INDEX_EMP_NAME_IX"), QStringLiteral("Indexes"), "INDEX_NAME", QStringLiteral("EMP_NAME_IX")},
        {QStringLiteral("INDEX_NO_SUCH_IX"), QStringLiteral("Indexes"), nullptr, {}},
        {QStringLiteral("CONSTRAINT_NO_SUCH"), QStringLiteral("Columns"), nullptr, {}},
        {QStringLiteral("TABLE_EMPLOYEES"), QStringLiteral("Columns"), nullptr, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        TFrmEditorTable &editor = open(QStringLiteral("EMPLOYEES"));
        // Each case starts from the Columns tab, so that "nothing chosen" shows up as that tab
        // staying.
        editor.pages().setCurrentIndex(editor.pages().indexOf(editor.findChild<QWidget *>(QStringLiteral("DBGridColumns"))->parentWidget()));
        editor.LocateOpenObject(c.item);
        EXPECT_EQ(tabOf(editor), c.tab);
        if (!c.field)
            continue;
        // The grid hands its data set out by the base type. Tabs other than the three named fall
        // to Indexes, which is the only one left among the cases that name a field.
        MemTable &table = *static_cast<MemTable *>(
            editor.gridOf(c.tab == u"Columns" ? editor.tables().MT_Columns
                          : c.tab == u"Keys"  ? editor.tables().MT_Keys
                          : c.tab == u"Checks" ? editor.tables().MT_Checks
                                                : editor.tables().MT_Indexes)
                .dataSet());
        EXPECT_EQ(currentValue(editor, table, c.field), c.name);
    }
}

TEST_F(TableEditorTest, TheBrowsersOpenOnAnIndexShowsItsTableOnTheIndexesTab)
{
    // The index arrives together with its table as a qualified name; the editor that opens belongs
    // to EMPLOYEES, with the index as the selected part.
    ObjectOps::get().GlobOpenObjectEditor(wjIndex, QStringLiteral("DEMO"), QStringLiteral("EMP_NAME_IX"),
                                          QStringLiteral("DEMO.EMPLOYEES"), {}, false);
    TFrmEditorTable &editor = activeEditor<TFrmEditorTable>();
    EXPECT_EQ(editor.ObjectName, QStringLiteral("EMPLOYEES"));
    EXPECT_EQ(tabOf(editor), QStringLiteral("Indexes"));
    EXPECT_EQ(currentValue(editor, editor.tables().MT_Indexes, "INDEX_NAME"), QStringLiteral("EMP_NAME_IX"));
}

TEST_F(TableEditorTest, OpenOnAForeignKeysTableOpensTheReferencedTable)
{
    TFrmEditorTable &editor = open(QStringLiteral("EMPLOYEES"), QStringLiteral("CONSTRAINT_EMP_DEPT_FK"));
    MemTable &keys = editor.tables().MT_Keys;
    DataGrid &grid = editor.gridOf(keys);
    const int rTable = keys.fieldByName(QStringLiteral("R_TABLE")).index();
    // Opening on the constraint has made it the current record, so value() reads the foreign key's
    // own row.
    EXPECT_EQ(keys.value(rTable).toString(), QStringLiteral("DEPARTMENTS"));
    // Choosing this command opens a second editor and makes it the active one. `editor` and `grid`
    // still refer to the first.
    const QStringList offered = popupOf(grid, rTable, QStringLiteral("mKeysOpen"));
    EXPECT_TRUE(offered.contains(QStringLiteral("Query data"))) << qPrintable(offered.join(u','));
    TFrmEditorTable &opened = activeEditor<TFrmEditorTable>();
    EXPECT_EQ(opened.ObjectName, QStringLiteral("DEPARTMENTS"));

    // Not on another column: the two commands need the referenced table's cell.
    EXPECT_FALSE(popupOf(grid, keys.fieldByName(QStringLiteral("COLUMNS")).index()).contains(QStringLiteral("Open")));
}

TEST_F(TableEditorTest, TheBrowsersBareNameFindsAQuotedColumn)
{
    // The browser passes names as stored; the grid holds them written.
    TFrmEditorTable &editor = open(QStringLiteral("Visitor Log"), QStringLiteral("COLUMN_Visited On"));
    EXPECT_EQ(tabOf(editor), QStringLiteral("Columns"));
    EXPECT_EQ(currentValue(editor, editor.tables().MT_Columns, "COLUMN_NAME"), QStringLiteral("\"Visited On\""));
}

TEST_F(TableEditorTest, NewRowsTakeTheirDefaults)
{
    TFrmEditorTable &editor = open(QStringLiteral("EMPLOYEES"));
    TableEditorTables &tables = editor.tables();
    struct Case
    {
        MemTable *table;
        const char *button;
        QList<std::pair<const char *, QString>> values;
    };
    // OLD_NAME stays empty in a new row; a reloaded row carries its stored name there. The new key
    // is a foreign key, type R, because EMPLOYEES already has keys.
    const Case cases[] = {
        {&tables.MT_Columns, "tbEditTableAddColumn",
         {{"NULLABLE", QStringLiteral("Y")}, {"HIDDEN_COLUMN", QStringLiteral("NO")}, {"VIRTUAL_COLUMN", QStringLiteral("NO")},
          {"OLD_NAME", QString()}}},
        {&tables.MT_Keys, "tbEditTableAddKey",
         {{"STATUS", QStringLiteral("ENABLED")}, {"DEFERRABLE", QStringLiteral("NOT DEFERRABLE")},
          {"DEFERRED", QStringLiteral("IMMEDIATE")}, {"CONSTRAINT_TYPE", QStringLiteral("R")}}},
        {&tables.MT_Checks, "tbEditTableAddCheck",
         {{"STATUS", QStringLiteral("ENABLED")}, {"DEFERRABLE", QStringLiteral("NOT DEFERRABLE")},
          {"DEFERRED", QStringLiteral("IMMEDIATE")}}},
        {&tables.MT_Indexes, "tbEditTableAddIndex",
         {{"OWNER", QStringLiteral("DEMO")}, {"Type", QStringLiteral("NORMAL")}, {"COMPRESSION", QStringLiteral("DISABLED")},
          {"PARTITIONED", QStringLiteral("NO")}, {"OLD_NAME", QString()}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        press(editor, c.button);
        // The defaults have to be there while the row is still being inserted, before the user
        // types anything.
        ASSERT_EQ(c.table->state(), DataSetState::Insert);
        for (const auto &[field, value] : c.values)
            EXPECT_EQ(c.table->fieldByName(QString::fromLatin1(field)).asString(), value) << field;
        // Drops the row, so that no case leaves a half-filled one behind.
        c.table->cancel();
    }

    // The first key of a table without keys is its primary key.
    tables.MT_Keys.emptyTable();
    press(editor, "tbEditTableAddKey");
    EXPECT_EQ(tables.MT_Keys.fieldByName(QStringLiteral("CONSTRAINT_TYPE")).asString(), QStringLiteral("P"));
    tables.MT_Keys.cancel();
}

TEST_F(TableEditorTest, DeferralStaysConsistentAsFlagsAreClicked)
{
    struct Case
    {
        QString deferrable, deferred;
        const char *clicked;
        QString deferrableAfter, deferredAfter;
    };
    // A constraint that is not deferrable can only be immediate. Clicking DEFERRABLE off therefore
    // pulls DEFERRED back to IMMEDIATE, and clicking DEFERRED on turns DEFERRABLE on as well.
    // Switching DEFERRED off again leaves DEFERRABLE as it was.
    const Case cases[] = {
        {QStringLiteral("DEFERRABLE"), QStringLiteral("DEFERRED"), "DEFERRABLE", QStringLiteral("NOT DEFERRABLE"),
         QStringLiteral("IMMEDIATE")},
        {QStringLiteral("NOT DEFERRABLE"), QStringLiteral("IMMEDIATE"), "DEFERRED", QStringLiteral("DEFERRABLE"),
         QStringLiteral("DEFERRED")},
        {QStringLiteral("DEFERRABLE"), QStringLiteral("IMMEDIATE"), "DEFERRED", QStringLiteral("DEFERRABLE"),
         QStringLiteral("DEFERRED")},
        {QStringLiteral("DEFERRABLE"), QStringLiteral("DEFERRED"), "DEFERRED", QStringLiteral("DEFERRABLE"),
         QStringLiteral("IMMEDIATE")},
    };
    TFrmEditorTable &editor = open(QStringLiteral("EMPLOYEES"));
    for (MemTable *table : {&editor.tables().MT_Keys, &editor.tables().MT_Checks}) {
        DataGrid &grid = editor.gridOf(*table);
        // The grid's page must be the visible one, or the cell would have no place on screen to be
        // clicked.
        editor.pages().setCurrentWidget(grid.parentWidget());
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.clicked) + " " + c.deferrable.toStdString() + " " + c.deferred.toStdString());
            table->first();
            // Each case writes its starting flags into the first row and posts them, so the cases
            // do not depend on what the previous click left.
            table->edit();
            table->fieldByName(QStringLiteral("DEFERRABLE")).setValue(c.deferrable);
            table->fieldByName(QStringLiteral("DEFERRED")).setValue(c.deferred);
            table->post();
            const QModelIndex cell =
                grid.model()->index(0, table->fieldByName(QString::fromLatin1(c.clicked)).index());
            // visualRect() is relative to the viewport, so a cell scrolled out of sight would give
            // a point outside it and the click would miss.
            grid.scrollTo(cell);
            QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(cell).center());
            // Brings the table out of an edit the click may have opened before the stored values
            // are compared.
            table->checkBrowseMode();
            EXPECT_EQ(table->valueAt(0, table->fieldByName(QStringLiteral("DEFERRABLE")).index()).toString(),
                      c.deferrableAfter);
            EXPECT_EQ(table->valueAt(0, table->fieldByName(QStringLiteral("DEFERRED")).index()).toString(),
                      c.deferredAfter);
        }
    }
}

TEST_F(TableEditorTest, OrganizationAndDurationAreCoupled)
{
    ObjectOps::get().OpenObjectEditor(wjTable, QStringLiteral("DEMO"), QString(), {}, true, false, {});
    TFrmEditorTable &editor = activeEditor<TFrmEditorTable>();
    auto &panel = *editor.findChild<TableAttributesPanel *>();
    // Keeping rows on commit makes sense only for a temporary table, so ticking it ticks Temporary
    // too.
    panel.CBPreserveRowsOnCommit->setChecked(true);
    EXPECT_TRUE(panel.CBTemporary->isChecked());
    // An index-organized table cannot be temporary: both ticks go and Temporary is disabled, while
    // the storage settings stay available.
    panel.RBOrganizationIndex->setChecked(true);
    EXPECT_FALSE(panel.CBTemporary->isChecked());
    EXPECT_FALSE(panel.CBPreserveRowsOnCommit->isChecked());
    EXPECT_FALSE(panel.CBTemporary->isEnabled());
    EXPECT_TRUE(panel.GBStorage->isEnabled());
    // An external table keeps its data outside the database, so there is no storage to set.
    panel.RBOrganizationExternal->setChecked(true);
    EXPECT_FALSE(panel.GBStorage->isEnabled());
    panel.RBOrganizationHeap->setChecked(true);
    EXPECT_TRUE(panel.CBTemporary->isEnabled());
    panel.CBCompress->setChecked(true);
    panel.CBoxCompress->setCurrentText(QStringLiteral("OLTP"));
    // Unticking also empties the compression kind, so that a leftover OLTP cannot reach the
    // script.
    panel.CBCompress->setChecked(false);
    EXPECT_EQ(panel.CBoxCompress->currentText(), QString());
    EXPECT_FALSE(panel.CBoxCompress->isEnabled());
    // The same by the user's clicks.
    PCEditTableOf(editor).setCurrentWidget(&panel);
    // Aims at the left edge, where the tick box is drawn. A check box stretched by its layout does
    // not react to clicks beyond its text, so the middle could miss.
    QTest::mouseClick(panel.CBCompress, Qt::LeftButton, {}, QPoint(5, panel.CBCompress->height() / 2));
    ASSERT_TRUE(panel.CBCompress->isChecked()) << "a new table can be compressed";
    panel.CBoxCompress->setCurrentText(QStringLiteral("OLTP"));
    QTest::mouseClick(panel.CBCompress, Qt::LeftButton, {}, QPoint(5, panel.CBCompress->height() / 2));
    EXPECT_FALSE(panel.CBCompress->isChecked());
    EXPECT_EQ(panel.CBoxCompress->currentText(), QString());
    // The number and Unlimited exclude each other in both directions: ticking clears the 5, and
    // typing the 7 unticks the box.
    QTest::keyClicks(panel.GBStorage->EMaxExtent, QStringLiteral("5"));
    panel.GBStorage->CBMaxExtentUnlimited->setChecked(true);
    EXPECT_TRUE(panel.GBStorage->EMaxExtent->text().isEmpty());
    QTest::keyClicks(panel.GBStorage->EMaxExtent, QStringLiteral("7"));
    EXPECT_FALSE(panel.GBStorage->CBMaxExtentUnlimited->isChecked());
}

TEST_F(TableEditorTest, AnAddedColumnWithACommentIsAppliedAndReloadsUnchanged)
{
    TFrmEditorTable &editor = open(QStringLiteral("EMPLOYEES"));
    MemTable &columns = editor.tables().MT_Columns;
    // The name is typed in lower case without quotes, so the database stores it in upper case and
    // it is found as NOTES after the reload.
    addRow(editor, "tbEditTableAddColumn", columns,
           {{"COLUMN_NAME", QStringLiteral("notes")}, {"Type", QStringLiteral("varchar2(100)")},
            {"COMMENTS", QStringLiteral("Free text")}});
    // Builds the script from the form, so its text can be checked before anything is applied.
    click(editor, "bSQLMode");
    const QString script = editor.activeEditor()->text();
    EXPECT_TRUE(script.contains(QStringLiteral("-- Add columns"))) << qPrintable(script);
    EXPECT_TRUE(script.contains(QStringLiteral("notes varchar2(100)"), Qt::CaseInsensitive)) << qPrintable(script);
    EXPECT_TRUE(script.contains(QStringLiteral("'Free text'"))) << qPrintable(script);
    click(editor, "bApply");
    // Applying reloads the editor. The checks that follow would read the old rows if they did not
    // wait for it.
    waitForLoad(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    ASSERT_TRUE(columns.locate(QStringLiteral("COLUMN_NAME"), QStringLiteral("NOTES")));
    EXPECT_EQ(columns.fieldByName(QStringLiteral("COMMENTS")).asString(), QStringLiteral("Free text"));
    // After the reload the column has a stored name, so a later change would count as an
    // alteration and no longer as an addition.
    EXPECT_EQ(columns.fieldByName(QStringLiteral("OLD_NAME")).asString(), QStringLiteral("NOTES"));
    // Nothing differs between the reloaded table and the form.
    EXPECT_FALSE(editor.DataOnFormIsChanged()) << qPrintable(editor.activeEditor()->text());
}

TEST_F(TableEditorTest, TheGridPreferencesReachEveryGridOfTheEditor)
{
    TFrmEditorTable &editor = open(QStringLiteral("EMPLOYEES"));
    // Starts from the current setting and changes only the size, to a value the grids can be told
    // apart by.
    FontSetting font = Preferences().fontSetting(QStringLiteral("DBGridDemoFont"));
    font.size = 17;
    Preferences().setFontSetting(QStringLiteral("DBGridDemoFont"), font);
    Preferences().setBoolean(QStringLiteral("CBTableEditorTriggers"), false);
    // The editor is already open, so this checks that changed preferences reach existing grids and
    // tabs, and not only new ones.
    editor.LoadPreferences();
    TableEditorTables &tables = editor.tables();
    for (const MemTable *table : {&tables.MT_Columns, &tables.MT_Keys, &tables.MT_Checks, &tables.MT_Indexes, &tables.MT_Privileges,
                                  &tables.MT_Triggers})
        EXPECT_EQ(editor.gridOf(*table).font().pointSize(), 17);
    QTabWidget &pages = editor.pages();
    for (int i = 0; i < pages.count(); ++i) {
        if (pages.tabText(i) == u"Triggers") {
            EXPECT_FALSE(pages.isTabVisible(i));
        }
    }
}

TEST_F(TableEditorTest, AnExternalTableShowsItsExternalTabAndTakesANewRejectLimit)
{
    ExecuteSQLCommandDM(QStringLiteral("create directory ext_dir as '/srv/ext'"));
    ExecuteSQLCommandDM(QStringLiteral("create table staff_ext (id number, name varchar2(30)) organization external (default directory "
                                       "ext_dir location ('staff.csv')) reject limit unlimited"));
    TFrmEditorTable &editor = open(QStringLiteral("STAFF_EXT"));
    QTabWidget &pages = editor.pages();
    // A missing tab and a hidden tab both give false, so the tab for Keys passes either way.
    const auto shown = [&pages](const char *caption) {
        for (int i = 0; i < pages.count(); ++i)
            if (pages.tabText(i) == QLatin1StringView(caption))
                return pages.isTabVisible(i);
        return false;
    };
    EXPECT_TRUE(shown("External"));
    EXPECT_FALSE(shown("Keys"));
    EXPECT_TRUE(editor.findChild<TableAttributesPanel *>()->RBOrganizationExternal->isChecked());
    auto *unlimited = editor.findChild<QCheckBox *>(QStringLiteral("CBExternalRejectLimitUnlimited"));
    auto *limit = editor.findChild<QLineEdit *>(QStringLiteral("EditExternalRejectLimit"));
    ASSERT_TRUE(unlimited && limit);
    EXPECT_TRUE(unlimited->isChecked());
    // Typing a number unticks Unlimited, which was loaded as ticked.
    QTest::keyClicks(limit, QStringLiteral("25"));
    EXPECT_FALSE(unlimited->isChecked());
    click(editor, "bApply");
    waitForLoad(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    // Asks the dictionary, so the new limit is known to be stored and not merely still in the
    // field. The field itself is checked after the reload.
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select reject_limit from user_external_tables where table_name = 'STAFF_EXT'")),
              QStringLiteral("25"));
    EXPECT_EQ(limit->text(), QStringLiteral("25"));
    EXPECT_FALSE(unlimited->isChecked());
    // The way back: ticking Unlimited empties the number, and the script then writes the word in
    // place of 25.
    unlimited->setChecked(true);
    EXPECT_TRUE(limit->text().isEmpty());
    click(editor, "bSQLMode");
    EXPECT_TRUE(editor.activeEditor()->text().contains(QStringLiteral("reject limit UNLIMITED"))) << qPrintable(editor.activeEditor()->text());
}

TEST_F(TableEditorTest, DroppingColumnsAsksFirstAndTakesOnlyTheChosenRows)
{
    TFrmEditorTable &editor = open(QStringLiteral("EMPLOYEES"));
    MemTable &columns = editor.tables().MT_Columns;
    DataGrid &grid = editor.gridOf(columns);
    const int name = columns.fieldByName(QStringLiteral("COLUMN_NAME")).index();
    const auto names = [&columns] { return columnNames(columns); };
    const QStringList loaded = names();
    ASSERT_GE(loaded.size(), 5);
    // A cell marked in rows 1 and 3 (the grid marks cells, not rows), the current cell in row 3.
    grid.setCurrentIndex(grid.model()->index(3, name));
    // Adds a cell in another column without clearing the selection, so rows 1 and 3 are both
    // affected though neither is selected as a whole.
    grid.selectionModel()->select(grid.model()->index(1, 3), QItemSelectionModel::Select);

    // Answering No must leave each row in place; the question itself is still asked.
    answer = mrNo;
    press(editor, "tbEditTableDelColumn");
    EXPECT_EQ(messages, QStringList{QStringLiteral("Do you really want to delete selected record(s)?")});
    EXPECT_EQ(names(), loaded);

    answer = mrYes;
    press(editor, "tbEditTableDelColumn");
    QStringList expected = loaded;
    // The higher index goes first. Removing 1 before 3 would shift the list and take the wrong
    // name at 3.
    expected.removeAt(3);
    expected.removeAt(1);
    EXPECT_EQ(names(), expected);

    // Del on a row just added takes that row alone, after asking too.
    press(editor, "tbEditTableAddColumn");
    // Clears the marks but leaves the current cell, so the command has just the added row to work
    // on.
    grid.selectionModel()->clearSelection();
    messages.clear();
    press(editor, "tbEditTableDelColumn");
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(names(), expected);

    click(editor, "bSQLMode");
    const QString script = editor.activeEditor()->text();
    // Two drops for three deleted rows: the row that was added and deleted again never existed in
    // the database.
    EXPECT_EQ(script.count(QStringLiteral(" drop column ")), 2) << qPrintable(script);
    EXPECT_TRUE(script.contains(QStringLiteral(" drop column ") + loaded.at(1))) << qPrintable(script);
    EXPECT_TRUE(script.contains(QStringLiteral(" drop column ") + loaded.at(3))) << qPrintable(script);
}

TEST_F(TableEditorTest, AKeyChangeTheScriptRefusesStillLetsTheUserCloseWithoutIt)
{
    TFrmEditorTable &editor = open(QStringLiteral("DEPARTMENTS"));
    MemTable &keys = editor.tables().MT_Keys;
    ASSERT_TRUE(keys.locate(QStringLiteral("CONSTRAINT_NAME"), QStringLiteral("DEPT_ID_PK")));
    keys.edit();
    // Widens the columns of an existing primary key, a change the script does not accept.
    keys.fieldByName(QStringLiteral("COLUMNS")).setValue(QStringLiteral("DEPARTMENT_ID, LOCATION_ID"));
    keys.post();
    // Becomes null when the window is destroyed, so it can be asked about after the close.
    QPointer<QWidget> window(&editor);

    // Cancel keeps the window. Pending deletions are carried out before the check, or a window
    // already marked for deletion would still look alive.
    answer = mrCancel;
    click(editor, "bClose");
    EXPECT_EQ(messages, QStringList{QStringLiteral("Save changes?")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull());

    // No closes without building a script, so the refused change cannot trap the user. The
    // question is asked a second time, which makes two messages in all.
    answer = mrNo;
    click(editor, "bClose");
    EXPECT_TRUE(GuiTest::waitForDeletion(window.data()));
    EXPECT_EQ(messages.size(), 2);
}

TEST_F(TableEditorTest, ANewTableWithAKeyAndAnIndexIsCreated)
{
    ObjectOps::get().OpenObjectEditor(wjTable, QStringLiteral("DEMO"), QString(), {}, true, false, {});
    TFrmEditorTable &editor = activeEditor<TFrmEditorTable>();
    // The name is typed in lower case and is stored as T_NEW, the form in which the queries below
    // look for it.
    QTest::keyClicks(editor.findChild<QLineEdit *>(QStringLiteral("ETableName")), QStringLiteral("t_new"));
    TableEditorTables &tables = editor.tables();
    addRow(editor, "tbEditTableAddColumn", tables.MT_Columns,
           {{"COLUMN_NAME", QStringLiteral("ID")}, {"Type", QStringLiteral("number(10)")}});
    addRow(editor, "tbEditTableAddColumn", tables.MT_Columns,
           {{"COLUMN_NAME", QStringLiteral("NAME")}, {"Type", QStringLiteral("varchar2(30)")}});
    // No constraint type is given: the first key of a table becomes its primary key, which the
    // dictionary confirms with P.
    addRow(editor, "tbEditTableAddKey", tables.MT_Keys,
           {{"CONSTRAINT_NAME", QStringLiteral("T_NEW_PK")}, {"COLUMNS", QStringLiteral("ID")}});
    addRow(editor, "tbEditTableAddIndex", tables.MT_Indexes,
           {{"INDEX_NAME", QStringLiteral("T_NEW_NAME_IX")}, {"COLUMNS", QStringLiteral("NAME")}});
    click(editor, "bApply");
    waitForLoad(editor);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join(u'\n'));
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select constraint_type from user_constraints where constraint_name = 'T_NEW_PK'")),
              QStringLiteral("P"));
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select table_name from user_indexes where index_name = 'T_NEW_NAME_IX'")),
              QStringLiteral("T_NEW"));
    // A created table has to appear in the object browser, so the browser must have been asked to
    // refresh its tables.
    EXPECT_TRUE(browserCalls.contains(QStringLiteral("refresh TABLE"))) << qPrintable(browserCalls.join(u','));
}

} // namespace

namespace {

TEST(TableIndexSizeText, ByteCountsShowWithTheirUnit)
{
    // A larger unit is taken only above 1024, not at it: 1024 stays "1024 b", while 1025 is
    // divided once and rounds to "1 KB". 3145728 is divided twice and gives 3 MB. GB is the last
    // unit here, so 1099511627776 stays at 1024 GB. Text that is no number gives an empty string.
    const std::pair<const char *, const char *> cases[] = {
        {"1536", "1.5 KB"}, {"512", "512 b"}, {"1024", "1024 b"}, {"1025", "1 KB"}, {"1048576", "1024 KB"},
        {"3145728", "3 MB"}, {"3221225472", "3 GB"}, {"1099511627776", "1024 GB"}, {"", ""}, {"x", ""},
    };
    for (const auto &[bytes, shown] : cases)
        EXPECT_EQ(IndexSizeText(QString::fromLatin1(bytes)), QString::fromLatin1(shown)) << bytes;
}

// Adds nothing of its own; it gives the tests of the editor's tools a suite name while sharing the
// helpers.
class TableEditorToolsTest : public TableEditorTest
{
};

// Every grid shows it is loading from the start of the read until its part arrives.
TEST_F(TableEditorToolsTest, TheGridsShowLoadingUntilTheirPartArrives)
{
    // Opened directly, because open() returns only after the load and the loading state would be
    // over.
    ObjectOps::get().OpenObjectEditor(wjTable, QStringLiteral("DEMO"), QStringLiteral("EMPLOYEES"), {}, false, false, {});
    auto &editor = activeEditor<TFrmEditorTable>();
    TableEditorTables &tables = editor.tables();
    const MemTable *all[] = {&tables.MT_Columns, &tables.MT_Keys,    &tables.MT_Checks,
                             &tables.MT_Indexes, &tables.MT_Privileges, &tables.MT_Part,
                             &tables.MT_Subpart, &tables.MT_Triggers};
    // The parts come from the worker through the event loop, which has not turned yet.
    for (const MemTable *table : all)
        EXPECT_TRUE(IsLoading(editor.gridOf(*table))) << qPrintable(editor.gridOf(*table).objectName());
    // From here the event loop turns, and the parts read by the worker are delivered to their
    // grids.
    waitForLoad(editor);
    for (const MemTable *table : all)
        EXPECT_FALSE(IsLoading(editor.gridOf(*table))) << qPrintable(editor.gridOf(*table).objectName());
    // Shows that the loading mark went because rows arrived.
    EXPECT_GT(tables.MT_Columns.recordCount(), 0);
}

TEST_F(TableEditorToolsTest, StatsShowTheSegmentsWithAndWithoutTheLobs)
{
    // A CLOB column gives the table a LOB segment and a LOB index beside its own segment.
    ExecuteSQLCommandDM(QStringLiteral("create table stat_docs (id number, body clob)"));
    TFrmEditorTable &editor = open(QStringLiteral("STAT_DOCS"));
    TableStatsPage &stats = editor.statsPage();
    // The page reads its sizes when it is shown, not when the editor loads.
    editor.pages().setCurrentWidget(&stats);
    const auto shown = [&stats](const char *field) { return stats.MTStats.fieldByName(QString::fromLatin1(field)).asString(); };
    // The sizes come from a worker's read.
    const auto sizeRead = [&shown] { return GuiTest::waitFor([&shown] { return !shown("Size").isEmpty(); }); };
    EXPECT_EQ(shown("TABLE_NAME"), QStringLiteral("STAT_DOCS"));
    ASSERT_TRUE(sizeRead());
    EXPECT_EQ(shown("Size"), QStringLiteral("192 K")); // the table's extent, the LOB segment's and its index's
    EXPECT_EQ(shown("Number_Extents"), QStringLiteral("3"));
    // Unticks the LOBs and starts another read. What remains is the table's single extent of 64 K,
    // a third of the 192 K before.
    QTest::mouseClick(stats.CBStatsIncludeLobs, Qt::LeftButton);
    ASSERT_TRUE(sizeRead());
    EXPECT_EQ(shown("Size"), QStringLiteral("64 K"));
    // Hides the general columns only, such as the table's name.
    QTest::mouseClick(stats.CBStatsShowTableInfo, Qt::LeftButton);
    EXPECT_TRUE(shown("TABLE_NAME").isEmpty());
    // Without sizes there is nothing the LOBs could be added to, so that choice is disabled.
    QTest::mouseClick(stats.CBStatsShowSizeExtents, Qt::LeftButton);
    EXPECT_TRUE(shown("Size").isEmpty());
    EXPECT_FALSE(stats.CBStatsIncludeLobs->isEnabled());
}

TEST_F(TableEditorToolsTest, IndexSizesAndRebuilds)
{
    TFrmEditorTable &editor = open(QStringLiteral("EMPLOYEES"), QStringLiteral("INDEX_EMP_NAME_IX"));
    MemTable &indexes = editor.tables().MT_Indexes;
    DataGrid &grid = editor.gridOf(indexes);
    const int size = indexes.fieldByName(QStringLiteral("INDEX_SIZE_ALT")).index();
    // Sizes cost a query, so the column is hidden until the user asks for it.
    EXPECT_TRUE(grid.isColumnHidden(size));
    press(editor, "tbEditTableShowIndexSize");
    ASSERT_TRUE(GuiTest::waitFor([&] { return !grid.isColumnHidden(size); })); // read on a worker
    EXPECT_EQ(currentValue(editor, indexes, "INDEX_NAME"), QStringLiteral("EMP_NAME_IX")); // the row stays
    // One grouped statement fetches the sizes of all the indexes. The journal is checked for it
    // because one query per index would give the same values on screen.
    const QStringList sizeReads = database->journal().statements().filter(QStringLiteral("sum(bytes) from user_segments"));
    ASSERT_EQ(sizeReads.size(), 1);
    EXPECT_TRUE(sizeReads.first().startsWith(QStringLiteral("select segment_name, sum(bytes) from user_segments where segment_name in('")))
        << qPrintable(sizeReads.first());
    EXPECT_TRUE(sizeReads.first().endsWith(QStringLiteral("')  group by segment_name"))) << qPrintable(sizeReads.first());
    const int name = indexes.fieldByName(QStringLiteral("INDEX_NAME")).index();
    for (int record = 0; record < indexes.recordCount(); ++record) {
        const QString index = indexes.valueAt(record, name).toString();
        // Each shown size is compared with the one the database gives for that index alone, so a
        // size put in the wrong row is noticed.
        EXPECT_EQ(indexes.valueAt(record, size).toString(),
                  SelectSQLCommandDM(QStringLiteral("select to_char(bytes) from user_segments where segment_name = '%1'").arg(index)))
            << qPrintable(index);
    }

    // The two plain indexes, selected, are rebuilt one by one and reported once.
    grid.clearSelection();
    for (const char *index : {"EMP_NAME_IX", "EMP_DEPARTMENT_IX"}) {
        ASSERT_TRUE(indexes.locate(QStringLiteral("INDEX_NAME"), QString::fromLatin1(index)));
        // Adds the whole row to the selection. The record is mapped to its shown row first, with
        // recNo() counted from 1.
        grid.selectionModel()->select(grid.model()->index(grid.dataModel().rowOfRecord(indexes.recNo() - 1), 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    popupOf(grid, 0, QStringLiteral("mRebuildIndex"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Indexes rebuilded")}) << qPrintable(messages.join(u'\n'));
    messages.clear();
    // With nothing selected the command still has the current row, and the message speaks of one
    // index.
    grid.clearSelection();
    popupOf(grid, 0, QStringLiteral("mAnalyzeIndex"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Index analyzed")});
}

} // namespace

namespace {

TEST_F(TableEditorToolsTest, TheDataTabShowsTheRowsAndKeepsAnEditAfterCommit)
{
    TFrmEditorTable &editor = open(QStringLiteral("EMPLOYEES"));
    // Remembered before the tab opens, since opening it must not change how the session commits.
    const bool autoCommit = editor.windowSession()->autoCommit();
    // The data form's page is found through a widget inside it.
    editor.pages().setCurrentIndex(editor.pages().indexOf(editor.findChild<QWidget *>(QStringLiteral("StatusBarSQLWindow"))->parentWidget()));
    ASSERT_NE(editor.dataForm(), nullptr);
    // The editor's own buttons act on the table's definition, so they are hidden while rows are
    // shown and come back with the first tab.
    EXPECT_FALSE(editor.findChild<QWidget *>(QStringLiteral("PanelButtons"))->isVisible());
    EXPECT_EQ(editor.windowSession()->autoCommit(), autoCommit); // the session's mode is the user's
    MemTable &rows = editor.dataForm()->result().SmartQuery;
    ASSERT_GT(rows.recordCount(), 0);
    // The owner edit's text names the table even for the connected user.
    EXPECT_FALSE(database->journal().statements().filter(QStringLiteral("select t.*, t.rowid from DEMO.EMPLOYEES t")).isEmpty());
    rows.first();
    const QString id = rows.fieldByName(QStringLiteral("EMPLOYEE_ID")).asString();
    rows.edit();
    rows.fieldByName(QStringLiteral("SALARY")).setValue(25000);
    rows.post();
    // Posting writes the row to the session but leaves the transaction open, so there is something
    // to commit or roll back.
    EXPECT_TRUE(editor.CanCommitRollback());
    editor.windowSession()->commit();
    // Queries the row by its key, so the stored value is checked and not the one in the grid.
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select to_char(salary) from employees where employee_id = ") + id),
              QStringLiteral("25000"));
    editor.pages().setCurrentIndex(0);
    EXPECT_TRUE(editor.findChild<QWidget *>(QStringLiteral("PanelButtons"))->isVisible());
}

} // namespace

namespace {

TEST(TableStorageSizes, TypedSizesBecomeBytesIn64Bits)
{
    struct Case
    {
        const char *text;
        int unit;
        // Three outcomes: a number as text, an empty string for a blank field, and no value for
        // text that cannot be converted.
        std::optional<QString> bytes;
    };
    // The unit is the power of 1024: 64 with unit 1 is 64 × 1024 = 65536, and 3 with unit 2 is 3 ×
    // 1048576 = 3145728. Fractions are refused. 9000000 with unit 4 is about 9.9 × 10^18, above
    // the signed 64-bit limit of about 9.2 × 10^18.
    const Case cases[] = {
        {"64", 1, QStringLiteral("65536")},
        {"3", 2, QStringLiteral("3145728")},
        {"3", 3, QStringLiteral("3221225472")},
        {"1", 4, QStringLiteral("1099511627776")},
        {"1000", 0, QStringLiteral("1000")},
        {" ", 1, QString()},
        {"1.5", 2, std::nullopt},
        {"abc", 1, std::nullopt},
        {"9000000", 4, std::nullopt}, // beyond 64 bits
    };
    for (const Case &c : cases)
        EXPECT_EQ(StorageBytes(QString::fromLatin1(c.text), c.unit), c.bytes) << c.text << ' ' << c.unit;
}

TEST_F(TableEditorTest, TheStorageDialogShowsUnitsAndWritesAllOrNothing)
{
    // The dialog gets the tablespaces to offer and a function that finds a tablespace's defaults.
    // Only BIG has any here; for other names nothing is returned and the fields keep their values.
    TFrmStorageParameters dialog({QStringLiteral("USERS")}, [](const QString &name) -> std::optional<StorageValues> {
        if (name != u"BIG")
            return std::nullopt;
        StorageValues defaults;
        defaults.initialExtent = QStringLiteral("1048576");
        // This number of extents is shown as Unlimited, as the checks after choosing BIG
        // demonstrate.
        defaults.maxExtents = QStringLiteral("2147483645");
        return defaults;
    });
    StorageValues values;
    values.tablespace = QStringLiteral("BIG"); // the caller's filling keeps its own values
    values.initialExtent = QStringLiteral("65536");
    values.nextExtent = QStringLiteral("1099511627776");
    values.maxExtents = QStringLiteral("100");
    // Each size is shown in the largest unit that divides it evenly: 65536 bytes become 64 KB and
    // 1099511627776 become 1 TB.
    dialog.show(values, false);
    EXPECT_EQ(dialog.GBStorage->EInitialExtent->text(), QStringLiteral("64"));
    EXPECT_EQ(dialog.GBStorage->CBInitialExtentSize->currentText(), QStringLiteral("KB"));
    EXPECT_EQ(dialog.GBStorage->ENextExtent->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.GBStorage->CBNextExtentSize->currentText(), QStringLiteral("TB"));
    EXPECT_FALSE(dialog.GBStorage->CBMaxExtentUnlimited->isChecked());
    EXPECT_TRUE(dialog.GBStorage->EPctUsed->isReadOnly());

    // The dialog's own show() takes values and hides the base class's, so that one has to be named
    // in full.
    dialog.QDialog::show();
    dialog.GBStorage->CBTablespace->setCurrentText(QStringLiteral("BIG ")); // typed: unknown, nothing changes
    EXPECT_EQ(dialog.GBStorage->EInitialExtent->text(), QStringLiteral("64"));
    // An exact match loads the defaults: 1048576 bytes replace the 64 KB as 1 MB, and the extent
    // limit turns to Unlimited with an empty number.
    dialog.GBStorage->CBTablespace->setCurrentText(QStringLiteral("BIG"));
    EXPECT_EQ(dialog.GBStorage->EInitialExtent->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.GBStorage->CBInitialExtentSize->currentText(), QStringLiteral("MB"));
    EXPECT_TRUE(dialog.GBStorage->CBMaxExtentUnlimited->isChecked());
    EXPECT_TRUE(dialog.GBStorage->EMaxExtent->text().isEmpty());
    QTest::keyClicks(dialog.GBStorage->EMaxExtent, QStringLiteral("100"));
    EXPECT_FALSE(dialog.GBStorage->CBMaxExtentUnlimited->isChecked());

    // Too large for 64 bits. One field that cannot be converted makes the whole result empty and
    // sets the problem text, so the caller never gets half of the values.
    dialog.GBStorage->ENextExtent->setText(QStringLiteral("9000000"));
    dialog.GBStorage->CBNextExtentSize->setCurrentText(QStringLiteral("TB"));
    QString problem;
    EXPECT_FALSE(dialog.values(problem));
    EXPECT_FALSE(problem.isEmpty());
    dialog.GBStorage->ENextExtent->setText(QStringLiteral("3"));
    // Position 2 in the unit list is MB, so the 3 typed above comes back as 3145728 bytes.
    dialog.GBStorage->CBNextExtentSize->setCurrentIndex(2);
    const std::optional<StorageValues> read = dialog.values(problem);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->initialExtent, QStringLiteral("1048576"));
    EXPECT_EQ(read->nextExtent, QStringLiteral("3145728"));
    EXPECT_EQ(read->maxExtents, QStringLiteral("100"));
    dialog.hide();
}

} // namespace

namespace {

TEST_F(TableEditorToolsTest, AnIndexsStorageIsEditedInTheDialogAndSummarised)
{
    TFrmEditorTable &editor = open(QStringLiteral("EMPLOYEES"), QStringLiteral("INDEX_EMP_NAME_IX"));
    MemTable &indexes = editor.tables().MT_Indexes;
    DataGrid &grid = editor.gridOf(indexes);
    const int storage = indexes.fieldByName(QStringLiteral("StorageInfo")).index();
    ASSERT_TRUE(grid.hasEditButton(storage));
    // The dialog is modal and blocks the click below, so its answer is queued first and runs in
    // the dialog's own loop.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TFrmStorageParameters *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        dialog->GBStorage->EInitialExtent->setText(QStringLiteral("3"));
        dialog->GBStorage->CBInitialExtentSize->setCurrentText(QStringLiteral("MB"));
        dialog->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    });
    // Returns once the dialog has closed. The row is the current one, which opening on the index
    // has selected.
    Q_EMIT grid.editButtonClicked(grid.model()->index(grid.currentIndex().row(), storage));
    EXPECT_EQ(indexes.state(), DataSetState::Edit); // the row stays in edit for the user to post
    // 3 MB typed in the dialog reaches the row in bytes, while the summary column shows it
    // shortened as 3M.
    EXPECT_EQ(indexes.fieldByName(QStringLiteral("INITIAL_EXTENT")).asString(), QStringLiteral("3145728"));
    EXPECT_TRUE(indexes.fieldByName(QStringLiteral("StorageInfo")).asString().contains(QStringLiteral("3M")))
        << qPrintable(indexes.fieldByName(QStringLiteral("StorageInfo")).asString());
}

// Opens the picker from a key or index row's Columns cell, lets `act` work in it and closes it
// with OK (or Cancel); the cell's text afterwards comes back.
QString pickColumns(TFrmEditorTable &editor, MemTable &table, int record,
                    const std::function<void(TFrmSelectColumns &)> &act, bool ok = true)
{
    DataGrid &grid = editor.gridOf(table);
    const int columns = table.fieldByName(QStringLiteral("COLUMNS")).index();
    EXPECT_TRUE(grid.hasEditButton(columns));
    // Armed before the click, since the picker keeps that call from returning. `act` may be held
    // by reference for the same reason: the picker is closed before this function ends.
    GuiTest::whenShown<TFrmSelectColumns>([&act, ok](TFrmSelectColumns *picker) {
        act(*picker);
        picker->findChild<QPushButton *>(ok ? QStringLiteral("bOk") : QStringLiteral("bCancel"))->click();
    });
    // The caller names a record; the grid needs the row in which that record is shown.
    Q_EMIT grid.editButtonClicked(grid.model()->index(grid.dataModel().rowOfRecord(record), columns));
    return table.valueAt(record, columns).toString();
}

QStringList namesOf(const ColumnListView &list)
{
    QStringList names;
    // Takes the list's full contents, so columns hidden by a filter row are included, which the
    // filter test depends on.
    for (const PickerColumn &column : list.columns())
        names.append(column.name);
    return names;
}

// Marks the list's row as a click on it does.
void markRow(ColumnListView &list, int row)
{
    // Replaces any earlier marks, so one row is marked afterwards.
    list.selectionModel()->select(list.model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool enabled(const TFrmSelectColumns &picker, const char *button)
{
    return picker.findChild<QPushButton *>(QString::fromLatin1(button))->isEnabled();
}

TEST_F(TableEditorTest, TheColumnPickerMovesColumnsBetweenItsListsAndReturnsTheChosenOrder)
{
    TFrmEditorTable &editor = open(QStringLiteral("EMPLOYEES"), QStringLiteral("INDEX_EMP_NAME_IX"));
    MemTable &indexes = editor.tables().MT_Indexes;
    const int record = editor.gridOf(indexes).dataModel().recordOfRow(editor.gridOf(indexes).currentIndex().row());
    const QString before = indexes.valueAt(record, indexes.fieldByName(QStringLiteral("COLUMNS")).index()).toString();
    // Split at the same comma and blank with which the picker joins the names.
    const QStringList chosenBefore = before.split(QStringLiteral(", "));

    // Shown: the chosen columns in their order, the rest by position; nothing marked yet.
    QString moved;
    const QString reordered = pickColumns(editor, indexes, record, [&](TFrmSelectColumns &picker) {
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("Select index columns"));
        EXPECT_EQ(namesOf(picker.keyColumns()), chosenBefore);
        const QList<PickerColumn> all = picker.allColumns().columns();
        // The free columns are listed by their position in the table, not by name.
        EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](auto &a, auto &b) { return a.id < b.id; }));
        // The single arrows need a marked row, while the double ones need only a list with
        // something in it.
        EXPECT_FALSE(enabled(picker, "bMoveToRight"));
        EXPECT_TRUE(enabled(picker, "bMoveAllToRight"));
        EXPECT_FALSE(enabled(picker, "bMoveToLeft"));
        EXPECT_TRUE(enabled(picker, "bMoveAllToLeft"));
        // Marking the second free column lights ">", which appends it on the right.
        markRow(picker.allColumns(), 1);
        EXPECT_TRUE(enabled(picker, "bMoveToRight"));
        picker.findChild<QPushButton *>(QStringLiteral("bMoveToRight"))->click();
        // `all` is a copy taken before the move, so its second entry is still the column that has
        // left the list.
        moved = all.at(1).name;
        EXPECT_EQ(picker.keyColumns().columns().last().name, moved);
        EXPECT_FALSE(enabled(picker, "bMoveToRight")); // the marks went with the rows
        // A drop of the new last row on the first one puts it first.
        ColumnListView &right = picker.keyColumns();
        // Takes the list's own last row and puts it at position 0, which is what a drop within the
        // list does.
        right.takeRows(right, {right.rowCount() - 1}, 0);
        EXPECT_EQ(right.columns().first().name, moved);
    });
    // With chosen columns A and B and M moved over, the right list becomes A, B, M and, after the
    // drop, M, A, B.
    EXPECT_EQ(reordered, moved + QStringLiteral(", ") + before);

    // Cancel keeps the cell; "< <" and OK empty it.
    EXPECT_EQ(pickColumns(editor, indexes, record, [](TFrmSelectColumns &picker) {
        picker.findChild<QPushButton *>(QStringLiteral("bMoveAllToLeft"))->click();
    }, false), reordered);
    EXPECT_EQ(pickColumns(editor, indexes, record, [](TFrmSelectColumns &picker) {
        picker.findChild<QPushButton *>(QStringLiteral("bMoveAllToLeft"))->click();
        EXPECT_FALSE(enabled(picker, "bMoveAllToLeft"));
        EXPECT_EQ(picker.keyColumns().rowCount(), 0);
    }), QString());
}

TEST_F(TableEditorTest, TheColumnPickerMatchesQuotedNamesAsWrittenAndDropsUnknownOnes)
{
    TFrmEditorTable &editor = open(QStringLiteral("Visitor Log"));
    // A plain column beside the quoted one of the same letters: each name finds only its own.
    addRow(editor, "tbEditTableAddColumn", editor.tables().MT_Columns,
           {{"COLUMN_NAME", QStringLiteral("VISITOR")}, {"Type", QStringLiteral("number")}});
    MemTable &keys = editor.tables().MT_Keys;
    // The three names are a quoted one, one that the table lacks, and an unquoted one. The
    // unquoted name matches in upper case as VISITOR, the quoted one only as written, and NO_SUCH
    // finds nothing and is left out.
    addRow(editor, "tbEditTableAddKey", keys,
           {{"CONSTRAINT_NAME", QStringLiteral("VL_UK")}, {"CONSTRAINT_TYPE", QStringLiteral("U")},
            {"COLUMNS", QStringLiteral("\"Visitor\", NO_SUCH, visitor")}});
    // Settles the row just typed, so that the picker works on a stored record.
    keys.checkBrowseMode();
    const int record = keys.recNo() - 1;
    const QString chosen = pickColumns(editor, keys, record, [](TFrmSelectColumns &picker) {
        EXPECT_EQ(picker.windowTitle(), QStringLiteral("Select key columns"));
        EXPECT_EQ(namesOf(picker.keyColumns()), (QStringList{QStringLiteral("\"Visitor\""), QStringLiteral("VISITOR")}));
        EXPECT_EQ(namesOf(picker.allColumns()), (QStringList{QStringLiteral("\"Visit Id\""), QStringLiteral("\"Visited On\"")}));
        // One moved from the left keeps its written form.
        markRow(picker.allColumns(), 1);
        // The marked second entry is "Visited On". It is appended with its quotes, without which
        // the name would be invalid in the script.
        picker.findChild<QPushButton *>(QStringLiteral("bMoveToRight"))->click();
    });
    EXPECT_EQ(chosen, QStringLiteral("\"Visitor\", VISITOR, \"Visited On\""));
}

// Groups tests of grid and list behaviour under their own suite name, with the same helpers.
class GridRowsTableEditor : public TableEditorTest
{
};

// With text in both lists' filter rows, ">" and OK keep the columns the filters hide: the left
// list loses only the column moved, OK returns every chosen column; Enter in a filter row filters
// and leaves the picker open.
TEST_F(GridRowsTableEditor, ThePickerKeepsEveryColumnThroughAFilterAndReturnsTheWholeChosenList)
{
    TFrmEditorTable &editor = open(QStringLiteral("EMPLOYEES"), QStringLiteral("INDEX_EMP_NAME_IX"));
    MemTable &indexes = editor.tables().MT_Indexes;
    const int record = editor.gridOf(indexes).currentRecord();
    const QString before = indexes.valueAt(record, indexes.fieldByName(QStringLiteral("COLUMNS")).index()).toString();
    QString moved;
    const QString chosen = pickColumns(editor, indexes, record, [&](TFrmSelectColumns &picker) {
        ColumnListView &left = picker.allColumns();
        ColumnListView &right = picker.keyColumns();
        const QStringList allBefore = namesOf(left);
        QLineEdit *leftFilter = left.titleHeader().filterEditor(0);
        QTest::keyClicks(leftFilter, QStringLiteral("E"));
        // Return would normally press the dialog's default button; in a filter row it has to stay
        // with the filter.
        QTest::keyClick(leftFilter, Qt::Key_Return);
        EXPECT_TRUE(picker.isVisible()) << "Enter in a filter row is no OK";
        // The model counts only the rows the filter lets through, whereas the names taken before
        // count all of them.
        ASSERT_LT(left.model()->rowCount(), allBefore.size()) << "the filter hides some";
        QTest::keyClicks(right.titleHeader().filterEditor(0), QStringLiteral("FIRST"));
        QTest::mouseClick(left.viewport(), Qt::LeftButton, {}, left.visualRect(left.model()->index(0, 0)).center());
        // Read before the move: afterwards row 0 of the filtered list is another column. It also
        // differs from row 0 of the unfiltered list whenever the filter hides that one.
        moved = left.model()->index(0, 0).data().toString();
        picker.findChild<QPushButton *>(QStringLiteral("bMoveToRight"))->click();
        QStringList expectedLeft = allBefore;
        expectedLeft.removeOne(moved);
        EXPECT_EQ(namesOf(left), expectedLeft);
        // The `<<` stands inside the macro's argument, so it appends the moved name to the
        // expected list and is not a failure message.
        EXPECT_EQ(namesOf(right), before.split(QStringLiteral(", ")) << moved);
    });
    EXPECT_EQ(chosen, before + QStringLiteral(", ") + moved);
}

// A title-sorted list is reordered by dragging as shown; the result is the order the user sees.
TEST_F(GridRowsTableEditor, ADragWithinASortedListReordersItAsShown)
{
    MemTable &columns = open(QStringLiteral("EMPLOYEES")).tables().MT_Columns;
    // Built directly and never run as a dialog, so its lists can be worked on without an event
    // loop.
    TFrmSelectColumns picker(SplitColumns(columns, QStringLiteral("LAST_NAME, EMAIL, FIRST_NAME")), scKeys);
    ColumnListView &right = picker.keyColumns();
    // Sorts by the first column in ascending order, which puts LAST_NAME third.
    right.sortOnly(0, false);
    EXPECT_EQ(namesOf(right), (QStringList{QStringLiteral("EMAIL"), QStringLiteral("FIRST_NAME"), QStringLiteral("LAST_NAME")}));
    // Row 2 is counted in the sorted view: LAST_NAME moves to the top. Were the drop applied to
    // the unsorted order, FIRST_NAME would move instead.
    right.takeRows(right, {2}, 0);
    EXPECT_EQ(namesOf(right), (QStringList{QStringLiteral("LAST_NAME"), QStringLiteral("EMAIL"), QStringLiteral("FIRST_NAME")}));
    EXPECT_EQ(right.model()->index(0, 0).data().toString(), QStringLiteral("LAST_NAME")) << "as shown";
}

// Expressions and DESC columns are no columns of the lists: the picker refuses them rather than
// write the list back without them.
TEST_F(GridRowsTableEditor, ThePickerRefusesExpressionsAndSortedColumns)
{
    MemTable &columns = open(QStringLiteral("EMPLOYEES")).tables().MT_Columns;
    struct Case
    {
        QString chosen;
        QString refused; // empty: the picker opens
    };
    // Only the items that are not plain columns are reported: one of two in the first case, both
    // in the second. Quoted names pass, and so do two names with just a blank between them.
    const Case cases[] = {{QStringLiteral("LAST_NAME DESC, FIRST_NAME"), QStringLiteral("LAST_NAME DESC")},
                          {QStringLiteral("UPPER(LAST_NAME), SALARY + 1"), QStringLiteral("UPPER(LAST_NAME), SALARY + 1")},
                          {QStringLiteral("\"Last Name\", FIRST_NAME EMAIL"), QString()}};
    for (const Case &c : cases) {
        EXPECT_EQ(UnpickableColumnItems(c.chosen).join(QStringLiteral(", ")), c.refused) << qPrintable(c.chosen);
    }
    messages.clear();
    QString text = cases[0].chosen;
    // Returns false without opening a picker, and the text passed in stays as it was. The single
    // message names the refused item.
    EXPECT_FALSE(ShowFrmSelectColumns(columns, text, scIndexes));
    EXPECT_EQ(text, cases[0].chosen);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("LAST_NAME DESC"))) << qPrintable(messages.first());
}

// Delete and Ctrl+Delete in the Columns grid drop the rows of the selected cells, after the question.
TEST_F(GridRowsTableEditor, DeleteAndCtrlDeleteInTheColumnsGridDropTheSelectedColumns)
{
    TFrmEditorTable &editor = open(QStringLiteral("EMPLOYEES"));
    MemTable &columns = editor.tables().MT_Columns;
    DataGrid &grid = editor.gridOf(columns);
    const int name = columns.fieldByName(QStringLiteral("COLUMN_NAME")).index();
    const auto names = [&columns] { return columnNames(columns); };
    editor.activateWindow();
    // The key press is meant for the grid, so the window is activated and the grid focused
    // beforehand.
    grid.setFocus();
    QStringList expected = names();
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers{}, Qt::KeyboardModifiers{Qt::ControlModifier}}) {
        // Row 2 is current and a cell in row 0 is added. The first pass drops the original rows 0
        // and 2; the second finds the original 1 and 4 at those places, so 3 and 5 lead what is
        // left.
        grid.setCurrentIndex(grid.model()->index(2, name));
        grid.selectionModel()->select(grid.model()->index(0, name), QItemSelectionModel::Select);
        messages.clear();
        answer = mrYes;
        QTest::keyClick(&grid, Qt::Key_Delete, modifiers);
        EXPECT_EQ(messages, QStringList{QStringLiteral("Do you really want to delete selected record(s)?")});
        // Again from the higher index down, so that the lower one still points at the right name.
        // The list carries over to the second pass.
        expected.removeAt(2);
        expected.removeAt(0);
        EXPECT_EQ(names(), expected);
    }
}

TEST_F(TableEditorTest, TheColumnPickersSetupShowsCommentsAsAColumnAHintOrNot)
{
    MemTable &columns = open(QStringLiteral("EMPLOYEES")).tables().MT_Columns;
    TFrmSelectColumns picker(SplitColumns(columns, QStringLiteral("EMPLOYEE_ID")), scPartitions);
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Select partition columns"));
    EXPECT_EQ(picker.keyColumns().model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Partition columns"));
    const auto *menu = picker.findChild<QToolButton *>(QStringLiteral("bSetup"))->menu();
    // Finds a mode by its menu text. The cast gives both returns the same type, which the lambda
    // needs.
    const auto mode = [menu](const QString &text) {
        for (QAction *action : menu->actions())
            if (action->text() == text)
                return action;
        return static_cast<QAction *>(nullptr);
    };
    // Comments are a column of their own by default, in column 1 beside the names.
    ASSERT_TRUE(mode(QStringLiteral("As Column"))->isChecked());
    EXPECT_GE(picker.width(), 730);
    EXPECT_FALSE(picker.allColumns().isColumnHidden(1));

    // In this mode the column goes and the comment moves to the hint of the name.
    mode(QStringLiteral("As Hint"))->trigger();
    EXPECT_TRUE(picker.allColumns().isColumnHidden(1));
    const QList<PickerColumn> all = picker.allColumns().columns();
    // Looks for a column that has a comment at all, since an empty hint would prove nothing.
    const auto commented = std::find_if(all.begin(), all.end(), [](const PickerColumn &column) { return !column.comment.isEmpty(); });
    ASSERT_NE(commented, all.end());
    // The position in the list doubles as the row, as this list is neither filtered nor sorted
    // here.
    const int row = int(commented - all.begin());
    EXPECT_EQ(picker.allColumns().nameHint(row), commented->comment);
    // Turns both forms off: the column stays hidden and the hint is empty, even for the column
    // known to have a comment.
    mode(QStringLiteral("No"))->trigger();
    EXPECT_TRUE(picker.keyColumns().isColumnHidden(1));
    EXPECT_TRUE(picker.allColumns().nameHint(row).isEmpty());
}

TEST_F(TableEditorTest, PartitionAndGranteeListsAreBuiltAsTheirGridsGetTheFocus)
{
    TFrmEditorTable &editor = open(QStringLiteral("EMPLOYEES"));
    MemTable &partitions = editor.tables().MT_Part;
    addRow(editor, "tbEditTableAddPartition", partitions, {{"PARTITION_NAME", QStringLiteral("P_LOW")}});
    addRow(editor, "tbEditTableAddPartition", partitions, {{"PARTITION_NAME", QStringLiteral("P_HIGH")}});
    // The second row is still being typed: the focus change posts it first.
    DataGrid &subpartitions = editor.gridOf(editor.tables().MT_Subpart);
    QFocusEvent focusIn(QEvent::FocusIn);
    QApplication::sendEvent(&subpartitions, &focusIn);
    // A row still in insert would be missing from the list, so P_HIGH is offered only because the
    // focus change has posted it.
    EXPECT_EQ(partitions.state(), DataSetState::Browse);
    const int partition = editor.tables().MT_Subpart.fieldByName(QStringLiteral("PARTITION_NAME")).index();
    EXPECT_EQ(subpartitions.cellKinds().pickList(partition)->items,
              (QStringList{QStringLiteral("P_LOW"), QStringLiteral("P_HIGH")}));

    DataGrid &privileges = editor.gridOf(editor.tables().MT_Privileges);
    QApplication::sendEvent(&privileges, &focusIn);
    const int grantee = editor.tables().MT_Privileges.fieldByName(QStringLiteral("GRANTEE")).index();
    // Unlike the partitions, which are already in the form, grantees are read on a worker, so the
    // list is waited for.
    ASSERT_TRUE(GuiTest::waitFor([&] {
        const auto list = privileges.cellKinds().pickList(grantee);
        return list && !list->items.isEmpty();
    }));
    const QStringList grantees = privileges.cellKinds().pickList(grantee)->items;
    EXPECT_TRUE(grantees.contains(QStringLiteral("demo"))) << qPrintable(grantees.join(u' '));
    EXPECT_TRUE(grantees.contains(QStringLiteral("connect"))) << qPrintable(grantees.join(u' '));
    // A sorted copy is compared with the list itself, which checks the order without fixing the
    // names.
    QStringList sorted = grantees;
    sorted.sort();
    EXPECT_EQ(grantees, sorted);
}

// The data types dialog over a file of a private folder: its names in list order, and its IDs.
class VisibleDataTypesTest : public TableEditorTest
{
protected:
    // Nothing creates this file beforehand: it exists once a form is accepted or a test writes it.
    QString fileName() const { return m_folder.filePath(QStringLiteral("VisibleTableDataTypes.xml")); }

    static QStringList names(TFrmVisibleDataTypesList &form)
    {
        MemTable &types = form.store().MT_ColumnTypes;
        QStringList listed;
        for (int row = 0; row < types.recordCount(); ++row)
            listed.append(types.valueAt(row, types.fieldByName(QStringLiteral("NAME")).index()).toString());
        return listed;
    }

    static QString current(TFrmVisibleDataTypesList &form, const char *field)
    {
        // Reads the current record, so it also tells whether the cursor followed a moved row.
        return form.store().MT_ColumnTypes.fieldByName(QString::fromLatin1(field)).asString();
    }

    static void trigger(TFrmVisibleDataTypesList &form, const char *action)
    {
        form.findChild<QAction *>(QString::fromLatin1(action))->trigger();
    }

    // Each test has its own folder, removed with the fixture, so a saved list cannot influence
    // another test.
    QTemporaryDir m_folder;
};

TEST_F(VisibleDataTypesTest, WithoutAFileTheBuiltInListIsOfferedAndOkSavesTheEditedOne)
{
    {
        TFrmVisibleDataTypesList form(fileName());
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Visible data types list"));
        const QStringList builtIn = names(form);
        ASSERT_EQ(builtIn.size(), 21);
        EXPECT_EQ(builtIn.first(), QStringLiteral("binary_double"));
        EXPECT_EQ(builtIn.last(), QStringLiteral("xmltype"));
        // Fewer names than rows: the list of rows holds each known type, while this gives only
        // those marked as visible.
        EXPECT_EQ(VisibleTableDataTypes().size(), 14);
        EXPECT_FALSE(VisibleTableDataTypes().contains(QStringLiteral("float")));

        // Up and Down by a row's ID; the first row goes no higher and the last no lower.
        form.store().MT_ColumnTypes.setRecNo(3);
        trigger(form, "tbUp");
        EXPECT_EQ(names(form).mid(0, 3),
                  (QStringList{QStringLiteral("binary_double"), QStringLiteral("blob"), QStringLiteral("binary_float")}));
        EXPECT_EQ(current(form, "NAME"), QStringLiteral("blob"));
        trigger(form, "tbUp");
        // The step before has reached the top, so this one changes nothing.
        trigger(form, "tbUp");
        EXPECT_EQ(names(form).first(), QStringLiteral("blob"));
        form.store().MT_ColumnTypes.last();
        // Already last, so xmltype stays. The step up that follows swaps it with varchar2(), which
        // becomes the last row.
        trigger(form, "tbDown");
        EXPECT_EQ(names(form).last(), QStringLiteral("xmltype"));
        trigger(form, "tbUp");
        EXPECT_EQ(names(form).last(), QStringLiteral("varchar2()"));
        // Writes the file with the new order. The form is destroyed at the end of this block, so
        // the next one can know the order only from the file.
        form.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        EXPECT_TRUE(QFileInfo::exists(fileName()));
    }
    TFrmVisibleDataTypesList reread(fileName());
    EXPECT_EQ(names(reread).first(), QStringLiteral("blob"));
    EXPECT_EQ(names(reread).last(), QStringLiteral("varchar2()"));
}

TEST_F(VisibleDataTypesTest, AddedRowsTakeNewIdsComeFirstAndCancelDropsThemOnceSaved)
{
    TFrmVisibleDataTypesList form(fileName());
    MemTable &types = form.store().MT_ColumnTypes;
    answer = mrYes;
    // Deletes from the middle of the built-in list, leaving the highest ID in use.
    types.setRecNo(2);
    trigger(form, "tbDel"); // 20 rows left, and xmltype keeps ID 21: a count would clash
    EXPECT_EQ(messages.value(0), QStringLiteral("Do you really want to delete selected record(s)?"));
    EXPECT_EQ(types.recordCount(), 20);
    const auto addType = [&](const QString &name) {
        trigger(form, "tbAdd");
        // The button for posting is enabled only while a row is being entered, and has to be off
        // again afterwards.
        EXPECT_TRUE(form.findChild<QAction *>(QStringLiteral("tbPostRecord"))->isEnabled());
        types.fieldByName(QStringLiteral("NAME")).setValue(name);
        trigger(form, "tbPostRecord");
        EXPECT_FALSE(form.findChild<QAction *>(QStringLiteral("tbPostRecord"))->isEnabled());
    };
    addType(QStringLiteral("urowid"));
    addType(QStringLiteral("sdo_geometry"));
    QSet<int> ids;
    for (int row = 0; row < types.recordCount(); ++row)
        ids.insert(types.valueAt(row, types.fieldByName(QStringLiteral("ID")).index()).toInt());
    // A set drops duplicates, so equal sizes mean that no ID occurs twice. The new ones are 22 and
    // 23, one above the highest each time.
    EXPECT_EQ(ids.size(), types.recordCount());
    EXPECT_TRUE(ids.contains(22) && ids.contains(23));
    EXPECT_TRUE(VisibleTableDataTypes().mid(0, 2).contains(QStringLiteral("urowid")));

    // Without a file, Cancel has nothing to go back to; once saved, it drops what came after.
    form.reject();
    // 21 built-in rows less the deleted one and with two added make 22, and they survive because
    // no saved file exists.
    EXPECT_EQ(types.recordCount(), 22);
    // From now on there is a saved state, which is what the next Cancel returns to.
    form.accept();
    EXPECT_EQ(types.recordCount(), 22);
    addType(QStringLiteral("rowid"));
    form.reject();
    // The count was 23 with rowid. Cancel reads the 22 saved rows back, so the two types added
    // before the save are kept.
    EXPECT_EQ(types.recordCount(), 22);
    EXPECT_FALSE(names(form).contains(QStringLiteral("rowid")));
}

TEST_F(VisibleDataTypesTest, OkReloadsTheTypeListOfOpenEditorsAndADamagedFileLosesNothing)
{
    {
        QFile damaged(fileName());
        // The block's end closes the file, so its contents are on disk before the form reads them.
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("<?xml version=\"1.0\"?><broken");
    }
    TFrmVisibleDataTypesList form(fileName());
    EXPECT_EQ(names(form).size(), 21); // the built-in list stays
    // The damage is reported once and the message names the file.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(fileName())) << qPrintable(messages.first());
    TFrmEditorTable &editor = open(QStringLiteral("EMPLOYEES"));
    const int type = editor.tables().MT_Columns.fieldByName(QStringLiteral("Type")).index();
    // Fetches the pick list anew on each call, because accepting the form replaces the list of the
    // open editor.
    const auto offered = [&] { return editor.gridOf(editor.tables().MT_Columns).cellKinds().pickList(type)->items; };
    ASSERT_TRUE(offered().contains(QStringLiteral("blob")));

    MemTable &types = form.store().MT_ColumnTypes;
    ASSERT_TRUE(types.locate(QStringLiteral("NAME"), QStringLiteral("blob")));
    types.edit();
    // Clears the visible mark and leaves the row in edit; accepting has to take this value along
    // as well.
    types.fieldByName(QStringLiteral("CH")).setValue(false);
    form.accept();
    EXPECT_FALSE(offered().contains(QStringLiteral("blob")));

    // A row added in the middle has position 0: after OK the open editor offers it first.
    types.setRecNo(5);
    trigger(form, "tbAdd");
    types.fieldByName(QStringLiteral("NAME")).setValue(QStringLiteral("urowid"));
    trigger(form, "tbPostRecord");
    form.accept();
    EXPECT_EQ(offered().value(0), QStringLiteral("urowid"));
}

} // namespace

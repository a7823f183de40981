/*
 * Drives the commands a user has on a query's result grid (filters, sorting, hiding, finding,
 * freezing and grouping columns, the links menu, drop-down lists for foreign keys) and checks what
 * the grid then shows. The fixture fills a small table first; a test then runs a query on the
 * form, triggers menu items, tool buttons or grid calls, and reads the outcome back from the
 * grid's model, the dialogs or the database. Steps for a modal dialog are queued before the
 * command that opens it, because that command returns only when the dialog closes. The tests at
 * the end call the helper functions directly on strings or an in-memory table, with no form.
 */
#include "core/services/ObjectMenuServices.h"
#include "platform/data/FieldValue.h"
#include "platform/data/MemTable.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridGrouping.h"
#include "platform/grid/RecordView.h"
#include "platform/grid/RecordViewModel.h"
#include "sqlwindows/ForeignKeyLookups.h"
#include "sqlwindows/ResultColumnCommands.h"
#include "sqlwindows/ResultGridMenus.h"
#include "sqlwindows/TFrmDropDownFromGrid.h"
#include "sqlwindows/columns/TFrmFindColumn.h"
#include "sqlwindows/columns/TFrmVisibleColumns.h"
#include "tests/support/GuiTest.h"
#include "tests/sqlwindows/ResultFormFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QDate>
#include <QMenu>
#include <QSignalSpy>
#include <gmock/gmock.h>

namespace {

// STAFF(ID, LAST_NAME, SAL, HIRED) with Baker, O'Brien and Adler (no salary), on a result form.
class ResultGridCommandsTest : public ResultFormTest
{
protected:
    // Several tests depend on these exact rows. Adler's missing salary gives the null filter and
    // the "(none)" group something to find, the apostrophe in O'Brien has to survive filtering,
    // and the names sort in another order than the ids, so a sort by name shows.
    void SetUp() override
    {
        ResultFormTest::SetUp();
        ExecuteSQLCommandDM(QStringLiteral("create table staff (id number, last_name varchar2(20), sal number, hired date)"));
        ExecuteSQLCommandDM(QStringLiteral("insert into staff values (1, 'Baker', 100, date '2010-01-05')"));
        ExecuteSQLCommandDM(QStringLiteral("insert into staff values (2, 'O''Brien', 200, date '2016-03-05')"));
        ExecuteSQLCommandDM(QStringLiteral("insert into staff values (3, 'Adler', null, date '2020-07-01')"));
        // Uncommitted rows are seen only by the session that inserted them, so a query run on
        // another session would find the table empty.
        ExecuteSQLCommandDM(QStringLiteral("commit"));
    }

    ResultGridMenus &menus() { return form->gridMenus(); }

    // The caption must match exactly, mnemonic mark included, as in "&3". Only the menu's own
    // items are searched, so an item of a submenu takes another call on that submenu. A missing
    // caption marks the test as failed without stopping it and gives null.
    static QAction *menuItem(QMenu &menu, const QString &caption)
    {
        for (QAction *action : menu.actions())
            if (action->text() == caption)
                return action;
        ADD_FAILURE() << "no item " << caption.toStdString();
        return nullptr;
    }

    // Runs `act` on the modal dialog once it shows.
    template<class Dialog>
    static void whenShown(std::function<void(Dialog *)> act)
    {
        // The zero timer fires once an event loop runs, which is normally the loop of the modal
        // dialog itself. So call this before the command that opens the dialog, and let `act`
        // close it, or the command does not return. If no dialog turns up, the assertion leaves
        // this lambda before `act` could get a null pointer.
        QTimer::singleShot(0, [act = std::move(act)] {
            Dialog *dialog = nullptr;
            ASSERT_TRUE(GuiTest::waitFor([&] { return (dialog = GuiTest::findTopLevel<Dialog>()) != nullptr; }));
            act(dialog);
        });
    }
    DataGrid &grid() { return form->DBGridSelectResult(); }

    // Reads the first column from top to bottom, so one comparison checks both which rows are
    // shown and their order. The query has to select ID first.
    QStringList shownIds()
    {
        QStringList ids;
        for (int row = 0; row < grid().model()->rowCount(); ++row)
            ids.append(grid().model()->index(row, 0).data().toString());
        return ids;
    }
};

TEST_F(ResultGridCommandsTest, ServerFilterRunsTheStatementAgainWithBoundValues)
{
    runQuery(QStringLiteral("select * from staff order by id"));
    const FieldKind hired = form->result().SmartQuery.field(3).kind();
    // The filter text is made with the same display conversion as the field's kind uses, so the
    // date case does not depend on how dates are formatted.
    const QString march5 = displayText(hired, coerceFieldValue(hired, QDateTime(QDate(2016, 3, 5), QTime(0, 0))));
    struct Case
    {
        int column;
        QString text;
        QString condition;
        QStringList ids;
    };
    // The start of the text picks the operator: "=" and ">" compare, "~" takes the rest as a like
    // pattern, "null" tests for null, and plain text is matched without regard to case. So "o'b"
    // finds O'Brien, and "~%er" finds Baker and Adler, ids 1 and 3. Values go in as a bind
    // variable, never into the condition's text, which is why "' or 1=1 --" is just a name that no
    // row has.
    const Case cases[] = {
        {1, QStringLiteral("=O'Brien"), QStringLiteral("LAST_NAME = :TESMORA_FILTER_1"), {QStringLiteral("2")}},
        {1, QStringLiteral("o'b"), QStringLiteral("upper(LAST_NAME) like :TESMORA_FILTER_1 escape '\\'"), {QStringLiteral("2")}},
        {1, QStringLiteral("~%er"), QStringLiteral("LAST_NAME like :TESMORA_FILTER_1"), {QStringLiteral("1"), QStringLiteral("3")}},
        {1, QStringLiteral("' or 1=1 --"), QStringLiteral("upper(LAST_NAME) like :TESMORA_FILTER_1 escape '\\'"), {}},
        {2, QStringLiteral(">150"), QStringLiteral("SAL > :TESMORA_FILTER_1"), {QStringLiteral("2")}},
        {2, QStringLiteral("null"), QStringLiteral("SAL is null"), {QStringLiteral("3")}},
        {3, QStringLiteral("=") + march5, QStringLiteral("HIRED = :TESMORA_FILTER_1"), {QStringLiteral("2")}},
    };
    menus().SetFilterMode(TGridFilterMode::Server);
    EXPECT_TRUE(grid().isFilterRowVisible());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        grid().setFilterText(c.column, c.text);
        menus().ApplyServerFilter(); // what the pause after typing does
        EXPECT_EQ(form->result().pOraQuery->serverFilter(), c.condition);
        EXPECT_EQ(shownIds(), c.ids);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        // Each expected condition names one column. Text left here would still be in the filter
        // row when a later case fills in another column.
        grid().setFilterText(c.column, {});
    }

    // The same condition again does not run the statement again; None takes the filter away.
    grid().setFilterText(1, QStringLiteral("=Baker"));
    menus().ApplyServerFilter();
    // The spy is attached after the first call has applied "=Baker", so it counts only what the
    // repeated call does.
    QSignalSpy reread(&menus(), &ResultGridMenus::rowsReread);
    menus().ApplyServerFilter();
    EXPECT_EQ(reread.count(), 0);
    menus().SetFilterMode(TGridFilterMode::None);
    EXPECT_FALSE(grid().isFilterRowVisible());
    EXPECT_EQ(shownIds(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

TEST_F(ResultGridCommandsTest, LocalFilterSeesOnlyTheFetchedRows)
{
    runQuery(rows(60));
    menus().SetFilterMode(TGridFilterMode::Local);
    // Only the first page of 25 rows has been fetched, and the local filter does not fetch more to
    // find matches.
    grid().setFilterText(0, QStringLiteral(">20"));
    EXPECT_EQ(gridRows(), 5); // 21..25 of the first page
    // The text ">20" stays in the filter row when the mode changes, so the server now gets the
    // same filter. It matches 40 of the 60 rows, and one page of 25 is fetched.
    menus().SetFilterMode(TGridFilterMode::Server);
    menus().ApplyServerFilter();
    EXPECT_EQ(gridRows(), 25); // the first page of 21..60
    EXPECT_EQ(grid().model()->index(0, 0).data().toString(), QStringLiteral("21"));
}

TEST_F(ResultGridCommandsTest, TitleMenuSortsHidesAndShowsColumns)
{
    runQuery(QStringLiteral("select * from staff order by id"));
    QMenu &titles = menus().PopupMenuTitle();
    const auto item = [](QMenu &menu, const QString &caption) {
        for (QAction *action : menu.actions())
            if (action->text() == caption)
                return action;
        return static_cast<QAction *>(nullptr);
    };
    // Tells the menu which column its items act on, so it has to come before any item is
    // triggered. Column 1 is LAST_NAME.
    menus().PrepareTitleMenu(1);
    QMenu &sort = *item(titles, QStringLiteral("Sort"))->menu();
    item(sort, QStringLiteral("Desc"))->trigger();
    // Descending by name gives O'Brien, Baker, Adler, hence 2, 1, 3.
    EXPECT_EQ(shownIds(), (QStringList{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3")}));
    // Preparing the menu again brings its check marks in line with the sort now in force.
    menus().PrepareTitleMenu(1);
    EXPECT_TRUE(item(sort, QStringLiteral("Desc"))->isChecked());
    item(sort, QStringLiteral("None"))->trigger();
    EXPECT_EQ(shownIds(), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));

    // Still acts on column 1, the one the menu was last prepared for.
    item(titles, QStringLiteral("Hide selected columns"))->trigger();
    EXPECT_TRUE(grid().isColumnHidden(1));
    // Empties SAL in the database. The refresh below is needed because the grid still holds the
    // salaries it fetched earlier. HIRED keeps its values and so must stay shown.
    ExecuteSQLCommandDM(QStringLiteral("update staff set sal = null"));
    ExecuteSQLCommandDM(QStringLiteral("commit"));
    form->tbRefreshClick();
    item(titles, QStringLiteral("Hide columns where all values are null"))->trigger();
    EXPECT_TRUE(grid().isColumnHidden(2));
    EXPECT_FALSE(grid().isColumnHidden(3));

    // The "Show column" submenu is read only after this call, so that it lists the columns hidden
    // by the steps above.
    menus().PrepareTitleMenu(0);
    QMenu &show = *item(titles, QStringLiteral("Show column"))->menu();
    QStringList hidden;
    for (const QAction *action : show.actions())
        hidden.append(action->text());
    // A superset is enough here: the submenu may offer other entries besides the two columns
    // hidden above.
    EXPECT_THAT(hidden, testing::IsSupersetOf({QStringLiteral("LAST_NAME"), QStringLiteral("SAL")}));
    item(show, QStringLiteral("SAL"))->trigger();
    EXPECT_FALSE(grid().isColumnHidden(2));
}

TEST_F(ResultGridCommandsTest, TitleClicksSortTheFetchedRowsInMemory)
{
    runQuery(rows(60));
    // The number of statements run so far. It must be the same after sorting and after fetching
    // the next page.
    const qsizetype runs = database->journal().statements().size();
    grid().sortByColumn(0, false);
    grid().sortByColumn(0, false); // the second click turns the order round
    EXPECT_EQ(grid().model()->index(0, 0).data().toString(), QStringLiteral("25"));
    EXPECT_EQ(gridRows(), 25);
    // Brings the fetched rows from 25 to 50. The new ones have to be sorted in with the old, so
    // the top row in descending order changes from 25 to 50.
    form->tbFetchNextPageClick();
    EXPECT_EQ(grid().model()->index(0, 0).data().toString(), QStringLiteral("50"));
    EXPECT_EQ(database->journal().statements().size(), runs); // ordered here, not by running the statement again

    // Raw values have no order a user could follow; their titles do not sort.
    ExecuteSQLCommandDM(QStringLiteral("create table bin (n number, r raw(16))"));
    runQuery(QStringLiteral("select * from bin"));
    EXPECT_TRUE(grid().isColumnSortable(0));
    EXPECT_FALSE(grid().isColumnSortable(1));
}

TEST_F(ResultGridCommandsTest, FindColumnGoesToAShownColumnOfTheGridOrTheRowView)
{
    runQuery(QStringLiteral("select * from staff order by id"));
    // SAL is hidden but remains in the list the dialog offers, which is sorted by name and not by
    // position in the grid.
    grid().setFieldVisible(2, false);
    QStringList offered;
    whenShown<TFrmFindColumn>([&](TFrmFindColumn *dialog) {
        QComboBox &columns = dialog->CBColumns();
        for (int i = 0; i < columns.count(); ++i)
            offered.append(columns.itemText(i));
        // Typed in lower case on purpose: the column is found whatever the case.
        columns.setEditText(QStringLiteral("last_name"));
        dialog->findChild<QPushButton *>(QStringLiteral("BSearch"))->click();
    });
    form->toolButton(QStringLiteral("tbFindColumn"))->trigger();
    // The ROWID the result keeps for writing rows back shows (read-only), so it is a column to find too.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("HIRED"), QStringLiteral("ID"), QStringLiteral("LAST_NAME"),
                                    QStringLiteral("ROWID"), QStringLiteral("SAL")}));
    EXPECT_EQ(grid().currentIndex().column(), 1);

    // Being offered in the dialog does not make a hidden column reachable. The search reports it
    // in the status line and leaves the current cell where it was.
    form->FindColumn(QStringLiteral("SAL")); // hidden
    EXPECT_EQ(host->status, QStringLiteral("Column \"SAL\" not found."));
    EXPECT_EQ(grid().currentIndex().column(), 1);

    form->toolButton(QStringLiteral("tbTranspose"))->setChecked(true);
    form->FindColumn(QStringLiteral("HIRED"));
    QTableView &lines = form->DBVertGridSelectResult().table();
    // In the row view a field is a line, so the current line is translated back to its field
    // number. Field 3 is HIRED.
    EXPECT_EQ(form->DBVertGridSelectResult().recordModel().fieldOfRow(lines.currentIndex().row()), 3);
}

TEST_F(ResultGridCommandsTest, VisibleColumnsDialogShowsAndHidesColumnsOnOkOnly)
{
    runQuery(QStringLiteral("select * from staff order by id"));
    grid().setFieldVisible(2, false);
    // Writes each line of the dialog as the column's name followed by "+" when ticked or "-" when
    // not, so a single list checks names, order and ticks.
    const auto names = [](const TFrmVisibleColumns &dialog) {
        QStringList lines;
        const QAbstractItemModel &shown = *dialog.grid().model();
        for (int row = 0; row < shown.rowCount(); ++row)
            lines.append(shown.index(row, 1).data().toString()
                         + (shown.index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("+") : QStringLiteral("-")));
        return lines;
    };

    // Esc changes nothing.
    whenShown<TFrmVisibleColumns>([](TFrmVisibleColumns *dialog) {
        // Ticks everything before cancelling, so the test would notice if ticks reached the grid
        // before OK.
        dialog->CBChooseAll().setChecked(true);
        dialog->reject();
    });
    EXPECT_FALSE(ShowSelectVisibleColumnsDlg(grid()));
    EXPECT_TRUE(grid().isColumnHidden(2));

    QStringList before, searched;
    whenShown<TFrmVisibleColumns>([&](TFrmVisibleColumns *dialog) {
        before = names(*dialog);
        // Narrows the list to the names containing "a", which leaves LAST_NAME and SAL. "Choose
        // all" then works on these two lines only.
        dialog->searchPanel().setText(QStringLiteral("a"));
        searched = names(*dialog);
        dialog->CBChooseAll().setChecked(true); // the lines shown: SAL comes back
        dialog->searchPanel().clear();
        dialog->grid().model()->setData(dialog->grid().model()->index(1, 0), Qt::Unchecked, Qt::CheckStateRole); // ID
        dialog->accept();
    });
    EXPECT_TRUE(ShowSelectVisibleColumnsDlg(grid()));
    EXPECT_EQ(before, (QStringList{QStringLiteral("HIRED+"), QStringLiteral("ID+"), QStringLiteral("LAST_NAME+"),
                                   QStringLiteral("ROWID+"), QStringLiteral("SAL-")}));
    EXPECT_EQ(searched, (QStringList{QStringLiteral("LAST_NAME+"), QStringLiteral("SAL-")}));
    EXPECT_FALSE(grid().isColumnHidden(2));
    EXPECT_TRUE(grid().isColumnHidden(0));
    EXPECT_FALSE(grid().isColumnHidden(1));
}

TEST_F(ResultGridCommandsTest, FrozenColumnsMenuFreezesCountsOrUpToTheCurrentColumn)
{
    runQuery(QStringLiteral("select * from (select 1 a, 2 b, 3 c, 4 d, 5 e, 6 f, 7 g, 8 h from dual)"));
    QMenu &frozen = *menuItem(*menuItem(menus().PopupMenuQGrid(), QStringLiteral("Columns"))->menu(),
                              QStringLiteral("Frozen columns"))->menu();
    QMenu &left = *menuItem(frozen, QStringLiteral("at left"))->menu();
    QMenu &right = *menuItem(frozen, QStringLiteral("at right"))->menu();
    // The menu is never really opened, so the signal that makes it update which items are visible
    // is sent by hand. The same is done again below after each change that matters.
    Q_EMIT frozen.aboutToShow();
    EXPECT_FALSE(menuItem(frozen, QStringLiteral("Clear"))->isVisible());

    // With column 2 of 8 current, freezing from the right edge up to it takes columns 2 to 7,
    // which makes 6.
    grid().setCurrentIndex(grid().model()->index(0, 2));
    menuItem(right, QStringLiteral("Up to selected"))->trigger();
    EXPECT_EQ(grid().frozenRight(), 6);
    // The two sides are counted separately. Three on the left and six on the right come to more
    // than the eight columns, yet neither count is cut down.
    menuItem(left, QStringLiteral("&3"))->trigger();
    EXPECT_EQ(grid().frozenLeft(), 3);
    EXPECT_EQ(grid().frozenRight(), 6);
    Q_EMIT frozen.aboutToShow();
    EXPECT_TRUE(menuItem(frozen, QStringLiteral("Clear"))->isVisible());
    // This "Clear" belongs to the right side and leaves the left one frozen; the "Clear" directly
    // in the "Frozen columns" menu, used at the end, resets both.
    menuItem(right, QStringLiteral("Clear"))->trigger();
    EXPECT_EQ(grid().frozenRight(), 0);
    Q_EMIT frozen.aboutToShow();
    EXPECT_FALSE(menuItem(right, QStringLiteral("Clear"))->isVisible());
    EXPECT_TRUE(menuItem(left, QStringLiteral("Clear"))->isVisible());

    grid().setFieldVisible(0, false); // hidden columns do not count
    // Column 2 is still current. With column 0 hidden, only columns 1 and 2 lie up to it, so the
    // count is 2 and not 3.
    menuItem(left, QStringLiteral("Up to selected"))->trigger();
    EXPECT_EQ(grid().frozenLeft(), 2);
    menuItem(frozen, QStringLiteral("Clear"))->trigger();
    EXPECT_EQ(grid().frozenLeft() + grid().frozenRight(), 0);
}

TEST_F(ResultGridCommandsTest, GroupingShowsTheRowsByLevelsInPlaceOfTheGrid)
{
    // A second Baker with the same salary gives one group with two rows, so the counts in the
    // captions can be told apart.
    ExecuteSQLCommandDM(QStringLiteral("insert into staff values (4, 'Baker', 100, null)"));
    ExecuteSQLCommandDM(QStringLiteral("commit"));
    runQuery(QStringLiteral("select * from staff order by id"));
    QMenu &titles = menus().PopupMenuTitle();
    QAction &groupPanel = *menuItem(menus().PopupMenuQGrid(), QStringLiteral("Group panel"));
    QTreeView &tree = form->grouping().groupedRows();
    // Collects the captions of the top-level lines only; rows inside a group are not visited.
    const auto groups = [&tree] {
        QStringList captions;
        for (int row = 0; row < tree.model()->rowCount(); ++row)
            captions.append(tree.model()->index(row, 0).data().toString());
        return captions;
    };

    menus().PrepareTitleMenu(2);
    // There is nothing to reset until a column has been grouped.
    EXPECT_FALSE(menuItem(titles, QStringLiteral("Reset Grouping"))->isEnabled());
    menuItem(titles, QStringLiteral("Group by this column"))->trigger();
    EXPECT_TRUE(groupPanel.isChecked());
    EXPECT_FALSE(form->grouping().groupPanel().isHidden());
    EXPECT_FALSE(tree.isHidden());
    EXPECT_TRUE(grid().isHidden());
    EXPECT_EQ(groups(), (QStringList{QStringLiteral("SAL: (none) (1)"), QStringLiteral("SAL: 100 (2)"), QStringLiteral("SAL: 200 (1)")}));

    // Grouping by a further column adds to the first instead of replacing it: each caption now
    // names the salary and then the last name.
    menus().PrepareTitleMenu(1);
    menuItem(titles, QStringLiteral("Group by this column"))->trigger();
    EXPECT_EQ(groups(), (QStringList{QStringLiteral("SAL: (none), LAST_NAME: Adler (1)"), QStringLiteral("SAL: 100, LAST_NAME: Baker (2)"),
                                     QStringLiteral("SAL: 200, LAST_NAME: O'Brien (1)")}));
    form->tbRefreshClick(); // the same columns keep their levels
    EXPECT_EQ(groups().size(), 3);

    // The panel's check switches grouping off and on; Reset Grouping brings the grid back.
    groupPanel.setChecked(false);
    EXPECT_TRUE(form->grouping().groupPanel().isHidden());
    EXPECT_FALSE(grid().isHidden());
    // Unchecking hid the panel but kept the chosen columns, so checking it again replaces the grid
    // at once without a column being picked anew.
    groupPanel.setChecked(true);
    EXPECT_TRUE(grid().isHidden());
    menus().PrepareTitleMenu(1);
    // Reset drops the levels and leaves the panel open, whereas unchecking the item hides the
    // panel and keeps the levels.
    menuItem(titles, QStringLiteral("Reset Grouping"))->trigger();
    EXPECT_FALSE(grid().isHidden());
    EXPECT_TRUE(tree.isHidden());
    EXPECT_FALSE(form->grouping().groupPanel().isHidden());
}

TEST_F(ResultGridCommandsTest, LinksOffersTheStatementsTablesButNotItsViewsWhileTheLinksWindowExists)
{
    runQuery(QStringLiteral("select * from staff"));
    EXPECT_FALSE(form->toolButton(QStringLiteral("tbLinks"))->isVisible());

    // Stands in for the application's object menu services. It allows links for tables only and
    // notes the name of each object whose links are asked for. It writes to the caller's list
    // through a plain pointer, so that list must outlive it.
    struct LinksWindow : NullObjectMenuServices
    {
        QStringList *opened;
        explicit LinksWindow(QStringList *opened)
            : opened(opened)
        {
        }
        ObjectMenuRules rules(TObjectTypeWj type) override
        {
            ObjectMenuRules rules;
            rules.links = type == wjTable;
            return rules;
        }
        void ShowLinksObjectsFor(const QString &name) override { opened->append(name); }
    };
    QStringList opened;
    ObjectMenuOps::install(std::make_unique<LinksWindow>(&opened));
    // Declared after the list, so it is destroyed first: the services are gone before the list
    // they write to, even when an assertion ends the test early.
    const auto uninstall = qScopeGuard([] { ObjectMenuOps::install(nullptr); });
    ExecuteSQLCommandDM(QStringLiteral("create view staff_v as select * from staff"));
    // Names the table twice in different case, next to a view and dual. Only one item is expected:
    // both spellings mean the same table, and the rules above give views no links.
    runQuery(QStringLiteral("select * from Staff s, staff_v v, dual, STAFF t where s.id = v.id and t.id = s.id"));
    QAction &links = *form->toolButton(QStringLiteral("tbLinks"));
    EXPECT_TRUE(links.isVisible());
    QMenu &menu = *links.menu();
    Q_EMIT menu.aboutToShow();
    QStringList items;
    for (const QAction *item : menu.actions())
        items.append(item->text() + u'/' + item->toolTip());
    EXPECT_EQ(items, QStringList{QStringLiteral("for staff/staff")});
    menu.actions().first()->trigger();
    EXPECT_EQ(opened, QStringList{QStringLiteral("staff")});
}

TEST_F(ResultGridCommandsTest, SingleColumnForeignKeysGetADropDownOfTheReferencedRows)
{
    // Each referenced table covers one case: dept is the ordinary lookup, "Mixed" needs its name
    // quoted, pair has a key of two columns, and big holds 501 rows, just too many for a list. In
    // emp2 the columns are ID, DEPTNO, M, BK, A and B, so the drop-downs are asked for by the
    // numbers 1 to 4.
    for (const char *sql : {
             "create table dept (deptno number primary key, dname varchar2(20), note varchar2(10))",
             "insert into dept values (10, 'Sales', null)",
             "insert into dept values (20, 'Research', null)",
             "create table \"Mixed\" (k number primary key)",
             "insert into \"Mixed\" values (1)",
             "create table pair (a number, b number, primary key (a, b))",
             "create table big (k number primary key)",
             "insert into big select level from dual connect by level <= 501",
             "create table emp2 (id number, deptno number references dept (deptno), m number references \"Mixed\" (k), "
             "bk number references big (k), a number, b number, foreign key (a, b) references pair (a, b))",
             "insert into emp2 values (1, 10, 1, 1, null, null)",
             "commit"})
        ExecuteSQLCommandDM(QString::fromLatin1(sql));
    runQuery(QStringLiteral("select * from emp2"));
    form->tbSelectDropdownListsClick();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    TFrmDropDownFromGrid *list = form->dropDownOf(1);
    ASSERT_NE(list, nullptr);
    EXPECT_NE(form->dropDownOf(2), nullptr); // a mixed-case table name is read quoted
    EXPECT_EQ(form->dropDownOf(3), nullptr); // 501 rows are too many
    EXPECT_EQ(form->dropDownOf(4), nullptr); // a key over two columns
    EXPECT_TRUE(grid().hasEditButton(1));
    EXPECT_EQ(list->MT_DS_DD().recordCount(), 2);
    EXPECT_FALSE(list->MT_DS_DD().fieldByName(QStringLiteral("NOTE")).isVisible()); // null in every row

    // The list opens on the row's value; choosing another row fills the cell, posting writes it.
    list->DropDown(QPoint());
    // The row of emp2 holds department 10, the first of the two rows in the list; row 2 is
    // department 20.
    EXPECT_EQ(list->MT_DS_DD().recNo(), 1);
    list->MT_DS_DD().setRecNo(2);
    // Puts the chosen key into the cell and the result into edit state. The database changes only
    // with the post that follows.
    list->SelectValue();
    EXPECT_EQ(form->result().SmartQuery.state(), DataSetState::Edit);
    form->toolButton(QStringLiteral("tbPost"))->trigger();
    // Read through the window's own session, which sees the posted change even when it is not
    // committed.
    EXPECT_EQ(SelectSQLCommandDM(QStringLiteral("select deptno from emp2"), {}, {}, host->windowSession()), QStringLiteral("20"));

    runQuery(QStringLiteral("select * from dual"));
    form->tbSelectDropdownListsClick();
    runQuery(QStringLiteral("select * from dept"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    form->toolButton(QStringLiteral("tbSelectDropdownLists"))->trigger();
    // Neither dual nor dept has a foreign key. No message is allowed up to the trigger above, so
    // the first entry must come from it; value(0) gives an empty string if there is none, and the
    // comparison fails cleanly.
    EXPECT_EQ(messages.value(0), QStringLiteral("Simple foreign keys not found"));
}

// Unquoted names are turned to upper case and quoted ones kept as written. A name without a schema
// gets the default one, itself turned to upper case. A dot inside quotes belongs to the name, so
// hr."A.b" is table A.b of HR.
TEST(ForeignKeyLookups, TableNamesAsTheDictionarySpellsThem)
{
    const auto scott = QStringLiteral("scott");
    EXPECT_EQ(LookupTableName(QStringLiteral("emp"), scott), std::pair(QStringLiteral("SCOTT"), QStringLiteral("EMP")));
    EXPECT_EQ(LookupTableName(QStringLiteral("hr.Emp"), scott), std::pair(QStringLiteral("HR"), QStringLiteral("EMP")));
    EXPECT_EQ(LookupTableName(QStringLiteral("\"Emp\""), scott), std::pair(QStringLiteral("SCOTT"), QStringLiteral("Emp")));
    EXPECT_EQ(LookupTableName(QStringLiteral("hr.\"A.b\""), scott), std::pair(QStringLiteral("HR"), QStringLiteral("A.b")));
    // Schema, table and key are all quoted, and a quote inside a name is doubled. The statement
    // reads at most 501 rows, enough to tell that a table is too large for a list without reading
    // all of it.
    EXPECT_EQ(LookupRowsStatement({QStringLiteral("M"), QStringLiteral("HR"), QStringLiteral("Mi\"x"), QStringLiteral("K")}),
              QStringLiteral("select * from \"HR\".\"Mi\"\"x\" where rownum < 502 order by \"K\""));
}

// "Sal" needs quotes because of its lower-case letters; ENAME is plain. The first flag puts commas
// between the names and the second puts each on its own line. With both off, a space separates
// them.
TEST(ResultColumnCommands, NamesAreQuotedUnlessPlainAndJoinedAsAsked)
{
    const QStringList names{QStringLiteral("ENAME"), QStringLiteral("Sal")};
    EXPECT_EQ(ColumnNamesText(names, true, true), QStringLiteral("ENAME,\r\n\"Sal\""));
    EXPECT_EQ(ColumnNamesText(names, true, false), QStringLiteral("ENAME, \"Sal\""));
    EXPECT_EQ(ColumnNamesText(names, false, false), QStringLiteral("ENAME \"Sal\""));
}

TEST(ResultColumnCommands, ColumnsWhereAllValuesAreNullOrTheSame)
{
    MemTable table;
    table.addField({QStringLiteral("DEPTNO"), FieldKind::Integer});
    table.addField({QStringLiteral("ENAME"), FieldKind::String, 10});
    table.addField({QStringLiteral("COMM"), FieldKind::Integer});
    table.open();
    table.appendRow({10, QStringLiteral("A"), QVariant()});
    table.appendRow({10, QStringLiteral("B"), QVariant()});
    // Nulls count as equal to each other, so COMM, null in both rows, is reported as all the same
    // as well as all null.
    EXPECT_EQ(ColumnsAllSame(table, {0, 1, 2}), (QList<int>{0, 2}));
    EXPECT_EQ(ColumnsAllNull(table, {0, 1, 2}), (QList<int>{2}));
    // One value is enough to take COMM out of both results: it is now null, null, 5. DEPTNO is
    // still 10 in each row and stays in the first.
    table.appendRow({10, QStringLiteral("C"), 5});
    EXPECT_EQ(ColumnsAllSame(table, {0, 1, 2}), (QList<int>{0}));
    EXPECT_TRUE(ColumnsAllNull(table, {0, 1, 2}).isEmpty());
}

} // namespace

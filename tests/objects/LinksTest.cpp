/*
 * Tests the foreign-key links feature at two levels. The first tests call the helpers directly
 * with rows made by hand: the tree of keys, the index check and the SQL text. The rest open the
 * Links window on the demo database of DemoMainSession, let its workers finish, and read the
 * in-memory tables behind the grids, the journal of statements sent and the messages shown. Where
 * timing or failure matters, a scripted response is queued on the database first and the window is
 * driven afterwards.
 */
#include "core/sqltext/StatementText.h"
#include "objects/links/LinkRows.h"
#include "objects/links/TFrmLinksForObject.h"
#include "platform/grid/DataGrid.h"
#include "shell/connections/ProtectionLevels.h"
#include "tests/objects/DemoMainSession.h"
#include "tests/support/GuiTest.h"
#include "tests/support/StalledCall.h"

#include "core/errors/SilentAbort.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>

namespace {

// Makes a key of a DEMO table that references pidTable, which is written as OWNER.TABLE. The id,
// pid and level are left unset, because BuildLinkTree works them out.
LinkRow link(const char *table, const char *key, const char *pidTable)
{
    LinkRow row;
    row.owner = QStringLiteral("DEMO");
    row.tableName = QString::fromLatin1(table);
    row.constraintName = QString::fromLatin1(key);
    // A filler value, which none of the tree checks looks at.
    row.rConstraintName = QStringLiteral("-");
    row.pidTable = QString::fromLatin1(pidTable);
    return row;
}

// Renders a tree one line per row as indented key name, id, pid and level, so that a whole tree
// compares as one list. A row at level 1 with id 2 under row 1 reads "  FK_B_B 2 1<1"; a top row
// has an empty pid and reads "FK_B_A 1 <0".
QStringList treeText(const QList<LinkRow> &tree)
{
    QStringList lines;
    for (const LinkRow &row : tree)
        lines << QStringLiteral("%1 %2 %3<%4").arg(QString(row.level * 2, u' ') + row.constraintName, row.id, row.pid,
                                                    QString::number(row.level));
    return lines;
}

} // namespace

// Feeds the tree builder the inputs that could make it loop: a table that references itself, a
// path that leads back to the root, and the same key listed twice.
TEST(LinkTree, SelfReferencesAndCyclesNeverParentThemselves)
{
    // A <- B (fk_b_a), B <- B (self), B <- C (fk_c_b, met twice), C <- A (back to the root).
    const QList<LinkRow> rows = {link("B", "FK_B_A", "DEMO.A"), link("B", "FK_B_B", "DEMO.B"),
                                 link("C", "FK_C_B", "DEMO.B"), link("A", "FK_A_C", "DEMO.C"),
                                 link("C", "FK_C_B", "DEMO.B")};
    // Five rows go in and four come out. FK_B_A references the root and gets id 1; the two keys
    // that reference B hang under it as 2 and 3; FK_A_C references C and hangs under 3. A is the
    // root, so its keys are not listed again, and the second FK_C_B is dropped.
    const QList<LinkRow> tree = BuildLinkTree(rows, QStringLiteral("DEMO.A"));
    EXPECT_EQ(treeText(tree), (QStringList{QStringLiteral("FK_B_A 1 <0"), QStringLiteral("  FK_B_B 2 1<1"),
                                           QStringLiteral("  FK_C_B 3 1<1"), QStringLiteral("    FK_A_C 4 3<2")}));
    // A row that named itself as parent would have no place in a tree.
    for (const LinkRow &row : tree)
        EXPECT_NE(row.id, row.pid);

    // The root's own self-reference stays at the top.
    const QList<LinkRow> self = BuildLinkTree({link("E", "FK_E_E", "DEMO.E")}, QStringLiteral("DEMO.E"));
    // Here the key's own table is the root, so the row has no parent row and its pid stays empty.
    EXPECT_EQ(treeText(self), QStringList{QStringLiteral("FK_E_E 1 <0")});
}

// The rule under test: a key of n columns is indexed when the first n columns of a single index
// are those same columns, in whatever order.
TEST(LinkIndexCheck, AKeyIsIndexedOnlyWhenOneIndexLeadsWithAllItsColumns)
{
    DictionaryRows indexes;
    // The rows appended below are positional, so their values must keep the order of these names.
    indexes.columns = {QStringLiteral("TABLE_OWNER"), QStringLiteral("TABLE_NAME"), QStringLiteral("INDEX_OWNER"),
                       QStringLiteral("INDEX_NAME"), QStringLiteral("COLUMN_NAME"), QStringLiteral("COLUMN_POSITION")};
    // Adds one column of an index on table S.T. Positions count from 1, and an index of several
    // columns takes one call per column.
    const auto column = [&indexes](const char *index, const char *name, int position) {
        indexes.rows.append({QStringLiteral("S"), QStringLiteral("T"), QStringLiteral("S"), QString::fromLatin1(index),
                             QString::fromLatin1(name), position});
    };
    column("I_A", "A", 1);
    column("I_BA", "B", 1);
    column("I_BA", "A", 2);
    // With three columns this index covers the key C, D through positions 1 and 2, but not D, E,
    // which sit at 2 and 3.
    column("I_CDE", "C", 1);
    column("I_CDE", "D", 2);
    column("I_CDE", "E", 3);
    column("I_XF", "X", 1);
    column("I_XF", "F", 2);
    // I_G and I_H have one column each, so together they still do not cover the key G, H.
    column("I_G", "G", 1);
    column("I_H", "H", 1);

    const struct
    {
        QStringList key;
        bool indexed;
    } cases[] = {
        {{"A"}, true},           // one column leading an index
        {{"A", "B"}, true},      // two columns, index in the other order
        {{"B", "A"}, true},      // two columns, index in the same order
        {{"C", "D"}, true},      // a longer index leads with the key
        {{"F"}, false},          // second column of an index only
        {{"F", "X"}, true},      // ... unless the key holds the leading one too
        {{"G", "H"}, false},     // each column leads an index of its own
        {{"D", "E"}, false},     // not the leading columns
        {{"Z"}, false},
    };
    // The joined key is printed on failure, since the loop would otherwise not tell which case
    // broke.
    for (const auto &c : cases)
        EXPECT_EQ(KeyIsIndexed(QStringLiteral("S"), QStringLiteral("T"), c.key, indexes), c.indexed) << c.key.join(u',').toStdString();
    // Column A leads an index of table T; that must not count for a table of another name.
    EXPECT_FALSE(KeyIsIndexed(QStringLiteral("S"), QStringLiteral("OTHER"), {QStringLiteral("A")}, indexes));
}

TEST(LinkStatements, NamesAreQuotedAndListsSplitAtTheServerLimit)
{
    // DEMO can stand bare, while the blank and the lower-case letters force quotes on the other
    // two names. A double quote inside a name is doubled.
    EXPECT_EQ(ConstraintStateStatement(QStringLiteral("DEMO"), QStringLiteral("My Table"), QStringLiteral("fk\"x"), true),
              QStringLiteral("ALTER TABLE DEMO.\"My Table\" ENABLE CONSTRAINT \"fk\"\"x\""));
    EXPECT_EQ(ConstraintStateStatement(QStringLiteral("DEMO"), QStringLiteral("EMP"), QStringLiteral("EMP_FK"), false),
              QStringLiteral("ALTER TABLE DEMO.EMP DISABLE CONSTRAINT EMP_FK"));
    // The first field becomes a string literal, so its apostrophe is doubled. The same name used
    // as an identifier goes into double quotes and keeps its single apostrophe.
    EXPECT_EQ(RecordCountStatement({{QStringLiteral("demo.o'k"), QStringLiteral("DEMO"), QStringLiteral("o'k")},
                                    {QStringLiteral("demo.emp"), QStringLiteral("DEMO"), QStringLiteral("EMP")}}),
              QStringLiteral("select 'demo.o''k' Name, count(*) from DEMO.\"o'k\"\nunion all\n"
                             "select 'demo.emp' Name, count(*) from DEMO.EMP"));

    // Oracle accepts at most 1000 expressions in a list, so 2001 pairs must come back as lists of
    // 1000, 1000 and 1.
    QList<QStringList> pairs;
    for (int i = 0; i < 2001; ++i)
        pairs.append({QStringLiteral("O"), QString::number(i)});
    const QStringList lists = SqlTupleLists(pairs);
    ASSERT_EQ(lists.size(), 3);
    // Every pair opens one parenthesis and the list has none around it, so counting them counts
    // the pairs.
    EXPECT_EQ(lists[0].count(u'('), 1000);
    // Numbering starts at 0, so the pair left over for the third list is number 2000.
    EXPECT_EQ(lists[2], QStringLiteral("('O','2000')"));
    EXPECT_EQ(SqlTupleLists({{QStringLiteral("it's"), QStringLiteral("x")}}), QStringList{QStringLiteral("('it''s','x')")});
}

// Fixture for the window tests. It owns one Links window at a time and offers helpers to fill it,
// to read its tables as text and to search the statements the server received.
class LinksWindowTest : public DemoMainSession
{
protected:
    void TearDown() override
    {
        // The window goes first, because its destructor waits for a running index check and that
        // worker still needs the session which the base class takes down.
        window.reset();
        // A test may have raised the drop protection in these shared settings, and the next test
        // must not inherit it.
        ActiveConnectionSettings().ClearSettings();
        DemoMainSession::TearDown();
    }

    // Opens the window for a DEMO table and returns when the index check is over. Every call
    // replaces the previous window, so a reference kept from an earlier call is dangling
    // afterwards; tests that open twice go on through the window member.
    TFrmLinksForObject &open(const QString &table, bool extended = false)
    {
        window = std::make_unique<TFrmLinksForObject>();
        window->CBOwner->setEditText(QStringLiteral("demo"));
        window->CBObjectName->setEditText(table);
        window->cbLinksToTableExtended->setChecked(extended);
        window->sbRefreshClick();
        EXPECT_TRUE(GuiTest::waitFor([this] { return !window->isIndexCheckRunning(); }));
        // Lets events still queued at the end of the check be handled before a test reads the
        // tables.
        QApplication::processEvents();
        return *window;
    }

    // "table key indexed" per row.
    static QStringList rowsOf(const MemTable &table, const char *third)
    {
        // Goes by row number and field name, so the result does not depend on which row is
        // current. An empty third value leaves a trailing blank, which the record count test
        // relies on.
        QStringList rows;
        for (int row = 0; row < table.recordCount(); ++row) {
            const auto value = [&](const char *name) { return table.valueAt(row, table.fieldByName(QString::fromLatin1(name)).index()).toString(); };
            rows << value("FullTableName") + u' ' + value("Const_name_lower") + u' ' + value(third);
        }
        return rows;
    }

    // Searches without regard to case and anywhere in the statement, unless the pattern itself is
    // anchored.
    QStringList statements(const QString &pattern) const
    {
        return database->journal().statements().filter(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
    }

    std::unique_ptr<TFrmLinksForObject> window;
};

TEST_F(LinksWindowTest, ShowsBothDirectionsWithKeyColumnsAndIndexCheck)
{
    // The owner and the table are both typed in lower case here; the title checked below shows the
    // name in capitals.
    TFrmLinksForObject &w = open(QStringLiteral("departments"));
    // MT_RefToObj holds the keys of other tables that reference this one, and MT_RefFromObj the
    // keys this table has on others.
    EXPECT_EQ(rowsOf(w.MT_RefToObj, "Indexed"), QStringList{QStringLiteral("demo.employees emp_dept_fk yes")});
    EXPECT_EQ(rowsOf(w.MT_RefToObj, "Columns"), QStringList{QStringLiteral("demo.employees emp_dept_fk DEPARTMENT_ID")});
    EXPECT_EQ(rowsOf(w.MT_RefFromObj, "R_CONSTRAINT_NAME"), QStringList{QStringLiteral("demo.locations dept_loc_fk loc_id_pk")});
    EXPECT_EQ(w.PaneLinksToObjectHead->text(), QStringLiteral("  Links to table - 1"));
    EXPECT_EQ(w.PanelLinksFromObjectHead->text(), QStringLiteral("  Links from table - 1"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Links for object - DEPARTMENTS"));

    // From here on w refers to a destroyed window, hence the use of window below.
    open(QStringLiteral("JOBS"));
    // The other outcome of the index check: no index leads with the column of this key. JOBS
    // references no table, so the second list is empty.
    EXPECT_EQ(rowsOf(window->MT_RefToObj, "Indexed"), QStringList{QStringLiteral("demo.employees emp_job_fk no")});
    EXPECT_TRUE(window->MT_RefFromObj.isEmpty());
}

TEST_F(LinksWindowTest, ExtendedModeListsDescendantsUnderTheirParents)
{
    TFrmLinksForObject &w = open(QStringLiteral("DEPARTMENTS"), true);
    QStringList levels;
    const MemTable &t = w.MT_RefToObj;
    for (int row = 0; row < t.recordCount(); ++row) {
        const auto value = [&](const char *name) { return t.valueAt(row, t.fieldByName(QString::fromLatin1(name)).index()).toString(); };
        // The grid builds its tree from ID and PID, so equal values would hang a row under itself.
        EXPECT_NE(value("ID"), value("PID"));
        levels << value("Level") + u' ' + value("Const_name_lower");
    }
    // Employees' self-reference and project tasks hang under the employees' row.
    EXPECT_EQ(levels, (QStringList{QStringLiteral("0 emp_dept_fk"), QStringLiteral("1 emp_manager_fk"),
                                   QStringLiteral("1 task_owner_fk"), QStringLiteral("2 task_parent_fk")}));

    // Without the extended mode the three deeper rows go and the direct key alone remains. The
    // references w and t belong to the window replaced here.
    open(QStringLiteral("DEPARTMENTS"), false);
    EXPECT_EQ(window->MT_RefToObj.recordCount(), 1);
}

TEST_F(LinksWindowTest, RecordCountsFillTheChosenRowsAndRefuseASecondRun)
{
    // EMPLOYEES is referenced by its own manager key (no index) and by PROJECT_TASKS.
    TFrmLinksForObject &w = open(QStringLiteral("EMPLOYEES"));
    // The count below is limited to keys without an index, so the test first makes sure there is
    // one.
    ASSERT_TRUE(rowsOf(w.MT_RefToObj, "Indexed").contains(QStringLiteral("demo.employees emp_manager_fk no")));
    ScriptedResponse slow;
    slow.pattern = QRegularExpression(QStringLiteral("count\\(\\*\\)"), QRegularExpression::CaseInsensitiveOption);
    slow.columns = {QStringLiteral("NAME"), QStringLiteral("COUNT(*)")};
    // The name has the form of FullTableName in the grid, and the count is expected in the row of
    // that table.
    slow.rows = {{QStringLiteral("demo.employees"), 107}};
    // The delay keeps the first count running long enough for the checks that follow to find it
    // so.
    slow.delayMs = 300;
    slow.times = 1;
    database->responses().add(slow);

    w.CalcAllRecordsInTablesForDataSet(w.MT_RefToObj, rcstAllNoIndexed);
    EXPECT_TRUE(w.isCounting());
    // The count runs in the background, so right after the call the number must not be in the
    // table yet.
    for (const QString &row : rowsOf(w.MT_RefToObj, "Indexed") + rowsOf(w.MT_RefToObj, "RecCount"))
        EXPECT_FALSE(row.endsWith(QStringLiteral(" 107")));
    // The window allows one count at a time, even when the second is for its other list. The
    // refusal both shows a message and throws.
    EXPECT_THROW(w.CalcAllRecordsInTablesForDataSet(w.MT_RefFromObj, rcstAll), std::exception);
    EXPECT_TRUE(messages.contains(QStringLiteral("The window have backgrounded query already, please wait.")));
    ASSERT_TRUE(GuiTest::waitFor([&w] { return !w.isCounting(); }));
    QApplication::processEvents();
    EXPECT_TRUE(rowsOf(w.MT_RefToObj, "RecCount").contains(QStringLiteral("demo.employees emp_manager_fk 107")));
    const QStringList indexed = rowsOf(w.MT_RefToObj, "Indexed");
    const QStringList counts = rowsOf(w.MT_RefToObj, "RecCount");
    // Both lists come from the same table in the same row order, so index i means the same key in
    // each.
    for (qsizetype i = 0; i < counts.size(); ++i) {
        if (indexed[i].endsWith(QStringLiteral(" yes"))) {
            EXPECT_TRUE(counts[i].endsWith(u' ')) << counts[i].toStdString(); // indexed keys are not counted
        }
    }

    // A failed count clears the counts and says so.
    ScriptedResponse failure;
    failure.pattern = slow.pattern;
    failure.errorCode = 942;
    failure.errorText = QStringLiteral("table or view does not exist");
    // The slow answer was good for one use and is spent, so this failure meets the next count.
    failure.times = 1;
    database->responses().add(failure);
    w.CalcAllRecordsInTablesForDataSet(w.MT_RefToObj, rcstAll);
    ASSERT_TRUE(GuiTest::waitFor([&w] { return !w.isCounting(); }));
    QApplication::processEvents();
    // Error code 942 is shown in Oracle's form, padded to five digits.
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Caught async exception OracleError:\n ORA-00942")))
        << messages.last().toStdString();
    // The 107 from the first run must be gone as well; a trailing blank means an empty count.
    for (const QString &row : rowsOf(w.MT_RefToObj, "RecCount"))
        EXPECT_TRUE(row.endsWith(u' ')) << row.toStdString();
}

TEST_F(LinksWindowTest, MenuCommandsChangeTheRowAndKeepTheDropProtection)
{
    TFrmLinksForObject &w = open(QStringLiteral("DEPARTMENTS"));
    QMenu *menu = w.findChild<QMenu *>(QStringLiteral("PMTOFromLinksObj"));
    ASSERT_TRUE(menu);
    // The menu is not really popped up, so aboutToShow is emitted by hand to let the window bring
    // its items up to date. The assertions in here leave the lambda, not the test.
    const auto trigger = [menu](const char *name) {
        Q_EMIT menu->aboutToShow();
        QAction *action = menu->findChild<QAction *>(QString::fromLatin1(name));
        ASSERT_TRUE(action);
        action->trigger();
    };
    w.DBGridRefToObject->setFocus();
    trigger("miDisable");
    EXPECT_EQ(statements(QStringLiteral("DISABLE CONSTRAINT")), QStringList{QStringLiteral("ALTER TABLE DEMO.EMPLOYEES DISABLE CONSTRAINT EMP_DEPT_FK")});
    // The row changes in place: no refresh was asked for after the statement ran.
    EXPECT_EQ(w.MT_RefToObj.fieldByName(QStringLiteral("Status")).asString(), QStringLiteral("DISABLED"));
    // The new status must show in the menu too, which swaps Disable for Enable when it is about to
    // show.
    Q_EMIT menu->aboutToShow();
    EXPECT_TRUE(menu->findChild<QAction *>(QStringLiteral("miEnable"))->isVisible());
    EXPECT_FALSE(menu->findChild<QAction *>(QStringLiteral("miDisable"))->isVisible());

    ActiveConnectionSettings().ProtDropCmd = plRefuse;
    // The journal and the messages still hold the disable command; cleared, they show what the two
    // refused commands do.
    database->journal().clear();
    messages.clear();
    trigger("miTruncate");
    trigger("miDeleteAllRecords");
    // One refusal for each command, and the next check proves that neither reached the server.
    EXPECT_EQ(messages.filter(QStringLiteral("protection level")).size(), 2);
    EXPECT_TRUE(statements(QStringLiteral("truncate|delete")).isEmpty());
}

TEST_F(LinksWindowTest, AStaleIndexCheckIsIgnoredAndClosingWaitsForIt)
{
    // The first check answers late and finds no index at all.
    ScriptedResponse late;
    late.pattern = QRegularExpression(QStringLiteral("from sys\\.all_ind_columns"), QRegularExpression::CaseInsensitiveOption);
    // The answer has columns but no rows, so if the window took it, every key would be marked as
    // not indexed.
    late.columns = {QStringLiteral("TABLE_OWNER"), QStringLiteral("TABLE_NAME"), QStringLiteral("INDEX_OWNER"),
                    QStringLiteral("INDEX_NAME"), QStringLiteral("COLUMN_NAME"), QStringLiteral("COLUMN_POSITION")};
    late.delayMs = 300;
    late.times = 1;
    database->responses().add(late);
    window = std::make_unique<TFrmLinksForObject>();
    window->CBOwner->setEditText(QStringLiteral("DEMO"));
    window->CBObjectName->setEditText(QStringLiteral("DEPARTMENTS"));
    window->sbRefreshClick();
    // The first check must have taken the late answer before the second starts: workers may start
    // in either order.
    ASSERT_TRUE(GuiTest::waitFor(
        [this] { return !database->responses().matches(QStringLiteral("select * from sys.all_ind_columns")); }));
    EXPECT_TRUE(window->isIndexCheckRunning());
    // The second refresh overtakes the first, whose answer is still delayed. The scripted answer
    // is used up, so this check reads the demo dictionary and finds the index.
    window->sbRefreshClick();
    ASSERT_TRUE(GuiTest::waitFor([this] { return !window->isIndexCheckRunning(); }));
    QApplication::processEvents();
    // A "no" here would mean that the late, empty answer had overwritten the newer one.
    EXPECT_EQ(rowsOf(window->MT_RefToObj, "Indexed"), QStringList{QStringLiteral("demo.employees emp_dept_fk yes")});

    database->responses().add(late);
    window->sbRefreshClick();
    EXPECT_TRUE(window->isIndexCheckRunning());
    window.reset(); // waits for the worker; its result goes nowhere
    // Anything the worker still posted would be delivered here, after the window is gone, and must
    // do no harm.
    QApplication::processEvents();
}

namespace {

// Enabling a key validates every row of its table, and a truncate may take as long: the Links
// window's commands run on a worker with Break, the program's loop turning meanwhile.
using SessionServerWaitLinks = LinksWindowTest;

TEST_F(SessionServerWaitLinks, EnableDisableAndTruncateRunWithBreakAndBreakEndsThem)
{
    TFrmLinksForObject &w = open(QStringLiteral("DEPARTMENTS"));
    QMenu *menu = w.findChild<QMenu *>(QStringLiteral("PMTOFromLinksObj"));
    ASSERT_TRUE(menu);
    w.DBGridRefToObject->setFocus();
    // Questions the commands ask are answered with yes, so that they get as far as the server.
    answer = mrYes;
    // The menu item, the name under which the session is held while it runs, and a pattern for the
    // statement to stall.
    const struct
    {
        const char *action;
        const char *holder;
        const char *statement;
    } commands[] = {
        {"miDisable", "Disable", "disable constraint"},
        {"miEnable", "Enable", "enable constraint"},
        {"miTruncate", "Truncate", "^truncate table"},
    };
    for (const auto &command : commands) {
        SCOPED_TRACE(command.action);
        // The stall and the break must both be in place before the action is triggered, because
        // trigger() does not return until the command has ended.
        StalledCall::stallNext(*database, QString::fromLatin1(command.statement));
        messages.clear();
        bool heldMeanwhile = false;
        StalledCall::breakWhenShown(dm->OraSessionMain, QString::fromLatin1(command.holder), heldMeanwhile);
        Q_EMIT menu->aboutToShow();
        QAction *action = menu->findChild<QAction *>(QString::fromLatin1(command.action));
        ASSERT_TRUE(action);
        const StalledCall::LoopWatch loop;
        // A broken command may end in SilentAbort, its error having been shown already. Another
        // exception would fail the test.
        try {
            action->trigger();
        } catch (const SilentAbort &) {
        }
        EXPECT_LT(loop.longestPauseMs(), 300) << "the event loop stood still";
        EXPECT_TRUE(heldMeanwhile);
        ASSERT_FALSE(messages.isEmpty());
        // ORA-01013 is Oracle's error for an operation cancelled by the user.
        EXPECT_TRUE(messages.last().contains(QStringLiteral("ORA-01013"))) << messages.last().toStdString();
        // Removes what is left of the stall, so that it cannot catch a statement of the next
        // round.
        database->responses().clear();
    }
    // The key started out enabled and the Disable command was broken, so the status must not have
    // moved.
    EXPECT_EQ(w.MT_RefToObj.fieldByName(QStringLiteral("Status")).asString(), QStringLiteral("ENABLED"))
        << "a broken statement changed the row's status";
}

} // namespace

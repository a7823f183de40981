/*
 * Exercises the watch grid from typed cell to database statement and back. Tests add rows by
 * typing or by writing them into the window's watch list, stop a run at a breakpoint, and compare
 * the model's text with what the script must have computed by then. Where the wire traffic
 * matters, the emulator's statement journal shows which batch was sent and with which binds. The
 * settings dialog is tested both through the button in the grid and on its own with a bare watch
 * list. Script lines count from 0, and a breakpoint stops before its line is executed.
 */
#include "platform/oracle/emulator/database/StatementJournal.h"
#include "plsql/testwindow/EllipsisDelegate.h"
#include "plsql/testwindow/TFrmSettingsTypeVariable.h"
#include "plsql/testwindow/WatchList.h"
#include "plsql/testwindow/WatchListModel.h"
#include "shell/datamodules/SessionRoutines.h"
#include "tests/plsql/TestWindowDebugFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTimer>
#include <QTreeView>

namespace {

// Watches typed into the grid of a test window whose run stops on Demo.
class TestWindowWatchesTest : public TestWindowDebugFixture
{
protected:
    // Types the text into the cell as a user does: the editor opens, the text, Enter.
    void typeIntoCell(TFrmTestWindow &window, const QModelIndex &index, const QString &text)
    {
        // The assertions in this helper end only the helper, not the calling test, so a cell that
        // fails to open is reported here and the test goes on.
        QTreeView &grid = window.watchGrid();
        // The cell editor is found through the application's focus widget, which is reliable only
        // while the main window is active.
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        grid.setFocus();
        grid.setCurrentIndex(index);
        grid.edit(index);
        // If edit() opened nothing, the focus is still on the grid, which is what the next
        // assertion detects.
        QWidget *editor = QApplication::focusWidget();
        ASSERT_NE(editor, &grid) << "no cell editor opened";
        // Selecting the old text makes the typed text replace it, so 41 typed over 1 gives 41 and
        // not a mixture of both.
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The grid posts the edit from the event loop.
        QCoreApplication::processEvents();
        settle(window);
    }

    // Adds a watch through the grid's tool bar.
    void addWatch(TFrmTestWindow &window, const QString &name, const QString &format = {})
    {
        // The action leaves the new row as the current one, and the name is typed there. For the
        // format the current index is asked again instead of reusing the earlier one, as the first
        // edit may have changed the model.
        window.findChild<QAction *>(QStringLiteral("tbAddVariable"))->trigger();
        const QModelIndex current = window.watchGrid().currentIndex();
        typeIntoCell(window, current.siblingAtColumn(WatchListModel::VarName), name);
        if (!format.isEmpty())
            typeIntoCell(window, window.watchGrid().currentIndex().siblingAtColumn(WatchListModel::Format), format);
    }

    // The value shown in the grid for the first top-level row of that name and format.
    static QString shown(TFrmTestWindow &window, const QString &name, const QString &format = {})
    {
        // With no format given, only a row whose Format cell is empty matches, so a variable
        // watched with a format needs that format here. The text returned when nothing matches
        // keeps a missing row apart from a row with an empty value.
        const WatchListModel &model = window.watchModel();
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex index = model.index(row, WatchListModel::VarName);
            if (index.data().toString() == name && index.siblingAtColumn(WatchListModel::Format).data().toString() == format)
                return index.siblingAtColumn(WatchListModel::VarValue).data().toString();
        }
        return QStringLiteral("<no row>");
    }

    // The names and values under a top-level row.
    static QStringList children(TFrmTestWindow &window, const QString &name)
    {
        // Each line reads like arr(1)=one, in model order. An unknown name gives an empty list,
        // and several top-level rows of the same name would have their children joined in one
        // list.
        const WatchListModel &model = window.watchModel();
        QStringList lines;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QModelIndex parent = model.index(row, 0);
            if (parent.siblingAtColumn(WatchListModel::VarName).data().toString() != name)
                continue;
            for (int child = 0; child < model.rowCount(parent); ++child) {
                const QModelIndex index = model.index(child, WatchListModel::VarName, parent);
                lines << index.data().toString() + u'=' + index.siblingAtColumn(WatchListModel::VarValue).data().toString();
            }
        }
        return lines;
    }

    // Entries keep the journal's order, so last() on the result is the latest matching statement.
    // Case is ignored in the comparison.
    QList<JournalEntry> journalOf(const QString &part) const
    {
        QList<JournalEntry> found;
        for (const JournalEntry &entry : database->journal().entries())
            if (entry.sql.contains(part, Qt::CaseInsensitive))
                found << entry;
        return found;
    }
};

// A piece of the statement that reads the watch values, used to pick those batches out of the
// journal.
const QString kValuesBatch = QStringLiteral("get_value(v, f, val, fm)");

} // namespace

TEST_F(TestWindowWatchesTest, AStopReadsThePlainWatchesInOneBatchAndAPostAssignsAndReadsBack)
{
    TFrmTestWindow &window = newDebugWindow(QStringLiteral("declare\n"
                                                           "  d date := to_date('2024-03-05', 'yyyy-mm-dd');\n"
                                                           "  n number := 1;\n"
                                                           "  s varchar2(20) := 'a';\n"
                                                           "begin\n"
                                                           "  n := n + 1;\n"
                                                           "  dbms_output.put_line(n || s);\n"
                                                           "end;"));
    window.show();
    window.dbmsOutputEnabled().setChecked(true);
    // The same date is watched under two formats, so an answer matched by name alone would give
    // both rows the same text.
    addWatch(window, "d", "yyyy-mm-dd");
    addWatch(window, "d", "dd.mm.yyyy");
    addWatch(window, ":x");
    addWatch(window, "n");
    addWatch(window, "s");
    addWatch(window, "nothing_of_that_name");
    clickGutter(window.SMSQLWinEditor(), 5);
    // Emptied just before the start, so statements from setting up the window and its watches
    // cannot be taken for those of the run.
    database->journal().clear();
    press(window, QKeySequence(Qt::Key_F9));
    press(window, QKeySequence(Qt::Key_F8));
    ASSERT_TRUE(window.debugController().isStopped()) << messages.join(u'\n').toStdString();
    ASSERT_EQ(window.currentDebugLine(), 5);

    const QList<JournalEntry> batches = journalOf(kValuesBatch);
    ASSERT_FALSE(batches.isEmpty());
    // The VN bind carries the watches as name;format; pairs. None of the formats used here has a
    // colon, so a colon could only come from :x.
    const QString sent = batches.last().binds.value(QStringLiteral("VN")).toString();
    EXPECT_FALSE(sent.contains(u':')) << "a bind variable of the script is not asked";
    EXPECT_TRUE(sent.contains(QStringLiteral("d;yyyy-mm-dd;"))) << sent.toStdString();
    EXPECT_TRUE(sent.contains(QStringLiteral("d;dd.mm.yyyy;"))) << sent.toStdString();
    // However many watches are asked, one call fetches them all. A count that grew with the rows
    // would mean they were read one by one.
    EXPECT_EQ(window.lastWatchRoundTrips(), 1);
    EXPECT_EQ(shown(window, "d", "yyyy-mm-dd"), QStringLiteral("2024-03-05"));
    EXPECT_EQ(shown(window, "d", "dd.mm.yyyy"), QStringLiteral("05.03.2024")) << "each format keeps its own value";
    EXPECT_EQ(shown(window, ":x"), QStringLiteral("(Not a variable)"));
    EXPECT_EQ(shown(window, "nothing_of_that_name"), QStringLiteral("(Not a variable)"));
    EXPECT_EQ(shown(window, "n"), QStringLiteral("1"));

    const WatchListModel &model = window.watchModel();
    // The cell is looked up anew before each edit, because an edit reads the watches back and an
    // index held from before may no longer be valid. An unknown name gives an invalid index.
    const auto valueCell = [&](const QString &name) {
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.index(row, WatchListModel::VarName).data().toString() == name)
                return model.index(row, WatchListModel::VarValue);
        return QModelIndex();
    };
    typeIntoCell(window, valueCell("n"), "41");
    EXPECT_EQ(shown(window, "n"), QStringLiteral("41")) << "assigned, then read back";
    typeIntoCell(window, valueCell("s"), "it's");
    EXPECT_EQ(shown(window, "s"), QStringLiteral("it's"));
    // The text typed for a character variable is turned into a PL/SQL literal, with the quote
    // inside doubled: it's becomes 'it''s'.
    EXPECT_EQ(journalOf(QStringLiteral("set_value")).last().binds.value(QStringLiteral("AST")).toString(), QStringLiteral("s:='it''s';"));
    // A refused assignment must leave two traces: the message, and the old 41 back in the cell in
    // place of the typed text.
    typeIntoCell(window, valueCell("n"), "not a number");
    EXPECT_TRUE(messages.contains(QStringLiteral("Illegal value."))) << messages.join(u'\n').toStdString();
    EXPECT_EQ(shown(window, "n"), QStringLiteral("41")) << "the value read back shows the assignment did not take place";

    // The addition runs only now, on the assigned 41, and s holds the assigned text, so the script
    // prints 42it's. With the initial values it would have printed 2a.
    press(window, QKeySequence(Qt::Key_F8));
    EXPECT_EQ(window.debugController().state(), DebugController::State::Idle);
    EXPECT_TRUE(window.outputEditor().text().contains(QStringLiteral("42it's"))) << window.outputEditor().text().toStdString();
}

TEST_F(TestWindowWatchesTest, CollectionsListTheirElementsAndIndexExpressionsAreEvaluated)
{
    TFrmTestWindow &window = newDebugWindow(QStringLiteral("declare\n"
                                                           "  type t_list is table of varchar2(20) index by pls_integer;\n"
                                                           "  arr t_list;\n"
                                                           "  i pls_integer := 2;\n"
                                                           "begin\n"
                                                           "  arr(1) := 'one'; arr(2) := 'two'; arr(3) := 'three';\n"
                                                           "  dbms_output.put_line(arr(i));\n"
                                                           "end;"));
    window.show();
    addWatch(window, "arr(i + 1)");
    // A test file gives the collection's settings: all elements and the count.
    window.watches().push_back({QStringLiteral("arr"), true, {}, QStringLiteral("100"), {},
                                QStringLiteral("Type=Collection\nCollectionItemsType=0\nChBoxCollectionCount=1\n"
                                               "ChBoxCollectionShowOnlyExistingItems=0"),
                                {}});
    // The row was written straight into the list, past the grid, so the window has to be told
    // before the run reads its watches.
    window.watchesReplaced();
    clickGutter(window.SMSQLWinEditor(), 6);
    press(window, QKeySequence(Qt::Key_F9));
    press(window, QKeySequence(Qt::Key_F8));
    ASSERT_EQ(window.currentDebugLine(), 6) << messages.join(u'\n').toStdString();

    EXPECT_EQ(shown(window, "arr(i + 1)"), QStringLiteral("three")) << "i + 1 with i = 2";
    // The count comes first, then the elements in index order.
    EXPECT_EQ(children(window, "arr"), QStringList({"arr.Count=3", "arr(1)=one", "arr(2)=two", "arr(3)=three"}));
    // A second stop rebuilds the element rows instead of adding to them.
    press(window, QKeySequence(Qt::Key_F12));
    // One count row and three elements make 4; rows added on top of the old ones would give 8.
    EXPECT_EQ(children(window, "arr").size(), 4);
}

// "Between" up to the largest index lists the first 10,000 elements and a last row with the rest.
TEST_F(TestWindowWatchesTest, AnUnboundedCollectionRangeStopsAtTenThousandElementsAndCountsTheRest)
{
    // Only the two ends of the index range are filled, so a listing without a limit would need
    // over two billion rows for two values.
    TFrmTestWindow &window = newDebugWindow(QStringLiteral("declare\n"
                                                           "  type t_list is table of varchar2(20) index by pls_integer;\n"
                                                           "  arr t_list;\n"
                                                           "begin\n"
                                                           "  arr(1) := 'one'; arr(2147483647) := 'last';\n"
                                                           "  dbms_output.put_line(arr(1));\n"
                                                           "end;"));
    window.show();
    // Type 3 is the range from CollectionN to CollectionM, here 1 to 2147483647. The count row is
    // off, so the first child is an element, and existing-only is off, so gaps get rows as well.
    window.watches().push_back({QStringLiteral("arr"), true, {}, QStringLiteral("100"), {},
                                QStringLiteral("Type=Collection\nCollectionItemsType=3\nCollectionN=1\nCollectionM=2147483647\n"
                                               "ChBoxCollectionCount=0\nChBoxCollectionShowOnlyExistingItems=0"),
                                {}});
    window.watchesReplaced();
    clickGutter(window.SMSQLWinEditor(), 5);
    press(window, QKeySequence(Qt::Key_F9));
    press(window, QKeySequence(Qt::Key_F8));
    ASSERT_EQ(window.currentDebugLine(), 5) << messages.join(u'\n').toStdString();
    const QStringList rows = children(window, "arr");
    // 10,000 element rows and the closing row.
    ASSERT_EQ(rows.size(), 10'001);
    EXPECT_EQ(rows.first(), QStringLiteral("arr(1)=one"));
    // List position 9,999 holds element 10,000. That element was not assigned, so only the name is
    // compared and its value is left open.
    EXPECT_TRUE(rows.at(9'999).startsWith(QLatin1StringView("arr(10000)="))) << rows.at(9'999).toStdString();
    // 2147483647 - 10000 = 2147473647. The filled element at the top of the range falls among
    // these and gets no row of its own.
    EXPECT_EQ(rows.last(), QStringLiteral("arr(...)=2147473647 more elements not shown"));
    press(window, QKeySequence(Qt::Key_F8));
}

TEST_F(TestWindowWatchesTest, TheValueButtonSetsACollectionToAllWithCountAndARecordToItsFields)
{
    TFrmTestWindow &window = newDebugWindow(QStringLiteral("begin dept_staff(50); end;"));
    window.show();
    // Both names belong to dept_staff and not to the calling block, so they get their values only
    // once the run has stepped into the procedure.
    addWatch(window, "v_names");
    addWatch(window, "v_manager");
    press(window, QKeySequence(Qt::Key_F9));
    // Stepping into the call opens a second page with the unit's source, and the breakpoint is set
    // there, not in the script.
    press(window, QKeySequence(Qt::Key_F11));
    ASSERT_EQ(window.debugPages().count(), 2) << messages.join(u'\n').toStdString();
    SyntaxEditor &unit = *window.debugPageEditor(1);
    clickGutter(unit, 10);
    press(window, QKeySequence(Qt::Key_F8));
    ASSERT_EQ(window.currentDebugLine(), 10) << messages.join(u'\n').toStdString();
    EXPECT_EQ(shown(window, "v_names"), QStringLiteral("(Collection)"));

    QTreeView &grid = window.watchGrid();
    // The dialog is modal and the mouse click returns only after it has closed. The code that
    // works in it is therefore queued on a timer before the click, and runs in the dialog's own
    // event loop. The flag tells a dialog that came from one that did not.
    const auto clickValueButton = [&](const QString &name, std::function<void(TFrmSettingsTypeVariable &)> inDialog) {
        const WatchListModel &model = window.watchModel();
        QModelIndex value;
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.index(row, WatchListModel::VarName).data().toString() == name)
                value = model.index(row, WatchListModel::VarValue);
        ASSERT_TRUE(value.isValid());
        // The click point is derived from the cell's rectangle in the viewport, so the cell has to
        // be scrolled into view first.
        grid.scrollTo(value);
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TFrmSettingsTypeVariable *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = true;
            inDialog(*dialog);
        });
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, EllipsisDelegate::ellipsisRect(grid.visualRect(value)).center());
        ASSERT_TRUE(shown) << "no settings dialog";
        // Accepting the dialog changes what has to be read for the row; the children are compared
        // only after that has finished.
        settle(window);
    };

    // The type is already recognised when the dialog opens, with Min..Max as the first offer.
    // Entry 0 of the box lists all elements together with the count.
    clickValueButton("v_names", [](TFrmSettingsTypeVariable &dialog) {
        EXPECT_EQ(dialog.typeBox().currentText(), QStringLiteral("Collection"));
        EXPECT_TRUE(dialog.collectionPanel().isVisibleTo(&dialog));
        EXPECT_EQ(dialog.itemsBox().currentText(), QStringLiteral("Min..Max"));
        dialog.itemsBox().setCurrentIndex(0);
        dialog.accept();
    });
    const QStringList names = children(window, "v_names");
    // 604 elements and the count row make 605.
    ASSERT_EQ(names.size(), 605) << "the count and one row per name of department 50";
    EXPECT_EQ(names.first(), QStringLiteral("v_names.Count=604"));
    EXPECT_EQ(names.mid(1, 2), QStringList({"v_names(1)=Schmidt", "v_names(2)=Ivanov"}));
    EXPECT_EQ(names.last(), QStringLiteral("v_names(604)=Olsen"));

    clickValueButton("v_manager", [](TFrmSettingsTypeVariable &dialog) {
        EXPECT_EQ(dialog.typeBox().currentText(), QStringLiteral("RowType"));
        EXPECT_EQ(dialog.dataTypeEdit().text(), QStringLiteral("employees"));
        // Emitting the label's signal stands for a click on the link, without having to hit the
        // link's text with the mouse.
        Q_EMIT dialog.findChild<QLabel *>(QStringLiteral("LabelLinkRefreshFields"))->linkActivated(QStringLiteral("refresh"));
        EXPECT_GT(dialog.fieldsGrid().rowCount(), 3);
        dialog.accept();
    });
    const QStringList fields = children(window, "v_manager");
    // Only one field is looked for, so the order and number of the other columns of employees do
    // not matter here.
    EXPECT_TRUE(fields.contains(QStringLiteral("v_manager.first_name=Hugo"))) << fields.join(u'\n').toStdString();
}

// "Refresh fields" on a variable of an object type lists the type's attributes by name with their
// declared types, and OK makes a field watch of each checked one.
TEST_F(TestWindowWatchesTest, RefreshFieldsListsAnObjectTypesAttributes)
{
    ExecuteSQLCommandDM(QStringLiteral("CREATE OR REPLACE TYPE shipment_t AS OBJECT (weight NUMBER(5,2), label VARCHAR2(20 CHAR), "
                                       "sent DATE, MEMBER FUNCTION heavy RETURN NUMBER)"));
    // The dialog works on a plain list with no window or run behind it. The list is declared first
    // so that it outlives the dialog, which writes its result there on accept.
    WatchList watches;
    const int row = watches.append(QStringLiteral("s"));
    TFrmSettingsTypeVariable dialog(watches, row);
    dialog.load(vtType, QStringLiteral("shipment_t"));
    Q_EMIT dialog.findChild<QLabel *>(QStringLiteral("LabelLinkRefreshFields"))->linkActivated(QStringLiteral("refresh"));
    QStringList fields;
    // Column 0 holds the check box, column 1 the attribute's name and column 2 its type.
    for (int field = 0; field < dialog.fieldsGrid().rowCount(); ++field)
        fields << dialog.fieldsGrid().item(field, 1)->text() + u' ' + dialog.fieldsGrid().item(field, 2)->text();
    // Declared as weight, label, sent, the attributes come back sorted by name and in lower case.
    // The member function heavy is no attribute and must not appear.
    EXPECT_EQ(fields, (QStringList{QStringLiteral("label varchar2(20 char)"), QStringLiteral("sent date"),
                                   QStringLiteral("weight number(5,2)")}));
    // Row 1 is sent, so after OK only label and weight may become watches.
    dialog.fieldsGrid().item(1, 0)->setCheckState(Qt::Unchecked);
    dialog.accept();
    QStringList children;
    // Field watches carry the ID of their parent, while the row of s itself has none and is left
    // out.
    for (const TestWatchRow &watch : watches.rows())
        if (!watch.Parent_ID.isEmpty())
            children << watch.VarName;
    EXPECT_EQ(children, (QStringList{QStringLiteral("s.label"), QStringLiteral("s.weight")}));
}

// Whether the Format column shows is kept for the next window.
TEST_F(TestWindowWatchesTest, TheFormatColumnsVisibilityIsKeptForTheNextWindow)
{
    TFrmTestWindow &first = newDebugWindow(QStringLiteral("begin null; end;"));
    QAction &show = *first.watchMenu().findChild<QAction *>(QStringLiteral("miWatchListFormat1"));
    // The rest of the test toggles, so it relies on the column being shown at the start.
    ASSERT_TRUE(show.isChecked());
    show.trigger();
    EXPECT_TRUE(first.watchGrid().isColumnHidden(WatchListModel::Format));
    // The second window is created after the toggle while the first still exists, so the choice
    // must be stored at once and not when a window closes.
    TFrmTestWindow &second = newDebugWindow(QStringLiteral("begin null; end;"));
    QAction &secondShow = *second.watchMenu().findChild<QAction *>(QStringLiteral("miWatchListFormat1"));
    EXPECT_FALSE(secondShow.isChecked());
    EXPECT_TRUE(second.watchGrid().isColumnHidden(WatchListModel::Format));
    // Toggling back checks the other direction in a third window and leaves the column shown, as
    // the test found it.
    secondShow.trigger();
    EXPECT_FALSE(newDebugWindow(QStringLiteral("begin null; end;")).watchGrid().isColumnHidden(WatchListModel::Format));
}

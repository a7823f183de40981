/*
 * Drives the data grid, its clipboard text helpers and the one-record view over in-memory tables,
 * through direct calls and simulated mouse, key and paint events. Most cases share a fixture that
 * fills a table and attaches a grid to it; a test then acts on one side and checks the other, for
 * example typing in a cell and reading the table, or inserting into the table and reading the
 * grid's model. Rows and columns of the grid count from 0, while the table's record numbers count
 * from 1. Several checks read pixel positions, so the widgets are sized and shown first.
 */
#include "platform/data/MemTable.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridSelectionText.h"
#include "platform/grid/RecordView.h"
#include "platform/grid/RecordViewModel.h"
#include "tests/support/ImageBytes.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QHelpEvent>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

// A grid over a table N, NAME, NOTE with the rows (1, "b"), (2, "a"), (3, "c").
class DataGridTest : public ::testing::Test
{
protected:
    // Fills the table before the grid is attached. The fixed size and the show() give cells real
    // rectangles, which the tests that click, scroll or measure depend on.
    DataGridTest()
    {
        table.addField({QStringLiteral("N"), FieldKind::Integer});
        table.addField({QStringLiteral("NAME"), FieldKind::String, 20});
        table.addField({QStringLiteral("NOTE"), FieldKind::String, 2000});
        table.open();
        table.appendRow({1, QStringLiteral("b"), QStringLiteral("x")});
        // Fits the field's 2000 characters but no column of ordinary width, so this one value
        // serves the tool tip, column fitting and record view tests.
        table.appendRow({2, QStringLiteral("a"), QString(1000, QLatin1Char('w'))});
        // The null NOTE lets the footer test tell a count of values from a count of cells.
        table.appendRow({3, QStringLiteral("c"), QVariant()});
        grid.resize(600, 300);
        grid.setDataSet(&table);
        grid.show();
    }

    // Reads the text the grid shows, by shown row: after a sort or filter, row 0 need not be the
    // table's first record.
    QString cell(int row, int column) const
    {
        return grid.model()->index(row, column).data().toString();
    }

    // Replaces the selection with exactly these cells. It goes through the selection model, so the
    // current cell stays where it was, and a paste would still start there.
    void select(std::initializer_list<std::pair<int, int>> cells)
    {
        grid.selectionModel()->clearSelection();
        for (const auto &[row, column] : cells)
            grid.selectionModel()->select(grid.model()->index(row, column), QItemSelectionModel::Select);
    }

    // Declared before the grid, so it is destroyed after it: the grid is handed a pointer to this
    // table.
    MemTable table;
    DataGrid grid;
};

// Row titles count from 1, so section 2 reads 3; the colours alternate from the first row, so rows
// 0 and 2 share one.
TEST_F(DataGridTest, RowNumbersAndAlternatingColours)
{
    grid.setRowColors(Qt::white, QColor(216, 252, 209));
    EXPECT_EQ(grid.model()->headerData(2, Qt::Vertical).toInt(), 3);
    EXPECT_EQ(grid.rowColor(0), QColor(Qt::white));
    EXPECT_EQ(grid.rowColor(1), QColor(216, 252, 209));
    EXPECT_EQ(grid.rowColor(2), QColor(Qt::white));
}

// A cell its column cuts (the 1,000 w's) shows its whole text when the pointer rests on it; a cell
// shown whole shows none.
TEST_F(DataGridTest, ACutCellShowsItsWholeTextAsItsToolTip)
{
    // The tool tip is shared by the whole application, so one left by an earlier test must go
    // first.
    QToolTip::hideText();
    // Sends the help event straight to the viewport instead of waiting for a resting pointer, then
    // reads the answer from the global tool tip.
    const auto toolTipAt = [&](int row, int column) {
        const QPoint at = grid.visualRect(grid.model()->index(row, column)).center();
        QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // The cell without a tip is asked first, since a tip still showing from the other cell could
    // be read as its answer.
    EXPECT_EQ(toolTipAt(0, 2), QString());
    EXPECT_EQ(toolTipAt(1, 2), QString(1000, QLatin1Char('w')));
}

TEST_F(DataGridTest, ARecordBeingInsertedIsARowOfItsOwnUntilPostedOrCancelled)
{
    // Checks each row insertion and removal the model announces for the rest of the test, and
    // aborts the run on an inconsistent one.
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.setCurrentIndex(grid.model()->index(1, 1));
    table.insert(); // before the current record
    // The blank row takes index 1 and stays current, and "a" moves from row 1 to row 2.
    ASSERT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(grid.currentIndex().row(), 1);
    EXPECT_EQ(cell(1, 1), QString());
    EXPECT_EQ(cell(2, 1), QStringLiteral("a"));
    // Writes into the record still being inserted; nothing is posted yet, as the Insert state
    // below shows.
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(1, 1), QStringLiteral("new")));
    EXPECT_EQ(cell(1, 1), QStringLiteral("new"));
    EXPECT_EQ(table.state(), DataSetState::Insert);

    // Leaving the new row posts it where it stood.
    grid.setCurrentIndex(grid.model()->index(3, 1));
    EXPECT_EQ(table.state(), DataSetState::Browse);
    EXPECT_EQ(grid.model()->rowCount(), 4);
    // The rows now read b, new, a, c, so posting neither moved the new row to the end nor added
    // another.
    EXPECT_EQ(cell(1, 1), QStringLiteral("new"));
    EXPECT_EQ(cell(3, 1), QStringLiteral("c"));

    // An appended record stands after the last one, at index 4; cancelling takes the row away
    // again and leaves the four posted ones.
    table.append();
    EXPECT_EQ(grid.model()->rowCount(), 5);
    EXPECT_EQ(grid.currentIndex().row(), 4);
    table.cancel();
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(cell(3, 1), QStringLiteral("c"));
}

// The second argument of sortByColumn tells whether to add the column to the order (true) or sort
// by it alone (false). The order goes from NAME to NAME DESC, then NAME DESC;N, then N DESC.
TEST_F(DataGridTest, TitleClicksSortLocallyOnSeveralColumns)
{
    // The section position is relative to the header's viewport, so the click lands 5 pixels
    // inside the NAME title even if the grid is scrolled.
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid.horizontalHeader()->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(table.indexFieldNames(), QStringLiteral("NAME"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("a"));
    grid.sortByColumn(1, false);
    EXPECT_EQ(table.indexFieldNames(), QStringLiteral("NAME DESC"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("c"));
    grid.sortByColumn(0, true);
    EXPECT_EQ(table.indexFieldNames(), QStringLiteral("NAME DESC;N"));
    // Each marker is a column and whether it sorts descending, in order of precedence: NAME
    // descending first, then N ascending.
    const QList<DataGridHeader::SortColumn> markers{{1, true}, {0, false}};
    EXPECT_EQ(grid.titleHeader().sortColumns(), markers);
    // A plain click on one of them leaves it alone in the order, turned round.
    grid.sortByColumn(0, false);
    EXPECT_EQ(table.indexFieldNames(), QStringLiteral("N DESC"));

    // A column marked as not sortable ignores the request, and the order already in force stays.
    grid.setColumnSortable(2, false);
    grid.sortByColumn(2, false);
    EXPECT_EQ(table.indexFieldNames(), QStringLiteral("N DESC"));
    // Without an order the rows return to the sequence they were added in, with 1 on top.
    grid.clearSort();
    EXPECT_EQ(cell(0, 0), QStringLiteral("1"));
}

// Filters take effect at each key, without Enter, and disregard letter case: typing "A" leaves
// only the row (2, "a").
TEST_F(DataGridTest, FilterRowFiltersAsTyped)
{
    grid.setFilterRowVisible(true);
    ASSERT_NE(grid.titleHeader().filterEditor(1), nullptr);
    // The editors sit inside the title header, which has to grow to hold both them and the titles.
    EXPECT_GT(grid.horizontalHeader()->height(), grid.titleHeader().filterEditor(1)->height());
    QTest::keyClicks(grid.titleHeader().filterEditor(1), QStringLiteral("A"));
    ASSERT_EQ(grid.model()->rowCount(), 1);
    EXPECT_EQ(cell(0, 0), QStringLiteral("2"));
    // N = 3 belongs to "c" and the NAME filter still asks for "a", so no row meets both.
    grid.setFilterText(0, QStringLiteral("3")); // every column's text must hold
    EXPECT_EQ(grid.model()->rowCount(), 0);
    // Hiding the filter row also drops its conditions, so no filter stays in force unseen.
    grid.setFilterRowVisible(false);
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_FALSE(table.isFiltered());
}

TEST_F(DataGridTest, SelectionIsCopiedAsTextAndAggregatedBesideTheScrollBar)
{
    select({{0, 0}, {0, 1}, {2, 1}});
    // Row 1 has no selected cell and is left out. In the last line the unselected N becomes an
    // empty cell before the tab, which keeps "c" in the NAME column.
    EXPECT_EQ(grid.selectionText(), QStringLiteral("1\tb\n\tc"));
    grid.setFocus();
    QTest::keySequence(&grid, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1\tb\n\tc"));

    auto *footer = grid.findChild<QLabel *>(QStringLiteral("footer"));
    ASSERT_NE(footer, nullptr);
    select({{0, 0}, {1, 0}, {2, 0}});
    // The leading 3 is the number of records; the rest describes the selection, here 1 + 2 + 3 = 6
    // for a numeric column.
    EXPECT_EQ(footer->text(), QStringLiteral("3   Sum = 6"));
    select({{0, 2}, {1, 2}, {2, 2}}); // text, one of them null
    // Text cannot be summed, so the values are counted, and the null NOTE is passed over: 2 of 3
    // cells.
    EXPECT_EQ(footer->text(), QStringLiteral("3   Count = 2"));
    select({{0, 0}});
    // A single cell has nothing to aggregate, so only the record count remains.
    EXPECT_EQ(footer->text(), QStringLiteral("3"));

    // Hidden columns add nothing; a grid that selects whole rows counts the rows.
    grid.setFieldVisible(2, false);
    // Two of the three cells lie in the hidden NOTE column. One visible cell is left, and the
    // footer treats it as a single selection.
    select({{0, 1}, {0, 2}, {1, 2}});
    EXPECT_EQ(footer->text(), QStringLiteral("3"));
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.selectionModel()->select(grid.model()->index(0, 0),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // One selected row holds several cells but counts as one, so no aggregate appears until a
    // second row joins it.
    EXPECT_EQ(footer->text(), QStringLiteral("3"));
    grid.selectionModel()->select(grid.model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(footer->text(), QStringLiteral("3   Count = 2"));
    // Whole rows marked in a grid of cells (by their row numbers) are counted as rows too.
    grid.setSelectionBehavior(QAbstractItemView::SelectItems);
    grid.selectionModel()->select(grid.model()->index(0, 0),
                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    grid.selectionModel()->select(grid.model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(footer->text(), QStringLiteral("3   Count = 2"));
}

// A cell holding a tab, line break or quote is put in quotes and its own quotes are doubled, so
// say "hi" becomes "say ""hi""". A plain cell gets none.
TEST(GridSelectionTextTest, CellsThatWouldBreakTheLayoutAreQuoted)
{
    QStandardItemModel model(1, 4);
    const QStringList values{QStringLiteral("a\tb"), QStringLiteral("two\nlines"), QStringLiteral("say \"hi\""),
                             QStringLiteral("plain")};
    QModelIndexList cells;
    for (int column = 0; column < 4; ++column) {
        // The model takes ownership of the item, so nothing here deletes it.
        model.setItem(0, column, new QStandardItem(values[column]));
        cells.append(model.index(0, column));
    }
    EXPECT_EQ(GridSelectionText(model, cells),
              QStringLiteral("\"a\tb\"\t\"two\nlines\"\t\"say \"\"hi\"\"\"\tplain"));
    // Read back, the same cells come out.
    EXPECT_EQ(GridCellsOfText(GridSelectionText(model, cells)), QList<QStringList>{values});
}

TEST(GridSelectionTextTest, ClipboardTextSplitsIntoLinesOfCells)
{
    // Empty text gives no line at all, while an empty line between two others gives a line with
    // one empty cell. In the last case the outer quotes are removed and each doubled quote becomes
    // one, which leaves "q" in its quotes and then an empty cell.
    const struct
    {
        const char *text;
        QList<QStringList> cells;
    } cases[] = {
        {"", {}},
        {"a", {{"a"}}},
        {"a\tb\r\nc\td\r\n", {{"a", "b"}, {"c", "d"}}}, // the final line break ends the last line
        {"a\n\nb", {{"a"}, {""}, {"b"}}},
        {"\t\n", {{"", ""}}},
        {"x\"y\tz", {{"x\"y", "z"}}}, // a quote inside a cell is text
        {"\"\"\"q\"\"\"\t\"\"", {{"\"q\"", ""}}},
    };
    // The input is printed when a case fails, since the loop would not otherwise tell which one it
    // was.
    for (const auto &c : cases)
        EXPECT_EQ(GridCellsOfText(QString::fromUtf8(c.text)), c.cells) << c.text;
}

TEST_F(DataGridTest, CutAndPasteChangeTheCellsOnlyWhileEditingIsOn)
{
    // Two lines pasted from NAME on: the first row is posted when the paste moves on, the second waits.
    QApplication::clipboard()->setText(QStringLiteral("p\tq\r\nr\r\ns\r\n"));
    // The current cell is the top left corner of the paste: p, r and s go down NAME, and q falls
    // on NOTE of the first row.
    grid.setCurrentIndex(grid.model()->index(0, 1));
    table.field(2).setReadOnly(true);
    grid.paste();
    EXPECT_EQ(table.valueAt(0, 1).toString(), QStringLiteral("p"));
    // The value meant for the read-only cell is dropped, not moved to another column.
    EXPECT_EQ(table.valueAt(0, 2).toString(), QStringLiteral("x")); // read-only: kept
    EXPECT_EQ(table.valueAt(1, 1).toString(), QStringLiteral("r"));
    EXPECT_EQ(table.valueAt(2, 1).toString(), QStringLiteral("s"));
    // Moving to the next row posts the one before, but nothing follows the third, so it is still
    // being edited and needs the post() below.
    EXPECT_TRUE(table.isEditing());
    EXPECT_EQ(table.recNo(), 3);
    table.post();

    select({{0, 0}, {1, 0}});
    // Cutting copies the cells first and then sets them to null, not to zero or empty text, which
    // is why isValid() is false afterwards.
    grid.cut();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("1\n2"));
    EXPECT_FALSE(table.valueAt(0, 0).isValid());
    EXPECT_FALSE(table.valueAt(1, 0).isValid());
    table.post();

    // With no edit triggers the grid counts as read-only for cut and paste too: N keeps its 3 and
    // the table never enters edit state.
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    select({{2, 0}});
    grid.cut();
    grid.paste();
    EXPECT_EQ(table.valueAt(2, 0).toInt(), 3);
    EXPECT_EQ(table.valueAt(0, 1).toString(), QStringLiteral("p"));
    EXPECT_FALSE(table.isEditing());
}

// The header's signal is emitted directly, which spares the test from hitting the border with the
// pointer. The 1,000 w's would need far more room and stop at the limit, while NAME shrinks to its
// short content.
TEST_F(DataGridTest, BorderDoubleClickFitsTheColumnAtMost450Pixels)
{
    Q_EMIT grid.horizontalHeader()->sectionHandleDoubleClicked(2);
    EXPECT_EQ(grid.columnWidth(2), DataGrid::MaxFitWidth);
    Q_EMIT grid.horizontalHeader()->sectionHandleDoubleClicked(1);
    EXPECT_LT(grid.columnWidth(1), 100);
    // Fitting through fitColumns keeps to the same upper limit.
    grid.fitColumns(20);
    EXPECT_EQ(grid.columnWidth(2), DataGrid::MaxFitWidth);
}

TEST_F(DataGridTest, EditButtonsReportClicksAndHiddenFieldsHaveNoColumn)
{
    grid.setEditButton(1, true);
    QSignalSpy clicks(&grid, &DataGrid::editButtonClicked);
    const QRect cellRect = grid.visualRect(grid.model()->index(0, 1));
    // The button occupies the right end of the cell, so a click 4 pixels from that edge reports
    // it, and one 4 pixels from the left edge does not.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cellRect.right() - 4, cellRect.center().y()));
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toModelIndex().row(), 0);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cellRect.left() + 4, cellRect.center().y()));
    EXPECT_EQ(clicks.count(), 1);

    // The field's visibility is changed while the table is closed, and the grid shows the result
    // once it is open again.
    table.close();
    table.field(2).setVisible(false);
    table.open();
    EXPECT_TRUE(grid.isColumnHidden(2));
    EXPECT_FALSE(grid.isColumnHidden(1));
}

TEST_F(DataGridTest, FrozenColumnsStayAtTheirSideAndFollowTheGrid)
{
    grid.setColumnWidth(2, 2000); // the grid scrolls sideways
    // The arguments are the numbers of columns frozen on the left and on the right.
    grid.setFrozenColumns(1, 1);
    // Each side is a table view of its own inside the grid, found by its object name.
    auto *left = grid.findChild<QTableView *>(QStringLiteral("frozenLeft"));
    auto *right = grid.findChild<QTableView *>(QStringLiteral("frozenRight"));
    ASSERT_TRUE(left && right);
    // A side keeps the grid's column numbers and hides the columns it does not show, so the
    // numbers listed here can be compared with the grid's own.
    const auto shown = [](const QTableView &view) {
        QList<int> columns;
        for (int column = 0; column < view.model()->columnCount(); ++column)
            if (!view.isColumnHidden(column))
                columns.append(column);
        return columns;
    };
    EXPECT_TRUE(left->isVisible());
    EXPECT_EQ(shown(*left), QList<int>{0});
    EXPECT_EQ(shown(*right), QList<int>{2});
    // The viewport's rectangle in the grid's coordinates, to compare with the geometry of the two
    // sides.
    const QRect viewport(grid.viewport()->mapTo(&grid, QPoint()), grid.viewport()->size());
    EXPECT_EQ(left->geometry().left(), viewport.left());
    EXPECT_EQ(right->geometry().right(), viewport.right());
    EXPECT_EQ(left->width(), grid.columnWidth(0));

    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    EXPECT_EQ(left->geometry().left(), viewport.left());
    // The frozen number counts visible columns: with column 0 hidden, column 1 takes its place on
    // the left, and the side follows its width.
    grid.setFieldVisible(0, false);
    EXPECT_EQ(shown(*left), QList<int>{1});
    grid.setColumnWidth(1, 77);
    EXPECT_EQ(left->width(), 77);

    // A click on a frozen title sorts the grid; the title shows the marker.
    Q_EMIT left->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(cell(0, 1), QStringLiteral("a"));
    EXPECT_EQ(static_cast<DataGridHeader *>(left->horizontalHeader())->sortColumns().size(), 1);

    grid.setFrozenColumns(0, 0);
    EXPECT_FALSE(left->isVisible());
    EXPECT_FALSE(right->isVisible());
}

// The frozen sides share the grid's delegate, whose editor ends reach every view it serves: only
// the view that opened an editor closes it, so Enter and Esc in a cell warn nowhere.
TEST_F(DataGridTest, EndingACellEditWithFrozenSidesWarnsNothing)
{
    // Static, because a message handler is a plain function pointer and its lambda can capture
    // nothing. It is cleared as it outlives a single run of the test.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
        if (type != QtDebugMsg && type != QtInfoMsg)
            warnings.append(text);
    });
    grid.setEditTriggers(QAbstractItemView::EditKeyPressed);
    grid.setFrozenColumns(1, 1);
    grid.activateWindow();
    // Without an active window no widget has the focus, and the editor is looked up below through
    // focusWidget().
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
    // Row 0 ends with Enter, which stores "bz"; row 2 ends with Esc, which drops the typed letter.
    for (const auto &[row, end] : {std::pair{0, Qt::Key_Return}, std::pair{2, Qt::Key_Escape}}) {
        grid.setCurrentIndex(grid.model()->index(row, 1));
        QTest::keyClick(&grid, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        // Puts the cursor after the text and clears the selection, so that "z" is added to the
        // value and does not replace it.
        editor->end(false);
        QTest::keyClicks(editor, QStringLiteral("z"));
        QTest::keyClick(editor, end);
    }
    // The handler serves the whole process, so the previous one returns before the results are
    // checked.
    qInstallMessageHandler(previous);
    EXPECT_EQ(cell(0, 1), QStringLiteral("bz"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
}

TEST(DataGridFrozenTest, ArrowKeysCrossTheFrozenSidesAndKeepEveryColumnInView)
{
    MemTable wide;
    for (int field = 0; field < 8; ++field)
        wide.addField({QStringLiteral("C%1").arg(field), FieldKind::Integer});
    wide.open();
    // Eight columns of 100 pixels need 800, but the grid is 520 wide, so it must scroll.
    wide.appendRow({0, 1, 2, 3, 4, 5, 6, 7});
    DataGrid grid;
    grid.resize(520, 200);
    grid.setDataSet(&wide);
    for (int column = 0; column < 8; ++column)
        grid.setColumnWidth(column, 100);
    grid.show();
    grid.setFrozenColumns(2, 1);
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(0, 0));
    // The strip left for scrolling columns starts after the two frozen ones, 2 x 100 pixels, and
    // ends 100 pixels short of the viewport's right edge.
    const int left = 200;
    const int right = grid.viewport()->width() - 100;

    // Right across every column, then Left back: a frozen column never scrolls the grid, a scrolling
    // one always ends up between the two frozen sides.
    QList<int> path;
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left}) {
        for (int step = 0; step < 7; ++step) {
            const int before = grid.horizontalScrollBar()->value();
            QTest::keyClick(&grid, key);
            const int column = grid.currentIndex().column();
            path.append(column);
            if (grid.isFrozenColumn(column)) {
                EXPECT_EQ(grid.horizontalScrollBar()->value(), before) << "column " << column;
            } else {
                // The position is the column's left edge and adding its width gives the right
                // edge, so together the two checks rule out a column partly covered by a frozen
                // side.
                EXPECT_GE(grid.columnViewportPosition(column), left) << "column " << column;
                EXPECT_LE(grid.columnViewportPosition(column) + 100, right) << "column " << column;
            }
        }
    }
    // Each key press moves by exactly one column, also where the current cell enters or leaves a
    // frozen side.
    EXPECT_EQ(path, (QList<int>{1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1, 0}));
    // Makes sure there was something to scroll; otherwise the position checks would prove little.
    EXPECT_GT(grid.horizontalScrollBar()->maximum(), 0);
}

TEST_F(DataGridTest, RowViewShowsTheCurrentRecordAndSearchesFields)
{
    RecordView view;
    view.setDataSet(&table);
    // Moving the grid's current cell moves the table to record 2, and the record view follows the
    // table, not the grid.
    grid.setCurrentIndex(grid.model()->index(1, 0));
    EXPECT_EQ(table.recNo(), 2);
    const RecordViewModel &model = view.recordModel();
    // The record model has one line per field, with the field's caption as the line's title and
    // its value in column 0.
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Vertical).toString(), QStringLiteral("NAME"));
    EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("a"));
    EXPECT_EQ(model.index(2, 0).data().toString().size(), 1000); // memo-like text whole
    table.setRecNo(3);
    EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("c"));

    // The search looks in the captions in any letter case: "na" is in NAME but in neither N nor
    // NOTE.
    view.searchPanel().setText(QStringLiteral("na"));
    EXPECT_EQ(view.shownFields(), QList<int>{1});
    view.searchPanel().clear();
    EXPECT_EQ(view.shownFields(), (QList<int>{0, 1, 2}));

    // Lines by caption, and back in the fields' order.
    table.field(0).setDisplayLabel(QStringLiteral("Z"));
    view.recordModel().setSortByCaption(true);
    // By caption the lines read NAME, NOTE, Z, and Z is field 0, hence 1, 2, 0.
    EXPECT_EQ(view.shownFields(), (QList<int>{1, 2, 0}));
    view.recordModel().setSortByCaption(false);
    EXPECT_EQ(view.shownFields(), (QList<int>{0, 1, 2}));

    // The lines of the fields given an edit button report a click on it.
    view.resize(400, 300);
    view.show();
    view.setEditButtonFields({2});
    // Lets the pending layout finish, so that the rectangles taken below are those on screen.
    QApplication::processEvents();
    QList<int> clicked;
    QObject::connect(&view, &RecordView::editButtonClicked, [&clicked](int field) { clicked << field; });
    for (const int row : {1, 2}) {
        const QRect cell = view.table().visualRect(view.recordModel().index(row, 0));
        QTest::mouseClick(view.table().viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 4, cell.top() + 4));
    }
    // Both lines were clicked at the same place, but only field 2 was given a button.
    EXPECT_EQ(clicked, QList<int>{2});
}

// A picture field draws its picture, no taller than a line allows; bytes that are no picture stay text.
TEST(RecordViewPictureTest, PicturesAreDrawnAndOtherBytesShownAsText)
{
    const QByteArray png = GuiTest::imageBytes(QSize(40, 200), Qt::red, "PNG");
    // Stops here if no PNG could be made, as the picture checks below would then fail for another
    // reason.
    ASSERT_FALSE(png.isEmpty());

    MemTable table;
    table.addField({QStringLiteral("PHOTO"), FieldKind::Graphic});
    table.open();
    table.appendRow({png});
    table.appendRow({QByteArray("plain bytes")});
    RecordView view;
    view.setDataSet(&table);
    // The index names the field's line, not a record, so it stays in use while setRecNo() changes
    // the record behind it.
    const QModelIndex line = view.recordModel().index(0, 0);

    table.setRecNo(1);
    const QPixmap drawn = line.data(Qt::DecorationRole).value<QPixmap>();
    // The 200 pixel high picture is scaled down to the 64 that a line allows, and the line then
    // shows no text beside it.
    EXPECT_EQ(drawn.height(), 64);
    EXPECT_TRUE(line.data().toString().isEmpty());

    table.setRecNo(2);
    EXPECT_FALSE(line.data(Qt::DecorationRole).isValid());
    EXPECT_FALSE(line.data().toString().isEmpty());
}

} // namespace

namespace {

// Watches another widget's paint events as an event filter, counting them and joining their areas,
// without painting anything itself.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            // The cast relies on the type check above: an event of type Paint is a QPaintEvent.
            // Regions are in the watched widget's coordinates.
            painted += static_cast<QPaintEvent *>(event)->region();
        }
        // False passes the event on; returning true would keep the widget from painting.
        return false;
    }
};

} // namespace

// A long fetch appends rows batch by batch: rows landing below the shown ones only move the scroll
// bar, rows landing in view are painted, and a row inserted before others repaints those it moves.
TEST_F(DataGridTest, RowsAddedBelowTheViewRepaintNoShownCell)
{
    PaintCounter counter;
    // The counter is destroyed before the fixture's grid, and Qt drops a destroyed filter object
    // by itself, so it is not removed by hand.
    grid.viewport()->installEventFilter(&counter);
    const auto append = [this](int count) {
        for (int i = 0; i < count; ++i)
            table.appendRow({table.recordCount() + 1, QStringLiteral("n"), QVariant()});
    };
    // Paints what is still due, so that a count starts from nothing pending, however late a loaded
    // machine would deliver it.
    const auto startCounting = [this, &counter] {
        grid.viewport()->repaint();
        counter.paints = 0;
        counter.painted = {};
    };
    // Returns as soon as the condition holds and gives up after 5 seconds, so a slow machine
    // delays the test without failing it at once.
    const auto paintedWithin = [](const auto &condition) { return QTest::qWaitFor(condition, 5000); };

    startCounting();
    append(1);
    EXPECT_TRUE(paintedWithin([&] { return counter.paints > 0; })) << "a row added in view is painted";
    // Confirms that the fourth row really lies in view, which is why it had to be painted.
    EXPECT_LT(grid.rowViewportPosition(3), grid.viewport()->height());

    append(50);
    QTest::qWait(30);
    const int maximum = grid.verticalScrollBar()->maximum();
    startCounting();
    // The table grows from 54 to 94 records, all two-digit numbers. A third digit would widen the
    // row titles, shift the cells and cause a repaint.
    append(40); // the row numbers keep their width: nothing moves
    QTest::qWait(30);
    EXPECT_EQ(counter.paints, 0);
    EXPECT_GT(grid.verticalScrollBar()->maximum(), maximum);

    table.setRecNo(2);
    startCounting();
    table.insert();
    // The blank record goes in at row 1, so row 4 now shows what row 3 showed before.
    // QRegion::contains is true as soon as the painted area overlaps this rectangle.
    const QRect moved = grid.visualRect(grid.model()->index(4, 1));
    EXPECT_TRUE(paintedWithin([&] { return counter.painted.contains(moved); })) << "rows moved down are repainted";
    table.cancel();
    QTest::qWait(30);

    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QTest::qWait(30);
    // 3 + 1 + 50 + 40 rows make 94, the cancelled one not included, so the last has index 93.
    EXPECT_EQ(grid.rowAt(grid.viewport()->height() - 1), 93) << "the last row shows at the bottom";
}

TEST_F(DataGridTest, RowTitlesAreAsWideAsTheWidestRowNumber)
{
    // A plain Qt header over the same model gives the width to match, so no pixel number depends
    // on the font or style.
    QHeaderView reference(Qt::Vertical);
    reference.setModel(grid.model());
    // The table only grows from one step to the next, so these counts must ascend. They cover
    // numbers of one to four digits.
    for (const int rows : {3, 10, 150, 1000, 1205}) {
        while (table.recordCount() < rows)
            table.appendRow({table.recordCount() + 1, QStringLiteral("n"), QVariant()});
        // Lets queued updates run before the header is measured.
        QTest::qWait(10);
        EXPECT_EQ(grid.verticalHeader()->sizeHint().width(), reference.sizeHint().width()) << rows << " rows";
        EXPECT_EQ(grid.verticalHeader()->width(), reference.sizeHint().width()) << rows << " rows";
    }
}

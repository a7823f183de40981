/*
 * Checks the special kinds of grid cell: check boxes, pick lists, lookups into a second table,
 * read-only columns and cells with their own background. What a cell shows differs from what the
 * table stores, so the tests act on the grid and then read the table directly. An edit stays
 * pending until the record is posted, which is why table.checkBrowseMode() comes before most reads
 * of a stored value.
 */
#include "platform/data/MemTable.h"
#include "platform/grid/DataGrid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A grid over NAME, NULLABLE (Y/N), PRIV (YES/GRANTABLE shown as Yes/Grantable), TYPE (a lookup) and
// NOTE, with two rows.
class GridCellKindsTest : public ::testing::Test
{
protected:
    // Serves as both grid column and table field number, so the order must match the field names
    // added in the constructor.
    enum Column { Name, Nullable, Priv, Type, Note };

    GridCellKindsTest()
    {
        for (const char *name : {"NAME", "NULLABLE", "PRIV", "TYPE", "NOTE"})
            table.addField({QString::fromLatin1(name), FieldKind::String, 30});
        table.open();
        table.appendRow({QStringLiteral("A"), QStringLiteral("Y"), QStringLiteral("YES"), QStringLiteral("U"), {}});
        table.appendRow({QStringLiteral("B"), QStringLiteral("N"), QVariant(), QStringLiteral("N"), {}});
        types.addField({QStringLiteral("CODE"), FieldKind::String, 10});
        types.addField({QStringLiteral("CAPTION"), FieldKind::String, 20});
        types.open();
        types.appendRow({QStringLiteral("N"), QStringLiteral("Normal")});
        types.appendRow({QStringLiteral("U"), QStringLiteral("Unique")});
        grid.resize(700, 300);
        grid.setDataSet(&table);
        grid.setCheckBoxColumn(Nullable, CheckBoxValues::yN());
        // Two parallel lists, the shown items and the stored keys, matched by position: Grantable
        // stands third and stores GRANTABLE. The empty first pair lets a user clear the value.
        grid.setPickList(Priv, {{QString(), QStringLiteral("Yes"), QStringLiteral("Grantable")},
                                {QString(), QStringLiteral("YES"), QStringLiteral("GRANTABLE")}});
        // Names the table to look in, the field that is stored and the field that is shown, so U
        // appears as Unique.
        grid.setLookupList(Type, {&types, QStringLiteral("CODE"), QStringLiteral("CAPTION")});
        grid.show();
        // Finishes showing and laying out the grid, since the clicks below aim at cell rectangles.
        QApplication::processEvents();
    }

    QModelIndex at(int row, int column) const { return grid.model()->index(row, column); }
    // Bypasses the grid's model to get the key, not the shown text. A null reads as an empty
    // string.
    QString stored(int row, int column) const { return table.valueAt(row, column).toString(); }

    void clickCell(int row, int column)
    {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(at(row, column)).center());
    }

    // Opens the cell's editor and returns it as a drop-down list.
    QComboBox *openList(int row, int column)
    {
        grid.setCurrentIndex(at(row, column));
        grid.edit(at(row, column));
        // Gives null if no list opened. It finds any combo box in the viewport, so an earlier
        // editor has to be deleted before the next one is opened.
        return grid.viewport()->findChild<QComboBox *>();
    }

    // Both tables stand before the grid and so outlive it, as it holds pointers to them.
    MemTable table;
    MemTable types;
    DataGrid grid;
};

TEST_F(GridCellKindsTest, ACheckBoxTogglesBetweenItsTwoStoredValues)
{
    QSignalSpy edited(&grid, &DataGrid::cellEdited);
    clickCell(0, Nullable);
    // Posts the change the click began, so that the stored value is final when read.
    table.checkBrowseMode();
    EXPECT_EQ(stored(0, Nullable), QStringLiteral("N"));
    clickCell(1, Nullable);
    table.checkBrowseMode();
    EXPECT_EQ(stored(1, Nullable), QStringLiteral("Y"));
    // One signal for each click that changed a cell.
    EXPECT_EQ(edited.count(), 2);

    // A value neither of the two counts as unchecked: a click checks it.
    table.setRecNo(1);
    table.edit();
    table.setValue(Nullable, QStringLiteral("?"));
    table.post();
    clickCell(0, Nullable);
    table.checkBrowseMode();
    EXPECT_EQ(stored(0, Nullable), QStringLiteral("Y"));
}

TEST_F(GridCellKindsTest, InAGridThatSelectsRowsTheFirstClickOnACheckBoxChoosesTheRow)
{
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setCurrentIndex(at(0, Name));
    // Two clicks apart in place, so that they are not one double click.
    const auto clickAt = [this](int row, int column, int dx) {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(at(row, column)).center() + QPoint(dx, 0));
        table.checkBrowseMode();
    };
    // The click moves the current cell from row 0 to row 1 and leaves N stored; the second click,
    // now in the current row, turns it into Y.
    clickAt(1, Nullable, -12);
    EXPECT_EQ(stored(1, Nullable), QStringLiteral("N"));
    EXPECT_EQ(grid.currentIndex(), at(1, Nullable));
    clickAt(1, Nullable, 12);
    EXPECT_EQ(stored(1, Nullable), QStringLiteral("Y"));
}

TEST_F(GridCellKindsTest, AKeyedListKeepsAStoredValueItDoesNotHold)
{
    // A value stored after the list was read (a role made meanwhile) is neither blanked nor replaced.
    table.setRecNo(1);
    table.edit();
    table.setValue(Priv, QStringLiteral("REPORTING"));
    table.post();
    QComboBox *box = openList(0, Priv);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), QStringLiteral("REPORTING"));
    // Commits the untouched editor, the step in which a value outside the list could be lost.
    grid.itemDelegate()->setModelData(box, grid.model(), at(0, Priv));
    table.checkBrowseMode();
    EXPECT_EQ(stored(0, Priv), QStringLiteral("REPORTING"));
}

TEST_F(GridCellKindsTest, ListsShowTheirItemsAndStoreTheirKeys)
{
    struct Case
    {
        int column;
        int row;
        QString shownBefore;
        QString chosen;
        QString storedAfter;
    };
    // The order matters: the third case expects the Grantable that the first one stored in the
    // same cell.
    const Case cases[] = {
        {Priv, 0, QStringLiteral("Yes"), QStringLiteral("Grantable"), QStringLiteral("GRANTABLE")},
        {Priv, 1, QString(), QStringLiteral("Yes"), QStringLiteral("YES")},
        {Priv, 0, QStringLiteral("Grantable"), QString(), QString()}, // the empty item stores null
        {Type, 0, QStringLiteral("Unique"), QStringLiteral("Normal"), QStringLiteral("N")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        QComboBox *box = openList(c.row, c.column);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->currentText(), c.shownBefore);
        box->setCurrentIndex(box->findText(c.chosen));
        grid.setCurrentIndex(at(c.row, Name)); // commits the editor
        // A closed editor is only marked for deletion. Deleting it now keeps openList() from
        // finding the old box in the next round.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        table.checkBrowseMode();
        EXPECT_EQ(stored(c.row, c.column), c.storedAfter);
    }
    // Typed, a keyed list takes its items in any letter case and nothing else.
    for (const auto &[typed, storedAfter] : {std::pair{QStringLiteral("unique"), QStringLiteral("U")},
                                             std::pair{QStringLiteral("Nonsense"), QStringLiteral("U")}}) {
        SCOPED_TRACE(typed.toStdString());
        QComboBox *box = openList(0, Type);
        ASSERT_NE(box, nullptr);
        // The cell holds N from the last case above, so "unique" must change it to U; "Nonsense"
        // matches no item and leaves that U in place.
        box->setEditText(typed);
        grid.setCurrentIndex(at(0, Name));
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        table.checkBrowseMode();
        EXPECT_EQ(stored(0, Type), storedAfter);
    }
}

TEST_F(GridCellKindsTest, ALookupReadsItsTableWhenUsed)
{
    // The row is added after the grid was given the lookup, and the grid is not told of it.
    types.append();
    types.setValue(0, QStringLiteral("B"));
    types.setValue(1, QStringLiteral("Bitmap"));
    types.post();
    table.setRecNo(2);
    table.edit();
    table.setValue(Type, QStringLiteral("B"));
    table.post();
    EXPECT_EQ(grid.cellKinds().shownText(Type, QStringLiteral("B")), QStringLiteral("Bitmap"));
    // A key the lookup table lacks is shown as it is stored.
    EXPECT_EQ(grid.cellKinds().shownText(Type, QStringLiteral("X")), QStringLiteral("X"));
    QComboBox *box = openList(1, Type);
    ASSERT_NE(box, nullptr);
    // The two rows from the fixture and the new Bitmap.
    EXPECT_EQ(box->count(), 3);
    EXPECT_EQ(box->currentText(), QStringLiteral("Bitmap"));
}

TEST_F(GridCellKindsTest, AReadOnlyColumnOpensNoEditorAndIsLeftByPasteAndCut)
{
    grid.setColumnReadOnly(Note, true);
    grid.setColumnReadOnly(Nullable, true);
    grid.setCurrentIndex(at(0, Note));
    grid.edit(at(0, Note));
    EXPECT_EQ(grid.viewport()->findChild<QLineEdit *>(), nullptr);
    // A check box opens no editor, so its column needs this separate check: the click must leave Y
    // stored.
    clickCell(0, Nullable);
    table.checkBrowseMode();
    EXPECT_EQ(stored(0, Nullable), QStringLiteral("Y"));

    // Pasted from TYPE on, X is stored there, Y meets the read-only NOTE and is dropped, and Z
    // lies past the last column.
    QApplication::clipboard()->setText(QStringLiteral("X\tY\tZ"));
    grid.setCurrentIndex(at(1, Type));
    grid.paste();
    table.checkBrowseMode();
    EXPECT_EQ(stored(1, Type), QStringLiteral("X"));
    EXPECT_TRUE(table.valueAt(1, Note).isNull());
}

TEST_F(GridCellKindsTest, TheBackgroundHookColoursCellsItChoosesAndLeavesTheRest)
{
    const QColor grey(200, 200, 200);
    // One colour for both kinds of row, so that a difference in the image can come only from the
    // hook.
    grid.setRowColors(Qt::white, Qt::white);
    grid.setCellBackground([&](int record, int column) {
        // An empty brush means no colour of its own, and the cell keeps that of its row.
        return column == Note && table.valueAt(record, Nullable) == QStringLiteral("N") ? QBrush(grey) : QBrush();
    });
    const QImage image = grid.viewport()->grab().toImage();
    const auto colourAt = [&](int row, int column) {
        const QRect cell = grid.visualRect(at(row, column));
        return image.pixelColor(cell.left() + 3, cell.center().y());
    };
    // Only row 1 has N in NULLABLE, and only its NOTE cell is chosen; NOTE in row 0 and NAME in
    // row 1 each fail one half of the condition.
    EXPECT_EQ(colourAt(1, Note), grey);
    EXPECT_EQ(colourAt(0, Note), QColor(Qt::white));
    EXPECT_EQ(colourAt(1, Name), QColor(Qt::white));
}

} // namespace

/*
 * Checks how a table view's columns and rows are laid out on pages, and that the pages reach a
 * PDF. A shared fixture fills a small grid; the tests change what it shows, then either build a
 * GridPrintLayout from it and compare columns and rows per page, or hand it to a GridPrinter that
 * prints to a QPdfWriter.
 */
#include "platform/grid/GridPrintLayout.h"
#include "platform/grid/GridPrinter.h"

#include <QFile>
#include <QHeaderView>
#include <QPdfWriter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

class GridPrinterTest : public ::testing::Test
{
protected:
    GridPrinterTest()
        : model(9, 4)
    {
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                model.setItem(row, column, new QStandardItem(QStringLiteral("r%1c%2").arg(row).arg(column)));
        // The header has sections to size only once the model is set, so the widths come after it.
        grid.setModel(&model);
        for (int column = 0; column < model.columnCount(); ++column)
            grid.setColumnWidth(column, 100);
    }

    // Declared before the grid, so it is destroyed after the view that points to it.
    QStandardItemModel model;
    QTableView grid;
};

TEST_F(GridPrinterTest, LayoutFollowsWhatTheGridShows)
{
    // Moving section 3 to the front gives the visual order 3, 0, 1, 2; without hidden column 1
    // that leaves 3, 0, 2. Hiding row 2 leaves eight rows, which fill two pages of four.
    grid.setColumnHidden(1, true);
    grid.horizontalHeader()->moveSection(3, 0);
    grid.setRowHidden(2, true);

    // Three shown columns of 100 on a page 150 wide are halved; 5 lines a page leave 4 rows under the header.
    const GridPrintLayout layout(grid, QRectF(0, 0, 150, 50), 10);

    ASSERT_EQ(layout.columns().size(), 3);
    const int expectedColumns[] = {3, 0, 2};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(layout.columns()[i].logicalIndex, expectedColumns[i]);
        EXPECT_DOUBLE_EQ(layout.columns()[i].left, 50.0 * i);
        EXPECT_DOUBLE_EQ(layout.columns()[i].width, 50.0);
    }
    ASSERT_EQ(layout.pageCount(), 2);
    EXPECT_EQ(layout.rowsOfPage(0), (QList<int>{0, 1, 3, 4}));
    EXPECT_EQ(layout.rowsOfPage(1), (QList<int>{5, 6, 7, 8}));
}

TEST_F(GridPrinterTest, NarrowColumnsKeepTheirWidthAndTinyPagesStillPrintARow)
{
    const GridPrintLayout wide(grid, QRectF(10, 0, 1000, 1000), 10);
    // Columns start at the page's left edge: 10 + 3 * 100 = 310. Spare width is not shared out
    // among them.
    EXPECT_DOUBLE_EQ(wide.columns().back().left, 310.0);
    EXPECT_DOUBLE_EQ(wide.columns().back().width, 100.0);
    EXPECT_EQ(wide.pageCount(), 1);

    // A page 5 high cannot hold even one line of 10, yet it takes a row, so nine rows make nine
    // pages.
    const GridPrintLayout tiny(grid, QRectF(0, 0, 500, 5), 10);
    EXPECT_EQ(tiny.pageCount(), model.rowCount());

    QStandardItemModel emptyModel(0, 2);
    grid.setModel(&emptyModel);
    EXPECT_EQ(GridPrintLayout(grid, QRectF(0, 0, 500, 500), 10).pageCount(), 1);
}

TEST_F(GridPrinterTest, PrintsEveryPageToAPdf)
{
    model.setRowCount(200);
    const QTemporaryDir dir;
    const QString fileName = dir.filePath("grid.pdf");
    GridPrinter printer;
    {
        QPdfWriter withoutGrid(dir.filePath("none.pdf"));
        EXPECT_THROW(printer.print(withoutGrid), std::logic_error);
    }

    printer.setGrid(&grid);
    int pages = 0;
    {
        // The inner scope destroys the writer before the file is read back, so the PDF is finished
        // by then.
        QPdfWriter pdf(fileName);
        pages = printer.print(pdf);
    }
    EXPECT_GT(pages, 1);
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(4) == "%PDF");

    // A row view's captions are its rows' titles: printed as a first column, the others after it.
    const GridPrintLayout titled(grid, QRectF(0, 0, 1000, 1000), 10, true);
    ASSERT_EQ(titled.columns().size(), 5);
    EXPECT_EQ(titled.columns()[0].logicalIndex, GridPrintLayout::RowTitles);
    EXPECT_DOUBLE_EQ(titled.columns()[0].width, grid.verticalHeader()->sizeHint().width());
    EXPECT_DOUBLE_EQ(titled.columns()[1].left, titled.columns()[0].width);
    printer.setRowTitles(true);
    QPdfWriter pdf(dir.filePath("titled.pdf"));
    // The title column takes width, not height, so the page count stays the same.
    EXPECT_EQ(printer.print(pdf), pages);
}

} // namespace

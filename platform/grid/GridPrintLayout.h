#pragma once

#include <QList>
#include <QRectF>

class QTableView;

// Where a table view's visible cells go on printed pages: the shown columns in their on-screen
// order, scaled down together when they are wider than the page, and the shown rows cut into pages
// below a header line that every page repeats.
class GridPrintLayout
{
public:
    // The column of the rows' titles (a row view's captions), when they are printed.
    static constexpr int RowTitles = -1;

    struct Column
    {
        int logicalIndex;
        qreal left;
        qreal width;
    };

    // pageRect: the printable area in device units; rowHeight: the height of one line of text;
    // rowTitles: the rows' titles go first, as a column as wide as the grid shows them.
    GridPrintLayout(const QTableView &grid, const QRectF &pageRect, qreal rowHeight, bool rowTitles = false);

    const QList<Column> &columns() const { return m_columns; }
    int pageCount() const { return int(m_pages.size()); }
    // The model rows printed on `page` (0-based), in on-screen order.
    const QList<int> &rowsOfPage(int page) const { return m_pages.at(page); }
    qreal rowHeight() const { return m_rowHeight; }
    QRectF pageRect() const { return m_pageRect; }

private:
    QRectF m_pageRect;
    qreal m_rowHeight;
    QList<Column> m_columns;
    QList<QList<int>> m_pages;
};

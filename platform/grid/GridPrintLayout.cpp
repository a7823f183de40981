#include "platform/grid/GridPrintLayout.h"

#include <QHeaderView>
#include <QTableView>
#include <algorithm>

namespace {

// The logical sections a header shows, in their on-screen order.
QList<int> shownSectionsInScreenOrder(const QHeaderView &header)
{
    QList<int> sections;
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (!header.isSectionHidden(logical))
            sections.append(logical);
    }
    return sections;
}

} // namespace

GridPrintLayout::GridPrintLayout(const QTableView &grid, const QRectF &pageRect, qreal rowHeight, bool rowTitles)
    : m_pageRect(pageRect)
    , m_rowHeight(std::max<qreal>(rowHeight, 1))
{
    QList<int> columns = shownSectionsInScreenOrder(*grid.horizontalHeader());
    if (rowTitles)
        columns.prepend(RowTitles);
    const auto widthOf = [&grid](int column) {
        return std::max(column == RowTitles ? grid.verticalHeader()->sizeHint().width() : grid.columnWidth(column), 1);
    };
    qreal totalWidth = 0;
    for (const int column : columns)
        totalWidth += widthOf(column);
    const qreal scale = totalWidth > pageRect.width() ? pageRect.width() / totalWidth : 1.0;
    qreal left = pageRect.left();
    for (const int column : columns) {
        const qreal width = widthOf(column) * scale;
        m_columns.append({column, left, width});
        left += width;
    }

    // One line is the header; a page holds at least one row however small it is.
    const int rowsPerPage = std::max(1, int(pageRect.height() / m_rowHeight) - 1);
    const QList<int> rows = shownSectionsInScreenOrder(*grid.verticalHeader());
    for (qsizetype first = 0; first < rows.size(); first += rowsPerPage)
        m_pages.append(rows.mid(first, rowsPerPage));
    if (m_pages.isEmpty())
        m_pages.append(QList<int>()); // an empty grid still prints its header
}

/*
 * Draws the visible part of a table view on a paged device, one framed cell at a time. The row
 * height is worked out from the grid's font on that device, GridPrintLayout then turns it into
 * column positions and pages, and each page gets its titles and its rows. Cell texts and alignment
 * come straight from the model, so what a delegate would draw differently is not printed.
 */
#include "platform/grid/GridPrinter.h"

#include "platform/grid/GridPrintLayout.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTableView>
#include <stdexcept>

namespace {

constexpr qreal cellPadding = 0.25; // of a line's height, on each side of a cell's text

void paintCell(QPainter &painter, const QRectF &cell, const QString &text, Qt::Alignment alignment)
{
    painter.drawRect(cell);
    const qreal padding = cell.height() * cellPadding;
    const QRectF textRect = cell.adjusted(padding, 0, -padding, 0);
    // The text is cut to the padded width: a cell 30 high leaves 7.5 free on each side.
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, int(textRect.width()));
    painter.drawText(textRect, int(alignment | Qt::AlignVCenter), shown);
}

Qt::Alignment cellAlignment(const QAbstractItemModel &model, const QModelIndex &index)
{
    const QVariant alignment = model.data(index, Qt::TextAlignmentRole);
    // Only the horizontal part is kept, since paintCell adds its own vertical centring.
    return alignment.isValid() ? Qt::Alignment(alignment.toInt()) & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
}

} // namespace

int GridPrinter::print(QPagedPaintDevice &device) const
{
    // The grid is a guarded pointer, so one that was destroyed counts as none.
    if (!m_grid || !m_grid->model())
        throw std::logic_error("GridPrinter::print: no grid to print");
    const QAbstractItemModel &model = *m_grid->model();

    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("GridPrinter::print: the printer cannot be opened");
    painter.setFont(m_grid->font());
    // Measured on the device, whose resolution may differ from the screen's. A font 20 high gives
    // lines of 20 * 1.5 = 30.
    const qreal rowHeight = QFontMetricsF(painter.font(), &device).height() * (1 + 2 * cellPadding);
    const GridPrintLayout layout(*m_grid, QRectF(QPointF(0, 0), QSizeF(device.width(), device.height())), rowHeight,
                                 m_rowTitles);

    QFont boldFont = painter.font();
    boldFont.setBold(true);
    for (int page = 0; page < layout.pageCount(); ++page) {
        if (page > 0)
            device.newPage();
        qreal top = layout.pageRect().top();
        painter.setFont(boldFont);
        for (const GridPrintLayout::Column &column : layout.columns()) {
            const QRectF cell(column.left, top, column.width, rowHeight);
            // Filled first, or the grey would cover the frame and the title.
            painter.fillRect(cell, QColor(0xe0, 0xe0, 0xe0));
            const QString title = column.logicalIndex == GridPrintLayout::RowTitles
                ? QString()
                : model.headerData(column.logicalIndex, Qt::Horizontal).toString();
            paintCell(painter, cell, title, Qt::AlignLeft);
        }
        painter.setFont(m_grid->font());
        for (const int row : layout.rowsOfPage(page)) {
            // Moving down before drawing keeps the first row below the titles.
            top += rowHeight;
            for (const GridPrintLayout::Column &column : layout.columns()) {
                const QRectF cell(column.left, top, column.width, rowHeight);
                if (column.logicalIndex == GridPrintLayout::RowTitles) {
                    paintCell(painter, cell, model.headerData(row, Qt::Vertical).toString(), Qt::AlignLeft);
                    continue;
                }
                const QModelIndex index = model.index(row, column.logicalIndex);
                paintCell(painter, cell, model.data(index).toString(), cellAlignment(model, index));
            }
        }
    }
    painter.end();
    return layout.pageCount();
}

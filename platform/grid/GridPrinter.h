#pragma once

#include <QPointer>
#include <QString>
#include <QTableView>

class QPagedPaintDevice;

// The shared grid printer: a caller sets the grid and prints it; the rows and columns the grid
// shows are printed as a table with the column captions repeated on every page.
class GridPrinter
{
public:
    void setGrid(QTableView *grid) { m_grid = grid; }
    QTableView *grid() const { return m_grid; }
    // The rows' titles (a row view's captions) printed as the first column.
    void setRowTitles(bool on) { m_rowTitles = on; }

    // Prints on `device` (a QPrinter or a PDF writer); returns the number of pages printed.
    int print(QPagedPaintDevice &device) const;

private:
    QPointer<QTableView> m_grid;
    bool m_rowTitles = false;
};

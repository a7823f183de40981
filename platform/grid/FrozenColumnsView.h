#pragma once

#include <QTableView>

class DataGrid;
class DataGridHeader;

// Keeps a data grid's first or last visible columns in place while the grid scrolls sideways: a
// view laid over that side of the grid on the same model, selection and cell painting, showing only
// the frozen columns, with titles (sort markers, filter row) that act on the grid.
class FrozenColumnsView : public QTableView
{
    Q_OBJECT

public:
    enum Side { Left, Right };

    FrozenColumnsView(DataGrid &grid, Side side);

    void setCount(int count);
    int count() const { return m_count; }
    // Follows the grid's columns, widths, titles and size.
    void sync();
    // The logical columns frozen now, in the grid's visual order.
    QList<int> frozenColumns() const;
    bool isFrozen(int column) const { return m_count > 0 && frozenColumns().contains(column); }
    // How much of the grid's viewport width this side covers.
    int coveredWidth() const;
    // Whether `editor` is one this view opened (it lives on the view's viewport).
    static bool ownsEditor(const QAbstractItemView &view, const QWidget *editor);

protected:
    // The delegate is the grid's: its editor ends reach every view it serves, each acting on its own.
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void commitData(QWidget *editor) override;

private:
    void place();

    DataGrid &m_grid;
    DataGridHeader *m_titles;
    Side m_side;
    int m_count = 0;
};

#pragma once

#include <QStyledItemDelegate>

class DataGrid;

// Paints a data grid's cells: the row colour of the row's parity (the selection still shows), and
// the "..." edit button of the columns that have one; a click on that button is reported by the grid.
class DataGridDelegate : public QStyledItemDelegate
{
public:
    explicit DataGridDelegate(DataGrid &grid);

    static QRect editButtonRect(const QRect &cell);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    DataGrid &m_grid;
};

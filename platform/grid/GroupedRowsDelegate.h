#pragma once

#include <QStyledItemDelegate>

class DataGrid;
class GroupingProxyModel;

// Paints the rows of a grouped grid by the grid's cell kinds (check boxes, texts shown for stored
// values) and toggles the check boxes the grid lets its user edit, reporting the change as the grid
// does (`cellEdited`, with the grid's own index). Group rows paint as plain captions.
class GroupedRowsDelegate : public QStyledItemDelegate
{
public:
    GroupedRowsDelegate(DataGrid &grid, GroupingProxyModel &groups, QObject *parent);

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    DataGrid &m_grid;
    GroupingProxyModel &m_groups;
};

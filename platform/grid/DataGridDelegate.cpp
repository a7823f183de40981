#include "platform/grid/DataGridDelegate.h"

#include "platform/grid/DataGrid.h"

DataGridDelegate::DataGridDelegate(DataGrid &grid)
    : EditButtonDelegate(&grid)
    , m_grid(grid)
{
}

bool DataGridDelegate::hasEditButton(const QModelIndex &index) const
{
    return m_grid.hasEditButton(index.column());
}

void DataGridDelegate::editButtonClicked(const QModelIndex &index)
{
    Q_EMIT m_grid.editButtonClicked(index);
}

QBrush DataGridDelegate::background(const QModelIndex &index) const
{
    return m_grid.rowColor(index.row());
}

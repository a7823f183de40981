#pragma once

#include "platform/grid/EditButtonDelegate.h"

class DataGrid;

// Paints a data grid's cells: the row colour of the row's parity (the selection still shows), and
// the "..." edit button of the columns that have one; a click on that button is reported by the grid.
class DataGridDelegate : public EditButtonDelegate
{
public:
    explicit DataGridDelegate(DataGrid &grid);

protected:
    bool hasEditButton(const QModelIndex &index) const override;
    void editButtonClicked(const QModelIndex &index) override;
    QBrush background(const QModelIndex &index) const override;

private:
    DataGrid &m_grid;
};

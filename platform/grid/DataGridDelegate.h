#pragma once

#include "platform/grid/EditButtonDelegate.h"

class DataGrid;

// Paints and edits a data grid's cells: the row colour of the row's parity (the selection still
// shows) unless the grid's cell hook gives another, the "..." edit button of the columns that have
// one (a click is reported by the grid), check boxes over their two values, drop-down lists shown
// as their items and stored as their keys, and no editor in a read-only column.
class DataGridDelegate : public EditButtonDelegate
{
public:
    explicit DataGridDelegate(DataGrid &grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool hasEditButton(const QModelIndex &index) const override;
    void editButtonClicked(const QModelIndex &index) override;
    QBrush background(const QModelIndex &index) const override;

private:
    void store(QAbstractItemModel &model, const QModelIndex &index, const QVariant &value) const;

    DataGrid &m_grid;
};

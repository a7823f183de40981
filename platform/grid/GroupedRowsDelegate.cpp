/*
 * Lets grouped rows look and behave by the grid's cell kinds. The indexes belong to the grouping
 * model, whose column numbers equal the table's, so cell kinds can be looked up by column
 * directly.
 */
#include "platform/grid/GroupedRowsDelegate.h"

#include "platform/grid/CellKindEditing.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GroupingProxyModel.h"

GroupedRowsDelegate::GroupedRowsDelegate(DataGrid &grid, GroupingProxyModel &groups, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_grid(grid)
    , m_groups(groups)
{
}

void GroupedRowsDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!m_groups.isGroupRow(index))
        CellKindEditing::styleCell(m_grid.cellKinds(), index.column(), *option, index.data(Qt::EditRole));
}

bool GroupedRowsDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    // A check box toggles only on a data row, with the grid's edit triggers on, the column not
    // read-only and the item editable; otherwise the base class gets the event.
    const CheckBoxValues *check = m_grid.cellKinds().checkBox(index.column());
    const bool editable = check && !m_groups.isGroupRow(index) && m_grid.editTriggers() != QAbstractItemView::NoEditTriggers
                          && !m_grid.isColumnReadOnly(index.column()) && (index.flags() & Qt::ItemIsEditable);
    if (!editable)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    switch (CellKindEditing::checkBoxEvent(*event)) {
    case CellKindEditing::CheckBoxEvent::Toggle:
        // The edit is reported only when the model accepts the value; the event counts as handled
        // either way.
        if (model->setData(index, check->toggled(index.data(Qt::EditRole)), Qt::EditRole))
            Q_EMIT m_grid.cellEdited(m_groups.mapToSource(index));
        return true;
    case CellKindEditing::CheckBoxEvent::Swallowed: return true;
    case CellKindEditing::CheckBoxEvent::NotOwn: return false;
    }
    return false;
}
